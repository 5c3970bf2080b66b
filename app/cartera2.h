// The portfolio windows of the workstation (template 105, ".prf"): the portfolio library's
// document and frame with what only the program gives them, and the two views the program adds.
//
// CDocCartera2: registers its frame with the workspace on new and open and unregisters it on
// close; Save and Save As are enabled only while the portfolio is modified.
// CChildFrmCartera2: after the library's client, an analysis page (caption string 22204) joins the
// tab container, whose scroll bars are hidden; the portfolio object gets the vendor, market and
// symbol tables and is linked below the data-server client, so that it receives the ticks of its
// holdings; a failed page fails the frame. Commands 24424 "Comprar", 24425 "Vender", 24459
// "Imposiciones, dividendos..." and 24426 "Comisiones" go to the active portfolio view. In
// full-screen mode the frame may grow by a screen's height. Destroyed, it unlinks the object.
// CViewCartera2: the holdings view as template 105 creates it.
// CViewAnalisisCartera: the analysis page, a statistics report view of the portfolio.
//
// The report: "<base>_Gral.htm" written anew at every build (never appended to), its texts
// escaped for HTML, in Windows-1252; "Informe.css" (the statistics reports' style) is written
// beside it when missing; the page shows "<base>.htm", the report's index, whose content is the
// capital's table. The base is the portfolio file's path without its
// extension, or <dir>/Temp/<portfolio name> while the portfolio has no file.
#pragma once

#include "base/cstring.h"
#include "portfolio/childfrmcartera.h"
#include "portfolio/doccartera.h"
#include "portfolio/viewcartera.h"
#include "systemsengine/estadisticaview.h"

#include <string>

class CAdmSimbolos;
class CObjectYrb;
class CSistemaCartera;

namespace orv::app {
class CComandosMarco;

// The title line of the report for a title (string 22440) and the portfolio's name.
std::string LineaTituloCartera(const CString& titulo, const CString& nombre);
// The general report's text (UTF-8): the title line, then the table with the capital.
std::string InformeGeneralCartera(const std::string& lineaTitulo, double capital);
std::string InformeGeneralCartera(const CString& titulo, const CString& nombre, double capital);
// The table of the general report: the headings "Concepto" and "Valor" and the row "Capital".
std::string TablaCapitalCartera(double capital);
// The code of the one symbol that `texto` names, read as every box that takes a symbol reads it
// (symbols/simbolotecleado.h: a full code, a ticker or a name, case and accents aside); empty with
// the reason in `error` when it names none or several.
CString CodigoSimbolo(CAdmSimbolos* simbolos, const CString& texto, CString* error = nullptr);
// The report base of a portfolio (see above).
CString BaseInformeCartera(const CString& rutaDocumento, const CString& nombre);
// Writes "<base>_Gral.htm" anew with its title line (and "Informe.css" beside it when missing);
// FALSE when the report could not be written.
BOOL EscribirInformeCartera(const CString& base, const std::string& lineaTitulo, double capital);
}  // namespace orv::app

class CDocCartera2 : public CDocCartera {
  DECLARE_DYNCREATE(CDocCartera2)
public:
  CDocCartera2();
  ~CDocCartera2() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;

protected:
  void OnUpdateGuardar(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  void RegistrarMarco(BOOL bRegistrar);
};

class CChildFrmCartera2 : public CChildFrmCartera {
  DECLARE_DYNCREATE(CChildFrmCartera2)
public:
  CChildFrmCartera2();
  ~CChildFrmCartera2() override;

  // The linked data-server client's object (null when there was none).
  CObjectYrb* GetEnlace() const { return m_pEnlace; }

protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
  void OnComprar();
  void OnVender();
  void OnOtros();
  void OnComision();
  void OnUpdateMovimiento(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  CViewBaseCartera* VistaActiva() const;
  CObjectYrb* m_pEnlace = nullptr;
};

class CViewCartera2 : public CViewCartera {
  DECLARE_DYNCREATE(CViewCartera2)
};

// The analysis page: a statistics report view whose system is the portfolio. Building the report
// runs the base's hooks: the general analysis (the index page "<base>.htm", then "<base>_Gral.htm"
// with the title line of OnTitulo), then the show hook, which navigates to the index.
class CViewAnalisisCartera : public CEstadisticaView {
  DECLARE_DYNCREATE(CViewAnalisisCartera)
public:
  CViewAnalisisCartera();
  ~CViewAnalisisCartera() override;

  // The portfolio (not owned); the base keeps it as the report's system too.
  void SetSistemaCartera(CSistemaCartera* pSistema);
  CSistemaCartera* GetSistemaCartera() const { return m_pSistemaCartera; }
  // The portfolio's report base (see above).
  CString GetBaseInforme() const override;
  // Builds the report and shows it; nothing without a portfolio.
  void HacerInforme() override;
  void OnInitialUpdate() override;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  // ---- the report hooks
  void OnAnalisisGeneral() override;
  void OnTitulo(std::string& pagina) override;
  // The index shows the capital's table.
  std::string ContenidoIndice() override;

private:
  CSistemaCartera* m_pSistemaCartera = nullptr;
};
