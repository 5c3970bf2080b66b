/*
 * Edits an explorer's name, description and definition in a modal dialog. OnInitDialog fills the
 * controls from the members, and OnAnadir appends a column line to the text without touching
 * m_definicion. Both closing buttons go through Terminar, which ends the dialog only when Leer
 * accepts everything; Leer builds a separate definition and copies it to m_definicion last. The
 * rows of the two combo boxes match m_mercados and m_indicadores by index, so each list and its
 * vector must be filled together.
 */
#include "explorer/dlgexplorer.h"

#include "base/fields.h"
#include "base/msgbox.h"
#include "markets/mercados.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"
#include "ui/dialogs/ddx.h"

namespace {

constexpr DWORD kCampo = orv::kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// ES_WANTRETURN makes Enter start a new line here; without it Enter would press the default
// button.
constexpr DWORD kColumnas =
    orv::kHijo | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
    ES_WANTRETURN;
// There is no CBS_SORT: a sorted list would break the match between a row number and its vector
// index.
constexpr DWORD kLista = orv::kHijo | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kEtiqueta = orv::kHijo | SS_LEFT;
constexpr DWORD kBoton = orv::kHijo | WS_TABSTOP | BS_PUSHBUTTON;

orv::DialogItemTemplate Etiqueta(const char* texto, CRect r) { return {"Static", orv::kSinId, texto, r, kEtiqueta, 0}; }

// The order matters: it is the tab order, and a label's Alt key moves the focus to the next
// control that can take it, so each label stands just before its own field. A combo box's height
// includes its open list, hence 100 units for a one-line control.
std::vector<orv::DialogItemTemplate> Controles() {
  return {
      Etiqueta("&Nombre:", CRect(7, 9, 55, 17)),
      {"Edit", IDC_EXPLORER_NOMBRE, "", CRect(60, 7, 190, 19), kCampo, 0},
      Etiqueta("&Descripción:", CRect(200, 9, 248, 17)),
      {"Edit", IDC_EXPLORER_DESCRIPCION, "", CRect(252, 7, 393, 19), kCampo, 0},
      Etiqueta("&Símbolos:", CRect(7, 27, 55, 35)),
      {"Edit", IDC_EXPLORER_SIMBOLOS, "", CRect(60, 25, 393, 37), kCampo, 0},
      Etiqueta("&Mercado:", CRect(7, 45, 55, 53)),
      {"ComboBox", IDC_EXPLORER_MERCADO, "", CRect(60, 43, 250, 143), kLista, 0},
      Etiqueta("Columnas, una por línea: Título = Indicador(parámetros), y [n] para su línea n:",
               CRect(7, 62, 393, 70)),
      {"Edit", IDC_EXPLORER_COLUMNAS, "", CRect(7, 72, 393, 140), kColumnas, 0},
      Etiqueta("&Indicador:", CRect(7, 148, 55, 156)),
      {"ComboBox", IDC_EXPLORER_INDICADOR, "", CRect(60, 146, 320, 246), kLista, 0},
      {"Button", IDC_EXPLORER_ANADIR, "&Añadir columna", CRect(325, 145, 393, 159), kBoton, 0},
      Etiqueta("&Condición (con los títulos, Cierre, Apertura, Maximo, Minimo y Volumen; vacía, todos):",
               CRect(7, 166, 393, 174)),
      {"Edit", IDC_EXPLORER_CONDICION, "", CRect(7, 176, 393, 188), kCampo, 0},
      Etiqueta("Los símbolos son códigos separados por espacios (o su final, «SAN»), y/o los de un mercado.",
               CRect(7, 194, 393, 202)),
      {"Button", IDOK, "Aceptar", CRect(209, 212, 259, 226), orv::kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      {"Button", IDC_EXPLORER_VER, "&Ver resultados", CRect(265, 212, 333, 226), kBoton, 0},
      {"Button", IDCANCEL, "Cancelar", CRect(339, 212, 393, 226), kBoton, 0},
  };
}

const orv::ResourceRegistration kRecursos("explorer", [](orv::ResourceTable& t) {
  t.AddDialog(IDD_EXPLORER, orv::ModalDialogTemplate("Explorer", CRect(0, 0, 400, 233), Controles()));
});

bool EsLetra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool EsCifra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgExplorer, CDialog)
ON_BN_CLICKED(IDC_EXPLORER_VER, &CDlgExplorer::OnVer)
ON_BN_CLICKED(IDC_EXPLORER_ANADIR, &CDlgExplorer::OnAnadir)
END_MESSAGE_MAP()

CDlgExplorer::CDlgExplorer(BOOL bNuevo, CAdmCatalogo* pCatalogo, CAdmSimbolos* pSimbolos, CAdmMercados* pMercados,
                           CWnd* pParent)
    : CDialog(IDD_EXPLORER, pParent), m_bNuevo(bNuevo), m_pCatalogo(pCatalogo), m_pSimbolos(pSimbolos),
      m_pMercados(pMercados) {}

// Returns an empty string for a valid name, otherwise the message to show. Only unaccented
// letters, digits and '_' pass, and the first character must be a letter: "Rsi_70" is accepted,
// "70Rsi" and "Año" are not.
CString CDlgExplorer::ErrorNombre(const CString& nombre) {
  if (nombre.IsEmpty()) return "Debe proporcionar un nombre para el explorer.";
  bool valido = EsLetra(nombre[0]);
  for (int i = 0; valido && i < nombre.GetLength(); ++i) {
    const char c = nombre[i];
    valido = EsLetra(c) || EsCifra(c) || c == '_';
  }
  if (valido) return CString();
  CString texto;
  texto.Format("El nombre \"%s\" no es válido: empiece por una letra y use sólo letras, cifras y '_'.",
               nombre.GetString());
  return texto;
}

BOOL CDlgExplorer::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_bNuevo ? "Nuevo explorer" : "Modificar explorer");
  // The name can be typed only for a new explorer; when modifying one it is shown but stays fixed.
  if (CWnd* nombre = GetDlgItem(IDC_EXPLORER_NOMBRE); nombre && !m_bNuevo) nombre->SendMessage(EM_SETREADONLY, TRUE, 0);
  // A limit of 0 lifts the edit control's default cap on typed text, so a long list of columns
  // fits.
  if (CWnd* columnas = GetDlgItem(IDC_EXPLORER_COLUMNAS)) columnas->SendMessage(EM_LIMITTEXT, 0, 0);
  SetDlgItemText(IDC_EXPLORER_SIMBOLOS, m_definicion.simbolos);
  SetDlgItemText(IDC_EXPLORER_COLUMNAS, m_definicion.TextoColumnas());
  SetDlgItemText(IDC_EXPLORER_CONDICION, m_definicion.condicion);

  // The markets by name; the first line: none.
  m_mercados.assign(1, CString());
  SendDlgItemMessage(IDC_EXPLORER_MERCADO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(ninguno)"));
  int elegido = 0;
  if (m_pMercados != nullptr) {
    for (int i = 0; i < m_pMercados->GetSize(); ++i) {
      const st_mercado* m = m_pMercados->GetItem(i);
      // A null item adds neither a row nor a code, so from there on the row number differs from i.
      // That is why the selected row is taken from m_mercados.size(), before the push_back: with
      // item 1 null, item 2 lands on row 2, after "(ninguno)" and item 0.
      if (m == nullptr) continue;
      const CString codigo = orv::GetTextField(m->Codigo), nombre = orv::GetTextField(m->Nombre);
      const CString linea = nombre + " (" + codigo + ")";
      SendDlgItemMessage(IDC_EXPLORER_MERCADO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(linea.GetString()));
      if (codigo.CompareNoCase(m_definicion.mercado.GetString()) == 0) elegido = static_cast<int>(m_mercados.size());
      m_mercados.push_back(codigo);
    }
  }
  SendDlgItemMessage(IDC_EXPLORER_MERCADO, CB_SETCURSEL, static_cast<WPARAM>(elegido));

  m_indicadores = IndicadoresExplorer(m_pCatalogo);
  for (const tagINDICADOR_EXPLORER& i : m_indicadores) {
    const CString linea = i.descripcion.IsEmpty() ? i.nombre : i.nombre + " - " + i.descripcion;
    SendDlgItemMessage(IDC_EXPLORER_INDICADOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(linea.GetString()));
  }
  if (!m_indicadores.empty()) SendDlgItemMessage(IDC_EXPLORER_INDICADOR, CB_SETCURSEL, 0);

  // The default button is moved in two steps: the styles change which button is drawn as default,
  // and DM_SETDEFID changes which one Enter presses. FALSE is returned so that the focus stays on
  // that button.
  if (m_bVerPorDefecto) {
    // An explorer the user opened: Enter shows its results.
    if (CWnd* aceptar = GetDlgItem(IDOK)) aceptar->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (CWnd* ver = GetDlgItem(IDC_EXPLORER_VER)) {
      ver->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      SendMessage(DM_SETDEFID, IDC_EXPLORER_VER, 0);
      GotoDlgCtrl(ver);
      return FALSE;
    }
  }
  return TRUE;
}

// Only the name and description travel through here; the definition's fields are written by
// OnInitDialog and read by Leer, which has to check them before storing them.
void CDlgExplorer::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_EXPLORER_NOMBRE, m_strNombre);
  DDX_Text(pDX, IDC_EXPLORER_DESCRIPCION, m_strDescripcion);
}

void CDlgExplorer::OnAnadir() {
  const int sel = static_cast<int>(SendDlgItemMessage(IDC_EXPLORER_INDICADOR, CB_GETCURSEL));
  if (sel < 0 || sel >= static_cast<int>(m_indicadores.size())) return;
  const tagINDICADOR_EXPLORER& i = m_indicadores[static_cast<std::size_t>(sel)];
  tagCOLUMNA_EXPLORER c;
  c.indicador = i.nombre;
  c.parametros = ParametrosPorDefecto(m_pCatalogo, i.lIdCatalogo);
  // A title of its own: the name and its first parameter ("RSI14"), numbered when that is taken.
  CString base = i.nombre;
  // Copies just the digits up to the first comma: "20, 2" adds "20", and "0.5" adds "05", since a
  // point could not be part of a variable name. With no parameters the title is the bare indicator
  // name.
  for (int k = 0; k < c.parametros.GetLength() && c.parametros[k] != ','; ++k)
    if (EsCifra(c.parametros[k])) base += c.parametros[k];
  CString texto;
  GetDlgItemText(IDC_EXPLORER_COLUMNAS, texto);
  CDefinicionExplorer escrita;
  // The reason for a failure is not wanted here: the text is parsed only to learn which titles are
  // in use.
  escrita.LeerColumnas(texto, nullptr);
  c.titulo = base;
  // Tries the plain title, then numbered ones from 2 until one is free, ignoring case as Visual
  // Basic names do: with RSI14 and rsi14_2 present, the result is RSI14_3.
  for (int n = 2;; ++n) {
    bool usado = false;
    for (const tagCOLUMNA_EXPLORER& otra : escrita.columnas) usado = usado || otra.titulo.CompareNoCase(c.titulo) == 0;
    if (!usado) break;
    c.titulo.Format("%s_%d", base.GetString(), n);
  }
  CString limpio = texto;
  // Blank lines at the end are dropped first, so the new column follows the last written one
  // directly.
  limpio.TrimRight();
  limpio += (limpio.IsEmpty() ? "" : "\r\n") + CDefinicionExplorer::TextoColumna(c);
  SetDlgItemText(IDC_EXPLORER_COLUMNAS, limpio);
}

// Checks run in the order name, column syntax, then the definition as a whole, and stop at the
// first failure. UpdateData has by then already stored the name and description, whereas
// m_definicion keeps its old value until the last step.
bool CDlgExplorer::Leer() {
  if (!UpdateData(TRUE)) return false;
  m_strNombre.Trim();
  // Shows the message, puts the focus on the control to correct and returns false, so a check can
  // report and leave in one statement.
  auto error = [this](const CString& texto, UINT nControl) {
    AfxMessageBox(texto, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* c = GetDlgItem(nControl)) GotoDlgCtrl(c);
    return false;
  };
  if (const CString e = ErrorNombre(m_strNombre); !e.IsEmpty()) return error(e, IDC_EXPLORER_NOMBRE);
  CDefinicionExplorer d;
  GetDlgItemText(IDC_EXPLORER_SIMBOLOS, d.simbolos);
  d.simbolos.Trim();
  const int mercado = static_cast<int>(SendDlgItemMessage(IDC_EXPLORER_MERCADO, CB_GETCURSEL));
  // Row 0 is "(ninguno)" and -1 means no selection; both leave d.mercado empty.
  if (mercado > 0 && mercado < static_cast<int>(m_mercados.size())) d.mercado = m_mercados[static_cast<std::size_t>(mercado)];
  CString texto, motivo;
  GetDlgItemText(IDC_EXPLORER_COLUMNAS, texto);
  if (!d.LeerColumnas(texto, &motivo)) return error(motivo, IDC_EXPLORER_COLUMNAS);
  GetDlgItemText(IDC_EXPLORER_CONDICION, d.condicion);
  d.condicion.Trim();
  int parte = CDefinicionExplorer::kParteColumnas;
  // Error sets parte to the section at fault, which picks the control that gets the focus;
  // anything other than columns or condition goes to the symbols field.
  if (const CString e = d.Error(m_pCatalogo, m_pSimbolos, &parte); !e.IsEmpty()) {
    const UINT control = parte == CDefinicionExplorer::kParteColumnas    ? IDC_EXPLORER_COLUMNAS
                         : parte == CDefinicionExplorer::kParteCondicion ? IDC_EXPLORER_CONDICION
                                                                         : IDC_EXPLORER_SIMBOLOS;
    return error(e, control);
  }
  m_definicion = d;
  return true;
}

// The button's identifier becomes the dialog's result, which lets the caller tell accepting from
// asking for the results; in both cases the members already hold the checked values.
void CDlgExplorer::Terminar(UINT nResultado) {
  if (Leer()) EndDialog(static_cast<int>(nResultado));
}

void CDlgExplorer::OnOK() { Terminar(IDOK); }

void CDlgExplorer::OnVer() { Terminar(IDC_EXPLORER_VER); }
