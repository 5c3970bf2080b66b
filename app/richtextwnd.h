// CRichTextWnd: a child window that lays a short marked-up text (richtextlayout.h) out into two
// off-screen content pictures (normal and hover styles, the client width wide, first filled with
// the transparent key colour, as tall as the content up to 5000 pixels: what lies below is counted
// in the content height but not drawn) and scrolls them upwards without end, one pixel per tick
// of timer 100, over the background picture (bitmap 24301). The first tick comes after 10 x tick.
//
// The pointer becomes the link cursor over a link, whose piece is then drawn from the hover
// picture; a click on a link opens it: "#n" and "#arg#n" run the command the owner registered
// under n (with "arg"), anything else goes to the desktop's opener (web addresses, "mailto:").
// A left-button drag on empty space scrolls the text by hand while the content is taller than the
// window. Every paint goes through one off-screen picture of the client size, so nothing flickers.
#pragma once

#include "app/richtextlayout.h"
#include "base/cstring.h"
#include "base/types.h"
#include "ui/core/wnd.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orv::app::richtext {

// Measures with the fonts a style makes (CreateFont: height -size, weight 700 or default, the
// flags, ANSI character set, proof quality, the face), keeping the fonts it made.
class CMedidorDC : public CMedidorTexto {
public:
  CMedidorDC();
  ~CMedidorDC() override;
  CSize MedirTexto(const st_estilo_texto& estilo, const CString& texto) override;
  CSize TamanoImagen(UINT id) override;
  // The font of a style (made once).
  CFont* Fuente(const st_estilo_texto& estilo);

private:
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_anterior = nullptr;
  std::map<std::string, std::unique_ptr<CFont>> m_fuentes;
};

// Copies w x h pixels of `origen` at (xs, ys) onto `destino` at (x, y), except those of the key
// colour, which leave the destination as it was: the destination goes to a scratch picture, a
// one-bit mask is made from the source with the key as background, the source is XORed into the
// scratch, the mask ANDed, the source XORed again, and the scratch copied back.
void CopiaTransparente(CDC* destino, int x, int y, int w, int h, CDC* origen, int xs, int ys, COLORREF clave);

}  // namespace orv::app::richtext

class CRichTextWnd : public CWnd {
  DECLARE_DYNAMIC(CRichTextWnd)
public:
  static constexpr UINT_PTR kTemporizador = 100;
  static constexpr UINT kFondo = 24301;

  CRichTextWnd();
  ~CRichTextWnd() override;

  // Creates the window (see the top of this header); nonzero on success. The cursors are the
  // application's resources; no link cursor id takes the system's pointing hand.
  using CWnd::Create;
  BOOL Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID, UINT nIdCursor = 0,
              UINT nIdCursorEnlace = 0);
  // Covers the parent's control `nIdControl`.
  BOOL CreateAtControl(DWORD dwExStyle, DWORD dwStyle, UINT nIdControl, CWnd* pParent, UINT nID, UINT nIdCursor = 0,
                       UINT nIdCursorEnlace = 0);
  // The system's pointing hand, when no link cursor is set.
  void LoadLinkCursor();

  // Replace the markup (laid out again when the window exists); return the previous markup.
  CString SetText(const CString& texto);
  CString SetText(UINT nIdTexto);
  template <typename... A>
  CString FormatText(const char* formato, A&&... args) {
    CString texto;
    texto.Format(formato, std::forward<A>(args)...);
    return SetText(texto);
  }
  template <typename... A>
  CString FormatText(UINT nIdFormato, A&&... args) {
    CString formato;
    formato.LoadString(nIdFormato);
    return FormatText(formato.GetString(), std::forward<A>(args)...);
  }
  const CString& GetText() const { return m_strTexto; }

  // The commands of "#n" and "#arg#n" links: n (nonzero) and what it runs, given the argument or
  // null for "#n". A null function removes the command.
  using Comando = std::function<void(const CString* argumento)>;
  void RegistrarComando(int numero, Comando comando);

  // ---- set by the owner before creating the window
  int m_bArrastrar = 1;
  int m_nTick = 40;
  COLORREF m_clrTransparente = RGB(255, 0, 255);

  // ---- state, for the owner and the tests
  int GetDesplazamiento() const { return m_nDesplazamiento; }
  void SetDesplazamiento(int n) { m_nDesplazamiento = n; }
  int GetAltoContenido() const { return m_nAltoContenido; }
  const std::vector<CRect>& GetEnlaces() const { return m_enlaces; }
  const std::vector<CString>& GetDestinos() const { return m_destinos; }
  const CRect& GetRectCaliente() const { return m_rectCaliente; }
  BOOL Arrastrando() const { return m_bArrastrando; }
  // The link under a client point, -1 for none.
  int EnlaceEn(CPoint punto) const;
  // Opens link `indice` (see the top of this header).
  void ActivarEnlace(int indice);
  // One tick of timer 100: the scroll moves one pixel, the pointer is looked at, the window
  // redrawn and the timer started again.
  void Avanzar();
  // Paints the client area into `pDC` (at its origin) through one off-screen picture.
  void Dibujar(CDC* pDC);
  // The content pictures (null before the first layout).
  CBitmap* GetContenido(BOOL bHover) { return bHover ? &m_bmpHover : &m_bmpNormal; }
  // The memory DCs the content pictures are selected into (no handle before the first layout).
  CDC* GetDCContenido(BOOL bHover) { return bHover ? &m_dcHover : &m_dcNormal; }

  void OnPaint() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnDestroy() override;

protected:
  DECLARE_MESSAGE_MAP()

private:
  void Disponer();
  void LiberarContenido();
  // The cursor and hot link for a client point inside the window.
  void SeguirPuntero(CPoint punto);
  void PonerCursor(HCURSOR cursor);
  // Where the hot rectangle shows in the window.
  CRect RectCalienteVisible() const;
  // Copies content rows [fila, fila + filas) of `contenido` at window row y, transparently; rows
  // at or below the pictures' height draw nothing.
  void CopiarFilas(CDC* destino, int y, CDC* contenido, int fila, int filas);

  HCURSOR m_hCursor = nullptr;
  HCURSOR m_hCursorEnlace = nullptr;
  HCURSOR m_hCursorActual = nullptr;
  CString m_strTexto;
  std::vector<CRect> m_enlaces;
  std::vector<CString> m_destinos;
  CRect m_rectCliente;
  CRect m_rectCaliente;
  int m_nDesplazamiento = 0;
  int m_bArrastrando = 0;
  int m_nAncla = 0;
  int m_nAltoContenido = 0;
  CBitmap m_bmpHover;
  CBitmap m_bmpNormal;
  CDC m_dcNormal;
  CDC m_dcHover;
  CBitmap* m_anteriorNormal = nullptr;
  CBitmap* m_anteriorHover = nullptr;
  CBitmap m_bmpFondo;
  // The mask of the normal content (white where the key colour is, black elsewhere), made with
  // the layout so that a tick copies the content with three blits and makes no mask.
  CBitmap m_bmpMascara;
  CDC m_dcMascara;
  CBitmap* m_anteriorMascara = nullptr;
  // The off-screen picture of the client size, kept from one paint to the next.
  CBitmap m_bmpPintura;
  CDC m_dcPintura;
  CBitmap* m_anteriorPintura = nullptr;
  CSize m_tamPintura;
  std::map<int, Comando> m_comandos;
};
