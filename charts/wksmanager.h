// CWksManager: the workspace manager, the main frame's register of the windows that make up the
// workspace, with the workspace's name, folder and state.
//
// A workspace is the set of windows the user has open: chart and other document frames, floating
// real-time viewers, positions dialogs and horizontal tickers. Each window registers itself when it
// is created or opened (Registrar) and unregisters when it closes (DesRegistrar); the main frame
// does it for the windows it makes and for the windows of other libraries that ask it by message.
// CerrarVentanas closes them all. The chart engines reach the manager as their CWksManagerAbstract:
// the version record of the documents they write and the progress bar of a long load or save.
//
// Registry. The windows are kept in registration order in a CArrayWnd, with the handle each had
// when it registered. A window is registered once: registering it again answers
// WKS_YA_REGISTRADA and changes nothing. A window that ends without unregistering stays listed
// as it was, and nothing is ever reached through it again: its handle is dead, so CerrarVentanas
// passes it over and DesRegistrar answers WKS_NO_ES_VENTANA for it. When the same window object
// registers again with a new window of its own (or a new object was made where a dead one was),
// the old entry is dropped and the window is appended as a new one.
//
// Threads. Registrar, DesRegistrar and the registry queries may be called from any thread: every
// access to the registry takes its lock (no time limit), and the open and modified flags are
// atomic. Everything else (names, progress bar, closing, the operations) belongs to the GUI thread.
// CerrarVentanas holds no lock while it waits on a window, so a window of another thread may
// register or unregister while it closes the others.
//
// Host. The progress bar belongs to the status bar of the main frame, which charts cannot see: the
// frame implements CWksManager::Anfitrion and hands itself over with SetAnfitrion. Without a host
// no progress bar is shown. The host must outlive the manager, or be withdrawn first
// (SetAnfitrion(nullptr)); withdrawing or replacing a host removes a bar that is still shown.
//
// The workspace file. A compound file at GetRuta(): the stream "Version" (the version record), the
// stream "WksFile" (the command list, one archive string per window), the storage "Graphics" (one
// sub-storage per chart saved inside the workspace, written by the chart document) and the storage
// "Temp" (the stream "WksFileTmp", the command list as last written). The file is open only inside
// one operation: an open, a save, or a chart document's storage request (AbrirStorage ..
// CerrarStorage); GetStorage hands out its storages meanwhile.
//
// A new or newly named workspace (AsignarNombre) does not touch a file already at its path: that
// file stays whole until the first write of the workspace succeeds, and only then is it replaced,
// at once and whole, by the new workspace. Refusing or cancelling the naming leaves it untouched.
//
// The command list (wksmanager_comandos.cpp). "WksFile" holds one command string per window, as
// archive strings, bottom-most window first; see EscribirComandos and AbrirVentanaComando. Document
// frames are written as 300 commands; the other kinds (500 real-time viewer, 550 positions dialog,
// 560 horizontal ticker) are recognised by the runtime class that their library registers with
// RegistrarTipoVentana, and are made again through the host's factories.
//
// The operations (wksmanager_operaciones.cpp): Nuevo, Abrir, Guardar, GuardarComo, Cerrar,
// Restaurar, with every question and dialog of the user and the result codes below.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "chartbase/wksmanagerabstract.h"
#include "storage/olestreamfile.h"
#include "storage/storage.h"
#include "ui/core/wndarray.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CCmdGenerator;
class CDocument;
class CProgressCtrl;
class CWnd;
struct CRuntimeClass;

class CWksManager : public CWksManagerAbstract {
public:
  // Result codes of the registry and of the workspace operations.
  enum : int {
    WKS_HECHO = 1,
    WKS_SIN_APLICACION = -2,      // no application object
    WKS_NOMBRE_NO_VALIDO = -3,    // the name is empty or a single blank
    WKS_ERROR_ARCHIVO = -4,       // the file failed to open or to read, or did not close cleanly
    WKS_ERROR_DOCUMENTO = -6,     // a document of the command list failed to open
    WKS_CANCELADO = -10,          // the user cancelled
    WKS_NO_ES_VENTANA = -11,      // null, never created, or no longer a window
    WKS_YA_REGISTRADA = -12,
    WKS_NO_REGISTRADA = -13,
    WKS_NO_GUARDADO = -14,        // the user declined to save, or writing failed
    WKS_SIN_WORKSPACE = -15,      // no workspace open
    WKS_SIN_NOMBRE = -16,         // the user declined to give the workspace a name
  };
  // What the manager is doing (GetOperacion).
  enum : int { OPERACION_NINGUNA = 0, OPERACION_ABRIENDO = 1, OPERACION_GUARDANDO = 2 };
  // The storages of the open workspace file (GetStorage).
  enum : int { STORAGE_RAIZ = 0, STORAGE_GRAFICOS = 1, STORAGE_TEMPORAL = 2 };
  // What AbrirStorage did.
  enum : int { STORAGE_ERROR = -1, STORAGE_YA_ABIERTO = 0, STORAGE_ABIERTO = 1 };
  // The code of the CQuestionException AbrirStorage throws when the workspace was not named.
  enum : int { PREGUNTA_SIN_NOMBRE = 1 };

  // What the manager needs of the main frame.
  class Anfitrion {
  public:
    virtual ~Anfitrion() = default;
    // A progress bar in the status bar with the range nMin..nMax and the step nPaso; null when
    // the frame has no status bar. The frame keeps the control; the manager only holds it until
    // it hands it back to DestruirBarraProgreso.
    virtual CProgressCtrl* CrearBarraProgreso(int nMin, int nMax, int nPaso) = 0;
    // Removes a bar made by CrearBarraProgreso (its window and the object).
    virtual void DestruirBarraProgreso(CProgressCtrl* pBarra) = 0;
    // A new window of a command kind other than 300 (COMANDO_VISOR: a real-time viewer with an empty
    // symbol and field 0; COMANDO_POSICIONES: a positions dialog with an empty symbol;
    // COMANDO_TICKER: a horizontal ticker without a list), made and registered by the frame's
    // factory; null when the kind cannot be made.
    virtual CWnd* CrearVentanaComando(int nComando) { (void)nComando; return nullptr; }
  };

  // The command ids of the workspace's records, and their fields.
  enum : int {
    COMANDO_DOCUMENTO = 300,
    COMANDO_VISOR = 500,
    COMANDO_POSICIONES = 550,
    COMANDO_TICKER = 560,
  };
  enum : int {
    CAMPO_RUTA = 1850,
    CAMPO_VISIBLE = 1870,
    CAMPO_POSICION = 1800,  // 1800..1810: the eleven integers of the window placement
  };
  // The format (interface) of the workspace's command strings.
  static constexpr int kFormatoComando = 2;

  // A window kind written as its own command (500, 550, 560). The library of the kind registers it
  // once (RegistrarTipoVentana): a registered window written to the workspace is recognised by
  // IsKindOf(pClase); Comando gives its own command string (appended after the placement fields);
  // AplicarComando hands a new window of the kind the whole command string read back (it may throw
  // a CException*, which closes that window only).
  struct TipoVentana {
    int nComando = 0;
    const CRuntimeClass* pClase = nullptr;
    std::function<CString(CWnd& ventana)> Comando;
    std::function<BOOL(CWnd& ventana, const CString& comando)> AplicarComando;
  };
  // Adds or replaces (same command id) a window kind; a kind with a null class is removed.
  static void RegistrarTipoVentana(TipoVentana tipo);

  // A document kind whose content is not a file of its own but what its window shows (the web
  // browser: the page it is on). The library that makes the kind registers it once: a 300 command
  // whose path ends in `extension` carries Comando(doc) after the placement fields, and reading it
  // back, Abrir makes a new document of the kind, hidden, from the whole command string (null when
  // it could not).
  struct TipoDocumento {
    CString extension;  // with its dot, in lower case
    std::function<CString(CDocument& doc)> Comando;
    std::function<CDocument*(const CString& comando)> Abrir;
  };
  // Adds or replaces (same extension) a document kind; a kind without Abrir is removed.
  static void RegistrarTipoDocumento(TipoDocumento tipo);
  // The kind registered for the window's runtime class, or null.
  static const TipoVentana* BuscarTipoVentana(const CWnd& ventana);

  // The untitled workspace "Default" in the default folder, already open (current from the start).
  CWksManager();
  // Closes a workspace file still open (a new one waiting for its first write is dropped), removes a
  // progress bar still shown and empties the registry.
  ~CWksManager() override;

  void SetAnfitrion(Anfitrion* pAnfitrion);
  Anfitrion* GetAnfitrion() const { return m_pAnfitrion; }

  // ---- CWksManagerAbstract
  int GetVersion(tagVERSION_DOCUMENTO& version) override;
  int GetVersionDefecto(tagVERSION_DOCUMENTO& version) override;
  // Moves the bar on by n (its range keeps it inside); nothing without a bar.
  void AvanzarProgreso(int n) override;
  // Hands the bar back to the host; nothing without a bar.
  void FinProgreso() override;
  // With total > 0, a host and no bar yet: a bar 0..total, step 1, at 0. Otherwise nothing.
  void IniciarProgreso(int nTotal) override;
  // The bar shown now, or null.
  CProgressCtrl* GetBarraProgreso() const { return m_pProgreso; }

  // ---- registry
  // Marks the workspace open, then: WKS_NO_ES_VENTANA for a null window, one never created or one
  // that ended; WKS_YA_REGISTRADA when it is registered; otherwise appends it, marks the
  // workspace modified and answers WKS_HECHO.
  int Registrar(CWnd* pWnd);
  // WKS_NO_ES_VENTANA for a null window, one never created or one that ended; WKS_NO_REGISTRADA
  // when it is not registered; otherwise marks the workspace modified, removes it and answers
  // WKS_HECHO.
  int DesRegistrar(CWnd* pWnd);
  // Sends WM_CLOSE to each registered window, from the last registered to the first, waiting at
  // most 5000 ms for each (at once for a window whose thread hangs); a window that ended or was
  // unregistered meanwhile is passed over. Then closes every remaining document of the
  // application, without asking to save. The windows unregister themselves as they close.
  void CerrarVentanas();
  // The registered windows, in registration order, as they are now. An entry of a window that
  // ended may point to an object that is gone: compare it, but reach it only through a live handle.
  std::vector<CWnd*> GetVentanas() const;
  int GetNumVentanas() const;
  BOOL EstaRegistrada(const CWnd* pWnd) const;

  // ---- the command list (the file is open: to write for the first, to read for the rest)
  // Lists the registered windows in Z order, bottom-most first (the work list), walking the
  // top-level windows and their descendants from the top and stopping once all are found; then
  // writes each one's command to the command archive. Unsaved documents get a made-up path.
  void EscribirComandos();
  // Walks the top-level windows and their descendants in Z order from the top, stopping once every
  // registered window was met, and returns the work list: the registered windows, bottom-most first.
  std::vector<CWnd*> ListarVentanasZ();
  // How many windows the last walk of ListarVentanasZ met before it stopped.
  int GetVentanasRecorridas() const { return m_nVentanasRecorridas; }
  // The command string of a registered window, or empty when the window is not written (it ended,
  // a frame without a document, a kind that is not registered).
  CString ComandoVentana(CWnd* pWnd);
  // The 300 command of a document (a document without a path gets the made-up path first).
  CString ComandoDocumento(CDocument* pDoc);
  // The made-up path of an unsaved document: folder + workspace name + the template's document
  // name + the counter + the template's extension; the counter advances. The document takes it as
  // its path unless bAsignar is FALSE (a kind whose content is its window keeps its own title).
  CString RutaInventada(CDocument* pDoc, BOOL bAsignar = TRUE);
  int GetContadorDocumentos() const { return m_nContadorDocumentos; }
  // Copies "WksFileTmp" into "WksFile" in one copy; an empty list empties "WksFile". TRUE when done.
  BOOL ConfirmarComandos();
  // The progress total of an open: the lengths of the command strings plus the data length of each
  // chart; the archive is rewound for LeerComandos.
  long ContarComandos();
  // Opens the window of every command (the first failure is the result); the defective-workspace
  // question when the list is empty and "Graphics" holds charts. Clears modified.
  int LeerComandos();
  // Opens the window of one command string; WKS_HECHO or WKS_ERROR_DOCUMENTO. A window that cannot
  // come back adds what went wrong to GetFallosApertura: the document's own message when it gave
  // one (shown in the summary instead of on its own), else its path and the reason.
  int AbrirVentanaComando(const CString& comando);
  // The failures of the last open (LeerComandos empties the list first).
  const std::vector<CString>& GetFallosApertura() const { return m_aFallosApertura; }
  // The message of an open whose documents did not all come back: the save warning of
  // WKS_ERROR_DOCUMENTO, then each failure.
  CString TextoFallosApertura() const;
  // Opens every chart of "Graphics" (bSoloAusentes: only those not open) with the default placement.
  void RecuperarGraficos(BOOL bSoloAusentes);
  // The save warning of a result code (%1 the workspace name): 25562..25570, the system's text or 25570.
  static CString TextoAvisoGuardar(int nResultado, const CString& nombre);
  // The save code of documents of the workspace that could not be saved (25568).
  enum : int { WKS_ERROR_GUARDANDO_DOCUMENTOS = -8 };

  // ---- state
  // Back to the untitled workspace: name "Default", the default folder, ".fgw", not open, not
  // modified, not new, untitled, registry empty.
  void Inicializa();
  // The name without folder and extension ("Default" while untitled).
  CString GetNombre() const { return m_strNombre; }
  // Folder (ending in '/'), name and extension run together.
  CString GetRuta() const;
  // Takes a path: its extension (from the last '.' of the file name on) when it has one, its
  // folder ('/' or '\' separators, kept with a final '/') when it has one, and its file name
  // without the extension as the name; the workspace is no longer untitled. A bare name changes
  // only the name.
  void SetRuta(const CString& ruta);
  // The folder part of a path (up to its last separator), ending in '/'. A path without one
  // leaves the folder as it is.
  void SetDirectorio(const CString& ruta);
  CString GetDirectorio() const { return m_strDirectorio; }
  // The extension, with or without its leading dot ("fgw" and ".fgw" both give ".fgw").
  void SetExtension(const CString& extension);
  CString GetExtension() const { return m_strExtension; }
  void SetModificado(BOOL bModificado) { m_bModificado = bModificado != FALSE; }
  BOOL IsModificado() const { return m_bModificado ? TRUE : FALSE; }
  // A workspace is current (registering a window opens it, closing it ends it).
  BOOL IsAbierto() const { return m_bAbierto ? TRUE : FALSE; }
  // The workspace has no name of its own yet.
  BOOL IsSinNombre() const { return m_bSinNombre; }
  // Made by new or save-as and not saved yet.
  BOOL IsNuevo() const { return m_bNuevo; }
  // OPERACION_NINGUNA, OPERACION_ABRIENDO or OPERACION_GUARDANDO.
  int GetOperacion() const { return m_nOperacion; }

  // ---- the workspace file, for the chart documents
  // The open file's root (STORAGE_RAIZ), "Graphics" (STORAGE_GRAFICOS) or "Temp" (STORAGE_TEMPORAL)
  // storage; null for another kind or while the file is not open. The manager keeps its reference
  // and releases it when the file closes: AddRef to hold the storage longer.
  IStorage* GetStorage(int nTipo) const;
  // A chart document's request for the file. STORAGE_YA_ABIERTO at once when the file is open (an
  // open, a save or another request holds it: use it, do not close it). Otherwise, with
  // bPedirNombre, the workspace must have a name (AsignarNombre): when it gets none, throws a
  // CQuestionException with PREGUNTA_SIN_NOMBRE (the user was asked; end the save quietly as a
  // failure); when it was just named, the file is opened for writing whatever bCrear says. Then
  // opens the file (AbrirArchivo with bCrear): STORAGE_ABIERTO when it opened (this caller closes it
  // with CerrarStorage), STORAGE_ERROR when it did not (the reason was shown; nothing to close).
  int AbrirStorage(int bCrear, int bPedirNombre);
  // Closes the file opened by AbrirStorage (CerrarArchivo). bEscrituraCorrecta FALSE tells that the
  // caller's write failed: a file not yet written since it was named or made new is then not
  // written (the file at its path stays as it was). TRUE when everything closed cleanly; TRUE at
  // once when the file is not open.
  BOOL CerrarStorage(BOOL bEscrituraCorrecta = TRUE);
  // Makes sure the workspace has a name of its own. 1 when it has one already or the user gave it
  // one: asked whether to name it (Yes/No/Cancel), then the save dialog offering the current path.
  // WKS_SIN_NOMBRE when the question is not answered Yes, WKS_CANCELADO when the dialog is
  // cancelled. A file already at the chosen path is left whole until the first successful write of
  // the workspace replaces it.
  int AsignarNombre();
  // A file already at the path is replaced by the workspace's first successful write (new or newly
  // named, not written yet).
  BOOL IsArchivoPorReemplazar() const { return m_bReemplazarArchivo; }

  // Opens the workspace file: bCrear 0 to read (a missing file fails without a word), 1 to write
  // (a missing file is created). Reads or writes "Version", opens (or creates) "Graphics" and
  // "Temp", then the command archive: to write, over "WksFileTmp" in "Temp" (replaced); to read,
  // over "WksFile". TRUE when the command archive is open; on FALSE the storages that opened stay
  // open (a chart document's request uses them all the same) and CerrarArchivo closes them. A storage
  // error is shown with its text (orv::TextoErrorStorage). A file opened to read is never written
  // back: what the reading makes in it (a missing storage, a chart's storage) is dropped at the close.
  BOOL AbrirArchivo(int bCrear);
  // Closes the command archive and its stream, writes a file opened to write (a failure is shown
  // with its storage text) and releases the storages. bConfirmar FALSE: a file still waiting to replace the one at its
  // path is dropped unwritten. TRUE when all closed and was written cleanly.
  BOOL CerrarArchivo(BOOL bConfirmar = TRUE);
  // The command archive while the file is open (storing when opened to write); null otherwise.
  CArchive* GetArchivoComandos() const { return m_pArchivoComandos.get(); }

  // ---- operations (each answers a result code)
  // A new workspace at `ruta`: the current one is closed with its windows first (WKS_CANCELADO when
  // the user cancelled, and nothing changes). A file at the path stays whole until the new
  // workspace's first successful save replaces it.
  int Nuevo(const CString& ruta);
  // Opens the workspace at GetRuta() (busy 1): its windows in the stacking order they had, with a
  // progress bar for the whole load; the workspace becomes current and goes to the recent-file
  // list. WKS_NOMBRE_NO_VALIDO, WKS_ERROR_ARCHIVO (the file is missing, is no workspace or did not
  // close cleanly), WKS_ERROR_DOCUMENTO (a window's document failed to open; the others open, the
  // user is told once). The user calculations' errors that waited are shown at the end.
  int Abrir();
  // Saves the workspace (busy 2). An untitled workspace asks whether to save and offers the save
  // dialog; with bPreguntar a modified named workspace asks (No: nothing is written, the charts'
  // changes are dropped, WKS_HECHO); a file that went away asks whether to save it again and offers
  // the dialog (the default folder when its own folder went too). Then every modified document is
  // saved (the workspace's charts into its file, with the charts its file lacks), the command list
  // is written and committed, and the version record is reset with the workspace's name. A failed
  // write or commit answers WKS_NO_GUARDADO, an unclean close WKS_ERROR_ARCHIVO, both with the save
  // warning; the next save writes everything again.
  int Guardar(BOOL bPreguntar);
  // Saves the workspace into a new file the user chooses in the save dialog (proposing `nombre` in
  // the workspace's folder, or in the default folder when no such file exists): every chart of the
  // workspace is written into it, the old file is left as it was. WKS_CANCELADO changes nothing.
  int GuardarComo(const CString& nombre);
  // Closes the current workspace, saving it after asking (Guardar(TRUE)); WKS_CANCELADO keeps it
  // current. Its windows close unless bMantenerVentanas. With no current workspace:
  // WKS_SIN_WORKSPACE, nothing asked and nothing closed.
  int Cerrar(BOOL bMantenerVentanas);
  // Reopens the charts of the workspace file that are not open; only for a current, named workspace
  // whose file is not open.
  void Restaurar();

  // ---- the operations' helpers (wksmanager_operaciones.cpp, wksmanager.cpp)
  // The default workspace folder (under the application directory), ending in '/'.
  static CString CarpetaWorkspaces();
  // The workspaces' save dialog (filter "Espacios de trabajo (*.fgw)|*.fgw|", read-only box hidden,
  // overwrite prompt, plus dwFlags) offering `propuesta`; IDOK with the chosen path in `elegida`,
  // IDCANCEL otherwise (CommDlgExtendedError tells an invalid name).
  static int DialogoGuardar(const CString& propuesta, DWORD dwFlags, CString& elegida);

private:
  // The registry's entries, in registration order; m_hVentanas[i] is the handle m_aVentanas[i]
  // had when it registered. Both change only under m_aVentanas's lock.
  CArrayWnd m_aVentanas;
  std::vector<HWND> m_hVentanas;
  // Scratch list of the windows in the order they are written to the workspace file.
  CArrayWnd m_aTrabajo;

  tagVERSION_DOCUMENTO m_version;
  // The open workspace file: its root, "Graphics" and "Temp", the command stream ("WksFileTmp" to
  // write, "WksFile" to read) and the archive over it. All null while the file is closed.
  IStorage* m_pRaiz = nullptr;
  IStorage* m_pGraficos = nullptr;
  IStorage* m_pTemporal = nullptr;
  COleStreamFile m_streamComandos;
  std::unique_ptr<CArchive> m_pArchivoComandos;
  // The open root replaces the file at the path when it is first written, not before.
  BOOL m_bRaizPorReemplazar = FALSE;
  // The file at the path belongs to another workspace: the first successful write replaces it.
  BOOL m_bReemplazarArchivo = FALSE;
  // The open file was opened to write (a reading opening is never written back).
  BOOL m_bArchivoEscritura = FALSE;
  CString m_strNombre;
  CString m_strDirectorio;
  CString m_strExtension;
  std::atomic<bool> m_bAbierto{false};
  std::atomic<bool> m_bModificado{false};
  BOOL m_bSinNombre = TRUE;
  BOOL m_bNuevo = FALSE;
  int m_nOperacion = OPERACION_NINGUNA;
  int m_nContadorDocumentos = 0;
  int m_nVentanasRecorridas = 0;
  // What each window that failed to come back in the current open said (its path and reason).
  std::vector<CString> m_aFallosApertura;

  Anfitrion* m_pAnfitrion = nullptr;
  CProgressCtrl* m_pProgreso = nullptr;
};
