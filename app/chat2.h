// The chat windows of the workstation (template 108, ".irc"): the chat window's document and frame
// with what only the program gives them.
//
// CDocumentoChat2: a new chat window is named "<Documentos/Noticias/><workspace>CHAT<n>.irc", n
// being the first number of a process-wide counter for which no such file exists; it registers its
// frame with the workspace and counts as modified, so that the workspace saves its (empty) file
// and opens the window again with it. Saving writes to that path without asking (the folder is
// made when missing); closing saves a modified window the same way. The window is unregistered
// when it closes.
//
// CChildFrameChat2: in full-screen mode the frame may grow by a screen's height.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "chatroom/childframechat.h"
#include "chatroom/documentochat.h"

namespace orv::app {
class CComandosMarco;
// "Confi&gurar chat" (24429) runs the chat settings dialog.
void RegistrarComandosChat(CComandosMarco& comandos);
}  // namespace orv::app

class CDocumentoChat2 : public CDocumentoChat {
  DECLARE_DYNCREATE(CDocumentoChat2)
public:
  CDocumentoChat2();
  ~CDocumentoChat2() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;
  BOOL SaveModified() override;
  BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE) override;

  // The path "%s%sCHAT%ld%s" of folder, workspace name, number and extension, with the first
  // number from `contador` on whose file does not exist; `contador` is left at that number.
  static CString RutaNueva(const CString& carpeta, const CString& workspace, long& contador, const CString& extension);
  // The process-wide counter of new chat windows (tests set it back).
  static long GetContador();
  static void SetContador(long n);

private:
  void RegistrarMarco(BOOL bRegistrar);
};

class CChildFrameChat2 : public CChildFrameChat {
  DECLARE_DYNCREATE(CChildFrameChat2)
protected:
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
};
