// The statistics converter: the text of a statistics file beside it, and a clear message with
// nothing written for a file that does not read or statistics the program did not register.
#include "transformer/stk2txt.h"

#include "base/msgbox.h"
#include "systemsengine/archivoestadistica.h"
#include "systemsengine/sistema.h"
#include "testsupport/app_folders.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "utilkit/appdir.h"
#include "yrbcore/calculo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Two figures over the system's closed trades: their count and the sum of their Resultado[0].
class CCalculoFalso : public CFuenteLineal {
public:
  // Takes its trades from provider 0. Without a source n is -1, and the loop below does not run.
  void Calcular(long, long, YrbModoEx) override {
    CFuenteDatos* s = GetProveedor(0).Fuente;
    n = s ? s->GetTotalDatos(1) : -1;
    suma = 0;
    for (int i = 0; i < n; ++i) suma += static_cast<tagNEGOCIO*>(s->GetDatosEx(i, 0))->Resultado[0];
  }
  // The ids are those registered in SetUp: 1 is the count, and 2 the sum.
  st_variable GetDatos(int nId, int, int) override { return nId == 1 ? st_variable(n) : st_variable(suma); }
  int n = 0;
  double suma = 0;
};

// A trade of one contract whose exit price differs from its entry price by r0, with all three
// results set to r0, so prices and results agree.
tagNEGOCIO Negocio(double r0) {
  tagNEGOCIO n;
  n.FechaEntrada = 20240102;
  n.FechaSalida = 20240103;
  n.Contratos = 1;
  n.PrecioEntrada = 100;
  n.PrecioSalida = 100 + r0;
  n.Lado = 1;
  n.Resultado[0] = n.Resultado[2] = r0;
  n.Resultado[1] = r0;
  return n;
}

// Binary mode keeps line ends and single-byte letters as they are on disk, which the byte
// comparison below needs.
std::string Leer(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class Stk2Txt : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the folders are used.
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(App("Datos/Estadistica"));
    // The registration holds for the whole process; TearDown replaces it with an empty one, so
    // that no later test finds this calculation.
    RegistrarEstadistica([] { return new CCalculoFalso; },
                         {{1, 200, 0, TRUE, "Número de negocios"}, {2, 200, 0, FALSE, "Beneficio neto"}});
    // The space and the accent in the name also put the path handling to the test.
    stk_ = App("Datos/Estadistica/Cruce á.stk");
    std::ofstream(stk_, std::ios::binary)
        << EscribirArchivoEstadistica("Cruce «á»", {Negocio(10), Negocio(-2.5), Negocio(7.25)});
  }
  void TearDown() override {
    RegistrarEstadistica({}, {});
    AppFolders::TearDown();
  }
  // Writes the text unchanged under the test's folder and returns the full path.
  std::string Escribir(const std::string& relativa, const std::string& texto) {
    std::ofstream(App(relativa), std::ios::binary) << texto;
    return App(relativa);
  }

  std::string stk_;
};

}  // namespace

TEST_F(Stk2Txt, WritesTheSystemAndEveryResultOneALineBesideTheFile) {
  CString txt, error;
  ASSERT_TRUE(CStk2Txt::Convertir(CString(stk_), txt, error)) << error;
  EXPECT_EQ(txt, CString(App("Datos/Estadistica/Cruce á.txt")));
  // In Windows-1252 each accented letter and quotation mark is one byte, such as \xFA for ú. The
  // sum is 10 - 2.5 + 7.25 = 14.75, written with a decimal comma.
  EXPECT_EQ(Leer(txt.GetString()), "Sistema: Cruce \xAB\xE1\xBB\n"
                                   "N\xFAmero de negocios: 3\n"
                                   "Beneficio neto: 14,75\n");  // as the statistics window shows it
}

TEST_F(Stk2Txt, ADamagedFileOrNoStatisticsGiveTheFaultAndWriteNothing) {
  // The third line is the one that does not read, and the fault has to name it.
  const std::string roto = Escribir("roto.stk", "Orvantis Estadistica 1\nSistema=x\nbasura\n");
  CString txt, error;
  EXPECT_FALSE(CStk2Txt::Convertir(CString(roto), txt, error));
  EXPECT_TRUE(error.View().starts_with("línea 3: ")) << error;
  EXPECT_TRUE(txt.IsEmpty());
  // No text file may be left beside a source that could not be read.
  EXPECT_FALSE(std::filesystem::exists(App("roto.txt")));

  // The file in stk_ still reads well, so this failure can come only from the missing calculation.
  // The same variables are passed again, and the fault of the first call must not remain in them.
  RegistrarEstadistica({}, {});
  EXPECT_FALSE(CStk2Txt::Convertir(CString(stk_), txt, error));
  EXPECT_EQ(error, "el programa no tiene el cálculo de estadísticas");
  EXPECT_FALSE(std::filesystem::exists(App("Datos/Estadistica/Cruce á.txt")));
}

TEST_F(Stk2Txt, TranslateAsksForTheFileAndSaysWhatHappened) {
  ASSERT_TRUE(orv::EnsureQtApp());
  orv::ScriptedUiDriver driver;
  // While this object lives, dialogs and messages are answered by the script instead of waiting
  // for a user, so each answer has to be given before Translate is called.
  orv::ScopedModalDriver instalado(driver);
  driver.AnswerFile(stk_);
  EXPECT_TRUE(CStk2Txt().Translate());
  ASSERT_EQ(driver.CommonDialogs().size(), 1u);
  EXPECT_EQ(driver.CommonDialogs()[0].initialFolder, App("Datos/Estadistica/"));
  EXPECT_EQ(driver.Texts(), (std::vector<std::string>{"Estadística convertida en «" + App("Datos/Estadistica/Cruce á.txt") + "»."}));

  const std::string roto = Escribir("Datos/Estadistica/roto.stk", "no");
  // Drops what the first run recorded, so the counts below are those of this run alone.
  driver.Clear();
  driver.AnswerFile(roto);
  EXPECT_FALSE(CStk2Txt().Translate());
  ASSERT_EQ(driver.Texts().size(), 1u);
  // rfind with position 0 matches only at the start: the message must begin this way, while the
  // reader's wording after the line number is left open.
  EXPECT_EQ(driver.Texts()[0].rfind("No se pudo convertir la estadística «" + roto + "»: línea 1: ", 0), 0u)
      << driver.Texts()[0];

  driver.Clear();
  // A cancelled dialog gives FALSE and no message at all.
  driver.CancelCommonDialog();
  EXPECT_FALSE(CStk2Txt().Translate());
  EXPECT_TRUE(driver.Texts().empty());
}
