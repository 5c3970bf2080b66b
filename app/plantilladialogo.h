// The styles of the controls the workstation's own dialog templates are made of (the modal dialog
// itself is the window layer's orv::ModalDialogTemplate).
#pragma once

#include "base/types.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"

namespace orv::app {

inline constexpr DWORD kEstiloHijo = orv::kHijo;
inline constexpr DWORD kEstiloCampo = kEstiloHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kEstiloBoton = kEstiloHijo | WS_TABSTOP;
inline constexpr DWORD kEstiloCasilla = kEstiloBoton | BS_AUTOCHECKBOX;

}  // namespace orv::app
