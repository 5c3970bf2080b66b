// CDlgEspera: the hidden waiting dialog of a user item registered in debug form (its project
// served from the project file). The GUI thread runs its modal loop, never shown, while the
// worker runs user code, so the program keeps dispatching; Escape is swallowed. bEsperaVba is 1
// while the loop runs (winappvba.h).
//
// CDlgCalculando: the modal "Calculando «nombre»…" window of a long GUI wait, its "Detener"
// button shown after 2 s; pressing it makes the wait end (the source becomes invalid and keeps
// what it computed).
#pragma once

#include <atomic>
#include <functional>

#include "base/cstring.h"
#include "base/sync.h"
#include "base/types.h"
#include "ui/dialogs/dialog.h"

inline constexpr UINT IDD_ESPERA_VBA = 25002;

class CDlgEspera : public CDialog {
public:
  explicit CDlgEspera(CWnd* pParent = nullptr);
  ~CDlgEspera() override;

  // GUI: counter below 1 → 1, then the hidden modal loop until Finalizar. Returns the counter.
  int Iniciar();
  // Worker: counter above 0 → 0, then ends the loop and waits until the GUI processed it.
  int Finalizar();
  void Reiniciar() { m_nContador = 0; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

private:
  std::atomic<int> m_nContador{0};
  CEvent m_Evento{TRUE, TRUE};  // manual reset, signalled at creation
};

// Waits on the GUI thread until `terminado` answers true, serving sent calls only; after
// dwVentanaMs shows the "Calculando «nombre»…" window with "Detener". True when it ended by
// `terminado`, false when the user pressed "Detener". Sets bEsperaVba while its loop runs.
// `despertar` is an event the worker sets on answer or end (the wait wakes at once).
bool EsperarCalculo(const CString& nombre, CEvent& despertar, const std::function<bool()>& terminado,
                    DWORD dwVentanaMs);
