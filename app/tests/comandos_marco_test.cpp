// The main frame's command controller over stand-ins: the compression, units and representation
// combos, the table spin button, the colour button's palette, the user-code gating and project
// loops, the new chart with its template rules, templates applied in a new window, and the
// commands whose target comes later.
#include "comandos_marco_fixture.h"
#include "entorno_app.h"

#include "app/barras.h"
#include "app/resource.h"
#include "chartbase/registroclases.h"
#include "toolbarext/tbcombotiprep.h"
#include "ui/gdi/gdi.h"
#include "ui/toolbarkit/tbcolor.h"
#include "ui/toolbarkit/tbcombo.h"

#include <gmock/gmock.h>

#include <sstream>

namespace orv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using orv::app::CComandosMarco;
using namespace orv::app::perfil;
namespace barras = orv::app::barras;

// The order of the two members matters: `c` is built from `s.Entorno()` and keeps pointers into
// `s`, so `s` must be constructed first and destroyed last.
class ComandosMarco : public EntornoApp {
protected:
  EscenaComandos s;
  CComandosMarco c{s.Entorno()};
};

// ---- the compression combos -----------------------------------------------------------------------

TEST(ComandosMarcoTextos, TheTypeComboTextsGiveTheirCompressionTypes) {
  // The match is exact: "semanas" in lower case is not "Semanas" and falls back to 1, as the empty
  // text and a null pointer do.
  const std::pair<const char*, int> casos[] = {{"Ticks", 0},  {"Minutos", 1}, {"Días", 2}, {"Semanas", 3},
                                               {"Meses", 4},  {"", 1},        {"semanas", 1}, {nullptr, 1}};
  // The null case needs its own label, since streaming a null char pointer is undefined behaviour.
  for (const auto& [texto, tipo] : casos) EXPECT_EQ(orv::app::TipoCompresionDeTexto(texto), tipo) << (texto ? texto : "null");
  // Only leading digits count: "2 semanas" gives 2, while "-5" gives 0 because it starts with a
  // sign. 99999999999 does not fit in a 32-bit int and also gives 0 instead of a wrapped number.
  const std::pair<const char*, int> unidades[] = {{"37", 37}, {"2 semanas", 2}, {"0", 0}, {"abc", 0},
                                                  {"", 0},    {"-5", 0},        {"99999999999", 0}};
  for (const auto& [texto, n] : unidades) EXPECT_EQ(orv::app::UnidadesDeTexto(texto), n) << texto;
}

// The expected selections below put type n at index n - 1: type 3 at index 2, for example. Type 0,
// ticks, has no item in this list.
struct ComboTipo : CBCGToolbarComboBoxButton {
  ComboTipo() : CBCGToolbarComboBoxButton(barras::ID_TIPO_COMPRESION, -1, CBS_DROPDOWNLIST, 80) {
    for (const char* t : orv::app::kTextosTipoCompresion) AddItem(t);
  }
};

// CBS_DROPDOWN makes the text editable, unlike the type combo. The list starts with 12 values,
// which is why one added value brings the count to 13 in the test below.
struct ComboUnidades : CBCGToolbarComboBoxButton {
  ComboUnidades() : CBCGToolbarComboBoxButton(barras::ID_UNIDADES_COMPRESION, -1, CBS_DROPDOWN, 60) {
    for (const char* t : orv::app::kTextosUnidades) AddItem(t);
  }
  // What the user's typing leaves: the text, and no item selected.
  void Escribir(const char* texto) {
    // FALSE keeps the cleared selection from being announced as a choice; the typed text is then
    // set with no item behind it.
    SelectItem(-1, FALSE);
    SetText(texto);
  }
};

TEST_F(ComandosMarco, ChoosingWeeksSetsTypeThreeAndATickChartLeavesNoSelection) {
  ComboTipo tipo;
  tipo.SelectItem("Semanas");
  c.OnTipoCompresionElegido(&tipo);
  EXPECT_THAT(s.r, ElementsAre("SetTipoCompresion 3"));

  s.grafico.tipo = 3;
  EXPECT_TRUE(c.ActualizarTipoCompresion(&tipo).habilitado);
  EXPECT_EQ(tipo.GetCurSel(), 2);
  s.grafico.tipo = 0;  // ticks
  c.ActualizarTipoCompresion(&tipo);
  // With type 0 the previous selection has to be cleared. Leaving index 2 would show "Semanas" for
  // a tick chart.
  EXPECT_EQ(tipo.GetCurSel(), -1);
  s.grafico.tipo = 4;
  c.ActualizarTipoCompresion(&tipo);
  // Index -1 asks for the selected item, so this checks selection and text together.
  EXPECT_STREQ(tipo.GetItem(-1), "Meses");

  // Without a chart window the combo is disabled, keeps its item and a choice sets nothing.
  s.grafico.marco = false;
  // Drops the earlier "SetTipoCompresion 3", so the empty log at the end speaks only of the choice
  // made without a chart window.
  s.r.clear();
  EXPECT_FALSE(c.ActualizarTipoCompresion(&tipo).habilitado);
  EXPECT_STREQ(tipo.GetItem(-1), "Meses");
  c.OnTipoCompresionElegido(&tipo);
  EXPECT_TRUE(s.r.empty());
}

TEST_F(ComandosMarco, TheUnitsComboKeepsWhatIsTypedUntilEnterAndAddsANewValueOnce) {
  ComboUnidades u;
  s.grafico.unidades = 1;
  c.ActualizarUnidades(&u);
  EXPECT_STREQ(u.GetText(), "1");

  // Typing: the idle update leaves the text alone.
  u.Escribir("37");
  // Raises the flag that GetEscribiendoUnidades reports. While it is up, ActualizarUnidades must
  // not write the chart's value, still 1 here, over the typed 37.
  c.OnUnidadesEscritas();
  c.ActualizarUnidades(&u);
  EXPECT_STREQ(u.GetText(), "37");
  EXPECT_TRUE(c.GetEscribiendoUnidades());

  // Enter: 37 units; the chart now uses 37, which the list gets once.
  c.OnUnidadesElegidas(&u);
  // Choosing lowers the flag, which lets later updates write the chart's value into the combo
  // again.
  EXPECT_FALSE(c.GetEscribiendoUnidades());
  EXPECT_THAT(s.r, ElementsAre("SetUnidadesCompresion 37"));
  s.grafico.unidades = 37;
  // Two updates in a row: the first adds 37 to the 12 initial values, the second must find it
  // there. That leaves 13 items, with 37 at index 12.
  c.ActualizarUnidades(&u);
  c.ActualizarUnidades(&u);
  EXPECT_EQ(u.GetCount(), 13);
  EXPECT_STREQ(u.GetItem(-1), "37");
  EXPECT_EQ(u.FindItem("37"), 12);

  // 0 and text without leading digits change nothing.
  s.r.clear();
  // Each rejected text still goes through the whole cycle of typing and choosing. The flag comes
  // down even though no units are set, so the update after the loop can put 37 back in place of
  // the last bad text.
  for (const char* malo : {"0", "abc", ""}) {
    u.Escribir(malo);
    c.OnUnidadesEscritas();
    c.OnUnidadesElegidas(&u);
  }
  EXPECT_TRUE(s.r.empty());
  // After Enter the text follows the chart again.
  c.ActualizarUnidades(&u);
  EXPECT_STREQ(u.GetText(), "37");
}

TEST_F(ComandosMarco, TheRepresentationComboOffersTheTypesOfTheSelectedLine) {
  CTBComboTipRep rep(barras::ID_TIPO_REPRESENTACION, -1, 45);
  s.grafico.tipoRep = 2;
  EXPECT_TRUE(c.ActualizarTipoRepresentacion(&rep).habilitado);
  EXPECT_FALSE(rep.GetModoTrabajo());
  EXPECT_EQ(rep.GetTipo(), 2);
  EXPECT_GE(rep.FindItem("Velas"), 0);

  // An indicator line: only the types a line of one value per bar takes.
  s.grafico.indicador = 1;
  // Type 2 was valid for the price line but is not in the indicator's list, so the line gets type
  // 3, which is.
  s.grafico.tipoRep = 3;
  c.ActualizarTipoRepresentacion(&rep);
  EXPECT_TRUE(rep.GetModoTrabajo());
  EXPECT_EQ(rep.GetTipo(), 3);
  std::vector<int> tipos;
  // The type is kept in the item data, not in the position. In the indicator list type 7 sits at
  // index 5, so code that used the index as the type would set 5 when "Parabólico" is chosen.
  for (int i = 0; i < rep.GetCount(); ++i) tipos.push_back(static_cast<int>(rep.GetItemData(i)));
  EXPECT_THAT(tipos, ElementsAre(0, 3, 4, 5, 6, 7, 10));

  rep.SelectItem("Parabólico");
  c.OnTipoRepresentacionElegido(&rep);
  EXPECT_THAT(s.r, ElementsAre("SetTipoRepresentacionFDS 7"));

  s.grafico.rep = 0;  // nothing selected whose representation can change
  EXPECT_FALSE(c.ActualizarTipoRepresentacion(&rep).habilitado);
  // Restored so that the next check fails on the missing chart view alone.
  s.grafico.rep = 1;
  s.grafico.vista = false;
  EXPECT_FALSE(c.ActualizarTipoRepresentacion(&rep).habilitado);
}

// ---- the table spin button ------------------------------------------------------------------------

TEST_F(ComandosMarco, TheTableSpinReloadsKeepsTheChoiceAndSendsOnlyAKnownSymbol) {
  // The tables' role has to be present, or the list stays empty, as the next test shows.
  s.roles.insert(ROL_TABLA);
  s.tablas.rutas = {"/t/Ibex.fgt", "/t/Dow Jones.fgt"};
  s.tablas.simbolos["/t/Dow Jones.fgt"] = {"AA", "IBM", "KO"};
  CBCGToolbarSpinButton spin(barras::ID_TABLA_SIMBOLOS, -1);

  // Code 1 reacts to the selected table and code 9 fills the list. With nothing selected yet, code
  // 1 returns 0.
  EXPECT_EQ(c.OnSpinTablas(1, &spin), 0) << "nothing selected";
  EXPECT_EQ(c.OnSpinTablas(9, &spin), 1);
  ASSERT_EQ(spin.GetCount(), 2);
  EXPECT_STREQ(spin.GetItem(1), "Dow Jones");
  spin.SelectItem(1, FALSE);
  EXPECT_EQ(c.OnSpinTablas(1, &spin), 1);
  // The -1 values cannot come out of a valid range, so the checks below prove that GetRange filled
  // both.
  int bajo = -1, alto = -1;
  spin.GetRange(bajo, alto);
  EXPECT_EQ(bajo, 0);
  // Three symbols, AA, IBM and KO, give positions 0 to 2, so a position can index the symbol list
  // directly.
  EXPECT_EQ(alto, 2);

  // The list opens again: the paths are read again and the choice stays.
  s.tablas.rutas.push_back("/t/Nasdaq.fgt");
  c.OnSpinTablas(9, &spin);
  // One load for each code 9. The code 1 between them set the range without reading the table
  // paths again.
  EXPECT_EQ(s.tablas.cargas, 2);
  EXPECT_EQ(spin.GetCount(), 3);
  EXPECT_EQ(spin.GetCurSel(), 1);

  // Position 1 in Dow Jones is IBM, counted from 0. The symbol is sent together with the full path
  // of its table, not the short name shown in the list.
  spin.SetPos(1);
  c.OnSpinPosicion(&spin);
  EXPECT_THAT(s.r, ElementsAre("LoadGfxTabla IBM /t/Dow Jones.fgt"));
  // A position past the last symbol, or no active chart sheet, sends nothing.
  s.r.clear();
  // The range is widened by hand so that position 3 can be set although the last symbol is at 2.
  // The handler has to check the position against the symbols and not rely on the range.
  spin.SetRange(0, 10);
  spin.SetPos(3);
  c.OnSpinPosicion(&spin);
  // Position 0 is a real symbol again, so only the missing chart view can hold the command back.
  spin.SetPos(0);
  s.grafico.vista = false;
  c.OnSpinPosicion(&spin);
  EXPECT_TRUE(s.r.empty());
}

TEST_F(ComandosMarco, WithoutQuoteTablesTheSpinListStaysEmpty) {
  s.tablas.rutas = {"/t/Ibex.fgt"};
  CBCGToolbarSpinButton spin(barras::ID_TABLA_SIMBOLOS, -1);
  EXPECT_EQ(c.OnSpinTablas(9, &spin), 1);
  EXPECT_EQ(spin.GetCount(), 0);
  // The table loader is not even asked without the role, although code 9 still answers 1.
  EXPECT_EQ(s.tablas.cargas, 0);
}

// ---- the colour button ------------------------------------------------------------------------------

// name;red,green,blue of every colour, in palette order.
constexpr const char* kColoresDorados =
    "Negro;0,0,0|Marrón;165,42,0|Verde oliva;0,64,64|Verde oscuro;0,85,0|Verde azulado oscuro;0,0,94|"
    "Azul oscuro;0,0,139|Añil;75,0,130|Gris-80%;40,40,40|Rojo oscuro;139,0,0|Anaranjado;255,104,32|"
    "Amarillo oscuro;139,139,0|Verde;0,147,0|Verde azulado;56,142,142|Azul;0,0,255|Azul grisáceo;123,123,192|"
    "Gris-50%;102,102,102|Rojo;255,0,0|Anaranjado claro;255,173,91|Verde lima;50,205,50|Verde mar;60,179,113|"
    "Agua marina;51,204,204|Azul claro;125,158,192|Violeta;128,0,128|Gris-40%;127,127,127|Fucsia;255,192,203|"
    "Oro;255,215,0|Amarillo;255,255,0|Verde vivo;0,255,0|Turquesa;0,255,255|Azul cielo;0,204,255|"
    "Ciruela;234,128,102|Gris-25%;192,192,192|Rosa claro;255,228,225|Canela;255,254,153|"
    "Amarillo claro;255,255,224|Verde claro;204,255,204|Turquesa claro;204,255,255|Azul pálido;153,204,255|"
    "Lavanda;204,153,255|Blanco;255,255,255|";

TEST_F(ComandosMarco, TheColourButtonHasTheFortyNamedColoursInItsPalette) {
  CPalette paleta;
  // CrearBotonColor hands the button over to the caller, so the test owns it and deletes it
  // through the unique_ptr.
  std::unique_ptr<CBCGColorMenuButton> boton(orv::app::CrearBotonColor(paleta));
  ASSERT_TRUE(paleta.GetSafeHandle());
  ASSERT_EQ(paleta.GetEntryCount(), 40u);
  std::vector<PALETTEENTRY> entradas(40);
  ASSERT_EQ(paleta.GetPaletteEntries(0, 40, entradas.data()), 40u);
  std::ostringstream visto;
  for (const PALETTEENTRY& e : entradas) {
    // The name is looked up by colour value, so an entry in the wrong place or with a wrong
    // component changes the text as well as the numbers.
    const COLORREF color = RGB(e.peRed, e.peGreen, e.peBlue);
    // The components are bytes, which a stream would print as characters; the int casts print them
    // as numbers. The line follows the format of kColoresDorados, so one string comparison covers
    // names, values and order.
    visto << CBCGColorMenuButton::GetColorName(color).View() << ';' << int(e.peRed) << ',' << int(e.peGreen) << ','
          << int(e.peBlue) << '|';
    EXPECT_EQ(e.peFlags, 0);
  }
  EXPECT_EQ(visto.str(), kColoresDorados);
  EXPECT_EQ(boton->m_nID, barras::ID_COLOR_OBJETO);
  EXPECT_EQ(boton->GetColumnsNumber(), 8);
  EXPECT_EQ(boton->GetColors().size(), 40u);
  const orv::ColorGrid grid = boton->MakeGrid();
  EXPECT_TRUE(grid.tearOff);
  EXPECT_EQ(grid.otherLabel, "Más Colores...");
  EXPECT_EQ(grid.documentLabel, "Colores usados");
  // A palette that exists is kept.
  EXPECT_TRUE(orv::app::CrearPaletaColores(paleta));
  // A second call succeeds and leaves the count at 40, so the colours are not appended again.
  EXPECT_EQ(paleta.GetEntryCount(), 40u);
}

// ---- user-code projects -----------------------------------------------------------------------------

TEST_F(ComandosMarco, TheUserCodeCommandsFollowTheHostState) {
  // Commands that the host state switches on and off: enabled at 2 and disabled at 1.
  const UINT gated[] = {ID_MODIFICAR_SISTEMA,  ID_MODIFICAR_INDICADOR, ID_MODIFICAR_ESTUDIO, ID_MODIFICAR_TABLA_VBA,
                        ID_CREAR_ESTUDIO_VB,   ID_CREAR_SISTEMA_VB,    ID_CREAR_INDICADOR_VB, ID_CREAR_ESTUDIO_PV,
                        ID_CREAR_INDICADOR_PV, ID_CREAR_SISTEMA_PV,    ID_VERIFICAR_VBA,      ID_INCORPORAR_TODOS_VBA};
  for (int estado : {1, 2}) {
    s.proyectos.estado = estado;
    for (UINT id : gated) EXPECT_EQ(c.Actualizar(id).habilitado, estado == 2) << id << " state " << estado;
    // These two stay enabled; their operations test the state themselves.
    EXPECT_TRUE(c.Actualizar(ID_INCORPORAR_NUEVOS_VBA).habilitado);
    EXPECT_TRUE(c.Actualizar(ID_MODIFICAR_EXPLORER).habilitado);
  }
  // At 1 nothing runs: neither a gated command nor the explorer's modify.
  s.proyectos.estado = 1;
  // A path is ready on purpose. If the explorer's modify went on at state 1, it would log a folder
  // and a dialog, and the empty log below would fail.
  s.dialogos.rutas = {"/docs/Vba/Exploradores/x.plo"};
  // Ejecutar answers false for a disabled command. ID_MODIFICAR_EXPLORER is enabled, so it answers
  // true even though its operation returns without doing anything.
  EXPECT_FALSE(c.Ejecutar(ID_CREAR_SISTEMA_VB));
  EXPECT_TRUE(c.Ejecutar(ID_MODIFICAR_EXPLORER));
  // Called directly, past the command gating, so CrearProyecto has to test the state itself.
  c.CrearProyecto(0, false);
  EXPECT_TRUE(s.r.empty());
  EXPECT_TRUE(c.Ejecutar(ID_INCORPORAR_NUEVOS_VBA));
  EXPECT_THAT(s.r, ElementsAre("IncorporarNuevos"));
}

TEST_F(ComandosMarco, ModifyOpensByTheExtensionInAnyCase) {
  struct Caso {
    const char* ruta;
    const char* abre;  // "" when nothing opens
  };
  // The extension is taken from the last path component, whatever its case. "Sistemas.vba/Cruce"
  // has its dot in a folder name, so it counts as having no extension and nothing opens.
  const Caso casos[] = {
      {"/docs/Vba/Sistemas/Cruce.FLW", "AbrirDocumento /docs/Vba/Sistemas/Cruce.FLW"},
      {"/docs/Vba/Sistemas/Cruce.flw", "AbrirDocumento /docs/Vba/Sistemas/Cruce.flw"},
      {"/docs/Vba/Sistemas/Exp.Plo", "AbrirDocumento /docs/Vba/Sistemas/Exp.Plo"},
      {"/docs/Vba/Sistemas/Cruce.vba", "AbrirVba /docs/Vba/Sistemas/Cruce.vba visible"},
      {"/docs/Vba/Sistemas/Cruce.txt", ""},
      {"/docs/Vba/Sistemas.vba/Cruce", ""},
  };
  for (const Caso& k : casos) {
    s.r.clear();
    s.dialogos.rutas = {k.ruta};
    // True says that the command ran, not that a file was opened; the .txt case returns true as
    // well.
    EXPECT_TRUE(c.Ejecutar(ID_MODIFICAR_SISTEMA));
    // The folder is requested before the dialog is shown. When that request fails, as at the end
    // of this test, the dialog is skipped.
    std::vector<std::string> esperado = {
        "Carpeta Vba/Sistemas/",
        "Abrir Vba/Sistemas/ Archivos de diseño visual y Vba (*.plo;*.flw;*.vba)|*.plo;*.flw;*.vba|"};
    if (*k.abre) esperado.push_back(k.abre);
    EXPECT_EQ(s.r, esperado) << k.ruta;
  }
  // The tables' projects offer user-code files only; a folder that cannot be made shows nothing.
  s.r.clear();
  // The loop has used up its scripted paths, so this dialog is cancelled and the log ends with the
  // filter.
  c.Ejecutar(ID_MODIFICAR_TABLA_VBA);
  EXPECT_THAT(s.r, ElementsAre("Carpeta Vba/Tablas/", "Abrir Vba/Tablas/ Archivos de Vba (*.vba)|*.vba|"));
  s.r.clear();
  s.proyectos.carpetas = false;
  c.Ejecutar(ID_MODIFICAR_INDICADOR);
  EXPECT_THAT(s.r, ElementsAre("Carpeta Vba/Indicadores/"));
}

TEST_F(ComandosMarco, CreatingAProjectAsksAgainForATakenNameAndCode) {
  s.proyectos.flujosAbiertos = {"Cruce.flw"};
  s.proyectos.codigos = {"C1"};
  // The first answer fails on the open flow file. The second passes the name check but its code C1
  // is taken. The third is accepted, and the project is created with Media.vba and C2.
  s.dlg.guion = {{IDOK, "Cruce.flw", "Cruce.vba", "C1"},
                 {IDOK, "Media.flw", "Media.vba", "C1"},
                 {IDOK, "Media.flw", "Media.vba", "C2"}};
  c.Ejecutar(ID_CREAR_INDICADOR_VB);
  // "Limpiar" comes back before the second name prompt but not before the second code prompt, so a
  // refused code does not wipe the accepted file name. "Archivo no" marks the change from one loop
  // to the other: from there on only the code can be altered.
  EXPECT_THAT(s.r, ElementsAre("Carpeta Vba/Indicadores/", "Preparar codigo archivo", "Limpiar 1", "Dialogo",
                               "Mensaje Ya hay un proyecto abierto con el nombre \"Cruce.flw\".", "Limpiar 1",
                               "Dialogo", "Archivo no", "Mensaje El código \"C1\" ya existe !", "Dialogo",
                               "CrearProyecto Media.vba C2 1 activo"));
}

TEST_F(ComandosMarco, AnExistingFileIsKeptWithoutTheDesignerAndAskedAboutWithIt) {
  // The flow file exists but is not open, which leads to a notice or a question instead of the
  // refusal in the previous test.
  s.proyectos.archivos = {"Cruce.flw"};
  s.dlg.guion = {{IDOK, "Cruce.flw", "Cruce.vba", "S1"}};
  c.CrearProyecto(0, false);
  EXPECT_THAT(s.r, ElementsAre("Carpeta Vba/Sistemas/", "Preparar codigo archivo", "Limpiar 0", "Dialogo",
                               "Mensaje El proyecto \"Cruce.flw\" ya existe, no será sobreescrito.", "Archivo no",
                               "CrearProyecto Cruce.vba S1 0 activo"));

  // With the designer: No asks for another name, Yes goes on; the design takes over the project.
  s.r.clear();
  // Two answers for two prompts: IDNO returns to the dialog, which is cleared and offers the same
  // name again, and IDYES accepts it.
  s.dialogos.respuestas = {IDNO, IDYES};
  s.dlg.guion = {{IDOK, "Cruce.flw", "Cruce.vba", "S1"}, {IDOK, "Cruce.flw", "Cruce.vba", "S1"}};
  c.CrearProyecto(2, true);
  // The design document is made before the project. The project entry has no "activo" here, unlike
  // the run without the designer.
  EXPECT_THAT(s.r, ElementsAre("Carpeta Vba/Estudios/", "Preparar codigo archivo secciones visual", "Limpiar 2",
                               "Dialogo", "Mensaje El proyecto \"Cruce.flw\" ya existe, ¿sobreescribirlo?.",
                               "Limpiar 2", "Dialogo", "Mensaje El proyecto \"Cruce.flw\" ya existe, ¿sobreescribirlo?.",
                               "Archivo no", "NuevoDocumento 102", "CrearProyecto Cruce.vba S1 2 secciones"));
}

TEST_F(ComandosMarco, AFoundFileIsUsedAndAFailedCreationIsReported) {
  // Only the .vba file exists. The flow name is free, so the name loop passes and the later check
  // finds the code file.
  s.proyectos.archivos = {"Hallado.vba"};
  s.dlg.guion = {{IDOK, "Hallado.flw", "Hallado.vba", "H"}};
  c.CrearProyecto(1, false);
  EXPECT_THAT(s.r, ::testing::Contains("Mensaje Hallado el archivo \"Hallado.vba\", se usará en el proyecto actual."));
  // The found file is opened as it is, and this is the last step of the run.
  EXPECT_EQ(s.r.back(), "AbrirVba Hallado.vba visible");

  s.r.clear();
  // The file is not there this time, so creation is tried, fails, and the message is the last
  // entry.
  s.proyectos.crea = false;
  s.dlg.guion = {{IDOK, "Nuevo.flw", "Nuevo.vba", "N"}};
  c.CrearProyecto(1, false);
  EXPECT_EQ(s.r.back(), "Mensaje No se ha podido generar el proyecto \"Nuevo.vba\".");

  // A flow design that cannot be made stops before the project.
  s.r.clear();
  s.proyectos.documentos = false;
  s.dlg.guion = {{IDOK, "Nuevo.flw", "Nuevo.vba", "N"}};
  c.CrearProyecto(1, true);
  // `crea` is still false from the step before, so reaching the project would have logged a
  // failure message after this entry.
  EXPECT_EQ(s.r.back(), "NuevoDocumento 102");
}

TEST_F(ComandosMarco, CancelAtEachStepCreatesNothing) {
  // Cancel in the name loop, then in the code loop.
  for (int paso = 0; paso < 2; ++paso) {
    s.r.clear();
    s.proyectos.codigos = {"X"};
    s.dlg.guion.clear();
    // The flow name A.flw is free, so the name loop accepts it, and code X is taken. The script is
    // then empty and the next prompt is cancelled inside the code loop. With paso 0 the very first
    // prompt is cancelled.
    if (paso == 1) s.dlg.guion = {{IDOK, "A.flw", "A.vba", "X"}};
    c.CrearProyecto(0, true);
    for (const std::string& paso_visto : s.r) {
      EXPECT_EQ(paso_visto.find("CrearProyecto"), std::string::npos);
      EXPECT_EQ(paso_visto.find("NuevoDocumento"), std::string::npos);
    }
    // The cancelled dialog must be the last event, with no message or file operation after it.
    EXPECT_EQ(s.r.back(), "Dialogo") << paso;
  }
}

// ---- new charts and templates -----------------------------------------------------------------------

TEST_F(ComandosMarco, TheNewChartAppliesTheStartTemplateByItsRules) {
  const std::string plantilla = Dir("Documentos/Plantillas/Semanal.lpl");
  struct Caso {
    int flag;                  // Inicio\AbrirConPlantilla
    const char* nombre;        // Inicio\NombrePlantilla
    bool puntual;              // the creator writes the one-shot keys (flag 1, the template)
    bool existe;               // the named file exists
    int creado;                // the creator's answer
    std::vector<std::string> esperado;
  };
  // The window is its own origin here, or none was passed; the log writes both the same way.
  const std::string carga = "nuevo CargarPlantilla " + plantilla + " desde nuevo 1 0";
  // Only -1 counts as a failed creation: it closes the window without showing it, and "Activar"
  // still follows. An answer of 0 continues just like 1. When the named file is missing, the chart
  // stays open after the message.
  const Caso casos[] = {
      {0, "", false, false, 1, {"NuevoGrafico oculto", "nuevo CrearSerie 2", "nuevo Mostrar+aviso", "nuevo Activar"}},
      {1, plantilla.c_str(), false, true, 1,
       {"NuevoGrafico oculto", "nuevo CrearSerie 2", "nuevo Mostrar+aviso", carga, "nuevo Mostrar", "nuevo Activar"}},
      {1, plantilla.c_str(), false, true, 0,
       {"NuevoGrafico oculto", "nuevo CrearSerie 2", "nuevo Mostrar+aviso", carga, "nuevo Mostrar", "nuevo Activar"}},
      {1, plantilla.c_str(), false, true, -1, {"NuevoGrafico oculto", "nuevo CrearSerie 2", "nuevo Cerrar", "nuevo Activar"}},
      {1, plantilla.c_str(), false, false, 1,
       {"NuevoGrafico oculto", "nuevo CrearSerie 2", "nuevo Mostrar+aviso", "Mensaje No existe el fichero de la plantilla",
        "nuevo Activar"}},
      {0, "", true, true, 1,
       {"NuevoGrafico oculto", "nuevo CrearSerie 2", "nuevo Mostrar+aviso", carga, "nuevo Mostrar", "nuevo Activar"}},
  };
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const Caso& k = casos[i];
    EscribirEntero(kInicio, kAbrirConPlantilla, k.flag);
    EscribirTexto(kInicio, kNombrePlantilla, k.nombre);
    // Old one-shot values are planted before every run. The first case expects no template at all,
    // so it fails if the command reads them without resetting them first.
    EscribirEntero(kInicio, kAbrirConPlantillaPuntual, 1);  // reset by the command before it reads them
    EscribirTexto(kInicio, kNombrePlantillaPuntual, "/otra/Vieja.lpl");
    s.proyectos.archivos.clear();
    if (k.existe) s.proyectos.archivos.insert(plantilla);
    // The callback runs inside CrearSerie, after the reset, which is the moment a one-shot
    // template can be asked for. `k` is captured by copy because the callback stays stored in the
    // scene after this pass of the loop.
    s.ventanas.crear = [&, k](int) {
      if (k.puntual) {
        EscribirEntero(kInicio, kAbrirConPlantillaPuntual, 1);
        EscribirTexto(kInicio, kNombrePlantillaPuntual, plantilla.c_str());
      }
      return k.creado;
    };
    s.r.clear();
    // Alternates between the two command ids; both are expected to open the new chart in the same
    // way.
    c.Ejecutar(i % 2 ? 24063 : ID_NUEVO_GRAFICO);
    EXPECT_EQ(s.r, k.esperado) << "case " << i;
    // Both the permanent and the one-shot flag can ask for the template, but it is applied only if
    // the window was created and the file exists.
    const bool aplicada = k.creado != -1 && (k.flag || k.puntual) && k.existe;
    // After a failed creation the flag keeps what the stored setting gave, 1 in case 3. Otherwise
    // it tells whether a template was really applied, so case 4, with its file missing, must end
    // at FALSE despite a stored 1.
    EXPECT_EQ(s.ventanas.abrirConPlantilla != FALSE, k.creado == -1 ? k.flag != 0 : aplicada) << "case " << i;
  }
}

TEST_F(ComandosMarco, ANewChartWithoutADocumentStops) {
  s.ventanas.puedeCrear = false;
  // Set beforehand to show that the command clears an old flag even when no window can be made.
  s.ventanas.abrirConPlantilla = TRUE;
  c.Ejecutar(ID_NUEVO_GRAFICO);
  EXPECT_THAT(s.r, ElementsAre("NuevoGrafico oculto"));
  EXPECT_FALSE(s.ventanas.abrirConPlantilla);
}

TEST_F(ComandosMarco, ATemplateGoesToANewWindowOrToAnEmptySheet) {
  // These three values come back in the same order as "ValoresNuevos 5 3 2": the new window takes
  // over the active chart's extra bars, compression type and units.
  s.grafico.barrasExtras = 5;
  s.grafico.tipo = 3;
  s.grafico.unidades = 2;
  // Given without an extension, so ".lpl" has to be appended before the path is used.
  s.dialogos.rutas = {"/docs/Plantillas/semanal"};
  c.Ejecutar(24692);
  EXPECT_THAT(s.r, ElementsAre("Abrir Plantillas/ sin crear Archivos de plantilla (*.lpl)|*.lpl|", "NuevoGrafico visible",
                               "ValoresNuevos 5 3 2", "nuevo Mostrar",
                               "nuevo CargarPlantilla /docs/Plantillas/semanal.lpl desde activo 1 0", "nuevo Activar"));

  // A sheet without a chart takes the template itself, after an empty sheet is added.
  s.r.clear();
  // With no chart on the sheet no window is opened: the active one receives the template, and the
  // first number passed to CargarPlantilla is 0 instead of 1.
  s.grafico.existe = false;
  s.dialogos.rutas = {"/docs/Plantillas/semanal.lpl"};
  c.Ejecutar(24693);
  EXPECT_THAT(s.r, ElementsAre("Abrir Plantillas/ sin crear Archivos de plantilla (*.lpl)|*.lpl|", "AgregarHojaVacia",
                               "ValoresNuevos 5 3 2", "activo Mostrar",
                               "activo CargarPlantilla /docs/Plantillas/semanal.lpl desde activo 0 0", "activo Activar"));

  // Cancel, or any other active window: nothing more.
  s.r.clear();
  // The path queue is empty, so this run is a cancel and logs only the dialog.
  c.Ejecutar(24692);
  s.dialogos.rutas = {"/docs/Plantillas/semanal.lpl"};
  s.grafico.marco = false;
  c.Ejecutar(24692);
  // One entry for each of the two dialogs. In the second run a path was chosen, but without a
  // chart window nothing follows it.
  EXPECT_EQ(s.r.size(), 2u);
}

TEST_F(ComandosMarco, SavingATemplateIsEnabledOnlyForAChartSheetWithAChart) {
  for (UINT id : {24694u, 24691u}) {
    EXPECT_TRUE(c.Actualizar(id).habilitado);
    s.grafico.existe = false;
    EXPECT_FALSE(c.Actualizar(id).habilitado);
    // Each condition is restored before the next is switched off, so each one alone must be enough
    // to disable the command. The last restore also leaves the chart complete for the second id.
    s.grafico.existe = true;
    s.grafico.contenedor = false;
    EXPECT_FALSE(c.Actualizar(id).habilitado);
    s.grafico.contenedor = true;
    s.grafico.marco = false;
    EXPECT_FALSE(c.Actualizar(id).habilitado);
    s.grafico.marco = true;
  }
}

// ---- commands whose target comes later --------------------------------------------------------------

TEST_F(ComandosMarco, ACommandIsDisabledUntilItsTargetIsThere) {
  struct Caso {
    UINT id;
    std::function<void()> encender;
  };
  // These helpers return a lambda that runs later, after the helper's parameter is gone, so the
  // parameter is captured by copy. A reference to it would dangle.
  const auto rol = [&](int r) { return [&, r] { s.roles.insert(r); }; };
  const auto plantilla = [&](UINT p) { return [&, p] { s.plantillas.insert(p); }; };
  const auto operacion = [&](UINT id) { return [&, id] { c.RegistrarOperacion(id, [&, id] { s.r.push_back("op " + std::to_string(id)); }); }; };
  const Caso casos[] = {
      {ID_CREAR_TABLA, rol(ROL_TABLA)},       {24066, rol(ROL_TABLA)},
      {ID_ABRIR_TABLA, rol(ROL_TABLA)},       {ID_ABRIR_TICKER, rol(ROL_TICKER)},
      {ID_CREAR_TICKER_VERTICAL, rol(ROL_TICKER)}, {24132, rol(ROL_TICKER)},
      {ID_ABRIR_EXPLORER, rol(ROL_EXPLORER)}, {ID_CREAR_EXPLORER, plantilla(IDR_PLANTILLA_EXPLORER)},
      {ID_CREAR_CARTERA, plantilla(IDR_PLANTILLA_CARTERA)}, {ID_ABRIR_CARTERA, plantilla(IDR_PLANTILLA_CARTERA)},
      {ID_CREAR_NOTICIAS, plantilla(IDR_PLANTILLA_NOTICIAS)}, {ID_ABRIR_NOTICIAS, plantilla(IDR_PLANTILLA_NOTICIAS)},
      {ID_CHAT, plantilla(IDR_PLANTILLA_CHAT)}, {24704, operacion(24704)},
      {ID_AYUDA_USO, operacion(ID_AYUDA_USO)}, {ID_AYUDA_DEFECTO, operacion(ID_AYUDA_DEFECTO)},
      {ID_AYUDA_CONTEXTO, operacion(ID_AYUDA_CONTEXTO)}, {ID_CENTRAL_ALERTAS, operacion(ID_CENTRAL_ALERTAS)},
      {24648, operacion(24648)},              {ID_CONFIGURAR_CHAT, operacion(ID_CONFIGURAR_CHAT)},
      {ID_INFORMACION, operacion(ID_INFORMACION)},
  };
  // The whole table is checked before anything is switched on, because entries share their
  // targets: adding ROL_TABLA for the first one also enables 24066 and ID_ABRIR_TABLA.
  for (const Caso& k : casos) {
    EXPECT_FALSE(c.Actualizar(k.id).habilitado) << k.id;
    EXPECT_FALSE(c.Ejecutar(k.id)) << k.id;
  }
  EXPECT_TRUE(s.r.empty());
  for (const Caso& k : casos) {
    k.encender();
    EXPECT_TRUE(c.Actualizar(k.id).habilitado) << k.id;
  }
  // The chat command is checked while a chat document is open.
  EXPECT_EQ(c.Actualizar(ID_CHAT).marca, 0);
  s.abiertos.insert(IDR_PLANTILLA_CHAT);
  EXPECT_EQ(c.Actualizar(ID_CHAT).marca, 1);
  // Once there they run.
  s.r.clear();
  // Both this command and 24066 open a visible window and ask for a list; the number passed to
  // NuevaLista, 1 here and 0 for the other, is what tells them apart.
  c.Ejecutar(ID_CREAR_TABLA);
  c.Ejecutar(24066);
  c.Ejecutar(ID_CREAR_TICKER_VERTICAL);
  // "Abrir Explorer en Ventana Nueva" asks which explorer first: a new window for the one chosen,
  // none when the user chooses none.
  s.dialogos.exploradores.push_back("/x/Rsi.plo");
  c.Ejecutar(ID_ABRIR_EXPLORER);
  c.Ejecutar(ID_ABRIR_EXPLORER);
  // The folder is requested before the document is created, as with the project commands.
  c.Ejecutar(ID_CREAR_CARTERA);
  c.Ejecutar(24704);
  EXPECT_THAT(s.r, ElementsAre("NuevoGrafico visible", "nuevo NuevaLista 1", "NuevoGrafico visible",
                               "nuevo NuevaLista 0", "NuevoGrafico visible", "nuevo NuevoTicker", "ElegirExplorer",
                               "NuevoGrafico visible", "nuevo NuevoExplorer /x/Rsi.plo", "ElegirExplorer",
                               "Carpeta Cartera/", "NuevoDocumento 105", "op 24704"));
  // The user-code commands wait for the project manager, whatever the host's state.
  s.proyectos.disponible = false;
  for (UINT id : {ID_CREAR_SISTEMA_PV, ID_MODIFICAR_EXPLORER, ID_INCORPORAR_NUEVOS_VBA, ID_VERIFICAR_VBA})
    EXPECT_FALSE(c.Actualizar(id).habilitado) << id;
  s.proyectos.disponible = true;
  for (UINT id : {ID_CREAR_SISTEMA_PV, ID_MODIFICAR_EXPLORER, ID_INCORPORAR_NUEVOS_VBA, ID_VERIFICAR_VBA})
    EXPECT_TRUE(c.Actualizar(id).habilitado) << id;
}

TEST(ComandosMarcoTextos, PathsLoseFolderAndExtensionAndGainOneWhenMissing) {
  EXPECT_EQ(orv::app::NombreSinExtension("/a/b/Dow Jones.fgt"), "Dow Jones");
  // A backslash separates folders too, and a name without a dot comes back whole.
  EXPECT_EQ(orv::app::NombreSinExtension("C:\\t\\Ibex"), "Ibex");
  // A dot at the start belongs to the name; cutting there would leave an empty text.
  EXPECT_EQ(orv::app::NombreSinExtension(".oculta"), ".oculta");
  // The dot in the folder "a.b" does not count as an extension, so one is added. In the next case
  // ".LPL" matches ".lpl" in any case, and the path keeps its own spelling.
  EXPECT_EQ(orv::app::ConExtension("/a.b/semanal", ".lpl"), "/a.b/semanal.lpl");
  EXPECT_EQ(orv::app::ConExtension("/a/semanal.LPL", ".lpl"), "/a/semanal.LPL");
}

}  // namespace
}  // namespace orv::test
