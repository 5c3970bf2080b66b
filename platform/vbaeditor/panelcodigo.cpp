// The code pane (see panelcodigo.h).
#include "vbaeditor/panelcodigo.h"

#include "ui/controls/ctrlclass.h"
#include "vba/vbe.h"
#include "vbaeditor/coloreado.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace orv::vbaeditor {
namespace {

// Shows a module's code in a Qt plain-text editor behind a window control and writes edits back to
// the module as they happen. An edit in EditorCodigo raises contentsChange; CambioDocumento turns
// its character range into a range of lines, and PanelCodigoControl::Cambio applies that range to
// its cached lines and to the module. Once created, CPanelCodigo finds the control through its
// window handle and does nothing, or answers an empty value, when there is none. The editor's line
// count and the control's cached lines must both stay in step with the document, so a load sets
// them while edit reports are held back.
constexpr int kEspaciosTab = 4;
const QColor kFondoLineaActual(232, 242, 254);
const QColor kFondoError(255, 214, 214);
const QColor kFondoMargen(240, 240, 240);
const QColor kTintaMargen(128, 128, 128);

std::string Utf8(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The size is passed along, so the text is converted by its length and not up to a first NUL.
QString DeUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The leading blanks and tabs of a text.
QString Sangria(const QString& s) {
  int i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  return s.left(i);
}

// Declared ahead because the gutter and the editor refer to each other; the Margen methods that
// call the editor are defined after its class is complete.
class EditorCodigo;

// The gutter with the line numbers (and the error line's arrow) at the left of the editor.
class Margen : public QWidget {
public:
  explicit Margen(EditorCodigo* editor);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Not owned: the editor is the gutter's Qt parent and deletes it.
  EditorCodigo* editor_;
};

// Holds the editing rules and knows nothing of modules. Its owner sets the two callbacks after
// construction, so each is tested before it is called.
class EditorCodigo : public QPlainTextEdit {
public:
  // Called after every edit with the first line touched, how many lines it replaced and the lines
  // the document now holds there.
  std::function<void(int primera, int antiguas, int nuevas)> alCambiar;
  std::function<void()> alMoverCursor;

  // Code reads in a fixed-pitch face of 10 points, whatever font the window layer gives controls.
  void PonerFuenteFija() {
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fuente.setPointSize(10);
    setFont(fuente);
    document()->setDefaultFont(fuente);
    // A tab stop is four blanks wide, the same kEspaciosTab that Desindentar takes as one level,
    // so a tab and four blanks line up on screen.
    setTabStopDistance(QFontMetricsF(fuente).horizontalAdvance(u' ') * kEspaciosTab);
  }

  // The gutter is made in the initialiser list because the calls to AjustarMargen and Resaltar
  // below, and the signals connected here, use it.
  EditorCodigo() : margen_(new Margen(this)) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    setCenterOnScroll(false);
    PonerFuenteFija();
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { AjustarMargen(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) { ActualizarMargen(r, dy); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
      Resaltar();
      if (alMoverCursor) alMoverCursor();
    });
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int pos, int, int anadidos) { CambioDocumento(pos, anadidos); });
    // After the connection above: an edit reaches the pane before the colouring it causes.
    coloreado_ = new CColoreadoVba(document());
    AjustarMargen();
    Resaltar();
  }

  // Replaces the whole text (no undo history left), coloured at once.
  void CargarLineas(const std::vector<std::string>& lineas) {
    // Stays set until the line count is stored below. Both setPlainText and the colouring raise
    // contentsChange, and CambioDocumento would otherwise report the load to the owner as an edit.
    cargando_ = true;
    QString texto;
    // One byte more per line for its line break. UTF-8 bytes are never fewer than the UTF-16 units
    // they decode to, so this reserve is enough for the whole text.
    std::size_t total = 0;
    for (const std::string& l : lineas) total += l.size() + 1;
    texto.reserve(static_cast<qsizetype>(total));
    for (std::size_t i = 0; i < lineas.size(); ++i) {
      // The break goes between lines and not after the last, so n lines make n blocks. An empty
      // list still makes one empty block, as a Qt document has at least one.
      if (i) texto.append(u'\n');
      texto.append(DeUtf8(lineas[i]));
    }
    lineaError_ = 0;
    // The text goes in uncoloured and is coloured once, block by block.
    coloreado_->setDocument(nullptr);
    setPlainText(texto);
    coloreado_->setDocument(document());
    // Attaching the document only queues the colouring for later; doing it here keeps its format
    // changes inside the span covered by cargando_.
    coloreado_->rehighlight();
    // The next edit is measured against this count, so it must be taken after the new text is in.
    bloques_ = document()->blockCount();
    cargando_ = false;
    Resaltar();
  }

  int LineaError() const { return lineaError_; }
  // Lines count from 1 here and 0 means no mark. A number past the end is kept, but Resaltar finds
  // no block for it and colours nothing.
  void SetLineaError(int linea) {
    lineaError_ = linea;
    Resaltar();
    margen_->update();
  }

  int AnchoMargen() const {
    // Counts the digits of the last line number, with a minimum of three: 1 to 999 lines give the
    // same width, and the gutter first grows at 1000.
    int digitos = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digitos;
    digitos = std::max(digitos, 3);
    return 14 + fontMetrics().horizontalAdvance(u'9') * digitos;
  }

  void PintarMargen(QPaintEvent* event) {
    QPainter p(margen_);
    p.fillRect(event->rect(), kFondoMargen);
    p.setFont(font());
    QTextBlock bloque = firstVisibleBlock();
    int numero = bloque.blockNumber();
    // The block's geometry is in document coordinates; contentOffset moves it to where the
    // scrolled view shows it.
    qreal arriba = blockBoundingGeometry(bloque).translated(contentOffset()).top();
    const int actual = textCursor().blockNumber();
    const int alto = fontMetrics().height();
    // Walks down from the first visible block and stops below the area to repaint, so the cost
    // depends on what is on screen and not on the length of the module.
    while (bloque.isValid() && arriba <= event->rect().bottom()) {
      const qreal abajo = arriba + blockBoundingRect(bloque).height();
      if (bloque.isVisible() && abajo >= event->rect().top()) {
        const int y = static_cast<int>(arriba);
        if (numero + 1 == lineaError_) {
          // The error line's arrow.
          const int m = y + alto / 2;
          // A triangle pointing right, centred on the line's height: with y = 32 and alto = 16, m
          // is 40 and the corners are (3,36), (9,40) and (3,44).
          const QPoint punta[3] = {QPoint(3, m - 4), QPoint(9, m), QPoint(3, m + 4)};
          p.setPen(Qt::NoPen);
          p.setBrush(QColor(200, 0, 0));
          p.drawPolygon(punta, 3);
        }
        p.setPen(numero == actual ? QColor(0, 0, 0) : kTintaMargen);
        p.drawText(0, y, margen_->width() - 5, alto, Qt::AlignRight, QString::number(numero + 1));
      }
      bloque = bloque.next();
      arriba = abajo;
      ++numero;
    }
    p.setPen(QColor(200, 200, 200));
    p.drawLine(margen_->width() - 1, event->rect().top(), margen_->width() - 1, event->rect().bottom());
  }

  // Tab and Shift+Tab (see the header).
  void Indentar() {
    QTextCursor c = textCursor();
    int primero = 0;
    int ultimo = 0;
    // Without a selection over several lines a tab is typed, and insertText puts it in place of
    // whatever is selected within the line.
    if (!BloquesSeleccionados(c, &primero, &ultimo)) {
      c.insertText(QStringLiteral("\t"));
      setTextCursor(c);
      return;
    }
    // The edit block belongs to the document, so the inserts made through the other cursors in the
    // loop join it: one undo step and one change report for all the lines.
    c.beginEditBlock();
    for (int i = primero; i <= ultimo; ++i) {
      QTextCursor b(document()->findBlockByNumber(i));
      b.insertText(QStringLiteral("\t"));
    }
    c.endEditBlock();
    SeleccionarBloques(primero, ultimo);
  }

  void Desindentar() {
    QTextCursor c = textCursor();
    // Set beforehand to the caret's line, because BloquesSeleccionados leaves both values alone
    // when it answers false.
    int primero = c.blockNumber();
    int ultimo = primero;
    const bool varias = BloquesSeleccionados(c, &primero, &ultimo);
    c.beginEditBlock();
    for (int i = primero; i <= ultimo; ++i) {
      const QTextBlock bloque = document()->findBlockByNumber(i);
      const QString t = bloque.text();
      // How many characters to take off: one leading tab, or else up to four blanks. Six blanks
      // lose four, and two blanks followed by a tab lose just the two blanks.
      int quitar = 0;
      if (t.startsWith(u'\t')) {
        quitar = 1;
      } else {
        while (quitar < kEspaciosTab && quitar < t.size() && t[quitar] == u' ') ++quitar;
      }
      // A line with no indentation is skipped and the others still move.
      if (quitar == 0) continue;
      QTextCursor b(bloque);
      b.setPosition(bloque.position() + quitar, QTextCursor::KeepAnchor);
      b.removeSelectedText();
    }
    c.endEditBlock();
    // After a single line the caret stays where the edit left it; selecting the line would
    // surprise someone who had selected nothing.
    if (varias) SeleccionarBloques(primero, ultimo);
  }

protected:
  void keyPressEvent(QKeyEvent* e) override {
    // A key's own press comes first, then the character it types: a tab handled on its key must
    // not type one more.
    if (tragarTab_ && e->key() == 0 && e->text() == QStringLiteral("\t")) {
      // Swallows one character only. Any other key press clears the flag below, so a tab character
      // that arrives later is typed normally.
      tragarTab_ = false;
      e->accept();
      return;
    }
    tragarTab_ = false;
    if (isReadOnly()) {
      QPlainTextEdit::keyPressEvent(e);
      return;
    }
    const bool mayus = e->modifiers() & Qt::ShiftModifier;
    if (e->key() == Qt::Key_Backtab || (e->key() == Qt::Key_Tab && mayus)) {
      Desindentar();
      // An event that already carries its text will not be followed by a separate character, so
      // the flag is raised only when the text is empty.
      tragarTab_ = e->text().isEmpty();
      e->accept();
      return;
    }
    if (e->key() == Qt::Key_Tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      Indentar();
      tragarTab_ = e->text().isEmpty();
      e->accept();
      return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // The new line starts with the indentation of the line it was split from (what stands
      // before the caret of it).
      QTextCursor c = textCursor();
      // Only the text before the caret counts. With one tab before the caret and one after it, the
      // new line gets one tab and keeps the second from the split text, so the depth stays at two.
      const QString antes = c.block().text().left(c.positionInBlock());
      // The break and its indentation form one undo step and reach the module as one change.
      c.beginEditBlock();
      c.insertBlock();
      const QString sangria = Sangria(antes);
      if (!sangria.isEmpty()) c.insertText(sangria);
      c.endEditBlock();
      setTextCursor(c);
      ensureCursorVisible();
      e->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }

  void resizeEvent(QResizeEvent* e) override {
    QPlainTextEdit::resizeEvent(e);
    const QRect r = contentsRect();
    margen_->setGeometry(QRect(r.left(), r.top(), AnchoMargen(), r.height()));
  }

private:
  // The lines a selection covers when it spans more than one line (a selection that ends at the
  // start of a line leaves that line out).
  bool BloquesSeleccionados(const QTextCursor& c, int* primero, int* ultimo) const {
    // Both outputs are written only when the answer is true.
    if (!c.hasSelection()) return false;
    const QTextBlock a = document()->findBlock(c.selectionStart());
    QTextBlock b = document()->findBlock(c.selectionEnd());
    if (a.blockNumber() == b.blockNumber()) return false;
    if (c.selectionEnd() == b.position()) b = b.previous();
    *primero = a.blockNumber();
    *ultimo = b.blockNumber();
    return true;
  }

  void SeleccionarBloques(int primero, int ultimo) {
    QTextCursor c(document());
    c.setPosition(document()->findBlockByNumber(primero).position());
    const QTextBlock fin = document()->findBlockByNumber(ultimo);
    // A block's length includes its closing separator; one less leaves the caret at the end of the
    // last line and not at the start of the next.
    c.setPosition(fin.position() + fin.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(c);
  }

  // Reserves room at the left of the text for the gutter, whose width follows the line count;
  // resizeEvent lays the gutter itself over that room.
  void AjustarMargen() { setViewportMargins(AnchoMargen(), 0, 0, 0); }

  void ActualizarMargen(const QRect& r, int dy) {
    // A non-zero dy means the text scrolled, so the gutter's pixels move with it; otherwise only
    // the strip beside the changed area is repainted.
    if (dy)
      margen_->scroll(0, dy);
    else
      margen_->update(0, r.y(), margen_->width(), r.height());
  }

  void Resaltar() {
    QList<QTextEdit::ExtraSelection> marcas;
    QTextEdit::ExtraSelection actual;
    actual.format.setBackground(kFondoLineaActual);
    actual.format.setProperty(QTextFormat::FullWidthSelection, true);
    actual.cursor = textCursor();
    // Works on a copy of the cursor, so the user's selection is untouched. Without this the band
    // would cover the selected lines and not just the caret's.
    actual.cursor.clearSelection();
    marcas.append(actual);
    if (lineaError_ > 0) {
      const QTextBlock b = document()->findBlockByNumber(lineaError_ - 1);
      if (b.isValid()) {
        QTextEdit::ExtraSelection error;
        error.format.setBackground(kFondoError);
        error.format.setProperty(QTextFormat::FullWidthSelection, true);
        error.cursor = QTextCursor(b);
        marcas.append(error);
      }
    }
    // Replaces the whole list of marks, so both the current line and the error line must be
    // rebuilt on each call.
    setExtraSelections(marcas);
    margen_->update();
  }

  void CambioDocumento(int pos, int anadidos) {
    // A load sets bloques_ itself once the text is in.
    if (cargando_) return;
    QTextDocument* doc = document();
    const int total = doc->blockCount();
    // characterCount includes the closing separator, so the last valid position is one less. The
    // limit keeps findBlock from being asked for a place past the end.
    const int fin = std::min(pos + anadidos, std::max(0, doc->characterCount() - 1));
    const int primera = doc->findBlock(pos).blockNumber();
    const int ultima = std::max(primera, doc->findBlock(fin).blockNumber());
    const int nuevas = ultima - primera + 1;
    const int antiguas = nuevas - (total - bloques_);
    // Updated before the callback, so a change made from inside it is measured against the right
    // count.
    bloques_ = total;
    // A change of formats alone (the colouring) reports the same count of lines; the owner
    // compares the text and ignores it.
    if (alCambiar) alCambiar(primera, antiguas, nuevas);
  }

  Margen* margen_;
  CColoreadoVba* coloreado_;
  bool cargando_ = false;
  bool tragarTab_ = false;
  int bloques_ = 1;
  int lineaError_ = 0;
};

Margen::Margen(EditorCodigo* editor) : QWidget(editor), editor_(editor) {}
QSize Margen::sizeHint() const { return QSize(editor_->AnchoMargen(), 0); }
void Margen::paintEvent(QPaintEvent* event) { editor_->PintarMargen(event); }

// The window class of the pane.
class PanelCodigoControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT&) override {
    editor_ = new EditorCodigo;
    // From here on, edits in the editor reach Cambio, which may write to the module.
    editor_->alCambiar = [this](int primera, int antiguas, int nuevas) { Cambio(primera, antiguas, nuevas); };
    editor_->alMoverCursor = [this] {
      if (!IsQuiet()) NotifyCommand(PCN_POSICION);
      Changed();
    };
    return editor_;
  }

  // The controls' font the window layer gave the pane on making it is not the code's.
  void Created() override {
    if (editor_) editor_->PonerFuenteFija();
  }

  // Asks a dialog to hand Tab, Enter and the arrows to the pane instead of using them to move
  // between controls or press the default button.
  UINT DialogCode(const MSG*) const override { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB; }
  UINT ColorMessage() const override { return 0; }  // the pane's colours are its own
  QWidget* KeyTarget() const override { return editor_; }

  EditorCodigo* Editor() const { return editor_; }

  // ---- the module
  orv::vba::VBComponent* modulo = nullptr;
  // Updated even when the module refuses or cannot receive the write, so after a refused edit it
  // differs from the module and CambiadoFuera answers true.
  std::vector<std::string> lineas;  // the module's lines as last written or read by the pane
  // May be given a pointer to a component that no longer exists, so it must look the pointer up
  // and not read through it.
  std::function<bool(const orv::vba::VBComponent*)> validador;

  // The module, when it may be written.
  orv::vba::VBComponent* Destino() const { return modulo && (!validador || validador(modulo)) ? modulo : nullptr; }

  void Cargar(orv::vba::VBComponent& m) {
    modulo = &m;
    // The cache is filled from the module before the editor is, so both start from the same list.
    lineas = m.CodeModule().AllLines();
    // In force for the rest of the load: the caret moves caused by the new text send the parent no
    // PCN_POSICION.
    Quiet q(*this);
    editor_->CargarLineas(lineas);
    Changed();
  }

private:
  std::string TextoBloque(int n) const { return Utf8(editor_->document()->findBlockByNumber(n).text()); }

  // Writes an edit of the document into the module: only the touched lines.
  void Cambio(int primera, int antiguas, int nuevas) {
    QTextDocument* doc = editor_->document();
    // Null when no module is bound or the validator rejects it. The cache is still brought up to
    // date below; only the write is skipped.
    orv::vba::VBComponent* destino = Destino();
    const int total = doc->blockCount();
    // A document cannot have zero lines, so one empty block is how an emptied module looks here.
    const bool vacio = total == 1 && doc->firstBlock().text().isEmpty();
    // The same number of lines before and after, and a cache of the same size: each touched line
    // can be compared and rewritten by its index.
    if (antiguas == nuevas && static_cast<int>(lineas.size()) == total) {
      bool igual = true;
      for (int i = 0; i < nuevas; ++i) {
        std::string t = TextoBloque(primera + i);
        if (t != lineas[static_cast<std::size_t>(primera + i)]) {
          igual = false;
          lineas[static_cast<std::size_t>(primera + i)] = std::move(t);
          if (destino) {
            try {
              // The cache counts from 0 and the module from 1.
              destino->CodeModule().ReplaceLine(primera + i + 1, lineas[static_cast<std::size_t>(primera + i)]);
            } catch (const orv::vba::VbeError&) {
              // A protected project refuses the edit; its panes are read-only, so only a change
              // of protection while editing gets here. The pane keeps what it shows.
            }
          }
        }
      }
      // Nothing differs, so this was a change of formats: the error mark stays and the parent is
      // not told.
      if (igual) return;
    } else {
      // Outside the edit the document still holds the lines the pane knew: the ones before
      // `primera` and the ones after the replaced lines.
      const int antes = static_cast<int>(lineas.size());
      const bool enPaso = !vacio && antiguas >= 0 && primera + antiguas <= antes && total - antes == nuevas - antiguas;
      std::vector<std::string> tocadas;
      if (vacio) {
        // Cutting several lines down to nothing leaves an empty list, not a list with one empty
        // line.
        lineas.clear();
      } else if (enPaso) {
        tocadas.reserve(static_cast<std::size_t>(nuevas));
        for (int i = 0; i < nuevas; ++i) tocadas.push_back(TextoBloque(primera + i));
        const auto desde = lineas.begin() + primera;
        lineas.erase(desde, desde + antiguas);
        // Starts again from begin() because the erase has made desde invalid.
        lineas.insert(lineas.begin() + primera, tocadas.begin(), tocadas.end());
      } else {
        std::vector<std::string> todas;
        todas.reserve(static_cast<std::size_t>(total));
        for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) todas.push_back(Utf8(b.text()));
        lineas = std::move(todas);
      }
      if (destino) {
        try {
          orv::vba::CodeModule& cm = destino->CodeModule();
          // A few lines (Enter, a line joined to the next) move in place; a paste or a cut of many
          // lines replaces the list.
          if (enPaso && antiguas + nuevas <= 16 && cm.CountOfLines() == antes) {
            if (antiguas > 0) cm.DeleteLines(primera + 1, antiguas);
            for (int i = 0; i < nuevas; ++i) cm.InsertLines(primera + 1 + i, tocadas[static_cast<std::size_t>(i)]);
          } else {
            cm.SetLines(lineas);
          }
        } catch (const orv::vba::VbeError&) {
        }
      }
    }
    // Reached only after a real change of text; the marked number may no longer be the line that
    // failed.
    if (editor_->LineaError() > 0) editor_->SetLineaError(0);
    // Sent last, when the cache and the module have already been dealt with, so a parent that
    // reads the pane on this notice gets the new text.
    if (!IsQuiet()) NotifyCommand(PCN_CAMBIO);
    Changed();
  }

  EditorCodigo* editor_ = nullptr;
};

PanelCodigoControl* Control(HWND hwnd) { return ControlAs<PanelCodigoControl>(hwnd); }

const bool kRegistrada = [] {
  // Runs during this unit's static initialisation. CPanelCodigo::Create sits in the same unit and
  // names the constant, so a program that links the pane also links its registration.
  RegisterControlClass(kPanelCodigoClass, [](HWND hwnd) { return std::make_unique<PanelCodigoControl>(hwnd); });
  return true;
}();

// There is no flag for circular: Qt's find does not wrap, and Buscar makes a second search for
// that.
QTextDocument::FindFlags Banderas(const OpcionesBusqueda& o) {
  QTextDocument::FindFlags f;
  if (o.mayusculas) f |= QTextDocument::FindCaseSensitively;
  if (o.palabraEntera) f |= QTextDocument::FindWholeWords;
  if (o.haciaAtras) f |= QTextDocument::FindBackward;
  return f;
}

// Tells Reemplazar whether the selection is the text sought: with mayusculas off, a selected "SUB"
// matches "sub".
bool EsCoincidencia(const QTextCursor& c, const QString& texto, const OpcionesBusqueda& o) {
  if (!c.hasSelection()) return false;
  return c.selectedText().compare(texto, o.mayusculas ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

}  // namespace

CPanelCodigo::~CPanelCodigo() = default;

BOOL CPanelCodigo::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  (void)kRegistrada;
  return CWnd::Create(kPanelCodigoClass, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CPanelCodigo::Cargar(orv::vba::VBComponent& modulo) {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c) return;
  c->Cargar(modulo);
  const orv::vba::VBProject& p = modulo.Collection().Parent();
  // Decided after the load and again on each Cargar: a protected project is read-only, and so is a
  // module named UserConstants in any mix of case.
  SetSoloLectura(p.Protection() != 0 || CString(modulo.Name().c_str()).CompareNoCase("UserConstants") == 0);
}

// The binding as it stands, without asking the validator; a caller who needs a live component must
// check that itself.
orv::vba::VBComponent* CPanelCodigo::GetModulo() const {
  PanelCodigoControl* c = Control(m_hWnd);
  return c ? c->modulo : nullptr;
}

void CPanelCodigo::Reasignar(orv::vba::VBComponent& modulo) {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c) return;
  // With equal lines only the pointer changes, so the caret, the undo history and the error mark
  // survive; a load would lose them.
  if (modulo.CodeModule().AllLines() == c->lineas)
    c->modulo = &modulo;
  else
    Cargar(modulo);
}

bool CPanelCodigo::CambiadoFuera() const {
  PanelCodigoControl* c = Control(m_hWnd);
  // Goes through Destino, so a module the validator rejects is not read and the answer is false.
  orv::vba::VBComponent* m = c ? c->Destino() : nullptr;
  return m && m->CodeModule().AllLines() != c->lineas;
}

void CPanelCodigo::SetValidador(std::function<bool(const orv::vba::VBComponent*)> validador) {
  if (PanelCodigoControl* c = Control(m_hWnd)) c->validador = std::move(validador);
}

// Comes from the cache, not the editor: an empty module gives an empty list here, while
// GetNumeroLineas answers 1 for its one empty block.
std::vector<std::string> CPanelCodigo::GetLineas() const {
  PanelCodigoControl* c = Control(m_hWnd);
  return c ? c->lineas : std::vector<std::string>{};
}

CString CPanelCodigo::GetTexto() const {
  PanelCodigoControl* c = Control(m_hWnd);
  return c ? FromQ(c->Editor()->toPlainText()) : CString();
}

void CPanelCodigo::SetSoloLectura(bool bSoloLectura) {
  if (PanelCodigoControl* c = Control(m_hWnd)) {
    // Must come before the interaction flags: setReadOnly sets flags of its own and would undo the
    // keyboard selection granted below.
    c->Editor()->setReadOnly(bSoloLectura);
    // The caret stays visible in a read-only module: the user still moves about and selects.
    c->Editor()->setTextInteractionFlags(bSoloLectura ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                      : Qt::TextEditorInteraction);
    c->Changed();
  }
}

bool CPanelCodigo::EsSoloLectura() const {
  PanelCodigoControl* c = Control(m_hWnd);
  return c && c->Editor()->isReadOnly();
}

int CPanelCodigo::GetLinea() const {
  PanelCodigoControl* c = Control(m_hWnd);
  // Qt counts blocks from 0, hence the added one; 0 is left to mean that there is no control.
  return c ? c->Editor()->textCursor().blockNumber() + 1 : 0;
}

int CPanelCodigo::GetColumna() const {
  PanelCodigoControl* c = Control(m_hWnd);
  return c ? c->Editor()->textCursor().positionInBlock() + 1 : 0;
}

int CPanelCodigo::GetNumeroLineas() const {
  PanelCodigoControl* c = Control(m_hWnd);
  return c ? c->Editor()->document()->blockCount() : 0;
}

CString CPanelCodigo::GetSeleccion() const {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c) return CString();
  QString s = c->Editor()->textCursor().selectedText();
  // Qt returns line breaks in a selection as paragraph separators (U+2029), which callers would
  // not recognise as new lines.
  s.replace(QChar::ParagraphSeparator, u'\n');
  return FromQ(s);
}

void CPanelCodigo::Seleccionar(int linea, int columna, int lineaFin, int columnaFin) {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c) return;
  QTextDocument* doc = c->Editor()->document();
  auto posicion = [doc](int l, int col) {
    const QTextBlock b = doc->findBlockByNumber(std::clamp(l, 1, doc->blockCount()) - 1);
    return b.position() + std::clamp(col - 1, 0, b.length() - 1);
  };
  QTextCursor cur(doc);
  cur.setPosition(posicion(linea, columna));
  // The first position is the anchor and this one the caret, so an end before the start selects
  // backwards.
  cur.setPosition(posicion(lineaFin, columnaFin), QTextCursor::KeepAnchor);
  c->Editor()->setTextCursor(cur);
  c->Editor()->ensureCursorVisible();
}

void CPanelCodigo::IrALinea(int linea) {
  Seleccionar(linea, 1, linea, 1);
  // A line brought into view from elsewhere shows in the middle of the pane, with what leads to it.
  if (PanelCodigoControl* c = Control(m_hWnd)) c->Editor()->centerCursor();
}

void CPanelCodigo::MarcarLinea(int linea) {
  if (PanelCodigoControl* c = Control(m_hWnd)) {
    // A negative line becomes 0, which removes the mark.
    c->Editor()->SetLineaError(std::max(0, linea));
    c->Changed();
  }
}

int CPanelCodigo::GetLineaMarcada() const {
  PanelCodigoControl* c = Control(m_hWnd);
  return c ? c->Editor()->LineaError() : 0;
}

bool CPanelCodigo::PuedeDeshacer() const {
  PanelCodigoControl* c = Control(m_hWnd);
  // Looks at the history only; Deshacer still does nothing while the pane is read-only.
  return c && c->Editor()->document()->isUndoAvailable();
}

bool CPanelCodigo::PuedeRehacer() const {
  PanelCodigoControl* c = Control(m_hWnd);
  return c && c->Editor()->document()->isRedoAvailable();
}

void CPanelCodigo::Deshacer() {
  // An undo changes the document like any edit, so it reaches the module through the same path as
  // typing.
  if (PanelCodigoControl* c = Control(m_hWnd); c && !c->Editor()->isReadOnly()) c->Editor()->undo();
}

void CPanelCodigo::Rehacer() {
  if (PanelCodigoControl* c = Control(m_hWnd); c && !c->Editor()->isReadOnly()) c->Editor()->redo();
}

void CPanelCodigo::Indentar() {
  // The read-only test is needed here because edits made through a QTextCursor ignore the widget's
  // read-only state; for keys, keyPressEvent makes its own test.
  if (PanelCodigoControl* c = Control(m_hWnd); c && !c->Editor()->isReadOnly()) c->Editor()->Indentar();
}

void CPanelCodigo::Desindentar() {
  if (PanelCodigoControl* c = Control(m_hWnd); c && !c->Editor()->isReadOnly()) c->Editor()->Desindentar();
}

void CPanelCodigo::Escribir(const CString& texto) {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c || c->Editor()->isReadOnly()) return;
  // textCursor returns a copy, so the moved caret has to be set back after the insertion.
  QTextCursor cur = c->Editor()->textCursor();
  cur.insertText(ToQ(texto));
  c->Editor()->setTextCursor(cur);
}

bool CPanelCodigo::Buscar(const CString& texto, const OpcionesBusqueda& opciones) {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c || texto.IsEmpty()) return false;
  EditorCodigo* e = c->Editor();
  const QString q = ToQ(texto);
  QTextCursor desde = e->textCursor();
  // With a selection, find starts past its end, or before its start when searching up, so repeated
  // calls step from match to match.
  QTextCursor hallado = e->document()->find(q, desde, Banderas(opciones));
  if (hallado.isNull() && opciones.circular) {
    // The second search runs from the far end over the whole document, so a lone match already
    // selected is found again and the answer is true.
    QTextCursor extremo(e->document());
    extremo.movePosition(opciones.haciaAtras ? QTextCursor::End : QTextCursor::Start);
    hallado = e->document()->find(q, extremo, Banderas(opciones));
  }
  if (hallado.isNull()) return false;
  e->setTextCursor(hallado);
  e->ensureCursorVisible();
  return true;
}

bool CPanelCodigo::Reemplazar(const CString& texto, const CString& nuevo, const OpcionesBusqueda& opciones) {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c || texto.IsEmpty() || c->Editor()->isReadOnly()) return false;
  QTextCursor cur = c->Editor()->textCursor();
  // A first call with something else selected only finds a match; the next call replaces it and
  // moves on.
  if (EsCoincidencia(cur, ToQ(texto), opciones)) {
    cur.insertText(ToQ(nuevo));
    c->Editor()->setTextCursor(cur);
  }
  // The answer is about the next match, not about whether a replacement was made.
  return Buscar(texto, opciones);
}

int CPanelCodigo::ReemplazarTodo(const CString& texto, const CString& nuevo, const OpcionesBusqueda& opciones) {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c || texto.IsEmpty() || c->Editor()->isReadOnly()) return 0;
  EditorCodigo* e = c->Editor();
  QTextDocument::FindFlags f = Banderas(opciones);
  // The loop starts at the top of the document, where a search upwards would find nothing. The
  // caret and circular play no part.
  f &= ~QTextDocument::FindFlags(QTextDocument::FindBackward);
  const QString q = ToQ(texto);
  const QString r = ToQ(nuevo);
  QTextCursor cur(e->document());
  QTextCursor edicion(e->document());
  int n = 0;
  // Keeps one edit block open around the edits of the other cursors, so the document reports a
  // single change at the end and Cambio writes the module once.
  edicion.beginEditBlock();
  for (;;) {
    QTextCursor hallado = e->document()->find(q, cur, f);
    if (hallado.isNull()) break;
    hallado.insertText(r);
    // Replacing "a" by "aa" in "aba": the first match leaves "aaba" with the search at 2, the next
    // leaves "aabaa" with it at 5, and the loop ends with n = 2.
    cur = hallado;  // after the inserted text: a replacement that holds the text is not found again
    ++n;
  }
  edicion.endEditBlock();
  return n;
}

bool CPanelCodigo::GuardarImagen(const char* ruta) const {
  PanelCodigoControl* c = Control(m_hWnd);
  if (!c || !ruta) return false;
  // The path is read as UTF-8 and the format is PNG whatever the extension; false also means that
  // the file could not be written.
  return c->Editor()->grab().save(QString::fromUtf8(ruta), "PNG");
}

}  // namespace orv::vbaeditor
