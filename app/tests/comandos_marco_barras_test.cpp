// The main frame's command set in the running frame: the special buttons its reset routine puts
// on each bar, the bar toggles, the pop-up menus it fills, the used colours it answers, and the
// commands that stay disabled until their target exists.
#include "entorno_app.h"

#include "app/barras.h"
#include "app/comandosmarco.h"
#include "app/resource.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "charts/multigraphview_comandos.h"
#include "charts/recursoscharts.h"
#include "externallink/lectorprecios.h"
#include "symbols/simbolos.h"
#include "flowdesigner/flowdoc.h"
#include "grid/tabview.h"
#include "toolbarext/customspin.h"
#include "toolbarext/tbcombotiprep.h"
#include "toolbarext/tbspintablas.h"
#include "app/ajustes.h"
#include "ui/core/menu.h"
#include "ui/core/shell.h"
#include "ui/core/resources.h"
#include "ui/toolbarkit/tbcolor.h"
#include "ui/toolbarkit/tbcombo.h"
#include "ui/toolbarkit/tbcustomize.h"
#include "ui/toolbarkit/tbdropdown.h"
#include "ui/toolbarkit/tbmenu.h"
#include "ui/core/userinput.h"
#include "ui/core/menupicture.h"
#include "ui/docview/docmgr.h"

#include <QAction>
#include <QMenu>

#include <gmock/gmock.h>

#include <filesystem>

namespace orv::test {
namespace {

namespace barras = orv::app::barras;

class ComandosMarcoBarras : public Marco {
protected:
  CBCGToolBar& Barra(UINT idControl) { return *marco_->GetToolbarByID(idControl); }
  template <class T>
  T* Boton(UINT idControl, UINT comando) {
    CBCGToolBar& b = Barra(idControl);
    const int i = b.CommandToIndex(comando);
    return i >= 0 ? dynamic_cast<T*>(b.GetButton(i)) : nullptr;
  }
  // The command indices of a bar's resource.
  static std::vector<UINT> Recurso(UINT idRecurso) {
    const orv::ToolBarTemplate* t = orv::FindToolBar(idRecurso);
    return t ? std::vector<UINT>(t->buttons.begin(), t->buttons.end()) : std::vector<UINT>{};
  }
  // A new chart window through its command, the series dialog answered; its sheet, null when none.
  CMultiGraphView* NuevoGrafico();
  static int Indice(const std::vector<UINT>& ids, UINT id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
  }
};

TEST_F(ComandosMarcoBarras, PunterosTakesItsCombosWhereTheirButtonsWereAndTheColourButton) {
  const std::vector<UINT> recurso = Recurso(barras::IDR_BARRA_PUNTEROS);
  CBCGToolBar& punteros = Barra(barras::IDW_BARRA_PUNTEROS);
  struct Combo {
    UINT id;
    int ancho;
    DWORD estilo;
  };
  for (const Combo& k : {Combo{barras::ID_TIPO_COMPRESION, 80, CBS_DROPDOWNLIST},
                         Combo{barras::ID_UNIDADES_COMPRESION, 60, CBS_DROPDOWN},
                         Combo{barras::ID_TIPO_REPRESENTACION, 45, CBS_DROPDOWNLIST}}) {
    auto* combo = Boton<CBCGToolbarComboBoxButton>(barras::IDW_BARRA_PUNTEROS, k.id);
    ASSERT_NE(combo, nullptr) << k.id;
    EXPECT_EQ(combo->GetWidth(), k.ancho);
    EXPECT_EQ(combo->GetComboStyle() & 3, k.estilo);
    EXPECT_EQ(punteros.CommandToIndex(k.id), Indice(recurso, k.id)) << k.id;
    EXPECT_EQ(combo->GetImage(), CBCGToolBar::GetCmdImage(k.id));
  }
  auto* tipo = Boton<CBCGToolbarComboBoxButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_TIPO_COMPRESION);
  ASSERT_EQ(tipo->GetCount(), 4);
  EXPECT_STREQ(tipo->GetItem(2), "Semanas");
  auto* unidades = Boton<CBCGToolbarComboBoxButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_UNIDADES_COMPRESION);
  ASSERT_EQ(unidades->GetCount(), 12);
  EXPECT_STREQ(unidades->GetItem(11), "120");
  EXPECT_NE(Boton<CTBComboTipRep>(barras::IDW_BARRA_PUNTEROS, barras::ID_TIPO_REPRESENTACION), nullptr);
  auto* color = Boton<CBCGColorMenuButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_COLOR_OBJETO);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->GetColors().size(), 40u);
  EXPECT_EQ(punteros.GetCount(), static_cast<int>(recurso.size()));

  // A reset without the combos' buttons puts the combos at the end; the colour button is not added.
  punteros.RemoveAllButtons();
  punteros.InsertButton(CBCGToolbarButton(barras::ID_PUNTERO, -1));
  marco_->SendMessage(BCGM_RESETTOOLBAR, barras::IDR_BARRA_PUNTEROS, 0);
  ASSERT_EQ(punteros.GetCount(), 4);
  EXPECT_EQ(punteros.GetItemID(0), barras::ID_PUNTERO);
  EXPECT_EQ(punteros.GetItemID(1), barras::ID_TIPO_COMPRESION);
  EXPECT_EQ(punteros.GetItemID(3), barras::ID_TIPO_REPRESENTACION);
  EXPECT_EQ(punteros.CommandToIndex(barras::ID_COLOR_OBJETO), -1);

  // Back to the resource: the kit resets the bar and the frame puts the buttons back.
  ASSERT_TRUE(punteros.RestoreOriginalstate());
  EXPECT_NE(Boton<CBCGColorMenuButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_COLOR_OBJETO), nullptr);
  EXPECT_NE(Boton<CBCGToolbarComboBoxButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_TIPO_COMPRESION), nullptr);
}

TEST_F(ComandosMarcoBarras, PrincipalTakesTheTableSpinAndDibujarItsDropDownButtonsOnly) {
  const std::vector<UINT> recurso = Recurso(barras::IDR_BARRA_PRINCIPAL);
  auto* spin = Boton<CTBSpinTablas>(barras::IDW_BARRA_PRINCIPAL, barras::ID_TABLA_SIMBOLOS);
  ASSERT_NE(spin, nullptr);
  // The spin control shows the button and tells the frame.
  CCustomSpin* control = spin->GetControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetOwner(), marco_);
  EXPECT_TRUE(control->IsWindowVisible());
  spin->AddItem("Ibex");
  spin->AddItem("Dow");
  spin->SelectItem(1, FALSE);
  spin->Reflejar();
  EXPECT_EQ(control->GetLista().GetCount(), 2);
  EXPECT_EQ(control->GetLista().GetCurSel(), 1);
  control->GetLista().SetCurSel(0);
  spin->Tomar();
  EXPECT_EQ(spin->GetCurSel(), 0);
  // The list about to open: the frame reads the table paths again (none yet) and the list shows them.
  control->SendMessage(WM_COMMAND, MAKEWPARAM(control->GetLista().GetDlgCtrlID(), CBN_DROPDOWN), reinterpret_cast<LPARAM>(control->GetLista().GetSafeHwnd()));
  EXPECT_EQ(spin->GetCount(), 0);
  EXPECT_EQ(control->GetLista().GetCount(), 0);
  EXPECT_EQ(Barra(barras::IDW_BARRA_PRINCIPAL).CommandToIndex(barras::ID_TABLA_SIMBOLOS),
            Indice(recurso, barras::ID_TABLA_SIMBOLOS));
  EXPECT_EQ(spin->GetCount(), 0) << "no quote tables yet";
  EXPECT_EQ(marco_->SendMessage(CUSTOMSPIN_COMMAND, MAKEWPARAM(barras::ID_TABLA_SIMBOLOS, CUSTOMSPIN_ELEGIDO), 0), 0);
  EXPECT_EQ(marco_->SendMessage(CUSTOMSPIN_COMMAND, MAKEWPARAM(barras::ID_TABLA_SIMBOLOS, CUSTOMSPIN_ABRIR_LISTA), 0), 1);

  // "Dibujar": a drop-down button only for a drop-down bar whose window exists.
  CBCGToolBar& dibujar = Barra(barras::IDW_BARRA_DIBUJAR);
  EXPECT_NE(Boton<CBCGDropDownToolbarButton>(barras::IDW_BARRA_DIBUJAR, barras::ID_DIBUJAR_LINEAS), nullptr);
  Barra(barras::IDW_BARRA_LINEAS).DestroyWindow();
  ASSERT_TRUE(dibujar.RestoreOriginalstate());
  EXPECT_EQ(Boton<CBCGDropDownToolbarButton>(barras::IDW_BARRA_DIBUJAR, barras::ID_DIBUJAR_LINEAS), nullptr);
  EXPECT_GE(dibujar.CommandToIndex(barras::ID_DIBUJAR_LINEAS), 0) << "the plain button stays";
  EXPECT_NE(Boton<CBCGDropDownToolbarButton>(barras::IDW_BARRA_DIBUJAR, barras::ID_DIBUJAR_FIGURAS), nullptr);
}

TEST_F(ComandosMarcoBarras, TheBarCommandsShowAndHideTheirBars) {
  for (UINT id : {barras::ID_VER_BARRA_PRINCIPAL, barras::ID_VER_BARRA_PUNTEROS, barras::ID_VER_BARRA_ALINEAR,
                  barras::ID_VER_BARRA_DISENO_VISUAL, barras::ID_VER_BARRA_DIBUJAR, barras::ID_VER_BARRA_VBA,
                  static_cast<UINT>(ID_OBJETOS_GRAFICOS)}) {
    CCmdUI antes;
    antes.m_nID = id;
    antes.DoUpdate(marco_, TRUE);
    EXPECT_TRUE(antes.m_bEnabled) << id;
    marco_->SendMessage(WM_COMMAND, id, 0);
    orv::PumpPendingMessages();
    CCmdUI despues;
    despues.m_nID = id;
    despues.DoUpdate(marco_, TRUE);
    EXPECT_NE(antes.m_nCheck, despues.m_nCheck) << id;
  }
  // A user tool bar that does not exist: disabled.
  EXPECT_FALSE(Habilitada(barras::ID_VER_BARRA_USUARIO_PRIMERA));
  ASSERT_NE(marco_->CreateNewToolBar("Mía"), nullptr);
  EXPECT_TRUE(Habilitada(barras::ID_VER_BARRA_USUARIO_PRIMERA));
  EXPECT_FALSE(Habilitada(barras::ID_VER_BARRA_USUARIO_PRIMERA + 1));
}

// A pop-up of the menu bar holding one placeholder command.
std::unique_ptr<CBCGPopupMenu> PopupCon(UINT id) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, id, "x");
  auto popup = std::make_unique<CBCGPopupMenu>();
  popup->GetMenuBar()->ImportFromMenu(menu.GetSafeHmenu(), TRUE);
  return popup;
}

TEST_F(ComandosMarcoBarras, TheBarsPlaceholderImportsTheBarsMenuOutsideCustomisation) {
  // The frame's hook, reached through the tool-bar kit's frame, where it is public.
  CBCGMDIFrameWnd* m = marco_;
  auto popup = PopupCon(ID_BARRAS_TAREAS);
  EXPECT_TRUE(m->OnShowPopupMenu(popup.get()));
  CBCGPopupMenuBar* items = popup->GetMenuBar();
  EXPECT_EQ(items->CommandToIndex(ID_BARRAS_TAREAS), -1);
  EXPECT_GE(items->CommandToIndex(barras::ID_VER_BARRA_PUNTEROS), 0);
  EXPECT_GE(items->CommandToIndex(barras::ID_PERSONALIZAR), 0);

  CBCGToolBar::SetCustomizeMode(TRUE);
  auto enPersonalizacion = PopupCon(ID_BARRAS_TAREAS);
  EXPECT_FALSE(m->OnShowPopupMenu(enPersonalizacion.get()));
  EXPECT_GE(enPersonalizacion->GetMenuBar()->CommandToIndex(ID_BARRAS_TAREAS), 0);
  // The visual-design placeholder: kept in customisation mode; outside it the flow designer's
  // menu takes its place.
  auto diseno = PopupCon(25742);
  EXPECT_FALSE(m->OnShowPopupMenu(diseno.get()));
  EXPECT_GE(diseno->GetMenuBar()->CommandToIndex(25742), 0);
  CBCGToolBar::SetCustomizeMode(FALSE);
  EXPECT_TRUE(m->OnShowPopupMenu(diseno.get()));
  EXPECT_EQ(diseno->GetMenuBar()->CommandToIndex(25742), -1);
  EXPECT_GE(diseno->GetMenuBar()->CommandToIndex(ID_HOB_GENERAR_COMPILAR), 0);
  EXPECT_TRUE(m->OnShowPopupMenu(nullptr));
}

// Shows menus as the desktop does (a QMenu filled from the menu, each sub-menu brought up to date
// as it opens) and chooses a command from the first sub-menu; records the texts of the top level.
class MenuComoEscritorio : public orv::MenuDriver {
public:
  explicit MenuComoEscritorio(UINT elegir) : elegir_(elegir) {}
  UINT TrackPopup(const orv::PopupMenuRequest& peticion) override {
    QMenu menu;
    orv::FillQMenu(menu, peticion.menu, peticion, 0);
    textos.clear();
    UINT elegido = 0;
    for (QAction* a : menu.actions()) {
      textos.push_back(a->isSeparator() ? "-" : a->text().toStdString());
      if (!a->menu() || elegido) continue;
      emit a->menu()->aboutToShow();
      for (QAction* b : a->menu()->actions()) {
        if (b->data().toUInt() == elegir_ && b->isEnabled()) elegido = elegir_;
        if (b->data().toUInt() == barras::ID_PERSONALIZAR) personalizar = true;
      }
    }
    return elegido;
  }
  std::vector<std::string> textos;
  bool personalizar = false;

private:
  UINT elegir_;
};

TEST_F(ComandosMarcoBarras, TheBarsMenuStaysInTheViewMenuWhateverBarsAreToggled) {
  HMENU barraMenu = marco_->GetMenuHandle();
  HMENU ver = nullptr;
  for (int i = 0; i < ::GetMenuItemCount(barraMenu); ++i) {
    CString texto;
    CMenu::FromHandle(barraMenu)->GetMenuString(static_cast<UINT>(i), texto, MF_BYPOSITION);
    if (texto == "Visuali&zar") ver = ::GetSubMenu(barraMenu, i);
  }
  ASSERT_NE(ver, nullptr);
  CControlBar* dibujar = marco_->GetControlBar(barras::IDW_BARRA_DIBUJAR);
  ASSERT_NE(dibujar, nullptr);
  MenuComoEscritorio escritorio(barras::ID_VER_BARRA_DIBUJAR);
  orv::ScopedMenuDriver usar(escritorio);
  for (int vez = 0; vez < 4; ++vez) {
    const bool antes = dibujar->IsVisible() != FALSE;
    escritorio.personalizar = false;
    ::TrackPopupMenu(ver, 0, 0, 0, 0, marco_->GetSafeHwnd(), nullptr);
    orv::PumpPendingMessages();
    ASSERT_FALSE(escritorio.textos.empty());
    EXPECT_EQ(escritorio.textos[0], "&Barras de tareas") << vez;
    EXPECT_TRUE(escritorio.personalizar) << vez;
    EXPECT_NE(dibujar->IsVisible() != FALSE, antes) << vez;
  }
}

TEST_F(ComandosMarcoBarras, UntilTheirTargetsExistTheLaterCommandsStayDisabled) {
  // The quote tables and the ticker panels are there: their commands are on.
  for (UINT id : {ID_ABRIR_TABLA, ID_CREAR_TABLA, ID_ABRIR_TICKER, ID_CREAR_TICKER_VERTICAL})
    EXPECT_TRUE(Habilitada(id)) << id;
  // The explorers, their chart panel, the news and the chat windows are there: new ones can be
  // made, an explorer opened on a new chart, news windows opened, the chat configured.
  for (UINT id : {ID_CREAR_EXPLORER, ID_ABRIR_EXPLORER, ID_CREAR_NOTICIAS, ID_ABRIR_NOTICIAS, ID_CHAT, ID_CONFIGURAR_CHAT})
    EXPECT_TRUE(Habilitada(id)) << id;
  // The portfolios are there: new ones can be made and saved ones opened.
  for (UINT id : {ID_CREAR_CARTERA, ID_ABRIR_CARTERA}) EXPECT_TRUE(Habilitada(id)) << id;
  // The alerts centre is there: its command shows and hides it.
  EXPECT_TRUE(Habilitada(ID_CENTRAL_ALERTAS));
  // Help and the information page are there.
  for (UINT id : {ID_INFORMACION, ID_AYUDA_USO, ID_AYUDA_CONTEXTO, ID_AYUDA_DEFECTO}) EXPECT_TRUE(Habilitada(id)) << id;
  for (UINT id : {ID_MODIFICAR_SISTEMA, ID_CREAR_SISTEMA_VB, ID_INCORPORAR_NUEVOS_VBA, ID_MODIFICAR_EXPLORER})
    EXPECT_FALSE(Habilitada(id)) << id;
  // The statistics converter is there from the start; an operation the application registers
  // switches its command on.
  EXPECT_TRUE(Habilitada(24704));
  int veces = 0;
  marco_->GetComandos().RegistrarOperacion(24704, [&] { ++veces; });
  EXPECT_TRUE(Habilitada(24704));
  marco_->SendMessage(WM_COMMAND, 24704, 0);
  EXPECT_EQ(veces, 1);
  marco_->GetComandos().RegistrarOperacion(24704, nullptr);
  EXPECT_FALSE(Habilitada(24704));
  // Always there: new charts, templates in a new window, positions, customisation, the addresses.
  for (UINT id : {ID_NUEVO_GRAFICO, 24063u, 24101u, 24692u, 24693u, ID_POSICIONES, barras::ID_PERSONALIZAR,
                  ID_ENVIAR_COMENTARIOS, ID_PAGINA_PRINCIPAL, barras::ID_BANCO, ID_TIP_DEL_DIA_MARCO})
    EXPECT_TRUE(Habilitada(id)) << id;
  // Without a chart window: no template to save, no compression to choose, nothing to close.
  for (UINT id : {24694u, 24691u, barras::ID_TIPO_COMPRESION, barras::ID_UNIDADES_COMPRESION,
                  barras::ID_TIPO_REPRESENTACION, ID_CERRAR_TODAS})
    EXPECT_FALSE(Habilitada(id)) << id;
}

// The series dialog of a new chart: a symbol typed and "Aceptar", or "Cancelar".
void ResponderSerie(orv::ScriptedUiDriver& driver, bool aceptar) {
  driver.OnDialog([aceptar](CDialog& dlg) {
    if (aceptar) orv::input::Fill(dlg.GetDlgItem(IDC_SER_TEXTO)->GetSafeHwnd(), "010001.IBEX");
    orv::input::Settle();
    orv::input::Click(dlg.GetDlgItem(aceptar ? IDOK : IDCANCEL)->GetSafeHwnd());
    orv::input::Settle();
  });
}

CMultiGraphView* ComandosMarcoBarras::NuevoGrafico() {
  ResponderSerie(driver_, true);
  marco_->SendMessage(WM_COMMAND, ID_NUEVO_GRAFICO, 0);
  orv::PumpPendingMessages();
  CMDIChildWnd* hijo = marco_->MDIGetActive();
  return hijo ? dynamic_cast<CMultiGraphView*>(hijo->GetActiveView()) : nullptr;
}

// The daily prices of 010001SAN written where the price series reads them, and the series shown
// on a chart sheet (the test scene has no data server to send them).
void MostrarPreciosSAN(CAdministradorGrafico& motor, const std::string& carpetaDatos) {
  CHalvarinApp* app = GetApp();
  ASSERT_NE(app, nullptr);
  const tagSIMBOLO* simbolo = app->GetSimbolos()->GetItemFromName("010001SAN");
  ASSERT_NE(simbolo, nullptr);
  std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  for (int dia = 1; dia <= 28; ++dia)
    fd += "202402" + std::string(dia < 10 ? "0" : "") + std::to_string(dia) + ",," + std::to_string(20 + dia % 5) +
          "," + std::to_string(23 + dia % 5) + "," + std::to_string(18 + dia % 5) + "," + std::to_string(21 + dia % 4) +
          ",1000,0\n";
  WriteFile(RutaBasePrecios(carpetaDatos, *simbolo) + ".fd", fd);
  VARIANT codigo;
  VariantInit(&codigo);
  codigo.vt = VT_BSTR;
  codigo.bstrVal = orv::BstrFromUtf8("010001SAN");
  CAdmFuentesAbstract* fuentes = motor.GetAdmFuentes();
  const int i = fuentes->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                              SERVIDOR_AUTOMATICO, FALSE);
  VariantClear(&codigo);
  ASSERT_GE(i, 0);
  ASSERT_NE(motor.InsertarSerie(fuentes->GetFuente(i)), nullptr);
  ASSERT_GT(motor.GetNumDatasGraficos(), 0);
}

// "Dibujar": each drop-down button opens its pop-out of drawing tools below it, and is enabled while
// one of those tools can start on the active chart; a tool chosen there starts on the chart's sheet
// and becomes the button's command.
TEST_F(ComandosMarcoBarras, TheDrawingDropDownsOpenTheirToolsAndTheToolChosenStartsOnTheChart) {
  for (const barras::BotonDesplegable& d : barras::kDesplegablesDibujar)
    EXPECT_FALSE(Habilitada(d.comando)) << "no chart: " << d.comando;
  CMultiGraphView* hoja = NuevoGrafico();
  ASSERT_NE(hoja, nullptr);
  CAdministradorGrafico* motor = hoja->GetMotor()->GetAdministrador();
  ASSERT_NE(motor, nullptr);
  // An empty sheet takes only the panels (a quote table goes on any sheet).
  EXPECT_TRUE(Habilitada(barras::ID_DIBUJAR_OBJETOS_III));
  for (UINT id : {barras::ID_DIBUJAR_LINEAS, barras::ID_DIBUJAR_FIGURAS, barras::ID_DIBUJAR_HERRAMIENTAS})
    EXPECT_FALSE(Habilitada(id)) << "empty sheet: " << id;
  MostrarPreciosSAN(*motor, Dir("Livaro/Datos/"));
  if (HasFatalFailure()) return;
  for (const barras::BotonDesplegable& d : barras::kDesplegablesDibujar)
    EXPECT_TRUE(Habilitada(d.comando)) << "prices: " << d.comando;

  CControlBar* dibujar = marco_->GetControlBar(barras::IDW_BARRA_DIBUJAR);
  marco_->ShowControlBar(dibujar, TRUE, FALSE);
  marco_->RecalcLayout();
  orv::PumpPendingMessages();
  for (const barras::BotonDesplegable& d : barras::kDesplegablesDibujar) {
    SCOPED_TRACE(d.titulo);
    auto* boton = Boton<CBCGDropDownToolbarButton>(barras::IDW_BARRA_DIBUJAR, d.comando);
    ASSERT_NE(boton, nullptr);
    // A click on the button sends its command; the frame opens the pop-out.
    const LPARAM en = MAKELPARAM(static_cast<WORD>(boton->Rect().left + 4), static_cast<WORD>(boton->Rect().top + 4));
    Barra(barras::IDW_BARRA_DIBUJAR).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, en);
    Barra(barras::IDW_BARRA_DIBUJAR).SendMessage(WM_LBUTTONUP, 0, en);
    orv::PumpPendingMessages();
    CBCGToolBar* popout = boton->GetPopup();
    ASSERT_NE(popout, nullptr);
    std::vector<UINT> herramientas;
    for (int i = 0; i < popout->GetCount(); ++i) herramientas.push_back(popout->GetItemID(i));
    EXPECT_EQ(herramientas, Recurso(barras::BuscarBarra(d.idBarra)->idRecurso));
    popout->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    orv::PumpPendingMessages();
    EXPECT_EQ(boton->GetPopup(), nullptr);
  }

  // "Paralelas" chosen in the lines' pop-out starts on the sheet; the button keeps it.
  auto* lineas = Boton<CBCGDropDownToolbarButton>(barras::IDW_BARRA_DIBUJAR, barras::ID_DIBUJAR_LINEAS);
  ASSERT_NE(lineas, nullptr);
  marco_->SendMessage(WM_COMMAND, barras::ID_DIBUJAR_LINEAS, 0);
  CBCGToolBar* popout = lineas->GetPopup();
  ASSERT_NE(popout, nullptr);
  const int i = popout->CommandToIndex(barras::ID_HERR_PARALELAS);
  ASSERT_GE(i, 0);
  CRect r;
  popout->GetItemRect(i, &r);
  const CPoint c = r.CenterPoint();
  popout->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
  popout->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
  orv::PumpPendingMessages();
  EXPECT_EQ(motor->GetHerrDibActiva(), 23);
  EXPECT_EQ(lineas->m_nID, barras::ID_HERR_PARALELAS);
  EXPECT_TRUE(Habilitada(barras::ID_HERR_PARALELAS));
  // The frame's drop-down command with "Dibujar" hidden opens nothing.
  marco_->ShowControlBar(dibujar, FALSE, FALSE);
  marco_->SendMessage(WM_COMMAND, barras::ID_DIBUJAR_FIGURAS, 0);
  EXPECT_EQ(Boton<CBCGDropDownToolbarButton>(barras::IDW_BARRA_DIBUJAR, barras::ID_DIBUJAR_FIGURAS)->GetPopup(),
            nullptr);
}

// (The test scene has no data server: the chart window opens with an empty sheet.)
TEST_F(ComandosMarcoBarras, ANewChartOpensWithoutAMissingStartTemplateAndTheCombosFollowIt) {
  using namespace orv::app::perfil;
  EscribirEntero(kInicio, kAbrirConPlantilla, 1);
  EscribirTexto(kInicio, kNombrePlantilla, Dir("Documentos/Plantillas/NoEsta.lpl").c_str());
  ResponderSerie(driver_, true);
  marco_->SendMessage(WM_COMMAND, ID_NUEVO_GRAFICO, 0);
  orv::PumpPendingMessages();
  EXPECT_THAT(Cajas(), ::testing::Contains("No existe el fichero de la plantilla"));
  EXPECT_FALSE(CAdministradorGrafico::m_bAbrirGraficoConPlantilla);
  ASSERT_EQ(app_.GetOpenDocumentCount(), 1);
  ASSERT_NE(marco_->MDIGetActive(), nullptr);
  auto* hoja = dynamic_cast<CMultiGraphView*>(marco_->MDIGetActive()->GetActiveView());
  ASSERT_NE(hoja, nullptr);
  CAdministradorGrafico* motor = hoja->GetMotor()->GetAdministrador();
  ASSERT_NE(motor, nullptr);

  // The combos follow the chart window, and a choice reaches its engine.
  EXPECT_TRUE(Habilitada(barras::ID_TIPO_COMPRESION));
  EXPECT_TRUE(Habilitada(barras::ID_UNIDADES_COMPRESION));
  auto* tipo = Boton<CBCGToolbarComboBoxButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_TIPO_COMPRESION);
  EXPECT_EQ(tipo->GetCurSel() + 1, motor->GetTipoCompresionEV());
  tipo->SelectItem(2, TRUE);
  orv::PumpPendingMessages();
  EXPECT_EQ(motor->GetTipoCompresionEV(), 3);
  auto* unidades = Boton<CBCGToolbarComboBoxButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_UNIDADES_COMPRESION);
  CString esperado;
  esperado.Format("%d", motor->GetCompresionEV());
  EXPECT_EQ(CString(unidades->GetText()), esperado);

  // A series dialog cancelled: the new window goes at once.
  ResponderSerie(driver_, false);
  marco_->SendMessage(WM_COMMAND, ID_NUEVO_GRAFICO, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(app_.GetOpenDocumentCount(), 1);
}

// The compression list shows the compression of the sheet the active chart window shows: a second
// sheet shown for the first time takes its chart's (not the class-wide one another chart set last),
// and a chart reopened on its second sheet shows that sheet's.
TEST_F(ComandosMarcoBarras, TheCompressionListFollowsTheShownSheetOnANewSheetAndAfterAReopen) {
  CAdministradorGrafico::m_nTipoCompresionEV = COMPRESION_MINUTOS;
  CMultiGraphView* hoja = NuevoGrafico();
  ASSERT_NE(hoja, nullptr);
  auto* marco = dynamic_cast<CMultiGraphChildFrm*>(hoja->GetParentFrame());
  ASSERT_NE(marco, nullptr);
  auto* tipo = Boton<CBCGToolbarComboBoxButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_TIPO_COMPRESION);
  ASSERT_NE(tipo, nullptr);
  auto mostrado = [&] {
    EXPECT_TRUE(Habilitada(barras::ID_TIPO_COMPRESION));
    return CString(tipo->GetItem(-1));
  };
  EXPECT_EQ(mostrado(), "Minutos");
  tipo->SelectItem(1, TRUE);  // "Días" for the first sheet
  orv::PumpPendingMessages();
  EXPECT_EQ(marco->GetHoja(0)->GetMotor()->GetAdministrador()->GetTipoCompresionEV(), COMPRESION_DIAS);
  // Another chart window went to minutes meanwhile: the class-wide compression is minutes again.
  CAdministradorGrafico::m_nTipoCompresionEV = COMPRESION_MINUTOS;
  COXTabViewContainer* tabs = marco->GetContenedor();
  auto mostrar = [&](int i) {
    tabs->SetActivePageIndex(i);
    NMHDR nm{tabs->GetSafeHwnd(), ID_CONTENEDOR_HOJAS, COXTabViewContainer::TVN_ACTIVEPAGECHANGED};
    marco->SendMessage(WM_NOTIFY, ID_CONTENEDOR_HOJAS, reinterpret_cast<LPARAM>(&nm));
  };
  mostrar(1);
  EXPECT_EQ(mostrado(), "Días");
  tipo->SelectItem(3, TRUE);  // "Meses" for the second sheet
  orv::PumpPendingMessages();
  mostrar(0);
  EXPECT_EQ(mostrado(), "Días");
  mostrar(1);
  EXPECT_EQ(mostrado(), "Meses");

  // Saved with its second sheet shown, closed, opened again: the list shows that sheet's months
  // before anything is clicked.
  std::filesystem::create_directories(Dir("Documentos/Graficos"));
  const std::string ruta = Dir("Documentos/Graficos/DosHojas.cgd");
  CDocument* doc = marco->GetActiveDocument();
  orv::FilePrompter anterior = orv::SetFilePrompter([&ruta](orv::FilePromptRequest& r) {
    r.fileName = ruta.c_str();
    return true;
  });
  marco_->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
  orv::PumpPendingMessages();
  orv::SetFilePrompter(anterior);
  ASSERT_TRUE(std::filesystem::exists(ruta));
  doc->SetModifiedFlag(FALSE);
  doc->OnCloseDocument();
  orv::PumpPendingMessages();
  CAdministradorGrafico::m_nTipoCompresionEV = COMPRESION_MINUTOS;
  tipo->SelectItem(0, FALSE);
  ASSERT_NE(app_.OpenDocumentFile(ruta.c_str()), nullptr);
  orv::PumpPendingMessages();
  auto* abierto = dynamic_cast<CMultiGraphChildFrm*>(marco_->MDIGetActive());
  ASSERT_NE(abierto, nullptr);
  EXPECT_EQ(abierto->GetContenedor()->GetActivePageIndex(), 1);
  EXPECT_EQ(abierto->GetActiveView(), abierto->GetHojaActiva());
  EXPECT_EQ(mostrado(), "Meses");
  CAdministradorGrafico::m_nTipoCompresionEV = COMPRESION_DIAS;
  CAdministradorGrafico::m_nCompresionEV = 1;
}

TEST_F(ComandosMarcoBarras, KeysGoToTheUnitsFieldAndCtrlTInsertsAQuoteTableInTheSheet) {
  CMultiGraphView* hoja = NuevoGrafico();
  ASSERT_NE(hoja, nullptr);
  auto* marcoGrafico = dynamic_cast<CMultiGraphChildFrm*>(hoja->GetParentFrame());
  ASSERT_NE(marcoGrafico, nullptr);
  CAdministradorGrafico* motor = hoja->GetMotor()->GetAdministrador();
  ASSERT_NE(motor, nullptr);
  ASSERT_GE(motor->GetNumeroVentanas(), 1);
  CObjetoGrafico* linea = motor->CrearObjetoEnVentana(motor->GetVentana(0), OG_LINEA, 1);
  ASSERT_NE(linea, nullptr);
  motor->SeleccionarObjeto(linea);
  ASSERT_TRUE(Habilitada(ID_EDIT_CLEAR));

  // Delete and Backspace in the units field edit its text; the selected line stays.
  auto* unidades = Boton<CBCGToolbarComboBoxButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_UNIDADES_COMPRESION);
  ASSERT_NE(unidades, nullptr);
  orv::input::Fill(unidades->GetHwnd(), "123");
  orv::input::Key(VK_HOME);
  orv::input::Key(VK_DELETE);
  orv::input::Key(VK_END);
  orv::input::Key(VK_BACK);
  orv::input::Settle();
  EXPECT_STREQ(unidades->GetText(), "2");
  EXPECT_EQ(motor->GetObjetoSeleccionado(), linea);
  EXPECT_EQ(motor->VentanaDeObjeto(linea), motor->GetVentana(0));

  // Ctrl+T in the sheet: the next drag in the active pane draws a quote table there (no sheet,
  // no pane added).
  ASSERT_TRUE(Habilitada(orv::vista::ID_INSERTAR_TABLA));
  const int hojas = marcoGrafico->GetNumHojas();
  const int paneles = motor->GetNumeroVentanas();
  hoja->SetFocus();
  orv::input::Key('T', false, true);
  orv::input::Settle();
  EXPECT_EQ(marcoGrafico->GetNumHojas(), hojas);
  EXPECT_EQ(motor->GetNumeroVentanas(), paneles);
  EXPECT_EQ(motor->GetRolPendiente(), ROL_TABLA);
  const CPoint desde = motor->GetVentana(0)->GetRectDibujo().TopLeft() + CPoint(20, 20);
  const CPoint hasta = desde + CPoint(150, 100);
  hoja->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(desde.x, desde.y));
  hoja->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(hasta.x, hasta.y));
  hoja->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(hasta.x, hasta.y));
  orv::input::Settle();
  ASSERT_NE(motor->GetObjetoSeleccionado(), nullptr);
  EXPECT_EQ(motor->GetObjetoSeleccionado()->GetTipoObject(), OG_LISTA);
  CRect tabla;
  motor->GetObjetoSeleccionado()->GetRect(&tabla);
  EXPECT_EQ(tabla, CRect(desde, hasta));
}

TEST_F(ComandosMarcoBarras, TheColourMenuAndItsTornOffBarShowTheActiveSheetsUsedColours) {
  CMultiGraphView* hoja = NuevoGrafico();
  ASSERT_NE(hoja, nullptr);
  hoja->AgregarColorUsado(RGB(1, 2, 3));
  hoja->AgregarColorUsado(RGB(4, 5, 6));

  CList<COLORREF, COLORREF> pedidos;
  EXPECT_EQ(marco_->SendMessage(BCGM_GETDOCUMENTCOLORS, 0, reinterpret_cast<LPARAM>(&pedidos)), 0);
  EXPECT_NE(pedidos.Find(RGB(1, 2, 3)), nullptr);
  EXPECT_NE(pedidos.Find(RGB(4, 5, 6)), nullptr);

  auto* color = Boton<CBCGColorMenuButton>(barras::IDW_BARRA_PUNTEROS, barras::ID_COLOR_OBJETO);
  ASSERT_NE(color, nullptr);
  CBCGColorBar* barra = color->TearOff(marco_);
  ASSERT_NE(barra, nullptr);
  EXPECT_EQ(static_cast<UINT>(barra->GetDlgCtrlID()), orv::app::kIdBarraColores);
  const std::vector<COLORREF>& usados = barra->Grid().document;
  EXPECT_NE(std::find(usados.begin(), usados.end(), RGB(4, 5, 6)), usados.end());
  EXPECT_EQ(barra->Grid().documentLabel, "Colores usados");
}

TEST_F(ComandosMarcoBarras, TheAddressCommandsOpenTheirSettingsAndCloseAllClosesEveryDocument) {
  std::vector<std::string> abiertas;
  orv::SetUrlOpener([&](const std::string& url) {
    abiertas.push_back(url);
    return true;
  });
  for (UINT id : {ID_ENVIAR_COMENTARIOS, ID_PAGINA_PRINCIPAL, barras::ID_BANCO}) marco_->SendMessage(WM_COMMAND, id, 0);
  orv::SetUrlOpener(nullptr);
  EXPECT_THAT(abiertas, ::testing::ElementsAre(orv::app::ajustes::kUrlComentarios, orv::app::ajustes::kUrlPaginaPrincipal,
                                               orv::app::ajustes::kUrlBanco));

  const std::string uno = Dir("Documentos/Plantillas/Uno.lpl");
  const std::string otro = Dir("Documentos/Plantillas/Otro.lpl");
  WriteFile(uno, "");
  WriteFile(otro, "");
  app_.OpenDocumentFile(uno.c_str());
  app_.OpenDocumentFile(otro.c_str());
  orv::PumpPendingMessages();
  ASSERT_EQ(app_.GetOpenDocumentCount(), 2);
  EXPECT_TRUE(Habilitada(ID_CERRAR_TODAS));
  marco_->SendMessage(WM_COMMAND, ID_CERRAR_TODAS, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(app_.GetOpenDocumentCount(), 0);
  EXPECT_FALSE(Habilitada(ID_CERRAR_TODAS));
}

TEST_F(ComandosMarcoBarras, CustomisationOpensTheKitsSheetModeless) {
  marco_->SendMessage(WM_COMMAND, barras::ID_PERSONALIZAR, 0);
  CBCGToolbarCustomize* hoja = CBCGToolbarCustomize::GetOpen();
  ASSERT_NE(hoja, nullptr);
  EXPECT_EQ(hoja->GetFlags(), 15u);
  EXPECT_TRUE(hoja->IsAutoSetFromMenus());
  EXPECT_TRUE(hoja->IsUserDefinedToolbars());
  hoja->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
}

}  // namespace
}  // namespace orv::test
