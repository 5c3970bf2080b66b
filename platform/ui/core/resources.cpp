/*
 * Keeps the registered tables in one ordered list and answers lookups by walking it from the
 * front, so an earlier table hides a later one with the same kind and id. Registration fills a
 * table's maps, and pictures stay undrawn until a lookup first asks for them; the drawn image is
 * then kept in the same table. One recursive lock guards the list, the tables and the accelerator
 * overrides, and drawing functions run while it is held. Template lookups hand out pointers into
 * the maps, so those pointers depend on the table and its entry staying in place.
 */
#include "ui/core/resources.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace orv {

// The maps are node based, so adding another id does not move an entry that a caller already
// points to.
struct ResourceTable::Impl {
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, MenuTemplate> menus;
  std::map<UINT, ToolBarTemplate> toolBars;
  struct Picture {
    QSize size;
    DrawFunction draw;
    QImage image;  // drawn on first use
  };
  std::map<UINT, Picture> bitmaps;
  struct Icon {
    DrawFunction draw;
    std::map<int, QImage> images;  // by size
  };
  std::map<UINT, Icon> icons;
  std::map<UINT, CursorTemplate> cursors;
  // Kept apart from the templates, so replacing a cursor must also erase its entry here.
  std::map<UINT, QImage> cursorImages;
  std::map<UINT, std::vector<ACCEL>> accelerators;
};

namespace {

// One lock for the chain and every table: registration happens at start-up and lookups are short.
std::recursive_mutex& ChainMutex() {
  // Allocated once and not deleted, so it can still be locked while other static objects are
  // destroyed at exit. It has to be recursive because lookups hold it while calling Has, which
  // locks it again.
  static auto* m = new std::recursive_mutex;
  return *m;
}

// Holding the tables by pointer keeps a reference from Resources valid when the vector grows.
std::vector<std::unique_ptr<ResourceTable>>& Chain() {
  static auto* chain = new std::vector<std::unique_ptr<ResourceTable>>;
  return *chain;
}

}  // namespace

// The friend of ResourceTable through which the free lookup functions reach its private maps.
struct ResourceLookup {
  static ResourceTable::Impl& Of(ResourceTable& t) { return *t.m_impl; }
};

ResourceTable::ResourceTable(std::string name) : m_name(std::move(name)), m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where the type is complete.
ResourceTable::~ResourceTable() = default;

ResourceTable& ResourceTable::AddStrings(std::initializer_list<StringTableEntry> entries) {
  RegisterStringTable(m_name.c_str(), entries);
  return *this;
}

ResourceTable& ResourceTable::AddDialog(UINT id, DialogTemplate dialog) {
  std::lock_guard lock(ChainMutex());
  m_impl->dialogs[id] = std::move(dialog);
  return *this;
}

ResourceTable& ResourceTable::AddMenu(UINT id, MenuTemplate menu) {
  std::lock_guard lock(ChainMutex());
  m_impl->menus[id] = std::move(menu);
  return *this;
}

ResourceTable& ResourceTable::AddToolBar(UINT id, ToolBarTemplate toolBar) {
  std::lock_guard lock(ChainMutex());
  m_impl->toolBars[id] = std::move(toolBar);
  return *this;
}

ResourceTable& ResourceTable::AddBitmap(UINT id, int width, int height, DrawFunction draw) {
  std::lock_guard lock(ChainMutex());
  // Sizes are raised to at least 1 because a QImage with a zero side is null, and null means "not
  // drawn yet" to FindBitmapImage. The fresh QImage drops any picture drawn for an earlier entry.
  m_impl->bitmaps[id] = Impl::Picture{QSize(std::max(width, 1), std::max(height, 1)), std::move(draw), QImage()};
  return *this;
}

ResourceTable& ResourceTable::AddIcon(UINT id, DrawFunction draw) {
  std::lock_guard lock(ChainMutex());
  // Replacing the whole entry discards the images of every size drawn with the old function.
  m_impl->icons[id] = Impl::Icon{std::move(draw), {}};
  return *this;
}

ResourceTable& ResourceTable::AddCursor(UINT id, CursorTemplate cursor) {
  std::lock_guard lock(ChainMutex());
  m_impl->cursors[id] = std::move(cursor);
  // Without this, FindCursorImage would go on returning the picture of the replaced cursor.
  m_impl->cursorImages.erase(id);
  return *this;
}

ResourceTable& ResourceTable::AddAccelerators(UINT id, std::vector<ACCEL> entries) {
  std::lock_guard lock(ChainMutex());
  m_impl->accelerators[id] = std::move(entries);
  return *this;
}

bool ResourceTable::Has(ResourceKind kind, UINT id) const {
  std::lock_guard lock(ChainMutex());
  switch (kind) {
    case ResourceKind::Dialog: return m_impl->dialogs.count(id) != 0;
    case ResourceKind::Menu: return m_impl->menus.count(id) != 0;
    case ResourceKind::ToolBar: return m_impl->toolBars.count(id) != 0;
    case ResourceKind::Bitmap: return m_impl->bitmaps.count(id) != 0;
    case ResourceKind::Icon: return m_impl->icons.count(id) != 0;
    case ResourceKind::Cursor: return m_impl->cursors.count(id) != 0;
    case ResourceKind::Accelerators: return m_impl->accelerators.count(id) != 0;
  }
  return false;
}

// A null library is the same as an empty name. The search and the append share one lock, so two
// threads cannot both add a table of the same name.
ResourceTable& Resources(const char* library) {
  const std::string name = library != nullptr ? library : "";
  std::lock_guard lock(ChainMutex());
  for (auto& t : Chain())
    if (t->Name() == name) return *t;
  Chain().push_back(std::make_unique<ResourceTable>(name));
  return *Chain().back();
}

bool UnregisterResources(const char* library) {
  const std::string name = library != nullptr ? library : "";
  // Strings are removed even when no table is found and the result is false, since they can be
  // registered without one.
  UnregisterStringTable(name.c_str());
  std::lock_guard lock(ChainMutex());
  auto& chain = Chain();
  auto it = std::find_if(chain.begin(), chain.end(), [&](const auto& t) { return t->Name() == name; });
  if (it == chain.end()) return false;
  // Destroys the table, so references to it and template pointers taken from it dangle from here
  // on.
  chain.erase(it);
  return true;
}

std::vector<std::string> ResourceChain() {
  std::lock_guard lock(ChainMutex());
  std::vector<std::string> names;
  for (auto& t : Chain()) names.push_back(t->Name());
  return names;
}

namespace {

// The caller must hold the chain lock. `f` runs only on a table that has the id, so its at() calls
// do not throw; with no holder, {} becomes a null pointer or a null image, depending on what `f`
// returns.
template <class F>
auto FirstHolding(ResourceKind kind, UINT id, F&& f) -> decltype(f(std::declval<ResourceTable::Impl&>())) {
  for (auto& t : Chain())
    if (t->Has(kind, id)) return f(ResourceLookup::Of(*t));
  return {};
}

}  // namespace

std::string FindResourceLibrary(ResourceKind kind, UINT id) {
  std::lock_guard lock(ChainMutex());
  for (auto& t : Chain())
    if (t->Has(kind, id)) return t->Name();
  return std::string();
}

const DialogTemplate* FindDialog(UINT id) {
  std::lock_guard lock(ChainMutex());
  return FirstHolding(ResourceKind::Dialog, id,
                      [&](ResourceTable::Impl& t) -> const DialogTemplate* { return &t.dialogs.at(id); });
}

const MenuTemplate* FindMenu(UINT id) {
  std::lock_guard lock(ChainMutex());
  return FirstHolding(ResourceKind::Menu, id,
                      [&](ResourceTable::Impl& t) -> const MenuTemplate* { return &t.menus.at(id); });
}

const ToolBarTemplate* FindToolBar(UINT id) {
  std::lock_guard lock(ChainMutex());
  return FirstHolding(ResourceKind::ToolBar, id,
                      [&](ResourceTable::Impl& t) -> const ToolBarTemplate* { return &t.toolBars.at(id); });
}

namespace {
// The tables pointed to are not owned here.
std::map<UINT, const std::vector<ACCEL>*>& AcceleratorOverrides() {
  static std::map<UINT, const std::vector<ACCEL>*> overrides;
  return overrides;
}
}  // namespace

const std::vector<ACCEL>* FindResourceAccelerators(UINT id) {
  std::lock_guard lock(ChainMutex());
  return FirstHolding(ResourceKind::Accelerators, id,
                      [&](ResourceTable::Impl& t) -> const std::vector<ACCEL>* { return &t.accelerators.at(id); });
}

const std::vector<ACCEL>* FindAccelerators(UINT id) {
  {
    std::lock_guard lock(ChainMutex());
    const auto it = AcceleratorOverrides().find(id);
    // An override wins even when no library holds the id.
    if (it != AcceleratorOverrides().end()) return it->second;
  }
  return FindResourceAccelerators(id);
}

void SetAcceleratorOverride(UINT id, const std::vector<ACCEL>* table) {
  std::lock_guard lock(ChainMutex());
  if (table)
    AcceleratorOverrides()[id] = table;
  else
    AcceleratorOverrides().erase(id);
}

const CursorTemplate* FindCursor(UINT id) {
  std::lock_guard lock(ChainMutex());
  return FirstHolding(ResourceKind::Cursor, id,
                      [&](ResourceTable::Impl& t) -> const CursorTemplate* { return &t.cursors.at(id); });
}

QImage FindBitmapImage(UINT id) {
  std::lock_guard lock(ChainMutex());
  return FirstHolding(ResourceKind::Bitmap, id, [&](ResourceTable::Impl& t) -> QImage {
    auto& pic = t.bitmaps.at(id);
    // Later calls skip the drawing and share the kept pixels; QImage copies on write, so a caller
    // that paints on its result leaves the kept picture alone.
    if (pic.image.isNull()) {
      QImage image(pic.size, QImage::Format_RGB32);
      image.fill(Qt::white);
      if (pic.draw) {
        // The inner scope ends the painter before the image is copied into the table.
        QPainter painter(&image);
        pic.draw(painter, pic.size);
      }
      pic.image = image;
    }
    return pic.image;
  });
}

QImage FindIconImage(UINT id, int size) {
  // Checked before images[size] adds an entry: 1024 is accepted, 0 and 1025 give a null image and
  // store nothing.
  if (size <= 0 || size > 1024) return QImage();
  std::lock_guard lock(ChainMutex());
  return FirstHolding(ResourceKind::Icon, id, [&](ResourceTable::Impl& t) -> QImage {
    auto& icon = t.icons.at(id);
    // A size not seen before gets a null image here, which the code below fills in place through
    // the reference.
    QImage& image = icon.images[size];
    if (image.isNull()) {
      image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      if (icon.draw) {
        QPainter painter(&image);
        icon.draw(painter, QSize(size, size));
      }
    }
    return image;
  });
}

QImage FindCursorImage(UINT id) {
  std::lock_guard lock(ChainMutex());
  return FirstHolding(ResourceKind::Cursor, id, [&](ResourceTable::Impl& t) -> QImage {
    QImage& image = t.cursorImages[id];
    if (image.isNull()) {
      const CursorTemplate& c = t.cursors.at(id);
      image = QImage(c.size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      if (c.draw) {
        QPainter painter(&image);
        c.draw(painter, c.size);
      }
    }
    return image;
  });
}

// Each edge is rounded on its own, halves away from zero, so a width can differ from the converted
// width. With avgCharWidth 6, left 1 gives 1.5, so 2, and right 2 gives 3: 1 pixel wide, although
// one unit alone would round to 2.
CRect DialogUnitsToPixels(const RECT& rect, int avgCharWidth, int charHeight) {
  auto x = [&](LONG v) { return static_cast<int>(std::lround(v * avgCharWidth / 4.0)); };
  auto y = [&](LONG v) { return static_cast<int>(std::lround(v * charHeight / 8.0)); };
  return CRect(x(rect.left), y(rect.top), x(rect.right), y(rect.bottom));
}

}  // namespace orv
