// The paint record of a user paint bar: what the user's code paints on one bar (a bar, a point of
// a series, a top-and-bottom column or a candlestick), kept by the paint-bar source and read by the
// paint-bar chart object, which depends on neither the other's library.
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds of paint record.
enum TIPO_PINTURA : int {
  PINTURA_BARRA = 0,    // a bar: open, high, low, close
  PINTURA_SERIE = 1,    // a point of a series (line number = the series)
  PINTURA_COLUMNA = 2,  // a vertical column from a top to a bottom
  PINTURA_VELA = 3      // a candlestick: open, high, low, close
};

// One paint record: the kind, the line number, the bar it was painted on, and the values of its
// kind. The chart object reads the same layout. Colour -1 is the chart object's own colour.
struct tagREGISTRO_PINTURA {
  std::int32_t Tipo = PINTURA_BARRA;
  std::int32_t Linea = 0;
  std::int32_t Barra = 0;  // the main input's bar when the record was painted
  union {
    struct {  // kinds 0 and 3
      double Apertura, Maximo, Minimo, Cierre;
      std::int32_t Fecha, Hora, Color, Ancho;
    } Velas;
    struct {  // kind 1
      double Precio;
      std::int32_t Color, Fecha, Hora, Ancho;
    } Punto;
    struct {  // kind 2
      double Maximo, Minimo;
      std::int32_t Color, Fecha, Hora, Ancho;
    } Columna;
  };

  tagREGISTRO_PINTURA() : Velas{0.0, 0.0, 0.0, 0.0, 0, 0, -1, 1} {}
  // A record of kind 0 or 3, of kind 1 and of kind 2.
  static tagREGISTRO_PINTURA NuevaBarra(int tipo, int linea, int barra, double apertura, double maximo, double minimo,
                                        double cierre, int fecha, int hora, int color = -1, int ancho = 1);
  static tagREGISTRO_PINTURA NuevaSerie(int linea, int barra, double precio, int fecha, int hora, int color = -1,
                                        int ancho = 1);
  static tagREGISTRO_PINTURA NuevaColumna(int linea, int barra, double maximo, double minimo, int fecha, int hora,
                                          int color = -1, int ancho = 1);

  // The fields every kind has, wherever its block keeps them.
  std::int32_t GetFecha() const;
  std::int32_t GetHora() const;
  std::int32_t GetColor() const;
  std::int32_t GetAncho() const;
};

// The layout both sides read: three ints, then the block of the kind.
static_assert(offsetof(tagREGISTRO_PINTURA, Velas) == 16, "the kind's block after the three ints, 8-aligned");
static_assert(sizeof(tagREGISTRO_PINTURA) == 64, "four doubles and four ints after the header");
