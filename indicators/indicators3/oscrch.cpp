#include "indicators3/oscrch.h"

#include "indicators4/recorrido.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <array>
#include <utility>

IMPLEMENT_DYNAMIC(COscRCH, COscilador)

namespace {

// The K lines at bars desde..hasta from prices p without a marker at desde - 1..hasta and lines
// holding values at desde - 1: each line's value at the bar before is carried in a register, where
// the general loop reads it back from the line it has just written. The same additions and
// halvings, so the same values.
template <int K>
void ArcoirisLimpio(const double* p, double* const* lineas, long desde, long hasta) {
  double previo[K];
  for (int i = 0; i < K; ++i) previo[i] = lineas[i][desde - 1];
  double anterior = p[desde - 1];
  for (long b = desde; b <= hasta; ++b) {
    double v = (p[b] + anterior) * 0.5;
    anterior = p[b];
    for (int i = 0; i < K; ++i) {
      const double siguiente = i + 1 < K ? (v + previo[i]) * 0.5 : 0.0;
      lineas[i][b] = previo[i] = v;
      v = siguiente;
    }
  }
}

template <std::size_t... K>
constexpr auto TablaArcoiris(std::index_sequence<K...>) {
  return std::array<void (*)(const double*, double* const*, long, long), sizeof...(K)>{&ArcoirisLimpio<K + 1>...};
}

// ArcoirisLimpio for k = 1..10 lines.
constexpr auto kArcoirisLimpio = TablaArcoiris(std::make_index_sequence<COscRCH::MAX_LINEAS>());

}  // namespace

COscRCH::COscRCH(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(m_nLineas);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(0);
}

void COscRCH::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int k = pValores[0].GetInt();
  if (k > 0) m_nLineas = std::min(k, MAX_LINEAS);
  m_nCampo = pValores[1].GetInt();
  SetTotalLineas(m_nLineas);
  SetPrimeraBarraValida(0);
}

void COscRCH::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  double* lineas[MAX_LINEAS];
  for (int i = 0; i < m_nLineas; ++i) {
    lineas[i] = GetLinea(i);
    if (lineas[i] == nullptr) return;
  }
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie precio(prov.Fuente, m_nCampo, prov.Linea);
  // A first bar below 0 is read as bar 0 so that no bar before the series is read.
  // A whole recalculation (YRB_MODO_TOTAL) has cleared the lines a continuation would go on from:
  // it starts again at bar 0.
  const bool completo = lPrimera <= GetOffset() || modo == YRB_MODO_TOTAL;
  lPrimera = completo ? 0 : lPrimera;
  long desde = lPrimera;
  if (completo) {
    const double p0 = precio(lPrimera);
    for (int i = 0; i < m_nLineas; ++i) lineas[i][lPrimera] = p0;
    desde = lPrimera + 1;
  }
  // Every average of a bar without value, or next to one, is without value.
  auto media2 = [](double a, double b) { return EsSinValor(a) || EsSinValor(b) ? YRB_SIN_VALOR : (a + b) * 0.5; };
  const auto general = [&](long d, long h) {
    double anterior = precio(d - 1);
    for (long b = d; b <= h; ++b) {
      const double p = precio(b);
      lineas[0][b] = media2(p, anterior);
      anterior = p;
      for (int i = 1; i < m_nLineas; ++i) lineas[i][b] = media2(lineas[i - 1][b], lineas[i - 1][b - 1]);
    }
  };
  // Blocks of bars: those whose prices and starting values all hold values take the loop without
  // checks.
  const double* serie = precio.Serie(lUltima);
  for (long d = desde; d <= lUltima; d += orv::kBloqueSinMarcas) {
    const long h = std::min(lUltima, d + orv::kBloqueSinMarcas - 1);
    bool limpio = serie != nullptr && d >= 1 && orv::SinMarcas(d - 1, h, orv::CLectorDirecto{serie});
    for (int i = 0; limpio && i < m_nLineas; ++i) limpio = !EsSinValor(lineas[i][d - 1]);
    if (limpio)
      kArcoirisLimpio[static_cast<std::size_t>(m_nLineas - 1)](serie, lineas, d, h);
    else
      general(d, h);
  }
}
