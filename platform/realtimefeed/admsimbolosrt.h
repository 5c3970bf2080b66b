// CAdmSimbolosRT: the symbol-registration bookkeeping of a real-time client.
//
// Objects linked below the client register the codes whose ticks they want; the same code may be
// registered by several objects. This class counts registrations per code and speaks to the
// server only when a count leaves or reaches zero: a code's first registration goes out through
// EnviarAltaSimbolos, its last unregistration through EnviarBajaSimbolos, and a list call sends one
// list with just the codes whose count changed that way (one message for n codes). The transport
// itself is the derived client's (CGestorRTCliente declares it pure).
//
// Ticks reaching OnTicks go to the linked objects by the routing of CObjectYrb (each branch gets
// the ticks of the codes registered in it).
//
// Thread use: the counts are guarded by a lock of their own; the transport is called without it.
#pragma once

#include "yrbcore/arrayex.h"
#include "yrbcore/objectyrb.h"
#include "yrbcore/registros.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class CAdmSimbolosRT : public virtual CObjectYrb {
  DECLARE_DYNAMIC(CAdmSimbolosRT)
public:
  CAdmSimbolosRT();
  ~CAdmSimbolosRT() override;

  // One registration of a code (empty codes are refused: 0). Answers 1, or the transport's result
  // when the code went out to the server.
  int RegistrarSimbolo(st_registrar_simbolo registro, int nModo) override;
  // Registers every code of the list; the codes registered for the first time go out in one list
  // with the mode. Answers the number of codes accepted.
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nModo) override;
  // One unregistration; a code not registered is ignored (0).
  int DesRegistrarSimbolo(st_registrar_simbolo registro) override;
  int DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros) override;
  // Hands the batch to the linked objects (CObjectYrb's routing by registration).
  void OnTicks(CArrayTick& ticks) override;

  // How many registrations a code has (0 when none).
  int GetRegistros(const CString& codigo) const;
  // The codes with at least one registration, in code order.
  std::vector<CString> GetSimbolosRegistrados() const;
  // Sends every registered code again in one list (after a new connection to the server).
  int ReenviarRegistros(int nModo);
  // Forgets every registration without telling the server.
  void OlvidarRegistros();

  // Turns a tick text (lines "code TAB field TAB value", see realtimefeed/protocolo.h) into a
  // tick message: the well-formed lines, each normalised. Empty when no line is well formed.
  CString FormarTick(const char* pszTexto) const;

protected:
  // The transport: tell the server about codes that start or stop being wanted. The second
  // argument of EnviarAltaSimbolos is reserved (0). Here nothing is sent (answers 0).
  virtual int EnviarAltaSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int nReservado, int nModo);
  virtual int EnviarBajaSimbolos(CArrayExSin<st_registrar_simbolo>& lista);

private:
  mutable std::mutex m_lock;
  std::map<std::string, int> m_cuentas;  // UTF-8 code -> registrations
};
