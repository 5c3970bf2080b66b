// CDlgConfirmarCerrar (dialog 24310, "Confirmar el cerrar el documento"): asks before a workspace
// chart closes for good; its check box 24545 "No volver a realizar esta pregunta" stops the question.
#pragma once

#include "base/types.h"
#include "ui/dialogs/dialog.h"

inline constexpr UINT IDD_CONFIRMAR_CERRAR = 24310;
inline constexpr UINT IDC_NO_PREGUNTAR = 24545;

class CDlgConfirmarCerrar : public CDialog {
public:
  explicit CDlgConfirmarCerrar(CWnd* pParent = nullptr);
  // Nonzero when the check box was not checked.
  BOOL VolverAPreguntar() const { return m_bNoPreguntar ? FALSE : TRUE; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL m_bNoPreguntar = FALSE;
};
