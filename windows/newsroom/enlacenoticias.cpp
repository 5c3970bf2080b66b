#include "newsroom/enlacenoticias.h"

#include "newsroom/documentonoticias.h"

IMPLEMENT_DYNAMIC(CEnlaceNoticias, CObjectYrb)

CEnlaceNoticias::CEnlaceNoticias(CDocumentoNoticias* pDocumento) : m_pDocumento(pDocumento) {}

void CEnlaceNoticias::OnTicks(CArrayTick& ticks) {
  if (m_pDocumento == nullptr) return;
  // Each tick is copied before it is handed on: an urgent item brings the window to the front,
  // which may run messages, and the batch belongs to the caller.
  const INT_PTR n = ticks.GetSize();
  for (INT_PTR i = 0; i < n && i < ticks.GetSize(); ++i) {
    const tagTICK tick = ticks[i];
    if (tick.Campo != 1) continue;
    if (m_pDocumento->FindAgenciaByCod(tick.Simbolo) == -1) continue;
    m_pDocumento->NewNoticia(tick.Simbolo, tick.Texto);
  }
}
