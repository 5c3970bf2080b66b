// The symbol editor's window off screen over the shipped instrument files copied into a scratch
// folder: its answers to the grid, its status line, its lock on the layout file, and the reload it
// asks of a running server; and the real livaro program without a display.
#include "editor/avisoservidor.h"
#include "editor/editor.h"
#include "editor/ventanaeditor.h"

#include "appresources/appresources.h"
#include "base/fields.h"
#include "base/msgbox.h"
#include "base/regmsg.h"
#include "ipc/scratchbus.h"
#include "livaro/tests/entorno.h"
#include "realtimefeed/buscarservidor.h"
#include "realtimefeed/protocolo.h"
#include "symboleditor/mensajes.h"
#include "testsupport/programa.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/source_dir.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orv::livaro {
namespace {

namespace fs = std::filesystem;
namespace se = orv::symboleditor;

void CopiarDatos(const std::string& dir) {
  const std::string general = orv::test::SourceDir() + "/data/Datos/General/";
  fs::create_directories(dir + "Datos/General");
  for (const char* f : {"Vendors.txt", "Mercados.dat", "Simbolos.dat"})
    fs::copy_file(general + f, dir + "Datos/General/" + f, fs::copy_options::overwrite_existing);
}

class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::appresources::Registrar();
    ASSERT_TRUE(dir.ok());
    CopiarDatos(dir.path());
    ipc::Bus::SetDefault(scratch.bus);
    orv::SetModalDriver(&cajas);
  }
  void TearDown() override {
    if (ventana && ventana->GetSafeHwnd()) ventana->DestroyWindow();  // the frame deletes itself
    orv::PumpPendingMessages();
    orv::SetModalDriver(nullptr);
    ipc::Bus::SetDefault(nullptr);
  }

  CVentanaEditor& Abrir(se::EditorSimbolo editor = {}, HojaMercados hoja = {}) {
    std::string error;
    EXPECT_TRUE(datos.Cargar(&error)) << error;
    EXPECT_TRUE(datos.AbrirLayout(&error)) << error;
    ventana = new CVentanaEditor(datos, std::move(editor), std::move(hoja));
    EXPECT_TRUE(ventana->Crear());
    ventana->ShowWindow(SW_SHOW);
    return *ventana;
  }
  std::string Pedir(UINT mensaje) {
    const auto* p = reinterpret_cast<const char*>(ventana->Panel().SendMessage(mensaje, 0, 0));
    return p ? p : "(null)";
  }
  void Pausa() {
    for (int i = 0; i < 5; ++i) {
      orv::PumpPendingMessages();
      ipc::DispatchPending();
    }
  }

  orv::test::ScratchFolder dir;
  ipc::ScratchBus scratch;
  orv::ScriptedModalDriver cajas;
  CDatosEditor datos{dir.path()};
  CVentanaEditor* ventana = nullptr;
};

TEST_F(EditorTest, ContestaLosTextosDeLasListas) {
  CVentanaEditor& v = Abrir();
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_VENDOR), "Livaro");
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_MERCADO), "Todos");
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_TIPO), "Todos");
  CGridSimbolos* grid = v.Panel().GetGrid();
  ASSERT_NE(grid, nullptr);
  const long todos = grid->GetNumberRows();
  EXPECT_GT(todos, 30);

  const std::string nyse = orv::GetTextField(datos.mercados.GetItemCodigo("0096")->Nombre).Str();
  std::string error;
  ASSERT_TRUE(v.Panel().Filtrar("", nyse, "Valor (V)", &error)) << error;
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_MERCADO), nyse);
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_TIPO), "Valor (V)");
  EXPECT_LT(grid->GetNumberRows(), todos);
  for (long r = 0; r < grid->GetNumberRows(); ++r) {
    EXPECT_STREQ(grid->QuickGetText(1, r), "0096");
    EXPECT_STREQ(grid->QuickGetText(5, r), "Valor (V)");
  }
  EXPECT_FALSE(v.Panel().Filtrar("Nadie", "", "", &error));
  // The kinds offered: "Todos" and the five kind texts.
  CComboBox& tipos = v.Panel().Lista(2);
  std::vector<std::string> textos;
  for (int i = 0; i < tipos.GetCount(); ++i) {
    CString t;
    tipos.GetLBText(i, t);
    textos.push_back(t.Str());
  }
  EXPECT_EQ(textos, (std::vector<std::string>{"Todos", "Futuro (F)", "Indices (I)", "Valor (V)", "Fondos (U)",
                                              "Divisas (D)"}));
}

TEST_F(EditorTest, ElSimboloBajoElCursorEnLaLineaDeEstado) {
  CVentanaEditor& v = Abrir();
  CGridSimbolos* grid = v.Panel().GetGrid();
  long fila = -1;
  for (long r = 0; r < grid->GetNumberRows(); ++r)
    if (std::string(grid->QuickGetText(0, r)) == "IBM") fila = r;
  ASSERT_GE(fila, 0);
  grid->OnLClicked(0, fila, 1, nullptr, nullptr, FALSE);
  const std::string nombre = orv::GetTextField(datos.simbolos.GetItemFromName("010096IBM")->Nombre).Str();
  EXPECT_EQ(v.TextoEstado(), "010096IBM - " + nombre);
}

TEST_F(EditorTest, SinServidorNoPasaNadaTrasGuardar) {
  CVentanaEditor& v = Abrir([](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
    orv::SetTextField(s.Nombre, CString("Cambiado"));
    return IDOK;
  });
  CGridSimbolos* grid = v.Panel().GetGrid();
  // A share's row (the sheet of its kind opens).
  long fila = -1;
  for (long r = 0; r < grid->GetNumberRows() && fila < 0; ++r)
    if (std::string(grid->QuickGetText(0, r)) == "IBM") fila = r;
  ASSERT_GE(fila, 0);
  grid->OnDClicked(0, fila, nullptr, nullptr, FALSE);
  Pausa();
  EXPECT_EQ(v.Avisos(), 1);
  EXPECT_EQ(v.AvisosEntregados(), 0);
  CAdmSimbolos leidos;
  ASSERT_EQ(leidos.Load(datos.RutaGeneral("Simbolos.dat").c_str()), 1);
  CString codigo;
  grid->GetIdentidadFila(fila, &codigo, nullptr);
  EXPECT_EQ(orv::GetTextField(leidos.GetItemFromName(codigo)->Nombre), "Cambiado");
}

TEST_F(EditorTest, TrasCadaCambioElServidorRecargaYAvisaASusClientes) {
  // The data server in this process, with a connected client that counts its reload notices.
  Ajustes ajustes = prueba::AjustesPrueba();
  ajustes.modoDemo = true;
  prueba::ServidorEnHilo servidor(dir.path(), ajustes, scratch);
  ASSERT_EQ(servidor.error, "");
  CClienteLivaro::Opciones o;
  o.bus = scratch.OpenPeer();
  o.verificarPrograma = false;
  CClienteLivaro cliente(o);
  int simbolos = 0, mercados = 0;
  cliente.alMensaje = [&](const rt::MensajeServidor& m) {
    if (m.codigo == rt::kRecargarSimbolos) ++simbolos;
    if (m.codigo == rt::kRecargarMercados) ++mercados;
  };
  std::string error;
  ASSERT_TRUE(cliente.Conectar("demo", "", &error)) << error;

  CVentanaEditor& v = Abrir(
      [](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
        orv::SetTextField(s.Descripcion, CString("Otra"));
        return IDOK;
      },
      [](CWnd*, CAdmMercados& m, const std::function<void()>& alGuardar) {
        orv::SetTextField(m.GetItem(0)->Pais, CString("XX"));
        if (m.Save("Mercados.dat")) alGuardar();
      });
  v.Aviso().SetProgramaServidor(rt::NombreProgramaProceso(::getpid()));  // the server runs in this test
  CGridSimbolos* grid = v.Panel().GetGrid();
  auto esperar = [&](int n) {
    Pausa();
    return cliente.Esperar(3000, [&] { return simbolos == n && mercados == n; });
  };
  grid->OnDClicked(0, 1, nullptr, nullptr, FALSE);  // an edited symbol (2025 posted)
  EXPECT_TRUE(esperar(1)) << simbolos << " " << mercados;
  grid->SelectRange(0, 0, 0, 0);
  cajas.Answer(IDOK);
  UINT tecla = VK_DELETE;
  grid->OnKeyDown(&tecla, FALSE);  // deleted symbols (1626 posted)
  EXPECT_TRUE(esperar(2)) << simbolos << " " << mercados;
  v.EjecutarHojaMercados();  // a market stored
  EXPECT_TRUE(esperar(3)) << simbolos << " " << mercados;
  EXPECT_EQ(v.AvisosEntregados(), 3);
  cliente.Desconectar();
}

TEST_F(EditorTest, HojaDeMercadosSinCambiosNoAvisa) {
  int hojas = 0;
  CVentanaEditor& v = Abrir({}, [&](CWnd*, CAdmMercados&, const std::function<void()>&) { ++hojas; });
  v.SendMessage(WM_COMMAND, ID_EDITOR_MERCADOS, 0);  // the menu item
  Pausa();
  EXPECT_EQ(hojas, 1);
  EXPECT_EQ(v.Avisos(), 0);
}

TEST_F(EditorTest, ElEditorNuncaContestaComoServidor) {
  CAvisoServidor aviso(scratch.bus);
  const ipc::EndpointId propio = aviso.Endpoint();
  ASSERT_TRUE(propio);
  auto otro = scratch.OpenPeer();
  auto sonda = otro->CreateEndpoint("Sonda", "", [](const ipc::Incoming&) -> LRESULT { return 0; });
  // Another program looking for the server finds nothing here.
  EXPECT_FALSE(rt::BuscarServidor(*otro, sonda->Id(), 1000, {}));
  const auto info = otro->Find(kClaseEditorSimbolos);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->id, propio);
}

TEST_F(EditorTest, UnSegundoEditorEnLaMismaCarpetaEsRechazado) {
  std::string error;
  ASSERT_TRUE(datos.AbrirLayout(&error)) << error;
  {
    CDatosEditor segundo(dir.path());
    EXPECT_FALSE(segundo.AbrirLayout(&error));
    EXPECT_EQ(error, kTextoEditorAbierto);
  }
  // Another folder is another editor's.
  orv::test::ScratchFolder otra;
  CDatosEditor tercero(otra.path());
  EXPECT_TRUE(tercero.AbrirLayout(&error)) << error;
}

TEST_F(EditorTest, UnArchivoIlegibleSeNombraYNoSeAbreNada) {
  for (const char* f : {"Vendors.txt", "Mercados.dat", "Simbolos.dat"}) {
    CopiarDatos(dir.path());
    fs::remove(dir / (std::string("Datos/General/") + f));
    CDatosEditor d(dir.path());
    std::string error;
    EXPECT_FALSE(d.Cargar(&error)) << f;
    EXPECT_NE(error.find(std::string("Datos/General/") + f), std::string::npos) << error;
  }
  // A damaged symbol file is refused as well.
  CopiarDatos(dir.path());
  orv::test::WriteFile(dir / "Datos/General/Simbolos.dat", "\xff\xff\x10");
  CDatosEditor d(dir.path());
  std::string error;
  EXPECT_FALSE(d.Cargar(&error));
  EXPECT_NE(error.find("Simbolos.dat"), std::string::npos);
}

TEST_F(EditorTest, ElLayoutDeLaRejillaSeGuardaEnSuArchivo) {
  {
    CVentanaEditor& v = Abrir();
    v.Panel().GetGrid()->SetColWidth(3, 222);
    v.DestroyWindow();
    ventana = nullptr;
  }
  IStorage* storage = datos.Layout();
  ASSERT_NE(storage, nullptr);
  ventana = new CVentanaEditor(datos, {}, {});
  ASSERT_TRUE(ventana->Crear());
  EXPECT_EQ(ventana->Panel().GetGrid()->GetColWidth(3), 222);
}

// ---- the real program, without a display -------------------------------------------------------

class SinPantalla : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      if (const char* valor = std::getenv(v)) guardadas.emplace_back(v, valor);
      ::unsetenv(v);
    }
    ASSERT_TRUE(dir.ok());
    runtime = dir.path() + "run";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    app = dir.path() + "app/";
    CopiarDatos(app);
  }
  void TearDown() override {
    for (const auto& [n, v] : guardadas) ::setenv(n.c_str(), v.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> guardadas;
  orv::test::ScratchFolder dir;
  std::string runtime, app;
};

TEST_F(SinPantalla, ElServidorFuncionaYElEditorSeNiega) {
  const std::string log = dir.path() + "livaro.log";
  const pid_t preparar = test::LanzarPrograma({LIVARO_PROGRAMA, "--dir", app, "--preparar"}, runtime, log);
  ASSERT_GT(preparar, 0);
  EXPECT_EQ(test::EsperarPrograma(preparar, 60), 0) << test::ScratchFolder::Read(log);
  EXPECT_FALSE(test::ScratchFolder::Read(app + "Livaro/Datos/01/0001/010001SAN.fd").empty());

  // The serving program joins the bus and keeps serving.
  const pid_t servidor =
      test::LanzarPrograma({LIVARO_PROGRAMA, "--dir", app, "--puerto-web", "0"}, runtime, log);
  ASSERT_GT(servidor, 0);
  auto bus = ipc::Bus::Open({runtime + "/orvantis-bus", ipc::kDefaultHungMs});
  ASSERT_TRUE(bus);
  bool visto = false;
  for (int i = 0; i < 200 && !visto; ++i) {
    visto = bus->Find("Livaro").has_value();
    if (!visto) ::usleep(50000);
  }
  EXPECT_TRUE(visto) << test::ScratchFolder::Read(log);
  ::kill(servidor, SIGTERM);
  EXPECT_EQ(test::EsperarPrograma(servidor, 20), 0) << test::ScratchFolder::Read(log);

  const std::string errores = dir.path() + "editor.log";
  const pid_t editor = test::LanzarPrograma({LIVARO_PROGRAMA, "--editor", "--dir", app}, runtime, errores);
  ASSERT_GT(editor, 0);
  EXPECT_EQ(test::EsperarPrograma(editor, 30), 1);
  EXPECT_EQ(test::ScratchFolder::Read(errores), std::string(kTextoSinPantalla) + "\n");
  EXPECT_FALSE(fs::exists(app + "Livaro/" + kFicheroLayoutEditor));
}

// End to end: the real livaro serving in demo mode with a connected client, and the real editor
// (another process) editing a share's name through its sheet by script.
TEST_F(SinPantalla, UnNombreEditadoLlegaAlServidorYASusClientes) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);  // the editor needs a display: the off-screen one
  orv::test::WriteFile(app + "Livaro/Livaro.ini",
                       "[Servidor]\nModoDemo = 1\n\n[Datos]\nGenerar = 0\n\n[Noticias]\nPuertoWeb = 0\n");
  const std::string log = dir.path() + "livaro.log";
  const pid_t servidor = test::LanzarPrograma({LIVARO_PROGRAMA, "--dir", app, "--puerto-web", "0"}, runtime, log);
  ASSERT_GT(servidor, 0);
  CClienteLivaro::Opciones o;
  o.bus = ipc::Bus::Open({runtime + "/orvantis-bus", ipc::kDefaultHungMs});
  ASSERT_TRUE(o.bus);
  int simbolos = 0, mercados = 0;
  std::vector<rt::SimboloEncontrado> encontrados;
  bool fin = false;
  {
    CClienteLivaro cliente(o);
    cliente.alMensaje = [&](const rt::MensajeServidor& m) {
      if (m.codigo == rt::kRecargarSimbolos) ++simbolos;
      if (m.codigo == rt::kRecargarMercados) ++mercados;
      if (m.codigo == rt::kEncontrados) encontrados.insert(encontrados.end(), m.encontrados.begin(), m.encontrados.end());
      if (m.codigo == rt::kFinEncontrados) fin = true;
    };
    std::string error;
    bool conectado = false;
    for (int i = 0; i < 200 && !conectado; ++i) {
      conectado = cliente.Conectar("demo", "", &error);
      if (!conectado) ::usleep(50000);
    }
    ASSERT_TRUE(conectado) << error << "\n" << test::ScratchFolder::Read(log);

    const std::string guion = dir.Write("editar.txt",
                                        "filter \"Livaro|Todos|Valor (V)\"\n"
                                        "answer hoja 16236=\"Nombre editado\" 1\n"
                                        "edit-row 0\n");
    const std::string errores = dir.path() + "editor.log";
    const pid_t editor = test::LanzarPrograma(
        {LIVARO_PROGRAMA, "--editor", "--dir", app, "--script", guion, "--salida", dir.path()}, runtime, errores);
    ASSERT_GT(editor, 0);
    // The editor runs its script and closes; the client keeps taking what the server sends.
    int estado = -2;
    for (int i = 0; i < 600 && estado == -2; ++i) {
      cliente.Esperar(50);
      if (::waitpid(editor, &estado, WNOHANG) == editor) estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
      else estado = -2;
    }
    ASSERT_EQ(estado, 0) << test::ScratchFolder::Read(errores);
    EXPECT_TRUE(cliente.Esperar(5000, [&] { return simbolos == 1 && mercados == 1; }))
        << simbolos << " " << mercados << "\n" << test::ScratchFolder::Read(log);

    // The file holds the new name, and so does the server: a search finds it.
    CAdmSimbolos leidos;
    ASSERT_EQ(leidos.Load((app + "Datos/General/Simbolos.dat").c_str()), 1);
    int conNombre = 0;
    CString codigo;
    for (INT_PTR i = 0; i < leidos.GetItems().GetSize(); ++i) {
      if (orv::GetTextField(leidos.GetItems()[i].Nombre) == "Nombre editado") {
        ++conNombre;
        codigo = orv::GetTextField(leidos.GetItems()[i].Codigo);
      }
    }
    EXPECT_EQ(conNombre, 1);
    rt::Busqueda b;
    b.contiene = 1;
    b.texto = "Nombre editado";
    ASSERT_NE(cliente.Enviar(rt::kBuscarSimbolos, rt::CodificarBusqueda(b)), 0);
    EXPECT_TRUE(cliente.Esperar(5000, [&] { return fin; }));
    ASSERT_EQ(encontrados.size(), 1u);
    EXPECT_EQ(encontrados[0].codigo, codigo);
    EXPECT_EQ(encontrados[0].nombre, "Nombre editado");
    cliente.Desconectar();
  }
  ::kill(servidor, SIGTERM);
  EXPECT_EQ(test::EsperarPrograma(servidor, 20), 0) << test::ScratchFolder::Read(log);
}

}  // namespace
}  // namespace orv::livaro
