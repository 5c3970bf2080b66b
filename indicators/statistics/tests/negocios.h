// A hand-made list of closed trades served as a trading system serves it, and the fixture of the
// statistics tests (an empty profile in a scratch folder, so the settings are their defaults).
#pragma once

#include "statistics/estadistica.h"
#include "systemsengine/negocio.h"
#include "testsupport/app_folders.h"
#include "yrbcore/fuentedatos.h"

#include <gtest/gtest.h>

#include <vector>

// GetTotalDatos(1) is the number of trades and GetDatosEx(i, 0) trade i. `repetido` makes that index
// hand out the record of the index before it, as a list that repeats a record would; `nulo` makes
// that index hand out no record.
class CListaNegocios : public CFuenteDatos {
public:
  std::vector<tagNEGOCIO> negocios;
  long repetido = -1;
  long nulo = -1;

  int GetTotalDatos(int nLinea) override { return nLinea == 1 ? static_cast<int>(negocios.size()) : 0; }
  void* GetDatosEx(long i, long) override {
    if (i < 0 || i >= static_cast<long>(negocios.size()) || i == nulo) return nullptr;
    return &negocios[static_cast<std::size_t>(i == repetido && i > 0 ? i - 1 : i)];
  }
};

// A closed trade. Times are 0 unless given.
inline tagNEGOCIO Negocio(int lado, int contratos, int fechaEntrada, int barraEntrada, double precioEntrada,
                          int fechaSalida, int barraSalida, double precioSalida, double r0, double r1, double r2) {
  tagNEGOCIO n;
  n.Lado = lado;
  n.Contratos = contratos;
  n.FechaEntrada = fechaEntrada;
  n.BarraEntrada = barraEntrada;
  n.PrecioEntrada = precioEntrada;
  n.FechaSalida = fechaSalida;
  n.BarraSalida = barraSalida;
  n.PrecioSalida = precioSalida;
  n.Resultado[0] = r0;
  n.Resultado[1] = r1;
  n.Resultado[2] = r2;
  n.Cerrado = 1;
  n.Abierto = 0;
  return n;
}

// A trade given only by its result 0 (results 1 and 2 the same), long, one contract, one day.
inline tagNEGOCIO Resultado(double r, int dia = 0) {
  const int fecha = 20240101 + dia % 28;
  return Negocio(1, 1, fecha, dia, 100.0, fecha, dia, 100.0 + r, r, r, r);
}

class Estadistica : public orv::test::AppFolders {
protected:
  static double D(CEstadistica& e, int id, int variante = 200, int indice = 0) {
    return e.GetDatos(id, variante, indice).d;
  }
  static int I(CEstadistica& e, int id, int variante = 200, int indice = 0) {
    return e.GetDatos(id, variante, indice).i;
  }
};
