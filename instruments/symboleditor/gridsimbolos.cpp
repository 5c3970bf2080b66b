/*
 * Lists the symbols of a vendor, filtered by market and kind, and lets the user sort, open and
 * delete them. The filter texts are requested from the owner window by message, the matching
 * records are written as rows, and each row keeps the code and market of its record in its side
 * heading cell. Every later action goes from the row to that identity and then to the symbol list,
 * so sorting never breaks the link. Changes are saved to the symbol file first and announced to
 * the main window only when the save succeeds. The column layout is read from the storage at setup
 * and written back on destruction.
 */
#include "symboleditor/gridsimbolos.h"

#include "base/archive.h"
#include "base/collate.h"
#include "base/exceptions.h"
#include "base/fields.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "externallink/lectorprecios.h"
#include "markets/mercados.h"
#include "storage/olestreamfile.h"
#include "symboleditor/datossimbolo.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "ui/core/winapp.h"
#include "ui/core/winuser.h"
#include "utilkit/appdir.h"

#include <cstring>
#include <filesystem>
#include <system_error>

IMPLEMENT_DYNAMIC(CGridSimbolos, CGridTabla)

namespace orv::symboleditor {
namespace {

// The shared application strings of the five kinds the grid shows, with their letters.
struct TipoGrid {
  char letra;
  UINT texto;
};
constexpr TipoGrid kTiposGrid[] = {
    {'F', 10950}, {'I', 10953}, {'V', 10958}, {'U', 10961}, {'D', 10960},
};

// Whether `ruta` lies strictly inside `carpeta`, both taken as they are on the disk (links
// followed, "." and ".." resolved).
bool DentroDe(const std::filesystem::path& ruta, const std::filesystem::path& carpeta) {
  std::error_code ec;
  const std::filesystem::path r = std::filesystem::weakly_canonical(ruta, ec);
  if (ec) return false;
  const std::filesystem::path c = std::filesystem::weakly_canonical(carpeta, ec);
  if (ec) return false;
  // Compares whole path components, not characters: with the folder /a/Datos, the path /a/Datos2/x
  // fails at the second name although its text begins the same way.
  auto ir = r.begin();
  for (auto ic = c.begin(); ic != c.end(); ++ic, ++ir) {
    if (ic->empty()) continue;  // a final separator
    if (ir == r.end() || *ir != *ic) return false;
  }
  // At least one real component must remain after the folder's own, so the folder itself does not
  // count as lying inside.
  for (; ir != r.end(); ++ir)
    if (!ir->empty()) return true;
  return false;
}

}  // namespace

FiltroSimbolos ElegirFiltro(const char* mercado, const char* tipo, const CString& todos) {
  if (mercado && tipo && CString(mercado).CompareNoCase(todos) == 0 && CString(tipo).CompareNoCase(todos) == 0)
    return FiltroSimbolos::Todos;
  if (!mercado || !tipo) return FiltroSimbolos::Ninguno;
  const bool mercadoTodos = todos.Compare(mercado) == 0;
  const bool tipoTodos = todos.Compare(tipo) == 0;
  if (tipoTodos && !mercadoTodos) return FiltroSimbolos::Mercado;
  if (mercadoTodos && !tipoTodos) return FiltroSimbolos::Tipo;
  return FiltroSimbolos::MercadoYTipo;
}

// Matches against the loaded application strings, so the text must come from the same strings.
// Empty or unknown text gives -1, which is none of the letters.
int ObtenerTipo(const CString& texto) {
  if (texto.IsEmpty()) return -1;
  for (const TipoGrid& t : kTiposGrid)
    if (Texto(t.texto) == texto) return t.letra;
  return -1;
}

CString TextoTipo(char letra) {
  for (const TipoGrid& t : kTiposGrid)
    if (t.letra == letra) return Texto(t.texto);
  return CString();
}

// Adds the separator only when it is missing: both "/app" and "/app/" give "/app/Livaro/Datos/".
// An empty directory gives a relative path.
std::string CarpetaDatosPrecios(const std::string& dirAplicacion) {
  std::string carpeta = orv::NormalizeSeparators(dirAplicacion);
  if (!carpeta.empty() && carpeta.back() != '/') carpeta.push_back('/');
  return carpeta + "Livaro/Datos/";
}

// The paths are built from the record's own texts, so each is tested against the price-data folder
// and dropped when it falls outside. The result may hold fewer than three paths or none, and being
// in it does not mean that the file exists.
std::vector<std::string> FicherosPrecios(const std::string& dirAplicacion, const tagSIMBOLO& simbolo) {
  const std::string carpeta = CarpetaDatosPrecios(dirAplicacion);
  const std::string base = RutaBasePrecios(carpeta, simbolo);
  std::vector<std::string> ficheros;
  for (const char* extension : {".min", ".fd", ".tck"}) {
    const std::string ruta = base + extension;
    if (DentroDe(ruta, carpeta)) ficheros.push_back(ruta);
  }
  return ficheros;
}

// Deletes the symbol's price files and then its folder if nothing else is in it. Errors are not
// reported; a file that cannot be examined is skipped.
void BorrarFicherosPrecios(const std::string& dirAplicacion, const tagSIMBOLO& simbolo) {
  const std::string carpeta = CarpetaDatosPrecios(dirAplicacion);
  const std::vector<std::string> ficheros = FicherosPrecios(dirAplicacion, simbolo);
  std::error_code ec;
  // symlink_status looks at the entry itself and does not follow it, so a link is left alone and
  // only regular files are deleted.
  for (const std::string& f : ficheros)
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(f, ec))) orv::DeleteFile(f);
  if (ficheros.empty()) return;
  // The symbol's folder, when it is left empty and lies inside the price-data folder.
  const std::filesystem::path folder = std::filesystem::path(ficheros.front()).parent_path();
  // The price-data folder is not strictly inside itself, so when the files lie directly in it this
  // return keeps it from being removed.
  if (!DentroDe(folder, carpeta)) return;
  if (std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec) && !ec)
    orv::RemoveDirectory(folder.string());
}

}  // namespace orv::symboleditor

using namespace orv::symboleditor;

namespace {

// The identity a row carries in its side heading cell.
struct IdentidadFila {
  char Codigo[sizeof(tagSIMBOLO::Codigo)];
  char Mercado[sizeof(tagSIMBOLO::Mercado)];
};

// The position in this table is the field number that the switch in EscribirFila uses, and kAnchos
// follows the same order. A heading added or moved here needs the same change in both.
constexpr UINT kIdsCabecera[] = {IDS_SE_COL_SIMBOLO, IDS_SE_COL_MERCADO, IDS_SE_COL_VENDOR,
                                 IDS_SE_COL_NOMBRE,  IDS_SE_COL_DESCRIPCION, IDS_SE_COL_TIPO};
constexpr int kAnchos[] = {50, 50, 60, 150, 130, 75};

}  // namespace

// Fills two equal heading lists: m_Cabecera gives the texts of newly made columns, while
// m_CabeceraCopia is the one PrepararColumnas searches to turn a heading into its field number.
// The managers and the storage are kept as plain pointers and are not owned here.
CGridSimbolos::CGridSimbolos(CAdmDataVendor* vendors, CAdmMercados* mercados, CAdmSimbolos* simbolos,
                             IStorage* storage)
    : m_pStorage(storage), m_pVendors(vendors), m_pMercados(mercados), m_pSimbolos(simbolos) {
  for (UINT id : kIdsCabecera) {
    m_Cabecera.Add(Texto(id));
    m_CabeceraCopia.Add(Texto(id));
  }
  m_dirAplicacion = std::string(GetAppDirectory().View());
}

// The layout is written here, so the storage has to outlive the grid.
CGridSimbolos::~CGridSimbolos() { EscribirLayout(); }

// ---- layout --------------------------------------------------------------------------------------

void CGridSimbolos::LeerLayout() {
  if (!m_pStorage) return;
  try {
    COleStreamFile flujo;
    // When the stream cannot be opened, m_bLayout stays unset and OnSetup builds the default
    // columns.
    if (!flujo.OpenStream(m_pStorage, kStreamLayout, CFile::modeReadWrite | CFile::shareExclusive)) return;
    {
      CArchive ar(&flujo, CArchive::load, 4096);
      Serialize(ar);
      ar.Close();
    }
    flujo.Close();
    // Set only after the whole layout was read. An exception on the way leaves it unset, and
    // OnSetup then starts again from zero columns.
    m_bLayout = TRUE;
  } catch (CException* e) {
    e->Delete();
  }
}

void CGridSimbolos::EscribirLayout() {
  if (!m_pStorage) return;
  try {
    COleStreamFile flujo;
    if (!flujo.CreateStream(m_pStorage, kStreamLayout,
                            CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate))
      return;
    {
      CArchive ar(&flujo, CArchive::store, 4096);
      Serialize(ar);
      ar.Close();
    }
    flujo.Close();
    // If the storage was opened in transacted mode, the stream becomes permanent only with this
    // commit.
    m_pStorage->Commit(STGC_DEFAULT);
  } catch (CException* e) {
    e->Delete();
  }
}

void CGridSimbolos::ActualizarCabecera() {
  for (INT_PTR i = 0; i < m_Cabecera.GetSize(); ++i) {
    AppendCol();
    const int col = GetNumberCols() - 1;
    // Columns beyond the width table get the grid's default width.
    SetColWidth(col, i < static_cast<INT_PTR>(std::size(kAnchos)) ? kAnchos[i] : GetDefColWidth());
    QuickSetBackColor(col, -1, GetColorFondoCabecera());
    QuickSetText(col, -1, m_Cabecera[i]);
  }
}

void CGridSimbolos::OnSetup() {
  CWnd* padre = GetParent();
  // The grid's parent is the frame and the frame's parent is the owner, the window that answers
  // the text requests.
  m_pOwner = padre ? padre->GetParent() : nullptr;
  LeerLayout();
  if (!m_bLayout) {
    SetNumberCols(0, FALSE);
    SetNumberRows(0, FALSE);
    SetDefRowHeight(16);
    ActualizarCabecera();
  }
  // The id is kept, so the arrow type is registered once even if setup runs again.
  if (m_nIdFlecha < 0) m_nIdFlecha = AddCellType(&m_flecha);
  SetSH_Width(0);
  EnableMenu(TRUE);
  UseHints(TRUE);
  SetMultiSelectMode(TRUE);
  SetHighlightRow(TRUE);
  SetVScrollMode(UG_SCROLLTRACKING);
  SetHScrollMode(UG_SCROLLTRACKING);
  // The limit on the column count matters because a stored layout may bring fewer than three
  // columns.
  for (int col = 0; col < 3 && col < GetNumberCols(); ++col) {
    CUGCell cell;
    GetColDefault(col, &cell);
    cell.SetAlignment(UG_ALIGNCENTER);
    SetColDefault(col, &cell);
  }
}

// ---- filling -------------------------------------------------------------------------------------

const char* CGridSimbolos::PedirTexto(UINT mensaje) const {
  if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return nullptr;
  return reinterpret_cast<const char*>(m_pOwner->SendMessage(mensaje, 0, 0));
}

// Refills the whole grid. The selection and the remembered row are cleared first, because their
// row numbers mean nothing after the fill. A null argument keeps the symbol list already in use.
void CGridSimbolos::ActualizarDatosGrid(CAdmSimbolos* simbolos) {
  if (simbolos) m_pSimbolos = simbolos;
  Limpiar();
  ClearSelections();
  SetRowAntigua(-1);
  // The texts are copied at once: each stays valid only during its call.
  const char* p = PedirTexto(WM_SE_TEXTO_MERCADO);
  // Remembers whether there was an answer, since the line below turns null into an empty text and
  // ElegirFiltro treats the two differently.
  const bool hayMercado = p != nullptr;
  const CString mercado = p ? p : "";
  p = PedirTexto(WM_SE_TEXTO_VENDOR);
  const CString vendor = p ? p : "";
  p = PedirTexto(WM_SE_TEXTO_TIPO);
  const bool hayTipo = p != nullptr;
  const CString tipo = p ? p : "";
  const int letra = ObtenerTipo(tipo);
  // The owner gives the market's name but the records are searched by its code. A name that is not
  // found leaves the code empty.
  CString codigoMercado;
  if (m_pMercados)
    if (const st_mercado* m = m_pMercados->GetItemNombre(mercado)) codigoMercado = orv::GetTextField(m->Codigo);

  EnableUpdate(FALSE);
  // The list keeps its memory from one fill to the next: a vendor's thousands of records are
  // copied into place instead of into fresh memory every time.
  CAdmSimbolos::ListaSimbolos& lista = m_lista;
  lista.RemoveAll();
  if (m_pSimbolos) {
    switch (ElegirFiltro(hayMercado ? mercado.GetString() : nullptr, hayTipo ? tipo.GetString() : nullptr,
                         Texto(IDS_SE_TODOS))) {
      case FiltroSimbolos::Todos: m_pSimbolos->GetItemsDataVendor(vendor, &lista); break;
      case FiltroSimbolos::Ninguno: break;
      case FiltroSimbolos::Mercado: m_pSimbolos->GetItem(vendor, codigoMercado, &lista); break;
      case FiltroSimbolos::Tipo: m_pSimbolos->GetItem(vendor, letra, &lista); break;
      case FiltroSimbolos::MercadoYTipo: m_pSimbolos->GetItem(vendor, codigoMercado, letra, &lista); break;
    }
  }
  // The rows are appended in one step, then written in list order.
  SetNumberRows(static_cast<long>(lista.GetSize()), FALSE);
  // Has to come after the columns exist and before the first EscribirFila, which reads the field
  // numbers and kind texts prepared here.
  PrepararColumnas();
  for (INT_PTR i = 0; i < lista.GetSize(); ++i) EscribirFila(static_cast<long>(i), lista[i]);
  AppendRow();
  DeleteRow(GetNumberRows() - 1);
  // Codes, markets, vendors and kinds read whole: their columns widen to the widest of them (the
  // names and descriptions keep the widths given).
  for (int col = 0; col < GetNumberCols(); ++col) {
    const CString cabecera = QuickGetText(col, -1);
    for (const UINT id : {IDS_SE_COL_SIMBOLO, IDS_SE_COL_MERCADO, IDS_SE_COL_VENDOR, IDS_SE_COL_TIPO})
      if (cabecera == Texto(id)) EnsancharParaContenido(col);
  }
  // A stored layout asks for the sort; a sort the user chose stays in force (its arrow would
  // otherwise stand over rows in another order).
  if (m_bLayout || m_bOrdenado) {
    Ordenar();
    // The stored layout asks for its sort only once; from then on m_bOrdenado decides.
    m_bLayout = FALSE;
  }
  EnableExcelBorders(GetExcelBorders());
  EnableUpdate(TRUE);
  RedrawAll();
}

void CGridSimbolos::ActualizarDatosGrid(const tagSIMBOLO* simbolo, long row) {
  if (!simbolo) return;
  EnableUpdate(FALSE);
  PonerSimboloEnGrid(row, *simbolo, FALSE);
  EnableUpdate(TRUE);
  RedrawRow(row);
}

// With `append` the given row is ignored, the record goes into a new last row and the redraw is
// left to the caller. Otherwise a row outside the grid is silently ignored.
void CGridSimbolos::PonerSimboloEnGrid(long row, const tagSIMBOLO& simbolo, BOOL append) {
  if (append) {
    AppendRow();
    row = GetNumberRows() - 1;
  }
  if (row < 0 || row >= GetNumberRows()) return;
  PrepararColumnas();
  EscribirFila(row, simbolo);
  if (!append) RedrawRow(row);
}

// Maps each column to a field by its heading text, so columns may stand in any order. If the
// market column comes first and the symbol column second, m_campos begins 1, 0. A heading that
// matches nothing keeps -1, and its cells are written empty. The kind texts are loaded here once
// instead of for every row.
void CGridSimbolos::PrepararColumnas() {
  m_campos.assign(static_cast<std::size_t>(GetNumberCols()), -1);
  for (int col = 0; col < GetNumberCols(); ++col) {
    const char* cabecera = QuickGetText(col, -1);
    for (int campo = 0; campo < static_cast<int>(m_CabeceraCopia.GetSize()); ++campo)
      if (m_CabeceraCopia[campo] == cabecera) {
        m_campos[static_cast<std::size_t>(col)] = campo;
        break;
      }
  }
  for (std::size_t i = 0; i < std::size(m_textosTipo); ++i) m_textosTipo[i] = TextoTipo(kLetrasTipo[i]);
}

void CGridSimbolos::EscribirFila(long row, const tagSIMBOLO& simbolo) {
  // Each column's heading decides its text.
  for (int col = 0; col < GetNumberCols() && col < static_cast<int>(m_campos.size()); ++col) {
    CString texto;
    switch (m_campos[static_cast<std::size_t>(col)]) {
      case 0: {
        const CString codigo = orv::GetTextField(simbolo.Codigo);
        // Shows the code without its first six characters: "ABCDEF12" appears as "12". A code of
        // six characters or fewer leaves the cell empty, so the full code must be taken from the
        // row's identity and not from this cell.
        if (codigo.GetLength() > 6) texto = codigo.Mid(6);
        break;
      }
      case 1: texto = orv::GetTextField(simbolo.Mercado); break;
      case 2: texto = orv::GetTextField(simbolo.DataVendor); break;
      case 3: texto = orv::GetTextField(simbolo.Nombre); break;
      case 4: texto = orv::GetTextField(simbolo.Descripcion); break;
      case 5:
        // A kind letter that is not in the table leaves the text empty.
        for (std::size_t i = 0; i < std::size(kLetrasTipo); ++i)
          if (kLetrasTipo[i] == simbolo.Tipo) texto = m_textosTipo[i];
        break;
      default: break;
    }
    QuickSetText(col, row, texto);
  }
  // The record's identity travels with the row.
  if (CUGCell* lado = GetStoredCell(-1, row)) {
    auto* id = static_cast<IdentidadFila*>(lado->AllocExtraMem(sizeof(IdentidadFila)));
    if (id) {
      std::memcpy(id->Codigo, simbolo.Codigo, sizeof id->Codigo);
      std::memcpy(id->Mercado, simbolo.Mercado, sizeof id->Mercado);
      // The last byte is forced to zero, so a field filled to its end still reads as a terminated
      // text.
      id->Codigo[sizeof id->Codigo - 1] = '\0';
      id->Mercado[sizeof id->Mercado - 1] = '\0';
    }
  }
  DibujarFilaColorFondo(row, GetColorFila());
}

// ---- the record of a row -------------------------------------------------------------------------

bool CGridSimbolos::GetIdentidadFila(long row, CString* codigo, CString* mercado) const {
  const CUGCell* lado = GetStoredCell(-1, row);
  // The size check tells a cell that carries an identity from one without extra memory or with
  // something else in it. On false the output texts are left as they were.
  if (!lado || lado->GetExtraMemSize() != static_cast<long>(sizeof(IdentidadFila))) return false;
  const auto* id = static_cast<const IdentidadFila*>(lado->GetExtraMemPtr());
  if (codigo) *codigo = orv::GetTextField(id->Codigo);
  if (mercado) *mercado = orv::GetTextField(id->Mercado);
  return true;
}

// Searches the list by code and market on each call, so the grid's sort order does not matter.
// Returns null when the row has no identity or the symbol is no longer in the list.
tagSIMBOLO* CGridSimbolos::GetSimboloFila(long row) {
  CString codigo, mercado;
  if (!m_pSimbolos || !GetIdentidadFila(row, &codigo, &mercado)) return nullptr;
  const int pos = m_pSimbolos->GetItemPos(codigo, mercado);
  return pos < 0 ? nullptr : m_pSimbolos->GetItem(static_cast<long>(pos));
}

void CGridSimbolos::EnviarSimboloActual(long row) {
  tagSIMBOLO* simbolo = GetSimboloFila(row);
  if (simbolo && m_pOwner && m_pOwner->GetSafeHwnd())
    m_pOwner->SendMessage(WM_SE_SIMBOLO_ACTUAL, 0, reinterpret_cast<LPARAM>(simbolo));
}

// Posts and returns without waiting, so the message carries a plain number and no pointer that
// could expire first. The main window is used when no other was set.
void CGridSimbolos::Publicar(UINT mensaje, WPARAM wParam) const {
  CWnd* principal = m_pPrincipal ? m_pPrincipal : AfxGetMainWnd();
  if (principal && principal->GetSafeHwnd()) principal->PostMessage(mensaje, wParam, 0);
}

// ---- editing and deleting ------------------------------------------------------------------------

void CGridSimbolos::VisualizarDatosSimbolo(const tagSIMBOLO* simbolo, long row, int posicion) {
  if (!simbolo || !m_editor || !m_pSimbolos) return;
  switch (simbolo->Tipo) {
    case 'V': case 'U': case 'D': case 'F': case 'I': break;
    default: return;  // no sheet for the other kinds
  }
  tagSIMBOLO copia = *simbolo;
  // The old identity is read before the sheet opens, because it decides afterwards whether the
  // record is replaced in place or moved.
  const CString codigo = orv::GetTextField(simbolo->Codigo);
  const CString mercado = orv::GetTextField(simbolo->Mercado);
  if (m_editor(this, copia, m_pMercados, m_pVendors) != IDOK) {
    // A cancelled sheet keeps the week its session page handed over, and only that: stored and
    // saved like any edit, so that it is not lost with the next start.
    tagSIMBOLO semana = *simbolo;
    orv::symboleditor::CopiarSesiones(copia, semana);
    // `semana` is the original record with only the sessions taken from the sheet, so equal bytes
    // mean that the week did not change and nothing needs saving.
    if (std::memcmp(&semana, simbolo, sizeof semana) == 0) return;
    m_pSimbolos->SetItem(&semana);
    if (m_pSimbolos->Save("Simbolos.dat")) Publicar(WM_SE_TEXTO_VENDOR, static_cast<WPARAM>(posicion));
    return;
  }
  const CString nuevoCodigo = orv::GetTextField(copia.Codigo);
  const CString nuevoMercado = orv::GetTextField(copia.Mercado);
  if (nuevoCodigo == codigo && nuevoMercado == mercado) {
    m_pSimbolos->SetItem(&copia);
  } else {
    // A sheet that changed the code (the index sheet does) moves the record to its new identity,
    // unless another symbol has it already: that one is never overwritten.
    if (m_pSimbolos->IsItem(nuevoCodigo, nuevoMercado)) {
      AfxMessageBox("Ya existe el símbolo " + nuevoCodigo + " en el mercado " + nuevoMercado + ".", MB_OK);
      return;
    }
    // From here on only `copia` is used, since removing the record may leave `simbolo` pointing at
    // something else. The position is looked up again because the record was added anew.
    m_pSimbolos->RemoveItem(mercado, codigo);
    m_pSimbolos->Add(copia);
    posicion = m_pSimbolos->GetItemPos(nuevoCodigo, nuevoMercado);
  }
  ActualizarDatosGrid(&copia, row);
  // Only a symbol that reached the file is announced (the save says why it did not).
  if (m_pSimbolos->Save("Simbolos.dat")) Publicar(WM_SE_TEXTO_VENDOR, static_cast<WPARAM>(posicion));
}

bool CGridSimbolos::ConfirmarBorrado() {
  return MessageBox(kPreguntaBorrar, "", MB_OKCANCEL) == IDOK;
}

// Removes the selected rows and their records, saves once for all of them, and only then deletes
// price files. The caller asks for confirmation beforehand.
void CGridSimbolos::BorrarSimbolo() {
  if (!m_pSimbolos) return;
  std::vector<long> filas;
  GetFilasSeleccionadas(filas);
  std::vector<tagSIMBOLO> borrados;
  // Goes backwards through the selection, which counts on ascending row numbers: with rows 2 and
  // 5, deleting 5 first leaves 2 in place, while deleting 2 first would turn 5 into 4.
  for (auto it = filas.rbegin(); it != filas.rend(); ++it) {
    const long row = *it;
    CString codigo, mercado;
    const bool conIdentidad = GetIdentidadFila(row, &codigo, &mercado);
    tagSIMBOLO* simbolo = conIdentidad ? GetSimboloFila(row) : nullptr;
    if (simbolo) {
      // Copied in full before RemoveItem, because the price file paths are worked out from the
      // record after it has left the list.
      borrados.push_back(*simbolo);
      m_Borrados.Add(codigo);
    }
    DeleteRowSin(row);
    if (conIdentidad) m_pSimbolos->RemoveItem(mercado, codigo);
  }
  const BOOL guardado = m_pSimbolos->Save("Simbolos.dat");
  ClearSelections();
  SetRowAntigua(-1);
  RedrawAll();
  // The price files go only once the file no longer lists their symbols: a save that failed
  // (the save says so) leaves them for the records the file still holds.
  if (!guardado) m_Borrados.RemoveAll();
  // The list has entries only if at least one record was found and the save succeeded, so a
  // deletion that touched no record sends no message.
  if (m_Borrados.GetSize() > 0) {
    for (const tagSIMBOLO& s : borrados) BorrarFicherosPrecios(m_dirAplicacion, s);
    m_Borrados.RemoveAll();
    Publicar(WM_SE_SIMBOLOS_BORRADOS, 0);
  }
}

// ---- sorting -------------------------------------------------------------------------------------

void CGridSimbolos::OrdenarPorColumna(int col) {
  if (col < 0 || col >= GetNumberCols()) return;
  // The old heading loses its arrow first, otherwise two columns would show one after a change of
  // column.
  if (m_nColOrden >= 0 && m_nColOrden < GetNumberCols()) QuickSetCellType(m_nColOrden, -1, UGCT_NORMAL);
  // A second click on the sorted column reverses it. Clicking column 0 twice and then column 3
  // gives ascending, descending, ascending. A column remembered but not yet sorted by starts
  // ascending.
  if (col == m_nColOrden && m_bOrdenado) {
    m_bAscendente = !m_bAscendente;
  } else {
    m_nColOrden = col;
    m_bAscendente = TRUE;
  }
  Ordenar();
}

// Sorts by the remembered column and direction, and does nothing when no column was chosen or the
// column no longer exists. Setting m_bOrdenado at the end makes later refills sort the same way.
void CGridSimbolos::Ordenar() {
  if (m_nColOrden == -2 || m_nColOrden < 0 || m_nColOrden >= GetNumberCols()) return;
  SortBy(m_nColOrden, m_bAscendente ? UG_SORT_ASCENDING : UG_SORT_DESCENDING);
  if (m_nIdFlecha >= 0) {
    QuickSetCellType(m_nColOrden, -1, m_nIdFlecha);
    QuickSetCellTypeEx(m_nColOrden, -1, m_bAscendente ? UGCT_SORTARROWUP : UGCT_SORTARROWDOWN);
  }
  m_bOrdenado = TRUE;
  RedrawAll();
}

// ---- mouse, keys, menu, hints --------------------------------------------------------------------

void CGridSimbolos::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {
  // Only the press counts, and only on a row other than the remembered one, so the owner is not
  // sent the same record again. Clicks on headings are dropped here as well, before the base class
  // sees them.
  if (!updn || col == -1 || row == -1 || row == GetRowAntigua()) return;
  CGridTabla::OnLClicked(col, row, updn, rect, point, processed);
  EnviarSimboloActual(row);
}

void CGridSimbolos::OnDClicked(int col, long row, RECT*, POINT*, BOOL) {
  if (col < 0 || row < 0) return;
  tagSIMBOLO* simbolo = GetSimboloFila(row);
  if (!simbolo) return;
  // The list position is looked up from the identity, as the grid row differs from it once the
  // grid is filtered or sorted.
  const int pos =
      m_pSimbolos->GetItemPos(orv::GetTextField(simbolo->Codigo), orv::GetTextField(simbolo->Mercado));
  VisualizarDatosSimbolo(simbolo, row, pos);
}

int CGridSimbolos::OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) {
  // The base class takes over when a cell is missing, since there is no text to compare.
  if (!cell1 || !cell2) return CGridTabla::OnSortEvaluate(cell1, cell2, flags);
  return orv::CollateOrder(cell1->GetText(), cell2->GetText(), flags == UG_SORT_DESCENDING);
}

void CGridSimbolos::OnTH_LClicked(int col, long, int updn, RECT*, POINT*, BOOL) {
  // Acts on the press alone; reacting to the release too would reverse the order twice in one
  // click.
  if (updn) OrdenarPorColumna(col);
}

void CGridSimbolos::OnTH_DClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) {
  // The second press of a quick pair arrives as a double click. Passing it on as a press makes two
  // fast clicks reverse the sort just as two slow ones do.
  OnTH_LClicked(col, row, 1, rect, point, processed);
}

void CGridSimbolos::OnKeyDown(UINT* vcKey, BOOL) {
  if (!vcKey) return;
  const long current = GetCurrentRow();
  const long last = GetNumberRows() - 1;
  switch (*vcKey) {
    case VK_DELETE:
      if (ConfirmarBorrado()) BorrarSimbolo();
      break;
    case VK_RETURN:
      if (tagSIMBOLO* simbolo = GetSimboloFila(current)) {
        const int pos =
            m_pSimbolos->GetItemPos(orv::GetTextField(simbolo->Codigo), orv::GetTextField(simbolo->Mercado));
        VisualizarDatosSimbolo(simbolo, current, pos);
      }
      break;
    case VK_UP:
      if (current > 0) ResaltarFila(current - 1);
      break;
    case VK_DOWN:
      if (current >= 0 && current < last) ResaltarFila(current + 1);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (current >= 0 && last >= 0) {
        // A page is at least one row, so the keys still move in a very low window. With rows 10 to
        // 29 in view a page is 19: from row 25 of a grid ending at row 30, page up goes to 6 and
        // page down stops at 30.
        const long page = std::max(1L, GetBottomRow() - GetTopRow());
        ResaltarFila(*vcKey == VK_PRIOR ? std::max(0L, current - page) : std::min(last, current + page));
      }
      break;
    default: break;
  }
  // Runs after every key and not only after the moves, with the remembered row and not `current`,
  // which was read before the key was handled.
  EnviarSimboloActual(GetRowAntigua());
}

int CGridSimbolos::OnMenuStart(int col, long row, int section) {
  // Emptied first so that items do not pile up each time the menu opens. The base class then adds
  // its own, and its search item is replaced by the search by code.
  EmptyMenu();
  const int r = CGridTabla::OnMenuStart(col, row, section);
  RemoveMenuItem(CGridTabla::ID_BUSCAR);
  AddMenuItem(ID_SE_BUSCAR_CODIGO, Texto(IDS_SE_BUSCAR_CODIGO));
  return r;
}

void CGridSimbolos::OnMenuCommand(int col, long row, int section, int item) {
  CGridTabla::OnMenuCommand(col, row, section, item);
  if (item == CGridTabla::ID_BORRAR) {
    if (ConfirmarBorrado()) BorrarSimbolo();
  } else if (item == ID_SE_BUSCAR_CODIGO) {
    // Moves to the first column before the search dialog opens, so the search begins there.
    GotoCol(0);
    FindDialog();
  }
}

int CGridSimbolos::OnHint(int col, long row, int, CString* string) {
  if (!string || row < 0 || row >= GetNumberRows() || col < 0) return FALSE;
  // Copied into local strings because TrimRight changes its string in place. Cells "12" and "XY"
  // give the hint "12 - XY".
  CString a = QuickGetText(0, row);
  CString b = QuickGetText(1, row);
  *string = a.TrimRight() + " - " + b.TrimRight();
  return TRUE;
}

// Refuses every edit in the cells; records are changed through the sheet only.
int CGridSimbolos::OnEditStart(int, long, CWnd**) { return FALSE; }

int CGridSimbolos::OnEditFinish(int, long, CWnd*, const char*, BOOL) {
  KeepCellText();
  return TRUE;
}

int CGridSimbolos::OnCellTypeNotify(long, int, long, long, long) { return TRUE; }
