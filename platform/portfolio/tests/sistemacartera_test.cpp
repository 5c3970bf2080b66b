// The portfolio object: the codes it registers with the object above it, the prices its ticks
// bring, and the capital.
#include "portfolio/sistemacartera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::portfolio::CCartera;
using orv::portfolio::Movimiento;

constexpr long kDia = 20261216;

// The data-server client as far as the portfolio object reaches it.
class Cliente : public CObjectYrb {
public:
  int RegistrarSimbolo(st_registrar_simbolo r, int) override {
    log.push_back("+" + std::string(r.GetCodigo().GetString()));
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo r) override {
    log.push_back("-" + std::string(r.GetCodigo().GetString()));
    return 1;
  }
  std::vector<std::string> log;
};

void Tick(CArrayTick& ticks, const char* codigo, int campo, double valor) {
  tagTICK t;
  t.Simbolo = codigo;
  t.Campo = campo;
  t.Valor = valor;
  ticks.Add(t);
}

TEST(SistemaCartera, RegistersTheHeldCodesAndFollowsTheChanges) {
  Cliente cliente;
  CCartera cartera;
  ASSERT_TRUE(cartera.Agregar(Movimiento::Compra("SAN", kDia, 100, 4)));
  {
    CSistemaCartera sistema;
    ASSERT_TRUE(cliente.AddLink(&sistema));
    sistema.SetCartera(&cartera);
    EXPECT_EQ(cliente.log, std::vector<std::string>{"+SAN"});
    ASSERT_TRUE(cartera.Agregar(Movimiento::Compra("TEF", kDia, 10, 12)));
    ASSERT_TRUE(cartera.Agregar(Movimiento::Venta("SAN", kDia, 100, 5)));
    cliente.log.clear();
    sistema.Actualizar();
    EXPECT_EQ(cliente.log, (std::vector<std::string>{"-SAN", "+TEF"}));
    cliente.log.clear();
    sistema.VerificarRegistroSimbolo();
    EXPECT_EQ(cliente.log, std::vector<std::string>{"+TEF"});
    cliente.log.clear();
  }
  // Gone: what it registered is unregistered.
  EXPECT_EQ(cliente.log, std::vector<std::string>{"-TEF"});
}

TEST(SistemaCartera, ATickChangesTheLastPriceTheValueAndTheCapital) {
  CCartera cartera;
  cartera.SetEfectivoInicial(1000);
  cartera.SetNombre("Pruebas");
  ASSERT_TRUE(cartera.Agregar(Movimiento::Compra("SAN", kDia, 100, 4)));
  CSistemaCartera sistema;
  sistema.SetCartera(&cartera);
  sistema.SetBuscadorNombres([](const CString& c) { return c == "SAN" ? CString("BANCO SANTANDER") : CString(); });
  int avisos = 0;
  sistema.SetAlCambiar([&] { ++avisos; });
  EXPECT_EQ(sistema.GetNombreCartera(), "Pruebas");
  // Before any tick the holding counts at its average price.
  auto p = sistema.GetPosiciones();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].nombre, "BANCO SANTANDER");
  EXPECT_FALSE(p[0].conUltimo);
  EXPECT_DOUBLE_EQ(p[0].valor, 400);
  EXPECT_DOUBLE_EQ(sistema.GetCapital(), 1000);
  // Another field, an unheld code: nothing.
  CArrayTick otros;
  Tick(otros, "SAN", 2, 9);
  Tick(otros, "BBVA", 1, 9);
  sistema.OnTicks(otros);
  EXPECT_EQ(avisos, 0);
  EXPECT_FALSE(sistema.GetPosiciones()[0].conUltimo);
  CArrayTick ticks;
  Tick(ticks, "SAN", 1, 4.5);
  sistema.OnTicks(ticks);
  EXPECT_EQ(avisos, 1);
  p = sistema.GetPosiciones();
  EXPECT_TRUE(p[0].conUltimo);
  EXPECT_DOUBLE_EQ(p[0].ultimo, 4.5);
  EXPECT_DOUBLE_EQ(p[0].valor, 450);
  EXPECT_DOUBLE_EQ(p[0].resultado, 50);
  EXPECT_DOUBLE_EQ(sistema.GetCapital(), 1000 - 400 + 450);
  // The same price again is no change.
  sistema.OnTicks(ticks);
  EXPECT_EQ(avisos, 1);
}

// Prices are taken at the decimals of their symbol: the value of a holding is its quantity times
// the last price as the view shows it, and the capital adds those values.
TEST(SistemaCartera, TheLastPriceIsTakenAtItsSymbolsDecimals) {
  CCartera cartera;
  ASSERT_TRUE(cartera.Agregar(Movimiento::Compra("SAN", kDia, 100, 4)));
  ASSERT_TRUE(cartera.Agregar(Movimiento::Compra("ITX", kDia, 3, 30)));
  ASSERT_TRUE(cartera.Agregar(Movimiento::Compra("RARO", kDia, 1, 1)));
  CSistemaCartera sistema;
  sistema.SetCartera(&cartera);
  sistema.SetBuscadorDecimales([](const CString& c) { return c == "SAN" ? 3 : c == "ITX" ? 2 : c == "RARO" ? 40 : -1; });
  const struct {
    const char* codigo;
    int decimales;
  } casos[] = {{"SAN", 3}, {"ITX", 2}, {"RARO", 8}, {"NADA", 2}};
  for (const auto& c : casos) EXPECT_EQ(sistema.DecimalesDe(c.codigo), c.decimales) << c.codigo;
  CArrayTick ticks;
  Tick(ticks, "SAN", 1, 4.7551);
  Tick(ticks, "ITX", 1, -33.4551);  // a negative price (a spread) rounds as well
  Tick(ticks, "RARO", 1, 1.0e300);  // too large to scale: as it came
  sistema.OnTicks(ticks);
  const auto p = sistema.GetPosiciones();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].decimales, 3);
  EXPECT_DOUBLE_EQ(p[0].ultimo, 4.755);
  EXPECT_DOUBLE_EQ(p[0].valor, 475.5);
  EXPECT_DOUBLE_EQ(p[1].ultimo, -33.46);
  EXPECT_DOUBLE_EQ(p[1].valor, 3 * -33.46);
  EXPECT_DOUBLE_EQ(p[2].ultimo, 1.0e300);
  // Without a look-up, two decimals.
  CSistemaCartera sin;
  sin.SetCartera(&cartera);
  EXPECT_EQ(sin.GetPosiciones()[0].decimales, 2);
}

}  // namespace
