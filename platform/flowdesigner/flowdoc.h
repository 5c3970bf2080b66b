// The flow designer's document, design view and frame: a flow design of a trading system, an
// indicator or a study, which turns into the code of a user project.
//
// CFlowDoc: the design. Its diagram type (kDiagramaSistema, kDiagramaIndicador,
// kDiagramaEstudio), the title of its user project (the project file's name, "MiFlujo.vba"), the
// project's code name (by which the program's project list finds it) and the generated code
// (CCodigoDiseno: declarations, initialisations, per-bar code, parameter declarations).
//
// The ".flw" file (Serialize), all integers little-endian:
//   4 bytes   "OFLW"
//   WORD      format version, 1
//   int       diagram type, 0..2
//   CString   project title          (base/archive.h: length, then Windows-1252 bytes)
//   CString   project code name
//   the generated code                (codigodiseno.h: four lists, each a count and its lines)
// A file of another kind, of a later version or with a diagram type outside 0..2 is refused
// (CArchiveException: badSchema); a short or damaged file throws as the archive does. Either way
// the document keeps what it held and the open fails with the reason.
//
// CFlowDesignView: the design view, the right pane of a flow frame: a heading with the diagram
// type, the project title and the code name, and the four code panes (CPanelesCodigo). The
// program hands it the configuration storage and its databases (markets, symbols, catalog, data
// vendors), which it keeps for the designer's tools.
//
// CFlowFrame: the MDI child frame of a design. "Generar y compilar" (ID_HOB_GENERAR_COMPILAR, on
// the "Diseño visual" tool bar and in the designer's menu) takes the panes into the document,
// copies the generated code into the frame's four lists and calls CompilarProyecto, which the
// program overrides to write the code into the project and build it; the program reports the
// result through OnCompiledProject, which tells the user.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "flowdesigner/codigodiseno.h"
#include "flowdesigner/panelescodigo.h"
#include "ui/docview/doc.h"
#include "ui/docview/mdi.h"
#include "ui/docview/view.h"

struct IStorage;

// The command "Generar y compilar".
inline constexpr UINT ID_HOB_GENERAR_COMPILAR = 14175;
// The designer's menu: its first sub-menu is what the program shows as its visual-design menu.
inline constexpr UINT IDR_HOB_MENU = 14173;

enum : int { kDiagramaSistema = 0, kDiagramaIndicador = 1, kDiagramaEstudio = 2 };

class CFlowDoc : public CDocument {
  DECLARE_DYNCREATE(CFlowDoc)
public:
  static constexpr WORD kVersionArchivo = 1;

  CFlowDoc();
  ~CFlowDoc() override;

  int GetTipoDiagrama() const { return m_nTipoDiagrama; }
  void SetTipoDiagrama(int tipo) { m_nTipoDiagrama = tipo; }
  const CString& GetTituloVba() const { return m_strTituloVba; }
  void SetTituloVba(const CString& titulo) { m_strTituloVba = titulo; }
  const CString& GetCodigoVba() const { return m_strCodigoVba; }
  void SetCodigoVba(const CString& codigo) { m_strCodigoVba = codigo; }

  const CCodigoDiseno& GetCodigo() const { return m_codigo; }
  // Replaces the generated code; the document is modified when it changed.
  void SetCodigo(const CCodigoDiseno& codigo);

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;

protected:
  int m_nTipoDiagrama = kDiagramaSistema;
  CString m_strTituloVba;
  CString m_strCodigoVba;
  CCodigoDiseno m_codigo;
};

// The name of a diagram type ("Sistema", "Indicador", "Estudio"; empty for others).
const char* NombreTipoDiagrama(int tipo);

class CFlowDesignView : public CView {
  DECLARE_DYNCREATE(CFlowDesignView)
public:
  // The edits of the panes: kIdPaneles + CPanelesCodigo::kPanel...
  static constexpr UINT kIdPaneles = 14180;

  CFlowDesignView();
  ~CFlowDesignView() override;

  CFlowDoc* GetDocument() const;
  // The storage and databases of the program (kept, not owned).
  void SetBasesDatos(IStorage* storage, CObject* mercados, CObject* simbolos, CObject* catalogo, CObject* vendors);
  IStorage* GetStorage() const { return m_pStorage; }
  CObject* GetMercados() const { return m_pMercados; }
  CObject* GetSimbolos() const { return m_pSimbolos; }
  CObject* GetCatalogo() const { return m_pCatalogo; }
  CObject* GetVendors() const { return m_pVendors; }

  // Takes what the panes hold into the document (modified when it changed).
  void GuardarPaneles();
  CPanelesCodigo& GetPaneles() { return m_paneles; }
  // The heading over the panes.
  CString GetEncabezado() const;

  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;

private:
  CRect AreaPaneles() const;

  CPanelesCodigo m_paneles;
  IStorage* m_pStorage = nullptr;
  CObject* m_pMercados = nullptr;
  CObject* m_pSimbolos = nullptr;
  CObject* m_pCatalogo = nullptr;
  CObject* m_pVendors = nullptr;
};

class CFlowFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CFlowFrame)
public:
  CFlowFrame();
  ~CFlowFrame() override;

  // The design view.
  CFlowDesignView* GetRightPane() const;
  // The code last generated ("Generar y compilar"): declarations, code, initialisations,
  // parameters.
  const CStringArray& GetDeclaraciones() const { return m_codigo.declaraciones; }
  const CStringArray& GetCodigo() const { return m_codigo.codigo; }
  const CStringArray& GetInicializaciones() const { return m_codigo.inicializaciones; }
  const CStringArray& GetParametros() const { return m_codigo.parametros; }
  const CCodigoDiseno& GetCodigoGenerado() const { return m_codigo; }

  // Takes the panes into the document, copies its code into the frame's lists and calls
  // CompilarProyecto.
  void GenerarCodigo();
  // The program writes the code into the design's project and builds it; by default nothing.
  virtual void CompilarProyecto();
  // The program's report of a build: 0 (S_OK) or an error code, and the text the user is shown.
  virtual void OnCompiledProject(long resultado, CString mensaje);
  long GetUltimoResultado() const { return m_lUltimoResultado; }
  const CString& GetUltimoMensaje() const { return m_strUltimoMensaje; }

protected:
  void OnGenerarCompilar();
  void OnUpdateGenerarCompilar(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

  CCodigoDiseno m_codigo;
  long m_lUltimoResultado = 0;
  CString m_strUltimoMensaje;
};
