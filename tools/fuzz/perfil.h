// What the targets of the blocks the profile keeps share: the profile of a scratch configuration
// folder, under the program's key and name, for blocks written into it and read back as the program
// reads them at start.
#pragma once

#include "qt.h"

#include "profile/profile.h"

#include <stdlib.h>

#include <string_view>
#include <vector>

namespace orv::fuzz {

inline void StartProfile() {
  ::setenv("XDG_CONFIG_HOME", (Scratch() + "config").c_str(), 1);
  StartQt();
  AppProfile().SetRegistryKey("Kov");
  AppProfile().SetAppName("Orvantis 2.0");
}

// Writes the bytes as the binary value `entry` of `section`.
inline void WriteBinary(const char* section, const char* entry, std::string_view bytes) {
  Check(AppProfile().WriteProfileBinary(section, entry, reinterpret_cast<const BYTE*>(bytes.data()),
                                        static_cast<UINT>(bytes.size())),
        "the profile refused a binary value");
}

// The binary value `entry` of `section` (empty when there is none).
inline std::vector<BYTE> ReadBinary(const char* section, const char* entry) {
  std::vector<BYTE> bytes;
  AppProfile().GetProfileBinary(section, entry, bytes);
  return bytes;
}

// The promise of the readers of the blocks the profile keeps, for a manager T with LoadState and
// SaveState of a section: `prepare` makes a manager as the program has it before it loads. The
// bytes, written as the value `entry`, are loaded into one: a refused value leaves what it saves as
// it was; what one that took them saves, a new one loads into the same.
template <class T, class Prepare>
void CheckProfileBlock(const char* entry, std::string_view bytes, Prepare prepare) {
  static constexpr char kRead[] = "Leido";
  static constexpr char kSaved[] = "Guardado";
  const auto saved = [entry](T& manager) {
    Check(manager.SaveState(kSaved), "what the manager holds cannot be saved");
    return ReadBinary(kSaved, entry);
  };
  T manager;
  prepare(manager);
  const std::vector<BYTE> before = saved(manager);
  WriteBinary(kRead, entry, bytes);
  if (!manager.LoadState(kRead)) {
    Check(saved(manager) == before, "a refused value changed what the manager holds");
    return;
  }
  const std::vector<BYTE> written = saved(manager);
  T again;
  prepare(again);
  Check(again.LoadState(kSaved), "what the manager saved cannot be loaded");
  Check(saved(again) == written, "what the manager saved loads back differently");
}

}  // namespace orv::fuzz
