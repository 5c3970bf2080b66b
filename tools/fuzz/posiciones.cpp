// The command string of the positions dialog as a workspace keeps it (the symbol code and the
// number of operations kept), read from any text by CDlgPosiciones::SetCommand into a dialog that
// shows a symbol already. The dialog then keeps from 1 to the most operations its tape holds, and
// the record it writes is taken by a new dialog and written again the same.
#include "qt.h"

#include "positionsdialog/dlgposiciones.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDlgPosiciones dialogo(nullptr, nullptr, nullptr, nullptr, nullptr, 100);
  dialogo.SetCodigoNombre("MC.TEF");
  dialogo.SetCommand(CString(orv::fuzz::Text(data, size)));
  orv::fuzz::Check(dialogo.GetNumeroOperaciones() >= 1 &&
                       dialogo.GetNumeroOperaciones() <= CCintaOperaciones::kMaxOperaciones,
                   "the dialog took a number of operations out of its range");
  const CString escrito = dialogo.GetCommand();
  CDlgPosiciones otro(nullptr, nullptr, nullptr, nullptr, nullptr, 100);
  orv::fuzz::Check(otro.SetCommand(escrito), "the record the dialog writes is refused");
  orv::fuzz::Check(otro.GetCommand() == escrito, "the record the dialog writes reads back differently");
  return 0;
}
