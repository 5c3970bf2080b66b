// Numbers shared by the grid control, its cell types and the grid kit: results, sections,
// alignment flags, cell types and their notifications, sort directions, border modes, scroll
// modes and print options.
#pragma once

#include "base/types.h"

// Results of the grid's operations.
inline constexpr int UG_SUCCESS = 0;
inline constexpr int UG_ERROR = -1;

// The parts of the grid a click, a menu or a hint belongs to.
inline constexpr int UG_GRID = 1;
inline constexpr int UG_TOPHEADING = 2;
inline constexpr int UG_SIDEHEADING = 3;
inline constexpr int UG_CORNERBUTTON = 4;
inline constexpr int UG_VSCROLL = 5;
inline constexpr int UG_HSCROLL = 6;

// Alignment flags of a cell (combined: one horizontal and one vertical).
inline constexpr short UG_ALIGNLEFT = 1;
inline constexpr short UG_ALIGNRIGHT = 2;
inline constexpr short UG_ALIGNCENTER = 4;
inline constexpr short UG_ALIGNTOP = 8;
inline constexpr short UG_ALIGNBOTTOM = 16;
inline constexpr short UG_ALIGNVCENTER = 32;

// Built-in cell types; AddCellType numbers the registered ones from UG_FIRST_USER_CELLTYPE.
inline constexpr int UGCT_NORMAL = 0;
inline constexpr int UGCT_DROPLIST = 1;
inline constexpr int UGCT_CHECKBOX = 2;
inline constexpr int UG_FIRST_USER_CELLTYPE = 3;

// Extended styles of the check box: a tick instead of a cross, a flat box, and the label text
// drawn beside the box.
inline constexpr long UGCT_CHECKBOXTICK = 0x0200;
inline constexpr long UGCT_CHECKBOXFLAT = 0x1000;
// Extended styles of the sort arrow: the arrow of an ascending and of a descending sort.
inline constexpr long UGCT_SORTARROWDOWN = 16;
inline constexpr long UGCT_SORTARROWUP = 32;

// Notifications a cell type sends through OnCellTypeNotify (msg argument).
inline constexpr long UGCT_DROPLISTSTART = 50;   // the list is about to open; return FALSE to refuse
inline constexpr long UGCT_DROPLISTSELECT = 51;  // param: CString* of the chosen item; FALSE refuses it
inline constexpr long UGCT_CHECKBOXSET = 60;     // param: the new state (0 or 1)
inline constexpr long UGCT_ELLIPSISBUTTONCLICK = 100;

// Sort directions of SortBy and OnSortEvaluate.
inline constexpr int UG_SORT_ASCENDING = 1;
inline constexpr int UG_SORT_DESCENDING = 2;

// Border modes of the grid kit (used while spreadsheet-style borders are off): no lines,
// vertical lines only, horizontal lines only; any other value draws both.
inline constexpr int UG_BORDER_NONE = 0;
inline constexpr int UG_BORDER_VERTICAL = 4;
inline constexpr int UG_BORDER_HORIZONTAL = 8;
inline constexpr int UG_BORDER_BOTH = 12;

// Scroll modes: 0 the grid follows the thumb when it is released, 1 while it is dragged.
inline constexpr int UG_SCROLLNORMAL = 0;
inline constexpr int UG_SCROLLTRACKING = 1;

// Print options (PrintSetOption): print the top heading, print the side heading, margins in
// tenths of a millimetre.
inline constexpr int UG_PRINT_TOPHEADING = 1;
inline constexpr int UG_PRINT_SIDEHEADING = 2;
inline constexpr int UG_PRINT_LEFTMARGIN = 3;
inline constexpr int UG_PRINT_TOPMARGIN = 4;
inline constexpr int UG_PRINT_RIGHTMARGIN = 5;
inline constexpr int UG_PRINT_BOTTOMMARGIN = 6;
