// The chat window's document.
#include "chatroom/documentochat.h"

IMPLEMENT_DYNCREATE(CDocumentoChat, CDocument)

CDocumentoChat::CDocumentoChat() = default;

CDocumentoChat::~CDocumentoChat() = default;

// Nothing to store or load: the file of a chat window is empty.
void CDocumentoChat::Serialize(CArchive&) {}

BOOL CDocumentoChat::OnNewDocument() { return CDocument::OnNewDocument(); }
