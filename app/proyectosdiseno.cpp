/*
 * Passes the design documents' project operations on to the application's project list and
 * catalog, and writes a design's generated code into its project. The list and the catalog are
 * looked up again through two stored functions on each call that needs them; while one is missing,
 * lookups answer null or false and actions do nothing. The functions in orv::app work only through
 * the CProyectosDiseno interface or on plain strings, so they run alike over the program's own
 * projects and over replacements.
 */
#include "app/proyectosdiseno.h"

#include "app/halvarinapp.h"
#include "catalogs/admcatalogo.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/proyectovba.h"

#include <cstring>
#include <memory>
#include <strings.h>

CProyectosDiseno::~CProyectosDiseno() = default;

CProyectosDisenoVba::CProyectosDisenoVba(Lista lista, Catalogo catalogo)
    : m_lista(std::move(lista)), m_catalogo(std::move(catalogo)) {}

bool CProyectosDisenoVba::Disponible() { return m_lista && m_lista() != nullptr; }

CProyectoVba* CProyectosDisenoVba::BuscarPorArchivo(const CString& ruta) {
  CAdmProyectosVba* lista = m_lista ? m_lista() : nullptr;
  return lista ? lista->BuscarPorArchivo(ruta) : nullptr;
}

CProyectoVba* CProyectosDisenoVba::BuscarPorNombre(const CString& nombre) {
  CAdmProyectosVba* lista = m_lista ? m_lista() : nullptr;
  return lista && !nombre.IsEmpty() ? lista->BuscarPorNombre(nombre) : nullptr;
}

void CProyectosDisenoVba::Activar(CProyectoVba* proyecto) {
  CAdmProyectosVba* lista = m_lista ? m_lista() : nullptr;
  if (lista && proyecto) lista->Activar(proyecto, FALSE);
}

CProyectoVba* CProyectosDisenoVba::Abrir(const CString& ruta) {
  CAdmProyectosVba* lista = m_lista ? m_lista() : nullptr;
  return lista ? lista->Abrir(ruta, FALSE) : nullptr;
}

CProyectoVba* CProyectosDisenoVba::Crear(const CString& ruta, const CString& nombre, int tipo) {
  CAdmProyectosVba* lista = m_lista ? m_lista() : nullptr;
  if (!lista) return nullptr;
  // The item stays in a unique_ptr until its own Crear succeeds, so a failed creation destroys it
  // and the list never sees it. After release the list holds the pointer and this function no
  // longer deletes it.
  auto proyecto = std::make_unique<CProyectoVba>();
  if (!proyecto->Crear(ruta, nombre, tipo, TRUE)) return nullptr;
  CProyectoVba* item = proyecto.release();
  lista->Add(item);
  return item;
}

void CProyectosDisenoVba::CerrarPorNombre(const CString& nombre) {
  CAdmProyectosVba* lista = m_lista ? m_lista() : nullptr;
  if (lista && !nombre.IsEmpty()) lista->CerrarPorNombre(nombre);
}

void CProyectosDisenoVba::SetSeccion(CProyectoVba* proyecto, const tagSECCION_VBA& seccion) {
  if (proyecto) proyecto->SetSeccion(seccion);
}

void CProyectosDisenoVba::GetSeccion(CProyectoVba* proyecto, tagSECCION_VBA* seccion) {
  if (proyecto) proyecto->GetSeccion(seccion);
}

void CProyectosDisenoVba::GenerarParametros(CProyectoVba* proyecto, tagSECCION_VBA* seccion) {
  if (proyecto) proyecto->GenerarParametros(seccion);
}

int CProyectosDisenoVba::ActualizarSecciones(CProyectoVba* proyecto) {
  return proyecto ? proyecto->ActualizarSecciones() : 0;
}

int CProyectosDisenoVba::Compilar(CProyectoVba* proyecto) { return proyecto ? proyecto->Compilar() : 0; }

bool CProyectosDisenoVba::ExisteCodigo(const CString& codigo) {
  CAdmCatalogo* catalogo = m_catalogo ? m_catalogo() : nullptr;
  // Without a catalog each code counts as unknown, so a search for a free code accepts its first
  // candidate.
  return catalogo && catalogo->ExisteCodigo(codigo) != 0;
}

namespace {

CProyectosDiseno* g_pProyectos = nullptr;

}  // namespace

CProyectosDiseno& GetProyectosDiseno() {
  // Built on the first call, but the two lambdas ask GetApp() each time they run, so a project
  // list or catalog that appears later is still found.
  static CProyectosDisenoVba programa(
      [] {
        CHalvarinApp* app = GetApp();
        return app ? app->GetAdmProyectosVba() : nullptr;
      },
      [] {
        CHalvarinApp* app = GetApp();
        return app ? app->GetCatalogo() : nullptr;
      });
  return g_pProyectos ? *g_pProyectos : programa;
}

CProyectosDiseno* SetProyectosDiseno(CProyectosDiseno* proyectos) {
  // Ownership does not change hands. Null comes back when the program's own projects were in use,
  // and passing the result in again restores the earlier state.
  CProyectosDiseno* anterior = g_pProyectos;
  g_pProyectos = proyectos;
  return anterior;
}

namespace orv::app {

int EscribirSeccionesYCompilar(CProyectosDiseno& proyectos, CProyectoVba* proyecto, const CCodigoDiseno& codigo) {
  if (!proyecto) return 0;
  // The designer's four lists, each between its markers.
  const std::pair<int, const CStringArray*> generadas[] = {
      {kSeccionDeclaracionesPdv, &codigo.declaraciones},
      {kSeccionInicializacionesPdv, &codigo.inicializaciones},
      {kSeccionCodigoPdv, &codigo.codigo},
      {kSeccionParametrosPdv, &codigo.parametros},
  };
  for (const auto& [id, lineas] : generadas) {
    tagSECCION_VBA seccion = SeccionVba(id);
    seccion.lineas.Copy(*lineas);
    proyectos.SetSeccion(proyecto, seccion);
  }
  // The user's declarations are written back as they stand.
  tagSECCION_VBA usuario = SeccionVba(kSeccionParametros);
  proyectos.GetSeccion(proyecto, &usuario);
  proyectos.SetSeccion(proyecto, usuario);
  // One initialisation per parameter declared in both sections.
  tagSECCION_VBA inicializacion = SeccionVba(kSeccionInicializacionParametros);
  // The generated lines depend on sections 15 and 20, so both are stored in the project before
  // this call.
  proyectos.GenerarParametros(proyecto, &inicializacion);
  proyectos.SetSeccion(proyecto, inicializacion);
  // Damaged markers leave the project as it is; the rewrite already told the user why.
  if (proyectos.ActualizarSecciones(proyecto) == 0) return -1;
  return proyectos.Compilar(proyecto);
}

CString CodigoLibre(const CString& codigo, const std::function<bool(const CString&)>& existe) {
  // "Flujo12" is cut to "Flujo"; if "Flujo0" is taken, "Flujo1" is returned. A code of digits only
  // leaves an empty root and gives "0", "1" and so on. The loop ends only when `existe` answers
  // false.
  int n = codigo.GetLength();
  while (n > 0 && codigo[n - 1] >= '0' && codigo[n - 1] <= '9') --n;
  const CString raiz = codigo.Left(n);
  for (long numero = 0;; ++numero) {
    CString candidato;
    candidato.Format("%s%ld", raiz.GetString(), numero);
    if (!existe || !existe(candidato)) return candidato;
  }
}

CString CambiarExtension(const CString& ruta, const char* actual, const char* nueva) {
  const int n = ruta.GetLength();
  const int m = static_cast<int>(std::strlen(actual));
  // The length test comes first because the pointer n - m would otherwise start before the text.
  if (n >= m && strcasecmp(ruta.GetString() + n - m, actual) == 0) return ruta.Left(n - m) + nueva;
  return ruta + nueva;
}

}  // namespace orv::app
