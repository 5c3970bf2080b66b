// The common dialogs' scene: the file dialog (detail view over a folder of a few files), the colour
// dialog and the font dialog, as the window layer shows them on screen.
#include "scenes.h"

#include "ui/dialogs/commdlg.h"
#include "ui/dialogs/dialogosqt.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>

namespace uidemo {
namespace {

// A folder with what a user keeps beside the program's files.
void FillFolder(const QString& path) {
  QDir(path).mkpath("Plantillas");
  QDir(path).mkpath("Workspaces");
  const std::pair<const char*, int> files[] = {
      {"Grafico SAN.fgr", 23 * 1024 + 17}, {"Tabla IBEX.fgt", 5120}, {"Resumen.txt", 812}, {"Cotizaciones.csv", 1264 * 1024}};
  for (const auto& [name, size] : files) {
    QFile f(path + "/" + name);
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(size, 'x'));
  }
}

QImage Picture(QWidget& dialog, const QSize& size) {
  dialog.resize(size);
  dialog.show();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  QImage image = dialog.grab().toImage();
  dialog.hide();
  return image;
}

}  // namespace

int RunCommonDialogsScene(const char* screenshot) {
  QTemporaryDir folder;
  FillFolder(folder.path());
  orv::CommonDialogRequest file;
  file.kind = orv::CommonDialogRequest::Kind::Open;
  file.title = "Abrir";
  file.filters = {{"Archivos de gráfico (*.fgr)", "*.fgr"}, {"Todos los archivos (*.*)", "*.*"}};
  file.filterIndex = 2;
  file.initialFolder = folder.path().toStdString();
  orv::CommonDialogRequest colour;
  colour.title = "Color";
  colour.colour = RGB(0, 128, 192);
  colour.customColours.assign(16, RGB(255, 255, 255));
  orv::CommonDialogRequest font;
  font.flags = CF_EFFECTS;
  font.font.lfHeight = -13;
  std::strcpy(font.font.lfFaceName, "Arial");

  std::unique_ptr<QFileDialog> files = orv::CrearDialogoArchivos(file);
  files->setViewMode(QFileDialog::Detail);
  std::unique_ptr<QColorDialog> colours = orv::CrearDialogoColor(colour);
  std::unique_ptr<orv::DialogoFuente> fonts = orv::CrearDialogoFuente(font);
  if (!screenshot) {
    files->exec();
    colours->exec();
    fonts->exec();
    return 0;
  }
  // The folder's list is read in the background: wait for it before the picture.
  for (int i = 0; i < 50; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  const QImage pictures[] = {Picture(*files, QSize(860, 420)), Picture(*colours, colours->sizeHint()),
                             Picture(*fonts, QSize(520, 380))};
  int width = 0, height = 0;
  for (const QImage& p : pictures) {
    width = std::max(width, p.width());
    height += p.height() + 8;
  }
  QImage out(width, height, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter painter(&out);
  int y = 0;
  for (const QImage& p : pictures) {
    painter.drawImage(0, y, p);
    y += p.height() + 8;
  }
  painter.end();
  return out.save(QString::fromUtf8(screenshot)) ? 0 : 1;
}

}  // namespace uidemo
