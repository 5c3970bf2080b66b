/*
 * Fills the version record's defaults and defines the manager interface's destructor.
 */
#include "chartbase/wksmanagerabstract.h"

void tagVERSION_DOCUMENTO::Defecto() {
  // The constructor calls this after the member initialisers, so these values replace their zeros.
  Valor1 = 1;
  Valor2 = 3;
  Valor3 = 1;
  orv::SetTextField(Nombre, "Default");
  orv::SetTextField(Fabricante, "Tarvessa S.L");
  orv::SetTextField(Descripcion, "Espacio de trabajo de Orvantis Profesional");
  orv::SetTextField(Idioma, "Español");
}

CWksManagerAbstract::~CWksManagerAbstract() = default;
