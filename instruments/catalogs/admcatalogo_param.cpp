// The catalog's parameters: fields by item and position, the filter that hands parameters to the
// calculation objects and to user code, and their values as a SAFEARRAY.
#include "catalogs/admcatalogo.h"
#include "yrbcore/limitesparametro.h"

#include "base/fields.h"
#include "base/paths.h"

#include <memory>

namespace {

// N is deduced from the array argument, so a field can only be passed as the array it is, not as a
// bare pointer that has lost its size.
template <std::size_t N>
bool FieldEqualsNoCase(const char (&field)[N], const CString& text) {
  // Both sides are compared as converted text, since the field holds Windows-1252 bytes. The
  // string from GetTextField is a temporary that lives to the end of this expression, so its View
  // must not be kept beyond it.
  return orv::EqualsNoCase(orv::GetTextField(field).View(), text.View());
}

}  // namespace

// The readers by position share one pattern: Param gives null when there is no such parameter, and
// the reader then returns an empty or zero value. The caller cannot tell that from a parameter
// that really holds such a value.
CString CAdmCatalogo::GetParamNombre(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? orv::GetTextField(p->Nombre) : CString();
}

CString CAdmCatalogo::GetParamDescripcion(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? orv::GetTextField(p->Descripcion) : CString();
}

BYTE CAdmCatalogo::GetParamDesFormal(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->DesFormal : 0;
}

// The golden file of the tests stores PARAM_TIPO_LONG as 0, so a missing parameter reads the same
// as one of that type.
BYTE CAdmCatalogo::GetParamTipo(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->Tipo : 0;
}

double CAdmCatalogo::GetParamLimSuperior(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->LimSuperior : 0.0;
}

double CAdmCatalogo::GetParamLimInferior(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->LimInferior : 0.0;
}

CCatVariant CAdmCatalogo::GetParamOriginal(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->Original : CCatVariant();
}

CCatVariant CAdmCatalogo::GetParamActual(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->Actual : CCatVariant();
}

// A missing parameter is ignored without notice and leaves m_bModificado alone. The value is
// stored as given; neither the parameter's type nor its limits are looked at here.
void CAdmCatalogo::SetParamActual(long id, int pos, CCatVariant valor) {
  if (tagPARAMETRO* p = Param(id, pos)) {
    p->Actual = valor;
    m_bModificado = TRUE;
  }
}

void CAdmCatalogo::SetParamActual(long id, CString nombre, CCatVariant valor) {
  if (tagPARAMETRO* p = ParamByName(id, nombre)) {
    p->Actual = valor;
    m_bModificado = TRUE;
  }
}

CCatVariant CAdmCatalogo::GetParamPredeterminado(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->Predeterminado : CCatVariant();
}

void CAdmCatalogo::SetParamPredeterminado(long id, int pos, CCatVariant valor) {
  if (tagPARAMETRO* p = Param(id, pos)) {
    p->Predeterminado = valor;
    m_bModificado = TRUE;
  }
}

void CAdmCatalogo::SetParamPredeterminado(long id, CString nombre, CCatVariant valor) {
  if (tagPARAMETRO* p = ParamByName(id, nombre)) {
    p->Predeterminado = valor;
    m_bModificado = TRUE;
  }
}

long CAdmCatalogo::GetParamRepresentacion(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->Representacion : 0;
}

// The record keeps 32 bits while long can be wider, so the value has to fit in an int32.
void CAdmCatalogo::SetParamRepresentacion(long id, int pos, long representacion) {
  if (tagPARAMETRO* p = Param(id, pos)) {
    p->Representacion = static_cast<std::int32_t>(representacion);
    m_bModificado = TRUE;
  }
}

void CAdmCatalogo::SetParamRepresentacion(long id, CString nombre, long representacion) {
  if (tagPARAMETRO* p = ParamByName(id, nombre)) {
    p->Representacion = static_cast<std::int32_t>(representacion);
    m_bModificado = TRUE;
  }
}

DWORD CAdmCatalogo::GetParamColor(long id, int pos) {
  const tagPARAMETRO* p = Param(id, pos);
  return p ? p->Color : 0;
}

void CAdmCatalogo::SetParamColor(long id, int pos, DWORD color) {
  if (tagPARAMETRO* p = Param(id, pos)) {
    p->Color = color;
    m_bModificado = TRUE;
  }
}

void CAdmCatalogo::SetParamColor(long id, CString nombre, DWORD color) {
  if (tagPARAMETRO* p = ParamByName(id, nombre)) {
    p->Color = color;
    m_bModificado = TRUE;
  }
}

// The caller's array is replaced, not added to: it ends up empty both for a missing parameter and
// for one without extra values.
void CAdmCatalogo::GetInfoExtra(long id, int pos, CArrayCatVariant& valores) {
  const tagPARAMETRO* p = Param(id, pos);
  if (p != nullptr && p->InfoExtra != nullptr)
    valores.Copy(*p->InfoExtra);
  else
    valores.RemoveAll();
}

BOOL CAdmCatalogo::SetInfoExtra(long id, int pos, const CArrayCatVariant& valores) {
  tagPARAMETRO* p = Param(id, pos);
  if (p == nullptr) return FALSE;
  // All types are checked before anything is changed, so a FALSE leaves the old values whole. Only
  // by-value types pass because the file stores these variants as raw slots, where a pointer would
  // mean nothing.
  for (INT_PTR i = 0; i < valores.GetSize(); ++i)
    if (!IsByValueVariantType(valores.GetAt(i).vt)) return FALSE;
  if (p->InfoExtra == nullptr) {
    // The array is filled while the unique_ptr still holds it; if Copy throws, it is freed and the
    // record keeps its null pointer.
    auto fresh = std::make_unique<CArrayCatVariant>();
    fresh->Copy(valores);
    p->InfoExtra = fresh.release();  // the catalog's list owns it from here
  } else if (p->InfoExtra != &valores) {
    // The test above skips the copy when the caller passes the record's own array, which already
    // holds the values.
    p->InfoExtra->Copy(valores);
  }
  m_bModificado = TRUE;
  return TRUE;
}

// Returns the position inside the item's group. For the tests' item 40, "periodo" gives 1 and an
// unknown name gives 2, its NumeroParametros, so callers compare with that count to detect a miss.
// An unknown item gives 0.
int CAdmCatalogo::GetParamPos(long id, CString nombre) {
  const tagITEMCATALOGO* item = GetItemFromId(id);
  if (item == nullptr) return 0;
  const INT_PTR start = GroupStart(id);
  const INT_PTR n = GroupLength(*item, start);
  for (INT_PTR i = 0; i < n; ++i)
    if (FieldEqualsNoCase(m_parametros->ElementAt(start + i).Nombre, nombre)) return static_cast<int>(i);
  return item->NumeroParametros;
}

// ---- Filters ----------------------------------------------------------------------------------

void CAdmCatalogo::GetParam(long id, CParametros* out, char des, char tipo) {
  // Parameters are appended to out, which is not cleared first; a null list or an unknown item
  // adds nothing.
  if (out == nullptr) return;
  const tagITEMCATALOGO* item = GetItemFromId(id);
  if (item == nullptr) return;
  const INT_PTR start = GroupStart(id);
  const INT_PTR n = GroupLength(*item, start);
  // The record fields are BYTE and char may be signed: a char of -1 would never equal the byte 255
  // without this cast.
  const BYTE wantedDes = static_cast<BYTE>(des);
  const BYTE wantedTipo = static_cast<BYTE>(tipo);
  for (INT_PTR i = 0; i < n; ++i) {
    const tagPARAMETRO& p = m_parametros->ElementAt(start + i);
    bool taken;
    // The two special values of des are tested first and ignore tipo. For the tests' item 40 both
    // take only "Periodo": "Fuente" is a data identifier and also the first parameter.
    if (des == PARAM_FILTRO_SIN_FUENTES)
      taken = p.Tipo != PARAM_TIPO_DATAIDENTIFIER && p.DesFormal != PARAM_DES_SALIDA;
    else if (des == PARAM_FILTRO_ENTRADAS_MENOS_PRIMERA)
      taken = i != 0 && p.DesFormal == PARAM_DES_ENTRADA;
    else
      taken = (p.Tipo == wantedTipo || wantedTipo == PARAM_TIPO_CUALQUIERA) &&
              (p.DesFormal == wantedDes || wantedDes == PARAM_DES_CUALQUIERA);
    if (taken) out->Add(p);
  }
}

// Gives the Actual values of the chosen parameters. The caller owns the array, and gets null when
// the filter takes none.
SAFEARRAY* CAdmCatalogo::GetParam(long id, char des, char tipo) {
  CParametros list(1);
  GetParam(id, &list, des, tipo);
  return GetSafeArrayFromParam(list, 1);
}

SAFEARRAY* CAdmCatalogo::GetSafeArrayFromParam(const CParametros& params, int withFirst) {
  // With withFirst 0 the first parameter is left out: three parameters give first 1 and count 2,
  // stored at indexes 1 and 2.
  const INT_PTR first = withFirst != 0 ? 0 : 1;
  const INT_PTR count = params.GetSize() - first;
  if (count <= 0) return nullptr;
  // The lower bound is 1, which is why the index below is i + 1.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 1, static_cast<ULONG>(count));
  if (array == nullptr) AfxThrowMemoryException();
  for (INT_PTR i = 0; i < count; ++i) {
    LONG index = static_cast<LONG>(i + 1);
    // SafeArrayPutElement stores a copy of the value (VariantCopy).
    const VARIANT& value = params.GetAt(first + i).Actual;
    const HRESULT hr = SafeArrayPutElement(array, &index, const_cast<VARIANT*>(&value));
    if (FAILED(hr)) {
      // The throw leaves the function, so the array with the values copied so far has to be
      // destroyed first.
      SafeArrayDestroy(array);
      AfxThrowOleException(hr);
    }
  }
  return array;
}

int CAdmCatalogo::EsOptimizable(tagPARAMETRO& param) { return EsTipoOptimizable(param.Tipo) ? 1 : 0; }
