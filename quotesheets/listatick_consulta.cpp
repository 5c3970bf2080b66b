// The fixed query (the table's rows are the answers of one search) and the spreadsheet links.
#include "quotesheets/listatick.h"

#include "base/msgbox.h"
#include "profile/profile.h"
#include "quotesheets/tablaconticks.h"
#include "symbols/campos.h"
#include "utilkit/timetext.h"
#include "utilkitwnd/portapapeles.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The quote field whose column the rows of a query are sorted by (the symbol's description).
constexpr int kCampoDescripcion = 41;

// Where a quote field lies in the record of a spreadsheet link: the link (quotes or positions),
// the first character (from 1) and the length.
struct st_enlace_campo {
  int nCampo;
  // True picks the formula that reads the second pasted column, false the one that reads the
  // first.
  bool bPosiciones;
  int nInicio;
  int nLargo;
};

// EnlaceDe takes the first match, so a field may stand here once only; the order is free. Entries
// on different links may cover the same characters: fields 1 and 3 both start at 16, each in its
// own record. {5, false, 11, 5} means characters 11 to 15 of the quotes record.
constexpr st_enlace_campo kEnlaces[] = {
    {1, false, 16, 10},  {3, true, 16, 10},    {4, true, 66, 10},    {5, false, 11, 5},    {6, false, 126, 10},
    {7, false, 136, 10}, {8, false, 96, 10},   {14, false, 66, 15},  {15, false, 81, 15}, {17, false, 46, 10},
    {18, false, 36, 10}, {19, false, 56, 10},  {20, true, 116, 10},  {21, true, 166, 10},  {25, false, 26, 10},
    {34, false, 106, 10}, {35, false, 116, 10}, {44, false, 1, 10},  {79, true, 26, 10},   {80, true, 36, 10},
    {81, true, 46, 10},  {82, true, 56, 10},   {83, true, 76, 10},   {84, true, 86, 10},   {85, true, 96, 10},
    {86, true, 106, 10}, {87, true, 126, 10},  {88, true, 136, 10},  {89, true, 146, 10},  {90, true, 156, 10},
    {91, true, 176, 10}, {92, true, 186, 10},  {93, true, 196, 10},  {94, true, 206, 10},
};
// An entry added or removed must change this count too, or the file doesn't compile.
static_assert(std::size(kEnlaces) == 34);

// Null means the field has no place on either link, and TextoVinculos then leaves its column
// empty.
const st_enlace_campo* EnlaceDe(int nCampo) {
  for (const st_enlace_campo& e : kEnlaces)
    if (e.nCampo == nCampo) return &e;
  return nullptr;
}

// A code as the item of a quoted link name: a "'" inside it doubled.
CString ItemEnlace(const CString& codigo) {
  // A lone quote would end the quoted name early: AB'C has to go out as AB''C.
  CString item;
  for (const char c : codigo.View()) {
    item += c;
    if (c == '\'') item += '\'';
  }
  return item;
}

}  // namespace

// ---- the fixed query --------------------------------------------------------------------------------

void CListaTick::SetConsultaFija(CString strConsulta) {
  // Kept so that RunConsulta() without arguments can run the same search again.
  m_strConsultaFija = strConsulta;
  DesRegistraTabla();
  Limpiar();
  AnadirFila(-1);
  RunConsulta(strConsulta);
  // The answers are sorted by the query's sort column once every row has had its first tick.
  m_nColumnaOrdenInicial = m_nColumnaOrden;
  // This state is set after RunConsulta, which chooses the sort column copied just above; copied
  // earlier, it would be the former one.
  m_nFilasEsperadas = 0;
  m_nOrdenInicialPendiente = 1;
  m_nTodasFilasConTick = 0;
  m_dwPrimerTickOrdenInicial = 0;
  m_bOrdenInicialAlFinal = false;
}

void CListaTick::RunConsulta() { RunConsulta(m_strConsultaFija); }

// Row 0 carries the query. Whatever the text holds, blank, unusable or a real search, control goes
// on to the common tail, which empties that row, drops the former answers and chooses the sort
// column.
void CListaTick::RunConsulta(CString strConsulta) {
  if (GetNumberRows() == 0) AnadirFila(-1);
  if (CeldaCodigo(0)) DesRegistraFila(0);
  const st_entrada_busqueda e = LeerEntradaBusqueda(strConsulta);
  m_strTecleado = AllTrim(strConsulta);
  m_nTipoBusqueda = static_cast<int>(e.tipo);
  m_strMercadoTecleado = e.mercado;
  m_strCodigoTecleado = e.busqueda;
  m_strVendorTecleado = e.vendor;

  if (e.texto.IsEmpty()) {
    QuitarCeldaCodigo(0);
    GenerarPtrFilas();
  } else if (e.busqueda.IsEmpty()) {
    AfxMessageBox("Error en la busqueda", MB_OK);
    m_nReintentos = 0;
  } else {
    // Without a table the id is -1, yet the row is still prepared as for a running search. The id
    // goes both to the member and to the code cell of row 0, which is marked as pending.
    m_nIdBusqueda = m_pTabla ? static_cast<int>(m_pTabla->BuscarSimbolos(e.tipo, e.contiene, "*", e.vendor.GetString(),
                                                                         e.mercado.GetString(),
                                                                         e.busqueda.GetString(), 1))
                             : -1;
    m_nFilaEditada = 0;
    m_nFilaRellenar = 0;
    m_nRespuestasRecibidas = 0;
    m_nRespuestasEsperadas = 0;
    m_nReintentos = 0;
    if (st_celda_codigo* celda = CeldaCodigo(0)) {
      celda->valor.nIdBusqueda = m_nIdBusqueda;
      celda->nPendiente = 1;
    }
    GenerarPtrFilas();
  }

  m_aRespuestas.RemoveAll();
  BorrarFila(0);
  // In continuous mode rows alternate between two colours, so the fixed colour of the code column
  // wouldn't fit here.
  QuickSetBackColor(0, 0, GetModoContinuo() ? m_crAntesEdicion : m_crFondosCodigo);
  m_nEditando = 0;
  m_nRespuestasCerradas = 0;
  if (GetNumberRows() == 1) AnadirFila(-1);

  // The rows are sorted by the symbols' description.
  int nColumna = -2;
  // Field numbers count from 1 and the map from 0, so field 41 is entry 40. With a map of fewer
  // than 41 entries, -2 stays and no column is the sort column.
  if (m_aMapaColumnas.GetSize() >= kCampoDescripcion) nColumna = static_cast<int>(m_aMapaColumnas[kCampoDescripcion - 1]);
  // The former sort heading goes back to a plain cell while m_nColumnaOrden still tells which one
  // it is; the range test skips -2 and columns that are gone.
  if (nColumna != m_nColumnaOrden && m_nColumnaOrden >= 0 && m_nColumnaOrden < GetNumberCols()) {
    QuickSetCellType(m_nColumnaOrden, -1, UGCT_NORMAL);
    QuickSetCellTypeEx(m_nColumnaOrden, -1, 0);
  }
  m_nColumnaOrden = nColumna;
  RedrawAll();
}

// ---- the spreadsheet links --------------------------------------------------------------------------

CString CListaTick::TextoVinculos() {
  // Both formulas are left open on purpose: the start, the length and the last two brackets are
  // added per column. A profile entry that replaces one must end at the same point.
  const CString formulaCot = orv::AppProfile().GetProfileString(
      "Cfg", "FormulaDDECot", "=VALOR(EXTRAE(INDIRECTO(DIRECCION(FILA();1));");
  const CString formulaPos = orv::AppProfile().GetProfileString(
      "Cfg", "FormulaDDEPos", "=VALOR(EXTRAE(INDIRECTO(DIRECCION(FILA();2));");
  const CString descripCodigo = orv::AppProfile().GetProfileString("Cfg", "DescripCodigo", "Código");
  CAdmCampos* campos = m_pTabla ? m_pTabla->GetCampos() : nullptr;
  const CString nombreDescripcion = campos ? campos->GetNombreCampo(kCampoDescripcion) : CString();

  const int nCols = GetNumberCols();
  // The default formulas look in columns 1 and 2 of their own row, so these two link columns must
  // come first and the text be pasted from the sheet's first column.
  CString texto = "Cotizaciones\tPosiciones\t";
  for (int c = 0; c < nCols; ++c) texto += CString(QuickGetText(c, -1)) + "\t";
  texto += "\r\n";

  // What each column copies: its cells' own text, a formula on one of the links, or nothing.
  std::vector<CString> formulas(static_cast<std::size_t>(std::max(nCols, 0)));
  std::vector<bool> comoTexto(formulas.size(), false);
  for (int c = 0; c < nCols; ++c) {
    const CString cabecera = QuickGetText(c, -1);
    // The empty test keeps a blank heading from passing for the description when there is no field
    // list.
    if ((!nombreDescripcion.IsEmpty() && cabecera == nombreDescripcion) || cabecera == descripCodigo) {
      comoTexto[static_cast<std::size_t>(c)] = true;
      continue;
    }
    const st_enlace_campo* enlace = campos ? EnlaceDe(campos->GetNumeroCampo(cabecera)) : nullptr;
    if (!enlace) continue;
    CString formula;
    // For field 5 the default gives =VALOR(EXTRAE(INDIRECTO(DIRECCION(FILA();1));11;5)).
    formula.Format("%s%d;%d))", (enlace->bPosiciones ? formulaPos : formulaCot).GetString(), enlace->nInicio,
                   enlace->nLargo);
    formulas[static_cast<std::size_t>(c)] = formula;
  }

  const long nFilas = GetNumberRows();
  for (long r = 0; r < nFilas; ++r) {
    const st_celda_codigo* celda = CeldaCodigo(r);
    // A row without a code gives no line at all; the formulas still work because FILA() follows
    // the row they land on.
    if (!celda) continue;
    const CString item = ItemEnlace(orv::tablas::CodigoDe(celda->valor));
    texto += "=LV|Cot!'" + item + "'\t=LV|Pos!'" + item + "'\t";
    for (int c = 0; c < nCols; ++c) {
      const auto i = static_cast<std::size_t>(c);
      // An empty column still adds its tab, so later cells stay under their headings.
      texto += (comoTexto[i] ? CString(QuickGetText(c, r)) : formulas[i]) + "\t";
    }
    texto += "\r\n";
  }
  return texto;
}

void CListaTick::CopiarVinculos() { CopiarTextoClipboard(TextoVinculos(), GetSafeHwnd() ? this : nullptr); }
