/*
 * Reads whether a user project's class is registered in debug form, and writes the debug startup
 * option into a project file. The reading side follows default values through HKEY_CLASSES_ROOT,
 * from ProgID to class, type library, highest version and path, with LeerTexto over
 * LeerValorClaseRegistro at each value. The writing side loads the PROJECT stream whole, edits the
 * text in memory and writes it back under a transacted storage, where only the final commit
 * reaches the file. Failures on that side go through Fallo, which logs them and hands the status
 * back.
 */
#include "vbahost/depuracion.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/cstring.h"
#include "base/winerror.h"
#include "profile/registry.h"
#include "storage/storage.h"
#include "utilkit/errorlog.h"

namespace {

// The room of a first read of a default value; longer values are read again with their size.
constexpr DWORD kRoomValor = 260;
// The longest PROJECT stream read (the project's properties: a few hundred bytes in practice).
constexpr ULONGLONG kMaxProyecto = 16u << 20;
constexpr std::string_view kClave = "DebugStartupOption=";

// The default value of a key under HKEY_CLASSES_ROOT as text (without its terminating zero).
std::optional<std::string> LeerTexto(const std::string& subKey) {
  std::string buffer(kRoomValor, '\0');
  DWORD size = kRoomValor;
  LONG r = LeerValorClaseRegistro(subKey.c_str(), &size, reinterpret_cast<BYTE*>(buffer.data()));
  // The failed read left the needed size in `size`, so one second read with that room is enough
  // unless the value grows in between; then the result is nullopt.
  if (r == ERROR_MORE_DATA) {
    buffer.assign(size, '\0');
    r = LeerValorClaseRegistro(subKey.c_str(), &size, reinterpret_cast<BYTE*>(buffer.data()));
  }
  if (r != ERROR_SUCCESS) return std::nullopt;
  // The size counts bytes stored, which may include terminating zeros; they are cut off so that
  // the text can be joined into further key names.
  buffer.resize(std::min<std::size_t>(size, buffer.size()));
  while (!buffer.empty() && buffer.back() == '\0') buffer.pop_back();
  return buffer;
}

// A version subkey "major.minor" (decimal integers; "1" is 1.0). nullopt for any other name.
std::optional<std::pair<unsigned long, unsigned long>> Version(std::string_view nombre) {
  auto numero = [](std::string_view s) -> std::optional<unsigned long> {
    // Nine digits at most keep the sum within 32 bits (999999999), so the multiplication below
    // cannot overflow.
    if (s.empty() || s.size() > 9) return std::nullopt;
    unsigned long n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    return n;
  };
  const std::size_t punto = nombre.find('.');
  // Without a dot `punto` is npos and substr takes the whole name. In "1.2.3" the minor part is
  // "2.3", whose dot is no digit, so the name is refused.
  const auto mayor = numero(nombre.substr(0, punto));
  if (!mayor) return std::nullopt;
  if (punto == std::string_view::npos) return std::make_pair(*mayor, 0ul);
  const auto menor = numero(nombre.substr(punto + 1));
  if (!menor) return std::nullopt;
  return std::make_pair(*mayor, *menor);
}

bool TerminaEnVba(const std::string& ruta) {
  if (ruta.size() < 4) return false;
  const std::string_view fin = std::string_view(ruta).substr(ruta.size() - 4);
  static constexpr char kVba[] = ".vba";
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = fin[i] >= 'A' && fin[i] <= 'Z' ? static_cast<char>(fin[i] - 'A' + 'a') : fin[i];
    if (c != kVba[i]) return false;
  }
  return true;
}

// A path as wide characters (UCS-4 on this system) to UTF-8.
std::string Utf8(const wchar_t* w) {
  std::string s;
  for (; *w != L'\0'; ++w) {
    auto c = static_cast<std::uint32_t>(*w);
    // Surrogates and values above the Unicode range have no UTF-8 form and become U+FFFD. As an
    // example of the encoding, U+00F1 takes the two-byte branch and gives C3 B1.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// Returns `hr` unchanged, so that a caller can log and leave in one statement; S_FALSE passes
// through here as well.
HRESULT Fallo(const std::string& ruta, const char* que, HRESULT hr) {
  CString texto;
  texto.Format("No se ha podido fijar la opción de depuración del proyecto \"%s\": %s (0x%08X).", ruta.c_str(), que,
               static_cast<unsigned>(hr));
  TRACE_ERROR(texto);
  return hr;
}

// Owns one COM reference and releases it on every return path. Declared after the storage, the
// stream is released before it.
template <class T>
struct Soltar {
  T* p = nullptr;
  ~Soltar() {
    if (p != nullptr) p->Release();
  }
};

}  // namespace

LONG LeerValorClaseRegistro(const char* subKey, DWORD* pSize, BYTE* pBuffer) {
  if (subKey == nullptr || pSize == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY clave = nullptr;
  LONG r = RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey, 0, KEY_READ, &clave);
  if (r != ERROR_SUCCESS) return r;
  // A null value name asks for the key's default value. On ERROR_MORE_DATA the size needed comes
  // back in *pSize, which LeerTexto relies on.
  r = RegQueryValueEx(clave, nullptr, nullptr, nullptr, pBuffer, pSize);
  const LONG cierre = RegCloseKey(clave);
  return r != ERROR_SUCCESS ? r : cierre;
}

HRESULT ProyectoEnDepuracion(const char* progId, unsigned int* pEnDepuracion) {
  if (pEnDepuracion == nullptr) return E_POINTER;
  *pEnDepuracion = 0;
  if (progId == nullptr || *progId == '\0') return E_ACCESSDENIED;
  const auto clsid = LeerTexto(std::string(progId) + "\\CLSID");
  if (!clsid || clsid->empty()) return E_ACCESSDENIED;
  const auto tlb = LeerTexto("CLSID\\" + *clsid + "\\TypeLib");
  if (!tlb || tlb->empty()) return E_ACCESSDENIED;

  HKEY clave = nullptr;
  const std::string claveTlb = "TypeLib\\" + *tlb;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, claveTlb.c_str(), 0, KEY_READ, &clave) != ERROR_SUCCESS) return E_ACCESSDENIED;
  std::optional<std::pair<unsigned long, unsigned long>> mejor;
  std::string nombreMejor;
  LONG r = ERROR_SUCCESS;
  for (DWORD i = 0;; ++i) {
    char nombre[REG_MAX_KEY_NAME + 1] = {};
    // The call overwrites `largo` with the length of the name found, so the full room must be set
    // again on each pass.
    DWORD largo = sizeof nombre;
    r = RegEnumKeyEx(clave, i, nombre, &largo, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) break;
    // Pairs of integers compare major first, then minor: "1.10" is (1, 10) and beats "1.9", which
    // a text comparison would put higher. Names that are no version are passed over.
    const auto v = Version(std::string_view(nombre, largo));
    // Strictly greater: of two equal versions the first enumerated wins.
    if (v && *v > std::make_pair(0ul, 0ul) && (!mejor || *v > *mejor)) {
      mejor = v;
      nombreMejor.assign(nombre, largo);
    }
  }
  RegCloseKey(clave);
  // Any other status means that the enumeration broke off, and a higher version might not have
  // been seen.
  if (r != ERROR_NO_MORE_ITEMS) return E_ACCESSDENIED;
  if (!mejor) return E_UNEXPECTED;

  // Uses the subkey's name as enumerated, since "1" and "1.0" parse to the same pair and the text
  // cannot be rebuilt from the numbers.
  const auto ruta = LeerTexto(claveTlb + "\\" + nombreMejor + "\\0\\win32");
  if (!ruta) return E_ACCESSDENIED;
  if (TerminaEnVba(*ruta)) *pEnDepuracion = 1;
  return S_OK;
}

HRESULT EscribirOpcionDepuracion(const wchar_t* path, int option) {
  if (path == nullptr || option < 0 || option > 9) return E_INVALIDARG;
  const std::string ruta = Utf8(path);
  HRESULT hr = StgIsStorageFile(ruta.c_str());
  // S_FALSE, for a file that is not a compound file, is a success code; it is exchanged for a
  // failing one so that FAILED holds for the caller.
  if (hr != S_OK) return Fallo(ruta, "no es un archivo de proyecto", FAILED(hr) ? hr : STG_E_FILEALREADYEXISTS);

  // Transacted: the file changes only at the commit below, whole or not at all.
  Soltar<IStorage> raiz;
  hr = StgOpenStorage(ruta.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, nullptr, 0,
                      &raiz.p);
  if (FAILED(hr)) return Fallo(ruta, "no se puede abrir", hr);
  Soltar<IStream> flujo;
  hr = raiz.p->OpenStream("PROJECT", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &flujo.p);
  if (FAILED(hr)) return Fallo(ruta, "no tiene la secuencia PROJECT", hr);
  STATSTG estado;
  // STATFLAG_NONAME leaves the name out, so there is no string to free afterwards.
  hr = flujo.p->Stat(&estado, STATFLAG_NONAME);
  if (FAILED(hr)) return Fallo(ruta, "no se puede leer la secuencia PROJECT", hr);
  if (estado.cbSize.QuadPart > kMaxProyecto) return Fallo(ruta, "la secuencia PROJECT es demasiado grande", E_FAIL);
  std::string texto(static_cast<std::size_t>(estado.cbSize.QuadPart), '\0');
  ULONG leidos = 0;
  hr = flujo.p->Read(texto.data(), static_cast<ULONG>(texto.size()), &leidos);
  // A short read counts as a failure even with a success status, because the whole text is written
  // back later and the missing part would be lost.
  if (FAILED(hr) || leidos != texto.size()) return Fallo(ruta, "no se puede leer la secuencia PROJECT", FAILED(hr) ? hr : STG_E_READFAULT);

  const char digito = static_cast<char>('0' + option);
  if (const std::size_t k = texto.find(kClave); k != std::string::npos) {
    const std::size_t valor = k + kClave.size();
    // Leaves before any write or commit, so a file that already has the option is not touched.
    if (valor < texto.size() && texto[valor] == digito) return S_OK;  // already so
    if (valor < texto.size()) {
      texto[valor] = digito;
    } else {
      texto += digito;
    }
  } else {
    // The new line ends the first group of lines: right before the first empty line.
    const std::size_t vacia = texto.find("\r\n\r\n");
    if (vacia == std::string::npos) {
      Fallo(ruta, "la secuencia PROJECT no tiene línea vacía; no se cambia", S_FALSE);
      return S_FALSE;
    }
    std::string linea(kClave);
    linea += digito;
    linea += "\r\n";
    // Skips the CR LF that ends the last line of the group and inserts there. The second CR LF of
    // the pair then follows the new line and still forms the empty line.
    texto.insert(vacia + 2, linea);
  }

  ULARGE_INTEGER largo{};
  largo.QuadPart = texto.size();
  LARGE_INTEGER inicio{};
  ULONG escritos = 0;
  // The read left the position at the end of the stream, so without the Seek the text would land
  // after the old one. SetSize comes first to match the edited length.
  if (FAILED(hr = flujo.p->SetSize(largo)) || FAILED(hr = flujo.p->Seek(inicio, STREAM_SEEK_SET, nullptr)) ||
      FAILED(hr = flujo.p->Write(texto.data(), static_cast<ULONG>(texto.size()), &escritos)))
    return Fallo(ruta, "no se puede escribir la secuencia PROJECT", hr);
  if (escritos != texto.size()) return Fallo(ruta, "no se puede escribir la secuencia PROJECT", STG_E_WRITEFAULT);
  // The stream is let go before its storage commits. The pointer is then cleared, or Soltar would
  // release it a second time.
  flujo.p->Release();
  flujo.p = nullptr;
  hr = raiz.p->Commit(STGC_DEFAULT);
  if (FAILED(hr)) return Fallo(ruta, "no se puede guardar el archivo", hr);
  return S_OK;
}
