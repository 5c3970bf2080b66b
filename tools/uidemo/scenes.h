// The scenes of uidemo besides the drawing canvas of main.cpp, each in a source file of its own.
// Some live inside the canvas window; others build a top-level window of their own and return it,
// and the screenshot shows every such window under the canvas window.
#pragma once

#include "base/geometry.h"
#include "base/message.h"

#include <QImage>

#include <vector>

class CWnd;
class CWinApp;

// A grid and a tab-view container inside `area` of `parent` (grid_scene.cpp).
void BuildGridScene(CWnd& parent, const CRect& area);
void DestroyGridScene();

namespace uidemo {

// A multiple-document frame of the tool-bar kit with its menu bar, a tool bar (a combo box and a
// colour button among its buttons) and status bar, and three document windows: a list of quotes
// in a scrolling view, a chart split in two panes (prices above, volume below) and a news page in
// an HTML view. The frame becomes the application's main window (document windows open there).
HWND MakeMdiScene();
// The pictures of the MDI scene's pop-ups (its tool bar's colour menu, opened and closed again).
std::vector<QImage> MdiScenePictures();

// Runs a dialog with every control and a property sheet of two pages, modally over `owner`
// (dialogscene.cpp). Off screen a scripted driver fills every control and presses the buttons, and
// the pictures of the dialogs as they stood are returned; on screen the user works them and nothing
// is returned.
std::vector<QImage> RunDialogScene(CWnd* owner, bool offscreen);

// Runs the property editor over the pages of a chart object with a row of every kind, modally over
// `owner` (propeditor_scene.cpp). Off screen a scripted driver works it and one picture of three
// of its pages is returned; on screen the user works it and nothing is returned.
std::vector<QImage> RunPropertyEditorScene(CWnd* owner, bool offscreen);

// Runs a chart scene alone (grafico_scene.cpp): "grafico" or "grafico-denso". With a screenshot path
// the picture of its window is written and the scene ends; otherwise it runs until its window
// closes. Answers the exit code (1 for an unknown scene or a scene that could not be made).
int RunChartScene(const char* nombre, const char* screenshot, CWinApp& app);
// The names of the chart scenes.
bool IsChartScene(const char* nombre);

// Runs the code editor's scene (editor_scene.cpp): the editor over a user indicator project with
// its code coloured, an error line marked and lines in the Immediate pane. With a screenshot path
// the picture is written and the scene ends; otherwise it runs until the editor is closed.
int RunEditorScene(const char* screenshot, CWinApp& app);

// Runs the news window's scene (noticias_scene.cpp): two agencies' tabs, a dozen headlines of the
// second sorted newest first with an urgent one in red, and a story in the lower pane. With a
// screenshot path the picture is written and the scene ends; otherwise it runs until it is closed.
int RunNewsScene(const char* screenshot, CWinApp& app);

// Runs the horizontal ticker's scene (ticker_scene.cpp): a strip titled "Favoritos" scrolling the
// updates of five symbols. With a screenshot path the picture of the strip is written after five
// seconds of scrolling; otherwise it runs until the strip is closed.
int RunTickerScene(const char* screenshot, CWinApp& app);

// Runs the floating start menu's scene (flor_scene.cpp): a main window with the grown flower, its
// main bar open and a column opened from the bar's first button. With a screenshot path the picture
// is written and the scene ends; otherwise it runs until it is closed.
int RunFlorScene(const char* screenshot, CWinApp& app);

// Runs the common dialogs' scene (comunes_scene.cpp): the file dialog over a folder of a few files
// in its detail view, the colour dialog and the font dialog. With a screenshot path their pictures
// are written one under the other; otherwise they run on screen one after the other.
int RunCommonDialogsScene(const char* screenshot);

// Writes the pictures of the windows, then the `more` pictures, one under the other, as a PNG file.
bool SavePictures(const std::vector<HWND>& windows, const char* path, const std::vector<QImage>& more = {});

}  // namespace uidemo
