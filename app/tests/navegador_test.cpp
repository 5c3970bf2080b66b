// The application's web browser command: a browser window at its start page, with the program's
// animation and the redirect id of the advertising settings.
#include "entorno_app.h"

#include "app/resource.h"
#include "ui/controls/commctrl.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"
#include "webbrowser/navegadoc.h"
#include "webbrowser/navegafrm.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <string>
#include <vector>

namespace orv::test {
namespace {

// A web server on 127.0.0.1: records each request's path and answers a page titled by it.
class Paginas : public QObject {
public:
  std::vector<std::string> rutas;
  bool Iniciar() {
    if (!m_server.listen(QHostAddress::LocalHost, 0)) return false;
    QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* s = m_server.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { Leer(s); });
        if (s->bytesAvailable() > 0) Leer(s);
      }
    });
    return true;
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()); }

private:
  void Leer(QTcpSocket* s) {
    QByteArray& r = m_recibido[s];
    r += s->readAll();
    if (r.indexOf("\r\n\r\n") < 0) return;
    const QByteArray ruta = r.left(r.indexOf('\r')).split(' ').value(1);
    rutas.push_back(ruta.toStdString());
    const QByteArray cuerpo = "<html><head><title>Inicio " + ruta + "</title></head><body>Hola</body></html>";
    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
             QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
    s->disconnectFromHost();
  }
  QTcpServer m_server;
  std::map<QTcpSocket*, QByteArray> m_recibido;
};

bool Bombear(int ms, const std::function<bool()>& hecho) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!hecho()) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    orv::PumpPendingMessages();
  }
  return true;
}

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
  ASSERT_TRUE(Bombear(5000, [&] { return doc->GetTitle() == ("Inicio " + ruta).c_str(); })) << doc->GetTitle().GetString();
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
