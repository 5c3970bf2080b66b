// A project list for the tests of the design documents: it keeps the projects it was asked to
// open or create, records every call in order, and fails what a test tells it to. Its project
// items are its own records, handed out as the documents' opaque project pointers.
#pragma once

#include "app/proyectosdiseno.h"
#include "vbahost/proyectovba.h"

#include <deque>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace orv::test {

class ProyectosDisenoFalsos : public CProyectosDiseno {
public:
  struct Proyecto {
    std::string ruta;
    std::string nombre;
    int tipo = -1;
    bool abierto = true;
  };

  std::deque<Proyecto> proyectos;  // stable addresses
  std::vector<std::string> llamadas;
  std::set<std::string> codigosCatalogo;
  bool fallarAbrir = false;
  bool fallarCrear = false;
  int resultadoCompilar = 1;
  // What ActualizarSecciones gives: the sections rewritten, 0 when markers are damaged.
  int resultadoActualizar = 6;
  // The lines the project "reads" between the markers of section 20, and what GenerarParametros
  // appends.
  std::vector<std::string> lineasUsuario;
  std::vector<std::string> lineasParametros;

  CProyectoVba* Agregar(const std::string& ruta, const std::string& nombre, int tipo) {
    proyectos.push_back({ruta, nombre, tipo, true});
    return Item(proyectos.back());
  }
  static CProyectoVba* Item(Proyecto& p) { return reinterpret_cast<CProyectoVba*>(&p); }
  static Proyecto& De(CProyectoVba* item) { return *reinterpret_cast<Proyecto*>(item); }
  std::vector<std::string> Abiertos() const {
    std::vector<std::string> v;
    for (const Proyecto& p : proyectos)
      if (p.abierto) v.push_back(p.nombre);
    return v;
  }

  bool Disponible() override { return true; }
  CProyectoVba* BuscarPorArchivo(const CString& ruta) override {
    for (Proyecto& p : proyectos)
      if (p.abierto && strcasecmp(p.ruta.c_str(), ruta.GetString()) == 0) return Item(p);
    return nullptr;
  }
  CProyectoVba* BuscarPorNombre(const CString& nombre) override {
    for (Proyecto& p : proyectos)
      if (p.abierto && !nombre.IsEmpty() && strcasecmp(p.nombre.c_str(), nombre.GetString()) == 0) return Item(p);
    return nullptr;
  }
  void Activar(CProyectoVba* item) override { llamadas.push_back("Activar " + De(item).nombre); }
  CProyectoVba* Abrir(const CString& ruta) override {
    llamadas.push_back("Abrir " + ruta.Str());
    if (fallarAbrir) return nullptr;
    std::string nombre = ruta.Str();
    nombre = nombre.substr(nombre.find_last_of('/') + 1);
    nombre = nombre.substr(0, nombre.find('.'));
    return Agregar(ruta.Str(), nombre, -1);
  }
  CProyectoVba* Crear(const CString& ruta, const CString& nombre, int tipo) override {
    llamadas.push_back("Crear " + ruta.Str() + " " + nombre.Str() + " " + std::to_string(tipo));
    if (fallarCrear) return nullptr;
    return Agregar(ruta.Str(), nombre.Str(), tipo);
  }
  void CerrarPorNombre(const CString& nombre) override {
    llamadas.push_back("Cerrar " + nombre.Str());
    for (Proyecto& p : proyectos)
      if (p.abierto && !nombre.IsEmpty() && strcasecmp(p.nombre.c_str(), nombre.GetString()) == 0) {
        p.abierto = false;
        return;
      }
  }
  void SetSeccion(CProyectoVba* item, const tagSECCION_VBA& s) override {
    std::string texto = "SetSeccion " + De(item).nombre + " " + std::to_string(s.nId) + " " +
                        std::to_string(s.bEnProcedimiento) + " " + s.strMarcaInicio.Str() + " | " + s.strMarcaFin.Str();
    for (const CString& l : s.lineas) texto += " | " + l.Str();
    llamadas.push_back(texto);
  }
  void GetSeccion(CProyectoVba* item, tagSECCION_VBA* s) override {
    llamadas.push_back("GetSeccion " + De(item).nombre + " " + std::to_string(s->nId));
    for (const std::string& l : lineasUsuario) s->lineas.Add(l.c_str());
  }
  void GenerarParametros(CProyectoVba* item, tagSECCION_VBA* s) override {
    llamadas.push_back("GenerarParametros " + De(item).nombre + " " + std::to_string(s->nId));
    for (const std::string& l : lineasParametros) s->lineas.Add(l.c_str());
  }
  int ActualizarSecciones(CProyectoVba* item) override {
    llamadas.push_back("ActualizarSecciones " + De(item).nombre);
    return resultadoActualizar;
  }
  int Compilar(CProyectoVba* item) override {
    llamadas.push_back("Compilar " + De(item).nombre);
    return resultadoCompilar;
  }
  bool ExisteCodigo(const CString& codigo) override { return codigosCatalogo.count(codigo.Str()) != 0; }
};

// Installs a project list for the length of a scope.
class UsarProyectosDiseno {
public:
  explicit UsarProyectosDiseno(CProyectosDiseno& p) : anterior_(SetProyectosDiseno(&p)) {}
  ~UsarProyectosDiseno() { SetProyectosDiseno(anterior_); }
  UsarProyectosDiseno(const UsarProyectosDiseno&) = delete;
  UsarProyectosDiseno& operator=(const UsarProyectosDiseno&) = delete;

private:
  CProyectosDiseno* anterior_;
};

}  // namespace orv::test
