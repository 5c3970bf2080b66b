#include "yrbcore/barcsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <fstream>
#include <string_view>

namespace {

constexpr std::size_t kLongitudMaxima = BARRAS_CSV_LONGITUD_MAXIMA;

// One value column of a form: where it goes in the bar, the fault text, and what an empty field
// and a negative number mean.
struct tagCOLUMNA {
  double tagBARRA::*destino;
  const char* error;
  bool vacioPermitido;  // an empty field is `vacio`
  double vacio;
  bool negativoPermitido;
};

struct tagFORMA {
  const char* cabecera;  // the header line (compared in lower case, without spaces)
  const tagCOLUMNA* columnas;
  int nValores;          // columns after Date and Time
};

constexpr tagCOLUMNA kColumnasPrecios[] = {
    {&tagBARRA::Apertura, "apertura no válida", false, 0.0, true},
    {&tagBARRA::Maximo, "máxima no válida", false, 0.0, true},
    {&tagBARRA::Minimo, "mínima no válida", false, 0.0, true},
    {&tagBARRA::Cierre, "cierre no válida", false, 0.0, true},
    {&tagBARRA::Volumen, "volumen no válida", true, 0.0, true},
    {&tagBARRA::InteresAbierto, "interés abierto no válida", true, 0.0, true},
};
constexpr tagCOLUMNA kColumnasAmplitud[] = {
    {&tagBARRA::Maximo, "avances no válidos", true, YRB_SIN_VALOR, false},
    {&tagBARRA::Minimo, "descensos no válidos", true, YRB_SIN_VALOR, false},
    {&tagBARRA::Volumen, "volumen de avances no válido", true, YRB_SIN_VALOR, false},
    {&tagBARRA::InteresAbierto, "volumen de descensos no válido", true, YRB_SIN_VALOR, false},
};
constexpr tagFORMA kFormas[] = {
    {"Date,Time,Open,High,Low,Close,Volume,OpenInterest", kColumnasPrecios, 6},
    {"Date,Time,Advances,Declines,UpVolume,DownVolume", kColumnasAmplitud, 4},
};
constexpr int kMaxCampos = 8;

// The powers of ten a number's digits are divided by (exact doubles).
constexpr double kPotenciasDiez[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool EsCabecera(std::string_view linea, const char* cabecera) {
  std::string minusculas, esperada;
  for (char c : linea)
    if (c != ' ') minusculas.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const char* c = cabecera; *c != '\0'; ++c) esperada.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
  return minusculas == esperada;
}

bool Digitos(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of a run of digits (already checked).
int Entero(std::string_view s) {
  int valor = 0;
  for (char c : s) valor = valor * 10 + (c - '0');
  return valor;
}

// Whether YYYYMMDD is a real calendar date.
bool FechaValida(int valor) {
  const int anio = valor / 10000, mes = valor / 100 % 100, dia = valor % 100;
  if (anio < 1 || mes < 1 || mes > 12 || dia < 1) return false;
  static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
  const int maximo = kDias[mes - 1] + ((mes == 2 && bisiesto) ? 1 : 0);
  return dia <= maximo;
}

bool LeerFecha(std::string_view s, long& fecha) {
  if (s.size() != 8 || !Digitos(s)) return false;
  const int valor = Entero(s);
  if (!FechaValida(valor)) return false;
  fecha = valor;
  return true;
}

bool LeerHora(std::string_view s, long& hora) {
  if (s.size() != 4 || !Digitos(s)) return false;
  const int valor = Entero(s);
  if (valor / 100 > 23 || valor % 100 > 59) return false;
  hora = valor;
  return true;
}

bool LeerNumero(std::string_view s, double& valor, const tagCOLUMNA& columna) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) {
    valor = columna.vacio;
    return columna.vacioPermitido;
  }
  if (s.front() == '+') s.remove_prefix(1);
  // The common form, [-]digits[.digits] with at most 15 digits, is exact as an integer divided by
  // a power of ten (both exact doubles, and the division is correctly rounded); anything else goes
  // to the general conversion.
  {
    std::size_t i = s.front() == '-' ? 1 : 0;
    const bool negativo = i == 1;
    std::int64_t mantisa = 0;
    int digitos = 0, decimales = 0;
    bool punto = false, valido = i < s.size();
    for (; valido && i < s.size(); ++i) {
      const char c = s[i];
      if (c >= '0' && c <= '9') {
        mantisa = mantisa * 10 + (c - '0');
        decimales += punto;
        valido = ++digitos <= 15;
      } else if (c == '.' && !punto) {
        punto = true;
      } else {
        valido = false;
      }
    }
    if (valido && digitos > 0) {
      const double v = static_cast<double>(mantisa) / kPotenciasDiez[decimales];
      valor = negativo ? -v : v;
      return columna.negativoPermitido || valor >= 0.0;
    }
  }
  auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), valor);
  return ec == std::errc() && fin == s.data() + s.size() && std::isfinite(valor) &&
         (columna.negativoPermitido || valor >= 0.0);
}

// The common price line, read without a branch on each character: eight fields, the date as 8
// digits, the time as 4 digits or empty, and six numbers each [-]digits[.digits] of at most 15
// digits (the volume and the open interest may be empty). The line is copied into a padded buffer,
// its commas found sixteen characters at a time, and each run of up to eight digits turned into a
// number in a few operations on one 64-bit word. Any other line, a faulty one included, answers
// false with nothing changed and the general reader takes it: both give the same values (the same
// integer mantissa divided by the same power of ten).
constexpr std::size_t kLineaRapida = 64;  // longer lines go to the general reader

// The value of len digits (0 to 8) at s, false when one is no digit. s may be read 8 bytes ahead.
[[gnu::always_inline]] inline bool OchoDigitos(const char* s, int len, std::uint64_t& valor) {
  if (len == 0) {
    valor = 0;
    return true;
  }
  std::uint64_t x;
  std::memcpy(&x, s, sizeof x);
  // The digits to the top bytes, zeros ('0') before them: the first digit stays the most significant.
  x <<= 8 * (8 - len);
  if (len < 8) x |= 0x3030303030303030ULL >> (8 * len);
  if ((((x + 0x4646464646464646ULL) | (x - 0x3030303030303030ULL)) & 0x8080808080808080ULL) != 0) return false;
  x = ((x & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
  x = ((x & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  valor = ((x & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
  return true;
}

// Up to 15 digits.
[[gnu::always_inline]] inline bool Digitos15(const char* s, int len, std::uint64_t& valor) {
  if (len <= 8) return OchoDigitos(s, len, valor);
  std::uint64_t alto, bajo;
  if (!OchoDigitos(s, len - 8, alto) || !OchoDigitos(s + len - 8, 8, bajo)) return false;
  valor = alto * 100000000ULL + bajo;
  return true;
}

// [-]digits[.digits] of s[0..len), at most 15 digits, as its digits without the point (with the
// sign; an exact double) and the power of ten to divide them by; empty is 0 when `vacio`. s may
// be read 16 bytes ahead. The caller divides (a value without decimals by 1, which leaves it as
// it is), two values in one instruction.
bool NumeroRapido(const char* s, int len, bool vacio, double& mantisaConSigno, double& divisor) {
  static constexpr std::uint64_t kEnteras[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                               10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL,
                                               100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                               100000000000000ULL, 1000000000000000ULL};
  divisor = 1.0;
  if (len == 0) {
    mantisaConSigno = 0.0;
    return vacio;
  }
  const bool negativo = s[0] == '-';
  s += negativo;
  len -= negativo;
  if (len <= 0 || len > 16) return false;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const unsigned puntos = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')))) & ((1u << len) - 1);
  if ((puntos & (puntos - 1)) != 0) return false;  // two points
  const int punto = puntos != 0 ? __builtin_ctz(puntos) : len;
  const int decimales = puntos != 0 ? len - punto - 1 : 0;
  const int digitos = punto + decimales;
  if (digitos == 0 || digitos > 15) return false;
  std::uint64_t mantisa;
  if (len <= 8) {
    // The point taken out of the word: the digits after it move down one byte onto it, and the
    // digits form one run.
    std::uint64_t w;
    std::memcpy(&w, s, sizeof w);
    const std::uint64_t antes = punto >= 8 ? ~0ULL : (1ULL << (8 * punto)) - 1;
    w = (w & antes) | ((w >> 8) & ~antes);
    if (!OchoDigitos(reinterpret_cast<const char*>(&w), digitos, mantisa)) return false;
  } else {
    std::uint64_t entera, fraccion;
    if (!Digitos15(s, punto, entera) || !Digitos15(s + punto + 1, decimales, fraccion)) return false;
    mantisa = entera * kEnteras[decimales] + fraccion;
  }
  // The sign before the division or after it gives the same double: rounding to nearest is
  // symmetric.
  const double v = static_cast<double>(mantisa);
  mantisaConSigno = negativo ? -v : v;
  divisor = kPotenciasDiez[decimales];
  return true;
}

bool LeerLineaPrecios(std::string_view linea, tagBARRA& barra, int& nTipo, const tagCONTEXTO_BARRAS& contexto,
                      long& ultimaFecha) {
  const std::size_t largo = linea.size();
  if (largo < 8 || largo > kLineaRapida) return false;
  const char* origen = linea.data();
  // Read where it lies when the bytes after it may be read; copied otherwise, in two fixed-size
  // pieces that overlap (a copy of a variable length costs a call). The bytes after the line are
  // never taken for its own: the commas beyond it are dropped, and each field is read to its
  // length.
  alignas(16) char copia[kLineaRapida + 32];
  const char* t = origen;
  if (contexto.pFinLegible == nullptr || contexto.pFinLegible < origen ||
      static_cast<std::size_t>(contexto.pFinLegible - origen) < kLineaRapida + 32) {
    std::memset(copia, 0, sizeof copia);
    if (largo >= 32) {
      std::memcpy(copia, origen, 32);
      std::memcpy(copia + largo - 32, origen + largo - 32, 32);
    } else if (largo >= 16) {
      std::memcpy(copia, origen, 16);
      std::memcpy(copia + largo - 16, origen + largo - 16, 16);
    } else {
      std::memcpy(copia, origen, 8);
      std::memcpy(copia + largo - 8, origen + largo - 8, 8);
    }
    t = copia;
  }
  std::uint64_t comas = 0;
  for (std::size_t k = 0; k < kLineaRapida; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k));
    comas |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(','))))) << k;
  }
  if (largo < 64) comas &= (std::uint64_t{1} << largo) - 1;
  int inicio[8], fin[8];
  inicio[0] = 0;
  for (int f = 0; f < 7; ++f) {
    if (comas == 0) return false;
    fin[f] = __builtin_ctzll(comas);
    inicio[f + 1] = fin[f] + 1;
    comas &= comas - 1;
  }
  if (comas != 0) return false;  // more than eight fields
  fin[7] = static_cast<int>(largo);
  std::uint64_t fecha, hora = 0;
  if (fin[0] != 8 || !OchoDigitos(t, 8, fecha)) return false;
  const int largoHora = fin[1] - inicio[1];
  if ((largoHora != 0 && largoHora != 4) || !OchoDigitos(t + inicio[1], largoHora, hora)) return false;
  const bool intradia = largoHora != 0;
  if (nTipo != -1 && nTipo != static_cast<int>(intradia)) return false;
  // The bars of a file come by the hundred on each date: a date seen valid on the line before is
  // not checked again.
  if (static_cast<long>(fecha) != ultimaFecha && !FechaValida(static_cast<int>(fecha))) return false;
  if (hora / 100 > 23 || hora % 100 > 59) return false;
  ultimaFecha = static_cast<long>(fecha);
  tagBARRA b;
  b.Fecha = static_cast<long>(fecha);
  b.Hora = static_cast<long>(hora);
  // Each value is its digits divided by a power of ten (exact doubles, a correctly rounded
  // division); the six divisions run two at a time, which does not wait for one division to end
  // before the next begins.
  alignas(16) double mantisas[6], divisores[6];
  for (int k = 0; k < 6; ++k)
    if (!NumeroRapido(t + inicio[2 + k], fin[2 + k] - inicio[2 + k], k >= 4, mantisas[k], divisores[k])) return false;
  alignas(16) double valores[6];
  for (int k = 0; k < 6; k += 2)
    _mm_store_pd(valores + k, _mm_div_pd(_mm_load_pd(mantisas + k), _mm_load_pd(divisores + k)));
  b.Apertura = valores[0];
  b.Maximo = valores[1];
  b.Minimo = valores[2];
  b.Cierre = valores[3];
  b.Volumen = valores[4];
  b.InteresAbierto = valores[5];
  barra = b;
  nTipo = intradia ? 1 : 0;
  return true;
}

CString Texto(std::string_view s) { return CString(std::string(s).c_str()); }

bool Fallo(tagERROR_BARRAS& error, int linea, const CString& mensaje) {
  error.nLinea = linea;
  error.mensaje = mensaje;
  return false;
}

// Reads one line of a form into b (see LeerLineaBarraCSV).
bool LeerLinea(std::string_view linea, const tagFORMA& forma, tagBARRA& b, int& nTipo, CString& error) {
  const std::size_t esperados = static_cast<std::size_t>(2 + forma.nValores);
  std::string_view campos[kMaxCampos];
  std::size_t n = 0, inicio = 0;
  for (std::size_t i = 0; i <= linea.size(); ++i) {
    if (i == linea.size() || linea[i] == ',') {
      if (n == esperados) {
        error.Format("más de %d campos", static_cast<int>(esperados));
        return false;
      }
      campos[n++] = linea.substr(inicio, i - inicio);
      inicio = i + 1;
    }
  }
  if (n != esperados) {
    error.Format("%d campos, se esperan %d (%s)", static_cast<int>(n), static_cast<int>(esperados), forma.cabecera);
    return false;
  }
  b = tagBARRA{};
  if (!LeerFecha(campos[0], b.Fecha)) {
    error = "fecha no válida «" + Texto(campos[0]) + "»";
    return false;
  }
  const int esIntradia = campos[1].empty() ? 0 : 1;
  if (esIntradia && !LeerHora(campos[1], b.Hora)) {
    error = "hora no válida «" + Texto(campos[1]) + "»";
    return false;
  }
  if (nTipo != -1 && nTipo != esIntradia) {
    error = nTipo ? "barra sin hora en un fichero intradía" : "barra con hora en un fichero diario";
    return false;
  }
  for (int k = 0; k < forma.nValores; ++k) {
    const tagCOLUMNA& columna = forma.columnas[k];
    if (!LeerNumero(campos[2 + k], b.*columna.destino, columna)) {
      error = CString(columna.error) + " «" + Texto(campos[2 + k]) + "»";
      return false;
    }
  }
  nTipo = esIntradia;
  return true;
}

}  // namespace

BOOL EsCabeceraBarrasCSV(std::string_view linea, FORMA_BARRAS* pForma) {
  for (const tagFORMA& f : kFormas) {
    if (EsCabecera(linea, f.cabecera)) {
      if (pForma != nullptr) *pForma = static_cast<FORMA_BARRAS>(&f - kFormas);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL LeerLineaBarraCSV(std::string_view linea, tagBARRA& barra, int& nTipo, CString& error, FORMA_BARRAS forma) {
  tagCONTEXTO_BARRAS contexto;
  return LeerLineaBarraCSV(linea, barra, nTipo, error, forma, contexto);
}

BOOL LeerLineaBarraCSV(std::string_view linea, tagBARRA& barra, int& nTipo, CString& error, FORMA_BARRAS forma,
                       tagCONTEXTO_BARRAS& contexto) {
  if (forma != BARRAS_AMPLITUD && LeerLineaPrecios(linea, barra, nTipo, contexto, contexto.lUltimaFecha)) return TRUE;
  return LeerLinea(linea, kFormas[forma == BARRAS_AMPLITUD ? BARRAS_AMPLITUD : BARRAS_PRECIOS], barra, nTipo, error)
             ? TRUE
             : FALSE;
}

BOOL LeerBarrasCSV(std::istream& entrada, std::vector<tagBARRA>& barras, BOOL& bIntradia, tagERROR_BARRAS& error,
                   FORMA_BARRAS* pForma) {
  barras.clear();
  bIntradia = FALSE;
  error = tagERROR_BARRAS{};
  if (pForma != nullptr) *pForma = BARRAS_PRECIOS;
  const tagFORMA* forma = &kFormas[BARRAS_PRECIOS];
  int tipo = -1;  // -1 unknown, 0 end of day, 1 intraday
  std::string linea;
  int numero = 0;
  long ultimaFecha = 0;  // the last date found valid
  auto fallo = [&](const CString& texto) {
    CString m;
    m.Format("línea %d: %s", numero, static_cast<const char*>(texto));
    Fallo(error, numero, m);
    barras.clear();
    return FALSE;
  };
  while (true) {
    linea.clear();
    // Read one line with a cap on its length: a file without line ends cannot fill the memory.
    bool finLinea = false;
    char c;
    while (entrada.get(c)) {
      if (c == '\n') {
        finLinea = true;
        break;
      }
      if (linea.size() >= kLongitudMaxima) {
        ++numero;
        return fallo(CString("línea demasiado larga"));
      }
      linea.push_back(c);
    }
    if (!finLinea && linea.empty()) break;
    ++numero;
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    if (linea.empty()) continue;
    if (numero == 1) {
      FORMA_BARRAS leida = BARRAS_PRECIOS;
      if (EsCabeceraBarrasCSV(linea, &leida)) {
        forma = &kFormas[leida];
        if (pForma != nullptr) *pForma = leida;
        continue;
      }
    }

    tagBARRA b;
    CString texto;
    if (!(forma == &kFormas[BARRAS_PRECIOS] && LeerLineaPrecios(linea, b, tipo, tagCONTEXTO_BARRAS{}, ultimaFecha)) &&
        !LeerLinea(linea, *forma, b, tipo, texto))
      return fallo(texto);
    if (!barras.empty()) {
      const tagBARRA& p = barras.back();
      if (b.Fecha < p.Fecha || (b.Fecha == p.Fecha && b.Hora <= p.Hora))
        return fallo(CString("barra fuera de orden (fecha y hora no posteriores a la barra anterior)"));
    }
    barras.push_back(b);
  }
  if (entrada.bad()) {
    barras.clear();
    Fallo(error, 0, CString("error de lectura"));
    return FALSE;
  }
  bIntradia = tipo == 1 ? TRUE : FALSE;
  return TRUE;
}

BOOL LeerBarrasCSV(const CString& ruta, CFuenteMemoria& destino, tagERROR_BARRAS& error) {
  destino.Vaciar();
  std::ifstream f(static_cast<const char*>(ruta), std::ios::binary);
  if (!f) {
    error.nLinea = 0;
    error.mensaje = "no se puede abrir «" + ruta + "»";
    return FALSE;
  }
  std::vector<tagBARRA> barras;
  BOOL intradia = FALSE;
  if (!LeerBarrasCSV(f, barras, intradia, error)) return FALSE;
  destino.SetTipoFuente(intradia ? FUENTE_INTRADIARIA : FUENTE_DIARIA);
  destino.SetTipoCompresion(intradia ? COMPRESION_MINUTOS : COMPRESION_DIAS);
  destino.Anadir(barras);
  return TRUE;
}

BOOL EscribirBarrasCSV(std::ostream& salida, const std::vector<tagBARRA>& barras, BOOL bIntradia) {
  salida << "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  char buf[64];
  auto numero = [&](double v) {
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    salida.write(buf, r.ptr - buf);
  };
  for (const tagBARRA& b : barras) {
    // Eight digits, so that a year before 1000 keeps the form the reader takes.
    std::snprintf(buf, sizeof buf, "%08ld,", b.Fecha);
    salida << buf;
    if (bIntradia) {
      std::snprintf(buf, sizeof buf, "%04ld", b.Hora);
      salida << buf;
    }
    for (double v : {b.Apertura, b.Maximo, b.Minimo, b.Cierre, b.Volumen, b.InteresAbierto}) {
      salida << ',';
      numero(v);
    }
    salida << '\n';
  }
  return salida.good() ? TRUE : FALSE;
}
