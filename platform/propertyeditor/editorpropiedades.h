// CEditorPropiedades: the property editor, where the user edits the rows of a chart object.
//
// An object fills it: RemoveAll (when it rebuilds the pages), SetCaption, SetObjectParent (itself,
// called back on its CObjectEP side), SetArrayAtributos (its rows, st_Atributo of atributo.h),
// NewPage for each page in order (a row shows on the page whose index its nPagina gives, in the
// order of the array), OcultarPropiedad for rows it keeps but does not show, SetPaginaActiva.
//
// The editor is a property sheet: one tab a page, on each page a line a row (its label and the
// editor of its kind; some kinds take several lines), and the buttons "Aceptar", "Cancelar" and
// "Aplicar". It works on a copy of the rows: nothing reaches the object's array until the user
// accepts or applies. "Aceptar" (Enter) checks the page shown (a number that is no number or lies
// outside the row's limits keeps the editor open with the platform's message, as a page change
// does), writes the rows into the object's array, calls the object's OnAceptarEP and closes.
// "Aplicar" does the same without closing (OnAplicarEP) and then shows the rows as the object
// left them. "Cancelar", Escape and the close box call OnCancelarEP and close, the array
// untouched. A page opened with the flag 1 (the parameters of a calculation) gives each numeric
// row a button "Predet." that makes the row's value the parameter's default
// (OnEstablecePredeterminado).
//
// DoModal runs it modally through the modal driver; Create makes it a modeless frame that
// "Aceptar" and "Cancelar" hide. While its window exists, what an object changes (RemoveAll,
// SetArrayAtributos, NewPage, OcultarPropiedad, Actualizar, even from inside the callbacks) is
// shown again once the messages waiting have run, on the page SetPaginaActiva chose. GUI thread.
#pragma once

#include "base/cstring.h"
#include "propertyeditor/atributo.h"
#include "propertyeditor/objectep.h"
#include "ui/dialogs/propsheet.h"

#include <memory>
#include <set>
#include <vector>

class CPaginaEP;

class CEditorPropiedades : public CPropertySheet {
  DECLARE_DYNAMIC(CEditorPropiedades)
public:
  CEditorPropiedades();
  ~CEditorPropiedades() override;

  // ---- what the objects call
  // Removes the pages, the rows shown, the hidden marks and the array (the caption and the
  // object stay).
  void RemoveAll();
  void SetCaption(const CString& caption) { SetTitle(caption); }
  CString GetCaption() const { return GetTitle(); }
  void SetObjectParent(CObjectEP* pObjeto);
  CObjectEP* GetObjectParent() const { return m_pObjeto; }
  void SetArrayAtributos(CArrayAtributos* pArray);
  CArrayAtributos* GetArrayAtributos() const { return m_pArray; }
  // Appends a page; nFlags 1 makes it a parameters page. Returns its index.
  int NewPage(const CString& titulo, int nFlags);
  int GetNumeroPaginas() const { return static_cast<int>(m_paginas.size()); }
  // The page shown (-1 without pages); SetPaginaActiva FALSE for an index that is no page.
  int GetPaginaActiva() const;
  BOOL SetPaginaActiva(int nPagina);
  // The row at index nFila of the array is kept but not shown.
  void OcultarPropiedad(int nFila);
  BOOL EsPropiedadOculta(int nFila) const;
  // The object changed its rows while the editor shows them: they are taken again.
  void Actualizar();

  // ---- showing
  int DoModal() override;
  using CPropertySheet::Create;
  BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);

  // The control that edits part nParte of row nFila (parts count from 0 along the row's lines);
  // null when the row is not shown or its page has no window yet.
  CWnd* GetControlFila(int nFila, int nParte = 0) const;

  // ---- for the pages and CObjectEP
  // The working copy of row nFila (null outside the rows).
  st_Atributo* FilaTrabajo(int nFila);
  int GetNumeroFilas() const { return m_filas.GetSize(); }
  // The user made the value of row nFila the default: tells the object; its answer.
  LRESULT EstablecerPredeterminado(int nFila, const st_ValorPredeterminado& valor);
  BOOL Reconstruyendo() const { return m_bReconstruyendo ? TRUE : FALSE; }
  // While a page works (its dialogs, its messages, the object's answers), the rows are not taken
  // again.
  void Ocupar() { ++m_nOcupado; }
  void Liberar();
  // An object that dies is no longer called: every editor that shows it is emptied.
  static void OlvidarObjeto(CObjectEP* pObjeto);

protected:
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  struct Pagina {
    CString titulo;
    int nFlags = 0;
  };

  // Makes the sheet's pages anew from the model and the array (the window, when it exists,
  // shows them on the model's active page).
  void Construir();
  // The window must show the model again: posted once, run when the messages waiting have run.
  void Pendiente();
  // Checks the page shown and writes the working copy into the object's array.
  bool Recoger();
  void Aplicar();
  // Calls the object back with the page shown (the rows are not taken again meanwhile).
  void Avisar(void (CObjectEP::*aviso)(UINT, LPARAM));
  int PaginaActivaVista() const;
  void RetirarPaginas();

  CObjectEP* m_pObjeto = nullptr;
  CArrayAtributos* m_pArray = nullptr;
  std::vector<Pagina> m_paginas;
  std::set<int> m_ocultas;
  int m_nActiva = -1;
  CArrayAtributos m_filas;  // the working copy
  std::vector<std::unique_ptr<CPaginaEP>> m_vistas;
  std::vector<std::unique_ptr<CPaginaEP>> m_retiradas;  // pages taken out while their code may still run
  bool m_bPendiente = false;
  bool m_bReconstruyendo = false;
  int m_nOcupado = 0;
};
