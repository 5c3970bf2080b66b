// The statistics windows of the workstation: template 103 with its classes, the choice of a chart's
// system (excluded ones dropped, the dialog only for several), the window's file named after the
// system and made safe, its registration with the workspace, the closing question's three answers,
// File Open doing nothing over it, opening a file showing its report, and the converter (24704)
// over the example file against its golden text.
#include "entorno_app.h"

#include "app/estadistica2.h"
#include "app/resource.h"
#include "base/msgbox.h"
#include "chartengine/admfuentesabstract.h"
#include "charts/multigraphview.h"
#include "charts/tests/comandos_fixture.h"
#include "systemsengine/archivoestadistica.h"
#include "systemsengine/dialogoseleccionsistemas.h"
#include "systemsengine/estadisticaview.h"
#include "systemsengine/negociocsv.h"
#include "systemsengine/resultadosestadistica.h"
#include "systemsengine/sistema.h"
#include "testsupport/source_dir.h"
#include "transformer/stk2txt.h"
#include "ui/controls/controls.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"

#include <gtest/gtest.h>

#include <QThread>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orv::test {
namespace {

std::string LeerArchivo(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<tagNEGOCIO> NegociosEjemplo() {
  std::vector<tagNEGOCIO> n;
  tagERROR_NEGOCIOS error;
  EXPECT_TRUE(LeerNegociosCSV(CString(SourceDir() + "/tools/calc/pruebas/negocios.csv"), n, error));
  return n;
}

class Estadisticas : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    app_.m_nEstadoVba = CWinAppVba::kVbaDisponible;
    const auto negocios = NegociosEjemplo();
    for (const char* nombre : {"Cruce de medias", "RSI/2 <rápido>", "Excluido"}) {
      auto s = std::make_unique<CSistema>();
      s->SetNombreFuente(nombre);
      for (std::size_t i = 0; i < negocios.size() && i < 2 + sistemas_.size(); ++i) s->AgregarNegocioCerrado(negocios[i]);
      tagFUENTE_DATOS f;
      f.Indice = static_cast<int>(sistemas_.size());
      f.Nombre = nombre;
      f.Fuente = s.get();
      lista_.push_back(f);
      sistemas_.push_back(std::move(s));
    }
    sistemas_[2]->SetExcluido(TRUE);
  }
  void TearDown() override {
    Marco::TearDown();
    sistemas_.clear();
  }
  std::vector<CEstadisticaDoc2*> Abiertas() {
    std::vector<CEstadisticaDoc2*> docs;
    CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_ESTADISTICA);
    for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;)
      if (auto* d = dynamic_cast<CEstadisticaDoc2*>(t->GetNextDoc(pos))) docs.push_back(d);
    return docs;
  }
  CEstadisticaView* Vista(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<CEstadisticaView*>(pos ? doc->GetNextView(pos) : nullptr);
  }
  std::vector<tagFUENTE_DATOS> Lista(const std::vector<int>& indices) {
    std::vector<tagFUENTE_DATOS> r;
    for (int i : indices) r.push_back(lista_[static_cast<std::size_t>(i)]);
    return r;
  }

  std::vector<std::unique_ptr<CSistema>> sistemas_;
  std::vector<tagFUENTE_DATOS> lista_;
};

TEST_F(Estadisticas, TheTemplateHasTheStatisticsClassesAndTheCommandsAreOn) {
  CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_ESTADISTICA);
  ASSERT_NE(t, nullptr);
  CString ext;
  t->GetDocString(ext, CDocTemplate::filterExt);
  EXPECT_EQ(ext, ".stk");
  EXPECT_TRUE(HayEstadisticaRegistrada());
  EXPECT_TRUE(Habilitada(24704));
}

TEST_F(Estadisticas, TheChoiceOfTheChartsSystemAsATable) {
  struct Caso {
    std::vector<int> lista;
    int dialogo;         // -1: no dialog expected; else the answer: 0 OK on the second entry, 1 Cancel
    const char* sistema; // the system taken, or null for no window
  };
  const Caso casos[] = {
      {{0, 2}, -1, "Cruce de medias"},     // the excluded one is dropped: one left, no dialog
      {{2, 1}, -1, "RSI/2 <rápido>"},
      {{2}, -1, nullptr},                  // none left: nothing happens
      {{}, -1, nullptr},
      {{0, 1, 2}, 0, "RSI/2 <rápido>"},    // several: the dialog, OK on the second
      {{0, 1}, 1, nullptr},                // several: Cancel
  };
  for (const Caso& c : casos) {
    driver_.Clear();
    driver_.ClearDialogs();
    std::vector<std::vector<CString>> listas;
    if (c.dialogo >= 0) {
      driver_.OnDialog([&, c](CDialog& d) {
        auto* l = dynamic_cast<CListBox*>(d.GetDlgItem(CDialogSeleccionSistemas::IDC_LISTA_SISTEMAS));
        ASSERT_NE(l, nullptr);
        std::vector<CString> textos;
        for (int i = 0; i < l->GetCount(); ++i) {
          CString t;
          l->GetText(i, t);
          textos.push_back(t);
        }
        listas.push_back(textos);
        l->SetCurSel(1);
        d.SendMessage(WM_COMMAND, c.dialogo == 0 ? IDOK : IDCANCEL, 0);
      });
    }
    CDocument* doc = orv::app::AbrirEstadistica(Lista(c.lista));
    orv::PumpPendingMessages();
    EXPECT_EQ(driver_.Dialogs().size(), c.dialogo >= 0 ? 1u : 0u);
    if (c.dialogo >= 0) {
      ASSERT_EQ(listas.size(), 1u);
      // The excluded system is not offered.
      EXPECT_EQ(std::find(listas[0].begin(), listas[0].end(), CString("Excluido")), listas[0].end());
    }
    if (!c.sistema) {
      EXPECT_EQ(doc, nullptr);
      EXPECT_TRUE(Abiertas().empty()) << "the empty window goes again";
      continue;
    }
    auto* e = dynamic_cast<CEstadisticaDoc2*>(doc);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetInfo(), c.sistema);
    EXPECT_FALSE(e->IsModified()) << "nobody changed it";
    EXPECT_TRUE(e->HayResultados());
    EXPECT_EQ(e->GetPathName(), orv::app::RutaEstadistica(c.sistema));
    e->SetModifiedFlag(FALSE);
    e->OnCloseDocument();
  }
}

TEST_F(Estadisticas, TheWindowsFileIsNamedAfterTheSystemMadeSafe) {
  EXPECT_EQ(orv::app::RutaEstadistica("RSI/2 <rápido>"), CString(Dir("Datos/Estadistica/RSI_2 _rápido_.stk")));
  EXPECT_EQ(orv::app::RutaEstadistica("../../x"), CString(Dir("Datos/Estadistica/____x.stk")));
  EXPECT_EQ(orv::app::RutaEstadistica("  "), CString(Dir("Datos/Estadistica/Sistema.stk")));
  CDocument* doc = orv::app::AbrirEstadistica(Lista({1}));
  ASSERT_NE(doc, nullptr);
  orv::PumpPendingMessages();
  // The report lies beside the file, under the same safe name.
  EXPECT_TRUE(std::filesystem::exists(Dir("Datos/Estadistica/RSI_2 _rápido_.htm")));
  EXPECT_TRUE(std::filesystem::exists(Dir("Datos/Estadistica/RSI_2 _rápido__Gral.htm")));
  EXPECT_EQ(doc->GetTitle(), "RSI_2 _rápido_.stk");
  doc->SetModifiedFlag(FALSE);
  doc->OnCloseDocument();
}

TEST_F(Estadisticas, TheFrameIsRegisteredWhileTheWindowLivesAndSaveIsOnUntilTheReportIsSaved) {
  CDocument* doc = orv::app::AbrirEstadistica(Lista({0}));
  ASSERT_NE(doc, nullptr);
  orv::PumpPendingMessages();
  CFrameWnd* frame = GetFrame(doc);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(dynamic_cast<CEstadisticaFrame*>(frame));
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(frame));
  frame->ActivateFrame();
  orv::PumpPendingMessages();
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE));
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE_AS));
  marco_->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(std::filesystem::exists(std::string(doc->GetPathName().View())));
  EXPECT_FALSE(Habilitada(ID_FILE_SAVE));
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE_AS));
  doc->SetModifiedFlag(TRUE);
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE));
  doc->SetModifiedFlag(FALSE);
  // File Open does nothing while the window is active: no dialog.
  driver_.Clear();
  marco_->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(driver_.CommonDialogs().empty());
  EXPECT_EQ(driver_.Count(), 0u);
  frame->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Abiertas().empty());
  EXPECT_FALSE(marco_->GetWksManager().EstaRegistrada(frame));
}

TEST_F(Estadisticas, TheClosingQuestionsThreeAnswers) {
  struct Caso {
    int respuesta;
    bool cierra;
    bool guardado;
    bool registrada;
  };
  const Caso casos[] = {{IDYES, true, true, false}, {IDNO, true, false, false}, {IDCANCEL, false, false, true}};
  for (const Caso& c : casos) {
    std::filesystem::remove_all(Dir("Datos/Estadistica"));
    CDocument* doc = orv::app::AbrirEstadistica(Lista({0}));
    ASSERT_NE(doc, nullptr);
    orv::PumpPendingMessages();
    const std::string ruta(doc->GetPathName().View());
    doc->SetModifiedFlag(TRUE);  // a report somebody changed
    CFrameWnd* frame = GetFrame(doc);
    driver_.Clear();
    driver_.Answer(c.respuesta);
    frame->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
    ASSERT_EQ(driver_.Texts().size(), 1u) << c.respuesta;
    EXPECT_EQ(driver_.Texts()[0], "¿Desea guardar los cambios en " + ruta + "?");
    EXPECT_EQ(Abiertas().empty(), c.cierra) << c.respuesta;
    EXPECT_EQ(std::filesystem::exists(ruta), c.guardado) << c.respuesta;
    if (c.guardado) {
      const auto n = NegociosEjemplo();
      EXPECT_EQ(LeerArchivo(ruta), EscribirArchivoEstadistica("Cruce de medias", {n[0], n[1]}));
    }
    if (!c.cierra) {
      // Cancel keeps the window open and in the workspace.
      EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(frame));
      doc->SetModifiedFlag(FALSE);
      frame->SendMessage(WM_CLOSE, 0, 0);
      orv::PumpPendingMessages();
      EXPECT_TRUE(Abiertas().empty());
    }
  }
}

// A statistics window nobody changed, read from its file or just made from a chart's system,
// closes without a question and leaves the file as it was.
TEST_F(Estadisticas, AWindowNobodyChangedClosesWithoutAQuestion) {
  std::filesystem::create_directories(Dir("Datos/Estadistica"));
  const std::string stk = Dir("Datos/Estadistica/ejemplo.stk");
  std::filesystem::copy_file(SourceDir() + "/tools/appshot/scripts/ejemplo.stk", stk);
  for (const bool deArchivo : {true, false}) {
    CDocument* doc = deArchivo ? app_.OpenDocumentFile(stk.c_str()) : orv::app::AbrirEstadistica(Lista({0}));
    ASSERT_NE(doc, nullptr) << deArchivo;
    CEstadisticaView* vista = Vista(doc);
    for (int i = 0; deArchivo && vista && i < 200 && (vista->GetBusy() || vista->GetLocationURL().IsEmpty()); ++i) {
      orv::PumpPendingMessages();
      QThread::msleep(10);
    }
    orv::PumpPendingMessages();
    const std::string ruta(doc->GetPathName().View());
    const bool existia = std::filesystem::exists(ruta);
    driver_.Clear();
    GetFrame(doc)->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
    EXPECT_EQ(driver_.Count(), 0u) << deArchivo << " " << driver_.LastText();
    EXPECT_TRUE(Abiertas().empty()) << deArchivo;
    EXPECT_EQ(std::filesystem::exists(ruta), existia) << deArchivo;
  }
}

TEST_F(Estadisticas, OpeningAFileShowsItsReportAndTheConverterWritesItsGoldenText) {
  std::filesystem::create_directories(Dir("Datos/Estadistica"));
  const std::string stk = Dir("Datos/Estadistica/ejemplo.stk");
  std::filesystem::copy_file(SourceDir() + "/tools/appshot/scripts/ejemplo.stk", stk);
  CDocument* doc = app_.OpenDocumentFile(stk.c_str());
  orv::PumpPendingMessages();
  auto* e = dynamic_cast<CEstadisticaDoc2*>(doc);
  ASSERT_NE(e, nullptr) << (Cajas().empty() ? "" : Cajas().front());
  EXPECT_FALSE(e->IsModified());
  EXPECT_EQ(e->GetInfo(), "Sistema de ejemplo");
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(GetFrame(e)));
  CEstadisticaView* vista = Vista(e);
  ASSERT_NE(vista, nullptr);
  const std::string indice = LeerArchivo(Dir("Datos/Estadistica/ejemplo.htm"));
  EXPECT_NE(indice.find("Estad\xEDstica del sistema: Sistema de ejemplo"), std::string::npos);
  EXPECT_NE(indice.find("<td> Beneficio neto (importe) </td><td class=Cuerpo1> 24,00 </td>"), std::string::npos);
  EXPECT_NE(indice.find("<a href=\"ejemplo_Gral.htm\">General</a>"), std::string::npos);
  const std::string general = LeerArchivo(Dir("Datos/Estadistica/ejemplo_Gral.htm"));
  EXPECT_NE(general.find("<td> N\xFAmero de negocios </td><td class=Cuerpo1> 5 </td>"), std::string::npos);
  EXPECT_EQ(vista->GetBaseInforme(), CString(Dir("Datos/Estadistica/ejemplo")));
  // The view shows the index page (asked for as "ejemplo.HTM", found whatever the case).
  for (int i = 0; i < 200 && (vista->GetBusy() || vista->GetLocationURL().IsEmpty()); ++i) {
    orv::PumpPendingMessages();
    QThread::msleep(10);
  }
  EXPECT_TRUE(vista->GetLocationURL().View().ends_with("/Datos/Estadistica/ejemplo.htm")) << vista->GetLocationURL();
  EXPECT_NE(vista->GetDocumentText().Find("Beneficio neto (importe)"), -1);

  // 24704 over the same file: the text beside it, against the golden text.
  driver_.Clear();
  driver_.AnswerFile(stk);
  marco_->SendMessage(WM_COMMAND, 24704, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(driver_.Texts().size(), 1u);
  EXPECT_EQ(driver_.Texts()[0], "Estadística convertida en «" + Dir("Datos/Estadistica/ejemplo.txt") + "».");
  EXPECT_EQ(LeerArchivo(Dir("Datos/Estadistica/ejemplo.txt")),
            LeerArchivo(SourceDir() + "/app/tests/datos/ejemplo_estadistica.txt"));
}

// A chart's engine that offers the test's systems.
class MotorConSistemas : public graficotest::CMotorComandosGrabador {
public:
  explicit MotorConSistemas(std::vector<tagFUENTE_DATOS> s) : sistemas(std::move(s)) {}
  std::vector<tagFUENTE_DATOS> GetSistemas() override { return sistemas; }
  std::vector<tagFUENTE_DATOS> sistemas;
};

TEST_F(Estadisticas, TheChartsStatisticsCommandOpensTheSystemThatIsNotExcludedWithoutTheDialog) {
  CMultiGraphView::SetFabricaMotor([this](CMultiGraphView*) { return std::make_unique<MotorConSistemas>(Lista({2, 1})); });
  CView* vista = marco_->NuevoGrafico(TRUE);
  CMultiGraphView::SetFabricaMotor({});
  ASSERT_NE(vista, nullptr);
  orv::PumpPendingMessages();
  // Before the statistics window is in the command is off; the start-up put it in.
  CMultiGraphView::SetEstadistica({});
  EXPECT_FALSE(Habilitada(24440));
  orv::app::RegistrarEstadistica(marco_->GetComandos());
  EXPECT_TRUE(Habilitada(24440));
  driver_.Clear();
  driver_.ClearDialogs();
  marco_->SendMessage(WM_COMMAND, 24440, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(driver_.Dialogs().empty());
  const auto abiertas = Abiertas();
  ASSERT_EQ(abiertas.size(), 1u);
  EXPECT_EQ(abiertas[0]->GetInfo(), "RSI/2 <rápido>");
  EXPECT_EQ(abiertas[0]->GetNegocios().size(), 3u);
  abiertas[0]->SetModifiedFlag(FALSE);
  abiertas[0]->OnCloseDocument();
  vista->GetDocument()->OnCloseDocument();
  marco_->GetWksManager().SetModificado(FALSE);
  orv::PumpPendingMessages();
}

TEST_F(Estadisticas, EveryResultItemOfTheStatisticsHasAName) {
  const auto items = orv::app::ResultadosEstadistica();
  for (const auto& i : items) EXPECT_FALSE(i.nombre.IsEmpty());
  std::set<std::pair<int, std::pair<int, int>>> claves;
  for (const auto& i : items) claves.insert({i.nId, {i.nVariante, i.nIndice}});
  EXPECT_EQ(claves.size(), items.size()) << "no item twice";
  for (int id = 200; id <= 265; ++id) {
    const bool listado = std::any_of(items.begin(), items.end(), [id](const auto& i) { return i.nId == id; });
    // 259 to 261 answer nothing; 241 to 246, 249 and 265 are fields that no step fills.
    const bool vacio = (id >= 259 && id <= 261) || (id >= 241 && id <= 246) || id == 249 || id == 265;
    EXPECT_EQ(listado, !vacio) << id;
  }
  // A losing run counts up to nine: the histogram's rows end with "9 o más".
  int filasRachas = 0;
  for (const auto& i : items) {
    if (i.nId != 240) continue;
    ++filasRachas;
    EXPECT_LE(i.nIndice, 8);
    EXPECT_EQ(i.nombre.Find("10 negocios"), -1) << i.nombre;
  }
  EXPECT_EQ(filasRachas, 9 * 3);
  // The drawdowns' dates are dates.
  for (const auto& i : items) EXPECT_EQ(i.bFecha != FALSE, i.nId == 263 || i.nId == 264) << i.nId;
}

// A triple's third representation is the points scaled by the last exit over the first entry
// price, and is named so; what repeats another figure (buying and holding's third is its per cent)
// or is not tracked (the peak's third) is left out; the small figures per day show up to four
// decimals, so that the one times 1,443 and the plain one do not both read 0,00.
TEST_F(Estadisticas, TheRepresentationsAreNamedForWhatTheyAre) {
  const auto items = orv::app::ResultadosEstadistica();
  const auto buscar = [&](int id, int variante) -> const tagRESULTADO_ESTADISTICA* {
    for (const auto& i : items)
      if (i.nId == id && i.nVariante == variante) return &i;
    return nullptr;
  };
  struct Caso {
    int id, variante;
    const char* nombre;  // null: left out
    int decimales;
  } casos[] = {
      {207, 200, "Beneficio neto (importe)", 2},
      {207, 201, "Beneficio neto (%)", 2},
      {207, 202, "Beneficio neto (puntos x última salida / primera entrada)", 2},
      {206, 200, "Variación de comprar y mantener (puntos)", 2},
      {206, 201, "Variación de comprar y mantener (%)", 2},
      {206, 202, nullptr, 0},
      {234, 202, "Neto menos comprar y mantener (puntos x última salida / primera entrada, menos el %)", 2},
      {262, 201, "Máximo del neto acumulado (%)", 2},
      {262, 202, nullptr, 0},
      {220, 200, "Neto por día natural x 1,443 (importe)", 4},
      {221, 202, "Neto por día natural (puntos x última salida / primera entrada)", 4},
      {224, 200, "Negocios por día natural / 1,443", 4},
      {227, 200, "Días naturales por negocio x 1,443", 4},
      {222, 200, "Neto por mes (importe)", 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.variante));
    const tagRESULTADO_ESTADISTICA* i = buscar(c.id, c.variante);
    if (c.nombre == nullptr) {
      EXPECT_EQ(i, nullptr);
      continue;
    }
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->nombre, c.nombre);
    EXPECT_EQ(i->nDecimales, c.decimales);
  }
  EXPECT_EQ(TextoValorEstadistica(-5.11 / 997 * 1.443, FALSE, 0, 4), "-0,0074");
  EXPECT_EQ(TextoValorEstadistica(-5.11 / 997, FALSE, 0, 4), "-0,0051");
  EXPECT_EQ(TextoValorEstadistica(-0.00001, FALSE, 0, 4), "0,00") << "no negative zero";
}

}  // namespace
}  // namespace orv::test
