/*
 * Reads a folder tree into a tree of menu items with a flat list of addresses beside it, and turns
 * the items into a real menu. BuildFavoritesMenu starts Carpeta, which calls itself for each
 * sub-folder and shares one Contexto, so a single counter numbers the whole tree. A shortcut's
 * command id and the place of its address both come from that counter and must advance together.
 * LlenarMenu works later from the finished items and does not touch the disk.
 */
#include "webbrowser/favoritos.h"

#include "ui/core/menu.h"
#include "utilkit/errorlog.h"
#include "utilkit/inifile.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace orv::navegador {
namespace {

namespace fs = std::filesystem;

// Shared by all levels of the recursion. It points to the menu being built by BuildFavoritesMenu,
// and avisado keeps the limit line to one per build.
struct Contexto {
  MenuFavoritos* menu = nullptr;
  bool avisado = false;
};

// Sorted by name without regard to case; equal names by their bytes, so the order never depends
// on how the folder lists its entries.
template <typename T>
void Ordenar(std::vector<std::pair<CString, T>>& v) {
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
    const int sinCaso = a.first.CompareNoCase(b.first);
    return sinCaso != 0 ? sinCaso < 0 : a.first.Compare(b.first) < 0;
  });
}

bool TerminaEnUrl(const std::string& nombre) {
  if (nombre.size() < 4) return false;
  // Setting bit 0x20 lowers an ASCII letter: 'U' (0x55) becomes 'u' (0x75).
  const std::string ext = nombre.substr(nombre.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'u' && (ext[2] | 0x20) == 'r' && (ext[3] | 0x20) == 'l';
}

bool Lleno(Contexto& c) {
  // The limit is on the index, not on the number listed: starting from 500 leaves room for 12, the
  // last with index 511 and id 4095.
  if (c.menu->siguiente < kMaxFavoritos) return false;
  if (!c.avisado) {
    c.avisado = true;
    CString linea;
    linea.Format("Favoritos: solo se muestran los %d primeros accesos directos", kMaxFavoritos);
    TRACE_ERROR(linea);
  }
  return true;
}

// The folder is read completely and sorted before anything is numbered, so ids follow the sorted
// order and not that of the disk.
void Carpeta(const fs::path& carpeta, std::vector<ItemFavorito>& items, Contexto& c) {
  std::error_code ec;
  fs::directory_iterator it(carpeta, fs::directory_options::skip_permission_denied, ec);
  if (ec) return;
  std::vector<std::pair<CString, CString>> atajos;   // name, address
  std::vector<std::pair<CString, fs::path>> carpetas;  // name, path
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& e = *it;
    const std::string nombre = e.path().filename().string();
    if (nombre.empty() || nombre == "." || nombre == "..") continue;
    std::error_code ee;
    // is_directory looks through a symbolic link, so the link has to be asked for separately.
    const bool enlace = e.is_symlink(ee);
    if (e.is_directory(ee)) {
      if (!enlace) carpetas.emplace_back(CString(nombre.c_str()), e.path());
      continue;
    }
    if (nombre[0] == '.' || !e.is_regular_file(ee) || !TerminaEnUrl(nombre)) continue;
    CIniFile ini(CString(e.path().string().c_str()));
    // A file that cannot be read gives an empty address, which is refused and logged below.
    const CString direccion = ini.ReadFile() ? ini.GetValue("InternetShortcut", "URL", "") : CString();
    if (!DireccionAdmitida(direccion)) {
      CString linea;
      linea.Format("Favoritos: se omite \"%s\": dirección no admitida \"%s\"", e.path().string().c_str(),
                   direccion.GetString());
      TRACE_ERROR(linea);
      continue;
    }
    atajos.emplace_back(CString(nombre.substr(0, nombre.size() - 4).c_str()), direccion);
  }
  Ordenar(atajos);
  Ordenar(carpetas);

  // The folder's own shortcuts take their numbers first but are shown after the sub-folders, so
  // they wait here until those are added.
  std::vector<ItemFavorito> propios;
  for (auto& [nombre, direccion] : atajos) {
    if (Lleno(c)) break;
    propios.push_back({nombre, kPrimerFavorito + static_cast<UINT>(c.menu->siguiente), {}});
    c.menu->direcciones.push_back(direccion);
    ++c.menu->siguiente;
  }
  for (auto& [nombre, ruta] : carpetas) {
    if (Lleno(c)) break;
    const int antes = c.menu->siguiente;
    ItemFavorito sub{nombre, 0, {}};
    Carpeta(ruta, sub.items, c);
    // An unchanged counter means that no shortcut was listed below, and the sub-folder is dropped.
    if (c.menu->siguiente > antes) items.push_back(std::move(sub));
  }
  for (ItemFavorito& i : propios) items.push_back(std::move(i));
}

// A menu text shows '&' as itself.
CString TextoMenu(const CString& nombre) {
  CString texto = nombre;
  texto.Replace("&", "&&");
  return texto;
}

}  // namespace

bool DireccionAdmitida(const CString& direccion) {
  CString d = direccion;
  d.TrimLeft();
  const int dosPuntos = d.Find(':');
  // No colon, or one at the very start, means no scheme. A path such as "C:/x" is refused too,
  // since its scheme reads as "C".
  if (dosPuntos <= 0) return false;
  const CString esquema = d.Left(dosPuntos);
  return esquema.CompareNoCase("http") == 0 || esquema.CompareNoCase("https") == 0 ||
         esquema.CompareNoCase("file") == 0;
}

MenuFavoritos BuildFavoritesMenu(const CString& carpeta, int primero) {
  MenuFavoritos menu;
  menu.siguiente = std::max(0, primero);
  Contexto c;
  c.menu = &menu;
  if (!carpeta.IsEmpty()) Carpeta(fs::path(carpeta.GetString()), menu.items, c);
  return menu;
}

void LlenarMenu(CMenu& menu, const std::vector<ItemFavorito>& items) {
  for (const ItemFavorito& item : items) {
    if (!item.EsCarpeta()) {
      menu.AppendMenu(MF_STRING, item.id, TextoMenu(item.nombre));
      continue;
    }
    CMenu sub;
    // If the pop-up cannot be created, the folder is skipped with everything in it.
    if (!sub.CreatePopupMenu()) continue;
    LlenarMenu(sub, item.items);
    // Detach gives up the handle; otherwise the destructor of sub would destroy a menu that the
    // parent now holds.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), TextoMenu(item.nombre));
  }
}

}  // namespace orv::navegador
