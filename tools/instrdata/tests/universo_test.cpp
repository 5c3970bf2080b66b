/*
 * Checks the default instrument universe in two stages: first the records and texts built in
 * memory, then the files that Generar writes from them. The in-memory tests share BuscarMercado,
 * which ties a symbol to its market, and ComprobarSemana, which applies the same weekly rules to
 * markets and symbols. The file tests write into a folder of the fixture and compare whole
 * contents, first with records rebuilt in memory and then with the files kept under data/. A
 * change to the tables that alters the output therefore needs the generator run again before the
 * last test passes.
 */
#include "universo.h"

#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"
#include "testsupport/source_dir.h"
#include "markets/textkey.h"
#include "symbols/campos.h"
#include "symbols/simbolosorvantis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using orv::test::AppFoldersWithData;
using orv::test::CountBytes;
using orv::test::ReadFile;
namespace instrdata = orv::instrdata;

// The pointer leads into the caller's vector, which must outlive it unchanged. Null means the code
// is not listed, and callers assert against it before reading the market.
const st_mercado* BuscarMercado(const std::vector<st_mercado>& mercados, std::string_view codigo) {
  for (const st_mercado& m : mercados) {
    if (orv::FieldBytes(m.Codigo) == codigo) return &m;
  }
  return nullptr;
}

// Days 0 to 4 are Monday to Friday and must be active; days 5 and 6 must be closed and hold no
// periods. A failed ASSERT leaves only this helper, and the calling test goes on.
void ComprobarSemana(const st_periodo (&semana)[kDiasSemana], const std::string& quien) {
  for (int d = 0; d < kDiasSemana; ++d) {
    const st_periodo& p = semana[d];
    EXPECT_EQ(p.Activo != 0, d < 5) << quien << " day " << d;
    if (p.Activo == 0) {
      EXPECT_EQ(p.NumPeriodos, 0) << quien;
      continue;
    }
    // Both bounds are asserted before the loop, because a count beyond kPeriodosDia would index
    // past Periodos.
    ASSERT_GE(p.NumPeriodos, 1) << quien;
    ASSERT_LE(p.NumPeriodos, kPeriodosDia) << quien;
    std::int32_t anterior = 0;
    for (int k = 0; k < p.NumPeriodos; ++k) {
      const st_intervalo& i = p.Periodos[k];
      // A period may open exactly when the previous one closes: the Spanish market's 08:30-09:00
      // is followed by 09:00-17:35, so 32400 >= 32400 passes, while an overlap fails.
      EXPECT_GE(i.Apertura, anterior) << quien << " period " << k;
      EXPECT_LT(i.Apertura, i.Cierre) << quien << " period " << k;
      EXPECT_LE(i.Cierre - i.Apertura, kPeriodoDiaCompleto) << quien;
      EXPECT_LT(i.Cierre, kSegundosDia) << quien;
      anterior = i.Cierre;
    }
  }
}

TEST(DefaultUniverse, MarketsHaveRealWeeks) {
  const std::vector<st_mercado> mercados = instrdata::Mercados();
  ASSERT_GE(mercados.size(), 5u);
  std::set<std::string> codigos;
  for (const st_mercado& m : mercados) {
    const std::string codigo(orv::FieldBytes(m.Codigo));
    EXPECT_TRUE(codigos.insert(codigo).second) << codigo;
    EXPECT_EQ(codigo.size(), 4u) << "market codes fill characters 3 to 6 of a symbol code";
    EXPECT_FALSE(orv::GetTextField(m.Nombre).IsEmpty());
    EXPECT_GE(m.DifHoraria, -12);
    EXPECT_LE(m.DifHoraria, 14);
    ComprobarSemana(m.Sesiones, codigo);
  }
  const st_mercado* continuo = BuscarMercado(mercados, "0001");
  ASSERT_NE(continuo, nullptr);
  EXPECT_EQ(orv::GetTextField(continuo->Nombre), "Mercado Continuo Español");
  // Index 1 is the main session, 32400 to 63300 seconds after midnight; index 0 holds the 08:30
  // period before it.
  EXPECT_EQ(continuo->Sesiones[0].Periodos[1].Apertura, 9 * 3600);
  EXPECT_EQ(continuo->Sesiones[0].Periodos[1].Cierre, 17 * 3600 + 35 * 60);
}

TEST(DefaultUniverse, SymbolsOfEveryKindOnKnownMarkets) {
  const std::vector<st_mercado> mercados = instrdata::Mercados();
  const std::vector<tagSIMBOLO> simbolos = instrdata::Simbolos();
  EXPECT_GE(simbolos.size(), 24u);
  std::set<char> tipos;
  std::set<std::string> claves;
  for (const tagSIMBOLO& s : simbolos) {
    const std::string codigo(orv::FieldBytes(s.Codigo));
    const std::string mercado(orv::FieldBytes(s.Mercado));
    EXPECT_TRUE(claves.insert(codigo + "/" + mercado).second) << codigo;
    const st_mercado* m = BuscarMercado(mercados, mercado);
    ASSERT_NE(m, nullptr) << codigo;
    EXPECT_EQ(codigo.substr(0, 2), instrdata::kCodigoVendor) << codigo;
    // In "010001SAN" the vendor is "01", the market "0001" and the rest the ticker, hence a length
    // above 6.
    EXPECT_EQ(codigo.substr(2, 4), mercado) << codigo;
    EXPECT_GT(codigo.size(), 6u);
    EXPECT_EQ(orv::GetTextField(s.DataVendor), instrdata::kNombreVendor);
    EXPECT_FALSE(GetNombreTipoSimbolo(s.Tipo).IsEmpty()) << codigo;
    EXPECT_GE(s.Decimales, 0);
    // A symbol may have fewer decimals than its market but not more: Inditex has 2 where its
    // market allows 3.
    EXPECT_LE(s.Decimales, m->NumDecimales) << codigo;
    EXPECT_GT(s.PointValue, 0.0) << codigo;
    EXPECT_GT(s.MinMovement, 0.0) << codigo;
    EXPECT_EQ(s.TipoHorario, kHorarioLocal);
    EXPECT_EQ(s.DifHoraria, m->DifHoraria);
    if (s.Tipo == 'F') {
      EXPECT_GE(s.MesContrato, 0);
      EXPECT_LE(s.MesContrato, 11);
      EXPECT_GE(s.AnoContrato, 2026) << codigo;
    } else {
      EXPECT_EQ(s.AnoContrato, 0) << codigo;
    }
    ComprobarSemana(s.Sesiones, codigo);
    tipos.insert(s.Tipo);
  }
  // The sets must be equal, so losing the last symbol of a kind fails here, and so does adding a
  // new kind without listing it.
  EXPECT_EQ(tipos, (std::set<char>{'D', 'F', 'G', 'I', 'U', 'V'}));
}

TEST(DefaultUniverse, SessionsReachLocalTime) {
  // Seen from a machine one hour east of UTC: Madrid keeps its times, New York opens at 15:30.
  for (tagSIMBOLO s : instrdata::Simbolos()) {
    const std::string codigo(orv::FieldBytes(s.Codigo));
    if (codigo != "010001SAN" && codigo != "010096AAPL" && codigo != "010200EURUSD") continue;
    // The conversion changes the sessions in place, so a copy is kept to compare with.
    const tagSIMBOLO antes = s;
    const bool convertido = orv::ConvertirSesionesALocal(s, 60);
    if (codigo == "010001SAN") {
      EXPECT_TRUE(convertido);
      // Madrid's one hour equals the 60 minutes passed in, so the shift is zero, yet the call
      // still reports a conversion.
      EXPECT_EQ(std::memcmp(s.Sesiones, antes.Sesiones, sizeof s.Sesiones), 0);
    } else if (codigo == "010096AAPL") {
      EXPECT_TRUE(convertido);
      // New York is at -5 hours and the machine at +1, six hours apart: 09:30 becomes 15:30 and
      // 16:00 becomes 22:00.
      EXPECT_EQ(s.Sesiones[0].Periodos[0].Apertura, 15 * 3600 + 30 * 60);
      EXPECT_EQ(s.Sesiones[0].Periodos[0].Cierre, 22 * 3600);
    } else {
      EXPECT_FALSE(convertido) << "currencies trade all day and keep their sessions";
    }
  }
}

TEST(DefaultUniverse, QuoteFieldsNumberedFromOne) {
  const std::string campos = instrdata::CamposTxt();
  std::size_t linea = 0, inicio = 0;
  for (std::size_t fin; (fin = campos.find("\r\n", inicio)) != std::string::npos; inicio = fin + 2) {
    ++linea;
    const std::string texto = campos.substr(inicio, fin - inicio);
    EXPECT_EQ(texto.substr(0, texto.find(';')), std::to_string(linea));
    // This is the name's length in bytes without the semicolon; in Windows-1252 an accented letter
    // counts as one.
    EXPECT_LE(texto.size() - texto.find(';') - 1, 23u) << texto;
  }
  // Holds only if the text ends in CR LF, with no unterminated line left over.
  EXPECT_EQ(inicio, campos.size());
  EXPECT_GE(linea, 45u);
}

class DefaultFiles : public AppFoldersWithData {};

TEST_F(DefaultFiles, WrittenThroughTheLibrariesAndLoadedBack) {
  const std::string carpeta = App("Salida/");
  std::string error;
  ASSERT_TRUE(instrdata::Generar(carpeta, error)) << error;

  // Markets: the archive's count and the records in listed order.
  std::string esperado = CountBytes(static_cast<std::uint32_t>(instrdata::Mercados().size()));
  for (const st_mercado& m : instrdata::Mercados()) esperado.append(reinterpret_cast<const char*>(&m), sizeof m);
  EXPECT_EQ(ReadFile(carpeta + "Mercados.dat"), esperado);

  // Symbols: the count and the records in code order.
  std::vector<tagSIMBOLO> ordenados = instrdata::Simbolos();
  // The records are listed by market group, not by code, so the expected file has to be sorted
  // before its bytes are built.
  std::stable_sort(ordenados.begin(), ordenados.end(), [](const tagSIMBOLO& a, const tagSIMBOLO& b) {
    return orv::FieldBytes(a.Codigo) < orv::FieldBytes(b.Codigo);
  });
  esperado = CountBytes(static_cast<std::uint32_t>(ordenados.size()));
  for (const tagSIMBOLO& s : ordenados) esperado.append(reinterpret_cast<const char*>(&s), sizeof s);
  EXPECT_EQ(ReadFile(carpeta + "Simbolos.dat"), esperado);

  // The accented letter is one Windows-1252 byte, F3, although the generator's source text is
  // UTF-8.
  EXPECT_EQ(ReadFile(carpeta + "Vendors.txt"), "01;Livaro\r\n02;Importaci\xF3n ASCII\r\n03;Entrada Manual\r\n");
  EXPECT_EQ(ReadFile(carpeta + "campos.txt"), instrdata::CamposTxt());
  EXPECT_EQ(ReadFile(carpeta + "Atomos.txt"), instrdata::AtomosTxt());
  // The table saves pass through Temp/ and must leave nothing behind there.
  EXPECT_EQ(TempEntries(), 0u);

  CAdmCampos campos((carpeta + "campos.txt").c_str());
  // Reading through the library also proves the way back from Windows-1252: the names compare
  // equal to UTF-8 literals.
  EXPECT_EQ(campos.GetNombreCampo(1), "Último");
  EXPECT_EQ(campos.GetNumeroCampo("Descripción"), 41);
}

TEST_F(DefaultFiles, CommittedFilesAreWhatTheGeneratorWrites) {
  const std::string carpeta = App("Salida/");
  std::string error;
  ASSERT_TRUE(instrdata::Generar(carpeta, error)) << error;
  const std::string datos = orv::test::SourceDir() + "/data/Datos/General/";
  for (const char* nombre : {"Mercados.dat", "Simbolos.dat", "Vendors.txt", "campos.txt", "Atomos.txt"}) {
    // Compared as a whole, so that a difference names the file rather than printing its bytes.
    EXPECT_TRUE(ReadFile(datos + nombre) == ReadFile(carpeta + nombre)) << nombre << ": run instrdata to bring data/ up to date";
  }
}

}  // namespace
