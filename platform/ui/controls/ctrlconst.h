// Dialog and control constants: styles, messages, notification codes and the records common
// controls exchange with their parents. Values are the ones the system's code compares against.
#pragma once

#include "base/datetime.h"
#include "base/geometry.h"
#include "base/types.h"
#include "ui/core/winuser.h"

// ---------------------------------------------------------------------------------------------
// Dialogs

inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;
// Combines two bits, 0x0040 | 0x0008 = 0x0048, so a test for it must compare (style &
// DS_SHELLFONT) == DS_SHELLFONT. A plain nonzero test also accepts a template that has just
// DS_SETFONT.
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Messages from WM_USER up belong to the window class that receives them, and the families in this
// header overlap. WM_USER + 1 is DM_SETDEFID for a dialog, PBM_SETRANGE for a progress bar and
// TTM_ACTIVATE for a tool tip, so the target window decides the meaning.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr UINT DM_REPOSITION = WM_USER + 2;
// Stands in the high word of the DM_GETDEFID reply, with the button's id in the low word. It lets
// the caller tell a real answer from the zero that means no default button.
inline constexpr WORD DC_HASDEFID = 0x534B;

// wParam has two readings: a control's handle when the low word of lParam is nonzero, otherwise a
// direction, zero for the next control and nonzero for the previous one.
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_KICKIDLE = 0x036A;  // sent to a modal dialog when its loop is idle

// WM_GETDLGCODE answers.
inline constexpr UINT DLGC_WANTARROWS = 0x0001;
inline constexpr UINT DLGC_WANTTAB = 0x0002;
inline constexpr UINT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so the receiver of the reply can't tell which name the control
// used.
inline constexpr UINT DLGC_WANTMESSAGE = 0x0004;
inline constexpr UINT DLGC_HASSETSEL = 0x0008;
// This and DLGC_UNDEFPUSHBUTTON tell the dialog code whether a push button is currently drawn as
// the default one, which it needs to know when it moves the default border as the focus changes.
inline constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr UINT DLGC_RADIOBUTTON = 0x0040;
inline constexpr UINT DLGC_WANTCHARS = 0x0080;
inline constexpr UINT DLGC_STATIC = 0x0100;
inline constexpr UINT DLGC_BUTTON = 0x2000;

// Colour requests: WM_CTLCOLORxxx (wParam the DC, lParam the control) and CTLCOLOR_* kinds.
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// The kinds run in the same order as the messages, so kind = message - WM_CTLCOLORMSGBOX. For
// WM_CTLCOLORSTATIC that is 0x0138 - 0x0132 = 6, CTLCOLOR_STATIC. Keep both lists in step if
// either is changed.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// ---------------------------------------------------------------------------------------------
// Buttons

inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_USERBUTTON = 0x0008;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_PUSHBOX = 0x000A;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
// The kinds above are numbers in the low four bits, not flags, so mask first and then compare for
// equality. BS_AUTORADIOBUTTON is 9, binary 1001, and a bare test for BS_DEFPUSHBUTTON (1) would
// match it too.
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
// Zero, so it can't be tested with &. A button shows text when neither BS_ICON nor BS_BITMAP is
// set.
inline constexpr DWORD BS_TEXT = 0x0000;
inline constexpr DWORD BS_ICON = 0x0040;
inline constexpr DWORD BS_BITMAP = 0x0080;
inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
// Both horizontal bits together: BS_LEFT | BS_RIGHT = 0x0300. Mask with BS_CENTER and compare,
// since a centred button also passes a bare test for BS_LEFT. BS_VCENTER relates to BS_TOP and
// BS_BOTTOM in the same way.
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_TOP = 0x0400;
inline constexpr DWORD BS_BOTTOM = 0x0800;
inline constexpr DWORD BS_VCENTER = 0x0C00;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;
inline constexpr DWORD BS_FLAT = 0x8000;

// Button codes arrive in the high word of WM_COMMAND's wParam. Since this one is 0, a click looks
// like a menu command there, and it is lParam, the control's handle or 0 for a menu, that
// separates them.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BN_PAINT = 1;
inline constexpr UINT BN_HILITE = 2;
inline constexpr UINT BN_UNHILITE = 3;
inline constexpr UINT BN_DISABLE = 4;
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT BN_SETFOCUS = 6;
inline constexpr UINT BN_KILLFOCUS = 7;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BM_GETIMAGE = 0x00F6;
inline constexpr UINT BM_SETIMAGE = 0x00F7;

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;
// The check state is a number in the low two bits, while this and BST_FOCUS are separate flags. A
// BM_GETSTATE reply of 13 is 8 + 4 + 1: focused, pushed and checked, with 13 & 3 = 1 giving
// BST_CHECKED.
inline constexpr int BST_PUSHED = 4;
inline constexpr int BST_FOCUS = 8;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;

// ---------------------------------------------------------------------------------------------
// Statics

inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
inline constexpr DWORD SS_SIMPLE = 0x000B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_ETCHEDVERT = 0x0011;
inline constexpr DWORD SS_ETCHEDFRAME = 0x0012;
// Static kinds are numbers in the low five bits. SS_ETCHEDFRAME is 0x12, which contains the bit of
// SS_RIGHT (0x02), so compare (style & SS_TYPEMASK) with a kind instead of testing bits.
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_SUNKEN = 0x1000;

// Shares 0 with BN_CLICKED. A static sends these codes when it has SS_NOTIFY; without that style a
// click on it goes unreported.
inline constexpr UINT STN_CLICKED = 0;
inline constexpr UINT STN_DBLCLK = 1;

inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;

// ---------------------------------------------------------------------------------------------
// Edits

inline constexpr DWORD ES_LEFT = 0x0000;
// Alignment takes the low two bits, with ES_LEFT as zero. Left alignment is therefore the absence
// of ES_CENTER and ES_RIGHT and has no bit to test.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_OEMCONVERT = 0x0400;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

// Edit codes start at 0x0100, so they don't coincide with the small button, combo box and list box
// codes that also travel in WM_COMMAND.
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
// Sent before the edit redraws the altered text, while EN_CHANGE follows the redraw. The numbers
// run opposite to the order of arrival.
inline constexpr UINT EN_UPDATE = 0x0400;
inline constexpr UINT EN_ERRSPACE = 0x0500;
inline constexpr UINT EN_MAXTEXT = 0x0501;
inline constexpr UINT EN_HSCROLL = 0x0601;
inline constexpr UINT EN_VSCROLL = 0x0602;

inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SCROLL = 0x00B5;
inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_GETLINE = 0x00C4;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
// A second name for the same number, so one switch can't have a case for each of them.
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// ---------------------------------------------------------------------------------------------
// Combo boxes

inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
// Equals CBS_SIMPLE | CBS_DROPDOWN. The three kinds are numbers in the low two bits: 3 &
// CBS_DROPDOWN is nonzero, so code that must tell a drop-down with an edit from a plain list
// compares (style & 3).
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080;
inline constexpr DWORD CBS_SORT = 0x0100;
// For owner-drawn combo boxes: with it the control keeps the strings itself, without it an item is
// just the caller's data value, and the text messages deal in that value instead of text.
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
inline constexpr DWORD CBS_UPPERCASE = 0x2000;
inline constexpr DWORD CBS_LOWERCASE = 0x4000;

// Signed, unlike its neighbours. The notification code comes as a 16-bit word, where -1 reads as
// 0xFFFF (65535), so the word has to be cast to a signed 16-bit type before it is compared with
// this.
inline constexpr int CBN_ERRSPACE = -1;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
inline constexpr UINT CBN_SETFOCUS = 3;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_EDITUPDATE = 6;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT CBN_CLOSEUP = 8;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT CBN_SELENDCANCEL = 10;

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
// This window layer's own: an item's picture (wParam the index, lParam an HBITMAP, null removes it).
inline constexpr UINT CB_SETITEMBITMAP = 0x0170;
// These two numbers are also STM_SETICON and STM_GETICON (0x0170 and 0x0171). They mean an item's
// picture to a combo box alone, so check the target's class before sending them.
inline constexpr UINT CB_GETITEMBITMAP = 0x0171;
inline constexpr int CB_OKAY = 0;
// Also the answer of CB_GETCURSEL when nothing is selected. Item data that is itself -1 can't be
// told from a failed CB_GETITEMDATA, so avoid storing that value.
inline constexpr int CB_ERR = -1;
inline constexpr int CB_ERRSPACE = -2;

// ---------------------------------------------------------------------------------------------
// List boxes

inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
// Plays the same part as CBS_HASSTRINGS but has a different value, 0x0040 against 0x0200. In a
// list box 0x0200 is LBS_MULTICOLUMN, so the two style families must not be mixed.
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
inline constexpr DWORD LBS_NODATA = 0x2000;
inline constexpr DWORD LBS_NOSEL = 0x4000;
// Mixes list box bits (0x0001 | 0x0002) with general window styles. It includes LBS_SORT, so
// positions from LB_ADDSTRING follow the sort order; use the returned index rather than assume the
// string went last.
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// In the 16-bit code word of WM_COMMAND this arrives as 0xFFFE, so it needs the same signed cast
// as CBN_ERRSPACE. The value differs from that one: -2 here, -1 there.
inline constexpr int LBN_ERRSPACE = -2;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT LBN_SELCANCEL = 3;
inline constexpr UINT LBN_SETFOCUS = 4;
inline constexpr UINT LBN_KILLFOCUS = 5;

inline constexpr UINT LB_ADDSTRING = 0x0180;
// Puts the string at the given index even in a list with LBS_SORT, so mixing it with LB_ADDSTRING
// can leave a sorted list out of order.
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
// Meant for lists with LBS_MULTIPLESEL or LBS_EXTENDEDSEL. A single-selection list answers LB_ERR,
// and LB_GETCURSEL is the question to ask it.
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_GETSELITEMS = 0x0191;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SELITEMRANGE = 0x019B;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_GETCARETINDEX = 0x019F;
// Matches the whole string, while LB_FINDSTRING accepts an item that starts with it. Searching for
// "Red" can stop at "Reddish" with LB_FINDSTRING but not with this one.
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr int LB_OKAY = 0;
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;

// ---------------------------------------------------------------------------------------------
// Rich edits

inline constexpr UINT EM_EXGETSEL = WM_USER + 52;
inline constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
inline constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
// Takes a CHARRANGE, whose LONG limits hold positions that the 16-bit halves of a packed EM_GETSEL
// reply can't express.
inline constexpr UINT EM_EXSETSEL = WM_USER + 55;
inline constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
inline constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
inline constexpr UINT EM_HIDESELECTION = WM_USER + 63;
inline constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
inline constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
inline constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
inline constexpr UINT EM_STREAMIN = WM_USER + 73;
inline constexpr UINT EM_STREAMOUT = WM_USER + 74;
inline constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
inline constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95;

inline constexpr UINT SF_TEXT = 0x0001;
inline constexpr UINT SF_RTF = 0x0002;
// Added to a format, not used alone: SF_RTF | SFF_SELECTION = 0x8002 streams just the selection as
// RTF. Without it the whole text is written or replaced.
inline constexpr UINT SFF_SELECTION = 0x8000;

inline constexpr UINT SCF_DEFAULT = 0x0000;
inline constexpr UINT SCF_SELECTION = 0x0001;
// Goes together with SCF_SELECTION, giving 0x0003, to format the selected word or words.
inline constexpr UINT SCF_WORD = 0x0002;
inline constexpr UINT SCF_ALL = 0x0004;

inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_PROTECTED = 0x00000010;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_OFFSET = 0x10000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
// A CFM_ bit says that an attribute is being set, and the CFE_ bit of the same value says whether
// it is on. To remove bold, put CFM_BOLD in dwMask and leave CFE_BOLD out of dwEffects; with
// neither bit, bold stays as it was.
inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_ITALIC = 0x00000002;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFE_PROTECTED = 0x00000010;
inline constexpr DWORD CFE_LINK = 0x00000020;
// Has the value of CFM_COLOR. With that mask bit set, this effect selects the system's text colour
// and crTextColor is ignored; clear it when a particular colour is wanted.
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

// A rich edit sends EN_CHANGE after this bit has been set through EM_SETEVENTMASK, unlike a plain
// edit, which sends it unasked. The message replaces the whole mask, so add bits to what
// EM_GETEVENTMASK returns.
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_SELCHANGE = 0x00080000;

// GETTEXTLENGTHEX flags.
inline constexpr DWORD GTL_DEFAULT = 0;
inline constexpr DWORD GTL_USECRLF = 1;
inline constexpr DWORD GTL_PRECISE = 2;
inline constexpr DWORD GTL_NUMCHARS = 8;
// Selects the unit of the answer, as an alternative to GTL_NUMCHARS. The units differ for UTF-8
// text: "é" is one character but two bytes, so size a buffer from the byte count.
inline constexpr DWORD GTL_NUMBYTES = 16;

// Character format. yHeight in twips (1/1440 inch; 20 per point).
struct CHARFORMAT {
  // Set it to sizeof(CHARFORMAT) before sending the record; the control uses it to recognise the
  // layout.
  UINT cbSize;
  // CFM_ bits naming the members that count. Members without their bit are not applied when
  // setting, so they need no meaningful value.
  DWORD dwMask;
  DWORD dwEffects;
  // Counts when CFM_SIZE is set. A 12 point face is 12 * 20 = 240, and half points stay whole
  // numbers: 10.5 points is 210.
  LONG yHeight;
  // Also in twips, relative to the baseline: positive raises the text as a superscript, negative
  // lowers it as a subscript. It needs CFM_OFFSET.
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  // The 32 bytes include the terminating NUL, which leaves 31 for the name. It needs CFM_FACE.
  char szFaceName[32];
};
using CHARFORMATA = CHARFORMAT;

// A half-open range: cpMin is included and cpMax is not, so {2, 5} covers three characters and
// equal limits are a bare caret. {0, -1} stands for the whole text.
struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

// No member carries the buffer's size, so the control can't check it and the caller must allocate
// enough for chrg beforehand. At up to four bytes a character in UTF-8, a range of ten characters
// can need 10 * 4 + 1 = 41 bytes.
struct TEXTRANGE {
  CHARRANGE chrg;
  char* lpstrText;  // room for the range's UTF-8 text and the terminating NUL
};

struct GETTEXTLENGTHEX {
  DWORD flags;
  UINT codepage;
};

// Stream callback: the control hands over (SF out) or asks for (SF in) up to cb bytes; *pcb gets
// the bytes moved. A nonzero return stops the stream and becomes dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR dwCookie, BYTE* pbBuff, LONG cb, LONG* pcb);
struct EDITSTREAM {
  // The caller's own value, handed to the callback on every call. It is pointer-sized so that it
  // can carry the address of a file or buffer object, which must outlive the stream message.
  DWORD_PTR dwCookie;
  // Set it to zero before streaming and read it afterwards, since the callback's failure is
  // reported here.
  DWORD dwError;
  // It is called repeatedly until the data ends. When streaming in, zero bytes in *pcb with a zero
  // return marks the end of the input.
  EDITSTREAMCALLBACK pfnCallback;
};

// ---------------------------------------------------------------------------------------------
// Common control notifications (WM_NOTIFY codes) and records

inline constexpr UINT NM_OUTOFMEMORY = static_cast<UINT>(-1);
// The cast wraps a negative number into the unsigned code: -4 becomes 0xFFFFFFFC. Compare codes as
// UINT, because a signed or wider variable may not match as expected.
inline constexpr UINT NM_RETURN = static_cast<UINT>(-4);
inline constexpr UINT NM_RDBLCLK = static_cast<UINT>(-6);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);

// Common control styles.
inline constexpr DWORD CCS_TOP = 0x0001;
inline constexpr DWORD CCS_NOMOVEY = 0x0002;
// Equals CCS_TOP | CCS_NOMOVEY, so the low two bits are one number. Compare (style & 3) with the
// wanted position, as a bare test for CCS_TOP is also true for a bar at the bottom.
inline constexpr DWORD CCS_BOTTOM = 0x0003;
inline constexpr DWORD CCS_NORESIZE = 0x0004;
inline constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
inline constexpr DWORD CCS_NODIVIDER = 0x0040;

// List views.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
// The view is a number from 0 to 3. LVS_LIST (3) contains the bit of LVS_REPORT (1), so a test for
// report view is (style & LVS_TYPEMASK) == LVS_REPORT.
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
inline constexpr DWORD LVS_NOLABELWRAP = 0x0080;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Extended styles are kept apart from the window style and set by a message of their own. Their
// values overlap the ordinary ones: LVS_EX_CHECKBOXES and LVS_SINGLESEL are both 0x0004, so a
// mix-up compiles but sets something else.
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
// The state image index fills bits 12 to 15, so it ranges from 0, no image, to 15. Checking an
// item writes 2 << 12 = 0x2000 with this as the state mask; reading back, (0x2000 & 0xF000) >> 12
// gives 2. An index of 16 would fall outside the mask.
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// State image of a check-box list: 1 unchecked, 2 checked.
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
// Covers three bits (0x0002 | 0x0004 | 0x0008): the icon, the label and the state icon. A hit
// reports one of them, so test with & for nonzero, not with ==.
inline constexpr UINT LVHT_ONITEM = 0x000E;
inline constexpr UINT LVHT_NOWHERE = 0x0001;

inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
// Passed in place of a width, which is why it is negative. It fits the column to its contents, and
// LVSCW_AUTOSIZE_USEHEADER takes the header text into account too.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// List-view codes count down from here in unsigned arithmetic: LVN_ITEMCHANGED is -101, or
// 0xFFFFFF9B, and LVN_KEYDOWN is -155. Each control family has its own base, which keeps the codes
// apart in a single WM_NOTIFY handler.
inline constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
// Arrives before the change, and a nonzero result from the handler refuses it. LVN_ITEMCHANGED
// comes afterwards, when the result no longer matters.
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
inline constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;

// One record serves for setting and for reading. mask names the members that take part, while
// iItem and iSubItem say where and need no bit. Zero the record first so that stray values don't
// count.
struct LVITEM {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  // Says which bits of state are to be read or changed. To deselect an item, set LVIS_SELECTED
  // here and leave it out of state; with a zero mask nothing changes.
  UINT stateMask;
  char* pszText;
  // The size of pszText when text is being read; it is ignored when text is being set, where the
  // NUL marks the end.
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

// Its mask takes LVCF_ flags, not LVIF_ ones. LVIF_TEXT is 1, which here means LVCF_FMT, so using
// the wrong family compiles but applies fmt and skips the text.
struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  char* pszText;
  int cchTextMax;
  int iSubItem;
};

struct NMLISTVIEW {
  // It must stay first: WM_NOTIFY passes a pointer to the NMHDR, and the handler casts it to this
  // record once the code shows which one it is. The other notification records here follow the
  // same rule.
  NMHDR hdr;
  // It is -1 when the change applies to all items, so check it before using it as an index.
  int iItem;
  int iSubItem;
  // Compare it with uOldState to find what changed: an item has just been selected if
  // LVIS_SELECTED is here and not in uOldState. Moving the selection reports the item that loses
  // it as well as the one that gains it.
  UINT uNewState;
  UINT uOldState;
  // LVIF_ bits. The two state members are worth comparing when LVIF_STATE is among them.
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using NM_LISTVIEW = NMLISTVIEW;

// A click on an item: the list-view notification and the keys held.
struct NMITEMACTIVATE : NMLISTVIEW {
  UINT uKeyFlags;
};

// Tree views.
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_CHECKBOXES = 0x0100;

// Declared without a body so that HTREEITEM is a pointer type of its own. The compiler then
// rejects other handles in its place, and users treat it as an opaque value.
struct HTREEITEM__;
using HTREEITEM = HTREEITEM__*;
// These reserved values stand where an item handle is expected and must not be dereferenced. Going
// through intptr_t extends the sign to pointer width, giving 0xFFFFFFFFFFFF0000 with 64-bit
// pointers. They are const rather than constexpr because reinterpret_cast isn't allowed in a
// constant expression.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
// Like TVI_FIRST and TVI_SORT, this goes in the insert-after position, while TVI_ROOT goes in the
// parent position.
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD));

inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
// Equals TVE_COLLAPSE | TVE_EXPAND, so compare actions for equality; a bit test for TVE_EXPAND
// would take a toggle for an expansion.
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;

inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;
inline constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
inline constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1;
inline constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
// The last notice of an item before it goes, and so the place to free what its lParam points to.
// The item is described in itemOld.
inline constexpr UINT TVN_DELETEITEM = TVN_FIRST - 9;

struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  char* pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

struct NMTREEVIEW {
  NMHDR hdr;
  // Its meaning depends on the code: TVC_ values for selection changes, TVE_ values for expansion.
  // The number 1 is TVC_BYMOUSE in the first case and TVE_COLLAPSE in the second, so look at hdr
  // first.
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
using NM_TREEVIEW = NMTREEVIEW;

// Tab controls.
inline constexpr DWORD TCS_BOTTOM = 0x0002;
inline constexpr DWORD TCS_MULTILINE = 0x0200;
inline constexpr DWORD TCS_BUTTONS = 0x0100;
inline constexpr UINT TCIF_TEXT = 0x0001;
// The value is 0x0008 here but 0x0004 for LVIF_PARAM and TVIF_PARAM. Each item record needs the
// mask flags of its own control.
inline constexpr UINT TCIF_PARAM = 0x0008;
inline constexpr UINT TCM_GETITEMCOUNT = 0x1300 + 4;
inline constexpr UINT TCM_GETITEM = 0x1300 + 5;
inline constexpr UINT TCM_SETITEM = 0x1300 + 6;
inline constexpr UINT TCM_INSERTITEM = 0x1300 + 7;
inline constexpr UINT TCM_DELETEITEM = 0x1300 + 8;
inline constexpr UINT TCM_DELETEALLITEMS = 0x1300 + 9;
inline constexpr UINT TCM_GETITEMRECT = 0x1300 + 10;
inline constexpr UINT TCM_GETCURSEL = 0x1300 + 11;
inline constexpr UINT TCM_SETCURSEL = 0x1300 + 12;
// Converts in both directions: a nonzero wParam turns the wanted page area into the size of the
// whole control, zero turns the control's rectangle into the page area.
inline constexpr UINT TCM_ADJUSTRECT = 0x1300 + 40;
inline constexpr UINT TCM_GETROWCOUNT = 0x1300 + 44;
inline constexpr UINT TCM_GETCURFOCUS = 0x1300 + 47;
inline constexpr UINT TCM_SETCURFOCUS = 0x1300 + 48;
inline constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
inline constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
// Comes before the switch, while the old tab is still current, and a nonzero result keeps it
// there. TCN_SELCHANGE follows with the new tab current, so save the old page here and show the
// new one there.
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

struct TCITEM {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  char* pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

// Up-down controls.
inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
inline constexpr UINT UDN_FIRST = static_cast<UINT>(-721);
inline constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

// Packs two 16-bit limits into lParam with the maximum in the low word, the reverse of
// PBM_SETRANGE and TBM_SETRANGE. A range of 0 to 100 is 0x00000064 here and 0x00640000 there.
// Limits beyond 16 bits need UDM_SETRANGE32.
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;

struct NMUPDOWN {
  NMHDR hdr;
  // The position before the step, with iDelta as the proposed change: 5 and 1 mean a move to 6.
  // UDN_DELTAPOS comes before the move, so the handler may alter iDelta or return nonzero to stop
  // it.
  int iPos;
  int iDelta;
};
using NM_UPDOWN = NMUPDOWN;

// Progress bars.
inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
// Advances by the amount last given to PBM_SETSTEP, so set the step first if the default doesn't
// suit.
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;

// Filled by PBM_GETRANGE through lParam. It holds both limits as full ints, whereas the message's
// return value has room for one of them.
struct PBRANGE {
  int iLow;
  int iHigh;
};

// Track bars (sliders); their parent gets WM_HSCROLL / WM_VSCROLL with these codes.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_NOTICKS = 0x0010;
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
inline constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
// For this code and TB_THUMBTRACK the high word of the scroll message's wParam carries the
// position. With the other codes, ask the bar with TBM_GETPOS.
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
inline constexpr UINT TB_ENDTRACK = 8;

// Month calendars.
inline constexpr DWORD MCS_DAYSTATE = 0x0001;
inline constexpr DWORD MCS_MULTISELECT = 0x0002;
inline constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
inline constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
inline constexpr DWORD MCS_NOTODAY = 0x0010;
inline constexpr UINT MCM_GETCURSEL = 0x1000 + 1;
inline constexpr UINT MCM_SETCURSEL = 0x1000 + 2;
inline constexpr UINT MCM_GETMINREQRECT = 0x1000 + 9;
inline constexpr UINT MCM_GETRANGE = 0x1000 + 17;
inline constexpr UINT MCM_SETRANGE = 0x1000 + 18;
inline constexpr UINT MCN_FIRST = static_cast<UINT>(-750);
// Calendar codes count up from their base, unlike the list-view and tree-view codes: -750 + 1 =
// -749, and MCN_SELECT is -746. The date picker codes also count up.
inline constexpr UINT MCN_SELCHANGE = MCN_FIRST + 1;
inline constexpr UINT MCN_SELECT = MCN_FIRST + 4;

struct NMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;

// Date and time pickers.
inline constexpr DWORD DTS_UPDOWN = 0x0001;
inline constexpr DWORD DTS_SHOWNONE = 0x0002;
inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
inline constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
// Includes the bit of DTS_UPDOWN: 0x0009 = 0x0008 | 0x0001. A time picker therefore has the
// up-down arrows, and a test for DTS_UPDOWN alone doesn't show that it holds a date.
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009;
// The same number as MCM_GETCURSEL, 0x1001. Both return a SYSTEMTIME through lParam, but the
// target's class decides which message it is.
inline constexpr UINT DTM_GETSYSTEMTIME = 0x1000 + 1;
inline constexpr UINT DTM_SETSYSTEMTIME = 0x1000 + 2;
inline constexpr UINT DTM_GETRANGE = 0x1000 + 3;
inline constexpr UINT DTM_SETRANGE = 0x1000 + 4;
inline constexpr UINT DTM_SETFORMAT = 0x1000 + 5;
inline constexpr UINT DTN_FIRST = static_cast<UINT>(-760);
inline constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;
inline constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
// Success is zero, so compare with it by name; treating the result as a truth value turns the
// answer round. GDT_NONE applies to a picker with DTS_SHOWNONE whose box is unchecked.
inline constexpr DWORD GDT_VALID = 0;
inline constexpr DWORD GDT_NONE = 1;

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  // Check this before reading st, which holds a date when the value is GDT_VALID and means nothing
  // with GDT_NONE.
  DWORD dwFlags;
  SYSTEMTIME st;
};

// Animations.
inline constexpr DWORD ACS_CENTER = 0x0001;
inline constexpr DWORD ACS_TRANSPARENT = 0x0002;
inline constexpr DWORD ACS_AUTOPLAY = 0x0004;
inline constexpr DWORD ACS_TIMER = 0x0008;
inline constexpr UINT ACM_OPEN = WM_USER + 100;
inline constexpr UINT ACM_PLAY = WM_USER + 101;
inline constexpr UINT ACM_STOP = WM_USER + 102;
// Animation codes come through WM_COMMAND, not WM_NOTIFY, which is why they are small positive
// numbers without a negative base.
inline constexpr UINT ACN_START = 1;
inline constexpr UINT ACN_STOP = 2;

// Tool tips.
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_CENTERTIP = 0x0002;
// Has the tip watch the tool's mouse messages itself. Without it, the tool's owner must pass them
// on with TTM_RELAYEVENT or the tip won't appear.
inline constexpr UINT TTF_SUBCLASS = 0x0010;
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 4;
inline constexpr UINT TTM_DELTOOL = WM_USER + 5;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTEXT = WM_USER + 11;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
inline constexpr UINT TTN_SHOW = TTN_FIRST - 1;
inline constexpr UINT TTN_POP = TTN_FIRST - 2;

struct TOOLINFO {
  // Set it to sizeof(TOOLINFO) before each use, as with the other records that start with cbSize.
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  // Together with hwnd it identifies the tool, so later messages about the tool must repeat the
  // same pair. With TTF_IDISHWND it holds a window handle cast to an integer, hence the
  // pointer-sized type, and rect is not used.
  UINT_PTR uId;
  RECT rect;
  void* hinst;
  char* lpszText;
  LPARAM lParam;
};

// Band bars.
inline constexpr DWORD RBS_TOOLTIPS = 0x0100;
inline constexpr DWORD RBS_VARHEIGHT = 0x0200;
inline constexpr DWORD RBS_BANDBORDERS = 0x0400;
inline constexpr DWORD RBS_FIXEDORDER = 0x0800;
inline constexpr UINT RB_INSERTBAND = WM_USER + 1;
inline constexpr UINT RB_DELETEBAND = WM_USER + 2;
inline constexpr UINT RB_SETBANDINFO = WM_USER + 6;
inline constexpr UINT RB_GETRECT = WM_USER + 9;
inline constexpr UINT RB_GETBANDCOUNT = WM_USER + 12;
inline constexpr UINT RB_GETROWCOUNT = WM_USER + 13;
inline constexpr UINT RB_GETROWHEIGHT = WM_USER + 14;
inline constexpr UINT RB_GETBARHEIGHT = WM_USER + 27;
inline constexpr UINT RB_GETBANDINFO = WM_USER + 29;
inline constexpr UINT RB_MINIMIZEBAND = WM_USER + 30;
inline constexpr UINT RB_MAXIMIZEBAND = WM_USER + 31;
inline constexpr UINT RB_GETBANDBORDERS = WM_USER + 34;
inline constexpr UINT RBN_FIRST = static_cast<UINT>(-831);
inline constexpr UINT RBN_HEIGHTCHANGE = RBN_FIRST - 0;
inline constexpr UINT RBBS_BREAK = 0x0001;
inline constexpr UINT RBBS_FIXEDSIZE = 0x0002;
inline constexpr UINT RBBS_CHILDEDGE = 0x0004;
inline constexpr UINT RBBS_HIDDEN = 0x0008;
inline constexpr UINT RBBS_FIXEDBMP = 0x0020;
inline constexpr UINT RBBS_NOGRIPPER = 0x0100;
inline constexpr UINT RBBS_GRIPPERALWAYS = 0x0080;
inline constexpr UINT RBBIM_STYLE = 0x0001;
inline constexpr UINT RBBIM_COLORS = 0x0002;
inline constexpr UINT RBBIM_TEXT = 0x0004;
inline constexpr UINT RBBIM_CHILD = 0x0010;
inline constexpr UINT RBBIM_CHILDSIZE = 0x0020;
inline constexpr UINT RBBIM_SIZE = 0x0040;
inline constexpr UINT RBBIM_ID = 0x0100;
inline constexpr UINT RBBIM_IDEALSIZE = 0x0200;
inline constexpr UINT RBBIM_LPARAM = 0x0400;
inline constexpr UINT RBBIM_HEADERSIZE = 0x0800;

struct REBARBANDINFO {
  UINT cbSize;
  // RBBIM_ bits naming the members in use. One bit can cover several: RBBIM_COLORS stands for
  // clrFore and clrBack, and RBBIM_CHILDSIZE for the child's minimum sizes, so fill in all of
  // them.
  UINT fMask;
  // Replaced as a whole when RBBIM_STYLE is set. To change a single RBBS_ bit, read the band with
  // RB_GETBANDINFO, alter the value and send it back, or the other bits are lost.
  UINT fStyle;
  COLORREF clrFore;
  COLORREF clrBack;
  char* lpText;
  UINT cch;
  int iImage;
  HWND hwndChild;
  UINT cxMinChild;
  UINT cyMinChild;
  UINT cx;
  void* hbmBack;
  UINT wID;
  UINT cyChild;
  UINT cyMaxChild;
  UINT cyIntegral;
  UINT cxIdeal;
  LPARAM lParam;
  UINT cxHeader;
};

// Tool bars. A button's kind (fsStyle) and state (fsState) are bytes; a CToolBar reports both in
// one word, the kind in the low word and the state in the high word with TBSTATE_ENABLED inverted,
// so TBBS_DISABLED is set for a disabled button.
inline constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
inline constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;
inline constexpr DWORD TBSTYLE_LIST = 0x1000;
inline constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
inline constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
// From here to TBSTYLE_AUTOSIZE the names are kinds of a single button, stored in the byte
// fsStyle. The DWORD names before them style the whole bar, despite the shared prefix, and would
// not fit in that byte.
inline constexpr BYTE TBSTYLE_BUTTON = 0x00;
inline constexpr BYTE TBSTYLE_SEP = 0x01;
inline constexpr BYTE TBSTYLE_CHECK = 0x02;
inline constexpr BYTE TBSTYLE_GROUP = 0x04;
inline constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
inline constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
inline constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;
inline constexpr BYTE BTNS_BUTTON = TBSTYLE_BUTTON;
inline constexpr BYTE BTNS_SEP = TBSTYLE_SEP;
inline constexpr BYTE BTNS_CHECK = TBSTYLE_CHECK;
inline constexpr BYTE BTNS_GROUP = TBSTYLE_GROUP;
inline constexpr BYTE BTNS_CHECKGROUP = TBSTYLE_CHECKGROUP;
inline constexpr BYTE BTNS_DROPDOWN = TBSTYLE_DROPDOWN;
inline constexpr BYTE BTNS_AUTOSIZE = TBSTYLE_AUTOSIZE;
inline constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;
inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_PRESSED = 0x02;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
inline constexpr BYTE TBSTATE_WRAP = 0x20;
inline constexpr UINT TBBS_BUTTON = 0x0000;
inline constexpr UINT TBBS_SEPARATOR = 0x0001;
inline constexpr UINT TBBS_CHECKBOX = 0x0002;
inline constexpr UINT TBBS_GROUP = 0x0004;
inline constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
inline constexpr UINT TBBS_DROPDOWN = 0x0008;
inline constexpr UINT TBBS_CHECKED = 0x00010000;
inline constexpr UINT TBBS_PRESSED = 0x00020000;
// A worked value: a check button (0x02) that is checked and enabled has state 0x05. Inverting
// TBSTATE_ENABLED leaves 0x01, so the word is 0x00010002. Disabled, its state is 0x01, which
// inverts to 0x05 and gives 0x00050002.
inline constexpr UINT TBBS_DISABLED = 0x00040000;
inline constexpr UINT TBBS_HIDDEN = 0x00080000;
inline constexpr UINT TBBS_INDETERMINATE = 0x00100000;
inline constexpr UINT TBBS_WRAPPED = 0x00200000;
// Negative because 0 is a valid picture index. Use it in iBitmap for a button with text and no
// picture.
inline constexpr int I_IMAGENONE = -2;
inline constexpr UINT TBN_FIRST = static_cast<UINT>(-700);
inline constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10;
inline constexpr LRESULT TBDDRET_DEFAULT = 0;

// A button as it is added: its picture (or a separator's width), command, state, kind, the
// program's data and its text (a pointer to the text, or 0).
struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  // Fills the two state bytes up to eight, so dwData starts at offset 4 + 4 + 2 + 6 = 16, aligned
  // for a 64-bit value.
  BYTE bReserved[6];
  DWORD_PTR dwData;
  // Holds a pointer cast to an integer, hence the pointer-sized type; a plain int would cut off a
  // 64-bit address.
  INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

// TBN_DROPDOWN: the button's command and its rectangle in the tool bar's client coordinates.
struct NMTOOLBAR {
  NMHDR hdr;
  int iItem;
  TBBUTTON tbButton;
  int cchText;
  char* pszText;
  // Map it to screen coordinates before using it to place a popup menu, which is positioned on the
  // screen.
  RECT rcButton;
};
using LPNMTOOLBAR = NMTOOLBAR*;

// Extended combo boxes.
inline constexpr UINT CBEM_INSERTITEM = WM_USER + 1;
inline constexpr UINT CBEM_GETITEM = WM_USER + 4;
inline constexpr UINT CBEM_SETITEM = WM_USER + 5;
// Borrows the combo box message, so its number lies below WM_USER, apart from the rest of this
// family.
inline constexpr UINT CBEM_DELETEITEM = CB_DELETESTRING;
inline constexpr UINT CBEIF_TEXT = 0x0001;
inline constexpr UINT CBEIF_IMAGE = 0x0002;
// The item data flag is 0x0020 in this family, not the 0x0004 of list and tree views.
inline constexpr UINT CBEIF_LPARAM = 0x0020;
inline constexpr UINT CBEN_FIRST = static_cast<UINT>(-800);
inline constexpr UINT CBEN_ENDEDIT = CBEN_FIRST - 6;
inline constexpr int CBENF_KILLFOCUS = 1;
inline constexpr int CBENF_RETURN = 2;
inline constexpr int CBENF_ESCAPE = 3;
inline constexpr int CBENF_DROPDOWN = 4;

struct COMBOBOXEXITEM {
  UINT mask;
  // An index from 0, or -1 for the item shown in the edit part of the combo box.
  INT_PTR iItem;
  char* pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int iOverlay;
  int iIndent;
  LPARAM lParam;
};

struct NMCBEENDEDIT {
  NMHDR hdr;
  BOOL fChanged;
  // It is CB_ERR (-1) when the text typed matches no item, so check it before using it as an index
  // and take szText instead.
  int iNewSelection;
  // A fixed buffer of 260 bytes including the NUL, part of the record itself. Copy the text if it
  // is needed after the notification returns.
  char szText[260];
  // One of the CBENF_ values. It lets the handler accept the text on CBENF_RETURN and discard it
  // on CBENF_ESCAPE.
  int iWhy;
};
