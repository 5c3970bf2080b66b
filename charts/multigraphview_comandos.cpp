// The chart sheet's commands and their enabling (see multigraphview_comandos.h).
#include "charts/multigraphview_comandos.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/strtable.h"
#include "chartengine/admfuentesabstract.h"
#include "charts/clientert.h"
#include "charts/multigraphview.h"
#include "charts/recursoscharts.h"
#include "profile/profile.h"
#include "ui/core/cmdtarget.h"
#include "ui/dialogs/commdlg.h"
#include "ui/docview/frame.h"
#include "ui/docview/frameids.h"
#include "ui/core/menu.h"
#include "ui/toolbarkit/tbcolor.h"
#include "utilkit/appdir.h"
#include "utilkit/timelong.h"

#include <algorithm>

using namespace orv::vista;

namespace {

// Section and keys of the profile. The plain pair holds the start-up template (whether to open
// with one, and its name). The Puntual pair holds the one-off choice that InsertarGrafico resets
// before an insertion and reads back after it.
constexpr const char* kInicio = "Inicio";
constexpr const char* kAbrirConPlantilla = "AbrirConPlantilla";
constexpr const char* kNombrePlantilla = "NombrePlantilla";
constexpr const char* kAbrirConPlantillaPuntual = "AbrirConPlantillaPuntual";
constexpr const char* kNombrePlantillaPuntual = "NombrePlantillaPuntual";
constexpr const char* kFiltroTexto = "Archivos de texto (*.txt)|*.txt|";
constexpr const char* kFiltroPlantillas = "Archivos de plantilla (*.lpl)|*.lpl|";
constexpr DWORD kFlagsArchivo = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
// The volume calculation of the catalog.
constexpr int kCatalogoVolumen = 11;

// Registers the fallback texts under the charts library while statics are initialised. Each text
// is repeated where Texto is called, so the two copies have to be changed together.
const orv::StringTableRegistration kTextos(orv::charts::kBibliotecaRecursos, {
    {IDS_FALTA_PLANTILLA, "No existe el fichero de la plantilla"},
    {IDS_IMPOSIBLE_DESHACER, "Imposible Deshacer cambios"},
});

// Not owned. While it is null, CorregirDatos builds a sender from the host's client; a caller that
// installs one must keep it alive until it is replaced or set back to null.
CEnvioCorreccion* g_pEnvioInstalado = nullptr;
// A static inside the function is built on first use, so SetEstadistica can be called from another
// file's static initialiser without depending on the order of initialisation.
CMultiGraphView::Estadistica& EstadisticaRegistrada() {
  static CMultiGraphView::Estadistica estadistica;
  return estadistica;
}

// The program's data-server client as data correction uses it.
class CEnvioCliente : public CEnvioCorreccion {
public:
  // Borrows the client: the class has no destructor and never deletes the pointer, so the client
  // must outlive this adapter. CorregirDatos keeps one only for the length of a single command.
  explicit CEnvioCliente(CClienteRT* pCliente) : m_pCliente(pCliente) {}
  int CorregirDatos(const char* s, int n, COleDateTime f, COleDateTime h) override {
    return m_pCliente->CorregirDatos(s, n, f, h);
  }
  int EnviarEntero(int n) override { return m_pCliente->EnviarEntero(n); }

private:
  CClienteRT* m_pCliente;
};

// Takes the text from the resources and falls back to the given default when the id cannot be
// loaded, so a message box still has something to say.
CString Texto(UINT id, const char* defecto) {
  CString s;
  if (!s.LoadString(id)) s = defecto;
  return s;
}

// Asks for a file with the chart commands' dialog; empty when cancelled.
CString PedirArchivo(BOOL bAbrir, const char* pszFiltro, const CString& carpeta, CWnd* pPadre) {
  CFileDialog dlg(bAbrir, nullptr, "", kFlagsArchivo, pszFiltro, pPadre);
  // The dialog receives a bare pointer into carpeta, which stays valid because the caller's string
  // outlives DoModal. With an empty folder the field is left as the dialog set it up.
  if (!carpeta.IsEmpty()) dlg.m_ofn.lpstrInitialDir = carpeta.GetString();
  if (dlg.DoModal() != IDOK) return CString();
  return dlg.GetPathName();
}

// A command of the sheet's context menu, by its place in a pop-up.
class CMenuHojaUI : public CCmdUI {
public:
  explicit CMenuHojaUI(HMENU hMenu) : m_hMenu(hMenu) {}
  // The base call comes first so that CCmdUI keeps its own record of the change; the Win32 call
  // then alters the item shown. The item is addressed by position, so m_nIndex must be set before
  // any update runs.
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
  }
  // A menu item has no third state here: any nonzero value, 2 included, shows as checked.
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  }

private:
  HMENU m_hMenu;
};

}  // namespace

namespace orv {

// The one table behind the drawing tools: recognising a command, enabling and checking it, and
// activating it all read from here. It is built on the first call and then stays unchanged, so
// references and pointers to its rows remain valid. Ids must be unique, since the search stops at
// the first match.
const std::vector<tagHERRAMIENTA_VISTA>& HerramientasVista() {
  static const std::vector<tagHERRAMIENTA_VISTA> tabla = {
      {ID_HERR_PUNTERO, 0, IDC_HERR_PUNTERO, true, true},
      {ID_HERR_ZOOM_MAS, 1, IDC_HERR_TRAZO, true, true},
      {24302, 11, IDC_HERR_TRAZO, true, true},  // "&Línea"
      {24298, 12, IDC_HERR_RECTANGULO, true, true},  // "&Rectángulo"
      {24299, 13, IDC_HERR_ELIPSE, true, true},  // "&Elipse"
      {24137, 15, IDC_HERR_TRAZO, true, true},  // "&Arco"
      {24300, 16, IDC_HERR_TRAZO, true, true},  // "&Rombo"
      {24094, 17, IDC_HERR_TRAZO, true, true},  // "&Ciclos"
      {24127, 18, IDC_HERR_TRAZO, true, true},  // "&Ángulos de resistencia"
      {24130, 19, IDC_HERR_TRAZO, true, true},  // "&Ciclos de Fibonacci"
      {24128, 20, IDC_HERR_TRAZO, true, true},  // "&Arcos de resistencia"
      {24131, 21, IDC_HERR_TRAZO, true, true},  // "&Retrocesos"
      {24301, 22, IDC_HERR_TRAZO, true, true},  // "&Triángulo"
      {24295, 23, IDC_HERR_TRAZO, true, true},  // "&Paralelas"
      {24296, 24, IDC_HERR_TRAZO, false, true},  // "&Soporte"
      {24294, 25, IDC_HERR_TRAZO, false, true},  // "&Cruce"
      {24297, 26, IDC_HERR_TRAZO, false, true},  // "&Vertical"
      {24092, 27, IDC_HERR_TRAZO, true, true},  // "&Texto"
      {24348, 28, IDC_HERR_TRAZO, true, true},  // "&Línea de regresión"
      {24349, 29, IDC_HERR_TRAZO, true, true},  // "&Canal de regresión"
      {24354, 30, IDC_HERR_TRAZO, true, true},  // "Flecha a&rriba"
      {24355, 31, IDC_HERR_TRAZO, true, true},  // "&Flecha abajo"
      {24352, 32, IDC_HERR_TRAZO, true, true},  // "&Ángulos"
      // A quote table inside the chart: enabled once a class of the table tool exists.
      {ID_HERR_TABLA, 33, IDC_HERR_PANEL, false, true},
      {ID_HERR_GRAFICO, 34, IDC_HERR_PANEL, false, false},  // "&Gráfico"
      {24685, 35, IDC_HERR_TRAZO, true, true},  // "&Metro Horz."
      {24686, 36, IDC_HERR_TRAZO, true, true},  // "&Metro Vert."
  };
  return tabla;
}

// Linear search by command id. Null means that the id is not a tool, and callers use that to go on
// to the ordinary sheet commands.
const tagHERRAMIENTA_VISTA* HerramientaDeComando(UINT nId) {
  const auto& t = HerramientasVista();
  const auto it = std::find_if(t.begin(), t.end(), [nId](const tagHERRAMIENTA_VISTA& h) { return h.nId == nId; });
  return it == t.end() ? nullptr : &*it;
}

int BarrasVisiblesMas(int n) {
  // Integer arithmetic adds 30 per cent rounded down: 100 gives 130. Up to 3 bars the increase
  // rounds to zero, so the next line forces a step of one and 3 gives 4; without it the command
  // would do nothing there.
  const int m = n + n * 3 / 10;
  return m == n ? n + 1 : m;
}

// Takes off 30 per cent of the current count, rounded down, so it is not the inverse of
// BarrasVisiblesMas: 100 grows to 130, and 130 shrinks to 130 - 39 = 91.
int BarrasVisiblesMenos(int n) { return n - n * 3 / 10; }

CString ConExtension(const CString& ruta, const char* pszExtension) {
  const std::string s(ruta.View());
  // Only the part after the last slash or backslash is searched for a dot, so a dotted folder does
  // not count: "v1.2/hoja" still gets the extension. Any dot in the name itself leaves the path as
  // it is, so "hoja.v2" gets nothing added.
  const std::size_t barra = s.find_last_of("/\\");
  const std::string nombre = barra == std::string::npos ? s : s.substr(barra + 1);
  if (nombre.find('.') != std::string::npos) return ruta;
  return ruta + pszExtension;
}

CString CarpetaPlantillas() { return GetAppDirectory() + "Documentos/Plantillas/"; }

// Copies the start-up setting over the one-off keys, so that a choice left by an earlier insertion
// does not carry over to the next one.
void RestablecerPlantillaPuntual() {
  const tagPLANTILLA_INICIO inicio = LeerPlantillaInicio();
  AppProfile().WriteProfileInt(kInicio, kAbrirConPlantillaPuntual, inicio.bAbrir);
  AppProfile().WriteProfileString(kInicio, kNombrePlantillaPuntual, inicio.strNombre.GetString());
}

tagPLANTILLA_INICIO LeerPlantillaInicio() {
  tagPLANTILLA_INICIO p;
  // A missing key reads as 0, so without a stored setting no template is opened.
  p.bAbrir = static_cast<BOOL>(AppProfile().GetProfileInt(kInicio, kAbrirConPlantilla, 0));
  p.strNombre = AppProfile().GetProfileString(kInicio, kNombrePlantilla, "");
  return p;
}

tagPLANTILLA_INICIO LeerPlantillaPuntual() {
  // The start-up values serve as defaults key by key: if only one of the one-off keys is stored,
  // the other still comes from the start-up setting.
  const tagPLANTILLA_INICIO inicio = LeerPlantillaInicio();
  tagPLANTILLA_INICIO p;
  p.bAbrir = static_cast<BOOL>(AppProfile().GetProfileInt(kInicio, kAbrirConPlantillaPuntual, inicio.bAbrir));
  p.strNombre = AppProfile().GetProfileString(kInicio, kNombrePlantillaPuntual, inicio.strNombre.GetString());
  return p;
}

// Changes its argument: when the file is missing it clears bAbrir and tells the user. A setting
// that was already off gives FALSE without a message. TRUE requires both the flag and a name.
BOOL ComprobarPlantilla(tagPLANTILLA_INICIO& plantilla) {
  if (plantilla.bAbrir && !FileExists(plantilla.strNombre.GetString())) {
    plantilla.bAbrir = FALSE;
    AfxMessageBox(Texto(IDS_FALTA_PLANTILLA, "No existe el fichero de la plantilla").GetString());
  }
  return plantilla.bAbrir && !plantilla.strNombre.IsEmpty();
}

// Opens the file for reading, denies writing to others meanwhile, and hands the archive to the
// callback. Nothing is caught here: a failure in opening or loading reaches the caller, and both
// callers report it.
void LeerArchivoPlantilla(const CString& ruta, const std::function<void(CArchive&)>& cargar) {
  CFile archivo(ruta.GetString(), CFile::modeRead | CFile::shareDenyWrite);
  CArchive ar(&archivo, CArchive::load, 4096);
  cargar(ar);
  // The archive works on the file through its buffer, so it is closed while the file is still
  // open.
  ar.Close();
  archivo.Close();
}

}  // namespace orv

// ---- the view's side ---------------------------------------------------------------------------

void CMultiGraphView::SetEnvioCorreccion(CEnvioCorreccion* pEnvio) { g_pEnvioInstalado = pEnvio; }

void CMultiGraphView::SetEstadistica(Estadistica estadistica) { EstadisticaRegistrada() = std::move(estadistica); }

// Null while the view has no engine. OnUpdateComandoHoja and OnComandoHoja test for this before
// doing anything else.
CMotorComandos* CMultiGraphView::GetComandos() const { return m_pMotor != nullptr ? m_pMotor->GetComandos() : nullptr; }

BOOL CMultiGraphView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode == CN_COMMAND && EsComandoHoja(nID)) {
    // A non-null pHandlerInfo means the framework is only asking whether a handler exists. The
    // answer is still TRUE, but the command must not run.
    if (pHandlerInfo == nullptr) OnComandoHoja(nID);
    return TRUE;
  }
  if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr && EsComandoHoja(nID)) {
    const orv::tagHERRAMIENTA_VISTA* h = orv::HerramientaDeComando(nID);
    // Ordinary sheet commands have no row and are always updated here. A tool whose row has
    // bActualiza off goes on to CView instead, although its command is still taken by the branch
    // above.
    if (h == nullptr || h->bActualiza) {
      OnUpdateComandoHoja(static_cast<CCmdUI*>(pExtra));
      return TRUE;
    }
  }
  return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The gate for both command and update routing in OnCmdMsg. A new command must be listed here as
// well as given a case in OnComandoHoja; otherwise it goes on to CView and its case is not reached
// from there. Tools are recognised through their table and need no entry.
BOOL CMultiGraphView::EsComandoHoja(UINT nId) {
  if (orv::HerramientaDeComando(nId) != nullptr) return TRUE;
  switch (nId) {
    case ID_INSERTAR_INDICADOR: case ID_INSERTAR_ESTUDIO: case ID_INSERTAR_SISTEMA: case ID_INSERTAR_GRAFICO:
    case ID_INSERTAR_GRAFICO_HOJA: case ID_INSERTAR_INTRADIARIO: case ID_SUPERPONER_GRAFICO: case ID_INSERTAR_TABLA:
    case ID_INSERTAR_TICKER: case ID_INSERTAR_EXPLORER: case ID_OPTIMIZAR_SISTEMA: case ID_ESTADISTICA:
    case ID_QUITAR_HUECOS: case ID_INSPECTOR: case ID_MAS_BARRAS: case ID_MENOS_BARRAS: case ID_PINTAR_TRAZAS:
    case ID_PROPIEDADES_OBJETO: case ID_PROPIEDADES_ENTORNO: case ID_LIMPIAR_PANTALLA: case ID_PROLONGAR_ADELANTE:
    case ID_PROLONGAR_ATRAS: case ID_VOLUMEN: case ID_EXPORTAR_TEXTO: case ID_EXPORTAR_IMAGEN: case ID_EXPORTAR_HTML:
    case ID_GANANCIA_PUNTOS: case ID_GANANCIA_PORCENTUAL: case ID_GANANCIA_AMBAS: case ID_COLOR_OBJETO:
    case ID_CAMBIAR_GRAFICO: case ID_ZOOM_MENOS: case ID_CORREGIR_DATOS: case ID_GUARDAR_PLANTILLA:
    case ID_GUARDAR_GRAFICO_PLANTILLA: case ID_APLICAR_PLANTILLA: case ID_APLICAR_PLANTILLA_HOJA:
    case ID_QUITAR_PLANTILLA: case ID_ALERTAS_PRECIOS: case ID_CONFIGURAR_ALERTAS: case ID_ALERTAS_INTERMEDIACION:
    case ID_EDIT_CLEAR: case ID_EDIT_CUT: case ID_EDIT_COPY: case ID_EDIT_PASTE: return TRUE;
    default: return FALSE;
  }
}

void CMultiGraphView::OnUpdateComandoHoja(CCmdUI* pCmdUI) {
  CMotorComandos* c = GetComandos();
  // Without an engine there is nothing to ask, so every command that arrives here is greyed.
  if (c == nullptr) {
    pCmdUI->Enable(FALSE);
    return;
  }
  const UINT id = pCmdUI->m_nID;
  if (const orv::tagHERRAMIENTA_VISTA* h = orv::HerramientaDeComando(id)) {
    // Code 0 is accepted without asking the engine; any other code needs a tool type the engine
    // knows, where a negative answer means none. This keeps tools the engine cannot create greyed.
    const BOOL conocida = h->nCodigo == 0 || c->GetTipoHerramienta(h->nCodigo) >= 0;
    // The table tool does not need a series: it is the panel that shows one.
    pCmdUI->Enable(conocida && (id == ID_HERR_TABLA || c->GetNumDatasGraficos() > 0));
    // Compares the engine's active tool with the row's code, so with code 11 active the row with
    // 11 is checked and other rows that carry a mark are cleared.
    if (h->bMarca) pCmdUI->SetCheck(c->GetHerrDibActiva() == h->nCodigo ? 1 : 0);
    return;
  }
  // Most of the cases below depend on one of these three tests: a series on the sheet, a class
  // registered for a role, or at least one system present.
  const BOOL serie = c->GetNumDatasGraficos() > 0;
  auto rol = [c](int n) { return c->GetTipoRol(n) >= 0; };
  auto sistemas = [c] { return !c->GetSistemas().empty(); };
  switch (id) {
    case ID_INSERTAR_INDICADOR:
    case ID_INSERTAR_ESTUDIO:
    case ID_INSERTAR_SISTEMA:
    case ID_MAS_BARRAS:
    case ID_MENOS_BARRAS:
    case ID_CORREGIR_DATOS: pCmdUI->Enable(serie); break;
    case ID_INSERTAR_GRAFICO_HOJA:
    case ID_PROPIEDADES_ENTORNO: pCmdUI->Enable(!c->IsLocked()); break;
    case ID_SUPERPONER_GRAFICO: pCmdUI->Enable(c->GetNumeroVentanas() >= 1 && !c->IsLocked()); break;
    case ID_INSERTAR_TABLA: pCmdUI->Enable(rol(kRolTabla)); break;
    case ID_INSERTAR_TICKER: pCmdUI->Enable(rol(kRolTicker)); break;
    case ID_INSERTAR_EXPLORER: pCmdUI->Enable(rol(kRolExplorer)); break;
    case ID_OPTIMIZAR_SISTEMA: pCmdUI->Enable(rol(kRolOptimizer) && sistemas()); break;
    case ID_ESTADISTICA: pCmdUI->Enable(EstadisticaRegistrada() != nullptr && sistemas()); break;
    case ID_QUITAR_HUECOS:
      pCmdUI->Enable(serie);
      pCmdUI->SetCheck(c->GetMostrarHuecosEV() ? 1 : 0);
      break;
    case ID_INSPECTOR:
      pCmdUI->Enable(serie);
      pCmdUI->SetCheck(c->IsInspectorVisible() ? 1 : 0);
      break;
    case ID_PINTAR_TRAZAS:
      pCmdUI->Enable(serie);
      pCmdUI->SetCheck(c->GetMostrarCruz() ? 1 : 0);
      break;
    case ID_PROPIEDADES_OBJETO:
      pCmdUI->Enable(c->GetNumeroVentanas() >= 1);
      pCmdUI->SetCheck(c->IsEditorPropiedadesVisible() ? 1 : 0);
      break;
    case ID_PROLONGAR_ADELANTE:
    case ID_PROLONGAR_ATRAS:
      pCmdUI->Enable(c->IsProlongableSelectedObject());
      // The engine takes the direction as a number, 1 for forward and 0 for backward.
      // OnComandoHoja uses the same values, and the two must agree for the check mark to match
      // what the command toggles.
      pCmdUI->SetCheck(c->TestProlongado(id == ID_PROLONGAR_ADELANTE ? 1 : 0) ? 1 : 0);
      break;
    case ID_VOLUMEN: {
      const BOOL datos = c->IsRepDataObject();
      pCmdUI->Enable(datos);
      // -1 means that no volume indicator hangs from the object. The datos test comes first, so
      // the engine is not asked about a child when no data object is selected.
      pCmdUI->SetCheck(datos && c->GetHijoIndicatorFDS(kCatalogoVolumen, -1) != -1 ? 1 : 0);
      break;
    }
    case ID_EXPORTAR_TEXTO: pCmdUI->Enable(c->IsRepDataObject()); break;
    // The mode is the distance from ID_GANANCIA_PUNTOS, which itself gives 0, so the numbering of
    // these three ids matters here and in OnComandoHoja. With a system class registered, the
    // engine receives the CCmdUI and sets its state itself.
    case ID_GANANCIA_PUNTOS:
    case ID_GANANCIA_PORCENTUAL:
    case ID_GANANCIA_AMBAS:
      if (rol(kRolSistema))
        c->UpdateVerGananciaSys(pCmdUI, static_cast<int>(id - ID_GANANCIA_PUNTOS));
      else
        pCmdUI->Enable(FALSE);
      break;
    case ID_ZOOM_MENOS: pCmdUI->Enable(serie && !c->IsEmptyZoomRecover()); break;
    case ID_QUITAR_PLANTILLA: pCmdUI->Enable(c->CanUndoPlantilla()); break;
    case ID_EDIT_CLEAR: pCmdUI->Enable(c->HayObjetoSeleccionado()); break;
    case ID_EDIT_CUT: pCmdUI->Enable(c->UpdateCut()); break;
    case ID_EDIT_COPY: pCmdUI->Enable(c->UpdateCopy()); break;
    case ID_EDIT_PASTE: pCmdUI->Enable(c->UpdatePaste()); break;
    default: pCmdUI->Enable(TRUE); break;  // the commands that are always enabled
  }
}

void CMultiGraphView::ActualizarMenuHoja(HMENU hMenu) {
  const int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    const UINT id = ::GetMenuItemID(hMenu, i);
    // GetMenuItemID gives 0 for a separator and -1, seen here as 0xFFFFFFFF, for an item that
    // opens a pop-up. Neither is a command to route.
    if (id == 0 || id == 0xFFFFFFFFu) continue;  // separators and pop-ups (updated as they open)
    CMenuHojaUI ui(hMenu);
    ui.m_nID = id;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_nIndexMax = static_cast<UINT>(n);
    // Sends the update through this view's OnCmdMsg, which leads to OnUpdateComandoHoja for the
    // sheet's commands. TRUE asks for items without a handler to be greyed.
    ui.DoUpdate(this, TRUE);
  }
}

void CMultiGraphView::OnComandoHoja(UINT nId) {
  CMotorComandos* c = GetComandos();
  if (c == nullptr) return;
  // Tools leave here: choosing one only sets the engine's active tool and cursor. m_pMotor needs
  // no test, because GetComandos returned non-null and it does so only through m_pMotor.
  if (const orv::tagHERRAMIENTA_VISTA* h = orv::HerramientaDeComando(nId)) {
    m_pMotor->SetHerrDibActiva(h->nCodigo, h->nCursor);
    return;
  }
  // Shared ending of the insertions: only a positive answer counts as something inserted, so zero
  // or a negative one leaves the sheets as they are.
  auto insertado = [this](int r) {
    if (r > 0) AgregarHojaVacia();
  };
  switch (nId) {
    case ID_INSERTAR_INDICADOR: insertado(c->InsertarIndicador()); break;
    case ID_INSERTAR_ESTUDIO: insertado(c->InsertarEstudio()); break;
    case ID_INSERTAR_SISTEMA: insertado(c->InsertarSistema()); break;
    case ID_INSERTAR_GRAFICO:
    case ID_INSERTAR_GRAFICO_HOJA: InsertarGrafico(); break;
    case ID_INSERTAR_INTRADIARIO: insertado(c->InsertarSerie(1, -1)); break;
    case ID_SUPERPONER_GRAFICO: {
      // The chart is added to the active window and its kind follows the compression in use: 0 or
      // 1 asks for series kind 1, and any other value, such as 5, asks for kind 2.
      const int compresion = c->GetTipoCompresionEV();
      insertado(c->InsertarSerie(compresion == 0 || compresion == 1 ? 1 : 2, c->GetIdxVentanaActiva()));
      break;
    }
    case ID_INSERTAR_TABLA:
      c->NuevaLista(0, CString());
      AgregarHojaVacia();
      break;
    case ID_INSERTAR_TICKER:
      c->NuevoTicker();
      AgregarHojaVacia();
      break;
    case ID_INSERTAR_EXPLORER: c->NuevoExplorer(); break;
    case ID_OPTIMIZAR_SISTEMA: c->NuevoOptimizer(); break;
    case ID_ESTADISTICA:
      // Tested again because a command can arrive without its menu item having been updated first,
      // and there may be no statistics function registered.
      if (EstadisticaRegistrada() != nullptr) EstadisticaRegistrada()(this, c->GetSistemas());
      break;
    case ID_QUITAR_HUECOS: c->SetMostrarHuecosEV(!c->GetMostrarHuecosEV(), 1); break;
    case ID_INSPECTOR: c->SetInspectorVisible(!c->IsInspectorVisible()); break;
    case ID_MAS_BARRAS: c->SetNumBarrasVisibles(orv::BarrasVisiblesMas(c->GetNumBarrasVisibles()), 1); break;
    case ID_MENOS_BARRAS: c->SetNumBarrasVisibles(orv::BarrasVisiblesMenos(c->GetNumBarrasVisibles()), 1); break;
    case ID_PINTAR_TRAZAS: c->SetMostrarCruz(!c->GetMostrarCruz()); break;
    case ID_PROPIEDADES_OBJETO: c->OnMostrarPropiedades(1, 1); break;
    case ID_PROPIEDADES_ENTORNO: c->OnMostrarPropiedadesEntorno(1, 1); break;
    case ID_LIMPIAR_PANTALLA: c->LimpiarPantalla(); break;
    case ID_PROLONGAR_ADELANTE: c->ProlongarObjeto(1, !c->TestProlongado(1)); break;
    case ID_PROLONGAR_ATRAS: c->ProlongarObjeto(0, !c->TestProlongado(0)); break;
    case ID_VOLUMEN:
      // A toggle on the same test that OnUpdateComandoHoja uses for the check mark: -1 creates the
      // indicator, anything else deletes the existing one.
      if (c->GetHijoIndicatorFDS(kCatalogoVolumen, -1) == -1)
        c->CreateIndicatorFDS(kCatalogoVolumen, -1);
      else
        c->DeleteIndicatorFDS(kCatalogoVolumen, -1);
      break;
    case ID_EXPORTAR_TEXTO: ExportarTexto(); break;
    case ID_EXPORTAR_IMAGEN: c->ExportarFormatoImagen(CString()); break;
    case ID_GANANCIA_PUNTOS:
    case ID_GANANCIA_PORCENTUAL:
    case ID_GANANCIA_AMBAS: c->VerGananciaSys(static_cast<int>(nId - ID_GANANCIA_PUNTOS)); break;
    case ID_COLOR_OBJETO: {
      const COLORREF color = CBCGColorMenuButton::GetColorByCmdID(ID_COLOR_OBJETO);
      // CLR_INVALID stands for no colour, so neither the object nor the list of used colours is
      // touched.
      if (color == CLR_INVALID) break;
      c->SetColorObjeto(color);
      // The colour is recorded before the list is shown, so the one just applied is already in it.
      AgregarColorUsado(color);
      MostrarColoresUsados(this);
      break;
    }
    case ID_CAMBIAR_GRAFICO: c->DesplegarComboSimbolosWnd(-1, -1); break;
    case ID_ZOOM_MENOS: c->OnZoomMenosEV(); break;
    case ID_CORREGIR_DATOS: CorregirDatos(); break;
    case ID_GUARDAR_PLANTILLA:
    case ID_GUARDAR_GRAFICO_PLANTILLA: GuardarPlantilla(); break;
    case ID_APLICAR_PLANTILLA:
    case ID_APLICAR_PLANTILLA_HOJA: AplicarPlantilla(); break;
    case ID_QUITAR_PLANTILLA: QuitarPlantilla(); break;
    case ID_EDIT_CLEAR: c->BorrarObjetoSeleccionado(); break;
    case ID_EDIT_CUT: c->Cut(); break;
    case ID_EDIT_COPY: c->Copy(); break;
    case ID_EDIT_PASTE: c->Paste(); break;
    default: break;  // the engine's OnCommand took it
  }
}

// Inserts a chart and then loads a template into it if the settings ask for one. Like the other
// helpers below, it uses the engine without testing it and relies on OnComandoHoja having returned
// earlier when there is none.
void CMultiGraphView::InsertarGrafico() {
  CMotorComandos* c = GetComandos();
  // Must come before the insertion: the one-off keys start equal to the start-up setting, and the
  // later read picks up whatever they hold once InsertarSerie has returned.
  orv::RestablecerPlantillaPuntual();
  orv::tagPLANTILLA_INICIO plantilla = orv::LeerPlantillaInicio();
  c->SetAbrirGraficoConPlantilla(plantilla.bAbrir);
  const int r = c->InsertarSerie(2, -1);
  // Any nonzero answer calls AgregarHojaVacia here, unlike insertado, which wants a positive one.
  // An answer of -1 then ends the command before any template is considered.
  if (r != 0) AgregarHojaVacia();
  if (r == -1) return;
  // An insertion that answered 0 still takes the template.
  plantilla = orv::LeerPlantillaPuntual();
  // The engine is told only when the file exists. ComprobarPlantilla follows and, for a missing
  // file, shows the message and ends the command with the inserted chart left in place.
  if (plantilla.bAbrir && orv::FileExists(plantilla.strNombre.GetString())) c->SetAbrirGraficoConPlantilla(TRUE);
  if (!orv::ComprobarPlantilla(plantilla)) return;
  try {
    orv::LeerArchivoPlantilla(plantilla.strNombre, [c](CArchive& ar) { c->CargarPlantilla(ar, 0, 0); });
  } catch (CException* e) {
    // The exception arrives as a pointer, so hold takes charge of it before ReportError is called.
    orv::ExceptionPtr hold(e);
    e->ReportError();
  }
}

void CMultiGraphView::ExportarTexto() {
  const CString ruta = PedirArchivo(FALSE, kFiltroTexto, CString(), this);
  // An empty path means the dialog was cancelled. It has to be caught before ConExtension, which
  // would turn it into a bare ".txt".
  if (ruta.IsEmpty()) return;
  GetComandos()->ExportarFormatoTexto(orv::ConExtension(ruta, ".txt"), -1);
}

void CMultiGraphView::GuardarPlantilla() {
  const CString elegida = PedirArchivo(FALSE, kFiltroPlantillas, orv::CarpetaPlantillas(), this);
  if (elegida.IsEmpty()) return;
  const CString ruta = orv::ConExtension(elegida, ".lpl");
  try {
    CFile archivo(ruta.GetString(), CFile::modeCreate | CFile::modeReadWrite);
    CArchive ar(&archivo, CArchive::store, 4096);
    orv::EscribirHojaGrafico(ar, *m_pMotor);
    // Closing the archive writes what is left in its 4096-byte buffer, so it has to happen before
    // the file is closed or the end of the template would be lost.
    ar.Close();
    archivo.Close();
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    e->ReportError();
  }
}

void CMultiGraphView::AplicarPlantilla() {
  CMotorComandos* c = GetComandos();
  const CString elegida = PedirArchivo(TRUE, kFiltroPlantillas, orv::CarpetaPlantillas(), this);
  if (elegida.IsEmpty()) return;
  CFrameWnd* marco = GetParentFrame();
  if (marco != nullptr) marco->ShowWindow(SW_SHOW);
  try {
    // Passes 1, 1 to CargarPlantilla where InsertarGrafico passes 0, 0. A name typed without a dot
    // gets .lpl, the same rule as when saving, so a template can be reopened by the name it was
    // saved under.
    orv::LeerArchivoPlantilla(orv::ConExtension(elegida, ".lpl"), [c](CArchive& ar) { c->CargarPlantilla(ar, 1, 1); });
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    e->ReportError();
    // After a failed load the steps below are skipped: no focus change, no call to
    // AgregarHojaVacia, and the engine's template flag stays as it was.
    return;
  }
  if (marco != nullptr && marco->GetSafeHwnd() != nullptr) marco->SetFocus();
  AgregarHojaVacia();
  c->SetPlantillaEnGrafico(FALSE);
}

void CMultiGraphView::QuitarPlantilla() {
  CMotorComandos* c = GetComandos();
  // The setting is raised only around the undo and lowered again whatever the result. The repaint
  // is requested afterwards, and only if something was undone.
  c->SetRepintar1Vez(1);
  const BOOL hecho = c->UndoPlantilla();
  c->SetRepintar1Vez(0);
  if (hecho)
    c->OnNeedRepintar();
  else
    AfxMessageBox(Texto(IDS_IMPOSIBLE_DESHACER, "Imposible Deshacer cambios").GetString());
}

void CMultiGraphView::CorregirDatos() {
  // An installed sender takes precedence. Otherwise the host's client is wrapped, provided it
  // really is a CClienteRT; if neither is available the command ends without sending anything.
  CEnvioCorreccion* envio = g_pEnvioInstalado;
  // Declared at method level because envio may point into it: in a narrower scope the adapter
  // would be destroyed before the calls at the end.
  std::unique_ptr<CEnvioCliente> cliente;
  if (envio == nullptr && GetAnfitrion() != nullptr) {
    if (auto* rt = dynamic_cast<CClienteRT*>(GetAnfitrion()->GetClienteRT())) {
      cliente = std::make_unique<CEnvioCliente>(rt);
      envio = cliente.get();
    }
  }
  if (envio == nullptr) return;
  CPoint punto = m_ptContexto;
  // The stored context point is in screen coordinates, while the engine looks up the bar in the
  // view's own, so it is converted first when the window exists.
  if (GetSafeHwnd() != nullptr) ScreenToClient(&punto);
  CString simbolo;
  int tipoBase = 0;
  long fecha = 0, hora = 0;
  // Only a bar the engine found under the point is corrected: anything else would send a wrong or
  // empty symbol or date to the server.
  if (GetComandos()->GetDBInfoFromCursor(punto, simbolo, tipoBase, fecha, hora) != 1) return;
  // Date and time come from the engine as separate numbers and are converted separately. The
  // integer 1 is sent only after the correction itself.
  envio->CorregirDatos(simbolo.GetString(), tipoBase, CTimeLong::GetOleDate(fecha), CTimeLong::GetOleTime(hora));
  envio->EnviarEntero(1);
}
