// The tip file of the tip of the day, read from any bytes by CLectorTips as the dialog reads it
// (app/dlgtipdia.cpp): opened, the kept position taken, tips read one after another and the
// position kept on closing. Every tip read is a whole tip line of the file from its start (at most
// 999 characters of it); a file without tips gives an empty text, never a loop. The reader opened
// again on the same file goes on with the tip that came next; and from any position kept in the
// profile it starts at the beginning of a line, never in the middle of one.
#include "perfil.h"

#include "app/dlgtipdia.h"
#include "app/perfil.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orv::app::perfil;

// The offsets where the file's lines start (the first after a byte order mark).
std::vector<std::size_t> Lineas(std::string_view archivo) {
  std::vector<std::size_t> inicios{archivo.starts_with("\xEF\xBB\xBF") ? std::size_t{3} : std::size_t{0}};
  for (std::size_t salto = archivo.find('\n'); salto != archivo.npos; salto = archivo.find('\n', salto + 1))
    if (salto + 1 < archivo.size()) inicios.push_back(salto + 1);
  return inicios;
}

bool EmpiezaTip(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';'; }

std::size_t Caracteres(std::string_view t) {
  return static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Whether `tip` is a tip line of the file from its start: whole (up to its line break, or a NUL,
// where the text ends), or cut at 999 characters.
bool EsTipDelArchivo(std::string_view archivo, const CString& tip) {
  const std::string_view t = tip.View();
  if (t.empty() || !EmpiezaTip(t.front()) || t.find('\n') != t.npos) return false;
  for (const std::size_t inicio : Lineas(archivo)) {
    if (!archivo.substr(inicio).starts_with(t)) continue;
    const std::size_t fin = inicio + t.size();
    if (fin == archivo.size() || archivo[fin] == '\n' || archivo[fin] == '\r' || archivo[fin] == '\0' ||
        Caracteres(t) == 999)
      return true;
  }
  return false;
}

bool HayTip(std::string_view archivo) {
  for (const std::size_t inicio : Lineas(archivo))
    if (inicio < archivo.size() && EmpiezaTip(archivo[inicio])) return true;
  return false;
}

// Reads the next tip and checks it.
CString Siguiente(CLectorTips& lector, std::string_view archivo, bool hayTip) {
  orv::fuzz::Check(lector.LeerSiguienteTip() == TRUE, "the tip file could not be read again from its top");
  const CString tip = lector.GetTip();
  if (hayTip)
    orv::fuzz::Check(EsTipDelArchivo(archivo, tip), "a tip read is no whole tip line of the file");
  else
    orv::fuzz::Check(tip.IsEmpty(), "a file without tips gave a tip");
  return tip;
}

// A reader on the file at the position the profile keeps.
void Abrir(CLectorTips& lector, const std::string& ruta) {
  orv::fuzz::Check(lector.Abrir(ruta.c_str()) == TRUE, "the tip file does not open");
  orv::fuzz::Check(lector.IrAPosicionGuardada() == TRUE, "the reader cannot go to its kept position");
}

// As for a file not seen before: its tips start from the top.
void Olvidar() {
  EscribirTexto(kTip, kTimeStamp, "");
  EscribirEntero(kTip, kFilePos, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::StartProfile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view archivo = orv::fuzz::Text(data, size);
  const bool hayTip = HayTip(archivo);
  const std::string ruta = orv::fuzz::WriteScratch("tips.txt", archivo);

  // Two tips in a row.
  Olvidar();
  CString segundo;
  {
    CLectorTips lector;
    Abrir(lector, ruta);
    Siguiente(lector, archivo, hayTip);
    segundo = Siguiente(lector, archivo, hayTip);
  }
  // One tip, closed, opened again: the next one is the second.
  Olvidar();
  {
    CLectorTips lector;
    Abrir(lector, ruta);
    Siguiente(lector, archivo, hayTip);
    lector.Cerrar();
  }
  {
    CLectorTips lector;
    Abrir(lector, ruta);
    orv::fuzz::Check(Siguiente(lector, archivo, hayTip) == segundo,
                     "the reader opened again does not go on with the next tip");
  }
  // Any position the profile may hold for the same file (rewritten within the second its time
  // records): the reading starts at a line's beginning.
  const long posicion = size == 0 ? 0 : static_cast<long>((data[0] * 257u + data[size - 1]) % (size + 2));
  EscribirEntero(kTip, kFilePos, static_cast<int>(posicion));
  CLectorTips lector;
  Abrir(lector, ruta);
  Siguiente(lector, archivo, hayTip);
  return 0;
}
