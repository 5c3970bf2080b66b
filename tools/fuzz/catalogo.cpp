// "Catalogo.dat" read from any bytes into a catalog that already holds an item: a refused file
// leaves the catalog as it was, a read one is written back into the bytes it reads again, and
// every look-up by id and position stays inside the item's own parameters whatever counts the
// file gave.
#include "fuzz.h"

#include "base/fields.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"

namespace {

// The catalog every input is read over: one indicator with one input.
const std::string& Baseline() {
  static const std::string bytes = [] {
    CAdmCatalogo cat;
    tagITEMCATALOGO item{};
    item.Id = 40;
    orv::SetTextField(item.Codigo, "MEDIA");
    orv::SetTextField(item.Vendor, "Kov");
    item.NumeroParametros = 1;
    item.ParamEntrada = 1;
    tagPARAMETRO periodo;
    periodo.SetNombre("Periodo");
    periodo.DesFormal = PARAM_DES_ENTRADA;
    periodo.Tipo = PARAM_TIPO_LONG;
    periodo.Actual = 14.0;
    if (cat.Add(item, &periodo) != 1) orv::fuzz::Fail("the baseline catalog cannot be built");
    return orv::fuzz::Stored(cat);
  }();
  return bytes;
}

// Walks every item's look-ups, including positions just outside its parameters.
void UseItems(CAdmCatalogo& cat) {
  for (INT_PTR i = 0; i < cat.GetItemCount(); ++i) {
    const long id = cat.GetItemAt(i)->Id;
    const int n = cat.GetItemNumeroParametros(id);
    for (int pos = -1; pos <= n + 1 && pos <= 64; ++pos) {
      cat.GetParamNombre(id, pos);
      cat.GetParamActual(id, pos);
      cat.GetParamTipo(id, pos);
      CArrayCatVariant extra;
      cat.GetInfoExtra(id, pos, extra);
    }
    CParametros copia(1);
    cat.GetParam(id, &copia, PARAM_DES_CUALQUIERA, PARAM_TIPO_CUALQUIERA);
    if (SAFEARRAY* values = cat.GetParam(id, PARAM_FILTRO_SIN_FUENTES, PARAM_TIPO_CUALQUIERA))
      SafeArrayDestroy(values);
    cat.GetItemCodigo(id);
    cat.GetParamPos(id, "Periodo");
  }
  for (char tipo = 0; tipo < 4; ++tipo) cat.GetFabricantes(tipo);
  CDWordArray ids;
  cat.GetItemIDs(ids, ITEM_TIPO_TODOS);
  cat.GetUpperTsd();
  // Removing an item takes exactly its own parameters with it.
  if (cat.GetItemCount() > 0) {
    cat.RemoveItem(cat.GetItemAt(0)->Id);
    orv::fuzz::Stored(cat);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::SilenceMessageBoxes();
  Baseline();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CAdmCatalogo cat;
  if (!orv::fuzz::LoadFrom(cat, Baseline())) orv::fuzz::Fail("the baseline catalog does not load");
  orv::fuzz::CheckArchiveReader(cat, orv::fuzz::Text(data, size));
  UseItems(cat);
  return 0;
}
