// A web server on 127.0.0.1 for the tests of windows that show pages (for tests that link ui): it
// listens on a port the system chooses, over plain HTTP or over TLS with a given certificate,
// records each request's path and answers a page whose title is `titulo` followed by the path.
// With `retener` the answers wait until Liberar(), so a test can look at a page still loading.
// BombearHasta runs Qt's events and the window layer's messages until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/msgloop.h"

namespace orv::test {

class ServidorPaginasPrueba : public QObject {
public:
  explicit ServidorPaginasPrueba(QByteArray titulo = "Página ") : m_titulo(std::move(titulo)) {}

  std::vector<std::string> rutas;  // the path of every request, in arrival order
  std::vector<std::string> metodos;   // and its method ("GET", "POST"...)
  std::vector<std::string> cabeceras; // and its header lines (after the request line)
  std::vector<std::string> cuerpos;   // and its body (Content-Length bytes; empty without one)
  bool retener = false;

  // Plain HTTP when `certificado` is empty, else TLS with that certificate and key (PEM).
  bool Iniciar(const QByteArray& certificado = {}, const QByteArray& clave = {}) {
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
        // A request that came in before the connection was taken raises no readyRead of its own.
        if (socket->bytesAvailable() > 0) Leer(socket);
      }
    });
    return true;
  }

  // "http://127.0.0.1:<port>" ("https" over TLS).
  std::string Base() const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_server->serverPort());
  }

  // Answers the requests held back while `retener` was set.
  void Liberar() {
    auto pendientes = std::move(m_pendientes);
    m_pendientes.clear();
    for (auto& [socket, ruta] : pendientes) Responder(socket, ruta);
  }
  std::size_t Pendientes() const { return m_pendientes.size(); }

private:
  void Leer(QTcpSocket* socket) {
    if (socket->state() != QAbstractSocket::ConnectedState) return;  // answered already
    QByteArray& recibido = m_recibido[socket];
    recibido += socket->readAll();
    const qsizetype finCabecera = recibido.indexOf("\r\n\r\n");
    if (finCabecera < 0) return;
    const QByteArray cabecera = recibido.left(finCabecera);
    qsizetype largo = 0;
    for (const QByteArray& linea : cabecera.split('\n'))
      if (linea.trimmed().toLower().startsWith("content-length:")) largo = linea.mid(15).trimmed().toLongLong();
    if (recibido.size() - finCabecera - 4 < largo) return;  // the body is still coming
    const QByteArray primera = recibido.left(recibido.indexOf('\r'));
    const QByteArray ruta = primera.split(' ').value(1);
    metodos.push_back(primera.split(' ').value(0).toStdString());
    cabeceras.push_back(cabecera.mid(primera.size() + 2).toStdString());
    cuerpos.push_back(recibido.mid(finCabecera + 4, largo).toStdString());
    recibido.clear();
    rutas.push_back(ruta.toStdString());
    if (retener) m_pendientes.emplace_back(socket, ruta);
    else Responder(socket, ruta);
  }

  void Responder(QTcpSocket* socket, const QByteArray& ruta) {
    const QByteArray cuerpo = "<html><head><title>" + m_titulo + QString::fromUtf8(ruta).toHtmlEscaped().toUtf8() +
                              "</title></head><body><p>Contenido de la página</p></body></html>";
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
    socket->disconnectFromHost();
  }

  QByteArray m_titulo;
  std::unique_ptr<QTcpServer> m_server;
  bool m_tls = false;
  std::map<QTcpSocket*, QByteArray> m_recibido;
  std::vector<std::pair<QTcpSocket*, QByteArray>> m_pendientes;
};

// Runs Qt's events and the window layer's pending messages until `hecho` answers true (true) or
// `ms` milliseconds have passed (false).
inline bool BombearHasta(int ms, const std::function<bool()>& hecho) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!hecho()) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    orv::PumpPendingMessages();
  }
  return true;
}

}  // namespace orv::test
