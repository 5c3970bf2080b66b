// The data server's news readers from any bytes: an item file is refused with a reason or gives a
// record of exactly ten separators with nothing that breaks a tick line; a query text is a query
// only with an agency code; the page of any path and query is an answer.
#include "fuzz.h"

#include "livaro/noticias.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orv::fuzz::Text(data, size);
  std::string motivo;
  if (auto n = orv::livaro::LeerNoticia(bytes, &motivo)) {
    orv::fuzz::Check(std::count(n->registro.begin(), n->registro.end(), '\x02') == 10,
                     "an item's record does not hold exactly ten separators");
    orv::fuzz::Check(n->registro.find_first_of("\t\r\n") == std::string::npos, "an item's record breaks a tick line");
    orv::fuzz::Check(!n->agencia.empty() && !n->titular.empty() && n->id > 0, "an item lacks a required value");
    orv::fuzz::Check(n->agencia.find_first_of("\t\r\n\x02") == std::string::npos, "an agency code breaks a tick line");
    orv::livaro::CIndiceNoticias indice;
    const std::int32_t id = n->id;
    indice.Poner(std::make_shared<const orv::livaro::NoticiaLivaro>(std::move(*n)));
    const auto pagina =
        orv::livaro::ResponderPagina(&indice, orv::livaro::kRutaPaginaNoticia, "Id=" + std::to_string(id));
    orv::fuzz::Check(pagina.estado == 200, "a stored item has no page");
  } else {
    orv::fuzz::Check(!motivo.empty(), "a refused item gave no reason");
  }
  if (auto q = orv::livaro::LeerConsultaNoticias(bytes, nullptr))
    orv::fuzz::Check(!q->agencia.empty(), "a query without an agency code");
  const std::size_t corte = bytes.find('?');
  const auto r = orv::livaro::ResponderPagina(
      nullptr, bytes.substr(0, corte), corte == std::string_view::npos ? std::string_view{} : bytes.substr(corte + 1));
  orv::fuzz::Check(r.estado == 404 && !r.cuerpo.empty(), "a page without items answered something else");
  return 0;
}
