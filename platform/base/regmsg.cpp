/*
 * Turns message names into ids by hashing and remembers, per process, which name was registered
 * first for an id. RegisteredMessageId does the computing from the fixed name list alone, without
 * looking at earlier registrations; RegisterWindowMessage adds the recording, and
 * RegisteredMessageName reads it back. The record is shared between threads and guarded by its
 * mutex.
 */
#include "base/regmsg.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

constexpr UINT kFirst = 0xC000;
constexpr UINT kSlots = 0x4000;

std::uint32_t Slot(const char* name) {
  std::uint32_t h = 2166136261u;
  // Read as unsigned char so that bytes above 0x7F hash alike whether plain char is signed or not.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    unsigned char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    h ^= c;
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x045D9F3Bu;
  h ^= h >> 16;
  // The mask works as a remainder because kSlots is a power of two.
  return h & (kSlots - 1);
}

bool EqualNoCase(const char* a, const std::string& b) {
  // Must fold exactly as Slot does, or a name could reach a system name's slot and then fail to be
  // recognized.
  std::size_t i = 0;
  for (; a[i] && i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return a[i] == '\0' && i == b.size();
}

// Slots taken by the system's names.
const std::array<bool, kSlots>& ReservedSlots() {
  static const std::array<bool, kSlots> reserved = [] {
    std::array<bool, kSlots> r{};
    for (const std::string& n : orv::KnownRegisteredMessageNames()) r[Slot(n.c_str())] = true;
    return r;
  }();
  return reserved;
}

struct Names {
  std::mutex lock;
  std::unordered_map<UINT, std::string> byId;
};

Names& TheNames() {
  // Never deleted, so it stays usable by calls made while other static objects are being
  // destroyed.
  static Names* n = new Names;
  return *n;
}

}  // namespace

namespace orv {

const std::vector<std::string>& KnownRegisteredMessageNames() {
  // The order of entries does not affect ids, since each depends only on the text of the name.
  static const std::vector<std::string> names = {
      // Main frame and the windows of the program.
      "RegMsg_Ack",
      "RegMsg_AdmGrafico_Command",
      "RegMsg_ChangeProgramOption",
      "RegMsg_CloseAppUnconditional",
      "RegMsg_Close_DlgPosiciones",
      "RegMsg_Flor_OnLButtonDblClk",
      "RegMsg_ISRunning_Orvantis",
      "RegMsg_LoadGfxTabla",
      "RegMsg_MultiGraphView_Command",
      "RegMsg_MultiGraphView_LoadGfx",
      "RegMsg_MultiGraphView_Serialize",
      "RegMsg_Register_With_Workspace",
      "RegMsg_Registrar_Simbolos",
      "RegMsg_ShowFlor_Menu",
      "RegMsg_TickerOnClose",
      // Data server.
      "ZQMSG_CLIENT_ADD",
      "ZQMSG_CLIENT_DEL",
      "ZQMSG_CLIENT_VERIFY",
      // Toolbar kit and utilkit (their variables carry these names).
      "BCGM_TOOLBARMENU",
      "BCGM_RESETTOOLBAR",
      "BCGM_GETDOCUMENTCOLORS",
      "BCGM_CUSTOMIZEHELP",
      "CUSTOMSPIN_COMMAND",
  };
  return names;
}

UINT RegisteredMessageId(const char* name) {
  if (!name || !*name) return 0;
  std::uint32_t slot = Slot(name);
  const auto& reserved = ReservedSlots();
  // A system name always hashes to a reserved slot, so a free slot proves the name is not one and
  // needs no comparison.
  if (reserved[slot]) {
    for (const std::string& known : KnownRegisteredMessageNames()) {
      if (EqualNoCase(name, known)) return kFirst + slot;
    }
    // Not a system name: step off the system's ids.
    do {
      // The mask wraps 0x3FFF to 0, so id 0xFFFF is followed by 0xC000. The loop ends because the
      // list fills only a few of the 16384 slots.
      slot = (slot + 1) & (kSlots - 1);
    } while (reserved[slot]);
  }
  return kFirst + slot;
}

std::string RegisteredMessageName(UINT id) {
  Names& n = TheNames();
  std::lock_guard lk(n.lock);
  auto it = n.byId.find(id);
  return it == n.byId.end() ? std::string() : it->second;
}

}  // namespace orv

UINT RegisterWindowMessage(const char* name) {
  const UINT id = orv::RegisteredMessageId(name);
  // Id 0 stands for a null or empty name, which must not reach the map.
  if (id != 0) {
    Names& n = TheNames();
    std::lock_guard lk(n.lock);
    // emplace leaves an existing entry alone, which keeps the first name when two share an id.
    n.byId.emplace(id, name);
  }
  return id;
}
