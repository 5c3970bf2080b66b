#include "indicators4/oscdpo.h"

#include "mathlib/dobles.h"
#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscDPO, COscilador)

COscDPO::COscDPO(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo + m_nPeriodo / 2);
}

COscDPO::~COscDPO() = default;

void COscDPO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].i > 0) m_nPeriodo = pValores[0].i;
  m_dBanda = pValores[1].d;
  SetPrimeraBarraValida(m_nPeriodo + m_nPeriodo / 2);
}

void COscDPO::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_S});
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  const int n = m_nPeriodo, h = n / 2;
  if (lUltima < n + h) return;
  double* out = GetLinea(0);
  double* S = m_S.GetDatos();
  if (S == nullptr) return;
  const long offset = GetOffset();
  const long inicio = std::max(lPrimera, offset);
  const bool completo = inicio == offset;
  // A restart also needs the averages of the h + 1 bars before its first output. With n = 20 and
  // inicio = 30, desde is 19 and its window reads closes 0 to 19.
  const long desde = completo ? inicio - h - 1 : inicio;
  if (completo) {
    m_S.Marcar(0, desde - 1);
    std::fill(out, out + inicio, YRB_SIN_VALOR);
  }
  const tagPROVEEDOR prov = GetProveedor(0);
  // The simple averages of the close: running means.
  const long o = desde - n + 1;  // the first close a window reads
  const orv::CVistaSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, o, lUltima);
  orv::MediasMovilesEn(cierre.Datos(), n, desde - o, lUltima - o, S + o);
  orv::Elementos(out + inicio, lUltima - inicio + 1, [](auto c, auto s) {
    using T = decltype(c);
    return orv::Elegir(orv::Alguna(orv::Marca(c), orv::Marca(s)), orv::Cte<T>(YRB_SIN_VALOR), c - s);
  }, cierre.Datos() + (inicio - o), S + inicio - h - 1);
}
