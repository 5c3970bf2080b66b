// What the quote-table benchmarks share: a file of the source tree, and an application directory
// and a profile of the benchmark's own holding the shipped quote-field list (it names the default
// columns), with the typing tip already seen and the Qt application made, off screen.
#pragma once

#include "profile/profile.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "profile/registry.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "utilkit/appdir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline std::string FuenteTablas(const std::string& relativo) {
  const char* raiz = std::getenv("ORV_SOURCE_DIR");
  return (raiz ? std::string(raiz) : orv::BuildSourceTree()) + "/" + relativo;
}

// `prefijo` names the temporary folder ("orv-tablas" gives /tmp/orv-tablas-XXXXXX); the
// application directory is returned (ending in '/').
inline std::string PrepararAplicacionTablas(const char* prefijo) {
  namespace fs = std::filesystem;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string carpeta = (fs::temp_directory_path() / (std::string(prefijo) + "-XXXXXX")).string();
  if (!::mkdtemp(carpeta.data())) std::abort();
  ::setenv("XDG_DATA_HOME", (carpeta + "/datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (carpeta + "/config").c_str(), 1);
  orv::SetConfigRootForTest(carpeta + "/config");
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  const std::string app = GetAppDirectory().GetString();
  const std::string campos = app + "Datos/General/campos.txt";
  fs::create_directories(fs::path(campos).parent_path());
  fs::copy_file(FuenteTablas("data/Datos/General/campos.txt"), campos, fs::copy_options::overwrite_existing);
  orv::AppProfile().WriteProfileString("Path", "Campos", campos.c_str());
  orv::AppProfile().WriteProfileInt("Tablas", "Tip", 1);
  orv::EnsureQtApp();
  return app;
}

// A table object linked below `feed` with its grid in a window of its own (`host`, made here), as
// a chart panel builds them: silent, its default columns laid out. The table object owns the grid.
inline CListaTick* CrearTablaBanco(CObjectYrb& feed, CWnd& host, CTablaConTicks*& tabla) {
  host.CreateEx(0, nullptr, "Banco", WS_POPUP, 0, 0, 820, 740, nullptr, 0);
  tabla = new CTablaConTicks(nullptr, nullptr, nullptr);
  feed.AddLink(tabla);
  auto* lista = new CListaTick(tabla, nullptr);
  tabla->m_pLista = lista;
  lista->SetModoSilencio(1);
  lista->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 690), &host, 123);
  tabla->Inicializate();
  return lista;
}

}  // namespace bench
