// The actions of appshot for the mouse pointer:
//
//   cursor X Y    the pointer moves to the screen point (X, Y) and rests there: GetCursorPos
//                 reports it and the window under it gets the move, as from the user's hand
#include "guion.h"
#include "ui/core/userinput.h"
#include "ui/core/wnd.h"

namespace orv::appshot {
namespace {

std::string AccionCursor(Contexto&, const std::vector<std::string>& a) {
  long long x = 0;
  long long y = 0;
  if (a.size() != 2 || !Entero(a[0], x) || !Entero(a[1], y) || x < -32768 || x > 32767 || y < -32768 || y > 32767)
    return "uso: cursor X Y (un punto de la pantalla)";
  const POINT p{static_cast<LONG>(x), static_cast<LONG>(y)};
  ::SetCursorPos(p.x, p.y);
  orv::input::DragTo(p);
  Asentar();
  return {};
}

const bool kRegistradas = [] {
  RegistrarAccion({"cursor", false, AccionCursor});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
