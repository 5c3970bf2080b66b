// The records of the news window: an agency, one parsed news item and the key that orders the
// news list, plus the messages and the marker the news window exchanges.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "yrbcore/arrayex.h"

#include <compare>
#include <deque>

// Posted by a news list to itself with the row it left: the date and time cells of that row get
// their normal back colour again.
inline constexpr UINT WM_PINTA_SELECCIONADA = 2024;
// Sent to every window of a news frame when the filters change: each news list empties itself.
inline constexpr UINT WM_LIMPIAR_GRID = 2025;

// The whole text of the record that closes the data server's answer to one news query.
inline constexpr const char* FIN_CONSULTA_NOTICIAS = "XXX-END-XXX";

// The byte that separates the fields of a news record and of a news query.
inline constexpr char SEPARADOR_NOTICIA = '\x02';

// A news agency: the title of its tab and the symbol code under which the data server delivers
// its news.
struct tagAgenciaNoticias {
  CString Nombre;
  CString Codigo;
};

// One news record as the data server delivers it, taken apart. The numeric forms are worked out
// from their texts when the item is offered to the document.
struct tagNoticia {
  int Completa = 0;       // 1 when all eleven fields were found
  CString Agencia;        // the code under which the record arrived
  CString Fecha;          // "dd/mm/yyyy"
  long FechaNum = 0;      // FcToFn of the date
  CString Hora;           // time of the news, GMT
  long HoraNum = 0;       // HcToHn of the time
  CString IdTexto;        // the id as received
  int Id = 0;             // the id
  CString Tipo;           // "ECO", "GEN", "DEP", "SPC", "OTR", ...
  int TipoNum = 0;
  CString Region;
  CString Idioma;         // "ES", "EN", "OT"
  CString Empresa;        // a symbol code without its first six characters
  CString Prioridad;      // "N" normal, "U" urgent
  int PrioridadNum = 0;
  CString Extra1;         // carried, not used
  CString Extra2;
  CString Titular;        // the headline
};

// The order of the news list: date, then time, then id. A date or time text that does not read
// as one gives 0, so such an item sorts as the oldest. The list shows the newest first.
struct ClaveNoticia {
  long fecha = 0;  // YYYYMMDD
  long hora = 0;   // seconds since midnight
  int id = 0;

  friend constexpr bool operator==(const ClaveNoticia&, const ClaveNoticia&) = default;
  friend constexpr std::strong_ordering operator<=>(const ClaveNoticia& a, const ClaveNoticia& b) {
    if (auto c = a.fecha <=> b.fecha; c != 0) return c;
    if (auto c = a.hora <=> b.hora; c != 0) return c;
    return a.id <=> b.id;
  }
};

// The key of a news item, from its date and time texts and its id.
ClaveNoticia ClaveDe(const tagNoticia& noticia);

// The ids of the news items a document has already taken, to refuse a news item delivered again.
// Kept in ascending order (CArrayEx with CompararIds: 1, 0, -1 for greater, equal, smaller) and
// bounded: beyond `limite` ids the oldest by arrival are forgotten first.
class CIdsRecibidos {
public:
  explicit CIdsRecibidos(int limite);

  static int CompararIds(const int& a, const int& b);

  BOOL Contiene(int id) const { return m_aIds.BuscarOrdenado(id) >= 0; }
  // Adds an id that is not there yet (one that is there is left as it is).
  void Anotar(int id);
  void Vaciar();
  int GetSize() const { return static_cast<int>(m_aIds.GetSize()); }
  int GetLimite() const { return m_nLimite; }
  const CArrayEx<int>& GetIds() const { return m_aIds; }

private:
  CArrayEx<int> m_aIds;       // ascending
  std::deque<int> m_llegada;  // the same ids in order of arrival
  int m_nLimite;
};
