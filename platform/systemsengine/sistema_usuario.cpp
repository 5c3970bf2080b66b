// What user systems call of the engine: the real-time order checks, the alerts and positions of a
// system, and the statistics of the trades closed so far.
//
// GetStk's figures, over the closed trades with x the result of each in the representation asked
// (Resultado[0] in points, Resultado[1] in per cent); a trade with x[0] >= 0 is a winner (as the
// statistics classify them), one below 0 a loser; n trades, W winners, L losers:
//    0 n                                 10 population standard deviation of x
//    1 W                                 11 largest x of a winner (0 without winners)
//    2 L                                 12 smallest x of a loser (0 without losers)
//    3 mean of exit bar - entry bar      13 W x 100 / n
//    4 net: sum of x                     14 pessimistic return ratio:
//    5 gross profit: sum of winners' x       (W - sqrt W) x avg winner / ((L + sqrt L) x |avg loser|)
//    6 gross loss: sum of losers' x (<= 0) 15 profit factor: gross profit / |gross loss|
//    7 average trade: net / n            16 loss-coverage index: net / |largest loser|
//    8 average winner: gross profit / W  17 best series: the largest sum of x over a run of
//    9 average loser: gross loss / L          consecutive winners (in closing order)
//                                        18 worst series: the smallest sum over a run of losers
// A figure with a zero divisor (no trades, no winners, no losers, no loss) is 0.
#include "systemsengine/funcionessistemas.h"
#include "systemsengine/sistema.h"
#include "utilkit/timetext.h"

#include "base/fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double Dividir(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// The figures of GetStk over one representation of the closed trades.
struct Figuras {
  int n = 0, ganadores = 0, perdedores = 0;
  double barras = 0.0;
  double neto = 0.0, ganancia = 0.0, perdida = 0.0, cuadrados = 0.0;
  double mayorGanancia = 0.0, mayorPerdida = 0.0;
  double mejorSerie = 0.0, peorSerie = 0.0;
};

Figuras CalcularFiguras(const CArray<tagNEGOCIO>& negocios, int nCerrados, int k) {
  Figuras f;
  double serie = 0.0;
  bool serieGanadora = false;
  for (int i = 0; i < nCerrados; ++i) {
    const tagNEGOCIO& t = negocios[i];
    const double x = t.Resultado[k];
    const bool ganador = t.Resultado[0] >= 0.0;
    ++f.n;
    f.barras += t.BarraSalida - t.BarraEntrada;
    f.neto += x;
    f.cuadrados += x * x;
    if (ganador) {
      ++f.ganadores;
      f.ganancia += x;
      f.mayorGanancia = f.ganadores == 1 ? x : std::max(f.mayorGanancia, x);
    } else {
      ++f.perdedores;
      f.perdida += x;
      f.mayorPerdida = f.perdedores == 1 ? x : std::min(f.mayorPerdida, x);
    }
    serie = (f.n > 1 && ganador == serieGanadora) ? serie + x : x;
    serieGanadora = ganador;
    if (ganador)
      f.mejorSerie = std::max(f.mejorSerie, serie);
    else
      f.peorSerie = std::min(f.peorSerie, serie);
  }
  return f;
}

}  // namespace

COleVariant CSistema::GetStk(int nItem, int nRepresentacion) {
  if (nItem < STK_PRIMERO || nItem > STK_ULTIMO) return COleVariant();
  const bool sinRepresentacion = nItem <= 3 || nItem == 13;
  if (!sinRepresentacion && nRepresentacion != 0 && nRepresentacion != 1) return COleVariant();
  const Figuras f = CalcularFiguras(m_Negocios, m_nCerrados, sinRepresentacion ? 0 : nRepresentacion);
  const double n = f.n, w = f.ganadores, l = f.perdedores;
  const double promedioGanador = Dividir(f.ganancia, w);
  const double promedioPerdedor = Dividir(f.perdida, l);
  switch (nItem) {
    case 0:
      return COleVariant(static_cast<long>(f.n));
    case 1:
      return COleVariant(static_cast<long>(f.ganadores));
    case 2:
      return COleVariant(static_cast<long>(f.perdedores));
    case 3:
      return COleVariant(Dividir(f.barras, n));
    case 4:
      return COleVariant(f.neto);
    case 5:
      return COleVariant(f.ganancia);
    case 6:
      return COleVariant(f.perdida);
    case 7:
      return COleVariant(Dividir(f.neto, n));
    case 8:
      return COleVariant(promedioGanador);
    case 9:
      return COleVariant(promedioPerdedor);
    case 10: {
      if (f.n == 0) return COleVariant(0.0);
      const double media = f.neto / n;
      return COleVariant(std::sqrt(std::max(0.0, f.cuadrados / n - media * media)));
    }
    case 11:
      return COleVariant(f.mayorGanancia);
    case 12:
      return COleVariant(f.mayorPerdida);
    case 13:
      return COleVariant(Dividir(w * 100.0, n));
    case 14:
      return COleVariant(
          Dividir((w - std::sqrt(w)) * promedioGanador, (l + std::sqrt(l)) * std::fabs(promedioPerdedor)));
    case 15:
      return COleVariant(Dividir(f.ganancia, std::fabs(f.perdida)));
    case 16:
      return COleVariant(Dividir(f.neto, std::fabs(f.mayorPerdida)));
    case 17:
      return COleVariant(f.mejorSerie);
    default:
      return COleVariant(f.peorSerie);
  }
}

CFuncionesSistemas& CSistema::GetFunciones() {
  if (!m_pFunciones) m_pFunciones = std::make_unique<CFuncionesSistemas>(this);
  return *m_pFunciones;
}

const CSistema::tagENTRADA_POSICION* CSistema::BuscarPosicion(DWORD dwClave) const {
  const auto it = std::lower_bound(m_Posiciones.begin(), m_Posiciones.end(), dwClave,
                                   [](const tagENTRADA_POSICION& p, DWORD c) { return p.Clave < c; });
  return it != m_Posiciones.end() && it->Clave == dwClave ? &*it : nullptr;
}

int CSistema::GetPosicionDeNegocio(const tagNEGOCIO& negocio) const {
  const tagENTRADA_POSICION* p = BuscarPosicion(negocio.ClaveEntrada);
  if (p == nullptr || p->Fecha != negocio.FechaEntrada || p->Hora != negocio.HoraEntrada) return 0;
  return p->Posicion;
}

// ---- real-time order checks -----------------------------------------------------------------------

void CSistema::BorrarOrdenesBarraInacabada(int nBarra) {
  CArray<tagORDEN_PENDIENTE> quedan;
  for (const tagORDEN_PENDIENTE& orden : m_Ordenes)
    if (orden.Barra != nBarra) quedan.Add(orden);
  m_Ordenes.Copy(quedan);
}

void CSistema::ComprobandoOrdenesAperturaRT(int nBarra) { Barrer(nBarra, true); }

// ---- alerts and positions ---------------------------------------------------------------------------

namespace {

const char* TextoAccion(int nAccion) {
  switch (nAccion) {
    case 0:
      return "Compra";
    case 1:
      return "Venta";
    case 2:
      return "Cierre de largo";
    default:
      return "Cierre de corto";
  }
}

}  // namespace

void CSistema::AnotarEjecucion(const tagORDEN_PENDIENTE& orden, long lContratos, int nBarra, double dPrecio) {
  if (GetRT() != 0 && m_bPosiciones) PublicarPosiciones();
  // Only the last bar's executions are alerts: the notes keep those of bars still last, so a long
  // calculation or a long real-time session notes a few at a time.
  auto ultima = [](CFuenteDatos* f) { return f->GetTotalDatos(0) - 1; };
  if (nBarra != ultima(orden.Fuente)) return;
  std::erase_if(m_Ejecuciones, [&](const tagEJECUCION& x) { return x.Barra != ultima(x.Fuente); });
  tagEJECUCION e;
  e.Fuente = orden.Fuente;
  e.Barra = nBarra;
  e.Accion = orden.Estado;
  e.Contratos = lContratos;
  e.Precio = dPrecio;
  e.Etiqueta = orden.Etiqueta;
  e.Fecha = orden.Fuente->GetDatos(nBarra, CAMPO_FECHA, 0).i;
  e.Hora = orden.Fuente->GetDatos(nBarra, CAMPO_HORA, 0).i;
  m_Ejecuciones.push_back(e);
}

void CSistema::PublicarPosiciones() {
  CArray<st_PosicionAbierta> posiciones;
  for (INT_PTR i = m_nCerrados; i < m_Negocios.GetSize(); ++i) {
    const tagNEGOCIO& t = m_Negocios[i];
    st_PosicionAbierta p;
    std::memset(&p, 0, sizeof(p));
    p.Id = static_cast<std::int32_t>(t.ClaveEntrada);
    orv::SetTextField(p.Codigo, t.Fuente != nullptr ? t.Fuente->GetNombreFuente() : GetNombreFuente());
    p.Lado = t.Lado == 1 ? 1 : 0;
    p.Cantidad = t.Contratos;
    p.PrecioEntrada = t.PrecioEntrada;
    p.FechaEntrada = t.FechaEntrada;
    p.HoraEntrada = t.HoraEntrada;
    p.PrecioActual = t.PrecioEntrada;
    if (t.Fuente != nullptr) {
      const int ultima = t.Fuente->GetTotalDatos(0) - 1;
      const double cierre = ultima >= 0 ? t.Fuente->GetDatos(ultima, CAMPO_CIERRE, 0).d : YRB_SIN_VALOR;
      if (EsValor(cierre)) p.PrecioActual = cierre;
    }
    posiciones.Add(p);
  }
  SetPosicionesAbiertas(reinterpret_cast<LPARAM>(this), posiciones);
}

int CSistema::BorrarPosiciones(LPARAM lSistema) { return CFuenteDatos::BorrarPosiciones(lSistema); }

void CSistema::SubirTodasAlertas() {
  std::vector<tagEJECUCION> ejecuciones;
  ejecuciones.swap(m_Ejecuciones);
  if (GetAlertaActiva() == 0) return;
  for (const tagEJECUCION& e : ejecuciones) {
    if (e.Barra != e.Fuente->GetTotalDatos(0) - 1) continue;  // a bar no longer the last
    if (e.Fecha != m_FechaAlertas || e.Hora != m_HoraAlertas) {  // a new last bar: nothing raised for it yet
      m_AlertasDadas.clear();
      m_FechaAlertas = e.Fecha;
      m_HoraAlertas = e.Hora;
    }
    CString texto;
    texto.Format("%s %ld a %s", TextoAccion(e.Accion), e.Contratos, PonPuntos(e.Precio, 0, 10).GetString());
    if (!e.Etiqueta.IsEmpty()) texto += " (" + e.Etiqueta + ")";
    if (std::find(m_AlertasDadas.begin(), m_AlertasDadas.end(), texto) != m_AlertasDadas.end()) continue;
    m_AlertasDadas.push_back(texto);

    st_Alertas alerta;
    std::memset(&alerta, 0, sizeof(alerta));
    alerta.Id = static_cast<std::int32_t>(GetIdAlertas());
    orv::SetTextField(alerta.Texto, texto);
    orv::SetTextField(alerta.Fuente, e.Fuente->GetNombreFuente());
    orv::SetTextField(alerta.Descripcion, GetNombreFuente());
    CString hora;
    hora.Format("%02d/%02d/%04d %02d:%02d", e.Fecha % 100, e.Fecha / 100 % 100, e.Fecha / 10000, e.Hora / 100,
                e.Hora % 100);
    orv::SetTextField(alerta.Hora, hora);
    alerta.Precio = e.Precio;
    alerta.Linea = -2;
    alerta.Direccion = 3;
    DispararAlerta(0, alerta);
  }
}
