// The clipboard as the utility library offers it to the program: a text copied in place of what
// the clipboard held.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

class CWnd;

// Puts the text (UTF-8, as the program keeps it) on the clipboard as CF_TEXT in place of what it
// held; the window, when it has one, becomes the clipboard's owner. FALSE when the clipboard could
// not be opened (it then holds what it held) or would not take the text.
BOOL CopiarTextoClipboard(const CString& strTexto, CWnd* pVentana = nullptr);
