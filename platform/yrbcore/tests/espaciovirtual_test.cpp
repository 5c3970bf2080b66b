// The virtual space (the merged date axis of a chart) and the bars of a source by date and time:
// SeekFecha, SetCurrentBar, NextCurrentBar, GetCurrentBar, and the cursor that walks the stored
// dates in place.
#include "yrbcore/fuentedatos.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/dos_calendarios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::prueba::CDosCalendarios;
using orv::prueba::Enero;

TEST(CYrbEV, MergesTheCalendarsOfItsSources) {
  CDosCalendarios f;
  ASSERT_EQ(f.unido.GetTotalBarrasEV(), 13);
  const std::vector<int> dias{2, 3, 4, 5, 8, 9, 10, 11, 12, 15, 16, 17, 18};
  for (int p = 0; p < 13; ++p) {
    EXPECT_EQ(f.unido.GetFechaFinEV(p), Enero(dias[static_cast<std::size_t>(p)])) << p;
    EXPECT_EQ(f.unido.GetHoraFinEV(p), 0);
  }
  // Outside the axis: date and time 0.
  EXPECT_EQ(f.unido.GetFechaFinEV(13), 0);
  EXPECT_EQ(f.unido.GetFechaFinEV(-1), 0);
  EXPECT_EQ(f.unido.GetHoraFinEV(13), 0);
  // A's own axis: its nine dates.
  ASSERT_EQ(f.a.GetEV()->GetTotalBarrasEV(), 9);
  EXPECT_EQ(f.a.GetEV()->GetFechaFinEV(5), Enero(10));
}

TEST(CYrbEV, SeeksAPositionAtOrAfterAndAtOrBefore) {
  CDosCalendarios f;
  struct Caso {
    long fecha;
    long enOTrasCero;    // mode 0: first position at or after
    long enOAntesUno;    // mode 1: last position at or before
  };
  for (const Caso& c : {Caso{Enero(2), 0, 0}, Caso{Enero(9), 5, 5}, Caso{Enero(6), 4, 3}, Caso{Enero(13), 9, 8},
                        Caso{Enero(1), 0, -1}, Caso{Enero(18), 12, 12}, Caso{Enero(19), -1, 12}}) {
    EXPECT_EQ(f.unido.SeekFechaHora(c.fecha, 0, 0), c.enOTrasCero) << c.fecha;
    EXPECT_EQ(f.unido.SeekFechaHora(c.fecha, 0, 1), c.enOAntesUno) << c.fecha;
  }
  CYrbEV vacio;
  EXPECT_EQ(vacio.SeekFechaHora(Enero(2), 0, 0), -1);
  EXPECT_EQ(vacio.SeekFechaHora(Enero(2), 0, 1), -1);
}

TEST(CYrbEV, OrdersByDateThenTimeAndKeepsOnePositionAPair) {
  CYrbEV ev;
  ev.AnadirFechaHora(20240103, 930);
  ev.AnadirFechaHora(20240102, 1600);
  ev.AnadirFechaHora(20240103, 900);
  ev.AnadirFechaHora(20240103, 930);  // already there
  ASSERT_EQ(ev.GetTotalBarrasEV(), 3);
  EXPECT_EQ(ev.GetFechaFinEV(0), 20240102);
  EXPECT_EQ(ev.GetHoraFinEV(1), 900);
  EXPECT_EQ(ev.GetHoraFinEV(2), 930);
  EXPECT_EQ(ev.SeekFechaHora(20240103, 915, 0), 2);
  EXPECT_EQ(ev.SeekFechaHora(20240103, 915, 1), 1);
  EXPECT_EQ(ev.SeekFechaHora(20240102, 1700, 0), 1);  // a later time of an earlier day
}

TEST(CYrbEV, AnAxisThatOnlyCountsBarsHasNoDates) {
  CYrbEV ev;
  ev.SetTotalBarrasEV(250);
  EXPECT_EQ(ev.GetTotalBarrasEV(), 250);
  EXPECT_EQ(ev.GetFechaFinEV(10), 0);
  EXPECT_EQ(ev.SeekFechaHora(0, 0, 0), -1);
  EXPECT_EQ(ev.SeekFechaHora(0, 0, 1), -1);
  ev.AnadirFechaHora(Enero(5), 0);  // dates replace the counted positions
  EXPECT_EQ(ev.GetTotalBarrasEV(), 1);
  EXPECT_EQ(ev.SeekFechaHora(Enero(5), 0, 0), 0);
  ev.SetTotalBarrasEV(-3);
  EXPECT_EQ(ev.GetTotalBarrasEV(), 0);
}

TEST(CFuenteMemoria, ItsOwnVirtualSpaceFollowsItsBars) {
  CFuenteMemoria f(TRUE);
  f.Anadir(orv::prueba::BarraDia(Enero(3), 1));
  f.Anadir(orv::prueba::BarraDia(Enero(4), 2));
  ASSERT_EQ(f.GetEV()->GetTotalBarrasEV(), 2);
  tagBARRA movida = orv::prueba::BarraDia(Enero(5), 2);
  movida.Hora = 1015;
  f.SetBarra(1, movida);  // the bar moved in time
  EXPECT_EQ(f.GetEV()->GetFechaFinEV(1), Enero(5));
  EXPECT_EQ(f.GetEV()->GetHoraFinEV(1), 1015);
  EXPECT_EQ(f.GetEV()->SeekFechaHora(Enero(4), 0, 0), 1);
  f.Vaciar();
  EXPECT_EQ(f.GetEV()->GetTotalBarrasEV(), 0);
}

// A source that answers dates and times through GetDatos only (not a memory series): three bars on
// one day at 09:00, 09:30 and 10:00, then one on the next day at 09:00.
class CSesiones : public CFuenteDatos {
public:
  CSesiones() : CFuenteDatos("Sesiones", FUENTE_INTRADIARIA) { SetTotalDatos(4, 0); }
  st_variable GetDatos(int bar, int campo, int linea) override {
    static const long kFecha[] = {20240102, 20240102, 20240102, 20240103};
    static const long kHora[] = {900, 930, 1000, 900};
    if (bar < 0 || bar >= 4 || linea != 0) return st_variable(YRB_SIN_VALOR);
    if (campo == CAMPO_FECHA) return st_variable(kFecha[bar]);
    if (campo == CAMPO_HORA) return st_variable(kHora[bar]);
    return st_variable(100.0 + bar);
  }
};

TEST(CFuenteDatos, SeekFechaFindsTheBarAtOrAfterAndAtOrBefore) {
  CSesiones s;
  struct Caso {
    long fecha, hora;
    long enOTras;   // mode 1
    long enOAntes;  // mode 0
  };
  for (const Caso& c : {Caso{20240102, 930, 1, 1}, Caso{20240102, 945, 2, 1}, Caso{20240102, 800, 0, -1},
                        Caso{20240102, 1600, 3, 2}, Caso{20240103, 900, 3, 3}, Caso{20240103, 901, -1, 3},
                        Caso{20240101, 2359, 0, -1}}) {
    EXPECT_EQ(s.SeekFecha(c.fecha, c.hora, 1, 0), c.enOTras) << c.fecha << " " << c.hora;
    EXPECT_EQ(s.SeekFecha(c.fecha, c.hora, 0, 0), c.enOAntes) << c.fecha << " " << c.hora;
  }
  CFuenteMemoria vacia;
  EXPECT_EQ(vacia.SeekFecha(Enero(2), 0, 1, 0), -1);
  EXPECT_EQ(vacia.SeekFecha(Enero(2), 0, 0, 0), -1);
}

TEST(CFuenteDatos, TheCurrentBarMovesToTheBarInForceAndOnlyForward) {
  CDosCalendarios f;  // A: 02 03 04 05 08 10 11 12 17
  EXPECT_EQ(f.a.SetCurrentBar(Enero(9), 0), 4);  // a day A lacks: its bar before (08)
  EXPECT_EQ(f.a.GetCurrentBar(), 4);
  EXPECT_EQ(f.a.NextCurrentBar(Enero(10), 0, 1), 5);
  EXPECT_EQ(f.a.NextCurrentBar(Enero(10), 0, 1), 5);  // already there
  EXPECT_EQ(f.a.NextCurrentBar(Enero(4), 0, 1), 5);   // forward only
  EXPECT_EQ(f.a.NextCurrentBar(Enero(15), 0, 1), 7);
  EXPECT_EQ(f.a.NextCurrentBar(Enero(17), 0, 1), 8);
  EXPECT_EQ(f.a.NextCurrentBar(Enero(18), 0, 1), -1);  // after the last bar none is in force
  EXPECT_EQ(f.a.GetCurrentBar(), -1);
  EXPECT_EQ(f.a.NextCurrentBar(Enero(3), 0, 1), 1);  // from -1 the search starts at bar 0
  EXPECT_EQ(f.a.NextCurrentBar(Enero(9), 0, 0), 5);  // mode 0: the first bar at or after
  EXPECT_EQ(f.a.NextCurrentBar(Enero(5), 0, 0), 5);  // already beyond: stays
  EXPECT_EQ(f.a.NextCurrentBar(Enero(18), 0, 0), -1);
  EXPECT_EQ(f.a.SetCurrentBar(Enero(19), 0), -1);
  EXPECT_EQ(f.a.SetCurrentBar(Enero(1), 0), -1);  // before the first bar
  EXPECT_EQ(f.a.SetCurrentBar(Enero(2), 0), 0);
  EXPECT_EQ(f.a.SetCurrentBar(7), 7);  // the plain form stores a bar
  CSesiones s;
  EXPECT_EQ(s.SetCurrentBar(20240102, 900), 0);
  EXPECT_EQ(s.NextCurrentBar(20240102, 1000, 1), 2);
  EXPECT_EQ(s.NextCurrentBar(20240102, 1200, 1), 2);  // the last bar of the day stays in force
  EXPECT_EQ(s.NextCurrentBar(20240103, 1000, 1), -1);  // after the last bar
  CFuenteMemoria vacia;
  EXPECT_EQ(vacia.SetCurrentBar(Enero(2), 0), -1);
  EXPECT_EQ(vacia.NextCurrentBar(Enero(2), 0, 1), -1);
}

TEST(CYrbEV, HandsOutItsPositionsInOrder) {
  CDosCalendarios f;
  const CYrbEV::Posicion* p = f.unido.GetPosicionesEV();
  ASSERT_NE(p, nullptr);
  for (long k = 0; k < f.unido.GetTotalBarrasEV(); ++k) {
    EXPECT_EQ(p[k].fecha, f.unido.GetFechaFinEV(static_cast<int>(k)));
    EXPECT_EQ(p[k].hora, f.unido.GetHoraFinEV(static_cast<int>(k)));
  }
  CYrbEV contado;
  contado.SetTotalBarrasEV(5);
  EXPECT_EQ(contado.GetPosicionesEV(), nullptr) << "an axis without dates has none";
}

// The cursor moves as NextCurrentBar(date, time, 1) moves the source's own current bar, from any
// start and for any date asked (forward, backward, before the first bar, after the last), also on
// bars out of order (the two probe the same bars), intraday and end of day (no times kept).
TEST(CCursorFecha, MovesAsTheSourcesCurrentBar) {
  orv::prueba::CAzar azar(31337u);
  for (int caso = 0; caso < 4; ++caso) {
    const bool bOrden = caso % 2 == 0, bIntradia = caso < 2;
    SCOPED_TRACE(std::string(bOrden ? "bars in order" : "bars out of order") +
                 (bIntradia ? ", intraday" : ", end of day"));
    CFuenteMemoria f(bIntradia);
    long fecha = 20240102;
    for (int k = 0; k < 400; ++k) {
      if (azar() < 0.3) fecha = CFuenteMemoria::SumarDias(fecha, 1 + static_cast<int>(azar() * 3));
      tagBARRA b;
      b.Fecha = bOrden || azar() > 0.1 ? fecha : CFuenteMemoria::SumarDias(fecha, -5);
      b.Hora = 900 + 100 * static_cast<long>(azar() * 8);
      f.Anadir(b);
    }
    const long *fechas = nullptr, *horas = nullptr;
    ASSERT_TRUE(f.GetFechasContiguas(fechas, horas));
    EXPECT_EQ(horas == nullptr, !bIntradia) << "an end-of-day series keeps no times";
    const long primera = f.GetBarra(0).Fecha;
    for (int serie = 0; serie < 40; ++serie) {
      f.SetCurrentBar(static_cast<long>(azar() * 420) - 10);
      CCursorFecha c;
      ASSERT_TRUE(c.Iniciar(&f));
      for (int paso = 0; paso < 60; ++paso) {
        const long d = CFuenteMemoria::SumarDias(primera, static_cast<int>(azar() * 200) - 5);
        const long h = azar() < 0.2 ? 0 : 800 + 100 * static_cast<long>(azar() * 10);
        const long esperada = f.NextCurrentBar(d, h, 1);
        ASSERT_EQ(c.Avanzar(d, h), esperada) << d << " " << h;
      }
      f.SetCurrentBar(-7L);
      c.Devolver();
      EXPECT_EQ(f.GetCurrentBar(), c.GetBarra());
    }
  }
  CFuenteMemoria uno;
  uno.AnadirCierres({1.0});
  CCursorFecha c;
  ASSERT_TRUE(c.Iniciar(&uno));
  EXPECT_EQ(c.EnFecha(0, 20000103, 0), true);
  EXPECT_EQ(c.EnFecha(1, 20000103, 0), false) << "a bar outside the series";
  EXPECT_EQ(c.EnFecha(0, 20000103, 1), false);
  CFuenteDatos sinFechas;
  EXPECT_FALSE(c.Iniciar(&sinFechas)) << "a source without date arrays";
}

}  // namespace
