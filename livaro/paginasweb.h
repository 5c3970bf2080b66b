// CServicioPaginas: the small HTTP service of the story pages, on 127.0.0.1 only, on a thread of
// its own.
//
// Each connection carries one request and is closed after the answer ("Connection: close"). GET
// and HEAD are answered by the page function (HEAD without the body); any other method gets 405.
// A request head (request line and header lines) longer than kMaxCabecera bytes gets 431; a head
// that is not complete within the time limit is dropped without an answer; a head that is not an
// HTTP/1.x request line gets 400. At most kMaxConexiones connections are served at once: further
// ones wait in the listening queue until one ends.
//
// Secret. With a secret set (SetSecreto, before Iniciar) only a path that begins with
// "/<secret>/" is a page: the rest of it is what the page function gets; any other path is
// answered 404 "Página no encontrada" without reaching the page function. The address
// (Direccion) then ends in "/<secret>", so whoever holds it reaches the pages and nobody else
// does, though any local user may reach the port.
#pragma once

#include "livaro/noticias.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace orv::livaro {

class CServicioPaginas {
public:
  // The answer to a path and its query text (after '?', without it).
  using Paginas = std::function<RespuestaHttp(std::string_view ruta, std::string_view consulta)>;

  static constexpr std::size_t kMaxCabecera = 8 * 1024;
  static constexpr int kMaxConexiones = 16;
  static constexpr int kLimitePeticionMs = 5000;

  explicit CServicioPaginas(Paginas paginas, int limitePeticionMs = kLimitePeticionMs);
  ~CServicioPaginas();
  CServicioPaginas(const CServicioPaginas&) = delete;
  CServicioPaginas& operator=(const CServicioPaginas&) = delete;

  // Listens on 127.0.0.1:puerto (0: a free port the system chooses) and starts the thread. False
  // with the reason (a port in use among them).
  bool Iniciar(int puerto, std::string* error);
  // The secret every path must begin with (letters and digits; empty: none).
  void SetSecreto(std::string secreto) { m_secreto = std::move(secreto); }
  // Ends the thread and closes every connection; also done by the destructor.
  void Detener();

  int Puerto() const { return m_puerto; }
  // "http://127.0.0.1:<port>", followed by "/<secret>" when there is one; empty when the service
  // does not run.
  std::string Direccion() const;

private:
  struct Conexion;
  void Servir();

  Paginas m_paginas;
  int m_limiteMs;
  int m_escucha = -1;
  int m_aviso[2] = {-1, -1};  // the pipe that wakes the thread to end
  int m_puerto = 0;
  std::string m_secreto;
  std::thread m_hilo;
};

}  // namespace orv::livaro
