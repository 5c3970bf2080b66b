/*
 * Turns a folder of text files into news items and serves them as tick lines and HTML pages.
 * Escanear reads new or changed files through LeerNoticia, builds a fresh CIndiceNoticias from the
 * items that parsed, sorts it and puts it in place of the old one. Queries go from
 * LeerConsultaNoticias to Responder and come back as lines; pages go through ResponderPagina,
 * which looks an item up by its id alone. Items are shared as constant pointers, so an unchanged
 * file's item passes from one index to the next without being read again.
 */
#include "livaro/noticias.h"

#include "base/codepage.h"
#include "base/cstring.h"
#include "realtimefeed/protocolo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace orv::livaro {

namespace fs = std::filesystem;

namespace {

bool EsBlanco(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Recortar(std::string_view s) {
  while (!s.empty() && EsBlanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && EsBlanco(s.back())) s.remove_suffix(1);
  return s;
}

bool IgualSinMayusculas(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Folds A to Z only; bytes outside that range must match exactly.
           const auto menor = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return menor(x) == menor(y);
         });
}

bool EsUtf8(std::string_view s) {
  // DecodeUtf8 moves p forward itself, which is what ends the loop. An empty text counts as valid.
  const char* p = s.data();
  const char* fin = p + s.size();
  while (p < fin)
    if (DecodeUtf8(p, fin) == kInvalidUtf8) return false;
  return true;
}

// Counts characters and not bytes, so "ñ" is 1 although it takes two bytes; the limit on agency
// codes is measured this way.
std::size_t Caracteres(std::string_view utf8) {
  std::size_t n = 0;
  const char* p = utf8.data();
  const char* fin = p + utf8.size();
  while (p < fin) {
    DecodeUtf8(p, fin);
    ++n;
  }
  return n;
}

// A value of a header line: control bytes (0x02, tab, CR, LF among them) become blanks, so that
// the value can travel inside a record and a tick line.
std::string LimpiarValor(std::string_view v) {
  std::string s(v);
  // Without the cast, the bytes of accented letters would be negative where char is signed and
  // would be blanked as control bytes.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = ' ';
  return std::string(Recortar(s));
}

bool Digitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal id from 1 to 2147483647 (leading zeros allowed), or 0.
std::int32_t IdDecimal(std::string_view s) {
  if (!Digitos(s)) return 0;
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  // Tested after the leading zeros are gone, so "0000000000042" is still 42. Ten digits fit a long
  // long, which keeps stoll from throwing; "2147483648" gets this far and fails the range test
  // below.
  if (s.size() > 10) return 0;
  const long long v = std::stoll(std::string(s));
  return v >= 1 && v <= 2147483647LL ? std::int32_t(v) : 0;
}

// The month must be 1 to 12, since it indexes the table directly.
int DiasDelMes(int mes, int ano) {
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bisiesto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return mes == 2 && bisiesto ? 29 : dias[mes - 1];
}

// "dd/mm/yyyy" -> YYYYMMDD, or 0.
long FechaDeTexto(std::string_view s) {
  // Both digits of day and month are required: "05/03/2026" gives 20260305, and "5/3/2026" is
  // refused.
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return 0;
  if (!Digitos(s.substr(0, 2)) || !Digitos(s.substr(3, 2)) || !Digitos(s.substr(6, 4))) return 0;
  const int d = std::stoi(std::string(s.substr(0, 2)));
  const int m = std::stoi(std::string(s.substr(3, 2)));
  const int a = std::stoi(std::string(s.substr(6, 4)));
  // The month is checked before DiasDelMes is called, so the order of these tests matters.
  if (a < 1900 || m < 1 || m > 12 || d < 1 || d > DiasDelMes(m, a)) return 0;
  return long(a) * 10000 + m * 100 + d;
}

// "HH:MM" -> HHMM, or -1.
int HoraDeTexto(std::string_view s) {
  // The failure value is -1 because 0 is a real time, "00:00"; "09:05" gives 905.
  if (s.size() != 5 || s[2] != ':' || !Digitos(s.substr(0, 2)) || !Digitos(s.substr(3, 2))) return -1;
  const int h = std::stoi(std::string(s.substr(0, 2)));
  const int m = std::stoi(std::string(s.substr(3, 2)));
  return h <= 23 && m <= 59 ? h * 100 + m : -1;
}

bool EsCualquiera(std::string_view filtro) { return filtro == "*" || filtro == "TODOS"; }

}  // namespace

std::string EmpresaDeRegistro(std::string_view codigo) {
  const char* p = codigo.data();
  const char* fin = p + codigo.size();
  // Skips six whole characters, not bytes, so that a multi-byte one is not cut; a code of six or
  // fewer gives an empty field.
  for (int i = 0; i < 6 && p < fin; ++i) DecodeUtf8(p, fin);
  return std::string(p, fin);
}

std::string FormarRegistroNoticia(const NoticiaLivaro& n) {
  std::string r;
  // Extra 1 and extra 2, the two fields before the headline, stay empty.
  for (const std::string& campo : {std::to_string(n.id), n.fecha, n.hora, n.tipo, n.region, n.idioma,
                                   EmpresaDeRegistro(n.empresa), n.prioridad, std::string(), std::string()}) {
    r += campo;
    r += kSeparadorNoticia;
  }
  r += n.titular;
  return r;
}

std::string LineaNoticiaNueva(const NoticiaLivaro& n) { return n.agencia + '\t' + n.registro; }

std::optional<NoticiaLivaro> LeerNoticia(std::string_view bytes, std::string* motivo) {
  // Gives the reason when the caller wants one and returns the empty result, so each refusal below
  // is a single return.
  const auto rechazo = [&](std::string texto) -> std::optional<NoticiaLivaro> {
    if (motivo) *motivo = std::move(texto);
    return std::nullopt;
  };
  // Checked before the conversion, so the limit applies to the bytes as they came.
  if (bytes.size() > kMaxArchivoNoticia) return rechazo("mayor de 64 KiB");
  std::string texto = EsUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
  // A byte order mark left in place would become part of the first key, which would then match no
  // name.
  if (texto.rfind("\xEF\xBB\xBF", 0) == 0) texto.erase(0, 3);

  // These views point into texto, which must not change from here on.
  std::vector<std::string_view> lineas;
  for (std::string_view resto = texto; !resto.empty();) {
    const std::size_t nl = resto.find('\n');
    lineas.push_back(resto.substr(0, nl));
    resto = nl == std::string_view::npos ? std::string_view{} : resto.substr(nl + 1);
  }

  NoticiaLivaro n;
  bool hayAgencia = false, hayId = false, hayTitular = false;
  std::size_t i = 0;
  // The header runs to the first blank line, so a file that starts with one has no header and is
  // refused for lack of «Agencia». Unknown keys are passed over, and of a repeated key the last
  // value stays.
  for (; i < lineas.size(); ++i) {
    const std::string_view linea = Recortar(lineas[i]);
    if (linea.empty()) break;
    // The first colon divides the line, so "Hora: 09:30" keeps "09:30" whole as its value.
    const std::size_t dos = linea.find(':');
    if (dos == std::string_view::npos)
      return rechazo("la línea " + std::to_string(i + 1) + " de la cabecera no tiene la forma «Clave: valor»");
    const std::string_view clave = Recortar(linea.substr(0, dos));
    const std::string valor = LimpiarValor(linea.substr(dos + 1));
    if (IgualSinMayusculas(clave, "Agencia")) {
      if (valor.empty()) return rechazo("«Agencia» vacía");
      if (Caracteres(valor) > kMaxCodigoAgencia)
        return rechazo("el código de agencia «" + valor + "» pasa de " + std::to_string(kMaxCodigoAgencia) +
                       " caracteres");
      n.agencia = valor;
      hayAgencia = true;
    } else if (IgualSinMayusculas(clave, "Id")) {
      n.id = IdDecimal(valor);
      if (n.id == 0) return rechazo("«Id» no es un número de 1 a 2147483647: «" + valor + "»");
      hayId = true;
    } else if (IgualSinMayusculas(clave, "Titular")) {
      if (valor.empty()) return rechazo("«Titular» vacío");
      n.titular = valor;
      hayTitular = true;
    } else if (IgualSinMayusculas(clave, "Fecha")) {
      // An empty date is allowed and gets the key 0, the same value FechaDeTexto returns for a bad
      // one; the test on valor below tells the two apart. The time works likewise with -1.
      n.claveFecha = valor.empty() ? 0 : FechaDeTexto(valor);
      if (!valor.empty() && n.claveFecha == 0) return rechazo("«Fecha» no es una fecha dd/mm/aaaa: «" + valor + "»");
      n.fecha = valor;
    } else if (IgualSinMayusculas(clave, "Hora")) {
      n.claveHora = valor.empty() ? -1 : HoraDeTexto(valor);
      if (!valor.empty() && n.claveHora < 0) return rechazo("«Hora» no es una hora HH:MM: «" + valor + "»");
      n.hora = valor;
    } else if (IgualSinMayusculas(clave, "Prioridad")) {
      // Unlike the date and the time, a priority line that is present must have a value, and in
      // capitals.
      if (valor != "N" && valor != "U") return rechazo("«Prioridad» no es N ni U: «" + valor + "»");
      n.prioridad = valor;
    } else if (IgualSinMayusculas(clave, "Tipo")) {
      n.tipo = valor;
    } else if (IgualSinMayusculas(clave, "Region")) {
      n.region = valor;
    } else if (IgualSinMayusculas(clave, "Idioma")) {
      n.idioma = valor;
    } else if (IgualSinMayusculas(clave, "Empresa")) {
      n.empresa = valor;
    }
  }
  if (!hayAgencia) return rechazo("falta «Agencia»");
  if (!hayId) return rechazo("falta «Id»");
  if (!hayTitular) return rechazo("falta «Titular»");

  // The story: paragraphs separated by empty lines, the lines of a paragraph joined by a blank.
  std::string parrafo;
  // The index stands on the blank line that ended the header, so it is moved on first. The loop
  // goes one step past the last line, where a made-up empty line closes the final paragraph. If
  // the header filled the whole file, it does not run at all.
  for (++i; i <= lineas.size(); ++i) {
    const std::string_view linea = i < lineas.size() ? Recortar(lineas[i]) : std::string_view{};
    if (linea.empty()) {
      if (!parrafo.empty()) n.parrafos.push_back(std::move(parrafo));
      // Brings the moved-from string back to a known empty state before the next paragraph.
      parrafo.clear();
      continue;
    }
    if (!parrafo.empty()) parrafo += ' ';
    parrafo += linea;
  }
  // Done last because the record copies the fields, which must all have their values by now.
  n.registro = FormarRegistroNoticia(n);
  return n;
}

// ---- queries ----------------------------------------------------------------------------------

std::optional<ConsultaNoticias> LeerConsultaNoticias(std::string_view texto, std::string* motivo) {
  const auto rechazo = [&](std::string t) -> std::optional<ConsultaNoticias> {
    if (motivo) *motivo = std::move(t);
    return std::nullopt;
  };
  std::vector<std::string> campos;
  std::size_t desde = 0;
  // Each field is closed by the separator, the last one included, so five fields need five of
  // them. Afterwards desde stands just past the last separator, and text left beyond it means an
  // unfinished query.
  for (std::size_t p; (p = texto.find(kSeparadorNoticia, desde)) != std::string_view::npos; desde = p + 1)
    campos.emplace_back(texto.substr(desde, p - desde));
  if (desde != texto.size()) return rechazo("el texto no acaba en 0x02");
  if (campos.size() != 5) return rechazo(std::to_string(campos.size()) + " campos en lugar de 5");
  if (campos[0].empty()) return rechazo("sin código de agencia");
  if (Caracteres(campos[0]) > kMaxCodigoAgencia) return rechazo("código de agencia de más de 22 caracteres");
  return ConsultaNoticias{campos[0], campos[1], campos[2], campos[3], campos[4]};
}

bool TipoPasaFiltro(std::string_view filtro, std::string_view tipo) {
  if (EsCualquiera(filtro)) return true;
  // Needed because two separators in a row give an empty token: "A, B" splits into "A", "" and
  // "B", and the empty one would match an item without a type.
  if (tipo.empty()) return false;
  std::size_t i = 0;
  while (i < filtro.size()) {
    const std::size_t fin = filtro.find_first_of(" ,;", i);
    const std::string_view token = filtro.substr(i, fin == std::string_view::npos ? std::string_view::npos : fin - i);
    // Whole tokens are compared, so a filter "AB" does not let "A" through. An empty filter lets
    // no type through.
    if (token == tipo) return true;
    if (fin == std::string_view::npos) break;
    i = fin + 1;
  }
  return false;
}

bool PasaConsulta(const ConsultaNoticias& c, const NoticiaLivaro& n) {
  // Only the type filter may be a list; language and priority are a single value or one of the two
  // wildcards.
  return TipoPasaFiltro(c.tipo, n.tipo) && (EsCualquiera(c.idioma) || c.idioma == n.idioma) &&
         (EsCualquiera(c.prioridad) || c.prioridad == n.prioridad);
}

// ---- the index --------------------------------------------------------------------------------

bool CIndiceNoticias::Poner(Puntero n) {
  Agencia& a = m_porAgencia[n->agencia];
  // An id is unique within its agency: a second item with the same pair is refused before the
  // list, the general table or the total change.
  if (!a.porId.emplace(n->id, n).second) return false;
  // Two agencies may use the same id; emplace keeps the first, so BuscarPorId finds the item that
  // was put in earlier.
  m_porId.emplace(n->id, n);
  // The pointer is moved here, so the uses of n above must come first.
  a.lista.push_back(std::move(n));
  ++m_total;
  return true;
}

void CIndiceNoticias::Ordenar() {
  // Has to run after the last Poner and before Responder, which takes the newest items from the
  // end of each list.
  for (auto& [codigo, a] : m_porAgencia)
    std::sort(a.lista.begin(), a.lista.end(), [](const Puntero& x, const Puntero& y) { return x->MasAntiguaQue(*y); });
}

const std::vector<CIndiceNoticias::Puntero>* CIndiceNoticias::DeAgencia(const std::string& codigo) const {
  auto it = m_porAgencia.find(codigo);
  // The pointer leads into the index itself and is good only while that index lives; null means an
  // unknown agency.
  return it == m_porAgencia.end() ? nullptr : &it->second.lista;
}

const NoticiaLivaro* CIndiceNoticias::Buscar(const std::string& agencia, std::int32_t id) const {
  auto it = m_porAgencia.find(agencia);
  if (it == m_porAgencia.end()) return nullptr;
  auto n = it->second.porId.find(id);
  return n == it->second.porId.end() ? nullptr : n->second.get();
}

const NoticiaLivaro* CIndiceNoticias::BuscarPorId(std::int32_t id) const {
  auto it = m_porId.find(id);
  return it == m_porId.end() ? nullptr : it->second.get();
}

std::vector<const NoticiaLivaro*> CIndiceNoticias::Responder(const ConsultaNoticias& c) const {
  std::vector<const NoticiaLivaro*> out;
  const auto* lista = DeAgencia(c.agencia);
  if (!lista) return out;
  // Walks from the newest back, so that the limit drops the oldest matches, then the reverse
  // restores oldest first. With a limit of 2 and matches 1 to 5 it gathers 5 and 4 and returns 4,
  // 5.
  for (auto it = lista->rbegin(); it != lista->rend() && out.size() < kMaxNoticiasConsulta; ++it)
    if (PasaConsulta(c, **it)) out.push_back(it->get());
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<std::string> LineasRespuestaConsulta(const CIndiceNoticias& indice, const ConsultaNoticias& c) {
  std::vector<std::string> lineas;
  const CString codigo(c.agencia.c_str());
  for (const NoticiaLivaro* n : indice.Responder(c))
    lineas.emplace_back(rt::FormarLineaTick(codigo, 1, CString(n->registro.c_str())).View());
  // The closing line goes out even when nothing matched, so an empty answer is this one line.
  lineas.emplace_back(rt::FormarLineaTick(codigo, 1, CString(kFinConsultaNoticias)).View());
  return lineas;
}

// ---- the folder -------------------------------------------------------------------------------

struct CCarpetaNoticias::Archivo {
  // Size and time of change together tell whether the file must be read again.
  std::uintmax_t tamano = 0;
  fs::file_time_type cambio{};
  CIndiceNoticias::Puntero noticia;  // null: refused
  // Keeps a duplicate from being logged on every later scan; a changed file gets a new Archivo and
  // may be logged again.
  bool duplicadoAnotado = false;
};

CCarpetaNoticias::CCarpetaNoticias(std::string carpeta, Registro registro)
    : m_carpeta(std::move(carpeta)), m_registro(std::move(registro)), m_indice(std::make_shared<CIndiceNoticias>()) {}

bool CCarpetaNoticias::SinArchivos(const std::string& carpeta) {
  std::error_code ec;
  // A folder that cannot be opened sets ec, so the loop does not run and the answer is true, as
  // for an empty folder.
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec))
    if (it->path().extension() == ".txt" && it->is_regular_file(ec)) return false;
  return true;
}

std::vector<CIndiceNoticias::Puntero> CCarpetaNoticias::Escanear() {
  std::error_code ec;
  std::set<std::string> vistos;
  bool cambios = false;
  for (fs::directory_iterator it(m_carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    // Kept apart from ec, which ends the walk: trouble with one file skips just that file.
    std::error_code e2;
    if (it->path().extension() != ".txt" || !it->is_regular_file(e2)) continue;
    const std::string nombre = it->path().filename().string();
    const std::uintmax_t tamano = it->file_size(e2);
    // A file skipped here is not in vistos, so its entry is erased below and its item leaves the
    // index until the file can be examined again.
    if (e2) continue;
    const fs::file_time_type cambio = it->last_write_time(e2);
    if (e2) continue;
    vistos.insert(nombre);
    auto& a = m_archivos[nombre];
    // A new name has a null entry and goes on to be read. A refused file also stops here while
    // unchanged, so its reason is logged once and not at each scan.
    if (a && a->tamano == tamano && a->cambio == cambio) continue;
    cambios = true;
    a = std::make_shared<Archivo>();
    a->tamano = tamano;
    a->cambio = cambio;
    std::string motivo;
    if (tamano > kMaxArchivoNoticia) {
      motivo = "mayor de 64 KiB";
    } else {
      std::ifstream f(it->path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      if (!f.good() && !f.eof()) {
        motivo = "no se puede leer";
      } else if (auto n = LeerNoticia(bytes, &motivo)) {
        a->noticia = std::make_shared<const NoticiaLivaro>(std::move(*n));
      }
    }
    if (!a->noticia && m_registro) m_registro("noticia " + it->path().string() + ": " + motivo + "; se omite");
  }
  for (auto it = m_archivos.begin(); it != m_archivos.end();) {
    if (vistos.count(it->first)) {
      ++it;
    } else {
      it = m_archivos.erase(it);
      cambios = true;
    }
  }
  // With nothing changed, the present index stays in place and no item is announced.
  if (!cambios) return {};

  // The files in name order: the first one of an agency and id keeps the item.
  auto nuevo = std::make_shared<CIndiceNoticias>();
  // Holds pointers to the names in m_archivos, which is not altered again in this scan.
  std::map<std::pair<std::string, std::int32_t>, const std::string*> duenos;
  for (const auto& [nombre, a] : m_archivos) {
    if (!a->noticia) continue;
    if (nuevo->Poner(a->noticia)) {
      duenos[{a->noticia->agencia, a->noticia->id}] = &nombre;
      continue;
    }
    if (!a->duplicadoAnotado && m_registro) {
      const std::string* dueno = duenos[{a->noticia->agencia, a->noticia->id}];
      m_registro("noticia " + m_carpeta + nombre + ": el Id " + std::to_string(a->noticia->id) + " de la agencia " +
                 a->noticia->agencia + " ya es de " + (dueno ? *dueno : std::string("otro archivo")) + "; se omite");
    }
    a->duplicadoAnotado = true;
  }
  nuevo->Ordenar();
  std::vector<CIndiceNoticias::Puntero> aparecidas;
  for (const auto& [nombre, a] : m_archivos) {
    // Compares addresses, not contents: of two files with the same agency and id, only the one
    // whose item is in the index passes.
    if (!a->noticia || nuevo->Buscar(a->noticia->agencia, a->noticia->id) != a->noticia.get()) continue;
    // Compared with the old index, so an edited item that keeps its agency and id is updated
    // without being announced as new.
    if (!m_indice->Buscar(a->noticia->agencia, a->noticia->id)) aparecidas.push_back(a->noticia);
  }
  std::sort(aparecidas.begin(), aparecidas.end(),
            [](const CIndiceNoticias::Puntero& x, const CIndiceNoticias::Puntero& y) { return x->MasAntiguaQue(*y); });
  // The index is replaced whole and not edited, so whoever still holds the old one keeps a
  // consistent set. It must come after the comparison above, which needs the old one.
  m_indice = std::move(nuevo);
  return aparecidas;
}

// ---- the story pages --------------------------------------------------------------------------

std::string EscaparHtml(std::string_view texto) {
  std::string out;
  out.reserve(texto.size() + 16);
  // Works byte by byte on the source, so the "&" of an entity just added is not escaped again:
  // "<&" gives "&lt;&amp;". Bytes of accented letters pass unchanged, as the pages declare UTF-8.
  for (char c : texto) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

const char* kEstilo =
    "<style>body{font-family:sans-serif;margin:12px;color:#202020}"
    "h1{font-size:16pt;color:#000080;margin:0 0 8px 0}"
    "table{border-collapse:collapse;margin-bottom:10px}"
    "th{text-align:left;padding:1px 12px 1px 0;color:#505050;font-weight:normal}"
    "td{padding:1px 12px 1px 0}p{margin:0 0 8px 0}</style>";

// Leaves body and html open; each page built on it has to close them.
std::string Cabecera(std::string_view titulo) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscaparHtml(titulo) + "</title>" + kEstilo +
         "</head>\n<body>\n";
}

std::string TextoPrioridad(const std::string& p) {
  if (p == "U") return "Urgente";
  if (p == "N") return "Normal";
  // A value other than the two known ones is shown as it is.
  return p;
}

}  // namespace

std::string PaginaNoticia(const NoticiaLivaro& n) {
  std::string h = Cabecera(n.titular);
  h += "<h1>" + EscaparHtml(n.titular) + "</h1>\n<table>\n";
  const std::pair<const char*, std::string> filas[] = {
      {"Agencia", n.agencia}, {"Fecha", n.fecha},   {"Hora (GMT)", n.hora}, {"Empresa", n.empresa},
      {"Tipo", n.tipo},       {"Región", n.region}, {"Idioma", n.idioma},   {"Prioridad", TextoPrioridad(n.prioridad)}};
  // The labels are fixed text, but values come from the file and must be escaped. Empty fields
  // keep their row.
  for (const auto& [etiqueta, valor] : filas)
    h += std::string("<tr><th>") + etiqueta + "</th><td>" + EscaparHtml(valor) + "</td></tr>\n";
  h += "</table>\n";
  for (const auto& p : n.parrafos) h += "<p>" + EscaparHtml(p) + "</p>\n";
  h += "</body></html>\n";
  return h;
}

std::string PaginaEstado(int estado, std::string_view titulo, std::string_view texto) {
  return Cabecera(titulo) + "<h1>" + EscaparHtml(titulo) + "</h1>\n<p>" + EscaparHtml(texto) + "</p>\n<p>(" +
         std::to_string(estado) + ")</p>\n</body></html>\n";
}

RespuestaHttp ResponderPagina(const CIndiceNoticias* indice, std::string_view ruta, std::string_view consulta) {
  // The path must match exactly; the query is not looked at for any other.
  if (ruta != kRutaPaginaNoticia)
    return {404, PaginaEstado(404, "Página no encontrada", "El servidor de noticias no tiene esta página.")};
  // The id: the value of the query key (other parameters are ignored).
  std::string_view valor;
  bool hay = false;
  // Takes the pairs one by one, and the first with the right key wins. For "x=1&y=2", fin is 3 and
  // then 7, and i becomes 4 and then 8, past the size of 7, which ends the loop. An empty query
  // makes one harmless round.
  for (std::size_t i = 0; i <= consulta.size();) {
    const std::size_t fin = std::min(consulta.find('&', i), consulta.size());
    const std::string_view par = consulta.substr(i, fin - i);
    const std::size_t igual = par.find('=');
    if (igual != std::string_view::npos && par.substr(0, igual) == kClavePaginaNoticia) {
      valor = par.substr(igual + 1);
      hay = true;
      break;
    }
    i = fin + 1;
  }
  // A value that is not a valid number becomes 0, so it gets the same 404 as an unknown id or a
  // null index.
  const std::int32_t id = hay ? IdDecimal(valor) : 0;
  const NoticiaLivaro* n = id > 0 && indice ? indice->BuscarPorId(id) : nullptr;
  if (!n) {
    // The value is put in raw here because PaginaEstado escapes the text; escaping it here as well
    // would show entities to the reader.
    const std::string texto = hay ? "No hay ninguna noticia con el número " + std::string(valor) + "."
                                  : std::string("Falta el número de la noticia.");
    return {404, PaginaEstado(404, "Noticia no encontrada", texto)};
  }
  return {200, PaginaNoticia(*n)};
}

}  // namespace orv::livaro
