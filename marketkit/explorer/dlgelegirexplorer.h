// CDlgElegirExplorer: "Elegir explorer", the question of which explorer a chart runs: the
// explorers of the explorers' folder (their ".plo" files), each by its name and description, the
// newest selected; "Aceptar" (or a double click) gives the chosen file's path.
#pragma once

#include "base/cstring.h"
#include "ui/dialogs/dialog.h"

#include <vector>

inline constexpr UINT IDD_ELEGIR_EXPLORER = 14402;
inline constexpr UINT IDC_ELEGIR_EXPLORER_LISTA = 14420;

class CDlgElegirExplorer : public CDialog {
public:
  struct tagARCHIVO {
    CString ruta;
    CString nombre;       // the file's name without ".plo"
    CString descripcion;  // the explorer's description, empty when the file cannot be read
  };

  explicit CDlgElegirExplorer(std::vector<tagARCHIVO> archivos, CWnd* pParent = nullptr);

  // The explorers of a folder, by name, and which is the newest (-1 when none).
  static std::vector<tagARCHIVO> Archivos(const CString& carpeta, int* pMasNuevo = nullptr);

  BOOL OnInitDialog() override;
  CString GetRuta() const { return m_strRuta; }
  void SetElegido(int n) { m_nElegido = n; }

protected:
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  std::vector<tagARCHIVO> m_archivos;
  int m_nElegido = 0;
  CString m_strRuta;
};
