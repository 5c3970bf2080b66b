// The explorer documents of the workstation (template 114, ".plo"): the explorer designer's
// document with its explorer, linked to a user project (an indicator) of the same base name.
//
// An explorer lives only while its designer's dialog runs. A new explorer is the creation dialog
// (OnNewDocument always answers FALSE: no window stays open). Opening a ".plo" file reads it,
// links the project (the one open under the explorer's project name, else the file beside it,
// else, when the user agrees, a new one) and then runs the editing dialog from the view
// (WM_MODIFICAR_EXPLORER), after which every explorer document closes. When the designer asks to
// generate code (CompilarProyecto), the document is saved beside its project as "<project>.plo",
// the project is found or created (AsegurarProyecto), the code written into its sections and the
// project built. Closing an explorer removes its project from the editor.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "explorer/explorer.h"
#include "ui/docview/mdi.h"
#include "ui/docview/view.h"

class CProyectoVba;

// Posted to the explorer's view once its file is open: run the editing dialog.
inline constexpr UINT WM_MODIFICAR_EXPLORER = 0xDC4;

class CExplorerDoc2 : public CExplorerDoc {
  DECLARE_DYNCREATE(CExplorerDoc2)
public:
  CExplorerDoc2();
  ~CExplorerDoc2() override;

  CExplorer* GetExplorer() const { return m_pExplorer; }

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;
  // The explorer first, then the document.
  void Serialize(CArchive& ar) override;
  BOOL CompilarProyecto() override;
  BOOL TieneProyecto() const override { return m_bTieneProyecto; }
  void ReportSaveLoadException(const char* lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;

  // The document saved beside its project and the project found, or created; null (after the
  // message) when either fails.
  CProyectoVba* AsegurarProyecto();

private:
  void CrearObjetoExplorer();
  CProyectoVba* CrearProyecto();

  CExplorer* m_pExplorer = nullptr;
  BOOL m_bSinInforme = FALSE;  // a failed save is reported by AsegurarProyecto itself
  BOOL m_bTieneProyecto = FALSE;  // the last CompilarProyecto found or made the project
};

class CExplorerFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CExplorerFrame)
};

class CExplorerView : public CView {
  DECLARE_DYNCREATE(CExplorerView)
public:
  void OnDraw(CDC* pDC) override;

protected:
  // Runs the editing dialog, then closes every explorer document.
  LRESULT OnModificarExplorer(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
