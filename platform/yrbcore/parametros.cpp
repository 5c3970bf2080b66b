#include "yrbcore/parametros.h"
#include "yrbcore/limitesparametro.h"

#include "base/exceptions.h"
#include "base/fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_set>
#include <utility>

// ---- tagPARAMETRO ------------------------------------------------------------------------------

tagPARAMETRO::tagPARAMETRO(int flag)
    : Id(-1), DesFormal(0), Tipo(0), Nombre{}, Descripcion{}, LimSuperior(0.0), LimInferior(0.0),
      Original(0.0), Actual(0.0), Predeterminado(0.0), Representacion(0), Color(0), InfoExtra(nullptr),
      Flag(flag) {}

tagPARAMETRO::tagPARAMETRO(const tagPARAMETRO& src)
    : Id(src.Id), DesFormal(src.DesFormal), Tipo(src.Tipo), LimSuperior(src.LimSuperior),
      LimInferior(src.LimInferior), Original(src.Original), Actual(src.Actual),
      Predeterminado(src.Predeterminado), Representacion(src.Representacion), Color(src.Color),
      InfoExtra(src.InfoExtra), Flag(src.Flag) {
  std::memcpy(Nombre, src.Nombre, sizeof Nombre);
  std::memcpy(Descripcion, src.Descripcion, sizeof Descripcion);
}

int tagPARAMETRO::operator=(const tagPARAMETRO& src) {
  if (this == &src) return 0;
  Id = src.Id;
  DesFormal = src.DesFormal;
  Tipo = src.Tipo;
  std::memcpy(Nombre, src.Nombre, sizeof Nombre);
  std::memcpy(Descripcion, src.Descripcion, sizeof Descripcion);
  LimSuperior = src.LimSuperior;
  LimInferior = src.LimInferior;
  Original = src.Original;
  Actual = src.Actual;
  Predeterminado = src.Predeterminado;
  Representacion = src.Representacion;
  Color = src.Color;
  Flag = src.Flag;

  if (src.InfoExtra == nullptr) return 0;         // rule 1: keep our own
  if (InfoExtra != nullptr && InfoExtra != src.InfoExtra) {
    InfoExtra->Copy(*src.InfoExtra);              // rule 2: refill our array
    return 0;
  }
  auto* copy = new CArrayCatVariant;              // rule 3: an array of our own
  try {
    copy->Copy(*src.InfoExtra);
  } catch (...) {
    delete copy;
    throw;
  }
  InfoExtra = copy;
  return 0;
}

bool AdmiteValorParametro(const tagPARAMETRO& parametro, double valor) {
  if (!std::isfinite(valor)) return false;
  if (!(parametro.LimSuperior > parametro.LimInferior)) return true;
  return valor >= parametro.LimInferior && valor <= parametro.LimSuperior;
}

bool EsTipoOptimizable(int tipo) {
  switch (tipo) {
    case PARAM_TIPO_DATAIDENTIFIER:
    case PARAM_TIPO_PRICE:
    case PARAM_TIPO_VARIANT:
      return false;
    default:
      return true;
  }
}

double NumeroDeVariant(const VARIANT& valor) {
  VARIANT d;
  VariantInit(&d);
  if (FAILED(VariantChangeType(&d, &valor, 0, VT_R8))) return 0.0;
  return std::isfinite(d.dblVal) ? d.dblVal : 0.0;
}

CString tagPARAMETRO::GetNombre() const { return orv::GetTextField(Nombre); }
CString tagPARAMETRO::GetDescripcion() const { return orv::GetTextField(Descripcion); }
void tagPARAMETRO::SetNombre(const CString& text) { orv::SetTextField(Nombre, text); }
void tagPARAMETRO::SetDescripcion(const CString& text) { orv::SetTextField(Descripcion, text); }

// ---- CParametros -------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CParametros, CObject, 0)

namespace {

// Deletes each distinct array once (a list of borrowed records may hold one array twice).
void DeleteArrays(std::vector<tagPARAMETRO>& items, std::size_t first, std::size_t count) {
  std::unordered_set<CArrayCatVariant*> seen;
  for (std::size_t i = first; i < first + count; ++i) {
    CArrayCatVariant* p = items[i].InfoExtra;
    items[i].InfoExtra = nullptr;
    if (p != nullptr && seen.insert(p).second) delete p;
  }
}

void CheckRange(INT_PTR index, INT_PTR count, INT_PTR size) {
  if (index < 0 || count < 0 || index > size || count > size - index)
    throw std::out_of_range("CParametros: index out of range");
}

}  // namespace

CParametros::CParametros(int ownsExtra) : m_ownsExtra(ownsExtra) {}

CParametros::~CParametros() {
  if (m_ownsExtra) ResetExtraInfo();
}

tagPARAMETRO& CParametros::ElementAt(INT_PTR index) {
  CheckRange(index, 1, GetSize());
  return m_items[static_cast<std::size_t>(index)];
}

const tagPARAMETRO& CParametros::ElementAt(INT_PTR index) const {
  CheckRange(index, 1, GetSize());
  return m_items[static_cast<std::size_t>(index)];
}

int CParametros::Add(const tagPARAMETRO& param) {
  return InsertAt(GetSize(), param);
}

int CParametros::InsertAt(INT_PTR index, const tagPARAMETRO& param) {
  CheckRange(index, 0, GetSize());
  // Make the element first (its extra values copied), then place it: the copy constructor used to
  // relocate shares the array, which is exactly a move of the new element's own array.
  tagPARAMETRO element;
  element = param;
  try {
    if (index == GetSize()) {
      m_items.push_back(element);
    } else {
      std::vector<tagPARAMETRO> items;
      items.reserve(m_items.size() + 1);
      items.insert(items.end(), m_items.begin(), m_items.begin() + index);
      items.push_back(element);
      items.insert(items.end(), m_items.begin() + index, m_items.end());
      Relocate(items);
    }
  } catch (...) {
    if (element.InfoExtra != param.InfoExtra) delete element.InfoExtra;
    throw;
  }
  return static_cast<int>(index);
}

void CParametros::DropExtra(INT_PTR first, INT_PTR count) {
  if (!m_ownsExtra || count == 0) return;
  // An array that a kept element still uses (records shared by hand) is left to it.
  std::unordered_set<const CArrayCatVariant*> kept;
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (i < first || i >= first + count) kept.insert(m_items[static_cast<std::size_t>(i)].InfoExtra);
  for (INT_PTR i = first; i < first + count; ++i) {
    tagPARAMETRO& p = m_items[static_cast<std::size_t>(i)];
    if (kept.count(p.InfoExtra) != 0) p.InfoExtra = nullptr;
  }
  DeleteArrays(m_items, static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

void CParametros::RemoveAt(INT_PTR index, INT_PTR count) {
  CheckRange(index, count, GetSize());
  if (count == 0) return;
  DropExtra(index, count);
  std::vector<tagPARAMETRO> items;
  items.reserve(m_items.size() - static_cast<std::size_t>(count));
  items.insert(items.end(), m_items.begin(), m_items.begin() + index);
  items.insert(items.end(), m_items.begin() + index + count, m_items.end());
  Relocate(items);
}

void CParametros::RemoveAll() { SetSize(0); }

void CParametros::SetSize(INT_PTR size) {
  if (size < 0) throw std::invalid_argument("CParametros::SetSize: negative size");
  if (size < GetSize()) {
    DropExtra(size, GetSize() - size);
    m_items.resize(static_cast<std::size_t>(size));  // destroys the tail only
  } else {
    m_items.resize(static_cast<std::size_t>(size));
  }
}

void CParametros::Relocate(std::vector<tagPARAMETRO>& items) {
  // The elements of `items` are copies that share the arrays of m_items; swapping and destroying
  // the old records leaves the arrays alone.
  m_items.swap(items);
}

void CParametros::Copy(const CParametros& src) {
  if (&src == this) return;
  SetSize(src.GetSize());
  for (std::size_t i = 0; i < m_items.size(); ++i) m_items[i] = src.m_items[i];
}

void CParametros::ResetExtraInfo() {
  DeleteArrays(m_items, 0, m_items.size());
}

namespace {

void StoreText(CArchive& ar, const char (&field)[51]) {
  // The field's bytes are already Windows-1252: write them as they are.
  ar.WriteStringBytes(field, ::strnlen(field, sizeof field));
}

void LoadText(CArchive& ar, char (&field)[51]) {
  CString text;
  ar >> text;
  orv::SetTextField(field, text);  // cut to 50 characters
}

// Frees the arrays of records loaded so far when a load fails.
struct LoadedRecords {
  std::vector<tagPARAMETRO> items;
  bool committed = false;
  ~LoadedRecords() {
    if (!committed) DeleteArrays(items, 0, items.size());
  }
};

}  // namespace

void CParametros::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (m_items.size() > 0x7FFFFFFFu)
      AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFileNameForErrors());
    // An extra value the form cannot carry refuses the whole list before anything is written.
    for (const tagPARAMETRO& p : m_items)
      if (p.InfoExtra != nullptr && !p.InfoExtra->EsAlmacenable())
        AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFileNameForErrors());
    ar << static_cast<int>(m_items.size());
    for (const tagPARAMETRO& p : m_items) {
      ar << static_cast<int>(p.Id) << p.DesFormal << p.Tipo;
      StoreText(ar, p.Nombre);
      StoreText(ar, p.Descripcion);
      ar << p.LimSuperior << p.LimInferior;
      ar << static_cast<const COleVariant&>(p.Original) << static_cast<const COleVariant&>(p.Actual)
         << static_cast<const COleVariant&>(p.Predeterminado);
      ar << static_cast<unsigned int>(p.Representacion) << static_cast<unsigned int>(p.Color);
      ar.WriteObject(p.InfoExtra);
    }
    return;
  }

  int count = 0;
  ar >> count;
  // The fewest bytes one archived parameter takes: 4+1+1, two one-byte lengths, two doubles, three
  // type words, two uint32 and the object tag.
  constexpr ULONGLONG kMinParamBytes = 4 + 1 + 1 + 1 + 1 + 8 + 8 + 3 * 2 + 4 + 4 + 2;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFileNameForErrors());
  ar.CheckCount(static_cast<ULONGLONG>(count), kMinParamBytes);

  LoadedRecords loaded;  // grows as the records arrive, never by the count alone
  for (int n = 0; n < count; ++n) {
    loaded.items.emplace_back();
    tagPARAMETRO& p = loaded.items.back();
    int id = 0;
    ar >> id >> p.DesFormal >> p.Tipo;
    p.Id = id;
    LoadText(ar, p.Nombre);
    LoadText(ar, p.Descripcion);
    ar >> p.LimSuperior >> p.LimInferior;
    ar >> static_cast<COleVariant&>(p.Original) >> static_cast<COleVariant&>(p.Actual) >>
        static_cast<COleVariant&>(p.Predeterminado);
    unsigned int representacion = 0, color = 0;
    ar >> representacion >> color;
    p.Representacion = static_cast<std::int32_t>(representacion);
    p.Color = color;

    const std::uint64_t before = orv::ArrayCatVariantLoads();
    auto* extra = static_cast<CArrayCatVariant*>(ar.ReadObject(RUNTIME_CLASS(CArrayCatVariant)));
    if (extra != nullptr && orv::ArrayCatVariantLoads() == before) {
      // A reference to an array the archive handed out before (to this list or another one):
      // give this parameter a copy of its own, so that no array has two owners.
      p.InfoExtra = new CArrayCatVariant(*extra);
    } else {
      p.InfoExtra = extra != nullptr ? extra : new CArrayCatVariant;
    }
  }

  if (m_ownsExtra) ResetExtraInfo();
  m_items.swap(loaded.items);
  loaded.committed = true;
}
