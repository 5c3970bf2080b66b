// Documents, views and frames for the tests of the document layer, their resources, and a
// fixture with an application object, scripted message boxes, menus and file prompts, and a
// scratch profile.
#pragma once

#include "ui/docview/ctrlbar.h"
#include "ui/docview/doc.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frame.h"
#include "ui/docview/mdi.h"
#include "ui/core/menu.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/docview/splitter.h"
#include "ui/docview/statusbar.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"

#include "base/archive.h"
#include "base/msgbox.h"
#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace doctest {

// Resource ids of the tests.
inline constexpr UINT IDR_MAIN = 7001;              // the MDI main frame: menu, title, accelerators
inline constexpr UINT IDR_NOTA = 7101;              // the note template: strings, menu
inline constexpr UINT IDR_GRAFICO = 7102;           // the chart-like template (a splitter in its frame)
inline constexpr UINT IDR_SIMPLE = 7103;            // an SDI template
inline constexpr UINT ID_NOTA_MARCAR = 7201;        // handled by the view
inline constexpr UINT ID_NOTA_BORRAR = 7202;        // handled by the document
inline constexpr UINT ID_NOTA_PLANTILLA = 7203;     // handled by the template
inline constexpr UINT ID_MARCO = 7204;              // handled by the main frame
inline constexpr UINT ID_APLICACION = 7205;         // handled by the application
inline constexpr UINT ID_SIN_MANEJADOR = 7206;      // handled by nobody
inline constexpr UINT ID_VISTA_DESACTIVADA = 7207;  // handled by the view, disabled by its update
inline constexpr UINT ID_ESTADO = 7208;             // an indicator with a text update

// Everything the objects of the tests report, in order.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

void RegisterResources();

// A note: a text and a count, stored as CString then LONG.
class CNotaDoc : public CDocument {
  DECLARE_DYNCREATE(CNotaDoc)
public:
  CString m_texto;
  LONG m_cuenta = 0;
  bool m_fallarNuevo = false;
  void Serialize(CArchive& ar) override;
  BOOL OnNewDocument() override;
  void DeleteContents() override;
  static int s_vivos;
  CNotaDoc() { ++s_vivos; }
  ~CNotaDoc() override { --s_vivos; }

protected:
  void OnBorrar();
  DECLARE_MESSAGE_MAP()
};

class CNotaView : public CView {
  DECLARE_DYNCREATE(CNotaView)
public:
  int m_initialUpdates = 0;
  int m_activations = 0;
  int m_deactivations = 0;
  int m_draws = 0;
  CNotaDoc* Nota() const { return static_cast<CNotaDoc*>(GetDocument()); }
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  static int s_vivas;
  CNotaView() { ++s_vivas; }
  ~CNotaView() override { --s_vivas; }

protected:
  void OnMarcar();
  void OnUpdateMarcar(CCmdUI* pCmdUI);
  void OnDesactivada();
  void OnUpdateDesactivada(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

class CNotaFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CNotaFrame)
public:
  std::vector<std::pair<HWND, HWND>> m_mdiActivate;  // (deactivated, activated) per WM_MDIACTIVATE
  void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
};

// A frame whose client is a static splitter, 2 rows by 1 column, both panes note views.
class CGraficoFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CGraficoFrame)
public:
  CSplitterWnd m_splitter;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
};

class CNotaTemplate : public CMultiDocTemplate {
public:
  using CMultiDocTemplate::CMultiDocTemplate;

protected:
  void OnPlantilla();
  DECLARE_MESSAGE_MAP()
};

class CMainFrm : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrm)
public:
  CStatusBar* m_pStatus = nullptr;
  int m_estado = 0;

protected:
  void OnMarco();
  void OnUpdateEstado(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

class CSimpleFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CSimpleFrame)
};

class CTestApp : public CWinApp {
public:
  CTestApp() : CWinApp("Pruebas") {}

protected:
  void OnAplicacion();
  DECLARE_MESSAGE_MAP()
};

// Answers the file prompts from a queue (an empty answer cancels) and records them.
struct ScriptedPrompts {
  std::deque<std::string> answers;
  std::vector<orv::FilePromptRequest> asked;
  bool operator()(orv::FilePromptRequest& request) {
    asked.push_back(request);
    if (answers.empty()) return false;
    const std::string a = answers.front();
    answers.pop_front();
    if (a.empty()) return false;
    request.fileName = a.c_str();
    return true;
  }
};

class DocTest : public orv::test::AppFolders {
protected:
  void SetUp() override;
  void TearDown() override;

  // The main frame, loaded from IDR_MAIN, shown; null until MakeMainFrame.
  CMainFrm* MakeMainFrame();
  CMultiDocTemplate* NotaTemplate() const { return m_nota; }
  CMultiDocTemplate* GraficoTemplate() const { return m_grafico; }
  // A file written with the note's own format.
  std::string WriteNota(const std::string& name, const char* text, LONG count);
  // Takes a WM_QUIT left by a destroyed main window out of the queue.
  static void DropQuit();

  std::unique_ptr<CTestApp> m_app;
  orv::ScriptedModalDriver m_boxes;
  std::unique_ptr<orv::ScopedModalDriver> m_useBoxes;
  orv::ScriptedMenuDriver m_menus;
  std::unique_ptr<orv::ScopedMenuDriver> m_useMenus;
  ScriptedPrompts* m_prompts = nullptr;
  CMultiDocTemplate* m_nota = nullptr;
  CMultiDocTemplate* m_grafico = nullptr;
  CMainFrm* m_main = nullptr;
};

}  // namespace doctest
