/*
 * Edits a week of trading sessions in a grid, for a market or for a symbol, as the base kind
 * decides. SetDatos fills the grid; ObtenerInformacion reads it through m_semana into m_mercado or
 * m_simbolo, EsCorrectaInformacion checks that copy, and GuardarSemana hands it to the sheet
 * through IHojaSesiones. On symbol sheets RecordarEntregada notes the rows and time basis last
 * handed over, and OnApply compares against them to see whether a save is due. The base kind must
 * be set before the grid is read, and the grid exists only from OnInitDialog on.
 */
#include "symboleditor/dlgsessions.h"

#include "base/fields.h"
#include "base/msgbox.h"
#include "symboleditor/gridpagina.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "symboleditor/recursossesiones.h"
#include "ui/controls/controls.h"
#include "ui/core/winapp.h"

#include <cstring>

namespace se = orv::symboleditor;

// The default bodies do nothing, so a sheet overrides only what concerns it: the symbol sheets
// take the week and its clearing, the markets sheet the calls about markets.
IHojaSesiones::~IHojaSesiones() = default;
void IHojaSesiones::ActualizarPeriodoHorario(tagSIMBOLO*) {}
void IHojaSesiones::InicializarPeriodoSimbolo() {}
st_mercado IHojaSesiones::GetMercado() { return st_mercado{}; }
BOOL IHojaSesiones::GuardarMercado(st_mercado) { return FALSE; }
void IHojaSesiones::ActivarBtnNuevo() {}
void IHojaSesiones::SetModificarMercadosTodosSimbolos(int) {}

IMPLEMENT_DYNAMIC(CDlgSessions, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlgSessions, CPropertyPage)
ON_BN_CLICKED(se::IDC_SE_BTN_ANADIR, &CDlgSessions::OnButtonAdd)
ON_BN_CLICKED(se::IDC_SE_BTN_INSERTAR, &CDlgSessions::OnButtonInsert)
ON_BN_CLICKED(se::IDC_SE_BTN_BORRAR_FILA, &CDlgSessions::OnButtonDelete)
ON_BN_CLICKED(se::IDC_SE_BTN_BORRAR_TODO, &CDlgSessions::OnButtonDeleteAll)
ON_BN_CLICKED(se::IDC_SE_BTN_GUARDAR, &CDlgSessions::OnBtnSave)
ON_BN_CLICKED(se::IDC_SE_BTN_APLICAR, &CDlgSessions::OnBtnAplicarCambios)
ON_CBN_SELCHANGE(se::IDC_SE_LISTA_MOSTRAR, &CDlgSessions::OnSelchangeCarSimComboDisplay)
END_MESSAGE_MAP()

CDlgSessions::CDlgSessions(CWnd* pParent) : CPropertyPage(se::IDD_SE_SESSIONS) {
  m_pParentWnd = pParent;
  // The callback holds `this`; m_semana is a member of the page, so it cannot outlive what it
  // points to.
  m_semana.SetAviso([this](const CString& texto) { Avisar(texto); });
}

CDlgSessions::~CDlgSessions() = default;

// Looks for the sheet given by SetHoja, then the sheet the page was added to, then the parent
// window. The answer is null when none of them implements the interface, so callers test it.
IHojaSesiones* CDlgSessions::GetHoja() const {
  if (m_pHoja) return m_pHoja;
  if (auto* hoja = dynamic_cast<IHojaSesiones*>(GetSheet())) return hoja;
  return GetSafeHwnd() ? dynamic_cast<IHojaSesiones*>(GetParent()) : nullptr;
}

void CDlgSessions::Avisar(const CString& texto) { AfxMessageBox(texto, MB_OK); }

void CDlgSessions::Habilitar(UINT id, bool habilitar) {
  if (CWnd* w = GetSafeHwnd() ? GetDlgItem(id) : nullptr) w->EnableWindow(habilitar ? TRUE : FALSE);
}

void CDlgSessions::HabilitarEdicion() {
  Habilitar(se::IDC_SE_BTN_BORRAR_FILA, true);
  Habilitar(se::IDC_SE_BTN_BORRAR_TODO, true);
  Habilitar(se::IDC_SE_BTN_GUARDAR, true);
}

void CDlgSessions::MarcarMercadoCambiado() {
  if (!EsMercados()) return;
  if (IHojaSesiones* hoja = GetHoja()) hoja->SetModificarMercadosTodosSimbolos(1);
}

BOOL CDlgSessions::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_pGrid = se::CrearGridEnMarco<CGridSesiones>(*this);
  if (!m_pGrid) return FALSE;
  m_pBtnAnadir = dynamic_cast<CButton*>(GetDlgItem(se::IDC_SE_BTN_ANADIR));
  m_pBtnInsertar = dynamic_cast<CButton*>(GetDlgItem(se::IDC_SE_BTN_INSERTAR));
  m_pBtnBorrarFila = dynamic_cast<CButton*>(GetDlgItem(se::IDC_SE_BTN_BORRAR_FILA));
  m_pBtnBorrarTodo = dynamic_cast<CButton*>(GetDlgItem(se::IDC_SE_BTN_BORRAR_TODO));
  m_pBtnGuardar = dynamic_cast<CButton*>(GetDlgItem(se::IDC_SE_BTN_GUARDAR));
  m_pBtnAplicar = dynamic_cast<CButton*>(GetDlgItem(se::IDC_SE_BTN_APLICAR));
  Habilitar(se::IDC_SE_BTN_BORRAR_FILA, false);
  Habilitar(se::IDC_SE_BTN_BORRAR_TODO, false);
  Habilitar(se::IDC_SE_BTN_GUARDAR, false);
  Habilitar(se::IDC_SE_BTN_APLICAR, false);
  m_pGrid->PonerCabecera();
  m_pLista = dynamic_cast<CComboBox*>(GetDlgItem(se::IDC_SE_LISTA_MOSTRAR));
  if (m_pLista) {
    m_pLista->ResetContent();
    // The order of the entries is part of the data: TipoHorario is the position plus one, so the
    // first entry stands for 1 and the third for 3.
    for (UINT id : {se::IDS_SE_HORA_MERCADO, se::IDS_SE_HORA_LOCAL, se::IDS_SE_HORA_GMT}) m_pLista->AddString(se::Texto(id));
  }
  return TRUE;
}

// Appends to whatever the grid holds, so a caller that wants a fresh view clears it first. The
// local week leaves m_semana and its reorder mark untouched.
void CDlgSessions::MostrarSemana(const st_periodo (&semana)[kDiasSemana]) {
  if (!m_pGrid) return;
  orv::symboleditor::CSemanaSesiones vista;
  vista.Cargar(semana);
  for (const se::FilaSesion& fila : vista.Filas()) m_pGrid->AnadirFila(fila);
}

void CDlgSessions::SetDatos(tagSIMBOLO* simbolo) {
  if (!simbolo) return;
  MostrarSemana(simbolo->Sesiones);
  if (GetNumPeriodos() > 0) HabilitarEdicion();
  std::memcpy(&m_simbolo, simbolo, sizeof m_simbolo);
  if (m_pLista) {
    const int tipo = m_simbolo.TipoHorario;
    // TipoHorario 1 to 3 selects entry 0 to 2; any other value, such as 0 or 4, selects none.
    m_pLista->SetCurSel(tipo >= 1 && tipo <= m_pLista->GetCount() ? tipo - 1 : -1);
  }
  // Must come last, after both grid and list are filled, or OnApply would take an untouched week
  // for a changed one.
  RecordarEntregada();
}

// A missing grid counts as no rows and a missing list as -1, the same value a list without a
// selection gives.
void CDlgSessions::RecordarEntregada() {
  m_filasEntregadas = m_pGrid ? m_pGrid->GetFilas() : std::vector<se::FilaSesion>{};
  m_nTipoEntregado = m_pLista ? m_pLista->GetCurSel() : -1;
}

// Compares contents and keeps no changed mark, so an edit that is undone by hand leaves nothing to
// hand over.
bool CDlgSessions::SemanaSinEntregar() const {
  if (!m_pGrid) return false;
  return m_pGrid->GetFilas() != m_filasEntregadas || (m_pLista ? m_pLista->GetCurSel() : -1) != m_nTipoEntregado;
}

// Only the week is shown; the market itself is not kept here, because ObtenerInformacion asks the
// sheet for it. The edit buttons come on even for an empty week.
void CDlgSessions::SetDatos(st_mercado mercado) {
  MostrarSemana(mercado.Sesiones);
  HabilitarEdicion();
}

// Points into the page's own copy, so a change made through it does not touch the caller's record.
// A day outside the week gives null.
st_periodo* CDlgSessions::GetPeriodoSimbolo(int dia) {
  if (dia < 0 || dia >= kDiasSemana) return nullptr;
  return &m_simbolo.Sesiones[dia];
}

int CDlgSessions::GetNumPeriodos() const { return m_pGrid ? static_cast<int>(m_pGrid->GetNumberRows()) : 0; }

void CDlgSessions::BorrarGrid() {
  if (!m_pGrid) return;
  m_pGrid->Limpiar();
  m_pGrid->RedrawAll();
}

void CDlgSessions::AgregarPeriodo(int idDia, CString apertura, CString cierre, int reset, CString dribble,
                                  CString settlement) {
  // m_semana is only a workspace: the stored week is loaded, the period added and the result
  // copied back. m_nReordenar then stays set until ReordenarGrid has redrawn the rows.
  m_semana.Cargar(m_mercado.Sesiones);
  m_semana.AgregarPeriodo(idDia, apertura, cierre, reset, dribble, settlement);
  m_semana.CopiarEn(m_mercado.Sesiones);
  if (m_semana.GetReordenar()) m_nReordenar = 1;
}

void CDlgSessions::AgregarPeriodoSimbolo(int idDia, CString apertura, CString cierre, int reset, CString dribble,
                                         CString settlement) {
  m_semana.Cargar(m_simbolo.Sesiones);
  m_semana.AgregarPeriodo(idDia, apertura, cierre, reset, dribble, settlement);
  m_semana.CopiarEn(m_simbolo.Sesiones);
  if (m_semana.GetReordenar()) m_nReordenar = 1;
}

void CDlgSessions::ObtenerInformacion() {
  IHojaSesiones* hoja = GetHoja();
  if (EsMercados()) {
    if (hoja) hoja->SetModificarMercadosTodosSimbolos(1);
    // The market's other fields come from the sheet, where the markets page left them; the week is
    // cleared and rebuilt from the grid.
    m_mercado = hoja ? hoja->GetMercado() : st_mercado{};
    std::memset(m_mercado.Sesiones, 0, sizeof m_mercado.Sesiones);
  } else {
    // After this only the sessions and TipoHorario are filled in, so m_simbolo is not a complete
    // record and the sheet must copy just those from it.
    std::memset(&m_simbolo, 0, sizeof m_simbolo);
  }
  // Cleared before reading, so that the test below speaks of this reading alone.
  m_semana.ClearReordenar();
  m_semana.Leer(m_pGrid ? m_pGrid->GetFilas() : std::vector<se::FilaSesion>{});
  if (EsMercados())
    m_semana.CopiarEn(m_mercado.Sesiones);
  else
    m_semana.CopiarEn(m_simbolo.Sesiones);
  if (m_semana.GetReordenar()) m_nReordenar = 1;
  // No selection is -1 and so becomes 0; the third entry, index 2, becomes 3. This is the reverse
  // of the step in SetDatos.
  if (!EsMercados()) m_simbolo.TipoHorario = m_pLista ? m_pLista->GetCurSel() + 1 : 0;
  if (m_nReordenar) ReordenarGrid();
}

// Checks the stored copy and not the grid, so ObtenerInformacion has to run first.
int CDlgSessions::EsCorrectaInformacion() {
  if (EsMercados())
    m_semana.Cargar(m_mercado.Sesiones);
  else
    m_semana.Cargar(m_simbolo.Sesiones);
  return m_semana.EsCorrecta() ? 1 : 0;
}

// Redraws the grid from the stored copy, so the rows follow the order of the week just read. The
// marks are cleared afterwards, or the next reading would redraw again.
void CDlgSessions::ReordenarGrid() {
  BorrarGrid();
  if (EsMercados())
    MostrarSemana(m_mercado.Sesiones);
  else
    MostrarSemana(m_simbolo.Sesiones);
  if (GetNumPeriodos() > 0) HabilitarEdicion();
  m_nReordenar = 0;
  m_semana.ClearReordenar();
}

void CDlgSessions::OnButtonAdd() {
  // Counts rows added with this button and not the rows in the grid; a save sets it back to 0. The
  // comparison uses the count before the increment, so the limit itself is the number of rows that
  // can be added.
  const int antes = m_nFilas++;
  if (antes < kMaxFilasAnadidas && m_pGrid) {
    m_pGrid->AppendRow();
    m_pGrid->RedrawAll();
  }
  HabilitarEdicion();
  MarcarMercadoCambiado();
}

void CDlgSessions::OnButtonInsert() {
  if (m_pGrid) {
    if (m_pGrid->GetNumberRows() == 0) {
      m_pGrid->AppendRow();
    } else {
      const long actual = m_pGrid->GetCurrentRow();
      // Without a current row the new one goes to the top.
      m_pGrid->InsertRow(actual >= 0 ? actual : 0);
    }
    m_pGrid->RedrawAll();
  }
  HabilitarEdicion();
  MarcarMercadoCambiado();
}

void CDlgSessions::OnButtonDelete() {
  if (m_pGrid) {
    const long actual = m_pGrid->GetCurrentRow();
    if (actual >= 0 && actual < m_pGrid->GetNumberRows()) {
      m_pGrid->DeleteRow(actual);
      m_pGrid->RedrawAll();
    }
    if (m_pGrid->GetNumberRows() == 0) {
      Habilitar(se::IDC_SE_BTN_BORRAR_FILA, false);
      Habilitar(se::IDC_SE_BTN_BORRAR_TODO, false);
    }
  }
  // A futures deletion goes to the record at once and so stays there after Cancel. The rows are
  // noted after ObtenerInformacion, which may have redrawn them in another order.
  if (m_nClaseBase == se::kBaseFuturos) {
    ObtenerInformacion();
    if (IHojaSesiones* hoja = GetHoja()) hoja->ActualizarPeriodoHorario(&m_simbolo);
    RecordarEntregada();
  }
  Habilitar(se::IDC_SE_BTN_GUARDAR, true);
  --m_nFilas;
  MarcarMercadoCambiado();
}

void CDlgSessions::OnButtonDeleteAll() {
  BorrarGrid();
  Habilitar(se::IDC_SE_BTN_BORRAR_TODO, false);
  Habilitar(se::IDC_SE_BTN_BORRAR_FILA, false);
  // The grid is already empty here, so the week noted as handed over is the empty one, matching
  // the sessions just cleared in the record.
  if (m_nClaseBase == se::kBaseFuturos) {
    if (IHojaSesiones* hoja = GetHoja()) hoja->InicializarPeriodoSimbolo();
    m_nFilas = 0;
    RecordarEntregada();
  }
  Habilitar(se::IDC_SE_BTN_GUARDAR, true);
}

void CDlgSessions::OnBtnSave() { GuardarSemana(); }

// Reads, checks, then hands over. When the check fails, nothing goes to the sheet and the false
// answer lets OnApply keep the sheet open.
bool CDlgSessions::GuardarSemana() {
  ObtenerInformacion();
  if (!EsCorrectaInformacion()) {
    AfxMessageBox(se::IDS_SE_ERROR_SESIONES, MB_OK);
    return false;
  }
  IHojaSesiones* hoja = GetHoja();
  if (EsMercados()) {
    if (hoja) {
      hoja->GuardarMercado(m_mercado);
      hoja->ActivarBtnNuevo();
    }
  } else {
    if (hoja) hoja->ActualizarPeriodoHorario(&m_simbolo);
    // Needed for symbols only, since OnApply makes no comparison on the markets sheet.
    RecordarEntregada();
  }
  m_nFilas = 0;
  return true;
}

BOOL CDlgSessions::OnApply() {
  if (!EsMercados() && m_pGrid) {
    // A time still being typed counts (a button pressed by its letter leaves the editor open).
    if (m_pGrid->IsEditing()) m_pGrid->GetEditCtrl()->EndEdit(FALSE, 0);
    // A week that was not touched is not checked again, so a record that came with sessions
    // failing the check can still be closed with OK. FALSE stops the sheet from closing.
    if (SemanaSinEntregar() && !GuardarSemana()) return FALSE;
  }
  return CPropertyPage::OnApply();
}

// Nothing is stored here; the new selection is read with the grid at the next save, and OnApply
// also notices it.
void CDlgSessions::OnSelchangeCarSimComboDisplay() { Habilitar(se::IDC_SE_BTN_GUARDAR, true); }

void CDlgSessions::OnBtnAplicarCambios() {
  // The market's code goes as a number, as the host expects it, and as its text, which a code
  // that is not a number needs; the text lives until the send returns.
  const CString codigo = orv::GetTextField(m_mercado.Codigo);
  // Cancel sends nothing and leaves the button as it was.
  if (AfxMessageBox(kPreguntaAplicar, MB_OKCANCEL) != IDOK) return;
  if (CWnd* principal = AfxGetMainWnd())
    principal->SendMessage(se::WM_SE_APLICAR_SESIONES, static_cast<WPARAM>(orv::AtoI(codigo.GetString())),
                           reinterpret_cast<LPARAM>(codigo.GetString()));
  // Switched off once the message has been handled, so a second click does not send the same
  // market again.
  Habilitar(se::IDC_SE_BTN_APLICAR, false);
}
