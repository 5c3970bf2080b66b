// The explorer designer: market explorers, designed in a dialog, whose generated code lands in a
// user project (an indicator) that the program builds, and which run on charts.
//
// CExplorerDoc: the explorer's document. The name of its user project, the project's path (with or
// without the ".vba" extension, and a flag telling which), and the generated code (CCodigoDiseno:
// declarations, initialisations, per-bar code, parameter declarations). CompilarProyecto is the
// program's: it writes the code into the project and builds it (by default nothing is done and
// FALSE is returned).
//
// CExplorer, as a designer, is made by the program's explorer document with no table, the
// document and no chart administrator; the program then hands it its markets, symbols and catalog.
// CrearExplorer runs the creation dialog ("Nuevo explorer", dlgexplorer.h): name, description and
// the definition (definicionexplorer.h: the symbols it scans, its columns, its condition). On
// "Aceptar" the document takes the name as its project name, the project path
// <application directory>Documentos/Vba/Exploradores/<name> (no extension) and the code the
// definition generates, CompilarProyecto is called, and a message says what was made and where
// (the explorer's file and its project, built or not) and how to see its results. ModificarExplorer
// runs the editing dialog ("Modificar explorer") over the document's explorer (the name cannot
// change: the project is bound to it) and does the same without the message. In both, "Ver
// resultados" does what "Aceptar" does and then, when the project was built, hands the explorer's
// file to the program's results window (SetMostrarResultados). Both answer TRUE when the user
// accepted.
//
// The ".plo" file is the explorer followed by its document (all integers little-endian):
//   4 bytes   "OPLO"
//   WORD      format version, 2 (1: without the definition, read as an explorer with none)
//   CString   description               (base/archive.h: length, then Windows-1252 bytes)
//   the definition                      (version 2 only; definicionexplorer.h)
//   CString   project name
//   the generated code                  (flowdesigner/codigodiseno.h: four lists of lines)
// The project path is not stored: it follows the file (the program derives it on opening). A file
// of another kind or of a later version is refused (CArchiveException: badSchema); a short or
// damaged file throws as the archive does; in both cases nothing read is kept.
//
// CExplorer in a chart (the explorer panel) is made with the chart's bar axis (CTableEVAbstract), no
// document and the chart administrator. Inicializar asks which explorer to run ("Elegir explorer",
// the files of the explorers' folder; the file SetArchivoSiguiente named is taken without asking)
// unless the explorer already has one (its results were read back with the chart). It then scans,
// on the GUI thread, a symbol at each step of its own timer: for each symbol the explorer names it
// asks the chart's data-source manager for the symbol's series (in the chart's compression; daily
// on a chart without series) and for the explorer's compiled indicator (the catalog item of its
// project) on it, calculates it over every bar and reads its lines at the symbol's last bar. The
// symbols whose condition holds are the grid's rows: "Código", "Nombre", "Último", "Var. %" and a
// column per column of the definition (two decimals; the close with the symbol's). The results
// reach the grid as update blocks posted to the chart window (grid/actualizacion.h): the grid's
// earlier rows and columns deleted (2 and 3), 7 and 1 with row -1 for each column, then per symbol
// that meets the condition 5 (its row, in the symbols' order), 1 per cell and 6; 9 at the end of the
// scan. The series and the indicators stay: the ticks of their symbols (OnTicks, from the panel)
// bring their last bars up to date, and at the next step of the live timer the explorer calculates
// each ticked symbol's last bars again and posts what changed: the cells (1, 6), a row that comes
// (5) or goes (2). The closing flag (Cerrar, and the destructor) stops the timer and releases the
// entries. Without a chart nothing is scanned; when the user chooses no explorer, or the one chosen
// cannot run (unreadable, not built, naming no symbol) the explorer says why and posts code 778
// (the panel removes itself) unless it shows results read back.
//
// GetInfo: "Explorer", "Explorer «<name>»: explorando <done> de <total>", "Explorer «<name>»: <n>
// de <total> símbolos cumplen la condición" (without a condition: "<total> símbolos"), or the first
// line of what made its indicator fail.
//
// The state of a chart's explorer (its name, project, description and definition) travels with
// its results (explorergrid.h), so that a chart opened again runs it on, live, once it is open.
#pragma once

#include "base/cstring.h"
#include "base/message.h"
#include "base/object.h"
#include "base/types.h"
#include "explorer/definicionexplorer.h"
#include "flowdesigner/codigodiseno.h"
#include "ui/docview/doc.h"
#include "yrbcore/registros.h"
#include "yrbcore/simbolo.h"

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CAdmGraficoAbstract;
class CAdmCatalogo;
class CAdmMercados;
class CAdmSimbolos;
class CExplorerGrid;
class CTableEVAbstract;
class CVentanaPasosExplorer;

class CExplorerDoc : public CDocument {
  DECLARE_DYNCREATE(CExplorerDoc)
public:
  CExplorerDoc();
  ~CExplorerDoc() override;

  const CString& GetNombreProyecto() const { return m_strNombreProyecto; }
  void SetNombreProyecto(const CString& nombre) { m_strNombreProyecto = nombre; }
  const CString& GetRutaProyecto() const { return m_strRutaProyecto; }
  // Sets the path and whether it ends with ".vba" (without regard to case).
  void SetRutaProyecto(const CString& ruta);
  BOOL GetRutaConExtension() const { return m_bRutaConExtension; }

  const CCodigoDiseno& GetCodigo() const { return m_codigo; }
  void SetCodigo(const CCodigoDiseno& codigo);

  // The program writes the code into the project and builds it. TRUE when built.
  virtual BOOL CompilarProyecto();
  // Whether the last CompilarProyecto reached the project (saved the document and found or made
  // the project; a build that failed still reached it). FALSE when it told the user why not.
  virtual BOOL TieneProyecto() const { return TRUE; }

  // The document's part of the file: project name and code.
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;

protected:
  CString m_strNombreProyecto;
  CString m_strRutaProyecto;
  BOOL m_bRutaConExtension = FALSE;
  CCodigoDiseno m_codigo;
};

// What a chart keeps of its explorer with the results.
struct tagESTADO_EXPLORER {
  CString proyecto;     // the project's name (the catalog item's code in upper case)
  CString descripcion;
  CString archivo;      // the ".plo" it came from
  CDefinicionExplorer definicion;
  void Serialize(CArchive& ar);
};

class CExplorer : public CObject {
  DECLARE_DYNAMIC(CExplorer)
public:
  static constexpr WORD kVersionArchivo = 2;

  // The code posted to the chart window when the explorer cannot run (the panel goes).
  static constexpr int kCodigoSinSerie = 778;
  // The steps of the scan and of the live updates.
  static constexpr UINT kPasoExplorandoMs = 10;
  static constexpr UINT kPasoVivoMs = 500;

  CExplorer(CTableEVAbstract* tabla, CExplorerDoc* doc, CAdmGraficoAbstract* admGrafico);
  ~CExplorer() override;
  CExplorer(const CExplorer&) = delete;
  CExplorer& operator=(const CExplorer&) = delete;

  void SetBasesDatos(CAdmMercados* mercados, CAdmSimbolos* simbolos, CAdmCatalogo* catalogo);
  CAdmMercados* GetMercados() const { return m_pMercados; }
  CAdmSimbolos* GetSimbolos() const { return m_pSimbolos; }
  CAdmCatalogo* GetCatalogo() const { return m_pCatalogo; }
  CExplorerDoc* GetDocumento() const { return m_pDoc; }

  BOOL CrearExplorer();
  BOOL ModificarExplorer();
  // The editing dialog of an explorer file the user opened: "Ver resultados" is its default button.
  void SetVerPorDefecto(BOOL b) { m_bVerPorDefecto = b; }

  const CString& GetDescripcion() const { return m_strDescripcion; }
  void SetDescripcion(const CString& descripcion) { m_strDescripcion = descripcion; }
  const CDefinicionExplorer& GetDefinicion() const { return m_definicion; }
  void SetDefinicion(const CDefinicionExplorer& d) { m_definicion = d; }

  // The explorer's part of the file: the mark, the version, the description and the definition.
  void Serialize(CArchive& ar) override;

  // The program's way of showing an explorer file's results in a window of their own (null: none).
  static void SetMostrarResultados(std::function<void(const CString& rutaPlo)> mostrar);
  // The folder of the explorers' projects: <application directory>Documentos/Vba/Exploradores/.
  static CString GetCarpetaExploradores();
  // Asks which explorer ("Elegir explorer"); the chosen file's path, empty when none was chosen
  // (none existing is said).
  static CString ElegirArchivo();
  // An explorer file's description; empty when the file cannot be read.
  static CString LeerDescripcion(const CString& ruta);

  // ---- the explorer in a chart -------------------------------------------------------------------
  CExplorerGrid* GetGrid() const { return m_pGrid.get(); }
  // Where the blocks go: by default the chart's window (the administrator's view).
  void SetVentanaDestino(HWND hVentana) { m_hDestino = hVentana; }
  // The file the next Inicializar of any chart's explorer runs without asking (GUI thread).
  static void SetArchivoSiguiente(const CString& ruta);
  // Reads an explorer file for the chart: its project, description and definition. FALSE (said to
  // the user) when it cannot be read.
  BOOL LeerArchivo(const CString& ruta);
  // Starts the scan (see the top of this header). FALSE when it did not start.
  BOOL Inicializar();
  // The closing flag: stops the steps and releases the symbols' entries.
  void Cerrar();
  BOOL GetCerrando() const { return m_bCerrando; }
  // The first scan runs.
  BOOL EnMarcha() const { return m_nEstado == kExplorando; }
  // The scan ended and the rows follow the ticks.
  BOOL EnVivo() const { return m_nEstado == kVivo; }
  CString GetInfo() const;
  const tagESTADO_EXPLORER& GetEstado() const { return m_estado; }
  // The state read back with the results: the explorer runs it on once the chart is open.
  void TomarEstado(const tagESTADO_EXPLORER& estado);
  // The ticks of a batch: their symbols are calculated again at the next live step.
  void OnTicks(const CArrayTick& ticks);
  // The chart's compression changed: the scan starts again in the new one.
  void OnCambioCompresion();
  // One step of the timer (public for the timer's window and for tests).
  void Paso();
  // The symbols scanned, and whether each meets the condition now.
  struct tagRESULTADO {
    CString codigo;
    bool bCumple = false;
    std::vector<CString> celdas;  // the row's cells, as the grid shows them
  };
  std::vector<tagRESULTADO> GetResultados() const;

private:
  enum Estado { kParado, kEsperandoGrafico, kExplorando, kVivo };
  struct Simbolo {
    tagSIMBOLO registro{};
    CString codigo;
    int nDecimales = 2;
    int nPrecios = -1;
    int nCalculo = -1;
    bool bCumple = false;
    bool bSucio = false;
    std::vector<CString> celdas;
  };

  // Runs the dialog over the explorer and its document; TRUE when accepted.
  BOOL Editar(BOOL bNuevo);
  void Postar(int nColumna, int nFila, const char* texto, int nOperacion);
  // Posts the blocks that empty the grid, then the headings.
  void PrepararRejilla();
  // Requests a symbol's entries and calculates it whole; reads its cells.
  void Preparar(Simbolo& s);
  // Calculates a symbol's last bars again.
  void Actualizar(Simbolo& s);
  // Reads the symbol's cells and whether it meets the condition, and posts what changed.
  void Leer(Simbolo& s);
  void Liberar();
  void Quitar(const char* motivo);
  void ProgramarPaso(UINT nMs);
  // The catalog item of the explorer's project, 0 when it is not built.
  long IdCatalogo() const;

  CTableEVAbstract* m_pTabla = nullptr;
  CExplorerDoc* m_pDoc = nullptr;
  CAdmGraficoAbstract* m_pAdmGrafico = nullptr;
  std::unique_ptr<CExplorerGrid> m_pGrid;
  HWND m_hDestino = nullptr;
  CAdmMercados* m_pMercados = nullptr;
  CAdmSimbolos* m_pSimbolos = nullptr;
  CAdmCatalogo* m_pCatalogo = nullptr;
  CString m_strDescripcion;
  CDefinicionExplorer m_definicion;
  BOOL m_bVerPorDefecto = FALSE;

  tagESTADO_EXPLORER m_estado;
  bool m_bConEstado = false;
  Estado m_nEstado = kParado;
  BOOL m_bCerrando = FALSE;
  std::vector<Simbolo> m_simbolos;
  std::size_t m_nSiguiente = 0;
  long m_lIdCalculo = 0;
  int m_nCompresion = 1;
  int m_nTipoCompresion = 0;
  int m_nFilasGrid = 0;   // the grid's rows and columns once every block posted is applied
  int m_nColsGrid = 0;
  CString m_strFallo;
  std::unique_ptr<CVentanaPasosExplorer> m_pPasos;
};
