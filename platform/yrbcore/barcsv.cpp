#include "yrbcore/barcsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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

bool LeerFecha(std::string_view s, long& fecha) {
  if (s.size() != 8 || !Digitos(s)) return false;
  const int valor = Entero(s);
  const int anio = valor / 10000, mes = valor / 100 % 100, dia = valor % 100;
  if (anio < 1 || mes < 1 || mes > 12 || dia < 1) return false;
  static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
  const int maximo = kDias[mes - 1] + ((mes == 2 && bisiesto) ? 1 : 0);
  if (dia > maximo) return false;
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
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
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
      const double v = static_cast<double>(mantisa) / kPotencias[decimales];
      valor = negativo ? -v : v;
      return columna.negativoPermitido || valor >= 0.0;
    }
  }
  auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), valor);
  return ec == std::errc() && fin == s.data() + s.size() && std::isfinite(valor) &&
         (columna.negativoPermitido || valor >= 0.0);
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
    if (!LeerLinea(linea, *forma, b, tipo, texto)) return fallo(texto);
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
