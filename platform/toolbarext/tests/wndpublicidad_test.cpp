// The advertising bar against a web server on 127.0.0.1 that the test runs: the address with the
// redirect id, showing itself when the page loads and hiding when it cannot be loaded, and the
// program's say while automatic showing is off.
#include "toolbarext/wndpublicidad.h"

#include "testsupport/scratch_folder.h"
#include "ui/docview/frame.h"
#include "ui/html/htmlview.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Answers "/anuncio..." with a page, "/vacio" with a 404 without a body, anything else with a 404
// page; records the requested paths (with their queries).
class Servidor : public QObject {
public:
  // One entry for each complete request, in order of arrival, with the path as it was sent, so
  // percent-encoding is still in it.
  std::vector<QByteArray> rutas;

  bool Start() {
    // Port 0 lets the system pick a free port; Url reads it back from serverPort, so addresses can
    // only be built after Start.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) return false;
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal can stand for several waiting connections, so the loop takes
      // sockets until none is left.
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Leer(socket); });
      }
    });
    return true;
  }
  CString Url(const char* ruta) const {
    return CString(QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(ruta).toUtf8().constData());
  }

private:
  // A request may arrive in pieces, each with its own readyRead. The bytes gather per socket, and
  // nothing is answered until the blank line that ends the headers is there.
  void Leer(QTcpSocket* socket) {
    QByteArray& b = m_buffers[socket];
    b += socket->readAll();
    if (b.indexOf("\r\n\r\n") < 0) return;
    // "GET /anuncio?id=1234 HTTP/1.1" split at its spaces gives "/anuncio?id=1234" as item 1;
    // value(1) gives an empty path instead of failing when the line has fewer parts.
    const QByteArray ruta = b.left(b.indexOf("\r\n")).split(' ').value(1);
    b.clear();
    rutas.push_back(ruta);
    QByteArray estado = "200 OK", cuerpo = "<html><body><p>Oferta de la semana</p></body></html>";
    if (ruta.startsWith("/vacio")) {
      // A 404 without a body leaves the view no page to show, which the tests expect to count as a
      // failed load.
      estado = "404 Not Found";
      cuerpo.clear();
    } else if (!ruta.startsWith("/anuncio")) {
      estado = "404 Not Found";
      cuerpo = "<html><body>No está</body></html>";
    }
    // Content-Length has to be the size in bytes; QByteArray counts bytes, so accented letters in
    // the body do not cut the page short.
    socket->write("HTTP/1.1 " + estado + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
    // Closes only after the bytes still waiting have been sent, so the answer arrives whole.
    socket->disconnectFromHost();
  }

  QTcpServer m_server;
  std::map<QTcpSocket*, QByteArray> m_buffers;
};

// A port on 127.0.0.1 where nobody listens.
CString DireccionCerrada() {
  // Takes a free port from the system and gives it up again, so a connection there is refused. The
  // path is one that Servidor would answer with a page, which leaves the closed port as the only
  // reason to fail.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return CString(QString("http://127.0.0.1:%1/anuncio").arg(port).toUtf8().constData());
}

// Runs the event loops until the condition holds (false after ten seconds).
bool Esperar(const std::function<bool()>& hecho) {
  QElapsedTimer t;
  t.start();
  while (!hecho() && t.elapsed() < 10000) {
    // The test server lives on this thread, so it can answer only while this loop runs. Qt's
    // events and the program's own window messages are both pumped, since a load and the layout
    // after it may need either.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    orv::PumpPendingMessages();
  }
  return hecho();
}

class WndPublicidadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(m_servidor.Start());
    m_frame = new CFrameWnd;
    // The frame deletes itself with its window; this shared flag outlives it and lets TearDown ask
    // whether the pointer may still be used.
    m_vivo = m_frame->m_alive;
    ASSERT_TRUE(m_frame->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    m_frame->ShowWindow(SW_SHOW);
    // Without WS_VISIBLE the bar starts hidden, and a width of 0 asks for the frame's whole
    // length.
    ASSERT_TRUE(m_barra.Create(m_frame, 0, 70, WS_CHILD | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP));
    // The address is shared by the whole process, so it is cleared before and after each test to
    // keep one test's page out of the next.
    CWndPublicidad::SetPaginaPublicidad("");
  }
  void TearDown() override {
    CWndPublicidad::SetPaginaPublicidad("");
    if (*m_vivo) m_frame->DestroyWindow();
    orv::PumpPendingMessages();
  }
  // Navigates and waits for the outcome.
  bool Navegar() {
    // Navigate sets kCargando before it returns TRUE, so the wait cannot mistake the outcome of an
    // earlier page for this one. On FALSE nothing is loading and there is nothing to wait for.
    if (!m_barra.Navigate()) return false;
    return Esperar([&] { return m_barra.GetEstado() != CWndPublicidad::kCargando; });
  }

  // Declared before the bar and so destroyed after it: the server is there as long as the bar is.
  Servidor m_servidor;
  CFrameWnd* m_frame = nullptr;
  std::shared_ptr<bool> m_vivo;
  CWndPublicidad m_barra;
};

TEST_F(WndPublicidadTest, TheAddressCarriesTheRedirectIdAsAQueryParameter) {
  struct Caso {
    const char* pagina;
    const char* id;
    const char* direccion;
  };
  // Covers an address without a query, one that has a query already, an id whose space, '&' and
  // '=' must be encoded to stay one value, and a local path. "-1" is an id like any other; only an
  // empty one adds nothing.
  const Caso casos[] = {
      {"", "7", ""},  // no address: nothing to load
      {"http://publicidad.example/banner", "", "http://publicidad.example/banner"},
      {"http://publicidad.example/banner", "-1", "http://publicidad.example/banner?id=-1"},
      {"http://publicidad.example/banner?lang=es", "42", "http://publicidad.example/banner?lang=es&id=42"},
      {"http://publicidad.example/b", "a b&c=d", "http://publicidad.example/b?id=a%20b%26c%3Dd"},
      {"/tmp/anuncio.html", "3", "file:///tmp/anuncio.html?id=3"},
  };
  for (const Caso& c : casos) {
    CWndPublicidad::SetPaginaPublicidad(c.pagina);
    m_barra.SetIDRedirect(c.id);
    EXPECT_EQ(m_barra.GetDireccion(), c.direccion) << c.pagina << " / " << c.id;
  }
}

TEST_F(WndPublicidadTest, WithAutomaticShowingTheBarShowsWhenThePageLoadsAndTheServerGetsTheId) {
  CWndPublicidad::SetPaginaPublicidad(m_servidor.Url("/anuncio"));
  m_barra.SetIDRedirect("1234");
  // Hidden at first, so that being visible later can only come from the load.
  ASSERT_FALSE(m_barra.IsVisible());
  ASSERT_TRUE(Navegar());
  EXPECT_EQ(m_barra.GetEstado(), CWndPublicidad::kCargada);
  EXPECT_TRUE(m_barra.IsVisible());
  // One navigation makes exactly one request, with the id in its query.
  ASSERT_EQ(m_servidor.rutas.size(), 1u);
  EXPECT_EQ(m_servidor.rutas[0], "/anuncio?id=1234");
  EXPECT_NE(m_barra.GetVista()->GetDocumentText().Find("Oferta de la semana"), -1);
  // The frame lays the bar out along its bottom edge, 70 pixels high, the whole width.
  CRect cliente, barra;
  m_frame->GetClientRect(&cliente);
  m_barra.GetWindowRect(&barra);
  // GetWindowRect gives screen coordinates; they are brought into the frame's client area before
  // the edges are compared.
  m_frame->ScreenToClient(&barra);
  EXPECT_EQ(barra.Height(), 70);
  EXPECT_EQ(barra.bottom, cliente.bottom);
  EXPECT_EQ(barra.Width(), cliente.Width());
}

TEST_F(WndPublicidadTest, WithAutomaticShowingAPageThatCannotBeLoadedHidesTheBar) {
  // Three ways to fail: a refused connection, an error answer without a body, and a file that does
  // not exist.
  const CString fallidas[] = {DireccionCerrada(), m_servidor.Url("/vacio"),
                              CString("file:///no/existe/anuncio.html")};
  for (const CString& pagina : fallidas) {
    // Shown again before each address, because the failure before it left the bar hidden and the
    // check below would then prove nothing.
    m_frame->ShowControlBar(&m_barra, TRUE, FALSE);
    CWndPublicidad::SetPaginaPublicidad(pagina);
    ASSERT_TRUE(Navegar()) << pagina;
    EXPECT_EQ(m_barra.GetEstado(), CWndPublicidad::kFallida) << pagina;
    EXPECT_FALSE(m_barra.IsVisible()) << pagina;
  }
  // Without an address nothing loads, and the bar hides as well.
  m_frame->ShowControlBar(&m_barra, TRUE, FALSE);
  CWndPublicidad::SetPaginaPublicidad("");
  // Without an address the state goes straight to kFallida inside Navigate, so there is no outcome
  // to wait for.
  EXPECT_FALSE(m_barra.Navigate());
  EXPECT_EQ(m_barra.GetEstado(), CWndPublicidad::kFallida);
  EXPECT_FALSE(m_barra.IsVisible());
}

TEST_F(WndPublicidadTest, WithAutomaticShowingOffOnlyTheProgramShowsOrHidesTheBar) {
  // The state still follows each load while automatic showing is off; only the bar's visibility is
  // left alone, both for a page that loads into a hidden bar and for one that fails in a visible
  // bar.
  m_barra.SetAutoShow(FALSE);
  CWndPublicidad::SetPaginaPublicidad(m_servidor.Url("/anuncio"));
  ASSERT_TRUE(Navegar());
  EXPECT_EQ(m_barra.GetEstado(), CWndPublicidad::kCargada);
  EXPECT_FALSE(m_barra.IsVisible());

  m_frame->ShowControlBar(&m_barra, TRUE, FALSE);
  CWndPublicidad::SetPaginaPublicidad(DireccionCerrada());
  ASSERT_TRUE(Navegar());
  EXPECT_EQ(m_barra.GetEstado(), CWndPublicidad::kFallida);
  EXPECT_TRUE(m_barra.IsVisible());
  // The failure shows no error page in the bar.
  EXPECT_EQ(m_barra.GetVista()->GetDocumentText().Find("127.0.0.1"), -1);
}

TEST_F(WndPublicidadTest, ALocalFileLoadsWithTheIdInItsAddress) {
  orv::test::ScratchFolder carpeta;
  const std::string ruta = carpeta.path() + "anuncio.html";
  orv::test::WriteFile(ruta, "<html><body>Anuncio local</body></html>");
  // A path that begins with '/' becomes a file address, and the id added as a query must not keep
  // the file from being found.
  CWndPublicidad::SetPaginaPublicidad(ruta.c_str());
  m_barra.SetIDRedirect("9");
  ASSERT_TRUE(Navegar());
  EXPECT_EQ(m_barra.GetEstado(), CWndPublicidad::kCargada);
  EXPECT_TRUE(m_barra.IsVisible());
  EXPECT_NE(m_barra.GetVista()->GetDocumentText().Find("Anuncio local"), -1);
}

}  // namespace
