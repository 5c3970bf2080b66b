// The chart scenes (--scene NAME): a chart view hosting the chart engine on the stand-in objects.
//
//   grafico        a daily chart of 250 seeded bars as candles with its price scale and date axis,
//                  an RSI (catalog id 1, calculated by the data-source manager) in a second pane,
//                  the crosshair at a set point, the inspector with that bar's values beside the
//                  chart, and a two-point line drawn with tool 11 and left selected
//   grafico-denso  1,000,000 one-minute bars, all in view, one column per pixel
//   grafico-impreso  the print preview page of the first chart
//
// The price file of the daily series is written into a scratch application directory, so the
// series comes through the data-source manager exactly as a chart of the program loads it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "chartengine/admgrafico.h"
#include "chartengine/toolstring.h"
#include "charts/admfuentes.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "figures1/registrofigures1.h"
#include "chartstandins/vistagrafico.h"
#include "scenes.h"
#include "symbols/simbolos.h"
#include "ui/core/msgloop.h"
#include "ui/print/preview.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"
#include "ui/core/wnd.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/appdir.h"
#include "yrbcore/simbolo.h"

namespace {

class CMarcoGrafico : public CWnd {
protected:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(230, 232, 238));
  }
  void OnDestroy() override {
    CWnd::OnDestroy();
    PostQuitMessage(0);
  }
};

// Writes the daily bars of a symbol as the price file the data-source manager reads.
bool EscribirPrecios(const std::vector<tagBARRA>& barras, const std::string& ruta) {
  std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
  std::ofstream f(ruta, std::ios::binary);
  f << "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  for (const tagBARRA& b : barras) {
    CString linea;
    linea.Format("%ld,,%.4f,%.4f,%.4f,%.4f,%.0f,0\n", b.Fecha, b.Apertura, b.Maximo, b.Minimo, b.Cierre, b.Volumen);
    f << linea.GetString();
  }
  return static_cast<bool>(f);
}

struct Escena {
  CMarcoGrafico marco;
  CVistaGraficoSimple vista;
  std::unique_ptr<CToolString> inspector;
  std::unique_ptr<CAdministradorGrafico> motor;
  std::unique_ptr<CAdmFuentes> fuentes;
  CAdmCatalogo catalogo;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  std::unique_ptr<CFuenteMemoria> denso;

  ~Escena() {
    vista.SetMotor(nullptr);
    if (fuentes) fuentes->Cerrar();
    motor.reset();
    fuentes.reset();
  }
};

bool CrearVentanas(Escena& e, const char* titulo, int ancho, int alto, int anchoInspector) {
  if (!e.marco.CreateEx(0, nullptr, titulo, WS_OVERLAPPEDWINDOW, 60, 60, ancho + anchoInspector + 16, alto + 40,
                        nullptr, 0))
    return false;
  CRect client;
  e.marco.GetClientRect(&client);
  e.motor = std::make_unique<CAdministradorGrafico>(nullptr, &e.catalogo, e.simbolos, nullptr, nullptr, &e.vista,
                                                    nullptr, 0);
  e.vista.SetMotor(e.motor.get());
  if (!e.vista.CreateEx(0, nullptr, "Gráfico", WS_CHILD | WS_VISIBLE, CRect(0, 0, ancho, client.bottom), &e.marco, 1))
    return false;
  e.motor->InitInstance();
  return true;
}

bool EscenaGrafico(Escena& e) {
  // The application directory of the scene: a scratch folder with the price file.
  char plantilla[] = "/tmp/uidemo-grafico-XXXXXX";
  const char* raiz = mkdtemp(plantilla);
  if (raiz == nullptr) return false;
  setenv("XDG_DATA_HOME", raiz, 1);
  setenv("XDG_CONFIG_HOME", raiz, 1);
  const std::string app = GetAppDirectory().GetString();
  if (!EscribirPrecios(BarrasSemilla(250, 11), app + "Livaro/Datos/01/0001/010001SAN.fd")) return false;
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, "010001SAN");
  orv::SetTextField(s.Mercado, "0001");
  orv::SetTextField(s.DataVendor, "Orvantis");
  orv::SetTextField(s.Nombre, "SANTIAGO");
  s.Tipo = 'V';
  s.Decimales = 2;
  e.simbolos->Add(s);

  if (!CrearVentanas(e, "Gráfico diario", 900, 600, 170)) return false;
  e.fuentes = std::make_unique<CAdmFuentes>(e.simbolos, &e.catalogo, e.motor.get());
  e.motor->SetAdmFuentes(e.fuentes.get());
  e.fuentes->Abrir();
  VARIANT codigo;
  VariantInit(&codigo);
  codigo.vt = VT_BSTR;
  codigo.bstrVal = orv::BstrFromUtf8("010001SAN");
  const int indice = e.fuentes->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                                     SERVIDOR_AUTOMATICO, FALSE);
  VariantClear(&codigo);
  if (indice < 0 || e.motor->InsertarSerie(e.fuentes->GetFuente(indice)) == nullptr) return false;
  if (e.motor->CreateIndicatorFDS(1) < 0) return false;
  e.motor->SetNumBarrasVisibles(140);

  // The inspector beside the chart.
  e.inspector = std::make_unique<CToolString>(0, 0, 0);
  e.inspector->CreateEx(0, nullptr, "Inspector", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(908, 8, 1070, 160), &e.marco,
                        2);
  e.motor->SetToolInspector(e.inspector.get());
  e.motor->SetInspectorVisible(TRUE);

  // A two-point line drawn with tool 11 over the prices, left selected.
  const CRect d = e.motor->GetVentana(0)->GetRectDibujo();
  const CPoint a(d.left + 120, d.top + d.Height() * 3 / 4), b(d.left + 620, d.top + d.Height() / 4);
  e.motor->SetHerrDibActiva(11, 0);
  e.motor->OnLButtonDown(MK_LBUTTON, a);
  e.motor->OnMouseMove(MK_LBUTTON, b);
  e.motor->OnLButtonUp(0, b);

  // The crosshair at a bar in the middle; the inspector shows that bar.
  e.motor->SetMostrarCruz(TRUE);
  const CEjeTiempo& eje = e.motor->GetEje();
  e.motor->OnMouseMove(0, CPoint(eje.XCentro(eje.GetPrimeraBarra() + 70), d.top + d.Height() / 2));
  return true;
}

bool EscenaDensa(Escena& e) {
  e.denso = std::make_unique<CFuenteMemoria>(TRUE, "Minutos");
  e.denso->Anadir(BarrasSemilla(1000000, 5, 20150105, true));
  e.denso->SetTipoCompresion(COMPRESION_MINUTOS);
  e.denso->SetCompresion(1);
  if (!CrearVentanas(e, "Un millón de barras", 1200, 600, 0)) return false;
  CObjetoGrafico* o = e.motor->InsertarSerie(e.denso.get());
  if (o == nullptr) return false;
  e.motor->SetNumBarrasVisibles(2000000);
  return true;
}

}  // namespace

namespace uidemo {

bool IsChartScene(const char* nombre) {
  const std::string n = nombre != nullptr ? nombre : "";
  return n == "grafico" || n == "grafico-denso" || n == "grafico-impreso";
}

int RunChartScene(const char* nombre, const char* screenshot, CWinApp& app) {
  RegistrarObjetosSustitutos();
  orv::RegistrarObjetos_figures1();
  Escena e;
  const std::string n = nombre;
  const bool bien = n == "grafico" || n == "grafico-impreso" ? EscenaGrafico(e)
                    : n == "grafico-denso"                   ? EscenaDensa(e)
                                                             : false;
  if (!bien) {
    std::fprintf(stderr, "uidemo: no se pudo preparar la escena %s\n", nombre);
    return 1;
  }
  e.marco.ShowWindow(SW_SHOW);
  e.vista.Invalidate(FALSE);
  orv::PumpPendingMessages();
  HWND ventana = e.marco.m_hWnd;
  if (n == "grafico-impreso") {
    // The chart as the print preview shows its page.
    app.m_pMainWnd = &e.marco;
    e.motor->SetMostrarCruz(FALSE);
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = TRUE;
    info->SetMaxPage(1);
    orv::PrintPreviewFrame* vista = orv::PrintPreviewFrame::Open(&e.vista, std::move(info));
    if (vista == nullptr) {
      std::fprintf(stderr, "uidemo: no se pudo abrir la vista preliminar\n");
      return 1;
    }
    orv::PumpPendingMessages();
    ventana = vista->m_hWnd;
  }
  if (screenshot != nullptr) {
    if (!SavePictures({ventana}, screenshot)) {
      std::fprintf(stderr, "uidemo: no se pudo escribir %s\n", screenshot);
      return 1;
    }
    std::printf("%s\n", screenshot);
    return 0;
  }
  app.m_pMainWnd = &e.marco;
  const int codigo = app.Run();
  app.m_pMainWnd = nullptr;
  return codigo;
}

}  // namespace uidemo
