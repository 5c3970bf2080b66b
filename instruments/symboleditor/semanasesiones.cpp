/*
 * Keeps an editable week of trading sessions in fixed day records and converts it to and from rows
 * of texts. Leer empties the week and passes named rows to AgregarPeriodo, which turns the times
 * into numbers, fills the next free slot and has OrdenarSesiones sort the day once it holds two;
 * Filas makes the way back. VerificarTab works on a row's texts alone and never touches the stored
 * week.
 */
#include "symboleditor/semanasesiones.h"

#include "symboleditor/recursos.h"
#include "utilkit/timetext.h"

#include <algorithm>
#include <cstring>

namespace orv::symboleditor {

CString ObtenerDia(int dia) {
  if (dia < 0 || dia >= kDiasSemana) return CString();
  return Texto(kIdLunes + static_cast<UINT>(dia));
}

// The names are compared with the texts ObtenerDia gives, so only an exact match counts; 0 can
// mean "no day" because the ids start at 10914.
int ObtenerIDDia(const CString& nombre) {
  if (nombre.IsEmpty()) return 0;
  for (int dia = 0; dia < kDiasSemana; ++dia)
    if (ObtenerDia(dia) == nombre) return static_cast<int>(kIdLunes) + dia;
  return 0;
}

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

CString HoraOCero(const CString& texto) { return texto.IsEmpty() ? CString(kHoraCero) : texto; }

// "00:00" is never checked; any other invalid or empty time becomes "00:00".
bool CorregirHora(CString& texto) {
  if (texto == kHoraCero || EsHoraValida(texto)) return false;
  texto = kHoraCero;
  return true;
}

}  // namespace

bool EsHoraValida(const CString& texto) {
  if (texto.GetLength() != 5) return false;
  const char* t = texto.GetString();
  if (!Digito(t[0]) || !Digito(t[1]) || t[2] != ':' || !Digito(t[3]) || !Digito(t[4])) return false;
  const int horas = (t[0] - '0') * 10 + (t[1] - '0');
  const int minutos = (t[3] - '0') * 10 + (t[4] - '0');
  return horas <= 24 && minutos <= 60;
}

bool VerificarTab(int columnaEditada, FilaSesion& fila) {
  switch (columnaEditada) {
    case kColCierre: return CorregirHora(fila[kColApertura]);
    case kColSettlement: return CorregirHora(fila[kColDribble]);
    case kColDia: return CorregirHora(fila[kColSettlement]);
    case kColReset: {
      CString& apertura = fila[kColApertura];
      CString& cierre = fila[kColCierre];
      if (apertura == kHoraCero || cierre == kHoraCero) return false;
      // The closing time is validated before it is converted. 17:00 to 09:00 is reset, while equal
      // times such as 09:00 and 09:00 are too.
      if (EsHoraValida(cierre) && HcToHn(cierre) >= HcToHn(apertura)) return false;
      apertura = kHoraCero;
      cierre = kHoraCero;
      return true;
    }
    default: return false;
  }
}

CSemanaSesiones::CSemanaSesiones(Aviso aviso) : m_aviso(std::move(aviso)) {}

void CSemanaSesiones::Avisar(const char* texto) const {
  if (m_aviso) m_aviso(CString(texto));
}

int CSemanaSesiones::PeriodosContados(const st_periodo& dia) {
  return std::clamp(static_cast<int>(dia.NumPeriodos), 0, kPeriodosDia);
}

// The re-sort flag is not touched, so emptying the week does not hide an earlier sort from the
// page.
void CSemanaSesiones::Limpiar() { std::memset(m_dias, 0, sizeof m_dias); }

void CSemanaSesiones::Cargar(const st_periodo (&semana)[kDiasSemana]) { std::memcpy(m_dias, semana, sizeof m_dias); }

void CSemanaSesiones::CopiarEn(st_periodo (&semana)[kDiasSemana]) const {
  std::memcpy(semana, m_dias, sizeof m_dias);
}

void CSemanaSesiones::AgregarPeriodo(int idDia, const CString& apertura, const CString& cierre, int reset,
                                     const CString& dribble, const CString& settlement) {
  // Id 10916 gives index 2; id 0, the "no day" answer of ObtenerIDDia, gives a negative index and
  // adds nothing.
  const int dia = idDia - static_cast<int>(kIdLunes);
  if (dia < 0 || dia >= kDiasSemana) return;
  st_periodo& d = m_dias[dia];
  const int n = PeriodosContados(d);
  if (n >= kPeriodosDia) {
    Avisar(kErrorNumeroPeriodos);
    return;
  }
  st_intervalo& p = d.Periodos[n];
  // Times are stored as seconds from midnight: "09:30" becomes 34200.
  p.Apertura = static_cast<std::int32_t>(HcToHn(apertura));
  p.Cierre = static_cast<std::int32_t>(HcToHn(cierre));
  p.Reset = reset;
  p.Dribble = static_cast<std::int32_t>(HcToHn(dribble));
  p.Settlement = static_cast<std::int32_t>(HcToHn(settlement));
  d.Activo = 1;
  // The new count comes from the clamped one, so a stored count of -1 becomes 1 here.
  d.NumPeriodos = n + 1;
  if (n + 1 >= 2) OrdenarSesiones(dia);
}

void CSemanaSesiones::OrdenarSesiones(int dia) {
  if (dia < 0 || dia >= kDiasSemana) return;
  st_periodo& d = m_dias[dia];
  const int n = static_cast<int>(d.NumPeriodos);
  // This is the raw count, so a value above three must leave here before it is used as the end of
  // the sort.
  if (n < 2 || n > kPeriodosDia) return;
  // Sorting a copy leaves the day as it was until the neighbours have been compared. The sort is
  // stable: equal opening times keep their entry order.
  st_intervalo ordenados[kPeriodosDia];
  std::memcpy(ordenados, d.Periodos, sizeof ordenados);
  std::stable_sort(ordenados, ordenados + n,
                   [](const st_intervalo& a, const st_intervalo& b) { return a.Apertura < b.Apertura; });
  for (int k = n - 1; k >= 1; --k) {
    if (ordenados[k].Apertura < ordenados[k - 1].Cierre)
      Avisar(kErrorOrden);
    else
      std::memcpy(d.Periodos, ordenados, sizeof(st_intervalo) * static_cast<std::size_t>(n));
  }
  m_reordenar = true;
}

bool CSemanaSesiones::EsCorrecta() const {
  for (const st_periodo& d : m_dias) {
    const int n = PeriodosContados(d);
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        const st_intervalo& a = d.Periodos[i];
        const st_intervalo& b = d.Periodos[j];
        // Every pair is compared, since a week taken in by Cargar need not be sorted. 09:00-12:00
        // and 12:00-17:00 pass, as 43200 < 43200 is false.
        if (a.Apertura < b.Cierre && b.Apertura < a.Cierre) return false;
      }
  }
  return true;
}

void CSemanaSesiones::Leer(const std::vector<FilaSesion>& filas) {
  Limpiar();
  for (const FilaSesion& f : filas) {
    const int id = ObtenerIDDia(f[kColDia]);
    if (id == 0) continue;
    AgregarPeriodo(id, HoraOCero(f[kColApertura]), HoraOCero(f[kColCierre]), AtoI(f[kColReset].GetString()),
                   HoraOCero(f[kColDribble]), HoraOCero(f[kColSettlement]));
  }
}

std::vector<FilaSesion> CSemanaSesiones::Filas() const {
  std::vector<FilaSesion> filas;
  for (int dia = 0; dia < kDiasSemana; ++dia) {
    const st_periodo& d = m_dias[dia];
    // An inactive day gives no rows even if its count is not zero.
    if (!d.Activo) continue;
    const int n = PeriodosContados(d);
    for (int k = 0; k < n; ++k) {
      const st_intervalo& p = d.Periodos[k];
      filas.push_back(FilaSesion{ObtenerDia(dia), HnToHc(p.Apertura), HnToHc(p.Cierre),
                                 CString(p.Reset ? "1" : ""), HnToHc(p.Dribble), HnToHc(p.Settlement)});
    }
  }
  return filas;
}

}  // namespace orv::symboleditor
