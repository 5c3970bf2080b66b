// The editors of the row kinds: each row becomes lines of parts (paginaep.h).
#include "propertyeditor/dialogosep.h"
#include "propertyeditor/editorpropiedades.h"
#include "propertyeditor/intercambioep.h"
#include "propertyeditor/muestraep.h"
#include "propertyeditor/paginaep.h"

#include "ui/controls/commctrl.h"
#include "ui/dialogs/commdlg.h"
#include "ui/controls/ctrlconst.h"

#include <cmath>
#include <utility>

// Set-up that needs the live control, such as an arrow range, a list's items or a subclassing,
// goes in an override; parts without any inherit this empty body.
void ParteEP::Iniciar(CPaginaEP&, const st_Atributo&) {}

// FALSE tells the caller that the control identifier is not this part's. Overrides answer TRUE as
// soon as the identifier matches, even when the user then cancels the dialog.
BOOL ParteEP::Pulsado(UINT, CPaginaEP&, st_Atributo&) { return FALSE; }

namespace {

// Gives a reference into whichever row is passed in, so one accessor serves for reading and
// writing, and a part keeps no pointer to a row of its own.
template <class T>
using Campo = std::function<T&(st_Atributo&)>;
using Limites = std::function<std::pair<int, int>(const st_Atributo&)>;

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
constexpr int kAnchoBoton = 24;  // "..." buttons
constexpr int kAnchoPredeterminado = 30;

// Builds a template item with the child and visible styles already in it; `estilo` adds just what
// the control kind needs.
orv::DialogItemTemplate Item(const char* clase, UINT id, const CString& texto, const CRect& r, DWORD estilo) {
  return orv::DialogItemTemplate{clase, id, texto, r, kVisible | estilo, 0};
}

// An edit box.
class ParteEdit : public ParteEP {
public:
  using ParteEP::ParteEP;
  // Takes the next identifier from the counter shared by the parts of a page. m_nId has its real
  // value only after this call, so it must come before Iniciar, Intercambiar or Pulsado.
  void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) override {
    m_nId = nId++;
    items.push_back(Item("Edit", m_nId, "", r, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL));
  }
};

// A whole number: an edit with its arrows, within the row's limits.
class ParteEntero : public ParteEdit {
public:
  ParteEntero(Campo<int> valor, Limites limites, int nAncho = 0)
      : ParteEdit(nAncho), m_valor(std::move(valor)), m_limites(std::move(limites)) {}

  void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) override {
    ParteEdit::Plantilla(items, r, nId);
    // The arrows must follow the edit at once: UDS_AUTOBUDDY pairs them with the control created
    // just before, and Iniciar finds them at m_nId + 1.
    items.push_back(FlechasDe(r, nId++));
  }
  // The template cannot carry a range, so it is set on the live arrows. The arrows only limit
  // their own steps; typed text is checked in Intercambiar.
  void Iniciar(CPaginaEP& pagina, const st_Atributo& fila) override {
    const auto [minimo, maximo] = m_limites(fila);
    LimitarFlechas(pagina, m_nId + 1, minimo, maximo);
  }
  void Intercambiar(CDataExchange* pDX, st_Atributo& fila) override {
    // The limits are asked from the row at each exchange, so a change in the row's limits counts
    // in the next check.
    const auto [minimo, maximo] = m_limites(fila);
    DDX_Entero(pDX, static_cast<int>(m_nId), m_valor(fila), minimo, maximo);
  }

private:
  Campo<int> m_valor;
  Limites m_limites;
};

// A decimal number with the descriptor's decimals and limits.
class ParteDecimal : public ParteEdit {
public:
  explicit ParteDecimal(Campo<st_DescNumero> numero, int nAncho = 0) : ParteEdit(nAncho), m_numero(std::move(numero)) {}
  void Intercambiar(CDataExchange* pDX, st_Atributo& fila) override { DDX_Decimal(pDX, static_cast<int>(m_nId), m_numero(fila)); }

private:
  Campo<st_DescNumero> m_numero;
};

class ParteTexto : public ParteEdit {
public:
  explicit ParteTexto(Campo<CString> texto, int nAncho = 0) : ParteEdit(nAncho), m_texto(std::move(texto)) {}
  void Intercambiar(CDataExchange* pDX, st_Atributo& fila) override { DDX_Text(pDX, static_cast<int>(m_nId), m_texto(fila)); }

private:
  Campo<CString> m_texto;
};

// A check box with its caption.
class ParteCheck : public ParteEP {
public:
  ParteCheck(Campo<int> estado, CString caption, int nAncho = 0)
      : ParteEP(nAncho), m_estado(std::move(estado)), m_caption(std::move(caption)) {}

  void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) override {
    m_nId = nId++;
    items.push_back(Item("Button", m_nId, m_caption, r, WS_TABSTOP | BS_AUTOCHECKBOX));
  }
  void Intercambiar(CDataExchange* pDX, st_Atributo& fila) override { DDX_Marca(pDX, static_cast<int>(m_nId), m_estado(fila)); }

private:
  Campo<int> m_estado;
  CString m_caption;
};

// A drop-down list of (value, text) options.
class ParteLista : public ParteEP {
public:
  ParteLista(Campo<int> valor, std::function<OpcionesEP(const st_Atributo&)> opciones, int nAncho = 0)
      : ParteEP(nAncho), m_valor(std::move(valor)), m_opciones(std::move(opciones)) {}

  void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) override {
    m_nId = nId++;
    // For a drop-down list the height includes the opened list, so it is 90 units from the top and
    // the line's own bottom is not used.
    items.push_back(Item("ComboBox", m_nId, "", CRect(r.left, r.top, r.right, r.top + 90),
                         WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
  }
  void Iniciar(CPaginaEP& pagina, const st_Atributo& fila) override {
    if (CWnd* combo = pagina.GetDlgItem(static_cast<int>(m_nId))) {
      // The accessor wants a row it could modify and `fila` is const, so the current value is read
      // through a copy.
      st_Atributo copia = fila;
      // The items must be in place before the first exchange, because DDX_Opcion only selects
      // among the items it finds.
      LlenarOpciones(*combo, m_opciones(fila), m_valor(copia));
    }
  }
  void Intercambiar(CDataExchange* pDX, st_Atributo& fila) override { DDX_Opcion(pDX, static_cast<int>(m_nId), m_valor(fila)); }
  // The value chosen now in the list (`siNada` when none is).
  int Elegido(CPaginaEP& pagina, int siNada) const {
    CWnd* combo = pagina.GetDlgItem(static_cast<int>(m_nId));
    // A missing control counts as CB_ERR, which is negative, so the test below covers both that
    // and an empty selection, and `combo` is not used when it is null.
    const LRESULT sel = combo ? combo->SendMessage(CB_GETCURSEL) : CB_ERR;
    return sel >= 0 ? static_cast<int>(combo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(sel))) : siNada;
  }

private:
  Campo<int> m_valor;
  std::function<OpcionesEP(const st_Atributo&)> m_opciones;
};

// A colour swatch, or a font sample, that asks for a new value when pressed.
class ParteMuestra : public ParteEP {
public:
  explicit ParteMuestra(int nAncho) : ParteEP(nAncho) {}

  void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) override {
    // The window class must exist before the dialog is created from a template that names it.
    CMuestraEP::Registrar();
    m_nId = nId++;
    items.push_back(Item(kClaseMuestraEP, m_nId, "", r, WS_TABSTOP));
  }
  // Ties m_muestra to the control made from the template. Until then SetColor and SetTexto only
  // store their values; afterwards they also repaint.
  void Iniciar(CPaginaEP& pagina, const st_Atributo&) override { m_muestra.SubclassDlgItem(m_nId, &pagina); }
  // Elegir writes the new value straight into the row, and the sample is redrawn only if it
  // reports a change.
  BOOL Pulsado(UINT nId, CPaginaEP& pagina, st_Atributo& fila) override {
    if (nId != m_nId) return FALSE;
    if (Elegir(pagina, fila)) Mostrar(fila);
    return TRUE;
  }
  void Intercambiar(CDataExchange* pDX, st_Atributo& fila) override {
    // Nothing is taken back when saving: the row already holds what Elegir stored.
    if (!pDX->m_bSaveAndValidate) Mostrar(fila);
  }

protected:
  // Must return true only when the user accepted and the row was changed; on cancel the row stays
  // as it was.
  virtual bool Elegir(CPaginaEP& pagina, st_Atributo& fila) = 0;
  virtual void Mostrar(st_Atributo& fila) = 0;
  CMuestraEP m_muestra;
};

// A colour, kept as a COLORREF or as an int (the bar colours).
template <class T>
class ParteColor : public ParteMuestra {
public:
  explicit ParteColor(Campo<T> color, int nAncho = 60) : ParteMuestra(nAncho), m_color(std::move(color)) {}

protected:
  bool Elegir(CPaginaEP& pagina, st_Atributo& fila) override {
    // The dialog works on a local copy, so an int field and a COLORREF field go through the same
    // code and a cancel touches neither.
    COLORREF c = static_cast<COLORREF>(m_color(fila));
    if (!ElegirColor(&pagina, c)) return false;
    m_color(fila) = static_cast<T>(c);
    return true;
  }
  void Mostrar(st_Atributo& fila) override { m_muestra.SetColor(static_cast<COLORREF>(m_color(fila))); }

private:
  Campo<T> m_color;
};

class ParteFuente : public ParteMuestra {
public:
  ParteFuente() : ParteMuestra(0) {}

protected:
  bool Elegir(CPaginaEP& pagina, st_Atributo& fila) override {
    st_Fuente& f = fila.fuente;
    // CF_INITTOLOGFONTSTRUCT opens the dialog on the row's font, and CF_EFFECTS adds the colour
    // choice that is read back below.
    CFontDialog dlg(&f.lf, CF_EFFECTS | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, &pagina);
    dlg.m_cf.rgbColors = f.crColor;
    // Sizes are in tenths of a point, both in the row and in the dialog: 105 is 10.5 points.
    dlg.m_cf.iPointSize = f.nPuntos;
    if (dlg.DoModal() != IDOK) return false;
    dlg.GetCurrentFont(&f.lf);
    f.crColor = dlg.GetColor();
    f.nPuntos = dlg.GetSize();
    return true;
  }
  void Mostrar(st_Atributo& fila) override {
    m_muestra.SetColor(fila.fuente.crColor);
    m_muestra.SetTexto(TextoFuente(fila.fuente));
  }
};

// A push button that runs an action; its text may follow the row.
class ParteBoton : public ParteEP {
public:
  using Accion = std::function<bool(CPaginaEP& pagina, st_Atributo& fila)>;
  // Without `textoDe` the caption stays `texto` for the life of the button; with it, the caption
  // is made again from the row.
  ParteBoton(CString texto, Accion accion, int nAncho, std::function<CString(const st_Atributo&)> textoDe = {})
      : ParteEP(nAncho), m_texto(std::move(texto)), m_accion(std::move(accion)), m_textoDe(std::move(textoDe)) {}

  void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) override {
    m_nId = nId++;
    items.push_back(Item("Button", m_nId, m_texto, r, WS_TABSTOP | BS_PUSHBUTTON));
  }
  void Intercambiar(CDataExchange* pDX, st_Atributo& fila) override {
    // The button holds no value to save; only a load with a caption that follows the row has work
    // to do.
    if (pDX->m_bSaveAndValidate || !m_textoDe) return;
    if (CWnd* boton = pDX->m_pDlgWnd->GetDlgItem(static_cast<int>(m_nId))) boton->SetWindowText(m_textoDe(fila));
  }
  BOOL Pulsado(UINT nId, CPaginaEP& pagina, st_Atributo& fila) override {
    if (nId != m_nId) return FALSE;
    // True from the action means the row may have changed, so a caption that depends on it is
    // renewed. With no `textoDe` the action's answer has no effect.
    if (m_accion(pagina, fila) && m_textoDe) {
      if (CWnd* boton = pagina.GetDlgItem(static_cast<int>(m_nId))) boton->SetWindowText(m_textoDe(fila));
    }
    return TRUE;
  }

private:
  CString m_texto;
  Accion m_accion;
  std::function<CString(const st_Atributo&)> m_textoDe;
};

// Fixed text within a line. It uses up an identifier like the other parts, but exchanges nothing.
class ParteEstatico : public ParteEP {
public:
  explicit ParteEstatico(CString texto) : m_texto(std::move(texto)) {}
  void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) override {
    m_nId = nId++;
    // SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    items.push_back(Item("Static", m_nId, m_texto, CRect(r.left, r.top + 2, r.right, r.bottom), SS_LEFT | SS_NOPREFIX));
  }
  void Intercambiar(CDataExchange*, st_Atributo&) override {}

private:
  CString m_texto;
};

// The date part of a date; its time of day stays.
class ParteFecha : public ParteEP {
public:
  ParteFecha() : ParteEP(70) {}
  void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) override {
    m_nId = nId++;
    items.push_back(Item("SysDateTimePick32", m_nId, "", r, WS_TABSTOP | DTS_SHORTDATEFORMAT));
  }
  void Intercambiar(CDataExchange* pDX, st_Atributo& fila) override {
    COleDateTime& fecha = fila.fecha;
    // The exchange works on a copy, so the picker cannot replace the time of day held in the row.
    COleDateTime dia = fecha;
    DDX_DateTimeCtrl(pDX, static_cast<int>(m_nId), dia);
    // On load, or when the control gives no valid date, the row's date is left alone.
    if (!pDX->m_bSaveAndValidate || dia.GetStatus() != COleDateTime::valid) return;
    const bool conHora = fecha.GetStatus() == COleDateTime::valid;
    // Joins the chosen day with the old time: a row at day 12, 14:30:15, with day 20 picked,
    // becomes day 20, 14:30:15. A row without a valid date gets midnight.
    const COleDateTime nueva(dia.GetYear(), dia.GetMonth(), dia.GetDay(), conHora ? fecha.GetHour() : 0,
                             conHora ? fecha.GetMinute() : 0, conHora ? fecha.GetSecond() : 0);
    if (nueva.GetStatus() == COleDateTime::valid) fecha = nueva;
  }
};

// ---- the options the editor offers

const OpcionesEP& EstilosLinea() {
  // The values are the numbers of the GDI pen styles, from PS_SOLID (0) to PS_DASHDOTDOT (4), so
  // they must not be renumbered.
  static const OpcionesEP opciones = {{0, "Continua"}, {1, "Rayas"}, {2, "Puntos"}, {3, "Raya y punto"}, {4, "Raya y dos puntos"}};
  return opciones;
}

const OpcionesEP& GrosoresLinea() {
  // Built on the first call and kept until the program ends, which lets Fijas hold a reference to
  // it.
  static const OpcionesEP opciones = [] {
    OpcionesEP o;
    for (int i = 1; i <= 10; ++i) {
      CString t;
      t.Format("%d", i);
      o.emplace_back(i, t);
    }
    return o;
  }();
  return opciones;
}

const OpcionesEP& CamposPrecio() {
  // The values are not consecutive, so a list position is no substitute for them: "Centro" is at
  // position 5 but stores 8.
  static const OpcionesEP opciones = {{0, "Cierre"}, {1, "Máxima"}, {2, "Mínima"}, {3, "Apertura"},
                                      {4, "Volúmen"}, {8, "Centro"}, {9, "Media"}};
  return opciones;
}

const OpcionesEP& TiposCompresion() {
  static const OpcionesEP opciones = {{0, "Ticks"}, {1, "Minutos"}, {2, "Días"}, {3, "Semanas"}, {4, "Meses"}};
  return opciones;
}

// Captures the list by reference, so it must outlive the returned function. Pass a list with
// static life, as the ones above, not a temporary.
std::function<OpcionesEP(const st_Atributo&)> Fijas(const OpcionesEP& opciones) {
  return [&opciones](const st_Atributo&) { return opciones; };
}

Limites LimitesEntero() {
  // A minimum above the maximum means no limits, both to DDX_Entero and to LimitarFlechas.
  return [](const st_Atributo& f) { return std::pair(f.entero.nMinimo, f.entero.nMaximo); };
}

// ---- lines

LineaEP Linea(CString etiqueta, int nSangria = 0) {
  LineaEP linea;
  linea.etiqueta = std::move(etiqueta);
  linea.nSangria = nSangria;
  return linea;
}

// Builds a part of type P from the arguments and gives it to the line, which owns it from then on.
// Parts keep the order in which they are added.
template <class P, class... A>
void Poner(LineaEP& linea, A&&... args) {
  linea.partes.push_back(std::make_unique<P>(std::forward<A>(args)...));
}

// The value a numeric parameter row makes the default.
bool HacerPredeterminado(CPaginaEP& pagina, int nFila) {
  // If the row cannot be collected, no default is set.
  if (!pagina.RecogerFila(nFila)) return false;
  const st_Atributo* fila = pagina.Editor().FilaTrabajo(nFila);
  if (!fila) return false;
  st_ValorPredeterminado valor;
  valor.strNombre = fila->strEtiqueta;
  // A decimal row keeps its value in the first number descriptor; the other kinds with this button
  // use the whole number. For a price row that is the option's value, such as 8 for "Centro".
  valor.dValor = fila->nTipo == ATRIB_DECIMAL ? fila->anNumeros[0].dValor : static_cast<double>(fila->entero.nValor);
  pagina.Editor().EstablecerPredeterminado(nFila, valor);
  // The row itself is not altered here, so the button is told that there is nothing to refresh.
  return false;
}

}  // namespace

CString TextoNivel(double nivel) {
  // Three decimals at most, with the tail cut: 0.5 goes from "0.500" to "0.5", and 100 from
  // "100.000" to "100." and then "100". Zeros go first and the point second; the zeros of 100
  // itself are kept because the point stops the first trim.
  CString texto = TextoDecimal(nivel, 3);
  texto.TrimRight('0');
  texto.TrimRight('.');
  return texto;
}

CString TextoNiveles(const st_BloqueNiveles& niveles) {
  const int n = niveles.GetNumero();
  // An empty list still gets a text, so the button that shows it is not left blank.
  if (n == 0) return "(sin niveles)";
  CString texto;
  // The separator goes before each level but the first: 38.2 and 50 give "38.2 - 50".
  for (int i = 0; i < n; ++i) texto += (i ? " - " : "") + TextoNivel(niveles.adNiveles[i]);
  return texto;
}

CString TextoFuente(const st_Fuente& fuente) {
  CString texto = orv::GetTextField(fuente.lf.lfFaceName, sizeof fuente.lf.lfFaceName);
  // The size is in tenths of a point, and the decimal shows only when it is needed: 100 gives
  // "10", 105 gives "10.5".
  CString puntos = TextoDecimal(fuente.nPuntos / 10.0, fuente.nPuntos % 10 == 0 ? 0 : 1);
  texto += ", " + puntos;
  return texto;
}

// Chooses the parts by the row's kind. The parts keep accessors and copied captions, not
// references to `fila`, so the lines can outlive it and work on any row of the same kind passed to
// them later. The accessors must match the kind's fields, since nothing checks that afterwards.
std::vector<LineaEP> LineasDeFila(const st_Atributo& fila, int nFila, bool bParametros) {
  std::vector<LineaEP> lineas;
  // Bar colours and switches reach the limit, with one line plus three. A kind that needs more
  // must raise this number, or a push_back would move the lines and leave `primera` dangling.
  lineas.reserve(4);  // the most lines a row takes: `primera` stays valid
  lineas.push_back(Linea(fila.strEtiqueta));
  LineaEP& primera = lineas.front();
  // The whole-number field serves several kinds: numbers, prices, yes/no, line style, thickness
  // and representation.
  const auto entero = [](st_Atributo& f) -> int& { return f.entero.nValor; };
  const auto numero = [](int i) { return [i](st_Atributo& f) -> st_DescNumero& { return f.anNumeros[i]; }; };
  // Set by the kinds whose value can become a default. The button is added after the switch, so it
  // comes after the value on the same line.
  bool predeterminado = false;

  switch (fila.nTipo) {
    case ATRIB_ENTERO:
    case ATRIB_PARAMETRO:
      // On parameter pages the value gets a width of 70, as it shares its line with the "Predet."
      // button.
      Poner<ParteEntero>(primera, entero, LimitesEntero(), bParametros ? 70 : 0);
      predeterminado = bParametros;
      break;
    case ATRIB_DECIMAL:
      Poner<ParteDecimal>(primera, numero(0), bParametros ? 70 : 0);
      predeterminado = bParametros;
      break;
    case ATRIB_PRECIO:
      Poner<ParteLista>(primera, entero, Fijas(CamposPrecio()), bParametros ? 70 : 0);
      predeterminado = bParametros;
      break;
    case ATRIB_COLOR:
      Poner<ParteColor<COLORREF>>(primera, [](st_Atributo& f) -> COLORREF& { return f.crColor; });
      break;
    case ATRIB_TEXTO:
      Poner<ParteTexto>(primera, [](st_Atributo& f) -> CString& { return f.strTexto; });
      break;
    case ATRIB_FUENTE:
      Poner<ParteFuente>(primera);
      break;
    case ATRIB_BOOLEANO:
      Poner<ParteCheck>(primera, entero, CString());
      break;
    case ATRIB_ESTILO:
      Poner<ParteLista>(primera, entero, Fijas(EstilosLinea()));
      break;
    case ATRIB_GROSOR:
      Poner<ParteLista>(primera, entero, Fijas(GrosoresLinea()));
      break;
    case ATRIB_REPRESENTACION: {
      auto lista = std::make_unique<ParteLista>(entero, Fijas(NombresRepresentacion()), kAnchoColumnaEP - kAnchoBoton - 4);
      // The button needs the list beside it. The plain pointer stays good after the move, because
      // moving a unique_ptr does not move the part, and both parts belong to the same line.
      ParteLista* elegida = lista.get();
      primera.partes.push_back(std::move(lista));
      Poner<ParteBoton>(primera, "...",
                        [elegida](CPaginaEP& pagina, st_Atributo& f) {
                          // The dialog starts from what the list shows now, which may not be in
                          // the row yet, as the list is written back only on a saving exchange.
                          // The row's value is used when nothing is selected.
                          CDlgRepresentacion dlg(f, elegida->Elegido(pagina, f.entero.nValor), &pagina);
                          return dlg.DoModal() == IDOK;
                        },
                        kAnchoBoton);
      break;
    }
    case ATRIB_CHECK:
      // The caption is copied now; a later change of the row's text does not reach the check box.
      Poner<ParteCheck>(primera, [](st_Atributo& f) -> int& { return f.check.nValor; }, fila.check.strTexto);
      break;
    case ATRIB_COLORES_BARRA:
      // The first line carries only the row's label, and each colour has an indented line with its
      // own label. `i` is captured by value, so each accessor keeps its own index.
      for (int i = 0; i < 3; ++i) {
        lineas.push_back(Linea(fila.coloresBarra[i].strTexto, 8));
        Poner<ParteColor<int>>(lineas.back(), [i](st_Atributo& f) -> int& { return f.coloresBarra[i].nValor; });
      }
      break;
    case ATRIB_NIVELES:
      // The caption sums up the levels. It is made here for the template and again by the last
      // argument, on loading and after the dialog is accepted.
      Poner<ParteBoton>(primera, TextoNiveles(fila.niveles),
                        [](CPaginaEP& pagina, st_Atributo& f) {
                          CDlgNiveles dlg(f.niveles, &pagina);
                          return dlg.DoModal() == IDOK;
                        },
                        0, [](const st_Atributo& f) { return TextoNiveles(f.niveles); });
      break;
    case ATRIB_FECHA:
      Poner<ParteFecha>(primera);
      break;
    case ATRIB_COMPRESION:
      // In anCompresion, element 0 is the kind of compression, 1 the number of units and 4 their
      // maximum.
      Poner<ParteLista>(primera, [](st_Atributo& f) -> int& { return f.anCompresion[0]; }, Fijas(TiposCompresion()));
      lineas.push_back(Linea("Unidades", 8));
      // The maximum counts only from 1 up: 60 allows 1 to 60, while 0 allows 1 to INT_MAX.
      Poner<ParteEntero>(lineas.back(), [](st_Atributo& f) -> int& { return f.anCompresion[1]; },
                         [](const st_Atributo& f) { return std::pair(1, f.anCompresion[4] >= 1 ? f.anCompresion[4] : INT_MAX); },
                         70);
      break;
    case ATRIB_OPCIONES:
      Poner<ParteLista>(primera, [](st_Atributo& f) -> int& { return f.opciones.nSeleccion; },
                        [](const st_Atributo& f) { return OpcionesDe(f.opciones); });
      break;
    case ATRIB_TRES_NUMEROS:
      // The row's label names the first number; strCaption and strTexto name the second and the
      // third.
      Poner<ParteDecimal>(primera, numero(0), 70);
      lineas.push_back(Linea(fila.strCaption));
      Poner<ParteDecimal>(lineas.back(), numero(1), 70);
      lineas.push_back(Linea(fila.strTexto));
      Poner<ParteDecimal>(lineas.back(), numero(2), 70);
      break;
    case ATRIB_INTERRUPTORES:
      // strCaption heads the group beside the row's label, and the three switches follow on lines
      // without a label, each with its own caption.
      Poner<ParteEstatico>(primera, fila.strCaption);
      for (int i = 0; i < 3; ++i) {
        lineas.push_back(Linea(CString()));
        Poner<ParteCheck>(lineas.back(), [i](st_Atributo& f) -> int& { return f.interruptores[i].nValor; },
                          fila.interruptores[i].strTexto);
      }
      break;
    case ATRIB_SONIDO: {
      // This kind uses the spare texts in its own way: strTexto3 is the caption of the check box
      // and strTexto2 the filter of the file dialog.
      Poner<ParteCheck>(primera, [](st_Atributo& f) -> int& { return f.sonido.activo.nValor; }, fila.strTexto3);
      lineas.push_back(Linea(CString()));
      LineaEP& archivo = lineas.back();
      Poner<ParteTexto>(archivo, [](st_Atributo& f) -> CString& { return f.sonido.activo.strTexto; },
                        kAnchoColumnaEP - kAnchoBoton - 4);
      // The button reaches the edit through this part. Its identifier is read at the time of the
      // press, because Plantilla has not assigned it yet.
      ParteEP* texto = archivo.partes.back().get();
      Poner<ParteBoton>(archivo, "...",
                        [texto](CPaginaEP& pagina, st_Atributo& f) {
                          CString actual;
                          // The dialog starts from the text in the box, which may have been typed
                          // and not yet saved to the row.
                          if (CWnd* edit = pagina.GetDlgItem(static_cast<int>(texto->Id()))) edit->GetWindowText(actual);
                          CFileDialog dlg(TRUE, nullptr, actual.IsEmpty() ? nullptr : actual.GetString(),
                                          OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, f.strTexto2.GetString(), &pagina);
                          if (dlg.DoModal() != IDOK) return false;
                          f.sonido.activo.strTexto = dlg.GetPathName();
                          // The box must get the path too: the next saving exchange copies the box
                          // into the row and would otherwise bring back the old text.
                          if (CWnd* edit = pagina.GetDlgItem(static_cast<int>(texto->Id()))) edit->SetWindowText(f.sonido.activo.strTexto);
                          return true;
                        },
                        kAnchoBoton);
      break;
    }
    default:
      // A kind without an editor gives no lines at all, so the label added at the start is dropped
      // as well.
      lineas.clear();
      return lineas;
  }
  if (predeterminado) {
    // Keeps the row's index and not the row: HacerPredeterminado looks up the working row after
    // collecting it.
    Poner<ParteBoton>(primera, "Predet.", [nFila](CPaginaEP& pagina, st_Atributo&) { return HacerPredeterminado(pagina, nFila); },
                      kAnchoPredeterminado);
  }
  return lineas;
}
