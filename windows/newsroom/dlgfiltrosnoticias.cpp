/*
 * Lets the user edit the news filters on data that belongs to the caller. The caller passes its
 * pointers through the Set methods before DoModal; OnInitDialog shows the current values and OnOK
 * writes the four texts back, so cancelling leaves them as they were. The company lists work
 * differently: OnBuscarEmpresas changes them as soon as the symbol search is confirmed, so a
 * caller that wants to be able to cancel must pass copies. The pointers are kept as they are, so
 * their targets must outlive the dialog's run.
 */
#include "newsroom/dlgfiltrosnoticias.h"

#include "newsroom/recursosnoticias.h"
#include "quotesheets/dlgbusquedasimbolos.h"
#include "quotesheets/valorcomunic.h"
#include "ui/dialogs/ddx.h"

namespace {

constexpr const char* kTipos[] = {"ECO", "GEN", "DEP", "SPC", "OTR", "TODOS"};
constexpr const char* kIdiomas[] = {"ES", "EN", "OT", "TODOS"};
constexpr const char* kPrioridades[] = {"N", "U", "TODOS"};

// Takes real arrays only: a plain pointer does not compile, so the count cannot drift from the
// table.
template <std::size_t N>
constexpr int Cuenta(const char* const (&)[N]) {
  return static_cast<int>(N);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFiltrosNoticias, CDialog)
ON_BN_CLICKED(IDC_FN_BUSCAR_EMPRESAS, &CDlgFiltrosNoticias::OnBuscarEmpresas)
END_MESSAGE_MAP()

CDlgFiltrosNoticias::CDlgFiltrosNoticias(CWnd* pParent) : CDialog(IDD_FILTROS_NOTICIAS, pParent) {}

CDlgFiltrosNoticias::~CDlgFiltrosNoticias() = default;

void CDlgFiltrosNoticias::SetEmpresas(CStringArray* pCodigos, CStringArray* pNombres) {
  m_pCodigos = pCodigos;
  m_pNombres = pNombres;
}

void CDlgFiltrosNoticias::SetFiltros(CString* pTipo, CString* pPrioridad, CString* pIdioma, CString* pRegion) {
  m_pTipo = pTipo;
  m_pPrioridad = pPrioridad;
  m_pIdioma = pIdioma;
  m_pRegion = pRegion;
}

void CDlgFiltrosNoticias::SetMercados(std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                                      std::shared_ptr<CAdmSimbolos> pSimbolos) {
  m_pVendors = std::move(pVendors);
  m_pMercados = std::move(pMercados);
  m_pSimbolos = std::move(pSimbolos);
}

void CDlgFiltrosNoticias::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FN_BUSCAR_EMPRESAS, m_btnBuscar);
  DDX_Control(pDX, IDC_FN_EMPRESAS, m_lstEmpresas);
  DDX_Control(pDX, IDC_FN_PRIORIDAD, m_cmbPrioridad);
  DDX_Control(pDX, IDC_FN_IDIOMA, m_cmbIdioma);
  DDX_Control(pDX, IDC_FN_TIPO, m_cmbTipo);
  DDX_Text(pDX, IDC_FN_REGION, m_strRegion);
}

void CDlgFiltrosNoticias::LlenarCombo(CComboBox& combo, const char* const* entradas, int n, const CString& texto) {
  for (int i = 0; i < n; ++i) combo.AddString(entradas[i]);
  combo.SetCurSel(0);
  // The entry that is exactly the text (the combo's own search ignores case).
  int elegida = -1;
  // The array index is used as the combo's index, which holds only while the combo keeps its
  // entries in the order they were added, unsorted. The comparison is exact: "eco" does not pick
  // "ECO" and stays as typed text.
  for (int i = 0; i < n && elegida < 0; ++i)
    if (texto == entradas[i]) elegida = i;
  if (elegida >= 0) {
    combo.SetCurSel(elegida);
  } else {
    // A value the user typed once: it stays in the edit field, so that OK keeps it.
    combo.SetCurSel(-1);
    combo.SetWindowText(texto);
  }
}

BOOL CDlgFiltrosNoticias::OnInitDialog() {
  // The base call moves m_strRegion into its field and attaches the combo controls, so the region
  // must be set before it and the combos filled after it.
  if (m_pRegion != nullptr) m_strRegion = *m_pRegion;
  CDialog::OnInitDialog();
  LlenarCombo(m_cmbTipo, kTipos, Cuenta(kTipos), m_pTipo ? *m_pTipo : CString());
  LlenarCombo(m_cmbIdioma, kIdiomas, Cuenta(kIdiomas), m_pIdioma ? *m_pIdioma : CString());
  LlenarCombo(m_cmbPrioridad, kPrioridades, Cuenta(kPrioridades), m_pPrioridad ? *m_pPrioridad : CString());
  if (m_pNombres != nullptr)
    for (INT_PTR i = 0; i < m_pNombres->GetSize(); ++i) m_lstEmpresas.AddString(m_pNombres->GetAt(i));
  return TRUE;
}

void CDlgFiltrosNoticias::OnOK() {
  // A failed exchange leaves the dialog open with nothing written.
  if (!UpdateData(TRUE)) return;
  CString texto;
  if (m_pTipo != nullptr) {
    m_cmbTipo.GetWindowText(texto);
    *m_pTipo = texto;
  }
  if (m_pPrioridad != nullptr) {
    m_cmbPrioridad.GetWindowText(texto);
    *m_pPrioridad = texto;
  }
  if (m_pIdioma != nullptr) {
    m_cmbIdioma.GetWindowText(texto);
    *m_pIdioma = texto;
  }
  if (m_pRegion != nullptr) *m_pRegion = m_strRegion;
  EndDialog(IDOK);
}

void CDlgFiltrosNoticias::OnBuscarEmpresas() {
  CArrayValorComunic preseleccion;
  CArrayValorComunic resultado;
  preseleccion.RemoveAll();
  if (m_pCodigos != nullptr && m_pNombres != nullptr) {
    for (INT_PTR i = 0; i < m_pCodigos->GetSize(); ++i) {
      // A code past the end of the name list goes in with an empty name.
      const CString nombre = i < m_pNombres->GetSize() ? m_pNombres->GetAt(i) : CString();
      // The record's fields cut the code to 22 characters and the name to 50.
      preseleccion.Add(orv::tablas::ValorComunic(0, m_pCodigos->GetAt(i), nombre, 0, 0));
    }
  }
  auto busqueda = std::make_unique<CDlgBusquedaSimbolosEx>(m_pLlamador, m_pVendors, m_pMercados, m_pSimbolos, nullptr,
                                                           1, &preseleccion, '*');
  const INT_PTR respuesta = busqueda->DoModal();
  resultado.RemoveAll();
  if (respuesta != IDOK || m_pCodigos == nullptr || m_pNombres == nullptr) return;
  resultado.Copy(*busqueda->GetSeleccionados());
  m_lstEmpresas.ResetContent();
  m_pCodigos->RemoveAll();
  m_pNombres->RemoveAll();
  // Both arrays get one entry per result, which keeps a code and its name at the same index. The
  // list box is for display and is not read back.
  for (int i = 0; i < resultado.GetSize(); ++i) {
    const st_valor_comunic valor = resultado.GetAt(i);
    const CString nombre = orv::tablas::NombreDe(valor);
    m_lstEmpresas.AddString(nombre);
    m_pNombres->Add(nombre);
    m_pCodigos->Add(orv::tablas::CodigoDe(valor));
  }
}
