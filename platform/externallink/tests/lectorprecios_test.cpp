// The tolerant reader of the price files: good bars of a damaged file are kept, the damage is
// counted and named, and nothing in a file can make it read outside what it holds.
#include "externallink/lectorprecios.h"

#include "base/fields.h"
#include "testsupport/scratch_folder.h"
#include "yrbcore/simbolo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<long> Fechas(const std::vector<tagBARRA>& barras) {
  std::vector<long> f;
  for (const tagBARRA& b : barras) f.push_back(b.Fecha * 10000 + b.Hora);
  return f;
}

// Reads the file at ruta into `leidas` (whatever it held before) and expects the very bars, the
// counts, the first fault, the kind and the form that the same text read in memory gives; answers
// the file's reading.
tagLECTURA_PRECIOS LeerComoElTexto(const std::string& ruta, const std::string& texto, std::vector<tagBARRA> leidas = {}) {
  std::vector<tagBARRA> esperadas;
  tagLECTURA_PRECIOS l1, l2;
  EXPECT_TRUE(LeerFicheroPrecios(ruta, leidas, l1));
  LeerTextoPrecios(texto, esperadas, l2);
  EXPECT_EQ(leidas.size(), esperadas.size());
  if (leidas.size() == esperadas.size()) {
    EXPECT_EQ(std::memcmp(leidas.data(), esperadas.data(), leidas.size() * sizeof(tagBARRA)), 0);
  }
  EXPECT_EQ(l1.nLineasDescartadas, l2.nLineasDescartadas);
  EXPECT_EQ(l1.nFueraDeOrden, l2.nFueraDeOrden);
  EXPECT_EQ(l1.error, l2.error);
  EXPECT_EQ(l1.bIntradia, l2.bIntradia);
  EXPECT_EQ(l1.nForma, l2.nForma);
  return l1;
}

TEST(LeerTextoPrecios, ReadsTheBarCsvForm) {
  std::vector<tagBARRA> barras;
  tagLECTURA_PRECIOS l;
  LeerTextoPrecios("Date,Time,Open,High,Low,Close,Volume,OpenInterest\r\n"
                   "20240102,0930,100.5,101.25,99.75,100,12000,7\r\n"
                   "\r\n"
                   "20240102,0931,100,102,99,101,,\n"
                   "20240102,0932,101,103,100,102.5,1e3,0",  // no line end at the end
                   barras, l);
  EXPECT_TRUE(l.bLeido);
  EXPECT_TRUE(l.bIntradia);
  EXPECT_EQ(l.nLineasDescartadas, 0);
  ASSERT_EQ(barras.size(), 3u);
  EXPECT_EQ(barras[0].Hora, 930);
  EXPECT_EQ(barras[0].Apertura, 100.5);
  EXPECT_EQ(barras[0].Maximo, 101.25);
  EXPECT_EQ(barras[0].Minimo, 99.75);
  EXPECT_EQ(barras[0].Cierre, 100.0);
  EXPECT_EQ(barras[0].Volumen, 12000.0);
  EXPECT_EQ(barras[0].InteresAbierto, 7.0);
  EXPECT_EQ(barras[1].Volumen, 0.0);
  EXPECT_EQ(barras[2].Volumen, 1000.0);
}

// One damaged line among good ones: the line is skipped, counted and named.
TEST(LeerTextoPrecios, SkipsEachKindOfDamagedLine) {
  const std::string buena1 = "20240102,,10,11,9,10.5,100,0\n";
  const std::string buena2 = "20240104,,11,12,10,11.5,100,0\n";
  struct Caso {
    const char* linea;
    const char* error;
  } casos[] = {
      {"20240103,,10,11,9", "línea 2: 5 campos"},
      {"20240103,,10,11,9,10.5,100,0,5", "línea 2: más de 8 campos"},
      {"20240103,,10,once,9,10.5,100,0", "línea 2: máxima no válida «once»"},
      {"20240103,,10,11,9,1e999,100,0", "línea 2: cierre no válida «1e999»"},
      {"2024013,,10,11,9,10.5,100,0", "línea 2: fecha no válida «2024013»"},
      {"20240230,,10,11,9,10.5,100,0", "línea 2: fecha no válida «20240230»"},
      {"20240103,0930,10,11,9,10.5,100,0", "línea 2: barra con hora en un fichero diario"},
      {"20240103,,10,11,9,,100,0", "línea 2: cierre no válida «»"},
      {"", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    std::vector<tagBARRA> barras;
    tagLECTURA_PRECIOS l;
    LeerTextoPrecios(buena1 + c.linea + "\n" + buena2, barras, l);
    EXPECT_EQ(Fechas(barras), (std::vector<long>{202401020000, 202401040000}));
    if (c.error == nullptr) {
      EXPECT_EQ(l.nLineasDescartadas, 0);
      continue;
    }
    EXPECT_EQ(l.nLineasDescartadas, 1);
    EXPECT_EQ(std::string(l.error.View()).rfind(c.error, 0), 0u) << l.error.View();
  }
}

TEST(LeerTextoPrecios, PutsUnsortedBarsInOrderAndDropsRepeatedOnes) {
  std::vector<tagBARRA> barras;
  tagLECTURA_PRECIOS l;
  LeerTextoPrecios("20240105,,1,1,1,1,0,0\n"
                   "20240102,,2,2,2,2,0,0\n"
                   "20240103,,3,3,3,3,0,0\n"
                   "20240102,,4,4,4,4,0,0\n"  // a second bar for 2 January: the first one stays
                   "20240104,,5,5,5,5,0,0\n",
                   barras, l);
  EXPECT_EQ(Fechas(barras), (std::vector<long>{202401020000, 202401030000, 202401040000, 202401050000}));
  EXPECT_EQ(barras[0].Cierre, 2.0);
  EXPECT_EQ(l.nFueraDeOrden, 2);
  EXPECT_EQ(l.nLineasDescartadas, 1);
  EXPECT_EQ(l.error, CString("barra repetida (misma fecha y hora que otra)"));
}

// A repeated bar in a file otherwise in order is dropped too: the first of the two stays.
TEST(LeerTextoPrecios, DropsARepeatedBarOfAFileInOrder) {
  std::vector<tagBARRA> barras;
  tagLECTURA_PRECIOS l;
  LeerTextoPrecios("20240102,,1,1,1,1,0,0\n"
                   "20240103,,2,2,2,2,0,0\n"
                   "20240103,,3,3,3,3,0,0\n"
                   "20240104,,4,4,4,4,0,0\n",
                   barras, l);
  EXPECT_EQ(Fechas(barras), (std::vector<long>{202401020000, 202401030000, 202401040000}));
  EXPECT_EQ(barras[1].Cierre, 2.0);
  EXPECT_EQ(l.nFueraDeOrden, 0);
  EXPECT_EQ(l.nLineasDescartadas, 1);
  EXPECT_EQ(l.error, CString("barra repetida (misma fecha y hora que otra)"));
}

TEST(LeerTextoPrecios, AFileOfNothingButDamageGivesNoBars) {
  std::vector<tagBARRA> barras;
  tagLECTURA_PRECIOS l;
  LeerTextoPrecios(std::string("\x00\xff\x01,,,\nbasura\n", 14), barras, l);
  EXPECT_TRUE(l.bLeido);
  EXPECT_TRUE(barras.empty());
  EXPECT_EQ(l.nLineasDescartadas, 2);
}

// A market-breadth file, announced by its header: advances, declines and their volumes land in
// the high, low, volume and open-interest fields; an empty count is a bar without that value, a
// negative one or a price line is damage.
TEST(LeerTextoPrecios, ReadsTheBreadthForm) {
  std::vector<tagBARRA> barras;
  tagLECTURA_PRECIOS l;
  LeerTextoPrecios("Date,Time,Advances,Declines,UpVolume,DownVolume\n"
                   "20240102,,1850,1320,912000000,655000000\n"
                   "20240103,,1200,,500,400\n"
                   "20240104,,-5,10,1,1\n"
                   "20240105,,10,11,9,10.5,100,0\n"
                   "20240108,,7,3,2,1\n",
                   barras, l);
  EXPECT_EQ(l.nForma, BARRAS_AMPLITUD);
  EXPECT_FALSE(l.bIntradia);
  EXPECT_EQ(Fechas(barras), (std::vector<long>{202401020000, 202401030000, 202401080000}));
  EXPECT_EQ(l.nLineasDescartadas, 2);
  EXPECT_EQ(std::string(l.error.View()), "línea 4: avances no válidos «-5»");
  EXPECT_EQ(barras[0].Maximo, 1850.0);
  EXPECT_EQ(barras[0].Minimo, 1320.0);
  EXPECT_EQ(barras[0].Volumen, 912000000.0);
  EXPECT_EQ(barras[0].InteresAbierto, 655000000.0);
  EXPECT_EQ(barras[0].Apertura, 0.0);
  EXPECT_EQ(barras[0].Cierre, 0.0);
  EXPECT_EQ(barras[1].Minimo, YRB_SIN_VALOR);
  // Without its header a breadth file is read as prices, and none of its lines is a price bar.
  LeerTextoPrecios("20240102,,1850,1320,912000000,655000000\n", barras, l);
  EXPECT_EQ(l.nForma, BARRAS_PRECIOS);
  EXPECT_TRUE(barras.empty());
  EXPECT_EQ(l.nLineasDescartadas, 1);
}

TEST(LeerFicheroPrecios, MissingFileIsAFailure) {
  orv::test::ScratchFolder d;
  std::vector<tagBARRA> barras(3);
  tagLECTURA_PRECIOS l;
  EXPECT_FALSE(LeerFicheroPrecios(d / "no.fd", barras, l));
  EXPECT_FALSE(l.bLeido);
  EXPECT_TRUE(barras.empty());
  EXPECT_NE(std::string(l.error.View()).find("no se puede abrir"), std::string::npos);
}

// The file is read in blocks: lines that straddle two blocks, and over-long lines that span
// several, read exactly as the same text in memory.
TEST(LeerFicheroPrecios, ReadsInBlocksAsTheTextReads) {
  orv::test::ScratchFolder d;
  std::string texto = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  long fecha = 20000103;
  for (int i = 0; texto.size() < (3u << 20); ++i) {
    if (i % 5000 == 17) texto += std::string(3000, 'x') + "\n";  // too long: skipped
    if (i % 7001 == 30) texto += std::string(1024, '9') + "\n";   // just short enough, but no bar
    texto += std::to_string(fecha) + "," + (i % 2 ? "0931" : "0930") + ",1.5,2.5,0.5,2,100,0\r\n";
    if (i % 2) fecha = CFuenteMemoria::SumarDias(fecha, 1);
  }
  texto += std::string(5000, 'y');  // an over-long last line without line end
  const std::string ruta = d.Write("a.min", texto);
  std::vector<tagBARRA> leidas, esperadas;
  tagLECTURA_PRECIOS l1, l2;
  ASSERT_TRUE(LeerFicheroPrecios(ruta, leidas, l1));
  LeerTextoPrecios(texto, esperadas, l2);
  EXPECT_EQ(Fechas(leidas), Fechas(esperadas));
  EXPECT_EQ(l1.nLineasDescartadas, l2.nLineasDescartadas);
  EXPECT_EQ(l1.error, l2.error);
  EXPECT_GT(l1.nLineasDescartadas, 10);
  EXPECT_EQ(std::string(l1.error.View()).rfind("línea 19: línea demasiado larga", 0), 0u) << l1.error.View();
}

// A file large enough is read by several threads, each taking the lines that start in its share
// of the bytes: whatever the damage and wherever the shares cut it, the bars, the count of skipped
// lines, the first fault with its line number and the kind read as the same text in memory does.
TEST(LeerFicheroPrecios, ALargeFileReadBySeveralThreadsReadsAsTheText) {
  orv::test::ScratchFolder d;
  for (const bool amplitud : {false, true}) {
    std::string texto = amplitud ? "Date,Time,Advances,Declines,UpVolume,DownVolume\n"
                                 : "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    long fecha = 19000101;
    texto.reserve(10u << 20);
    for (int i = 0; texto.size() < (9u << 20); ++i) {
      if (i % 90001 == 5) texto += std::string(3000, 'x') + "\n";   // too long
      if (i % 70003 == 9) texto += "20240230,0930,1,2,0,1,1,0\n";    // no such date
      if (i % 50021 == 11) texto += "\r\n\n";                        // empty lines
      if (i % 65537 == 13) texto += std::to_string(fecha) + "\n";     // too few fields
      const std::string f = std::to_string(fecha);
      if (amplitud)
        texto += f + ",," + std::to_string(1000 + i % 37) + "," + std::to_string(900 + i % 41) + ",5e6," + (i % 3 ? "3000000" : "") + "\n";
      else
        texto += f + ",," + std::to_string(100 + i % 7) + ".25,101.5,99.125," + std::to_string(100 + i % 5) + "." +
                 std::to_string(i % 100) + "," + std::to_string(i % 9000) + ",-" + std::to_string(i % 3) + "\r\n";
      if (i % 40009 == 17) texto += f + ",,1,2,0,1,1,0\n";  // the same date again
      fecha = CFuenteMemoria::SumarDias(fecha, 1);
      if (i % 123457 == 100) fecha = CFuenteMemoria::SumarDias(fecha, -30);  // out of order
    }
    texto += "20991231,,1,2,0,1,1";  // a last line without line end (and a field short)
    const tagLECTURA_PRECIOS l1 = LeerComoElTexto(d.Write(amplitud ? "b.fd" : "a.fd", texto), texto, std::vector<tagBARRA>(5));
    EXPECT_GT(l1.nLineasDescartadas, 50);
    EXPECT_GT(l1.nFueraDeOrden, 0);
  }
}

// The threads read a large file into room judged from samples of its lines; a stretch of lines far
// shorter than the samples (here a million empty lines between them) overflows that room, and the
// file is read another way, to the same bars and faults as the text in memory.
TEST(LeerFicheroPrecios, ALargeFileWithMoreLinesThanItsSamplesShowReadsAsTheText) {
  orv::test::ScratchFolder d;
  std::string texto = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  long fecha = 19000101;
  const auto barras = [&](std::size_t hasta) {
    for (int i = 0; texto.size() < hasta; ++i) {
      texto += std::to_string(fecha) + ",," + std::to_string(100 + i % 7) + ".25,   101.5,99.125,100.5,   " +
               std::to_string(i % 9000) + ",0\n";
      if (i % 50000 == 7) texto += "20240230,,1,2,0,1,1,0\n";  // no such date
      fecha = CFuenteMemoria::SumarDias(fecha, 1);
    }
  };
  barras(9u << 19);
  texto += std::string(1u << 20, '\n');
  barras(10u << 20);
  EXPECT_GT(LeerComoElTexto(d.Write("a.fd", texto), texto).nLineasDescartadas, 1);
}

tagSIMBOLO Simbolo(const char* codigo, const char* mercado, const char* path = "") {
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, codigo);
  orv::SetTextField(s.Mercado, mercado);
  orv::SetTextField(s.Path, path);
  return s;
}

TEST(RutaBasePrecios, FollowsTheDataServersLayout) {
  struct Caso {
    tagSIMBOLO simbolo;
    const char* ruta;
  } casos[] = {
      {Simbolo("010001SAN", "0001"), "/d/Livaro/Datos/01/0001/010001SAN"},
      {Simbolo("010001SAN", "0001", "Livaro/Datos/01/0001/010001SAN"), "/d/Livaro/Datos/01/0001/010001SAN"},
      {Simbolo("010001SAN", "0001", "Livaro\\Datos\\otra\\SAN"), "/d/Livaro/Datos/otra/SAN"},
      {Simbolo("010001SAN", "0001", "Livaro/Datos/../../etc/passwd"), "/d/Livaro/Datos/01/0001/010001SAN"},
      {Simbolo("010001SAN", "0001", "/etc/passwd"), "/d/Livaro/Datos/01/0001/010001SAN"},
      {Simbolo("01/../x", "..", ""), "/d/Livaro/Datos/01/0000/01_.._x"},
      {Simbolo("", "", ""), "/d/Livaro/Datos/00/0000/_"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta);
    EXPECT_EQ(RutaBasePrecios("/d/Livaro/Datos/", c.simbolo), c.ruta);
  }
  EXPECT_EQ(RutaBasePrecios("/d/Livaro/Datos", Simbolo("02X", "0003")), "/d/Livaro/Datos/02/0003/02X");
}

TEST(RutaBasePrecios, FindsFoldersWithoutRegardToCase) {
  orv::test::ScratchFolder d;
  d.Write("Livaro/DATOS/01/0001/010001SAN.fd", "x");
  const std::string base = RutaBasePrecios(d / "Livaro/Datos/", Simbolo("010001SAN", "0001"));
  EXPECT_EQ(base, d / "Livaro/DATOS/01/0001/010001SAN");
}

}  // namespace
