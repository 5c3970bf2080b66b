// The main frame's command set: the controller of comandosmarco.h bound to the frame's real
// objects (the active chart window, new chart windows, the document templates, the engine's
// registry of roles, the open dialogs), the commands that act on the frame's own bars and windows,
// and the special buttons the reset routine puts on "Punteros" and "Principal".
#include "app/mainfrm.h"

#include "app/ajustes.h"
#include "app/barras.h"
#include "app/comandosmarco.h"
#include "app/halvarinapp.h"
#include "app/plantillas.h"
#include "app/resource.h"
#include "app/vbaapp.h"
#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/simbolotabla.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview.h"
#include "explorer/explorer.h"
#include "quotesheets/listatick.h"
#include "toolbarext/customspin.h"
#include "toolbarext/tbcombotiprep.h"
#include "toolbarext/tbspintablas.h"
#include "ui/dialogs/commdlg.h"
#include "ui/docview/doctempl.h"
#include "ui/core/shell.h"
#include "ui/toolbarkit/tbcolor.h"
#include "ui/toolbarkit/tbcombo.h"
#include "ui/toolbarkit/tbcustomize.h"
#include "utilkit/appdir.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/dlgnuevoproyecto.h"
#include "vbahost/proyectovba.h"

#include <algorithm>
#include <memory>
#include <iterator>

namespace barras = orv::app::barras;
using orv::app::CComandosMarco;

namespace {

constexpr UINT ID_MENU_DISENO_VISUAL = 25742;  // placeholder of the visual-design menu
constexpr UINT IDR_MENU_FLOWDESIGNER = 14173;

// A chart window's sheet is the one its tabs show (the one its compression commands change).
CMultiGraphView* HojaDe(CMDIChildWnd* marco) {
  // The cast of a null frame gives null, so the test for null waits for the second return. An MDI
  // child that is not a chart frame still yields a sheet when its active view happens to be one,
  // which is why this finds more than MarcoGrafico does.
  if (auto* grafico = dynamic_cast<CMultiGraphChildFrm*>(marco)) return grafico->GetHojaActiva();
  return marco ? dynamic_cast<CMultiGraphView*>(marco->GetActiveView()) : nullptr;
}

// The engine may be missing at either step (no sheet, or a sheet without its motor), and both end
// in null. Callers therefore test one pointer and fall back to a neutral value or do nothing.
CAdministradorGrafico* MotorDe(CMultiGraphView* hoja) {
  CMotorHoja* motor = hoja ? hoja->GetMotor() : nullptr;
  return motor ? motor->GetAdministrador() : nullptr;
}

// A chart window: its frame and the sheet the frame's commands work on.
class CGraficoVentana : public orv::app::CGraficoNuevo {
public:
  // Holds plain pointers and owns neither window, so the object must not be used once the chart
  // window is gone. The methods use m_hoja without testing it: NuevoGrafico and GraficoActivo,
  // which make these objects, build one only for a sheet that exists.
  explicit CGraficoVentana(CMultiGraphView* hoja) : m_hoja(hoja), m_marco(hoja ? hoja->GetParentFrame() : nullptr) {}

  int CrearSerie(int nModo) override {
    // The new series goes in through the sheet's motor; -1 tells the caller that there is no motor
    // to insert it into.
    CMotorHoja* motor = m_hoja->GetMotor();
    return motor ? motor->InsertarSerieNueva(nModo) : -1;
  }
  void Cerrar() override {
    // Posted, not sent: the window closes when the message loop reaches WM_CLOSE, after this call
    // has returned, so it is not destroyed under the code that still holds this object.
    if (m_marco) m_marco->PostMessage(WM_CLOSE, 0, 0);
  }
  void Mostrar(bool bAvisar) override {
    if (!m_marco) return;
    m_marco->ShowWindow(SW_SHOW);
    // The notice goes out after the frame is shown, and it is sent, so the descendants have
    // handled it before Mostrar returns. The two TRUE arguments make it reach nested children too,
    // but only windows that already have a permanent object.
    if (bAvisar) m_marco->SendMessageToDescendants(CMultiGraphView::MsgComandoAdmGrafico(), 0x20000, 0, TRUE, TRUE);
  }
  bool CargarPlantilla(const CString& ruta, orv::app::CGraficoNuevo* origen, int nVista, int nUsuario) override {
    CAdministradorGrafico* motor = MotorDe(m_hoja);
    if (!motor) return false;
    auto* otro = dynamic_cast<CGraficoVentana*>(origen);
    // The engine passed as the asking one is that of the source window when there is one. A null
    // origin, or an origin whose sheet has no engine, makes the loading chart ask for itself, so
    // CargarPlantilla is never handed a null engine.
    CAdministradorGrafico* pide = otro ? MotorDe(otro->m_hoja) : motor;
    CFile archivo;
    CFileException error;
    // Both kinds of failure, opening here and reading below, are shown to the user on the spot,
    // and false comes back; a caller that reported false again would show a second message.
    if (!archivo.Open(ruta, CFile::modeRead | CFile::shareDenyWrite, &error)) {
      error.ReportError();
      return false;
    }
    try {
      CArchive ar(&archivo, CArchive::load, 4096);
      motor->CargarPlantilla(ar, pide ? pide : motor, nVista, nUsuario);
      // Closed inside the try, so an error in closing the archive is reported like a read error
      // instead of leaving through the destructor. The archive is declared after the file and in
      // an inner scope, hence it is gone before the file closes.
      ar.Close();
    } catch (CException* e) {
      e->ReportError();
      e->Delete();
      return false;
    }
    return true;
  }
  void Activar() override {
    auto* hijo = dynamic_cast<CMDIChildWnd*>(m_marco);
    if (!hijo) return;
    hijo->MDIActivate();
    hijo->BringWindowToTop();
    // The focus comes last, because activating and raising the frame can move it; the keyboard
    // then ends up on the sheet itself. A sheet whose frame is not an MDI child is left alone.
    m_hoja->SetFocus();
  }
  void NuevaLista(int nModo) override {
    if (CAdministradorGrafico* m = MotorDe(m_hoja)) m->NuevaLista(nModo, "");
  }
  void NuevoTicker() override {
    if (CAdministradorGrafico* m = MotorDe(m_hoja)) m->NuevoTicker();
  }
  void NuevoExplorer(const CString& ruta) override {
    CAdministradorGrafico* m = MotorDe(m_hoja);
    if (m == nullptr) return;
    // The panel, placed at once, runs that explorer without asking again.
    CExplorer::SetArchivoSiguiente(ruta);
    m->NuevoExplorer(1);
    // The path travels in a static of CExplorer, not as an argument. It is cleared straight after
    // the panel is made, otherwise the next explorer created from anywhere would pick up this
    // file.
    CExplorer::SetArchivoSiguiente(CString());
  }

private:
  CMultiGraphView* m_hoja;
  CFrameWnd* m_marco;
};

}  // namespace

// What the controller reaches of the frame and the application.
class CEnlaceComandos : public orv::app::CGraficoActivo,
                        public orv::app::CVentanasGrafico,
                        public orv::app::CProyectosVba,
                        public orv::app::CDlgProyecto,
                        public orv::app::CDialogosMarco,
                        public orv::app::CTablasCotizacion {
public:
  // The controller is built from pointers to this very object (see Entorno), so the object must
  // stay where it is: a copy or a move would leave the controller calling the old one. m_marco is
  // declared before m_comandos and is thus already bound when the controller is constructed.
  explicit CEnlaceComandos(CMainFrame& marco) : m_marco(marco), m_comandos(Entorno()) {}
  CComandosMarco& Comandos() { return m_comandos; }

  // ---- CGraficoActivo
  CMDIChildWnd* Activa() const { return m_marco.MDIGetActive(); }
  // Looked up anew at each call and never stored, so every answer follows the window that is
  // active at that moment, and a closed chart leaves no stale pointer here.
  CMultiGraphView* Hoja() const { return HojaDe(Activa()); }
  CMultiGraphChildFrm* MarcoGrafico() const {
    CMDIChildWnd* activa = Activa();
    // The class must match exactly; a frame derived from CMultiGraphChildFrm does not count,
    // though HojaDe would accept it. The compression setters go through this frame, while the
    // getters go through the sheet's engine and so also answer for a sheet in another kind of
    // window.
    return activa && activa->GetRuntimeClass() == RUNTIME_CLASS(CMultiGraphChildFrm)
               ? static_cast<CMultiGraphChildFrm*>(activa)
               : nullptr;
  }
  bool HayMarcoGrafico() override { return MarcoGrafico() && Hoja(); }
  bool HojaEnContenedor() override {
    CMultiGraphView* hoja = Hoja();
    return hoja && hoja->GetContenedor() != nullptr;
  }
  bool HayVistaGrafico() override { return Hoja() != nullptr; }
  bool ExisteGrafico() override {
    CAdministradorGrafico* m = MotorDe(Hoja());
    return m && m->GetNumDatasGraficos() > 0;
  }
  int GetTipoCompresion() override {
    CAdministradorGrafico* m = MotorDe(Hoja());
    return m ? m->GetTipoCompresionEV() : 0;
  }
  int GetCompresion() override {
    CAdministradorGrafico* m = MotorDe(Hoja());
    return m ? m->GetCompresionEV() : 0;
  }
  int GetBarrasExtras() override {
    CAdministradorGrafico* m = MotorDe(Hoja());
    // With no chart active the answer is the engine's static for extra bars, the same one
    // SetValoresNuevos writes, so a value set without a chart is read back here.
    return m ? m->GetNumBarrasAddFinalEV() : CAdministradorGrafico::m_nBarrasExtras;
  }
  void SetTipoCompresion(int n) override {
    if (CMultiGraphChildFrm* f = MarcoGrafico()) f->SetTipoCompresion(n);
  }
  void SetUnidadesCompresion(int n) override {
    if (CMultiGraphChildFrm* f = MarcoGrafico()) f->SetUnidadesCompresion(n);
  }
  int GetObjectRepFDS() override { return Hoja() ? Hoja()->GetObjectRepFDS() : 0; }
  int IsIndicatorRepFDS() override { return Hoja() ? Hoja()->IsIndicatorRepFDS() : 0; }
  // Without a sheet this gives -1, unlike the two methods above, which give 0; a caller must tell
  // the two apart.
  int GetTipoRepObjeto() override { return Hoja() ? Hoja()->GetTipoRepObjeto() : -1; }
  void SetTipoRepresentacionFDS(int n) override {
    if (CMultiGraphView* h = Hoja()) h->SetTipoRepresentacionFDS(n);
  }
  void AgregarHojaVacia() override {
    if (CMultiGraphView* h = Hoja()) h->AgregarHojaVacia();
  }
  void CargarSimboloTabla(const CString& simbolo, const CString& tabla) override {
    CMultiGraphView* h = Hoja();
    if (!h) return;
    tagSimboloTabla registro;
    registro.Codigo = simbolo;
    registro.Ruta = tabla;
    // The record lives on this stack frame and only its address is passed. SendMessage returns
    // after the handler has finished, which keeps the pointer valid; a posted message would find
    // the record gone. The handler must copy whatever it wants to keep.
    h->SendMessage(CMultiGraphView::MsgCargarGraficoTabla(), 0, reinterpret_cast<LPARAM>(&registro));
  }

  // ---- CVentanasGrafico
  std::unique_ptr<orv::app::CGraficoNuevo> NuevoGrafico(bool bVisible) override {
    auto* hoja = dynamic_cast<CMultiGraphView*>(m_marco.NuevoGrafico(bVisible ? TRUE : FALSE));
    // A view that is not a chart sheet, or a sheet without a motor, counts as a failure, so a
    // caller that gets an object can rely on a motor being there at that time. GraficoActivo below
    // checks the sheet only.
    if (!hoja || !hoja->GetMotor()) return nullptr;
    return std::make_unique<CGraficoVentana>(hoja);
  }
  std::unique_ptr<orv::app::CGraficoNuevo> GraficoActivo() override {
    CMultiGraphView* hoja = Hoja();
    return hoja ? std::make_unique<CGraficoVentana>(hoja) : nullptr;
  }
  void AbrirTabla(const CString& ruta) override {
    m_marco.AbrirTabla(ruta);
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(ruta);
  }
  void SetAbrirConPlantilla(BOOL b) override { CAdministradorGrafico::m_bAbrirGraficoConPlantilla = b; }
  BOOL GetAbrirConPlantilla() override { return CAdministradorGrafico::m_bAbrirGraficoConPlantilla; }
  void SetValoresNuevos(int nBarras, int nTipo, int nCompresion) override {
    // These are statics of the engine class, shared by the whole program and not kept per chart;
    // no open chart is addressed here.
    CAdministradorGrafico::m_nBarrasExtras = nBarras;
    CAdministradorGrafico::m_nTipoCompresionEV = nTipo;
    CAdministradorGrafico::m_nCompresionEV = nCompresion;
  }

  // ---- CProyectosVba: the documents of the application; the user-code projects once their
  // manager exists.
  bool Disponible() override {
    CHalvarinApp* app = GetApp();
    return app && app->GetAdmProyectosVba() != nullptr;
  }
  int GetEstadoVba() override {
    CHalvarinApp* app = GetApp();
    return app ? app->m_nEstadoVba : 1;
  }
  CString CarpetaDocumentos(const CString& relativa, bool bCrear) override {
    // The pieces are joined as they are, so the application directory has to end in a separator. A
    // relative folder "Vba/" gives the application directory followed by "Documentos/Vba/". Only
    // bCrear has the path verified, and an empty result then means that it could not be provided;
    // without bCrear the path is returned unchecked.
    const CString carpeta = GetAppDirectory() + "Documentos/" + relativa;
    if (bCrear && !VerifyPath(carpeta)) return CString();
    return carpeta;
  }
  bool ExisteArchivo(const CString& ruta) override {
    CFileStatus estado;
    return !ruta.IsEmpty() && CFile::GetStatus(ruta, estado);
  }
  bool EstaAbiertoFlujo(const CString& nombre) override {
    CHalvarinApp* app = GetApp();
    return app && app->EstaAbiertoFlujo(nombre);
  }
  bool ExisteCodigo(const CString& codigo) override {
    CHalvarinApp* app = GetApp();
    CAdmCatalogo* catalogo = app ? app->GetCatalogo() : nullptr;
    // False covers three cases: a free code, an empty code, and no catalogue to ask.
    return catalogo && !codigo.IsEmpty() && catalogo->ExisteCodigo(codigo);
  }
  void AbrirVba(const CString& ruta, bool bMostrar) override {
    CHalvarinApp* app = GetApp();
    if (CAdmProyectosVba* adm = app ? app->GetAdmProyectosVba() : nullptr) adm->Abrir(ruta, bMostrar ? TRUE : FALSE);
  }
  bool CrearProyecto(const CString& vba, const CString& codigo, int nTipo, bool bSecciones, bool bActivar) override {
    CHalvarinApp* app = GetApp();
    CAdmProyectosVba* adm = app ? app->GetAdmProyectosVba() : nullptr;
    if (!adm) return false;
    auto proyecto = std::make_unique<CProyectoVba>();
    // Until Crear succeeds the project belongs to the unique_ptr, so a failure frees it and the
    // manager never sees it. After release nothing here deletes it: it is handed to the manager,
    // and only then activated, since Activar expects an item the manager already has.
    if (!proyecto->Crear(vba, codigo, nTipo, bSecciones ? 1 : 0)) return false;
    CProyectoVba* item = proyecto.release();
    adm->Add(item);
    if (bActivar) adm->Activar(item, TRUE);
    return true;
  }
  void VerificarProyectos() override {
    if (CHalvarinApp* app = GetApp()) app->VerificarProyectosVba();
  }
  void IncorporarTodos() override {
    if (CHalvarinApp* app = GetApp()) app->IncorporarTodosProyectos();
  }
  void IncorporarNuevos() override {
    if (CHalvarinApp* app = GetApp()) app->IncorporarNuevosProyectos();
  }
  void AbrirDocumento(const CString& ruta) override {
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(ruta);
  }
  bool NuevoDocumento(UINT idPlantilla) override {
    CHalvarinApp* app = GetApp();
    CDocTemplate* t = app ? app->GetPlantilla(idPlantilla) : nullptr;
    // Opening a null path is the framework's way to start a new, untitled document of the
    // template.
    return t && t->OpenDocumentFile(nullptr) != nullptr;
  }

  // ---- CDlgProyecto: the frame's new-project dialog (25000), with the document templates'
  // extensions; the names it gives lie in its output folder.
  void Preparar(bool bCodigo, bool bArchivo, bool bSecciones, bool) override {
    CDlgNuevoProyecto* dlg = m_marco.GetDlgNuevoProyecto();
    if (!dlg) return;
    dlg->SetCodigoEditable(bCodigo ? 1 : 0);
    dlg->SetNombreEditable(bArchivo ? 1 : 0);
    dlg->SetSeccionesPdv(bSecciones ? 1 : 0);
    CString vba, flujo;
    GetExtensionDocumento(&vba, 0);
    GetExtensionDocumento(&flujo, 1);
    // The two indexes ask for the user-code extension (0) and the flow extension (1). When one
    // comes back empty, the fixed ".vba" or ".flw" takes its place, so the dialog always has both
    // to build its file names from. The fourth argument of Preparar is not used by this dialog.
    dlg->SetExtensiones(vba.IsEmpty() ? CString(".vba") : vba, flujo.IsEmpty() ? CString(".flw") : flujo);
  }
  void HabilitarArchivo(bool b) override {
    if (CDlgNuevoProyecto* dlg = m_marco.GetDlgNuevoProyecto()) dlg->SetNombreEditable(b ? 1 : 0);
  }
  void Limpiar(int nTipo) override {
    CDlgNuevoProyecto* dlg = m_marco.GetDlgNuevoProyecto();
    if (!dlg) return;
    // The frame keeps one dialog object and runs it again and again, so the entries of the
    // previous run would still be there without this reset.
    dlg->SetNombreArchivo(CString());
    dlg->SetCodigo(CString());
    dlg->SetTipo(nTipo);
  }
  int Ejecutar() override {
    CDlgNuevoProyecto* dlg = m_marco.GetDlgNuevoProyecto();
    // With no dialog the caller gets the same answer as when the user cancels, and needs no
    // separate case.
    return dlg ? static_cast<int>(dlg->DoModal()) : IDCANCEL;
  }
  CString GetArchivoFlujo() override { return EnCarpeta(m_marco.GetDlgNuevoProyecto() ? m_marco.GetDlgNuevoProyecto()->GetArchivoFlujo() : CString()); }
  CString GetArchivoVba() override { return EnCarpeta(m_marco.GetDlgNuevoProyecto() ? m_marco.GetDlgNuevoProyecto()->GetArchivoVba() : CString()); }
  CString GetCodigo() override { return m_marco.GetDlgNuevoProyecto() ? m_marco.GetDlgNuevoProyecto()->GetCodigo() : CString(); }

  // ---- CDialogosMarco
  CString ElegirExplorer() override { return CExplorer::ElegirArchivo(); }
  CString PedirArchivoAbrir(const CString& filtro, const CString& carpeta, bool bCrear) override {
    const CString inicial = GetAppDirectory() + "Documentos/" + carpeta;
    // The leading :: is needed because this method hides the free function of the same name. That
    // helper serves the folders that may have to be created; the plain dialog below only starts in
    // the folder.
    if (bCrear) return ::PedirArchivoAbrir(filtro, inicial);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, filtro, &m_marco);
    // The dialog structure keeps a bare pointer into this string, so inicial must outlive DoModal
    // and must not be changed before it returns.
    dlg.m_ofn.lpstrInitialDir = inicial.GetString();
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
  }
  int Mensaje(const CString& texto, UINT nTipo) override { return AfxMessageBox(texto, nTipo); }

  // ---- CTablasCotizacion: the table files, read without a grid by the quote tables' own readers.
  std::vector<CString> CargarNombresTablas() override {
    CStringArray rutas;
    CListaTick::CargarNombresTablas(rutas);
    return Vector(rutas);
  }
  // A file that cannot be read whole offers no symbols; its fixed query is no concern of the frame.
  std::vector<CString> CargarTablaSimbolos(const CString& ruta) override {
    CStringArray codigos;
    CString consulta;
    try {
      if (!CListaTick::CargarTablaSimbolos(ruta, codigos, consulta)) return {};
    } catch (CException* e) {
      e->Delete();
      return {};
    }
    return Vector(codigos);
  }

private:
  CComandosMarco::Entorno Entorno() {
    CComandosMarco::Entorno e;
    // One object answers for all six interfaces. The three lambdas query the application and the
    // registry each time they are called, so a template or a role registered after the controller
    // was made is noticed without rebuilding anything.
    e.grafico = this;
    e.ventanas = this;
    e.proyectos = this;
    e.dlgProyecto = this;
    e.dialogos = this;
    e.tablas = this;
    e.plantillaDisponible = [](UINT id) {
      CHalvarinApp* app = GetApp();
      CDocTemplate* t = app ? app->GetPlantilla(id) : nullptr;
      // A template registered without a document class counts as unavailable, so its commands can
      // be told apart from those that can really create a document.
      return t && t->m_pDocClass != nullptr;
    };
    e.documentoAbierto = [](UINT id) {
      CHalvarinApp* app = GetApp();
      CDocTemplate* t = app ? app->GetPlantilla(id) : nullptr;
      return t && t->GetFirstDocPosition() != nullptr;
    };
    e.rolDisponible = [](int rol) { return CRegistroObjetos::Instancia().GetTipoRol(rol) >= 0; };
    return e;
  }

  // A file name of the new-project dialog in its output folder (a name with a folder stays).
  CString EnCarpeta(const CString& archivo) const {
    // An empty name stays empty, so "no file" does not turn into the path of the folder. With the
    // output folder "out", "a.vba" becomes "out/a.vba", while "sub/a.vba" is returned unchanged.
    // Both kinds of slash are recognised, in the name and at the end of the folder.
    if (archivo.IsEmpty() || archivo.Find('/') >= 0 || archivo.Find('\\') >= 0) return archivo;
    CString carpeta = m_marco.GetDlgNuevoProyecto() ? m_marco.GetDlgNuevoProyecto()->GetDirectorio() : CString();
    if (carpeta.IsEmpty()) return archivo;
    if (carpeta.Right(1) != "/" && carpeta.Right(1) != "\\") carpeta += "/";
    return carpeta + archivo;
  }

  static std::vector<CString> Vector(const CStringArray& a) {
    std::vector<CString> v;
    v.reserve(static_cast<std::size_t>(a.GetSize()));
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
    return v;
  }

  CMainFrame& m_marco;
  CComandosMarco m_comandos;
};

CComandosMarco& CMainFrame::GetComandos() {
  // Made at the first command or update that gets this far. A shared_ptr fits here because the
  // header only declares CEnlaceComandos: it remembers how to delete the object from where it was
  // made. The reference returned stays valid as long as the frame.
  if (!m_pComandos) m_pComandos = std::make_shared<CEnlaceComandos>(*this);
  return m_pComandos->Comandos();
}

// ---- the frame's own commands -----------------------------------------------------------------------

namespace {

// The bars the bars menu shows and hides, by command.
struct BarraComando {
  UINT comando;
  UINT idBarra;
};
// BarraDeComando and ComandoMarco both read this table, so one new entry gives a bar its toggle,
// its enabled state and its check mark. The chart objects' bar and the user's bars are not here;
// those two functions treat them separately.
constexpr BarraComando kBarrasComando[] = {
    {barras::ID_VER_BARRA_PRINCIPAL, barras::IDW_BARRA_PRINCIPAL},
    {barras::ID_VER_BARRA_PUNTEROS, barras::IDW_BARRA_PUNTEROS},
    {barras::ID_VER_BARRA_ALINEAR, barras::IDW_BARRA_ALINEAR},
    {barras::ID_VER_BARRA_DISENO_VISUAL, barras::IDW_BARRA_DISENO_VISUAL},
    {barras::ID_VER_BARRA_DIBUJAR, barras::IDW_BARRA_DIBUJAR},
    {barras::ID_VER_BARRA_VBA, barras::IDW_BARRA_VBA},
};

// The addresses the shell opens, by command.
const char* DireccionDe(UINT id) {
  // Null also means "not one of these commands": ComandoMarco uses it to decide whether the
  // command is its own.
  switch (id) {
    case ID_ENVIAR_COMENTARIOS: return orv::app::ajustes::kUrlComentarios;
    case ID_PAGINA_PRINCIPAL: return orv::app::ajustes::kUrlPaginaPrincipal;
    case barras::ID_BANCO: return orv::app::ajustes::kUrlBanco;
    default: return nullptr;
  }
}

// The drop-down button of "Dibujar" whose command that is (its entry of kDesplegablesDibujar), or -1.
int DesplegableDe(UINT id) {
  // The index returned also selects the pop-out in m_wndDesplegables, so the table and that array
  // must keep the same order, and the table may not outgrow the array's six bars.
  for (std::size_t i = 0; i < barras::kDesplegablesDibujar.size(); ++i)
    if (barras::kDesplegablesDibujar[i].comando == id) return static_cast<int>(i);
  return -1;
}

bool EsComboMarco(UINT id) {
  return id == barras::ID_TIPO_COMPRESION || id == barras::ID_UNIDADES_COMPRESION ||
         id == barras::ID_TIPO_REPRESENTACION || id == barras::ID_TABLA_SIMBOLOS;
}

}  // namespace

CControlBar* CMainFrame::BarraDeComando(UINT id) {
  for (const BarraComando& b : kBarrasComando)
    if (b.comando == id) return BarraDe(b.idBarra);
  if (id == ID_OBJETOS_GRAFICOS) return &m_wndObjetos;
  // User bars are numbered from the first command of the range: the first command plus 2 is the
  // user bar of index 2. The range is wider than the bars that may exist, so callers must expect
  // null.
  if (id >= barras::ID_VER_BARRA_USUARIO_PRIMERA && id <= barras::ID_VER_BARRA_USUARIO_ULTIMA)
    return GetUserBarByIndex(static_cast<int>(id - barras::ID_VER_BARRA_USUARIO_PRIMERA));
  return nullptr;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The kit's normal routing goes first (active window, message maps, application). ComandoMarco
  // sees only what nobody there took, so a handler added to a message map silently replaces the
  // treatment below.
  if (CBCGMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return ComandoMarco(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::ComandoMarco(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CComandosMarco& c = GetComandos();
  // This test must accept the same commands as BarraDeComando; a command known only to one of the
  // two would either be refused or find no bar.
  const bool barra = nID == ID_OBJETOS_GRAFICOS || (nID >= barras::ID_VER_BARRA_USUARIO_PRIMERA &&
                                                      nID <= barras::ID_VER_BARRA_USUARIO_ULTIMA) ||
                     std::any_of(std::begin(kBarrasComando), std::end(kBarrasComando),
                                 [nID](const BarraComando& b) { return b.comando == nID; });
  const int desplegable = DesplegableDe(nID);
  const bool propio = barra || desplegable >= 0 || nID == barras::ID_PERSONALIZAR || nID == ID_CERRAR_TODAS ||
                      nID == ID_POSICIONES || nID == ID_TIP_DEL_DIA_MARCO || DireccionDe(nID) != nullptr;
  // FALSE leaves the command unclaimed, which lets the framework grey its menu item or button.
  if (!propio && !EsComboMarco(nID) && !CComandosMarco::EsComando(nID)) return FALSE;

  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    if (!ui) return FALSE;
    // Commands that have no branch below (customise, positions, the tip, the addresses and the
    // table combo) go out with the state exactly as it is constructed.
    CComandosMarco::Estado e;
    if (barra) {
      CControlBar* b = BarraDeComando(nID);
      e.habilitado = b != nullptr;
      // The handle is tested first because a bar object can exist before its window does; such a
      // bar is enabled but unchecked.
      e.marca = b && b->GetSafeHwnd() && b->IsWindowVisible() ? 1 : 0;
    } else if (desplegable >= 0) {
      e.habilitado = DesplegableHabilitado(static_cast<std::size_t>(desplegable));
    } else if (nID == ID_CERRAR_TODAS) {
      e.habilitado = MDIGetActive() != nullptr;
    } else if (nID == barras::ID_TIPO_COMPRESION) {
      e = c.ActualizarTipoCompresion(CBCGToolbarComboBoxButton::GetByCmd(nID));
    } else if (nID == barras::ID_UNIDADES_COMPRESION) {
      e = c.ActualizarUnidades(CBCGToolbarComboBoxButton::GetByCmd(nID));
    } else if (nID == barras::ID_TIPO_REPRESENTACION) {
      e = c.ActualizarTipoRepresentacion(CBCGToolbarComboBoxButton::GetByCmd(nID));
    } else if (!propio && nID != barras::ID_TABLA_SIMBOLOS) {
      e = c.Actualizar(nID);
    }
    ui->Enable(e.habilitado);
    // A negative mark means the command has no check state, and the item's mark is then left as it
    // is.
    if (e.marca >= 0) ui->SetCheck(e.marca);
    return TRUE;
  }
  if (nCode == CBN_EDITCHANGE && nID == barras::ID_UNIDADES_COMPRESION) {
    // Sent while the user types in the units combo, the one created with an edit field; the type
    // combo is a pure list and cannot be typed in.
    c.OnUnidadesEscritas();
    return TRUE;
  }
  if (nCode == CBN_SELENDOK && EsComboMarco(nID)) {
    auto* boton = CBCGToolbarComboBoxButton::GetByCmd(nID);
    if (nID == barras::ID_TIPO_COMPRESION) c.OnTipoCompresionElegido(boton);
    else if (nID == barras::ID_UNIDADES_COMPRESION) c.OnUnidadesElegidas(boton);
    else if (nID == barras::ID_TIPO_REPRESENTACION) c.OnTipoRepresentacionElegido(boton);
    else OnSpinTablas(MAKEWPARAM(nID, CUSTOMSPIN_ELEGIDO), 0);
    return TRUE;
  }
  if (nCode != CN_COMMAND) return FALSE;
  // With pHandlerInfo set the framework only asks whether someone would handle the command.
  // Returning before the actions below keeps a mere question from running it.
  if (pHandlerInfo) return TRUE;  // a handler exists

  if (barra) {
    if (CControlBar* b = BarraDeComando(nID)) {
      // The bar is toggled from what is on screen now, not from a stored flag, so it agrees with
      // the check mark computed above. FALSE applies the change at once and the layout is then
      // redone around it.
      ShowControlBar(b, !(b->GetSafeHwnd() && b->IsWindowVisible()), FALSE);
      RecalcLayout();
    }
  } else if (desplegable >= 0) {
    AbrirDesplegable(static_cast<std::size_t>(desplegable));
  } else if (nID == barras::ID_PERSONALIZAR) {
    // Modeless; the sheet deletes itself when it closes.
    auto* hoja = new CBCGToolbarCustomize(this, TRUE, 15, nullptr);
    hoja->EnableUserDefinedToolbars(TRUE);
    // A sheet that was never created has no window whose closing could delete it, so it is freed
    // here.
    if (!hoja->Create()) delete hoja;
  } else if (nID == ID_CERRAR_TODAS) {
    CWinApp* app = AfxGetApp();
    // SaveAllModified returns false when the user cancels a save, and then no document at all is
    // closed.
    if (app && app->SaveAllModified()) app->CloseAllDocuments(FALSE);
  } else if (nID == ID_POSICIONES) {
    CrearPosiciones(CString());
  } else if (nID == ID_TIP_DEL_DIA_MARCO) {
    SendMessage(WM_COMMAND, ID_TIP_DEL_DIA, 0);
  } else if (const char* direccion = DireccionDe(nID)) {
    ::ShellExecute(GetSafeHwnd(), "open", direccion, nullptr, nullptr, SW_SHOWNORMAL);
  } else if (nID == barras::ID_UNIDADES_COMPRESION) {
    // Pressing Enter in the edit field arrives as a plain command, with no selection notice; the
    // typed text takes the same path as a value picked from the list.
    c.OnUnidadesElegidas(CBCGToolbarComboBoxButton::GetByCmd(nID));  // Enter
  } else if (nID == barras::ID_TABLA_SIMBOLOS) {
    CTBSpinTablas* spin = SpinTablas();
    if (spin) spin->Tomar();
    c.OnSpinPosicion(spin);
  } else if (EsComboMarco(nID)) {
    // The type and representation combos act on their selection only.
  } else {
    c.Ejecutar(nID);
  }
  return TRUE;
}

// ---- the drop-down drawing buttons of "Dibujar" -----------------------------------------------------

// A drop-down button is enabled while one of its tools is: the tools answer on the active chart
// sheet (the drawing tools once it shows prices, the panels on any sheet), so a button is greyed
// only where nothing of its pop-out could start.
bool CMainFrame::DesplegableHabilitado(std::size_t i) {
  CBCGDropDownToolBar& herramientas = m_wndDesplegables[i];
  if (!herramientas.GetSafeHwnd()) return false;
  for (int k = 0; k < herramientas.GetCount(); ++k) {
    CCmdUI sonda;
    sonda.m_nID = herramientas.GetItemID(k);
    if (sonda.m_nID == 0) continue;  // a separator
    // The probe sends the ordinary update request through the frame, so each tool gives the same
    // answer it would give for its own button; TRUE makes a tool without a handler count as
    // disabled. The first enabled tool settles the matter.
    sonda.DoUpdate(this, TRUE);
    if (sonda.m_bEnabled) return true;
  }
  return false;
}

// The button's command opens its pop-out below it; a tool chosen there goes to the active sheet
// and becomes the button's command (the kit's drop-down button). Nothing opens while "Dibujar" is
// hidden: a command of the floating start menu opens that menu's own bar.
void CMainFrame::AbrirDesplegable(std::size_t i) {
  if (!m_wndDibujar.GetSafeHwnd() || !m_wndDibujar.IsWindowVisible()) return;
  for (int k = 0; k < m_wndDibujar.GetCount(); ++k) {
    auto* boton = dynamic_cast<CBCGDropDownToolbarButton*>(m_wndDibujar.GetButton(k));
    // The button is recognised by the pop-out it holds, not by its command, because its command
    // changes to the last tool chosen from it.
    if (boton && boton->GetDropDownToolBar() == &m_wndDesplegables[i]) {
      boton->DropDownToolbar(&m_wndDibujar);
      return;
    }
  }
}

// ---- the special buttons --------------------------------------------------------------------------

namespace {

// Puts a button in the place of the bar's button with its command (at the end when there is none).
void PonerEnLugar(CBCGToolBar& barra, const CBCGToolbarButton& boton) {
  // The index is taken before the removal, so the new button lands exactly where the old one
  // stood: one at position 4 is removed and its successor inserted at 4. With no such button the
  // index is -1, which InsertButton takes as the end. The bar stores its own copy, so callers can
  // pass local objects.
  const int i = barra.CommandToIndex(boton.m_nID);
  if (i >= 0) barra.RemoveButton(i);
  barra.InsertButton(boton, i);
}

}  // namespace

void CMainFrame::RestablecerBotonesEspeciales(UINT idBarra) {
  // The argument is the bar's resource id (IDR_), not the control id of its window (IDW_). For
  // other bars there is nothing to do here.
  if (idBarra == barras::IDR_BARRA_PUNTEROS) {
    CBCGToolbarComboBoxButton tipo(barras::ID_TIPO_COMPRESION, CBCGToolBar::GetCmdImage(barras::ID_TIPO_COMPRESION),
                                   CBS_DROPDOWNLIST, 80);
    for (const char* t : orv::app::kTextosTipoCompresion) tipo.AddItem(t);
    PonerEnLugar(m_wndPunteros, tipo);

    CBCGToolbarComboBoxButton unidades(barras::ID_UNIDADES_COMPRESION,
                                       CBCGToolBar::GetCmdImage(barras::ID_UNIDADES_COMPRESION), CBS_DROPDOWN, 60);
    for (const char* t : orv::app::kTextosUnidades) unidades.AddItem(t);
    PonerEnLugar(m_wndPunteros, unidades);

    CTBComboTipRep rep(barras::ID_TIPO_REPRESENTACION, CBCGToolBar::GetCmdImage(barras::ID_TIPO_REPRESENTACION), 45);
    PonerEnLugar(m_wndPunteros, rep);

    // CrearBotonColor hands over a button made with new; the bar copies it in ReplaceButton and
    // the unique_ptr frees the original.
    std::unique_ptr<CBCGColorMenuButton> color(orv::app::CrearBotonColor(m_paleta));
    m_wndPunteros.ReplaceButton(barras::ID_COLOR_OBJETO, *color);
  } else if (idBarra == barras::IDR_BARRA_PRINCIPAL) {
    CComandosMarco& c = GetComandos();
    // The table paths are read again before the list is filled, and the list is filled before the
    // button is inserted, since the bar copies the button as it is at that moment.
    c.RecargarRutasTablas();
    CTBSpinTablas spin(barras::ID_TABLA_SIMBOLOS, CBCGToolBar::GetCmdImage(barras::ID_TABLA_SIMBOLOS));
    c.LlenarListaTablas(&spin);
    PonerEnLugar(m_wndPrincipal, spin);
  }
}

CTBSpinTablas* CMainFrame::SpinTablas() {
  // Null when no button has that command or when it is of another class; OnSpinTablas and
  // ComandoMarco both test for it.
  return dynamic_cast<CTBSpinTablas*>(CBCGToolbarComboBoxButton::GetByCmd(barras::ID_TABLA_SIMBOLOS));
}

LRESULT CMainFrame::OnSpinTablas(WPARAM wParam, LPARAM) {
  CTBSpinTablas* spin = SpinTablas();
  if (spin) spin->Tomar();
  // Only the notification code in the high word matters; the control id in the low word is
  // ignored. Tomar runs before the controller and Reflejar after it, so the button is brought up
  // to date with what the controller left in it.
  const LRESULT respuesta = GetComandos().OnSpinTablas(HIWORD(wParam), spin);
  if (spin) spin->Reflejar();
  return respuesta;
}

LRESULT CMainFrame::OnColoresUsados(LPARAM lParam) {
  // The list belongs to the sender, which must keep it alive during the call. The sheet's colours
  // are appended to whatever it already holds; without a list or an active chart sheet nothing
  // changes.
  auto* lista = reinterpret_cast<CList<COLORREF, COLORREF>*>(lParam);
  auto* hoja = lista ? dynamic_cast<CMultiGraphView*>(GetActiveFrame() ? GetActiveFrame()->GetActiveView() : nullptr)
                     : nullptr;
  if (!hoja) return 0;
  for (POSITION pos = hoja->GetColoresUsados().GetHeadPosition(); pos;)
    lista->AddTail(hoja->GetColoresUsados().GetNext(pos));
  return 0;
}

BOOL CMainFrame::OnTearOffMenu(CBCGPopupMenu* pMenuPopup, CControlBar* pBar) {
  CBCGMDIFrameWnd::OnTearOffMenu(pMenuPopup, pBar);
  auto* barra = dynamic_cast<CBCGColorBar*>(pBar);
  CMultiGraphView* hoja = HojaDe(MDIGetActive());
  // Only a torn-off colour bar gets the section with the sheet's used colours, and only while a
  // chart sheet is active; other torn-off menus keep what the kit gave them.
  if (barra && hoja) barra->SetDocumentColors("Colores usados", hoja->GetColoresUsados(), FALSE);
  return TRUE;
}

// The visual-design menu of a flow design's window: the flow designer's menu, when its library has
// one; never while the bars are being customised.
BOOL CMainFrame::ImportarMenuDisenoVisual(CBCGPopupMenu* pMenuPopup) {
  CBCGPopupMenuBar* items = pMenuPopup->GetMenuBar();
  // The placeholder command marks the one menu to be filled; any other pop-up returns TRUE
  // untouched and is shown as it is. FALSE, during customising, keeps this menu from opening.
  if (items->CommandToIndex(ID_MENU_DISENO_VISUAL) < 0) return TRUE;
  if (CBCGToolBar::IsCustomizeMode()) return FALSE;
  CMenu menu;
  if (!menu.LoadMenu(IDR_MENU_FLOWDESIGNER)) return TRUE;
  CMenu* primero = menu.GetSubMenu(0);
  if (!primero) return TRUE;
  // The old items go only once the new submenu is in hand, so a menu that cannot be loaded leaves
  // the pop-up with its original content instead of empty.
  pMenuPopup->RemoveAllItems();
  items->ImportFromMenu(primero->GetSafeHmenu(), CBCGMenuBar::IsShowAllCommands());
  return TRUE;
}
