/*
 * Keeps a per-thread error code and turns codes into Spanish text. A code goes to Lookup, which
 * searches the two tables through Find; SystemErrorText adds a fallback for unknown codes, while
 * FormatMessage fails on them. FormatMessage first builds the whole result in a std::string, from
 * a table or by Insert from the caller's format, and then hands it over as a copy or in a malloc
 * block that LocalFree releases. Its failures return 0 and leave the reason in the calling
 * thread's code.
 */
#include "ui/core/syserror.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Starts at 0 in each thread; a FormatMessage that succeeds leaves it unchanged.
thread_local DWORD t_lastError = 0;

// The texts are literals that last as long as the process, so Find and Lookup hand out their
// pointers without passing ownership.
struct ErrorText {
  DWORD code;
  const char* text;
};

// Codes of the operating-system family (also reached through 0x8007xxxx HRESULTs).
constexpr ErrorText kWin32[] = {
    {0, "La operación se ha completado correctamente."},
    {1, "La función solicitada no es válida."},
    {2, "No se encuentra el archivo indicado."},
    {3, "No se encuentra la ruta indicada."},
    {4, "Hay demasiados archivos abiertos."},
    {5, "Acceso denegado."},
    {6, "El identificador no es válido."},
    {8, "No hay memoria suficiente para completar la operación."},
    {11, "El programa no tiene un formato que este sistema pueda ejecutar."},
    {13, "Los datos no son válidos."},
    {14, "No hay memoria suficiente para completar la operación."},
    {15, "La unidad indicada no existe."},
    {18, "No quedan más archivos."},
    {19, "El medio está protegido contra escritura."},
    {21, "El dispositivo no está preparado."},
    {32, "El archivo está siendo utilizado por otro proceso."},
    {33, "Otro proceso ha bloqueado una parte del archivo."},
    {38, "Se ha alcanzado el final del archivo."},
    {39, "El disco está lleno."},
    {50, "La operación no está admitida."},
    {53, "No se encuentra la ruta de red."},
    {54, "La red está ocupada."},
    {80, "El archivo ya existe."},
    {87, "Uno de los parámetros no es correcto."},
    {109, "La canalización se ha cerrado."},
    {112, "No queda espacio suficiente en el disco."},
    {122, "El área de datos es demasiado pequeña."},
    {123, "El nombre de archivo, de carpeta o de volumen no es correcto."},
    {126, "No se encuentra el módulo indicado."},
    {127, "No se encuentra el procedimiento indicado."},
    {145, "La carpeta no está vacía."},
    {161, "La ruta indicada no es válida."},
    {170, "El recurso solicitado está en uso."},
    {183, "No se puede crear un archivo que ya existe."},
    {206, "El nombre de archivo o la extensión es demasiado largo."},
    {232, "Se está cerrando la canalización."},
    {233, "No hay ningún proceso al otro lado de la canalización."},
    {234, "Hay más datos disponibles."},
    {258, "Se ha agotado el tiempo de espera."},
    {995, "La operación se ha cancelado."},
    {998, "Acceso no válido a una posición de memoria."},
    {1155, "Ninguna aplicación está asociada a este archivo para esta operación."},
    {1168, "No se ha encontrado el elemento."},
    {1223, "El usuario ha cancelado la operación."},
    {1225, "El equipo remoto ha rechazado la conexión."},
    {1400, "El identificador de ventana no es válido."},
    {1401, "El identificador de menú no es válido."},
    {1406, "No se puede crear una ventana de nivel superior con estilo de ventana hija."},
    {1407, "No se encuentra la clase de ventana."},
    {1410, "La clase ya existe."},
    {1460, "Se ha agotado el tiempo de espera de la operación."},
};

// HRESULTs of their own (not of the 0x8007xxxx family).
constexpr ErrorText kHresult[] = {
    {0x00000001u, "La operación se ha completado, con un resultado negativo."},
    {0x80004001u, "La función no está implementada."},
    {0x80004002u, "La interfaz solicitada no está disponible."},
    {0x80004003u, "El puntero no es válido."},
    {0x80004004u, "La operación se ha anulado."},
    {0x80004005u, "Error no especificado."},
    {0x8000FFFFu, "Error inesperado."},
    {0x80020003u, "No se encuentra el miembro."},
    {0x80020004u, "No se encuentra el parámetro."},
    {0x80020005u, "Los tipos no coinciden."},
    {0x80020006u, "Nombre desconocido."},
    {0x80020009u, "Se ha producido una excepción."},
    {0x8002000Au, "Fuera del intervalo actual."},
    {0x8002000Eu, "El número de parámetros no es válido."},
    {0x80030002u, "No se encuentra el archivo de almacenamiento."},
    {0x80030005u, "Acceso denegado al almacenamiento."},
    {0x80030020u, "Se ha producido una infracción de uso compartido del almacenamiento."},
    {0x80030050u, "El objeto de almacenamiento ya existe."},
    {0x800300FCu, "El nombre del objeto de almacenamiento no es válido."},
    {0x80040154u, "La clase no está registrada."},
    {0x800401E3u, "La operación no está disponible."},
    {0x800401F3u, "La cadena de clase no es válida."},
};

// A linear scan, so the rows need no sorted order; if a code stood twice in a table, the first row
// would win.
const char* Find(const ErrorText* table, std::size_t n, DWORD code) {
  for (std::size_t i = 0; i < n; ++i) {
    if (table[i].code == code) return table[i].text;
  }
  return nullptr;
}

// Tries exact codes before unwrapping. Code 1 is in both tables and takes the kHresult text; the
// kWin32 text for 1 is reached through 0x80070001.
const char* Lookup(DWORD code) {
  if (const char* t = Find(kHresult, std::size(kHresult), code)) return t;
  if (const char* t = Find(kWin32, std::size(kWin32), code)) return t;
  // 0x80070005 has 0x8007 in its upper half, so its lower half, 5, is looked up and gives "Acceso
  // denegado."
  if ((code & 0xFFFF0000u) == 0x80070000u) return Find(kWin32, std::size(kWin32), code & 0xFFFFu);
  return nullptr;
}

// Replaces %1..%99 of a format with the arguments (const char* each).
std::string Insert(const char* format, va_list* args, bool ignore) {
  std::string out;
  // A va_list is read forwards, so arguments already fetched are kept here by position for later
  // or repeated use.
  std::vector<const char*> values;
  for (const char* p = format; *p; ++p) {
    // With ignore set the format is copied as it is, so %n, %% and %0 stay literal too.
    if (*p != '%' || ignore) {
      out += *p;
      continue;
    }
    const char next = p[1];
    if (next >= '1' && next <= '9') {
      int n = next - '0';
      ++p;
      // A second digit joins the number: %12 gives 1 * 10 + 2 = 12, so a literal digit cannot
      // directly follow %1.
      if (p[1] >= '0' && p[1] <= '9') n = n * 10 + (*++p - '0');
      // Without arguments the marker is dropped from the output.
      if (!args) continue;
      while (static_cast<int>(values.size()) < n) values.push_back(va_arg(*args, const char*));
      // For "%2 %1" the first marker fetches two arguments and prints the second; %1 is then
      // served from values. A null argument adds nothing. The caller must supply as many arguments
      // as the highest number used.
      if (const char* v = values[static_cast<std::size_t>(n - 1)]) out += v;
    } else if (next == 'n') {
      out += "\r\n";
      ++p;
    } else if (next == '%') {
      out += '%';
      ++p;
    } else if (next == '0') {
      break;
    } else {
      // Emits just the percent sign; the next pass copies the character after it, so "%d" stays
      // "%d" and a % at the very end is kept.
      out += '%';
    }
  }
  return out;
}

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace orv {

std::string SystemErrorText(DWORD code) {
  if (const char* t = Lookup(code)) return t;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Error desconocido (0x%08X).", code);
  return buf;
}

bool HasSystemErrorText(DWORD code) { return Lookup(code) != nullptr; }

}  // namespace orv

DWORD FormatMessage(DWORD flags, const void* source, DWORD messageId, DWORD /*languageId*/, char* buffer, DWORD size,
                    va_list* arguments) {
  std::string text;
  const bool ignore = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
  // FORMAT_MESSAGE_FROM_STRING wins when both source flags are set.
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    if (!source) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    text = Insert(static_cast<const char*>(source), arguments, ignore);
  } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    const char* t = Lookup(messageId);
    if (!t) {
      SetLastError(317);  // the text of the code was not found
      return 0;
    }
    text = std::string(t) + "\r\n";
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // The size parameter is not consulted in this mode. The block comes from malloc because
    // LocalFree calls free.
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(block, text.c_str(), text.size() + 1);
    *reinterpret_cast<char**>(buffer) = block;
    return static_cast<DWORD>(text.size());
  }
  // Nothing is written when the text does not fit. Code 2 gives 36 characters plus "\r\n", 38
  // bytes, so size must be at least 39.
  if (size == 0 || text.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// Takes blocks from malloc, or null, which free ignores. The result is null in each case, so it
// can overwrite the caller's pointer.
void* LocalFree(void* block) {
  std::free(block);
  return nullptr;
}
