// The text label on a chart window (off screen): the sizing rules of its editor, the states from
// placing to showing, Escape, the double click, the keys that reach the editor before the frame's
// accelerators, a font change, the command string and printing.
#include "figures2/ogtexto.h"

#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "chartbase/tests/dobles.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "base/archive.h"
#include "base/file.h"
#include "chartstandins/vistagrafico.h"
#include "figures2/registrofigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "testsupport/archivo_bytes.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/core/surface.h"
#include "ui/core/winuser.h"
#include "ui/docview/frame.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/cmdgenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using orv::texto::RectTecla;
using orv::texto::RectTexto;
using orv::texto::st_Medida;

// A fixed-metric font: 7 pixels a printable character, 16 a line.
st_Medida Fija() {
  // Control characters such as CR and LF get no width, and the height stays 16 whatever the text
  // holds: "abc\r\n" measures 21 by 16. The caller has to count the lines itself. The cast to
  // unsigned char keeps accented letters, which are negative where char is signed, among the
  // printable ones.
  return {[](const CString& s) {
    int n = 0;
    for (int i = 0; i < s.GetLength(); ++i)
      if (static_cast<unsigned char>(s[i]) >= 0x20) ++n;
    return CSize(7 * n, 16);
  }};
}

// Each row starts from the same 50 by 16 box and gives RectTecla the lines and text as they were
// before the key. The top left corner stays at (100, 50); only the right and bottom edges move.
TEST(TextoMedidas, TheEditorBoxFollowsTheKeys) {
  const CRect r(100, 50, 150, 66);
  // The right edge is 100 plus 7 for each character measured. Typing G after "abcdef" measures 6 +
  // 1 + 2 = 9 characters, 63 pixels, hence 163. Both Delete rows measure six characters, 42
  // pixels, so the box shrinks from 50, while Enter leaves the 50 alone and only adds 16 to the
  // height.
  const struct {
    const char* caso;
    std::vector<CString> lineas;
    CString texto;
    UINT tecla;
    CRect esperado;
  } casos[] = {
      {"Enter adds a line and keeps the width", {"abc"}, "abc", VK_RETURN, CRect(100, 50, 150, 82)},
      // "abcdeGf" + "XX": 9 characters.
      {"a long line widens by XX", {"abcdef"}, "abcdef", 'G', CRect(100, 50, 163, 66)},
      {"the widest line counts", {"ab", "abcdef"}, "ab\r\nabcdef", 'G', CRect(100, 50, 163, 82)},
      // The empty last line takes the character at its start: "." + "XX".
      {"Delete at a trailing line feed takes a line off", {"abc", ""}, "abc\r\n", VK_DELETE, CRect(100, 50, 142, 66)},
      {"Delete elsewhere keeps the lines", {"abc", "d"}, "abc\r\nd", VK_DELETE, CRect(100, 50, 142, 82)},
  };
  for (const auto& c : casos) EXPECT_EQ(RectTecla(r, c.lineas, c.texto, c.tecla, Fija()), c.esperado) << c.caso;
}

// Only the top left corner of the rectangle passed in survives; its 1 by 1 size plays no part. For
// the three lines the widest is "dos largo", 9 characters or 63 pixels, so the right edge is 10 +
// 63 = 73 and the bottom is 20 + 3 * 16 = 68.
TEST(TextoMedidas, AWholeTextIsCutAtItsCarriageReturns) {
  const CRect r(10, 20, 11, 21);
  const struct {
    const char* caso;
    CString texto;
    CRect esperado;
  } casos[] = {
      {"one line", "hola", CRect(10, 20, 38, 36)},
      {"three lines as wide as the widest", "uno\r\ndos largo\r\ntres", CRect(10, 20, 73, 68)},
      {"an empty text is one empty line", "", CRect(10, 20, 10, 36)},
  };
  for (const auto& c : casos) EXPECT_EQ(RectTexto(r, c.texto, Fija()), c.esperado) << c.caso;
}

// A frame with Ctrl+C, Ctrl+V and Ctrl+X as accelerators that records the commands it receives.
class CMarcoAceleradores : public CFrameWnd {
public:
  // The frame is given a pointer to tabla, not a copy, so the table has to be a member that stays
  // in place while the frame looks accelerators up. The three ids differ, so a recorded command
  // tells which key fired.
  CMarcoAceleradores() {
    tabla = {{FVIRTKEY | FCONTROL, 'C', 901}, {FVIRTKEY | FCONTROL, 'V', 902}, {FVIRTKEY | FCONTROL, 'X', 903}};
    m_hAccelTable = &tabla;
  }
  // A command from an accelerator has a zero lParam, and its id is in the low word of wParam. The
  // base still gets every command, recorded or not.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The editor's own notifications (EN_CHANGE ...) come with its id and its window.
    if (lParam == 0) comandos.push_back(LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
  }
  std::vector<ACCEL> tabla;
  std::vector<UINT> comandos;
};

// Notes each key that gets as far as OnKeyDown and then lets the real editor handle it. A key that
// the frame had taken as an accelerator would be missing from teclas.
class CEditVigilado : public CEditTexto {
public:
  std::vector<UINT> teclas;

protected:
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override {
    teclas.push_back(nChar);
    CEditTexto::OnKeyDown(nChar, nRepCnt, nFlags);
  }
};

TEST(TextoTeclas, CtrlKeysReachTheEditorAndNotTheFramesAccelerators) {
  ASSERT_TRUE(orv::EnsureQtApp());
  auto* marco = new CMarcoAceleradores;
  ASSERT_TRUE(marco->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  CEditVigilado edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_MULTILINE, CRect(10, 10, 200, 60), marco,
                          COGTexto::ID_EDIT_TEXTO));
  // The editor has the focus and its whole text selected before the keys come, so the copy and the
  // cut both act on "Hola".
  edit.SetFocus();
  edit.SetWindowText("Hola");
  edit.SetSel(0, -1);
  // Ctrl is simulated through the key state rather than by a message, so it stays down until it is
  // released explicitly below.
  orv::SetKeyDown(VK_CONTROL, true);
  // The order matters: copy, cut, then paste, so that the text ends as it began. The keys are
  // posted, not sent, because only a message taken from the queue goes through PreTranslateMessage
  // and the accelerator table; a sent one would go straight to the window and prove nothing.
  for (UINT tecla : {UINT('C'), UINT('X'), UINT('V')}) {
    ::PostMessage(edit.GetSafeHwnd(), WM_KEYDOWN, tecla, 0);
    // Each key is handled completely before the next is posted.
    orv::PumpPendingMessages();
  }
  // Released before the last check, which is about a key without Ctrl.
  orv::SetKeyDown(VK_CONTROL, false);
  EXPECT_TRUE(marco->comandos.empty()) << "no accelerator fired";
  EXPECT_EQ(edit.teclas, (std::vector<UINT>{'C', 'X', 'V'}));
  CString texto;
  edit.GetWindowText(texto);
  EXPECT_EQ(texto, "Hola") << "cut, then pasted back";
  // Without Ctrl an ordinary key is left to the usual path.
  MSG msg{edit.GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  // FALSE means that the message was not consumed and goes on to be translated and dispatched.
  EXPECT_FALSE(edit.PreTranslateMessage(&msg));
  // The editor is a stack object whose window is a child of the frame, so its window goes first.
  // The frame comes from new and is ended through DestroyWindow; the test does not delete it
  // itself.
  edit.DestroyWindow();
  marco->DestroyWindow();
  orv::PumpPendingMessages();
}

// Gives each test its own chart inside a frame, with helpers that act as the user does, through
// mouse and character messages to the view and the editor. Pane 0 is where the labels are looked
// for.
class TextoTest : public ::testing::Test {
protected:
  // Runs once, before the first test of the fixture, so that the object classes are registered by
  // the time a label is placed or a chart is loaded.
  static void SetUpTestSuite() {
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures2();
  }
  // The view is handed to CGraficoEnMarco and not deleted here, and motor is only borrowed from
  // it. Both pointers are good only while grafico lives, that is, until TearDown.
  void SetUp() override {
    vista = new CVistaGraficoSimple;
    grafico = std::make_unique<CGraficoEnMarco>(vista);
    ASSERT_TRUE(grafico->Creado());
    motor = grafico->motor.get();
  }
  void TearDown() override { grafico.reset(); }

  // Packs x into the low word and y into the high word, as mouse messages carry them: (200, 150)
  // becomes 0x009600C8.
  static LPARAM Punto(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
  // Both messages are sent, so they have been handled on return, but whatever they post stays
  // queued. Tests that look at the outcome call PumpPendingMessages first.
  void Clic(CPoint p) {
    vista->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Punto(p));
    vista->SendMessage(WM_LBUTTONUP, 0, Punto(p));
  }
  // Returns the first label in the pane's list, or null. With two labels on the chart it may not
  // be the one just placed, so tests that place two search the list themselves.
  COGTexto* Etiqueta() {
    for (CObjetoGrafico* o : motor->GetVentana(0)->GetObjetos())
      if (auto* t = dynamic_cast<COGTexto*>(o)) return t;
    return nullptr;
  }
  // Arms tool 27, which places a label, for a single click. The tool goes back to 0 after the
  // placement, so it has to be armed again each time. The pump lets the new label reach its
  // editing state before the caller looks at it.
  COGTexto* Colocar(CPoint p) {
    motor->SetHerrDibActiva(27, 0);
    Clic(p);
    orv::PumpPendingMessages();
    return Etiqueta();
  }
  // Painting matters beyond its output: the label takes over the editor's text when it is drawn,
  // so tests paint before they read GetText after typing.
  void Pintar() {
    orv::test::CDCGrabado dc(800, 600);
    motor->RePintar(dc.get());
  }
  // Reads what the editor holds, which during an edit can be ahead of the label's own GetText.
  static CString TextoEdit(COGTexto* t) {
    CString s;
    t->GetEdit()->GetWindowText(s);
    return s;
  }
  // The window rectangle comes in screen coordinates; converting it to the parent's client area
  // makes it comparable with the click points and with the label's own points.
  static CRect RectEdit(COGTexto* t) {
    CRect r;
    t->GetEdit()->GetWindowRect(&r);
    t->GetEdit()->GetParent()->ScreenToClient(&r);
    return r;
  }
  // Sends one WM_CHAR for each byte. Without the unsigned cast an accented letter would be
  // sign-extended into a huge wParam where char is signed.
  void Escribir(COGTexto* t, const char* texto) {
    for (const char* c = texto; *c != '\0'; ++c) t->GetEdit()->SendMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
  }

  CVistaGraficoSimple* vista = nullptr;
  std::unique_ptr<CGraficoEnMarco> grafico;
  CAdministradorGrafico* motor = nullptr;
};

TEST_F(TextoTest, ANewLabelShowsTheInvitationSelectedAndTypingReplacesIt) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->GetEdit(), nullptr);
  EXPECT_EQ(t->GetEdit()->GetDlgCtrlID(), 12232);
  EXPECT_NE(t->GetEdit()->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(t->GetEdit()->GetParent(), static_cast<CWnd*>(vista));
  EXPECT_EQ(TextoEdit(t), "Escriba aquí su texto");
  int desde = -1, hasta = -1;
  // The invitation has 7 + 1 + 4 + 1 + 2 + 1 + 5 = 21 characters, the accented one counting once,
  // so a selection from 0 to 21 covers it all.
  t->GetEdit()->GetSel(desde, hasta);
  EXPECT_EQ(desde, 0);
  EXPECT_EQ(hasta, 21) << "every character of the invitation";
  EXPECT_EQ(RectEdit(t).TopLeft(), CPoint(200, 150)) << "the box starts at the click";
  EXPECT_EQ(t->GetEditando(), 1);
  EXPECT_EQ(motor->GetHerrDibActiva(), 0);
  // With everything selected, the first character replaces the invitation and the others follow
  // it; a lost selection would leave some of the invitation in the text.
  Escribir(t, "Hola");
  EXPECT_EQ(TextoEdit(t), "Hola");
}

TEST_F(TextoTest, EscapeEndsTheEditAsAClickDoesAndADoubleClickEditsAgain) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  Escribir(t, "Hola");
  t->GetEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  // Whatever Escape leaves in the queue has to run before the state is read.
  orv::PumpPendingMessages();
  EXPECT_EQ(t->GetEditando(), 0);
  EXPECT_EQ(t->GetEdit()->GetStyle() & WS_VISIBLE, 0u);
  // Until this paint the typed text is only sure to be in the editor, now hidden.
  Pintar();
  EXPECT_EQ(t->GetText(), "Hola") << "taken from the editor when drawn";
  EXPECT_EQ(t->GetPuntoCart(0), CPoint(200, 150));

  // Selected by the simulated click, a double click edits again with the text it had.
  EXPECT_EQ(motor->GetObjetoSeleccionado(), t);
  // Five pixels in from the label's corner at (200, 150), so the double click lands on the label.
  vista->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Punto(CPoint(205, 155)));
  orv::PumpPendingMessages();
  EXPECT_EQ(t->GetEditando(), 1);
  EXPECT_NE(t->GetEdit()->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(TextoEdit(t), "Hola");
}

// A press elsewhere in the chart ends the edit as a press on the label does: the editor does not
// stay over the chart, and the label draws the text where the editor showed it.
TEST_F(TextoTest, APressElsewhereEndsTheEditAsAPressOnTheLabelDoes) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  Escribir(t, "Hola");
  // Taken while the editor is still showing, to compare with the label's own points once the edit
  // has ended.
  const CRect caja = RectEdit(t);
  Clic(CPoint(600, 400));
  orv::PumpPendingMessages();
  EXPECT_EQ(motor->GetObjetoSeleccionado(), nullptr);
  EXPECT_EQ(t->GetEditando(), 0);
  EXPECT_EQ(t->GetEdit()->GetStyle() & WS_VISIBLE, 0u) << "the editor is gone from the chart";
  Pintar();
  EXPECT_EQ(t->GetText(), "Hola");
  // The label's points 0 and 1 are the opposite corners of its box and have to match the editor's
  // box exactly, or the text would jump when the edit ends.
  EXPECT_EQ(t->GetPuntoCart(0), caja.TopLeft());
  EXPECT_EQ(t->GetPuntoCart(1), caja.BottomRight());
  // Deselected with no editor shown, the label only leaves the editing state.
  t->SetSeleccionado(0);
  EXPECT_EQ(t->GetEditando(), 0);
}

// The rows of a picture that hold ink (anything but white) inside a rectangle: first and last, -1
// when none.
std::pair<int, int> FilasConTinta(const orv::Surface& s, const CRect& r) {
  // Rows are counted from the top of the rectangle, not of the picture, so results from two
  // different pictures can be compared. With r.top at 10 and ink in rows 12 to 20 the result is
  // {2, 10}.
  int primera = -1, ultima = -1;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if ((s.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        // The first row with ink is set once, the last one moves down with every inked row. One
        // pixel is enough for a row, hence the break.
        if (primera < 0) primera = y - r.top;
        ultima = y - r.top;
        break;
      }
  return {primera, ultima};
}

// The editor shows its lines whole, where the label draws them once the edit ends: nothing cut at
// the bottom, nothing pushed down.
TEST_F(TextoTest, TheEditorShowsItsLinesWholeWhereTheLabelDrawsThem) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  // Tall and deep letters; the caret, after the last one, stays out of the columns looked at.
  Escribir(t, "Ágjpqy");
  orv::PumpPendingMessages();
  CRect cliente;
  t->GetEdit()->GetClientRect(&cliente);
  ASSERT_GT(cliente.Height(), 0);
  // Only the first 30 columns of the editor are compared, over its full height.
  const CRect letras(cliente.left, cliente.top, cliente.left + 30, cliente.bottom);
  // Read before the click below, which hides the editor.
  const auto editor = FilasConTinta(*t->GetEdit()->GetSurface(), letras);
  ASSERT_GE(editor.first, 0) << "the editor shows its text";
  Clic(CPoint(600, 400));
  orv::PumpPendingMessages();
  ASSERT_EQ(t->GetEditando(), 0);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap mapa;
  // The 20 spare pixels leave room for ink below the editor's height; in a bitmap of the same
  // height it would be clipped and the comparison could not see it.
  mapa.CreateBitmap(cliente.Width() + 20, cliente.Height() + 20, 1, 32, nullptr);
  CBitmap* anterior = dc.SelectObject(&mapa);
  // FilasConTinta takes anything but white as ink, so the new bitmap has to be filled with white
  // first.
  dc.FillSolidRect(0, 0, cliente.Width() + 20, cliente.Height() + 20, RGB(255, 255, 255));
  // Drawn from the origin, so that its rows count from the same place as those of the editor's
  // client area.
  t->Dibujar(&dc, CPoint(0, 0), CPoint(cliente.Width(), cliente.Height()));
  dc.SelectObject(anterior);
  const auto etiqueta = FilasConTinta(*mapa.GetSurface(), CRect(0, 0, letras.Width(), cliente.Height() + 20));
  // The label draws in a taller box: what it draws below the editor's box is what the editor cut.
  EXPECT_NEAR(editor.first, etiqueta.first, 1);
  // One pixel of difference is allowed between the control's drawing and the label's.
  EXPECT_NEAR(editor.second, etiqueta.second, 1);
}

// Enter adds a line: the box grows by one line first, so the lines typed stay in view.
TEST_F(TextoTest, EnterKeepsTheTypedLinesInView) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  Escribir(t, "Soporte");
  // The height of one line in the font really in use; the later heights are multiples of it, so no
  // pixel size is assumed.
  const CRect unaLinea = RectEdit(t);
  ::PostMessage(t->GetEdit()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(TextoEdit(t), "Soporte\r\n");
  // If the line feed went in while the box was still one line high, the control could scroll to
  // keep the caret in view, and the first visible line would become 1.
  EXPECT_EQ(t->GetEdit()->GetFirstVisibleLine(), 0) << "the first line still shows";
  EXPECT_EQ(RectEdit(t).Height(), 2 * unaLinea.Height());
  Escribir(t, "del canal");
  EXPECT_EQ(t->GetEdit()->GetFirstVisibleLine(), 0) << "the first line still shows as the second is typed";
  // Ended, the label draws both lines in the editor's box.
  Clic(CPoint(600, 400));
  orv::PumpPendingMessages();
  Pintar();
  EXPECT_EQ(t->GetText(), "Soporte\r\ndel canal");
  EXPECT_EQ(t->GetPuntoCart(1).y - t->GetPuntoCart(0).y, 2 * unaLinea.Height());
}

TEST_F(TextoTest, AFontChangeResizesTheBox) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  t->SetText("Texto de prueba");
  const CRect antes = RectEdit(t);
  LOGFONT lf = t->GetLog();
  // Twice the height of a new label's font, which is -14, so both sides of the box have to grow
  // clearly.
  lf.lfHeight = -28;
  CFont fuente;
  fuente.CreateFontIndirect(&lf);
  // The editor and the label each get the font, the editor as a CFont and the label as a LOGFONT;
  // the box is read only after both calls.
  t->GetEdit()->SetFont(fuente);
  t->PutLog(lf);
  const CRect despues = RectEdit(t);
  EXPECT_GT(despues.Width(), antes.Width());
  EXPECT_GT(despues.Height(), antes.Height());
  // The editor outlives this function but fuente does not, and WM_SETFONT does not hand over the
  // font. Going back to the default font keeps the editor from holding a destroyed one.
  t->GetEdit()->SendMessage(WM_SETFONT, 0, 0);
}

TEST_F(TextoTest, ThreeLinesGiveABoxThreeLinesHigh) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  t->SetText("uno");
  // One line is measured first, so the test holds whatever height the platform gives the font.
  const int alto = RectEdit(t).Height();
  t->SetText("uno\r\ndos largo\r\ntres");
  EXPECT_EQ(RectEdit(t).Height(), 3 * alto);
}

TEST_F(TextoTest, TheCommandRoundTripsAndARedLabelPrintsAtTwelvePoints) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetColorTexto(), 0x008000u);
  // Sizes are in tenths of a point: 110 is 11 points, and the 120 used further down is the same 12
  // points that CreatePointFont(120) makes.
  EXPECT_EQ(t->GetTamanoFuente(), 110);
  EXPECT_STREQ(t->GetLog().lfFaceName, "Arial");
  EXPECT_EQ(t->GetLog().lfHeight, -14);
  t->SetText("Línea 1\r\nLínea 2");
  // Adds two fields to the label's own command. The other label reads field 65 back as its text
  // colour, where 255 is pure red in a COLORREF, and field 75 as its font size.
  CCmdGenerator cmd;
  cmd.SetCommand(t->GetCommand());
  cmd.Add(65, 255);
  cmd.Add(75, 120);
  const CString texto = cmd.GetCommand();

  COGTexto* otra = Colocar(CPoint(300, 300));
  ASSERT_NE(otra, nullptr);
  // Colocar returns the first label in the list, which can be t itself, so the new one is found as
  // the label that is not t.
  otra = nullptr;
  for (CObjetoGrafico* o : motor->GetVentana(0)->GetObjetos())
    if (auto* e = dynamic_cast<COGTexto*>(o); e != nullptr && e != t) otra = e;
  ASSERT_NE(otra, nullptr);
  otra->SetCommand(texto);
  EXPECT_EQ(otra->GetText(), "Línea 1\r\nLínea 2");
  EXPECT_EQ(otra->GetColorTexto(), 255u);
  EXPECT_EQ(otra->GetTamanoFuente(), 120);
  // The second label had just been placed and was being edited; taking a command ends that state.
  EXPECT_EQ(otra->GetEditando(), 0);
  EXPECT_STREQ(otra->GetLog().lfFaceName, "Arial");

  // Printed: red, in a 12-point font.
  orv::test::CDCGrabado dc(800, 600);
  otra->SetPrinting(TRUE);
  // A memory DC that says it is a printer, so the printing branch of Dibujar runs without one.
  struct CDCImpresora : CDC {
    BOOL IsPrinting() const override { return TRUE; }
  };
  CDCImpresora impresora;
  impresora.CreateCompatibleDC(nullptr);
  CBitmap mapa;
  mapa.CreateBitmap(800, 600, 1, 32, nullptr);
  impresora.SelectObject(&mapa);
  orv::DrawRecorder grabador;
  impresora.SetRecorder(&grabador);
  otra->Dibujar(&impresora, CPoint(10, 10), CPoint(100, 50));
  // The reference font is made on the same DC, because the pixel height of a point size depends on
  // the resolution of the device.
  CFont doce;
  doce.CreatePointFont(120, "Arial", &impresora);
  LOGFONT esperado{};
  doce.GetLogFont(&esperado);
  // Without this flag a recording with no DrawText at all would pass, as the checks in the loop
  // would not run.
  bool dibujado = false;
  for (const orv::DrawOp& op : grabador.Ops()) {
    if (op.name != "DrawText") continue;
    dibujado = true;
    EXPECT_EQ(op.textColour, 255u);
    EXPECT_EQ(op.font.lfHeight, esperado.lfHeight);
    // The label draws its text with a space and a line feed added at the end.
    EXPECT_EQ(op.text, "Línea 1\r\nLínea 2 \n");
  }
  EXPECT_TRUE(dibujado);
}

TEST_F(TextoTest, AnEmptyLabelDrawsItsOutline) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  t->SetText("");
  orv::test::CDCGrabado dc(800, 600);
  t->Dibujar(dc.get(), CPoint(200, 150), CPoint(230, 165));
  // The recorder joins the names of its operations into one string, so the four sides have to be
  // drawn one straight after another to match.
  EXPECT_NE(dc.grabador.Names().find("LineTo LineTo LineTo LineTo"), std::string::npos) << dc.grabador.Names();
}

}  // namespace

namespace {

TEST_F(TextoTest, ThePagesNameAndFontAndAcceptingAppliesTheFont) {
  COGTexto* t = Colocar(CPoint(200, 150));
  ASSERT_NE(t, nullptr);
  t->SetText("Hola");
  t->SetNombre("Nota");
  CEditorPropiedades editor;
  t->SetEditorPropiedades(&editor);
  // The first argument decides whether the pages are built. With 0 the call still returns 1 but
  // leaves the editor empty.
  EXPECT_EQ(t->OnMostrarPropiedades(0, 1), 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 0) << "not shown: nothing built";
  ASSERT_EQ(t->OnMostrarPropiedades(1, 1), 1);
  EXPECT_EQ(editor.GetCaption(), "Propiedades del Objeto Nota");
  ASSERT_EQ(editor.GetNumeroPaginas(), 2);
  CArrayAtributos* filas = t->GetAtributos();
  ASSERT_EQ(filas->GetSize(), 2);
  EXPECT_EQ((*filas)[0].strEtiqueta, "Nombre");
  EXPECT_EQ((*filas)[0].nPagina, 0);
  EXPECT_EQ((*filas)[0].nTipo, ATRIB_TEXTO);
  EXPECT_EQ((*filas)[1].strEtiqueta, "Fuente");
  EXPECT_EQ((*filas)[1].nPagina, 1);
  EXPECT_EQ((*filas)[1].nTipo, ATRIB_FUENTE);
  EXPECT_EQ((*filas)[1].fuente.crColor, 0x008000u);

  const CRect antes = RectEdit(t);
  (*filas)[0].strTexto = "Aviso";
  (*filas)[1].fuente.crColor = 0x0000FF;
  (*filas)[1].fuente.lf.lfHeight = -28;
  (*filas)[1].fuente.nPuntos = 200;
  // Accepting reads the rows, changed in place above as the user would through the editor, back
  // into the label: the name from the first, and the colour, font and size from the second.
  t->OnAceptarEP(0, 0);
  EXPECT_EQ(t->GetNombre(), "Aviso");
  EXPECT_EQ(t->GetColorTexto(), 0x0000FFu);
  EXPECT_EQ(t->GetLog().lfHeight, -28);
  EXPECT_EQ(t->GetTamanoFuente(), 200);
  const CRect despues = RectEdit(t);
  EXPECT_GT(despues.Height(), antes.Height()) << "the box follows the new font";
  // The property editor is a local, while the label lives until TearDown, so the label must let go
  // of it here.
  t->SetEditorPropiedades(nullptr);
}

}  // namespace

namespace {

// Two labels saved with the chart: one whose edit ended, one the user is still typing in. Both come
// back shown, with the text the user typed, in a box measured in the label's own font (measured in
// the editor's plain font it would cut what the label draws).
TEST_F(TextoTest, AReopenedChartShowsTheLabelsWithTheirText) {
  // With terminada set the edit is ended by Escape before saving; otherwise the label is saved
  // while its editor is open.
  struct Caso {
    CPoint punto;
    const char* texto;
    bool terminada;
  };
  const Caso casos[] = {{CPoint(200, 150), "Hola", true}, {CPoint(200, 300), "Sin terminar", false}};
  for (const Caso& c : casos) {
    COGTexto* t = nullptr;
    motor->SetHerrDibActiva(27, 0);
    Clic(c.punto);
    orv::PumpPendingMessages();
    // The label is found by its first point, since from the second round on there are two in the
    // pane.
    for (CObjetoGrafico* o : motor->GetVentana(0)->GetObjetos())
      if (auto* e = dynamic_cast<COGTexto*>(o); e != nullptr && e->GetPuntoCart(0) == c.punto) t = e;
    ASSERT_NE(t, nullptr);
    Escribir(t, c.texto);
    // Only the finished label is painted after the typing. The test does not paint the other one,
    // so its text has to reach the archive without a paint.
    if (c.terminada) {
      t->GetEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
      orv::PumpPendingMessages();
      Pintar();
    }
    ASSERT_EQ(t->GetEditando(), c.terminada ? 0 : 1);
  }
  std::vector<BYTE> datos = orv::test::ArchivoABytes([&](CArchive& ar) { motor->Serialize(ar); });

  auto* otraVista = new CVistaGraficoSimple;
  CGraficoEnMarco otro(otraVista);
  ASSERT_TRUE(otro.Creado());
  // The file reads straight from the buffer of datos, which must therefore stay alive and
  // unchanged until the loading is over.
  CMemFile entrada(datos.data(), static_cast<UINT>(datos.size()));
  CArchive ar(&entrada, CArchive::load);
  otro.motor->Serialize(ar);
  orv::test::CDCGrabado pantalla(800, 600);
  otro.motor->RePintar(pantalla.get());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    COGTexto* abierta = nullptr;
    // The loaded labels are new objects, so they are matched by their text and the position is
    // checked afterwards.
    for (CObjetoGrafico* o : otro.motor->GetVentana(0)->GetObjetos())
      if (auto* e = dynamic_cast<COGTexto*>(o); e != nullptr && e->GetText() == c.texto) abierta = e;
    ASSERT_NE(abierta, nullptr) << "no label with the text typed";
    EXPECT_EQ(abierta->GetPuntoCart(0), c.punto);
    EXPECT_EQ(abierta->GetEditando(), 0);
    ASSERT_NE(abierta->GetEdit(), nullptr);
    EXPECT_EQ(abierta->GetEdit()->GetStyle() & WS_VISIBLE, 0u) << "the editor stays hidden";
    orv::test::CDCGrabado dc(800, 600);
    abierta->Pintar(dc.get(), 0, 299);
    bool dibujado = false;
    for (const orv::DrawOp& op : dc.grabador.Ops())
      if (op.name == "DrawText" && op.text == CString(c.texto) + " \n") dibujado = true;
    EXPECT_TRUE(dibujado) << dc.grabador.Names();
    // The box holds the text as the label's font draws it.
    CClientDC medida(abierta->GetEdit());
    CFont fuente;
    // Both texts are single lines, so one GetTextExtent in the label's own font gives the least
    // size that the box may have.
    const LOGFONT lf = abierta->GetLog();
    fuente.CreateFontIndirect(&lf);
    CFont* anterior = medida.SelectObject(&fuente);
    const CSize texto = medida.GetTextExtent(c.texto);
    // The former font goes back in before fuente is destroyed.
    medida.SelectObject(anterior);
    CRect caja;
    abierta->GetEdit()->GetClientRect(&caja);
    EXPECT_GE(caja.Width(), texto.cx);
    EXPECT_GE(caja.Height(), texto.cy);
  }
}

}  // namespace
