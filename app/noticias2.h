// The news windows of the workstation (template 106, ".not"): the news window's document and frame
// with what only the program gives them.
//
// CDocumentoNoticias2: the story pages of the client's own data server (the address it announced
// at the login; none, with the reason, while there is no connection), the symbol databases for the company search, the beep flag from
// Graficos\BeepNoticias (default 0), and the data-server client's link object, handed to the news
// document before it is made or read (none when there is no client). The window is registered with
// the workspace from its making or opening until it closes, or until it is left unsaved at a
// closing confirmation (cancelled, or answered No while it has no file). A new window counts as
// modified. A window without a path is proposed under Documentos/Noticias/ with its title (the recent
// files name it once it is written); that folder is made before saving. "Configurar filtros de
// noticias..." (24648) runs the filter dialog; Save is enabled while the window is modified, Save As
// always.
//
// CFrameNoticias2: when the program options change, the active news document takes the beep flag
// again.
#pragma once

#include "app/resource.h"
#include "base/cstring.h"
#include "base/types.h"
#include "newsroom/childframenoticias.h"
#include "newsroom/documentonoticias.h"
#include "ui/core/msgmap.h"

class CCmdUI;

class CDocumentoNoticias2 : public CDocumentoNoticias {
  DECLARE_DYNCREATE(CDocumentoNoticias2)
public:
  // The command that runs the filter dialog of the active news window.
  static constexpr UINT ID_FILTROS_NOTICIAS = ::ID_FILTROS_NOTICIAS;

  CDocumentoNoticias2();

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;
  BOOL SaveModified() override;
  BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE) override;

  // Reads Graficos\BeepNoticias into the beep flag.
  void LeerBeep();
  // The story pages of the data server the client is logged in to.
  CString GetBasePaginas(CString& error) override;

protected:
  void OnConfigurarFiltros();
  void OnUpdateGuardar(CCmdUI* pCmdUI);
  void OnUpdateSiempre(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  // The program's databases and client link, as they are now (the databases are replaced when the
  // data server reloads them).
  void TomarMercados();
  void TomarEnlaceServidor();
  void RegistrarMarco(BOOL bRegistrar);
};

class CFrameNoticias2 : public CChildFrameNoticias {
  DECLARE_DYNCREATE(CFrameNoticias2)
protected:
  LRESULT OnCambioOpciones(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
