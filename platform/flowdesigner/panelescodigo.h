// CPanelesCodigo: the four code panes of a visual design, made as children of a window (a design
// view, an explorer's dialog): a caption and a multi-line edit for each list of CCodigoDiseno, in
// a two-by-two grid: "Declaraciones" and "Parámetros" above, "Inicializaciones" and
// "Código por barra" below. The edits take the ids base + kPanel... and hold the lines joined with
// "\r\n"; Mostrar puts a design's code in them, Leer takes it back.
//
// The panes are made in a window that exists (Crear) or found among the controls a dialog
// template made (Asociar: the edits with those ids, the captions being the template's).
#pragma once

#include "base/geometry.h"
#include "flowdesigner/codigodiseno.h"
#include "ui/controls/controls.h"
#include "ui/gdi/gdi.h"

#include <array>

class CPanelesCodigo {
public:
  enum Panel : int { kPanelDeclaraciones = 0, kPanelParametros = 1, kPanelInicializaciones = 2, kPanelCodigo = 3 };
  static constexpr int kPaneles = 4;
  // The caption of a pane.
  static const char* Titulo(int panel);

  CPanelesCodigo() = default;
  CPanelesCodigo(const CPanelesCodigo&) = delete;
  CPanelesCodigo& operator=(const CPanelesCodigo&) = delete;

  // Makes the captions and the edits in pPadre, edits with ids nIdBase..nIdBase+3, and lays them
  // out in rect. FALSE when a control could not be made.
  BOOL Crear(CWnd* pPadre, UINT nIdBase, const CRect& rect);
  // Takes the edits ids nIdBase..nIdBase+3 that a dialog template made in pPadre.
  BOOL Asociar(CWnd* pPadre, UINT nIdBase);
  BOOL Creados() const { return m_pPadre != nullptr; }
  // Lays the panes out in rect (client coordinates of the parent); only for panes made by Crear.
  void Colocar(const CRect& rect);

  void Mostrar(const CCodigoDiseno& codigo);
  void Leer(CCodigoDiseno* codigo) const;
  // The edit of a pane (null before Crear/Asociar).
  CWnd* GetEdit(int panel) const;
  // The lines of the pane's list of a design.
  static CStringArray& Lista(CCodigoDiseno& codigo, int panel);
  static const CStringArray& Lista(const CCodigoDiseno& codigo, int panel);

private:
  CWnd* m_pPadre = nullptr;
  UINT m_nIdBase = 0;
  bool m_bPropios = false;
  std::array<CStatic, kPaneles> m_titulos;
  std::array<CEdit, kPaneles> m_edits;
  CFont m_fuente;
};
