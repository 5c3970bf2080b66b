#include "ui/core/uimsgbox.h"

#include "ui/core/ownership.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "ui/core/wnddata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpacerItem>

namespace orv {
namespace {

// The buttons' texts with their mnemonics, as the desktop's boxes have them: a letter chooses its
// button, with Alt or without (Enter and Escape choose the default and the cancelling ones).
const char* ButtonText(int id) {
  switch (id) {
    case IDOK: return "Aceptar";
    case IDCANCEL: return "Cancelar";
    case IDABORT: return "&Anular";
    case IDRETRY: return "&Reintentar";
    case IDIGNORE: return "&Omitir";
    case IDYES: return "&Sí";
    case IDNO: return "&No";
    case IDTRYAGAIN: return "&Volver a intentar";
    case IDCONTINUE: return "&Continuar";
    case IDHELP: return "Ayuda";
    default: return "?";
  }
}

QMessageBox::ButtonRole RoleOf(int id) {
  switch (id) {
    case IDOK:
    case IDYES:
    case IDRETRY:
    case IDTRYAGAIN:
    case IDCONTINUE: return QMessageBox::AcceptRole;
    case IDNO: return QMessageBox::NoRole;
    case IDCANCEL:
    case IDABORT: return QMessageBox::RejectRole;
    case IDHELP: return QMessageBox::HelpRole;
    default: return QMessageBox::ActionRole;
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

ScriptedModalDriver& OffscreenDriver() {
  static auto* d = new ScriptedModalDriver;
  return *d;
}

QtModalDriver& QtDriver() {
  static auto* d = new QtModalDriver;
  return *d;
}

// The window manager writes the title in the box's own bar, beside its buttons, and cuts what
// does not fit ("Or... is"): the box is at least as wide as that bar needs for the whole title,
// however short its text. A row of that width under the box's last one holds the room.
void ReservarTitulo(QMessageBox& box, const std::string& titulo) {
  auto* rejilla = qobject_cast<QGridLayout*>(box.layout());
  const int ancho = AnchoParaTitulo(CString(titulo.c_str()));
  if (!rejilla || ancho <= 0) return;
  const QMargins m = rejilla->contentsMargins();
  rejilla->addItem(new QSpacerItem(ancho - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                   rejilla->rowCount(), 0, 1, rejilla->columnCount());
}

}  // namespace

BuiltMessageBox BuildMessageBox(const MessageBoxRequest& request) {
  BuiltMessageBox b;
  b.box = std::make_unique<QMessageBox>();
  QMessageBox& box = *b.box;
  box.setWindowTitle(QString::fromStdString(request.caption));
  box.setText(QString::fromStdString(request.text));
  box.setIcon(IconOf(request.type));
  if (request.type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  const std::vector<int> ids = MessageBoxButtons(request.type);
  const int def = DefaultButton(request.type);
  bool hasCancel = false;
  for (int id : ids) {
    QPushButton* button = box.addButton(QString::fromUtf8(ButtonText(id)), RoleOf(id));
    b.buttons[button] = id;
    if (id == def) box.setDefaultButton(button);
    if (id == IDCANCEL) {
      box.setEscapeButton(button);
      hasCancel = true;
    }
  }
  if (request.type & MB_HELP)
    b.buttons[box.addButton(QString::fromUtf8(ButtonText(IDHELP)), QMessageBox::HelpRole)] = IDHELP;
  b.escapeAnswer = hasCancel ? IDCANCEL : (ids.size() == 1 ? ids.front() : def);
  ReservarTitulo(box, request.caption);
  return b;
}

int ExecMessageBox(BuiltMessageBox& built) {
  built.box->exec();
  QAbstractButton* clicked = built.box->clickedButton();
  auto it = built.buttons.find(clicked);
  return it == built.buttons.end() ? built.escapeAnswer : it->second;
}

int QtModalDriver::MessageBox(const MessageBoxRequest& request) {
  if (!QCoreApplication::instance()) return DefaultButton(request.type);
  const HWND owner = BoxOwner(RequestedBoxOwner());
  auto run = [&] {
    // The keyboard goes back where it was when the box closes, as a dialog gives it back.
    const HWND hadFocus = ::GetFocus();
    BuiltMessageBox b = BuildMessageBox(request);
    MakeTransientFor(*b.box, owner);
    const int answer = ExecMessageBox(b);
    RestoreFocus(hadFocus);
    return answer;
  };
  if (IsGuiThread()) return run();
  int answer = DefaultButton(request.type);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { answer = run(); }, Qt::BlockingQueuedConnection);
  return answer;
}

bool IsOffscreenPlatform() {
  if (QGuiApplication::instance()) {
    const QString p = QGuiApplication::platformName();
    return p == "offscreen" || p == "minimal";
  }
  const QByteArray env = qgetenv("QT_QPA_PLATFORM");
  return env.startsWith("offscreen") || env.startsWith("minimal");
}

ModalDriver* InstallModalDriver() {
  if (ModalDriver* current = GetModalDriver()) return current;
  ModalDriver* driver = IsOffscreenPlatform() ? static_cast<ModalDriver*>(&OffscreenDriver()) : &QtDriver();
  SetModalDriver(driver);
  return driver;
}

}  // namespace orv
