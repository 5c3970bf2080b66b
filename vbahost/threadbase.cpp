/*
 * Runs a user's VBA class on a worker thread, carries its failures to the GUI thread and keeps a
 * registry of the workers with their end events. IniciarRuntime must succeed first: it loads the
 * class and connects it to the automation object, and only then can the two LanzarEvento forms
 * raise events. A failed start or event can leave its reason in m_Error or m_strErrorTexto, which
 * InformarError turns into one posted report and then clears. A worker ends through OnSalir and
 * ExitInstance, and its destructor takes it out of the registry. Threads that outlive their
 * owner's wait are handed to the registry, which deletes them once they have ended.
 */
#include "vbahost/threadbase.h"

#include <cstdio>

#include "base/strtable.h"
#include "base/variant.h"
#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "base/msgbox.h"
#include "ui/core/qtapp.h"
#include "ui/core/sentcalls.h"
#include "ui/core/winapp.h"
#include "ui/core/wnd.h"
#include "vba/automation.h"
#include "vba/project_library.h"
#include "vba/vbe.h"
#include "vbahost/propietariovba.h"
#include "vbahost/userapp.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/parametros.h"

IMPLEMENT_DYNCREATE(CAdmThreads, CCmdTarget)
IMPLEMENT_DYNCREATE(CThreadBase, CWinThread)

namespace {

const orv::StringTableRegistration kTextos("vbahost", {
    {IDS_VBA_ERROR_EJECUCION,
     "Ocurrión un error de ejecución en Visual Basic. Verifique o depure el código desde el entorno de VBA."},
    {IDS_VBA_ERROR_LANZAR,
     "No se encuentra la información necesaria para lanzar el subrograma. Problamente necesite recompilar el "
     "proyecto."},
});

// How long the registry's destructor waits for each abandoned thread still running.
constexpr DWORD kEsperaAbandonadosMs = 10000;

// Atomic because workers read it too, for instance in ExitInstance, while the program may be
// setting or clearing it.
std::atomic<CAdmThreads*> g_pAdmThreads{nullptr};
std::atomic<HWND> g_hVentanaErrores{nullptr};

// The reports held back while the program waits for a worker (GUI thread).
std::vector<std::unique_ptr<ErrorVba>>& ErroresDiferidos() {
  // Built on first use and not locked, so both functions that touch it must stay on the GUI
  // thread.
  static std::vector<std::unique_ptr<ErrorVba>> diferidos;
  return diferidos;
}

}  // namespace

// ---- CAdmThreads ----------------------------------------------------------------------------------

CAdmThreads::CAdmThreads() = default;

// The order matters. The abandoned threads are joined before m_Seccion is taken, because a worker
// that is ending calls GetEvent, which needs that lock; holding it during the join would make the
// two wait for each other.
CAdmThreads::~CAdmThreads() {
  std::vector<std::unique_ptr<CThreadBase>> abandonados;
  {
    std::lock_guard lk(m_MutexAbandonados);
    abandonados.swap(m_Abandonados);
  }
  for (auto& p : abandonados) {
    if (!p->Join(kEsperaAbandonadosMs)) {
      // Still running at the end of the program: its object stays (nothing may delete a live
      // thread's object); it deletes itself when it ends.
      p->m_bAutoDelete = TRUE;
      (void)p.release();
    }
  }
  // Only the joined threads are left to delete, since released entries are null. Their destructors
  // call Remove through GetAdmThreads, so this registry must still be published and m_Hilos intact
  // at this point.
  abandonados.clear();
  CSingleLock lock(&m_Seccion, TRUE);
  for (tagTHREAD& t : m_Hilos) delete t.pEvento;
  m_Hilos.clear();
  // A failed exchange overwrites its expected value, hence the local copy. The global is cleared
  // only if it still names this registry, so one set in the meantime stays in place.
  CAdmThreads* yo = this;
  g_pAdmThreads.compare_exchange_strong(yo, nullptr);
}

// The record owns its new event, which Remove or the registry's destructor deletes. Duplicates are
// not checked: a thread added twice has two records, and GetEvent and Remove see the first.
void CAdmThreads::Add(CWinThread* pThread, const CString& progId, int nTipo) {
  // Done before locking, because deleting an ended thread runs its destructor, which calls Remove
  // and changes m_Hilos.
  Recoger();
  CSingleLock lock(&m_Seccion, TRUE);
  auto* evento = new CEvent(FALSE, FALSE);
  evento->ResetEvent();
  m_Hilos.push_back(tagTHREAD{pThread, evento, progId, nTipo});
}

// Deletes the event with the record, so a pointer obtained earlier from GetEvent must not be used
// after this. A thread that was not registered gives FALSE and changes nothing.
BOOL CAdmThreads::Remove(CWinThread* pThread) {
  CSingleLock lock(&m_Seccion, TRUE);
  for (auto it = m_Hilos.begin(); it != m_Hilos.end(); ++it) {
    if (it->pThread == pThread) {
      delete it->pEvento;
      m_Hilos.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

// The lock covers only the search. The returned event still belongs to the registry and lives as
// long as the thread's record; null means the thread is not registered.
CEvent* CAdmThreads::GetEvent(CWinThread* pThread) {
  CSingleLock lock(&m_Seccion, TRUE);
  for (const tagTHREAD& t : m_Hilos)
    if (t.pThread == pThread) return t.pEvento;
  return nullptr;
}

// Hands out copies of the records, but pThread and pEvento in them still point to the originals
// and are not kept alive by the copy. What hilos already holds is kept.
void CAdmThreads::ThreadsOfProject(const CString& progId, std::vector<tagTHREAD>& hilos) {
  CSingleLock lock(&m_Seccion, TRUE);
  for (const tagTHREAD& t : m_Hilos)
    if (t.progId == progId) hilos.push_back(t);
}

int CAdmThreads::GetCount() {
  CSingleLock lock(&m_Seccion, TRUE);
  return static_cast<int>(m_Hilos.size());
}

// Takes ownership; null is ignored. Recoger is called after the inner block because it locks the
// same std::mutex, which is not recursive. A thread that has ended by then is deleted at once.
void CAdmThreads::Abandonar(std::unique_ptr<CThreadBase> pThread) {
  if (!pThread) return;
  {
    std::lock_guard lk(m_MutexAbandonados);
    m_Abandonados.push_back(std::move(pThread));
  }
  Recoger();
}

// Works in two phases: ended threads are moved out of the list under the lock, then joined and
// deleted without it. With three abandoned threads of which one has ended, that one is deleted and
// the answer is 2.
int CAdmThreads::Recoger() {
  std::vector<std::unique_ptr<CThreadBase>> terminados;
  int nVivos = 0;
  {
    std::lock_guard lk(m_MutexAbandonados);
    for (auto it = m_Abandonados.begin(); it != m_Abandonados.end();) {
      if ((*it)->GetExitCode() != STILL_ACTIVE) {
        terminados.push_back(std::move(*it));
        // The slot is already null after the move, so erasing it deletes no thread; erase returns
        // the next position, which is why this branch does not advance the iterator.
        it = m_Abandonados.erase(it);
      } else {
        ++nVivos;
        ++it;
      }
    }
  }
  for (auto& p : terminados) p->Join(INFINITE);  // it has ended: the join only reaps it
  terminados.clear();                            // outside the lock: the destructor unregisters
  return nVivos;
}

void SetAdmThreads(CAdmThreads* pAdm) { g_pAdmThreads = pAdm; }

// Once the application's registry has been destroyed and has cleared the pointer, later callers
// also end up with the private one, so a late worker still gets a valid registry.
CAdmThreads* GetAdmThreads() {
  if (CAdmThreads* p = g_pAdmThreads.load()) return p;
  // Tools and tests without an application object: one registry for the process.
  static CAdmThreads* propio = new CAdmThreads;
  // Installs the private registry only if the pointer is still null. If another thread set one in
  // between, that one wins, and the final load returns it.
  CAdmThreads* esperado = nullptr;
  g_pAdmThreads.compare_exchange_strong(esperado, propio);
  return g_pAdmThreads.load();
}

void SetVentanaErroresVba(HWND hWnd) { g_hVentanaErrores = hWnd; }

// Can still return null, or a window that has since been destroyed, so callers check both before
// posting.
HWND GetVentanaErroresVba() {
  if (HWND h = g_hVentanaErrores.load()) return h;
  CWnd* principal = AfxGetMainWnd();
  return principal != nullptr ? principal->GetSafeHwnd() : nullptr;
}

void DiferirErrorVba(std::unique_ptr<ErrorVba> error) {
  if (error) ErroresDiferidos().push_back(std::move(error));
}

// The list is emptied before the window is checked, so with no window the held reports are
// dropped, not kept for a later call.
void PublicarErroresDiferidos() {
  std::vector<std::unique_ptr<ErrorVba>> diferidos;
  diferidos.swap(ErroresDiferidos());
  const HWND ventana = GetVentanaErroresVba();
  if (ventana == nullptr || !::IsWindow(ventana)) return;  // nobody left to tell
  for (auto& error : diferidos) orv::PostPayload(ventana, WM_VBA_ERROR, 0, std::move(error));
}

// ---- CRegistroDepuracion ---------------------------------------------------------------------------

CRegistroDepuracion& CRegistroDepuracion::Get() {
  static CRegistroDepuracion registro;
  return registro;
}

// The observer is copied under the lock and called after it is released, so it may itself call
// Lineas or Vaciar without deadlock. It can therefore run on several workers at once, and once
// more just after being replaced.
void CRegistroDepuracion::Anadir(const CString& proyecto, const CString& texto) {
  std::function<void(const tagLINEA&)> observador;
  tagLINEA linea{proyecto, texto};
  {
    std::lock_guard lk(m_Mutex);
    // Makes room for exactly one line: with 10000 stored, 10000 - 10000 + 1 = 1 oldest line goes,
    // and the push below brings the list back to 10000.
    if (m_Lineas.size() >= kMaxLineas) m_Lineas.erase(m_Lineas.begin(), m_Lineas.begin() + (m_Lineas.size() - kMaxLineas + 1));
    m_Lineas.push_back(linea);
    observador = m_Observador;
  }
  if (observador) observador(linea);
}

// Returns a copy, so the caller can walk it while workers go on adding lines.
std::vector<CRegistroDepuracion::tagLINEA> CRegistroDepuracion::Lineas() {
  std::lock_guard lk(m_Mutex);
  return m_Lineas;
}

void CRegistroDepuracion::Vaciar() {
  std::lock_guard lk(m_Mutex);
  m_Lineas.clear();
}

void CRegistroDepuracion::SetObservador(std::function<void(const tagLINEA&)> observador) {
  std::lock_guard lk(m_Mutex);
  m_Observador = std::move(observador);
}

// ---- CHostTrabajo ------------------------------------------------------------------------------------

void CHostTrabajo::DebugPrint(const std::string& line) { CRegistroDepuracion::Get().Anadir(m_strProyecto, line.c_str()); }

// Blocks the worker until the user answers. If there is no GUI thread, or the call cannot be
// delivered to it, control falls through to showing the box from the calling thread.
int CHostTrabajo::MsgBox(const std::string& prompt, int buttons, const std::string& title) {
  orv::MessageBoxRequest caja;
  caja.text = prompt;
  caja.caption = title.empty() ? orv::GetMessageBoxCaption() : title;
  caja.type = static_cast<UINT>(buttons);
  // The box runs on the GUI thread, which serves the call in its loops and in its waits for this
  // worker.
  if (const DWORD gui = orv::GuiThreadId(); gui != 0) {
    LRESULT r = 0;
    // The lambda refers to caja on this stack, which holds because the call returns only when the
    // box has been answered or the send has failed.
    if (orv::SendCallToThread(gui, [&] { return static_cast<LRESULT>(orv::ShowMessageBox(caja)); }, &r))
      return static_cast<int>(r);
  }
  // No GUI (a tool): the installed driver, or the standard error and the default button.
  return orv::ShowMessageBox(caja);
}

// ---- CThreadBase ---------------------------------------------------------------------------------------

CThreadBase::CThreadBase() = default;

// Releasing again after OnSalir is harmless, as everything is null by then; a thread that never
// reached OnSalir is released here. Remove then deletes the record and its event.
CThreadBase::~CThreadBase() {
  LiberarRuntime();
  GetAdmThreads()->Remove(this);
}

void CThreadBase::SetRango(long lPrimera, long lUltima) {
  m_lPrimera = lPrimera;
  m_lUltima = lUltima;
}

// The event waited for is the one ExitInstance sets, so this waits for the thread's end, not for
// the answer Avisar gives. It is auto-reset: a successful wait uses up the signal.
DWORD CThreadBase::EnviarYEsperar(UINT message, DWORD dwMs, WPARAM wParam, LPARAM lParam) {
  CEvent* evento = GetAdmThreads()->GetEvent(this);
  // A failed post means either that the thread has ended, which counts as success, or that it is
  // alive but did not get the message, reported as a timeout without waiting.
  if (!PostThreadMessage(message, wParam, lParam)) return GetExitCode() == STILL_ACTIVE ? WAIT_TIMEOUT : WAIT_OBJECT_0;
  if (evento == nullptr) return Join(dwMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  // Any other result of the wait, an error included, is reported as WAIT_TIMEOUT.
  return evento->Wait(dwMs) == WAIT_OBJECT_0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

namespace {

// "<procedimiento>, línea <n>", the parts that are known.
CString LugarErrorVba(const ErrorVba& e) {
  CString lugar = e.procedimiento;
  if (e.nLinea > 0) {
    CString linea;
    linea.Format("línea %d", e.nLinea);
    lugar += lugar.IsEmpty() ? linea : ", " + linea;
  }
  return lugar;
}

}  // namespace

CString TextoErrorVba(const ErrorVba& e) {
  // The source as the runtime gave it (the module, or what user code raised), then the place.
  CString lugar = e.proyecto.IsEmpty() ? CString() : "proyecto " + e.proyecto;
  const CString donde = LugarErrorVba(e);
  if (!donde.IsEmpty()) lugar += lugar.IsEmpty() ? donde : ", " + donde;
  CString fuente = e.modulo;
  if (!lugar.IsEmpty()) fuente += fuente.IsEmpty() ? lugar : " (" + lugar + ")";
  return "Error: " + e.descripcion + "\nFuente: " + fuente;
}

CString NotaErrorVba(const ErrorVba& e) {
  const CString lugar = LugarErrorVba(e);
  return "Error: " + e.descripcion + (lugar.IsEmpty() ? CString() : " (" + lugar + ")");
}

// The first reason found wins: the run-time error, then the loader's text, then the string id.
// FALSE does not always mean nothing was reported, since the standard error path returns it too.
BOOL CThreadBase::InformarError(UINT nIdTexto) {
  auto error = std::make_unique<ErrorVba>();
  CString nota;  // what the owner's pane shows
  if (m_Error) {
    error->proyecto = m_strProyectoVba;
    error->modulo = m_Error->source.c_str();
    error->procedimiento = m_Error->procedure.c_str();
    error->nLinea = m_Error->line;
    error->descripcion = m_Error->description.c_str();
    error->texto = TextoErrorVba(*error);
    nota = NotaErrorVba(*error);
  } else if (!m_strErrorTexto.IsEmpty()) {
    error->texto = m_strErrorTexto;
  } else if (nIdTexto == IDS_VBA_ERROR_LANZAR) {
    // A project that cannot be started: the program's message in the form of the runtime's
    // errors, its source the ProgID.
    CString mensaje, progId;
    AfxLoadString(nIdTexto, mensaje);
    // If the owner is already detached, progId stays empty and the message is sent with a blank
    // source.
    ConPropietario([&](CPropietarioVba& p) { progId = p.GetProgID(); });
    error->texto = "Error: " + mensaje + "\nFuente: " + progId;
  } else if (nIdTexto != 0) {
    error->nIdTexto = nIdTexto;
  } else {
    return FALSE;
  }
  // Both reasons are consumed here, so a later call does not report the same failure twice.
  m_Error.reset();
  m_strErrorTexto.Empty();
  {
    // The owner shows the failure in its pane: the error and where it happened, else the report's
    // first line.
    if (nota.IsEmpty()) nota = error->texto;
    // A report that carries only an id has no text yet; it is loaded for the pane alone, and the
    // payload keeps the id for the receiver.
    if (nota.IsEmpty()) AfxLoadString(error->nIdTexto, nota);
    ConPropietario([&](CPropietarioVba& p) { p.AnotarFallo(nota); });
  }
  const HWND ventana = GetVentanaErroresVba();
  if (ventana == nullptr || !::IsWindow(ventana)) {
    // No main window (a tool): the standard error.
    CString texto = error->texto;
    if (texto.IsEmpty() && !AfxLoadString(error->nIdTexto, texto)) texto = "Error inesperado.";
    std::fprintf(stderr, "%s\n", static_cast<const char*>(texto));
    return FALSE;
  }
  return orv::PostPayload(ventana, WM_VBA_ERROR, 0, std::move(error));
}

namespace {

// One element of the parameter array: the value, or for a list parameter with extra values the
// nested array [current x 1000, extra values...] (lower bound 1).
void ElementoParametro(const tagPARAMETRO& p, VARIANT* out) {
  // For a list parameter with current value 1.5 and extras A and B, n is 2 and the array runs from
  // 1 to 3: 1500.0, A, B. The caller owns the result and must clear it, which also destroys the
  // nested array.
  VariantInit(out);
  if (p.Tipo != PARAM_TIPO_VARIANT) {
    VariantCopy(out, &p.Actual);
    return;
  }
  const INT_PTR n = p.InfoExtra != nullptr ? p.InfoExtra->GetSize() : 0;
  if (n <= 0) return;  // VT_EMPTY
  SAFEARRAY* lista = SafeArrayCreateVector(VT_VARIANT, 1, static_cast<ULONG>(n + 1));
  if (lista == nullptr) return;
  VARIANT actual;
  VariantInit(&actual);
  VARIANT primero;
  VariantInit(&primero);
  primero.vt = VT_R8;
  // A current value that cannot be converted to a double becomes 0.0, so the first position is
  // always a VT_R8.
  primero.dblVal = SUCCEEDED(VariantChangeType(&actual, &p.Actual, 0, VT_R8)) ? actual.dblVal * 1000.0 : 0.0;
  LONG i = 1;
  SafeArrayPutElement(lista, &i, &primero);
  for (INT_PTR k = 0; k < n; ++k) {
    i = static_cast<LONG>(k + 2);
    VARIANT extra;
    VariantInit(&extra);
    VariantCopy(&extra, &p.InfoExtra->GetAt(k));
    SafeArrayPutElement(lista, &i, &extra);
    // SafeArrayPutElement stored its own copy, so the local one has to be cleared. primero needs
    // no clearing, since a VT_R8 owns nothing.
    VariantClear(&extra);
  }
  out->vt = VT_ARRAY | VT_VARIANT;
  out->parray = lista;
}

}  // namespace

// Copies the owner's parameters while it is attached and does the rest on the copy, so the owner
// is not held while user code handles the event.
void CThreadBase::ConstruirParametros() {
  CParametros copia(1);
  const bool conPropietario = ConPropietario([&](CPropietarioVba& p) {
    if (CFuenteDatos* f = p.GetFuentePropietaria())
      if (CParametros* ps = f->GetParametros()) copia.Copy(*ps);
  });
  if (!conPropietario) return;
  // Runs backwards so that removing an entry does not shift those still to be visited. From source
  // (input), X (output), A and B (inputs), this leaves source, A, B; the next step drops the
  // source, and A and B become elements 1 and 2.
  for (INT_PTR i = copia.GetSize() - 1; i >= 0; --i)
    if (copia[i].DesFormal != PARAM_DES_ENTRADA) copia.RemoveAt(i);
  if (copia.GetSize() > 0) copia.RemoveAt(0);  // the source

  SAFEARRAY* lista = SafeArrayCreateVector(VT_VARIANT, 1, static_cast<ULONG>(copia.GetSize()));
  if (lista == nullptr) {
    Invalidar();
    return;
  }
  for (INT_PTR k = 0; k < copia.GetSize(); ++k) {
    VARIANT v;
    ElementoParametro(copia[k], &v);
    LONG i = static_cast<LONG>(k + 1);
    SafeArrayPutElement(lista, &i, &v);
    VariantClear(&v);
  }
  // Passed by address so that an override can take the array over and leave null; whatever is left
  // is destroyed below. S_FALSE, a stop, does not count as FAILED, so the owner stays valid.
  const HRESULT hr = LanzarSetParameters(&lista);
  if (FAILED(hr)) Invalidar();
  if (lista != nullptr) SafeArrayDestroy(lista);  // the nested arrays go with their elements
}

// E_NOTIMPL counts as a failure in ConstruirParametros, so a kind that uses it must override this
// or its owner is marked not valid.
HRESULT CThreadBase::LanzarSetParameters(SAFEARRAY**) { return E_NOTIMPL; }

bool CThreadBase::IniciarRuntime(const char* pszClaseApp, const orv::com::InterfaceDesc& eventos) {
  m_Error.reset();
  m_strErrorTexto.Empty();
  m_strEventos = eventos.name;
  CString progId;
  ConPropietario([&](CPropietarioVba& p) { progId = p.GetProgID(); });
  // Returns with no reason stored, so InformarError falls back on its string id. m_pApp is not
  // released here; that is left to OnSalir or the destructor.
  if (progId.IsEmpty() || m_pApp == nullptr) return false;
  try {
    // One loader for the process: every worker that runs the same library shares its program.
    static orv::vba::UserClassLoader cargador{orv::vba::ProjectCompiler(orv::com::CompileUserProject)};
    orv::vba::UserClass clase = cargador.Load(static_cast<const char*>(progId));
    m_strProyectoVba = clase.projectName.c_str();
    m_pHost = std::make_unique<CHostTrabajo>(clase.projectName.c_str());
    // The runtime is built on a reference to the host, so m_pHost has to exist first and be
    // destroyed after it.
    m_pRuntime = std::make_unique<orv::vba::Runtime>(clase.program, *m_pHost);
    m_pRuntime->SetCancelToken(&m_Cancelar);
    const std::vector<std::string> interfaces = m_pRuntime->Implements(clase.className);
    bool implementa = false;
    for (const std::string& i : interfaces) implementa = implementa || orv::vba::EqualsNoCase(i, eventos.name);
    // The instance is made only if the class implements the expected event interface, compared
    // without regard to case; otherwise m_pInstancia stays null and the start fails below.
    if (implementa) m_pInstancia = m_pRuntime->CreateInstance(clase.className);
    if (!m_pInstancia) {
      LiberarRuntime();
      return false;  // no instance, or no event interface of the kind: string 25525
    }
    orv::vba::Value vacio = orv::vba::Value::Arr(orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{0, 0}}));
    orv::vba::Value argumentos[] = {orv::vba::Value::Obj(orv::com::WrapDispatch(m_pApp)),
                                    orv::vba::Value::Nothing(), vacio};
    orv::vba::Outcome r =
        m_pRuntime->CallOn(*m_pInstancia, std::string(pszClaseApp) + "Instance_OnConnection", argumentos);
    if (!r.ok()) {
      // A start that was cancelled may bring no error, and m_Error then stays empty.
      if (r.error) m_Error = r.error;
      LiberarRuntime();
      return false;
    }
    return true;
  } catch (const orv::vba::VbeError& e) {
    // A library that does not compile reports the compiler's text; one that is missing, not
    // registered or unreadable gets the program's message (InformarError).
    if (e.number == orv::vba::kVbeCompileError) m_strErrorTexto = e.description.c_str();
  } catch (const std::exception&) {
  }
  // Both handlers end here. This also drops m_pApp, so another attempt needs a new automation
  // object.
  LiberarRuntime();
  return false;
}

namespace {

// S_FALSE passes a FAILED test as success, which is how callers tell a stop from a failure. An
// earlier stored error is replaced only when the outcome brings one.
HRESULT ResultadoEvento(const orv::vba::Outcome& r, std::optional<orv::vba::RuntimeError>& error) {
  switch (r.kind) {
    case orv::vba::Outcome::Ok: return S_OK;
    case orv::vba::Outcome::Cancelled: return S_FALSE;
    default:
      if (r.error) error = r.error;
      return E_FAIL;
  }
}

}  // namespace

// Without a started runtime it gives E_FAIL and leaves m_Error as it was. The token is checked
// first so that a stop arriving between two events keeps user code from being entered again.
HRESULT CThreadBase::LanzarEvento(const char* pszEvento, std::vector<orv::vba::Value> args) {
  if (!m_pRuntime || !m_pInstancia) return E_FAIL;
  if (m_Cancelar.IsCancelled()) return S_FALSE;
  const orv::vba::Outcome r = m_pRuntime->CallOn(*m_pInstancia, m_strEventos + "_" + pszEvento, args);
  return ResultadoEvento(r, m_Error);
}

HRESULT CThreadBase::LanzarEventoConLista(const char* pszEvento, std::vector<orv::vba::Value> args,
                                          orv::vba::Value lista) {
  if (!m_pRuntime || !m_pInstancia) return E_FAIL;
  if (m_Cancelar.IsCancelled()) return S_FALSE;
  const orv::vba::Outcome r =
      m_pRuntime->CallOnWithParamArray(*m_pInstancia, m_strEventos + "_" + pszEvento, args, std::move(lista));
  return ResultadoEvento(r, m_Error);
}

void CThreadBase::LiberarRuntime() {
  // Under the link's lock: an owner's stop reaches the automation object under it.
  std::unique_lock<std::recursive_mutex> lk;
  if (m_pEnlace) lk = m_pEnlace->Bloquear();
  // The order is the reverse of the construction: the instance belongs to the runtime's program,
  // and the runtime refers to the host. Each step accepts null, so the method can be called
  // repeatedly.
  m_pInstancia = orv::vba::Ref<orv::vba::Object>();
  m_pRuntime.reset();
  m_pHost.reset();
  if (m_pApp != nullptr) {
    m_pApp->Release();
    m_pApp = nullptr;
  }
}

BOOL CThreadBase::OnThreadMessage(MSG& msg) {
  switch (msg.message) {
    case WM_VBA_CALCULATERANGE:
      if (m_bSaliendo) {
        // A request still queued when the thread is leaving is answered without being run, so the
        // owner waiting for it is not left hanging.
        Avisar();
      } else {
        OnCalculateRange();
      }
      return TRUE;
    case WM_VBA_SETPARAMETERS:
      if (m_bSaliendo) {
        Avisar();
      } else {
        OnSetParameters();
      }
      return TRUE;
    case WM_VBA_SALIR:
      // A second WM_VBA_SALIR is swallowed, so OnSalir runs once from here.
      if (!m_bSaliendo) OnSalir();
      return TRUE;
    default: return CWinThread::OnThreadMessage(msg);
  }
}

// The default handlers only answer. An override has to call Avisar itself, on failure too, or the
// owner gets no answer to its request.
void CThreadBase::OnCalculateRange() { Avisar(); }
void CThreadBase::OnSetParameters() { Avisar(); }

void CThreadBase::OnSalir() {
  // Set before anything is released, so that requests dispatched from now on are answered and do
  // not reach the released runtime.
  m_bSaliendo = true;
  // The runtime is the worker's: released here in both forms.
  LiberarRuntime();
  ::PostQuitMessage(0);
}

int CThreadBase::ExitInstance() {
  // The link is told before the event is set, because whoever waits on the event may go on as soon
  // as it is signalled. An unregistered thread has no event to set.
  if (m_pEnlace) m_pEnlace->Terminar();
  if (CEvent* evento = GetAdmThreads()->GetEvent(this)) evento->SetEvent();
  return CWinThread::ExitInstance();
}

void CThreadBase::Avisar() {
  if (m_pEnlace) m_pEnlace->Responder();
}

void CThreadBase::AvisarInit(BOOL bIniciado) {
  // The result is stored before the answer, since the owner may read it as soon as it is woken.
  ConPropietario([&](CPropietarioVba& p) { p.m_nResultadoInit = bIniciado ? 1 : 0; });
  Avisar();
}

void CThreadBase::Invalidar() {
  // An owner without a data source is left alone.
  ConPropietario([](CPropietarioVba& p) {
    if (CFuenteDatos* f = p.GetFuentePropietaria()) f->SetValida(0);
  });
}

bool CThreadBase::ConPropietario(const std::function<void(CPropietarioVba&)>& f) {
  // When there is a link it alone decides, and m_pPropietario is not touched because it may
  // dangle. The raw pointer is used only by a thread that was given no link.
  if (m_pEnlace) return m_pEnlace->ConPropietario(f);
  if (m_pPropietario == nullptr) return false;
  f(*m_pPropietario);
  return true;
}
