// Drag and drop between the program's windows: data sources, drop targets and the drag loop.
//
// A window takes drops once a COleDropTarget is registered on it (Register); a CView's target
// hands every call to the view's own OnDragEnter / OnDragOver / OnDragLeave / OnDrop. A drag
// starts with COleDataSource::DoDragDrop, usually from a button-down or mouse-move handler: the
// data source holds the data, one block of bytes per clipboard format (text or a format of
// RegisterClipboardFormat), and the call runs the drag loop until the button is released or the
// drag is cancelled, then answers the effect that took place.
//
// The drag loop. It holds the mouse capture (for the window that has it, else the window of the
// message being handled, else the focus window), releases it at the end, and reads the calling
// thread's messages itself:
// - every mouse message, whichever window it came to, moves the drag to its point: the window
//   under the point (WindowFromPoint) or its nearest parent with a registered target is the
//   target; a new target gets OnDragEnter (the one left gets OnDragLeave), the same target
//   OnDragOver, with the point in its client coordinates and the key state of the message
//   (MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL);
// - a change of Shift or Control asks the target again at the same point;
// - the release of the button drops: with an effect, the target's OnDrop is called and the answer
//   is that effect when it returns TRUE; without one the target gets OnDragLeave;
// - Escape cancels (OnDragLeave, DROPEFFECT_NONE), as does losing the mouse capture; a WM_QUIT
//   cancels and is posted again for the loop around;
// - keyboard and mouse input is the drag's; every other message is routed as usual (timers,
//   paints, posted work);
// - when no message waits and no mouse button is down, the button was released where the drag
//   last was: it drops there (so a script's queued moves end the drag with its last move).
// An answer of a target is kept to the effects the source allows; when it allows more than one,
// the keys choose: Control copies, Shift moves, both link, none moves where it may (else copies,
// else links). The pointer shows IDC_NO where nothing can be dropped.
//
// Scripts drag off screen with orv::input::Press, MoveTo and Release (userinput.h), which queue
// their messages, then Settle (or a key, which settles): the press starts the drag in its handler,
// and the loop takes the queued moves, keys and release.
//
// Only windows of this process take part; the loop and the targets run on the calling thread.
#pragma once

#include "base/geometry.h"
#include "base/memhandle.h"
#include "base/types.h"
#include "ui/core/clipboard.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class CWnd;
class COleDataSource;

using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;

// What a drop source answers (QueryContinueDrag, GiveFeedback).
inline constexpr SCODE DRAGDROP_S_DROP = 0x00040100;
inline constexpr SCODE DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr SCODE DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

// The data a drop target reads: those of the source being dragged, or of the clipboard.
class COleDataObject {
public:
  COleDataObject() = default;
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  // Reads the data of a source (which must outlive the attachment), or of the clipboard; Release
  // detaches. A detached object has no data.
  void Attach(const COleDataSource* source);
  BOOL AttachClipboard();
  void Release();

  BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
  // A new block with the data of a format (text with its terminating NUL); the caller frees it.
  // Null when the format is not there.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat) const;
  // The data of a format as the source keeps them (text without the NUL); nothing when absent.
  std::optional<std::string> GetData(CLIPFORMAT cfFormat) const;
  // The formats there are, in the order of their ids (text and registered formats only).
  std::vector<CLIPFORMAT> GetFormats() const;

private:
  const COleDataSource* source_ = nullptr;
  bool clipboard_ = false;
};

// Decides during a drag whether it goes on and how it looks. The defaults: Escape cancels, a
// released button drops, the standard cursors show the effect.
class COleDropSource {
public:
  virtual ~COleDropSource();
  // S_OK to go on, DRAGDROP_S_DROP, DRAGDROP_S_CANCEL. dwKeyState holds the buttons still down.
  virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
  // Shows the effect the pointer would have; DRAGDROP_S_USEDEFAULTCURSORS lets the loop do it.
  virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
};

// Data offered to a drag or to the clipboard: one block of bytes per format.
class COleDataSource {
public:
  COleDataSource() = default;
  virtual ~COleDataSource();
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // Takes a global block with a format's data (text up to its first NUL) and frees it: the caller
  // no longer owns it. A block that is not valid is ignored.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal);
  // The same from bytes (text formats: UTF-8 text).
  void CacheData(CLIPFORMAT cfFormat, std::string bytes);
  void Empty();
  const std::map<CLIPFORMAT, std::string>& Formats() const { return m_formats; }

  // Runs the drag loop (see the top of this header) and answers the effect that took place, one
  // of dwEffects or DROPEFFECT_NONE. With lpRectStartDrag (screen coordinates) the drag begins
  // only when the pointer leaves the rectangle; released before that, nothing happens. A source
  // without data, or a drag while another one runs, answers DROPEFFECT_NONE at once.
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);
  // Puts every format on the clipboard in place of what it held (a copy: the source stays the
  // caller's). FALSE without data.
  BOOL SetClipboard();

private:
  std::map<CLIPFORMAT, std::string> m_formats;
};

// Makes a window take drops. The target must outlive its registration; its destructor revokes it.
class COleDropTarget {
public:
  COleDropTarget() = default;
  virtual ~COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  // FALSE without a live window, when this target is registered already, or when the window has
  // another target.
  BOOL Register(CWnd* pWnd);
  // The window stops taking drops through this target (a drag over it leaves it at once).
  virtual void Revoke();
  HWND GetWindowHandle() const { return m_hWnd; }

  // The calls of a drag over the window. The defaults hand them to the window when it is a CView
  // (its OnDragEnter, OnDragOver, OnDragLeave, OnDrop) and otherwise take nothing.
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

private:
  HWND m_hWnd = nullptr;
};

namespace orv {

// The registered target of a window itself (not of its parents); null when none.
COleDropTarget* DropTargetOfWindow(HWND hwnd);
// The one effect a drop takes from what the target accepts and the source allows, chosen by the
// keys (see the top of this header).
DROPEFFECT ChooseDropEffect(DROPEFFECT accepted, DROPEFFECT allowed, DWORD keyState);
// Whether a drag loop runs on some thread.
bool IsDragging();

}  // namespace orv
