// The settings dialog (137) and the context menu of the strip (3000).
#include "tickerband/recursosticker.h"

#include "base/msgbox.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"

namespace {

using orv::kHijo;
using orv::kSinId;
using orv::MenuItemTemplate;

// A control at (x, y) of width w and height h, in dialog units.
CRect En(int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); }

// Built at static initialisation, so linking this file in is enough to register both resources
// under kRecursosTicker.
const orv::ResourceRegistration kRecursos(kRecursosTicker, [](orv::ResourceTable& t) {
  // The two buttons share one column, 86 + 59 = 145, inside the group box that ends at 153.
  // "Cambiar Color" has IDOK and the default style, so Enter presses it; "Cerrar" has its own id,
  // not IDCANCEL.
  t.AddDialog(IDD_CONFIG_TICKER,
              orv::ModalDialogTemplate(
                  "Configuricación del Ticker", CRect(0, 0, 158, 77),
                  {
                      {"Button", kSinId, "", En(5, 3, 148, 67), kHijo | BS_GROUPBOX, 0},
                      {"ListBox", IDC_LISTA_TICKER, "", En(16, 15, 60, 48),
                       kHijo | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_TABSTOP, 0},
                      {"Button", IDOK, "Cambiar Color", En(86, 15, 59, 23), kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                      {"Button", IDC_CERRAR_TICKER, "Cerrar", En(86, 40, 59, 23), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                  }));
  // The commands sit one level down: position 0 of the menu is the "_POPUP_" submenu, the part a
  // context menu can track.
  t.AddMenu(IDR_MENU_TICKER, {{MenuItemTemplate::Popup("_POPUP_", {MenuItemTemplate::Item(ID_TICKER_CONFIGURAR, "C&onfigurar"),
                                                                   MenuItemTemplate::Item(ID_TICKER_CERRAR, "&Cerrar")})}});
});

}  // namespace
