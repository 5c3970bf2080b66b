/*
 * Switches a project's classes between the project file (run from the editor) and the compiled
 * library (reset). Both entry points compile a snapshot of the project to learn its classes, then
 * change the registration through ConHilosDetenidos, which stops the threads using those classes
 * and starts them again afterwards. New threads thus load whatever the registry names by then.
 */
#include "vbahost/ejecucionvbe.h"

#include "base/fsys.h"
#include "base/paths.h"
#include "vba/project_library.h"
#include "vba/vbe.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/depuracion.h"
#include "vbahost/propietariovba.h"
#include "vbahost/proyectovba.h"
#include "vbahost/threadbase.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/registros.h"

#include <algorithm>
#include <vector>

namespace {

// The owners of the threads that run the library's classes, each once.
std::vector<CPropietarioVba*> Propietarios(const orv::vba::CompiledLibrary& biblioteca) {
  // Collected by owner, not by thread: an owner found under two classes of the library would
  // otherwise be stopped and started twice.
  std::vector<CPropietarioVba*> propietarios;
  CAdmThreads* registro = GetAdmThreads();
  if (!registro) return propietarios;
  for (const orv::vba::CompiledClass& clase : biblioteca.classes) {
    std::vector<CAdmThreads::tagTHREAD> hilos;
    registro->ThreadsOfProject(clase.progId.c_str(), hilos);
    for (const CAdmThreads::tagTHREAD& h : hilos) {
      auto* hilo = dynamic_cast<CThreadBase*>(h.pThread);
      CPropietarioVba* propietario = nullptr;
      if (!hilo || !hilo->ConPropietario([&](CPropietarioVba& p) { propietario = &p; }) || !propietario) continue;
      if (std::find(propietarios.begin(), propietarios.end(), propietario) == propietarios.end())
        propietarios.push_back(propietario);
    }
  }
  return propietarios;
}

// Runs `cambio` between the stop of the owners' threads and their new start.
template <class F>
void ConHilosDetenidos(const orv::vba::CompiledLibrary& biblioteca, F&& cambio) {
  // Looked up before the stop, because the owners are found through their registered threads.
  const std::vector<CPropietarioVba*> propietarios = Propietarios(biblioteca);
  for (CPropietarioVba* p : propietarios) p->DetenerThread();
  cambio();
  for (CPropietarioVba* p : propietarios) {
    if (p->IniciarThread() != 1 || p->PostSetParametros() == 0) continue;
    if (CFuenteDatos* fuente = p->GetFuentePropietaria()) {
      tagFECHA_HORA fecha{};
      fuente->OnNeedCalculate(fuente, fecha, YRB_MODO_COMANDO);
    }
  }
  // Goes through all classes of the library, including those for which no owner was found above.
  for (const orv::vba::CompiledClass& clase : biblioteca.classes)
    CPropietarioVba::ReintentarFallidos(clase.progId.c_str());
}

bool Guardar(orv::vba::VBProject& proyecto) {
  CAdmProyectosVba* adm = GetAdmProyectosVba();
  if (CProyectoVba* item = adm ? adm->BuscarPorVBProject(&proyecto) : nullptr) {
    // A managed project without a file yet goes to its creation path. The final HasFileName
    // matters because EjecutarProyectoVbe registers the classes under that file name.
    const CString ruta = proyecto.HasFileName() ? CString(proyecto.FileName().c_str()) : item->GetRutaCreacion();
    return item->GuardarComo(ruta) && proyecto.HasFileName();
  }
  if (!proyecto.HasFileName()) return false;
  try {
    proyecto.Save();
    return true;
  } catch (const orv::vba::VbeError&) {
    return false;
  }
}

}  // namespace

int EjecutarProyectoVbe(orv::vba::VBProject& proyecto) {
  if (!Guardar(proyecto)) return 0;
  const orv::vba::CompiledLibrary biblioteca = orv::vba::CompiledLibraryOf(proyecto.Snapshot());
  if (biblioteca.classes.empty()) return 0;
  bool registrado = false;
  // The exception is caught inside the lambda so that ConHilosDetenidos still reaches the restart;
  // the result is then 0, with the project already saved.
  ConHilosDetenidos(biblioteca, [&] {
    try {
      orv::vba::RegisterLibrary(proyecto.FileName(), biblioteca);
      registrado = true;
    } catch (const orv::vba::ProjectFileError&) {
    }
  });
  return registrado ? 1 : 0;
}

int DetenerProyectoVbe(orv::vba::VBProject& proyecto) {
  const orv::vba::CompiledLibrary biblioteca = orv::vba::CompiledLibraryOf(proyecto.Snapshot());
  if (biblioteca.classes.empty()) return 0;
  unsigned int enDepuracion = 0;
  // The first class stands for the whole library, since running registers all its classes
  // together.
  if (FAILED(ProyectoEnDepuracion(biblioteca.classes.front().progId.c_str(), &enDepuracion)) || !enDepuracion)
    return 0;
  ConHilosDetenidos(biblioteca, [&] {
    // The debug registration goes first, as the build file registers the same classes. Without a
    // build file, or when it is refused, they stay unregistered and the result is still 1.
    orv::vba::UnregisterLibrary(biblioteca);
    // The compiled library takes its classes back, when there is one of the program's own format.
    const std::string construida = orv::ResolvePath(proyecto.BuildFileName());
    if (!construida.empty() && orv::FileExists(construida)) {
      try {
        orv::vba::RegisterCompiledFile(construida);
      } catch (const orv::vba::ProjectFileError&) {
      }
    }
  });
  return 1;
}
