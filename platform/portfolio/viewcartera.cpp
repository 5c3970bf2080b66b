/*
 * Shows the valued holdings in a grid and keeps it current. Creation builds the grid and hooks the
 * portfolio object's change notice, which posts a message back to the window; destruction removes
 * the hook. Document updates first bring the object's registered codes up to date, and both paths
 * end in the same full refill.
 */
#include "portfolio/viewcartera.h"

#include "grid/ugctrl.h"
#include "grid/ugdefs.h"
#include "portfolio/childfrmcartera.h"
#include "portfolio/doccartera.h"
#include "portfolio/recursoscartera.h"
#include "portfolio/sistemacartera.h"
#include "utilkit/timetext.h"

namespace {

constexpr UINT kIdGrid = 100;

struct Cabecera {
  const char* titulo;
  int ancho;
};
constexpr Cabecera kCabeceras[CViewCartera::kColumnas] = {
    {"Código", 95}, {"Nombre", 170}, {"Cantidad", 80}, {"Precio medio", 95},
    {"Último", 85}, {"Valor", 110},  {"Resultado", 100},
};

// Amounts and quantities as the program shows numbers: "1.234,50", "100", "12,5"; prices with the
// decimals of their symbol ("24,755").
CString Importe(double v) { return PonPuntos(v, 2); }
CString Precio(double v, int decimales) { return PonPuntos(v, decimales); }
// Shows no decimals for a whole quantity and up to ten for a fractional one, so small fractions of
// a share are not rounded away.
CString Cantidad(double v) { return PonPuntos(v, 0, 10); }

}  // namespace

class CGridCartera : public CUGCtrl {
public:
  // Returning 1 lets the pop-up menu open; over the headings it returns 0 and no menu appears.
  int OnMenuStart(int, long, int section) override { return section == UG_GRID ? 1 : 0; }
  // The item's number is the command identifier itself, so the frame receives it as if it came
  // from its own menu.
  void OnMenuCommand(int, long, int, int item) override {
    if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(item), 0);
  }
};

IMPLEMENT_DYNCREATE(CViewCartera, CViewBaseCartera)

BEGIN_MESSAGE_MAP(CViewCartera, CViewBaseCartera)
ON_MESSAGE(CViewCartera::WM_CARTERA_PRECIOS, &CViewCartera::OnPrecios)
END_MESSAGE_MAP()

CViewCartera::CViewCartera() = default;
CViewCartera::~CViewCartera() = default;

CUGCtrl* CViewCartera::GetGrid() const { return m_pGrid.get(); }

int CViewCartera::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CViewBaseCartera::OnCreate(lpCreateStruct) == -1) return -1;
  auto grid = std::make_unique<CGridCartera>();
  // A result of -1 makes window creation fail. The member is still null then, and the other
  // methods check for that.
  if (!grid->CreateGrid(WS_VISIBLE, CRect(0, 0, 0, 0), this, kIdGrid)) return -1;
  grid->SetNumberCols(kColumnas, FALSE);
  grid->SetNumberRows(0, FALSE);
  grid->SetSH_Width(0);
  for (int c = 0; c < kColumnas; ++c) {
    // Row -1 is the heading row.
    grid->QuickSetText(c, -1, kCabeceras[c].titulo);
    grid->SetColWidth(c, kCabeceras[c].ancho);
  }
  // The name takes the room the window has beyond the other columns.
  grid->SetColumnaRelleno(kNombre);
  grid->EnableMenu(TRUE);
  grid->AddMenuItem(ID_CARTERA_COMPRAR, "Comprar");
  grid->AddMenuItem(ID_CARTERA_VENDER, "Vender");
  grid->AddMenuItem(ID_CARTERA_OTROS, "Imposiciones, dividendos...");
  grid->AddMenuItem(ID_CARTERA_COMISION, "Comisiones");
  m_pGrid = std::move(grid);
  CRect cliente;
  GetClientRect(&cliente);
  if (!cliente.IsRectEmpty()) m_pGrid->MoveWindow(&cliente);
  if (CSistemaCartera* sistema = GetSistema()) {
    const HWND propia = GetSafeHwnd();
    // The notice captures the window handle and not the view, and it posts instead of calling. The
    // refill therefore runs later from the message loop, outside the tick handling that raised it.
    sistema->SetAlCambiar([propia] { ::PostMessage(propia, WM_CARTERA_PRECIOS, 0, 0); });
  }
  return 0;
}

void CViewCartera::OnDestroy() {
  // The hook is removed while the window still has its parents, since GetSistema climbs them to
  // find the object.
  if (CSistemaCartera* sistema = GetSistema()) sistema->SetAlCambiar(nullptr);
  CViewBaseCartera::OnDestroy();
}

void CViewCartera::OnSize(UINT nType, int cx, int cy) {
  CViewBaseCartera::OnSize(nType, cx, cy);
  // Size messages can arrive before the grid exists, so both the pointer and its window are
  // checked.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->MoveWindow(0, 0, cx, cy);
}

void CViewCartera::OnInitialUpdate() {
  CViewBaseCartera::OnInitialUpdate();
  Refrescar();
}

void CViewCartera::OnUpdate(CView*, LPARAM, CObject*) {
  // Codes bought or sold out since the last update are registered or dropped before the rows are
  // read.
  if (CSistemaCartera* sistema = GetSistema()) sistema->Actualizar();
  Refrescar();
}

LRESULT CViewCartera::OnPrecios(WPARAM, LPARAM) {
  Refrescar();
  return 0;
}

void CViewCartera::Refrescar() {
  if (!m_pGrid) return;
  CSistemaCartera* sistema = GetSistema();
  const auto posiciones = sistema ? sistema->GetPosiciones() : std::vector<orv::portfolio::PosicionValorada>{};
  const long filas = static_cast<long>(posiciones.size());
  // Three rows follow the holdings: a blank one, the cash and the capital. With two holdings that
  // makes five rows, with the cash in row 3 and the capital in row 4.
  m_pGrid->SetNumberRows(filas + 3, FALSE);
  for (long f = 0; f < filas; ++f) {
    const auto& p = posiciones[static_cast<std::size_t>(f)];
    m_pGrid->QuickSetText(kCodigo, f, p.simbolo);
    m_pGrid->QuickSetText(kNombre, f, p.nombre);
    m_pGrid->QuickSetText(kCantidad, f, Cantidad(p.cantidad));
    m_pGrid->QuickSetText(kPrecioMedio, f, Precio(p.precioMedio, p.decimales));
    // Until a tick arrives the holding is valued at its average price, and the last-price cell
    // stays empty.
    m_pGrid->QuickSetText(kUltimo, f, p.conUltimo ? Precio(p.ultimo, p.decimales) : CString());
    m_pGrid->QuickSetText(kValor, f, Importe(p.valor));
    m_pGrid->QuickSetText(kResultado, f, Importe(p.resultado));
    for (int c = kCantidad; c < kColumnas; ++c) m_pGrid->QuickSetAlignment(c, f, UG_ALIGNRIGHT);
    // The colour is set in both cases, because a row that was red in an earlier refill must return
    // to black when its result recovers.
    m_pGrid->QuickSetTextColor(kResultado, f, p.resultado < 0 ? RGB(192, 0, 0) : RGB(0, 0, 0));
  }
  // The rows are reused between refills, so this one may still hold a position's text from when
  // the list was longer.
  for (int c = 0; c < kColumnas; ++c) m_pGrid->QuickSetText(c, filas, "");
  const struct {
    const char* texto;
    double valor;
  } totales[] = {{"Efectivo", sistema ? sistema->GetEfectivo() : 0.0}, {"Capital", sistema ? sistema->GetCapital() : 0.0}};
  for (int i = 0; i < 2; ++i) {
    const long f = filas + 1 + i;
    for (int c = 0; c < kColumnas; ++c) m_pGrid->QuickSetText(c, f, "");
    m_pGrid->QuickSetText(kNombre, f, totales[i].texto);
    m_pGrid->QuickSetText(kValor, f, Importe(totales[i].valor));
    m_pGrid->QuickSetAlignment(kValor, f, UG_ALIGNRIGHT);
  }
  // Every name and figure reads whole: a column narrower than its widest text widens to it.
  for (int c = 0; c < kColumnas; ++c) m_pGrid->EnsancharParaContenido(c);
  // The row count was changed without repainting, so a single redraw here shows the finished grid.
  m_pGrid->RedrawAll();
}
