// PainbarApp: the automation object of a user paint bar or study (kind 2; IDrwUserApp over
// IUserApp): the paint calls, each a paint record of the owner (painbarvba.h) on the main input's
// current bar, with the date and time of the main input's bar nBarsAgo back. A record painted
// again on the same bar with the same line number replaces the earlier one.
#pragma once

#include "vbahost/userapp.h"

class CPainbarVba;
struct tagREGISTRO_PINTURA;

class PainbarApp : public CUserAppBase {
public:
  explicit PainbarApp(CPainbarVba* pPainbar);
  ~PainbarApp() override;
  static const orv::com::ClassInfo& Class();

  // Colour -1 is the chart object's own; the calls throw orv::com::Error when painting fails.
  void PaintCandlestick(double dApertura, double dMaximo, double dMinimo, double dCierre, long lColor, long lLinea,
                        long lAncho, long lBarsAgo);
  void PaintBar(double dApertura, double dMaximo, double dMinimo, double dCierre, long lColor, long lLinea,
                long lAncho, long lBarsAgo);
  void PaintSeries(double dPrecio, long lColor, long lLinea, long lAncho, long lBarsAgo);
  void PaintMaxMin(double dMaximo, double dMinimo, long lColor, long lLinea, long lAncho, long lBarsAgo);

  // The owner hears of the start bar first.
  void SetStartBar(long lBarra) override;

  // The owner, null once it abandoned the worker (Desligar).
  CPainbarVba* GetPainbar() const { return Desligado() ? nullptr : m_pPainbar; }

private:
  // The record built by `hacer` from (bar, date, time) handed to the owner.
  template <class F>
  void Pintar(const char* miembro, long lBarsAgo, F hacer);

  CPainbarVba* m_pPainbar;
};
