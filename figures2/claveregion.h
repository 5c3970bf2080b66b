// What a hit region was last built from (pixels, the pane's rectangle, an angle): an object repainted
// with nothing of it changed keeps its region instead of building the same one again.
#pragma once

#include <array>
#include <initializer_list>

#include "base/geometry.h"
#include "chartbase/trackerbasico.h"
#include "ui/gdi/gdi.h"

namespace orv::figures2 {

class CClaveRegion {
public:
  // True when the key differs from the last one given (which it becomes), or none was given.
  bool Cambia(std::initializer_list<CPoint> puntos, const CRect& panel = CRect(), double dExtra = 0.0) {
    std::array<CPoint, kMaxPuntos> nuevos{};
    int n = 0;
    for (const CPoint& p : puntos)
      if (n < kMaxPuntos) nuevos[n++] = p;
    const bool igual = m_bValida && n == m_nPuntos && nuevos == m_Puntos && panel == m_rcPanel && dExtra == m_dExtra;
    m_Puntos = nuevos;
    m_nPuntos = n;
    m_rcPanel = panel;
    m_dExtra = dExtra;
    m_bValida = true;
    return !igual;
  }
  void Invalidar() { m_bValida = false; }

private:
  static constexpr int kMaxPuntos = 4;
  std::array<CPoint, kMaxPuntos> m_Puntos{};
  int m_nPuntos = 0;
  CRect m_rcPanel;
  double m_dExtra = 0.0;
  bool m_bValida = false;
};

// True when the region must be built again for this key; false when the region built last time
// still holds (it is handed to the tracker again).
inline bool RegionCaducada(CClaveRegion& clave, CRgn& region, CTrackerBasico* pTracker, std::initializer_list<CPoint> puntos,
                           const CRect& panel = CRect(), double dExtra = 0.0) {
  const bool cambia = clave.Cambia(puntos, panel, dExtra);
  if (cambia || region.GetSafeHandle() == nullptr) return true;
  if (pTracker != nullptr) pTracker->SetRegion(&region);
  return false;
}

}  // namespace orv::figures2
