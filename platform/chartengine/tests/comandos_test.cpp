// The commands the engine takes before the view: the sheet as an HTML page and the alert commands.
#include <QImage>
#include <filesystem>
#include <memory>
#include <string>

#include "chartbase/objetografico.h"
#include "motor_con_fuentes.h"
#include "propertyeditor/editorpropiedades.h"

namespace orv::test {
namespace {

class ComandosTest : public MotorConFuentesTest {
protected:
  void SetUp() override {
    MotorConFuentesTest::SetUp();
    pG = std::make_unique<GraficoConFuentes>(7);
    ASSERT_GE(pG->motor.CreateIndicatorFDS(10), 0);
    pG->motor.SetEditorPropiedades(&editor);
  }
  CEditorPropiedades editor;  // outlives the chart
  std::unique_ptr<GraficoConFuentes> pG;
};

std::size_t Veces(const std::string& texto, const std::string& buscado) {
  std::size_t n = 0;
  for (std::size_t p = texto.find(buscado); p != std::string::npos; p = texto.find(buscado, p + 1)) ++n;
  return n;
}

TEST_F(ComandosTest, LaHojaComoPaginaHtmlConSuImagenYLaTablaDelTexto) {
  const std::string ruta = scratch_ / "hoja.htm";
  ASSERT_TRUE(pG->motor.ExportarFormatoHtml(ruta.c_str()));
  const std::string pagina = ScratchFolder::Read(ruta);
  EXPECT_NE(pagina.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(pagina.find("<img src=\"hoja.png\""), std::string::npos);
  // The table of the text export: its header and a row per bar, values and blanks alike.
  const auto tabla = pG->motor.TablaExportacion(-1);
  ASSERT_EQ(tabla.size(), 251u);
  EXPECT_EQ(Veces(pagina, "<tr>"), tabla.size());
  EXPECT_NE(pagina.find("<th>Fecha</th><th>Hora</th><th>Apertura</th><th>Máximo</th>"), std::string::npos);
  std::string fila = "<tr>";
  for (const CString& c : tabla[12]) fila += "<td>" + std::string(c.GetString()) + "</td>";
  EXPECT_NE(pagina.find(fila + "</tr>"), std::string::npos) << fila;
  // The picture beside it is the chart as shown.
  QImage png(QString::fromStdString(scratch_ / "hoja.png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), pG->motor.Imagen(FALSE).convertToFormat(QImage::Format_RGB32));
  // A page that cannot be written is reported and nothing is left.
  boxes_.Answer(IDOK);
  EXPECT_FALSE(pG->motor.ExportarFormatoHtml((scratch_ / "no/existe/hoja.htm").c_str()));
  EXPECT_EQ(boxes_.Texts().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "no/existe/hoja.htm"));
}

TEST_F(ComandosTest, LasAlertasAbrenLaPaginaDeAlertasDelObjetoSeleccionado) {
  auto* sonda = static_cast<COGSonda*>(pG->motor.CrearObjetoEnVentana(pG->motor.GetVentana(0), OG_TEXTO, 1));
  ASSERT_NE(sonda, nullptr);
  // Nothing selected, or an object without alerts: the editor is left alone.
  for (int comando : {24399, 24401}) {
    pG->motor.SeleccionarObjeto(nullptr);
    EXPECT_TRUE(pG->motor.OnCommand(comando, 0));
    pG->motor.SeleccionarObjeto(sonda);
    EXPECT_TRUE(pG->motor.OnCommand(comando, 0));
    EXPECT_EQ(editor.GetObjectParent(), nullptr);
  }
  // With alerts: its pages, the alert page shown.
  sonda->alertas = 1;
  for (int comando : {24399, 24401}) {
    editor.SetPaginaActiva(0);
    EXPECT_TRUE(pG->motor.OnCommand(comando, 0));
    EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(sonda));
    ASSERT_EQ(editor.GetNumeroPaginas(), 4);
    EXPECT_EQ(editor.GetPaginaActiva(), 3);
  }
  // The brokerage link does nothing; other commands are the view's.
  editor.SetPaginaActiva(0);
  EXPECT_TRUE(pG->motor.OnCommand(24403, 0));
  EXPECT_EQ(editor.GetPaginaActiva(), 0);
  EXPECT_FALSE(pG->motor.OnCommand(24313, 0));
}

}  // namespace
}  // namespace orv::test
