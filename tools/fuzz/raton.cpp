// The double-click commands of the views as the profile keeps them (one binary value: an archive of
// view names and commands), read from any bytes by the mouse manager at start into a manager with
// the program's views. A refused value leaves the commands as they were; those of a read one are
// saved, and a new manager with the same views loads them into the same commands.
#include "perfil.h"

#include "ui/toolbarkit/workspace.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::StartProfile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::fuzz::CheckProfileBlock<CBCGMouseManager>("Vistas", orv::fuzz::Text(data, size), [](CBCGMouseManager& r) {
    r.AddView(1, "Gráfico");
    r.AddView(2, "Hoja");
    r.AddView(3, "Noticias");
    r.SetCommandForDblClick(1, 32800);
  });
  return 0;
}
