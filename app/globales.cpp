/*
 * Opens the configuration storage and builds the windows and bitmaps the program shares, then
 * takes them down in an order that keeps the storage's data. The constructor goes through all its
 * steps even if the storage fails, and leaves the verdict in m_bValid for its creator to check.
 * Storage calls and the clock go through a replaceable set of functions, protected by a mutex and
 * completed with the real ones wherever a function is empty. Result codes become messages through
 * two tables, one for opening and one for creating. Two free functions show system errors and test
 * whether the registry store can be written.
 */
#include "app/globales.h"

#include "app/resource.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "chartengine/toolstring.h"
#include "profile/registry.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/syserror.h"
#include "ui/core/winapp.h"
#include "utilkit/appdir.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <utility>

namespace orv::app {
namespace {

// One result code and its message; the text is a literal, so pointers to it stay valid for the
// whole run.
struct Texto {
  HRESULT hr;
  const char* texto;
};

// A missing file and a lock violation have no entry here, because AbrirConfiguracion handles both
// before it consults this table.
constexpr Texto kAbrir[] = {
    {STG_E_INVALIDFUNCTION, "STG_E_INVALIDFUNCTION: Indicates STGM_DELETEONRELEASE specified in the grfMode parameter."},
    {STG_E_PATHNOTFOUND, "STG_E_PATHNOTFOUND: Specified path does not exist."},
    {STG_E_TOOMANYOPENFILES,
     "STG_E_TOOMANYOPENFILES: Indicates the storage object was not opened because there are too many open files."},
    {STG_E_ACCESSDENIED,
     "STG_E_ACCESSDENIED: Access denied because the caller has insufficient permission, or another caller has the "
     "file open and locked."},
    {STG_E_INSUFFICIENTMEMORY,
     "STG_E_INSUFFICIENTMEMORY: Indicates the storage object was not opened due to a lack of memory."},
    {STG_E_INVALIDPOINTER,
     "STG_E_INVALIDPOINTER: Indicates bad pointer in one of the parameters: snbExclude, pwcsName, pstgPriority, or "
     "ppStgOpen."},
    {STG_E_SHAREVIOLATION, "STG_E_SHAREVIOLATION: Access denied because another caller has the file open and locked."},
    {STG_E_FILEALREADYEXISTS, "STG_E_FILEALREADYEXISTS: Indicates the file exists but is not a storage object."},
    {STG_E_INVALIDNAME, "STG_E_INVALIDNAME: Indicates bad name in the pwcsName parameter."},
    {STG_E_INVALIDFLAG, "STG_E_INVALIDFLAG: Indicates bad flag combination in the grfMode parameter."},
    {STG_E_OLDFORMAT,
     "STG_E_OLDFORMAT:\tIndicates the storage object being opened was created by the Beta 1 storage provider. This "
     "format is no longer supported."},
    {STG_E_OLDDLL,
     "STG_E_OLDDLL: Indicates the DLL being used to open this storage object is a version prior to the one used to "
     "create it."},
};

// STG_S_CONVERTED is a success code, yet it has a text: the creating step shows a message for
// anything other than S_OK and still keeps the storage.
constexpr Texto kCrear[] = {
    {STG_E_TOOMANYOPENFILES,
     "STG_E_TOOMANYOPENFILES: Indicates the compound file was not created due to a lack of file handles."},
    {STG_E_ACCESSDENIED,
     "STG_E_ACCESSDENIED: Access denied because the caller has insufficient permission, or another caller has the "
     "file open and locked."},
    {STG_E_INSUFFICIENTMEMORY,
     "STG_E_INSUFFICIENTMEMORY: Indicates the compound file was not created due to a lack of memory."},
    {STG_E_INVALIDPOINTER,
     "STG_E_INVALIDPOINTER: Indicates bad pointer in the pwcsName parameter or the ppStgOpen parameter."},
    {STG_E_SHAREVIOLATION, "STG_E_SHAREVIOLATION: Access denied because another caller has the file open and locked."},
    {STG_E_LOCKVIOLATION, "STG_E_LOCKVIOLATION: Access denied because another caller has the file open and locked."},
    {STG_E_INVALIDFLAG, "STG_E_INVALIDFLAG: Indicates bad flag combination in the grfMode pointer."},
    {STG_E_FILEALREADYEXISTS,
     "STG_E_FILEALREADYEXISTS: Indicates the compound file already exists and grfMode is set to STGM_FAILIFTHERE."},
    {STG_E_INVALIDNAME, "STG_E_INVALIDNAME: Indicates bad name in the pwcsName parameter."},
    {STG_S_CONVERTED, "STG_S_CONVERTED: Indicates the specified file was successfully converted to Storage format."},
};

// Shown when creating the file gives a result its table does not list.
constexpr const char kErrorInesperado[] =
    "Error inesperado al abrir el archivo de configuraciones.\t\nProbablemente ya tenga abierta otra copia del "
    "programa.";
constexpr const char kSegundaCopia[] =
    "No es posible iniciar una segunda copia de Orvantis. Consulte al servicio técnico.";
constexpr const char kCarpeta[] = "Config/General/";
constexpr const char kArchivo[] = "Config.stg";
// Exclusive sharing keeps other openers out for as long as this storage is held.
constexpr DWORD kModo = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Taking the array by reference lets the compiler supply its length, so one search serves tables
// of different sizes. Null tells the caller to choose its own text or show none.
template <std::size_t N>
const char* Buscar(const Texto (&tabla)[N], HRESULT hr) {
  for (const Texto& t : tabla) {
    if (t.hr == hr) return t.texto;
  }
  return nullptr;
}

// Guards the installed functions below, which start out empty, meaning the real calls are used.
std::mutex g_almacenMutex;
CGlobales::Almacen g_almacen;

// Returns a complete copy, so the storage calls run without the lock held. Each function is filled
// in separately: replacing only the clock keeps the real open and create.
CGlobales::Almacen AlmacenActual() {
  CGlobales::Almacen defecto = CGlobales::AlmacenPorDefecto();
  std::lock_guard<std::mutex> lock(g_almacenMutex);
  CGlobales::Almacen a = g_almacen;
  if (!a.abrir) a.abrir = defecto.abrir;
  if (!a.crear) a.crear = defecto.crear;
  if (!a.ahora) a.ahora = defecto.ahora;
  return a;
}

}  // namespace

const char* MensajeAbrirStorage(HRESULT hr) { return Buscar(kAbrir, hr); }
const char* MensajeCrearStorage(HRESULT hr) { return Buscar(kCrear, hr); }

}  // namespace orv::app

// The order is part of the contract, since CargarBitmaps and GetBitmap use the same index. Each
// control takes three consecutive places, so an index is 3 * control + state: 7 = 3 * 2 + 1 is
// IDB_MAXIMIZAR_RESALTADO. A new id needs kNumBitmaps changed with it.
const std::array<UINT, CGlobales::kNumBitmaps>& CGlobales::IdsBitmaps() {
  static const std::array<UINT, kNumBitmaps> ids = {
      IDB_CERRAR,           IDB_CERRAR_RESALTADO,           IDB_CERRAR_PULSADO,
      IDB_MINIMIZAR,        IDB_MINIMIZAR_RESALTADO,        IDB_MINIMIZAR_PULSADO,
      IDB_MAXIMIZAR,        IDB_MAXIMIZAR_RESALTADO,        IDB_MAXIMIZAR_PULSADO,
      IDB_RESTAURAR,        IDB_RESTAURAR_RESALTADO,        IDB_RESTAURAR_PULSADO,
      IDB_FLECHA_DERECHA,   IDB_FLECHA_DERECHA_RESALTADO,   IDB_FLECHA_DERECHA_PULSADO,
      IDB_FLECHA_IZQUIERDA, IDB_FLECHA_IZQUIERDA_RESALTADO, IDB_FLECHA_IZQUIERDA_PULSADO,
  };
  return ids;
}

CGlobales::Almacen CGlobales::AlmacenPorDefecto() {
  Almacen a;
  a.abrir = [](const char* ruta, DWORD modo, IStorage** pp) {
    return StgOpenStorage(ruta, nullptr, modo, nullptr, 0, pp);
  };
  a.crear = [](const char* ruta, DWORD modo, IStorage** pp) { return StgCreateDocfile(ruta, modo, 0, pp); };
  a.ahora = [] { return std::time(nullptr); };
  return a;
}

CGlobales::Almacen CGlobales::SetAlmacen(Almacen almacen) {
  std::lock_guard<std::mutex> lock(orv::app::g_almacenMutex);
  // After the swap the parameter holds the former functions; returning them lets the caller put
  // them back later.
  std::swap(orv::app::g_almacen, almacen);
  return almacen;
}

// A storage failure does not cut construction short: the windows and bitmaps are still made, so
// the destructor has the same work to do in either case.
CGlobales::CGlobales() {
  m_pStorage = nullptr;
  m_bValid = TRUE;
  AbrirConfiguracion();

  // Both windows are created on the main window, so it should exist before this object is built.
  CWnd* principal = AfxGetMainWnd();
  m_pEditorPropiedades = new CEditorPropiedades();
  m_pEditorPropiedades->SetCaption("Configurar...");
  // The style leaves out WS_VISIBLE, so the frame stays hidden until something shows it.
  m_pEditorPropiedades->Create(principal, WS_POPUP | WS_CAPTION | WS_SYSMENU);
  m_pToolString = new CToolString(1, 0, 0);
  m_pToolString->Create(principal);

  CargarBitmaps();
}

CGlobales::~CGlobales() {
  if (m_pEditorPropiedades) {
    // The window is destroyed before its object is deleted, and only if it was really created.
    if (m_pEditorPropiedades->m_hWnd) m_pEditorPropiedades->DestroyWindow();
    delete m_pEditorPropiedades;
    m_pEditorPropiedades = nullptr;
  }
  if (m_pToolString) {
    if (m_pToolString->m_hWnd) m_pToolString->DestroyWindow();
    delete m_pToolString;
    m_pToolString = nullptr;
  }
  if (m_pStorage) {
    // The commit must come before the release, or changes still pending in the storage would be
    // lost.
    m_pStorage->Commit(STGC_DEFAULT);
    m_pStorage->Release();
    m_pStorage = nullptr;
    // Deleted only after the release, when this object no longer holds the file open. The flag is
    // set solely for the copy's own file, so Config.stg is never removed here.
    if (m_bArchivoPropio) orv::DeleteFile(std::string(m_strRutaStorage.View()));
  }
  for (CBitmap& b : m_bitmaps) b.DeleteObject();
}

// Tries to open the shared file and picks the next step from the result: use it, create it if
// missing, fall back to a private file if locked, or report the failure. Whichever branch runs,
// the last lines settle m_pStorage and m_bValid.
void CGlobales::AbrirConfiguracion() {
  using namespace orv::app;
  const CString carpeta = GetAppDirectory() + kCarpeta;
  // Without the folder there is nothing to open or create, so the storage stays null and no
  // message is shown.
  if (!VerifyPath(carpeta)) {
    m_bValid = FALSE;
    return;
  }
  const Almacen almacen = AlmacenActual();
  const CString ruta = carpeta + kArchivo;
  IStorage* storage = nullptr;
  HRESULT hr = almacen.abrir(ruta, kModo, &storage);
  if (SUCCEEDED(hr)) {
    m_strRutaStorage = ruta;
  } else if (hr == STG_E_FILENOTFOUND) {
    hr = almacen.crear(ruta, kModo, &storage);
    // Compared with S_OK and not with SUCCEEDED, so a success code such as STG_S_CONVERTED is also
    // told to the user, while the path below is still recorded.
    if (hr != S_OK) {
      const char* texto = MensajeCrearStorage(hr);
      AfxMessageBox(texto ? texto : kErrorInesperado, MB_OK);
    }
    if (SUCCEEDED(hr)) m_strRutaStorage = ruta;
  } else if (hr == STG_E_LOCKVIOLATION) {
    CString propio;
    // The clock's seconds make the name distinct: at 1700000000 the file is "Cfg1700000000.stg".
    propio.Format("%sCfg%lld.stg", carpeta.GetString(), static_cast<long long>(almacen.ahora()));
    hr = almacen.crear(propio, kModo, &storage);
    // Stricter than the branch above: any result other than S_OK makes the object invalid, even a
    // success code.
    if (hr != S_OK) {
      AfxMessageBox(kSegundaCopia, MB_OK);
      m_bValid = FALSE;
    }
    if (SUCCEEDED(hr)) {
      m_strRutaStorage = propio;
      m_bArchivoPropio = true;
    }
  } else if (const char* texto = MensajeAbrirStorage(hr)) {
    AfxMessageBox(texto, MB_OK);
  }
  m_pStorage = SUCCEEDED(hr) ? storage : nullptr;
  // A storage handed back together with a failure code would otherwise never be released.
  if (!SUCCEEDED(hr) && storage) storage->Release();
  // Joined with the former value, so a FALSE set earlier in this method is not undone by a success
  // code.
  m_bValid = (m_bValid && SUCCEEDED(hr)) ? TRUE : FALSE;
}

void CGlobales::CargarBitmaps() {
  const auto& ids = IdsBitmaps();
  for (int i = 0; i < kNumBitmaps; ++i) m_bitmaps[i].LoadBitmap(ids[i]);
}

void MostrarErrorSistema(DWORD codigo) {
  orv::MessageBoxRequest caja;
  caja.text = orv::SystemErrorText(codigo);
  caja.caption = "Error";
  caja.type = MB_OK | MB_ICONINFORMATION;
  orv::ShowMessageBox(caja);
}

// Asks the file system without writing anything. If the store exists, its own write permission
// decides; if not, the nearest existing folder above decides, since the missing ones would be made
// there. With no configuration folder the answer is FALSE.
BOOL EsAdministrador() {
  const std::string carpeta = orv::ConfigDirectory();
  if (carpeta.empty()) return FALSE;
  const std::string almacen = carpeta + "registry.txt";
  if (orv::FileExists(almacen)) return ::access(almacen.c_str(), W_OK) == 0 ? TRUE : FALSE;
  // No store yet: it is made in that folder, which is made in the nearest folder above that exists.
  std::filesystem::path existente = carpeta;
  // Climbs one level at a time: for "/a/b/c" with only "/a" present it tries "/a/b/c", "/a/b" and
  // then stops at "/a".
  while (!existente.empty() && !orv::DirectoryExists(existente.string())) {
    // The root is its own parent, so without this test the climb would never end if even the root
    // were not found.
    if (existente == existente.parent_path()) return FALSE;
    existente = existente.parent_path();
  }
  // A relative path with no existing folder ends up empty here; access then fails and the result
  // is FALSE.
  return ::access(existente.c_str(), W_OK) == 0 ? TRUE : FALSE;
}
