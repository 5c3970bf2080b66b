// The vertical ticker's file (".bin": the grid kit's layout block, the sort state and the codes)
// read from any bytes as "Abrir..." reads it (CTicker::CargarGrid on a scratch file), into a
// ticker below a feed that shows two codes in three columns already. A refused file leaves the
// ticker as it was and passes nothing to the feed; a read one makes the ticker's selection the
// file's codes, registered with the feed, and what the ticker then writes a new ticker reads into
// the same bytes.
//
// FUZZ_TICKER_SEMILLAS=FOLDER writes into FOLDER the seeds: tickers the ticker itself wrote.
#include "qt.h"

#include "profile/profile.h"
#include "tickercolumn/tablatickerticks.h"
#include "tickercolumn/ticker.h"

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The feed: what the ticker's feed object passes up.
class Feed : public CObjectYrb {
public:
  int llamadas = 0;
  std::vector<CString> altas;
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int) override {
    ++llamadas;
    altas.clear();
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) altas.push_back(lista[i].GetCodigo());
    return 1;
  }
  int RegistrarSimbolo(st_registrar_simbolo, int) override {
    ++llamadas;
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo) override {
    ++llamadas;
    return 1;
  }
};

// A ticker as its chart panel builds it, without a window: the feed object below the feed, the
// ticker as its grid (the feed object owns it).
struct Ticker {
  explicit Ticker(Feed& feed) : tabla(std::make_unique<CTablaTickerTicks>(nullptr, nullptr, nullptr)) {
    feed.AddLink(tabla.get());
    ticker = new CTicker(tabla.get(), nullptr);
    tabla->m_pLista = ticker;
  }
  std::unique_ptr<CTablaTickerTicks> tabla;
  CTicker* ticker = nullptr;
};

// The bytes a ticker writes into its file.
std::string Escrito(CTicker& ticker) { return orv::fuzz::Stored(ticker); }

// A ticker of three columns and two codes, sorted by its second column, as it writes itself.
std::string Base(int columnas, std::vector<const char*> codigos, int orden) {
  Feed feed;
  Ticker t(feed);
  CTicker& k = *t.ticker;
  k.SetNumberCols(columnas, FALSE);
  const char* cabeceras[] = {"Hora", "Último", "Vol. Último", "Comprador"};
  for (int c = 0; c < columnas; ++c) {
    k.QuickSetText(c, -1, cabeceras[c % 4]);
    k.SetColWidth(c, 60 + 10 * c);
  }
  CStringArray lista;
  for (const char* c : codigos) lista.Add(c);
  k.PonerSimbolos(lista);
  k.SetEstadoOrden(orden, 1, 0);
  return Escrito(k);
}

const std::string& Base() {
  static const std::string bytes = Base(3, {"010001SAN", "010001.IBEX"}, 1);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (orv::fuzz::Scratch() + "config").c_str(), 1);
  orv::fuzz::StartQt();
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  Base();
  if (const char* carpeta = ::getenv("FUZZ_TICKER_SEMILLAS")) {
    const std::string c = std::string(carpeta) + "/";
    const auto escribir = [&](const char* nombre, const std::string& bytes) {
      std::ofstream(c + nombre, std::ios::binary) << bytes;
    };
    escribir("dos-codigos", Base());
    escribir("sin-codigos", Base(1, {}, -2));
    escribir("cuatro-columnas", Base(4, {"010001TEF", "010001SAN", "030310CENTRAL.NEWS"}, 3));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orv::fuzz::Text(data, size);
  const std::string ruta = orv::fuzz::WriteScratch("ticker.bin", bytes);

  Feed feed;
  Ticker t(feed);
  {
    const std::string base = orv::fuzz::WriteScratch("base.bin", Base());
    if (t.ticker->CargarGrid(base.c_str()) != 1) orv::fuzz::Fail("the base ticker does not read");
  }
  const std::string antes = Escrito(*t.ticker);
  feed.llamadas = 0;

  if (t.ticker->CargarGrid(ruta.c_str()) != 1) {
    orv::fuzz::Check(Escrito(*t.ticker) == antes, "a refused file changed the ticker");
    orv::fuzz::Check(feed.llamadas == 0, "a refused file reached the feed");
    return 0;
  }
  const CStringArray& seleccion = *t.ticker->GetSimbolosSeleccionados();
  const auto& registros = t.ticker->GetRegistros();
  orv::fuzz::Check(registros.GetSize() == seleccion.GetSize(), "the selection and its registrations differ");
  for (INT_PTR i = 0; i < seleccion.GetSize(); ++i)
    orv::fuzz::Check(registros.GetAt(i).GetCodigo() == seleccion[i], "a code is registered as another");

  const std::string escrito = Escrito(*t.ticker);
  Feed otroFeed;
  Ticker otro(otroFeed);
  const std::string copia = orv::fuzz::WriteScratch("copia.bin", escrito);
  orv::fuzz::Check(otro.ticker->CargarGrid(copia.c_str()) == 1, "what a read ticker writes cannot be read back");
  orv::fuzz::Check(Escrito(*otro.ticker) == escrito, "what a read ticker writes reads back differently");
  return 0;
}
