// Window-layer constants and records: message ids, styles, show and position flags, hit-test
// codes, key and mouse flags, virtual-key codes, system metrics and the records some messages
// carry. Values are the ones the system's code compares against.
#pragma once

#include "base/geometry.h"
#include "base/message.h"
#include "base/types.h"

// Handles of the shell functions (ui/core/shell.h): a module instance (ShellExecute's result) and a set
// of dropped files.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
// Declared without a body here, so an HDROP can be stored and passed but not dereferenced. Having
// its own struct type also stops the compiler from accepting an HINSTANCE where an HDROP is
// expected.
struct HDROP__;
using HDROP = HDROP__*;

// ---------------------------------------------------------------------------------------------
// Messages (WM_NULL, WM_QUIT, WM_COPYDATA, WM_TIMER, WM_USER, WM_APP are in base/message.h).

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
// lParam packs the top-left corner of the client area, not of the outer rectangle; ApplyRect in
// wnd.cpp adds the frame insets before it sends this.
inline constexpr UINT WM_MOVE = 0x0003;
// wParam is one of the SIZE_* kinds; lParam packs the client width (low word) and height (high
// word), without the frame.
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// DispatchMessage drops a queued paint when the window has neither an update area nor a pending
// erase, so a handler should not count on one call per post.
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
// wParam carries the device context to erase through. The result tells the sender whether the
// background was erased: nonzero for yes, 0 for not done.
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
// The low word of lParam is the hit-test code. A child's default handling asks its parent first,
// and a nonzero answer means that the cursor is settled.
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_STYLECHANGING = 0x007C;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
// The non-client mouse ids are the client ids less 0x0160: WM_MOUSEMOVE 0x0200 pairs with 0x00A0
// and WM_MBUTTONDBLCLK 0x0209 with 0x00A9. Here wParam is a hit-test code rather than MK_* flags,
// and lParam holds screen coordinates.
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// Lower bound for range tests, equal to WM_KEYDOWN; the two names cannot both be case labels in
// one switch.
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
// Inclusive upper bound of the keyboard range. It lies above WM_SYSCHAR (0x0106), so a test from
// WM_KEYFIRST to here also takes in ids that have no name in this list.
inline constexpr UINT WM_KEYLAST = 0x0109;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_SYSTIMER = 0x0118;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
// Listed out of numeric order: 0x0019 lies between WM_SHOWWINDOW and WM_ACTIVATEAPP, outside the
// 0x01xx ids around it.
inline constexpr UINT WM_CTLCOLOR = 0x0019;
// Lower bound of the client mouse range, the same value as WM_MOUSEMOVE.
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Inclusive upper bound, the same value as WM_MOUSEWHEEL, so a range test up to here includes the
// wheel. A client mouse message added above 0x020A would be missed by such tests unless this moves
// too.
inline constexpr UINT WM_MOUSELAST = 0x020A;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_MDIACTIVATE = 0x0222;
// Sent to a child window made visible by an activating show command (an MDI child then becomes
// the active child, on top of the others).
inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
// wParam: the HDROP of the dropped files (ui/core/shell.h); the receiver frees it with DragFinish.
inline constexpr UINT WM_DROPFILES = 0x0233;
// lParam: the proposed screen rectangle (RECT*) of a move or size loop, which the handler may
// change; WM_SIZING's wParam is the dragged side (WMSZ_*).
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
// Posted once to a window that asked for it (TrackMouseEvent with TME_LEAVE) when the pointer
// leaves it; the request then ends.
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// Messages of the framework (private range below WM_USER, as the system's framework uses them).
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
inline constexpr UINT WM_INITIALUPDATE = 0x0364;
inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// Carrier of messages sent from another thread (internal to the window layer).
inline constexpr UINT WM_ORV_DELIVERSENT = 0x03FE;

// ---------------------------------------------------------------------------------------------
// Window styles.

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit of the 32-bit style, so a style with WS_POPUP is negative when held in a
// signed LONG. Test the bit, not the sign or size of the value.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits together: WS_BORDER 0x00800000 | WS_DLGFRAME 0x00400000. A test for a caption must
// compare (style & WS_CAPTION) with WS_CAPTION, since a nonzero result is also what a plain border
// gives.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. The meaning depends
// on the window: group and tab stop for a control in a dialog, caption buttons for a framed
// window.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_ICONIC = WS_MINIMIZE;
inline constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
// The bits add up to 0x00CF0000. NonClientInsets turns this style into 4 pixels at the left, right
// and bottom, and 24 at the top.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Has WS_BORDER but not WS_DLGFRAME, so the full WS_CAPTION test fails and the window gets a
// one-pixel border with no title bar.
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_MDICHILD = 0x00000040;
// Makes the caption 16 pixels high instead of 20, both in the insets and in the painted frame.
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
// Adds 2 pixels to the insets on the four sides; WS_EX_STATICEDGE adds 1, and a window with both
// gets 3.
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD WS_EX_LAYERED = 0x00080000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
inline constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

// Class styles (kept with the registered class).
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;

// ---------------------------------------------------------------------------------------------
// SetWindowPos / RedrawWindow / GetWindow.

inline constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO... flags switch work off. Flags of 0 therefore ask for a move, a resize and a z-order
// change together, and a caller that wants one of them must exclude the others.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;

// Special z-order positions for SetWindowPos (the "insert after" handle).
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
// These values stand in for a window handle but name no window, so code must compare against them
// before it looks a handle up. HWND_TOP is the null handle, which elsewhere means no window. They
// are const rather than constexpr because reinterpret_cast is not allowed in a constant
// expression.
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// Several flags come in opposing pairs, such as INVALIDATE with VALIDATE, ERASE with NOERASE and
// FRAME with NOFRAME. They are bits and may be combined across pairs.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

// FIRST, LAST, NEXT and PREV walk the sibling list, whose front is the topmost window, so NEXT
// goes down the z-order and PREV goes up.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
// Answered from the window's own record before any sibling list is looked at; GW_CHILD likewise,
// giving the topmost child.
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// GetAncestor.
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
// Climbs through owners as well as parents, whereas GA_ROOT follows parents alone. For an owned
// dialog GA_ROOT gives the dialog and this gives the window at the end of the owner chain.
inline constexpr UINT GA_ROOTOWNER = 3;

// ---------------------------------------------------------------------------------------------
// Hit-test codes (WM_NCHITTEST).

inline constexpr int HTERROR = -2;
// Negative, so a hit code that travels in an unsigned wParam has to be converted back to a signed
// integer before it is compared.
inline constexpr int HTTRANSPARENT = -1;
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTCAPTION = 2;
inline constexpr int HTSYSMENU = 3;
inline constexpr int HTGROWBOX = 4;
inline constexpr int HTMENU = 5;
inline constexpr int HTHSCROLL = 6;
inline constexpr int HTVSCROLL = 7;
inline constexpr int HTMINBUTTON = 8;
inline constexpr int HTMAXBUTTON = 9;
inline constexpr int HTLEFT = 10;
inline constexpr int HTRIGHT = 11;
inline constexpr int HTTOP = 12;
inline constexpr int HTTOPLEFT = 13;
inline constexpr int HTTOPRIGHT = 14;
inline constexpr int HTBOTTOM = 15;
inline constexpr int HTBOTTOMLEFT = 16;
inline constexpr int HTBOTTOMRIGHT = 17;
inline constexpr int HTBORDER = 18;
inline constexpr int HTCLOSE = 20;

// WM_ACTIVATE states, WM_MOUSEACTIVATE answers, WM_SIZE kinds.
inline constexpr UINT WA_INACTIVE = 0;
// WA_INACTIVE is 0, so a nonzero state in the low word of wParam means that the window is being
// activated, by whatever means.
inline constexpr UINT WA_ACTIVE = 1;
inline constexpr UINT WA_CLICKACTIVE = 2;
// The answers start at 1. The default WM_MOUSEACTIVATE handling depends on that: it takes 0 from a
// parent as no answer and falls back to MA_ACTIVATE.
inline constexpr int MA_ACTIVATE = 1;
inline constexpr int MA_ACTIVATEANDEAT = 2;
inline constexpr int MA_NOACTIVATE = 3;
inline constexpr int MA_NOACTIVATEANDEAT = 4;
inline constexpr UINT SIZE_RESTORED = 0;
// ApplyRect sends WM_SIZE for a kind other than SIZE_RESTORED even when the size is unchanged, so
// a change of state still reaches the window.
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

// WM_SIZING sides (the border hit codes HTLEFT ... HTBOTTOMRIGHT less 9).
inline constexpr UINT WMSZ_LEFT = 1;
inline constexpr UINT WMSZ_RIGHT = 2;
inline constexpr UINT WMSZ_TOP = 3;
inline constexpr UINT WMSZ_TOPLEFT = 4;
inline constexpr UINT WMSZ_TOPRIGHT = 5;
inline constexpr UINT WMSZ_BOTTOM = 6;
inline constexpr UINT WMSZ_BOTTOMLEFT = 7;
// HTBOTTOMRIGHT 17 - 9 = 8, and HTTOPLEFT 13 - 9 = 4. The subtraction works because both series
// run in the same order without gaps; reordering one of them breaks it.
inline constexpr UINT WMSZ_BOTTOMRIGHT = 8;

// WM_SYSCOMMAND codes.
inline constexpr UINT SC_SIZE = 0xF000;
// The low four bits of a WM_SYSCOMMAND wParam do not belong to the code, so mask with 0xFFF0
// before comparing: 0xF012 & 0xFFF0 = 0xF010, which is SC_MOVE.
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_NEXTWINDOW = 0xF040;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_KEYMENU = 0xF100;  // the menu bar from the keyboard (lParam: the letter)
inline constexpr UINT SC_RESTORE = 0xF120;

// Scroll codes.
inline constexpr UINT SB_LINEUP = 0;
// Horizontal bars use the same numbers, with up read as left and down as right.
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_ENDSCROLL = 8;
// Which scroll bar (ShowScrollBar and the like).
inline constexpr UINT SB_HORZ = 0;
// A separate series from the scroll codes above, with overlapping values: SB_VERT and SB_LINEDOWN
// are both 1.
inline constexpr UINT SB_VERT = 1;
inline constexpr UINT SB_CTL = 2;
// A choice of its own, not a mask: SB_HORZ | SB_VERT is 1, not 3.
inline constexpr UINT SB_BOTH = 3;

// ---------------------------------------------------------------------------------------------
// Mouse key flags (wParam of mouse messages) and virtual keys.

inline constexpr UINT MK_LBUTTON = 0x0001;
// Bits that are combined: a left drag with Shift held gives 0x0005. In WM_MOUSEWHEEL they fill
// just the low word of wParam, so read them there with GET_KEYSTATE_WPARAM.
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;
// The distance of one wheel notch. Finer devices may report less than this, so a handler that
// divides by it should carry the remainder over.
inline constexpr int WHEEL_DELTA = 120;

// Letter and digit keys have no names here: their codes are the ASCII capitals and digits, so the
// A key is 'A' (0x41).
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
// The other keypad digits follow in order: keypad 7 is VK_NUMPAD0 + 7 = 0x67.
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
// Function keys are consecutive, so F5 is VK_F1 + 4 = 0x74, in step with VK_F10 at 0x79.
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F12 = 0x7B;

// ---------------------------------------------------------------------------------------------
// SendMessageTimeout flags.

inline constexpr UINT SMTO_NORMAL = 0x0000;
// SMTO_NORMAL is 0 and cannot be tested with &; it is the absence of the flags from here on.
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
inline constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;
inline constexpr UINT SMTO_ERRORONEXIT = 0x0020;

// ---------------------------------------------------------------------------------------------
// System metrics.

inline constexpr int SM_CXSCREEN = 0;
// The SM_* values are indexes for GetSystemMetrics, not pixel sizes. An index that its switch does
// not list gives 0.
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;

// ---------------------------------------------------------------------------------------------
// Records carried by messages.

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  void* hInstance;
  void* hMenu;
  HWND hwndParent;
  // The height comes before the width and y before x, so an initializer without member names must
  // follow that order.
  int cy;
  int cx;
  int y;
  int x;
  // Signed, while the WS_* constants are unsigned. The bits are the same, but a WS_POPUP window
  // shows a negative number here.
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// The record behind WM_GETMINMAXINFO's lParam. The handler changes the limits in place, so fields
// it leaves alone keep the sender's values.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WINDOWPOS {
  HWND hwnd;
  // May hold HWND_TOP, HWND_BOTTOM, HWND_TOPMOST or HWND_NOTOPMOST instead of a window.
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  // SWP_* bits that say which of the other fields count: with SWP_NOMOVE x and y mean nothing,
  // with SWP_NOSIZE cx and cy.
  UINT flags;
};

// TrackMouseEvent's request: TME_LEAVE asks for WM_MOUSELEAVE, with TME_CANCEL it withdraws the
// request. Hover reports are not kept.
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

// Control-specific notification records begin with this header, so a handler can read code through
// an LPNMHDR and then cast to the larger record. That needs the header to stay their first member.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

struct PAINTSTRUCT {
  void* hdc;
  BOOL fErase;
  // The area to repaint, in client coordinates.
  RECT rcPaint;
};

// Notification codes used generically.
inline constexpr UINT NM_FIRST = 0;
// Generic codes are negative numbers held in an unsigned field: -2 is stored as 0xFFFFFFFE.
// Compare against the constants, not against negative literals of a wider type.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);

// The first argument goes to bits 0-15 and the second to bits 16-31: MAKEWPARAM(2, 1) is
// 0x00010002.
inline constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
inline constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
// The cast through SHORT restores the sign. A point left of the origin has a low word such as
// 0xFFF6, which must read as -10 and not as 65526.
inline constexpr int GET_X_LPARAM(LPARAM v) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(v))); }
inline constexpr int GET_Y_LPARAM(LPARAM v) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(v))); }
// One notch backwards arrives as the high word 0xFF88 and comes out as -120.
inline constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }
inline constexpr UINT GET_KEYSTATE_WPARAM(WPARAM w) { return LOWORD(w); }
// A point packed as a mouse message's lParam.
inline LPARAM PointToLParam(POINT p) {
  // Keeps 16 bits per coordinate: -5 is packed as 0xFFFB and reads back as -5, but 40000 reads
  // back as -25536. Coordinates must lie within -32768 to 32767 to survive.
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
}

// CreateWindow's "pick a default" position and size.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
