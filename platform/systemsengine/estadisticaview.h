// The report view of a statistics window: an HTML view that writes the report of a trading system
// as HTML files and shows them.
//
// The report lies at its base path (GetBaseInforme: the document's report name unless a base path
// was set): "<base>.htm" is the index page, "<base>_Gral.htm" the general page. Building it
// (HacerInforme) runs the report hooks in this order: the general analysis (OnAnalisisGeneral),
// then the show hook (OnMostrarInforme). The general analysis makes the index page
// (HacerHojaIndice("_Gral")) and the general page, whose title line comes from the title hook
// (OnTitulo). By default the general page lists every result item of the statistics with its value,
// one table row each, and the index page shows the same table under its links; the show hook
// navigates to "<base>.htm". A subclass reporting on another kind of system (SetSistema) overrides
// the hooks. Every text written into a page is HTML-escaped; the pages are Windows-1252 and say so;
// a page that cannot be written is left out without a message.
//
// The report is built again whenever the document changes (OnUpdate) and when the view first shows.
#pragma once

#include "base/cstring.h"
#include "systemsengine/resultadosestadistica.h"
#include "ui/html/htmlview.h"

#include <string>
#include <vector>

class CEstadisticaDoc;
class CObjectYrb;

namespace orv::estadistica {

// The head of a page: Windows-1252, the title, the report's style.
std::string CabeceraPagina(const CString& titulo);
// The style of the report's classes (Titulo, Indice, Cabecera, Cuerpo0, CuerpoPar, Cuerpo1).
const char* HojaEstilo();
// The title line "<center class=Titulo><br>%s: %s<br><br></center>" of a heading and a name.
std::string LineaTitulo(const CString& encabezado, const CString& nombre);
// The table of the results ("Concepto", "Valor"), or the notice that there are none.
std::string TablaResultados(const std::vector<tagVALOR_ESTADISTICA>& valores, BOOL bHayResultados);
// A whole page: head, title line, body, end.
std::string Pagina(const CString& titulo, const std::string& lineaTitulo, const std::string& cuerpo);
// The links of the index page to the report's pages (suffixes such as "_Gral"), relative to the
// index: "<name of base><suffix>.htm".
std::string EnlacesIndice(const CString& base, const std::vector<CString>& sufijos);
// The caption of a page of the index: "General" for "_Gral", else the suffix without its "_".
CString NombrePagina(const CString& sufijo);

}  // namespace orv::estadistica

class CEstadisticaView : public CHtmlView {
  DECLARE_DYNCREATE(CEstadisticaView)
public:
  CEstadisticaView();
  ~CEstadisticaView() override;

  // The statistics document of the view, or null when the view shows another kind of document.
  CEstadisticaDoc* GetDocumentoEstadistica() const;

  // The system the report is about (not owned). The statistics report reads its document; a
  // subclass keeps its own system here.
  void SetSistema(CObjectYrb* pSistema) { m_pSistema = pSistema; }
  CObjectYrb* GetSistema() const { return m_pSistema; }

  // The report base path: the one set, else the statistics document's report name.
  virtual CString GetBaseInforme() const;
  void SetBaseInforme(const CString& base) { m_strBaseInforme = base; }

  // Builds the report and shows it.
  virtual void HacerInforme();
  // The index page "<base>.htm": the title line, a link to each page of the report made so far
  // (`sufijo` added to them), then the index's content (ContenidoIndice). FALSE when it cannot be
  // written.
  BOOL HacerHojaIndice(const char* sufijo);
  const std::vector<CString>& GetPaginas() const { return m_Paginas; }

  void OnInitialUpdate() override;

protected:
  // ---- the report hooks
  virtual void OnAnalisisGeneral();
  virtual void OnTitulo(std::string& pagina);
  virtual void OnMostrarInforme();
  // What the index page shows under its links: the results table by default.
  virtual std::string ContenidoIndice();

  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

private:
  CObjectYrb* m_pSistema = nullptr;
  CString m_strBaseInforme;
  std::vector<CString> m_Paginas;
};
