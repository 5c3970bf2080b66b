/*
 * Keeps one secret in a libsodium allocation that is locked against access except while Read runs.
 * Assign fills and locks a new block before it drops the old one; Read unlocks the block around a
 * callback, and Equals compares inside such a callback. A null m_region means that nothing is
 * held, so an empty secret still has a block.
 */
#include "profile/guarded_secret.h"

#include <sodium.h>

#include <cstring>
#include <utility>

namespace orv {

namespace {

bool SodiumListo() {
  // sodium_init gives 0 the first time and 1 when the library is already set up, so just a
  // negative result is a failure.
  static const bool listo = sodium_init() >= 0;
  return listo;
}

}  // namespace

GuardedSecret::~GuardedSecret() { Clear(); }

GuardedSecret::GuardedSecret(GuardedSecret&& other) noexcept
    : m_region(std::exchange(other.m_region, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

GuardedSecret& GuardedSecret::operator=(GuardedSecret&& other) noexcept {
  if (this != &other) {
    Clear();
    m_region = std::exchange(other.m_region, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

bool GuardedSecret::Assign(std::string_view text) {
  unsigned char* nueva = nullptr;
  if (SodiumListo()) {
    // One byte at least, so that an empty secret is held too.
    nueva = static_cast<unsigned char*>(sodium_malloc(text.empty() ? 1 : text.size()));
  }
  if (nueva) {
    if (!text.empty()) std::memcpy(nueva, text.data(), text.size());
    sodium_mprotect_noaccess(nueva);
  }
  Clear();
  if (!nueva) return false;
  m_region = nueva;
  m_size = text.size();
  return true;
}

void GuardedSecret::Clear() noexcept {
  if (m_region) sodium_free(m_region);  // wipes the bytes before it lets the pages go
  m_region = nullptr;
  m_size = 0;
  m_lectores = 0;
}

void GuardedSecret::Read(const std::function<void(std::string_view)>& use) const {
  if (!m_region) {
    use(std::string_view());
    return;
  }
  struct Acceso {
    const GuardedSecret& s;
    explicit Acceso(const GuardedSecret& secreto) : s(secreto) {
      // Nested calls count up 0, 1, 2 and back: the step from 0 unlocks the block and the return
      // to 0 locks it. The destructor does the locking so that it happens even if `use` throws.
      if (s.m_lectores++ == 0) sodium_mprotect_readonly(s.m_region);
    }
    ~Acceso() {
      if (--s.m_lectores == 0 && s.m_region) sodium_mprotect_noaccess(s.m_region);
    }
  } acceso(*this);
  use(std::string_view(reinterpret_cast<const char*>(m_region), m_size));
}

bool GuardedSecret::Equals(std::string_view candidate) const {
  if (!m_region || candidate.size() != m_size) return false;
  bool igual = false;
  Read([&](std::string_view secreto) {
    igual = secreto.empty() || sodium_memcmp(secreto.data(), candidate.data(), secreto.size()) == 0;
  });
  return igual;
}

}  // namespace orv
