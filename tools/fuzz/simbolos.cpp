// "Simbolos.dat" loaded from any bytes as the workstation loads it (the file, the time differences
// of the markets, the sessions moved to local time) over a database that already holds a symbol: a
// refused file leaves the database as it was, a loaded one is written back into bytes that read
// again the same, and the look-ups and the place of each symbol's price files use its fields
// safely whatever they hold.
#include "fuzz.h"

#include "base/fields.h"
#include "externallink/lectorprecios.h"
#include "markets/mercados.h"
#include "symbols/simbolosorvantis.h"

namespace {

CAdmMercados& Mercados() {
  static CAdmMercados mercados;
  static const bool filled = [] {
    st_mercado mercado{};
    orv::SetTextField(mercado.Codigo, "MC");
    orv::SetTextField(mercado.Nombre, "Mercado Continuo");
    mercado.DifHoraria = 1;
    return mercados.Add(mercado) == 1;
  }();
  if (!filled) orv::fuzz::Fail("the market table cannot be built");
  return mercados;
}

const std::string& Baseline() {
  static const std::string bytes = [] {
    CAdmSimbolos simbolos;
    tagSIMBOLO simbolo{};
    orv::SetTextField(simbolo.Codigo, "01TEF");
    orv::SetTextField(simbolo.Mercado, "MC");
    orv::SetTextField(simbolo.Nombre, "Telefónica");
    simbolo.Tipo = 'V';
    simbolos.Add(simbolo);
    return orv::fuzz::Stored(simbolos);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::SilenceMessageBoxes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("Simbolos.dat", orv::fuzz::Text(data, size));
  CAdmSimbolosOrvantis simbolos(&Mercados());
  if (!orv::fuzz::LoadFrom(simbolos, Baseline())) orv::fuzz::Fail("the baseline database does not load");
  const std::string before = orv::fuzz::Stored(simbolos);
  int loaded = 0;
  if (!orv::fuzz::Attempt([&] { loaded = simbolos.Load(CString(path.c_str())); }) || loaded == 0) {
    orv::fuzz::Check(orv::fuzz::Stored(simbolos) == before, "a refused file changed the symbol database");
    return 0;
  }
  const std::string written = orv::fuzz::Stored(simbolos);
  CAdmSimbolos again;
  orv::fuzz::Check(orv::fuzz::LoadFrom(again, written), "a loaded database cannot be read back");
  orv::fuzz::Check(orv::fuzz::Stored(again) == written, "a loaded database reads back differently");

  for (int i = 0; i < simbolos.GetSize() && i < 64; ++i) {
    const tagSIMBOLO& simbolo = *simbolos.GetItem(static_cast<long>(i));
    const CString codigo = orv::GetTextField(simbolo.Codigo);
    const CString mercado = orv::GetTextField(simbolo.Mercado);
    const CString vendor = orv::GetTextField(simbolo.DataVendor);
    simbolos.GetItems(vendor, codigo);
    simbolos.GetPath(vendor, mercado, codigo);
    simbolos.GetMercado(codigo);
    RutaBasePrecios("/datos/Livaro/Datos/", simbolo);
  }
  return 0;
}
