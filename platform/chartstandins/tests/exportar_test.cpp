// Exports of the chart (picture, text), printing into a PDF file, and the engine's messages.
#include <QImage>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_grafico.h"
#include "chartengine/ventanagrafico.h"
#include "ui/core/surface.h"
#include "yrbcore/parametros.h"

namespace orv::test {
namespace {

std::string Leer(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::string> Partir(const std::string& texto, const std::string& sep) {
  std::vector<std::string> partes;
  std::size_t desde = 0;
  for (std::size_t p; (p = texto.find(sep, desde)) != std::string::npos; desde = p + sep.size())
    partes.push_back(texto.substr(desde, p - desde));
  partes.push_back(texto.substr(desde));
  return partes;
}

TEST_F(GraficoTest, LaImagenExportadaEsLaVistaSinLaCruzNiLosBotones) {
  motor.SetMostrarCruz(TRUE);
  motor.SetPuntoCruz(CPoint(300, 200));
  motor.RePintar(&dc);
  const std::string ruta = (scratch_ / "grafico.png");
  ASSERT_TRUE(motor.ExportarFormatoImagen(ruta.c_str()));
  QImage leida(QString::fromStdString(ruta));
  ASSERT_FALSE(leida.isNull());
  EXPECT_EQ(leida.size(), QSize(800, 600));
  // The screen afterwards: its buttons back, no crosshair.
  motor.SetMostrarCruz(FALSE);
  motor.RePintar(&dc);
  const QImage pantalla = dc.GetSurface()->Snapshot().convertToFormat(QImage::Format_RGB32);
  // The picture is the screen with the caption's colour where each pane shows its buttons.
  QImage esperada = pantalla.copy();
  const QRgb caption = qRgb(GetRValue(motor.GetEntorno().Caption), GetGValue(motor.GetEntorno().Caption),
                            GetBValue(motor.GetEntorno().Caption));
  int botones = 0;
  for (int i = 0; i < motor.GetNumeroVentanas(); ++i)
    for (int b = BOTON_CERRAR; b <= BOTON_PAGINA_ATRAS; ++b) {
      const CRect r = motor.GetVentana(i)->GetRectBoton(b);
      if (r.IsRectEmpty()) continue;
      ++botones;
      bool dibujado = false;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          dibujado = dibujado || pantalla.pixel(x, y) != caption;
          esperada.setPixel(x, y, caption);
        }
      EXPECT_TRUE(dibujado) << "la pantalla no muestra el botón " << b << " de la ventana " << i;
    }
  EXPECT_EQ(botones, 2 * 5);  // two panes: close, maximise, minimise and the two page arrows
  EXPECT_TRUE(leida.convertToFormat(QImage::Format_RGB32) == esperada);
  // BMP by its extension; an empty path asks with the save dialog.
  const std::string bmp = (scratch_ / "grafico.bmp");
  EXPECT_TRUE(motor.ExportarFormatoImagen(bmp.c_str()));
  EXPECT_EQ(Leer(bmp).substr(0, 2), "BM");
  // A write that fails is told in a message box.
  EXPECT_FALSE(motor.ExportarFormatoImagen((scratch_ / "no/existe/x.png").c_str()));
  EXPECT_NE(boxes_.LastText().find("No se pudo guardar la imagen"), std::string::npos);
}

TEST_F(GraficoTest, ElTextoExportadoSeLeeDeNuevo) {
  const std::string ruta = (scratch_ / "grafico.txt");
  ASSERT_TRUE(motor.ExportarFormatoTexto(ruta.c_str(), -1));
  const std::string texto = Leer(ruta);
  ASSERT_GE(texto.size(), 1u);
  EXPECT_EQ(texto.back(), '\n');
  EXPECT_EQ(texto.find('\r'), std::string::npos);
  const auto lineas = Partir(texto.substr(0, texto.size() - 1), "\n");
  ASSERT_EQ(lineas.size(), 251u);  // the heading and a line a bar
  EXPECT_EQ(lineas[0], "Fecha\tHora\tApertura\tMáximo\tMínimo\tCierre\tVolumen\tMedia");
  // The first bar: no average yet (empty), and its prices with '.' whatever the locale.
  const tagBARRA b0 = serie.GetBarra(0);
  const auto campos0 = Partir(lineas[1], "\t");
  ASSERT_EQ(campos0.size(), 8u);
  CString fecha;
  fecha.Format("%02ld/%02ld/%04ld", b0.Fecha % 100, (b0.Fecha / 100) % 100, b0.Fecha / 10000);
  EXPECT_EQ(campos0[0], fecha.GetString());
  EXPECT_EQ(campos0[1], "");
  CString cierre;
  cierre.Format("%.2f", b0.Cierre);
  EXPECT_EQ(campos0[5], cierre.GetString());
  EXPECT_EQ(campos0[7], "");
  // The tenth bar has its average.
  const auto campos9 = Partir(lineas[10], "\t");
  CString media10;
  media10.Format("%.2f", media->GetDatos(9, 0, 0).GetDouble());
  EXPECT_EQ(campos9[7], media10.GetString());
  EXPECT_FALSE(motor.ExportarFormatoTexto((scratch_ / "no/x.txt").c_str(), -1));
}

// A calculation of fixed values on a series, its lines described by the output parameters a
// catalog item gives them (none when no names are given).
class CCalculoFijo : public CFuenteDatos {
public:
  CCalculoFijo(const char* nombre, CFuenteDatos* pSerie, std::vector<std::vector<double>> lineas,
               const std::vector<const char*>& nombresLineas)
      : CFuenteDatos(nombre, 5), m_Lineas(std::move(lineas)) {
    SetTotalLineas(static_cast<int>(m_Lineas.size()));
    AddProveedor(pSerie, 0);
    m_nTotalDatos = m_Lineas.empty() ? 0 : static_cast<int>(m_Lineas[0].size());
    tagPARAMETRO periodo;
    periodo.SetNombre("Periodo");
    periodo.DesFormal = PARAM_DES_ENTRADA;
    periodo.Tipo = PARAM_TIPO_LONG;
    GetParametros()->Add(periodo);
    for (const char* n : nombresLineas) {
      tagPARAMETRO p;
      p.SetNombre(n);
      p.DesFormal = PARAM_DES_SALIDA;
      p.Tipo = PARAM_TIPO_DATAIDENTIFIER;
      GetParametros()->Add(p);
    }
  }
  int GetTotalDatos(int) override { return m_nTotalDatos; }
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override {
    if (nCampo != 0 || nLinea < 0 || nLinea >= static_cast<int>(m_Lineas.size()) || nBarra < 0 ||
        nBarra >= m_nTotalDatos)
      return YRB_SIN_VALOR;
    return m_Lineas[static_cast<std::size_t>(nLinea)][static_cast<std::size_t>(nBarra)];
  }

private:
  std::vector<std::vector<double>> m_Lineas;
};

// The whole file the text export writes, byte for byte, for a series of three daily bars and the
// calculations drawn on it: UTF-8 with line feeds, a column a line of each calculation headed by
// what it holds.
using ExportacionTextoTest = AppFolders;

TEST_F(ExportacionTextoTest, LosBytesDelFicheroNombranCadaColumna) {
  struct Calculo {
    const char* nombre;
    std::vector<std::vector<double>> lineas;
    std::vector<const char*> nombresLineas;
  };
  struct Caso {
    const char* caso;
    std::vector<Calculo> calculos;
    const char* columnas;  // the heading after the price's columns
    const char* valores[3];  // what each bar has after its prices
  };
  const double X = YRB_SIN_VALOR;
  const Caso casos[] = {
      {"la serie sola", {}, "", {"", "", ""}},
      {"una banda",
       {{"Bandas de Bollinger", {{X, 10.25, 10.5}, {X, 11, 11.1}, {X, 9.5, 9.87}},
         {"Media", "Banda superior", "Banda inferior"}}},
       "\tBandas de Bollinger: Media\tBandas de Bollinger: Banda superior\tBandas de Bollinger: Banda inferior",
       {"\t\t\t", "\t10.25\t11.00\t9.50", "\t10.50\t11.10\t9.87"}},
      {"un oscilador de dos líneas",
       {{"Estocástico", {{20, 35.5, 80}, {X, 27.75, 57.75}}, {"%K", "%D"}}},
       "\tEstocástico: %K\tEstocástico: %D",
       {"\t20.00\t", "\t35.50\t27.75", "\t80.00\t57.75"}},
      {"una línea que se llama como su cálculo y la de su banda",
       {{"ADXR", {{21, 22, 23}, {25, 25, 25}}, {"ADXR", "Línea banda"}}},
       "\tADXR\tADXR: Línea banda",
       {"\t21.00\t25.00", "\t22.00\t25.00", "\t23.00\t25.00"}},
      {"nombres con acentos, una línea y líneas sin nombre",
       {{"Índice de fuerza relativa", {{X, 55.5, 61.25}}, {"RSI"}},
        {"Oscilación media", {{1, 2, 3}, {4, 5, 6}}, {}}},
       "\tÍndice de fuerza relativa\tOscilación media: Línea 1\tOscilación media: Línea 2",
       {"\t\t1.00\t4.00", "\t55.50\t2.00\t5.00", "\t61.25\t3.00\t6.00"}},
  };
  ASSERT_TRUE(orv::EnsureQtApp());
  RegistrarObjetosSustitutos();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    CFuenteMemoria serie;
    serie.Anadir({{20240102, 0, 10, 10.5, 9.75, 10.25, 1200}, {20240103, 0, 10.25, 11, 10, 10.87, 1500},
                  {20240104, 0, 10.87, 11.25, 10.5, 11, 900}});
    CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    motor.OnSize(0, 800, 600);
    ASSERT_NE(motor.InsertarSerie(&serie), nullptr);
    std::vector<std::unique_ptr<CCalculoFijo>> calculos;
    for (const Calculo& k : c.calculos) {
      calculos.push_back(std::make_unique<CCalculoFijo>(k.nombre, &serie, k.lineas, k.nombresLineas));
      ASSERT_NE(motor.InsertarIndicador(calculos.back().get()), nullptr);
    }
    const std::string ruta = (scratch_ / "grafico.txt");
    ASSERT_TRUE(motor.ExportarFormatoTexto(ruta.c_str(), -1));
    const std::string esperado = std::string("Fecha\tHora\tApertura\tMáximo\tMínimo\tCierre\tVolumen") +
                                 c.columnas + "\n" + "02/01/2024\t\t10.00\t10.50\t9.75\t10.25\t1200" +
                                 c.valores[0] + "\n" + "03/01/2024\t\t10.25\t11.00\t10.00\t10.87\t1500" +
                                 c.valores[1] + "\n" + "04/01/2024\t\t10.87\t11.25\t10.50\t11.00\t900" +
                                 c.valores[2] + "\n";
    EXPECT_EQ(Leer(ruta), esperado);
    // The HTML page heads its table alike.
    const std::string pagina = (scratch_ / "grafico.htm");
    ASSERT_TRUE(motor.ExportarFormatoHtml(pagina.c_str()));
    std::string cabecera = std::string("<tr><th>Fecha</th><th>Hora</th><th>Apertura</th><th>Máximo</th><th>Mínimo</th>") +
                           "<th>Cierre</th><th>Volumen</th>";
    for (const std::string& columna : Partir(c.columnas, "\t"))
      if (!columna.empty()) cabecera += "<th>" + columna + "</th>";
    EXPECT_NE(Leer(pagina).find(cabecera + "</tr>"), std::string::npos) << cabecera;
  }
}

TEST_F(GraficoTest, ImprimirEnUnPdfDaUnaPagina) {
  const std::string ruta = (scratch_ / "grafico.pdf");
  CDC impresora;
  ASSERT_TRUE(impresora.CreateDC(nullptr, nullptr, ruta.c_str(), nullptr));
  ASSERT_GT(impresora.StartDoc("Gráfico"), 0);
  ASSERT_GT(impresora.StartPage(), 0);
  const CRect pagina(0, 0, impresora.GetDeviceCaps(HORZRES), impresora.GetDeviceCaps(VERTRES));
  motor.ImprimirEn(&impresora, pagina);
  ASSERT_GT(impresora.EndPage(), 0);
  ASSERT_GT(impresora.EndDoc(), 0);
  const std::string pdf = Leer(ruta);
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  std::size_t paginas = 0;
  for (std::size_t p = 0; (p = pdf.find("/Type /Page", p)) != std::string::npos; ++p)
    if (pdf.compare(p, 12, "/Type /Pages") != 0) ++paginas;
  EXPECT_EQ(paginas, 1u);
}

TEST_F(GraficoTest, MensajesDelControlDelGrafico) {
  EXPECT_FALSE(motor.IsModeOGGrafico());
  EXPECT_EQ(motor.OnMessageAdmGraficoControl(0x10000, 1), 1);
  EXPECT_TRUE(motor.IsModeOGGrafico());
  EXPECT_EQ(motor.OnMessageAdmGraficoControl(0x20000, 0), 1);
  EXPECT_EQ(motor.OnMessageAdmGraficoControl(0x60000, 0), 1);
  EXPECT_EQ(motor.OnMessageAdmGraficoControl(0x50000, 0), 0);  // no block
  EXPECT_EQ(motor.OnMessageAdmGraficoControl(0x30000, 0), 0);
  // 0x50000 prints the embedded chart into the host's context at its rectangle.
  CDC destino;
  destino.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateBitmap(400, 300, 1, 32, nullptr);
  destino.SelectObject(&bmp);
  destino.FillSolidRect(0, 0, 400, 300, RGB(1, 2, 3));
  CAdministradorGrafico::tagBLOQUE_IMPRESION bloque{&destino, CRect(0, 0, 400, 300)};
  EXPECT_EQ(motor.OnMessageAdmGraficoControl(0x50000, reinterpret_cast<LPARAM>(&bloque)), 1);
  EXPECT_NE(destino.GetPixel(200, 100), RGB(1, 2, 3));
  // A table's message finds no object that takes it.
  EXPECT_EQ(motor.OnMessageGDI(777, 0), 0);
}

}  // namespace
}  // namespace orv::test
