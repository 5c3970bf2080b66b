// The operations of a symbol from its ticks: how fields make operations, newest first, within the
// maximum, with the best bid and ask.
#include "positionsdialog/cintaoperaciones.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct Campo {
  const char* simbolo;
  int campo;
  const char* texto;
};

// Keeps the order of the list, because the order of the fields decides where one operation ends
// and the next begins.
CArrayTick Lote(const std::vector<Campo>& campos) {
  CArrayTick lote;
  for (const Campo& c : campos) {
    tagTICK t;
    t.Simbolo = c.simbolo;
    t.Campo = c.campo;
    t.Texto = c.texto;
    lote.Add(t);
  }
  return lote;
}

// The fields of one step of the data server for a symbol, in the server's order.
std::vector<Campo> Paso(const char* s, const char* hora, const char* precio, const char* vol) {
  // Fields 6, 7, 14 and 16 are not among those the tape reads; they are here to show that they
  // neither open nor close an operation.
  return {{s, 1, precio}, {s, 3, "4.01"}, {s, 4, "4.03"}, {s, 5, hora}, {s, 6, "0.02"},
          {s, 7, "0.50"}, {s, 9, vol},    {s, 14, "99999"}, {s, 16, "12"}};
}

// Several steps in one batch.
CArrayTick Pasos(std::initializer_list<std::vector<Campo>> pasos) {
  // The steps are joined into one run of fields, so the second step's price meets an operation
  // that already holds one and closes it.
  std::vector<Campo> campos;
  for (const auto& paso : pasos) campos.insert(campos.end(), paso.begin(), paso.end());
  return Lote(campos);
}

constexpr const char* kSan = "010001SAN";

TEST(CintaOperaciones, FieldsOfOneBatchMakeOperationsNewestFirst) {
  struct Caso {
    const char* nombre;
    CArrayTick lote;
    int nuevas;
    std::vector<st_operacion> esperadas;
  };
  // In the third case price, time and volume fill one operation, and the second time closes it.
  // The price 4.03 then joins 09:30:02, and the batch ends with no volume, so that text is empty.
  const Caso casos[] = {
      {"one step of the server", Pasos({Paso(kSan, "09:30:01", "4.02", "150")}), 1, {{"09:30:01", "4.02", "150"}}},
      {"two steps in one batch",
       Pasos({Paso(kSan, "09:30:01", "4.02", "150"), Paso(kSan, "09:30:03", "4.05", "20")}),
       2,
       {{"09:30:03", "4.05", "20"}, {"09:30:01", "4.02", "150"}}},
      {"the time before the price in the next step",
       Lote({{kSan, 1, "4.02"}, {kSan, 5, "09:30:01"}, {kSan, 9, "150"}, {kSan, 5, "09:30:02"}, {kSan, 1, "4.03"}}),
       2,
       {{"09:30:02", "4.03", ""}, {"09:30:01", "4.02", "150"}}},
      {"a time alone makes no operation, the next takes it",
       Lote({{kSan, 5, "09:31:00"}, {kSan, 1, "4.10"}, {kSan, 9, "7"}}),
       1,
       {{"09:31:00", "4.10", "7"}}},
      {"other symbols are ignored",
       Pasos({Paso("010001BBVA", "09:30:01", "9.10", "300"), Paso(kSan, "09:30:02", "4.02", "150")}),
       1,
       {{"09:30:02", "4.02", "150"}}},
      {"bid and ask alone", Lote({{kSan, 3, "4.00"}, {kSan, 4, "4.04"}}), 0, {}},
  };
  for (const Caso& c : casos) {
    // A new tape for each case, so no last known time passes from one case to the next.
    CCintaOperaciones cinta(500);
    cinta.SetCodigo(kSan);
    EXPECT_EQ(cinta.Procesar(c.lote), c.nuevas) << c.nombre;
    EXPECT_EQ(std::vector<st_operacion>(cinta.GetOperaciones().begin(), cinta.GetOperaciones().end()), c.esperadas)
        << c.nombre;
  }
}

TEST(CintaOperaciones, TheBestBidAndAskAreTheLastSentAndANewCodeForgetsEverything) {
  CCintaOperaciones cinta(500);
  cinta.SetCodigo(kSan);
  // The bid comes twice in the batch, 4.00 and then 4.01, and the later one must stay.
  cinta.Procesar(Lote({{kSan, 3, "4.00"}, {kSan, 4, "4.04"}, {kSan, 3, "4.01"}}));
  EXPECT_EQ(cinta.GetCompra(), "4.01");
  EXPECT_EQ(cinta.GetVenta(), "4.04");
  // Leaves a last known time behind. If SetCodigo did not forget it, the price sent below without
  // a time would show 10:00:00.
  cinta.Procesar(Lote({{kSan, 5, "10:00:00"}}));
  cinta.SetCodigo("010001BBVA");
  EXPECT_EQ(cinta.GetCompra(), "");
  EXPECT_EQ(cinta.GetVenta(), "");
  cinta.Procesar(Lote({{"010001BBVA", 1, "9.10"}}));
  ASSERT_EQ(cinta.GetOperaciones().size(), 1u);
  EXPECT_EQ(cinta.GetOperaciones()[0].Hora, "");  // the other symbol's time is not carried over
}

TEST(CintaOperaciones, OnlyTheNewestOperationsWithinTheMaximumAreKept) {
  CCintaOperaciones cinta(2);
  cinta.SetCodigo(kSan);
  // Three operations are counted although the tape has room for two; the dialog relies on this
  // count to know how many rows are new.
  EXPECT_EQ(cinta.Procesar(Pasos({Paso(kSan, "1", "4.01", "1"), Paso(kSan, "2", "4.02", "2"),
                                  Paso(kSan, "3", "4.03", "3")})),
            3);
  ASSERT_EQ(cinta.GetOperaciones().size(), 2u);
  EXPECT_EQ(cinta.GetOperaciones()[0].Precio, "4.03");
  EXPECT_EQ(cinta.GetOperaciones()[1].Precio, "4.02");
  // Lowering the maximum trims at once, without waiting for another batch.
  cinta.SetMaximo(1);
  ASSERT_EQ(cinta.GetOperaciones().size(), 1u);
  EXPECT_EQ(cinta.GetOperaciones()[0].Precio, "4.03");
  // Out-of-range maximums are brought into range.
  cinta.SetMaximo(0);
  EXPECT_EQ(cinta.GetMaximo(), 1);
  cinta.SetMaximo(1 << 30);
  EXPECT_EQ(cinta.GetMaximo(), CCintaOperaciones::kMaxOperaciones);
  // The constructor applies the same limits as SetMaximo.
  EXPECT_EQ(CCintaOperaciones(-5).GetMaximo(), 1);
}

TEST(CintaOperaciones, WithoutACodeNothingIsTaken) {
  CCintaOperaciones cinta(500);
  // The batch would make one operation if a code were set, so the zero comes from the missing code
  // alone.
  EXPECT_EQ(cinta.Procesar(Pasos({Paso(kSan, "1", "4.01", "1")})), 0);
  EXPECT_TRUE(cinta.GetOperaciones().empty());
  EXPECT_EQ(cinta.GetCompra(), "");
}

}  // namespace
