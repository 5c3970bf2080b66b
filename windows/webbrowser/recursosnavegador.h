// The resources of the web browser window: the tool bar's pictures, the favourites and text-size
// menus, and the texts of the address band and the tool bar's commands.
#pragma once

#include "base/types.h"

inline constexpr const char* kRecursosNavegador = "webbrowser";

// Fifteen pictures of 22 x 20 side by side (magenta is transparent); the buttons use the first nine.
inline constexpr UINT IDB_NAVEGADOR = 261;
inline constexpr UINT IDB_NAVEGADOR_ACTIVO = 262;  // the pictures under the mouse
inline constexpr int kImagenesNavegador = 15;
inline constexpr int kAnchoImagenNavegador = 22;
inline constexpr int kAltoImagenNavegador = 20;

inline constexpr UINT IDR_MENU_FAVORITOS = 128;  // pop-up "F&avoritos", filled at run time
inline constexpr UINT IDR_MENU_FUENTES = 132;    // pop-up "Fuentes": the five text sizes
inline constexpr UINT IDS_DIRECCION = 757;       // "Dirección", the address band's label
inline constexpr UINT IDS_LISTO = 57345;         // "Listo"

// Commands of the frame's tool bar and menus.
inline constexpr UINT ID_VIEW_STOP = 32778;
inline constexpr UINT ID_VIEW_REFRESH = 32779;
inline constexpr UINT ID_VIEW_FONTS_LARGEST = 32782;
inline constexpr UINT ID_VIEW_FONTS_LARGE = 32783;
inline constexpr UINT ID_VIEW_FONTS_MEDIUM = 32784;
inline constexpr UINT ID_VIEW_FONTS_SMALL = 32785;
inline constexpr UINT ID_VIEW_FONTS_SMALLEST = 32786;
inline constexpr UINT ID_GO_BACK = 32787;
inline constexpr UINT ID_GO_FORWARD = 32788;
inline constexpr UINT ID_GO_START_PAGE = 32789;
inline constexpr UINT ID_GO_SEARCH_THE_WEB = 32790;
inline constexpr UINT ID_FAVORITES_DROPDOWN = 32792;
inline constexpr UINT ID_FONT_DROPDOWN = 32793;

// Windows of the frame.
inline constexpr UINT kIdBarraNavegador = 59392;
inline constexpr UINT kIdDireccion = 59393;
inline constexpr UINT kIdAnimacion = 59394;
inline constexpr UINT kIdBandas = 59396;

namespace orv::navegador {
// Adds the status text "Listo" (IDS_LISTO) behind the texts already registered.
void RegistrarTextoListo();
}  // namespace orv::navegador
