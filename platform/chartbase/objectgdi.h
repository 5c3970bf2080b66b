// CObjectGDI: what the chart engine asks of everything it draws and hands the mouse to (chart
// objects and panes): the mouse, keyboard and message handlers, the command string, the property
// pages, the life cycle, a name, an internal id and a handle. CObjectGDI_EP joins it with the
// property-editor callbacks (CObjectEP). CPrintGDI is the printing context the engine hands the
// objects while it prints.
//
// The virtual operations stand in the order of the interface's table. Unless a comment says
// otherwise, the handlers answer 0 (not handled, no hit, no data), InitInstance, ExitInstance and
// OnFindObject answer 1, the command getters answer an empty text, and the notifications do
// nothing.
//
// Mouse handlers take (flags MK_*, point in the chart window's client coordinates, the device
// context the engine draws the tracker and rubber bands with (may be null), a pointer-sized
// value) and answer nonzero when they took the event.
//
// Ids. GetUniqueID hands out internal ids from one counter of the process, safe from any thread:
// no id is given twice in a run. Every object takes one when it is made; the engine keeps an
// object's id across a paste, a drop or a template (the id-keeping flag) and otherwise gives it a
// new one. Handles (GetHandle) come from a second counter of the same kind.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/message.h"
#include "base/types.h"
#include "propertyeditor/objectep.h"
#include "yrbcore/objectyrb.h"

class CAdmGraficoAbstract;
class CArchive;
class CCmdGenerator;
class CDC;
class CFuenteDatos;
class CWnd;
class CYrbEV;

// The printing context: the ratio between the printer's page and the chart window the sheet was
// laid out in. Lengths of the screen (pen widths, handle sizes, fonts) are turned into lengths of
// the page with RealToVirtual.
class CPrintGDI {
public:
  CPrintGDI() = default;
  // Pixels of the page per pixel of the screen, across and down (> 0).
  CPrintGDI(double dEscalaX, double dEscalaY);
  virtual ~CPrintGDI();

  void SetEscala(double dEscalaX, double dEscalaY);
  double GetEscalaX() const { return m_dEscalaX; }
  double GetEscalaY() const { return m_dEscalaY; }
  // Scales a rectangle of screen lengths into page lengths: left and right by the horizontal
  // ratio, top and bottom by the vertical one, each rounded to the nearest pixel. With bTamano
  // the rectangle is a size (a pen width in right, a font height in bottom): it keeps at least
  // one pixel where it had one.
  void RealToVirtual(CRect* pRect, bool bTamano) const;
  // A length (a pen width, a font height: its sign is kept) scaled by the vertical ratio.
  int RealToVirtual(int nLongitud) const;

private:
  double m_dEscalaX = 1.0;
  double m_dEscalaY = 1.0;
};

class CObjectGDI : public CObjectYrb {
  DECLARE_DYNAMIC(CObjectGDI)
public:
  explicit CObjectGDI(CAdmGraficoAbstract* pAdmGrafico = nullptr);
  ~CObjectGDI() override;

  // ---- virtual operations, in their order ----------------------------------------------------------
  virtual int OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/, CDC* /*pDC*/, LPARAM /*lParam*/) { return 0; }
  virtual int OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/, CDC* /*pDC*/, LPARAM /*lParam*/) { return 0; }
  virtual int OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/, CDC* /*pDC*/, LPARAM /*lParam*/) { return 0; }
  virtual int OnMouseMove(UINT /*nFlags*/, CPoint /*point*/, CDC* /*pDC*/, LPARAM /*lParam*/) { return 0; }
  virtual int OnMouseWheel(UINT /*nFlags*/, short /*zDelta*/, CPoint /*point*/) { return 0; }
  virtual int OnRButtonDblClk(UINT /*nFlags*/, CPoint /*point*/, CDC* /*pDC*/, LPARAM /*lParam*/) { return 0; }
  virtual int OnRButtonDown(UINT /*nFlags*/, CPoint /*point*/, CDC* /*pDC*/, LPARAM /*lParam*/) { return 0; }
  virtual int OnRButtonUp(UINT /*nFlags*/, CPoint /*point*/, CDC* /*pDC*/, LPARAM /*lParam*/) { return 0; }
  // The cursor over the object (nonzero when the object set it).
  virtual int OnSetCursor(CWnd* /*pWnd*/, UINT /*nHitTest*/, UINT /*message*/, CPoint /*point*/, LPARAM /*lParam*/) { return 0; }
  virtual int PreTranslateMessage(MSG* /*pMsg*/) { return 0; }
  virtual int PreTranslateMessage(CPoint /*point*/, MSG* /*pMsg*/, LPARAM /*lParam*/) { return 0; }
  virtual int HitTest(CPoint /*point*/) { return 0; }
  // A key: *pKey the virtual key (an object may change it), nProcesado nonzero when an object
  // before this one took it.
  virtual int OnKeyDown(UINT* /*pKey*/, int /*nProcesado*/) { return 0; }
  virtual int OnKeyUp(UINT* /*pKey*/, int /*nProcesado*/) { return 0; }
  virtual int OnChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/, LPARAM /*lParam*/) { return 0; }
  // The context menu (window, screen point, client point): 1 when the object showed one.
  virtual int OnContextMenu(CWnd* /*pWnd*/, CPoint /*ptPantalla*/, CPoint /*ptCliente*/) { return 0; }
  // Hit test: nonzero when the point lies on the object.
  virtual int PtInObject(CPoint /*point*/) { return 0; }
  virtual void SetAdmGrafico(CAdmGraficoAbstract* pAdmGrafico) { m_pAdmGrafico = pAdmGrafico; }
  virtual CAdmGraficoAbstract* GetAdmGrafico() { return m_pAdmGrafico; }
  virtual void SetEspacioVirtual(CYrbEV* pEV) { m_pEV = pEV; }
  // The virtual space set on the object, else the chart manager's.
  virtual CYrbEV* GetEspacioVirtual();
  virtual int OnCommand(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
  // A message the engine offers its objects (0x721: a user-code table call) until one answers
  // nonzero.
  virtual int OnMessageGDI(UINT /*nCodigo*/, LPARAM /*lParam*/) { return 0; }
  virtual int OnCommandGDI(UINT /*nCodigo*/, LPARAM /*lParam*/) { return 0; }
  virtual LRESULT WindowProc(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
  virtual void OnSize(UINT /*nType*/, CRect& /*rect*/) {}
  virtual void OnHScroll(UINT /*nSBCode*/, UINT /*nPos*/) {}
  virtual void OnVScroll() {}
  // The object's state as a command string (see CCmdGenerator); empty here.
  virtual CString GetCommand() { return CString(); }
  virtual void SetCommand(CString /*strCommand*/) {}
  // The virtual space changed (zoom, scroll, compression, new bars).
  virtual void OnChangeEV(int /*nMotivo*/) {}
  virtual void OnPrint(CDC* /*pDC*/, CPrintGDI* /*pPrint*/) {}
  // Shows (bMostrar) the object's pages in the property editor, built anew when bReconstruir.
  virtual int OnMostrarPropiedades(int /*bMostrar*/, int /*bReconstruir*/) { return 0; }
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  virtual int InitInstance() { return 1; }
  virtual int ExitInstance() { return 1; }
  virtual int OnEvent(int /*nEvento*/, UINT /*nValor*/, LPARAM /*lParam*/) { return 0; }
  virtual int GetInternalID() { return m_nInternalID; }
  // A search of the pane (BuscarObjetos) offers this object another one.
  virtual int OnFindObject(CObjectGDI* /*pOtro*/) { return 1; }
  virtual void OnScrollEV(int /*nBarras*/, int /*nMotivo*/) {}
  virtual void LoadGDIResources() {}
  virtual void UnLoadGDIResources() {}
  virtual void SetNombre(CString strNombre) { m_strNombre = strNombre; }
  virtual CString GetNombre() { return m_strNombre; }
  virtual CString GetCopyProperties() { return CString(); }
  virtual void SetCopyProperties(CString /*strPropiedades*/) {}
  // The object's rectangle in the chart window.
  virtual void GetRect(CRect* pRect) { *pRect = m_rect; }
  virtual void OnUpdateRect(CDC* /*pDC*/, LPARAM /*lParam*/) {}
  // The bar of pFuente under virtual-space position lPosicion: the source's last bar at or before
  // the position's date and time (the bar in force), or -1 when the position lies before the
  // source's first bar or outside the axis. nLinea is the line searched; with bExacta only a bar
  // of the position's very date and time is answered. lBarra is a hint where the search may start
  // (-1 none).
  virtual long SearchCorrectBar(CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente, long lPosicion, long lBarra,
                                int nLinea, int bExacta);
  // The fields of the object's own part of the command string, appended to the base's.
  virtual CString CrearCommand() { return CString(); }

  // ---- ids ---------------------------------------------------------------------------------------
  // A new internal id, never given before in this run (thread-safe).
  static int GetUniqueID();
  void SetInternalID(int nId) { m_nInternalID = nId; }
  UINT GetHandle() const { return m_nHandle; }
  // The type code of the object (see tiposobjeto.h; 49 for the trackers of objects that host a
  // child window).
  int GetTipoObject() const { return m_nTipoObject; }
  void SetTipoObject(int nTipo) { m_nTipoObject = nTipo; }

  // ---- flags -------------------------------------------------------------------------------------
  BOOL IsPrinting() const { return m_bPrinting; }
  void SetPrinting(BOOL b) { m_bPrinting = b; }
  BOOL GetFocus() const { return m_bFocus; }
  // Gives (1) or takes (0) the keyboard focus of the chart; OnSetFocus / OnKillFocus follow a change.
  void SetFocus(int bFocus);
  BOOL IsSerializable() const { return m_bSerializable; }
  void SetIsSerializable(BOOL b) { m_bSerializable = b; }
  void SetRect(const CRect& rect) { m_rect = rect; }

  // ---- fonts in command strings ----------------------------------------------------------------
  // Appends the fields of a LOGFONT (ids CAMPO_FUENTE_* of camposcomando.h): every number of the
  // record and the face name.
  static void AddLogFont(CCmdGenerator& cmd, const LOGFONT& lf);
  // Reads those fields from a command text into lf: a field missing, or outside its member's range or a font's
  // bounds (base/fontbounds.h), leaves its member as it was. TRUE when any font field was read.
  static BOOL GetLogFont(const CString& strCommand, LOGFONT& lf);

protected:
  CAdmGraficoAbstract* m_pAdmGrafico = nullptr;
  CYrbEV* m_pEV = nullptr;
  CString m_strNombre;
  int m_nInternalID = 0;
  UINT m_nHandle = 0;
  int m_nTipoObject = 0;
  BOOL m_bPrinting = FALSE;
  BOOL m_bFocus = FALSE;
  BOOL m_bSerializable = TRUE;
  CRect m_rect;
};

// A CObjectGDI with the property-editor callbacks.
class CObjectGDI_EP : public CObjectGDI, public CObjectEP {
  DECLARE_DYNAMIC(CObjectGDI_EP)
public:
  explicit CObjectGDI_EP(CAdmGraficoAbstract* pAdmGrafico = nullptr);
  ~CObjectGDI_EP() override;
};
