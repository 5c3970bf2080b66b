// CAdmCatalogo: the catalog of analysis tools (indicators, paint bars, trading systems and table
// macros) with the parameters of every item, stored in "Catalogo.dat".
//
// Invariants kept by every change:
// - Items lie in ascending Id order. Codes are unique without regard to case, and so are ids of the
//   items that Add and Modify bring in (a file may still hold two items with one id; they load
//   and save unchanged).
// - The parameters of an item lie next to each other in the parameter list, in item order; the
//   item's group is the run of parameters carrying its Id, from the first one, NumeroParametros
//   long. Readers never take more than that run, so a damaged count cannot hand out another
//   item's parameters, and removing an item removes exactly its own run.
// - The catalog owns the extra values (InfoExtra) of its parameters.
//
// File "Catalogo.dat" (a serialisation archive without a header of its own, little-endian):
//   1. item count in the archive's count form (WORD, or 0xFFFF + DWORD), then 1296-byte records;
//   2. the parameter list in the CParametros archive form;
//   3. maker count in the count form, then 52-byte records;
//   4. four int32 counters: items of kind 1, of kind 0, of kind 2, of kind 3.
// A catalog without items writes nothing ("No hay datos en el catálogo. Imposible guardar.").
//
// Lookups by code, name and ProgID compare without regard to case; the maker of an item is matched
// exactly. Accessors by id and position answer an empty text, an empty value or 0 for an unknown
// id or a position outside the item's group, and setters then change nothing.
//
// The catalog has no lock: it is used on the GUI thread, and the data-source manager reads it
// under its own mutex.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/object.h"
#include "base/types.h"
#include "base/variant.h"
#include "catalogs/itemcatalogo.h"
#include "yrbcore/catvariant.h"
#include "yrbcore/parametros.h"

#include <memory>

class CArchive;

// Parameter filter codes of GetParam (besides a role to match exactly).
enum : char {
  PARAM_FILTRO_SIN_FUENTES = 4,      // every parameter but data-source inputs and output lines
  PARAM_FILTRO_ENTRADAS_MENOS_PRIMERA = 32  // every input but the group's first parameter
};

// The name of an item as lists, captions and messages show it. A built-in item's is its Nombre. A
// user item keeps in Nombre its project file's name ("MiMedia.vba", which the registration of
// projects compares), but shows as its code calls it: the project's name that begins its ProgID
// ("MiMedia" of "MiMedia.thisIndicator"); without one, the file's name without its ".vba"; and
// when that leaves nothing, its code.
CString NombreItemVisible(const tagITEMCATALOGO& item);

class CAdmCatalogo : public CObject {
  DECLARE_SERIAL(CAdmCatalogo)
public:
  CAdmCatalogo();
  ~CAdmCatalogo() override;
  CAdmCatalogo(const CAdmCatalogo&) = delete;
  CAdmCatalogo& operator=(const CAdmCatalogo&) = delete;

  // ---- Storage ---------------------------------------------------------------------------------

  // Reads the file (4096-byte archive buffer) and replaces the catalog with it. When the file
  // cannot be opened or read, the file error's message is shown, the catalog keeps what it had
  // and FALSE is returned. A file that is not a catalog (truncated, impossible counts, a foreign
  // class record, a value type the form cannot carry) throws CArchiveException to the caller; the
  // catalog keeps what it had then too.
  BOOL Load(CString path);
  // The safe save: the catalog is stored into a new temporary file "<dir>/Temp/Cat<n>.tmp",
  // which is flushed to disk and then put in place of `path` atomically (renamed over it; when
  // the two folders lie on different file systems, copied beside the target and renamed). A
  // failure is shown to the user ("No se han podido guardar los cambios en el catálogo.", then
  // the file error's own message) and leaves the target as it was; the temporary file never
  // stays behind. TRUE when the target was replaced. Exceptions other than file exceptions reach
  // the caller (the target untouched, the temporary file removed).
  BOOL Save(CString path);
  // The file layout above. Loading reads everything into new storage first and replaces the
  // catalog only when the whole file was read; the maker "Explorer" of kind 0 is added after the
  // makers unless present.
  void Serialize(CArchive& ar) override;

  // ---- Lookups ---------------------------------------------------------------------------------

  // The catalog's own record (writing through it changes the catalog), or null. Valid until the
  // next change of the item array.
  tagITEMCATALOGO* GetItemFromId(long id);
  tagITEMCATALOGO* GetItemFromCodigo(CString codigo);
  tagITEMCATALOGO* GetItemFromNombre(CString nombre);
  tagITEMCATALOGO* GetItemFromProgId(CString progId);
  // 1 when an item has that id or that code.
  int IsItem(long id, CString codigo);
  int ExisteCodigo(CString codigo);
  int ExisteNombre(CString nombre);
  // The id for a new user item: one more than the larger of 9999 and the highest id present.
  long GetUpperTsd();
  // For kinds 0 to 3 the counter of that kind; for any other value the number of items.
  long GetSize(int tipo);
  // Appends the ids of the items of that kind in catalog order (ITEM_TIPO_TODOS: every item).
  void GetItemIDs(CDWordArray& ids, char tipo);
  // Appends the ids of the items whose Vendor is `fabricante` exactly (empty: every item).
  void GetItemIDsFabricante(CDWordArray& ids, CString fabricante);
  // Fills the catalog's own text list with the names of the makers of that kind, in maker order,
  // and returns it.
  CStringArray* GetFabricantes(char tipo);

  // The number of items and an item by index (null outside the array).
  INT_PTR GetItemCount() const { return m_items.GetSize(); }
  const tagITEMCATALOGO* GetItemAt(INT_PTR index) const;
  // The makers, in the order they were added.
  INT_PTR GetFabricanteCount() const { return m_fabricantes.GetSize(); }
  const st_fabricante* GetFabricanteAt(INT_PTR index) const;
  // The whole parameter list, in item order (read-only).
  const CParametros& GetParametros() const { return *m_parametros; }

  // ---- Item fields by id -----------------------------------------------------------------------

  CString GetItemCodigo(long id);
  CString GetItemNombre(long id);
  // The name the user reads for the item (NombreItemVisible); empty for an unknown id.
  CString GetItemNombreVisible(long id);
  CString GetItemDescripcion(long id);
  int GetItemNumeroParametros(long id);
  int GetItemParamEntrada(long id);
  int GetItemParamSalida(long id);
  BYTE GetItemTipo(long id);
  BYTE GetItemOwner(long id);
  CString GetItemVendor(long id);
  CString GetItemProgId(long id);
  int GetItemWindow(long id);
  void SetItemWindow(long id, int window);
  int GetItemRepresentacionEscala(long id);
  void SetItemRepresentacionEscala(long id, int representacion);
  int GetItemEscala(long id);
  void SetItemEscala(long id, int escala);
  int GetMaxBarsBack(long id);
  void SetMaxBarsBack(long id, int barras);
  float GetCotaEscalaSuperior(long id);
  void SetCotaEscalaSuperior(long id, float cota);
  float GetCotaEscalaInferior(long id);
  void SetCotaEscalaInferior(long id, float cota);

  // ---- Parameter fields by item id and position within the item's group -----------------------

  CString GetParamNombre(long id, int pos);
  CString GetParamDescripcion(long id, int pos);
  BYTE GetParamDesFormal(long id, int pos);
  BYTE GetParamTipo(long id, int pos);
  double GetParamLimSuperior(long id, int pos);
  double GetParamLimInferior(long id, int pos);
  CCatVariant GetParamOriginal(long id, int pos);
  CCatVariant GetParamActual(long id, int pos);
  void SetParamActual(long id, int pos, CCatVariant valor);
  void SetParamActual(long id, CString nombre, CCatVariant valor);
  CCatVariant GetParamPredeterminado(long id, int pos);
  void SetParamPredeterminado(long id, int pos, CCatVariant valor);
  void SetParamPredeterminado(long id, CString nombre, CCatVariant valor);
  long GetParamRepresentacion(long id, int pos);
  void SetParamRepresentacion(long id, int pos, long representacion);
  void SetParamRepresentacion(long id, CString nombre, long representacion);
  DWORD GetParamColor(long id, int pos);
  void SetParamColor(long id, int pos, DWORD color);
  void SetParamColor(long id, CString nombre, DWORD color);
  // Replaces `valores` with copies of the parameter's extra values (empty when it has none).
  void GetInfoExtra(long id, int pos, CArrayCatVariant& valores);
  // Makes the parameter's extra values copies of `valores`. The file can only hold by-value
  // variants, so an array holding any other type changes nothing and gives FALSE.
  BOOL SetInfoExtra(long id, int pos, const CArrayCatVariant& valores);
  // The position of the item's first parameter named `nombre` (without regard to case), or the
  // item's NumeroParametros when none is.
  int GetParamPos(long id, CString nombre);

  // ---- Parameters for calculation and user code -------------------------------------------------

  // Appends to `out` copies (with extra values of their own) of the item's parameters that pass
  // the filter: des PARAM_FILTRO_SIN_FUENTES, des PARAM_FILTRO_ENTRADAS_MENOS_PRIMERA, or else
  // the role `des` (16: any) and the type `tipo` (10: any).
  void GetParam(long id, CParametros* out, char des, char tipo);
  // The filtered parameters' current values as GetSafeArrayFromParam(list, 1) gives them.
  SAFEARRAY* GetParam(long id, char des, char tipo);
  // A one-dimensional SAFEARRAY of VARIANT, lower bound 1, holding a copy of each parameter's
  // Actual value in list order, without the list's first parameter when withFirst is 0. Null
  // when no value remains. The caller destroys it (SafeArrayDestroy).
  static SAFEARRAY* GetSafeArrayFromParam(const CParametros& params, int withFirst);
  // 0 for data-source, price and list parameters (types 7, 8 and 14), else 1.
  static int EsOptimizable(tagPARAMETRO& param);

  // ---- Changes ---------------------------------------------------------------------------------

  // Adds the item and its NumeroParametros parameters from `params` (their Id is set to the
  // item's id in the caller's array; the catalog keeps copies). An item with Id 0 gets
  // GetUpperTsd(). Returns 0 and changes nothing when an item has the code or the (nonzero) id
  // already, or when the parameter count is negative or the parameters are missing; else 1.
  int Add(tagITEMCATALOGO item, tagPARAMETRO* params);
  // Replaces the item with the given code: 0 when no item has that code, or when the given Id
  // belongs to another item; else the stored item and its own parameters are removed, the given
  // one added as Add does (an Id of 0 keeps the stored item's id), and 1 returned.
  int Modify(tagITEMCATALOGO item, tagPARAMETRO* params);
  // Removes the stored item with the given record's code, its own parameter group and one from
  // its kind's counter. 0 when no item has that code.
  int Delete(tagITEMCATALOGO item);
  // Removes the item with that id, its parameters and one from its kind's counter.
  void RemoveItem(long id);
  // As above; with onlyUser nonzero a built-in item (Owner 0) is left alone and 0 returned.
  int RemoveItem(long id, int onlyUser);
  // Recounts the four counters from the items.
  void SetContadores();

  // ---- Changes since the catalog was read -------------------------------------------------------

  // TRUE once the catalog changed (Add, Modify, Delete, RemoveItem, a new maker and every setter
  // of an item or parameter field) since it was made, read whole by Load or saved. A caller that
  // writes through a record pointer (GetItemFrom...) marks the change itself.
  BOOL IsModificado() const { return m_bModificado; }
  void SetModificado(BOOL bModificado = TRUE) { m_bModificado = bModificado; }
  // 1 when a maker with that name and kind exists; otherwise appends it and returns its index.
  int AddFabricante(st_fabricante fabricante);

private:
  INT_PTR IndexFromId(long id) const;
  INT_PTR IndexFromCodigo(const CString& codigo) const;
  // First parameter of the group of `id` and the group's length (0 when it has none).
  INT_PTR GroupStart(long id) const;
  INT_PTR GroupLength(const tagITEMCATALOGO& item, INT_PTR start) const;
  // The parameter at `pos` of the item's group, or null.
  tagPARAMETRO* Param(long id, int pos);
  tagPARAMETRO* ParamByName(long id, const CString& nombre);
  void RemoveAtIndex(INT_PTR index);
  void CountItem(BYTE tipo, int delta);
  void SerializeLoad(CArchive& ar);

  std::unique_ptr<CParametros> m_parametros;        // owns the extra values of its parameters
  CArray<tagITEMCATALOGO, const tagITEMCATALOGO&> m_items;
  CArray<st_fabricante, const st_fabricante&> m_fabricantes;
  CStringArray m_listaFabricantes;                  // what GetFabricantes hands out
  std::int32_t m_contadores[4] = {0, 0, 0, 0};       // items of kind 1, 0, 2, 3 (file order)
  BOOL m_bModificado = FALSE;
};
