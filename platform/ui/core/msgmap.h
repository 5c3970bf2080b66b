// Message map macros (see cmdtarget.h for the design).
//
//   class CMiVentana : public CWnd {
//     ...
//     DECLARE_MESSAGE_MAP()
//   };
//
//   BEGIN_MESSAGE_MAP(CMiVentana, CWnd)
//     ON_WM_CREATE()                                    // documents the override of OnCreate
//     ON_MESSAGE(WM_COMANDO_TABLA, &CMiVentana::OnComandoTabla)
//     ON_REGISTERED_MESSAGE(s_msgCambioOpcion, &CMiVentana::OnCambioOpcion)
//     ON_COMMAND(ID_ARCHIVO_ABRIR, &CMiVentana::OnAbrir)
//     ON_UPDATE_COMMAND_UI(ID_ARCHIVO_ABRIR, &CMiVentana::OnUpdateAbrir)
//     ON_COMMAND_RANGE(30101, 30110, &CMiVentana::OnVista)
//     ON_NOTIFY(TBN_DROPDOWN, IDC_BARRA, &CMiVentana::OnDropDown)
//   END_MESSAGE_MAP()
//
// Handler signatures:
//   ON_MESSAGE / ON_REGISTERED_MESSAGE   LRESULT f(WPARAM, LPARAM)
//   ON_THREAD_MESSAGE                    void f(WPARAM, LPARAM)
//   ON_COMMAND                           void f()
//   ON_COMMAND_EX                        BOOL f(UINT id)        (FALSE lets routing continue)
//   ON_COMMAND_RANGE                     void f(UINT id)
//   ON_UPDATE_COMMAND_UI(_RANGE)         void f(CCmdUI*)
//   ON_CONTROL(code, id, f)              void f()
//   ON_NOTIFY(code, id, f)               void f(NMHDR*, LRESULT*)
//   ON_NOTIFY_RANGE(code, id1, id2, f)   void f(UINT id, NMHDR*, LRESULT*)
// A registered message variable must be initialised before the first message reaches the
// class (a namespace-scope `static const UINT x = RegisterWindowMessage("...")` is).
#pragma once

#include "ui/core/cmdtarget.h"

// Builds each class's message map as a static table that links to its base class's table.
// BEGIN_MESSAGE_MAP opens a function holding the entry array, the ON_ macros between add one
// brace-enclosed entry each, and END_MESSAGE_MAP closes the array and ties it to the base. An
// entry holds what to match (message, notification code, id range or registered variable) and a
// captureless lambda that casts the target to the mapped class, unpacks the AFX_MSGCALL into the
// handler's own arguments and reports whether the message was handled. The macros work only inside
// a BEGIN/END pair, because the lambdas use the ThisClass alias declared there.
struct NMHDR;

// The static function names this class's own table without an object, which is what a derived map
// stores as its base link; it is protected so that derived classes can reach it. The virtual one
// gives the table of the object's real class. The macro leaves the access at private, so members
// declared after it need their own access specifier, and override makes it fail to compile in a
// class whose base has no virtual GetMessageMap.
#define DECLARE_MESSAGE_MAP()                       \
protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
private:

// Leaves the function body and the array initialiser open, so nothing but entries may stand before
// END_MESSAGE_MAP. The entries sit inside a member function of theClass, which lets their lambdas
// name private and protected handlers. The array is a function-local static: it is built once, on
// the first call, and then stays for the life of the program. baseClass must itself have a
// GetThisMessageMap, its own or an inherited one.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass; /* a map of ON_WM_ entries alone */ \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// The closing entry has neither a handler nor a variable. Message 0 alone does not mark the end,
// since ON_REGISTERED_MESSAGE entries carry 0 there too. The base link is the address of the
// base's function, not its result, so building this map does not build the base's. If baseClass
// declares no map of its own, the name resolves to the nearest ancestor that does.
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr, nullptr }                                                              \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// Matches on the message number alone, so the code and id fields stay 0. The handler's LRESULT
// goes back through c.result, while the lambda's TRUE only says that the message was handled: a
// handler returning 0 has still handled it. The trailing comma belongs to the entry, so map lines
// take no separator of their own.
#define ON_MESSAGE(message, memberFxn)                                                          \
  {static_cast<UINT>(message), 0, 0, 0, nullptr, [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {    \
     c.result = ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, c.wParam, c.lParam); \
     return TRUE;                                                                               \
   }},

// Stores the address of the variable instead of its value, because a registered message number is
// only known at run time. The variable must therefore be an lvalue that outlives the map, which is
// static; a local variable or a temporary will not do.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                      \
  {0, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                 \
     c.result = ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, c.wParam, c.lParam); \
     return TRUE;                                                                               \
   }},

// The entry has the same fields as one of ON_MESSAGE; only the handler's type differs. It returns
// nothing, so c.result keeps whatever the caller put there.
#define ON_THREAD_MESSAGE(message, memberFxn)                                                \
  {static_cast<UINT>(message), 0, 0, 0, nullptr, [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL { \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, c.wParam, c.lParam);         \
     return TRUE;                                                                            \
   }},

// A single command is stored as a range whose two ends are equal. The call data is ignored, so a
// handler shared by several commands cannot tell which one came; ON_COMMAND_EX and
// ON_COMMAND_RANGE pass the id.
#define ON_COMMAND(id_, memberFxn)                               \
  {WM_COMMAND_ID,                                                \
   CN_COMMAND,                                                   \
   static_cast<UINT>(id_),                                       \
   static_cast<UINT>(id_),                                       \
   nullptr,                                                      \
   [](CCmdTarget* t, AFX_MSGCALL&) -> BOOL {                     \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn); \
     return TRUE;                                                \
   }},

// Here the handler's own answer decides whether the command counts as handled, where ON_COMMAND
// reports TRUE whatever happens. The comparison with 0 turns any non-zero return into a plain
// true.
#define ON_COMMAND_EX(id_, memberFxn)                                              \
  {WM_COMMAND_ID,                                                                  \
   CN_COMMAND,                                                                     \
   static_cast<UINT>(id_),                                                         \
   static_cast<UINT>(id_),                                                         \
   nullptr,                                                                        \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                     \
     return ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, c.id) != 0; \
   }},

// Both ends belong to the range: 30101 to 30110 covers ten commands, and choosing 30105 calls the
// handler with 30105. The handler can take the offset from the first id, here 4, as an index.
#define ON_COMMAND_RANGE(id_, idLast_, memberFxn)                      \
  {WM_COMMAND_ID,                                                      \
   CN_COMMAND,                                                         \
   static_cast<UINT>(id_),                                             \
   static_cast<UINT>(idLast_),                                         \
   nullptr,                                                            \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                         \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, c.id); \
     return TRUE;                                                      \
   }},

// Shares the message and id of the matching ON_COMMAND entry and differs by its code, so both can
// stand in one map for the same id. c.extra is cast unchecked: whoever sends CN_UPDATE_COMMAND_UI
// must put a CCmdUI there. The entry reports TRUE even when the handler leaves the CCmdUI
// untouched.
#define ON_UPDATE_COMMAND_UI(id_, memberFxn)                                                    \
  {WM_COMMAND_ID,                                                                               \
   CN_UPDATE_COMMAND_UI,                                                                        \
   static_cast<UINT>(id_),                                                                      \
   static_cast<UINT>(id_),                                                                      \
   nullptr,                                                                                     \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                  \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, static_cast<CCmdUI*>(c.extra)); \
     return TRUE;                                                                               \
   }},

// The handler is not given the id as an argument, unlike with ON_COMMAND_RANGE; it has to learn
// from the CCmdUI which item of the range is being updated.
#define ON_UPDATE_COMMAND_UI_RANGE(id_, idLast_, memberFxn)                                     \
  {WM_COMMAND_ID,                                                                               \
   CN_UPDATE_COMMAND_UI,                                                                        \
   static_cast<UINT>(id_),                                                                      \
   static_cast<UINT>(idLast_),                                                                  \
   nullptr,                                                                                     \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                  \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, static_cast<CCmdUI*>(c.extra)); \
     return TRUE;                                                                               \
   }},

// Control notifications travel as commands, so this is an ON_COMMAND entry with the control's
// notification code in place of CN_COMMAND. The handler receives neither the code nor the id.
#define ON_CONTROL(wNotifyCode, id_, memberFxn)                  \
  {WM_COMMAND_ID,                                                \
   static_cast<int>(wNotifyCode),                                \
   static_cast<UINT>(id_),                                       \
   static_cast<UINT>(id_),                                       \
   nullptr,                                                      \
   [](CCmdTarget* t, AFX_MSGCALL&) -> BOOL {                     \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn); \
     return TRUE;                                                \
   }},

// The cast to int matters because Windows defines many of these codes as unsigned values counted
// down from zero: TBN_DROPDOWN is 0u - 710, that is 4294966586, and becomes -710. Without the
// cast, such a constant would be a narrowing error inside the braces. The handler writes its
// answer straight into c.result through the pointer, and the entry counts as handled either way.
#define ON_NOTIFY(wNotifyCode, id_, memberFxn)                                                            \
  {WM_NOTIFY_ID,                                                                                          \
   static_cast<int>(wNotifyCode),                                                                         \
   static_cast<UINT>(id_),                                                                                \
   static_cast<UINT>(id_),                                                                                \
   nullptr,                                                                                               \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                            \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, static_cast<NMHDR*>(c.extra), &c.result); \
     return TRUE;                                                                                         \
   }},

// Passes the sender's id ahead of the header, so one handler can serve a row of controls and tell
// them apart.
#define ON_NOTIFY_RANGE(wNotifyCode, id_, idLast_, memberFxn)                                                   \
  {WM_NOTIFY_ID,                                                                                                \
   static_cast<int>(wNotifyCode),                                                                               \
   static_cast<UINT>(id_),                                                                                      \
   static_cast<UINT>(idLast_),                                                                                  \
   nullptr,                                                                                                     \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                                  \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, c.id, static_cast<NMHDR*>(c.extra), &c.result); \
     return TRUE;                                                                                               \
   }},

// The message-map ids of commands and notifications (the values of WM_COMMAND and WM_NOTIFY).
inline constexpr UINT WM_COMMAND_ID = 0x0111;
// Added to WM_REFLECT_BASE this gives 0xBC4E, and WM_COMMAND_ID gives 0xBD11, so reflected entries
// never match the plain command or notification that the parent's own map handles.
inline constexpr UINT WM_NOTIFY_ID = 0x004E;
// Notifications a parent reflects back to the control that sent them (the control handles them
// first; see CWnd::OnChildNotify).
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;

//   ON_NOTIFY_REFLECT(code, f)       void f(NMHDR*, LRESULT*)
//   ON_NOTIFY_REFLECT_EX(code, f)    BOOL f(NMHDR*, LRESULT*)   (FALSE: the parent handles it too)
//   ON_CONTROL_REFLECT(code, f)      void f()
//   ON_CONTROL_REFLECT_EX(code, f)   BOOL f()
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                         \
  {WM_REFLECT_BASE + WM_NOTIFY_ID,                                                                        \
   static_cast<int>(wNotifyCode),                                                                         \
   0,                                                                                                     \
   0xFFFFFFFFu,                                                                                           \
   nullptr,                                                                                               \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                            \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, static_cast<NMHDR*>(c.extra), &c.result); \
     return TRUE;                                                                                         \
   }},

// What the handler writes to the result stays in c.result even when it returns FALSE, so the
// parent's handler may start from a value already set.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
  {WM_REFLECT_BASE + WM_NOTIFY_ID,                                                                                    \
   static_cast<int>(wNotifyCode),                                                                                     \
   0,                                                                                                                 \
   0xFFFFFFFFu,                                                                                                       \
   nullptr,                                                                                                           \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                                        \
     return ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn, static_cast<NMHDR*>(c.extra), &c.result) != 0; \
   }},

// The id range runs from 0 to the largest UINT, so it accepts any id: the control handles its own
// notification and need not know which id its parent gave it.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)               \
  {WM_REFLECT_BASE + WM_COMMAND_ID,                              \
   static_cast<int>(wNotifyCode),                                \
   0,                                                            \
   0xFFFFFFFFu,                                                  \
   nullptr,                                                      \
   [](CCmdTarget* t, AFX_MSGCALL&) -> BOOL {                     \
     ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn); \
     return TRUE;                                                \
   }},

// Only the return value matters here, as c.result is not touched. Returning FALSE leaves the
// notification to the parent as well.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                        \
  {WM_REFLECT_BASE + WM_COMMAND_ID,                                          \
   static_cast<int>(wNotifyCode),                                            \
   0,                                                                        \
   0xFFFFFFFFu,                                                              \
   nullptr,                                                                  \
   [](CCmdTarget* t, AFX_MSGCALL&) -> BOOL {                                 \
     return ::orv::msgmap::Call(static_cast<ThisClass*>(t), memberFxn) != 0; \
   }},

// Standard messages are cracked into virtual handlers; these entries only document the override.
#define ON_WM_CREATE()
// Expands to nothing, not even a comma, so it adds no entry, and adding or removing the line
// changes nothing at run time. What counts is that the class really overrides the virtual handler;
// a wrong signature is not noticed here, so mark the handler override.
#define ON_WM_DESTROY()
#define ON_WM_NCDESTROY()
#define ON_WM_SIZE()
#define ON_WM_MOVE()
#define ON_WM_PAINT()
#define ON_WM_ERASEBKGND()
// The parentheses are required: without them the name is not expanded and remains in the array as
// an undeclared identifier.
#define ON_WM_TIMER()
#define ON_WM_CLOSE()
#define ON_WM_MOUSEMOVE()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_RBUTTONDBLCLK()
#define ON_WM_MBUTTONDOWN()
#define ON_WM_MBUTTONUP()
#define ON_WM_MOUSEWHEEL()
#define ON_WM_KEYDOWN()
#define ON_WM_KEYUP()
#define ON_WM_CHAR()
#define ON_WM_SYSKEYDOWN()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_ACTIVATE()
#define ON_WM_ACTIVATEAPP()
#define ON_WM_MOUSEACTIVATE()
#define ON_WM_CONTEXTMENU()
#define ON_WM_SETCURSOR()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_NCHITTEST()
#define ON_WM_NCLBUTTONDBLCLK()
#define ON_WM_NCLBUTTONDOWN()
#define ON_WM_NCLBUTTONUP()
#define ON_WM_NCMOUSEMOVE()
#define ON_WM_NCRBUTTONDOWN()
#define ON_WM_NCRBUTTONUP()
#define ON_WM_GETMINMAXINFO()
#define ON_WM_COPYDATA()
#define ON_WM_DROPFILES()
#define ON_WM_SHOWWINDOW()
#define ON_WM_ENABLE()
#define ON_WM_GETDLGCODE()
#define ON_WM_ENTERSIZEMOVE()
#define ON_WM_EXITSIZEMOVE()
#define ON_WM_MOVING()
#define ON_WM_SIZING()
#define ON_WM_SYSCOMMAND()
#define ON_WM_CAPTURECHANGED()
#define ON_WM_WINDOWPOSCHANGING()
#define ON_WM_WINDOWPOSCHANGED()
#define ON_WM_SETTINGCHANGE()
// A map line for a standard message without a macro in this list does not compile, so a new
// virtual handler that maps should document needs its empty macro here too.
#define ON_WM_CTLCOLOR()
