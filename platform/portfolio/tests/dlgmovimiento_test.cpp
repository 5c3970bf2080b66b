// What the movement dialogs make of their fields.
#include "portfolio/dlgmovimiento.h"

#include "portfolio/recursoscartera.h"

#include <gtest/gtest.h>

namespace {

using orv::portfolio::Movimiento;
using orv::portfolio::TipoMovimiento;

// Leer takes the raw text of the fields and answers with an empty string when it filled the
// movement, or with the message to show. An empty commission is accepted, whereas an empty price
// is refused. The fields a kind does not use may stay empty: a dividend has no code, quantity or
// price.
TEST(DlgMovimientoCartera, TheFieldsBecomeAMovementOrTheReasonTheyDoNot) {
  struct Caso {
    TipoMovimiento tipo;
    const char *simbolo, *fecha, *cantidad, *precio, *comision, *importe, *concepto;
    const char* error;
  } casos[] = {
      {TipoMovimiento::Compra, " SAN ", "16/12/2026", "100", "4,5", "", "", "", ""},
      {TipoMovimiento::Venta, "SAN", "16/12/2026", "1.5", "4", "2,25", "", "", ""},
      {TipoMovimiento::Compra, "SAN", "31/11/2026", "100", "4", "0", "", "", "La fecha no es válida (dd/mm/aaaa)."},
      {TipoMovimiento::Compra, "SAN", "16/12/2026", "cien", "4", "0", "", "", "La cantidad no es un número."},
      {TipoMovimiento::Compra, "SAN", "16/12/2026", "100", "", "0", "", "", "El precio no es un número."},
      {TipoMovimiento::Compra, "SAN", "16/12/2026", "100", "4", "x", "", "", "La comisión no es un número."},
      {TipoMovimiento::Dividendo, "", "16/12/2026", "", "", "", "30,5", " Dividendo ", ""},
      {TipoMovimiento::Comision, "", "16/12/2026", "", "", "", "1,2,3", "", "El importe no es un número."},
  };
  // Each case reads into a new movement, so no value can carry over from the case before.
  for (const Caso& k : casos) {
    Movimiento m;
    const CString e = CDlgMovimientoCartera::Leer(k.tipo, k.simbolo, k.fecha, k.cantidad, k.precio, k.comision,
                                                  k.importe, k.concepto, m);
    EXPECT_EQ(e, k.error) << k.simbolo << " " << k.fecha << " " << k.cantidad;
    // A non-empty expected error ends the case here, because the movement's contents are not
    // specified after a refusal.
    if (*k.error) continue;
    EXPECT_EQ(m.tipo, k.tipo);
    EXPECT_EQ(m.fecha, 20261216);
  }
  Movimiento m;
  // Point and comma both work as the decimal mark within one dialog: "1.5" gives 1.5 and "2,25"
  // gives 2.25.
  ASSERT_EQ(CDlgMovimientoCartera::Leer(TipoMovimiento::Venta, "SAN", "16/12/2026", "1.5", "4", "2,25", "", "", m), "");
  EXPECT_EQ(m.simbolo, "SAN");
  EXPECT_DOUBLE_EQ(m.cantidad, 1.5);
  EXPECT_DOUBLE_EQ(m.precio, 4);
  EXPECT_DOUBLE_EQ(m.comision, 2.25);
  ASSERT_EQ(CDlgMovimientoCartera::Leer(TipoMovimiento::Dividendo, "", "16/12/2026", "", "", "", "30,5", " Dividendo ", m), "");
  EXPECT_DOUBLE_EQ(m.importe, 30.5);
  // The blanks around the typed concept are trimmed, as they are around a code.
  EXPECT_EQ(m.concepto, "Dividendo");
}

// Deposits and dividends share one template, so the template alone does not tell which of the two
// kinds is being entered.
TEST(DlgMovimientoCartera, EachKindHasItsDialog) {
  EXPECT_EQ(CDlgMovimientoCartera::Plantilla(TipoMovimiento::Compra), IDD_CARTERA_COMPRAR);
  EXPECT_EQ(CDlgMovimientoCartera::Plantilla(TipoMovimiento::Venta), IDD_CARTERA_VENDER);
  EXPECT_EQ(CDlgMovimientoCartera::Plantilla(TipoMovimiento::Imposicion), IDD_CARTERA_OTROS);
  EXPECT_EQ(CDlgMovimientoCartera::Plantilla(TipoMovimiento::Dividendo), IDD_CARTERA_OTROS);
  EXPECT_EQ(CDlgMovimientoCartera::Plantilla(TipoMovimiento::Comision), IDD_CARTERA_COMISION);
}

}  // namespace
