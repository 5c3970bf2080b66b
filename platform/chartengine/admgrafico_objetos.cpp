// The objects of the chart as the drawing and the input see them.
#include "chartengine/admgrafico.h"

std::vector<CAdministradorGrafico::tagITEM_CAPTION> CAdministradorGrafico::CaptionVentana(CVentanaGrafico*) {
  return {};
}

void CAdministradorGrafico::PintarObjetos(CDC*, CVentanaGrafico*, long, long) {}

void CAdministradorGrafico::DibujarSuperpuesto(CDC*) {}

tagRANGO CAdministradorGrafico::RangoVisible(CVentanaGrafico*, CControlEscala*) { return {}; }
