// Stand-ins of the main frame's command controller: an active chart, new chart windows, the
// user-code projects, the new-project dialog, the open dialogs and message boxes, and the quote
// tables; each records what it was asked in one shared log.
#pragma once

#include "app/comandosmarco.h"
#include "base/msgbox.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace orv::test {

using Registro = std::vector<std::string>;

// Copies the text into a std::string, so a log entry owns its characters and compares directly
// with the literals in the tests.
inline std::string T(const CString& s) { return std::string(s.View()); }

// Questions are answered from the public fields and leave no trace; setters and actions write to
// the log. A test can therefore run an idle update and still expect an empty log. The defaults
// describe a complete chart sheet, so a test switches off just the condition it is about.
class GraficoFalso : public orv::app::CGraficoActivo {
public:
  explicit GraficoFalso(Registro& r) : r_(r) {}
  bool marco = true, contenedor = true, vista = true, existe = true;
  int tipo = 2, unidades = 1, barrasExtras = 3, rep = 1, indicador = 0, tipoRep = 2;

  bool HayMarcoGrafico() override { return marco; }
  bool HojaEnContenedor() override { return contenedor; }
  bool HayVistaGrafico() override { return vista; }
  bool ExisteGrafico() override { return existe; }
  int GetTipoCompresion() override { return tipo; }
  int GetCompresion() override { return unidades; }
  int GetBarrasExtras() override { return barrasExtras; }
  // The setter records the request and leaves `tipo` as it was. To play a chart that accepted the
  // change, the test assigns `tipo` itself before the next update.
  void SetTipoCompresion(int n) override { r_.push_back("SetTipoCompresion " + std::to_string(n)); }
  void SetUnidadesCompresion(int n) override { r_.push_back("SetUnidadesCompresion " + std::to_string(n)); }
  int GetObjectRepFDS() override { return rep; }
  int IsIndicatorRepFDS() override { return indicador; }
  int GetTipoRepObjeto() override { return tipoRep; }
  void SetTipoRepresentacionFDS(int n) override { r_.push_back("SetTipoRepresentacionFDS " + std::to_string(n)); }
  void AgregarHojaVacia() override { r_.push_back("AgregarHojaVacia"); }
  // The entry starts with "LoadGfxTabla", not with the method's name, and expectations have to use
  // that text.
  void CargarSimboloTabla(const CString& s, const CString& t) override {
    r_.push_back("LoadGfxTabla " + T(s) + " " + T(t));
  }

private:
  Registro& r_;
};

// The controller receives these objects through a unique_ptr, so a test keeps no hold on them.
// What they did is read from the shared log, where the prefix `nombre_` tells the new window
// ("nuevo") from the active one ("activo").
class GraficoNuevoFalso : public orv::app::CGraficoNuevo {
public:
  GraficoNuevoFalso(Registro& r, std::string nombre, std::function<int(int)> crear)
      : r_(r), nombre_(std::move(nombre)), crear_(std::move(crear)) {}
  // The call is logged before `crear_` runs, so whatever the callback logs comes after it. An
  // empty callback answers 1.
  int CrearSerie(int nModo) override {
    r_.push_back(nombre_ + " CrearSerie " + std::to_string(nModo));
    return crear_ ? crear_(nModo) : 1;
  }
  void Cerrar() override { r_.push_back(nombre_ + " Cerrar"); }
  void Mostrar(bool bAvisar) override { r_.push_back(nombre_ + (bAvisar ? " Mostrar+aviso" : " Mostrar")); }
  // A null `origen` is logged under this window's own name, so "nuevo ... desde nuevo" stands for
  // both no origin and the window itself as origin. "desde activo" on a "nuevo" line shows that
  // another window was passed.
  bool CargarPlantilla(const CString& ruta, orv::app::CGraficoNuevo* origen, int nVista, int nUsuario) override {
    auto* o = dynamic_cast<GraficoNuevoFalso*>(origen);
    r_.push_back(nombre_ + " CargarPlantilla " + T(ruta) + " desde " + (o ? o->nombre_ : nombre_) + " " +
                 std::to_string(nVista) + " " + std::to_string(nUsuario));
    return true;
  }
  void Activar() override { r_.push_back(nombre_ + " Activar"); }
  void NuevaLista(int n) override { r_.push_back(nombre_ + " NuevaLista " + std::to_string(n)); }
  void NuevoTicker() override { r_.push_back(nombre_ + " NuevoTicker"); }
  void NuevoExplorer(const CString& ruta) override { r_.push_back(nombre_ + " NuevoExplorer " + T(ruta)); }

private:
  Registro& r_;
  std::string nombre_;
  std::function<int(int)> crear_;
};

class VentanasFalsas : public orv::app::CVentanasGrafico {
public:
  explicit VentanasFalsas(Registro& r) : r_(r) {}
  bool puedeCrear = true;
  std::function<int(int)> crear;  // what the new window's creator answers
  BOOL abrirConPlantilla = FALSE;

  // The request is logged even when `puedeCrear` is false and null is returned. Each window gets
  // its own copy of `crear`, so assigning a new callback affects only windows made afterwards.
  std::unique_ptr<orv::app::CGraficoNuevo> NuevoGrafico(bool bVisible) override {
    r_.push_back(std::string("NuevoGrafico ") + (bVisible ? "visible" : "oculto"));
    if (!puedeCrear) return nullptr;
    return std::make_unique<GraficoNuevoFalso>(r_, "nuevo", crear);
  }
  // Every call builds another object named "activo" and logs nothing by itself. Two calls give two
  // objects that can be told apart only by address, not by their log entries.
  std::unique_ptr<orv::app::CGraficoNuevo> GraficoActivo() override {
    return std::make_unique<GraficoNuevoFalso>(r_, "activo", nullptr);
  }
  void AbrirTabla(const CString& ruta) override { r_.push_back("AbrirTabla " + T(ruta)); }
  // Kept in the field and not logged, so tests check its final value instead of its place in the
  // sequence.
  void SetAbrirConPlantilla(BOOL b) override { abrirConPlantilla = b; }
  BOOL GetAbrirConPlantilla() override { return abrirConPlantilla; }
  void SetValoresNuevos(int b, int t, int c) override {
    r_.push_back("ValoresNuevos " + std::to_string(b) + " " + std::to_string(t) + " " + std::to_string(c));
  }

private:
  Registro& r_;
};

// State and existence questions are silent, while folder requests and operations are logged. The
// default state of 2 is the one in which the gated commands are enabled.
class ProyectosFalsos : public orv::app::CProyectosVba {
public:
  explicit ProyectosFalsos(Registro& r) : r_(r) {}
  int estado = 2;
  bool disponible = true;
  bool carpetas = true;
  bool documentos = true;
  bool crea = true;
  // Lookups compare the whole text, case included. A test must store exactly what the controller
  // passes: a bare "Cruce.flw" for a project, a full path for a start template.
  std::set<std::string> archivos, flujosAbiertos, codigos;

  bool Disponible() override { return disponible; }
  int GetEstadoVba() override { return estado; }
  // The log holds the relative folder and the answer adds a root: "Vba/Sistemas/" returns
  // "/docs/Vba/Sistemas/". With `carpetas` false the empty result plays a folder that could not be
  // made.
  CString CarpetaDocumentos(const CString& rel, bool) override {
    r_.push_back("Carpeta " + T(rel));
    return carpetas ? CString("/docs/") + rel : CString();
  }
  bool ExisteArchivo(const CString& ruta) override { return archivos.count(T(ruta)) != 0; }
  bool EstaAbiertoFlujo(const CString& n) override { return flujosAbiertos.count(T(n)) != 0; }
  bool ExisteCodigo(const CString& c) override { return codigos.count(T(c)) != 0; }
  void AbrirVba(const CString& ruta, bool m) override { r_.push_back("AbrirVba " + T(ruta) + (m ? " visible" : "")); }
  void AbrirDocumento(const CString& ruta) override { r_.push_back("AbrirDocumento " + T(ruta)); }
  bool NuevoDocumento(UINT id) override {
    r_.push_back("NuevoDocumento " + std::to_string(id));
    return documentos;
  }
  // The words "secciones" and "activo" appear only when their flags are true, so a missing word in
  // an expected entry asserts false. The entry is written whether or not `crea` lets the call
  // succeed.
  bool CrearProyecto(const CString& vba, const CString& codigo, int tipo, bool secciones, bool activar) override {
    r_.push_back("CrearProyecto " + T(vba) + " " + T(codigo) + " " + std::to_string(tipo) + (secciones ? " secciones" : "") +
                 (activar ? " activo" : ""));
    return crea;
  }
  void VerificarProyectos() override { r_.push_back("VerificarProyectos"); }
  void IncorporarTodos() override { r_.push_back("IncorporarTodos"); }
  void IncorporarNuevos() override { r_.push_back("IncorporarNuevos"); }

private:
  Registro& r_;
};

// The new-project dialog: each showing takes the next scripted answer.
class DlgProyectoFalso : public orv::app::CDlgProyecto {
public:
  struct Respuesta {
    int boton;
    std::string flujo, vba, codigo;
  };
  explicit DlgProyectoFalso(Registro& r) : r_(r) {}
  std::deque<Respuesta> guion;

  void Preparar(bool c, bool a, bool s, bool d) override {
    r_.push_back(std::string("Preparar") + (c ? " codigo" : "") + (a ? " archivo" : "") + (s ? " secciones" : "") +
                 (d ? " visual" : ""));
  }
  void HabilitarArchivo(bool b) override { r_.push_back(std::string("Archivo ") + (b ? "si" : "no")); }
  void Limpiar(int t) override { r_.push_back("Limpiar " + std::to_string(t)); }
  // An exhausted script answers IDCANCEL, which ends a loop that keeps showing the dialog. The
  // answer is copied into `actual_` before it is popped, because the getters read it after the
  // dialog has closed.
  int Ejecutar() override {
    r_.push_back("Dialogo");
    if (guion.empty()) return IDCANCEL;
    actual_ = guion.front();
    guion.pop_front();
    return actual_.boton;
  }
  CString GetArchivoFlujo() override { return actual_.flujo.c_str(); }
  CString GetArchivoVba() override { return actual_.vba.c_str(); }
  CString GetCodigo() override { return actual_.codigo.c_str(); }

private:
  Registro& r_;
  Respuesta actual_;
};

class DialogosFalsos : public orv::app::CDialogosMarco {
public:
  explicit DialogosFalsos(Registro& r) : r_(r) {}
  std::deque<std::string> rutas;
  std::deque<std::string> exploradores;  // what "Elegir explorer" answers, in turn
  std::deque<int> respuestas;

  // The folder and filter are logged first, so a cancelled dialog still leaves an entry. An empty
  // queue returns an empty path, which stands for Cancel.
  CString PedirArchivoAbrir(const CString& filtro, const CString& carpeta, bool crear) override {
    r_.push_back("Abrir " + T(carpeta) + (crear ? "" : " sin crear") + " " + T(filtro));
    if (rutas.empty()) return CString();
    // This has to be a copy: pop_front destroys the element that front() refers to.
    const std::string ruta = rutas.front();
    rutas.pop_front();
    return ruta.c_str();
  }
  CString ElegirExplorer() override {
    r_.push_back("ElegirExplorer");
    if (exploradores.empty()) return CString();
    const std::string ruta = exploradores.front();
    exploradores.pop_front();
    return ruta.c_str();
  }
  // Only the text is logged, not the button flags. Without a scripted answer the result is IDOK,
  // which is neither IDYES nor IDNO, so a test of a yes/no question must fill `respuestas`.
  int Mensaje(const CString& texto, UINT) override {
    r_.push_back("Mensaje " + T(texto));
    if (respuestas.empty()) return IDOK;
    const int r = respuestas.front();
    respuestas.pop_front();
    return r;
  }

private:
  Registro& r_;
};

// This one has no access to the log; it counts list loads in `cargas` instead. Tests compare the
// count to see when the paths were read again.
class TablasFalsas : public orv::app::CTablasCotizacion {
public:
  std::vector<CString> rutas;
  std::map<std::string, std::vector<CString>> simbolos;
  int cargas = 0;
  std::vector<CString> CargarNombresTablas() override {
    ++cargas;
    return rutas;
  }
  // operator[] gives an empty list for a path that has no symbols, and adds that path to the map.
  std::vector<CString> CargarTablaSimbolos(const CString& ruta) override { return simbolos[T(ruta)]; }
};

// Every stand-in, and the controller over them.
struct EscenaComandos {
  Registro r;
  GraficoFalso grafico{r};
  VentanasFalsas ventanas{r};
  ProyectosFalsos proyectos{r};
  DlgProyectoFalso dlg{r};
  DialogosFalsos dialogos{r};
  TablasFalsas tablas;
  std::set<UINT> plantillas;  // document templates that hold their classes
  std::set<int> roles;        // roles the engine has classes for
  std::set<UINT> abiertos;    // templates with an open document

  // Hands out raw pointers to the members and lambdas that capture `this`, so the scene has to
  // outlive the controller and stay at the same address. The lambdas look in the sets at each
  // call, so a test can add a role or template after the controller exists and see the command
  // become enabled.
  orv::app::CComandosMarco::Entorno Entorno() {
    orv::app::CComandosMarco::Entorno e;
    e.grafico = &grafico;
    e.ventanas = &ventanas;
    e.proyectos = &proyectos;
    e.dlgProyecto = &dlg;
    e.dialogos = &dialogos;
    e.tablas = &tablas;
    e.plantillaDisponible = [this](UINT id) { return plantillas.count(id) != 0; };
    e.rolDisponible = [this](int rol) { return roles.count(rol) != 0; };
    e.documentoAbierto = [this](UINT id) { return abiertos.count(id) != 0; };
    return e;
  }
};

}  // namespace orv::test
