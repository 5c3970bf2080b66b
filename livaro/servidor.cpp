#include "livaro/servidor.h"

#include "base/collate.h"
#include "base/cstring.h"
#include "base/fsys.h"
#include "base/regmsg.h"
#include "base/thread.h"
#include "externallink/lectorprecios.h"
#include "livaro/amplitud.h"
#include "livaro/mensajes.h"
#include "livaro/minutosvivos.h"
#include "livaro/paginasweb.h"
#include "markets/mercados.h"
#include "realtimefeed/protocolo.h"
#include "symbols/simbolos.h"
#include "symbols/simbolotecleado.h"
#include "yrbcore/barcsv.h"

#include <sodium.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace orv::livaro {

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

struct CServidorLivaro::Cliente {
  ipc::EndpointId id;
  std::uint64_t reto = 0;
  bool conectado = false;
  std::string usuario;
  std::set<std::string> simbolos;
  // Registered since the last step: their first lines to this client carry the fields that only
  // a source's first step sends, though the source may have started for another client.
  std::set<std::string> nuevos;
  std::unique_ptr<CEmisorCliente> emisor;
};

struct CServidorLivaro::Registrado {
  std::unique_ptr<CFuenteTicks> fuente;
  std::unique_ptr<CMinutosVivos> minutos;  // a walk's minute history (none for a replay)
  CAmplitudViva* amplitud = nullptr;       // the source, when it is a market's breadth
  CPaseoAleatorio* paseo = nullptr;        // the source, when it is a walk
  std::unique_ptr<CContadoresDia> contadores;  // the walk's day, kept for a server started again
  int clientes = 0;
  std::vector<CampoTick> campos;  // this step's group
  // Stores the walk's counters and, with bMinuto, the minute it trades that the files do not hold
  // yet. Before that minute goes into the files the counters are stored without it: a server killed
  // in between loses its trades from the minute file rather than adding them twice.
  void GuardarContadores(bool bMinuto = true) {
    if (!contadores || !paseo) return;
    std::optional<ContadoresDia> c = paseo->Contadores();
    if (!c) return;
    if (minutos && bMinuto) c->pendiente = minutos->Actual(c->minuto);
    contadores->Guardar(*c);
  }
  ~Registrado() {
    GuardarContadores(false);
    if (minutos) minutos->Terminar();
    if (amplitud) amplitud->Guardar(true);
  }
};

namespace {

// The minute a server that ended was trading, which the files did not hold yet, goes into them
// (contadoresdia.h).
void RecuperarMinuto(CContadoresDia& contadores, CMinutosVivos& minutos) {
  std::optional<ContadoresDia> c = contadores.Leer();
  if (!c || !c->pendiente) return;
  // No longer pending before it goes in: a server killed in between never adds it twice.
  const tagBARRA minuto = c->minuto;
  c->pendiente = false;
  contadores.Guardar(*c);
  minutos.Recuperar(minuto);
}

// The minute (HHMM) of a trade's time text "HH:MM:SS"; -1 when it is none.
long MinutoDeHora(const std::string& texto) {
  if (texto.size() < 5 || texto[2] != ':' || !std::isdigit(static_cast<unsigned char>(texto[0])) ||
      !std::isdigit(static_cast<unsigned char>(texto[1])) || !std::isdigit(static_cast<unsigned char>(texto[3])) ||
      !std::isdigit(static_cast<unsigned char>(texto[4])))
    return -1;
  return (texto[0] - '0') * 1000L + (texto[1] - '0') * 100L + (texto[3] - '0') * 10L + (texto[4] - '0');
}

}  // namespace

struct CServidorLivaro::Busqueda {
  ipc::EndpointId cliente;
  rt::Busqueda peticion;
};

namespace {

std::string Hora() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::uint64_t RetoAleatorio() {
  std::uint64_t r = 0;
  while (r == 0 || LRESULT(r) == rt::kRespuestaVerify) randombytes_buf(&r, sizeof r);
  return r;
}

std::string Numero(double v) { return FormatText("%g", v); }

// The market field of a search: "*" or empty is any market; a text of blanks and digits is the
// market's number, right-aligned as a table types it ("   1" is market "0001"); any other text is
// a market code, compared as it is.
bool MercadoCoincide(std::string_view pedido, std::string_view mercado) {
  if (pedido.empty() || pedido == "*") return true;
  const auto primero = pedido.find_first_not_of(' ');
  if (primero == std::string_view::npos) return true;  // blanks only: no market given
  const auto ultimo = pedido.find_last_not_of(' ');
  const std::string_view digitos = pedido.substr(primero, ultimo - primero + 1);
  const auto esNumero = [](std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  if (!esNumero(digitos)) return pedido == mercado;
  if (!esNumero(mercado)) return false;
  const auto sinCeros = [](std::string_view t) {
    const auto p = t.find_first_not_of('0');
    return p == std::string_view::npos ? std::string_view{} : t.substr(p);
  };
  return sinCeros(digitos) == sinCeros(mercado);
}

constexpr auto kIntervaloNoticias = std::chrono::seconds(5);

// The secret of this start's story pages: 128 random bits in hexadecimal.
std::string SecretoPaginas() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char texto[sizeof bytes * 2 + 1];
  sodium_bin2hex(texto, sizeof texto, bytes, sizeof bytes);
  return texto;
}

// Writes a file only its owner may read (a temporary beside it, renamed over it).
bool EscribirPrivado(const std::string& ruta, const std::string& texto) {
  const std::string temporal = ruta + ".tmp";
  ::unlink(temporal.c_str());
  const int fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, texto.data(), texto.size()) == static_cast<ssize_t>(texto.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temporal.c_str(), ruta.c_str()) == 0) return true;
  ::unlink(temporal.c_str());
  return false;
}

// A client's text for the log: control bytes (the 0x02 of a query among them) shown as '|'.
std::string ParaRegistro(std::string_view texto) {
  std::string s(texto.substr(0, 200));
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = '|';
  return s;
}

}  // namespace

CServidorLivaro::CServidorLivaro(Opciones o)
    : m_opciones(std::move(o)), m_carpetas(m_opciones.dirAplicacion), m_cuentas(m_carpetas.cuentas) {}

CServidorLivaro::~CServidorLivaro() {
  // The senders call back into the server: they end first, all asked at once.
  for (auto& [id, c] : m_clientes) c->emisor->Detener();
  for (auto& e : m_retirados) e->Detener();
  m_clientes.clear();
  m_retirados.clear();
  if (m_endpoint) m_endpoint->Close();
  if (m_paginas) m_paginas->Detener();
  if (m_archivoWeb) orv::DeleteFile(m_carpetas.servidorWeb);
}

std::string CServidorLivaro::DireccionPaginas() const { return m_paginas ? m_paginas->Direccion() : std::string(); }

std::shared_ptr<const CIndiceNoticias> CServidorLivaro::IndiceNoticias() const {
  std::lock_guard<std::mutex> l(m_lockIndice);
  return m_indice ? m_indice : std::make_shared<const CIndiceNoticias>();
}

void CServidorLivaro::EscanearNoticiasYa() {
  m_escanearYa = true;
  if (auto q = orv::FindThreadQueue(m_hilo)) {
    MSG m{};
    m.message = WM_NULL;
    q->Post(m);
  }
}

BarraPresente CServidorLivaro::Presente() const {
  if (m_opciones.fechaDatos <= 0) return BarraPresenteEn(m_opciones.reloj ? m_opciones.reloj() : std::time(nullptr));
  BarraPresente b;
  b.fecha = m_opciones.fechaDatos;
  return b;
}

ParametrosGenerador CServidorLivaro::Parametros(const SimboloServidor& s) const {
  ParametrosGenerador p;
  p.semilla = m_ajustes.semilla;
  p.tipo = s.tipo;
  p.decimales = s.decimales;
  p.servidoDesde = m_servidoDesde;
  // The data reach the minute before the present one, which the live trades make; a data date set
  // by hand ends with that whole day.
  if (m_opciones.fechaDatos > 0) {
    p.fechaFin = Presente().fecha;
  } else {
    const BarraPresente hasta = MinutoAnterior(Presente());
    p.fechaFin = hasta.fecha;
    p.horaFin = hasta.hora;
  }
  return p;
}

std::string CServidorLivaro::IndiceDe(const SimboloServidor& s) const {
  for (const SimboloServidor& otro : m_simbolos)
    if (otro.tipo == 'I' && otro.mercado == s.mercado) return otro.codigo;
  return s.codigo;
}

long CServidorLivaro::FechaDatos() const { return Presente().fecha; }

void CServidorLivaro::Log(const std::string& linea) {
  std::lock_guard<std::mutex> l(m_lockRegistro);  // the senders log from their threads
  if (m_opciones.registro) {
    m_opciones.registro(linea);
  } else {
    std::cerr << Hora() << " livaro: " << linea << '\n';
  }
}

ipc::EndpointId CServidorLivaro::Id() const { return m_endpoint ? m_endpoint->Id() : ipc::EndpointId{}; }

CServidorLivaro::Estadisticas CServidorLivaro::GetEstadisticas() const {
  std::lock_guard<std::mutex> l(m_lockEstadisticas);
  return m_estadisticas;
}

bool CServidorLivaro::CargarSimbolos(std::string* error) {
  CAdmMercados mercados;
  mercados.Load(CString(m_carpetas.mercados.c_str()));
  CAdmSimbolos simbolos(&mercados);
  int ok = 0;
  try {
    ok = simbolos.Load(CString(m_carpetas.simbolos.c_str()));
  } catch (CException* e) {
    e->Delete();
    ok = 0;
  }
  if (!ok) {
    if (error) *error = m_carpetas.simbolos + ": no se puede leer la base de símbolos";
    return false;
  }
  std::vector<SimboloServidor> nuevos;
  std::map<std::string, std::size_t> indice;
  for (int i = 0; i < simbolos.GetSize(); ++i) {
    const tagSIMBOLO* t = simbolos.GetItem(long(i));
    SimboloServidor s;
    s.codigo = std::string(orv::GetTextField(t->Codigo).View());
    if (s.codigo.empty() || indice.count(s.codigo)) continue;
    s.nombre = std::string(orv::GetTextField(t->Nombre).View());
    s.descripcion = std::string(orv::GetTextField(t->Descripcion).View());
    s.mercado = std::string(orv::GetTextField(t->Mercado).View());
    s.vendor = s.codigo.substr(0, std::min<std::size_t>(2, s.codigo.size()));
    s.tipo = t->Tipo ? t->Tipo : 'V';
    s.decimales = std::clamp(int(t->Decimales), 0, 8);
    // The same place the workstation reads the symbol's price files from.
    s.base = RutaBasePrecios(m_carpetas.datos, *t);
    indice[s.codigo] = nuevos.size();
    nuevos.push_back(std::move(s));
  }
  m_simbolos = std::move(nuevos);
  m_porCodigo = std::move(indice);
  return true;
}

const SimboloServidor* CServidorLivaro::BuscarSimbolo(const std::string& codigo) const {
  auto it = m_porCodigo.find(codigo);
  return it == m_porCodigo.end() ? nullptr : &m_simbolos[it->second];
}

int CServidorLivaro::PrepararDatos(const SimboloServidor& s) {
  std::error_code ec;
  std::string error;
  ParametrosGenerador p = Parametros(s);
  const auto log = [this](const std::string& l) { Log(l); };
  if (fs::exists(s.base + ".fd", ec)) {
    // The days and minutes since the data end, from where they end; a breadth file its days.
    if (EsArchivoAmplitud(s.base + ".fd")) return ContinuarAmplitud(s.base, s.codigo, IndiceDe(s), p, log);
    // What a server that ended was trading goes in before the gap after it is filled.
    const std::string contadores = m_carpetas.contadores + ArchivoContadores(s.codigo);
    if (m_opciones.fechaDatos <= 0 && fs::exists(contadores, ec)) {
      CContadoresDia guardados(contadores, log);
      CMinutosVivos minutos(s.base, s.codigo, p, log);
      RecuperarMinuto(guardados, minutos);
    }
    return ContinuarArchivos(s.base, s.codigo, p, log);
  }
  if (!m_ajustes.generar) return 0;
  p.anos = m_ajustes.anosDiarios;
  p.semanas = m_ajustes.semanasMinuto;
  if (s.tipo == kTipoAmplitud) {
    // A symbol of kind G is a statistic of its market: its breadth.
    const std::vector<tagBARRA> barras = GenerarAmplitud(s.codigo, IndiceDe(s), p);
    if (!EscribirAmplitud(s.base + ".fd", barras, &error)) {
      Log("datos de " + s.codigo + ": " + error);
      return -1;
    }
    return int(barras.size());
  }
  SerieGenerada serie = GenerarSerie(s.codigo, p);
  if (!EscribirSerie(s.base, serie, &error)) {
    Log("datos de " + s.codigo + ": " + error);
    return -1;
  }
  return int(serie.diarias.size());
}

void CServidorLivaro::PrepararSimbolos(const std::set<std::string>& conocidos) {
  std::error_code ec;
  int generados = 0, rellenos = 0;
  for (const auto& s : m_simbolos) {
    if (conocidos.count(s.codigo)) continue;
    const bool existia = fs::exists(s.base + ".fd", ec);
    const int n = PrepararDatos(s);
    if (n > 0) (existia ? rellenos : generados) += 1;
  }
  if (generados) Log("datos de muestra generados para " + std::to_string(generados) + " símbolos");
  if (rellenos) Log("huecos rellenados en " + std::to_string(rellenos) + " símbolos");
}

bool CServidorLivaro::Iniciar(std::string* error) {
  if (m_opciones.ajustes) {
    m_ajustes = *m_opciones.ajustes;
  } else if (!LeerAjustes(m_carpetas.ajustes, m_ajustes, error)) {
    if (error) *error = m_carpetas.ajustes + ": " + *error;
    return false;
  }
  std::error_code ec;
  fs::create_directories(m_carpetas.datos, ec);
  fs::create_directories(m_carpetas.noticias, ec);
  if (!m_cuentas.Cargar(error)) return false;
  if (!CargarSimbolos(error)) return false;
  if (m_ajustes.modoDemo)
    Log("MODO DEMOSTRACIÓN: se acepta cualquier usuario sin contraseña (ModoDemo = 1 en " + m_carpetas.ajustes + ")");
  else
    Log("se exigen usuario y contraseña (" + std::to_string(m_cuentas.Usuarios().size()) + " cuentas en " +
        m_carpetas.cuentas + ")");
  // The days from this one on trade, weekends among them: the server is there to trade them.
  m_servidoDesde = Presente().fecha;
  PrepararSimbolos({});

  IniciarNoticias();

  m_bus = m_opciones.bus ? m_opciones.bus : ipc::Bus::Default(error);
  if (!m_bus) return false;
  m_msgVerify = ::RegisterWindowMessage(rt::kNombreVerify);
  m_msgAdd = ::RegisterWindowMessage(rt::kNombreAdd);
  m_msgDel = ::RegisterWindowMessage(rt::kNombreDel);
  m_msgRegistrar = ::RegisterWindowMessage(rt::kNombreRegistrarSimbolos);
  m_hilo = ::GetCurrentThreadId();
  m_endpoint = m_bus->CreateEndpoint(kClaseServidor, kTituloServidor,
                                     [this](const ipc::Incoming& in) { return Manejar(in); }, error);
  if (!m_endpoint) return false;
  Log("servidor listo: " + std::to_string(m_simbolos.size()) + " símbolos, " +
      Numero(m_ajustes.ticksPorSegundo) + " ticks por segundo y símbolo, fuente " +
      (m_ajustes.fuenteTck ? "tck" : "aleatorio"));
  return true;
}

void CServidorLivaro::Detener() {
  m_detener = true;
  if (auto q = orv::FindThreadQueue(m_hilo)) q->PostQuit(0);
}

int CServidorLivaro::Ejecutar() {
  auto cola = orv::CurrentThreadQueue();
  const auto intervalo = std::chrono::duration_cast<Reloj::duration>(
      std::chrono::duration<double>(1.0 / std::max(m_ajustes.ticksPorSegundo, 0.01)));
  auto proximo = Reloj::now() + intervalo;
  m_proximoEscaneo = Reloj::now() + kIntervaloNoticias;
  while (!m_detener) {
    EjecutarPendientes();
    RevisarEmisores();
    auto ahora = Reloj::now();
    if (ahora >= proximo) {
      Paso();
      proximo += intervalo;
      // After a long stall, start again from now instead of catching up with a burst.
      if (proximo < Reloj::now() - 10 * intervalo) proximo = Reloj::now() + intervalo;
      continue;
    }
    if (ahora >= m_proximoEscaneo || m_escanearYa.exchange(false)) {
      EscanearNoticias();
      m_proximoEscaneo = ahora + kIntervaloNoticias;
    }
    const auto espera = std::min({proximo, m_proximoEscaneo, ahora + std::chrono::milliseconds(250)}) - ahora;
    const DWORD ms = DWORD(std::chrono::ceil<std::chrono::milliseconds>(espera).count());
    MSG m{};
    if (cola->Get(m, nullptr, 0, 0, ms)) {
      if (m.message == WM_QUIT) break;
      ipc::HandleThreadMessage(m);
    }
  }
  EjecutarPendientes();
  return 0;
}

void CServidorLivaro::EjecutarPendientes() {
  while (!m_pendientes.empty()) {
    auto tareas = std::move(m_pendientes);
    m_pendientes.clear();
    for (auto& t : tareas) t();
  }
}

CServidorLivaro::Cliente* CServidorLivaro::BuscarCliente(ipc::EndpointId id) {
  auto it = m_clientes.find(id);
  return it == m_clientes.end() ? nullptr : it->second.get();
}

void CServidorLivaro::QuitarCliente(ipc::EndpointId id, const char* motivo) {
  auto it = m_clientes.find(id);
  if (it == m_clientes.end()) return;
  for (const auto& codigo : std::set<std::string>(it->second->simbolos)) DesRegistrar(*it->second, codigo);
  Log("cliente " + std::to_string(id.value) + " (" + it->second->usuario + ") fuera: " + motivo);
  // Its thread may still be in a send: it ends on its own, and RevisarEmisores collects it.
  it->second->emisor->Detener();
  m_retirados.push_back(std::move(it->second->emisor));
  m_clientes.erase(it);
  std::erase_if(m_busquedas, [&](const auto& b) { return b.second->cliente == id; });
  std::lock_guard<std::mutex> l(m_lockEstadisticas);
  m_estadisticas.clientes = m_clientes.size();
  if (std::string_view(motivo) != "desconectado") ++m_estadisticas.clientesPerdidos;
}

bool CServidorLivaro::Enviar(ipc::EndpointId id, UINT codigo, std::vector<BYTE> datos) {
  Cliente* c = BuscarCliente(id);
  if (!c) return false;
  c->emisor->PonerMensaje(codigo, std::move(datos));
  return true;
}

std::unique_ptr<CEmisorCliente> CServidorLivaro::NuevoEmisor(ipc::EndpointId id) {
  CEmisorCliente::Opciones o;
  o.bus = m_bus;
  o.desde = m_endpoint->Id();
  o.cliente = id;
  o.timeoutMs = m_opciones.timeoutEnvioMs;
  o.hungClienteMs = m_opciones.hungClienteMs;
  o.limiteMs = m_opciones.limiteSinTomarMs;
  o.registro = [this](const std::string& l) { Log(l); };
  o.alEnviarTicks = [this](std::uint64_t mensajes, std::uint64_t lineas) {
    std::lock_guard<std::mutex> l(m_lockEstadisticas);
    m_estadisticas.mensajesTick += mensajes;
    m_estadisticas.lineasTick += lineas;
  };
  o.alCaer = [this] {
    m_hayCaidos = true;
    if (auto q = orv::FindThreadQueue(m_hilo)) {
      MSG m{};
      m.message = WM_NULL;
      q->Post(m);
    }
  };
  return std::make_unique<CEmisorCliente>(std::move(o));
}

void CServidorLivaro::RevisarEmisores() {
  if (m_hayCaidos.exchange(false)) {
    std::vector<std::pair<ipc::EndpointId, const char*>> caidos;
    for (const auto& [id, c] : m_clientes)
      if (const char* motivo = c->emisor->Caido()) caidos.emplace_back(id, motivo);
    for (const auto& [id, motivo] : caidos) QuitarCliente(id, motivo);
  }
  if (!m_retirados.empty())
    std::erase_if(m_retirados, [](const std::unique_ptr<CEmisorCliente>& e) { return e->Terminado(); });
}

void CServidorLivaro::Registrar(Cliente& c, const std::string& codigo) {
  const SimboloServidor* s = BuscarSimbolo(codigo);
  if (!s) {
    // A news agency's code: its news go as ticks of the queries' answers, with no source.
    if (!EsAgencia(codigo)) Log("registro de un símbolo desconocido: «" + codigo + "»");
    return;
  }
  if (!c.simbolos.insert(codigo).second) return;
  c.nuevos.insert(codigo);
  auto& r = m_registrados[codigo];
  if (!r) {
    r = std::make_unique<Registrado>();
    if (m_ajustes.fuenteTck) {
      std::vector<RegistroTck> registros;
      std::string error;
      std::error_code ec;
      if (fs::exists(s->base + ".tck", ec)) {
        if (LeerTck(s->base + ".tck", registros, &error) && !registros.empty())
          r->fuente = std::make_unique<CReproduccionTck>(std::move(registros));
        else if (!error.empty())
          Log(s->base + ".tck: " + error);
      }
    }
    if (!r->fuente) {
      // The symbol starts trading (again): the minutes filled up to now are bars the client's
      // charts of it lack if they stood still meanwhile, as they do when the server stopped trading
      // it. They are told as a filled gap (2035), after the registration's handler has returned.
      const int anadidos = IniciarFuente(*r, *s);
      if (anadidos > 0) {
        const ipc::EndpointId id = c.id;
        const CString texto(codigo.c_str());
        m_pendientes.push_back(
            [this, id, texto, anadidos] { Enviar(id, rt::kHuecoRelleno, rt::CodificarTextoNumero(texto, anadidos)); });
      }
    }
  }
  ++r->clientes;
}

int CServidorLivaro::IniciarFuente(Registrado& r, const SimboloServidor& s) {
  const RelojServidor reloj = m_opciones.reloj ? m_opciones.reloj : RelojServidor(Ahora);
  const auto log = [this](const std::string& l) { Log(l); };
  ParametrosGenerador p = Parametros(s);
  if (EsArchivoAmplitud(s.base + ".fd")) {
    // A market's breadth: its day goes on from the file.
    auto amplitud = std::make_unique<CAmplitudViva>(s.base, s.codigo, IndiceDe(s), p, s.nombre, s.descripcion, reloj, log);
    r.amplitud = amplitud.get();
    r.fuente = std::move(amplitud);
    return 0;
  }
  r.minutos = std::make_unique<CMinutosVivos>(s.base, s.codigo, p, log);
  // The day a server traded before goes on: the minute it was trading when it ended goes into the
  // files first, and its counters are where the walk starts (when the data follow the clock, as the
  // minute history does).
  std::optional<ContadoresDia> guardados;
  if (m_opciones.fechaDatos <= 0) {
    r.contadores = std::make_unique<CContadoresDia>(m_carpetas.contadores + ArchivoContadores(s.codigo), log);
    RecuperarMinuto(*r.contadores, *r.minutos);
    guardados = r.contadores->Leer();
  }
  // The minute history reaches the present minute first: the walk goes on from its close.
  const int anadidos = r.minutos->Completar(Presente());
  // The walk's pace makes minutes like the file's last hour (the generator's of the day, when it
  // has too few), and the day's counters go on from the day's minutes.
  auto paseo = PaseoDeArchivos({s.codigo, s.nombre, s.descripcion, s.tipo, s.decimales, s.base}, m_ajustes.semilla,
                               Presente().fecha, m_ajustes.ticksPorSegundo, reloj, guardados ? &*guardados : nullptr);
  r.paseo = paseo.get();
  r.fuente = std::move(paseo);
  return anadidos;
}

void CServidorLivaro::DesRegistrar(Cliente& c, const std::string& codigo) {
  if (!c.simbolos.erase(codigo)) return;
  c.nuevos.erase(codigo);
  auto it = m_registrados.find(codigo);
  if (it != m_registrados.end() && --it->second->clientes <= 0) m_registrados.erase(it);
}

void CServidorLivaro::Paso() {
  if (m_registrados.empty()) return;
  ++m_pasos;
  if (m_opciones.alCrearTicks) m_opciones.alCrearTicks(m_pasos);
  for (auto& [codigo, r] : m_registrados) r->fuente->Siguiente(r->campos);
  // The walks' trades go into their minute history, and a breadth's day into its file, as the clock
  // runs (not on a data date set by hand).
  if (m_opciones.fechaDatos <= 0) {
    const BarraPresente presente = Presente();
    for (auto& [codigo, r] : m_registrados) {
      if (r->amplitud) r->amplitud->Guardar();
      if (!r->minutos) continue;
      double precio = 0, volumen = 0;
      long minuto = presente.hora;
      for (const CampoTick& c : r->campos) {
        if (c.campo == kCampoUltimo) precio = c.valor;
        else if (c.campo == kCampoVolUltimo) volumen = c.valor;
        else if (c.campo == kCampoHora) minuto = MinutoDeHora(c.texto);
      }
      if (!(precio > 0) || minuto < 0 || minuto % 100 >= 60 || minuto / 100 >= 24) continue;
      // A trade of late evening made before the clock's midnight is of the day before.
      const long fecha = IndiceMinuto(minuto) - IndiceMinuto(presente.hora) > 12 * 60
                             ? CFuenteMemoria::SumarDias(presente.fecha, -1)
                             : presente.fecha;
      // A trade of a later minute sends the one before into the files.
      tagBARRA actual;
      if (r->minutos->Actual(actual) && (actual.Fecha != fecha || actual.Hora != minuto)) r->GuardarContadores(false);
      r->minutos->Operacion(fecha, minuto, precio, volumen);
      // Kept before any client is sent the trade.
      r->GuardarContadores();
    }
  }
  std::vector<CampoTick> fijos;
  // The clients that keep up first: the work for one that is behind (its lines, a merge of its
  // backlog) does not delay theirs.
  std::vector<Cliente*> clientes, atrasados;
  for (const auto& [id, c] : m_clientes)
    if (c->conectado && !c->simbolos.empty()) (c->emisor->Atrasado() ? atrasados : clientes).push_back(c.get());
  clientes.insert(clientes.end(), atrasados.begin(), atrasados.end());
  for (Cliente* c : clientes) {
    std::vector<LineaPaso> lineas;
    for (const auto& codigo : c->simbolos) {
      const Registrado& r = *m_registrados[codigo];
      const CString cod(codigo.c_str());
      auto poner = [&](const std::vector<CampoTick>& grupo) {
        for (const auto& campo : grupo) lineas.push_back(FormarLineaPaso(cod, campo.campo, campo.texto));
      };
      if (!c->nuevos.empty() && c->nuevos.count(codigo)) {
        // The fields of the source's first step that this step does not carry.
        r.fuente->Fijos(fijos);
        std::erase_if(fijos, [&](const CampoTick& f) {
          return std::any_of(r.campos.begin(), r.campos.end(), [&](const CampoTick& g) { return g.campo == f.campo; });
        });
        poner(fijos);
      }
      poner(r.campos);
    }
    c->nuevos.clear();
    c->emisor->PonerPaso(std::move(lineas));
  }
  std::lock_guard<std::mutex> l(m_lockEstadisticas);
  m_estadisticas.pasos = m_pasos;
}

std::vector<std::string> CServidorLivaro::BarrasHastaAhora(const std::string& codigo, std::int32_t tipo) const {
  std::vector<std::string> lineas;
  auto it = m_registrados.find(codigo);
  if (it == m_registrados.end()) return lineas;
  const Registrado& r = *it->second;
  tagBARRA barra;
  int campo = 0;
  bool intradia = false;
  if (tipo == kBaseDatosIntradia && r.minutos && r.minutos->Actual(barra)) {
    campo = kCampoBarraMinuto;
    intradia = true;
  } else if (tipo == kBaseDatosDiaria && r.fuente->BarraDia(barra)) {
    campo = kCampoBarraDia;
  } else {
    return lineas;
  }
  std::string texto = LineasBarras({barra}, intradia);
  while (!texto.empty() && texto.back() == '\n') texto.pop_back();
  lineas.push_back(std::string(rt::FormarLineaTick(CString(codigo.c_str()), campo, CString(texto.c_str())).View()));
  return lineas;
}

void CServidorLivaro::IniciarNoticias() {
  std::error_code ec;
  fs::create_directories(m_carpetas.noticias, ec);
  // With sample data on, a folder without items of the user's gets the demonstration's news, which
  // come through the day as their time comes.
  if (m_ajustes.generar && CMuestrasNoticias::SoloMuestras(m_carpetas.noticias)) {
    m_muestras = std::make_unique<CMuestrasNoticias>(m_carpetas.noticias, m_ajustes.semilla);
    if (const int n = m_muestras->QuitarMuestrasAntiguas())
      Log(std::to_string(n) + " noticias de muestra de una versión anterior quitadas de " + m_carpetas.noticias);
    PublicarMuestras();
    Log("noticias de muestra en " + m_carpetas.noticias + ": llegan a lo largo del día");
  }
  m_noticias = std::make_unique<CCarpetaNoticias>(m_carpetas.noticias, [this](const std::string& l) { Log(l); });
  m_noticias->Escanear();
  {
    std::lock_guard<std::mutex> l(m_lockIndice);
    m_indice = m_noticias->Indice();
  }
  Log(std::to_string(m_noticias->Indice()->Tamano()) + " noticias en " + m_carpetas.noticias);

  // The story pages: their address is known before the endpoint opens, so whoever finds the server
  // on the bus finds the file too. A run that serves no pages (a set-up step) leaves the file of a
  // running server alone.
  if (!m_opciones.paginas) return;
  m_paginas = std::make_unique<CServicioPaginas>([this](std::string_view ruta, std::string_view consulta) {
    const auto indice = IndiceNoticias();
    return ResponderPagina(indice.get(), ruta, consulta);
  });
  const int puerto = m_opciones.puertoWeb.value_or(m_ajustes.puertoWeb);
  std::string error;
  m_paginas->SetSecreto(SecretoPaginas());
  if (!m_paginas->Iniciar(puerto, &error)) {
    m_errorPaginas = "las páginas de noticias no se sirven: " + error +
                     " (PuertoWeb en " + m_carpetas.ajustes + "; 0 toma un puerto libre)";
    Log("ERROR: " + m_errorPaginas + "; el resto del servidor sigue");
    m_paginas.reset();
    // A file that names this port is most likely the one of the server that holds it; any other is
    // left from an earlier run.
    std::ifstream anterior(m_carpetas.servidorWeb);
    std::string linea;
    std::getline(anterior, linea);
    anterior.close();
    const std::string nombrado = "http://127.0.0.1:" + std::to_string(puerto);
    const bool suyo = linea.rfind(nombrado, 0) == 0 && (linea.size() == nombrado.size() || linea[nombrado.size()] == '/');
    if (!suyo) orv::DeleteFile(m_carpetas.servidorWeb);
    return;
  }
  const std::string direccion = m_paginas->Direccion();
  Log("páginas de noticias en http://127.0.0.1:" + std::to_string(m_paginas->Puerto()) +
      " (solo para quien tiene su dirección secreta)");
  if (EscribirPrivado(m_carpetas.servidorWeb, direccion + "\n"))
    m_archivoWeb = true;
  else
    Log("no se puede escribir " + m_carpetas.servidorWeb);
}

bool CServidorLivaro::EsAgencia(const std::string& codigo) const {
  for (const char* a : kAgenciasIncorporadas)
    if (codigo == a) return true;
  return m_noticias && m_noticias->Indice()->EsAgencia(codigo);
}

void CServidorLivaro::PublicarMuestras() {
  if (!m_muestras) return;
  std::string error;
  if (m_muestras->Publicar(m_opciones.reloj ? m_opciones.reloj() : std::time(nullptr), &error) < 0 &&
      error != m_errorMuestras)
    Log("noticias de muestra: " + error);
  m_errorMuestras = error;
}

void CServidorLivaro::EscanearNoticias() {
  if (!m_noticias) return;
  PublicarMuestras();
  const auto nuevas = m_noticias->Escanear();
  {
    std::lock_guard<std::mutex> l(m_lockIndice);
    m_indice = m_noticias->Indice();
  }
  if (nuevas.empty()) return;
  // Each new item goes to every logged-in client; the ones present at a login are not pushed (a
  // window's query brings them).
  std::vector<ipc::EndpointId> ids;
  for (const auto& [id, c] : m_clientes)
    if (c->conectado) ids.push_back(id);
  for (auto id : ids) {
    for (const auto& n : nuevas) {
      if (!BuscarCliente(id)) break;
      Enviar(id, rt::kNoticia, rt::CodificarTexto(CString(LineaNoticiaNueva(*n).c_str())));
    }
  }
}

void CServidorLivaro::ResponderConsultaNoticias(ipc::EndpointId id, const ConsultaNoticias& consulta) {
  Cliente* c = BuscarCliente(id);
  if (!c || !m_noticias) return;
  c->emisor->PonerRespuesta(LineasRespuestaConsulta(*m_noticias->Indice(), consulta));
}

LRESULT CServidorLivaro::Manejar(const ipc::Incoming& in) {
  if (in.message == WM_NULL) return 0;
  if (in.message == WM_COPYDATA) return CopyData(in);
  if (in.message == m_msgVerify) return rt::kRespuestaVerify;
  if (in.message == m_msgAdd) {
    const ipc::EndpointId id{std::uint64_t(in.wParam)};
    if (!id || !m_bus->IsAlive(id)) return 0;
    if (!m_clientes.count(id) && m_clientes.size() >= kMaxClientes) {
      Log("cliente " + std::to_string(id.value) + " rechazado: ya hay " + std::to_string(kMaxClientes) + " clientes");
      return 0;
    }
    auto& c = m_clientes[id];
    if (!c) {
      c = std::make_unique<Cliente>();
      c->id = id;
      c->emisor = NuevoEmisor(id);
      Log("cliente " + std::to_string(id.value) + " añadido");
    }
    c->reto = RetoAleatorio();
    c->conectado = false;
    std::lock_guard<std::mutex> l(m_lockEstadisticas);
    m_estadisticas.clientes = m_clientes.size();
    return LRESULT(c->reto);
  }
  if (in.message == m_msgDel) {
    QuitarCliente(ipc::EndpointId{std::uint64_t(in.wParam)}, "desconectado");
    return 0;
  }
  if (in.message == m_msgRegistrar) {
    std::set<std::string> conocidos;
    for (const auto& s : m_simbolos) conocidos.insert(s.codigo);
    std::string error;
    if (!CargarSimbolos(&error)) {
      Log(error);
      return 0;
    }
    Log("base de símbolos leída de nuevo: " + std::to_string(m_simbolos.size()) + " símbolos");
    // A symbol added since gets its price files as the symbols do at the start.
    PrepararSimbolos(conocidos);
    m_pendientes.push_back([this] {
      std::vector<ipc::EndpointId> ids;
      for (const auto& [id, c] : m_clientes)
        if (c->conectado) ids.push_back(id);
      for (auto id : ids) {
        if (Enviar(id, rt::kRecargarSimbolos, {})) Enviar(id, rt::kRecargarMercados, {});
      }
    });
    return 0;
  }
  if (in.message == rt::kMsgAckServidor) {
    std::lock_guard<std::mutex> l(m_lockEstadisticas);
    ++m_estadisticas.acks;
    return 0;
  }
  return 0;
}

LRESULT CServidorLivaro::MensajeUsuarios(const ipc::Incoming& in) {
  std::vector<std::string> lineas;
  std::string destinatario;
  if (!LeerMensajeUsuarios(in.data, lineas, destinatario)) {
    Log("mensaje para los usuarios rechazado: no es un mensaje");
    return 0;
  }
  std::size_t n = 0;
  for (auto& [id, c] : m_clientes) {
    if (!c->conectado || (!destinatario.empty() && c->usuario != destinatario)) continue;
    c->emisor->PonerRespuesta(lineas);
    ++n;
  }
  Log("mensaje para " + (destinatario.empty() ? std::string("todos los usuarios") : "«" + destinatario + "»") +
      ": enviado a " + std::to_string(n) + " clientes");
  return static_cast<LRESULT>(n);
}

LRESULT CServidorLivaro::CopyData(const ipc::Incoming& in) {
  const ipc::EndpointId id = in.sender ? in.sender : ipc::EndpointId{std::uint64_t(in.wParam)};
  const UINT codigo = UINT(in.code);
  if (codigo == kMensajeUsuarios) return MensajeUsuarios(in);
  rt::MensajeCliente m = rt::DecodificarDelCliente(codigo, in.data);
  if (!m.ok()) {
    Log("mensaje " + std::to_string(codigo) + " del cliente " + std::to_string(id.value) + " rechazado: " +
        rt::DescribirError(m.error));
    return 0;
  }
  Cliente* c = BuscarCliente(id);
  if (codigo == rt::kLogin) {
    if (!c) {
      Log("login de una ventana que no se ha añadido como cliente; ignorado");
      return 0;
    }
    const std::string usuario(m.login.usuario.View());
    BYTE estado = rt::kUsuarioNoRegistrado;
    if (!CCuentas::NombreValido(usuario)) {
      estado = rt::kUsuarioNoRegistrado;
    } else if (m_ajustes.modoDemo) {
      estado = rt::kConexionAceptada;
      Log("modo demostración: «" + usuario + "» entra sin comprobar la contraseña");
    } else if (m.login.metodo != rt::kMetodoLoginPrueba) {
      Log("login de «" + usuario + "» con un método que no se acepta");
    } else if (auto clave = m_cuentas.ClaveDe(usuario)) {
      rt::Clave k{};
      std::copy(clave->begin(), clave->end(), k.begin());
      const rt::Prueba esperada = rt::PruebaLogin(k, c->reto, m.login.nonce, m.login.usuario);
      sodium_memzero(k.data(), k.size());
      if (!rt::PruebasIguales(esperada, m.login.prueba)) {
        Log("login de «" + usuario + "»: contraseña incorrecta");
      } else {
        const bool yaConectado = std::any_of(m_clientes.begin(), m_clientes.end(), [&](const auto& o) {
          return o.first != id && o.second->conectado && o.second->usuario == usuario && m_bus->IsAlive(o.first);
        });
        estado = yaConectado ? rt::kUsuarioYaConectado : rt::kConexionAceptada;
      }
    } else {
      Log("login de «" + usuario + "»: usuario no registrado");
    }
    c->reto = RetoAleatorio();  // a challenge serves one login only
    c->conectado = estado == rt::kConexionAceptada;
    c->usuario = usuario;
    if (c->conectado) Log("cliente " + std::to_string(id.value) + ": «" + usuario + "» conectado");
    const bool conectado = c->conectado;
    m_pendientes.push_back([this, id, estado, conectado] {
      // Where this user's story pages are: only a logged-in client learns it.
      if (conectado && m_opciones.paginas)
        Enviar(id, rt::kPaginas,
               rt::CodificarPaginas(CString(DireccionPaginas().c_str()), CString(m_errorPaginas.c_str())));
      Enviar(id, rt::kEstado, rt::CodificarEstado(estado));
    });
    return 0;
  }
  if (codigo == rt::kConectado) return c && c->conectado ? 1 : 0;
  if (codigo == rt::kPublicidad) return m_ajustes.publicidad ? 1 : 0;
  if (!c || !c->conectado) {
    Log("mensaje " + std::to_string(codigo) + " de un cliente sin login; ignorado");
    return 0;
  }
  switch (codigo) {
    case rt::kAltaSimbolos:
      for (const auto& r : m.registros) Registrar(*c, std::string(r.codigo.View()));
      return 0;
    case rt::kBajaSimbolos:
      for (const auto& r : m.registros) DesRegistrar(*c, std::string(r.codigo.View()));
      return 0;
    case rt::kAbrirDb:
    case rt::kCerrarDb: {
      const std::string nombre(m.texto.View());
      if (codigo == rt::kCerrarDb) {
        Log("base de datos cerrada por el cliente: «" + nombre + "»");
        return 0;
      }
      std::error_code ec;
      bool hay = false;
      if (const SimboloServidor* s = BuscarSimbolo(nombre)) {
        hay = fs::exists(s->base + ".fd", ec) || fs::exists(s->base + ".min", ec);
      } else if (!nombre.empty() && nombre.find('/') == std::string::npos && nombre.find("..") == std::string::npos) {
        hay = fs::is_directory(fs::path(m_carpetas.datos) / nombre, ec);
      }
      const CString texto = m.texto;
      const std::int32_t tipo = m.valor;
      m_pendientes.push_back([this, id, texto, tipo, hay] {
        // What the files do not hold yet of a symbol traded now, for the series just loaded; it goes
        // after the ticks already queued for the client and before the next step's.
        std::vector<std::string> barras = BarrasHastaAhora(std::string(texto.View()), tipo);
        if (!barras.empty())
          if (Cliente* c = BuscarCliente(id)) c->emisor->PonerRespuesta(std::move(barras));
        Enviar(id, rt::kDbDisponible, rt::CodificarTextoNumero(texto, hay ? 1 : 0));
      });
      return 0;
    }
    case rt::kCorregirDatos: {
      const std::string cod(m.correccion.codigo.View());
      const SimboloServidor* s = BuscarSimbolo(cod);
      if (!s) {
        // A news agency's code comes with the symbols a workstation asks to fill after a lost
        // connection: it has no bars.
        if (!EsAgencia(cod)) Log("corrección de datos de un símbolo desconocido: «" + cod + "»");
        return 0;
      }
      // A symbol traded now has its files kept up to the present minute by its source (which holds
      // the minute being traded): they are answered as they are.
      const int n = m_registrados.count(cod) ? 0 : PrepararDatos(*s);
      const CString texto = m.correccion.codigo;
      m_pendientes.push_back([this, id, texto, n] {
        Enviar(id, rt::kHuecoRelleno, rt::CodificarTextoNumero(texto, std::max(n, 0)));
      });
      return 0;
    }
    case rt::kBuscarSimbolos: {
      std::int32_t numero = ++m_ultimaBusqueda;
      if (m_ultimaBusqueda >= 0x7ffffff0) m_ultimaBusqueda = 0;
      auto b = std::make_unique<Busqueda>();
      b->cliente = id;
      b->peticion = m.busqueda;
      m_busquedas[numero] = std::move(b);
      m_pendientes.push_back([this, id, numero] { ResponderBusqueda(id, numero); });
      return numero;
    }
    case rt::kCancelarBusqueda:
      m_busquedas.erase(m.valor);
      return 0;
    case rt::kEntero:
      Log("valor del cliente «" + c->usuario + "»: " + std::to_string(m.valor));
      return 0;
    case rt::kTextoEvento: {
      std::string motivo;
      if (auto consulta = LeerConsultaNoticias(m.texto.View(), &motivo)) {
        m_pendientes.push_back([this, id, q = std::move(*consulta)] { ResponderConsultaNoticias(id, q); });
        return 0;
      }
      std::string linea = "evento del cliente «" + c->usuario + "»: " + ParaRegistro(m.texto.View());
      if (m.texto.Find('\x02') >= 0) linea += " (no es una consulta de noticias: " + motivo + ")";
      Log(linea);
      return 0;
    }
    default:
      return 0;
  }
}

void CServidorLivaro::ResponderBusqueda(ipc::EndpointId id, std::int32_t numero) {
  auto it = m_busquedas.find(numero);
  if (it == m_busquedas.end()) return;  // cancelled
  const rt::Busqueda b = it->second->peticion;
  m_busquedas.erase(it);
  const std::string letra(b.letra.View()), vendor(b.vendor.View()), mercado(b.mercado.View());
  // Case and accents do not count: "TELEFONICA" and "telefónica" find "Telefónica".
  const std::string texto = orv::FoldForSearch(b.texto.View());
  std::vector<rt::SimboloEncontrado> encontrados;
  for (const auto& s : m_simbolos) {
    if (encontrados.size() >= kMaxEncontrados) break;
    if (!letra.empty() && letra != "*" && letra[0] != s.tipo) continue;
    if (!vendor.empty() && vendor != "*" && vendor != s.vendor) continue;
    if (!MercadoCoincide(mercado, s.mercado)) continue;
    if (!texto.empty() && texto != "*") {  // "*": any text, as a dialog sends an empty field
      if (!orv::simbolos::CoincideBusqueda(texto, b.contiene != 0, orv::FoldForSearch(s.codigo),
                                           orv::FoldForSearch(s.nombre)))
        continue;
    }
    rt::SimboloEncontrado e;
    e.busqueda = numero;
    e.codigo = CString(s.codigo.c_str());
    e.nombre = CString(s.nombre.c_str());
    e.letra1 = s.tipo;
    e.letra2 = char(s.decimales);
    encontrados.push_back(std::move(e));
  }
  // A search by code prefers the exact code: "IBE" is Iberdrola alone, though "IBEX 35" begins
  // with it; a name's beginning answers several only when no code is the text.
  if (b.tipo == kBusquedaPorCodigo && b.contiene == 0 && !texto.empty() && texto != "*") {
    const auto exacto = [&texto](const rt::SimboloEncontrado& e) {
      return orv::simbolos::CodigoExacto(texto, orv::FoldForSearch(e.codigo.View()));
    };
    if (std::any_of(encontrados.begin(), encontrados.end(), exacto))
      std::erase_if(encontrados, [&exacto](const rt::SimboloEncontrado& e) { return !exacto(e); });
  }
  for (std::size_t i = 0; i < encontrados.size(); i += kEncontradosPorMensaje) {
    const std::size_t n = std::min(kEncontradosPorMensaje, encontrados.size() - i);
    if (!Enviar(id, rt::kEncontrados, rt::CodificarEncontrados(std::span(encontrados).subspan(i, n)))) return;
  }
  if (!Enviar(id, rt::kTotales, rt::CodificarTotales(numero, std::int32_t(encontrados.size())))) return;
  // A search that finds nothing is a total of 0, which empties a search dialog's list. A quote
  // table's typed code (the request's last number 1) takes it for a failed search, as the table
  // needs to try the other kind of search and then to say so: error 511.
  if (encontrados.empty() && b.reservado != 0) {
    static const char detalle[] = "Sin resultados";
    if (!Enviar(id, rt::kErrorBusqueda,
                rt::CodificarErrorBusqueda(kErrorSinResultados, numero,
                                           std::span(reinterpret_cast<const BYTE*>(detalle), sizeof detalle))))
      return;
  }
  Enviar(id, rt::kFinEncontrados, {});
}

}  // namespace orv::livaro
