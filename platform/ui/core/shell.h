// Shell services: starting programs and opening documents and addresses with the desktop's
// handlers (ShellExecute), and files dropped on windows (the HDROP functions).
//
// ShellExecute. lpFile is a web address (http:, https:, ftp:), a mail link (mailto:), a file: URL
// or a path (either separator, any case: it is resolved on disk as the file functions resolve
// names). A relative path is taken in lpDirectory when one is given, else in the current folder; a
// bare name found in neither is looked up on the PATH. Then:
//  - an address or a mail link goes to the desktop's handler (lpParameters are not used);
//  - a program file (a regular file the process may execute holding a program of this system or a
//    "#!" script) is started detached with the operation "open" (or none): in a session of its
//    own, not a child of this process, in the folder lpDirectory (or the file's own folder), with
//    lpParameters split into arguments: blanks separate them, double quotes group them (and are
//    removed), \" is a quote; nothing goes through a shell, so no character of the parameters has
//    a meaning of its own;
//  - a folder (operations "open" and "explore") or any other regular file (operation "open") is a
//    document: its file: URL goes to the desktop's handler.
// The result is a value above 32 on success. Otherwise it is one of the codes below, and
// GetLastError() (ui/core/syserror.h) gives the matching system error (ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_MEMORY, ERROR_BAD_FORMAT,
// ERROR_NO_ASSOCIATION) whose text FormatMessage gives. A file in a folder that does not exist,
// or a missing lpDirectory, is SE_ERR_PNF; a program of another system (an executable file that
// starts with "MZ") or one the system refuses to run is ERROR_BAD_FORMAT; an operation other than
// "open" and "explore", or a handler that refuses, is SE_ERR_NOASSOC. hwnd and nShowCmd are
// accepted and change nothing: nothing is shown on failure, the caller tells the user.
//
// The desktop's handler. orv::OpenUrl hands an address to the desktop (QDesktopServices) on the
// GUI thread; from another thread the request is queued to the GUI thread and counts as made;
// without a Qt application there is no handler. orv::SetUrlOpener replaces the handler for the
// whole process (tests record what would be opened; null gives the desktop back).
//
// Dropped files. A window accepts files while DragAcceptFiles is on for it (WS_EX_ACCEPTFILES);
// its widget then takes drags of local files (every item a local file URL) and refuses anything
// else. A drop goes to the window under it when that window accepts files, else to its nearest
// parent that does (none while a window on the way is disabled), as WM_DROPFILES sent with an
// HDROP: a handle from a process-wide table (numbers are never handed out twice, so a finished or
// made-up handle is recognised and nothing is reached through it). The
// receiver reads the handle with DragQueryFile and DragQueryPoint and frees it with DragFinish
// (CWnd::OnDropFiles does by default). orv::DropFiles makes the same drop without Qt's drag
// machinery (tests, the scripted driver). Paths are UTF-8, as every path of the program.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"
#include "ui/core/winuser.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// ShellExecute

inline constexpr INT_PTR SE_ERR_FNF = 2;           // file not found
inline constexpr INT_PTR SE_ERR_PNF = 3;           // path (folder) not found
inline constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;  // not allowed to read, run or enter it
inline constexpr INT_PTR SE_ERR_OOM = 8;           // out of memory (or processes)
inline constexpr INT_PTR ERROR_BAD_FORMAT = 11;    // not a program this system can run
inline constexpr INT_PTR SE_ERR_NOASSOC = 31;      // no handler for the file or the operation

HINSTANCE ShellExecute(HWND hwnd, const char* lpOperation, const char* lpFile, const char* lpParameters,
                       const char* lpDirectory, int nShowCmd);

namespace orv {

// ShellExecute's result as a number (above 32: success).
inline INT_PTR ShellExecuteCode(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }
// The arguments of a simple command line: blanks (space, tab, line ends) separate them, double
// quotes group blanks into one argument and are removed ("" is an empty argument), \" stands for
// a quote; any other backslash is kept. A quote left open runs to the end.
std::vector<CString> SplitCommandLine(const char* line);

// Opens an address with the desktop's handler; false when there is none or it refused.
bool OpenUrl(const char* url);
void SetUrlOpener(std::function<bool(const std::string& url)> opener);

}  // namespace orv

// ---------------------------------------------------------------------------------------------
// Dropped files

// Turns accepting dropped files on or off for a live window (nothing for a stale handle).
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFFFFFF: the number of files. A null buffer: the length of file iFile's path in bytes,
// without the NUL. Otherwise copies at most cch - 1 bytes of the path (never part of a character)
// and a NUL, and returns the bytes copied. 0 for a dead handle or an index past the last file.
UINT DragQueryFile(HDROP hDrop, UINT iFile, char* lpszFile, UINT cch);
// The drop point in the client coordinates of the window that received it; TRUE when it lies in
// the client area. FALSE (and nothing stored) for a dead handle.
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
// Frees the handle; nothing for a dead one.
void DragFinish(HDROP hDrop);

namespace orv {

// Drops files on a window as a real drop does: the window, or its nearest parent that accepts
// files (and is enabled), gets WM_DROPFILES with a new handle; `point` is in hwnd's client
// coordinates. FALSE (and no message) for a stale window, an empty list or when no window there
// accepts files. A handle the receiver kept after its window died is freed.
BOOL DropFiles(HWND hwnd, const std::vector<CString>& files, CPoint point);
// Every path of a drop, in order (empty for a dead handle).
std::vector<CString> DroppedFiles(HDROP hDrop);
// Handles not finished yet (for leak checks in tests).
std::size_t LiveDropCount();

}  // namespace orv
