// Message boxes, error texts, the clipboard, painting through the window DCs and window pictures.
#include "ui_test_util.h"

#include "ui/core/clipboard.h"
#include "ui/core/cursors.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"
#include "ui/core/syserror.h"
#include "ui/core/uimsgbox.h"
#include "ui/core/winapp.h"
#include "ui/gdi/wnddc.h"
#include "ui/core/winuser.h"
#include "ui/core/wnddata.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>
#include <filesystem>

using uitest::CreateChild;
using uitest::CreateTop;
using uitest::UiTest;

// No person is needed here: the scoped object puts the scripted driver in charge, so each box call
// returns straight away with an answer taken first from the queue and later from the responder.
// The driver also keeps the requests in call order, which is why index 0 is the yes/no question
// and index 3 the box without an owner.
TEST_F(UiTest, TheModalDriverAnswersAndRecordsAfxMessageBox) {
  CWinApp app("Orvantis");
  orv::ScriptedModalDriver driver;
  orv::ScopedModalDriver use(driver);
  driver.Answer(IDNO);
  EXPECT_EQ(AfxMessageBox("¿Desea guardar los cambios?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(AfxMessageBox("Operación terminada"), IDOK);  // script exhausted: the default button
  CWnd w;
  ASSERT_TRUE(CreateTop(w));
  // From here the answer is worked out from the request itself. The caption "Error" gives IDCANCEL
  // and another caption gives IDOK, so the next two calls get different answers and show that the
  // caption reaches the driver.
  driver.SetResponder([](const orv::MessageBoxRequest& r) { return r.caption == "Error" ? IDCANCEL : IDOK; });
  EXPECT_EQ(w.MessageBox("No se puede abrir el archivo", "Error", MB_OKCANCEL | MB_ICONINFORMATION), IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "Sin dueño", "Aviso", MB_OK | MB_TOPMOST), IDOK);
  const auto shown = driver.History();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].request.text, "¿Desea guardar los cambios?");
  // AfxMessageBox receives no caption, so the box takes the name given to the CWinApp above.
  EXPECT_EQ(shown[0].request.caption, "Orvantis");
  EXPECT_EQ(shown[0].request.type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(shown[0].answer, IDNO);
  EXPECT_EQ(shown[2].request.caption, "Error");
  EXPECT_EQ(shown[3].request.type & MB_TOPMOST, MB_TOPMOST);
}

// The first half only builds boxes and inspects them, without running them. The second half runs
// two boxes for real, one answered by a click and one by a key, and checks the id that comes back.
TEST_F(UiTest, QtMessageBoxesHaveTheButtonsIconAndDefaultOfTheirType) {
  struct Case {
    UINT type;
    std::vector<std::string> texts;
    std::string defaultText;
    QMessageBox::Icon icon;
    // The id that stands for leaving the box without choosing. It is IDCANCEL where there is a
    // Cancel button, IDNO for the yes/no pair, which has none, and IDOK when OK is the only
    // button.
    int escape;
  };
  const Case cases[] = {
      {MB_OK, {"Aceptar"}, "Aceptar", QMessageBox::NoIcon, IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, {"Aceptar", "Cancelar"}, "Aceptar", QMessageBox::Information, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {"&Sí", "&No"}, "&No", QMessageBox::Question, IDNO},
      {MB_YESNOCANCEL | MB_ICONWARNING, {"&Sí", "&No", "Cancelar"}, "&Sí", QMessageBox::Warning, IDCANCEL},
      {MB_RETRYCANCEL | MB_ICONERROR, {"&Reintentar", "Cancelar"}, "&Reintentar", QMessageBox::Critical, IDCANCEL},
  };
  for (const Case& c : cases) {
    orv::BuiltMessageBox b = orv::BuildMessageBox({"texto", "título", c.type, 0});
    std::vector<std::string> texts;
    for (QAbstractButton* button : b.box->buttons()) texts.push_back(button->text().toStdString());
    // Qt orders the buttons by the layout rules of the platform, so both lists are sorted and only
    // the set of labels is compared, not their positions.
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected = c.texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected) << c.type;
    // Stops the test here if there is no default button, as the next line reads its text through
    // the pointer.
    ASSERT_NE(b.box->defaultButton(), nullptr);
    EXPECT_EQ(b.box->defaultButton()->text().toStdString(), c.defaultText);
    EXPECT_EQ(b.box->icon(), c.icon);
    EXPECT_EQ(b.escapeAnswer, c.escape);
    EXPECT_EQ(b.box->windowTitle().toStdString(), "título");
  }
  // A real run: the "No" button is pressed once the box shows.
  orv::BuiltMessageBox b = orv::BuildMessageBox({"¿Seguro?", "Confirmar", MB_YESNOCANCEL, 0});
  QAbstractButton* no = nullptr;
  for (auto& [button, id] : b.buttons) {
    if (id == IDNO) no = button;
  }
  ASSERT_NE(no, nullptr);
  // ExecMessageBox does not return until the box is answered, so the click has to be queued
  // beforehand; the zero timer fires once the box's event loop runs. Passing the button as context
  // drops the call if the button is destroyed first.
  QTimer::singleShot(0, no, [no] { no->click(); });
  EXPECT_EQ(orv::ExecMessageBox(b), IDNO);
  // Its letter chooses a button too.
  orv::BuiltMessageBox typed = orv::BuildMessageBox({"¿Seguro?", "Confirmar", MB_YESNOCANCEL, 0});
  // The event must come from the heap because postEvent takes ownership of it. It waits in the
  // queue until the box runs, and it carries no Alt: the bare letter N is enough to choose "&No".
  QCoreApplication::postEvent(typed.box.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n"));
  EXPECT_EQ(orv::ExecMessageBox(typed), IDNO);
  // Off screen nobody can answer, so the process driver is a recording one.
  orv::ModalDriver* previous = orv::SetModalDriver(nullptr);
  EXPECT_NE(dynamic_cast<orv::ScriptedModalDriver*>(orv::InstallModalDriver()), nullptr);
  // The driver is shared by the whole process, so the one in place before is put back for the
  // tests that follow.
  orv::SetModalDriver(previous);
}

// The window manager writes a box's title in its own bar beside its buttons: a box is at least as
// wide as that bar needs for its whole title, whatever its text, its icon or its buttons.
TEST_F(UiTest, AMessageBoxIsAtLeastAsWideAsItsTitleNeeds) {
  struct Caso {
    const char* texto;
    const char* titulo;
    UINT tipo;
  };
  // The third case has no text and a long title, so nothing but the title can make that box wide
  // enough.
  const Caso casos[] = {
      {"Hecho.", "Orvantis", MB_OK},
      {"Sí", "Orvantis", MB_OK | MB_ICONINFORMATION},
      {"", "Error en la búsqueda de símbolos del servidor", MB_OK | MB_ICONEXCLAMATION},
      {"¿Seguro?", "Confirmar la eliminación del espacio de trabajo", MB_YESNOCANCEL | MB_ICONQUESTION},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    orv::BuiltMessageBox b = orv::BuildMessageBox({c.texto, c.titulo, c.tipo, 0});
    // Shown without being run, so the test is not held up waiting for an answer. The events are
    // processed before measuring, so that the layout and the frame have had a chance to settle.
    b.box->show();
    QCoreApplication::processEvents();
    EXPECT_GE(b.box->frameGeometry().width(), orv::AnchoParaTitulo(c.titulo));
    b.box->hide();
  }
}

TEST(SystemErrors, FormatMessageGivesOurSpanishTexts) {
  char buf[256];
  struct Case {
    DWORD code;
    const char* text;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, "No se encuentra el archivo indicado.\r\n"},
      {0x80070005u, "Acceso denegado.\r\n"},  // an HRESULT of the operating-system family
      {0x80004005u, "Error no especificado.\r\n"},
      {ERROR_INVALID_WINDOW_HANDLE, "El identificador de ventana no es válido.\r\n"},
  };
  for (const Case& c : cases) {
    // The count returned leaves out the final NUL but includes the closing "\r\n", so it equals
    // strlen of the expected text.
    const DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, c.code,
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf, sizeof buf, nullptr);
    EXPECT_EQ(n, std::strlen(c.text)) << c.code;
    EXPECT_STREQ(buf, c.text);
  }
  // An unknown code gives no text and a count of 0, whereas SystemErrorText falls back to a
  // sentence with the code in hexadecimal.
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0xDEADBEEF, 0, buf, sizeof buf, nullptr), 0u);
  EXPECT_EQ(orv::SystemErrorText(0xDEADBEEF), "Error desconocido (0xDEADBEEF).");
  // Five bytes cannot hold the message. The call fails with a count of 0 and sets the last error,
  // rather than returning a shortened text.
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buf, 5, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char* allocated = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer,
  // hence the cast, and the function fills that pointer in. The block then belongs to the caller,
  // who releases it with LocalFree.
  ASSERT_GT(FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0,
                          reinterpret_cast<char*>(&allocated), 0, nullptr),
            0u);
  EXPECT_STREQ(allocated, "Acceso denegado.\r\n");
  LocalFree(allocated);
}

namespace {
// FormatMessage wants a pointer to a va_list, which only a variadic function can make, so this
// wrapper turns plain arguments into one. The list is valid just between va_start and va_end, and
// the call has to stay between them.
DWORD FormatWith(char* buf, DWORD size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_STRING, format, 0, 0, buf, size, &args);
  va_end(args);
  return n;
}
}  // namespace

TEST(SystemErrors, FormatMessageFromAStringInsertsItsArguments) {
  char buf[128];
  // Inserts are chosen by number, not by order of appearance: %1 is used twice and gives "IBEX"
  // both times, while %2 gives "Mercado".
  EXPECT_GT(FormatWith(buf, sizeof buf, "El símbolo %1 no existe en %2 (%1).", "IBEX", "Mercado"), 0u);
  EXPECT_STREQ(buf, "El símbolo IBEX no existe en Mercado (IBEX).");
}

TEST_F(UiTest, ClipboardCarriesTextAndPictures) {
  CWnd w;
  ASSERT_TRUE(CreateTop(w));
  ASSERT_TRUE(OpenClipboard(w.m_hWnd));
  ASSERT_TRUE(EmptyClipboard());
  const char text[] = "Cotización 12,5 €";
  // sizeof counts the final NUL, so the block carries its own terminator and can be compared as a
  // C string when it is read back.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(GlobalLock(h), text, sizeof text);
  GlobalUnlock(h);
  // Success returns the same handle, and from then on the block belongs to the clipboard, so the
  // test does not free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // This handle is only lent by the clipboard: it is locked, read and unlocked, but not freed.
  HGLOBAL got = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), text);
  GlobalUnlock(got);
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // not open

  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(qRgb(10, 200, 30));
  ASSERT_TRUE(orv::SetClipboardImage(img));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  const QImage back = orv::GetClipboardImage();
  ASSERT_EQ(back.size(), img.size());
  // The mask drops the alpha byte, so only red, green and blue are compared.
  EXPECT_EQ(back.pixel(2, 1) & 0xFFFFFF, img.pixel(2, 1) & 0xFFFFFF);

  // The handle protocol with a bitmap: the clipboard takes it over.
  CBitmap bmp;
  QImage red(3, 2, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  ASSERT_TRUE(bmp.CreateFromImage(red));
  ASSERT_TRUE(OpenClipboard(w.m_hWnd));
  EmptyClipboard();
  // Detach takes the handle away from bmp; otherwise its destructor would delete a bitmap that the
  // clipboard now owns.
  HBITMAP hb = static_cast<HBITMAP>(bmp.Detach());
  EXPECT_EQ(SetClipboardData(CF_BITMAP, hb), hb);
  HBITMAP got2 = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(got2, nullptr);
  BITMAP info{};
  ASSERT_TRUE(CBitmap::FromHandle(got2)->GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(CBitmap::FromHandle(got2)->GetSurface()->Pixel(1, 1), RGB(255, 0, 0));
  CloseClipboard();
}

namespace {

// Paints its client area blue in WM_PAINT; its class erases in light grey.
class Painted : public CWnd {
public:
  int paints = 0;
  CRect lastPaint;

protected:
  void OnPaint() override {
    // The paint DC has to be made first: its constructor begins the paint and fills m_ps, from
    // which rcPaint is read below. Without it the area would stay invalid and WM_PAINT would keep
    // coming.
    CPaintDC dc(this);
    ++paints;
    lastPaint = dc.m_ps.rcPaint;
    dc.FillSolidRect(2, 2, 6, 6, RGB(0, 0, 255));
  }
};

}  // namespace

TEST_F(UiTest, PaintingGoesThroughWmPaintEraseAndTheWindowSurface) {
  // The background argument is the colour plus one; the erased pixels checked below are plain
  // RGB(200, 200, 200). Registering twice with equal arguments gives the same class name.
  const char* cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, RGB(200, 200, 200) + 1);
  EXPECT_STREQ(cls, AfxRegisterWndClass(CS_DBLCLKS, nullptr, RGB(200, 200, 200) + 1));
  Painted w;
  ASSERT_TRUE(w.CreateEx(0, cls, "p", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 40, 30, nullptr, 0));
  orv::PumpPendingMessages();  // the WM_PAINT queued when it showed
  EXPECT_EQ(w.paints, 1);
  orv::Surface* s = w.GetSurface();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Size(), CSize(40, 30));
  // Surface coordinates count the border, so client (3, 3) is surface (4, 4). It lies in the blue
  // square, which covers client 2 to 7, while client (20, 20) lies outside it and shows the
  // background.
  EXPECT_EQ(s->Pixel(1 + 3, 1 + 3), RGB(0, 0, 255));        // client origin is inside the 1-pixel border
  EXPECT_EQ(s->Pixel(1 + 20, 1 + 20), RGB(200, 200, 200));  // erased with the class colour
  // Drawing outside WM_PAINT lands at once.
  {
    CClientDC dc(&w);
    dc.FillSolidRect(10, 10, 3, 3, RGB(255, 0, 0));
  }
  EXPECT_EQ(s->Pixel(11, 11), RGB(255, 0, 0));
  // An invalidated part is painted by UpdateWindow, synchronously, once.
  CRect part(5, 5, 15, 15);
  // FALSE asks for no erasing. The part includes the red square at client (10, 10), which
  // therefore survives this paint and is still there for the last check.
  w.InvalidateRect(&part, FALSE);
  w.UpdateWindow();
  EXPECT_EQ(w.paints, 2);
  EXPECT_EQ(w.lastPaint, part);
  orv::PumpPendingMessages();  // the queued WM_PAINT finds nothing left to paint
  EXPECT_EQ(w.paints, 2);
  // The background is erased only where the paint goes.
  CRect erased(20, 0, 30, 10);
  {
    CClientDC dc(&w);
    // Red goes in first so that erasing can be seen: client (25, 5) must turn grey again, while
    // surface (11, 11), outside the invalidated part, must stay red.
    dc.FillSolidRect(20, 0, 10, 10, RGB(255, 0, 0));
  }
  w.InvalidateRect(&erased, TRUE);
  w.UpdateWindow();
  EXPECT_EQ(s->Pixel(1 + 25, 1 + 5), RGB(200, 200, 200));
  EXPECT_EQ(s->Pixel(11, 11), RGB(255, 0, 0));
}

TEST_F(UiTest, AWindowPictureIsWrittenAsPng) {
  CWnd top, child;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP | WS_VISIBLE, RECT{0, 0, 60, 40}));
  ASSERT_TRUE(CreateChild(child, top, 1, RECT{20, 10, 40, 30}));
  {
    CClientDC dc(&top);
    dc.FillSolidRect(0, 0, 60, 40, RGB(0, 128, 0));
  }
  {
    CClientDC dc(&child);
    dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 0));
  }
  const std::string dir = ::testing::TempDir();
  const std::string whole = dir + "/ventana.png";
  const std::string own = dir + "/superficie.png";
  // The same window is saved twice: first with its children composed over it, then, with the last
  // argument true, from its own surface alone.
  ASSERT_TRUE(orv::SaveWindowPng(top.m_hWnd, whole.c_str()));
  ASSERT_TRUE(orv::SaveWindowPng(top.m_hWnd, own.c_str(), true));
  QImage a(QString::fromStdString(whole)), b(QString::fromStdString(own));
  ASSERT_EQ(a.size(), QSize(60, 40));
  // QImage pixels read 0xRRGGBB, while RGB() keeps red in the lowest byte, so the expected values
  // are written as hexadecimal numbers. Point (5, 5) is outside the child and (25, 15) is inside
  // it, as the child covers 20 to 39 across and 10 to 29 down.
  EXPECT_EQ(a.pixel(5, 5) & 0xFFFFFF, 0x008000u);
  EXPECT_EQ(a.pixel(25, 15) & 0xFFFFFF, 0xFFFF00u);  // the child drawn over its parent
  EXPECT_EQ(b.pixel(25, 15) & 0xFFFFFF, 0x008000u);  // the parent's own surface only
  child.SetWindowRgnEmpty(TRUE, FALSE);              // painted elsewhere by its owner: left out
  EXPECT_EQ(orv::ComposeWindowImage(top.m_hWnd).pixel(25, 15) & 0xFFFFFF, 0x008000u);
  EXPECT_FALSE(orv::SaveWindowPng(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7FFF0000)), whole.c_str()));
  std::filesystem::remove(whole);
  std::filesystem::remove(own);
}

TEST_F(UiTest, CursorsAndTheWaitCursor) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  EXPECT_EQ(arrow, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(orv::StandardCursorId(LoadCursor(nullptr, IDC_SIZEWE)), 32644u);
  // SetCursor returns the cursor it replaces, so the second call both puts the old one back and
  // proves that the arrow had been set.
  HCURSOR old = SetCursor(arrow);
  EXPECT_EQ(SetCursor(old), arrow);
  // Depths are compared with this starting value because the counter is shared. The object and the
  // Begin/End pair nest: one more, two more, then back to the start when the block closes.
  const int depth = orv::WaitCursorDepth();
  {
    CWaitCursor wait;
    EXPECT_EQ(orv::WaitCursorDepth(), depth + 1);
    CCmdTarget t;
    t.BeginWaitCursor();
    EXPECT_EQ(orv::WaitCursorDepth(), depth + 2);
    t.EndWaitCursor();
  }
  EXPECT_EQ(orv::WaitCursorDepth(), depth);
  EXPECT_EQ(LoadCursor(nullptr, ORV_CURSOR_NAME(25312)), nullptr);  // no such resource yet
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  HCURSOR mano = orv::CreateImageCursor(img, 3, 1);
  orv::RegisterCursorResource(25312, mano);
  // The same name that gave null before registration now gives the registered cursor, even with a
  // module value that is not null.
  EXPECT_EQ(LoadCursor(reinterpret_cast<void*>(1), ORV_CURSOR_NAME(25312)), mano);
  const int beeps = orv::BeepCount();
  MessageBeep(MB_OK);
  EXPECT_EQ(orv::BeepCount(), beeps + 1);
}
