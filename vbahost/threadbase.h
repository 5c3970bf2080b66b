// The worker threads that run user code: what the three kinds of user item share.
//
// Every user indicator, trading system and paint-bar study placed on a chart runs its user
// project on a worker thread of its own (CThreadOsc, CThreadSys, CThreadBar, threadsvba.h), with
// its own runtime of the user-code language. The data source that owns the thread (the owner,
// CPropietarioVba below) lives on the GUI thread: it hands a request to its thread as a thread
// message and waits for the answer.
//
// Messages (none carries data: the data is stored in the thread or the owner before the post):
//   WM_VBA_CALCULATERANGE  owner's PostCalculateRange, after SetRango   → OnCalculateRange
//   WM_VBA_SETPARAMETERS   owner's PostSetParametros                    → OnSetParameters
//   WM_VBA_SALIR           owner's DetenerThread                        → OnSalir (the thread ends)
// and WM_VBA_ERROR to the main window: an error report of a worker (ErrorVba below).
//
// Stopping never kills a thread. DetenerThread sets the automation object's ShouldTerminate to
// True (-1), cancels the runtime's cancel token, posts WM_VBA_SALIR and waits at most
// m_dwEsperaSalirMs (10,000 ms); a thread still running then is abandoned: it keeps what it
// needs of its owner alive until it ends. Owners own and join their threads.
//
// Every GUI wait for a worker ends: on the answer, on the worker's end, or on the user's
// "Detener" in the modal "Calculando «nombre»…" window shown after 2 s. While waiting the GUI
// serves the calls other threads send it (a user MsgBox, a routed grid operation) and nothing
// else.
//
// A kind's thread, in outline:
//   InitInstance      m_pApp = new <Kind>App (one reference); ok = IniciarRuntime("<App>",
//                     userlib::<Events>()); a failure: InformarError(IDS_VBA_ERROR_LANZAR) (the
//                     compiler's text for a library that does not compile, else "Error: <25525>
//                     \nFuente: <ProgID>"); AvisarInit(ok); return ok
//   OnCalculateRange  LanzarEvento(...); FAILED → Invalidar() and InformarError(
//                     IDS_VBA_ERROR_EJECUCION); S_FALSE is a stop (nothing reported); then Avisar()
//   OnSetParameters   ConstruirParametros(), whose LanzarSetParameters raises the event with
//                     LanzarEventoConLista; then Avisar()
// After the start the worker reaches its owner only through Avisar, Invalidar and ConPropietario:
// an owner that abandons its worker detaches itself, and m_pPropietario may then point at nothing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/cstring.h"
#include "base/message.h"
#include "base/sync.h"
#include "base/thread.h"
#include "base/types.h"
#include "base/variant.h"
#include "ui/core/cmdtarget.h"
#include "vba/vba.h"

class CFuenteDatos;
class CAdmGraficoAbstract;
class CUserAppBase;
class CPropietarioVba;
class CEnlaceVba;
class CThreadBase;

namespace orv::com {
struct InterfaceDesc;
}

// Thread messages and the main window's error message.
inline constexpr UINT WM_VBA_CALCULATERANGE = 0x7FC;
inline constexpr UINT WM_VBA_SETPARAMETERS = 0x80B;
inline constexpr UINT WM_VBA_SALIR = 0x801;
inline constexpr UINT WM_VBA_ERROR = 0x7F2;

// String ids the threads report (texts in the program's string table, typos as written).
inline constexpr UINT IDS_VBA_ERROR_EJECUCION = 25524;  // user code failed in an event
inline constexpr UINT IDS_VBA_ERROR_LANZAR = 25525;     // the runtime, project or instance could not start

// The payload of WM_VBA_ERROR (posted with orv::PostPayload; the main frame takes it with
// orv::TakePayload<ErrorVba>): a text, or a string id when there is no text.
struct ErrorVba : orv::MessagePayload {
  CString texto;   // "Error: <description>\nFuente: <source>", or a loader's reason; empty: use nIdTexto
  UINT nIdTexto = 0;
  // Where user code failed, when it was a run-time error: the project, the module, the procedure
  // and the line (0: not known), so that the editor can show the place.
  CString proyecto;
  CString modulo;
  CString procedimiento;
  int nLinea = 0;
  CString descripcion;
};

// The box of a run-time error of user code: "Error: <description>\nFuente: <source> (proyecto
// <project>, <procedure>, línea <n>)" (the parts that are known), so that the user finds the place
// as the editor shows it.
CString TextoErrorVba(const ErrorVba& e);
// The same in one line for the item's pane: "Error: <description> (<procedure>, línea <n>)".
CString NotaErrorVba(const ErrorVba& e);

// ---------------------------------------------------------------------------------------------
// The registry of live calculation threads (one per program; the application object holds it).
class CAdmThreads : public CCmdTarget {
  DECLARE_DYNCREATE(CAdmThreads)
public:
  struct tagTHREAD {
    CWinThread* pThread = nullptr;
    CEvent* pEvento = nullptr;  // auto-reset; set by the thread as its last act
    CString progId;             // recorded at registration
    int nTipo = -1;             // 0 system, 1 indicator, 2 paint bar or study
  };

  CAdmThreads();
  ~CAdmThreads() override;

  void Add(CWinThread* pThread, const CString& progId, int nTipo);
  BOOL Remove(CWinThread* pThread);
  CEvent* GetEvent(CWinThread* pThread);
  // Appends the records of every registered thread of that ProgID (exact comparison).
  void ThreadsOfProject(const CString& progId, std::vector<tagTHREAD>& hilos);
  int GetCount();
  // Takes a thread its owner abandoned (still running after the stop limit): deleted once it has
  // ended (checked at every registration and removal, and by Recoger); the registry's destructor
  // waits for those still running.
  void Abandonar(std::unique_ptr<CThreadBase> pThread);
  // Deletes the abandoned threads that have ended; answers how many are still running.
  int Recoger();

private:
  CCriticalSection m_Seccion;
  std::vector<tagTHREAD> m_Hilos;
  std::mutex m_MutexAbandonados;
  std::vector<std::unique_ptr<CThreadBase>> m_Abandonados;
};

// The program's registry (set by the application object for the run; a private one is made on
// first use when none was set, for tools and tests).
void SetAdmThreads(CAdmThreads* pAdm);
CAdmThreads* GetAdmThreads();

// Where InformarError posts WM_VBA_ERROR: the window set here (null: none set), else the
// application's main window; with neither (a tool) the report goes to the standard error.
void SetVentanaErroresVba(HWND hWnd);
HWND GetVentanaErroresVba();
// A report that reaches the main window while the program waits for a worker (bEsperaVba) waits
// too, so that no box comes up inside the wait over its "Calculando" window: the main window hands
// it here, and the end of the wait posts the kept reports to that window again, in their order.
// GUI thread.
void DiferirErrorVba(std::unique_ptr<ErrorVba> error);
void PublicarErroresDiferidos();

// ---------------------------------------------------------------------------------------------
// The hidden waiting dialog of the debug form (template 25002, never shown; Escape swallowed).
class CDlgEspera;  // dlgespera.h

// ---------------------------------------------------------------------------------------------
// Where the Debug.Print lines of the workers go: a bounded, thread-safe list of lines tagged by
// project (the code editor shows them), and the MsgBox of user code, sent to the GUI thread.
class CRegistroDepuracion {
public:
  struct tagLINEA {
    CString proyecto;
    CString texto;
  };
  static constexpr std::size_t kMaxLineas = 10000;

  static CRegistroDepuracion& Get();
  void Anadir(const CString& proyecto, const CString& texto);
  std::vector<tagLINEA> Lineas();
  void Vaciar();
  // An observer of every new line (tools print them); empty function: none. Called on the worker.
  void SetObservador(std::function<void(const tagLINEA&)> observador);

private:
  std::mutex m_Mutex;
  std::vector<tagLINEA> m_Lineas;  // oldest first, at most kMaxLineas
  std::function<void(const tagLINEA&)> m_Observador;
};

// The language host of a worker: Debug.Print into CRegistroDepuracion under the project's name,
// MsgBox sent to the GUI thread (in tools without a GUI: standard error, default button).
class CHostTrabajo final : public orv::vba::Host {
public:
  explicit CHostTrabajo(CString proyecto) : m_strProyecto(std::move(proyecto)) {}
  void DebugPrint(const std::string& line) override;
  int MsgBox(const std::string& prompt, int buttons, const std::string& title) override;

private:
  CString m_strProyecto;
};

// ---------------------------------------------------------------------------------------------
class CThreadBase : public CWinThread {
  DECLARE_DYNCREATE(CThreadBase)
public:
  CThreadBase();
  ~CThreadBase() override;

  // GUI thread, before WM_VBA_CALCULATERANGE.
  void SetRango(long lPrimera, long lUltima);
  // Posts the message and waits at most dwMs for the thread's registry event (WAIT_OBJECT_0,
  // WAIT_TIMEOUT).
  DWORD EnviarYEsperar(UINT message, DWORD dwMs, WPARAM wParam, LPARAM lParam);
  // Worker: reports to the main window: the error of the last failed event or start when there
  // is one (m_Error), else the string id; 0 with no error does nothing.
  BOOL InformarError(UINT nIdTexto);
  // Worker: the parameter array (lower bound 1) from the owner's parameters, then
  // LanzarSetParameters; a failure clears the owner's valid flag.
  void ConstruirParametros();
  virtual HRESULT LanzarSetParameters(SAFEARRAY** ppLista);

  // ---- the runtime (worker) ---------------------------------------------------------------
  // Loads the owner's ProgID (UserClassLoader, the user libraries of platform/com), makes this
  // thread's runtime with a CHostTrabajo, the user instance, and calls the private
  // "<clase>Instance_OnConnection"(app, Nothing, empty array) that sets APP. m_pApp must be set.
  // False on failure with the reason in m_Error (the loader's text when it has one).
  bool IniciarRuntime(const char* pszClaseApp, const orv::com::InterfaceDesc& eventos);
  // Raises "<Eventos>_<evento>" on the user instance. S_OK; S_FALSE when cancelled (a stop, no
  // error); E_FAIL when user code failed (m_Error holds its text).
  HRESULT LanzarEvento(const char* pszEvento, std::vector<orv::vba::Value> args = {});
  // Raises an event whose last parameter is a ParamArray, handing the array over unchanged.
  HRESULT LanzarEventoConLista(const char* pszEvento, std::vector<orv::vba::Value> args, orv::vba::Value lista);
  // Releases the instance, the runtime and the automation object (OnSalir, failed start).
  void LiberarRuntime();

  // Message dispatch: WM_VBA_CALCULATERANGE → OnCalculateRange, WM_VBA_SETPARAMETERS →
  // OnSetParameters, WM_VBA_SALIR → OnSalir. After OnSalir the thread takes no more requests.
  BOOL OnThreadMessage(MSG& msg) override;
  virtual void OnCalculateRange();
  virtual void OnSetParameters();
  // Releases everything, sets the registry event, ends the thread (its loop ends).
  virtual void OnSalir();
  // The thread's last act whichever way it ends (a failed InitInstance included): tells the
  // owner's link, so every wait for this worker ends; then sets the registry event.
  int ExitInstance() override;

  // ---- the owner, from the worker --------------------------------------------------------
  // Answers the owner (the end of InitInstance or of a request), through the link: safe after
  // the owner abandoned this thread.
  void Avisar();
  // The end of InitInstance: the owner's init result, then the answer.
  void AvisarInit(BOOL bIniciado);
  // Clears the owner's valid flag (user code failed); nothing once abandoned.
  void Invalidar();
  // Runs f(owner) while the owner is attached (CEnlaceVba::ConPropietario); false once abandoned.
  bool ConPropietario(const std::function<void(CPropietarioVba&)>& f);

  CPropietarioVba* m_pPropietario = nullptr;
  std::shared_ptr<CEnlaceVba> m_pEnlace;  // set by the owner before the thread runs
  std::atomic<bool> m_bSaliendo{false};   // OnSalir ran
  long m_lPrimera = 0;
  long m_lUltima = 0;
  std::atomic<BYTE> m_bOcupado{0};
  BYTE m_bReinit = 1;
  CUserAppBase* m_pApp = nullptr;  // the automation object (one reference held)
  std::unique_ptr<CHostTrabajo> m_pHost;
  std::unique_ptr<orv::vba::Runtime> m_pRuntime;
  orv::vba::Ref<orv::vba::Object> m_pInstancia;
  std::string m_strEventos;  // the event interface's name ("Indicator", "System", "Study")
  orv::vba::CancelToken m_Cancelar;
  std::optional<orv::vba::RuntimeError> m_Error;  // the last failure, for InformarError
  CString m_strProyectoVba;                       // the project whose class runs here
  CString m_strErrorTexto;                        // a start failure's reason, for InformarError
};
