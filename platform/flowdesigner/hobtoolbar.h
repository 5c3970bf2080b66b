// CHobToolBar: the tool bar class of the flow designer, a tool bar of the kit (ui/toolbarkit/toolbar.h), and
// the flow designer's tool-bar resources, registered with the library's resources ("flowdesigner"):
//   IDR_HOB_ALINEAR (14169)         the alignment bar ("Alinear");
//   IDR_HOB_DISENO_VISUAL (14013)   the visual-design bar ("Diseño visual").
// "Diseño visual" holds "Generar y compilar" (ID_HOB_GENERAR_COMPILAR, flowdoc.h); "Alinear" has
// no buttons: its commands belong to a diagram editor.
// A frame loads them as any tool-bar resource (LoadToolBar).
#pragma once

#include "ui/toolbarkit/toolbar.h"

inline constexpr UINT IDR_HOB_DISENO_VISUAL = 14013;
inline constexpr UINT IDR_HOB_ALINEAR = 14169;

class CHobToolBar : public CBCGToolBar {
  DECLARE_DYNCREATE(CHobToolBar)
public:
  CHobToolBar();
  ~CHobToolBar() override;
};
