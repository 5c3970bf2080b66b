// Syntax colouring of the code panes.
//
// ColorearLinea splits one line of code into runs of a class (keyword, comment, string, number;
// everything else keeps the pane's ink): comments run from a "'" outside a string, or from a Rem
// that starts a statement, to the end of the line, and go on to the next line while the line ends
// in a continuation " _" (the state the function returns). The program's marker lines of generated
// code ("'¡¡ Parameters", "'Parameters !!") are comments like any other. A string runs between
// double quotes ("" inside stands for one); an unclosed string ends with its line. Numbers are
// decimal literals with an optional fraction, exponent and type suffix, and &H / &O literals.
// Keywords are the language's reserved words and statement words, compared without regard to
// case, and only as whole words (a name such as "Format" or "iFactor" is not a keyword).
//
// CColoreadoVba applies it to a document one block at a time: Qt colours a block when its text
// changes and goes on to the next block only while the carried state (an open comment) changes,
// so a keystroke colours one line.
#pragma once

#include <QColor>
#include <QStringView>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

namespace orv::vbaeditor {

enum class ClaseColor : unsigned char { Texto = 0, PalabraClave, Comentario, Cadena, Numero };

struct TramoColor {
  int inicio = 0;    // in UTF-16 units of the line
  int longitud = 0;
  ClaseColor clase = ClaseColor::Texto;
  bool operator==(const TramoColor&) const = default;
};

// States carried from one line to the next.
inline constexpr int kEstadoNormal = 0;
inline constexpr int kEstadoComentario = 1;  // the previous line was a comment ending in " _"

// Appends the coloured runs of `linea` (runs of Texto are not listed) to `tramos`; answers the
// state for the next line. `estado` is the state the previous line left (-1 counts as normal).
int ColorearLinea(QStringView linea, int estado, std::vector<TramoColor>& tramos);

// Whether a word is a keyword of the colouring (without regard to case).
bool EsPalabraClave(QStringView palabra);

// The colours of the classes (the pane's ink is black on white).
QColor ColorDeClase(ClaseColor clase);

class CColoreadoVba : public QSyntaxHighlighter {
public:
  explicit CColoreadoVba(QTextDocument* documento);

protected:
  void highlightBlock(const QString& text) override;

private:
  QTextCharFormat m_formatos[5];
  std::vector<TramoColor> m_tramos;
};

}  // namespace orv::vbaeditor
