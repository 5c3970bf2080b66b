#include "vbahost/depuracion.h"

#include "base/winerror.h"

// ---- placeholder bodies: the debug state is being built ---------------------------------------

HRESULT ProyectoEnDepuracion(const char*, unsigned int* pEnDepuracion) {
  if (pEnDepuracion != nullptr) *pEnDepuracion = 0;
  return E_ACCESSDENIED;
}
LONG LeerValorClaseRegistro(const char*, DWORD*, BYTE*) { return 2; }
HRESULT EscribirOpcionDepuracion(const wchar_t* path, int) { return path == nullptr ? E_INVALIDARG : E_FAIL; }
