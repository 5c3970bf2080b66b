// COGGrafico: a second chart inside a chart. Its body is a child window made from the same view
// class as the chart window that hosts it, with the host's document and template, so the child
// has an engine and a data-source manager of its own. The object owns the child's rectangle (a
// sizing tracker with eight handles, at least 120 x 120 pixels once drawn) and keeps the child
// window at that rectangle inflated by 4 pixels on each side.
//
// The object never calls the program: it talks to the child view only through four registered
// window messages, which the chart view answers:
//   "RegMsg_AdmGrafico_Command"        0x10000 with 1 (the child's engine works as an embedded
//                                      chart), 0x50000 (print into the host's device context,
//                                      the engine's tagBLOQUE_IMPRESION)
//   "RegMsg_MultiGraphView_Serialize"  0: the child is no sheet of the host document
//   "RegMsg_MultiGraphView_LoadGfx"    2: the child's engine starts inserting a price series
//   "RegMsg_MultiGraphView_Command"    0x20000 load / 0x20001 store the child as a stream of the
//                                      host document's "Files" storage (a tagBLOQUE_OBJETO)
// Without a view host, or when the child cannot be made, the object draws its rectangle and sends
// nothing.
//
// Command string: 800 the name; 3-6 the rectangle; then, while the chart is stored into its
// document, 311 the stream's name, and otherwise (copy, drag, template) 1851 a token of the
// in-process registry of serialised charts (CRegistroBloquesGrafico); 105 and 106 the anchor of
// the last move. A token is never a memory address: one that names no block of this process (from
// a file, another process, or freed) loads nothing. An object's block is freed when its next copy
// replaces it and when a drag of it ends with no effect or as a move; the last one of a deleted
// object stays (a cut pastes afterwards) until the process ends.
//
// The stream name: a chart read from its document (document mode 2) keeps it, so the next save
// writes the same stream again; a pasted, dropped or template copy forgets it, and its first save
// asks the document for a stream of its own.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"
#include "chartbase/objetografico.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDC;
class CObject;
class CPrintGDI;
class CView;
class CWnd;

// The in-process registry of serialised embedded charts: the bytes of a chart, kept under a token
// that names this process and the block. A token of another process, a freed block or any other
// text names nothing. Blocks go when freed, and all at once when the process ends. Safe from any
// thread.
class CRegistroBloquesGrafico {
public:
  static CRegistroBloquesGrafico& Instancia();

  // Keeps the bytes and answers the block's token.
  CString Guardar(std::vector<BYTE> bytes);
  // The bytes of a token's block; FALSE (bytes untouched) when the token names no block.
  BOOL Leer(const CString& token, std::vector<BYTE>& bytes) const;
  // Frees a token's block; FALSE when it named none.
  BOOL Liberar(const CString& token);
  std::size_t GetNumBloques() const;

private:
  CRegistroBloquesGrafico();

  mutable std::mutex m_mutex;
  std::string m_strProceso;  // the part of every token that names this process
  unsigned long long m_nSiguiente = 1;
  std::map<std::string, std::vector<BYTE>> m_bloques;
};

class COGGrafico : public CObjetoGrafico {
  DECLARE_DYNAMIC(COGGrafico)
public:
  // The message ids, registered by name when the library loads.
  static const UINT REGMSG_MGFX_SERIALIZE;
  static const UINT REGMSG_MGFX_LOADGFX;
  static const UINT REG_MSG_ADMGRAFICO_COMMAND;
  static const UINT REGMSG_MGFX_CONTROL;

  // The rectangle starts the tracker (which starts resizing); the two trailing ints are not used.
  COGGrafico(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
             CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado1, int nReservado2);
  // Destroys the child window. The block of its last copy stays (a cut pastes after the deletion).
  ~COGGrafico() override;

  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message, CPoint point, LPARAM lParam) override;
  // The point lies in the normalised rectangle.
  int PtInObject(CPoint point) override;
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  // Makes the child (Inicializate) the first time; nonzero when the child exists.
  int InitInstance() override;
  void SetSeleccionado(int bSeleccionado) override;
  // The tracker is moving the rectangle.
  BOOL GetArrastrando() override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  // Makes the child view and tells it what it is (see the top of this file).
  void Inicializate() override;
  void OnPostDrop() override;
  // Moves the rectangle by (point - anchor).
  void Move(CPoint point) override;
  void SaveStatus() override;
  void RestoreStatus() override;
  // A drag of the object ended: with effect 0 (none) or 2 (move) its block is freed.
  void OnDragEffect(int nEfecto) override;
  CString CrearCommand() override;
  // WM_COMANDO_TABLA 888 from its own child (lParam the child's window): the embedded chart asks to
  // go (its first series cancelled, Supr, its last pane closed); its pane removes and deletes it.
  // 0 for any other code or window.
  int OnMessageGDI(UINT nCodigo, LPARAM lParam) override;

  // Loads the child from the document's stream of that name; stores it (a new name when asked,
  // which comes back in *pNombre).
  void Load(CString strNombre);
  void Save(CString* pNombre, int bNuevoNombre);
  // Enables the child, makes it the active view of its frame and gives it the focus.
  void Active();

  CWnd* GetHijo() const;
  CRect GetRectTracker() const;
  CString GetNombreArchivo() const { return m_strArchivo; }
  CString GetToken() const { return m_strToken; }
  CPoint GetAncla() const { return m_ptAncla; }

  // The control id the next child view takes: one counter for every embedded chart of the process.
  static UINT SiguienteIdControl();

protected:
  // The child view, or null (no view host, a failed creation).
  CWnd* CrearContainer();
  // Serialises the child into the registry and answers its token (empty without a child).
  CString SaveInMem();
  // Reads the child from a token's block; a token that names none, or damaged bytes, leave the
  // child as it was.
  void LoadInMem(const CString& strToken);
  void ActiveView();
  // Puts the child at the rectangle inflated by 4 and shows it, unless the chart is still being
  // laid out.
  void ColocarHijo(const CRect& rect, BOOL bRepintar, BOOL bMostrar);
  void LiberarBloque();
  LRESULT Enviar(UINT nMensaje, WPARAM wParam, LPARAM lParam);

  CTrackerBasico* m_pTrackerGrafico = nullptr;  // the base owns it (SetTracker)
  CWnd* m_pHijo = nullptr;
  std::shared_ptr<bool> m_hijoVivo;  // false once the child view deleted itself (its window went)
  CRect m_rectGuardado;
  CString m_strArchivo;
  CString m_strToken;
  CPoint m_ptAncla;
  BOOL m_bMovido = FALSE;
};

namespace orv {

// Registers the class in the engine's registry of chart-object classes (its type code and
// drawing tool 34).
void RegistrarClasesGrafico();

}  // namespace orv
