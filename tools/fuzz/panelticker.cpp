// The command string of a chart's ticker panel (COGTicker, through the quote-table panel's
// SetCommand: the chart object's fields, maximised, the rectangle, the table's name and the table
// itself in base64), read from any text into a ticker panel that shows a ticker of two codes, in a
// chart on screen (off screen). A table text that is not base64 leaves the ticker as it was; and
// whatever the text, the command the panel then gives is read by the panel into the same command
// and the same ticker.
#include "qt.h"

#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "figures2/base64.h"
#include "figures2/ogticker.h"
#include "figures2/registrofigures2.h"
#include "profile/profile.h"
#include "tickercolumn/ticker.h"
#include "ui/core/msgloop.h"
#include "utilkit/cmdgenerator.h"

#include <stdlib.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The field of the quote-table panel that carries the table's bytes.
constexpr int kCampoTabla = 1851;

struct Estado {
  std::unique_ptr<CGraficoEnMarco> grafico;
  COGTicker* panel = nullptr;
  CString base;  // the panel's command with its two codes
};

// Made once and kept to the end of the run (the chart's windows outlive no Qt application).
Estado& Panel() {
  static Estado* estado = new Estado;
  return *estado;
}

// The bytes of the table text of a command (the last field 1851), when it has one that decodes.
std::optional<std::vector<std::uint8_t>> Tabla(const CString& comando, bool& hay) {
  CCmdGenerator cmd;
  cmd.SetCommand(comando);
  CString id, valor, tabla;
  hay = false;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    if (orv::AtoI(id.GetString()) != kCampoTabla) continue;
    tabla = valor;
    hay = true;
  }
  if (!hay) return std::nullopt;
  return orv::base64::Decodificar(std::string_view(tabla.GetString(), static_cast<std::size_t>(tabla.GetLength())));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("XDG_DATA_HOME", (orv::fuzz::Scratch() + "datos").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (orv::fuzz::Scratch() + "config").c_str(), 1);
  orv::fuzz::StartQt();
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  RegistrarObjetosSustitutos();
  orv::RegistrarObjetos_figures2();
  Estado& e = Panel();
  e.grafico = std::make_unique<CGraficoEnMarco>(new CVistaGraficoSimple);
  if (!e.grafico->Creado()) orv::fuzz::Fail("no chart window");
  e.panel = dynamic_cast<COGTicker*>(e.grafico->motor->NuevoTicker());
  orv::PumpPendingMessages();
  if (e.panel == nullptr || e.panel->GetTicker() == nullptr) orv::fuzz::Fail("no ticker panel");
  CStringArray codigos;
  codigos.Add("010001SAN");
  codigos.Add("010001.IBEX");
  e.panel->GetTicker()->PonerSimbolos(codigos);
  e.base = e.panel->GetCommand();
  if (const char* carpeta = ::getenv("FUZZ_PANELTICKER_SEMILLAS"))
    std::ofstream(std::string(carpeta) + "/dos-codigos", std::ios::binary) << e.base.GetString();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Estado& e = Panel();
  COGTicker& panel = *e.panel;
  panel.SetCommand(e.base);
  const std::vector<BYTE> antes = panel.SaveInMem();

  const CString comando(orv::fuzz::Text(data, size));
  panel.SetCommand(comando);
  orv::PumpPendingMessages();
  bool hay = false;
  if (!Tabla(comando, hay) && hay)
    orv::fuzz::Check(panel.SaveInMem() == antes, "a table text that is not base64 changed the ticker");

  const CString primero = panel.GetCommand();
  const std::vector<BYTE> tabla = panel.SaveInMem();
  panel.SetCommand(primero);
  orv::PumpPendingMessages();
  orv::fuzz::Check(panel.SaveInMem() == tabla, "the command a panel gave reads back into another ticker");
  orv::fuzz::Check(panel.GetCommand() == primero, "the command a panel gave reads back into another command");
  return 0;
}
