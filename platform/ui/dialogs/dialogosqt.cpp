/*
 * Builds Qt dialogs for choosing files, folders, colours, page settings and fonts, filled from the
 * caller's request or printer. The builders return a dialog that has not been shown and leave it
 * to the caller, who owns it. The file list passes through a proxy model that rewrites sizes,
 * kinds and dates. In the font dialog the edits decide: picking in a list writes into its edit,
 * and a change in an edit, a check box or the colour box runs Actualizar, which brings m_font and
 * the sample up to date.
 */
#include "ui/dialogs/dialogosqt.h"

#include "ui/core/textos.h"
#include "ui/gdi/gdi.h"
#include "ui/dialogs/commdlg.h"

#include "base/codepage.h"
#include "base/cstring.h"
#include "utilkit/timetext.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QGroupBox>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orv {
namespace {

// The file list with sizes, kinds and dates written as a Spanish desktop writes them (the file
// system model writes them in the process's locale, and names kinds from the system's English
// descriptions).
class ModeloArchivos : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    // Just the display text of the size, kind and date columns is replaced. Other roles and the
    // name column pass through, so icons and alignment stay those of the source model.
    if (role == Qt::DisplayRole && index.column() >= kColumnaTamano && index.column() <= kColumnaFecha) {
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (index.column() == kColumnaFecha) return TextoFechaArchivo(files->lastModified(source));
        if (index.column() == kColumnaTipo) return TextoTipoArchivo(files->fileInfo(source));
        return files->isDir(source) ? QString() : TextoTamanoArchivo(files->size(source));
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

private:
  static constexpr int kColumnaTamano = 1;
  static constexpr int kColumnaTipo = 2;
  static constexpr int kColumnaFecha = 3;
};

QString NameFilter(const std::string& description, const std::string& patterns) {
  QString p = QString::fromStdString(patterns);
  p.replace(u';', u' ');
  const QString name = QString::fromStdString(description);
  // Qt reads the patterns from the parentheses, separated by spaces: "Textos" with "*.txt;*.log"
  // becomes "Textos (*.txt *.log)". A description that already contains the spaced patterns is
  // kept as it is, so they do not show twice.
  return name.contains(p) ? name : name + QStringLiteral(" (") + p + QStringLiteral(")");
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Sizes as the font dialog writes and reads them: "10", "10,5" (a point is read too).
QString TextoTamano(double points) {
  // Rounding to tenths first settles the decimals: 10.5 gives 105, whose remainder 5 asks for one
  // decimal, while 10.04 gives 100 and is written without any.
  const double tenths = std::round(points * 10);
  return QString::fromUtf8(PonPuntos(tenths / 10, std::fmod(tenths, 10) == 0 ? 0 : 1).GetString());
}

double LeerTamano(const QString& text) {
  std::string s = text.trimmed().toStdString();
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  char* end = nullptr;
  const double v = StrToD(s.c_str(), &end);
  // Text left over after the number, or no text at all, gives 0. Actualizar finds 0 out of range
  // and keeps the previous size, so a passing "12x" leaves the font as it was.
  return end && *end == '\0' && !s.empty() ? v : 0;
}

const char* NombreEstilo(bool bold, bool italic) {
  using namespace textos_fuente;
  return bold ? (italic ? kNegritaCursiva : kNegrita) : (italic ? kCursiva : kNormal);
}

// A list with its edit above it: typing selects the first entry that starts with the text.
QListWidget* ListaConCampo(QGridLayout* grid, int column, const char* label, QLineEdit*& edit) {
  auto* caption = new QLabel(QString::fromUtf8(label));
  edit = new QLineEdit;
  caption->setBuddy(edit);
  auto* list = new QListWidget;
  grid->addWidget(caption, 0, column);
  grid->addWidget(edit, 1, column);
  grid->addWidget(list, 2, column);
  QObject::connect(list, &QListWidget::currentTextChanged, edit, [edit](const QString& t) {
    if (!t.isEmpty() && edit->text() != t) edit->setText(t);
  });
  QObject::connect(edit, &QLineEdit::textEdited, list, [list](const QString& t) {
    const auto found = list->findItems(t, Qt::MatchStartsWith);
    if (!found.isEmpty()) {
      // Without the blocker the selection would raise currentTextChanged and write the whole entry
      // into the edit, so typing "Ar" would turn into "Arial" at once. The other direction needs
      // no blocker: setText raises textChanged, not the textEdited signal this handler listens to.
      const QSignalBlocker quiet(list);
      list->setCurrentItem(found.front());
      list->scrollToItem(found.front());
    }
  });
  return list;
}

}  // namespace

std::unique_ptr<QFileDialog> CrearDialogoArchivos(const CommonDialogRequest& r) {
  using Kind = CommonDialogRequest::Kind;
  auto dlg = std::make_unique<QFileDialog>(nullptr, QString::fromStdString(r.title));
  // Qt's own dialog is needed here: a native one would not use the proxy model and would have no
  // tree view to find below.
  dlg->setOption(QFileDialog::DontUseNativeDialog);
  dlg->setProxyModel(new ModeloArchivos(dlg.get()));
  // The columns after the name as wide as what they hold ("Fecha de modificación" whole), and the
  // dialog wide enough that they show beside the places and a name column: measured on their
  // headings and on the widest of what they hold (a size, a kind, a date).
  if (auto* details = dlg->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    for (int column = 1; column <= 3; ++column) details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    const QFontMetrics fm(details->font());
    const QAbstractItemModel* modelo = details->model();
    const QString muestras[] = {QString(), TextoTamanoArchivo(999'999'999), QStringLiteral("Carpeta de archivos"),
                                TextoFechaArchivo(QDateTime(QDate(2026, 12, 28), QTime(23, 59)))};
    constexpr int kHolgura = 24, kLugares = 150, kNombre = 260, kMarcos = 60;
    int columnas = 0;
    for (int column = 1; column <= 3; ++column) {
      const QString cabecera = modelo ? modelo->headerData(column, Qt::Horizontal).toString() : QString();
      // A column takes the wider of its heading and its sample, plus 24. Widths of 80, 120 and 130
      // add up to 402 that way, and with 150, 260 and 60 the dialog needs 872 pixels.
      columnas += std::max(fm.horizontalAdvance(cabecera), fm.horizontalAdvance(muestras[column])) + kHolgura;
    }
    const int ancho = kLugares + kNombre + columnas + kMarcos;
    if (dlg->width() < ancho) dlg->resize(ancho, std::max(dlg->height(), 400));
  }
  if (r.kind == Kind::Folder) {
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setOption(QFileDialog::ShowDirsOnly);
    if (!r.folder.empty()) dlg->setDirectory(QString::fromStdString(r.folder));
    return dlg;
  }
  dlg->setAcceptMode(r.kind == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The order of the tests decides. Saving may name a new file whatever the flags say; when
  // opening, multiple selection wins over the must-exist flag, and with neither flag a name that
  // does not exist is accepted too.
  dlg->setFileMode(r.kind == Kind::Save               ? QFileDialog::AnyFile
                   : (r.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                   : (r.flags & OFN_FILEMUSTEXIST)    ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
  QStringList filters;
  for (const auto& [desc, patterns] : r.filters) filters << NameFilter(desc, patterns);
  if (!filters.isEmpty()) {
    dlg->setNameFilters(filters);
    // filterIndex counts from 1, so 2 picks filters[1]. With 0 or an index past the end, no filter
    // is picked here.
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg->selectNameFilter(filters[r.filterIndex - 1]);
  }
  if (!r.initialFolder.empty()) {
    dlg->setDirectory(QString::fromStdString(r.initialFolder));
  } else if (const auto slash = r.fileName.find_last_of('/'); slash != std::string::npos) {
    // The slash is kept, so "/a.txt" gives "/" and not an empty path, and "/datos/a.txt" gives
    // "/datos/".
    dlg->setDirectory(QString::fromStdString(r.fileName.substr(0, slash + 1)));
  }
  if (!r.fileName.empty()) dlg->selectFile(QString::fromStdString(r.fileName));
  return dlg;
}

std::unique_ptr<QColorDialog> CrearDialogoColor(const CommonDialogRequest& r) {
  auto dlg = std::make_unique<QColorDialog>();
  dlg->setOption(QColorDialog::DontUseNativeDialog);
  if (!r.title.empty()) dlg->setWindowTitle(QString::fromStdString(r.title));
  // Qt keeps custom colours for the whole process and not for one dialog, so these replace what an
  // earlier colour dialog left in the same slots. At most 16 are taken; slots beyond the given
  // colours keep their content.
  for (int i = 0; i < static_cast<int>(std::min<std::size_t>(r.customColours.size(), 16)); ++i)
    QColorDialog::setCustomColor(i, ToQColor(r.customColours[static_cast<std::size_t>(i)]));
  dlg->setCurrentColor(ToQColor(r.colour));
  return dlg;
}

std::unique_ptr<QPageSetupDialog> CrearDialogoPagina(QPrinter& printer) {
  // The dialog keeps the printer's address and writes the accepted settings into it, so the
  // printer must outlive the dialog.
  auto dlg = std::make_unique<QPageSetupDialog>(&printer);
  dlg->setWindowTitle(QStringLiteral("Configurar página"));
  return dlg;
}

std::unique_ptr<DialogoFuente> CrearDialogoFuente(const CommonDialogRequest& r) {
  QFont initial = ResolveFont(r.font);
  // The request gives the size in tenths of a point: 105 becomes 10.5. With 0 the size from
  // ResolveFont stays.
  if (r.pointSize > 0) initial.setPointSizeF(r.pointSize / 10.0);
  // The buffer is one byte longer than the field and zeroed, so a name that fills lfFaceName
  // completely is still terminated for the conversion.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, r.font.lfFaceName, LF_FACESIZE);
  return std::make_unique<DialogoFuente>(initial, (r.flags & CF_EFFECTS) != 0, ToQColor(r.fontColour),
                                         QString::fromStdString(Cp1252ToUtf8(face)));
}

DialogoFuente::DialogoFuente(const QFont& initial, bool effects, const QColor& colour, const QString& face)
    : m_font(initial) {
  using namespace textos_fuente;
  setWindowTitle(QString::fromUtf8(kTitulo));
  auto* grid = new QGridLayout;
  m_families = ListaConCampo(grid, 0, kFuente, m_familyEdit);
  m_styles = ListaConCampo(grid, 1, kEstilo, m_styleEdit);
  m_sizes = ListaConCampo(grid, 2, kTamano, m_sizeEdit);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
  m_families->addItems(QFontDatabase::families());
  for (const auto& [bold, italic] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}})
    m_styles->addItem(QString::fromUtf8(NombreEstilo(bold, italic)));
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) m_sizes->addItem(QString::number(size));

  m_effects = new QGroupBox(QString::fromUtf8(kEfectos));
  m_strikeOut = new QCheckBox(QString::fromUtf8(kTachado));
  m_underline = new QCheckBox(QString::fromUtf8(kSubrayado));
  auto* effectsLayout = new QVBoxLayout(m_effects);
  effectsLayout->addWidget(m_strikeOut);
  effectsLayout->addWidget(m_underline);
  auto* colourCaption = new QLabel(QString::fromUtf8(kColor));
  m_colour = new QComboBox;
  colourCaption->setBuddy(m_colour);
  const auto addColour = [this](const QString& name, const QColor& c) {
    QPixmap swatch(24, 12);
    swatch.fill(c);
    QPainter(&swatch).drawRect(0, 0, 23, 11);
    m_colour->addItem(QIcon(swatch), name, c);
  };
  // A colour that is not in the table gets its own entry at the top, so accepting without touching
  // the box gives the same colour back. Color() reads it from the item's data, not from its name.
  bool known = false;
  for (const auto& c : kColores) known = known || QColor(c.r, c.g, c.b) == colour;
  if (!known) addColour(QString::fromUtf8(kPersonalizado), colour);
  for (const auto& c : kColores) addColour(QString::fromUtf8(c.nombre), QColor(c.r, c.g, c.b));
  m_colour->setCurrentIndex(std::max(0, static_cast<int>(m_colour->findData(colour))));
  effectsLayout->addWidget(colourCaption);
  effectsLayout->addWidget(m_colour);
  m_effects->setVisible(effects);
  auto* sampleBox = new QGroupBox(QString::fromUtf8(kMuestra));
  m_sample = new QLabel(QStringLiteral("AaBbYyZz"));
  m_sample->setAlignment(Qt::AlignCenter);
  m_sample->setMinimumHeight(48);
  (new QVBoxLayout(sampleBox))->addWidget(m_sample);
  grid->addWidget(m_effects, 3, 0);
  grid->addWidget(sampleBox, 3, 1, 1, 2);

  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QString::fromUtf8(kAceptar), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QString::fromUtf8(kCancelar), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  // The initial font, then every change updates the font and the sample.
  auto select = [](QListWidget* list, QLineEdit* edit, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchFixedString);
    if (!found.isEmpty()) list->setCurrentItem(found.front());
    // Selecting an item has already written the list's spelling into the edit. This puts the
    // caller's text back, and it also keeps a value the list does not have, such as size 13.
    edit->setText(text);
  };
  // The face the caller asked for, even where the desktop draws it with another (the face a
  // label stores must not change when only its colour does).
  select(m_families, m_familyEdit, face.isEmpty() ? QFontInfo(initial).family() : face);
  select(m_styles, m_styleEdit, QString::fromUtf8(NombreEstilo(initial.bold(), initial.italic())));
  select(m_sizes, m_sizeEdit, TextoTamano(initial.pointSizeF() > 0 ? initial.pointSizeF() : 10));
  m_strikeOut->setChecked(effects && initial.strikeOut());
  m_underline->setChecked(effects && initial.underline());
  // The signals are connected once the fields hold their first values, so Actualizar does not run
  // on half-filled fields and the single call at the end takes them all.
  for (QLineEdit* edit : {m_familyEdit, m_styleEdit, m_sizeEdit}) connect(edit, &QLineEdit::textChanged, this, [this] { Actualizar(); });
  for (QCheckBox* box : {m_strikeOut, m_underline}) connect(box, &QCheckBox::toggled, this, [this] { Actualizar(); });
  connect(m_colour, &QComboBox::currentIndexChanged, this, [this] { Actualizar(); });
  Actualizar();
}

QColor DialogoFuente::Color() const { return m_colour->currentData().value<QColor>(); }

void DialogoFuente::Actualizar() {
  using namespace textos_fuente;
  const QString family = m_familyEdit->text().trimmed();
  if (!family.isEmpty()) m_font.setFamily(family);
  const QString style = m_styleEdit->text().trimmed();
  // The style must match one of the names from NombreEstilo exactly, apart from blanks around it.
  // Any other text, such as a half-typed name, counts as neither bold nor italic.
  m_font.setBold(style == QString::fromUtf8(kNegrita) || style == QString::fromUtf8(kNegritaCursiva));
  m_font.setItalic(style == QString::fromUtf8(kCursiva) || style == QString::fromUtf8(kNegritaCursiva));
  const double size = LeerTamano(m_sizeEdit->text());
  if (size >= 1 && size <= 1638) m_font.setPointSizeF(size);
  m_font.setStrikeOut(m_strikeOut->isChecked());
  m_font.setUnderline(m_underline->isChecked());
  m_sample->setFont(m_font);
  QPalette sample = m_sample->palette();
  // isVisibleTo tells whether the effects box would show once the dialog does. isVisible would
  // still be false during the constructor's call, and the sample would start black whatever the
  // colour. With the effects hidden, the sample stays black.
  sample.setColor(QPalette::WindowText, m_effects->isVisibleTo(this) ? Color() : QColor(Qt::black));
  m_sample->setPalette(sample);
}

}  // namespace orv
