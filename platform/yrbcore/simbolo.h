// The records that the symbol database stores raw and the price sources and calculations carry
// by value: the symbol record `tagSIMBOLO` (1744 bytes, "Simbolos.dat") and the weekly sessions it
// holds (`st_periodo`, shared with the market table's records).
#pragma once

#include "base/fields.h"

#include <cstddef>
#include <cstdint>

// Weekday records per week (Monday first) and periods per weekday.
inline constexpr int kDiasSemana = 7;
inline constexpr int kPeriodosDia = 3;

#pragma pack(push, 1)

// One trading period of a weekday.
struct st_intervalo {
  std::int32_t Apertura;    // opening time
  std::int32_t Cierre;      // closing time
  std::int32_t Reset;       // reset flag (0 or 1)
  std::int32_t Dribble;     // dribble time
  std::int32_t Settlement;  // settlement time
};

// The sessions of one weekday.
struct st_periodo {
  std::int32_t Activo;       // nonzero when the weekday has sessions
  std::int32_t NumPeriodos;  // periods in use, 0 to 3
  st_intervalo Periodos[kPeriodosDia];
};

#pragma pack(pop)

ORV_RECORD_SIZE(st_intervalo, 20);
ORV_RECORD_OFFSET(st_intervalo, Apertura, 0);
ORV_RECORD_OFFSET(st_intervalo, Cierre, 4);
ORV_RECORD_OFFSET(st_intervalo, Reset, 8);
ORV_RECORD_OFFSET(st_intervalo, Dribble, 12);
ORV_RECORD_OFFSET(st_intervalo, Settlement, 16);

ORV_RECORD_SIZE(st_periodo, 68);
ORV_RECORD_OFFSET(st_periodo, Activo, 0);
ORV_RECORD_OFFSET(st_periodo, NumPeriodos, 4);
ORV_RECORD_OFFSET(st_periodo, Periodos, 8);
static_assert(offsetof(st_periodo, Periodos) + sizeof(st_intervalo) == 28, "period 2 at offset 28");
static_assert(offsetof(st_periodo, Periodos) + 2 * sizeof(st_intervalo) == 48, "period 3 at offset 48");

#pragma pack(push, 1)

struct tagSIMBOLO {
  char Path[261];                             // path of the symbol's data (data-server side)
  char DataVendor[51];                        // name of its data vendor
  char Nombre[51];                            // name
  char Tipo;                                  // kind letter (kTiposSimbolo, symbols/simbolos.h)
  char Codigo[23];                            // code; the sort key
  char Mercado[9];                            // market code
  st_periodo Sesiones[kDiasSemana];           // the week's sessions, Monday first
  st_periodo SesionesLocales[kDiasSemana];    // work area of the conversion to local time
  char Descripcion[100];                      // description
  std::int32_t Decimales;                     // decimals of its prices
  char ArchiveName[51];                       // data file name ("Nombre Archivo")
  char TradingName[51];                       // trading name
  char SimbolRoot[23];                        // root ("Raíz")
  char SimbolNumber[51];                      // symbol number
  std::int32_t MesContrato;                   // contract month of a future, 0 January ... 11 December
  std::int32_t AnoContrato;                   // contract year of a future
  std::int32_t Reservado1;                    // kept as stored
  std::int32_t TipoHorario;                   // basis of Sesiones (kHorario..., symbols/simbolos.h)
  std::int32_t DifHoraria;                    // whole hours in the file; a shift in seconds once converted
  char PriceScale[56];                        // price scale text
  double PointValue;                          // value of one point
  std::int32_t DailyLimit;                    // days to load ("Días a cargar")
  std::int32_t Relleno;                       // padding
  double MinMovement;                         // minimum price movement
  std::int32_t BDFD;                          // 1: the end-of-day database is kept
  std::int32_t BDMinuto;                      // 1: the minute database is kept
  std::int32_t BDTicks;                       // 1: the tick database is kept
  std::int32_t Reservado2;                    // kept as stored
};

#pragma pack(pop)

ORV_RECORD_SIZE(tagSIMBOLO, 1744);
ORV_RECORD_OFFSET(tagSIMBOLO, Path, 0);
ORV_RECORD_OFFSET(tagSIMBOLO, DataVendor, 261);
ORV_RECORD_OFFSET(tagSIMBOLO, Nombre, 312);
ORV_RECORD_OFFSET(tagSIMBOLO, Tipo, 363);
ORV_RECORD_OFFSET(tagSIMBOLO, Codigo, 364);
ORV_RECORD_OFFSET(tagSIMBOLO, Mercado, 387);
ORV_RECORD_OFFSET(tagSIMBOLO, Sesiones, 396);
ORV_RECORD_OFFSET(tagSIMBOLO, SesionesLocales, 872);
ORV_RECORD_OFFSET(tagSIMBOLO, Descripcion, 1348);
ORV_RECORD_OFFSET(tagSIMBOLO, Decimales, 1448);
ORV_RECORD_OFFSET(tagSIMBOLO, ArchiveName, 1452);
ORV_RECORD_OFFSET(tagSIMBOLO, TradingName, 1503);
ORV_RECORD_OFFSET(tagSIMBOLO, SimbolRoot, 1554);
ORV_RECORD_OFFSET(tagSIMBOLO, SimbolNumber, 1577);
ORV_RECORD_OFFSET(tagSIMBOLO, MesContrato, 1628);
ORV_RECORD_OFFSET(tagSIMBOLO, AnoContrato, 1632);
ORV_RECORD_OFFSET(tagSIMBOLO, Reservado1, 1636);
ORV_RECORD_OFFSET(tagSIMBOLO, TipoHorario, 1640);
ORV_RECORD_OFFSET(tagSIMBOLO, DifHoraria, 1644);
ORV_RECORD_OFFSET(tagSIMBOLO, PriceScale, 1648);
ORV_RECORD_OFFSET(tagSIMBOLO, PointValue, 1704);
ORV_RECORD_OFFSET(tagSIMBOLO, DailyLimit, 1712);
ORV_RECORD_OFFSET(tagSIMBOLO, Relleno, 1716);
ORV_RECORD_OFFSET(tagSIMBOLO, MinMovement, 1720);
ORV_RECORD_OFFSET(tagSIMBOLO, BDFD, 1728);
ORV_RECORD_OFFSET(tagSIMBOLO, BDMinuto, 1732);
ORV_RECORD_OFFSET(tagSIMBOLO, BDTicks, 1736);
ORV_RECORD_OFFSET(tagSIMBOLO, Reservado2, 1740);
