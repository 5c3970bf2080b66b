#include "figures2/recursosfigures2.h"

#include <mutex>

namespace orv::figures2 {

void RegistrarTextos() {
  static std::once_flag una;
  std::call_once(una, [] {
    orv::RegisterStringTable(kBibliotecaRecursos, {
        {IDS_ANG_RESISTENCIA, "Ángulos Resistencia"},
        {IDS_RECTANGULO, "Rectángulo"},
        {IDS_VISIBLE_ANGULOS, "Visible"},
        {IDS_ANG_SUPERIORES, "Ángulos Superiores"},
        {IDS_ANG_INFERIORES, "Ángulos Inferiores"},
        {IDS_PAGINA_ANGULOS, "Ángulos"},
        {IDS_ARCOS_RESISTENCIA, "Arcos Resistencia"},
        {IDS_PAGINA_ARCOS, "Arcos"},
        {IDS_RETROCESOS, "Retrocesos"},
        {IDS_GENERALES, "Generales"},
        {IDS_AVISAR_ANTE, "Avisar ante un"},
        {IDS_CRUCE_ARRIBA, "Cruce hacia Arriba"},
        {IDS_CRUCE_ABAJO, "Cruce hacia Abajo"},
        {IDS_COLOR, "Color"},
        {IDS_ESTILO, "Estilo"},
        {IDS_ALERTAS, "Alertas"},
        {IDS_ACTIVAR_ALERTA, "Activar"},
        {IDS_ALERTA_LINEA, "Alerta en Línea"},
        {IDS_FUENTE, "Fuente"},
        {IDS_PRECIOS_LINEAS, "Precios en las Líneas"},
        {IDS_VISIBLES, "Visibles"},
        {IDS_PROLONGACIONES, "Prolongaciones"},
        {IDS_PROLONGAR, "Prolongar"},
        {IDS_ACTIVAR_PROLONGAR, "Activar"},
        {IDS_LINEA_VERTICAL, "Línea vertical"},
        {IDS_VISIBLE_VERTICAL, "Visible"},
    });
  });
}

namespace {
// The table is there as soon as the library is loaded.
const int kRegistrado = (RegistrarTextos(), 0);
}  // namespace

}  // namespace orv::figures2
