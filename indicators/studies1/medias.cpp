#include "studies1/medias.h"

#include "studies1/lectura.h"

#include <algorithm>
#include <cmath>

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

// A running sum over a window of a provider's values, with the markers of the window counted apart
// so that a window holding one has no value.
template <class G>
class CVentana {
public:
  explicit CVentana(const G& get) : m_get(get) {}
  void Sumar(double v, int signo) {
    if (EsSinValor(v)) {
      m_marcas += signo;
    } else {
      m_suma += signo * v;
      m_absoluta += signo * std::fabs(v);
    }
  }
  // Slides the window one bar: bar `entra` comes in, bar `sale` goes out.
  void Avanzar(long entra, long sale) {
    Sumar(m_get(entra), 1);
    Sumar(m_get(sale), -1);
  }
  // The same over a stored array, taking both values as numbers (the same additions without the
  // tests); answers whether either was the marker, which makes the step void.
  bool AvanzarEnSitio(const double* serie, long entra, long sale) {
    const double v = serie[entra], w = serie[sale];
    m_suma += v;
    m_absoluta += std::fabs(v);
    m_suma += -w;
    m_absoluta += -std::fabs(w);
    return EsSinValor(v) | EsSinValor(w);
  }
  // Media over a stored array whose window holds no marker, n bars long.
  double MediaEnSitio(const double* serie, long desde, long hasta, double n) {
    if (std::fabs(m_suma) <= 1e-9 * m_absoluta) {
      m_suma = m_absoluta = 0.0;
      for (long b = desde; b <= hasta; ++b) {
        m_suma += serie[b];
        m_absoluta += std::fabs(serie[b]);
      }
    }
    return m_suma / n;
  }
  // The sums and the markers counted, to take a stretch again from where it began.
  struct tagESTADO {
    double suma, absoluta;
    int marcas;
  };
  tagESTADO Estado() const { return {m_suma, m_absoluta, m_marcas}; }
  void Restaurar(const tagESTADO& e) {
    m_suma = e.suma;
    m_absoluta = e.absoluta;
    m_marcas = e.marcas;
  }
  // The window desde..hasta summed afresh.
  void Reiniciar(long desde, long hasta) {
    m_suma = m_absoluta = 0.0;
    m_marcas = 0;
    for (long b = desde; b <= hasta; ++b) Sumar(m_get(b), 1);
  }
  // The mean of the window desde..hasta. A running sum whose result is tiny beside the values
  // summed is taken again exactly, so a stretch of zeros averages to exactly 0.
  double Media(long desde, long hasta) {
    if (m_marcas > 0) return YRB_SIN_VALOR;
    if (std::fabs(m_suma) <= 1e-9 * m_absoluta) Reiniciar(desde, hasta);
    return m_suma / static_cast<double>(hasta - desde + 1);
  }

private:
  const G& m_get;
  double m_suma = 0.0, m_absoluta = 0.0;
  int m_marcas = 0;
};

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
  // A mean of exactly 0 repeats the bar before (0 at the first bar of the average): a volume
  // average keeps its level through days without trading.
  auto escribir = [&](long i, double media) {
    if (media == 0.0)
      out[i] = (i == offset || i == 0) ? 0.0 : out[i - 1];
    else
      out[i] = media;
  };
  const double* serie = SerieHasta(p, m_nCampo, lUltima);
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    CVentana ventana(get);
    ventana.Reiniciar(inicio - n + 1, inicio);
    escribir(inicio, ventana.Media(inicio - n + 1, inicio));
    for (long i = inicio + 1; i <= lUltima;) {
      // A block of bars read in place without the tests while the window holds no marker (the
      // running sums count none); a block in which a bar coming in or going out is the marker is
      // taken again from its start, bar by bar with the tests.
      const long fin = std::min(lUltima, i + 4095);
      if (serie != nullptr && ventana.Estado().marcas == 0) {
        const auto estado = ventana.Estado();
        bool marca = false;
        const double dn = static_cast<double>(n);
        for (long b = i; b <= fin; ++b) {
          marca |= ventana.AvanzarEnSitio(serie, b, b - n);
          escribir(b, ventana.MediaEnSitio(serie, b - n + 1, b, dn));
        }
        if (!marca) {
          i = fin + 1;
          continue;
        }
        ventana.Restaurar(estado);
      }
      for (; i <= fin; ++i) {
        ventana.Avanzar(i, i - n);
        escribir(i, ventana.Media(i - n + 1, i));
      }
    }
  });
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
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    for (long i = inicio; i <= lUltima; ++i) {
      double suma = 0.0;
      bool hueco = false;
      for (int j = 1; j <= n; ++j) {
        const double v = get(i - n + j);
        hueco |= EsSinValor(v);
        suma += j * v;
      }
      out[i] = hueco ? YRB_SIN_VALOR : suma / pesos;
    }
  });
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

void CEstMMTriangular::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_Trabajo});
  if (total == 0 || m_Trabajo.GetDatos() == nullptr) return;
  double* out = GetLinea(0);
  double* w = m_Trabajo.GetDatos();
  const tagPROVEEDOR& p = GetProveedor(0);
  const int n = m_nPeriodo;
  const int a = (n + 1) / 2;  // ceiling(n / 2)
  const int b = n / 2 + 1;
  // The second stage averages floor(n / 2) first-stage values; at least one, so that a period of
  // 1 is the price itself.
  const int segunda = std::max(b - 1, 1);
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  if (inicio > lUltima) return;
  // First stage: means of floor(n / 2) + 1 prices, from the oldest bar the second stage reads.
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    for (long i = std::max(inicio - segunda + 1, 0L); i <= lUltima; ++i) w[i] = orv::MediaVentana(get, i - (n - a), i);
  });
  const auto trabajo = [w](long i) { return w[i]; };
  for (long i = inicio; i <= lUltima; ++i) out[i] = orv::MediaVentana(trabajo, i - segunda + 1, i);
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
  // Weight 1 for the oldest bar of the window, j * sqrt(weight) for the j-th (j = 2..n).
  const double r = std::sqrt(static_cast<double>(m_nPeso));
  const double pesos = 1.0 + r * (n * (n + 1.0) / 2.0 - 1.0);
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    for (long i = inicio; i <= lUltima; ++i) {
      const long desde = i - n + 1;
      const double primero = get(desde);
      bool hueco = EsSinValor(primero);
      double suma = 0.0;
      for (int j = 2; j <= n; ++j) {
        const double v = get(desde + j - 1);
        hueco |= EsSinValor(v);
        suma += j * v;
      }
      out[i] = (hueco || pesos == 0.0) ? YRB_SIN_VALOR : (primero + r * suma) / pesos;
    }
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
  const int n = m_nPeriodo;
  const int h = n / 2, m = n - h;
  const long inicio = std::max(lPrimera, GetPrimeraBarraValida());
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    for (long i = inicio; i <= lUltima; ++i) {
      const double precio = get(i);
      // m bars ending h bars back, weighted m - 1, then the price of the bar.
      const double media = m > 1 ? orv::MediaVentana(get, i - n + 1, i - h) : 0.0;
      out[i] = (EsSinValor(precio) || EsSinValor(media)) ? YRB_SIN_VALOR : ((m - 1) * media + precio) / m;
    }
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
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  double* out = GetLinea(0);
  double* w = m_Trabajo.GetDatos();
  const tagPROVEEDOR& p = GetProveedor(0);
  const int h = n / 2;
  const bool desdeElPrincipio = lPrimera >= 0 && lPrimera < n;
  m_Trabajo.Marcar(lPrimera, lUltima);
  orv::ConValores(p.Fuente, m_nCampo, p.Linea, [&](const auto& get) {
    // First stage: means of h prices.
    for (long j = std::max(desdeElPrincipio ? h - 1L : lPrimera - h, 0L); j <= lUltima; ++j)
      w[j] = orv::MediaVentana(get, j - h + 1, j);
    for (long i = std::max(desdeElPrincipio ? n - 1L : lPrimera, GetPrimeraBarraValida()); i <= lUltima; ++i) {
      const double precio = get(i);
      const double anterior = w[i - h];
      if (EsSinValor(precio) || EsSinValor(anterior)) {
        out[i] = YRB_SIN_VALOR;
        continue;
      }
      const double v = ((h - 1) * anterior + precio) / h;
      // A value of exactly 0 is shown as no value.
      out[i] = v == 0.0 ? YRB_SIN_VALOR : v;
    }
  });
}
