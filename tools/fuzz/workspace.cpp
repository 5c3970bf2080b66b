// A workspace file (".fgw") as a whole: the fuzzer's bytes are the file, opened as the main frame
// opens a workspace (CWksManager::SetRuta, then Abrir): its "Version" record, its command list
// ("WksFile", one archive string per window) whose windows of kinds 500, 550 and 560 are made again
// through the host's factory and handed their command strings, the charts of "Graphics" counted for
// the progress bar, and the defective-workspace question when the list is empty (answered with its
// default button). A 300 command finds no chart template here and fails as a document that does not
// open.
//
// After each input: the file holds the bytes it had (an open never writes), every window the
// factory made is registered once while it lives and not at all once it failed, nothing else is
// registered, the manager is idle and holds no file, storage, archive or progress bar.
//
// With FUZZ_WORKSPACE_SEMILLAS=<folder> in the environment, the set-up writes into that folder
// the seeds: workspaces saved by the manager itself (CWksManager::Nuevo, then Guardar) with windows
// of each kind, an empty list, and a chart stored in "Graphics" (its archive taken from the chart
// file's seed that FUZZ_WORKSPACE_GRAFICO names).
#include "wholestacks.h"
#include "workspace.h"

#include "storage/storage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using orv::fuzz::Anfitrion;
using orv::fuzz::Check;
using orv::fuzz::Fail;

std::string Leer(const std::string& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool CodigoConocido(int r) {
  return r == CWksManager::WKS_HECHO || r == CWksManager::WKS_ERROR_ARCHIVO || r == CWksManager::WKS_ERROR_DOCUMENTO ||
         r == CWksManager::WKS_NOMBRE_NO_VALIDO;
}

// ---- the seeds

// A new workspace at `ruta` saved by the manager with one window of each kind in `comandos` (each
// window's own command string `propio`), and, when `grafico` is given, a chart's storage with
// that archive written into "Graphics" beforehand as a chart document writes it.
void Guardado(const std::string& ruta, const std::vector<std::pair<int, const char*>>& comandos,
              const std::string* grafico) {
  std::filesystem::remove(ruta);
  CWksManager wks;
  wks.Inicializa();
  Check(wks.Nuevo(CString(ruta)) == CWksManager::WKS_HECHO, "seed: no new workspace");
  Anfitrion anfitrion(wks);
  wks.SetAnfitrion(&anfitrion);
  if (grafico) {
    Check(wks.AbrirStorage(1, 0) == CWksManager::STORAGE_ABIERTO, "seed: the workspace file does not open");
    IStorage* graficos = wks.GetStorage(CWksManager::STORAGE_GRAFICOS);
    IStorage* g = nullptr;
    IStream* s = nullptr;
    if (!graficos || FAILED(graficos->CreateStorage("SemillaMG0.cgd", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                    0, 0, &g)) ||
        FAILED(g->CreateStream("MGDFile", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)))
      Fail("seed: no chart storage");
    ULONG n = 0;
    s->Write(grafico->data(), static_cast<ULONG>(grafico->size()), &n);
    s->Release();
    g->Commit(STGC_DEFAULT);
    g->Release();
    Check(wks.CerrarStorage(TRUE), "seed: the chart storage does not close");
  }
  for (auto [id, propio] : comandos) {
    CWnd* w = anfitrion.CrearVentanaComando(id);
    Check(w != nullptr, "seed: no window");
    static_cast<orv::fuzz::CVentanaTipo*>(w)->propio = propio;
  }
  wks.SetModificado(TRUE);
  Check(wks.Guardar(FALSE) == CWksManager::WKS_HECHO, "seed: the workspace does not save");
  wks.SetAnfitrion(nullptr);
}

void Semillas(const std::filesystem::path& carpeta) {
  std::filesystem::create_directories(carpeta);
  const std::string ruta = orv::fuzz::Scratch() + "Semilla.fgw";
  const auto copiar = [&](const char* nombre) { std::filesystem::copy_file(ruta, carpeta / nombre,
                                                                           std::filesystem::copy_options::overwrite_existing); };
  Guardado(ruta, {}, nullptr);
  copiar("vacio.fgw");
  Guardado(ruta, {{CWksManager::COMANDO_VISOR, "1=EURUSD;2=4"}, {CWksManager::COMANDO_POSICIONES, "1=SAN"},
                  {CWksManager::COMANDO_TICKER, "1=lista.tkh"}},
           nullptr);
  copiar("tipos.fgw");
  Guardado(ruta, {{CWksManager::COMANDO_VISOR, "1=falla"}, {CWksManager::COMANDO_TICKER, "1=lanza"}}, nullptr);
  copiar("tipos-fallidos.fgw");
  // A chart's archive: FUZZ_WORKSPACE_GRAFICO names a seed of the chart file's target (two bytes of
  // length, the version record, the archive).
  std::string grafico;
  if (const char* semilla = std::getenv("FUZZ_WORKSPACE_GRAFICO")) {
    const std::string bytes = Leer(semilla);
    if (bytes.size() >= 2)
      grafico = bytes.substr(std::min<std::size_t>(bytes.size(), 2 + (static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8)));
  }
  Guardado(ruta, {{CWksManager::COMANDO_POSICIONES, "1=SAN"}}, &grafico);
  copiar("grafico.fgw");
  Guardado(ruta, {}, &grafico);
  copiar("solo-graficos.fgw");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::PrepararWorkspace();
  if (const char* carpeta = std::getenv("FUZZ_WORKSPACE_SEMILLAS")) {
    Semillas(carpeta);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orv::fuzz::Text(data, size);
  const std::string ruta = orv::fuzz::WriteScratch("Entrada.fgw", bytes);
  {
    CWksManager wks;
    wks.Inicializa();
    wks.SetRuta(CString(ruta));
    Anfitrion anfitrion(wks);
    wks.SetAnfitrion(&anfitrion);
    const int resultado = wks.Abrir();
    Check(CodigoConocido(resultado), "an open answered a code of no open");

    const std::vector<CWnd*> registradas = wks.GetVentanas();
    for (CWnd* w : registradas)
      Check(std::count(registradas.begin(), registradas.end(), w) == 1, "a window is registered twice");
    int vivas = 0;
    for (auto& v : anfitrion.ventanas) {
      const bool viva = ::IsWindow(v->GetSafeHwnd()) && !v->propio.IsEmpty();
      const bool registrada = std::find(registradas.begin(), registradas.end(), v.get()) != registradas.end();
      if (viva) ++vivas;
      Check(viva == registrada, viva ? "a window the workspace opened is not registered"
                                     : "a window that failed stays registered");
    }
    Check(static_cast<int>(registradas.size()) == vivas, "a window the factory did not make is registered");
    Check(wks.GetOperacion() == CWksManager::OPERACION_NINGUNA, "the manager stays busy after an open");
    for (int tipo : {CWksManager::STORAGE_RAIZ, CWksManager::STORAGE_GRAFICOS, CWksManager::STORAGE_TEMPORAL})
      Check(wks.GetStorage(tipo) == nullptr, "the workspace file stays open after an open");
    Check(wks.GetArchivoComandos() == nullptr, "the command archive stays open after an open");
    Check(wks.GetBarraProgreso() == nullptr, "the progress bar stays after an open");
    wks.SetAnfitrion(nullptr);
  }
  Check(Leer(ruta) == bytes, "opening a workspace changed its file");
  return 0;
}
