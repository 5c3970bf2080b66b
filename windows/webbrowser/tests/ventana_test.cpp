// The browser window: its bars, the address box, the text sizes, the favourites, and pages loaded
// from loopback web servers, plain and TLS.
#include "ventana_navegador.h"

#include "base/strtable.h"
#include "profile/registry.h"
#include "testsupport/source_dir.h"
#include "ui/controls/commctrl.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/dialogs/commdlg.h"
#include "ui/html/htmlview.h"
#include "webbrowser/ajustesnavegador.h"
#include "webbrowser/recursosnavegador.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

namespace navtest {
namespace {

constexpr UINT kClipPrueba = 7711;

std::string Ruta(const char* archivo) {
  return orv::test::SourceDir() + "/windows/webbrowser/tests/" + archivo;
}

// A file that cannot be read gives an empty array instead of a failure at this point.
QByteArray Leer(const char* archivo) {
  QFile f(QString::fromStdString(Ruta(archivo)));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Imitates the notification a tool bar sends to its parent when a drop-down button is pressed.
// SendMessage returns after the frame has handled it, so nm may live on the stack. The menu driver
// needs its choice before this call.
void EnviarDropDown(CNavegaFrm* marco, UINT id) {
  NMTOOLBAR nm{};
  nm.hdr.hwndFrom = marco->GetToolBar().GetSafeHwnd();
  nm.hdr.idFrom = kIdBarraNavegador;
  nm.hdr.code = TBN_DROPDOWN;
  nm.iItem = static_cast<int>(id);
  marco->SendMessage(WM_NOTIFY, kIdBarraNavegador, reinterpret_cast<LPARAM>(&nm));
}

TEST_F(VentanaNavegador, TheFrameHoldsItsThreeBandsAndNineButtons) {
  ASSERT_NE(Abrir(), nullptr);
  CNavegaFrm* marco = Marco();
  ASSERT_NE(marco, nullptr);
  EXPECT_EQ(doc_->GetIdRedirect(), "-1");

  CToolBar& barra = marco->GetToolBar();
  EXPECT_EQ(barra.GetDlgCtrlID(), static_cast<int>(kIdBarraNavegador));
  // In the order of the buttons. The loop also wants picture i on button i, which ties this order
  // to that of the picture strips.
  const UINT ids[] = {ID_GO_BACK,           ID_GO_FORWARD,         ID_VIEW_STOP,  ID_VIEW_REFRESH, ID_GO_START_PAGE,
                      ID_GO_SEARCH_THE_WEB, ID_FAVORITES_DROPDOWN, ID_FILE_PRINT, ID_FONT_DROPDOWN};
  ASSERT_EQ(barra.GetButtonCount(), 9);
  for (int i = 0; i < 9; ++i) {
    UINT id = 0, estilo = 0;
    int imagen = -1;
    barra.GetButtonInfo(i, id, estilo, imagen);
    EXPECT_EQ(id, ids[i]) << i;
    EXPECT_EQ(imagen, i);
    // Just the favourites (6) and the text sizes (8) open a menu.
    EXPECT_EQ((estilo & TBBS_DROPDOWN) != 0, i == 6 || i == 8) << i;
  }
  // A button is its 22 x 20 picture plus 8 pixels each way.
  EXPECT_EQ(LOWORD(barra.GetButtonSize()), 30);
  EXPECT_EQ(HIWORD(barra.GetButtonSize()), 28);
  EXPECT_EQ(barra.GetBitmapSize(), CSize(22, 20));

  CReBarCtrl& bandas = marco->GetReBar().GetReBarCtrl();
  ASSERT_EQ(bandas.GetBandCount(), 3u);
  char texto[64] = {};
  REBARBANDINFO info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_TEXT | RBBIM_CHILD | RBBIM_STYLE | RBBIM_IDEALSIZE | RBBIM_CHILDSIZE;
  info.lpText = texto;
  info.cch = sizeof texto;
  ASSERT_TRUE(bandas.GetBandInfo(0, &info));
  EXPECT_EQ(info.hwndChild, barra.GetSafeHwnd());
  // Nine buttons of 30 pixels make 270, and the band may shrink to the width of one button.
  EXPECT_EQ(info.cxIdeal, 270u);
  EXPECT_EQ(info.cxMinChild, 30u);
  ASSERT_TRUE(bandas.GetBandInfo(1, &info));
  EXPECT_EQ(info.hwndChild, marco->GetAnimation().GetSafeHwnd());
  ASSERT_TRUE(bandas.GetBandInfo(2, &info));
  EXPECT_EQ(info.hwndChild, marco->GetAddressBox().GetSafeHwnd());
  // Each GetBandInfo writes into the same buffer, so by now it holds the text of the third band.
  EXPECT_STREQ(texto, "Dirección");
  // The break starts a new row for the address band, which is why three bands take two rows.
  EXPECT_NE(info.fStyle & RBBS_BREAK, 0u);
  EXPECT_EQ(bandas.GetRowCount(), 2u);

  // Every button has a handler at idle time, the two drop-downs through the frame's DoNothing.
  barra.OnUpdateCmdUI(marco, TRUE);
  for (UINT id : ids) EXPECT_TRUE(barra.IsButtonEnabled(static_cast<int>(id))) << id;

  CString tip;
  AfxLoadString(ID_GO_SEARCH_THE_WEB, tip);
  EXPECT_EQ(tip, "Abre tu página de búsqueda.\nBuscar en internet");
}

TEST_F(VentanaNavegador, TheToolBarPicturesAreFifteenWithMagentaTransparent) {
  ASSERT_NE(Abrir(), nullptr);
  for (UINT bitmap : {IDB_NAVEGADOR, IDB_NAVEGADOR_ACTIVO}) {
    CImageList lista;
    // The list cuts the 330-pixel strip into pictures 22 wide and makes magenta transparent.
    ASSERT_TRUE(lista.Create(bitmap, 22, 0, RGB(255, 0, 255))) << bitmap;
    EXPECT_EQ(lista.GetImageCount(), 15);
    for (int i = 0; i < 15; ++i) {
      // Each of the 440 pixels counts as transparent or painted. A picture without transparent
      // pixels would mean the mask failed, one with hardly any painted ones that its drawing is
      // missing or clipped away.
      const QImage imagen = orv::ImageListPicture(lista.GetSafeHandle(), i);
      ASSERT_EQ(imagen.size(), QSize(22, 20));
      int transparentes = 0, pintados = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 22; ++x) (qAlpha(imagen.pixel(x, y)) == 0 ? transparentes : pintados)++;
      EXPECT_GT(transparentes, 0) << "picture " << i << " of " << bitmap;
      EXPECT_GT(pintados, 30) << "picture " << i << " of " << bitmap;
    }
  }
}

TEST_F(VentanaNavegador, EnterTwiceNavigatesAndAddsTheAddressTwice) {
  ServidorWeb web;
  ASSERT_TRUE(web.Iniciar());
  ASSERT_NE(Abrir(), nullptr);
  CComboBoxEx& caja = Marco()->GetAddressBox();
  const std::string direccion = web.Base() + "/escrita";
  caja.SetWindowText(direccion.c_str());
  // Enter is sent to the box itself, which has to catch the key and start the navigation.
  caja.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Página /escrita"; }));
  caja.SetWindowText(direccion.c_str());
  caja.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  // The title already matches from the first visit, so the second load is recognised by the number
  // of requests.
  ASSERT_TRUE(BombearHasta(5000, [&] { return web.rutas.size() == 2; }));
  // The list keeps repeated addresses.
  ASSERT_EQ(caja.GetCount(), 2);
  CString a, b;
  caja.GetLBText(0, a);
  caja.GetLBText(1, b);
  EXPECT_EQ(a, direccion.c_str());
  EXPECT_EQ(b, direccion.c_str());

  // Choosing an item of the list goes there again.
  caja.SetCurSel(0);
  // SetCurSel does not notify the parent, so the message that a user's choice would cause is sent
  // by hand.
  Marco()->SendMessage(WM_COMMAND, MAKEWPARAM(kIdDireccion, CBN_SELENDOK), reinterpret_cast<LPARAM>(caja.GetSafeHwnd()));
  EXPECT_TRUE(BombearHasta(5000, [&] { return web.rutas.size() == 3; }));
}

TEST_F(VentanaNavegador, EachTextSizeOfTheDropDownSetsItsZoomLevel) {
  ASSERT_NE(Abrir(), nullptr);
  struct Caso {
    UINT id;
    int nivel;
  };
  const Caso casos[] = {{ID_VIEW_FONTS_LARGEST, 4}, {ID_VIEW_FONTS_LARGE, 3}, {ID_VIEW_FONTS_MEDIUM, 2},
                        {ID_VIEW_FONTS_SMALL, 1},   {ID_VIEW_FONTS_SMALLEST, 0}};
  for (const Caso& c : casos) {
    // The choice is set first because the drop-down shows its menu and takes the answer before
    // returning.
    menus_.Choose(c.id);
    EnviarDropDown(Marco(), ID_FONT_DROPDOWN);
    // Messages still in the queue are handled before the zoom level is read.
    orv::PumpPendingMessages();
    EXPECT_EQ(Vista()->GetZoomLevel(), c.nivel) << c.id;
    EXPECT_EQ(CNavegaView::NivelZoom(c.id), c.nivel);
  }
  const auto mostrados = menus_.History();
  ASSERT_EQ(mostrados.size(), 5u);
  // The text-size menu belongs to the main window, so its commands reach the page through it.
  EXPECT_EQ(mostrados[0].owner, app_->m_pMainWnd->GetSafeHwnd());
  ASSERT_EQ(mostrados[0].items.size(), 5u);
  EXPECT_EQ(mostrados[0].items[0].text, "Mayor");
  EXPECT_EQ(mostrados[0].items[4].text, "Menor");
  // A command that is not a text size gives -1, which cannot be mistaken for level 0, the
  // smallest.
  EXPECT_EQ(CNavegaView::NivelZoom(ID_GO_BACK), -1);
}

TEST_F(VentanaNavegador, APageFromALoopbackServerReachesTitleAddressAndAnimation) {
  ServidorWeb web;
  ASSERT_TRUE(web.Iniciar());
  // Holding the answer back keeps the page loading long enough to watch the animation.
  web.retener = true;
  orv::RegisterAnimation(kClipPrueba, orv::WorkingAnimation(QSize(24, 24), 6, 40));
  orv::AppProfile().WriteProfileString("Inicio", "HomeWeb", (web.Base() + "/portada").c_str());
  ASSERT_NE(Abrir(), nullptr);
  CNavegaFrm* marco = Marco();
  marco->SetAvi(kClipPrueba, 0);
  EXPECT_EQ(marco->GetAviClip(), static_cast<int>(kClipPrueba));
  // Opening the window does not navigate, so nothing plays until OnInitialUpdate is called on the
  // document.
  EXPECT_FALSE(marco->GetAnimation().IsPlaying());
  doc_->OnInitialUpdate();
  // One held request proves that the navigation has reached the server.
  ASSERT_TRUE(BombearHasta(5000, [&] { return web.Pendientes() == 1; }));
  EXPECT_TRUE(marco->GetAnimation().IsPlaying());
  // The condition is never met, so this simply runs the message loop for 200 ms.
  BombearHasta(200, [] { return false; });
  EXPECT_TRUE(marco->GetAnimation().IsPlaying()) << "it plays on while the page loads";
  web.Liberar();
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Página /portada"; }));
  // One request in all: neither opening the window nor the title change loads the page again.
  EXPECT_EQ(web.rutas, std::vector<std::string>{"/portada"});
  EXPECT_EQ(Direccion(), (web.Base() + "/portada").c_str());
  EXPECT_FALSE(marco->GetAnimation().IsPlaying());
  // Stopping also rewinds the animation to its first picture.
  EXPECT_EQ(marco->GetAnimation().GetCurrentFrame(), 0);
  CString titulo;
  marco->GetWindowText(titulo);
  EXPECT_NE(titulo.Find("Página /portada"), -1) << titulo.GetString();
  // The clip was registered for this test alone, so it goes away with it.
  orv::UnregisterAnimation(kClipPrueba);
}

TEST_F(VentanaNavegador, WithoutHomeWebTheStartPageIsTheRedirectServicesForTheDocumentsId) {
  ServidorWeb web;
  ASSERT_TRUE(web.Iniciar());
  // HomeWeb is left unset, since it would go before the redirect server.
  orv::AppProfile().WriteProfileString("Navegador", "ServidorRedireccion", web.Base().c_str());
  ASSERT_NE(Abrir(), nullptr);
  doc_->OnInitialUpdate();
  ASSERT_TRUE(BombearHasta(5000, [&] { return web.rutas.size() == 1; }));
  // A new document has the id "-1" until SetIdRedirect changes it.
  EXPECT_EQ(web.rutas[0], "/redirect.asp?idDefault=-1");
  // The id is read at each start navigation, so the same document now asks for another page.
  doc_->SetIdRedirect("4471");
  doc_->OnInitialUpdate();
  ASSERT_TRUE(BombearHasta(5000, [&] { return web.rutas.size() == 2; }));
  EXPECT_EQ(web.rutas[1], "/redirect.asp?idDefault=4471");
}

TEST_F(VentanaNavegador, HomeAndSearchButtonsGoToTheViewsOwnPages) {
  ServidorWeb web;
  ASSERT_TRUE(web.Iniciar());
  // The start page is set to a different address to show that the home button does not use it.
  orv::AppProfile().WriteProfileString("Inicio", "HomeWeb", (web.Base() + "/homeweb").c_str());
  orv::AppProfile().WriteProfileString("Navegador", "PaginaInicio", (web.Base() + "/inicio").c_str());
  orv::AppProfile().WriteProfileString("Navegador", "PaginaBusqueda", (web.Base() + "/buscar").c_str());
  ASSERT_NE(Abrir(), nullptr);
  Marco()->SendMessage(WM_COMMAND, ID_GO_START_PAGE, 0);
  // Waiting for each title lets a page finish before the next command, so that going back has a
  // completed page to return to.
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Página /inicio"; }));
  Marco()->SendMessage(WM_COMMAND, ID_GO_SEARCH_THE_WEB, 0);
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Página /buscar"; }));
  Marco()->SendMessage(WM_COMMAND, ID_GO_BACK, 0);
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Página /inicio"; }));
  // Going back asks the server for the page again, hence the third request.
  EXPECT_EQ(web.rutas, (std::vector<std::string>{"/inicio", "/buscar", "/inicio"}));
}

TEST_F(VentanaNavegador, TheFavouritesComeFromTheRegistryFolderAndOpenFromTheDropDown) {
  ServidorWeb web;
  ASSERT_TRUE(web.Iniciar());
  // The two files cover a sub-folder and an extension in capitals. The loose Diario takes 3584 and
  // Cotizaciones, inside Bolsa, takes 3585.
  scratch_.Write("Marcadores/Bolsa/Cotizaciones.url", "[InternetShortcut]\r\nURL=" + web.Base() + "/cotizaciones\r\n");
  scratch_.Write("Marcadores/Diario.URL", "[InternetShortcut]\r\nURL=" + web.Base() + "/diario\r\n");
  ::setenv("ORV_PRUEBA_MARCADORES", (scratch_ / "Marcadores").c_str(), 1);
  HKEY clave = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, orv::navegador::kClaveCarpetasShell, 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &clave, nullptr),
            ERROR_SUCCESS);
  const char valor[] = "%ORV_PRUEBA_MARCADORES%";
  // Being an array, valor has a sizeof that includes the closing zero, which belongs to the stored
  // string.
  RegSetValueEx(clave, orv::navegador::kValorFavoritos, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(valor),
                sizeof valor);
  RegCloseKey(clave);

  // The folder is read while the window opens; the variable is removed right afterwards and the
  // menu is still complete.
  ASSERT_NE(Abrir(), nullptr);
  ::unsetenv("ORV_PRUEBA_MARCADORES");
  CNavegaFrm* marco = Marco();
  CMenu* favoritos = marco->GetFavoritesMenu();
  ASSERT_NE(favoritos, nullptr);
  ASSERT_EQ(favoritos->GetMenuItemCount(), 2u);
  CString texto;
  favoritos->GetMenuString(0, texto, MF_BYPOSITION);
  EXPECT_EQ(texto, "Bolsa");
  EXPECT_EQ(favoritos->GetMenuItemID(1), 3584u);
  ASSERT_EQ(marco->GetFavoriteAddresses().GetSize(), 2);

  menus_.Choose(3585);  // Cotizaciones, in the sub-menu
  EnviarDropDown(marco, ID_FAVORITES_DROPDOWN);
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Página /cotizaciones"; }));
  ASSERT_EQ(menus_.History().size(), 1u);
  // This menu belongs to the browser's frame, unlike the text-size menu, which belongs to the main
  // window.
  EXPECT_EQ(menus_.History()[0].owner, marco->GetSafeHwnd());
  // The command alone is enough: the frame finds the address from the id, 3584 - 3584 = 0, without
  // the menu being open.
  marco->SendMessage(WM_COMMAND, 3584, 0);
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Página /diario"; }));
  // A command past the favourites held does nothing.
  marco->SendMessage(WM_COMMAND, 3590, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(web.rutas, (std::vector<std::string>{"/cotizaciones", "/diario"}));
}

TEST_F(VentanaNavegador, HttpsWithATrustedCertificateShowsThePage) {
  ServidorWeb web;
  ASSERT_TRUE(web.Iniciar(Leer("prueba_certificado.pem"), Leer("prueba_clave.pem")));
  // The certificate the server presents is the very one added here. It must be in place before the
  // navigation starts the handshake.
  ASSERT_TRUE(CHtmlView::SetExtraTrustedCertificate(Leer("prueba_certificado.pem").constData()));
  ASSERT_NE(Abrir(), nullptr);
  Vista()->Navigate2((web.Base() + "/segura").c_str());
  // TLS gets a longer limit than the plain pages.
  ASSERT_TRUE(BombearHasta(10000, [&] { return doc_->GetTitle() == "Página /segura"; })) << doc_->GetTitle().GetString();
  EXPECT_TRUE(CNavegaViewPrueba::s_errores.empty());
  EXPECT_EQ(Direccion(), (web.Base() + "/segura").c_str());
}

TEST_F(VentanaNavegador, HttpsWithAnUntrustedCertificateShowsTheErrorPage) {
  ServidorWeb web;
  ASSERT_TRUE(web.Iniciar(Leer("prueba_certificado.pem"), Leer("prueba_clave.pem")));
  // The setup is that of the test before, except that the certificate is not added. It depends on
  // TearDown having removed that one.
  ASSERT_NE(Abrir(), nullptr);
  Vista()->Navigate2((web.Base() + "/segura").c_str());
  ASSERT_TRUE(BombearHasta(10000, [&] { return !CNavegaViewPrueba::s_errores.empty(); }));
  EXPECT_EQ(CNavegaViewPrueba::s_errores[0], web.Base() + "/segura");
  // The error is recorded before the error page is in place, so the page needs a wait of its own.
  ASSERT_TRUE(BombearHasta(2000, [&] { return Vista()->GetDocumentText().Find("No se puede mostrar la página") >= 0; }));
  EXPECT_TRUE(web.rutas.empty()) << "no request crossed the failed handshake";
  EXPECT_NE(doc_->GetTitle(), "Página /segura");
}

TEST_F(VentanaNavegador, StopEndsALoadAndRefreshLoadsThePageAgain) {
  ServidorWeb web;
  ASSERT_TRUE(web.Iniciar());
  ASSERT_NE(Abrir(), nullptr);
  Vista()->Navigate2((web.Base() + "/primera").c_str());
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Página /primera"; }));
  // The first page was answered at once; from here on answers are held, so that /lenta is still
  // loading when the stop arrives.
  web.retener = true;
  Vista()->Navigate2((web.Base() + "/lenta").c_str());
  ASSERT_TRUE(BombearHasta(5000, [&] { return web.Pendientes() == 1; }));
  EXPECT_TRUE(Vista()->GetBusy());
  Marco()->SendMessage(WM_COMMAND, ID_VIEW_STOP, 0);
  // No messages are pumped in between: the stop takes effect within the command itself.
  EXPECT_FALSE(Vista()->GetBusy());
  web.Liberar();
  // Gives the late answer 300 ms to arrive, so that the title check after it means something.
  BombearHasta(300, [] { return false; });
  EXPECT_EQ(doc_->GetTitle(), "Página /primera") << "a stopped load shows nothing";
  web.retener = false;
  Marco()->SendMessage(WM_COMMAND, ID_VIEW_REFRESH, 0);
  // The server notes a request when it arrives, even one it holds, so /primera, /lenta and the
  // refresh make three.
  ASSERT_TRUE(BombearHasta(5000, [&] { return web.rutas.size() == 3; }));
  // Refresh reloads the page on show, not the address whose load was stopped.
  EXPECT_EQ(web.rutas.back(), "/primera");
}

TEST_F(VentanaNavegador, OpenShowsALocalFileChosenInTheOpenDialog) {
  const std::string pagina = scratch_.Write("informe.htm", "<html><head><title>Informe local</title></head><body>x</body></html>");
  orv::ScriptedUiDriver dialogos;
  orv::ScopedModalDriver instalado(dialogos);
  // The answer is prepared beforehand because the dialog is modal and runs inside the command
  // below.
  dialogos.AnswerFile(pagina);
  ASSERT_NE(Abrir(), nullptr);
  Marco()->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc_->GetTitle() == "Informe local"; }));
  const auto pedidos = dialogos.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].kind, orv::CommonDialogRequest::Kind::Open);
  EXPECT_NE(pedidos[0].flags & OFN_HIDEREADONLY, 0u);
  // The dialog opens without file filters and without a suggested name.
  EXPECT_TRUE(pedidos[0].filters.empty());
  EXPECT_TRUE(pedidos[0].fileName.empty());
}

TEST(CertificadoExtra, TextWithoutACertificateIsRefused) {
  EXPECT_FALSE(CHtmlView::SetExtraTrustedCertificate("no es un certificado"));
  // Null and the empty text are accepted because they mean "no extra certificate"; TearDown uses
  // null to remove one. Only text that holds no certificate is refused.
  EXPECT_TRUE(CHtmlView::SetExtraTrustedCertificate(nullptr));
  EXPECT_TRUE(CHtmlView::SetExtraTrustedCertificate(""));
}

}  // namespace
}  // namespace navtest
