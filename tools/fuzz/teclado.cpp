// The user's keys as the profile keeps them (one binary value: an archive of accelerator tables by
// resource), read from any bytes by the keyboard manager at start into a manager that already
// changed one table. A refused value leaves the tables as they were; the tables of a read one are
// saved, and a new manager loads them into the same tables.
#include "perfil.h"

#include "ui/toolbarkit/workspace.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::StartProfile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::fuzz::CheckProfileBlock<CBCGKeyboardManager>("Tablas", orv::fuzz::Text(data, size), [](CBCGKeyboardManager& t) {
    const ACCEL propias[] = {{FCONTROL | FVIRTKEY, 'N', 57600}, {FVIRTKEY, VK_F1 + 4, 32771}};
    orv::fuzz::Check(t.UpdateAcellTable(128u, propias, 2), "a table of keys is refused");
  });
  return 0;
}
