// The application's web browser command: a browser window at its start page, with the program's
// animation and the redirect id of the advertising settings.
#include "entorno_app.h"

#include "app/resource.h"
#include "testsupport/paginas_prueba.h"
#include "ui/controls/commctrl.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"
#include "webbrowser/navegadoc.h"
#include "webbrowser/navegafrm.h"

#include <string>
#include <vector>

namespace orv::test {
namespace {

// The redirect service's stand-in: pages titled "Inicio " and the path asked for.
class Paginas : public ServidorPaginasPrueba {
public:
  Paginas() : ServidorPaginasPrueba("Inicio ") {}
};

CNavegaDoc* Navegador(CHalvarinApp& app) {
  CDocTemplate* t = app.GetPlantilla(IDR_PLANTILLA_NAVEGADOR);
  POSITION pos = t ? t->GetFirstDocPosition() : nullptr;
  return pos ? dynamic_cast<CNavegaDoc*>(t->GetNextDoc(pos)) : nullptr;
}

class NavegadorWeb : public EntornoSinServidor, public ::testing::WithParamInterface<const char*> {};

// The redirect id: the settings' WEB URLParam when the settings were read and hold one, else "-1".
TEST_P(NavegadorWeb, TheCommandOpensABrowserAtTheRedirectServicesStartPage) {
  struct Caso {
    const char* config;  // null: no settings file
    const char* id;
  };
  const std::string nombre = GetParam();
  const Caso caso = nombre == "SinConfig"   ? Caso{nullptr, "-1"}
                    : nombre == "ConWeb"    ? Caso{"[WEB]\r\nURLParam=77\r\n[Advertising]\r\nURLParam=34\r\n", "77"}
                                            : Caso{"[Advertising]\r\nURLParam=34\r\n", "-1"};
  if (caso.config) WriteFile(Dir("Datos/General/Config.ini"), caso.config);
  Paginas web;
  ASSERT_TRUE(web.Iniciar());
  orv::AppProfile().WriteProfileString("Navegador", "ServidorRedireccion", web.Base().c_str());
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  driver_.Clear();

  app.m_pMainWnd->SendMessage(WM_COMMAND, ID_NAVEGADOR_WEB, 0);
  CNavegaDoc* doc = Navegador(app);
  ASSERT_NE(doc, nullptr) << (Cajas().empty() ? "" : Cajas().front());
  EXPECT_EQ(doc->GetIdRedirect(), caso.id);
  POSITION pos = doc->GetFirstViewPosition();
  auto* marco = dynamic_cast<CNavegaFrm*>(doc->GetNextView(pos)->GetParentFrame());
  ASSERT_NE(marco, nullptr);
  EXPECT_EQ(marco->GetAviClip(), static_cast<int>(IDR_AVI_NAVEGADOR));
  EXPECT_TRUE(marco->GetAnimation().IsPlaying());
  const std::string ruta = std::string("/redirect.asp?idDefault=") + caso.id;
  ASSERT_TRUE(BombearHasta(5000, [&] { return doc->GetTitle() == ("Inicio " + ruta).c_str(); })) << doc->GetTitle().GetString();
  EXPECT_EQ(web.rutas, std::vector<std::string>{ruta});
  EXPECT_FALSE(marco->GetAnimation().IsPlaying());
  EXPECT_TRUE(Cajas().empty());

  // Every command opens one more window.
  app.m_pMainWnd->SendMessage(WM_COMMAND, ID_NAVEGADOR_WEB, 0);
  EXPECT_EQ(app.GetPlantilla(IDR_PLANTILLA_NAVEGADOR)->GetFirstDocPosition() != nullptr, true);
  int documentos = 0;
  for (POSITION p = app.GetPlantilla(IDR_PLANTILLA_NAVEGADOR)->GetFirstDocPosition(); p;) {
    app.GetPlantilla(IDR_PLANTILLA_NAVEGADOR)->GetNextDoc(p);
    ++documentos;
  }
  EXPECT_EQ(documentos, 2);
  Cerrar(app);
}

INSTANTIATE_TEST_SUITE_P(Ajustes, NavegadorWeb, ::testing::Values("SinConfig", "ConWeb", "SinWeb"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace orv::test
