/*
 * Converts trades to and from CSV text, one trade per line in thirteen fields. Reading is all or
 * nothing: LeerNegociosCSV cuts the stream into lines, LeerNegocio checks and fills one trade from
 * each, and the first fault empties the list and reports its line. EscribirNegociosCSV writes the
 * fields in the order LeerNegocio expects, so a change of the layout has to be made in both, and
 * in the header text.
 */
#include "systemsengine/negociocsv.h"

#include "yrbcore/fuentememoria.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kCampos = 13;
constexpr std::streamsize kLongitudMaxima = 1024;

// Case and spaces do not matter, so "Entry Date" matches too. The cast to unsigned char is needed
// because tolower is undefined for negative char values.
bool Cabecera(std::string_view linea) {
  static constexpr std::string_view kCabecera =
      "entrydate,entrytime,exitdate,exittime,contracts,entryprice,exitprice,side,result0,result1,result2,entrybar,"
      "exitbar";
  std::string texto;
  for (char c : linea)
    if (c != ' ') texto.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return texto == kCabecera;
}

std::string_view SinBlancos(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// from_chars takes neither leading blanks nor a "+", hence the trimming. The whole field must be
// used up: "12a" fails, as does a number too large for long. On failure valor may already be
// changed.
bool Entero(std::string_view s, long& valor) {
  s = SinBlancos(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), valor);
  return !s.empty() && ec == std::errc() && fin == s.data() + s.size();
}

// from_chars also reads "inf" and "nan", which isfinite refuses.
bool Real(std::string_view s, double& valor) {
  s = SinBlancos(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), valor);
  return !s.empty() && ec == std::errc() && fin == s.data() + s.size() && std::isfinite(valor);
}

// A real calendar date: the day arithmetic gives it back unchanged.
bool Fecha(std::string_view s, std::int32_t& fecha) {
  long v = 0;
  if (SinBlancos(s).size() != 8 || !Entero(s, v) || v < 10000101) return false;
  if (CFuenteMemoria::SumarDias(v, 0) != v) return false;
  fecha = static_cast<std::int32_t>(v);
  return true;
}

// A blank time counts as 0; otherwise four characters are required, so "0930" gives 930 while
// "930" and "2360" fail.
bool Hora(std::string_view s, std::int32_t& hora) {
  s = SinBlancos(s);
  if (s.empty()) {
    hora = 0;
    return true;
  }
  long v = 0;
  if (s.size() != 4 || !Entero(s, v) || v < 0 || v / 100 > 23 || v % 100 > 59) return false;
  hora = static_cast<std::int32_t>(v);
  return true;
}

CString Texto(std::string_view s) { return CString(std::string(s).c_str()); }

// The fault of one line, or an empty text when the line is a good trade.
CString LeerNegocio(std::string_view linea, tagNEGOCIO& n) {
  std::string_view c[kCampos];
  std::size_t total = 0, inicio = 0;
  // The loop goes one step past the last character so that the end of the line closes the final
  // field too: twelve commas give thirteen fields.
  for (std::size_t i = 0; i <= linea.size(); ++i) {
    if (i < linea.size() && linea[i] != ',') continue;
    if (total == kCampos) return CString("más de 13 campos");
    c[total++] = linea.substr(inicio, i - inicio);
    inicio = i + 1;
  }
  if (total != kCampos) {
    CString m;
    m.Format("%d campos, se esperan 13 (EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,"
             "Result0,Result1,Result2,EntryBar,ExitBar)",
             static_cast<int>(total));
    return m;
  }
  if (!Fecha(c[0], n.FechaEntrada)) return "fecha de entrada no válida «" + Texto(c[0]) + "»";
  if (!Hora(c[1], n.HoraEntrada)) return "hora de entrada no válida «" + Texto(c[1]) + "»";
  if (!Fecha(c[2], n.FechaSalida)) return "fecha de salida no válida «" + Texto(c[2]) + "»";
  if (!Hora(c[3], n.HoraSalida)) return "hora de salida no válida «" + Texto(c[3]) + "»";
  long v = 0;
  if (!Entero(c[4], v) || v < 1 || v > 2147483647L) return "contratos no válidos «" + Texto(c[4]) + "»";
  n.Contratos = static_cast<std::int32_t>(v);
  if (!Real(c[5], n.PrecioEntrada)) return "precio de entrada no válido «" + Texto(c[5]) + "»";
  if (!Real(c[6], n.PrecioSalida)) return "precio de salida no válido «" + Texto(c[6]) + "»";
  if (!Entero(c[7], v) || v < -2147483647L || v > 2147483647L) return "lado no válido «" + Texto(c[7]) + "»";
  n.Lado = static_cast<std::int32_t>(v);
  for (int k = 0; k < 3; ++k)
    if (!Real(c[8 + k], n.Resultado[k])) return CString("resultado no válido «") + Texto(c[8 + k]) + "»";
  std::int32_t* barras[2] = {&n.BarraEntrada, &n.BarraSalida};
  for (int k = 0; k < 2; ++k) {
    if (!Entero(c[11 + k], v) || v < 0 || v > 2147483647L) return "barra no válida «" + Texto(c[11 + k]) + "»";
    *barras[k] = static_cast<std::int32_t>(v);
  }
  // Equal times and bars pass. A blank time counts as 0 here, so a trade entered at 0930 and left
  // the same day with no exit time is refused.
  if (n.FechaSalida < n.FechaEntrada || (n.FechaSalida == n.FechaEntrada && n.HoraSalida < n.HoraEntrada))
    return CString("salida anterior a la entrada");
  if (n.BarraSalida < n.BarraEntrada) return CString("barra de salida anterior a la de entrada");
  n.Cerrado = 1;
  n.Abierto = 0;
  return CString();
}

}  // namespace

BOOL LeerNegociosCSV(std::istream& entrada, std::vector<tagNEGOCIO>& negocios, tagERROR_NEGOCIOS& error) {
  negocios.clear();
  error = tagERROR_NEGOCIOS{};
  int numero = 0;
  auto fallo = [&](const CString& texto) {
    error.nLinea = numero;
    error.mensaje.Format("línea %d: %s", numero, static_cast<const char*>(texto));
    negocios.clear();
    return FALSE;
  };
  // Room for the longest line, a carriage return and the closing null character.
  char buffer[kLongitudMaxima + 2];
  while (true) {
    // At most the longest line plus its line end: a file without line ends cannot fill the memory.
    entrada.getline(buffer, sizeof buffer);
    const std::streamsize leidos = entrada.gcount();
    if (leidos == 0 && !entrada) break;
    ++numero;
    if (entrada.fail() && !entrada.eof()) return fallo(CString("línea demasiado larga"));
    // gcount includes the line end that getline took but did not store: "abc" and a line end count
    // 4 for a length of 3, while a last line without one counts 3.
    std::string_view linea(buffer, static_cast<std::size_t>(entrada.eof() ? leidos : leidos - 1));
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    if (static_cast<std::streamsize>(linea.size()) > kLongitudMaxima) return fallo(CString("línea demasiado larga"));
    if (linea.empty()) {
      if (entrada.eof()) break;
      continue;
    }
    // The header is accepted only on the first line; anywhere else it is read as a trade and fails
    // on its entry date.
    if (numero == 1 && Cabecera(linea)) continue;
    tagNEGOCIO n;
    const CString falta = LeerNegocio(linea, n);
    if (!falta.IsEmpty()) return fallo(falta);
    if (!negocios.empty()) {
      const tagNEGOCIO& p = negocios.back();
      if (n.FechaSalida < p.FechaSalida || (n.FechaSalida == p.FechaSalida && n.HoraSalida < p.HoraSalida))
        return fallo(CString("negocio fuera de orden (cerrado antes que el anterior)"));
    }
    negocios.push_back(n);
    if (entrada.eof()) break;
  }
  if (entrada.bad()) {
    negocios.clear();
    error.nLinea = 0;
    error.mensaje = "error de lectura";
    return FALSE;
  }
  return TRUE;
}

BOOL LeerNegociosCSV(const CString& ruta, std::vector<tagNEGOCIO>& negocios, tagERROR_NEGOCIOS& error) {
  negocios.clear();
  std::ifstream f(static_cast<const char*>(ruta), std::ios::binary);
  if (!f) {
    error.nLinea = 0;
    error.mensaje = "no se puede abrir «" + ruta + "»";
    return FALSE;
  }
  return LeerNegociosCSV(f, negocios, error);
}

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same double, with
// a decimal point whatever the locale.
void AgregarReal(std::string& s, double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
}

// Zeros fill up to digitos: 930 with 4 becomes "0930", the length Hora insists on when the file is
// read.
void AgregarEntero(std::string& s, long v, int digitos = 0) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (int n = static_cast<int>(r.ptr - buf); n < digitos; ++n) s.push_back('0');
  s.append(buf, r.ptr);
}

}  // namespace

// Labels, order identities and the price series are not written, so a trade read back has them at
// their defaults.
std::string EscribirNegociosCSV(const std::vector<tagNEGOCIO>& negocios) {
  std::string s =
      "EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,Result1,Result2,EntryBar,"
      "ExitBar\n";
  for (const tagNEGOCIO& n : negocios) {
    AgregarEntero(s, n.FechaEntrada);
    s.push_back(',');
    AgregarEntero(s, n.HoraEntrada, 4);
    s.push_back(',');
    AgregarEntero(s, n.FechaSalida);
    s.push_back(',');
    AgregarEntero(s, n.HoraSalida, 4);
    s.push_back(',');
    AgregarEntero(s, n.Contratos);
    s.push_back(',');
    AgregarReal(s, n.PrecioEntrada);
    s.push_back(',');
    AgregarReal(s, n.PrecioSalida);
    s.push_back(',');
    AgregarEntero(s, n.Lado);
    for (double r : n.Resultado) {
      s.push_back(',');
      AgregarReal(s, r);
    }
    s.push_back(',');
    AgregarEntero(s, n.BarraEntrada);
    s.push_back(',');
    AgregarEntero(s, n.BarraSalida);
    s.push_back('\n');
  }
  return s;
}
