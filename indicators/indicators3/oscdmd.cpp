/*
 * Subtracts a short average from a long one, both held in work buffers that outlive the call, so a
 * continuation only has to refill its own bars. The level line is laid before the buffers are
 * tested, and so does not depend on them. Parameters are accepted or refused as a whole, and the
 * first valid bar follows the longer period.
 */
#include "indicators3/oscdmd.h"

#include "mathlib/matematicas.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscDMD, COscilador)

namespace {

bool MetodoConocido(int k) { return k == MEDIA_SIMPLE || k == MEDIA_EXPONENCIAL || k == MEDIA_APLANADA; }

}  // namespace

COscDMD::COscDMD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(std::max(m_nPeriodoCorta, m_nPeriodoLarga) - 1);
}

COscDMD::~COscDMD() = default;

BOOL COscDMD::ParametrosAceptables(const st_variable* pValores) {
  // The null test comes first, so no element of a missing array is read.
  return pValores != nullptr && pValores[1].GetInt() > 0 && pValores[4].GetInt() > 0 &&
         MetodoConocido(pValores[2].GetInt()) && MetodoConocido(pValores[5].GetInt());
}

void COscDMD::ModificarParametros(st_variable* pValores) {
  if (!ParametrosAceptables(pValores)) return;
  const int ns = pValores[1].GetInt(), ks = pValores[2].GetInt();
  const int nl = pValores[4].GetInt(), kl = pValores[5].GetInt();
  m_nCampoCorta = pValores[0].GetInt();
  m_nPeriodoCorta = ns;
  m_nMetodoCorta = ks;
  m_nCampoLarga = pValores[3].GetInt();
  m_nPeriodoLarga = nl;
  m_nMetodoLarga = kl;
  m_dBanda = pValores[6].GetDouble();
  SetPrimeraBarraValida(std::max(ns, nl) - 1);
}

void COscDMD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_S1, &m_S2}) == 0) return;
  const bool completo = lPrimera <= GetOffset();
  SituarBanda(1, completo ? 0 : static_cast<int>(lPrimera), static_cast<int>(lUltima), m_dBanda);
  if (m_S1.GetDatos() == nullptr || m_S2.GetDatos() == nullptr) return;
  // Taken before lPrimera is raised to the first valid bar: with periods 5 and 30 a full
  // calculation fills the buffers from bar 0, while the difference is written from bar 29 on.
  const long desde = completo ? 0 : lPrimera;
  lPrimera = std::max(lPrimera, GetOffset());
  if (lPrimera > lUltima) return;
  const tagPROVEEDOR prov = GetProveedor(0);
  CMatematicas::CalcularMedia(m_S1.GetDatos(), prov.Fuente, prov.Linea, m_nPeriodoCorta, m_nMetodoCorta, m_nCampoCorta,
                              static_cast<int>(desde), static_cast<int>(lUltima));
  CMatematicas::CalcularMedia(m_S2.GetDatos(), prov.Fuente, prov.Linea, m_nPeriodoLarga, m_nMetodoLarga, m_nCampoLarga,
                              static_cast<int>(desde), static_cast<int>(lUltima));
  double* out = GetLinea(0);
  const double* s1 = m_S1.GetDatos();
  const double* s2 = m_S2.GetDatos();
  for (long i = lPrimera; i <= lUltima; ++i)
    out[i] = (EsSinValor(s1[i]) || EsSinValor(s2[i])) ? YRB_SIN_VALOR : s2[i] - s1[i];
}
