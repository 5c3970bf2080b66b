// The texts of the alerts centre's opening (alertas2.cpp).
#include "app/alertas2.h"
#include "app/resource.h"
#include "ui/core/resources.h"

namespace {

// Hands the application's resource library a function that adds two alert texts. The first takes
// two %s arguments, the unreadable file and then the name it was kept under; the second takes one.
const orv::ResourceRegistration kRecursosAlertas(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  t.AddStrings({
      {IDS_ALERTAS_ILEGIBLE, "No se pudo leer el archivo de alertas \"%s\". Se ha guardado como \"%s\" y se empieza "
                             "un centro de alertas vacío."},
      {IDS_ALERTAS_NO_APARTADO, "No se pudo leer el archivo de alertas \"%s\" ni apartarlo: el centro de alertas no "
                                "se abre para no perder las alertas que guarda."},
  });
});

}  // namespace
