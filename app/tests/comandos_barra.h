// What the tests of the tool bars share: the commands of a tool-bar resource.
#pragma once

#include "base/types.h"
#include "ui/core/resources.h"

#include <vector>

namespace orv::test {

// The commands of a tool-bar resource in the order of its buttons, without separators.
inline std::vector<UINT> Comandos(UINT idRecurso) {
  std::vector<UINT> ids;
  if (const orv::ToolBarTemplate* t = orv::FindToolBar(idRecurso))
    for (UINT id : t->buttons)
      if (id) ids.push_back(id);
  return ids;
}

}  // namespace orv::test
