// The start page, the home and search pages, and the favourites folder.
#include "webbrowser/ajustesnavegador.h"

#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace orv::navegador;

TEST(DireccionInicio, HomeWebElseTheRedirectServiceElseABlankPage) {
  struct Caso {
    const char* homeWeb;
    const char* servidor;
    const char* id;
    const char* esperada;
  };
  const Caso casos[] = {
      {"http://inicio.example/portada.htm", "redir.example", "77", "http://inicio.example/portada.htm"},
      {"", "redir.example", "-1", "https://redir.example/redirect.asp?idDefault=-1"},
      {"", "http://127.0.0.1:8080/", "-1", "http://127.0.0.1:8080/redirect.asp?idDefault=-1"},
      {"", "https://redir.example", "Socio 7&x=1", "https://redir.example/redirect.asp?idDefault=Socio%207%26x%3D1"},
      {"   ", " redir.example ", "12", "https://redir.example/redirect.asp?idDefault=12"},
      {"", "", "-1", "about:blank"},
      {"", "", "55", "about:blank"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(DireccionInicio(c.homeWeb, c.servidor, c.id), c.esperada) << c.homeWeb << " | " << c.servidor;
}

TEST(ExpandirVariables, NamesBetweenPercentSignsTakeTheEnvironment) {
  ::setenv("ORV_PRUEBA_NAV", "/home/ana", 1);
  ::unsetenv("ORV_PRUEBA_NAV_NO");
  struct Caso {
    const char* texto;
    const char* esperado;
  };
  // A name that is not set stays as written, percent signs included, and so does a lone or empty
  // pair. In "50%%ORV_PRUEBA_NAV%" the first sign is kept as text and the second opens the name.
  const Caso casos[] = {
      {"%ORV_PRUEBA_NAV%/Favoritos", "/home/ana/Favoritos"},
      {"a%ORV_PRUEBA_NAV%b%ORV_PRUEBA_NAV%", "a/home/anab/home/ana"},
      {"%ORV_PRUEBA_NAV_NO%/x", "%ORV_PRUEBA_NAV_NO%/x"},
      {"100% seguro", "100% seguro"},
      {"50%%ORV_PRUEBA_NAV%", "50%/home/ana"},
      {"%%", "%%"},
      {"sin variables", "sin variables"},
  };
  for (const Caso& c : casos) EXPECT_EQ(ExpandirVariables(c.texto), c.esperado) << c.texto;
  ::unsetenv("ORV_PRUEBA_NAV");
}

class AjustesNavegador : public orv::test::AppFolders {
protected:
  // The type is separate from the text so that a test can store a value of the wrong type.
  // ASSERT_EQ returns from the function it stands in, which therefore has to return void.
  void Valor(DWORD tipo, const std::string& texto) {
    HKEY clave = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kClaveCarpetasShell, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &clave,
                             nullptr),
              ERROR_SUCCESS);
    // The size counts the closing zero, as the registry expects for strings.
    RegSetValueEx(clave, kValorFavoritos, 0, tipo, reinterpret_cast<const BYTE*>(texto.c_str()),
                  static_cast<DWORD>(texto.size() + 1));
    RegCloseKey(clave);
  }
};

TEST_F(AjustesNavegador, TheStartPageComesFromTheProfile) {
  EXPECT_EQ(DireccionInicioConfigurada("-1"), "about:blank");
  orv::AppProfile().WriteProfileString(kSeccionNavegador, kClaveServidorRedireccion, "redir.example");
  EXPECT_EQ(DireccionInicioConfigurada("-1"), "https://redir.example/redirect.asp?idDefault=-1");
  // The redirect server is still set at this point, so the result shows that the home page goes
  // before it.
  orv::AppProfile().WriteProfileString(kSeccionInicio, kClaveHomeWeb, "http://casa.example/");
  EXPECT_EQ(DireccionInicioConfigurada("-1"), "http://casa.example/");
}

TEST_F(AjustesNavegador, HomeAndSearchPagesDefaultToABlankPage) {
  EXPECT_EQ(PaginaInicioPropia(), "about:blank");
  EXPECT_EQ(PaginaBusquedaPropia(), "about:blank");
  orv::AppProfile().WriteProfileString(kSeccionNavegador, kClavePaginaInicio, "http://portal.example/");
  orv::AppProfile().WriteProfileString(kSeccionNavegador, kClavePaginaBusqueda, "http://buscar.example/");
  // HomeWeb is set as well to show that the view's own home page does not depend on it.
  orv::AppProfile().WriteProfileString(kSeccionInicio, kClaveHomeWeb, "http://otra.example/");
  EXPECT_EQ(PaginaInicioPropia(), "http://portal.example/");
  EXPECT_EQ(PaginaBusquedaPropia(), "http://buscar.example/");
}

TEST_F(AjustesNavegador, TheFavouritesFolderIsTheRegistryValueExpandedElseTheApplicationsOne) {
  // Nothing is in the registry yet, so the application's own folder is the answer.
  EXPECT_EQ(CarpetaFavoritos(), CString(App("Favoritos/").c_str()));
  ::setenv("ORV_PRUEBA_PERFIL", "/home/ana", 1);
  Valor(REG_EXPAND_SZ, "%ORV_PRUEBA_PERFIL%/Favoritos");
  EXPECT_EQ(CarpetaFavoritos(), "/home/ana/Favoritos/");
  // A plain REG_SZ is expanded too, backslashes become slashes, and the final separator is not
  // doubled.
  Valor(REG_SZ, "%ORV_PRUEBA_PERFIL%\\Marcadores\\");
  EXPECT_EQ(CarpetaFavoritos(), "/home/ana/Marcadores/");
  Valor(REG_SZ, "");
  EXPECT_EQ(CarpetaFavoritos(), CString(App("Favoritos/").c_str()));
  // A value that is not a string is ignored, just as the empty one above is.
  Valor(REG_DWORD, "abcd");
  EXPECT_EQ(CarpetaFavoritos(), CString(App("Favoritos/").c_str()));
  ::unsetenv("ORV_PRUEBA_PERFIL");
}

}  // namespace
