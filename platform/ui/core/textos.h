// The texts the window layer shows on its own account, in Spanish, as a Spanish desktop shows them.
//
// One table (textos.cpp) holds them: the texts of the Qt widgets the layer builds its common
// dialogs from (file, colour and page set-up dialogs, the buttons of Qt's own boxes), which a
// translator installed with the application answers from the table (no translation file of Qt is
// needed), the texts of our own font dialog, the reasons of the HTML view's error pages, and the
// form of dates and sizes in the file dialog.
#pragma once

#include "base/types.h"

#include <QString>

class QDateTime;
class QFileInfo;

namespace orv {

// Qt's text `source` of `context` in Spanish; a null QString when the table has none.
QString TextoQt(const char* context, const char* source);

// Installs the translator that answers Qt's own texts from the table (once; needs the
// application object).
void InstalarTextosQt();

// The reason an HTML page could not be shown: by the network error of the reply (a
// QNetworkReply::NetworkError) and the HTTP status when there was one (0 otherwise).
QString TextoErrorRed(int networkError, int httpStatus);

// A file's modification time as the file dialog lists it: "16/12/2026 18:35".
QString TextoFechaArchivo(const QDateTime& time);
// A file's size as the file dialog lists it: whole kilobytes, rounded up, with the display rule's
// thousands point ("1 KB", "1.235 KB").
QString TextoTamanoArchivo(qint64 bytes);

// A file's kind as the file dialog lists it: "Carpeta de archivos", "Archivo TXT", "Archivo".
QString TextoTipoArchivo(const QFileInfo& file);

// The font dialog's texts.
namespace textos_fuente {
inline constexpr const char* kTitulo = "Fuente";
inline constexpr const char* kFuente = "&Fuente:";
inline constexpr const char* kEstilo = "Est&ilo de fuente:";
inline constexpr const char* kTamano = "&Tamaño:";
inline constexpr const char* kEfectos = "Efectos";
inline constexpr const char* kTachado = "Tac&hado";
inline constexpr const char* kSubrayado = "&Subrayado";
inline constexpr const char* kColor = "&Color:";
// The colours the list offers, as the platform's font dialog names them; a colour the caller
// gave that is none of them comes first as "Personalizado".
inline constexpr struct {
  const char* nombre;
  unsigned char r, g, b;
} kColores[] = {
    {"Negro", 0, 0, 0},         {"Granate", 128, 0, 0},       {"Verde", 0, 128, 0},      {"Verde oliva", 128, 128, 0},
    {"Azul marino", 0, 0, 128}, {"Púrpura", 128, 0, 128},     {"Verde azulado", 0, 128, 128}, {"Gris", 128, 128, 128},
    {"Plateado", 192, 192, 192}, {"Rojo", 255, 0, 0},         {"Verde lima", 0, 255, 0}, {"Amarillo", 255, 255, 0},
    {"Azul", 0, 0, 255},        {"Fucsia", 255, 0, 255},      {"Aguamarina", 0, 255, 255}, {"Blanco", 255, 255, 255},
};
inline constexpr const char* kPersonalizado = "Personalizado";
inline constexpr const char* kMuestra = "Muestra";
inline constexpr const char* kNormal = "Normal";
inline constexpr const char* kCursiva = "Cursiva";
inline constexpr const char* kNegrita = "Negrita";
inline constexpr const char* kNegritaCursiva = "Negrita cursiva";
inline constexpr const char* kAceptar = "Aceptar";
inline constexpr const char* kCancelar = "Cancelar";
}  // namespace textos_fuente

}  // namespace orv
