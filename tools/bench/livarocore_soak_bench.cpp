// Soak of the data server: ticks per second from livaro through the bus into a client for 1, 100
// and 1000 registered symbols, and the time from a tick step's creation on the server to the
// arrival of its tick message in the client.
//
// The server runs on its own thread with its own bus object (as a separate program would), set to
// 1000 steps a second so that it produces as fast as the path allows; the client pumps its own
// endpoint on the benchmark thread. Each iteration pumps for 100 ms. BM_SoakConParado adds a second
// client that registers the same symbols and then stops (its thread never takes a message again,
// as a program that hangs): the live client must not notice it. Counters:
//   lineas/s      tick lines (one field of one symbol) delivered per second
//   mensajes/s    tick messages (2000) delivered per second (one per step and client)
//   lat_media_us, lat_p50_us, lat_p99_us   creation of a message's newest step to its arrival
//   fusiones      log lines of merged backlogs of the live client (0 when it kept up)
#include "base/thread.h"
#include "livaro/cliente.h"
#include "livaro_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

namespace {

using namespace orv::livaro;
using bench::Reloj;

// A client on a thread of its own that logs in, registers the codes when told and then, once it has
// taken its first ticks, takes nothing until it is destroyed.
class ClienteParado {
public:
  ClienteParado(orv::ipc::ScratchBus& scratch, const std::vector<std::string>& codigos) {
    std::promise<bool> listo;
    auto conectado = listo.get_future();
    registrado = m_registrado.get_future();
    m_hilo.Start([&, codigos](orv::WorkerThread&) -> DWORD {
      CClienteLivaro::Opciones o;
      o.bus = scratch.OpenPeer();
      o.verificarPrograma = false;
      CClienteLivaro c(o);
      bool primero = false;
      c.alMensaje = [&](const orv::rt::MensajeServidor& m) { primero = primero || m.codigo == orv::rt::kTick; };
      std::string error;
      const bool ok = c.Conectar("parado", "", &error);
      listo.set_value(ok);
      if (!ok) return 1;
      m_registrar.get_future().wait();
      c.Registrar(codigos);
      c.Esperar(5000, [&] { return primero; });
      m_registrado.set_value();
      m_fin.get_future().wait();
      return 0;
    });
    ok = conectado.get();
  }
  // Registers its codes; `registrado` is ready once it has taken its first ticks and stopped.
  void Registrar() { m_registrar.set_value(); }
  std::future<void> registrado;
  ~ClienteParado() {
    m_fin.set_value();
    m_hilo.Join(INFINITE);
  }
  bool ok = false;

private:
  std::promise<void> m_registrar, m_registrado;
  std::promise<void> m_fin;
  orv::WorkerThread m_hilo;
};

void Soak(benchmark::State& state, bool conParado) {
  const int n = int(state.range(0));
  const double pasosPorSegundo = double(state.range(1));
  char plantilla[] = "/tmp/livaro-soak-XXXXXX";
  const std::string dir = std::string(::mkdtemp(plantilla)) + "/";
  bench::EscribirSimbolos(dir, n, "010001B");
  orv::ipc::ScratchBus scratch;
  std::mutex lockRegistro;
  std::vector<std::string> registro;
  bench::ServidorBench servidor(dir, pasosPorSegundo, scratch, [&](const std::string& l) {
    std::lock_guard<std::mutex> g(lockRegistro);
    registro.push_back(l);
  });
  if (!servidor) {
    state.SkipWithError("el servidor no arrancó");
    return;
  }
  CClienteLivaro::Opciones oc;
  oc.bus = scratch.OpenPeer();
  oc.verificarPrograma = false;
  CClienteLivaro cliente(oc);
  std::uint64_t mensajes = 0, lineas = 0;
  bool medir = false;
  std::vector<double> latencias;
  // The step of a message: the live client registers first, so every source starts with step 1 and
  // the first symbol's trade count (field 16, one more each step) is the step's number. A client
  // that fell behind gets steps merged, so counting messages would not tell.
  const std::string marca = "010001B0000\t16\t";
  cliente.alMensaje = [&](const orv::rt::MensajeServidor& m) {
    if (m.codigo != orv::rt::kTick) return;
    const auto ahora = Reloj::now();
    ++mensajes;
    if (!medir) return;
    const std::string_view texto = m.texto.View();
    lineas += std::size_t(std::count(texto.begin(), texto.end(), '\n')) + 1;
    const auto p = texto.rfind(marca);
    if (p == std::string_view::npos) return;
    std::uint64_t paso = 0;
    for (std::size_t i = p + marca.size(); i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i)
      paso = paso * 10 + std::uint64_t(texto[i] - '0');
    Reloj::time_point creado;
    if (servidor.Creado(paso, creado))
      latencias.push_back(std::chrono::duration<double, std::micro>(ahora - creado).count());
  };
  std::string error;
  if (!cliente.Conectar("soak", "", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::uint64_t idVivo = cliente.Id().value;
  (void)mensajes;
  std::vector<std::string> codigos;
  char codigo[23];
  for (int i = 0; i < n; ++i) {
    std::snprintf(codigo, sizeof codigo, "010001B%04d", i);
    codigos.emplace_back(codigo);
  }
  std::unique_ptr<ClienteParado> parado;
  if (conParado) {
    parado = std::make_unique<ClienteParado>(scratch, codigos);
    if (!parado->ok) {
      state.SkipWithError("el cliente parado no se conectó");
      return;
    }
  }
  // The live client registers first, so that its n-th tick message is the n-th step.
  cliente.Registrar(codigos);
  if (parado) {
    parado->Registrar();
    cliente.Esperar(10000, [&] { return parado->registrado.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  }
  cliente.Esperar(300);  // warm up
  medir = true;
  const auto inicio = Reloj::now();
  for (auto _ : state) cliente.Esperar(100);
  const double segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
  medir = false;
  cliente.Desconectar();
  servidor.Detener();
  parado.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);

  std::sort(latencias.begin(), latencias.end());
  auto pct = [&](double p) { return latencias.empty() ? 0.0 : latencias[std::size_t(p * (latencias.size() - 1))]; };
  double media = 0;
  for (double l : latencias) media += l;
  if (!latencias.empty()) media /= double(latencias.size());
  state.counters["lineas/s"] = double(lineas) / segundos;
  state.counters["mensajes/s"] = double(latencias.size()) / segundos;
  state.counters["lat_media_us"] = media;
  state.counters["lat_p50_us"] = pct(0.5);
  state.counters["lat_p99_us"] = pct(0.99);
  std::lock_guard<std::mutex> g(lockRegistro);
  const std::string vivo = "cliente " + std::to_string(idVivo) + ":";
  state.counters["fusiones"] = double(std::count_if(registro.begin(), registro.end(), [&](const std::string& l) {
    return l.find(vivo) != std::string::npos && l.find("fusionadas") != std::string::npos;
  }));
}

void BM_Soak(benchmark::State& state) { Soak(state, false); }
void BM_SoakConParado(benchmark::State& state) { Soak(state, true); }
// Arguments: registered symbols, steps per second.
BENCHMARK(BM_Soak)
    ->Args({1, 1000})
    ->Args({100, 1000})
    ->Args({100, 500})
    ->Args({1000, 1000})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SoakConParado)->Args({100, 1000})->Args({100, 500})->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
