// Command strings (CCmdGenerator) read from any text, as charts, sheets and workspaces read their
// state: the header taken by SetCommand and every field walked with GetNextCampo, which must move
// forward at every step. The fields read, written again by a new generator (lists through
// AddList), read back the same.
#include "fuzz.h"

#include "utilkit/cmdgenerator.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<CString, CString>>;

Fields Walk(const CCmdGenerator& command) {
  Fields fields;
  const int length = command.GetCommand().GetLength();
  int position = 0;
  CString id, value;
  while (command.GetNextCampo(position, id, value) == 1) {
    orv::fuzz::Check(position > 0 && position <= length, "a field walk left the text");
    fields.emplace_back(id, value);
    orv::fuzz::Check(fields.size() <= static_cast<std::size_t>(length), "a field walk does not move forward");
  }
  orv::fuzz::Check(position == length, "a field walk stopped before the end of the text");
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCmdGenerator command;
  command.SetCommand(CString(orv::fuzz::Text(data, size)));
  for (int i = 0; i <= 4; ++i) command.GetTexto(i);
  const Fields fields = Walk(command);

  CCmdGenerator rewritten;
  rewritten.NewCommand(command.GetFormat(), command.GetIDCommand(), command.GetTexto(1), command.GetTexto(2),
                       command.GetTexto(3));
  Fields kept;
  for (const auto& [id, value] : fields) {
    const int number = orv::AtoI(id.GetString());
    if (id != std::to_string(number).c_str()) continue;  // ids that a writer cannot produce
    rewritten.Add(number, value);
    kept.emplace_back(id, value);
    const std::vector<CString> items = CCmdGenerator::SplitList(value);
    CCmdGenerator list;
    list.AddList(number, items);
    int position = 0;
    CString listId, listValue;
    orv::fuzz::Check(list.GetNextCampo(position, listId, listValue) == 1, "a list written does not read");
    orv::fuzz::Check(CCmdGenerator::SplitList(listValue) == items, "a list written reads back other items");
  }
  CCmdGenerator reread;
  reread.SetCommand(rewritten.GetCommand());
  orv::fuzz::Check(Walk(reread) == kept, "fields written again read back differently");
  if (command.GetIDCommand() != -1) {
    orv::fuzz::Check(reread.GetIDCommand() == command.GetIDCommand() && reread.GetFormat() == command.GetFormat(),
                     "a header written again reads back differently");
    for (int i = 1; i <= 3; ++i)
      orv::fuzz::Check(reread.GetTexto(i) == command.GetTexto(i), "a header text written again reads back differently");
  }
  return 0;
}
