// The editor's command-bar model: the bars (the menu bar and the tool-bar rows), their controls
// and the pop-ups of menus, looked up by the names and captions the user sees.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::vbaeditor {

class CommandBar;
class CommandBarControl;
class CommandBarControls;
class CommandBars;

}  // namespace orv::vbaeditor
