// The application profile of the workstation: every section and key the program's own code reads
// or writes, with its default, and the small accessors other windows call.
//
// All of them go through orv::AppProfile(), rooted at "Software\Kov\Orvantis 2.0" once the
// application object has named it; before that, reads give the defaults and writes do nothing.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

namespace orv::app::perfil {

// Sections.
inline constexpr const char* kInicio = "Inicio";
inline constexpr const char* kGraficos = "Graficos";
inline constexpr const char* kConfig = "Config";
inline constexpr const char* kAcceso = "Acceso";
inline constexpr const char* kTip = "Tip";

// Keys of Inicio.
inline constexpr const char* kSolicitarUsuarioPassword = "SolicitarUsuarioPassword";  // int, 1
inline constexpr const char* kAbrirUltimoWorkspace = "AbrirUltimoWorkspace";          // int, 1
inline constexpr const char* kCargarServidor = "CargarServidor";                      // int, 1
inline constexpr const char* kVerificarIntegridadVba = "VerificarIntegridadVba";      // int, 1
inline constexpr const char* kCargarMenuFlotante = "CargarMenuFlotante";              // int, 0
inline constexpr const char* kAbrirConPlantilla = "AbrirConPlantilla";                // int, 0
inline constexpr const char* kNombrePlantilla = "NombrePlantilla";                    // str, ""
inline constexpr const char* kAbrirConPlantillaPuntual = "AbrirConPlantillaPuntual";  // int, = AbrirConPlantilla
inline constexpr const char* kNombrePlantillaPuntual = "NombrePlantillaPuntual";      // str, = NombrePlantilla
inline constexpr const char* kOperacionesPosiciones = "OperacionesPosiciones";        // int, 500
inline constexpr const char* kUltimaSalidaErronea = "UltimaSalidaErronea";            // int, 0
inline constexpr const char* kViejosEspaciosPermitenVBA = "ViejosEspaciosPermitenVBA";  // int, written only
inline constexpr const char* kSilentMode = "SilentMode";                                // int, 1
inline constexpr const char* kEjemplosVbaPreparados = "EjemplosVbaPreparados";          // int, 0

// Keys of Graficos.
inline constexpr const char* kLimitarDiasCargar = "LimitarDiasCargar";              // int, 1
inline constexpr const char* kNumeroDiasDiasCargar = "NumeroDiasDiasCargar";        // int, 30 (at least 1)
inline constexpr const char* kAskToClose = "AskToClose";                            // int, 1
inline constexpr const char* kVelasPorDefecto = "Bullish_Bearish_Candle_Default";  // int, 0
inline constexpr const char* kBeepNoticias = "BeepNoticias";                        // int, 0

// Keys of Config.
inline constexpr const char* kDirectory = "Directory";              // str, the application directory
inline constexpr const char* kUltimoWorkspace = "UltimoWorkspace";  // str, ""
inline constexpr const char* kAutoUpdate = "AutoUpdate";            // int, 0
inline constexpr const char* kUpdateURL = "UpdateURL";              // str, ajustes::kUrlActualizaciones

// Keys of Acceso.
inline constexpr const char* kUsuario = "Usuario";    // str, ""
inline constexpr const char* kPassword = "Password";  // str, protected (profile/secret.h), ""

// Keys of Tip.
inline constexpr const char* kStartUp = "StartUp";      // int, 0 (0: the tip shows at start)
inline constexpr const char* kFilePos = "FilePos";      // int, 0
inline constexpr const char* kTimeStamp = "TimeStamp";  // str, ""

inline constexpr int kOperacionesPosicionesDefecto = 500;
inline constexpr int kDiasCargarDefecto = 30;

// Plain reads and writes of the application profile.
int LeerEntero(const char* seccion, const char* clave, int defecto);
CString LeerTexto(const char* seccion, const char* clave, const char* defecto = "");
BOOL EscribirEntero(const char* seccion, const char* clave, int valor);
BOOL EscribirTexto(const char* seccion, const char* clave, const char* valor);

}  // namespace orv::app::perfil

// The accessors, each on one key with the default of the table above.
int GetAbrirConPlantilla();
CString GetNombrePlantilla();
int GetAbrirUltimoWorkspace();
void SetAbrirUltimoWorkspace(int valor);
int GetSolicitarUsuarioPassword();
int GetCargarServidor();
int GetVerificarIntegridadVba();
void SetVerificarIntegridadVba(int valor);
int GetUltimaSalidaErronea();
void SetUltimaSalidaErronea(int valor);
int GetCargarMenuFlotante();
void SetCargarMenuFlotante(int valor);
int GetOperacionesPosiciones();
void SetOperacionesPosiciones(int valor);
int GetBeepNoticias();

// The one-shot chart template takes the values of the default template again:
// Inicio\AbrirConPlantillaPuntual := Inicio\AbrirConPlantilla and
// Inicio\NombrePlantillaPuntual := Inicio\NombrePlantilla.
void RestablecerPlantillaPuntual();
