/*
 * Keeps the table of markets as an array in file order and finds entries by a linear scan on code
 * or name. Look-ups first turn the key into a position, with -1 for none, and the getters,
 * removals and session queries all build on that position. Load must come before Save, because it
 * sets the path that Save writes to; both pass through Serialize, so reading and writing share one
 * format.
 */
#include "markets/mercados.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "utilkit/safesave.h"
#include "markets/textkey.h"

#include <utility>

IMPLEMENT_DYNCREATE(CAdmMercados, CObject)

namespace {

constexpr const char* kErrorGuardar = "No se han podido guardar los cambios en los mercados.";

// `Field` is a pointer to a member of st_mercado, so one scan serves both code and name. The first
// match in table order wins, which matters for names, as nothing here keeps them unique.
template <class Field>
int FindPos(const CAdmMercados::Mercados& mercados, Field field, std::string_view bytes) {
  for (INT_PTR i = 0; i < mercados.GetSize(); ++i) {
    if (orv::FieldEquals(mercados[i].*field, bytes)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

CString NombreDiaSemana(int dia) {
  static const char* const kDias[kDiasSemana] = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                                 "Viernes", "Sábado", "Domingo"};
  return dia >= 0 && dia < kDiasSemana ? CString(kDias[dia]) : CString();
}

CAdmMercados::CAdmMercados() = default;
CAdmMercados::~CAdmMercados() = default;

int CAdmMercados::Load(CString path) {
  // The path is kept before the file is opened, so it is set even when Load returns 0 and a later
  // Save creates or replaces that file.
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
  return 1;
}

void CAdmMercados::Serialize(CArchive& ar) {
  // Count form and raw 600-byte records; a damaged file leaves the table as it was.
  SerializeCollection(ar, m_Mercados);
}

BOOL CAdmMercados::Save(CString /*name*/) {
  return orv::SaveArchiveSafely(m_Path, "Mer", kErrorGuardar, [this](CArchive& ar) { Serialize(ar); }) ? TRUE
                                                                                                    : FALSE;
}

int CAdmMercados::Add(const st_mercado& mercado) {
  // Only the code has to be unique; a second market with the same name is accepted, and look-ups
  // by name then find the earlier one.
  if (FindPos(m_Mercados, &st_mercado::Codigo, orv::FieldBytes(mercado.Codigo)) >= 0) return 0;
  m_Mercados.Add(mercado);
  return 1;
}

int CAdmMercados::IsItem(CString codigo) const { return GetPosCodigo(codigo) >= 0 ? 1 : 0; }

int CAdmMercados::RemoveCodigo(CString codigo) {
  const int pos = GetPosCodigo(codigo);
  if (pos < 0) return 0;
  m_Mercados.RemoveAt(pos);
  return 1;
}

int CAdmMercados::RemoveNombre(CString nombre) {
  const int pos = GetPosNombre(nombre);
  if (pos < 0) return 0;
  m_Mercados.RemoveAt(pos);
  return 1;
}

// The pointer leads into the table itself, so edits through it change the market directly. It must
// not be kept across an Add, a removal or a Load, which can move or replace the records. A failed
// look-up passes -1 to GetItem, which turns it into null.
st_mercado* CAdmMercados::GetItemCodigo(CString codigo) { return GetItem(GetPosCodigo(codigo)); }
st_mercado* CAdmMercados::GetItemNombre(CString nombre) { return GetItem(GetPosNombre(nombre)); }

int CAdmMercados::GetPosCodigo(CString codigo) const { return FindPos(m_Mercados, &st_mercado::Codigo, orv::FieldKey(codigo)); }
int CAdmMercados::GetPosNombre(CString nombre) const { return FindPos(m_Mercados, &st_mercado::Nombre, orv::FieldKey(nombre)); }

int CAdmMercados::GetNumDecimales(CString codigo) const {
  const int pos = GetPosCodigo(codigo);
  return pos < 0 ? 0 : m_Mercados[pos].NumDecimales;
}

int CAdmMercados::GetDifHoraria(CString nombre) const {
  const int pos = GetPosNombre(nombre);
  return pos < 0 ? 0 : m_Mercados[pos].DifHoraria;
}

// Appends to what `horario` already holds, so a caller that reuses a list must empty it first or
// the weekday index will no longer match the position.
void CAdmMercados::AppendWeek(const st_mercado& mercado, Horario* horario) {
  if (!horario) return;
  for (const st_periodo& dia : mercado.Sesiones) horario->Add(dia);
}

void CAdmMercados::GetHorario(CString codigo, Horario* horario) const {
  const int pos = GetPosCodigo(codigo);
  if (pos >= 0) AppendWeek(m_Mercados[pos], horario);
}

void CAdmMercados::GetHorarioNombre(CString nombre, Horario* horario) const {
  const int pos = GetPosNombre(nombre);
  if (pos >= 0) AppendWeek(m_Mercados[pos], horario);
}

void CAdmMercados::GetCabecera(CStringArray* cabecera) const {
  if (!cabecera) return;
  cabecera->Add("Código");
  cabecera->Add("Nombre");
  cabecera->Add("Nivel Pos.");
}

st_mercado* CAdmMercados::GetItem(int index) {
  if (index < 0 || index >= m_Mercados.GetSize()) return nullptr;
  return &m_Mercados[index];
}
