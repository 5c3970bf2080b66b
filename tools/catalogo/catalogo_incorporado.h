// The built-in catalog: the items of every built-in calculation class of this build, written into
// "Catalogo.dat" from the classes themselves, so that the shipped catalog and the code never
// disagree.
//
// An item, for each catalog id that the data-source manager's factory makes (1 to 139 but 126):
//   Id            the catalog id;
//   Codigo        the class's name string (cut to the field's 20 characters);
//   Nombre, Descripcion  the Spanish texts of the table in descripciones.cpp;
//   Tipo 0 (indicator), Owner 0, Vendor "Orvantis", Window 0 over the prices or 1 in a panel,
//   Escala 1;
//   parameters, in this order:
//     the inputs, "Fuente Base" (and "Segunda Fuente" for the classes that read two sources)
//       (DesFormal 1, Tipo 7 "DataIdentifier");
//     the class's parameters in the order of its parameter array, as the class registers them
//       (name, int or double view, default), named and bounded by the vocabulary below; a price
//       field has Tipo 8 "Price";
//     the output lines (DesFormal 2, Tipo 7), one per line of the class: its main lines named by
//       the table (one main line: the name string), then its band lines named after their level
//       parameters ("Línea banda superior" for the level "Banda superior"); their representation
//       is a line (0), but volume strokes (6) for the volume (id 11) and the parabolic drawing (7)
//       for the parabolic SAR (id 115).
// Parameter names are looked up by name (CAdmCatalogo::GetParamPos and the setters by name): they
// are unique within an item, chosen once here and kept.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "catalogs/admcatalogo.h"

#include <string>
#include <vector>

namespace orv::catalogo {

// The Spanish texts of a built-in item.
struct tagDESCRIPCION_ITEM {
  long lId;
  const char* pszNombre;
  const char* pszDescripcion;
  int nWindow;
  std::vector<const char*> lineas;  // names of the main lines; empty: the name string, or "Línea n"
};

// One entry of the parameter vocabulary: a parameter name as a class registers it, and the
// catalog's name, description, type and limits for it.
struct tagVOCABLO {
  const char* pszRegistro;
  const char* pszNombre;
  const char* pszDescripcion;
  BYTE nTipo;  // PARAM_TIPO_LONG, PARAM_TIPO_DOUBLE or PARAM_TIPO_PRICE
  double dInferior, dSuperior;
  BOOL bBanda;  // a level drawn as a band line of the class
};

const std::vector<tagDESCRIPCION_ITEM>& Descripciones();
const std::vector<tagVOCABLO>& Vocabulario();

// The maker of the built-in items.
inline constexpr const char* kFabricante = "Orvantis";

// Makes sure every indicator library of this build has registered its classes.
void RegistrarLibrerias();

// Fills an empty catalog with the built-in items. FALSE with the reason in `error` when a class
// cannot be described (a parameter name without a vocabulary entry, a class without texts, line
// names that do not match its lines).
BOOL ConstruirCatalogo(CAdmCatalogo& catalogo, std::string& error);

// Builds the catalog and saves it as "<carpeta>Catalogo.dat" (the application directory's Temp/
// folder must exist: the safe save uses it).
BOOL EscribirCatalogo(const std::string& carpeta, std::string& error);

}  // namespace orv::catalogo
