// CGridSimbolos: the grid in which the data server lists the symbols of its symbol database,
// filtered by the vendor, market and kind its window has chosen; from it a symbol's sheet opens
// for editing and symbols are deleted with their price files.
//
// Columns. Six by default ("Símbolo", "Mercado", "Vendor", "Nombre", "Descripción", "Tipo
// Valor"); a row is filled by each column's heading text, so a stored layout may hold any order
// and any subset of them (a column with another heading stays empty). "Símbolo" shows the code
// from its seventh character on.
//
// Record identity. Every row carries the code and market of its record in its side heading cell
// (the side heading is 0 pixels wide and moves with the row when the grid sorts). Editing,
// deleting and the symbol under the cursor go by that identity, never by cell texts; the cells
// themselves are read-only.
//
// Owner messages (sent to the parent of the grid window's parent): 2024 the market text ("Todos"
// or a market name), 2025 the vendor name, 2026 the kind text ("Todos" or one of the five kind
// texts), each answered with a pointer to a text valid during the call (null: no text); 2034 with
// lParam pointing to the record under the cursor. Posted to the main window: 2025 with the
// position of an edited symbol, 1626 after symbols were deleted.
//
// Layout. The stream "GridLivaro.bin" of the storage the program hands over holds what
// CGridTabla::Serialize writes; it is read when the grid is set up and written when it is
// destroyed. An unreadable stream gives the default columns.
//
// Price files of a deleted symbol: RutaBasePrecios (externallink) of the record, in the price-data
// folder "<application directory>Livaro/Datos/", with ".min", ".fd" and ".tck"; nothing outside
// that folder is ever removed, and the symbol's folder goes only when it is left empty.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "grid/gridkit.h"
#include "grid/ugcelltype.h"
#include "storage/storage.h"
#include "yrbcore/simbolo.h"

#include <functional>
#include <string>
#include <vector>

class CAdmDataVendor;
class CAdmMercados;
class CAdmSimbolos;

namespace orv::symboleditor {

// Strings of the grid.
enum : UINT {
  IDS_SE_COL_SIMBOLO = 16401,      // "Símbolo"
  IDS_SE_COL_VENDOR = 16402,       // "Vendor"
  IDS_SE_COL_NOMBRE = 16403,       // "Nombre"
  IDS_SE_COL_DESCRIPCION = 16404,  // "Descripción"
  IDS_SE_COL_TIPO = 16405,         // "Tipo Valor"
  IDS_SE_COL_MERCADO = 16406,      // "Mercado" (registered with the session page's strings)
  IDS_SE_TODOS = 16428,            // "Todos"
  IDS_SE_BUSCAR_CODIGO = 16465     // "Buscar por código ..."
};

// The command the grid adds to its context menu.
inline constexpr int ID_SE_BUSCAR_CODIGO = 1125;
// The stream of the grid's layout.
inline constexpr const char* kStreamLayout = "GridLivaro.bin";
// The question before deleting.
inline constexpr const char* kPreguntaBorrar = "Desea borrar el símbolo?";

// Which symbols of the vendor a fill lists, from the market and kind texts of the owner (null: the
// owner gave none). "Todos" with any letter case in both gives every symbol; otherwise "Todos" is
// compared with its letter case.
enum class FiltroSimbolos { Todos, Ninguno, Mercado, Tipo, MercadoYTipo };
FiltroSimbolos ElegirFiltro(const char* mercado, const char* tipo, const CString& todos);

// The kind letter of a kind text ('F', 'I', 'V', 'U', 'D'), or -1 for any other text.
int ObtenerTipo(const CString& texto);
// The kind text of a kind letter (shared application strings), empty for any other letter.
CString TextoTipo(char letra);

// The price-data folder of an application directory ("<dir>Livaro/Datos/").
std::string CarpetaDatosPrecios(const std::string& dirAplicacion);
// The price files of a symbol (".min", ".fd", ".tck" of RutaBasePrecios), each only when it lies
// inside the price-data folder (an escaping path gives none).
std::vector<std::string> FicherosPrecios(const std::string& dirAplicacion, const tagSIMBOLO& simbolo);
// Removes those files that exist and then their folder when it is left empty (never the price-data
// folder itself nor anything outside it). Failures are ignored.
void BorrarFicherosPrecios(const std::string& dirAplicacion, const tagSIMBOLO& simbolo);

// Opens a symbol's sheet by its kind (the symbol sheets' entry) and answers IDOK or IDCANCEL; the
// record takes the sheet's values on IDOK, and after IDCANCEL keeps only the week (sessions and
// time basis) the session page handed over.
using EditorSimbolo =
    std::function<int(CWnd* padre, tagSIMBOLO& simbolo, CAdmMercados* mercados, CAdmDataVendor* vendors)>;

}  // namespace orv::symboleditor

class CGridSimbolos : public CGridTabla {
  DECLARE_DYNAMIC(CGridSimbolos)
public:
  CGridSimbolos(CAdmDataVendor* vendors, CAdmMercados* mercados, CAdmSimbolos* simbolos, IStorage* storage);
  // Writes the layout stream when a storage is set.
  ~CGridSimbolos() override;

  void SetStorage(IStorage* storage) { m_pStorage = storage; }
  // The application directory the price files are found under (ends in '/'); by default the
  // program's.
  void SetDirectorioAplicacion(const std::string& dir) { m_dirAplicacion = dir; }
  const std::string& GetDirectorioAplicacion() const { return m_dirAplicacion; }
  // How a symbol's sheet opens; without one no sheet opens.
  void SetEditor(orv::symboleditor::EditorSimbolo editor) { m_editor = std::move(editor); }
  // Where the posts go; by default the application's main window.
  void SetVentanaPrincipal(CWnd* ventana) { m_pPrincipal = ventana; }

  // Refills the grid (a non-null database first becomes the grid's).
  void ActualizarDatosGrid(CAdmSimbolos* simbolos);
  // Rewrites one row from a record with updates held; a null record changes nothing.
  void ActualizarDatosGrid(const tagSIMBOLO* simbolo, long row);
  // Writes a row from a record: a new last row with `append`, else `row` overwritten and redrawn.
  void PonerSimboloEnGrid(long row, const tagSIMBOLO& simbolo, BOOL append);

  // The record of a row (by the row's identity), or null when the database has none.
  tagSIMBOLO* GetSimboloFila(long row);
  // The identity (code, market) a row carries; false for a row without one.
  bool GetIdentidadFila(long row, CString* codigo, CString* mercado) const;

  // Opens the sheet of a record; on OK stores it, rewrites its row, saves and posts 2025. After
  // Cancel, a week the session page handed over is stored, saved and posted likewise.
  void VisualizarDatosSimbolo(const tagSIMBOLO* simbolo, long row, int posicion);
  // Deletes the selected rows' symbols, saves once, removes their price files and posts 1626.
  void BorrarSimbolo();
  // Sorts by a column: the same column again reverses the direction.
  void OrdenarPorColumna(int col);
  // Repeats the current sort (nothing when the sort column is -2).
  void Ordenar();

  int GetColumnaOrden() const { return m_nColOrden; }
  BOOL GetAscendente() const { return m_bAscendente; }
  BOOL GetLayoutLeido() const { return m_bLayout; }
  CUGMaskedEdit* GetMask() { return &m_mask; }
  const CStringArray& GetCabeceras() const { return m_Cabecera; }

  void OnSetup() override;
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override;
  void OnTH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, BOOL processed) override;
  // Rows sort in Spanish dictionary order (case and accents second), the same on every machine.
  int OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) override;
  void OnTH_DClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override;
protected:
  using CGridTabla::OnKeyDown;

public:
  void OnKeyDown(UINT* vcKey, BOOL processed) override;
  int OnMenuStart(int col, long row, int section) override;
  void OnMenuCommand(int col, long row, int section, int item) override;
  int OnHint(int col, long row, int section, CString* string) override;
  int OnEditStart(int col, long row, CWnd** edit) override;
  int OnEditFinish(int col, long row, CWnd* edit, const char* string, BOOL cancelFlag) override;
  int OnCellTypeNotify(long ID, int col, long row, long msg, long param) override;

private:
  static constexpr char kLetrasTipo[] = {'F', 'I', 'V', 'U', 'D'};

  void ActualizarCabecera();
  // Which field each column shows (by its heading) and the kind texts, before rows are written.
  void PrepararColumnas();
  void EscribirFila(long row, const tagSIMBOLO& simbolo);
  void LeerLayout();
  void EscribirLayout();
  // Asks the owner for a text (2024, 2025, 2026); null when it has none.
  const char* PedirTexto(UINT mensaje) const;
  void EnviarSimboloActual(long row);
  void Publicar(UINT mensaje, WPARAM wParam) const;
  bool ConfirmarBorrado();

  CUGMaskedEdit m_mask;
  CString m_strTemp;
  CStringArray m_Cabecera;
  CStringArray m_CabeceraCopia;
  CStringArray m_Borrados;
  CWnd* m_pOwner = nullptr;
  IStorage* m_pStorage = nullptr;
  BOOL m_bLayout = FALSE;
  CAdmDataVendor* m_pVendors = nullptr;
  CAdmMercados* m_pMercados = nullptr;
  CAdmSimbolos* m_pSimbolos = nullptr;
  int m_nColOrden = 3;
  BOOL m_bAscendente = TRUE;
  BOOL m_bOrdenado = FALSE;  // the sort column's heading shows the arrow
  CUGSortArrowType m_flecha;
  int m_nIdFlecha = -1;
  std::string m_dirAplicacion;
  orv::symboleditor::EditorSimbolo m_editor;
  CWnd* m_pPrincipal = nullptr;
  std::vector<int> m_campos;    // per column: the heading's field (0 to 5), -1 for another heading
  CString m_textosTipo[5];      // the kind texts of kLetrasTipo
  CArray<tagSIMBOLO, const tagSIMBOLO&> m_lista;  // the records of the last fill
};
