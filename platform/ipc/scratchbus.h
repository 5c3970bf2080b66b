// A bus on a private folder of its own, for tests of this and later layers: no endpoint of the
// user's real programs is seen, and the folder goes away with the object.
//     orv::ipc::ScratchBus scratch;
//     auto servidor = scratch.bus->CreateEndpoint("Servidor", "", handler);
//     auto otro = scratch.OpenPeer();   // a second "program" on the same folder
// Bus::SetDefault(scratch.bus) lets code that uses the default bus run on it.
#pragma once

#include "ipc/bus.h"

#include <memory>
#include <string>

namespace orv::ipc {

class ScratchBus {
public:
  // A fresh folder (mode 0700) under the system's temporary folder, or under parent when given.
  explicit ScratchBus(const std::string& parent = {}, DWORD hungAfterMs = kDefaultHungMs);
  ~ScratchBus();
  ScratchBus(const ScratchBus&) = delete;
  ScratchBus& operator=(const ScratchBus&) = delete;

  // Another bus on the same folder: it behaves as a separate program.
  std::shared_ptr<Bus> OpenPeer() const;

  const std::string& Folder() const { return m_folder; }

  std::shared_ptr<Bus> bus;

private:
  std::string m_folder;
  DWORD m_hungMs;
};

}  // namespace orv::ipc
