// The session's user and password beside the real data server: killed and started again by the
// workstation, the server takes the session's pair and the ticks come back with no dialog, even
// when the profile asks for the password at every login; a server that refuses the pair (its
// password changed, its account removed) shows the refusal and then the login box.
#include "entorno_servidor.h"

#include "app/resource.h"
#include "charts/clientert.h"
#include "profile/secret.h"
#include "ui/core/userinput.h"
#include "ui/dialogs/dialog.h"
#include "yrbcore/simbolo.h"

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orv::test::sesion {
namespace {

using namespace orv::app::perfil;
using Reloj = std::chrono::steady_clock;

constexpr const char* kSimbolo = "010001SAN";

// A linked object that keeps the moments its symbol's ticks came.
class Observador : public CObjectYrb {
public:
  std::vector<Reloj::time_point> ticks;
  void OnTicks(CArrayTick& t) override {
    for (INT_PTR i = 0; i < t.GetSize(); ++i)
      if (t[i].Simbolo == kSimbolo) ticks.push_back(Reloj::now());
  }
  bool TickDespuesDe(Reloj::time_point momento) const { return !ticks.empty() && ticks.back() > momento; }
};

HWND Control(CWnd& dlg, UINT id) {
  CWnd* c = dlg.GetDlgItem(static_cast<int>(id));
  return c ? c->m_hWnd : nullptr;
}

CString Texto(CWnd& dlg, UINT id) {
  CString t;
  dlg.GetDlgItemText(static_cast<int>(id), t);
  return t;
}

class ServidorSesion : public ServidorReal {
protected:
  // Runs `livaro <argumentos> --dir <dir>` with `entrada` on its standard input; its exit status.
  int Livaro(const std::string& argumentos, const std::string& entrada) {
    const std::string orden = std::string(LIVARO_PROGRAMA) + " " + argumentos + " --dir '" + Dir() + "' 2>/dev/null";
    FILE* p = ::popen(orden.c_str(), "w");
    if (!p) return -1;
    std::fputs(entrada.c_str(), p);
    const int estado = ::pclose(p);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  }
  // The workstation started and connected, the symbol's ticks reaching `observador`.
  CClienteRT* Arrancar(AppPrueba& app, Observador& observador) {
    app.soloAnotar.erase("conectar");
    if (!app.InitInstance()) return nullptr;
    orv::PumpPendingMessages();
    CClienteRT* cliente = app.GetClienteRT();
    if (!cliente || !cliente->IsConectado()) return nullptr;
    cliente->AddLink(&observador);
    observador.RegistrarSimbolo(st_registrar_simbolo(kSimbolo), 0);
    if (!Esperar(15000, [&] { return observador.ticks.size() >= 3; })) return nullptr;
    return cliente;
  }
  // Kills the server the workstation is connected to; the moment.
  Reloj::time_point Matar() {
    const auto servidor = bus_->Find("Livaro");
    EXPECT_TRUE(servidor.has_value());
    if (servidor) {
      EXPECT_EQ(::kill(static_cast<pid_t>(servidor->pid), SIGKILL), 0);
    }
    return Reloj::now();
  }
  void Terminar(AppPrueba& app, CClienteRT* cliente, Observador& observador) {
    if (cliente) {
      observador.DesRegistrarSimbolo(st_registrar_simbolo(kSimbolo));
      cliente->DelLink(&observador);
    }
    Cerrar(app);
  }
};

// A new user's profile asks for the password at every login: asked at the start, never again when
// the server comes back.
TEST_F(ServidorSesion, KilledAndStartedAgainTheServerTakesTheSessionsPairAndTicksComeWithNoDialog) {
  AjustesServidor(0, 0, 25);
  EscribirEntero(kInicio, kSolicitarUsuarioPassword, 1);
  driver_.OnDialog([](CDialog& d) { orv::input::Click(Control(d, IDOK)); });  // "demo", empty password
  AppPrueba app;
  Observador observador;
  CClienteRT* cliente = Arrancar(app, observador);
  ASSERT_NE(cliente, nullptr) << ReadFile(Dir("Livaro/Livaro.log"));
  ASSERT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_EQ(driver_.Dialogs()[0].caption, "Conexión");
  EXPECT_TRUE(cliente->HayCredenciales());

  const auto muerte = Matar();
  ASSERT_TRUE(Esperar(5000, [&] { return cliente->GetEnlace() == CClienteRT::Enlace::kPerdido; }));
  std::optional<Reloj::time_point> conectado;
  const bool vivo = Esperar(30000, [&] {
    if (!conectado && cliente->IsConectado()) conectado = Reloj::now();
    return conectado && observador.TickDespuesDe(*conectado);
  });
  const auto ms = [&](Reloj::time_point t) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(t - muerte).count());
  };
  ASSERT_TRUE(vivo) << ReadFile(Dir("Livaro/Livaro.log")) << ReadFile(Dir("Error.log"));
  std::printf("killed: logged in again after %lld ms, ticking after %lld ms\n", ms(*conectado), ms(Reloj::now()));
  EXPECT_EQ(driver_.Dialogs().size(), 1u) << "the login box came back";
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  EXPECT_THAT(ReadFile(Dir("Livaro/Livaro.log")), ::testing::HasSubstr("«demo» entra"));
  Terminar(app, cliente, observador);
}

// The server that comes back refuses the session's pair: the refusal's box, then the login box with
// the user filled in and an empty password (asking is off in this profile). With the new password
// the ticks come back; cancelled, the workstation stays without connection and retries no more.
TEST_F(ServidorSesion, ARefusedPairShowsTheRefusalAndThenTheLoginBoxOnce) {
  const struct {
    const char* nombre;
    const char* cambio;          // livaro's arguments that change the account while the server runs
    const char* entrada;         // and their standard input
    const char* nuevaPassword;   // typed in the login box; null: "Sin conexión"
  } casos[] = {
      {"contraseña cambiada", "--usuario demo", "clave2\n", "clave2"},
      {"cuenta borrada", "--borrar demo", "", nullptr},
  };
  WriteFile(Dir("Livaro/Livaro.ini"), std::string("[Servidor]\nModoDemo = 0\nTicksPorSegundo = 25\n\n[Datos]\n"
                                                  "AnosDiarios = 0\nSemanasMinuto = 0\n") +
                                          kNoticiasPuertoLibre);
  EscribirEntero(kInicio, kSolicitarUsuarioPassword, 0);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    if (auto viejo = bus_->Find("Livaro")) ::kill(static_cast<pid_t>(viejo->pid), SIGKILL);
    ASSERT_TRUE(Esperar(5000, [&] { return !bus_->Find("Livaro"); }));
    ASSERT_EQ(Livaro("--usuario demo", "clave1\n"), 0);
    EscribirTexto(kAcceso, kPassword, orv::ProtectSecret("clave1").c_str());
    driver_.Clear();
    driver_.ClearDialogs();
    const std::size_t inicioLog = ReadFile(Dir("Livaro/Livaro.log")).size();

    AppPrueba app;
    Observador observador;
    CClienteRT* cliente = Arrancar(app, observador);
    ASSERT_NE(cliente, nullptr) << ReadFile(Dir("Livaro/Livaro.log"));
    ASSERT_TRUE(driver_.Dialogs().empty());

    // The account changes under the running server (which read it at its start), then it dies;
    // the workstation starts it again and its retry logs in with the pair it kept.
    ASSERT_EQ(Livaro(c.cambio, c.entrada), 0);
    bool visto = false;
    driver_.OnDialog([&](CDialog& d) {
      visto = true;
      EXPECT_EQ(Texto(d, IDC_CONEXION_USUARIO), "demo");
      EXPECT_EQ(Texto(d, IDC_CONEXION_PASSWORD), "");
      if (!c.nuevaPassword) {
        orv::input::Click(Control(d, IDCANCEL));
        return;
      }
      orv::input::Fill(Control(d, IDC_CONEXION_PASSWORD), c.nuevaPassword);
      orv::input::Click(Control(d, IDOK));
    });
    Matar();
    ASSERT_TRUE(Esperar(30000, [&] { return visto; })) << ReadFile(Dir("Livaro/Livaro.log")) << ReadFile(Dir("Error.log"));
    EXPECT_THAT(Cajas(), ::testing::ElementsAre(std::string(orv::rt::TextoEstadoConexion(orv::rt::kUsuarioNoRegistrado).View())));
    ASSERT_EQ(driver_.Dialogs().size(), 1u);
    EXPECT_EQ(driver_.Dialogs()[0].caption, "Conexión");

    if (c.nuevaPassword) {
      const auto entrada = Reloj::now();
      EXPECT_TRUE(Esperar(15000, [&] { return cliente->IsConectado() && observador.TickDespuesDe(entrada); }))
          << ReadFile(Dir("Livaro/Livaro.log"));
      EXPECT_TRUE(cliente->EsPasswordUsuario(c.nuevaPassword));
      EXPECT_EQ(orv::UnprotectSecret(LeerTexto(kAcceso, kPassword).View()).value_or("?"), c.nuevaPassword);
    } else {
      // Without connection, and no retry knocks again: one refused login in the server's log.
      const auto hasta = Reloj::now() + std::chrono::seconds(4);
      Esperar(5000, [&] { return Reloj::now() > hasta; });
      EXPECT_EQ(cliente->GetEnlace(), CClienteRT::Enlace::kSinConexion);
      EXPECT_FALSE(cliente->HayCredenciales());
      const std::string log = ReadFile(Dir("Livaro/Livaro.log")).substr(inicioLog);
      std::size_t rechazos = 0;
      for (auto p = log.find("usuario no registrado"); p != std::string::npos; p = log.find("usuario no registrado", p + 1))
        ++rechazos;
      EXPECT_EQ(rechazos, 1u) << log;
      EXPECT_EQ(driver_.Dialogs().size(), 1u);
    }
    Terminar(app, cliente, observador);
  }
}

}  // namespace
}  // namespace orv::test::sesion
