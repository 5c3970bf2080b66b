// CVistaContenedor: one tab page of the news window, the page of one agency. A static splitter
// of two rows holds the news list (CViewNoticias) above the story pane (CViewContenido).
//
// The page keeps its agency and the fields of its news query: type, language, a fourth field that
// is always "*", and priority. RealizarConsultaNoticias sends the query through the document's own
// link object when the data server is reachable; otherwise timer 1 retries it every 5 s until it
// has been sent once.
#pragma once

#include "newsroom/noticia.h"
#include "ui/docview/splitter.h"
#include "ui/docview/view.h"

class CDocument;
class CObjectYrb;
class CViewNoticias;
class CViewContenido;

class CVistaContenedor : public CView {
  DECLARE_DYNCREATE(CVistaContenedor)
public:
  static constexpr UINT_PTR kTimerConsulta = 1;
  static constexpr UINT kEsperaConsulta = 5000;  // ms
  // Event of the link object that carries a news query to the data server.
  static constexpr int kEventoConsulta = 6;

  CVistaContenedor();
  ~CVistaContenedor() override;

  void OnDraw(CDC* pDC) override;

  void SetAgencia(const tagAgenciaNoticias& agencia) { m_agencia = agencia; }
  const tagAgenciaNoticias& GetAgencia() const { return m_agencia; }
  // Whether the page's agency code is exactly `codigo`.
  BOOL IsAgencia(const CString& codigo) const;

  // The panes: null when the splitter or the pane could not be made.
  CViewNoticias* GetViewNoticias() const;
  CViewContenido* GetViewHtml() const;
  CSplitterWnd& GetSplitter() { return m_wndSplitter; }

  void SetDocument(CDocument* pDocument) { m_pDocument = pDocument; }

  // The query fields; the fourth stays "*".
  void SetCamposConsulta(const CString& tipo, const CString& idioma, const CString& prioridad);
  // The query text: agency code, type, language, fourth field and priority, each followed by the
  // byte 0x02.
  CString TextoConsulta() const;
  // Sends the query or arms the retry timer; 0.
  int RealizarConsultaNoticias();

  // The current and minimum height of the list's row of the splitter; setting them lays the
  // splitter out again.
  void GetAlturaLista(int& actual, int& minima) const;
  void SetAlturaLista(int actual, int minima);

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  // The news document's own link object, through which the query goes (null without one).
  CObjectYrb* EnlaceDocumento() const;

  CSplitterWnd m_wndSplitter;
  tagAgenciaNoticias m_agencia;
  CString m_strTipo = "*";
  CString m_strIdioma = "*";
  CString m_strCuarto = "*";
  CString m_strPrioridad = "*";
};
