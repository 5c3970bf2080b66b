// A frame with the program's kind of tool bars, off screen: a main bar and a drawing bar docked in
// one row on top, and room for three bars of the user's. Made with new; Cerrar destroys it.
#pragma once

#include "qt.h"

#include "ui/core/msgloop.h"
#include "ui/toolbarkit/tbframe.h"
#include "ui/toolbarkit/toolbar.h"

namespace orv::fuzz {

inline constexpr UINT kPrincipal = 0xE810;
inline constexpr UINT kDibujo = 0xE811;
inline constexpr UINT kPrimeraDeUsuario = 0xE864;
inline constexpr UINT kUltimaDeUsuario = 0xE866;

class CMarco : public CBCGMDIFrameWnd {
public:
  CBCGToolBar principal;
  CBCGToolBar dibujo;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override {
    if (CBCGMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    const UINT botones[] = {57600, 57601, 0, 57603};
    const UINT herramientas[] = {32800, 32801, 32802};
    if (!principal.Create(this, dwDefaultToolbarStyle, kPrincipal) || !principal.SetButtons(botones, 4)) return -1;
    principal.SetWindowText("Principal");
    if (!dibujo.Create(this, dwDefaultToolbarStyle, kDibujo) || !dibujo.SetButtons(herramientas, 3)) return -1;
    dibujo.SetWindowText("Dibujo");
    principal.EnableDocking(CBRS_ALIGN_ANY);
    dibujo.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&principal);
    DockControlBarLeftOf(&dibujo, &principal);
    InitUserToobars(nullptr, kPrimeraDeUsuario, kUltimaDeUsuario);
    return 0;
  }
};

inline CMarco* Marco() {
  auto* marco = new CMarco;
  if (!marco->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300))) Fail("no frame");
  return marco;
}

inline void Cerrar(CMarco* marco) {
  marco->DestroyWindow();  // the frame deletes itself
  PumpPendingMessages();
}

}  // namespace orv::fuzz
