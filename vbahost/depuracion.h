// The debug state of user projects, read from and written to the registry store and the
// project files. GUI thread.
//
// A project's class is registered in debug form when the type library its class names is
// registered with a path ending in ".vba" (any case): the project file itself, served by the
// editor instead of the compiled library.
#pragma once

#include "base/types.h"

// *pEnDepuracion := 1 when the ProgID's class is registered in debug form, else 0. S_OK when
// every registry read succeeded; E_UNEXPECTED when the type library has no version above 0;
// E_ACCESSDENIED when a key or value could not be read. The highest version wins (major and
// minor compared as integers, the full subkey name read).
HRESULT ProyectoEnDepuracion(const char* progId, unsigned int* pEnDepuracion);
// The default value of HKEY_CLASSES_ROOT\subKey into pBuffer (*pSize: room on entry, bytes read
// on return). The registry status (ERROR_SUCCESS when read).
LONG LeerValorClaseRegistro(const char* subKey, DWORD* pSize, BYTE* pBuffer);
// Sets "DebugStartupOption=<option>" (option 0..9) in the PROJECT stream of a project file, in one
// transacted commit (the file is unchanged on any failure): the digit after the key replaced in
// place, or, without the key, the 22-byte line "DebugStartupOption=<option>" CR LF inserted as the
// last line before the first empty line. E_INVALIDARG for a null path or another option; S_OK when
// written or already so; S_FALSE (logged, nothing written) when the stream has no empty line; the
// failure otherwise (not a compound file, no PROJECT stream, a file held open elsewhere, a read or
// write that failed), logged in the error log.
HRESULT EscribirOpcionDepuracion(const wchar_t* path, int option);
