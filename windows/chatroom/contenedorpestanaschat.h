// CContenedorPestanasChat: the chat window's tab container. It draws and highlights its tabs as the
// news window's container does; a click on another tab marks no document modified, and the tab
// activated gives the window its title (the page's caption) and the keyboard to the page's input
// line.
#pragma once

#include "newsroom/contenedorpestanas.h"

class CContenedorPestanasChat : public CContenedorPestanas {
  DECLARE_DYNAMIC(CContenedorPestanasChat)
public:
  CContenedorPestanasChat();
  ~CContenedorPestanasChat() override;

  // The document of page `index` takes the page's caption as its title; the page's input line
  // gets the focus.
  void OnPestanaActivada(int index) override;

protected:
  void ActivarPestanaPulsada(int index) override;
};
