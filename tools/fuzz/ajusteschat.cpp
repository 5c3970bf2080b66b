// The chat window's settings file ("ndat.txt") and channel file ("ncan.txt") read from any bytes, in
// Config/General/ of an application directory of the run's own, as the chat window reads them when
// it opens (DatosVentanaChat, LeerCanalesChat) and its settings dialog when it shows
// (DatosDialogoChat). The input is both files' bytes.
//
// Checks: reading never writes either file; every text read is UTF-8; a line of the settings file
// holds no line feed, and a file that reads gives its five lines (the window's and the dialog's
// settings are those lines with their defaults); every channel is a word of 1 to 199 characters
// without blanks; reading again gives the same.
#include "fuzz.h"

#include "base/codepage.h"
#include "chatroom/ajusteschat.h"
#include "profile/profile.h"
#include "utilkit/appdir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using orv::fuzz::Check;
using namespace orv::chatroom;

bool Utf8(const CString& texto) {
  const char* p = texto.GetString();
  const char* fin = p + texto.GetLength();
  while (p < fin)
    if (orv::DecodeUtf8(p, fin) == orv::kInvalidUtf8) return false;
  return true;
}

std::size_t Caracteres(const CString& texto) {
  const char* p = texto.GetString();
  const char* fin = p + texto.GetLength();
  std::size_t n = 0;
  for (; p < fin; ++n) orv::DecodeUtf8(p, fin);
  return n;
}

void Textos(const DatosChat& d, const char* que) {
  for (const CString* t : {&d.servidor, &d.nick, &d.nickAlternativo, &d.nombreReal, &d.puerto}) {
    Check(Utf8(*t), que);
    Check(t->Find('\n') < 0, "a settings line holds a line feed");
  }
}

// The bytes of a file and the time it was last written.
struct Huella {
  std::string bytes;
  timespec escrito{};
  bool operator==(const Huella& o) const {
    return bytes == o.bytes && escrito.tv_sec == o.escrito.tv_sec && escrito.tv_nsec == o.escrito.tv_nsec;
  }
};

Huella Tomar(const std::string& ruta) {
  Huella h;
  struct stat st {};
  if (::stat(ruta.c_str(), &st) != 0) orv::fuzz::Fail("a settings file is gone");
  h.escrito = st.st_mtim;
  std::ifstream in(ruta, std::ios::binary);
  h.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return h;
}

std::string g_datos;
std::string g_canales;
std::string g_errores;

void Escribir(const std::string& ruta, std::string_view bytes) {
  std::ofstream out(ruta, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) orv::fuzz::Fail("cannot write a settings file");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (orv::fuzz::Scratch() + "config").c_str(), 1);
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  g_datos = std::string(RutaDatosChat().View());
  g_canales = std::string(RutaCanalesChat().View());
  g_errores = std::string(GetAppDirectory().View()) + "Error.log";
  std::filesystem::create_directories(std::filesystem::path(g_datos).parent_path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orv::fuzz::Text(data, size);
  Escribir(g_datos, bytes);
  Escribir(g_canales, bytes);
  std::filesystem::remove(g_errores);  // the skipped channels' lines would pile up
  const Huella datosAntes = Tomar(g_datos);
  const Huella canalesAntes = Tomar(g_canales);

  DatosChat archivo;
  Check(LeerDatosChat(RutaDatosChat(), archivo), "a settings file that is there does not read");
  Textos(archivo, "a settings line is not UTF-8");

  const DatosChat ventana = DatosVentanaChat(RutaDatosChat(), "ana", "chat.example");
  Textos(ventana, "a setting of the window is not UTF-8");
  Check(!ventana.nick.IsEmpty() && !ventana.nickAlternativo.IsEmpty() && !ventana.puerto.IsEmpty() &&
            !ventana.servidor.IsEmpty(),
        "the window has a setting empty");
  Check((archivo.nick.IsEmpty() || ventana.nick == archivo.nick) &&
            (archivo.nombreReal == ventana.nombreReal),
        "the window's settings are not the file's");
  const DatosChat dialogo = DatosDialogoChat(RutaDatosChat(), "ana", "chat.example");
  Check(dialogo == archivo, "the dialog shows other settings than the file's");

  const std::vector<CString> canales = LeerCanalesChat(RutaCanalesChat());
  for (const CString& canal : canales) {
    Check(Utf8(canal), "a channel is not UTF-8");
    Check(!canal.IsEmpty() && Caracteres(canal) <= kMaxNombreCanal, "a channel's name is empty or over 199 characters");
    for (const char c : canal.View())
      Check(c != ' ' && c != '\t' && c != '\r' && c != '\n', "a channel's name holds a blank");
  }
  Check(LeerCanalesChat(RutaCanalesChat()) == canales, "reading the channel file again gave other channels");
  DatosChat otra;
  LeerDatosChat(RutaDatosChat(), otra);
  Check(otra == archivo, "reading the settings file again gave other settings");

  Check(Tomar(g_datos) == datosAntes, "reading the settings wrote the settings file");
  Check(Tomar(g_canales) == canalesAntes, "reading the channels wrote the channel file");
  return 0;
}
