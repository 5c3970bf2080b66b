// CCartera: a named portfolio as the portfolio document keeps it — an initial cash and the list of
// its movements in the order they were entered — and what follows from them: the holdings with
// their average prices, and the cash.
//
// Movements:
//   - purchase: symbol, date, quantity and price, commission; the cash pays quantity × price plus
//     the commission, which goes into the holding's average price;
//   - sale: symbol, date, quantity and price, commission; never more than the quantity held at
//     that point; the cash receives quantity × price less the commission; the average price of
//     what is left does not change, and a holding sold out disappears;
//   - deposit and dividend: date, amount and concept, added to the cash;
//   - commission: date, amount and concept, taken from the cash.
// Validar says, in Spanish, why a movement cannot be added (empty when it can). Dates are whole
// numbers yyyymmdd.
//
// The ".prf" file is an archive of ours: the mark "ORVPRF", a version, the name, the initial cash
// and the movements, each with its kind and fields. Reading checks the mark, the version, the
// count against what the file still holds, the kinds, and that the movements make a valid
// portfolio (no sale beyond what was held); anything else raises CArchiveException and leaves the
// portfolio as it was.
#pragma once

#include "base/cstring.h"

#include <string>
#include <vector>

class CArchive;

namespace orv::portfolio {

enum class TipoMovimiento : int { Compra = 0, Venta = 1, Imposicion = 2, Dividendo = 3, Comision = 4 };

struct Movimiento {
  TipoMovimiento tipo = TipoMovimiento::Compra;
  long fecha = 0;          // yyyymmdd
  CString simbolo;         // purchases and sales
  double cantidad = 0;     // purchases and sales
  double precio = 0;       // purchases and sales
  double comision = 0;     // purchases and sales
  double importe = 0;      // deposits, dividends and commissions
  CString concepto;        // deposits, dividends and commissions

  static Movimiento Compra(const CString& simbolo, long fecha, double cantidad, double precio, double comision = 0);
  static Movimiento Venta(const CString& simbolo, long fecha, double cantidad, double precio, double comision = 0);
  static Movimiento Otro(TipoMovimiento tipo, long fecha, double importe, const CString& concepto);
};

// One holding: what is held of a symbol and what it cost on average (commissions included).
struct Posicion {
  CString simbolo;
  double cantidad = 0;
  double precioMedio = 0;
};

class CCartera {
public:
  CString GetNombre() const { return m_nombre; }
  void SetNombre(const CString& nombre) { m_nombre = nombre; }
  double GetEfectivoInicial() const { return m_efectivoInicial; }
  void SetEfectivoInicial(double efectivo) { m_efectivoInicial = efectivo; }
  const std::vector<Movimiento>& GetMovimientos() const { return m_movimientos; }

  // Why `m` cannot follow the movements there are (a Spanish sentence), or an empty text.
  CString Validar(const Movimiento& m) const;
  // Appends `m` when valid; otherwise leaves the portfolio alone and puts the reason in *error.
  bool Agregar(const Movimiento& m, CString* error = nullptr);

  // The holdings, in the order their symbols were first bought.
  std::vector<Posicion> GetPosiciones() const;
  // The quantity of `simbolo` held (0 when none).
  double GetCantidad(const CString& simbolo) const;
  // Initial cash plus and minus every movement.
  double GetEfectivo() const;

  void Vaciar();
  void Serialize(CArchive& ar);

private:
  CString m_nombre;
  double m_efectivoInicial = 0;
  std::vector<Movimiento> m_movimientos;
};

// Dates as the dialogs show them, "dd/mm/yyyy", and back; FechaDeTexto answers 0 for a text that
// is not a real date of that form.
CString TextoDeFecha(long fecha);
long FechaDeTexto(const CString& texto);
// A number typed by the user, blanks around it: in Spanish form ("2.640", "1.234,5"), or with one
// '.' or ',' as the decimal mark ("4.25"). False when the text is not such a number.
bool NumeroDeTexto(const CString& texto, double& valor);

}  // namespace orv::portfolio
