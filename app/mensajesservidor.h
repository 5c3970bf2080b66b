// CMensajesServidor: messages the information service pushes to the users of the workstation
// through the live data, as ticks of a reserved symbol code. Linked to the data-server client at
// start-up, it reads every batch of ticks and acts on the ticks of that code:
//
//   field 1   the text          field 14  the action (present and empty: "CERRAR")
//   field 2   a web address     field 17  the addressee's password
//                               field 18  the addressee: "TODOS", or a user code
//
// (the last occurrence of a field in a batch counts; other fields are ignored).
//
// A message for one user applies when field 18 is the user the client logged in with and field 17
// is that user's password: the client compares the field with the session's password, which it
// keeps in guarded memory only (CClienteRT::EsPasswordUsuario); a message
// for someone else or with another password is ignored without a trace. Then, by what it
// carries: an action closes the program after showing the text, once per run (the frame's close
// without questions); an address opens in the desktop's browser without the text, but only an
// http:// or https:// address, anything else is ignored with an Error.log line; otherwise the
// text shows in a box with the warning icon. `livaro --mensaje` pushes such messages.
#pragma once

#include "realtimefeed/protocolo.h"
#include "yrbcore/objectyrb.h"

class CClienteRT;

class CMensajesServidor : public CObjectYrb {
  DECLARE_DYNAMIC(CMensajesServidor)
public:
  static constexpr const char* kCodigoMensajes = orv::rt::kCodigoMensajes;
  static constexpr const char* kTodos = "TODOS";

  // Links itself below the client's real-time object (null: no client, nothing arrives).
  explicit CMensajesServidor(CClienteRT* pCliente);
  // Unlinks itself from the client.
  ~CMensajesServidor() override;

  void OnTicks(CArrayTick& ticks) override;

  // Whether a closing message was already shown in this run; tests clear it.
  static bool CierreMostrado();
  static void OlvidarCierre();

private:
  CClienteRT* m_pCliente;
};
