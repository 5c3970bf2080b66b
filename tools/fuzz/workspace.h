// The workspace file's reader as the main frame has it: the window kinds 500, 550 and 560
// registered with stand-in windows, and a host whose factory makes and registers them, as the
// frame's does. A stand-in takes the command string it is handed and walks its fields; the field
// 1 of its own part answers failure ("falla") or throws a file error ("lanza"), as a kind whose
// contents cannot be had does.
#pragma once

#include "qt.h"

#include "base/exceptions.h"
#include "charts/wksmanager.h"
#include "ui/core/msgloop.h"
#include "ui/core/wnd.h"
#include "utilkit/cmdgenerator.h"

#include <stdlib.h>

#include <memory>
#include <vector>

namespace orv::fuzz {

class CVentanaTipo : public CWnd {
  DECLARE_DYNAMIC(CVentanaTipo)
public:
  CString propio;  // its own command string
};
IMPLEMENT_DYNAMIC(CVentanaTipo, CWnd)

// The kinds' command ids and their stand-in classes (one class each, so that a window is
// recognised as its kind).
class CVisor : public CVentanaTipo {
  DECLARE_DYNAMIC(CVisor)
};
IMPLEMENT_DYNAMIC(CVisor, CVentanaTipo)
class CPosiciones : public CVentanaTipo {
  DECLARE_DYNAMIC(CPosiciones)
};
IMPLEMENT_DYNAMIC(CPosiciones, CVentanaTipo)
class CTicker : public CVentanaTipo {
  DECLARE_DYNAMIC(CTicker)
};
IMPLEMENT_DYNAMIC(CTicker, CVentanaTipo)

inline void RegistrarTipos() {
  for (auto [id, clase] : {std::pair{CWksManager::COMANDO_VISOR, RUNTIME_CLASS(CVisor)},
                           std::pair{CWksManager::COMANDO_POSICIONES, RUNTIME_CLASS(CPosiciones)},
                           std::pair{CWksManager::COMANDO_TICKER, RUNTIME_CLASS(CTicker)}}) {
    CWksManager::TipoVentana tipo;
    tipo.nComando = id;
    tipo.pClase = clase;
    tipo.Comando = [](CWnd& w) { return static_cast<CVentanaTipo&>(w).propio; };
    tipo.AplicarComando = [](CWnd& w, const CString& comando) -> BOOL {
      CCmdGenerator cmd;
      cmd.SetCommand(comando);
      int posicion = 0;
      CString id, valor;
      BOOL ok = TRUE;
      while (cmd.GetNextCampo(posicion, id, valor)) {
        if (id != "1") continue;
        if (valor == "lanza") AfxThrowFileException(CFileException::accessDenied, -1, "tipo");
        if (valor == "falla") ok = FALSE;
      }
      if (ok) static_cast<CVentanaTipo&>(w).propio = comando;
      return ok;
    };
    CWksManager::RegistrarTipoVentana(tipo);
  }
}

// The main frame's side: each window its factory makes is registered with the manager at once.
class Anfitrion : public CWksManager::Anfitrion {
public:
  explicit Anfitrion(CWksManager& wks) : m_wks(wks) {}
  ~Anfitrion() override {
    for (auto& v : ventanas)
      if (v->GetSafeHwnd()) v->DestroyWindow();
    PumpPendingMessages();
  }
  CProgressCtrl* CrearBarraProgreso(int nMin, int nMax, int nPaso) override {
    Check(nMin <= nMax && nPaso > 0, "a progress bar without a range");
    ++barras;
    return nullptr;  // a frame without a status bar
  }
  void DestruirBarraProgreso(CProgressCtrl*) override {}
  CWnd* CrearVentanaComando(int nComando) override {
    std::unique_ptr<CVentanaTipo> v;
    switch (nComando) {
      case CWksManager::COMANDO_VISOR: v = std::make_unique<CVisor>(); break;
      case CWksManager::COMANDO_POSICIONES: v = std::make_unique<CPosiciones>(); break;
      case CWksManager::COMANDO_TICKER: v = std::make_unique<CTicker>(); break;
      default: Fail("the factory was asked for a kind it does not make");
    }
    if (!v->CreateEx(0, nullptr, "tipo", WS_POPUP | WS_VISIBLE, 5, 5, 100, 50, nullptr, 0)) return nullptr;
    m_wks.Registrar(v.get());
    ventanas.push_back(std::move(v));
    return ventanas.back().get();
  }

  std::vector<std::unique_ptr<CVentanaTipo>> ventanas;
  int barras = 0;

private:
  CWksManager& m_wks;
};

// The application directory (where the workspaces' folder is made) and the profile in the scratch
// folder, the Qt application and the kinds. (The stand-ins are defined here: one source of a
// program includes this header.)
inline void PrepararWorkspace() {
  ::setenv("XDG_CONFIG_HOME", (Scratch() + "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (Scratch() + "data").c_str(), 1);
  StartQt();
  RegistrarTipos();
}

}  // namespace orv::fuzz
