// Records of the real-time link services: ticks, symbol registrations, alerts and date-time keys.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/fields.h"
#include "base/types.h"

#include <compare>
#include <cstdint>
#include <cstring>

// One quote delivery of the data server: a value of one quote field of one symbol.
struct tagTICK {
  CString Simbolo;   // the symbol code
  int Dato1 = 0;     // carried for the server, not read by the workstation
  int Dato2 = 0;
  int Campo = 0;     // quote-field number (from 1, as in the quote-field list)
  CString Texto;     // the value as display text
  double Valor = 0;  // the value as a number
};

// The batch of ticks handed to OnTicks.
using CArrayTick = CArray<tagTICK, tagTICK&>;

#pragma pack(push, 1)
// A symbol registration: the code, NUL-terminated, at most 22 Windows-1252 characters, and a flag
// byte (the vertical ticker puts 1 when registering and 0 when unregistering; others leave 0).
struct st_registrar_simbolo {
  char Codigo[23];
  BYTE Flag;

  st_registrar_simbolo() noexcept : Codigo{}, Flag(0) {}
  explicit st_registrar_simbolo(const CString& codigo, BYTE flag = 0) : Codigo{}, Flag(flag) {
    orv::SetTextField(Codigo, codigo);
  }
  CString GetCodigo() const { return orv::GetTextField(Codigo); }
};
#pragma pack(pop)
ORV_RECORD_SIZE(st_registrar_simbolo, 24);
ORV_RECORD_OFFSET(st_registrar_simbolo, Flag, 23);

#pragma pack(push, 1)
// An alert as the objects describe it to the alert service. The service identifies an alert by
// its leading Id; the chart objects fill the rest (texts NUL-terminated Windows-1252).
struct st_Alertas {
  std::int32_t Id;          // the id the service gave when registering; -1 none
  char Texto[250];          // the alert's message
  char Texto2[25];
  char Fuente[25];          // the data source's name
  char Texto4[25];
  char Descripcion[50];     // what the alert watches (a source's name)
  char Grafico[25];         // a text of the chart the object lies on
  char Hora[28];            // time text when the record was filled
  double Precio;            // crossing price; -1.0 in a record built for registration
  std::int32_t Linea;       // line of the object (-2: the object as a whole)
  std::int32_t Direccion;   // 0 upward, 1 downward crossing, 3 on/off alert
};
#pragma pack(pop)
ORV_RECORD_SIZE(st_Alertas, 448);
ORV_RECORD_OFFSET(st_Alertas, Texto, 4);
ORV_RECORD_OFFSET(st_Alertas, Texto2, 254);
ORV_RECORD_OFFSET(st_Alertas, Fuente, 279);
ORV_RECORD_OFFSET(st_Alertas, Texto4, 304);
ORV_RECORD_OFFSET(st_Alertas, Descripcion, 329);
ORV_RECORD_OFFSET(st_Alertas, Grafico, 379);
ORV_RECORD_OFFSET(st_Alertas, Hora, 404);
ORV_RECORD_OFFSET(st_Alertas, Precio, 432);
ORV_RECORD_OFFSET(st_Alertas, Linea, 440);
ORV_RECORD_OFFSET(st_Alertas, Direccion, 444);

// A date and a time of day (YYYYMMDD, HHMM), ordered by date, then time.
struct tagFECHA_HORA {
  std::int32_t Fecha = 0;
  std::int32_t Hora = 0;

  friend constexpr bool operator==(const tagFECHA_HORA&, const tagFECHA_HORA&) = default;
  friend constexpr std::strong_ordering operator<=>(const tagFECHA_HORA& a, const tagFECHA_HORA& b) {
    if (auto c = a.Fecha <=> b.Fecha; c != 0) return c;
    return a.Hora <=> b.Hora;
  }
};
ORV_RECORD_SIZE(tagFECHA_HORA, 8);
