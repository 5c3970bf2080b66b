/*
 * Builds paint records and reads back the fields that their three layouts share. Tipo decides
 * whether Velas, Punto or Columna is filled, and the getters test it again to find the same
 * member. Changing Tipo alone would point them at the wrong one.
 */
#include "yrbcore/registropintura.h"

// The caller's tipo must be neither PINTURA_SERIE nor PINTURA_COLUMNA, or the getters would skip
// Velas, where the data is put.
tagREGISTRO_PINTURA tagREGISTRO_PINTURA::NuevaBarra(int tipo, int linea, int barra, double apertura, double maximo,
                                                    double minimo, double cierre, int fecha, int hora, int color,
                                                    int ancho) {
  tagREGISTRO_PINTURA r;
  r.Tipo = tipo;
  r.Linea = linea;
  r.Barra = barra;
  r.Velas = {apertura, maximo, minimo, cierre, fecha, hora, color, ancho};
  return r;
}

tagREGISTRO_PINTURA tagREGISTRO_PINTURA::NuevaSerie(int linea, int barra, double precio, int fecha, int hora, int color,
                                                    int ancho) {
  tagREGISTRO_PINTURA r;
  r.Tipo = PINTURA_SERIE;
  r.Linea = linea;
  r.Barra = barra;
  // Filled by position: colour goes before date and hour, unlike the parameter order.
  r.Punto = {precio, color, fecha, hora, ancho};
  return r;
}

tagREGISTRO_PINTURA tagREGISTRO_PINTURA::NuevaColumna(int linea, int barra, double maximo, double minimo, int fecha,
                                                      int hora, int color, int ancho) {
  tagREGISTRO_PINTURA r;
  r.Tipo = PINTURA_COLUMNA;
  r.Linea = linea;
  r.Barra = barra;
  r.Columna = {maximo, minimo, color, fecha, hora, ancho};
  return r;
}

std::int32_t tagREGISTRO_PINTURA::GetFecha() const {
  return Tipo == PINTURA_SERIE ? Punto.Fecha : Tipo == PINTURA_COLUMNA ? Columna.Fecha : Velas.Fecha;
}

std::int32_t tagREGISTRO_PINTURA::GetHora() const {
  return Tipo == PINTURA_SERIE ? Punto.Hora : Tipo == PINTURA_COLUMNA ? Columna.Hora : Velas.Hora;
}

// Velas is the fallback, so each bar tipo works here without a case of its own.
std::int32_t tagREGISTRO_PINTURA::GetColor() const {
  return Tipo == PINTURA_SERIE ? Punto.Color : Tipo == PINTURA_COLUMNA ? Columna.Color : Velas.Color;
}

std::int32_t tagREGISTRO_PINTURA::GetAncho() const {
  return Tipo == PINTURA_SERIE ? Punto.Ancho : Tipo == PINTURA_COLUMNA ? Columna.Ancho : Velas.Ancho;
}
