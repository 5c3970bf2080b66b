// "AvDisagreeOsc" (type 34): how far two moving averages of the price disagree, the long average
// minus the short one, each computed by CMatematicas::CalcularMedia into a work buffer of the
// object (S1 short, S2 long) from the main provider's source and line. Line 0 the difference,
// line 1 a band at b.
//
// Parameters [0] fs short field (0), [1] ns short period (5), [2] ks short method (0), [3] fl long
// field (0), [4] nl long period (30), [5] kl long method (0), [6] b band (double, 0.0). Methods are
// those of METODO_MEDIA: 0 simple, 1 exponential, 2 Wilder's smoothing. The whole call is ignored
// unless both periods are above 0 and both methods are among these. First valid bar
// max(ns, nl) - 1. A full calculation fills the buffers from bar 0; a continuation recomputes them
// from first on, continuing the recursive methods from the values left before first.
#pragma once

#include "yrbcore/calculo.h"

class COscDMD : public COscilador {
  DECLARE_DYNAMIC(COscDMD)
public:
  static constexpr long TIPO = 34;
  static constexpr const char* NOMBRE = "AvDisagreeOsc";

  explicit COscDMD(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDMD() override;

  void ModificarParametros(st_variable* pValores) override;
  // Whether a parameter array would be taken: both periods above 0, both methods known.
  static BOOL ParametrosAceptables(const st_variable* pValores);
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetCampoCorta() const { return m_nCampoCorta; }
  int GetPeriodoCorta() const { return m_nPeriodoCorta; }
  int GetMetodoCorta() const { return m_nMetodoCorta; }
  int GetCampoLarga() const { return m_nCampoLarga; }
  int GetPeriodoLarga() const { return m_nPeriodoLarga; }
  int GetMetodoLarga() const { return m_nMetodoLarga; }
  double GetBanda() const { return m_dBanda; }

private:
  int m_nCampoCorta = 0, m_nPeriodoCorta = 5, m_nMetodoCorta = 0;
  int m_nCampoLarga = 0, m_nPeriodoLarga = 30, m_nMetodoLarga = 0;
  double m_dBanda = 0.0;
  CBufferCalculo m_S1, m_S2;
};
