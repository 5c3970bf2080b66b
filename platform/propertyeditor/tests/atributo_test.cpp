// The row record: initial values, copies, the lists and the presets block.
#include "propertyeditor/atributo.h"

#include "testsupport/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The defaults leave plain numbers practically unlimited: integer limits span the whole int range
// and decimal limits the whole float range. The lowest int is written as -2147483647 - 1 because
// the literal 2147483648 does not fit an int before the minus sign is applied.
TEST(AtributoTest, ADefaultRecordHasTheInitialValues) {
  const st_Atributo a;
  EXPECT_TRUE(a.strEtiqueta.IsEmpty());
  EXPECT_TRUE(a.strCaption.IsEmpty());
  EXPECT_TRUE(a.strTexto.IsEmpty());
  EXPECT_TRUE(a.strTexto2.IsEmpty());
  EXPECT_EQ(a.nFlag, 1);
  for (const st_DescEntero& e : {a.entero, a.entero2, a.representacion.puntoFigura.inversion, a.representacion.ruptura.lineas}) {
    EXPECT_EQ(e.nValor, 0);
    EXPECT_EQ(e.nMinimo, -2147483647 - 1);
    EXPECT_EQ(e.nMaximo, 2147483647);
  }
  for (const st_DescNumero& n : a.anNumeros) {
    EXPECT_EQ(n.dValor, 0.0);
    EXPECT_EQ(n.nDecimales, 2);
    EXPECT_EQ(n.fMinimo, -3.4028235e38f);
    EXPECT_EQ(n.fMaximo, 3.4028235e38f);
  }
  EXPECT_EQ(a.coloresBarra[0].strTexto, "Color de la Barra");
  EXPECT_EQ(a.coloresBarra[1].strTexto, "Color de la Apertura");
  EXPECT_EQ(a.coloresBarra[2].strTexto, "Color del Cierre");
  EXPECT_EQ(a.anEnteros[0], 0);
  EXPECT_EQ(a.niveles.nGuardar, 0);
  EXPECT_EQ(a.anCompresion[1], 5);
  EXPECT_EQ(static_cast<double>(a.fecha), 0.0);
  EXPECT_EQ(a.fecha.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(a.rango.dDesde, 0.0);
  EXPECT_EQ(a.rango.dHasta, 1000.0);
  // These limits are doubles holding the largest float exactly. The shorter 3.4028235e38 used
  // above matches once rounded to float, but as a double it is a different number and this
  // comparison would fail.
  EXPECT_EQ(a.rango.dMinimo, -3.4028234663852886e38);
  EXPECT_EQ(a.rango.dMaximo, 3.4028234663852886e38);
  EXPECT_EQ(a.rango.nModo, 0);
  // This is the smallest positive normal float, so the numbers inside the range start just above
  // zero, unlike the entries of anNumeros, which also admit negative values.
  EXPECT_EQ(a.rango.numero.fMinimo, 1.1754944e-38f);
  EXPECT_EQ(a.rango.numero2.fMinimo, 1.1754944e-38f);
  EXPECT_EQ(a.rango.anValores[5], -2147483647 - 1);
  EXPECT_EQ(a.rango.anValores[6], 2147483647);
  EXPECT_EQ(a.sonido.nModo, 1);
  EXPECT_EQ(a.sonido.nReservado, 0);
  EXPECT_EQ(a.sonido.nValor, 64);
}

// Copy construction and assignment are checked separately. First the copy is changed and the
// source must hold; then the source is changed and the assigned record must hold, down to the
// option texts and levels.
TEST(AtributoTest, ACopyIsIndependentOfItsSource) {
  st_Atributo original;
  original.strEtiqueta = "Origen Datos";
  original.opciones.Add(0, "Cierre");
  original.opciones.Add(1, "Máxima");
  original.niveles.adNiveles[0] = 61.8;
  st_Atributo copia = original;
  copia.strEtiqueta = "Otro";
  copia.opciones.aOpciones[1].SetTexto("Mínima");
  copia.niveles.adNiveles[0] = 50.0;
  EXPECT_EQ(original.strEtiqueta, "Origen Datos");
  EXPECT_EQ(original.opciones.aOpciones[1].GetTexto(), "Máxima");
  EXPECT_EQ(original.niveles.adNiveles[0], 61.8);
  st_Atributo asignada;
  asignada = original;
  original.opciones.aOpciones[0].SetTexto("Apertura");
  EXPECT_EQ(asignada.opciones.aOpciones[0].GetTexto(), "Cierre");
  EXPECT_EQ(asignada.opciones.GetNumero(), 2);
}

TEST(AtributoTest, ListsHoldTenItemsOfFiftyOneBytes) {
  st_ListaOpciones lista;
  for (int i = 0; i < ATRIB_MAX_ELEMENTOS; ++i) EXPECT_TRUE(lista.Add(i, "Opción"));
  EXPECT_FALSE(lista.Add(10, "Sobra"));
  EXPECT_EQ(lista.nNumOpciones, 10);
  // Texts are kept as the code page of the records: one byte a character, 51 at most.
  st_Elemento e;
  e.SetTexto(CString(std::string(60, 'x').c_str()));
  EXPECT_EQ(e.GetTexto().GetLength(), 51);
  e.SetTexto("Líneas de Velocidad");
  // The text has 19 characters. In UTF-8 the accented letter would take two bytes and give 20, so
  // 19 shows that the stored form is single byte.
  EXPECT_EQ(std::strlen(e.szTexto), 19u);
  EXPECT_EQ(e.GetTexto(), "Líneas de Velocidad");
  // A count out of range reads as the nearest count the list can hold.
  lista.nNumOpciones = 1000;
  EXPECT_EQ(lista.GetNumero(), 10);
  lista.nNumOpciones = -3;
  EXPECT_EQ(lista.GetNumero(), 0);
  st_BloqueNiveles niveles;
  niveles.nNumNiveles = 40;
  EXPECT_EQ(niveles.GetNumero(), 12);
}

// Add returns the index of the new row. GetAt hands out a copy, so changing leida does not reach
// the array. With two rows, index 2 is the first one out of range and throws.
TEST(AtributoTest, TheArrayAddsRowsAndGivesCopies) {
  CArrayAtributos filas;
  st_Atributo a;
  a.strEtiqueta = "Nombre";
  EXPECT_EQ(filas.Add(a), 0);
  a.strEtiqueta = "Borde";
  EXPECT_EQ(filas.Add(a), 1);
  st_Atributo leida = filas.GetAt(0);
  leida.strEtiqueta = "cambiada";
  EXPECT_EQ(filas.GetAt(0).strEtiqueta, "Nombre");
  EXPECT_THROW(filas.GetAt(2), std::out_of_range);
  filas.SetSize(0, -1);
  EXPECT_EQ(filas.GetSize(), 0);
}

TEST(AtributoTest, ThePresetKindTravelsAsAFloat) {
  st_BloqueNiveles niveles;
  niveles.SetTipo(NIVELES_GANN);
  EXPECT_EQ(niveles.fTipo, 2.0f);
  EXPECT_EQ(niveles.GetTipo(), 2);
  // Plain truncation would give 2 here, so the expected 3 shows that a float slightly below a kind
  // still reads as that kind. The next value does not fit an int, where a bare cast would be
  // undefined, and must read as 0.
  niveles.fTipo = 2.9999f;
  EXPECT_EQ(niveles.GetTipo(), 3);
  niveles.fTipo = 1.0e30f;
  EXPECT_EQ(niveles.GetTipo(), 0) << "a value no kind can have";
}

// The block is two equal halves and a tail. Each half has twelve doubles (96 bytes) and two ints,
// 104 bytes in all, so the saved half starts at 104 and the reserved bytes at 208. Index 11 of the
// fixed levels lies at 11 * 8 = 88, and reservado[7] is the last byte, 215.
TEST(AtributoTest, PresetsBlockLayout) {
  st_PredeterminadosNiveles bloque{};
  bloque.adNivelesFijos[0] = 100.0;
  bloque.adNivelesFijos[11] = 12.5;
  bloque.nNumFijos = 4;
  bloque.nTipoFijo = 2;
  bloque.adNivelesGuardados[0] = 61.8;
  bloque.nNumGuardados = 1;
  bloque.nTipoGuardado = 1;
  bloque.reservado[7] = 0xAB;

  const std::string esperado = orv::test::Record(216)
                                   .f64(0, 100.0)
                                   .f64(88, 12.5)
                                   .i32(96, 4)
                                   .i32(100, 2)
                                   .f64(104, 61.8)
                                   .i32(200, 1)
                                   .i32(204, 1)
                                   .u8(215, 0xAB)
                                   .data();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bloque), sizeof bloque), esperado);

  // The row carries the block without its reserved bytes, which come back as zero.
  st_BloqueNiveles niveles;
  niveles.SetPredeterminados(bloque);
  // 208 is twice 104, so the comparison covers both halves and stops before the reserved bytes.
  EXPECT_EQ(std::memcmp(niveles.anAjustes, &bloque, 208), 0);
  EXPECT_EQ(niveles.nGuardar, 0);
  const st_PredeterminadosNiveles vuelta = niveles.GetPredeterminados();
  EXPECT_EQ(std::memcmp(&vuelta, &bloque, 208), 0);
  EXPECT_EQ(vuelta.reservado[7], 0);
}

}  // namespace
