// "Parabolic" (type 115): the parabolic stop-and-reverse. A stop follows the price with an
// acceleration factor that grows by the step (up to the maximum) with every new extreme, and flips
// to the other side, at the old extreme point, when the price crosses it.
//
// The trend state (direction, acceleration, stop, extreme point) is kept in the object for every
// bar it calculated, so a calculation from any bar starts from the state at the bar before it: a
// continuation, or the forming bar recalculated any number of times, gives the values of a full
// run, and a reversal found on a provisional bar is undone when the bar is rewritten without it.
// "OPA" (type 116) expresses the distance from the price to that stop as a percentage.
#pragma once

#include "yrbcore/calculo.h"

class COscSAR : public COscilador {
  DECLARE_DYNAMIC(COscSAR)
public:
  static constexpr long TIPO = 115;
  static constexpr const char* NOMBRE = "Parabolic";

  explicit COscSAR(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscSAR() override;

  // [0] acceleration step, [1] maximum acceleration (doubles); ignored when either is exactly 0.
  void ModificarParametros(st_variable* pValores) override;
  // A first bar at or below GetOffset() is a full calculation: the pivot is searched again.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  // The first bar from `desde` + 2 (while below `hasta` - 2) whose high beats both previous highs
  // (direction 1, rising) or whose low is below both previous lows (direction 0, falling). Bars
  // before 0 and bars whose close or previous close is 0 are skipped. 1 when found.
  int BuscarPivote(long desde, long hasta, int* pDireccion, long* pBarra);

  double GetPaso() const { return m_dPaso; }
  double GetMaximo() const { return m_dMaximo; }
  long GetPivote() const { return m_lPivote; }
  int GetDireccion() const { return m_nDireccion; }
  double GetAF() const { return m_dAF; }
  double GetEP() const { return m_dEP; }
  // The bar of the last reversal met by a calculation (-1000 when none).
  long GetUltimaReversion() const { return m_lReversion; }

private:
  struct tagESTADO {
    int nDireccion;
    double dAF, dSAR, dEP;
  };
  void Guardar(long lBarra, const tagESTADO& e);
  tagESTADO Leer(long lBarra) const;

  double m_dPaso = 0.02;
  double m_dMaximo = 0.2;
  // The state after the last bar calculated.
  int m_nDireccion = 0;
  long m_lPivote = -1;
  int m_nDireccionPivote = 0;  // the direction found with the pivot
  double m_dAF = 0.0;
  double m_dSAR = 0.0;
  double m_dEP = 0.0;
  long m_lReversion = -1000;
  // The state after every bar, up to m_lHasta.
  CBufferCalculo m_Dir, m_AF, m_SAR, m_EP;
  long m_lHasta = -1;
};

class COscOPA : public COscilador {
  DECLARE_DYNAMIC(COscOPA)
public:
  static constexpr long TIPO = 116;
  static constexpr const char* NOMBRE = "OPA";

  explicit COscOPA(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscOPA() override;

  // [0] step, [1] maximum (doubles; ignored when either is 0), [2] price field (int), [3] band
  // level (double). The whole array goes on to the embedded stop.
  void ModificarParametros(st_variable* pValores) override;
  // Open range. Line 0 at bar b: |P(b) - s| x 100 / DU when the stop rises from b to b + 1 (DU the
  // largest |H - s| of rising bars so far), / DD otherwise (DD the smallest |L - s| of falling
  // bars); the marker where the stop has none or the divisor is 0. The last bar always holds the
  // marker (its direction is not known yet). Band line 1 at the level over the whole line.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  COscSAR* GetSAR() const { return m_pSAR; }
  int GetCampo() const { return m_nCampo; }
  double GetNivel() const { return m_dNivel; }

private:
  COscSAR* m_pSAR = nullptr;
  double m_dPaso = 0.02;
  double m_dMaximo = 0.2;
  int m_nCampo = 0;
  double m_dNivel = 0.0;
  // DU and DD after every bar calculated, so that a calculation from any bar continues them.
  CBufferCalculo m_DU, m_DD;
  long m_lHasta = -1;
  long m_lBandaHasta = -1;  // the band holds the level on bars 0..m_lBandaHasta
};
