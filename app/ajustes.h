// Build settings of the workstation: the addresses of outside services that the program names but
// does not own. They are placeholders under orvantis.example until real services exist; a build
// for a real deployment changes them here, in one place.
#pragma once

namespace orv::app::ajustes {

// Default of the profile value Config\UpdateURL (the update server).
inline constexpr const char* kUrlActualizaciones = "https://orvantis.example/actualizaciones/";

// The information service: its caption (the default user tool that opens it) and its page.
inline constexpr const char* kTituloServicioInformacion = "Servicio de información";
inline constexpr const char* kUrlServicioInformacion = "https://orvantis.example/informacion/";

// The page the advertising bar shows (its redirect id is added as the parameter "id").
inline constexpr const char* kUrlPublicidad = "https://orvantis.example/publicidad/";

// The addresses of the help menu's feedback and maker's page commands and of the bank's button.
inline constexpr const char* kUrlComentarios = "mailto:comentarios@orvantis.example";
inline constexpr const char* kUrlPaginaPrincipal = "https://orvantis.example/";
inline constexpr const char* kUrlBanco = "https://banco.orvantis.example/";

}  // namespace orv::app::ajustes

namespace orv::app::ajustes {

// The about box and help: the maker's web address (its link and the credits), the support
// address of the credits' mail link, and the web help that help offers when the desktop cannot
// open the help file.
inline constexpr const char* kUrlFabricante = "https://orvantis.example/";
inline constexpr const char* kCorreoSoporte = "soporte@orvantis.example";
inline constexpr const char* kUrlAyudaWeb = "https://orvantis.example/ayuda/";

// The information page of the information service (requested with the user's credentials).
inline constexpr const char* kUrlPaginaInformacion = "https://orvantis.example/kovinformacion/index.asp";

}  // namespace orv::app::ajustes
