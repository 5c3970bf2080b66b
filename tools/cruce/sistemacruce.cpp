/*
 * Trades the crossing of two simple averages of the close, one fast and one slow. The two lengths
 * arrive through the constructor or either parameter setter, are checked by one helper, and are
 * then published to the base class as its parameter list. A calculation ignores the range and mode
 * it is given and replays the whole series from a reset state, placing market orders and running
 * the base class's order cycle bar by bar. One mutex covers the setters' changes and the
 * calculation, so the lengths cannot change halfway through a run.
 */
#include "cruce/sistemacruce.h"

#include "yrbcore/limitesparametro.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMaxLongitud = 100000;

// A length read from a number: whole, 1 .. kMaxLongitud; 0 otherwise.
int Longitud(double v) {
  // The finite test comes first because NaN would pass both range comparisons. So 20 gives 20,
  // while 20.5, 0 and 100001 give 0.
  if (!std::isfinite(v) || v < 1.0 || v > kMaxLongitud || v != std::floor(v)) return 0;
  return static_cast<int>(v);
}

}  // namespace

// A length out of range falls back to its default on its own: (0, 50) becomes 10 and 50. Nothing
// requires the fast length to be the smaller one.
CSistemaCruce::CSistemaCruce(CFuenteDatos* pFuente, int nLinea, CFuenteDatos* pEstadistica, int nRapida, int nLenta)
    : CSistema(pFuente, nLinea, pEstadistica),
      m_nRapida(Longitud(nRapida) > 0 ? nRapida : 10),
      m_nLenta(Longitud(nLenta) > 0 ? nLenta : 30) {
  SetNombreFuente(NOMBRE);
  PublicarParametros();
}

void CSistemaCruce::ParametrosCatalogo(CParametros& lista) {
  tagPARAMETRO fuente(0);
  fuente.DesFormal = PARAM_DES_ENTRADA;
  fuente.Tipo = PARAM_TIPO_DATAIDENTIFIER;
  fuente.SetNombre("Fuente Base");
  fuente.SetDescripcion("Fuente que suministra los datos");
  lista.Add(fuente);
  const char* nombres[] = {"Rápida", "Lenta"};
  const int defecto[] = {10, 30};
  const int inferior[] = {kRapidaMinima, kLentaMinima};
  const int superior[] = {kRapidaMaxima, kLentaMaxima};
  for (int i = 0; i < 2; ++i) {
    tagPARAMETRO p(0);
    p.DesFormal = PARAM_DES_ENTRADA;
    p.Tipo = PARAM_TIPO_LONG;
    p.SetNombre(nombres[i]);
    p.SetDescripcion(nombres[i]);
    p.LimInferior = inferior[i];
    p.LimSuperior = superior[i];
    // All three values start at the default; PublicarParametros later replaces only Actual, so 10
    // and 30 remain as the defaults.
    p.Original = p.Predeterminado = p.Actual = CCatVariant(static_cast<double>(defecto[i]));
    lista.Add(p);
  }
}

void CSistemaCruce::PublicarParametros() {
  CParametros lista;
  ParametrosCatalogo(lista);
  lista.ElementAt(1).Actual = CCatVariant(static_cast<double>(m_nRapida));
  lista.ElementAt(2).Actual = CCatVariant(static_cast<double>(m_nLenta));
  // The qualified call matters: this class's own SetParametros calls back here, so a plain call
  // would recurse without end.
  CSistema::SetParametros(&lista);
}

int CSistemaCruce::SetParametros(const CParametros* pParametros) {
  if (pParametros == nullptr) return 0;
  int longitudes[2] = {0, 0};
  int n = 0;
  for (INT_PTR i = 0; i < pParametros->GetSize() && n < 2; ++i) {
    const tagPARAMETRO& p = pParametros->GetAt(i);
    if (p.DesFormal == PARAM_DES_SALIDA || p.Tipo == PARAM_TIPO_DATAIDENTIFIER || p.Tipo == PARAM_TIPO_PRICE ||
        p.Tipo == PARAM_TIPO_VARIANT || p.Tipo == PARAM_TIPO_STRING || p.Tipo == PARAM_TIPO_TABLA)
      continue;
    // Lengths are taken by order, not by name: the first two inputs left after skipping outputs,
    // sources, prices, texts and tables.
    longitudes[n++] = Longitud(NumeroDeVariant(p.Actual));
  }
  // Both or nothing: with 5 and 20.5 the call returns 0 and the old pair stays.
  if (n < 2 || longitudes[0] == 0 || longitudes[1] == 0) return 0;
  std::lock_guard calculo(m_Calculo);
  m_nRapida = longitudes[0];
  m_nLenta = longitudes[1];
  PublicarParametros();
  return 1;
}

// Reads two elements, so the array must hold at least two. Unlike SetParametros, a bad length is
// skipped while the other still applies.
void CSistemaCruce::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int rapida = Longitud(pValores[0].GetInt());
  const int lenta = Longitud(pValores[1].GetInt());
  std::lock_guard calculo(m_Calculo);
  if (rapida > 0) m_nRapida = rapida;
  if (lenta > 0) m_nLenta = lenta;
  PublicarParametros();
}

void CSistemaCruce::Calcular(long, long, YrbModoEx) {
  std::lock_guard calculo(m_Calculo);
  ResetSistema();
  CFuenteDatos* precios = GetProveedor(0).Fuente;
  const int barras = precios != nullptr && precios != this ? precios->GetTotalDatos(0) : 0;
  if (barras > 0) {
    // The series' own closes when it holds them side by side; else a copy (which keeps its room
    // from one calculation to the next).
    const double* cierres = precios->GetSerieContigua(CAMPO_CIERRE, 0);
    if (cierres == nullptr) {
      m_Cierres.resize(barras);
      for (int b = 0; b < barras; ++b) m_Cierres[b] = precios->GetDatos(b, CAMPO_CIERRE, 0).d;
      cierres = m_Cierres.data();
    }
    // Running sums of the last n closes and the count of gaps (bars without a close) among them:
    // the average of the n closes ending on bar b exists when the window lies within the series
    // and holds no gap.
    struct Ventana {
      int n;
      double suma = 0.0;
      int huecos = 0;
      static bool Hueco(double c) { return EsSinValor(c) || !std::isfinite(c); }
      void Avanzar(const double* c, int b) {
        // Gaps are counted but never summed, since one NaN would spoil the running sum for good.
        // With n = 3 and closes 1, 2, 3, 4, bar 2 holds 6 (average 2); bar 3 adds 4, drops 1 and
        // holds 9 (average 3).
        if (Hueco(c[b])) ++huecos; else suma += c[b];
        if (b >= n) {
          if (Hueco(c[b - n])) --huecos; else suma -= c[b - n];
        }
      }
      bool Media(int b, double& m) const {
        if (b + 1 < n || huecos != 0) return false;
        m = suma / n;
        return true;
      }
    } rapidaV{m_nRapida}, lentaV{m_nLenta};
    bool anterior = false;  // both averages exist on the bar before
    double rapidaAnt = 0.0, lentaAnt = 0.0;
    for (int b = 0; b < barras; ++b) {
      rapidaV.Avanzar(cierres, b);
      lentaV.Avanzar(cierres, b);
      double rapida = 0.0, lenta = 0.0;
      const bool hay = rapidaV.Media(b, rapida) && lentaV.Media(b, lenta);
      if (hay && anterior) {
        // Equality on the previous bar counts as not yet crossed: 10 and 10 followed by 11 and 10
        // buys.
        if (rapidaAnt <= lentaAnt && rapida > lenta)
          Buy(AtMarket, 1, 0.0, CString(), precios, b);
        else if (rapidaAnt >= lentaAnt && rapida < lenta)
          Sell(AtMarket, 1, 0.0, CString(), precios, b);
      }
      // After a gap this turns false, so the next bar with both averages only sets the reference
      // and cannot trade.
      anterior = hay;
      rapidaAnt = rapida;
      lentaAnt = lenta;
      // The bar cycle changes nothing while no order is pending (most bars).
      if (b + 1 < barras && GetOrdenesPendientes().GetSize() != 0) {
        // Orders placed on bar b are swept against bar b + 1, so those from the last bar do not
        // enter this cycle.
        OnComprobarOrdenesPendientesCierres(b);
        BorrarOrdenesPendientesViejas(b + 1);
        BarrerBarraComprobandoOrdenes(b + 1);
        RestaurarFicticios();
      }
    }
    SetLastBarProcess(barras - 1);
  }
  // Runs even without prices or bars, so each reset is paired with a close of the calculation.
  TerminarCalculo();
}
