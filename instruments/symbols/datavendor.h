// The data vendors ("Vendors.txt") and the field splitter of the instrument text files.
//
// "Vendors.txt" holds one vendor a line: the code, a semicolon and the name ("01;Kov Datos").
// Lines end in CR LF or LF; both fields are trimmed of blanks when read. The file is written in
// text mode, so written lines end in CR LF. The file holds Windows-1252 bytes, as the records do.
// The first two characters of a symbol code are the code of its vendor.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/fields.h"
#include "base/object.h"
#include "base/types.h"

#include <cstddef>
#include <string>
#include <string_view>

class CArchive;
class CFile;

#pragma pack(push, 1)

// One data vendor.
struct st_datavendor {
  char Codigo[4];   // code (3 characters)
  char Nombre[51];  // name (50 characters)
};

#pragma pack(pop)

ORV_RECORD_SIZE(st_datavendor, 55);
ORV_RECORD_OFFSET(st_datavendor, Codigo, 0);
ORV_RECORD_OFFSET(st_datavendor, Nombre, 4);

// The field of `line` that starts at *pos: the text up to the separator, a NUL, a CR, an LF or the
// end of the line, whichever comes first (the separator is not part of the field). When `width` is
// not 0, blanks are appended up to `width` characters. *pos moves one past the separator; at the
// end of the line it stays on the end, so asking for more fields than a line has gives empty
// fields and never reads past the line. No more than the first kMaxBusquedaCampo bytes of a line
// are looked at. A *pos outside the line, or beyond those bytes, gives an empty field and leaves
// *pos as it was.
inline constexpr int kMaxBusquedaCampo = 1000;
CString BuscarCadenaComasEx(std::string_view line, int* pos, int width, char separator);
// The same on a NUL-terminated line.
CString BuscarCadenaComasEx(const char* line, int* pos, int width, char separator);

namespace orv {

// The characters a line of the vendor and quote-field files may have; the rest of a longer line
// is skipped (it is never taken for a line of its own).
inline constexpr std::size_t kMaxCaracteresLinea = 249;

// Reads the lines of a text file of Windows-1252 bytes, each cut to `maxCaracteres` characters
// and handed back as UTF-8 without its LF (a CR before the LF is kept: the splitter stops at it).
// The file is read in blocks, so a file without line ends costs no more memory than one block.
class LectorLineas {
 public:
  LectorLineas(CFile& file, std::size_t maxCaracteres);
  // The next line; false at the end of the file. Throws the file's CFileException on a read error.
  bool Siguiente(CString& line);

 private:
  bool Llenar();

  CFile& file_;
  std::size_t max_;
  std::string buffer_;
  std::size_t begin_ = 0;
  bool fin_ = false;
};

}  // namespace orv

class CAdmDataVendor : public CObject {
  DECLARE_DYNCREATE(CAdmDataVendor)
public:
  using DataVendors = CArray<st_datavendor, const st_datavendor&>;

  CAdmDataVendor();
  ~CAdmDataVendor() override;

  // Appends one vendor for every line of the file (no duplicate check; a second load appends).
  // 1, or 0 when the file cannot be opened or read: then "No se ha cargado el archivo de
  // DataVendor. Verifique la ruta" goes to "Error.log" and "Error en '<path>'" to the event logger.
  int Load(CString path);
  // Writes every vendor as a line "code;name" (CR LF), replacing the file safely (temporary file
  // beside it, then a rename). An empty list writes an empty file. 1, or 0 when it cannot be written.
  int Save(CString path);
  // Writes nothing and reads nothing: the vendors live in their text file.
  void Serialize(CArchive& ar) override;

  // 0 when a vendor has that code; otherwise appends it and returns 1.
  int Add(const st_datavendor& vendor);
  int IsItem(CString codigo) const;
  // Position of the first vendor with that code, or -1.
  int GetItemPos(CString codigo) const;
  // Copy of the first vendor with that code / name; an empty record when there is none.
  st_datavendor GetItem(CString codigo) const;
  st_datavendor GetItemFromNombre(CString nombre) const;
  // Overwrites the vendor with the same code; nothing when there is none or `vendor` is null.
  void SetItem(const st_datavendor* vendor);
  // Removes the first vendor with that code; nothing when there is none.
  void RemoveItem(CString codigo);
  // Removes the vendor at `index`. 1, or 0 when there is no such position.
  int RemoveItem(int index);

  int GetSize() const { return static_cast<int>(m_Vendors.GetSize()); }
  // Copy of the vendor at `index`; an empty record when there is no such position.
  st_datavendor GetItem(long index) const;
  DataVendors& GetItems() { return m_Vendors; }
  const DataVendors& GetItems() const { return m_Vendors; }

  // A vendor record from UTF-8 texts (cut to the fields' widths).
  static st_datavendor Crear(const CString& codigo, const CString& nombre);

private:
  DataVendors m_Vendors;
};
