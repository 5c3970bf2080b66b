#include "app/proyectosdiseno.h"

#include "app/halvarinapp.h"
#include "catalogs/admcatalogo.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/proyectovba.h"

#include <cstring>
#include <strings.h>

CProyectosDiseno::~CProyectosDiseno() = default;

namespace {

// The program's own: the application's project list and catalog.
class CProyectosDisenoApp : public CProyectosDiseno {
public:
  bool Disponible() override { return Lista() != nullptr; }
  CProyectoVba* BuscarPorArchivo(const CString& ruta) override {
    CAdmProyectosVba* lista = Lista();
    return lista ? lista->BuscarPorArchivo(ruta) : nullptr;
  }
  CProyectoVba* BuscarPorNombre(const CString& nombre) override {
    CAdmProyectosVba* lista = Lista();
    return lista ? lista->BuscarPorNombre(nombre) : nullptr;
  }
  void Activar(CProyectoVba* proyecto) override {
    if (CAdmProyectosVba* lista = Lista(); lista && proyecto) lista->Activar(proyecto, FALSE);
  }
  CProyectoVba* Abrir(const CString& ruta) override {
    CAdmProyectosVba* lista = Lista();
    return lista ? lista->Abrir(ruta, FALSE) : nullptr;
  }
  CProyectoVba* Crear(const CString& ruta, const CString& nombre, int tipo) override {
    CAdmProyectosVba* lista = Lista();
    if (!lista) return nullptr;
    auto* proyecto = new CProyectoVba;
    if (!proyecto->Crear(ruta, nombre, tipo, TRUE)) {
      delete proyecto;
      return nullptr;
    }
    lista->Add(proyecto);
    return proyecto;
  }
  void CerrarPorNombre(const CString& nombre) override {
    if (CAdmProyectosVba* lista = Lista()) lista->CerrarPorNombre(nombre);
  }
  void SetSeccion(CProyectoVba* proyecto, const tagSECCION_VBA& seccion) override {
    if (proyecto) proyecto->SetSeccion(seccion);
  }
  void GetSeccion(CProyectoVba* proyecto, tagSECCION_VBA* seccion) override {
    if (proyecto) proyecto->GetSeccion(seccion);
  }
  void GenerarParametros(CProyectoVba* proyecto, tagSECCION_VBA* seccion) override {
    if (proyecto) proyecto->GenerarParametros(seccion);
  }
  int ActualizarSecciones(CProyectoVba* proyecto) override { return proyecto ? proyecto->ActualizarSecciones() : 0; }
  int Compilar(CProyectoVba* proyecto) override { return proyecto ? proyecto->Compilar() : 0; }
  bool ExisteCodigo(const CString& codigo) override {
    CHalvarinApp* app = GetApp();
    CAdmCatalogo* catalogo = app ? app->GetCatalogo() : nullptr;
    return catalogo && catalogo->ExisteCodigo(codigo) != 0;
  }

private:
  static CAdmProyectosVba* Lista() {
    CHalvarinApp* app = GetApp();
    return app ? app->GetAdmProyectosVba() : nullptr;
  }
};

CProyectosDiseno* g_pProyectos = nullptr;

}  // namespace

CProyectosDiseno& GetProyectosDiseno() {
  static CProyectosDisenoApp programa;
  return g_pProyectos ? *g_pProyectos : programa;
}

CProyectosDiseno* SetProyectosDiseno(CProyectosDiseno* proyectos) {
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
  proyectos.GenerarParametros(proyecto, &inicializacion);
  proyectos.SetSeccion(proyecto, inicializacion);
  proyectos.ActualizarSecciones(proyecto);
  return proyectos.Compilar(proyecto);
}

CString CodigoLibre(const CString& codigo, const std::function<bool(const CString&)>& existe) {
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
  if (n >= m && strcasecmp(ruta.GetString() + n - m, actual) == 0) return ruta.Left(n - m) + nueva;
  return ruta + nueva;
}

}  // namespace orv::app
