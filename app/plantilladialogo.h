// What the workstation's own dialog templates share: a modal dialog with a caption and a close
// box in "MS Sans Serif" 8, and the styles of the controls they are made of.
#pragma once

#include "base/geometry.h"
#include "base/types.h"
#include "ui/ctrlconst.h"
#include "ui/resources.h"
#include "ui/winuser.h"

#include <utility>
#include <vector>

namespace orv::app {

inline constexpr DWORD kEstiloHijo = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kEstiloCampo = kEstiloHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kEstiloBoton = kEstiloHijo | WS_TABSTOP;
inline constexpr DWORD kEstiloCasilla = kEstiloBoton | BS_AUTOCHECKBOX;

// A modal dialog of `rect` dialog units (its client area) holding `items` in tab order.
inline orv::DialogTemplate DialogoModal(const char* caption, const CRect& rect,
                                        std::vector<orv::DialogItemTemplate> items) {
  return orv::ModalDialogTemplate(caption, rect, std::move(items));
}

}  // namespace orv::app
