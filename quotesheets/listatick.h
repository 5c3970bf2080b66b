// The quote table: a grid with one symbol a row and one quote field a column, whose cells the
// real-time feed updates as ticks arrive.
//
// Column 0 is the code column ("Código"): its cell shows the row's display code (the full code
// from its seventh character) and keeps the row's st_celda_codigo in its extra memory; a row
// holds a symbol exactly when that memory exists. Columns 1 and on show one quote field each,
// named by their top heading; the field-to-column map (200 entries, field n at n - 1, -2 for
// none) and the code index (codes in byte order, one entry a row that holds a symbol, duplicates
// kept) lead a tick to its cell. Row -1 is the top heading, column -1 the row numbers, the corner
// reads "Menú".
//
// The table's feed object (CTablaConTicks) owns the grid and carries its registrations and
// searches to the real-time client; ticks come back through it (OnNuevoTick). A tick is shown
// for a moment in green (rise) or red (fall) on a light back and in bold; timer 1 fades it back
// once a second. Sorting by a heading, the keys, typing a code or a name into the code column and
// the search answers that fill the rows, the colours, fonts and the caption file are all here.
//
// Messages. To its parent (the chart view, which hands them to the table's panel):
// WM_COMANDO_TABLA with a code in wParam and the grid's window in lParam (777 rows or symbols
// changed, 888 close, 1628 maximise, 1629 restore, 1630 offer a table file, unless silent), and
// "RegMsg_AdmGrafico_Command" with 0x20000 after a table file was opened. To itself: 0x7E8 to
// 0x7ED (below).
//
// GUI thread only: the grid is used on the thread that constructed it. User code's VBA_ operations
// are the exception: called on another thread they are routed to the grid's thread
// (comandotabla.h).
#pragma once

#include "base/variant.h"
#include "grid/gridkit.h"
#include "grid/ugcelltype.h"
#include "quotesheets/comandotabla.h"
#include "quotesheets/listatick_fichero.h"
#include "quotesheets/macrotabla.h"
#include "quotesheets/mensajestabla.h"
#include "quotesheets/valorcomunic.h"

#include <utility>
#include <vector>

class CAdmGraficoAbstract;
class CTablaConTicks;
struct st_Index;

// The grid's messages to itself.
inline constexpr UINT WM_TABLA_GENERAR_COLUMNAS = 0x7E8;  // rebuild the field-to-column map
inline constexpr UINT WM_TABLA_DESREGISTRAR_FILA = 0x7E9; // wParam a row: user code's row symbol
inline constexpr UINT WM_TABLA_REPINTA_SCROLL_H = 0x7EA;
inline constexpr UINT WM_TABLA_REPINTA_SCROLL_V = 0x7EB;
inline constexpr UINT WM_TABLA_VBA_BORRAR_FILA = 0x7EC;   // mapped; nothing posts it
inline constexpr UINT WM_TABLA_COMPROBAR_CLIPO = 0x7ED;   // the typing tip, after the set-up

// The cell type of the value cells the feed fills: it draws and measures the number as the
// program shows numbers (decimal comma, thousands points, the text's own decimals: "31.245" shows
// "31,245", "57626842" "57.626.842"), while the cell keeps the text as it came, which the
// rise and fall colours, the sorts, user code, the clipboard and the floating viewer read.
class CTipoValorVisible : public CUGCellType {
 public:
  const char* GetName() const override { return "Valor"; }
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int AnchoNecesario(CDC* dc, const CUGCell& cell) const override;
};

class CListaTick : public CGridTabla {
  DECLARE_DYNAMIC(CListaTick)
public:
  // Codes of WM_COMANDO_TABLA.
  enum : int {
    kCodigoCambio = 777,
    kCodigoCerrar = 888,
    kCodigoMaximizar = 1628,
    kCodigoRestaurar = 1629,
    kCodigoAbrir = 1630,
  };
  static constexpr int kTamanoMapa = 200;
  // "RegMsg_AdmGrafico_Command".
  static const UINT REG_MSG_ADMGRAFICO_COMMAND;

  CListaTick(CTablaConTicks* pTabla, CAdmGraficoAbstract* pAdmGrafico);
  ~CListaTick() override;

  // ---- set-up, rows and columns ------------------------------------------------------------------
  void OnSetup() override;
  virtual void AnadirFila(int nFila);
  void AnadirFila2(int) {}
  void RenumerarCol();
  void EstablecerAlineacionColumnas();
  virtual void PonerCabeceras(char** cabeceras);
  void SetCabeceras(char** cabeceras);
  CString PonerDrop() const;
  // The first column whose top heading is nombre; -2 when none.
  int Esta(const CString& nombre);
  void GenerarIntColumnas();
  // Whether a column shows a field whose values are numbers (not the time, a name, a member, a
  // date or another text field); such a column's ticked cells show the display form.
  bool ColumnaNumerica(int nCol) const;
  // Gives every quote column the cell type its field asks for, on the column and on each of its
  // cells: a number field's cells show the display form from the first paint, whatever filled
  // them (a table file, a tick, user code) and whenever they repaint; a text field's show their
  // text as it is. The map or the columns changed: called after each.
  void TiposColumnas();
  void GenerarPtrFilas();
  void GenerarSimTicker();
  int OnCellTypeNotify(long ID, int col, long row, long msg, long param) override;

  // ---- registration with the feed --------------------------------------------------------------------
  void RegistrarBusqueda(CArrayValorComunic* pSimbolos, int nFlag);
  void DesRegistraFila(int nFila);
  void DesRegistraTabla();
  virtual void DesRegistraSimboloStr(CString strCodigo);

  // ---- ticks and the fade ------------------------------------------------------------------------------
  // One value for one cell; 1 when it re-sorted the rows (the caller looks codes up afresh).
  virtual int OnNuevoTick(int nCol, long nFila, CString strValor);
  // The single-cell form: the value goes to column 1 of row 0.
  virtual int OnNuevoTick(st_Index* pIndex, int n, CString strValor);
  virtual void Refrescar();
  // Inside a tick batch of the feed object a tick of the sort column only notes that a re-sort
  // is due; FinLote sorts once, rebuilds the index and repaints (answers 1 when it sorted).
  void InicioLote();
  int FinLote();

  // ---- sorting and keys ----------------------------------------------------------------------------------
  void OnTH_DClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override;
  int OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) override;
protected:
  using CGridTabla::OnKeyDown;

public:
  void OnKeyDown(UINT* vcKey, BOOL processed) override;
  void OnCharDown(UINT* vcKey, BOOL processed) override;
  void OnCB_LClicked(int updn, RECT* rect, POINT* point, BOOL processed) override;
  void OnTH_LClicked(int, long, int, RECT*, POINT*, BOOL) override {}
  void OnSH_DClicked(int, long, RECT*, POINT*, BOOL) override {}
  void OnCB_DClicked(RECT*, POINT*, BOOL) override {}
  // The grid kit's pop-up menu: the corner menu or the context menu of a cell or heading
  // (listatick_menu.cpp); 1 when a menu was built.
  int OnMenuStart(int col, long row, int section) override;
  void OnMenuCommand(int col, long row, int section, int item) override;

  // ---- symbol entry and search answers -----------------------------------------------------------------
  void OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override;
  int OnEditFinish(int col, long row, CWnd* edit, const char* string, BOOL cancelFlag) override;
  int OnEditContinue(int oldcol, long oldrow, int* newcol, long* newrow) override;
  virtual void InsertarValorGrid(st_valor_comunic valor);
  void InsertarArrayValoresGrid(CArrayValorComunic* pSimbolos);
  // The last row whose code cell has text (-1 for none).
  long GetLastUsedRow();
  void VerClipo();
  // The code column of the current row takes the keyboard.
  void TecladoEnCodigo();
  // The feed's side of a search: the announced count, an error, and registering again.
  void SetSimbolosEncontrados(long lBusqueda, long lTotal);
  void OnError(int nCodigo, long lBusqueda, const char* pszDetalle);
  void VerificarRegistroSimbolo();
  void ReRegistraTabla();

  // ---- mouse and keyboard of the grid itself -----------------------------------------------------------
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void OnRClicked(int, long, int, RECT*, POINT*, int) override {}
  int OnCanSizeTopHdg() override { return 1; }
  int OnCanSizeSideHdg() override { return 1; }
  void OnDrawFocusRect(CDC* dc, RECT* rect) override;
  void TrackerOff() { m_nFocoVisible = 0; }
  void TrackerOn() { m_nFocoVisible = 1; }

  // ---- appearance ------------------------------------------------------------------------------------------
  virtual void CabecerasDefecto();
  virtual void CargarCabecera();
  virtual void GrabarCabecera();
  // Where "grid.cab" lies: Config/General/grid.cab below the application directory.
  static CString RutaCabecera();
  virtual COLORREF GetCabeceraBackColor();
  virtual COLORREF GetCabeceraTextColor();
  void InicializaColumna(int nCol);
  void AsignarColorCelda(CUGCell* pCelda);
  void AsignarColorColumna(int nCol);
  void AsignarColorFila(int nFila);
  void AsignarTodoFila(int nFila);
  void ArreglarColoresFilas(int nFila);
  void BorrarFila(int nFila);
  virtual void RedibujarCeldas();
  virtual void ReCalcular();
  virtual void RepintarDif(int nFila, double dCambio);
  double GetDifValue(int nFila);
  int GetModoContinuo() const { return m_nModos & 2; }
  int GetModoSubeBaja() const { return (m_nModos & 4) ? 1 : 0; }
  void SetModoContinuo(int bOn);
  void SetModoSubeBaja(int bOn);
  void SetModoSilencio(int bOn) { m_nModoSilencio = bOn; }
  int GetModoSilencio() const { return m_nModoSilencio; }
  void SetFuenteCabecera(LOGFONT lf);
  void SetFuenteGrid(LOGFONT lf);
  LOGFONT GetFuenteCabecera() const { return m_lfCabecera; }
  LOGFONT GetFuenteGrid();
  int CodigoColumna(int nCol);
  CString MayorColumna(int nCol);
  void BorrarColumna(int nCol);

  // Colours (stored; nothing repaints).
  void SetColorFondoCeldas(COLORREF c) { m_crFondoCeldas = c; }
  COLORREF GetColorFondoCeldas() const { return m_crFondoCeldas; }
  void SetColorFondoCodigo(COLORREF c) { m_crFondoCodigo = c; }
  COLORREF GetColorFondoCodigo() const { return m_crFondoCodigo; }
  void SetColorFondosCodigo(COLORREF c) { m_crFondosCodigo = c; }
  COLORREF GetColorFondosCodigo() const { return m_crFondosCodigo; }
  void SetColor1(COLORREF c) { m_crColor1 = c; }
  COLORREF GetColor1() const { return m_crColor1; }
  void SetColor2(COLORREF c) { m_crColor2 = c; }
  COLORREF GetColor2() const { return m_crColor2; }
  void SetColorFondoCabeceras(COLORREF c) { m_crFondoCabeceras = c; }
  COLORREF GetColorFondoCabeceras() const { return m_crFondoCabeceras; }
  void SetColorFuenteCabecera(COLORREF c) { m_crFuenteCabecera = c; }
  COLORREF GetColorFuenteCabecera() const { return m_crFuenteCabecera; }
  void SetColorSube(COLORREF c) { m_crSube = c; }
  COLORREF GetColorSube() const { return m_crSube; }
  void SetColorBaja(COLORREF c) { m_crBaja = c; }
  COLORREF GetColorBaja() const { return m_crBaja; }
  void SetColorFuenteGrid(COLORREF c) { m_crFuenteGrid = c; }
  COLORREF GetColorFuenteGrid() const { return m_crFuenteGrid; }
  long GetPosicionUltimoSimboloInsertado() const { return m_nUltimaFilaUsada; }

  // ---- hooks of derived grids ------------------------------------------------------------------------------
  virtual void ResaltaUltimo(int, long) {}
  virtual CStringArray* GetDirSimbolosSeleccionados() { return nullptr; }
  virtual CStringArray* GetSimbolosSeleccionados() { return nullptr; }
  virtual void SetNombreSimbolo(CString, CString) {}

  // ---- state the feed object, the panel and the tests read -------------------------------------------------
  CTablaConTicks* GetTabla() const { return m_pTabla; }
  // The table's name or file path, empty for a new table (added for the table's panel in a chart).
  CString GetNombreTabla() const { return m_strNombreTabla; }
  // Whether the table lives in a file of its own (its name is a path), not in its chart document.
  bool TieneArchivoPropio() const { return m_strNombreTabla.Find('/') >= 0 || m_strNombreTabla.Find('\\') >= 0; }
  // Whether the table shows a change its file does not hold yet: set by every change its commands
  // and typed codes make, cleared when its file is read or written.
  bool GetCambiosSinGrabar() const { return m_bCambiosSinGrabar; }
  // The user declined to save the table's changes (the program's exit): a save of its chart then
  // leaves its file as it is.
  void SetConservarArchivo(bool bConservar) { m_bConservarArchivo = bConservar; }
  bool GetConservarArchivo() const { return m_bConservarArchivo; }
  // Before the table's window goes or the program ends: asks whether to save the changes that the
  // table's own file does not hold yet, with the question a document's window asks. 0 when there is
  // nothing to ask (no file of its own, no change, or changes already declined); IDYES when they were
  // saved; IDNO; IDCANCEL, also when the file could not be written (the table said why).
  int PreguntarGuardarCambios();
  // The quote tables below a window, in the order of its descendants.
  static std::vector<CListaTick*> TablasDe(CWnd* pVentana);
  CAdmGraficoAbstract* GetAdmGrafico() const { return m_pAdmGrafico; }
  CStringArray& GetNombresCampos() { return m_aNombresCampos; }
  CStringArray& GetCamposColumnas() { return m_aCamposColumnas; }
  const CUIntArray& GetMapaColumnas() const { return m_aMapaColumnas; }
  int GetTamanoMapa() const { return m_nTamanoMapa; }
  const std::vector<st_ptr_fila>& GetPtrFilas() const { return m_aPtrFilas; }
  // The entry of the code index for a code; -1 when none. Equal codes lie side by side.
  int BuscarPtrFila(const CString& strCodigo) const;
  int GetEditando() const { return m_nEditando; }
  int GetColumnaOrden() const { return m_nColumnaOrden; }
  int GetAscendente() const { return m_nAscendente; }
  void SetOrdenTiempoReal(int bOn) { m_nOrdenTiempoReal = bOn; }
  int GetOrdenTiempoReal() const { return m_nOrdenTiempoReal; }
  void SetOrdenInicial(int nColumna, int nFilasEsperadas);
  int GetIdBusqueda() const { return m_nIdBusqueda; }
  // 1 while the last code search started from the code column still waits for answers.
  int GetBusquedaEnCurso() const { return m_nIdBusqueda >= 0 && !m_nRespuestasCerradas ? 1 : 0; }
  const CStringArray& GetSimTicker() const { return m_aSimTicker; }
  // The stored-in-chart flag: 1 while the table lives in its chart document.
  int GetAlmacenadoEnGrafico() const { return m_nAlmacenadoEnGrafico; }
  void SetAlmacenadoEnGrafico(int n) { m_nAlmacenadoEnGrafico = n; }
  LOGFONT GetFuenteEsquina() const { return m_lfEsquina; }
  // The record of a row's code cell; null when the row holds no symbol.
  const st_celda_codigo* GetCeldaCodigo(long nFila);
  // Macros of the table, in creation order (the factory of this system makes none).
  int GetTotalMacros() const { return static_cast<int>(m_aMacros.size()); }
  CMacroTabla* GetMacro(int n) const {
    return n >= 0 && n < GetTotalMacros() ? m_aMacros[static_cast<std::size_t>(n)] : nullptr;
  }

  // ---- the code cells' records in place (the model's own access) ----------------------------------
  // The record of a row's code cell, to change in place; null when the row holds no symbol.
  st_celda_codigo* CeldaCodigo(long nFila);
  // The record of a row that holds its symbol's registration with the feed; null when the row holds
  // no symbol or waits for a search answer (the symbol it shows was let go of when it was typed over).
  const st_celda_codigo* CeldaRegistrada(long nFila);
  // The record a code cell holds in its extra memory; null when it holds none.
  static st_celda_codigo* RegistroDe(CUGCell* pCodigo);
  // Gives a row's code cell the record (the row then holds that symbol); its text is not touched.
  void PonerCeldaCodigo(long nFila, const st_celda_codigo& celda);
  // Takes the record from a row's code cell (the row no longer holds a symbol).
  void QuitarCeldaCodigo(long nFila);
  // The thread that constructed the grid (user code compares against it).
  DWORD GetHiloGui() const { return m_dwHiloGui; }

protected:
  // Every answer of the current code search has come: the placed ones are registered, the parent
  // told, the index rebuilt; later answers of the search are ignored.
  void CompletarBusqueda();
  // Stores a symbol in a row whose code cell waits for one (or has no record yet) and shows its
  // code; false when the row holds another symbol or does not exist.
  bool GuardarEnFila(long nFila, const st_valor_comunic& valor);
  // A row's quote cells show one blank each (a row just given its symbol).
  void BlanquearFila(long nFila);

public:
  // ---- ticks: the cell-change event and the repaint of what changed while editing ---------------------
  // The cell-change event of the table's macros (0-based grid column and row, the new and the old
  // text): OnCellChanged on each macro that watches the cell, OnAnyChange on the others, in list
  // order. It runs for every tick, so without macros nothing is built.
  void VBA_OnCellChanged(int nCol, long nFila, const CString& strNuevo, const char* pszViejo);
  // Repaints what the batches changed while a code cell was being edited (nothing repaints
  // then), and runs a re-sort that waited for the edit to end. The end of an edit calls it; the
  // fade pass calls it too, so nothing waits longer than a second.
  void RepintarPendientes();

  // ---- a column grows to show a value wider than it ---------------------------------------------------
  // The default widths were chosen for narrower type than the screen fonts here: a right-aligned
  // value cut on the left reads as another number (10404.04 as 404.04). A column therefore widens,
  // never narrows, to the widest text shown in it; only a text longer than any seen in the column
  // is measured. Answers 1 when the column widened (the caller repaints).
  int AnchoParaTexto(int nCol, const CString& strTexto, const LOGFONT& lf);
  // Every column widens to the widest text its cells show (measured as a ticked cell shows it),
  // as AnchoParaTexto does for a tick: a table just read shows its stored values whole.
  void AnchoParaCeldas();
  // The width the table file keeps for a column: the one the column had before it widened by
  // itself, else its width.
  int AnchoGuardado(int nCol) const;
  // The user dragged a column's edge: that width is the column's own.
  void OnColSized(int col, int* width) override;

  // ---- the table's macros (listatick_macros.cpp) --------------------------------------------------------
  // Asks the chart's data-source manager for a macro of that name bound to this table; one that
  // comes back is added, given the parameters (may be null) and initialised. The macro, or null.
  CMacroTabla* CrearMacro(const CString& nombre, SAFEARRAY* pParametros);
  // New parameters for a macro of the list (OnSetParameters, then OnTableInitialized); nothing
  // for a macro the list does not hold.
  void ReAplicarMacro(CMacroTabla* pMacro, SAFEARRAY* pParametros);
  // Appends every macro's name, in list order.
  void GetMacros(CStringArray* pNombres) const;
  // Deletes every macro of that name (exact), keeping the order of the others.
  void BorraMacro(const CString& nombre);
  void LimpiarMacros();

  // ---- user code's operations (listatick_vba.cpp) ------------------------------------------------------
  // Indices are 1-based: column 1 is the code column, row 1 the first row. A row or column
  // argument is a VARIANT: a number (a real truncated toward zero, a boolean 1 or 0), or a text
  // naming a column by its heading or a row by its code (NombreToInt). An index outside the grid,
  // a name that names nothing or a refused argument fails with orv::com::Error (a runtime error
  // for user code) and changes nothing. Called off the grid's thread, each is routed to it.
  VARIANT VBA_GetCellNumber(const VARIANT& col, const VARIANT& fila);  // VT_R8; -1.0 for a non-number
  CString VBA_GetCellText(const VARIANT& col, const VARIANT& fila);
  // Numbers as numbers, a text as text, a boolean as 1 or 0, anything else as 0.
  void VBA_SetCellValue(const VARIANT& col, const VARIANT& fila, const VARIANT& valor);
  // Inserts a row that takes the symbol named (row 0, or the row just past the last, appends);
  // its 1-based index.
  long VBA_InsertRow(const VARIANT& fila, const CString& nombre);
  // Appends a row that takes the symbol named; the number of rows.
  long VBA_AddRow(const CString& nombre);
  // Deletes up to nCuantas rows from that row on (the rows there are); 0 or less deletes none.
  void VBA_DeleteRow(const VARIANT& fila, int nCuantas);
  // Inserts a quote column named nombre, never before the second quote column (column 0, or the
  // column just past the last, appends); its 1-based index.
  long VBA_InsertCol(const VARIANT& col, const CString& nombre);
  // Appends a quote column; the number of columns.
  long VBA_AddCol(const CString& nombre);
  // Deletes up to nCuantas quote columns from that column on; the code column is never deleted.
  void VBA_DeleteCol(const VARIANT& col, int nCuantas);
  CString VBA_GetColName(int nCol);
  // The heading of a quote column; column 1 names the first quote column (the code column's
  // heading never changes).
  void VBA_SetColName(const VARIANT& col, const CString& nombre);
  void VBA_SetCellBackgroundColor(const VARIANT& col, const VARIANT& fila, COLORREF color);
  COLORREF VBA_GetCellBackgroundColor(const VARIANT& col, const VARIANT& fila);
  void VBA_SetCellTextColor(const VARIANT& col, const VARIANT& fila, COLORREF color);
  COLORREF VBA_GetCellTextColor(const VARIANT& col, const VARIANT& fila);
  // The row takes the symbol as if it had been typed into its code cell (posted to the grid).
  void VBA_SetRowSymbol(const VARIANT& fila, const CString& simbolo);
  // The code of the row's symbol, or its code cell's text when it holds none.
  CString VBA_GetRowSymbol(const VARIANT& fila);
  // The first column whose heading, or row whose code text, equals the name in any case; -1 none.
  long VBA_GetColIndex(const CString& nombre);
  long VBA_GetRowIndex(const CString& nombre);
  int VBA_GetMaxRow();
  int VBA_GetMaxCol();
  // The first row from desde on (VT_EMPTY: the first) whose code cell is empty; the row count + 1
  // when none is.
  int VBA_GetFirstEmptyRow(const VARIANT& desde);
  // The last row whose code cell has text; 0 when none has.
  int VBA_GetLastUsedRow();
  // Every macro named macro starts (nAvisar nonzero) or stops watching a column, a row, a cell,
  // or each cell of a rectangle (an empty one: nothing).
  void VBA_AdviseWhenColChange(const CString& macro, const VARIANT& col, int nAvisar);
  void VBA_AdviseWhenRowChange(const CString& macro, const VARIANT& fila, int nAvisar);
  void VBA_AdviseWhenCellChange(const CString& macro, const VARIANT& col, const VARIANT& fila, int nAvisar);
  void VBA_AdviseWhenRangeChange(const CString& macro, const VARIANT& izquierda, const VARIANT& arriba,
                                 const VARIANT& derecha, const VARIANT& abajo, int nAvisar);
  void VBA_SelectCol(const VARIANT& col, int nSeleccionar);
  void VBA_SelectRow(const VARIANT& fila, int nSeleccionar);
  void VBA_SelectCell(const VARIANT& col, const VARIANT& fila, int nSeleccionar);
  // The selected cells to the clipboard.
  void VBA_Copy();
  // The event with the 0-based grid column and row as plain numbers. Both forms run on the GUI
  // thread, as the ticks do.
  void VBA_OnCellChanged(const VARIANT& col, const VARIANT& fila, const CString& strNuevo, const CString& strViejo);

  // The index conversion. The number a VARIANT gives: I2, I4 and INT their value; R4 and R8
  // truncated toward zero; a boolean 1 or 0; a text 1 + NombreToInt on that axis; anything else
  // 0. VariantToIntMenos is that number - 1 (the grid index), VariantToIntMas that number + 1.
  enum EjeTabla : int { kEjeColumna = 0, kEjeFila = 1 };
  int VariantToIntMenos(const VARIANT& v, int nEje);
  int VariantToIntMas(const VARIANT& v, int nEje);
  // A column by its heading (columns), a row by its code cell's text (rows), compared in upper
  // case: the first equal one, else the first that contains the name; -2 when none does.
  int NombreToInt(const CString& nombre, int nEje);

  // ---- table files (listatick_fichero.cpp) -----------------------------------------------------------
  // The table file: Serialize2's block, then sorting, modes, macros, map, sizes and row records.
  void Serialize(CArchive& ar) override;
  void Serialize2(CArchive& ar);
  void GuardarMacrosVba(CArchive& ar);
  void CargarMacrosVba(CArchive& ar);
  // Loads a table file (CargarGrid) and makes its path the table name; 1 when it loaded.
  int CargarTabla(CString strRuta);
  // Writes the table to a file (GrabarGrid); the table name is not changed. 1 when written.
  int GrabarTabla(CString strRuta);
  int CargarGrid(CString strRuta);
  int GrabarGrid(CString strRuta);
  // Reads a table file without a grid: the codes of the rows holding a symbol and the fixed query.
  // 1 when the file was read whole.
  static int CargarTablaSimbolos(CString strRuta, CStringArray& aCodigos, CString& strConsulta);
  // The full path of every table file of Documentos/Tablas/, then of its market subfolder.
  static void CargarNombresTablas(CStringArray& aRutas);
  void Print();

  // ---- table files: the reader's and writer's own (listatick_fichero.cpp) ------------------------------
  // 1 when the last Serialize read or wrote the whole table.
  int GetFicheroCorrecto() const { return m_bFicheroCorrecto ? 1 : 0; }

protected:
  // Fields 1 to 20 and 21 to 32 written from the table as it stands.
  void EscribirBloque1(CArchive& ar);
  void EscribirBloque2(CArchive& ar);
  // A table image read whole takes the table's place, block by block.
  void AplicarBloque1(const orv::tablas::ImagenTabla& imagen, bool bRellenar);
  void AplicarBloque2(const orv::tablas::ImagenTabla& imagen, bool bRellenar);
  // The rows are filled from the file unless a fixed query will fill them: the file has one and
  // the feed is connected.
  bool RellenarDesdeFichero(const CString& strConsulta);
  void QuitarFlechaOrden(int nCol);
  bool m_bFicheroCorrecto = false;
  // Set while "Abrir..." loads a file: the table's symbols are unregistered once the file has been
  // read whole, just before it takes the table's place (a file that cannot be read keeps them).
  bool m_bDesRegistrarAlAplicar = false;

public:

  // ---- menus and commands (listatick_menu.cpp) ----------------------------------------------------------
  void CargarMenuContextual(int col, long row);
  void CargarMenuEsquina();
  // The open-table dialog offered when a new table is set up (code 1630).
  void DialogoAbrir();
  LOGFONT SeleccionarFuenteGrid();
  LOGFONT SeleccionarFuenteCabecera2();
  COLORREF SeleccionarColorFondo(int nModo);

  // ---- menus and commands: their own (listatick_menu.cpp) ------------------------------------------------
  // What "Ver Ticker" hands up with event 2: the table's name and the codes of its symbols.
  struct st_peticion_ticker {
    CString strNombre;
    CStringArray aCodigos;
  };
  // The requests of "Ver Posiciones" (code, "@" and the code shown) and of "Ver Ticker".
  const CString& GetPeticionPosiciones() const { return m_strPosiciones; }
  const CString& GetNombreTicker() const { return m_strNombreTicker; }
  const CStringArray& GetCodigosTicker() const { return m_aCodigosTicker; }
  // The symbols chosen in the search dialog go in from the row being filled on (rows inserted
  // below it for the rest) and are registered. The row being filled is the row the menu was
  // opened on (nFilaElegida), whose symbol the first one chosen replaces; from the corner menu
  // (-1) it is the current row when that is empty, else a new row below it: a symbol is replaced
  // only in a row the user chose.
  void AnadirSimbolosBusqueda(CArrayValorComunic* pResultados, long nFilaElegida);
  // The MetaStock text of the table for a date (YYYYMMDD), CR LF after every line.
  CString TextoMetaStock(long lFecha);
  // Writes that text for today's date to a file, replacing it; a file that cannot be created shows
  // the file error's message and nothing is written. 1 when written.
  int ExportarMetaStock(const CString& strRuta);
  // Today's date for the export, YYYYMMDD; a date set here stands for today (0 puts the clock
  // back).
  static long GetFechaHoy();
  static void SetFechaHoy(long lFecha);
  // Documentos/Tablas/ below the application directory, created when missing.
  static CString CarpetaTablas();

protected:
  // The file dialog of table or text files (filter "description|pattern||"), starting in the
  // tables' folder; a file name without "." gets the extension (its folders do not count), so the
  // overwrite prompt asks about the file that will be written. The chosen path, empty when
  // cancelled.
  CString ElegirFichero(BOOL bAbrir, const char* pszFiltro, const char* pszExtension);
  // The steps of the commands; each answers whether the table changed.
  bool ComandoFila(int nItem, long nFila);
  bool ComandoEliminarFilas();
  bool ComandoAlinear(int nItem);
  bool ComandoCabecera();
  bool ComandoBuscarSimbolos(long nFilaElegida);
  bool ComandoAbrir(bool bDesRegistrar);
  void ComandoGuardarComo();
  bool ComandoEliminarColumna(int nCol);
  // The column a column command acts on: the one the menu was opened on (a cell or a top
  // heading), else the current one.
  int ColumnaDelMenu(int col, int section) const;
  // The common end of the commands: a sort column that is gone dropped, the rows sorted again
  // when real-time sort is on, code 777 to the parent.
  void FinComun();
  // The chart document the table lives in is marked modified; so is the table against its file,
  // unless the change was reading it (bTabla false).
  void MarcarModificado(bool bTabla = true);
  // The colour dialog behind SeleccionarColorFondo; false when cancelled.
  bool ElegirColorTexto(int nModo, COLORREF& crColor);
  // The font dialog starting from a font; false (the font as it was) when cancelled.
  bool ElegirFuente(LOGFONT& lf);
  bool m_bUltimaEleccion = false;  // the last font or colour dialog was answered with OK

public:

  // ---- fixed query and spreadsheet links (listatick_consulta.cpp) ----------------------------------------
  void SetConsultaFija(CString strConsulta);
  void RunConsulta();
  CString GetConsultaFija() const { return m_strConsultaFija; }
  void CopiarVinculos();

  // ---- fixed query and links: their own (listatick_consulta.cpp) ------------------------------------------
  // A typed entry or a query read as a search (listatick_entrada.cpp reads it).
  struct st_entrada_busqueda {
    CString texto;          // trimmed, upper-cased, without a leading "@"
    long tipo = 112;        // 112 by code, 111 by name
    long contiene = 0;
    CString mercado = "*";  // the market number right-aligned in four characters, or "*"
    CString busqueda;       // what is looked for
    CString vendor = "01";  // the vendor whose symbols are searched
  };
  static st_entrada_busqueda LeerEntradaBusqueda(const CString& strTexto);
  // Starts the search of a query for row 0 (the language of a typed code); RunConsulta() runs the
  // fixed query.
  void RunConsulta(CString strConsulta);
  // The spreadsheet link block that CopiarVinculos puts on the clipboard.
  CString TextoVinculos();

  DECLARE_MESSAGE_MAP()

protected:
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  LRESULT OnGenerarIntColumnas(WPARAM, LPARAM);
  LRESULT OnDesRegistrarFila(WPARAM, LPARAM);
  LRESULT OnComprobarClipo(WPARAM, LPARAM);
  LRESULT OnRepintaScrollH(WPARAM, LPARAM);
  LRESULT OnRepintaScrollV(WPARAM, LPARAM);
  LRESULT OnVBADeleteRow(WPARAM, LPARAM);

  // ---- user code: routing and checks (listatick_vba.cpp) -------------------------------------------
  // Called on a thread other than the grid's.
  bool FueraDeHilo() const;
  // Sends a block to the parent window and waits; raises the error the call raised on the grid's
  // thread, or an error when no host ran it.
  void EnviarComando(int nCodigo, orv::tablas::BloqueTabla& bloque);
  // The grid index of a row or column argument, inside the grid (else an error).
  long FilaUsuario(const VARIANT& fila);
  int ColumnaUsuario(const VARIANT& col);
  // A cell's back (bFondo) or text colour set or read for user code, routed as the code says.
  void PonerColorVba(int nCodigo, const VARIANT& col, const VARIANT& fila, COLORREF color, bool bFondo);
  COLORREF ColorVba(int nCodigo, const VARIANT& col, const VARIANT& fila, bool bFondo);
  // The field list from the top headings; a new column of user code's set up and named.
  void CamposDeCabeceras();
  void NuevaColumnaVba(int nCol, const CString& nombre);
  // Watched elements added to (nAvisar nonzero) or removed from every macro of a name.
  void AvisarMacros(const CString& macro, const std::vector<_ELEMENTOVBA>& elementos, int nAvisar);
  // The stored macro records of the table just read, each asked for as a macro, in file order. A
  // record that did not become a macro is not kept: the table writes only its macros.
  void CrearMacrosFichero(const std::vector<orv::tablas::MacroFichero>& registros);
  // Symbols user code gave rows, waiting for the grid's own message (row, text).
  std::vector<std::pair<long, CString>> m_aSimbolosVba;

  // Posts WM_COMANDO_TABLA with a code to the parent window.
  void AvisarPadre(int nCodigo);
  // Sorts by the sort column as the direction says, rebuilds the index, shows the arrow.
  void OrdenarPorColumna(int nCol);
  // Starts the edit of a code cell (double click, Enter or a typed character).
  void EmpezarEdicion(int nCol, long nFila);

  CTablaConTicks* m_pTabla;
  CStringArray m_aNombresCampos;    // every quote field's name, in the list's order
  CStringArray m_aCamposColumnas;   // the field of each column; entry 0 is the code column's
  CUIntArray m_aMapaColumnas;       // field n at n - 1: its column, or -2
  int m_nTamanoMapa = 0;
  CString m_strConsultaFija;
  int m_nFilasFichero = 0;
  int m_nReservado = 0;
  int m_nColumnaOrdenInicial = -1;
  int m_nFilasEsperadas = 0;
  int m_nOrdenInicialPendiente = 1;
  int m_nTodasFilasConTick = 0;
  std::vector<st_ptr_fila> m_aPtrFilas;
  CStringArray m_aSimTicker;
  CString m_strNombreTicker;
  CStringArray m_aCodigosTicker;
  CArrayValorComunic m_aRespuestas;   // answers of the current code search
  COLORREF m_crFondoCeldas = 0xFFFFFF;
  COLORREF m_crFondoCodigo = 0x7D7D7D;
  COLORREF m_crFondosCodigo = 0xDCFFFF;
  COLORREF m_crColor1 = 0xE6FFFF;
  COLORREF m_crColor2 = 0xF5F5FF;
  COLORREF m_crFondoCabeceras = 0xCC9966;
  COLORREF m_crFuenteCabecera = 0x000000;
  COLORREF m_crFondoLateral = 0xC8DCDC;
  COLORREF m_crSube = 0xFF0000;
  COLORREF m_crBaja = 0x0000FF;
  COLORREF m_crFuenteGrid = 0x000000;
  int m_nFilaRellenar = 0;
  CString m_strTecleado;
  int m_nTipoBusqueda = 112;
  int m_nReintentos = 0;
  CString m_strMercadoTecleado;
  CString m_strVendorTecleado = "01";
  CString m_strCodigoTecleado;
  CString m_strRuta;
  int m_nRespuestasCerradas = 0;
  int m_nRespuestasEsperadas = 0;
  int m_nModoSilencio = 0;
  CAdmGraficoAbstract* m_pAdmGrafico;
  long m_nUltimaFilaUsada = 0;
  CString m_strNombreTabla;
  int m_nEditando = 0;
  CStringArray m_aCabecerasDefecto;
  std::vector<CMacroTabla*> m_aMacros;
  LOGFONT m_lfCabecera{};
  LOGFONT m_lfResaltado{};
  LOGFONT m_lfGrid{};
  LOGFONT m_lfEsquina{};
  CStringArray m_aCabeceras;
  int m_nColumnaOrden = -2;
  int m_nTipoFlecha = -1;
  int m_nAscendente = 1;
  CUGSortArrowType m_flecha;
  int m_nTipoValor = -1;
  CTipoValorVisible m_valor;
  int m_nOrdenTiempoReal = 0;
  int m_nIdBusqueda = -1;
  int m_nRespuestasRecibidas = 0;
  int m_nModos = 4;
  int m_nParidad = 0;
  COLORREF m_crAntesEdicion = 0;
  long m_nFilaEditada = -1;
  int m_nFocoVisible = 1;
  CString m_strPosiciones;
  CString m_strPrefijo;
  int m_nAlmacenadoEnGrafico = 1;
  bool m_bCambiosSinGrabar = false;
  bool m_bConservarArchivo = false;
  // A tick batch of the feed object is under way; a re-sort waits for its end.
  bool m_bEnLote = false;
  bool m_bReordenarAlFinal = false;
  // Ticks of the initial sort column seen since the first (the five-second fallback).
  DWORD m_dwPrimerTickOrdenInicial = 0;

  // Model members beyond those above: the constructing thread, and the row deletion that user
  // code asks for (kept for it; nothing in the table reads them).
  DWORD m_dwHiloGui = 0;
  VARIANT m_vFilaBorrar{};
  int m_nFilasBorrar = 0;

  // ---- ticks: what a batch changed and the sorts it left due --------------------------------------------
  // Sorts the rows by the initial sort column the first time (or drops a column that is gone);
  // 1 when it sorted.
  int OrdenInicial();
  // A sort by the sort column, run once the batch or the edit allows it; 1 when it sorted.
  int ReordenarPendiente();
  // Notes a cell the batch changed (repainted once by FinLote) or repaints it at once.
  void NotarCelda(int nCol, long nFila);
  bool EditandoCodigo() const { return m_nEditando != 0 || IsEditing(); }
  // A new column's heading (heading font and colours) and cells (no font of their own, this
  // alignment, the next row colour).
  void FormatearColumna(int nCol, short nAlineacion);
  // A data cell in place, holding as its own the text and colours it shows.
  CUGCell* CeldaPropia(int nCol, long nFila);
  // Cells changed and not yet repainted (column and row in one key, each at most once after
  // sorting); a full repaint that waits for the edit to end.
  std::vector<unsigned long long> m_aCeldasCambiadas;
  bool m_bOrdenInicialAlFinal = false;
  bool m_bRepintarTodo = false;
  // The longest text (in characters) each column has been measured for.
  std::vector<int> m_aLargoColumna;
  // The width each column had before it widened by itself to a text (AnchoParaTexto), 0 for one
  // that did not: the width the table file keeps, so that a file changes only when its user
  // changes it. A width the user gives a column (dragging its edge, a font) replaces it.
  std::vector<int> m_aAnchoPropio;
  // The own widths follow the columns: one inserted at nCol, n deleted from nCol, one moved.
  void AnchoPropioInsertado(int nCol);
  void AnchoPropioBorrado(int nCol, int n = 1);
  void AnchoPropioMovido(int nDesde, int nHasta);
};
