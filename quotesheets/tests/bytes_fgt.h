// A byte builder of table files for the tests: every field put by hand in its byte form, so that
// a golden file never comes from the writer it checks.
//
//   Int/Color/Word/Byte  little-endian numbers
//   Cadena               the archive string form (one-byte, 0xFF + word, 0xFF 0xFFFF + dword
//                        length prefixes) of Windows-1252 bytes; CadenaAncha the wide form
//   Fuente               a 60-byte font record
//   Celda                a cell record; Fila a row record (flag, 80-byte record, 100-byte text,
//                        height)
//   Var...               macro parameters in the variant archive form
#pragma once

#include "quotesheets/valorcomunic.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fgttest {

class BytesFgt {
public:
  BytesFgt& Byte(std::uint8_t v) {
    m_bytes.push_back(static_cast<char>(v));
    return *this;
  }
  BytesFgt& Word(std::uint16_t v) { return Byte(v & 0xFF).Byte(v >> 8); }
  BytesFgt& Uint(std::uint32_t v) { return Word(v & 0xFFFF).Word(v >> 16); }
  BytesFgt& Int(std::int32_t v) { return Uint(static_cast<std::uint32_t>(v)); }
  BytesFgt& Color(std::uint32_t v) { return Uint(v); }
  BytesFgt& Crudo(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
  }
  BytesFgt& Cadena(std::string_view ansi) {
    Largo(ansi.size());
    return Crudo(ansi);
  }
  BytesFgt& CadenaAncha(std::u16string_view texto) {
    Byte(0xFF).Word(0xFFFE);
    Largo(texto.size());
    for (char16_t c : texto) Word(c);
    return *this;
  }
  // height, width, escapement, orientation, weight; italic ... pitch and family; the face name in
  // 32 bytes, zero after its end.
  BytesFgt& Fuente(std::int32_t alto, std::int32_t ancho, std::int32_t peso, std::uint8_t cursiva,
                   std::uint8_t juego, std::string_view cara) {
    Int(alto).Int(ancho).Int(0).Int(0).Int(peso);
    Byte(cursiva).Byte(0).Byte(0).Byte(juego).Byte(0).Byte(0).Byte(0).Byte(0);
    std::string nombre(cara.substr(0, 31));
    nombre.resize(32, '\0');
    return Crudo(nombre);
  }
  BytesFgt& Celda(std::int32_t col, std::int32_t fila, std::uint32_t fondo, std::uint32_t texto, std::int32_t alineacion,
                  std::string_view ansi) {
    return Int(col).Int(fila).Color(fondo).Color(texto).Int(alineacion).Cadena(ansi);
  }
  // A row record; `valor` null for a row without a symbol.
  BytesFgt& Fila(const st_valor_comunic* valor, std::string_view ansi, std::int32_t alto) {
    Int(valor ? 1 : 0);
    if (valor) Crudo(std::string_view(reinterpret_cast<const char*>(valor), sizeof *valor));
    std::string texto(ansi.substr(0, 99));
    texto.resize(100, '\0');
    return Crudo(texto).Int(alto);
  }
  // Variants: the type word, then the value.
  BytesFgt& VarVacia() { return Word(0); }
  BytesFgt& VarNula() { return Word(1); }
  BytesFgt& VarI2(std::int16_t v) { return Word(2).Word(static_cast<std::uint16_t>(v)); }
  BytesFgt& VarI4(std::int32_t v) { return Word(3).Int(v); }
  BytesFgt& VarR4(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return Word(4).Uint(u);
  }
  BytesFgt& VarR8(double v, std::uint16_t tipo = 5) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    return Word(tipo).Uint(static_cast<std::uint32_t>(u)).Uint(static_cast<std::uint32_t>(u >> 32));
  }
  BytesFgt& VarFecha(double v) { return VarR8(v, 7); }
  BytesFgt& VarCy(std::int64_t v) {
    return Word(6).Uint(static_cast<std::uint32_t>(v)).Uint(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
  }
  BytesFgt& VarBstr(std::u16string_view texto) {
    Word(8).Uint(static_cast<std::uint32_t>(texto.size() * 2));
    for (char16_t c : texto) Word(c);
    return *this;
  }
  BytesFgt& VarError(std::int32_t v) { return Word(10).Int(v); }
  BytesFgt& VarBool(bool v) { return Word(11).Word(v ? 0xFFFF : 0); }
  BytesFgt& VarUi1(std::uint8_t v) { return Word(17).Byte(v); }

  const std::string& Bytes() const { return m_bytes; }
  std::size_t Size() const { return m_bytes.size(); }

private:
  void Largo(std::size_t n) {
    if (n < 0xFF) {
      Byte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
      Byte(0xFF).Word(static_cast<std::uint16_t>(n));
    } else {
      Byte(0xFF).Word(0xFFFF).Uint(static_cast<std::uint32_t>(n));
    }
  }
  std::string m_bytes;
};

// ---- golden tables, described field by field ---------------------------------------------------

// Alignments of the grid library: 1 left, 2 right, 4 centred, 32 vertically centred.
inline constexpr std::int32_t kIzquierda = 1 | 32;
inline constexpr std::int32_t kDerecha = 2 | 32;
inline constexpr std::int32_t kCentro = 4 | 32;
inline constexpr std::int32_t kEsquina = 4;
inline constexpr std::uint32_t kNingunCampo = 0xFFFFFFFE;

struct ColumnaG {
  std::int32_t campo;      // the quote field shown (0 for the code column)
  std::string cabecera;    // Windows-1252
  std::int32_t ancho;
};
struct FilaG {
  std::string codigo;      // full code; empty for a row without a symbol
  std::string nombre;
  char tipo = 'V';
  std::vector<std::string> datos;  // columns 1 and on (Windows-1252)
  std::int32_t alto = 18;
  std::uint32_t fondo = 0;         // the back of the row's data cells
};

// A table as a file holds it, and how its cells look once a table has taken it: headings on the
// heading colour in the heading text colour, row numbers on the side colour, code cells on the
// code colour, data cells on the row's back, texts of code and data cells in the data text colour.
struct TablaG {
  std::int32_t version = -2;
  // data back, heading back, code heading back, code back, side heading back, data text, rise,
  // fall, even row, odd row
  std::uint32_t colores[10] = {0xF0F0F0, 0xCC9966, 0x7D7D7D, 0xDCFFFF, 0xC8DCDC, 0x202020, 0x00A000, 0x0000C0, 0xE6FFFF, 0xF5F5FF};
  std::string consulta;
  std::uint32_t textoCabecera = 0x400000;
  std::vector<ColumnaG> columnas;
  std::vector<FilaG> filas;
  std::int32_t bordesExcel = 0;
  std::int32_t modoBordes = 4;
  std::int32_t orden = 1;
  std::int32_t ascendente = 0;
  std::int32_t tiempoReal = 1;
  std::int32_t modos = 4;
  std::string macros = std::string("\0\0\0\0", 4);  // M and the records, as bytes
  std::int32_t entradasMapa = 200;
  std::int32_t altoCabecera = 20;
  // The colours a cell shows once read (the older forms leave some to the table's own).
  std::uint32_t fondoCabecera() const { return colores[1]; }
};

inline st_valor_comunic RegistroG(const FilaG& f) {
  st_valor_comunic v{};
  v.nIdBusqueda = -1;
  std::memcpy(v.Codigo, f.codigo.data(), std::min<std::size_t>(f.codigo.size(), sizeof v.Codigo - 1));
  std::memcpy(v.Nombre, f.nombre.data(), std::min<std::size_t>(f.nombre.size(), sizeof v.Nombre - 1));
  v.Tipo = f.tipo;
  v.Decimales = 2;
  return v;
}

// The code a row shows: the full code from its seventh character.
inline std::string CodigoVisible(const FilaG& f) { return f.codigo.size() > 6 ? f.codigo.substr(6) : f.codigo; }

inline std::string Bytes(const TablaG& t) {
  BytesFgt b;
  const auto columnas = static_cast<std::int32_t>(t.columnas.size());
  const auto filas = static_cast<std::int32_t>(t.filas.size());
  if (t.version == -2) {
    b.Int(-2);
    for (std::uint32_t c : t.colores) b.Color(c);
    b.Int(columnas);
  } else if (t.version == -1) {
    b.Int(-1).Color(t.colores[6]).Color(t.colores[7]).Color(t.colores[8]).Color(t.colores[9]).Int(columnas);
  } else {
    b.Int(columnas);
  }
  b.Int(filas).Cadena(t.consulta).Color(t.textoCabecera);
  b.Fuente(-13, 0, 700, 0, 0, "Arial");
  b.Fuente(-12, 0, 400, 0, 0, "Tahoma");
  // Row -1: the corner, the headings.
  b.Celda(-1, -1, 0xFFFFFF, t.textoCabecera, kEsquina, "Men\xFA");
  for (std::int32_t c = 0; c < columnas; ++c)
    b.Celda(c, -1, c == 0 ? t.colores[2] : t.colores[1], t.textoCabecera, kCentro, t.columnas[static_cast<std::size_t>(c)].cabecera);
  for (std::int32_t r = 0; r < filas; ++r) {
    const FilaG& f = t.filas[static_cast<std::size_t>(r)];
    b.Celda(-1, r, t.colores[4], t.textoCabecera, kCentro, std::to_string(r + 1));
    b.Celda(0, r, t.colores[3], t.colores[5], kIzquierda, CodigoVisible(f));
    for (std::int32_t c = 1; c < columnas; ++c) {
      const std::size_t i = static_cast<std::size_t>(c - 1);
      b.Celda(c, r, f.fondo ? f.fondo : t.colores[0], t.colores[5], c == 1 ? kIzquierda : kDerecha,
              i < f.datos.size() ? f.datos[i] : std::string(" "));
    }
  }
  if (t.version == -2) b.Int(t.bordesExcel).Int(t.modoBordes);

  b.Int(t.orden).Int(t.ascendente).Int(t.tiempoReal).Int(t.modos).Int(0);
  b.Crudo(t.macros);
  b.Int(t.entradasMapa);
  for (std::int32_t campo = 1; campo <= t.entradasMapa; ++campo) {
    std::uint32_t columna = kNingunCampo;
    for (std::int32_t c = 1; c < columnas; ++c)
      if (t.columnas[static_cast<std::size_t>(c)].campo == campo) {
        columna = static_cast<std::uint32_t>(c);
        break;
      }
    b.Uint(columna);
  }
  b.Int(t.altoCabecera);
  for (const ColumnaG& c : t.columnas) b.Int(c.ancho);
  b.Fila(nullptr, columnas > 0 ? t.columnas[0].cabecera : std::string(), t.altoCabecera);
  for (const FilaG& f : t.filas) {
    const st_valor_comunic v = RegistroG(f);
    b.Fila(f.codigo.empty() ? nullptr : &v, f.codigo.empty() ? std::string() : CodigoVisible(f), f.alto);
  }
  return b.Bytes();
}

// A small table: the code column, "Último" (field 1) and "Hora" (field 5); SAN and TEF.
inline TablaG TablaPequena(std::int32_t version = -2) {
  TablaG t;
  t.version = version;
  t.columnas = {{0, "C\xF3" "digo", 80}, {1, "\xDAltimo", 70}, {5, "Hora", 70}};
  t.filas = {{"010001SAN", "Banco Santander", 'V', {"9.80", "17:35:00"}, 18, 0},
             {"010001TEF", "Telef\xF3nica", 'V', {"4.10", "17:35:01"}, 18, 0}};
  return t;
}

// An older table with the shipped stocks of the continuous market and the index, in the default
// quote columns, coloured row by row, sorted by "Dif. %".
inline TablaG TablaAntigua() {
  TablaG t;
  t.version = -1;
  // rise, fall, even rows, odd rows (the older form holds only these)
  t.colores[6] = 0x008000;
  t.colores[7] = 0x0000D0;
  t.colores[8] = 0xF2E6D9;
  t.colores[9] = 0xFFFFFF;
  // What the table shows of the others once read: its own defaults.
  t.colores[0] = 0xFFFFFF;
  t.colores[1] = 0xCC9966;
  t.colores[2] = 0x7D7D7D;
  t.colores[3] = 0xDCFFFF;
  t.colores[4] = 0xC8DCDC;
  t.colores[5] = 0x000000;
  t.textoCabecera = 0x000000;
  t.columnas = {{0, "C\xF3" "digo", 70},  {28, "Nombre", 130}, {5, "Hora", 60},    {1, "\xDAltimo", 62},
                {6, "Diferencia", 66}, {7, "Dif. %", 56},    {15, "Efectivo", 84}, {3, "Compra", 58},
                {4, "Venta", 58},      {16, "Operaciones", 74}, {10, "Vol. Compra", 74}, {13, "N\xBA Vendedores", 92},
                {12, "N\xBA Compradores", 96}};
  const std::pair<const char*, const char*> simbolos[] = {
      {"010001.IBEX", "IBEX 35"}, {"010001SAN", "Banco Santander"}, {"010001TEF", "Telef\xF3nica"},
      {"010001BBVA", "BBVA"},     {"010001ITX", "Inditex"},         {"010001IBE", "Iberdrola"},
      {"010001REP", "Repsol"},    {"010001CABK", "CaixaBank"},      {"010001AENA", "Aena"},
      {"010001FER", "Ferrovial"}, {"010001ELE", "Endesa"},          {"010001MAP", "Mapfre"}};
  for (const auto& [codigo, nombre] : simbolos) {
    FilaG f;
    f.codigo = codigo;
    f.nombre = nombre;
    f.tipo = codigo[6] == '.' ? 'I' : 'V';
    f.datos = {nombre};
    f.alto = 20;
    t.filas.push_back(f);
  }
  t.orden = 5;
  t.ascendente = 0;
  t.tiempoReal = 0;
  t.modos = 2 | 4;
  t.altoCabecera = 22;
  return t;
}

}  // namespace fgttest
