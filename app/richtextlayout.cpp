/*
 * Turns the markup into placed pieces in one pass over its characters. Text mode gathers a run and
 * tag mode gathers a name and quoted values; the ">" applies the tag and returns to text mode.
 * Runs and pictures first wait in a pending line, because their final place depends on the width
 * and height of the whole line; flushing it moves them into the result in content coordinates.
 * Rules skip that line: they close it and go straight into the result. Font tags work on two
 * stacks, styles and blocks, whose tops apply to whatever is placed next.
 */
#include "app/richtextlayout.h"

#include "app/comandosmarco.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace orv::app::richtext {
namespace {

// Decimal values: their leading digits, 0 when there are none.
int Decimal(const std::string& valor) { return UnidadesDeTexto(valor.c_str()); }

// Lowers ASCII letters only; other bytes pass unchanged, whatever the locale.
std::string Minusculas(std::string texto) {
  for (char& c : texto)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return texto;
}

// Keeps at most 259 characters, so the terminator always fits in the 260-byte field.
void PonerCara(st_estilo_texto& estilo, const std::string& cara) {
  const std::size_t n = std::min<std::size_t>(cara.size(), sizeof(estilo.face) - 1);
  std::memcpy(estilo.face, cara.data(), n);
  estilo.face[n] = '\0';
}

// One letter of the style attribute: "-x" or "-X" clears, else x or X sets, else unchanged.
void Bandera(const std::string& valor, char letra, int& bandera) {
  const char mayuscula = static_cast<char>(letra - 'a' + 'A');
  const std::string quitar1{'-', letra};
  const std::string quitar2{'-', mayuscula};
  // The "-x" form is tested first because it also contains the plain letter. "-bi" clears bold,
  // then sets italic, since no "-i" is found.
  if (valor.find(quitar1) != std::string::npos || valor.find(quitar2) != std::string::npos) bandera = 0;
  else if (valor.find(letra) != std::string::npos || valor.find(mayuscula) != std::string::npos) bandera = 1;
}

// The attributes a font and a link share; true when `nombre` was one of them.
bool AtributoEstilo(st_estilo_texto& estilo, const std::string& nombre, const std::string& valor) {
  if (nombre == "size") {
    const int n = Decimal(valor);
    // A size out of range keeps the earlier one. Letting 0 in would turn a link's size into the
    // inherit marker.
    if (n >= 1 && n <= 1999) estilo.size = n;
  } else if (nombre == "face") {
    PonerCara(estilo, valor);
  } else if (nombre == "style") {
    Bandera(valor, 'b', estilo.bold);
    Bandera(valor, 'i', estilo.italic);
    Bandera(valor, 'u', estilo.underline);
    Bandera(valor, 's', estilo.strikeout);
  } else if (nombre == "color") {
    LeerColor(CString(valor), estilo.color);
  } else if (nombre == "background") {
    LeerColor(CString(valor), estilo.background);
  } else {
    // False tells the font branch to try align and valign next. A known name gives true even when
    // its value was rejected.
    return false;
  }
  return true;
}

// An item of the line being built, with what draws it.
struct Pendiente {
  st_elemento_linea elemento;
  Pieza pieza;  // rect still in line coordinates (left = pen x, top 0)
};

// Holds the state of one scan. Disponer moves the result out at the end, so an object serves for
// one markup.
class Maquetador {
public:
  Maquetador(int ancho, CMedidorTexto& medidor, COLORREF sombra)
      : m_medidor(medidor), m_sombra(sombra) {
    // These bottom entries are never popped, so back() is valid throughout. Without a font tag the
    // text is centred both ways.
    m_estilos.push_back(EstiloDefecto());
    m_bloques.push_back(st_bloque_texto{1, 1, ancho, kAltoContenido});
    m_estilo = m_estilos.back();
    m_bloque = m_bloques.back();
    m_hover = EstiloHeredado();
  }

  Disposicion Disponer(const CString& markup) {
    std::string s(markup.View());
    // The added line feed flushes the last line. It also means that empty markup gets the height
    // of one blank line.
    s += '\n';
    bool etiqueta = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (!etiqueta) {
        etiqueta = Texto(c);
        continue;
      }
      if (c == '>') {
        etiqueta = false;
        const Salto salto = Procesar();
        m_buffer.clear();
        m_nombre.clear();
        m_comilla = 0;
        if (salto == Salto::Br) {
          // The break replaces the ">" and is read again, so a tag break takes the same path as a
          // line feed in the text.
          s[i] = '\n';
          --i;  // scanned again in text mode
        } else if (salto == Salto::P && i > 0) {
          // Two line feeds: the first ends the line, the second adds a blank one. In "ab<p>cd" the
          // characters at 3 and 4 are overwritten and the scan resumes at 3.
          s[i - 1] = '\n';
          s[i] = '\n';
          i -= 2;
        }
        continue;
      }
      CaracterEtiqueta(c);
    }
    m_d.alto = m_y;
    return std::move(m_d);
  }

private:
  enum class Salto { Ninguno, Br, P };

  // ---- text mode; true when a tag opens
  bool Texto(char c) {
    if (c == '<') {
      // The run is placed before the tag is read, so it keeps the style and link in force while it
      // was gathered.
      if (!m_run.empty()) {
        RenderRun();
        m_lineaVacia = false;
      }
      m_nombre.clear();
      m_buffer.clear();
      m_run.clear();
      m_comilla = 0;
      return true;
    }
    if (c == '\n') {
      if (m_lineaVacia) {
        // A blank line is as tall as a space in the current style. It only moves the pen down and
        // records no Linea.
        m_y += m_medidor.MedirTexto(m_estilos.back(), " ").cy;
      } else {
        if (!m_run.empty()) RenderRun();
        // Flushing reads m_y as the top of the line, so the height is added afterwards.
        Volcar();
        m_y += m_altoLinea;
      }
      m_elementos.clear();
      m_altoLinea = 0;
      m_x = 0;
      m_run.clear();
      m_lineaVacia = true;
      return false;
    }
    m_run += c;
    m_lineaVacia = false;
    return false;
  }

  // ---- tag mode
  void CaracterEtiqueta(char c) {
    // A blank outside quotes ends a word. The first word becomes the tag name and later unquoted
    // words are dropped. In font size="14" the name is "font", then "size" receives "14" at the
    // closing quote.
    if (c == ' ' && m_comilla == 0) {
      if (!m_buffer.empty()) {
        if (m_nombre.empty()) {
          m_nombre = Minusculas(m_buffer);
          // Defaults are set before any attribute is read, so that attributes override them.
          Defectos();
        }
        m_buffer.clear();
      }
      return;
    }
    if (c == '"' || c == '\'') {
      // Only the kind of quote that opened the value closes it; the other kind is kept as part of
      // the value.
      if (m_comilla != 0 && c == m_comilla) {
        Atributo(m_atributo, m_buffer);
        m_buffer.clear();
        m_comilla = 0;
        return;
      }
      if (m_comilla == 0) {
        if (!m_buffer.empty() && m_buffer.back() == '=') {
          std::string nombre = m_buffer.substr(0, m_buffer.size() - 1);
          while (!nombre.empty() && nombre.back() == ' ') nombre.pop_back();
          m_atributo = Minusculas(nombre);
          m_buffer.clear();
          m_comilla = c;
        }
        return;  // a quote not right after "=" is dropped
      }
    }
    m_buffer += c;
  }

  // The defaults of a tag, when its name is read.
  void Defectos() {
    // Starting from the tops of the stacks lets a nested font change just the attributes it names.
    if (m_nombre == "font") {
      m_estilo = m_estilos.back();
      m_bloque = m_bloques.back();
    } else if (m_nombre == "a") {
      // Clears the hover attributes of the previous link, which would otherwise carry over.
      m_hover = EstiloHeredado();
    } else if (m_nombre == "img") {
      m_fuente.clear();
      m_colorMarco = kSinColor;
      m_anchoMarco = 2;
    } else if (m_nombre == "hr") {
      DefectosRegla(10);
    }
  }

  // `menos` is how much shorter than the block the rule is: in a block 300 wide, 290 for a tag
  // with attributes and 200 for a bare one.
  void DefectosRegla(int menos) {
    m_anchoRegla = m_bloques.back().width - menos;
    m_grosorRegla = 2;
    m_colorRegla = m_sombra;
    m_alineaRegla = 1;
  }

  // Runs at each closing quote, before the tag ends. Font attributes gather in working copies
  // until the ">", while vspace and hspace move the pen at once.
  void Atributo(const std::string& nombre, const std::string& valor) {
    if (m_nombre == "font") {
      if (AtributoEstilo(m_estilo, nombre, valor)) return;
      const std::string v = Minusculas(valor);
      if (nombre == "align") {
        if (v == "left") m_bloque.halign = 0;
        else if (v == "center") m_bloque.halign = 1;
        else if (v == "right") m_bloque.halign = 2;
      } else if (nombre == "valign") {
        if (v == "top") m_bloque.valign = 0;
        else if (v == "middle") m_bloque.valign = 1;
        else if (v == "bottom") m_bloque.valign = 2;
      }
    } else if (m_nombre == "a") {
      // The target stays in force across lines and font tags until "/a" empties it or another href
      // replaces it.
      if (nombre == "href") m_enlace = CString(valor);
      else AtributoEstilo(m_hover, nombre, valor);
    } else if (m_nombre == "img") {
      if (nombre == "src") {
        if (!valor.empty()) m_fuente = valor;
      } else if (nombre == "color") {
        LeerColor(CString(valor), m_colorMarco);
      } else if (nombre == "border") {
        if (!valor.empty()) m_anchoMarco = Decimal(valor);
      }
    } else if (m_nombre == "hr") {
      if (nombre == "color") LeerColor(CString(valor), m_colorRegla);
      else if (nombre == "width") m_anchoRegla = Decimal(valor);
      else if (nombre == "size") m_grosorRegla = Decimal(valor);
      else if (nombre == "align") {
        const std::string v = Minusculas(valor);
        m_alineaRegla = v == "left" ? 0 : v == "right" ? 2 : 1;
      }
    } else if (m_nombre == "vspace") {
      if (nombre == "size") {
        // The open line must be flushed first, or the space would push it down instead of
        // following it.
        CerrarLinea();
        m_y += Decimal(valor);
      }
    } else if (m_nombre == "hspace") {
      if (nombre == "size") m_x += Decimal(valor);
    }
  }

  // Flushes a line that is not empty, then starts a new one (rules and vertical space).
  void CerrarLinea() {
    // Unlike a line feed, this adds no height when the line is empty.
    if (!m_lineaVacia) {
      Volcar();
      m_y += m_altoLinea;
    }
    m_elementos.clear();
    m_altoLinea = 0;
    m_x = 0;
  }

  Salto Procesar() {
    // A name is stored only when a blank follows it, so a tag without blanks is still whole in the
    // buffer.
    const bool desnuda = m_nombre.empty();
    const std::string& b = m_buffer;
    if (!desnuda && m_nombre == "font") {
      // Both stacks are pushed even if only one changed, so that "/font" can pop them together.
      m_estilos.push_back(m_estilo);
      m_bloques.push_back(m_bloque);
    } else if (desnuda && b == "/font") {
      // Surplus closing tags are ignored, which keeps the default entries in place.
      if (m_estilos.size() > 1) m_estilos.pop_back();
      if (m_bloques.size() > 1) m_bloques.pop_back();
    } else if ((desnuda && b == "hr") || (!desnuda && m_nombre == "hr")) {
      if (desnuda) DefectosRegla(100);
      Regla();
    } else if (desnuda && b == "/a") {
      m_enlace.Empty();
    } else if (!desnuda && m_nombre == "img") {
      // "#120" asks for bitmap 120; a source without "#" places nothing.
      if (!m_fuente.empty() && m_fuente[0] == '#') Imagen(static_cast<UINT>(Decimal(m_fuente.substr(1))));
      m_colorMarco = kSinColor;
      m_anchoMarco = 0;
      m_fuente.clear();
    } else if (m_nombre == "br" || (desnuda && b == "br")) {
      return Salto::Br;
    } else if (m_nombre == "p" || (desnuda && b == "p")) {
      return Salto::P;
    }
    return Salto::Ninguno;
  }

  void Regla() {
    CerrarLinea();
    const int anchoBloque = m_bloques.back().width;
    // Centred by halves: a block of 300 and a rule of 200 give 150 - 100 = 50.
    int x0 = anchoBloque / 2 - m_anchoRegla / 2;
    if (m_alineaRegla == 0) x0 = 0;
    else if (m_alineaRegla == 2) x0 = anchoBloque - m_anchoRegla;
    Pieza p;
    p.tipo = Pieza::Tipo::Regla;
    // Two free rows above and two below: a rule 2 thick fills rows m_y + 2 and m_y + 3 and takes 6
    // in all.
    p.rect = CRect(x0, m_y + 2, x0 + m_anchoRegla, m_y + 2 + m_grosorRegla);
    p.colorRegla = m_colorRegla;
    m_d.piezas.push_back(p);
    m_y += m_grosorRegla + 4;
  }

  void Imagen(UINT id) {
    const CSize tam = m_medidor.TamanoImagen(id);
    if (tam.cx <= 0 || tam.cy <= 0) return;  // not loadable: nothing is placed
    Pieza p;
    p.tipo = Pieza::Tipo::Imagen;
    p.imagen = id;
    p.marco = m_anchoMarco;
    p.colorMarco = m_colorMarco;
    p.enlace = m_enlace;
    if (!m_enlace.IsEmpty()) {
      // A link without a colour of its own keeps the normal frame colour on hover.
      const COLORREF hover = m_hover.color == kHeredarColor ? m_colorMarco : m_hover.color;
      p.colorMarcoHover = hover;
    } else {
      p.colorMarcoHover = m_colorMarco;
    }
    // The frame counts on both sides: a 32 x 16 picture with a frame of 2 takes 36 x 20.
    Colocar(tam.cx + 2 * m_anchoMarco, tam.cy + 2 * m_anchoMarco, std::move(p));
    m_lineaVacia = false;
  }

  void RenderRun() {
    const st_estilo_texto& estilo = m_estilos.back();
    const CString texto(m_run);
    CSize tam = m_medidor.MedirTexto(estilo, texto);
    Pieza p;
    p.tipo = Pieza::Tipo::Texto;
    p.texto = texto;
    p.normal = estilo;
    p.hover = estilo;
    p.enlace = m_enlace;
    if (!m_enlace.IsEmpty()) {
      p.hover = ResolverHover(m_hover, estilo);
      const CSize hover = m_medidor.MedirTexto(p.hover, texto);
      // Reserves room for a wider hover style, so the run does not need to move when hot: 40 x 12
      // against 46 x 14 takes 46 x 14. The width alone decides.
      if (hover.cx > tam.cx) tam = hover;
    }
    Colocar(tam.cx, tam.cy, std::move(p));
  }

  void Colocar(int w, int h, Pieza pieza) {
    m_altoLinea = std::max(m_altoLinea, h);
    Pendiente item;
    // The vertical alignment is fixed here for each item. The horizontal one is read at the flush,
    // from the block then on top.
    item.elemento = st_elemento_linea{m_x, 0, m_x + w, h, m_bloques.back().valign, pieza.enlace};
    pieza.rect = CRect(m_x, 0, m_x + w, h);
    item.pieza = std::move(pieza);
    m_elementos.push_back(std::move(item));
    m_x += w;
  }

  void Volcar() {
    const int ancho = m_x;
    const int alto = m_altoLinea;
    const st_bloque_texto& bloque = m_bloques.back();
    // A line is not wrapped, so one wider than its block starts left of 0 when centred: 50 - 80 =
    // -30 for 160 in 100.
    int izquierda = bloque.width / 2 - ancho / 2;
    if (bloque.halign == 0) izquierda = 0;
    else if (bloque.halign == 2) izquierda = bloque.width - ancho;
    Linea linea;
    linea.y = m_y;
    linea.alto = alto;
    linea.izquierda = izquierda;
    linea.ancho = ancho;
    for (Pendiente& item : m_elementos) {
      const int h = item.elemento.bottom - item.elemento.top;
      int top = alto / 2 - h / 2;
      if (item.elemento.valign == 0) top = 0;
      else if (item.elemento.valign == 2) top = alto - h;
      st_elemento_linea e = item.elemento;
      e.top = top;
      e.bottom = top + h;
      linea.elementos.push_back(e);
      Pieza p = std::move(item.pieza);
      p.rect = CRect(izquierda + e.left, m_y + top, izquierda + e.right, m_y + top + h);
      // Each run or picture of a link gets its own rectangle. Both vectors grow together, since
      // the window uses one index for both.
      if (!e.link.IsEmpty()) {
        m_d.enlaces.push_back(p.rect);
        m_d.destinos.push_back(e.link);
      }
      m_d.piezas.push_back(std::move(p));
    }
    m_d.lineas.push_back(std::move(linea));
  }

  CMedidorTexto& m_medidor;
  COLORREF m_sombra;
  Disposicion m_d;

  // Both stacks have the same depth and are never empty.
  std::vector<st_estilo_texto> m_estilos;
  std::vector<st_bloque_texto> m_bloques;
  // Working copies for the tag being read; m_hover then serves the runs and pictures of the link.
  st_estilo_texto m_estilo{};
  st_bloque_texto m_bloque{};
  st_estilo_texto m_hover{};

  std::string m_run;
  std::string m_nombre;
  std::string m_buffer;
  std::string m_atributo;
  char m_comilla = 0;
  CString m_enlace;

  std::string m_fuente;
  COLORREF m_colorMarco = kSinColor;
  int m_anchoMarco = 0;

  int m_anchoRegla = 0;
  int m_grosorRegla = 2;
  COLORREF m_colorRegla = 0;
  int m_alineaRegla = 1;

  int m_x = 0;
  int m_y = 0;
  int m_altoLinea = 0;
  std::vector<Pendiente> m_elementos;
  bool m_lineaVacia = true;
};

}  // namespace

st_estilo_texto EstiloDefecto() {
  st_estilo_texto e{};
  PonerCara(e, "Arial");
  e.size = 12;
  e.color = 0;
  e.background = kSinColor;
  return e;
}

st_estilo_texto EstiloHeredado() {
  st_estilo_texto e{};
  e.face[0] = '\0';
  e.size = 0;
  e.bold = e.italic = e.underline = e.strikeout = kHeredarIndicador;
  e.color = kHeredarColor;
  e.background = kHeredarColor;
  return e;
}

st_estilo_texto ResolverHover(const st_estilo_texto& hover, const st_estilo_texto& base) {
  // Only inherit markers are replaced. A background of "none" is a different value, so it stays
  // none on hover.
  st_estilo_texto r = hover;
  if (r.face[0] == '\0') std::memcpy(r.face, base.face, sizeof(r.face));
  if (r.size == 0) r.size = base.size;
  if (r.bold == kHeredarIndicador) r.bold = base.bold;
  if (r.italic == kHeredarIndicador) r.italic = base.italic;
  if (r.underline == kHeredarIndicador) r.underline = base.underline;
  if (r.strikeout == kHeredarIndicador) r.strikeout = base.strikeout;
  if (r.color == kHeredarColor) r.color = base.color;
  if (r.background == kHeredarColor) r.background = base.background;
  return r;
}

void LeerColor(const CString& valor, COLORREF& color) {
  if (valor.IsEmpty()) return;
  if (valor == "none" || valor == "transparant") {
    color = kSinColor;
    return;
  }
  const std::string v(valor.View());
  const std::size_t c1 = v.find(',');
  if (c1 == std::string::npos) return;
  const std::size_t c2 = v.find(',', c1 + 1);
  if (c2 == std::string::npos) return;
  // Numbers wrap at 256 instead of being limited: 300 becomes 44.
  const auto bajo = [](const std::string& t) { return static_cast<BYTE>(Decimal(t) & 0xFF); };
  color = RGB(bajo(v.substr(0, c1)), bajo(v.substr(c1 + 1, c2 - c1 - 1)), bajo(v.substr(c2 + 1)));
}

Disposicion DisponerRichText(const CString& markup, int ancho, CMedidorTexto& medidor, COLORREF colorSombra) {
  return Maquetador(ancho, medidor, colorSombra).Disponer(markup);
}

}  // namespace orv::app::richtext
