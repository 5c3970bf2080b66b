/*
 * Supplies Spanish wording for Qt's widgets, paper names, failed network requests and the date,
 * size and type of files. InstalarTextosQt registers one TraductorQt with the application, which
 * must already exist; from then on the texts Qt wants translated go through TraductorQt::translate
 * to TextoQt. That function rewrites paper names word by word with NombrePapel and looks up other
 * texts in kTextosQt. A null QString means no match and lets Qt go on to another translator or to
 * the source text. The remaining functions stand apart from that path and keep no state.
 */
#include "ui/core/textos.h"

#include "utilkit/timetext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTranslator>

#include <cstring>
#include <string_view>

namespace orv {
namespace {

// A row applies when both context and source match exactly, so "OK" and "&OK" need separate rows.
// A text used by two widgets needs a row for each: "&Undo" stands under QLineEdit and again under
// QWidgetTextControl.
struct TextoDeQt {
  const char* context;  // nullptr: any context
  // The literal as Qt passes it to translate, with its ampersands, line breaks and outer spaces.
  // "Show " with the final space is a different key from "Show".
  const char* source;
  // UTF-8 text. Markers such as %1 have to survive, because they are filled in after translation:
  // "%1 File" becomes "Archivo %1". The ampersand marks the shortcut letter and may move to
  // another one, as from "&Rename" to "Cambiar &nombre".
  const char* texto;
};

// Qt's own texts in the dialogs and boxes the layer builds from Qt widgets.
constexpr TextoDeQt kTextosQt[] = {
    // Buttons of Qt's boxes and button rows.
    {"QPlatformTheme", "OK", "Aceptar"},
    {"QPlatformTheme", "Save", "Guardar"},
    {"QPlatformTheme", "Save All", "Guardar todo"},
    {"QPlatformTheme", "Open", "Abrir"},
    {"QPlatformTheme", "&Yes", "&Sí"},
    {"QPlatformTheme", "Yes to &All", "Sí a &todo"},
    {"QPlatformTheme", "&No", "&No"},
    {"QPlatformTheme", "N&o to All", "N&o a todo"},
    {"QPlatformTheme", "Abort", "Anular"},
    {"QPlatformTheme", "Retry", "Reintentar"},
    {"QPlatformTheme", "Ignore", "Omitir"},
    {"QPlatformTheme", "Close", "Cerrar"},
    {"QPlatformTheme", "Cancel", "Cancelar"},
    {"QPlatformTheme", "Discard", "Descartar"},
    {"QPlatformTheme", "Help", "Ayuda"},
    {"QPlatformTheme", "Apply", "Aplicar"},
    {"QPlatformTheme", "Reset", "Restablecer"},
    {"QPlatformTheme", "Restore Defaults", "Restaurar valores predeterminados"},
    {"QPlatformTheme", "Don't Save", "No guardar"},
    {"QPlatformTheme", "Close without Saving", "Cerrar sin guardar"},
    {"QMessageBox", "Show Details...", "Mostrar detalles..."},
    {"QMessageBox", "Hide Details...", "Ocultar detalles..."},
    {"QMessageBox", "OK", "Aceptar"},
    {"QDialogButtonBox", "OK", "Aceptar"},
    {"QDialogButtonBox", "&OK", "&Aceptar"},
    {"QDialogButtonBox", "Cancel", "Cancelar"},
    {"QDialogButtonBox", "&Cancel", "&Cancelar"},
    {"QDialogButtonBox", "Close", "Cerrar"},
    {"QDialogButtonBox", "&Close", "&Cerrar"},
    {"QDialogButtonBox", "&Yes", "&Sí"},
    {"QDialogButtonBox", "&No", "&No"},
    {"QDialogButtonBox", "Save", "Guardar"},
    {"QDialogButtonBox", "&Save", "&Guardar"},
    {"QDialogButtonBox", "Open", "Abrir"},
    {"QDialogButtonBox", "Apply", "Aplicar"},
    {"QDialogButtonBox", "Help", "Ayuda"},
    {"QDialogButtonBox", "Reset", "Restablecer"},
    // The file dialog.
    {"QFileDialog", "Look in:", "Buscar en:"},
    // Key sequences Qt reads back as keys: they stay as they are.
    {"QFileDialog", "Alt+Left", "Alt+Left"},
    {"QFileDialog", "Alt+Right", "Alt+Right"},
    {"QFileDialog", "Alt+Up", "Alt+Up"},
    {"QFileDialog", "Back", "Atrás"},
    {"QFileDialog", "Go back", "Volver atrás"},
    {"QFileDialog", "Forward", "Adelante"},
    {"QFileDialog", "Go forward", "Ir adelante"},
    {"QFileDialog", "Parent Directory", "Subir un nivel"},
    {"QFileDialog", "Go to the parent directory", "Ir a la carpeta superior"},
    {"QFileDialog", "Create New Folder", "Crear nueva carpeta"},
    {"QFileDialog", "Create a New Folder", "Crear una nueva carpeta"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Change to list view mode", "Ver los archivos en una lista"},
    {"QFileDialog", "Detail View", "Detalles"},
    {"QFileDialog", "Change to detail view mode", "Ver los detalles de los archivos"},
    {"QFileDialog", "Sidebar", "Lugares"},
    {"QFileDialog", "List of places and bookmarks", "Lista de lugares y marcadores"},
    {"QFileDialog", "Files", "Archivos"},
    {"QFileDialog", "Files of type:", "Tipo:"},
    {"QFileDialog", "File &name:", "&Nombre:"},
    {"QFileDialog", "&Open", "&Abrir"},
    {"QFileDialog", "&Save", "&Guardar"},
    {"QFileDialog", "&Choose", "&Elegir"},
    {"QFileDialog", "Directories", "Carpetas"},
    {"QFileDialog", "Directory:", "Carpeta:"},
    {"QFileDialog", "All Files (*)", "Todos los archivos (*)"},
    {"QFileDialog", "Show ", "Mostrar "},
    {"QFileDialog", "&Rename", "Cambiar &nombre"},
    {"QFileDialog", "&Delete", "&Eliminar"},
    {"QFileDialog", "Show &hidden files", "Mostrar archivos &ocultos"},
    {"QFileDialog", "&New Folder", "&Nueva carpeta"},
    {"QFileDialog", "New Folder", "Nueva carpeta"},
    {"QFileDialog", "Recent Places", "Lugares recientes"},
    {"QFileDialog", "Find Directory", "Buscar carpeta"},
    {"QFileDialog", "Open", "Abrir"},
    {"QFileDialog", "Save As", "Guardar como"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 ya existe.\n¿Desea reemplazarlo?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nNo se encuentra el archivo.\nCompruebe que el nombre de archivo es correcto."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nNo se encuentra la carpeta.\nCompruebe que el nombre de la carpeta es correcto."},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "«%1» está protegido contra escritura.\n¿Desea eliminarlo de todas formas?"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "¿Está seguro de que desea eliminar «%1»?"},
    {"QFileDialog", "Could not delete directory.", "No se pudo eliminar la carpeta."},
    {"QFileSystemModel", "Name", "Nombre"},
    {"QFileSystemModel", "Size", "Tamaño"},
    {"QFileSystemModel", "Type", "Tipo"},
    {"QFileSystemModel", "Kind", "Tipo"},
    {"QFileSystemModel", "Date Modified", "Fecha de modificación"},
    {"QFileSystemModel", "Computer", "Equipo"},
    {"QFileSystemModel", "My Computer", "Mi PC"},
    {"QFileSystemModel", "Invalid filename", "Nombre de archivo no válido"},
    {"QFileSystemModel",
     "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     "<b>El nombre «%1» no se puede usar.</b><p>Pruebe con otro nombre, más corto o sin signos de puntuación."},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    {"QAbstractFileIconProvider", "Folder", "Carpeta de archivos"},
    {"QAbstractFileIconProvider", "Shortcut", "Acceso directo"},
    {"QAbstractFileIconProvider", "Alias", "Alias"},
    {"QAbstractFileIconProvider", "File", "Archivo"},
    {"QAbstractFileIconProvider", "%1 File", "Archivo %1"},
    {"QAbstractFileIconProvider", "Unknown", "Desconocido"},
    // The colour dialog.
    {"QColorDialog", "Select Color", "Color"},
    {"QColorDialog", "Hu&e:", "&Matiz:"},
    {"QColorDialog", "&Sat:", "&Sat.:"},
    {"QColorDialog", "&Val:", "&Brillo:"},
    {"QColorDialog", "&Red:", "&Rojo:"},
    {"QColorDialog", "&Green:", "&Verde:"},
    {"QColorDialog", "Bl&ue:", "A&zul:"},
    {"QColorDialog", "A&lpha channel:", "Canal a&lfa:"},
    {"QColorDialog", "&HTML:", "&HTML:"},
    {"QColorDialog", "&Basic colors", "Colores &básicos:"},
    {"QColorDialog", "&Custom colors", "&Colores personalizados:"},
    {"QColorDialog", "&Add to Custom Colors", "&Agregar a los colores personalizados"},
    {"QColorDialog", "&Pick Screen Color", "&Tomar un color de la pantalla"},
    {"QColorDialog", "Cursor at %1, %2\nPress ESC to cancel", "Cursor en %1, %2\nPulse ESC para cancelar"},
    // The page set-up dialog.
    {"QPrintPreviewDialog", "Page Setup", "Configurar página"},
    {"QPageSetupWidget", "Form", "Configurar página"},
    {"QPageSetupWidget", "Paper", "Papel"},
    {"QPageSetupWidget", "Page size:", "Tamaño:"},
    {"QPageSetupWidget", "Width:", "Ancho:"},
    {"QPageSetupWidget", "Height:", "Alto:"},
    {"QPageSetupWidget", "Paper source:", "Origen:"},
    {"QPageSetupWidget", "Orientation", "Orientación"},
    {"QPageSetupWidget", "Portrait", "Vertical"},
    {"QPageSetupWidget", "Landscape", "Horizontal"},
    {"QPageSetupWidget", "Reverse landscape", "Horizontal invertida"},
    {"QPageSetupWidget", "Reverse portrait", "Vertical invertida"},
    {"QPageSetupWidget", "Margins", "Márgenes"},
    {"QPageSetupWidget", "top margin", "margen superior"},
    {"QPageSetupWidget", "left margin", "margen izquierdo"},
    {"QPageSetupWidget", "right margin", "margen derecho"},
    {"QPageSetupWidget", "bottom margin", "margen inferior"},
    {"QPageSetupWidget", "Page Layout", "Diseño de página"},
    {"QPageSetupWidget", "Page order:", "Orden de las páginas:"},
    {"QPageSetupWidget", "Pages per sheet:", "Páginas por hoja:"},
    {"QPageSetupWidget", "Millimeters (mm)", "Milímetros (mm)"},
    {"QPageSetupWidget", "Inches (in)", "Pulgadas (pulg.)"},
    {"QPageSetupWidget", "Points (pt)", "Puntos (pt)"},
    {"QPageSetupWidget", "Pica (P̸)", "Picas (P̸)"},
    {"QPageSetupWidget", "Didot (DD)", "Didot (DD)"},
    {"QPageSetupWidget", "Cicero (CC)", "Cíceros (CC)"},
    {"QPageSetupWidget", "Custom", "Personalizado"},
    {"QPageSetupWidget", "mm", "mm"},
    {"QPrintDialog", "Left to Right, Top to Bottom", "De izquierda a derecha, de arriba abajo"},
    {"QPrintDialog", "Left to Right, Bottom to Top", "De izquierda a derecha, de abajo arriba"},
    {"QPrintDialog", "Right to Left, Bottom to Top", "De derecha a izquierda, de abajo arriba"},
    {"QPrintDialog", "Right to Left, Top to Bottom", "De derecha a izquierda, de arriba abajo"},
    {"QPrintDialog", "Bottom to Top, Left to Right", "De abajo arriba, de izquierda a derecha"},
    {"QPrintDialog", "Bottom to Top, Right to Left", "De abajo arriba, de derecha a izquierda"},
    {"QPrintDialog", "Top to Bottom, Left to Right", "De arriba abajo, de izquierda a derecha"},
    {"QPrintDialog", "Top to Bottom, Right to Left", "De arriba abajo, de derecha a izquierda"},
    {"QPrintDialog", "1 (1x1)", "1 (1x1)"},
    {"QPrintDialog", "2 (2x1)", "2 (2x1)"},
    {"QPrintDialog", "4 (2x2)", "4 (2x2)"},
    {"QPrintDialog", "6 (2x3)", "6 (2x3)"},
    {"QPrintDialog", "9 (3x3)", "9 (3x3)"},
    {"QPrintDialog", "16 (4x4)", "16 (4x4)"},
    // The reasons Qt gives when a file cannot be read or written.
    {"QIODevice", "No such file or directory", "No existe el archivo o la carpeta"},
    {"QIODevice", "Permission denied", "Permiso denegado"},
    {"QIODevice", "Too many open files", "Hay demasiados archivos abiertos"},
    {"QIODevice", "No space left on device", "No queda espacio en el dispositivo"},
    {"QIODevice", "Unknown error", "Error desconocido"},
    // The editing menu of Qt's text fields and pages, and the menu of its scroll bars.
    {"QLineEdit", "&Undo", "&Deshacer"},
    {"QLineEdit", "&Redo", "&Rehacer"},
    {"QLineEdit", "Cu&t", "Cor&tar"},
    {"QLineEdit", "&Copy", "&Copiar"},
    {"QLineEdit", "&Paste", "&Pegar"},
    {"QLineEdit", "Delete", "Eliminar"},
    {"QLineEdit", "Select All", "Seleccionar todo"},
    {"QWidgetTextControl", "&Undo", "&Deshacer"},
    {"QWidgetTextControl", "&Redo", "&Rehacer"},
    {"QWidgetTextControl", "Cu&t", "Cor&tar"},
    {"QWidgetTextControl", "&Copy", "&Copiar"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiar la &dirección del vínculo"},
    {"QWidgetTextControl", "&Paste", "&Pegar"},
    {"QWidgetTextControl", "Delete", "Eliminar"},
    {"QWidgetTextControl", "Select All", "Seleccionar todo"},
    {"QScrollBar", "Scroll here", "Desplazar hasta aquí"},
    {"QScrollBar", "Left edge", "Borde izquierdo"},
    {"QScrollBar", "Top", "Principio"},
    {"QScrollBar", "Right edge", "Borde derecho"},
    {"QScrollBar", "Bottom", "Final"},
    {"QScrollBar", "Page left", "Página a la izquierda"},
    {"QScrollBar", "Page up", "Página arriba"},
    {"QScrollBar", "Page right", "Página a la derecha"},
    {"QScrollBar", "Page down", "Página abajo"},
    {"QScrollBar", "Scroll left", "Desplazar a la izquierda"},
    {"QScrollBar", "Scroll up", "Desplazar hacia arriba"},
    {"QScrollBar", "Scroll right", "Desplazar a la derecha"},
    {"QScrollBar", "Scroll down", "Desplazar hacia abajo"},
    {"QTabBar", "Scroll Left", "Desplazar a la izquierda"},
    {"QTabBar", "Scroll Right", "Desplazar a la derecha"},
};

// The words of the paper names (QPageSize), replaced one by one: "Envelope C5" is "Sobre C5".
constexpr std::pair<const char*, const char*> kPalabrasPapel[] = {
    {"Envelope", "Sobre"},          {"Letter", "Carta"},       {"Legal", "Oficio"},
    {"Executive", "Ejecutivo"},     {"Ledger", "Libro mayor"}, {"Tabloid", "Tabloide"},
    {"Folio", "Folio"},             {"Note", "Nota"},          {"Quarto", "Cuarto"},
    {"Statement", "Extracto"},      {"Double Postcard", "Postal doble"},
    {"Postcard", "Postal"},         {"Architect", "Arquitectura"},
    {"Fan-fold", "Papel continuo"}, {"German", "alemán"},      {"Extra", "extra"},
    {"Plus", "plus"},               {"Small", "pequeño"},      {"Big", "grande"},
    {"Personal", "personal"},       {"Invite", "invitación"},  {"Italian", "italiano"},
    {"Custom", "Personalizado"},    {" in)", " pulg.)"},       {" in", " pulg."},
};

// Runs the pairs of kPalabrasPapel over the name in table order, each on the result of the one
// before. "Letter Small" becomes "Carta Small" and then "Carta pequeño". A name with none of the
// words, such as "A4", comes back unchanged, so an unlisted paper still gets an answer.
QString NombrePapel(const char* source) {
  QString name = QString::fromUtf8(source);
  // The replacement is case-sensitive and also matches inside longer words, so an entry must stand
  // before any shorter one it contains. "Double Postcard" precedes "Postcard" for that reason; the
  // other way round the name would end as "Double Postal".
  for (const auto& [en, es] : kPalabrasPapel) name.replace(QString::fromUtf8(en), QString::fromUtf8(es));
  return name;
}

// Needs no translation file: the texts come from tables compiled into the program, and the class
// merely adapts TextoQt to the interface that Qt calls.
class TraductorQt : public QTranslator {
public:
  // The base class counts as empty while no translation file is loaded; answering false tells
  // installTranslator that this one has texts.
  bool isEmpty() const override { return false; }
  // The disambiguation text and the plural count take no part in the lookup, so a source text has
  // one Spanish form per context, whatever the number.
  QString translate(const char* context, const char* source, const char*, int) const override {
    return TextoQt(context, source);
  }
};

}  // namespace

// Works without the translator installed, as it reads constant tables alone. For example,
// "QDialogButtonBox" with "&Cancel" passes the paper test, matches its row and gives "&Cancelar".
QString TextoQt(const char* context, const char* source) {
  if (!source) return {};
  // A string_view must not be built from a null pointer, so a null context is replaced first.
  const std::string_view ctx = context ? context : "";
  // Paper names mix words with sizes and numbers, so they are rewritten by parts and leave here
  // before the table, which has no QPageSize rows.
  if (ctx == "QPageSize") return NombrePapel(source);
  for (const TextoDeQt& t : kTextosQt) {
    if (ctx == t.context && std::strcmp(source, t.source) == 0) return QString::fromUtf8(t.texto);
  }
  // This has to be a null QString and not the source text: Qt takes a non-null result as the
  // translation and stops asking other translators.
  return {};
}

// Does nothing before the QCoreApplication exists, and can then be called again later. Repeated
// calls for the same application leave a single installation. The record of that is a plain static
// without a lock, so calls belong on one thread.
void InstalarTextosQt() {
  // installTranslator stores the pointer without taking ownership, so the object has to outlast
  // the application.
  static auto* traductor = new TraductorQt;  // lives as long as the process
  // The application that already has the translator. It is compared and never dereferenced, so it
  // may stay set after that object is gone.
  static QCoreApplication* instalado = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app == instalado) return;
  instalado = app;
  // Qt asks the most recently installed translator first, so one added after this call can
  // override these texts.
  QCoreApplication::installTranslator(traductor);
}

// Chooses the text in three steps: a sentence for a known error, else the HTTP status, else the
// bare error number. An httpStatus of 0 or below counts as no status. Call it only for a request
// that failed: NoError has no case of its own and would be worded as a failure too.
QString TextoErrorRed(int networkError, int httpStatus) {
  switch (static_cast<QNetworkReply::NetworkError>(networkError)) {
    case QNetworkReply::ConnectionRefusedError: return "El servidor ha rechazado la conexión.";
    case QNetworkReply::RemoteHostClosedError: return "El servidor ha cerrado la conexión antes de responder.";
    case QNetworkReply::HostNotFoundError: return "No se encuentra el servidor.";
    case QNetworkReply::TimeoutError: return "Se ha agotado el tiempo de espera de la conexión.";
    case QNetworkReply::OperationCanceledError: return "Se ha cancelado la operación.";
    case QNetworkReply::SslHandshakeFailedError: return "No se pudo establecer una conexión segura con el servidor.";
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return "La red no está disponible.";
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return "La página redirige a otra dirección que no se puede seguir.";
    // The five proxy errors share one sentence, which points the user to the proxy and not to the
    // site.
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return "No se pudo conectar con el servidor proxy.";
    // Qt reports HTTP 403 as ContentAccessDenied and 401 as AuthenticationRequiredError; both get
    // the same words.
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError: return "Acceso denegado.";
    // A 404 ends here without its number, since known errors are settled before httpStatus is
    // looked at.
    case QNetworkReply::ContentNotFoundError: return "No se encuentra la página.";
    case QNetworkReply::ContentGoneError: return "La página ya no existe.";
    case QNetworkReply::ProtocolUnknownError: return "Dirección no admitida.";
    case QNetworkReply::InternalServerError: return "Error interno del servidor.";
    case QNetworkReply::ServiceUnavailableError: return "El servicio no está disponible.";
    // Errors without a case, and values outside the enum, go on to the numbered texts below, so
    // the user still gets a sentence.
    default: break;
  }
  // UnknownContentError with status 418, for example, gives "El servidor ha respondido con el
  // error 418."
  if (httpStatus > 0) return QString("El servidor ha respondido con el error %1.").arg(httpStatus);
  // With no status the Qt error number is the one clue left to show: error 99 gives "No se puede
  // conectar con el servidor (error 99)."
  return QString("No se puede conectar con el servidor (error %1).").arg(networkError);
}

// An invalid time gives an empty string. The time may be held in UTC or another zone, hence the
// conversion to local time before formatting.
QString TextoFechaArchivo(const QDateTime& time) {
  // HH is the 24-hour clock, MM the month and mm the minutes, so their case must be kept; seven
  // minutes past nine in the morning prints as "09:07".
  return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// Rounds up to whole KB, so a small file that has content does not show as 0 KB.
QString TextoTamanoArchivo(qint64 bytes) {
  // 1 byte gives 1024 / 1024 = 1, 1024 bytes give 2047 / 1024 = 1, and 1025 bytes give 2048 / 1024
  // = 2. Zero and negative sizes give 0.
  const qint64 kb = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
  // The unit stays KB at every size: 5 MB goes to PonPuntos as 5120.
  return QString::fromUtf8(PonPuntos(static_cast<double>(kb), 0).GetString()) + QStringLiteral(" KB");
}

}  // namespace orv

namespace orv {

// Uses the same words as the "Folder", "File" and "%1 File" rows of kTextosQt, so a change there
// should be repeated here to keep the wording alike.
QString TextoTipoArchivo(const QFileInfo& file) {
  // Tested before the suffix, because a folder name can hold a dot: a folder "copia.old" would
  // otherwise read "Archivo OLD".
  if (file.isDir()) return QStringLiteral("Carpeta de archivos");
  // The suffix is the part after the last dot, so "datos.tar.gz" gives "gz" and ends as "Archivo
  // GZ".
  const QString suffix = file.suffix();
  // Upper case makes "foto.jpg" and "foto.JPG" the same type. A name without a dot, or with
  // nothing after it, gets the bare word.
  return suffix.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + suffix.toUpper();
}

}  // namespace orv
