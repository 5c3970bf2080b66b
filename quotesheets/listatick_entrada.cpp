// Typing a code or a name into the code column, the search it starts and the answers that fill
// the rows; the feed's side of a search (the announced count, errors, registering again).
#include "quotesheets/listatick.h"

#include "base/codepage.h"
#include "base/msgbox.h"
#include "profile/profile.h"
#include "quotesheets/tablaconticks.h"
#include "symbols/simbolotecleado.h"
#include "utilkit/timetext.h"
#include "utilkitwnd/dlginformacionclipo.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr long kBuscarPorCodigo = 112;
constexpr long kBuscarPorNombre = 111;
// An entry longer than this (in characters) is a name.
constexpr int kLargoCodigo = 8;
constexpr COLORREF kFondoClipo = 0xCCFFFF;
// Rows a search may reserve below the edited one: a total beyond it is taken as this many.
constexpr long kMaxRespuestas = 10000;
constexpr int kErrorBusqueda = 511;
// The quote field of a symbol's name.
constexpr int kCampoNombre = 28;

int Caracteres(const CString& texto) { return static_cast<int>(orv::Utf8ToCp1252(texto.View()).size()); }

// The name column shows the name the symbol table gives the row's symbol as soon as the row holds
// it. The feed sends a code's name only when that code is first registered, which a chart or
// another table holding the same symbol has already done.
void PonerNombre(CListaTick& lista, long fila, const st_valor_comunic& valor) {
  const CUIntArray& mapa = lista.GetMapaColumnas();
  if (lista.GetTamanoMapa() <= 0 || mapa.GetSize() < kCampoNombre) return;
  const int col = static_cast<int>(mapa[kCampoNombre - 1]);
  if (col < 1 || col >= lista.GetNumberCols()) return;
  lista.QuickSetText(col, fila, orv::tablas::NombreDe(valor));
}

}  // namespace

CListaTick::st_entrada_busqueda CListaTick::LeerEntradaBusqueda(const CString& tecleado) {
  st_entrada_busqueda e;
  CString t = AllTrim(tecleado);
  const bool porNombre = !t.IsEmpty() && t[0] == '@';
  if (!t.IsEmpty()) {
    if (porNombre || Caracteres(t) > kLargoCodigo) {
      e.contiene = 1;
      e.tipo = kBuscarPorNombre;
      if (porNombre) t = t.Mid(1);
    }
    if (!t.IsEmpty() && t[0] == '#') e.contiene = 0;
  }
  t.MakeUpper();
  e.texto = t;
  // A full code is read as itself: its vendor and market digits filter the search for its code.
  // Read by the market-digits rule below it would search market "0100" for "01TEF".
  if (!porNombre && orv::simbolos::EsCodigoCompleto(t.View())) {
    e.tipo = kBuscarPorCodigo;
    e.contiene = 0;
    e.vendor = t.Left(2);
    e.mercado = t.Mid(2, 4);
    e.busqueda = t.Mid(orv::simbolos::kDigitosVendorMercado);
    return e;
  }
  // The digits the entry begins with, within its first four characters, name the market.
  int digitos = 0;
  while (digitos < 4 && digitos < t.GetLength() && t[digitos] >= '0' && t[digitos] <= '9') ++digitos;
  if (digitos > 0) e.mercado = Space0(4 - digitos) + t.Left(digitos);
  e.busqueda = t.Mid(digitos);
  return e;
}

// ---- starting and ending an edit ---------------------------------------------------------------------

void CListaTick::EmpezarEdicion(int nCol, long nFila) {
  CUGCell celda;
  GetCell(nCol, nFila, &celda);
  m_crAntesEdicion = celda.GetBackColor();
  m_nFilaEditada = nFila;
  m_nEditando = 1;
  if (StartEdit(nCol, nFila, 0) != UG_SUCCESS) {
    m_nEditando = 0;
    return;
  }
  if (CUGEditBase* edit = GetEditCtrl(); edit && edit->GetSafeHwnd()) edit->Repintar();
}

void CListaTick::OnDClicked(int col, long row, RECT*, POINT*, BOOL) {
  if (col == 0 && row != -1 && GetNumberRows() > 0) EmpezarEdicion(col, row);
}

int CListaTick::OnEditContinue(int, long, int*, long*) { return 0; }

int CListaTick::OnEditFinish(int col, long row, CWnd*, const char* string, BOOL cancelFlag) {
  m_nEditando = 0;
  // However the edit ends, what ticked while the cell was edited was not painted: it shows now.
  struct AlTerminar {
    CListaTick* lista;
    ~AlTerminar() {
      lista->RedrawAll();
      lista->RepintarPendientes();
    }
  } alTerminar{this};
  if (col != 0 || row < 0 || row >= GetNumberRows()) return 1;
  // A cancelled edit leaves the row as it was: its text, its record, its registration.
  if (cancelFlag) return 1;
  const CString tecleado = string ? string : "";
  const st_entrada_busqueda e = LeerEntradaBusqueda(tecleado);
  m_strTecleado = AllTrim(tecleado);
  m_nTipoBusqueda = static_cast<int>(e.tipo);
  m_strMercadoTecleado = e.mercado;
  m_strCodigoTecleado = e.busqueda;
  m_strVendorTecleado = e.vendor;

  if (!e.texto.IsEmpty() && e.busqueda.IsEmpty()) {
    // Digits only: no search, and the row stays as it was before the edit.
    KeepCellText();
    AfxMessageBox("Error en la búsqueda", MB_OK);
    m_nReintentos = 0;
    return 1;
  }

  st_celda_codigo* celda = CeldaCodigo(row);
  DesRegistraFila(static_cast<int>(row));
  if (e.texto.IsEmpty()) {
    QuitarCeldaCodigo(row);
    GenerarPtrFilas();
  } else {
    m_nIdBusqueda = m_pTabla ? static_cast<int>(m_pTabla->BuscarSimbolos(e.tipo, e.contiene, "*", e.vendor.GetString(),
                                                                         e.mercado.GetString(),
                                                                         e.busqueda.GetString(), 1))
                             : -1;
    m_nFilaRellenar = static_cast<int>(row);
    m_nRespuestasRecibidas = 0;
    m_nRespuestasEsperadas = 0;
    m_nReintentos = 0;
    if (celda) {
      celda->valor.nIdBusqueda = m_nIdBusqueda;
      celda->nPendiente = 1;
      GenerarPtrFilas();
    }
  }

  m_aRespuestas.RemoveAll();
  const int columnas = GetNumberCols();
  for (int c = 0; c < columnas; ++c) QuickSetText(c, row, "");
  // The code cell's back: the code colour, or with coloured rows the one it had when its edit
  // began (an entry made without the editor keeps the cell's own).
  COLORREF fondo = m_crFondosCodigo;
  if (m_nModos & 2) {
    CUGCell actual;
    GetCell(0, row, &actual);
    fondo = (m_nFilaEditada == row) ? m_crAntesEdicion : actual.GetBackColor();
  }
  QuickSetBackColor(0, row, fondo);
  QuickSetText(0, row, tecleado);
  m_nRespuestasCerradas = 0;
  if (row == GetNumberRows() - 1) AnadirFila(-1);
  // The row changed: what the table's chart, or its own file, holds is older now.
  MarcarModificado();
  return 1;
}

// ---- search answers ------------------------------------------------------------------------------

void CListaTick::InsertarValorGrid(st_valor_comunic valor) {
  if (m_nRespuestasCerradas || valor.nIdBusqueda != m_nIdBusqueda) return;
  m_nReintentos = 0;
  SetNombreSimbolo(orv::tablas::CodigoDe(valor), orv::tablas::NombreDe(valor));

  const long fila = m_nFilaRellenar;
  if (GuardarEnFila(fila, valor)) {
    if (m_nRespuestasRecibidas == 0) BlanquearFila(fila);
    PonerNombre(*this, fila, valor);
    ++m_nFilaRellenar;
    // Only the answers shown in a row are registered.
    m_aRespuestas.Add(valor);
  }
  ++m_nRespuestasRecibidas;

  if (m_nRespuestasRecibidas == m_nRespuestasEsperadas) CompletarBusqueda();
  if (m_nRespuestasEsperadas == 1) m_nRespuestasCerradas = 1;
}

void CListaTick::CompletarBusqueda() {
  if (m_aRespuestas.GetSize() > 0) RegistrarBusqueda(&m_aRespuestas, 0);
  RenumerarCol();
  AvisarPadre(kCodigoCambio);
  m_nUltimaFilaUsada = GetLastUsedRow();
  GenerarPtrFilas();
  // Registered once: a later answer of this search would show and never tick.
  m_nRespuestasCerradas = 1;
}

void CListaTick::InsertarArrayValoresGrid(CArrayValorComunic* pSimbolos) {
  if (!pSimbolos) return;
  const int n = pSimbolos->GetSize();
  for (int i = 0; i < n; ++i) {
    const long fila = m_nFilaRellenar;
    const bool guardado = GuardarEnFila(fila, pSimbolos->GetAt(i));
    if (i == 0) BlanquearFila(fila);
    if (guardado) PonerNombre(*this, fila, pSimbolos->GetAt(i));
    ++m_nFilaRellenar;
  }
  GenerarPtrFilas();
  RenumerarCol();
}

bool CListaTick::GuardarEnFila(long nFila, const st_valor_comunic& valor) {
  if (nFila < 0 || nFila >= GetNumberRows()) return false;
  if (!CeldaCodigo(nFila)) PonerCeldaCodigo(nFila, st_celda_codigo{valor, 1, 1});
  st_celda_codigo* celda = CeldaCodigo(nFila);
  if (!celda->nPendiente) return false;
  celda->valor = valor;
  celda->nPendiente = 0;
  const CString strCodigo = orv::tablas::CodigoDe(valor).Mid(6);
  QuickSetText(0, nFila, strCodigo);
  if (!AnchoParaTexto(0, strCodigo, m_lfResaltado)) RedrawCell(0, nFila);
  else if (EditandoCodigo()) m_bRepintarTodo = true;  // after the edit
  else RedrawAll();
  return true;
}

void CListaTick::BlanquearFila(long nFila) {
  if (nFila < 0 || nFila >= GetNumberRows()) return;
  const int columnas = GetNumberCols();
  for (int c = 1; c < columnas; ++c) QuickSetText(c, nFila, " ");
}

long CListaTick::GetLastUsedRow() {
  for (long r = GetNumberRows() - 1; r >= 0; --r)
    if (*QuickGetText(0, r) != '\0') return r;
  return -1;
}

void CListaTick::VerClipo() {
  if (orv::AppProfile().GetProfileInt("Tablas", "Tip", 0) != 0) return;
  // Marked as seen before it shows: a request that the tip's own modal loop runs (the set-up's,
  // while a loaded table file's tip is up) finds it seen and shows no second one.
  orv::AppProfile().WriteProfileInt("Tablas", "Tip", 1);
  CDlgInformacionClipo dlg(kFondoClipo, nullptr);
  dlg.AddLine("Si desea introducir un valor, teclee el Código o Nombre");
  dlg.AddLine("en la columna 'Código' y pulse ENTER");
  dlg.DoModal();
  // The keyboard goes where the tip says to type.
  TecladoEnCodigo();
}

// The code column of the current row takes the keyboard.
void CListaTick::TecladoEnCodigo() {
  if (!m_CUGGrid || !m_CUGGrid->GetSafeHwnd()) return;
  if (GetNumberRows() > 0 && GetCurrentCol() != 0) GotoCol(0);
  m_CUGGrid->SetFocus();
}

// ---- the feed's side of a search -----------------------------------------------------------------

void CListaTick::SetSimbolosEncontrados(long lBusqueda, long lTotal) {
  if (lBusqueda != m_nIdBusqueda) return;
  long esperadas = std::clamp(lTotal, 0L, kMaxRespuestas);
  // "#...*" asks for one symbol, whatever the feed finds.
  if (m_strTecleado.GetLength() >= 1 && m_strTecleado[0] == '#' && m_strTecleado[m_strTecleado.GetLength() - 1] == '*')
    esperadas = 1;
  m_nRespuestasEsperadas = static_cast<int>(esperadas);
  m_nFilasEsperadas = static_cast<int>(esperadas);

  // Rows for the answers still to come, below the edited row (which takes the first). Answers
  // that came before their count have already moved the row being filled on: the rows go there.
  const long recibidas = m_nRespuestasRecibidas;
  long n = esperadas - recibidas;
  long donde = m_nFilaRellenar;
  if (recibidas == 0) {
    if (GetNumberRows() <= 1) {
      if (n > 1) AnadirFila(-1);
      --n;
    }
    --n;
    ++donde;
  }
  for (long i = 0; i < n; ++i) {
    InsertRowSin(donde);
    AsignarTodoFila(static_cast<int>(donde));
  }
  RenumerarCol();
  ArreglarColoresFilas(static_cast<int>(donde));
  RedrawAll();
  if (esperadas > 0 && recibidas >= esperadas && !m_nRespuestasCerradas) CompletarBusqueda();
}

void CListaTick::OnError(int nCodigo, long lBusqueda, const char*) {
  if (nCodigo != kErrorBusqueda || lBusqueda != m_nIdBusqueda) return;
  if (m_nReintentos == 0) {
    // Once more with the other kind of search.
    m_nTipoBusqueda = (m_nTipoBusqueda == kBuscarPorCodigo) ? kBuscarPorNombre : kBuscarPorCodigo;
    m_nIdBusqueda = m_pTabla ? static_cast<int>(m_pTabla->BuscarSimbolos(m_nTipoBusqueda, 1, "*",
                                                                         m_strVendorTecleado.GetString(),
                                                                         m_strMercadoTecleado.GetString(),
                                                                         m_strCodigoTecleado.GetString(), 1))
                             : -1;
    m_nRespuestasRecibidas = 0;
    ++m_nReintentos;
    return;
  }
  RenumerarCol();
  AfxMessageBox("Error en la busqueda", MB_OK);
  m_nReintentos = 0;
}

// A fixed query is run anew; without one the rows' symbols are registered again.
void CListaTick::VerificarRegistroSimbolo() {
  if (!m_strConsultaFija.IsEmpty()) SetConsultaFija(m_strConsultaFija);
  else ReRegistraTabla();
}

// Each row that shows a symbol (and waits for no search) holds one registration of it, which the
// row lets go of when it leaves: only the rows beyond what the table holds already of their code
// are registered (a second registration of a row would keep the symbol at the server after the row
// has gone).
void CListaTick::ReRegistraTabla() {
  CArrayValorComunic simbolos;
  std::map<std::string, int> filasDe;
  const long filas = GetNumberRows();
  for (long r = 0; r < filas; ++r) {
    const st_celda_codigo* celda = CeldaRegistrada(r);
    if (!celda) continue;
    // As the feed counts it: the code as its registration record carries it.
    const CString codigo = st_registrar_simbolo(orv::tablas::CodigoDe(celda->valor)).GetCodigo();
    const int fila = ++filasDe[codigo.Str()];
    if (!m_pTabla || fila > m_pTabla->GetRegistrosPropios(codigo)) simbolos.Add(celda->valor);
  }
  if (simbolos.GetSize() > 0) RegistrarBusqueda(&simbolos, 1);
  GenerarPtrFilas();
  ReCalcular();
  RenumerarCol();
}
