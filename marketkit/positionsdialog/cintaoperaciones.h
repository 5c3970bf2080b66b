// CCintaOperaciones: what the positions dialog shows of one symbol, kept from its live ticks: the
// best bid and ask, and its last operations (time, price, volume), newest first.
//
// The data server sends the quote fields of a symbol as ticks, one field each; the fields read
// here are 1 (last price), 3 (bid), 4 (ask), 5 (time of the last operation) and 9 (volume of the
// last operation). An operation is made of the price, time and volume that arrive together: a
// price or a volume opens an operation, and the operation is complete when a field it already
// holds comes again (the next operation's) or when the batch ends. So one batch may bring several
// operations, and an operation whose time did not come with it takes the last time known. A time
// alone (no price, no volume) makes no operation; it becomes the last time known. Values are kept
// as the texts the server sent. Ticks of other codes are ignored.
//
// At most GetMaximo() operations are kept (1 to kMaxOperaciones); the oldest go first.
#pragma once

#include "base/cstring.h"
#include "yrbcore/registros.h"

#include <deque>

// The quote fields the positions dialog reads.
inline constexpr int kCampoPosUltimo = 1;
inline constexpr int kCampoPosCompra = 3;
inline constexpr int kCampoPosVenta = 4;
inline constexpr int kCampoPosHora = 5;
inline constexpr int kCampoPosVolUltimo = 9;

// One operation as it is shown.
struct st_operacion {
  CString Hora;
  CString Precio;
  CString Volumen;

  bool operator==(const st_operacion&) const = default;
};

class CCintaOperaciones {
public:
  static constexpr int kMaxOperaciones = 10000;

  explicit CCintaOperaciones(int nMaximo);

  // The number of operations kept: below 1 becomes 1, above kMaxOperaciones becomes that. The
  // oldest operations beyond it go.
  void SetMaximo(int nMaximo);
  int GetMaximo() const { return m_nMaximo; }

  // The symbol whose ticks are taken; a new code (or the same again) forgets everything.
  void SetCodigo(const CString& strCodigo);
  const CString& GetCodigo() const { return m_strCodigo; }

  // Takes the ticks of the symbol from a batch; answers how many operations it added (the ones
  // beyond the maximum included, although those are not kept).
  int Procesar(const CArrayTick& ticks);

  // Newest first.
  const std::deque<st_operacion>& GetOperaciones() const { return m_operaciones; }
  const CString& GetCompra() const { return m_strCompra; }
  const CString& GetVenta() const { return m_strVenta; }

private:
  void Anadir(const st_operacion& operacion);

  int m_nMaximo;
  CString m_strCodigo;
  CString m_strCompra;
  CString m_strVenta;
  CString m_strUltimaHora;
  std::deque<st_operacion> m_operaciones;
};
