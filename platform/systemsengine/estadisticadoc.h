// The statistics window of a trading system: CEstadisticaDoc (the system's information text, its
// closed trades and their statistics), CEstadisticaFrame and, in estadisticaview.h, the report view.
//
// SetSistema takes one system of a chart (a tagFUENTE_DATOS whose source is a CSistema): its
// information text and a copy of its closed trades, so that the window outlives the chart.
// Inicializate computes the statistics of the trades kept (resultadosestadistica.h) and has the
// views build their report again. The file (".stk", archivoestadistica.h) keeps the text and the
// trades; opening it computes the statistics again. A file that does not read opens nothing and
// says why.
//
// The report's name (the report files' path without their ".htm") is the document's path (or the
// path of the file being opened) without its extension, or, while the document has no path, <dir>/Temp/ and the system's information
// text made a file name (NombreArchivoSistema).
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "systemsengine/negocio.h"
#include "systemsengine/resultadosestadistica.h"
#include "ui/docview/doc.h"
#include "ui/docview/mdi.h"

#include <vector>

struct tagFUENTE_DATOS;

// A text made a file name: path separators, "..", control characters and < > : " | ? * become
// "_", blanks at both ends are cut, at most 100 characters (whole UTF-8 characters), "Sistema"
// when nothing is left.
CString NombreArchivoSistema(const CString& texto);

class CEstadisticaDoc : public CDocument {
  DECLARE_DYNCREATE(CEstadisticaDoc)
public:
  CEstadisticaDoc();
  ~CEstadisticaDoc() override;

  // One system of a chart; a source that is not a trading system leaves the document as it was.
  virtual void SetSistema(const tagFUENTE_DATOS& fuente);
  // The same from what a system gives (the trades closed, in closing order).
  void SetDatosSistema(const CString& info, const std::vector<tagNEGOCIO>& negocios);
  // Computes the statistics of the trades kept and updates the views.
  virtual void Inicializate();

  const CString& GetInfo() const { return m_strInfo; }
  const std::vector<tagNEGOCIO>& GetNegocios() const { return m_Negocios; }
  // The statistics computed by the last Inicializate (empty without a registered calculator).
  const std::vector<tagVALOR_ESTADISTICA>& GetResultados() const { return m_Resultados; }
  BOOL HayResultados() const { return m_bResultados; }
  CString GetNombreInforme() const;

  BOOL OnOpenDocument(const char* lpszPathName) override;
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;

private:
  CString m_strAbriendo;  // the file being opened, until the document takes its path
  CString m_strInfo;
  std::vector<tagNEGOCIO> m_Negocios;
  std::vector<tagVALOR_ESTADISTICA> m_Resultados;
  BOOL m_bResultados = FALSE;
};

// The frame of a statistics window: a plain child frame around the report view.
class CEstadisticaFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CEstadisticaFrame)
};
