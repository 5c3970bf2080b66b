#include "indicators1/oscvolumen.h"

#include "indicators4/acumulado.h"
#include "indicators4/recorrido.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscOBV, COscilador)
IMPLEMENT_DYNAMIC(COscVVV, COscilador)
IMPLEMENT_DYNAMIC(COscRCV, COscilador)
IMPLEMENT_DYNAMIC(COscIndiceVolumen, COscilador)
IMPLEMENT_DYNAMIC(COscIPV, COscIndiceVolumen)
IMPLEMENT_DYNAMIC(COscIVN, COscIndiceVolumen)

namespace {

// The readers of the close and the volume of the main provider.
struct tagLECTORES {
  orv::CLectorSerie cierre, volumen;
};
tagLECTORES Lectores(CFuenteLineal& obj) {
  const tagPROVEEDOR p = obj.GetProveedor(0);
  // The order must match the fields: callers unpack the pair by position and both readers have one
  // type, so a swap would still compile.
  return {orv::CLectorSerie(p.Fuente, CAMPO_CIERRE, p.Linea), orv::CLectorSerie(p.Fuente, CAMPO_VOLUMEN, p.Linea)};
}

}  // namespace

// ---- OBV -----------------------------------------------------------------------------------------

COscOBV::COscOBV(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(1);
}

COscOBV::~COscOBV() = default;

void COscOBV::ModificarParametros(st_variable*) { SetPrimeraBarraValida(1); }

void COscOBV::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long offset = GetPrimeraBarraValida();
  const long primera = std::max(lPrimera, offset);
  double* out = GetLinea(0);
  // At or below the first valid bar the total restarts from 0; a later first bar goes on from the
  // total held in the line, searched from the bar before.
  double total = lPrimera <= offset ? 0.0 : orv::TotalAnterior(out, primera - 1, offset, 0.0);
  const auto [cierre, volumen] = Lectores(*this);
  orv::Recorrer(primera, lUltima, 1, [&](long desde, long hasta, const auto& C, const auto& V) {
    double acumulado = total;  // a local copy stays in a register; a store into the line could alias `total`
    // Blocks whose closes and volumes all hold values go without the per-bar checks. The direction
    // is a factor taken by a mask, not a branch: whether a close rises follows no pattern.
    for (long d = desde; d <= hasta; d += orv::kBloqueSinMarcas) {
      const long h = std::min(hasta, d + orv::kBloqueSinMarcas - 1);
      // The test begins at d - 1 because the first bar of the block compares its close with the
      // one before it.
      if (orv::SinMarcas(d - 1, h, C, V)) {
        for (long b = d; b <= h; ++b) {
          // The factor is 1 for a higher close and -1 otherwise: from a total of 0, closes 10, 11,
          // 11 with volumes 5, 7, 3 give 7 at the second bar and 7 - 3 = 4 at the third.
          acumulado += orv::UnoSiMayor(C(b), C(b - 1)) * V(b);
          out[b] = acumulado;
        }
        continue;
      }
      for (long b = d; b <= h; ++b) {
        const double c = C(b), cAnt = C(b - 1), v = V(b);
        if (AlgunoSinValor(c, cAnt, v)) {
          // The total is left untouched, so this bar's volume never enters it and the next
          // complete bar continues from the last sum.
          out[b] = YRB_SIN_VALOR;
          continue;
        }
        acumulado += orv::UnoSiMayor(c, cAnt) * v;
        out[b] = acumulado;
      }
    }
    // Handed back so that another stretch of the walk would go on from this sum instead of the
    // starting one.
    total = acumulado;
  }, cierre, volumen);
}

// ---- Vol -----------------------------------------------------------------------------------------

COscVVV::COscVVV(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(0);
}

COscVVV::~COscVVV() = default;

void COscVVV::ModificarParametros(st_variable*) { SetPrimeraBarraValida(0); }

void COscVVV::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  double* out = GetLinea(0);
  const auto [cierre, volumen] = Lectores(*this);
  orv::Recorrer(std::max(lPrimera, 0L), lUltima, 0, [out](long desde, long hasta, const auto& V) {
    // Copied as read, so a bar whose volume is the marker shows the marker too.
    for (long b = desde; b <= hasta; ++b) out[b] = V(b);
  }, volumen);
}

// ---- VolumeROC -----------------------------------------------------------------------------------

COscRCV::COscRCV(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscRCV::~COscRCV() = default;

void COscRCV::ModificarParametros(st_variable* pValores) {
  if (pValores != nullptr && pValores[0].GetInt() > 0) m_nPeriodo = pValores[0].GetInt();
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscRCV::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long n = m_nPeriodo;
  // Keeps b - n at bar 0 or later; as n is at least 1, b - 1 is in range as well.
  const long primera = std::max(lPrimera, n);
  double* out = GetLinea(0);
  const auto [cierre, volumen] = Lectores(*this);
  orv::Recorrer(primera, lUltima, n, [out, n](long desde, long hasta, const auto& V) {
    for (long b = desde; b <= hasta; ++b) {
      const double v = V(b), antes = V(b - n);
      // A volume going from 200 to 250 gives 25. With 0 n bars back the division is avoided by
      // repeating the bar before, which may itself be the marker; this relies on the bars being
      // written in ascending order.
      if (AlgunoSinValor(v, antes))
        out[b] = YRB_SIN_VALOR;
      else
        out[b] = antes != 0.0 ? (v - antes) * 100.0 / antes : out[b - 1];
    }
  }, volumen);
}

// ---- IVP and IVN ---------------------------------------------------------------------------------

COscIndiceVolumen::COscIndiceVolumen(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea,
                                     bool bPositivo)
    : COscilador(nombre, lTipo, pFuente, nLinea), m_bPositivo(bPositivo) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(0);
}

COscIndiceVolumen::~COscIndiceVolumen() = default;

void COscIndiceVolumen::ModificarParametros(st_variable* pValores) {
  // A new base shows once the index is calculated from the first valid bar; a continuation goes on
  // from the values already in the line.
  if (pValores != nullptr && pValores[0].GetInt() > 0) m_nBase = pValores[0].GetInt();
  SetPrimeraBarraValida(0);
}

void COscIndiceVolumen::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long offset = GetPrimeraBarraValida();
  long primera = std::max(lPrimera, offset);
  if (primera > lUltima) return;
  double* out = GetLinea(0);
  const double base = m_nBase;
  double x;
  if (lPrimera <= offset) {  // a full calculation starts at the base
    // The first bar has no earlier bar to compare with, so it takes the base whatever its prices,
    // and the walk starts one bar later.
    out[primera] = x = base;
    ++primera;
  } else {
    x = orv::TotalAnterior(out, primera - 1, offset, base);
  }
  const bool positivo = m_bPositivo;
  const auto [cierre, volumen] = Lectores(*this);
  orv::Recorrer(primera, lUltima, 1, [&](long desde, long hasta, const auto& C, const auto& V) {
    double indice = x;  // a local copy stays in a register; a store into the line could alias `x`
    for (long b = desde; b <= hasta; ++b) {
      const double c = C(b), cAnt = C(b - 1), v = V(b), vAnt = V(b - 1);
      // The volume before is needed here too, so one missing volume leaves two bars without value:
      // its own and the next. The index resumes from its last value after them.
      if (AlgunoSinValor(c, cAnt, v, vAnt)) {
        out[b] = YRB_SIN_VALOR;
        continue;
      }
      // A previous close of 0 gives no rate of change: the index stays.
      const bool mueve = (positivo ? v >= vAnt : v < vAnt) & (cAnt != 0.0);
      // The rate compounds on the index: at 100, a close going from 50 to 51 on a moving bar gives
      // 100 + 0.02 x 100 = 102.
      indice = mueve ? indice + (c - cAnt) / cAnt * indice : indice;
      out[b] = indice;
    }
    x = indice;
  }, cierre, volumen);
}

// Passing true moves the index on equal volume as well as on higher; the other class passes false
// and takes only falls, so no bar moves both.
COscIPV::COscIPV(CFuenteDatos* pFuente, int nLinea) : COscIndiceVolumen(NOMBRE, TIPO, pFuente, nLinea, true) {}
COscIPV::~COscIPV() = default;

COscIVN::COscIVN(CFuenteDatos* pFuente, int nLinea) : COscIndiceVolumen(NOMBRE, TIPO, pFuente, nLinea, false) {}
COscIVN::~COscIVN() = default;
