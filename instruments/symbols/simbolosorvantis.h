// The workstation's symbol database: after each load, the sessions of every symbol entered in
// local time or GMT are rewritten, in memory, in the local time of this machine.
//
// The conversion uses the local offset in force at the instant of the conversion, in minutes, so
// daylight saving counts only while it is in force and zones of fractional hours are exact. The
// converted records hold a shift in seconds in DifHoraria; the database is never saved from here.
#pragma once

#include "symbols/simbolos.h"

#include <cstdint>
#include <optional>

class CAdmSimbolosOrvantis : public CAdmSimbolos {
  DECLARE_DYNCREATE(CAdmSimbolosOrvantis)
public:
  CAdmSimbolosOrvantis() = default;
  explicit CAdmSimbolosOrvantis(CAdmMercados* mercados) : CAdmSimbolos(mercados) {}

  // Converts every symbol with the local offset in force now (orv::LocalMinusUtcMinutes).
  void ActualizarPeriodosVirtuales() override;
};

namespace orv {

// The shift in seconds that brings sessions of time basis `tipoHorario` to local time, for a
// symbol whose market differs by `difHorariaHoras` hours and a machine `localMinusUtcMinutes`
// east of UTC: basis 2 (local) (L - DifHoraria), basis 3 (GMT) -DifHoraria. None for any other
// basis.
std::optional<std::int32_t> DesplazamientoSesiones(std::int32_t tipoHorario, std::int32_t difHorariaHoras,
                                                  int localMinusUtcMinutes);

// Converts one symbol freshly read from the file. For basis 2 and 3, DifHoraria becomes the
// shift in seconds and each active weekday's periods are moved by it, across midnight into the
// previous or next weekday where needed (Sunday and Monday wrap). A weekday that would receive a
// fourth period gets it merged into a period it overlaps or touches; otherwise the period is
// dropped and the loss written to the error log. A period from 00:00 to 23:59 (a market that
// trades all day) leaves the sessions as they were. True when the sessions were converted.
bool ConvertirSesionesALocal(tagSIMBOLO& simbolo, int localMinusUtcMinutes);

}  // namespace orv
