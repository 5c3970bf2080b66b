// The data files of the workstation: the probe for another running copy, the instrument databases
// (loaded at start, the catalog saved at exit), and the backups of the four files that several
// programs share ("Catalogo.dat", "Simbolos.dat", "Mercados.dat", "Config.stg"), written at every
// normal close and put back after a run that did not end normally.
//
// A backup is only ever made of a file that reads back, and only a backup that reads back is
// restored: a file damaged during a run never replaces its good backup, and the restoration
// report names a file only after its copy succeeded. Every copy goes to a temporary file beside
// the target and is renamed over it.
#include "app/halvarinapp.h"

#include "app/mainfrm.h"
#include "app/perfil.h"
#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "catalogs/admcatalogo.h"
#include "ipc/bus.h"
#include "markets/mercados.h"
#include "storage/storage.h"
#include "symbols/datavendor.h"
#include "symbols/simbolosorvantis.h"
#include "utilkit/appdir.h"
#include "utilkit/errorlog.h"

#include <string>
#include <vector>

namespace orv::app {
namespace {

constexpr DWORD kEsperaSondeoMs = 100;
constexpr DWORD kEsperaPreguntaMs = 1000;

enum class Tipo { Catalogo, Simbolos, Mercados, Configuracion };

struct ArchivoDatos {
  Tipo tipo;
  CString archivo;
  CString backup;
};

// The four files in the order they are restored and backed up.
std::vector<ArchivoDatos> ArchivosDatos() {
  const CString general = GetAppDirectory() + "Datos/General/";
  const CString config = GetAppDirectory() + "Config/General/";
  return {
      {Tipo::Catalogo, general + "Catalogo.dat", general + "Catalogo_Backup.dat"},
      {Tipo::Simbolos, general + "Simbolos.dat", general + "Simbolos_Backup.dat"},
      {Tipo::Mercados, general + "Mercados.dat", general + "Mercados_Backup.dat"},
      {Tipo::Configuracion, config + "Config.stg", config + "Config_Backup.stg"},
  };
}

std::string Ruta(const CString& ruta) { return std::string(ruta.View()); }

// Reads a whole archive file into a scratch object; false when the file cannot be read or is not
// of its kind. Nothing is shown.
template <class T>
bool ArchivoSeLee(const CString& ruta) {
  CFile file;
  if (!file.Open(ruta, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
  try {
    T objeto;
    CArchive ar(&file, CArchive::load, 4096);
    objeto.Serialize(ar);
    ar.Close();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

bool SeLee(Tipo tipo, const CString& ruta) {
  switch (tipo) {
    case Tipo::Catalogo: return ArchivoSeLee<CAdmCatalogo>(ruta);
    case Tipo::Simbolos: return ArchivoSeLee<CAdmSimbolos>(ruta);
    case Tipo::Mercados: return ArchivoSeLee<CAdmMercados>(ruta);
    case Tipo::Configuracion: {
      IStorage* storage = nullptr;
      if (FAILED(StgOpenStorage(ruta, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage))) return false;
      storage->Release();
      return true;
    }
  }
  return false;
}

void Anotar(const CString& texto) { TRACE_ERROR(texto); }

}  // namespace
}  // namespace orv::app

using orv::app::ArchivosDatos;

// ---- the probe ----------------------------------------------------------------------------------

BOOL CHalvarinApp::ExisteOtraCopia() {
  CMainFrame* marco = GetMainFrame();
  std::shared_ptr<orv::ipc::Bus> bus = marco ? marco->GetBus() : orv::ipc::Bus::Default();
  if (!bus) return FALSE;
  const orv::ipc::EndpointId propio = marco && marco->GetEndpoint() ? marco->GetEndpoint()->Id() : orv::ipc::EndpointId{};
  const UINT pregunta = RegMsgIsRunningOrvantis();
  for (const orv::ipc::EndpointInfo& info : bus->Enumerate()) {
    const bool esEstacion = info.className == kClaseMarcoPrincipal;
    const orv::ipc::SendResult sondeo =
        bus->Send(propio, info.id, WM_NULL, 0, 0, orv::app::kEsperaSondeoMs, orv::ipc::kSendAbortIfHung);
    if (!sondeo.ok()) {
      // A workstation that is alive but does not answer in time still holds the files.
      if (esEstacion && sondeo.status != orv::ipc::SendStatus::kDead) return TRUE;
      continue;
    }
    const orv::ipc::SendResult respuesta = bus->Send(propio, info.id, pregunta, static_cast<WPARAM>(propio.value), 0,
                                                     orv::app::kEsperaPreguntaMs, orv::ipc::kSendAbortIfHung);
    if (respuesta.ok()) {
      if (respuesta.result == kRespuestaCopiaEnMarcha) return TRUE;
    } else if (esEstacion && respuesta.status != orv::ipc::SendStatus::kDead) {
      return TRUE;
    }
  }
  return FALSE;
}

// ---- restoration and backups --------------------------------------------------------------------

void CHalvarinApp::RestaurarBackups() {
  CString restaurados;
  CString fallidos;
  for (const auto& a : ArchivosDatos()) {
    if (!orv::FileExists(orv::app::Ruta(a.backup))) continue;
    if (orv::app::SeLee(a.tipo, a.backup) && orv::CopyFile(orv::app::Ruta(a.backup), orv::app::Ruta(a.archivo), false)) {
      restaurados += "\n" + a.archivo;
    } else {
      fallidos += "\n" + a.archivo;
      orv::app::Anotar("No se pudo restaurar " + a.archivo + " desde " + a.backup);
    }
  }
  if (restaurados.IsEmpty() && fallidos.IsEmpty()) return;
  CString texto;
  if (!restaurados.IsEmpty())
    texto = "La última vez que salió del programa no lo hizo correctamente.\nSe restauraron los siguiente archivos:\n" +
            restaurados;
  else
    texto = "La última vez que salió del programa no lo hizo correctamente.";
  if (!fallidos.IsEmpty()) texto += "\n\nNo se pudieron restaurar los siguientes archivos:\n" + fallidos;
  orv::MessageBoxRequest caja;
  caja.text = texto.Str();
  caja.caption = "Información de Restauración de Archivos";
  caja.type = MB_OK | MB_ICONWARNING | MB_TOPMOST;
  orv::ShowMessageBox(caja);
}

void CHalvarinApp::CrearBackups() {
  for (const auto& a : ArchivosDatos()) {
    if (!orv::FileExists(orv::app::Ruta(a.archivo))) continue;
    if (!orv::app::SeLee(a.tipo, a.archivo)) {
      orv::app::Anotar("No se copió " + a.archivo + " sobre su copia de seguridad: el archivo no se puede leer");
      continue;
    }
    if (!orv::CopyFile(orv::app::Ruta(a.archivo), orv::app::Ruta(a.backup), false))
      orv::app::Anotar("No se pudo escribir la copia de seguridad " + a.backup);
  }
}

// ---- the databases ------------------------------------------------------------------------------

BOOL CHalvarinApp::CargarBasesDatos() {
  const CString general = GetAppDirectory() + "Datos/General/";
  const std::string catalogo = orv::app::Ruta(general + "Catalogo.dat");
  const std::string simbolos = orv::app::Ruta(general + "Simbolos.dat");

  // Copies left by an older installation take the place of the current files.
  const std::string catalogoViejo = orv::app::Ruta(general + "Catalogo_Old.dat");
  if (orv::FileExists(catalogoViejo)) {
    orv::app::perfil::EscribirEntero(orv::app::perfil::kInicio, orv::app::perfil::kViejosEspaciosPermitenVBA, 1);
    if (orv::CopyFile(catalogoViejo, catalogo, false)) orv::DeleteFile(catalogoViejo);
  }
  const std::string simbolosViejo = orv::app::Ruta(general + "Simbolos_Old.dat");
  if (orv::FileExists(simbolosViejo)) {
    if (orv::CopyFile(simbolosViejo, simbolos, false)) orv::DeleteFile(simbolosViejo);
  }

  m_pCatalogo = std::make_unique<CAdmCatalogo>();
  auto mercados = std::make_shared<CAdmMercados>();
  // The symbol table keeps a plain pointer to its markets: it keeps them alive.
  m_pSimbolos = std::shared_ptr<CAdmSimbolos>(new CAdmSimbolosOrvantis(mercados.get()),
                                              [mercados](CAdmSimbolos* p) { delete p; });
  m_pMercados = mercados;
  m_pDataVendor = std::make_unique<CAdmDataVendor>();

  // Each database reports its own errors; a file that does not load leaves its table empty and
  // the start-up goes on.
  m_bCatalogoLeido = FALSE;
  try {
    m_bCatalogoLeido = m_pCatalogo->Load(catalogo.c_str());
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    e->ReportError();
    m_pCatalogo = std::make_unique<CAdmCatalogo>();
  }
  m_pDataVendor->Load(general + "Vendors.txt");
  try {
    m_pMercados->Load(general + "Mercados.dat");
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    e->ReportError();
  }
  try {
    m_pSimbolos->Load(simbolos.c_str());
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    e->ReportError();
  }
  return TRUE;
}

void CHalvarinApp::LiberarBasesDatos() {
  if (m_pCatalogo) {
    // A catalog read only in part, or not changed, never replaces the file.
    if (m_bCatalogoLeido && m_pCatalogo->IsModificado())
      m_pCatalogo->Save(GetAppDirectory() + "Datos/General/Catalogo.dat");
    m_pCatalogo.reset();
  }
  m_pSimbolos.reset();
  m_pMercados.reset();
  m_pDataVendor.reset();
}
