// The user-code host: the runtime that edits and compiles the user's projects (its editor, its
// component manager) tied to the program's GUI thread.
//
// CRuntimeVba is the runtime as the host drives it: the editor object, the host's window, name
// and language, the host object it calls back (CHostVbaSitio), the editor shell (visibility,
// second display setting), the question whether it can terminate, the registration of the
// host's component and of the project types, and its component manager
// (CGestorComponentesVba), which sees every message, idle pass and message loop of the GUI
// thread. The program's runtime is the editor of platform/vbaeditor (CrearRuntimeEditorVba);
// tests give scripted ones.
//
// CHostVba, one per application (a member of CWinAppVba), keeps the runtime once it is created,
// its component and the component manager, the pending close of the main window, the loop depth
// and the main-loop mark of the application's message loops (CWinAppVba::BucleMensajes) and the
// modeless counter (the runtime's requests to disable the program's windows). GUI thread only.
//
//   CHostVba& host = app.GetHost();
//   host.Crear(marco->GetSafeHwnd(), "Orvantis 2.0", 1033);   // S_OK: user code available
//   host.PuedeTerminar(&puede, nullptr);                       // the main frame's close
#pragma once

#include "base/cstring.h"
#include "base/message.h"
#include "base/types.h"

#include <functional>
#include <memory>

class CWinAppVba;
class CHostVba;
struct tagTIPO_PROYECTO_VBA;

namespace orv::vba {
class Vbe;
class VBComponent;
class VBProject;
}  // namespace orv::vba
namespace orv::vbaeditor {
class CommandBars;
class EditorVba;
}  // namespace orv::vbaeditor

// Idle kinds the component manager is given.
enum : int {
  kIdlePeriodico = 1,
  kIdleNoPeriodico = 2,
  kIdlePrioritario = 4,
};

// The runtime's component manager, in the order of its operations.
class CGestorComponentesVba {
public:
  virtual ~CGestorComponentesVba();
  // The host enters (TRUE) or leaves (FALSE) a modal state.
  virtual void EstadoModal(BOOL entrar) = 0;
  // Idle work of one kind; TRUE asks for further idle time.
  virtual BOOL Idle(int tipo) = 0;
  // Whether a message loop of the given reason may go on (*pContinuar comes in TRUE).
  virtual void ContinuarBucle(int razon, BOOL* pContinuar) = 0;
  // The host's window became active.
  virtual void HostActivo() = 0;
  // The host is about to wait for input.
  virtual void AntesDeEsperar() = 0;
  // A message before translation; *pTratado TRUE when the manager took it.
  virtual void PreTraducir(MSG* pMsg, BOOL* pTratado) = 0;
};

// The host object given to the runtime: through it the runtime asks the program for idle time,
// message loops and modeless state.
class CHostVbaSitio {
public:
  explicit CHostVbaSitio(CWinAppVba* app) : m_pApp(app) {}
  // Runs the component idle of the three kinds; the more-wanted answer is discarded.
  HRESULT EjecutarIdle();
  HRESULT DeshabilitarModeless();
  HRESULT HabilitarModeless();
  // Messages are translated and dispatched by the host, not by the program's pre-translation.
  HRESULT UsarDespachoDirecto();
  // Runs a message loop for the runtime (reason 0) until the component manager ends it.
  HRESULT BucleMensajes(BOOL* pContinuar);

private:
  CWinAppVba* m_pApp;
};

// The host's own component, registered with the runtime's component manager. It takes part in
// nothing: it accepts every call.
class CHostVbaComponente {
public:
  explicit CHostVbaComponente(CWinAppVba* app) : m_pApp(app) {}
  CWinAppVba* GetApp() const { return m_pApp; }

private:
  CWinAppVba* m_pApp;
};

// The runtime.
class CRuntimeVba {
public:
  virtual ~CRuntimeVba();
  // The editor's object model; null when the runtime has none.
  virtual orv::vba::Vbe* GetVbe() = 0;
  // The program's own editor behind this runtime (its command bars, window, events); null for a
  // runtime without one.
  virtual orv::vbaeditor::EditorVba* GetEditor() { return nullptr; }
  virtual HRESULT SetVentanaHost(HWND hwnd) = 0;
  virtual HRESULT SetNombreHost(const CString& nombre) = 0;
  virtual HRESULT SetIdioma(DWORD lcid) = 0;
  // Hands over the host object; completes the creation.
  virtual HRESULT AdjuntarHost(CHostVbaSitio* sitio) = 0;
  // The editor shell: the editor's visibility and its second display setting.
  virtual HRESULT SetVisible(BOOL visible) = 0;
  virtual BOOL GetVisible() = 0;
  virtual HRESULT SetSegundaPresentacion(BOOL activa) = 0;
  // Whether the runtime can terminate now (*pPuede TRUE or FALSE).
  virtual HRESULT PuedeTerminar(BOOL* pPuede) = 0;
  virtual HRESULT RegistrarComponente(CHostVbaComponente* componente, DWORD* pCookie) = 0;
  virtual HRESULT RevocarComponente(DWORD cookie) = 0;
  // Registers a project type: its description, host key, application class id, library id, and
  // the designer the editor makes for it (AddMTDesigner of its index).
  virtual HRESULT RegistrarTipoProyecto(const tagTIPO_PROYECTO_VBA& tipo, const CString& descripcion) = 0;
  // The component manager (the runtime keeps it); null when it has none.
  virtual CGestorComponentesVba* GetGestorComponentes() = 0;
  // The editor's command bars; null when the runtime has none.
  virtual orv::vbaeditor::CommandBars* GetCommandBars() { return nullptr; }
  // Connects a sink to the project collection's events (dispatch id 2: a project was removed,
  // given as the second argument) / to the editor shell's renewal (its command bars were made
  // again). A cookie, 0 when the runtime has no such events. The connections last while the
  // runtime lives.
  virtual DWORD ConectarEventosProyectos(std::function<void(int dispid, orv::vba::VBProject* proyecto)> sink) {
    (void)sink;
    return 0;
  }
  virtual DWORD ConectarEventosIde(std::function<void()> renovacion) {
    (void)renovacion;
    return 0;
  }
  // Shows a component's code in its pane and brings the editor forward (restored when minimised).
  virtual void MostrarCodigo(orv::vba::VBComponent& componente) { (void)componente; }
  // A worker's run-time error in a project open in the editor: the editor moves to its procedure
  // and line, marks it and comes forward. False when the project is not open there.
  virtual bool MarcarErrorEjecucion(const CString& proyecto, const CString& modulo, const CString& procedimiento,
                                    int linea, const CString& texto) {
    (void)proyecto, (void)modulo, (void)procedimiento, (void)linea, (void)texto;
    return false;
  }
  // A compile error the program's build met in a project open in the editor: the editor shows the
  // module with the caret on the line and the line marked, and comes forward. False when the
  // project or the module is not there.
  virtual bool MarcarErrorCompilacion(const CString& proyecto, const CString& modulo, int linea, const CString& texto) {
    (void)proyecto, (void)modulo, (void)linea, (void)texto;
    return false;
  }
  // A text on the editor's status line.
  virtual void SetTextoEstadoEditor(const CString& texto) { (void)texto; }
  // The folder where the editor's Open Project starts: the caller gives it when asked.
  virtual void SetCarpetaProyectos(std::function<CString()> carpeta) { (void)carpeta; }
  // Releases the editor's window and whatever it holds (the program is ending).
  virtual void Liberar() {}
};

// Makes the runtime ("creation by class id"); null when none can be made.
using FabricaRuntimeVba = std::function<std::unique_ptr<CRuntimeVba>()>;
// Installs the factory of the runtime (an empty function: none) and returns the previous one.
FabricaRuntimeVba SetFabricaRuntimeVba(FabricaRuntimeVba fabrica);
FabricaRuntimeVba GetFabricaRuntimeVba();

class CHostVba {
public:
  explicit CHostVba(CWinAppVba* app) : m_pApp(app) {}
  // Closes what is left.
  ~CHostVba();
  CHostVba(const CHostVba&) = delete;
  CHostVba& operator=(const CHostVba&) = delete;

  // Creates the runtime for the main window with the host's name and language, then runs the
  // application's post-initialisation (CWinAppVba::PostIniciarVba). S_OK, or the failing step's
  // result after the host was closed.
  HRESULT Crear(HWND hwndPrincipal, const CString& nombre, DWORD lcid);
  // Revokes the component and releases everything the host holds.
  void Cerrar();

  HWND GetHwnd() const { return m_hwndPrincipal; }
  CRuntimeVba* GetRuntime() const { return m_pRuntime.get(); }
  CGestorComponentesVba* GetComponentManager() const { return m_pGestor; }
  orv::vba::Vbe* GetVbe() const;
  orv::vbaeditor::EditorVba* GetEditor() const;

  // Registers the host's component with the runtime and takes the component manager; then tells
  // it the host is active. S_OK or the runtime's error.
  HRESULT RegistrarComponente();

  // ---- hooks of the main frame
  // WM_ACTIVATE (its wParam).
  void OnActivarApp(WPARAM wParam);
  // WM_ENABLE.
  void OnHabilitarVentana(BOOL habilitada);
  // WM_CLOSE: *pPuede comes in TRUE; hwnd null means the main window. FALSE keeps the window
  // open; when the close came from inside a loop of the runtime it is made again once control is
  // back at the level of the program's main loop.
  void PuedeTerminar(BOOL* pPuede, HWND hwnd);

  // ---- what the application's loop and idle handling ask
  // The component idle of the chosen kinds in the order periodic, priority, non-periodic,
  // stopping at the first that asks for more; *pMas its answer.
  void ProcesarIdle(BOOL* pMas, BOOL periodico, BOOL prioritario, BOOL noPeriodico);
  void DeshabilitarModeless();
  void HabilitarModeless();
  // Posts WM_CLOSE to the pending close window, when one is set, and clears it.
  void EjecutarCierrePendiente();

  // ---- state (read by the loop and by tests)
  HWND GetVentanaCierrePendiente() const { return m_hwndCierrePendiente; }
  BOOL GetPreTraduccion() const { return m_bPreTraduccion; }
  void SetPreTraduccion(BOOL valor) { m_bPreTraduccion = valor; }
  int GetProfundidadBucle() const { return m_nProfundidadBucle; }
  int GetMarcaBuclePrincipal() const { return m_nMarcaBuclePrincipal; }
  int GetContadorModeless() const { return m_nContadorModeless; }

private:
  friend class CWinAppVba;
  void HabilitarPrincipal(BOOL habilitar);

  std::unique_ptr<CRuntimeVba> m_pRuntime;
  CWinAppVba* m_pApp;
  std::unique_ptr<CHostVbaSitio> m_pSitio;
  std::unique_ptr<CHostVbaComponente> m_pComponente;
  DWORD m_dwCookie = 0;
  HWND m_hwndPrincipal = nullptr;
  CGestorComponentesVba* m_pGestor = nullptr;
  HWND m_hwndCierrePendiente = nullptr;
  BOOL m_bHabilitacionPropia = FALSE;
  BOOL m_bPreTraduccion = TRUE;
  int m_nProfundidadBucle = 0;
  int m_nContadorModeless = 0;
  int m_nMarcaBuclePrincipal = 0;
};
