// Registered window messages: a message id agreed by name between windows and programs.
//
// RegisterWindowMessage gives the same id for the same name in every process of every run, without
// any shared state, because the id is computed from the name alone:
//   1. The name is folded to lower case (ASCII letters only; other bytes are taken as they are),
//      as names compare without regard to case.
//   2. h = 32-bit FNV-1a of the folded bytes, then mixed: h ^= h >> 16; h *= 0x045D9F3B; h ^= h >> 16.
//   3. slot = h & 0x3FFF; id = 0xC000 + slot.
//   4. A name that is not one of the system's own names (KnownRegisteredMessageNames) and lands on
//      the id of one of them moves to the next slot (wrapping within 0xC000..0xFFFF) until it lands
//      on a free one. The system's names never move.
// The system's names are collision-free under step 3 (a test checks it), so none of them shares an
// id with another, and step 4 keeps every other name off their ids. Two names outside the list
// may still share an id (1 chance in 16384 per pair); RegisteredMessageName tells which name a
// process registered first for an id.
//
// The ids are a contract between the workstation and the programs it talks to: changing the
// scheme, or adding a system name that moves an outside name, changes ids that other programs
// compute. The test pins the ids of the system's names.
#pragma once

#include "base/types.h"

#include <string>
#include <vector>

// The id for name, in 0xC000..0xFFFF; 0 for a null or empty name.
UINT RegisterWindowMessage(const char* name);

namespace orv {

// Every name the workstation, its libraries and its data server register.
const std::vector<std::string>& KnownRegisteredMessageNames();

// The id RegisterWindowMessage gives for name, without recording it.
UINT RegisteredMessageId(const char* name);

// The first name this process registered for id, or an empty string.
std::string RegisteredMessageName(UINT id);

}  // namespace orv
