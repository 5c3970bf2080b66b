/*
 * Turns the application directory into the server's paths and reads or first writes its settings
 * file. LeerAjustes resets the result to the defaults, reads the numbers into local doubles
 * through Numero, checks them with EnRango and copies them over only when everything has passed,
 * so a rejected file leaves the defaults in place. EscribirAjustesIniciales stands apart from that
 * path and has to run before the reading if a first start is to use the file it writes.
 */
#include "livaro/ajustes.h"

#include "base/cstring.h"
#include "utilkit/inifile.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace orv::livaro {

// The other paths are built on aplicacion, so its closing slash has to be settled first: "srv"
// becomes "srv/" and then "srv/Livaro/". An empty directory stays empty and gives paths relative
// to the working directory.
Carpetas::Carpetas(std::string dir) : aplicacion(std::move(dir)) {
  if (!aplicacion.empty() && aplicacion.back() != '/') aplicacion += '/';
  livaro = aplicacion + "Livaro/";
  datos = livaro + "Datos/";
  noticias = livaro + "Noticias/";
  contadores = livaro + "Contadores/";
  servidorWeb = livaro + "ServidorWeb.txt";
  ajustes = livaro + "Livaro.ini";
  cuentas = livaro + "Usuarios.dat";
  simbolos = aplicacion + "Datos/General/Simbolos.dat";
  mercados = aplicacion + "Datos/General/Mercados.dat";
}

namespace {

// A whole number or a decimal number of the key, or nothing when the key is missing.
bool Numero(const CIniFile& ini, const char* seccion, const char* clave, double& valor, std::string* error) {
  // A missing key counts as success and leaves valor alone, so the caller's default stands.
  if (!ini.HasKey(seccion, clave)) return true;
  std::string texto(ini.GetValue(seccion, clave).View());
  // Cleared so that an earlier failure is not taken for one of this conversion.
  errno = 0;
  char* fin = nullptr;
  double v = orv::StrToD(texto.c_str(), &fin);
  // The whole text must be the number: "4x" stops at the x and is refused. Empty text needs its
  // own test, because it is already at its end.
  if (texto.empty() || *fin != '\0' || errno != 0 || !std::isfinite(v)) {
    if (error) *error = std::string("[") + seccion + "] " + clave + ": no es un número: «" + texto + "»";
    return false;
  }
  valor = v;
  return true;
}

bool EnRango(double v, double min, double max, const char* clave, std::string* error) {
  if (v >= min && v <= max) return true;
  if (error) *error = std::string(clave) + ": fuera de rango (" + FormatText("%g a %g", min, max) + ")";
  return false;
}

}  // namespace

bool LeerAjustes(const std::string& ruta, Ajustes& a, std::string* error) {
  a = Ajustes{};
  if (!std::filesystem::exists(ruta)) return true;
  CIniFile ini(ruta.c_str());
  if (!ini.ReadFile()) {
    if (error) *error = "no se puede leer " + ruta;
    return false;
  }
  double demo = 0, tps = a.ticksPorSegundo, semilla = double(a.semilla), publi = 0, anos = a.anosDiarios,
         semanas = a.semanasMinuto, generar = 1, puerto = a.puertoWeb;
  if (!Numero(ini, "Servidor", "ModoDemo", demo, error) || !Numero(ini, "Servidor", "TicksPorSegundo", tps, error) ||
      !Numero(ini, "Servidor", "Semilla", semilla, error) || !Numero(ini, "Servidor", "Publicidad", publi, error) ||
      !Numero(ini, "Datos", "AnosDiarios", anos, error) || !Numero(ini, "Datos", "SemanasMinuto", semanas, error) ||
      !Numero(ini, "Datos", "Generar", generar, error) || !Numero(ini, "Noticias", "PuertoWeb", puerto, error))
    return false;
  // Up to 9.0e15, just below 2 to the 53rd, a double holds every whole number exactly, so the seed
  // loses nothing on its way to an integer.
  if (!EnRango(tps, 0.01, 1000, "TicksPorSegundo", error) || !EnRango(semilla, 0, 9.0e15, "Semilla", error) ||
      !EnRango(anos, 0, 30, "AnosDiarios", error) || !EnRango(semanas, 0, 52, "SemanasMinuto", error) ||
      !EnRango(puerto, 0, 65535, "PuertoWeb", error))
    return false;
  // The range check above keeps this cast defined. 80.5 becomes 80, differs and is refused.
  if (puerto != double(int(puerto))) {
    if (error) *error = "PuertoWeb: no es un número entero";
    return false;
  }
  CString fuente = ini.GetValue("Servidor", "Fuente", "aleatorio");
  if (fuente.CompareNoCase("tck") == 0) {
    a.fuenteTck = true;
  } else if (fuente.CompareNoCase("aleatorio") != 0) {
    if (error) *error = "Fuente: «" + std::string(fuente.View()) + "» no es «aleatorio» ni «tck»";
    return false;
  }
  // Nothing can fail from here on. Any number but 0 switches a flag on, and years, weeks and seed
  // drop their fraction: 2.9 years become 2.
  a.modoDemo = demo != 0;
  a.ticksPorSegundo = tps;
  a.semilla = std::uint64_t(semilla);
  a.publicidad = publi != 0;
  a.anosDiarios = int(anos);
  a.semanasMinuto = int(semanas);
  a.generar = generar != 0;
  a.puertoWeb = int(puerto);
  return true;
}

bool EscribirAjustesIniciales(const std::string& ruta) {
  std::error_code ec;
  if (std::filesystem::exists(ruta, ec)) return false;
  std::filesystem::create_directories(std::filesystem::path(ruta).parent_path(), ec);
  // Binary mode keeps the written line ends as they are on every platform.
  std::ofstream f(ruta, std::ios::binary);
  f << "; Ajustes del servidor de datos (livaro/README.md los describe todos).\r\n"
       "[Servidor]\r\n"
       "; Modo de demostración: cualquier usuario entra sin contraseña. Póngase a 0 y créense\r\n"
       "; cuentas con «livaro --usuario NOMBRE» para exigir usuario y contraseña.\r\n"
       "ModoDemo = 1\r\n"
       "Fuente = aleatorio\r\n"
       "TicksPorSegundo = 4\r\n"
       "Semilla = 20260101\r\n"
       "Publicidad = 0\r\n"
       "[Datos]\r\n"
       "AnosDiarios = 3\r\n"
       "SemanasMinuto = 4\r\n"
       "Generar = 1\r\n"
       "[Noticias]\r\n"
       "; Puerto de las páginas de noticias en 127.0.0.1 (0: uno libre que elige el sistema en cada\r\n"
       "; arranque; la estación de trabajo lo sabe por el propio servidor).\r\n"
       "PuertoWeb = 0\r\n";
  // Closing flushes the buffer, so the state tested next also covers a write that fails only now,
  // as well as a failed open.
  f.close();
  return bool(f);
}

}  // namespace orv::livaro
