/*
 * Holds one unowned, process-wide services pointer; setting it returns the previous one so a
 * caller can restore it.
 */
#include "vbahost/serviciosvba.h"

namespace {
CServiciosVba* g_servicios = nullptr;
}

CServiciosVba::~CServiciosVba() = default;

CServiciosVba* GetServiciosVba() { return g_servicios; }

CServiciosVba* SetServiciosVba(CServiciosVba* servicios) {
  CServiciosVba* anteriores = g_servicios;
  g_servicios = servicios;
  return anteriores;
}
