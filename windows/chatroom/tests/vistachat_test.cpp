// The pages of the chat window: the input line and its history, the member list, the log with its
// lines, its RTF and its size limit, the layout, the pop-up menus and saving a conversation.
#include "chatroom/vistachat.h"

#include "base/msgbox.h"
#include "testsupport/app_folders.h"
#include "ui/controls/rtfwriter.h"
#include "ui/core/clipboard.h"
#include "ui/core/menu.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"
#include "ui/docview/frameids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A chat window as the pages see it: it records what they ask and holds the pages as children.
class MarcoFalso : public CWnd, public IMarcoChat {
public:
  // One request to send, kept in call order. A channel is identified by its address, as "#canal@"
  // plus the pointer value in decimal, and CanalId() builds the same string to compare with.
  struct Envio {
    std::string destino;  // "#canal" for a channel record, the nickname for a private message
    std::string texto;
  };
  std::vector<Envio> envios;
  std::vector<std::string> privadosAbiertos;  // "nick/activar"
  std::vector<CVistaChat*> activadas;
  std::vector<CVistaChat*> cerradas;
  std::vector<CVistaChat*> paginas;  // a view deletes itself with its window
  // Window handles of paginas, index by index. A page's pointer dangles once its window is gone,
  // so the handle must be checked with IsWindow before paginas[i] is used.
  std::vector<HWND> vivas;
  bool control = true;
  // The answer both send methods give. They record the request before returning it, so a refused
  // send still appears in envios.
  bool enviarOk = true;
  CString nick = "yo";

  // Child ids follow the order of creation: the first page gets 100, the second 101. A page enters
  // paginas and vivas together, and only once its window exists, which keeps the two lists
  // aligned.
  CVistaChat* NuevaPagina(const CString& titulo) {
    auto* vista = new CVistaChat;
    CRect r(0, 0, 400, 300);
    if (!vista->Create(nullptr, titulo.GetString(), WS_CHILD | WS_VISIBLE, r, this,
                       static_cast<UINT>(100 + paginas.size()), nullptr)) {
      delete vista;
      return nullptr;
    }
    vista->m_strTitulo = titulo;
    paginas.push_back(vista);
    vivas.push_back(vista->GetSafeHwnd());
    return vista;
  }

  CString NickEnUso() const override { return nick; }
  bool ControlDisponible() const override { return control; }
  bool EnviarACanal(CCanalChat* canal, const CString& texto) override {
    envios.push_back({"#canal@" + std::to_string(reinterpret_cast<std::uintptr_t>(canal)), texto.Str()});
    return enviarOk;
  }
  bool EnviarPrivado(const CString& destino, const CString& texto) override {
    envios.push_back({destino.Str(), texto.Str()});
    return enviarOk;
  }
  CVistaChat* VistaDeNick(const CString& n) override {
    // Index 0 is the STATUS page that SetUp creates, so the search for a nickname starts after it.
    for (std::size_t i = 1; i < paginas.size(); ++i) {
      if (::IsWindow(vivas[i]) && paginas[i]->m_strTitulo == n) return paginas[i];
    }
    return nullptr;
  }
  CVistaChat* AbrirPrivado(const CString& n, bool activar) override {
    // The activation flag is just recorded here; the fake doesn't bring the new page to the front.
    privadosAbiertos.push_back(n.Str() + (activar ? "/1" : "/0"));
    CVistaChat* v = NuevaPagina(n);
    if (v != nullptr) {
      v->m_bPrivado = 1;
      v->m_strNickPrivado = n;
    }
    return v;
  }
  void ActivarVista(CVistaChat* v) override { activadas.push_back(v); }
  void CerrarVista(CVistaChat* v) override {
    cerradas.push_back(v);
    // The view deletes itself here, so the pointer left in cerradas can be compared but not
    // followed.
    v->DestroyWindow();
  }
  // Destroying the window in this body means the lists and overrides still exist if a page calls
  // back while it goes away.
  ~MarcoFalso() override { DestroyWindow(); }
  CWnd* VentanaMarco() override { return this; }
};

// Gives each test a visible chat window with its STATUS page already made. Canal() and Privado()
// add the other two kinds of page by setting the fields that tell them apart.
class PaginasChat : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(marco_.CreateEx(0, nullptr, "Chat", WS_POPUP | WS_VISIBLE, 50, 50, 420, 320, nullptr, 0));
    status_ = marco_.NuevaPagina("STATUS");
    ASSERT_NE(status_, nullptr);
  }
  void TearDown() override {
    // Messages still waiting are delivered while the window, the pages and the test's folders are
    // still there.
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // The channel pointer is really the address of an int. It serves as an identity that comes back
  // through EnviarACanal and must not be dereferenced. Two pages made here would share the same
  // channel.
  CVistaChat* Canal(const char* titulo) {
    CVistaChat* v = marco_.NuevaPagina(titulo);
    if (v == nullptr) return nullptr;
    v->m_pCanal = reinterpret_cast<CCanalChat*>(&canalFalso_);
    v->MostrarMiembros(true);
    return v;
  }
  CVistaChat* Privado(const char* nick) {
    CVistaChat* v = marco_.NuevaPagina(nick);
    if (v == nullptr) return nullptr;
    v->m_bPrivado = 1;
    v->m_strNickPrivado = nick;
    return v;
  }
  static std::string Texto(const CWnd& w) {
    CString t;
    w.GetWindowText(t);
    return t.Str();
  }
  // Puts the focus in the line first, so that the keys a test sends next go to it, and leaves the
  // caret after the text as if it had been typed.
  static void Escribir(CEditChat& edit, const char* texto) {
    edit.SetFocus();
    edit.SetWindowText(texto);
    const int n = edit.GetWindowTextLength();
    edit.SetSel(n, n);
  }
  std::string CanalId() const { return "#canal@" + std::to_string(reinterpret_cast<std::uintptr_t>(&canalFalso_)); }

  MarcoFalso marco_;
  CVistaChat* status_ = nullptr;
  int canalFalso_ = 0;
};

// ---- the input line

TEST_F(PaginasChat, HistoryWalkedWithTheArrowsAndEscape) {
  CVistaChat* canal = Canal("#Bolsa");
  ASSERT_NE(canal, nullptr);
  CEditChat& edit = *canal->GetEdit();
  edit.SetFocus();

  // Up and Down on an empty history leave the line as it is.
  Escribir(edit, "borrador");
  orv::input::Key(VK_UP);
  EXPECT_EQ(Texto(edit), "borrador");
  orv::input::Key(VK_DOWN);
  EXPECT_EQ(Texto(edit), "borrador");
  orv::input::Key(VK_ESCAPE);
  EXPECT_EQ(Texto(edit), "");

  // Each Enter sends the text and stores it, leaving the history as a, b, c with the position just
  // past "c".
  for (const char* t : {"a", "b", "c"}) {
    Escribir(edit, t);
    orv::input::Key(VK_RETURN);
    EXPECT_EQ(Texto(edit), "");
  }
  struct Paso {
    UINT tecla;
    const char* linea;
  };
  // With a, b, c at 0 to 2 and the position starting at 3, Up goes to 2, 1, 0 and stays at 0; Down
  // goes to 1, 2 and stays at 2. Escape must also return the position to 3: from 2, the last Up
  // would show "b" instead of "c".
  const Paso pasos[] = {
      {VK_UP, "c"},   {VK_UP, "b"},     {VK_UP, "a"},   {VK_UP, "a"},  // a fourth Up keeps the oldest
      {VK_DOWN, "b"}, {VK_DOWN, "c"},   {VK_DOWN, "c"},                // the newest stays
      {VK_ESCAPE, ""}, {VK_UP, "c"},                                  // Escape empties; Up shows the newest
  };
  for (std::size_t i = 0; i < std::size(pasos); ++i) {
    SCOPED_TRACE(i);
    orv::input::Key(pasos[i].tecla);
    EXPECT_EQ(Texto(edit), pasos[i].linea);
    // Starting at -1 makes the checks fail if GetSel leaves the values untouched. After Escape the
    // length is 0, so the caret is expected at 0.
    int ini = -1, fin = -1;
    edit.GetSel(ini, fin);
    EXPECT_EQ(ini, edit.GetWindowTextLength()) << "the caret goes to the end of a recalled entry";
    EXPECT_EQ(fin, ini);
  }
}

TEST_F(PaginasChat, HistoryHoldsNoDuplicatesAndTheNewestHundred) {
  CEditChat& edit = *status_->GetEdit();
  struct Caso {
    std::vector<std::string> enviados;
    std::vector<std::string> historial;
  };
  const Caso casos[] = {
      {{"a", "b", "c"}, {"a", "b", "c"}},
      {{"a", "b", "c", "b"}, {"a", "c", "b"}},  // a repeated text moves to the end
      {{"a", "A"}, {"a", "A"}},                 // case counts
      {{"x", "x", "x"}, {"x"}},
  };
  for (const Caso& caso : casos) {
    // A fresh object for each case, with no window: the history works without one, and no entries
    // carry over between cases.
    CEditChat h;
    for (const std::string& t : caso.enviados) h.AgregarHistorial(t.c_str());
    std::vector<std::string> leido;
    for (int i = 0; i < h.GetNumHistorial(); ++i) leido.push_back(h.GetHistorial(i).Str());
    EXPECT_EQ(leido, caso.historial);
    // Adding an entry leaves the position past the newest one, also when a duplicate was moved and
    // the count didn't grow.
    EXPECT_EQ(h.GetPosHistorial(), h.GetNumHistorial());
  }
  // Of the entries 0 to 104, the limit of 100 drops 0 to 4. What remains is shifted by five, so
  // "5" is at index 0, "50" at 45 and "104" at 99.
  for (int i = 0; i < 105; ++i) edit.AgregarHistorial(CString(std::to_string(i)));
  ASSERT_EQ(edit.GetNumHistorial(), CEditChat::kMaxHistorial);
  EXPECT_EQ(edit.GetHistorial(0), CString("5"));
  EXPECT_EQ(edit.GetHistorial(99), CString("104"));
  // The search compares whole entries: "4" is gone, and "40" or "14", which are still stored,
  // don't match it.
  EXPECT_EQ(edit.BuscarHistorial("4"), -1);
  EXPECT_EQ(edit.BuscarHistorial("50"), 45);
}

TEST_F(PaginasChat, EnterSendsByPageKind) {
  CVistaChat* canal = Canal("#Bolsa");
  CVistaChat* privado = Privado("Luis");
  ASSERT_NE(canal, nullptr);
  ASSERT_NE(privado, nullptr);
  struct Caso {
    const char* nombre;
    CVistaChat* pagina;
    const char* escrito;
    const char* queda;                // the line after Enter
    std::vector<std::string> envio;   // {destination, text} or empty
    const char* lineaLog;             // the page's own line, or "" for none
  };
  // The first case also shows that trailing blanks and tabs are cut before sending. In the last
  // three nothing is sent, logged or stored, but just the command stays in the line, where the
  // user can correct it.
  const Caso casos[] = {
      {"channel", canal, "hola  \t", "", {CanalId(), "hola"}, "<yo> hola"},
      {"private", privado, "qué tal", "", {"Luis", "qué tal"}, "<yo> qué tal"},
      {"status drops the text", status_, "nadie", "", {}, ""},
      {"a command stays unsent", canal, "/join x", "/join x", {}, ""},
      {"blanks only empty the line", canal, "   ", "", {}, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    marco_.envios.clear();
    // The cases share pages, so log and history are compared with their state before Enter. The
    // channel's log, for instance, already holds "<yo> hola" when the command case runs.
    const std::string antes = Texto(*caso.pagina->GetLog());
    const int historial = caso.pagina->GetEdit()->GetNumHistorial();
    Escribir(*caso.pagina->GetEdit(), caso.escrito);
    orv::input::Key(VK_RETURN);
    EXPECT_EQ(Texto(*caso.pagina->GetEdit()), caso.queda);
    if (caso.envio.empty()) {
      EXPECT_TRUE(marco_.envios.empty());
      EXPECT_EQ(Texto(*caso.pagina->GetLog()), antes);
      EXPECT_EQ(caso.pagina->GetEdit()->GetNumHistorial(), historial);
    } else {
      ASSERT_EQ(marco_.envios.size(), 1u);
      EXPECT_EQ(marco_.envios[0].destino, caso.envio[0]);
      EXPECT_EQ(marco_.envios[0].texto, caso.envio[1]);
      EXPECT_EQ(Texto(*caso.pagina->GetLog()), antes + caso.lineaLog + "\r\n");
      // This count relies on the sent texts being different, since a repeated text would move
      // within the history without making it longer.
      EXPECT_EQ(caso.pagina->GetEdit()->GetNumHistorial(), historial + 1);
    }
  }
  // The own line is navy blue and bold.
  CRichEditChat& log = *canal->GetLog();
  // The first three characters, "<yo", belong to the line the channel page wrote for its own
  // message.
  log.SetSel(0, 3);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  log.GetSelectionCharFormat(cf);
  EXPECT_EQ(cf.crTextColor, RGB(0, 0, 140));
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
}

TEST_F(PaginasChat, TextIsKeptWhenTheControlIsMissingOrFails) {
  CVistaChat* canal = Canal("#Bolsa");
  ASSERT_NE(canal, nullptr);
  CEditChat& edit = *canal->GetEdit();

  marco_.control = false;  // typed before the control exists: dropped, as the window always did
  Escribir(edit, "pronto");
  orv::input::Key(VK_RETURN);
  EXPECT_EQ(Texto(edit), "");
  EXPECT_TRUE(marco_.envios.empty());

  marco_.control = true;
  marco_.enviarOk = false;  // the control raised an error: the text comes back, not shown as sent
  Escribir(edit, "fallo");
  orv::input::Key(VK_RETURN);
  // The one request shows that the send was tried, as the fake records it before answering false.
  EXPECT_EQ(marco_.envios.size(), 1u);
  EXPECT_EQ(Texto(edit), "fallo");
  EXPECT_EQ(Texto(*canal->GetLog()), "");
  // Neither the dropped "pronto" nor the failed "fallo" is remembered; a text enters the history
  // when its send succeeds.
  EXPECT_EQ(edit.GetNumHistorial(), 0);
}

// ---- layout

TEST_F(PaginasChat, LayoutWithAndWithoutTheMemberList) {
  struct Caso {
    bool miembros;
    CRect log;
  };
  const CRect cliente(0, 0, 400, 300);
  for (const Caso& caso : {Caso{true, CRect(0, 0, 295, 280)}, Caso{false, CRect(0, 0, 400, 280)}}) {
    const CVistaChat::Distribucion d = CVistaChat::CalcularDistribucion(cliente, caso.miembros);
    // The list's rectangle is the same in both cases; leaving the list out changes just the width
    // of the log.
    EXPECT_EQ(d.miembros, CRect(295, -1, 401, 282));
    EXPECT_EQ(d.edit, CRect(-1, 281, 401, 301));
    EXPECT_EQ(d.log, caso.log);
  }

  // The children of real pages: a channel page shows its list, STATUS does not.
  CVistaChat* canal = Canal("#Bolsa");
  ASSERT_NE(canal, nullptr);
  canal->MoveWindow(0, 0, 400, 300);
  status_->MoveWindow(0, 0, 400, 300);
  // Window rectangles come in screen coordinates, so they are converted to the page's own before
  // comparing them with the computed layout.
  auto enPagina = [](CVistaChat* v, CWnd* hijo) {
    CRect r;
    hijo->GetWindowRect(&r);
    v->ScreenToClient(&r);
    return r;
  };
  // The style bit is read because it belongs to the list itself, whatever the state of the windows
  // above it.
  EXPECT_TRUE(canal->GetListaMiembros()->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(enPagina(canal, canal->GetLog()), CRect(0, 0, 295, 280));
  EXPECT_EQ(enPagina(canal, canal->GetListaMiembros()), CRect(295, -1, 401, 282));
  EXPECT_EQ(enPagina(canal, canal->GetEdit()), CRect(-1, 281, 401, 301));
  EXPECT_FALSE(status_->GetListaMiembros()->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(enPagina(status_, status_->GetLog()), CRect(0, 0, 400, 280));

  // A hidden page keeps its channel layout.
  canal->ShowWindow(SW_HIDE);
  // The same margins apply at the new size: 300 - 105 = 195 and 200 - 20 = 180. A child of a
  // hidden window doesn't count as visible on screen, so a layout based on that would give the log
  // the full 300 pixels.
  canal->MoveWindow(0, 0, 300, 200);
  EXPECT_EQ(enPagina(canal, canal->GetLog()), CRect(0, 0, 195, 180));
}

TEST_F(PaginasChat, ChildrenIdsAndStyles) {
  EXPECT_EQ(status_->GetEdit()->GetDlgCtrlID(), 1233);
  EXPECT_EQ(status_->GetListaMiembros()->GetDlgCtrlID(), 1234);
  EXPECT_EQ(status_->GetLog()->GetDlgCtrlID(), 1235);
  // The mask leaves bits 8 to 15 out of the comparison, so those may differ; the remaining style
  // bits must match exactly.
  EXPECT_EQ(status_->GetEdit()->GetStyle() & 0xFFFF00FFu, 0x50800080u & 0xFFFF00FFu);
  EXPECT_TRUE(status_->GetListaMiembros()->GetStyle() & LBS_SORT);
  EXPECT_TRUE(status_->GetLog()->GetStyle() & ES_READONLY);
}

// A frame holding two pages of one document, the way the chat window's tab container holds them:
// the page shown is the frame's active view, so the frame's title and the Edit commands follow it.
TEST_F(PaginasChat, TheShownPageIsItsFramesActiveView) {
  auto* doc = new CDocument;  // closes itself with its last view
  doc->SetTitle("demo conectado a 127.0.0.1:7000");
  auto* marco = new CFrameWnd;
  ASSERT_TRUE(marco->Create(nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | FWS_ADDTOTITLE, CRect(0, 0, 500, 400)));
  // The context ties both views to the same document and frame, which is what lets the frame's
  // title show the document's.
  CCreateContext contexto;
  contexto.m_pCurrentDoc = doc;
  contexto.m_pCurrentFrame = marco;
  // Both pages are created without WS_VISIBLE, so that the first ShowWindow is what makes a page
  // active.
  CVistaChat* paginas[2] = {new CVistaChat, new CVistaChat};
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(paginas[i]->Create(nullptr, "", WS_CHILD, CRect(0, 0, 400, 300), marco, 200 + i, &contexto));
  EXPECT_EQ(marco->GetActiveView(), nullptr) << "a hidden page is not made active";

  paginas[0]->ShowWindow(SW_SHOW);
  EXPECT_EQ(marco->GetActiveView(), paginas[0]);
  EXPECT_NE(Texto(*marco).find("demo conectado a 127.0.0.1:7000"), std::string::npos) << Texto(*marco);

  // The focus enters the second page before the pages are switched, so the check below shows that
  // becoming the active view doesn't take it away from the input line.
  paginas[1]->GetEdit()->SetFocus();
  paginas[0]->ShowWindow(SW_HIDE);
  paginas[1]->ShowWindow(SW_SHOW);
  EXPECT_EQ(marco->GetActiveView(), paginas[1]);
  EXPECT_EQ(::GetFocus(), paginas[1]->GetEdit()->GetSafeHwnd()) << "the focus stays in the input line";

  // Copy goes through the frame to the page shown.
  paginas[1]->AddMsg("uno dos", RGB(0, 0, 0));
  paginas[1]->GetLog()->SetSel(0, 3);
  // A different text is put on the clipboard first, so "uno" can only come from this copy.
  orv::SetClipboardText("nada");
  marco->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  EXPECT_EQ(orv::GetClipboardText().value_or(""), "uno");

  marco->DestroyWindow();  // the frame, its views and the document delete themselves
  orv::PumpPendingMessages();
}

// ---- the member list

TEST_F(PaginasChat, MemberListMatchesWholeNicknamesOnly) {
  CVistaChat* canal = Canal("#Bolsa");
  ASSERT_NE(canal, nullptr);
  CListaMiembros& lista = *canal->GetListaMiembros();
  // Added out of order. Sorted, they become Ana, Anabel, operador, zeta, which puts Anabel at
  // index 1.
  for (const char* n : {"operador", "Anabel", "Ana", "zeta"}) lista.AgregarMiembro(n);
  CString primero;
  lista.GetText(0, primero);
  EXPECT_EQ(primero, CString("Ana")) << "kept sorted";
  // Case is ignored in the search, but a prefix isn't enough: "oper" doesn't find "operador".
  EXPECT_EQ(lista.BuscarMiembro("ANABEL"), 1);
  EXPECT_EQ(lista.BuscarMiembro("oper"), -1);
  // With prefix matching, removing "ANA" could take out the wrong member once Ana herself had
  // left. The second removal below must therefore return false and leave three entries.
  EXPECT_TRUE(lista.QuitarMiembro("ANA"));
  EXPECT_EQ(lista.BuscarMiembro("Anabel"), 0) << "Anabel stays when Ana leaves";
  EXPECT_FALSE(lista.QuitarMiembro("Ana"));
  EXPECT_EQ(lista.GetCount(), 3);
}

TEST_F(PaginasChat, DoubleClickOpensOrActivatesAPrivatePage) {
  CVistaChat* canal = Canal("#Bolsa");
  ASSERT_NE(canal, nullptr);
  canal->MoveWindow(0, 0, 400, 300);
  CListaMiembros& lista = *canal->GetListaMiembros();
  // One entry at a time, at the top of the list.
  auto dobleClic = [&](const char* nick) {
    // The list is emptied each time so that the new nickname is in the first row, where the click
    // at (10, 4) lands.
    lista.ResetContent();
    lista.AgregarMiembro(nick);
    orv::input::DoubleClick(lista.GetSafeHwnd(), CPoint(10, 4));
  };

  // The fake answers "yo" as the nickname in use, so this entry must neither open nor activate a
  // page.
  dobleClic("yo");  // one's own nickname
  EXPECT_TRUE(marco_.privadosAbiertos.empty());
  EXPECT_TRUE(marco_.activadas.empty());

  // No page has this title yet, so the view asks for a new one with the activation flag set,
  // recorded as "zeta/1". VistaDeNick can find it from then on.
  dobleClic("zeta");
  ASSERT_EQ(marco_.privadosAbiertos, std::vector<std::string>{"zeta/1"});
  CVistaChat* privado = marco_.VistaDeNick("zeta");
  ASSERT_NE(privado, nullptr);
  EXPECT_EQ(privado->GetTipo(), CVistaChat::Tipo::Privado);
  EXPECT_EQ(::GetFocus(), privado->GetEdit()->GetSafeHwnd());

  // The focus goes back to the channel first; otherwise the last check would pass on the focus
  // left by the first double click.
  canal->GetEdit()->SetFocus();
  dobleClic("zeta");
  EXPECT_EQ(marco_.privadosAbiertos.size(), 1u) << "the existing page is used";
  ASSERT_EQ(marco_.activadas.size(), 1u);
  EXPECT_EQ(marco_.activadas[0], privado);
  EXPECT_EQ(::GetFocus(), privado->GetEdit()->GetSafeHwnd());
}

// ---- the log

TEST_F(PaginasChat, LinesKeepTheirColoursAndServerLinesAreBlackAndPlain) {
  CRichEditChat& log = *status_->GetLog();
  // The last two arguments are underline and bold, in that order: 0, 1 gives plain bold here, and
  // 1, 1 below gives both, as the RTF shows. AgregarTexto takes no format and writes black, plain
  // text.
  log.AddMsg("Conectando con el servidor 127.0.0.1...", RGB(0, 0, 128), 0, 1);
  log.AgregarTexto("Bienvenido a {kov}");
  log.AddMsg("<ana> Buenos días", RGB(0, 140, 0), 1, 1);
  EXPECT_EQ(Texto(log), "Conectando con el servidor 127.0.0.1...\r\nBienvenido a {kov}\r\n<ana> Buenos días\r\n");

  const std::string rtf = log.GetTextoRTF().Str();
  // Colours are numbered in order of first use, after the empty entry 0: navy is \cf1, black \cf2,
  // green \cf3. Format codes appear where the format changes, so the second line turns bold off
  // with \b0. Braces are escaped because RTF uses them for groups, and "í" is written as its code
  // page 1252 byte, ed.
  EXPECT_EQ(rtf,
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
            "{\\colortbl ;\\red0\\green0\\blue128;\\red0\\green0\\blue0;\\red0\\green140\\blue0;}\r\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs16\\cf1\\b Conectando con el servidor 127.0.0.1...\\par\r\n"
            "\\cf2\\b0 Bienvenido a \\{kov\\}\\par\r\n"
            "\\cf3\\b\\ul <ana> Buenos d\\'edas\\par\r\n"
            "}\r\n")
      << rtf;
}

TEST_F(PaginasChat, TheLogKeepsItsNewestLinesWithTheirFormats) {
  CRichEditChat& log = *status_->GetLog();
  const int total = CRichEditChat::kMaxLineasLog + 7;
  for (int i = 0; i < total; ++i) {
    // Colour and weight alternate from line to line, so a trim that shifted the formats by one
    // line against the text would be noticed.
    const COLORREF color = i % 2 ? RGB(140, 0, 0) : RGB(0, 0, 128);
    log.AddMsg(CString("línea " + std::to_string(i)), color, 0, i % 2);
  }
  // The line break that ends the last message leaves an empty line after it, which GetLineCount
  // includes.
  EXPECT_EQ(log.GetLineCount() - 1, CRichEditChat::kMaxLineasLog);
  char buffer[64] = {};
  const int n = log.GetLine(0, buffer, sizeof buffer - 1);
  // The length is in bytes: "í" takes two in UTF-8, so "línea 7" is 8 long. The cut also leaves
  // out a line break, if GetLine copied one.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)).substr(0, 8), "línea 7");
  // Line "línea 7" is dark red and bold, "línea 8" navy and plain.
  for (int linea : {0, 1}) {
    // LineIndex gives the position of the line's first character; three characters from there stay
    // within the line, so one format is read.
    const long ini = log.LineIndex(linea);
    log.SetSel(ini, ini + 3);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    log.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.crTextColor, linea == 0 ? RGB(140, 0, 0) : RGB(0, 0, 128));
    EXPECT_EQ((cf.dwEffects & CFE_BOLD) != 0, linea == 0);
  }
}

TEST_F(PaginasChat, CopyIsEnabledAndCopiesTheLogSelection) {
  CRichEditChat& log = *status_->GetLog();
  log.AddMsg("uno dos tres", RGB(0, 0, 0), 0, 1);
  // "uno " takes positions 0 to 3, so the selection from 4 to 7 is "dos".
  log.SetSel(4, 7);
  orv::SetClipboardText("nada");
  status_->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  EXPECT_EQ(orv::GetClipboardText().value_or(""), "dos");

  // Enabled starts at -1 to tell a command nobody updated from one that was disabled, which gives
  // 0.
  struct Estado : CCmdUI {
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  } ui;
  ui.m_nID = ID_EDIT_COPY;
  EXPECT_TRUE(status_->OnCmdMsg(ID_EDIT_COPY, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_EQ(ui.enabled, 1);
}

// ---- saving and the pop-up menus

TEST(RutaConversacion, TheRtfExtensionLooksAtTheFileNameOnly) {
  struct Caso {
    const char* ruta;
    const char* esperada;
  };
  // A dot in the last part of the path, even a final one as in "chat.", counts as an extension and
  // leaves the path as it is. Dots in folder names don't count, and both kinds of slash separate
  // folders.
  const Caso casos[] = {
      {"chat", "chat.rtf"},
      {"my.chat", "my.chat"},
      {"/tmp/a.b/chat", "/tmp/a.b/chat.rtf"},
      {"/tmp/a.b/c.rtf", "/tmp/a.b/c.rtf"},
      {"C:\\dir.x\\chat", "C:\\dir.x\\chat.rtf"},
      {"/home/u/chat.", "/home/u/chat."},
  };
  for (const Caso& c : casos) EXPECT_EQ(RutaConversacion(c.ruta), c.esperada) << c.ruta;
}

// Adds scripted answers for the dialogs and message boxes, so that saving runs without a user. An
// answer must be set before OnGuardar is called.
class GuardarChat : public PaginasChat {
protected:
  void SetUp() override {
    PaginasChat::SetUp();
    scoped_ = std::make_unique<orv::ScopedModalDriver>(ui_);
  }
  void TearDown() override {
    // The driver is uninstalled before the base pumps the last messages, and while ui_, which it
    // refers to, still exists.
    scoped_.reset();
    PaginasChat::TearDown();
  }
  // Reads in binary so that the "\r\n" of the RTF arrives unchanged. A file that can't be opened
  // gives an empty string.
  static std::string Leer(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  orv::ScriptedUiDriver ui_;
  std::unique_ptr<orv::ScopedModalDriver> scoped_;
};

TEST_F(GuardarChat, SavesTheConversationAsRtfWithTheExtensionAdded) {
  CVistaChat* canal = Canal("#Bolsa");
  ASSERT_NE(canal, nullptr);
  canal->AddMsg("<ana> hola", RGB(0, 0, 0));
  MakeDataFolders();
  // Given without an extension, so the file is expected at "charla.rtf" and nothing at "charla"
  // itself.
  const std::string destino = App("Temp/charla");
  ui_.AnswerFile(destino);
  canal->GetLog()->OnGuardar();

  const auto pedidos = ui_.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].kind, orv::CommonDialogRequest::Kind::Save);
  // The dialog is given no default extension; it is the page that adds ".rtf" to the answer
  // afterwards.
  EXPECT_EQ(pedidos[0].defaultExtension, "");
  EXPECT_EQ(pedidos[0].fileName, "");
  ASSERT_EQ(pedidos[0].filters.size(), 1u);
  EXPECT_EQ(pedidos[0].filters[0].first, "Ficheros de Texto (*.rtf)");
  EXPECT_EQ(pedidos[0].filters[0].second, "*.rtf");
  EXPECT_EQ(fs::path(pedidos[0].initialFolder), fs::path(App("Temp/")));
  EXPECT_EQ(Leer(destino + ".rtf"), canal->GetLog()->GetTextoRTF().Str());
  EXPECT_FALSE(fs::exists(destino));
  EXPECT_EQ(ui_.Count(), 0u) << "no message on success";
}

TEST_F(GuardarChat, ASaveThatFailsReportsAndLeavesNoFile) {
  CVistaChat* privado = Privado("Luis");
  ASSERT_NE(privado, nullptr);
  privado->AddMsg("<Luis> hola", RGB(0, 0, 0));
  // The folder doesn't exist, so the file can't be created; the save must not create the folder
  // either.
  const std::string carpeta = App("no/existe");
  ui_.AnswerFile(carpeta + "/charla");
  privado->GetLog()->OnGuardar();
  EXPECT_EQ(ui_.LastText(), "No se pudo guardar la conversación.");
  EXPECT_FALSE(fs::exists(carpeta));

  // Writing over a folder fails too, and what was there stays.
  MakeDataFolders();
  // The name already has an extension, so the path isn't changed and the save meets this folder.
  fs::create_directories(App("Temp/ocupado.rtf"));
  // Forgets the first message, so that LastText() below can only be the one from the second
  // failure.
  ui_.Clear();
  ui_.AnswerFile(App("Temp/ocupado.rtf"));
  privado->GetLog()->OnGuardar();
  EXPECT_EQ(ui_.LastText(), "No se pudo guardar la conversación.");
  EXPECT_TRUE(fs::is_directory(App("Temp/ocupado.rtf")));
  // The folder must be the sole entry, which would also reveal a temporary file left beside the
  // target under another name.
  for (const auto& e : fs::directory_iterator(App("Temp")))
    EXPECT_EQ(e.path().filename(), "ocupado.rtf") << "no partial file is left";
}

TEST_F(GuardarChat, CancelWritesNothing) {
  CVistaChat* canal = Canal("#Bolsa");
  ASSERT_NE(canal, nullptr);
  // Temp has to exist, because is_empty throws on a missing folder.
  MakeDataFolders();
  ui_.CancelCommonDialog();
  canal->GetLog()->OnGuardar();
  EXPECT_TRUE(fs::is_empty(App("Temp")));
  EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(GuardarChat, ThePopupMenuDependsOnThePageKind) {
  CVistaChat* canal = Canal("#Bolsa");
  CVistaChat* privado = Privado("Luis");
  ASSERT_NE(canal, nullptr);
  ASSERT_NE(privado, nullptr);
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver usar(menus);
  auto textos = [](const orv::ScriptedMenuDriver::Shown& s) {
    std::vector<std::pair<UINT, std::string>> out;
    for (const auto& item : s.items) out.emplace_back(item.id, item.text.Str());
    return out;
  };
  using Items = std::vector<std::pair<UINT, std::string>>;

  // The three pages occupy the same place in the window, so each is shown and raised; the private
  // one ends up on top.
  for (CVistaChat* v : {status_, canal, privado}) {
    v->ShowWindow(SW_SHOW);
    v->MoveWindow(0, 0, 400, 300);
    v->BringWindowToTop();
  }
  orv::input::RightClick(status_->GetLog()->GetSafeHwnd());
  EXPECT_EQ(menus.Count(), 0u) << "STATUS has no menu";

  // Choosing 0 closes the menu without a command, so this part checks its items and changes
  // nothing.
  menus.Choose(0);
  orv::input::RightClick(canal->GetLog()->GetSafeHwnd());
  ASSERT_EQ(menus.Count(), 1u);
  EXPECT_EQ(textos(menus.History()[0]), (Items{{1235, "Guardar conversación a disco..."}}));
  EXPECT_EQ(menus.History()[0].owner, canal->GetLog()->GetSafeHwnd());

  menus.Choose(CRichEditChat::ID_CHAT_ABANDONAR);
  orv::input::RightClick(privado->GetLog()->GetSafeHwnd());
  ASSERT_EQ(menus.Count(), 2u);
  EXPECT_EQ(textos(menus.History()[1]),
            (Items{{1235, "Guardar conversación a disco..."}, {1234, "Abandonar el privado"}}));
  // If the command was posted, pumping lets it run and close the page before the count is read.
  orv::PumpPendingMessages();
  ASSERT_EQ(marco_.cerradas.size(), 1u) << "leaving the private page";
  // Compared as a pointer only: CerrarVista has already destroyed the page.
  EXPECT_EQ(marco_.cerradas[0], privado);
  EXPECT_TRUE(marco_.envios.empty()) << "nothing is sent to the other user";
}

}  // namespace
