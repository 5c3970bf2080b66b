// Build settings of the workstation: the addresses of outside services that the program names but
// does not own. They are placeholders under orvantis.example until real services exist; a build
// for a real deployment changes them here, in one place.
#pragma once

namespace orv::app::ajustes {

// Default of the profile value Config\UpdateURL (the update server).
inline constexpr const char* kUrlActualizaciones = "https://orvantis.example/actualizaciones/";

}  // namespace orv::app::ajustes
