// What the host does to the editor's command bars, by name: find a bar, its controls, a menu's
// controls, a control of a menu, a control's click events; act on a menu's control (run it, hide
// it, or only test that it exists); add a button with a picture at the top of a menu. Bars are
// found by name and controls by their caption as shown ("Menu Bar", "File", "Run Project"; a name
// ending in a blank finds the caption it begins, so "Save " finds "Save MiMedia.vba"). Every
// lookup gives null when a step of the walk finds nothing, and the operations that need it then
// do nothing. Also the registry key the host creates for each project type and the box that shows
// a system error. GUI thread only.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

namespace orv::vbaeditor {
class CommandBar;
class CommandBarControl;
class CommandBarControls;
class CommandBarEvents;
class CommandBars;
}  // namespace orv::vbaeditor

using orv::vbaeditor::CommandBar;
using orv::vbaeditor::CommandBarControl;
using orv::vbaeditor::CommandBarControls;
using orv::vbaeditor::CommandBarEvents;
using orv::vbaeditor::CommandBars;

// The bitmap of the Publish button (drawn by the program: a page with an arrow into a box).
inline constexpr UINT IDB_PUBLICAR_VBE = 25200;

CommandBar* GetBarraVbe(CommandBars* barras, const CString& barra);
CommandBarControls* GetControlesBarraVbe(CommandBars* barras, const CString& barra);
// The controls of the pop-up `menu` of the bar (null when it is not a pop-up).
CommandBarControls* GetControlesMenuVbe(CommandBars* barras, const CString& barra, const CString& menu);
CommandBarControl* GetControlMenuVbe(CommandBars* barras, const CString& barra, const CString& menu,
                                     const CString& control);
// The click events of a control of the bar / of a control of a menu.
CommandBarEvents* GetEventosControlVbe(CommandBars* barras, const CString& barra, const CString& control);
CommandBarEvents* GetEventosControlMenuVbe(CommandBars* barras, const CString& barra, const CString& menu,
                                           const CString& control);

// 0 when the menu's controls or the control are not found; otherwise 1 after acting on it:
// "Execute" runs it, "Remove" hides it (it stays in the menu), any other text only tests that the
// control exists.
int AccionControlMenuVbe(CommandBars* barras, const CString& barra, const CString& menu, const CString& control,
                         const CString& accion);
// Shows or hides the bar's control when it is found.
void SetVisibleControlVbe(CommandBars* barras, const CString& barra, const CString& control, BOOL visible);
// Adds a temporary button at the top of the menu, captioned, visible, enabled, with the face of
// bitmap idImagen. S_OK, or 0 as well when the menu is not found; *ppBoton (may be null) the new
// button or null.
HRESULT AnadirBotonMenuVbe(CommandBars* barras, const CString& barra, const CString& menu, const CString& caption,
                           int idImagen, CommandBarControl** ppBoton = nullptr);
// Gives the button the picture of bitmap idImagen, set directly (the clipboard is not touched).
void PegarImagenBoton(CommandBarControl* boton, int idImagen);

// Creates (or opens) the key below HKEY_CURRENT_USER; a failure shows the system's text. The
// system's result code (0 on success).
LONG CrearClaveRegistro(const char* clave);
// A box without owner, captioned "Error", information icon, with the system's text for the code.
void MostrarMensajeError(DWORD codigo);
