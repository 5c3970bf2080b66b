/*
 * Shows a document's alerts, fired alerts, open positions and orders in four grids, one to a tab.
 * The view builds the tabs in the order of Tipo, so a tab's index, its grid's type and the
 * document's part share one number. Changes reach the screen by pull: Actualizar compares the
 * document's version of a part with the one last shown and has Llenar write that grid again. A
 * deletion goes from key, menu or command to the view, from there to the document, and comes back
 * as such a refill. Column widths are read from the frame's storage before the first fill.
 */
#include "alerts/alertasview.h"

#include "alerts/alertaschildfrm.h"
#include "alerts/alertasdoc.h"
#include "base/archive.h"
#include "base/exceptions.h"
#include "base/fields.h"
#include "grid/tabview.h"
#include "storage/olestreamfile.h"
#include "ui/core/winuser.h"
#include "ui/docview/frameids.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>
#include <ctime>

IMPLEMENT_DYNAMIC(CGridAlertas, CGridTabla)
IMPLEMENT_DYNCREATE(CPaginaAlertas, CWnd)
IMPLEMENT_DYNCREATE(CAlertasView, CView)

BEGIN_MESSAGE_MAP(CAlertasView, CView)
ON_COMMAND(ID_EDIT_CLEAR, &CAlertasView::OnEditClear)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CAlertasView::OnUpdateEditClear)
END_MESSAGE_MAP()

namespace {

constexpr UINT kIdGrid = 100;
// Not the frame's first-pane id, which the view holds: the frame finds its view by that id, and a
// child of the view with the same id would be taken for the view (and the frame would be left with
// no active view, so that no command reached the centre).
constexpr UINT kIdContenedor = 1;
// The mark that opens the column-width stream, and the most columns a list of it may give.
constexpr int kMarcaAnchos = -7301;
constexpr int kMaxColumnasAnchos = 64;

// Indexed by Tipo. The position of a heading is the column number that Llenar writes to, so a
// column moved here must be moved there too; BorrarAlertaFila also counts on "Id" being column 0
// of the first list.
const std::vector<const char*> kColumnas[CAlertasView::kNumTipos] = {
    {"Id", "Alerta", "Fuente", "Objeto", "Gráfico", "Línea", "Dirección"},
    {"Hora", "Alerta", "Fuente", "Objeto", "Gráfico", "Precio", "Dirección"},
    {"Sistema", "Código", "Lado", "Cantidad", "Precio de entrada", "Fecha", "Hora", "Precio actual"},
    {"Sistema", "Estado", "Código", "Lado", "Cantidad", "Precio", "Fecha", "Hora"},
};
// Starting widths, in step with kColumnas. The closing 0 of the seven-column lists is padding:
// OnSetup stops at the number of headings and does not read it.
const int kAnchos[CAlertasView::kNumTipos][8] = {
    {40, 220, 110, 150, 110, 50, 90, 0},
    {130, 220, 110, 150, 110, 80, 90, 0},
    {60, 90, 60, 70, 110, 80, 60, 100},
    {60, 80, 90, 60, 70, 80, 80, 60},
};

CString Entero(long long n) {
  CString t;
  t.Format("%lld", n);
  return t;
}

CString Precio(double p) { return CAlertasDoc::TextoPrecio(p); }

// The system's key in upper-case hexadecimal, so 255 shows as "FF". The cast to unsigned matches
// what %llX expects.
CString Sistema(LPARAM l) {
  CString t;
  t.Format("%llX", static_cast<unsigned long long>(l));
  return t;
}

// The date comes packed as yyyymmdd: 20240315 gives day 15, month 202403 % 100 = 3 and year 2024,
// shown as "15/03/2024". Zero or less means no date and leaves the cell blank.
CString Fecha(int f) {
  if (f <= 0) return CString();
  CString t;
  t.Format("%02d/%02d/%04d", f % 100, (f / 100) % 100, f / 10000);
  return t;
}

// The hour comes packed as hhmm: 935 gives "09:35". Zero is midnight, "00:00", so unlike a date it
// takes a negative value to leave the cell blank.
CString Hora(int h) {
  if (h < 0) return CString();
  CString t;
  t.Format("%02d:%02d", h / 100, h % 100);
  return t;
}

// The same flag reads as long or short for a position and as buy or sell for an order; any value
// but zero is the long or buy side.
CString Lado(BYTE lado, bool posicion) {
  if (posicion) return lado ? "Largo" : "Corto";
  return lado ? "Compra" : "Venta";
}

}  // namespace

// ---- the grid -----------------------------------------------------------------------------------

void CGridAlertas::OnSetup() {
  CGridTabla::OnSetup();
  // A type out of range gets an empty list here, so the loop below does not run and kAnchos is not
  // indexed with it.
  const auto& columnas = CAlertasView::Columnas(m_nTipo);
  SetNumberCols(static_cast<int>(columnas.size()), FALSE);
  SetNumberRows(0, FALSE);
  SetSH_Width(0);
  SetTH_Height(20);
  SetDefRowHeight(18);
  for (int c = 0; c < static_cast<int>(columnas.size()); ++c) {
    // Row -1 is the column heading; AjustarColumnas reads it back from there.
    QuickSetText(c, -1, columnas[static_cast<std::size_t>(c)]);
    SetColWidth(c, kAnchos[m_nTipo][c]);
  }
  SetHighlightRow(TRUE);
  // The two lists whose rows the user clears have their menu (see OnMenuStart).
  EnableMenu(BorraFilas() ? TRUE : FALSE);
}

// The one test behind the Delete key, the context menu and its commands; a list added here also
// needs its own branch in OnMenuCommand and in the view's deletion methods.
bool CGridAlertas::BorraFilas() const {
  return m_nTipo == CAlertasView::kAlertas || m_nTipo == CAlertasView::kDisparadas;
}

// Measures the heading and the text of every row, so its cost grows with rows times columns. With
// the allowance of 10, a text 84 wide needs 94: a column of 80 grows to 94 and one of 120 stays.
void CGridAlertas::AjustarColumnas() {
  if (GetSafeHwnd() == nullptr) return;
  // The cell's text margin on each side, and a little air.
  constexpr int kHolgura = 2 * 2 + 6;
  CClientDC dc(this);
  LOGFONT lf{};
  CFont cabecera, celdas;
  if (GetHeadingDefLogFont(&lf)) cabecera.CreateFontIndirect(&lf);
  if (GetDefLogFont(&lf)) celdas.CreateFontIndirect(&lf);
  // Without a font of its own the text is measured with the one already in the DC. The earlier
  // font is put back after each measure because both fonts are destroyed before dc, and GDI must
  // not lose a font that is still selected.
  const auto ancho = [&dc](CFont& fuente, const CString& texto) {
    CFont* anterior = fuente.GetSafeHandle() != nullptr ? dc.SelectObject(&fuente) : nullptr;
    const int cx = static_cast<int>(dc.GetTextExtent(texto).cx);
    if (anterior != nullptr) dc.SelectObject(anterior);
    return cx;
  };
  for (int c = 0; c < GetNumberCols(); ++c) {
    int necesario = ancho(cabecera, QuickGetText(c, -1));
    for (long r = 0; r < GetNumberRows(); ++r) necesario = std::max(necesario, ancho(celdas, QuickGetText(c, r)));
    necesario += kHolgura;
    if (GetColWidth(c) < necesario) SetColWidth(c, necesario);
  }
}

// Delete on a list that allows it ends here: the key is set to 0 and the base class does not see
// it, even when there was no row to remove. The view acts on the current row of the tab in sight.
void CGridAlertas::OnKeyDown(UINT* vcKey, BOOL processed) {
  if (vcKey && *vcKey == VK_DELETE && m_pVista && BorraFilas()) {
    m_pVista->BorrarFilaActual();
    *vcKey = 0;
    return;
  }
  CGridTabla::OnKeyDown(vcKey, processed);
}

int CGridAlertas::OnMenuStart(int col, long row, int section) {
  if (!BorraFilas()) return CGridTabla::OnMenuStart(col, row, section);
  // What a list of the centre offers: its rows go, one or all; they can be looked for and copied.
  // Nothing is pasted into it: its rows are the document's.
  EmptyMenu();
  // A click outside the rows comes with a negative row and means the current one. OnMenuCommand
  // resolves the row in the same way, so the item enabled here and the row deleted there agree.
  const long fila = row >= 0 ? row : GetCurrentRow();
  CUGMenu* menu = GetPopupMenu();
  menu->AppendMenu(MF_STRING | (fila >= 0 && fila < GetNumberRows() ? 0 : MF_GRAYED), ID_BORRAR, "Borrar");
  menu->AppendMenu(MF_STRING | (GetNumberRows() > 0 ? 0 : MF_GRAYED), ID_BORRAR_TODAS, "Borrar todas");
  AddMenuItem(0, "");
  AddMenuItem(ID_BUSCAR, "Buscar ...");
  AddMenuItem(ID_COPIAR, "Copiar");
  return 1;
}

// The row goes on unchecked: BorrarAlertaFila and BorrarDisparadaFila ignore one outside their
// grid. Other commands, search and copy among them, are left to the base class.
void CGridAlertas::OnMenuCommand(int col, long row, int section, int item) {
  if (m_pVista && BorraFilas() && (item == ID_BORRAR || item == ID_BORRAR_TODAS)) {
    const long fila = row >= 0 ? row : GetCurrentRow();
    const bool alertas = m_nTipo == CAlertasView::kAlertas;
    if (item == ID_BORRAR && alertas) m_pVista->BorrarAlertaFila(fila);
    else if (item == ID_BORRAR) m_pVista->BorrarDisparadaFila(fila);
    else if (alertas) m_pVista->BorrarAlertas();
    else m_pVista->BorrarDisparadas();
    return;
  }
  CGridTabla::OnMenuCommand(col, row, section, item);
}

// ---- the page -----------------------------------------------------------------------------------

CPaginaAlertas::CPaginaAlertas() = default;
CPaginaAlertas::~CPaginaAlertas() = default;

// m_pGrid is set once the window exists. If creation fails the grid is freed on return, GetGrid
// stays null and OnCreate gives up on the view.
BOOL CPaginaAlertas::CrearGrid(CAlertasView* pVista, int nTipo) {
  auto grid = std::make_unique<CGridAlertas>(pVista, nTipo);
  CRect r;
  GetClientRect(&r);
  if (!grid->CreateGrid(WS_CHILD | WS_VISIBLE, r, this, kIdGrid)) return FALSE;
  m_pGrid = std::move(grid);
  return TRUE;
}

// The page must have been made with new, and nothing may touch it after this call. Its grid object
// goes with it through m_pGrid.
void CPaginaAlertas::PostNcDestroy() { delete this; }

void CPaginaAlertas::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->MoveWindow(0, 0, cx, cy);
}

// ---- the view -----------------------------------------------------------------------------------

const std::array<const char*, CAlertasView::kNumTipos> CAlertasView::kTitulos = {"Alertas", "Disparadas",
                                                                                  "Posiciones", "Órdenes"};

// Returns a reference, so the empty list for a type out of range is static and outlives the call.
const std::vector<const char*>& CAlertasView::Columnas(int nTipo) {
  static const std::vector<const char*> ninguna;
  return nTipo >= 0 && nTipo < kNumTipos ? kColumnas[nTipo] : ninguna;
}

// A number without a text of its own is shown as it is: 2 gives "2".
CString CAlertasView::TextoDireccion(int nDireccion) {
  switch (nDireccion) {
    case 0: return "Al alza";
    case 1: return "A la baja";
    case 3: return "Activación";
    default: return Entero(nDireccion);
  }
}

// tm counts months from 0 and years from 1900, hence the additions. Where local time is UTC,
// 1700000000 gives "14/11/2023 22:13:20". A time that cannot be converted gives an empty text.
CString CAlertasView::TextoTiempo(std::int64_t tiempo) {
  const std::time_t t = static_cast<std::time_t>(tiempo);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return CString();
  CString texto;
  texto.Format("%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
               tm.tm_sec);
  return texto;
}

CAlertasView::CAlertasView() = default;
CAlertasView::~CAlertasView() = default;

// Null when no document is attached or it is of another class; the methods that use it check for
// that.
CAlertasDoc* CAlertasView::GetDocument() const { return dynamic_cast<CAlertasDoc*>(m_pDocument); }

// Pages are added in the order of Tipo, which GetGrid and GridActivo rely on when they take a page
// index for a type. m_pContenedor is set last, so until all four grids exist GetGrid returns null
// and OnSize moves nothing. Returning -1 makes the creation of the window fail.
int CAlertasView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  auto contenedor = std::make_unique<COXTabViewContainer>();
  CRect r;
  GetClientRect(&r);
  if (!contenedor->Create(this, r, WS_CHILD | WS_VISIBLE, kIdContenedor)) return -1;
  contenedor->ShowScrollBar(SB_BOTH, FALSE);
  for (int i = 0; i < kNumTipos; ++i) {
    if (!contenedor->AddPage(RUNTIME_CLASS(CPaginaAlertas), nullptr, kTitulos[static_cast<std::size_t>(i)])) return -1;
    auto* pagina = dynamic_cast<CPaginaAlertas*>(contenedor->GetPage(i));
    if (!pagina || !pagina->CrearGrid(this, i)) return -1;
  }
  contenedor->SetActivePageIndex(0);
  m_pContenedor = std::move(contenedor);
  return 0;
}

void CAlertasView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (m_pContenedor && m_pContenedor->GetSafeHwnd()) m_pContenedor->MoveWindow(0, 0, cx, cy);
}

void CAlertasView::OnDraw(CDC*) {}

void CAlertasView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // The kept widths go in before the first fill, so that AjustarColumnas can still widen a column
  // whose texts have outgrown them. In the other order a narrow kept width would undo that.
  if (auto* marco = dynamic_cast<CAlertasChildFrm*>(GetParentFrame())) LeerAnchos(marco->GetConfiguracion());
  Actualizar(TRUE);
}

// Until the first fill this does nothing; OnInitialUpdate makes that fill once the widths are
// read.
void CAlertasView::OnUpdate(CView*, LPARAM, CObject*) {
  // Changes show at the frame's next tick; a document read anew shows at once.
  if (m_bLleno) Actualizar(FALSE);
}

CGridAlertas* CAlertasView::GetGrid(int nTipo) const {
  if (!m_pContenedor || nTipo < 0 || nTipo >= m_pContenedor->GetPageCount()) return nullptr;
  auto* pagina = dynamic_cast<CPaginaAlertas*>(m_pContenedor->GetPage(nTipo));
  return pagina ? pagina->GetGrid() : nullptr;
}

// The index serves both as grid type and as document part, so Tipo and Parte must keep the same
// order. If only the orders' version moved since the last run, only grid 3 is filled and the
// result is 1.
int CAlertasView::Actualizar(BOOL bTodo) {
  CAlertasDoc* doc = GetDocument();
  if (!doc) return 0;
  int n = 0;
  for (int i = 0; i < kNumTipos; ++i) {
    const std::uint64_t v = doc->GetVersion(static_cast<CAlertasDoc::Parte>(i));
    // m_versiones starts at zero, which could equal a real version, so m_bLleno forces the first
    // run to fill every grid.
    if (!bTodo && m_bLleno && v == m_versiones[static_cast<std::size_t>(i)]) continue;
    Llenar(i);
    m_versiones[static_cast<std::size_t>(i)] = v;
    ++n;
  }
  m_bLleno = true;
  return n;
}

void CAlertasView::Llenar(int nTipo) {
  CGridAlertas* g = GetGrid(nTipo);
  CAlertasDoc* doc = GetDocument();
  if (!g || !doc) return;
  // Drawing stays off while rows change. Every case must fall through to the end of the method,
  // where the columns are fitted to the new texts, drawing is turned on again and the grid is
  // repainted; a return in between would leave it off.
  g->EnableUpdate(FALSE);
  switch (nTipo) {
    case kAlertas: {
      const auto& alertas = doc->GetAlertas();
      g->SetNumberRows(static_cast<long>(alertas.size()), FALSE);
      long r = 0;
      for (const st_Alertas& a : alertas) {
        g->QuickSetText(0, r, Entero(a.Id));
        g->QuickSetText(1, r, orv::GetTextField(a.Texto));
        g->QuickSetText(2, r, orv::GetTextField(a.Fuente));
        g->QuickSetText(3, r, orv::GetTextField(a.Descripcion));
        g->QuickSetText(4, r, orv::GetTextField(a.Grafico));
        g->QuickSetText(5, r, Entero(a.Linea));
        g->QuickSetText(6, r, TextoDireccion(a.Direccion));
        ++r;
      }
      break;
    }
    case kDisparadas: {
      const auto& disparadas = doc->GetDisparadas();
      g->SetNumberRows(static_cast<long>(disparadas.size()), FALSE);
      long r = 0;
      for (const CAlertasDoc::Disparada& d : disparadas) {
        g->QuickSetText(0, r, TextoTiempo(d.tiempo));
        g->QuickSetText(1, r, orv::GetTextField(d.alerta.Texto));
        g->QuickSetText(2, r, orv::GetTextField(d.alerta.Fuente));
        g->QuickSetText(3, r, orv::GetTextField(d.alerta.Descripcion));
        g->QuickSetText(4, r, orv::GetTextField(d.alerta.Grafico));
        g->QuickSetText(5, r, Precio(d.alerta.Precio));
        g->QuickSetText(6, r, TextoDireccion(d.alerta.Direccion));
        ++r;
      }
      // The newest in sight when alerts fired since; after a row was cleared the current row
      // stays where it was (the grid keeps it within the rows).
      if (doc->GetTotalDisparadas() != m_totalVisto) {
        // The total counts what has fired, not what is kept, so it still moves when the full list
        // drops its oldest entry and its size stays the same. It starts at the largest value, so
        // the first fill also goes to the last row.
        m_totalVisto = doc->GetTotalDisparadas();
        if (r > 0 && g->GetSafeHwnd()) g->GotoRow(r - 1);
      }
      break;
    }
    case kPosiciones: {
      long filas = 0;
      // Positions are nested by system, so they are counted first to size the grid once; the
      // second loop must visit the same lists or rows would be left blank or missing.
      for (const auto& [sistema, s] : doc->GetSistemas()) filas += static_cast<long>(s.posiciones.size());
      g->SetNumberRows(filas, FALSE);
      long r = 0;
      for (const auto& [sistema, s] : doc->GetSistemas()) {
        for (const st_PosicionAbierta& p : s.posiciones) {
          g->QuickSetText(0, r, Sistema(sistema));
          g->QuickSetText(1, r, orv::GetTextField(p.Codigo));
          g->QuickSetText(2, r, Lado(p.Lado, true));
          g->QuickSetText(3, r, Entero(p.Cantidad));
          g->QuickSetText(4, r, Precio(p.PrecioEntrada));
          g->QuickSetText(5, r, Fecha(p.FechaEntrada));
          g->QuickSetText(6, r, Hora(p.HoraEntrada));
          g->QuickSetText(7, r, Precio(p.PrecioActual));
          ++r;
        }
      }
      break;
    }
    case kOrdenes: {
      long filas = 0;
      for (const auto& [sistema, s] : doc->GetSistemas())
        filas += static_cast<long>(s.activas.size() + s.canceladas.size() + s.ejecutadas.size());
      g->SetNumberRows(filas, FALSE);
      long r = 0;
      // Writes one order and advances r, which the three lists of all systems share, so the rows
      // run on without gaps. The order structs differ in type, hence the separate arguments.
      auto fila = [&](LPARAM sistema, const char* estado, const char* codigo, BYTE lado, int cantidad, double precio,
                      int fecha, int hora) {
        g->QuickSetText(0, r, Sistema(sistema));
        g->QuickSetText(1, r, estado);
        // As a plain pointer codigo has lost its array size, so the limit is given by hand; it
        // must suit Codigo in all three order structs.
        g->QuickSetText(2, r, orv::GetTextField(codigo, 23));
        g->QuickSetText(3, r, Lado(lado, false));
        g->QuickSetText(4, r, Entero(cantidad));
        g->QuickSetText(5, r, Precio(precio));
        g->QuickSetText(6, r, Fecha(fecha));
        g->QuickSetText(7, r, Hora(hora));
        ++r;
      };
      // Rows are grouped by system, and within one they go active, executed, cancelled.
      for (const auto& [sistema, s] : doc->GetSistemas()) {
        for (const st_OrdenActiva& o : s.activas)
          fila(sistema, "Activa", o.Codigo, o.Lado, o.Cantidad, o.Precio, o.Fecha, o.Hora);
        for (const st_OrdenEjecutada& o : s.ejecutadas)
          fila(sistema, "Ejecutada", o.Codigo, o.Lado, o.Cantidad, o.Precio, o.Fecha, o.Hora);
        for (const st_OrdenCancelada& o : s.canceladas)
          fila(sistema, "Cancelada", o.Codigo, o.Lado, o.Cantidad, o.Precio, o.Fecha, o.Hora);
      }
      break;
    }
    default: break;
  }
  g->AjustarColumnas();
  g->EnableUpdate(TRUE);
  if (g->GetSafeHwnd()) g->RedrawAll();
}

void CAlertasView::BorrarAlertaFila(long row) {
  CAlertasDoc* doc = GetDocument();
  CGridAlertas* g = GetGrid(kAlertas);
  if (!doc || !g || row < 0 || row >= g->GetNumberRows()) return;
  // The id is taken from the cell, so the alert removed is the one the user sees even if the
  // document's list has changed since the last fill.
  const int id = orv::AtoI(g->QuickGetText(0, row));
  // Refilled at once instead of waiting for the frame's tick; the changed version makes Actualizar
  // pick up this grid.
  if (doc->BorrarAlertaUsuario(id)) Actualizar(FALSE);
}

void CAlertasView::BorrarAlertas() {
  CAlertasDoc* doc = GetDocument();
  if (doc && doc->BorrarAlertasUsuario() > 0) Actualizar(FALSE);
}

void CAlertasView::BorrarDisparadaFila(long row) {
  CAlertasDoc* doc = GetDocument();
  CGridAlertas* g = GetGrid(kDisparadas);
  // The grid shows the fired alerts in the document's order, one a row.
  if (!doc || !g || row < 0 || row >= g->GetNumberRows()) return;
  if (doc->BorrarDisparada(static_cast<std::size_t>(row))) Actualizar(FALSE);
}

void CAlertasView::BorrarDisparadas() {
  CAlertasDoc* doc = GetDocument();
  if (doc && doc->BorrarDisparadas()) Actualizar(FALSE);
}

CGridAlertas* CAlertasView::GridActivo() const {
  return m_pContenedor ? GetGrid(m_pContenedor->GetActivePageIndex()) : nullptr;
}

// Shared by the command's enabled state and by the deletion itself, so both follow one rule. The
// row is checked at both ends because an empty grid has no valid current row.
BOOL CAlertasView::PuedeBorrarFila() const {
  const CGridAlertas* g = GridActivo();
  return g && (g->GetTipo() == kAlertas || g->GetTipo() == kDisparadas) && g->GetCurrentRow() >= 0 &&
                 g->GetCurrentRow() < g->GetNumberRows()
             ? TRUE
             : FALSE;
}

// TRUE says that there was a row to act on, not that the document removed it.
BOOL CAlertasView::BorrarFilaActual() {
  if (!PuedeBorrarFila()) return FALSE;
  CGridAlertas* g = GridActivo();
  const long fila = g->GetCurrentRow();
  if (g->GetTipo() == kAlertas) BorrarAlertaFila(fila);
  else BorrarDisparadaFila(fila);
  return TRUE;
}

void CAlertasView::OnEditClear() { BorrarFilaActual(); }

void CAlertasView::OnUpdateEditClear(CCmdUI* pCmdUI) { pCmdUI->Enable(PuedeBorrarFila()); }

// Writes the mark, the number of grids and then, for each grid, its column count followed by that
// many widths. With columns 7, 7, 8 and 8 that makes 2 + 8 + 8 + 9 + 9 = 36 integers. A missing
// grid writes a count of 0, which LeerAnchos passes over. Any change of layout must be made in
// both methods.
BOOL CAlertasView::GuardarAnchos(IStorage* pStorage) const {
  if (!pStorage) return FALSE;
  COleStreamFile stream;
  if (!stream.CreateStream(pStorage, CAlertasChildFrm::kStreamAnchos)) return FALSE;
  try {
    CArchive ar(&stream, CArchive::store);
    ar << kMarcaAnchos << static_cast<int>(kNumTipos);
    for (int i = 0; i < kNumTipos; ++i) {
      CGridAlertas* g = GetGrid(i);
      const int n = g ? g->GetNumberCols() : 0;
      ar << n;
      for (int c = 0; c < n; ++c) ar << g->GetColWidth(c);
    }
    // Closing writes out what is still buffered; done inside the try, a failure at this point also
    // ends in FALSE.
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// Works in two passes, reading and checking everything and then applying it. On FALSE the grids
// keep the widths they had, which at the start are those of kAnchos.
BOOL CAlertasView::LeerAnchos(IStorage* pStorage) {
  if (!pStorage) return FALSE;
  COleStreamFile stream;
  if (!stream.OpenStream(pStorage, CAlertasChildFrm::kStreamAnchos, CFile::modeRead | CFile::shareExclusive))
    return FALSE;
  // Read whole first: a damaged stream changes no width. A list whose columns were others when the
  // widths were kept (the fired alerts had five) keeps its own; the other lists take theirs.
  std::vector<std::vector<int>> anchos;
  try {
    CArchive ar(&stream, CArchive::load);
    int marca = 0, grids = 0;
    ar >> marca >> grids;
    if (marca != kMarcaAnchos || grids != kNumTipos) return FALSE;
    for (int i = 0; i < kNumTipos; ++i) {
      int n = 0;
      ar >> n;
      // Checked before the vector is sized, so a bad count cannot ask for a huge or negative
      // length.
      if (n < 0 || n > kMaxColumnasAnchos) return FALSE;
      std::vector<int> fila(static_cast<std::size_t>(n));
      for (int& w : fila) {
        ar >> w;
        if (w < 0 || w > 4000) return FALSE;
      }
      // The widths had to be read anyway to reach the next list. The emptied entry is still added,
      // so that anchos keeps one entry per type and the index below stays right.
      if (n != static_cast<int>(Columnas(i).size())) fila.clear();
      anchos.push_back(std::move(fila));
    }
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers, and whoever catches one must release it with Delete.
    e->Delete();
    return FALSE;
  }
  for (int i = 0; i < kNumTipos; ++i) {
    CGridAlertas* g = GetGrid(i);
    if (!g) continue;
    for (std::size_t c = 0; c < anchos[static_cast<std::size_t>(i)].size(); ++c)
      g->SetColWidth(static_cast<int>(c), anchos[static_cast<std::size_t>(i)][c]);
    if (g->GetSafeHwnd()) g->RedrawAll();
  }
  return TRUE;
}
