// The build of a project: the checks of what runs it, the cooperative stop of its calculation
// threads, the compiled library made beside the old one and swapped in only once it is whole,
// the restart of the stopped threads (on the new library, or on the old one after a failure),
// and the catalog entry.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "profile/registry.h"
#include "ui/core/cursors.h"
#include "vba/project_library.h"
#include "vba/vbe.h"
#include "vbahost/depuracion.h"
#include "vbahost/propietariovba.h"
#include "vbahost/proyectovba.h"
#include "vbahost/serviciosvba.h"
#include "vbahost/sistemavba.h"
#include "vbahost/threadbase.h"
#include "vbahost/threadsvba.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/registros.h"
#include "yrbcore/variable.h"

namespace {

// A failed build's reason, shown unless a batch compilation keeps builds silent.
void MostrarFallo(const CString& texto) {
  if (bMostrarErroresCompilacion == 1 && !texto.IsEmpty()) AfxMessageBox(texto, MB_OK);
}

// The owners of the project's running calculation threads, in the registry's order, each once.
// Null (after its message) when one of them forbids the build: a system being optimised, or an
// item started in debug form.
bool PropietariosDelProyecto(const CString& progId, std::vector<CPropietarioVba*>& propietarios) {
  std::vector<CAdmThreads::tagTHREAD> hilos;
  GetAdmThreads()->ThreadsOfProject(progId, hilos);
  for (const CAdmThreads::tagTHREAD& h : hilos) {
    auto* hilo = dynamic_cast<CThreadBase*>(h.pThread);
    if (hilo == nullptr) continue;
    CPropietarioVba* propietario = nullptr;
    // A worker its owner abandoned reaches no owner: there is nothing to stop or restart.
    if (!hilo->ConPropietario([&](CPropietarioVba& p) { propietario = &p; }) || propietario == nullptr) continue;
    const char* motivo = nullptr;
    if (dynamic_cast<CThreadSys*>(hilo) != nullptr) {
      auto* sistema = dynamic_cast<CSistemaVba*>(propietario);
      if (sistema != nullptr && sistema->GetOptimizando()) motivo = "Imposible compilar mientras se optimiza.";
      else if (propietario->EnDepuracion()) motivo = "Elimine el(los) sistema(s) que haya estado depurando.";
    } else if (dynamic_cast<CThreadOsc*>(hilo) != nullptr) {
      if (propietario->EnDepuracion()) motivo = "Elimine el(los) indicador(es) que haya estado depurando.";
    } else if (dynamic_cast<CThreadBar*>(hilo) != nullptr) {
      if (propietario->EnDepuracion()) motivo = "Elimine el(los) estudio(s) que haya estado depurando.";
    }
    if (motivo != nullptr) {
      AfxMessageBox(motivo, MB_OK);
      return false;
    }
    if (std::find(propietarios.begin(), propietarios.end(), propietario) == propietarios.end())
      propietarios.push_back(propietario);
  }
  return true;
}

// Each stopped owner gets a new thread on whatever library is registered now, its parameters
// again, and asks its chart to calculate it anew.
void Reiniciar(const std::vector<CPropietarioVba*>& propietarios) {
  for (CPropietarioVba* p : propietarios) {
    if (p->IniciarThread() != 1) continue;
    if (p->PostSetParametros() == 0) continue;
    CFuenteDatos* fuente = p->GetFuentePropietaria();
    if (fuente == nullptr) continue;
    tagFECHA_HORA fecha{};
    // The request with which a chart object asks its chart for a whole recalculation of its
    // source after its settings changed.
    fuente->OnNeedCalculate(fuente, fecha, YRB_MODO_COMANDO);
  }
}

// Registers the compiled library at `ruta` again (the old one, after a swap that failed).
void RegistrarDeNuevo(const std::string& ruta) {
  try {
    orv::vba::RegisterLibrary(ruta, orv::vba::ReadCompiledFile(ruta));
  } catch (const orv::vba::ProjectFileError&) {
    // No readable library there: nothing was registered before either.
  }
}

}  // namespace

int CProyectoVba::Compilar() {
  if (GetServiciosVba() == nullptr || !ProyectoEnVbe()) return 0;
  // A project never saved is saved in its kind folder under its name.
  CString archivo = m_info.strFileName;
  if (archivo.IsEmpty()) archivo = CString(m_pProyecto->Name().c_str()) + ".VBA";
  if (!GuardarComo(archivo)) return 0;
  archivo = m_info.strFileName;
  if (!Construir()) return 0;
  GuardarComo(archivo);
  CString error;
  if (!RegistrarEnCatalogo(this, &error)) {
    MostrarFallo(error.IsEmpty() ? CString("No se pudo registrar el proyecto en el catálogo.") : error);
    return 0;
  }
  return 1;
}

int CProyectoVba::Construir() {
  CServiciosVba* servicios = GetServiciosVba();
  if (servicios == nullptr || !ProyectoEnVbe()) return 0;
  const CString progId = GetProgID();

  // 1. A project registered in debug form is served from its project file: the editor must put
  // its library back first. Whether or not the editor runs it now, the user is told and the
  // registration is left as it is.
  unsigned int enDepuracion = 0;
  if (SUCCEEDED(ProyectoEnDepuracion(progId, &enDepuracion)) && enDepuracion != 0) {
    AfxMessageBox("Desactive el modo depuración antes de compilar.", MB_OK);
    return 0;
  }

  // 2. What runs the project, checked before anything is stopped.
  std::vector<CPropietarioVba*> propietarios;
  if (!PropietariosDelProyecto(progId, propietarios)) return 0;

  // 3. The threads stop cooperatively (each owner waits for its own, bounded; none is killed).
  {
    CWaitCursor espera;
    for (CPropietarioVba* p : propietarios) p->DetenerThread();
  }

  // 4-6. The item and the constants module from the current catalog.
  Refrescar();
  GenerarConstantes(servicios->GetVbe().Visible() ? TRUE : FALSE);

  // 7-8. The new library is made whole beside the old one; only then does the old one leave the
  // registry and the new one take its name and its registration. On any failure the old library
  // stays where it was, registered.
  CString fallo;
  std::string moduloError;  // a compile error: where
  int lineaError = 0;
  const std::string destino = orv::ResolvePath(m_info.strBuildFileName.View());
  if (destino.empty() || orv::FileName(destino).empty()) {
    fallo = "El proyecto no tiene nombre de biblioteca.";
  } else {
    orv::CreateDirectoryTree(orv::FolderPart(destino));
    const std::string temporal = orv::TemporaryNameBeside(destino);
    try {
      m_pProyecto->MakeCompiledFileAt(temporal);
      // The registry's keys of the swap reach its file in one write.
      orv::RegistryBatch lote;
      DesregistrarDll();
      if (!orv::MoveFile(temporal, destino, true)) {
        fallo.Format("No se pudo escribir la biblioteca \"%s\".", destino.c_str());
        RegistrarDeNuevo(destino);
      } else {
        orv::vba::RegisterCompiledFile(destino);
      }
    } catch (const orv::vba::VbeError& e) {
      fallo = CString(e.description.c_str());
      if (e.number == orv::vba::kVbeCompileError) {
        moduloError = e.module;
        lineaError = e.line;
      }
    } catch (const orv::vba::ProjectFileError& e) {
      fallo = CString(e.what());
    }
    if (orv::PathExists(temporal)) orv::DeleteFile(temporal);
  }

  // 9. The stopped owners run again: on the new library, or on the old one after a failure, so
  // that no chart is left with an ended thread. Restarted before any message is shown (a message
  // box lets the user close a chart, and with it an owner).
  Reiniciar(propietarios);
  if (!fallo.IsEmpty()) {
    // A compile error also puts the editor's caret on its line, where the user mends it.
    if (bMostrarErroresCompilacion == 1 && !moduloError.empty())
      servicios->MarcarErrorCompilacion(CString(m_pProyecto->Name().c_str()), CString(moduloError.c_str()), lineaError,
                                        fallo);
    MostrarFallo(fallo);
    return 0;
  }
  // Items that failed on the old library try the new one.
  CPropietarioVba::ReintentarFallidos(progId);
  return 1;
}

int CProyectoVba::DesregistrarDll() {
  const std::string ruta = orv::ResolvePath(m_info.strBuildFileName.View());
  // Only a library of the program's own format is read (its classes leave the registry); nothing
  // in it is run, and a missing or foreign file leaves the registry as it is.
  try {
    if (!ruta.empty() && orv::FileExists(ruta)) orv::vba::UnregisterLibrary(orv::vba::ReadCompiledFile(ruta));
  } catch (const orv::vba::ProjectFileError&) {
  }
  return 1;
}
