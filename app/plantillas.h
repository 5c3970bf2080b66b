// The document manager of the workstation, its fourteen document templates and the command line.
//
// Templates. Every kind of document the program opens from a file has a template with its
// seven-field string (see recursos.cpp): charts (101), visual designs (102), statistics (103),
// alerts (104), portfolios (105), news (106), user projects (107), chat (108), quote tables (110),
// workspaces (111), the information page (112), chart templates (113), explorers (114) and web
// pages (115). They are created in one order and added to the manager in another; the add order
// is the order in which files are matched.
//
// A kind whose document, frame and view classes are not part of the program yet keeps its place
// and its strings, so matching by extension, the open dialog and GetExtensionDocumento are whole;
// opening through it answers "<document name>: Función no implementada en ésta versión." and gives
// no document. SetClasesPlantilla gives a kind its classes (the library that brings them calls it,
// and tests give fake ones).
//
// Some kinds are not opened as documents: user projects go to the project list (only while user
// code is available), quote tables and workspaces to the main frame.
//
// Opening a file (CDocManagerApp::OpenDocumentFile): a document already open with that path is
// activated (its frame, and the main window when that is another window) and returned; otherwise
// the first template whose extension is the file's (without regard to case) opens it; a file of
// no known kind gives "\"<path>\" no es compatible con Orvantis.".
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/docview/doc.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"

#include <vector>

class CDocument;

// ---- the templates

// A template of the workstation: the platform's multi-document template that answers like a kind
// that is not there yet while it has no document class.
class CPlantillaApp : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CPlantillaApp)
public:
  CPlantillaApp(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;
  // The text of a kind that is not there yet: "<document name>: Función no implementada en ésta
  // versión." (the document name is string 2 of the template).
  CString TextoNoImplementado() const;
};

// 104: there is never more than one alerts document.
class CDocTemplateAlertas : public CPlantillaApp {
  DECLARE_DYNAMIC(CDocTemplateAlertas)
public:
  using CPlantillaApp::CPlantillaApp;
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;
};

// 107: user projects open in the project list, while user code is available.
class CDocTemplateVba : public CPlantillaApp {
  DECLARE_DYNAMIC(CDocTemplateVba)
public:
  using CPlantillaApp::CPlantillaApp;
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;
};

// 110: the main frame opens a new chart holding the quote table of the file.
class CDocTemplateTabla : public CPlantillaApp {
  DECLARE_DYNAMIC(CDocTemplateTabla)
public:
  using CPlantillaApp::CPlantillaApp;
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;
};

// 111: the main frame opens the workspace.
class CDocTemplateWorkspace : public CPlantillaApp {
  DECLARE_DYNAMIC(CDocTemplateWorkspace)
public:
  using CPlantillaApp::CPlantillaApp;
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;
};

// 102, 103 and 114: kinds that need user code; without it they answer with their own text.
class CDocTemplateConVba : public CPlantillaApp {
  DECLARE_DYNAMIC(CDocTemplateConVba)
public:
  CDocTemplateConVba(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass,
                     const char* lpszSinVba, BOOL bVisible);
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;

private:
  CString m_strSinVba;
  BOOL m_bVisible;  // the frame is made visible by the template
};

class CDocTemplateFlow : public CDocTemplateConVba {
  DECLARE_DYNAMIC(CDocTemplateFlow)
public:
  CDocTemplateFlow(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};

class CDocTemplateEstadistica : public CDocTemplateConVba {
  DECLARE_DYNAMIC(CDocTemplateEstadistica)
public:
  CDocTemplateEstadistica(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                          CRuntimeClass* pViewClass);
};

class CDocTemplateExplorer : public CDocTemplateConVba {
  DECLARE_DYNAMIC(CDocTemplateExplorer)
public:
  CDocTemplateExplorer(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
};

// ---- the chart-template kind (113): an empty window

class CPlantillaDoc : public CDocument {
  DECLARE_DYNCREATE(CPlantillaDoc)
public:
  void Serialize(CArchive& ar) override;
};

class CPlantillaFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPlantillaFrm)
};

class CPlantillaView : public CView {
  DECLARE_DYNCREATE(CPlantillaView)
public:
  void OnDraw(CDC* pDC) override;
};

// ---- the manager

class CDocManagerApp : public CDocManager {
  DECLARE_DYNAMIC(CDocManagerApp)
public:
  // The filter of the open dialog.
  static constexpr const char* kFiltroAbrir =
      "Orvantis files (*.fgw;*.prf;*.stk;*.flw;*.vba;*.not;*.fgt;*.cgd;*.plo)|*.fgw;*.prf;*.stk;*.flw;*.vba;*.not;"
      "*.fgt;*.cgd;*.plo|Espacios de trabajo (*.fgw)|*.fgw|Archivos de cartera (*.prf)|*.prf|Archivos de gráficos "
      "(*.cgd)|*.cgd|Archivos de explorer (*.plo)|*.plo|Archivos de diseño visual (*.flw)|*.flw|Archivos de Visual "
      "Basic (*.vba)|*.vba|Archivos de noticias (*.not)|*.not|Tablas (*.fgt)|*.fgt|";

  void RegisterShellFileTypes(BOOL bCompat) override;
  CDocument* OpenDocumentFile(const char* lpszFileName) override;
  void OnFileOpen() override;
  // The save dialog of a document: a name proposed without folder starts in the folder of the
  // document's kind (charts, portfolios, news), made when missing; the extension is the base's.
  BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                        CDocTemplate* pTemplate) override;
  // The folder a document kind is saved in, under <dir>/Documentos/; empty for a kind without one.
  static CString CarpetaTipo(UINT nIdPlantilla);
  // The open dialog on <dir>/Documentos/ with the combined filter; the chosen path is appended
  // to `rutas`. FALSE when the folder cannot be made (no dialog) or the user cancels.
  virtual BOOL DoPromptFileName(std::vector<CString>& rutas, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
};

// ---- the command line

class CLineaComandosApp : public CCommandLineInfo {
public:
  // "regserver" (any case) sets m_bRegServer and goes no further; everything else goes to the
  // platform's parser.
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
  BOOL m_bRegServer = FALSE;
};

// ---- services

namespace orv::app {

// The kinds in the order the templates are created and in the order they are added.
const std::vector<UINT>& OrdenCreacionPlantillas();
const std::vector<UINT>& OrdenAltaPlantillas();

// Gives a kind its document, frame and view classes (null document class: the kind is not there
// yet), for the templates made from now on.
void SetClasesPlantilla(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                        CRuntimeClass* pViewClass);
// Makes the template of a kind with the classes it has now; null for an unknown id.
CDocTemplate* CrearPlantilla(UINT nIDResource);

}  // namespace orv::app

// The shell's open-file dialog: the filter, the initial folder (made when missing; no dialog when
// it cannot be made). The chosen full path, or an empty text.
CString PedirArchivoAbrir(const CString& filtro, const CString& carpeta);

// The filter extension (".flw") of the template of a document kind: 0 user project, 1 visual
// design, 2 statistics, 3 alerts, 4 portfolio, 5 news, 6 chart, 7 workspace, 8 quote table, 9 chat;
// an empty text for any other index.
CString GetExtensionDocumento(int indice);
