// The quote fields a quote table can show ("campos.txt").
//
// The file holds one field a line: the id, a semicolon and the name ("1;Último"). The id is read as
// a decimal integer (text that is not a number gives 0); the name is taken as it stands, without
// trimming, and cut to 23 characters. Ticks carry the id of their field; tables name their columns
// after the names. The file holds Windows-1252 bytes, as the records do.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/fields.h"
#include "base/types.h"

#include <cstdint>

#pragma pack(push, 1)

// One quote field.
struct st_campo {
  std::int32_t Id;  // the number ticks carry (from 1)
  char Nombre[24];  // name (23 characters)
};

#pragma pack(pop)

ORV_RECORD_SIZE(st_campo, 28);
ORV_RECORD_OFFSET(st_campo, Id, 0);
ORV_RECORD_OFFSET(st_campo, Nombre, 4);

// Whether the values of a field are texts even when all digits: the time (5), the name (28), the
// buying and selling members (29, 30), the expiry (38), the description (41), the market (42),
// the currency (43), the date (44) and the state (45). Any other field carries numbers, which
// the program shows by its display rule.
bool CampoDeTexto(int id);

class CAdmCampos {
public:
  using Campos = CArray<st_campo, const st_campo&>;

  // Keeps `path` and reads the file at once, in file order and without a duplicate check. A file
  // that cannot be opened or read leaves the list empty and writes "No se ha cargado el archivo de
  // Campos. Verifique la ruta" to "Error.log".
  explicit CAdmCampos(CString path);
  virtual ~CAdmCampos();

  // Name of the first field with that id; an empty text when none has it.
  CString GetNombreCampo(int id) const;
  // Id of the first field whose name equals `nombre` exactly; -1 when none does.
  int GetNumeroCampo(CString nombre) const;
  int IsItem(int id) const;
  // The highest id; 0 for an empty list.
  int GetIdHigh() const;

  int GetSize() const { return static_cast<int>(m_Campos.GetSize()); }
  // Copy of the field at `index`; an empty record (id 0, no name) when there is no such position.
  st_campo GetItem(long index) const;
  Campos& GetItems() { return m_Campos; }
  const Campos& GetItems() const { return m_Campos; }
  const CString& GetPath() const { return m_Path; }

private:
  void Cargar();

  Campos m_Campos;
  CString m_Path;
};
