// The day's counters of a symbol the server trades, kept where a server started again finds them:
// the number of trades and the turnover of the day so far, the time of the last trade, and the
// trades of the minute being traded that the minute file does not hold yet.
//
// Each traded symbol has a small file, Livaro/Contadores/<code>.dia, that the server keeps mapped
// into memory while it trades the symbol: every trade stores the counters into the mapping before
// its tick lines go to any client, and the system writes the mapping to the file whatever becomes
// of the server afterwards (a normal end, a crash, a kill). So the count a client saw is never
// more than the count the file holds, and a server started again goes on from it: the day's
// trades only grow. What the server could not trade while it was away (the minutes it fills when
// it starts again) adds the trades those minutes are estimated to hold.
//
// The file holds two copies of a 96-byte record, written in turn; each carries a sequence number
// and a checksum, so a copy cut short (the server killed while storing it) is told apart and the
// other one, one trade older, is read. A file that is missing, or holds no whole copy, holds no
// counters: the day starts from the estimate made of its minutes.
#pragma once

#include "base/fields.h"
#include "yrbcore/fuentememoria.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orv::livaro {

struct ContadoresDia {
  long fecha = 0;          // the day counted (YYYYMMDD)
  long operaciones = 0;    // its trades so far
  double efectivo = 0;     // its turnover so far
  long minutoFecha = 0;    // the minute of the last trade (YYYYMMDD, HHMM)
  long minutoHora = 0;
  bool pendiente = false;  // `minuto` holds trades the minute file does not hold yet
  tagBARRA minuto{};       // those trades: their open, high, low, close and volume
};

#pragma pack(push, 1)
// One copy of the record, as the file stores it (little-endian).
struct RegistroContadoresDia {
  char marca[8];               // kMarcaContadores
  std::uint64_t secuencia;     // 1 for the first copy written, then counting up
  std::int32_t fecha;
  std::int32_t minutoFecha;
  std::int32_t minutoHora;
  std::int32_t pendiente;      // 0 or 1
  std::int64_t operaciones;
  double efectivo;
  double apertura, maximo, minimo, cierre, volumen;  // the pending minute
  std::uint64_t suma;          // FNV-1a of the bytes before it
};
#pragma pack(pop)
ORV_RECORD_SIZE(RegistroContadoresDia, 96);
ORV_RECORD_OFFSET(RegistroContadoresDia, operaciones, 32);
ORV_RECORD_OFFSET(RegistroContadoresDia, suma, 88);
inline constexpr char kMarcaContadores[8] = {'L', 'V', 'D', 'I', 'A', '0', '1', '\0'};

// The file's name for a symbol code: its letters, digits, '.', '_' and '-' as they are (a leading
// '.' escaped), any other byte as %XX.
std::string ArchivoContadores(const std::string& codigo);

class CContadoresDia {
public:
  // Opens the file (made when missing, with its folder) and maps it; a file that cannot be opened
  // or mapped is logged once and nothing is kept.
  CContadoresDia(std::string ruta, std::function<void(const std::string&)> log);
  ~CContadoresDia();
  CContadoresDia(const CContadoresDia&) = delete;
  CContadoresDia& operator=(const CContadoresDia&) = delete;

  // The counters the file holds (the newer whole copy), or none.
  std::optional<ContadoresDia> Leer() const;
  // Stores the counters: into memory shared with the file, no system call.
  void Guardar(const ContadoresDia& c);
  bool Abierto() const { return m_copias != nullptr; }

private:
  std::string m_ruta;
  RegistroContadoresDia* m_copias = nullptr;  // the two copies, mapped
  std::uint64_t m_secuencia = 0;              // of the newer copy
  int m_siguiente = 0;                        // the copy written next
};

}  // namespace orv::livaro
