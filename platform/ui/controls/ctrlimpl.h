// The built-in control classes (internal to the window layer): each source file that implements
// a window class gives its factory here, and the registry of ctrlclass.cpp lists them.
#pragma once

#include "ui/controls/ctrlclass.h"

#include <QString>

#include <functional>

#include <memory>

namespace orv {

std::unique_ptr<ControlClass> MakeButtonControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeStaticControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeEditControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeComboBoxControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeListBoxControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeRichEditControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeListViewControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeTreeViewControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeTabControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeUpDownControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeProgressControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeTrackBarControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeMonthCalControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeDateTimeControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeAnimateControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeToolTipControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeReBarControl(HWND hwnd);
std::unique_ptr<ControlClass> MakeComboBoxExControl(HWND hwnd);

// Gives a single-line edit an input mask: '#' stands for a digit, every other character is
// shown as it is ("##:##" takes a time). An empty mask removes it. False for a window that is no
// single-line edit.
bool SetEditMask(HWND hwnd, const char* mask);

// Text positions of multi-line controls: the program counts a line break as the two characters
// "\r\n", the widget as one.
int WidgetPosFromProgram(const QString& widgetText, int programPos);
int ProgramPosFromWidget(const QString& widgetText, int widgetPos);
// "\r\n" (and a lone "\r") of the program's texts become the widget's "\n", and back.
QString WidgetLineBreaks(const QString& text);
QString ProgramLineBreaks(const QString& text);

// Searches of list and combo boxes, compared without regard to case: the first item after
// `start` (wrapping round to it; -1 searches from the top) whose text begins with `text`, or equals
// it with `exact`. -1 when none.
int FindListItem(const std::function<QString(int)>& textAt, int count, int start, const QString& text, bool exact);
// Where a sorted list inserts `text` (after the items that compare equal).
int SortedInsertIndex(const std::function<QString(int)>& textAt, int count, const QString& text);

// A new object of the wrapper class of a window class (CEdit for "Edit", CListCtrl for
// "SysListView32", ...; a plain CWnd for other classes): what a dialog creates its template's
// items as, so that GetDlgItem's result really is of the control's class.
std::unique_ptr<CWnd> MakeControlObject(const char* className);

// The size a button's text takes in its font (for a link button's SizeToContent).
CSize ButtonTextExtent(HWND hwnd);

// Copies a UTF-8 text into a caller's buffer of `size` bytes (NUL-terminated, cut to fit).
// Returns the bytes copied without the NUL.
int CopyText(const CString& text, char* buffer, int size);

}  // namespace orv
