/*
 * Lookups build on one another: bar, then its controls, then a pop-up's controls, then one control
 * in it. A null bars pointer or a miss at one step therefore reaches the caller as null, and the
 * functions that act on a control test for that before touching it. The Publish picture travels
 * separately: a static registration gives the resource table a painter for it, and
 * PegarImagenBoton fetches the image by number when a button needs it.
 */
#include "vbahost/barrasvbe.h"

#include "base/msgbox.h"
#include "profile/registry.h"
#include "ui/core/resources.h"
#include "ui/core/syserror.h"
#include "vbaeditor/commandbars.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The view borrows the characters of the text, so it must not outlive the CString it was made
// from.
std::string_view Vista(const CString& texto) { return texto.View(); }

// The Publish face: a sheet of code with an arrow going down into a tray.
const orv::ResourceRegistration kImagenes("vbahost", [](orv::ResourceTable& t) {
  t.AddBitmap(IDB_PUBLICAR_VBE, 16, 16, [](QPainter& p, QSize) {
    p.setRenderHint(QPainter::Antialiasing, false);
    // The sheet.
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(255, 255, 240));
    // A one-pixel outline adds a column and a row to the given size: this sheet covers x 2 to 10
    // and y 1 to 10.
    p.drawRect(2, 1, 8, 9);
    p.setPen(QColor(0, 0, 160));
    for (int y = 3; y <= 7; y += 2) p.drawLine(4, y, 8, y);
    // The tray.
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(192, 192, 192));
    // With its outline the tray reaches y 15, the last row of the 16.
    p.drawRect(1, 12, 13, 3);
    // The arrow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    // Without a pen the shaft fills y 4 to 8 exactly, so it meets the arrow head that starts at y
    // 9.
    p.drawRect(11, 4, 2, 5);
    p.drawPolygon(QPolygon({QPoint(9, 9), QPoint(15, 9), QPoint(12, 12)}));
  });
});

}  // namespace

CommandBar* GetBarraVbe(CommandBars* barras, const CString& barra) {
  return barras ? barras->Find(Vista(barra)) : nullptr;
}

CommandBarControls* GetControlesBarraVbe(CommandBars* barras, const CString& barra) {
  CommandBar* b = GetBarraVbe(barras, barra);
  return b ? &b->Controls() : nullptr;
}

CommandBarControls* GetControlesMenuVbe(CommandBars* barras, const CString& barra, const CString& menu) {
  CommandBarControls* controles = GetControlesBarraVbe(barras, barra);
  CommandBarControl* popup = controles ? controles->Find(Vista(menu)) : nullptr;
  return popup && popup->IsPopup() ? popup->Controls() : nullptr;
}

CommandBarControl* GetControlMenuVbe(CommandBars* barras, const CString& barra, const CString& menu,
                                     const CString& control) {
  CommandBarControls* controles = GetControlesMenuVbe(barras, barra, menu);
  return controles ? controles->Find(Vista(control)) : nullptr;
}

CommandBarEvents* GetEventosControlVbe(CommandBars* barras, const CString& barra, const CString& control) {
  CommandBarControls* controles = GetControlesBarraVbe(barras, barra);
  CommandBarControl* c = controles ? controles->Find(Vista(control)) : nullptr;
  return c ? &c->Events() : nullptr;
}

CommandBarEvents* GetEventosControlMenuVbe(CommandBars* barras, const CString& barra, const CString& menu,
                                           const CString& control) {
  CommandBarControl* c = GetControlMenuVbe(barras, barra, menu, control);
  return c ? &c->Events() : nullptr;
}

int AccionControlMenuVbe(CommandBars* barras, const CString& barra, const CString& menu, const CString& control,
                         const CString& accion) {
  CommandBarControl* c = GetControlMenuVbe(barras, barra, menu, control);
  if (!c) return 0;
  if (accion == "Execute") c->Execute();
  else if (accion == "Remove") c->SetVisible(false);
  // The 1 reports that the control was found, whatever the text asked for; it says nothing about
  // how the action went.
  return 1;
}

void SetVisibleControlVbe(CommandBars* barras, const CString& barra, const CString& control, BOOL visible) {
  CommandBarControls* controles = GetControlesBarraVbe(barras, barra);
  if (CommandBarControl* c = controles ? controles->Find(Vista(control)) : nullptr) c->SetVisible(visible != FALSE);
}

HRESULT AnadirBotonMenuVbe(CommandBars* barras, const CString& barra, const CString& menu, const CString& caption,
                           int idImagen, CommandBarControl** ppBoton) {
  // Cleared before the lookup because the return value cannot tell a missing menu from success:
  // S_OK is 0 too. A caller that must know passes ppBoton and tests the pointer.
  if (ppBoton) *ppBoton = nullptr;
  CommandBarControls* controles = GetControlesMenuVbe(barras, barra, menu);
  if (!controles) return 0;
  CommandBarControl& boton =
      controles->Add(orv::vbaeditor::kControlButton, orv::vbaeditor::kCustomControlId, 1, true);
  boton.SetCaption(Vista(caption));
  boton.SetVisible(true);
  boton.SetEnabled(true);
  PegarImagenBoton(&boton, idImagen);
  if (ppBoton) *ppBoton = &boton;
  return S_OK;
}

void PegarImagenBoton(CommandBarControl* boton, int idImagen) {
  if (!boton) return;
  const QImage imagen = orv::FindBitmapImage(static_cast<UINT>(idImagen));
  // An unknown bitmap number leaves the button without a new face, but still usable.
  if (!imagen.isNull()) boton->PasteFace(imagen);
}

LONG CrearClaveRegistro(const char* clave) {
  HKEY hKey = nullptr;
  const LONG e = RegCreateKeyEx(HKEY_CURRENT_USER, clave, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                &hKey, nullptr);
  // The handle is closed before any message box, so the key is not held open while the user reads
  // it.
  if (hKey) RegCloseKey(hKey);
  // Registry functions return their error code directly, so e is what gets shown, not
  // GetLastError.
  if (e != ERROR_SUCCESS) MostrarMensajeError(static_cast<DWORD>(e));
  return e;
}

void MostrarMensajeError(DWORD codigo) {
  orv::MessageBoxRequest caja;
  caja.text = orv::SystemErrorText(codigo);
  caja.caption = "Error";
  caja.type = MB_OK | MB_ICONINFORMATION;
  orv::ShowMessageBox(caja);
}
