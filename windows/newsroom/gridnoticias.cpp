// The news list of a tab page.
#include "newsroom/gridnoticias.h"

#include "base/regmsg.h"
#include "newsroom/childframenoticias.h"
#include "ui/core/winuser.h"
#include "ui/docview/frame.h"

#include <cstdint>
#include <cstring>

IMPLEMENT_DYNAMIC(CGridNoticias, CGridTabla)

namespace {
// The list's own request to redraw itself after rows came in.
const UINT kMsgRedibujar = RegisterWindowMessage("Orvantis.Noticias.Redibujar");
}  // namespace

BEGIN_MESSAGE_MAP(CGridNoticias, CGridTabla)
  ON_MESSAGE(WM_PINTA_SELECCIONADA, &CGridNoticias::OnPintaSeleccionada)
  ON_MESSAGE(WM_LIMPIAR_GRID, &CGridNoticias::OnLimpiarGrid)
  ON_REGISTERED_MESSAGE(kMsgRedibujar, &CGridNoticias::OnRedibujar)
END_MESSAGE_MAP()

namespace {

struct Columna {
  const char* titulo;
  int ancho;
};
constexpr Columna kCabeceras[CGridNoticias::kColumnas] = {{"Fecha", 35}, {"H(GMT)", 50}, {"Titular", 450}, {"Empresa", 65}};
constexpr int kColFecha = 0, kColHora = 1, kColTitular = 2, kColEmpresa = 3;
constexpr int kCaracteresFecha = 5;  // day and month

// Older first: date number, time number, then id. A missing key is older than any other.
int Comparar(const ClaveNoticia* a, const ClaveNoticia* b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  const auto orden = *a <=> *b;
  return orden < 0 ? -1 : orden > 0 ? 1 : 0;
}

const ClaveNoticia* ClaveDeCelda(const CUGCell* celda) {
  if (!celda || celda->GetExtraMemSize() != static_cast<long>(sizeof(ClaveNoticia))) return nullptr;
  return static_cast<const ClaveNoticia*>(celda->GetExtraMemPtr());
}

// The first `n` characters of a UTF-8 text (never cutting a character in two).
CString Primeros(const CString& texto, int n) {
  const char* s = texto.GetString();
  const std::size_t len = std::strlen(s);
  std::size_t i = 0;
  for (int k = 0; k < n && i < len; ++k) {
    ++i;
    while (i < len && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return CString(s, static_cast<int>(i));
}

void PonerCelda(CUGCell* celda, const CString& texto, COLORREF color) {
  celda->UnSetFont();
  celda->SetAlignment(UG_ALIGNVCENTER);
  celda->SetTextColor(color);
  celda->SetText(texto);
}

}  // namespace

CGridNoticias::CGridNoticias() = default;
CGridNoticias::~CGridNoticias() = default;

// ---------------------------------------------------------------------------------------------
// Set-up

void CGridNoticias::OnSetup() {
  EnableExcelBorders(FALSE);
  SetNumberRows(0, FALSE);
  SetNumberCols(kColumnas, FALSE);
  const LOGFONT fuente = GetLogFontCabecera();
  for (int c = 0; c < kColumnas; ++c) {
    CUGCell* celda = GetStoredCell(c, -1);
    if (!celda) continue;
    celda->SetText(kCabeceras[c].titulo);
    celda->SetFont(fuente);
    celda->SetAlignment(UG_ALIGNCENTER);
    celda->SetTextColor(GetColorFuenteCabecera());
    celda->SetBackColor(GetColorFondoCabecera());
    SetColWidth(c, kCabeceras[c].ancho);
  }
  for (int c : {kColFecha, kColHora}) {
    CUGCell def;
    GetColDefault(c, &def);
    def.SetBackColor(kFondoFechaHora);
    SetColDefault(c, &def);
  }
  SetSH_Width(0);
  // The headline takes the room the window has beyond the other columns.
  SetColumnaRelleno(kColTitular);
  SetVScrollMode(UG_SCROLLTRACKING);
  UseHints(FALSE);
  m_nColsOrden = -1;
  AdjustComponentSizes();
}

// ---------------------------------------------------------------------------------------------
// Rows

int CGridNoticias::GetIdNoticia(long row) const {
  const CUGCell* celda = row >= 0 && row < GetNumberRows() ? GetStoredCell(-1, row) : nullptr;
  return celda ? static_cast<int>(celda->GetParam()) : -1;
}

const ClaveNoticia* CGridNoticias::GetClave(long row) const {
  return row >= 0 && row < GetNumberRows() ? ClaveDeCelda(GetStoredCell(-1, row)) : nullptr;
}

long CGridNoticias::FilaMasAntigua() const {
  long vieja = -1;
  const ClaveNoticia* claveVieja = nullptr;
  for (long r = 0; r < GetNumberRows(); ++r) {
    const ClaveNoticia* k = GetClave(r);
    if (vieja < 0 || Comparar(k, claveVieja) < 0) {
      vieja = r;
      claveVieja = k;
      if (!k) break;  // nothing is older than a row without a key
    }
  }
  return vieja;
}

int CGridNoticias::AppendNoticia(const tagNoticia& noticia, BOOL bTraerAlFrente) {
  const ClaveNoticia clave = ClaveDe(noticia);
  int sale = -1;
  if (GetNumberRows() >= kMaxFilas) {
    const long vieja = FilaMasAntigua();
    // The newest kMaxFilas stay: a news item older than all of them is not listed.
    if (Comparar(&clave, GetClave(vieja)) < 0) return noticia.Id;
    sale = GetIdNoticia(vieja);
    RetenerDibujo();
    DeleteRowSin(vieja);
  }
  RetenerDibujo();
  InsertRowSin(GetNumberRows());
  const long fila = GetNumberRows() - 1;

  const bool urgente = noticia.Prioridad == "U";
  const COLORREF color = urgente ? kColorUrgente : m_crNoticia;
  PonerCelda(GetStoredCell(kColFecha, fila), Primeros(noticia.Fecha, kCaracteresFecha), GetColorFuente());
  PonerCelda(GetStoredCell(kColHora, fila), noticia.Hora, GetColorFuente());
  PonerCelda(GetStoredCell(kColEmpresa, fila), noticia.Empresa, color);
  PonerCelda(GetStoredCell(kColTitular, fila), noticia.Titular, color);
  // The date and the time read whole: their columns widen to them (the headings already fit).
  for (const int c : {kColFecha, kColHora}) {
    const int ancho = AnchoParaCelda(c, fila);
    if (GetColWidth(c) > 0 && ancho > GetColWidth(c)) SetColWidth(c, ancho);
  }
  CUGCell* lado = GetStoredCell(-1, fila);
  lado->SetParam(noticia.Id);
  std::memcpy(lado->AllocExtraMem(sizeof(ClaveNoticia)), &clave, sizeof(ClaveNoticia));

  if (urgente && bTraerAlFrente) {
    if (CFrameWnd* marco = GetParentFrame()) marco->ActivateFrame(-1);
  }
  if (GetNumberRows() == 1) VerNoticia(0);
  RedrawRow(fila);
  GotoRow(0);
  return sale;
}

void CGridNoticias::RetenerDibujo() {
  if (m_bDibujoRetenido || !GetSafeHwnd() || !IsUpdateEnabled()) return;
  if (!PostMessage(kMsgRedibujar)) return;
  m_bDibujoRetenido = true;
  EnableUpdate(FALSE);
}

LRESULT CGridNoticias::OnRedibujar(WPARAM, LPARAM) {
  if (!m_bDibujoRetenido) return 0;
  m_bDibujoRetenido = false;
  EnableUpdate(TRUE);
  RedrawAll();
  return 0;
}

void CGridNoticias::OrdenarGrid() {
  SortBy(&m_nColsOrden, 1, UG_SORT_DESCENDING);
  RedrawAll();
  GotoRow(0);
}

void CGridNoticias::ConsultaTerminada() {
  SortBy(&m_nColsOrden, 1, UG_SORT_DESCENDING);
  GotoRow(0);
  if (GetNumberRows() > 0) VerNoticia(0);
  RedrawAll();
}

int CGridNoticias::OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) {
  if (!cell1 || !cell2) return cell1 ? -1 : cell2 ? 1 : 0;
  const int c = Comparar(ClaveDeCelda(cell1), ClaveDeCelda(cell2));
  return flags == UG_SORT_ASCENDING ? c : -c;
}

// ---------------------------------------------------------------------------------------------
// Events

CChildFrameNoticias* CGridNoticias::GetFrameNoticias() const {
  return dynamic_cast<CChildFrameNoticias*>(GetParentFrame());
}

void CGridNoticias::VerNoticia(long row) {
  if (row < 0 || row >= GetNumberRows()) return;
  if (CChildFrameNoticias* marco = GetFrameNoticias())
    marco->OnVerNoticia(static_cast<UINT>(GetIdNoticia(row)), static_cast<int>(row));
}

void CGridNoticias::OnRowChange(long oldrow, long newrow) {
  CGridTabla::OnRowChange(oldrow, newrow);
  if (GetSafeHwnd()) PostMessage(WM_PINTA_SELECCIONADA, static_cast<WPARAM>(oldrow), 0);
}

LRESULT CGridNoticias::OnPintaSeleccionada(WPARAM wParam, LPARAM) {
  const long row = static_cast<long>(static_cast<std::intptr_t>(wParam));
  if (row < 0 || row >= GetNumberRows()) return 0;
  QuickSetBackColor(kColFecha, row, kFondoFechaHora);
  QuickSetBackColor(kColHora, row, kFondoFechaHora);
  RedrawRow(row);
  return 0;
}

LRESULT CGridNoticias::OnLimpiarGrid(WPARAM, LPARAM) {
  Limpiar();
  return 0;
}

void CGridNoticias::OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) {
  CGridTabla::OnDClicked(col, row, rect, point, processed);
  if (GetNumberRows() > 0) VerNoticia(row);
}

void CGridNoticias::OnKeyDown(UINT* vcKey, BOOL processed) {
  if (vcKey && *vcKey == VK_RETURN && GetNumberRows() > 0) VerNoticia(GetCurrentRow());
  CGridTabla::OnKeyDown(vcKey, processed);
}
