/*
 * Builds a settings dialog at run time for one representation and edits a copy of the row with it.
 * DoModal lays out only the controls that m_nTipo and the row call for, and OnInitDialog and
 * DoDataExchange follow the same two conditions, so a control added in one place needs its
 * counterpart in the others. Values travel between m_fila and the controls through the data
 * exchange, except the fill colour, which OnCommand puts straight into m_fila. The caller's row is
 * written only after the dialog returns IDOK.
 */
#include "propertyeditor/dialogosep.h"
#include "propertyeditor/intercambioep.h"
#include "propertyeditor/muestraep.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"

#include <algorithm>

namespace {

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kVisible | WS_TABSTOP;

// The rectangle stays empty here; Linea sets it when it places the control.
orv::DialogItemTemplate Control(const char* clase, UINT id, DWORD estilo, const CString& texto = CString()) {
  return {clase, id, texto, CRect(), kTab | estilo, 0};
}

// Lays out the dialog: groups of lines, each a label and a control.
class Plantilla {
public:
  explicit Plantilla(const CString& caption) {
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
  }
  // A group box of `lineas` lines; the previous group ends.
  void Grupo(const char* titulo, int lineas) {
    // Closing the previous group here lets the caller open groups one after another. With y at 7,
    // a group of 4 lines has its box from 7 to 79 and its lines from 19 to 75; closing it moves y
    // to 85, which leaves 6 units before whatever follows.
    FinGrupo();
    t.items.push_back({"Button", 0xFFFF, titulo, CRect(7, y, 193, y + 14 * lineas + 16), kVisible | BS_GROUPBOX, 0});
    y += 12;
    abierto = true;
  }
  // A line: its label and its control (the control's rectangle gets the line's place).
  void Linea(const char* etiqueta, orv::DialogItemTemplate control, int ancho = 70) {
    if (etiqueta && *etiqueta) t.items.push_back({"Static", 0xFFFF, etiqueta, CRect(14, y + 2, 92, y + 10), kVisible | SS_LEFT, 0});
    // The height of a combo box covers its dropped list, so it gets 90 units, yet the line still
    // advances y by only 14.
    const int alto = control.className == "ComboBox" ? 90 : 12;
    control.rect = CRect(96, y, 96 + ancho, y + alto);
    t.items.push_back(std::move(control));
    y += 14;
  }
  void Porcentual(UINT id, const st_IntTexto& porcentual) {
    const CString caption = porcentual.strTexto.IsEmpty() ? CString("Porcentual") : porcentual.strTexto;
    Linea(nullptr, Control("Button", id, BS_AUTOCHECKBOX, caption), 90);
  }
  // A number box, with its arrows when idFlechas is not 0.
  void Numero(const char* etiqueta, UINT id, UINT idFlechas = 0) {
    Linea(etiqueta, Control("Edit", id, WS_BORDER | ES_AUTOHSCROLL));
    // The last item is the edit box that Linea has just placed, so the arrows are derived from its
    // final rectangle.
    if (idFlechas) t.items.push_back(FlechasDe(t.items.back().rect, idFlechas));
  }
  void Precio(UINT id) { Linea("Precio:", Control("ComboBox", id, WS_VSCROLL | CBS_DROPDOWNLIST), 90); }
  // Must be asked before Terminar, which adds the two buttons.
  bool Vacia() const { return t.items.empty(); }
  orv::DialogTemplate Terminar() {
    FinGrupo();
    t.items.push_back({"Button", static_cast<UINT>(IDOK), "Aceptar", CRect(87, y, 137, y + 14), kTab | BS_DEFPUSHBUTTON, 0});
    t.items.push_back({"Button", static_cast<UINT>(IDCANCEL), "Cancelar", CRect(143, y, 193, y + 14), kTab | BS_PUSHBUTTON, 0});
    // The height follows the last y: with the buttons at 85 to 99, the dialog is 105 units high.
    t.rect = CRect(0, 0, 200, y + 20);
    return t;
  }

  orv::DialogTemplate t;
  int y = 7;

private:
  // Does nothing without an open group, so Grupo and Terminar can both call it unconditionally.
  void FinGrupo() {
    if (abierto) y += 10;
    abierto = false;
  }
  bool abierto = false;
};


// The dialog never changes anEnteros[0], so the answer is the same for the layout and for each
// data exchange.
bool ConNivel(const st_Atributo& fila) { return fila.anEnteros[0] == 1; }

}  // namespace

const std::vector<std::pair<int, CString>>& NombresRepresentacion() {
  static const std::vector<std::pair<int, CString>> nombres = {
      {0, "Línea"},          {1, "Barras"},           {2, "Velas"},          {3, "Histograma"},
      {4, "Línea punteada"}, {5, "Histograma relleno"}, {6, "Volumen"},      {7, "Parabólico"},
      {8, "Punto y figura"}, {9, "Ruptura de líneas"}, {10, "Ninguna"},      {11, "Ruptura por cajas"}};
  return nombres;
}

CDlgRepresentacion::CDlgRepresentacion(st_Atributo& fila, int nTipo, CWnd* pParentWnd)
    : m_destino(fila), m_fila(fila), m_nTipo(nTipo) {
  m_pParentWnd = pParentWnd;
}

int CDlgRepresentacion::DoModal() {
  // Remains the title when m_nTipo is not in the table of names.
  CString caption = "Representación";
  for (const auto& [tipo, nombre] : NombresRepresentacion()) {
    if (tipo == m_nTipo) caption = nombre;
  }
  Plantilla p(caption);
  const st_BloqueRepresentacion& r = m_fila.representacion;
  switch (m_nTipo) {
    case 8:
      p.Grupo("Punto y figura", 4);
      p.Porcentual(IDC_PF_PORCENTUAL, r.puntoFigura.porcentual);
      p.Numero("Tamaño de caja:", IDC_PF_CAJA);
      p.Numero("Inversión (cajas):", IDC_PF_INVERSION, IDC_PF_INVERSION_SPIN);
      p.Precio(IDC_PF_PRECIO);
      break;
    case 9:
      p.Grupo("Ruptura de líneas", 2);
      p.Numero("Líneas:", IDC_LB_LINEAS, IDC_LB_LINEAS_SPIN);
      p.Precio(IDC_LB_PRECIO);
      break;
    case 11:
      p.Grupo("Ruptura por cajas", 3);
      p.Porcentual(IDC_CJ_PORCENTUAL, r.caja.porcentual);
      p.Numero("Tamaño de caja:", IDC_CJ_CAJA);
      p.Precio(IDC_CJ_PRECIO);
      break;
    default:
      break;
  }
  if (ConNivel(m_fila)) {
    // The window class of the colour sample has to be registered before the dialog creates a
    // control of that class.
    CMuestraEP::Registrar();
    p.Grupo("Histograma", 2);
    p.Numero("Nivel base:", IDC_NIVEL);
    p.Linea("Color de relleno:", Control(kClaseMuestraEP, IDC_RELLENO, 0), 40);
  }
  // Reached with no items when the type has no group of its own and the row asks for no base
  // level, for instance type 2 with anEnteros[0] at 0. The note ends at 17, and y is set to 24 to
  // put the buttons below it.
  if (p.Vacia()) {
    p.t.items.push_back({"Static", 0xFFFF, "Esta representación no tiene opciones.", CRect(7, 9, 193, 17), kVisible | SS_LEFT, 0});
    p.y = 24;
  }
  InitModalIndirect(p.Terminar(), m_pParentWnd);
  const int resultado = CDialog::DoModal();
  if (resultado == IDOK) {
    // Only the fields this dialog can edit go back; the rest of the caller's row keeps its values.
    // After a cancel even a colour already chosen stays in m_fila alone.
    m_destino.representacion = m_fila.representacion;
    m_destino.anNumeros[0] = m_fila.anNumeros[0];
    m_destino.crColor = m_fila.crColor;
  }
  return resultado;
}

BOOL CDlgRepresentacion::OnInitDialog() {
  st_BloqueRepresentacion& r = m_fila.representacion;
  const auto llenar = [this](UINT id, const st_ListaElementos& lista, int valor) {
    // Controls of the other representations are not in the template, so GetDlgItem returns null
    // for them and they are skipped.
    if (CWnd* combo = GetDlgItem(static_cast<int>(id))) LlenarOpciones(*combo, OpcionesDe(lista), valor);
  };
  llenar(IDC_PF_PRECIO, r.puntoFigura.precios, r.puntoFigura.nPrecio);
  llenar(IDC_LB_PRECIO, r.ruptura.precios, r.ruptura.nPrecio);
  llenar(IDC_CJ_PRECIO, r.caja.precios, r.caja.nPrecio);
  for (const auto& [id, limites] : {std::pair(IDC_PF_INVERSION_SPIN, r.puntoFigura.inversion), std::pair(IDC_LB_LINEAS_SPIN, r.ruptura.lineas)}) {
    if (GetDlgItem(static_cast<int>(id))) LimitarFlechas(*this, id, limites.nMinimo, limites.nMaximo);
  }
  if (GetDlgItem(IDC_RELLENO)) {
    m_relleno.SubclassDlgItem(IDC_RELLENO, this);
    m_relleno.SetColor(m_fila.crColor);
  }
  // Called last because the base class runs the first data exchange, and DDX_Opcion can select a
  // price only once the combo boxes have their entries.
  return CDialog::OnInitDialog();
}

void CDlgRepresentacion::DoDataExchange(CDataExchange* pDX) {
  st_BloqueRepresentacion& r = m_fila.representacion;
  // Only the block of the type shown is exchanged; the other types' settings in m_fila pass
  // through unchanged.
  switch (m_nTipo) {
    case 8:
      DDX_Marca(pDX, IDC_PF_PORCENTUAL, r.puntoFigura.porcentual.nValor);
      DDX_Decimal(pDX, IDC_PF_CAJA, r.puntoFigura.caja);
      DDX_Entero(pDX, IDC_PF_INVERSION, r.puntoFigura.inversion.nValor, r.puntoFigura.inversion.nMinimo, r.puntoFigura.inversion.nMaximo);
      DDX_Opcion(pDX, IDC_PF_PRECIO, r.puntoFigura.nPrecio);
      break;
    case 9:
      DDX_Entero(pDX, IDC_LB_LINEAS, r.ruptura.lineas.nValor, r.ruptura.lineas.nMinimo, r.ruptura.lineas.nMaximo);
      DDX_Opcion(pDX, IDC_LB_PRECIO, r.ruptura.nPrecio);
      break;
    case 11:
      DDX_Marca(pDX, IDC_CJ_PORCENTUAL, r.caja.porcentual.nValor);
      DDX_Decimal(pDX, IDC_CJ_CAJA, r.caja.caja);
      DDX_Opcion(pDX, IDC_CJ_PRECIO, r.caja.nPrecio);
      break;
    default:
      break;
  }
  if (ConNivel(m_fila)) DDX_Decimal(pDX, IDC_NIVEL, m_fila.anNumeros[0], true);
}

BOOL CDlgRepresentacion::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_RELLENO && HIWORD(wParam) == BN_CLICKED) {
    // A local copy is handed to the colour dialog, and the row and the sample change together only
    // when a colour is accepted.
    COLORREF color = m_fila.crColor;
    if (ElegirColor(this, color)) {
      m_fila.crColor = color;
      m_relleno.SetColor(color);
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
