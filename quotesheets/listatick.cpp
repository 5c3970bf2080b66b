// The grid's model: set-up, rows and columns, the field-to-column map, the code index, the
// registrations, the private messages and the grid's own mouse and keyboard.
#include "quotesheets/listatick.h"

#include "base/regmsg.h"
#include "base/sync.h"
#include "grid/qvscrollbar.h"
#include "quotesheets/tablaconticks.h"
#include "symbols/campos.h"
#include "utilkit/timetext.h"

#include <algorithm>
#include <cstring>
#include <memory>

IMPLEMENT_DYNAMIC(CListaTick, CGridTabla)

const UINT CListaTick::REG_MSG_ADMGRAFICO_COMMAND = ::RegisterWindowMessage("RegMsg_AdmGrafico_Command");

BEGIN_MESSAGE_MAP(CListaTick, CGridTabla)
  ON_WM_KEYUP()
  ON_WM_TIMER()
  ON_WM_MOUSEWHEEL()
  ON_MESSAGE(WM_TABLA_GENERAR_COLUMNAS, &CListaTick::OnGenerarIntColumnas)
  ON_MESSAGE(WM_TABLA_DESREGISTRAR_FILA, &CListaTick::OnDesRegistrarFila)
  ON_MESSAGE(WM_TABLA_COMPROBAR_CLIPO, &CListaTick::OnComprobarClipo)
  ON_MESSAGE(WM_TABLA_REPINTA_SCROLL_H, &CListaTick::OnRepintaScrollH)
  ON_MESSAGE(WM_TABLA_REPINTA_SCROLL_V, &CListaTick::OnRepintaScrollV)
  ON_MESSAGE(WM_TABLA_VBA_BORRAR_FILA, &CListaTick::OnVBADeleteRow)
END_MESSAGE_MAP()

namespace {

// Alignments of the table's cells: left or right, vertically centred; centred both ways.
constexpr short kIzquierda = UG_ALIGNLEFT | UG_ALIGNVCENTER;
constexpr short kDerecha = UG_ALIGNRIGHT | UG_ALIGNVCENTER;
constexpr short kCentrada = UG_ALIGNCENTER | UG_ALIGNVCENTER;
constexpr COLORREF kFondoEsquina = 0xFFFFFF;
constexpr COLORREF kFondoCabeceraColumna = 0xCC9966;
constexpr UINT_PTR kTimerDesvanecer = 1;
constexpr UINT kPeriodoDesvanecer = 1000;

// The registration record of a code (cut to the record's field).
st_registrar_simbolo Registro(const CString& codigo) { return st_registrar_simbolo(codigo); }

bool MenorCodigo(const st_ptr_fila& a, const st_ptr_fila& b) {
  return std::strcmp(a.strCodigo.GetString(), b.strCodigo.GetString()) < 0;
}

}  // namespace

CListaTick::CListaTick(CTablaConTicks* pTabla, CAdmGraficoAbstract* pAdmGrafico)
    : m_pTabla(pTabla), m_pAdmGrafico(pAdmGrafico), m_dwHiloGui(::GetCurrentThreadId()) {
  m_lfCabecera = CQV_Grid::GetLogFontDefectoCabecera();
  GetDefLogFont(&m_lfGrid);
  m_lfResaltado = m_lfGrid;
  m_lfResaltado.lfWeight = FW_BOLD;
  // The corner shows its text in the data font.
  m_lfEsquina = m_lfGrid;
  VariantInit(&m_vFilaBorrar);
}

CListaTick::~CListaTick() {
  DesRegistraTabla();
  // The table owns its macros.
  LimpiarMacros();
  VariantClear(&m_vFilaBorrar);
}

// ---- set-up ------------------------------------------------------------------------------------

void CListaTick::OnSetup() {
  SetDefRowHeight(15);
  SetDefColWidth(60);

  for (long r = 0; r < 5; ++r) InsertRowSin(r);
  RenumerarCol();

  SetNumberCols(1, TRUE);
  SetSH_Width(30);
  EnableMenu(TRUE);
  SetMultiSelectMode(1);
  m_nTipoFlecha = AddCellType(&m_flecha);
  m_nTipoValor = AddCellType(&m_valor);

  // The corner: "Menú" in the data font on white.
  QuickSetText(-1, -1, "Menú");
  SetLogFontEsquina(m_lfEsquina);
  QuickSetBackColor(-1, -1, kFondoEsquina);

  // The code column's heading.
  QuickSetTextColor(0, -1, m_crFuenteCabecera);
  SetColWidth(0, 80);
  QuickSetText(0, -1, "Código");
  QuickSetFont(0, -1, m_lfCabecera);
  QuickSetBackColor(0, -1, m_crFondoCodigo);
  QuickSetTextColor(0, -1, m_crFuenteCabecera);

  UseHints(TRUE);

  // The code column's cells: the code back colour (unless rows are coloured), left-aligned, the
  // data font.
  CUGCell def;
  GetColDefault(0, &def);
  if (!(m_nModos & 2)) def.SetBackColor(m_crFondosCodigo);
  def.SetAlignment(kIzquierda);
  def.UnSetFont();
  SetColDefault(0, &def);
  AsignarColorColumna(0);

  LockColumns(1);
  SetColWidth(0, 150);
  SetHScrollMode(UG_SCROLLTRACKING);
  SetVScrollMode(UG_SCROLLTRACKING);
  EstablecerAlineacionColumnas();

  SetTimer(kTimerDesvanecer, kPeriodoDesvanecer);
  if (!m_nModoSilencio) AvisarPadre(kCodigoAbrir);
  PostMessage(WM_TABLA_COMPROBAR_CLIPO);
}

// ---- rows and columns ----------------------------------------------------------------------------

void CListaTick::AnadirFila(int nFila) {
  if (nFila == -1) {
    AppendRow();
    AsignarTodoFila(GetNumberRows() - 1);
  } else {
    InsertRow(nFila);
    AsignarTodoFila(nFila);
  }
  RenumerarCol();
}

void CListaTick::RenumerarCol() {
  const long filas = GetNumberRows();
  for (long r = 0; r < filas; ++r) {
    CUGCell* c = GetStoredCell(-1, r);
    c->SetNumberDecimals(0);
    c->SetNumber(static_cast<double>(r + 1));
    c->SetFont(m_lfCabecera);
    c->SetBackColor(m_crFondoLateral);
    c->SetTextColor(m_crFuenteCabecera);
    c->SetAlignment(kCentrada);
  }
  RedrawAll();
}

void CListaTick::EstablecerAlineacionColumnas() {
  const int columnas = GetNumberCols();
  for (int c = 1; c < columnas; ++c) {
    CUGCell def;
    GetColDefault(c, &def);
    def.UnSetFont();
    def.SetTextColor(0x000000);
    def.SetText(" ");
    def.SetAlignment(c == 1 ? kIzquierda : kDerecha);
    SetColDefault(c, &def);
  }
}

void CListaTick::SetCabeceras(char** cabeceras) {
  if (!cabeceras) return;
  for (int i = 0; cabeceras[i]; ++i) m_aCabecerasDefecto.Add(cabeceras[i]);
}

void CListaTick::PonerCabeceras(char** cabeceras) {
  SetCabeceras(cabeceras);
  if (cabeceras) {
    // Column i takes default caption i: the list fits a grid that had no columns.
    for (int i = 0; cabeceras[i]; ++i) {
      AppendCol();
      QuickSetBackColor(i, -1, kFondoCabeceraColumna);
      if (i < m_aCabecerasDefecto.GetSize()) QuickSetText(i, -1, m_aCabecerasDefecto[i]);
      QuickSetFont(i, -1, m_lfCabecera);
    }
  }
  EstablecerAlineacionColumnas();
}

CString CListaTick::PonerDrop() const {
  CString texto;
  for (INT_PTR i = 0; i < m_aCabecerasDefecto.GetSize(); ++i) texto += m_aCabecerasDefecto[i] + "\n";
  return texto;
}

int CListaTick::Esta(const CString& nombre) {
  const int columnas = GetNumberCols();
  for (int c = 0; c < columnas; ++c)
    if (nombre == QuickGetText(c, -1)) return c;
  return -2;
}

int CListaTick::OnCellTypeNotify(long, int, long, long, long) { return 1; }

// ---- the field-to-column map and the code index ----------------------------------------------------

void CTipoValorVisible::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  CUGCell visible(*cell);
  visible.SetText(PonPuntosTexto(CString(cell->GetText())).GetString());
  CUGCellType::OnDraw(dc, rect, col, row, &visible, selected, current);
}

int CTipoValorVisible::AnchoNecesario(CDC* dc, const CUGCell& cell) const {
  return AnchoTexto(dc, PonPuntosTexto(CString(cell.GetText())).GetString());
}

bool CListaTick::ColumnaNumerica(int nCol) const {
  if (nCol <= 0) return false;
  const int n = static_cast<int>(std::min<INT_PTR>(m_aMapaColumnas.GetSize(), kTamanoMapa));
  for (int i = 0; i < n; ++i)
    if (m_aMapaColumnas[i] == static_cast<UINT>(nCol)) return !CampoDeTexto(i + 1);
  return false;
}

void CListaTick::TiposColumnas() {
  if (m_nTipoValor < 0) return;
  const int nCols = GetNumberCols();
  const long nFilas = GetNumberRows();
  for (int c = 1; c < nCols; ++c) {
    const int nTipo = ColumnaNumerica(c) ? m_nTipoValor : UGCT_NORMAL;
    CUGCell defecto;
    GetColDefault(c, &defecto);
    if (!defecto.IsPropertySet(CUGCell::PropCellType) || defecto.GetCellType() != nTipo) {
      defecto.SetCellType(nTipo);
      SetColDefault(c, &defecto);
    }
    // A cell with a type of its own (a ticked one) takes its column's; another kind of cell
    // (user code's) keeps its own.
    for (long r = 0; r < nFilas; ++r) {
      CUGCell* pCelda = GetStoredCell(c, r);
      if (!pCelda || !pCelda->IsPropertySet(CUGCell::PropCellType)) continue;
      const int nPropio = pCelda->GetCellType();
      if (nPropio != nTipo && (nPropio == UGCT_NORMAL || nPropio == m_nTipoValor)) pCelda->SetCellType(nTipo);
    }
  }
}

void CListaTick::GenerarIntColumnas() {
  CAdmCampos campos(CTablaConTicks::RutaCampos());
  m_aMapaColumnas.SetSize(kTamanoMapa);
  for (int i = 0; i < kTamanoMapa; ++i) m_aMapaColumnas[i] = static_cast<UINT>(-2);
  m_nTamanoMapa = kTamanoMapa;
  // The columns changed: the widths they were measured for no longer belong to them.
  m_aLargoColumna.clear();
  const int nCampos = campos.GetSize();
  for (INT_PTR c = 1; c < m_aCamposColumnas.GetSize(); ++c) {
    const CString& nombre = m_aCamposColumnas[c];
    for (int i = 0; i < nCampos; ++i) {
      const st_campo campo = campos.GetItem(i);
      if (orv::GetTextField(campo.Nombre) != nombre) continue;
      // The first field of that name decides; a later column of it takes the entry over.
      if (campo.Id >= 1 && campo.Id <= kTamanoMapa) m_aMapaColumnas[campo.Id - 1] = static_cast<UINT>(c);
      break;
    }
  }
  TiposColumnas();
}

void CListaTick::GenerarPtrFilas() {
  m_aPtrFilas.clear();
  const long filas = GetNumberRows();
  for (long r = 0; r < filas; ++r) {
    // A row waiting for a search answer shows no symbol: its former code no longer ticks there.
    const st_celda_codigo* celda = CeldaCodigo(r);
    if (celda && !celda->nPendiente) m_aPtrFilas.push_back({orv::tablas::CodigoDe(celda->valor), static_cast<int>(r)});
  }
  // Byte order of the codes; rows of one code stay in row order.
  std::stable_sort(m_aPtrFilas.begin(), m_aPtrFilas.end(), MenorCodigo);
}

int CListaTick::BuscarPtrFila(const CString& strCodigo) const {
  const st_ptr_fila buscado{strCodigo, 0};
  const auto it = std::lower_bound(m_aPtrFilas.begin(), m_aPtrFilas.end(), buscado, MenorCodigo);
  if (it == m_aPtrFilas.end() || it->strCodigo != strCodigo) return -1;
  return static_cast<int>(it - m_aPtrFilas.begin());
}

void CListaTick::GenerarSimTicker() {
  m_aSimTicker.RemoveAll();
  const long filas = GetNumberRows();
  for (long r = 0; r < filas; ++r)
    if (const st_celda_codigo* celda = CeldaCodigo(r)) m_aSimTicker.Add(orv::tablas::CodigoDe(celda->valor));
}

// ---- the code cells' records -----------------------------------------------------------------------

st_celda_codigo* CListaTick::RegistroDe(CUGCell* pCodigo) {
  if (!pCodigo || pCodigo->GetExtraMemSize() < static_cast<long>(sizeof(st_celda_codigo))) return nullptr;
  return static_cast<st_celda_codigo*>(pCodigo->GetExtraMemPtr());
}

st_celda_codigo* CListaTick::CeldaCodigo(long nFila) { return RegistroDe(nFila >= 0 ? GetStoredCell(0, nFila) : nullptr); }

const st_celda_codigo* CListaTick::GetCeldaCodigo(long nFila) { return CeldaCodigo(nFila); }

const st_celda_codigo* CListaTick::CeldaRegistrada(long nFila) {
  const st_celda_codigo* celda = CeldaCodigo(nFila);
  return celda && !celda->nPendiente ? celda : nullptr;
}

void CListaTick::PonerCeldaCodigo(long nFila, const st_celda_codigo& celda) {
  CUGCell* c = (nFila >= 0) ? GetStoredCell(0, nFila) : nullptr;
  if (!c) return;
  void* p = c->AllocExtraMem(sizeof(st_celda_codigo));
  std::memcpy(p, &celda, sizeof celda);
}

void CListaTick::QuitarCeldaCodigo(long nFila) {
  if (CUGCell* c = (nFila >= 0) ? GetStoredCell(0, nFila) : nullptr) c->ClearExtraMem();
}

// ---- registration with the feed ----------------------------------------------------------------------

void CListaTick::RegistrarBusqueda(CArrayValorComunic* pSimbolos, int nFlag) {
  if (!m_pTabla || !pSimbolos) return;
  CArrayExSin<st_registrar_simbolo> registros;
  const int n = pSimbolos->GetSize();
  for (int i = 0; i < n; ++i) registros.Add(Registro(orv::tablas::CodigoDe(pSimbolos->GetAt(i))));
  m_pTabla->RegistrarSimbolos(registros, nFlag);
}

void CListaTick::DesRegistraFila(int nFila) {
  if (const st_celda_codigo* celda = CeldaRegistrada(nFila)) DesRegistraSimboloStr(orv::tablas::CodigoDe(celda->valor));
}

void CListaTick::DesRegistraTabla() {
  if (!m_pTabla) return;
  CArrayExSin<st_registrar_simbolo> registros;
  const long filas = GetNumberRows();
  for (long r = 0; r < filas; ++r)
    if (const st_celda_codigo* celda = CeldaRegistrada(r)) registros.Add(Registro(orv::tablas::CodigoDe(celda->valor)));
  // One call for the whole table, also when it holds nothing.
  m_pTabla->DesRegistrarSimbolos(registros);
}

void CListaTick::DesRegistraSimboloStr(CString strCodigo) {
  if (m_pTabla) m_pTabla->DesRegistrarSimbolo(Registro(strCodigo));
}

// ---- the parent and the private messages -----------------------------------------------------------

void CListaTick::AvisarPadre(int nCodigo) {
  if (!GetSafeHwnd()) return;
  if (CWnd* padre = GetParent())
    padre->PostMessage(WM_COMANDO_TABLA, static_cast<WPARAM>(nCodigo), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

LRESULT CListaTick::OnGenerarIntColumnas(WPARAM, LPARAM) {
  GenerarIntColumnas();
  return 0;
}

// User code gave a row a symbol: the row takes it as a typed code (its former symbol is
// unregistered by the entry itself). Each call left its own text waiting for its row; a message
// without one types an empty text.
LRESULT CListaTick::OnDesRegistrarFila(WPARAM wParam, LPARAM) {
  const long fila = static_cast<long>(wParam);
  CString simbolo;
  const auto it = std::find_if(m_aSimbolosVba.begin(), m_aSimbolosVba.end(),
                               [fila](const std::pair<long, CString>& p) { return p.first == fila; });
  if (it != m_aSimbolosVba.end()) {
    simbolo = it->second;
    m_aSimbolosVba.erase(it);
  }
  if (fila >= 0 && fila < GetNumberRows()) OnEditFinish(0, fila, nullptr, simbolo.GetString(), FALSE);
  return 0;
}

LRESULT CListaTick::OnComprobarClipo(WPARAM, LPARAM) {
  VerClipo();
  if (!m_strConsultaFija.IsEmpty()) {
    const long filas = GetNumberRows();
    for (long r = 0; r < filas; ++r) AsignarTodoFila(static_cast<int>(r));
  }
  return 0;
}

LRESULT CListaTick::OnRepintaScrollH(WPARAM, LPARAM) {
  if (m_CUGHScroll) m_CUGHScroll->Repintar();
  return 0;
}

LRESULT CListaTick::OnRepintaScrollV(WPARAM, LPARAM) {
  if (m_CUGVScroll) m_CUGVScroll->Repintar();
  return 0;
}

// Rows are deleted for user code through its own call; nothing posts this message.
LRESULT CListaTick::OnVBADeleteRow(WPARAM, LPARAM) { return 0; }

// ---- the grid's own mouse and keyboard ----------------------------------------------------------------

void CListaTick::OnLClicked(int, long, int updn, RECT*, POINT*, int) {
  if (updn == 1) m_nFocoVisible = 1;
}

void CListaTick::OnDrawFocusRect(CDC* dc, RECT* rect) {
  if (m_nFocoVisible) CGridTabla::OnDrawFocusRect(dc, rect);
}

void CListaTick::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { CGridTabla::OnKeyUp(nChar, nRepCnt, nFlags); }

BOOL CListaTick::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  PostMessage(WM_TABLA_REPINTA_SCROLL_V);
  return CGridTabla::OnMouseWheel(nFlags, zDelta, pt);
}

// The corner menu's items come with the table's menus.

void CListaTick::SetOrdenInicial(int nColumna, int nFilasEsperadas) {
  m_nColumnaOrdenInicial = nColumna;
  m_nFilasEsperadas = nFilasEsperadas;
  m_nOrdenInicialPendiente = 1;
  m_nTodasFilasConTick = 0;
}
