// CProyectoVba: the kinds, the item's creation in the editor, its snapshot and the names derived
// from it, saving. Generated code is in proyectovba_codigo.cpp, the catalog in parametrosvba.cpp,
// the build in proyectovba_compilar.cpp.
#include "vbahost/proyectovba.h"

#include <string>
#include <string_view>

#include "base/msgbox.h"
#include "base/paths.h"
#include "utilkit/appdir.h"
#include "vba/vbe.h"
#include "vbahost/serviciosvba.h"

using orv::vba::ComponentType;
using orv::vba::VBComponent;
using orv::vba::VbeError;
using orv::vba::VBProject;

int bMostrarErroresCompilacion = 1;

namespace {

struct tagTIPO_PROYECTO {
  const char* carpeta;
  const char* disenador;
  const char* biblioteca;
  const char* clase;
  const char* interfaz;
  int nIndiceDisenador;
  int nTipoCatalogo;
};

constexpr tagTIPO_PROYECTO kTipos[] = {
    {"Sistemas/", "thisSystem", "SysUserLib", "SysUserApp", "System", 1, 2},
    {"Indicadores/", "thisIndicator", "OscUserLib", "OscUserApp", "Indicator", 2, 0},
    {"Estudios/", "thisStudy", "DrwUserLib", "DrwUserApp", "Study", 3, 1},
    {"Tablas/", "thisTable", "TabUserLib", "TabUserApp", "Table", 4, 5},
};

const tagTIPO_PROYECTO* Tipo(int tipo) { return tipo >= 0 && tipo < 4 ? &kTipos[tipo] : nullptr; }

// The file name part of a path (either separator) in upper case; the folder part as it is.
std::string MayusculasAscii(std::string s) {
  // Only ASCII letters: a name with other letters keeps them (CString::MakeUpper maps Latin
  // letters too, which would give a different file on a case-sensitive file system for no gain).
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string ColapsarSeparadores(std::string s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (c == '/' && !r.empty() && r.back() == '/') continue;
    r += c;
  }
  return r;
}

}  // namespace

// ---- Kinds ------------------------------------------------------------------------------------

const char* CarpetaTipoProyecto(int tipo) { return Tipo(tipo) ? Tipo(tipo)->carpeta : ""; }
const char* DisenadorTipoProyecto(int tipo) { return Tipo(tipo) ? Tipo(tipo)->disenador : ""; }
const char* BibliotecaTipoProyecto(int tipo) {
  if (tipo == kTipoObjetos) return "ObjUserLib";
  return Tipo(tipo) ? Tipo(tipo)->biblioteca : "";
}
const char* ClaseTipoProyecto(int tipo) { return Tipo(tipo) ? Tipo(tipo)->clase : ""; }
const char* InterfazTipoProyecto(int tipo) { return Tipo(tipo) ? Tipo(tipo)->interfaz : ""; }
int IndiceDisenadorTipoProyecto(int tipo) { return Tipo(tipo) ? Tipo(tipo)->nIndiceDisenador : 0; }
int TipoCatalogoProyecto(int tipo) { return Tipo(tipo) ? Tipo(tipo)->nTipoCatalogo : -1; }

CString GetCarpetaTipo(int tipo) {
  if (!Tipo(tipo)) return CString();
  // The folders are looked up without regard to case, so a tree spelled otherwise on disk is
  // named as it is spelled there.
  std::string carpeta = std::string(GetAppDirectory().View()) + "Documentos/Vba/" + Tipo(tipo)->carpeta;
  return CString(orv::ResolvePath(carpeta));
}

int TipoDeReferencias(VBProject& proyecto) {
  static constexpr const char* kBibliotecas[] = {"SysUserLib", "OscUserLib", "DrwUserLib", "TabUserLib", "ObjUserLib"};
  orv::vba::References& refs = proyecto.References();
  for (int i = 1; i <= refs.Count(); ++i)
    for (int t = 0; t < 5; ++t)
      if (refs.Item(i).Name() == kBibliotecas[t]) return t;
  return kTipoProyectoNinguno;
}

// ---- Sections ---------------------------------------------------------------------------------

tagSECCION_VBA::tagSECCION_VBA(const tagSECCION_VBA& otra)
    : nId(otra.nId),
      bEnProcedimiento(otra.bEnProcedimiento),
      strMarcaInicio(otra.strMarcaInicio),
      strMarcaFin(otra.strMarcaFin) {
  lineas.Copy(otra.lineas);
}

tagSECCION_VBA& tagSECCION_VBA::operator=(const tagSECCION_VBA& otra) {
  if (this != &otra) {
    nId = otra.nId;
    bEnProcedimiento = otra.bEnProcedimiento;
    strMarcaInicio = otra.strMarcaInicio;
    strMarcaFin = otra.strMarcaFin;
    lineas.Copy(otra.lineas);
  }
  return *this;
}

tagSECCION_VBA SeccionVba(int id) {
  struct Marcas {
    int id;
    int enProcedimiento;
    const char* inicio;
    const char* fin;
  };
  static constexpr Marcas kSecciones[] = {
      {kSeccionDeclaracionesPdv, 0, "'¡¡ PDV declarations", "'PDV declarations !!"},
      {kSeccionInicializacionesPdv, 1, "'¡¡ PDV initializations", "'PDV initializations !!"},
      {kSeccionCodigoPdv, 1, "'¡¡ PDV code", "'PDV code !!"},
      {kSeccionParametrosPdv, 0, "'¡¡ PDV parameters", "'PDV parameters !!"},
      {kSeccionParametros, 0, "'¡¡ Parameters", "'Parameters !!"},
      {kSeccionInicializacionParametros, 1, "'¡¡ Parameters initialization", "'Parameters initialization !!"},
  };
  tagSECCION_VBA s;
  for (const Marcas& m : kSecciones)
    if (m.id == id) {
      s.nId = m.id;
      s.bEnProcedimiento = m.enProcedimiento;
      s.strMarcaInicio = m.inicio;
      s.strMarcaFin = m.fin;
    }
  return s;
}

// ---- The item ---------------------------------------------------------------------------------

CProyectoVba::CProyectoVba() = default;

CProyectoVba::CProyectoVba(VBProject* proyecto) : m_pProyecto(proyecto) {
  Refrescar();
  GenerarConstantes(FALSE);
}

// The project stays in the editor: removing it there is the manager's job.
CProyectoVba::~CProyectoVba() = default;

bool CProyectoVba::ProyectoEnVbe() const {
  CServiciosVba* servicios = GetServiciosVba();
  if (!servicios || !m_pProyecto) return false;
  orv::vba::VBProjects& proyectos = servicios->GetVbe().VBProjects();
  for (int i = 1; i <= proyectos.Count(); ++i)
    if (&proyectos.Item(i) == m_pProyecto) return true;
  return false;
}

bool CProyectoVba::ComponenteEnProyecto(const VBComponent* componente) const {
  if (!componente || !ProyectoEnVbe()) return false;
  orv::vba::VBComponents& componentes = m_pProyecto->VBComponents();
  for (int i = 1; i <= componentes.Count(); ++i)
    if (&componentes.Item(i) == componente) return true;
  return false;
}

void CProyectoVba::QuitarDelVbe() {
  if (ProyectoEnVbe()) m_pProyecto->Collection().Remove(*m_pProyecto);
  m_pProyecto = nullptr;
  m_pDisenador = nullptr;
  m_pConstantes = nullptr;
}

int CProyectoVba::Crear(CString ruta, CString nombre, int tipo, int disenoVisual) {
  m_nTipo = tipo;
  m_bSeccionesCambiadas = disenoVisual;
  CServiciosVba* servicios = GetServiciosVba();
  if (!servicios) return 0;

  // The project, named.
  orv::vba::VBProjects& proyectos = servicios->GetVbe().VBProjects();
  VBProject& proyecto = proyectos.Add(orv::vba::ProjectType::StandAlone);
  m_pProyecto = &proyecto;
  m_strRutaCreacion = ruta;
  try {
    proyecto.SetName(nombre.View());
  } catch (const VbeError&) {
    AfxMessageBox(
        "Se intentó establecer un nombre no válido para el proyecto VBA.\nProbablemente usó una palabra reservada de "
        "VBA para el código.",
        MB_OK);
    QuitarDelVbe();
    return 0;
  }

  try {
    // The library beside the kind's other projects; RefrescarInfo puts the name in its final form.
    proyecto.SetBuildFileName((GetCarpetaTipo(tipo) + "/" + nombre + ".DLL").View());

    // The designer of the kind.
    VBComponent* disenador = nullptr;
    try {
      disenador = &proyecto.VBComponents().AddMTDesigner(IndiceDisenadorTipoProyecto(tipo));
    } catch (const VbeError&) {
      disenador = nullptr;
    }
    if (!disenador) {
      QuitarDelVbe();
      return 0;
    }
    m_pDisenador = disenador;
    if (disenador->Name() != DisenadorTipoProyecto(tipo)) disenador->SetName(DisenadorTipoProyecto(tipo));

    EscribirPlantilla();
    if (!CrearModuloConstantes("UserConstants")) {
      QuitarDelVbe();
      return 0;
    }
    if (m_bSeccionesCambiadas)
      CrearSeccionesDiseno();
    else
      CrearSeccionesParametros();
  } catch (const VbeError& e) {
    // Any other refusal of the editor: its reason, and no half-made project stays behind.
    AfxMessageBox(e.description.c_str(), MB_OK);
    QuitarDelVbe();
    return 0;
  }
  RefrescarInfo();
  return 1;
}

void CProyectoVba::Refrescar() {
  RefrescarComponentes();
  RefrescarInfo();
}

void CProyectoVba::RefrescarComponentes() {
  if (!ProyectoEnVbe()) return;
  m_nTipo = TipoDeReferencias(*m_pProyecto);
  m_pDisenador = nullptr;
  m_pConstantes = nullptr;
  orv::vba::VBComponents& componentes = m_pProyecto->VBComponents();
  for (int i = 1; i <= componentes.Count() && !m_pDisenador; ++i)
    if (componentes.Item(i).Type() == ComponentType::Designer) m_pDisenador = &componentes.Item(i);
  for (int i = 1; i <= componentes.Count() && !m_pConstantes; ++i)
    if (componentes.Item(i).Name() == "UserConstants") m_pConstantes = &componentes.Item(i);
}

// The build file name in its final form, on this system's separators:
// - '\' from outside becomes '/', and doubled separators are collapsed;
// - the file name is upper case (MIMEDIA.DLL) and ends in ".DLL" (appended when it holds none);
// - a name without a folder, or whose folder does not exist, goes into the kind folder; a
//   relative folder is taken under the kind folder;
// - an existing folder is named as it is spelled on disk. Only the file name is upper-cased: on a
//   case-sensitive file system an upper-cased folder would name another, missing, folder.
// An empty build file name becomes the kind folder, the project name and ".DLL".
void CProyectoVba::RefrescarInfo() {
  if (!ProyectoEnVbe()) return;
  VBProject& p = *m_pProyecto;
  tagINFO_PROYECTO info;
  info.nSaved = p.Saved() ? 1 : 0;
  info.lHelpContextID = p.HelpContextID();
  info.nMode = p.Mode();
  info.nType = static_cast<int>(p.Type());
  info.nProtection = p.Protection();
  info.strHelpFile = p.HelpFile();
  info.strDescription = p.Description();
  info.strName = p.Name();
  info.strFileName = p.HasFileName() ? CString(p.FileName()) : m_strRutaCreacion;

  // Projects of no user kind have no kind folder: their project file's folder stands in for it.
  std::string carpetaTipo(GetCarpetaTipo(m_nTipo).View());
  if (carpetaTipo.empty()) carpetaTipo = orv::FolderPart(info.strFileName.View());
  if (!carpetaTipo.empty() && carpetaTipo.front() != '/') carpetaTipo.clear();
  std::string trabajo = ColapsarSeparadores(orv::NormalizeSeparators(p.BuildFileName()));
  if (trabajo.empty()) trabajo = p.Name();
  const std::size_t barra = trabajo.rfind('/');
  std::string carpeta = barra == std::string::npos ? std::string() : trabajo.substr(0, barra + 1);
  std::string archivo = MayusculasAscii(barra == std::string::npos ? trabajo : trabajo.substr(barra + 1));
  if (archivo.find(".DLL") == std::string::npos) archivo += ".DLL";
  // Paths are absolute: a relative folder lies under the kind folder, as GuardarComo takes it.
  if (!carpeta.empty() && carpeta.front() != '/' && !carpetaTipo.empty()) carpeta = carpetaTipo + carpeta;
  if (carpeta.empty()) {
    carpeta = carpetaTipo;
  } else if (carpeta.size() > 1) {
    std::string real;
    if (orv::ResolveExistingPath(carpeta, real) && PathIsDirectory(real.c_str())) {
      carpeta = real;
      if (carpeta.back() != '/') carpeta += '/';
    } else if (!carpetaTipo.empty()) {
      carpeta = carpetaTipo;
    }
  }
  const std::string final = carpeta + archivo;
  // Only the name's form changes, not the library: a project just opened is not marked changed
  // (the shipped samples name theirs relative to the data folder, with '\').
  if (final != p.BuildFileName()) {
    try {
      VBProject::DerivedChanges derivado(p);
      p.SetBuildFileName(final);
    } catch (const VbeError&) {
      // A name the editor does not take is kept as the editor has it.
    }
  }
  info.strBuildFileName = p.BuildFileName();
  m_info = info;
}

BOOL CProyectoVba::GuardarComo(const CString& ruta) {
  CServiciosVba* servicios = GetServiciosVba();
  if (!servicios || !ProyectoEnVbe()) return FALSE;
  // Absolute paths only: a name without a folder, or a relative one, lies in the kind folder.
  std::string destino = orv::NormalizeSeparators(ruta.View());
  const std::string carpetaTipo(GetCarpetaTipo(m_nTipo).View());
  bool valido = !destino.empty() && destino.back() != '/';
  if (valido && destino.front() != '/') {
    if (carpetaTipo.empty())
      valido = false;
    else
      destino = carpetaTipo + destino;
  }
  if (valido) {
    destino = orv::ResolvePath(orv::FullPath(destino));
    // The kind folder of a fresh application directory may not be there yet.
    if (!carpetaTipo.empty() && orv::EqualsNoCase(orv::FolderPart(destino), carpetaTipo))
      VerifyPath(carpetaTipo.c_str());
    try {
      m_pProyecto->SaveAs(destino);
      RefrescarInfo();
      return TRUE;
    } catch (const VbeError&) {
      // The editor's own Save command below lets the user choose the file.
    }
  }
  const bool guardado = servicios->EjecutarGuardar();
  if (ProyectoEnVbe()) RefrescarInfo();
  return guardado ? TRUE : FALSE;
}

void CProyectoVba::MostrarCodigo() {
  CServiciosVba* servicios = GetServiciosVba();
  if (servicios && ComponenteEnProyecto(m_pDisenador)) servicios->MostrarCodigo(*m_pDisenador);
}

CString CProyectoVba::GetProgID() const {
  CString nombre = ProyectoEnVbe() ? CString(m_pProyecto->Name()) : m_info.strName;
  CString disenador = ComponenteEnProyecto(m_pDisenador) ? CString(m_pDisenador->Name()) : CString();
  return nombre + "." + disenador;
}

CString CProyectoVba::GetCodigo() const {
  CString codigo(orv::FileName(m_info.strBuildFileName.View()));
  codigo.MakeUpper();
  codigo.Replace(".DLL", "");
  return codigo;
}
