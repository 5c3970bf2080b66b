/*
 * Draws a pop-up menu and the sub-menus along a path of item texts, without waiting for a choice.
 * Each level is filled into its own QMenu, grabbed as an image and placed beside the item that
 * opens it; the callback gets the whole list at the end.
 */
#include "ui/core/menupicture.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace orv {

PictureMenuDriver::PictureMenuDriver(std::vector<std::string> subMenuPath, Callback callback)
    : path_(std::move(subMenuPath)), callback_(std::move(callback)) {}

namespace {

// The item of h whose shown text is `text`, or -1.
int ItemByText(HMENU h, const std::string& text) {
  const int n = ::GetMenuItemCount(h);
  for (int i = 0; i < n; ++i) {
    CString t;
    CMenu::FromHandle(h)->GetMenuString(static_cast<UINT>(i), t, MF_BYPOSITION);
    if (std::string_view(MenuDisplayText(t.GetString()).View()) == text) return i;
  }
  return -1;
}

QImage Picture(QMenu& menu) {
  menu.ensurePolished();
  menu.resize(menu.sizeHint());
  return menu.grab().toImage();
}

}  // namespace

UINT PictureMenuDriver::TrackPopup(const PopupMenuRequest& request) {
  error_.clear();
  std::vector<std::unique_ptr<QMenu>> menus;
  std::vector<Drawn> drawn;
  HMENU h = request.menu;
  QPoint at;
  for (std::size_t level = 0;; ++level) {
    auto menu = std::make_unique<QMenu>();
    FillQMenu(*menu, h, request, static_cast<int>(level));
    menu->resize(menu->sizeHint());
    const QSize size = menu->size();
    if (level == 0) at = PopupCorner(request, size);
    // The path names the items to open, so there is one more menu than names: an empty path draws
    // just the first.
    if (level == path_.size()) {
      drawn.push_back({Picture(*menu), at});
      menus.push_back(std::move(menu));
      break;
    }
    const int index = ItemByText(h, path_[level]);
    HMENU sub = index >= 0 ? ::GetSubMenu(h, index) : nullptr;
    // A missing item and a plain command both end here, and the callback is not called even if
    // outer menus were drawn.
    if (!sub) {
      error_ = "el menú no tiene el submenú «" + path_[level] + "»";
      return 0;
    }
    // The opened item shows highlighted, its sub-menu beside it.
    const QList<QAction*> actions = menu->actions();
    QRect item;
    if (index < actions.size()) {
      menu->setActiveAction(actions[index]);
      item = menu->actionGeometry(actions[index]);
    }
    drawn.push_back({Picture(*menu), at});
    // Must come before the next round fills the sub-menu, so that the owner's updates show in its
    // picture.
    if (request.openSubMenu) request.openSubMenu(sub, static_cast<UINT>(index));
    // Overlaps the parent by two pixels: a parent at x 100, 150 wide, puts the sub-menu at 248.
    at = QPoint(at.x() + size.width() - 2, at.y() + item.top());
    menus.push_back(std::move(menu));
    h = sub;
  }
  if (callback_) callback_(drawn);
  return 0;
}

}  // namespace orv
