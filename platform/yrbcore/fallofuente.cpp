#include "yrbcore/fallofuente.h"

#include <map>
#include <mutex>

namespace orv {

namespace {

struct Fallos {
  std::mutex mutex;
  std::map<const CFuenteDatos*, CString> textos;
};

Fallos& Tabla() {
  static Fallos fallos;
  return fallos;
}

}  // namespace

void SetFalloFuente(const CFuenteDatos* pFuente, const CString& texto) {
  if (pFuente == nullptr) return;
  Fallos& f = Tabla();
  std::lock_guard lk(f.mutex);
  if (texto.IsEmpty())
    f.textos.erase(pFuente);
  else
    f.textos[pFuente] = texto;
}

CString FalloFuente(const CFuenteDatos* pFuente) {
  Fallos& f = Tabla();
  std::lock_guard lk(f.mutex);
  const auto it = f.textos.find(pFuente);
  return it != f.textos.end() ? it->second : CString();
}

}  // namespace orv
