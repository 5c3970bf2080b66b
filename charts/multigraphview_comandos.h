// The commands of a chart sheet: drawing tools, insertions, chart settings, exports, chart
// templates, data correction and editing. They arrive from the main menu, the tool bars and the
// sheet's context menu (30028) at the active sheet's CMultiGraphView, which chooses the arguments
// and decides the enabling; the engine does the work. Every command reaches the engine's OnCommand
// first, so a command whose handler here does nothing is still seen by the engine.
//
// The engine's side of the commands is CMotorComandos (the program's engine answers it, a test's
// recording engine too); the sheet reaches it through CMotorHoja::GetComandos. Commands whose
// target comes with a chart-object library (quote tables, tickers, explorers, optimizers, the
// trading-system overlay, a drawing tool's class) stay disabled while the engine's registry has
// no class for that role or tool; statistics stay disabled until the application registers its
// statistics window (CMultiGraphView::SetEstadistica).
#pragma once

#include "base/cstring.h"
#include "base/datetime.h"
#include "base/geometry.h"
#include "base/types.h"

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CCmdUI;
class CMultiGraphView;
struct tagFUENTE_DATOS;

// ---- command ids (in their own namespace: the main frame names some of them too) ---------------
namespace orv::vista {

// Drawing tools (see orv::HerramientasVista for their codes and cursors).
inline constexpr UINT ID_HERR_PUNTERO = 24106;
inline constexpr UINT ID_HERR_ZOOM_MAS = 24687;
inline constexpr UINT ID_HERR_TABLA = 24588;
inline constexpr UINT ID_HERR_GRAFICO = 24589;
// Insertions.
inline constexpr UINT ID_INSERTAR_INDICADOR = 24068;
inline constexpr UINT ID_INSERTAR_ESTUDIO = 24072;
inline constexpr UINT ID_INSERTAR_SISTEMA = 24108;
inline constexpr UINT ID_INSERTAR_GRAFICO = 24102;
inline constexpr UINT ID_INSERTAR_GRAFICO_HOJA = 24452;
inline constexpr UINT ID_INSERTAR_INTRADIARIO = 24103;
inline constexpr UINT ID_SUPERPONER_GRAFICO = 24453;
inline constexpr UINT ID_INSERTAR_TABLA = 24104;
inline constexpr UINT ID_INSERTAR_TICKER = 24133;
inline constexpr UINT ID_INSERTAR_EXPLORER = 24680;
inline constexpr UINT ID_OPTIMIZAR_SISTEMA = 24398;
inline constexpr UINT ID_ESTADISTICA = 24440;
// Chart settings.
inline constexpr UINT ID_QUITAR_HUECOS = 24397;
inline constexpr UINT ID_INSPECTOR = 24115;
inline constexpr UINT ID_MAS_BARRAS = 24114;
inline constexpr UINT ID_MENOS_BARRAS = 24113;
inline constexpr UINT ID_PINTAR_TRAZAS = 24112;
inline constexpr UINT ID_PROPIEDADES_OBJETO = 24313;
inline constexpr UINT ID_PROPIEDADES_ENTORNO = 24639;
inline constexpr UINT ID_LIMPIAR_PANTALLA = 24556;
inline constexpr UINT ID_PROLONGAR_ADELANTE = 24642;
inline constexpr UINT ID_PROLONGAR_ATRAS = 24643;
inline constexpr UINT ID_VOLUMEN = 24647;
inline constexpr UINT ID_COLOR_OBJETO = 24660;
inline constexpr UINT ID_CAMBIAR_GRAFICO = 24677;
inline constexpr UINT ID_ZOOM_MENOS = 24688;
// Exports.
inline constexpr UINT ID_EXPORTAR_TEXTO = 24651;
inline constexpr UINT ID_EXPORTAR_IMAGEN = 24713;
inline constexpr UINT ID_EXPORTAR_HTML = 24712;
// The trading system's gain in points, per cent or both.
inline constexpr UINT ID_GANANCIA_PUNTOS = 24652;
inline constexpr UINT ID_GANANCIA_PORCENTUAL = 24653;
inline constexpr UINT ID_GANANCIA_AMBAS = 24654;
// Data correction.
inline constexpr UINT ID_CORREGIR_DATOS = 24600;
// Chart templates (24692 and 24693, a template in a new window, are the main frame's).
inline constexpr UINT ID_GUARDAR_PLANTILLA = 24691;
inline constexpr UINT ID_GUARDAR_GRAFICO_PLANTILLA = 24694;
inline constexpr UINT ID_APLICAR_PLANTILLA = 24710;
inline constexpr UINT ID_APLICAR_PLANTILLA_HOJA = 24711;
inline constexpr UINT ID_QUITAR_PLANTILLA = 24714;
inline constexpr UINT ID_PLANTILLA_VENTANA_NUEVA = 24692;
inline constexpr UINT ID_PLANTILLA_VENTANA_NUEVA_HOJA = 24693;
// The statistics converter of the chart window's menu (the main frame's).
inline constexpr UINT kConvertirEstadistica = 24704;
// Alerts (the engine takes them in its OnCommand).
inline constexpr UINT ID_ALERTAS_PRECIOS = 24399;
inline constexpr UINT ID_CONFIGURAR_ALERTAS = 24401;
inline constexpr UINT ID_ALERTAS_INTERMEDIACION = 24403;
// The editing commands are the framework's: ID_EDIT_CLEAR (57632), ID_EDIT_CUT (57635),
// ID_EDIT_COPY (57634), ID_EDIT_PASTE (57637).

// Cursors of the drawing tools.
inline constexpr UINT IDC_HERR_PUNTERO = 25312;
inline constexpr UINT IDC_HERR_SELECCION = 25313;
inline constexpr UINT IDC_HERR_TRAZO = 25314;
inline constexpr UINT IDC_HERR_ELIPSE = 25315;
inline constexpr UINT IDC_HERR_RECTANGULO = 25316;
inline constexpr UINT IDC_HERR_PANEL = 25317;

// Texts of the sheet's commands.
inline constexpr UINT IDS_FALTA_PLANTILLA = 26330;      // "No existe el fichero de la plantilla"
inline constexpr UINT IDS_IMPOSIBLE_DESHACER = 26331;   // "Imposible Deshacer cambios"

// The roles of the engine's registry the panel commands need (the values of ROL_OBJETO).
inline constexpr int kRolSistema = 4;
inline constexpr int kRolTabla = 5;
inline constexpr int kRolTicker = 6;
inline constexpr int kRolExplorer = 7;
inline constexpr int kRolOptimizer = 8;

}  // namespace orv::vista

// ---- the engine's side ------------------------------------------------------------------------------
class CMotorComandos {
public:
  virtual ~CMotorComandos() = default;

  // The registry of chart-object classes: the type code made for a drawing tool or a role, -1
  // while no class is registered.
  virtual int GetTipoHerramienta(int nHerramienta) = 0;
  virtual int GetTipoRol(int nRol) = 0;

  // ---- state
  virtual int GetNumDatasGraficos() = 0;
  virtual int GetHerrDibActiva() = 0;
  virtual BOOL IsLocked() = 0;
  virtual int GetNumeroVentanas() = 0;
  virtual int GetIdxVentanaActiva() = 0;
  virtual int GetTipoCompresionEV() = 0;
  // The chart's trading systems (sources of kind 3 of its data-source manager).
  virtual std::vector<tagFUENTE_DATOS> GetSistemas() = 0;

  // ---- the source creator: nonzero when something was inserted, -1 when the user cancelled
  virtual int InsertarIndicador() = 0;
  virtual int InsertarEstudio() = 0;
  virtual int InsertarSistema() = 0;
  virtual int InsertarSerie(int nTipo, int nVentana) = 0;

  // ---- panels: FALSE when nothing was put in the chart
  virtual BOOL NuevaLista(int nModo, const CString& strRuta) = 0;
  virtual BOOL NuevoTicker() = 0;
  virtual BOOL NuevoExplorer() = 0;
  virtual BOOL NuevoOptimizer() = 0;

  // ---- chart settings
  virtual BOOL GetMostrarHuecosEV() = 0;
  virtual void SetMostrarHuecosEV(BOOL bMostrar, int nRepintar) = 0;
  virtual BOOL IsInspectorVisible() = 0;
  virtual void SetInspectorVisible(BOOL bVisible) = 0;
  virtual int GetNumBarrasVisibles() = 0;
  virtual void SetNumBarrasVisibles(int n, int nRepintar) = 0;
  virtual BOOL GetMostrarCruz() = 0;
  virtual void SetMostrarCruz(BOOL bMostrar) = 0;
  virtual int OnMostrarPropiedades(int bMostrar, int bReconstruir) = 0;
  virtual BOOL IsEditorPropiedadesVisible() = 0;
  virtual int OnMostrarPropiedadesEntorno(int bMostrar, int bReconstruir) = 0;
  virtual void LimpiarPantalla() = 0;
  virtual BOOL IsProlongableSelectedObject() = 0;
  virtual BOOL TestProlongado(int bAdelante) = 0;
  virtual void ProlongarObjeto(int bAdelante, BOOL bProlongar) = 0;
  // The represented series is drawn by a data object.
  virtual BOOL IsRepDataObject() = 0;
  virtual int GetHijoIndicatorFDS(int nIdCatalogo, int nSerie) = 0;
  virtual int CreateIndicatorFDS(int nIdCatalogo, int nSerie) = 0;
  virtual BOOL DeleteIndicatorFDS(int nIdCatalogo, int nSerie) = 0;
  virtual void SetColorObjeto(COLORREF color) = 0;
  virtual BOOL DesplegarComboSimbolosWnd(int x, int y) = 0;
  virtual BOOL OnZoomMenosEV() = 0;
  virtual BOOL IsEmptyZoomRecover() = 0;

  // ---- exports and the system's gain
  virtual BOOL ExportarFormatoTexto(const CString& ruta, int nSerie) = 0;
  virtual BOOL ExportarFormatoImagen(const CString& ruta) = 0;
  virtual BOOL VerGananciaSys(int nModo) = 0;
  virtual void UpdateVerGananciaSys(CCmdUI* pCmdUI, int nModo) = 0;

  // ---- templates: this engine applies what the archive holds, asked by itself
  virtual int CargarPlantilla(CArchive& ar, int nVista, int nUsuario) = 0;
  virtual BOOL CanUndoPlantilla() = 0;
  virtual BOOL UndoPlantilla() = 0;
  virtual void SetRepintar1Vez(int n) = 0;
  virtual void OnNeedRepintar() = 0;
  // The engine's class-wide flags: the next chart made applies the default template; a template
  // has just been applied.
  virtual void SetAbrirGraficoConPlantilla(BOOL b) = 0;
  virtual void SetPlantillaEnGrafico(BOOL b) = 0;

  // ---- editing
  virtual BOOL HayObjetoSeleccionado() = 0;
  virtual BOOL BorrarObjetoSeleccionado() = 0;
  virtual BOOL Cut() = 0;
  virtual BOOL Copy() = 0;
  virtual BOOL Paste() = 0;
  virtual BOOL UpdateCut() = 0;
  virtual BOOL UpdateCopy() = 0;
  virtual BOOL UpdatePaste() = 0;

  // ---- the bar under a point of the view: 1 with its symbol, database kind, date (YYYYMMDD) and
  // time (HHMM); 0 when no bar of the represented series lies there
  virtual int GetDBInfoFromCursor(CPoint point, CString& strSimbolo, int& nTipoBase, long& lFecha, long& lHora) = 0;
};

// The data-server client as data correction uses it (the program's client, or a test's).
class CEnvioCorreccion {
public:
  virtual ~CEnvioCorreccion() = default;
  // Copy-data 1045 with the symbol, the database kind, the date and the time.
  virtual int CorregirDatos(const char* pszSimbolo, int nValor, COleDateTime fecha, COleDateTime hora) = 0;
  // Copy-data 1005 with a number.
  virtual int EnviarEntero(int nValor) = 0;
};

namespace orv {

// One drawing tool: its command, tool code and cursor; checked while it is the active tool (when
// bMarca), and without update handler at all (always enabled) when !bActualiza.
struct tagHERRAMIENTA_VISTA {
  UINT nId;
  int nCodigo;
  UINT nCursor;
  bool bMarca;
  bool bActualiza;
};
const std::vector<tagHERRAMIENTA_VISTA>& HerramientasVista();
// The tool of a command, null for any other command.
const tagHERRAMIENTA_VISTA* HerramientaDeComando(UINT nId);

// More visible bars: n + 30 % (truncated), at least n + 1. Fewer: n - 30 % (truncated).
int BarrasVisiblesMas(int n);
int BarrasVisiblesMenos(int n);

// A path with an extension put on when its file name has none (".txt", ".lpl").
CString ConExtension(const CString& ruta, const char* pszExtension);

// The folder of the chart templates: Documentos/Plantillas/ below the application directory.
CString CarpetaPlantillas();

// ---- the start template of a new chart (the sheet's insert-chart and the main frame's new chart)
// The one-shot template keys take the default ones: Inicio\AbrirConPlantillaPuntual :=
// Inicio\AbrirConPlantilla and Inicio\NombrePlantillaPuntual := Inicio\NombrePlantilla.
void RestablecerPlantillaPuntual();
struct tagPLANTILLA_INICIO {
  BOOL bAbrir = FALSE;  // Inicio\AbrirConPlantilla (0)
  CString strNombre;    // Inicio\NombrePlantilla ("")
};
// The default template's keys.
tagPLANTILLA_INICIO LeerPlantillaInicio();
// The template a new chart opens with: the one-shot keys, each with the default key as its default.
tagPLANTILLA_INICIO LeerPlantillaPuntual();
// A set flag whose file does not exist is cleared with the box "No existe el fichero de la
// plantilla". TRUE when the template is to be loaded (flag set and name not empty).
BOOL ComprobarPlantilla(tagPLANTILLA_INICIO& plantilla);

// Reads a template file through a loading archive (buffer 4096) with `cargar`. A file that cannot be
// opened or read throws the file or archive exception.
void LeerArchivoPlantilla(const CString& ruta, const std::function<void(CArchive&)>& cargar);

}  // namespace orv

class CAdministradorGrafico;
namespace orv {
// The program's engine as the sheet's commands use it.
std::unique_ptr<CMotorComandos> CrearComandosPrograma(CAdministradorGrafico* pMotor);
}  // namespace orv

namespace orv {
struct MenuItemTemplate;
// The chart's pop-ups of the chart window's menu (101), after its sheets: insertions, drawing
// tools, the chart's settings and exports, its templates and its data.
std::vector<MenuItemTemplate> MenusGraficoVista();
// The sheet's context menu (30028): the same commands grouped the same way, with the printing.
std::vector<MenuItemTemplate> MenuContextoVista();
}  // namespace orv
