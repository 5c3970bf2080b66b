#include "chartengine/controlescala.h"

#include "ui/dc.h"
#include "utilkit/timetext.h"

CControlEscala::CControlEscala(const CEjeTiempo* pEje) : m_pEje(pEje) {}

CControlEscala::~CControlEscala() = default;

int CControlEscala::GetXDeBarraOffset(long lOffset) const {
  return m_pEje->XDeBarra(m_pEje->GetPrimeraBarra() + lOffset);
}

long CControlEscala::GetBarraOffsetDeX(int x) const { return m_pEje->BarraDeX(x) - m_pEje->GetPrimeraBarra(); }

void CControlEscala::SetManual(double dMinimo, double dMaximo) {
  m_dMinimoManual = dMinimo;
  m_dMaximoManual = dMaximo;
}

BOOL CControlEscala::Actualizar(const tagRANGO& visibles) {
  const double minimo = m_Rango.GetMinimo(), maximo = m_Rango.GetMaximo();
  if (m_bAutomatica)
    m_Rango.SetRangoAutomatico(visibles);
  else
    m_Rango.SetRango(m_dMinimoManual, m_dMaximoManual);
  return minimo != m_Rango.GetMinimo() || maximo != m_Rango.GetMaximo() ? TRUE : FALSE;
}

CString CControlEscala::Texto(double v) const { return PonPuntos(v, m_nDecimales); }

void CControlEscala::DibujarEtiquetas(CDC* pDC, const CRect& rcEscala) const {
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_clrTexto);
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  const int alto = pDC->GetTextExtent(CString("0")).cy;
  CPen pen(PS_SOLID, 1, m_clrTexto);
  CPen* anterior = pDC->SelectObject(&pen);
  for (double v : m_Rango.Lineas(kSeparacionLineas)) {
    const int y = GetYDePrecio(v);
    if (y < rcEscala.top || y >= rcEscala.bottom) continue;
    pDC->MoveTo(rcEscala.left, y);
    pDC->LineTo(rcEscala.left + 4, y);
    int yTexto = y - alto / 2;
    if (yTexto < rcEscala.top) yTexto = rcEscala.top;
    if (yTexto + alto > rcEscala.bottom) yTexto = rcEscala.bottom - alto;
    pDC->TextOut(rcEscala.left + 6, yTexto, Texto(v));
  }
  pDC->SelectObject(anterior);
}
