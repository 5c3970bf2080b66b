/*
 * Loads the quote fields from a text file once, on construction, and answers look-ups by id, name
 * or position from memory. Cargar takes lines from the line reader, splits each at its semicolons
 * and gathers the records in a local list, which replaces m_Campos once the whole file has been
 * read. Look-ups scan in file order, so the first of two equal ids or names wins. CampoDeTexto
 * does not depend on the loaded list.
 */
#include "symbols/campos.h"

#include "base/exceptions.h"
#include "base/file.h"
#include "base/strtable.h"
#include "markets/textkey.h"
#include "symbols/datavendor.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr UINT kIdErrorCampos = 9907;
constexpr const char* kErrorCampos = "No se ha cargado el archivo de Campos. Verifique la ruta";

const orv::StringTableRegistration kTextosCampos("symbols", {{kIdErrorCampos, kErrorCampos}});

}  // namespace

CAdmCampos::CAdmCampos(CString path) : m_Path(std::move(path)) { Cargar(); }

CAdmCampos::~CAdmCampos() = default;

void CAdmCampos::Cargar() {
  Campos leidos;
  bool ok = false;
  try {
    CFile file;
    if (file.Open(m_Path, CFile::modeRead | CFile::shareDenyNone)) {
      orv::LectorLineas lector(file, orv::kMaxCaracteresLinea);
      CString linea;
      while (lector.Siguiente(linea)) {
        // Text mode: a CR before the line end is no part of the line.
        if (!linea.IsEmpty() && linea[linea.GetLength() - 1] == '\r') linea.Delete(linea.GetLength() - 1);
        int pos = 0;
        // Both calls share pos: in "1;Último" the first returns "1" and leaves pos at 2, where the
        // second starts. A blank line gives two empty fields and still adds a record, with id 0.
        const CString id = BuscarCadenaComasEx(linea.View(), &pos, 0, ';');
        const CString nombre = BuscarCadenaComasEx(linea.View(), &pos, 0, ';');
        st_campo campo;
        std::memset(&campo, 0, sizeof campo);
        campo.Id = orv::AtoI(id);
        orv::SetTextField(campo.Nombre, nombre);
        leidos.Add(campo);
      }
      ok = true;
    }
  } catch (CFileException* e) {
    e->Delete();
  }
  if (!ok) {
    CString texto;
    // The constant stands in when the string table cannot supply the text, so the log entry is
    // written either way.
    if (!AfxLoadString(kIdErrorCampos, texto)) texto = kErrorCampos;
    TRACE_ERROR(texto);
    return;
  }
  m_Campos.Copy(leidos);
}

CString CAdmCampos::GetNombreCampo(int id) const {
  for (const st_campo& campo : m_Campos) {
    if (campo.Id == id) return orv::GetTextField(campo.Nombre);
  }
  return CString();
}

int CAdmCampos::GetNumeroCampo(CString nombre) const {
  const std::string clave = orv::FieldKey(nombre);
  for (const st_campo& campo : m_Campos) {
    if (orv::FieldEquals(campo.Nombre, clave)) return campo.Id;
  }
  return -1;
}

int CAdmCampos::IsItem(int id) const {
  return std::any_of(m_Campos.begin(), m_Campos.end(), [id](const st_campo& c) { return c.Id == id; }) ? 1 : 0;
}

int CAdmCampos::GetIdHigh() const {
  int high = 0;
  bool alguno = false;
  for (const st_campo& campo : m_Campos) {
    // The first record sets high whatever its sign: ids -5 and -2 give -2, where a plain maximum
    // starting from 0 would give 0.
    if (!alguno || campo.Id > high) high = campo.Id;
    alguno = true;
  }
  return high;
}

st_campo CAdmCampos::GetItem(long index) const {
  if (index < 0 || index >= GetSize()) {
    st_campo vacio;
    std::memset(&vacio, 0, sizeof vacio);
    return vacio;
  }
  return m_Campos[index];
}

bool CampoDeTexto(int id) {
  switch (id) {
    case 5: case 28: case 29: case 30: case 38: case 41: case 42: case 43: case 44: case 45: return true;
    default: return false;
  }
}
