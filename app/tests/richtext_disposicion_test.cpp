// The rich-text markup laid out with a fixed-width measurer: a character is size / 2 pixels wide
// (one more when bold) and size pixels high; picture 7 is 20 x 10, others do not load. The table
// says, for each markup, what pieces, lines and link rectangles come out.
#include "app/richtextlayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace orv::app::richtext;

// Lays out short markup strings with DisponerRichText and checks the pieces, lines, links and
// height that come back. The measurer replaces real fonts and pictures with plain arithmetic, so
// each expected rectangle can be worked out by hand. Disponer runs one string in a block of fixed
// width, and each row of the Casos table pairs a markup with the function that checks its layout.
// Colour reading and the merging of hover styles are also tested directly, without a layout.
class MedidorFijo : public CMedidorTexto {
public:
  CSize MedirTexto(const st_estilo_texto& e, const CString& texto) override {
    // "abcd" at size 12 is 4 * 6 = 24 wide, and 4 * 7 = 28 in bold. The halving is an integer
    // division, so an odd size rounds down.
    return CSize(texto.GetLength() * (e.size / 2 + (e.bold ? 1 : 0)), e.size);
  }
  // A size of 0 x 0 is how the measurer reports a picture that doesn't load; the layout then
  // places no piece for it.
  CSize TamanoImagen(UINT id) override { return id == 7 ? CSize(20, 10) : CSize(0, 0); }
};

// Width of the block in pixels. Centred lines are placed around its middle, 150.
constexpr int kAncho = 300;
// The colour a rule takes when its tag names none.
constexpr COLORREF kSombra = RGB(128, 128, 128);

Disposicion Disponer(const char* markup) {
  MedidorFijo medidor;
  return DisponerRichText(CString(markup), kAncho, medidor, kSombra);
}

// Gives the text pieces in layout order and leaves out rules and pictures, so a row can check
// where the tags split the text.
std::vector<std::string> Textos(const Disposicion& d) {
  std::vector<std::string> t;
  for (const Pieza& p : d.piezas)
    if (p.tipo == Pieza::Tipo::Texto) t.emplace_back(p.texto.View());
  return t;
}

// The pointer goes into d.piezas and is valid only while d lives. It is null when there is no text
// piece, so a row that dereferences it needs a markup that leaves some text.
const Pieza* PrimeraTexto(const Disposicion& d) {
  for (const Pieza& p : d.piezas)
    if (p.tipo == Pieza::Tipo::Texto) return &p;
  return nullptr;
}

struct Caso {
  const char* nombre;
  const char* markup;
  // A failed ASSERT returns from this function only, so the remaining rows of the table still run.
  std::function<void(const Disposicion&)> comprobar;
};

const std::vector<Caso>& Casos() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<Caso> casos = {
      {"un texto centrado en su linea", "abcd",
       [](const Disposicion& d) {
         ASSERT_EQ(d.lineas.size(), 1u);
         // Four characters of 6 pixels make 24, and half of that left of the middle is 150 - 12 =
         // 138.
         EXPECT_EQ(d.lineas[0].ancho, 24);
         EXPECT_EQ(d.lineas[0].izquierda, kAncho / 2 - 12);
         EXPECT_EQ(d.piezas[0].rect, CRect(138, 0, 162, 12));
         EXPECT_EQ(d.alto, 12);
       }},
      {"BR desnuda en mayusculas no corta la linea", "ab<BR>cd",
       [](const Disposicion& d) {
         // The tag breaks no line but still ends a piece, hence two texts on one line.
         ASSERT_EQ(d.lineas.size(), 1u);
         EXPECT_EQ(Textos(d), (std::vector<std::string>{"ab", "cd"}));
         EXPECT_EQ(d.alto, 12);
       }},
      {"BR en mayusculas con un atributo si corta", "ab<BR clear=\"all\">cd",
       [](const Disposicion& d) {
         ASSERT_EQ(d.lineas.size(), 2u);
         // With an attribute the upper-case name is recognised, and the second line starts below
         // the first one's 12 pixels.
         EXPECT_EQ(d.lineas[1].y, 12);
         EXPECT_EQ(d.alto, 24);
       }},
      {"p es un salto y una linea en blanco", "ab<p>cd",
       [](const Disposicion& d) {
         ASSERT_EQ(d.lineas.size(), 2u);
         // The first line takes 12 pixels and the blank one another 12, so "cd" starts at 24 and
         // ends at 36.
         EXPECT_EQ(d.lineas[1].y, 24);
         EXPECT_EQ(d.alto, 36);
       }},
      {"dos br dan lo mismo que p", "ab<br><br>cd",
       [](const Disposicion& d) {
         // The blank line between the two breaks adds height but no entry in lineas.
         ASSERT_EQ(d.lineas.size(), 2u);
         EXPECT_EQ(d.lineas[1].y, 24);
         EXPECT_EQ(d.alto, 36);
       }},
      {"hr desnuda: 100 pixeles menos que el bloque, centrada", "<hr>",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 1u);
         EXPECT_EQ(d.piezas[0].tipo, Pieza::Tipo::Regla);
         // The rule is 300 - 100 = 200 wide, so 50 pixels stay free on each side. It is 2 thick,
         // with 2 pixels above and 2 below, which makes the 6 in the height.
         EXPECT_EQ(d.piezas[0].rect, CRect(50, 2, 250, 4));
         EXPECT_EQ(d.piezas[0].colorRegla, kSombra);
         EXPECT_EQ(d.alto, 6 + 12);  // the rule, then the blank line of the final line feed
       }},
      {"hr con cualquier atributo salvo width: 10 menos", "<hr size=\"3\">",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 1u);
         // Now 290 wide with 5 free on each side. The size attribute sets the thickness, so the
         // height is 2 + 3 + 2 = 7.
         EXPECT_EQ(d.piezas[0].rect, CRect(5, 2, 295, 5));
         EXPECT_EQ(d.alto, 7 + 12);
       }},
      {"hr con width, alineada a la derecha y de color", "<hr width=\"40\" align=\"RIGHT\" color=\"1,2,3\">",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 1u);
         // Right alignment puts the 40 pixels at 300 - 40 = 260; the value is read whatever its
         // case.
         EXPECT_EQ(d.piezas[0].rect, CRect(260, 2, 300, 4));
         EXPECT_EQ(d.piezas[0].colorRegla, RGB(1, 2, 3));
       }},
      {"hr cierra la linea que la precede", "ab<hr>cd",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 3u);
         EXPECT_EQ(d.piezas[0].rect.top, 0);
         // The text line ends at 12, so the rule starts 2 pixels lower, at 14. It ends at 16, and
         // after 2 more pixels "cd" starts at 18.
         EXPECT_EQ(d.piezas[1].rect, CRect(50, 14, 250, 16));
         EXPECT_EQ(d.piezas[2].rect.top, 18);
       }},
      {"un > dentro de un valor entre comillas cierra la etiqueta", "<font face=\"a>b\">X",
       [](const Disposicion& d) {
         // The tag ends at the first >, so the face value has no closing quote and is dropped.
         // What follows that > is plain text.
         EXPECT_EQ(Textos(d), (std::vector<std::string>{"b\">X"}));
         EXPECT_STREQ(PrimeraTexto(d)->normal.face, "Arial");
       }},
      {"un atributo con blancos junto al = no cuenta", "<font size = \"30\">x<font size =\"30\">y",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 2u);
         // Both tags are read, but their sizes are ignored, so the default of 12 stays.
         EXPECT_EQ(d.piezas[0].normal.size, 12);
         EXPECT_EQ(d.piezas[1].normal.size, 12);
       }},
      {"un valor sin comillas no cuenta y las comillas simples si", "<font size=30>x<font size='20'>y",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 2u);
         EXPECT_EQ(d.piezas[0].normal.size, 12);
         EXPECT_EQ(d.piezas[1].normal.size, 20);
       }},
      {"tamanos 0 y 2000 no cuentan, 1999 si",
       "<font size=\"0\">a</font><font size=\"2000\">b</font><font size=\"1999\">c",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 3u);
         // A size out of range leaves the inherited one in place instead of being cut to the
         // nearest limit.
         EXPECT_EQ(d.piezas[0].normal.size, 12);
         EXPECT_EQ(d.piezas[1].normal.size, 12);
         EXPECT_EQ(d.piezas[2].normal.size, 1999);
       }},
      {"colores: 300 se queda en 44, una sola coma no cambia nada, none es ninguno",
       "<font color=\"300,0,0\">a</font><font color=\"1,2\">b</font><font color=\"none\">c</font>"
       "<font background=\"transparant\" color=\"0,256,511\">d",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 4u);
         // Each component keeps its low byte: 300 - 256 = 44, and in the last tag 256 gives 0 and
         // 511 gives 255.
         EXPECT_EQ(d.piezas[0].normal.color, RGB(44, 0, 0));
         EXPECT_EQ(d.piezas[1].normal.color, RGB(0, 0, 0));
         EXPECT_EQ(d.piezas[2].normal.color, kSinColor);
         EXPECT_EQ(d.piezas[3].normal.color, RGB(0, 0, 255));
         EXPECT_EQ(d.piezas[3].normal.background, kSinColor);
       }},
      {"None en mayusculas no es ninguno", "<font color=\"None\">a",
       [](const Disposicion& d) { EXPECT_EQ(PrimeraTexto(d)->normal.color, RGB(0, 0, 0)); }},
      {"font cerrada antes del br: la linea toma la alineacion del bloque de arriba",
       "<font align=\"left\">ab</font><br>",
       [](const Disposicion& d) {
         ASSERT_EQ(d.lineas.size(), 1u);
         // Alignment is taken from the style on top when the line ends. The font is already closed
         // at the br, so the 12 pixels of "ab" are centred from 144.
         EXPECT_EQ(d.lineas[0].izquierda, kAncho / 2 - 6);
       }},
      {"font abierta en el br: alineada a la izquierda", "<font align=\"left\">ab<br></font>",
       [](const Disposicion& d) {
         ASSERT_EQ(d.lineas.size(), 1u);
         // Here the font is still on top when the br ends the line, so its left alignment applies.
         EXPECT_EQ(d.lineas[0].izquierda, 0);
       }},
      {"derecha", "<font align=\"right\">ab<br>",
       [](const Disposicion& d) { EXPECT_EQ(d.lineas[0].izquierda, kAncho - 12); }},
      {"font sin atributos no apila pero </font> desapila",
       "<font size=\"20\">a<font>b</font>c",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 3u);
         // The bare font pushes nothing, so "b" keeps size 20. Its closing tag then removes the
         // outer font, and "c" falls back to 12.
         EXPECT_EQ(d.piezas[1].normal.size, 20);
         EXPECT_EQ(d.piezas[2].normal.size, 12);
       }},
      {"</font> nunca quita el estilo de base", "</font></font><font size=\"20\">a",
       [](const Disposicion& d) { EXPECT_EQ(PrimeraTexto(d)->normal.size, 20); }},
      {"un elemento bajo queda en medio de una linea alta",
       "<font size=\"30\">A</font><font size=\"10\">b",
       [](const Disposicion& d) {
         ASSERT_EQ(d.lineas.size(), 1u);
         EXPECT_EQ(d.lineas[0].alto, 30);
         // The line is as high as its tallest piece, 30, and the low one is centred in it: (30 -
         // 10) / 2 = 10. The next two rows move the same piece to 0 and to 30 - 10 = 20.
         EXPECT_EQ(d.piezas[1].rect.top, 10);
         EXPECT_EQ(d.piezas[1].rect.Height(), 10);
       }},
      {"y arriba con valign top", "<font size=\"30\">A</font><font size=\"10\" valign=\"top\">b",
       [](const Disposicion& d) { EXPECT_EQ(d.piezas[1].rect.top, 0); }},
      {"y abajo con valign bottom", "<font size=\"30\">A</font><font size=\"10\" valign=\"Bottom\">b",
       [](const Disposicion& d) { EXPECT_EQ(d.piezas[1].rect.top, 20); }},
      {"estilos: letras, mayusculas y -x", "<font style=\"bIu\">a</font><font style=\"b-B\">b",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 2u);
         EXPECT_EQ(d.piezas[0].normal.bold, 1);
         EXPECT_EQ(d.piezas[0].normal.italic, 1);
         EXPECT_EQ(d.piezas[0].normal.underline, 1);
         EXPECT_EQ(d.piezas[0].normal.strikeout, 0);
         // The letters are applied from left to right, so "-B" switches off the bold that "b" had
         // just set.
         EXPECT_EQ(d.piezas[1].normal.bold, 0);
       }},
      {"un enlace con hover en negrita mide lo mismo en los dos estados",
       "x<a href=\"http://a\" style=\"b\">abcd</a>y",
       [](const Disposicion& d) {
         ASSERT_EQ(d.enlaces.size(), 1u);
         EXPECT_EQ(d.destinos[0], "http://a");
         // The bold hover state needs 4 * 7 = 28 and the normal one 4 * 6 = 24. The wider is
         // reserved, so the text after the link needn't move when the state changes.
         EXPECT_EQ(d.enlaces[0].Width(), 4 * 7);
         const Pieza& enlace = d.piezas[1];
         EXPECT_EQ(enlace.rect, d.enlaces[0]);
         EXPECT_EQ(enlace.normal.bold, 0);
         EXPECT_EQ(enlace.hover.bold, 1);
         EXPECT_TRUE(d.piezas[2].enlace.IsEmpty());
       }},
      {"el hover hereda lo que no dice", "<font size=\"20\" color=\"1,1,1\"><a href=\"m\" color=\"9,9,9\">ab</a>",
       [](const Disposicion& d) {
         const Pieza& p = *PrimeraTexto(d);
         // Size and face come from the enclosing font, because the link gives neither. Its colour
         // goes to the hover style alone, and the normal one stays as it was.
         EXPECT_EQ(p.hover.size, 20);
         EXPECT_EQ(p.hover.color, RGB(9, 9, 9));
         EXPECT_EQ(p.normal.color, RGB(1, 1, 1));
         EXPECT_STREQ(p.hover.face, "Arial");
       }},
      {"los rectangulos de enlace van en coordenadas del contenido",
       "uno<br><a href=\"#1\">dos</a><br><font align=\"left\"><a href=\"#2\">tres</a>",
       [](const Disposicion& d) {
         ASSERT_EQ(d.enlaces.size(), 2u);
         // "dos" is 18 wide, so it runs from 150 - 9 = 141 to 159 on the second line. "tres" is
         // aligned left on the third and is closed by the end of the markup, not by a br.
         EXPECT_EQ(d.enlaces[0], CRect(141, 12, 159, 24));
         EXPECT_EQ(d.enlaces[1], CRect(0, 24, 24, 36));
         EXPECT_EQ(d.destinos[1], "#2");
       }},
      {"un retorno de carro es un caracter mas", "a\rb",
       [](const Disposicion& d) {
         // A carriage return neither breaks the line nor splits the piece; a line feed does break
         // it, as the next row shows.
         EXPECT_EQ(Textos(d), (std::vector<std::string>{"a\rb"}));
         EXPECT_EQ(d.lineas.size(), 1u);
       }},
      {"un marcado que acaba dentro de una etiqueta no dibuja su ultima linea", "uno\ndos<font",
       [](const Disposicion& d) {
         // The unfinished tag stops the layout before "dos" is placed, so neither its text nor its
         // height counts.
         EXPECT_EQ(Textos(d), (std::vector<std::string>{"uno"}));
         EXPECT_EQ(d.alto, 12);
       }},
      {"una linea en blanco mide un blanco de la fuente de arriba", "<font size=\"20\">\n\n",
       [](const Disposicion& d) {
         EXPECT_TRUE(d.piezas.empty());
         // Each line feed ends a blank line of 20 pixels, the height of the font on top, and the
         // end of the markup adds one more.
         EXPECT_EQ(d.alto, 40 + 20);
       }},
      {"vspace y hspace", "a<vspace size=\"7\">b<hspace size=\"5\">c",
       [](const Disposicion& d) {
         ASSERT_EQ(d.lineas.size(), 2u);
         // vspace ends the first line and adds its 7 pixels: 12 + 7 = 19. The second line is 6 + 5
         // + 6 = 17 wide, with the hspace in the middle.
         EXPECT_EQ(d.lineas[1].y, 19);
         EXPECT_EQ(d.lineas[1].ancho, 17);
         EXPECT_EQ(d.piezas[2].rect.left - d.piezas[1].rect.right, 5);
       }},
      {"imagen con marco y enlace", "<a href=\"w\"><img src=\"#7\" border=\"3\" color=\"1,2,3\"></a>",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 1u);
         EXPECT_EQ(d.piezas[0].tipo, Pieza::Tipo::Imagen);
         // The border is added on both sides: 20 + 2 * 3 = 26 wide and 10 + 2 * 3 = 16 high.
         EXPECT_EQ(d.piezas[0].rect.Width(), 26);
         EXPECT_EQ(d.piezas[0].rect.Height(), 16);
         EXPECT_EQ(d.piezas[0].colorMarco, RGB(1, 2, 3));
         EXPECT_EQ(d.piezas[0].colorMarcoHover, RGB(1, 2, 3));  // the hover colour inherits
         EXPECT_EQ(d.enlaces.size(), 1u);
       }},
      {"imagen con marco por defecto; una fuente sin # o que no carga no pone nada",
       "<img src=\"#7\"><img src=\"7\"><img src=\"#8\">",
       [](const Disposicion& d) {
         ASSERT_EQ(d.piezas.size(), 1u);
         // With no border attribute the frame is 2 pixels on each side, 20 + 2 * 2 = 24, and it
         // has no colour.
         EXPECT_EQ(d.piezas[0].rect.Width(), 24);
         EXPECT_EQ(d.piezas[0].colorMarco, kSinColor);
       }},
      {"etiquetas desconocidas, <> y a desnuda no hacen nada", "a<b>b<>c<a>d<xyz q=\"1\">e",
       [](const Disposicion& d) {
         // Ignored tags still end the piece before them, which is why the text comes out in five
         // parts.
         EXPECT_EQ(Textos(d), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
         EXPECT_TRUE(d.enlaces.empty());
       }},
      {"un solo blanco despues del nombre y comillas sueltas", "<font  face=\"Courier New\" \"x\">a",
       [](const Disposicion& d) { EXPECT_STREQ(PrimeraTexto(d)->normal.face, "Courier New"); }},
      {"un contenido mas alto que las imagenes cuenta en la altura", "<vspace size=\"6000\">a",
       [](const Disposicion& d) { EXPECT_EQ(d.alto, 6012); }},
  };
  return casos;
}

TEST(RichTextDisposicion, TablaDeMarcados) {
  for (const Caso& c : Casos()) {
    // Adds the row's name to a failure message, which otherwise would show only the line inside
    // the check.
    SCOPED_TRACE(c.nombre);
    c.comprobar(Disponer(c.markup));
  }
}

TEST(RichTextDisposicion, LeerColor) {
  struct C {
    // The value to read, the colour held before the call and the one expected after it. They
    // differ only where the value is accepted.
    const char* valor;
    COLORREF antes;
    COLORREF despues;
  };
  // With fewer than two commas the colour isn't touched: "1,2" leaves 7. A fourth component is
  // ignored, and a component that isn't a plain number, such as " 1" or "x", counts as 0.
  const C casos[] = {
      {"", RGB(1, 1, 1), RGB(1, 1, 1)},         {"none", 0, kSinColor},
      {"transparant", 0, kSinColor},            {"transparent", 5, 5},
      {"300,0,0", 0, RGB(44, 0, 0)},            {"1,2", 7, 7},
      {"10,20,30,40", 0, RGB(10, 20, 30)},      {" 1,x,3", 0, RGB(0, 0, 3)},
      {"255,255,255", 0, RGB(255, 255, 255)},
  };
  for (const C& c : casos) {
    SCOPED_TRACE(c.valor);
    // LeerColor writes through the reference, so starting from a known colour tells "left alone"
    // from "set to black".
    COLORREF color = c.antes;
    LeerColor(CString(c.valor), color);
    EXPECT_EQ(color, c.despues);
  }
}

TEST(RichTextDisposicion, RegistrosYEstilos) {
  // Pins the size of the record, so a field added or resized shows up here.
  EXPECT_EQ(sizeof(st_estilo_texto), 288u);
  const st_estilo_texto d = EstiloDefecto();
  EXPECT_STREQ(d.face, "Arial");
  EXPECT_EQ(d.size, 12);
  EXPECT_EQ(d.color, RGB(0, 0, 0));
  EXPECT_EQ(d.background, kSinColor);
  // An inherited style takes what it doesn't set from the base style. Underline is the one field
  // set here, so the result has it while size, bold and colour come from d.
  st_estilo_texto h = EstiloHeredado();
  h.underline = 1;
  const st_estilo_texto r = ResolverHover(h, d);
  EXPECT_EQ(r.underline, 1);
  EXPECT_EQ(r.bold, 0);
  EXPECT_EQ(r.size, 12);
  EXPECT_EQ(r.color, d.color);
}

}  // namespace
