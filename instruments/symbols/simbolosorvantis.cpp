/*
 * Rewrites the sessions of loaded symbols in the machine's local time. One pass over the table
 * reads the local offset once and hands it to the conversion of each symbol, which derives a shift
 * in seconds, lays the moved periods out in SesionesLocales through Colocador and finally copies
 * that area over Sesiones. A symbol must be converted once per load: DifHoraria holds hours on
 * entry and the shift in seconds afterwards, so a second run would take seconds for hours.
 */
#include "symbols/simbolosorvantis.h"

#include "base/timezone.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <cstring>
#include <ctime>

IMPLEMENT_DYNCREATE(CAdmSimbolosOrvantis, CAdmSimbolos)

void CAdmSimbolosOrvantis::ActualizarPeriodosVirtuales() {
  // Read once for the whole table, so that a clock change during the pass cannot give two symbols
  // different offsets.
  const int local = orv::LocalMinusUtcMinutes(std::time(nullptr));
  for (tagSIMBOLO& simbolo : GetItems()) orv::ConvertirSesionesALocal(simbolo, local);
}

namespace orv {

namespace {

constexpr std::int64_t kDia = kSegundosDia;

CString HoraTexto(std::int64_t segundos) {
  CString texto;
  texto.Format("%02d:%02d", static_cast<int>(segundos / 3600), static_cast<int>(segundos / 60 % 60));
  return texto;
}

// A time of day moved by `shift` seconds, kept inside the day; 0 (not set) stays 0.
std::int32_t MoverHora(std::int32_t hora, std::int32_t shift) {
  if (hora == 0) return 0;
  // The remainder of a negative number is negative in C++, hence the second turn: 01:00 moved by
  // two hours back gives -3600, which becomes 82800, or 23:00.
  return static_cast<std::int32_t>(((static_cast<std::int64_t>(hora) + shift) % kDia + kDia) % kDia);
}

// Places converted periods into the work area of one symbol.
class Colocador {
 public:
  Colocador(tagSIMBOLO& simbolo, std::int32_t shift) : simbolo_(simbolo), shift_(shift) {}

  // Takes times already moved and cut at midnight. Dribble and Settlement are moved here, while
  // Reset is copied as it stands.
  void Colocar(int dia, std::int64_t apertura, std::int64_t cierre, const st_intervalo& origen) {
    st_periodo& destino = simbolo_.SesionesLocales[dia];
    const st_intervalo nuevo{static_cast<std::int32_t>(apertura), static_cast<std::int32_t>(cierre), origen.Reset,
                             MoverHora(origen.Dribble, shift_), MoverHora(origen.Settlement, shift_)};
    // A weekday without sessions of its own becomes active when a neighbour's period spills into
    // it.
    destino.Activo = 1;
    if (destino.NumPeriodos < kPeriodosDia) {
      destino.Periodos[destino.NumPeriodos++] = nuevo;
      return;
    }
    // The day is full: the period joins one it overlaps or touches.
    for (st_intervalo& p : destino.Periodos) {
      // The added second lets periods that merely touch join, such as one closing at 35999 and one
      // opening at 36000. Only the opening and closing widen; the stored period keeps its own
      // Reset, Dribble and Settlement.
      if (nuevo.Apertura <= static_cast<std::int64_t>(p.Cierre) + 1 && p.Apertura <= static_cast<std::int64_t>(nuevo.Cierre) + 1) {
        p.Apertura = std::min(p.Apertura, nuevo.Apertura);
        p.Cierre = std::max(p.Cierre, nuevo.Cierre);
        return;
      }
    }
    CString texto;
    texto.Format("Sesiones de %s (%s): el %s ya tiene tres sesiones; se descarta la sesión %s-%s.",
                 GetTextField(simbolo_.Codigo).GetString(), GetTextField(simbolo_.Mercado).GetString(),
                 NombreDiaSemana(dia).GetString(), HoraTexto(apertura).GetString(), HoraTexto(cierre).GetString());
    TRACE_ERROR(texto);
  }

 private:
  tagSIMBOLO& simbolo_;
  std::int32_t shift_;
};

}  // namespace

// With a machine 120 minutes east of UTC and a difference of 1 hour, basis 2 gives 7200 - 3600 =
// 3600 and basis 3 gives -3600. The difference is widened to 64 bits first, so neither the
// negation nor the product can overflow.
std::optional<std::int32_t> DesplazamientoSesiones(std::int32_t tipoHorario, std::int32_t difHorariaHoras,
                                                  int localMinusUtcMinutes) {
  const std::int64_t dif = difHorariaHoras;
  std::int64_t shift;
  switch (tipoHorario) {
    case kHorarioLocal:
      shift = static_cast<std::int64_t>(localMinusUtcMinutes) * 60 - dif * 3600;
      break;
    case kHorarioGMT:
      shift = -dif * 3600;
      break;
    default:
      return std::nullopt;
  }
  // A difference read from a damaged file cannot push the times beyond what an int32 holds.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(shift, -7 * kDia, 7 * kDia));
}

// False covers two outcomes: a basis that needs no shift leaves the symbol untouched, while an
// all-day period leaves Sesiones alone but DifHoraria already holds the shift.
bool ConvertirSesionesALocal(tagSIMBOLO& simbolo, int localMinusUtcMinutes) {
  const std::optional<std::int32_t> desplazamiento =
      DesplazamientoSesiones(simbolo.TipoHorario, simbolo.DifHoraria, localMinusUtcMinutes);
  if (!desplazamiento) return false;
  const std::int32_t shift = *desplazamiento;
  simbolo.DifHoraria = shift;
  // Colocador counts up from NumPeriodos, so the work area has to start at zero.
  std::memset(simbolo.SesionesLocales, 0, sizeof simbolo.SesionesLocales);

  Colocador colocador(simbolo, shift);
  for (int d = 0; d < kDiasSemana; ++d) {
    const st_periodo& dia = simbolo.Sesiones[d];
    if (dia.Activo == 0) continue;
    const int anterior = (d + kDiasSemana - 1) % kDiasSemana;
    const int siguiente = (d + 1) % kDiasSemana;
    // A count read from the file never takes the loop past the three slots.
    const int periodos = std::clamp<std::int32_t>(dia.NumPeriodos, 0, kPeriodosDia);
    for (int k = 0; k < periodos; ++k) {
      const st_intervalo& p = dia.Periodos[k];
      const std::int64_t apertura = p.Apertura, cierre = p.Cierre;
      // Sesiones has not been written yet, so leaving here keeps it whole even when earlier
      // weekdays are already in the work area.
      if (cierre - apertura == kPeriodoDiaCompleto) return false;  // trades all day: sessions as loaded
      const std::int64_t o = apertura + shift, c = cierre + shift;
      // Split at midnight: 00:30-07:00 moved back one hour becomes 23:30 to the last second of the
      // previous day, and 00:00-06:00 of this one.
      if (o < 0 && c >= 0) {
        colocador.Colocar(anterior, o + kDia, kDia - 1, p);
        colocador.Colocar(d, 0, c, p);
      } else if (o < 0) {
        colocador.Colocar(anterior, o + kDia, c + kDia, p);
      } else if (o < kDia && c >= kDia) {
        colocador.Colocar(d, o, kDia - 1, p);
        colocador.Colocar(siguiente, 0, c - kDia, p);
      } else if (o >= kDia && c >= kDia) {
        colocador.Colocar(siguiente, o - kDia, c - kDia, p);
      } else {
        colocador.Colocar(d, o, c, p);
      }
    }
  }
  // Copied only after the loop, because a period spilling into the next weekday would otherwise be
  // read again and moved twice.
  std::memcpy(simbolo.Sesiones, simbolo.SesionesLocales, sizeof simbolo.Sesiones);
  return true;
}

}  // namespace orv
