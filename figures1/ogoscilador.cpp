/*
 * Draws an indicator as a set of lines, each with its own record of name, colour, representation,
 * pen style, width, base level and fill. The records are first built from the source's parameters;
 * a command string or the property pages then change them, and the accessors the base class draws
 * and hit-tests with read from them. An on/off alert for the whole object runs alongside: its
 * state and id are held here and copied to the source whenever either changes through the pages,
 * the alert set-up or a deletion. Inspector and caption rows are built by finding the source bar
 * under the mouse and listing the value of each line there.
 */
#include "figures1/ogoscilador.h"

#include "base/fields.h"
#include "base/strtable.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "figures1/recursosfigures1.h"
#include "propertyeditor/editorpropiedades.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/timetext.h"
#include "yrbcore/fallofuente.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Texts of the indicator line's pages and alert.
enum : UINT {
  IDS_OSC_COLOR_DE = 17563,
  IDS_OSC_REPRESENTACION_DE = 17564,
  IDS_OSC_ESTILO_DE = 17565,
  IDS_OSC_GROSOR_DE = 17566,
  IDS_OSC_ALERTAS_OSCILADOR = 17570,
  IDS_OSC_ACTIVAR = 17571,
  IDS_OSC_PAGINA_ALERTAS = 17572,
  IDS_OSC_ALERTA_DE_OSCILADOR = 17573
};

// A static object, so the texts are registered when the module starts. The entries with %s are
// format strings that TextoDe fills with a line's name.
const orv::StringTableRegistration kTextos(orv::figures1::kBibliotecaRecursos, {
    {IDS_OSC_COLOR_DE, "Color de %s"},
    {IDS_OSC_REPRESENTACION_DE, "Tipo de rep. de %s"},
    {IDS_OSC_ESTILO_DE, "Estilo de %s"},
    {IDS_OSC_GROSOR_DE, "Grosor de %s"},
    {IDS_OSC_ALERTAS_OSCILADOR, "Alertas Oscilador"},
    {IDS_OSC_ACTIVAR, "Activar"},
    {IDS_OSC_PAGINA_ALERTAS, "Alertas"},
    {IDS_OSC_ALERTA_DE_OSCILADOR, "Alerta de Oscilador"},
});

// The command fields of the line records.
enum : int {
  // These numbers are written into command strings by CrearCommandLineas and recognised by
  // EvalueOtherCampos. Changing one makes strings stored earlier lose that setting.
  CAMPO_LINEA_COLOR = 116,
  CAMPO_LINEA_REPRESENTACION = 117,
  CAMPO_LINEA_ESTILO = 118,
  CAMPO_LINEA_GROSOR = 119,
  CAMPO_LINEA_BANDA = 123,
  CAMPO_LINEA_RELLENO = 124,
  CAMPO_NUM_LINEAS = 126
};

// The representations a line may take (0 line ... 11 box blocks), the pen styles and widths.
constexpr long kMaxRepresentacion = 11;
// These limits are inclusive and apply both to values read from a command string and to those
// accepted from the property page, so 0 to 6 are valid styles and 0 to 100 valid widths.
constexpr long kMaxEstilo = 6;
constexpr long kMaxGrosor = 100;

// The source kind of the volume indicator, whose values are whole numbers.
constexpr long kFuenteVolumen = 11;

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is red and 0xFF0000
// is blue.
constexpr COLORREF kRojo = 0x0000FF;
constexpr COLORREF kAzul = 0xFF0000;
constexpr COLORREF kGris = 0x808080;

using orv::figures1::Texto;

// The text behind id is used as the format itself, so it must hold exactly one %s and no other
// conversion.
CString TextoDe(UINT id, const CString& nombre) {
  CString s;
  s.Format(Texto(id).GetString(), nombre.GetString());
  return s;
}

// A page row of one line: its label (a text with the line's name), page and kind.
st_Atributo FilaLinea(UINT idTexto, const CString& nombre, int nPagina, int nTipo) {
  st_Atributo a;
  a.strEtiqueta = TextoDe(idTexto, nombre);
  a.nPagina = nPagina;
  a.nTipo = nTipo;
  return a;
}

st_CotzItem FilaValor(const CString& etiqueta, COLORREF crEtiqueta, const CString& valor, COLORREF crValor) {
  st_CotzItem item;
  item.strEtiqueta = etiqueta;
  item.crEtiqueta = crEtiqueta;
  item.strSeparador = ": ";
  item.crSeparador = crEtiqueta;
  item.strValor = valor;
  item.crValor = crValor;
  return item;
}

}  // namespace

// Gives the class run-time type information but no creation by name; objects are made through the
// factory registered at the end of the file.
IMPLEMENT_DYNAMIC(COGOscilador, COGLineaDatos)

COGOscilador::COGOscilador(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                           CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                           int nReservado1, int nReservado2)
    : COGLineaDatos(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado1, nReservado2) {
  // The line records are extracted only once the base constructor has run, because they are read
  // from the source it received. The alert flag is copied from the source, but nothing is
  // registered yet: that waits for OnSetAlertas or for the property page to be accepted.
  SetTipoRepresentacion(0);
  SetPaginaCompresion(0);
  SetPaginaEscala(1);
  m_crBarraPar = m_crAperturaPar = m_crCierrePar = kRojo;
  m_crBarraImpar = m_crAperturaImpar = m_crCierreImpar = kRojo;
  ExtraerRepLineas();
  m_bAlertasActivas = pFuente != nullptr && pFuente->GetAlertaActiva() ? TRUE : FALSE;
}

COGOscilador::~COGOscilador() {
  // An active alert is withdrawn with the object, so that no alert stays registered for an
  // indicator that is gone. QuitarAlertaOscilador does nothing if no id was ever obtained.
  if (m_bAlertasActivas) QuitarAlertaOscilador();
}

// ---- line records ------------------------------------------------------------------------------------

bool COGOscilador::EsDescripcionLinea(const tagPARAMETRO& p) {
  // A parameter describes a line only when both its role and its type match. ExtraerRepLineas and
  // OnSeeNewDataLines share this test, so they number the lines alike.
  return p.DesFormal == PARAM_DES_SALIDA && p.Tipo == PARAM_TIPO_DATAIDENTIFIER;
}

// Only the low 24 bits of the colour are kept, and a representation outside 0 to 11 becomes a
// plain line: 12 or -1 gives 0, while 5 stays 5. The fields not set here keep the record's
// defaults.
COGOscilador::tagLINEA COGOscilador::LineaDeDescripcion(const tagPARAMETRO& p) {
  tagLINEA linea;
  linea.strNombre = p.GetNombre();
  linea.crColor = static_cast<COLORREF>(p.Color & 0xFFFFFF);
  linea.nRepresentacion =
      p.Representacion >= 0 && p.Representacion <= kMaxRepresentacion ? static_cast<int>(p.Representacion) : 0;
  return linea;
}

// Starts again from nothing, so any settings the records held are lost; OnSeeNewDataLines is the
// way to pick up lines without that. A source with no parameters at all gets a single red record
// named after the source.
void COGOscilador::ExtraerRepLineas() {
  m_aLineas.RemoveAll();
  if (m_pFuente == nullptr) return;
  CParametros* parametros = m_pFuente->GetParametros();
  if (parametros == nullptr || parametros->GetSize() == 0) {
    tagLINEA linea;
    linea.strNombre = m_pFuente->GetNombreFuente();
    linea.crColor = kRojo;
    m_aLineas.Add(linea);
    return;
  }
  for (INT_PTR i = 0; i < parametros->GetSize(); ++i) {
    const tagPARAMETRO& p = parametros->GetAt(i);
    if (EsDescripcionLinea(p)) m_aLineas.Add(LineaDeDescripcion(p));
  }
}

// Adds records for lines that the source has gained, and leaves the existing ones as they are,
// with the user's colours and styles. With two records held and three descriptions found, numbers
// 0 and 1 are passed over and number 2 is appended. Records are not removed when the source has
// fewer lines.
void COGOscilador::OnSeeNewDataLines() {
  if (m_pFuente == nullptr) return;
  CParametros* parametros = m_pFuente->GetParametros();
  if (parametros == nullptr) return;
  const INT_PTR tenidas = m_aLineas.GetSize();
  INT_PTR numero = 0;
  for (INT_PTR i = 0; i < parametros->GetSize(); ++i) {
    const tagPARAMETRO& p = parametros->GetAt(i);
    if (!EsDescripcionLinea(p)) continue;
    if (numero >= tenidas) m_aLineas.Add(LineaDeDescripcion(p));
    ++numero;
  }
}

// The accessors below go through this pair, with a pointer to the record's field. An index that
// EsLinea rejects reads the given fallback here, and is ignored on writing. T is deduced from the
// field and from the fallback, which must agree exactly; that is why the colour accessors pass
// COLORREF{0} and not a plain 0.
template <class T>
T COGOscilador::DeLinea(T tagLINEA::*campo, int i, T otro) const {
  return EsLinea(i) ? m_aLineas[i].*campo : otro;
}

template <class T>
void COGOscilador::EnLinea(T tagLINEA::*campo, int i, T valor) {
  if (EsLinea(i)) m_aLineas[i].*campo = valor;
}

int COGOscilador::GetTipoRepLinea(int i) { return DeLinea(&tagLINEA::nRepresentacion, i, GetTipoRepresentacion()); }
COLORREF COGOscilador::GetColorLinea(int i) { return DeLinea(&tagLINEA::crColor, i, COLORREF{0}); }
int COGOscilador::GetEstiloLinea(int i) { return DeLinea(&tagLINEA::nEstilo, i, GetEstilo()); }
int COGOscilador::GetGrosorLinea(int i) { return DeLinea(&tagLINEA::nGrosor, i, GetGrosor()); }
COLORREF COGOscilador::GetColorRellenoHisto(int i) { return DeLinea(&tagLINEA::crRelleno, i, COLORREF{0}); }
double COGOscilador::GetBandaHisto(int i) { return DeLinea(&tagLINEA::dBanda, i, 0.0); }
void COGOscilador::SetTipoRepLinea(int n, int i) { EnLinea(&tagLINEA::nRepresentacion, i, n); }
void COGOscilador::SetColorLinea(COLORREF cr, int i) { EnLinea(&tagLINEA::crColor, i, cr); }
void COGOscilador::SetEstiloLinea(int n, int i) { EnLinea(&tagLINEA::nEstilo, i, n); }
void COGOscilador::SetGrosorLinea(int n, int i) { EnLinea(&tagLINEA::nGrosor, i, n); }
void COGOscilador::SetColorRellenoHisto(COLORREF cr, int i) { EnLinea(&tagLINEA::crRelleno, i, cr); }
void COGOscilador::SetBandaHisto(double d, int i) { EnLinea(&tagLINEA::dBanda, i, d); }

// The object's colour is that of the active line, the one the base class's hit test last stored
// when the mouse touched the series.
COLORREF COGOscilador::GetColor() { return GetColorLinea(m_nLineaActiva); }
void COGOscilador::SetColor(COLORREF cr) { SetColorLinea(cr, m_nLineaActiva); }

// The parent's scale belongs to the parent's window. Once the indicator is dropped into another
// one it must stop using that scale; dropped in the same window, it keeps its setting.
void COGOscilador::OnPostDrop() {
  CObjetoGrafico* padre = GetObjetoPadre();
  if (padre != nullptr && padre->GetVentanaPadre() != GetVentanaPadre()) SetUsarEscalaObjetoPadre(0);
}

// ---- pens ----------------------------------------------------------------------------------------------

void COGOscilador::PonerPens(int nEstilo, int nGrosor, COLORREF crLinea, COLORREF crBrocha) {
  // The old set has to go first, since the assignments below overwrite the pointers. The even and
  // odd day sets get the same colours, so an indicator's line does not change from one day to the
  // next. Each pointer receives an object of its own, even though the six pens are equal.
  BorrarPens();
  for (CPen** pen : {&m_pPenBarraPar, &m_pPenBarraImpar, &m_pPenAperturaPar, &m_pPenAperturaImpar, &m_pPenCierrePar,
                     &m_pPenCierreImpar})
    *pen = new CPen(nEstilo, nGrosor, crLinea);
  m_pBrushPar = new CBrush(crBrocha);
  m_pBrushImpar = new CBrush(crBrocha);
}

// Representation 5 is the one whose brush takes the fill colour; the others paint with the line's
// colour. For example, a red line with a grey fill gets a grey brush as type 5 and a red one as
// type 3.
void COGOscilador::CrearPens(int i) {
  const COLORREF relleno = GetColorRellenoHisto(i), color = GetColorLinea(i);
  PonerPens(GetEstiloLinea(i), GetGrosorLinea(i), color, GetTipoRepLinea(i) == 5 ? relleno : color);
}

// The highlighted counterpart of CrearPens: the same choice of brush, with both colours first
// passed through GetNewColor.
void COGOscilador::CrearPensHigh(int i) {
  const COLORREF relleno = GetNewColor(GetColorRellenoHisto(i), 100), color = GetNewColor(GetColorLinea(i), 100);
  PonerPens(GetEstiloLinea(i), GetGrosorLinea(i), color, GetTipoRepLinea(i) == 5 ? relleno : color);
}

// ---- command string ------------------------------------------------------------------------------------

CString COGOscilador::GetCommand() { return COGLineaDatos::GetCommand() + CrearCommandLineas(); }

// Each line writes a whole group, headed by the count, which must come before the settings because
// the reader sizes the records from it. With two lines the count 2 is written twice; the second
// reading finds the array already at that size and changes nothing. With no lines nothing is
// written.
CString COGOscilador::CrearCommandLineas() {
  CCmdGenerator cmd;
  const int decimales = GetDecimales();
  const int n = GetNumLineas();
  for (int i = 0; i < n; ++i) {
    const tagLINEA& l = m_aLineas[i];
    cmd.Add(CAMPO_NUM_LINEAS, n);
    cmd.Add(CAMPO_LINEA_COLOR, static_cast<unsigned>(l.crColor & 0xFFFFFF));
    cmd.Add(CAMPO_LINEA_REPRESENTACION, l.nRepresentacion);
    cmd.Add(CAMPO_LINEA_BANDA, l.dBanda, decimales);
    cmd.Add(CAMPO_LINEA_RELLENO, static_cast<unsigned>(l.crRelleno & 0xFFFFFF));
    cmd.Add(CAMPO_LINEA_ESTILO, l.nEstilo);
    cmd.Add(CAMPO_LINEA_GROSOR, l.nGrosor);
  }
  return cmd.GetCommand();
}

void COGOscilador::SetCommand(CString strCommand) {
  // The counters say which line the next occurrence of each field belongs to. Without the reset, a
  // second command string on the same object would go on after the last line and its settings
  // would be dropped.
  for (int& n : m_anLeido) n = 0;
  COGLineaDatos::SetCommand(strCommand);
}

void COGOscilador::EvalueOtherCampos(long lCampo, long lValor, CString strTexto) {
  // The count resizes the records before their settings arrive. A count out of bounds is ignored
  // and the records built from the source stay.
  if (lCampo == CAMPO_NUM_LINEAS) {
    // A count from a file is bounded: no source has nearly a hundred lines.
    if (lValor >= 0 && lValor <= kMaxLineas) m_aLineas.SetSize(lValor);
    return;
  }
  int leido;
  switch (lCampo) {
    case CAMPO_LINEA_COLOR: leido = LEE_COLOR; break;
    case CAMPO_LINEA_REPRESENTACION: leido = LEE_REPRESENTACION; break;
    case CAMPO_LINEA_BANDA: leido = LEE_BANDA; break;
    case CAMPO_LINEA_RELLENO: leido = LEE_RELLENO; break;
    case CAMPO_LINEA_ESTILO: leido = LEE_ESTILO; break;
    case CAMPO_LINEA_GROSOR: leido = LEE_GROSOR; break;
    default: return;
  }
  // Each field has its own counter, so the nth colour goes to line n whatever the order of fields
  // within a group, and a field absent from all groups disturbs no other. Fields beyond the last
  // line are ignored.
  int& contador = m_anLeido[leido];
  if (contador >= GetNumLineas()) return;
  tagLINEA& l = m_aLineas[contador++];
  // A value out of its range leaves the record's setting; the next group still reads its own.
  auto dentro = [lValor](long maximo) { return lValor >= 0 && lValor <= maximo; };
  switch (leido) {
    case LEE_COLOR:
      if (dentro(0xFFFFFF)) l.crColor = static_cast<COLORREF>(lValor);
      break;
    case LEE_RELLENO:
      if (dentro(0xFFFFFF)) l.crRelleno = static_cast<COLORREF>(lValor);
      break;
    case LEE_REPRESENTACION:
      if (dentro(kMaxRepresentacion)) l.nRepresentacion = static_cast<int>(lValor);
      break;
    case LEE_ESTILO:
      if (dentro(kMaxEstilo)) l.nEstilo = static_cast<int>(lValor);
      break;
    case LEE_GROSOR:
      if (dentro(kMaxGrosor)) l.nGrosor = static_cast<int>(lValor);
      break;
    case LEE_BANDA: {
      double d = 0.0;
      // The base level has decimals, so it is read from the text of the field and not from lValor;
      // text that does not parse leaves the level as it was.
      if (orv::campos::LeerDoble(strTexto, d)) l.dBanda = d;
      break;
    }
    default: break;
  }
}

// ---- property pages ------------------------------------------------------------------------------------

void COGOscilador::GetPropColor(CArrayAtributos* pAtributos, int nPagina) {
  m_aIdxColor.RemoveAll();
  if (pAtributos == nullptr) return;
  for (INT_PTR i = 0; i < m_aLineas.GetSize(); ++i) {
    st_Atributo a = FilaLinea(IDS_OSC_COLOR_DE, m_aLineas[i].strNombre, nPagina, ATRIB_COLOR);
    a.crColor = m_aLineas[i].crColor;
    m_aIdxColor.Add(static_cast<UINT>(pAtributos->Add(a)));
  }
}

void COGOscilador::SetPropColor(CArrayAtributos* pAtributos) {
  if (pAtributos == nullptr) return;
  // Both bounds are needed: the records may have grown since the page was built, in which case the
  // newer lines have no row, and the array handed back may be shorter than the one filled.
  for (INT_PTR i = 0; i < m_aLineas.GetSize() && i < m_aIdxColor.GetSize(); ++i) {
    const int fila = static_cast<int>(m_aIdxColor[i]);
    if (fila < pAtributos->GetSize()) m_aLineas[i].crColor = pAtributos->GetAt(fila).crColor & 0xFFFFFF;
  }
}

// Each line takes three consecutive rows, for representation, style and width. The representation
// row also carries the base level and the fill colour, which is why SetPropEstilo takes three
// settings from it.
void COGOscilador::GetPropEstilo(CArrayAtributos* pAtributos, int nPagina) {
  m_aIdxRepresentacion.RemoveAll();
  m_aIdxEstilo.RemoveAll();
  m_aIdxGrosor.RemoveAll();
  if (pAtributos == nullptr) return;
  const int decimales = GetDecimales();
  for (INT_PTR i = 0; i < m_aLineas.GetSize(); ++i) {
    const tagLINEA& l = m_aLineas[i];
    st_Atributo rep = FilaLinea(IDS_OSC_REPRESENTACION_DE, l.strNombre, nPagina, ATRIB_REPRESENTACION);
    rep.entero.nValor = l.nRepresentacion;
    rep.anNumeros[0].dValor = static_cast<float>(l.dBanda);
    rep.anNumeros[0].nDecimales = decimales;
    rep.crColor = l.crRelleno;
    rep.anEnteros[0] = 1;
    m_aIdxRepresentacion.Add(static_cast<UINT>(pAtributos->Add(rep)));
    st_Atributo estilo = FilaLinea(IDS_OSC_ESTILO_DE, l.strNombre, nPagina, ATRIB_ESTILO);
    estilo.entero.nValor = l.nEstilo;
    m_aIdxEstilo.Add(static_cast<UINT>(pAtributos->Add(estilo)));
    st_Atributo grosor = FilaLinea(IDS_OSC_GROSOR_DE, l.strNombre, nPagina, ATRIB_GROSOR);
    grosor.entero.nValor = l.nGrosor;
    m_aIdxGrosor.Add(static_cast<UINT>(pAtributos->Add(grosor)));
  }
}

void COGOscilador::SetPropEstilo(CArrayAtributos* pAtributos) {
  if (pAtributos == nullptr) return;
  // Tells whether line i has a row in the given index list and that row exists in the array handed
  // back. Lines without one keep their settings.
  auto fila = [pAtributos](const CArray<UINT>& indices, INT_PTR i) {
    return i < indices.GetSize() && static_cast<int>(indices[i]) < pAtributos->GetSize();
  };
  for (INT_PTR i = 0; i < m_aLineas.GetSize(); ++i) {
    tagLINEA& l = m_aLineas[i];
    if (fila(m_aIdxRepresentacion, i)) {
      const st_Atributo a = pAtributos->GetAt(static_cast<int>(m_aIdxRepresentacion[i]));
      if (a.entero.nValor >= 0 && a.entero.nValor <= kMaxRepresentacion) l.nRepresentacion = a.entero.nValor;
      const double banda = static_cast<double>(static_cast<float>(a.anNumeros[0].dValor));
      // A level that is not a finite number is refused and the previous one stays.
      if (std::isfinite(banda)) l.dBanda = banda;
      l.crRelleno = a.crColor & 0xFFFFFF;
    }
    if (fila(m_aIdxEstilo, i)) {
      const int e = pAtributos->GetAt(static_cast<int>(m_aIdxEstilo[i])).entero.nValor;
      if (e >= 0 && e <= kMaxEstilo) l.nEstilo = e;
    }
    if (fila(m_aIdxGrosor, i)) {
      const int g = pAtributos->GetAt(static_cast<int>(m_aIdxGrosor[i])).entero.nValor;
      if (g >= 0 && g <= kMaxGrosor) l.nGrosor = g;
    }
  }
}

int COGOscilador::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  // The base class goes first because the number of pages is read afterwards: the alert page is
  // numbered after those already there.
  const int resultado = COGLineaDatos::OnMostrarPropiedades(bMostrar, bReconstruir);
  if (!bMostrar) return resultado;
  CEditorPropiedades* editor = GetEditorPropiedades();
  const int paginas = editor != nullptr ? editor->GetNumeroPaginas() : 0;
  // Rebuilt rows hold no alert row until it is added again below.
  if (bReconstruir) m_nAtrAlerta = -1;
  // A stored index counts only if it still points to a check box row. This keeps the alert row and
  // its page from being added a second time when the pages are shown again without a rebuild.
  const bool filaHecha = m_nAtrAlerta >= 0 && m_nAtrAlerta < m_aAtributos.GetSize() &&
                         m_aAtributos.GetAt(m_nAtrAlerta).nTipo == ATRIB_CHECK;
  if (m_pFuente != nullptr && m_pFuente->GetTipoFuente() >= FUENTE_USUARIO && !filaHecha) {
    st_Atributo a;
    a.strEtiqueta = Texto(IDS_OSC_ALERTAS_OSCILADOR);
    // The page number is the count before NewPage adds one: with three pages, numbered 0 to 2, the
    // alert row goes to page 3.
    a.nPagina = paginas;
    a.nTipo = ATRIB_CHECK;
    a.check.nValor = m_bAlertasActivas ? 1 : 0;
    a.check.strTexto = Texto(IDS_OSC_ACTIVAR);
    m_nAtrAlerta = m_aAtributos.Add(a);
    if (editor != nullptr) editor->NewPage(Texto(IDS_OSC_PAGINA_ALERTAS), 0);
  }
  if (editor != nullptr) {
    editor->SetObjectParent(this);
    editor->SetArrayAtributos(&m_aAtributos);
  }
  return resultado;
}

void COGOscilador::OnAceptarEP(UINT nPagina, LPARAM lParam) {
  COGLineaDatos::OnAceptarEP(nPagina, lParam);
  CEditorPropiedades* editor = GetEditorPropiedades();
  CArrayAtributos* filas = editor != nullptr ? editor->GetArrayAtributos() : nullptr;
  // Without an alert row, as with sources below FUENTE_USUARIO, the alert's state is left
  // untouched.
  if (filas == nullptr || filas->GetSize() == 0 || m_nAtrAlerta < 0 || m_nAtrAlerta >= filas->GetSize()) return;
  const st_Atributo a = filas->GetAt(m_nAtrAlerta);
  if (a.nTipo != ATRIB_CHECK) return;
  m_bAlertasActivas = a.check.nValor ? TRUE : FALSE;
  if (m_pFuente == nullptr) return;
  m_pFuente->SetAlertaActiva(m_bAlertasActivas ? 1 : 0);
  if (m_bAlertasActivas)
    RegistrarAlertaOscilador();
  else
    QuitarAlertaOscilador();
  // The id goes to the source last, because registering obtains it and withdrawing sets it back to
  // -1.
  m_pFuente->SetIdAlertas(m_nIdAlerta);
}

// ---- alert ---------------------------------------------------------------------------------------------

void COGOscilador::RellenaAlertaOscilador(st_Alertas* pAlerta, int nId) {
  if (pAlerta == nullptr || m_pFuente == nullptr) return;
  // Clears the fields that are not filled below, such as the chart's text when there is no chart
  // manager. The record must stay plain data for this to be valid.
  std::memset(pAlerta, 0, sizeof(*pAlerta));
  const CString fuente = m_pFuente->GetNombreFuente();
  pAlerta->Id = nId;
  orv::SetTextField(pAlerta->Texto, Texto(IDS_OSC_ALERTA_DE_OSCILADOR));
  orv::SetTextField(pAlerta->Fuente, fuente);
  orv::SetTextField(pAlerta->Descripcion, fuente);
  if (m_pAdmGrafico != nullptr) orv::SetTextField(pAlerta->Grafico, m_pAdmGrafico->GetTextoGrafico());
  orv::SetTextField(pAlerta->Hora, ObtenerHora());
  pAlerta->Precio = -1.0;
  pAlerta->Linea = -2;     // the object as a whole
  pAlerta->Direccion = 3;  // an on/off alert
}

void COGOscilador::RegistrarAlertaOscilador() {
  if (m_pFuente == nullptr) return;
  st_Alertas alerta;
  // The current id travels in the record, -1 when the alert has not been registered yet.
  RellenaAlertaOscilador(&alerta, m_nIdAlerta);
  const int id = SetAlerta(0, 0, alerta);
  // The service numbers alerts from 1; 0 means nobody above took it.
  m_nIdAlerta = id > 0 ? id : -1;
}

// Can be called repeatedly: the id becomes -1 after the first withdrawal and later calls return at
// once. The source's own flag and id are not touched here; the caller updates them.
void COGOscilador::QuitarAlertaOscilador() {
  if (m_nIdAlerta == -1) return;
  st_Alertas alerta;
  std::memset(&alerta, 0, sizeof(alerta));
  if (m_pFuente != nullptr) RellenaAlertaOscilador(&alerta, m_nIdAlerta);
  // Set again because the record is only filled when there is a source; without one, the id alone
  // identifies the alert to withdraw.
  alerta.Id = m_nIdAlerta;
  SetAlerta(1, 0, alerta);
  m_nIdAlerta = -1;
}

// Registers the alert if the flag taken from the source or set by the user asks for it, and
// forgets any earlier id otherwise. The source is told afterwards, so that it receives the new id.
void COGOscilador::OnSetAlertas() {
  m_bAlertasEstablecidas = TRUE;
  if (m_bAlertasActivas)
    RegistrarAlertaOscilador();
  else
    m_nIdAlerta = -1;
  if (m_pFuente != nullptr) {
    m_pFuente->SetAlertaActiva(m_bAlertasActivas ? 1 : 0);
    m_pFuente->SetIdAlertas(m_nIdAlerta);
  }
}

void COGOscilador::OnBorrarAlerta(st_Alertas& alerta) {
  // Reacts only to the deletion of this object's own alert. The alert is already gone, so flag and
  // id are simply cleared, and the destructor will not try to withdraw it again. The base class
  // hears of the deletion in either case.
  if (m_bAlertasActivas && m_nIdAlerta != -1 && alerta.Id == m_nIdAlerta) {
    m_bAlertasActivas = FALSE;
    m_nIdAlerta = -1;
    if (m_pFuente != nullptr) {
      m_pFuente->SetAlertaActiva(0);
      m_pFuente->SetIdAlertas(-1);
    }
    AlertaBorradaPorUsuario();
  }
  COGLineaDatos::OnBorrarAlerta(alerta);
}

// ---- inspector and caption -----------------------------------------------------------------------------

int COGOscilador::GetDecimalesLineas() {
  // Volume lines are shown without decimals. This holds for the line values only; the price under
  // the mouse uses GetDecimalesValores.
  if (m_pFuente != nullptr && m_pFuente->GetTipoFuente() == kFuenteVolumen) return 0;
  return GetDecimalesValores();
}

int COGOscilador::GetDecimalesValores() {
  // A ratio over a symbol of counts (market breadth) needs decimals its symbol has not.
  return std::max(GetDecimales(), m_pFuente != nullptr ? m_pFuente->GetDecimalesMinimos() : 0);
}

CString COGOscilador::NombreLinea(int j) {
  if (m_pFuente != nullptr) {
    CParametros* parametros = m_pFuente->GetParametros();
    const INT_PTR pos = parametros != nullptr ? parametros->GetSize() - m_pFuente->GetTotalLineas() + j : -1;
    if (pos >= 0 && pos < parametros->GetSize()) return parametros->GetAt(pos).GetNombre();
  }
  return EsLinea(j) ? m_aLineas[j].strNombre : CString();
}

// Gives the source's bar that lies within the chart bar at x, or -1. The scale counts bars from
// the first visible one, so that one is added: bar 7 on screen with 100 as first visible is chart
// bar 107.
long COGOscilador::BarraFuenteEnX(int x) {
  CControlEscalaAbstract* escala = GetControlEscala();
  if (m_pFuente == nullptr || m_pAdmGrafico == nullptr || escala == nullptr) return -1;
  const long barra = escala->GetBarraDeX(x) + m_pAdmGrafico->GetPrimeraBarraVisible();
  if (barra < 0) return -1;
  const tagFECHA_HORA inicio{static_cast<std::int32_t>(m_pAdmGrafico->GetFechaInicioEV(barra)),
                             static_cast<std::int32_t>(m_pAdmGrafico->GetHoraInicioEV(barra))};
  const tagFECHA_HORA fin{static_cast<std::int32_t>(m_pAdmGrafico->GetFechaFinEV(barra)),
                          static_cast<std::int32_t>(m_pAdmGrafico->GetHoraFinEV(barra))};
  // The source's last bar at or before the end of the virtual-space bar, when it lies within it.
  const long b = m_pFuente->SeekFecha(fin.Fecha, fin.Hora, 0, 0);
  if (b < 0) return -1;
  const tagFECHA_HORA fh{m_pFuente->GetDatos(b, CAMPO_FECHA, 0).GetInt(), m_pFuente->GetDatos(b, CAMPO_HORA, 0).GetInt()};
  // The search may return a bar from well before. If the chart bar covers 10:00 to 11:00 and the
  // source's last bar is at 9:30, the result is -1, so an old value is not shown as if it belonged
  // to this bar.
  return fh >= inicio ? b : -1;
}

// Returns the number of rows added. The source must not be null: both callers make sure of it
// before they get a bar.
int COGOscilador::FilasLineas(long lBarra, CArrayCotzItem* pItems, bool bColorLinea, COLORREF crValor) {
  const int decimales = GetDecimalesLineas();
  int anadidas = 0;
  for (int j = 0; j < 10 && j < m_pFuente->GetTotalLineas(); ++j) {
    if (!m_pFuente->EsLineaValida(j)) continue;
    const double v = m_pFuente->GetDatos(lBarra, CAMPO_CIERRE, j).GetDouble();
    // No row for a bar without value, nor for a ratio over zero (infinite, or not a number).
    if (!EsValor(v)) continue;
    pItems->Add(FilaValor(NombreLinea(j), bColorLinea ? GetColorLinea(j) : 0, PonPuntos(v, decimales), crValor));
    ++anadidas;
  }
  return anadidas;
}

int COGOscilador::GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int nFlags) {
  if (pItems == nullptr) return 0;
  // A valid bar also proves that source, chart manager and scale exist, since BarraFuenteEnX
  // returns -1 without any of them; the code below uses them unchecked for that reason.
  const long barra = BarraFuenteEnX(point.x);
  if (barra < 0) return 0;
  auto anadir = [&](st_CotzItem item) {
    pItems->Add(item);
    ++nContador;
  };
  st_CotzItem separador;
  separador.nTipo = 1;
  separador.crEtiqueta = separador.crSeparador = separador.crValor = kGris;
  anadir(separador);
  st_CotzItem nombre;
  nombre.strEtiqueta = m_pAdmGrafico->GetNombreFuente(m_pFuente);
  nombre.crEtiqueta = kAzul;
  anadir(nombre);
  // The price row is left out when the indicator shares its parent's scale, or when the caller
  // sets bit 0 of nFlags.
  if (!GetUsarEscalaObjetoPadre() && (nFlags & 1) == 0)
    anadir(FilaValor("P ", kRojo, PonPuntos(GetControlEscala()->GetPrecioDeY(point.y), GetDecimalesValores()), kRojo));
  const int anadidas = FilasLineas(barra, pItems, false, 0);
  nContador += static_cast<UINT>(anadidas);
  // The result tells whether some line had a value; the separator and name rows do not count
  // towards it.
  return anadidas > 0 ? 1 : 0;
}

int COGOscilador::GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int) {
  if (pItems == nullptr || m_pFuente == nullptr) return 0;
  // A source that failed says so first, with or without the values it kept.
  const CString fallo = orv::FalloFuente(m_pFuente);
  if (!fallo.IsEmpty()) {
    const CString nombre = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetNombreFuente(m_pFuente) : CString();
    pItems->Add(FilaValor(nombre.IsEmpty() ? CString("?") : nombre, kRojo, fallo, kRojo));
  }
  // An empty source has no bar; otherwise nUltimaBarra asks for the last one, whatever the mouse
  // position, and without it the bar under the mouse is used.
  const long barra = m_pFuente->GetTotalDatos(0) < 1 ? -1
                     : nUltimaBarra                 ? m_pFuente->GetTotalDatos(0) - 1
                                                    : BarraFuenteEnX(point.x);
  // A failure text already added is enough to report success without a bar.
  if (barra < 0) return fallo.IsEmpty() ? 0 : 1;
  // Lines that the source gained since the last look need a record before FilasLineas asks for
  // their colours.
  if (m_pFuente->GetTotalLineas() > 0) OnSeeNewDataLines();
  CControlEscalaAbstract* escala = GetControlEscala();
  const COLORREF crValor = escala != nullptr ? escala->GetColorTexto() : 0;
  const int anadidas = FilasLineas(barra, pItems, true, crValor);
  // The price under the mouse, when there is a scale to read it from.
  if (escala != nullptr)
    pItems->Add(FilaValor("P", kRojo, PonPuntos(escala->GetPrecioDeY(point.y), GetDecimalesValores()), kRojo));
  return anadidas > 0 || !fallo.IsEmpty() ? 1 : 0;
}

// ---- registration --------------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesOscilador() {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  // The factory receives a single reserved number, passed as the first of the constructor's two;
  // the second is 0. The role is then tied to the class just registered.
  r.RegistrarClase(OG_INDICADOR, [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f,
                                    CObjetoGrafico* p, CControlEscalaAbstract* e, int n) -> CObjetoGrafico* {
    return new COGOscilador(rc, v, a, f, p, e, n, 0);
  });
  r.RegistrarRol(ROL_INDICADOR, OG_INDICADOR);
}

}  // namespace orv
