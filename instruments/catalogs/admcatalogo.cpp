// The catalog's items: look-ups, item fields and the changes that keep items and parameter groups
// in id order.
#include "catalogs/admcatalogo.h"

#include "base/archive.h"
#include "base/fields.h"
#include "base/paths.h"
#include "catalogs/catalogstrings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Keeps items and parameters in two flat arrays joined only by Id: an item's parameters are the
// run of entries that carry its id. Look-ups scan linearly for an index or a run start, and the
// field accessors build on them. Add and RemoveAtIndex do the structural work, and Modify is a
// removal followed by an Add, so counters and the changed flag are kept up in those two places.
// Record pointers point into the arrays themselves, so inserting or removing entries makes earlier
// ones stale.
IMPLEMENT_SERIAL(CAdmCatalogo, CObject, 0)

namespace {

bool FieldEqualsNoCase(const char* field, std::size_t width, const CString& text) {
  return orv::EqualsNoCase(orv::GetTextField(field, width).View(), text.View());
}

// Takes the width from the array type, so a caller cannot pass a width that differs from the
// field's.
template <std::size_t N>
bool FieldEqualsNoCase(const char (&field)[N], const CString& text) {
  return FieldEqualsNoCase(field, N, text);
}

// Two fixed text fields hold the same text (up to their first NUL).
template <std::size_t N, std::size_t M>
bool SameField(const char (&a)[N], const char (&b)[M]) {
  // Each length is bounded by its own array, so a field filled to its last byte without a NUL is
  // not read past its end. Lengths are compared first, which lets fields of different widths match
  // and keeps memcmp inside both. Case matters here, unlike in FieldEqualsNoCase.
  const std::size_t la = ::strnlen(a, N);
  const std::size_t lb = ::strnlen(b, M);
  return la == lb && std::memcmp(a, b, la) == 0;
}

// Slot of a kind's counter in the file's order (1, 0, 2, 3), or -1 for kinds without one.
int CounterSlot(int tipo) {
  // CountItem and GetSize both index m_contadores through this mapping. The array is in file
  // order, so another order here would give stored counters to the wrong kinds.
  switch (tipo) {
    case ITEM_TIPO_PAINTBAR: return 0;
    case ITEM_TIPO_INDICADOR: return 1;
    case ITEM_TIPO_SISTEMA: return 2;
    case ITEM_TIPO_CUARTO: return 3;
    default: return -1;
  }
}

}  // namespace

// The look-ups dereference m_parametros without a null test, so the list has to exist from
// construction on.
CAdmCatalogo::CAdmCatalogo() : m_parametros(std::make_unique<CParametros>(1)) {
  orv::catalogs::RegisterStrings();
}

// The parameter list owns the extra values and deletes them with itself.
CAdmCatalogo::~CAdmCatalogo() = default;

// ---- Internal look-ups ------------------------------------------------------------------------

INT_PTR CAdmCatalogo::IndexFromId(long id) const {
  const tagITEMCATALOGO* items = m_items.GetData();
  // The first match wins: if a loaded file holds two items with one id, look-ups by id reach the
  // earlier one.
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (items[i].Id == id) return i;
  return -1;
}

INT_PTR CAdmCatalogo::IndexFromCodigo(const CString& codigo) const {
  const tagITEMCATALOGO* items = m_items.GetData();
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (FieldEqualsNoCase(items[i].Codigo, codigo)) return i;
  return -1;
}

INT_PTR CAdmCatalogo::GroupStart(long id) const {
  const tagPARAMETRO* params = m_parametros->GetData();
  // An item without parameters also gives -1. Callers may hand that straight to GroupLength, which
  // turns it into a length of 0.
  for (INT_PTR i = 0; i < m_parametros->GetSize(); ++i)
    if (params[i].Id == id) return i;
  return -1;
}

INT_PTR CAdmCatalogo::GroupLength(const tagITEMCATALOGO& item, INT_PTR start) const {
  // The count in the record is an upper limit, not a promise. With NumeroParametros 5 but only 3
  // entries carrying the id from `start`, the result is 3; the scan also stops at the end of the
  // list.
  if (start < 0 || item.NumeroParametros <= 0) return 0;
  const tagPARAMETRO* params = m_parametros->GetData();
  const INT_PTR size = m_parametros->GetSize();
  const INT_PTR wanted = item.NumeroParametros;
  INT_PTR n = 0;
  while (n < wanted && start + n < size && params[start + n].Id == item.Id) ++n;
  return n;
}

tagPARAMETRO* CAdmCatalogo::Param(long id, int pos) {
  const tagITEMCATALOGO* item = GetItemFromId(id);
  // A negative position must be refused here, because it would pass the upper test below and reach
  // entries before the group.
  if (item == nullptr || pos < 0) return nullptr;
  const INT_PTR start = GroupStart(id);
  // When the item has no group, start is -1 and the length 0, so every position is refused before
  // start is used as an index.
  if (pos >= GroupLength(*item, start)) return nullptr;
  return &m_parametros->ElementAt(start + pos);
}

tagPARAMETRO* CAdmCatalogo::ParamByName(long id, const CString& nombre) {
  const tagITEMCATALOGO* item = GetItemFromId(id);
  if (item == nullptr) return nullptr;
  const INT_PTR start = GroupStart(id);
  // A missing group gives n = 0, so the loop does not run with a start of -1.
  const INT_PTR n = GroupLength(*item, start);
  for (INT_PTR i = 0; i < n; ++i) {
    tagPARAMETRO& p = m_parametros->ElementAt(start + i);
    if (FieldEqualsNoCase(p.Nombre, nombre)) return &p;
  }
  return nullptr;
}

void CAdmCatalogo::CountItem(BYTE tipo, int delta) {
  const int slot = CounterSlot(tipo);
  if (slot < 0) return;
  // A counter read from a damaged file may stand at a limit of its range: it stays there.
  const std::int64_t n = std::int64_t{m_contadores[slot]} + delta;
  // The sum is made in 64 bits and then clamped: 2147483647 plus 1 stays 2147483647 instead of
  // overflowing.
  m_contadores[slot] = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
}

// ---- Look-ups ---------------------------------------------------------------------------------

tagITEMCATALOGO* CAdmCatalogo::GetItemFromId(long id) {
  const INT_PTR i = IndexFromId(id);
  return i < 0 ? nullptr : &m_items.ElementAt(i);
}

tagITEMCATALOGO* CAdmCatalogo::GetItemFromCodigo(CString codigo) {
  const INT_PTR i = IndexFromCodigo(codigo);
  return i < 0 ? nullptr : &m_items.ElementAt(i);
}

tagITEMCATALOGO* CAdmCatalogo::GetItemFromNombre(CString nombre) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (FieldEqualsNoCase(m_items.ElementAt(i).Nombre, nombre)) return &m_items.ElementAt(i);
  return nullptr;
}

tagITEMCATALOGO* CAdmCatalogo::GetItemFromProgId(CString progId) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (FieldEqualsNoCase(m_items.ElementAt(i).ProgId, progId)) return &m_items.ElementAt(i);
  return nullptr;
}

int CAdmCatalogo::IsItem(long id, CString codigo) {
  return IndexFromId(id) >= 0 || IndexFromCodigo(codigo) >= 0 ? 1 : 0;
}

int CAdmCatalogo::ExisteCodigo(CString codigo) { return IndexFromCodigo(codigo) >= 0 ? 1 : 0; }

int CAdmCatalogo::ExisteNombre(CString nombre) { return GetItemFromNombre(nombre) != nullptr ? 1 : 0; }

long CAdmCatalogo::GetUpperTsd() {
  // Starting one below the first user id makes that id the lowest result. With 42 as the highest
  // id present the result is 10000, with 10007 it is 10008. Gaps below the highest id are not
  // refilled, but the id of a removed topmost item is given out again.
  long highest = ITEM_PRIMER_ID_USUARIO - 1;
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) highest = std::max<long>(highest, m_items.ElementAt(i).Id);
  return highest + 1;
}

long CAdmCatalogo::GetSize(int tipo) {
  const int slot = CounterSlot(tipo);
  // Returns the kept counter without counting. If Tipo is rewritten through a record pointer, the
  // counters no longer fit the items until SetContadores runs.
  return slot >= 0 ? m_contadores[slot] : static_cast<long>(m_items.GetSize());
}

void CAdmCatalogo::GetItemIDs(CDWordArray& ids, char tipo) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    const tagITEMCATALOGO& item = m_items.ElementAt(i);
    // Both casts matter where char is signed: the "all" code is compared as a char, and a negative
    // kind becomes the byte value that Tipo holds.
    if (tipo == static_cast<char>(ITEM_TIPO_TODOS) || item.Tipo == static_cast<BYTE>(tipo))
      ids.Add(static_cast<DWORD>(item.Id));
  }
}

void CAdmCatalogo::GetItemIDsFabricante(CDWordArray& ids, CString fabricante) {
  char wanted[sizeof(tagITEMCATALOGO::Vendor)];
  // The wanted name goes into a buffer as wide as Vendor, so two fields of the same form are
  // compared. Emptiness is tested on the caller's string.
  orv::SetTextField(wanted, fabricante);
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    const tagITEMCATALOGO& item = m_items.ElementAt(i);
    if (fabricante.IsEmpty() || SameField(item.Vendor, wanted)) ids.Add(static_cast<DWORD>(item.Id));
  }
}

CStringArray* CAdmCatalogo::GetFabricantes(char tipo) {
  // The returned list is a member, refilled on each call: a caller that still holds it from an
  // earlier call sees the new contents, and must not delete it.
  m_listaFabricantes.RemoveAll();
  for (INT_PTR i = 0; i < m_fabricantes.GetSize(); ++i) {
    const st_fabricante& f = m_fabricantes.ElementAt(i);
    if (f.Tipo == static_cast<BYTE>(tipo)) m_listaFabricantes.Add(orv::GetTextField(f.Nombre));
  }
  return &m_listaFabricantes;
}

const tagITEMCATALOGO* CAdmCatalogo::GetItemAt(INT_PTR index) const {
  return index >= 0 && index < m_items.GetSize() ? &m_items.ElementAt(index) : nullptr;
}

const st_fabricante* CAdmCatalogo::GetFabricanteAt(INT_PTR index) const {
  return index >= 0 && index < m_fabricantes.GetSize() ? &m_fabricantes.ElementAt(index) : nullptr;
}

// ---- Item fields ------------------------------------------------------------------------------

#define ORV_ITEM_TEXT_GETTER(Name, Field)                             \
  CString CAdmCatalogo::Name(long id) {                               \
    const tagITEMCATALOGO* item = GetItemFromId(id);                  \
    return item ? orv::GetTextField(item->Field) : CString();         \
  }
// An unknown id gives the type's zero value, which a caller cannot tell from a stored zero.
#define ORV_ITEM_VALUE_GETTER(Type, Name, Field)                      \
  Type CAdmCatalogo::Name(long id) {                                  \
    const tagITEMCATALOGO* item = GetItemFromId(id);                  \
    return item ? static_cast<Type>(item->Field) : Type{};            \
  }
// The changed flag is set even when the new value equals the old one; an unknown id leaves it
// alone.
#define ORV_ITEM_VALUE_SETTER(Type, Name, Field)                      \
  void CAdmCatalogo::Name(long id, Type value) {                      \
    if (tagITEMCATALOGO* item = GetItemFromId(id)) {                  \
      item->Field = value;                                            \
      m_bModificado = TRUE;                                           \
    }                                                                 \
  }

ORV_ITEM_TEXT_GETTER(GetItemCodigo, Codigo)
ORV_ITEM_TEXT_GETTER(GetItemNombre, Nombre)
ORV_ITEM_TEXT_GETTER(GetItemDescripcion, Descripcion)

ORV_ITEM_TEXT_GETTER(GetItemVendor, Vendor)
ORV_ITEM_TEXT_GETTER(GetItemProgId, ProgId)
ORV_ITEM_VALUE_GETTER(int, GetItemNumeroParametros, NumeroParametros)
ORV_ITEM_VALUE_GETTER(int, GetItemParamEntrada, ParamEntrada)
ORV_ITEM_VALUE_GETTER(int, GetItemParamSalida, ParamSalida)
ORV_ITEM_VALUE_GETTER(BYTE, GetItemTipo, Tipo)
ORV_ITEM_VALUE_GETTER(BYTE, GetItemOwner, Owner)
ORV_ITEM_VALUE_GETTER(int, GetItemWindow, Window)
ORV_ITEM_VALUE_SETTER(int, SetItemWindow, Window)
ORV_ITEM_VALUE_GETTER(int, GetItemRepresentacionEscala, RepresentacionEscala)
ORV_ITEM_VALUE_SETTER(int, SetItemRepresentacionEscala, RepresentacionEscala)
ORV_ITEM_VALUE_GETTER(int, GetItemEscala, Escala)
ORV_ITEM_VALUE_SETTER(int, SetItemEscala, Escala)
ORV_ITEM_VALUE_GETTER(int, GetMaxBarsBack, MaxBarsBack)
ORV_ITEM_VALUE_SETTER(int, SetMaxBarsBack, MaxBarsBack)
ORV_ITEM_VALUE_GETTER(float, GetCotaEscalaSuperior, CotaEscalaSuperior)
ORV_ITEM_VALUE_SETTER(float, SetCotaEscalaSuperior, CotaEscalaSuperior)
ORV_ITEM_VALUE_GETTER(float, GetCotaEscalaInferior, CotaEscalaInferior)
ORV_ITEM_VALUE_SETTER(float, SetCotaEscalaInferior, CotaEscalaInferior)

CString CAdmCatalogo::GetItemNombreVisible(long id) {
  const tagITEMCATALOGO* item = GetItemFromId(id);
  return item ? NombreItemVisible(*item) : CString();
}

CString NombreItemVisible(const tagITEMCATALOGO& item) {
  CString nombre = orv::GetTextField(item.Nombre);
  // Both conditions are needed: an item with Owner 0 but an id in the user range is still named as
  // a user item.
  if (item.Owner == 0 && item.Id < ITEM_PRIMER_ID_USUARIO) return nombre;
  const CString progId = orv::GetTextField(item.ProgId);
  const int punto = progId.Find('.');
  // Find gives -1 without a dot and 0 when the text begins with one. Neither leaves a project
  // name, so both fall through to the file name.
  if (punto > 0) return progId.Left(punto);
  constexpr int kExtension = 4;  // ".vba"
  // "MiMedia.vba" has 11 characters and keeps the first 7. A name of just ".vba" becomes empty,
  // and the code is returned below.
  if (nombre.GetLength() >= kExtension && nombre.Right(kExtension).CompareNoCase(".vba") == 0)
    nombre = nombre.Left(nombre.GetLength() - kExtension);
  nombre.Trim();
  return nombre.IsEmpty() ? orv::GetTextField(item.Codigo) : nombre;
}

#undef ORV_ITEM_TEXT_GETTER
#undef ORV_ITEM_VALUE_GETTER
#undef ORV_ITEM_VALUE_SETTER

// ---- Changes ----------------------------------------------------------------------------------

int CAdmCatalogo::Add(tagITEMCATALOGO item, tagPARAMETRO* params) {
  const std::int32_t count = item.NumeroParametros;
  // A null `params` is accepted when the count is 0. This and the other refusals come before
  // anything is changed.
  if (count < 0 || (count > 0 && params == nullptr)) return 0;
  if (IndexFromCodigo(orv::GetTextField(item.Codigo)) >= 0) return 0;
  // Parameter groups are found by their owner's id, so two items must never share one.
  if (item.Id != 0 && IndexFromId(item.Id) >= 0) return 0;
  if (item.Id == 0) {
    const long id = GetUpperTsd();
    // Item ids are 32 bits wide. Where long is wider, a highest id of 2147483647 leaves no next id
    // that fits, and the item is refused.
    if (id > INT32_MAX) return 0;
    item.Id = static_cast<std::int32_t>(id);
  }
  const std::int32_t id = item.Id;

  // The new group goes before the first entry whose id is not lower, or at the end. Stray entries
  // that already carry this id therefore end up behind it, and GroupStart finds the new ones.
  INT_PTR paramPos = m_parametros->GetSize();
  for (INT_PTR i = 0; i < m_parametros->GetSize(); ++i)
    if (m_parametros->ElementAt(i).Id >= id) {
      paramPos = i;
      break;
    }
  // Keeps ascending order: with ids 3, 7 and 12 present, id 9 goes to index 2, in front of 12.
  INT_PTR itemPos = m_items.GetSize();
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (m_items.ElementAt(i).Id >= id) {
      itemPos = i;
      break;
    }

  // Copies of the parameters first (the step that may fail for want of memory), so that a failure
  // leaves the catalog as it was.
  CParametros copies(1);
  for (std::int32_t i = 0; i < count; ++i) {
    params[i].Id = id;
    copies.Add(params[i]);
  }

  m_items.InsertAt(itemPos, item);
  CountItem(item.Tipo, +1);
  st_fabricante fabricante{};
  // Copies the full width of Nombre, so Vendor must be at least that wide. The last byte is then
  // set to NUL in case the text fills the field.
  std::memcpy(fabricante.Nombre, item.Vendor, sizeof fabricante.Nombre);
  fabricante.Nombre[sizeof fabricante.Nombre - 1] = '\0';
  fabricante.Tipo = item.Tipo;
  // A maker already known for this kind is not added twice. Removing items does not remove makers,
  // so a name outlives its last item.
  AddFabricante(fabricante);
  // Adding i keeps the caller's order: three parameters at position 5 land at 5, 6 and 7. A fixed
  // position would reverse them.
  for (std::int32_t i = 0; i < count; ++i) m_parametros->InsertAt(paramPos + i, copies.ElementAt(i));
  m_bModificado = TRUE;
  return 1;
}

// `params` must not point into the catalog's own list, because the stored group is removed before
// the new parameters are read. `item` is a copy, so a stored record may be passed.
int CAdmCatalogo::Modify(tagITEMCATALOGO item, tagPARAMETRO* params) {
  const INT_PTR stored = IndexFromCodigo(orv::GetTextField(item.Codigo));
  if (stored < 0) return 0;
  const std::int32_t storedId = m_items.ElementAt(stored).Id;
  // The item may change its id: with 10003 stored, a given 0 becomes 10003, while 10050 moves it
  // there if no item has that id.
  if (item.Id == 0) item.Id = storedId;
  if (item.Id != storedId && IndexFromId(item.Id) >= 0) return 0;
  // Repeats Add's test on the count, because a refusal after the removal would lose the stored
  // item.
  if (item.NumeroParametros < 0 || (item.NumeroParametros > 0 && params == nullptr)) return 0;
  RemoveAtIndex(stored);
  return Add(item, params);
}

int CAdmCatalogo::Delete(tagITEMCATALOGO item) {
  // Only the code selects the item; the Id in the given record is ignored.
  const INT_PTR stored = IndexFromCodigo(orv::GetTextField(item.Codigo));
  if (stored < 0) return 0;
  RemoveAtIndex(stored);
  return 1;
}

void CAdmCatalogo::RemoveItem(long id) {
  const INT_PTR i = IndexFromId(id);
  if (i >= 0) RemoveAtIndex(i);
}

int CAdmCatalogo::RemoveItem(long id, int onlyUser) {
  const INT_PTR i = IndexFromId(id);
  if (i < 0) return 0;
  // The one-argument overload has no such test and removes built-in items too.
  if (onlyUser != 0 && m_items.ElementAt(i).Owner == 0) return 0;
  RemoveAtIndex(i);
  return 1;
}

// Removes the item at `index` with its own parameters. Its group is every parameter that carries
// its id from the first one on: the caller may have rewritten NumeroParametros of the stored
// record in place before asking for the change. Only when another item shares the id (a file
// may hold such items) is the group limited to the stored count.
void CAdmCatalogo::RemoveAtIndex(INT_PTR index) {
  m_bModificado = TRUE;
  const tagITEMCATALOGO item = m_items.ElementAt(index);
  bool shared = false;
  for (INT_PTR i = 0; i < m_items.GetSize() && !shared; ++i)
    shared = i != index && m_items.ElementAt(i).Id == item.Id;
  const INT_PTR start = GroupStart(item.Id);
  INT_PTR n = 0;
  if (start >= 0) {
    // If the run has 4 entries and the stored count says 2, an item alone with its id loses all 4;
    // one that shares it loses 2.
    if (shared) {
      n = GroupLength(item, start);
    } else {
      while (start + n < m_parametros->GetSize() && m_parametros->ElementAt(start + n).Id == item.Id) ++n;
    }
  }
  // Without a group n stays 0, so RemoveAt is not called with a start of -1.
  if (n > 0) m_parametros->RemoveAt(start, n);
  CountItem(item.Tipo, -1);
  m_items.RemoveAt(index);
}

void CAdmCatalogo::SetContadores() {
  // CountItem adds to what is there, so the counters must start from zero. Kinds without a slot
  // are skipped, so the four may sum to less than the number of items.
  std::fill(std::begin(m_contadores), std::end(m_contadores), 0);
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) CountItem(m_items.ElementAt(i).Tipo, +1);
}

int CAdmCatalogo::AddFabricante(st_fabricante fabricante) {
  // Done before the comparison, so that a name filling the field is compared in the same cut form
  // in which it is stored.
  fabricante.Nombre[sizeof fabricante.Nombre - 1] = '\0';
  for (INT_PTR i = 0; i < m_fabricantes.GetSize(); ++i) {
    const st_fabricante& f = m_fabricantes.ElementAt(i);
    // The same name under two kinds makes two records, and so do names that differ only in case.
    if (f.Tipo == fabricante.Tipo && SameField(f.Nombre, fabricante.Nombre)) return 1;
  }
  // The record is stored as it will be written: the bytes after the name's NUL are zero.
  st_fabricante clean{};
  std::memcpy(clean.Nombre, fabricante.Nombre, ::strnlen(fabricante.Nombre, sizeof clean.Nombre));
  clean.Tipo = fabricante.Tipo;
  m_bModificado = TRUE;
  // A result of 0 is not a failure: it is the index of the first maker added to an empty list.
  return static_cast<int>(m_fabricantes.Add(clean));
}
