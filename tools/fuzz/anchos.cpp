// The column widths the positions dialog keeps in the configuration storage (the stream
// "DlgPosiciones"), read from any bytes as the dialog reads them when its window is made, and
// written when it closes. The dialog shows either the widths of the stream or, when it refuses the
// stream, its default widths; what it writes on closing is read by the next dialog into the same
// widths and written again the same; and a stream whose widths it took is written back byte for
// byte.
#include "qt.h"

#include "positionsdialog/dlgposiciones.h"
#include "profile/profile.h"
#include "storage/storage.h"

#include <stdlib.h>

#include <array>
#include <string>

namespace {

IStorage* g_storage = nullptr;
std::string g_defecto;  // what a dialog writes when it shows its default widths

std::string LeerStream() {
  IStream* s = nullptr;
  if (FAILED(g_storage->OpenStream(CDlgPosiciones::kNombreStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s)) ||
      s == nullptr)
    orv::fuzz::Fail("the dialog left no widths in the storage");
  std::string bytes(64, '\0');
  ULONG leidos = 0;
  const HRESULT hr = s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &leidos);
  s->Release();
  if (FAILED(hr)) orv::fuzz::Fail("the widths' stream cannot be read");
  bytes.resize(leidos);
  return bytes;
}

void EscribirStream(std::string_view bytes) {
  IStream* s = nullptr;
  if (FAILED(g_storage->CreateStream(CDlgPosiciones::kNombreStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     0, &s)) ||
      s == nullptr)
    orv::fuzz::Fail("the widths' stream cannot be made");
  ULONG escritos = 0;
  const HRESULT hr = s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &escritos);
  s->Release();
  if (FAILED(hr) || escritos != bytes.size()) orv::fuzz::Fail("the widths' stream cannot be written");
}

using Anchos = std::array<int, CDlgPosiciones::kNumColumnas>;

// A dialog made as the main frame makes it reads the stream; its widths, then it closes (and
// deletes itself), writing them.
Anchos AbrirYCerrar() {
  auto* dlg = new CDlgPosiciones(nullptr, nullptr, nullptr, nullptr, g_storage, 100);
  if (!dlg->Crear(nullptr)) {
    delete dlg;
    orv::fuzz::Fail("the positions dialog cannot be made");
  }
  Anchos anchos{};
  for (int c = 0; c < CDlgPosiciones::kNumColumnas; ++c) anchos[static_cast<std::size_t>(c)] = dlg->GetGrid().GetColWidth(c);
  dlg->DestroyWindow();
  return anchos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (orv::fuzz::Scratch() + "config").c_str(), 1);
  orv::fuzz::StartQt();
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  const std::string ruta = orv::fuzz::Scratch() + "Config.stg";
  if (FAILED(StgCreateDocfile(ruta.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &g_storage)))
    orv::fuzz::Fail("no configuration storage");
  // The first dialog loads the fonts, which takes long under the sanitizers: done here, it does not
  // pass for a hang of the first input of every job. Without a stream it shows its default widths.
  if (AbrirYCerrar() != CDlgPosiciones::kAnchosDefecto) orv::fuzz::Fail("a dialog without widths kept shows others");
  g_defecto = LeerStream();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orv::fuzz::Text(data, size);
  EscribirStream(bytes);
  const Anchos leidos = AbrirYCerrar();
  const std::string escrito = LeerStream();
  for (int ancho : leidos)
    orv::fuzz::Check(ancho >= 0 && ancho <= CDlgPosiciones::kAnchoMaximo, "the dialog took a width out of its range");
  if (leidos == CDlgPosiciones::kAnchosDefecto) {
    orv::fuzz::Check(escrito == g_defecto, "a dialog showing its default widths wrote other bytes");
    return 0;
  }
  orv::fuzz::Check(escrito == bytes, "widths taken from a stream are written back otherwise");
  orv::fuzz::Check(AbrirYCerrar() == leidos, "the widths a dialog wrote read back differently");
  orv::fuzz::Check(LeerStream() == escrito, "the widths a dialog wrote are written back differently");
  return 0;
}
