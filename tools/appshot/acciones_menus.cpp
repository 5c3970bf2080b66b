// The action of appshot for the main window's menus:
//
//   menu TÍTULO [SUBMENÚ ...] ARCHIVO.png
//                 opens the menu bar's item TÍTULO as a click would (its items brought up to date
//                 as for the user), opens the sub-menus named after it one inside the other, and
//                 takes the main window's picture with the open menus over it; then the menus close
//                 without a choice. Texts as shown, without '&' or the key after the tab.
#include "guion.h"

#include "ui/core/menupicture.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"
#include "ui/core/winapp.h"
#include "ui/toolbarkit/tbframe.h"
#include "ui/toolbarkit/tbmenu.h"

#include <QPainter>

namespace orv::appshot {
namespace {

using orv::guion::HastaReposo;
using orv::guion::ImagenDeVentana;

std::string AccionMenu(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() < 2) return "uso: menu TÍTULO [SUBMENÚ ...] ARCHIVO.png";
  HastaReposo(ctx);
  auto* marco = ctx.app ? dynamic_cast<CBCGMDIFrameWnd*>(ctx.app->m_pMainWnd) : nullptr;
  CBCGMenuBar* barra = marco ? marco->GetMenuBar() : nullptr;
  if (!barra) return "la ventana principal no tiene barra de menús";
  int indice = -1;
  for (int i = 0; i < barra->GetCount() && indice < 0; ++i)
    if (const CBCGToolbarButton* b = barra->GetButton(i))
      if (std::string_view(orv::MenuDisplayText(b->m_strText.GetString()).View()) == a[0]) indice = i;
  if (indice < 0) return "la barra de menús no tiene el menú «" + a[0] + "»";

  const std::string ruta = RutaSalida(ctx, a.back());
  const HWND principal = marco->GetSafeHwnd();
  bool abierto = false;
  bool guardada = false;
  orv::PictureMenuDriver menus({a.begin() + 1, a.end() - 1}, [&](const std::vector<orv::PictureMenuDriver::Drawn>& abiertos) {
    abierto = true;
    QImage imagen = ImagenDeVentana(principal);
    RECT base{};
    ::GetWindowRect(principal, &base);
    QPainter pintor(&imagen);
    for (const auto& m : abiertos) pintor.drawImage(m.at.x() - base.left, m.at.y() - base.top, m.image);
    pintor.end();
    guardada = orv::SaveImagePng(imagen, ruta.c_str());
  });
  {
    orv::ScopedMenuDriver usar(menus);
    barra->OpenItem(indice);
  }
  Asentar();
  if (!menus.Error().empty()) return menus.Error();
  if (!abierto) return "el menú «" + a[0] + "» no se abrió";
  if (!guardada) return "no se pudo escribir " + ruta;
  std::printf("%s\n", ruta.c_str());
  return {};
}

const bool kRegistradas = [] {
  RegistrarAccion({"menu", false, AccionMenu});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
