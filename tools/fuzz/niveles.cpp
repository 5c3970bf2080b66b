// The presets block of the level objects, and the level settings around it, read from any bytes
// and edited in the property editor as the user edits them (off screen, under the scripted
// driver): the level row is shown, its dialog opened, the stored presets taken, the preset kind
// chosen and the levels kept as the new default, as the input's last bytes decide. The row and
// the dialog must stay within the twelve levels whatever counts and values the block holds, and
// what they store must again be a block within its limits.
#include "fuzz.h"

#include "propertyeditor/dialogosep.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/modaldriver.h"
#include "ui/msgloop.h"
#include "ui/qtapp.h"
#include "ui/userinput.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>

namespace {

class CObjetoNiveles : public CObjectEP {
public:
  CArrayAtributos filas;
};

void Pulsar(CWnd& dialogo, int id) {
  if (CWnd* boton = dialogo.GetDlgItem(id)) orv::input::Click(boton->m_hWnd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!orv::EnsureQtApp()) orv::fuzz::Fail("no Qt application");
  // One session before the inputs: the font library keeps for good what it allocates at its
  // first use, which is no leak of a reader.
  static const std::uint8_t vacio[1] = {0};
  LLVMFuzzerTestOneInput(vacio, sizeof vacio);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  st_BloqueNiveles bloque;
  std::memcpy(&bloque, data, std::min(size, sizeof bloque));
  const BYTE acciones = size > sizeof bloque ? data[sizeof bloque] : 0xFF;

  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver usar(driver);
  CEditorPropiedades editor;
  CObjetoNiveles objeto;
  st_Atributo fila;
  fila.nTipo = ATRIB_NIVELES;
  fila.strEtiqueta = "Retrocesos";
  fila.niveles = bloque;
  const int i = static_cast<int>(objeto.filas.Add(fila));
  editor.SetCaption("Propiedades del Objeto Retrocesos");
  editor.SetObjectParent(&objeto);
  editor.SetArrayAtributos(&objeto.filas);
  editor.NewPage("Niveles", 0);

  driver.OnDialog([&](CDialog&) {
    driver.OnDialog([&](CDialog& d) {
      if (acciones & 1) Pulsar(d, CDlgNiveles::IDC_PREDETERMINADOS);
      if (acciones & 2) {
        if (CWnd* tipo = d.GetDlgItem(CDlgNiveles::IDC_TIPO)) {
          ::SetFocus(tipo->m_hWnd);
          orv::input::Key(VK_DOWN);
          orv::input::Settle();
        }
      }
      if (acciones & 4) Pulsar(d, CDlgNiveles::IDC_QUITAR);
      if (acciones & 8) Pulsar(d, CDlgNiveles::IDC_GUARDAR);
      Pulsar(d, (acciones & 16) ? IDCANCEL : IDOK);
    });
    if (CWnd* boton = editor.GetControlFila(i, 0)) orv::input::Click(boton->m_hWnd);
    if (CWnd* aceptar = editor.GetDlgItem(IDOK)) orv::input::Click(aceptar->m_hWnd);
  });
  editor.DoModal();
  orv::PumpPendingMessages();

  const st_BloqueNiveles& editado = objeto.filas.GetAt(i).niveles;
  orv::fuzz::Check(editado.GetNumero() >= 0 && editado.GetNumero() <= ATRIB_MAX_NIVELES, "the level row holds more levels than it can");
  if (editado.nGuardar && std::memcmp(&editado, &bloque, sizeof bloque) != 0) {
    const st_PredeterminadosNiveles guardado = editado.GetPredeterminados();
    orv::fuzz::Check(guardado.nNumGuardados >= 0 && guardado.nNumGuardados <= ATRIB_MAX_NIVELES,
                     "the stored presets hold more levels than the block can");
  }
  return 0;
}
