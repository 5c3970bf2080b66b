// The main window's tool bars: the ids of their resources and bars, the commands they hold that
// app/resource.h does not name, and the table the frame creates the bars from.
//
// The resources (recursos_barras.cpp, under the library name kBibliotecaRecursos):
//   - eleven tool-bar resources, each with a bitmap of the same id holding one 16 x 15 picture per
//     button on the tool-bar face grey (192, 192, 192), which the kit shows as transparent;
//   - the image collection IDR_IMAGENES: a tool-bar resource holding every command of those bars
//     once, with the same pictures. The frame registers it with the kit before it loads any bar
//     (CBCGToolBar::AddToolBarForImageCollection), so menus and the customisation sheet show the
//     pictures, and the combo, colour and spin buttons take theirs from it;
//   - a prompt string "status-bar text\ntool tip" under the id of every command of the bars and
//     of the bars menu (fly-by help and tool tips);
//   - the bars menu IDR_MENU_BARRAS: its first pop-up lists the status bar, the six bars the user
//     may show, the ten user tool-bar items (the kit's SetupToolbarMenu fills in their captions and
//     drops those without a bar), a separator and the customisation command.
//
// The bars "Alinear" and "Diseño visual" load the flow designer's resources 14169 and 14013; only
// their ids are here.
//
// The ids live in this namespace so that they never clash with the names of resource.h; the
// frame includes this header and names them barras::ID_... (or with a using-directive).
#pragma once

#include "app/resource.h"
#include "base/types.h"

#include <array>

namespace orv::app::barras {

// ---- tool-bar resources; each bar's bitmap has the id of its resource ---------------------------
inline constexpr UINT IDR_BARRA_PRINCIPAL = IDR_MAINFRAME;  // 100
inline constexpr UINT IDR_BARRA_PUNTEROS = 30026;
inline constexpr UINT IDR_BARRA_DIBUJAR = 30025;
inline constexpr UINT IDR_BARRA_COMANDOS_DIBUJAR = 30046;
inline constexpr UINT IDR_BARRA_LINEAS = 30044;
inline constexpr UINT IDR_BARRA_FIGURAS = 30045;
inline constexpr UINT IDR_BARRA_OBJETOS_I = 30047;
inline constexpr UINT IDR_BARRA_OBJETOS_II = 30048;
inline constexpr UINT IDR_BARRA_OBJETOS_III = 30049;
inline constexpr UINT IDR_BARRA_HERRAMIENTAS = 30055;
inline constexpr UINT IDR_BARRA_VBA = 30041;
inline constexpr UINT IDR_BARRA_ALINEAR = 14169;        // the flow designer's
inline constexpr UINT IDR_BARRA_DISENO_VISUAL = 14013;  // the flow designer's
inline constexpr UINT IDR_IMAGENES = 30015;             // the image collection
inline constexpr UINT IDR_MENU_BARRAS = 30014;          // the bars' context menu

// The bitmaps of the bars (the same numbers as their resources).
inline constexpr UINT IDB_BARRA_PRINCIPAL = IDR_BARRA_PRINCIPAL;
inline constexpr UINT IDB_BARRA_PUNTEROS = IDR_BARRA_PUNTEROS;
inline constexpr UINT IDB_BARRA_DIBUJAR = IDR_BARRA_DIBUJAR;
inline constexpr UINT IDB_BARRA_COMANDOS_DIBUJAR = IDR_BARRA_COMANDOS_DIBUJAR;
inline constexpr UINT IDB_BARRA_LINEAS = IDR_BARRA_LINEAS;
inline constexpr UINT IDB_BARRA_FIGURAS = IDR_BARRA_FIGURAS;
inline constexpr UINT IDB_BARRA_OBJETOS_I = IDR_BARRA_OBJETOS_I;
inline constexpr UINT IDB_BARRA_OBJETOS_II = IDR_BARRA_OBJETOS_II;
inline constexpr UINT IDB_BARRA_OBJETOS_III = IDR_BARRA_OBJETOS_III;
inline constexpr UINT IDB_BARRA_HERRAMIENTAS = IDR_BARRA_HERRAMIENTAS;
inline constexpr UINT IDB_BARRA_VBA = IDR_BARRA_VBA;
inline constexpr UINT IDB_IMAGENES = IDR_IMAGENES;

// ---- control ids of the bars --------------------------------------------------------------------
inline constexpr UINT IDW_MENU_PRINCIPAL = 59423;
inline constexpr UINT IDW_BARRA_PRINCIPAL = 59425;
inline constexpr UINT IDW_BARRA_DISENO_VISUAL = 59428;
inline constexpr UINT IDW_BARRA_ALINEAR = 59429;
inline constexpr UINT IDW_BARRA_DIBUJAR = 59430;
inline constexpr UINT IDW_BARRA_VBA = 59432;
inline constexpr UINT IDW_BARRA_PUNTEROS = 59433;
inline constexpr UINT IDW_BARRA_LINEAS = 59437;
inline constexpr UINT IDW_BARRA_FIGURAS = 59438;
inline constexpr UINT IDW_BARRA_OBJETOS_I = 59439;
inline constexpr UINT IDW_BARRA_OBJETOS_II = 59440;
inline constexpr UINT IDW_BARRA_OBJETOS_III = 59441;
inline constexpr UINT IDW_BARRA_COMANDOS_DIBUJAR = 59442;
inline constexpr UINT IDW_BARRA_HERRAMIENTAS = 59443;
inline constexpr UINT IDW_BARRA_USUARIO_PRIMERA = 59492;  // the ten user tool bars
inline constexpr UINT IDW_BARRA_USUARIO_ULTIMA = 59501;

// ---- commands of the bars menu ------------------------------------------------------------------
inline constexpr UINT ID_VER_BARRA_ESTADO = 59393;  // the platform's status-bar toggle
inline constexpr UINT ID_VER_BARRA_PRINCIPAL = 24386;
inline constexpr UINT ID_VER_BARRA_PUNTEROS = 24550;
inline constexpr UINT ID_VER_BARRA_ALINEAR = 24387;
inline constexpr UINT ID_VER_BARRA_DISENO_VISUAL = 24388;
inline constexpr UINT ID_VER_BARRA_DIBUJAR = 24389;
inline constexpr UINT ID_VER_BARRA_VBA = 24543;
inline constexpr UINT ID_VER_BARRA_USUARIO_PRIMERA = 30101;
inline constexpr UINT ID_VER_BARRA_USUARIO_ULTIMA = 30110;
inline constexpr UINT ID_PERSONALIZAR = 25721;

// ---- commands of the bars that resource.h does not name -----------------------------------------
// "Principal"
inline constexpr UINT ID_TABLA_SIMBOLOS = 24586;  // the table spin button
inline constexpr UINT ID_BANCO = 24592;           // the bank's web site

// "Punteros" (the four controls the frame puts in place of their plain buttons)
inline constexpr UINT ID_PUNTERO = 24106;
inline constexpr UINT ID_ZOOM_MAS = 24687;
inline constexpr UINT ID_TIPO_COMPRESION = 24336;      // combo box
inline constexpr UINT ID_UNIDADES_COMPRESION = 24338;  // editable combo box
inline constexpr UINT ID_TIPO_REPRESENTACION = 24601;  // representation combo box
inline constexpr UINT ID_COLOR_OBJETO = 24660;         // colour button

// "Dibujar": the buttons that open the drop-down bars
inline constexpr UINT ID_DIBUJAR_LINEAS = 24666;
inline constexpr UINT ID_DIBUJAR_FIGURAS = 24665;
inline constexpr UINT ID_DIBUJAR_OBJETOS_I = 24667;
inline constexpr UINT ID_DIBUJAR_OBJETOS_II = 24668;
inline constexpr UINT ID_DIBUJAR_OBJETOS_III = 24669;
inline constexpr UINT ID_DIBUJAR_HERRAMIENTAS = 24707;

// The chart sheet's drawing tools, in the drop-down bars
inline constexpr UINT ID_HERR_LINEA = 24302;
inline constexpr UINT ID_HERR_PARALELAS = 24295;
inline constexpr UINT ID_HERR_SOPORTE = 24296;
inline constexpr UINT ID_HERR_VERTICAL = 24297;
inline constexpr UINT ID_HERR_LINEA_REGRESION = 24348;
inline constexpr UINT ID_HERR_CANAL_REGRESION = 24349;
inline constexpr UINT ID_HERR_RECTANGULO = 24298;
inline constexpr UINT ID_HERR_ELIPSE = 24299;
inline constexpr UINT ID_HERR_ARCO = 24137;
inline constexpr UINT ID_HERR_ROMBO = 24300;
inline constexpr UINT ID_HERR_TRIANGULO = 24301;
inline constexpr UINT ID_HERR_FLECHA_ARRIBA = 24354;
inline constexpr UINT ID_HERR_FLECHA_ABAJO = 24355;
inline constexpr UINT ID_HERR_CRUCE = 24294;
inline constexpr UINT ID_HERR_TEXTO = 24092;
inline constexpr UINT ID_HERR_CICLOS = 24094;
inline constexpr UINT ID_HERR_CICLOS_FIBONACCI = 24130;
inline constexpr UINT ID_HERR_GRAFICO = 24589;  // a chart inside the chart
inline constexpr UINT ID_HERR_RETROCESOS = 24131;
inline constexpr UINT ID_HERR_ANGULOS_RESISTENCIA = 24127;
inline constexpr UINT ID_HERR_ARCOS_RESISTENCIA = 24128;
inline constexpr UINT ID_HERR_TABLA = 24588;  // a quote table inside the chart
inline constexpr UINT ID_HERR_METRO_HORIZONTAL = 24685;
inline constexpr UINT ID_HERR_METRO_VERTICAL = 24686;
inline constexpr UINT ID_HERR_ANGULOS = 24352;

// The chart sheet's other commands on the bars
inline constexpr UINT ID_INSERTAR_TICKER_HOJA = 24133;
inline constexpr UINT ID_INSERTAR_EXPLORER_HOJA = 24680;
inline constexpr UINT ID_OPTIMIZAR_SISTEMA = 24398;
inline constexpr UINT ID_ZOOM_MENOS = 24688;
inline constexpr UINT ID_PINTAR_TRAZAS = 24112;
inline constexpr UINT ID_INSPECTOR = 24115;
inline constexpr UINT ID_INSERTAR_INDICADOR = 24068;
inline constexpr UINT ID_INSERTAR_ESTUDIO = 24072;
inline constexpr UINT ID_INSERTAR_SISTEMA = 24108;
inline constexpr UINT ID_INSERTAR_GRAFICO_HOJA = 24452;
inline constexpr UINT ID_SUPERPONER_GRAFICO = 24453;
inline constexpr UINT ID_CONFIGURAR_OBJETO = 24313;
inline constexpr UINT ID_CONFIGURAR_ENTORNO = 24639;
inline constexpr UINT ID_BORRAR_OBJETO = 57632;  // the platform's Edit/Clear
inline constexpr UINT ID_LIMPIAR_PANTALLA = 24556;
inline constexpr UINT ID_PROLONGAR_ADELANTE = 24642;
inline constexpr UINT ID_PROLONGAR_ATRAS = 24643;
inline constexpr UINT ID_VOLUMEN = 24647;
inline constexpr UINT ID_QUITAR_HUECOS = 24397;
inline constexpr UINT ID_MAS_BARRAS = 24114;
inline constexpr UINT ID_MENOS_BARRAS = 24113;
inline constexpr UINT ID_ESTADISTICA = 24440;
inline constexpr UINT ID_GUARDAR_PLANTILLA = 24691;
inline constexpr UINT ID_APLICAR_PLANTILLA = 24710;
inline constexpr UINT ID_QUITAR_PLANTILLA = 24714;
inline constexpr UINT ID_EXPORTAR_IMAGEN = 24713;
inline constexpr UINT ID_EXPORTAR_TEXTO = 24651;

// ---- the table the frame creates its bars from --------------------------------------------------

// What a bar is: a kit tool bar, a drop-down bar (shown only from its button on "Dibujar"), or
// the flow designer's tool bar.
enum class TipoBarra { Estandar, Desplegable, DisenoVisual };

// Where a bar goes once created: docked on top, docked left of another bar (idVecina), docked at
// the bottom, or not docked at all (the drop-down bars).
enum class Acople { Arriba, IzquierdaDe, Abajo, Ninguno };

struct DefinicionBarra {
  const char* titulo;  // the caption, also the bar's window text
  UINT idControl;
  UINT idRecurso;
  TipoBarra tipo;
  Acople acople;
  UINT idVecina;  // with Acople::IzquierdaDe: the control id of the bar it is docked left of
  bool visible;   // shown after creation
  bool enLista;   // offered in the kit's lists of bars the user may show or hide
};

// The thirteen bars, in the order the frame creates and loads them. The frame docks them in an
// order of its own (a bar docked left of another needs that one docked first).
inline constexpr std::array<DefinicionBarra, 13> kBarras = {{
    {"Principal", IDW_BARRA_PRINCIPAL, IDR_BARRA_PRINCIPAL, TipoBarra::Estandar, Acople::Arriba, 0, true, true},
    {"Punteros", IDW_BARRA_PUNTEROS, IDR_BARRA_PUNTEROS, TipoBarra::Estandar, Acople::IzquierdaDe,
     IDW_BARRA_PRINCIPAL, true, true},
    {"Alinear", IDW_BARRA_ALINEAR, IDR_BARRA_ALINEAR, TipoBarra::DisenoVisual, Acople::Abajo, 0, false, true},
    {"Diseño visual", IDW_BARRA_DISENO_VISUAL, IDR_BARRA_DISENO_VISUAL, TipoBarra::DisenoVisual, Acople::IzquierdaDe,
     IDW_BARRA_ALINEAR, false, true},
    {"Dibujar", IDW_BARRA_DIBUJAR, IDR_BARRA_DIBUJAR, TipoBarra::Estandar, Acople::Arriba, 0, false, true},
    {"Comandos Dibujar", IDW_BARRA_COMANDOS_DIBUJAR, IDR_BARRA_COMANDOS_DIBUJAR, TipoBarra::Estandar, Acople::Arriba,
     0, false, false},
    {"Dibujar líneas", IDW_BARRA_LINEAS, IDR_BARRA_LINEAS, TipoBarra::Desplegable, Acople::Ninguno, 0, false, false},
    {"Dibujar figuras", IDW_BARRA_FIGURAS, IDR_BARRA_FIGURAS, TipoBarra::Desplegable, Acople::Ninguno, 0, false,
     false},
    {"Dibujar Objetos Gráficos I", IDW_BARRA_OBJETOS_I, IDR_BARRA_OBJETOS_I, TipoBarra::Desplegable, Acople::Ninguno,
     0, false, false},
    {"Dibujar Objetos Gráficos II", IDW_BARRA_OBJETOS_II, IDR_BARRA_OBJETOS_II, TipoBarra::Desplegable,
     Acople::Ninguno, 0, false, false},
    {"Dibujar Objetos Gráficos III", IDW_BARRA_OBJETOS_III, IDR_BARRA_OBJETOS_III, TipoBarra::Desplegable,
     Acople::Ninguno, 0, false, false},
    {"Dibujar Herramientas", IDW_BARRA_HERRAMIENTAS, IDR_BARRA_HERRAMIENTAS, TipoBarra::Desplegable, Acople::Arriba,
     0, false, false},
    {"Extensión Vba", IDW_BARRA_VBA, IDR_BARRA_VBA, TipoBarra::Estandar, Acople::IzquierdaDe, IDW_BARRA_DIBUJAR,
     false, true},
}};

// A drop-down button of "Dibujar": its command, its caption and the control id of the drop-down
// bar it opens. The frame puts these buttons in place of the plain ones whenever "Dibujar" takes
// its resource's buttons, for each drop-down bar whose window exists.
struct BotonDesplegable {
  UINT comando;
  const char* titulo;
  UINT idBarra;
};

inline constexpr std::array<BotonDesplegable, 6> kDesplegablesDibujar = {{
    {ID_DIBUJAR_LINEAS, "Dibujar Lineas", IDW_BARRA_LINEAS},
    {ID_DIBUJAR_FIGURAS, "Dibujar Figuras", IDW_BARRA_FIGURAS},
    {ID_DIBUJAR_OBJETOS_I, "Dibujar Objetos gráficos I", IDW_BARRA_OBJETOS_I},
    {ID_DIBUJAR_OBJETOS_II, "Dibujar Objetos gráficos II", IDW_BARRA_OBJETOS_II},
    {ID_DIBUJAR_OBJETOS_III, "Dibujar Objetos gráficos III", IDW_BARRA_OBJETOS_III},
    {ID_DIBUJAR_HERRAMIENTAS, "Dibujar Herramientas", IDW_BARRA_HERRAMIENTAS},
}};

// The entry of kBarras with the control id, or null.
constexpr const DefinicionBarra* BuscarBarra(UINT idControl) {
  for (const DefinicionBarra& b : kBarras)
    if (b.idControl == idControl) return &b;
  return nullptr;
}

// ---- the floating start menu's bars -------------------------------------------------------------
// Fourteen tool-bar resources, each with a bitmap of the same id holding one 40 x 40 picture per
// button on the tool-bar face grey. Bar 0 holds one button for each bar it opens: the pop-ups of
// the main menu in menu order, with the drawing tools after "Ver"; a click on one of those buttons
// sends its own command, which nothing handles. The drawing bar holds the buttons of the five
// drop-down drawing bars, each opening the bar of its tools; every other bar holds the commands of
// one pop-up of the main menu, in menu order, up to its number of buttons.
inline constexpr UINT IDR_FLOR_PRINCIPAL = 30020;
inline constexpr UINT IDR_FLOR_ARCHIVO = 30021;
inline constexpr UINT IDR_FLOR_GRAFICOS = 30032;
inline constexpr UINT IDR_FLOR_INFORMACION = 30033;
inline constexpr UINT IDR_FLOR_PROGRAMACION = 30034;
inline constexpr UINT IDR_FLOR_VER = 30035;
inline constexpr UINT IDR_FLOR_DIBUJO = 30022;
inline constexpr UINT IDR_FLOR_LINEAS = 30018;
inline constexpr UINT IDR_FLOR_FIGURAS = 30019;
inline constexpr UINT IDR_FLOR_OBJETOS_I = 30023;
inline constexpr UINT IDR_FLOR_OBJETOS_II = 30024;
inline constexpr UINT IDR_FLOR_OBJETOS_III = 24288;
inline constexpr UINT IDR_FLOR_VENTANA = 30036;
inline constexpr UINT IDR_FLOR_AYUDA = 30043;

// The buttons of bar 0.
inline constexpr UINT ID_FLOR_ARCHIVO = 30201;
inline constexpr UINT ID_FLOR_GRAFICOS = 30202;
inline constexpr UINT ID_FLOR_INFORMACION = 30203;
inline constexpr UINT ID_FLOR_PROGRAMACION = 30204;
inline constexpr UINT ID_FLOR_VER = 30205;
inline constexpr UINT ID_FLOR_DIBUJO = 30206;
inline constexpr UINT ID_FLOR_VENTANA = 30207;
inline constexpr UINT ID_FLOR_AYUDA = 30208;

// A bar of the floating start menu as the frame adds it: its resource, its number of buttons, the
// bar each button opens (-1: none) and whether its buttons make a row.
struct BarraFlotante {
  UINT idRecurso;
  int botones;
  std::array<int, 8> subBarras;
  bool horizontal;
};

inline constexpr std::array<int, 8> kSinSubBarras = {-1, -1, -1, -1, -1, -1, -1, -1};

// The fourteen bars in the order the frame adds them (bar 0 first).
inline constexpr std::array<BarraFlotante, 14> kBarrasFlotantes = {{
    {IDR_FLOR_PRINCIPAL, 8, {1, 2, 3, 4, 5, 6, 12, 13}, true},
    {IDR_FLOR_ARCHIVO, 10, kSinSubBarras, false},
    {IDR_FLOR_GRAFICOS, 5, kSinSubBarras, false},
    {IDR_FLOR_INFORMACION, 8, kSinSubBarras, false},
    {IDR_FLOR_PROGRAMACION, 8, kSinSubBarras, false},
    {IDR_FLOR_VER, 3, kSinSubBarras, false},
    {IDR_FLOR_DIBUJO, 5, {7, 8, 9, 10, 11, -1, -1, -1}, false},
    {IDR_FLOR_LINEAS, 5, kSinSubBarras, true},
    {IDR_FLOR_FIGURAS, 5, kSinSubBarras, true},
    {IDR_FLOR_OBJETOS_I, 6, kSinSubBarras, true},
    {IDR_FLOR_OBJETOS_II, 6, kSinSubBarras, true},
    {IDR_FLOR_OBJETOS_III, 3, kSinSubBarras, true},
    {IDR_FLOR_VENTANA, 8, kSinSubBarras, false},
    {IDR_FLOR_AYUDA, 6, kSinSubBarras, false},
}};

}  // namespace orv::app::barras
