// News of the data server: the item files of Livaro/Noticias/, the record form the news windows
// read, the queries they send (1065) and the answer, and the story page of an item.
//
// Item file. Each ".txt" (at most kMaxArchivoNoticia bytes; UTF-8 when the bytes are valid UTF-8,
// else Windows-1252) is one news item: header lines "Clave: valor" up to the first empty line,
// then the story as plain text paragraphs separated by empty lines. Keys (without regard to case):
//   Agencia    the agency code, at most 22 characters            (required)
//   Id         1 to 2147483647, decimal                          (required; one item per agency)
//   Titular    the headline                                      (required)
//   Fecha      dd/mm/yyyy                  Hora      HH:MM, GMT
//   Tipo       ECO, GEN, DEP, SPC, OTR...  Region    free text    Idioma   ES, EN, OT...
//   Empresa    a full symbol code (the record carries it from its seventh character)
//   Prioridad  N or U (N when missing)
// Other keys are ignored. Bytes 0x02, tab, CR, LF and the other control bytes inside a value
// become blanks, so a value never breaks the record or the tick line. A file that lacks a required
// key, holds a value out of its form or is too long is refused with the reason.
//
// Record (the tick text of field 1): id, date, time, type, region, language, company, priority,
// two empty fields, each followed by the byte 0x02, then the headline.
//
// Query (the text of 1065): exactly five fields, each ended by 0x02: agency code, type, language,
// a fourth field (sent as "*", not used) and priority. "*" (or "TODOS") means any. The type field
// is a list of whole tokens separated by blanks, commas or semicolons, and an item's type must
// equal one of them (an empty type passes only "*"); language and priority are compared whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::livaro {

inline constexpr std::size_t kMaxArchivoNoticia = 64 * 1024;
inline constexpr std::size_t kMaxCodigoAgencia = 22;
// Items sent at most in the answer to one query (the newest ones).
inline constexpr std::size_t kMaxNoticiasConsulta = 150;
inline constexpr char kSeparadorNoticia = '\x02';
// The record that closes the answer to a query.
inline constexpr const char* kFinConsultaNoticias = "XXX-END-XXX";
// The path and query key of a story page (followed by the id in decimal).
inline constexpr const char* kRutaPaginaNoticia = "/web/asp/ConsultaNoticia.asp";
inline constexpr const char* kClavePaginaNoticia = "Id";
// The agencies the news window knows without an agencies file.
inline constexpr const char* kAgenciasIncorporadas[] = {"030310CENTRAL.NEWS", "030311KOV.NEWS"};

struct NoticiaLivaro {
  std::string agencia;  // code
  std::int32_t id = 0;
  std::string fecha;  // "dd/mm/yyyy" or empty
  std::string hora;   // "HH:MM" or empty
  std::string tipo, region, idioma;
  std::string empresa;  // the full symbol code as the file gives it
  std::string prioridad = "N";
  std::string titular;
  std::vector<std::string> parrafos;  // the story
  // Order of the items of an agency: date, time, id (a missing date or time counts as the oldest).
  long claveFecha = 0;   // YYYYMMDD, 0 when missing
  int claveHora = -1;    // HHMM, -1 when missing
  std::string registro;  // the record form

  bool MasAntiguaQue(const NoticiaLivaro& o) const {
    if (claveFecha != o.claveFecha) return claveFecha < o.claveFecha;
    if (claveHora != o.claveHora) return claveHora < o.claveHora;
    return id < o.id;
  }
};

// Reads the bytes of one item file. Null with the reason (in Spanish, for the log) when the file
// is refused.
std::optional<NoticiaLivaro> LeerNoticia(std::string_view bytes, std::string* motivo);

// The company of the record: the symbol code from its seventh character (empty when shorter).
std::string EmpresaDeRegistro(std::string_view codigo);
// The record form of an item (also kept in NoticiaLivaro::registro by LeerNoticia).
std::string FormarRegistroNoticia(const NoticiaLivaro& n);
// The text a new item is pushed with (2005): "code TAB record".
std::string LineaNoticiaNueva(const NoticiaLivaro& n);

struct ConsultaNoticias {
  std::string agencia, tipo, idioma, cuarto, prioridad;
};
// Reads the text of a 1065 message as a news query. Null with the reason when it is not one
// (not exactly five fields each ended by 0x02, an empty or over-long agency code).
std::optional<ConsultaNoticias> LeerConsultaNoticias(std::string_view texto, std::string* motivo);
// Whether a type passes a type filter (the whole-token rule above).
bool TipoPasaFiltro(std::string_view filtro, std::string_view tipo);
bool PasaConsulta(const ConsultaNoticias& c, const NoticiaLivaro& n);

// The items of the folder at one moment, by agency (oldest first) and by id.
class CIndiceNoticias {
public:
  using Puntero = std::shared_ptr<const NoticiaLivaro>;
  // Adds an item; false (nothing added) when its agency already has that id.
  bool Poner(Puntero n);
  // Sorts every agency's list; after the last Poner.
  void Ordenar();

  const std::vector<Puntero>* DeAgencia(const std::string& codigo) const;
  const NoticiaLivaro* Buscar(const std::string& agencia, std::int32_t id) const;
  // The item with that id; when several agencies use it, the one added first.
  const NoticiaLivaro* BuscarPorId(std::int32_t id) const;
  bool EsAgencia(const std::string& codigo) const { return m_porAgencia.count(codigo) != 0; }
  std::size_t Tamano() const { return m_total; }

  // The items of the agency that pass the query: oldest first, the newest kMaxNoticiasConsulta at
  // most.
  std::vector<const NoticiaLivaro*> Responder(const ConsultaNoticias& c) const;

private:
  struct Agencia {
    std::vector<Puntero> lista;
    std::map<std::int32_t, Puntero> porId;
  };
  std::map<std::string, Agencia> m_porAgencia;
  std::map<std::int32_t, Puntero> m_porId;
  std::size_t m_total = 0;
};

// The tick lines of the answer to a query ("code TAB 1 TAB record"), the end line last.
std::vector<std::string> LineasRespuestaConsulta(const CIndiceNoticias& indice, const ConsultaNoticias& c);

// The folder of item files, read again as it changes.
class CCarpetaNoticias {
public:
  using Registro = std::function<void(const std::string&)>;
  CCarpetaNoticias(std::string carpeta, Registro registro);

  // Reads the files that appeared or changed since the last call (each refused file is logged
  // once for each version of it) and forgets the ones that went away. Answers the items that were
  // not in the index before, oldest first.
  std::vector<CIndiceNoticias::Puntero> Escanear();
  // The index after the last scan (never null).
  std::shared_ptr<const CIndiceNoticias> Indice() const { return m_indice; }
  // Whether the folder holds no item file (".txt") at all.
  static bool SinArchivos(const std::string& carpeta);

private:
  struct Archivo;
  std::string m_carpeta;
  Registro m_registro;
  std::map<std::string, std::shared_ptr<Archivo>> m_archivos;  // by file name
  std::shared_ptr<const CIndiceNoticias> m_indice;
};

// ---- the story pages --------------------------------------------------------------------------

std::string EscaparHtml(std::string_view texto);
// The story page of an item: UTF-8 HTML whose title is the headline.
std::string PaginaNoticia(const NoticiaLivaro& n);

struct RespuestaHttp {
  int estado = 200;
  std::string cuerpo;  // UTF-8 HTML
};
// The answer of the page service to a path and query (the text after '?', without it):
// the story page of a known id, 404 "Noticia no encontrada" for an id that is not there (or not a
// decimal id), 404 for any other path.
RespuestaHttp ResponderPagina(const CIndiceNoticias* indice, std::string_view ruta, std::string_view consulta);
// The page of an HTTP status without a story (title and a line of text).
std::string PaginaEstado(int estado, std::string_view titulo, std::string_view texto);

// ---- the demonstration's news -------------------------------------------------------------------

// One item of the demonstration: its file (name and UTF-8 text) and when it comes (GMT).
struct ArchivoMuestra {
  std::string nombre;  // "muestra-YYYYMMDD-NNN.txt", NNN its place in the day from 001
  std::string texto;
  long fecha = 0;      // YYYYMMDD
  int minuto = 0;      // of the day, 0 to 1439
};
// The demonstration's items of one day (GMT date YYYYMMDD), in time order: the first within 8
// minutes of midnight, each one after it 4 to 16 minutes after the one before, each at a time that
// suits what it tells (the Spanish session's open, its close, Wall Street, Asia at night, the
// day's general news), from both built-in agencies, of every type, in Spanish, English and other
// languages, about the sample symbols' companies; one a day, in the European session (08:00 to
// 16:30), is urgent. The same day and seed give the same items. Ids go up with the day and the time:
// the days since 1 January 2000 times 1000 plus the item's place.
inline constexpr std::uint64_t kSemillaNoticias = 20260101;
std::vector<ArchivoMuestra> NoticiasMuestra(long fecha, std::uint64_t semilla = kSemillaNoticias);
// Whether a file name is of the demonstration's items, and its day.
bool EsArchivoMuestra(std::string_view nombre, long* fecha = nullptr);

// The demonstration's news in a folder, published as their time comes: each Publicar writes the
// items of the day before and of today whose time (GMT) has come and that are not there yet, and
// takes away the files of the days before. An item is never written before its time.
class CMuestrasNoticias {
public:
  static constexpr int kDiasMuestra = 2;  // today and the day before
  CMuestrasNoticias(std::string carpeta, std::uint64_t semilla);
  // Whether the folder holds only the demonstration's files (or those of the twelve samples an
  // earlier server wrote once): then the demonstration may take it over. A folder with an item
  // file of the user's gets no sample news.
  static bool SoloMuestras(const std::string& carpeta);
  // Takes away the files of the twelve samples an earlier server wrote; how many.
  int QuitarMuestrasAntiguas();
  // The items due at `ahora` (seconds since 1970, UTC): how many were written, -1 on error (the
  // reason in `error`).
  int Publicar(std::time_t ahora, std::string* error);

private:
  std::string m_carpeta;
  std::uint64_t m_semilla;
  long m_hastaDia = 0;  // the items up to this day and minute were published at an earlier call
  int m_hastaMinuto = -1;
};

}  // namespace orv::livaro
