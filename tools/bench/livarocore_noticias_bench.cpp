// The data server answering a news query over 10,000 stored items of one agency (the answer: the
// newest 150 that pass, then the end line).
//
//   BM_RespuestaServidor   the server's own work for one query: the 1065 text read as a query, the
//                          agency's items filtered from the newest back, the tick lines formed,
//                          joined into message texts and encoded for the wire
//   BM_Referencia          the plain loop beside it: the 150 newest records of a ready vector
//                          joined into one text (what any answer must at least do)
//   BM_ConsultaPorElBus    a client on the bus sends the query and waits for the end line: the
//                          whole path through the server thread and back (the figure of the README)
// The type filter "ECO GEN" lets two items in three pass, so the filter walks about 225 items.
#include "livaro/cliente.h"
#include "livaro/noticias.h"
#include "livaro_bench.h"
#include "realtimefeed/protocolo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace orv::livaro;

constexpr int kItems = 10000;
constexpr const char* kAgencia = "030311KOV.NEWS";
const char* const kTipos[] = {"ECO", "GEN", "DEP"};

std::string TextoItem(int i) {
  char texto[512];
  std::snprintf(texto, sizeof texto,
                "Agencia: %s\nId: %d\nFecha: %02d/12/2026\nHora: %02d:%02d\nTipo: %s\nRegion: España\nIdioma: ES\n"
                "Empresa: 010001TEF\nPrioridad: N\nTitular: Titular de la noticia número %d del día\n\n"
                "La historia de la noticia, con un párrafo de texto corriente.\n",
                kAgencia, i + 1, 1 + i / 1000, i / 60 % 24, i % 60, kTipos[i % 3], i + 1);
  return texto;
}

const std::string& Consulta() {
  static const std::string c = std::string(kAgencia).append("\002ECO GEN\002ES\002*\002*\002");
  return c;
}

CIndiceNoticias& Indice() {
  static CIndiceNoticias indice = [] {
    CIndiceNoticias i;
    for (int n = 0; n < kItems; ++n)
      i.Poner(std::make_shared<const NoticiaLivaro>(*LeerNoticia(TextoItem(n), nullptr)));
    i.Ordenar();
    return i;
  }();
  return indice;
}

void BM_RespuestaServidor(benchmark::State& state) {
  const CIndiceNoticias& indice = Indice();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto consulta = LeerConsultaNoticias(Consulta(), nullptr);
    std::string texto;
    for (const auto& linea : LineasRespuestaConsulta(indice, *consulta)) {
      if (!texto.empty()) texto += '\n';
      texto += linea;
    }
    const auto datos = orv::rt::CodificarTexto(CString(texto.c_str()));
    bytes += datos.size();
    benchmark::DoNotOptimize(datos.data());
  }
  state.counters["bytes"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_RespuestaServidor)->Unit(benchmark::kMicrosecond);

void BM_Referencia(benchmark::State& state) {
  const CIndiceNoticias& indice = Indice();
  std::vector<std::string> registros;
  for (const auto& n : *indice.DeAgencia(kAgencia)) registros.push_back(n->registro);
  for (auto _ : state) {
    std::string texto;
    for (std::size_t i = registros.size() - kMaxNoticiasConsulta; i < registros.size(); ++i) {
      texto += registros[i];
      texto += '\n';
    }
    benchmark::DoNotOptimize(texto.data());
  }
}
BENCHMARK(BM_Referencia)->Unit(benchmark::kMicrosecond);

void BM_ConsultaPorElBus(benchmark::State& state) {
  char plantilla[] = "/tmp/livaro-noticias-XXXXXX";
  const std::string dir = std::string(::mkdtemp(plantilla)) + "/";
  bench::EscribirSimbolos(dir, 1, "010001B");
  std::filesystem::create_directories(dir + "Livaro/Noticias");
  for (int i = 0; i < kItems; ++i) {
    std::ofstream f(dir + "Livaro/Noticias/" + std::to_string(i) + ".txt", std::ios::binary);
    f << TextoItem(i);
  }
  {
    orv::ipc::ScratchBus scratch;
    bench::ServidorBench servidor(dir, 1, scratch);
    if (!servidor) {
      state.SkipWithError("el servidor no arrancó");
      return;
    }
    CClienteLivaro::Opciones oc;
    oc.bus = scratch.OpenPeer();
    oc.verificarPrograma = false;
    CClienteLivaro cliente(oc);
    bool fin = false;
    std::size_t lineas = 0;
    cliente.alMensaje = [&](const orv::rt::MensajeServidor& m) {
      if (m.codigo != orv::rt::kTick) return;
      for (const auto& l : orv::rt::LeerTicks(m.texto.View())) {
        ++lineas;
        if (l.texto == kFinConsultaNoticias) fin = true;
      }
    };
    std::string error;
    if (!cliente.Conectar("bench", "", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const auto datos = orv::rt::CodificarTexto(CString(Consulta().c_str()));
    for (auto _ : state) {
      fin = false;
      lineas = 0;
      cliente.Enviar(orv::rt::kTextoEvento, datos);
      if (!cliente.Esperar(5000, [&] { return fin; })) {
        state.SkipWithError("sin respuesta");
        break;
      }
    }
    state.counters["lineas"] = double(lineas);
    cliente.Desconectar();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ConsultaPorElBus)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
