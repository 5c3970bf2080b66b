// The variant lists of command strings (the values of a calculation's parameters in a chart
// document: CCmdGenerator::Get of a field into a CArray<CCatVariant>), read from any text for every
// field of it, from the field's own place and from the start. A list refused leaves the values as
// they were; a list read is written again (AddVariant) and reads back into the same values.
#include "fuzz.h"

#include "utilkit/cmdgenerator.h"

namespace {

// The values as a list writes them (their type and their exact value); empty when one cannot be written.
CString Texto(const CArray<CCatVariant>& valores) {
  CCmdGenerator cmd;
  return cmd.AddVariant(1, valores) ? cmd.GetCommand() : CString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCmdGenerator cmd;
  cmd.SetCommand(CString(orv::fuzz::Text(data, size)));
  int pos = 0, inicio = 0, campos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor) && ++campos <= 64) {
    const int campo = orv::AtoI(id.GetString());
    for (int desde : {inicio, 0}) {
      CArray<CCatVariant> valores;
      valores.Add(CCatVariant(7.0));
      const CString antes = Texto(valores);
      if (!cmd.Get(campo, valores, desde)) {
        orv::fuzz::Check(Texto(valores) == antes, "a refused list changed the values");
        continue;
      }
      CCmdGenerator escrito;
      orv::fuzz::Check(escrito.AddVariant(campo, valores), "the values of a list read cannot be written");
      CArray<CCatVariant> releidos;
      orv::fuzz::Check(escrito.Get(campo, releidos) == 1, "a list written does not read");
      orv::fuzz::Check(Texto(releidos) == Texto(valores), "a list written reads back other values");
    }
    inicio = pos;
  }
  return 0;
}
