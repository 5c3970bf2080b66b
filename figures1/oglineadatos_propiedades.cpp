#include "figures1/oglineadatos.h"

// Scaffold: the property pages come next.
int COGLineaDatos::OnMostrarPropiedades(int, int) { return 0; }
void COGLineaDatos::OnAceptarEP(UINT, LPARAM) {}
void COGLineaDatos::GetPropColor(CArrayAtributos*, int) {}
void COGLineaDatos::SetPropColor(CArrayAtributos*) {}
void COGLineaDatos::GetPropEstilo(CArrayAtributos*, int) {}
void COGLineaDatos::SetPropEstilo(CArrayAtributos*) {}
void COGLineaDatos::ObtenerParametros(CParametros*, CArrayAtributos*) {}
bool COGLineaDatos::MostrarParametros(CParametros*) { return false; }
void COGLineaDatos::GetPropCompresion(CArrayAtributos*, int) {}
void COGLineaDatos::SetPropCompresion(CArrayAtributos*) {}
