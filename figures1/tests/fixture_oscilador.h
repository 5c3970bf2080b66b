// What the indicator-line tests share: a calculation source whose parameter list ends with its
// output-line descriptions and whose lines hold values on daily bars, and the chart-object base's
// doubles (a chart manager over a calendar, a linear scale, the alert service).
#pragma once

#include "chartbase/tests/dobles.h"
#include "figures1/ogoscilador.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/parametros.h"

#include <vector>

namespace orv::test {

// A parameter of the list: an input (DesFormal 1) or an output-line description (DesFormal 2,
// Tipo 7).
inline tagPARAMETRO Parametro(const char* nombre, BYTE des, BYTE tipo, DWORD color = 0, int representacion = 0) {
  tagPARAMETRO p;
  p.SetNombre(nombre);
  p.DesFormal = des;
  p.Tipo = tipo;
  p.Color = color;
  p.Representacion = representacion;
  return p;
}

inline tagPARAMETRO Descripcion(const char* nombre, DWORD color, int representacion = 0) {
  return Parametro(nombre, PARAM_DES_SALIDA, PARAM_TIPO_DATAIDENTIFIER, color, representacion);
}

// A calculation of kind `tipo` over daily bars (time 0): line j of bar b is valores[j][b].
class CFuenteLineas : public CFuenteDatos {
public:
  explicit CFuenteLineas(const CString& nombre = "RSI", long tipo = 1) : CFuenteDatos(nombre, tipo) {}

  void AnadirParametro(const tagPARAMETRO& p) { GetParametros()->Add(p); }
  // The bars' dates and the values of each line (one vector per line, as long as the dates).
  void Datos(std::vector<long> dias, std::vector<std::vector<double>> lineas) {
    fechas = std::move(dias);
    valores = std::move(lineas);
    SetTotalLineas(static_cast<int>(valores.size()));
    SetTotalDatos(static_cast<int>(fechas.size()), 0);
  }
  int GetTotalDatos(int) override { return static_cast<int>(fechas.size()); }
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override {
    if (nBarra < 0 || nBarra >= static_cast<int>(fechas.size())) return st_variable(YRB_SIN_VALOR);
    if (nCampo == CAMPO_FECHA) return st_variable(fechas[static_cast<std::size_t>(nBarra)]);
    if (nCampo == CAMPO_HORA) return st_variable(0L);
    if (nLinea < 0 || nLinea >= static_cast<int>(valores.size())) return st_variable(YRB_SIN_VALOR);
    return st_variable(valores[static_cast<std::size_t>(nLinea)][static_cast<std::size_t>(nBarra)]);
  }
  int EsLineaValida(int nLinea) override { return nLinea >= 0 && nLinea < static_cast<int>(valores.size()); }
  tagSIMBOLO* GetSimbolo(int n) override { return n == 0 && simbolo ? simbolo : CFuenteDatos::GetSimbolo(n); }
  int GetDecimalesMinimos() override { return decimalesMinimos; }

  tagSIMBOLO* simbolo = nullptr;  // the symbol the source reports (none by default)
  int decimalesMinimos = 0;
  std::vector<long> fechas;
  std::vector<std::vector<double>> valores;
};

// The indicator line with its pens and its read counters in view.
class COsciladorPrueba : public COGOscilador {
public:
  using COGOscilador::COGOscilador;
  CPen* Pen(int i) const {
    CPen* const pens[] = {m_pPenBarraPar, m_pPenBarraImpar, m_pPenAperturaPar,
                          m_pPenAperturaImpar, m_pPenCierrePar, m_pPenCierreImpar};
    return pens[i];
  }
  CBrush* Brocha(int i) const { return i == 0 ? m_pBrushPar : m_pBrushImpar; }
};

}  // namespace orv::test
