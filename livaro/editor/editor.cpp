#include "editor/editor.h"

#include "appresources/appresources.h"
#include "base/exceptions.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "editor/guioneditor.h"
#include "editor/hojas.h"
#include "editor/ventanaeditor.h"
#include "ipc/bus.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/uimsgbox.h"
#include "ui/core/winapp.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>

namespace orv::livaro {
namespace {

// Runs a load that may throw the archive's exception on a damaged file.
template <class F>
bool Leer(F cargar) {
  try {
    return cargar() != 0;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

// The editor's application: bus messages for its endpoint are delivered on its thread, so a program
// that probes the bus is answered at once.
class CAppEditor : public CWinApp {
public:
  BOOL OnThreadMessage(MSG& msg) override {
    if (orv::ipc::HandleThreadMessage(msg)) return TRUE;
    return CWinApp::OnThreadMessage(msg);
  }
};

}  // namespace

CDatosEditor::CDatosEditor(std::string dir) : m_dir(std::move(dir)) {
  if (!m_dir.empty() && m_dir.back() != '/') m_dir.push_back('/');
}

CDatosEditor::~CDatosEditor() {
  if (m_layout) m_layout->Release();
}

bool CDatosEditor::Cargar(std::string* error) {
  const std::string rutas[] = {RutaGeneral("Vendors.txt"), RutaGeneral("Mercados.dat"), RutaGeneral("Simbolos.dat")};
  const bool leidos[] = {
      Leer([&] { return vendors.Load(rutas[0].c_str()); }),
      Leer([&] { return mercados.Load(rutas[1].c_str()); }),
      Leer([&] { return simbolos.Load(rutas[2].c_str()); }),
  };
  for (int i = 0; i < 3; ++i) {
    if (!leidos[i]) {
      if (error) *error = "No se puede leer el archivo " + rutas[i] + ". El editor de símbolos no se abre.";
      return false;
    }
  }
  return true;
}

bool CDatosEditor::AbrirLayout(std::string* error) {
  if (m_layout) return true;
  std::error_code ec;
  std::filesystem::create_directories(m_dir + "Livaro", ec);
  const std::string ruta = RutaLayout();
  constexpr DWORD kModo = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  HRESULT hr = StgOpenStorage(ruta.c_str(), nullptr, kModo, nullptr, 0, &m_layout);
  if (hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION) {
    if (error) *error = kTextoEditorAbierto;
    return false;
  }
  // A missing or damaged layout file is made anew: it only holds the grid's columns.
  if (FAILED(hr)) hr = StgCreateDocfile(ruta.c_str(), kModo | STGM_CREATE, 0, &m_layout);
  if (hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION) {
    if (error) *error = kTextoEditorAbierto;
    return false;
  }
  if (FAILED(hr)) {
    m_layout = nullptr;
    if (error) *error = "No se puede abrir el archivo " + ruta + ".";
    return false;
  }
  return true;
}

int EjecutarEditor(int argc, char** argv, const OpcionesEditor& opciones) {
  if (!orv::HayPantalla()) {
    std::fprintf(stderr, "%s\n", kTextoSinPantalla);
    return 1;
  }
  QApplication qapp(argc, argv);
  orv::EnsureQtApp();  // also puts LC_NUMERIC back to "C"
  orv::appresources::Registrar();
  SetMessageBoxCaption("Livaro");

  CGuionEditor guion(opciones.salida);
  std::string error;
  if (!opciones.guion.empty() && !guion.Cargar(opciones.guion, &error)) {
    std::fprintf(stderr, "livaro: %s\n", error.c_str());
    return 1;
  }
  if (opciones.guion.empty()) orv::InstallModalDriver();

  CDatosEditor datos(opciones.dir);
  if (!datos.Cargar(&error) || !datos.AbrirLayout(&error)) {
    AfxMessageBox(error.c_str(), MB_OK | MB_ICONSTOP);
    std::fprintf(stderr, "livaro: %s\n", error.c_str());
    return 1;
  }

  CAppEditor app;
  auto* ventana = new CVentanaEditor(datos, HojasEditor::Simbolo(), HojasEditor::Mercados());
  if (!ventana->Crear()) {
    std::fprintf(stderr, "livaro: no se pudo crear la ventana del editor\n");
    return 1;
  }
  app.m_pMainWnd = ventana;
  ventana->ShowWindow(SW_SHOW);
  ventana->UpdateWindow();
  // The main window goes while Qt and the editor's data are still there: the message loop may end
  // (a quit posted from elsewhere) with the window open, and taking it down later, after the
  // QApplication below or during the process's exit, would hide and delete widgets Qt no longer
  // serves, and leave the window reading data that is gone.
  const auto cerrarVentana = [&app] {
    if (CWnd* marco = app.m_pMainWnd; marco && marco->GetSafeHwnd()) marco->DestroyWindow();
    app.m_pMainWnd = nullptr;
  };
  if (opciones.guion.empty()) {
    const int resultado = app.Run();
    cerrarVentana();
    return resultado;
  }

  int resultado = guion.Ejecutar(app, *ventana);
  // A normal close once the script is done.
  if (CWnd* marco = app.m_pMainWnd; marco && marco->GetSafeHwnd()) marco->PostMessage(WM_CLOSE, 0, 0);
  app.Run();
  cerrarVentana();
  if (resultado == 0) resultado = guion.Terminar();
  return resultado;
}

}  // namespace orv::livaro
