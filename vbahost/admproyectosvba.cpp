#include "vbahost/admproyectosvba.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "catalogs/admcatalogo.h"
#include "ui/core/cursors.h"
#include "ui/core/winapp.h"
#include "utilkit/appdir.h"
#include "vba/project_file.h"
#include "vba/project_library.h"
#include "vba/vbe.h"
#include "vbahost/depuracion.h"
#include "vbahost/dlgseleccionarchivos.h"
#include "vbahost/proyectovba.h"
#include "vbahost/serviciosvba.h"

namespace {

CAdmProyectosVba* g_adm = nullptr;

orv::vba::Vbe* GetVbe() {
  CServiciosVba* s = GetServiciosVba();
  return s != nullptr ? &s->GetVbe() : nullptr;
}

// The project folder of the application (Documentos/Vba/), as it is spelled on disk.
std::string CarpetaVba() { return orv::ResolvePath(std::string(GetAppDirectory().View()) + "Documentos/Vba/"); }

// Paths compare as the same file when they name it alike once resolved, separators and case aside.
bool MismoArchivo(const CString& a, const CString& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  const CString ra(orv::ResolvePath(a.View()).c_str());
  const CString rb(orv::ResolvePath(b.View()).c_str());
  return ra.CompareNoCase(rb) == 0;
}

// Whether a path runs through a folder named Tablas (table macros are not compiled in batches).
bool EnCarpetaTablas(const std::string& ruta) {
  CString r(orv::NormalizeSeparators(ruta).c_str());
  r.MakeUpper();
  return r.Find("/TABLAS/") >= 0;
}

// The "*.vba" files of the folders, each searched with its subfolders, in the folders' order.
std::vector<std::string> ArchivosVba(const std::vector<std::string>& carpetas) {
  std::vector<std::string> rutas;
  for (const std::string& c : carpetas) {
    if (!orv::DirectoryExists(c)) continue;
    for (const orv::FindData& f : orv::ListFilesRecursive(c, "*.vba"))
      if (!f.IsDirectory() && !EnCarpetaTablas(f.path)) rutas.push_back(f.path);
  }
  return rutas;
}

// The catalog code of a project file: its compiled library's file name without ".DLL", in upper
// case (the project's name when the file names no library). Empty when the file cannot be read.
CString CodigoDeArchivo(const std::string& ruta) {
  try {
    const orv::vba::ProjectData datos = orv::vba::ReadProjectFile(ruta);
    CString codigo(orv::FileName(datos.buildFileName).c_str());
    codigo.MakeUpper();
    codigo.Replace(".DLL", "");
    if (codigo.IsEmpty()) {
      codigo = CString(datos.name.c_str());
      codigo.MakeUpper();
    }
    return codigo;
  } catch (const orv::vba::ProjectFileError&) {
    return CString();
  }
}

// UTF-8 to the wide characters the project-file writer takes.
std::wstring Ancho(const std::string& s) {
  std::wstring w;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = 0xFFFD;
    std::size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      n = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      n = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      n = 4;
    }
    w.push_back(static_cast<wchar_t>(cp));
    i += n;
  }
  return w;
}

// The offered files through the selection dialog: the caller's list becomes the chosen files
// when the user pressed "&Compilar", and stays empty otherwise.
void Seleccionar(const std::vector<std::string>& rutas, CStringArray* lista) {
  CDlgSeleccionArchivos dlg(AfxGetMainWnd());
  for (const std::string& r : rutas) dlg.m_Archivos.Add(CString(r.c_str()));
  lista->RemoveAll();
  if (dlg.DoModal() == IDOK) lista->Copy(dlg.m_Elegidos);
}

}  // namespace

CAdmProyectosVba* GetAdmProyectosVba() { return g_adm; }

CAdmProyectosVba* SetAdmProyectosVba(CAdmProyectosVba* adm) {
  CAdmProyectosVba* anterior = g_adm;
  g_adm = adm;
  return anterior;
}

CAdmProyectosVba::CAdmProyectosVba() = default;

CAdmProyectosVba::~CAdmProyectosVba() {
  for (int i = 0; i < GetCount(); ++i) delete GetItem(i);
  RemoveAll();
  if (g_adm == this) g_adm = nullptr;
}

void CAdmProyectosVba::Add(CProyectoVba* item) {
  if (item != nullptr) CObArray::Add(item);
}

CProyectoVba* CAdmProyectosVba::AgregarVBProject(orv::vba::VBProject* proyecto) {
  if (proyecto == nullptr) return nullptr;
  auto* item = new CProyectoVba(proyecto);
  Add(item);
  return item;
}

void CAdmProyectosVba::Eliminar(CProyectoVba* item, BOOL quitarDelVbe) {
  if (item == nullptr) return;
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItem(i) != item) continue;
    orv::vba::VBProject* proyecto = item->GetProyecto();
    RemoveAt(i);
    delete item;
    if (quitarDelVbe) EliminarDelVbe(proyecto);
    return;
  }
}

void CAdmProyectosVba::EliminarPorVBProject(orv::vba::VBProject* proyecto) {
  if (proyecto == nullptr) return;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetProyecto() == proyecto) {
      Eliminar(GetItem(i), TRUE);
      return;
    }
}

void CAdmProyectosVba::EliminarDelVbe(orv::vba::VBProject* proyecto) {
  orv::vba::Vbe* vbe = GetVbe();
  if (vbe == nullptr || proyecto == nullptr) return;
  orv::vba::VBProjects& proyectos = vbe->VBProjects();
  for (int i = 1; i <= proyectos.Count(); ++i)
    if (&proyectos.Item(i) == proyecto) {
      proyectos.Remove(*proyecto);
      return;
    }
}

CProyectoVba* CAdmProyectosVba::BuscarPorArchivo(const CString& ruta) const {
  for (int i = 0; i < GetCount(); ++i)
    if (MismoArchivo(GetItem(i)->GetInfo()->strFileName, ruta)) return GetItem(i);
  return nullptr;
}

CProyectoVba* CAdmProyectosVba::BuscarPorNombre(const CString& nombre) const {
  for (int i = 0; i < GetCount(); ++i) {
    orv::vba::VBProject* p = GetItem(i)->GetProyecto();
    if (p != nullptr && CString(p->Name().c_str()).CompareNoCase(nombre) == 0) return GetItem(i);
  }
  return nullptr;
}

CProyectoVba* CAdmProyectosVba::BuscarPorVBProject(orv::vba::VBProject* proyecto) const {
  if (proyecto == nullptr) return nullptr;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetProyecto() == proyecto) return GetItem(i);
  return nullptr;
}

CProyectoVba* CAdmProyectosVba::GetActivo() const {
  orv::vba::Vbe* vbe = GetVbe();
  return vbe != nullptr ? BuscarPorVBProject(vbe->ActiveVBProject()) : nullptr;
}

CProyectoVba* CAdmProyectosVba::Abrir(const CString& ruta, BOOL mostrar) {
  CServiciosVba* servicios = GetServiciosVba();
  if (servicios == nullptr) return nullptr;
  orv::vba::Vbe& vbe = servicios->GetVbe();
  // One file, one project: the item already open for it is the answer (two editor projects of
  // one file would overwrite each other's saves).
  if (CProyectoVba* abierto = BuscarPorArchivo(ruta)) {
    Activar(abierto, mostrar);
    return abierto;
  }
  vbe.SetVisible(false);
  servicios->SetSegundaPresentacion(true);
  orv::vba::VBProject* proyecto = nullptr;
  try {
    proyecto = &vbe.VBProjects().Open(orv::ResolvePath(ruta.View()));
  } catch (const orv::vba::VbeError& e) {
    CString texto;
    texto.Format("No se pudo abrir el proyecto \"%s\".\n\n%s", static_cast<const char*>(ruta), e.description.c_str());
    AfxMessageBox(texto, MB_OK);
    return nullptr;
  }
  if (proyecto->Protection() == 1) {
    AfxMessageBox("Este proyecto está protegido. No puede ser modificado.", MB_OK);
    vbe.VBProjects().Remove(*proyecto);
    return nullptr;
  }
  CProyectoVba* item = AgregarVBProject(proyecto);
  if (mostrar) item->MostrarCodigo();
  return item;
}

void CAdmProyectosVba::Activar(CProyectoVba* item, BOOL mostrar) {
  orv::vba::Vbe* vbe = GetVbe();
  if (item == nullptr || vbe == nullptr) return;
  vbe->SetActiveVBProject(item->GetProyecto());
  if (mostrar) item->MostrarCodigo();
  else vbe->SetVisible(false);
}

void CAdmProyectosVba::ActivarPorNombre(const CString& nombre, BOOL mostrar) { Activar(BuscarPorNombre(nombre), mostrar); }

void CAdmProyectosVba::CerrarPorNombre(const CString& nombre) { Eliminar(BuscarPorNombre(nombre), TRUE); }

void CAdmProyectosVba::BarrerCerrados() {
  for (int i = 0; i < GetCount();) {
    CProyectoVba* item = GetItem(i);
    if (item->GetCerrarEnIdle() != 0 || item->GetAbierto() == 0) Eliminar(item, TRUE);
    else ++i;
  }
}

// ---- Maintenance over every project file ------------------------------------------------------

void CAdmProyectosVba::RegistrarDlls() {
  CWaitCursor espera;
  CServiciosVba* servicios = GetServiciosVba();
  const CString texto = servicios != nullptr ? servicios->GetTextoEstado() : CString();
  const std::string vba = CarpetaVba();
  for (const char* carpeta : {"Sistemas/", "Indicadores/", "Estudios/"}) {
    const std::string ruta = orv::ResolvePath(vba + carpeta);
    if (!orv::DirectoryExists(ruta)) continue;
    for (const orv::FindData& f : orv::ListDirectory(ruta, "*.dll")) {
      if (f.IsDirectory()) continue;
      if (servicios != nullptr) {
        CString estado;
        estado.Format("Verificando \"%s\"...", f.cFileName.c_str());
        servicios->SetTextoEstado(estado);
      }
      RegistrarDll(f.path.c_str());
    }
  }
  if (servicios != nullptr) servicios->SetTextoEstado(texto);
}

int CAdmProyectosVba::RegistrarDll(const char* archivo) {
  if (archivo == nullptr || *archivo == '\0') return 0;
  // Only a library in the program's own compiled format is registered; its contents are read,
  // never run. Anything else found beside the projects is left alone.
  const std::string ruta = orv::ResolvePath(archivo);
  try {
    orv::vba::RegisterLibrary(ruta, orv::vba::ReadCompiledFile(ruta));
    return 1;
  } catch (const orv::vba::ProjectFileError&) {
    return 0;
  }
}

void CAdmProyectosVba::FijarOpcionDepuracion() {
  const std::string vba = CarpetaVba();
  if (!orv::DirectoryExists(vba)) return;
  for (const orv::FindData& f : orv::ListFilesRecursive(vba, "*.vba")) {
    if (f.IsDirectory()) continue;
    // Only a file that asks for another start-up option is written (one transacted commit); a
    // file that cannot be read as a project is left as it is.
    int opcion = 0;
    try {
      opcion = orv::vba::ReadProjectFile(f.path).debugStartupOption;
    } catch (const orv::vba::ProjectFileError&) {
      continue;
    }
    if (opcion != 0) EscribirOpcionDepuracion(Ancho(f.path).c_str(), 0);
  }
}

void CAdmProyectosVba::ListarProyectos(CStringArray* lista) {
  if (lista == nullptr) return;
  std::vector<std::string> rutas;
  {
    CWaitCursor espera;
    const std::string vba = CarpetaVba();
    std::vector<std::string> carpetas;
    for (const char* c : {"Indicadores/", "Exploradores/", "Sistemas/", "Estudios/"})
      carpetas.push_back(orv::ResolvePath(vba + c));
    rutas = ArchivosVba(carpetas);
  }
  Seleccionar(rutas, lista);
}

void CAdmProyectosVba::ListarNoRegistrados(CStringArray* lista) {
  if (lista == nullptr) return;
  std::vector<std::string> rutas;
  {
    CWaitCursor espera;
    CServiciosVba* servicios = GetServiciosVba();
    CAdmCatalogo* catalogo = servicios != nullptr ? servicios->GetCatalogo() : nullptr;
    for (const std::string& r : ArchivosVba({CarpetaVba()})) {
      // A project is registered when the catalog knows its code (two projects of one file name
      // in different folders are told apart by their codes).
      const CString codigo = CodigoDeArchivo(r);
      if (catalogo != nullptr && !codigo.IsEmpty() && catalogo->ExisteCodigo(codigo)) continue;
      rutas.push_back(r);
    }
  }
  Seleccionar(rutas, lista);
}

void CAdmProyectosVba::ListarMuestrasNoRegistradas(CStringArray* lista, const std::string& origen) {
  if (lista == nullptr) return;
  lista->RemoveAll();
  const std::string fuente = orv::NormalizeDirectory(origen);
  if (fuente.empty()) return;
  CServiciosVba* servicios = GetServiciosVba();
  CAdmCatalogo* catalogo = servicios != nullptr ? servicios->GetCatalogo() : nullptr;
  const std::string vba = CarpetaVba();
  for (const char* tipo : {"Sistemas/", "Indicadores/", "Estudios/", "Exploradores/"}) {
    const std::string enviados = orv::ResolvePath(fuente + "Documentos/Vba/" + tipo);
    for (const std::string& muestra : ArchivosVba({enviados})) {
      // The user's copy, where the first start put it.
      const std::string copia = orv::ResolvePath(vba + tipo + muestra.substr(std::min(muestra.size(), enviados.size())));
      if (!orv::FileExists(copia)) continue;
      const CString codigo = CodigoDeArchivo(copia);
      if (codigo.IsEmpty() || (catalogo != nullptr && catalogo->ExisteCodigo(codigo))) continue;
      lista->Add(CString(copia.c_str()));
    }
  }
}

int CAdmProyectosVba::IncorporarArchivo(const CString& ruta, const std::function<void()>& alCompilar) {
  // A project the user had open stays open; only what is opened here is closed.
  const bool yaAbierto = BuscarPorArchivo(ruta) != nullptr;
  CProyectoVba* item = Abrir(ruta, FALSE);
  if (item == nullptr) return -1;
  if (alCompilar) alCompilar();
  const int hecho = RegenerarYCompilar(item) != 0 ? 1 : 0;
  // A message box of the build lets the editor remove the project meanwhile: the item is
  // touched only while this manager still holds it.
  bool sigue = false;
  for (int i = 0; i < GetCount() && !sigue; ++i) sigue = GetItem(i) == item;
  if (!yaAbierto && sigue) item->SetCerrarEnIdle(1);
  return hecho;
}

// ---- Compilation -----------------------------------------------------------------------------

int CAdmProyectosVba::RegenerarYCompilar(CProyectoVba* item) {
  if (item == nullptr) return 0;
  for (int id : {kSeccionParametrosPdv, kSeccionParametros}) {
    tagSECCION_VBA seccion = SeccionVba(id);
    item->GetSeccion(&seccion);
    item->GuardarSeccion(seccion);
  }
  tagSECCION_VBA inicializacion = SeccionVba(kSeccionInicializacionParametros);
  item->GenerarParametros(&inicializacion);
  item->GuardarSeccion(inicializacion);
  if (!item->ActualizarSecciones()) return 0;
  return item->Compilar();
}

int CAdmProyectosVba::CompilarActivo() { return RegenerarYCompilar(GetActivo()); }
