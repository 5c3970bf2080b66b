// The HTML view against a web server on 127.0.0.1 that the test runs: pages and titles, a POST
// body, redirects, history, cancelled and stopped navigations, errors, local files, zoom and
// printing.
#include "doc_fixture.h"

#include "base/codepage.h"
#include "ui/html/htmlview.h"
#include "ui/print/printdc.h"
#include "ui/core/qtwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>

using doctest::Log;

namespace {

// A small web server: records each request and answers by path.
class Servidor : public QObject {
public:
  struct Request {
    QByteArray method, path, body;
    std::map<QByteArray, QByteArray> headers;  // names in lower case
  };
  // Requests are added once they have arrived whole, just before they are answered. The tests use
  // the count and order to prove what the view did or did not fetch.
  std::vector<Request> requests;

  // Port 0 lets the system pick a free port, which Url reads back, so Start has to succeed before
  // any address is built. The server has no thread of its own: it accepts and answers only while
  // the test runs the event loop, as WaitFor does.
  bool Start() {
    if (!m_server.listen(QHostAddress::LocalHost, 0)) return false;
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal may stand for several waiting connections, so the queue is
      // emptied each time.
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_sockets.push_back(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      }
    });
    return true;
  }
  QString Url(const char* path) const { return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }
  std::string UrlStd(const char* path) const { return Url(path).toStdString(); }

private:
  // Runs on every readyRead, and a request may come in pieces. The bytes gather per socket, and
  // the method returns early until both the headers and the announced body are there.
  void Read(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    Request r;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
      const int colon = lines[i].indexOf(':');
      if (colon > 0) r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const int length = r.headers.count("content-length") ? r.headers["content-length"].toInt() : 0;
    // The 4 is the length of the blank-line separator: with end at 100 and a body of 34 bytes,
    // nothing is answered before 138 bytes have arrived.
    if (buffer.size() < end + 4 + length) return;
    r.body = buffer.mid(end + 4, length);
    // Emptied before the answer, so that a later readyRead cannot record the same request twice.
    buffer.clear();
    requests.push_back(r);
    Answer(socket, r);
  }
  // The length is counted in bytes, as HTTP requires, not in characters. Each header line in extra
  // must bring its own \r\n, because the blank line that ends the headers follows directly.
  static void Send(QTcpSocket* socket, const QByteArray& status, const QByteArray& type, const QByteArray& body,
                   const QByteArray& extra = {}) {
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body);
    // Qt closes the socket only after the pending bytes have been written, so the answer is not
    // cut short.
    socket->disconnectFromHost();
  }
  // Paths are compared whole, so an address with a query string would get the 404 page.
  void Answer(QTcpSocket* socket, const Request& r) {
    const QByteArray html = "text/html; charset=utf-8";
    if (r.path == "/titulo") {
      Send(socket, "200 OK", html,
           "<html><head><title>Noticias del día</title></head><body><p>Primera noticia</p>"
           "<a href=\"/segunda\">Segunda</a></body></html>");
    } else if (r.path == "/segunda") {
      Send(socket, "200 OK", html, "<html><head><title>Segunda</title></head><body>Otra página</body></html>");
    } else if (r.path == "/login") {
      // The page echoes the body and content type it received, so the view's document text shows
      // what travelled over the wire.
      Send(socket, "200 OK", html,
           "<html><head><title>Acceso</title></head><body>cuerpo=[" + r.body + "] tipo=[" +
               (r.headers.count("content-type") ? r.headers.at("content-type") : QByteArray()) + "]</body></html>");
    } else if (r.path == "/redirige") {
      Send(socket, "302 Found", html, "", "Location: /destino\r\n");
    } else if (r.path == "/destino") {
      Send(socket, "200 OK", html, "<html><head><title>Destino</title></head><body>Has llegado</body></html>");
    } else if (r.path == "/latin") {
      // The two escapes are single windows-1252 bytes for ñ and ú. The literal is split after the
      // first because the a that follows is a hexadecimal digit and would be read as part of the
      // escape.
      Send(socket, "200 OK", "text/html; charset=windows-1252",
           "<html><body>\xF1"
           "and\xFA</body></html>");
    } else if (r.path == "/largo") {
      QByteArray body = "<html><head><title>Largo</title></head><body>";
      for (int i = 0; i < 400; ++i) body += "<p>Párrafo " + QByteArray::number(i) + " de un informe largo.</p>";
      Send(socket, "200 OK", html, body + "</body></html>");
    } else if (r.path == "/lento") {
      // Never answers.
    } else {
      Send(socket, "404 Not Found", html, "<html><head><title>No encontrado</title></head><body>No está</body></html>");
    }
  }

  QTcpServer m_server;
  std::vector<QTcpSocket*> m_sockets;
  // Bytes of requests still incomplete, kept per connection so that two arriving together do not
  // mix.
  std::map<QTcpSocket*, QByteArray> m_buffers;
};

// Each navigation event is written to the shared log with a prefix and its address or title, so a
// test can compare the order of events as a list of strings. The class is dynamically creatable
// because the frame makes the view from its runtime class.
class CPruebaHtmlView : public CHtmlView {
  DECLARE_DYNCREATE(CPruebaHtmlView)
public:
  // Grows with each completed document, error pages included. Tests save the value before
  // navigating and wait for it to rise.
  int m_completes = 0;
  void OnBeforeNavigate2(const char* url, DWORD, const char*, CByteArray& post, const char*, BOOL* cancel) override {
    Log().push_back(std::string("antes:") + url + (post.GetSize() ? " con datos" : ""));
    // Setting the flag here stops the navigation before a request is sent.
    if (std::string(url).find("prohibido") != std::string::npos) *cancel = TRUE;
  }
  void OnNavigateComplete2(const char* url) override { Log().push_back(std::string("navegado:") + url); }
  void OnTitleChange(const char* title) override { Log().push_back(std::string("titulo:") + title); }
  void OnDocumentComplete(const char* url) override {
    ++m_completes;
    Log().push_back(std::string("completo:") + url);
  }
  void OnNavigateError(const char* url, const char*, DWORD code, BOOL*) override {
    Log().push_back(std::string("error:") + url + ":" + std::to_string(code));
  }
};
IMPLEMENT_DYNCREATE(CPruebaHtmlView, CHtmlView)

class HtmlViewTest : public doctest::DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_TRUE(m_server.Start());
    m_frame = new CFrameWnd;
    // A shared flag that can still be read when the frame is gone; TearDown consults it before
    // touching m_frame.
    m_alive = m_frame->m_alive;
    CCreateContext context;
    // The frame creates its view from this class during Create, and the view is then found under
    // the first pane's identifier.
    context.m_pNewViewClass = RUNTIME_CLASS(CPruebaHtmlView);
    ASSERT_TRUE(
        m_frame->Create(nullptr, "Navegador", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400), nullptr, 0, 0, &context));
    m_view = DYNAMIC_DOWNCAST(CPruebaHtmlView, m_frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(m_view, nullptr);
    m_frame->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (*m_alive) m_frame->DestroyWindow();
    DocTest::TearDown();
  }
  // Runs the event loops until the condition holds (false after ten seconds).
  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      orv::PumpPendingMessages();
    }
    // The condition is asked once more, so one that came true in the last pass still counts.
    return done();
  }
  // The count is read before navigating so that no completion can be missed. True means that a
  // document completed, not that the address was found: the 404 page and the view's own error page
  // count too.
  bool Load(const QString& url) {
    const int before = m_view->m_completes;
    m_view->Navigate2(url.toUtf8().constData());
    return WaitFor([&] { return m_view->m_completes > before; });
  }

  Servidor m_server;
  CFrameWnd* m_frame = nullptr;
  std::shared_ptr<bool> m_alive;
  CPruebaHtmlView* m_view = nullptr;
};

TEST_F(HtmlViewTest, APageShowsWithItsTitleAndTheEventsInOrder) {
  const std::string url = m_server.UrlStd("/titulo");
  m_view->Navigate2(url.c_str());
  // No event loop has run since Navigate2, so the server cannot have answered; only the event
  // fired inside the call is logged.
  EXPECT_EQ(Log(), std::vector<std::string>{"antes:" + url});  // the page comes later
  EXPECT_TRUE(m_view->GetBusy());
  ASSERT_TRUE(WaitFor([&] { return m_view->m_completes == 1; }));
  EXPECT_EQ(Log(), (std::vector<std::string>{"antes:" + url, "navegado:" + url, "titulo:Noticias del día",
                                             "completo:" + url}));
  EXPECT_FALSE(m_view->GetBusy());
  EXPECT_EQ(m_view->GetLocationURL(), url.c_str());
  EXPECT_EQ(m_view->GetLocationName(), "Noticias del día");
  EXPECT_NE(m_view->GetDocumentText().Find("Primera noticia"), -1);
  ASSERT_EQ(m_server.requests.size(), 1u);
  EXPECT_EQ(m_server.requests[0].method, "GET");
  // The page shows in the view's picture: dark text on white.
  orv::PumpPendingMessages();
  const QImage picture = orv::ComposeWindowImage(m_view->GetSafeHwnd());
  int dark = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 80 ? 1 : 0;
  }
  EXPECT_GT(dark, 20);
}

TEST_F(HtmlViewTest, APostSendsItsBodyAndContentType) {
  // The escapes must arrive exactly as written: %26 and %3D are an ampersand and an equals sign
  // inside the value, and decoding them on the way would break the fields apart.
  const QByteArray body = "User=Jos%E9+Mar%EDa&Pass=a%26b%3Dc";
  const std::string url = m_server.UrlStd("/login");
  m_view->Navigate2(url.c_str(), 0, nullptr, "Content-Type: application/x-www-form-urlencoded\r\n", body.constData(),
                    static_cast<DWORD>(body.size()));
  ASSERT_TRUE(WaitFor([&] { return m_view->m_completes == 1; }));
  ASSERT_EQ(m_server.requests.size(), 1u);
  const Servidor::Request& r = m_server.requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.path.indexOf("User"), -1);  // nothing in the address
  EXPECT_EQ(Log().front(), "antes:" + url + " con datos");
  EXPECT_NE(m_view->GetDocumentText().Find("cuerpo=[User=Jos%E9+Mar%EDa&Pass=a%26b%3Dc]"), -1);
  // The same body in a byte array.
  CByteArray bytes;
  for (char c : body) bytes.Add(static_cast<BYTE>(c));
  // This header has no closing line break, unlike the one above, and the request must go out all
  // the same.
  m_view->Navigate2(url.c_str(), 0, bytes, nullptr, "Content-Type: application/x-www-form-urlencoded");
  ASSERT_TRUE(WaitFor([&] { return m_view->m_completes == 2; }));
  EXPECT_EQ(m_server.requests.back().body, body);
}

TEST_F(HtmlViewTest, ARedirectEndsAtItsTarget) {
  ASSERT_TRUE(Load(m_server.Url("/redirige")));
  const std::string target = m_server.UrlStd("/destino");
  EXPECT_EQ(m_view->GetLocationURL(), target.c_str());
  EXPECT_EQ(m_view->GetLocationName(), "Destino");
  EXPECT_EQ(Log().back(), "completo:" + target);
  // One request for the redirect and one for its target, yet the two leave nothing to go back to.
  ASSERT_EQ(m_server.requests.size(), 2u);
  EXPECT_EQ(m_server.requests[1].path, "/destino");
  EXPECT_FALSE(m_view->CanGoBack());
}

TEST_F(HtmlViewTest, BackForwardAndRefreshMoveThroughTheHistory) {
  ASSERT_TRUE(Load(m_server.Url("/titulo")));
  ASSERT_TRUE(Load(m_server.Url("/segunda")));
  EXPECT_TRUE(m_view->CanGoBack());
  EXPECT_FALSE(m_view->CanGoForward());
  int before = m_view->m_completes;
  m_view->GoBack();
  ASSERT_TRUE(WaitFor([&] { return m_view->m_completes > before; }));
  EXPECT_EQ(m_view->GetLocationName(), "Noticias del día");
  EXPECT_TRUE(m_view->CanGoForward());
  before = m_view->m_completes;
  m_view->GoForward();
  ASSERT_TRUE(WaitFor([&] { return m_view->m_completes > before; }));
  EXPECT_EQ(m_view->GetLocationName(), "Segunda");
  before = m_view->m_completes;
  m_view->Refresh();
  ASSERT_TRUE(WaitFor([&] { return m_view->m_completes > before; }));
  // Two loads, one step back, one forward and one refresh make five: each move asks the server
  // again.
  EXPECT_EQ(m_server.requests.size(), 5u);
  EXPECT_FALSE(m_view->CanGoForward());
  // A new page after going back drops the pages ahead.
  before = m_view->m_completes;
  // This leaves /segunda ahead in the history, which the next load must discard.
  m_view->GoBack();
  ASSERT_TRUE(WaitFor([&] { return m_view->m_completes > before; }));
  ASSERT_TRUE(Load(m_server.Url("/destino")));
  EXPECT_FALSE(m_view->CanGoForward());
  // Home goes to the process's home page.
  CHtmlView::SetHomePage(m_server.UrlStd("/segunda").c_str());
  before = m_view->m_completes;
  m_view->GoHome();
  ASSERT_TRUE(WaitFor([&] { return m_view->m_completes > before; }));
  EXPECT_EQ(m_view->GetLocationName(), "Segunda");
  // The home page belongs to the process, so it is reset; otherwise later tests would inherit an
  // address on this server's port.
  CHtmlView::SetHomePage(nullptr);
}

TEST_F(HtmlViewTest, ANavigationCanBeCancelledOrStopped) {
  ASSERT_TRUE(Load(m_server.Url("/titulo")));
  Log().clear();
  m_view->Navigate2(m_server.UrlStd("/prohibido").c_str());
  // The cancellation takes effect within Navigate2, with no event loop run, and the earlier page
  // stays.
  EXPECT_FALSE(m_view->GetBusy());
  EXPECT_EQ(m_view->GetLocationName(), "Noticias del día");
  m_view->Navigate2(m_server.UrlStd("/lento").c_str());
  EXPECT_TRUE(m_view->GetBusy());
  // Waiting for the request makes Stop act on a navigation that has really reached the server. The
  // two requests are /titulo and /lento.
  ASSERT_TRUE(WaitFor([&] { return m_server.requests.size() == 2; }));
  m_view->Stop();
  EXPECT_FALSE(m_view->GetBusy());
  EXPECT_EQ(m_view->m_completes, 1);
  EXPECT_EQ(m_view->GetLocationName(), "Noticias del día");
  // The cancelled address was never asked for.
  EXPECT_EQ(m_server.requests[1].path, "/lento");
}

TEST_F(HtmlViewTest, ErrorsShowAPageAndAreReported) {
  // The server's own page for a missing address.
  ASSERT_TRUE(Load(m_server.Url("/no-existe")));
  EXPECT_EQ(m_view->GetLocationName(), "No encontrado");
  // Nobody listening.
  QTcpServer closed;
  // Listening and closing at once yields a port number on which nothing listens any more, so the
  // connection is refused.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const QString dead = QString("http://127.0.0.1:%1/x").arg(closed.serverPort());
  closed.close();
  Log().clear();
  ASSERT_TRUE(Load(dead));
  ASSERT_FALSE(Log().empty());
  // With the log cleared, entry 0 is the start of this navigation and entry 1 its error. rfind
  // from position 0 tests the beginning only, which leaves the error code open.
  EXPECT_EQ(Log()[1].rfind("error:" + dead.toStdString() + ":", 0), 0u);
  EXPECT_EQ(m_view->GetLocationName(), "No se puede mostrar la página");
  // The reasons are the workstation's own Spanish texts, never the network's or the C library's.
  EXPECT_NE(m_view->GetDocumentText().Find("El servidor ha rechazado la conexión."), -1) << m_view->GetDocumentText();
  // A missing local file, and a file in a missing folder.
  ASSERT_TRUE(Load(QString::fromStdString(scratch_ / "falta.htm")));
  EXPECT_EQ(m_view->GetLocationName(), "No se puede mostrar la página");
  EXPECT_NE(m_view->GetDocumentText().Find("No se encuentra el archivo indicado."), -1) << m_view->GetDocumentText();
  ASSERT_TRUE(Load(QString::fromStdString(scratch_ / "no-hay/falta.htm")));
  EXPECT_NE(m_view->GetDocumentText().Find("No se encuentra la ruta indicada."), -1) << m_view->GetDocumentText();
}

TEST_F(HtmlViewTest, LocalFilesAndCharacterSets) {
  const std::string path = scratch_ / "informe.htm";
  {
    // The inner block closes the file, and so flushes it, before the view reads it.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The page is stored as windows-1252 and declares no character set, so the accents survive
    // only if the view assumes that one for it.
    file.write(QByteArray::fromStdString(
        orv::Utf8ToCp1252("<html><head><title>Informe del sistema</title></head><body>Año y señal</body></html>")));
  }
  ASSERT_TRUE(Load(QString::fromStdString(path)));
  EXPECT_EQ(m_view->GetLocationName(), "Informe del sistema");
  EXPECT_NE(m_view->GetDocumentText().Find("Año y señal"), -1);
  EXPECT_EQ(m_view->GetLocationURL().Left(7), "file://");
  ASSERT_TRUE(Load(m_server.Url("/latin")));
  EXPECT_NE(m_view->GetDocumentText().Find("ñandú"), -1);
  ASSERT_TRUE(Load("about:blank"));
  EXPECT_TRUE(m_view->GetDocumentText().IsEmpty());
}

TEST_F(HtmlViewTest, TheZoomTakesLevelsZeroToFour) {
  VARIANT in{}, out{};
  in.vt = VT_I4;
  in.lVal = 4;
  m_view->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, &out);
  EXPECT_EQ(m_view->GetZoomLevel(), 4);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 4);
  // Seven is above the highest level, so the zoom must still be 4 afterwards; this call also
  // passes no output variant.
  in.lVal = 7;
  m_view->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr);
  EXPECT_EQ(m_view->GetZoomLevel(), 4);
  in.lVal = 0;
  m_view->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, &out);
  EXPECT_EQ(out.lVal, 0);
}

TEST_F(HtmlViewTest, PrintingLaysThePageOutOnPaper) {
  orv::SetPrintOutput((scratch_ / "pagina.pdf").c_str(), 100);
  ASSERT_TRUE(Load(m_server.Url("/largo")));
  m_view->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr);
  // No event loop runs between the print command and the reading of the file, so the PDF has to be
  // complete by the time this reset returns.
  orv::SetPrintOutput(nullptr);
  QFile file(QString::fromStdString(scratch_ / "pagina.pdf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Pages are counted by their PDF objects. The lookahead rejects a further letter, so the /Pages
  // node that groups them is not counted.
  const int pages =
      static_cast<int>(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
  // Page breaks depend on the font metrics, so the 400 paragraphs are held to a range rather than
  // an exact number.
  EXPECT_GT(pages, 3);
  EXPECT_LT(pages, 40);
}

}  // namespace
