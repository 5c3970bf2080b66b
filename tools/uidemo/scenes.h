// Scenes that other libraries add to uidemo's window, each in a source file of its own.
#pragma once

#include "base/geometry.h"

class CWnd;

// A grid and a tab-view container inside `area` of `parent` (grid_scene.cpp).
void BuildGridScene(CWnd& parent, const CRect& area);
void DestroyGridScene();
