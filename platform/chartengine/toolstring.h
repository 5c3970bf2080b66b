// CToolString: the inspector, a small tool window of the program (one for all charts) that shows
// the values of the bar under the pointer: one line per item, a title and its value, in the
// item's colour. The chart engine under the pointer fills it (SetLineas) while the inspector is
// switched on; the window keeps no tie to any chart.
//
// The program creates it once with (1, 0, 0) and makes its window with Create; it sizes itself to
// its lines.
#pragma once

#include <vector>

#include "base/cstring.h"
#include "base/geometry.h"
#include "ui/gdi/gdi.h"
#include "ui/core/wnd.h"

class CToolString : public CWnd {
  DECLARE_DYNAMIC(CToolString)
public:
  // One line of the inspector.
  struct Linea {
    CString titulo;
    CString valor;
    COLORREF color = RGB(0, 0, 0);
  };

  // nFlotante 1: a floating tool window (the only kind the program makes); the other two values
  // are reserved and 0.
  CToolString(int nFlotante = 1, int nReservado1 = 0, int nReservado2 = 0);
  ~CToolString() override;

  // Makes the (hidden) tool window, owned by pParent (may be null). FALSE when no window could
  // be made.
  using CWnd::Create;
  BOOL Create(CWnd* pParent);

  // Replaces the lines (the title line first); the window is resized to them and repainted.
  void SetLineas(const CString& titulo, const std::vector<Linea>& lineas);
  const std::vector<Linea>& GetLineas() const { return m_Lineas; }
  const CString& GetTitulo() const { return m_strTitulo; }
  // Empties the window.
  void Vaciar();
  // Draws the lines into a DC inside rc (also used by the chart to show the inspector when it
  // prints it into a picture).
  void Dibujar(CDC* pDC, const CRect& rc) const;
  // The size the lines need.
  CSize TamanoNecesario(CDC* pDC) const;

protected:
  void OnPaint() override;

private:
  int m_nFlotante;
  CString m_strTitulo;
  std::vector<Linea> m_Lineas;
  CFont m_Fuente;
};
