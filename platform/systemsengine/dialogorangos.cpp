/*
 * Lets the user edit the from, to and step of each optimised parameter and checks them before
 * accepting. One index joins the ranges, the parameter limits, the typed texts and the list lines,
 * and m_nActual holds the selected one. A keystroke goes through OnCampo to LeerCampos, which
 * stores the text, updates the range if the text is a number, and refreshes the list line and the
 * count. A new selection only shows stored texts. m_bMostrando marks changes made by the dialog
 * itself, so the handlers ignore them.
 */
#include "systemsengine/dialogorangos.h"

#include "base/msgbox.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "utilkit/timetext.h"
#include "yrbcore/parametros.h"

#include <cmath>
#include <string>

namespace {

using orv::kHijo;
using D = CDialogRangosOptimizacion;

const orv::ResourceRegistration kRecursos("systemsengine", [](orv::ResourceTable& t) {
  // ES_AUTOHSCROLL lets a number longer than the box be typed; without it the edit control stops
  // at its width.
  constexpr DWORD kCampo = kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  t.AddDialog(D::IDD, orv::ModalDialogTemplate(
                          "Rangos de optimización", CRect(0, 0, 262, 132),
                          {
                              {"Static", D::IDC_SISTEMA, "", CRect(7, 7, 255, 15), kHijo, 0},
                              {"Static", orv::kSinId, "Desde:", CRect(140, 32, 170, 40), kHijo, 0},
                              {"Edit", D::IDC_DESDE, "", CRect(172, 30, 255, 42), kCampo, 0},
                              {"Static", orv::kSinId, "Hasta:", CRect(140, 50, 170, 58), kHijo, 0},
                              {"Edit", D::IDC_HASTA, "", CRect(172, 48, 255, 60), kCampo, 0},
                              {"Static", orv::kSinId, "Paso:", CRect(140, 68, 170, 76), kHijo, 0},
                              {"Edit", D::IDC_PASO, "", CRect(172, 66, 255, 78), kCampo, 0},
                              {"Static", orv::kSinId, "Parámetros:", CRect(7, 20, 130, 28), kHijo, 0},
                              {"ListBox", D::IDC_LISTA_PARAMETROS, "", CRect(7, 30, 132, 104),
                               kHijo | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0},
                              {"Static", D::IDC_COMBINACIONES, "", CRect(140, 86, 255, 94), kHijo, 0},
                              {"Button", IDOK, "Aceptar", CRect(150, 111, 200, 125), kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON,
                               0},
                              {"Button", IDCANCEL, "Cancelar", CRect(205, 111, 255, 125),
                               kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                          }));
});

// The order from, to, step is shared with m_Textos, with destinos in LeerCampos and with nombres
// in Error. Changing it here alone would put one field's number into another.
constexpr UINT kCampos[3] = {D::IDC_DESDE, D::IDC_HASTA, D::IDC_PASO};

}  // namespace

IMPLEMENT_DYNAMIC(CDialogRangosOptimizacion, CDialog)

BEGIN_MESSAGE_MAP(CDialogRangosOptimizacion, CDialog)
ON_LBN_SELCHANGE(CDialogRangosOptimizacion::IDC_LISTA_PARAMETROS, &CDialogRangosOptimizacion::OnParametro)
ON_EN_CHANGE(CDialogRangosOptimizacion::IDC_DESDE, &CDialogRangosOptimizacion::OnCampo)
ON_EN_CHANGE(CDialogRangosOptimizacion::IDC_HASTA, &CDialogRangosOptimizacion::OnCampo)
ON_EN_CHANGE(CDialogRangosOptimizacion::IDC_PASO, &CDialogRangosOptimizacion::OnCampo)
END_MESSAGE_MAP()

CDialogRangosOptimizacion::CDialogRangosOptimizacion(const CString& sistema, const CParametros& parametros,
                                                     std::vector<COptimizer::tagRANGO_OPT> rangos, CWnd* pParent)
    : CDialog(IDD, pParent), m_strSistema(sistema), m_Rangos(std::move(rangos)) {
  // Each pass adds one entry to m_Params and to each of the three text vectors, so index i means
  // the same range in all of them.
  for (const COptimizer::tagRANGO_OPT& r : m_Rangos) {
    // A range whose name matches no optimised parameter keeps these defaults: not whole-number and
    // without limits.
    tagPARAM_RANGO p;
    for (INT_PTR i = 0; i < parametros.GetSize(); ++i) {
      const tagPARAMETRO& q = parametros.GetAt(i);
      if (q.GetNombre() != r.nombre || !COptimizer::EsOptimizado(q)) continue;
      p.bEntero = COptimizer::EsEntero(q.Tipo);
      // Limits count only when both are finite and the upper is above the lower. A parameter with
      // 0 and 0 is thus unlimited, rather than held to the value 0.
      p.bLimites = std::isfinite(q.LimInferior) && std::isfinite(q.LimSuperior) && q.LimSuperior > q.LimInferior;
      p.dInferior = q.LimInferior;
      p.dSuperior = q.LimSuperior;
    }
    m_Params.push_back(p);
    m_Textos[0].push_back(TextoNumero(r.dDesde));
    m_Textos[1].push_back(TextoNumero(r.dHasta));
    m_Textos[2].push_back(TextoNumero(r.dPaso));
  }
}

CString CDialogRangosOptimizacion::TextoNumero(double v) {
  // The points removed are the thousands marks; the decimal comma stays. So 1234.5 shows as
  // "1234,5", which LeerNumero can read back, whereas "1.234,5" would be refused.
  CString t = PonPuntos(v, 0, 10);
  t.Remove('.');
  return t;
}

// " 2,50 " becomes "2.50" and gives 2.5. "1.234,5" becomes "1.234.5", where the conversion stops
// at the second point and the result is FALSE. A single point is a decimal one: "1.234" is a
// little over 1. Use v only on TRUE, as a refused text may have changed it.
BOOL CDialogRangosOptimizacion::LeerNumero(const CString& texto, double& v) {
  std::string s(texto.GetString());
  const auto blanco = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blanco(s.back())) s.pop_back();
  std::size_t inicio = 0;
  while (inicio < s.size() && blanco(s[inicio])) ++inicio;
  s = s.substr(inicio);
  for (char& c : s)
    if (c == ',') c = '.';
  if (s.empty()) return FALSE;
  char* fin = nullptr;
  v = orv::StrToD(s.c_str(), &fin);
  // The whole text must be used up, so "12abc" fails, and an infinite or not-a-number value is
  // refused too.
  return fin != nullptr && *fin == '\0' && std::isfinite(v) ? TRUE : FALSE;
}

CString CDialogRangosOptimizacion::TextoRango(const COptimizer::tagRANGO_OPT& r) {
  return r.nombre + ": " + TextoNumero(r.dDesde) + " a " + TextoNumero(r.dHasta) + ", paso " + TextoNumero(r.dPaso);
}

BOOL CDialogRangosOptimizacion::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_SISTEMA, "Sistema: " + m_strSistema);
  // Filling the list and selecting its first line must not run OnParametro, as m_nActual is set
  // only afterwards.
  m_bMostrando = true;
  if (auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_LISTA_PARAMETROS))) {
    for (const COptimizer::tagRANGO_OPT& r : m_Rangos) lista->AddString(TextoRango(r));
    if (!m_Rangos.empty()) lista->SetCurSel(0);
  }
  m_bMostrando = false;
  m_nActual = m_Rangos.empty() ? -1 : 0;
  MostrarCampos();
  MostrarCombinaciones();
  // The keyboard in "Desde", its text selected: the user types the new value at once.
  if (auto* desde = dynamic_cast<CEdit*>(GetDlgItem(IDC_DESDE))) {
    // Returning FALSE tells the framework that the focus is already placed; TRUE would have it
    // move to the first control.
    desde->SetFocus();
    desde->SetSel(0, -1);
    return FALSE;
  }
  return TRUE;
}

// Setting a field's text raises a change notice. Without the flag, the first one would run
// LeerCampos while the other two fields still show the previous parameter, and its "Hasta" and
// "Paso" would be stored under the new one.
void CDialogRangosOptimizacion::MostrarCampos() {
  m_bMostrando = true;
  for (int c = 0; c < 3; ++c)
    SetDlgItemText(kCampos[c], m_nActual >= 0 ? m_Textos[c][static_cast<std::size_t>(m_nActual)] : CString());
  m_bMostrando = false;
}

void CDialogRangosOptimizacion::MostrarCombinaciones() {
  const long long total = COptimizer::Combinaciones(m_Rangos);
  CString t;
  if (total > COptimizer::kMaxCombinaciones)
    t = "Combinaciones: más de " + PonPuntos(COptimizer::kMaxCombinaciones, 0);
  else
    t = "Combinaciones: " + PonPuntos(static_cast<double>(total), 0);
  SetDlgItemText(IDC_COMBINACIONES, t);
}

// The text is stored in any case, the number only if it reads. With "-" typed over 5, the text is
// "-" and the range keeps 5, so the list line and the count go on showing the last good value.
void CDialogRangosOptimizacion::LeerCampos() {
  if (m_nActual < 0) return;
  const auto i = static_cast<std::size_t>(m_nActual);
  COptimizer::tagRANGO_OPT& r = m_Rangos[i];
  double* destinos[3] = {&r.dDesde, &r.dHasta, &r.dPaso};
  for (int c = 0; c < 3; ++c) {
    GetDlgItemText(kCampos[c], m_Textos[c][i]);
    double v = 0.0;
    if (LeerNumero(m_Textos[c][i], v)) *destinos[c] = v;
  }
  if (auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_LISTA_PARAMETROS))) {
    // The line keeps its place and the selection.
    m_bMostrando = true;
    // A list box line has no call to change its text, so it is deleted and inserted at the same
    // place. Deleting it loses the selection, which is set again.
    lista->DeleteString(m_nActual);
    lista->InsertString(m_nActual, TextoRango(r));
    lista->SetCurSel(m_nActual);
    m_bMostrando = false;
  }
  MostrarCombinaciones();
}

void CDialogRangosOptimizacion::OnCampo() {
  if (!m_bMostrando) LeerCampos();
}

void CDialogRangosOptimizacion::OnParametro() {
  if (m_bMostrando) return;
  auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_LISTA_PARAMETROS));
  const int n = lista != nullptr ? lista->GetCurSel() : -1;
  if (n < 0 || n >= static_cast<int>(m_Rangos.size())) return;
  // Nothing has to be saved for the parameter being left: OnCampo stored its texts at each change.
  m_nActual = n;
  MostrarCampos();
}

// Checks the typed texts before the numbers, because a range keeps its old value while its text is
// unreadable. Past the loop, texts and numbers agree. nCampo is set ahead of each test, so on
// return it names the field at fault.
CString CDialogRangosOptimizacion::Error(std::size_t i, UINT& nCampo) const {
  const COptimizer::tagRANGO_OPT& r = m_Rangos[i];
  const tagPARAM_RANGO& p = m_Params[i];
  const char* nombres[3] = {"Desde", "Hasta", "Paso"};
  for (int c = 0; c < 3; ++c) {
    double v = 0.0;
    nCampo = kCampos[c];
    if (!LeerNumero(m_Textos[c][i], v)) return CString("Escriba un número en «") + nombres[c] + "» de " + r.nombre + ".";
    // For a whole-number parameter "2,0" passes and "2,5" does not.
    if (p.bEntero && v != std::floor(v))
      return CString("«") + nombres[c] + "» de " + r.nombre + " debe ser un número entero.";
  }
  nCampo = IDC_PASO;
  if (r.dPaso <= 0.0) return "El paso de " + r.nombre + " debe ser mayor que 0.";
  nCampo = IDC_HASTA;
  if (r.dHasta < r.dDesde) return "«Hasta» de " + r.nombre + " no puede ser menor que «Desde».";
  if (p.bLimites && (r.dDesde < p.dInferior || r.dHasta > p.dSuperior)) {
    // From is known here to be no greater than to, so testing the two ends covers the values
    // between them. With limits 1 and 50, a range of 0 to 60 breaks both and the keyboard goes to
    // "Desde" first.
    nCampo = r.dDesde < p.dInferior ? IDC_DESDE : IDC_HASTA;
    return "Los valores de " + r.nombre + " deben estar entre " + TextoNumero(p.dInferior) + " y " +
           TextoNumero(p.dSuperior) + ".";
  }
  return CString();
}

void CDialogRangosOptimizacion::OnOK() {
  // Takes in the fields as they stand before the ranges are judged.
  LeerCampos();
  auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_LISTA_PARAMETROS));
  for (std::size_t i = 0; i < m_Rangos.size(); ++i) {
    UINT campo = IDC_DESDE;
    const CString error = Error(i, campo);
    if (!error.IsEmpty()) {
      AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
      // The range in question, its field with the keyboard.
      if (lista != nullptr && static_cast<int>(i) != m_nActual) {
        lista->SetCurSel(static_cast<int>(i));
        // MostrarCampos shows the texts of m_nActual, so the index changes first. This happens
        // only when the faulty range is not the one already shown.
        m_nActual = static_cast<int>(i);
        MostrarCampos();
      }
      if (auto* c = dynamic_cast<CEdit*>(GetDlgItem(campo))) {
        c->SetFocus();
        c->SetSel(0, -1);
      }
      return;
    }
  }
  // Counted only after every range has passed Error, so each step is above 0 and no range runs
  // backwards.
  if (COptimizer::Combinaciones(m_Rangos) > COptimizer::kMaxCombinaciones) {
    AfxMessageBox("Los rangos dan más de " + PonPuntos(COptimizer::kMaxCombinaciones, 0) +
                      " combinaciones. Estreche los rangos o aumente los pasos.",
                  MB_OK | MB_ICONEXCLAMATION);
    if (auto* c = dynamic_cast<CEdit*>(GetDlgItem(IDC_PASO))) c->SetFocus();
    return;
  }
  CDialog::OnOK();
}
