// CDlgExplorer: the explorer's creation and editing dialog (IDD_EXPLORER): its name and description,
// the symbols it scans (codes, and/or a market), its columns (one a line, "Título =
// Indicador(parámetros)", with a list of the indicators and "Añadir columna" to write one with its
// defaults) and its condition (definicionexplorer.h says how they are written).
//
// The name must start with a letter and hold only letters, digits and '_' (it names the explorer's
// user project and its files); in the editing form it is shown read-only. "Aceptar" and "Ver
// resultados" keep the dialog open with a message while the name or the definition is wrong
// (an unreadable column, an unknown indicator or symbol, nothing to scan), and end it with IDOK or
// IDC_EXPLORER_VER; "Ver resultados" asks for the results in a window as well. With bVerPorDefecto
// (an explorer file the user opened), "Ver resultados" is the default button.
#pragma once

#include "base/cstring.h"
#include "explorer/definicionexplorer.h"
#include "ui/dialogs/dialog.h"

#include <vector>

class CAdmCatalogo;
class CAdmSimbolos;
class CAdmMercados;

inline constexpr UINT IDD_EXPLORER = 14401;
inline constexpr UINT IDC_EXPLORER_NOMBRE = 14410;
inline constexpr UINT IDC_EXPLORER_DESCRIPCION = 14411;
inline constexpr UINT IDC_EXPLORER_SIMBOLOS = 14412;
inline constexpr UINT IDC_EXPLORER_MERCADO = 14413;
inline constexpr UINT IDC_EXPLORER_COLUMNAS = 14414;
inline constexpr UINT IDC_EXPLORER_INDICADOR = 14415;
inline constexpr UINT IDC_EXPLORER_ANADIR = 14416;
inline constexpr UINT IDC_EXPLORER_CONDICION = 14417;
inline constexpr UINT IDC_EXPLORER_VER = 14418;

class CDlgExplorer : public CDialog {
public:
  CDlgExplorer(BOOL bNuevo, CAdmCatalogo* pCatalogo, CAdmSimbolos* pSimbolos, CAdmMercados* pMercados,
               CWnd* pParent = nullptr);

  CString m_strNombre;
  CString m_strDescripcion;
  CDefinicionExplorer m_definicion;
  BOOL m_bVerPorDefecto = FALSE;

  // The message for a name that cannot be an explorer's (empty when it can).
  static CString ErrorNombre(const CString& nombre);

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnVer();
  void OnAnadir();
  DECLARE_MESSAGE_MAP()

private:
  // Reads and checks what the user wrote; false (after the message, the wrong field focused) when
  // it is wrong.
  bool Leer();
  void Terminar(UINT nResultado);

  BOOL m_bNuevo;
  CAdmCatalogo* m_pCatalogo;
  CAdmSimbolos* m_pSimbolos;
  CAdmMercados* m_pMercados;
  std::vector<tagINDICADOR_EXPLORER> m_indicadores;
  std::vector<CString> m_mercados;  // the codes of the market list's lines (the first: none)
};
