// tagNEGOCIO: one trade of a trading system, from its entry to its exit.
//
// A closed trade carries its result in three representations (Resultado[0..2]); a trade still open
// has the open flag set and no exit yet. The record holds texts and a data-source pointer, so it
// is copied field by field and never stored raw.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <cstdint>

class CFuenteDatos;

struct tagNEGOCIO {
  std::int32_t FechaEntrada = 0;  // date of the entry (YYYYMMDD)
  std::int32_t HoraEntrada = 0;   // time of the entry (HHMM)
  std::int32_t FechaSalida = 0;   // date of the exit
  std::int32_t HoraSalida = 0;    // time of the exit
  std::int32_t Contratos = 0;     // contracts of the trade
  std::int32_t NumSalida = 0;     // trade records the exit order closed (0 while open)
  std::int32_t NumEntrada = 0;    // open entries under the entry's label once this one was in (1, 2 ...)
  double PrecioEntrada = 0.0;
  double PrecioSalida = 0.0;
  std::int32_t Lado = 0;          // 1 long (opened by buying); any other value short
  // The result in the three representations. Resultado[0] classifies the trade: >= 0 a winner,
  // < 0 a loser. The engine's meaning of each is given where it fills them (CSistema).
  double Resultado[3] = {0.0, 0.0, 0.0};
  std::int32_t BarraEntrada = 0;  // bar of the entry in the trade's price series
  std::int32_t BarraSalida = 0;   // bar of the exit
  CString EtiquetaEntrada;        // label of the order that opened the trade
  CString EtiquetaSalida;         // label of the order that closed it
  BYTE Cerrado = 0;               // nonzero once an exit closed the trade
  BYTE EntradaCierra = 0;         // nonzero when the entry also closed an opposite position
  DWORD ClaveEntrada = 0;         // identity of the entry order
  DWORD ClaveSalida = 0;          // identity of the exit order (0 while open)
  BYTE Abierto = 1;               // nonzero while the trade is still open
  CFuenteDatos* Fuente = nullptr; // the price series the trade was made on
};
