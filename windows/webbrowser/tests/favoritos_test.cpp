// The favourites menu built from folder trees of shortcut files.
#include "webbrowser/favoritos.h"

#include "testsupport/app_folders.h"
#include "ui/core/menu.h"
#include "ui/core/qtapp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using orv::navegador::BuildFavoritesMenu;
using orv::navegador::ItemFavorito;
using orv::navegador::MenuFavoritos;

// A menu as text: "name#id" for a shortcut, "[name: ...]" for a folder, items separated by blanks.
std::string Texto(const std::vector<ItemFavorito>& items) {
  // Folders call this function again for their own items. The blank goes before an item when
  // something is already there, so there is none at either end.
  std::string t;
  for (const ItemFavorito& i : items) {
    if (!t.empty()) t += ' ';
    if (i.EsCarpeta()) t += "[" + std::string(i.nombre.View()) + ": " + Texto(i.items) + "]";
    else t += std::string(i.nombre.View()) + "#" + std::to_string(i.id);
  }
  return t;
}

// Entry n belongs to the shortcut numbered n places after the first one, so the tests can check
// the addresses in the order of the ids. Plain strings also print readably when a comparison
// fails.
std::vector<std::string> Direcciones(const MenuFavoritos& m) {
  std::vector<std::string> d;
  for (const CString& s : m.direcciones) d.emplace_back(s.View());
  return d;
}

class Favoritos : public orv::test::AppFolders {
protected:
  // The closing slash matters: callers append relative paths directly.
  std::string Carpeta() const { return scratch_ / "Favoritos/"; }
  // A shortcut file below the favourites folder.
  void Atajo(const std::string& relativa, const std::string& url) const {
    // Sub-folders may be named in the path without being created first, as in
    // "Noticias/diario.url".
    scratch_.Write("Favoritos/" + relativa, "[InternetShortcut]\r\nURL=" + url + "\r\n");
  }
  // Makes the whole chain of folders without putting a file in them.
  void CarpetaVacia(const std::string& relativa) const {
    std::filesystem::create_directories(Carpeta() + relativa);
  }
  std::string ErrorLog() const { return orv::test::ReadFile(App("Error.log")); }
  // The argument is an index, not a command id: index 0 is command 3584.
  MenuFavoritos Construir(int primero = 0) const { return BuildFavoritesMenu(CString(Carpeta().c_str()), primero); }
};

TEST_F(Favoritos, FoldersComeFirstAndEveryGroupSortsWithoutCase) {
  Atajo("zeta.url", "http://z.example/");
  Atajo("Alfa.url", "http://a.example/");
  Atajo("Noticias/diario.url", "https://diario.example/");
  Atajo("Noticias/Boletín.url", "https://boletin.example/");
  Atajo("bolsa/Índices.url", "http://indices.example/");
  const MenuFavoritos m = Construir();
  // Loose shortcuts are numbered first, then the folders' in menu order.
  EXPECT_EQ(Texto(m.items), "[bolsa: Índices#3586] [Noticias: Boletín#3587 diario#3588] Alfa#3584 zeta#3585");
  EXPECT_EQ(Direcciones(m), (std::vector<std::string>{"http://a.example/", "http://z.example/", "http://indices.example/",
                                                      "https://boletin.example/", "https://diario.example/"}));
  // The five shortcuts took the indexes 0 to 4, so 5 is the next free one.
  EXPECT_EQ(m.siguiente, 5);
}

TEST_F(Favoritos, IdsRunDepthFirstThroughNestedFolders) {
  Atajo("r1.url", "http://r1/");
  Atajo("A/a1.url", "http://a1/");
  Atajo("A/B/b1.url", "http://b1/");
  Atajo("A/B/b2.url", "http://b2/");
  Atajo("C/c1.url", "http://c1/");
  const MenuFavoritos m = Construir();
  // Display and numbering differ. Inside A the sub-folder B is shown first, yet a1 takes 3585
  // before B's shortcuts take 3586 and 3587, because a folder numbers its own shortcuts before
  // going down. C follows once the whole of A is done.
  EXPECT_EQ(Texto(m.items), "[A: [B: b1#3586 b2#3587] a1#3585] [C: c1#3588] r1#3584");
  EXPECT_EQ(Direcciones(m), (std::vector<std::string>{"http://r1/", "http://a1/", "http://b1/", "http://b2/", "http://c1/"}));
}

TEST_F(Favoritos, FoldersWithoutShortcutsBelowThemAreLeftOut) {
  Atajo("uno.url", "http://uno/");
  CarpetaVacia("Vacía");
  // Three folders deep and no shortcut anywhere, so the whole branch has to vanish, not just its
  // last folder.
  CarpetaVacia("Ramas/Sin nada/Más hondo");
  // A folder holding nothing but other files counts as empty too.
  scratch_.Write("Favoritos/Notas/leeme.txt", "no es un acceso directo");
  EXPECT_EQ(Texto(Construir().items), "uno#3584");
}

TEST_F(Favoritos, ExtensionInAnyCaseCountsHiddenFilesDoNotHiddenFoldersDo) {
  Atajo("Mayúsculas.URL", "http://m/");
  Atajo("Mezcla.Url", "http://x/");
  Atajo(".oculto.url", "http://oculto/");
  Atajo(".privados/dentro.url", "http://dentro/");
  // Without the dot this is no extension, and in the next name the extension is .txt.
  Atajo("sinpunto-url", "http://no/");
  Atajo("doble.url.txt", "http://no/");
  const MenuFavoritos m = Construir();
  EXPECT_EQ(Texto(m.items), "[.privados: dentro#3586] Mayúsculas#3584 Mezcla#3585");
}

// Refused shortcuts use up no number: c, d and e are skipped and f gets 3586, right after b's
// 3585.
TEST_F(Favoritos, OnlyWebAndFileAddressesAreListedOthersGoToTheErrorLog) {
  Atajo("a.url", "HTTPS://seguro.example/");
  Atajo("b.url", "file:///home/usuario/informe.htm");
  Atajo("c.url", "javascript:alert(1)");
  Atajo("d.url", "mailto:alguien@example.com");
  scratch_.Write("Favoritos/e.url", "[InternetShortcut]\r\nIconIndex=0\r\n");  // no URL at all
  Atajo("f.url", "http://web.example/");
  const MenuFavoritos m = Construir();
  EXPECT_EQ(Texto(m.items), "a#3584 b#3585 f#3586");
  const std::string log = ErrorLog();
  EXPECT_NE(log.find("c.url"), std::string::npos) << log;
  EXPECT_NE(log.find("javascript:alert(1)"), std::string::npos) << log;
  EXPECT_NE(log.find("d.url"), std::string::npos) << log;
  EXPECT_NE(log.find("e.url"), std::string::npos) << log;
  EXPECT_EQ(log.find("f.url"), std::string::npos) << log;
}

TEST_F(Favoritos, TheMenuStopsAtThe512thShortcut) {
  for (int i = 0; i < 515; ++i) {
    char nombre[32];
    // Padding with zeros makes the order by name the same as the order by number, so the last one
    // admitted is s511.
    std::snprintf(nombre, sizeof nombre, "s%03d.url", i);
    Atajo(nombre, "http://s/" + std::to_string(i));
  }
  Atajo("Carpeta/tarde.url", "http://tarde/");
  const MenuFavoritos m = Construir();
  ASSERT_EQ(m.items.size(), 512u);  // the folder does not fit any more
  // The ids run from 3584 to 3584 + 511 = 4095.
  EXPECT_EQ(m.items.back().id, orv::navegador::kUltimoFavorito);
  EXPECT_EQ(std::string(m.items.back().nombre.View()), "s511");
  EXPECT_EQ(m.siguiente, 512);
  EXPECT_EQ(m.direcciones.size(), 512u);
  const std::string log = ErrorLog();
  EXPECT_NE(log.find("512"), std::string::npos);
  // The second search starts just past the first "512", so it finds a repeated message.
  EXPECT_EQ(log.find("512", log.find("512") + 3), std::string::npos) << "one line, not one per shortcut: " << log;
}

TEST_F(Favoritos, TheStopAlsoCutsAFolderHalfWay) {
  // The 510 loose shortcuts take the indexes 0 to 509, which leaves two places for the three in Z:
  // a gets 4094, b gets 4095 and c is dropped.
  for (int i = 0; i < 510; ++i) {
    char nombre[32];
    std::snprintf(nombre, sizeof nombre, "s%03d.url", i);
    Atajo(nombre, "http://s/");
  }
  Atajo("Z/a.url", "http://a/");
  Atajo("Z/b.url", "http://b/");
  Atajo("Z/c.url", "http://c/");
  const MenuFavoritos m = Construir();
  ASSERT_FALSE(m.items.empty());
  // Folders are shown first, so Z is at the front although it was numbered last.
  EXPECT_EQ(Texto({m.items.front()}), "[Z: a#4094 b#4095]");
  EXPECT_EQ(m.siguiente, 512);
}

TEST_F(Favoritos, NumberingStartsAtTheFirstIndexGiven) {
  Atajo("uno.url", "http://uno/");
  const MenuFavoritos m = Construir(7);
  // 3584 + 7 = 3591. The list of addresses is not padded for the seven indexes before it, so its
  // first entry belongs to the first index given.
  EXPECT_EQ(Texto(m.items), "uno#3591");
  EXPECT_EQ(m.siguiente, 8);
  EXPECT_EQ(m.direcciones.size(), 1u);
}

TEST_F(Favoritos, AFolderThatCannotBeListedGivesNothing) {
  // The first index comes back unchanged as the next free one, so a caller can go on numbering
  // from it. An empty path gives no items either.
  const MenuFavoritos m = BuildFavoritesMenu(CString((scratch_ / "no-existe/").c_str()), 3);
  EXPECT_TRUE(m.items.empty());
  EXPECT_EQ(m.siguiente, 3);
  EXPECT_TRUE(BuildFavoritesMenu(CString(), 0).items.empty());
}

TEST_F(Favoritos, AFolderReachedThroughALinkIsNotEntered) {
  Atajo("A/a.url", "http://a/");
  std::error_code ec;
  // The link leads back to the favourites folder that contains A; following it would go round in
  // circles.
  std::filesystem::create_directory_symlink(Carpeta(), Carpeta() + "A/vuelta", ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_EQ(Texto(Construir().items), "[A: a#3584]");
}

TEST(DireccionFavorito, WebAndFileSchemesOnly) {
  struct Caso {
    const char* direccion;
    bool admitida;
  };
  // Case and leading blanks do not matter, but the scheme has to match whole: "httpx" is refused
  // although it begins with "http", and so is an address without a scheme.
  const Caso casos[] = {
      {"http://a/", true},       {"HTTP://A/", true},         {"https://a/", true},
      {"file:///tmp/x.htm", true}, {"  http://a/", true},     {"javascript:void(0)", false},
      {"ftp://a/", false},       {"mailto:x@y", false},       {"", false},
      {"www.example.com", false}, {":http", false},           {"httpx://a/", false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(orv::navegador::DireccionAdmitida(c.direccion), c.admitida) << c.direccion;
}

TEST_F(Favoritos, TheTreeFillsAMenuWithPopUps) {
  // Menus here are built on Qt, so the application object must exist before the first one.
  ASSERT_TRUE(orv::EnsureQtApp());
  Atajo("Tom & Jerry.url", "http://tj/");
  Atajo("Carpeta/dentro.url", "http://dentro/");
  const MenuFavoritos m = Construir();
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  orv::navegador::LlenarMenu(menu, m.items);
  ASSERT_EQ(menu.GetMenuItemCount(), 2u);
  CString texto;
  menu.GetMenuString(0, texto, MF_BYPOSITION);
  EXPECT_EQ(texto, "Carpeta");
  CMenu* sub = menu.GetSubMenu(0);
  ASSERT_NE(sub, nullptr);
  // The loose shortcut was numbered first, so the one in the folder has 3585.
  EXPECT_EQ(sub->GetMenuItemID(0), 3585u);
  menu.GetMenuString(1, texto, MF_BYPOSITION);
  // In a menu text a single "&" marks the access key; doubling it shows the character itself.
  EXPECT_EQ(texto, "Tom && Jerry");
  EXPECT_EQ(menu.GetMenuItemID(1), 3584u);
  // The menu is released by hand once its texts and ids have been checked.
  menu.DestroyMenu();
}

}  // namespace
