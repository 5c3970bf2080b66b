// A tick written into its cell with the rise or fall highlight, the one-second fade, the sorts a
// tick sets off, and the column layout after the list of column fields.
//
// A tick batch of the feed object (InicioLote ... FinLote) repaints once at its end: every cell it
// changed that shows, each once, or the whole grid once when the batch re-sorted the rows. While a
// code cell is being edited nothing repaints and nothing sorts (a sort would end the edit); what
// changed meanwhile repaints, and a due sort runs, as soon as the edit has ended.
#include "quotesheets/listatick.h"

#include "base/cstring.h"
#include "ui/core/timers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF kTextoSube = 0x008000;
constexpr COLORREF kFondoSube = 0xC8FFC8;
constexpr COLORREF kTextoBaja = 0x000080;
constexpr COLORREF kFondoBaja = 0xC8C8FF;
constexpr COLORREF kFondoIgual = 0xF0F0F0;
constexpr COLORREF kFondoIgualCelda = 0xDCDCDC;
constexpr UINT_PTR kTimerFundido = 1;
constexpr UINT kPeriodoFundido = 1000;
// The initial sort no longer waits for the last expected row this long after the first tick of
// its column.
constexpr ULONGLONG kEsperaOrdenInicial = 5000;
// Cells noted while a code cell is edited: beyond this the whole grid repaints once instead.
constexpr std::size_t kMaxCeldasNotadas = std::size_t{1} << 15;

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// A whole decimal number as the feed sends it: an optional "-", digits, and optionally "." and
// digits. Its integer digits without leading zeros and its decimals without trailing zeros.
struct Decimal {
  bool negativo = false;
  const char* entero = nullptr;
  std::size_t nEntero = 0;
  const char* decimales = nullptr;
  std::size_t nDecimales = 0;
  bool Cero() const { return nEntero == 0 && nDecimales == 0; }
};

bool LeerDecimal(const char* s, Decimal* d) {
  if (*s == '-') {
    d->negativo = true;
    ++s;
  }
  if (!EsDigito(*s)) return false;
  while (*s == '0') ++s;
  d->entero = s;
  while (EsDigito(*s)) ++s;
  d->nEntero = static_cast<std::size_t>(s - d->entero);
  if (*s == '.') {
    ++s;
    if (!EsDigito(*s)) return false;
    d->decimales = s;
    while (EsDigito(*s)) ++s;
    const char* fin = s;
    while (fin > d->decimales && fin[-1] == '0') --fin;
    d->nDecimales = static_cast<std::size_t>(fin - d->decimales);
  }
  return *s == '\0';
}

int Signo(int n) { return (n > 0) - (n < 0); }

// The order of two decimal numbers, exactly (no rounding through a double).
int CompararDecimales(const Decimal& a, const Decimal& b) {
  const int sa = a.Cero() ? 0 : (a.negativo ? -1 : 1);
  const int sb = b.Cero() ? 0 : (b.negativo ? -1 : 1);
  if (sa != sb || sa == 0) return Signo(sa - sb);
  int c = 0;
  if (a.nEntero != b.nEntero) {
    c = a.nEntero > b.nEntero ? 1 : -1;
  } else {
    c = a.nEntero ? Signo(std::memcmp(a.entero, b.entero, a.nEntero)) : 0;
    if (c == 0) {
      const std::size_t n = std::min(a.nDecimales, b.nDecimales);
      c = n ? Signo(std::memcmp(a.decimales, b.decimales, n)) : 0;
      if (c == 0 && a.nDecimales != b.nDecimales) c = a.nDecimales > b.nDecimales ? 1 : -1;
    }
  }
  return sa < 0 ? -c : c;
}

// Whether a new value rose (> 0), fell (< 0) or stayed (0) against the old text. Two whole
// decimal numbers compare as numbers; any other pair (times, names) compares as texts byte by
// byte, reversed between two texts that begin with "-" when bSigno is set.
int Direccion(const char* nuevo, const char* viejo, bool bSigno) {
  Decimal a, b;
  if (LeerDecimal(nuevo, &a) && LeerDecimal(viejo, &b)) return CompararDecimales(a, b);
  int c = Signo(std::strcmp(nuevo, viejo));
  if (bSigno && nuevo[0] == '-' && viejo[0] == '-') c = -c;
  return c;
}

// Colours a ticked cell by its direction; an unchanged value changes only the back colour.
void ColorearTick(CUGCell& celda, int nDireccion, COLORREF crFondoIgual) {
  if (nDireccion > 0) {
    celda.SetTextColor(kTextoSube);
    celda.SetBackColor(kFondoSube);
  } else if (nDireccion < 0) {
    celda.SetTextColor(kTextoBaja);
    celda.SetBackColor(kFondoBaja);
  } else {
    celda.SetBackColor(crFondoIgual);
  }
}

// A cell about to show a highlight keeps its normal colours unless it already counts down.
void GuardarColores(CUGCell& celda) {
  if (celda.m_nCuentaAtras < 1 || celda.m_nCuentaAtras > 3) {
    celda.m_crFondoGuardado = celda.GetBackColor();
    celda.m_crTextoGuardado = celda.GetTextColor();
  }
  celda.m_nCuentaAtras = 3;
}

unsigned long long ClaveCelda(int nCol, long nFila) {
  return (static_cast<unsigned long long>(static_cast<unsigned long>(nFila)) << 32) |
         static_cast<unsigned>(nCol + 1);
}

}  // namespace

CUGCell* CListaTick::CeldaPropia(int nCol, long nFila) {
  CUGCell* pCelda = GetStoredCell(nCol, nFila);
  if (!pCelda || nFila < 0) return pCelda;
  // A cell that still takes text or colours from its column's default gets them as its own once,
  // so that what it shows is what it holds.
  constexpr UINT kPropias = CUGCell::PropText | CUGCell::PropTextColor | CUGCell::PropBackColor;
  if ((pCelda->GetPropertyFlags() & kPropias) != kPropias) {
    CUGCell vista;
    GetCell(nCol, nFila, &vista);
    SetCell(nCol, nFila, &vista);
  }
  return pCelda;
}

int CListaTick::OnNuevoTick(int nCol, long nFila, CString strValor) {
  if (nCol < 0 || nFila < 0) return 0;
  CUGCell* pCelda = CeldaPropia(nCol, nFila);
  if (!pCelda) return 0;
  int nResultado = 0;
  GuardarColores(*pCelda);
  const char* pszViejo = pCelda->GetText();
  if (!m_aMacros.empty()) {
    // The macros hear the change first; what they do to the grid may move the cell.
    const CString strViejo(pszViejo);
    VBA_OnCellChanged(nCol, nFila, strValor, strViejo.GetString());
    pCelda = CeldaPropia(nCol, nFila);
    if (!pCelda) return 0;
    pszViejo = pCelda->GetText();
  }
  const int nFuente = orv::grid::InternFont(m_lfResaltado);
  if (pCelda->GetFontId() != nFuente) pCelda->SetFont(m_lfResaltado);
  ColorearTick(*pCelda, Direccion(strValor.GetString(), pszViejo, true), kFondoIgual);
  pCelda->SetText(strValor.GetString());
  // The cell keeps the feed's text; a number field's cell shows it as the program shows numbers.
  const int nTipo = ColumnaNumerica(nCol) ? m_nTipoValor : UGCT_NORMAL;
  if (nTipo >= 0 && pCelda->GetCellType() != nTipo) pCelda->SetCellType(nTipo);
  const bool bAncho = AnchoParaTexto(nCol, strValor, m_lfResaltado) != 0;

  // The row's mark for the fade and the bold code cell.
  CUGCell* pCodigo = GetStoredCell(0, nFila);
  bool bFuenteCodigo = false;
  if (pCodigo) {
    if (st_celda_codigo* pRegistro = RegistroDe(pCodigo)) pRegistro->nCambiado = 1;
    bFuenteCodigo = nCol != 0 && pCodigo->GetFontId() != nFuente;
    if (bFuenteCodigo) pCodigo->SetFont(m_lfResaltado);
  }

  if (!m_nTodasFilasConTick && nFila == m_nFilasEsperadas - 1) m_nTodasFilasConTick = 1;

  // The initial sort: once every expected row ticked, at the next tick of its column (or at the
  // fade pass five seconds after the column's first tick, whichever comes first).
  if (m_nOrdenInicialPendiente && m_nColumnaOrdenInicial >= 0 && nCol == m_nColumnaOrdenInicial) {
    if (m_dwPrimerTickOrdenInicial == 0) m_dwPrimerTickOrdenInicial = std::max<DWORD>(1, static_cast<DWORD>(orv::UiClockNow()));
    if (m_nTodasFilasConTick) m_bOrdenInicialAlFinal = true;
  }
  // The real-time sort, on every tick of the sort column once every expected row ticked.
  if (m_nTodasFilasConTick && m_nOrdenTiempoReal && nCol == m_nColumnaOrden) m_bReordenarAlFinal = true;

  if (bAncho) m_bRepintarTodo = true;
  if (m_bEnLote) {
    NotarCelda(nCol, nFila);
    if (bFuenteCodigo) NotarCelda(0, nFila);
    return 0;
  }
  // A tick on its own: sorts at once (unless a code cell is being edited) and repaints.
  if (!EditandoCodigo()) nResultado = ReordenarPendiente();
  if (nResultado || (bAncho && !EditandoCodigo())) {
    m_bRepintarTodo = false;
    RedrawAll();
  } else {
    NotarCelda(nCol, nFila);
    if (bFuenteCodigo) NotarCelda(0, nFila);
  }
  return nResultado;
}

int CListaTick::OnNuevoTick(st_Index*, int, CString strValor) {
  CUGCell* pCelda = CeldaPropia(1, 0);
  if (!pCelda) return 0;
  GuardarColores(*pCelda);
  pCelda->SetFont(m_lfResaltado);
  ColorearTick(*pCelda, Direccion(strValor.GetString(), pCelda->GetText(), false), kFondoIgualCelda);
  pCelda->SetText(strValor.GetString());
  if (st_celda_codigo* pRegistro = CeldaCodigo(0)) pRegistro->nCambiado = 1;
  if (!EditandoCodigo()) RedrawCell(1, 0);
  return 0;
}

void CListaTick::InicioLote() { m_bEnLote = true; }

int CListaTick::FinLote() {
  m_bEnLote = false;
  if (EditandoCodigo()) return 0;
  const int nResultado = ReordenarPendiente();
  RepintarPendientes();
  return nResultado;
}

void CListaTick::NotarCelda(int nCol, long nFila) {
  if (!m_bEnLote && !EditandoCodigo()) {
    RedrawCell(nCol, nFila);
    return;
  }
  if (m_bRepintarTodo) return;
  m_aCeldasCambiadas.push_back(ClaveCelda(nCol, nFila));
  if (m_aCeldasCambiadas.size() >= 2 * kMaxCeldasNotadas) {
    std::sort(m_aCeldasCambiadas.begin(), m_aCeldasCambiadas.end());
    m_aCeldasCambiadas.erase(std::unique(m_aCeldasCambiadas.begin(), m_aCeldasCambiadas.end()), m_aCeldasCambiadas.end());
    if (m_aCeldasCambiadas.size() >= kMaxCeldasNotadas) {
      m_aCeldasCambiadas.clear();
      m_bRepintarTodo = true;
    }
  }
}

void CListaTick::RepintarPendientes() {
  if (m_bEnLote || EditandoCodigo()) return;
  ReordenarPendiente();
  if (m_bRepintarTodo) {
    m_bRepintarTodo = false;
    m_aCeldasCambiadas.clear();
    RedrawAll();
    return;
  }
  if (m_aCeldasCambiadas.empty()) return;
  std::sort(m_aCeldasCambiadas.begin(), m_aCeldasCambiadas.end());
  const long nArriba = GetTopRow();
  const long nAbajo = GetBottomRow();
  unsigned long long anterior = ~0ULL;
  for (const unsigned long long clave : m_aCeldasCambiadas) {
    if (clave == anterior) continue;
    anterior = clave;
    const long nFila = static_cast<long>(clave >> 32);
    if (nFila < nArriba || nFila > nAbajo) continue;
    RedrawCell(static_cast<int>(clave & 0xFFFFFFFFu) - 1, nFila);
  }
  m_aCeldasCambiadas.clear();
}

int CListaTick::OrdenInicial() {
  m_nOrdenInicialPendiente = 0;
  m_dwPrimerTickOrdenInicial = 0;
  m_bOrdenInicialAlFinal = false;
  const int nCol = m_nColumnaOrdenInicial;
  if (nCol < 0 || nCol >= GetNumberCols()) {
    m_nColumnaOrdenInicial = -2;
    return 0;
  }
  if (m_nColumnaOrden != nCol && m_nColumnaOrden >= 0 && m_nColumnaOrden < GetNumberCols()) {
    QuickSetCellType(m_nColumnaOrden, -1, UGCT_NORMAL);
    QuickSetCellTypeEx(m_nColumnaOrden, -1, 0);
  }
  m_nColumnaOrden = nCol;
  OrdenarPorColumna(nCol);
  return 1;
}

int CListaTick::ReordenarPendiente() {
  int nResultado = 0;
  if (m_bOrdenInicialAlFinal && m_nOrdenInicialPendiente) {
    nResultado = OrdenInicial();
  } else if (m_bReordenarAlFinal) {
    if (m_nColumnaOrden >= GetNumberCols()) m_nColumnaOrden = -2;
    if (m_nColumnaOrden >= 0) {
      OrdenarPorColumna(m_nColumnaOrden);
      nResultado = 1;
    }
  }
  m_bOrdenInicialAlFinal = false;
  m_bReordenarAlFinal = false;
  if (nResultado) {
    m_bRepintarTodo = true;
    m_aCeldasCambiadas.clear();
  }
  return nResultado;
}

void CListaTick::OnTimer(UINT_PTR nIDEvent) {
  if (EditandoCodigo()) return;
  KillTimer(nIDEvent);

  // What changed while a code cell was edited, and the initial sort's five-second fallback.
  if (m_nOrdenInicialPendiente && m_dwPrimerTickOrdenInicial != 0 &&
      static_cast<DWORD>(orv::UiClockNow()) - m_dwPrimerTickOrdenInicial >= kEsperaOrdenInicial)
    m_bOrdenInicialAlFinal = true;
  RepintarPendientes();

  const int nCols = GetNumberCols();
  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r) {
    CUGCell* pCodigo = GetStoredCell(0, r);
    st_celda_codigo* pRegistro = RegistroDe(pCodigo);
    if (!pRegistro || pRegistro->nCambiado != 1) continue;
    bool bHecha = true;
    bool bRepintar = false;
    for (int c = 1; c < nCols; ++c) {
      CUGCell* pCelda = GetStoredCell(c, r);
      if (!pCelda || pCelda->m_nCuentaAtras > 13) continue;
      if (--pCelda->m_nCuentaAtras == 1) {
        pCelda->SetTextColor(pCelda->m_crTextoGuardado);
        pCelda->SetBackColor(pCelda->m_crFondoGuardado);
        pCelda->UnSetFont();
        bRepintar = true;
      } else {
        bHecha = false;
      }
    }
    if (bRepintar) pCodigo->UnSetFont();
    if (bHecha) pRegistro->nCambiado = 0;
    if (bRepintar) RedrawRow(r);
  }
  if (nIDEvent == kTimerFundido) SetTimer(kTimerFundido, kPeriodoFundido, nullptr);
}

void CListaTick::Refrescar() {
  const int nNombres = static_cast<int>(m_aCamposColumnas.GetSize());
  for (int i = 0; i < nNombres; ++i) {
    const CString& nombre = m_aCamposColumnas[i];
    // The column already laid out for this name, looked for among those not yet placed (a name
    // given twice gets a column of its own each time).
    int c = -2;
    for (int k = i; k < GetNumberCols(); ++k) {
      if (nombre == QuickGetText(k, -1)) {
        c = k;
        break;
      }
    }
    if (c == -2) {
      if (i >= GetNumberCols()) {
        AppendCol();
      } else {
        InsertCol(i);
        AnchoPropioInsertado(i);
      }
      CUGCell defecto;
      GetColDefault(i, &defecto);
      SetColDefault(i, &defecto);
      FormatearColumna(i, i == 1 ? UG_ALIGNLEFT | UG_ALIGNVCENTER : UG_ALIGNRIGHT | UG_ALIGNVCENTER);
    } else if (c != i) {
      MoveColPosition(c, i, TRUE);
      AnchoPropioMovido(c, i);
    }
    QuickSetText(i, -1, nombre.GetString());
  }
  for (int c = GetNumberCols() - 1; c >= nNombres; --c) {
    DeleteCol(c);
    AnchoPropioBorrado(c);
  }
  TiposColumnas();
  RedrawAll();
}
