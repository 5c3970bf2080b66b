// The floating real-time viewer with a fake data client and a main window that records what the
// viewer tells it: ticks and colours, the focus steps, the command string the workspace keeps,
// the window's size, its menu and dialogs, the Delete key, and how it leaves the list of viewers
// and the workspace when it closes (also while another thread works on the list).
#include "figures2/visortr.h"

#include "base/regmsg.h"
#include "chartbase/camposcomando.h"
#include "testsupport/app_folders.h"
#include "ui/core/menu.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"
#include "ui/core/userinput.h"
#include "ui/core/winapp.h"
#include "ui/core/wndarray.h"
#include "ui/dialogs/commdlg.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/cmdgenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::ElementsAre;

// The viewer's caption drops the first six characters of a code, so "010001SAN" shows as "SAN" and
// "010001TEF" as "TEF". The two codes differ only in the part that is shown.
constexpr const char* kSan = "010001SAN";
constexpr const char* kTef = "010001TEF";

// One tick as the feed gives it.
struct Tick {
  const char* codigo;
  int campo;
  const char* texto;
  // Given separately from texto, so a case can make the two disagree: the field 29 row has texto
  // "9838" with valor 0.0 and expects "9838", which proves that a text field is not built from the
  // number.
  double valor;
};

// The data client's link object: records registrations and hands batches of ticks down.
class ClienteFalso : public CObjectYrb {
public:
  std::vector<std::string> llamadas;  // "alta:<code>:<flag>:<mode>" and "baja:<code>", in order

  // Flag and mode go into the entry too, so one string comparison checks all the arguments: the
  // viewer's registration reads "alta:010001SAN:0:1", that is flag 0 and mode 1.
  int RegistrarSimbolo(st_registrar_simbolo registro, int nModo) override {
    llamadas.push_back("alta:" + registro.GetCodigo().Str() + ":" + std::to_string(registro.Flag) + ":" +
                       std::to_string(nModo));
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo registro) override {
    llamadas.push_back("baja:" + registro.GetCodigo().Str());
    return 1;
  }
  // All the ticks go into one lote and a single RepartirTicks call, so their order inside the
  // batch is the order written in the test.
  void Entregar(std::initializer_list<Tick> ticks) {
    CArrayTick lote;
    for (const Tick& t : ticks) {
      tagTICK tick;
      tick.Simbolo = t.codigo;
      tick.Campo = t.campo;
      tick.Texto = t.texto;
      tick.Valor = t.valor;
      lote.Add(tick);
    }
    RepartirTicks(lote);
  }
};

// The main window: records the workspace messages, with whether the window was alive then.
class Principal : public CWnd {
public:
  // viva has to be worked out while the message is being handled. The viewer is deleted soon
  // afterwards, so l may later be compared as an address but not followed.
  struct Aviso {
    WPARAM w;
    LPARAM l;
    bool viva;
  };
  std::vector<Aviso> avisos;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message number is given out at run time for the registered name, so it can't be a case
    // label. Asking again with the same name gives the same number.
    if (message == RegisterWindowMessage("RegMsg_Register_With_Workspace")) {
      // The cast is right only if the sender put a CWnd* into lParam, not a pointer to a derived
      // class; the closing test compares against static_cast<CWnd*> for the same reason.
      auto* wnd = reinterpret_cast<CWnd*>(lParam);
      avisos.push_back({wParam, lParam, wnd && ::IsWindow(wnd->GetSafeHwnd())});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Tells when the viewer was deleted.
class VisorPrueba : public CVisorTR {
public:
  using CVisorTR::CVisorTR;
  // Points at a flag owned by the test, which must outlive the viewer because the destructor
  // writes to it. Null means that nobody asks.
  bool* borrado = nullptr;
  ~VisorPrueba() override {
    if (borrado) *borrado = true;
  }
};

class VisorTest : public orv::test::AppFolders {
protected:
  // The order matters: the folders first, then the Qt application, which has to exist before a
  // window is made, then the main window, and last m_pMainWnd, which points at it.
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(m_principal.CreateEx(0, nullptr, "Orvantis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0));
    m_app.m_pMainWnd = &m_principal;
  }
  void TearDown() override {
    // Destroying a viewer takes it out of m_lista, so the loop walks a copy of the list and not
    // the list itself. This closes the viewers that a test left open.
    for (CWnd* w : m_lista.Snapshot())
      if (::IsWindow(w->GetSafeHwnd())) w->DestroyWindow();
    // Messages still waiting are handled while the main window exists and m_pMainWnd points at it.
    // The pointer is cleared before that window is destroyed, so the application never holds a
    // dead one.
    orv::PumpPendingMessages();
    m_app.m_pMainWnd = nullptr;
    m_principal.DestroyWindow();
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // A viewer made as the main frame makes it: created, shown and added to the list.
  VisorPrueba* Nuevo(const char* codigo, int campo, bool* borrado = nullptr) {
    // The viewer gets the address of the list to take itself out when it closes, but it does not
    // put itself in; that is done below, and only once Crear has succeeded.
    auto* visor = new VisorPrueba(&m_cliente, codigo, campo, &m_lista);
    visor->borrado = borrado;
    // A viewer whose window was never made does not delete itself, so it is deleted here. After a
    // success the viewer belongs to itself: destroying its window deletes it, and the returned
    // pointer is then dead.
    if (!visor->Crear()) {
      delete visor;
      return nullptr;
    }
    m_lista.Add(visor);
    return visor;
  }
  // In screen coordinates, frame included, so the results compare directly with the values given
  // to MoveWindow.
  static CRect Rect(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }
  // The caption's extent in the viewer's font, as the window measures it.
  static CSize Extension(CVisorTR* visor) {
    // Builds a second font from the viewer's own LOGFONT, so the expected size follows whatever
    // font the viewer has now. The tests add 10 to each dimension for the room the window keeps
    // round its text.
    CFont fuente;
    LOGFONT lf = visor->GetLog();
    fuente.CreateFontIndirect(&lf);
    CClientDC dc(visor);
    CFont* antes = dc.SelectObject(&fuente);
    CSize s = dc.GetTextExtent(visor->GetTitulo());
    // A font must not be deleted while a device context has it selected, so the old one goes back
    // before fuente ends.
    dc.SelectObject(antes);
    return s;
  }

  // Members are destroyed in reverse order, so the application object is made first and goes last,
  // and the client and the list outlive the viewers closed in TearDown.
  CWinApp m_app{"Prueba"};
  Principal m_principal;
  ClienteFalso m_cliente;
  CArrayWnd m_lista;
};

// The value of the first field `id` of a command text ("" when absent).
std::string Campo(const CString& comando, int id) {
  CCmdGenerator cmd;
  cmd.SetCommand(comando);
  // GetNextCampo moves pos on from field to field and returns false at the end of the text. A
  // field present with an empty value gives "" just like an absent one.
  int pos = 0;
  CString campo, valor;
  while (cmd.GetNextCampo(pos, campo, valor))
    if (campo.Str() == std::to_string(id)) return valor.Str();
  return {};
}

// ---- ticks and colours ----------------------------------------------------------------------------

struct CasoTicks {
  const char* nombre;
  const char* codigo;
  int campo;
  // The mode is on in a new viewer and its command toggles it, so sending the command once
  // switches it off.
  bool modoApagado;
  const char* comando;  // applied before the ticks (the chosen colours)
  // Each inner vector is one RepartirTicks call. Several batches show what the viewer remembers
  // between calls, several ticks in one batch show the order within a call.
  std::vector<std::vector<Tick>> lotes;
  const char* titulo;
  // The colour shown, not the chosen one. 0 is black, the chosen text colour of a new viewer.
  COLORREF color;
};

TEST_F(VisorTest, TicksSetTheCaptionAndTheChangeColoursTheText) {
  // Two blanks part the code from the value, and numbers get a decimal comma and dots between
  // thousands: 57626842 becomes "57.626.842". In the commands, 65=65280 is 0x00FF00, green, a
  // chosen colour that differs from black and so can be told from the start colour.
  const std::vector<CasoTicks> casos = {
      {"before any tick only the code from its seventh character", kSan, 1, false, "", {}, "SAN", 0},
      {"a short code shows nothing of it", "ABCDEFGHIJ", 1, false, "", {}, "GHIJ", 0},
      {"the shown field sets the value", kSan, 1, false, "", {{{kSan, 1, "4.25", 4.25}}}, "SAN  4,25", 0},
      {"another case and blanks round the code are the same symbol",
       kSan, 1, false, "", {{{"  010001san ", 1, "4.30", 4.30}}}, "SAN  4,30", 0},
      {"another symbol changes nothing", kSan, 1, false, "", {{{kTef, 1, "9.00", 9.0}, {kTef, 6, "-1", -1.0}}}, "SAN", 0},
      {"another field changes nothing", kSan, 1, false, "", {{{kSan, 5, "17:30", 0.0}}}, "SAN", 0},
      {"a field that has not ticked shows the last price meanwhile", kSan, 28, false, "",
       {{{kSan, 1, "4.25", 4.25}}}, "SAN  4,25", 0},
      {"once the field shown ticks, the last price no longer sets the value", kSan, 3, false, "",
       {{{kSan, 1, "4.25", 4.25}, {kSan, 3, "4.24", 4.24}}, {{kSan, 1, "4.30", 4.30}}}, "SAN  4,24", 0},
      {"a rise colours the text without touching the caption",
       kSan, 1, false, "", {{{kSan, 6, "+0.10", 0.10}}}, "SAN", CVisorTR::kColorSube},
      {"a fall", kSan, 1, false, "", {{{kSan, 6, "-0.10", -0.10}}}, "SAN", CVisorTR::kColorBaja},
      {"a change of exactly 0 gives the chosen colour back",
       kSan, 1, false, "65=65280;", {{{kSan, 6, "+0.10", 0.10}}, {{kSan, 6, "0.00", 0.0}}}, "SAN", 0x00FF00},
      {"with the up/down mode off every change gives the chosen colour",
       kSan, 1, true, "65=65280;", {{{kSan, 6, "+0.10", 0.10}}}, "SAN", 0x00FF00},
      {"the change as the shown field sets both", kSan, 6, false, "", {{{kSan, 6, "-0.05", -0.05}}}, "SAN  -0,05",
       CVisorTR::kColorBaja},
      {"a mixed batch: the viewer's ticks in order",
       kSan, 1, false, "",
       {{{kSan, 1, "4.25", 4.25}, {kSan, 6, "+0.10", 0.10}, {kTef, 6, "-1", -1.0}, {kSan, 1, "4.26", 4.26}}},
       "SAN  4,26", CVisorTR::kColorSube},
      {"a number field by the display rule", kSan, 15, false, "", {{{kSan, 15, "57626842", 57626842.0}}},
       "SAN  57.626.842", 0},
      {"a text field as it comes", kSan, 29, false, "", {{{kSan, 29, "9838", 0.0}}}, "SAN  9838", 0},
  };
  for (const CasoTicks& c : casos) {
    SCOPED_TRACE(c.nombre);
    CVisorTR* visor = Nuevo(c.codigo, c.campo);
    ASSERT_NE(visor, nullptr);
    // The chosen colours must be in place before the ticks, because a change of 0, or any change
    // with the mode off, goes back to the chosen colour.
    if (*c.comando) visor->SetCommand(c.comando);
    if (c.modoApagado) visor->SendMessage(WM_COMMAND, CVisorTR::ID_VISOR_SUBEN_BAJAN, 0);
    for (const auto& lote : c.lotes) {
      // Built by hand because Entregar takes an initializer_list, which can't be made from a
      // vector at run time.
      CArrayTick ticks;
      for (const Tick& t : lote) {
        tagTICK tick;
        tick.Simbolo = t.codigo;
        tick.Campo = t.campo;
        tick.Texto = t.texto;
        tick.Valor = t.valor;
        ticks.Add(tick);
      }
      m_cliente.RepartirTicks(ticks);
    }
    EXPECT_EQ(visor->GetTitulo(), c.titulo);
    EXPECT_EQ(visor->GetColorTextoMostrado(), c.color);
    // The client and the list serve all the rows, so each row closes its viewer before the next is
    // made. This also deletes it, and visor is not used again.
    visor->DestroyWindow();
  }
  EXPECT_TRUE(m_lista.IsEmpty());
}

TEST_F(VisorTest, TheLinkHangsBelowTheClientAndTheCodeIsRegisteredOnceAndUnregisteredAtTheEnd) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  CEnlaceVisorTR* enlace = visor->GetEnlace();
  ASSERT_NE(enlace, nullptr);
  EXPECT_EQ(enlace->GetVisor(), visor);
  EXPECT_EQ(enlace->GetObjetoEnlazado(), &m_cliente);
  // Crear alone has registered the code; no tick or paint was needed for it.
  EXPECT_THAT(m_cliente.llamadas, ElementsAre("alta:010001SAN:0:1"));
  // Asked again (the server's "register again"), the link registers the code again.
  m_cliente.VerificarRegistroSimbolo();
  EXPECT_THAT(m_cliente.llamadas, ElementsAre("alta:010001SAN:0:1", "alta:010001SAN:0:1"));

  // A new code from the command: the old one leaves the feed first.
  m_cliente.llamadas.clear();
  // The list of calls was just emptied, so the expectation below sees only what this command
  // causes. ElementsAre also checks the order: first the "baja" of the old code, then the "alta"
  // of the new one.
  visor->SetCommand("151=010001TEF;");
  EXPECT_THAT(m_cliente.llamadas, ElementsAre("baja:010001SAN", "alta:010001TEF:0:1"));
  EXPECT_EQ(visor->GetTitulo(), "TEF");
  // The same code again changes nothing.
  m_cliente.llamadas.clear();
  visor->SetCommand("151=010001TEF;");
  EXPECT_TRUE(m_cliente.llamadas.empty());

  visor->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_THAT(m_cliente.llamadas, ElementsAre("baja:010001TEF"));
  // The link has left the client as well, so a later batch does not reach a deleted viewer.
  EXPECT_EQ(m_cliente.GetNumeroEnlaces(), 0);
}

TEST_F(VisorTest, AViewerWithoutCodeRegistersNothingUntilItGetsOne) {
  // An empty code and field 0 are what the workspace passes when it makes a viewer that a command
  // will fill later.
  CVisorTR* visor = Nuevo("", 0);
  ASSERT_NE(visor, nullptr);
  EXPECT_EQ(visor->GetTitulo(), "");
  EXPECT_TRUE(m_cliente.llamadas.empty());
  m_cliente.VerificarRegistroSimbolo();
  EXPECT_TRUE(m_cliente.llamadas.empty());
  // Field 151 brings the code and causes the first registration; field 300 sets the shown field,
  // which was 0 until now.
  visor->SetCommand("151=010001SAN;300=1;");
  EXPECT_THAT(m_cliente.llamadas, ElementsAre("alta:010001SAN:0:1"));
  EXPECT_EQ(visor->GetTitulo(), "SAN");
  EXPECT_EQ(visor->GetCampo(), 1);
}

TEST_F(VisorTest, WithoutAClientTheViewerStillShowsAndCloses) {
  bool borrado = false;
  // Made by hand because Nuevo always passes m_cliente. The rest follows the same steps: create,
  // then add to the list.
  auto* visor = new VisorPrueba(nullptr, kSan, 1, &m_lista);
  visor->borrado = &borrado;
  ASSERT_TRUE(visor->Crear());
  m_lista.Add(visor);
  EXPECT_EQ(visor->GetEnlace()->GetObjetoEnlazado(), nullptr);
  visor->SendMessage(WM_CLOSE, 0, 0);
  // SendMessage returns only after the message is handled, so the viewer is already deleted here
  // without pumping the queue, and visor must not be used any more.
  EXPECT_TRUE(borrado);
  EXPECT_TRUE(m_lista.IsEmpty());
}

// ---- focus ----------------------------------------------------------------------------------------

TEST(VisorCanales, EachChannelMovesByTheStepWithinItsRange) {
  struct Caso {
    COLORREF color;
    int paso;
    COLORREF esperado;
  };
  const Caso casos[] = {
      {RGB(0, 0, 0), -50, RGB(0, 0, 0)},          // black stays black on the way down
      {RGB(0, 0, 0), 50, RGB(50, 50, 50)},        // ... and then rises by 50
      {RGB(5, 5, 5), -10, RGB(0, 0, 0)},          // a background channel of 5 becomes 0
      {RGB(0, 0, 0), 10, RGB(10, 10, 10)},        // ... and then 10
      {RGB(250, 128, 3), 10, RGB(255, 138, 13)},  // 250 stops at 255
      {RGB(255, 255, 240), -10, RGB(245, 245, 230)},
      {RGB(245, 245, 230), 10, RGB(255, 255, 240)},  // away from the limits: back to the value
  };
  // MoverCanales is static, so no window is needed. Each channel is limited by itself: RGB(250,
  // 128, 3) plus 10 gives 260, 138 and 13, and only the first is cut to 255. The cut loses
  // information, which is why 5 goes to 0 and comes back as 10. A failure prints the colour in
  // hexadecimal, with blue in the high byte.
  for (const Caso& c : casos) EXPECT_EQ(CVisorTR::MoverCanales(c.color, c.paso), c.esperado) << std::hex << c.color;
}

TEST_F(VisorTest, FocusDarkensTheShownColoursAndLosingItLightensThemButTheChosenOnesStay) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  EXPECT_EQ(visor->GetColorMarco(), CVisorTR::kMarcoConFoco) << "the frame starts as focused";
  // The focus elsewhere, then the shown colours set from the chosen ones.
  m_principal.SetFocus();
  // 328965 is 0x050505. SetCommand puts the chosen colours on show unshifted, so the focus has to
  // be elsewhere by now; otherwise the steps below would begin with a loss of focus.
  visor->SetCommand("52=328965;");  // RGB(5, 5, 5)
  const CString comando = visor->GetCommand();

  visor->SetFocus();
  EXPECT_EQ(visor->GetColorMarco(), CVisorTR::kMarcoConFoco);
  // Gaining the focus takes 50 from each text channel and 10 from each background channel. The
  // text is at 0 already and stays there, and the background goes from 5 to 0, not to -5.
  EXPECT_EQ(visor->GetColorTextoMostrado(), RGB(0, 0, 0));
  EXPECT_EQ(visor->GetColorFondoMostrado(), RGB(0, 0, 0));
  m_principal.SetFocus();
  EXPECT_EQ(visor->GetColorMarco(), CVisorTR::kMarcoSinFoco);
  // The way back adds the same steps to what is shown, not to the chosen colours: the text goes
  // from 0 to 50 and the background from 0 to 10, so neither returns to where it began.
  EXPECT_EQ(visor->GetColorTextoMostrado(), RGB(50, 50, 50));
  EXPECT_EQ(visor->GetColorFondoMostrado(), RGB(10, 10, 10));
  // The chosen colours, and so the command string, never change this way.
  EXPECT_EQ(visor->GetColorTexto(), RGB(0, 0, 0));
  EXPECT_EQ(visor->GetColorFondo(), RGB(5, 5, 5));
  EXPECT_EQ(visor->GetCommand(), comando);

  // From the start colours: 0xF0FFFF goes down 10 and comes back.
  visor->SetCommand("52=15794175;65=0;");
  visor->SetFocus();
  // 15794175 is 0xF0FFFF, which is RGB(255, 255, 240). The command first replaced the shifted
  // colours left from above, so the step starts from there. No channel meets a limit on the way
  // down, so adding 10 again restores the exact value.
  EXPECT_EQ(visor->GetColorFondoMostrado(), RGB(245, 245, 230));
  m_principal.SetFocus();
  EXPECT_EQ(visor->GetColorFondoMostrado(), RGB(255, 255, 240));
}

// ---- the command string ---------------------------------------------------------------------------

TEST_F(VisorTest, TheCommandStringHoldsCodeFieldColoursAndFont) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  // 151 is the code, 300 the shown field, 52 the background and 65 the text colour. 9080 to 9093
  // follow the members of LOGFONT in order, from the height (-22) by way of the weight (9084=400)
  // to the face name.
  EXPECT_EQ(visor->GetCommand(),
            "151=010001SAN;300=1;52=15794175;65=0;"
            "9080=-22;9081=0;9082=0;9083=0;9084=400;9085=0;9086=0;9087=0;9088=0;9089=3;9090=2;9091=1;9092=34;"
            "9093=Arial;");
}

TEST_F(VisorTest, AViewerMadeEmptyTakesAnotherViewersCommandWholeAfterTheWorkspacesOwnFields) {
  CVisorTR* origen = Nuevo(kSan, 1);
  ASSERT_NE(origen, nullptr);
  LOGFONT lf = origen->GetLog();
  // Height, weight, italic and face name are all moved off their start values, so a field lost on
  // the way to the second viewer would show up as a difference.
  orv::SetTextField(lf.lfFaceName, "Courier New");
  lf.lfHeight = -30;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  origen->PutLog(lf);
  // 8421504 is 0x808080, a middle grey, and 255 is red, since red is the low byte of a COLORREF.
  origen->SetCommand("52=8421504;65=255;");

  // The workspace writes its header and the window's place before the viewer's own fields.
  CCmdGenerator entrada(2);
  entrada.NewCommand(2, 500, "", "", "");
  entrada.Add(1800, 44);
  entrada.Add(1870, 1);
  // The viewer has to step over fields that are not its own, such as 1800 and 1870, and still
  // return true.
  const CString comando = entrada.GetCommand() + origen->GetCommand();

  CVisorTR* vuelto = Nuevo("", 0);
  ASSERT_NE(vuelto, nullptr);
  EXPECT_TRUE(vuelto->SetCommand(comando));
  // Writing the command out again and comparing the whole text covers each field at once; the
  // checks after it tell which part is wrong when this one fails.
  EXPECT_EQ(vuelto->GetCommand(), origen->GetCommand());
  EXPECT_EQ(vuelto->GetCodigoSimbolo(), kSan);
  EXPECT_EQ(vuelto->GetCampo(), 1);
  EXPECT_EQ(vuelto->GetTitulo(), "SAN");
  EXPECT_EQ(vuelto->GetColorFondoMostrado(), 8421504u);
  EXPECT_EQ(vuelto->GetColorTextoMostrado(), 255u);
  EXPECT_EQ(orv::GetTextField(vuelto->GetLog().lfFaceName), "Courier New");
  EXPECT_EQ(vuelto->GetLog().lfHeight, -30);
  EXPECT_EQ(vuelto->GetLog().lfItalic, 1);
  // The up/down mode is not kept: a new viewer starts with it on.
  origen->SendMessage(WM_COMMAND, CVisorTR::ID_VISOR_SUBEN_BAJAN, 0);
  // The mode of origen was just switched off, yet its command still equals that of vuelto, whose
  // mode is on: the text carries no trace of the mode.
  EXPECT_EQ(origen->GetCommand(), vuelto->GetCommand());
  EXPECT_TRUE(vuelto->GetModoSubeBaja());
}

TEST_F(VisorTest, AFieldThatIsNoNumberIsNotTakenAndTheOthersAre) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  // False means that at least one field was refused, not that nothing was done. Here 52 and 300
  // are refused and keep their old values, while 65, 151 and 9093, which stand between and after
  // them, take effect.
  EXPECT_FALSE(visor->SetCommand("52=rojo;65=255;151=010001TEF;300=x;9093=Verdana;"));
  EXPECT_EQ(visor->GetColorFondo(), CVisorTR::kColorFondoInicial);
  EXPECT_EQ(visor->GetColorTexto(), 255u);
  EXPECT_EQ(visor->GetCodigoSimbolo(), kTef);
  EXPECT_EQ(visor->GetCampo(), 1);
  EXPECT_EQ(orv::GetTextField(visor->GetLog().lfFaceName), "Verdana");
  // A colour beyond 32 bits is no colour.
  EXPECT_FALSE(visor->SetCommand("65=4294967296;"));
  EXPECT_EQ(visor->GetColorTexto(), 255u);
}

// ---- the window -----------------------------------------------------------------------------------

TEST_F(VisorTest, TheWindowIsATopMostToolPopUpMadeAt200By100AnsweringEveryHitAsCaption) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  // Must be checked before anything paints, since painting shrinks the window to its caption.
  EXPECT_EQ(Rect(visor), CRect(0, 0, 200, 100));
  EXPECT_EQ(visor->GetExStyle() & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  // The mask also holds WS_CAPTION and WS_BORDER, so the comparison demands that those bits are
  // clear as well as that the other two are set.
  EXPECT_EQ(visor->GetStyle() & (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_BORDER), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(visor->GetParent(), nullptr);
  CString titulo;
  visor->GetWindowText(titulo);
  EXPECT_EQ(titulo, "");
  // The window lies at (0, 0), so these screen points are also points inside it; (199, 99) is its
  // last pixel. Because of this answer, mouse buttons reach the viewer as non-client messages,
  // such as the WM_NCRBUTTONUP used in the menu test.
  for (CPoint p : {CPoint(0, 0), CPoint(100, 50), CPoint(199, 99)})
    EXPECT_EQ(visor->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
}

// Its first paint already fits it to its caption ("SAN" before any tick), in its font.
TEST_F(VisorTest, TheFirstPaintFitsTheWindowToItsCaption) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  // Paints at once instead of waiting for the message queue, so the size can be read on the next
  // line.
  visor->UpdateWindow();
  const CSize s = Extension(visor);
  ASSERT_GT(s.cx, 0);
  EXPECT_EQ(Rect(visor), CRect(0, 0, s.cx + 10, s.cy + 10));
  EXPECT_LT(Rect(visor).Width(), 200);
}

TEST_F(VisorTest, TheWindowFitsTheCaptionWhenTheCaptionOrTheFontChangesAndWhenItPaints) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  visor->MoveWindow(40, 60, 200, 100);
  // No paint is asked for here: the changed caption alone must resize the window, and its top left
  // corner has to stay at (40, 60).
  m_cliente.Entregar({{kSan, 1, "4.255", 4.255}});
  CSize s = Extension(visor);
  ASSERT_GT(s.cx, 0);
  EXPECT_EQ(Rect(visor), CRect(40, 60, 40 + s.cx + 10, 60 + s.cy + 10));

  // Moved and sized by hand, then painted: it fits its caption again where it was put.
  visor->MoveWindow(50, 70, 300, 300);
  // UpdateWindow paints only when some part of the window is marked invalid, so the mark is set
  // here explicitly.
  visor->Invalidate();
  visor->UpdateWindow();
  EXPECT_EQ(Rect(visor), CRect(50, 70, 50 + s.cx + 10, 70 + s.cy + 10));

  // A larger font: the window grows round the same caption.
  LOGFONT lf = visor->GetLog();
  lf.lfHeight = -40;
  visor->PutLog(lf);
  s = Extension(visor);
  EXPECT_EQ(Rect(visor), CRect(50, 70, 50 + s.cx + 10, 70 + s.cy + 10));
  // Kept as a copy to compare with after the next tick. The height depends on the font alone, so a
  // longer value may change only the width.
  const CRect grande = Rect(visor);
  // A longer value: wider.
  m_cliente.Entregar({{kSan, 1, "1234.255", 1234.255}});
  EXPECT_GT(Rect(visor).Width(), grande.Width());
  EXPECT_EQ(Rect(visor).Height(), grande.Height());
}

TEST_F(VisorTest, ThePictureShowsTheFrameTheBackgroundAndTheCaptionInTheShownColours) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  visor->MoveWindow(100, 100, 200, 100);
  // The positive change in field 6 gives the text the up colour, which the pixel count below looks
  // for.
  m_cliente.Entregar({{kSan, 1, "4.255", 4.255}, {kSan, 6, "+0.035", 0.035}});
  visor->UpdateWindow();
  const QImage imagen = orv::ComposeWindowImage(visor->GetSafeHwnd());
  ASSERT_FALSE(imagen.isNull());
  const CRect r = Rect(visor);
  ASSERT_EQ(imagen.width(), r.Width());
  ASSERT_EQ(imagen.height(), r.Height());
  // QRgb and COLORREF keep red and blue in opposite places, so the pixel is taken apart and put
  // together again before it is compared.
  const auto Color = [&](int x, int y) {
    const QRgb p = imagen.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  // The frame at the four corners (focused at creation), the background just inside it.
  for (CPoint p : {CPoint(0, 0), CPoint(r.Width() - 1, 0), CPoint(0, r.Height() - 1), CPoint(r.Width() - 1, r.Height() - 1)})
    EXPECT_EQ(Color(p.x, p.y), visor->GetColorMarco()) << p.x << "," << p.y;
  EXPECT_EQ(Color(2, 2), visor->GetColorFondoMostrado());
  // The caption in the up colour.
  int tinta = 0;
  // Leaves out the 5 pixels along each edge, so the frame can't be counted. Only exact matches
  // count, and smoothed edges of letters would not match, so the limit of 20 is low: it proves
  // that text was drawn, not its shape.
  for (int y = 5; y < r.Height() - 5; ++y)
    for (int x = 5; x < r.Width() - 5; ++x)
      if (Color(x, y) == CVisorTR::kColorSube) ++tinta;
  EXPECT_GT(tinta, 20);
  // The picture goes beside the test program, wherever that was started from, for a person to look
  // at.
  const std::filesystem::path ruta = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "visortr.png";
  EXPECT_TRUE(orv::SaveWindowPng(visor->GetSafeHwnd(), ruta.c_str()));
}

// ---- keys, menu and dialogs -----------------------------------------------------------------------

TEST_F(VisorTest, TheDeleteKeyClosesTheViewerOnItsRelease) {
  bool borrado = false;
  CVisorTR* visor = Nuevo(kSan, 1, &borrado);
  ASSERT_NE(visor, nullptr);
  // Kept now because visor can't be asked for its handle once it is deleted.
  const HWND hwnd = visor->GetSafeHwnd();
  MSG abajo{hwnd, WM_KEYDOWN, VK_DELETE, 0, 0, {}};
  // Calls the filter directly, so the press can be tested without its release, which is the half
  // that closes the viewer.
  EXPECT_TRUE(visor->PreTranslateMessage(&abajo));
  orv::PumpPendingMessages();
  EXPECT_FALSE(borrado) << "the key's press is swallowed and closes nothing";
  MSG otra{hwnd, WM_KEYUP, 'A', 0, 0, {}};
  EXPECT_FALSE(visor->PreTranslateMessage(&otra));

  // Keyboard input goes to the window with the focus, so the viewer needs it before the key is
  // simulated.
  visor->SetFocus();
  orv::input::Key(VK_DELETE);
  orv::PumpPendingMessages();
  EXPECT_TRUE(borrado);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(m_lista.IsEmpty());
}

TEST_F(VisorTest, TheRightButtonOpensMenu18053WithTheModeCheckedAndItsCommandToggles) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver instalado(menus);
  // The answers are used in order: the first menu chooses the mode entry, the second chooses 0,
  // which is no command and leaves the mode as it is.
  menus.Choose(CVisorTR::ID_VISOR_SUBEN_BAJAN);
  menus.Choose(0);
  // For a non-client message the point is in screen coordinates, so the menu is expected at
  // exactly (30, 40), wherever the window is.
  visor->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(30, 40));
  orv::PumpPendingMessages();
  EXPECT_FALSE(visor->GetModoSubeBaja());
  visor->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(30, 40));
  orv::PumpPendingMessages();
  EXPECT_FALSE(visor->GetModoSubeBaja());

  const auto mostrados = menus.History();
  ASSERT_EQ(mostrados.size(), 2u);
  EXPECT_EQ(mostrados[0].point, CPoint(30, 40));
  EXPECT_EQ(mostrados[0].owner, visor->GetSafeHwnd());
  std::vector<std::string> textos;
  for (const auto& item : mostrados[0].items) textos.push_back(item.text.Str());
  EXPECT_THAT(textos, ElementsAre("&Modo sube -  baja", "&Fuente de la Letra", "&Color de Fondo", "Cerrar"));
  // Each menu is recorded as it was when it opened: the first with the mode still on, the second
  // after the first choice had switched it off.
  EXPECT_NE(mostrados[0].items[0].state & MF_CHECKED, 0u);
  EXPECT_EQ(mostrados[1].items[0].state & MF_CHECKED, 0u);
  // The status-bar prompts.
  CString prompt;
  AfxLoadString(CVisorTR::ID_VISOR_FUENTE, prompt);
  EXPECT_EQ(prompt, "Fuente de la letra del Visor de Tiempo Real");
  AfxLoadString(CVisorTR::ID_VISOR_SUBEN_BAJAN, prompt);
  EXPECT_EQ(prompt, "Fuente");
}

TEST_F(VisorTest, TheBackgroundColourDialogStartsAtTheShownColourAndACancelChangesNothing) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  orv::ScriptedUiDriver dialogos;
  orv::ScopedModalDriver instalado(dialogos);
  // Answers are queued before the command is sent, because the command opens the dialog and needs
  // its answer straight away.
  dialogos.CancelCommonDialog();
  visor->SendMessage(WM_COMMAND, CVisorTR::ID_VISOR_COLOR_FONDO, 0);
  EXPECT_EQ(visor->GetColorFondo(), CVisorTR::kColorFondoInicial);

  dialogos.AnswerColour(RGB(0, 128, 0));
  visor->SendMessage(WM_COMMAND, CVisorTR::ID_VISOR_COLOR_FONDO, 0);
  const auto pedidos = dialogos.CommonDialogs();
  // The cancelled dialog is recorded too, so index 1 is the second one. Its starting colour shows
  // that the cancel left no change behind.
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[1].kind, orv::CommonDialogRequest::Kind::Colour);
  EXPECT_EQ(pedidos[1].colour, CVisorTR::kColorFondoInicial);
  EXPECT_NE(pedidos[1].flags & CC_FULLOPEN, 0u);
  EXPECT_EQ(visor->GetColorFondo(), RGB(0, 128, 0));
  EXPECT_EQ(visor->GetColorFondoMostrado(), RGB(0, 128, 0));
  // RGB(0, 128, 0) is 128 * 256, so the field must read 32768: the choice reaches the command that
  // the workspace keeps, not only the screen.
  EXPECT_EQ(Campo(visor->GetCommand(), CVisorTR::kCampoColorFondo), std::to_string(RGB(0, 128, 0)));
}

TEST_F(VisorTest, TheFontDialogGivesFontAndTextColourAndTheWindowFitsThem) {
  CVisorTR* visor = Nuevo(kSan, 1);
  ASSERT_NE(visor, nullptr);
  m_cliente.Entregar({{kSan, 1, "4.25", 4.25}});
  orv::ScriptedUiDriver dialogos;
  orv::ScopedModalDriver instalado(dialogos);
  dialogos.CancelCommonDialog();
  visor->SendMessage(WM_COMMAND, CVisorTR::ID_VISOR_FUENTE, 0);
  EXPECT_EQ(orv::GetTextField(visor->GetLog().lfFaceName), "Arial");

  LOGFONT elegida = visor->GetLog();
  orv::SetTextField(elegida.lfFaceName, "Courier New");
  elegida.lfHeight = -32;
  elegida.lfWeight = 700;
  dialogos.AnswerFont(elegida, 240, RGB(0, 0, 255));
  visor->SendMessage(WM_COMMAND, CVisorTR::ID_VISOR_FUENTE, 0);
  const auto pedidos = dialogos.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[1].kind, orv::CommonDialogRequest::Kind::Font);
  // 257 is 0x101, CF_SCREENFONTS with CF_EFFECTS. Without the effects flag the font dialog offers
  // no colour, and the text colour is taken from it.
  EXPECT_EQ(pedidos[1].flags & 257u, 257u) << "screen fonts and effects";
  EXPECT_EQ(orv::GetTextField(pedidos[1].font.lfFaceName), "Arial");
  EXPECT_EQ(pedidos[1].fontColour, 0u);
  EXPECT_EQ(orv::GetTextField(visor->GetLog().lfFaceName), "Courier New");
  EXPECT_EQ(visor->GetLog().lfWeight, 700);
  EXPECT_EQ(visor->GetColorTexto(), RGB(0, 0, 255));
  EXPECT_EQ(visor->GetColorTextoMostrado(), RGB(0, 0, 255));
  // Measured again after the choice, so the expected size comes from the new font and not from
  // Arial.
  const CSize s = Extension(visor);
  EXPECT_EQ(Rect(visor).Size(), CSize(s.cx + 10, s.cy + 10));
}

// The mouse as a user moves it: the whole window is a caption, so a left drag from any point moves
// the viewer and a right click opens its menu at the click.
TEST_F(VisorTest, ALeftDragFromAnyPointMovesTheViewerAndARightClickOpensItsMenuThere) {
  const CSize pantalla = orv::ScreenSize();
  // A fixed screen that is large enough for the whole drag. The old size is put back at the end
  // because it outlives this test.
  orv::SetScreenSize(CSize(1024, 768));
  bool borrado = false;
  CVisorTR* visor = Nuevo(kSan, 1, &borrado);
  ASSERT_NE(visor, nullptr);
  visor->MoveWindow(300, 200, 120, 40);
  visor->UpdateWindow();  // painted, it fits its caption where it was put
  // Read after the paint, since the window no longer measures the 120 by 40 it was given.
  const CSize tam = Rect(visor).Size();
  ASSERT_EQ(Rect(visor).TopLeft(), CPoint(300, 200));
  const CPoint centro(300 + tam.cx / 2, 200 + tam.cy / 2);  // on the caption's text, not on the frame
  orv::input::PressAt(centro);
  orv::input::DragTo(POINT{centro.x + 40, centro.y + 30});
  // The way is measured from the press, not from the last step: the pointer ends 100 to the right
  // and 80 down, so the corner goes from (300, 200) to (400, 280).
  orv::input::DragTo(POINT{centro.x + 100, centro.y + 80});
  orv::input::ReleaseAt(POINT{centro.x + 100, centro.y + 80});
  orv::input::Settle();
  EXPECT_EQ(Rect(visor), CRect(CPoint(400, 280), tam));
  // A mouse capture left over from the drag would draw the right click below to the wrong window.
  EXPECT_EQ(::GetCapture(), nullptr);

  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver instalado(menus);
  menus.Choose(CVisorTR::ID_VISOR_SALIR);
  // The centre of the window where it is now, after the drag.
  const CPoint clic(400 + tam.cx / 2, 280 + tam.cy / 2);
  orv::input::RightClickAt(clic);
  orv::PumpPendingMessages();
  const auto mostrados = menus.History();
  ASSERT_EQ(mostrados.size(), 1u);
  EXPECT_EQ(mostrados[0].point, clic);
  EXPECT_TRUE(borrado) << "its \"Cerrar\" closed it";
  orv::SetScreenSize(pantalla);
}

// ---- closing --------------------------------------------------------------------------------------

TEST_F(VisorTest, ClosingTakesTheViewerOutOfTheWorkspaceThenTheListThenDeletesIt) {
  struct Forma {
    const char* nombre;
    std::function<void(CVisorTR*)> cerrar;
  };
  const std::vector<Forma> formas = {
      {"WM_CLOSE", [](CVisorTR* v) { v->SendMessage(WM_CLOSE, 0, 0); }},
      {"menu Cerrar", [](CVisorTR* v) { v->SendMessage(WM_COMMAND, CVisorTR::ID_VISOR_SALIR, 0); }},
      {"its window destroyed", [](CVisorTR* v) { v->DestroyWindow(); }},
  };
  for (const Forma& f : formas) {
    SCOPED_TRACE(f.nombre);
    // The main window is shared by the three ways of closing. Emptied before the viewers are made,
    // the list also shows that making them sends no notice.
    m_principal.avisos.clear();
    bool borrado = false;
    // A second viewer that has to stay in the list, so that closing the first must remove exactly
    // its own entry and not just empty the list.
    CVisorTR* otro = Nuevo(kTef, 1);
    CVisorTR* visor = Nuevo(kSan, 1, &borrado);
    ASSERT_NE(visor, nullptr);
    ASSERT_EQ(m_lista.GetSize(), 2);
    const HWND hwnd = visor->GetSafeHwnd();
    f.cerrar(visor);
    orv::PumpPendingMessages();
    EXPECT_TRUE(borrado);
    EXPECT_FALSE(::IsWindow(hwnd));
    // Exactly one notice, whichever way was taken: closing through WM_CLOSE or the menu also
    // destroys the window and must not announce it twice.
    ASSERT_EQ(m_principal.avisos.size(), 1u);
    EXPECT_EQ(m_principal.avisos[0].w, 0u);
    EXPECT_EQ(m_principal.avisos[0].l, reinterpret_cast<LPARAM>(static_cast<CWnd*>(visor)));
    EXPECT_TRUE(m_principal.avisos[0].viva) << "the workspace hears of it while the window is one";
    EXPECT_THAT(m_lista.Snapshot(), ElementsAre(otro));
    // Its own notice is wiped by the clear at the start of the next round.
    otro->DestroyWindow();
    EXPECT_TRUE(m_lista.IsEmpty());
  }
}

TEST_F(VisorTest, TheFactoryMakesAShownViewerAndAFailedOneLeavesNothing) {
  CWnd* w = orv::CrearVisorTR(&m_cliente, kSan, 1, &m_lista, &m_principal);
  ASSERT_NE(w, nullptr);
  // The factory hands back a plain CWnd*, so the cast also proves which kind of window was made.
  auto* visor = dynamic_cast<CVisorTR*>(w);
  ASSERT_NE(visor, nullptr);
  EXPECT_TRUE(visor->IsWindowVisible());
  // The main window is passed to the factory but does not become the parent.
  EXPECT_EQ(visor->GetParent(), nullptr);
  EXPECT_EQ(visor->GetPropietario(), &m_cliente);
  EXPECT_TRUE(m_lista.IsEmpty()) << "the caller adds it";
  // Done here in place of the caller, so that closing the viewer has an entry to remove.
  m_lista.Add(visor);
  visor->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_TRUE(m_lista.IsEmpty());
  EXPECT_EQ(m_cliente.GetNumeroEnlaces(), 0);
}

// The workspace's viewer, made without a code, stays hidden until the workspace has placed and
// filled it: shown and hidden again at once, a window may never come back under a window manager.
TEST_F(VisorTest, TheFactoryMakesAViewerWithoutACodeHiddenForItsOwnerToShow) {
  CWnd* w = orv::CrearVisorTR(&m_cliente, CString(), 0, &m_lista, &m_principal);
  ASSERT_NE(w, nullptr);
  auto* visor = dynamic_cast<CVisorTR*>(w);
  ASSERT_NE(visor, nullptr);
  EXPECT_FALSE(visor->IsWindowVisible());
  m_lista.Add(visor);
  // SWP_NOSIZE makes the two zeros for width and height count for nothing; only the place changes.
  visor->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(visor->SetCommand("151=" + CString(kSan) + ";300=1;"));
  // Shown only after the place and the command are set. The fit to the caption keeps the top left
  // corner, so (300, 200) still holds below.
  visor->ShowWindow(SW_SHOW);
  EXPECT_TRUE(visor->IsWindowVisible());
  EXPECT_EQ(Rect(visor).TopLeft(), CPoint(300, 200));
  visor->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_TRUE(m_lista.IsEmpty());
}

// Viewers come and go on the GUI thread while another thread adds and removes entries of the same
// list: every change takes the list's lock, so no entry is lost or left behind.
TEST_F(VisorTest, ViewersLeaveTheListUnderItsLockWhileAnotherThreadChangesIt) {
  std::atomic<bool> parar{false};
  std::atomic<int> vueltas{0};
  // Never created as windows: the list only needs their addresses. They are declared before the
  // thread and it is joined before they end, so the entries stay valid while it runs.
  CWnd marcadores[4];
  std::thread otro([&] {
    while (!parar.load()) {
      for (CWnd& m : marcadores) m_lista.Add(&m);
      // Must succeed for each marker, since only this thread removes them. A failure would mean
      // that a change by the GUI thread had lost an entry.
      for (CWnd& m : marcadores) EXPECT_TRUE(m_lista.Remove(&m));
      // Counted after a full round of adding and removing, so the number tells how much work
      // really ran beside the viewers.
      vueltas.fetch_add(1);
    }
  });
  for (int i = 0; i < 40; ++i) {
    CVisorTR* a = Nuevo(kSan, 1);
    CVisorTR* b = Nuevo(kTef, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SendMessage(WM_CLOSE, 0, 0);
    // Checked by entry and not by size, because the other thread changes the size at any moment.
    // The address of a is only looked up, not followed.
    EXPECT_EQ(m_lista.Find(a), -1);
    EXPECT_GE(m_lista.Find(b), 0);
    b->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(m_lista.Find(b), -1);
  }
  while (vueltas.load() < 10) std::this_thread::yield();
  // Set only after at least 10 rounds, so the test can't pass without the other thread having
  // worked. The flag is read between rounds, so the last round still removes its four markers.
  parar = true;
  otro.join();
  // Read after the join, when nobody else changes the list: an entry left over now comes from a
  // lost removal.
  EXPECT_TRUE(m_lista.IsEmpty());
}

}  // namespace
