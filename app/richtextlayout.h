// The layout of the rich-text scroller's markup, apart from any drawing.
//
// The markup is a small tag language: font (size, face, style, color, background, align, valign),
// a (href and the hover style: size, face, style, color, background), img (src "#<bitmap id>",
// color, border), hr (color, width, size, align), br, p, vspace (size) and hspace (size).
// Attributes are read only as name="value" or name='value' (no blank around "="); a tag that has
// attributes has its name lowered, a bare tag ("<br>", "</font>") is compared exactly as written.
// A ">" ends the tag even inside a quoted value; "<" always opens a tag; only a line feed breaks a
// line (a carriage return is an ordinary character).
//
// DisponerRichText walks the markup once, as the window does when the text or its width changes,
// and gives back what the window draws: every piece (text run, picture, rule) at its place in the
// content, the lines with their items, the link rectangles with their targets, and the content
// height. It measures text and pictures only through CMedidorTexto, so that the arithmetic is
// tested with a fixed-width measurer and the window measures with its fonts.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"

#include <vector>

// A text style (288 bytes). Colours -1 mean none (the transparent colour when drawn). In a link's
// hover style a field may hold its inherit marker instead (see kHeredar*): the style of the text
// under the link then applies.
struct st_estilo_texto {
  char face[260];
  int size;
  int bold;
  int italic;
  int underline;
  int strikeout;
  COLORREF color;
  COLORREF background;
};
static_assert(sizeof(st_estilo_texto) == 288);

// A block: alignments (0 left / top, 1 centre / middle, 2 right / bottom) and its size.
struct st_bloque_texto {
  int halign;
  int valign;
  int width;
  int height;
};

// An item of the line being built; top is 0 when it is placed.
struct st_elemento_linea {
  int left;
  int top;
  int right;
  int bottom;
  int valign;
  CString link;
};

namespace orv::app::richtext {

inline constexpr COLORREF kSinColor = static_cast<COLORREF>(-1);
inline constexpr int kHeredarIndicador = -10;
inline constexpr COLORREF kHeredarColor = 0xEEFFFFFFu;
// The height of the content pictures: what lies below is counted but not drawn.
inline constexpr int kAltoContenido = 5000;

// Arial, 12, no flags, black on no background.
st_estilo_texto EstiloDefecto();
// Every field at its inherit marker (an empty face, size 0).
st_estilo_texto EstiloHeredado();
// The hover style of a link resolved over the style of the text under it.
st_estilo_texto ResolverHover(const st_estilo_texto& hover, const st_estilo_texto& base);

// A colour value: empty leaves `color`; "none" or "transparant" give -1; "r,g,b" gives the colour
// of each number's low 8 bits; fewer than two commas leave `color`.
void LeerColor(const CString& valor, COLORREF& color);

// What the layout asks of the drawing side.
class CMedidorTexto {
public:
  virtual ~CMedidorTexto() = default;
  // The size of `texto` on one line, without wrapping, in the font of `estilo`.
  virtual CSize MedirTexto(const st_estilo_texto& estilo, const CString& texto) = 0;
  // The size of bitmap resource `id`; 0 x 0 when it cannot be loaded.
  virtual CSize TamanoImagen(UINT id) = 0;
};

// A piece to draw, in content coordinates.
struct Pieza {
  enum class Tipo { Texto, Imagen, Regla };
  Tipo tipo = Tipo::Texto;
  CRect rect;
  CString texto;                // Texto
  st_estilo_texto normal{};     // Texto: the style on top when the run was read
  st_estilo_texto hover{};      // Texto: the resolved hover style (= normal without a link)
  UINT imagen = 0;              // Imagen: the bitmap resource
  int marco = 0;                // Imagen: frame width
  COLORREF colorMarco = kSinColor;       // Imagen: frame colour (normal)
  COLORREF colorMarcoHover = kSinColor;  // Imagen: frame colour (hover)
  COLORREF colorRegla = 0;      // Regla (normal content only)
  CString enlace;               // the link target, empty for no link
};

// A flushed line: its top, height, left edge and width, and its items in line coordinates.
struct Linea {
  int y = 0;
  int alto = 0;
  int izquierda = 0;
  int ancho = 0;
  std::vector<st_elemento_linea> elementos;
};

struct Disposicion {
  std::vector<Pieza> piezas;
  std::vector<Linea> lineas;
  std::vector<CRect> enlaces;    // content coordinates, in order
  std::vector<CString> destinos; // parallel to enlaces
  int alto = 0;                  // the content height
};

// Lays `markup` out for a client `ancho` pixels wide. `colorSombra` is the rules' default colour
// (the system's button-shadow colour).
Disposicion DisponerRichText(const CString& markup, int ancho, CMedidorTexto& medidor, COLORREF colorSombra);

}  // namespace orv::app::richtext
