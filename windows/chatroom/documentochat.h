// CDocumentoChat: the chat window's document. It holds nothing and stores nothing: the window's
// pages live in its frame (CChildFrameChat) for as long as it is open.
#pragma once

#include "ui/docview/doc.h"

class CDocumentoChat : public CDocument {
  DECLARE_DYNCREATE(CDocumentoChat)
public:
  CDocumentoChat();
  ~CDocumentoChat() override;

  void Serialize(CArchive& ar) override;
  BOOL OnNewDocument() override;
};
