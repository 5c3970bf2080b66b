// The chart sheet's commands with a recording engine: the enabling and check table, the drawing
// tools, the visible bars, the start template of an inserted chart, saving, applying and undoing
// templates, the text export, data correction, and the commands whose target comes later.
#include "base/archive.h"
#include "base/file.h"
#include "base/fsys.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "comandos_fixture.h"
#include "ui/dialogs/commdlg.h"
#include "ui/docview/frameids.h"
#include "ui/core/menu.h"
#include "ui/core/msgloop.h"
#include "ui/toolbarkit/tbcolor.h"
#include "utilkit/timelong.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace graficotest {
namespace {

using namespace orv::vista;

// Checks a chart sheet's commands by setting what the recording engine answers, then asking for a
// command's state or sending the command, and comparing the engine's log, the sheet count, the
// dialogs and the files written. Most tests use the second of a new document's two sheets, which
// is active and last, so an insertion there can add a sheet. The helpers at the top build the
// bytes and the engine record that a template should hold. The last test leaves the recorder aside
// and puts the same command interface over the program's own engine.
std::string Bytes(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// What one sheet writes into a chart file after its sheet record.
std::string BytesHoja(CMotorHoja& motor) {
  // The bytes come from the same writer that chart files use, so a template can be compared with
  // them or made from them.
  CMemFile memoria;
  {
    // The archive buffers what it writes, so the inner block closes it before the length is taken;
    // otherwise the end of the data could be missing.
    CArchive ar(&memoria, CArchive::store);
    orv::EscribirHojaGrafico(ar, motor);
  }
  const auto n = static_cast<std::size_t>(memoria.GetLength());
  // Detach hands the buffer over to the caller, so the length is read before it and the buffer is
  // freed by hand after the copy.
  BYTE* datos = memoria.Detach();
  std::string r(reinterpret_cast<const char*>(datos), n);
  free(datos);
  return r;
}

// The engine record of a sheet whose engine command is `comando`.
std::string Registro(const char* comando) {
  // The sheet's record starts with a generated command header and the engine's own command follows
  // it directly, so the expected text is built in the same order.
  CCmdGenerator cmd;
  cmd.NewCommand(1, 0, "", "", "");
  return std::string((cmd.GetCommand() + comando).View());
}

// Keeps the document, the sheet under test and that sheet's engine together. A test that moves to
// another sheet has to change vista_ and m_ as a pair, because Acciones sends the command to one
// and reads the log of the other.
class VistaComandos : public ComandosTest {
protected:
  void SetUp() override {
    ComandosTest::SetUp();
    doc_ = Nuevo();
    ASSERT_NE(doc_, nullptr);
    // The last sheet is active: an insertion there adds an empty sheet after it.
    Marco(doc_)->GetContenedor()->SetActivePageIndex(1);
    vista_ = Marco(doc_)->GetHoja(1);
    m_ = MotorC(doc_, 1);
    // A fatal failure here makes the test framework skip the test body, so the tests use m_
    // without checking it.
    ASSERT_NE(m_, nullptr);
  }
  // Replaces the whole set of answers, so a name left out goes back to 0. The method's name hides
  // the fixture's struct of the same name, which is why the tests take the result of Actualizar as
  // auto.
  void Estado(std::map<std::string, long long> e) { m_->respuestas = std::move(e); }
  std::vector<std::string> Acciones(UINT id) {
    // The log is emptied first, so the result holds only what this one command caused.
    m_->llamadas.clear();
    Ejecutar(vista_, id);
    std::vector<std::string> r;
    // The engine's OnCommand sees every command first; what follows is the sheet's (without the
    // window events of a sheet added meanwhile).
    for (const std::string& l : m_->llamadas) {
      bool evento = false;
      // These are prefixes, compared at the start of the line, so "OnSize" drops the event
      // whatever its arguments. OnMostrarPropiedades matches none of them and stays in the result.
      for (const char* p : {"OnCommand ", "OnShowWindow ", "VerificarInfoBarrasScroll ", "OnSize", "OnSetFocus",
                            "OnKillFocus", "OnMDIActivate", "OnMouseActivate"})
        evento = evento || l.rfind(p, 0) == 0;
      if (!evento) r.push_back(l);
    }
    return r;
  }
  // Counts every sheet of the document, the empty last one included, so a test sees an added sheet
  // as a difference of one.
  int Hojas() const { return Marco(doc_)->GetNumHojas(); }

  CMultiGraphDoc* doc_ = nullptr;
  CMultiGraphView* vista_ = nullptr;
  CMotorComandosGrabador* m_ = nullptr;
};

// ---- enabling and check marks ---------------------------------------------------------------------

using Estados = std::map<std::string, long long>;
// The four base states differ by one condition at a time: a window without a series, a series in
// it, the same chart locked, and no window at all.
const Estados kSinSerie = {{"ventanas", 1}};
const Estados kSerie = {{"series", 1}, {"ventanas", 1}};
const Estados kBloqueado = {{"series", 1}, {"ventanas", 1}, {"bloqueado", 1}};
const Estados kSinVentana = {};

// The base is taken by value, so the shared constants stay as they are; a name given again in the
// second list replaces the base's value.
Estados Con(Estados base, std::initializer_list<std::pair<const std::string, long long>> mas) {
  for (const auto& [k, v] : mas) base[k] = v;
  return base;
}

// The mark is expected separately from the enabling, because a disabled command can still show its
// check.
struct CasoHabilitado {
  UINT id;
  Estados estado;
  bool habilitado;
  int marca;
};

// Three groups: commands that need just a series, commands enabled in any state, and commands with
// a rule of their own. No tool or role class is registered while the table runs, so commands that
// need one are expected to be disabled.
std::vector<CasoHabilitado> TablaHabilitado() {
  std::vector<CasoHabilitado> t;
  for (UINT id : {ID_INSERTAR_INDICADOR, ID_INSERTAR_ESTUDIO, ID_INSERTAR_SISTEMA, ID_MAS_BARRAS, ID_MENOS_BARRAS,
                  ID_CORREGIR_DATOS}) {
    t.push_back({id, kSinSerie, false, 0});
    t.push_back({id, kSerie, true, 0});
  }
  // The two states are the extremes, no window at all and a locked chart, so a condition added to
  // one of these commands by mistake would show up in one of them.
  for (UINT id : {ID_INSERTAR_GRAFICO, ID_INSERTAR_INTRADIARIO, ID_LIMPIAR_PANTALLA, ID_EXPORTAR_IMAGEN,
                  ID_EXPORTAR_HTML, ID_COLOR_OBJETO, ID_CAMBIAR_GRAFICO, ID_GUARDAR_PLANTILLA,
                  ID_GUARDAR_GRAFICO_PLANTILLA, ID_APLICAR_PLANTILLA, ID_APLICAR_PLANTILLA_HOJA, ID_ALERTAS_PRECIOS,
                  ID_CONFIGURAR_ALERTAS, ID_ALERTAS_INTERMEDIACION}) {
    t.push_back({id, kSinVentana, true, 0});
    t.push_back({id, kBloqueado, true, 0});
  }
  // Rows for one command change a single answer where they can, so a failure points to one
  // condition. For ID_EDIT_CUT, "copiar" and "pegar" are set without "cortar", which shows that
  // each editing command asks its own query. ID_VOLUMEN with "volumen" alone stays unmarked, so
  // its mark depends on "datos" as well.
  t.insert(t.end(), {
      {ID_INSERTAR_GRAFICO_HOJA, kSerie, true, 0},
      {ID_INSERTAR_GRAFICO_HOJA, kBloqueado, false, 0},
      {ID_PROPIEDADES_ENTORNO, kSinVentana, true, 0},
      {ID_PROPIEDADES_ENTORNO, kBloqueado, false, 0},
      {ID_SUPERPONER_GRAFICO, kSinSerie, true, 0},
      {ID_SUPERPONER_GRAFICO, kBloqueado, false, 0},
      {ID_SUPERPONER_GRAFICO, kSinVentana, false, 0},
      {ID_QUITAR_HUECOS, Con(kSinSerie, {{"huecos", 1}}), false, 1},
      {ID_QUITAR_HUECOS, Con(kSerie, {{"huecos", 1}}), true, 1},
      {ID_QUITAR_HUECOS, kSerie, true, 0},
      {ID_INSPECTOR, Con(kSerie, {{"inspector", 1}}), true, 1},
      {ID_INSPECTOR, kSinSerie, false, 0},
      {ID_PINTAR_TRAZAS, Con(kSerie, {{"cruz", 1}}), true, 1},
      {ID_PINTAR_TRAZAS, kSerie, true, 0},
      {ID_PINTAR_TRAZAS, Con(kSinSerie, {{"cruz", 1}}), false, 1},
      {ID_PROPIEDADES_OBJETO, kSinVentana, false, 0},
      {ID_PROPIEDADES_OBJETO, Con(kSinSerie, {{"editor", 1}}), true, 1},
      {ID_PROLONGAR_ADELANTE, Con(kSerie, {{"prolongadoAdelante", 1}}), false, 1},
      {ID_PROLONGAR_ADELANTE, Con(kSerie, {{"prolongable", 1}, {"prolongadoAdelante", 1}}), true, 1},
      {ID_PROLONGAR_ATRAS, Con(kSerie, {{"prolongable", 1}, {"prolongadoAdelante", 1}}), true, 0},
      {ID_PROLONGAR_ATRAS, Con(kSerie, {{"prolongable", 1}, {"prolongadoAtras", 1}}), true, 1},
      {ID_VOLUMEN, Con(kSerie, {{"volumen", 1}}), false, 0},
      {ID_VOLUMEN, Con(kSerie, {{"datos", 1}}), true, 0},
      {ID_VOLUMEN, Con(kSerie, {{"datos", 1}, {"volumen", 1}}), true, 1},
      {ID_EXPORTAR_TEXTO, kSerie, false, 0},
      {ID_EXPORTAR_TEXTO, Con(kSerie, {{"datos", 1}}), true, 0},
      {ID_ZOOM_MENOS, kSerie, false, 0},
      {ID_ZOOM_MENOS, Con(kSinSerie, {{"zoom", 1}}), false, 0},
      {ID_ZOOM_MENOS, Con(kSerie, {{"zoom", 1}}), true, 0},
      {ID_QUITAR_PLANTILLA, kSerie, false, 0},
      {ID_QUITAR_PLANTILLA, Con(kSinVentana, {{"deshacer", 1}}), true, 0},
      {ID_EDIT_CLEAR, kSerie, false, 0},
      {ID_EDIT_CLEAR, Con(kSerie, {{"seleccionado", 1}}), true, 0},
      {ID_EDIT_CUT, Con(kSerie, {{"copiar", 1}, {"pegar", 1}}), false, 0},
      {ID_EDIT_CUT, Con(kSerie, {{"cortar", 1}}), true, 0},
      {ID_EDIT_COPY, Con(kSerie, {{"copiar", 1}}), true, 0},
      {ID_EDIT_COPY, Con(kSerie, {{"cortar", 1}}), false, 0},
      {ID_EDIT_PASTE, Con(kSinSerie, {{"pegar", 1}}), true, 0},
      {ID_EDIT_PASTE, kSerie, false, 0},
      // A trading system alone does not enable what needs its panel or window.
      {ID_OPTIMIZAR_SISTEMA, Con(kSerie, {{"sistemas", 1}}), false, 0},
      {ID_ESTADISTICA, Con(kSerie, {{"sistemas", 1}}), false, 0},
  });
  return t;
}

TEST_F(VistaComandos, EachCommandIsEnabledAndCheckedByItsRule) {
  for (const CasoHabilitado& c : TablaHabilitado()) {
    std::string estado;
    // The names and values go into the trace, because the command's number alone would not tell
    // which of its rows failed.
    for (const auto& [k, v] : c.estado) estado += k + "=" + std::to_string(v) + " ";
    SCOPED_TRACE(std::to_string(c.id) + " [" + estado + "]");
    Estado(c.estado);
    const auto e = Actualizar(vista_, c.id);
    EXPECT_EQ(e.habilitado, c.habilitado);
    EXPECT_EQ(e.marca, c.marca);
  }
}

TEST_F(VistaComandos, WithoutEngineEveryCommandIsDisabledAndDoesNothing) {
  // A null engine is given to documents opened from here on, so a second document is needed; the
  // one from SetUp already has its engines.
  CMultiGraphView::SetFabricaMotor([](CMultiGraphView*) { return std::unique_ptr<CMotorHoja>(); });
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  ASSERT_EQ(vista->GetComandos(), nullptr);
  for (UINT id : {ID_INSERTAR_INDICADOR, ID_INSERTAR_GRAFICO, ID_LIMPIAR_PANTALLA, ID_GUARDAR_PLANTILLA,
                  ID_HERR_PUNTERO, ID_CORREGIR_DATOS, ID_EDIT_PASTE}) {
    EXPECT_FALSE(Actualizar(vista, id).habilitado) << id;
    // The command is sent although it is disabled, so the handlers themselves have to cope with
    // the missing engine.
    Ejecutar(vista, id);
  }
  EXPECT_TRUE(ui_.CommonDialogs().empty());
  // Two is the count a new document starts with, so the insertion commands in the list added no
  // sheet.
  EXPECT_EQ(Marco(doc)->GetNumHojas(), 2);
}

// ---- drawing tools ---------------------------------------------------------------------------------

TEST_F(VistaComandos, EachToolSelectsItsCodeAndCursorAndIsCheckedWhileActive) {
  // Every tool gets a class, so with a series in the chart nothing else can keep a tool disabled.
  for (const auto& h : orv::HerramientasVista()) m_->herramientas.insert(h.nCodigo);
  Estado(kSerie);
  for (const auto& h : orv::HerramientasVista()) {
    SCOPED_TRACE(h.nId);
    EXPECT_EQ(Acciones(h.nId),
              std::vector<std::string>{"SetHerrDibActiva " + std::to_string(h.nCodigo) + " " + std::to_string(h.nCursor)});
    // The engine kept the code from the command just sent, so the tool is active at this point and
    // its mark has to follow bMarca.
    const auto e = Actualizar(vista_, h.nId);
    EXPECT_TRUE(e.habilitado);
    EXPECT_EQ(e.marca, h.bMarca ? 1 : 0);
  }
  // "&Soporte", "&Cruce" and "&Vertical" never show a mark; the others only while active.
  for (UINT id : {24296u, 24294u, 24297u}) {
    Ejecutar(vista_, id);
    EXPECT_EQ(Actualizar(vista_, id).marca, 0) << id;
  }
  Ejecutar(vista_, 24302);
  EXPECT_EQ(Actualizar(vista_, 24302).marca, 1);
  // Choosing another tool took the mark away from the pointer, which had it while it was active.
  EXPECT_EQ(Actualizar(vista_, ID_HERR_PUNTERO).marca, 0);
  // The loop above compares the table with itself, so a wrong code in it would pass there. These
  // literal pairs of code and cursor pin some of the entries.
  const std::map<UINT, std::pair<int, UINT>> muestra = {{ID_HERR_PUNTERO, {0, 25312}}, {24298, {12, 25316}},
                                                        {24299, {13, 25315}}, {ID_HERR_TABLA, {33, 25317}},
                                                        {ID_HERR_GRAFICO, {34, 25317}}, {24686, {36, 25314}}};
  for (const auto& [id, codigo] : muestra) {
    const auto* h = orv::HerramientaDeComando(id);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->nCodigo, codigo.first);
    EXPECT_EQ(h->nCursor, codigo.second);
  }
  EXPECT_EQ(orv::HerramientasVista().size(), 27u);
}

TEST_F(VistaComandos, AToolWithoutASeriesOrAClassIsDisabled) {
  Estado(kSinSerie);
  // Code 11 is the tool of command 24302, so that command has its class and is held back only by
  // the missing series.
  m_->herramientas = {11};
  EXPECT_FALSE(Actualizar(vista_, 24302).habilitado);
  EXPECT_FALSE(Actualizar(vista_, ID_HERR_PUNTERO).habilitado);
  Estado(kSerie);
  EXPECT_TRUE(Actualizar(vista_, 24302).habilitado);
  EXPECT_TRUE(Actualizar(vista_, ID_HERR_PUNTERO).habilitado) << "the pointer is the engine's own";
  EXPECT_FALSE(Actualizar(vista_, 24298).habilitado) << "no class of the rectangle yet";
  // "&Gráfico" has no enabling of its own.
  Estado(kSinVentana);
  EXPECT_TRUE(Actualizar(vista_, ID_HERR_GRAFICO).habilitado);
}

// ---- insertions and settings ------------------------------------------------------------------------

TEST_F(VistaComandos, InsertionsKeepAnEmptyLastSheetOnlyWhenSomethingWasInserted) {
  // An answer of 1 means that something was inserted, and the sheet then makes sure that an empty
  // one follows it.
  Estado(Con(kSerie, {{"insercion", 1}}));
  EXPECT_EQ(Acciones(ID_INSERTAR_INDICADOR), std::vector<std::string>{"InsertarIndicador"});
  EXPECT_EQ(Hojas(), 3);
  // The new sheet is after this one; this one stays active and is no longer the last.
  EXPECT_EQ(Marco(doc_)->GetHojaActiva(), vista_);
  // This sheet is no longer the last, so a second insertion into it finds a sheet after it and
  // adds none.
  Acciones(ID_INSERTAR_ESTUDIO);
  EXPECT_EQ(Hojas(), 3);
  Marco(doc_)->GetContenedor()->SetActivePageIndex(2);
  CMultiGraphView* ultima = Marco(doc_)->GetHoja(2);
  auto* m = MotorC(doc_, 2);
  m->respuestas = {{"series", 1}, {"insercion", -1}};
  // Sent with Ejecutar and not with Acciones, because Acciones works on vista_ and m_, which are
  // still the second sheet and its engine.
  Ejecutar(ultima, ID_INSERTAR_SISTEMA);
  EXPECT_EQ(Hojas(), 3) << "a cancelled insertion adds no sheet";
  m->respuestas["insercion"] = 1;
  m->llamadas.clear();
  Ejecutar(ultima, ID_INSERTAR_INTRADIARIO);
  // Searched for in the whole log, since that log is not filtered and may also hold window events.
  EXPECT_NE(std::find(m->llamadas.begin(), m->llamadas.end(), "InsertarSerie 1 -1"), m->llamadas.end());
  EXPECT_EQ(Hojas(), 4);
}

TEST_F(VistaComandos, OverlayingAChartTakesTheKindOfTheChartsCompression) {
  // Compressions 0 and 1 give kind 1, and 2 and above give kind 2, so the pair 1 and 2 tests the
  // boundary.
  const struct {
    int compresion, tipo;
  } casos[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}};
  for (const auto& c : casos) {
    // The active window is set to 2 so that the second argument can be told from the -1 that a
    // plain insertion passes.
    Estado(Con(kSerie, {{"compresion", c.compresion}, {"ventanaActiva", 2}}));
    EXPECT_EQ(Acciones(ID_SUPERPONER_GRAFICO), std::vector<std::string>{"InsertarSerie " + std::to_string(c.tipo) + " 2"})
        << c.compresion;
  }
}

TEST_F(VistaComandos, PanelsSettingsAndEditingReachTheEngine) {
  // The toggles send the opposite of what the engine reports, so both directions are covered:
  // "huecos" 1 gives a call with 0, and "cruz" 0 gives a call with 1.
  Estado(Con(kSerie, {{"huecos", 1}, {"cruz", 0}, {"inspector", 1}, {"prolongadoAdelante", 1}}));
  // An empty list means that the command asks nothing of the engine after OnCommand. Commands
  // whose class is not registered are here too, because sending a command does not look at its
  // enabling.
  const std::vector<std::pair<UINT, std::vector<std::string>>> casos = {
      {ID_INSERTAR_TABLA, {"NuevaLista 0 []"}},
      {ID_INSERTAR_EXPLORER, {"NuevoExplorer"}},
      {ID_OPTIMIZAR_SISTEMA, {"NuevoOptimizer"}},
      {ID_QUITAR_HUECOS, {"SetMostrarHuecosEV 0 1"}},
      {ID_INSPECTOR, {"SetInspectorVisible 0"}},
      {ID_PINTAR_TRAZAS, {"SetMostrarCruz 1"}},
      {ID_PROPIEDADES_OBJETO, {"OnMostrarPropiedades 1 1"}},
      {ID_PROPIEDADES_ENTORNO, {"OnMostrarPropiedadesEntorno 1 1"}},
      {ID_LIMPIAR_PANTALLA, {"LimpiarPantalla"}},
      {ID_PROLONGAR_ADELANTE, {"ProlongarObjeto 1 0"}},
      {ID_PROLONGAR_ATRAS, {"ProlongarObjeto 0 1"}},
      {ID_VOLUMEN, {"CreateIndicatorFDS 11 -1"}},
      {ID_EXPORTAR_IMAGEN, {"ExportarFormatoImagen []"}},
      {ID_EXPORTAR_HTML, {}},
      {ID_ALERTAS_PRECIOS, {}},
      {ID_GANANCIA_PORCENTUAL, {"VerGananciaSys 1"}},
      {ID_CAMBIAR_GRAFICO, {"DesplegarComboSimbolosWnd -1 -1"}},
      {ID_ZOOM_MENOS, {"OnZoomMenosEV"}},
      {ID_EDIT_CLEAR, {"BorrarObjetoSeleccionado"}},
      {ID_EDIT_CUT, {"Cut"}},
      {ID_EDIT_COPY, {"Copy"}},
      {ID_EDIT_PASTE, {"Paste"}},
  };
  for (const auto& [id, esperado] : casos) EXPECT_EQ(Acciones(id), esperado) << id;
  // With the indicator present the same command removes it, so the choice between creating and
  // deleting comes from the engine's answer at that moment.
  m_->respuestas["volumen"] = 1;
  EXPECT_EQ(Acciones(ID_VOLUMEN), std::vector<std::string>{"DeleteIndicatorFDS 11 -1"});
  // Every command still reaches the engine's own OnCommand first.
  m_->llamadas.clear();
  Ejecutar(vista_, ID_EXPORTAR_HTML);
  // The unfiltered log is compared here, so this also shows that nothing else reached the engine.
  EXPECT_EQ(m_->llamadas, std::vector<std::string>{"OnCommand " + std::to_string(ID_EXPORTAR_HTML) + " 0"});
}

TEST_F(VistaComandos, VisibleBarsGrowAndShrinkByThirtyPerCent) {
  const struct {
    // The small counts are the edge cases: 1 still grows to 2, while 1 and 3 do not shrink. For 7
    // the exact results would be 9.1 and 4.9, and 9 and 5 are expected.
    int n, mas, menos;
  } casos[] = {{1, 2, 1}, {3, 4, 3}, {10, 13, 7}, {100, 130, 70}, {7, 9, 5}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(orv::BarrasVisiblesMas(c.n), c.mas);
    EXPECT_EQ(orv::BarrasVisiblesMenos(c.n), c.menos);
    Estado(Con(kSerie, {{"barras", c.n}}));
    EXPECT_EQ(Acciones(ID_MAS_BARRAS), std::vector<std::string>{"SetNumBarrasVisibles " + std::to_string(c.mas) + " 1"});
    // Shrinking starts again from c.n and not from the grown count, because the recording setter
    // does not change what "barras" answers.
    EXPECT_EQ(Acciones(ID_MENOS_BARRAS), std::vector<std::string>{"SetNumBarrasVisibles " + std::to_string(c.menos) + " 1"});
  }
}

TEST_F(VistaComandos, TheObjectsColourIsTheColourButtonsAndJoinsTheUsedColoursOnce) {
  CBCGColorMenuButton::SetColorByCmdID(ID_COLOR_OBJETO, RGB(10, 20, 30));
  EXPECT_EQ(Acciones(ID_COLOR_OBJETO), std::vector<std::string>{"SetColorObjeto " + std::to_string(RGB(10, 20, 30))});
  // The same colour is applied a second time, and the list of used colours must still hold one
  // entry.
  Acciones(ID_COLOR_OBJETO);
  ASSERT_EQ(vista_->GetColoresUsados().GetCount(), 1);
  EXPECT_EQ(vista_->GetColoresUsados().GetHead(), RGB(10, 20, 30));
}

// ---- the start template of an inserted chart ---------------------------------------------------

struct CasoPlantilla {
  // Shown as the trace of the case. The fields down to the insertion's answer set up the case, and
  // the last three are what is expected from it.
  const char* nombre;
  int abrir;              // Inicio\AbrirConPlantilla
  bool conNombre;         // Inicio\NombrePlantilla names the template
  int puntual;            // the one-shot flag the creator's dialog leaves (-1: it leaves none)
  bool existe;            // the template file exists
  int insercion;          // what the insertion answers
  bool hojaNueva;
  bool carga;
  bool caja;              // "No existe el fichero de la plantilla"
};

TEST_F(VistaComandos, InsertChartFollowsTheTemplateRules) {
  const std::string ruta = App("Documentos/Plantillas/inicio.lpl");
  // The last two rows show that the new sheet and the template follow different conditions: an
  // answer of -1 adds a sheet and reads no template, while 0 reads the template and adds no sheet.
  const CasoPlantilla casos[] = {
      {"no template", 0, true, -1, true, 1, true, false, false},
      {"default template", 1, true, -1, true, 1, true, true, false},
      {"default template missing", 1, true, -1, false, 1, true, false, true},
      {"flag without a name", 1, false, -1, false, 1, true, false, true},
      {"one-shot template on", 0, true, 1, true, 1, true, true, false},
      {"one-shot template off", 1, true, 0, true, 1, true, false, false},
      {"one-shot template missing", 0, true, 1, false, 1, true, false, true},
      {"cancelled insertion", 1, true, -1, true, -1, true, false, false},
      {"insertion answering 0", 1, true, -1, true, 0, false, true, false},
  };
  // An engine outside any sheet supplies the template's contents, so what a sheet reads back can
  // be known in advance.
  CMotorGrabador fuente;
  fuente.comando = "7=plantilla;";
  fuente.datos = "XYZ";
  for (const CasoPlantilla& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The file of the previous case is removed first, otherwise a case that expects it to be
    // missing would find it.
    std::filesystem::remove(ruta);
    if (c.existe) {
      std::filesystem::create_directories(App("Documentos/Plantillas"));
      // The stream is a temporary and closes at the end of the statement, so the file is complete
      // before the command looks for it.
      std::ofstream(ruta, std::ios::binary) << BytesHoja(fuente);
    }
    auto& perfil = orv::AppProfile();
    perfil.WriteProfileInt("Inicio", "AbrirConPlantilla", c.abrir);
    perfil.WriteProfileString("Inicio", "NombrePlantilla", c.conNombre ? ruta.c_str() : "");
    // Starts as the opposite of the default flag: with abrir 0 it is 1. The check at the end of
    // the case can then tell that the command rewrote it.
    perfil.WriteProfileInt("Inicio", "AbrirConPlantillaPuntual", 1 - c.abrir);  // reset before use
    ui_.Clear();
    // Sheets pile up from case to case, so each case moves to the current last one. Every case
    // before the last adds a sheet, so each engine starts with nothing read.
    const int antes = Hojas();
    Marco(doc_)->GetContenedor()->SetActivePageIndex(antes - 1);
    vista_ = Marco(doc_)->GetHoja(antes - 1);
    m_ = MotorC(doc_, antes - 1);
    // Runs inside InsertarSerie, after the command has reset the one-shot key and before it reads
    // the key again, which is when the dialog would leave its choice.
    m_->alInsertarSerie = [&c] {
      if (c.puntual >= 0) orv::AppProfile().WriteProfileInt("Inicio", "AbrirConPlantillaPuntual", c.puntual);
    };
    Estado({{"insercion", c.insercion}});
    const std::vector<std::string> acciones = Acciones(ID_INSERTAR_GRAFICO);
    // Fatal when it fails, because the next lines index the first two actions.
    ASSERT_GE(acciones.size(), 2u);
    EXPECT_EQ(acciones[0], "SetAbrirGraficoConPlantilla " + std::to_string(c.abrir));
    EXPECT_EQ(acciones[1], "InsertarSerie 2 -1");
    EXPECT_EQ(Hojas(), antes + (c.hojaNueva ? 1 : 0));
    EXPECT_EQ(!m_->plantillaLeida.empty(), c.carga);
    if (c.carga) {
      // The class-wide flag is set again for the template found, then the template is read.
      ASSERT_EQ(acciones.size(), 4u);
      EXPECT_EQ(acciones[2], "SetAbrirGraficoConPlantilla 1");
      EXPECT_EQ(acciones.back(), "CargarPlantilla 0 0");
      EXPECT_EQ(m_->plantillaLeida, Registro("7=plantilla;") + "|XYZ") << "the record and the data of the template";
    }
    if (!c.carga) {
      // Without a template, the default flag and the insertion are all that reaches the engine;
      // the flag is not set a second time.
      EXPECT_EQ(acciones.size(), 2u);
    }
    EXPECT_EQ(ui_.Count(), c.caja ? 1u : 0u);
    if (c.caja) {
      EXPECT_EQ(ui_.LastText(), "No existe el fichero de la plantilla");
    }
    // The one-shot keys were put back to the default ones before the insertion.
    if (c.puntual < 0) {
      // -5 is a value that no case writes, so a missing key cannot pass for 0 or 1.
      EXPECT_EQ(static_cast<int>(orv::AppProfile().GetProfileInt("Inicio", "AbrirConPlantillaPuntual", -5)), c.abrir);
    }
  }
}

// ---- saving, applying and undoing templates -------------------------------------------------------

TEST_F(VistaComandos, ASavedTemplateHoldsWhatTheSheetWritesInAChartFile) {
  m_->comando = "5=semanal;9=2;";
  // The length is given because the data holds a zero byte, at which a plain string would end. The
  // literal is split after \xff, since the "d" that follows would otherwise be read as another
  // hexadecimal digit.
  m_->datos = std::string("\x01\x00\xff" "datos", 8);
  const std::string carpeta = App("Documentos/Plantillas/");
  std::filesystem::create_directories(carpeta);
  // The name is typed without an extension, and the file is read below with ".lpl" added.
  ui_.AnswerFile(carpeta + "semanal");
  Ejecutar(vista_, ID_GUARDAR_GRAFICO_PLANTILLA);
  const auto pedidos = ui_.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].kind, orv::CommonDialogRequest::Kind::Save);
  EXPECT_EQ(pedidos[0].initialFolder, carpeta);
  EXPECT_EQ(pedidos[0].filters, (std::vector<std::pair<std::string, std::string>>{{"Archivos de plantilla (*.lpl)", "*.lpl"}}));
  // Only these two flags are compared, so the dialog may carry others without failing the test.
  EXPECT_EQ(pedidos[0].flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  const std::string bytes = Bytes(carpeta + "semanal.lpl");
  EXPECT_EQ(bytes, BytesHoja(*m_));
  // Golden: the engine record as an archive string (length byte, text), then the data block.
  const std::string registro = Registro("5=semanal;9=2;");
  // One byte is enough for the length as long as the record has fewer than 255 characters; a
  // longer one would have another prefix in the archive.
  std::string esperado(1, static_cast<char>(registro.size()));
  esperado += registro;
  // Two 32-bit numbers, lowest byte first: 1, then 8 for the eight data bytes. CargarPlantilla
  // reads them back in this order as the version and the length.
  esperado += std::string("\x01\x00\x00\x00\x08\x00\x00\x00", 8) + m_->datos;
  EXPECT_EQ(bytes, esperado);

  // Applied to another sheet, its engine reads that record and those data.
  Ejecutar(vista_, ID_EXPORTAR_HTML);  // nothing
  auto* otro = MotorC(doc_, 0);
  ui_.AnswerFile(carpeta + "semanal");
  Marco(doc_)->GetContenedor()->SetActivePageIndex(0);
  otro->llamadas.clear();
  Ejecutar(Marco(doc_)->GetHoja(0), ID_APLICAR_PLANTILLA_HOJA);
  // The target engine's text has to match the first engine's record and data, which closes the
  // round from saving to applying.
  EXPECT_EQ(otro->plantillaLeida, registro + "|" + m_->datos);
}

TEST_F(VistaComandos, TemplateAndTextNamesTakeTheirExtensionOnlyWhenNoneWasTyped) {
  // A dot in a folder name does not count as an extension: "/d.x/datos" still gets ".txt". An
  // extension of another kind, as in "semanal.old", is kept.
  const struct {
    const char* escrito;
    const char* extension;
    const char* ruta;
  } casos[] = {{"/d/semanal", ".lpl", "/d/semanal.lpl"}, {"/d/semanal.lpl", ".lpl", "/d/semanal.lpl"},
               {"/d/semanal.old", ".lpl", "/d/semanal.old"}, {"/d.x/datos", ".txt", "/d.x/datos.txt"},
               {"datos", ".txt", "datos.txt"}, {"/d/datos.csv", ".txt", "/d/datos.csv"}};
  for (const auto& c : casos) EXPECT_EQ(orv::ConExtension(c.escrito, c.extension), c.ruta) << c.escrito;

  const std::string carpeta = scratch_ / "exportes";
  std::filesystem::create_directories(carpeta);
  for (const auto& [escrito, ruta] : std::vector<std::pair<std::string, std::string>>{
           {carpeta + "/cierre", carpeta + "/cierre.txt"}, {carpeta + "/cierre.csv", carpeta + "/cierre.csv"}}) {
    ui_.AnswerFile(escrito);
    // The engine receives the completed path, so the extension is settled before the export
    // starts.
    EXPECT_EQ(Acciones(ID_EXPORTAR_TEXTO), std::vector<std::string>{"ExportarFormatoTexto " + ruta + " -1"});
  }
  const auto pedido = ui_.CommonDialogs().back();
  EXPECT_EQ(pedido.kind, orv::CommonDialogRequest::Kind::Save);
  EXPECT_EQ(pedido.filters, (std::vector<std::pair<std::string, std::string>>{{"Archivos de texto (*.txt)", "*.txt"}}));
  // The dialog is given no default extension, so adding ".txt" is the sheet's own work.
  EXPECT_TRUE(pedido.defaultExtension.empty());
  ui_.CancelCommonDialog();
  // Cancelling the dialog leaves no export call in the log.
  EXPECT_TRUE(Acciones(ID_EXPORTAR_TEXTO).empty());
}

TEST_F(VistaComandos, ApplyingATemplateAddsTheEmptySheetAndClearsTheFlag) {
  const std::string carpeta = App("Documentos/Plantillas/");
  std::filesystem::create_directories(carpeta);
  CMotorGrabador fuente;
  std::ofstream(carpeta + "t.lpl", std::ios::binary) << BytesHoja(fuente);
  ui_.AnswerFile(carpeta + "t");
  // The flag is cleared after the template has been read, and this applying passes 1 and 1 where
  // the start template passes 0 and 0.
  EXPECT_EQ(Acciones(ID_APLICAR_PLANTILLA), (std::vector<std::string>{"CargarPlantilla 1 1", "SetPlantillaEnGrafico 0"}));
  EXPECT_EQ(Hojas(), 3);
  const auto pedido = ui_.CommonDialogs().back();
  EXPECT_EQ(pedido.kind, orv::CommonDialogRequest::Kind::Open);
  EXPECT_EQ(pedido.initialFolder, carpeta);
  // Cancelled: nothing.
  ui_.CancelCommonDialog();
  EXPECT_TRUE(Acciones(ID_APLICAR_PLANTILLA).empty());
  // A file that cannot be read is reported and changes nothing.
  std::ofstream(carpeta + "roto.lpl", std::ios::binary) << std::string("\x40xx", 3);
  ui_.Clear();
  ui_.AnswerFile(carpeta + "roto.lpl");
  // The first byte promises a text of 64 characters and two follow, so reading the record throws.
  // The call was noted before that, and the missing SetPlantillaEnGrafico shows that the command
  // stopped there.
  EXPECT_EQ(Acciones(ID_APLICAR_PLANTILLA), std::vector<std::string>{"CargarPlantilla 1 1"});
  EXPECT_EQ(ui_.Count(), 1u);
  ui_.AnswerFile(carpeta + "no-existe.lpl");
  EXPECT_TRUE(Acciones(ID_APLICAR_PLANTILLA).empty());
  // A missing file is reported before the engine is asked for anything, which adds a second
  // message to the one for the broken file.
  EXPECT_EQ(ui_.Count(), 2u);
  // Still the three sheets left by the one successful applying, so neither failure added another.
  EXPECT_EQ(Hojas(), 3);
}

TEST_F(VistaComandos, UndoingATemplateRepaintsOnceOrSaysItCannot) {
  Estado({{"deshacer", 1}});
  // The single repaint flag is raised around the undo and lowered before the repaint is requested,
  // and the order of the four calls is part of the check.
  EXPECT_EQ(Acciones(ID_QUITAR_PLANTILLA),
            (std::vector<std::string>{"SetRepintar1Vez 1", "UndoPlantilla", "SetRepintar1Vez 0", "OnNeedRepintar"}));
  EXPECT_EQ(ui_.Count(), 0u);
  Estado({{"deshacer", 0}});
  // When the undo fails the flag is still lowered, but no repaint is requested and the user gets a
  // message.
  EXPECT_EQ(Acciones(ID_QUITAR_PLANTILLA), (std::vector<std::string>{"SetRepintar1Vez 1", "UndoPlantilla", "SetRepintar1Vez 0"}));
  EXPECT_EQ(ui_.LastText(), "Imposible Deshacer cambios");
}

// ---- data correction --------------------------------------------------------------------------------

struct EnvioGrabador : CEnvioCorreccion {
  // One line per message in the order sent, so both the contents and the sequence can be compared.
  std::vector<std::string> registros;
  int CorregirDatos(const char* s, int n, COleDateTime f, COleDateTime h) override {
    // The last number tells whether the hour came without a day: the whole part of an OLE date
    // counts days, so 17:30 alone is about 0.73 and gives 1.
    registros.push_back("1045 " + std::string(s) + " " + std::to_string(n) + " " +
                        std::to_string(CTimeLong::GetDateLong(f)) + " " + std::to_string(CTimeLong::GetTimeLong(h)) +
                        " " + std::to_string(static_cast<DATE>(h) < 1.0));
    return 1;
  }
  int EnviarEntero(int n) override {
    registros.push_back("1005 " + std::to_string(n));
    return 1;
  }
};

TEST_F(VistaComandos, DataCorrectionSendsTheBarUnderTheContextPointAndNothingWithoutOne) {
  EnvioGrabador cliente;
  Estado({{"series", 1}, {"OnContextMenu", 1}});
  // The context menu's point is what the later correction refers to; the command itself carries no
  // position.
  vista_->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(vista_->GetSafeHwnd()), MAKELPARAM(140, 90));
  CPoint cliente_punto(140, 90);
  // The message carries screen coordinates and the engine is asked in the sheet's own, so the
  // expected point is converted in the same way.
  vista_->ScreenToClient(&cliente_punto);
  // Without the data-server client nothing is asked.
  EXPECT_TRUE(Acciones(ID_CORREGIR_DATOS).empty());
  CMultiGraphView::SetEnvioCorreccion(&cliente);
  EXPECT_EQ(Acciones(ID_CORREGIR_DATOS), std::vector<std::string>{"GetDBInfoFromCursor " + CMotorGrabador::P(cliente_punto)});
  // The correction goes first, with the symbol, type, date and hour the engine reported, and the
  // message with 1 follows it.
  EXPECT_EQ(cliente.registros, (std::vector<std::string>{"1045 TEF 1 20240105 1730 1", "1005 1"}));
  // No bar under the point: nothing reaches the server.
  cliente.registros.clear();
  m_->infoResultado = 0;
  Acciones(ID_CORREGIR_DATOS);
  EXPECT_TRUE(cliente.registros.empty());
  // A negative result is treated like 0: only 1 lets the correction go out.
  m_->infoResultado = -1;
  Acciones(ID_CORREGIR_DATOS);
  EXPECT_TRUE(cliente.registros.empty());
}

// ---- commands whose target comes later ---------------------------------------------------------------

TEST_F(VistaComandos, CommandsWhoseTargetIsMissingStayDisabledUntilItExists) {
  // "ganancia" 2 selects choice 1, so of the three profit commands only ID_GANANCIA_PORCENTUAL is
  // expected to be marked.
  Estado(Con(kSerie, {{"sistemas", 1}, {"ganancia", 2}}));
  // Pairs a command with the step that makes its target available, and with the mark expected once
  // it is enabled.
  struct Objetivo {
    UINT id;
    std::function<void()> encender;
    int marca;
  };
  const std::vector<Objetivo> objetivos = {
      {ID_INSERTAR_TABLA, [this] { m_->roles.insert(kRolTabla); }, 0},
      {ID_HERR_TABLA, [this] { m_->herramientas.insert(33); }, 0},
      {ID_INSERTAR_TICKER, [this] { m_->roles.insert(kRolTicker); }, 0},
      {ID_INSERTAR_EXPLORER, [this] { m_->roles.insert(kRolExplorer); }, 0},
      {ID_OPTIMIZAR_SISTEMA, [this] { m_->roles.insert(kRolOptimizer); }, 0},
      {ID_GANANCIA_PUNTOS, [this] { m_->roles.insert(kRolSistema); }, 0},
      {ID_GANANCIA_PORCENTUAL, [this] { m_->roles.insert(kRolSistema); }, 1},
      {ID_GANANCIA_AMBAS, [this] { m_->roles.insert(kRolSistema); }, 0},
      {ID_ESTADISTICA, [] { CMultiGraphView::SetEstadistica([](CMultiGraphView*, const std::vector<tagFUENTE_DATOS>&) {}); }, 0},
  };
  // All are checked in a loop of their own before any target is switched on, because the targets
  // then stay on and several commands share one.
  for (const Objetivo& o : objetivos) EXPECT_FALSE(Actualizar(vista_, o.id).habilitado) << o.id;
  for (const Objetivo& o : objetivos) {
    o.encender();
    const auto e = Actualizar(vista_, o.id);
    EXPECT_TRUE(e.habilitado) << o.id;
    EXPECT_EQ(e.marca, o.marca) << o.id;
  }
  // The trading system's commands still need a system in the chart.
  m_->respuestas["sistemas"] = 0;
  for (UINT id : {ID_OPTIMIZAR_SISTEMA, ID_ESTADISTICA, ID_GANANCIA_PUNTOS})
    EXPECT_FALSE(Actualizar(vista_, id).habilitado) << id;
  // The statistics window receives the chart's systems.
  std::size_t recibidos = 0;
  // The hook holds references to locals of this test, and TearDown removes it afterwards.
  CMultiGraphView::SetEstadistica([&](CMultiGraphView* v, const std::vector<tagFUENTE_DATOS>& s) {
    EXPECT_EQ(v, vista_);
    recibidos = s.size();
  });
  m_->respuestas["sistemas"] = 2;
  Ejecutar(vista_, ID_ESTADISTICA);
  EXPECT_EQ(recibidos, 2u);
  EXPECT_EQ(Acciones(ID_INSERTAR_TICKER), std::vector<std::string>{"NuevoTicker"});
  // The ticker counts as an insertion into the last sheet, so an empty sheet was added after it.
  EXPECT_EQ(Hojas(), 3);
}

// ---- menus ------------------------------------------------------------------------------------------

void Ids(const std::vector<orv::MenuItemTemplate>& items, std::map<UINT, std::string>& ids) {
  for (const auto& i : items) {
    // Items with id 0 are left out, but their children are still visited, so commands inside
    // submenus are found. An id that appears twice keeps the text of the last one.
    if (i.id) ids[i.id] = std::string(i.text.View());
    Ids(i.items, ids);
  }
}

// The two menus together have to cover the sheet's commands, so their ids are collected separately
// and a command may be in either.
TEST_F(VistaComandos, TheMenusHoldEveryCommandOfTheSheet) {
  std::map<UINT, std::string> contexto, grafico;
  const orv::MenuTemplate* menu = orv::FindMenu(IDR_MENU_VISTA_GRAFICO);
  ASSERT_NE(menu, nullptr);
  Ids(menu->items, contexto);
  Ids(orv::MenusGraficoVista(), grafico);
  EXPECT_EQ(contexto.at(ID_SUPERPONER_GRAFICO), "Superponer  Gráfico");
  EXPECT_EQ(contexto.at(ID_EDIT_CLEAR), "&Borrar\t  Supr");
  EXPECT_EQ(contexto.at(ID_GUARDAR_GRAFICO_PLANTILLA), "Guardar gráfico como plantilla...");
  EXPECT_EQ(grafico.at(ID_GUARDAR_PLANTILLA), "Guardar Plantilla como...");
  EXPECT_EQ(contexto.at(ID_FILE_PRINT_PREVIEW), "Vis&ta preliminar");
  // Goes through all nonzero 16-bit command ids instead of a fixed list, so a command added to the
  // sheet without a menu item makes this fail.
  for (UINT id = 1; id < 0x10000; ++id) {
    // The pointer is a tool-bar button, the intraday chart another library's command.
    if (!CMultiGraphView::EsComandoHoja(id) || id == ID_HERR_PUNTERO || id == ID_INSERTAR_INTRADIARIO) continue;
    EXPECT_TRUE(contexto.count(id) || grafico.count(id)) << id;
  }
}

TEST_F(VistaComandos, TheContextMenuShowsEachCommandsStateAndItsChoiceReachesTheSheet) {
  orv::ScriptedMenuDriver menus;
  // The scripted driver answers in place of a real menu while this object lives, so the test does
  // not wait for a user.
  orv::ScopedMenuDriver usar(menus);
  Estado(Con(kSerie, {{"cruz", 1}}));
  menus.Choose(ID_MAS_BARRAS);
  // Set after Estado, which would have replaced the whole set and dropped this value.
  m_->respuestas["barras"] = 10;
  vista_->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(vista_->GetSafeHwnd()), MAKELPARAM(60, 70));
  // Pending messages are handled before the checks, so that the chosen command has been carried
  // out by then.
  orv::PumpPendingMessages();
  // Fatal when it fails, because the first menu of the history is read next.
  ASSERT_EQ(menus.Count(), 1u);
  std::map<UINT, UINT> estado;
  const auto mostrados = menus.History();
  for (const auto& item : mostrados[0].items)
    if (item.depth == 0 && item.id != 0 && item.id != 0xFFFFFFFFu) estado[item.id] = item.state;
  EXPECT_EQ(estado.at(ID_INSERTAR_INDICADOR) & MF_GRAYED, 0u);
  EXPECT_NE(estado.at(ID_INSERTAR_TABLA) & MF_GRAYED, 0u) << "no quote-table class yet";
  EXPECT_NE(estado.at(ID_PINTAR_TRAZAS) & MF_CHECKED, 0u);
  EXPECT_NE(estado.at(ID_EDIT_CLEAR) & MF_GRAYED, 0u);
  EXPECT_EQ(estado.at(ID_FILE_PRINT_PREVIEW) & MF_GRAYED, 0u);
  // The choice ran on the sheet: 10 visible bars grow to 13.
  EXPECT_NE(std::find(m_->llamadas.begin(), m_->llamadas.end(), "SetNumBarrasVisibles 13 1"), m_->llamadas.end());
}

TEST_F(VistaComandos, TheToolsCursorsAreDrawnResourcesWithTheirHotSpots) {
  // Walks the ids one by one, so the cursors' numbers have to stay consecutive between these two
  // ends.
  for (UINT id = IDC_HERR_PUNTERO; id <= IDC_HERR_PANEL; ++id) {
    const orv::CursorTemplate* cursor = orv::FindCursor(id);
    ASSERT_NE(cursor, nullptr) << id;
    EXPECT_EQ(cursor->size, QSize(32, 32)) << id;
    const QImage imagen = orv::FindCursorImage(id);
    ASSERT_FALSE(imagen.isNull()) << id;
    // The pixel under the hot spot is drawn: the arrow's tip, the cross's centre is left clear.
    const QPoint punta = cursor->hotSpot;
    // The ids up to IDC_HERR_SELECCION are expected to be arrows, with the hot spot at (1, 1); the
    // later ones are crosses with theirs at (15, 15). A new cursor has to go on the right side of
    // that limit.
    const bool flecha = id <= IDC_HERR_SELECCION;
    EXPECT_EQ(punta, flecha ? QPoint(1, 1) : QPoint(15, 15)) << id;
    EXPECT_EQ(qAlpha(imagen.pixel(punta)) != 0, flecha) << id;
  }
  // Links the tool table to the resources: a tool whose cursor number has no resource fails here.
  for (const auto& h : orv::HerramientasVista()) EXPECT_NE(orv::FindCursor(h.nCursor), nullptr) << h.nId;
}

// ---- the program's engine -------------------------------------------------------------------------

TEST(ComandosPrograma, TheProgramsEngineAnswersTheCommandsWithItsOwnState) {
  // The engine needs the Qt application, and this test does not use the fixture, so it is made
  // sure of here.
  ASSERT_TRUE(orv::EnsureQtApp());
  CAdministradorGrafico motor(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  // Gives the engine a size before it is queried, since no window does it in this test.
  motor.OnSize(0, 600, 400);
  // The command object works on the engine through a pointer; it is declared after the engine and
  // so is destroyed before it.
  auto c = orv::CrearComandosPrograma(&motor);
  EXPECT_EQ(c->GetNumDatasGraficos(), 0);
  EXPECT_TRUE(c->GetSistemas().empty()) << "no data-source manager, no systems";
  // Compared with the registry and not with fixed numbers, so the test holds whether or not a
  // tool's class is registered.
  for (int h : {1, 11, 12, 33, 34})
    EXPECT_EQ(c->GetTipoHerramienta(h), CRegistroObjetos::Instancia().GetTipoHerramienta(h)) << h;
  for (int r : {kRolSistema, kRolTabla, kRolTicker, kRolExplorer, kRolOptimizer})
    EXPECT_EQ(c->GetTipoRol(r), CRegistroObjetos::Instancia().GetTipoRol(r)) << r;
  // Set on the engine and read through the commands, while the cross below goes the other way;
  // together they show that both work on one state and not on copies.
  motor.SetHerrDibActiva(12, 25316);
  EXPECT_EQ(c->GetHerrDibActiva(), 12);
  c->SetMostrarCruz(TRUE);
  EXPECT_TRUE(motor.GetMostrarCruz());
  c->SetInspectorVisible(TRUE);
  EXPECT_TRUE(motor.IsInspectorVisible());
  c->SetMostrarHuecosEV(FALSE, 1);
  EXPECT_FALSE(c->GetMostrarHuecosEV());
  // Nothing selected: nothing to prolong, colour, delete or undo.
  EXPECT_FALSE(c->HayObjetoSeleccionado());
  EXPECT_FALSE(c->IsProlongableSelectedObject());
  EXPECT_FALSE(c->TestProlongado(1));
  // With nothing selected, this call and the colour change below have no result to compare; the
  // test needs them to return normally.
  c->ProlongarObjeto(1, TRUE);
  c->SetColorObjeto(RGB(1, 2, 3));
  EXPECT_FALSE(c->CanUndoPlantilla());
  EXPECT_FALSE(c->UndoPlantilla());
  EXPECT_TRUE(c->IsEmptyZoomRecover());
  EXPECT_FALSE(c->IsRepDataObject());
  c->SetAbrirGraficoConPlantilla(TRUE);
  EXPECT_TRUE(CAdministradorGrafico::m_bAbrirGraficoConPlantilla);
  // The flag is a static member that outlives this engine, so it is put back for the tests that
  // follow.
  c->SetAbrirGraficoConPlantilla(FALSE);
  c->SetPlantillaEnGrafico(FALSE);
  EXPECT_FALSE(CAdministradorGrafico::m_bPlantillaEnGrafico);
  CString simbolo = "x";
  // The outputs start with other values, so the emptied symbol below can only come from the call.
  int tipo = 5;
  long fecha = 1, hora = 1;
  EXPECT_EQ(c->GetDBInfoFromCursor(CPoint(10, 10), simbolo, tipo, fecha, hora), 0);
  EXPECT_TRUE(simbolo.IsEmpty());
}

}  // namespace
}  // namespace graficotest
