// The Immediate pane (see inmediato.h).
#include "vbaeditor/inmediato.h"

#include "ui/controls/ctrlclass.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace orv::vbaeditor {
namespace {

// Keeps a read-only, scrolling text log in a Qt plain-text widget wrapped as a window control
// class. The CPanelInmediato methods find the control behind their window handle and pass the work
// on; with no control they do nothing, or return an empty list. Text arrives as UTF-8 lines, is
// joined into one string per batch, and is read back one line per text block.
class InmediatoControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT&) override {
    texto_ = new QPlainTextEdit;
    texto_->setFrameShape(QFrame::NoFrame);
    texto_->setReadOnly(true);
    texto_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    texto_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Past this count Qt drops blocks from the top, which also trims a batch whose entries contain
    // line breaks of their own.
    texto_->setMaximumBlockCount(CPanelInmediato::kMaxLineas);
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fuente.setPointSize(10);
    texto_->setFont(fuente);
    return texto_;
  }
  UINT DialogCode(const MSG*) const override { return DLGC_WANTARROWS; }
  UINT ColorMessage() const override { return 0; }

  void Anadir(const QString& lineas) {
    // An empty document holds one empty block: the first line takes it.
    if (vacio_) {
      texto_->setPlainText(lineas);
      vacio_ = false;
    } else {
      texto_->appendPlainText(lineas);
    }
    // Appending alone follows the text only when the view was already at the bottom, so this
    // brings the newest line into view even after the user scrolled up.
    texto_->verticalScrollBar()->setValue(texto_->verticalScrollBar()->maximum());
    Changed();
  }
  void Vaciar() {
    texto_->clear();
    vacio_ = true;
    Changed();
  }
  std::vector<std::string> Lineas() const {
    std::vector<std::string> out;
    // A Qt document has at least one block, so without this test an empty pane would report one
    // empty line.
    if (vacio_) return out;
    for (QTextBlock b = texto_->document()->firstBlock(); b.isValid(); b = b.next()) {
      const QByteArray u = b.text().toUtf8();
      out.emplace_back(u.constData(), static_cast<std::size_t>(u.size()));
    }
    return out;
  }

private:
  QPlainTextEdit* texto_ = nullptr;
  // Kept apart from the text because one printed empty line leaves the same document as no line at
  // all, yet counts as a line.
  bool vacio_ = true;
};

const bool kRegistrada = [] {
  RegisterControlClass(kPanelInmediatoClass, [](HWND hwnd) { return std::make_unique<InmediatoControl>(hwnd); });
  return true;
}();

InmediatoControl* Control(HWND hwnd) { return ControlAs<InmediatoControl>(hwnd); }

}  // namespace

BOOL CPanelInmediato::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  (void)kRegistrada;
  return CWnd::Create(kPanelInmediatoClass, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CPanelInmediato::Anadir(const std::string& linea) { Anadir(std::vector<std::string>{linea}); }

void CPanelInmediato::Anadir(const std::vector<std::string>& lineas) {
  InmediatoControl* c = Control(m_hWnd);
  // An empty batch must stop here, or it would add a blank line.
  if (!c || lineas.empty()) return;
  // Only the lines the pane can keep are handed to the widget.
  const std::size_t desde = lineas.size() > static_cast<std::size_t>(kMaxLineas) ? lineas.size() - kMaxLineas : 0;
  QString texto;
  for (std::size_t i = desde; i < lineas.size(); ++i) {
    // Breaks go only between entries: "a", "b" becomes "a\nb", two blocks with no blank one after
    // them.
    if (i > desde) texto.append(u'\n');
    QString l = QString::fromUtf8(lineas[i].data(), static_cast<qsizetype>(lineas[i].size()));
    // A printed text with line breaks of its own shows as the lines it holds.
    l.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Runs after the pair replacement; the other way round "a\r\nb" would gain a blank line.
    l.replace(u'\r', u'\n');
    texto.append(l);
  }
  c->Anadir(texto);
}

void CPanelInmediato::Vaciar() {
  if (InmediatoControl* c = Control(m_hWnd)) c->Vaciar();
}

std::vector<std::string> CPanelInmediato::GetLineas() const {
  InmediatoControl* c = Control(m_hWnd);
  return c ? c->Lineas() : std::vector<std::string>{};
}

}  // namespace orv::vbaeditor
