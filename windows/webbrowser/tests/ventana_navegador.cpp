// The browser window under test (see ventana_navegador.h).
#include "ventana_navegador.h"

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"
#include "ui/html/htmlview.h"

#include <QCoreApplication>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

#include <chrono>

namespace navtest {

namespace {
constexpr UINT IDR_PRUEBA_PRINCIPAL = 7701;
constexpr UINT IDR_PRUEBA_NAVEGADOR = 7702;

class CAppNavegador : public CWinApp {
public:
  CAppNavegador() : CWinApp("PruebasNavegador") {}
};
}  // namespace

IMPLEMENT_DYNCREATE(CNavegaViewPrueba, CNavegaView)
std::vector<std::string> CNavegaViewPrueba::s_errores;

void CNavegaViewPrueba::OnNavigateError(const char* lpszURL, const char* lpszFrame, DWORD dwError, BOOL* pbCancel) {
  s_errores.emplace_back(lpszURL ? lpszURL : "");
  CNavegaView::OnNavigateError(lpszURL, lpszFrame, dwError, pbCancel);
}

bool ServidorWeb::Iniciar(const QByteArray& certificado, const QByteArray& clave) {
  if (!certificado.isEmpty()) {
    auto tls = std::make_unique<QSslServer>();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(certificado, QSsl::Pem));
    conf.setPrivateKey(QSslKey(clave, QSsl::Rsa, QSsl::Pem));
    tls->setSslConfiguration(conf);
    m_server = std::move(tls);
    m_tls = true;
  } else {
    m_server = std::make_unique<QTcpServer>();
  }
  if (!m_server->listen(QHostAddress::LocalHost, 0)) return false;
  QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Leer(socket); });
      if (socket->bytesAvailable() > 0) Leer(socket);
    }
  });
  return true;
}

std::string ServidorWeb::Base() const {
  return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_server->serverPort());
}

void ServidorWeb::Leer(QTcpSocket* socket) {
  if (socket->state() != QAbstractSocket::ConnectedState) return;
  QByteArray& recibido = m_recibido[socket];
  recibido += socket->readAll();
  if (recibido.indexOf("\r\n\r\n") < 0) return;
  const QByteArray ruta = recibido.left(recibido.indexOf('\r')).split(' ').value(1);
  recibido.clear();
  rutas.push_back(ruta.toStdString());
  if (retener) m_pendientes.emplace_back(socket, ruta);
  else Responder(socket, ruta);
}

void ServidorWeb::Liberar() {
  auto pendientes = std::move(m_pendientes);
  m_pendientes.clear();
  for (auto& [socket, ruta] : pendientes) Responder(socket, ruta);
}

void ServidorWeb::Responder(QTcpSocket* socket, const QByteArray& ruta) {
  const QByteArray cuerpo = "<html><head><title>Página " + QString::fromUtf8(ruta).toHtmlEscaped().toUtf8() +
                            "</title></head><body><p>Contenido de la página</p></body></html>";
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
  socket->disconnectFromHost();
}

bool BombearHasta(int ms, const std::function<bool()>& hecho) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!hecho()) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    orv::PumpPendingMessages();
  }
  return true;
}

void VentanaNavegador::SetUp() {
  AppFolders::SetUp();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(orv::EnsureQtApp());
  orv::Resources("webbrowser_tests")
      .AddStrings({{IDR_PRUEBA_PRINCIPAL, "Pruebas"},
                   {IDR_PRUEBA_NAVEGADOR,
                    "\nNavegador\nNavegador\nArchivos de navegador (*.htm)\n.htm\nPruebas.Navegador\nNavegador"}})
      .AddMenu(IDR_PRUEBA_PRINCIPAL,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}})
      .AddMenu(IDR_PRUEBA_NAVEGADOR,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
  app_ = std::make_unique<CAppNavegador>();
  plantilla_ = new CMultiDocTemplate(IDR_PRUEBA_NAVEGADOR, RUNTIME_CLASS(CNavegaDoc), RUNTIME_CLASS(CNavegaFrm),
                                     RUNTIME_CLASS(CNavegaViewPrueba));
  app_->AddDocTemplate(plantilla_);
  auto* principal = new CMDIFrameWnd;
  ASSERT_TRUE(principal->LoadFrame(IDR_PRUEBA_PRINCIPAL));
  app_->m_pMainWnd = principal;
  principal->MoveWindow(0, 0, 900, 640);
  principal->ShowWindow(SW_SHOW);
  CNavegaViewPrueba::s_errores.clear();
  menusInstalados_ = std::make_unique<orv::ScopedMenuDriver>(menus_);
}

void VentanaNavegador::TearDown() {
  menusInstalados_.reset();
  CHtmlView::SetExtraTrustedCertificate(nullptr);
  if (app_) {
    app_->CloseAllDocuments(FALSE);
    if (CWnd* w = app_->m_pMainWnd; w && w->GetSafeHwnd()) w->DestroyWindow();
  }
  orv::PumpPendingMessages();
  MSG m;
  while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app_.reset();
  AppFolders::TearDown();
}

CNavegaDoc* VentanaNavegador::Abrir() {
  doc_ = dynamic_cast<CNavegaDoc*>(plantilla_->OpenDocumentFile(nullptr, TRUE));
  orv::PumpPendingMessages();
  return doc_;
}

CNavegaView* VentanaNavegador::Vista() const {
  if (!doc_) return nullptr;
  POSITION pos = doc_->GetFirstViewPosition();
  return pos ? dynamic_cast<CNavegaView*>(doc_->GetNextView(pos)) : nullptr;
}

CNavegaFrm* VentanaNavegador::Marco() const {
  CNavegaView* vista = Vista();
  return vista ? dynamic_cast<CNavegaFrm*>(vista->GetParentFrame()) : nullptr;
}

CString VentanaNavegador::Direccion() const {
  CString texto;
  if (CNavegaFrm* marco = Marco()) marco->GetAddressBox().GetWindowText(texto);
  return texto;
}

}  // namespace navtest
