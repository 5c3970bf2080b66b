// Every text the window layer shows on its own account is Spanish: a walk over the common dialogs
// (as they show on screen), the message boxes and the tool-bar kit's dialogs fails on any of the
// platform's usual English words, and every text Qt asks for while building them comes from our
// table.
#include "ui_test_util.h"

#include "ui/core/resources.h"
#include "ui/core/textos.h"
#include "ui/core/uimsgbox.h"
#include "ui/dialogs/commdlg.h"
#include "ui/dialogs/dialogosqt.h"
#include "ui/toolbarkit/tbcustomize.h"

#include "base/msgbox.h"

#include "testsupport/scratch_folder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextBrowser>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTranslator>
#include <QHeaderView>
#include <QTreeView>

#include <cstring>
#include <set>

using uitest::UiTest;

namespace {

// The platform's usual words. Words that Spanish spells the same ("No", "Color", "Normal",
// "Error", "Local", "Alias", "Visible") cannot tell the languages apart and are left out.
const char* const kPalabrasInglesas[] = {
    "Open",       "Save",      "Save As",     "Cancel",     "File name",  "Look in",     "Yes",       "OK",
    "Apply",      "Close",     "Help",        "Retry",      "Ignore",     "Abort",       "Custom colors",
    "Basic colors", "Font",    "Size",        "Style",      "Sample",     "Effects",     "Underline", "Strikeout",
    "Select",     "Back",      "Forward",     "Parent",     "Directory",  "Folder",      "New",       "Rename",
    "Delete",     "Show",      "hidden",      "Files",      "File",       "Type",        "Date",      "Modified",
    "Name",       "Computer",  "Drive",       "View",       "Detail",     "List",        "Print",     "Printer",
    "Page",       "Paper",     "Portrait",    "Landscape",  "Margins",    "Width",       "Height",    "Orientation",
    "Options",    "Properties", "Preview",    "Copies",     "Pages",      "Italic",      "Bold",      "Regular",
    "Writing",    "System",    "Add",         "Pick",       "Screen",     "Hue",         "Red",       "Green",
    "Blue",       "Alpha",     "Sidebar",     "Places",     "Choose",     "Envelope",    "Letter",    "Layout",
    "Undo",       "Redo",      "Cut",         "Copy",       "Paste",      "Warning",     "Find",      "Replace",
    "Next",       "Previous",  "Reset",       "Discard",    "Details",    "Unknown",     "Custom",    "Inches",
    "Millimeters", "Scroll",   "Left",        "Right",      "Top",        "Bottom",      "Source",    "Settings",
    "Recent",     "Desktop",   "Home",        "Press",      "Please",     "Could not",   "not found", "already exists",
    "Do you want", "Any",      "Latin",       "Form",       "Continue",    "Try Again", "Toolbars",
    "Commands",   "Keyboard",  "Menu",        "Tools",      "Window",     "Windows",     "Activate",  "Minimize",
    "Cascade",    "Tile",      "Title",       "Command",    "Arguments",  "Initial",     "Separator",
};

// The English words of `text` (after the '&' marks are dropped).
std::vector<std::string> PalabrasInglesas(const QString& text) {
  QString plain = text;
  plain.remove(u'&');
  std::vector<std::string> found;
  // Each word is searched on its own over the whole text, so the result follows the table's order
  // and overlapping entries are all reported. A word occurring twice in one text is still added
  // once.
  for (const char* word : kPalabrasInglesas) {
    // The lookarounds ask that no word character touches the match on either side. With Unicode
    // properties on, accented letters and ñ count as word characters too, so an English word is
    // not found inside a Spanish one that goes on with such a letter. Ignoring case lets "hidden"
    // also match "Hidden".
    const QRegularExpression re(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(QString::fromUtf8(word)) +
                                    QStringLiteral("(?!\\w)"),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (re.match(plain).hasMatch()) found.emplace_back(word);
  }
  return found;
}

// Every text a widget tree shows: titles, labels, buttons, tips, lists, headings and actions.
std::vector<QString> TextosVisibles(QWidget& top) {
  // The title goes in even when empty, which does no harm because an empty text matches no word.
  std::vector<QString> out{top.windowTitle()};
  auto add = [&](const QString& t) {
    if (!t.trimmed().isEmpty()) out.push_back(t);
  };
  // findChildren leaves out the widget it is called on, so the top one is put in front by hand.
  // Hidden children are found too, and their texts are checked like the rest.
  QList<QWidget*> widgets = top.findChildren<QWidget*>();
  widgets.prepend(&top);
  for (QWidget* w : widgets) {
    add(w->toolTip());
    add(w->whatsThis());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(e->placeholderText());
    // The whole list is read, not just the current item, since a user sees the others on opening
    // it.
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
    }
    // A view may be rooted below the model's top, as a file list is at its folder, so rows and
    // columns are counted under rootIndex(). Just the direct children of that root are read;
    // deeper levels are not entered.
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
      const QAbstractItemModel* m = v->model();
      for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) add(m->headerData(c, Qt::Horizontal).toString());
      // Forty rows are enough to meet the fixed texts, and the cap keeps a long list, such as the
      // installed fonts, from slowing the walk.
      for (int r = 0; r < std::min(m->rowCount(v->rootIndex()), 40); ++r) {
        for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) add(m->index(r, c, v->rootIndex()).data().toString());
      }
    }
    // These are the actions added to the widget, whoever owns them. The search after the loop
    // takes those owned inside the tree, whether or not a widget shows them; an action met both
    // ways is merely listed twice.
    for (QAction* a : w->actions()) {
      add(a->text());
      add(a->toolTip());
    }
  }
  for (QAction* a : top.findChildren<QAction*>()) add(a->text());
  return out;
}

// Records what Qt asks the translators for (asked before our table, it answers nothing itself).
class Apuntador : public QTranslator {
public:
  // Mutable because Qt calls translate() as a const method. The set keeps one entry for each pair
  // of context and source, however often Qt asks.
  mutable std::set<std::pair<std::string, std::string>> asked;
  // A QTranslator with no file loaded counts as empty, so this must answer false for Qt to treat
  // it as a working translator.
  bool isEmpty() const override { return false; }
  // A null string tells Qt to go on to the translator installed before this one, so recording does
  // not change what the dialogs show. An empty but non-null string would be taken as the
  // translation itself.
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (context && source) asked.emplace(context, source);
    return {};
  }
};

// Each test gets its own fixture object, so the record of asked texts starts empty every time.
class PlatformTextsTest : public UiTest {
protected:
  // Qt asks the translator installed last first. Installing after the base set-up puts the
  // recorder ahead of those already there, so it also hears the requests that they would answer.
  void SetUp() override {
    UiTest::SetUp();
    QCoreApplication::installTranslator(&apuntador);
  }
  void TearDown() override {
    QCoreApplication::removeTranslator(&apuntador);
    UiTest::TearDown();
  }

  // Shows the dialog off screen (so that what it builds late is built), then walks it.
  void Revisar(QWidget& dialog, const std::string& nombre) {
    dialog.show();
    // Handling one event may post others, so the queue is emptied several times. This does not
    // wait for slow work: processEvents returns once nothing is pending.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    for (const QString& text : TextosVisibles(dialog)) {
      // ADD_FAILURE does not stop the test, so one run lists each wrong word in the dialog.
      for (const std::string& word : PalabrasInglesas(text))
        ADD_FAILURE() << nombre << ": \"" << text.toStdString() << "\" says \"" << word << "\"";
    }
    dialog.hide();
  }

  Apuntador apuntador;
  orv::test::ScratchFolder dir;
};

// The dialogs are built and walked first, because this is what fills the recorder; the loop at the
// end then looks each recorded request up in the table. A text missing there is caught even when
// it contains none of the listed words.
TEST_F(PlatformTextsTest, TheCommonDialogsSpeakSpanishOnly) {
  // The walk also reads the file list's rows, so the names on disk must hold no listed English
  // word either.
  dir.Write("informe.txt", std::string(1500, 'x'));
  dir.Write("Datos/precios.csv", "Date\n");
  using Kind = orv::CommonDialogRequest::Kind;
  for (Kind kind : {Kind::Open, Kind::Save, Kind::Folder}) {
    orv::CommonDialogRequest r;
    r.kind = kind;
    r.title = kind == Kind::Save ? "Guardar como" : "Abrir";
    r.filters = {{"Archivos de texto", "*.txt"}, {"Todos los archivos (*.*)", "*.*"}};
    r.initialFolder = dir.path();
    r.folder = dir.path();
    std::unique_ptr<QFileDialog> dlg = orv::CrearDialogoArchivos(r);
    // The detail view has column headings and cells for size, kind and date, which puts those
    // texts within the walk's reach.
    dlg->setViewMode(QFileDialog::Detail);
    Revisar(*dlg, "archivos");
  }
  orv::CommonDialogRequest r;
  r.customColours.assign(16, RGB(255, 255, 255));
  // The dialog returned here is a temporary that lives until the end of the full statement, so it
  // outlasts the whole walk.
  Revisar(*orv::CrearDialogoColor(r), "color");
  r.flags = CF_EFFECTS;
  Revisar(*orv::CrearDialogoFuente(r), "fuente");
  QPrinter printer;
  Revisar(*orv::CrearDialogoPagina(printer), "página");
  // Every text Qt asked for came from our table (the names of keys of the dialogs' shortcuts
  // are never shown).
  for (const auto& [context, source] : apuntador.asked) {
    if (context == "QShortcut" || context == "QGuiApplication") continue;
    // The test is for null, so a non-null empty answer passes.
    EXPECT_FALSE(orv::TextoQt(context.c_str(), source.c_str()).isNull()) << context << ": \"" << source << "\"";
  }
}

TEST_F(PlatformTextsTest, TheFileListWritesDatesAndSizesAsASpanishDesktop) {
  const std::string file = dir.Write("informe.txt", std::string(1500, 'x'));
  // The size is one byte over 1234 KB. Sizes round up to whole kilobytes, so this gives 1235,
  // written with the Spanish thousands point as "1.235 KB"; likewise 1500 bytes give "2 KB".
  dir.Write("grande.dat", std::string(1234 * 1024 + 1, 'x'));
  // This file is here to make the folder "Datos", the third row of the list. It lies one level
  // down and is not counted itself.
  dir.Write("Datos/leeme", "");
  orv::CommonDialogRequest r;
  r.initialFolder = dir.path();
  std::unique_ptr<QFileDialog> dlg = orv::CrearDialogoArchivos(r);
  dlg->setViewMode(QFileDialog::Detail);
  dlg->show();
  auto* view = dlg->findChild<QTreeView*>();
  ASSERT_NE(view, nullptr);
  // Qt's file model reads folders in a background thread and delivers the rows through events, so
  // the loop keeps handling events until three rows are there. After ten seconds it gives up and
  // the row count check below fails.
  QElapsedTimer waited;
  waited.start();
  while (view->model()->rowCount(view->rootIndex()) < 3 && waited.elapsed() < 10000) QCoreApplication::processEvents();
  std::map<std::string, std::vector<std::string>> rows;  // name: size, kind, date
  const QAbstractItemModel* m = view->model();
  for (int i = 0; i < m->rowCount(view->rootIndex()); ++i) {
    auto cell = [&](int c) { return m->index(i, c, view->rootIndex()).data().toString().toStdString(); };
    // Keying by name makes the checks independent of the order in which the view sorts its rows.
    rows[cell(0)] = {cell(1), cell(2), cell(3)};
  }
  // This must be fatal: reading a missing name from the map would create an empty vector, and the
  // [2] below would then read past its end.
  ASSERT_EQ(rows.size(), 3u);
  // The date is compared with itself, so this line checks size and kind; the date's form and day
  // are checked further down.
  EXPECT_EQ(rows["informe.txt"], (std::vector<std::string>{"2 KB", "Archivo TXT", rows["informe.txt"][2]}));
  EXPECT_EQ(rows["grande.dat"][0], "1.235 KB");
  EXPECT_EQ(rows["Datos"], (std::vector<std::string>{"", "Carpeta de archivos", rows["Datos"][2]}));
  const QString today = QDateTime::currentDateTime().toString("dd/MM/yyyy");
  EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(QString::fromStdString(rows["informe.txt"][2])).hasMatch())
      << rows["informe.txt"][2];
  EXPECT_EQ(rows["informe.txt"][2].substr(0, 10), today.toStdString());
  EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString().toStdString(), "Fecha de modificación");
  // The date column ends inside the list: no column after the name is cut by the dialog's width.
  QCoreApplication::processEvents();
  const QHeaderView* header = view->header();
  // Column 3 is the date. Its left edge in the viewport plus its width is its right edge, which
  // must not pass the viewport's width.
  EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), view->viewport()->width());
  // Guards the other side of the check above, which a date column squeezed to nothing would also
  // pass.
  EXPECT_GE(header->sectionSize(3), view->fontMetrics().horizontalAdvance(QString::fromUtf8("Fecha de modificación")));
  dlg->hide();
}

TEST_F(PlatformTextsTest, TheFontDialogNamesStylesInSpanishAndReadsADecimalComma) {
  orv::CommonDialogRequest r;
  r.flags = CF_EFFECTS;
  // The size is in tenths of a point: 105 is 10.5 points, shown as "10,5".
  r.pointSize = 105;
  std::unique_ptr<orv::DialogoFuente> dlg = orv::CrearDialogoFuente(r);
  // The lists and edits are told apart by position alone: face is 0, style 1 and size 2. The count
  // checks stop the test before an index can go out of range, but a change in the dialog's
  // creation order would need new indexes here.
  const QList<QListWidget*> lists = dlg->findChildren<QListWidget*>();
  ASSERT_EQ(lists.size(), 3);
  QStringList styles;
  for (int i = 0; i < lists[1]->count(); ++i) styles << lists[1]->item(i)->text();
  EXPECT_EQ(styles.join('|').toStdString(), "Normal|Cursiva|Negrita|Negrita cursiva");
  const QList<QLineEdit*> edits = dlg->findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 3);
  EXPECT_EQ(edits[2]->text().toStdString(), "10,5");  // the size as the display rule writes it
  // Setting a text from code fires textChanged but not textEdited, so the dialog cannot rely on
  // textEdited to take up these values.
  edits[1]->setText("Negrita cursiva");
  edits[2]->setText("12,5");
  dlg->findChildren<QCheckBox*>()[1]->setChecked(true);
  EXPECT_TRUE(dlg->Fuente().bold());
  EXPECT_TRUE(dlg->Fuente().italic());
  EXPECT_TRUE(dlg->Fuente().underline());
  EXPECT_DOUBLE_EQ(dlg->Fuente().pointSizeF(), 12.5);
  edits[2]->setText("abc");  // not a size: the last good one stays
  EXPECT_DOUBLE_EQ(dlg->Fuente().pointSizeF(), 12.5);
}

TEST_F(PlatformTextsTest, TheFontDialogWithEffectsOffersTheNamedColoursAndACustomOne) {
  orv::CommonDialogRequest r;
  r.flags = CF_EFFECTS;
  r.fontColour = RGB(0, 128, 0);
  std::unique_ptr<orv::DialogoFuente> dlg = orv::CrearDialogoFuente(r);
  QComboBox* colours = dlg->findChild<QComboBox*>();
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(colours->count(), 16);
  EXPECT_EQ(colours->currentText().toStdString(), "Verde");
  // findText returns -1 for a missing name; that would leave nothing chosen, and the next check
  // would fail.
  colours->setCurrentIndex(colours->findText("Rojo"));
  EXPECT_EQ(dlg->Color(), QColor(255, 0, 0));
  // A colour of none of the sixteen comes first, chosen, as "Personalizado".
  r.fontColour = RGB(10, 20, 30);
  // The assignment destroys the earlier dialog together with its combo box, so the pointer must be
  // fetched again before use.
  dlg = orv::CrearDialogoFuente(r);
  colours = dlg->findChild<QComboBox*>();
  EXPECT_EQ(colours->count(), 17);
  EXPECT_EQ(colours->currentText().toStdString(), "Personalizado");
  EXPECT_EQ(dlg->Color(), QColor(10, 20, 30));
  // The face the caller named stays, also where the desktop draws it with another.
  std::strncpy(r.font.lfFaceName, "Arial", sizeof r.font.lfFaceName - 1);
  dlg = orv::CrearDialogoFuente(r);
  // QFont::family() gives the name asked for, not the font the system found in its place, so this
  // holds on a machine without Arial.
  EXPECT_EQ(dlg->Fuente().family().toStdString(), "Arial");
  EXPECT_EQ(dlg->findChildren<QLineEdit*>()[0]->text().toStdString(), "Arial");
  // Without effects there is no colour to choose.
  r.flags = 0;
  dlg = orv::CrearDialogoFuente(r);
  // The dialog is not shown here, so isVisible() would be false in either case. isVisibleTo()
  // tells whether the box would appear once the dialog did.
  EXPECT_FALSE(dlg->findChild<QComboBox*>()->isVisibleTo(dlg.get()));
}

TEST_F(PlatformTextsTest, MessageBoxesAndQtsOwnBoxesHaveSpanishButtons) {
  const std::pair<UINT, const char*> cases[] = {
      {MB_OK, "Aceptar"},
      {MB_OKCANCEL, "Aceptar|Cancelar"},
      {MB_ABORTRETRYIGNORE, "&Anular|&Reintentar|&Omitir"},
      {MB_YESNOCANCEL, "&Sí|&No|Cancelar"},
      {MB_YESNO | MB_HELP, "&Sí|&No|Ayuda"},
      {MB_RETRYCANCEL, "&Reintentar|Cancelar"},
      {MB_CANCELTRYCONTINUE, "Cancelar|&Volver a intentar|&Continuar"},
  };
  for (const auto& [type, expected] : cases) {
    orv::MessageBoxRequest request;
    request.caption = "Orvantis";
    request.text = "¿Desea continuar?";
    request.type = type;
    orv::BuiltMessageBox built = orv::BuildMessageBox(request);
    QStringList names;
    for (QAbstractButton* b : built.box->buttons()) names << b->text();
    // Qt orders the buttons by the desktop's conventions, so both lists are sorted and just the
    // set of names is compared, including the '&' marks.
    names.sort();
    QStringList wanted = QString::fromUtf8(expected).split('|');
    wanted.sort();
    EXPECT_EQ(names, wanted) << expected;
    Revisar(*built.box, expected);
  }
  // Qt's standard buttons (its own boxes, such as the file dialog's questions).
  QMessageBox box(QMessageBox::Question, "Orvantis", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                                                           QMessageBox::Cancel | QMessageBox::Save | QMessageBox::Open |
                                                           QMessageBox::Close | QMessageBox::Apply | QMessageBox::Help);
  Revisar(box, "QMessageBox");
}

TEST_F(PlatformTextsTest, TheEditingMenusOfTextFieldsAndPagesSpeakSpanish) {
  QLineEdit field("texto");
  // The caller owns the menu this returns, hence the unique_ptr.
  std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  QStringList items;
  for (QAction* a : menu->actions()) {
    // An action's text may carry its shortcut after a tab; the part before it is kept, so the
    // check does not depend on the platform's keys.
    if (!a->isSeparator()) items << a->text().section(u'\t', 0, 0);
  }
  EXPECT_EQ(items.join('|').toStdString(), "&Deshacer|&Rehacer|Cor&tar|&Copiar|&Pegar|Eliminar|Seleccionar todo");
  QTextBrowser page;
  page.setHtml("<a href='http://127.0.0.1/'>vínculo</a>");
  // This overload builds the menu for what lies at the given point, here near the corner where the
  // link's text starts.
  std::unique_ptr<QMenu> pageMenu(page.createStandardContextMenu(QPoint(5, 5)));
  Revisar(*pageMenu, "página");
}

TEST_F(PlatformTextsTest, TheToolBarKitsDialogsSpeakSpanishOnly) {
  // These dialogs are checked as resource templates without being built, so what is read is the
  // caption and the item texts.
  for (UINT id : {IDD_BCGBARS_PAGE, IDD_BCGCOMMANDS_PAGE, IDD_BCGTOOLS_PAGE, IDD_BCGWINDOWS, IDD_BCGBARNAME}) {
    const orv::DialogTemplate* t = orv::FindDialog(id);
    ASSERT_NE(t, nullptr) << id;
    std::vector<QString> texts{QString::fromUtf8(t->caption.GetString())};
    for (const orv::DialogItemTemplate& item : t->items) texts.push_back(QString::fromUtf8(item.text.GetString()));
    for (const QString& text : texts) {
      for (const std::string& word : PalabrasInglesas(text))
        ADD_FAILURE() << id << ": \"" << text.toStdString() << "\" says \"" << word << "\"";
    }
  }
}

// The walk finds what it is meant to find.
TEST(PlatformTextsWords, EnglishWordsAreFoundWholeAndWithoutTheirMarks) {
  EXPECT_EQ(PalabrasInglesas("&Open"), std::vector<std::string>{"Open"});
  // The mark goes first, leaving "File name:". The colon is no word character, so the two-word
  // entry matches, and then its two halves do as separate entries.
  EXPECT_EQ(PalabrasInglesas("File &name:"), (std::vector<std::string>{"File name", "File", "Name"}));
  EXPECT_TRUE(PalabrasInglesas("Abrir archivo").empty());
  EXPECT_TRUE(PalabrasInglesas("Lista de lugares").empty());  // "List" is no word of "Lista"
  EXPECT_TRUE(PalabrasInglesas("Configurar página").empty());
}

}  // namespace
