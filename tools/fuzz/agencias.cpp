// The news agencies file ("Documentos/Noticias/agencias.txt" below the application directory)
// read from any bytes as the news window reads it when it opens (CargarAgenciasNoticias). The
// window always ends with agencies: the file's, or the built-in ones when the file gives none.
// Every agency is UTF-8 text of one line, its code without ';'; reading the file again gives the
// same list; each agency is found by its code and its name, and registering and unregistering them
// passes every code up to the data server.
#include "qt.h"

#include "base/codepage.h"
#include "newsroom/documentonoticias.h"
#include "profile/profile.h"
#include "utilkit/appdir.h"
#include "yrbcore/objectyrb.h"
#include "yrbcore/registros.h"

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The data-server link: counts the codes registered and unregistered through it.
class Enlace : public CObjectYrb {
public:
  int altas = 0;
  int bajas = 0;
  int RegistrarSimbolo(st_registrar_simbolo, int) override {
    ++altas;
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo) override {
    ++bajas;
    return 1;
  }
};

bool Utf8(const CString& texto) {
  const char* p = texto.GetString();
  const char* fin = p + texto.GetLength();
  while (p < fin)
    if (orv::DecodeUtf8(p, fin) == orv::kInvalidUtf8) return false;
  return true;
}

std::vector<std::string> Lista(const CDocumentoNoticias& doc) {
  std::vector<std::string> v;
  for (INT_PTR i = 0; i < doc.GetAgencias().GetSize(); ++i) {
    v.emplace_back(doc.GetAgencias()[i].Codigo.View());
    v.emplace_back(doc.GetAgencias()[i].Nombre.View());
  }
  return v;
}

std::string g_ruta;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (orv::fuzz::Scratch() + "config").c_str(), 1);
  orv::fuzz::StartQt();
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  const std::string carpeta = std::string(GetAppDirectory("Config", "Directory").View()) + "Documentos/Noticias/";
  std::filesystem::create_directories(carpeta);
  g_ruta = carpeta + "agencias.txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(g_ruta, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) orv::fuzz::Fail("cannot write the agencies file");
  }
  Enlace enlace;
  CDocumentoNoticias doc;
  doc.SetObjectYrb(&enlace);
  const bool delArchivo = doc.CargarAgenciasArchivo() == 0;
  const std::vector<std::string> primera = Lista(doc);
  orv::fuzz::Check(delArchivo == !primera.empty(), "the agencies file said otherwise than the agencies it gave");
  doc.CargarAgenciasNoticias();
  orv::fuzz::Check(doc.GetAgencias().GetSize() > 0, "the window has no agency");
  if (delArchivo) orv::fuzz::Check(Lista(doc) == primera, "reading the agencies file again gave another list");

  const auto& agencias = doc.GetAgencias();
  for (INT_PTR i = 0; i < agencias.GetSize(); ++i) {
    const tagAgenciaNoticias& a = agencias[i];
    orv::fuzz::Check(Utf8(a.Codigo) && Utf8(a.Nombre), "an agency is not UTF-8 text");
    orv::fuzz::Check(a.Codigo.Find('\n') < 0 && a.Nombre.Find('\n') < 0, "an agency spans lines");
    orv::fuzz::Check(a.Codigo.Find(';') < 0, "an agency's code holds the separator");
    const int porCodigo = doc.FindAgenciaByCod(a.Codigo);
    orv::fuzz::Check(porCodigo >= 0 && porCodigo <= i && agencias[porCodigo].Codigo == a.Codigo,
                     "an agency is not found by its code");
    const int porNombre = doc.FindAgenciaByName(a.Nombre);
    orv::fuzz::Check(porNombre >= 0 && porNombre <= i && agencias[porNombre].Nombre == a.Nombre,
                     "an agency is not found by its name");
  }
  doc.RegistrarAgencias();
  doc.DesRegistrarAgencias();
  orv::fuzz::Check(enlace.altas == agencias.GetSize() && enlace.bajas == agencias.GetSize(),
                   "an agency's code did not reach the data server");
  doc.SetObjectYrb(nullptr);
  return 0;
}
