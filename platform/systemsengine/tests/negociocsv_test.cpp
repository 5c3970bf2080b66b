// Trade files: the documented form, and a clear error for every fault, keeping nothing.
#include "systemsengine/negociocsv.h"
#include "systemsengine/sistema.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Feeds trade texts to the reader through a string stream, so most cases need no file. The tests
// cover the accepted variations of the form and then its faults, where the error must carry the
// line number and a message and the output must end up empty. The last test leaves the reader
// aside and checks how a system stores a recorded trade.
BOOL Leer(const std::string& texto, std::vector<tagNEGOCIO>& negocios, tagERROR_NEGOCIOS& error) {
  std::istringstream entrada(texto);
  return LeerNegociosCSV(entrada, negocios, error);
}

}  // namespace

TEST(LeerNegociosCSV, TheDocumentedForm) {
  std::vector<tagNEGOCIO> n;
  tagERROR_NEGOCIOS error;
  // One text for the tolerated variations: a heading, CRLF as well as LF line ends, an empty line
  // between trades, empty times, a number with an exponent, and a last line without a line end.
  ASSERT_TRUE(Leer("EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,Result1,Result2,"
                   "EntryBar,ExitBar\r\n"
                   "20240102,0930,20240104,1730,2,100.5,110,1,19,9.45,9.5,0,2\r\n"
                   "\n"
                   "20240105,,20240105,,1,110,112.5,0,-2.5,-2.27,-2.5e0,3,3",
                   n, error))
      << error.mensaje;
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].FechaEntrada, 20240102);
  EXPECT_EQ(n[0].HoraEntrada, 930);
  EXPECT_EQ(n[0].FechaSalida, 20240104);
  EXPECT_EQ(n[0].HoraSalida, 1730);
  EXPECT_EQ(n[0].Contratos, 2);
  EXPECT_EQ(n[0].PrecioEntrada, 100.5);
  EXPECT_EQ(n[0].PrecioSalida, 110.0);
  EXPECT_EQ(n[0].Lado, 1);
  EXPECT_EQ(n[0].Resultado[1], 9.45);
  EXPECT_EQ(n[0].BarraSalida, 2);
  // The file says nothing of open or closed; the reader sets both marks.
  EXPECT_EQ(n[0].Cerrado, 1);
  EXPECT_EQ(n[0].Abierto, 0);
  // An empty time is read as 0.
  EXPECT_EQ(n[1].HoraEntrada, 0);
  EXPECT_EQ(n[1].Lado, 0);
  EXPECT_EQ(n[1].Resultado[2], -2.5);
  EXPECT_EQ(n[1].BarraEntrada, 3);

  // n still holds the two trades from above: an empty text is no fault, and it clears what was
  // there.
  ASSERT_TRUE(Leer("", n, error));
  EXPECT_TRUE(n.empty());
}

TEST(LeerNegociosCSV, EveryFaultNamesItsLineAndKeepsNothing) {
  const std::string bueno = "20240102,,20240103,,1,10,11,1,1,10,1,0,1\n";
  // Each row breaks one rule. Dates are checked against the calendar, so 30 February fails, and
  // \"inf\" and \"nan\" are refused although they can be read as doubles. \"Out of order\" is
  // measured against the trade before: entry 20240101 follows 20240102 here.
  struct Caso {
    std::string linea;
    const char* mensaje;
  } casos[] = {
      {"20240102,,20240103,,1,10,11,1,1,10,1,0", "línea 2: 12 campos, se esperan 13"},
      {"20240102,,20240103,,1,10,11,1,1,10,1,0,1,9", "línea 2: más de 13 campos"},
      {"20240230,,20240303,,1,10,11,1,1,10,1,0,1", "línea 2: fecha de entrada no válida «20240230»"},
      {"2024013,,20240303,,1,10,11,1,1,10,1,0,1", "línea 2: fecha de entrada no válida «2024013»"},
      {"20240102,2400,20240303,,1,10,11,1,1,10,1,0,1", "línea 2: hora de entrada no válida «2400»"},
      {"20240102,,20241301,,1,10,11,1,1,10,1,0,1", "línea 2: fecha de salida no válida «20241301»"},
      {"20240102,,20240103,9:30,1,10,11,1,1,10,1,0,1", "línea 2: hora de salida no válida «9:30»"},
      {"20240102,,20240103,,0,10,11,1,1,10,1,0,1", "línea 2: contratos no válidos «0»"},
      {"20240102,,20240103,,1.5,10,11,1,1,10,1,0,1", "línea 2: contratos no válidos «1.5»"},
      {"20240102,,20240103,,1,x,11,1,1,10,1,0,1", "línea 2: precio de entrada no válido «x»"},
      {"20240102,,20240103,,1,10,inf,1,1,10,1,0,1", "línea 2: precio de salida no válido «inf»"},
      {"20240102,,20240103,,1,10,11,L,1,10,1,0,1", "línea 2: lado no válido «L»"},
      {"20240102,,20240103,,1,10,11,1,,10,1,0,1", "línea 2: resultado no válido «»"},
      {"20240102,,20240103,,1,10,11,1,1,10,nan,0,1", "línea 2: resultado no válido «nan»"},
      {"20240102,,20240103,,1,10,11,1,1,10,1,-1,1", "línea 2: barra no válida «-1»"},
      {"20240104,,20240103,,1,10,11,1,1,10,1,0,1", "línea 2: salida anterior a la entrada"},
      {"20240102,,20240103,,1,10,11,1,1,10,1,5,1", "línea 2: barra de salida anterior a la de entrada"},
      {"20240101,,20240102,,1,10,11,1,1,10,1,0,1", "línea 2: negocio fuera de orden"},
      {std::string(1100, '1'), "línea 2: línea demasiado larga"},
  };
  for (const Caso& c : casos) {
    std::vector<tagNEGOCIO> n;
    tagERROR_NEGOCIOS error;
    EXPECT_FALSE(Leer(bueno + c.linea + "\n" + bueno, n, error)) << c.linea;
    EXPECT_TRUE(n.empty());
    EXPECT_EQ(error.nLinea, 2);
    // Only the beginning is compared, so a message may go on after it, as the one about missing
    // fields does with their names.
    EXPECT_EQ(std::string(static_cast<const char*>(error.mensaje)).rfind(c.mensaje, 0), 0u)
        << static_cast<const char*>(error.mensaje);
  }
  std::vector<tagNEGOCIO> n;
  tagERROR_NEGOCIOS error;
  EXPECT_FALSE(LeerNegociosCSV(CString("/nonexistent/negocios.csv"), n, error));
  // A file that cannot be opened has no line to blame, so the number is 0.
  EXPECT_EQ(error.nLinea, 0);
}

TEST(CSistema, RecordedTradesJoinTheClosedOnes) {
  CSistema s;
  tagNEGOCIO n;
  n.Resultado[0] = 3;
  // Set against what is expected below: the system marks its stored trade as closed, whatever the
  // mark it came with.
  n.Abierto = 1;
  s.AgregarNegocioCerrado(n);
  EXPECT_EQ(s.GetTotalDatos(1), 1);
  EXPECT_EQ(static_cast<tagNEGOCIO*>(s.GetDatosEx(0, 0))->Abierto, 0);
  EXPECT_EQ(static_cast<tagNEGOCIO*>(s.GetDatosEx(0, 0))->Cerrado, 1);
}
