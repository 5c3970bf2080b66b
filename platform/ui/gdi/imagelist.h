// Image lists: numbered pictures of one size, drawn with a transparent part.
//
// A list lives in a process-wide table from Create until DeleteImageList (CImageList's destructor
// calls it unless the list was detached); its handle (HIMAGELIST) is a number that is never handed
// out twice, so a window that keeps the handle of a list deleted meanwhile finds nothing and draws
// nothing. Pictures are kept with 32 bits per pixel whatever colour depth the flags ask for; with
// ILC_MASK the pixels of the mask colour are transparent, without it every pixel is drawn.
#pragma once

#include "base/geometry.h"
#include "base/object.h"
#include "base/types.h"

#include <QImage>

class CBitmap;
class CDC;

struct IMAGELIST__;
using HIMAGELIST = IMAGELIST__*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;

class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)
public:
  CImageList();
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // An empty list of cx x cy pictures (replacing the one held). nInitial and nGrow only reserve
  // room. FALSE for a size below 1 or above 4096.
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // A masked list of the pictures of bitmap resource nBitmapID, cut into cells cx wide (as high as
  // the bitmap); crMask is the transparent colour. FALSE when no library holds the bitmap.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL DeleteImageList();

  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }
  // Takes charge of a list (FALSE when this object already holds one or the handle is stale).
  BOOL Attach(HIMAGELIST hImageList);
  // Gives the list up: it lives on, and this object holds nothing.
  HIMAGELIST Detach();
  // The object holding a handle, or null.
  static CImageList* FromHandlePermanent(HIMAGELIST hImageList);

  // Adds the pictures of a bitmap, one per cell from the left (a narrower rest is left out), the
  // top rows of a taller bitmap; crMask is the transparent colour of a masked list. Returns the
  // index of the first picture added, -1 when nothing could be added (no list, no bitmap, a
  // bitmap narrower than a cell).
  int Add(CBitmap* pbmImage, COLORREF crMask);
  int GetImageCount() const;
  // The size of the pictures (0 x 0 without a list).
  CSize GetImageSize() const;

  // Draws picture nImage at pt (ILD_NORMAL and ILD_TRANSPARENT both leave the transparent part
  // as it was). FALSE when there is no such picture.
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

  HIMAGELIST m_hImageList = nullptr;
};

namespace orv {

// A picture of a list with its transparency (a null image for a stale handle or a bad index).
QImage ImageListPicture(HIMAGELIST hImageList, int nImage);
// The size of a list's pictures (0 x 0 for a stale handle).
CSize ImageListSize(HIMAGELIST hImageList);
// A picture as a disabled element shows it: light grey, the transparent part kept.
QImage GreyedPicture(const QImage& picture);
// The number of lists alive (for leak checks in tests).
std::size_t LiveImageListCount();

}  // namespace orv
