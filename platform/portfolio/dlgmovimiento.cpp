/*
 * Lays out the movement dialogs in code and turns what is typed in them into a validated
 * Movimiento. The templates come from lists of fields and share their control ids, so one class
 * serves every kind of movement. On "Aceptar" the text passes from the controls to the m_str
 * members, then through Leer, the symbol look-up and the portfolio's Validar; the first step that
 * gives a reason stops the rest.
 */
#include "portfolio/dlgmovimiento.h"

#include "base/datetime.h"
#include "base/msgbox.h"
#include "portfolio/recursoscartera.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"
#include "ui/dialogs/ddx.h"

#include <vector>

using orv::portfolio::Movimiento;
using orv::portfolio::TipoMovimiento;

namespace {

using orv::kHijo;
using orv::kSinId;

constexpr DWORD kEdicion = kHijo | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kEtiqueta = kHijo | SS_LEFT;
constexpr DWORD kBoton = kHijo | WS_TABSTOP;
constexpr DWORD kLista = kHijo | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// Takes a size where CRect takes edges: En(64, y, 110, 12) ends at x = 174.
CRect En(int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); }

struct Campo {
  const char* etiqueta;
  UINT id;
  std::vector<CString> opciones = {};  // a drop-down list when there are any
};

// Labelled fields, one a row, with "Aceptar" and "Cancelar" below.
orv::DialogTemplate Dialogo(const char* titulo, const std::vector<Campo>& campos) {
  std::vector<orv::DialogItemTemplate> items;
  // y is the top of the current row and ends up setting the height too. Five fields take it from
  // 10 to 100, the gap puts the buttons at 106, and the dialog is 130 high, 10 below the buttons.
  int y = 10;
  for (const Campo& c : campos) {
    items.push_back({"Static", kSinId, c.etiqueta, En(10, y + 2, 50, 8), kEtiqueta, 0});
    // The 60 of a combo box counts its dropped list, not just the closed box.
    if (c.opciones.empty()) items.push_back({"Edit", c.id, "", En(64, y, 110, 12), kEdicion, 0});
    else items.push_back({"ComboBox", c.id, "", En(64, y, 110, 60), kLista, 0, c.opciones});
    y += 18;
  }
  y += 6;
  items.push_back({"Button", IDOK, "Aceptar", En(38, y, 50, 14), kBoton | BS_DEFPUSHBUTTON, 0});
  items.push_back({"Button", IDCANCEL, "Cancelar", En(98, y, 50, 14), kBoton | BS_PUSHBUTTON, 0});
  return orv::ModalDialogTemplate(titulo, CRect(0, 0, 186, y + 24), items);
}

const orv::ResourceRegistration kRecursos("portfolio", [](orv::ResourceTable& t) {
  t.AddStrings({
      {IDS_CARTERA_ANALISIS, "Análisis"},
      {IDS_CARTERA_ANALISIS_TITULO, "Análisis de la cartera"},
  });
  const std::vector<Campo> operacion = {{"Valor", IDC_CARTERA_SIMBOLO},
                                        {"Fecha", IDC_CARTERA_FECHA},
                                        {"Cantidad", IDC_CARTERA_CANTIDAD},
                                        {"Precio", IDC_CARTERA_PRECIO},
                                        {"Comisión", IDC_CARTERA_COMISION}};
  t.AddDialog(IDD_CARTERA_COMPRAR, Dialogo("Comprar", operacion));
  t.AddDialog(IDD_CARTERA_VENDER, Dialogo("Vender", operacion));
  // The order of the options matters: m_nTipo is the index in this list, 0 for a deposit and 1 for
  // a dividend.
  t.AddDialog(IDD_CARTERA_OTROS, Dialogo("Imposiciones, dividendos...",
                                         {{"Tipo", IDC_CARTERA_TIPO, {"Imposición", "Dividendo"}},
                                          {"Fecha", IDC_CARTERA_FECHA},
                                          {"Importe", IDC_CARTERA_IMPORTE},
                                          {"Concepto", IDC_CARTERA_CONCEPTO}}));
  t.AddDialog(IDD_CARTERA_COMISION, Dialogo("Comisiones", {{"Fecha", IDC_CARTERA_FECHA},
                                                           {"Importe", IDC_CARTERA_IMPORTE},
                                                           {"Concepto", IDC_CARTERA_CONCEPTO}}));
});

bool EsOperacion(TipoMovimiento t) { return t == TipoMovimiento::Compra || t == TipoMovimiento::Venta; }

}  // namespace

// The portfolio is held by reference for the check in OnOK, so it must outlive the dialog.
CDlgMovimientoCartera::CDlgMovimientoCartera(TipoMovimiento tipo, const orv::portfolio::CCartera& cartera,
                                             CWnd* pParent, CodigoDe codigoDe)
    : CDialog(Plantilla(tipo), pParent), m_tipo(tipo), m_cartera(cartera), m_codigoDe(std::move(codigoDe)) {
  const COleDateTime hoy = COleDateTime::GetCurrentTime();
  // Packs today as year × 10000 + month × 100 + day, the form TextoDeFecha takes.
  m_strFecha = orv::portfolio::TextoDeFecha(hoy.GetYear() * 10000L + hoy.GetMonth() * 100L + hoy.GetDay());
  m_nTipo = tipo == TipoMovimiento::Dividendo ? 1 : 0;
  m_strComision = "0";
}

CDlgMovimientoCartera::~CDlgMovimientoCartera() = default;

UINT CDlgMovimientoCartera::Plantilla(TipoMovimiento tipo) {
  switch (tipo) {
    case TipoMovimiento::Compra: return IDD_CARTERA_COMPRAR;
    case TipoMovimiento::Venta: return IDD_CARTERA_VENDER;
    case TipoMovimiento::Comision: return IDD_CARTERA_COMISION;
    default: return IDD_CARTERA_OTROS;
  }
}

// Reads the fields in turn and returns at the first that fails; `m` is written only once they have
// all been read. It looks at the form of the text alone: whether the movement fits the portfolio
// is left to Validar.
CString CDlgMovimientoCartera::Leer(TipoMovimiento tipo, const CString& simbolo, const CString& fecha,
                                    const CString& cantidad, const CString& precio, const CString& comision,
                                    const CString& importe, const CString& concepto, Movimiento& m) {
  using orv::portfolio::NumeroDeTexto;
  const long dia = orv::portfolio::FechaDeTexto(fecha);
  // 0 is FechaDeTexto's answer for a text that is no date, so it never stands for a day.
  if (dia == 0) return "La fecha no es válida (dd/mm/aaaa).";
  if (EsOperacion(tipo)) {
    double q = 0, p = 0, c = 0;
    if (!NumeroDeTexto(cantidad, q)) return "La cantidad no es un número.";
    if (!NumeroDeTexto(precio, p)) return "El precio no es un número.";
    CString textoComision = comision;
    // A commission left blank counts as none, while a blank quantity or price goes to
    // NumeroDeTexto as it is.
    if (textoComision.Trim().IsEmpty()) textoComision = "0";
    if (!NumeroDeTexto(textoComision, c)) return "La comisión no es un número.";
    CString codigo = simbolo;
    codigo.Trim();
    m = tipo == TipoMovimiento::Compra ? Movimiento::Compra(codigo, dia, q, p, c) : Movimiento::Venta(codigo, dia, q, p, c);
    return {};
  }
  double i = 0;
  if (!NumeroDeTexto(importe, i)) return "El importe no es un número.";
  CString texto = concepto;
  texto.Trim();
  m = Movimiento::Otro(tipo, dia, i, texto);
  return {};
}

BOOL CDlgMovimientoCartera::OnInitDialog() { return CDialog::OnInitDialog(); }

// Exchanges only the fields that the template of m_tipo has; the commission dialog, for one, has
// no kind list. A field added to a template needs its line in the matching branch.
void CDlgMovimientoCartera::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CARTERA_FECHA, m_strFecha);
  if (EsOperacion(m_tipo)) {
    DDX_Text(pDX, IDC_CARTERA_SIMBOLO, m_strSimbolo);
    DDX_Text(pDX, IDC_CARTERA_CANTIDAD, m_strCantidad);
    DDX_Text(pDX, IDC_CARTERA_PRECIO, m_strPrecio);
    DDX_Text(pDX, IDC_CARTERA_COMISION, m_strComision);
  } else {
    if (m_tipo != TipoMovimiento::Comision) DDX_CBIndex(pDX, IDC_CARTERA_TIPO, m_nTipo);
    DDX_Text(pDX, IDC_CARTERA_IMPORTE, m_strImporte);
    DDX_Text(pDX, IDC_CARTERA_CONCEPTO, m_strConcepto);
  }
}

void CDlgMovimientoCartera::OnOK() {
  if (!UpdateData(TRUE)) return;
  TipoMovimiento tipo = m_tipo;
  // Deposits and dividends share a dialog, so the kind chosen in the list replaces the one the
  // dialog was opened with.
  if (tipo == TipoMovimiento::Imposicion || tipo == TipoMovimiento::Dividendo)
    tipo = m_nTipo == 1 ? TipoMovimiento::Dividendo : TipoMovimiento::Imposicion;
  Movimiento m;
  CString error = Leer(tipo, m_strSimbolo, m_strFecha, m_strCantidad, m_strPrecio, m_strComision, m_strImporte,
                       m_strConcepto, m);
  // A blank symbol skips the look-up and goes on to Validar as it is.
  if (error.IsEmpty() && EsOperacion(tipo) && m_codigoDe && !m.simbolo.IsEmpty()) {
    // Only a symbol the text names goes into the portfolio, never the text itself as a code.
    const CString codigo = m_codigoDe(m.simbolo, &error);
    // The look-up's own reason comes first; this general one fills in when it gave none. It quotes
    // the typed text, so it must come before m.simbolo is overwritten.
    if (codigo.IsEmpty() && error.IsEmpty()) error.Format("No se encuentra el símbolo «%s».", m.simbolo.GetString());
    m.simbolo = codigo;
  }
  // Comes after the look-up, so that a sale is checked against the holding of the resolved code
  // and not of the typed text.
  if (error.IsEmpty()) error = m_cartera.Validar(m);
  if (!error.IsEmpty()) {
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Stored only when every check has passed, so a refused attempt leaves GetMovimiento as it was.
  m_movimiento = m;
  EndDialog(IDOK);
}
