/*
 * Puts up the symbol editor: a frame with a status bar around a panel whose three drop-down lists
 * sit above a grid of symbols. The lists act as the filter: the panel answers messages that ask
 * for their selected texts, so changing a selection shows only once the grid is refreshed. Frame
 * and panel work on the same CDatosEditor data. New symbols go through AnadirSimbolo, which edits,
 * checks, stores and saves the record before the server is notified.
 */
#include "editor/ventanaeditor.h"

#include "base/fields.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/msgmap.h"
#include "ui/core/resources.h"

#include <utility>


namespace orv::livaro {
namespace {

namespace se = orv::symboleditor;

// The kind texts of the list after "Todos" (shared application strings).
constexpr UINT kTextosTipo[] = {10950, 10953, 10958, 10961, 10960};

constexpr int kAltoListas = 26;
// A combo box is created with the height of its dropped list included, hence 240 here although the
// strip above the grid is only 26 high.
constexpr int kAltoDesplegada = 240;

// Title and menu share one id because LoadFrame takes a single id for the frame's resources.
const ResourceRegistration kRecursosEditor("livaroeditor", [](ResourceTable& t) {
  t.AddStrings({{IDR_EDITOR_SIMBOLOS, "Livaro - Editor de símbolos"}});
  t.AddMenu(IDR_EDITOR_SIMBOLOS,
            MenuTemplate{{MenuItemTemplate::Popup(
                "&Mercados", {MenuItemTemplate::Item(ID_EDITOR_MERCADOS, "&Mercados y sesiones...")})}});
});

// An empty text means "leave the list as it is" and succeeds. An unknown text returns false with
// the selection untouched. SetCurSel sends no CBN_SELCHANGE, so the caller has to refresh the grid
// itself.
bool Elegir(CComboBox& lista, const std::string& texto) {
  if (texto.empty()) return true;
  const int i = lista.FindStringExact(-1, texto.c_str());
  if (i < 0) return false;
  lista.SetCurSel(i);
  return true;
}

}  // namespace

// ---- the panel: the lists and the grid ------------------------------------------------------------

CPanelEditor::~CPanelEditor() = default;

BOOL CPanelEditor::Crear(CWnd* padre, UINT id, symboleditor::EditorSimbolo editor) {
  if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, padre->GetSafeHwnd(), id))
    return FALSE;
  const DWORD estilo = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  if (!m_vendor.Create(estilo, CRect(4, 2, 204, kAltoDesplegada), this, IDC_EDITOR_VENDOR) ||
      !m_mercado.Create(estilo, CRect(208, 2, 408, kAltoDesplegada), this, IDC_EDITOR_MERCADO) ||
      !m_tipo.Create(estilo, CRect(412, 2, 612, kAltoDesplegada), this, IDC_EDITOR_TIPO))
    return FALSE;
  if (!m_marco.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, kAltoListas, 100, 100, GetSafeHwnd(),
                        IDC_EDITOR_MARCO_GRID))
    return FALSE;
  // The lists must be filled before the grid's first refresh below, since their selections are
  // what the panel reports as the filter.
  LlenarListas();
  m_grid = std::make_unique<CGridSimbolos>(&m_datos.vendors, &m_datos.mercados, &m_datos.simbolos, m_datos.Layout());
  m_grid->SetDirectorioAplicacion(m_datos.Directorio());
  m_grid->SetEditor(std::move(editor));
  m_grid->SetVentanaPrincipal(&m_ventana);
  if (!m_grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &m_marco, se::IDC_SE_VENTANA_GRID))
    return FALSE;
  m_grid->ActualizarDatosGrid(nullptr);
  return TRUE;
}

void CPanelEditor::LlenarListas() {
  m_vendor.ResetContent();
  for (INT_PTR i = 0; i < m_datos.vendors.GetItems().GetSize(); ++i)
    m_vendor.AddString(orv::GetTextField(m_datos.vendors.GetItems()[i].Nombre));
  m_vendor.SetCurSel(m_vendor.GetCount() > 0 ? 0 : -1);
  LlenarMercados();
  m_tipo.ResetContent();
  m_tipo.AddString(se::Texto(se::IDS_SE_TODOS));
  for (UINT id : kTextosTipo) m_tipo.AddString(se::Texto(id));
  m_tipo.SetCurSel(0);
}

void CPanelEditor::LlenarMercados() {
  const CString antes = TextoLista(m_mercado);
  m_mercado.ResetContent();
  m_mercado.AddString(se::Texto(se::IDS_SE_TODOS));
  for (INT_PTR i = 0; i < m_datos.mercados.GetItems().GetSize(); ++i)
    m_mercado.AddString(orv::GetTextField(m_datos.mercados.GetItems()[i].Nombre));
  const int i = antes.IsEmpty() ? -1 : m_mercado.FindStringExact(-1, antes);
  m_mercado.SetCurSel(i < 0 ? 0 : i);
}

// The texts are applied in the order vendor, market, type. The first one not found ends the call
// with its text in error, if given, and without a grid refresh.
bool CPanelEditor::Filtrar(const std::string& vendor, const std::string& mercado, const std::string& tipo,
                           std::string* error) {
  const std::string* textos[] = {&vendor, &mercado, &tipo};
  for (int i = 0; i < 3; ++i) {
    if (!Elegir(Lista(i), *textos[i])) {
      if (error) *error = "la lista no tiene \"" + *textos[i] + "\"";
      return false;
    }
  }
  if (m_grid) m_grid->ActualizarDatosGrid(nullptr);
  return true;
}

CString CPanelEditor::TextoLista(CComboBox& lista) const {
  CString texto;
  if (lista.GetSafeHwnd() && lista.GetCurSel() >= 0) lista.GetLBText(lista.GetCurSel(), texto);
  return texto;
}

LRESULT CPanelEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case se::WM_SE_TEXTO_MERCADO:
    case se::WM_SE_TEXTO_VENDOR:
    case se::WM_SE_TEXTO_TIPO: {
      CComboBox& lista = message == se::WM_SE_TEXTO_MERCADO ? m_mercado
                         : message == se::WM_SE_TEXTO_VENDOR ? m_vendor
                                                             : m_tipo;
      if (!lista.GetSafeHwnd() || lista.GetCurSel() < 0) return 0;
      // The returned pointer refers to this member, so it outlives the call, but the next request
      // for any of the three texts overwrites it.
      m_texto = TextoLista(lista);
      return reinterpret_cast<LRESULT>(m_texto.GetString());
    }
    case se::WM_SE_SIMBOLO_ACTUAL:
      if (const auto* s = reinterpret_cast<const tagSIMBOLO*>(lParam))
        m_ventana.MostrarSimbolo(orv::GetTextField(s->Codigo) + " - " + orv::GetTextField(s->Nombre));
      return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

BOOL CPanelEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == CBN_SELCHANGE && (id == IDC_EDITOR_VENDOR || id == IDC_EDITOR_MERCADO || id == IDC_EDITOR_TIPO)) {
    if (m_grid) m_grid->ActualizarDatosGrid(nullptr);
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

// Sizes can arrive while Crear is still building the children, hence the handle checks. With cy =
// 20 the height would be 20 - 26 = -6, so it is held at 0. The grid starts at 0,0 because its
// parent is m_marco, already placed below the lists.
void CPanelEditor::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_marco.GetSafeHwnd()) m_marco.MoveWindow(0, kAltoListas, cx, std::max(0, cy - kAltoListas));
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->MoveWindow(0, 0, cx, std::max(0, cy - kAltoListas));
}

// ---- the frame ----------------------------------------------------------------------------------

CVentanaEditor::CVentanaEditor(CDatosEditor& datos, symboleditor::EditorSimbolo editor, HojaMercados hojaMercados)
    : m_datos(datos), m_editor(std::move(editor)), m_hojaMercados(std::move(hojaMercados)), m_panel(datos, *this) {}

CVentanaEditor::~CVentanaEditor() = default;

// LoadFrame runs OnCreate while creating the window, so a -1 from there makes this fail too.
BOOL CVentanaEditor::Crear() {
  return LoadFrame(IDR_EDITOR_SIMBOLOS, WS_OVERLAPPEDWINDOW, nullptr, nullptr);
}

int CVentanaEditor::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_estado.Create(this)) return -1;
  const UINT indicadores[] = {ID_SEPARATOR};
  m_estado.SetIndicators(indicadores, 1);
  // AFX_IDW_PANE_FIRST is the id RecalcLayout looks for to give the panel the area the status bar
  // leaves. The panel gets a copy of m_editor, as AnadirSimbolo still needs this one.
  if (!m_panel.Crear(this, AFX_IDW_PANE_FIRST, m_editor)) return -1;
  RecalcLayout();
  return 0;
}

void CVentanaEditor::MostrarSimbolo(const CString& texto) {
  if (m_estado.GetSafeHwnd()) m_estado.SetPaneText(0, texto);
}

CString CVentanaEditor::TextoEstado() const {
  return m_estado.GetSafeHwnd() ? m_estado.GetPaneText(0) : CString();
}

// m_avisos counts the attempts, m_entregados only those for which Avisar returned true.
void CVentanaEditor::AvisarServidor() {
  ++m_avisos;
  if (m_aviso.Avisar()) ++m_entregados;
}

void CVentanaEditor::EjecutarHojaMercados() {
  if (!m_hojaMercados) return;
  // The server hears of every market stored or deleted while the sheet runs.
  m_hojaMercados(this, m_datos.mercados, [this] { AvisarServidor(); });
  // Names may have changed in the sheet, so the list is rebuilt before the grid is filtered by it.
  m_panel.LlenarMercados();
  if (CGridSimbolos* grid = m_panel.GetGrid()) grid->ActualizarDatosGrid(nullptr);
}

// Works on its own copy of the record, so cancelling the editor leaves the database untouched.
// Returns true only once the symbol is saved.
bool CVentanaEditor::AnadirSimbolo(tagSIMBOLO simbolo) {
  if (!m_editor) return false;
  const CString mercado = orv::GetTextField(simbolo.Mercado);
  // The grid lists the symbols beside which the new one will stand.
  const st_mercado* m = m_datos.mercados.GetItemCodigo(mercado);
  // A market code not found passes "", which keeps the current market selection. The result is
  // ignored: a failed filter does not stop the addition.
  m_panel.Filtrar(orv::GetTextField(simbolo.DataVendor).Str(), m ? orv::GetTextField(m->Nombre).Str() : "",
                  se::TextoTipo(simbolo.Tipo).Str(), nullptr);
  const CString antes = orv::GetTextField(simbolo.Codigo);
  if (m_editor(this, simbolo, &m_datos.mercados, &m_datos.vendors) != IDOK) return false;
  // The index sheet changes the code: the new one must do as well, and then it names the files.
  const CString codigo = orv::GetTextField(simbolo.Codigo);
  std::string error;
  if (!m_datos.ComprobarCodigo(codigo, mercado, &error)) {
    AfxMessageBox(error.c_str(), MB_OK | MB_ICONSTOP);
    return false;
  }
  // Code "ABCD" in market "M1" gives the path "Livaro/Datos/AB/M1/ABCD". With an unchanged code,
  // the path and file name left in the record stand.
  if (codigo != antes) {
    orv::SetTextField(simbolo.Path, "Livaro/Datos/" + codigo.Left(2) + "/" + mercado + "/" + codigo);
    orv::SetTextField(simbolo.ArchiveName, codigo);
  }
  m_datos.simbolos.Add(simbolo);
  // A file that could not be written (its box says so) keeps the database as the file is.
  if (!m_datos.simbolos.Save("Simbolos.dat")) {
    m_datos.simbolos.RemoveItem(mercado, codigo);
    return false;
  }
  if (CGridSimbolos* grid = m_panel.GetGrid()) {
    grid->ActualizarDatosGrid(nullptr);
    // Market and code are compared together to identify the row. If the filter hides the new
    // symbol, no row matches and the grid stays where it is.
    for (long row = 0; row < grid->GetNumberRows(); ++row) {
      CString c, mc;
      if (grid->GetIdentidadFila(row, &c, &mc) && c == codigo && mc == mercado) {
        grid->GotoRow(row);
        break;
      }
    }
  }
  MostrarSimbolo(codigo + " - " + orv::GetTextField(simbolo.Nombre));
  AvisarServidor();
  return true;
}

// Posting lets the caller return before the editor opens. There is one slot: a second request made
// before the message is handled replaces the first.
void CVentanaEditor::PedirAlta(const tagSIMBOLO& simbolo) {
  m_alta = simbolo;
  PostMessage(WM_EDITOR_ALTA, 0, 0);
}

LRESULT CVentanaEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_EDITOR_ALTA) {
    // The slot is emptied before the editor runs, so a request arriving meanwhile is kept for its
    // own message, and a message that finds it empty does nothing.
    if (std::optional<tagSIMBOLO> alta = std::exchange(m_alta, std::nullopt)) AnadirSimbolo(*alta);
    return 0;
  }
  // What the grid posts once the symbol file was written.
  if (message == se::WM_SE_TEXTO_VENDOR || message == se::WM_SE_SIMBOLOS_BORRADOS) {
    AvisarServidor();
    return 0;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CVentanaEditor, CFrameWnd)
  ON_COMMAND(ID_EDITOR_MERCADOS, &CVentanaEditor::OnMercados)
END_MESSAGE_MAP()

}  // namespace orv::livaro
