// The search dialog of several symbols, its grid and its variant with a link object of its own.
#include "quotesheets/dlgbusquedasimbolos.h"

#include "quotesheets/enlacebusqueda.h"
#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/controls/ctrlseparator.h"
#include "ui/core/resources.h"
#include "yrbcore/objectyrb.h"

#include <vector>

IMPLEMENT_DYNAMIC(CGridBusquedaSimbolos, CGridSimbolos)
IMPLEMENT_DYNAMIC(CDlgBusquedaSimbolos, CDlgBusquedaBase)
IMPLEMENT_DYNAMIC(CDlgBusquedaSimbolosEx, CDlgBusquedaSimbolos)

namespace {

using orv::kHijo;
using orv::kSinId;

constexpr DWORD kBoton = kHijo | WS_TABSTOP;

// Same positional rule as the field order of Controles: two ids swapped here would make the base
// dialog drive the wrong controls.
const orv::busqueda::Controles kControles = {
    IDC_BS_CONTIENE,      IDC_BS_POR_CODIGO,     IDC_BS_POR_NOMBRE, IDC_BS_CODIGO,      IDC_BS_NOMBRE,
    IDC_BS_ANIMACION,     IDC_BS_TITULO_MERCADO, IDC_BS_MERCADO,    IDC_BS_TITULO_TIPO, IDC_BS_TIPO,
    IDC_BS_TITULO_VENDOR, IDC_BS_VENDOR,         IDC_BS_BUSCAR,     IDC_BS_CANCELAR_BUSQUEDA,
};

const orv::ResourceRegistration kRecursos("quotesheets", [](orv::ResourceTable& t) {
  std::vector<orv::DialogItemTemplate> items = orv::busqueda::PlantillaFiltros(kControles, kSinId, 236, 327);
  // The list box sorts itself (LBS_SORT) and allows several selected lines (LBS_EXTENDEDSEL).
  // Positions therefore shift as lines come and go, and the code identifies a line by the key in
  // its item data.
  items.insert(items.end(), {
      {"Static", IDC_BS_MARCO_GRID, "", CRect(7, 98, 203, 238), kHijo | SS_ETCHEDFRAME, 0},
      {"Button", IDC_BS_DERECHA, "-->", CRect(208, 120, 230, 134), kBoton, 0},
      {"Button", IDC_BS_IZQUIERDA, "<--", CRect(208, 138, 230, 152), kBoton, 0},
      {"Button", IDC_BS_TODO_DERECHA, ">>", CRect(208, 166, 230, 180), kBoton, 0},
      {"Button", IDC_BS_TODO_IZQUIERDA, "<<", CRect(208, 184, 230, 198), kBoton, 0},
      {"Button", kSinId, "Valores Seleccionados", CRect(235, 94, 327, 238), kHijo | BS_GROUPBOX, 0},
      {"ListBox", IDC_BS_SELECCIONADOS, "", CRect(241, 106, 321, 232),
       kHijo | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY, 0},
      {"Button", IDC_BS_BUSCAR, "Buscar ...", CRect(274, 8, 327, 22), kBoton, 0},
      {"Button", IDC_BS_CANCELAR_BUSQUEDA, "Cancelar Busqueda", CRect(244, 40, 327, 54), kBoton, 0},
      {"Button", IDOK, "Aceptar", CRect(208, 243, 264, 257), kBoton | BS_DEFPUSHBUTTON, 0},
      {"Button", IDCANCEL, "Cancelar", CRect(271, 243, 327, 257), kBoton, 0},
  });
  t.AddDialog(IDD_BUSQUEDA_SIMBOLOS,
              orv::ModalDialogTemplate("Buscar símbolos ...", CRect(0, 0, 334, 262), std::move(items)));
});

}  // namespace

// ---- the grid -------------------------------------------------------------------------------

CGridBusquedaSimbolos::CGridBusquedaSimbolos(CDlgBusquedaSimbolos* pDialogo)
    : CGridSimbolos(16, true), m_pDialogo(pDialogo) {}

// A row checked in the grid goes to the list of selected values at once, without the arrow button;
// AlDesmarcar takes it out the same way. The dialog pointer is not owned and may be null.
void CGridBusquedaSimbolos::AlMarcar(const st_valor_comunic& valor) {
  if (m_pDialogo) m_pDialogo->ActualizarListBox(valor);
}

void CGridBusquedaSimbolos::AlDesmarcar(const st_valor_comunic& valor) {
  if (m_pDialogo) m_pDialogo->BorrarValorListBox(valor);
}

// ---- the dialog -----------------------------------------------------------------------------

CDlgBusquedaSimbolos::CDlgBusquedaSimbolos(CObjectYrb* pLlamador, std::shared_ptr<CAdmDataVendor> pVendors,
                                           std::shared_ptr<CAdmMercados> pMercados,
                                           std::shared_ptr<CAdmSimbolos> pSimbolos, CWnd* pParent,
                                           int nSeleccionMultiple, CArrayValorComunic* pPreseleccion,
                                           char cTipoInicial)
    : CDlgBusquedaBase(IDD_BUSQUEDA_SIMBOLOS, kControles, pLlamador, std::move(pVendors), std::move(pMercados),
                       std::move(pSimbolos), pParent, nSeleccionMultiple, cTipoInicial) {
  // The dialog works on its own copy, so edits do not reach the caller's array; a null
  // preselection leaves the selection empty.
  if (pPreseleccion) m_aSeleccion.Copy(*pPreseleccion);
}

CDlgBusquedaSimbolos::~CDlgBusquedaSimbolos() = default;

BOOL CDlgBusquedaSimbolos::OnInitDialog() {
  CDlgBusquedaBase::OnInitDialog();
  // The preselection as it came: every record keeps its entry.
  auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_BS_SELECCIONADOS));
  // Listar cannot be used here: the records are already in m_aSeleccion, so it would take each one
  // for a duplicate and show nothing.
  for (int i = 0; lista && i < m_aSeleccion.GetSize(); ++i) {
    const st_valor_comunic v = m_aSeleccion.GetAt(i);
    const int pos = lista->AddString(orv::tablas::NombreDe(v));
    // AddString returns the sorted position, not the last one, so the key must be attached to that
    // position.
    lista->SetItemData(pos, m_nSiguienteEntrada);
    m_entradas[m_nSiguienteEntrada++] = v;
  }
  if (m_nSeleccionMultiple == 0) Habilitar(IDC_BS_TODO_DERECHA, false);
  // The grid object exists from here on, but has no window until CreateGrid succeeds; a return
  // before that leaves it windowless.
  m_pGrid = std::make_unique<CGridBusquedaSimbolos>(this);
  if (!m_pVendors || !m_pMercados) return FALSE;
  LlenarListas();

  CWnd* marco = GetDlgItem(IDC_BS_MARCO_GRID);
  if (!marco) return FALSE;
  CRect area;
  marco->GetClientRect(&area);
  // The frame is the grid's parent, so the area is in the frame's own client coordinates; one
  // pixel on each side leaves its etched border visible. A client area of 200 by 140 gives the
  // grid (1, 1) to (199, 139).
  area.DeflateRect(1, 1);
  if (!m_pGrid->CreateGrid(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, area, marco, IDC_GRID_BUSQUEDA))
    return FALSE;
  BuscarPor(true);
  if (auto* anim = dynamic_cast<CAnimateCtrl*>(GetDlgItem(IDC_BS_ANIMACION))) anim->Open(IDR_ANIMACION_BUSQUEDA);
  // The grid's marks go to m_aMarcados, apart from the chosen values in m_aSeleccion, so a value
  // can stay chosen when the rows change.
  m_pGrid->SetListas(&m_aMarcados, &m_aResultados);
  m_pGrid->SetSeleccionMultiple(m_nSeleccionMultiple);
  Habilitar(IDC_BS_CANCELAR_BUSQUEDA, false);
  Habilitar(IDC_BS_BUSCAR, true);
  ElegirTipoInicial();
  CargarValoresEnArrayComunic();
  // Comes after the list was filled, since a preselection already gives the remove buttons
  // something to act on.
  HabilitarQuitar();
  return TRUE;
}

// To be called after every change of the list box; the two remove buttons are enabled only while
// it has lines.
void CDlgBusquedaSimbolos::HabilitarQuitar() {
  auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_BS_SELECCIONADOS));
  const bool hay = lista && lista->GetCount() > 0;
  Habilitar(IDC_BS_IZQUIERDA, hay);
  Habilitar(IDC_BS_TODO_IZQUIERDA, hay);
}

// Compares codes, not the names shown, so two symbols with the same name and different codes can
// both be listed.
bool CDlgBusquedaSimbolos::Listado(const CString& codigo) const {
  for (int i = 0; i < m_aSeleccion.GetSize(); ++i)
    if (orv::tablas::CodigoDe(m_aSeleccion.GetAt(i)) == codigo) return true;
  return false;
}

// Keeps three stores in step: the list box line, its record in m_entradas and the value in
// m_aSeleccion. A code already listed is ignored. The buttons are left to the caller, so a loop
// over many values updates them once.
void CDlgBusquedaSimbolos::Listar(const st_valor_comunic& valor) {
  if (Listado(orv::tablas::CodigoDe(valor))) return;
  auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_BS_SELECCIONADOS));
  if (lista) {
    const int pos = lista->AddString(orv::tablas::NombreDe(valor));
    lista->SetItemData(pos, m_nSiguienteEntrada);
  }
  // The key only grows and is not reused after a removal, so the item data of one line cannot lead
  // to the record of another.
  m_entradas[m_nSiguienteEntrada++] = valor;
  m_aSeleccion.Add(valor);
}

// Goes from line to key to record, comparing codes. The position holds only until the next
// insertion or deletion; -1 means that no line has the code.
int CDlgBusquedaSimbolos::EntradaDeCodigo(const CString& codigo) const {
  auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_BS_SELECCIONADOS));
  for (int i = 0; lista && i < lista->GetCount(); ++i) {
    auto it = m_entradas.find(lista->GetItemData(i));
    if (it != m_entradas.end() && orv::tablas::CodigoDe(it->second) == codigo) return i;
  }
  return -1;
}

void CDlgBusquedaSimbolos::SetSeleccionados(CArrayValorComunic* pValores) {
  if (!pValores) return;
  // Adds to what is already listed instead of replacing it; values whose code is present are
  // skipped.
  for (int i = 0; i < pValores->GetSize(); ++i) Listar(pValores->GetAt(i));
  HabilitarQuitar();
}

void CDlgBusquedaSimbolos::ActualizarListBox(st_valor_comunic valor) {
  Listar(valor);
  HabilitarQuitar();
}

// Takes the value by copy, so it stays valid even if it came from the array that loses an element
// here. The value and its line are looked up separately, because the array keeps the order of
// insertion and the list box its sorted order.
void CDlgBusquedaSimbolos::BorrarValorListBox(st_valor_comunic valor) {
  const CString codigo = orv::tablas::CodigoDe(valor);
  for (int i = 0; i < m_aSeleccion.GetSize(); ++i) {
    if (orv::tablas::CodigoDe(m_aSeleccion.GetAt(i)) == codigo) {
      m_aSeleccion.RemoveAt(i);
      break;
    }
  }
  const int entrada = EntradaDeCodigo(codigo);
  if (auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_BS_SELECCIONADOS)); lista && entrada >= 0) {
    // The key must be read before DeleteString, after which this position belongs to the next line
    // or to none.
    m_entradas.erase(lista->GetItemData(entrada));
    lista->DeleteString(static_cast<UINT>(entrada));
  }
  HabilitarQuitar();
}

void CDlgBusquedaSimbolos::OnButtonDerecha() {
  // With single selection the marked value replaces the previous one, so all three stores are
  // emptied first; with nothing marked the list ends up empty.
  if (m_nSeleccionMultiple == 0) {
    if (auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_BS_SELECCIONADOS))) lista->ResetContent();
    m_entradas.clear();
    m_aSeleccion.RemoveAll();
  }
  for (int i = 0; i < m_aMarcados.GetSize(); ++i) Listar(m_aMarcados.GetAt(i));
  HabilitarQuitar();
}

void CDlgBusquedaSimbolos::OnButtonAllRight() {
  // With single selection, adding all results makes no sense, so only the marked value is taken.
  if (m_nSeleccionMultiple == 0) {
    OnButtonDerecha();
    return;
  }
  // Takes every result, marked or not, and leaves the marks in the grid as they are.
  for (int i = 0; i < m_aResultados.GetSize(); ++i) Listar(m_aResultados.GetAt(i));
  HabilitarQuitar();
}

void CDlgBusquedaSimbolos::OnButtonIzquierda() {
  auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_BS_SELECCIONADOS));
  if (!lista) return;
  const int n = lista->GetSelCount();
  // GetSelCount can answer a negative error value, which must not become a vector size; in that
  // case the loop below has nothing to do.
  std::vector<int> elegidas(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) lista->GetSelItems(n, elegidas.data());
  for (auto it = elegidas.rbegin(); it != elegidas.rend(); ++it) {
    const DWORD_PTR clave = lista->GetItemData(*it);
    auto entrada = m_entradas.find(clave);
    if (entrada != m_entradas.end()) {
      // A copy of the code, since it is needed for both the array and the grid search before the
      // record is erased.
      const CString codigo = orv::tablas::CodigoDe(entrada->second);
      for (int i = 0; i < m_aSeleccion.GetSize(); ++i) {
        if (orv::tablas::CodigoDe(m_aSeleccion.GetAt(i)) == codigo) {
          m_aSeleccion.RemoveAt(i);
          break;
        }
      }
      // The grid row of that symbol loses its mark.
      for (long fila = 0; GridVivo() && fila < m_pGrid->GetNumberRows(); ++fila) {
        st_valor_comunic v;
        // Rows that yield no record are passed over; the search stops at the first row with the
        // code.
        if (m_pGrid->RegistroFila(fila, v) && orv::tablas::CodigoDe(v) == codigo) {
          m_pGrid->PonerMarca(fila, false);
          m_pGrid->RedrawRow(fila);
          break;
        }
      }
      m_entradas.erase(entrada);
    }
    lista->DeleteString(static_cast<UINT>(*it));
  }
  // The marks are rebuilt from what is still listed. Without this a removed symbol would remain in
  // m_aMarcados, and the right arrow would list it again.
  m_aMarcados.Copy(m_aSeleccion);
  HabilitarQuitar();
}

void CDlgBusquedaSimbolos::OnButtonAllLeft() {
  if (auto* lista = dynamic_cast<CListBox*>(GetDlgItem(IDC_BS_SELECCIONADOS))) lista->ResetContent();
  m_entradas.clear();
  m_aSeleccion.RemoveAll();
  // The marks are cleared along with the chosen values, or the right arrow would bring them back;
  // the results stay, so the rows remain in the grid.
  m_aMarcados.RemoveAll();
  HabilitarQuitar();
  if (!GridVivo()) return;
  // Column 0 holds the check mark as text, and "0" unchecks it. One redraw after the loop serves
  // all the rows.
  for (long fila = 0; fila < m_pGrid->GetNumberRows(); ++fila) m_pGrid->QuickSetText(0, fila, "0");
  m_pGrid->RedrawAll();
}

// Leaves m_aSeleccion and the list box alone, so the user can gather symbols over several
// searches.
void CDlgBusquedaSimbolos::VaciarParaBuscar() {
  m_aMarcados.RemoveAll();
  m_aResultados.RemoveAll();
  if (m_pGrid) m_pGrid->SetNumberRows(0);
}

BOOL CDlgBusquedaSimbolos::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_BS_DERECHA: OnButtonDerecha(); return TRUE;
      case IDC_BS_IZQUIERDA: OnButtonIzquierda(); return TRUE;
      case IDC_BS_TODO_DERECHA: OnButtonAllRight(); return TRUE;
      case IDC_BS_TODO_IZQUIERDA: OnButtonAllLeft(); return TRUE;
      default: break;
    }
  }
  return CDlgBusquedaBase::OnCommand(wParam, lParam);
}

// ---- the variant with a link object of its own ---------------------------------------------------

CDlgBusquedaSimbolosEx::CDlgBusquedaSimbolosEx(CObjectYrb* pLlamador, std::shared_ptr<CAdmDataVendor> pVendors,
                                               std::shared_ptr<CAdmMercados> pMercados,
                                               std::shared_ptr<CAdmSimbolos> pSimbolos, CWnd* pParent,
                                               int nSeleccionMultiple, CArrayValorComunic* pPreseleccion,
                                               char cTipoInicial)
    : CDlgBusquedaSimbolos(nullptr, std::move(pVendors), std::move(pMercados), std::move(pSimbolos), pParent,
                           nSeleccionMultiple, pPreseleccion, cTipoInicial),
      m_pLlamadorDado(pLlamador), m_pEnlace(std::make_unique<CEnlaceBusqueda>(this)) {
  // The base was given a null caller because the link object does not exist until the base is
  // built; from here on the dialog's own link takes the caller's place.
  m_pLlamador = m_pEnlace.get();
  // The caller given is optional. It is kept as a raw pointer and used again in the destructor, so
  // it must outlive the dialog.
  if (m_pLlamadorDado) m_pLlamadorDado->AddLink(m_pEnlace.get(), 0);
  // Once the dialog closes, the link drops whatever still arrives.
  SetAlCerrar([enlace = m_pEnlace.get()] { enlace->SetDialogo(nullptr); });
}

// The order matters: the link first forgets the dialog, so that nothing is delivered to an object
// being destroyed, then leaves the caller's links, and only then is deleted. m_pLlamador is
// cleared because the base destructors run afterwards and would otherwise hold a dangling pointer.
CDlgBusquedaSimbolosEx::~CDlgBusquedaSimbolosEx() {
  m_pEnlace->SetDialogo(nullptr);
  // Uses the same link and number as the AddLink in the constructor, to undo exactly that
  // registration.
  if (m_pLlamadorDado) m_pLlamadorDado->DelLink(m_pEnlace.get(), 0);
  m_pLlamador = nullptr;
  m_pEnlace.reset();
}
