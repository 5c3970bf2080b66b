// A recording engine that also answers the sheet's commands, and chart windows whose sheets hold
// it. Every query answers what the test set in `respuestas` (0 by default); every action is noted.
#pragma once

#include "chartengine/admfuentesabstract.h"
#include "charts/multigraphview_comandos.h"
#include "grafico_fixture.h"
#include "ui/core/cmdtarget.h"

#include <functional>
#include <set>

namespace graficotest {

// Plays the engine behind a chart sheet, so that a test can fix what the engine answers and then
// read what the sheet asked it to do. Queries look up a number by name in the test's answers or
// use the fields kept here; actions add a line with their arguments to the call log and leave the
// named answers alone. The test fixture below installs a factory that gives this engine to the
// sheets made afterwards, and its helpers ask a sheet for a command's state or send it the
// command. The answers have to be set before the command runs.
class CMotorComandosGrabador : public CMotorGrabador, public CMotorComandos {
public:
  std::set<int> herramientas;  // the tools whose class the registry knows
  std::set<int> roles;         // the roles whose class the registry knows
  int herramienta = 0;         // the active tool (SetHerrDibActiva keeps it)
  std::string plantillaLeida;  // what CargarPlantilla read: the record, "|", the data bytes
  // What GetDBInfoFromCursor answers.
  int infoResultado = 1;
  CString infoSimbolo = "TEF";
  int infoTipo = 1;
  long infoFecha = 20240105, infoHora = 1730;

  CMotorComandos* GetComandos() override { return this; }
  int Q(const char* n) { return static_cast<int>(R(n)); }
  void SetHerrDibActiva(int n, UINT c) override {
    herramienta = n;
    CMotorGrabador::SetHerrDibActiva(n, c);
  }

  // The answer is a made-up type, 100 plus the tool's code, so tool 12 gives 112 once it is in the
  // set. -1 means that no class is registered.
  int GetTipoHerramienta(int n) override { return herramientas.count(n) ? 100 + n : -1; }
  int GetTipoRol(int n) override { return roles.count(n) ? 200 + n : -1; }
  int GetNumDatasGraficos() override { return Q("series"); }
  int GetHerrDibActiva() override { return herramienta; }
  BOOL IsLocked() override { return Q("bloqueado"); }
  int GetNumeroVentanas() override { return Q("ventanas"); }
  int GetIdxVentanaActiva() override { return Q("ventanaActiva"); }
  int GetTipoCompresionEV() override { return Q("compresion"); }
  // Only the number of entries is meaningful: an answer of 2 gives two default-built systems, and
  // 0 gives an empty list.
  std::vector<tagFUENTE_DATOS> GetSistemas() override { return std::vector<tagFUENTE_DATOS>(Q("sistemas")); }

  // The four insertions share one answer, so a single entry drives them all.
  int InsertarIndicador() override { Nota("InsertarIndicador"); return Q("insercion"); }
  int InsertarEstudio() override { Nota("InsertarEstudio"); return Q("insercion"); }
  int InsertarSistema() override { Nota("InsertarSistema"); return Q("insercion"); }
  std::function<void()> alInsertarSerie;  // what the creator's dialog does meanwhile
  // The call is noted first, then the hook runs, and the answer is read last, so a hook can change
  // the settings or the answer before the sheet gets control back.
  int InsertarSerie(int t, int v) override {
    Nota("InsertarSerie " + N(t) + " " + N(v));
    if (alInsertarSerie) alInsertarSerie();
    return Q("insercion");
  }
  BOOL NuevaLista(int n, const CString& r) override { Nota("NuevaLista " + N(n) + " [" + std::string(r.View()) + "]"); return TRUE; }
  BOOL NuevoTicker() override { Nota("NuevoTicker"); return TRUE; }
  BOOL NuevoExplorer() override { Nota("NuevoExplorer"); return TRUE; }
  BOOL NuevoOptimizer() override { Nota("NuevoOptimizer"); return TRUE; }

  BOOL GetMostrarHuecosEV() override { return Q("huecos"); }
  void SetMostrarHuecosEV(BOOL b, int r) override { Nota("SetMostrarHuecosEV " + N(b) + " " + N(r)); }
  BOOL IsInspectorVisible() override { return Q("inspector"); }
  void SetInspectorVisible(BOOL b) override { Nota("SetInspectorVisible " + N(b)); }
  int GetNumBarrasVisibles() override { return Q("barras"); }
  void SetNumBarrasVisibles(int n, int r) override { Nota("SetNumBarrasVisibles " + N(n) + " " + N(r)); }
  BOOL GetMostrarCruz() override { return Q("cruz"); }
  // The setter does not change what GetMostrarCruz answers, so a toggle run twice notes the same
  // call twice unless the test changes the answer in between.
  void SetMostrarCruz(BOOL b) override { Nota("SetMostrarCruz " + N(b)); }
  int OnMostrarPropiedades(int a, int b) override { Nota("OnMostrarPropiedades " + N(a) + " " + N(b)); return 1; }
  BOOL IsEditorPropiedadesVisible() override { return Q("editor"); }
  int OnMostrarPropiedadesEntorno(int a, int b) override { Nota("OnMostrarPropiedadesEntorno " + N(a) + " " + N(b)); return 1; }
  void LimpiarPantalla() override { Nota("LimpiarPantalla"); }
  BOOL IsProlongableSelectedObject() override { return Q("prolongable"); }
  BOOL TestProlongado(int b) override { return Q(b ? "prolongadoAdelante" : "prolongadoAtras"); }
  void ProlongarObjeto(int a, BOOL b) override { Nota("ProlongarObjeto " + N(a) + " " + N(b)); }
  BOOL IsRepDataObject() override { return Q("datos"); }
  // The one child it can report is 11 with -1, and only while "volumen" is nonzero; any other pair
  // gives -1.
  int GetHijoIndicatorFDS(int c, int s) override { return c == 11 && s == -1 && Q("volumen") ? 4 : -1; }
  int CreateIndicatorFDS(int c, int s) override { Nota("CreateIndicatorFDS " + N(c) + " " + N(s)); return 4; }
  BOOL DeleteIndicatorFDS(int c, int s) override { Nota("DeleteIndicatorFDS " + N(c) + " " + N(s)); return TRUE; }
  void SetColorObjeto(COLORREF c) override { Nota("SetColorObjeto " + N(c)); }
  BOOL DesplegarComboSimbolosWnd(int x, int y) override { Nota("DesplegarComboSimbolosWnd " + N(x) + " " + N(y)); return TRUE; }
  BOOL OnZoomMenosEV() override { Nota("OnZoomMenosEV"); return TRUE; }
  // The answer is inverted: "zoom" set to 1 means there is a zoom to recover, so an unset entry
  // reports an empty list.
  BOOL IsEmptyZoomRecover() override { return !Q("zoom"); }
  BOOL ExportarFormatoTexto(const CString& r, int s) override {
    Nota("ExportarFormatoTexto " + std::string(r.View()) + " " + N(s));
    return TRUE;
  }
  BOOL ExportarFormatoImagen(const CString& r) override { Nota("ExportarFormatoImagen [" + std::string(r.View()) + "]"); return TRUE; }
  BOOL VerGananciaSys(int n) override { Nota("VerGananciaSys " + N(n)); return TRUE; }
  // As the engine does: enabled while the chart holds a system, checked for the choice shown.
  void UpdateVerGananciaSys(CCmdUI* p, int n) override {
    p->Enable(Q("sistemas") > 0);
    // The answer is the choice plus one, so that the default 0 marks none: "ganancia" 2 marks
    // choice 1.
    p->SetCheck(Q("ganancia") == n + 1 ? 1 : 0);
  }
  int CargarPlantilla(CArchive& ar, int v, int u) override {
    // Noted before anything is read, so a template that fails halfway still leaves its call in the
    // log.
    Nota("CargarPlantilla " + N(v) + " " + N(u));
    CString registro;
    ar >> registro;
    int version = 0, n = 0;
    ar >> version >> n;
    // The length comes from the file, so it is checked before it sizes the buffer: from 0 to
    // 1048576 bytes are accepted, and anything else ends in an archive exception.
    if (n < 0 || n > 1 << 20) AfxThrowArchiveException(CArchiveException::badIndex);
    std::string b(static_cast<std::size_t>(n), '\0');
    // EnsureRead throws when fewer than n bytes are left, so plantillaLeida is set only after a
    // complete read.
    ar.EnsureRead(b.data(), static_cast<UINT>(n));
    plantillaLeida = std::string(registro.View()) + "|" + b;
    return 1;
  }
  BOOL CanUndoPlantilla() override { return Q("deshacer"); }
  BOOL UndoPlantilla() override { Nota("UndoPlantilla"); return Q("deshacer"); }
  void SetRepintar1Vez(int n) override { Nota("SetRepintar1Vez " + N(n)); }
  void OnNeedRepintar() override { Nota("OnNeedRepintar"); }
  void SetAbrirGraficoConPlantilla(BOOL b) override { Nota("SetAbrirGraficoConPlantilla " + N(b)); }
  void SetPlantillaEnGrafico(BOOL b) override { Nota("SetPlantillaEnGrafico " + N(b)); }
  BOOL HayObjetoSeleccionado() override { return Q("seleccionado"); }
  BOOL BorrarObjetoSeleccionado() override { Nota("BorrarObjetoSeleccionado"); return TRUE; }
  BOOL Cut() override { Nota("Cut"); return TRUE; }
  BOOL Copy() override { Nota("Copy"); return TRUE; }
  BOOL Paste() override { Nota("Paste"); return TRUE; }
  BOOL UpdateCut() override { return Q("cortar"); }
  BOOL UpdateCopy() override { return Q("copiar"); }
  BOOL UpdatePaste() override { return Q("pegar"); }
  int GetDBInfoFromCursor(CPoint p, CString& s, int& t, long& f, long& h) override {
    Nota("GetDBInfoFromCursor " + P(p));
    // Any result but 1 clears all four outputs, so the caller cannot mistake the values of an
    // earlier bar for an answer.
    if (infoResultado != 1) {
      s.Empty();
      t = 0;
      f = h = 0;
      return infoResultado;
    }
    s = infoSimbolo;
    t = infoTipo;
    f = infoFecha;
    h = infoHora;
    return 1;
  }
};

// Chart windows whose sheets hold the recording engine of the commands.
class ComandosTest : public GraficoTest {
protected:
  void SetUp() override {
    GraficoTest::SetUp();
    // The factory captures the fixture, because the engines it makes share the fixture's common
    // register; it must not be called once the fixture is gone.
    CMultiGraphView::SetFabricaMotor([this](CMultiGraphView*) {
      auto m = std::make_unique<CMotorComandosGrabador>();
      m->registroComun = &registroMotores_;
      return m;
    });
  }
  void TearDown() override {
    // Both hooks belong to the class, not to a sheet, and may refer to locals of the test that set
    // them, so they are cleared before the next test.
    CMultiGraphView::SetEnvioCorreccion(nullptr);
    CMultiGraphView::SetEstadistica(nullptr);
    GraficoTest::TearDown();
  }
  // Gives null when the sheet does not exist or when its engine is of another class, so callers
  // should check it before use.
  static CMotorComandosGrabador* MotorC(CMultiGraphDoc* doc, int hoja) {
    auto* vista = Marco(doc)->GetHoja(hoja);
    return vista ? dynamic_cast<CMotorComandosGrabador*>(vista->GetMotor()) : nullptr;
  }
  // The state the sheet gives a command's menu item or button.
  struct Estado {
    bool habilitado = false;
    int marca = 0;
  };
  static Estado Actualizar(CMultiGraphView* vista, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // TRUE asks for a command without a handler to be disabled, as in MFC, so it comes out as
    // disabled and not as untouched.
    ui.DoUpdate(vista, TRUE);
    return {ui.m_bEnabled != FALSE, ui.m_nCheck};
  }
  // SendMessage returns after the command has been handled, so the log can be read at once. The
  // enabling state is not consulted: a disabled command still reaches its handler.
  static void Ejecutar(CMultiGraphView* vista, UINT id) { vista->SendMessage(WM_COMMAND, id, 0); }
};

}  // namespace graficotest
