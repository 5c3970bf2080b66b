// The statistics file and what it carries: the trades written in the trade form and read back, the
// file's golden bytes, its faults by line, the file names made of a system's text, the statistics
// computed through the calculator the program registers, and the example file the screenshots open
// (written here by the document's own save).
#include "systemsengine/archivoestadistica.h"
#include "systemsengine/estadisticadoc.h"
#include "systemsengine/negociocsv.h"
#include "systemsengine/resultadosestadistica.h"
#include "systemsengine/sistema.h"

#include "base/msgbox.h"
#include "chartengine/admfuentesabstract.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/source_dir.h"
#include "ui/core/modaldriver.h"
#include "yrbcore/calculo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orv::test::ScratchFolder;

// Follows closed trades from the CSV form into the statistics file, which puts a signature line
// and a system line before them, and on into the document that saves, opens and recomputes them.
// Sample trades come from the source tree or from a small builder, and written files are compared
// byte by byte. Tests that need figures use the ConCalculo fixture, which registers a fake
// calculator in state shared by the whole program and empties it afterwards. Files are made in
// scratch folders, so the source tree is only read.
std::string Leer(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Uses EXPECT because the ASSERT macros need a function returning void; after a failed read the
// caller goes on with whatever the vector holds, hence the size checks in the tests.
std::vector<tagNEGOCIO> NegociosEjemplo() {
  std::vector<tagNEGOCIO> n;
  tagERROR_NEGOCIOS error;
  EXPECT_TRUE(LeerNegociosCSV(CString(orv::test::SourceDir() + "/tools/calc/pruebas/negocios.csv"), n, error))
      << error.mensaje;
  return n;
}

// Builds a one-contract trade with Lado 1 that leaves at 17:30. The results are not worked out
// from the prices: r0 goes in as given, with a tenth of it in Resultado[1], so r0 = 10 gives 10, 1
// and 10. Cerrado is not set here.
tagNEGOCIO Negocio(std::int32_t entrada, std::int32_t hora, std::int32_t salida, double precioEntrada,
                   double precioSalida, double r0) {
  tagNEGOCIO n;
  n.FechaEntrada = entrada;
  n.HoraEntrada = hora;
  n.FechaSalida = salida;
  n.HoraSalida = 1730;
  n.Contratos = 1;
  n.PrecioEntrada = precioEntrada;
  n.PrecioSalida = precioSalida;
  n.Lado = 1;
  n.Resultado[0] = r0;
  n.Resultado[1] = r0 / 10;
  n.Resultado[2] = r0;
  n.BarraEntrada = 1;
  n.BarraSalida = 2;
  return n;
}

// A calculator of two figures over the system's closed trades: the count (id 1) and the sum of
// Resultado[0] (id 2); it records how it was asked.
class CCalculoFalso : public CFuenteLineal {
public:
  // Static because the instance is made by the registered factory, out of the test's reach. It
  // keeps counting from test to test, so a test that checks it must set it to 0 first.
  static inline int calculos = 0;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override {
    ++calculos;
    primera = lPrimera;
    ultima = lUltima;
    modoUsado = modo;
    CFuenteDatos* s = GetProveedor(0).Fuente;
    // Without a source the count becomes -1, which also keeps the loop below from running, so the
    // sum stays 0 and the null pointer is not used.
    n = s ? s->GetTotalDatos(1) : -1;
    suma = 0;
    for (int i = 0; i < n; ++i) suma += static_cast<tagNEGOCIO*>(s->GetDatosEx(i, 0))->Resultado[0];
  }
  st_variable GetDatos(int nId, int, int) override {
    // These ids must match the ones registered in ConCalculo; another id gets an empty value.
    if (nId == 1) return st_variable(n);
    if (nId == 2) return st_variable(suma);
    return st_variable();
  }
  long primera = 0, ultima = 0;
  YrbModoEx modoUsado{};
  int n = 0;
  double suma = 0;
};

// Registers the fake calculator for each test. The registration outlives a test, so TearDown
// replaces it with an empty factory and list, and a later test does not find this calculator by
// accident.
class ConCalculo : public ::testing::Test {
protected:
  void SetUp() override {
    // The two entries carry the ids that GetDatos answers. TRUE makes the count show as a whole
    // number, \"5\", while FALSE makes the sum show with decimals, \"24,00\".
    RegistrarEstadistica([] { return new CCalculoFalso; },
                         {{1, 200, 0, TRUE, "Negocios"}, {2, 200, 0, FALSE, "Neto"}});
  }
  void TearDown() override { RegistrarEstadistica({}, {}); }
};

}  // namespace

TEST(EscribirNegociosCSV, WritesTheFormThatReadsBackTheSameTrades) {
  const std::vector<tagNEGOCIO> negocios = NegociosEjemplo();
  // Stops here if the sample file changes its number of trades, before the field by field
  // comparison.
  ASSERT_EQ(negocios.size(), 5u);
  const std::string texto = EscribirNegociosCSV(negocios);
  std::istringstream entrada(texto);
  std::vector<tagNEGOCIO> leidos;
  tagERROR_NEGOCIOS error;
  ASSERT_TRUE(LeerNegociosCSV(entrada, leidos, error)) << error.mensaje;
  ASSERT_EQ(leidos.size(), negocios.size());
  for (std::size_t i = 0; i < negocios.size(); ++i) {
    const tagNEGOCIO& a = negocios[i];
    const tagNEGOCIO& b = leidos[i];
    EXPECT_EQ(std::tie(a.FechaEntrada, a.HoraEntrada, a.FechaSalida, a.HoraSalida, a.Contratos, a.Lado, a.BarraEntrada,
                       a.BarraSalida),
              std::tie(b.FechaEntrada, b.HoraEntrada, b.FechaSalida, b.HoraSalida, b.Contratos, b.Lado, b.BarraEntrada,
                       b.BarraSalida));
    // Prices and results are compared exactly, with no tolerance, so the writer has to put down
    // enough digits for the reader to get the same double back.
    EXPECT_EQ(a.PrecioEntrada, b.PrecioEntrada);
    EXPECT_EQ(a.PrecioSalida, b.PrecioSalida);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.Resultado[k], b.Resultado[k]) << i << " " << k;
  }
}

TEST(EscribirNegociosCSV, GoldenLines) {
  // The values exercise the number forms: time 5 must become \"0005\", 0.1 stays \"0.1\" without
  // stray digits, and -1e-7 comes out in exponent form, with its tenth, -1e-08, in Result1.
  tagNEGOCIO a = Negocio(20240102, 5, 20240104, 100.25, 0.1, -1e-7);
  a.Lado = 0;
  a.Contratos = 12;
  EXPECT_EQ(EscribirNegociosCSV({a}),
            "EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,Result1,Result2,"
            "EntryBar,ExitBar\n"
            "20240102,0005,20240104,1730,12,100.25,0.1,0,-1e-07,-1e-08,-1e-07,1,2\n");
  // No trades still give the heading line.
  EXPECT_EQ(EscribirNegociosCSV({}),
            "EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,Result1,Result2,"
            "EntryBar,ExitBar\n");
}

TEST(ArchivoEstadistica, GoldenBytesInWindows1252WithTheTextOnOneLine) {
  // The carriage return and the line feed each become a blank, hence the two blanks before \"de\";
  // a line break kept as it is would end the Sistema line early. The accented letter and the
  // quotation marks take one byte each in Windows-1252: E1, AB and BB.
  const std::string bytes = EscribirArchivoEstadistica("Cruce «rápido»\r\nde medias", {Negocio(20240102, 930, 20240104, 100, 110, 10)});
  EXPECT_EQ(bytes, std::string("Orvantis Estadistica 1\n"
                               "Sistema=Cruce \xAB" "r\xE1" "pido\xBB  de medias\n"
                               "EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,"
                               "Result1,Result2,EntryBar,ExitBar\n"
                               "20240102,0930,20240104,1730,1,100,110,1,10,1,10,1,2\n"));
  CString info, error;
  std::vector<tagNEGOCIO> negocios;
  ASSERT_TRUE(LeerArchivoEstadistica(std::string_view(bytes), info, negocios, error)) << error;
  // The text comes back in the program's own encoding, but the line break is gone for good: the
  // two blanks stay.
  EXPECT_EQ(info, "Cruce «rápido»  de medias");
  ASSERT_EQ(negocios.size(), 1u);
  EXPECT_EQ(negocios[0].PrecioSalida, 110.0);
  // The file has no column for this; the reader marks each trade it takes as closed.
  EXPECT_EQ(negocios[0].Cerrado, 1);
}

TEST(ArchivoEstadistica, FaultsNameTheirLineAndKeepNothing) {
  const std::string cabecera = "EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,"
                               "Result1,Result2,EntryBar,ExitBar\n";
  // A trade line without fault, put before the bad one, so the cases show that trades already read
  // are dropped too.
  const std::string bueno = "20240102,0930,20240104,1730,1,100,110,1,10,10,10,0,2\n";
  struct Caso {
    std::string bytes;
    const char* error;
  };
  const Caso casos[] = {
      {"", "línea 1: no es un archivo de estadística (se esperaba «Orvantis Estadistica 1»)"},
      {"Orvantis Estadistica 2\nSistema=x\n", "línea 1: no es un archivo de estadística (se esperaba «Orvantis Estadistica 1»)"},
      {"Orvantis Estadistica 1\n", "línea 2: falta el sistema («Sistema=...»)"},
      {"Orvantis Estadistica 1\nSistem=x\n", "línea 2: falta el sistema («Sistema=...»)"},
      {"Orvantis Estadistica 1\nSistema=x\n" + cabecera + bueno + "20240105,0930,20240106,1200,0,110,112.5,0,-5,-2,-2.5,3,4\n",
       "línea 5: contratos no válidos «0»"},
      {"Orvantis Estadistica 1\nSistema=x\n" + bueno + "20240105,0930\n",
       "línea 4: 2 campos, se esperan 13 (EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,"
       "Result0,Result1,Result2,EntryBar,ExitBar)"},
  };
  for (const Caso& c : casos) {
    // The outputs start filled, so finding them empty after the failure proves that the reader
    // cleared them.
    CString info = "antes", error;
    std::vector<tagNEGOCIO> negocios(2);
    EXPECT_FALSE(LeerArchivoEstadistica(std::string_view(c.bytes), info, negocios, error)) << c.bytes;
    EXPECT_EQ(error, c.error) << c.bytes;
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_TRUE(negocios.empty());
  }
  // CRLF line ends and no trades at all read.
  CString info, error;
  std::vector<tagNEGOCIO> negocios;
  EXPECT_TRUE(LeerArchivoEstadistica(std::string_view("Orvantis Estadistica 1\r\nSistema=\r\n"), info, negocios, error))
      << error;
  EXPECT_TRUE(negocios.empty());
}

TEST(ArchivoEstadistica, AFileThatIsMissingOrTooLargeIsRefusedBeforeReading) {
  ScratchFolder dir;
  CString info, error;
  std::vector<tagNEGOCIO> negocios;
  EXPECT_FALSE(LeerArchivoEstadistica(CString((dir / "no.stk")), info, negocios, error));
  EXPECT_EQ(error, CString("no se puede abrir «" + (dir / "no.stk") + "»"));
  const std::string grande = (dir / "grande.stk");
  {
    // The inner block closes the stream, so its bytes are on disk before the file is resized.
    std::ofstream f(grande, std::ios::binary);
    f << "Orvantis Estadistica 1\nSistema=x\n";
  }
  // Stretches the file to one byte past the limit without the test having to write that much; its
  // head is valid, so the size is what must be named in the error.
  std::filesystem::resize_file(grande, kMaximoArchivoEstadistica + 1);
  EXPECT_FALSE(LeerArchivoEstadistica(CString(grande), info, negocios, error));
  EXPECT_EQ(error, CString("«" + grande + "» es demasiado grande para ser un archivo de estadística"));
}

TEST(NombreArchivoSistema, TheSystemsTextMadeAFileName) {
  // Separators, reserved characters and control characters each become \"_\", and so does each
  // pair of points. \"../../etc/passwd\" thus starts with four of them: pair, slash, pair, slash.
  // In \"v1.2...3\" the first two points make one \"_\" and the third stays. Outer blanks go, and
  // a text with nothing left becomes \"Sistema\".
  const std::pair<const char*, const char*> casos[] = {
      {"Cruce de medias", "Cruce de medias"},
      {"../../etc/passwd", "____etc_passwd"},
      {"a\\b/c", "a_b_c"},
      {"<>:\"|?*", "_______"},
      {"tab\there\x01", "tab_here_"},
      {"   Sistema RSI  ", "Sistema RSI"},
      {"", "Sistema"},
      {"    ", "Sistema"},
      {"..", "_"},
      {"v1.2...3", "v1.2_.3"},
  };
  for (const auto& [texto, nombre] : casos) EXPECT_EQ(NombreArchivoSistema(texto), nombre) << texto;
  // At most 100 characters, whole ones: "á" takes two bytes.
  EXPECT_EQ(NombreArchivoSistema(CString(std::string(150, 'x'))), CString(std::string(100, 'x')));
  std::string acentos;
  for (int i = 0; i < 120; ++i) acentos += "á";
  // GetLength counts bytes: 120 letters are cut to 100, and each takes two bytes, which makes 200.
  EXPECT_EQ(NombreArchivoSistema(CString(acentos)).GetLength(), 200);
  // Blanks left at the cut go too.
  EXPECT_EQ(NombreArchivoSistema(CString(std::string(99, 'x') + "  y")), CString(std::string(99, 'x')));
}

TEST_F(ConCalculo, TheStatisticsOfTheTradesComeFromTheRegisteredCalculatorAsTheSystemComputesThem) {
  std::vector<tagVALOR_ESTADISTICA> valores;
  CCalculoFalso::calculos = 0;
  ASSERT_TRUE(CalcularResultados(NegociosEjemplo(), valores));
  // One calculation serves both figures; it is not run again for each.
  EXPECT_EQ(CCalculoFalso::calculos, 1);
  ASSERT_EQ(valores.size(), 2u);
  EXPECT_EQ(valores[0].nombre, "Negocios");
  EXPECT_EQ(valores[0].valor, "5");
  EXPECT_EQ(valores[1].nombre, "Neto");
  EXPECT_EQ(valores[1].valor, "24,00");
  // Takes the calculator away in the middle of the test. valores still holds the two figures from
  // before, so its being empty below shows that a failed call clears it.
  RegistrarEstadistica({}, {});
  EXPECT_FALSE(HayEstadisticaRegistrada());
  EXPECT_FALSE(CalcularResultados(NegociosEjemplo(), valores));
  EXPECT_TRUE(valores.empty());
}

TEST(TextoValorEstadistica, IntegersAsTheyAreOthersAsTheProgramShowsNumbers) {
  // With TRUE the third argument is shown and the first ignored; with FALSE it is the first that
  // counts, rounded to two decimals with points between thousands.
  EXPECT_EQ(TextoValorEstadistica(0, TRUE, 20240115), "20240115");
  EXPECT_EQ(TextoValorEstadistica(1234567.891, FALSE, 0), "1.234.567,89");
  EXPECT_EQ(TextoValorEstadistica(-5.62, FALSE, 0), "-5,62");
  EXPECT_EQ(TextoValorEstadistica(0.0, FALSE, 0), "0,00");
  // A loss that rounds to nothing is no negative zero.
  EXPECT_EQ(TextoValorEstadistica(-0.001, FALSE, 0), "0,00");
  EXPECT_EQ(TextoValorEstadistica(-0.0, FALSE, 0), "0,00");
}

TEST_F(ConCalculo, TheDocumentTakesTheSystemsTextAndClosedTradesAndSavesAndReadsThem) {
  CSistema sistema;
  sistema.SetNombreFuente("Cruce de medias");
  for (const tagNEGOCIO& n : NegociosEjemplo()) sistema.AgregarNegocioCerrado(n);
  tagFUENTE_DATOS fuente;
  // Deliberately unlike the system's name: the document must take its text from the system, not
  // from the entry that points to it.
  fuente.Nombre = "otro nombre";
  fuente.Fuente = &sistema;
  CEstadisticaDoc doc;
  doc.SetSistema(fuente);
  EXPECT_EQ(doc.GetInfo(), "Cruce de medias");
  ASSERT_EQ(doc.GetNegocios().size(), 5u);
  // The copies held by the document do not point back to a source, so they do not hang on the
  // system they came from.
  EXPECT_EQ(doc.GetNegocios()[0].Fuente, nullptr);
  // SetSistema only takes the data over. The figures come with Inicializate, which therefore has
  // to be called after it.
  EXPECT_FALSE(doc.HayResultados());
  doc.Inicializate();
  ASSERT_TRUE(doc.HayResultados());
  EXPECT_EQ(doc.GetResultados()[1].valor, "24,00");

  ScratchFolder dir;
  const std::string ruta = (dir / "cruce.stk");
  ASSERT_TRUE(doc.OnSaveDocument(ruta.c_str()));
  // Saving adds nothing of its own: the file is exactly what the writer function gives for the
  // same text and trades.
  EXPECT_EQ(Leer(ruta), EscribirArchivoEstadistica("Cruce de medias", NegociosEjemplo()));

  CEstadisticaDoc otro;
  ASSERT_TRUE(otro.OnOpenDocument(ruta.c_str()));
  EXPECT_EQ(otro.GetInfo(), "Cruce de medias");
  EXPECT_EQ(otro.GetNegocios().size(), 5u);
  // Opening computes the statistics again.
  ASSERT_TRUE(otro.HayResultados());
  EXPECT_EQ(otro.GetResultados()[0].valor, "5");
  // Computing the statistics during opening must not mark the document as changed.
  EXPECT_FALSE(otro.IsModified());
  // The report lies beside the file being opened.
  EXPECT_EQ(otro.GetNombreInforme(), CString((dir / "cruce")));

  // A source that is not a trading system changes nothing.
  tagFUENTE_DATOS nada;
  nada.Nombre = "x";
  otro.SetSistema(nada);
  EXPECT_EQ(otro.GetInfo(), "Cruce de medias");
}

TEST_F(ConCalculo, OnlyTheClosedTradesOfTheSystemGoIntoTheDocument) {
  CSistema sistema;
  sistema.SetNombreFuente("S");
  const auto negocios = NegociosEjemplo();
  sistema.AgregarNegocioCerrado(negocios[0]);
  sistema.AgregarNegocioCerrado(negocios[1]);
  tagFUENTE_DATOS fuente;
  fuente.Fuente = &sistema;
  CEstadisticaDoc doc;
  doc.SetSistema(fuente);
  // Two of the five sample trades were handed to the system, and just those two arrive.
  EXPECT_EQ(doc.GetNegocios().size(), 2u);
  // Without a path the report goes to the temporary folder under the system's text.
  EXPECT_TRUE(doc.GetNombreInforme().View().ends_with("Temp/S"));
}

TEST_F(ConCalculo, ADamagedFileOpensNothingAndSaysWhy) {
  ScratchFolder dir;
  const std::string ruta = (dir / "roto.stk");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the document opens it. Its third line has 2 of the 13 fields.
  std::ofstream(ruta, std::ios::binary) << "Orvantis Estadistica 1\nSistema=S\n20240102,0930\n";
  orv::ScriptedUiDriver driver;
  // From here on the driver collects the messages, so the error can be read below instead of
  // waiting for somebody to close it.
  orv::ScopedModalDriver instalado(driver);
  CEstadisticaDoc doc;
  EXPECT_FALSE(doc.OnOpenDocument(ruta.c_str()));
  ASSERT_EQ(driver.Texts().size(), 1u);
  EXPECT_NE(driver.Texts()[0].find("El archivo de estadística está dañado: línea 3: 2 campos"), std::string::npos)
      << driver.Texts()[0];
  EXPECT_TRUE(doc.GetNegocios().empty());
  EXPECT_TRUE(doc.GetInfo().IsEmpty());
}

// The file the screenshots open: the document's own save of the example trades.
TEST(ArchivoEstadistica, TheExampleFileIsWhatTheDocumentSaves) {
  CEstadisticaDoc doc;
  // Hands over text and trades directly, with no CSistema and no calculator registered by this
  // test: saving does not need the statistics to be computed.
  doc.SetDatosSistema("Sistema de ejemplo", NegociosEjemplo());
  ScratchFolder dir;
  const std::string ruta = (dir / "ejemplo.stk");
  ASSERT_TRUE(doc.OnSaveDocument(ruta.c_str()));
  // A change in the file format or in the sample trades makes this fail until the example file is
  // saved anew from the document.
  EXPECT_EQ(Leer(ruta), Leer(orv::test::SourceDir() + "/tools/appshot/scripts/ejemplo.stk"))
      << "tools/appshot/scripts/ejemplo.stk no es lo que guarda el documento";
}
