// The dialogs of the property editor's composite rows: the level list (kind 14) and the
// settings of a representation (kind 10). Each edits a copy and writes it back on "Aceptar".
#pragma once

#include "propertyeditor/atributo.h"
#include "propertyeditor/muestraep.h"
#include "ui/dialogs/dialog.h"

#include <vector>

// The level list: the preset kind ("Personalizado", "Fibonacci", "Gann", "Líneas de Velocidad";
// choosing a preset fills its levels), the levels in order (at most 12; one is added from the
// number box, the selected one removed, the stored default taken back with "Predeterminados"),
// and "Guardar como predeterminados", which on "Aceptar" also writes the levels and the kind into
// the stored table of the presets block and sets the row's settings flag.
class CDlgNiveles : public CDialog {
public:
  CDlgNiveles(st_BloqueNiveles& niveles, CWnd* pParentWnd);
  int DoModal() override;

  enum : UINT { IDC_TIPO = 1001, IDC_LISTA, IDC_NIVEL, IDC_ANADIR, IDC_QUITAR, IDC_PREDETERMINADOS, IDC_GUARDAR };

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  void MostrarLista();
  void Anadir();
  void Quitar();
  void ElegirTipo();
  void TomarPredeterminados();

  st_BloqueNiveles& m_destino;
  std::vector<double> m_niveles;
  int m_nTipo = NIVELES_PERSONALIZADO;
};

// The settings of the representation nTipo of a kind-10 row: point and figure (8), line break (9)
// or the box representation (11) enabled as nTipo asks; the base level and the fill colour when
// the row asks for them (anEnteros[0] 1).
class CDlgRepresentacion : public CDialog {
public:
  CDlgRepresentacion(st_Atributo& fila, int nTipo, CWnd* pParentWnd);
  int DoModal() override;

  enum : UINT {
    IDC_PF_PORCENTUAL = 1101, IDC_PF_CAJA, IDC_PF_INVERSION, IDC_PF_INVERSION_SPIN, IDC_PF_PRECIO,
    IDC_LB_LINEAS, IDC_LB_LINEAS_SPIN, IDC_LB_PRECIO,
    IDC_CJ_PORCENTUAL, IDC_CJ_CAJA, IDC_CJ_PRECIO,
    IDC_NIVEL, IDC_RELLENO
  };

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  st_Atributo& m_destino;
  st_Atributo m_fila;
  int m_nTipo;
  CMuestraEP m_relleno;
};

// The representation names the editor offers (type, name), and the preset tables of the level list.
const std::vector<std::pair<int, CString>>& NombresRepresentacion();
std::vector<double> NivelesDeTipo(int nTipo);
