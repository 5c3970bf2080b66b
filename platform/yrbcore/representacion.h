// CDatosRepresentacion: the columns of point and figure and the blocks of line break and of box
// blocks that a price series shows in place of its bars (CFuenteDatos::SetTipoRepGraf 8, 9, 11).
//
// Each element (a column or a block) carries the date and time of the bar that completed it (the
// last bar that made or grew it), so elements stand in the order of their dates; a bar that makes
// several blocks at once gives them all its date and time. Fields of an element (GetCampo):
//   0 close    the last price reached (the end)         1 high, 2 low  the element's extent
//   3 open     the first price (the start)               4 volume of the bars that formed it
//   5 date, 6 time of the completing bar (ints in the st_variable)
//   11 box     the box size (the percentage when the box is a percentage; marker for line break)
//   12 boxes   the number of boxes of a column (1 for a box block; marker for line break)
//   13 start   the first box of a column (its label: the price a box of X reaches or a box of O
//              falls to), the start price of a block
//   14 direction  1 rising (a column of X), 0 falling
//   17 percent    the box as a percentage, the marker when the box is absolute
//   18 top, 19 bottom  the element's extent (as 1 and 2)   20 end  the last price (as 0)
// Any other field answers the no-value marker.
//
// Point and figure (8). The boxes of a column are counted from its start: a box of X stands one
// box above the one before it (box added, or the price multiplied by 1 + box/100 for a
// percentage), a box of O one box below (box taken away, or the price multiplied by 1 - box/100).
// A column of X grows by each whole box the rising price (the high for "Max/Min") reaches; when it
// does not grow, a falling price (the low for "Max/Min") that reaches the reversal's boxes below
// its top starts a column of O one box below that top, down to the last box reached; and the same
// the other way. The first column starts at the first bar's price (a multiple of the box for an
// absolute box) once the price moves one box from it.
// Line break (9). A new block each time the price closes beyond the end of the last block in its
// direction; against it only beyond the extreme of the last n blocks (fewer while there are
// fewer), the reversal block drawn from the start of the last block. The first block runs from the
// first bar's price to the first price that differs from it.
// Box blocks (11). One block of one box each time the price passes a whole box beyond the last
// block (above its top or below its bottom), as many blocks as whole boxes passed; the first block
// counts from the first bar's price (a multiple of the box for an absolute box).
//
// Parameters (the nine of CFuenteDatos::GetParamRepSpecial, resolved by ResolverParamRep): a box
// from the parameters or, when it is not set, is not a number above 0 or is a percentage of 100 or
// more (or of prices at or below 0), the default (highest high - lowest low) / 25 of every bar (1 %
// of the price level when all prices are equal, 1 when that is 0). A box so small that the range
// would need more than kMaxCajasRango boxes is raised to range / kMaxCajasRango; for box blocks
// also so small that the bars' whole path (the sum of the moves from bar to bar) would make more
// than kMaxBloques blocks. A reversal or a line count below 1 (or not set) takes 3, and only its
// whole part counts (a reversal of at most 100,000 boxes, at most 1,000 lines); a price code
// outside its options takes its default (10 "Max/Min" for point and figure, 0 the close otherwise).
//
// Updates. Actualizar builds the elements again when the representation, the resolved parameters
// or bars before the last one built changed, and otherwise only its tail: the elements as they
// were before the last bar built, then that bar and the new ones (a tick on the last bar, or new
// bars appended).
#pragma once

#include "base/types.h"
#include "yrbcore/variable.h"

#include <cstdint>
#include <vector>

// Representation types that have elements of their own.
enum : int { REP_PUNTO_FIGURA = 8, REP_RUPTURA_LINEAS = 9, REP_RUPTURA_CAJAS = 11 };
inline bool EsRepresentacionEspecial(int nTipo) {
  return nTipo == REP_PUNTO_FIGURA || nTipo == REP_RUPTURA_LINEAS || nTipo == REP_RUPTURA_CAJAS;
}

// Fields of an element beyond the price fields.
enum : int {
  CAMPO_REP_CAJA = 11,
  CAMPO_REP_CAJAS = 12,
  CAMPO_REP_INICIO = 13,
  CAMPO_REP_DIRECCION = 14,
  CAMPO_REP_PORCENTAJE = 17,
  CAMPO_REP_SUPERIOR = 18,
  CAMPO_REP_INFERIOR = 19,
  CAMPO_REP_FINAL = 20
};

// The price code "Max/Min" of point and figure: the high while a column rises, the low while it falls.
inline constexpr int PRECIO_REP_MAXMIN = 10;

// The resolved parameters of one representation.
struct tagPARAM_REPRESENTACION {
  int nTipo = 0;
  double dCaja = 0.0;        // absolute box, or the percentage when bPorcentual
  bool bPorcentual = false;
  int nInversion = 3;        // point and figure: boxes of a reversal
  int nLineas = 3;           // line break: blocks whose extreme a reversal passes
  int nPrecio = 0;           // price field followed (PRECIO_REP_MAXMIN for high and low)
  bool operator==(const tagPARAM_REPRESENTACION&) const = default;
};

// One column or block (its extent, fields 1/18 and 2/19, follows from these: GetCampo).
struct tagELEMENTO_REP {
  std::int32_t Fecha = 0;
  std::int32_t Hora = 0;
  double Inicio = 0.0;    // field 13
  double Final = 0.0;     // fields 0 and 20
  double Volumen = 0.0;
  std::int32_t Cajas = 0;      // point and figure: boxes of the column
  std::int32_t Direccion = 0;  // 1 rising, 0 falling
};

// The bars a representation is built from: arrays indexed by bar, 0 .. lTotal - 1 (times may be
// null: all 0; a null volume counts 0). Prices may hold the no-value marker: such a bar is passed
// over (its volume goes to the next element).
struct tagBARRAS_REP {
  const long* pFechas = nullptr;
  const long* pHoras = nullptr;
  const double* pApertura = nullptr;
  const double* pMaximo = nullptr;
  const double* pMinimo = nullptr;
  const double* pCierre = nullptr;
  const double* pVolumen = nullptr;
  long lTotal = 0;
};

class CDatosRepresentacion {
public:
  static constexpr double kMaxCajasRango = 100000.0;
  static constexpr double kMaxBloques = 2000000.0;

  // The parameters in force for a representation over bars whose extremes are dMaximo and dMinimo
  // (and whose path is dRecorrido, for box blocks), from the nine raw values.
  static tagPARAM_REPRESENTACION ResolverParamRep(int nTipo, const double* pParam, double dMaximo, double dMinimo,
                                                  double dRecorrido);

  // Brings the elements up to date for that representation and raw parameters over the bars, bars
  // from lPrimeraCambiada on having changed since the last call (pass lTotal when none did, 0 to
  // build again). A type without elements empties them.
  void Actualizar(int nTipo, const double* pParam, const tagBARRAS_REP& barras, long lPrimeraCambiada);
  void Vaciar();

  long GetTotal() const { return static_cast<long>(m_Elementos.size()); }
  const tagELEMENTO_REP& GetElemento(long i) const { return m_Elementos[static_cast<std::size_t>(i)]; }
  // A field of element i (the no-value marker outside the elements or for a field without value).
  st_variable GetCampo(long i, int nCampo) const;
  const tagPARAM_REPRESENTACION& GetParametros() const { return m_Param; }
  // The element of a date and time: nModo 1 the first at or after it, 0 the last at or before it;
  // -1 when none.
  long Buscar(long lFecha, long lHora, int nModo) const;
  // How many times Actualizar built everything again (for the tests of the tail update).
  long GetReconstrucciones() const { return m_lReconstrucciones; }

  // The extremes of the bars (highest high, lowest low: the close where they have no value) and
  // the path of the price followed, over the first lBarras bars.
  struct Extremos {
    long lBarras = 0;
    double dMaximo = 0.0;  // dMaximo < dMinimo: no bar with a value yet
    double dMinimo = 1.0;
    double dRecorrido = 0.0;
    double dAnterior = 0.0;  // the last price followed
    bool bAnterior = false;
  };
  // The state of the walk over the bars, kept as it was before the last bar so that a change of
  // that bar starts again from it.
  struct Estado {
    bool bReferencia = false;  // the first price is known
    double dReferencia = 0.0;
    double dVolumen = 0.0;     // volume of bars not yet in an element
  };

private:
  // Adds bars desde .. hasta - 1 to the extremes.
  static void Acumular(Extremos& e, const tagBARRAS_REP& b, long desde, long hasta, int nPrecio);
  void Construir(const tagBARRAS_REP& b);
  void Recorrer(const tagBARRAS_REP& b, long desde);
  void PasoPuntoFigura(double dSube, double dBaja, long i, const tagBARRAS_REP& b);
  void PasoRupturaLineas(double dPrecio, long i, const tagBARRAS_REP& b);
  void PasoRupturaCajas(double dPrecio, long i, const tagBARRAS_REP& b);
  void Nuevo(tagELEMENTO_REP e, long i, const tagBARRAS_REP& b);
  void Marcar(tagELEMENTO_REP& e, long i, const tagBARRAS_REP& b);
  // The last label of a column from its start and boxes.
  void Completar(tagELEMENTO_REP& e) const;
  // An element's top and bottom.
  void Extension(const tagELEMENTO_REP& e, double& dSuperior, double& dInferior) const;
  // The prices past which the last element may grow (m_dSigue) or a new one start against it
  // (m_dVuelve), a little short of the exact box so that a bar between them and the element costs
  // two comparisons and every bar that may count a box is counted exactly.
  void PrepararUmbrales();
  double UmbralArriba(double p, double n) const;
  double UmbralAbajo(double p, double n) const;
  double Arriba(double p, double n) const;
  double Abajo(double p, double n) const;
  int CajasHastaArriba(double desde, double precio) const;
  int CajasHastaAbajo(double desde, double precio) const;
  double Ajustar(double p) const;

  int m_nTipo = -1;
  double m_Crudos[9] = {};  // the raw parameters the elements were built with
  tagPARAM_REPRESENTACION m_Param;
  std::vector<tagELEMENTO_REP> m_Elementos;
  Extremos m_Extremos;       // of every bar built
  Extremos m_ExtremosAntes;  // of every bar but the last
  Estado m_Estado;
  // Before the last bar walked: the state, the number of elements and the last element then.
  Estado m_Antes;
  std::size_t m_nAntes = 0;
  tagELEMENTO_REP m_UltimoAntes;
  double m_dInversaCaja = 0.0;  // 1 / the absolute box
  double m_dSigue = 0.0;
  double m_dVuelve = 0.0;
  bool m_bValido = false;
  long m_lReconstrucciones = 0;
};
