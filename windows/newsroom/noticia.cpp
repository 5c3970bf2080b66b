#include "newsroom/noticia.h"

#include "utilkit/timetext.h"

ClaveNoticia ClaveDe(const tagNoticia& noticia) {
  return ClaveNoticia{FcToFn(noticia.Fecha), HcToHn(noticia.Hora), noticia.Id};
}

CIdsRecibidos::CIdsRecibidos(int limite) : m_aIds(&CIdsRecibidos::CompararIds), m_nLimite(limite < 1 ? 1 : limite) {}

int CIdsRecibidos::CompararIds(const int& a, const int& b) { return a > b ? 1 : (a < b ? -1 : 0); }

void CIdsRecibidos::Anotar(int id) {
  BOOL esta = FALSE;
  const INT_PTR pos = m_aIds.BuscarPosicion(id, &esta);
  if (esta) return;
  m_aIds.InsertAt(pos, id);
  m_llegada.push_back(id);
  while (m_llegada.size() > static_cast<std::size_t>(m_nLimite)) {
    const INT_PTR vieja = m_aIds.BuscarOrdenado(m_llegada.front());
    if (vieja >= 0) m_aIds.RemoveAt(vieja);
    m_llegada.pop_front();
  }
}

void CIdsRecibidos::Vaciar() {
  m_aIds.RemoveAll();
  m_llegada.clear();
}
