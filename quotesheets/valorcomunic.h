// The symbol records of the quote tables: the 80-byte symbol record that search answers, code
// cells and table files carry (st_valor_comunic), the record a row's code cell keeps in its extra
// memory (st_celda_codigo), an entry of a table's code index (st_ptr_fila), and the locked list of
// symbol records that travels between the feed, the search dialogs and their users
// (CArrayValorComunic).
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <cstddef>
#include <mutex>
#include <vector>

#pragma pack(push, 1)
// One symbol. Texts are Windows-1252, zero-terminated.
struct st_valor_comunic {
  std::int32_t nIdBusqueda;  // the search that produced the record (-2: taken from the local database)
  char Codigo[23];           // full code: vendor (2), market (4), then the instrument's own code
  char Nombre[51];
  char Tipo;                 // kind letter: V, F, I, D, U...
  unsigned char Decimales;   // the symbol's decimals, low byte
};
#pragma pack(pop)
static_assert(sizeof(st_valor_comunic) == 80);
static_assert(offsetof(st_valor_comunic, Codigo) == 4);
static_assert(offsetof(st_valor_comunic, Nombre) == 27);
static_assert(offsetof(st_valor_comunic, Tipo) == 78);
static_assert(offsetof(st_valor_comunic, Decimales) == 79);

// Kept in the extra memory of a row's code cell: a row holds a symbol exactly when its code cell
// has this record.
struct st_celda_codigo {
  st_valor_comunic valor;
  int nPendiente;   // 1 while the row waits for a search answer
  int nCambiado;    // 1 while some cell of the row shows a highlight the fade has not finished
};

// An entry of a table's code index.
struct st_ptr_fila {
  CString strCodigo;  // the row's full code
  int nFila;
};

// A list of symbol records with a lock of its own. Every operation takes the lock; an index out of
// range is refused (GetAt answers an empty record, RemoveAt removes nothing, ElementAt throws
// std::out_of_range) and never reads outside the list.
class CArrayValorComunic {
public:
  CArrayValorComunic();
  CArrayValorComunic(const CArrayValorComunic& other);
  CArrayValorComunic& operator=(const CArrayValorComunic& other);
  ~CArrayValorComunic();

  // Appends a copy; answers its index (the former size).
  int Add(const st_valor_comunic& valor);
  void RemoveAll();
  // A copy of the record at nIndex.
  st_valor_comunic GetAt(int nIndex) const;
  void RemoveAt(int nIndex, int nCount = 1);
  int GetSize() const;
  // The record at nIndex in place.
  st_valor_comunic& ElementAt(int nIndex);
  // Makes this list a copy of the other (both locks, in a fixed order).
  void Copy(const CArrayValorComunic& other);

private:
  mutable std::mutex m_lock;
  std::vector<st_valor_comunic> m_datos;
};

namespace orv::tablas {
// A record with the code, name, kind and decimals given (texts cut to their fields).
st_valor_comunic ValorComunic(int nIdBusqueda, const CString& codigo, const CString& nombre, char tipo,
                              int decimales);
// The code and name texts of a record.
CString CodigoDe(const st_valor_comunic& v);
CString NombreDe(const st_valor_comunic& v);
}  // namespace orv::tablas
