/*
 * Turns the paint calls of a user's project into paint records. The four public calls differ just
 * in the record they build; a shared template finds the owner and the main input, reads the bar,
 * date and time, and hands the finished record to the owner, which keeps it in order. Failures in
 * painting reach the user's code as automation errors, while a failure in setting the start bar is
 * noted.
 */
#include "vbahost/painbarapp.h"

#include <exception>
#include <string>

#include "com/errors.h"
#include "com/userlibs.h"
#include "vbahost/painbarvba.h"
#include "yrbcore/registropintura.h"

PainbarApp::PainbarApp(CPainbarVba* pPainbar) : CUserAppBase(Class(), 2), m_pPainbar(pPainbar) {
  SetPropietario(pPainbar);
  if (pPainbar != nullptr) SetAdministrador(pPainbar->GetAdmGrafico());
}

PainbarApp::~PainbarApp() = default;

const orv::com::ClassInfo& PainbarApp::Class() {
  static const orv::com::ClassInfo info = [] {
    using P = PainbarApp;
    orv::com::ClassBuilder<P> b(orv::com::userlib::IDrwUserApp(), "DrwUserApp", "PainbarApp");
    BindComunes(b);
    b.Method("PaintCandlestick", &P::PaintCandlestick)
        .Method("PaintBar", &P::PaintBar)
        .Method("PaintSeries", &P::PaintSeries)
        .Method("PaintMaxMin", &P::PaintMaxMin);
    return b.Build();
  }();
  return info;
}

// `hacer` runs before this returns, so the callers' lambdas can capture their arguments by
// reference. `miembro` is the name the user's code called, put in front of the error text.
template <class F>
void PainbarApp::Pintar(const char* miembro, long lBarsAgo, F hacer) {
  try {
    CPainbarVba* const painbar = GetPainbar();
    if (painbar == nullptr) throw orv::com::Error(E_FAIL, "El estudio ya no existe.");
    CFuenteDatos* principal = GetEntradaPrincipal();
    if (principal == nullptr) throw orv::com::Error(E_FAIL, "El estudio no tiene datos de entrada.");
    long fecha = 0, hora = 0;
    LeerFechaHora(principal, lBarsAgo, fecha, hora);  // outside the data: date and time 0
    // BarsAgo moves the date and time but not the bar: with the current bar at 50 and BarsAgo 3,
    // the record lies on bar 50 and carries the date and time of bar 47.
    painbar->Pintar(hacer(static_cast<int>(principal->GetCurrentBar()), static_cast<int>(fecha),
                             static_cast<int>(hora)));
  } catch (const orv::com::Error&) {
    // Caught ahead of std::exception so that the errors thrown above keep their own code and text,
    // without the member's name being added.
    throw;
  } catch (const std::exception& e) {
    throw orv::com::Error(E_FAIL, std::string(miembro) + ": " + e.what());
  } catch (...) {
    throw orv::com::Error(E_FAIL, std::string(miembro) + ": error al pintar.");
  }
}

void PainbarApp::PaintCandlestick(double dApertura, double dMaximo, double dMinimo, double dCierre, long lColor,
                                  long lLinea, long lAncho, long lBarsAgo) {
  Pintar("PaintCandlestick", lBarsAgo, [&](int barra, int fecha, int hora) {
    return tagREGISTRO_PINTURA::NuevaBarra(PINTURA_VELA, static_cast<int>(lLinea), barra, dApertura, dMaximo, dMinimo,
                                           dCierre, fecha, hora, static_cast<int>(lColor), static_cast<int>(lAncho));
  });
}

void PainbarApp::PaintBar(double dApertura, double dMaximo, double dMinimo, double dCierre, long lColor, long lLinea,
                          long lAncho, long lBarsAgo) {
  Pintar("PaintBar", lBarsAgo, [&](int barra, int fecha, int hora) {
    return tagREGISTRO_PINTURA::NuevaBarra(PINTURA_BARRA, static_cast<int>(lLinea), barra, dApertura, dMaximo, dMinimo,
                                           dCierre, fecha, hora, static_cast<int>(lColor), static_cast<int>(lAncho));
  });
}

void PainbarApp::PaintSeries(double dPrecio, long lColor, long lLinea, long lAncho, long lBarsAgo) {
  Pintar("PaintSeries", lBarsAgo, [&](int barra, int fecha, int hora) {
    return tagREGISTRO_PINTURA::NuevaSerie(static_cast<int>(lLinea), barra, dPrecio, fecha, hora,
                                           static_cast<int>(lColor), static_cast<int>(lAncho));
  });
}

void PainbarApp::PaintMaxMin(double dMaximo, double dMinimo, long lColor, long lLinea, long lAncho, long lBarsAgo) {
  Pintar("PaintMaxMin", lBarsAgo, [&](int barra, int fecha, int hora) {
    return tagREGISTRO_PINTURA::NuevaColumna(static_cast<int>(lLinea), barra, dMaximo, dMinimo, fecha, hora,
                                             static_cast<int>(lColor), static_cast<int>(lAncho));
  });
}

void PainbarApp::SetStartBar(long lBarra) {
  try {
    if (CPainbarVba* painbar = GetPainbar()) painbar->SetStartBar(lBarra);
  } catch (...) {
    NotarError("StartBar");
  }
  // Reached even when the owner is gone or its call threw, so the base class gets the start bar in
  // each case.
  CUserAppBase::SetStartBar(lBarra);
}
