// COGTexto: a free text of one or more lines placed on a chart at a date, time and price, typed in
// place. The label owns CEditTexto, a multi-line edit control (id 12232), a child of the chart
// window: shown over the label while the user types, hidden otherwise, when the label draws its
// text itself in its own font and colour, anchored to its chart points.
//
// States: just created (editing 1: the first release shows the editor with "Escriba aquí su
// texto" selected), editing (the editor shows the text; the label draws nothing), shown (editing
// 0: the label draws the text) and dragged (the XOR box). A press on the label or Escape in the
// editor ends the edit; a double click on the selected label starts it again. Deselecting the
// label while its editor shows ends the edit as a press does.
//
// Command fields after the base's: 74 the text, 65 the text colour, 75 the size in tenths of a
// point (printing), then the font's fields.
#pragma once

#include "base/cstring.h"
#include "chartbase/ogbasico.h"
#include "ui/controls/controls.h"
#include "ui/gdi/gdi.h"

#include <functional>
#include <vector>

class COGTexto;

namespace orv::texto {

// The box the editor takes for a key (the rules of CEditTexto's WM_KEYDOWN), from the editor's
// rectangle, its lines and text, and a measurer of text in the editor's font.
struct st_Medida {
  std::function<CSize(const CString&)> medir;
};
// h: the height of the text followed by the key taken as a character; w: the widest line with
// that character inserted before its last character (at the start of an empty line) and "XX"
// appended. Enter: one more line, same width. Delete with the text ending in a line feed: one line
// less. Otherwise: lines x h high and w wide.
CRect RectTecla(const CRect& r, const std::vector<CString>& lineas, const CString& texto, UINT nTecla,
                const st_Medida& medida);
// The box for a whole text: cut at every carriage return (each later piece from the previous
// carriage return to the next one, both included), as wide as the widest piece, h x (carriage
// returns + 1) high with h the height of the whole text.
CRect RectTexto(const CRect& r, const CString& texto, const st_Medida& medida);

}  // namespace orv::texto

class CEditTexto : public CEdit {
  DECLARE_DYNAMIC(CEditTexto)
public:
  CEditTexto() = default;

  // Enter, Delete, Escape and any key with Ctrl held are dispatched at once (TRUE), so the frame's
  // accelerators never take them while the user types.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Sets the text and sizes the control to it (orv::texto::RectTexto in the control's font).
  virtual void AjustarTexto(const char* pszTexto);

protected:
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
  // The control's window rectangle in its parent's client coordinates.
  CRect RectEnPadre() const;
  orv::texto::st_Medida Medida(CDC& dc) const;
};

class COGTexto : public COGBasico {
  DECLARE_DYNAMIC(COGTexto)
public:
  static constexpr UINT ID_EDIT_TEXTO = 12232;
  static constexpr const char* kTextoInicial = "Escriba aquí su texto";

  COGTexto(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
           CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  // Destroys the editor, then the edit font.
  ~COGTexto() override;

  int OnLButtonDblClk(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  void SetSeleccionado(int b) override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  // Stores the font; the editor is given its text again so that its size follows.
  virtual void PutLog(LOGFONT lf);
  virtual LOGFONT GetLog();

  CString CrearCommand() override;
  // Stores the text, hands it to the editor and ends the edit.
  void SetText(CString strTexto);

  CString GetText() const { return m_strTexto; }
  int GetEditando() const { return m_bEditando; }
  COLORREF GetColorTexto() const { return m_crTexto; }
  int GetTamanoFuente() const { return m_nTamanoFuente; }
  CEditTexto* GetEdit() const { return m_pEdit; }

private:
  // Ends the edit: the editor's rectangle becomes the label's box, the editor hides and loses its
  // font.
  void TerminarEdicion();
  // The edit font from the label's font, given to the editor.
  void DarFuenteEdit();
  // The editor's font removed and the edit font deleted.
  void QuitarFuenteEdit();
  CWnd* VentanaGrafico() const;

  COLORREF m_crTexto = 0x008000;
  int m_nFilaFuente = -1;
  int m_bEditando = 1;
  CString m_strTexto;
  CFont m_FuenteEdit;
  CEditTexto* m_pEdit = nullptr;
  LOGFONT m_lf{};
  int m_nTamanoFuente = 110;
};

namespace orv {

// Registers the text label (object 16) and its drawing tool 27.
void RegistrarClasesTexto();

}  // namespace orv
