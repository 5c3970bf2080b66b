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

  // The value of output line lLinea (1..10) at the bar BarsAgo back of the owner's current bar.
  // E_FAIL when the line is outside 1..10 or the bar outside the data; nothing stored then.
  HRESULT SetIndicatorValue(double dValor, long lLinea, long lBarsAgo);
  // Only in real-time passes, through the source's Alert; nothing otherwise.
  HRESULT Alert(const CString& descripcion);

  // The owner hears of the start bar first.
  void SetStartBar(long lBarra) override;

  // The owner, null once it abandoned the worker (Desligar).
  COsciladorVba* GetOscilador() const { return Desligado() ? nullptr : m_pOscilador; }

private:
  COsciladorVba* m_pOscilador;
};
