// The Immediate pane: the lines user code printed with Debug.Print in the workers of the projects
// (the host feeds them; the editor runs no code of its own here). Read-only text, newest line last,
// kept to the newest kMaxLineas lines and scrolled to the end as lines arrive. Window class
// kPanelInmediatoClass.
#pragma once

#include "base/cstring.h"
#include "ui/core/wnd.h"

#include <string>
#include <vector>

namespace orv::vbaeditor {

inline constexpr const char* kPanelInmediatoClass = "OrvInmediatoVba";

class CPanelInmediato : public CWnd {
public:
  static constexpr int kMaxLineas = 10000;

  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void Anadir(const std::string& linea);
  void Anadir(const std::vector<std::string>& lineas);
  void Vaciar();
  std::vector<std::string> GetLineas() const;
};

}  // namespace orv::vbaeditor
