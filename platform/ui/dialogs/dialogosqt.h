// The Qt dialogs behind the common dialogs (file, folder, colour, font, page set-up), built with
// every text they show in Spanish: Qt's own texts come from the layer's table (ui/core/textos.h),
// the file list's dates and sizes are written as a Spanish desktop writes them, and the font
// dialog is our own (Qt's lists the font files' own English style names). The screen, the tests
// and the pictures build them through the same functions.
#pragma once

#include "ui/core/modaldriver.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <memory>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPageSetupDialog;
class QPrinter;

namespace orv {

// Open, save (`request.kind`) or folder dialog.
std::unique_ptr<QFileDialog> CrearDialogoArchivos(const CommonDialogRequest& request);
std::unique_ptr<QColorDialog> CrearDialogoColor(const CommonDialogRequest& request);
std::unique_ptr<QPageSetupDialog> CrearDialogoPagina(QPrinter& printer);

// The font dialog: family, style ("Normal", "Cursiva", "Negrita", "Negrita cursiva") and size
// in points (a decimal comma is read and written), the effects with CF_EFFECTS (struck out,
// underlined and the colour, from the platform's sixteen named colours), and a sample in the font
// and colour chosen. `face`: the face the caller named (shown as it is, also where the desktop
// draws it with another); empty: the face `initial` is drawn with.
class DialogoFuente : public QDialog {
public:
  DialogoFuente(const QFont& initial, bool effects, const QColor& colour = Qt::black, const QString& face = QString());
  QFont Fuente() const { return m_font; }
  QColor Color() const;

private:
  void Actualizar();

  QFont m_font;
  QLineEdit* m_familyEdit;
  QListWidget* m_families;
  QLineEdit* m_styleEdit;
  QListWidget* m_styles;
  QLineEdit* m_sizeEdit;
  QListWidget* m_sizes;
  QGroupBox* m_effects;
  QCheckBox* m_strikeOut;
  QCheckBox* m_underline;
  QComboBox* m_colour;
  QLabel* m_sample;
};

std::unique_ptr<DialogoFuente> CrearDialogoFuente(const CommonDialogRequest& request);

}  // namespace orv
