// Percent-of-extreme oscillators: an embedded oscillator X rescaled into -100..100, a positive
// value in per cent of the highest value X has reached (MAX), a negative one in per cent of the
// magnitude of the lowest (MIN); a divisor of exactly 0 gives 0. Line 0 the percent value, lines
// 1, 2, 3 bands at b1, b2, b3 (80, 0, -80).
//
// Each call takes the extremes over the whole range first and then scales every bar of the range
// with them. The extremes belong to the object: a full calculation (first at or below the first
// valid bar) and every parameter change start them afresh, so old scaling never leaks into new
// values; a continuation widens them and scales only its own bars (the older bars keep the values
// of their own call until a call covers them again). A bar where X has no value gets the marker.
//
// COscMediaOscP is the family over the average oscillators (COscMediaOsc): its parameter array is
// the oscillator's own layout with the three band levels in place of the one band, and X is handed
// its layout with band 0.
//
//   class    name string          id   X                          defaults
//   COscM1B  "AvSimpleOscP"       80   COscM1A (own virtual space) n 5
//   COscM3B  "AvWeightedOscP"     85   COscM3A (own virtual space) n 5
//   COscM4B  "AvFlatOscP"         87   COscM4A                     n 6
//   COscM5B  "AvTriangularOscP"   90   COscM5A (built with 10)     n 9
//   COscM6B  "AvQuickOscP"        92   COscM6A                     n 5, q 3
//   COscM7B  "AvWilderOscP"       94   COscM7A                     n 5
//   COscM8B  "AvFlatterOscP"      96   COscM8A                     n 10 (at least 2)
//   COscL1P  "AvQuimel1OscP"      121  COscOL1 (own virtual space) n 10
#pragma once

#include "indicators4/oscmediaosc.h"
#include "yrbcore/calculo.h"

class COscExtremos : public COscilador {
  DECLARE_DYNAMIC(COscExtremos)
public:
  ~COscExtremos() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  double GetBanda(int i) const { return m_dBandas[i]; }
  double GetMaximo() const { return m_dMax; }
  double GetMinimo() const { return m_dMin; }
  CFuenteDatos* GetOscilador() const { return m_pX; }

protected:
  // Where the extremes start (never seen in the output).
  enum INICIO_EXTREMOS {
    INICIO_MENOR_MAYOR,     // MAX from the lowest finite double, MIN from the highest
    INICIO_POSITIVO_MAYOR,  // MAX from the smallest positive double, MIN from the highest
    INICIO_MENOR_POSITIVO   // MAX from the lowest finite double, MIN from the smallest positive
  };
  COscExtremos(const char* nombre, long tipo, CFuenteDatos* pFuente, int nLinea, INICIO_EXTREMOS inicio);
  // Takes ownership of X and shares the main provider's virtual space when asked.
  void Incrustar(CFuenteDatos* pX, bool bCompartirEV);
  // Starts the extremes afresh.
  void ReiniciarExtremos();
  // Nothing is computed when this answers FALSE for the range (after the lines are prepared).
  virtual BOOL RangoSuficiente(long /*lPrimera*/, long /*lUltima*/) { return TRUE; }

  double m_dBandas[3] = {80.0, 0.0, -80.0};

private:
  INICIO_EXTREMOS m_Inicio;
  double m_dMax = 0.0;
  double m_dMin = 0.0;
  CFuenteDatos* m_pX = nullptr;
};

class COscMediaOscP : public COscExtremos {
  DECLARE_DYNAMIC(COscMediaOscP)
public:
  // The oscillator's layout with b1, b2, b3 (doubles) in place of its band. A call whose periods
  // (and q) are not all above 0, or whose n is below the least period X takes, is ignored, except
  // for the classes built to take the field and the bands anyway (their periods then stay).
  void ModificarParametros(st_variable* pValores) override;

  COscMediaOsc* GetMediaOsc() const { return m_pOsc; }

protected:
  COscMediaOscP(const char* nombre, long tipo, CFuenteDatos* pFuente, int nLinea, INICIO_EXTREMOS inicio);
  // Takes ownership of X, then hands it its parameters: its own, with the period nPeriodo when
  // above 0. bPeriodosOpcionales: a call with periods not above 0 still takes field and bands.
  void IncrustarOsc(COscMediaOsc* pX, bool bCompartirEV, int nPeriodo = 0, bool bPeriodosOpcionales = false);

private:
  void PasarParametros();

  COscMediaOsc* m_pOsc = nullptr;
  bool m_bPeriodosOpcionales = false;
  int m_nPeriodo = 0, m_nSegundo = 0, m_nCampo = 0;
};

#define ORV_OSC_EXTREMOS(clase)                                           \
  class clase : public COscMediaOscP {                                    \
    DECLARE_DYNAMIC(clase)                                                \
  public:                                                                 \
    static const long TIPO;                                               \
    static const char* const NOMBRE;                                      \
    explicit clase(CFuenteDatos* pFuente = nullptr, int nLinea = 0);      \
    ~clase() override;                                                    \
  };

// The members' definitions: X is built by the expression x, shares the virtual space when ev,
// and is handed the period n when above 0 (periods optional for classes that take field and
// bands whatever the periods).
#define ORV_IMPLEMENTAR_EXTREMOS(clase, tipo, nombre, inicio, x, ev, n, opcional) \
  IMPLEMENT_DYNAMIC(clase, COscMediaOscP)                                 \
  const long clase::TIPO = tipo;                                          \
  const char* const clase::NOMBRE = nombre;                               \
  clase::clase(CFuenteDatos* pFuente, int nLinea)                         \
      : COscMediaOscP(nombre, tipo, pFuente, nLinea, inicio) {            \
    IncrustarOsc(new x, ev, n, opcional);                                 \
  }                                                                       \
  clase::~clase() = default;

ORV_OSC_EXTREMOS(COscM1B)
ORV_OSC_EXTREMOS(COscM3B)
ORV_OSC_EXTREMOS(COscM4B)
ORV_OSC_EXTREMOS(COscM5B)
ORV_OSC_EXTREMOS(COscM6B)
ORV_OSC_EXTREMOS(COscM7B)
ORV_OSC_EXTREMOS(COscM8B)
ORV_OSC_EXTREMOS(COscL1P)
