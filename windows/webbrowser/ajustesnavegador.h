// Where the web browser finds its pages and its favourites.
//
// The start page (the first page a new browser window opens): the profile's "Inicio"/"HomeWeb";
// when that is empty, the redirect service's page for the document's redirect id: the host of
// "Navegador"/"ServidorRedireccion" ("https://" put before a host written without a scheme), then
// "/redirect.asp?idDefault=" and the id; with neither, "about:blank".
//
// The tool bar's home and search buttons go to "Navegador"/"PaginaInicio" and
// "Navegador"/"PaginaBusqueda" (default "about:blank"), not to the start page.
//
// The favourites folder: the value "Favorites" of the user's shell folders key in the registry
// store, its %NAME% parts replaced from the environment; without it, <dir>/Favoritos/.
#pragma once

#include "base/cstring.h"

namespace orv::navegador {

inline constexpr const char* kSeccionInicio = "Inicio";
inline constexpr const char* kClaveHomeWeb = "HomeWeb";
inline constexpr const char* kSeccionNavegador = "Navegador";
inline constexpr const char* kClaveServidorRedireccion = "ServidorRedireccion";
inline constexpr const char* kClavePaginaInicio = "PaginaInicio";
inline constexpr const char* kClavePaginaBusqueda = "PaginaBusqueda";
inline constexpr const char* kRutaRedireccion = "/redirect.asp?idDefault=";
inline constexpr const char* kIdRedirectDefecto = "-1";

// The shell folders key (under the current user) and the value naming the favourites folder.
inline constexpr const char* kClaveCarpetasShell = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline constexpr const char* kValorFavoritos = "Favorites";

// The start page for these settings (the id is written into the query escaped).
CString DireccionInicio(const CString& homeWeb, const CString& servidorRedireccion, const CString& idRedirect);
// The same from the profile.
CString DireccionInicioConfigurada(const CString& idRedirect);
// The pages of the home and search buttons, from the profile.
CString PaginaInicioPropia();
CString PaginaBusquedaPropia();

// "%NAME%" replaced by the variable's value; an unknown name, or a lone '%', stays as written.
CString ExpandirVariables(const CString& texto);
// The favourites folder, ending in '/'.
CString CarpetaFavoritos();

}  // namespace orv::navegador
