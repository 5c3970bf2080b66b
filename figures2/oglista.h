// COGLista: the quote-table panel, a chart object that shows a live quote table inside a chart
// pane. It owns the table's feed object (CTablaConTicks) and, through it, the grid (CListaTick).
//
// The grid-panel base (panelgrid.h) holds the mechanics shared with the other grid panels. The
// grid is a real window, a child of the chart window (control id 123), with an empty window
// region: it never shows by itself. The panel paints it into the chart's picture (Pintar), and
// whatever the grid redraws on its own (a cell that ticked, the in-cell editor) goes through the
// device context the chart lends it (SetCallBackDC). The grid never receives the mouse from the
// system either: the chart hands its mouse events to the panel, which sends them on to the grid's
// six sub-windows (cell area, column heading, row heading, corner button, vertical and horizontal
// scroll bar) in their own client coordinates. A press on the column heading, the row heading or
// the corner button captures the moves and the release for that sub-window until the release.
//
// Live data: the feed object hangs below the panel (AddLink), the panel below its chart and the
// chart below the data-server client, so that the table's registrations and searches travel up to
// the client and the ticks of its codes and the answers of its searches come back down to it. The
// links stay until the panel goes: the table's codes are withdrawn through them as it is deleted.
//
// Messages of the grid (WM_COMANDO_TABLA, handed over by the chart engine through OnMessageGDI,
// with the grid's window in lParam): 777 the chart redraws, 888 the pane removes the panel, 1628
// maximise, 1629 restore, 1630 the grid's open-table dialog (DialogoAbrir). The engine's
// kMensajeAbrirTabla hands the panel a table's name or path (Open). User code's grid operations
// called off the GUI thread (codes 2030 to 2060, lParam an argument block naming its grid, see
// quotesheets/comandotabla.h) are repeated on the panel's grid when the block names it. Anything
// else answers 0, so that the engine offers it to its other objects.
//
// A new table's grid asks for its open-table dialog once it is set up (1630, posted). A panel that
// was given its table first (Open, as "Abrir Tabla en ventana nueva" does right after making it)
// answers that request without a dialog: the user already chose the file.
//
// Rectangles: the panel's own rectangle is kept relative to the top-left corner of its pane's
// window rectangle; the grid window's rectangle is in chart-window coordinates. Maximised, the
// panel fills its pane below the caption line.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "chartbase/objetografico.h"
#include "chartbase/trackerbasico.h"
#include "figures2/panelgrid.h"

#include <initializer_list>
#include <memory>
#include <vector>

class CDC;
class CListaTick;
struct SAFEARRAY;
class CQV_Grid;
class CRgn;
class CTablaConTicks;
class CWnd;

class COGLista : public COGPanelGrid {
  DECLARE_DYNAMIC(COGLista)
public:
  // The grid window's control id.
  static constexpr UINT kIdGrid = 123;
  // The chart view's "RegMsg_MultiGraphView_Command": the chart document keeps a table by name.
  static const UINT REGMSG_MGFX_CONTROL;

  // Rectangle, pane, chart manager, sized-by-user flag, source, parent, scale, and an integer the
  // panel does not use. The table is made by Inicializate.
  COGLista(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, int bTamanoUsuario,
           CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  // Deletes the feed object (and with it the grid, whose registrations go).
  ~COGLista() override;

  // ---- the engine's calls ----------------------------------------------------------------------------
  // Makes the table the first time (Inicializate); nonzero when the table exists.
  int InitInstance() override;
  // Makes the feed object on the chart's symbol, market and vendor tables, the grid on it, and
  // lays the grid window out (OnInitialUpdate).
  void Inicializate() override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  // Selected, over the chart's picture: the in-cell editor while a cell is edited.
  void OnHighLight(CDC* pDC, int bSuprimir, int nPrimera, int nUltima) override;
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonDblClk(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnRButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnRButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  // A character for the table: WM_KEYDOWN, then WM_KEYUP, with the character and the flags, to the
  // window that has the focus (the grid's cell area when the chart window has it). Answers 1.
  int OnChar(UINT nChar, UINT nRepCnt, UINT nFlags, LPARAM lParam) override;
  // The chart shows no menu of its own over the panel: 1.
  int OnContextMenu(CWnd* pWnd, CPoint ptPantalla, CPoint ptCliente) override;
  int OnMessageGDI(UINT nCodigo, LPARAM lParam) override;
  CString GetCaption() override { return GetNombreTabla(); }
  void EstadoObjetoCambiado(int) override {}
  // The table travels inside the command string itself: nothing is left to free.
  void OnDragEffect(int nEfecto) override;

  // ---- command string --------------------------------------------------------------------------------
  // The base's fields, then 310 (maximised), 3-6 (the panel's rectangle) and, when the chart is
  // stored into its document, 311 (the table's name in the document, saved there first), else
  // 1851: the table itself, the bytes of the grid's Serialize in base64.
  CString GetCommand() override;
  CString CrearCommand() override;
  // Reads those fields back: the rectangle, the table from field 1851 (when its text does not decode
  // or the grid does not read it, the table stays as it was and Error.log says so) or by name.
  void SetCommand(CString strCommand) override;

  // ---- property pages -----------------------------------------------------------------------------------
  // "Generales" (name), "Fuentes" (fonts and backgrounds), "Modos" (row colours, up/down marks).
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  // The rows back into the grid; a font goes to the grid when anything of it changed.
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  // ---- the panel's own operations --------------------------------------------------------------------
  // Keeps the silent mode and hands it to the grid when the grid exists.
  void SetModoSilencio(int nModo);
  int GetModoSilencio() const { return m_nModoSilencio; }
  // The table's name (its file's name without folder and extension); the object's name when the
  // table has none.
  CString GetNombreTabla();
  // Brings the table in by name: a name with a folder part is a table file, read by the grid
  // (CargarTabla); a bare name is a table the chart document keeps. The grid's stored-in-chart
  // flag follows (0 for a file). Nothing happens before the table exists. 1 when a table was read.
  virtual int Open(CString strNombre);
  // Writes the table: a bare name into the chart document (which gives it a name of its own with
  // bNuevoNombre; the name comes back in *pNombre), a path to a table file. 1 when it was handed on.
  virtual int Save(CString* pNombre, int bNuevoNombre);
  // A table macro of the grid (CrearMacro); 0.
  virtual int NuevaMacroTabla(CString strNombre, SAFEARRAY* pParametros);
  // The table's bytes as the grid's Serialize writes them, and a table read back from such bytes:
  // read whole or not at all (FALSE: the table is as it was).
  std::vector<BYTE> SaveInMem();
  BOOL LoadInMem(const std::vector<BYTE>& bytes);
  // The name the panel keeps for its table (the last one Open was given).
  CString GetNombreGuardado() const { return m_strNombreTabla; }

  CTablaConTicks* GetTabla() const { return m_pTabla; }
  CTrackerBasico* GetTrackerLista() const { return m_pTrackerPanel; }
  CListaTick* GetLista() const;
  CQV_Grid* GetGridPanel() const override;
  // The three capture flags (corner button, column heading, row heading).
  int GetCapturaEsquina() const { return m_bCapturaEsquina; }
  int GetCapturaCabecera() const { return m_bCapturaCabecera; }
  int GetCapturaLateral() const { return m_bCapturaLateral; }

protected:
  // The grid window made and placed, its drawing through the chart, its empty region, the feed
  // object's columns.
  void OnInitialUpdate();
  // The property values read from the grid when the pages open.
  void LeerValoresGrid();
  // The indices of the property rows (-1: not shown).
  struct FilasPropiedades {
    int nNombre = -1, nFuenteCabecera = -1, nFondoCabecera = -1, nFuenteGrid = -1, nFondoGrid = -1;
    int nFondoCodigo = -1, nFondosCodigo = -1, nContinuo = -1, nColor1 = -1, nColor2 = -1;
    int nSubeBaja = -1, nSube = -1, nBaja = -1;
  } m_filas;
  // The rows every table panel shows first, on a fresh row array: the name ("Generales"), the
  // heading's and the data's fonts and back colours ("Fuentes").
  void AnadirFilasComunes();
  // The values of those rows taken back into the panel's members.
  void TomarFilasComunes();
  // The property editor given the rows, titled with the object's name, with these pages, shown.
  void AbrirEditor(CEditorPropiedades* editor, std::initializer_list<const char*> paginas);
  CTablaConTicks* m_pTabla = nullptr;  // owned; it owns the grid
  int m_bCapturaEsquina = 0;
  int m_bCapturaCabecera = 0;
  int m_bCapturaLateral = 0;
  int m_nModoSilencio = 0;
  CString m_strNombreTabla;
  // Open was given a table: the grid's set-up request for the open-table dialog is not for it.
  int m_bTablaDada = 0;

  // Property values (see OnMostrarPropiedades) and the rows that show them.
  LOGFONT m_lfCabecera{};
  LOGFONT m_lfGrid{};
  COLORREF m_crFuenteCabecera = 0;
  COLORREF m_crFuenteGrid = 0;
  int m_bModoContinuo = 0;
  COLORREF m_crColor1 = 0;
  COLORREF m_crColor2 = 0;
  int m_bModoSubeBaja = 0;
  COLORREF m_crSube = 0;
  COLORREF m_crBaja = 0;
  COLORREF m_crFondoCabeceras = 0;
  COLORREF m_crFondoCeldas = 0;
  COLORREF m_crFondoCodigo = 0;
  COLORREF m_crFondosCodigo = 0;
  LOGFONT m_lfCabeceraAntes{};
  LOGFONT m_lfGridAntes{};
};

namespace orv::lista {

// Command-string fields of the panel.
inline constexpr int kCampoMaximizada = 310;
inline constexpr int kCampoIzquierda = 3;
inline constexpr int kCampoArriba = 4;
inline constexpr int kCampoDerecha = 5;
inline constexpr int kCampoAbajo = 6;
inline constexpr int kCampoNombreTabla = 311;
inline constexpr int kCampoTabla = 1851;
// The smallest panel the user draws.
inline constexpr int kLadoMinimo = 90;
// The wParam of the chart view's "RegMsg_MultiGraphView_Command": a stream of the chart document
// read into the grid, the grid written into one.
inline constexpr WPARAM kAbrirEnDocumento = 0x20000;
inline constexpr WPARAM kGuardarEnDocumento = 0x20001;

// Two fonts are the same when every member and the face name are.
bool MismaFuente(const LOGFONT& a, const LOGFONT& b);

}  // namespace orv::lista

namespace orv {

// Registers the panel's class under its type code and the quote-table role.
void RegistrarClasesLista();

}  // namespace orv
