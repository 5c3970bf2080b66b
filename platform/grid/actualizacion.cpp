/*
 * Carries one grid change between threads in a block of global memory: CrearBloque fills it,
 * PostarBloque queues its handle and TomarBloque reads it out. Ownership goes with the handle: the
 * sender frees it until the post succeeds, the receiver afterwards. LiberarBloqueHuerfano is for a
 * handle that TomarBloque has not taken.
 */
#include "grid/actualizacion.h"

#include "ui/core/wnd.h"

#include <algorithm>
#include <cstring>

namespace orv::grid {

HGLOBAL CrearBloque(int columna, int fila, const char* texto, int operacion) {
  // Zeroed memory makes a null texto read back as an empty string.
  HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, kTamBloque);
  if (h == nullptr) return nullptr;
  auto* b = static_cast<st_actualizacion_explorer*>(GlobalLock(h));
  if (b == nullptr) {
    GlobalFree(h);
    return nullptr;
  }
  b->columna = columna;
  b->fila = fila;
  if (texto != nullptr) {
    // A text of 300 bytes is cut to 249, and the zero goes in the last place, texto[249].
    const std::size_t n = std::min(std::strlen(texto), kTamTextoBloque - 1);
    std::memcpy(b->texto, texto, n);
    b->texto[n] = '\0';
  }
  b->operacion = static_cast<char>(operacion);
  GlobalUnlock(h);
  return h;
}

BOOL PostarBloque(HWND hVentana, const void* pRemitente, int columna, int fila, const char* texto, int operacion) {
  HGLOBAL h = CrearBloque(columna, fila, texto, operacion);
  if (h == nullptr) return FALSE;
  const WPARAM wParam = static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(h));
  const LPARAM lParam = static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(pRemitente));
  // A null window is ruled out first: PostMessage would accept it and queue the message to the
  // calling thread, and the block would be lost.
  if (hVentana == nullptr || !::PostMessage(hVentana, WM_COMANDO_TABLA, wParam, lParam)) {
    GlobalFree(h);
    return FALSE;
  }
  return TRUE;
}

BOOL PostarBloque(CWnd* pVentana, const void* pRemitente, int columna, int fila, const char* texto, int operacion) {
  return PostarBloque(pVentana != nullptr ? pVentana->GetSafeHwnd() : nullptr, pRemitente, columna, fila, texto,
                      operacion);
}

BOOL TomarBloque(HGLOBAL hBloque, Actualizacion* pSalida) {
  if (hBloque == nullptr || (GlobalFlags(hBloque) & GMEM_INVALID_HANDLE) != 0) return FALSE;
  BOOL valido = FALSE;
  if (GlobalSize(hBloque) >= kTamBloque) {
    if (const auto* b = static_cast<const st_actualizacion_explorer*>(GlobalLock(hBloque))) {
      if (pSalida != nullptr) {
        pSalida->columna = b->columna;
        pSalida->fila = b->fila;
        // Through unsigned char, so a code of 200 comes back as 200 and not as -56.
        pSalida->operacion = static_cast<unsigned char>(b->operacion);
        const void* cero = std::memchr(b->texto, '\0', kTamTextoBloque);
        const std::size_t n = cero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cero) - b->texto)
                                              : kTamTextoBloque;
        pSalida->texto = CString(b->texto, static_cast<int>(n));
      }
      GlobalUnlock(hBloque);
      valido = TRUE;
    }
  }
  GlobalFree(hBloque);
  return valido;
}

BOOL LiberarBloqueHuerfano(HGLOBAL hBloque) {
  if (hBloque == nullptr) return FALSE;
  const UINT flags = GlobalFlags(hBloque);
  if ((flags & GMEM_INVALID_HANDLE) != 0 || (flags & GMEM_DDESHARE) == 0 || GlobalSize(hBloque) < kTamBloque)
    return FALSE;
  // GlobalFree answers null on success.
  return GlobalFree(hBloque) == nullptr ? TRUE : FALSE;
}

}  // namespace orv::grid
