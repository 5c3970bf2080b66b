// The table file's byte forms: the reader of a whole file into a table image, and the macro
// records, fonts and code texts that the writer shares with it.
#include "quotesheets/listatick_fichero.h"

#include "base/codepage.h"
#include "base/fontbounds.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace orv::tablas {
namespace {

// The fewest bytes a cell record takes (five int32 and a one-byte string length) and a row record
// (flag, code text, height).
constexpr ULONGLONG kMinCelda = 5 * 4 + 1;
constexpr ULONGLONG kMinFila = 4 + kBytesTextoCodigo + 4;

[[noreturn]] void Rechazar(CArchive& ar, int causa = CArchiveException::badIndex) {
  AfxThrowArchiveException(causa, ar.GetFileNameForErrors());
}

int LeerInt(CArchive& ar) {
  int n = 0;
  ar >> n;
  return n;
}

COLORREF LeerColor(CArchive& ar) {
  unsigned int c = 0;
  ar >> c;
  return c;
}

// A count stored as an int32: at least 0, and `tamano` bytes for each element still to read.
int LeerCuenta(CArchive& ar, ULONGLONG tamano) {
  const int n = LeerInt(ar);
  if (n < 0) Rechazar(ar);
  ar.CheckCount(static_cast<ULONGLONG>(n), tamano);
  return n;
}

// A macro record is read byte by byte as it lies, so that it can be written back unchanged.
class LectorGrabado {
public:
  explicit LectorGrabado(CArchive& ar) : m_ar(ar) {}
  void Leer(void* p, ULONGLONG n) {
    m_ar.CheckAvailable(n);
    const std::size_t antes = m_bytes.size();
    m_bytes.resize(antes + static_cast<std::size_t>(n));
    if (n) m_ar.EnsureRead(m_bytes.data() + antes, static_cast<UINT>(n));
    if (p) std::memcpy(p, m_bytes.data() + antes, static_cast<std::size_t>(n));
  }
  template <class T>
  T Valor() {
    T v{};
    Leer(&v, sizeof v);
    return v;
  }
  // The archive string form, wide marker included; the text as UTF-8.
  CString Cadena() {
    bool ancha = false;
    ULONGLONG largo = Largo();
    if (largo == 0xFFFE && m_marcaAncha) {
      ancha = true;
      largo = Largo();
    }
    const ULONGLONG bytes = ancha ? largo * 2 : largo;
    const std::size_t desde = m_bytes.size();
    Leer(nullptr, bytes);
    const char* p = reinterpret_cast<const char*>(m_bytes.data() + desde);
    if (!ancha) return CString(orv::Cp1252ToUtf8(std::string_view(p, static_cast<std::size_t>(bytes))).c_str());
    std::u16string texto(static_cast<std::size_t>(largo), u'\0');
    std::memcpy(texto.data(), p, static_cast<std::size_t>(bytes));
    return CString(orv::Utf16ToUtf8(texto).c_str());
  }
  std::vector<BYTE>& Bytes() { return m_bytes; }

private:
  // One length prefix: a byte, 0xFF and a word, or 0xFF, 0xFFFF and a dword; the word 0xFFFE is
  // the wide marker (reported as 0xFFFE with m_marcaAncha set).
  ULONGLONG Largo() {
    m_marcaAncha = false;
    const BYTE b = Valor<BYTE>();
    if (b < 0xFF) return b;
    const WORD w = Valor<WORD>();
    if (w == 0xFFFE) {
      m_marcaAncha = true;
      return w;
    }
    if (w < 0xFFFF) return w;
    return Valor<std::uint32_t>();
  }

  CArchive& m_ar;
  std::vector<BYTE> m_bytes;
  bool m_marcaAncha = false;
};

// The bytes a variant's value takes after its type word; -1 for a BSTR (a byte count follows),
// -2 for a type a table file does not hold.
int BytesVariante(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL: return 0;
    case VT_BOOL:
    case VT_I2: return 2;
    case VT_UI1: return 1;
    case VT_I4:
    case VT_ERROR:
    case VT_R4: return 4;
    case VT_R8:
    case VT_DATE:
    case VT_CY: return 8;
    case VT_BSTR: return -1;
    default: return -2;
  }
}

COleVariant LeerVariante(CArchive& ar, LectorGrabado& lector) {
  const std::size_t desde = lector.Bytes().size();
  const VARTYPE vt = lector.Valor<VARTYPE>();
  const int bytes = BytesVariante(vt);
  if (bytes == -2) Rechazar(ar);
  if (bytes == -1) {
    const std::uint32_t n = lector.Valor<std::uint32_t>();
    if (n % 2 != 0) Rechazar(ar);
    lector.Leer(nullptr, n);
  } else {
    lector.Leer(nullptr, static_cast<ULONGLONG>(bytes));
  }
  // The value itself through the platform's variant form, from the bytes just read.
  std::vector<BYTE> copia(lector.Bytes().begin() + static_cast<std::ptrdiff_t>(desde), lector.Bytes().end());
  CMemFile memoria(copia.data(), static_cast<UINT>(copia.size()));
  CArchive lectura(&memoria, CArchive::load);
  COleVariant valor;
  lectura >> valor;
  return valor;
}

CString TextoDeBytes(const char* p, std::size_t maximo) {
  return CString(orv::Cp1252ToUtf8(std::string_view(p, strnlen(p, maximo))).c_str());
}

}  // namespace

std::vector<MacroFichero> LeerMacros(CArchive& ar) {
  const int nMacros = LeerCuenta(ar, 5);
  std::vector<MacroFichero> macros;
  for (int m = 0; m < nMacros; ++m) {
    LectorGrabado lector(ar);
    MacroFichero macro;
    macro.strNombre = lector.Cadena();
    const int nParametros = lector.Valor<std::int32_t>();
    if (nParametros < 0) Rechazar(ar);
    ar.CheckCount(static_cast<ULONGLONG>(nParametros), 2);
    for (int p = 0; p < nParametros; ++p) macro.parametros.push_back(LeerVariante(ar, lector));
    macro.bytes = std::move(lector.Bytes());
    macros.push_back(std::move(macro));
  }
  return macros;
}

void EscribirMacros(CArchive& ar, const std::vector<MacroFichero>& macros) {
  ar << static_cast<int>(macros.size());
  for (const MacroFichero& m : macros)
    if (!m.bytes.empty()) ar.Write(m.bytes.data(), static_cast<UINT>(m.bytes.size()));
}

void EscribirLogFont(CArchive& ar, const LOGFONT& lf) {
  LOGFONT limpio = lf;
  // The face name zero-terminated, the bytes after it zero.
  const std::size_t largo = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
  std::memset(limpio.lfFaceName, 0, LF_FACESIZE);
  std::memcpy(limpio.lfFaceName, lf.lfFaceName, largo);
  ar << static_cast<int>(limpio.lfHeight) << static_cast<int>(limpio.lfWidth) << static_cast<int>(limpio.lfEscapement)
     << static_cast<int>(limpio.lfOrientation) << static_cast<int>(limpio.lfWeight);
  const BYTE bytes[8] = {limpio.lfItalic,       limpio.lfUnderline,      limpio.lfStrikeOut, limpio.lfCharSet,
                         limpio.lfOutPrecision, limpio.lfClipPrecision, limpio.lfQuality,   limpio.lfPitchAndFamily};
  ar.Write(bytes, sizeof bytes);
  ar.Write(limpio.lfFaceName, LF_FACESIZE);
}

LOGFONT LeerLogFont(CArchive& ar) {
  LOGFONT lf{};
  lf.lfHeight = LeerInt(ar);
  lf.lfWidth = LeerInt(ar);
  lf.lfEscapement = LeerInt(ar);
  lf.lfOrientation = LeerInt(ar);
  lf.lfWeight = LeerInt(ar);
  BYTE bytes[8];
  ar.EnsureRead(bytes, sizeof bytes);
  lf.lfItalic = bytes[0];
  lf.lfUnderline = bytes[1];
  lf.lfStrikeOut = bytes[2];
  lf.lfCharSet = bytes[3];
  lf.lfOutPrecision = bytes[4];
  lf.lfClipPrecision = bytes[5];
  lf.lfQuality = bytes[6];
  lf.lfPitchAndFamily = bytes[7];
  ar.EnsureRead(lf.lfFaceName, LF_FACESIZE);
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  return lf;
}

void EscribirTextoCodigo(CArchive& ar, const CString& strTexto) {
  char bytes[kBytesTextoCodigo] = {};
  const std::string ansi = orv::Utf8ToCp1252(strTexto.View());
  std::memcpy(bytes, ansi.data(), std::min<std::size_t>(strnlen(ansi.c_str(), ansi.size()), kMaxTextoCodigo));
  ar.Write(bytes, sizeof bytes);
}

void LeerBloque1(CArchive& ar, ImagenTabla& imagen, Lectura lectura) {
  imagen.nVersion = LeerInt(ar);
  if (imagen.nVersion < kVersionFichero) Rechazar(ar);
  if (imagen.nVersion == kVersionFichero) {
    for (COLORREF& c : imagen.colores) c = LeerColor(ar);
  } else if (imagen.nVersion == kVersionSinBordes) {
    for (int i = ImagenTabla::kSube; i <= ImagenTabla::kImpar; ++i) imagen.colores[i] = LeerColor(ar);
  }
  imagen.nColumnas = imagen.nVersion >= 0 ? imagen.nVersion : LeerInt(ar);
  if (imagen.nColumnas < 0 || imagen.nColumnas > kMaxColumnasFichero) Rechazar(ar);
  imagen.nFilas = LeerInt(ar);
  if (imagen.nFilas < 0) Rechazar(ar);
  ar >> imagen.strConsulta;
  imagen.crTextoCabecera = LeerColor(ar);
  imagen.lfCabecera = LeerLogFont(ar);
  imagen.lfDatos = LeerLogFont(ar);
  // A font outside the bounds a font may have counts as none stored (no face): the table keeps
  // its own, and the log says which.
  for (auto [pFuente, cual] :
       {std::pair{&imagen.lfCabecera, "de las cabeceras"}, std::pair{&imagen.lfDatos, "de los datos"}}) {
    if (orv::FontInBounds(*pFuente)) continue;
    if (lectura == Lectura::Completa) TRACE_ERROR(orv::FontOutOfBoundsLine(cual, ar.GetFileNameForErrors(), *pFuente));
    *pFuente = LOGFONT{};
  }

  // Every cell record and every row record must fit in what is left before any is kept.
  const ULONGLONG nCeldas = (static_cast<ULONGLONG>(imagen.nFilas) + 1) * (static_cast<ULONGLONG>(imagen.nColumnas) + 1);
  ar.CheckAvailable(nCeldas * kMinCelda + (static_cast<ULONGLONG>(imagen.nFilas) + 1) * kMinFila);
  imagen.celdas.clear();
  if (lectura == Lectura::Completa) imagen.celdas.reserve(static_cast<std::size_t>(nCeldas));
  CeldaFichero celda;
  for (ULONGLONG i = 0; i < nCeldas; ++i) {
    int nCol = 0;
    int nFila = 0;
    ar >> nCol >> nFila;
    celda.fondo = LeerColor(ar);
    celda.texto = LeerColor(ar);
    ar >> celda.alineacion;
    if (lectura == Lectura::Completa) {
      ar >> celda.strTexto;
      imagen.celdas.push_back(celda);
    } else {
      // Only its length is needed to step over the text.
      bool ancha = false;
      const ULONGLONG largo = ar.ReadStringLength(ancha);
      ULONGLONG bytes = ancha ? largo * 2 : largo;
      ar.CheckAvailable(bytes);
      BYTE saltar[256];
      while (bytes > 0) {
        const UINT n = static_cast<UINT>(std::min<ULONGLONG>(bytes, sizeof saltar));
        ar.EnsureRead(saltar, n);
        bytes -= n;
      }
    }
  }
  if (imagen.nVersion == kVersionFichero) {
    imagen.nBordesExcel = LeerInt(ar);
    imagen.nModoBordes = LeerInt(ar);
  }
}

void LeerBloque2(CArchive& ar, ImagenTabla& imagen) {
  imagen.nColumnaOrden = LeerInt(ar);
  imagen.nAscendente = LeerInt(ar);
  imagen.nOrdenTiempoReal = LeerInt(ar);
  imagen.nModos = LeerInt(ar);
  imagen.nReservado = LeerInt(ar);
  imagen.macros = LeerMacros(ar);

  imagen.nEntradasMapa = LeerCuenta(ar, 4);
  const int nGuardadas = std::min(imagen.nEntradasMapa, kEntradasMapa);
  imagen.mapa.assign(static_cast<std::size_t>(nGuardadas), 0);
  if (nGuardadas > 0) ar.EnsureRead(imagen.mapa.data(), static_cast<UINT>(nGuardadas * 4));
  for (int i = nGuardadas; i < imagen.nEntradasMapa; ++i) LeerInt(ar);

  imagen.nAltoCabecera = LeerInt(ar);
  ar.CheckCount(static_cast<ULONGLONG>(imagen.nColumnas), 4);
  imagen.anchos.assign(static_cast<std::size_t>(imagen.nColumnas), 0);
  for (int& ancho : imagen.anchos) ancho = LeerInt(ar);

  ar.CheckCount(static_cast<ULONGLONG>(imagen.nFilas) + 1, kMinFila);
  imagen.filas.assign(static_cast<std::size_t>(imagen.nFilas) + 1, FilaFichero{});
  for (FilaFichero& fila : imagen.filas) {
    const int nFlag = LeerInt(ar);
    fila.bSimbolo = nFlag == 1;
    if (fila.bSimbolo) ar.EnsureRead(&fila.valor, sizeof fila.valor);
    char texto[kBytesTextoCodigo];
    ar.EnsureRead(texto, sizeof texto);
    // At most 99 characters, also when the field holds no terminator.
    fila.strTexto = TextoDeBytes(texto, kMaxTextoCodigo);
    fila.nAlto = LeerInt(ar);
  }
}

}  // namespace orv::tablas
