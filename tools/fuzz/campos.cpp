// "campos.txt" read from any bytes, as the quote tables read it (lines cut at their length limit,
// the id as a decimal number, the name cut to its field), and every field looked up by its id and
// its name.
#include "fuzz.h"

#include "symbols/campos.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::SilenceMessageBoxes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("campos.txt", orv::fuzz::Text(data, size));
  const CAdmCampos campos(CString(path.c_str()));
  for (int i = -1; i <= campos.GetSize() && i < 64; ++i) {
    const st_campo campo = campos.GetItem(i);
    const CString nombre = campos.GetNombreCampo(campo.Id);
    campos.GetNumeroCampo(nombre);
    campos.IsItem(campo.Id);
  }
  campos.GetIdHigh();
  return 0;
}
