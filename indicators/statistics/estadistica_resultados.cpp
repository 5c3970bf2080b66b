// The final figures of the statistics and the table of result ids that GetDatos answers.
//
//   id   kind    figure                              id   kind    figure
//   200  int     period days                         231  triple  probability-weighted win/loss ratio
//   201  int     trades n                            232  triple  average win / average loss
//   202  int     winners W                           233  triple  long net / short net
//   203  int     losers L                            234  triple  net minus buy-and-hold
//   204  int     long trades                         235  triple  slope of the cumulated result
//   205  int     short trades                        236  triple  maximum drawdown (<= 0)
//   206  triple  buy-and-hold change                 237  int     losing runs ended by a winner
//   207  triple  net N                               238  double  runs ended, per cent of the losers
//   208  triple  long net                            239  triple  loss-run weighted figure
//   209  triple  short net                           240  entry   histogram entry `index`: variant
//   210  triple  gross profit                                     200 count, 201 share of runs,
//   211  triple  gross loss                                       202 share of trades
//   212  triple  average trade                       241-246 double  0 (no step fills them)
//   213  triple  average winner                      247  triple  drawdown-month figure
//   214  triple  average loser                       248  triple  commission figure
//   215  triple  average short trade                 249  triple  0 (no step fills it)
//   216  triple  average long trade                  250  int     longest losing run
//   217  triple  variance of the results             251  triple  maximum run-up
//   218  triple  largest win                         252  int     longest winning run
//   219  triple  largest loss                        253  int     maximum contracts
//   220  triple  net per calendar day x 1.443        254  int     period bars
//   221  triple  net per calendar day                255  double  time in market (see step 2)
//   222  triple  net per month (x 30)                256  double  average bars per trade
//   223  triple  net per year (x 365)                257  double  average bars per winner
//   224  double  trades per calendar day / 1.443     258  double  average bars per loser
//   225  double  trades per month                    262  triple  peak of N[0], N[1]; 202 untracked: 0
//   226  double  trades per year                     263  long    exit date that set DD[0]
//   227  double  1 / id 224                          264  long    exit date that set DD[1]
//   228  double  n x id 227 / d                      265  long    untracked: 0
//   229  double  fraction of winners p
//   230  triple  root-weighted win/loss ratio
#include "statistics/estadistica.h"

#include "utilkit/restafechas.h"

#include <algorithm>
#include <cmath>

namespace {

// a / b, or 0 when b is 0.
double Dividir(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// A count used as a divisor: itself, or 1 when it is 0.
double NoCero(int n) { return n != 0 ? static_cast<double>(n) : 1.0; }

st_variable Entero(int v) { return st_variable(v); }

st_variable Real(double v) { return st_variable(v); }

st_variable DeTerna(const CEstadistica::Terna& t, int nVariante) {
  const int k = nVariante - CEstadistica::VARIANTE_0;
  return (k >= 0 && k < 3) ? st_variable(t[static_cast<std::size_t>(k)]) : st_variable();
}

}  // namespace

void CEstadistica::CalcularFinales(const tagNEGOCIO* referencia, const tagNEGOCIO* ultimo) {
  const tagACUMULADO& a = m_Acum;
  tagRESULTADOS& r = m_Res;
  const double n = static_cast<double>(a.n);

  // 1. Bars per trade.
  r.barrasPorNegocio = (a.barrasGanadores + a.barrasPerdedores) / NoCero(a.n);
  r.barrasPorGanador = a.barrasGanadores / NoCero(a.ganadores);
  r.barrasPorPerdedor = a.barrasPerdedores / NoCero(a.perdedores);

  // 2. Buy and hold, and the time in market: a share of the span from the reference's entry to the
  // last exit when there is a reference, the plain sum of the durations when there is none.
  if (referencia != nullptr && ultimo != nullptr) {
    r.compraMantiene[0] = ultimo->PrecioSalida - referencia->PrecioEntrada;
    r.compraMantiene[1] = Dividir(r.compraMantiene[0] * 100.0, referencia->PrecioEntrada);
    r.compraMantiene[2] = r.compraMantiene[1];
    const double lapso = HFRestar(referencia->FechaEntrada, referencia->HoraEntrada, ultimo->FechaSalida,
                                  ultimo->HoraSalida);
    r.tiempoEnMercado = Dividir(a.tiempoEnMercado * 100.0, lapso);
  } else {
    r.tiempoEnMercado = a.tiempoEnMercado;
  }

  // 3, 4. Averages and the variance.
  for (int k = 0; k < 3; ++k) {
    r.promedio[k] = a.n != 0 ? a.neto[k] / n : 0.0;
    r.promedioGanador[k] = a.ganadores != 0 ? a.gananciaBruta[k] / a.ganadores : 0.0;
    r.promedioPerdedor[k] = a.perdedores != 0 ? a.perdidaBruta[k] / a.perdedores : 0.0;
    r.promedioLargo[k] = a.largos != 0 ? a.netoLargos[k] / a.largos : 0.0;
    r.promedioCorto[k] = a.cortos != 0 ? a.netoCortos[k] / a.cortos : 0.0;
    r.varianza[k] = DesviacionTipica(a.neto[k], a.sumaCuadrados[k], a.n);
  }

  // 5, 6. Per calendar day, month and year.
  const double d = NoCero(a.diasPeriodo);
  for (int k = 0; k < 3; ++k) {
    r.netoDiaK[k] = a.neto[k] / d * 1.443;
    r.netoDia[k] = a.neto[k] / d;
    r.netoMes[k] = r.netoDia[k] * 30.0;
    r.netoAnio[k] = r.netoDia[k] * 365.0;
  }
  const double t = n / d;
  r.negociosDiaK = t / 1.443;
  r.negociosMes = t * 30.0;
  r.negociosAnio = t * 365.0;
  r.inversoNegociosDiaK = r.negociosDiaK != 0.0 ? 1.0 / r.negociosDiaK : 1.0;
  r.id228 = n * r.inversoNegociosDiaK / d;

  // 7. The percentage of winners (0 without trades).
  r.ganadores = Dividir(a.ganadores * 100.0, n);

  // 8 to 13. Ratios and the slope.
  const double sw = a.n != 0 ? std::sqrt(static_cast<double>(std::max(a.ganadores, 1))) / n : 0.0;
  const double sl = a.n != 0 ? std::sqrt(static_cast<double>(std::max(a.perdedores, 1))) / n : 0.0;
  const double p = r.ganadores / 100.0;
  for (int k = 0; k < 3; ++k) {
    const double ganador = r.promedioGanador[k];
    const double perdedor = r.promedioPerdedor[k];
    r.razonRaiz[k] = Dividir(sw * ganador, -perdedor * sl);
    r.razonProbabilidad[k] = Dividir(p * ganador, -perdedor * (1.0 - p));
    r.razonMedias[k] = Dividir(ganador, -perdedor);
    r.razonLargoCorto[k] = Dividir(a.netoLargos[k], a.netoCortos[k]);
    r.netoSobreCompra[k] = a.neto[k] - r.compraMantiene[k];
    r.pendiente[k] = Dividir(n * a.sumaIx[k] - a.sumaI * a.neto[k], n * a.sumaII - a.sumaI * a.sumaI);
  }

  // 14, 15. Losing runs.
  r.porcentajeRachas = Dividir(a.rachasTerminadas * 100.0, a.perdedores);
  const double rr = a.rachasTerminadas / NoCero(a.perdedores);
  const double x[3] = {ultimo != nullptr ? ultimo->PrecioSalida : 0.0, ultimo != nullptr ? ultimo->Resultado[1] : 0.0,
                       ultimo != nullptr ? ultimo->Resultado[2] : 0.0};
  for (int k = 0; k < 3; ++k) r.figuraRachas[k] = Dividir(x[k] / 100.0 * -r.promedioPerdedor[k], rr * p);

  // 16. Shares of the histogram entries in use.
  for (int j = 0; j < a.entradasUsadas && j < ENTRADAS_HISTOGRAMA; ++j) {
    tagENTRADA_HISTOGRAMA& e = m_Acum.histograma[j];
    e.dPorRachas = e.nCuenta * 100.0 / NoCero(a.rachasTerminadas);
    e.dPorNegocios = e.nCuenta * (j + 1) * 100.0 / NoCero(a.n);
  }

  // 17. The drawdown-month figure (0 where the last price or the net per month leaves no divisor).
  const double precio = (ultimo != nullptr ? ultimo->PrecioSalida : 0.0) / 100.0;
  for (int k = 0; k < 3; ++k) {
    const double caida = a.caidaMax[k] != 0.0 ? a.caidaMax[k] : 1.0;
    r.figuraCaidaMes[k] = Dividir(1000.0, caida * precio * 4.0 * -(precio * r.netoMes[k]));
  }

  // 18. The commission figure. E is p x average winner + 1 - p x average loser, as it is written:
  // one minus p times the average loser.
  for (int k = 0; k < 3; ++k) {
    const double e = p * r.promedioGanador[k] + 1.0 - p * r.promedioPerdedor[k];
    r.comision[k] = Dividir(k == 0 ? m_dBroc : a.porcentajeComision, e);
  }

  // 19. Id 229 reports the fraction.
  r.ganadores /= 100.0;
}

CEstadistica::CLASE_RESULTADO CEstadistica::GetClaseResultado(int nId) {
  switch (nId) {
    case 200: case 201: case 202: case 203: case 204: case 205: case 237: case 250: case 252: case 253: case 254:
    case 263: case 264: case 265:
      return RESULTADO_ENTERO;
    case 224: case 225: case 226: case 227: case 228: case 229: case 238: case 241: case 242: case 243: case 244:
    case 245: case 246: case 255: case 256: case 257: case 258:
      return RESULTADO_REAL;
    case 240:
      return RESULTADO_HISTOGRAMA;
    case 259: case 260: case 261:
      return RESULTADO_NINGUNO;
    default:  // the rest of 206 to 262 are triples
      return (nId >= 206 && nId <= 262) ? RESULTADO_TERNA : RESULTADO_NINGUNO;
  }
}

st_variable CEstadistica::GetDatos(int nId, int nVariante, int nIndice) {
  const tagACUMULADO& a = m_Acum;
  const tagRESULTADOS& r = m_Res;
  switch (nId) {
    case 200: return Entero(a.diasPeriodo);
    case 201: return Entero(a.n);
    case 202: return Entero(a.ganadores);
    case 203: return Entero(a.perdedores);
    case 204: return Entero(a.largos);
    case 205: return Entero(a.cortos);
    case 206: return DeTerna(r.compraMantiene, nVariante);
    case 207: return DeTerna(a.neto, nVariante);
    case 208: return DeTerna(a.netoLargos, nVariante);
    case 209: return DeTerna(a.netoCortos, nVariante);
    case 210: return DeTerna(a.gananciaBruta, nVariante);
    case 211: return DeTerna(a.perdidaBruta, nVariante);
    case 212: return DeTerna(r.promedio, nVariante);
    case 213: return DeTerna(r.promedioGanador, nVariante);
    case 214: return DeTerna(r.promedioPerdedor, nVariante);
    case 215: return DeTerna(r.promedioCorto, nVariante);
    case 216: return DeTerna(r.promedioLargo, nVariante);
    case 217: return DeTerna(r.varianza, nVariante);
    case 218: return DeTerna(a.mayorGanancia, nVariante);
    case 219: return DeTerna(a.mayorPerdida, nVariante);
    case 220: return DeTerna(r.netoDiaK, nVariante);
    case 221: return DeTerna(r.netoDia, nVariante);
    case 222: return DeTerna(r.netoMes, nVariante);
    case 223: return DeTerna(r.netoAnio, nVariante);
    case 224: return Real(r.negociosDiaK);
    case 225: return Real(r.negociosMes);
    case 226: return Real(r.negociosAnio);
    case 227: return Real(r.inversoNegociosDiaK);
    case 228: return Real(r.id228);
    case 229: return Real(r.ganadores);
    case 230: return DeTerna(r.razonRaiz, nVariante);
    case 231: return DeTerna(r.razonProbabilidad, nVariante);
    case 232: return DeTerna(r.razonMedias, nVariante);
    case 233: return DeTerna(r.razonLargoCorto, nVariante);
    case 234: return DeTerna(r.netoSobreCompra, nVariante);
    case 235: return DeTerna(r.pendiente, nVariante);
    case 236: return DeTerna(a.caidaMax, nVariante);
    case 237: return Entero(a.rachasTerminadas);
    case 238: return Real(r.porcentajeRachas);
    case 239: return DeTerna(r.figuraRachas, nVariante);
    case 240: {
      if (nIndice < 0 || nIndice >= ENTRADAS_HISTOGRAMA) return st_variable();
      const tagENTRADA_HISTOGRAMA& e = a.histograma[nIndice];
      switch (nVariante) {
        case VARIANTE_0: return Entero(e.nCuenta);
        case VARIANTE_1: return Real(e.dPorRachas);
        case VARIANTE_2: return Real(e.dPorNegocios);
        default: return st_variable();
      }
    }
    case 241: case 242: case 243: case 244: case 245: case 246: return Real(r.sinUso[nId - 241]);
    case 247: return DeTerna(r.figuraCaidaMes, nVariante);
    case 248: return DeTerna(r.comision, nVariante);
    case 249: return DeTerna(r.ternaSinUso, nVariante);
    case 250: return Entero(a.rachaPerdedoraMax);
    case 251: return DeTerna(a.subidaMax, nVariante);
    case 252: return Entero(a.rachaGanadoraMax);
    case 253: return Entero(a.maxContratos);
    case 254: return Entero(a.barrasPeriodo);
    case 255: return Real(r.tiempoEnMercado);
    case 256: return Real(r.barrasPorNegocio);
    case 257: return Real(r.barrasPorGanador);
    case 258: return Real(r.barrasPorPerdedor);
    case 262: return DeTerna({a.picoNeto[0], a.picoNeto[1], 0.0}, nVariante);
    case 263: return Entero(a.fechaCaida[0]);
    case 264: return Entero(a.fechaCaida[1]);
    case 265: return Entero(0);
    default: return st_variable();
  }
}
