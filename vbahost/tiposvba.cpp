/*
 * Registers and removes what the program keeps in the registry for user code: its type libraries,
 * the class keys of its object map and the four project types. The project types come from one
 * constant table, while libraries and classes come from the lists in userlib. Registration and
 * removal work through these lists in order and return at the first failing HRESULT, leaving the
 * earlier entries as they are. Project types also need a host whose runtime already exists.
 */
#include "vbahost/tiposvba.h"

#include "base/strtable.h"
#include "com/classes.h"
#include "com/userlibs.h"
#include "vbahost/barrasvbe.h"
#include "vbahost/hostvba.h"

#include <iterator>
#include <string>

namespace {

// RegistrarTipoProyecto loads its description from here by id, so a new row in kTipos needs its
// text in this table as well.
const orv::StringTableRegistration kTextos("vbahost", {
    {IDS_DESC_OSCILADOR_APP, "OsciladorApp Class"},
    {IDS_DESC_SISTEMA_APP, "SistemaApp Class"},
    {IDS_DESC_PAINBAR_APP, "PainbarApp Class"},
    {IDS_DESC_TABLA_APP, "TablaApp Class"},
    {IDS_DESC_PROYECTO_SISTEMA, "Halvarin Vba system project"},
    {IDS_DESC_PROYECTO_OSCILADOR, "Halvarin Vba oscillator project"},
    {IDS_DESC_PROYECTO_PAINBAR, "Halvarin Vba painbar project"},
    {IDS_DESC_PROYECTO_TABLA, "Halvarin Vba Table project"},
});

const tagTIPO_PROYECTO_VBA kTipos[] = {
    {1, "thisSystem", "SysUserLib", "{FB005457-3730-44C1-B142-48EE79635A75}", "{1212AB6E-E96E-43E1-8B11-D979A4EA5FF2}",
     "Software\\Kov\\Orvantis 2.0\\Vba\\Sistemas", IDS_DESC_PROYECTO_SISTEMA},
    {2, "thisIndicator", "OscUserLib", "{26B4BEF3-F6F6-46BD-AF59-3C2FA367981D}",
     "{C44FBAD3-31B4-42DF-BF22-46C0EA1950FE}", "Software\\Kov\\Orvantis 2.0\\Vba\\Osciladores",
     IDS_DESC_PROYECTO_OSCILADOR},
    {3, "thisStudy", "DrwUserLib", "{4D945E7D-2D8C-438D-A23F-1B4AA07C5340}", "{2E72332A-0EBA-4172-A1DC-71113074303D}",
     "Software\\Kov\\Orvantis 2.0\\Vba\\Painbars", IDS_DESC_PROYECTO_PAINBAR},
    {4, "thisTable", "TabUserLib", "{B44ED901-8F7B-43EC-9ECA-8576508B8FD7}", "{12FE0701-3024-454F-9C40-D1B23F14F661}",
     "Software\\Kov\\Orvantis 2.0\\Vba\\MacroTablas", IDS_DESC_PROYECTO_TABLA},
};

// Windows takes a backslash and number after a module's path as the resource number of a type
// library inside it: index 3 gives "<programa>\3".
std::string Ruta(const CString& programa, std::size_t indice) {
  return std::string(programa.View()) + "\\" + std::to_string(indice);
}

}  // namespace

const tagTIPO_PROYECTO_VBA* TiposProyectoVba(int* pCuantos) {
  if (pCuantos) *pCuantos = static_cast<int>(std::size(kTipos));
  return kTipos;
}

HRESULT RegistrarBibliotecasTipos(const CString& programa, const CString& carpetaAyuda, int* pEscritas) {
  // Set to zero first, so that after a failure it still tells how many libraries had been written
  // by then.
  if (pEscritas) *pEscritas = 0;
  const auto& bibliotecas = orv::com::userlib::ProgramLibraries();
  for (std::size_t i = 0; i < bibliotecas.size(); ++i) {
    // The list counts from 0 and the resources from 1. RegistrarServidor pairs the first library
    // with number 1, so the order of the list must not change on its own.
    const HRESULT hr =
        orv::com::RegisterTypeLibWhenChanged(*bibliotecas[i], Ruta(programa, i + 1), std::string(carpetaAyuda.View()));
    if (FAILED(hr)) return hr;
    // Another success code than S_OK means that nothing had to be written, so the library is not
    // counted.
    if (hr == S_OK && pEscritas) ++*pEscritas;
  }
  return S_OK;
}

HRESULT RegistrarServidor(const CString& programa, const CString& carpetaAyuda) {
  // Every entry of the object map has its description: no class keys.
  for (const orv::com::ClassRegistration& reg : orv::com::userlib::ObjectMap()) {
    if (!reg.description.empty()) continue;
    // Works on a copy because the map is constant and the program's path is known only at run
    // time.
    orv::com::ClassRegistration conServidor = reg;
    conServidor.server = std::string(programa.View());
    if (const HRESULT hr = orv::com::RegisterClassEntries(conServidor); FAILED(hr)) return hr;
  }
  const HRESULT hr = orv::com::RegisterTypeLibWhenChanged(*orv::com::userlib::ProgramLibraries().front(),
                                                          Ruta(programa, 1), std::string(carpetaAyuda.View()));
  // Folds the "nothing written" success into S_OK, so callers see either S_OK or a failure.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT DesregistrarServidor() {
  bool algo = false;
  for (const orv::com::ClassRegistration& reg : orv::com::userlib::ObjectMap()) {
    const HRESULT hr = orv::com::UnregisterClassEntries(reg.clsid);
    if (FAILED(hr)) return hr;
    algo = algo || hr == S_OK;
  }
  for (const orv::com::TypeLibDesc* biblioteca : orv::com::userlib::ProgramLibraries()) {
    const HRESULT hr = orv::com::UnregisterTypeLib(*biblioteca);
    if (FAILED(hr)) return hr;
    algo = algo || hr == S_OK;
  }
  return algo ? S_OK : S_FALSE;
}

HRESULT RegistrarTipoProyecto(CHostVba& host, const tagTIPO_PROYECTO_VBA& tipo) {
  CRuntimeVba* runtime = host.GetRuntime();
  if (!runtime) return E_UNEXPECTED;
  CString descripcion;
  AfxLoadString(tipo.idDescripcion, descripcion);
  const HRESULT hr = runtime->RegistrarTipoProyecto(tipo, descripcion);
  if (FAILED(hr)) return hr;
  return static_cast<HRESULT>(CrearClaveRegistro(tipo.claveHost));
}

HRESULT RegistrarTiposProyecto(CHostVba& host) {
  for (const tagTIPO_PROYECTO_VBA& tipo : kTipos) {
    const HRESULT hr = RegistrarTipoProyecto(host, tipo);
    // Only negative values end the loop. The result of creating the host key is passed on by a
    // plain cast, so a positive code such as 5 lets the next type go ahead, while E_UNEXPECTED
    // stops it.
    if (hr < 0) return hr;
  }
  return S_OK;
}
