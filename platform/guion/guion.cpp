// The script reader, the action table and the actions every picture tool shares.
#include "guion/guion.h"

#include "base/fsys.h"
#include "base/msgbox.h"
#include "grid/ugctrl.h"
#include "profile/profile.h"
#include "ui/controls/controls.h"
#include "ui/controls/ctrlconst.h"
#include "ui/dialogs/dialog.h"
#include "ui/docview/mdi.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/core/userinput.h"
#include "ui/core/winapp.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"
#include "utilkit/appdir.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <strings.h>
#include <thread>

namespace orv::guion {
namespace {

std::map<std::string, Accion>& Tabla();

// ---- words --------------------------------------------------------------------------------------

// A menu text as a script names it: without '&' and without what follows a tab.
std::string TextoMenu(const CString& texto) {
  std::string s(texto.View());
  if (const auto tab = s.find('\t'); tab != std::string::npos) s.resize(tab);
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  return s;
}

UINT BuscarEnMenu(const std::vector<MenuItemTemplate>& items, const std::string& texto) {
  for (const MenuItemTemplate& item : items) {
    if (item.flags & MF_POPUP) {
      if (const UINT id = BuscarEnMenu(item.items, texto)) return id;
    } else if (!(item.flags & MF_SEPARATOR) && strcasecmp(TextoMenu(item.text).c_str(), texto.c_str()) == 0) {
      return item.id;
    }
  }
  return 0;
}

// A command by number or by its text in the program's main menu; 0 when neither.
UINT Comando(const Contexto& ctx, const std::string& palabra) {
  long long n = 0;
  if (Entero(palabra, n) && n > 0 && n <= 0xFFFF) return static_cast<UINT>(n);
  const MenuTemplate* menu = ctx.menuPrincipal ? FindMenu(ctx.menuPrincipal) : nullptr;
  return menu ? BuscarEnMenu(menu->items, palabra) : 0;
}

void Redibujar(HWND ventana) {
  if (CWnd* w = CWnd::FromHandle(ventana)) {
    w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    w->UpdateWindow();
  }
}


// The window with the program's other visible top-level windows (the property editor, the data
// inspector, a box) drawn over it where they lie on the screen, as the user sees them.
bool GuardarImagenConEmergentes(HWND ventana, const std::string& ruta) {
  if (!ventana) return false;
  const std::vector<HWND> encima = orv::TopLevelWindows();
  for (HWND h : encima)
    if (h == ventana || ::IsWindowVisible(h)) Redibujar(h);
  Asentar();
  QImage imagen = orv::ComposeWindowImage(ventana);
  RECT base{};
  ::GetWindowRect(ventana, &base);
  QPainter pintor(&imagen);
  // Topmost first: drawn from the bottom up.
  for (auto it = encima.rbegin(); it != encima.rend(); ++it) {
    if (*it == ventana || !::IsWindowVisible(*it)) continue;
    RECT rc{};
    ::GetWindowRect(*it, &rc);
    pintor.drawImage(rc.left - base.left, rc.top - base.top, orv::ComposeWindowImage(*it));
  }
  pintor.end();
  return orv::SaveImagePng(imagen, ruta.c_str());
}

// The whole screen: every visible top-level window of the program where it lies, in Z order.
bool GuardarPantalla(const std::string& ruta) {
  for (HWND h : orv::TopLevelWindows())
    if (::IsWindowVisible(h)) Redibujar(h);
  Asentar();
  return orv::SaveImagePng(orv::ComposeScreenImage(), ruta.c_str());
}

// ---- answering dialogs --------------------------------------------------------------------------

bool EsCasilla(CWnd* control) {
  if (!dynamic_cast<CButton*>(control)) return false;
  const DWORD tipo = control->GetStyle() & 0x0F;
  return tipo == BS_CHECKBOX || tipo == BS_AUTOCHECKBOX || tipo == BS_3STATE || tipo == BS_AUTO3STATE ||
         tipo == BS_RADIOBUTTON || tipo == BS_AUTORADIOBUTTON;
}

CWnd* BotonPorTexto(CDialog& dlg, const std::string& texto) {
  long long id = 0;
  if (Entero(texto, id)) return dlg.GetDlgItem(static_cast<int>(id));
  for (CWnd* hijo = dlg.GetWindow(GW_CHILD); hijo; hijo = hijo->GetWindow(GW_HWNDNEXT)) {
    CString t;
    hijo->GetWindowText(t);
    if (strcasecmp(TextoMenu(t).c_str(), texto.c_str()) == 0) return hijo;
  }
  return nullptr;
}

// A drop-down list (a combo box without an edit field).
CComboBox* ListaDesplegable(CWnd* control) {
  auto* combo = dynamic_cast<CComboBox*>(control);
  return combo && (combo->GetStyle() & 3) == CBS_DROPDOWNLIST ? combo : nullptr;
}

// The entry of that text chosen as a click on it in the opened list does: the list opens, the
// entry becomes the selection, the dialog hears the change and the choice, the list closes.
std::string ElegirEntrada(CDialog& dlg, CComboBox& lista, const std::string& texto) {
  const int i = lista.FindStringExact(-1, texto.c_str());
  if (i < 0) return "la lista " + std::to_string(lista.GetDlgCtrlID()) + " no tiene \"" + texto + "\"";
  lista.SetFocus();
  lista.ShowDropDown(TRUE);
  lista.SetCurSel(i);
  const LPARAM ventana = reinterpret_cast<LPARAM>(lista.GetSafeHwnd());
  for (const UINT aviso : {CBN_SELCHANGE, CBN_SELENDOK})
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(lista.GetDlgCtrlID(), aviso), ventana);
  lista.ShowDropDown(FALSE);
  return {};
}

// "celda:COLUMNA,FILA": a click on that cell of a grid of the dialog, where the user sees it.
std::string PulsarCeldaRejilla(CWnd* control, const std::string& celda) {
  auto* rejilla = dynamic_cast<CUGCtrl*>(control);
  if (!rejilla || !rejilla->m_CUGGrid) return "el control " + std::to_string(control->GetDlgCtrlID()) + " no es una rejilla";
  const auto coma = celda.find(',');
  long long col = 0, fila = 0;
  if (coma == std::string::npos || !Entero(celda.substr(0, coma), col) || !Entero(celda.substr(coma + 1), fila))
    return "se esperaba celda:COLUMNA,FILA: " + celda;
  RECT r{};
  if (rejilla->GetCellRect(static_cast<int>(col), static_cast<long>(fila), &r) != UG_SUCCESS) {
    // As a user scrolls to a cell that lies past the grid's window.
    rejilla->SetLeftCol(static_cast<int>(col));
    rejilla->SetTopRow(static_cast<long>(fila));
    orv::input::Settle();
  }
  if (rejilla->GetCellRect(static_cast<int>(col), static_cast<long>(fila), &r) != UG_SUCCESS)
    return "la celda " + celda + " de la rejilla " + std::to_string(control->GetDlgCtrlID()) + " no se ve";
  // A cell cut by the window's edge is scrolled in as far as it goes, then pressed where it is seen.
  RECT area{};
  rejilla->m_CUGGrid->GetClientRect(&area);
  if (r.right > area.right || r.bottom > area.bottom) {
    if (r.right > area.right) rejilla->SetLeftCol(static_cast<int>(col));
    if (r.bottom > area.bottom) rejilla->SetTopRow(static_cast<long>(fila));
    orv::input::Settle();
    rejilla->GetCellRect(static_cast<int>(col), static_cast<long>(fila), &r);
  }
  r.right = std::min(r.right, area.right);
  r.bottom = std::min(r.bottom, area.bottom);
  orv::input::Click(rejilla->m_CUGGrid->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return {};
}

CWnd* BuscarControl(CWnd& padre, int id, bool visible) {
  if (CWnd* control = padre.GetDlgItem(id); control && (!visible || control->IsWindowVisible())) return control;
  for (CWnd* hijo = padre.GetWindow(GW_CHILD); hijo; hijo = hijo->GetWindow(GW_HWNDNEXT)) {
    if (visible && !hijo->IsWindowVisible()) continue;
    if (CWnd* control = BuscarControl(*hijo, id, visible)) return control;
  }
  return nullptr;
}

// A control of the dialog by its id: a child of the dialog, or one placed inside another control
// (a grid inside its frame, a page of a property sheet). The one the user sees wins when the
// hidden pages of a sheet have controls of the same id.
CWnd* ControlDialogo(CWnd& padre, int id) {
  if (CWnd* control = BuscarControl(padre, id, true)) return control;
  return BuscarControl(padre, id, false);
}

// One step of an answer: a control's value, or a wait (id 0) of so many milliseconds.
struct PasoRespuesta {
  int id = 0;
  std::string valor;
  long long espera = 0;
};

struct RespuestaDialogo {
  int linea = 0;
  std::vector<PasoRespuesta> pasos;
  std::string foto;
  std::string boton;
};

constexpr std::string_view kCelda = "celda:";

void Responder(Contexto& ctx, CDialog& dlg, const RespuestaDialogo& r) {
  auto fallo = [&](const std::string& motivo) { ctx.fallosDiferidos.emplace_back(r.linea, motivo); };
  for (const PasoRespuesta& paso : r.pasos) {
    if (paso.id == 0) {
      Esperar(paso.espera);
      continue;
    }
    const std::string& texto = paso.valor;
    CWnd* control = ControlDialogo(dlg, paso.id);
    if (!control) {
      fallo("el diálogo no tiene el control " + std::to_string(paso.id));
      continue;
    }
    std::string motivo;
    if (texto.rfind(kCelda, 0) == 0) {
      motivo = PulsarCeldaRejilla(control, texto.substr(kCelda.size()));
    } else if (EsCasilla(control)) {
      const bool marcar = texto != "0";
      const bool marcada = control->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (marcar != marcada) orv::input::Click(control->GetSafeHwnd());
    } else if (CComboBox* lista = ListaDesplegable(control)) {
      motivo = ElegirEntrada(dlg, *lista, texto);
    } else {
      orv::input::Fill(control->GetSafeHwnd(), texto.c_str());
    }
    if (!motivo.empty()) fallo(motivo);
    orv::input::Settle();
  }
  if (!r.foto.empty() && !GuardarImagen(dlg.GetSafeHwnd(), RutaSalida(ctx, r.foto)))
    fallo("no se pudo escribir " + RutaSalida(ctx, r.foto));
  CWnd* boton = BotonPorTexto(dlg, r.boton);
  if (!boton) {
    fallo("el diálogo no tiene el botón " + r.boton);
    return;
  }
  orv::input::Click(boton->GetSafeHwnd());
  orv::input::Settle();
}

std::string AccionAnswer(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.empty()) return "falta el diálogo";
  ScriptedUiDriver* driver = dynamic_cast<ScriptedUiDriver*>(GetModalDriver());
  if (!driver) return "no hay conductor de diálogos";
  if (a[0] == "caja") {
    static const std::map<std::string, int> kBotones = {
        {"IDOK", IDOK}, {"IDYES", IDYES}, {"IDNO", IDNO}, {"IDCANCEL", IDCANCEL}};
    if (a.size() != 2 || !kBotones.count(a[1])) return "uso: answer caja IDOK|IDYES|IDNO|IDCANCEL";
    driver->Answer(kBotones.at(a[1]));
    return {};
  }
  if (a[0] == "archivo") {
    if (a.size() != 2) return "uso: answer archivo RUTA|cancelar";
    // A relative path names a file in the scratch application directory, as `open` does.
    if (a[1] == "cancelar") driver->CancelCommonDialog();
    else driver->AnswerFile(a[1].front() == '/' ? a[1] : std::string(GetAppDirectory().View()) + a[1]);
    return {};
  }
  long long plantilla = 0;
  // A property sheet is built from its pages, not from a template of its own: "hoja" names it.
  if (a[0] == "hoja") plantilla = 0;
  else if (!Entero(a[0], plantilla) || plantilla <= 0) return "el diálogo se nombra por su número (o hoja): " + a[0];
  if (a.size() < 2) return "falta el botón que pulsar";
  RespuestaDialogo r;
  r.linea = ctx.lineaActual;
  r.boton = a.back();
  for (std::size_t i = 1; i + 1 < a.size(); ++i) {
    const std::string& w = a[i];
    const auto igual = w.find('=');
    if (igual == std::string::npos) return "se esperaba CONTROL=TEXTO, shot= o wait=: " + w;
    const std::string clave = w.substr(0, igual);
    const std::string valor = w.substr(igual + 1);
    long long n = 0;
    if (clave == "shot") {
      r.foto = valor;
    } else if (clave == "wait") {
      if (!Entero(valor, n) || n < 0) return "wait= pide milisegundos: " + valor;
      r.pasos.push_back({0, {}, n});
    } else if (Entero(clave, n) && n > 0) {
      r.pasos.push_back({static_cast<int>(n), valor, 0});
    } else {
      return "control desconocido: " + clave;
    }
  }
  ctx.respuestasDialogo[static_cast<UINT>(plantilla)].push_back(
      [&ctx, r](CDialog& dlg) { Responder(ctx, dlg, r); });
  return {};
}

// ---- the other actions --------------------------------------------------------------------------

std::string AccionProfile(Contexto&, const std::vector<std::string>& a) {
  if (a.size() != 3) return "uso: profile SECCION CLAVE VALOR";
  long long n = 0;
  const BOOL ok = Entero(a[2], n) && n >= INT32_MIN && n <= INT32_MAX
                      ? orv::AppProfile().WriteProfileInt(a[0].c_str(), a[1].c_str(), static_cast<int>(n))
                      : orv::AppProfile().WriteProfileString(a[0].c_str(), a[1].c_str(), a[2].c_str());
  return ok ? std::string() : "no se pudo escribir el perfil";
}

std::string AccionCommand(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1) return "uso: command ID|TEXTO";
  const UINT id = Comando(ctx, a[0]);
  if (!id) return "no hay tal orden en el menú principal: " + a[0];
  CWnd* marco = ctx.app ? ctx.app->m_pMainWnd : nullptr;
  if (!marco || !marco->GetSafeHwnd()) return "no hay ventana principal";
  marco->PostMessage(WM_COMMAND, id, 0);
  Asentar();
  return {};
}

// A path relative to the scratch application directory names a file there, made empty when it is
// missing (an empty chart template, say); "tools/..." names a file of the source tree, copied into
// the scratch's Documentos/ and opened from there; an absolute path is opened as it is.
std::string AccionOpen(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1) return "uso: open RUTA";
  if (!ctx.app) return "el programa no está en marcha";
  std::string ruta = a[0];
  if (ruta.rfind("tools/", 0) == 0) {
    const std::string carpeta = std::string(GetAppDirectory().View()) + "Documentos/";
    const std::string copia = carpeta + ruta.substr(ruta.rfind('/') + 1);
    if (!orv::CreateDirectoryTree(carpeta) || !orv::CopyFile(orv::BuildSourceTree() + "/" + ruta, copia, false))
      return "no se pudo copiar " + ruta + " a " + carpeta;
    ruta = copia;
  } else if (!ruta.empty() && ruta.front() != '/') {
    ruta = std::string(GetAppDirectory().View()) + ruta;
    if (!orv::PathExists(ruta)) {
      orv::CreateDirectoryTree(ruta.substr(0, ruta.rfind('/') + 1));
      if (!orv::AtomicWriteFile(ruta, "")) return "no se pudo crear " + ruta;
    }
  }
  ctx.app->OpenDocumentFile(ruta.c_str());
  Asentar();
  return {};
}

std::string AccionWait(Contexto&, const std::vector<std::string>& a) {
  long long ms = 0;
  if (a.size() != 1 || !Entero(a[0], ms) || ms < 0) return "uso: wait MILISEGUNDOS";
  Esperar(ms);
  return {};
}

std::string AccionIdle(Contexto& ctx, const std::vector<std::string>& a) {
  if (!a.empty()) return "uso: idle";
  for (int vuelta = 0; vuelta < 100; ++vuelta) {
    MSG m;
    const int hechos = orv::PumpPendingMessages();
    LONG n = 0;
    while (ctx.app && ctx.app->OnIdle(n)) ++n;
    if (hechos == 0 && !orv::PeekNextMessage(m, false)) return {};
  }
  return {};
}

std::string AccionShot(Contexto& ctx, const std::vector<std::string>& a) {
  const bool porTitulo = a.size() == 3 && a[1] == "ventana";
  if (a.empty() || (a.size() > 2 && !porTitulo) ||
      (a.size() == 2 && a[1] != "activa" && a[1] != "emergentes" && a[1] != "pantalla"))
    return "uso: shot ARCHIVO.png [activa|emergentes|pantalla|ventana TITULO]";
  // The picture shows the program as the user sees it once it is idle: the menu bar follows the
  // active window and the bars' items their state only at idle time.
  AccionIdle(ctx, {});
  CWnd* marco = ctx.app ? ctx.app->m_pMainWnd : nullptr;
  if (!marco || !marco->GetSafeHwnd()) return "no hay ventana principal";
  HWND ventana = marco->GetSafeHwnd();
  const bool emergentes = a.size() == 2 && a[1] == "emergentes";
  if (a.size() == 2 && a[1] == "pantalla") {
    const std::string ruta = RutaSalida(ctx, a[0]);
    if (!GuardarPantalla(ruta)) return "no se pudo escribir " + ruta;
    std::printf("%s\n", ruta.c_str());
    return {};
  }
  if (porTitulo) {
    // A top-level window of the program other than the main one (the code editor), by the start
    // of its title.
    ventana = nullptr;
    for (HWND h : TopLevelWindows()) {
      CWnd* w = CWnd::FromHandle(h);
      if (!w || !w->IsWindowVisible()) continue;
      CString titulo;
      w->GetWindowText(titulo);
      if (std::string_view(titulo.View()).substr(0, a[2].size()) == a[2]) {
        ventana = h;
        break;
      }
    }
    if (!ventana) return "no hay ninguna ventana visible cuyo título empiece por «" + a[2] + "»";
  } else if (a.size() == 2 && !emergentes) {
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(marco);
    CWnd* activa = mdi ? mdi->MDIGetActive() : nullptr;
    if (!activa) return "no hay ventana de documento activa";
    ventana = activa->GetSafeHwnd();
  }
  const std::string ruta = RutaSalida(ctx, a[0]);
  if (!(emergentes ? GuardarImagenConEmergentes(ventana, ruta) : GuardarImagen(ventana, ruta)))
    return "no se pudo escribir " + ruta;
  std::printf("%s\n", ruta.c_str());
  return {};
}

// The keys of a `key` line: characters are typed as they are; {Esc}, {Enter}, {Tab}, {Del} and
// {F1}..{F12} are those keys; '^' holds Ctrl down for the key after it (^{F12}, ^o).
std::string AccionKey(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.empty()) return "uso: key TECLAS";
  static const std::map<std::string, UINT> kTeclas = {
      {"Esc", VK_ESCAPE}, {"Enter", VK_RETURN}, {"Tab", VK_TAB}, {"Del", VK_DELETE}};
  // Keys go to the window that has the focus, as a user's do; with none, the program's window.
  if (!::GetFocus() && ctx.app && ctx.app->m_pMainWnd) ::SetFocus(ctx.app->m_pMainWnd->GetSafeHwnd());
  std::string texto;
  for (std::size_t i = 0; i < a.size(); ++i) texto += (i ? " " : "") + a[i];
  bool control = false;
  for (std::size_t i = 0; i < texto.size();) {
    if (texto[i] == '^') {
      control = true;
      ++i;
      continue;
    }
    UINT vk = 0;
    if (texto[i] == '{') {
      const std::size_t fin = texto.find('}', i);
      if (fin == std::string::npos) return "falta '}' en " + texto;
      const std::string nombre = texto.substr(i + 1, fin - i - 1);
      long long f = 0;
      if (auto it = kTeclas.find(nombre); it != kTeclas.end()) vk = it->second;
      else if (nombre.size() > 1 && nombre[0] == 'F' && Entero(nombre.substr(1), f) && f >= 1 && f <= 12)
        vk = VK_F1 + static_cast<UINT>(f - 1);
      else return "tecla desconocida: {" + nombre + "}";
      i = fin + 1;
    } else if (control) {
      const unsigned char c = static_cast<unsigned char>(texto[i++]);
      vk = static_cast<UINT>(std::toupper(c));
    } else {
      // One character (with its UTF-8 continuation bytes).
      std::size_t n = 1;
      while (i + n < texto.size() && (static_cast<unsigned char>(texto[i + n]) & 0xC0) == 0x80) ++n;
      orv::input::Type(texto.substr(i, n).c_str());
      i += n;
      continue;
    }
    orv::input::Key(vk, false, control);
    control = false;
  }
  Asentar();
  return {};
}

std::map<std::string, Accion>& Tabla() {
  static std::map<std::string, Accion> tabla = {
      {"profile", {"profile", true, AccionProfile}}, {"answer", {"answer", true, AccionAnswer}},
      {"command", {"command", false, AccionCommand}}, {"open", {"open", false, AccionOpen}},
      {"wait", {"wait", false, AccionWait}},          {"idle", {"idle", false, AccionIdle}},
      {"shot", {"shot", false, AccionShot}},          {"key", {"key", false, AccionKey}},
  };
  return tabla;
}

std::mutex g_tablaMutex;

}  // namespace

void Esperar(long long ms) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < fin) {
    orv::PumpPendingMessages();
    orv::WaitForInput(10);
  }
}

QImage ImagenDeVentana(HWND ventana) {
  Redibujar(ventana);
  Asentar();
  return orv::ComposeWindowImage(ventana);
}

bool GuardarImagen(HWND ventana, const std::string& ruta) {
  return ventana && orv::SaveImagePng(ImagenDeVentana(ventana), ruta.c_str());
}

void HastaReposo(Contexto& contexto) { AccionIdle(contexto, {}); }

std::string CarpetaSalida(const std::string& nombre) {
  std::error_code ec;
  std::filesystem::create_directories(nombre.empty() ? "." : nombre, ec);
  std::string salida = std::filesystem::absolute(nombre.empty() ? "." : nombre, ec).string();
  if (salida.empty() || salida.back() != '/') salida += '/';
  return salida;
}

bool CargarGuion(const std::string& ruta, std::vector<Linea>& lineas, std::string* error, int* lineaError) {
  std::ifstream archivo(ruta, std::ios::binary);
  if (!archivo) {
    if (error) *error = "no se pudo leer " + ruta;
    if (lineaError) *lineaError = 0;
    return false;
  }
  std::stringstream texto;
  texto << archivo.rdbuf();
  if (!LeerGuion(texto.str(), lineas, error, lineaError)) return false;
  for (const Linea& l : lineas) {
    if (!BuscarAccion(l.palabras.front())) {
      if (error) *error = "acción desconocida: " + l.palabras.front();
      if (lineaError) *lineaError = l.numero;
      return false;
    }
  }
  return true;
}

void ResponderDialogos(ScriptedUiDriver& driver, Contexto& ctx, const std::string& programa) {
  driver.SetDialogResponder([&ctx, programa](CDialog& dlg) {
    auto& cola = ctx.respuestasDialogo[dlg.GetTemplateId()];
    if (!cola.empty()) {
      auto respuesta = std::move(cola.front());
      cola.erase(cola.begin());
      respuesta(dlg);
      return;
    }
    CString titulo;
    dlg.GetWindowText(titulo);
    std::fprintf(stderr, "%s: diálogo %u sin respuesta: \"%s\"\n", programa.c_str(), dlg.GetTemplateId(),
                 titulo.GetString());
    orv::FinishUnattended(dlg);
  });
  driver.SetResponder([programa](const orv::MessageBoxRequest& caja) {
    std::fprintf(stderr, "%s: caja sin respuesta: \"%s\": %s\n", programa.c_str(), caja.caption.c_str(),
                 caja.text.c_str());
    return orv::DefaultButton(caja.type);
  });
}

bool EjecutarLineas(Contexto& ctx, const std::vector<Linea>& lineas, std::size_t desde, int* lineaFallo,
                    std::string* motivo) {
  for (std::size_t i = desde; i < lineas.size(); ++i) {
    const Linea& l = lineas[i];
    ctx.lineaActual = l.numero;
    const std::vector<std::string> args(l.palabras.begin() + 1, l.palabras.end());
    const Accion* accion = BuscarAccion(l.palabras.front());
    std::string r = accion ? accion->ejecutar(ctx, args) : "acción desconocida: " + l.palabras.front();
    if (!r.empty()) {
      if (lineaFallo) *lineaFallo = l.numero;
      if (motivo) *motivo = std::move(r);
      return false;
    }
    if (!ctx.fallosDiferidos.empty()) {
      if (lineaFallo) *lineaFallo = ctx.fallosDiferidos.front().first;
      if (motivo) *motivo = ctx.fallosDiferidos.front().second;
      return false;
    }
  }
  return true;
}

bool ComprobarFinal(const Contexto& ctx, int* lineaFallo, std::string* motivo) {
  if (!ctx.fallosDiferidos.empty()) {
    if (lineaFallo) *lineaFallo = ctx.fallosDiferidos.front().first;
    if (motivo) *motivo = ctx.fallosDiferidos.front().second;
    return false;
  }
  for (const auto& [plantilla, cola] : ctx.respuestasDialogo) {
    if (!cola.empty()) {
      if (lineaFallo) *lineaFallo = 0;
      if (motivo) *motivo = "nadie abrió el diálogo " + std::to_string(plantilla) + " que el guion contestaba";
      return false;
    }
  }
  return true;
}

void Asentar() {
  for (int i = 0; i < 4; ++i) orv::PumpPendingMessages();
}

bool Entero(const std::string& texto, long long& valor) {
  if (texto.empty()) return false;
  const char* fin = texto.data() + texto.size();
  const auto r = std::from_chars(texto.data(), fin, valor);
  return r.ec == std::errc() && r.ptr == fin;
}

void RegistrarAccion(Accion accion) {
  std::lock_guard<std::mutex> lock(g_tablaMutex);
  Tabla()[accion.nombre] = std::move(accion);
}

const Accion* BuscarAccion(const std::string& nombre) {
  std::lock_guard<std::mutex> lock(g_tablaMutex);
  const auto it = Tabla().find(nombre);
  return it == Tabla().end() ? nullptr : &it->second;
}

std::string RutaSalida(const Contexto& contexto, const std::string& nombre) {
  if (!nombre.empty() && nombre.front() == '/') return nombre;
  return contexto.salida + nombre;
}

bool LeerGuion(const std::string& texto, std::vector<Linea>& lineas, std::string* error, int* lineaError) {
  int numero = 0;
  std::size_t inicio = 0;
  while (inicio <= texto.size()) {
    std::size_t fin = texto.find('\n', inicio);
    if (fin == std::string::npos) fin = texto.size();
    std::string linea = texto.substr(inicio, fin - inicio);
    inicio = fin + 1;
    ++numero;
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    const auto primero = linea.find_first_not_of(" \t");
    if (primero == std::string::npos || linea[primero] == '#') {
      if (fin == texto.size()) break;
      continue;
    }
    Linea l;
    l.numero = numero;
    std::string palabra;
    bool enPalabra = false, entreComillas = false;
    for (char c : linea) {
      if (c == '"') {
        entreComillas = !entreComillas;
        enPalabra = true;
      } else if ((c == ' ' || c == '\t') && !entreComillas) {
        if (enPalabra) l.palabras.push_back(palabra);
        palabra.clear();
        enPalabra = false;
      } else {
        palabra += c;
        enPalabra = true;
      }
    }
    if (entreComillas) {
      if (error) *error = "comillas sin cerrar";
      if (lineaError) *lineaError = numero;
      return false;
    }
    if (enPalabra) l.palabras.push_back(palabra);
    lineas.push_back(std::move(l));
    if (fin == texto.size()) break;
  }
  return true;
}

}  // namespace orv::guion
