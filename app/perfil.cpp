/*
 * Reads and writes the program's settings in the one application profile. The four functions of
 * the namespace do the access, and the global accessors fix a section, a key and a default on top
 * of them. A default is only handed to the read, not stored by it. Nothing is cached here: a
 * getter asks the profile again at every call.
 */
#include "app/perfil.h"

#include "profile/profile.h"

namespace orv::app::perfil {

int LeerEntero(const char* seccion, const char* clave, int defecto) {
  return static_cast<int>(orv::AppProfile().GetProfileInt(seccion, clave, defecto));
}

CString LeerTexto(const char* seccion, const char* clave, const char* defecto) {
  return orv::AppProfile().GetProfileString(seccion, clave, defecto);
}

BOOL EscribirEntero(const char* seccion, const char* clave, int valor) {
  return orv::AppProfile().WriteProfileInt(seccion, clave, valor);
}

// A null value is written as an empty text; the section and the key are passed on as they come.
BOOL EscribirTexto(const char* seccion, const char* clave, const char* valor) {
  return orv::AppProfile().WriteProfileString(seccion, clave, valor ? valor : "");
}

}  // namespace orv::app::perfil

using namespace orv::app::perfil;

int GetAbrirConPlantilla() { return LeerEntero(kInicio, kAbrirConPlantilla, 0); }
CString GetNombrePlantilla() { return LeerTexto(kInicio, kNombrePlantilla); }
int GetAbrirUltimoWorkspace() { return LeerEntero(kInicio, kAbrirUltimoWorkspace, 1); }
// The setters drop the BOOL of the write; a caller that must know the outcome calls EscribirEntero
// itself.
void SetAbrirUltimoWorkspace(int valor) { EscribirEntero(kInicio, kAbrirUltimoWorkspace, valor); }
int GetSolicitarUsuarioPassword() { return LeerEntero(kInicio, kSolicitarUsuarioPassword, 1); }
int GetCargarServidor() { return LeerEntero(kInicio, kCargarServidor, 1); }
int GetVerificarIntegridadVba() { return LeerEntero(kInicio, kVerificarIntegridadVba, 1); }
void SetVerificarIntegridadVba(int valor) { EscribirEntero(kInicio, kVerificarIntegridadVba, valor); }
int GetUltimaSalidaErronea() { return LeerEntero(kInicio, kUltimaSalidaErronea, 0); }
void SetUltimaSalidaErronea(int valor) { EscribirEntero(kInicio, kUltimaSalidaErronea, valor); }
int GetCargarMenuFlotante() { return LeerEntero(kInicio, kCargarMenuFlotante, 0); }
void SetCargarMenuFlotante(int valor) { EscribirEntero(kInicio, kCargarMenuFlotante, valor); }
int GetOperacionesPosiciones() { return LeerEntero(kInicio, kOperacionesPosiciones, kOperacionesPosicionesDefecto); }
void SetOperacionesPosiciones(int valor) { EscribirEntero(kInicio, kOperacionesPosiciones, valor); }
int GetBeepNoticias() { return LeerEntero(kGraficos, kBeepNoticias, 0); }

void RestablecerPlantillaPuntual() {
  // Both halves are copied together, so the flag and the name describe the same template. They
  // come through the getters, so a key missing from the default template is written here with its
  // default value.
  EscribirEntero(kInicio, kAbrirConPlantillaPuntual, GetAbrirConPlantilla());
  EscribirTexto(kInicio, kNombrePlantillaPuntual, GetNombrePlantilla());
}
