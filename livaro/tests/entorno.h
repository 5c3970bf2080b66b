// A data server on a scratch bus and folder, running on its own thread, for the tests.
#pragma once

#include "base/thread.h"
#include "ipc/scratchbus.h"
#include "livaro/cliente.h"
#include "livaro/servidor.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/source_dir.h"
#include "yrbcore/barcsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace orv::livaro::prueba {

inline std::string Fuente(const std::string& relativo) { return orv::test::SourceDir() + "/" + relativo; }

// An application directory with the default instrument files.
inline void CopiarInstrumentos(const std::string& dir) {
  // copy_file does not create folders, so this comes first. dir must end in a separator, as the
  // names are appended directly.
  std::filesystem::create_directories(dir + "Datos/General");
  for (const char* f : {"Simbolos.dat", "Mercados.dat"})
    std::filesystem::copy_file(Fuente(std::string("data/Datos/General/") + f), dir + "Datos/General/" + f,
                               std::filesystem::copy_options::overwrite_existing);
}

// A moment of the local clock.
inline std::time_t Local(int anyo, int mes, int dia, int hora, int minuto, int segundo) {
  std::tm t{};
  t.tm_year = anyo - 1900;
  t.tm_mon = mes - 1;
  t.tm_mday = dia;
  t.tm_hour = hora;
  t.tm_min = minuto;
  t.tm_sec = segundo;
  // A negative value lets mktime decide whether summer time applies on that date, so the hour
  // given is the hour on the local clock.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The bars of a bar file (a failure added when it cannot be read).
inline std::vector<tagBARRA> LeerBarras(const std::string& ruta) {
  // A file that cannot be read fails the test but does not stop it: the caller still gets whatever
  // bars were filled in, perhaps none.
  std::ifstream f(ruta);
  std::vector<tagBARRA> barras;
  BOOL intradia = FALSE;
  tagERROR_BARRAS e;
  EXPECT_TRUE(LeerBarrasCSV(f, barras, intradia, e)) << ruta << ": " << e.mensaje.View();
  return barras;
}

inline Ajustes AjustesPrueba() {
  Ajustes a;
  // Fifty a second makes a step every 20 ms, so tests can wait for a hundred steps in about two
  // seconds.
  a.ticksPorSegundo = 50;
  a.generar = false;
  a.semilla = 7;
  a.puertoWeb = 0;  // the story pages on a port the system chooses: tests side by side never meet
  return a;
}

// Log lines kept from any thread.
struct Registro {
  std::mutex lock;
  std::vector<std::string> lineas;
  // The function keeps a pointer to this object, so the Registro must outlive the server that logs
  // through it.
  std::function<void(const std::string&)> Funcion() {
    return [this](const std::string& l) {
      std::lock_guard<std::mutex> g(lock);
      lineas.push_back(l);
    };
  }
  // Takes the lock itself, and the mutex is not recursive: do not call it while holding lock.
  int Con(const std::string& texto) {
    std::lock_guard<std::mutex> g(lock);
    return int(std::count_if(lineas.begin(), lineas.end(), [&](const std::string& l) { return l.find(texto) != std::string::npos; }));
  }
};

// Builds, runs and destroys the server on one thread. The constructor waits until Iniciar has
// finished; check error before using the arrow operator, which gives null after a failed start or
// once the server has stopped.
class ServidorEnHilo {
public:
  explicit ServidorEnHilo(const std::string& dir, Ajustes ajustes, ipc::ScratchBus& scratch,
                          std::function<void(std::uint64_t)> alCrear = {},
                          std::function<void(const std::string&)> registro = {}, bool paginas = true,
                          std::function<void(CServidorLivaro::Opciones&)> ajustar = {}) {
    std::promise<std::string> listo;
    auto futuro = listo.get_future();
    m_hilo.Start([&, dir, ajustes, alCrear, registro, paginas, ajustar](WorkerThread&) -> DWORD {
      CServidorLivaro::Opciones o;
      o.dirAplicacion = dir;
      o.bus = scratch.OpenPeer();
      o.ajustes = ajustes;
      o.fechaDatos = 20261211;
      o.timeoutEnvioMs = 1000;
      o.registro = registro ? registro : [](const std::string&) {};
      o.alCrearTicks = alCrear;
      o.paginas = paginas;
      // Runs last, so a test can override any option set above.
      if (ajustar) ajustar(o);
      CServidorLivaro s(o);
      std::string error;
      if (!s.Iniciar(&error)) {
        // An empty text means success to the waiting constructor, so a failure without a message
        // becomes "?".
        listo.set_value(error.empty() ? "?" : error);
        return 1;
      }
      // Published before the promise is fulfilled, so the pointer is already set when a successful
      // constructor returns.
      m_servidor = &s;
      listo.set_value("");
      s.Ejecutar();
      m_servidor = nullptr;
      return 0;
    });
    error = futuro.get();
  }
  ~ServidorEnHilo() { Detener(); }
  void Detener() {
    // Ejecutar has to return before the thread can be joined. After a completed stop the pointer
    // is null, so the destructor's second call only joins.
    if (auto* s = m_servidor.load()) s->Detener();
    m_hilo.Join(10000);
  }
  CServidorLivaro* operator->() { return m_servidor.load(); }
  std::string error;

private:
  std::atomic<CServidorLivaro*> m_servidor{nullptr};
  // Declared last and so destroyed first, before the pointer its thread writes to.
  WorkerThread m_hilo;
};

}  // namespace orv::livaro::prueba
