// The symbol record and its locked list.
#include "quotesheets/valorcomunic.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using orv::tablas::CodigoDe;
using orv::tablas::NombreDe;
using orv::tablas::ValorComunic;

// Builds a record whose code and search id both follow from the id, so a test can tell records
// apart by nIdBusqueda alone.
st_valor_comunic Valor(int id) {
  CString codigo;
  codigo.Format("010001C%d", id);
  return ValorComunic(id, codigo, "NOMBRE", 'V', 2);
}

TEST(ValorComunic, TheRecordKeepsItsTextsInTheirFields) {
  const st_valor_comunic v = ValorComunic(7, "010001SAN", "BANCO SANTANDER", 'V', 2);
  EXPECT_EQ(CodigoDe(v), "010001SAN");
  EXPECT_EQ(NombreDe(v), "BANCO SANTANDER");
  EXPECT_EQ(v.nIdBusqueda, 7);
  EXPECT_EQ(v.Tipo, 'V');
  EXPECT_EQ(v.Decimales, 2);
}

TEST(ValorComunic, LongTextsAreCutToTheirFieldsAndDecimalsToTheLowByte) {
  const st_valor_comunic v = ValorComunic(1, CString('C', 30), CString('N', 60), 'I', 0x1203);
  EXPECT_EQ(CodigoDe(v), CString('C', 22));
  EXPECT_EQ(NombreDe(v), CString('N', 50));
  EXPECT_EQ(v.Decimales, 3);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
  // The record's layout is fixed: a 4-byte id, the code from byte 4 and the name from byte 27.
  // Bytes 26 and 77 are the terminators that must survive a cut text, and the type letter follows
  // at 78.
  EXPECT_EQ(bytes[4 + 22], 0);
  EXPECT_EQ(bytes[27 + 50], 0);
  EXPECT_EQ(bytes[78], 'I');
}

TEST(ArrayValorComunic, AddAnswersTheFormerSize) {
  CArrayValorComunic lista;
  // The former size is also the index of the new record: the first Add answers 0.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lista.Add(Valor(i)), i);
  EXPECT_EQ(lista.GetSize(), 10);
}

TEST(ArrayValorComunic, GetAtGivesACopy) {
  CArrayValorComunic lista;
  lista.Add(Valor(1));
  st_valor_comunic copia = lista.GetAt(0);
  copia.nIdBusqueda = 99;
  EXPECT_EQ(lista.GetAt(0).nIdBusqueda, 1) << "the copy holds " << copia.nIdBusqueda;
  // ElementAt reaches the stored record itself.
  lista.ElementAt(0).nIdBusqueda = 5;
  EXPECT_EQ(lista.GetAt(0).nIdBusqueda, 5);
}

TEST(ArrayValorComunic, IndicesOutOfRangeAreRefused) {
  CArrayValorComunic lista;
  lista.Add(Valor(1));
  lista.Add(Valor(2));
  const st_valor_comunic vacio{};
  for (int indice : {-1, 2, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(indice);
    const st_valor_comunic v = lista.GetAt(indice);
    // All bytes are compared, so a refused read must give a fully zeroed record. ElementAt gives
    // access to a stored record and has none to offer here, so it throws instead.
    EXPECT_EQ(std::memcmp(&v, &vacio, sizeof v), 0);
    EXPECT_THROW(lista.ElementAt(indice), std::out_of_range);
  }
  struct Caso {
    int indice, cuantos;
  };
  // With two records, a range that starts inside but runs past the end is refused whole, not
  // trimmed: {1, 2} would need three records. {1, INT_MAX} would overflow an int if start and
  // count were simply added.
  for (const Caso& c : {Caso{-1, 1}, Caso{2, 1}, Caso{1, 2}, Caso{0, 3}, Caso{1, INT_MAX}, Caso{0, -1}, Caso{0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.indice << "," << c.cuantos);
    lista.RemoveAt(c.indice, c.cuantos);
    EXPECT_EQ(lista.GetSize(), 2);
  }
}

TEST(ArrayValorComunic, RemoveAtMovesTheRecordsBehindDown) {
  CArrayValorComunic lista;
  lista.Add(Valor(1));
  lista.RemoveAt(0, 1);
  EXPECT_EQ(lista.GetSize(), 0);

  for (int i = 0; i < 5; ++i) lista.Add(Valor(i));
  // Positions 1 and 2 go, so ids 0, 1, 2, 3, 4 become 0, 3, 4.
  lista.RemoveAt(1, 2);
  ASSERT_EQ(lista.GetSize(), 3);
  EXPECT_EQ(lista.GetAt(0).nIdBusqueda, 0);
  EXPECT_EQ(lista.GetAt(1).nIdBusqueda, 3);
  EXPECT_EQ(lista.GetAt(2).nIdBusqueda, 4);
  lista.RemoveAt(2);  // the last one: nothing moves
  ASSERT_EQ(lista.GetSize(), 2);
  EXPECT_EQ(lista.GetAt(1).nIdBusqueda, 3);
}

TEST(ArrayValorComunic, CopyMakesAnElementByElementCopy) {
  CArrayValorComunic origen, destino;
  // The target starts with a record of its own, which shows that Copy replaces the contents and
  // does not append.
  destino.Add(Valor(8));
  destino.Copy(origen);  // from an empty list: the target ends empty
  EXPECT_EQ(destino.GetSize(), 0);

  origen.Add(Valor(1));
  origen.Add(Valor(2));
  destino.Copy(origen);
  ASSERT_EQ(destino.GetSize(), 2);
  EXPECT_EQ(destino.GetAt(1).nIdBusqueda, 2);
  destino.Copy(destino);  // onto itself: unchanged
  EXPECT_EQ(destino.GetSize(), 2);

  CArrayValorComunic otra(origen);
  EXPECT_EQ(otra.GetSize(), 2);
  // Emptying the copy must leave the source at two records, so the two lists cannot share storage.
  otra.RemoveAll();
  EXPECT_EQ(otra.GetSize(), 0);
  EXPECT_EQ(origen.GetSize(), 2);
}

// Two threads adding and removing on one list at once, a third reading it: every record added is
// either still there or was removed by the other, and no read goes outside the list.
TEST(ArrayValorComunic, ThreadsAddingAndRemovingAtOnceKeepTheListWhole) {
  CArrayValorComunic lista;
  constexpr int kVueltas = 20000;
  std::thread anade([&] {
    for (int i = 0; i < kVueltas; ++i) lista.Add(Valor(i));
  });
  std::thread quita([&] {
    // Removing from an empty list does nothing, so how many of these calls take a record depends
    // on timing, and so does the final size.
    for (int i = 0; i < kVueltas; ++i) lista.RemoveAt(0);
  });
  std::thread lee([&] {
    for (int i = 0; i < kVueltas; ++i) {
      // The size and the read are two separate calls, and the list may shrink between them or be
      // empty, giving index -1. GetAt then returns the zeroed record, whose id 0 passes the check
      // below.
      const st_valor_comunic v = lista.GetAt(lista.GetSize() - 1);
      EXPECT_TRUE(v.nIdBusqueda >= 0 && v.nIdBusqueda < kVueltas);
    }
  });
  anade.join();
  quita.join();
  lee.join();
  const int quedan = lista.GetSize();
  EXPECT_GE(quedan, 0);
  EXPECT_LE(quedan, kVueltas);
  // The records left are the last ones added, in order.
  for (int i = 1; i < quedan; ++i) EXPECT_EQ(lista.GetAt(i).nIdBusqueda, lista.GetAt(i - 1).nIdBusqueda + 1);
  if (quedan > 0) {
    // Ids are added in rising order and removed at the front alone, so if anything is left, the
    // last id added, 19999, is at the end.
    EXPECT_EQ(lista.GetAt(quedan - 1).nIdBusqueda, kVueltas - 1);
  }
}

// Two lists copied into each other from two threads at once never wait on each other.
TEST(ArrayValorComunic, CrossedCopiesDoNotDeadlock) {
  CArrayValorComunic a, b;
  for (int i = 0; i < 50; ++i) {
    a.Add(Valor(i));
    b.Add(Valor(100 + i));
  }
  // The two threads name the lists in opposite order. If Copy held one list's lock while waiting
  // for the other's, both could block, and the test would hang in join rather than fail an
  // expectation.
  std::thread t1([&] {
    for (int i = 0; i < 5000; ++i) a.Copy(b);
  });
  std::thread t2([&] {
    for (int i = 0; i < 5000; ++i) b.Copy(a);
  });
  t1.join();
  t2.join();
  // Each list always holds 50 records, whichever copy comes last. Which ids they end with depends
  // on timing, so only the sizes are checked.
  EXPECT_EQ(a.GetSize(), 50);
  EXPECT_EQ(b.GetSize(), 50);
}

}  // namespace
