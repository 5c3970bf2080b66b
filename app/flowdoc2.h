// The flow designs of the workstation (template 102, ".flw"): the flow designer's document and
// frame, each design linked to a user project (a trading system, an indicator or a study, by its
// diagram type) of the same base name, which the design's generated code builds.
//
// CFlowDoc2. New: from the values the new-project dialog collected last (file name, code, kind),
// placed in the kind's folder (Documentos/Vba/<kind>/<name>.flw). Open: refused when a flow design
// of that path or project title is open already ("Ya hay un proyecto abierto con el nombre
// "%s"."), or when the file cannot be read ("No se pudo abrir el archivo "%s"."); then the project
// is the one open under the design's code, else the project file beside the design (its project
// title), else a new one, created at once while Inicio\SilentMode is set (the default) and after
// the question "No existe el documento VBA asociado,¿crearlo ahora?" otherwise. Closing removes the
// project from the editor. Saving without a path proposes the kind's folder; Save As ("G&uardar
// como...") also gives the design the new file's title and a code the catalog does not have yet,
// and then — only when the file was written — removes the old project from the editor, closes the
// window and opens the design again under its new name (message 0x667 of the main frame), which
// links it to its new project.
//
// CFlowFrame2: hands the design view the program's storage and databases and shows the main
// frame's "Diseño visual" bar (hidden again when the last flow design closes); in full-screen
// mode the frame may grow by a screen's height. "Generar y compilar" saves the design, finds its
// project (by file, else by code; a design never creates it here) and writes and builds it,
// reporting "Proceso finalizado correctamente." or "Error en la compilación.".
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "flowdesigner/flowdoc.h"

#include <functional>

class CProyectoVba;

class CFlowDoc2 : public CFlowDoc {
  DECLARE_DYNCREATE(CFlowDoc2)
public:
  // Where a new design takes its file name, code and kind: by default the main frame's
  // new-project dialog (CMainFrame::GetDatosNuevoProyecto); tests set their own (empty: default).
  using DatosNuevoProyecto = std::function<int(CString& archivo, CString& codigo, int& tipo)>;
  static void SetDatosNuevoProyecto(DatosNuevoProyecto datos);

  CFlowDoc2();
  ~CFlowDoc2() override;

  // The path the document recorded for itself when it was opened or saved.
  const CString& GetRuta() const { return m_strRuta; }
  BOOL GetGuardarComo() const { return m_bGuardarComo; }

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;
  BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE) override;
  void ReportSaveLoadException(const char* lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;

  // Saves the design for a code generation: to its path, or to its title plus ".flw" (in the
  // kind's folder) when it has none. FALSE when it could not be saved (nothing is shown).
  BOOL GuardarParaGenerar(CString* ruta);

protected:
  // Save As: the next save renames the design's project.
  void OnGuardarComo();
  DECLARE_MESSAGE_MAP()

private:
  // Creates the project at the path; FALSE after the message when it cannot.
  BOOL CrearProyecto(const CString& ruta);
  // The folder a design of the diagram type is proposed in (empty for other types).
  CString CarpetaTipo() const;
  // Registers or unregisters the document's frame with the workspace.
  void RegistrarMarco(BOOL bRegistrar);

  CString m_strRuta;
  BOOL m_bGuardarComo = FALSE;
  BOOL m_bSinInforme = FALSE;
  CString m_strMotivo;  // what is wrong with the file an open could not read
  BOOL m_bVinculado = FALSE;  // the design took its project (new or opened)
};

class CFlowFrame2 : public CFlowFrame {
  DECLARE_DYNCREATE(CFlowFrame2)
public:
  CFlowFrame2();
  ~CFlowFrame2() override;

  void CompilarProyecto() override;
  // The design saved and its project found and made the active one; null (reported through
  // OnCompiledProject) when either fails.
  CProyectoVba* AsegurarProyecto();

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnClose() override;
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
};

namespace orv::app {

// Whether a flow design is open under that name: its path, its project title plus ".flw", or the
// path it recorded for itself (exact comparisons). `excepto` is left out of the search.
BOOL EstaAbiertoFlujo(const CString& nombre, const CDocument* excepto = nullptr);
// Whether any flow design is open.
BOOL HayFlujosAbiertos();
// The texts of the flow designer's error codes: 100 "El proyecto no está cargado. Abralo desde
// Visual Basic.", 105 "No se pudo guardar el documento.", any other "Error".
CString GetTextoError(int codigo);

}  // namespace orv::app
