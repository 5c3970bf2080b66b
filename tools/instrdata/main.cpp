// instrdata [folder]: writes the default instrument files (see universo.h) into `folder`, by
// default the data/Datos/General/ folder of the source tree this tool was built from.
//
// The safe save of the tables passes through the application directory's Temp/ folder, so the
// tool runs with a private, temporary profile and application directory of its own and leaves
// the user's untouched.
#include "universo.h"

#include "utilkit/appdir.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "uso: %s [carpeta]\n", argv[0]);
    return 2;
  }
  const std::string carpeta = argc == 2 ? argv[1] : orv::BuildSourceTree() + "/data/Datos/General/";

  std::string privada = (std::filesystem::temp_directory_path() / "orv-instrdata-XXXXXX").string();
  if (::mkdtemp(privada.data()) == nullptr) {
    std::perror("instrdata: mkdtemp");
    return 1;
  }
  ::setenv("XDG_CONFIG_HOME", (privada + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (privada + "/data").c_str(), 1);
  std::filesystem::create_directories(std::string(GetAppDirectory().View()) + "Temp");

  std::string error;
  const bool ok = orv::instrdata::Generar(carpeta, error);
  std::error_code ignorado;
  std::filesystem::remove_all(privada, ignorado);
  if (!ok) {
    std::fprintf(stderr, "instrdata: %s\n", error.c_str());
    return 1;
  }
  std::printf("instrdata: archivos escritos en %s\n", carpeta.c_str());
  return 0;
}
