// Live prices: batches of ticks on the intraday and end-of-day servers, and the bars they leave.
#include "externallink/svrdatos.h"

#include "base/fields.h"
#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char kCodigo[] = "010001SAN";

tagBARRA B(long fecha, long hora, double o, double h, double l, double c, double v, double oi) {
  return tagBARRA{fecha, hora, o, h, l, c, v, oi};
}

struct Tick {
  int campo;
  const char* texto;
  const char* codigo = kCodigo;
  double valor = 0;  // carried when the text is empty
};

// A batch delivered at a moment of the clock (date YYYYMMDD, time HHMM).
struct Lote {
  long fecha;
  long hora;
  std::vector<Tick> ticks;
};

// The parent of a series: it records the calculations asked of it.
class Padre : public CObjectYrb {
public:
  struct Peticion {
    CObjectYrb* fuente;
    tagFECHA_HORA fecha;
    long modo;
  };
  int OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA& fecha, long lModo) override {
    peticiones.push_back({pFuente, fecha, lModo});
    return 1;
  }
  std::vector<Peticion> peticiones;
};

// An object linked below a series: the ticks the series passed on.
class Hijo : public CObjectYrb {
public:
  void OnTicks(CArrayTick& ticks) override { recibidos += static_cast<int>(ticks.GetSize()); }
  int recibidos = 0;
};

struct Caso {
  const char* nombre;
  TIPO_COMPRESION tipo;
  int n;
  std::vector<Lote> lotes;
  std::vector<tagBARRA> barras;            // the whole series afterwards
  std::vector<tagFECHA_HORA> peticiones;  // the first bar changed by each batch that changed one
};

class SvrDatosVivo : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::SetTextField(simbolo.Codigo, kCodigo);
    orv::SetTextField(simbolo.Mercado, "0001");
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.min"),
                         "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n"
                         "20240102,0930,10,11,9,10.5,100,1\n"
                         "20240103,0930,20,21,19,20,10,5\n"
                         "20240103,0933,20,20.5,19.5,20.2,30,5\n");
    // Friday 1, Monday 4 and Tuesday 5 March 2024.
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"),
                         "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n"
                         "20240301,,4,6,3,5,20,0\n"
                         "20240304,,5,9,5,8,30,7\n"
                         "20240305,,8,8,2,3,40,7\n");
  }

  // Loads the series, links it below a recording parent, delivers the batches and checks the
  // bars and the parent's requests.
  void Probar(CSvrDatos& serie, const Caso& c) {
    SCOPED_TRACE(c.nombre);
    serie.SetTipoCompresion(c.tipo);
    serie.SetCompresion(c.n);
    serie.Cargar(App("Livaro/Datos/").c_str());
    Padre padre;
    ASSERT_TRUE(padre.AddLink(&serie));
    for (const Lote& lote : c.lotes) {
      serie.SetReloj([&lote] {
        return COleDateTime(static_cast<int>(lote.fecha / 10000), static_cast<int>(lote.fecha / 100 % 100),
                            static_cast<int>(lote.fecha % 100), static_cast<int>(lote.hora / 100),
                            static_cast<int>(lote.hora % 100), 0);
      });
      CArrayTick ticks;
      for (const Tick& t : lote.ticks) {
        tagTICK tick;
        tick.Simbolo = t.codigo;
        tick.Campo = t.campo;
        tick.Texto = t.texto;
        tick.Valor = t.valor;
        ticks.Add(tick);
      }
      serie.OnTicks(ticks);
    }
    padre.DelLink(&serie);
    ASSERT_EQ(serie.GetNumBarras(), static_cast<int>(c.barras.size()));
    for (int i = 0; i < serie.GetNumBarras(); ++i) {
      SCOPED_TRACE(testing::Message() << "barra " << i);
      const tagBARRA real = serie.GetBarra(i), &esperada = c.barras[static_cast<std::size_t>(i)];
      EXPECT_EQ(real.Fecha, esperada.Fecha);
      EXPECT_EQ(real.Hora, esperada.Hora);
      EXPECT_DOUBLE_EQ(real.Apertura, esperada.Apertura);
      EXPECT_DOUBLE_EQ(real.Maximo, esperada.Maximo);
      EXPECT_DOUBLE_EQ(real.Minimo, esperada.Minimo);
      EXPECT_DOUBLE_EQ(real.Cierre, esperada.Cierre);
      EXPECT_DOUBLE_EQ(real.Volumen, esperada.Volumen);
      EXPECT_DOUBLE_EQ(real.InteresAbierto, esperada.InteresAbierto);
    }
    // The series' own bar axis follows its bars.
    EXPECT_EQ(serie.GetEV()->GetTotalBarrasEV(), serie.GetNumBarras());
    ASSERT_EQ(padre.peticiones.size(), c.peticiones.size());
    for (std::size_t i = 0; i < c.peticiones.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "petición " << i);
      EXPECT_EQ(padre.peticiones[i].fuente, &serie);
      EXPECT_EQ(padre.peticiones[i].fecha, c.peticiones[i]);
      EXPECT_EQ(padre.peticiones[i].modo, YRB_MODO_TIEMPOREAL);
    }
  }

  tagSIMBOLO simbolo{};
};

// The bars of the minute file before any tick, in 5-minute periods.
const tagBARRA kDia2 = B(20240102, 930, 10, 11, 9, 10.5, 100, 1);
const tagBARRA kDia3 = B(20240103, 930, 20, 21, 19, 20.2, 40, 5);

TEST_F(SvrDatosVivo, IntradayTradesMakeBars) {
  const Caso casos[] = {
      {"una operación dentro de la última barra", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{1, "20.6"}, {5, "09:34:10"}, {9, "15"}}}},
       {kDia2, B(20240103, 930, 20, 21, 19, 20.6, 55, 5)},
       {{20240103, 930}}},
      {"en el límite del periodo se abre la barra siguiente", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{1, "21.5"}, {5, "09:35:00"}, {9, "7"}}}},
       {kDia2, kDia3, B(20240103, 935, 21.5, 21.5, 21.5, 21.5, 7, 5)},
       {{20240103, 935}}},
      {"un lote que cruza el límite: una sola petición, desde la primera barra cambiada", COMPRESION_MINUTOS, 5,
       {{20240103, 936,
         {{1, "18.5"}, {3, "18.4"}, {5, "09:34:59"}, {9, "5"}, {14, "9999"}, {1, "22"}, {5, "09:35:01"}, {9, "3"},
          {1, "22.5"}, {9, "1"}, {5, "09:36:40"}}}},
       {kDia2, B(20240103, 930, 20, 21, 18.5, 18.5, 45, 5), B(20240103, 935, 22, 22.5, 22, 22.5, 4, 5)},
       {{20240103, 930}}},
      {"periodos de un minuto", COMPRESION_MINUTOS, 1,
       {{20240103, 936, {{1, "19"}, {5, "09:33:30"}, {9, "2"}}}, {20240103, 936, {{1, "19.1"}, {5, "09:34:00"}}}},
       {kDia2, B(20240103, 930, 20, 21, 19, 20, 10, 5), B(20240103, 933, 20, 20.5, 19, 19, 32, 5),
        B(20240103, 934, 19.1, 19.1, 19.1, 19.1, 0, 5)},
       {{20240103, 933}, {20240103, 934}}},
      {"periodos de quince minutos", COMPRESION_MINUTOS, 15,
       {{20240103, 950, {{1, "20.9"}, {9, "1"}, {5, "09:44:59"}}},
        {20240103, 950, {{5, "09:45:00"}, {1, "20.8"}, {9, "2"}}},
        {20240103, 950, {{5, "09:59:59"}, {1, "20.7"}, {9, "2"}}}},
       {kDia2, B(20240103, 930, 20, 21, 19, 20.9, 41, 5), B(20240103, 945, 20.8, 20.8, 20.7, 20.7, 4, 5)},
       {{20240103, 930}, {20240103, 945}, {20240103, 945}}},
      {"una operación sin hora toma la última que dio la fuente", COMPRESION_MINUTOS, 5,
       {{20240103, 950, {{5, "09:36:00"}, {1, "20.3"}}}, {20240103, 950, {{1, "20.4"}, {9, "4"}}}},
       {kDia2, kDia3, B(20240103, 935, 20.3, 20.4, 20.3, 20.4, 4, 5)},
       {{20240103, 935}, {20240103, 935}}},
      {"antes de toda hora de la fuente, la del reloj", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{1, "20.7"}, {9, "1"}}}},
       {kDia2, kDia3, B(20240103, 935, 20.7, 20.7, 20.7, 20.7, 1, 5)},
       {{20240103, 935}}},
      {"un volumen sin precio se opera al último cierre", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{9, "6"}, {5, "09:34:00"}}}},
       {kDia2, B(20240103, 930, 20, 21, 19, 20.2, 46, 5)},
       {{20240103, 930}}},
      {"coma decimal, hora HHMMSS y un tick sin texto", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{1, "20,55"}, {5, "09:34"}}}, {20240103, 936, {{1, "", kCodigo, 20.65}, {5, "093420"}}}},
       {kDia2, B(20240103, 930, 20, 21, 19, 20.65, 40, 5)},
       {{20240103, 930}, {20240103, 930}}},
      {"una operación de la noche que llega pasada la medianoche es del día anterior", COMPRESION_MINUTOS, 1,
       {{20240104, 0, {{1, "20.5"}, {5, "23:59:58"}, {9, "3"}}}, {20240104, 1, {{1, "20.6"}, {5, "00:01:02"}}}},
       {kDia2, B(20240103, 930, 20, 21, 19, 20, 10, 5), B(20240103, 933, 20, 20.5, 19.5, 20.2, 30, 5),
        B(20240103, 2359, 20.5, 20.5, 20.5, 20.5, 3, 5), B(20240104, 1, 20.6, 20.6, 20.6, 20.6, 0, 5)},
       {{20240103, 2359}, {20240104, 1}}},
      {"una operación anterior a la última barra no cambia nada", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{1, "25"}, {5, "09:20:00"}, {9, "1"}}}},
       {kDia2, kDia3},
       {}},
      {"valores erróneos, campos ajenos y otros símbolos no cambian nada", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{1, "abc"}}},
        {20240103, 936, {{1, "2147483647"}}},
        {20240103, 936, {{1, "", kCodigo, YRB_SIN_VALOR}}},
        {20240103, 936, {{1, "12.5x"}}},
        {20240103, 936, {{1, "inf"}}},
        {20240103, 936, {{9, "-5"}}},
        {20240103, 936, {{9, "cinco"}}},
        {20240103, 936, {{5, "25:00"}}},
        {20240103, 936, {{5, "09:3"}}},
        {20240103, 936, {{3, "20.1"}, {4, "20.3"}, {14, "500"}, {17, "1"}, {18, "99"}, {19, "5"}}},
        {20240103, 936, {{1, "99", "010002BBV"}, {9, "10", "010002BBV"}, {5, "09:40:00", "010002BBV"}}}},
       {kDia2, kDia3},
       {}},
      {"una hora errónea no se usa: la operación toma la última buena", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{1, "20.3"}, {5, "09:34:00"}}}, {20240103, 936, {{5, "9:99"}, {1, "20.1"}}}},
       {kDia2, B(20240103, 930, 20, 21, 19, 20.1, 40, 5)},
       {{20240103, 930}, {20240103, 930}}},
      // The data server's bar of the minute it trades (field 102) holds every trade of it so far.
      {"la barra del servidor abre el minuto con lo operado antes de abrirse el gráfico", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{102, "20240103,0936,20.3,20.9,20.1,20.4,70,0"}}}},
       {kDia2, kDia3, B(20240103, 935, 20.3, 20.9, 20.1, 20.4, 70, 5)},
       {{20240103, 935}}},
      {"la barra del servidor ocupa el lugar de las operaciones de ese minuto; las siguientes se suman",
       COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{1, "20.5"}, {5, "09:36:10"}, {9, "4"}}},
        {20240103, 936, {{102, "20240103,0936,20.3,20.9,20.1,20.5,74,0"}}},
        {20240103, 936, {{1, "21"}, {5, "09:36:30"}, {9, "1"}}}},
       {kDia2, kDia3, B(20240103, 935, 20.3, 21, 20.1, 21, 75, 5)},
       {{20240103, 935}, {20240103, 935}, {20240103, 935}}},
      {"la barra del servidor se une a los minutos anteriores del periodo", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{102, "20240103,0934,20.2,21.5,20.1,21.2,25,0"}}},
        {20240103, 936, {{1, "21.3"}, {5, "09:34:50"}, {9, "2"}}}},
       {kDia2, B(20240103, 930, 20, 21.5, 19, 21.3, 67, 5)},
       {{20240103, 930}, {20240103, 930}}},
      {"una barra del servidor igual a la del gráfico no pide cálculo; una de un minuto pasado no cambia nada",
       COMPRESION_MINUTOS, 1,
       {{20240103, 936, {{1, "20.5"}, {5, "09:36:10"}, {9, "4"}}},
        {20240103, 936, {{102, "20240103,0936,20.5,20.5,20.5,20.5,4,0"}}},
        {20240103, 936, {{102, "20240103,0935,19,25,18,24,500,0"}}}},
       {kDia2, B(20240103, 930, 20, 21, 19, 20, 10, 5), B(20240103, 933, 20, 20.5, 19.5, 20.2, 30, 5),
        B(20240103, 936, 20.5, 20.5, 20.5, 20.5, 4, 5)},
       {{20240103, 936}}},
      {"una barra del servidor dañada no cambia nada", COMPRESION_MINUTOS, 5,
       {{20240103, 936, {{102, "nada"}}},
        {20240103, 936, {{102, "20240103,0936,20,21,19,0,5,0"}}},
        {20240103, 936, {{102, "20240103,0936,20,21,19,20,-5,0"}}},
        {20240103, 936, {{102, "20240103,,20,21,19,20,5,0"}}},
        {20240103, 936, {{101, "20240103,0936,20,25,19,20,5,0"}}}},
       {kDia2, kDia3},
       {}},
      {"días: la barra de hoy, y mañana una nueva", COMPRESION_DIAS, 1,
       {{20240103, 936, {{1, "22"}, {5, "09:36:00"}, {9, "5"}}},
        {20240104, 901, {{1, "23"}, {5, "09:01:00"}, {9, "1"}}}},
       {B(20240102, 0, 10, 11, 9, 10.5, 100, 1), B(20240103, 0, 20, 22, 19, 22, 45, 5), B(20240104, 0, 23, 23, 23, 23, 1, 5)},
       {{20240103, 0}, {20240104, 0}}},
      {"dos días por barra: el tercer día abre otra y el cuarto se le une", COMPRESION_DIAS, 2,
       {{20240104, 901, {{1, "23"}, {5, "09:01:00"}, {9, "1"}}},
        {20240105, 901, {{1, "24"}, {5, "09:01:00"}, {9, "1"}}}},
       {B(20240103, 0, 10, 21, 9, 20.2, 140, 5), B(20240105, 0, 23, 24, 23, 24, 2, 5)},
       {{20240104, 0}, {20240105, 0}}},
  };
  for (const Caso& c : casos) {
    CSvrDatosINT serie(simbolo, c.n);
    Probar(serie, c);
  }
}

const tagBARRA kV1 = B(20240301, 0, 4, 6, 3, 5, 20, 0);
const tagBARRA kV4 = B(20240304, 0, 5, 9, 5, 8, 30, 7);
const tagBARRA kM5 = B(20240305, 0, 8, 8, 2, 3, 40, 7);

TEST_F(SvrDatosVivo, EndOfDayTicksMakeTodaysBar) {
  const Caso casos[] = {
      {"la barra de hoy que dio el fichero", COMPRESION_DIAS, 1,
       {{20240305, 1200, {{1, "3.5"}, {14, "45"}, {18, "8.5"}, {9, "3"}, {5, "12:00:00"}}}},
       {kV1, kV4, B(20240305, 0, 8, 8.5, 2, 3.5, 45, 7)},
       {{20240305, 0}}},
      {"un día nuevo se añade", COMPRESION_DIAS, 1,
       {{20240306, 930, {{19, "3.2"}, {1, "3.4"}, {17, "3.1"}, {18, "3.6"}, {14, "12"}}}},
       {kV1, kV4, kM5, B(20240306, 0, 3.2, 3.6, 3.1, 3.4, 12, 7)},
       {{20240306, 0}}},
      {"un día abierto por el último precio; apertura, máximo y mínimo lo siguen", COMPRESION_DIAS, 1,
       {{20240306, 930, {{1, "3.4"}, {14, "5"}}},
        {20240306, 931, {{1, "3.9"}, {14, "8"}}},
        {20240306, 932, {{19, "3.3"}, {17, "3.0"}, {1, "3.7"}}}},
       {kV1, kV4, kM5, B(20240306, 0, 3.3, 3.9, 3.0, 3.7, 8, 7)},
       {{20240306, 0}, {20240306, 0}, {20240306, 0}}},
      // The data server's bar of the day so far (field 101) holds every trade of the day.
      {"la barra del día del servidor trae lo que el fichero aún no tiene", COMPRESION_DIAS, 1,
       {{20240305, 1200, {{101, "20240305,,8,8.7,1.9,3.3,48,0"}}}, {20240305, 1201, {{1, "3.6"}, {14, "49"}}}},
       {kV1, kV4, B(20240305, 0, 8, 8.7, 1.9, 3.6, 49, 7)},
       {{20240305, 0}, {20240305, 0}}},
      {"la barra del servidor de un día nuevo lo abre; una de un día pasado no cambia nada", COMPRESION_DIAS, 1,
       {{20240306, 930, {{101, "20240306,,3.2,3.6,3.1,3.4,12,0"}}},
        {20240306, 931, {{101, "20240305,,1,99,0.5,50,900,0"}}},
        {20240306, 931, {{101, "20240306,0930,3.2,30,3.1,3.4,12,0"}, {102, "20240306,0930,3.2,30,0.1,3.4,12,0"}}}},
       {kV1, kV4, kM5, B(20240306, 0, 3.2, 3.6, 3.1, 3.4, 12, 7)},
       {{20240306, 0}}},
      {"el volumen del día solo no abre un día", COMPRESION_DIAS, 1,
       {{20240306, 930, {{14, "5"}}}},
       {kV1, kV4, kM5},
       {}},
      {"un día anterior a la última barra no cambia nada", COMPRESION_DIAS, 1,
       {{20240304, 930, {{1, "9"}, {14, "50"}}}},
       {kV1, kV4, kM5},
       {}},
      {"valores erróneos y otros símbolos no cambian nada", COMPRESION_DIAS, 1,
       {{20240305, 930, {{1, "tres"}, {14, "-1"}, {18, "2147483647"}, {17, "nan"}}},
        {20240305, 930, {{1, "9", "010002BBV"}, {14, "1", "010002BBV"}}}},
       {kV1, kV4, kM5},
       {}},
      {"semanas: hoy se une a los días de la semana", COMPRESION_SEMANAS, 1,
       {{20240306, 930, {{19, "3.2"}, {18, "3.6"}, {17, "3.1"}, {1, "3.4"}, {14, "12"}}},
        {20240306, 1000, {{1, "1.5"}, {14, "20"}}},
        {20240311, 930, {{1, "4"}}}},
       {kV1, B(20240306, 0, 5, 9, 1.5, 1.5, 90, 7), B(20240311, 0, 4, 4, 4, 4, 0, 7)},
       {{20240306, 0}, {20240306, 0}, {20240311, 0}}},
      {"semanas: el día de hoy del fichero se rehace sobre los días anteriores", COMPRESION_SEMANAS, 1,
       {{20240305, 1700, {{18, "10"}, {1, "9.5"}, {14, "41"}}}},
       {kV1, B(20240305, 0, 5, 10, 2, 9.5, 71, 7)},
       {{20240305, 0}}},
      {"dos días por barra: el tercero abre otra", COMPRESION_DIAS, 2,
       {{20240306, 930, {{1, "3.4"}, {14, "12"}, {19, "3.2"}}}, {20240307, 930, {{1, "5"}}}},
       {B(20240304, 0, 4, 9, 3, 8, 50, 7), B(20240306, 0, 8, 8, 2, 3.4, 52, 7), B(20240307, 0, 5, 5, 5, 5, 0, 7)},
       {{20240306, 0}, {20240307, 0}}},
      {"meses", COMPRESION_MESES, 1,
       {{20240328, 930, {{1, "7"}, {14, "1"}}}, {20240402, 930, {{1, "6"}, {14, "2"}}}},
       {B(20240328, 0, 4, 9, 2, 7, 91, 7), B(20240402, 0, 6, 6, 6, 6, 2, 7)},
       {{20240328, 0}, {20240402, 0}}},
  };
  for (const Caso& c : casos) {
    CSvrDatosFD serie(simbolo);
    Probar(serie, c);
  }
}

// A series without a file starts from the ticks; one whose date range ends before today takes none.
TEST_F(SvrDatosVivo, EmptySeriesStartsFromTicksAndAClosedRangeTakesNone) {
  Caso caso{"sin fichero", COMPRESION_MINUTOS, 5, {{20240103, 936, {{1, "20"}, {9, "3"}, {5, "09:36:12"}}}},
            {B(20240103, 935, 20, 20, 20, 20, 3, 0)}, {{20240103, 935}}};
  orv::SetTextField(simbolo.Codigo, "010009NUE");
  for (Lote& l : caso.lotes)
    for (Tick& t : l.ticks) t.codigo = "010009NUE";
  CSvrDatosINT nueva(simbolo, 5);
  Probar(nueva, caso);

  orv::SetTextField(simbolo.Codigo, kCodigo);
  CSvrDatosFD cerrada(simbolo);
  cerrada.SetFechaFinal(COleDateTime(2024, 3, 5, 0, 0, 0));
  Probar(cerrada, {"rango cerrado", COMPRESION_DIAS, 1, {{20240306, 930, {{1, "9"}}}}, {kV1, kV4, kM5}, {}});
}

// The bars a data server wrote while the connection was away come into an intraday series whose
// last bars the live ticks built: the file's bars of the periods it lacks go in, in time order, and
// the live ones stay.
TEST_F(SvrDatosVivo, CompletarTakesTheFilesBarsOfTheMissingPeriodsAndKeepsTheLiveOnes) {
  CSvrDatosINT serie(simbolo, 5);
  const tagBARRA vivo = B(20240103, 1040, 30, 30, 30, 30, 2, 5);
  Probar(serie, {"en vivo a las 10:41", COMPRESION_MINUTOS, 5, {{20240103, 1042, {{1, "30"}, {5, "10:41:00"}, {9, "2"}}}},
                 {kDia2, kDia3, vivo}, {{20240103, 1040}}});
  orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.min"),
                       "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n"
                       "20240102,0930,10,11,9,10.5,100,1\n"
                       "20240103,0930,20,21,19,20,10,5\n"
                       "20240103,0933,20,20.5,19.5,20.2,30,5\n"
                       "20240103,0951,21,22,21,22,5,5\n"
                       "20240103,1002,22,23,22,23,6,5\n"
                       "20240103,1004,23,24,23,24,7,5\n"
                       "20240103,1041,40,40,40,40,8,5\n"
                       "20240103,1046,31,31,31,31,9,5\n");
  EXPECT_EQ(serie.Completar(App("Livaro/Datos/").c_str()), 3);
  const std::vector<tagBARRA> esperadas = {kDia2,
                                           kDia3,
                                           B(20240103, 950, 21, 22, 21, 22, 5, 5),
                                           B(20240103, 1000, 22, 24, 22, 24, 13, 5),
                                           vivo,
                                           B(20240103, 1045, 31, 31, 31, 31, 9, 5)};
  const auto Comparar = [&](const std::vector<tagBARRA>& barras) {
    ASSERT_EQ(serie.GetNumBarras(), static_cast<int>(barras.size()));
    for (int i = 0; i < serie.GetNumBarras(); ++i) {
      SCOPED_TRACE(testing::Message() << "barra " << i);
      const tagBARRA real = serie.GetBarra(i), &b = barras[static_cast<std::size_t>(i)];
      EXPECT_EQ(real.Fecha * 10000 + real.Hora, b.Fecha * 10000 + b.Hora);
      EXPECT_DOUBLE_EQ(real.Maximo, b.Maximo);
      EXPECT_DOUBLE_EQ(real.Cierre, b.Cierre);
      EXPECT_DOUBLE_EQ(real.Volumen, b.Volumen);
    }
  };
  Comparar(esperadas);
  EXPECT_EQ(serie.GetEV()->GetTotalBarrasEV(), serie.GetNumBarras());
  // Nothing more to take; the ticks go on from the file's last bar.
  EXPECT_EQ(serie.Completar(App("Livaro/Datos/").c_str()), 0);
  serie.SetReloj([] { return COleDateTime(2024, 1, 3, 10, 48, 0); });
  CArrayTick ticks;
  tagTICK t;
  t.Simbolo = kCodigo;
  t.Campo = 1;
  t.Texto = "32";
  ticks.Add(t);
  t.Campo = 5;
  t.Texto = "10:47:00";
  ticks.Add(t);
  serie.OnTicks(ticks);
  std::vector<tagBARRA> tras = esperadas;
  tras.back() = B(20240103, 1045, 31, 32, 31, 32, 9, 5);
  Comparar(tras);

  // A series never loaded is loaded.
  CSvrDatosINT nueva(simbolo, 5);
  nueva.SetTipoCompresion(COMPRESION_MINUTOS);
  EXPECT_EQ(nueva.Completar(App("Livaro/Datos/").c_str()), 6);
}

// A breadth series of end of day takes the day's counts as they come, each as it is (they fall as
// well as rise), into today's bar, or into the week's sums; other fields change nothing; and every
// series passes the batch on to the objects below it.
TEST_F(SvrDatosVivo, BreadthSeriesTakesTheDaysCountsAndBatchesGoOn) {
  orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"),
                       "Date,Time,Advances,Declines,UpVolume,DownVolume\n"
                       "20240304,,1700,1400,800,700\n"
                       "20240305,,1850,1320,912,655\n");
  const std::vector<Lote> lotes = {
      {20240306, 930, {{18, "40"}, {17, "30"}, {14, "900"}, {36, "500"}, {1, "10"}}},
      {20240306, 931, {{18, "38"}, {17, "35"}}},       // fewer rising now
      {20240306, 932, {{1, "3"}, {5, "09:32:00"}}},    // nothing a breadth bar carries
      {20240306, 933, {{14, "950"}, {36, "-1"}}},      // a negative count is no count
  };
  const tagBARRA hoy = B(20240306, 0, 0, 38, 35, 0, 950, 500);
  Probar(*std::make_unique<CSvrDatosFD>(simbolo),
         {"días", COMPRESION_DIAS, 1, lotes,
          {B(20240304, 0, 0, 1700, 1400, 0, 800, 700), B(20240305, 0, 0, 1850, 1320, 0, 912, 655), hoy},
          {{20240306, 0}, {20240306, 0}, {20240306, 0}}});
  Probar(*std::make_unique<CSvrDatosFD>(simbolo),
         {"semanas", COMPRESION_SEMANAS, 1, lotes,
          {B(20240306, 0, 0, 1700 + 1850 + 38, 1400 + 1320 + 35, 0, 800 + 912 + 950, 700 + 655 + 500)},
          {{20240306, 0}, {20240306, 0}, {20240306, 0}}});

  CSvrDatosFD amplitud(simbolo);
  Hijo hijo;
  ASSERT_TRUE(amplitud.AddLink(&hijo));
  Probar(amplitud, {"hijo", COMPRESION_DIAS, 1, {{20240306, 930, {{1, "1900"}, {14, "2"}}}},
                    {B(20240304, 0, 0, 1700, 1400, 0, 800, 700), B(20240305, 0, 0, 1850, 1320, 0, 912, 655),
                     B(20240306, 0, 0, 0, 0, 0, 2, 0)},
                    {{20240306, 0}}});
  EXPECT_EQ(hijo.recibidos, 2);
  amplitud.DelLink(&hijo);
}

}  // namespace

namespace {

TEST_F(SvrDatosVivo, EachBatchThatChangesTheSeriesIsItsLastStatus) {
  CSvrDatosINT serie(simbolo, 1);
  serie.Cargar(App("Livaro/Datos/").c_str());
  EXPECT_EQ(serie.GetLastStatus().lFecha, 0) << "no update before the first batch";
  auto lote = [&](int hora, int minuto, int segundo, const char* codigo) {
    serie.SetReloj([=] { return COleDateTime(2024, 1, 3, hora, minuto, segundo); });
    CArrayTick ticks;
    tagTICK t;
    t.Simbolo = codigo;
    t.Campo = 1;
    t.Texto = "20.4";
    ticks.Add(t);
    serie.OnTicks(ticks);
  };
  lote(9, 35, 20, kCodigo);
  EXPECT_EQ(serie.GetLastStatus().lFecha, 20240103);
  EXPECT_EQ(serie.GetLastStatus().lSegundos, 9 * 3600 + 35 * 60 + 20);
  lote(9, 40, 0, "OTRO");  // not of the series: no update
  EXPECT_EQ(serie.GetLastStatus().lSegundos, 9 * 3600 + 35 * 60 + 20);
  serie.ResetStatus();
  EXPECT_EQ(serie.GetLastStatus().lFecha, 0);
  EXPECT_EQ(serie.GetLastStatus().lSegundos, 0);
}

}  // namespace
