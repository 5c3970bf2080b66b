// The explorer designer: market explorers, designed in dialogs, whose generated code lands in a
// user project (an indicator) that the program builds.
//
// CExplorerDoc: the explorer's document. The name of its user project, the project's path (with or
// without the ".vba" extension, and a flag telling which), and the generated code (CCodigoDiseno:
// declarations, initialisations, per-bar code, parameter declarations). CompilarProyecto is the
// program's: it writes the code into the project and builds it (by default nothing is done and
// FALSE is returned).
//
// CExplorer: the explorer itself. In a chart (the explorer panel) it is made with the chart's bar
// axis (CTableEVAbstract), no document and the chart administrator: Inicializar then scans, on a
// worker thread, the symbols of the market of the chart's first price series. For each symbol it
// loads the series in the chart's compression through the chart's data-source manager, requests
// on it the indicators the chart shows on its price series (same catalog ids and parameters),
// reads the close and the indicators' values at the axis's last date and releases the symbol's
// entries before the next symbol. The results reach the grid as update blocks posted to the chart
// window (grid/actualizacion.h): 7 and 1 with row -1 for each column ("Código", "Nombre",
// "Último", "Var. %", then one per indicator named by its source name), 4, 1 per cell and 0 for
// each symbol, 9 at the end. When the chart shows no price series the explorer posts code 778 (the
// panel removes itself). The closing flag (Cerrar, and the destructor) stops the worker at the next
// symbol and joins it. GetInfo is "Explorer <market>: <done> de <total>".
//
// As a designer it is made by the program's explorer document with no table, the
// document and no chart administrator; the program then hands it its markets, symbols and catalog
// (kept for the explorer's scan). CrearExplorer runs the creation dialog ("Nuevo explorer"):
// name, description and the four code panes; on "Aceptar" the document takes the name as its
// project name, the project path <application directory>Documentos/Vba/Exploradores/<name>
// (no extension) and the code, and CompilarProyecto is called. ModificarExplorer runs the editing
// dialog ("Modificar explorer") over the document's explorer (the name cannot change: the project
// is bound to it) and does the same on "Aceptar". Both answer TRUE when the user accepted.
//
// The ".plo" file is the explorer followed by its document (all integers little-endian):
//   4 bytes   "OPLO"
//   WORD      format version, 1
//   CString   description               (base/archive.h: length, then Windows-1252 bytes)
//   CString   project name
//   the generated code                  (flowdesigner/codigodiseno.h: four lists of lines)
// The project path is not stored: it follows the file (the program derives it on opening). A file
// of another kind or of a later version is refused (CArchiveException: badSchema); a short or
// damaged file throws as the archive does; in both cases nothing read is kept.
#pragma once

#include "base/cstring.h"
#include "base/thread.h"
#include "base/object.h"
#include "base/types.h"
#include "flowdesigner/codigodiseno.h"
#include "ui/docview/doc.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CArchive;
class CAdmGraficoAbstract;
class CParametros;
class CExplorerGrid;
class CTableEVAbstract;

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

  // The document's part of the file: project name and code.
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;

protected:
  CString m_strNombreProyecto;
  CString m_strRutaProyecto;
  BOOL m_bRutaConExtension = FALSE;
  CCodigoDiseno m_codigo;
};

class CExplorer : public CObject {
  DECLARE_DYNAMIC(CExplorer)
public:
  static constexpr WORD kVersionArchivo = 1;

  // The code posted to the chart window when the chart shows no price series.
  static constexpr int kCodigoSinSerie = 778;

  CExplorer(CTableEVAbstract* tabla, CExplorerDoc* doc, CAdmGraficoAbstract* admGrafico);
  ~CExplorer() override;
  CExplorer(const CExplorer&) = delete;
  CExplorer& operator=(const CExplorer&) = delete;

  void SetBasesDatos(CObject* mercados, CObject* simbolos, CObject* catalogo);
  CObject* GetMercados() const { return m_pMercados; }
  CObject* GetSimbolos() const { return m_pSimbolos; }
  CObject* GetCatalogo() const { return m_pCatalogo; }
  CExplorerDoc* GetDocumento() const { return m_pDoc; }

  BOOL CrearExplorer();
  BOOL ModificarExplorer();

  const CString& GetDescripcion() const { return m_strDescripcion; }
  void SetDescripcion(const CString& descripcion) { m_strDescripcion = descripcion; }

  // The explorer's part of the file: the mark, the version and the description.
  void Serialize(CArchive& ar) override;

  // ---- the explorer in a chart -------------------------------------------------------------------
  // The results grid (its window is made by the panel).
  CExplorerGrid* GetGrid() const { return m_pGrid.get(); }
  // Where the blocks go: by default the chart's window (the administrator's view).
  void SetVentanaDestino(HWND hVentana) { m_hDestino = hVentana; }
  // Starts the scan on a worker thread; FALSE without a chart, when the chart shows no price
  // series (778 is posted then) or when a scan is running.
  BOOL Inicializar();
  // The closing flag: stops the worker at its next step and waits for it.
  void Cerrar();
  BOOL GetCerrando() const { return m_bCerrando.load(); }
  BOOL EnMarcha() const { return m_bEnMarcha.load(); }
  // "Explorer <market>: <done> de <total>".
  CString GetInfo() const;
  // The market scanned and the column titles (known once Inicializar has run).
  CString GetMercado() const;

  // The folder of the explorers' projects: <application directory>Documentos/Vba/Exploradores/.
  static CString GetCarpetaExploradores();

private:
  // Runs the dialog over the explorer and its document; TRUE when accepted.
  BOOL Editar(BOOL bNuevo);

  struct Indicador {
    int nIdCalculo = 0;
    CString nombre;
    std::shared_ptr<CParametros> parametros;
  };
  struct Simbolo {
    CString codigo, nombre, mercado, vendor;
    int nDecimales = 2;
  };
  void Explorar();
  void ExplorarSimbolo(int nFila, const Simbolo& s);
  void Postar(int nColumna, int nFila, const char* texto, int nOperacion);

  CTableEVAbstract* m_pTabla = nullptr;
  CExplorerDoc* m_pDoc = nullptr;
  CAdmGraficoAbstract* m_pAdmGrafico = nullptr;
  std::unique_ptr<CExplorerGrid> m_pGrid;
  HWND m_hDestino = nullptr;
  mutable std::mutex m_mutexInfo;
  CString m_strMercado;
  std::vector<Simbolo> m_simbolos;
  std::vector<Indicador> m_indicadores;
  int m_nCompresion = 0;
  int m_nTipoCompresion = 0;
  long m_lFechaFinal = 0;
  long m_lHoraFinal = 0;
  std::atomic<int> m_nHechos{0};
  std::atomic<bool> m_bCerrando{false};
  std::atomic<bool> m_bEnMarcha{false};
  orv::WorkerThread m_hilo;
  CObject* m_pMercados = nullptr;
  CObject* m_pSimbolos = nullptr;
  CObject* m_pCatalogo = nullptr;
  CString m_strDescripcion;
};
