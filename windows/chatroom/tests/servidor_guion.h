// Helpers of the chat control's tests: a scripted chat server on 127.0.0.1 (a port the system
// chooses) driven line by line from the test, pumping the GUI thread's messages while it waits, and
// a sink that records each event the wrapper fires with the shapes of its arguments.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chatroom/chatcontrolwnd.h"
#include "testsupport/scratch_folder.h"

namespace chattest {

// The set-up of every test of the control: the registry store in a scratch folder, the Qt
// application, and a window the wrapper is a child of.
class ConVentana : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  orv::test::ScratchFolder scratch_;
  CWnd padre_;
};

// Routes what waits on the GUI thread (Qt events and our messages).
void Bombear();
bool BombearHasta(int ms, const std::function<bool()>& hecho);

class ServidorGuion {
public:
  explicit ServidorGuion(int backlog = 8);
  ~ServidorGuion();
  bool Abierto() const { return escucha_ >= 0; }
  std::uint16_t Puerto() const { return puerto_; }
  std::string Direccion() const { return "127.0.0.1:" + std::to_string(puerto_); }

  // The next connection (-1 after `ms`), pumping while it waits.
  int Aceptar(int ms = 5000);
  // The next line of a connection without its line break; "<timeout>" or "<closed>".
  std::string Leer(int conexion, int ms = 5000);
  void Escribir(int conexion, const std::string& linea);  // "\r\n" added
  void Cerrar(int conexion);
  int Escucha() const { return escucha_; }

private:
  int escucha_ = -1;
  std::uint16_t puerto_ = 0;
  std::map<int, std::string> entrada_;
};

// A raw participant: a plain client of a chat server on 127.0.0.1.
class Participante {
public:
  ~Participante();
  bool Conectar(std::uint16_t puerto);
  void Escribir(const std::string& linea);  // "\r\n" added
  // The next line (pumping while it waits); "<timeout>" or "<closed>".
  std::string Leer(int ms = 5000);
  // Reads until a line holding `texto` comes; that line, or "<timeout>"/"<closed>".
  std::string Esperar(const std::string& texto, int ms = 5000);

private:
  int fd_ = -1;
  std::string entrada_;
};

// A sink of the event interface that writes each event as "id arg arg ...": a BSTR as 'text', a
// reference to a variant holding a BSTR as &'text', a long as its number, an empty variant as -,
// a null object as Nothing and a channel object as <its name (property 12)>. `alRecibir` runs
// inside the event (re-entrant calls into the control happen there).
class Registro : public orv::com::DispatchObject {
public:
  static orv::com::ComPtr<Registro> Crear();
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
                 UINT* argErr) override;

  std::vector<std::string> eventos;
  std::function<void(DISPID id, DISPPARAMS* dp)> alRecibir;
  int profundidad = 0;      // events running now
  int maxProfundidad = 0;   // the most that ever ran at once

private:
  Registro();
};

std::string Describir(const VARIANT& v);

}  // namespace chattest
