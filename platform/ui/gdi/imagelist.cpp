/*
 * Keeps image lists in a mutex-guarded table whose key, cast to a pointer type, serves as the
 * handle; the code here looks handles up and does not dereference them. Creating a list registers
 * its data, and strips from resources or bitmaps are cut into cells by one shared routine. Drawing
 * and the free functions go back through the lookup, which shares ownership, so data in use
 * outlives its removal from the table. The lock covers the table alone: pictures and owner are
 * read and changed outside it.
 */
#include "ui/gdi/imagelist.h"

#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/resources.h"

#include <QPainter>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace orv {
namespace {

// Caps one picture at 4096 x 4096 x 4 bytes, which is 64 MiB.
constexpr int kMaxSide = 4096;

struct ImageListData {
  CSize size;
  bool masked = false;
  std::vector<QImage> pictures;  // ARGB32, transparent where masked
  // A plain back pointer, set by Create and Attach and cleared by Detach; deleting the list drops
  // it together with the entry.
  CImageList* owner = nullptr;
};

struct ImageListTable {
  std::mutex mutex;
  // Starts at 1 so that no list gets the key 0, which as a handle means none.
  std::uintptr_t next = 1;
  std::map<std::uintptr_t, std::shared_ptr<ImageListData>> lists;
};

ImageListTable& Table() {
  static ImageListTable table;
  return table;
}

std::uintptr_t Key(HIMAGELIST h) { return reinterpret_cast<std::uintptr_t>(h); }

std::shared_ptr<ImageListData> Lookup(HIMAGELIST h) {
  if (!h) return nullptr;
  std::lock_guard lk(Table().mutex);
  const auto it = Table().lists.find(Key(h));
  return it == Table().lists.end() ? nullptr : it->second;
}

HIMAGELIST Register(std::shared_ptr<ImageListData> data) {
  std::lock_guard lk(Table().mutex);
  const std::uintptr_t key = Table().next++;
  Table().lists.emplace(key, std::move(data));
  return reinterpret_cast<HIMAGELIST>(key);
}

bool Unregister(HIMAGELIST h) {
  std::lock_guard lk(Table().mutex);
  return Table().lists.erase(Key(h)) > 0;
}

// Cuts a strip into cells of the list's size; the mask colour becomes transparent in a masked
// list. Returns the index of the first picture added, -1 when none fits.
int AddStrip(ImageListData& list, const QImage& strip, COLORREF mask) {
  if (strip.isNull() || list.size.cx <= 0 || strip.width() < list.size.cx) return -1;
  const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
  // COLORREF keeps red in the low byte and QRgb keeps blue there, so the key is rebuilt: pure red
  // is 0x0000FF as a COLORREF and 0xFF0000 as the key. Alpha is cut away on both sides of the
  // comparison.
  const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)) & 0xFFFFFF;
  const int first = static_cast<int>(list.pictures.size());
  const int count = source.width() / list.size.cx;
  for (int i = 0; i < count; ++i) {
    QImage cell(list.size.cx, list.size.cy, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    // Rows below a shorter source stay transparent from the fill above.
    const int rows = std::min<int>(list.size.cy, source.height());
    for (int y = 0; y < rows; ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + i * list.size.cx;
      auto* out = reinterpret_cast<QRgb*>(cell.scanLine(y));
      for (int x = 0; x < list.size.cx; ++x) {
        const QRgb c = in[x];
        // The alpha of the source is dropped: a pixel becomes either fully transparent or fully
        // opaque.
        out[x] = list.masked && (c & 0xFFFFFF) == key ? 0 : (c | 0xFF000000u);
      }
    }
    list.pictures.push_back(cell);
  }
  return first;
}

}  // namespace

QImage ImageListPicture(HIMAGELIST hImageList, int nImage) {
  const auto data = Lookup(hImageList);
  if (!data || nImage < 0 || nImage >= static_cast<int>(data->pictures.size())) return QImage();
  return data->pictures[static_cast<std::size_t>(nImage)];
}

CSize ImageListSize(HIMAGELIST hImageList) {
  const auto data = Lookup(hImageList);
  return data ? data->size : CSize(0, 0);
}

QImage GreyedPicture(const QImage& picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      // Squeezes the grey into the upper half: black becomes 128, white 128 + 127 = 255.
      const int g = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  return out;
}

std::size_t LiveImageListCount() {
  std::lock_guard lk(Table().mutex);
  return Table().lists.size();
}

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::CImageList() = default;

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int /*nInitial*/, int /*nGrow*/) {
  if (cx < 1 || cy < 1 || cx > orv::kMaxSide || cy > orv::kMaxSide) return FALSE;
  // Comes after the size check, so a rejected call keeps the list already held.
  DeleteImageList();
  auto data = std::make_shared<orv::ImageListData>();
  data->size = CSize(cx, cy);
  data->masked = (nFlags & ILC_MASK) != 0;
  data->owner = this;
  m_hImageList = orv::Register(std::move(data));
  return TRUE;
}

// The strip's height becomes the cell height. TRUE means that a list was made; a strip narrower
// than cx leaves it empty.
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  const QImage strip = orv::FindBitmapImage(nBitmapID);
  if (strip.isNull() || !Create(cx, strip.height(), ILC_MASK | ILC_COLOR32, 0, nGrow)) return FALSE;
  if (const auto data = orv::Lookup(m_hImageList)) orv::AddStrip(*data, strip, crMask);
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  const BOOL deleted = orv::Unregister(m_hImageList) ? TRUE : FALSE;
  m_hImageList = nullptr;
  return deleted;
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  if (m_hImageList) return FALSE;
  const auto data = orv::Lookup(hImageList);
  if (!data) return FALSE;
  // The earlier holder has to detach first, since two objects with one handle would each try to
  // unregister it when destroyed.
  data->owner = this;
  m_hImageList = hImageList;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  // With the owner cleared, FromHandlePermanent answers null for the handle. The list stays in the
  // table until an object attaches it and deletes it.
  if (const auto data = orv::Lookup(m_hImageList)) data->owner = nullptr;
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

CImageList* CImageList::FromHandlePermanent(HIMAGELIST hImageList) {
  const auto data = orv::Lookup(hImageList);
  return data ? data->owner : nullptr;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  const auto data = orv::Lookup(m_hImageList);
  orv::Surface* surface = pbmImage ? pbmImage->GetSurface() : nullptr;
  if (!data || !surface) return -1;
  return orv::AddStrip(*data, surface->Snapshot(), crMask);
}

int CImageList::GetImageCount() const {
  const auto data = orv::Lookup(m_hImageList);
  return data ? static_cast<int>(data->pictures.size()) : 0;
}

CSize CImageList::GetImageSize() const { return orv::ImageListSize(m_hImageList); }

// The style is ignored because the transparency is already in the alpha of the picture.
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT /*nStyle*/) {
  const QImage picture = orv::ImageListPicture(m_hImageList, nImage);
  if (!pDC || picture.isNull()) return FALSE;
  return pDC->DrawImage(pt.x, pt.y, picture);
}
