// "Estadistica" (type 126): the statistics of a trading system's closed trades.
//
// Provider 0 is the trading system (a CSistema). Its GetTotalDatos(1) is the number of closed
// trades and GetDatosEx(i, 0) trade i (a tagNEGOCIO), in the order they were closed. The object is
// not made by type id: the chart's data-source manager makes one with no source for each user
// trading system, which owns it from then on (CSistema's constructor makes itself provider 0).
//
// Representations. Every trade carries its result three times; value_k of a trade is Resultado[0],
// Resultado[1] and rho x Resultado[2] for k = 0, 1, 2, where rho is the price ratio of the call
// (exit price of the last trade / entry price of the reference trade). Every money-like figure is a
// triple, one double per representation.
//
// Calcular(first, last, mode): first -1 resets and takes every trade; last -2 (or beyond the end)
// stops at the last trade. Later calls may hand over only the new trades (first = the number of
// trades already counted). Mode 4096 takes trade(first) as the reference of the buy-and-hold
// figures and of rho, mode 8192 trade(0) and rebuilds representation 2 over the earlier trades
// (rho changes with the last trade); any other mode has no reference (rho 1). A continuation sums
// as a whole calculation would: each trade enters the regression sums under its number in the list,
// and a run of winners or losers that spans two calls counts as one run. A trade is counted when it
// is walked; a record handed out twice in a row ends the walk, and the figures follow from what was
// counted.
//
// GetDatos(id, variant, index) answers the figures by result id (200 to 265): an int or a double,
// or, for a triple, representation k for variant 200 + k; id 240 is the losing-run histogram entry
// `index` (0..9). Any other id or variant answers 0. See estadistica_resultados.cpp for the table.
//
// Settings, read from the profile section "Estadistica" when the object is made: "Broc"
// (brokerage per trade, 14.0), "CapitalInicial" (5000000.0) and "GarantiaContrato" (1200000.0).
#pragma once

#include "systemsengine/negocio.h"
#include "yrbcore/calculo.h"

#include <array>
#include <cstdint>

class CEstadistica : public CFuenteLineal {
  DECLARE_DYNAMIC(CEstadistica)
public:
  static constexpr long TIPO = 126;
  static constexpr const char* NOMBRE = "Estadistica";
  static constexpr const char* SECCION = "Estadistica";

  // Variants of a triple: representation k is asked for with variant 200 + k.
  enum : int { VARIANTE_0 = 200, VARIANTE_1 = 201, VARIANTE_2 = 202 };
  // Entries of the losing-run histogram: entry j counts the losing runs of j + 1 trades that a
  // winner ended; entry 8 also counts the longer ones.
  static constexpr int ENTRADAS_HISTOGRAMA = 10;

  using Terna = std::array<double, 3>;

  // What GetDatos answers for a result id.
  enum CLASE_RESULTADO : int {
    RESULTADO_NINGUNO = 0,    // not a result id: 0
    RESULTADO_ENTERO = 1,     // an int (long for the dates 263 to 265)
    RESULTADO_REAL = 2,       // a double
    RESULTADO_TERNA = 3,      // a triple: variants 200, 201, 202
    RESULTADO_HISTOGRAMA = 4  // id 240: entry `index`, variant 200 int, 201 and 202 doubles
  };
  static CLASE_RESULTADO GetClaseResultado(int nId);

  explicit CEstadistica(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~CEstadistica() override;

  // A reset: every counter, sum, extreme and figure becomes 0 and the last processed trade is
  // forgotten. The settings stay.
  void Inicializar() override;
  using CFuenteLineal::Inicializar;
  st_variable GetDatos(int nId, int nVariante, int nIndice) override;
  // [0] Broc, [1] CapitalInicial, [2] GarantiaContrato, doubles; taken only when all three are
  // non-zero.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  double GetBroc() const { return m_dBroc; }
  double GetCapitalInicial() const { return m_dCapitalInicial; }
  double GetGarantiaContrato() const { return m_dGarantiaContrato; }
  // The price ratio of the last call that reached the trades.
  double GetRho() const { return m_Acum.rho; }

private:
  struct tagENTRADA_HISTOGRAMA {
    int nCuenta = 0;           // losing runs of this length ended by a winner
    double dPorRachas = 0.0;   // share of the runs ended, in per cent
    double dPorNegocios = 0.0; // share of the trades, in per cent
  };

  // What identifies the last processed trade: its address and its contents, so that a record
  // handed out again is recognised and a new record that happens to reuse an old address is not.
  struct tagHUELLA {
    const void* p = nullptr;
    std::int32_t enteros[6] = {};
    double reales[5] = {};
    static tagHUELLA De(const tagNEGOCIO& n);
    bool operator==(const tagHUELLA&) const = default;
  };

  // The accumulated state: everything a reset sets to 0.
  struct tagACUMULADO {
    int n = 0, ganadores = 0, perdedores = 0, largos = 0, cortos = 0;
    int maxContratos = 0, diasPeriodo = 0, barrasPeriodo = 0;
    int barrasGanadores = 0, barrasPerdedores = 0;
    int rachaGanadoraMax = 0, rachaPerdedoraMax = 0;
    int rachaPerdedora = 0;      // c: losers since the last winner, 0..9
    int rachasTerminadas = 0;    // losing runs that a winner ended
    tagENTRADA_HISTOGRAMA histograma[ENTRADAS_HISTOGRAMA];
    int entradasUsadas = 0;
    Terna neto{}, netoLargos{}, netoCortos{}, gananciaBruta{}, perdidaBruta{};
    Terna sumaCuadrados{};       // Q; Q[2] is of the current call only
    Terna sumaIx{};              // sum of i x value_k; [2] of the current call only
    double sumaI = 0.0, sumaII = 0.0;
    double picoNeto[2] = {0.0, 0.0};
    Terna mayorGanancia{}, mayorPerdida{};
    Terna caida{}, caidaMax{};   // running and maximum drawdown (<= 0)
    std::int32_t fechaCaida[2] = {0, 0};
    Terna subida{}, subidaMax{}; // running and maximum run-up (>= 0)
    double tiempoEnMercado = 0.0;
    // The current run (of winners or of losers) and whether the last trade won: kept from one call
    // to the next, so that a run spanning two calls counts as one.
    int racha = 0;
    bool anteriorGanador = false;
    double porcentajeComision = 0.0;  // Bp
    double rho = 1.0;
    tagHUELLA ultimo;
    bool hayUltimo = false;
  };

  // The final figures: a reset sets them to 0.
  struct tagRESULTADOS {
    Terna compraMantiene{};  // 206
    Terna promedio{}, promedioGanador{}, promedioPerdedor{}, promedioCorto{}, promedioLargo{};  // 212..216
    Terna varianza{};        // 217
    Terna netoDiaK{}, netoDia{}, netoMes{}, netoAnio{};  // 220..223
    double negociosDiaK = 0.0, negociosMes = 0.0, negociosAnio = 0.0;  // 224..226
    double inversoNegociosDiaK = 0.0, id228 = 0.0;                    // 227, 228
    double ganadores = 0.0;  // 229: the percentage, then the fraction
    Terna razonRaiz{}, razonProbabilidad{}, razonMedias{}, razonLargoCorto{};  // 230..233
    Terna netoSobreCompra{}, pendiente{};  // 234, 235
    double porcentajeRachas = 0.0;         // 238
    Terna figuraRachas{};                  // 239
    double sinUso[6] = {};                 // 241..246
    Terna figuraCaidaMes{}, comision{};    // 247, 248
    Terna ternaSinUso{};                   // 249
    double tiempoEnMercado = 0.0;          // 255
    double barrasPorNegocio = 0.0, barrasPorGanador = 0.0, barrasPorPerdedor = 0.0;  // 256..258
  };

  void InicializarEstadistica();
  // The population variance (n x sumOfSquares - sum^2) / n^2; 0 when n is 0.
  static double DesviacionTipica(double suma, double sumaCuadrados, int n);
  // Trade i of the system holding lTotal closed trades, or null (no system, an index outside the
  // list, no record).
  static const tagNEGOCIO* Negocio(CFuenteDatos* sistema, long lTotal, long i);
  void Reconstruir2(CFuenteDatos* sistema, long lTotal, long lPrimera);
  void Acumular(const tagNEGOCIO& rec, long i);
  void CalcularFinales(const tagNEGOCIO* referencia, const tagNEGOCIO* ultimo);

  double m_dBroc = 14.0;
  double m_dCapitalInicial = 5000000.0;
  double m_dGarantiaContrato = 1200000.0;
  tagACUMULADO m_Acum;
  tagRESULTADOS m_Res;
};
