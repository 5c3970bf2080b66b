// Syntax colouring of the code panes (see coloreado.h).
#include "vbaeditor/coloreado.h"

#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstring>

namespace orv::vbaeditor {
namespace {

// Reserved words and statement words, lower case, sorted (binary search).
constexpr const char* kPalabras[] = {
    "alias",     "and",      "any",      "as",        "attribute", "base",     "binary",   "boolean",
    "byref",     "byte",     "byval",    "call",      "case",      "compare",  "const",    "currency",
    "date",      "declare",  "defbool",   "defdbl",    "defint",   "deflng",   "defstr",
    "dim",       "do",       "double",   "each",      "else",      "elseif",   "empty",    "end",
    "endif",     "enum",     "eqv",      "erase",     "error",     "event",    "exit",     "explicit",
    "false",     "for",      "friend",   "function",  "get",       "global",   "gosub",    "goto",
    "if",        "imp",      "implements", "in",      "integer",   "is",       "let",      "lib",
    "like",      "long",     "loop",     "lset",      "me",        "mod",      "new",      "next",
    "not",       "nothing",  "null",     "object",    "on",        "option",   "optional", "or",
    "paramarray", "preserve", "print",   "private",   "property",  "public",   "raiseevent", "redim",
    "rem",       "resume",   "return",   "rset",      "select",    "set",      "single",   "static",
    "step",      "stop",     "string",   "sub",       "then",      "to",       "true",     "type",
    "typeof",    "until",    "variant",  "wend",      "while",     "with",     "withevents", "xor",
    "longlong",  "ptrsafe",  "text"};

// The binary search needs strict order, and the table above ends with "longlong", "ptrsafe" and
// "text" out of place. The sorted copy lets a new word go anywhere in the table; the views point
// at string literals, which live as long as the program.
struct Indice {
  std::array<std::string_view, std::size(kPalabras)> ordenadas{};
  Indice() {
    for (std::size_t i = 0; i < std::size(kPalabras); ++i) ordenadas[i] = kPalabras[i];
    std::sort(ordenadas.begin(), ordenadas.end());
  }
};

// Built and sorted once, at the first lookup, then shared by every later call.
const Indice& Palabras() {
  static const Indice indice;
  return indice;
}

// Longest word worth looking up, and the size of the buffer in EsPalabraClave. The longest
// keywords now have 10 letters, such as "withevents"; one of more than 16 would never match unless
// this grows.
constexpr int kLargoMaximoPalabra = 16;

bool EsLetra(QChar c) { return c.isLetter(); }
bool EsDeIdentificador(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }
bool EsHex(QChar c) { return EsDigito(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool EsBlanco(QChar c) { return c == u' ' || c == u'\t'; }

// Whether the line ends in a continuation: a blank, then "_", then only blanks.
bool ContinuaLinea(QStringView linea) {
  // Scans from the end. "x = 1 _  " drops its final blanks, finds "_" with a blank before it and
  // continues; "total_" does not, as a letter precedes the underscore. An empty line starts at -1
  // and answers false.
  int i = static_cast<int>(linea.size()) - 1;
  while (i >= 0 && EsBlanco(linea[i])) --i;
  return i >= 1 && linea[i] == u'_' && EsBlanco(linea[i - 1]);
}

// Drops empty runs, such as the one for an empty line inside a continued comment.
void Anadir(std::vector<TramoColor>& tramos, int inicio, int longitud, ClaseColor clase) {
  if (longitud <= 0) return;
  tramos.push_back(TramoColor{inicio, longitud, clase});
}

// The end of a number literal that starts at i (a digit, or "." followed by a digit).
int FinNumero(QStringView s, int i) {
  // Reads digits, fraction, exponent and suffix in that order, each part optional. "1.5e-3#" is
  // taken whole and gives i + 7; "1." gives i + 2.
  const int n = static_cast<int>(s.size());
  while (i < n && EsDigito(s[i])) ++i;
  if (i < n && s[i] == u'.') {
    ++i;
    while (i < n && EsDigito(s[i])) ++i;
  }
  if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    // Looks ahead with j and moves i only if a digit follows the letter and optional sign. In
    // "2e+" the number therefore ends after the 2.
    int j = i + 1;
    if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
    if (j < n && EsDigito(s[j])) {
      i = j;
      while (i < n && EsDigito(s[i])) ++i;
    }
  }
  if (i < n && (s[i] == u'%' || s[i] == u'&' || s[i] == u'!' || s[i] == u'#' || s[i] == u'@')) ++i;
  return i;
}

}  // namespace

bool EsPalabraClave(QStringView palabra) {
  if (palabra.isEmpty() || palabra.size() > kLargoMaximoPalabra) return false;
  // Lowers the word in a stack buffer, so a lookup allocates nothing. The length test above keeps
  // n within the buffer, and the view takes its length from n, so no terminator is needed.
  char baja[kLargoMaximoPalabra + 1];
  int n = 0;
  for (QChar c : palabra) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') {
      baja[n++] = static_cast<char>(u - u'A' + 'a');
    } else if (u >= u'a' && u <= u'z') {
      baja[n++] = static_cast<char>(u);
    } else {
      return false;  // every keyword is plain letters
    }
  }
  const std::string_view clave(baja, static_cast<std::size_t>(n));
  const auto& o = Palabras().ordenadas;
  return std::binary_search(o.begin(), o.end(), clave);
}

// Walks the line once from left to right; each branch consumes at least one character or returns.
// Strings are taken whole, so an apostrophe or a Rem inside one is never seen by the comment
// tests.
int ColorearLinea(QStringView s, int estado, std::vector<TramoColor>& tramos) {
  const int n = static_cast<int>(s.size());
  // Inside a continued comment the whole line is comment, whatever it holds. It carries the state
  // on only if it ends in a continuation itself.
  if (estado == kEstadoComentario) {
    Anadir(tramos, 0, n, ClaseColor::Comentario);
    return ContinuaLinea(s) ? kEstadoComentario : kEstadoNormal;
  }
  bool inicioSentencia = true;  // only blanks, a label or a ':' since the statement began
  int i = 0;
  while (i < n) {
    const QChar c = s[i];
    if (EsBlanco(c)) {
      ++i;
      continue;
    }
    if (c == u'\'') {
      Anadir(tramos, i, n - i, ClaseColor::Comentario);
      return ContinuaLinea(s) ? kEstadoComentario : kEstadoNormal;
    }
    if (c == u'"') {
      int j = i + 1;
      while (j < n) {
        if (s[j] == u'"') {
          // A doubled quote is skipped as a pair and the string goes on: \"a\"\"b\" is one run of
          // 6 characters. Without a closing quote, j stops at n.
          if (j + 1 < n && s[j + 1] == u'"') {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      Anadir(tramos, i, j - i, ClaseColor::Cadena);
      i = j;
      inicioSentencia = false;
      continue;
    }
    // A point opens a number only with a digit after it and no name directly before it: ".5" is
    // one, while in "x.5" the point is left out.
    if (EsDigito(c) || (c == u'.' && i + 1 < n && EsDigito(s[i + 1]) && (i == 0 || !EsDeIdentificador(s[i - 1])))) {
      const int j = FinNumero(s, i);
      // A digit run glued to letters ("x1" is a name, read below with its letters).
      if (j < n && EsDeIdentificador(s[j]) && !EsDigito(s[j])) {
        // Skips a run such as "2if" whole and uncoloured, so that its letters are not read as a
        // keyword on the next turn.
        int k = j;
        while (k < n && EsDeIdentificador(s[k])) ++k;
        i = k;
      } else {
        Anadir(tramos, i, j - i, ClaseColor::Numero);
        i = j;
      }
      inicioSentencia = false;
      continue;
    }
    if (c == u'&' && i + 1 < n && (s[i + 1] == u'H' || s[i + 1] == u'h' || s[i + 1] == u'O' || s[i + 1] == u'o')) {
      const bool hex = s[i + 1] == u'H' || s[i + 1] == u'h';
      int j = i + 2;
      while (j < n && (hex ? EsHex(s[j]) : (s[j] >= u'0' && s[j] <= u'7'))) ++j;
      // At least one digit must follow the prefix. "&H1F&" is a single run of 5 characters, but in
      // "a &Total" or "a &Horas" the "&" falls through as an operator and the name is read by
      // itself.
      if (j > i + 2) {
        if (j < n && (s[j] == u'&' || s[j] == u'%')) ++j;
        Anadir(tramos, i, j - i, ClaseColor::Numero);
        i = j;
        inicioSentencia = false;
        continue;
      }
    }
    if (EsLetra(c) || c == u'_') {
      int j = i + 1;
      while (j < n && EsDeIdentificador(s[j])) ++j;
      const QStringView palabra = s.mid(i, j - i);
      // A name after a '.' is a member ("App.Print", ".Next"), never a keyword.
      int k = i - 1;
      while (k >= 0 && EsBlanco(s[k])) --k;
      const bool miembro = k >= 0 && s[k] == u'.';
      // The word has been read whole, so "Remoto" does not match. In "x = Rem" the statement has
      // already begun, so no comment starts there.
      if (!miembro && inicioSentencia && palabra.compare(u"rem", Qt::CaseInsensitive) == 0 &&
          (j == n || EsBlanco(s[j]) || s[j] == u':')) {
        Anadir(tramos, i, n - i, ClaseColor::Comentario);
        return ContinuaLinea(s) ? kEstadoComentario : kEstadoNormal;
      }
      if (!miembro && EsPalabraClave(palabra)) Anadir(tramos, i, j - i, ClaseColor::PalabraClave);
      // A label ends with ':' and leaves the statement's start open ("Fin: Rem ...").
      int m = j;
      while (m < n && EsBlanco(s[m])) ++m;
      inicioSentencia = inicioSentencia && !miembro && m < n && s[m] == u':' && !(m + 1 < n && s[m + 1] == u'=') &&
                        !EsPalabraClave(palabra);
      i = j;
      continue;
    }
    // Any other character closes the start of the statement, and a ':' opens a new one: in "x = 1:
    // Rem nota" the comment begins at Rem. In "n:=5" the '=' closes it again at once.
    inicioSentencia = c == u':';
    ++i;
  }
  return kEstadoNormal;
}

QColor ColorDeClase(ClaseColor clase) {
  switch (clase) {
    case ClaseColor::PalabraClave: return QColor(0, 0, 160);
    case ClaseColor::Comentario: return QColor(0, 128, 0);
    case ClaseColor::Cadena: return QColor(163, 21, 21);
    case ClaseColor::Numero: return QColor(128, 0, 128);
    case ClaseColor::Texto: break;
  }
  return QColor(0, 0, 0);
}

CColoreadoVba::CColoreadoVba(QTextDocument* documento) : QSyntaxHighlighter(documento) {
  // The formats are indexed by the value of ClaseColor. Index 0, Texto, keeps its default format
  // because ColorearLinea lists no such runs. A new class needs a larger array and a higher bound
  // here.
  for (int i = 1; i < 5; ++i) m_formatos[i].setForeground(ColorDeClase(static_cast<ClaseColor>(i)));
  m_tramos.reserve(32);
}

void CColoreadoVba::highlightBlock(const QString& text) {
  // The vector is a member so that its storage is reused from block to block; it must be emptied
  // first, because ColorearLinea only appends.
  m_tramos.clear();
  const int estado = ColorearLinea(text, previousBlockState(), m_tramos);
  for (const TramoColor& t : m_tramos) setFormat(t.inicio, t.longitud, m_formatos[static_cast<int>(t.clase)]);
  // Must be set on every call, also for a line without runs: the next block reads it through
  // previousBlockState.
  setCurrentBlockState(estado);
}

}  // namespace orv::vbaeditor
