#include "indicators2/oscamplitud.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscAmplitudAcumulada, COscAmplitudMercado)
IMPLEMENT_DYNAMIC(COscADL, COscAmplitudAcumulada)
IMPLEMENT_DYNAMIC(COscHLC, COscAmplitudAcumulada)
IMPLEMENT_DYNAMIC(COscCVI, COscAmplitudAcumulada)
IMPLEMENT_DYNAMIC(COscBTH, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscTRI, COscAmplitudPeriodo)

// ---- The cumulative lines -------------------------------------------------------------------------

COscAmplitudAcumulada::COscAmplitudAcumulada(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea,
                                             int nCampoX, int nCampoY)
    : COscAmplitudMercado(nombre, lTipo, pFuente, nLinea), m_nCampoX(nCampoX), m_nCampoY(nCampoY) {}

void COscAmplitudAcumulada::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima) == 0) return;
  const auto X = Lector(m_nCampoX), Y = Lector(m_nCampoY);
  Acumular(lPrimera, lUltima, 0, [&](long b) { return Restar(X(b), Y(b)); });
}

COscADL::COscADL(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudAcumulada(NOMBRE, TIPO, pFuente, nLinea, CAMPO_AVANCES, CAMPO_DESCENSOS) {}
COscADL::~COscADL() = default;

COscHLC::COscHLC(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudAcumulada(NOMBRE, TIPO, pFuente, nLinea, CAMPO_AVANCES, CAMPO_DESCENSOS) {}
COscHLC::~COscHLC() = default;

COscCVI::COscCVI(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudAcumulada(NOMBRE, TIPO, pFuente, nLinea, CAMPO_VOLUMEN_AVANCES, CAMPO_VOLUMEN_DESCENSOS) {}
COscCVI::~COscCVI() = default;

// ---- COscBTH ------------------------------------------------------------------------------------

COscBTH::COscBTH(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 10) {}
COscBTH::~COscBTH() = default;

void COscBTH::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, {&m_Serie}) == 0) return;
  const auto A = Lector(CAMPO_AVANCES), D = Lector(CAMPO_DESCENSOS);
  Promediar(lPrimera, lUltima, m_nPeriodo, m_Serie, [&](long b) { return Porcentaje(A(b), D(b)); });
}

// ---- COscTRI ------------------------------------------------------------------------------------

COscTRI::COscTRI(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 10) {}
COscTRI::~COscTRI() = default;

void COscTRI::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima) == 0) return;
  const int n = m_nPeriodo;
  const long desde = std::max(lPrimera, n - 1L);
  if (desde > lUltima) return;
  const auto A = Lector(CAMPO_AVANCES), D = Lector(CAMPO_DESCENSOS);
  const auto UV = Lector(CAMPO_VOLUMEN_AVANCES), DV = Lector(CAMPO_VOLUMEN_DESCENSOS);
  orv::CSumaMovil sa, sd, suv, sdv;
  sa.Reiniciar(A, desde - n + 1, desde);
  sd.Reiniciar(D, desde - n + 1, desde);
  suv.Reiniciar(UV, desde - n + 1, desde);
  sdv.Reiniciar(DV, desde - n + 1, desde);
  double* out = GetLinea(0);
  for (long b = desde;;) {
    out[b] = Dividir(Dividir(sa.Suma(), sd.Suma()), Dividir(suv.Suma(), sdv.Suma()));
    if (++b > lUltima) break;
    sa.Avanzar(A, b, b - n);
    sd.Avanzar(D, b, b - n);
    suv.Avanzar(UV, b, b - n);
    sdv.Avanzar(DV, b, b - n);
  }
}
