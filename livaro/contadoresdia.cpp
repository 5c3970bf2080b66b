/*
 * Keeps a symbol's day counters in a small file mapped into memory, as two copies of one record
 * written in turn. The constructor finds the newer whole copy and points the next write at the
 * other one; Guardar fills a record, seals it with a checksum and copies it over the older; Leer
 * checks both copies again and returns the newer whole one. When the file cannot be opened or
 * mapped, the mapping stays null, Leer gives nothing and Guardar does nothing.
 */
#include "livaro/contadoresdia.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>

namespace orv::livaro {

namespace {

// Two records of 96 bytes, 192 in all.
constexpr std::size_t kTamano = 2 * sizeof(RegistroContadoresDia);

// Covers the 88 bytes before `suma`. The record is packed, so no padding gets into the sum.
std::uint64_t Suma(const RegistroContadoresDia& r) {
  const auto* p = reinterpret_cast<const unsigned char*>(&r);
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < offsetof(RegistroContadoresDia, suma); ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

bool Entera(const RegistroContadoresDia& r) {
  // A new file is all zeros and fails at the mark. Sequence 0 is never valid, since Guardar starts
  // at 1.
  return std::memcmp(r.marca, kMarcaContadores, sizeof r.marca) == 0 && r.secuencia != 0 && r.suma == Suma(r) &&
         (r.pendiente == 0 || r.pendiente == 1) && r.operaciones >= 0;
}

}  // namespace

// As an example, ".A/B" becomes "%2EA%2FB.dia". '%' is itself escaped, as %25, so two different
// codes cannot give the same name.
std::string ArchivoContadores(const std::string& codigo) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string nombre;
  for (std::size_t i = 0; i < codigo.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(codigo[i]);
    const bool tal = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '-' || (c == '.' && i > 0);
    if (tal) {
      nombre += static_cast<char>(c);
    } else {
      nombre += '%';
      nombre += kHex[c >> 4];
      nombre += kHex[c & 15];
    }
  }
  return nombre + ".dia";
}

CContadoresDia::CContadoresDia(std::string ruta, std::function<void(const std::string&)> log) : m_ruta(std::move(ruta)) {
  const auto fallo = [&](const char* que) {
    if (log) log(m_ruta + ": " + que + " (" + std::strerror(errno) + "); el número de operaciones del día no se guarda");
  };
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_ruta).parent_path(), ec);
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; a new file
  // is readable and writable by its owner only.
  const int fd = ::open(m_ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    fallo("no se puede abrir");
    return;
  }
  struct stat st {};
  // A file of another size (damaged, or of another version) is made the right size: its copies
  // then fail their check and it holds no counters until the first trade.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (static_cast<std::size_t>(st.st_size) != kTamano && ::ftruncate(fd, static_cast<off_t>(kTamano)) != 0)) {
    fallo("no se puede preparar");
    ::close(fd);
    return;
  }
  // MAP_SHARED is what carries the stores to the file. The mapping outlives the descriptor, which
  // can be closed right after.
  void* p = ::mmap(nullptr, kTamano, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) {
    fallo("no se puede proyectar en memoria");
    return;
  }
  m_copias = static_cast<RegistroContadoresDia*>(p);
  // The next copy written is the older one.
  for (int i = 0; i < 2; ++i) {
    // With sequences 7 and 8 in copies 0 and 1, the loop ends with m_secuencia 8 and m_siguiente
    // 0, so the next write is number 9 over number 7. With no whole copy, writing starts at copy 0
    // with sequence 1.
    if (Entera(m_copias[i]) && m_copias[i].secuencia > m_secuencia) {
      m_secuencia = m_copias[i].secuencia;
      m_siguiente = 1 - i;
    }
  }
}

CContadoresDia::~CContadoresDia() {
  if (m_copias != nullptr) ::munmap(m_copias, kTamano);
}

std::optional<ContadoresDia> CContadoresDia::Leer() const {
  if (m_copias == nullptr) return std::nullopt;
  const RegistroContadoresDia* mejor = nullptr;
  for (int i = 0; i < 2; ++i)
    if (Entera(m_copias[i]) && (mejor == nullptr || m_copias[i].secuencia > mejor->secuencia)) mejor = &m_copias[i];
  if (mejor == nullptr) return std::nullopt;
  ContadoresDia c;
  c.fecha = mejor->fecha;
  c.operaciones = static_cast<long>(mejor->operaciones);
  c.efectivo = mejor->efectivo;
  c.minutoFecha = mejor->minutoFecha;
  c.minutoHora = mejor->minutoHora;
  c.pendiente = mejor->pendiente != 0;
  c.minuto = tagBARRA{mejor->minutoFecha, mejor->minutoHora, mejor->apertura, mejor->maximo, mejor->minimo,
                      mejor->cierre, mejor->volumen, 0};
  return c;
}

void CContadoresDia::Guardar(const ContadoresDia& c) {
  if (m_copias == nullptr) return;
  // Zeroed first, so the prices and volume of the minute are stored as 0 when nothing is pending.
  RegistroContadoresDia r{};
  std::memcpy(r.marca, kMarcaContadores, sizeof r.marca);
  r.secuencia = ++m_secuencia;
  r.fecha = static_cast<std::int32_t>(c.fecha);
  r.minutoFecha = static_cast<std::int32_t>(c.minutoFecha);
  r.minutoHora = static_cast<std::int32_t>(c.minutoHora);
  r.pendiente = c.pendiente ? 1 : 0;
  r.operaciones = c.operaciones;
  r.efectivo = c.efectivo;
  if (c.pendiente) {
    r.apertura = c.minuto.Apertura;
    r.maximo = c.minuto.Maximo;
    r.minimo = c.minuto.Minimo;
    r.cierre = c.minuto.Cierre;
    r.volumen = c.minuto.Volumen;
  }
  // Has to come after all the other fields: one changed later would make Entera reject the copy.
  r.suma = Suma(r);
  // The whole copy in one go, over the older one: the newer stays whole whatever happens meanwhile.
  std::memcpy(&m_copias[m_siguiente], &r, sizeof r);
  m_siguiente = 1 - m_siguiente;
}

}  // namespace orv::livaro
