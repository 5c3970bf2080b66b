// The scene of the tests that run the workstation beside the real data server: a bus of the test's
// own, where the server the workstation starts from Bin/ lives, and a user who logged in once with
// the login not asked.
#pragma once

#include "entorno_app.h"

#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphview.h"
#include "profile/secret.h"
#include "quotesheets/listatick.h"
#include "quotesheets/valorcomunic.h"
#include "ui/docview/mdi.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/fuentememoria.h"

#include <QCoreApplication>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace orv::test {

// Runs the program's messages (and Qt's, the sockets' among them) until `hecho` holds; false when
// `ms` milliseconds pass first.
inline bool Esperar(int ms, const std::function<bool()>& hecho) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!hecho()) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    orv::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Bar `i` of a series, as its fields hold it.
inline tagBARRA BarraDeSerie(CFuenteDatos* serie, int i) {
  tagBARRA b;
  b.Fecha = serie->GetDatos(i, CAMPO_FECHA, 0).i;
  b.Hora = serie->GetDatos(i, CAMPO_HORA, 0).i;
  b.Apertura = serie->GetDatos(i, CAMPO_APERTURA, 0).d;
  b.Maximo = serie->GetDatos(i, CAMPO_MAXIMO, 0).d;
  b.Minimo = serie->GetDatos(i, CAMPO_MINIMO, 0).d;
  b.Cierre = serie->GetDatos(i, CAMPO_CIERRE, 0).d;
  b.Volumen = serie->GetDatos(i, CAMPO_VOLUMEN, 0).d;
  return b;
}

// Today's date by the local clock (YYYYMMDD).
inline long HoyLocal() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return (tm.tm_year + 1900L) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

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
    AjustesServidor(0, 0);
  }
  void TearDown() override {
    if (bus_) {
      if (auto servidor = bus_->Find("Livaro")) ::kill(static_cast<pid_t>(servidor->pid), SIGTERM);
    }
    if (habiaRuntime_) ::setenv("XDG_RUNTIME_DIR", runtimeAntes_.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    EntornoApp::TearDown();
  }

  // The server's settings: demo mode, years of daily and weeks of one-minute sample bars, and the
  // ticks a second of every symbol (the server's own pace when 0).
  void AjustesServidor(int anosDiarios, int semanasMinuto, int ticksPorSegundo = 0) {
    std::string ini = "[Servidor]\nModoDemo = 1\n";
    if (ticksPorSegundo > 0) ini += "TicksPorSegundo = " + std::to_string(ticksPorSegundo) + "\n";
    ini += "\n[Datos]\nAnosDiarios = " + std::to_string(anosDiarios) + "\nSemanasMinuto = " + std::to_string(semanasMinuto) +
           "\n" + kNoticiasPuertoLibre;
    WriteFile(Dir("Livaro/Livaro.ini"), ini);
  }

  // A new chart window with the daily price series of `codigo` in it: its sheet, engine and series
  // (null members when something failed, with the failure added).
  struct GraficoDiario {
    CMultiGraphView* hoja = nullptr;
    CAdministradorGrafico* motor = nullptr;
    CFuenteDatos* precios = nullptr;
  };
  static GraficoDiario AbrirGraficoDiario(CMainFrame& marco, const char* codigo) {
    return AbrirGrafico(marco, codigo, COMPRESION_DIAS);
  }
  // The same with a series of one period of another kind (COMPRESION_MINUTOS: one-minute bars).
  static GraficoDiario AbrirGrafico(CMainFrame& marco, const char* codigo, int nTipoCompresion) {
    GraficoDiario g;
    g.hoja = dynamic_cast<CMultiGraphView*>(marco.NuevoGrafico(TRUE));
    g.motor = g.hoja && g.hoja->GetMotor() ? g.hoja->GetMotor()->GetAdministrador() : nullptr;
    if (!g.motor) {
      ADD_FAILURE() << "no chart window";
      return g;
    }
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = orv::BstrFromUtf8(codigo);
    const int serie = g.motor->GetAdmFuentes()->SolicitarFuenteClave(v, 1, nTipoCompresion, COleDateTime(),
                                                                     COleDateTime(), -1, SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    if (serie < 0) {
      ADD_FAILURE() << "no series of " << codigo;
      return g;
    }
    g.precios = g.motor->GetAdmFuentes()->GetFuente(serie);
    g.motor->InsertarSerie(g.precios);
    orv::PumpPendingMessages();
    return g;
  }

  // A quote table of the symbols in a chart window of its own, filled and registered as the search
  // dialog's choice does; its window in *hijo when asked.
  CListaTick* AbrirTabla(CMainFrame& marco, std::initializer_list<const char*> codigos, CMDIChildWnd** hijo = nullptr) {
    auto* hoja = dynamic_cast<CMultiGraphView*>(marco.NuevoGrafico(TRUE));
    CAdministradorGrafico* motor = hoja && hoja->GetMotor() ? hoja->GetMotor()->GetAdministrador() : nullptr;
    if (!motor) return nullptr;
    driver_.CancelCommonDialog();
    motor->NuevaLista(1, "");
    orv::PumpPendingMessages();
    CMDIChildWnd* ventana = marco.MDIGetActive();
    if (hijo) *hijo = ventana;
    CView* vista = ventana ? ventana->GetActiveView() : nullptr;
    auto* tabla = vista ? dynamic_cast<CListaTick*>(vista->GetDlgItem(123)) : nullptr;
    if (!tabla) return nullptr;
    CArrayValorComunic valores;
    for (const char* codigo : codigos) {
      st_valor_comunic val{};
      val.nIdBusqueda = -2;
      std::snprintf(val.Codigo, sizeof val.Codigo, "%s", codigo);
      std::snprintf(val.Nombre, sizeof val.Nombre, "%s", codigo + 6);
      val.Tipo = 'V';
      valores.Add(val);
    }
    tabla->InsertarArrayValoresGrid(&valores);
    tabla->RegistrarBusqueda(&valores, 1);
    tabla->RegistrarBusqueda(&valores, 0);
    driver_.ClearDialogs();
    return tabla;
  }

  std::string runtime_;
  std::shared_ptr<orv::ipc::Bus> bus_;

private:
  std::string runtimeAntes_;
  bool habiaRuntime_ = false;
};

}  // namespace orv::test
