// The source creator over a real chart engine with the stand-in chart objects and a real
// data-source manager: its dialogs worked by script as a user works them (the lists, the values
// and their limits, the series found by code or name, the days an intraday series loads), where
// each insertion goes and which scale it takes, and what a refused or cancelled request leaves.
#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/controlescala.h"
#include "charts/admfuentes.h"
#include "charts/creadorfuentes.h"
#include "charts/recursoscharts.h"
#include "charts/registrocharts.h"
#include "symbols/simbolos.h"
#include "utiles_prueba.h"
#include "testsupport/app_folders.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/source_dir.h"
#include "ui/gdi/wnddc.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {
namespace {

namespace input = orv::input;

tagPARAMETRO Parametro(const char* nombre, BYTE des, BYTE tipo, double defecto, double inferior = 0,
                       double superior = 0) {
  return ParametroCatalogo(nombre, des, tipo, defecto, inferior, superior);
}

void Item(CAdmCatalogo& c, int id, const char* nombre, BYTE tipo, int window, int escala, float inferior,
          float superior, std::vector<tagPARAMETRO> params) {
  tagITEMCATALOGO item{};
  item.Id = id;
  orv::SetTextField(item.Codigo, nombre);
  orv::SetTextField(item.Nombre, nombre);
  orv::SetTextField(item.Descripcion, (std::string("Descripción de ") + nombre).c_str());
  orv::SetTextField(item.Vendor, id >= 10000 ? "Usuario" : "Orvantis");
  item.Tipo = tipo;
  item.Owner = id >= 10000 ? 1 : 0;
  item.Window = window;
  item.Escala = escala;
  item.CotaEscalaInferior = inferior;
  item.CotaEscalaSuperior = superior;
  item.NumeroParametros = static_cast<std::int32_t>(params.size());
  ASSERT_EQ(c.Add(item, params.data()), 1) << nombre;
}

// A daily series of 010001SAN (60 bars), a minute series of 010002BBV over the last 40 days up to
// today (three bars a day), and 010003TEF without a price file.
class CreadorTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetos_charts();
    const BYTE E = PARAM_DES_ENTRADA, S = PARAM_DES_SALIDA;
    Item(catalogo, 1, "RSI", ITEM_TIPO_INDICADOR, 1, 1, 0, 100,
         {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0), Parametro("Periodo", E, PARAM_TIPO_LONG, 14, 2, 100),
          Parametro("Banda superior", E, PARAM_TIPO_DOUBLE, 80, 0, 100),
          Parametro("Banda inferior", E, PARAM_TIPO_DOUBLE, 20, 0, 100),
          Parametro("RSI", S, PARAM_TIPO_DATAIDENTIFIER, 0)});
    Item(catalogo, 22, "Media Exponencial", ITEM_TIPO_INDICADOR, 0, 0, 0, 0,
         {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0), Parametro("Periodo", E, PARAM_TIPO_LONG, 10, 1, 500),
          Parametro("Precio", E, PARAM_TIPO_PRICE, 0, 0, 9), Parametro("Media", S, PARAM_TIPO_DATAIDENTIFIER, 0)});
    Item(catalogo, 23, "Media Simple", ITEM_TIPO_INDICADOR, 0, 1, 0, 0,
         {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0), Parametro("Periodo", E, PARAM_TIPO_LONG, 10, 1, 500),
          Parametro("Precio", E, PARAM_TIPO_PRICE, 0, 0, 9), Parametro("Media", S, PARAM_TIPO_DATAIDENTIFIER, 0)});
    Item(catalogo, 10001, "Barras pintadas", ITEM_TIPO_PAINTBAR, 0, 1, 0, 0,
         {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0)});
    Item(catalogo, 10002, "Cruce de medias", ITEM_TIPO_SISTEMA, 0, 1, 0, 0,
         {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0)});
    Item(catalogo, 10004, "Macro de tabla", ITEM_TIPO_MACROTABLA, 0, 1, 0, 0,
         {Parametro("Tabla", E, PARAM_TIPO_TABLA, 0)});

    for (const char* s : {"010001SAN", "010002BBV", "010003TEF"}) {
      tagSIMBOLO simbolo{};
      orv::SetTextField(simbolo.Codigo, s);
      orv::SetTextField(simbolo.Mercado, "0001");
      orv::SetTextField(simbolo.DataVendor, "Orvantis");
      orv::SetTextField(simbolo.Nombre, s[8] == 'N' ? "Santander" : (s[8] == 'V' ? "Bilbao Vizcaya" : "Telefónica"));
      simbolo.Tipo = 'V';
      simbolo.Decimales = 2;
      simbolos->Add(simbolo);
    }
    std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int i = 0; i < 60; ++i) {
      char linea[96];
      const double c = 10 + (i % 7) - (i % 3);
      std::snprintf(linea, sizeof linea, "%ld,,%d,%d,%d,%d,100,0\n", 20240101L + (i / 28) * 100 + i % 28,
                    static_cast<int>(c), static_cast<int>(c + 2), static_cast<int>(c - 2), static_cast<int>(c + 1));
      fd += linea;
    }
    WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), fd);
    const COleDateTime hoy = COleDateTime::GetCurrentTime();
    std::string min = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int d = 39; d >= 0; --d) {
      const COleDateTime dia = hoy - COleDateTimeSpan(d, 0, 0, 0);
      for (int h = 0; h < 3; ++h) {
        char linea[96];
        std::snprintf(linea, sizeof linea, "%04d%02d%02d,%02d00,1,2,0.5,1.5,10,0\n", dia.GetYear(), dia.GetMonth(),
                      dia.GetDay(), 10 + h);
        min += linea;
      }
    }
    WriteFile(App("Livaro/Datos/01/0001/010002BBV.min"), min);

    NuevoGrafico();
  }
  void TearDown() override {
    // As in a chart view: the engine goes first (closing the manager that hangs below it), then the
    // manager, which the engine would otherwise reach after it was freed.
    motor.reset();
    adm.reset();
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // An empty chart with its manager, in place of the one there was.
  void NuevoGrafico() {
    motor.reset();  // the old chart goes before its manager, as in a chart view
    adm.reset();
    motor = std::make_unique<CAdministradorGrafico>(nullptr, &catalogo, simbolos, nullptr, nullptr, nullptr, nullptr, 0);
    adm = std::make_unique<CAdmFuentes>(simbolos, &catalogo, motor.get());
    motor->SetAdmFuentes(adm.get());
    adm->Abrir();
    motor->OnSize(0, 800, 600);
  }
  CCreadorFuentes* Creador() { return static_cast<CCreadorFuentes*>(motor->GetCreadorFuentes()); }
  int RsiConMediaSobreEl();

  // The daily series of Santander in the first pane, through the series dialog.
  void CargarSantander() {
    ui.OnDialog([](CDialog& d) {
      input::Fill(Control(d, IDC_SER_TEXTO), "010001SAN");
      input::Click(Control(d, IDOK));
    });
    ASSERT_EQ(Creador()->InsertarSerie(2, -1), 1);
  }

  static HWND Control(CWnd& dlg, UINT id) {
    CWnd* c = dlg.GetDlgItem(static_cast<int>(id));
    return c != nullptr ? c->m_hWnd : nullptr;
  }
  static CString Texto(CWnd& dlg, UINT id) {
    CString t;
    dlg.GetDlgItemText(static_cast<int>(id), t);
    return t;
  }
  static bool Habilitado(CWnd& dlg, UINT id) {
    CWnd* c = dlg.GetDlgItem(static_cast<int>(id));
    return c != nullptr && c->IsWindowEnabled();
  }
  // The lines of a list box or of a drop-down list.
  static std::vector<std::string> Lineas(CWnd& dlg, UINT id) {
    std::vector<std::string> r;
    CWnd* c = dlg.GetDlgItem(static_cast<int>(id));
    if (auto* l = dynamic_cast<CListBox*>(c)) {
      for (int i = 0; i < l->GetCount(); ++i) {
        CString t;
        l->GetText(i, t);
        r.emplace_back(t.View());
      }
    } else if (auto* b = dynamic_cast<CComboBox*>(c)) {
      for (int i = 0; i < b->GetCount(); ++i) {
        CString t;
        b->GetLBText(i, t);
        r.emplace_back(t.View());
      }
    }
    return r;
  }
  // Chooses a line of a list as a user does: the focus on it, then the arrow keys down (or up) to it.
  static void Elegir(CWnd& dlg, UINT id, const std::string& texto) {
    const std::vector<std::string> lineas = Lineas(dlg, id);
    int n = -1;
    for (int i = 0; i < static_cast<int>(lineas.size()) && n < 0; ++i)
      if (lineas[static_cast<std::size_t>(i)].rfind(texto, 0) == 0) n = i;
    ASSERT_GE(n, 0) << texto;
    CWnd* c = dlg.GetDlgItem(static_cast<int>(id));
    auto actual = [c] {
      if (auto* l = dynamic_cast<CListBox*>(c)) return l->GetCurSel();
      return dynamic_cast<CComboBox*>(c)->GetCurSel();
    };
    c->SetFocus();
    if (actual() < 0) input::Key(VK_DOWN);
    for (int pasos = 0; actual() != n && pasos < 100; ++pasos) input::Key(actual() < n ? VK_DOWN : VK_UP);
    ASSERT_EQ(actual(), n) << texto;
  }

  // The objects of a pane and the objects of the chart, in pane order.
  std::vector<CObjetoGrafico*> Objetos(int ventana) { return motor->GetVentana(ventana)->GetObjetos(); }
  int EntradasEnUso() {
    int n = 0;
    for (int i = 0; i < adm->GetNumFuentes(); ++i)
      if (adm->GetEntradaEnPosicion(i)->EnUso) ++n;
    return n;
  }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
  CAdmCatalogo catalogo;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  std::unique_ptr<CAdministradorGrafico> motor;
  std::unique_ptr<CAdmFuentes> adm;
  orv::ScriptedUiDriver ui;

private:
  orv::ScopedModalDriver usar_{ui};
};

TEST_F(CreadorTest, TheEngineGetsTheRegisteredCreator) {
  ASSERT_NE(motor->GetCreadorFuentes(), nullptr);
  EXPECT_EQ(motor->GetCreadorFuentes(), motor->GetCreadorFuentes());
  EXPECT_NE(dynamic_cast<CCreadorFuentes*>(motor->GetCreadorFuentes()), nullptr);
  CAdministradorGrafico otro(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_NE(otro.GetCreadorFuentes(), motor->GetCreadorFuentes());
}

TEST_F(CreadorTest, EachDialogListsItsItemsOfTheCatalog) {
  CargarSantander();
  struct Caso {
    int (CCreadorFuentes::*insertar)();
    UINT plantilla;
    const char* titulo;
    std::vector<std::string> elementos;
  } casos[] = {
      {&CCreadorFuentes::InsertarIndicador, IDD_CRE_INDICADOR, "Insertar indicador",
       {"Media Exponencial", "Media Simple", "RSI"}},
      {&CCreadorFuentes::InsertarEstudio, IDD_CRE_ESTUDIO, "Insertar estudio",
       {"Barras pintadas", "Media Exponencial", "Media Simple"}},
      {&CCreadorFuentes::InsertarSistema, IDD_CRE_SISTEMA, "Insertar sistema", {"Cruce de medias"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    ui.ClearDialogs();
    ui.OnDialog([&](CDialog& d) {
      EXPECT_EQ(Lineas(d, IDC_CRE_ELEMENTOS), c.elementos);
      EXPECT_EQ(Lineas(d, IDC_CRE_SERIE), std::vector<std::string>{"010001SAN"});
      EXPECT_TRUE(Habilitado(d, IDOK));
      input::Click(Control(d, IDCANCEL));
    });
    EXPECT_EQ((Creador()->*c.insertar)(), -1);
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].templateId, c.plantilla);
    EXPECT_EQ(ui.Dialogs()[0].caption, c.titulo);
  }
  // Cancelled: nothing in the chart but the series.
  EXPECT_EQ(motor->GetNumeroVentanas(), 1);
  EXPECT_EQ(Objetos(0).size(), 1u);
  EXPECT_EQ(EntradasEnUso(), 1);
}

// With no system in the catalog "Insertar sistema" says where one comes from; what the program
// runs before a list is read (it builds its sample projects there) is in the list at once.
TEST_F(CreadorTest, AnEmptySystemListSaysHowToGetOneAndThePreparationComesBeforeTheList) {
  CargarSantander();
  catalogo.RemoveItem(10002);
  ui.OnDialog([](CDialog& d) {
    EXPECT_TRUE(Lineas(d, IDC_CRE_ELEMENTOS).empty());
    EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION),
              "No hay sistemas en el catálogo. Cree uno con «Crear sistema con Visual Basic» o incorpore sus "
              "proyectos con «Incorporar nuevos proyectos VBA» (menú Programación).");
    EXPECT_FALSE(Habilitado(d, IDOK));
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(Creador()->InsertarSistema(), -1);

  int preparaciones = 0;
  CCreadorFuentes::SetPreparacionListas([&] {
    if (preparaciones++ == 0)
      Item(catalogo, 10005, "Muestra", ITEM_TIPO_SISTEMA, 0, 1, 0, 0,
           {Parametro("Fuente Base", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER, 0)});
  });
  ui.OnDialog([](CDialog& d) {
    EXPECT_EQ(Lineas(d, IDC_CRE_ELEMENTOS), std::vector<std::string>{"Muestra"});
    EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION), "Descripción de Muestra");
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(Creador()->InsertarSistema(), -1);
  CCreadorFuentes::SetPreparacionListas({});
  EXPECT_EQ(preparaciones, 1);
}

TEST_F(CreadorTest, WithoutSeriesNothingCanBeChosen) {
  ui.OnDialog([](CDialog& d) {
    EXPECT_TRUE(Lineas(d, IDC_CRE_SERIE).empty());
    EXPECT_FALSE(Habilitado(d, IDOK));
    input::Click(Control(d, IDOK));
    EXPECT_TRUE(d.ContinueModal());
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(Creador()->InsertarIndicador(), -1);
}

TEST_F(CreadorTest, AnIndicatorInItsOwnPaneTakesTheChosenValuesAndTheItemsScaleBounds) {
  CargarSantander();
  ui.OnDialog([](CDialog& d) {
    Elegir(d, IDC_CRE_ELEMENTOS, "RSI");
    EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION), "Descripción de RSI");
    EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS),
              (std::vector<std::string>{"Periodo: 14", "Banda superior: 80", "Banda inferior: 20"}));
    EXPECT_EQ(Texto(d, IDC_CRE_LIMITES), "Entre 2 y 100");
    input::Fill(Control(d, IDC_CRE_VALOR), "9");
    Elegir(d, IDC_CRE_PARAMETROS, "Banda superior");
    EXPECT_EQ(Texto(d, IDC_CRE_VALOR), "80");
    EXPECT_EQ(Texto(d, IDC_CRE_LIMITES), "Entre 0 y 100");
    input::Fill(Control(d, IDC_CRE_VALOR), "72,5");
    EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS),
              (std::vector<std::string>{"Periodo: 9", "Banda superior: 72,5", "Banda inferior: 20"}));
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(Creador()->InsertarIndicador(), 1);
  ASSERT_EQ(motor->GetNumeroVentanas(), 2);
  ASSERT_EQ(Objetos(1).size(), 1u);
  CObjetoGrafico* rsi = Objetos(1)[0];
  CFuenteDatos* fuente = rsi->GetFuente();
  ASSERT_NE(fuente, nullptr);
  tagENTRADA_FUENTE* e = adm->GetEntrada(fuente->GetIDFuente());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->IdCalculo, 1000);
  EXPECT_EQ(e->Proveedor, motor->GetSerie(0)->GetIDFuente());
  const CParametros* p = fuente->GetParametros();
  ASSERT_NE(p, nullptr);
  ASSERT_GE(p->GetSize(), 4);
  EXPECT_DOUBLE_EQ(static_cast<double>(COleVariant((*p)[1].Actual).dblVal), 9);
  EXPECT_DOUBLE_EQ(static_cast<double>(COleVariant((*p)[2].Actual).dblVal), 72.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(COleVariant((*p)[3].Actual).dblVal), 20);
  // Its own pane's scale, fixed to the item's bounds.
  auto* escala = dynamic_cast<CControlEscala*>(rsi->GetControlEscala());
  ASSERT_NE(escala, nullptr);
  EXPECT_EQ(escala, motor->GetVentana(1)->GetEscala());
  EXPECT_FALSE(escala->GetAutomatica());
  EXPECT_DOUBLE_EQ(escala->GetMinimoManual(), 0);
  EXPECT_DOUBLE_EQ(escala->GetMaximoManual(), 100);
  // Calculated over every bar of its series.
  EXPECT_GT(fuente->GetTotalDatos(0), 0);
}

// Besides: the market-breadth indicator "Índice Arms" and the breadth of the market 010009AMP over
// the days of 010001SAN (advances, declines and the volume of each).
class CreadorAmplitudTest : public CreadorTest {
protected:
  void SetUp() override {
    CreadorTest::SetUp();
    if (HasFatalFailure()) return;
    Item(catalogo, 67, "Índice Arms", ITEM_TIPO_INDICADOR, 1, 1, 0, 0,
         {Parametro("Fuente Base", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER, 0),
          Parametro("Periodo", PARAM_DES_ENTRADA, PARAM_TIPO_LONG, 3, 1, 1000),
          Parametro("Índice Arms", PARAM_DES_SALIDA, PARAM_TIPO_DATAIDENTIFIER, 0)});
    tagSIMBOLO simbolo{};
    orv::SetTextField(simbolo.Codigo, "010009AMP");
    orv::SetTextField(simbolo.Mercado, "0001");
    orv::SetTextField(simbolo.DataVendor, "Orvantis");
    orv::SetTextField(simbolo.Nombre, "Amplitud del mercado");
    simbolo.Tipo = 'I';
    simbolos->Add(simbolo);
    std::string amplitud = "Date,Time,Advances,Declines,UpVolume,DownVolume\n";
    for (int i = 0; i < 60; ++i)
      amplitud += std::to_string(20240101L + (i / 28) * 100 + i % 28) + ",," + std::to_string(80 + i % 9) + "," +
                  std::to_string(60 + i % 5) + "," + std::to_string(9000 + 10 * i) + "," + std::to_string(7000 + i) + "\n";
    WriteFile(App("Livaro/Datos/01/0001/010009AMP.fd"), amplitud);
  }
};

// A market-breadth indicator chosen for a price series says what it needs, and "Aceptar" explains
// it and keeps the dialog open; on the breadth series beside it, it is inserted and has values.
TEST_F(CreadorAmplitudTest, ABreadthIndicatorSaysItNeedsABreadthSeriesAndIsPlacedOnlyOnOne) {
  CargarSantander();
  ui.OnDialog([](CDialog& d) {
    input::Fill(Control(d, IDC_SER_TEXTO), "010009AMP");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(Creador()->InsertarSerie(2, -1), 1);
  ASSERT_EQ(motor->GetNumDatasGraficos(), 2);
  const CString amplitud = motor->GetSerie(1)->GetNombreFuente();
  ui.OnDialog([&](CDialog& d) {
    Elegir(d, IDC_CRE_ELEMENTOS, "Índice Arms");
    EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION),
              "Descripción de Índice Arms Necesita una serie de amplitud de mercado: valores que suben y que bajan y "
              "el volumen de cada grupo.");
    input::Click(Control(d, IDOK));
    EXPECT_TRUE(d.ContinueModal()) << "nothing inserted on the prices";
    EXPECT_EQ(d.GetFocus(), d.GetDlgItem(static_cast<int>(IDC_CRE_SERIE)));
    // Another item needs nothing more; the breadth series takes the note away.
    Elegir(d, IDC_CRE_ELEMENTOS, "RSI");
    EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION), "Descripción de RSI");
    Elegir(d, IDC_CRE_ELEMENTOS, "Índice Arms");
    Elegir(d, IDC_CRE_SERIE, std::string(amplitud.View()));
    EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION), "Descripción de Índice Arms");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(Creador()->InsertarIndicador(), 1);
  const std::string aviso = ui.LastText();
  EXPECT_EQ(aviso.rfind("«Índice Arms» se calcula sobre una serie de amplitud de mercado", 0), 0u) << aviso;
  EXPECT_NE(aviso.find("«" + std::string(motor->GetSerie(0)->GetNombreFuente().View()) + "» es una serie de precios"),
            std::string::npos)
      << aviso;
  CFuenteDatos* arms = Objetos(motor->GetNumeroVentanas() - 1).back()->GetFuente();
  ASSERT_NE(arms, nullptr);
  EXPECT_EQ(arms->GetProveedor(0).Fuente, motor->GetSerie(1));
  const double v = arms->GetDatos(arms->GetTotalDatos(0) - 1, 0, 0).GetDouble();
  EXPECT_TRUE(EsValor(v)) << v;
}

// Every description of the shipped catalog reads whole in the dialog's description box, in the
// dialog's font: the longest, a market-breadth indicator's with the note that it needs a breadth
// series, too.
TEST_F(CreadorTest, EveryShippedDescriptionFitsItsBox) {
  ASSERT_TRUE(catalogo.Load((orv::test::SourceDir() + "/data/Datos/General/Catalogo.dat").c_str()));
  CargarSantander();
  int revisadas = 0;
  std::string mas_alta;
  int alto_mayor = 0;
  ui.OnDialog([&](CDialog& d) {
    CWnd* caja = d.GetDlgItem(static_cast<int>(IDC_CRE_DESCRIPCION));
    ASSERT_NE(caja, nullptr);
    CRect hueco;
    caja->GetClientRect(&hueco);
    CClientDC dc(caja);
    auto antes = dc.SelectObject(caja->GetFont());
    const std::vector<std::string> nombres = Lineas(d, IDC_CRE_ELEMENTOS);
    for (const std::string& nombre : nombres) {
      Elegir(d, IDC_CRE_ELEMENTOS, nombre);
      const CString texto = Texto(d, IDC_CRE_DESCRIPCION);
      CRect medida(0, 0, hueco.Width(), 0);
      dc.DrawText(texto, &medida, DT_CALCRECT | DT_WORDBREAK);
      EXPECT_LE(medida.Height(), hueco.Height()) << nombre << ": " << texto.View();
      if (medida.Height() > alto_mayor) {
        alto_mayor = medida.Height();
        mas_alta = nombre;
      }
      ++revisadas;
    }
    dc.SelectObject(antes);
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(Creador()->InsertarIndicador(), -1);
  EXPECT_GT(revisadas, 60);
  // The tallest is a breadth indicator shown over prices, with its note.
  EXPECT_NE(mas_alta.find("amplitud"), std::string::npos) << mas_alta;
}

// Names read in Spanish order: "Índice ..." among the I's, "índice" written in lower case beside it,
// never after the Z.
TEST_F(CreadorAmplitudTest, TheNamesSortIgnoringAccentsAndCase) {
  for (auto [id, nombre] : {std::pair{70, "Zigzag"}, {71, "índice de masa"}, {72, "Impulso"}})
    Item(catalogo, id, nombre, ITEM_TIPO_INDICADOR, 1, 1, 0, 0,
         {Parametro("Fuente Base", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER, 0)});
  CargarSantander();
  ui.OnDialog([](CDialog& d) {
    EXPECT_EQ(Lineas(d, IDC_CRE_ELEMENTOS),
              (std::vector<std::string>{"Impulso", "Índice Arms", "índice de masa", "Media Exponencial",
                                        "Media Simple", "RSI", "Zigzag"}));
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(Creador()->InsertarIndicador(), -1);
}

TEST_F(CreadorTest, ValuesOutsideTheirLimitsKeepTheDialogOpen) {
  CargarSantander();
  struct Caso {
    const char* parametro;
    const char* valor;
    const char* mensaje;
  } casos[] = {
      {"Periodo", "1", "El valor de «Periodo» debe estar entre 2 y 100."},
      {"Periodo", "101", "El valor de «Periodo» debe estar entre 2 y 100."},
      {"Periodo", "7,5", "El valor de «Periodo» debe ser un número entero."},
      {"Periodo", "siete", "El valor de «Periodo» no es un número."},
      {"Banda inferior", "", "El valor de «Banda inferior» no es un número."},
      {"Banda superior", "100,5", "El valor de «Banda superior» debe estar entre 0 y 100."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.parametro) + " = " + c.valor);
    ui.Clear();
    ui.OnDialog([&](CDialog& d) {
      Elegir(d, IDC_CRE_ELEMENTOS, "RSI");
      Elegir(d, IDC_CRE_PARAMETROS, "Banda superior");  // away from the first, so the check must come back
      Elegir(d, IDC_CRE_PARAMETROS, c.parametro);
      input::Fill(Control(d, IDC_CRE_VALOR), c.valor);
      Elegir(d, IDC_CRE_PARAMETROS, "Periodo");
      input::Click(Control(d, IDOK));
      EXPECT_TRUE(d.ContinueModal());
      // The wrong parameter is chosen again, its value in the field.
      auto* lista = dynamic_cast<CListBox*>(d.GetDlgItem(static_cast<int>(IDC_CRE_PARAMETROS)));
      CString linea;
      lista->GetText(lista->GetCurSel(), linea);
      EXPECT_EQ(linea.Left(static_cast<int>(std::strlen(c.parametro))), c.parametro);
      EXPECT_EQ(Texto(d, IDC_CRE_VALOR), c.valor);
      input::Click(Control(d, IDCANCEL));
    });
    EXPECT_EQ(Creador()->InsertarIndicador(), -1);
    EXPECT_EQ(ui.LastText(), c.mensaje);
  }
  EXPECT_EQ(motor->GetNumeroVentanas(), 1);
  EXPECT_EQ(EntradasEnUso(), 1);
}

TEST_F(CreadorTest, OverThePricesTheItemsScaleSettingChoosesTheScale) {
  CargarSantander();
  CObjetoGrafico* serie = Objetos(0)[0];
  struct Caso {
    const char* item;
    bool escalaDeLaSerie;
  } casos[] = {{"Media Simple", true}, {"Media Exponencial", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.item);
    ui.OnDialog([&](CDialog& d) {
      Elegir(d, IDC_CRE_ELEMENTOS, c.item);
      EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS), (std::vector<std::string>{"Periodo: 10", "Precio: Cierre"}));
      Elegir(d, IDC_CRE_PARAMETROS, "Precio");
      EXPECT_FALSE(Habilitado(d, IDC_CRE_VALOR));
      EXPECT_EQ(Lineas(d, IDC_CRE_OPCIONES).size(), 8u);
      Elegir(d, IDC_CRE_OPCIONES, "Máximo");
      input::Click(Control(d, IDOK));
    });
    ASSERT_EQ(Creador()->InsertarEstudio(), 1);
    EXPECT_EQ(motor->GetNumeroVentanas(), 1);
    CObjetoGrafico* media = Objetos(0).back();
    EXPECT_EQ(media->GetObjetoPadre(), serie);
    EXPECT_EQ(media->GetUsarEscalaObjetoPadre() != FALSE, c.escalaDeLaSerie);
    EXPECT_EQ(media->GetControlEscala() == serie->GetControlEscala(), c.escalaDeLaSerie);
    const CParametros* p = media->GetFuente()->GetParametros();
    ASSERT_GE(p->GetSize(), 3);
    EXPECT_DOUBLE_EQ(COleVariant((*p)[2].Actual).dblVal, CAMPO_MAXIMO);
  }
  EXPECT_EQ(Objetos(0).size(), 3u);
}

// Santander's prices, an RSI in its own pane (1) and a simple average of the RSI's line over it,
// from the indicator dialog; the RSI's entry.
int CreadorTest::RsiConMediaSobreEl() {
  CargarSantander();
  ui.OnDialog([](CDialog& d) {
    Elegir(d, IDC_CRE_ELEMENTOS, "RSI");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(Creador()->InsertarIndicador(), 1);
  if (motor->GetNumeroVentanas() < 2 || Objetos(1).empty()) return -1;
  const int rsi = Objetos(1)[0]->GetFuente()->GetIDFuente();
  ui.OnDialog([](CDialog& d) {
    // The series, then the RSI's line (or lines).
    const std::vector<std::string> destinos = Lineas(d, IDC_CRE_SERIE);
    ASSERT_GE(destinos.size(), 2u);
    EXPECT_EQ(destinos[0], "010001SAN");
    Elegir(d, IDC_CRE_ELEMENTOS, "Media Simple");
    Elegir(d, IDC_CRE_SERIE, destinos[1]);
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(Creador()->InsertarIndicador(), 1);
  return rsi;
}

TEST_F(CreadorTest, AnIndicatorOnAnIndicatorReadsTheChosenLine) {
  const int rsi = RsiConMediaSobreEl();
  ASSERT_GE(rsi, 0);
  // Over its source: in the RSI's pane.
  ASSERT_EQ(Objetos(1).size(), 2u);
  tagENTRADA_FUENTE* e = adm->GetEntrada(Objetos(1)[1]->GetFuente()->GetIDFuente());
  EXPECT_EQ(e->Proveedor, rsi);
  EXPECT_EQ(e->IdCalculo, 23000);
}

TEST_F(CreadorTest, ABuiltInIndicatorDeletedFromTheChartLeavesTheManagerWithWhatIsCalculatedOnIt) {
  const int rsi = RsiConMediaSobreEl();
  ASSERT_GE(rsi, 0);
  ASSERT_EQ(EntradasEnUso(), 3);
  motor->SeleccionarObjeto(Objetos(1)[0]);
  motor->OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(EntradasEnUso(), 1) << "the RSI and the average on it went; the prices stay";
  EXPECT_EQ(adm->GetFuente(rsi), nullptr);
  EXPECT_EQ(motor->GetNumeroVentanas(), 1);
  EXPECT_EQ(Objetos(0).size(), 1u);
}

TEST_F(CreadorTest, ARefusedCalculationLeavesNothing) {
  CargarSantander();
  // A system of the user's without user programming: the manager cannot make it.
  ui.OnDialog([](CDialog& d) { input::Click(Control(d, IDOK)); });
  EXPECT_EQ(Creador()->InsertarSistema(), 0);
  EXPECT_EQ(ui.LastText(), "No se pudo calcular «Cruce de medias».");
  EXPECT_EQ(motor->GetNumeroVentanas(), 1);
  EXPECT_EQ(Objetos(0).size(), 1u);
  EXPECT_EQ(EntradasEnUso(), 1);
}

TEST_F(CreadorTest, ASeriesIsFoundByCodeOrName) {
  WriteFile(App("Livaro/Datos/01/0001/010003TEF.fd"), ReadFile(App("Livaro/Datos/01/0001/010001SAN.fd")));
  struct Caso {
    const char* escrito;
    const char* elegido;  // a line chosen in the list, or null
    std::vector<std::string> lista;
    const char* codigo;
  } casos[] = {
      {"010001san", nullptr, {"010001SAN - Santander"}, "010001SAN"},
      {"Santander", nullptr, {"010001SAN - Santander"}, "010001SAN"},
      {"010", "010002BBV", {"010001SAN - Santander", "010002BBV - Bilbao Vizcaya", "010003TEF - Telefónica"},
       "010002BBV"},
      {"bil", nullptr, {"010002BBV - Bilbao Vizcaya"}, "010002BBV"},
      {"SAN", nullptr, {"010001SAN - Santander"}, "010001SAN"},
      {"tef", nullptr, {"010003TEF - Telefónica"}, "010003TEF"},
      {"Telefónica", nullptr, {"010003TEF - Telefónica"}, "010003TEF"},
      {"telefonica", nullptr, {"010003TEF - Telefónica"}, "010003TEF"},
      {"010003TEF", nullptr, {"010003TEF - Telefónica"}, "010003TEF"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.escrito);
    ui.OnDialog([&](CDialog& d) {
      input::Fill(Control(d, IDC_SER_TEXTO), c.escrito);
      EXPECT_EQ(Lineas(d, IDC_SER_SIMBOLOS), c.lista);
      if (c.elegido != nullptr) Elegir(d, IDC_SER_SIMBOLOS, c.elegido);
      input::Click(Control(d, IDOK));
      EXPECT_FALSE(d.ContinueModal());
    });
    NuevoGrafico();  // each in a new chart (a new engine), so that its kind is free
    const int tipo = std::string(c.codigo) == "010002BBV" ? 1 : 2;
    // "bil" matches the name's start, not its middle: the only symbol the list shows is taken.
    ASSERT_EQ(Creador()->InsertarSerie(tipo, -1), 1);
    ASSERT_NE(motor->GetSerie(0), nullptr);
    EXPECT_EQ(orv::GetTextField(motor->GetSerie(0)->GetSimbolo(0)->Codigo), c.codigo);
  }
}

TEST_F(CreadorTest, ATextThatNamesSeveralSymbolsOffersThemAndKeepsTheDialogOpen) {
  ui.OnDialog([this](CDialog& d) {
    input::Fill(Control(d, IDC_SER_TEXTO), "0100");
    input::Click(Control(d, IDOK));
    EXPECT_TRUE(d.ContinueModal());
    EXPECT_EQ(ui.LastText(), "Hay varios símbolos para «0100»: elija uno de la lista.");
    EXPECT_EQ(Lineas(d, IDC_SER_SIMBOLOS),
              (std::vector<std::string>{"010001SAN - Santander", "010002BBV - Bilbao Vizcaya", "010003TEF - Telefónica"}));
    Elegir(d, IDC_SER_SIMBOLOS, "010001SAN");
    input::Click(Control(d, IDOK));
    EXPECT_FALSE(d.ContinueModal());
  });
  ASSERT_EQ(Creador()->InsertarSerie(2, -1), 1);
  EXPECT_EQ(orv::GetTextField(motor->GetSerie(0)->GetSimbolo(0)->Codigo), "010001SAN");
}

TEST_F(CreadorTest, AnUnknownSymbolKeepsTheDialogOpen) {
  ui.OnDialog([this](CDialog& d) {
    input::Fill(Control(d, IDC_SER_TEXTO), "Repsol");
    EXPECT_TRUE(Lineas(d, IDC_SER_SIMBOLOS).empty());
    input::Click(Control(d, IDOK));
    EXPECT_TRUE(d.ContinueModal());
    EXPECT_EQ(ui.LastText(), "No se encuentra el símbolo «Repsol».");
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(Creador()->InsertarSerie(2, -1), -1);
  EXPECT_EQ(motor->GetNumDatasGraficos(), 0);
}

TEST_F(CreadorTest, ASeriesTheManagerCannotLoadIsNotInserted) {
  ui.OnDialog([](CDialog& d) {
    input::Fill(Control(d, IDC_SER_TEXTO), "010003TEF");
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(Creador()->InsertarSerie(2, -1), 0);
  EXPECT_EQ(ui.LastText(), "No se pudo cargar la serie de «010003TEF».");
  EXPECT_EQ(motor->GetNumDatasGraficos(), 0);
  EXPECT_EQ(EntradasEnUso(), 0);
}

TEST_F(CreadorTest, IntradaySeriesLoadTheDaysOfTheProfile) {
  struct Caso {
    int limitar;  // -1: the key left out
    int dias;
    const char* aviso;
    int barras;
  } casos[] = {
      {-1, -1, "Se cargarán los últimos 30 días.", 30 * 3},
      {1, 5, "Se cargarán los últimos 5 días.", 5 * 3},
      {1, 0, "Se cargará el último día.", 1 * 3},
      {0, 5, "Se cargarán todos los datos.", 40 * 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.aviso);
    if (c.limitar >= 0) orv::AppProfile().WriteProfileInt("Graficos", "LimitarDiasCargar", c.limitar);
    if (c.dias >= 0) orv::AppProfile().WriteProfileInt("Graficos", "NumeroDiasDiasCargar", c.dias);
    NuevoGrafico();
    ui.OnDialog([&](CDialog& d) {
      EXPECT_EQ(Texto(d, IDC_SER_DIAS), c.aviso);
      EXPECT_EQ(Lineas(d, IDC_SER_COMPRESION), std::vector<std::string>{"Minutos"});
      input::Fill(Control(d, IDC_SER_TEXTO), "010002BBV");
      input::Click(Control(d, IDOK));
    });
    ASSERT_EQ(Creador()->InsertarSerie(1, -1), 1);
    EXPECT_EQ(motor->GetSerie(0)->GetTotalDatos(0), c.barras);
    EXPECT_EQ(motor->GetSerie(0)->GetTipoCompresion(), COMPRESION_MINUTOS);
  }
}

TEST_F(CreadorTest, MinutesAreCheckedAndCompressThePrices) {
  ui.OnDialog([this](CDialog& d) {
    input::Fill(Control(d, IDC_SER_TEXTO), "010002BBV");
    EXPECT_TRUE(Habilitado(d, IDC_SER_UNIDADES));
    EXPECT_EQ(Texto(d, IDC_SER_UNIDADES), "1");
    input::Fill(Control(d, IDC_SER_UNIDADES), "0");
    input::Click(Control(d, IDOK));
    EXPECT_TRUE(d.ContinueModal());
    EXPECT_EQ(ui.LastText(), "Los minutos deben ser un número entero entre 1 y 1440.");
    input::Fill(Control(d, IDC_SER_UNIDADES), "120");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(Creador()->InsertarSerie(1, -1), 1);
  EXPECT_EQ(motor->GetSerie(0)->GetCompresion(), 120);
  // Three hourly bars a day make fewer bars of two hours, at least one a day.
  EXPECT_LT(motor->GetSerie(0)->GetTotalDatos(0), 30 * 3);
  EXPECT_GE(motor->GetSerie(0)->GetTotalDatos(0), 30);
}

TEST_F(CreadorTest, ASecondSeriesTakesTheChartsCompressionAndItsPane) {
  ui.OnDialog([](CDialog& d) {
    EXPECT_EQ(Lineas(d, IDC_SER_COMPRESION), (std::vector<std::string>{"Diaria", "Semanal", "Mensual"}));
    EXPECT_TRUE(Habilitado(d, IDC_SER_COMPRESION));
    EXPECT_FALSE(Habilitado(d, IDC_SER_UNIDADES));
    Elegir(d, IDC_SER_COMPRESION, "Semanal");
    input::Fill(Control(d, IDC_SER_TEXTO), "Santander");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(Creador()->InsertarSerie(2, -1), 1);
  EXPECT_EQ(motor->GetTipoCompresionEV(), COMPRESION_SEMANAS);

  // Into the first pane: the chart's compression is shown and kept.
  ui.OnDialog([](CDialog& d) {
    EXPECT_EQ(Lineas(d, IDC_SER_COMPRESION), std::vector<std::string>{"Semanal"});
    EXPECT_FALSE(Habilitado(d, IDC_SER_COMPRESION));
    input::Fill(Control(d, IDC_SER_TEXTO), "Santander");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(Creador()->InsertarSerie(2, 0), 1);
  EXPECT_EQ(motor->GetNumeroVentanas(), 1);
  EXPECT_EQ(Objetos(0).size(), 2u);
  EXPECT_EQ(motor->GetSerie(1)->GetTipoCompresion(), COMPRESION_SEMANAS);

  // -1: a new pane.
  ui.OnDialog([](CDialog& d) {
    input::Fill(Control(d, IDC_SER_TEXTO), "Santander");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(Creador()->InsertarSerie(2, -1), 1);
  EXPECT_EQ(motor->GetNumeroVentanas(), 2);
  EXPECT_EQ(motor->GetNumDatasGraficos(), 3);
}

// Besides: "Fuerza relativa comparada", which divides the closes of its source by those of a second
// one, and daily prices of 010003TEF (close 4) on the days of 010001SAN. 010002BBV has no daily
// prices.
class CreadorDosFuentesTest : public CreadorTest {
protected:
  void SetUp() override {
    CreadorTest::SetUp();
    if (HasFatalFailure()) return;
    const BYTE E = PARAM_DES_ENTRADA;
    Item(catalogo, 57, "Fuerza relativa comparada", ITEM_TIPO_INDICADOR, 1, 1, 0, 0,
         {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0), Parametro("Segunda Fuente", E, PARAM_TIPO_DATAIDENTIFIER, 0),
          Parametro("Fuerza relativa comparada", PARAM_DES_SALIDA, PARAM_TIPO_DATAIDENTIFIER, 0)});
    std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int i = 0; i < 60; ++i)
      fd += std::to_string(20240101L + (i / 28) * 100 + i % 28) + ",,4,5,3,4,100,0\n";
    WriteFile(App("Livaro/Datos/01/0001/010003TEF.fd"), fd);
  }

  static constexpr const char* kNombre = "Fuerza relativa comparada";
  static constexpr const char* kDescripcion = "Descripción de Fuerza relativa comparada";

  // Lays the daily series of Telefónica over the prices.
  void SuperponerTelefonica() {
    ui.OnDialog([](CDialog& d) {
      input::Fill(Control(d, IDC_SER_TEXTO), "010003TEF");
      input::Click(Control(d, IDOK));
    });
    ASSERT_EQ(Creador()->InsertarSerie(2, 0), 1);
  }
  // The comparison the chart shows last is of Santander (the first series) with Telefónica (the
  // second): its inputs, and its value at the last bar.
  void CompruebaSantanderConTelefonica() {
    CFuenteDatos* f = Objetos(motor->GetNumeroVentanas() - 1).back()->GetFuente();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(adm->GetEntrada(f->GetIDFuente())->IdCalculo, 57000);
    ASSERT_EQ(f->GetNumeroProveedores(), 2);
    EXPECT_EQ(f->GetProveedor(0).Fuente, motor->GetSerie(0));
    EXPECT_EQ(f->GetProveedor(1).Fuente, motor->GetSerie(1));
    EXPECT_DOUBLE_EQ(f->GetDatos(f->GetTotalDatos(0) - 1, 0, 0).GetDouble(),
                     motor->GetSerie(0)->GetDatos(59, 0, 0).GetDouble() / 4);
  }
};

// With another series on the chart, the second source starts from it, never from the series the
// comparison is made on, and follows "Calcular sobre" until the user picks one himself: then it
// stays, even the same series, as he asked.
TEST_F(CreadorDosFuentesTest, TheSecondSourceStartsFromAnotherSeriesOfTheChart) {
  CargarSantander();
  SuperponerTelefonica();
  const std::string san(motor->GetSerie(0)->GetNombreFuente().View()), tef(motor->GetSerie(1)->GetNombreFuente().View());
  ASSERT_NE(san, tef);
  ui.OnDialog([&](CDialog& d) {
    Elegir(d, IDC_CRE_ELEMENTOS, kNombre);
    EXPECT_EQ(Lineas(d, IDC_CRE_SERIE), (std::vector<std::string>{san, tef}));
    EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS), std::vector<std::string>{"Segunda Fuente: " + tef});
    EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION), kDescripcion);
    EXPECT_EQ(Lineas(d, IDC_CRE_OPCIONES), (std::vector<std::string>{san, tef, "Otro símbolo…"}));
    Elegir(d, IDC_CRE_SERIE, tef);
    EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS), std::vector<std::string>{"Segunda Fuente: " + san});
    EXPECT_EQ(Texto(d, IDC_CRE_OPCIONES), san);
    // The user's own choice stays whatever is calculated on.
    Elegir(d, IDC_CRE_OPCIONES, tef);
    Elegir(d, IDC_CRE_SERIE, san);
    EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS), std::vector<std::string>{"Segunda Fuente: " + tef});
    Elegir(d, IDC_CRE_SERIE, tef);
    EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS), std::vector<std::string>{"Segunda Fuente: " + tef});
    Elegir(d, IDC_CRE_SERIE, san);
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(Creador()->InsertarIndicador(), 1);
  EXPECT_EQ(ui.Dialogs().size(), 3u) << "no symbol was asked for";
  CompruebaSantanderConTelefonica();
}

// Alone on the chart, the second source has none: the row and the description say so, and
// "Aceptar" asks for its symbol, as "Otro símbolo…" does. The series of the symbol chosen goes over
// the prices and is the comparison's second input; a cancelled question keeps the dialog open, and a
// series that cannot be loaded leaves nothing.
TEST_F(CreadorDosFuentesTest, AloneOnTheChartTheSecondSymbolIsAskedFor) {
  struct Caso {
    const char* como;      // "aceptar": "Aceptar" asks; "otro": "Otro símbolo…" asks
    const char* simbolo;   // typed in the series dialog; null: that dialog is cancelled
    int resultado;         // of InsertarIndicador
    const char* aviso;     // the last box, or null
  } casos[] = {
      {"aceptar", "010003TEF", 1, nullptr},
      {"otro", "Telefónica", 1, nullptr},
      {"aceptar", nullptr, -1, nullptr},
      {"otro", nullptr, -1, nullptr},
      {"aceptar", "010002BBV", 0, "No se pudo cargar la serie de «010002BBV»."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.como) + " " + (c.simbolo != nullptr ? c.simbolo : "(cancelado)"));
    NuevoGrafico();  // of Santander alone
    CargarSantander();
    ui.ClearDialogs();
    const std::string san(motor->GetSerie(0)->GetNombreFuente().View());
    const bool otro = std::string(c.como) == "otro";
    ui.OnDialog([&](CDialog& d) {
      Elegir(d, IDC_CRE_ELEMENTOS, kNombre);
      EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS), std::vector<std::string>{"Segunda Fuente: (sin elegir)"});
      EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION),
                std::string(kDescripcion) + " Elija en «Segunda Fuente» con qué serie se compara.");
      EXPECT_EQ(Lineas(d, IDC_CRE_OPCIONES), (std::vector<std::string>{san, "Otro símbolo…"}));
      if (otro) {
        // Picked at once, as with the mouse: its first letter.
        d.GetDlgItem(static_cast<int>(IDC_CRE_OPCIONES))->SetFocus();
        input::Type("O");
      } else
        input::Click(Control(d, IDOK));
      if (c.simbolo == nullptr) {
        // Nothing chosen: the row is as it was, and the dialog waits.
        EXPECT_TRUE(d.ContinueModal());
        EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS), std::vector<std::string>{"Segunda Fuente: (sin elegir)"});
        input::Click(Control(d, IDCANCEL));
        return;
      }
      if (otro) {
        EXPECT_EQ(Lineas(d, IDC_CRE_PARAMETROS), std::vector<std::string>{"Segunda Fuente: 010003TEF - Telefónica"});
        EXPECT_EQ(Texto(d, IDC_CRE_OPCIONES), "010003TEF - Telefónica");
        EXPECT_EQ(Texto(d, IDC_CRE_DESCRIPCION), kDescripcion);
        input::Click(Control(d, IDOK));
      }
    });
    ui.OnDialog([&](CDialog& d) {
      // The chart's compression, fixed.
      EXPECT_EQ(Lineas(d, IDC_SER_COMPRESION), std::vector<std::string>{"Diaria"});
      if (c.simbolo == nullptr) {
        input::Click(Control(d, IDCANCEL));
        return;
      }
      input::Fill(Control(d, IDC_SER_TEXTO), c.simbolo);
      input::Click(Control(d, IDOK));
    });
    EXPECT_EQ(Creador()->InsertarIndicador(), c.resultado);
    const std::vector<ScriptedUiDriver::ShownDialog> dialogos = ui.Dialogs();
    ASSERT_EQ(dialogos.size(), 2u);
    EXPECT_EQ(dialogos[1].caption, "Segunda Fuente de «Fuerza relativa comparada»");
    if (c.aviso != nullptr) EXPECT_EQ(ui.LastText(), c.aviso);
    if (c.resultado != 1) {
      EXPECT_EQ(motor->GetNumeroVentanas(), 1);
      EXPECT_EQ(Objetos(0).size(), 1u);
      EXPECT_EQ(EntradasEnUso(), 1);
      continue;
    }
    // Telefónica over the prices, the comparison in a pane of its own.
    ASSERT_EQ(motor->GetNumDatasGraficos(), 2);
    EXPECT_EQ(motor->GetSerie(1)->GetNombreFuente().View().find("TEF") != std::string_view::npos, true);
    EXPECT_EQ(Objetos(0).size(), 2u);
    ASSERT_EQ(motor->GetNumeroVentanas(), 2);
    CompruebaSantanderConTelefonica();
  }
}

}  // namespace
}  // namespace orv::test
