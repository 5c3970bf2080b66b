// The horizontal ticker's code-list file (".tkh") read from any bytes as a workspace brings a
// ticker back: CTickerH::SetCommand with the file's path in field 1850 and no code fields, on a
// ticker that shows a code already. Reading leaves the file as it was and appends: the code the
// ticker had stays first, every code taken is one the protocol can carry, and what the ticker
// holds at the end (all of it, also after a damaged file) goes to the feed in one registration. A
// file read whole is written again by the ticker's own command, and a new ticker reads that file
// into the same codes and the same bytes.
#include "qt.h"

#include "profile/profile.h"
#include "tickerband/listaticker.h"
#include "tickerband/tickerh.h"
#include "utilkit/cmdgenerator.h"

#include <stdlib.h>

#include <iterator>
#include <vector>

namespace {

// The feed: keeps the codes of the last registration that reached it.
class Feed : public CObjectYrb {
public:
  int veces = 0;
  std::vector<CString> codigos;
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int) override {
    ++veces;
    codigos.clear();
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) codigos.push_back(lista[i].GetCodigo());
    return 1;
  }
};

std::string Leer(const std::string& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

CString Comando(const std::string& ruta) {
  CCmdGenerator cmd(0);
  cmd.Add(CTickerH::CAMPO_ARCHIVO, CString(ruta));
  return cmd.GetCommand();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (orv::fuzz::Scratch() + "config").c_str(), 1);
  orv::fuzz::StartQt();
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  // The first strip loads the fonts, which takes over a second under the sanitizers: done here, it
  // does not pass for a hang of the first input of every job.
  { CTickerH primero; }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orv::fuzz::Text(data, size);
  const std::string ruta = orv::fuzz::WriteScratch("lista.tkh", bytes);

  Feed feed;
  CTickerH ticker;
  st_lista_ticker lista;
  lista.strRuta = "lista";
  lista.aCodigos.Add("010001SAN");
  ticker.Inicializa(&feed, reinterpret_cast<long*>(&lista));
  feed.veces = 0;

  const bool leido = ticker.SetCommand(Comando(ruta)) != FALSE;
  orv::fuzz::Check(Leer(ruta) == bytes, "reading the code list changed its file");
  const CStringArray& codigos = ticker.GetCodigos();
  orv::fuzz::Check(codigos.GetSize() >= 1 && codigos[0] == "010001SAN", "reading the code list lost the code shown");
  for (INT_PTR i = 0; i < codigos.GetSize(); ++i)
    orv::fuzz::Check(CTickerH::CodigoValido(codigos[i]) != FALSE, "a code the protocol cannot carry was taken");
  orv::fuzz::Check(feed.veces == 1 && feed.codigos.size() == static_cast<std::size_t>(codigos.GetSize()),
                   "the codes held were not registered once");
  for (INT_PTR i = 0; i < codigos.GetSize(); ++i)
    orv::fuzz::Check(feed.codigos[static_cast<std::size_t>(i)] == st_registrar_simbolo(codigos[i]).GetCodigo(),
                     "another code was registered than the one held");
  if (!leido) return 0;

  // The ticker's command writes its list into its file again; a new ticker reads that file back.
  ticker.GetCommand();
  const std::string escrito = Leer(ruta);
  Feed otroFeed;
  CTickerH otro;
  otro.Inicializa(&otroFeed, nullptr);
  orv::fuzz::Check(otro.SetCommand(Comando(ruta)) != FALSE, "the code list a ticker wrote cannot be read back");
  orv::fuzz::Check(otro.GetCodigos().GetSize() == codigos.GetSize(), "the code list a ticker wrote reads back differently");
  for (INT_PTR i = 0; i < codigos.GetSize(); ++i)
    orv::fuzz::Check(otro.GetCodigos()[i] == codigos[i], "the code list a ticker wrote reads back differently");
  orv::fuzz::Check(orv::fuzz::Stored(otro) == escrito, "the code list a ticker wrote is written back differently");
  return 0;
}
