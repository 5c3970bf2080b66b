// The vertical ticker: a running list of the trades of a chosen set of symbols. It is a quote-table
// grid (CListaTick) whose rows are trades rather than symbols: the feed object (CTablaTickerTicks,
// tablatickerticks.h) writes each tick of a chosen symbol into the top row, opens a new top row
// when the symbol changes, and the oldest rows are cut from the bottom once the visible-trade
// limit is passed. The side heading of a row shows the symbol's code from its seventh character,
// each column one quote field named by its top heading.
//
// Hosting. The only host is a chart's ticker panel. It builds the pair as a quote-table panel
// does, with the ticker classes in place of the table ones:
//
//   CTablaTickerTicks* tabla = new CTablaTickerTicks(vendors, mercados, simbolos);
//   CTicker* ticker = new CTicker(tabla, nullptr);   // no chart manager
//   tabla->m_pLista = ticker;                         // the feed object owns the grid from now on
//   ticker->SetNumeroOperacionesVisibles(n);          // see below
//   ... AddLink of the feed object, CreateGrid (OnSetup runs), tabla->Inicializate() (the
//   default columns), as for a quote table.
//
// The visible-trade limit. The host reads it from the profile (section "Inicio", key
// "OperacionesPosiciones", default 500: kOperacionesDefecto) and hands it to
// SetNumeroOperacionesVisibles, which keeps it within kOperacionesMinimo..kOperacionesMaximo
// (10..100,000): a value outside is clamped and an Error.log line says so. Once the rows exceed
// the limit N they are cut from the bottom to N / 100 * 50 rows (250 with the default).
//
// Files. A ticker file (".bin", under Documentos/Tablas/, "Ticker Default.bin" unless the user
// chose another) holds the grid kit's layout block (CGridTabla::Serialize), then the trailer:
//   int32  sort column (-2 none), int32 sort direction, int32 real-time re-sort flag,
//   int32  n, then n archive strings: the codes, in registration order.
// Trades are not stored. Reading takes nothing until the whole file was read (the layout goes to a
// scratch grid first); a damaged file leaves the ticker as it was. The panel keeps a ticker in a
// chart document or a command string through the same Serialize.
//
// Registration. The chosen codes are registered with the feed with flag 1. A new symbol selection
// or a ticker file unregisters (flag 0) the codes that leave before it registers its list; a
// cancelled search keeps the selection; the destructor unregisters every code.
//
// Messages to the parent window (the chart, which hands them to the panel): WM_COMANDO_TABLA with
// 1628 (maximise) once set up and from "Maximizar", 1629 (restore) and 888 (close), the grid's
// window in lParam.
//
// GUI thread only.
#pragma once

#include "quotesheets/listatick.h"
#include "yrbcore/arrayex.h"
#include "yrbcore/registros.h"

class CTicker : public CListaTick {
  DECLARE_DYNAMIC(CTicker)
public:
  // Commands of the pop-up menu.
  enum : int {
    ID_TICKER_FUENTE_GRID = 2000,
    ID_TICKER_FUENTE_CABECERA = 2001,
    ID_TICKER_COLOR_FUENTE_GRID = 2009,
    ID_TICKER_COLOR_FONDO_GRID = 2010,
    ID_TICKER_COLOR_FONDO_CABECERA = 2011,
    ID_TICKER_COLOR_FUENTE_CABECERA = 2013,
    ID_TICKER_SEPARADOR_VENTANA = 2016,
    ID_TICKER_CONFIGURAR_SIMBOLOS = 2022,
    ID_TICKER_CONFIGURAR_CABECERA = 3000,
    ID_TICKER_SEPARADOR_1 = 5000,
    ID_TICKER_SEPARADOR_2 = 5001,
    ID_TICKER_SEPARADOR_ESQUINA = 5002,
    ID_TICKER_MAXIMIZAR = 8000,
    ID_TICKER_RESTAURAR = 8001,
    ID_TICKER_ABRIR = 8002,
    ID_TICKER_GUARDAR = 8003,
    ID_TICKER_GUARDAR_COMO = 8004,
    ID_TICKER_CERRAR = 8005,
  };
  static constexpr int kOperacionesDefecto = 500;
  static constexpr int kOperacionesMinimo = 10;
  static constexpr int kOperacionesMaximo = 100000;
  static constexpr int kPorcentajeRetenido = 50;

  CTicker(CTablaConTicks* pTabla, CAdmGraficoAbstract* pAdmGrafico);
  ~CTicker() override;

  // ---- the host's settings -------------------------------------------------------------------
  // The visible-trade limit, clamped to 10..100,000 (an Error.log line when clamped).
  void SetNumeroOperacionesVisibles(int n);
  int GetNumeroOperacionesVisibles() const { return m_nOperacionesVisibles; }
  int GetPorcentajeRetenido() const { return m_nPorcentajeRetenido; }
  // The rows kept after a cut: N / 100 * share, in single precision, truncated.
  int GetFilasRetenidas() const;

  // ---- the chosen symbols ----------------------------------------------------------------------
  // The records chosen in the last confirmed symbol search.
  CArrayValorComunic* GetValores() { return &m_aValores; }
  // The selected codes (both answer the same list).
  CStringArray* GetSimbolosSeleccionados() override { return &m_aSimbolos; }
  CStringArray* GetDirSimbolosSeleccionados() override { return &m_aSimbolos; }
  // The registration records of the selected codes (flag 1), in selection order.
  const CArrayExSin<st_registrar_simbolo>& GetRegistros() const { return m_aRegistros; }
  // Runs the symbol search with the chosen records preselected (mode 1: several symbols). On OK
  // the codes that leave are unregistered, the new selection becomes the ticker's and is
  // registered; a cancel (or a search that could not run) keeps the selection. Answers the
  // search's result (IDOK, IDCANCEL, 2 when the instrument tables are missing).
  virtual int SeleccionarSimbolo(int nModo);
  // Makes `codigos` the selection: the codes that leave are unregistered (flag 0), the list is
  // registered (flag 1). The chosen records are not touched.
  void PonerSimbolos(const CStringArray& codigos);
  // Unregisters every selected code (flag 0), in one call.
  virtual void DesRegistraTabla();
  // Registers the selection again (the feed asked for it).
  void ReRegistrar();

  // ---- the grid ----------------------------------------------------------------------------------
  void OnSetup() override;
  int OnMenuStart(int col, long row, int section) override;
  void OnMenuCommand(int col, long row, int section, int item) override;
  // Inserts a formatted row at nFila (appends with -1); past the visible-trade limit the rows
  // are cut from the bottom to the retained share and everything is redrawn.
  void AnadirFila(int nFila) override;
  // The default columns: the quote fields at positions 4, 0, 28, 29 and 8 of the field list, in
  // that order; positions the list does not have are skipped.
  void CabecerasDefecto() override;
  void CargarCabecera() override {}
  void GrabarCabecera() override {}
  // Makes the columns match the heading list, in its order (columns of headings that are gone are
  // deleted; rows keep their cells in the columns that stay).
  void Refrescar() override;
  // Re-applies the fonts and colours to every cell.
  void ReCalcular() override;
  void ResaltaUltimo(int, long) override {}
  void RepintarDif(int, double) override {}
  virtual void AjustarAnchoCabecera() {}
  // Adds the window commands to the pop-up menu.
  virtual void CargarMenuEsquina();
  // "Configurar Cabecera...": the heading dialog on the current columns, then Refrescar.
  void ConfigurarCabecera();
  // A trade cell is not a symbol entry: a double click or a typed character starts no edit.
  void OnDClicked(int, long, RECT*, POINT*, BOOL) override {}
  void OnCharDown(UINT*, BOOL) override {}

  // The heading list (the columns wanted, in order) and the previous-heading list (the columns as
  // they stood before a heading change).
  CStringArray& GetCabeceras() { return m_aCabecerasTicker; }
  CStringArray& GetCabecerasAnteriores() { return m_aCabecerasAnteriores; }
  // The table's sort state, as a ticker file keeps it.
  void SetEstadoOrden(int nColumna, int nAscendente, int nTiempoReal);

  // ---- painting held for a batch of ticks -----------------------------------------------------
  // Between InicioTicks and FinTicks nothing is painted; FinTicks paints the grid once when
  // anything changed meanwhile. Nested calls are counted.
  void InicioTicks();
  void FinTicks();

  // ---- files -------------------------------------------------------------------------------------
  // Writes or reads a ticker (see the header comment). Reading a damaged ticker throws the
  // archive's exception and changes nothing.
  void Serialize(CArchive& ar) override;
  // Reads a ticker file; on any error the ticker is unchanged and "No se pudo leer el archivo del
  // ticker." is shown. 1 when read.
  int CargarGrid(CString strRuta);
  // Writes a ticker file (a temporary file renamed over the target); on any error the old file is
  // kept and "No se pudo guardar el archivo del ticker." is shown. 1 when written.
  int GrabarGrid(CString strRuta);
  // The file last opened or saved; empty until then.
  CString GetFichero() const { return m_strFichero; }
  void SetFichero(const CString& strRuta) { m_strFichero = strRuta; }
  // "Abrir...", "Guardar" and "Guardar como..." (menu 8002 to 8004); 1 when done.
  int Abrir();
  int Guardar();
  int GuardarComo();
  // Documentos/Tablas/ below the application directory, created when missing; and the default
  // file there, "Ticker Default.bin".
  static CString CarpetaTicker();
  static CString FicheroDefecto();

  DECLARE_MESSAGE_MAP()

protected:
  // The kit's colours and heading font take the table's (the property pages set those), so that
  // one colour set rules the ticker.
  void ColoresDeTabla();
  // The codes of `anteriores` that `nuevos` does not hold are unregistered (flag 0), in one call.
  void DesRegistrarSalientes(const CStringArray& anteriores, const CStringArray& nuevos);
  // The selection becomes `codigos` (list and registration records, flag 1).
  void AsignarSeleccion(const CStringArray& codigos);
  // Heading cells, side headings and a column's cells as the ticker formats them.
  void FormatearCabeceraColumna(int nCol);
  void FormatearCeldasColumna(int nCol);
  // The side heading of every row takes the top heading of column 0's font, colour or back
  // (what the heading choices change).
  void AplicarCabeceraLateral();

  CString m_strFichero;
  CArrayExSin<st_registrar_simbolo> m_aRegistros;
  CArrayValorComunic m_aValores;
  int m_nOperacionesVisibles = kOperacionesDefecto;
  int m_nPorcentajeRetenido = kPorcentajeRetenido;
  CStringArray m_aSimbolos;
  CStringArray m_aCabecerasTicker;
  CStringArray m_aCabecerasAnteriores;
  // Painting held (InicioTicks), and whether anything changed meanwhile.
  int m_nTicksEnCurso = 0;
  bool m_bPintarAlFinal = false;

  friend class CTablaTickerTicks;
};
