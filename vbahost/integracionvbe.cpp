/*
 * Adapts the editor's menus and tool bars to the host program and routes their commands back to
 * it. The control names are loaded first, because the lookups go through that cached list;
 * customising the bars, taking the button references and connecting the sinks follow, each skipped
 * unless the application reports user code as available. The sinks capture this object and either
 * listen to a command or replace it. An editor event only raises a flag, and RenovarSiPedido later
 * repeats the sequence without VerificarVbe.
 */
#include "vbahost/integracionvbe.h"

#include "base/strtable.h"
#include "utilkit/appdir.h"
#include "vba/vbe.h"
#include "vbaeditor/commandbars.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/barrasvbe.h"
#include "vbahost/proyectovba.h"
#include "vbahost/winappvba.h"

#include <array>
#include <filesystem>

namespace {

constexpr const char* kTablaEspanol = "vbahost.es";

struct NombreControl {
  UINT id;
  const char* ingles;
  const char* espanol;
};

// One row for each id from IDS_VBE_BARRA_MENUS to IDS_VBE_QUITAR, 25 in all. The range checks and
// the size of m_nombres rest on those two ids, so a new id must lie between them or move the
// bound, and an id without a row gets an empty name.
constexpr std::array<NombreControl, 25> kNombres = {{
    {IDS_VBE_BARRA_MENUS, "Menu Bar", "Barra de menús"},
    {IDS_VBE_ARCHIVO, "File", "Archivo"},
    {IDS_VBE_DEPURACION, "Debug", "Depuración"},
    {IDS_VBE_EJECUTAR, "Run", "Ejecutar"},
    {IDS_VBE_INSERTAR, "Insert", "Insertar"},
    {IDS_VBE_HERRAMIENTAS, "Tools", "Herramientas"},
    {IDS_VBE_COMPLEMENTOS, "Add-Ins", "Complementos"},
    {IDS_VBE_GUARDAR, "Save", "Guardar"},
    {IDS_VBE_GUARDAR_COMO, "Save As...", "Guardar como..."},
    {IDS_VBE_PUBLICAR, "Publish", "Compilar y almacenar"},
    {IDS_VBE_EJECUTAR_PROYECTO, "Run Project", "Ejecutar proyecto"},
    {IDS_VBE_EJECUTAR_PROYECTO_BARRA, "Run Project", "Ejecutar proyecto"},
    {IDS_VBE_COMPILAR, "Compile", "Compilar"},
    {IDS_VBE_CERRAR_PROYECTO, "Close Project", "Cerrar proyecto"},
    {IDS_VBE_ESTANDAR, "Standard", "Estándar"},
    {IDS_VBE_COMPONENTES, "Components...", "Componentes..."},
    {IDS_VBE_USERFORM, "UserForm", "UserForm"},
    {IDS_VBE_ABRIR_PROYECTO, "Open Project...", "Abrir proyecto..."},
    {IDS_VBE_EJECUTAR_MACRO, "Run Macro", "Ejecutar macro"},
    {IDS_VBE_IMPORTAR, "Import File...", "Importar archivo..."},
    {IDS_VBE_EXPORTAR, "Export File...", "Exportar archivo..."},
    {IDS_VBE_MACROS, "Macros...", "Macros..."},
    {IDS_VBE_NUEVO_PROYECTO, "New Project", "Nuevo proyecto"},
    {IDS_VBE_GENERAR, "Make...", "Generar..."},
    {IDS_VBE_QUITAR, "Remove", "Quitar"},
}};

// Both languages in the string table: English in the library's table, Spanish in a table of its
// own under the same ids.
const bool kTablasRegistradas = [] {
  // Runs during static initialisation, so a static initialiser in another unit may ask for a name
  // before the tables are filled.
  for (const NombreControl& n : kNombres) {
    orv::RegisterStringTable("vbahost", {{n.id, n.ingles}});
    orv::RegisterStringTable(kTablaEspanol, {{n.id, n.espanol}});
  }
  return true;
}();

// Compares the whole locale id, not just its primary language, so an English variant outside the
// list, such as 0x2409, gets the Spanish names.
bool EsIngles(DWORD lcid) {
  switch (lcid) {
    case 0x409:
    case 0x809:
    case 0xC09:
    case 0x1009:
    case 0x1409:
    case 0x1809: return true;
    default: return false;
  }
}

// The kind folders below Documentos/Vba.
const char* const kCarpetasTipo[] = {"Sistemas", "Indicadores", "Estudios", "Tablas"};

}  // namespace

CString NombreControlVbe(UINT id, DWORD lcid) {
  (void)kTablasRegistradas;
  if (id < IDS_VBE_BARRA_MENUS || id > IDS_VBE_QUITAR) return CString();
  std::string texto;
  if (!orv::FindStringIn(EsIngles(lcid) ? "vbahost" : kTablaEspanol, id, texto)) return CString();
  return CString(texto.c_str());
}

// One click sink on one control: the events it is connected to and its cookie.
struct CIntegracionVbe::Conexion {
  // Weak, so that a connection does not keep alive a control the editor has dropped.
  std::weak_ptr<orv::vbaeditor::CommandBarControl> control;
  std::uint32_t cookie = 0;
};

// The names start as 25 empty strings and stay empty until RefrescarNombresVbe fills them. The
// vector is not resized later, so references from GetNombre stay valid, though a refresh changes
// the text they show.
CIntegracionVbe::CIntegracionVbe(CWinAppVba* app)
    : m_pApp(app), m_nombres(IDS_VBE_QUITAR - IDS_VBE_BARRA_MENUS + 1) {}

// The sinks capture this object and the controls may outlive it, so they are disconnected whatever
// the VBA state is.
CIntegracionVbe::~CIntegracionVbe() { Desconectar(); }

// Read afresh at each step rather than cached, because VerificarVbe can change the state midway
// through the sequence.
bool CIntegracionVbe::Activa() const { return m_pApp && m_pApp->m_nEstadoVba == CWinAppVba::kVbaDisponible; }

orv::vbaeditor::CommandBars* CIntegracionVbe::Barras() const {
  CRuntimeVba* runtime = m_pApp ? m_pApp->GetHost().GetRuntime() : nullptr;
  return runtime ? runtime->GetCommandBars() : nullptr;
}

const CString& CIntegracionVbe::GetNombre(UINT id) const {
  static const CString vacio;
  if (id < IDS_VBE_BARRA_MENUS || id > IDS_VBE_QUITAR) return vacio;
  return m_nombres[id - IDS_VBE_BARRA_MENUS];
}

void CIntegracionVbe::RefrescarNombresVbe() {
  if (!Activa()) return;
  CString archivo;
  if (orv::vba::Vbe* vbe = m_pApp->GetHost().GetVbe()) {
    if (orv::vba::VBProject* activo = vbe->ActiveVBProject(); activo && activo->HasFileName())
      archivo = std::filesystem::path(activo->FileName()).filename().string().c_str();
  }
  // Every name is assigned anew before the suffixes are added, so repeated refreshes do not pile
  // them up.
  for (UINT id = IDS_VBE_BARRA_MENUS; id <= IDS_VBE_QUITAR; ++id)
    m_nombres[id - IDS_VBE_BARRA_MENUS] = NombreControlVbe(id, CWinAppVba::kIdiomaHost);
  // "Save <file>" and "Compile <project>" are found by what they begin with.
  m_nombres[IDS_VBE_GUARDAR - IDS_VBE_BARRA_MENUS] += " ";
  // With an active project stored as Uno.vba the Save name becomes "Save Uno.vba" in English; with
  // no file name it stays "Save " with its trailing space.
  if (!archivo.IsEmpty()) m_nombres[IDS_VBE_GUARDAR - IDS_VBE_BARRA_MENUS] += archivo;
  m_nombres[IDS_VBE_COMPILAR - IDS_VBE_BARRA_MENUS] += " ";
}

// Must follow RefrescarNombresVbe, whose names it searches with. Changing the state here is what
// makes the later steps return at their Activa test.
void CIntegracionVbe::VerificarVbe() {
  if (!Activa()) return;
  if (!GetControlMenuVbe(Barras(), GetNombre(IDS_VBE_BARRA_MENUS), GetNombre(IDS_VBE_ARCHIVO),
                         GetNombre(IDS_VBE_ABRIR_PROYECTO)))
    m_pApp->m_nEstadoVba = CWinAppVba::kSinVba;
}

void CIntegracionVbe::PersonalizarVbe() {
  if (!Activa()) return;
  CommandBars* barras = Barras();
  const CString& menus = GetNombre(IDS_VBE_BARRA_MENUS);
  const CString& publicar = GetNombre(IDS_VBE_PUBLICAR);
  if (CommandBarControls* depuracion = GetControlesMenuVbe(barras, menus, GetNombre(IDS_VBE_DEPURACION))) {
    // One Publish button, first: one already there stays; any other goes.
    std::vector<std::shared_ptr<CommandBarControl>> sobran;
    bool primero = false;
    for (int i = 1; i <= depuracion->Count(); ++i) {
      CommandBarControl& c = depuracion->Item(i);
      if (!CommandBars::NameMatches(publicar.View(), c.ShownCaption())) continue;
      if (i == 1) primero = true;
      else sobran.push_back(depuracion->Share(i));
    }
    // Deleted only after the scan, since removing a control inside the loop would shift the
    // 1-based positions still to be visited. With matches at 1 and 4, the fourth goes and the
    // first stays; with a single match at 3, it goes and a new button is added below.
    for (auto& c : sobran) c->Delete();
    if (primero) {
      CommandBarControl& boton = depuracion->Item(1);
      // The kept button is shown and enabled again, which also undoes a disabling left by
      // OnEjecutar.
      boton.SetVisible(true);
      boton.SetEnabled(true);
      PegarImagenBoton(&boton, IDB_PUBLICAR_VBE);
    } else {
      AnadirBotonMenuVbe(barras, menus, GetNombre(IDS_VBE_DEPURACION), publicar, IDB_PUBLICAR_VBE);
    }
  }
  SetVisibleControlVbe(barras, menus, GetNombre(IDS_VBE_COMPLEMENTOS), FALSE);
  SetVisibleControlVbe(barras, GetNombre(IDS_VBE_ESTANDAR), GetNombre(IDS_VBE_EJECUTAR_MACRO), FALSE);
}

// Runs after PersonalizarVbe, which may have deleted the old Publish button and added another. A
// control that is not found leaves its reference null, and the methods that use the references
// test for that.
void CIntegracionVbe::TomarBotonesVbe() {
  if (!Activa()) return;
  CommandBars* barras = Barras();
  const CString& menus = GetNombre(IDS_VBE_BARRA_MENUS);
  auto compartir = [](CommandBarControl* c) { return c ? c->shared_from_this() : nullptr; };
  m_pPublicar =
      compartir(GetControlMenuVbe(barras, menus, GetNombre(IDS_VBE_DEPURACION), GetNombre(IDS_VBE_PUBLICAR)));
  m_pEjecutar =
      compartir(GetControlMenuVbe(barras, menus, GetNombre(IDS_VBE_EJECUTAR), GetNombre(IDS_VBE_EJECUTAR_PROYECTO)));
}

// Adds a sink that leaves both event flags alone, so the editor's own command still runs. An empty
// efecto is allowed and still counts in GetConexiones; a null control adds nothing.
void CIntegracionVbe::Conectar(CommandBarControl* control, std::function<void()> efecto) {
  if (!control) return;
  auto conexion = std::make_unique<Conexion>();
  conexion->control = control->shared_from_this();
  conexion->cookie = control->Events().Connect([efecto](CommandBarControl&, bool&, bool&) {
    if (efecto) efecto();
  });
  m_conexiones.push_back(std::move(conexion));
}

void CIntegracionVbe::Sustituir(CommandBarControl* control, std::function<bool()> efecto) {
  if (!control) return;
  auto conexion = std::make_unique<Conexion>();
  conexion->control = control->shared_from_this();
  conexion->cookie = control->Events().Connect([efecto](CommandBarControl&, bool& hecho, bool& cancelar) {
    // Both flags are set only when the effect answers true; otherwise they keep the values they
    // came with and the editor carries out the command.
    if (efecto && efecto()) hecho = cancelar = true;
  });
  m_conexiones.push_back(std::move(conexion));
}

void CIntegracionVbe::Desconectar() {
  for (auto& c : m_conexiones) {
    // A control that no longer exists fails to lock and has nothing left to disconnect.
    if (auto control = c->control.lock()) control->Events().Disconnect(c->cookie);
  }
  m_conexiones.clear();
}

void CIntegracionVbe::ConectarEventosVbe() {
  if (!Activa()) return;
  // Each control once: the connections made before (a renewal) go first.
  Desconectar();
  CommandBars* barras = Barras();
  const CString& menus = GetNombre(IDS_VBE_BARRA_MENUS);
  const CString& archivo = GetNombre(IDS_VBE_ARCHIVO);
  const CString& depuracion = GetNombre(IDS_VBE_DEPURACION);
  // Compile and Close Project only listen: the editor's own command runs. Save and Make do the
  // program's work for the projects it created.
  Conectar(GetControlMenuVbe(barras, menus, archivo, GetNombre(IDS_VBE_CERRAR_PROYECTO)), {});
  Sustituir(GetControlMenuVbe(barras, menus, archivo, GetNombre(IDS_VBE_GUARDAR)), [this] { return OnGuardar(); });
  Sustituir(GetControlMenuVbe(barras, menus, archivo, GetNombre(IDS_VBE_GENERAR)), [this] { return OnGenerar(); });
  Conectar(GetControlMenuVbe(barras, menus, archivo, GetNombre(IDS_VBE_GUARDAR_COMO)), [this] { OnGuardarComo(); });
  Conectar(GetControlMenuVbe(barras, menus, depuracion, GetNombre(IDS_VBE_PUBLICAR)), [this] { OnPublicar(); });
  Conectar(GetControlMenuVbe(barras, menus, GetNombre(IDS_VBE_EJECUTAR), GetNombre(IDS_VBE_EJECUTAR_PROYECTO)),
           [this] { OnEjecutar(); });
  // The tool bar may be missing; Find is then skipped and the null control is ignored by Conectar
  // and Sustituir.
  CommandBarControls* estandar = GetControlesBarraVbe(barras, GetNombre(IDS_VBE_ESTANDAR));
  Conectar(estandar ? estandar->Find(GetNombre(IDS_VBE_EJECUTAR_PROYECTO_BARRA).View()) : nullptr,
           [this] { OnEjecutar(); });
  // The tool bar's Save is the menu's.
  Sustituir(estandar ? estandar->Find(GetNombre(IDS_VBE_GUARDAR).View()) : nullptr, [this] { return OnGuardar(); });
  Conectar(GetControlMenuVbe(barras, menus, depuracion, GetNombre(IDS_VBE_COMPILAR)), {});

  // The project collection and the editor shell: connected once, for the runtime's life.
  CRuntimeVba* runtime = m_pApp->GetHost().GetRuntime();
  // Without a runtime the control sinks above stay connected, and the remaining connections wait
  // for a later call.
  if (!runtime) return;
  runtime->SetCarpetaProyectos([this] { return CarpetaProyectos(); });
  // A cookie of 0 means not connected yet, so a renewal does not add a second sink to the runtime.
  if (m_dwCookieProyectos == 0)
    m_dwCookieProyectos = runtime->ConectarEventosProyectos(
        [this](int dispid, orv::vba::VBProject* proyecto) { OnProyectoQuitado(dispid, proyecto); });
  if (m_dwCookieIde == 0) m_dwCookieIde = runtime->ConectarEventosIde([this] { m_bRenovar = TRUE; });
}

int CIntegracionVbe::GetConexiones() const { return static_cast<int>(m_conexiones.size()); }

// Does nothing once the state is no longer available; the destructor then still disconnects the
// sinks.
void CIntegracionVbe::LiberarBotonesVbe() {
  if (!Activa()) return;
  Desconectar();
  m_pPublicar.reset();
  m_pEjecutar.reset();
}

BOOL CIntegracionVbe::EnModoDepuracion() const {
  return m_pEjecutar && m_pEjecutar->State() == orv::vbaeditor::kButtonDown ? TRUE : FALSE;
}

void CIntegracionVbe::RenovarSiPedido() {
  if (!m_bRenovar) return;
  // Cleared before the work, so a request raised by the steps below is kept for the next call. The
  // order matters: names serve the lookups, and the Publish button must be in place before it is
  // referenced and connected.
  m_bRenovar = FALSE;
  RefrescarNombresVbe();
  PersonalizarVbe();
  TomarBotonesVbe();
  ConectarEventosVbe();
}

// ---- the sinks' effects -------------------------------------------------------------------------

namespace {

// The program's item of the editor's active project, or null.
CProyectoVba* ItemActivo(CWinAppVba* app) {
  orv::vba::Vbe* vbe = app ? app->GetHost().GetVbe() : nullptr;
  orv::vba::VBProject* activo = vbe ? vbe->ActiveVBProject() : nullptr;
  CAdmProyectosVba* adm = GetAdmProyectosVba();
  return activo && adm ? adm->BuscarPorVBProject(activo) : nullptr;
}

}  // namespace

bool CIntegracionVbe::OnGuardar() {
  CProyectoVba* item = ItemActivo(m_pApp);
  orv::vba::VBProject* proyecto = item ? item->GetProyecto() : nullptr;
  // Takes over only the first save of an item that has a creation path and no file name yet. In
  // the other cases false lets the editor's own Save run.
  if (!proyecto || proyecto->HasFileName() || item->GetRutaCreacion().IsEmpty()) return false;
  item->GuardarComo(item->GetRutaCreacion());
  // The Save name includes the file name, so the cached one is rebuilt after the save.
  RefrescarNombresVbe();
  return true;
}

bool CIntegracionVbe::OnGenerar() {
  CProyectoVba* item = ItemActivo(m_pApp);
  // Kinds 0 to 2 are built by the program; an item of kind 3, or a project the manager does not
  // hold, is left to the editor's Make.
  if (!item || item->GetTipo() < 0 || item->GetTipo() > 2) return false;
  if (m_pApp->CompilarActivoVba() == 1) AvisarGenerado(item);
  return true;
}

// Both callers come here only after a build that returned 1. A null item, as when the manager does
// not hold the active project, gives no message.
void CIntegracionVbe::AvisarGenerado(const CProyectoVba* item) const {
  CRuntimeVba* runtime = m_pApp->GetHost().GetRuntime();
  if (!runtime || !item) return;
  runtime->SetTextoEstadoEditor("Generado " + item->GetInfo()->strBuildFileName);
}

void CIntegracionVbe::OnGuardarComo() {
  const int tipo = m_pApp->GetTipoProyectoActivoVba();
  if (tipo < 0 || tipo > 3) return;
  const CString carpeta = GetAppDirectory() + "Documentos/Vba/" + kCarpetasTipo[tipo];
  std::error_code error;
  // The error_code overload reports a failure without throwing into the editor's event, and an
  // existing folder is no error. Kind 1, for example, makes Documentos/Vba/Indicadores.
  std::filesystem::create_directories(std::string(carpeta.View()), error);
}

CString CIntegracionVbe::CarpetaProyectos() const {
  const int tipo = m_pApp->GetTipoProyectoActivoVba();
  CString carpeta = GetAppDirectory() + "Documentos/Vba/";
  // Kind 2 gives Documentos/Vba/Estudios/, while a kind outside 0 to 3 keeps the base folder. The
  // range test also guards the array index.
  if (tipo >= 0 && tipo <= 3) carpeta += CString(kCarpetasTipo[tipo]) + "/";
  std::error_code error;
  std::filesystem::create_directories(std::string(carpeta.View()), error);
  return carpeta;
}

void CIntegracionVbe::OnEjecutar() {
  // State 0 disables Publish and any other state enables it; OnFinEjecucion enables it without
  // looking at the state.
  if (m_pEjecutar && m_pPublicar) m_pPublicar->SetEnabled(m_pEjecutar->State() != 0);
}

void CIntegracionVbe::OnFinEjecucion() {
  if (m_pPublicar) m_pPublicar->SetEnabled(true);
}

int CIntegracionVbe::OnPublicar() {
  const int hecho = m_pApp->CompilarActivoVba();
  // The item is looked up after the build, and only for the message; the build's result is
  // returned unchanged.
  if (hecho == 1) AvisarGenerado(ItemActivo(m_pApp));
  return hecho;
}

void CIntegracionVbe::OnProyectoQuitado(int dispid, void* proyecto) {
  // The pointer must be a VBProject, as the sink connected in ConectarEventosVbe passes; other
  // event ids and null are ignored.
  if (dispid != 2 || !proyecto) return;
  m_pApp->MarcarCerradoVba(static_cast<orv::vba::VBProject*>(proyecto));
}
