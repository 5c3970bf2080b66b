// The explorer designer: market explorers, designed in dialogs, whose generated code lands in a
// user project (an indicator) that the program builds.
//
// CExplorerDoc: the explorer's document. The name of its user project, the project's path (with or
// without the ".vba" extension, and a flag telling which), and the generated code (CCodigoDiseno:
// declarations, initialisations, per-bar code, parameter declarations). CompilarProyecto is the
// program's: it writes the code into the project and builds it (by default nothing is done and
// FALSE is returned).
//
// CExplorer: the explorer itself, made by the program's explorer document with no table, the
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
#include "base/object.h"
#include "base/types.h"
#include "flowdesigner/codigodiseno.h"
#include "ui/docview/doc.h"

class CArchive;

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

  CExplorer(CObject* tabla, CExplorerDoc* doc, CObject* admGrafico);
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

  // The folder of the explorers' projects: <application directory>Documentos/Vba/Exploradores/.
  static CString GetCarpetaExploradores();

private:
  // Runs the dialog over the explorer and its document; TRUE when accepted.
  BOOL Editar(BOOL bNuevo);

  CObject* m_pTabla = nullptr;
  CExplorerDoc* m_pDoc = nullptr;
  CObject* m_pAdmGrafico = nullptr;
  CObject* m_pMercados = nullptr;
  CObject* m_pSimbolos = nullptr;
  CObject* m_pCatalogo = nullptr;
  CString m_strDescripcion;
};
