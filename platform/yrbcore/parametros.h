// Parameter records of the analysis tools: one parameter tagPARAMETRO and the serialisable list
// CParametros (runtime class "CParametros", schema 0).
//
// Ownership of the extra values (InfoExtra). A parameter record never deletes its extra values;
// they belong to the container that holds the record: a CParametros made with the owning flag set
// (its destructor, RemoveAt and SetSize delete them), or the catalog, which deletes the extra
// values of all its parameters itself. A list made with the flag 0 only borrows them.
//
// Copying. The copy constructor shares InfoExtra (a copy is a second view of the same values);
// operator= copies the extra values into an array of the target's own (three rules, below). So a
// list's Add, InsertAt and Copy always give their elements arrays of their own when the source has
// any. tagPARAMETRO has no move operations on purpose: a move would transfer a shared array.
//
// Archive form of a CParametros (part of "Catalogo.dat"), little-endian:
//   int32 count; then per parameter: int32 Id; BYTE DesFormal; BYTE Tipo; Nombre and Descripcion
//   as archive strings (Windows-1252, length prefix 1, 3 or 7 bytes); double LimSuperior;
//   double LimInferior; Original, Actual, Predeterminado in the variant archive form; uint32
//   Representacion; uint32 Color; InfoExtra in the archive's object form (WORD 0 for none,
//   0xFFFF + class record "CArrayCatVariant" at the first one, 0x8000|class index later), followed
//   by the array's own form (see catvariant.h).
// Loading cuts each text to 50 characters, gives a parameter without archived extra values a new
// empty array, and leaves Flag 0. A damaged or truncated list throws CArchiveException (or the
// archive's file/memory exception) and leaves the list exactly as it was, with nothing leaked.
#pragma once

#include "base/archive.h"
#include "base/cstring.h"
#include "base/object.h"
#include "yrbcore/catvariant.h"

#include <cstdint>
#include <vector>

// Value types of a parameter (Tipo).
enum : BYTE {
  PARAM_TIPO_LONG = 0,
  PARAM_TIPO_DOUBLE = 1,
  PARAM_TIPO_SINGLE = 3,
  PARAM_TIPO_INTEGER = 4,
  PARAM_TIPO_STRING = 6,
  PARAM_TIPO_DATAIDENTIFIER = 7,  // a data source taken as input
  PARAM_TIPO_PRICE = 8,           // a price field
  PARAM_TIPO_TABLA = 12,          // the quote table a table macro works on
  PARAM_TIPO_VARIANT = 14,        // a list value; its entries are in InfoExtra
  PARAM_TIPO_CUALQUIERA = 10      // "any type" of the catalog's filter; never stored
};

// Roles of a parameter (DesFormal).
enum : BYTE {
  PARAM_DES_ENTRADA = 1,      // input parameter
  PARAM_DES_SALIDA = 2,       // output line of the calculation (not shown to the user)
  PARAM_DES_CUALQUIERA = 16   // "any role" of the catalog's filter; never stored
};

// The longest text a parameter keeps in Nombre and Descripcion (Windows-1252 bytes).
inline constexpr int PARAM_MAX_TEXTO = 50;

struct tagPARAMETRO {
  std::int32_t Id;           // id of the catalog item that owns the parameter; -1 in a new record
  BYTE DesFormal;            // role (PARAM_DES_...)
  BYTE Tipo;                 // value type (PARAM_TIPO_...)
  char Nombre[51];           // Windows-1252, NUL-terminated, at most 50 characters
  char Descripcion[51];      // Windows-1252, NUL-terminated, at most 50 characters
  double LimSuperior;
  double LimInferior;
  CCatVariant Original;      // value as first defined
  CCatVariant Actual;        // current value
  CCatVariant Predeterminado;// default value
  std::int32_t Representacion;
  DWORD Color;               // RGB
  CArrayCatVariant* InfoExtra;  // extra values; may be null; never owned by the record
  std::int32_t Flag;         // the constructor's argument; not stored, not interpreted

  // Id -1, role and type 0, empty texts, limits 0.0, the three values VT_R8 0.0, representation and
  // colour 0, no extra values.
  explicit tagPARAMETRO(int flag = 0);
  // Every field; InfoExtra is shared with the source.
  tagPARAMETRO(const tagPARAMETRO& src);
  // Every field, and the extra values by the three rules:
  //   1. the source has none: the target keeps its own InfoExtra (also when it has none);
  //   2. the target has an array that is not the source's: it is emptied and refilled with copies;
  //   3. otherwise (none, or the very same array): a new array of copies is allocated.
  // The int result carries no meaning.
  int operator=(const tagPARAMETRO& src);
  // Releases the three values; leaves InfoExtra alone.
  ~tagPARAMETRO() = default;

  // The texts as UTF-8, and setters that keep at most 50 Windows-1252 characters.
  CString GetNombre() const;
  CString GetDescripcion() const;
  void SetNombre(const CString& text);
  void SetDescripcion(const CString& text);
};

class CParametros : public CObject {
  DECLARE_SERIAL(CParametros)
public:
  // An empty list; with ownsExtra nonzero the list owns its elements' extra values.
  explicit CParametros(int ownsExtra = 0);
  // Deletes the extra values when the list owns them (ResetExtraInfo), then the elements.
  ~CParametros() override;
  CParametros(const CParametros&) = delete;
  CParametros& operator=(const CParametros&) = delete;

  int GetOwnsExtra() const { return m_ownsExtra; }

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  // Element access; an index outside the list throws std::out_of_range.
  tagPARAMETRO& ElementAt(INT_PTR index);
  const tagPARAMETRO& ElementAt(INT_PTR index) const;
  tagPARAMETRO& operator[](INT_PTR index) { return ElementAt(index); }
  const tagPARAMETRO& operator[](INT_PTR index) const { return ElementAt(index); }
  const tagPARAMETRO& GetAt(INT_PTR index) const { return ElementAt(index); }
  // The elements lie contiguous; null for an empty list. Valid until the list changes size.
  tagPARAMETRO* GetData() { return m_items.empty() ? nullptr : m_items.data(); }
  const tagPARAMETRO* GetData() const { return m_items.empty() ? nullptr : m_items.data(); }

  // Appends a default element assigned from param with operator= (its extra values are a copy)
  // and returns its index.
  int Add(const tagPARAMETRO& param);
  // Inserts a default element assigned from param before index (index == size appends); returns
  // the index. An index outside 0..size throws std::out_of_range.
  int InsertAt(INT_PTR index, const tagPARAMETRO& param);
  // Removes count elements from index; an owning list deletes their extra values. A range outside
  // the list throws std::out_of_range.
  void RemoveAt(INT_PTR index, INT_PTR count = 1);
  // Removes every element (extra values deleted when owned).
  void RemoveAll();
  // Sets the size: new elements are default records; removed ones as RemoveAt.
  void SetSize(INT_PTR size);

  // Sets the size to the source's (elements beyond it are removed) and assigns every element from
  // the source's element at the same position with operator=.
  void Copy(const CParametros& src);
  // Deletes the InfoExtra array of every element and sets the pointer to null.
  void ResetExtraInfo();

  void Serialize(CArchive& ar) override;

private:
  void DropExtra(INT_PTR first, INT_PTR count);
  // Rebuilds the storage through the copy constructor (which shares InfoExtra) so that elements
  // change place without operator= copying their extra values.
  void Relocate(std::vector<tagPARAMETRO>& items);

  std::vector<tagPARAMETRO> m_items;
  int m_ownsExtra;
};
