// A chart document holding the data objects of a chart (a price series, indicator lines, an
// embedded chart), saved to its file and opened again: every object comes back in its pane with the
// same record. The records are compared as each object's class writes them (GetCommand), so the
// test holds whatever classes the program registers for these objects.
#include "catalogs/admcatalogo.h"
#include "chartbase/camposcomando.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "charts/recursoscharts.h"
#include "charts/registrocharts.h"
#include "externallink/svrdatos.h"
#include "figures1/registrofigures1.h"
#include "anfitrionbanco.h"
#include "grafico_fixture.h"
#include "symbols/simbolos.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/userinput.h"
#include "utiles_prueba.h"
#include "utilkit/appdir.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/parametros.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace graficotest {
namespace {

// Chart documents whose sheets run the program's engine over the shipped catalog and 150 daily
// bars of two symbols.
class ObjetosDocumentoTest : public GraficoTest {
protected:
  void SetUp() override {
    GraficoTest::SetUp();
    if (HasFatalFailure()) return;
    orv::RegistrarObjetos_charts();
    orv::RegistrarObjetos_figures1();
    ASSERT_TRUE(catalogo_.Load((orv::ApplicationDataSource() + "Datos/General/Catalogo.dat").c_str()));
    for (const char* s : {"010001SAN", "010003TEF"}) simbolos_->Add(orv::test::SimboloPrueba(s));
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), orv::test::BarrasDiariasPrueba(150, 0));
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010003TEF.fd"), orv::test::BarrasDiariasPrueba(150, 100));
    anfitrion_.catalogo = &catalogo_;
    anfitrion_.simbolos = simbolos_;
    CMultiGraphView::SetAnfitrion(&anfitrion_);
    CMultiGraphView::SetFabricaMotor(&CMultiGraphView::CrearMotorPrograma);
  }
  void TearDown() override {
    GraficoTest::TearDown();
    CMultiGraphView::SetAnfitrion(nullptr);
  }

  static CAdministradorGrafico* Motor(CMultiGraphDoc* doc) {
    CMultiGraphView* vista = Marco(doc)->GetHoja(0);
    return vista && vista->GetMotor() ? vista->GetMotor()->GetAdministrador() : nullptr;
  }

  // A daily series of a symbol inserted into the chart: its entry.
  static int Serie(CAdministradorGrafico& motor, const char* codigo) {
    VARIANT v = orv::test::VarianteTexto(codigo);
    const int i = motor.GetAdmFuentes()->SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                                              SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    if (i >= 0) motor.InsertarSerie(motor.GetAdmFuentes()->GetFuente(i));
    return i;
  }

  // A catalog calculation on an entry, its parameters after the source set to `valores` (in
  // order, the ones given), inserted into the chart.
  static CObjetoGrafico* Calculo(CAdministradorGrafico& motor, long lIdCatalogo, int nEntrada,
                                 const std::vector<double>& valores) {
    CFuenteDatos* fuente = FuenteCalculo(motor, lIdCatalogo, nEntrada, valores);
    return fuente != nullptr ? motor.InsertarIndicador(fuente) : nullptr;
  }
  // The source of that calculation, calculated, in no pane yet.
  static CFuenteDatos* FuenteCalculo(CAdministradorGrafico& motor, long lIdCatalogo, int nEntrada,
                                     const std::vector<double>& valores) {
    CAdmFuentesAbstract* adm = motor.GetAdmFuentes();
    const int i = adm->SolicitarIndicador(static_cast<int>(lIdCatalogo * 1000), nEntrada, nEntrada, nullptr);
    if (i < 0) return nullptr;
    CFuenteDatos* fuente = adm->GetFuente(i);
    CParametros* p = fuente->GetParametros();
    for (std::size_t k = 0; k < valores.size() && static_cast<INT_PTR>(k + 1) < p->GetSize(); ++k)
      (*p)[static_cast<INT_PTR>(k + 1)].Actual = valores[k];
    if (!valores.empty() && adm->SetParametrosFuente(i, p) != 1) return nullptr;
    adm->CalcularFuente(i, 0, adm->GetFuente(nEntrada)->GetTotalDatos(0) - 1, YRB_MODO_TOTAL);
    return fuente;
  }

  // An object's record as a file keeps it: its pane, its type, its representation and colour, and
  // the fields of its command but the ids the engine gives objects afresh in every chart.
  static std::vector<std::string> Registros(CAdministradorGrafico& motor) {
    // Ids the engine gives anew in each run, and the embedded chart's token of this process's
    // block registry (1851), which names a block only while the process lives.
    static const std::set<std::string> kIdsDelMotor = {std::to_string(CAMPO_OG_ID_INTERNO),
                                                       std::to_string(CAMPO_OG_ID_INTERNO_PADRE), "159", "179", "2301",
                                                       "1851"};
    std::vector<std::string> r;
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v) {
      for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos()) {
        std::string t = "panel " + std::to_string(v) + " tipo " + std::to_string(o->GetTipoObject()) + " rep " +
                        std::to_string(o->GetTipoRepresentacion()) + " color " + std::to_string(o->GetColor()) + ":";
        CCmdGenerator cmd;
        cmd.SetCommand(o->GetCommand());
        CString id, valor;
        for (int pos = 0; cmd.GetNextCampo(pos, id, valor);)
          if (!kIdsDelMotor.count(std::string(id.View()))) t += " " + std::string(id.View()) + "=" + std::string(valor.View());
        r.push_back(t);
      }
    }
    return r;
  }

  // Saves the chart under a path, closes it and opens the file again.
  CMultiGraphDoc* GuardarYReabrir(CMultiGraphDoc* doc, const std::string& nombre) {
    const std::string ruta = scratch_ / nombre;
    if (!GuardarComo(doc, ruta)) return nullptr;
    CerrarMarco(doc);
    if (Documentos() != 0) return nullptr;
    return Abrir(ruta);
  }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal_;
  CAdmCatalogo catalogo_;
  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CAnfitrionBanco anfitrion_;
};

TEST_F(ObjetosDocumentoTest, SeriesAndIndicatorLinesComeBackFromTheFileAsTheyWere) {
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  CAdministradorGrafico* motor = Motor(doc);
  ASSERT_NE(motor, nullptr);

  // The price series, drawn as a line in a colour of its own.
  const int serie = Serie(*motor, "010001SAN");
  ASSERT_GE(serie, 0);
  CObjetoGrafico* precios = motor->GetVentana(0)->GetObjetos().at(0);
  motor->SeleccionarObjeto(precios);
  ASSERT_TRUE(motor->SetTipoRepresentacionFDS(0));
  precios->SetColor(RGB(20, 40, 160));
  motor->SeleccionarObjeto(nullptr);

  // An RSI of 9 bars with bands at 72 and 25, in a colour and width of its own.
  CObjetoGrafico* rsi = Calculo(*motor, 1, serie, {9, 72, 25});
  ASSERT_NE(rsi, nullptr);
  rsi->SetColor(RGB(200, 30, 30));
  rsi->SetGrosor(2);
  // A MACD of 8 and 21 bars with a signal of 5, its three lines set one by one as a file sets
  // them: for each line the record count, then colour, representation, band, fill, style and width.
  CObjetoGrafico* macd = Calculo(*motor, 4, serie, {8, 21, 5});
  ASSERT_NE(macd, nullptr);
  {
    CCmdGenerator cmd;
    cmd.SetCommand(macd->GetCommand());
    const COLORREF colores[] = {RGB(0, 128, 0), RGB(128, 0, 128), RGB(0, 0, 160)};
    for (int linea = 0; linea < 3; ++linea) {
      cmd.Add(126, 3);
      cmd.Add(116, static_cast<int>(colores[linea]));
      cmd.Add(117, linea == 0 ? 0 : 3);
      cmd.Add(123, 0.0, 2);
      cmd.Add(124, static_cast<int>(colores[linea]));
      cmd.Add(118, linea);
      cmd.Add(119, linea + 1);
    }
    macd->SetCommand(cmd.GetCommand());
  }

  const std::vector<std::string> antes = Registros(*motor);
  ASSERT_EQ(antes.size(), 3u);
  CMultiGraphDoc* otra = GuardarYReabrir(doc, "objetos.cgd");
  ASSERT_NE(otra, nullptr);
  CAdministradorGrafico* reabierto = Motor(otra);
  ASSERT_NE(reabierto, nullptr);
  EXPECT_EQ(Registros(*reabierto), antes);
  // The series is the same series: its bars came back from the price file.
  ASSERT_NE(reabierto->GetSerie(0), nullptr);
  EXPECT_EQ(reabierto->GetSerie(0)->GetTotalDatos(0), 150);
}

// Calculations drawn over the prices, as the source creator places them: a 20-bar average on the
// prices' own scale, and an RSI over the prices on a scale of its own. Reopened, each hangs from
// the price series again and draws on the scale it drew on: the average is not left floating on a
// scale of its own.
TEST_F(ObjetosDocumentoTest, CalculationsOverThePricesComeBackOnTheScaleTheyDrewOn) {
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  CAdministradorGrafico* motor = Motor(doc);
  ASSERT_NE(motor, nullptr);
  const int serie = Serie(*motor, "010001SAN");
  ASSERT_GE(serie, 0);
  CObjetoGrafico* precios = motor->GetVentana(0)->GetObjetos().at(0);
  struct Caso {
    long lIdCatalogo;
    double valor;
    BOOL bEscalaPrecios;
  };
  const Caso casos[] = {{23, 20, TRUE}, {1, 9, FALSE}};
  for (const Caso& c : casos) {
    CFuenteDatos* fuente = FuenteCalculo(*motor, c.lIdCatalogo, serie, {c.valor});
    ASSERT_NE(fuente, nullptr);
    CVentanaGrafico* v = motor->GetVentana(0);
    CControlEscalaAbstract* escala = c.bEscalaPrecios ? precios->GetControlEscala() : v->NuevaEscala();
    CRect rc = v->GetRectDibujo();
    CObjetoGrafico* o = CRegistroObjetos::Instancia().Crear(CRegistroObjetos::Instancia().GetTipoRol(ROL_INDICADOR),
                                                            &rc, v, motor, fuente, precios, escala, 0);
    ASSERT_NE(o, nullptr);
    o->SetDibujando(FALSE);
    o->SetUsarEscalaObjetoPadre(c.bEscalaPrecios);
    motor->InsertarObjeto(o, 0);
    o->InitInstance();
  }

  CMultiGraphDoc* otra = GuardarYReabrir(doc, "sobreprecios.cgd");
  ASSERT_NE(otra, nullptr);
  CAdministradorGrafico* reabierto = Motor(otra);
  ASSERT_NE(reabierto, nullptr);
  ASSERT_EQ(reabierto->GetNumeroVentanas(), 1);
  const auto& objetos = reabierto->GetVentana(0)->GetObjetos();
  ASSERT_EQ(objetos.size(), 3u);
  CObjetoGrafico* serieReabierta = objetos[0];
  for (std::size_t k = 0; k < std::size(casos); ++k) {
    SCOPED_TRACE(casos[k].lIdCatalogo);
    CObjetoGrafico* o = objetos[k + 1];
    EXPECT_EQ(o->GetObjetoPadre(), serieReabierta);
    EXPECT_EQ(o->GetUsarEscalaObjetoPadre(), casos[k].bEscalaPrecios);
    if (casos[k].bEscalaPrecios)
      EXPECT_EQ(o->GetControlEscala(), serieReabierta->GetControlEscala());
    else
      EXPECT_NE(o->GetControlEscala(), serieReabierta->GetControlEscala());
  }
}

// The embedded chart, drawn with the tool of "&Gráfico" (34) over a rectangle of the pane.
// An object of a chart that notes, as it goes, whether the chart's manager still holds its source:
// what an object does as it goes (removing its alert names its source) must find it there.
class CSondaFuente : public CObjetoGrafico {
public:
  CSondaFuente(CVentanaGraficoAbstract* v, CAdministradorGrafico* motor, int nEntrada, std::vector<bool>* notas)
      : CObjetoGrafico(v, motor, motor->GetAdmFuentes()->GetFuente(nEntrada), nullptr, nullptr, 0),
        m_pAdm(motor->GetAdmFuentes()), m_nEntrada(nEntrada), m_pNotas(notas) {}
  ~CSondaFuente() override { m_pNotas->push_back(m_pAdm->GetFuente(m_nEntrada) == m_pFuente); }

private:
  CAdmFuentesAbstract* m_pAdm;
  int m_nEntrada;
  std::vector<bool>* m_pNotas;
};

// Closing a chart (or deleting a sheet, which ends its engine the same way) takes the objects away
// while their sources are still there, and then the sources.
TEST_F(ObjetosDocumentoTest, AClosingChartTakesItsObjectsAwayBeforeTheirSources) {
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  CAdministradorGrafico* motor = Motor(doc);
  ASSERT_NE(motor, nullptr);
  const int serie = Serie(*motor, "010001SAN");
  ASSERT_GE(serie, 0);
  ASSERT_NE(Calculo(*motor, 1, serie, {9}), nullptr);
  const int rsi = motor->GetAdmFuentes()->GetNumFuentes() - 1;
  std::vector<bool> notas;
  for (int entrada : {serie, rsi}) {
    ASSERT_NE(motor->GetAdmFuentes()->GetFuente(entrada), nullptr);
    motor->InsertarObjeto(new CSondaFuente(motor->GetVentana(0), motor, entrada, &notas), 0);
  }
  doc->SetModifiedFlag(FALSE);
  CerrarMarco(doc);
  EXPECT_EQ(Documentos(), 0);
  EXPECT_EQ(notas, (std::vector<bool>{true, true}));
}

TEST_F(ObjetosDocumentoTest, AnEmbeddedChartComesBackFromTheFileWithItsOwnSeries) {
  ASSERT_GE(CRegistroObjetos::Instancia().GetTipoHerramienta(34), 0);
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  CAdministradorGrafico* motor = Motor(doc);
  ASSERT_NE(motor, nullptr);
  ASSERT_GE(Serie(*motor, "010001SAN"), 0);

  // The embedded chart asks for its series as the user's series dialog does.
  int series = 0;
  ui_.SetDialogResponder([&series](CDialog& dlg) {
    if (dlg.GetTemplateId() != IDD_CRE_SERIE) return orv::FinishUnattended(dlg);
    ++series;
    orv::input::Fill(dlg.GetDlgItem(IDC_SER_TEXTO)->GetSafeHwnd(), "010003TEF");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  const CRect d = motor->GetVentana(0)->GetRectDibujo();
  const CPoint a(d.left + 40, d.top + 20), b(d.left + 340, d.top + 240);
  motor->SetHerrDibActiva(34, 25317);
  motor->OnLButtonDown(MK_LBUTTON, a);
  motor->OnMouseMove(MK_LBUTTON, CPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
  motor->OnMouseMove(MK_LBUTTON, b);
  motor->OnLButtonUp(0, b);
  orv::PumpPendingMessages();
  CObjetoGrafico* incrustado = motor->GetObjetoSeleccionado();
  ASSERT_NE(incrustado, nullptr);
  ASSERT_EQ(incrustado->GetTipoObject(), OG_GRAFICO);
  EXPECT_EQ(series, 1);

  const std::vector<std::string> antes = Registros(*motor);
  CMultiGraphDoc* otra = GuardarYReabrir(doc, "incrustado.cgd");
  ASSERT_NE(otra, nullptr);
  CAdministradorGrafico* reabierto = Motor(otra);
  ASSERT_NE(reabierto, nullptr);
  EXPECT_EQ(Registros(*reabierto), antes);
  // Read back from its stream: no series dialog the second time.
  EXPECT_EQ(series, 1);
}

// A tick batch of one symbol: (field, value) pairs.
CArrayTick Lote(const char* codigo, std::vector<std::pair<int, const char*>> campos) {
  CArrayTick lote;
  for (const auto& [campo, texto] : campos) {
    tagTICK t;
    t.Simbolo = codigo;
    t.Campo = campo;
    t.Texto = texto;
    lote.Add(t);
  }
  return lote;
}

// A chart file of its own asks on close exactly when the user changed its chart: not when it was only
// opened, not for the day's live prices, but after a change of compression, an added indicator or a
// drawing. "Sí" writes the change, and the chart then opens unchanged.
TEST_F(ObjetosDocumentoTest, AChartFileAsksToSaveOnCloseOnlyAfterTheUsersChanges) {
  ASSERT_GE(CRegistroObjetos::Instancia().GetTipoHerramienta(11), 0);
  const std::string ruta = scratch_ / "preguntas.cgd";
  {
    CMultiGraphDoc* doc = Nuevo();
    ASSERT_NE(doc, nullptr);
    ASSERT_GE(Serie(*Motor(doc), "010001SAN"), 0);
    ASSERT_TRUE(GuardarComo(doc, ruta));
    CerrarMarco(doc);
    ASSERT_EQ(Documentos(), 0);
  }
  // Whether closing asks (answered "No") and closes.
  auto pregunta = [this](CMultiGraphDoc* doc) {
    ui_.Clear();
    ui_.Answer(IDNO);
    EXPECT_TRUE(doc->CanCloseFrame(Marco(doc)));
    const bool pregunto = !ui_.Texts().empty();
    doc->OnCloseDocument();
    return pregunto;
  };

  CMultiGraphDoc* abierto = Abrir(ruta);
  ASSERT_NE(abierto, nullptr);
  EXPECT_FALSE(abierto->IsModified()) << "just opened";
  CArrayTick lote = Lote("010001SAN", {{1, "21.5"}, {9, "300"}});
  Motor(abierto)->OnTicks(lote);
  orv::PumpPendingMessages();
  EXPECT_FALSE(abierto->IsModified()) << "live prices only";
  EXPECT_FALSE(pregunta(abierto));

  struct Cambio {
    const char* que;
    std::function<bool(CAdministradorGrafico&)> hacer;
  };
  const std::vector<Cambio> cambios = {
      {"weeks", [](CAdministradorGrafico& m) { return m.SetTipoCompresionEV(3) != FALSE; }},
      {"an RSI", [](CAdministradorGrafico& m) { return m.CreateIndicatorFDS(1, 0) >= 0; }},
      {"a line",
       [](CAdministradorGrafico& m) {
         const CRect d = m.GetVentana(0)->GetRectDibujo();
         const CPoint a(d.left + 40, d.top + 40), b(d.left + 300, d.top + 160);
         m.SetHerrDibActiva(11, 25314);
         m.OnLButtonDown(MK_LBUTTON, a);
         m.OnMouseMove(MK_LBUTTON, CPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
         m.OnMouseMove(MK_LBUTTON, b);
         m.OnLButtonUp(0, b);
         return m.GetVentana(0)->GetObjetos().size() == 2;
       }},
  };
  for (const Cambio& c : cambios) {
    SCOPED_TRACE(c.que);
    CMultiGraphDoc* doc = Abrir(ruta);
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->IsModified());
    ASSERT_TRUE(c.hacer(*Motor(doc)));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(pregunta(doc));
  }

  // "Sí" writes the change; the chart opens with it and unchanged.
  CMultiGraphDoc* doc = Abrir(ruta);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Motor(doc)->SetTipoCompresionEV(3));
  ui_.Clear();
  ui_.Answer(IDYES);
  EXPECT_TRUE(doc->CanCloseFrame(Marco(doc)));
  EXPECT_EQ(ui_.Texts().size(), 1u);
  EXPECT_FALSE(doc->IsModified());
  doc->OnCloseDocument();
  CMultiGraphDoc* semanal = Abrir(ruta);
  ASSERT_NE(semanal, nullptr);
  EXPECT_EQ(Motor(semanal)->GetTipoCompresionEV(), 3);
  EXPECT_FALSE(semanal->IsModified());
}

// A chart of the workspace changed by the user counts as modified, so a workspace save writes it
// (closing it asks nothing of the document); declining the workspace's save clears it.
TEST_F(ObjetosDocumentoTest, AChangedWorkspaceChartIsModifiedAndSavedSilently) {
  {
    CMultiGraphDoc* doc = Nuevo();
    ASSERT_NE(doc, nullptr);
    ASSERT_GE(Serie(*Motor(doc), "010001SAN"), 0);
    EXPECT_FALSE(doc->IsModified()) << "a new chart is written whole by the workspace";
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc->DoFileSave());
    doc->OnCloseDocument();
  }
  ASSERT_TRUE(wks_.AbrirStorage(TRUE, FALSE));
  CMultiGraphDoc* doc = Abrir("DefaultMG0.cgd");
  ASSERT_NE(doc, nullptr);
  ASSERT_FALSE(doc->IsStandalone());
  EXPECT_FALSE(doc->IsModified());
  ASSERT_TRUE(Motor(doc)->SetTipoCompresionEV(3));
  EXPECT_TRUE(doc->IsModified());
  // The workspace's save asks each modified document to save: silently, into the workspace.
  ui_.Clear();
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(ui_.Texts().empty());
  EXPECT_FALSE(doc->IsModified());
  ASSERT_TRUE(Motor(doc)->SetTipoCompresionEV(4));
  doc->SetModifiedFlag(FALSE);  // the workspace's save declined
  EXPECT_FALSE(doc->IsModified());
  doc->OnCloseDocument();
  CMultiGraphDoc* otra = Abrir("DefaultMG0.cgd");
  ASSERT_NE(otra, nullptr);
  EXPECT_EQ(Motor(otra)->GetTipoCompresionEV(), 3);
}

}  // namespace
}  // namespace graficotest
