/*
 * Sets up the average oscillators: each constructor passes its starting period and field to the
 * COscMediaOsc base and, except in COscM1A, then embeds the average object to use. The classes
 * differ only in defaults, average and flags; the calculation is left to the base.
 */
#include "indicators3/oscmxa.h"

#include "indicators3/oscml.h"
#include "studies1/medias.h"

IMPLEMENT_DYNAMIC(COscM1A, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscM2A, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscM3A, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscM5A, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscM7A, COscMediaOsc)
IMPLEMENT_DYNAMIC(COscOL1, COscMediaOsc)

namespace {

// Only COscOL1 sets cocienteAntes, for its ((V - A) / A) × 100 form.
COscMediaOsc::tagFORMA_OSC Periodo(int n, int campo, bool cocienteAntes = false) {
  COscMediaOsc::tagFORMA_OSC f;
  f.forma = COscMediaOsc::FORMA_PERIODO;
  f.nPeriodo = n;
  f.nCampo = campo;
  f.bCocienteAntes = cocienteAntes;
  return f;
}

}  // namespace

COscM1A::COscM1A(CFuenteDatos* pFuente, int nLinea, int nCampo)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Periodo(5, nCampo)) {}
COscM1A::~COscM1A() = default;

COscM2A::COscM2A(CFuenteDatos* pFuente, int nLinea) : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Periodo(10, 0)) {
  Incrustar(new CEstMMExponencial(pFuente, nLinea), true);
}
COscM2A::~COscM2A() = default;

COscM3A::COscM3A(CFuenteDatos* pFuente, int nLinea) : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Periodo(5, 0)) {
  // False leaves this average its own virtual space; the other embedded averages here pass true.
  Incrustar(new CEstMMPonderada(pFuente, nLinea), false);
}
COscM3A::~COscM3A() = default;

// A period of 0 or below falls back to 10.
COscM5A::COscM5A(CFuenteDatos* pFuente, int nLinea, long nPeriodo, long nCampo)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Periodo(nPeriodo > 0 ? static_cast<int>(nPeriodo) : 10, static_cast<int>(nCampo))) {
  Incrustar(new CEstMMTriangular(pFuente, nLinea), true);
}
COscM5A::~COscM5A() = default;

// The unnamed last argument is dropped, and a period of 0 or below becomes 5.
COscM7A::COscM7A(CFuenteDatos* pFuente, int nLinea, long nPeriodo, long)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Periodo(nPeriodo > 0 ? static_cast<int>(nPeriodo) : 5, 0)) {
  Incrustar(new CEstMMWilder(pFuente, nLinea), true);
}
COscM7A::~COscM7A() = default;

// Field comes before period here, the reverse of COscM5A.
COscOL1::COscOL1(CFuenteDatos* pFuente, int nLinea, int nCampo, int nPeriodo)
    : COscMediaOsc(NOMBRE, TIPO, pFuente, nLinea, Periodo(nPeriodo > 0 ? nPeriodo : 10, nCampo, true)) {
  Incrustar(new COscML1(pFuente, nLinea), true);
}
COscOL1::~COscOL1() = default;
