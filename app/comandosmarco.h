// The main frame's command set as a controller: the enabling and checking of the frame's commands,
// the algorithms behind them and the logic of the special tool-bar buttons (compression combos,
// representation combo, table spin button, colour button), over small interfaces that the frame
// implements with its real objects (mainfrm_comandos.cpp) and tests with stand-ins.
//
// The interfaces:
//   CGraficoActivo     the active chart window: its frame, active sheet and engine
//   CVentanasGrafico   new chart windows (each reached as a CGraficoNuevo) and the templates
//   CProyectosVba      the user-code projects: state, folders, catalog, flow designs, documents
//   CDlgProyecto       the new-project dialog
//   CDialogosMarco     open dialogs and message boxes
//   CTablasCotizacion  the quote tables offered by the table spin button
// Each may be absent (null): its commands are then disabled, and a command whose target arrives
// later (a quote-table panel, an application operation...) stays disabled until it is there.
//
// The profile is the application's (perfil.h): the controller reads the template keys itself.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CBCGColorMenuButton;
class CBCGToolbarComboBoxButton;
class CBCGToolbarSpinButton;
class CPalette;

namespace orv::app {

// ---- the colour button ----------------------------------------------------------------------------

struct ColorNombrado {
  const char* nombre;
  BYTE r, g, b;
};
// The forty colours of the colour button, in palette order.
extern const std::array<ColorNombrado, 40> kColoresBoton;
// Creates the logical palette of the forty colours (version 0x300, flags 0) when it has no handle
// yet; FALSE when it cannot be made.
BOOL CrearPaletaColores(CPalette& paleta);
// The colour button of command 24660 on that palette ("Más Colores...", "Colores usados", eight
// columns, tear-off bar 61457), every colour named. The caller owns it.
CBCGColorMenuButton* CrearBotonColor(CPalette& paleta);
inline constexpr UINT kIdBarraColores = 61457;

// ---- the compression combos ------------------------------------------------------------------------

// The compression type of a text of the type combo ("Ticks" 0, "Minutos" 1, "Días" 2, "Semanas" 3,
// "Meses" 4; anything else 1).
int TipoCompresionDeTexto(const char* texto);
// The units a text of the units combo gives: its leading digits (0 when none).
int UnidadesDeTexto(const char* texto);
// The items of the type and units combos.
extern const std::array<const char*, 4> kTextosTipoCompresion;
extern const std::array<const char*, 12> kTextosUnidades;

// ---- interfaces ------------------------------------------------------------------------------------

// The active chart window, as the frame's commands see it.
class CGraficoActivo {
public:
  virtual ~CGraficoActivo() = default;
  // The active document window is a chart frame with an active sheet.
  virtual bool HayMarcoGrafico() = 0;
  // ... and that sheet lies in its sheet container.
  virtual bool HojaEnContenedor() = 0;
  // The active view is a chart sheet (whatever window holds it).
  virtual bool HayVistaGrafico() = 0;
  // The active sheet's engine has a chart.
  virtual bool ExisteGrafico() = 0;
  virtual int GetTipoCompresion() = 0;
  virtual int GetCompresion() = 0;
  virtual int GetBarrasExtras() = 0;
  // Through the chart frame (its active sheet).
  virtual void SetTipoCompresion(int nTipo) = 0;
  virtual void SetUnidadesCompresion(int nUnidades) = 0;
  // The representation of the selected series.
  virtual int GetObjectRepFDS() = 0;
  virtual int IsIndicatorRepFDS() = 0;
  virtual int GetTipoRepObjeto() = 0;
  virtual void SetTipoRepresentacionFDS(int nTipo) = 0;
  // The active sheet gets an empty sheet added after it.
  virtual void AgregarHojaVacia() = 0;
  // The active sheet shows a symbol of a quote table ("RegMsg_LoadGfxTabla").
  virtual void CargarSimboloTabla(const CString& simbolo, const CString& tabla) = 0;
};

// A chart window the frame has just made.
class CGraficoNuevo {
public:
  virtual ~CGraficoNuevo() = default;
  // The source creator makes the window's first series (mode 1 intraday, 2 end of day); -1 when
  // nothing was made.
  virtual int CrearSerie(int nModo) = 0;
  // Closes the window (posted).
  virtual void Cerrar() = 0;
  // Shows the window; bAvisar also tells its sheets that the chart was made.
  virtual void Mostrar(bool bAvisar) = 0;
  // Loads a template file into the window's engine; the engine of `origen` asks (null: the window's
  // own). false when the file could not be read (reported).
  virtual bool CargarPlantilla(const CString& ruta, CGraficoNuevo* origen, int nVista, int nUsuario) = 0;
  // Makes the window the active one, on top.
  virtual void Activar() = 0;
  // Puts a table, a ticker or an explorer on the window's sheet (the explorer of that file, filling
  // the sheet).
  virtual void NuevaLista(int nModo) = 0;
  virtual void NuevoTicker() = 0;
  virtual void NuevoExplorer(const CString& ruta) = 0;
};

class CVentanasGrafico {
public:
  virtual ~CVentanasGrafico() = default;
  // A new chart window (visible or not); null when none could be made.
  virtual std::unique_ptr<CGraficoNuevo> NuevoGrafico(bool bVisible) = 0;
  // The active chart window as a target (its active sheet); null when it is not one.
  virtual std::unique_ptr<CGraficoNuevo> GraficoActivo() = 0;
  // A new chart window showing the quote table of a file (also joins the recent files).
  virtual void AbrirTabla(const CString& ruta) = 0;
  // The engines' class-wide settings for new charts.
  virtual void SetAbrirConPlantilla(BOOL b) = 0;
  virtual BOOL GetAbrirConPlantilla() = 0;
  virtual void SetValoresNuevos(int nBarrasExtras, int nTipoCompresion, int nCompresion) = 0;
};

// The user-code projects and what they reach.
class CProyectosVba {
public:
  virtual ~CProyectosVba() = default;
  // The project manager exists (the user-code host and its projects are there).
  virtual bool Disponible() = 0;
  // 2 while the user-code host is available.
  virtual int GetEstadoVba() = 0;
  // Creates a folder below "Documentos/" when missing; its full path, or empty when it cannot be.
  virtual CString CarpetaDocumentos(const CString& relativa, bool bCrear) = 0;
  virtual bool ExisteArchivo(const CString& ruta) = 0;
  virtual bool EstaAbiertoFlujo(const CString& nombre) = 0;
  virtual bool ExisteCodigo(const CString& codigo) = 0;
  // Opens a user-code file in the editor (shown or not).
  virtual void AbrirVba(const CString& ruta, bool bMostrar) = 0;
  // The application opens a path as a document.
  virtual void AbrirDocumento(const CString& ruta) = 0;
  // A new document of a template; false when none was made.
  virtual bool NuevoDocumento(UINT idPlantilla) = 0;
  // Creates a project (file, code, kind, designer sections); on success it joins the project list
  // and, with bActivar, becomes the active project with its code shown. False when it failed.
  virtual bool CrearProyecto(const CString& vba, const CString& codigo, int nTipo, bool bSecciones,
                             bool bActivar) = 0;
  virtual void VerificarProyectos() = 0;
  virtual void IncorporarTodos() = 0;
  virtual void IncorporarNuevos() = 0;
};

// The new-project dialog.
class CDlgProyecto {
public:
  virtual ~CDlgProyecto() = default;
  virtual void Preparar(bool bCodigo, bool bArchivo, bool bSecciones, bool bDisenoVisual) = 0;
  virtual void HabilitarArchivo(bool b) = 0;
  virtual void Limpiar(int nTipo) = 0;
  // IDOK or IDCANCEL.
  virtual int Ejecutar() = 0;
  virtual CString GetArchivoFlujo() = 0;
  virtual CString GetArchivoVba() = 0;
  virtual CString GetCodigo() = 0;
};

class CDialogosMarco {
public:
  virtual ~CDialogosMarco() = default;
  // The open dialog (read-only box hidden) in a folder below "Documentos/", made when missing with
  // bCrear (no dialog when it cannot be); the chosen path, or empty.
  virtual CString PedirArchivoAbrir(const CString& filtro, const CString& carpeta, bool bCrear) = 0;
  virtual int Mensaje(const CString& texto, UINT nTipo) = 0;
  // Which explorer ("Elegir explorer"): its file's path, or empty.
  virtual CString ElegirExplorer() = 0;
};

// The quote tables of the table spin button.
class CTablasCotizacion {
public:
  virtual ~CTablasCotizacion() = default;
  virtual std::vector<CString> CargarNombresTablas() = 0;
  virtual std::vector<CString> CargarTablaSimbolos(const CString& ruta) = 0;
};

// The file name of a path without folder and extension.
CString NombreSinExtension(const CString& ruta);
// A path without extension gets `extension` (".lpl").
CString ConExtension(const CString& ruta, const char* extension);

// ---- the controller -------------------------------------------------------------------------------

class CComandosMarco {
public:
  struct Entorno {
    CGraficoActivo* grafico = nullptr;
    CVentanasGrafico* ventanas = nullptr;
    CProyectosVba* proyectos = nullptr;
    CDlgProyecto* dlgProyecto = nullptr;
    CDialogosMarco* dialogos = nullptr;
    CTablasCotizacion* tablas = nullptr;
    // Whether a document template holds its classes; whether the engine knows a role's class.
    std::function<bool(UINT idPlantilla)> plantillaDisponible;
    // Whether a document of a template is open.
    std::function<bool(UINT idPlantilla)> documentoAbierto;
    std::function<bool(int nRol)> rolDisponible;
  };

  // An element's state: enabled, and its check (-1: none).
  struct Estado {
    bool habilitado = true;
    int marca = -1;
  };

  explicit CComandosMarco(Entorno entorno) : m_e(std::move(entorno)) {}

  // ---- the command table
  // Whether the controller handles a command (its update and its action).
  static bool EsComando(UINT id);
  Estado Actualizar(UINT id);
  // Runs a command; false when the controller does not handle it or it is disabled.
  bool Ejecutar(UINT id);
  // A new chart window running the explorer of a file, its panel filling the sheet (what
  // "Abrir Explorer en Ventana Nueva" does once the user chose one).
  void AbrirExplorer(const CString& ruta);
  // The operations the application registers (the statistics converter, help...): a command with
  // an operation runs it and is enabled; without one it stays disabled.
  void RegistrarOperacion(UINT id, std::function<void()> operacion);
  bool TieneOperacion(UINT id) const { return m_operaciones.count(id) != 0; }
  // The check of a command with an operation (the alerts centre's command is checked while the
  // centre shows): 1 checked, 0 not.
  void RegistrarMarca(UINT id, std::function<int()> marca);

  // ---- the algorithms
  void NuevoGraficoConPlantilla();
  void NuevoGraficoSerie();
  void AplicarPlantillaNuevaVentana();
  void ModificarProyecto(const CString& carpeta, bool bDisenos);
  void CrearProyecto(int nTipo, bool bDisenoVisual);

  // ---- the compression combos (24336, 24338) and the representation combo (24601)
  void OnTipoCompresionElegido(CBCGToolbarComboBoxButton* boton);
  Estado ActualizarTipoCompresion(CBCGToolbarComboBoxButton* boton);
  void OnUnidadesEscritas() { m_bEscribiendoUnidades = true; }
  void OnUnidadesElegidas(CBCGToolbarComboBoxButton* boton);
  Estado ActualizarUnidades(CBCGToolbarComboBoxButton* boton);
  bool GetEscribiendoUnidades() const { return m_bEscribiendoUnidades; }
  void OnTipoRepresentacionElegido(CBCGToolbarComboBoxButton* boton);
  // The representation combo of toolbarext (CTBComboTipRep).
  Estado ActualizarTipoRepresentacion(CBCGToolbarComboBoxButton* boton);

  // ---- the table spin button (24586)
  // The spin control's notification (9: the list opens; 1: a table was chosen); the answer.
  LRESULT OnSpinTablas(UINT nNotificacion, CBCGToolbarSpinButton* boton);
  // The button's own command: the symbol at the position goes to the active sheet.
  void OnSpinPosicion(CBCGToolbarSpinButton* boton);
  const std::vector<CString>& GetRutasTablas() const { return m_rutasTablas; }
  const std::vector<CString>& GetSimbolosTabla() const { return m_simbolosTabla; }
  // Reloads the table paths (the reset of "Principal").
  void RecargarRutasTablas();
  void LlenarListaTablas(CBCGToolbarComboBoxButton* boton);

  // The template flag and name the last new chart used.
  BOOL GetFlagPlantilla() const { return m_bPlantilla; }
  const CString& GetNombrePlantilla() const { return m_strPlantilla; }

private:
  bool VbaDisponible() const;
  bool ObjetivoPresente(UINT id) const;

  Entorno m_e;
  std::map<UINT, std::function<void()>> m_operaciones;
  std::map<UINT, std::function<int()>> m_marcas;
  bool m_bEscribiendoUnidades = false;
  std::vector<CString> m_rutasTablas;
  std::vector<CString> m_simbolosTabla;
  BOOL m_bPlantilla = FALSE;
  CString m_strPlantilla;
};

}  // namespace orv::app
