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
#include "externallink/lectorprecios.h"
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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orv::livaro {
namespace {

namespace fs = std::filesystem;
namespace se = orv::symboleditor;

// Copies the three instrument files and overwrites those already there, so a test can call it
// again to undo its own damage. The paths are joined as text: `dir` must end in '/'.
void CopiarDatos(const std::string& dir) {
  const std::string general = orv::test::SourceDir() + "/data/Datos/General/";
  fs::create_directories(dir + "Datos/General");
  for (const char* f : {"Vendors.txt", "Mercados.dat", "Simbolos.dat"})
    fs::copy_file(general + f, dir + "Datos/General/" + f, fs::copy_options::overwrite_existing);
}

// Holds what the window tests share: a scratch folder with its own instrument files, a private bus
// and a driver that answers message boxes. The order of the members matters: `datos` takes its
// path from `dir`, and is destroyed before it, so the layout storage is released while the folder
// still exists.
class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::appresources::Registrar();
    ASSERT_TRUE(dir.ok());
    CopiarDatos(dir.path());
    // The scratch bus becomes the process's default, so a CAvisoServidor made without a bus
    // searches there and cannot reach a server really running on the machine.
    ipc::Bus::SetDefault(scratch.bus);
    orv::SetModalDriver(&cajas);
  }
  // The window goes first, while the box driver and the default bus are still installed, and the
  // pump then handles what its destruction left queued. A test that destroys the window itself
  // must set `ventana` to null, because this would otherwise read a deleted object.
  void TearDown() override {
    if (ventana && ventana->GetSafeHwnd()) ventana->DestroyWindow();  // the frame deletes itself
    orv::PumpPendingMessages();
    orv::SetModalDriver(nullptr);
    ipc::Bus::SetDefault(nullptr);
  }

  // Loads the files, takes the layout and shows the window with the given sheets, which stand in
  // for the real dialogs. It uses EXPECT and not ASSERT because ASSERT can only return from a void
  // function, so a failure here does not stop the test by itself.
  CVentanaEditor& Abrir(se::EditorSimbolo editor = {}, HojaMercados hoja = {}) {
    std::string error;
    EXPECT_TRUE(datos.Cargar(&error)) << error;
    EXPECT_TRUE(datos.AbrirLayout(&error)) << error;
    ventana = new CVentanaEditor(datos, std::move(editor), std::move(hoja));
    EXPECT_TRUE(ventana->Crear());
    ventana->ShowWindow(SW_SHOW);
    return *ventana;
  }
  // The panel answers these messages with a pointer to text. A null answer becomes "(null)", so a
  // comparison fails with readable output; building a std::string from null is undefined.
  std::string Pedir(UINT mensaje) {
    const auto* p = reinterpret_cast<const char*>(ventana->Panel().SendMessage(mensaje, 0, 0));
    return p ? p : "(null)";
  }
  // Handling a window message may queue a bus message and the other way round, so both queues are
  // emptied in turn several times, not once.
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

  // The market's display name is read from the table by its code, so the test does not depend on
  // how the file spells it.
  const std::string nyse = orv::GetTextField(datos.mercados.GetItemCodigo("0096")->Nombre).Str();
  std::string error;
  // The empty vendor part leaves that list at "Livaro"; only the market and the kind change.
  ASSERT_TRUE(v.Panel().Filtrar("", nyse, "Valor (V)", &error)) << error;
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_MERCADO), nyse);
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_TIPO), "Valor (V)");
  EXPECT_LT(grid->GetNumberRows(), todos);
  // Each row left must agree with both lists: column 1 shows the market's code and column 5 the
  // kind's text.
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
  // -1 means not found; the assertion below stops the test before the grid gets a bad row.
  long fila = -1;
  for (long r = 0; r < grid->GetNumberRows(); ++r)
    if (std::string(grid->QuickGetText(0, r)) == "IBM") fila = r;
  ASSERT_GE(fila, 0);
  grid->OnLClicked(0, fila, 1, nullptr, nullptr, FALSE);
  // The grid's first column shows just "IBM", while the status line shows the full code: vendor
  // 01, market 0096, ticker IBM.
  const std::string nombre = orv::GetTextField(datos.simbolos.GetItemFromName("010096IBM")->Nombre).Str();
  EXPECT_EQ(v.TextoEstado(), "010096IBM - " + nombre);
}

TEST_F(EditorTest, SinServidorNoPasaNadaTrasGuardar) {
  // The sheet is replaced by a function that changes the name and answers IDOK, which makes the
  // window save as after a real edit.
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
  // Avisos counts the attempts to tell a server and AvisosEntregados those that reached one.
  // Without a server the edit gives 1 and 0, and it must still be in the file.
  EXPECT_EQ(v.Avisos(), 1);
  EXPECT_EQ(v.AvisosEntregados(), 0);
  // Read into a fresh table, so the check sees what was written and not the editor's copy in
  // memory.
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
  // Runs the server on its own thread over the same folder and bus, so the files the editor writes
  // are the ones it reads again.
  prueba::ServidorEnHilo servidor(dir.path(), ajustes, scratch);
  ASSERT_EQ(servidor.error, "");
  CClienteLivaro::Opciones o;
  o.bus = scratch.OpenPeer();
  // The server here is the test program itself, so the client's check of the server's program has
  // to be off.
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
  // The server reads both files again at each notice, so both counters must reach exactly n
  // whichever file changed. Counting from the start also shows up an extra notice from an earlier
  // step: three changes must end at 3 and 3.
  auto esperar = [&](int n) {
    Pausa();
    return cliente.Esperar(3000, [&] { return simbolos == n && mercados == n; });
  };
  grid->OnDClicked(0, 1, nullptr, nullptr, FALSE);  // an edited symbol (2025 posted)
  EXPECT_TRUE(esperar(1)) << simbolos << " " << mercados;
  grid->SelectRange(0, 0, 0, 0);
  // The answer is queued before the key is sent, so it is ready for a box that opens while
  // OnKeyDown is still running.
  cajas.Answer(IDOK);
  UINT tecla = VK_DELETE;
  grid->OnKeyDown(&tecla, FALSE);  // deleted symbols (1626 posted)
  EXPECT_TRUE(esperar(2)) << simbolos << " " << mercados;
  v.EjecutarHojaMercados();  // a market stored
  EXPECT_TRUE(esperar(3)) << simbolos << " " << mercados;
  EXPECT_EQ(v.AvisosEntregados(), 3);
  cliente.Desconectar();
}

// ---- a new symbol -------------------------------------------------------------------------------

TEST_F(EditorTest, UnSimboloNuevoEmpiezaConLoDeSuMercado) {
  std::string error;
  ASSERT_TRUE(datos.Cargar(&error)) << error;
  tagSIMBOLO s;
  // The lower-case kind is accepted and stored as 'V'. The code splits into vendor "01", market
  // "0001" and ticker "ACX", and the expectations below follow those three parts.
  ASSERT_TRUE(datos.NuevoSimbolo("010001ACX", "v", s, &error)) << error;
  const st_mercado* m = datos.mercados.GetItemCodigo("0001");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(orv::GetTextField(s.Codigo), "010001ACX");
  EXPECT_EQ(orv::GetTextField(s.Mercado), "0001");
  EXPECT_EQ(s.Tipo, 'V');
  EXPECT_EQ(orv::GetTextField(s.DataVendor), "Livaro");
  EXPECT_EQ(orv::GetTextField(s.Nombre), "ACX");
  EXPECT_EQ(orv::GetTextField(s.TradingName), "ACX");
  EXPECT_EQ(orv::GetTextField(s.ArchiveName), "010001ACX");
  EXPECT_EQ(orv::GetTextField(s.SimbolRoot), "01\\0001\\010001ACX");
  // NuevoSimbolo zeroes the record first, so fields it does not set, such as this one, come out
  // empty.
  EXPECT_EQ(orv::GetTextField(s.Descripcion), "");
  EXPECT_EQ(std::memcmp(s.Sesiones, m->Sesiones, sizeof s.Sesiones), 0);
  EXPECT_EQ(s.Decimales, m->NumDecimales);
  EXPECT_EQ(s.TipoHorario, kHorarioLocal);
  EXPECT_EQ(s.DifHoraria, m->DifHoraria);
  // Each of the three flags is 1, so the sum is 3 only when every database is kept.
  EXPECT_EQ(s.BDFD + s.BDMinuto + s.BDTicks, 3);
  // Its price files are where the server and the workstation look for them.
  EXPECT_EQ(RutaBasePrecios(dir.path() + "Livaro/Datos/", s), dir.path() + "Livaro/Datos/01/0001/010001ACX");
  // The same code can be used in each round because NuevoSimbolo only fills the record it is
  // given; the symbol never joins the table.
  for (const char* tipo : {"F", "I", "U", "D"}) {
    ASSERT_TRUE(datos.NuevoSimbolo("010001ACX", tipo, s, &error)) << error;
    EXPECT_EQ(s.Tipo, tipo[0]);
  }
}

TEST_F(EditorTest, UnCodigoOUnTipoQueNoValenSeRechazanDiciendoPorQue) {
  std::string error;
  ASSERT_TRUE(datos.Cargar(&error)) << error;
  const int antes = datos.simbolos.GetSize();
  struct Caso {
    const char* codigo;
    const char* tipo;
    const char* motivo;
  };
  // Each code passes the checks that come before the one it must fail: length, characters, vendor,
  // market, duplicate. "010001" has 6 characters where 7 are needed, and "010001ABCDEFGHIJKLMNOPQ"
  // has 6 + 17 = 23, one over the limit. In "010001../../X" the dots are allowed and the slash is
  // refused, as the code names files. The last three fail on the kind, which is checked before the
  // code.
  const Caso casos[] = {
      {"010001", "V", "debe llevar el código del proveedor (2 caracteres), el del mercado (4) y el símbolo"},
      {"010001ABCDEFGHIJKLMNOPQ", "V", "tiene más de 22 caracteres"},
      {"010001AC X", "V", "solo puede llevar letras sin acento, cifras, '.', '-' y '_'"},
      {"010001ACÑ", "V", "solo puede llevar"},
      {"010001../../X", "V", "solo puede llevar"},
      {"990001ACX", "V", "El proveedor «99» del código 990001ACX no está en"},
      {"019999ACX", "V", "El mercado «9999» del código 019999ACX no está en"},
      {"010001SAN", "V", "Ya existe el símbolo 010001SAN en el mercado 0001."},
      {"010001ACX", "G", "El tipo «G» no tiene ficha"},
      {"010001ACX", "", "El tipo «» no tiene ficha"},
      {"010001ACX", "VU", "El tipo «VU» no tiene ficha"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.codigo) + " " + c.tipo);
    tagSIMBOLO s;
    // Cleared so that a text left by the previous case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(datos.NuevoSimbolo(c.codigo, c.tipo, s, &error));
    EXPECT_NE(error.find(c.motivo), std::string::npos) << error;
  }
  // A refused symbol must leave the table as it was.
  EXPECT_EQ(datos.simbolos.GetSize(), antes);
}

TEST_F(EditorTest, UnSimboloNuevoSeGuardaConLoQueDaSuFichaYSeMuestra) {
  CString abierto;
  CVentanaEditor& v = Abrir([&](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
    // Records which symbol the sheet was opened for; it is read after Pausa, once the request has
    // been handled.
    abierto = orv::GetTextField(s.Codigo);
    orv::SetTextField(s.Nombre, CString("Acerinox"));
    orv::SetTextField(s.Descripcion, CString("Acerinox, S.A."));
    return IDOK;
  });
  tagSIMBOLO nuevo;
  std::string error;
  ASSERT_TRUE(datos.NuevoSimbolo("010001ACX", "V", nuevo, &error)) << error;
  // Takes the same path as --nuevo: the window is asked to add the symbol, and the test pumps
  // messages before it looks at the result.
  v.PedirAlta(nuevo);
  Pausa();
  EXPECT_EQ(abierto, "010001ACX");
  // The lists show its vendor, market and kind, and its row is the current one.
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_VENDOR), "Livaro");
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_MERCADO), orv::GetTextField(datos.mercados.GetItemCodigo("0001")->Nombre).Str());
  EXPECT_EQ(Pedir(se::WM_SE_TEXTO_TIPO), "Valor (V)");
  CGridSimbolos* grid = v.Panel().GetGrid();
  CString codigo;
  ASSERT_TRUE(grid->GetIdentidadFila(grid->GetCurrentRow(), &codigo, nullptr));
  EXPECT_EQ(codigo, "010001ACX");
  EXPECT_STREQ(grid->QuickGetText(3, grid->GetCurrentRow()), "Acerinox");
  EXPECT_EQ(v.TextoEstado(), "010001ACX - Acerinox");
  // The file holds it with the sheet's values, and the server was looked for.
  CAdmSimbolos leidos;
  ASSERT_EQ(leidos.Load(datos.RutaGeneral("Simbolos.dat").c_str()), 1);
  // Equal sizes show that the whole table was written and not just the new record.
  EXPECT_EQ(leidos.GetSize(), datos.simbolos.GetSize());
  const tagSIMBOLO* guardado = leidos.GetItem("Livaro", "0001", "010001ACX");
  ASSERT_NE(guardado, nullptr);
  EXPECT_EQ(orv::GetTextField(guardado->Descripcion), "Acerinox, S.A.");
  EXPECT_EQ(guardado->Tipo, 'V');
  EXPECT_EQ(v.Avisos(), 1);
  // Adding a good symbol must not open any box.
  EXPECT_EQ(cajas.Count(), 0u);
}

TEST_F(EditorTest, UnSimboloNuevoCanceladoNoSeAnade) {
  CVentanaEditor& v = Abrir([](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
    // The name is changed before cancelling on purpose: what the sheet did to the record must not
    // reach the table or the file.
    orv::SetTextField(s.Nombre, CString("Acerinox"));
    return IDCANCEL;
  });
  // The file's whole content is kept, so a rewrite that changed a single byte would show even with
  // the same number of symbols.
  const std::string fichero = test::ScratchFolder::Read(datos.RutaGeneral("Simbolos.dat"));
  const int antes = datos.simbolos.GetSize();
  tagSIMBOLO nuevo;
  std::string error;
  ASSERT_TRUE(datos.NuevoSimbolo("010001ACX", "V", nuevo, &error)) << error;
  EXPECT_FALSE(v.AnadirSimbolo(nuevo));
  Pausa();
  EXPECT_EQ(datos.simbolos.GetSize(), antes);
  EXPECT_EQ(test::ScratchFolder::Read(datos.RutaGeneral("Simbolos.dat")), fichero);
  EXPECT_EQ(v.Avisos(), 0);
}

// The index sheet lets the code change: the symbol is added only under a code that would do as a
// new one of its market, and its files follow that code.
TEST_F(EditorTest, ElCodigoQueCambiaLaFichaDeIndicesDebeValerComoNuevo) {
  struct Caso {
    const char* codigo;
    const char* caja;  // null: added
  };
  // The sheet answers IDOK in each case, so a refusal has to come from the check made after it
  // closes. "010096.NUEVO" would do as a code, but belongs to market 0096 and not to 0001. The
  // accepted case goes last because the earlier ones compare the table with its size before the
  // loop.
  const Caso casos[] = {
      {"010001.IBEX", "Ya existe el símbolo 010001.IBEX en el mercado 0001."},
      {"010096.NUEVO", "El código 010096.NUEVO no es del mercado 0001."},
      {"010001.NU EVO", "solo puede llevar"},
      {"010001.NUEVO", nullptr},
  };
  // The sheet captures it by reference, so changing it in the loop gives each round another code
  // with the same window.
  std::string codigo;
  CVentanaEditor& v = Abrir([&](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
    orv::SetTextField(s.Codigo, CString(codigo.c_str()));
    return IDOK;
  });
  tagSIMBOLO nuevo;
  std::string error;
  ASSERT_TRUE(datos.NuevoSimbolo("010001.IDX", "I", nuevo, &error)) << error;
  const int antes = datos.simbolos.GetSize();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    codigo = c.codigo;
    // Without this, LastText could return the box of the previous case.
    cajas.Clear();
    EXPECT_EQ(v.AnadirSimbolo(nuevo), c.caja == nullptr);
    if (c.caja) {
      EXPECT_NE(cajas.LastText().find(c.caja), std::string::npos) << cajas.LastText();
      EXPECT_EQ(datos.simbolos.GetSize(), antes);
    }
  }
  EXPECT_EQ(datos.simbolos.GetSize(), antes + 1);
  const tagSIMBOLO* s = datos.simbolos.GetItem("Livaro", "0001", "010001.NUEVO");
  ASSERT_NE(s, nullptr);
  // The record was first made for 010001.IDX, so the path and the archive name must have been
  // rebuilt from the code the sheet left.
  EXPECT_EQ(orv::GetTextField(s->Path), "Livaro/Datos/01/0001/010001.NUEVO");
  EXPECT_EQ(orv::GetTextField(s->ArchiveName), "010001.NUEVO");
  EXPECT_EQ(datos.simbolos.GetItemFromName("010001.IDX"), nullptr);
}

TEST_F(EditorTest, HojaDeMercadosSinCambiosNoAvisa) {
  int hojas = 0;
  // This sheet never calls alGuardar, so opening and closing it counts as no change and no server
  // is looked for.
  CVentanaEditor& v = Abrir({}, [&](CWnd*, CAdmMercados&, const std::function<void()>&) { ++hojas; });
  v.SendMessage(WM_COMMAND, ID_EDITOR_MERCADOS, 0);  // the menu item
  Pausa();
  EXPECT_EQ(hojas, 1);
  EXPECT_EQ(v.Avisos(), 0);
}

TEST_F(EditorTest, ElEditorNuncaContestaComoServidor) {
  CAvisoServidor aviso(scratch.bus);
  // The endpoint is made by this first call; without it there would be nothing on the bus for the
  // search to mistake for a server.
  const ipc::EndpointId propio = aviso.Endpoint();
  ASSERT_TRUE(propio);
  auto otro = scratch.OpenPeer();
  auto sonda = otro->CreateEndpoint("Sonda", "", [](const ipc::Incoming&) -> LRESULT { return 0; });
  // Another program looking for the server finds nothing here.
  EXPECT_FALSE(rt::BuscarServidor(*otro, sonda->Id(), 1000, {}));
  // Proves that the editor's endpoint was visible to the other peer, so the failed search above
  // means it was passed over and not merely absent.
  const auto info = otro->Find(kClaseEditorSimbolos);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->id, propio);
}

TEST_F(EditorTest, UnSegundoEditorEnLaMismaCarpetaEsRechazado) {
  std::string error;
  ASSERT_TRUE(datos.AbrirLayout(&error)) << error;
  {
    // The first editor holds the storage in exclusive mode. AbrirLayout returns on the lock error
    // before it gets to creating a new file, so the refused editor does not replace the layout in
    // use.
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
    // Puts back the file removed in the previous round, so exactly one is missing each time and
    // the message must name that one.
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
  // The load may report the damage by returning 0 or by throwing; Leer turns both into false, so
  // the same message is expected.
  EXPECT_FALSE(d.Cargar(&error));
  EXPECT_NE(error.find("Simbolos.dat"), std::string::npos);
}

TEST_F(EditorTest, ElLayoutDeLaRejillaSeGuardaEnSuArchivo) {
  {
    CVentanaEditor& v = Abrir();
    v.Panel().GetGrid()->SetColWidth(3, 222);
    // The columns are saved as the window goes, so it is destroyed here rather than in TearDown.
    // The frame deletes itself, hence the null pointer that follows.
    v.DestroyWindow();
    ventana = nullptr;
  }
  IStorage* storage = datos.Layout();
  ASSERT_NE(storage, nullptr);
  // The second window uses the same open storage, so the width of 222 can only have come through
  // what the first one saved there.
  ventana = new CVentanaEditor(datos, {}, {});
  ASSERT_TRUE(ventana->Crear());
  EXPECT_EQ(ventana->Panel().GetGrid()->GetColWidth(3), 222);
}

// ---- the real program, without a display -------------------------------------------------------

class SinPantalla : public ::testing::Test {
protected:
  // The programs started later inherit this process's environment, so the display variables are
  // removed here. Those that were set are kept with their values for TearDown to restore.
  void SetUp() override {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      if (const char* valor = std::getenv(v)) guardadas.emplace_back(v, valor);
      ::unsetenv(v);
    }
    ASSERT_TRUE(dir.ok());
    // A private runtime folder keeps the bus of the started programs apart from any other on the
    // machine; the tests open that bus by its path inside this folder.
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
  // This first run makes the sample price files and ends by itself; its exit status and one of the
  // files are checked before the server starts.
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
  // Joining the bus takes the server a while, so it is looked for up to 200 times at 50 ms, about
  // 10 seconds in all.
  for (int i = 0; i < 200 && !visto; ++i) {
    visto = bus->Find("Livaro").has_value();
    if (!visto) ::usleep(50000);
  }
  EXPECT_TRUE(visto) << test::ScratchFolder::Read(log);
  ::kill(servidor, SIGTERM);
  // The signal must lead to an orderly exit with status 0; a process killed by it would not give
  // that.
  EXPECT_EQ(test::EsperarPrograma(servidor, 20), 0) << test::ScratchFolder::Read(log);

  const std::string errores = dir.path() + "editor.log";
  const pid_t editor = test::LanzarPrograma({LIVARO_PROGRAMA, "--editor", "--dir", app}, runtime, errores);
  ASSERT_GT(editor, 0);
  EXPECT_EQ(test::EsperarPrograma(editor, 30), 1);
  // The comparison is exact, so any other output from the editor fails the test. EjecutarEditor
  // checks the display before it touches the folder, which is why the layout file must not exist.
  EXPECT_EQ(test::ScratchFolder::Read(errores), std::string(kTextoSinPantalla) + "\n");
  EXPECT_FALSE(fs::exists(app + "Livaro/" + kFicheroLayoutEditor));
}

// End to end: the real livaro serving in demo mode with a connected client that keeps what the
// server sends, and the real editor (another process) run by script.
class DeExtremoAExtremo : public SinPantalla {
protected:
  void SetUp() override {
    SinPantalla::SetUp();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);  // the editor needs a display: the off-screen one
  }
  // The client leaves while the server is still there, and the server is stopped before the base
  // class restores the environment. A test that never called Arrancar has neither, hence both
  // checks.
  void TearDown() override {
    if (cliente) cliente->Desconectar();
    cliente.reset();
    if (servidor > 0) {
      ::kill(servidor, SIGTERM);
      EXPECT_EQ(test::EsperarPrograma(servidor, 20), 0) << test::ScratchFolder::Read(log);
    }
    SinPantalla::TearDown();
  }
  // Starts the server with these settings of its [Datos] section and logs the client in.
  void Arrancar(const std::string& datos) {
    orv::test::WriteFile(app + "Livaro/Livaro.ini",
                         "[Servidor]\nModoDemo = 1\n\n[Datos]\n" + datos + "\n[Noticias]\nPuertoWeb = 0\n");
    servidor = test::LanzarPrograma({LIVARO_PROGRAMA, "--dir", app, "--puerto-web", "0"}, runtime, log);
    ASSERT_GT(servidor, 0);
    CClienteLivaro::Opciones o;
    o.bus = ipc::Bus::Open({runtime + "/orvantis-bus", ipc::kDefaultHungMs});
    ASSERT_TRUE(o.bus);
    cliente = std::make_unique<CClienteLivaro>(o);
    cliente->alMensaje = [this](const rt::MensajeServidor& m) { mensajes.push_back(m); };
    std::string error;
    bool conectado = false;
    // The server may not be on the bus yet, so the login is retried every 50 ms, 400 times at
    // most; the last error is shown if none works.
    for (int i = 0; i < 400 && !conectado; ++i) {
      conectado = cliente->Conectar("demo", "", &error);
      if (!conectado) ::usleep(50000);
    }
    ASSERT_TRUE(conectado) << error << "\n" << test::ScratchFolder::Read(log);
  }
  // Runs `livaro --editor --dir APP` with those arguments and that script until it closes; the
  // client keeps taking what the server sends meanwhile. Its exit status.
  int Editor(std::vector<std::string> argumentos, const std::string& guion) {
    // The caller's arguments end up between the program's fixed ones and the script options, so
    // "--nuevo" and its code stay together.
    argumentos.insert(argumentos.begin(), {LIVARO_PROGRAMA, "--editor", "--dir", app});
    argumentos.insert(argumentos.end(), {"--script", dir.Write("guion.txt", guion), "--salida", dir.path()});
    const pid_t editor = test::LanzarPrograma(argumentos, runtime, errores);
    if (editor <= 0) return -1;
    // Each Esperar serves as the pause and also takes the server's messages, so the client stays
    // responsive while the editor runs. 600 rounds of 50 ms allow about 30 seconds; after that the
    // editor is killed and the result is -1.
    for (int i = 0; i < 600; ++i) {
      cliente->Esperar(50);
      int estado = 0;
      // With WNOHANG, waitpid returns 0 while the editor runs. An end by signal has no exit status
      // and is given as -1, which no test takes for success.
      if (::waitpid(editor, &estado, WNOHANG) == editor) return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }
    ::kill(editor, SIGKILL);
    return -1;
  }
  int Cuenta(UINT codigo) const {
    return int(std::count_if(mensajes.begin(), mensajes.end(), [&](const auto& m) { return m.codigo == codigo; }));
  }
  // Both notices must have arrived exactly `veces` times since `mensajes` was last cleared.
  bool Recargado(int veces) {
    return cliente->Esperar(5000, [&] {
      return Cuenta(rt::kRecargarSimbolos) == veces && Cuenta(rt::kRecargarMercados) == veces;
    });
  }
  // What the server's search finds.
  std::vector<rt::SimboloEncontrado> Buscar(const rt::Busqueda& b) {
    // Forgets earlier messages, so the end mark waited for below belongs to this search. Counts of
    // reload notices are lost too, so Recargado has to be called before Buscar.
    mensajes.clear();
    std::vector<rt::SimboloEncontrado> encontrados;
    if (cliente->Enviar(rt::kBuscarSimbolos, rt::CodificarBusqueda(b)) == 0) return encontrados;
    cliente->Esperar(5000, [&] { return Cuenta(rt::kFinEncontrados) == 1; });
    // The matches may come spread over several messages; they are joined in the order they
    // arrived.
    for (const auto& m : mensajes)
      if (m.codigo == rt::kEncontrados) encontrados.insert(encontrados.end(), m.encontrados.begin(), m.encontrados.end());
    return encontrados;
  }
  // The symbols of the file the editor wrote.
  std::vector<tagSIMBOLO> SimbolosDelArchivo() {
    CAdmSimbolos leidos;
    EXPECT_EQ(leidos.Load((app + "Datos/General/Simbolos.dat").c_str()), 1);
    const auto& items = leidos.GetItems();
    // The records are copied out because the table is local and ends with this method.
    return std::vector<tagSIMBOLO>(items.GetData(), items.GetData() + items.GetSize());
  }

  // The base class, and with it `dir`, is already built when these initializers run.
  std::string log = dir.path() + "livaro.log";
  std::string errores = dir.path() + "editor.log";
  pid_t servidor = 0;
  std::unique_ptr<CClienteLivaro> cliente;
  std::vector<rt::MensajeServidor> mensajes;
};

TEST_F(DeExtremoAExtremo, UnNombreEditadoLlegaAlServidorYASusClientes) {
  Arrancar("Generar = 0\n");
  // A failed ASSERT inside Arrancar only leaves that method; this stops the test itself before it
  // uses a client that may not be connected.
  ASSERT_FALSE(HasFailure());
  // The answer comes before edit-row because the sheet is modal: the action does not return until
  // the sheet has closed, so a later line could not fill it in.
  ASSERT_EQ(Editor({}, "filter \"Livaro|Todos|Valor (V)\"\n"
                       "answer hoja 16236=\"Nombre editado\" 1\n"
                       "edit-row 0\n"),
            0)
      << test::ScratchFolder::Read(errores);
  EXPECT_TRUE(Recargado(1)) << test::ScratchFolder::Read(log);

  // The file holds the new name, and so does the server: a search finds it.
  std::vector<std::string> conNombre;
  for (const tagSIMBOLO& s : SimbolosDelArchivo())
    if (orv::GetTextField(s.Nombre) == "Nombre editado") conNombre.push_back(orv::GetTextField(s.Codigo).Str());
  // Exactly one record may have the new name; more would mean the edit spread to other symbols.
  ASSERT_EQ(conNombre.size(), 1u);
  rt::Busqueda b;
  b.contiene = 1;
  b.texto = "Nombre editado";
  const auto encontrados = Buscar(b);
  ASSERT_EQ(encontrados.size(), 1u);
  EXPECT_EQ(encontrados[0].codigo, conNombre[0].c_str());
  EXPECT_EQ(encontrados[0].nombre, "Nombre editado");
}

// A symbol added as livaro/README.md tells, with the server running: `livaro --editor --nuevo
// CODIGO`, its sheet filled and accepted. The server reads it, makes its sample data and tells the
// workstations, which find it, chart it and quote it.
TEST_F(DeExtremoAExtremo, UnSimboloNuevoLlegaAlServidorConSusDatosYASusClientes) {
  Arrancar("Generar = 1\nAnosDiarios = 1\nSemanasMinuto = 1\n");
  ASSERT_FALSE(HasFailure());
  // The answer is the script's first line, so Preparar runs it before the window exists. That is
  // needed here, as the new symbol's sheet opens as soon as the window shows.
  ASSERT_EQ(Editor({"--nuevo", "010001ACX"}, "answer hoja 16236=Acerinox 16232=\"Acerinox, S.A.\" 1\n"), 0)
      << test::ScratchFolder::Read(errores);
  EXPECT_TRUE(Recargado(1)) << test::ScratchFolder::Read(log);

  std::vector<tagSIMBOLO> nuevos;
  for (const tagSIMBOLO& s : SimbolosDelArchivo())
    if (orv::GetTextField(s.Codigo) == "010001ACX") nuevos.push_back(s);
  ASSERT_EQ(nuevos.size(), 1u);
  EXPECT_EQ(nuevos[0].Tipo, 'V');
  EXPECT_EQ(orv::GetTextField(nuevos[0].Mercado), "0001");
  EXPECT_EQ(orv::GetTextField(nuevos[0].Nombre), "Acerinox");
  EXPECT_EQ(orv::GetTextField(nuevos[0].Descripcion), "Acerinox, S.A.");

  // Its sample data, made at the reload.
  for (const char* ext : {".fd", ".min"}) {
    std::error_code ec;
    // The overload with an error code does not throw on a missing file, so the test fails with the
    // extension in its message.
    const auto tamano = fs::file_size(app + "Livaro/Datos/01/0001/010001ACX" + ext, ec);
    EXPECT_TRUE(!ec && tamano > 1000) << ext;
  }
  // The count of 1 shows that the reload made data for the added symbol alone.
  EXPECT_NE(test::ScratchFolder::Read(log).find("datos de muestra generados para 1 símbolos"), std::string::npos)
      << test::ScratchFolder::Read(log);

  // A quote table's typed "1ACX" finds it.
  rt::Busqueda b;
  b.tipo = 112;
  b.letra = "*";
  b.vendor = "01";
  b.mercado = "   1";
  b.texto = "ACX";
  const auto encontrados = Buscar(b);
  ASSERT_EQ(encontrados.size(), 1u);
  EXPECT_EQ(encontrados[0].codigo, "010001ACX");
  EXPECT_EQ(encontrados[0].nombre, "Acerinox");
  // A chart's series has its files.
  mensajes.clear();
  cliente->Enviar(rt::kAbrirDb, rt::CodificarNombre("010001ACX", 1));
  // Waits for a single answer; the loop below then checks it among whatever else the server sent
  // meanwhile.
  ASSERT_TRUE(cliente->Esperar(5000, [&] { return Cuenta(rt::kDbDisponible) == 1; }));
  for (const auto& m : mensajes) {
    if (m.codigo == rt::kDbDisponible) {
      EXPECT_EQ(m.a, 1);
    }
  }
  // And it trades: its first ticks carry its name.
  mensajes.clear();
  ASSERT_TRUE(cliente->Registrar({"010001ACX"}));
  bool nombre = false;
  // The name may come in any tick message, so the whole list is scanned at each check, and
  // `nombre` stays true once it has been found.
  cliente->Esperar(5000, [&] {
    for (const auto& m : mensajes)
      if (m.codigo == rt::kTick)
        for (const auto& l : rt::LeerTicks(m.texto.View()))
          nombre = nombre || (l.codigo == "010001ACX" && l.campo == 28 && l.texto == "Acerinox");
    return nombre;
  });
  EXPECT_TRUE(nombre);
}

// A code that will not do: the editor says why and opens nothing.
TEST_F(DeExtremoAExtremo, UnSimboloNuevoQueYaExisteSeRechaza) {
  const std::string antes = test::ScratchFolder::Read(app + "Datos/General/Simbolos.dat");
  // Even a script without actions matters: it installs the scripted driver, which answers the
  // error box. Without a script the box would wait for a user.
  const std::string guion = dir.Write("guion.txt", "# the box takes its default button\n");
  // Launched directly and not through Editor, which uses the client; here no server was started
  // and `cliente` is null.
  const pid_t editor = test::LanzarPrograma(
      {LIVARO_PROGRAMA, "--editor", "--dir", app, "--nuevo", "010001SAN", "--script", guion}, runtime, errores);
  ASSERT_GT(editor, 0);
  EXPECT_EQ(test::EsperarPrograma(editor, 30), 1);
  EXPECT_NE(test::ScratchFolder::Read(errores).find("livaro: Ya existe el símbolo 010001SAN en el mercado 0001.\n"),
            std::string::npos)
      << test::ScratchFolder::Read(errores);
  EXPECT_EQ(test::ScratchFolder::Read(app + "Datos/General/Simbolos.dat"), antes);
  // The layout is opened only after the new symbol has been accepted, so a refused code leaves no
  // layout file behind.
  EXPECT_FALSE(fs::exists(app + "Livaro/" + kFicheroLayoutEditor));
}

}  // namespace
}  // namespace orv::livaro
