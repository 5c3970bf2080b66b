// CGlobales: what the program's windows share, created once per run by the start-up and deleted
// by the main frame's close.
//
//   - the configuration storage "<dir>/Config/General/Config.stg", open read-write and exclusive
//     for as long as the object lives (the chart engines, the positions dialog, the flow
//     designer's pane and the alerts frame keep their settings in it);
//   - the property-editor frame "Configurar..." (created hidden on the main window);
//   - the inspector window (the chart engine's CToolString, a floating tool window made hidden on
//     the main window), one for every chart;
//   - the eighteen caption-button and arrow bitmaps handed to every chart engine.
//
// Opening the storage. A missing file is created empty. A file that another running copy holds
// (STG_E_LOCKVIOLATION) makes this copy work with a storage of its own, "Cfg<seconds>.stg" in the
// same folder, for this run: the file is committed and then deleted when the object goes, so such
// files never pile up. Every other failure shows its message (the storage's own English texts, as
// the tables in globales.cpp give them) and leaves m_bValid at 0, which ends the start-up.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "storage/storage.h"
#include "ui/gdi/gdi.h"

#include <array>
#include <ctime>
#include <functional>

class CEditorPropiedades;
class CToolString;
class CWnd;

class CGlobales {
public:
  static constexpr int kNumBitmaps = 18;
  // The bitmaps' resource ids in the order of the array.
  static const std::array<UINT, kNumBitmaps>& IdsBitmaps();

  // The storage calls and the clock the opening uses; tests replace them.
  struct Almacen {
    std::function<HRESULT(const char* ruta, DWORD modo, IStorage** pp)> abrir;
    std::function<HRESULT(const char* ruta, DWORD modo, IStorage** pp)> crear;
    std::function<std::time_t()> ahora;
  };
  static Almacen AlmacenPorDefecto();
  // Installs the calls the next objects use (empty functions: the real ones) and returns the
  // previous ones.
  static Almacen SetAlmacen(Almacen almacen);

  // Builds everything; the caller reads m_bValid.
  CGlobales();
  // The property editor's window goes, then the tool-string window; the storage is committed and
  // released (a second copy's own file is then deleted); then the bitmaps.
  ~CGlobales();
  CGlobales(const CGlobales&) = delete;
  CGlobales& operator=(const CGlobales&) = delete;

  void AbrirConfiguracion();
  void CargarBitmaps();

  IStorage* GetStorage() const { return m_pStorage; }
  CEditorPropiedades* GetEditorPropiedades() const { return m_pEditorPropiedades; }
  CToolString* GetToolString() const { return m_pToolString; }
  CBitmap* GetBitmap(int indice) { return indice >= 0 && indice < kNumBitmaps ? &m_bitmaps[indice] : nullptr; }
  // The storage file in use ("Config.stg", or the second copy's own file); empty when none.
  const CString& GetRutaStorage() const { return m_strRutaStorage; }

  IStorage* m_pStorage = nullptr;
  BOOL m_bValid = TRUE;
  CEditorPropiedades* m_pEditorPropiedades = nullptr;
  CToolString* m_pToolString = nullptr;
  std::array<CBitmap, kNumBitmaps> m_bitmaps;

private:
  CString m_strRutaStorage;
  bool m_bArchivoPropio = false;  // the second copy's "Cfg<seconds>.stg"
};

// Message box, no owner, caption "Error", information icon, with the system's text for the code.
void MostrarErrorSistema(DWORD codigo);
// TRUE when the user may register the program's classes and libraries: on this platform every
// registration goes to the user's own registry store, so this is whether that store can be
// written.
BOOL EsAdministrador();

namespace orv::app {
// The message of the storage tables for a result of opening (abrir) or of creating the file
// after it was missing; null when the table has none.
const char* MensajeAbrirStorage(HRESULT hr);
const char* MensajeCrearStorage(HRESULT hr);
}  // namespace orv::app
