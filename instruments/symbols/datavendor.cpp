/*
 * Splits delimited text into fields, reads Windows-1252 files line by line as UTF-8, and keeps a
 * list of vendor records on top of both. Load passes each line from LectorLineas through
 * BuscarCadenaComasEx twice and turns the two trimmed texts into a record; Save joins the stored
 * fields again and replaces the file. Look-ups by code go through GetItemPos, which returns the
 * first match in list order. Add refuses a code already present, while Load appends without that
 * check, so duplicates can come from a file.
 */
#include "symbols/datavendor.h"

#include "base/archive.h"
#include "base/codepage.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/fsys.h"
#include "base/strtable.h"
#include "markets/textkey.h"
#include "utilkit/errorlog.h"
#include "utilkit/timetext.h"

#include <algorithm>
#include <cstring>
#include <utility>

IMPLEMENT_DYNCREATE(CAdmDataVendor, CObject)

namespace {

constexpr UINT kIdErrorVendors = 9906;
constexpr const char* kErrorVendors = "No se ha cargado el archivo de DataVendor. Verifique la ruta";

const orv::StringTableRegistration kTextosVendors("symbols", {{kIdErrorVendors, kErrorVendors}});

// Bytes read from the file at a time.
constexpr std::size_t kBloqueLectura = 4096;

// In UTF-8 the bytes of the form 10xxxxxx continue a character; a byte that fails this test starts
// one.
bool EsContinuacionUtf8(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character: "Último" has 7 bytes and gives 6.
int CaracteresUtf8(std::string_view text) {
  int n = 0;
  for (char c : text) n += EsContinuacionUtf8(c) ? 0 : 1;
  return n;
}

}  // namespace

// ---- Field splitter ------------------------------------------------------------------------------

CString BuscarCadenaComasEx(std::string_view line, int* pos, int width, char separator) {
  CString campo;
  // A null or negative position skips the scan, but the empty field is still padded to width
  // below.
  if (pos != nullptr && *pos >= 0) {
    std::size_t limite = std::min<std::size_t>(line.size(), kMaxBusquedaCampo);
    // Never end the scan inside a character.
    while (limite < line.size() && limite > 0 && EsContinuacionUtf8(line[limite])) --limite;
    const auto finDeLinea = [](char c) { return c == '\0' || c == '\r' || c == '\n'; };
    const std::size_t inicio = static_cast<std::size_t>(*pos);
    if (inicio < limite) {
      // For "01;Kov Datos" and ';' the first call stops at 2 and moves *pos to 3; the second takes
      // 3 to 11 and leaves *pos at 12, the end. A third call finds no byte before the limit and
      // returns an empty field.
      std::size_t fin = inicio;
      while (fin < limite && line[fin] != separator && !finDeLinea(line[fin])) ++fin;
      campo = CString(line.substr(inicio, fin - inicio));
      // One past a separator; a line end (NUL, CR, LF, the end of the scan) is never passed.
      const bool separador = fin < limite && !finDeLinea(line[fin]);
      *pos = static_cast<int>(separador ? fin + 1 : fin);
    }
  }
  if (width > 0) {
    // Padding counts characters, not bytes: "Último" with width 8 gets 2 blanks. A field already
    // wider than width is not cut.
    const int faltan = width - CaracteresUtf8(campo.View());
    if (faltan > 0) campo += Space(faltan);
  }
  return campo;
}

CString BuscarCadenaComasEx(const char* line, int* pos, int width, char separator) {
  // strnlen stops after kMaxBusquedaCampo bytes, so a long text is not measured to its end. A null
  // line counts as an empty one.
  const std::string_view texto = line != nullptr ? std::string_view(line, ::strnlen(line, kMaxBusquedaCampo))
                                                 : std::string_view();
  return BuscarCadenaComasEx(texto, pos, width, separator);
}

// ---- Line reader ---------------------------------------------------------------------------------

namespace orv {

LectorLineas::LectorLineas(CFile& file, std::size_t maxCaracteres) : file_(file), max_(maxCaracteres) {}

bool LectorLineas::Llenar() {
  // After a read that returns no bytes the reader stays at the end and does not touch the file
  // again.
  if (fin_) return false;
  buffer_.resize(kBloqueLectura);
  const UINT leidos = file_.Read(buffer_.data(), static_cast<UINT>(buffer_.size()));
  // Shrinking to the bytes really read keeps Siguiente from taking leftovers of the block for
  // text; a short last block ends where the file does.
  buffer_.resize(leidos);
  begin_ = 0;
  if (leidos == 0) fin_ = true;
  return leidos > 0;
}

// Joins the pieces of a line that spans several blocks until an LF or the end of the file. begin_
// keeps the place after the LF, so the next call goes on in the same block.
bool LectorLineas::Siguiente(CString& line) {
  std::string bytes;
  bool alguno = false;
  for (;;) {
    if (begin_ == buffer_.size() && !Llenar()) break;
    alguno = true;
    const std::size_t nl = buffer_.find('\n', begin_);
    const std::size_t fin = nl == std::string::npos ? buffer_.size() : nl;
    // The cut is made on the Windows-1252 bytes, where one byte is one character, before UTF-8
    // makes them longer. With a maximum of 249, a line of 300 bytes keeps 249 and the other 51 are
    // passed over.
    if (bytes.size() < max_) bytes.append(buffer_, begin_, std::min(fin - begin_, max_ - bytes.size()));
    if (nl != std::string::npos) {
      begin_ = nl + 1;
      break;
    }
    begin_ = fin;  // the rest of an over-long line is skipped block by block
  }
  // A last line without an LF is still returned, since its bytes set alguno. After a final LF
  // there is nothing left, so no extra empty line appears.
  if (!alguno) return false;
  line = CString(Cp1252ToUtf8(bytes));
  return true;
}

}  // namespace orv

// ---- CAdmDataVendor ------------------------------------------------------------------------------

CAdmDataVendor::CAdmDataVendor() = default;
CAdmDataVendor::~CAdmDataVendor() = default;

st_datavendor CAdmDataVendor::Crear(const CString& codigo, const CString& nombre) {
  st_datavendor vendor;
  // Zeroing the whole record first leaves no undefined bytes behind the texts, and empty texts
  // give the empty record that the look-ups return for no match.
  std::memset(&vendor, 0, sizeof vendor);
  orv::SetTextField(vendor.Codigo, codigo);
  orv::SetTextField(vendor.Nombre, nombre);
  return vendor;
}

int CAdmDataVendor::Load(CString path) {
  DataVendors leidos;
  bool ok = false;
  try {
    CFile file;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
      orv::LectorLineas lector(file, orv::kMaxCaracteresLinea);
      CString linea;
      while (lector.Siguiente(linea)) {
        int pos = 0;
        CString codigo = BuscarCadenaComasEx(linea.View(), &pos, 0, ';');
        CString nombre = BuscarCadenaComasEx(linea.View(), &pos, 0, ';');
        leidos.Add(Crear(codigo.Trim(), nombre.Trim()));
      }
      ok = true;
    }
  } catch (CFileException* e) {
    e->Delete();
  }
  if (!ok) {
    CString texto;
    if (!AfxLoadString(kIdErrorVendors, texto)) texto = kErrorVendors;
    TRACE_ERROR(texto);
    const CString evento = "Error en '" + path + "'";
    KOVSERVER_LogEvent(evento);
    return 0;
  }
  // Reached only after the whole file was read, so a read error halfway leaves the list as it was.
  m_Vendors.Append(leidos);
  return 1;
}

int CAdmDataVendor::Save(CString path) {
  std::string bytes;
  for (const st_datavendor& vendor : m_Vendors) {
    // The fields already hold the bytes of the file's code page, so they are written without
    // conversion.
    bytes += orv::FieldBytes(vendor.Codigo);
    bytes += ';';
    bytes += orv::FieldBytes(vendor.Nombre);
    bytes += "\r\n";
  }
  return orv::AtomicWriteFile(path.View(), bytes) ? 1 : 0;
}

void CAdmDataVendor::Serialize(CArchive& /*ar*/) {}

int CAdmDataVendor::Add(const st_datavendor& vendor) {
  if (GetItemPos(orv::GetTextField(vendor.Codigo)) >= 0) return 0;
  m_Vendors.Add(vendor);
  return 1;
}

int CAdmDataVendor::IsItem(CString codigo) const { return GetItemPos(codigo) >= 0 ? 1 : 0; }

int CAdmDataVendor::GetItemPos(CString codigo) const {
  const std::string clave = orv::FieldKey(codigo);
  for (INT_PTR i = 0; i < m_Vendors.GetSize(); ++i) {
    if (orv::FieldEquals(m_Vendors[i].Codigo, clave)) return static_cast<int>(i);
  }
  return -1;
}

// For an unknown code the position is -1, which the index overload answers with an empty record.
st_datavendor CAdmDataVendor::GetItem(CString codigo) const { return GetItem(static_cast<long>(GetItemPos(codigo))); }

st_datavendor CAdmDataVendor::GetItemFromNombre(CString nombre) const {
  const std::string clave = orv::FieldKey(nombre);
  for (const st_datavendor& vendor : m_Vendors) {
    if (orv::FieldEquals(vendor.Nombre, clave)) return vendor;
  }
  return Crear(CString(), CString());
}

void CAdmDataVendor::SetItem(const st_datavendor* vendor) {
  if (vendor == nullptr) return;
  const int pos = GetItemPos(orv::GetTextField(vendor->Codigo));
  // The record is replaced in place, so the vendor keeps its position; with duplicate codes the
  // first one changes.
  if (pos >= 0) m_Vendors[pos] = *vendor;
}

void CAdmDataVendor::RemoveItem(CString codigo) {
  const int pos = GetItemPos(codigo);
  if (pos >= 0) m_Vendors.RemoveAt(pos);
}

int CAdmDataVendor::RemoveItem(int index) {
  if (index < 0 || index >= GetSize()) return 0;
  m_Vendors.RemoveAt(index);
  return 1;
}

st_datavendor CAdmDataVendor::GetItem(long index) const {
  if (index < 0 || index >= GetSize()) return Crear(CString(), CString());
  return m_Vendors[index];
}
