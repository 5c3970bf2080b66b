#include "editor/editor.h"

#include "appresources/appresources.h"
#include "base/exceptions.h"
#include "base/fields.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "editor/guioneditor.h"
#include "editor/hojas.h"
#include "editor/ventanaeditor.h"
#include "ipc/bus.h"
#include "symboleditor/datossimbolo.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/uimsgbox.h"
#include "ui/core/winapp.h"

#include <QApplication>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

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

// The kinds that have a sheet, and so may be added.
constexpr char kTiposConHoja[] = "FIVUD";
// The settings page's first values for a symbol that has none of its own yet (point value,
// minimum movement, days to load).
constexpr double kValorPunto = 1;
constexpr double kMovimientoMinimo = 125;
constexpr std::int32_t kDiasACargar = 500;

bool CaracterDeCodigo(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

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

bool CDatosEditor::ComprobarCodigo(const CString& codigo, const CString& mercado, std::string* error) {
  const std::string texto = codigo.Str();
  const auto fallo = [&](const std::string& motivo) {
    if (error) *error = motivo;
    return false;
  };
  constexpr std::size_t kLargoMaximo = sizeof(tagSIMBOLO::Codigo) - 1;
  if (texto.size() < 7)
    return fallo("El código «" + texto +
                 "» debe llevar el código del proveedor (2 caracteres), el del mercado (4) y el símbolo, "
                 "como 010001ACX.");
  if (texto.size() > kLargoMaximo)
    return fallo("El código «" + texto + "» tiene más de " + std::to_string(kLargoMaximo) + " caracteres.");
  for (char c : texto)
    if (!CaracterDeCodigo(c))
      return fallo("El código «" + texto + "» solo puede llevar letras sin acento, cifras, '.', '-' y '_'.");
  const CString vendor = codigo.Left(2), deMercado = codigo.Mid(2, 4);
  if (!vendors.IsItem(vendor))
    return fallo("El proveedor «" + vendor.Str() + "» del código " + texto + " no está en " +
                 RutaGeneral("Vendors.txt") + ".");
  if (!mercados.GetItemCodigo(deMercado))
    return fallo("El mercado «" + deMercado.Str() + "» del código " + texto + " no está en " +
                 RutaGeneral("Mercados.dat") + ".");
  if (!mercado.IsEmpty() && deMercado != mercado)
    return fallo("El código " + texto + " no es del mercado " + mercado.Str() + ".");
  if (simbolos.IsItem(codigo, deMercado))
    return fallo("Ya existe el símbolo " + texto + " en el mercado " + deMercado.Str() + ".");
  return true;
}

bool CDatosEditor::NuevoSimbolo(const std::string& codigo, const std::string& tipo, tagSIMBOLO& simbolo,
                                std::string* error) {
  const char letra = tipo.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(tipo[0]))) : 0;
  if (!letra || !std::strchr(kTiposConHoja, letra)) {
    if (error)
      *error = "El tipo «" + tipo + "» no tiene ficha: F (futuro), I (índice), V (valor), U (fondo) o D (divisa).";
    return false;
  }
  const CString texto(codigo.c_str());
  if (!ComprobarCodigo(texto, CString(), error)) return false;
  const CString vendor = texto.Left(2), mercado = texto.Mid(2, 4), ticker = texto.Mid(6);
  const st_mercado* m = mercados.GetItemCodigo(mercado);
  std::memset(&simbolo, 0, sizeof simbolo);
  orv::SetTextField(simbolo.Path, "Livaro/Datos/" + vendor + "/" + mercado + "/" + texto);
  orv::SetTextField(simbolo.DataVendor, orv::GetTextField(vendors.GetItem(vendor).Nombre));
  orv::SetTextField(simbolo.Nombre, ticker);
  simbolo.Tipo = letra;
  orv::SetTextField(simbolo.Codigo, texto);
  orv::SetTextField(simbolo.Mercado, mercado);
  std::memcpy(simbolo.Sesiones, m->Sesiones, sizeof simbolo.Sesiones);
  simbolo.Decimales = m->NumDecimales;
  orv::SetTextField(simbolo.ArchiveName, texto);
  orv::SetTextField(simbolo.TradingName, ticker);
  orv::SetTextField(simbolo.SimbolRoot, orv::symboleditor::TextoRaiz(texto));
  simbolo.TipoHorario = kHorarioLocal;
  simbolo.DifHoraria = m->DifHoraria;
  simbolo.PointValue = kValorPunto;
  simbolo.DailyLimit = kDiasACargar;
  simbolo.MinMovement = kMovimientoMinimo;
  simbolo.BDFD = simbolo.BDMinuto = simbolo.BDTicks = 1;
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
  std::optional<tagSIMBOLO> nuevo;
  bool listo = datos.Cargar(&error);
  if (listo && !opciones.nuevo.empty()) listo = datos.NuevoSimbolo(opciones.nuevo, opciones.tipo, nuevo.emplace(), &error);
  if (!listo || !datos.AbrirLayout(&error)) {
    AfxMessageBox(error.c_str(), MB_OK | MB_ICONSTOP);
    std::fprintf(stderr, "livaro: %s\n", error.c_str());
    return 1;
  }
  // The script's answers wait for the dialogs before any of them opens (the new symbol's sheet).
  if (int fallo = guion.Preparar(); fallo != 0) return fallo;

  CAppEditor app;
  auto* ventana = new CVentanaEditor(datos, HojasEditor::Simbolo(), HojasEditor::Mercados());
  if (!ventana->Crear()) {
    std::fprintf(stderr, "livaro: no se pudo crear la ventana del editor\n");
    return 1;
  }
  app.m_pMainWnd = ventana;
  ventana->ShowWindow(SW_SHOW);
  ventana->UpdateWindow();
  if (nuevo) ventana->PedirAlta(*nuevo);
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
