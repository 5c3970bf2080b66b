// Registers the classes of this library in the engine's registry of chart-object classes: the
// quote-table panel (its type code and the quote-table role) and the ticker panel (its type code
// and the ticker role).
#pragma once

namespace orv {

void RegistrarObjetos_figures2();

}  // namespace orv
