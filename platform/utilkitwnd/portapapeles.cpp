/*
 * Replaces the clipboard's contents with one text, handed over in a global memory block that this
 * code frees only when the handover fails.
 */
#include "utilkitwnd/portapapeles.h"

#include "base/memhandle.h"
#include "ui/core/clipboard.h"
#include "ui/core/wnd.h"

#include <string>

BOOL CopiarTextoClipboard(const CString& strTexto, CWnd* pVentana) {
  const HWND propietario = pVentana ? pVentana->GetSafeHwnd() : nullptr;
  // Built before EmptyClipboard runs, so a null block leaves the old contents in place.
  HGLOBAL bloque = orv::BlockFromClipboardBytes(CF_TEXT, std::string(strTexto.View()));
  if (!bloque) return FALSE;
  if (!OpenClipboard(propietario)) {
    GlobalFree(bloque);
    return FALSE;
  }
  EmptyClipboard();
  const BOOL bCopiado = SetClipboardData(CF_TEXT, bloque) != nullptr ? TRUE : FALSE;
  // A block the clipboard did not take is still ours.
  if (!bCopiado) GlobalFree(bloque);
  CloseClipboard();
  return bCopiado;
}
