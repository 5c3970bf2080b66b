/*
 * Keeps the symbol records in memory, loads and saves them as an archive, and finds, filters and
 * changes them. A symbol is identified by code and market together for adding and replacing; other
 * look-ups also use the vendor, or the code alone. Searches run through FindPos and AppendMatches,
 * which scan the whole list and so do not depend on its order. Load sets the path that Save later
 * writes to, so it has to come first. Text arguments are turned into keys once, then compared with
 * the record fields.
 */
#include "symbols/simbolos.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "utilkit/safesave.h"
#include "markets/textkey.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

IMPLEMENT_DYNCREATE(CAdmSimbolos, CObject)

namespace {

constexpr const char* kErrorGuardar = "No se han podido guardar los cambios en los símbolos.";

using orv::FieldBytes;
using orv::FieldKey;

// Holds the save lock for a scope.
class SaveLock {
 public:
  // Enters the critical section here and leaves it in the destructor, so every return path and
  // exception releases it. Copying is deleted because a copy would leave the section a second
  // time.
  explicit SaveLock(CRITICAL_SECTION* cs) : cs_(cs) { EnterCriticalSection(cs_); }
  ~SaveLock() { LeaveCriticalSection(cs_); }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  CRITICAL_SECTION* cs_;
};

// The code of a symbol from its seventh character on.
std::string_view CodeTail(const tagSIMBOLO& s) {
  // The code "01ABCDXYZ" gives "XYZ"; a code of six characters or fewer gives an empty tail, as
  // substr would throw for a start past the end. The view points into the record and must not
  // outlive it.
  const std::string_view code = FieldBytes(s.Codigo);
  return code.size() > 6 ? code.substr(6) : std::string_view();
}

}  // namespace

// A letter that is not in kTiposSimbolo gives an empty text.
CString GetNombreTipoSimbolo(char letra) {
  for (const TipoSimbolo& tipo : kTiposSimbolo) {
    if (tipo.Letra == letra) return tipo.Nombre;
  }
  return CString();
}

CAdmSimbolos::CAdmSimbolos() : CAdmSimbolos(nullptr) {}

// Both lists share the same comparison. The markets may be null: symbols then keep the time
// difference they were loaded with.
CAdmSimbolos::CAdmSimbolos(CAdmMercados* mercados)
    : m_Simbolos(&CompararCodigo), m_Resultado(&CompararCodigo), m_pMercados(mercados) {
  InitializeCriticalSection(&m_csGuardar);
}

CAdmSimbolos::~CAdmSimbolos() { DeleteCriticalSection(&m_csGuardar); }

int CAdmSimbolos::CompararCodigo(const tagSIMBOLO& a, const tagSIMBOLO& b) {
  // The length limit keeps the comparison inside the field even when the code fills it without a
  // NUL. Bytes compare as unsigned values, so accented letters sort after plain ones. The market
  // plays no part: the same code in two markets compares as equal.
  const int r = std::strncmp(a.Codigo, b.Codigo, sizeof a.Codigo);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ---- Storage -----------------------------------------------------------------------------------

int CAdmSimbolos::Load(CString path) {
  // The path is kept before the file is opened, so even after a failed load Save writes to this
  // path.
  m_Path = path;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return 0;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    Serialize(ar);
  } catch (CFileException* e) {
    e->Delete();
    return 0;
  }
  // Runs after the records are in place, because it overwrites the time difference read from the
  // file with that of each symbol's market.
  ActualizarDiferenciaHoraria();
  ActualizarPeriodosVirtuales();
  return 1;
}

void CAdmSimbolos::Serialize(CArchive& ar) {
  // Count form and raw 1744-byte records in array order (loading does not sort); a damaged file
  // leaves the database as it was.
  SerializeCollection(ar, static_cast<ListaSimbolos&>(m_Simbolos));
}

BOOL CAdmSimbolos::Save(CString /*name*/) {
  // Two saves of the same object run one after the other, as they write to the same path. The name
  // argument is not used; the target is m_Path.
  SaveLock lock(&m_csGuardar);
  return orv::SaveArchiveSafely(m_Path, "Sim", kErrorGuardar, [this](CArchive& ar) { Serialize(ar); }) ? TRUE
                                                                                                    : FALSE;
}

// ---- Changes -----------------------------------------------------------------------------------

template <class Match>
int CAdmSimbolos::FindPos(Match match) const {
  // Returns the first match in list order, or -1. The callers that pass the result to an index
  // overload rely on -1 being out of range there.
  for (INT_PTR i = 0; i < m_Simbolos.GetSize(); ++i) {
    if (match(m_Simbolos[i])) return static_cast<int>(i);
  }
  return -1;
}

// Copies every matching record to the end of the caller's list, which is not cleared first; a null
// list is ignored.
template <class Match>
void CAdmSimbolos::AppendMatches(ListaSimbolos* lista, Match match) const {
  if (!lista) return;
  for (const tagSIMBOLO& s : m_Simbolos) {
    if (match(s)) lista->Add(s);
  }
}

int CAdmSimbolos::Add(const tagSIMBOLO& simbolo) {
  const std::string_view codigo = FieldBytes(simbolo.Codigo);
  const std::string_view mercado = FieldBytes(simbolo.Mercado);
  // The vendor is not compared: the same code and market under another vendor is refused with 0,
  // while the same code in another market is accepted.
  if (FindPos([&](const tagSIMBOLO& s) { return FieldBytes(s.Codigo) == codigo && FieldBytes(s.Mercado) == mercado; }) >= 0) {
    return 0;
  }
  m_Simbolos.InsertOrdenado(simbolo);
  return 1;
}

void CAdmSimbolos::SetItem(const tagSIMBOLO* simbolo) {
  if (!simbolo) return;
  const std::string_view codigo = FieldBytes(simbolo->Codigo);
  const std::string_view mercado = FieldBytes(simbolo->Mercado);
  // Code and market select the record, so neither can be changed this way; all other fields, the
  // vendor included, are overwritten. As the code stays equal, the record keeps its place in the
  // order.
  const int pos = FindPos([&](const tagSIMBOLO& s) { return FieldBytes(s.Codigo) == codigo && FieldBytes(s.Mercado) == mercado; });
  // The record may be the stored one itself.
  if (pos >= 0 && &m_Simbolos[pos] != simbolo) m_Simbolos[pos] = *simbolo;
}

// The market comes first here but second in GetItemPos, so the arguments are swapped. An unknown
// symbol gives -1, and the index overload returns 0.
int CAdmSimbolos::RemoveItem(CString mercado, CString codigo) { return RemoveItem(GetItemPos(codigo, mercado)); }

int CAdmSimbolos::RemoveItem(int index) {
  if (index < 0 || index >= m_Simbolos.GetSize()) return 0;
  m_Simbolos.RemoveAt(index);
  return 1;
}

void CAdmSimbolos::SetPeriodoHorario(CString vendor, CString codigo, CString mercado, const st_periodo& periodo, int dia) {
  // The day indexes Sesiones directly, so it must be from 0 to kDiasSemana - 1. Other days and
  // unknown symbols change nothing.
  if (dia < 0 || dia >= kDiasSemana) return;
  if (tagSIMBOLO* s = GetItem(vendor, mercado, codigo)) s->Sesiones[dia] = periodo;
}

void CAdmSimbolos::ActualizarDiferenciaHoraria() {
  if (!m_pMercados) return;
  for (tagSIMBOLO& s : m_Simbolos) {
    // A symbol whose market is not found keeps its current time difference.
    if (const st_mercado* m = m_pMercados->GetItemCodigo(orv::GetTextField(s.Mercado))) s.DifHoraria = m->DifHoraria;
  }
}

void CAdmSimbolos::ActualizarPeriodosVirtuales() {}

// ---- Look-ups ----------------------------------------------------------------------------------

int CAdmSimbolos::IsItem(CString codigo, CString mercado) const { return GetItemPos(codigo, mercado) >= 0 ? 1 : 0; }

int CAdmSimbolos::GetItemPos(CString codigo, CString mercado) const {
  const std::string c = FieldKey(codigo), m = FieldKey(mercado);
  return FindPos([&](const tagSIMBOLO& s) { return FieldBytes(s.Codigo) == c && FieldBytes(s.Mercado) == m; });
}

// Compares the code alone: if several markets share it, the first in list order is returned. No
// match gives a null pointer through the index overload.
tagSIMBOLO* CAdmSimbolos::GetItemFromName(CString codigo) {
  const std::string c = FieldKey(codigo);
  return GetItem(static_cast<long>(FindPos([&](const tagSIMBOLO& s) { return FieldBytes(s.Codigo) == c; })));
}

tagSIMBOLO* CAdmSimbolos::GetItem(CString vendor, CString mercado, CString codigo) {
  const std::string v = FieldKey(vendor), m = FieldKey(mercado), c = FieldKey(codigo);
  return GetItem(static_cast<long>(FindPos([&](const tagSIMBOLO& s) {
    return FieldBytes(s.DataVendor) == v && FieldBytes(s.Mercado) == m && FieldBytes(s.Codigo) == c;
  })));
}

void CAdmSimbolos::GetItem(CString vendor, CString mercado, ListaSimbolos* lista) const {
  const std::string v = FieldKey(vendor), m = FieldKey(mercado);
  AppendMatches(lista, [&](const tagSIMBOLO& s) { return FieldBytes(s.DataVendor) == v && FieldBytes(s.Mercado) == m; });
}

// The type is a character code passed as an int: 65 selects the symbols whose Tipo is 'A'.
void CAdmSimbolos::GetItem(CString vendor, CString mercado, int tipo, ListaSimbolos* lista) const {
  const std::string v = FieldKey(vendor), m = FieldKey(mercado);
  AppendMatches(lista, [&](const tagSIMBOLO& s) {
    return s.Tipo == static_cast<char>(tipo) && FieldBytes(s.DataVendor) == v && FieldBytes(s.Mercado) == m;
  });
}

void CAdmSimbolos::GetItem(CString vendor, int tipo, ListaSimbolos* lista) const {
  const std::string v = FieldKey(vendor);
  AppendMatches(lista, [&](const tagSIMBOLO& s) { return s.Tipo == static_cast<char>(tipo) && FieldBytes(s.DataVendor) == v; });
}

void CAdmSimbolos::GetItemsMercado(CString mercado, ListaSimbolos* lista) const {
  const std::string m = FieldKey(mercado);
  AppendMatches(lista, [&](const tagSIMBOLO& s) { return FieldBytes(s.Mercado) == m; });
}

void CAdmSimbolos::GetItemsDataVendor(CString vendor, ListaSimbolos* lista) const {
  const std::string v = FieldKey(vendor);
  AppendMatches(lista, [&](const tagSIMBOLO& s) { return FieldBytes(s.DataVendor) == v; });
}

// Searches without regard to case, by upper-casing both sides. The text may stand anywhere in the
// code but must begin the name: "tel" finds the code "01MTEL" and the name "Telco Uno", not the
// name "Gran Telco". An empty text matches all symbols of the vendor. The result is a list of
// copies held in m_Resultado, which the next call empties and fills again.
CAdmSimbolos::Simbolos& CAdmSimbolos::GetItems(CString vendor, CString texto) {
  m_Resultado.RemoveAll();
  texto.MakeUpper();
  const std::string v = FieldKey(vendor);
  // The view is taken after MakeUpper, since it refers to the buffer of texto, which must not
  // change while the loop uses it.
  const std::string_view buscado = texto.View();
  for (const tagSIMBOLO& s : m_Simbolos) {
    if (FieldBytes(s.DataVendor) != v) continue;
    CString codigo = orv::GetTextField(s.Codigo);
    codigo.MakeUpper();
    bool match = codigo.View().find(buscado) != std::string_view::npos;
    if (!match) {
      CString nombre = orv::GetTextField(s.Nombre);
      nombre.MakeUpper();
      match = nombre.View().starts_with(buscado);
    }
    if (match) m_Resultado.Add(s);
  }
  return m_Resultado;
}

CString CAdmSimbolos::GetMercado(CString sufijo) const {
  const std::string key = FieldKey(sufijo);
  // The whole tail has to equal the suffix, and the first such symbol decides the market, even if
  // others with that tail belong elsewhere.
  const int pos = FindPos([&](const tagSIMBOLO& s) { return CodeTail(s) == key; });
  return pos < 0 ? CString() : orv::GetTextField(m_Simbolos[pos].Mercado);
}

CString CAdmSimbolos::GetPath(CString vendor, CString mercado, CString codigo) const {
  const std::string v = FieldKey(vendor), m = FieldKey(mercado), c = FieldKey(codigo);
  // Repeats the three-key search because this method is const and the GetItem with the same keys
  // is not.
  const int pos = FindPos([&](const tagSIMBOLO& s) {
    return FieldBytes(s.DataVendor) == v && FieldBytes(s.Mercado) == m && FieldBytes(s.Codigo) == c;
  });
  return pos < 0 ? CString() : orv::GetTextField(m_Simbolos[pos].Path);
}

void CAdmSimbolos::GetCabecera(CStringArray* cabecera) const {
  if (!cabecera) return;
  // The titles are added after whatever the array already holds, so a second call on the same
  // array repeats them.
  for (const char* titulo : {"DataVendor", "Símbolo", "Descripción", "Decimales", "Tipo"}) cabecera->Add(titulo);
}

st_periodo CAdmSimbolos::GenerarPeriodoVirtual(st_periodo, int, tm*, int) const { return st_periodo{}; }

tagSIMBOLO* CAdmSimbolos::GetItem(long index) {
  if (index < 0 || index >= m_Simbolos.GetSize()) return nullptr;
  // The pointer leads into the list itself, so changes through it alter the stored record. Adding
  // or removing symbols can move the records, so it should not be kept across such calls.
  return &m_Simbolos[index];
}
