// A scripted runtime for the host's tests: what it was told, in order, and how it answers; its
// component manager records the idle kinds, loops and modal states it saw.
#pragma once

#include "vbaeditor/commandbars.h"
#include "vbahost/hostvba.h"
#include "vbahost/tiposvba.h"
#include "vbahost/winappvba.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {

// Lets a test script a VBA runtime and then read back what the host did with it. ConRuntime
// installs a factory whose runtimes, and the component manager inside them, keep a reference to
// one GuionRuntime. The test sets the answers there, the host's calls read them and append to the
// records, and the test inspects the same object afterwards. Since the records live outside the
// runtime, they can still be read once the host has destroyed it.
struct GuionRuntime {
  // Answers.
  HRESULT falloIdioma = S_OK;
  // Handed back after the type has been recorded, so a refused type still shows in tipos and
  // llamadas.
  HRESULT falloTipo = S_OK;       // the project types
  HRESULT falloComponente = S_OK;
  // Makes RegistrarTipoProyecto throw before it records anything.
  bool lanza = false;
  BOOL puedeTerminar = TRUE;
  HRESULT falloTerminar = S_OK;
  // Idle kinds that ask for more (by kind), and the loop's answer.
  std::vector<int> idleQuiereMas;
  // May stay empty; the loop flag then keeps the value the caller gave it.
  std::function<void(int razon, BOOL* pContinuar)> alContinuar;
  BOOL tomaMensajes = FALSE;
  // What it saw.
  std::vector<std::string> llamadas;
  std::vector<int> idles;
  std::vector<BOOL> modales;
  int activos = 0;
  int antesDeEsperar = 0;
  BOOL visible = FALSE;
  BOOL segunda = FALSE;
  // Not owned, and not reset when the runtime goes, so use it only while the host's site exists.
  CHostVbaSitio* sitio = nullptr;
  // Index, designer, library and description joined by blanks, as in "1 thisSystem SysUserLib
  // Halvarin Vba system project".
  std::vector<std::string> tipos;
  // Runtimes constructed and not yet destroyed; back at 0 when none has leaked.
  int vivos = 0;
};

class GestorGuion : public CGestorComponentesVba {
public:
  explicit GestorGuion(GuionRuntime& g) : g_(g) {}
  void EstadoModal(BOOL entrar) override { g_.modales.push_back(entrar); }
  // Records the kind before answering. Kinds in idleQuiereMas are not used up, so repeated calls
  // get the same TRUE until the test edits the list.
  BOOL Idle(int tipo) override {
    g_.idles.push_back(tipo);
    for (int t : g_.idleQuiereMas)
      if (t == tipo) return TRUE;
    return FALSE;
  }
  void ContinuarBucle(int razon, BOOL* pContinuar) override {
    if (g_.alContinuar) g_.alContinuar(razon, pContinuar);
  }
  void HostActivo() override { ++g_.activos; }
  void AntesDeEsperar() override { ++g_.antesDeEsperar; }
  void PreTraducir(MSG*, BOOL* pTratado) override { *pTratado = g_.tomaMensajes; }

private:
  GuionRuntime& g_;
};

class RuntimeGuion : public CRuntimeVba {
public:
  // Takes the script by reference, so it must outlive this runtime, whose destructor still writes
  // to it.
  explicit RuntimeGuion(GuionRuntime& g) : g_(g), gestor_(g) {
    ++g_.vivos;
    // What the host's check of the editor looks for: "Open Project..." of the File menu.
    auto& archivo = barras_.Add("Menu Bar", orv::vbaeditor::kBarMenuBar).Controls().Add(orv::vbaeditor::kControlPopup);
    archivo.SetCaption("&File");
    archivo.Controls()->Add().SetCaption("&Open Project...");
  }
  ~RuntimeGuion() override { --g_.vivos; }
  orv::vba::Vbe* GetVbe() override { return nullptr; }
  orv::vbaeditor::CommandBars* GetCommandBars() override { return &barras_; }
  HRESULT SetVentanaHost(HWND) override { return Anotar("ventana", S_OK); }
  HRESULT SetNombreHost(const CString& nombre) override {
    return Anotar(std::string("nombre ") + nombre.GetString(), S_OK);
  }
  HRESULT SetIdioma(DWORD lcid) override { return Anotar("idioma " + std::to_string(lcid), g_.falloIdioma); }
  HRESULT AdjuntarHost(CHostVbaSitio* sitio) override {
    g_.sitio = sitio;
    return Anotar("sitio", S_OK);
  }
  // Keeps the state without adding to llamadas, so a test cannot check its order against the
  // logged calls.
  HRESULT SetVisible(BOOL v) override {
    g_.visible = v;
    return S_OK;
  }
  BOOL GetVisible() override { return g_.visible; }
  HRESULT SetSegundaPresentacion(BOOL a) override {
    g_.segunda = a;
    return S_OK;
  }
  // Fills in the answer even when falloTerminar is a failure, so the two can be scripted to
  // disagree.
  HRESULT PuedeTerminar(BOOL* p) override {
    g_.llamadas.push_back("terminar");
    *p = g_.puedeTerminar;
    return g_.falloTerminar;
  }
  // The fixed cookie makes the matching revocation predictable: a host that returns it logs
  // "revocar 77".
  HRESULT RegistrarComponente(CHostVbaComponente*, DWORD* cookie) override {
    *cookie = 77;
    return Anotar("componente", g_.falloComponente);
  }
  HRESULT RevocarComponente(DWORD cookie) override { return Anotar("revocar " + std::to_string(cookie), S_OK); }
  HRESULT RegistrarTipoProyecto(const tagTIPO_PROYECTO_VBA& tipo, const CString& descripcion) override {
    if (g_.lanza) throw std::runtime_error("sin tipos");
    g_.tipos.push_back(std::to_string(tipo.nIndice) + " " + tipo.disenador + " " + tipo.biblioteca + " " +
                       descripcion.GetString());
    return Anotar("tipo", g_.falloTipo);
  }
  CGestorComponentesVba* GetGestorComponentes() override { return &gestor_; }
  // Logs the release and frees nothing; destruction is counted separately through vivos.
  void Liberar() override { g_.llamadas.push_back("liberar"); }

private:
  // Logs first and then returns the scripted result, so failed calls keep their place in the
  // order.
  HRESULT Anotar(const std::string& que, HRESULT hr) {
    g_.llamadas.push_back(que);
    return hr;
  }
  GuionRuntime& g_;
  GestorGuion gestor_;
  orv::vbaeditor::CommandBars barras_;
};

// The factory captures g by reference: g must live as long as the factory may be called.
inline void ConRuntime(GuionRuntime& g) {
  SetFabricaRuntimeVba([&g] { return std::make_unique<RuntimeGuion>(g); });
}

}  // namespace orv::test
