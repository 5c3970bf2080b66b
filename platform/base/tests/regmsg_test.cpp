/*
 * Checks that a message name maps to the same 16-bit id wherever it is computed, so that separate
 * programs can talk to each other through registered messages. The system's own names are compared
 * with a pinned table, looked up in reverse and kept apart from ids given to other names. The last
 * test starts this same binary again with a filter that runs only the WriteIds test, passes it a
 * file name through the environment, and compares the text it wrote with the text computed here.
 */
#include "base/regmsg.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

extern char** environ;

namespace {

// Names registered by the test in every process, beyond the system's own.
const char* const kExtraNames[] = {"Un_Mensaje_Cualquiera", "otro.mensaje", "X"};

// One "name=id" line for each system name, then for the extra ones. Parent and child both build
// their text here, so a plain string comparison covers the ids and their order.
std::string IdsText() {
  std::ostringstream out;
  for (const std::string& n : orv::KnownRegisteredMessageNames())
    out << n << '=' << RegisterWindowMessage(n.c_str()) << '\n';
  for (const char* n : kExtraNames) out << n << '=' << RegisterWindowMessage(n) << '\n';
  return out.str();
}

TEST(RegisterWindowMessage, SystemNamesHaveDistinctIdsInRegisteredRange) {
  std::map<UINT, std::string> byId;
  for (const std::string& n : orv::KnownRegisteredMessageNames()) {
    const UINT id = RegisterWindowMessage(n.c_str());
    EXPECT_GE(id, 0xC000u) << n;
    EXPECT_LE(id, 0xFFFFu) << n;
    // emplace does not overwrite: on a clash it returns the entry already there, so the message
    // can name both owners of the id.
    const auto [it, inserted] = byId.emplace(id, n);
    EXPECT_TRUE(inserted) << n << " shares its id with " << it->second;
    EXPECT_EQ(orv::RegisteredMessageName(id), n);
  }
  EXPECT_EQ(byId.size(), orv::KnownRegisteredMessageNames().size());
}

TEST(RegisterWindowMessage, IdsArePinned) {
  // Other programs compute the same ids: these values must never change.
  const std::pair<const char*, UINT> golden[] = {
      {"RegMsg_Ack", 0xD874},
      {"RegMsg_AdmGrafico_Command", 0xCA9C},
      {"RegMsg_ChangeProgramOption", 0xCD69},
      {"RegMsg_CloseAppUnconditional", 0xC13F},
      {"RegMsg_Close_DlgPosiciones", 0xE9BF},
      {"RegMsg_Flor_OnLButtonDblClk", 0xD97F},
      {"RegMsg_ISRunning_Orvantis", 0xD878},
      {"RegMsg_LoadGfxTabla", 0xC0D3},
      {"RegMsg_MultiGraphView_Command", 0xD900},
      {"RegMsg_MultiGraphView_LoadGfx", 0xFC18},
      {"RegMsg_MultiGraphView_Serialize", 0xE870},
      {"RegMsg_Register_With_Workspace", 0xC5BB},
      {"RegMsg_Registrar_Simbolos", 0xD0A4},
      {"RegMsg_ShowFlor_Menu", 0xE680},
      {"RegMsg_TickerOnClose", 0xF927},
      {"ZQMSG_CLIENT_ADD", 0xE6CF},
      {"ZQMSG_CLIENT_DEL", 0xCF84},
      {"ZQMSG_CLIENT_VERIFY", 0xC6E0},
      {"BCGM_TOOLBARMENU", 0xEC37},
      {"BCGM_RESETTOOLBAR", 0xCAF4},
      {"BCGM_GETDOCUMENTCOLORS", 0xD653},
      {"BCGM_CUSTOMIZEHELP", 0xF224},
      {"CUSTOMSPIN_COMMAND", 0xD3AF},
  };
  for (const auto& [name, id] : golden) EXPECT_EQ(RegisterWindowMessage(name), id) << name;
  // Together with the loop above, this makes a newly added system name fail until it gets a row in
  // the table.
  EXPECT_EQ(std::size(golden), orv::KnownRegisteredMessageNames().size());
}

TEST(RegisterWindowMessage, CaseInsensitiveAndEmptyNames) {
  EXPECT_EQ(RegisterWindowMessage("regmsg_ack"), RegisterWindowMessage("RegMsg_Ack"));
  EXPECT_EQ(RegisterWindowMessage("REGMSG_MULTIGRAPHVIEW_COMMAND"),
            RegisterWindowMessage("RegMsg_MultiGraphView_Command"));
  EXPECT_NE(RegisterWindowMessage("RegMsg_Ack2"), RegisterWindowMessage("RegMsg_Ack"));
  // 0 lies below the registered range, so it can stand for failure.
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST(RegisterWindowMessage, OtherNamesNeverTakeASystemId) {
  std::set<UINT> system;
  for (const std::string& n : orv::KnownRegisteredMessageNames())
    system.insert(orv::RegisteredMessageId(n.c_str()));
  // Enough names that dozens land on a system slot and must move off it.
  for (int i = 0; i < 40000; ++i) {
    // The range 0xC000 to 0xFFFF holds 16384 ids, fewer than these 40000 names, so the generated
    // names must share ids among themselves. Only a clash with a system id is an error. Spread
    // evenly, about 40000 * 23 / 16384 = 56 names would first fall on one of the 23 system ids.
    const std::string name = "Mensaje_" + std::to_string(i);
    const UINT id = orv::RegisteredMessageId(name.c_str());
    ASSERT_GE(id, 0xC000u);
    ASSERT_LE(id, 0xFFFFu);
    EXPECT_EQ(system.count(id), 0u) << name;
  }
}

// Run as a child process by the test below: writes the ids it computes to $ORV_REGMSG_OUT.
TEST(RegisterWindowMessageChild, WriteIds) {
  const char* out = std::getenv("ORV_REGMSG_OUT");
  if (!out) GTEST_SKIP() << "only runs as the child of SameIdsInAnotherProcess";
  std::ofstream(out) << IdsText();
}

TEST(RegisterWindowMessage, SameIdsInAnotherProcess) {
  char tmpl[] = "/tmp/orv_regmsg_XXXXXX";
  const int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  // Only the unique name is needed; the child opens the file again by that name.
  close(fd);

  std::string outVar = std::string("ORV_REGMSG_OUT=") + tmpl;
  // The array holds bare pointers into environ and outVar, so outVar must stay alive and unchanged
  // until the spawn. The list has to end with a null pointer.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(outVar.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe";
  // Without the filter the child would run this test too and start further children.
  std::string filter = "--gtest_filter=RegisterWindowMessageChild.WriteIds";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A skipped test also ends with status 0, so this alone does not prove that the child wrote
  // anything.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::ifstream in(tmpl);
  std::stringstream child;
  child << in.rdbuf();
  std::remove(tmpl);
  // mkstemp left an empty file, so empty text means the child never wrote; a difference in the
  // next check means that it computed other ids.
  EXPECT_FALSE(child.str().empty());
  EXPECT_EQ(child.str(), IdsText());
}

}  // namespace
