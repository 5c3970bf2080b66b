// OsciladorApp: the automation object of a user indicator (kind 1; IOscUserApp over IUserApp):
// SetIndicatorValue and Alert besides the common members (userapp.h).
#pragma once

#include "vbahost/userapp.h"

class COsciladorVba;

class OsciladorApp : public CUserAppBase {
public:
  explicit OsciladorApp(COsciladorVba* pOscilador);
  ~OsciladorApp() override;
  static const orv::com::ClassInfo& Class();

  // E_FAIL when the line is outside 1..10 or the bar outside the data; nothing stored then.
  HRESULT SetIndicatorValue(double dValor, long lLinea, long lBarsAgo);
  // Only in real-time passes, through the source's Alert.
  HRESULT Alert(const CString& descripcion);

  COsciladorVba* GetOscilador() const { return m_pOscilador; }

private:
  COsciladorVba* m_pOscilador;
};
