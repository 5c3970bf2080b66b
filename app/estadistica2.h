// The statistics windows of the workstation (template 103, ".stk"): the statistics document with
// what only the program gives it, the statistics command of the charts (24440) and the statistics
// converter (24704).
//
// CEstadisticaDoc2: SetSistema names the window after the system, "<dir>/Datos/Estadistica/<the
// system's information text made a file name>.stk" (in the recent-file list), computes the
// statistics and counts as modified. SeleccionarSistema takes a chart's list of systems: the
// excluded ones are dropped; of several the user chooses one (CDialogSeleccionSistemas), one is
// taken as it is, none does nothing. Opening a file shows its report. The window is registered
// with the workspace from its making or opening until it closes, or until it is left unsaved at
// the closing confirmation. Closing a modified window asks the framework's question (61699) with
// the path, else the title, else "Sin título": Yes saves (a failed save keeps the window open),
// No closes without saving, Cancel keeps the window open and registered. While a statistics window
// is active File Open does nothing; Save is enabled while the window is modified, Save As always.
//
// RegistrarEstadistica (start-up): template 103 takes its classes, the engine gets the statistics
// calculator and its result items, the charts their statistics command, and the main frame's
// command 24704 runs the converter (CStk2Txt).
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "systemsengine/estadisticadoc.h"
#include "systemsengine/resultadosestadistica.h"
#include "ui/core/msgmap.h"

#include <vector>

class CCmdUI;
class CMultiGraphView;
struct tagFUENTE_DATOS;

namespace orv::app {
class CComandosMarco;

// Everything the statistics windows need from the program (once is enough; again changes nothing).
void RegistrarEstadistica(CComandosMarco& comandos);
// The result items of the statistics with their names, in the order of their ids. A triple's
// third representation is named for what it is (points scaled by the last exit over the first
// entry price); the representations that repeat another's figure or are not tracked (buying and
// holding's third, the cumulated net's peak's third) are left out.
std::vector<tagRESULTADO_ESTADISTICA> ResultadosEstadistica();
// The file of a system's statistics: <dir>/Datos/Estadistica/<info made a file name>.stk.
CString RutaEstadistica(const CString& info);
// The statistics command of a chart: a new statistics window for the chart's systems; the window
// goes again when no system is chosen. The new document, or null.
CDocument* AbrirEstadistica(const std::vector<tagFUENTE_DATOS>& sistemas);
// The systems a chart offers for its statistics: the list without the excluded ones.
std::vector<tagFUENTE_DATOS> SistemasElegibles(const std::vector<tagFUENTE_DATOS>& sistemas);
}  // namespace orv::app

class CEstadisticaDoc2 : public CEstadisticaDoc {
  DECLARE_DYNCREATE(CEstadisticaDoc2)
public:
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;
  BOOL SaveModified() override;
  BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE) override;

  void SetSistema(const tagFUENTE_DATOS& fuente) override;
  // TRUE when a system was taken.
  BOOL SeleccionarSistema(const std::vector<tagFUENTE_DATOS>& sistemas);

protected:
  void OnAbrirInerte();
  void OnUpdateGuardar(CCmdUI* pCmdUI);
  void OnUpdateSiempre(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  void RegistrarMarco(BOOL bRegistrar);
  // A report made from a chart and not saved yet: Save is on for it although nothing changed.
  BOOL m_bSinGuardar = FALSE;
};
