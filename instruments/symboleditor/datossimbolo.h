// What the pages of the symbol sheets hold, apart from their windows: the values each first page
// and the settings page load from a symbol record, the texts built from it (root, market, contract
// month and year, price scale) and what each sheet writes back into the record.
//
// A page's window only moves these values between its controls and the structure; everything a
// page decides (which text a box shows, which list entry is chosen, whether decimals are in range,
// which fields of the record a sheet writes) lives here and works without windows.
#pragma once

#include "base/cstring.h"
#include "markets/mercados.h"
#include "yrbcore/simbolo.h"

#include <vector>

namespace orv::symboleditor {

// ---- texts built from a record ------------------------------------------------------------------

// The root text: the code's first two characters, a backslash, the four that follow, a backslash
// and the whole code ("010096.DJI" gives "01\0096\010096.DJI"). Characters are counted as the
// record stores them (one byte each).
CString TextoRaiz(const CString& codigo);

// The market box of a first page: the record's market code, " - " and the market's name; the code
// alone when the market table lacks it (or there is no table).
CString TextoMercado(const tagSIMBOLO& simbolo, CAdmMercados* mercados);

// The text without its trailing blanks.
CString SinBlancosFinales(const CString& texto);

// ---- contract month and year --------------------------------------------------------------------

inline constexpr int kNumMeses = 12;
// "Enero" ... "Diciembre" for positions 0 to 11; an empty text for any other position.
const char* NombreMes(int posicion);
// The list position of a stored month: the month itself when it is 0 to 11, else -1 (no entry).
int PosicionMes(int mes);

// The year list runs from kPrimerAnoContrato to ten years after the current year; its positions
// map as year - kPrimerAnoContrato.
inline constexpr int kPrimerAnoContrato = 1999;
inline constexpr int kAnosTrasActual = 10;
int UltimoAnoContrato(int anoActual);
std::vector<CString> AnosContrato(int anoActual);
// The list position of a stored year, or -1 (no entry) when the list lacks it.
int PosicionAno(int ano, int anoActual);
// The current year of the calendar, as the year list uses it.
int AnoActual();

// ---- price scales -------------------------------------------------------------------------------

inline constexpr int kNumEscalasPrecio = 25;
extern const char* const kEscalasPrecio[kNumEscalasPrecio];
// The position of a price-scale text among the 25 (exact text), or -1.
int PosicionEscalaPrecio(const CString& texto);

// ---- decimals -----------------------------------------------------------------------------------

// The maximum decimals of a market the table lacks: only negative values are refused then.
inline constexpr int kSinMaximoDecimales = -1;
// Whether `valor` decimals fit a market whose maximum is `maximo` (kSinMaximoDecimales: any value
// from 0 up).
bool DecimalesEnRango(int valor, int maximo);

// ---- the first pages ----------------------------------------------------------------------------

// Three check boxes "Fin Dia.", "Minuto.", "Ticks.".
struct BasesDatos {
  int fd = 0;
  int minuto = 0;
  int ticks = 0;
};

// "Contrato Futuro".
struct DatosFuture {
  CString vendor;
  CString mercado;
  CString nombre;
  CString tradingName;
  CString archivo;  // "Nombre Archivo": the code
  CString descripcion;
  CString raiz;
  CString simbolNumber;
  int mes = -1;  // MesContrato as stored (kept when the list shows no entry)
  int ano = 0;   // AnoContrato as stored (kept when the list shows no entry)
  int decimales = 0;
  BasesDatos bases;

  void Cargar(const tagSIMBOLO& simbolo, CAdmMercados* mercados);
};

// "Acciones".
struct DatosStock {
  CString vendor;
  CString mercado;
  CString nombre;
  CString tradingName;
  CString archivo;
  CString descripcion;
  CString raiz;
  CString cusip;            // shown disabled and empty: the record has no field for it
  CString decimalesTexto;   // the "Decimales:" box
  int decimalesCargados = 0;
  int maxDecimales = kSinMaximoDecimales;
  BasesDatos bases;

  void Cargar(const tagSIMBOLO& simbolo, CAdmMercados* mercados);
  // The decimals of the box (read as the C library's atoi reads).
  int GetDecimales() const;
  // The check of the "Decimales:" box: true when its value fits the market; otherwise the box
  // gets the decimals the page was loaded with back and the answer is false (the page then shows
  // "Error en el rango de decimales").
  bool ComprobarDecimales();
};

// "Indice".
struct DatosIndex {
  CString vendor;
  CString codigo;  // "Símbolo:", the only first page that changes the code
  CString simbolNumber;
  CString mercado;
  CString descripcion;
  BasesDatos bases;

  void Cargar(const tagSIMBOLO& simbolo, CAdmMercados* mercados);
};

// "Configuración": what the record holds, so an edit keeps the values the user did not touch.
struct DatosSettings {
  int claseBase = 0;
  CString exchangeListed;  // filled by no page: the sheets never move a symbol to another market
  CString priceScale;      // the record's text when it is one of the 25, else empty
  double pointValue = 0;
  double minMovement = 0;
  long dailyLimit = 0;
  CString mercadoBox;      // the name of the record's market

  void Cargar(const tagSIMBOLO& simbolo, CAdmMercados* mercados);
};

// ---- what a sheet writes back -------------------------------------------------------------------

// The settings page's part, common to the three sheets: the market looked up by the exchange text
// (an empty text names no market, so `Mercado` stays), the price scale, point value, daily limit
// and minimum movement.
void EscribirSettings(const DatosSettings& settings, CAdmMercados* mercados, tagSIMBOLO& simbolo);
// The futures sheet, the stock sheet and the index sheet: their first page's fields, then the
// settings page's.
void EscribirFuture(const DatosFuture& pagina, const DatosSettings& settings, CAdmMercados* mercados,
                    tagSIMBOLO& simbolo);
void EscribirStock(const DatosStock& pagina, const DatosSettings& settings, CAdmMercados* mercados,
                   tagSIMBOLO& simbolo);
void EscribirIndex(const DatosIndex& pagina, const DatosSettings& settings, CAdmMercados* mercados,
                   tagSIMBOLO& simbolo);

// The week of the session page's working record into the sheet's record: the seven weekday
// sessions and the time basis they are meant in.
void CopiarSesiones(const tagSIMBOLO& origen, tagSIMBOLO& destino);

// ---- which sheet edits a kind -------------------------------------------------------------------

enum class HojaSimbolo { Ninguna, Futuros, Stock, Indices };
// F: futures; V, U, D: stock; I: indices; any other letter: none.
HojaSimbolo HojaDeTipo(char tipo);

}  // namespace orv::symboleditor
