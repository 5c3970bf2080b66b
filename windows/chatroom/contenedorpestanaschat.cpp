// The chat window's tab container.
#include "chatroom/contenedorpestanaschat.h"

#include "chatroom/vistachat.h"
#include "ui/docview/doc.h"

IMPLEMENT_DYNAMIC(CContenedorPestanasChat, CContenedorPestanas)

CContenedorPestanasChat::CContenedorPestanasChat() = default;

CContenedorPestanasChat::~CContenedorPestanasChat() = default;

void CContenedorPestanasChat::ActivarPestanaPulsada(int index) {
  // The highlight goes first, then the page switches, and only then does the hook run, so that the
  // focus lands in the page now active.
  QuitarResaltado(index);
  SetActivePageIndex(index);
  OnPestanaActivada(index);
}

void CContenedorPestanasChat::OnPestanaActivada(int index) {
  // A null page or one of another class makes the cast null: title and focus stay as they are.
  auto* vista = dynamic_cast<CVistaChat*>(GetPage(index));
  if (!vista) return;
  if (CDocument* doc = vista->GetDocument()) doc->SetTitle(vista->m_strTitulo);
  if (CEditChat* edit = vista->GetEdit(); edit && edit->GetSafeHwnd()) edit->SetFocus();
}
