// The ranges of an optimisation, asked before it runs: each parameter the optimizer varies with its
// from, to and step.
//
// The list shows every parameter as "<name>: <from> a <to>, paso <step>"; the three fields edit the
// one selected (the first when the dialog opens, its "Desde" field with the keyboard). Numbers are
// typed with a decimal comma (a point is read too). Under the fields, the number of combinations
// the ranges give. "Aceptar" takes them when every range is one: numbers, from not above to, a
// positive step, whole ones for a whole-number parameter (long, integer), within the parameter's
// limits when it has them (upper above lower), and 10,000 combinations at most; otherwise a message
// says what is wrong, the field in question takes the keyboard and the dialog stays. GetRangos:
// the ranges taken (the ones given until then).
#pragma once

#include "base/cstring.h"
#include "systemsengine/optimizador.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"

#include <vector>

class CParametros;

class CDialogRangosOptimizacion : public CDialog {
  DECLARE_DYNAMIC(CDialogRangosOptimizacion)
public:
  static constexpr UINT IDD = 18462;
  static constexpr UINT IDC_LISTA_PARAMETROS = 18463;
  static constexpr UINT IDC_DESDE = 18464;
  static constexpr UINT IDC_HASTA = 18465;
  static constexpr UINT IDC_PASO = 18466;
  static constexpr UINT IDC_COMBINACIONES = 18467;
  static constexpr UINT IDC_SISTEMA = 18468;

  // The system's name (shown), its parameters (kinds and limits) and the ranges to start with, one
  // per optimised parameter, by name.
  CDialogRangosOptimizacion(const CString& sistema, const CParametros& parametros,
                            std::vector<COptimizer::tagRANGO_OPT> rangos, CWnd* pParent = nullptr);

  const std::vector<COptimizer::tagRANGO_OPT>& GetRangos() const { return m_Rangos; }
  // The text of a range in the list.
  static CString TextoRango(const COptimizer::tagRANGO_OPT& r);
  // A number as the fields show it: a decimal comma, no thousands, no more decimals than it has.
  static CString TextoNumero(double v);
  // A number typed by the user (a decimal comma or point, blanks around it); FALSE when the text
  // is no finite number.
  static BOOL LeerNumero(const CString& texto, double& v);

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnParametro();
  void OnCampo();
  DECLARE_MESSAGE_MAP()

private:
  struct tagPARAM_RANGO {
    BOOL bEntero = FALSE;
    BOOL bLimites = FALSE;
    double dInferior = 0.0, dSuperior = 0.0;
  };
  // The fields into the range of the selected parameter, when they read; the list line and the
  // count follow them.
  void LeerCampos();
  void MostrarCampos();
  void MostrarCombinaciones();
  // What is wrong with range i ("" when nothing), and the field to go to.
  CString Error(std::size_t i, UINT& nCampo) const;

  CString m_strSistema;
  std::vector<COptimizer::tagRANGO_OPT> m_Rangos;
  std::vector<tagPARAM_RANGO> m_Params;
  // The texts of the fields as typed, per parameter (a text that is no number yet stays).
  std::vector<CString> m_Textos[3];
  int m_nActual = -1;
  bool m_bMostrando = false;
};
