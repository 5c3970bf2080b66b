// The portfolio as a list of movements: holdings, average prices and cash; the refusals; its file.
#include "portfolio/cartera.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using orv::portfolio::CCartera;
using orv::portfolio::Movimiento;
using orv::portfolio::TipoMovimiento;

// Dates are plain integers in yyyymmdd order, so 16 December 2026 is 20261216. Every movement of
// the example carries the same day, so its order comes from the list and not from the date.
constexpr long kDia = 20261216;

// Saves through a real store archive into memory and returns a copy of the bytes, so tests can
// compare or damage them.
std::vector<BYTE> Guardar(CCartera& c) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    c.Serialize(ar);
    // The archive buffers what it writes. It has to be closed before the length is read below, or
    // the tail of the data would not yet be in the memory file.
    ar.Close();
  }
  const auto n = static_cast<std::size_t>(f.GetLength());
  // Detach hands the memory block to the caller. The bytes are copied into the vector first and
  // the block is then released with free, which matches the file's own allocation.
  BYTE* p = f.Detach();
  std::vector<BYTE> bytes(p, p + n);
  std::free(p);
  return bytes;
}

// Reads `bytes` into `c`; false when the archive refused them.
bool Cargar(CCartera& c, std::vector<BYTE> bytes) {
  // The file works directly on the vector's storage. The parameter is taken by value and declared
  // before the file and archive, so it outlives both and the caller's bytes stay untouched.
  CMemFile f(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&f, CArchive::load);
  try {
    c.Serialize(ar);
  } catch (CException* e) {
    // Framework exceptions are thrown by pointer, so the handler must call Delete or the object
    // leaks.
    e->Delete();
    return false;
  }
  return true;
}

// Builds the portfolio the holdings, file and damage tests share: two purchases of SAN around one
// of TEF, a partial sale and one movement of each other kind. The damage test relies on its name's
// length and on its first movement being a purchase, so a change here can move the byte offsets
// used there.
CCartera Ejemplo() {
  CCartera c;
  c.SetNombre("Mi <cartera> & cía");
  c.SetEfectivoInicial(10000);
  EXPECT_TRUE(c.Agregar(Movimiento::Compra("SAN", kDia, 100, 4.5, 10)));
  EXPECT_TRUE(c.Agregar(Movimiento::Compra("TEF", kDia, 50, 12)));
  EXPECT_TRUE(c.Agregar(Movimiento::Compra("SAN", kDia, 100, 5.5)));
  // The sale's commission of 2 lowers the cash received from 300 to 298 and leaves the average
  // price of the remaining shares alone. The purchase commission above does enter the average.
  EXPECT_TRUE(c.Agregar(Movimiento::Venta("SAN", kDia, 50, 6, 2)));
  EXPECT_TRUE(c.Agregar(Movimiento::Otro(TipoMovimiento::Dividendo, kDia, 30, "Dividendo SAN")));
  EXPECT_TRUE(c.Agregar(Movimiento::Otro(TipoMovimiento::Comision, kDia, 5, "Custodia")));
  EXPECT_TRUE(c.Agregar(Movimiento::Otro(TipoMovimiento::Imposicion, kDia, 1000, "Ingreso")));
  return c;
}

TEST(Cartera, PurchasesAndSalesGiveTheHoldingsTheirAveragePricesAndTheCash) {
  const CCartera c = Ejemplo();
  const auto p = c.GetPosiciones();
  ASSERT_EQ(p.size(), 2u);
  // SAN: 100 at 4.5 plus 10 of commission, 100 at 5.5 → 1010 / 200; 50 sold leave 150 at that.
  EXPECT_EQ(p[0].simbolo, "SAN");
  EXPECT_DOUBLE_EQ(p[0].cantidad, 150);
  EXPECT_DOUBLE_EQ(p[0].precioMedio, 1010.0 / 200.0);
  EXPECT_EQ(p[1].simbolo, "TEF");
  EXPECT_DOUBLE_EQ(p[1].cantidad, 50);
  EXPECT_DOUBLE_EQ(p[1].precioMedio, 12);
  EXPECT_DOUBLE_EQ(c.GetCantidad("SAN"), 150);
  // A code that is not held answers zero and is no error.
  EXPECT_DOUBLE_EQ(c.GetCantidad("BBVA"), 0);
  // 10000 − 460 − 600 − 550 + (300 − 2) + 30 − 5 + 1000
  EXPECT_DOUBLE_EQ(c.GetEfectivo(), 10000 - 460 - 600 - 550 + 298 + 30 - 5 + 1000);
}

TEST(Cartera, AHoldingSoldOutDisappearsAndBuyingAgainStartsAFreshAverage) {
  CCartera c;
  ASSERT_TRUE(c.Agregar(Movimiento::Compra("ITX", kDia, 10, 30)));
  ASSERT_TRUE(c.Agregar(Movimiento::Venta("ITX", kDia, 10, 35)));
  EXPECT_TRUE(c.GetPosiciones().empty());
  ASSERT_TRUE(c.Agregar(Movimiento::Compra("ITX", kDia, 4, 20)));
  ASSERT_EQ(c.GetPosiciones().size(), 1u);
  // An average that still remembered the sold shares would give (10 × 30 + 4 × 20) / 14, about
  // 27.14, in place of 20.
  EXPECT_DOUBLE_EQ(c.GetPosiciones()[0].precioMedio, 20);
}

TEST(Cartera, MovementsThatCannotBeAreRefusedWithTheirReasonAndChangeNothing) {
  // NaN compares false with everything, so a check written as "cantidad <= 0" would let it
  // through. The case below expects it to be refused like zero.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Caso {
    Movimiento m;
    const char* motivo;
  } casos[] = {
      {Movimiento::Venta("SAN", kDia, 201, 5), "No se pueden vender 201 títulos de SAN: la cartera sólo tiene 200."},
      {Movimiento::Venta("BBVA", kDia, 1, 5), "No se pueden vender 1 títulos de BBVA: la cartera sólo tiene 0."},
      // Quantities as the program shows numbers: a decimal comma and thousands points.
      {Movimiento::Venta("SAN", kDia, 1500.5, 5), "No se pueden vender 1.500,5 títulos de SAN: la cartera sólo tiene 200."},
      {Movimiento::Compra("", kDia, 1, 5), "Falta el código del valor."},
      {Movimiento::Compra(" SAN", kDia, 1, 5), "El código del valor no es válido."},
      {Movimiento::Compra("SAN", kDia, 0, 5), "La cantidad debe ser mayor que cero."},
      {Movimiento::Compra("SAN", kDia, -3, 5), "La cantidad debe ser mayor que cero."},
      {Movimiento::Compra("SAN", kDia, nan, 5), "La cantidad debe ser mayor que cero."},
      {Movimiento::Compra("SAN", kDia, 1, 0), "El precio debe ser mayor que cero."},
      {Movimiento::Compra("SAN", kDia, 1, 5, -1), "La comisión no puede ser negativa."},
      {Movimiento::Compra("SAN", 20260231, 1, 5), "La fecha no es válida (dd/mm/aaaa)."},
      {Movimiento::Otro(TipoMovimiento::Imposicion, kDia, 0, "x"), "El importe debe ser mayor que cero."},
      {Movimiento::Otro(TipoMovimiento::Comision, kDia, -4, "x"), "El importe debe ser mayor que cero."},
  };
  // Each case starts from a new portfolio holding 200 SAN, so 201 is just one too many. The list
  // must still have only that opening purchase after the refusal.
  for (const Caso& k : casos) {
    CCartera c;
    ASSERT_TRUE(c.Agregar(Movimiento::Compra("SAN", kDia, 200, 5)));
    CString error;
    EXPECT_FALSE(c.Agregar(k.m, &error)) << k.motivo;
    EXPECT_EQ(error, k.motivo);
    EXPECT_EQ(c.GetMovimientos().size(), 1u);
  }
  // Exactly what is held may be sold.
  CCartera c;
  ASSERT_TRUE(c.Agregar(Movimiento::Compra("SAN", kDia, 0.1, 5)));
  ASSERT_TRUE(c.Agregar(Movimiento::Compra("SAN", kDia, 0.2, 5)));
  // In doubles 0.1 + 0.2 is slightly more than 0.3, and the subtraction leaves about 5.6e-17. The
  // sale must be accepted and that residue counted as nothing held, or a ghost position would
  // remain.
  EXPECT_TRUE(c.Agregar(Movimiento::Venta("SAN", kDia, 0.3, 5)));
  EXPECT_TRUE(c.GetPosiciones().empty());
}

TEST(Cartera, TheFileGivesBackTheSamePortfolio) {
  CCartera c = Ejemplo();
  const auto bytes = Guardar(c);
  CCartera leida;
  ASSERT_TRUE(Cargar(leida, bytes));
  EXPECT_EQ(leida.GetNombre(), "Mi <cartera> & cía");
  EXPECT_DOUBLE_EQ(leida.GetEfectivoInicial(), 10000);
  ASSERT_EQ(leida.GetMovimientos().size(), c.GetMovimientos().size());
  for (std::size_t i = 0; i < c.GetMovimientos().size(); ++i) {
    const Movimiento& a = c.GetMovimientos()[i];
    const Movimiento& b = leida.GetMovimientos()[i];
    EXPECT_EQ(a.tipo, b.tipo);
    EXPECT_EQ(a.fecha, b.fecha);
    EXPECT_EQ(a.simbolo, b.simbolo);
    // Numbers are compared exactly, with no tolerance, because the file must give back the same
    // double and not a rounded one.
    EXPECT_EQ(a.cantidad, b.cantidad);
    EXPECT_EQ(a.precio, b.precio);
    EXPECT_EQ(a.comision, b.comision);
    EXPECT_EQ(a.importe, b.importe);
    EXPECT_EQ(a.concepto, b.concepto);
  }
  // Saving what was read must reproduce the file byte for byte, which also catches differences the
  // field comparisons above would miss.
  EXPECT_EQ(Guardar(leida), bytes);
}

TEST(Cartera, ADamagedFileIsRefusedAndThePortfolioKept) {
  CCartera origen = Ejemplo();
  const auto bueno = Guardar(origen);
  // Where the movement count (two bytes) lies: after the mark, the version, the name and the
  // initial cash; the first movement's kind follows it.
  const std::size_t cuenta = 1 + 6 + 4 + 1 + std::strlen("Mi <cartera> & c\xED" "a") + 8;
  // The name takes 18 bytes because í is a single byte in the file, so the count lies at offset 38
  // and the first kind at 40. This assertion stops the test if the layout moves, before the edits
  // below damage the wrong byte.
  ASSERT_EQ(bueno[cuenta], origen.GetMovimientos().size());
  const std::size_t primerTipo = cuenta + 2;
  struct Caso {
    const char* que;
    std::vector<BYTE> bytes;
  };
  std::vector<Caso> casos;
  casos.push_back({"vacío", {}});
  casos.push_back({"corto", std::vector<BYTE>(bueno.begin(), bueno.begin() + static_cast<long>(bueno.size() / 2))});
  auto marca = bueno;
  // Byte 0 is the length in front of the mark, so index 1 is the mark's first letter. The mark
  // ends at byte 6, which puts the version at 7.
  marca[1] = 'X';
  casos.push_back({"otra marca", marca});
  auto version = bueno;
  version[7] = 9;
  casos.push_back({"otra versión", version});
  auto enorme = bueno;
  // Only the low byte changes: the count reads as 254 while seven movements follow, so loading
  // runs out of data.
  enorme[cuenta] = 0xFE;  // a count that is not there
  casos.push_back({"cuenta enorme", enorme});
  auto tipo = bueno;
  tipo[primerTipo] = 7;  // the first movement's kind
  casos.push_back({"tipo desconocido", tipo});
  auto venta = bueno;
  // Every field still reads well here. The refusal has to come from applying the trading rules
  // while loading, since the first movement would sell 100 SAN from an empty portfolio.
  venta[primerTipo] = 1;  // the first purchase made a sale of what is not held
  casos.push_back({"venta sin títulos", venta});
  for (const Caso& k : casos) {
    CCartera c;
    // The earlier name shows whether a failed load left something behind. Several cases fail after
    // the name has been read, so nothing may reach the portfolio until the whole file is accepted.
    c.SetNombre("antes");
    EXPECT_FALSE(Cargar(c, k.bytes)) << k.que;
    EXPECT_EQ(c.GetNombre(), "antes") << k.que;
    EXPECT_TRUE(c.GetMovimientos().empty()) << k.que;
  }
}

TEST(CarteraTextos, DatesAndTypedNumbers) {
  using orv::portfolio::FechaDeTexto;
  using orv::portfolio::NumeroDeTexto;
  using orv::portfolio::TextoDeFecha;
  EXPECT_EQ(FechaDeTexto("16/12/2026"), 20261216);
  EXPECT_EQ(FechaDeTexto(" 1/2/2024 "), 20240201);
  EXPECT_EQ(FechaDeTexto("29/02/2024"), 20240229);
  // In turn: 2026 is no leap year, April has 30 days, dashes, a two-digit year, day zero, month
  // 13, empty text, letters and a fourth part. Zero is the one answer for all of them.
  for (const char* mal : {"29/02/2026", "31/04/2026", "16-12-2026", "16/12/26", "0/1/2026", "1/13/2026", "", "a/b/c",
                          "1/1/2026/1"})
    EXPECT_EQ(FechaDeTexto(mal), 0) << mal;
  EXPECT_EQ(TextoDeFecha(20261216), "16/12/2026");
  EXPECT_EQ(TextoDeFecha(20260231), "");
  struct Caso {
    const char* texto;
    bool ok;
    double valor;
  } casos[] = {// plain, and one point or comma before the decimals
               {"100", true, 100}, {" 4,25 ", true, 4.25}, {"4.25", true, 4.25}, {"-3", true, -3},
               {"0.125", true, 0.125}, {"+7,5", true, 7.5}, {",5", true, 0.5}, {".5", true, 0.5},
               // points between thousands as the program shows numbers: never a decimal point
               {"2.640", true, 2640}, {"1.000,5", true, 1000.5}, {"1.234.567,25", true, 1234567.25},
               {"-12.500", true, -12500},
               // neither form
               {"1.00.0", false, 0}, {"1,000.5", false, 0}, {"12.34.5", false, 0}, {"1,2,3", false, 0},
               {"4,", false, 0}, {".", false, 0}, {",", false, 0}, {"-", false, 0},
               {"", false, 0}, {"12a", false, 0}, {"1e400", false, 0}, {"1e5", false, 0}};
  // A point followed by groups of three digits separates thousands, so "2.640" is 2640, while
  // "0.125" stays a fraction because no thousands group starts with a lone zero. Exponents are
  // refused even when the value would fit, as in "1e5". The value is compared only for accepted
  // texts.
  for (const Caso& k : casos) {
    double v = 0;
    EXPECT_EQ(NumeroDeTexto(k.texto, v), k.ok) << k.texto;
    if (k.ok) {
      EXPECT_DOUBLE_EQ(v, k.valor) << k.texto;
    }
  }
}

}  // namespace
