// What the benchmarks that run the data server share: the source tree's data files (the tree the
// build came from, or the one ORV_SOURCE_DIR names), a symbol
// database of n made-up symbols, and the server on its own thread with its own bus object (as a
// separate program would), noting when each tick step begins.
#pragma once

#include "base/thread.h"
#include "ipc/scratchbus.h"
#include "livaro/servidor.h"
#include "utilkit/appdir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace orv::livaro::bench {

using Reloj = std::chrono::steady_clock;

inline std::string Fuente(const std::string& relativo) {
  const char* raiz = std::getenv("ORV_SOURCE_DIR");
  return (raiz ? std::string(raiz) : orv::BuildSourceTree()) + "/" + relativo;
}

// Writes <dir>Datos/General/Simbolos.dat with `n` symbols made from the first default one: code
// `prefijo` and four digits (market 0001), name and long name from `nombre` and the same digits
// (the template's when `nombre` is null); and copies Mercados.dat beside it.
inline void EscribirSimbolos(const std::string& dir, int n, const char* prefijo, const char* nombre = nullptr) {
  constexpr std::size_t kTam = 1744, kNombre = 312, kCodigo = 364, kDescripcion = 1348;
  std::filesystem::create_directories(dir + "Datos/General");
  std::filesystem::copy_file(Fuente("data/Datos/General/Mercados.dat"), dir + "Datos/General/Mercados.dat",
                             std::filesystem::copy_options::overwrite_existing);
  std::ifstream f(Fuente("data/Datos/General/Simbolos.dat"), std::ios::binary);
  std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::vector<char> registro(d.end() - 40 * kTam, d.end() - 39 * kTam);
  std::ofstream o(dir + "Datos/General/Simbolos.dat", std::ios::binary);
  const std::uint16_t cuenta = std::uint16_t(n);
  o.write(reinterpret_cast<const char*>(&cuenta), 2);
  for (int i = 0; i < n; ++i) {
    std::vector<char> r = registro;
    char codigo[23] = {}, ruta[261] = {};
    std::snprintf(codigo, sizeof codigo, "%s%04d", prefijo, i);
    std::snprintf(ruta, sizeof ruta, "Livaro/Datos/01/0001/%s", codigo);
    std::memcpy(r.data(), ruta, sizeof ruta);
    std::memcpy(r.data() + kCodigo, codigo, sizeof codigo);
    if (nombre) {
      char texto[51] = {}, largo[100] = {};
      std::snprintf(texto, sizeof texto, "%s %04d", nombre, i);
      std::snprintf(largo, sizeof largo, "%s %04d, S.A.", nombre, i);
      std::memcpy(r.data() + kNombre, texto, sizeof texto);
      std::memcpy(r.data() + kDescripcion, largo, sizeof largo);
    }
    o.write(r.data(), std::streamsize(r.size()));
  }
}

// The server serving `dir` in demo mode, without sample data, at `pasosPorSegundo`; its log lines
// go to `registro` (any thread), or nowhere.
class ServidorBench {
public:
  ServidorBench(const std::string& dir, double pasosPorSegundo, ipc::ScratchBus& scratch,
                std::function<void(const std::string&)> registro = {})
      : m_hilo([this, dir, pasosPorSegundo, &scratch, registro](WorkerThread&) -> DWORD {
          Ajustes a;
          a.modoDemo = true;
          a.generar = false;
          a.ticksPorSegundo = pasosPorSegundo;
          a.puertoWeb = 0;  // never the port of a server the user runs
          CServidorLivaro::Opciones o;
          o.dirAplicacion = dir;
          o.bus = scratch.OpenPeer();
          o.ajustes = a;
          o.registro = registro ? registro : [](const std::string&) {};
          o.alCrearTicks = [this](std::uint64_t paso) {
            std::lock_guard<std::mutex> l(m_lock);
            m_creados.resize(std::max<std::size_t>(m_creados.size(), paso + 1));
            m_creados[paso] = Reloj::now();
          };
          CServidorLivaro s(o);
          std::string error;
          if (!s.Iniciar(&error)) {
            m_listo.set_value(nullptr);
            return 1;
          }
          m_listo.set_value(&s);
          s.Ejecutar();
          return 0;
        }) {
    m_servidor = m_listo.get_future().get();
  }
  ~ServidorBench() { Detener(); }
  // Stops the server and waits for its thread.
  void Detener() {
    if (m_servidor) m_servidor->Detener();
    m_hilo.Join(10000);
    m_servidor = nullptr;
  }
  ServidorBench(const ServidorBench&) = delete;
  ServidorBench& operator=(const ServidorBench&) = delete;

  // Null when the server did not start.
  CServidorLivaro* operator->() const { return m_servidor; }
  explicit operator bool() const { return m_servidor != nullptr; }
  // When step `paso` (from 1) began; false when it has not begun yet.
  bool Creado(std::uint64_t paso, Reloj::time_point& cuando) const {
    std::lock_guard<std::mutex> l(m_lock);
    if (paso >= m_creados.size() || paso == 0) return false;
    cuando = m_creados[paso];
    return true;
  }

private:
  mutable std::mutex m_lock;
  std::vector<Reloj::time_point> m_creados = std::vector<Reloj::time_point>(1);
  std::promise<CServidorLivaro*> m_listo;
  CServidorLivaro* m_servidor = nullptr;
  WorkerThread m_hilo;
};

}  // namespace orv::livaro::bench
