// Exports of the chart (picture, text), printing into a PDF file, and the engine's messages.
#include <QImage>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "fixture_grafico.h"
#include "ui/core/surface.h"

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

TEST_F(GraficoTest, LaImagenExportadaEsLaVistaSinLaCruz) {
  motor.SetMostrarCruz(TRUE);
  motor.SetPuntoCruz(CPoint(300, 200));
  const std::string ruta = (scratch_ / "grafico.png");
  ASSERT_TRUE(motor.ExportarFormatoImagen(ruta.c_str()));
  QImage leida(QString::fromStdString(ruta));
  ASSERT_FALSE(leida.isNull());
  EXPECT_EQ(leida.size(), QSize(800, 600));
  motor.SetMostrarCruz(FALSE);
  motor.RePintar(&dc);
  EXPECT_EQ(leida.convertToFormat(QImage::Format_RGB32),
            dc.GetSurface()->Snapshot().convertToFormat(QImage::Format_RGB32));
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
  ASSERT_GE(texto.size(), 2u);
  EXPECT_EQ(texto.substr(texto.size() - 2), "\r\n");
  const auto lineas = Partir(texto.substr(0, texto.size() - 2), "\r\n");
  ASSERT_EQ(lineas.size(), 251u);  // the heading and a line a bar
  EXPECT_EQ(lineas[0], orv::Utf8ToCp1252("Fecha\tHora\tApertura\tMáximo\tMínimo\tCierre\tVolumen\tMedia"));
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
