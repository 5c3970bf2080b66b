// A secret held in memory only, for as long as it is needed: the password of the session, which the
// data-server client needs to log in again by itself when its server comes back.
//
// The bytes live in an allocation of their own (libsodium's guarded memory): between two guard
// pages, locked out of swap and left out of core dumps, readable only while Read runs and out of
// reach the rest of the time. Replacing, clearing or destroying the holder wipes them. A holder is
// never copied, only moved, and nothing here writes its secret anywhere: whoever reads it must not
// copy it to plain memory either.
//
// Not thread-safe: a holder belongs to one thread (the client's is the GUI thread's).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace orv {

class GuardedSecret {
public:
  GuardedSecret() noexcept = default;
  ~GuardedSecret();
  GuardedSecret(const GuardedSecret&) = delete;
  GuardedSecret& operator=(const GuardedSecret&) = delete;
  GuardedSecret(GuardedSecret&& other) noexcept;
  GuardedSecret& operator=(GuardedSecret&& other) noexcept;

  // Holds `text` (an empty text too) in place of what was held, which is wiped. False, holding
  // nothing, when no guarded memory can be had.
  bool Assign(std::string_view text);
  // Wipes and forgets what is held.
  void Clear() noexcept;

  // Whether a secret (possibly empty) is held.
  bool Held() const noexcept { return m_region != nullptr; }
  std::size_t Size() const noexcept { return m_size; }

  // Calls `use` with the secret, readable for the call only (an empty view when nothing is held).
  // `use` must not keep the view, nor copy the secret to memory of its own.
  void Read(const std::function<void(std::string_view)>& use) const;

  // Whether `candidate` is the held secret; the time taken does not depend on where they differ.
  // False when nothing is held.
  bool Equals(std::string_view candidate) const;

  // Where the secret lies (its page is out of reach outside Read); null when nothing is held.
  const void* Region() const noexcept { return m_region; }

private:
  unsigned char* m_region = nullptr;
  std::size_t m_size = 0;
  mutable int m_lectores = 0;  // nested Read calls: the region is readable while this is above 0
};

}  // namespace orv
