// COGOptimizer: the optimizer panel, a grid panel that runs the parameter optimisation of one
// trading system of the chart (COptimizer) and shows its results grid inside the pane.
//
// The system: the one the panel was made with, or one of the chart's trading systems whose
// exclusion flag is clear (an optimizer's copies have it set): with several the user chooses in
// CDialogSeleccionSistemas, with one it is used, with none the panel removes itself. A chart being
// restored skips the choice; its results come back through SetCommand. A system on a specially
// compressed series removes the panel silently; one without an optimisable parameter shows "El
// sistema no tiene parámetros para optimizar" and removes the panel. A new optimisation (not a
// chart being restored) first asks for the ranges of its parameters (CDialogRangosOptimizacion,
// offering those remembered for the system); Cancel there removes the panel.
//
// The grid (the optimizer's, control id 1445) is made maximised on the pane. Every access to it
// (painting, the mouse, the geometry, the updates) is made under the optimizer's lock. Mouse
// messages to the grid's sub-windows are posted; a press with Ctrl toggles the selection.
//
// The grid sorts by the heading clicked, and a double click on a row (or its menu's "Aplicar al
// sistema") gives the system that row's parameters (COptimizer::AplicarFilaDeGrid).
//
// Messages (WM_COMANDO_TABLA through OnMessageGDI): lParam the optimizer: 778 removes the panel;
// any other code is an update block's handle (grid/actualizacion.h), applied when it is a live
// block of at least 259 bytes and freed on every path. lParam the grid window: 777 repaints the
// chart, 1628 maximises, 1629 restores.
//
// Command string: the base's fields, then 310 (maximised), 311 (the results' name) and 159 (the
// source id of the system, as the system's own record names it). A chart being restored makes the
// panel before it knows which system it served: once the chart's sources are back the engine hands
// the panel the system's new entry (OnSetFuentePadreByID), and the run resumes after the rows read. A name
// without a folder is a stream of the chart document's storage (RegMsg_MultiGraphView_Command
// 0x20000 reads it, 0x20001 writes it; the first save asks the document for a new name and keeps
// it, every later one writes under it); a name with a folder is a results file. Results are
// written whenever the chart is stored, by CrearCommand or Serialize, whichever comes first.
#pragma once

#include "figures2/panelgrid.h"
#include "systemsengine/optimizador.h"

#include <vector>

class CSistema;

class COGOptimizer : public COGPanelGrid {
  DECLARE_DYNAMIC(COGOptimizer)
public:
  static constexpr UINT kIdGrid = 1445;
  static constexpr UINT kCodigoRetirar = 778;
  static constexpr UINT kCodigoRepintar = 777;
  static constexpr UINT kCodigoMaximizar = 1628;
  static constexpr UINT kCodigoRestaurar = 1629;

  COGOptimizer(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pSistema,
               CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  // Stops the optimizer's worker and deletes it.
  ~COGOptimizer() override;

  int InitInstance() override;
  void Inicializate() override {}
  // The optimizer made on the system, the grid laid out, the run started unless a chart is being
  // restored. FALSE when the panel removed itself.
  virtual BOOL CrearOpt();
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonDblClk(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnRButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnRButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnContextMenu(CWnd*, CPoint, CPoint) override { return 1; }
  int OnMessageGDI(UINT nCodigo, LPARAM lParam) override;
  void OnSize(UINT nType, CRect& rect) override;
  void OnVScroll() override;
  void GetRect(CRect* pRect) override;
  void Maximizar() override;
  void Restaurar() override;
  CString GetCaption() override;
  void EstadoObjetoCambiado(int) override {}

  CString GetCommand() override;
  CString CrearCommand() override;
  void SetCommand(CString strCommand) override;
  void Serialize(CArchive& ar) override;
  // The chart's data-source manager holds the panel's system at entry nEntrada again (a restored
  // chart): a panel without a system takes it when it is a trading system not excluded, gives it to
  // its optimizer and resumes the run.
  void OnSetFuentePadreByID(int nEntrada) override;
  // The source id of the system as the command string carries it (-1 without one).
  int GetIdSistema() const;

  CQV_Grid* GetGridPanel() const override;
  COptimizer* GetOptimizer() const { return m_pOptimizer; }
  CSistema* GetSistema() const;
  CString GetNombreResultados() const { return m_strResultados; }

protected:
  void OnInitialUpdate();
  // The results into the chart document (or their file); the name kept.
  void GuardarResultados();
  // The results read back from the kept name.
  void CargarResultados();
  // The ranges of a new optimisation of the system, asked of the user (CDialogRangosOptimizacion,
  // starting from those remembered for the system) and remembered; FALSE when the user cancels.
  virtual BOOL PedirRangos(CSistema& sistema, std::vector<COptimizer::tagRANGO_OPT>& rangos);

  COptimizer* m_pOptimizer = nullptr;
  CString m_strResultados;
  int m_bNotificando = 0;
  // The results were written for the store under way.
  int m_bGuardado = 0;
  // The system's source id read from the command string, kept until the system is back.
  int m_nIdSistema = -1;
};

namespace orv::optimizador {

inline constexpr int kCampoMaximizada = 310;
inline constexpr int kCampoResultados = 311;
// The system's source id: the field that names a source in the records of the chart's series.
inline constexpr int kCampoIdSistema = 159;

}  // namespace orv::optimizador

namespace orv {

// Registers the panel's class under its type code and the optimizer role.
void RegistrarClasesOptimizer();

}  // namespace orv
