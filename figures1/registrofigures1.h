// Registers the classes of this library in the engine's registry of chart-object classes: the
// price series, the indicator line, the paint bar and the embedded chart (drawing tool 34).
#pragma once

namespace orv {

void RegistrarObjetos_figures1();

}  // namespace orv
