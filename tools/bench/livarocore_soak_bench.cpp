// Soak of the data server: ticks per second from livaro through the bus into a client for 1, 100
// and 1000 registered symbols, and the time from a tick step's creation on the server to the
// arrival of its tick message in the client.
//
// The server runs on its own thread with its own bus object (as a separate program would), set to
// 1000 steps a second so that it produces as fast as the path allows; the client pumps its own
// endpoint on the benchmark thread. Each iteration pumps for 100 ms. Counters:
//   lineas/s      tick lines (one field of one symbol) delivered per second
//   mensajes/s    tick messages (2000) delivered per second (one per step and client)
//   lat_media_us, lat_p50_us, lat_p99_us   step creation to message arrival
#include "base/thread.h"
#include "ipc/scratchbus.h"
#include "livaro/cliente.h"
#include "livaro/servidor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;
using namespace orv::livaro;

constexpr std::size_t kTamSimbolo = 1744;

std::string Fuente(const std::string& relativo) {
  const char* raiz = std::getenv("ORV_SOURCE_DIR");
  if (raiz) return std::string(raiz) + "/" + relativo;
  // This file lies in <source>/tools/bench/.
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relativo).string();
}

// An application directory whose symbol database holds `n` symbols made from the first default one.
std::string PrepararDirectorio(int n) {
  char plantilla[] = "/tmp/livaro-soak-XXXXXX";
  std::string dir = std::string(::mkdtemp(plantilla)) + "/";
  std::filesystem::create_directories(dir + "Datos/General");
  std::filesystem::copy_file(Fuente("data/Datos/General/Mercados.dat"), dir + "Datos/General/Mercados.dat");
  std::ifstream f(Fuente("data/Datos/General/Simbolos.dat"), std::ios::binary);
  std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<char> registro(d.end() - 40 * kTamSimbolo, d.end() - 39 * kTamSimbolo);
  std::ofstream o(dir + "Datos/General/Simbolos.dat", std::ios::binary);
  const std::uint16_t cuenta = std::uint16_t(n);
  o.write(reinterpret_cast<const char*>(&cuenta), 2);
  for (int i = 0; i < n; ++i) {
    std::vector<char> r = registro;
    char codigo[23] = {};
    std::snprintf(codigo, sizeof codigo, "010001B%04d", i);
    std::memcpy(r.data() + 364, codigo, sizeof codigo);
    char ruta[261] = {};
    std::snprintf(ruta, sizeof ruta, "Livaro/Datos/01/0001/%s", codigo);
    std::memcpy(r.data(), ruta, sizeof ruta);
    o.write(r.data(), std::streamsize(r.size()));
  }
  return dir;
}

void BM_Soak(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string dir = PrepararDirectorio(n);
  orv::ipc::ScratchBus scratch;
  std::mutex lock;
  std::vector<Reloj::time_point> creados(1, Reloj::time_point{});
  Ajustes a;
  a.modoDemo = true;
  a.generar = false;
  a.ticksPorSegundo = 1000;
  std::promise<CServidorLivaro*> listo;
  orv::WorkerThread hilo([&](orv::WorkerThread&) -> DWORD {
    CServidorLivaro::Opciones o;
    o.dirAplicacion = dir;
    o.bus = scratch.OpenPeer();
    o.ajustes = a;
    o.registro = [](const std::string&) {};
    o.alCrearTicks = [&](std::uint64_t paso) {
      std::lock_guard<std::mutex> l(lock);
      creados.resize(std::max<std::size_t>(creados.size(), paso + 1));
      creados[paso] = Reloj::now();
    };
    CServidorLivaro s(o);
    std::string error;
    if (!s.Iniciar(&error)) {
      listo.set_value(nullptr);
      return 1;
    }
    listo.set_value(&s);
    s.Ejecutar();
    return 0;
  });
  CServidorLivaro* servidor = listo.get_future().get();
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
  cliente.alMensaje = [&](const orv::rt::MensajeServidor& m) {
    if (m.codigo != orv::rt::kTick) return;
    const auto ahora = Reloj::now();
    ++mensajes;
    if (!medir) return;
    lineas += std::size_t(std::count(m.texto.View().begin(), m.texto.View().end(), '\n')) + 1;
    std::lock_guard<std::mutex> l(lock);
    if (mensajes < creados.size())
      latencias.push_back(std::chrono::duration<double, std::micro>(ahora - creados[mensajes]).count());
  };
  std::string error;
  if (!cliente.Conectar("soak", "", &error)) {
    state.SkipWithError(error.c_str());
    servidor->Detener();
    return;
  }
  std::vector<std::string> codigos;
  char codigo[23];
  for (int i = 0; i < n; ++i) {
    std::snprintf(codigo, sizeof codigo, "010001B%04d", i);
    codigos.emplace_back(codigo);
  }
  cliente.Registrar(codigos);
  cliente.Esperar(300);  // warm up
  medir = true;
  const auto inicio = Reloj::now();
  for (auto _ : state) cliente.Esperar(100);
  const double segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
  medir = false;
  cliente.Desconectar();
  servidor->Detener();
  hilo.Join(10000);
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
}
BENCHMARK(BM_Soak)->Arg(1)->Arg(100)->Arg(1000)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
