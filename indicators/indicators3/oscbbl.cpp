#include "indicators3/oscbbl.h"

#include "mathlib/matematicas.h"
#include "studies1/lectura.h"
#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscBBL, COscilador)
IMPLEMENT_DYNAMIC(COscBBN, COscilador)
IMPLEMENT_DYNAMIC(COscBBD, COscilador)
IMPLEMENT_DYNAMIC(COscBBP, COscilador)
IMPLEMENT_DYNAMIC(COsc6H16, COscilador)

namespace {

// Hands an embedded object its parameter array.
template <class T>
void Pasar(T* pObjeto, std::initializer_list<st_variable> valores) {
  std::vector<st_variable> array(valores);
  pObjeto->ModificarParametros(array.data());
}

template <class T>
T* CrearAyudante(CFuenteDatos* pFuente, int nLinea) {
  T* p = new T(pFuente, nLinea);
  if (pFuente != nullptr) p->SetEspacioVirtual(pFuente->GetEV());
  return p;
}

}  // namespace

// ---- COscBBL -----------------------------------------------------------------------------------

COscBBL::COscBBL(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

COscBBL::~COscBBL() = default;

void COscBBL::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  const int metodo = pValores[3].GetInt();
  if (!ParametrosValidos(n, k, metodo)) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = metodo;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscBBL::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_W});
  if (total == 0) return;
  const int n = m_nPeriodo;
  double* media = GetLinea(0);
  double* sup = GetLinea(1);
  double* inf = GetLinea(2);
  if (sup == nullptr || inf == nullptr || !m_W.Crecer(std::max(total, n + 1))) return;
  double* w = m_W.GetDatos();
  const double k = m_dAncho;
  const double factor = 2.0 / (n + 1.0);
  const tagPROVEEDOR prov = GetProveedor(0);
  orv::ConValores(prov.Fuente, m_nCampo, prov.Linea, [&](const auto& precio) {
    for (long i = std::max(lPrimera, static_cast<long>(n - 1)); i <= lUltima; ++i) {
      // The window of n prices; its mean is the simple average.
      double suma = 0.0;
      bool hueco = false;
      for (int j = 0; j < n; ++j) {
        const double p = precio(i - n + 1 + j);
        hueco = hueco || EsSinValor(p);
        w[j] = p;
        suma += p;
      }
      double a = hueco ? YRB_SIN_VALOR : suma / n;
      if (m_nMetodo != METODO_SIMPLE && !hueco) {
        // The recursive averages seed at the first valid bar and after a bar without value.
        const double previo = i > n - 1 ? media[i - 1] : YRB_SIN_VALOR;
        if (!EsSinValor(previo)) {
          const double p = w[n - 1];
          a = m_nMetodo == METODO_EXPONENCIAL ? previo + factor * (p - previo) : (previo * (n - 1) + p) / n;
        }
      }
      media[i] = a;
      if (EsSinValor(a)) {
        sup[i] = inf[i] = YRB_SIN_VALOR;
        continue;
      }
      // The deviation of the n prices and the average itself.
      w[n] = a;
      const double sd = CMatematicas::DesviacionTipica(w, 0, n);
      sup[i] = a + k * sd;
      inf[i] = a - k * sd;
    }
  });
}

// ---- COscBBN -----------------------------------------------------------------------------------

COscBBN::COscBBN(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL = CrearAyudante<COscBBL>(pFuente, nLinea);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

COscBBN::~COscBBN() {
  delete m_pBBL;
  m_pBBL = nullptr;
}

void COscBBN::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (!COscBBL::ParametrosValidos(pValores[0].GetInt(), pValores[1].d, pValores[3].GetInt())) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dAncho = pValores[1].d;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = pValores[3].GetInt();
  m_dBanda = pValores[4].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL->ModificarParametros(pValores);
}

void COscBBN::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  if (m_pBBL == nullptr) return;
  m_pBBL->Calcular(lPrimera, lUltima, modo);
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie precio(prov.Fuente, m_nCampo, prov.Linea);
  const orv::CLectorSerie sup(m_pBBL, 0, 1), inf(m_pBBL, 0, 2);
  for (long i = std::max(lPrimera, static_cast<long>(m_nPeriodo - 1)); i <= lUltima; ++i) {
    const double u = sup(i), d = inf(i), p = precio(i);
    if (EsSinValor(u) || EsSinValor(d) || EsSinValor(p))
      out[i] = YRB_SIN_VALOR;
    else if (u != d)
      out[i] = (p - (u + d) / 2.0) * 100.0 / (u - d);
    else
      out[i] = i > 0 ? out[i - 1] : YRB_SIN_VALOR;
  }
}

// ---- COscBBD -----------------------------------------------------------------------------------

COscBBD::COscBBD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL = CrearAyudante<COscBBL>(pFuente, nLinea);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

COscBBD::~COscBBD() {
  delete m_pBBL;
  m_pBBL = nullptr;
}

void COscBBD::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (!COscBBL::ParametrosValidos(pValores[0].GetInt(), pValores[1].d, pValores[3].GetInt())) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dAncho = pValores[1].d;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = pValores[3].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

void COscBBD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0 || m_pBBL == nullptr) return;
  m_pBBL->Calcular(lPrimera, lUltima, modo);
  double* out = GetLinea(0);
  const orv::CLectorSerie sup(m_pBBL, 0, 1), inf(m_pBBL, 0, 2);
  for (long i = std::max(lPrimera, static_cast<long>(m_nPeriodo - 1)); i <= lUltima; ++i) {
    const double u = sup(i), d = inf(i);
    out[i] = (EsSinValor(u) || EsSinValor(d)) ? YRB_SIN_VALOR : u - d;
  }
}

// ---- COscBBP -----------------------------------------------------------------------------------

COscBBP::COscBBP(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(2 * m_nPeriodo - 2);
  m_pBBD = CrearAyudante<COscBBD>(pFuente, nLinea);
  PasarParametros();
}

COscBBP::~COscBBP() {
  delete m_pBBD;
  m_pBBD = nullptr;
}

// The width underneath always uses the simple average.
void COscBBP::PasarParametros() {
  Pasar(m_pBBD, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo),
                 st_variable(static_cast<int>(COscBBL::METODO_SIMPLE))});
}

void COscBBP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  if (n <= 0 || k <= 0.0) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_dSuperior = pValores[3].d;
  m_dInferior = pValores[4].d;
  SetPrimeraBarraValida(2 * m_nPeriodo - 2);
  m_Extremos.Reiniciar();
  PasarParametros();
}

void COscBBP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  if (m_pBBD == nullptr) return;
  m_pBBD->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, GetOffset());
  if (lPrimera <= GetOffset()) m_Extremos.Reiniciar();  // a full calculation starts the range anew
  const orv::CLectorSerie ancho(m_pBBD, 0, 0);
  m_Extremos.Ampliar(ancho, desde, lUltima);
  double* out = GetLinea(0);
  for (long i = desde; i <= lUltima; ++i) out[i] = m_Extremos.PorcentajeRango(ancho(i));
}

// ---- COsc6H16 ----------------------------------------------------------------------------------

COsc6H16::COsc6H16(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(4);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBN = CrearAyudante<COscBBN>(pFuente, nLinea);
  PasarParametros();
}

COsc6H16::~COsc6H16() {
  delete m_pBBN;
  m_pBBN = nullptr;
}

// The oscillator underneath uses the simple average and no band.
void COsc6H16::PasarParametros() {
  Pasar(m_pBBN, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo),
                 st_variable(static_cast<int>(COscBBL::METODO_SIMPLE)), st_variable(0.0), st_variable(0)});
}

void COsc6H16::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  if (n <= 0 || k <= 0.0) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_nReservado = pValores[3].GetInt();
  for (int i = 0; i < 3; ++i) m_dBandas[i] = pValores[4 + i].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_Extremos.Reiniciar();
  PasarParametros();
}

void COsc6H16::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  for (int i = 0; i < 3; ++i) SituarBanda(1 + i, lPrimera, lUltima, m_dBandas[i]);
  if (m_pBBN == nullptr || lPrimera < 0) return;
  m_pBBN->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, GetOffset());
  if (lPrimera <= GetOffset()) m_Extremos.Reiniciar();
  const orv::CLectorSerie osc(m_pBBN, 0, 0);
  m_Extremos.Ampliar(osc, desde, lUltima);
  double* out = GetLinea(0);
  for (long i = desde; i <= lUltima; ++i) out[i] = m_Extremos.PorcentajeExtremo(osc(i));
}
