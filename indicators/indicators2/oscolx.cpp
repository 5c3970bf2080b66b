/*
 * Defines two oscillators that differ only in the average they embed. Each constructor passes the
 * base a form made by Periodo, then hands it a newly created average.
 */
#include "indicators2/oscolx.h"

#include "indicators3/oscml.h"

IMPLEMENT_DYNAMIC(COscOL2, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscOL3, COscMediaOsc)

namespace {

COscMediaOsc::tagFORMA_OSC Periodo(int n, int campo) {
  COscMediaOsc::tagFORMA_OSC f;
  // A period not above 0 becomes 10, so the base gets a positive one.
  f.nPeriodo = n > 0 ? n : 10;
  f.nCampo = campo;
  f.bCocienteAntes = true;
  return f;
}

}  // namespace

COscOL2::COscOL2(CFuenteDatos* pFuente, int nLinea, int nPeriodo, int nCampo)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Periodo(nPeriodo, nCampo)) {
  Incrustar(new COscML2(pFuente, nLinea), true);
}
COscOL2::~COscOL2() = default;

COscOL3::COscOL3(CFuenteDatos* pFuente, int nLinea, int nPeriodo, int nCampo)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Periodo(nPeriodo, nCampo)) {
  Incrustar(new COscML3(pFuente, nLinea), true);
}
COscOL3::~COscOL3() = default;
