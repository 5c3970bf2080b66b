// The positions dialog with a fake data client: the symbol registered, ticks filling the grid newest
// first within the number kept, the command string the workspace keeps, the closing message to the
// main window, and the column widths kept in the configuration storage.
#include "positionsdialog/dlgposiciones.h"

#include "base/regmsg.h"
#include "markets/mercados.h"
#include "storage/storage.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "ui/core/winapp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace input = orv::input;

namespace {

constexpr const char* kSan = "010001SAN";
constexpr const char* kBbva = "010001BBVA";

// The data client's link object: records registrations and delivers batches of ticks.
class ClienteFalso : public CObjectYrb {
public:
  std::vector<std::string> llamadas;  // "alta:<code>" and "baja:<code>", in order

  // Reached when the dialog's link object passes its request up to the object it hangs from. The
  // override just notes the call, so the list shows exactly what was asked and in which order.
  int RegistrarSimbolo(st_registrar_simbolo registro, int) override {
    llamadas.push_back("alta:" + registro.GetCodigo().Str());
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo registro) override {
    llamadas.push_back("baja:" + registro.GetCodigo().Str());
    return 1;
  }
  // One step of the server for a symbol: price, bid, ask, time, volume.
  void Paso(const char* codigo, const char* hora, const char* precio, const char* volumen) {
    CArrayTick lote;
    for (auto [campo, texto] : {std::pair<int, const char*>{1, precio}, {3, "4.00"}, {4, "4.04"}, {5, hora},
                                {9, volumen}}) {
      tagTICK t;
      t.Simbolo = codigo;
      t.Campo = campo;
      t.Texto = texto;
      lote.Add(t);
    }
    // Hands the batch to the linked objects, which is how it comes to the dialog's OnTicks. The
    // symbol is not filtered here; the dialog's tape has to do that.
    RepartirTicks(lote);
  }
};

// The main window: records the closing messages, with what held when each came.
class Principal : public CWnd {
public:
  // The state at the moment the message came, which can no longer be checked once the window has
  // gone.
  struct Cierre {
    WPARAM w;
    LPARAM l;
    bool ventanaViva;
    // How many calls the client had received by then; a count that includes the "baja" proves that
    // the symbol was unregistered before the message.
    std::size_t llamadasCliente;
  };
  std::vector<Cierre> cierres;
  ClienteFalso* cliente = nullptr;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == RegisterWindowMessage("RegMsg_Close_DlgPosiciones")) {
      auto* wnd = reinterpret_cast<CWnd*>(lParam);
      // IsWindow is asked inside the handler, because the window is destroyed soon after the
      // sender gets its answer.
      cierres.push_back({wParam, lParam, wnd && ::IsWindow(wnd->GetSafeHwnd()), cliente ? cliente->llamadas.size() : 0});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Tells when the dialog deleted itself.
class DlgPrueba : public CDlgPosiciones {
public:
  using CDlgPosiciones::CDlgPosiciones;
  // Points to a variable of the test, since a member of the dialog could not be read after the
  // deletion. It stays null in tests that do not look at this.
  bool* borrado = nullptr;
  ~DlgPrueba() override {
    if (borrado) *borrado = true;
  }
};

class DlgPosicionesTest : public orv::test::AppFoldersWithData {
protected:
  void SetUp() override {
    AppFoldersWithData::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(m_principal.CreateEx(0, nullptr, "Orvantis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0));
    // The dialog finds the receiver of its closing message through AfxGetMainWnd, so the
    // application must know this window.
    m_app.m_pMainWnd = &m_principal;
    m_principal.cliente = &m_cliente;

    st_mercado mercado{};
    orv::SetTextField(mercado.Codigo, "0001");
    orv::SetTextField(mercado.Nombre, "Mercado Continuo");
    m_mercados->Add(mercado);
    for (const char* codigo : {kSan, kBbva}) {
      tagSIMBOLO s{};
      orv::SetTextField(s.Codigo, codigo);
      // Compares pointers, not texts; this works because the loop runs over these same two
      // constants.
      orv::SetTextField(s.Nombre, codigo == kSan ? "Santander" : "BBVA");
      orv::SetTextField(s.Mercado, "0001");
      // Differs on purpose from the name "Livaro Datos" given to vendor 01 below, so a description
      // shows which of the two sources was used.
      orv::SetTextField(s.DataVendor, "Livaro");
      m_simbolos->Add(s);
    }
    m_vendors.Add(CAdmDataVendor::Crear("01", "Livaro Datos"));
  }
  void TearDown() override {
    // Cleared before the window is destroyed, so the application does not go on pointing to a
    // window that is gone.
    m_app.m_pMainWnd = nullptr;
    m_principal.DestroyWindow();
    orv::PumpPendingMessages();
    AppFoldersWithData::TearDown();
  }

  // A dialog made as the main frame makes it; it deletes itself when it closes.
  DlgPrueba* Nuevo(int operaciones, IStorage* storage = nullptr, CObjectYrb* enlace = nullptr, bool sinEnlace = false) {
    // A null enlace means the fixture's own client, which is why a dialog without any link needs
    // the separate sinEnlace flag.
    auto* dlg = new DlgPrueba(m_mercados, m_simbolos, &m_vendors, sinEnlace ? nullptr : (enlace ? enlace : &m_cliente),
                              storage, operaciones);
    if (!dlg->Crear(&m_principal)) {
      // After a failed Crear the dialog does not delete itself, so its maker must.
      delete dlg;
      return nullptr;
    }
    return dlg;
  }
  static CString Texto(CWnd* dlg, UINT id) {
    CString texto;
    dlg->GetDlgItemText(static_cast<int>(id), texto);
    return texto;
  }
  static std::vector<std::string> Fila(CQV_Grid& grid, long fila) {
    return {grid.QuickGetText(0, fila), grid.QuickGetText(1, fila), grid.QuickGetText(2, fila)};
  }
  std::string ErrorLog() const { return orv::test::ReadFile(App("Error.log")); }

  CWinApp m_app{"Prueba"};
  Principal m_principal;
  ClienteFalso m_cliente;
  std::shared_ptr<CAdmMercados> m_mercados = std::make_shared<CAdmMercados>();
  // The symbol table is built on a plain pointer to the market table, so m_mercados has to be
  // declared, and thus built, before it.
  std::shared_ptr<CAdmSimbolos> m_simbolos = std::make_shared<CAdmSimbolos>(m_mercados.get());
  CAdmDataVendor m_vendors;
};

TEST_F(DlgPosicionesTest, TicksFillTheGridNewestFirstAndOnlyTheLastOperationsStay) {
  // Room for three operations; the fourth one for this symbol pushes out the oldest.
  DlgPrueba* dlg = Nuevo(3);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsWindowVisible());
  EXPECT_TRUE(dlg->GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_EQ(dlg->GetGrid().GetNumberRows(), 0);

  ASSERT_TRUE(dlg->SetCodigoNombre(kSan));
  EXPECT_EQ(m_cliente.llamadas, std::vector<std::string>{"alta:010001SAN"});
  EXPECT_EQ(dlg->GetDescripcion(), "Santander · Mercado Continuo · Livaro Datos");
  EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_DESCRIPCION), "Santander · Mercado Continuo · Livaro Datos");
  EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_CODIGO), kSan);
  CString titulo;
  dlg->GetWindowText(titulo);
  EXPECT_EQ(titulo, "Posiciones de oferta y demanda - 010001SAN");

  m_cliente.Paso(kSan, "09:30:01", "4.01", "100");
  m_cliente.Paso(kSan, "09:30:02", "4.02", "200");
  CQV_Grid& grid = dlg->GetGrid();
  ASSERT_EQ(grid.GetNumberRows(), 2);
  // The feed sends "4.02" and the cell shows "4,02": the tape keeps the text as it came and the
  // conversion is made when the row is written.
  EXPECT_EQ(Fila(grid, 0), (std::vector<std::string>{"09:30:02", "4,02", "200"}));
  EXPECT_EQ(Fila(grid, 1), (std::vector<std::string>{"09:30:01", "4,01", "100"}));
  EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_COMPRA), "4,00");
  EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_VENTA), "4,04");

  m_cliente.Paso(kBbva, "09:30:03", "9.99", "999");  // another symbol: not this dialog's
  m_cliente.Paso(kSan, "09:30:04", "1234.04", "4000");
  m_cliente.Paso(kSan, "09:30:05", "4.05", "500");
  // Four operations have come for this symbol and three fit, so 4.01 is gone. The batch of the
  // other symbol added no row.
  ASSERT_EQ(grid.GetNumberRows(), 3);
  EXPECT_EQ(Fila(grid, 0), (std::vector<std::string>{"09:30:05", "4,05", "500"}));
  EXPECT_EQ(Fila(grid, 1), (std::vector<std::string>{"09:30:04", "1.234,04", "4.000"}));
  EXPECT_EQ(Fila(grid, 2), (std::vector<std::string>{"09:30:02", "4,02", "200"}));

  // A smaller number keeps the newest; another symbol starts empty.
  dlg->SetNumeroOperaciones(1);
  ASSERT_EQ(grid.GetNumberRows(), 1);
  EXPECT_EQ(Fila(grid, 0)[1], "4,05");
  ASSERT_TRUE(dlg->SetCodigoNombre(kBbva));
  // The old code is unregistered before the new one is registered, and changing the number of
  // operations made no call to the client.
  EXPECT_EQ(m_cliente.llamadas, (std::vector<std::string>{"alta:010001SAN", "baja:010001SAN", "alta:010001BBVA"}));
  EXPECT_EQ(grid.GetNumberRows(), 0);
  // The old symbol's bid must not stay on show while the new one has no ticks yet.
  EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_COMPRA), "");
  dlg->DestroyWindow();
}

// The program swaps in new instrument tables when the data server reloads them: a dialog open
// at that moment keeps the tables it was made with.
TEST_F(DlgPosicionesTest, ADialogKeepsItsTablesWhenTheProgramLetsThemGo) {
  DlgPrueba* dlg = Nuevo(3);
  ASSERT_NE(dlg, nullptr);
  // A weak pointer watches the table without keeping it alive, so it tells whether the dialog
  // still holds a share.
  const std::weak_ptr<CAdmSimbolos> simbolos = m_simbolos;
  // Drops the fixture's share. The new tables are empty, so the symbol found below can only come
  // from the dialog's own.
  m_simbolos = std::make_shared<CAdmSimbolos>();  // the program's new tables
  m_mercados = std::make_shared<CAdmMercados>();
  ASSERT_FALSE(simbolos.expired());
  ASSERT_TRUE(dlg->SetCodigoNombre(kSan));
  EXPECT_EQ(dlg->GetDescripcion(), "Santander · Mercado Continuo · Livaro Datos");
  dlg->DestroyWindow();
  orv::PumpPendingMessages();
  EXPECT_TRUE(simbolos.expired());  // gone with the dialog
}

TEST_F(DlgPosicionesTest, TheCommandStringCarriesTheSymbolAndTheNumberAndReadsBackFromAWorkspaceCommand) {
  DlgPrueba* dlg = Nuevo(250);
  ASSERT_NE(dlg, nullptr);
  // With no symbol chosen, field 151 is still written, with an empty value.
  EXPECT_EQ(dlg->GetCommand(), "151=;152=250;");
  ASSERT_TRUE(dlg->SetCodigoNombre(kSan));
  const CString comando = dlg->GetCommand();
  EXPECT_EQ(comando, "151=010001SAN;152=250;");
  dlg->DestroyWindow();
  // Closing the first dialog added its "baja"; the list is emptied so that it shows the second
  // dialog's calls alone.
  m_cliente.llamadas.clear();

  // The workspace hands the whole command: its header, its fields, then the dialog's own.
  DlgPrueba* otro = Nuevo(500);
  ASSERT_NE(otro, nullptr);
  const CString espacio = "*2,550,,,;1870=1;1800=44;1801=0;1802=1;1803=-1;1804=-1;1805=-1;1806=-1;1807=10;1808=10;"
                          "1809=300;1810=400;" + comando;
  // The fields of the other readers come first and do not spoil the answer: TRUE means that the
  // dialog's own two fields were read.
  EXPECT_TRUE(otro->SetCommand(espacio));
  EXPECT_EQ(otro->GetCodigo(), kSan);
  EXPECT_EQ(otro->GetNumeroOperaciones(), 250);
  EXPECT_EQ(otro->GetCommand(), comando);
  // One registration, so reading the command chose the symbol once.
  EXPECT_EQ(m_cliente.llamadas, std::vector<std::string>{"alta:010001SAN"});
  otro->DestroyWindow();
}

TEST_F(DlgPosicionesTest, ACommandWithBadFieldsTakesWhatItCanAndSaysSo) {
  struct Caso {
    const char* comando;
    BOOL leido;
    const char* codigo;
    int operaciones;
  };
  // Each case starts with 010001SAN and 500 operations, so the expected values tell a field left
  // alone from one applied. A bad number does not stop the symbol after it, 10001 is one above the
  // limit, and 99999999999999 does not fit an int.
  const Caso casos[] = {
      {"151=010001BBVA;152=20;", TRUE, kBbva, 20},
      {"151=;152=20;", TRUE, "", 20},
      {"152=abc;151=010001BBVA;", FALSE, kBbva, 500},
      {"152=0;", FALSE, kSan, 500},
      {"152=-3;", FALSE, kSan, 500},
      {"152=10001;", FALSE, kSan, 500},
      {"152=99999999999999;", FALSE, kSan, 500},
      {"151=010001XXX;152=7;", FALSE, "", 7},  // no such symbol: nothing registered
      {"1870=1;", TRUE, kSan, 500},             // nothing of the dialog's
  };
  for (const Caso& c : casos) {
    DlgPrueba* dlg = Nuevo(500);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->SetCodigoNombre(kSan));
    EXPECT_EQ(dlg->SetCommand(c.comando), c.leido) << c.comando;
    EXPECT_EQ(dlg->GetCodigo(), c.codigo) << c.comando;
    EXPECT_EQ(dlg->GetNumeroOperaciones(), c.operaciones) << c.comando;
    dlg->DestroyWindow();
  }
}

TEST_F(DlgPosicionesTest, ClosingUnregistersTellsTheMainWindowAndDeletesTheDialog) {
  // Declared outside the dialog, because it is read after the dialog has been deleted.
  bool borrado = false;
  DlgPrueba* dlg = Nuevo(500);
  ASSERT_NE(dlg, nullptr);
  dlg->borrado = &borrado;
  ASSERT_TRUE(dlg->SetCodigoNombre(kSan));
  // Taken while the dialog exists, as the comparison comes after its deletion. The cast matches
  // the one in OnDestroy, so both sides are the address of the CWnd part.
  const LPARAM comoVentana = reinterpret_cast<LPARAM>(static_cast<CWnd*>(dlg));
  EXPECT_EQ(m_cliente.GetNumeroEnlaces(), 1);

  // WM_CLOSE reaches OnCancel, which destroys the window; the deletion then follows from
  // PostNcDestroy.
  dlg->SendMessage(WM_CLOSE);  // the close box
  orv::PumpPendingMessages();
  EXPECT_TRUE(borrado);
  ASSERT_EQ(m_principal.cierres.size(), 1u);
  const Principal::Cierre& c = m_principal.cierres[0];
  EXPECT_EQ(c.w, 0u);
  EXPECT_EQ(c.l, comoVentana);
  EXPECT_TRUE(c.ventanaViva);  // the main window can still look the window up
  // Two calls, the "alta" and the "baja", had been made when the message arrived.
  EXPECT_EQ(c.llamadasCliente, 2u);  // unregistered before the message
  EXPECT_EQ(m_cliente.llamadas, (std::vector<std::string>{"alta:010001SAN", "baja:010001SAN"}));
  // The destructor took the link object off the client, which would otherwise go on calling a
  // deleted dialog.
  EXPECT_EQ(m_cliente.GetNumeroEnlaces(), 0);
}

TEST_F(DlgPosicionesTest, EscapeClosesTheDialogAsTheCloseBoxDoes) {
  bool borrado = false;
  DlgPrueba* dlg = Nuevo(500);
  ASSERT_NE(dlg, nullptr);
  dlg->borrado = &borrado;
  // The key goes to the window with the focus, so Escape is tried from the edit, where a user
  // would be typing.
  dlg->GetDlgItem(CDlgPosiciones::IDC_POS_CODIGO)->SetFocus();
  input::Key(VK_ESCAPE);
  EXPECT_TRUE(borrado);
  EXPECT_EQ(m_principal.cierres.size(), 1u);
}

TEST_F(DlgPosicionesTest, TheUserTypesACodeAndAnUnknownOneIsRefused) {
  DlgPrueba* dlg = Nuevo(500);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_DESCRIPCION), "Escriba el código de un símbolo y pulse Intro.");
  input::Fill(dlg->GetDlgItem(CDlgPosiciones::IDC_POS_CODIGO)->GetSafeHwnd(), kSan);
  input::Key(VK_RETURN);
  EXPECT_EQ(dlg->GetCodigo(), kSan);
  EXPECT_EQ(m_cliente.llamadas, std::vector<std::string>{"alta:010001SAN"});
  EXPECT_TRUE(dlg->IsWindowVisible());  // Enter chooses; it does not close

  input::Fill(dlg->GetDlgItem(CDlgPosiciones::IDC_POS_CODIGO)->GetSafeHwnd(), "010001NADA");
  input::Key(VK_RETURN);
  EXPECT_EQ(dlg->GetCodigo(), "");
  EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_DESCRIPCION), "El símbolo 010001NADA no existe.");
  EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_CODIGO), "010001NADA");  // what the user typed stays
  // The refusal dropped the old symbol and registered nothing: there is a "baja" for 010001SAN and
  // no second "alta".
  EXPECT_EQ(m_cliente.llamadas, (std::vector<std::string>{"alta:010001SAN", "baja:010001SAN"}));

  // The table does not hold this code either, but the length is checked first, so the message
  // speaks of the length.
  EXPECT_FALSE(dlg->SetCodigoNombre("010001ESTECODIGOESLARGO"));
  EXPECT_EQ(dlg->GetDescripcion(), "El código 010001ESTECODIGOESLARGO es demasiado largo.");
  dlg->DestroyWindow();
}

// What the program shows for a symbol, typed as a user types it: the full code, the bare code, the
// name with or without its accents; a text that names several symbols takes none and lists them.
TEST_F(DlgPosicionesTest, TypedCodesAndNamesAreReadAsEverywhereElse) {
  const struct {
    const char* codigo;
    const char* nombre;
  } mas[] = {{"010001TEF", "Telefónica"},
             {"010002SANO", "Sanofi"},
             {"010011IBEXH27", "Futuro IBEX 35 Mar 27"},
             {"010011IBEXZ26", "Futuro IBEX 35 Dic 26"}};
  for (const auto& m : mas) {
    tagSIMBOLO s{};
    orv::SetTextField(s.Codigo, m.codigo);
    orv::SetTextField(s.Nombre, m.nombre);
    // The four characters after the vendor are taken as the market: 010001TEF gives 0001 and
    // 010011IBEXZ26 gives 0011. Market 0011 is not in the fixture's table, which is why the
    // description expected for the future names no market.
    orv::SetTextField(s.Mercado, CString(m.codigo).Mid(2, 4));
    m_simbolos->Add(s);
  }
  DlgPrueba* dlg = Nuevo(500);
  ASSERT_NE(dlg, nullptr);
  // The cases run one after another in the same dialog, so each also replaces what the one before
  // it left. "IBEXZ" finds one future and takes it, while "Futuro" fits two and takes none.
  const struct {
    const char* tecleado;
    const char* codigo;  // taken; empty: none
    const char* descripcion;
  } casos[] = {
      {"010001SAN", kSan, "Santander · Mercado Continuo · Livaro Datos"},
      {"SAN", kSan, "Santander · Mercado Continuo · Livaro Datos"},  // Sanofi's name begins with it too
      {"san ", kSan, "Santander · Mercado Continuo · Livaro Datos"},
      {"010001tef", "010001TEF", "Telefónica · Mercado Continuo · Livaro Datos"},
      {"TEF", "010001TEF", "Telefónica · Mercado Continuo · Livaro Datos"},
      {"Telefónica", "010001TEF", "Telefónica · Mercado Continuo · Livaro Datos"},
      {"telefonica", "010001TEF", "Telefónica · Mercado Continuo · Livaro Datos"},
      {"IBEXZ", "010011IBEXZ26", "Futuro IBEX 35 Dic 26 · Livaro Datos"},
      {"Futuro", "", "Hay varios símbolos para Futuro: 010011IBEXH27, 010011IBEXZ26."},
      {"XYZ", "", "El símbolo XYZ no existe."},
      {"010001XYZ", "", "El símbolo 010001XYZ no existe."},
  };
  for (const auto& c : casos) {
    // Adds the typed text to the failure messages, which would otherwise not tell one case from
    // another.
    SCOPED_TRACE(c.tecleado);
    input::Fill(dlg->GetDlgItem(CDlgPosiciones::IDC_POS_CODIGO)->GetSafeHwnd(), c.tecleado);
    input::Key(VK_RETURN);
    EXPECT_EQ(dlg->GetCodigo(), c.codigo);
    EXPECT_EQ(Texto(dlg, CDlgPosiciones::IDC_POS_DESCRIPCION), c.descripcion);
  }
  dlg->DestroyWindow();
}

TEST_F(DlgPosicionesTest, WithoutALinkObjectTheSymbolShowsWithoutLiveData) {
  DlgPrueba* dlg = Nuevo(500, nullptr, nullptr, /*sinEnlace=*/true);
  ASSERT_NE(dlg, nullptr);
  // TRUE says that the symbol was accepted, even though there is no client to register it with.
  EXPECT_TRUE(dlg->SetCodigoNombre(kSan));
  EXPECT_EQ(dlg->GetDescripcion(), "Santander · Mercado Continuo · Livaro Datos (sin datos en tiempo real)");
  dlg->DestroyWindow();
}

TEST_F(DlgPosicionesTest, WhenTheServerAsksTheSymbolIsRegisteredAgain) {
  DlgPrueba* dlg = Nuevo(500);
  ASSERT_NE(dlg, nullptr);
  m_cliente.VerificarRegistroSimbolo();  // nothing chosen yet: nothing to register
  EXPECT_TRUE(m_cliente.llamadas.empty());
  ASSERT_TRUE(dlg->SetCodigoNombre(kSan));
  m_cliente.VerificarRegistroSimbolo();
  // Two registrations with no "baja" between them: the request is simply repeated while the symbol
  // stays chosen.
  EXPECT_EQ(m_cliente.llamadas, (std::vector<std::string>{"alta:010001SAN", "alta:010001SAN"}));
  dlg->DestroyWindow();
}

// ---- column widths ---------------------------------------------------------------------------

class AnchosTest : public DlgPosicionesTest {
protected:
  void SetUp() override {
    DlgPosicionesTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so this one has to
    // stop by itself before using the folder.
    if (HasFatalFailure()) return;
    m_ruta = scratch_.path() + "Config.stg";
    ASSERT_EQ(StgCreateDocfile(m_ruta.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &m_storage), S_OK);
  }
  void TearDown() override {
    // Null when SetUp stopped before the storage was made.
    if (m_storage) m_storage->Release();
    DlgPosicionesTest::TearDown();
  }
  std::vector<int> Anchos(CQV_Grid& grid) { return {grid.GetColWidth(0), grid.GetColWidth(1), grid.GetColWidth(2)}; }
  std::string Stream() {
    IStream* s = nullptr;
    if (FAILED(m_storage->OpenStream("DlgPosiciones", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return "(none)";
    // Larger than the 20 bytes of a good record, so extra bytes would show in the comparison; the
    // text is then cut to what was read.
    std::string bytes(64, '\0');
    ULONG leidos = 0;
    s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &leidos);
    s->Release();
    bytes.resize(leidos);
    return bytes;
  }
  void EscribirStream(const std::string& bytes) {
    IStream* s = nullptr;
    ASSERT_EQ(m_storage->CreateStream("DlgPosiciones", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    ULONG escritos = 0;
    s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &escritos);
    // Released before a dialog is made, since the stream was opened for exclusive use and the
    // dialog opens it too.
    s->Release();
  }

  std::string m_ruta;
  IStorage* m_storage = nullptr;
};

TEST_F(AnchosTest, TheWidthsTheUserGaveAreKeptInTheStorageAndComeBack) {
  DlgPrueba* dlg = Nuevo(500, m_storage);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Anchos(dlg->GetGrid()), (std::vector<int>{70, 80, 80}));
  EXPECT_EQ(Stream(), "(none)");  // nothing is written while the dialog is open
  dlg->GetGrid().SetColWidth(0, 95);
  dlg->GetGrid().SetColWidth(1, 60);
  dlg->GetGrid().SetColWidth(2, 110);
  dlg->SendMessage(WM_CLOSE);
  orv::PumpPendingMessages();
  // Version 1, three columns, then 95, 60 and 110 as 5F, 3C and 6E. The length 20 is given because
  // the text holds zero bytes, at the first of which a plain C string would end.
  EXPECT_EQ(Stream(), std::string("\x01\0\0\0" "\x03\0\0\0" "\x5F\0\0\0" "\x3C\0\0\0" "\x6E\0\0\0", 20));

  DlgPrueba* otro = Nuevo(500, m_storage);
  ASSERT_NE(otro, nullptr);
  EXPECT_EQ(Anchos(otro->GetGrid()), (std::vector<int>{95, 60, 110}));
  otro->DestroyWindow();
  // A missing stream, as the first dialog found, is no error and leaves no line in the log.
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(AnchosTest, ADamagedRecordLeavesTheDefaultWidthsAndALineInTheErrorLog) {
  // Builds a record from its integers, so the cases below read as version, column count and
  // widths.
  auto enteros = [](std::initializer_list<std::int32_t> valores) {
    orv::test::Bytes b;
    for (std::int32_t v : valores) b.i32(v);
    return b.data();
  };
  const std::string casos[] = {
      enteros({1, 3, 95}),                        // short
      enteros({1, 3, 95, 60, 110}) + "x",         // longer than the layout
      enteros({2, 3, 95, 60, 110}),               // another version
      enteros({1, 2, 95, 60, 110}),               // another number of columns
      enteros({1, 3, 95, 4001, 110}),             // a width out of range
      enteros({1, 3, -1, 60, 110}),               // a negative width
      std::string(),                              // empty
  };
  // The log grows from case to case, so the count of the case before is kept and exactly one more
  // line is expected.
  std::size_t lineas = 0;
  for (const std::string& bytes : casos) {
    EscribirStream(bytes);
    DlgPrueba* dlg = Nuevo(500, m_storage);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Anchos(dlg->GetGrid()), (std::vector<int>{70, 80, 80})) << "case of " << bytes.size() << " bytes";
    const std::string log = ErrorLog();
    const auto ahora = static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
    EXPECT_EQ(ahora, lineas + 1) << "case of " << bytes.size() << " bytes";
    lineas = ahora;
    dlg->DestroyWindow();  // writes the default widths back
  }
  EXPECT_NE(ErrorLog().find("Los anchos de columna guardados del cuadro de posiciones no son válidos"), std::string::npos);
}

TEST_F(AnchosTest, WithoutAStorageTheDefaultWidthsServeAndNothingIsWritten) {
  DlgPrueba* dlg = Nuevo(500);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Anchos(dlg->GetGrid()), (std::vector<int>{70, 80, 80}));
  // A changed width would be written at closing if the dialog had a storage; the fixture's
  // m_storage exists but was not handed to it.
  dlg->GetGrid().SetColWidth(0, 95);
  dlg->DestroyWindow();
  EXPECT_EQ(Stream(), "(none)");
}

}  // namespace
