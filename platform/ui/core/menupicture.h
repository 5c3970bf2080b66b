// Pictures of pop-up menus as they open, for the picture tools and the manual: a menu driver that,
// instead of waiting for a choice, draws the menu (and the sub-menus named along a path of item
// texts, each opened beside its item) and hands the picture to a callback while the menu is "open",
// so the caller can compose it over the windows as they look at that moment. No command is chosen.
#pragma once

#include "ui/core/menu.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace orv {

// Fills a QMenu with a menu's items as they stand: texts, separators, enabled and checked states, the
// default item in bold, sub-menus filled (and brought up to date through request.openSubMenu) when
// they open. Hovering an item tells the request's owner (WM_MENUSELECT) unless TPM_NONOTIFY.
void FillQMenu(QMenu& qm, HMENU h, const PopupMenuRequest& request, int depth);
// The top-left corner of a pop-up of that size shown for the request (its point and TPM_ alignment).
QPoint PopupCorner(const PopupMenuRequest& request, QSize size);

class PictureMenuDriver : public MenuDriver {
public:
  // One drawn menu: its picture and its top-left corner on the screen.
  struct Drawn {
    QImage image;
    QPoint at;
  };
  // Called once per pop-up shown, with the menu and its opened sub-menus, outermost first.
  using Callback = std::function<void(const std::vector<Drawn>& menus)>;

  // subMenuPath: the texts of the items to open, one per level (as shown, without '&' or the
  // accelerator after the tab); empty for the menu alone.
  PictureMenuDriver(std::vector<std::string> subMenuPath, Callback callback);

  UINT TrackPopup(const PopupMenuRequest& request) override;
  // Why the last path could not be followed (an item missing or not a sub-menu), empty when it was.
  const std::string& Error() const { return error_; }

private:
  std::vector<std::string> path_;
  Callback callback_;
  std::string error_;
};

}  // namespace orv
