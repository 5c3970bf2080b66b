/*
 * Does integer rectangle arithmetic on caller-owned structs, plus a rounded multiply-and-divide.
 * The functions keep no state between calls and report a null destination as FALSE instead of
 * dereferencing it. Intersection, union and subtraction share one emptiness test, and subtraction
 * builds on intersection. Each of those three finishes reading its sources before it writes the
 * result, so the destination may also be a source, as the compound operators of CRect require.
 */
#include "base/geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Inverted rectangles count as empty too, not just those of zero width or height.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || Empty(*rect); }

// Compares coordinates only, so two empty rectangles at different positions are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT pt) {
  return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

// Width changes by twice dx and height by twice dy. Negative amounts shrink, and can leave an
// inverted rectangle that still returns TRUE.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->top -= dy;
  rect->right += dx;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst) return FALSE;
  if (!a || !b || Empty(*a) || Empty(*b)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
               std::min(a->bottom, b->bottom)};
  // Sources that are apart or merely touch give right <= left or bottom <= top here.
  if (Empty(r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst) return FALSE;
  // A null source counts as empty. Its coordinates must stay out of the min/max below, or a zeroed
  // rectangle would stretch the union to the origin.
  const bool aEmpty = !a || Empty(*a);
  const bool bEmpty = !b || Empty(*b);
  if (aEmpty && bEmpty) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (aEmpty) {
    *dst = *b;
    return TRUE;
  }
  if (bEmpty) {
    *dst = *a;
    return TRUE;
  }
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a) return FALSE;
  RECT r = *a;
  RECT overlap;
  // Without an overlap, r stays a copy of a.
  if (b && IntersectRect(&overlap, a, b)) {
    const bool fullWidth = overlap.left == a->left && overlap.right == a->right;
    const bool fullHeight = overlap.top == a->top && overlap.bottom == a->bottom;
    if (fullWidth && fullHeight) {
      r = RECT{0, 0, 0, 0};
    } else if (fullWidth) {
      // Taking {0,0,10,4} from {0,0,10,10} leaves {0,4,10,10}. A strip touching neither edge would
      // split a in two, so r stays whole.
      if (overlap.top == a->top)
        r.top = overlap.bottom;
      else if (overlap.bottom == a->bottom)
        r.bottom = overlap.top;
    } else if (fullHeight) {
      if (overlap.left == a->left)
        r.left = overlap.right;
      else if (overlap.right == a->right)
        r.right = overlap.left;
    }
  }
  *dst = r;
  if (Empty(r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  return TRUE;
}

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  // Work on magnitudes so that halves round away from zero whatever the signs.
  const bool negative = (product < 0) != (c < 0);
  // Negating in unsigned arithmetic keeps the magnitude exact even when c is the lowest int.
  const std::uint64_t num =
      product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
  const std::uint64_t den =
      c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c)) : static_cast<std::uint64_t>(c);
  // Adding half the divisor rounds to nearest: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
  const std::uint64_t q = (num + den / 2) / den;
  if (negative) {
    // The negative range reaches one further than the positive, so a magnitude of 2^31 is still
    // accepted.
    if (q > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + 1) return -1;
    return static_cast<int>(-static_cast<std::int64_t>(q));
  }
  if (q > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
  return static_cast<int>(q);
}
