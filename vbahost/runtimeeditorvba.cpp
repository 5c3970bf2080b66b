/*
 * Wraps the code editor in the runtime interface the host drives, and ties its run, reset and
 * new-project commands to the application through hooks set in the constructor. Printed debug
 * lines take a longer path: the log's observer puts them in a locked queue on the printing thread,
 * and the periodic idle pass empties that queue into the Immediate pane. The queue is the only
 * state here guarded by a mutex, so an observer must not touch the editor directly. The host gets
 * the component manager, and with it the idle passes, only while a component is registered.
 */
#include "vbahost/runtimeeditorvba.h"

#include "com/vbabridge.h"
#include "ui/core/wnd.h"
#include "vbaeditor/editorvba.h"
#include "vbaeditor/ventana.h"
#include "vbahost/ejecucionvbe.h"
#include "vbahost/integracionvbe.h"
#include "vbahost/threadbase.h"
#include "vbahost/tiposvba.h"
#include "vbahost/winappvba.h"

#include <deque>
#include <mutex>
#include <string>

namespace {

// The lines of the workers' Debug.Print, handed from the workers to the GUI thread.
class ColaInmediato {
public:
  void Anadir(std::string linea) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The line goes in before the size is tested, so a full queue loses its oldest line and keeps
    // the newest. Between two idle passes it therefore holds at most kMaxLineas lines, however
    // much the workers print.
    m_lineas.push_back(std::move(linea));
    if (m_lineas.size() > CRegistroDepuracion::kMaxLineas) m_lineas.pop_front();
  }
  std::deque<std::string> Tomar() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::deque<std::string> lineas;
    // The swap empties the queue in one short step, so a printing worker never waits on the lock
    // while the editor appends text.
    lineas.swap(m_lineas);
    return lineas;
  }

private:
  std::mutex m_mutex;
  std::deque<std::string> m_lineas;
};

// Declared early because GestorEditor keeps a reference to it; the body of Idle has to wait until
// the class is complete.
class RuntimeEditor;

// The editor's component manager: no idle work of its own but the Immediate lines, no modal
// state, every loop goes on, no message taken.
class GestorEditor : public CGestorComponentesVba {
public:
  explicit GestorEditor(RuntimeEditor& runtime) : m_runtime(runtime) {}
  void EstadoModal(BOOL) override {}
  BOOL Idle(int tipo) override;
  void ContinuarBucle(int, BOOL*) override {}
  void HostActivo() override {}
  void AntesDeEsperar() override {}
  // Writes through pTratado on every call, so the caller must pass a valid pointer.
  void PreTraducir(MSG*, BOOL* pTratado) override { *pTratado = FALSE; }

private:
  RuntimeEditor& m_runtime;
};

class RuntimeEditor : public CRuntimeVba {
public:
  // The manager only stores the reference to this object, which is still under construction at
  // that point. The queue has its member initializer, so it already exists when the body hands it
  // to the observer.
  explicit RuntimeEditor(CWinAppVba& app) : m_app(app), m_gestor(*this) {
    // Projects compile against the program's type libraries: the automation classes, the event
    // interfaces every designer implements, and their constants.
    m_editor.Vbe().SetCompiler(orv::com::CompileUserProject);
    // Only a result of exactly 1 is reported to the editor as a started run; any other value
    // becomes false.
    m_editor.SetRunHook([](orv::vba::VBProject& p) { return EjecutarProyectoVbe(p) == 1; });
    // The project is stopped first and the integration is told of the end of the run afterwards.
    m_editor.SetResetHook([this](orv::vba::VBProject& p) {
      DetenerProyectoVbe(p);
      m_app.GetIntegracionVbe().OnFinEjecucion();
    });
    m_editor.SetNewProjectHook([this](int tipo) { m_app.NuevoProyectoVba(tipo); });
    // What the workers printed before, then every new line.
    for (const CRegistroDepuracion::tagLINEA& l : CRegistroDepuracion::Get().Lineas())
      m_editor.AppendImmediate(std::string(l.texto.View()));
    // The observer captures its own shared pointer instead of this, so a call still under way in a
    // worker keeps a live queue even if the runtime is destroyed meanwhile.
    auto cola = m_cola;
    CRegistroDepuracion::Get().SetObservador(
        [cola](const CRegistroDepuracion::tagLINEA& l) { cola->Anadir(std::string(l.texto.View())); });
  }
  // Clears the observer again for a runtime that is destroyed without a call to Liberar.
  ~RuntimeEditor() override { CRegistroDepuracion::Get().SetObservador({}); }

  orv::vba::Vbe* GetVbe() override { return &m_editor.Vbe(); }
  orv::vbaeditor::EditorVba* GetEditor() override { return &m_editor; }
  orv::vbaeditor::CommandBars* GetCommandBars() override { return &m_editor.CommandBars(); }
  HRESULT SetVentanaHost(HWND hwnd) override {
    // A null handle, or one whose window no longer exists, leaves the editor with no host window
    // and still returns S_OK.
    m_editor.SetHostWindow(hwnd && ::IsWindow(hwnd) ? CWnd::FromHandle(hwnd) : nullptr);
    return S_OK;
  }
  HRESULT SetNombreHost(const CString& nombre) override {
    m_strNombre = nombre;
    return S_OK;
  }
  // The editor speaks English whatever the language; the host addresses it by its English names.
  HRESULT SetIdioma(DWORD lcid) override {
    m_dwIdioma = lcid;
    return S_OK;
  }
  HRESULT AdjuntarHost(CHostVbaSitio* sitio) override {
    m_pSitio = sitio;
    return S_OK;
  }
  HRESULT SetVisible(BOOL visible) override {
    m_editor.SetVisible(visible != FALSE);
    return S_OK;
  }
  BOOL GetVisible() override { return m_editor.Visible() ? TRUE : FALSE; }
  HRESULT SetSegundaPresentacion(BOOL activa) override {
    m_editor.SetSecondDisplay(activa != FALSE);
    return S_OK;
  }
  // The HRESULT tells only whether the question could be asked. A refusal to close also returns
  // S_OK, so the caller has to read *pPuede.
  HRESULT PuedeTerminar(BOOL* pPuede) override {
    if (!pPuede) return E_POINTER;
    *pPuede = m_editor.QueryClose() ? TRUE : FALSE;
    return S_OK;
  }
  // There is a single slot: the cookie is 1 every time, and a second registration replaces the
  // first. The pointer is not owned and is never called through here; being non-null is what makes
  // GetGestorComponentes hand out the manager.
  HRESULT RegistrarComponente(CHostVbaComponente* componente, DWORD* pCookie) override {
    if (!componente || !pCookie) return E_POINTER;
    m_pComponente = componente;
    *pCookie = 1;
    return S_OK;
  }
  // Any cookie but 1, or a second revocation in a row, gives E_INVALIDARG.
  HRESULT RevocarComponente(DWORD cookie) override {
    if (cookie != 1 || !m_pComponente) return E_INVALIDARG;
    m_pComponente = nullptr;
    return S_OK;
  }
  HRESULT RegistrarTipoProyecto(const tagTIPO_PROYECTO_VBA& tipo, const CString&) override {
    // Designer indexes start at 1, so 0 is refused like a missing designer or library.
    if (tipo.nIndice <= 0 || !tipo.disenador || !tipo.biblioteca) return E_INVALIDARG;
    m_editor.Vbe().RegisterDesigner(tipo.nIndice, {tipo.disenador, tipo.biblioteca});
    return S_OK;
  }
  CGestorComponentesVba* GetGestorComponentes() override { return m_pComponente ? &m_gestor : nullptr; }
  DWORD ConectarEventosProyectos(std::function<void(int, orv::vba::VBProject*)> sink) override {
    // The wrapper turns the editor's reference into the pointer the sink expects, so the sink
    // never receives a null project.
    return m_editor.ConnectProjectsSink(
        [sink = std::move(sink)](int dispid, orv::vba::VBProject& proyecto) { sink(dispid, &proyecto); });
  }
  DWORD ConectarEventosIde(std::function<void()> renovacion) override {
    return m_editor.ConnectShellSink(std::move(renovacion));
  }
  void MostrarCodigo(orv::vba::VBComponent& componente) override { m_editor.ShowCode(componente); }
  bool MarcarErrorEjecucion(const CString& proyecto, const CString& modulo, const CString& procedimiento,
                            int linea, const CString& texto) override {
    return m_editor.MarkRunTimeError(std::string(proyecto.View()), std::string(modulo.View()),
                                     std::string(procedimiento.View()), linea, std::string(texto.View()));
  }
  bool MarcarErrorCompilacion(const CString& proyecto, const CString& modulo, int linea,
                              const CString& texto) override {
    return m_editor.MarkCompileError(std::string(proyecto.View()), std::string(modulo.View()), linea,
                                     std::string(texto.View()));
  }
  void SetTextoEstadoEditor(const CString& texto) override { m_editor.SetStatusText(std::string(texto.View())); }
  void SetCarpetaProyectos(std::function<CString()> carpeta) override {
    // The folder is asked for at each call, not once here. An empty function yields an empty
    // string, and the temporary CString lives until the std::string has copied its view.
    m_editor.SetProjectsFolderHook(
        [carpeta = std::move(carpeta)] { return carpeta ? std::string(carpeta().View()) : std::string(); });
  }
  void Liberar() override {
    CRegistroDepuracion::Get().SetObservador({});
    m_editor.SetVisible(false);
  }

  // The Immediate lines that arrived since the last pass.
  void PasarInmediato() {
    // The lines are already out of the queue here, so appending runs without the lock; the
    // returned deque lives for the whole loop.
    for (std::string& linea : m_cola->Tomar()) m_editor.AppendImmediate(linea);
  }

private:
  CWinAppVba& m_app;
  orv::vbaeditor::EditorVba m_editor;
  GestorEditor m_gestor;
  // Shared with the log's observer, which may hold it longer than this object lives.
  std::shared_ptr<ColaInmediato> m_cola = std::make_shared<ColaInmediato>();
  CString m_strNombre;
  DWORD m_dwIdioma = 0;
  CHostVbaSitio* m_pSitio = nullptr;
  CHostVbaComponente* m_pComponente = nullptr;
};

// Acts only on the periodic kind of pass and hands over the waiting lines before the editor does
// its own idle work. FALSE is returned for every kind, including those it ignores.
BOOL GestorEditor::Idle(int tipo) {
  if (tipo == kIdlePeriodico) {
    m_runtime.PasarInmediato();
    m_runtime.GetEditor()->Idle();
  }
  return FALSE;
}

}  // namespace

// The factory holds the application by reference, and so does each runtime it makes, so the
// application must outlive them all.
FabricaRuntimeVba CrearRuntimeEditorVba(CWinAppVba& app) {
  return [&app]() -> std::unique_ptr<CRuntimeVba> { return std::make_unique<RuntimeEditor>(app); };
}
