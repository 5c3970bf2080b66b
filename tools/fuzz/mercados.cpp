// "Mercados.dat" read from any bytes into a table that already holds a market: a refused file
// leaves the table as it was, a read one is written back into the bytes it reads again, and the
// look-ups of every market read (its weekly sessions, decimals, time difference) stay inside it.
#include "fuzz.h"

#include "base/fields.h"
#include "markets/mercados.h"

namespace {

const std::string& Baseline() {
  static const std::string bytes = [] {
    CAdmMercados mercados;
    st_mercado mercado{};
    orv::SetTextField(mercado.Codigo, "MC");
    orv::SetTextField(mercado.Nombre, "Mercado Continuo");
    mercado.NumDecimales = 2;
    mercados.Add(mercado);
    return orv::fuzz::Stored(mercados);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CAdmMercados mercados;
  if (!orv::fuzz::LoadFrom(mercados, Baseline())) orv::fuzz::Fail("the baseline table does not load");
  orv::fuzz::CheckArchiveReader(mercados, orv::fuzz::Text(data, size));
  for (int i = 0; i < mercados.GetSize() && i < 64; ++i) {
    const st_mercado* mercado = mercados.GetItem(i);
    const CString codigo = orv::GetTextField(mercado->Codigo);
    const CString nombre = orv::GetTextField(mercado->Nombre);
    CAdmMercados::Horario horario;
    mercados.GetHorario(codigo, &horario);
    mercados.GetHorarioNombre(nombre, &horario);
    mercados.GetNumDecimales(codigo);
    mercados.GetDifHoraria(nombre);
    mercados.GetPosNombre(nombre);
  }
  return 0;
}
