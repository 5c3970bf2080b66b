/*
 * Turns the profile, the registry and the environment into the addresses and the folder the
 * browser uses. Profile values pass through LeerPerfil, which trims them, so a blank setting
 * counts as a missing one and the next choice applies. DireccionInicio works only on its
 * arguments, and DireccionInicioConfigurada feeds it from the profile. CarpetaFavoritos reads the
 * shell's value and passes it through ExpandirVariables before tidying the path. Nothing is
 * cached: each call reads its settings again.
 */
#include "webbrowser/ajustesnavegador.h"

#include "profile/profile.h"
#include "profile/registry.h"
#include "utilkit/appdir.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace orv::navegador {
namespace {

CString LeerPerfil(const char* seccion, const char* clave, const char* defecto) {
  CString valor = orv::AppProfile().GetProfileString(seccion, clave, defecto);
  valor.Trim();
  return valor;
}

// The id as a query value: letters, digits and "-_.~" as they are, every other byte as %XX.
CString EscaparConsulta(const CString& texto) {
  static const char kHex[] = "0123456789ABCDEF";
  CString salida;
  for (const char c : texto.View()) {
    // Taken as unsigned because a plain char may be negative for bytes above 0x7F, and the shift
    // would then index outside kHex. Byte 0xE1 gives 14 and 1, written "%E1".
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
        b == '.' || b == '~') {
      salida += c;
    } else {
      salida += '%';
      salida += kHex[b >> 4];
      salida += kHex[b & 0x0F];
    }
  }
  return salida;
}

}  // namespace

CString DireccionInicio(const CString& homeWeb, const CString& servidorRedireccion, const CString& idRedirect) {
  CString home = homeWeb;
  home.Trim();
  if (!home.IsEmpty()) return home;
  CString host = servidorRedireccion;
  host.Trim();
  if (host.IsEmpty()) return "about:blank";
  if (host.Find("://") < 0) host = "https://" + host;
  // kRutaRedireccion begins with '/', so a slash kept here would be doubled.
  host.TrimRight('/');
  return host + kRutaRedireccion + EscaparConsulta(idRedirect);
}

CString DireccionInicioConfigurada(const CString& idRedirect) {
  return DireccionInicio(LeerPerfil(kSeccionInicio, kClaveHomeWeb, ""),
                         LeerPerfil(kSeccionNavegador, kClaveServidorRedireccion, ""), idRedirect);
}

CString PaginaInicioPropia() {
  const CString pagina = LeerPerfil(kSeccionNavegador, kClavePaginaInicio, "about:blank");
  // The default given above serves a missing key; this test serves a key that is present but
  // blank.
  return pagina.IsEmpty() ? CString("about:blank") : pagina;
}

CString PaginaBusquedaPropia() {
  const CString pagina = LeerPerfil(kSeccionNavegador, kClavePaginaBusqueda, "about:blank");
  return pagina.IsEmpty() ? CString("about:blank") : pagina;
}

// In "a%b%HOME%" with no variable "b", the first pass writes "a" and "%b" and resumes at the
// second '%', which then opens HOME. Each pass moves forward, so the loop ends.
CString ExpandirVariables(const CString& texto) {
  const std::string_view s = texto.View();
  CString salida;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t abre = s.find('%', i);
    if (abre == std::string_view::npos) {
      salida += CString(s.substr(i));
      break;
    }
    salida += CString(s.substr(i, abre - i));
    const std::size_t cierra = s.find('%', abre + 1);
    if (cierra == std::string_view::npos) {
      salida += CString(s.substr(abre));
      break;
    }
    const std::string nombre(s.substr(abre + 1, cierra - abre - 1));
    // An empty name, from "%%", is not looked up and counts as unknown.
    const char* valor = nombre.empty() ? nullptr : std::getenv(nombre.c_str());
    if (valor) {
      salida += valor;
      i = cierra + 1;
    } else {
      // Not a variable: the first '%' stays, and the second may open one.
      salida += CString(s.substr(abre, cierra - abre));
      i = cierra;
    }
  }
  return salida;
}

CString CarpetaFavoritos() {
  CString carpeta;
  HKEY clave = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kClaveCarpetasShell, 0, KEY_QUERY_VALUE, &clave) == ERROR_SUCCESS) {
    DWORD tipo = 0, tam = 0;
    // The first query gets only the type and the size; the second fetches the data into a buffer
    // of that size.
    if (RegQueryValueEx(clave, kValorFavoritos, nullptr, &tipo, nullptr, &tam) == ERROR_SUCCESS &&
        (tipo == REG_SZ || tipo == REG_EXPAND_SZ) && tam > 0) {
      // One zero byte more than the data, because a registry string may be stored without its
      // terminator.
      std::vector<BYTE> datos(tam + 1, 0);
      if (RegQueryValueEx(clave, kValorFavoritos, nullptr, &tipo, datos.data(), &tam) == ERROR_SUCCESS)
        carpeta = ExpandirVariables(CString(reinterpret_cast<const char*>(datos.data())));
    }
    RegCloseKey(clave);
  }
  carpeta.Trim();
  carpeta.Replace('\\', '/');
  // Reached with an empty path when the key or value is missing, has another type or is blank.
  if (carpeta.IsEmpty()) return GetAppDirectory() + "Favoritos/";
  if (carpeta.Right(1) != "/") carpeta += '/';
  return carpeta;
}

}  // namespace orv::navegador
