// The tip of the day over scratch tip files: which lines are tips, the position kept between runs,
// the wrap after the last tip, the restart when the file changes, a file without tips, no file,
// and the dialog: its buttons, the show-at-start key and its painting. Also the shipped file.
#include "dialogos_fixture.h"

#include "app/dlgtipdia.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "testsupport/source_dir.h"

#include <QString>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace dialogos;
using namespace orv::app::perfil;

constexpr const char* kTips =
    "; Tips de prueba\n"
    ";\n"
    "Uno\n"
    "\n"
    "  sangrado con blancos\n"
    "\tsangrado con tabulador\n"
    ";comentario pegado\n"
    "Dos\n"
    "Tres\n";

class TipsTest : public DialogosTest {
 protected:
  std::string Ruta() const { return App("Datos/General/tips.txt"); }
  void Escribir(std::string_view contenido) const { orv::test::WriteFile(Ruta(), contenido); }

  // The next `n` tips read by one reader, as a start of the program reads them.
  std::vector<std::string> Leer(int n) const {
    CLectorTips lector;
    std::vector<std::string> tips;
    EXPECT_TRUE(lector.Abrir(Ruta().c_str()));
    EXPECT_TRUE(lector.IrAPosicionGuardada());
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(lector.LeerSiguienteTip());
      tips.emplace_back(lector.GetTip().View());
    }
    lector.Cerrar();
    return tips;
  }
};

using Tips = std::vector<std::string>;

TEST_F(TipsTest, OnlyTipLinesAreShownAndTheLastIsFollowedByTheFirst) {
  Escribir(kTips);
  EXPECT_EQ(Leer(7), (Tips{"Uno", "Dos", "Tres", "Uno", "Dos", "Tres", "Uno"}));
}

TEST_F(TipsTest, EachRunGoesOnAfterTheLastTipShown) {
  Escribir(kTips);
  EXPECT_EQ(Leer(1), Tips{"Uno"});
  EXPECT_EQ(LeerEntero(kTip, kFilePos, -1), static_cast<int>(std::string_view(kTips).find("Uno\n") + 4));
  EXPECT_EQ(Leer(1), Tips{"Dos"});
  EXPECT_EQ(Leer(2), (Tips{"Tres", "Uno"}));
  EXPECT_EQ(Leer(1), Tips{"Dos"});
}

TEST_F(TipsTest, AKeptPositionInsideALineGoesOnToTheNextLine) {
  Escribir(kTips);
  EXPECT_EQ(Leer(1), Tips{"Uno"});
  const std::string_view tips(kTips);
  EscribirEntero(kTip, kFilePos, static_cast<int>(tips.find("Dos") + 1));
  EXPECT_EQ(Leer(1), Tips{"Tres"});
  EscribirEntero(kTip, kFilePos, static_cast<int>(tips.size() + 40));
  EXPECT_EQ(Leer(1), Tips{"Uno"});
}

TEST_F(TipsTest, AFileChangedSinceTheLastRunStartsAgainAtItsFirstTip) {
  Escribir(kTips);
  EXPECT_EQ(Leer(2), (Tips{"Uno", "Dos"}));
  std::string sello = orv::LastWriteTimeText(Ruta());
  ASSERT_FALSE(sello.empty());
  EXPECT_EQ(sello.back(), '\n');
  sello.pop_back();
  EXPECT_EQ(LeerTexto(kTip, kTimeStamp), sello.c_str());

  // The same bytes an hour later: the time alone tells the change.
  const auto antes = std::filesystem::last_write_time(Ruta());
  std::filesystem::last_write_time(Ruta(), antes + std::chrono::hours(1));
  EXPECT_EQ(Leer(1), Tips{"Uno"});
  EXPECT_NE(LeerTexto(kTip, kTimeStamp), sello.c_str());
  EXPECT_EQ(Leer(1), Tips{"Dos"});
}

TEST_F(TipsTest, AFileWithoutTipsGivesAnEmptyTextAndDoesNotLoop) {
  const char* sinTips[] = {"", "; solo comentarios\n;\n\n   \n\tnada\n", "\n\n\n", "; sin salto final"};
  for (const char* contenido : sinTips) {
    Escribir(contenido);
    EXPECT_EQ(Leer(2), (Tips{"", ""})) << contenido;
  }
}

TEST_F(TipsTest, WindowsLineBreaksAByteOrderMarkAndLongLinesAreTakenApart) {
  const std::string largo(1200, 'a');
  std::string acentos;
  for (int i = 0; i < 1001; ++i) acentos += "é";
  Escribir("\xEF\xBB\xBF; comentario con marca\r\n\r\nPrimero\r\n" + largo + "\r\n" + acentos + "\nÚltimo\r\n");
  const Tips leidos = Leer(5);
  ASSERT_EQ(leidos.size(), 5u);
  EXPECT_EQ(leidos[0], "Primero");
  // 999 characters of a longer line; the rest of it is no tip of its own.
  EXPECT_EQ(leidos[1], std::string(999, 'a'));
  EXPECT_EQ(leidos[2].size(), 999u * 2);
  EXPECT_TRUE(QString::fromUtf8(leidos[2].data(), static_cast<qsizetype>(leidos[2].size())).toUtf8() ==
              QByteArray(leidos[2].data(), static_cast<qsizetype>(leidos[2].size())));
  EXPECT_EQ(leidos[3], "Último");
  EXPECT_EQ(leidos[4], "Primero");
}

TEST_F(TipsTest, NoFileShowsItsMessageDisablesNextAndKeepsNoPosition) {
  {
    CDlgTipDia dlg;
    CString esperado;
    esperado.LoadString(IDS_TIP_SIN_ARCHIVO);
    EXPECT_EQ(esperado, "El archivo de tips no se encontró en el directorio predefinido.");
    EXPECT_EQ(dlg.m_strTip, esperado);
    ui_.OnDialog([&](CDialog& d) {
      EXPECT_EQ(Texto(d, IDC_TIP_TEXTO), esperado);
      EXPECT_FALSE(Habilitado(d, IDC_TIP_SIGUIENTE));
      EXPECT_TRUE(Habilitado(d, IDOK));
      input::Click(Control(d, IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_EQ(LeerEntero(kTip, kFilePos, -1), -1);
  EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(TipsTest, ASeekThatFailsIsReported) {
  Escribir(kTips);
  EXPECT_EQ(Leer(1), Tips{"Uno"});
  EscribirEntero(kTip, kFilePos, -8);
  CDlgTipDia dlg;
  EXPECT_EQ(ui_.LastText(), "Error al leer el archivo de tips.");
  EXPECT_EQ(dlg.m_strTip, "");
}

TEST_F(TipsTest, TheDialogStepsThroughTheTipsAndKeepsTheShowAtStartChoice) {
  Escribir(kTips);
  {
    CDlgTipDia dlg;
    EXPECT_TRUE(dlg.m_bMostrarAlIniciar);
    ui_.OnDialog([](CDialog& d) {
      EXPECT_EQ(Texto(d, IDC_TIP_TEXTO), "Uno");
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_TIP_MOSTRAR), BST_CHECKED);
      EXPECT_TRUE(Habilitado(d, IDC_TIP_SIGUIENTE));
      input::Click(Control(d, IDC_TIP_MOSTRAR));
      input::Click(Control(d, IDC_TIP_SIGUIENTE));
      EXPECT_EQ(Texto(d, IDC_TIP_TEXTO), "Dos");
      // "Siguiente" leaves the check box as the user left it.
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_TIP_MOSTRAR), BST_UNCHECKED);
      input::Click(Control(d, IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(LeerEntero(kTip, kStartUp, -1), 1);
  }
  // The next start asks for no tip, and the menu's dialog goes on after the last one shown.
  CDlgTipDia dlg;
  EXPECT_FALSE(dlg.m_bMostrarAlIniciar);
  EXPECT_EQ(dlg.m_strTip, "Tres");
  ui_.OnDialog([](CDialog& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_TIP_MOSTRAR), BST_UNCHECKED);
    input::Click(Control(d, IDC_TIP_MOSTRAR));
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(LeerEntero(kTip, kStartUp, -1), 0);
}

TEST_F(TipsTest, TheDialogPaintsTheBulbAndItsHeadingOnWhite) {
  Escribir(kTips);
  CDlgTipDia dlg;
  ui_.OnDialog([](CDialog& d) {
    EXPECT_EQ(orv::FindBitmapImage(IDB_TIP).size(), QSize(40, 53));
    const QImage imagen = ImagenCliente(d);
    const CRect area = RectControl(d, IDC_TIP_IMAGEN);
    const CRect texto = RectControl(d, IDC_TIP_TEXTO);
    ASSERT_FALSE(area.IsRectEmpty());
    const QRgb blanco = qRgb(255, 255, 255);
    auto pintados = [&](const QRect& r) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += (imagen.pixel(x, y) & 0xFFFFFF) != (blanco & 0xFFFFFF);
      return n;
    };
    // The bulb at the area's top-left, "Sabía que..." right of it, white around them and below
    // the text of the tip.
    EXPECT_GT(pintados(QRect(area.left, area.top, 40, 53)), 200);
    EXPECT_GT(pintados(QRect(area.left + 46, area.top, 120, 53)), 20);
    EXPECT_EQ(pintados(QRect(area.right - 12, area.top + 2, 8, 40)), 0);
    EXPECT_EQ(pintados(QRect(texto.left + 2, texto.bottom - 10, texto.Width() - 4, 8)), 0);
    input::Click(Control(d, IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(ui_.Dialogs().at(0).caption, "Tip del día");
}

// The shipped file is UTF-8, has tips and comes back to its first one.
TEST_F(TipsTest, TheShippedTipsAreUtf8AndWrapAround) {
  const std::string enviado = orv::test::ReadFile(orv::test::SourceDir() + "/data/Datos/General/tips.txt");
  ASSERT_FALSE(enviado.empty());
  Escribir(enviado);
  CLectorTips lector;
  ASSERT_TRUE(lector.Abrir(Ruta().c_str()));
  ASSERT_TRUE(lector.IrAPosicionGuardada());
  ASSERT_TRUE(lector.LeerSiguienteTip());
  const std::string primero(lector.GetTip().View());
  ASSERT_FALSE(primero.empty());
  std::string tip = primero;
  int vistos = 0;
  do {
    const QByteArray bytes(tip.data(), static_cast<qsizetype>(tip.size()));
    EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << tip;
    EXPECT_LT(QString::fromUtf8(bytes).size(), 1000) << tip;
    ASSERT_TRUE(lector.LeerSiguienteTip());
    tip = lector.GetTip().View();
    ASSERT_LT(++vistos, 1000) << "the tips never come back to the first";
  } while (tip != primero);
}

}  // namespace
