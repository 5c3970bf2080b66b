// The table file (".fgt") read from any bytes into a quote table that already holds a table, and
// by the reader of a file's symbols without a grid: a refused file leaves the table as it was, a
// read one is written back into bytes that another table reads into the same bytes, and both
// readers take or refuse the same files, the symbol reader handing back one code for each row of
// the file that holds a symbol.
#include "qt.h"

#include "base/codepage.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"

#include <stdlib.h>

#include <memory>

namespace {

// A table object and its grid without a window, as the alerts document keeps one.
struct Tabla {
  Tabla() : tabla(std::make_unique<CTablaConTicks>(nullptr, nullptr, nullptr)) {
    lista = new CListaTick(tabla.get(), nullptr);
    tabla->m_pLista = lista;
  }
  std::unique_ptr<CTablaConTicks> tabla;
  CListaTick* lista = nullptr;  // owned by the table object
};

// A table of two columns and two rows holding symbols, written by the table itself.
const std::string& Base() {
  static const std::string bytes = [] {
    Tabla t;
    CListaTick& l = *t.lista;
    l.SetNumberCols(3, FALSE);
    l.SetNumberRows(2, FALSE);
    l.QuickSetText(0, -1, "Código");
    const char* codigos[] = {"010001SAN", "010001TEF"};
    for (long r = 0; r < 2; ++r) {
      l.PonerCeldaCodigo(r, st_celda_codigo{orv::tablas::ValorComunic(-1, codigos[r], "Nombre", 'V', 2), 0, 0});
      l.QuickSetText(0, r, codigos[r] + 6);
      l.QuickSetText(1, r, "9.80");
    }
    return orv::fuzz::Stored(l);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A profile of the run's own: the table asks it where the quote-field list lies.
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (orv::fuzz::Scratch() + "config").c_str(), 1);
  orv::SetConfigRootForTest(orv::fuzz::Scratch() + "config");
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  orv::fuzz::StartQt();
  Base();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orv::fuzz::Text(data, size);
  Tabla t;
  if (!orv::fuzz::LoadFrom(*t.lista, Base()) || !t.lista->GetFicheroCorrecto())
    orv::fuzz::Fail("the base table does not load");
  const std::string antes = orv::fuzz::Stored(*t.lista);

  const bool leida = orv::fuzz::LoadFrom(*t.lista, bytes) && t.lista->GetFicheroCorrecto();
  if (!leida) {
    orv::fuzz::Check(orv::fuzz::Stored(*t.lista) == antes, "a refused file changed the table");
  } else {
    const std::string escrita = orv::fuzz::Stored(*t.lista);
    Tabla otra;
    orv::fuzz::Check(orv::fuzz::LoadFrom(*otra.lista, escrita) && otra.lista->GetFicheroCorrecto(),
                     "what a read table writes cannot be read back");
    orv::fuzz::Check(orv::fuzz::Stored(*otra.lista) == escrita, "what a read table writes reads back differently");
  }

  CStringArray codigos;
  CString consulta;
  const std::string ruta = orv::fuzz::WriteScratch("tabla.fgt", bytes);
  const bool simbolos = CListaTick::CargarTablaSimbolos(ruta.c_str(), codigos, consulta) != 0;
  orv::fuzz::Check(simbolos == leida, "the symbol reader and the table disagree on a file");
  if (simbolos) orv::fuzz::Check(consulta == t.lista->GetConsultaFija(), "the two readers read another query");
  return 0;
}
