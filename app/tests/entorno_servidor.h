// The scene of the tests that run the workstation beside the real data server: a bus of the test's
// own, where the server the workstation starts from Bin/ lives, and a user who logged in once with
// the login not asked.
#pragma once

#include "entorno_app.h"

#include "profile/secret.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace orv::test {

class ServidorReal : public EntornoApp {
protected:
  // The section of the server's settings that every test's Livaro.ini carries.
  static constexpr const char* kNoticiasPuertoLibre = "\n[Noticias]\nPuertoWeb = 0\n";

  void SetUp() override {
    EntornoApp::SetUp();
    if (HasFatalFailure()) return;
    using namespace orv::app::perfil;
    runtime_ = scratch_ / "runtime";
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    const char* antes = std::getenv("XDG_RUNTIME_DIR");
    runtimeAntes_ = antes ? antes : "";
    habiaRuntime_ = antes != nullptr;
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);  // the server's bus folder
    std::string error;
    bus_ = orv::ipc::Bus::Open({runtime_ + "/orvantis-bus"}, &error);
    ASSERT_TRUE(bus_) << error;
    orv::ipc::Bus::SetDefault(bus_);
    EscribirTexto(kAcceso, kUsuario, "demo");
    EscribirTexto(kAcceso, kPassword, orv::ProtectSecret("").c_str());
    EscribirEntero(kInicio, kSolicitarUsuarioPassword, 0);
    EscribirEntero(kTip, kStartUp, 1);
    // Little sample data, so the first start of the server is quick; its story pages on a port the
    // system chooses, so tests side by side never meet.
    WriteFile(Dir("Livaro/Livaro.ini"), "[Servidor]\nModoDemo = 1\n\n[Datos]\nAnosDiarios = 0\nSemanasMinuto = 0\n" +
                                            std::string(kNoticiasPuertoLibre));
  }
  void TearDown() override {
    if (bus_) {
      if (auto servidor = bus_->Find("Livaro")) ::kill(static_cast<pid_t>(servidor->pid), SIGTERM);
    }
    if (habiaRuntime_) ::setenv("XDG_RUNTIME_DIR", runtimeAntes_.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    EntornoApp::TearDown();
  }

  std::string runtime_;
  std::shared_ptr<orv::ipc::Bus> bus_;

private:
  std::string runtimeAntes_;
  bool habiaRuntime_ = false;
};

}  // namespace orv::test
