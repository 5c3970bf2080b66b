#pragma once

namespace orv {

// Registers the regression channel class and its drawing tool (29).
void RegistrarClasesCanal();

}  // namespace orv
