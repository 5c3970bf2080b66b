#include "studies1/medias.h"

#include "mathlib/dobles.h"
#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"
#include "studies1/lectura.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_DYNAMIC(CEstMMBase, CMediaMovil)
IMPLEMENT_DYNAMIC(CEstMMSimple, CEstMMBase)
IMPLEMENT_DYNAMIC(CEstMMExponencial, CEstMMBase)
IMPLEMENT_DYNAMIC(CEstMMPonderada, CEstMMBase)
IMPLEMENT_DYNAMIC(CEstMMWilder, CEstMMBase)
IMPLEMENT_DYNAMIC(CEstMMTriangular, CEstMMBase)
IMPLEMENT_DYNAMIC(CEstMMA, CEstMMBase)
IMPLEMENT_DYNAMIC(CEstMMAplanada, CEstMMBase)
IMPLEMENT_DYNAMIC(CEstMMSUP, CEstMMBase)

namespace {

// The parameter array of the averages: [0] period, [1] field, both in the int view. A period
// below `minimo` changes nothing. Answers whether the values were taken.
bool TomarPeriodoCampo(const st_variable* v, int minimo, int& periodo, int& campo) {
  if (v == nullptr || v[0].i < minimo) return false;
  periodo = v[0].i;
  campo = v[1].i;
  return true;
}

bool TomarPeriodoPalabra(int nPeriodo, const CString& palabra, int minimo, int& periodo, int& campo) {
  if (nPeriodo < minimo) return false;
  periodo = nPeriodo;
  campo = CMediaMovil::GetIDX(palabra);
  return true;
}

// The provider's stored array of a field when it keeps one that reaches bar hasta, null otherwise.
const double* SerieHasta(const tagPROVEEDOR& p, int campo, long hasta) {
  return hasta < p.Fuente->GetTotalDatos(p.Linea) ? p.Fuente->GetSerieContigua(campo, p.Linea) : nullptr;
}

// f(v) over the n values of a field ending at bar lBarra (v[0] the oldest); the marker where that
// window starts before the first bar or holds the marker.
template <class F>
double EnVentanaCompleta(const tagPROVEEDOR& p, int campo, long n, long lBarra, F&& f) {
  if (p.Fuente == nullptr || lBarra - n + 1 < 0) return YRB_SIN_VALOR;
  const orv::CVistaSerie vista(p.Fuente, campo, p.Linea, lBarra - n + 1, lBarra);
  const double* v = vista.Datos();
  return orv::BuscarMarca(v, v + n) != v + n ? YRB_SIN_VALOR : f(v);
}

// The weighted sums of the windows of a field ending at bars inicio..lUltima into out (indexed by
// bar), the marker where a window holds one: sumas(v, a, b, salida) writes those of each stretch
// without markers and answers its bound, v and salida being the field and out from bar
// inicio - n + 1. Answers the largest bound.
template <class F>
double PonderadasEnLinea(const tagPROVEEDOR& p, int campo, long n, long inicio, long lUltima, double* out, F&& sumas) {
  const long o = inicio - n + 1;  // v[k] is bar o + k
  const orv::CVistaSerie vista(p.Fuente, campo, p.Linea, o, lUltima);
  const double* v = vista.Datos();
  double* salida = out + o;
  double cota = 0.0;
  orv::TramosVentana(
      v, n, inicio - o, lUltima - o, [&](long a, long b) { cota = std::max(cota, sumas(v, a, b, salida)); },
      [&](long a, long b) { std::fill(salida + a, salida + b + 1, YRB_SIN_VALOR); });
  return cota;
}

}  // namespace

// ---- The common state -----------------------------------------------------------------------------

CEstMMBase::CEstMMBase(const char* nombre, int tipo, CFuenteDatos* pFuente, int nLinea, int nPeriodo,
                       int nPeriodoMinimo)
    : CMediaMovil(nombre, tipo, pFuente, nLinea), m_nPeriodo(nPeriodo), m_nPeriodoMinimo(nPeriodoMinimo) {
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void CEstMMBase::ModificarParametros(st_variable* pValores) {
  if (TomarPeriodoCampo(pValores, m_nPeriodoMinimo, m_nPeriodo, m_nCampo)) SetPrimeraBarraValida(m_nPeriodo - 1);
}

void CEstMMBase::ModificarParametros(int nPeriodo, CString campo) {
  if (TomarPeriodoPalabra(nPeriodo, campo, m_nPeriodoMinimo, m_nPeriodo, m_nCampo)) SetPrimeraBarraValida(m_nPeriodo - 1);
}

double CEstMMBase::MediaFormula(long lBarra) { return GetDatos(static_cast<int>(lBarra), 0, 0).d; }

// ---- AvSimple ------------------------------------------------------------------------------------

CEstMMSimple::CEstMMSimple(CFuenteDatos* pFuente, int nLinea) : CEstMMBase("AvSimple", 23, pFuente, nLinea, 10) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
}

CEstMMSimple::~CEstMMSimple() = default;

void CEstMMSimple::ModificarParametros(st_variable* pValores) {
  CFuenteDatos::ModificarParametros(pValores);
  CEstMMBase::ModificarParametros(pValores);
}

void CEstMMSimple::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  AbrirRango(lPrimera, lUltima, total);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR& p = GetProveedor(0);
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  if (inicio > lUltima) return;
  const long offset = GetOffset();
  m_dCota = 0.0;
  // The prices from the first bar the first window reads: v[k] is bar o + k.
  const long o = inicio - n + 1;
  const orv::CVistaSerie vista(p.Fuente, m_nCampo, p.Linea, o, lUltima);
  const double* v = vista.Datos();
  double* salida = out + o;
  // A mean of exactly 0 repeats the bar before (0 at the first bar of the average): a volume
  // average keeps its level through days without trading. The running means are written first;
  // then every bar whose running sum lies within its bound of 0 is summed as the window formula
  // sums it, in bar order, so that only a true 0 counts (a window of zeros is known to be 0
  // without summing it).
  orv::CCerosVentana ceros;
  std::vector<long> dudosas;
  const double dn = n;
  const auto resolver = [&] {
    for (const long k : dudosas) {
      const double media = ceros.SoloCeros(v, k - n + 1, k) ? 0.0 : orv::SumaEnOrden(v, k - n + 1, k) / dn;
      if (media == 0.0)
        salida[k] = (o + k == offset || o + k == 0) ? 0.0 : salida[k - 1];
      else
        salida[k] = media;
    }
  };
  const auto limpio = [&](long a, long b) {
    m_dCota = std::max(m_dCota, orv::SumasMovilesEn(v, n, a, b, dn, salida, orv::VIGILAR_CERO, dudosas));
    resolver();
  };
  const auto sucio = [&](long a, long b) { std::fill(salida + a, salida + b + 1, YRB_SIN_VALOR); };
  // Ranges whose windows start at bar 0 or later are first taken as if they held no marker, the
  // running sums comparing each price with it as they read it (the same values as a stretch found
  // clean beforehand, without a search of the prices of their own); a range where one turns up is
  // taken again by its stretches.
  for (long a = inicio - o; a <= lUltima - o; a += orv::kTramoMarcas) {
    const long b = std::min(lUltima - o, a + orv::kTramoMarcas - 1);
    double cota = 0.0;
    if (a >= n - 1 && orv::SumasMovilesSinMarcas(v, n, a, b, dn, salida, dudosas, cota)) {
      m_dCota = std::max(m_dCota, cota);
      resolver();
    } else {
      orv::TramosVentana(v, n, a, b, limpio, sucio);
    }
  }
}

double CEstMMSimple::MediaFormula(long lBarra) {
  const tagPROVEEDOR& p = GetProveedor(0);
  if (p.Fuente == nullptr) return YRB_SIN_VALOR;
  return orv::ConValores(p.Fuente, m_nCampo, p.Linea,
                         [&](const auto& get) { return orv::MediaVentana(get, lBarra - m_nPeriodo + 1, lBarra); });
}

// ---- AvExponential -------------------------------------------------------------------------------

CEstMMExponencial::CEstMMExponencial(CFuenteDatos* pFuente, int nLinea)
    : CEstMMBase("AvExponential", 22, pFuente, nLinea, 10) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
}

CEstMMExponencial::~CEstMMExponencial() = default;

void CEstMMExponencial::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  AbrirRango(lPrimera, lUltima, total);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR& p = GetProveedor(0);
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  if (inicio > lUltima) return;
  const double k = 2.0 / (n + 1.0);
  // The seed bar (a full calculation) starts from the simple mean; any later bar continues from
  // the value an earlier calculation left at the bar before.
  const bool semilla = inicio == GetOffset() || inicio == n - 1;
  const double* serie = SerieHasta(p, m_nCampo, lUltima);
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    double anterior = semilla ? YRB_SIN_VALOR : out[inicio - 1];
    for (long i = inicio; i <= lUltima;) {
      // A block of bars read in place without the tests while the average has a value; a block
      // in which a price turns out to be the marker is taken again from its start with them.
      const long fin = std::min(lUltima, i + 4095);
      if (serie != nullptr && !EsSinValor(anterior)) {
        double e = anterior;
        bool marca = false;
        for (long b = i; b <= fin; ++b) {
          const double precio = serie[b];
          marca |= EsSinValor(precio);
          out[b] = e = k * precio + (1.0 - k) * e;
        }
        if (!marca) {
          anterior = e;
          i = fin + 1;
          continue;
        }
      }
      for (; i <= fin; ++i) {
        double v;
        if (EsSinValor(anterior)) {
          v = orv::MediaVentana(get, i - n + 1, i);  // the seed, and again after a gap
        } else {
          const double precio = get(i);
          v = EsSinValor(precio) ? YRB_SIN_VALOR : k * precio + (1.0 - k) * anterior;
        }
        out[i] = v;
        anterior = v;
      }
    }
  });
}

// ---- AvWeighted ----------------------------------------------------------------------------------

CEstMMPonderada::CEstMMPonderada(CFuenteDatos* pFuente, int nLinea) : CEstMMBase("AvWeighted", 21, pFuente, nLinea, 5) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
}

CEstMMPonderada::~CEstMMPonderada() = default;

void CEstMMPonderada::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  AbrirRango(lPrimera, lUltima, total);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR& p = GetProveedor(0);
  const double pesos = n * (n + 1.0) / 2.0;
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  m_dCota = 0.0;
  if (inicio > lUltima) return;
  // Weight 1 for the oldest value up to n for the newest, each window's sum divided by the weights.
  // Ranges whose windows start at bar 0 or later are first taken as if they held no marker, as
  // AvSimple's; a range where one turns up is taken again by its stretches.
  std::vector<long> ninguna;
  const long o = inicio - n + 1;  // v[k] is bar o + k
  const orv::CVistaSerie vista(p.Fuente, m_nCampo, p.Linea, o, lUltima);
  const double* v = vista.Datos();
  double* salida = out + o;
  for (long a = inicio - o; a <= lUltima - o; a += orv::kTramoMarcas) {
    const long b = std::min(lUltima - o, a + orv::kTramoMarcas - 1);
    double cota = 0.0;
    if (a >= n - 1 && orv::SumasPonderadasSinMarcas(v, n, a, b, pesos, salida, cota)) {
      m_dCota = std::max(m_dCota, cota);
      continue;
    }
    orv::TramosVentana(
        v, n, a, b,
        [&](long x, long y) { m_dCota = std::max(m_dCota, orv::SumasPonderadasEn(v, n, x, y, pesos, salida, 0, ninguna)); },
        [&](long x, long y) { std::fill(salida + x, salida + y + 1, YRB_SIN_VALOR); });
  }
}

double CEstMMPonderada::MediaFormula(long lBarra) {
  const long n = m_nPeriodo;
  return EnVentanaCompleta(GetProveedor(0), m_nCampo, n, lBarra,
                           [n](const double* v) { return orv::SumaPonderadaEnOrden(v, 0, n) / (n * (n + 1.0) / 2.0); });
}

// ---- AvWilder ------------------------------------------------------------------------------------

CEstMMWilder::CEstMMWilder(CFuenteDatos* pFuente, int nLinea) : CEstMMBase("AvWilder", 24, pFuente, nLinea, 5) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
}

CEstMMWilder::~CEstMMWilder() = default;

st_variable CEstMMWilder::GetDatos(int nBarra, int nCampo, int nLinea) {
  return CFuenteLineal::GetDatos(nBarra, nCampo, nLinea);
}

void CEstMMWilder::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR& p = GetProveedor(0);
  const int n = m_nPeriodo;
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  if (inicio > lUltima) return;
  // The seed bar starts from the simple mean. A later first bar is recomputed from the bar
  // before it, so that a rewritten last bar is smoothed again rather than kept.
  const bool semilla = inicio == GetOffset() || inicio == n - 1;
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    double anterior = semilla ? YRB_SIN_VALOR : out[inicio - 1];
    for (long i = inicio; i <= lUltima; ++i) {
      double v;
      if (EsSinValor(anterior)) {
        v = orv::MediaVentana(get, i - n + 1, i);
      } else {
        const double precio = get(i);  // MediaAplanada's step: (previous * (n - 1) + p) / n
        v = EsSinValor(precio) ? YRB_SIN_VALOR : (anterior * (n - 1) + precio) / n;
      }
      out[i] = v;
      anterior = v;
    }
  });
}

// ---- AvTriangular --------------------------------------------------------------------------------

CEstMMTriangular::CEstMMTriangular(CFuenteDatos* pFuente, int nLinea)
    : CEstMMBase("AvTriangular", 26, pFuente, nLinea, 9) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
}

CEstMMTriangular::~CEstMMTriangular() = default;

namespace {

// The two stages of the triangular average of period n: the first averages n - ceiling(n / 2) + 1
// prices, the second that many first-stage values (at least one, so that a period of 1 is the
// price itself).
struct tagTRIANGULAR {
  long primera, segunda;
  explicit tagTRIANGULAR(long n) : primera(n - (n + 1) / 2 + 1), segunda(std::max(n / 2, 1L)) {}
};

}  // namespace

void CEstMMTriangular::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_Trabajo});
  if (total == 0 || m_Trabajo.GetDatos() == nullptr) return;
  double* out = GetLinea(0);
  double* w = m_Trabajo.GetDatos();
  const tagPROVEEDOR& p = GetProveedor(0);
  const tagTRIANGULAR t(m_nPeriodo);
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  m_dCota = 0.0;
  if (inicio > lUltima) return;
  // First stage from the oldest bar the second stage reads, then the second stage; each a running
  // mean, the marker where a window holds it or starts before bar 0.
  const long desde = std::max(inicio - t.segunda + 1, 0L);
  const long o = std::max(desde - t.primera + 1, 0L);  // v[k] is bar o + k
  const orv::CVistaSerie vista(p.Fuente, m_nCampo, p.Linea, o, lUltima);
  const double primera = orv::MediasMovilesEn(vista.Datos(), t.primera, desde - o, lUltima - o, w + o);
  const double segunda = orv::MediasMovilesEn(w + desde, t.segunda, inicio - desde, lUltima - desde, out + desde);
  // Each first-stage value lies within its bound (and a rounding) of the formula's; their mean too.
  m_dCota = 2.0 * primera + segunda;
}

double CEstMMTriangular::MediaFormula(long lBarra) {
  const tagPROVEEDOR& p = GetProveedor(0);
  if (p.Fuente == nullptr) return YRB_SIN_VALOR;
  const tagTRIANGULAR t(m_nPeriodo);
  return orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    const auto etapa = [&](long j) { return orv::MediaVentana(get, j - t.primera + 1, j); };
    return orv::MediaVentana(etapa, lBarra - t.segunda + 1, lBarra);
  });
}

// ---- AvQuick -------------------------------------------------------------------------------------

CEstMMA::CEstMMA(CFuenteDatos* pFuente, int nLinea) : CEstMMBase("AvQuick", 19, pFuente, nLinea, 5) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  // Until its parameters are first set the average starts one bar later than its window allows.
  SetPrimeraBarraValida(m_nPeriodo);
}

CEstMMA::~CEstMMA() = default;

void CEstMMA::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0 || pValores[1].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_nPeso = pValores[1].i;
  m_nCampo = pValores[2].i;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void CEstMMA::ModificarParametros(int nPeriodo, CString campo, int nPeso) {
  if (nPeriodo <= 0) return;
  ModificarParametros(nPeriodo, campo);
  if (nPeso >= 0) m_nPeso = nPeso;
}

void CEstMMA::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR& p = GetProveedor(0);
  const int n = m_nPeriodo;
  // Weight 1 for the oldest bar of the window, j * sqrt(weight) for the j-th (j = 2..n): the
  // weighted sum of weights 1..n less the oldest value, times the root, plus the oldest value.
  const double r = std::sqrt(static_cast<double>(m_nPeso));
  const double pesos = 1.0 + r * (n * (n + 1.0) / 2.0 - 1.0);
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  m_dCota = 0.0;
  if (inicio > lUltima) return;
  const double cota = PonderadasEnLinea(p, m_nCampo, n, inicio, lUltima, out, [&](const double* v, long a, long b, double* salida) {
    return orv::PonderadasPrimeroAparteEn(v, n, a, b, r, pesos, salida);
  });
  m_dCota = r * cota / pesos;
}

double CEstMMA::MediaFormula(long lBarra) {
  const long n = m_nPeriodo;
  const double r = std::sqrt(static_cast<double>(m_nPeso));
  return EnVentanaCompleta(GetProveedor(0), m_nCampo, n, lBarra, [n, r](const double* v) {
    double suma = 0.0;
    for (long j = 2; j <= n; ++j) suma += j * v[j - 1];
    return (v[0] + r * suma) / (1.0 + r * (n * (n + 1.0) / 2.0 - 1.0));
  });
}

// ---- AvFlat --------------------------------------------------------------------------------------

CEstMMAplanada::CEstMMAplanada(CFuenteDatos* pFuente, int nLinea) : CEstMMBase("AvFlat", 20, pFuente, nLinea, 6) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
}

CEstMMAplanada::~CEstMMAplanada() = default;

void CEstMMAplanada::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR& p = GetProveedor(0);
  const long n = m_nPeriodo;
  const long h = n / 2, m = n - h;
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  m_dCota = 0.0;
  if (inicio > lUltima) return;
  const long o = inicio - n + 1;  // v[k] is bar o + k
  const orv::CVistaSerie vista(p.Fuente, m_nCampo, p.Linea, o, lUltima);
  const double* v = vista.Datos();
  double* salida = out + o;
  const long desde = inicio - o, hasta = lUltima - o;
  if (m == 1) {  // no earlier bars: the price itself
    std::copy(v + desde, v + hasta + 1, salida + desde);
    return;
  }
  // The means of the m bars ending h bars back, written at the bar they serve, then weighted m - 1
  // against the bar's price.
  const double cota = orv::MediasMovilesEn(v, m, desde - h, hasta - h, salida + h);
  m_dCota = cota * (m - 1) / m;
  const double peso = m - 1.0, divisor = static_cast<double>(m);
  orv::Elementos(salida + desde, hasta - desde + 1, [peso, divisor](auto media, auto precio) {
    using T = decltype(media);
    return orv::Elegir(orv::Alguna(orv::Marca(media), orv::Marca(precio)), orv::Cte<T>(YRB_SIN_VALOR), (peso * media + precio) / divisor);
  }, salida + desde, v + desde);
}

double CEstMMAplanada::MediaFormula(long lBarra) {
  const tagPROVEEDOR& p = GetProveedor(0);
  if (p.Fuente == nullptr) return YRB_SIN_VALOR;
  const int n = m_nPeriodo, h = n / 2, m = n - h;
  return orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    const double precio = get(lBarra);
    const double media = m > 1 ? orv::MediaVentana(get, lBarra - n + 1, lBarra - h) : 0.0;
    return (EsSinValor(precio) || EsSinValor(media)) ? YRB_SIN_VALOR : ((m - 1) * media + precio) / m;
  });
}

// ---- AvFlatter -----------------------------------------------------------------------------------

CEstMMSUP::CEstMMSUP(CFuenteDatos* pFuente, int nLinea) : CEstMMBase("AvFlatter", 25, pFuente, nLinea, 10, 2) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
}

CEstMMSUP::~CEstMMSUP() = default;

void CEstMMSUP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_Trabajo});
  if (total == 0 || m_Trabajo.GetDatos() == nullptr) return;
  AbrirRango(lPrimera, lUltima, total);
  const long n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  double* out = GetLinea(0);
  double* w = m_Trabajo.GetDatos();
  const tagPROVEEDOR& p = GetProveedor(0);
  const long h = n / 2;
  const bool desdeElPrincipio = lPrimera >= 0 && lPrimera < n;
  m_Trabajo.Marcar(lPrimera, lUltima);
  m_dCota = 0.0;
  // First stage: running means of h prices.
  const long desde = std::max(desdeElPrincipio ? h - 1 : lPrimera - h, 0L);
  const long o = std::max(desde - h + 1, 0L);  // v[k] is bar o + k
  const orv::CVistaSerie vista(p.Fuente, m_nCampo, p.Linea, o, lUltima);
  const double* v = vista.Datos();
  const double cota = orv::MediasMovilesEn(v, h, desde - o, lUltima - o, w + o);
  const double dh = static_cast<double>(h), peso = dh - 1.0;
  m_dCota = cota * peso / dh;
  const long t = std::max(desdeElPrincipio ? n - 1 : lPrimera, GetPrimeraBarraValida());
  if (t > lUltima) return;
  orv::Elementos(out + t, lUltima - t + 1, [peso, dh](auto anterior, auto precio) {
    using T = decltype(anterior);
    return orv::Elegir(orv::Alguna(orv::Marca(anterior), orv::Marca(precio)), orv::Cte<T>(YRB_SIN_VALOR), (peso * anterior + precio) / dh);
  }, w + t - h, v + t - o);
  // A value of exactly 0 is shown as no value: where the running value may be 0 the first-stage
  // mean is taken as the window formula gives it (the bound, and the roundings of values no larger
  // than the largest price).
  const double umbral = cota + 2.0 * orv::kHolguraMedia * orv::MaximoAbsoluto(v, t - o - h - h + 1, lUltima - o);
  for (long i = orv::BuscarCercaDeCero(out, t, lUltima, umbral); i <= lUltima;
       i = orv::BuscarCercaDeCero(out, i + 1, lUltima, umbral)) {
    const double precio = v[i - o];
    const double anterior = orv::MediaVentana([&](long b) { return v[b - o]; }, i - h - h + 1, i - h);
    const double x = ((h - 1) * anterior + precio) / h;
    out[i] = (EsSinValor(anterior) || EsSinValor(precio) || x == 0.0) ? YRB_SIN_VALOR : x;
  }
}

double CEstMMSUP::MediaFormula(long lBarra) {
  const tagPROVEEDOR& p = GetProveedor(0);
  if (p.Fuente == nullptr) return YRB_SIN_VALOR;
  const int h = m_nPeriodo / 2;
  return orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    const double precio = get(lBarra), anterior = orv::MediaVentana(get, lBarra - h - h + 1, lBarra - h);
    if (EsSinValor(precio) || EsSinValor(anterior)) return YRB_SIN_VALOR;
    const double x = ((h - 1) * anterior + precio) / h;
    return x == 0.0 ? YRB_SIN_VALOR : x;
  });
}
