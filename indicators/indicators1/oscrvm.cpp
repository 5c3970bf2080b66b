#include "indicators1/oscrvm.h"

#include "indicators4/recorrido.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscRVM, COscilador)

namespace {
const char* const kVolumen = "Volúmen";
}

COscRVM::COscRVM(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodoMedia + m_nPeriodoROC - 1);
  m_pMedia = new CEstMMSimple(pFuente, nLinea);
  if (pFuente != nullptr) m_pMedia->SetEspacioVirtual(pFuente->GetEV());
  m_pMedia->ModificarParametros(m_nPeriodoMedia, CString(kVolumen));
}

COscRVM::~COscRVM() {
  delete m_pMedia;
  m_pMedia = nullptr;
}

void COscRVM::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() < 1 || pValores[1].GetInt() < 1) return;
  m_nPeriodoROC = pValores[0].GetInt();
  m_nPeriodoMedia = pValores[1].GetInt();
  SetPrimeraBarraValida(m_nPeriodoMedia + m_nPeriodoROC - 1);
  // The first valid bar above counts on the average using this same period, so both change
  // together.
  m_pMedia->ModificarParametros(m_nPeriodoMedia, CString(kVolumen));
}

void COscRVM::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long r = m_nPeriodoROC;
  const long primera = std::max(lPrimera, GetPrimeraBarraValida());
  if (primera > lUltima) return;
  // Starts r bars early because the first output bar looks that far back: with r 20 and a 10, bar
  // 29 reads the average of bar 9, its first full window.
  m_pMedia->Calcular(primera - r, lUltima, modo);
  double* out = GetLinea(0);
  const orv::CLectorSerie media(m_pMedia, 0, 0);
  orv::Recorrer(primera, lUltima, r, [out, r](long desde, long hasta, const auto& A) {
    for (long b = desde; b <= hasta; ++b) {
      const double a = A(b), antes = A(b - r);
      out[b] = (AlgunoSinValor(a, antes) | (antes == 0.0)) ? YRB_SIN_VALOR : (a - antes) * 100.0 / antes;
    }
  }, media);
}
