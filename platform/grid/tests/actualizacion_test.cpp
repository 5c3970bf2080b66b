/*
 * Tests the memory blocks that carry a grid update: a column, a row, a text and an operation byte.
 * Some blocks come from CrearBloque and others are written byte by byte with BloqueCrudo, so that
 * reading is checked apart from writing. Many tests compare GlobalBlockCount before and after,
 * because who frees a block is as much part of the contract as its contents.
 */
#include "grid/actualizacion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using orv::grid::Actualizacion;
using orv::grid::TomarBloque;

// A block of the given size with raw contents, as an outside worker might hand one over.
HGLOBAL BloqueCrudo(std::size_t tam, int columna, int fila, const std::string& texto, char op) {
  // Zeroed memory ends a short text without a written terminator. A text of 300 in a block of 259
  // fills bytes 8 to 258, and the operation then overwrites the last one, leaving 250 characters
  // without a zero.
  HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, tam);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  std::memcpy(p, &columna, std::min<std::size_t>(4, tam));
  if (tam >= 8) std::memcpy(p + 4, &fila, 4);
  if (tam > 8) std::memcpy(p + 8, texto.data(), std::min(texto.size(), tam - 8));
  if (tam > 258) p[258] = static_cast<unsigned char>(op);
  GlobalUnlock(h);
  return h;
}

TEST(BloqueActualizacion, LayoutBytes) {
  HGLOBAL h = orv::grid::CrearBloque(0x01020304, -1, "Negocios", 3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 259u);
  EXPECT_NE(GlobalFlags(h) & GMEM_DDESHARE, 0u);
  const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
  // The column is stored with its low byte first, and the row -1 becomes four 0xFF bytes.
  const unsigned char cabecera[8] = {0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(p, cabecera, 8), 0);
  // Nine bytes are compared so that the terminating zero counts too.
  EXPECT_EQ(std::memcmp(p + 8, "Negocios\0", 9), 0);
  EXPECT_EQ(p[258], 3);
  GlobalUnlock(h);
  // Nothing took the block over here, so the test frees it itself.
  GlobalFree(h);
}

TEST(BloqueActualizacion, ReadsAndFreesEveryHandle) {
  const std::string largo(300, 'x');
  struct Caso {
    const char* nombre;
    std::size_t tam;
    std::string texto;
    bool valido;
    std::string esperado;
  } casos[] = {
      {"whole block", 259, "Resultado neto", true, "Resultado neto"},
      {"larger block", 400, "abc", true, "abc"},
      {"no zero within 250 bytes: cut at 250", 259, largo, true, std::string(250, 'x')},
      {"short block", 258, "abc", false, ""},
      {"empty block", 0, "", false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::size_t antes = orv::GlobalBlockCount();
    HGLOBAL h = BloqueCrudo(c.tam, 7, 12, c.texto, 1);
    Actualizacion a;
    EXPECT_EQ(TomarBloque(h, &a) != FALSE, c.valido);
    EXPECT_EQ(orv::GlobalBlockCount(), antes) << "the block is freed on every path";
    // The count alone would not tell which block went; this shows that this very handle is no
    // longer valid.
    EXPECT_NE(GlobalFlags(h) & GMEM_INVALID_HANDLE, 0u);
    if (c.valido) {
      EXPECT_EQ(a.columna, 7);
      EXPECT_EQ(a.fila, 12);
      EXPECT_EQ(a.operacion, 1);
      EXPECT_EQ(std::string(a.texto.GetString()), c.esperado);
    }
  }
}

TEST(BloqueActualizacion, HandlesThatAreNotBlocksAreIgnored) {
  HGLOBAL h = orv::grid::CrearBloque(1, 2, "x", 0);
  ASSERT_EQ(GlobalFree(h), nullptr);
  Actualizacion a;
  // A marker value: it must still be there at the end, as a refused handle may not change the
  // output.
  a.columna = 99;
  EXPECT_FALSE(TomarBloque(h, &a)) << "a freed handle";
  EXPECT_FALSE(TomarBloque(nullptr, &a));
  EXPECT_FALSE(TomarBloque(reinterpret_cast<HGLOBAL>(std::uintptr_t{0x1234}), &a)) << "a number that never was one";
  EXPECT_EQ(a.columna, 99);
}

TEST(BloqueActualizacion, OperationByteReadsUnsigned) {
  // Read as a signed char, this byte would come out as -56.
  HGLOBAL h = BloqueCrudo(259, 0, 0, "", static_cast<char>(200));
  Actualizacion a;
  ASSERT_TRUE(TomarBloque(h, &a));
  EXPECT_EQ(a.operacion, 200);
}

TEST(BloqueActualizacion, TextLongerThanTheBlockIsCutWithItsZero) {
  const std::string largo(400, 'y');
  HGLOBAL h = orv::grid::CrearBloque(0, 0, largo.c_str(), 1);
  Actualizacion a;
  ASSERT_TRUE(TomarBloque(h, &a));
  // Of the 250 text bytes one goes to the terminating zero, unlike the raw block above, which may
  // use all 250.
  EXPECT_EQ(a.texto.GetLength(), 249);
}

TEST(BloqueActualizacion, AFailedPostFreesItsBlock) {
  const std::size_t antes = orv::GlobalBlockCount();
  EXPECT_FALSE(orv::grid::PostarBloque(static_cast<HWND>(nullptr), nullptr, 0, 0, "x", 0));
  EXPECT_EQ(orv::GlobalBlockCount(), antes);
}

}  // namespace

TEST(BloqueActualizacion, AnOrphanBlockIsFreedAndAnythingElseLeftAlone) {
  // What reaches the chart window with nobody to claim it: only a live block made as update
  // blocks are made is freed.
  struct Caso {
    const char* nombre;
    UINT flags;
    std::size_t tam;
    bool liberado;
  } casos[] = {
      {"update block", GMEM_DDESHARE | GMEM_ZEROINIT, 259, true},
      {"larger shared block", GMEM_DDESHARE, 400, true},
      {"short shared block", GMEM_DDESHARE, 258, false},
      {"block of another kind", GMEM_MOVEABLE, 259, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    HGLOBAL h = GlobalAlloc(c.flags, c.tam);
    ASSERT_NE(h, nullptr);
    // Counted after the allocation, so a freed block shows as one less and a block left alone as
    // no change.
    const std::size_t antes = orv::GlobalBlockCount();
    EXPECT_EQ(orv::grid::LiberarBloqueHuerfano(h) != FALSE, c.liberado);
    EXPECT_EQ(orv::GlobalBlockCount(), c.liberado ? antes - 1 : antes);
    // A refused block still belongs to the test.
    if (!c.liberado) GlobalFree(h);
  }
  HGLOBAL libre = orv::grid::CrearBloque(0, 0, "", 0);
  GlobalFree(libre);
  EXPECT_FALSE(orv::grid::LiberarBloqueHuerfano(libre)) << "a freed handle";
  EXPECT_FALSE(orv::grid::LiberarBloqueHuerfano(nullptr));
  EXPECT_FALSE(orv::grid::LiberarBloqueHuerfano(orv::grid::HandleDeWParam(778))) << "a request code";
}
