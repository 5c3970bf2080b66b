// The average oscillators: the distance of a price from its moving average in per cent of the
// average, (V - A) × 100 / A on line 0, with a band line 1 at level b. One implementation serves
// the whole family; each class names its average and its parameter layout:
//
//   layout          array                        first valid bar   average handed
//   FORMA_PERIODO   [0] n, [1] f, [2] b          n - 1             (n, f)
//   FORMA_PESO      [0] n, [1] q, [2] f, [3] b   n - 1             (n, q, f)
//   FORMA_ADAPTADA  [0] m, [1] n, [2] f, [3] b   m - 1 + n         (m, n, f)
//
// Ints except b (double). A call whose periods (and q) are not all above 0 changes nothing, nor
// one whose n is below the embedded average's least period; a call that is taken hands the average
// its part of the array. The average is built on the provider's own source and line and reads the
// same field f as the price it is compared with; it is read on its line 0 with field 0. A bar where
// the price or the average has no value, or the average is 0, gets the marker. A first below the
// first valid bar is raised to it, so the embedded average makes its own full calculation on the
// same call.
//
// This library's members: COscM4A "AvFlatOsc" 86 (CEstMMAplanada, n 6), COscM6A "AvQuickOsc" 91
// (CEstMMA, n 5, q 3), COscM8A "AvFlatterOsc" 95 (CEstMMSUP, n 10; n at least 2, as its average
// has no period 1), COscM9A "AvAdaptedOsc" 98 (COscMAD, m 28, n 12). These four compute nothing
// while the series ends before bar n (m + n).
#pragma once

#include "yrbcore/calculo.h"

class COscMediaOsc : public COscilador {
  DECLARE_DYNAMIC(COscMediaOsc)
public:
  enum FORMA_PARAMETROS { FORMA_PERIODO, FORMA_PESO, FORMA_ADAPTADA };
  struct tagFORMA_OSC {
    FORMA_PARAMETROS forma = FORMA_PERIODO;
    int nPeriodo = 5;       // n
    int nSegundo = 0;       // q (FORMA_PESO) or m (FORMA_ADAPTADA)
    int nCampo = 0;         // f
    int nMinimo = 1;        // the least n the average takes
    bool bExigeSerie = false;    // nothing computed while last < n (m + n)
    bool bCocienteAntes = false; // evaluated as ((V - A) / A) × 100
  };

  ~COscMediaOsc() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  FORMA_PARAMETROS GetForma() const { return m_Forma.forma; }
  int GetPeriodo() const { return m_Forma.nPeriodo; }
  int GetSegundo() const { return m_Forma.nSegundo; }
  int GetCampo() const { return m_Forma.nCampo; }
  // The least period n a call may give.
  int GetPeriodoMinimo() const { return m_Forma.nMinimo; }
  double GetBanda() const { return m_dBanda; }
  // The embedded average (null for the simple average, computed in place).
  CFuenteDatos* GetMedia() const { return m_pMedia; }
  // The number of elements of the parameter array of the layout.
  int GetTotalParametros() const { return m_Forma.forma == FORMA_PERIODO ? 3 : 4; }

protected:
  COscMediaOsc(const char* nombre, long tipo, CFuenteDatos* pFuente, int nLinea, const tagFORMA_OSC& forma);
  // Takes ownership of the average, shares the virtual space of the main provider when asked and
  // hands it the parameters in force.
  void Incrustar(CFuenteDatos* pMedia, bool bCompartirEV);

private:
  void PasarParametros();

  tagFORMA_OSC m_Forma;
  double m_dBanda = 0.0;
  CFuenteDatos* m_pMedia = nullptr;
  CBufferCalculo m_Medias;  // the simple averages, when there is no embedded average
};

class COscM4A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM4A)
public:
  static constexpr long TIPO = 86;
  static constexpr const char* NOMBRE = "AvFlatOsc";
  explicit COscM4A(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscM4A() override;
};

class COscM6A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM6A)
public:
  static constexpr long TIPO = 91;
  static constexpr const char* NOMBRE = "AvQuickOsc";
  explicit COscM6A(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscM6A() override;
};

class COscM8A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM8A)
public:
  static constexpr long TIPO = 95;
  static constexpr const char* NOMBRE = "AvFlatterOsc";
  explicit COscM8A(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscM8A() override;
};

class COscM9A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM9A)
public:
  static constexpr long TIPO = 98;
  static constexpr const char* NOMBRE = "AvAdaptedOsc";
  explicit COscM9A(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscM9A() override;
};
