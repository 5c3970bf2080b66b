/*
 * Makes a uniquely named folder and opens a bus on it; peers open the same folder with the same
 * hung time, and destruction deletes it with its contents.
 */
#include "ipc/scratchbus.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace orv::ipc {

ScratchBus::ScratchBus(const std::string& parent, DWORD hungAfterMs) : m_hungMs(hungAfterMs) {
  std::string base = parent.empty() ? std::filesystem::temp_directory_path().string() : parent;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string pattern = base + "/orv-bus-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no se pudo crear una carpeta temporal en " + base);
  m_folder = pattern;
  std::string error;
  bus = Bus::Open(Bus::Options{m_folder, m_hungMs}, &error);
  if (!bus) throw std::runtime_error(error);
}

ScratchBus::~ScratchBus() {
  // Gives up this object's share before the folder is removed; a copy held elsewhere still keeps
  // the bus alive.
  bus.reset();
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

std::shared_ptr<Bus> ScratchBus::OpenPeer() const {
  std::string error;
  auto peer = Bus::Open(Bus::Options{m_folder, m_hungMs}, &error);
  if (!peer) throw std::runtime_error(error);
  return peer;
}

}  // namespace orv::ipc
