// The table file (".fgt") as data: what a table file holds, read whole into a table image before a
// table takes any of it, and the byte forms its writer and its readers share.
//
// Layout, all integers little-endian, strings in the archive string form:
//   block 1  int32 -2; ten COLORREF (data back, heading back, code heading back, code back, side
//            heading back, data text, rise, fall, even row, odd row); int32 C (columns, the code
//            column included); int32 R (rows); string fixed query; COLORREF heading text;
//            LOGFONT heading font, data font (60 bytes each); (R + 1) x (C + 1) cell records, row
//            by row from -1, column by column from -1: int32 column, int32 row, COLORREF back,
//            COLORREF text, int32 alignment, string text; int32 spreadsheet-style borders (1 on);
//            int32 border mode (0 none, 4 vertical, 8 horizontal, else both).
//            Older files begin with -1 (then only the rise, fall, even and odd colours, and no
//            border fields) or with C itself (no colours, no border fields).
//   block 2  int32 sort column (-2 none), ascending, real-time sort, mode flags, reserved;
//            int32 M macro records: string name, int32 P, P variants (the COleVariant archive
//            form); int32 N map entries, N uint32 (the column of quote field 1, 2...; -2 none);
//            int32 top heading height; C int32 column widths; R + 1 row records (rows from -1):
//            int32 flag, the 80-byte st_valor_comunic when the flag is 1, 100 bytes of code text
//            (zero-terminated, at most 99 characters), int32 height.
//
// Reading trusts nothing: the column count is bounded by the grid's 4,096 columns, and every
// count and length is checked against what is left of the data before anything is allocated.
// A damaged or refused file throws CArchiveException.
#pragma once

#include "base/archive.h"
#include "base/cstring.h"
#include "base/geometry.h"
#include "base/olevariant.h"
#include "base/types.h"
#include "quotesheets/valorcomunic.h"

#include <cstdint>
#include <vector>

namespace orv::tablas {

inline constexpr int kVersionFichero = -2;
inline constexpr int kVersionSinBordes = -1;
// The grid's column bound (the grid kit's layout block has the same).
inline constexpr int kMaxColumnasFichero = 4096;
// Map entries a table keeps; a file's entries beyond them are read and skipped.
inline constexpr int kEntradasMapa = 200;
inline constexpr int kBytesTextoCodigo = 100;
inline constexpr int kMaxTextoCodigo = kBytesTextoCodigo - 1;

struct CeldaFichero {
  COLORREF fondo = 0;
  COLORREF texto = 0;
  int alineacion = 0;
  CString strTexto;
};

// A stored macro record: its name and parameters, and its bytes exactly as they were in the file
// (written back unchanged).
struct MacroFichero {
  CString strNombre;
  std::vector<COleVariant> parametros;
  std::vector<BYTE> bytes;
};

struct FilaFichero {
  bool bSimbolo = false;
  st_valor_comunic valor{};
  CString strTexto;  // the code cell's text
  int nAlto = 0;
};

struct ImagenTabla {
  int nVersion = kVersionFichero;  // the first int32: -2, -1, or the column count of the oldest form
  // The ten colours, in the file's order (an older form fills only what it holds).
  enum { kFondoCeldas, kFondoCabeceras, kFondoCabeceraCodigo, kFondoCodigo, kFondoLateral, kTextoDatos,
         kSube, kBaja, kPar, kImpar, kColores };
  COLORREF colores[kColores]{};
  int nColumnas = 0;
  int nFilas = 0;
  CString strConsulta;
  COLORREF crTextoCabecera = 0;
  LOGFONT lfCabecera{};
  LOGFONT lfDatos{};
  std::vector<CeldaFichero> celdas;  // (nFilas + 1) x (nColumnas + 1), row by row from -1
  int nBordesExcel = 0;
  int nModoBordes = 0;

  int nColumnaOrden = -2;
  int nAscendente = 1;
  int nOrdenTiempoReal = 0;
  int nModos = 0;
  int nReservado = 0;
  std::vector<MacroFichero> macros;
  int nEntradasMapa = 0;        // N as stored
  std::vector<UINT> mapa;       // the first min(N, 200) entries
  int nAltoCabecera = 0;
  std::vector<int> anchos;      // columns 0 .. C - 1
  std::vector<FilaFichero> filas;  // rows -1 .. R - 1

  bool TieneColores() const { return nVersion <= kVersionSinBordes; }
  bool TieneTodosColores() const { return nVersion == kVersionFichero; }
  const CeldaFichero& Celda(int nCol, int nFila) const {
    return celdas[static_cast<std::size_t>(nFila + 1) * static_cast<std::size_t>(nColumnas + 1) +
                  static_cast<std::size_t>(nCol + 1)];
  }
};

// How much of a file a reader keeps: everything, or only what the readers without a grid hand
// back (the fixed query and the rows' symbols), which skips the cells' texts.
enum class Lectura { Completa, Simbolos };

// Block 1 and block 2 of a loading archive into the image.
void LeerBloque1(CArchive& ar, ImagenTabla& imagen, Lectura lectura = Lectura::Completa);
void LeerBloque2(CArchive& ar, ImagenTabla& imagen);
// Fields 26 and 27: the macro records.
std::vector<MacroFichero> LeerMacros(CArchive& ar);
void EscribirMacros(CArchive& ar, const std::vector<MacroFichero>& macros);

// The byte forms the writer uses.
void EscribirLogFont(CArchive& ar, const LOGFONT& lf);
LOGFONT LeerLogFont(CArchive& ar);
// The 100-byte code text of a row record (Windows-1252, cut to 99 characters).
void EscribirTextoCodigo(CArchive& ar, const CString& strTexto);

}  // namespace orv::tablas
