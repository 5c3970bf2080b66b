// The chart frame: sheet names, the automatic sheet change (its arithmetic, its dialog and its
// range), the enabling of the sheet commands by the tab hit test, and the close confirmation of
// workspace charts with its profile value.
#include "charts/dlgalternarhojas.h"
#include "charts/dlgconfirmarcerrar.h"
#include "grafico_fixture.h"
#include "profile/profile.h"
#include "ui/core/userinput.h"

namespace graficotest {
namespace {

namespace input = orv::input;

HWND Control(CWnd& d, UINT id) {
  CWnd* c = d.GetDlgItem(static_cast<int>(id));
  return c ? c->GetSafeHwnd() : nullptr;
}

TEST(NombresHoja, TheNextFreeNameStartsAfterTheSheetCount) {
  struct Caso {
    std::vector<CString> titulos;
    const char* nombre;
  };
  const std::vector<Caso> casos = {
      {{}, "Hoja 1"},
      {{"Hoja 1", "Hoja 2"}, "Hoja 3"},
      {{"Hoja 1", "Hoja 3"}, "Hoja 4"},       // Hoja 2 renamed to Hoja 3
      {{"Hoja 4", "Hoja 3"}, "Hoja 5"},       // the search starts again from the first sheet
      {{"hoja 3", "Precios"}, "Hoja 3"},      // names compare exactly
      {{"Hoja 1", "Hoja 2", "Hoja 3"}, "Hoja 4"},
  };
  for (const Caso& c : casos) EXPECT_EQ(orv::SiguienteNombreHoja(c.titulos), c.nombre);
}

TEST(RotacionHojas, SequencesInBothDirectionsAndNothingWithFewerThanTwoSheets) {
  auto secuencia = [](int desde, int n, BOOL izq, int pasos) {
    std::vector<int> v;
    for (int i = 0, actual = desde; i < pasos; ++i) v.push_back(actual = orv::SiguienteHojaRotacion(actual, n, izq));
    return v;
  };
  EXPECT_EQ(secuencia(0, 3, TRUE, 4), (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(secuencia(0, 3, FALSE, 4), (std::vector<int>{2, 1, 0, 2}));
  EXPECT_EQ(secuencia(2, 3, FALSE, 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(orv::SiguienteHojaRotacion(0, 1, TRUE), -1);
  EXPECT_EQ(orv::SiguienteHojaRotacion(0, 1, FALSE), -1);
  EXPECT_EQ(orv::SiguienteHojaRotacion(0, 0, FALSE), -1);
  // A current sheet that went away counts as the last one.
  EXPECT_EQ(orv::SiguienteHojaRotacion(5, 3, TRUE), 0);
}

TEST(RotacionHojas, TheIntervalIsKeptBetweenOneSecondAndADay) {
  EXPECT_EQ(orv::LimitarIntervaloHojas(0), 1);
  EXPECT_EQ(orv::LimitarIntervaloHojas(-5), 1);
  EXPECT_EQ(orv::LimitarIntervaloHojas(30), 30);
  EXPECT_EQ(orv::LimitarIntervaloHojas(86401), 86400);
}

TEST(ComandosHoja, EnabledByTheHitTestOfTheContextPoint) {
  struct Caso {
    int hit;
    int hojas;
    BOOL nueva, borrar, nombre;  // 24593/24679, 24594, 24595
  };
  const std::vector<Caso> casos = {
      {0, 3, TRUE, TRUE, TRUE},     {2, 3, TRUE, TRUE, TRUE},     {0, 1, TRUE, FALSE, TRUE},
      {-9, 3, TRUE, FALSE, FALSE},  {-1, 3, FALSE, FALSE, FALSE}, {3, 3, FALSE, FALSE, FALSE},
      {-4, 2, FALSE, FALSE, FALSE},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.hit) + " of " + std::to_string(c.hojas));
    EXPECT_EQ(orv::HabilitaComandoHoja(ID_HOJA_NUEVA, c.hit, c.hojas), c.nueva);
    EXPECT_EQ(orv::HabilitaComandoHoja(ID_HOJA_INSERTAR, c.hit, c.hojas), c.nueva);
    EXPECT_EQ(orv::HabilitaComandoHoja(ID_HOJA_BORRAR, c.hit, c.hojas), c.borrar);
    EXPECT_EQ(orv::HabilitaComandoHoja(ID_HOJA_NOMBRE, c.hit, c.hojas), c.nombre);
  }
}

using MarcoTest = GraficoTest;

// The screen point of a tab's middle.
CPoint PuntoPestana(CMultiGraphChildFrm* marco, int i) {
  COXTabViewContainer* c = marco->GetContenedor();
  CRect r = c->GetTabButtonRect(i);
  CRect area = c->GetTabBtnAreaRect();
  CPoint p(area.left + r.left + r.Width() / 2 - c->GetTabOffset(), area.top + area.Height() / 2);
  c->ClientToScreen(&p);
  return p;
}

TEST_F(MarcoTest, SheetCommandsAddInsertDeleteAndNameSheets) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  doc->SetModifiedFlag(FALSE);
  // Without a context point on the tabs the sheet commands are disabled.
  marco->SendMessage(WM_COMMAND, ID_HOJA_NUEVA, 0);
  EXPECT_EQ(marco->GetNumHojas(), 2);
  marco->SetPuntoContexto(PuntoPestana(marco, 0));
  marco->SendMessage(WM_COMMAND, ID_HOJA_NUEVA, 0);
  EXPECT_EQ(Titulos(doc), (std::vector<CString>{"Hoja 1", "Hoja 2", "Hoja 3"}));
  EXPECT_TRUE(doc->IsModified());
  marco->GetContenedor()->SetPageTitle(2, "Hoja 5");
  marco->GetContenedor()->SetActivePageIndex(1);
  marco->SendMessage(WM_COMMAND, ID_HOJA_INSERTAR, 0);
  EXPECT_EQ(Titulos(doc), (std::vector<CString>{"Hoja 1", "Hoja 4", "Hoja 2", "Hoja 5"}));
  // Delete the sheet under the context point.
  marco->SetPuntoContexto(PuntoPestana(marco, 2));
  marco->SendMessage(WM_COMMAND, ID_HOJA_BORRAR, 0);
  EXPECT_EQ(Titulos(doc), (std::vector<CString>{"Hoja 1", "Hoja 4", "Hoja 5"}));
  // Rename starts the in-place editor on that tab.
  marco->SetPuntoContexto(PuntoPestana(marco, 1));
  marco->SendMessage(WM_COMMAND, ID_HOJA_NOMBRE, 0);
  EXPECT_TRUE(marco->GetContenedor()->IsEditingTitle());
  // The container's notices mark the chart modified.
  doc->SetModifiedFlag(FALSE);
  NMHDR nm{marco->GetContenedor()->GetSafeHwnd(), ID_CONTENEDOR_HOJAS, COXTabViewContainer::TVN_PAGETITLECHANGED};
  marco->SendMessage(WM_NOTIFY, ID_CONTENEDOR_HOJAS, reinterpret_cast<LPARAM>(&nm));
  EXPECT_TRUE(doc->IsModified());
}

// The sheet the tabs show is the frame's active view however it came to be shown (a click, a new or
// inserted sheet, a deletion, the automatic change), and a sheet shown anew is offered the
// compression of the sheet shown before it (its engine takes it when it has none of its own).
TEST_F(MarcoTest, TheShownSheetIsTheActiveViewAndAnEmptyOneTakesTheChartsCompression) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  COXTabViewContainer* tabs = marco->GetContenedor();
  auto compresion = [&](int hoja, int unidades, int tipo) {
    Motor(doc, hoja)->respuestas["GetCompresionEV"] = unidades;
    Motor(doc, hoja)->respuestas["GetTipoCompresionEV"] = tipo;
  };
  auto tomadas = [&](int hoja) {
    std::vector<std::string> v;
    for (const std::string& l : Motor(doc, hoja)->llamadas)
      if (l.rfind("TomarCompresion", 0) == 0) v.push_back(l);
    return v;
  };
  EXPECT_EQ(marco->GetActiveView(), marco->GetHoja(0));
  compresion(0, 1, 2);  // Hoja 1 holds a daily series
  // A click on the second tab.
  tabs->SetActivePageIndex(1);
  NMHDR nm{tabs->GetSafeHwnd(), ID_CONTENEDOR_HOJAS, COXTabViewContainer::TVN_ACTIVEPAGECHANGED};
  marco->SendMessage(WM_NOTIFY, ID_CONTENEDOR_HOJAS, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(marco->GetActiveView(), marco->GetHoja(1));
  EXPECT_EQ(tomadas(1), std::vector<std::string>{"TomarCompresion 1 2"});
  // "Nueva Hoja": the new sheet is shown and takes the compression of the one shown before.
  compresion(1, 5, 1);
  marco->SetPuntoContexto(PuntoPestana(marco, 1));
  marco->SendMessage(WM_COMMAND, ID_HOJA_NUEVA, 0);
  ASSERT_EQ(marco->GetNumHojas(), 3);
  EXPECT_EQ(marco->GetActiveView(), marco->GetHoja(2));
  EXPECT_EQ(tomadas(2), std::vector<std::string>{"TomarCompresion 5 1"});
  // Shown again, a sheet is offered the compression again: its engine keeps one that is its own.
  tabs->SetActivePageIndex(0);
  marco->SendMessage(WM_NOTIFY, ID_CONTENEDOR_HOJAS, reinterpret_cast<LPARAM>(&nm));
  tabs->SetActivePageIndex(2);
  marco->SendMessage(WM_NOTIFY, ID_CONTENEDOR_HOJAS, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(tomadas(2), (std::vector<std::string>{"TomarCompresion 5 1", "TomarCompresion 1 2"}));
  // Deleting the shown sheet shows another, which becomes the active view.
  marco->SetPuntoContexto(PuntoPestana(marco, 2));
  marco->SendMessage(WM_COMMAND, ID_HOJA_BORRAR, 0);
  ASSERT_EQ(marco->GetNumHojas(), 2);
  EXPECT_EQ(marco->GetActiveView(), marco->GetHojaActiva());
  // The automatic change moves the active view with the tabs.
  marco->RotarHoja();
  EXPECT_EQ(marco->GetActiveView(), marco->GetHojaActiva());
}

TEST_F(MarcoTest, WithOneSheetDeleteIsNotOffered) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  marco->GetContenedor()->DeletePage(1, TRUE);
  marco->SetPuntoContexto(PuntoPestana(marco, 0));
  marco->SendMessage(WM_COMMAND, ID_HOJA_BORRAR, 0);
  EXPECT_EQ(marco->GetNumHojas(), 1);
}

TEST_F(MarcoTest, TheFirstSwitchOnAsksForTheSettingsAndACancelRotatesNothing) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  marco->AgregarHoja();
  ui_.OnDialog([](CDialog& d) { input::Click(Control(d, IDCANCEL)); });
  marco->SendMessage(WM_COMMAND, ID_HOJA_AUTOMATICA, 0);
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].templateId, IDD_ALTERNAR_HOJAS);
  EXPECT_TRUE(marco->GetCambioAutomatico());
  EXPECT_FALSE(marco->IsTemporizadorActivo());
  // Confirmed later: 30 seconds, right to left, not from the first sheet.
  marco->GetContenedor()->SetActivePageIndex(1);
  ui_.OnDialog([](CDialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_ALT_IZQ_DCH), 1u);
    input::Fill(Control(d, IDC_ALT_SEGUNDOS), "30");
    input::Click(Control(d, IDC_ALT_DCH_IZQ));
    input::Click(Control(d, IDC_ALT_PRIMERA));
    input::Click(Control(d, IDOK));
  });
  marco->SendMessage(WM_COMMAND, ID_HOJA_CONFIGURAR_AUTOMATICA, 0);
  EXPECT_EQ(marco->GetIntervalo(), 30);
  EXPECT_FALSE(marco->GetIzqADch());
  EXPECT_FALSE(marco->GetDesdePrimera());
  EXPECT_TRUE(marco->IsTemporizadorActivo());
  EXPECT_EQ(marco->GetHojaActual(), 1);
  // Timer 1 moves right to left.
  marco->SendMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(marco->GetContenedor()->GetActivePageIndex(), 0);
  marco->SendMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(marco->GetContenedor()->GetActivePageIndex(), 2);
  // Off: the timer goes.
  marco->SendMessage(WM_COMMAND, ID_HOJA_AUTOMATICA, 0);
  EXPECT_FALSE(marco->GetCambioAutomatico());
  EXPECT_FALSE(marco->IsTemporizadorActivo());
  // On again: no dialog, the settings stand.
  marco->SendMessage(WM_COMMAND, ID_HOJA_AUTOMATICA, 0);
  EXPECT_EQ(ui_.Dialogs().size(), 2u);
  EXPECT_TRUE(marco->IsTemporizadorActivo());
}

TEST_F(MarcoTest, TheSettingsDialogRefusesIntervalsOutsideOneSecondToADay) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  for (const char* valor : {"0", "-3", "86401"}) {
    SCOPED_TRACE(valor);
    ui_.Clear();
    ui_.OnDialog([valor](CDialog& d) {
      input::Fill(Control(d, IDC_ALT_SEGUNDOS), valor);
      input::Click(Control(d, IDOK));
      EXPECT_TRUE(d.ContinueModal());
      input::Click(Control(d, IDCANCEL));
    });
    marco->SendMessage(WM_COMMAND, ID_HOJA_CONFIGURAR_AUTOMATICA, 0);
    EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"Escriba un número entero entre 1 y 86400."}));
    EXPECT_EQ(marco->GetIntervalo(), 10);
  }
}

TEST_F(MarcoTest, WithOneSheetTheTimerRotatesNothing) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  marco->GetContenedor()->DeletePage(1, TRUE);
  doc->SetComandoDocumento("2050=1;2051=5;2052=0;2053=1;");
  EXPECT_TRUE(marco->IsTemporizadorActivo());
  marco->SendMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(marco->GetContenedor()->GetActivePageIndex(), 0);
}

TEST_F(MarcoTest, SizeAndActivationReachTheSheets) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  Motor(doc, 0)->llamadas.clear();
  Motor(doc, 1)->llamadas.clear();
  marco->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  EXPECT_EQ(Motor(doc, 0)->llamadas, std::vector<std::string>{"OnSizeChild 0 400 300"});
  EXPECT_EQ(Motor(doc, 1)->llamadas, std::vector<std::string>{"OnSizeChild 0 400 300"});
  // A command goes to the active sheet's engine first.
  Motor(doc, 0)->llamadas.clear();
  marco->SendMessage(WM_COMMAND, 24712, 0);
  EXPECT_EQ(Motor(doc, 0)->llamadas, std::vector<std::string>{"OnCommand 24712 0"});
}

// Closing a workspace chart asks, by the profile value Graficos\AskToClose and the answers.
TEST_F(MarcoTest, TheCloseConfirmationOfWorkspaceCharts) {
  struct Caso {
    int perfil;        // -1: not set
    BOOL standalone;
    BOOL si;           // the answer
    BOOL noPreguntar;  // "No volver a realizar esta pregunta" checked
    bool pregunta;
    bool cierra;
    int perfilDespues;  // -1: not set
  };
  const std::vector<Caso> casos = {
      {-1, FALSE, TRUE, FALSE, true, true, 1},
      {-1, FALSE, TRUE, TRUE, true, true, 0},
      {-1, FALSE, FALSE, TRUE, true, false, -1},  // No keeps it open and the profile as it was
      {1, FALSE, FALSE, FALSE, true, false, 1},
      {0, FALSE, FALSE, FALSE, false, true, 0},
      {-1, TRUE, FALSE, FALSE, false, true, -1},  // a chart file of its own is not asked
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(n++);
    orv::Profile& perfil = orv::AppProfile();
    perfil.WriteProfileInt("Graficos", "AskToClose", c.perfil);
    if (c.perfil < 0) perfil.WriteProfileString("Graficos", "AskToClose", nullptr);
    CMultiGraphDoc* doc = Nuevo();
    if (c.standalone) {
      ASSERT_TRUE(GuardarComo(doc, scratch_ / ("cerrar" + std::to_string(n) + ".cgd")));
    }
    doc->SetModifiedFlag(FALSE);
    int preguntas = 0;
    CMultiGraphChildFrm::SetPreguntaCerrar([&](CWnd*) {
      ++preguntas;
      orv::tagRESPUESTA_CERRAR r;
      r.bCerrar = c.si;
      r.bVolverAPreguntar = !c.noPreguntar;
      return r;
    });
    Marco(doc)->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    orv::PumpPendingMessages();
    EXPECT_EQ(preguntas, c.pregunta ? 1 : 0);
    EXPECT_EQ(Documentos(), c.cierra ? 0 : 1);
    EXPECT_EQ(static_cast<int>(perfil.GetProfileInt("Graficos", "AskToClose", -1)), c.perfilDespues);
    if (!c.cierra) doc->OnCloseDocument();
  }
}

TEST_F(MarcoTest, TheConfirmationDialogTellsWhetherToAskAgain) {
  ui_.OnDialog([](CDialog& d) {
    input::Click(Control(d, IDC_NO_PREGUNTAR));
    input::Click(Control(d, IDOK));
  });
  CDlgConfirmarCerrar dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(dlg.VolverAPreguntar());
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].caption, "Confirmar el cerrar el documento");
}

}  // namespace
}  // namespace graficotest
