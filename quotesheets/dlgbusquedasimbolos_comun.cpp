// The search dialogs' common part: filter lists, local fill, feed search and the result grid.
#include "quotesheets/dlgbusquedasimbolos_comun.h"

#include "base/collate.h"
#include "base/fields.h"
#include "base/msgbox.h"
#include "base/strtable.h"
#include "markets/mercados.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/controls/ctrlseparator.h"
#include "yrbcore/objectyrb.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Fills a check-box grid with symbols from two sources and runs the controls around it. A local
// fill walks the symbol table in memory through the three filters; a feed search hands text and
// filters to the caller object, which then delivers a total and the records. Both go through
// InsertaNuevoSimbolo, which stores an accepted record in m_aResultados and writes its row, while
// the received and expected counters decide when the fill is over. The marker cells hold only
// positions in that array, so array and rows have to be emptied together. A search runs in a fixed
// order: OnButtonBuscar, SetSimbolosEncontrados, then the records.
IMPLEMENT_DYNAMIC(CGridSimbolos, CGridTabla)
IMPLEMENT_DYNAMIC(CDlgBusquedaBase, CDialog)

namespace orv::busqueda {
namespace {

// Constructing this object registers the texts during static initialization, so Texto can find
// them by the time a dialog opens.
const orv::StringTableRegistration kTextos("quotesheets", {
                                                              {IDS_BUSQUEDA_CODIGO, "Código"},
                                                              {IDS_BUSQUEDA_NOMBRE, "Nombre"},
                                                              {IDS_BUSQUEDA_TODOS, "Todos"},
                                                          });

// The search animation: a magnifying glass circling over a sheet of lines, twelve frames.
void DibujarLupa(QPainter& p, QSize s, int frame) {
  // Everything is scaled from the frame size except pen insets, so the drawing follows another
  // clip size without new coordinates.
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(QPoint(0, 0), s), QColor(212, 208, 200));
  const qreal w = s.width(), h = s.height();
  const QRectF hoja(w * 0.15, h * 0.1, w * 0.6, h * 0.8);
  p.setPen(QPen(QColor(96, 96, 96), 1));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(hoja);
  p.setPen(QPen(QColor(0, 0, 128), 1));
  // Dividing by 6 for five lines leaves an equal gap above the first and below the last; the odd
  // lines end 4 pixels shorter, which gives a ragged right edge like text.
  for (int i = 1; i <= 5; ++i) {
    const qreal y = hoja.top() + hoja.height() * i / 6.0;
    p.drawLine(QPointF(hoja.left() + 3, y), QPointF(hoja.right() - 3 - (i % 2) * 4, y));
  }
  // One turn takes 12 frames, so frame 12 would equal frame 0 and the loop has no jump. In a 32 by
  // 32 frame the lens centre is at (19.2, 14.4) for frame 0 and at (14.4, 19.2) for frame 3; as y
  // grows downwards, it moves clockwise.
  const qreal angulo = 2 * M_PI * frame / 12.0;
  const QPointF centro(w * 0.45 + std::cos(angulo) * w * 0.15, h * 0.45 + std::sin(angulo) * h * 0.15);
  const qreal radio = w * 0.16;
  p.setPen(QPen(QColor(64, 64, 64), std::max(2.0, w / 12)));
  // The handle starts at 0.7 of the radius on both axes, about 0.99 of the radius from the centre,
  // which is on the rim. It is drawn before the lens so that the lens covers its inner end.
  p.drawLine(centro + QPointF(radio * 0.7, radio * 0.7), centro + QPointF(radio * 1.7, radio * 1.7));
  p.setPen(QPen(QColor(32, 32, 32), std::max(1.5, w / 20)));
  // The alpha of 160 lets the lines of the sheet show through the glass.
  p.setBrush(QColor(170, 210, 240, 160));
  p.drawEllipse(centro, radio, radio);
}

// The variable exists for the side effect of its initializer, which registers the clip before any
// dialog can ask for it. Twelve frames of 80 ms make a turn of 960 ms.
const bool kAnimacion = [] {
  orv::AnimationClip clip;
  clip.frameSize = QSize(32, 32);
  clip.frameCount = 12;
  clip.frameMs = 80;
  clip.draw = &DibujarLupa;
  orv::RegisterAnimation(IDR_ANIMACION_BUSQUEDA, clip);
  return true;
}();

// The kind names: "Valor (V)", "Futuro (F)", "Indices (I)", "Divisas (D)", "Fondos (U)".
constexpr UINT kIdsTipoValor = 10958, kIdsTipoFuturo = 10950, kIdsTipoIndices = 10953, kIdsTipoDivisas = 10960,
               kIdsTipoFondos = 10961;

// The markets' names as the list shows them (trailing blanks removed).
CString NombreMercado(const st_mercado& m) {
  // The filter list shows this text and MercadoDeNombre compares against it, so both must keep
  // using this one function; a different trimming on either side would make the lookup fail.
  CString n = orv::GetTextField(m.Nombre);
  n.TrimRight();
  return n;
}

// The market whose listed name is `nombre`, or null.
const st_mercado* MercadoDeNombre(CAdmMercados* mercados, const CString& nombre) {
  // The list keeps only texts, so the market is found again by name. When two markets share a
  // name, the first in the table is returned.
  if (!mercados) return nullptr;
  for (int i = 0; i < mercados->GetSize(); ++i) {
    const st_mercado* m = mercados->GetItem(i);
    if (m && NombreMercado(*m) == nombre) return m;
  }
  return nullptr;
}

// Trims both ends, for codes and vendor fields that are compared as whole strings.
CString Recortado(CString s) {
  s.Trim();
  return s;
}

}  // namespace

// The letter is the character after the first opening parenthesis: "Futuro (F)" has it at position
// 7, so the result is the 'F' at position 8. A text without a parenthesis, or ending in one, gives
// '\0'.
char LetraTipo(const CString& texto) {
  const int p = texto.Find('(');
  return p >= 0 && p + 1 < texto.GetLength() ? texto[p + 1] : '\0';
}

// Counts UTF-8 characters, not bytes, so that a cut never splits an accented letter. For "Año" and
// n = 2 the loop takes 'A' (1 byte) and 'ñ' (2 bytes) and returns the 3 bytes of "Añ". A text
// shorter than n comes back whole.
CString PrimerosCaracteres(const CString& texto, int n) {
  const std::string_view v = texto.View();
  std::size_t i = 0;
  for (int c = 0; c < n && i < v.size(); ++c) {
    ++i;
    while (i < v.size() && (static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) ++i;
  }
  return CString(std::string(v.substr(0, i)).c_str());
}

// Builds the items both for the search box at the top and for the row of three filters below it.
// The group box is bounded by derechaGrupo and the filters by derecha, so a dialog can make the
// two parts of different widths. Creation order is also the tab order. WS_GROUP on the code button
// opens the radio group and WS_GROUP on the first edit closes it, which keeps the automatic
// unchecking to those two buttons.
std::vector<orv::DialogItemTemplate> PlantillaFiltros(const Controles& ids, UINT idGrupo, int derechaGrupo,
                                                      int derecha) {
  using orv::kHijo;
  constexpr DWORD kBoton = kHijo | WS_TABSTOP;
  constexpr DWORD kCampo = kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  constexpr DWORD kLista = kHijo | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  constexpr int kMargen = 7, kHueco = 6;
  const int dentro = derechaGrupo - 6;
  std::vector<orv::DialogItemTemplate> items = {
      {"Button", idGrupo, "Texto a buscar", CRect(kMargen, 4, derechaGrupo, 64), kHijo | BS_GROUPBOX, 0},
      {"Button", ids.contiene, "Buscar símbolos que incluyan el (código/nombre)", CRect(14, 49, dentro, 60),
       kBoton | BS_AUTOCHECKBOX, 0},
      {"Button", ids.porCodigo, "Código", CRect(14, 17, 62, 27), kBoton | WS_GROUP | BS_AUTORADIOBUTTON, 0},
      {"Button", ids.porNombre, "Nombre", CRect(14, 33, 62, 43), kHijo | BS_AUTORADIOBUTTON, 0},
      {"Edit", ids.editCodigo, "", CRect(66, 16, dentro, 28), kCampo | WS_GROUP, 0},
      {"Edit", ids.editNombre, "", CRect(66, 32, dentro, 44), kCampo, 0},
      {"SysAnimate32", ids.animacion, "", CRect(derechaGrupo + 8, 8, derechaGrupo + 32, 32),
       kHijo | ACS_CENTER | ACS_TRANSPARENT, 0},
  };
  // Three equal columns share what the left margin and two gaps leave. With derecha = 300 this is
  // (300 - 7 - 12) / 3 = 93, and the columns start at 7, 106 and 205; the last ends at 298, as the
  // division drops the remainder.
  const int ancho = (derecha - kMargen - 2 * kHueco) / 3;
  const std::pair<UINT, UINT> listas[] = {
      {ids.tituloMercado, ids.mercado}, {ids.tituloTipo, ids.tipo}, {ids.tituloVendor, ids.vendor}};
  const char* titulos[] = {"Mercado", "Tipo Símbolo", "Conexión"};
  for (int i = 0; i < 3; ++i) {
    const int x = kMargen + i * (ancho + kHueco);
    items.push_back({orv::kSeparatorClass, listas[i].first, titulos[i], CRect(x, 68, x + ancho, 77), kHijo, 0});
    // The rectangle of a drop-down list includes its opened part, hence 91 units of height for a
    // control that shows one line when closed.
    items.push_back({"ComboBox", listas[i].second, "", CRect(x, 79, x + ancho, 170), kLista, 0});
  }
  return items;
}

// An identifier without a text leaves the string as it was constructed, empty.
CString Texto(UINT id) {
  CString t;
  AfxLoadString(id, t);
  return t;
}

}  // namespace orv::busqueda

using namespace orv::busqueda;

// ---- the result grid ------------------------------------------------------------------------

CGridSimbolos::CGridSimbolos(int nAltoFila, bool bEtiqueta) : m_nAltoFila(nAltoFila), m_bEtiqueta(bEtiqueta) {}
CGridSimbolos::~CGridSimbolos() = default;

// Row -1 is the column heading. The grid starts with no rows; the dialog sets their number once it
// knows how many records to expect.
void CGridSimbolos::OnSetup() {
  SetNumberCols(3, FALSE);
  SetNumberRows(0, FALSE);
  SetSH_Width(0);
  SetHighlightRow(TRUE);
  SetVScrollMode(UG_SCROLLTRACKING);
  EnableExcelBorders(FALSE);
  UseHints(FALSE);
  SetDefRowHeight(m_nAltoFila);
  // Only the first heading text is taken from this table; the other two come from the string
  // table, and their entries here serve for the widths.
  const struct {
    const char* texto;
    int ancho;
  } cabeceras[] = {{" ", 17}, {nullptr, 55}, {nullptr, 175}};
  const CString codigo = Texto(IDS_BUSQUEDA_CODIGO), nombre = Texto(IDS_BUSQUEDA_NOMBRE);
  const LOGFONT fuente = GetLogFontCabecera();
  for (int c = 0; c < 3; ++c) {
    CUGCell celda;
    GetCell(c, -1, &celda);
    celda.SetText(c == 0 ? cabeceras[0].texto : c == 1 ? codigo.GetString() : nombre.GetString());
    celda.SetFont(fuente);
    celda.SetAlignment(UG_ALIGNCENTER);
    celda.SetTextColor(GetColorFuenteCabecera());
    celda.SetBackColor(GetColorFondoCabecera());
    SetCell(c, -1, &celda);
    SetColWidth(c, cabeceras[c].ancho);
  }
}

// Writes one row. The first six characters of the code are kept out of the code column: for a code
// "01ABCDXYZ" the check box may carry the label "ABCD" (four characters from position 2) and the
// code column shows "XYZ".
void CGridSimbolos::LlenarFila(long fila, int nPosicion, const st_valor_comunic& valor) {
  const CString codigo = orv::tablas::CodigoDe(valor);
  CUGCell marca;
  marca.SetText("0");
  marca.SetCellType(UGCT_CHECKBOX);
  marca.SetCellTypeEx(UGCT_CHECKBOXFLAT | UGCT_CHECKBOXTICK);
  if (m_bEtiqueta) marca.SetLabelText(codigo.Mid(2, 4));
  // The position travels with the cell, so a row still finds its record after the grid has been
  // sorted. It holds only while records keep their place in the results array.
  marca.SetParam(nPosicion);
  SetCell(0, fila, &marca);
  CUGCell texto;
  texto.SetTextColor(GetColorFuente());
  texto.SetBackColor(GetColorFondo());
  texto.SetText(codigo.Mid(6));
  SetCell(1, fila, &texto);
  texto.SetText(orv::tablas::NombreDe(valor));
  SetCell(2, fila, &texto);
}

// The mark is the text of the first cell, "1" or "0"; a row not filled yet has neither and counts
// as unmarked.
bool CGridSimbolos::Marcada(long fila) const { return CString(QuickGetText(0, fila)) == "1"; }

void CGridSimbolos::PonerMarca(long fila, bool marcada) {
  QuickSetText(0, fila, marcada ? "1" : "0");
  RedrawCell(0, fila);
}

// Goes from a row to its record through the position kept in the check-box cell, never through the
// row number. A row that has been announced but not filled has no parameter and is refused, as is
// a position outside the results; in those cases valor is left untouched.
bool CGridSimbolos::RegistroFila(long fila, st_valor_comunic& valor) const {
  if (!m_pResultados || fila < 0 || fila >= GetNumberRows()) return false;
  const CUGCell* celda = GetStoredCell(0, fila);
  if (!celda || !celda->IsPropertySet(CUGCell::PropParam)) return false;
  const long pos = celda->GetParam();
  if (pos < 0 || pos >= m_pResultados->GetSize()) return false;
  valor = m_pResultados->GetAt(static_cast<int>(pos));
  return true;
}

// The single place where a user's mark changes: it updates the cell, the list of marked records
// and, through AlMarcar or AlDesmarcar, whatever a derived grid keeps. The hooks run last, when
// cell and list already agree.
void CGridSimbolos::Alternar(long fila) {
  if (!m_pMarcados || !m_pResultados || m_pResultados->GetSize() == 0) return;
  if (CString(QuickGetText(1, fila)).IsEmpty()) return;
  st_valor_comunic valor;
  if (!RegistroFila(fila, valor)) return;
  const CString codigo = orv::tablas::CodigoDe(valor);
  if (Marcada(fila)) {
    // Marked records are matched by full code, not by row, because row numbers change with
    // sorting. The first match is removed and the search stops, so the index is not used after the
    // removal.
    for (int i = 0; i < m_pMarcados->GetSize(); ++i) {
      if (orv::tablas::CodigoDe(m_pMarcados->ElementAt(i)) == codigo) {
        m_pMarcados->RemoveAt(i);
        break;
      }
    }
    PonerMarca(fila, false);
    AlDesmarcar(valor);
  } else {
    // With single selection the new mark replaces the former one. If row 3 is marked and row 7 is
    // clicked, row 3 goes back to "0", the list is emptied and only the record of row 7 is added.
    // The value -2 stands for no former row, and the range test covers a grid that now has fewer
    // rows.
    if (m_nSeleccionMultiple == 0) {
      if (m_lUltimaAlternada != -2 && m_lUltimaAlternada < GetNumberRows()) PonerMarca(m_lUltimaAlternada, false);
      m_pMarcados->RemoveAll();
    }
    m_lUltimaAlternada = fila;
    m_pMarcados->Add(valor);
    PonerMarca(fila, true);
    AlMarcar(valor);
  }
  RedrawAll();
}

// Only ever sets a mark. The test for an existing mark is needed because Alternar would otherwise
// remove it.
void CGridSimbolos::Marcar(long fila) {
  if (fila >= 0 && fila < GetNumberRows() && !Marcada(fila)) Alternar(fila);
}

// Lets a click anywhere on a row toggle it. The range tests leave out the headings, whose row or
// column is negative, and the processed test keeps one click from toggling twice.
void CGridSimbolos::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {
  CGridTabla::OnLClicked(col, row, updn, rect, point, processed);
  // A press on the check box itself toggled the row through its notification already.
  if (updn && !processed && col >= 0 && row >= 0 && row < GetNumberRows()) Alternar(row);
}

// Texts are ordered by the program's own collation, with the direction passed along; a missing
// cell is left to the base grid because its text could not be read.
int CGridSimbolos::OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) {
  if (!cell1 || !cell2) return CGridTabla::OnSortEvaluate(cell1, cell2, flags);
  return orv::CollateOrder(cell1->GetText(), cell2->GetText(), flags == UG_SORT_DESCENDING);
}

int CGridSimbolos::OnCellTypeNotify(long ID, int col, long row, long msg, long) {
  if (ID == UGCT_CHECKBOX && col == 0 && msg == UGCT_CHECKBOXSET) {
    Alternar(row);
    return FALSE;  // the mark is set by Alternar
  }
  return TRUE;
}

// ---- the dialog -----------------------------------------------------------------------------

CDlgBusquedaBase::CDlgBusquedaBase(UINT nIDTemplate, const Controles& controles, CObjectYrb* pLlamador,
                                   std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                                   std::shared_ptr<CAdmSimbolos> pSimbolos, CWnd* pParent, int nSeleccionMultiple,
                                   char cTipoInicial)
    : CDialog(nIDTemplate, pParent), m_ids(controles), m_pLlamador(pLlamador), m_pVendors(std::move(pVendors)),
      m_pMercados(std::move(pMercados)), m_pSimbolos(std::move(pSimbolos)), m_nSeleccionMultiple(nSeleccionMultiple),
      m_cTipoInicial(cTipoInicial) {}

// Cerrando also runs here, for a dialog destroyed without having been closed through OK, Cancel or
// the close box.
CDlgBusquedaBase::~CDlgBusquedaBase() {
  Cerrando();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

// The base call comes first because the child controls are looked up right after it. The filter
// lists and the grid are not filled here.
BOOL CDlgBusquedaBase::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(static_cast<int>(m_ids.contiene), m_nContiene ? BST_CHECKED : BST_UNCHECKED);
  m_nContieneRecordado = m_nContiene;
  for (UINT id : {m_ids.tituloMercado, m_ids.tituloTipo, m_ids.tituloVendor}) {
    if (auto* titulo = dynamic_cast<CSeparatorLabel*>(GetDlgItem(static_cast<int>(id)))) titulo->SetTextColor(kColorSeparador);
  }
  return TRUE;
}

void CDlgBusquedaBase::Habilitar(UINT nID, bool bSi) {
  if (CWnd* w = GetDlgItem(static_cast<int>(nID))) w->EnableWindow(bSi ? TRUE : FALSE);
}

// Entry 0 is the entry for all markets and stays chosen unless "Mercado Continuo" is in the table.
// PlantillaFiltros gives the list no sorting style, so the position AddString returned is still
// right when the selection is set at the end.
void CDlgBusquedaBase::LlenarListaMercados() {
  auto* lista = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(m_ids.mercado)));
  if (!lista) return;
  lista->ResetContent();
  lista->AddString(Texto(IDS_BUSQUEDA_TODOS));
  int elegida = 0;
  for (int i = 0; m_pMercados && i < m_pMercados->GetSize(); ++i) {
    const st_mercado* m = m_pMercados->GetItem(i);
    if (!m) continue;
    const CString nombre = NombreMercado(*m);
    const int pos = lista->AddString(nombre);
    // Testing for 0 keeps the first market of that name when there are several.
    if (nombre == "Mercado Continuo" && elegida == 0) elegida = pos;
  }
  lista->SetCurSel(elegida);
}

// Unlike the market list, the vendor and kind lists get no entry for all, so each starts on its
// first real entry.
void CDlgBusquedaBase::LlenarListas() {
  LlenarListaMercados();
  if (auto* vendors = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(m_ids.vendor)))) {
    vendors->ResetContent();
    for (int i = 0; m_pVendors && i < m_pVendors->GetSize(); ++i)
      vendors->AddString(orv::GetTextField(m_pVendors->GetItem(static_cast<long>(i)).Nombre));
    if (vendors->GetCount() > 0) vendors->SetCurSel(0);
  }
  if (auto* tipos = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(m_ids.tipo)))) {
    tipos->ResetContent();
    // The kind names of the application resource library, in the order the list offers them.
    for (UINT id : {kIdsTipoValor, kIdsTipoFuturo, kIdsTipoIndices, kIdsTipoDivisas, kIdsTipoFondos})
      tipos->AddString(Texto(id));
    tipos->SetCurSel(0);
  }
}

// A letter that no kind name carries leaves the selection as it was. SetCurSel sends no
// CBN_SELCHANGE, so this does not fill the grid by itself.
void CDlgBusquedaBase::ElegirTipoInicial() {
  if (m_cTipoInicial == '*') return;
  auto* tipos = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(m_ids.tipo)));
  if (!tipos) return;
  for (int i = 0; i < tipos->GetCount(); ++i) {
    CString t;
    tipos->GetLBText(i, t);
    if (LetraTipo(t) == m_cTipoInicial) {
      tipos->SetCurSel(i);
      return;
    }
  }
}

// Returns an empty string both when the control is missing and when nothing is selected; callers
// cannot tell the two apart.
CString CDlgBusquedaBase::ObtenerCadenaCombo(int nID) const {
  auto* lista = dynamic_cast<CComboBox*>(GetDlgItem(nID));
  if (!lista) return CString();
  const int sel = lista->GetCurSel();
  if (sel < 0) return CString();
  CString t;
  lista->GetLBText(sel, t);
  return t;
}

// A search by name always starts with the "contains" box checked, while a search by code gets back
// the user's own choice. With a remembered 0, switching to name checks the box and switching back
// to code clears it again. CheckDlgButton sends no BN_CLICKED, so these changes do not overwrite
// the remembered value.
void CDlgBusquedaBase::BuscarPor(bool bCodigo) {
  CheckDlgButton(static_cast<int>(m_ids.porCodigo), bCodigo ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(static_cast<int>(m_ids.porNombre), bCodigo ? BST_UNCHECKED : BST_CHECKED);
  Habilitar(m_ids.editCodigo, bCodigo);
  Habilitar(m_ids.editNombre, !bCodigo);
  m_nContiene = bCodigo ? m_nContieneRecordado : 1;
  CheckDlgButton(static_cast<int>(m_ids.contiene), m_nContiene ? BST_CHECKED : BST_UNCHECKED);
}

// Collects the matches first and inserts them afterwards, since the grid needs its row count and
// InsertaNuevoSimbolo its expected total before the first record arrives.
void CDlgBusquedaBase::CargarValoresEnArrayComunic() {
  const CString textoMercado = ObtenerCadenaCombo(static_cast<int>(m_ids.mercado));
  const CString textoVendor = ObtenerCadenaCombo(static_cast<int>(m_ids.vendor));
  const CString textoTipo = ObtenerCadenaCombo(static_cast<int>(m_ids.tipo));
  const CString todos = Texto(IDS_BUSQUEDA_TODOS);
  const char letra = LetraTipo(textoTipo);
  const bool todosMercados = textoMercado == todos, todosVendors = textoVendor == todos, todosTipos = textoTipo == todos;
  const st_mercado* mercado = todosMercados ? nullptr : MercadoDeNombre(m_pMercados.get(), textoMercado);
  const CString codigoMercado = mercado ? Recortado(orv::GetTextField(mercado->Codigo)) : CString();

  std::vector<st_valor_comunic> locales;
  if (m_pSimbolos && m_pSimbolos->GetSize() > 0) {
    const auto& simbolos = m_pSimbolos->GetItems();
    locales.reserve(static_cast<std::size_t>(simbolos.GetSize()));
    for (INT_PTR i = 0; i < simbolos.GetSize(); ++i) {
      const tagSIMBOLO& s = simbolos[i];
      // A market text that matches no market rejects every symbol instead of letting all through.
      // Markets are compared by code, whereas the vendor field below is compared with the listed
      // vendor text.
      if (!todosMercados && (!mercado || Recortado(orv::GetTextField(s.Mercado)) != codigoMercado)) continue;
      if (!todosVendors && Recortado(orv::GetTextField(s.DataVendor)) != textoVendor) continue;
      if (!todosTipos && s.Tipo != letra) continue;
      locales.push_back(orv::tablas::ValorComunic(kIdLocal, orv::GetTextField(s.Codigo), orv::GetTextField(s.Nombre),
                                                  s.Tipo, s.Decimales));
    }
  }
  if (!m_pGrid) return;
  m_pGrid->Limpiar();
  m_pGrid->RedrawAll();
  m_aResultados.RemoveAll();
  m_nRecibidos = 0;
  // With three matches the loop below fills rows 0 to 2, and the third insertion makes both
  // counters 3, which ends the fill. Setting this after the loop would leave the rows empty.
  m_nEsperados = static_cast<int>(locales.size());
  if (locales.empty()) return;
  // Drawing is held back while the rows are written, and one redraw follows at the end.
  m_pGrid->EnableUpdate(FALSE);
  m_pGrid->SetNumberRows(static_cast<long>(locales.size()), FALSE);
  for (const st_valor_comunic& v : locales) InsertaNuevoSimbolo(v);
  m_pGrid->EnableUpdate(TRUE);
  m_pGrid->RedrawAll();
}

// Refills only when the selection really differs from the last one seen, so picking the same entry
// again keeps the rows and their marks. The position is remembered even when there is no live grid
// to refill.
void CDlgBusquedaBase::CambioFiltro(UINT nIdLista) {
  auto* lista = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(nIdLista)));
  if (!lista) return;
  int& ultimo = nIdLista == m_ids.mercado ? m_nUltimoMercado : nIdLista == m_ids.tipo ? m_nUltimoTipo : m_nUltimoVendor;
  const int ahora = lista->GetCurSel();
  if (GridVivo() && ahora != ultimo) {
    VaciarParaFiltro();
    CargarValoresEnArrayComunic();
  }
  ultimo = ahora;
}

void CDlgBusquedaBase::Animar(bool bPlay) {
  auto* anim = dynamic_cast<CAnimateCtrl*>(GetDlgItem(static_cast<int>(m_ids.animacion)));
  if (!anim) return;
  // The arguments mean from the first frame to the last, repeated until Stop is called.
  if (bPlay) anim->Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
  else anim->Stop();
}

// Common end of a fill or search, reached by the last record, a total of zero, an error or a
// cancel. It restores the buttons that OnButtonBuscar switched.
void CDlgBusquedaBase::FinBusqueda() {
  m_bBuscando = false;
  Animar(false);
  Habilitar(m_ids.cancelar, false);
  Habilitar(m_ids.buscar, true);
}

void CDlgBusquedaBase::OnButtonBuscar() {
  // Clearing the cancel flag lets records in again; after a cancel they are dropped until this
  // point.
  m_nCancelado = 0;
  m_bBuscando = true;
  Habilitar(m_ids.cancelar, true);
  Habilitar(m_ids.buscar, false);
  VaciarParaBuscar();

  const CString textoMercado = ObtenerCadenaCombo(static_cast<int>(m_ids.mercado));
  const CString textoVendor = ObtenerCadenaCombo(static_cast<int>(m_ids.vendor));
  const CString textoTipo = ObtenerCadenaCombo(static_cast<int>(m_ids.tipo));
  CString codigo, nombre;
  GetDlgItemText(static_cast<int>(m_ids.editCodigo), codigo);
  GetDlgItemText(static_cast<int>(m_ids.editNombre), nombre);
  codigo.MakeUpper();
  nombre.MakeUpper();
  m_nContiene = IsDlgButtonChecked(static_cast<int>(m_ids.contiene)) == BST_CHECKED ? 1 : 0;
  // An empty text is sent as "*", the same mark used below for a filter set to all.
  if (codigo.IsEmpty()) codigo = "*";
  if (nombre.IsEmpty()) nombre = "*";

  const bool porCodigo = IsDlgButtonChecked(static_cast<int>(m_ids.porCodigo)) == BST_CHECKED;
  const long tipoBusqueda = porCodigo ? kBuscarPorCodigo : kBuscarPorNombre;
  // Cut by characters after the change to upper case, so the limit applies to the text that is
  // really sent.
  const CString texto = PrimerosCaracteres(porCodigo ? codigo : nombre, kMaxTextoBusqueda);
  const CString todos = Texto(IDS_BUSQUEDA_TODOS);
  const char letra[2] = {textoTipo == todos ? '*' : LetraTipo(textoTipo), '\0'};
  const CString vendor =
      textoVendor == todos ? CString("*")
                           : (m_pVendors ? orv::GetTextField(m_pVendors->GetItemFromNombre(textoVendor).Codigo) : CString());
  CString mercado = "*";
  if (textoMercado != todos) {
    const st_mercado* m = MercadoDeNombre(m_pMercados.get(), textoMercado);
    mercado = m ? Recortado(orv::GetTextField(m->Codigo)) : CString();
  }
  if (m_pLlamador)
    m_lIdBusqueda = m_pLlamador->BuscarSimbolos(tipoBusqueda, m_nContiene, letra, vendor, mercado, texto, 0);
  Animar(true);
}

// Must arrive before the records of its search, because it creates the rows they are written into
// and sets the total they are counted against. A total for another search is ignored, and a
// negative one is taken as 0.
void CDlgBusquedaBase::SetSimbolosEncontrados(long lBusqueda, long lTotal) {
  if (!GridVivo() || lBusqueda != m_lIdBusqueda) return;
  const long total = lTotal < 0 ? 0 : lTotal;
  m_pGrid->SetNumberRows(total);
  m_nRecibidos = 0;
  m_nEsperados = static_cast<int>(total);
  // A total of 0 is a search that found nothing: the grid stays empty and the search ends there, as
  // no answer will come to end it (nor an error: finding nothing is no error to a search dialog).
  if (total == 0) {
    FinBusqueda();
    m_pGrid->RedrawAll();
  }
}

void CDlgBusquedaBase::InsertaNuevoSimbolo(st_valor_comunic valor) {
  // Local records pass whatever the state of the feed search. Feed records are dropped after a
  // cancel or when they carry the number of another search, which keeps late answers out of a
  // newer result.
  if (valor.nIdBusqueda != kIdLocal && (m_nCancelado == 1 || valor.nIdBusqueda != m_lIdBusqueda)) return;
  if (!GridVivo()) return;
  // Surplus records are counted too. With a total of 3, a fourth record makes the counter 4: it
  // gets no row, and as the equality below held only at 3, the fill does not end a second time.
  ++m_nRecibidos;
  if (m_nRecibidos <= m_nEsperados && m_nRecibidos - 1 < m_pGrid->GetNumberRows()) {
    const int pos = m_aResultados.Add(valor);
    m_pGrid->LlenarFila(m_nRecibidos - 1, pos, valor);
  }
  if (m_nRecibidos == m_nEsperados) {
    // The markets beside the check boxes and the codes read whole.
    m_pGrid->EnsancharParaContenido(0);
    m_pGrid->EnsancharParaContenido(1);
    FinBusqueda();
    FinLlenado();
    m_pGrid->RedrawAll();
  }
}

void CDlgBusquedaBase::OnError(int, int nBusqueda, void*) {
  // An error of a search that is no longer the current one changes nothing.
  if (m_lIdBusqueda == -1 || nBusqueda != m_lIdBusqueda) return;
  // Cleared before the message box, whose message loop can deliver further notices: a second error
  // for the same search is then ignored and shows no second box.
  m_lIdBusqueda = -1;
  FinBusqueda();
  if (GridVivo()) {
    m_pGrid->Limpiar();
    m_pGrid->RedrawAll();
  }
  m_aResultados.RemoveAll();
  AfxMessageBox(kErrorBusqueda, MB_OK);
}

void CDlgBusquedaBase::OnButtonCancelar() {
  // Set before the caller is told, so that records delivered during or after the cancellation are
  // already refused. Rows written so far stay in the grid.
  m_nCancelado = 1;
  FinBusqueda();
  if (m_pLlamador) m_pLlamador->CancelarBusqueda(m_lIdBusqueda);
}

BOOL CDlgBusquedaBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT codigo = HIWORD(wParam);
  // The notification code is checked along with the control, since the lists also report opening,
  // closing and focus changes, which must not refill the grid.
  if (codigo == CBN_SELCHANGE && (id == m_ids.mercado || id == m_ids.tipo || id == m_ids.vendor)) {
    CambioFiltro(id);
    return TRUE;
  }
  if (codigo == BN_CLICKED) {
    if (id == m_ids.porCodigo || id == m_ids.porNombre) {
      BuscarPor(id == m_ids.porCodigo);
      return TRUE;
    }
    if (id == m_ids.contiene) {
      // Only a click by the user reaches this line, so what is remembered is the user's choice and
      // not the value BuscarPor forces for names.
      m_nContieneRecordado = IsDlgButtonChecked(static_cast<int>(m_ids.contiene)) == BST_CHECKED ? 1 : 0;
      return TRUE;
    }
    if (id == m_ids.buscar) {
      OnButtonBuscar();
      return TRUE;
    }
    if (id == m_ids.cancelar) {
      OnButtonCancelar();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Can be called several times for one dialog, as the closing handlers and the destructor all use
// it. The callback is moved out and the member cleared before the call, so it runs once even if it
// leads back here. The animation is touched only while the window exists, which may no longer be
// so in the destructor.
void CDlgBusquedaBase::Cerrando() {
  if (m_alCerrar) {
    auto alCerrar = std::move(m_alCerrar);
    m_alCerrar = nullptr;
    alCerrar();
  }
  if (GetSafeHwnd()) {
    if (auto* anim = dynamic_cast<CAnimateCtrl*>(GetDlgItem(static_cast<int>(m_ids.animacion)))) anim->Close();
  }
}

// Here and in the two handlers below, Cerrando goes before the base call, while the window and its
// controls still exist.
void CDlgBusquedaBase::OnOK() {
  Cerrando();
  CDialog::OnOK();
}

void CDlgBusquedaBase::OnCancel() {
  Cerrando();
  CDialog::OnCancel();
}

void CDlgBusquedaBase::OnClose() {
  Cerrando();
  CDialog::OnClose();
}
