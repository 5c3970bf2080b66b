// CHalvarinApp: the one application object of the workstation `orvantis`.
//
// Start-up (InitInstance) runs its steps in a fixed order and ends the program at the first step
// that fails, after that step's message: the main frame (loaded from resource 100), the probe for
// another running copy and, after an abnormal end, the restoration of the data files from their
// backups, the document templates, the configuration storage (CGlobales), the command line, the
// registration of the program's type libraries and classes, the user-code host, the instrument
// databases, the main window shown maximised, the data-server client. It then posts the private
// message 0x605 to the main frame, whose handler runs the rest of the start-up once the window is
// on the screen (Continuar): the VBA check, the login to the data server, the alerts centre, the
// last workspace, the help check and the tip of the day.
//
// The application directory is prepared at every start right after it is named: its folders and
// the files of data/ that it lacks, never over a user's file, the data server at
// <dir>/Bin/livaro and the chat server at <dir>/Bin/kovchat (see ColocarPrograma).
//
// Each step is a virtual operation, so tests follow the order and make any step fail.
//
// The instrument tables. The market and symbol tables are shared_ptr: the data-server client
// swaps in new ones when the server says the files changed, and whoever still holds an old table
// keeps it alive and unchanged. The catalog and the data vendors are owned plainly.
//
// Exit: the main frame's close deletes CGlobales and writes the backups (CrearBackups); then
// ExitInstance releases the client and the host; the destructor frees the databases, saving the
// catalog only when it was read whole and changed since.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"
#include "ui/core/wndarray.h"
#include "ui/core/winapp.h"
#include "ui/toolbarkit/workspace.h"
#include "vbahost/incorporacion.h"
#include "vbahost/winappvba.h"

#include <memory>

class CAdmCatalogo;
class CAdmDataVendor;
class CAdmMercados;
class CAdmProyectosVba;
class CAdmSimbolos;
class CAdmThreads;
class CFabricaVba;
class CClienteRT;
class CConfigPublicidad;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CGlobales;
class CLineaComandosApp;
class CMainFrame;
class CMensajesServidor;
class CServiciosApp;
class CCmdUI;

class CHalvarinApp : public CWinAppVba, public CBCGWorkspace {
  DECLARE_DYNAMIC(CHalvarinApp)
public:
  CHalvarinApp();
  ~CHalvarinApp() override;

  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  int ExitInstance() override;
  // Bus traffic waiting for this thread is delivered from every loop of the GUI thread.
  BOOL OnThreadMessage(MSG& msg) override;
  void PreLoadState() override;

  // ---- the continuation of the start-up (message 0x605 of the main frame)
  void Continuar();

  // ---- steps of the start-up (virtual for the tests)
  virtual BOOL CrearMarcoPrincipal();
  virtual BOOL ExisteOtraCopia();
  virtual void RestaurarBackups();
  virtual BOOL CrearPlantillasDocumento();
  virtual BOOL CrearGlobales();
  virtual BOOL RegistrarServidor();
  virtual BOOL RegistrarTypeLibs();
  // Registers the classes of the program's object map; FALSE when that fails.
  virtual BOOL RegistrarClases();
  // Removes the registrations the program made (the unregister switch).
  virtual void DesregistrarClases();
  virtual HRESULT IniciarVba();
  virtual BOOL CargarBasesDatos();
  virtual void CrearClienteRT();
  virtual void CrearConfigPublicidad();
  virtual void CrearMensajesServidor();
  virtual void PrepararDirectorio();

  // ---- steps of the continuation
  virtual void VerificarProyectosVba();
  virtual void ConectarServidor();
  virtual void AbrirCentroAlertas();
  virtual void AbrirUltimoWorkspace();
  virtual void VerificarVersionAyuda();
  virtual void MostrarTipInicio();

  // ---- data files
  void CrearBackups();
  void LiberarBasesDatos();

  // ---- VBA (vbaapp.cpp)
  // Releases the editor's control references and event sources (exit).
  void LiberarBotonesVbe();
  CAdmProyectosVba* GetAdmProyectosVba() const { return m_pAdmProyectosVba; }
  // Makes the project manager and sets the services, when user code is available.
  void CrearAdmProyectosVba();
  void LiberarAdmProyectosVba();
  void LiberarServiciosVba();
  // The idle pass: the host's, then the batch incorporation's step.
  BOOL OnIdle(LONG lCount) override;
  // The editor's sinks, answered by the project manager.
  int GetTipoProyectoActivoVba() override;
  int CompilarActivoVba() override;
  void MarcarCerradoVba(orv::vba::VBProject* proyecto) override;
  // The editor's New Project: the create command of the kind, without the visual designer.
  void NuevoProyectoVba(int tipo) override;
  // Before an insert dialog lists the catalog: the shipped sample projects the catalog does not
  // hold are built into it once for the profile (Inicio\EjemplosVbaPreparados), with their
  // progress window, so that a first use finds systems and indicators ready to place.
  void PrepararMuestrasVba();
  // Commands 24645 and 24708: the project files queued for the batch compilation.
  void IncorporarTodosProyectos();
  void IncorporarNuevosProyectos();
  // "&Entorno de programación" (25601) and its state.
  void OnEntornoProgramacion();
  void OnUpdateEntornoProgramacion(CCmdUI* pCmdUI);
  // Whether a visual design of that name is open (its path, or its title with ".flw").
  BOOL EstaAbiertoFlujo(const CString& nombre) const;
  // The visual design shown in the active window (null: none).
  CDocument* GetFlujoActivo() const;
  CIncorporacionVba& GetIncorporacion() { return m_incorporacion; }

  // ---- documents
  CDocument* GetDocAlertas() const;
  static CFrameWnd* GetFrameDocumento(CDocument* pDoc);
  CDocTemplate* GetPlantilla(UINT nIDResource) const;
  const CLineaComandosApp* GetLineaComandos() const { return m_pLineaComandos.get(); }

  // ---- commands of the application
  void OnTipDelDia();
  // "Navegador Web" (24715): a new web browser window at its start page (navegador.cpp).
  void OnNavegadorWeb();
  // Help (57670, 57666): the help file opened by the desktop, else the web help (ayuda.cpp).
  void OnAyuda();
  void OnAyudaIndice();
  // "&Acerca de Orvantis..." (57664): the about box, with the partner's edition when there is one.
  void OnAppAbout();
  // "Co&nfigurar página..." (57606): the printer set-up.
  void OnFilePrintSetup();

  // ---- the instrument databases
  CAdmCatalogo* GetCatalogo() const { return m_pCatalogo.get(); }
  CAdmDataVendor* GetDataVendor() const { return m_pDataVendor.get(); }
  std::shared_ptr<CAdmMercados> GetMercados() const { return m_pMercados; }
  std::shared_ptr<CAdmSimbolos> GetSimbolos() const { return m_pSimbolos; }
  // Takes new market and symbol tables from the data-server client (a table not given stays).
  void SustituirTablas(std::shared_ptr<CAdmMercados> mercados, std::shared_ptr<CAdmSimbolos> simbolos);

  CClienteRT* GetClienteRT() const { return m_pClienteRT.get(); }
  CConfigPublicidad* GetConfigPublicidad() const { return m_pConfigPublicidad.get(); }
  CMainFrame* GetMainFrame() const;

  // ---- members (in the order the program keeps them)
  HINSTANCE m_hRecursosKit = nullptr;  // the tool-bar kit's resource library: none on this platform
  std::unique_ptr<CAdmDataVendor> m_pDataVendor;
  std::shared_ptr<CAdmMercados> m_pMercados;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;  // the workstation's table (CAdmSimbolosOrvantis)
  std::unique_ptr<CAdmCatalogo> m_pCatalogo;
  std::unique_ptr<CClienteRT> m_pClienteRT;
  CArrayWnd m_arrayVisores;                      // the open floating real-time viewers
  CAdmThreads* m_pAdmThreads = nullptr;          // the user-code threads' registry, for the run
  CFabricaVba* m_pFabricaVba = nullptr;          // user items for the charts, for the run
  CGlobales* m_pGlobales = nullptr;              // deleted by the main frame's close
  CAdmProyectosVba* m_pAdmProyectosVba = nullptr;  // the open user projects, once they exist
  CIncorporacionVba m_incorporacion;             // project files waiting to be compiled
  HINSTANCE m_hAyuda = nullptr;                  // the help library, once loaded
  CDocTemplate* m_pPlantillaGrafico = nullptr;      // 101
  CDocTemplate* m_pPlantillaFlujo = nullptr;        // 102
  CDocTemplate* m_pPlantillaEstadistica = nullptr;  // 103
  CDocTemplate* m_pPlantillaAlertas = nullptr;      // 104
  CDocTemplate* m_pPlantillaCartera = nullptr;      // 105
  CDocTemplate* m_pPlantillaNoticias = nullptr;     // 106
  CDocTemplate* m_pPlantillaVba = nullptr;          // 107
  CDocTemplate* m_pPlantillaChat = nullptr;         // 108
  CDocTemplate* m_pPlantillaTabla = nullptr;        // 110
  CDocTemplate* m_pPlantillaWorkspace = nullptr;    // 111
  CDocTemplate* m_pPlantillaInformacion = nullptr;  // 112
  CDocTemplate* m_pPlantillaPlantilla = nullptr;    // 113
  CDocTemplate* m_pPlantillaExplorer = nullptr;     // 114
  CDocTemplate* m_pPlantillaNavegador = nullptr;    // 115
  std::unique_ptr<CMensajesServidor> m_pMensajesServidor;  // the information service's messages
  std::unique_ptr<CConfigPublicidad> m_pConfigPublicidad;  // the advertising settings

protected:
  std::unique_ptr<CLineaComandosApp> m_pLineaComandos;
  std::unique_ptr<CServiciosApp> m_pServiciosVba;  // while the project manager exists
  BOOL m_bCatalogoLeido = FALSE;  // "Catalogo.dat" was read whole at start

  DECLARE_MESSAGE_MAP()

private:
  // The base of the tool-bar kit's state below the profile root: the program's file version
  // without commas and blanks, then "_Settings".
  static CString BaseRegistroKit();
  // The start-up failed after `mensaje` (0: no message of its own).
  BOOL Fallo(UINT mensaje);
  // Writes a document named on the command line once the continuation has ended.
  void AbrirDocumentoLineaComandos();
};

// The application object.
CHalvarinApp* GetApp();
