// The week of trading sessions the session page edits, without any window: the periods of the
// seven weekdays (Monday first), how a period is added, how a day's periods are put in order, how
// the week is checked, how it is read from and shown as rows of texts, and the checks made while
// a time is typed. The page only moves texts between its grid and this class.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "yrbcore/simbolo.h"

#include <array>
#include <functional>
#include <vector>

namespace orv::symboleditor {

// The columns of a session row.
enum ColumnaSesion : int {
  kColDia = 0,
  kColApertura = 1,
  kColCierre = 2,
  kColReset = 3,
  kColDribble = 4,
  kColSettlement = 5,
  kColumnasSesion = 6
};

// The texts of one row: the weekday name, the opening and closing times "HH:MM", the reset flag
// ("1" when set), the dribble and settlement times.
using FilaSesion = std::array<CString, kColumnasSesion>;

// The ids of the weekday names in the shared application strings: Monday .. Sunday.
inline constexpr UINT kIdLunes = 10914;
inline constexpr UINT kIdDomingo = 10920;

// The name of weekday `dia` (0 Monday .. 6 Sunday); empty outside the week.
CString ObtenerDia(int dia);
// kIdLunes .. kIdDomingo for the weekday whose name equals `nombre`, 0 for any other text.
int ObtenerIDDia(const CString& nombre);

// The text a time shows when none was typed.
inline constexpr const char* kHoraCero = "00:00";

// A time as the page takes it: "HH:MM", two digits each, hours at most 24 and minutes at most 60,
// so that a session may end at "24:00" (the end of the day).
bool EsHoraValida(const CString& texto);

// The check made when Tab is pressed while column `columnaEditada` of `fila` is being edited:
// Tab in "Cierre" checks "Apertura", in "Settlement" checks "Dribble", in the weekday column
// checks "Settlement" (an invalid or empty time becomes "00:00"; "00:00" is never checked); Tab
// in "Reset" resets both times to "00:00" when neither holds "00:00" and the closing time is
// invalid, empty or earlier than the opening time. True when a text changed.
bool VerificarTab(int columnaEditada, FilaSesion& fila);

class CSemanaSesiones {
public:
  // Shows a message with an OK button (the page's message box; tests record them).
  using Aviso = std::function<void(const CString& texto)>;

  static constexpr const char* kErrorNumeroPeriodos = "Se ha producido un error en el número de periodos";
  static constexpr const char* kErrorOrden = "Error en la configuración de los periodos horarios de los mercados";

  explicit CSemanaSesiones(Aviso aviso = {});

  void SetAviso(Aviso aviso) { m_aviso = std::move(aviso); }

  // The seven weekdays, Monday first.
  const st_periodo* Dias() const { return m_dias; }
  const st_periodo& Dia(int dia) const { return m_dias[dia]; }
  // Empties every weekday.
  void Limpiar();
  void Cargar(const st_periodo (&semana)[kDiasSemana]);
  void CopiarEn(st_periodo (&semana)[kDiasSemana]) const;

  // Adds a period to the weekday of id `idDia` (kIdLunes .. kIdDomingo; any other id adds
  // nothing): refused with its message when the day already has three periods; a day that then
  // has two or three periods is put in order.
  void AgregarPeriodo(int idDia, const CString& apertura, const CString& cierre, int reset, const CString& dribble,
                      const CString& settlement);
  // Sorts the periods of weekday `dia` by opening time when it has two or three. Each pair of
  // neighbours of which the later opens before the earlier closes gives its message; the sorted
  // order is kept when at least one pair of neighbours does not overlap. Sets the re-sort flag.
  void OrdenarSesiones(int dia);
  // False when two periods of one day overlap: each opens before the other closes (equal times at
  // the boundary do not overlap).
  bool EsCorrecta() const;

  // The week from the grid's rows, top to bottom: the week is emptied, rows without a weekday
  // name are skipped, empty times count as "00:00", the reset flag is its text as a number.
  void Leer(const std::vector<FilaSesion>& filas);
  // The rows the grid shows: for each active weekday its counted periods, in slot order.
  std::vector<FilaSesion> Filas() const;

  // Set when a day's periods were put in order; the page rebuilds its grid and clears it.
  bool GetReordenar() const { return m_reordenar; }
  void ClearReordenar() { m_reordenar = false; }

  // The periods a day counts, whatever a damaged record holds (0 to 3).
  static int PeriodosContados(const st_periodo& dia);

private:
  void Avisar(const char* texto) const;

  st_periodo m_dias[kDiasSemana]{};
  Aviso m_aviso;
  bool m_reordenar = false;
};

}  // namespace orv::symboleditor
