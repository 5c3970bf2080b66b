// The update block: how a worker that fills a results grid (the optimizer, the explorer) tells the
// grid's panel what to change, one cell or one row at a time, from its own thread.
//
// The worker allocates a block of global memory (GlobalAlloc with GMEM_DDESHARE), fills it with an
// st_actualizacion_explorer and posts WM_COMANDO_TABLA to the chart window: wParam the block's
// handle, lParam the worker object itself (both pointer-sized). The chart view hands the message
// to its engine, which offers it to its objects' OnMessageGDI; the panel whose worker is lParam
// takes the block, applies it to its grid and frees it.
//
// Layout (packed, 259 bytes, native byte order):
//   offset   0  int   column
//   offset   4  int   row (-1: the operation is not about one row)
//   offset   8  char  text[250], zero-terminated when shorter than 250
//   offset 258  char  operation (what each worker's codes mean is the panel's business)
//
// A block counts only when GlobalFlags knows its handle and it holds at least 259 bytes; its text
// is read up to the first zero within the 250 bytes (cut at 250 without one). TomarBloque frees
// every handle it is given, valid or not, so the receiver never leaks one.
#pragma once

#include "base/cstring.h"
#include "base/memhandle.h"
#include "base/message.h"
#include "base/types.h"

#include <cstddef>
#include <cstdint>

// The message a grid's worker or the grid itself posts or sends to the chart window.
inline constexpr UINT WM_COMANDO_TABLA = 0x721;

#pragma pack(push, 1)
struct st_actualizacion_explorer {
  int columna;
  int fila;
  char texto[250];
  char operacion;
};
#pragma pack(pop)

static_assert(sizeof(st_actualizacion_explorer) == 259);
static_assert(offsetof(st_actualizacion_explorer, columna) == 0);
static_assert(offsetof(st_actualizacion_explorer, fila) == 4);
static_assert(offsetof(st_actualizacion_explorer, texto) == 8);
static_assert(offsetof(st_actualizacion_explorer, operacion) == 258);

class CWnd;

namespace orv::grid {

inline constexpr std::size_t kTamBloque = sizeof(st_actualizacion_explorer);
inline constexpr std::size_t kTamTextoBloque = sizeof(st_actualizacion_explorer::texto);

// The optimizer's operations.
inline constexpr int kOptRedibujar = 0;
inline constexpr int kOptTexto = 1;
inline constexpr int kOptBorrarFila = 2;
inline constexpr int kOptInsertarFila = 3;

// The explorer's operations.
inline constexpr int kExpRedibujar = 0;  // the row and its heading cell; row -1: the whole grid
inline constexpr int kExpTexto = 1;
inline constexpr int kExpBorrarFila = 2;
inline constexpr int kExpBorrarColumna = 3;
inline constexpr int kExpAnadirFila = 4;
inline constexpr int kExpInsertarFila = 5;
inline constexpr int kExpRedibujarFila = 6;
inline constexpr int kExpAnadirColumna = 7;
inline constexpr int kExpBorrarFila2 = 8;
inline constexpr int kExpRedibujarTodo = 9;

// A block read out of its memory: the text always ends in a zero.
struct Actualizacion {
  int columna = 0;
  int fila = 0;
  int operacion = 0;
  CString texto;
};

// A new block holding those values (the text cut at 249 bytes so that it ends in a zero); null when
// the memory is not available.
HGLOBAL CrearBloque(int columna, int fila, const char* texto, int operacion);

// Makes a block and posts it to a window (WM_COMANDO_TABLA, wParam the handle, lParam the
// sender). When the post fails the block is freed: FALSE.
BOOL PostarBloque(CWnd* pVentana, const void* pRemitente, int columna, int fila, const char* texto, int operacion);
BOOL PostarBloque(HWND hVentana, const void* pRemitente, int columna, int fila, const char* texto, int operacion);

// Reads a block and frees it. TRUE with *pSalida filled when the handle is live and holds at least
// 259 bytes; FALSE otherwise (the handle is freed all the same when it is live).
BOOL TomarBloque(HGLOBAL hBloque, Actualizacion* pSalida);

// A block that reached the chart window after its panel went (the panel was deleted while its
// worker's blocks were still queued): no object claims the message, so the window frees it here.
// Frees the handle and answers TRUE only when it is a live block made as update blocks are made
// (GMEM_DDESHARE, at least 259 bytes); anything else (a request code, a handle of another kind) is
// left alone.
BOOL LiberarBloqueHuerfano(HGLOBAL hBloque);

// The handle a WM_COMANDO_TABLA carries in its wParam.
inline HGLOBAL HandleDeWParam(WPARAM wParam) { return reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(wParam)); }

}  // namespace orv::grid
