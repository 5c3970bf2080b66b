// The statistics object, its settings, its reset and the accumulation of the trades.
#include "statistics/estadistica.h"

#include "profile/profile.h"
#include "utilkit/restafechas.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CEstadistica, CFuenteLineal)

namespace {

// A setting of the section "Estadistica": the default written as "%lf" is what a missing entry
// gives; the text found is read as atof reads it. Both with '.' whatever the user's locale.
double LeerAjuste(const char* clave, double defecto) {
  const std::string texto = orv::FormatText("%lf", defecto);
  const CString valor = orv::AppProfile().GetProfileString(CEstadistica::SECCION, clave, texto.c_str());
  return orv::AtoF(valor.GetString());
}

}  // namespace

CEstadistica::tagHUELLA CEstadistica::tagHUELLA::De(const tagNEGOCIO& n) {
  tagHUELLA h;
  h.p = &n;
  const std::int32_t enteros[] = {n.FechaEntrada, n.HoraEntrada, n.FechaSalida, n.HoraSalida, n.BarraEntrada,
                                  n.BarraSalida};
  std::copy(std::begin(enteros), std::end(enteros), h.enteros);
  const double reales[] = {n.PrecioEntrada, n.PrecioSalida, n.Resultado[0], n.Resultado[1], n.Resultado[2]};
  std::copy(std::begin(reales), std::end(reales), h.reales);
  return h;
}

CEstadistica::CEstadistica(CFuenteDatos* pFuente, int nLinea) : CFuenteLineal(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  InicializarEstadistica();
  // Made anew, the extremes start beyond any trade so that the first one replaces them (a reset
  // sets them to 0).
  m_Acum.mayorGanancia.fill(-2147483647.0);
  m_Acum.mayorPerdida.fill(2147483647.0);
  m_dBroc = LeerAjuste("Broc", 14.0);
  m_dCapitalInicial = LeerAjuste("CapitalInicial", 5000000.0);
  m_dGarantiaContrato = LeerAjuste("GarantiaContrato", 1200000.0);
}

CEstadistica::~CEstadistica() = default;

void CEstadistica::Inicializar() { InicializarEstadistica(); }

void CEstadistica::InicializarEstadistica() {
  m_Acum = tagACUMULADO{};
  m_Res = tagRESULTADOS{};
}

void CEstadistica::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].d == 0.0 || pValores[1].d == 0.0 || pValores[2].d == 0.0) return;
  m_dBroc = pValores[0].d;
  m_dCapitalInicial = pValores[1].d;
  m_dGarantiaContrato = pValores[2].d;
}

double CEstadistica::DesviacionTipica(double suma, double sumaCuadrados, int n) {
  const double nn = static_cast<double>(n) * static_cast<double>(n);
  if (nn == 0.0) return 0.0;
  return (static_cast<double>(n) * sumaCuadrados - suma * suma) / nn;
}

const tagNEGOCIO* CEstadistica::Negocio(CFuenteDatos* sistema, long lTotal, long i) {
  if (sistema == nullptr || i < 0 || i >= lTotal) return nullptr;
  return static_cast<const tagNEGOCIO*>(sistema->GetDatosEx(i, 0));
}

void CEstadistica::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  CFuenteDatos* sistema = GetProveedor(0).Fuente;
  if (sistema == nullptr) return;
  const int total = sistema->GetTotalDatos(1);
  if (total < 1) return;
  if (lPrimera == -1) {
    InicializarEstadistica();
    lPrimera = 0;
    lUltima = total - 1;
  }
  if (lUltima == -2 || lUltima >= total) lUltima = total - 1;
  if (lPrimera < 0 || lUltima < 0) return;
  SetTotalDatos(1, 0);

  // The reference trade of the buy-and-hold figures and of rho, and the last trade.
  const tagNEGOCIO* referencia = nullptr;
  if (modo == YRB_MODO_TOTAL)
    referencia = Negocio(sistema, total, lPrimera);
  else if (modo == YRB_MODO_RANGO)
    referencia = Negocio(sistema, total, 0);
  const tagNEGOCIO* ultimo = Negocio(sistema, total, lUltima);

  tagACUMULADO& a = m_Acum;
  a.rho = 1.0;
  if (referencia != nullptr && ultimo != nullptr)
    a.rho = referencia->PrecioEntrada != 0.0 ? ultimo->PrecioSalida / referencia->PrecioEntrada : 0.0;
  a.porcentajeComision =
      (ultimo != nullptr && ultimo->PrecioSalida != 0.0) ? m_dBroc * 100.0 / ultimo->PrecioSalida : 0.0;

  // Q[2] and the index sum of representation 2 belong to one call.
  a.sumaCuadrados[2] = 0.0;
  a.sumaIx[2] = 0.0;
  if (modo == YRB_MODO_RANGO) Reconstruir2(sistema, total, lPrimera);

  const tagNEGOCIO* primero = Negocio(sistema, total, 0);
  if (primero != nullptr && ultimo != nullptr) {
    a.diasPeriodo = static_cast<int>(FRestar(ultimo->FechaSalida, primero->FechaEntrada) + 1);
    a.barrasPeriodo = ultimo->BarraSalida - primero->BarraEntrada + 1;
  }

  // Trades are counted as they are processed: a record handed out twice in a row (or a missing one)
  // ends the walk, and the figures still follow from what was counted.
  for (long j = lPrimera; j <= lUltima; ++j) {
    const tagNEGOCIO* rec = Negocio(sistema, total, j);
    if (rec == nullptr) break;
    const tagHUELLA huella = tagHUELLA::De(*rec);
    if (a.hayUltimo && huella == a.ultimo) break;
    a.ultimo = huella;
    a.hayUltimo = true;
    // The trade's number in the whole list, so that a continuation sums as a whole calculation.
    Acumular(*rec, j + 1);
  }
  CalcularFinales(referencia, ultimo);
}

// Representation 2 over the trades before the call's first, at the call's rho.
void CEstadistica::Reconstruir2(CFuenteDatos* sistema, long lTotal, long lPrimera) {
  tagACUMULADO& a = m_Acum;
  a.neto[2] = a.netoLargos[2] = a.netoCortos[2] = a.gananciaBruta[2] = a.perdidaBruta[2] = 0.0;
  for (long j = 0; j < lPrimera; ++j) {
    const tagNEGOCIO* rec = Negocio(sistema, lTotal, j);
    if (rec == nullptr) break;
    const double x = a.rho * rec->Resultado[2];
    const double i = static_cast<double>(j + 1);
    a.neto[2] += x;
    a.sumaCuadrados[2] += x * x;
    (rec->Lado == 1 ? a.netoLargos : a.netoCortos)[2] += x;
    (rec->Resultado[0] < 0.0 ? a.perdidaBruta : a.gananciaBruta)[2] += x;
    a.mayorGanancia[2] = std::max(a.mayorGanancia[2], x);
    a.mayorPerdida[2] = std::min(a.mayorPerdida[2], x);
    a.sumaIx[2] += i * x;
    a.caida[2] += x;
    if (a.caida[2] > 0.0) a.caida[2] = 0.0;
    if (a.caida[2] < a.caidaMax[2]) a.caidaMax[2] = a.caida[2];
  }
}

void CEstadistica::Acumular(const tagNEGOCIO& rec, long lNumero) {
  tagACUMULADO& a = m_Acum;
  const Terna v = {rec.Resultado[0], rec.Resultado[1], a.rho * rec.Resultado[2]};
  const double i = static_cast<double>(lNumero);
  const int barras = rec.BarraSalida - rec.BarraEntrada;

  ++a.n;
  a.maxContratos = std::max(a.maxContratos, static_cast<int>(rec.Contratos));
  a.tiempoEnMercado += HFRestar(rec.FechaEntrada, rec.HoraEntrada, rec.FechaSalida, rec.HoraSalida);
  for (int k = 0; k < 3; ++k) {
    a.neto[k] += v[k];
    a.sumaCuadrados[k] += v[k] * v[k];
  }
  a.picoNeto[0] = std::max(a.picoNeto[0], a.neto[0]);
  a.picoNeto[1] = std::max(a.picoNeto[1], a.neto[1]);
  Terna& lado = rec.Lado == 1 ? a.netoLargos : a.netoCortos;
  for (int k = 0; k < 3; ++k) lado[k] += v[k];
  ++(rec.Lado == 1 ? a.largos : a.cortos);

  if (rec.Resultado[0] < 0.0) {  // a loser
    a.racha = a.anteriorGanador ? 1 : a.racha + 1;
    a.anteriorGanador = false;
    a.rachaPerdedoraMax = std::max(a.rachaPerdedoraMax, a.racha);
    for (int k = 0; k < 3; ++k) a.perdidaBruta[k] += v[k];
    ++a.perdedores;
    a.barrasPerdedores += barras;
    if (a.rachaPerdedora < 9) ++a.rachaPerdedora;
  } else {  // a winner
    a.racha = a.anteriorGanador ? a.racha + 1 : 1;
    a.anteriorGanador = true;
    a.rachaGanadoraMax = std::max(a.rachaGanadoraMax, a.racha);
    for (int k = 0; k < 3; ++k) a.gananciaBruta[k] += v[k];
    ++a.ganadores;
    a.barrasGanadores += barras;
    const int c = a.rachaPerdedora;
    if (c > 0) {
      ++a.histograma[c - 1].nCuenta;
      a.entradasUsadas = std::max(a.entradasUsadas, c);  // every entry up to the longest run ended
      ++a.rachasTerminadas;
    }
    a.rachaPerdedora = 0;
  }

  for (int k = 0; k < 3; ++k) {
    a.mayorGanancia[k] = std::max(a.mayorGanancia[k], v[k]);
    a.mayorPerdida[k] = std::min(a.mayorPerdida[k], v[k]);
    a.sumaIx[k] += i * v[k];
  }
  a.sumaI += i;
  a.sumaII += i * i;
  for (int k = 0; k < 3; ++k) {
    a.caida[k] += v[k];
    if (a.caida[k] > 0.0) a.caida[k] = 0.0;
    if (a.caida[k] < a.caidaMax[k]) {
      a.caidaMax[k] = a.caida[k];
      if (k < 2) a.fechaCaida[k] = rec.FechaSalida;
    }
    a.subida[k] += v[k];
    if (a.subida[k] < 0.0) a.subida[k] = 0.0;
    if (a.subida[k] > a.subidaMax[k]) a.subidaMax[k] = a.subida[k];
  }
}
