// Requests passed up a chain of linked objects are noted (a symbol's registration, so that its ticks
// come back down the same branch) only on the object they were first made on, not on the objects
// they pass through. The object at the top that handles a request from below by opening something
// new (a window the data server's event asks for) makes that new object's requests of its own: a
// CPeticionNueva for the length of the handling starts them as new requests, noted where they are
// made, instead of as part of the request still passing up.
#pragma once

class CPeticionNueva {
public:
  CPeticionNueva();
  ~CPeticionNueva();
  CPeticionNueva(const CPeticionNueva&) = delete;
  CPeticionNueva& operator=(const CPeticionNueva&) = delete;

private:
  int m_nSubidaGuardada;
};
