/*
 * Draws one line: the source's price shifted by a width, by a percentage of itself or by the
 * high-low range of the bar. Calcular prepares the line, clears what the previous call left
 * outside the new range and then asks EnSitio to fill it from contiguous arrays; if that answers
 * FALSE, a bar by bar loop does the job through a getter. Both routes carry the same three
 * formulas, so a change in one belongs in the other too.
 */
#include "studies1/banda.h"

#include "mathlib/dobles.h"
#include "mathlib/matematicas.h"
#include "studies1/lectura.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CEstBanda, CEstudio)

namespace {

// Guards the array form of ModificarParametros: a field code outside this list makes that call
// change nothing.
bool CampoConocido(int campo) {
  switch (campo) {
    case CAMPO_CIERRE:
    case CAMPO_MAXIMO:
    case CAMPO_MINIMO:
    case CAMPO_APERTURA:
    case CAMPO_VOLUMEN:
    case 8:  // "Centro"
    case 9:  // "Media"
      return true;
    default:
      return false;
  }
}

}  // namespace

// The type is stored unchecked; one outside the three known codes yields a line with no values,
// through the default branches below.
CEstBanda::CEstBanda(CFuenteDatos* pFuente, int nLinea, int nTipo, int nCampo, double ancho)
    : CEstudio("Banda", 12, pFuente, nLinea), m_nTipo(nTipo), m_nCampo(nCampo), m_dAncho(ancho) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(0);
}

CEstBanda::~CEstBanda() = default;

int CEstBanda::GetTipoBanda(const CString& palabra) {
  if (palabra == "Lineal") return BANDA_LINEAL;
  if (palabra == "Porcentual") return BANDA_PORCENTUAL;
  if (palabra == "Volatilidad") return BANDA_VOLATILIDAD;
  return -1;
}

// Reads three entries, in the order type, field, width. A bad type or field rejects all three,
// while the width is taken as it comes, even without value.
void CEstBanda::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int tipo = pValores[0].i, campo = pValores[1].i;
  if (tipo < BANDA_LINEAL || tipo > BANDA_VOLATILIDAD || !CampoConocido(campo)) return;
  m_nTipo = tipo;
  m_nCampo = campo;
  m_dAncho = pValores[2].d;
}

void CEstBanda::ModificarParametros(CString tipo, CString campo, double ancho) {
  const int codigo = GetTipoBanda(tipo);
  if (codigo < 0 || EsSinValor(ancho)) return;
  m_nTipo = codigo;
  m_nCampo = CMediaMovil::GetIDX(campo);
  m_dAncho = ancho;
}

// Returns FALSE only before anything is written to out, so the caller can still run its general
// loop; TRUE means every bar from desde to hasta is filled.
BOOL CEstBanda::EnSitio(const tagPROVEEDOR& p, CFuenteDatos* primaria, long desde, long hasta, double* out) {
  if (desde > hasta) return FALSE;
  // The array is used only if the source has data up to bar hasta, since the loops below read that
  // far unchecked.
  auto serie = [hasta](CFuenteDatos* f, int campo, int linea) {
    return hasta < f->GetTotalDatos(linea) ? f->GetSerieContigua(campo, linea) : nullptr;
  };
  const double* precios = serie(p.Fuente, m_nCampo, p.Linea);
  if (precios == nullptr) return FALSE;
  using orv::Cte;
  using orv::Elegir;
  using orv::Marca;
  using orv::Alguna;
  // A value of exactly 0, or a price without value, is shown as no value.
  auto guardar = [](auto precio, auto v) {
    using T = decltype(v);
    return Elegir(Alguna(Marca(precio), v == Cte<T>(0.0)), Cte<T>(YRB_SIN_VALOR), v);
  };
  // Both ends count: bars 3 to 7 are 5 elements.
  const long n = hasta - desde + 1;
  const double ancho = m_dAncho;
  switch (m_nTipo) {
    case BANDA_LINEAL:
      orv::Elementos(out + desde, n, [&](auto x) { return guardar(x, x + ancho); }, precios + desde);
      return TRUE;
    case BANDA_PORCENTUAL:
      if (EsSinValor(ancho)) return FALSE;  // PorCiento answers the marker: the general loop
      // x + PorCiento(x, ancho), PorCiento being x * ancho / 100.
      orv::Elementos(out + desde, n, [&](auto x) { return guardar(x, x + x * ancho / 100.0); }, precios + desde);
      return TRUE;
    case BANDA_VOLATILIDAD: {
      const double* alto = serie(primaria, CAMPO_MAXIMO, 0);
      const double* bajo = serie(primaria, CAMPO_MINIMO, 0);
      if (alto == nullptr || bajo == nullptr) return FALSE;
      orv::Elementos(out + desde, n, [&](auto x, auto h, auto l) {
        using T = decltype(x);
        // The 0 stands for a missing high or low, which guardar turns into no value. With price
        // 10, high 12 and low 9 the result is 13; the width plays no part.
        return guardar(x, Elegir(Alguna(Marca(h), Marca(l)), Cte<T>(0.0), x + (h - l)));
      }, precios + desde, alto + desde, bajo + desde);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void CEstBanda::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  // The line is rebuilt on every call: no reset, every bar written below.
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {}, FALSE);
  if (total == 0) return;
  double* out = GetLinea(0);
  const long desde = std::max(lPrimera, 0L);
  // Every bar outside first..last carries the marker: bars grown now hold it already, so only the
  // bars the previous call wrote need clearing.
  const long capacidad = GetCapacidadLinea(0);
  // Example: after a call that wrote bars 0 to 9, a call for 3 to 6 clears 0 to 2 and 7 to 9. The
  // new range is stored only after both loops have used the old one.
  const long viejaDesde = std::max(m_lEscritaDesde, 0L);
  const long viejaHasta = std::min(m_lEscritaHasta, capacidad - 1);
  for (long b = viejaDesde; b <= std::min(viejaHasta, desde - 1); ++b) out[b] = YRB_SIN_VALOR;
  for (long b = std::max(viejaDesde, lUltima + 1); b <= viejaHasta; ++b) out[b] = YRB_SIN_VALOR;
  m_lEscritaDesde = desde;
  m_lEscritaHasta = lUltima;
  CFuenteDatos* primaria = GetFuentePrimaria(0);
  const tagPROVEEDOR& p = GetProveedor(0);
  if (EnSitio(p, primaria, desde, lUltima, out)) return;
  // A value of exactly 0, or a price without value, is shown as no value.
  const auto guardar = [out](long i, double precio, double v) {
    out[i] = (EsSinValor(precio) || v == 0.0) ? YRB_SIN_VALOR : v;
  };
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    switch (m_nTipo) {
      case BANDA_LINEAL:
        for (long i = desde; i <= lUltima; ++i) {
          const double precio = get(i);
          guardar(i, precio, precio + m_dAncho);
        }
        break;
      case BANDA_PORCENTUAL:
        for (long i = desde; i <= lUltima; ++i) {
          const double precio = get(i);
          guardar(i, precio, EsSinValor(precio) ? precio : precio + CMatematicas::PorCiento(precio, m_dAncho));
        }
        break;
      case BANDA_VOLATILIDAD:
        // The range is that of the price source at the root of the providers.
        for (long i = desde; i <= lUltima; ++i) {
          const double precio = get(i);
          const double alto = primaria->GetDatos(static_cast<int>(i), CAMPO_MAXIMO, 0).d;
          const double bajo = primaria->GetDatos(static_cast<int>(i), CAMPO_MINIMO, 0).d;
          guardar(i, precio, (EsSinValor(alto) || EsSinValor(bajo)) ? 0.0 : precio + (alto - bajo));
        }
        break;
      default:
        // Overwrites the range so that an unknown type leaves no earlier values in it.
        for (long i = desde; i <= lUltima; ++i) out[i] = YRB_SIN_VALOR;
        break;
    }
  });
}
