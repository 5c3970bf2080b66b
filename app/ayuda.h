// Help, as this platform gives it: the help file opened by the desktop, else the web help
// (ayuda.cpp).
#pragma once

#include "base/cstring.h"
#include "base/message.h"
#include "base/types.h"

namespace orv::app {

class CComandosMarco;

// <dir>/Ayuda/AyudaOrvantis.chm for an application directory that ends in '/'.
CString RutaArchivoAyuda(const CString& directorio);
// The question asked when the help file does not open.
CString PreguntaAyudaWeb(const CString& ruta);
// Opens the help file with the desktop; when that fails asks whether to go to the web help and,
// on Yes, opens it. TRUE when the file opened.
BOOL AbrirAyuda(HWND propietario, const CString& ruta);
// The main frame's help commands 57667, 57671 and 57669 run the application's help.
void RegistrarComandosAyuda(CComandosMarco& comandos);

}  // namespace orv::app
