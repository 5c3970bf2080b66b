// The alerts centre of the workstation (template 104, ".alr"): the centre's document and frame with
// what only the program gives them, the centre's opening at start and its command.
//
// CAlertasDoc2: hangs below the data-server client's link object (SetObjYrbRT), owns a quote-table
// feed object on the application's vendor, market and symbol tables (held, so a swap of the
// client's tables leaves them alive), and is what the client hands its alert calls to
// (CClienteRT::Alertas). A new centre registers its frame with the workspace, takes the path
// <dir>/Datos/General/Alertas.Alr and saves itself there at once, unless a file is already there:
// a centre never writes over a file it did not read. Whatever path it takes, its title stays
// "Centro de alertas". Save and Save As are always disabled; closing
// saves a changed centre without a question; a file that does not read is reported by the opening
// (AbrirCentroAlertas), not by a box of the framework.
//
// CAlertasChildFrm2: the frame on the configuration storage; it grows by a screen's height while
// the main frame shows a window full screen.
//
// AbrirCentroAlertas (the start-up's step): with no centre yet and the folder Datos/General/ at
// hand, the file is opened hidden; when it does not read it is moved aside to the first free name
// of "Alertas.Alr.bad", "Alertas.Alr.bad2", ..., the user is told (IDS_ALERTAS_ILEGIBLE) and a new,
// empty centre begins; without a file a new centre begins. The centre gets the title "Centro de
// alertas", its path (not in the recent files) and its frame's one-second timer.
//
// A fired alert that reaches the centre while it is hidden is told on the main frame's status bar
// (CAlertasDoc::TextoDisparo): what fired, on which object and chart, at which price.
//
// Command 25730 shows the hidden centre (opening it first when there is none) or hides the shown
// one; it is checked while the centre shows.
#pragma once

#include "alerts/alertaschildfrm.h"
#include "alerts/alertasdoc.h"
#include "base/cstring.h"
#include "base/types.h"
#include "charts/clientert.h"

#include <memory>

class CDocTemplate;
class CTablaConTicks;

inline constexpr UINT IDS_ALERTAS_ILEGIBLE = 32910;     // the file was moved aside
inline constexpr UINT IDS_ALERTAS_NO_APARTADO = 32911;  // ... and could not be

namespace orv::app {
class CComandosMarco;
// "C&entral de alertas" (25730): shows or hides the centre; checked while it shows.
void RegistrarComandosAlertas(CComandosMarco& comandos);
// <dir>/Datos/General/Alertas.Alr.
CString RutaCentroAlertas();
// The first of "<ruta>.bad", "<ruta>.bad2", "<ruta>.bad3", ... that does not exist.
CString RutaApartada(const CString& ruta);
// The start-up's step (see above), through the alerts template.
void AbrirCentroAlertas(CDocTemplate* pPlantilla);
// Shows the centre when hidden, hides it when shown (command 25730).
void MostrarOcultarCentroAlertas();
// Whether the centre is open and shows.
BOOL CentroAlertasVisible();
}  // namespace orv::app

class CAlertasDoc2 : public CAlertasDoc, public CClienteRT::Alertas {
  DECLARE_DYNCREATE(CAlertasDoc2)
public:
  CAlertasDoc2();
  ~CAlertasDoc2() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;
  BOOL SaveModified() override;
  void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE) override;
  void ReportSaveLoadException(const char* lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;

  CTablaConTicks* GetTablaConTicks() const { return m_pTabla.get(); }

  // ---- CClienteRT::Alertas: the client's alert and order calls
  int DispararAlerta(int nReservado, st_Alertas alerta) override;
  int SetAlerta(int nOperacion, int nReservado, st_Alertas alerta) override;
  int SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones) override;
  int SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes) override;
  int SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes) override;
  int SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes) override;
  int BorrarPosiciones(LPARAM lSistema) override;
  void Refrescar(void* p) override;
  void NuevaBarra(void* p) override;

protected:
  void OnUpdateDeshabilitado(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  void RegistrarMarco(BOOL bRegistrar);
  std::unique_ptr<CTablaConTicks> m_pTabla;
};

class CAlertasChildFrm2 : public CAlertasChildFrm {
  DECLARE_DYNCREATE(CAlertasChildFrm2)
public:
  CAlertasChildFrm2();

protected:
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
};
