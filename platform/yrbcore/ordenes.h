// Order and position records of the trading systems.
//
// tagORDEN_PENDIENTE holds texts and a data-source pointer, so it is copied field by field and
// never stored raw. The four st_ records are plain fixed records (no texts, no pointers) that the
// alert and position services copy whole.
#pragma once

#include "base/cstring.h"
#include "base/fields.h"
#include "base/types.h"

#include <cstdint>

class CFuenteDatos;

// A pending or executed order of a trading system.
struct tagORDEN_PENDIENTE {
  CFuenteDatos* Fuente;     // the system's data source
  std::int32_t Tipo;        // the constructor's second to fourth arguments:
  std::int32_t Barra;       //   the bar of the order in the trade's price series
  std::int32_t Cantidad;    //   the number of contracts or shares
  std::int32_t Estado;
  BYTE Liquidacion;         // nonzero: the order closes a position
  BYTE Lado;                // nonzero: a buy (drawn under the bar), zero: a sell (over it)
  double Precio;            // the order's price
  std::int32_t Fecha;
  std::int32_t Hora;
  CString Etiqueta;         // the order's label
  DWORD Clave;              // the order's identity (each order is drawn once)
  double Valor1;
  double Valor2;
  CString Texto;            // the constructor's second text
  std::int32_t Entero1;
  std::int32_t Entero2;
  std::int32_t Entero3;
  CString Texto2;
  double Importe;
  CString Texto3;
  CString Texto4;
  BYTE Clase;               // kind of record: 2 for orders made by the constructor
  double Valor3;
  CString Texto5;
  BYTE Marca;

  // Numbers zero, texts empty, the kind byte 2. The source and the second text are kept (in
  // Fuente and Texto), so a record says where it came from.
  explicit tagORDEN_PENDIENTE(CFuenteDatos* fuente = nullptr, int tipo = 0, int barra = 0, int cantidad = 0,
                              const CString& etiqueta = CString(), double precio = 0.0,
                              const CString& texto = CString());
  tagORDEN_PENDIENTE(const tagORDEN_PENDIENTE&) = default;
  tagORDEN_PENDIENTE& operator=(const tagORDEN_PENDIENTE&) = default;
  ~tagORDEN_PENDIENTE() = default;
};

#pragma pack(push, 1)
// An order waiting in the market.
struct st_OrdenActiva {
  std::int32_t Id;
  char Codigo[23];          // symbol code
  BYTE Lado;                // 1 buy, 0 sell
  std::int32_t Tipo;        // market, limit, stop...
  std::int32_t Cantidad;
  double Precio;
  std::int32_t Fecha;
  std::int32_t Hora;
};

// An order that was filled.
struct st_OrdenEjecutada {
  std::int32_t Id;
  char Codigo[23];
  BYTE Lado;
  std::int32_t Cantidad;
  double Precio;            // fill price
  std::int32_t Fecha;
  std::int32_t Hora;
};

// An order that was cancelled.
struct st_OrdenCancelada {
  std::int32_t Id;
  char Codigo[23];
  BYTE Lado;
  std::int32_t Cantidad;
  double Precio;
  std::int32_t Fecha;
  std::int32_t Hora;
  std::int32_t Motivo;      // why it was cancelled
};

// A position held.
struct st_PosicionAbierta {
  std::int32_t Id;
  char Codigo[23];
  BYTE Lado;                // 1 long, 0 short
  std::int32_t Cantidad;
  double PrecioEntrada;
  std::int32_t FechaEntrada;
  std::int32_t HoraEntrada;
  double PrecioActual;
};
#pragma pack(pop)

ORV_RECORD_SIZE(st_OrdenActiva, 52);
ORV_RECORD_OFFSET(st_OrdenActiva, Lado, 27);
ORV_RECORD_OFFSET(st_OrdenActiva, Precio, 36);
ORV_RECORD_SIZE(st_OrdenEjecutada, 48);
ORV_RECORD_OFFSET(st_OrdenEjecutada, Precio, 32);
ORV_RECORD_SIZE(st_OrdenCancelada, 52);
ORV_RECORD_OFFSET(st_OrdenCancelada, Motivo, 48);
ORV_RECORD_SIZE(st_PosicionAbierta, 56);
ORV_RECORD_OFFSET(st_PosicionAbierta, PrecioActual, 48);
