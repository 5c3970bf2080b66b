/*
 * Shows a CommandBars model in a frame window as a menu with its accelerators and a set of tool
 * bars. The constructor listens to the model and builds everything once; later changes arrive at
 * Cambio, which updates a button or menu item in place when only its state changed and otherwise
 * rebuilds through Refrescar. While menus and tool bars are filled, Comando gives each control
 * that can be run a command id, and OnCmdMsg goes back from the id to the control to run it or
 * report its state. The id tables hold weak pointers, so they must be locked and checked before
 * use.
 */
#include "vbaeditor/barras.h"

#include <QPainter>

#include "ui/controls/toolbarctrl.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/winuser.h"
#include "ui/docview/frame.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/imagelist.h"

namespace orv::vbaeditor {

namespace {

// The size of a tool-bar picture.
constexpr int kLadoImagen = 16;

// A hidden control keeps its button here with the hidden state, whereas LlenarMenu leaves hidden
// controls out altogether.
BYTE EstadoBoton(const CommandBarControl& c) {
  BYTE estado = 0;
  if (c.Enabled()) estado |= TBSTATE_ENABLED;
  if (!c.Visible()) estado |= TBSTATE_HIDDEN;
  if (c.State() == kButtonDown) estado |= TBSTATE_CHECKED;
  return estado;
}

}  // namespace

// One tool bar and what its buttons need. The name is the key by which RehacerBarras finds the bar
// again, and the image list is owned here because the tool bar is handed only a pointer to it.
struct CBarrasEditor::Barra {
  std::string nombre;
  std::unique_ptr<CToolBar> barra;
  std::unique_ptr<CImageList> imagenes;
  std::vector<CString> textos;  // kept while the buttons are added
};

// The frame's handle is stored beside the reference so that MarcoVivo can ask whether the window
// still exists without touching the frame object.
CBarrasEditor::CBarrasEditor(CommandBars& barras, CFrameWnd& marco, InstalarMenu instalarMenu,
                             InstalarBarra instalarBarra)
    : m_barras(barras), m_marco(marco), m_hMarco(marco.GetSafeHwnd()), m_instalarMenu(std::move(instalarMenu)),
      m_instalarBarra(std::move(instalarBarra)) {
  m_escucha = m_barras.Listen([this](CommandBarControl* control, BarChange cambio) { Cambio(control, cambio); });
  Refrescar();
}

CBarrasEditor::~CBarrasEditor() {
  // Comes first so that no change of the model can start a rebuild during the teardown.
  m_barras.Unlisten(m_escucha);
  if (m_hMenu) {
    if (MarcoVivo() && m_instalarMenu) m_instalarMenu(nullptr);
    if (MarcoVivo() && m_marco.m_hAccelTable == &m_aceleradores) m_marco.m_hAccelTable = nullptr;
    ::DestroyMenu(m_hMenu);
  }
  for (auto& b : m_barrasQt)
    if (b->barra && ::IsWindow(b->barra->GetSafeHwnd())) b->barra->DestroyWindow();
}

// Reads a shortcut such as "Ctrl+Shift+F5", which gives FVIRTKEY, FCONTROL and FSHIFT with the key
// VK_F5. Modifiers may come in any order but must be spelled exactly so, and the key must be A to
// Z, 0 to 9 or F1 to F12. Otherwise it returns false with the accelerator zeroed. The command is
// left at 0 for the caller to fill in.
bool CBarrasEditor::LeerAtajo(std::string_view texto, ACCEL& acelerador) {
  acelerador = ACCEL{};
  BYTE virt = FVIRTKEY;
  for (;;) {
    auto quitar = [&](std::string_view prefijo) {
      // A prefix counts only if something follows it, so "Ctrl+" alone is not consumed and fails
      // as a key below.
      if (texto.size() <= prefijo.size() || texto.substr(0, prefijo.size()) != prefijo) return false;
      texto.remove_prefix(prefijo.size());
      return true;
    };
    if (quitar("Ctrl+")) virt |= FCONTROL;
    else if (quitar("Shift+")) virt |= FSHIFT;
    else if (quitar("Alt+")) virt |= FALT;
    else break;
  }
  WORD tecla = 0;
  if (texto.size() == 1 && ((texto[0] >= 'A' && texto[0] <= 'Z') || (texto[0] >= '0' && texto[0] <= '9'))) {
    // The virtual key codes of capital letters and digits equal their character codes.
    tecla = static_cast<WORD>(texto[0]);
  } else if (texto.size() >= 2 && texto.size() <= 3 && texto[0] == 'F') {
    int n = 0;
    for (char d : texto.substr(1)) {
      if (d < '0' || d > '9') return false;
      // For "F12" n goes from 1 to 12, and the key becomes VK_F1 + 11. "F0" and "F13" fail the
      // range check after the loop.
      n = n * 10 + (d - '0');
    }
    if (n < 1 || n > 12) return false;
    tecla = static_cast<WORD>(VK_F1 + n - 1);
  } else {
    return false;
  }
  acelerador.fVirt = virt;
  acelerador.key = tecla;
  return true;
}

bool CBarrasEditor::MarcoVivo() const { return m_hMarco && ::IsWindow(m_hMarco); }

// Returns the control's id, assigning one at first use. m_comandos goes from address to id and
// m_controles from id to control; an id is reused only if both agree, since an address alone may
// belong to a newer control.
UINT CBarrasEditor::Comando(const CommandBarControl& control) {
  auto it = m_comandos.find(&control);
  if (it != m_comandos.end()) {
    auto c = m_controles.find(it->second);
    if (c != m_controles.end() && c->second.lock().get() == &control) return it->second;
    // Another control that once lived at the same address: a new id.
    m_comandos.erase(it);
  }
  // Ids of controls that are gone are given again once the range is used up (its last id stays
  // the window's own).
  if (m_nSiguiente >= kUltimoComandoBarras) {
    std::erase_if(m_controles, [](const auto& e) { return e.second.expired(); });
    std::erase_if(m_comandos, [this](const auto& e) { return !m_controles.count(e.second); });
    m_nSiguiente = kPrimerComandoBarras;
    while (m_controles.count(m_nSiguiente)) ++m_nSiguiente;
  }
  UINT id = m_nSiguiente++;
  m_comandos[&control] = id;
  // The weak pointer does not keep the control alive. The const_cast is needed because a const
  // control would yield a weak pointer to const, and OnCmdMsg has to execute it.
  m_controles[id] = const_cast<CommandBarControl&>(control).weak_from_this();
  return id;
}

// Looks up without assigning, unlike Comando: 0 tells Cambio that the control has no button or
// menu item to update in place.
UINT CBarrasEditor::GetComando(const CommandBarControl& control) const {
  auto it = m_comandos.find(&control);
  if (it == m_comandos.end()) return 0;
  auto c = m_controles.find(it->second);
  return c != m_controles.end() && c->second.lock().get() == &control ? it->second : 0;
}

CommandBarControl* CBarrasEditor::GetControl(UINT nID) const {
  auto it = m_controles.find(nID);
  if (it == m_controles.end()) return nullptr;
  std::shared_ptr<CommandBarControl> c = it->second.lock();
  // A control that left the bars is not the editor's any more.
  return c && c->Bar() && c->Bar()->Parent() == &m_barras ? c.get() : nullptr;
}

CToolBar* CBarrasEditor::GetBarra(std::string_view nombre) const {
  for (const auto& b : m_barrasQt)
    if (CommandBars::NameMatches(nombre, b->nombre)) return b->barra.get();
  return nullptr;
}

// FALSE means the command is not one of ours. A known id is answered with TRUE even if its control
// has gone: the update then shows it disabled and the command does nothing.
BOOL CBarrasEditor::OnCmdMsg(UINT nID, int nCode, void* pExtra) {
  if (nID < kPrimerComandoBarras || nID > kUltimoComandoBarras) return FALSE;
  auto it = m_controles.find(nID);
  if (it == m_controles.end()) return FALSE;
  // The shared pointer holds the control through Execute, even if the command removes it from its
  // bar.
  std::shared_ptr<CommandBarControl> control = it->second.lock();
  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
    if (!pCmdUI) return TRUE;
    bool vivo = control && control->Bar();
    pCmdUI->Enable(vivo && control->Enabled());
    pCmdUI->SetCheck(vivo && control->State() == kButtonDown ? 1 : 0);
    return TRUE;
  }
  if (nCode == CN_COMMAND) {
    if (control && control->Bar()) control->Execute();
    return TRUE;
  }
  return FALSE;
}

void CBarrasEditor::Refrescar() {
  RehacerMenu();
  RehacerBarras();
}

// Fills the menu recursively and, as it goes, adds the readable shortcuts to m_aceleradores. A
// hidden control is skipped with everything under it, so its shortcuts stop working too.
void CBarrasEditor::LlenarMenu(HMENU hMenu, const CommandBarControls& controles) {
  for (const auto& c : controles.All()) {
    if (!c->Visible()) continue;
    CString texto(c->Caption().c_str());
    if (c->IsPopup()) {
      HMENU sub = ::CreatePopupMenu();
      LlenarMenu(sub, *c->Controls());
      ::AppendMenu(hMenu, MF_POPUP | MF_STRING | (c->Enabled() ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(sub),
                   texto.GetString());
    } else {
      UINT flags = MF_STRING;
      if (!c->Enabled()) flags |= MF_GRAYED;
      if (c->State() == kButtonDown) flags |= MF_CHECKED;
      UINT id = Comando(*c);
      ACCEL acelerador{};
      if (LeerAtajo(c->ShortcutText(), acelerador)) {
        // The tab puts the shortcut in the menu's right-hand column. Text that LeerAtajo cannot
        // read is not shown, so the menu announces only keys that have an accelerator.
        texto += "\t";
        texto += c->ShortcutText().c_str();
        acelerador.cmd = static_cast<WORD>(id);
        m_aceleradores.push_back(acelerador);
      }
      ::AppendMenu(hMenu, flags, id, texto.GetString());
    }
  }
}

void CBarrasEditor::RehacerMenu() {
  // The old menu is destroyed only after the new one is installed, so the frame is not left
  // showing a destroyed handle. DestroyMenu also frees the submenus.
  HMENU anterior = m_hMenu;
  m_hMenu = nullptr;
  m_aceleradores.clear();
  if (CommandBar* menu = m_barras.ActiveMenuBar(); menu && menu->Visible()) {
    m_hMenu = ::CreateMenu();
    LlenarMenu(m_hMenu, menu->Controls());
  }
  if (MarcoVivo()) {
    m_marco.m_hAccelTable = &m_aceleradores;
    // With no visible menu bar this passes null, which takes the menu off the frame.
    if (m_instalarMenu) m_instalarMenu(m_hMenu);
  }
  if (anterior) ::DestroyMenu(anterior);
}

void CBarrasEditor::LlenarBarra(Barra& barra, const CommandBar& modelo) {
  CToolBar& tb = *barra.barra;
  while (tb.GetButtonCount() > 0) tb.DeleteButton(tb.GetButtonCount() - 1);
  barra.imagenes = std::make_unique<CImageList>();
  // Pictures with transparent parts are laid on the button face, whose colour the list leaves out.
  const COLORREF fondo = ::GetSysColor(COLOR_BTNFACE);
  const QColor fondoQt(GetRValue(fondo), GetGValue(fondo), GetBValue(fondo));
  barra.imagenes->Create(kLadoImagen, kLadoImagen, ILC_COLOR32 | ILC_MASK, 4, 4);
  barra.textos.clear();
  // Each button points into its string here until AddButtons runs. Reserving one place per control
  // keeps the vector from reallocating and moving strings already pointed to.
  barra.textos.reserve(static_cast<std::size_t>(modelo.Controls().Count()));
  std::vector<TBBUTTON> botones;
  for (const auto& c : modelo.Controls().All()) {
    TBBUTTON b{};
    b.iBitmap = I_IMAGENONE;
    if (!c->Picture().isNull()) {
      CBitmap bmp;
      QImage cara(kLadoImagen, kLadoImagen, QImage::Format_RGB32);
      cara.fill(fondoQt);
      {
        // The inner block ends the painter before the image is turned into a bitmap.
        QPainter p(&cara);
        p.drawImage(QRect(0, 0, kLadoImagen, kLadoImagen),
                    c->Picture().scaled(kLadoImagen, kLadoImagen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      }
      if (bmp.CreateFromImage(cara)) b.iBitmap = barra.imagenes->Add(&bmp, fondo);
      // Add returns -1 on failure; the button then goes without a picture instead of carrying a
      // bad index.
      if (b.iBitmap < 0) b.iBitmap = I_IMAGENONE;
    }
    // A pop-up on a tool bar shows as a button that opens nothing of its own: it carries no command.
    b.idCommand = c->IsPopup() ? 0 : static_cast<int>(Comando(*c));
    b.fsState = EstadoBoton(*c);
    b.fsStyle = TBSTYLE_BUTTON;
    barra.textos.emplace_back(CommandBars::StripAccessKeys(c->Caption()).c_str());
    b.iString = reinterpret_cast<INT_PTR>(barra.textos.back().GetString());
    botones.push_back(b);
  }
  tb.SetImageList(barra.imagenes.get());
  if (!botones.empty()) tb.AddButtons(static_cast<int>(botones.size()), botones.data());
  if (::IsWindow(tb.GetSafeHwnd())) tb.ShowWindow(modelo.Visible() ? SW_SHOW : SW_HIDE);
}

// Tool bars are matched to the model by name. A match is moved out of m_barrasQt and refilled,
// leaving a null entry, so whatever is still there after the loop has no bar in the model and its
// window is destroyed.
void CBarrasEditor::RehacerBarras() {
  if (!MarcoVivo()) return;
  // Tool bars of bars that are gone go; bars of the model get theirs, in the model's order.
  std::vector<std::unique_ptr<Barra>> nuevas;
  UINT nID = AFX_IDW_TOOLBAR;
  for (int i = 1; i <= m_barras.Count(); ++i) {
    const CommandBar& modelo = m_barras.Item(i);
    if (modelo.Type() != kBarNormal) continue;
    std::unique_ptr<Barra> barra;
    for (auto& b : m_barrasQt)
      if (b && b->nombre == modelo.Name()) barra = std::move(b);
    if (!barra) {
      barra = std::make_unique<Barra>();
      barra->nombre = modelo.Name();
      barra->barra = std::make_unique<CToolBar>();
      if (!barra->barra->CreateEx(&m_marco, TBSTYLE_FLAT | TBSTYLE_LIST,
                                  WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                                  CRect(0, 0, 0, 0), nID))
        continue;
      barra->barra->SetWindowText(modelo.Name().c_str());
      LlenarBarra(*barra, modelo);
      // Only a new tool bar is handed to the host, already filled; a reused one stays where it was
      // installed.
      if (m_instalarBarra) m_instalarBarra(barra->barra.get());
    } else {
      LlenarBarra(*barra, modelo);
    }
    ++nID;
    nuevas.push_back(std::move(barra));
  }
  for (auto& b : m_barrasQt)
    if (b && b->barra && ::IsWindow(b->barra->GetSafeHwnd())) b->barra->DestroyWindow();
  m_barrasQt = std::move(nuevas);
  m_marco.RecalcLayout();
}

// A change of state is applied in place only if the control has an id. A pop-up never gets one, so
// enabling or disabling it falls through to a full rebuild, as does a change with no control
// given.
void CBarrasEditor::Cambio(CommandBarControl* control, BarChange cambio) {
  switch (cambio) {
    case BarChange::Enabled:
    case BarChange::State:
      // The state of a button and of a menu item: no new layout.
      if (control) {
        if (UINT id = GetComando(*control)) {
          for (auto& b : m_barrasQt)
            if (b->barra && b->barra->CommandToIndex(id) >= 0) b->barra->SetState(static_cast<int>(id), EstadoBoton(*control));
          // By command, these calls also find items inside submenus, so the top menu is enough.
          if (m_hMenu) {
            ::EnableMenuItem(m_hMenu, id, MF_BYCOMMAND | (control->Enabled() ? MF_ENABLED : MF_GRAYED));
            ::CheckMenuItem(m_hMenu, id, MF_BYCOMMAND | (control->State() == kButtonDown ? MF_CHECKED : MF_UNCHECKED));
          }
          return;
        }
      }
      Refrescar();
      return;
    case BarChange::Caption:
    case BarChange::Visible:
    case BarChange::Picture:
    case BarChange::Structure:
      Refrescar();
      return;
  }
}

}  // namespace orv::vbaeditor
