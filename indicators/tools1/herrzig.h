// "ZIG" (type 77): the zig-zag step line. Each bar holds the price of the last confirmed pivot at
// or before it; a pivot is confirmed when the price turns from the leg's extreme by more than R
// per cent (strict tests). Accepts open ranges (-1, -2).
//
// Continuation. The object keeps, beside its line, every turn of the zig-zag (the bar where it
// happened and the pivot and leg it left) and the candidate bar after every bar read. A call whose
// first bar is above 0 drops the turns at or after that bar and resumes from the state the full
// calculation had just before it, so an update of the newest bars gives exactly the line of a full
// calculation and costs only the bars it reads (plus the repainting of the current leg when a turn
// is taken back). A bar without a value or with a price of 0 or below is passed over.
#pragma once

#include "yrbcore/calculo.h"

#include <vector>

class CHerrZIG : public CHerramienta {
  DECLARE_DYNAMIC(CHerrZIG)
public:
  static constexpr long TIPO = 77;
  static constexpr const char* NOMBRE = "ZIG";

  explicit CHerrZIG(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // [0] reversal in per cent (int view, taken when not 0), [1] price field (int, always taken).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  // Typed setters for owners that hold the reversal as a double (a reversal of 2.5 % cannot travel
  // through the int view). A reversal of 0 or below is refused.
  void SetReversion(double dReversion);
  void SetCampo(int nCampo);
  double GetReversion() const { return m_dReversion; }
  int GetCampo() const { return m_nCampo; }

  // The lowest bar whose value the last Calcular changed (-1 when it changed none): a step line is
  // repainted back to the pivot of the current leg, so owners recompute from here.
  long GetPrimeraBarraCambiada() const { return m_lPrimeraCambiada; }

private:
  // The zig-zag between bars: pivot P at bar PB, candidate C at bar CB, leg +1 rising, -1 falling,
  // 0 before the first move beyond R (PB = -1 before the first bar with a price).
  struct Estado {
    double P = YRB_SIN_VALOR;
    double C = YRB_SIN_VALOR;
    long PB = -1;
    long CB = -1;
    int sentido = 0;
  };
  // A turn taken at bar `barra`: the pivot and the leg it left.
  struct Giro {
    long barra;
    double P;
    long PB;
    int sentido;
  };

  void Olvidar();
  void Rellenar(double* out, long desde, long hasta, double valor);
  void Confirmar(Estado& e, double* out, long barra, double x, int sentido);

  double m_dReversion = 5.0;
  int m_nCampo = 0;
  std::vector<Giro> m_Giros;
  std::vector<long> m_Candidatos;  // CB after each bar read
  long m_lUltimaLeida = -1;
  long m_lPrimeraCambiada = -1;
};
