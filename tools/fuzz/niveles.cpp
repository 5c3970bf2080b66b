// The presets block of the level objects, and the level settings around it, read from any bytes as
// the level row of the property editor takes them: the row's text and, when the input has a byte
// past the block, the row's dialog worked as the user works it (off screen, under the scripted
// driver): the stored presets taken, the preset kind changed, the selected level removed and the
// levels kept as the new default, as that byte decides. Whatever counts and values the block holds, the dialog must stay within the twelve
// levels, and what it stores must again be a block within its limits.
#include "qt.h"

#include "propertyeditor/dialogosep.h"
#include "propertyeditor/paginaep.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/userinput.h"

#include <algorithm>
#include <cstring>

namespace {

void Pulsar(CWnd& dialogo, int id) {
  if (CWnd* boton = dialogo.GetDlgItem(id)) orv::input::Click(boton->m_hWnd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::StartQt();
  // One dialog before the inputs: the first one pays for loading the fonts, which takes seconds
  // under the sanitizers and would pass for a hang of the first input.
  static const std::uint8_t vacio[sizeof(st_BloqueNiveles) + 1] = {};
  LLVMFuzzerTestOneInput(vacio, sizeof vacio);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  st_BloqueNiveles bloque;
  std::memcpy(&bloque, data, std::min(size, sizeof bloque));
  TextoNiveles(bloque);
  if (size <= sizeof bloque) return 0;
  const BYTE acciones = data[sizeof bloque];

  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver usar(driver);
  st_BloqueNiveles editado = bloque;
  driver.OnDialog([&](CDialog& d) {
    if (acciones & 1) Pulsar(d, CDlgNiveles::IDC_PREDETERMINADOS);
    if (acciones & 2) {
      if (CWnd* tipo = d.GetDlgItem(CDlgNiveles::IDC_TIPO)) {
        ::SetFocus(tipo->m_hWnd);
        orv::input::Key(VK_DOWN);
        orv::input::Settle();
      }
    }
    if (acciones & 4) {
      ::SendMessage(d.GetDlgItem(CDlgNiveles::IDC_LISTA)->m_hWnd, LB_SETCURSEL, 0, 0);
      Pulsar(d, CDlgNiveles::IDC_QUITAR);
    }
    if (acciones & 8) Pulsar(d, CDlgNiveles::IDC_GUARDAR);
    Pulsar(d, (acciones & 16) ? IDCANCEL : IDOK);
  });
  CDlgNiveles dialogo(editado, nullptr);
  const bool aceptado = dialogo.DoModal() == IDOK;
  orv::PumpPendingMessages();

  orv::fuzz::Check(aceptado || std::memcmp(&editado, &bloque, sizeof bloque) == 0, "a cancelled level dialog changed the levels");
  if (aceptado) {
    orv::fuzz::Check(editado.nNumNiveles >= 0 && editado.nNumNiveles <= ATRIB_MAX_NIVELES,
                     "the level dialog stored more levels than the row holds");
    const st_PredeterminadosNiveles guardado = editado.GetPredeterminados();
    if (editado.nGuardar)
      orv::fuzz::Check(guardado.nNumGuardados >= 0 && guardado.nNumGuardados <= ATRIB_MAX_NIVELES,
                       "the level dialog stored presets with more levels than the block holds");
    TextoNiveles(editado);
  }
  return 0;
}
