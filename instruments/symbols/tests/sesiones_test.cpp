#include "symbols/simbolosorvantis.h"

#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"
#include "base/timezone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::AppFoldersWithData;
using orv::test::CountBytes;
using orv::test::ReadFile;
using orv::test::WriteFile;

constexpr int H = 3600;
constexpr int M = 60;

// A period as the tables below write it: weekday, opening and closing time.
struct P {
  int dia;
  int apertura;
  int cierre;
  bool operator==(const P&) const = default;
};

std::ostream& operator<<(std::ostream& os, const P& p) {
  return os << "{" << NombreDiaSemana(p.dia).GetString() << " " << p.apertura << "-" << p.cierre << "}";
}

tagSIMBOLO ConSesiones(int tipoHorario, int difHoraria, const std::vector<P>& periodos) {
  tagSIMBOLO s;
  std::memset(&s, 0, sizeof s);
  orv::SetTextField(s.Codigo, "KVTEST");
  orv::SetTextField(s.Mercado, "MC");
  s.TipoHorario = tipoHorario;
  s.DifHoraria = difHoraria;
  for (const P& p : periodos) {
    st_periodo& d = s.Sesiones[p.dia];
    d.Activo = 1;
    d.Periodos[d.NumPeriodos++] = {p.apertura, p.cierre, 0, 0, 0};
  }
  return s;
}

// Every period of every active weekday, Monday first, in slot order.
std::vector<P> Periodos(const tagSIMBOLO& s) {
  std::vector<P> out;
  for (int d = 0; d < kDiasSemana; ++d) {
    if (!s.Sesiones[d].Activo) continue;
    EXPECT_LE(s.Sesiones[d].NumPeriodos, kPeriodosDia);
    for (int k = 0; k < s.Sesiones[d].NumPeriodos && k < kPeriodosDia; ++k) {
      out.push_back({d, s.Sesiones[d].Periodos[k].Apertura, s.Sesiones[d].Periodos[k].Cierre});
    }
  }
  return out;
}

constexpr int Lun = 0, Mar = 1, Mie = 2, Jue = 3, Dom = 6;

TEST(DesplazamientoSesiones, ShiftByBasis) {
  struct Case {
    int tipo;
    int dif;
    int localMinutos;
    std::optional<int> shift;
  } cases[] = {
      {kHorarioGMT, -1, 0, 3600},         // GMT, one hour west: +1 hour
      {kHorarioGMT, 2, 120, -7200},       // the local offset plays no part for GMT
      {kHorarioLocal, 2, 120, 0},         // local basis with the difference equal to the offset
      {kHorarioLocal, 0, 60, 3600},
      {kHorarioLocal, 1, 120, 3600},      // summer time in force
      {kHorarioLocal, 0, 330, 19800},     // a half-hour zone stays exact
      {kHorarioLocal, -5, -570, -16200},  // -9:30 local, -5 market
      {kHorarioMercado, 3, 60, std::nullopt},
      {kHorarioSinDefinir, 3, 60, std::nullopt},
      {7, 3, 60, std::nullopt},
      {kHorarioGMT, 2000000000, 0, -7 * 86400},  // a damaged difference is bounded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tipo << " " << c.dif << " " << c.localMinutos);
    EXPECT_EQ(orv::DesplazamientoSesiones(c.tipo, c.dif, c.localMinutos), c.shift);
  }
}

TEST(ConvertirSesionesALocal, PlacementRules) {
  struct Case {
    const char* what;
    int tipo;
    int dif;
    int localMinutos;
    std::vector<P> antes;
    std::vector<P> despues;
  } cases[] = {
      {"no shift", kHorarioLocal, 1, 60, {{Lun, 9 * H, 17 * H}}, {{Lun, 9 * H, 17 * H}}},
      {"inside the day", kHorarioGMT, -1, 0, {{Jue, 9 * H, 17 * H + 30 * M}}, {{Jue, 10 * H, 18 * H + 30 * M}}},
      {"Monday late period moves to Tuesday", kHorarioGMT, -1, 0, {{Lun, 23 * H, 23 * H + 30 * M}},
       {{Mar, 0, 30 * M}}},
      {"Sunday 22:00-23:30 +60 min", kHorarioLocal, 0, 60, {{Dom, 22 * H, 23 * H + 30 * M}},
       {{Lun, 0, 30 * M}, {Dom, 23 * H, 86399}}},
      {"Monday 00:30-08:00 -60 min", kHorarioLocal, 0, -60, {{Lun, 30 * M, 8 * H}},
       {{Lun, 0, 7 * H}, {Dom, 23 * H + 30 * M, 86399}}},
      {"wholly into the previous day", kHorarioGMT, 1, 0, {{Lun, 10 * M, 40 * M}}, {{Dom, 23 * H + 10 * M, 23 * H + 40 * M}}},
      {"half-hour zone", kHorarioLocal, 0, 330, {{Mie, 9 * H, 15 * H + 30 * M}}, {{Mie, 14 * H + 30 * M, 21 * H}}},
      {"half-hour zone across midnight", kHorarioLocal, 0, 330, {{Mie, 17 * H, 20 * H}},
       {{Mie, 22 * H + 30 * M, 86399}, {Jue, 0, 1 * H + 30 * M}}},
      // Periods keep the order in which they are placed: Monday's own, then Sunday's carried in.
      {"interleaving", kHorarioGMT, -1, 0, {{Lun, 9 * H, 10 * H}, {Dom, 23 * H + 30 * M, 23 * H + 45 * M}},
       {{Lun, 10 * H, 11 * H}, {Lun, 30 * M, 45 * M}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tagSIMBOLO s = ConSesiones(c.tipo, c.dif, c.antes);
    EXPECT_TRUE(orv::ConvertirSesionesALocal(s, c.localMinutos));
    EXPECT_EQ(Periodos(s), c.despues);
    EXPECT_EQ(s.DifHoraria, *orv::DesplazamientoSesiones(c.tipo, c.dif, c.localMinutos));
  }
}

TEST(ConvertirSesionesALocal, SymbolsLeftAsLoaded) {
  // A Wednesday trading all day keeps every session, even Monday's; the shift is still set.
  tagSIMBOLO todoElDia = ConSesiones(kHorarioGMT, -1, {{Lun, 9 * H, 17 * H}, {Mie, 0, 23 * H + 59 * M}});
  EXPECT_FALSE(orv::ConvertirSesionesALocal(todoElDia, 0));
  EXPECT_EQ(Periodos(todoElDia), (std::vector<P>{{Lun, 9 * H, 17 * H}, {Mie, 0, 23 * H + 59 * M}}));
  EXPECT_EQ(todoElDia.DifHoraria, 3600);

  // Market time: nothing changes, not even the difference.
  tagSIMBOLO mercado = ConSesiones(kHorarioMercado, 4, {{Lun, 23 * H, 23 * H + 30 * M}});
  EXPECT_FALSE(orv::ConvertirSesionesALocal(mercado, 60));
  EXPECT_EQ(Periodos(mercado), (std::vector<P>{{Lun, 23 * H, 23 * H + 30 * M}}));
  EXPECT_EQ(mercado.DifHoraria, 4);

  // An inactive weekday contributes nothing, whatever it stores; it ends empty.
  tagSIMBOLO inactivo = ConSesiones(kHorarioGMT, -1, {{Lun, 9 * H, 10 * H}, {Mar, 9 * H, 10 * H}});
  inactivo.Sesiones[Mar].Activo = 0;
  EXPECT_TRUE(orv::ConvertirSesionesALocal(inactivo, 0));
  EXPECT_EQ(Periodos(inactivo), (std::vector<P>{{Lun, 10 * H, 11 * H}}));
  EXPECT_EQ(inactivo.Sesiones[Mar].NumPeriodos, 0);

  // A damaged period count never takes the conversion past the three slots.
  tagSIMBOLO danado = ConSesiones(kHorarioGMT, 0, {{Lun, 1 * H, 2 * H}, {Lun, 3 * H, 4 * H}, {Lun, 5 * H, 6 * H}});
  danado.Sesiones[Lun].NumPeriodos = 1000;
  EXPECT_TRUE(orv::ConvertirSesionesALocal(danado, 0));
  EXPECT_EQ(Periodos(danado).size(), 3u);
}

class FourthPeriodTest : public AppFoldersWithData {};

TEST_F(FourthPeriodTest, MergedWhenItTouchesOtherwiseDroppedAndLogged) {
  // +1 hour. Monday 23:30-23:59:59 carries 00:30-00:59:59 into Tuesday, whose own three periods
  // then make four.
  tagSIMBOLO junta = ConSesiones(kHorarioGMT, -1,
                                 {{Lun, 23 * H + 30 * M, 86399}, {Mar, 0, 1 * H}, {Mar, 3 * H, 4 * H}, {Mar, 4 * H, 5 * H}});
  orv::SetTextField(junta.Codigo, "KVJUNTA");
  EXPECT_TRUE(orv::ConvertirSesionesALocal(junta, 0));
  // The fourth (05:00-06:00) touches the third (04:00-05:00): they become one.
  EXPECT_EQ(Periodos(junta), (std::vector<P>{{Mar, 30 * M, 1 * H - 1}, {Mar, 1 * H, 2 * H}, {Mar, 4 * H, 6 * H}}));

  tagSIMBOLO pierde = ConSesiones(kHorarioGMT, -1,
                                  {{Lun, 23 * H + 30 * M, 86399}, {Mar, 0, 1 * H}, {Mar, 3 * H, 4 * H}, {Mar, 6 * H, 7 * H}});
  orv::SetTextField(pierde.Codigo, "KVPIERDE");
  EXPECT_TRUE(orv::ConvertirSesionesALocal(pierde, 0));
  EXPECT_EQ(Periodos(pierde), (std::vector<P>{{Mar, 30 * M, 1 * H - 1}, {Mar, 1 * H, 2 * H}, {Mar, 4 * H, 5 * H}}));
  const std::string log = ReadFile(App("Error.log"));
  EXPECT_NE(log.find("Sesiones de KVPIERDE (MC): el Martes ya tiene tres sesiones; se descarta la sesión 07:00-08:00."),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("KVJUNTA"), std::string::npos);
}

// A zone with a daylight rule whose offset in force is given: the rule alone must not count.
class InForceProvider final : public orv::TimeZoneProvider {
 public:
  InForceProvider(int minutes, bool daylight) : facts_{minutes, daylight} {}
  orv::LocalTimeFacts FactsAt(std::time_t) const override { return facts_; }
  int StandardLocalMinusUtcMinutes() const override { return 60; }
  bool HasDaylightRule() const override { return true; }

 private:
  orv::LocalTimeFacts facts_;
};

class SimbolosOrvantisTest : public AppFoldersWithData {
 protected:
  std::string Target() const { return App("Datos/General/Simbolos.dat"); }
  void WriteSymbols(const std::vector<tagSIMBOLO>& simbolos) {
    std::string bytes = CountBytes(static_cast<std::uint32_t>(simbolos.size()));
    for (const tagSIMBOLO& s : simbolos) bytes.append(reinterpret_cast<const char*>(&s), sizeof s);
    WriteFile(Target(), bytes);
  }
};

TEST_F(SimbolosOrvantisTest, LoadConvertsWithTheOffsetInForce) {
  CAdmMercados mercados;
  st_mercado mc{};
  orv::SetTextField(mc.Codigo, "MC");
  mc.DifHoraria = 0;
  mercados.Add(mc);
  // Local basis, market difference taken from the market (0), Sunday 22:00-23:30.
  tagSIMBOLO s = ConSesiones(kHorarioLocal, 9, {{Dom, 22 * H, 23 * H + 30 * M}});
  WriteSymbols({s});

  struct Case {
    const char* what;
    std::shared_ptr<const orv::TimeZoneProvider> zone;
    int shift;
    std::vector<P> periodos;
  } cases[] = {
      {"winter in a zone with a rule", std::make_shared<InForceProvider>(60, false), 3600,
       {{Lun, 0, 30 * M}, {Dom, 23 * H, 86399}}},
      // 22:00 + 2 h opens exactly at midnight: the whole period moves to Monday.
      {"summer in force", std::make_shared<InForceProvider>(120, true), 7200, {{Lun, 0, 1 * H + 30 * M}}},
      {"half-hour zone", std::make_shared<orv::FixedOffsetTimeZoneProvider>(-150), -9000,
       {{Dom, 19 * H + 30 * M, 21 * H}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orv::ScopedTimeZoneProvider zone(c.zone);
    CAdmSimbolosOrvantis db(&mercados);
    ASSERT_EQ(db.Load(Target().c_str()), 1);
    EXPECT_EQ(db.GetItem(0L)->DifHoraria, c.shift);
    EXPECT_EQ(Periodos(*db.GetItem(0L)), c.periodos);
  }
  // The base database converts nothing.
  CAdmSimbolos base(&mercados);
  ASSERT_EQ(base.Load(Target().c_str()), 1);
  EXPECT_EQ(base.GetItem(0L)->DifHoraria, 0);
  EXPECT_EQ(Periodos(*base.GetItem(0L)), (std::vector<P>{{Dom, 22 * H, 23 * H + 30 * M}}));
  // Created by name, as the application may.
  std::unique_ptr<CObject> creado(CRuntimeClass::CreateObject("CAdmSimbolosOrvantis"));
  EXPECT_NE(dynamic_cast<CAdmSimbolosOrvantis*>(creado.get()), nullptr);
}

}  // namespace
