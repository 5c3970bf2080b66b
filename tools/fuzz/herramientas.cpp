// The user tools as the profile keeps them (one binary value: an archive of tool objects), read from
// any bytes by the tools manager at start: the value is written into the profile of a scratch
// configuration folder and loaded; a refused value leaves the tools as they were, a loaded one is
// saved and loads again the same.
#include "perfil.h"

#include "ui/toolbarkit/usertools.h"

#include <string>
#include <vector>

namespace {

constexpr char kSeccion[] = "Herramientas";

std::vector<std::string> Tools(const CBCGUserToolsManager& manager) {
  std::vector<std::string> out;
  for (const CBCGUserTool* t : manager.GetUserTools())
    out.push_back(std::to_string(t->GetCommandId()) + "|" + std::string(t->m_strLabel.View()) + "|" +
                  std::string(t->m_strCommand.View()) + "|" + std::string(t->m_strArguments.View()) + "|" +
                  std::string(t->m_strInitialDirectory.View()));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::StartProfile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CBCGUserToolsManager manager(32900, 32901, 32910, RUNTIME_CLASS(CBCGUserTool));
  CBCGUserTool* tool = manager.CreateNewTool();
  tool->m_strLabel = "Bloc de notas";
  tool->m_strCommand = "gedit";
  const std::vector<std::string> before = Tools(manager);

  orv::fuzz::WriteBinary(kSeccion, "Herramientas", orv::fuzz::Text(data, size));
  if (!manager.LoadState(kSeccion)) {
    orv::fuzz::Check(Tools(manager) == before, "a refused value changed the user tools");
    return 0;
  }
  orv::fuzz::Check(manager.SaveState(kSeccion), "the user tools loaded cannot be saved");
  CBCGUserToolsManager again(32900, 32901, 32910, RUNTIME_CLASS(CBCGUserTool));
  orv::fuzz::Check(again.LoadState(kSeccion), "the user tools saved cannot be loaded");
  orv::fuzz::Check(Tools(again) == Tools(manager), "the user tools saved load back differently");
  return 0;
}
