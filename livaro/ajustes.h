// The data server's settings and the layout of its folder under the application directory.
//
//   <dir>/Livaro/Livaro.ini        settings (below)
//   <dir>/Livaro/Usuarios.dat      accounts (cuentas.h)
//   <dir>/Livaro/Noticias/         news items, one ".txt" file per item (noticias.h)
//   <dir>/Livaro/ServidorWeb.txt   the address of the story pages, with its secret, while the server
//                                  runs (mode 0600)
//   <dir>/Livaro/Datos/<vendor>/<market>/<code>.fd|.min|.tck   price files (README.md)
//
// Livaro.ini, section [Servidor] (every key optional; the value in brackets when it is missing):
//   ModoDemo = 1         any user name logs in, without account or password check [0]
//   Fuente = aleatorio   where live ticks come from: "aleatorio" (a seeded random walk around the
//                        last close) or "tck" (replay of the symbols' .tck files, the random walk
//                        for symbols without one) [aleatorio]
//   TicksPorSegundo = 4  steps of the feed per second, 0.01 to 1000; each symbol trades in a share
//                        of them of its own (fuenteticks.h) [4]
//   Semilla = 1          seed of the random walk and of the sample data [20260101]
//   Publicidad = 0       the answer to the advertising question [0]
// section [Datos]:
//   AnosDiarios = 3      years of daily bars in the sample data [3]
//   SemanasMinuto = 4    weeks of minute bars in the sample data [4]
//   Generar = 1          generate sample data for symbols without price files, and the sample
//                        news for an empty news folder, at start [1]
// section [Noticias]:
//   PuertoWeb = 0        the port of the story pages on 127.0.0.1, 0 to 65535; 0 takes a free port
//                        that the system chooses at every start (the workstation learns it from
//                        the server, protocolo.h "The story pages") [0]
#pragma once

#include <cstdint>
#include <string>

namespace orv::livaro {

inline constexpr int kPuertoWebPredeterminado = 0;

struct Ajustes {
  bool modoDemo = false;
  bool fuenteTck = false;
  double ticksPorSegundo = 4.0;
  std::uint64_t semilla = 20260101;
  bool publicidad = false;
  int anosDiarios = 3;
  int semanasMinuto = 4;
  bool generar = true;
  int puertoWeb = kPuertoWebPredeterminado;
};

// The folders and files of the server, from the application directory (ending in '/').
struct Carpetas {
  explicit Carpetas(std::string dirAplicacion);
  std::string aplicacion;  // <dir>/
  std::string livaro;      // <dir>/Livaro/
  std::string datos;       // <dir>/Livaro/Datos/
  std::string noticias;    // <dir>/Livaro/Noticias/
  std::string contadores;  // <dir>/Livaro/Contadores/ (contadoresdia.h)
  std::string servidorWeb;  // <dir>/Livaro/ServidorWeb.txt
  std::string ajustes;     // <dir>/Livaro/Livaro.ini
  std::string cuentas;     // <dir>/Livaro/Usuarios.dat
  std::string simbolos;    // <dir>/Datos/General/Simbolos.dat
  std::string mercados;    // <dir>/Datos/General/Mercados.dat
};

// Reads the settings file. A missing file gives the defaults; a value out of range is an error
// that names the key (error filled, false returned, `ajustes` keeps the defaults for it).
bool LeerAjustes(const std::string& ruta, Ajustes& ajustes, std::string* error);

// The settings file that a first start writes when there is none: demo mode on, so that a
// newcomer sees live quotes at once, with comments saying how to turn it off. False when it
// cannot be written. Never replaces an existing file.
bool EscribirAjustesIniciales(const std::string& ruta);

}  // namespace orv::livaro
