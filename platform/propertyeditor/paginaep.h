// The pages of the property editor and the editors of the rows on them.
//
// A page is a property page whose template is made from the rows it shows: each row gives one
// line or more (LineasDeFila), each line a label in the left column and the row's parts in the
// right one. A part is one control, or a control with its helper (an edit and its arrows), bound
// to one field of the row: it moves the field into the control and, with validation, back
// (Intercambiar), and answers its buttons (Pulsado).
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "propertyeditor/atributo.h"
#include "ui/dialogs/propsheet.h"
#include "ui/core/resources.h"

#include <functional>
#include <memory>
#include <vector>

class CEditorPropiedades;
class CPaginaEP;

// The page's columns, in dialog units: labels, then the rows' editors.
inline constexpr int kMargenEP = 6;
inline constexpr int kAnchoEtiquetaEP = 100;
inline constexpr int kAnchoColumnaEP = 134;
inline constexpr int kAltoLineaEP = 14;

class ParteEP {
public:
  // nAncho: the width in dialog units (0: what the line has left).
  explicit ParteEP(int nAncho = 0) : m_nAncho(nAncho) {}
  virtual ~ParteEP() = default;
  ParteEP(const ParteEP&) = delete;
  ParteEP& operator=(const ParteEP&) = delete;

  int Ancho() const { return m_nAncho; }
  // Adds the part's controls to the template in `r` (dialog units); ids from nId on.
  virtual void Plantilla(std::vector<orv::DialogItemTemplate>& items, const CRect& r, UINT& nId) = 0;
  // Once the controls exist, before the first exchange.
  virtual void Iniciar(CPaginaEP& pagina, const st_Atributo& fila);
  // Field to control (pDX->m_bSaveAndValidate FALSE) or, validated, back.
  virtual void Intercambiar(CDataExchange* pDX, st_Atributo& fila) = 0;
  // BN_CLICKED from the control nId: TRUE when the part handled it.
  virtual BOOL Pulsado(UINT nId, CPaginaEP& pagina, st_Atributo& fila);
  UINT Id() const { return m_nId; }

protected:
  int m_nAncho;
  UINT m_nId = 0;
};

struct LineaEP {
  CString etiqueta;
  int nSangria = 0;  // of the label, dialog units
  std::vector<std::unique_ptr<ParteEP>> partes;
};

// The lines of a row (none for a kind the editor has no editor for). On a parameters page the
// numeric rows get the button that makes their value the default.
std::vector<LineaEP> LineasDeFila(const st_Atributo& fila, int nFila, bool bParametros);

// The texts the editor shows for a level, a level list and a font ("Arial, 9").
CString TextoNivel(double nivel);
CString TextoNiveles(const st_BloqueNiveles& niveles);
CString TextoFuente(const st_Fuente& fuente);

class CPaginaEP : public CPropertyPage {
public:
  CPaginaEP(CEditorPropiedades& editor, int nPagina, const CString& titulo, bool bParametros);

  // Makes the page's template from the editor's working rows.
  void Preparar();
  CEditorPropiedades& Editor() const { return m_editor; }
  // The control of part nParte of row nFila; null when the page does not show it.
  CWnd* Control(int nFila, int nParte) const;
  // Checks and takes back the fields of one row (FALSE: the user was told).
  BOOL RecogerFila(int nFila);

protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  struct FilaVista {
    int nFila = 0;
    std::vector<LineaEP> lineas;
  };
  void IntercambiarFila(CDataExchange* pDX, FilaVista& vista);
  void Cambio();

  CEditorPropiedades& m_editor;
  int m_nPagina;
  bool m_bParametros;
  std::vector<FilaVista> m_filas;
  bool m_bCargando = false;
};
