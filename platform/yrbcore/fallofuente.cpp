#include "yrbcore/fallofuente.h"

#include <map>
#include <mutex>

namespace orv {

namespace {

struct Fallos {
  std::mutex mutex;
  std::map<const CFuenteDatos*, CString> textos;
};

// Never destroyed: a failed source takes its note back in its destructor, and a source may go at
// the program's exit after this library's statics (one held by a static made before the table's
// first use goes after the table would have): a destroyed table there would be written into freed
// memory.
Fallos& Tabla() {
  static Fallos* fallos = new Fallos;
  return *fallos;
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
