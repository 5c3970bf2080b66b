// Resource ids of the workstation program: its string table, menus, accelerators, dialogs,
// bitmaps and icon (recursos.cpp and the dialogs' own files register them under the library name
// kBibliotecaRecursos), and the command ids of its main menu.
#pragma once

#include "base/types.h"

namespace orv::app {
inline constexpr const char* kBibliotecaRecursos = "halvarin";
}

// ---- frame, menus and accelerators
inline constexpr UINT IDR_MAINFRAME = 100;        // menu, accelerators and icon of the main frame
inline constexpr UINT IDR_MENU_FLOTANTE = 24272;  // context menu of the floating start menu
inline constexpr UINT IDR_GRAFICADOR_CONTEXTO = 30028;  // chart context menu (charts' resource)
inline constexpr UINT IDR_PESTANAS = 30029;             // tab context menu (charts' resource)
inline constexpr UINT IDV_GRAFICADOR = 100;             // the mouse manager's chart view

// ---- document templates (their seven-field strings have the same ids)
inline constexpr UINT IDR_PLANTILLA_GRAFICO = 101;
inline constexpr UINT IDR_PLANTILLA_FLUJO = 102;
inline constexpr UINT IDR_PLANTILLA_ESTADISTICA = 103;
inline constexpr UINT IDR_PLANTILLA_ALERTAS = 104;
inline constexpr UINT IDR_PLANTILLA_CARTERA = 105;
inline constexpr UINT IDR_PLANTILLA_NOTICIAS = 106;
inline constexpr UINT IDR_PLANTILLA_VBA = 107;
inline constexpr UINT IDR_PLANTILLA_CHAT = 108;
inline constexpr UINT IDR_PLANTILLA_TABLA = 110;
inline constexpr UINT IDR_PLANTILLA_WORKSPACE = 111;
inline constexpr UINT IDR_PLANTILLA_INFORMACION = 112;
inline constexpr UINT IDR_PLANTILLA_PLANTILLA = 113;
inline constexpr UINT IDR_PLANTILLA_EXPLORER = 114;
inline constexpr UINT IDR_PLANTILLA_NAVEGADOR = 115;

// ---- dialogs and their controls
inline constexpr UINT IDD_CONEXION = 130;
inline constexpr UINT IDC_CONEXION_USUARIO = 1003;
inline constexpr UINT IDC_CONEXION_PASSWORD = 1004;
inline constexpr UINT IDC_CONEXION_ETIQUETA_USUARIO = 1000;
inline constexpr UINT IDC_CONEXION_ETIQUETA_PASSWORD = 1001;

inline constexpr UINT IDD_OPCIONES_INICIO = 25003;
inline constexpr UINT IDC_OPC_ABRIR_ULTIMO_WORKSPACE = 24513;
inline constexpr UINT IDC_OPC_SOLICITAR_PASSWORD = 24512;
inline constexpr UINT IDC_OPC_CARGAR_SERVIDOR = 24514;
inline constexpr UINT IDC_OPC_VERIFICAR_VBA = 24534;
inline constexpr UINT IDC_OPC_MENU_FLOTANTE = 24537;
inline constexpr UINT IDC_OPC_OPERACIONES = 24538;
inline constexpr UINT IDC_OPC_LIMITAR_DIAS = 24540;
inline constexpr UINT IDC_OPC_DIAS = 24539;
inline constexpr UINT IDC_OPC_PREGUNTAR_CERRAR = 24541;
inline constexpr UINT IDC_OPC_USAR_PLANTILLA = 24542;
inline constexpr UINT IDC_OPC_PLANTILLA = 24548;
inline constexpr UINT IDC_OPC_ELEGIR_PLANTILLA = 24549;
inline constexpr UINT IDC_OPC_BEEP_NOTICIAS = 24553;
inline constexpr UINT IDC_OPC_VELAS = 24554;
inline constexpr UINT IDC_OPC_AUTO_UPDATE = 24555;
inline constexpr UINT IDC_OPC_UPDATE_URL = 24556;

inline constexpr UINT IDD_TIP_DIA = 24755;
inline constexpr UINT IDC_TIP_IMAGEN = 1000;
inline constexpr UINT IDC_TIP_MOSTRAR = 1001;
inline constexpr UINT IDC_TIP_SIGUIENTE = 1002;
inline constexpr UINT IDC_TIP_TEXTO = 1004;

// ---- bitmaps
inline constexpr UINT IDB_BANNER_CONEXION = 25205;  // 400 x 51
inline constexpr UINT IDB_TIP = 24754;              // 40 x 53
// Caption buttons and arrows shared by the chart engines, three states each (normal,
// highlighted, pressed), in the order the engines receive them.
inline constexpr UINT IDB_CERRAR = 25206, IDB_CERRAR_RESALTADO = 25207, IDB_CERRAR_PULSADO = 25208;
inline constexpr UINT IDB_MINIMIZAR = 25209, IDB_MINIMIZAR_RESALTADO = 25210, IDB_MINIMIZAR_PULSADO = 25211;
inline constexpr UINT IDB_MAXIMIZAR = 25213, IDB_MAXIMIZAR_RESALTADO = 25214, IDB_MAXIMIZAR_PULSADO = 25212;
inline constexpr UINT IDB_RESTAURAR = 25216, IDB_RESTAURAR_RESALTADO = 25215, IDB_RESTAURAR_PULSADO = 25217;
inline constexpr UINT IDB_FLECHA_DERECHA = 24308, IDB_FLECHA_DERECHA_RESALTADO = 30050, IDB_FLECHA_DERECHA_PULSADO = 30051;
inline constexpr UINT IDB_FLECHA_IZQUIERDA = 30052, IDB_FLECHA_IZQUIERDA_RESALTADO = 30053,
                      IDB_FLECHA_IZQUIERDA_PULSADO = 30054;

// ---- strings
inline constexpr UINT IDS_ERROR_SOCKETS = 25402;        // "Windows sockets initialization failed."
inline constexpr UINT IDS_ERROR_OLE = 25400;            // "Failed to initialize ole."
inline constexpr UINT IDS_ERROR_MARCO = 32901;          // the main frame could not be made
inline constexpr UINT IDS_ERROR_DOCUMENTOS = 32900;     // the templates could not be made
inline constexpr UINT IDS_NOMBRE_HOST_VBA = 25504;      // "Orvantis 2.0"
inline constexpr UINT IDS_CLAVE_REGISTRO = 25505;       // "Kov"
inline constexpr UINT IDS_ERROR_INESPERADO = 25523;     // "Error inesperado." (a worker's report without text)
inline constexpr UINT IDS_TITULO_APLICACION = 57344;    // "Orvantis 2.0"
inline constexpr UINT IDS_TIP_SABIA_QUE = 24758;
inline constexpr UINT IDS_TIP_SIN_ARCHIVO = 24759;
inline constexpr UINT IDS_TIP_ERROR_LEER = 24760;
inline constexpr UINT IDS_RESTAURAR_WORKSPACE = 61458;  // the question of Ctrl+Alt+R

// ---- commands of the main menu
inline constexpr UINT ID_AYUDA = 0xE146;             // 57670, F1
inline constexpr UINT ID_AYUDA_INDICE = 0xE142;      // 57666
inline constexpr UINT ID_AYUDA_USO = 0xE143;         // 57667
inline constexpr UINT ID_AYUDA_CONTEXTO = 0xE145;    // 57669
inline constexpr UINT ID_AYUDA_DEFECTO = 0xE147;     // 57671
inline constexpr UINT ID_NUEVO_WORKSPACE = 25731;
inline constexpr UINT ID_ABRIR_WORKSPACE = 25732;
inline constexpr UINT ID_GUARDAR_WORKSPACE = 25733;
inline constexpr UINT ID_GUARDAR_WORKSPACE_COMO = 24590;
inline constexpr UINT ID_CERRAR_WORKSPACE = 24591;
inline constexpr UINT ID_RESTAURAR_WORKSPACE = 24678;
inline constexpr UINT ID_CENTRAL_ALERTAS = 25730;
inline constexpr UINT ID_SERVIDOR_DATOS = 25744;
// The status bar's pane of the data-server connection (its string is the widest text it shows).
inline constexpr UINT ID_INDICATOR_CONEXION = 0xE7F0;
inline constexpr UINT ID_POSICIONES = 24405;
inline constexpr UINT ID_REGISTRAR_SIMBOLO = 24483;
inline constexpr UINT ID_VERIFICAR_VBA = 24640;
inline constexpr UINT ID_INCORPORAR_TODOS_VBA = 24645;
inline constexpr UINT ID_INCORPORAR_NUEVOS_VBA = 24708;
inline constexpr UINT ID_MODIFICAR_SISTEMA = 24442;
inline constexpr UINT ID_MODIFICAR_INDICADOR = 24443;
inline constexpr UINT ID_MODIFICAR_ESTUDIO = 24444;
inline constexpr UINT ID_MODIFICAR_TABLA_VBA = 24477;
inline constexpr UINT ID_MODIFICAR_EXPLORER = 24696;
inline constexpr UINT ID_CREAR_INDICADOR_VB = 24471;
inline constexpr UINT ID_CREAR_SISTEMA_VB = 24470;
inline constexpr UINT ID_CREAR_ESTUDIO_VB = 24469;
inline constexpr UINT ID_CREAR_INDICADOR_PV = 24463;
inline constexpr UINT ID_CREAR_SISTEMA_PV = 24464;
inline constexpr UINT ID_CREAR_ESTUDIO_PV = 24437;
inline constexpr UINT ID_NUEVO_GRAFICO = 24451;
inline constexpr UINT ID_ABRIR_TABLA = 24415;
inline constexpr UINT ID_CREAR_TABLA = 24454;
inline constexpr UINT ID_ABRIR_TICKER = 24455;
inline constexpr UINT ID_CREAR_TICKER_VERTICAL = 24417;
inline constexpr UINT ID_CREAR_EXPLORER = 24695;
inline constexpr UINT ID_ABRIR_EXPLORER = 24697;
inline constexpr UINT ID_CREAR_CARTERA = 24458;
inline constexpr UINT ID_ABRIR_CARTERA = 24423;
inline constexpr UINT ID_CREAR_NOTICIAS = 24605;
inline constexpr UINT ID_ABRIR_NOTICIAS = 24428;
inline constexpr UINT ID_FILTROS_NOTICIAS = 24648;
inline constexpr UINT ID_CHAT = 24430;
inline constexpr UINT ID_CONFIGURAR_CHAT = 24429;
inline constexpr UINT ID_INFORMACION = 24673;
inline constexpr UINT ID_OBJETOS_GRAFICOS = 24587;
inline constexpr UINT ID_PANTALLA_COMPLETA = 24408;
inline constexpr UINT ID_MENU_FLOTANTE = 25720;
inline constexpr UINT ID_PUBLICIDAD = 24644;
inline constexpr UINT ID_BARRAS_TAREAS = 24390;     // placeholder of "&Barras de tareas"
inline constexpr UINT ID_CERRAR_TODAS = 25605;
inline constexpr UINT ID_OPCIONES_INICIO = 25741;
inline constexpr UINT ID_TIP_DEL_DIA_MARCO = 24674;
inline constexpr UINT ID_ENVIAR_COMENTARIOS = 25705;
inline constexpr UINT ID_PAGINA_PRINCIPAL = 25706;
inline constexpr UINT ID_NAVEGADOR_WEB = 24715;
// The animation the web browser plays while a page loads.
inline constexpr UINT IDR_AVI_NAVEGADOR = 24321;
inline constexpr UINT ID_TIP_DEL_DIA = 24756;
inline constexpr UINT ID_ENTORNO_PROGRAMACION = 25601;
inline constexpr UINT ID_VENTANAS = 30100;
