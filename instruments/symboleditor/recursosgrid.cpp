// The symbol grid's strings.
#include "symboleditor/gridsimbolos.h"
#include "symboleditor/recursos.h"
#include "ui/core/resources.h"

namespace orv::symboleditor {
namespace {

// Nothing uses this constant by name: constructing it hands the lambda to the resource code, so
// this file must be linked in for the grid's strings to be registered.
const ResourceRegistration kRecursosGrid(kBibliotecaRecursos, [](ResourceTable& t) {
  t.AddStrings({
      {IDS_SE_COL_SIMBOLO, "Símbolo"},
      {IDS_SE_COL_VENDOR, "Vendor"},
      {IDS_SE_COL_NOMBRE, "Nombre"},
      {IDS_SE_COL_DESCRIPCION, "Descripción"},
      {IDS_SE_COL_TIPO, "Tipo Valor"},
      {IDS_SE_TODOS, "Todos"},
      {IDS_SE_BUSCAR_CODIGO, "Buscar por código ..."},
  });
});

}  // namespace
}  // namespace orv::symboleditor
