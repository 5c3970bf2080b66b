// The sheets in which one symbol record is edited: futures (CDlgEditSimbolos), stock, funds and
// currencies (CDlgEditStock) and indices (CDlgEditIndex). Each shows its kind's first page, the
// settings page and the trading-session page.
//
// A sheet is handed the caller's record and tables (not owned; they outlive the sheet), shows the
// record's values and, when asked after OK, writes the pages' values back into that record
// (GetEstructura). The session page hands its week over itself when its "&Guardar" is used
// (ActualizarPeriodoHorario), sessions and time basis together on every sheet.
//
// EditarSimbolo is what a program calls to edit a record: it opens the sheet of the record's kind
// on that record. The pages' values reach it only when the sheet closed with OK; the week the
// session page handed over ("&Guardar", "&Borrar Fila", "Borrar &Todo") stays in it after Cancel
// too.
#pragma once

#include "base/cstring.h"
#include "markets/mercados.h"
#include "symboleditor/dlgsessions.h"
#include "symboleditor/paginassimbolo.h"
#include "ui/dialogs/propsheet.h"
#include "yrbcore/simbolo.h"

class CAdmDataVendor;

// What the three sheets share: the record and tables, the settings and session pages, the order in
// which the pages are made and loaded.
class CDlgEditSimboloBase : public CPropertySheet, public IHojaSesiones {
  DECLARE_DYNAMIC(CDlgEditSimboloBase)
public:
  CAdmMercados* GetPtrMercados() const { return m_pMercados; }
  tagSIMBOLO* GetSimbolo() const { return m_pSimbolo; }

  // Writes the pages' values into the record given to the constructor; the same pointer back.
  virtual tagSIMBOLO* GetEstructura() = 0;
  // The session page's week (the seven weekday sessions and TipoHorario) into the record.
  void ActualizarPeriodoHorario(tagSIMBOLO* pSimbolo) override;
  // The record's weekday sessions cleared (the futures sheet's session page, all rows deleted).
  void InicializarPeriodoSimbolo() override;

  // Activates the last page, then each one before it down to the first, so that every page's
  // window exists, and then loads the first page, the settings page and the session page; the
  // page the constructor named is shown then.
  BOOL OnInitDialog() override;

  CDlgSettings& GetPaginaSettings() { return m_dlgSettings; }
  CDlgSessions& GetPaginaSesiones() { return m_dlgSessions; }

protected:
  CDlgEditSimboloBase(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage, tagSIMBOLO* pSimbolo,
                      CAdmMercados* pMercados, CAdmDataVendor* pVendors);
  // Adds the first page, the settings page and the session page, in this order, and gives the
  // latter two the sheet's base kind.
  void AnadirPaginas(CPropertyPage& primera, int nClaseBase);
  virtual void CargarPrimeraPagina() = 0;

  tagSIMBOLO* m_pSimbolo;
  CAdmMercados* m_pMercados;
  CAdmDataVendor* m_pVendors;
  CDlgSettings m_dlgSettings;
  CDlgSessions m_dlgSessions;
};

// Futures (kind F): "Contrato Futuro".
class CDlgEditSimbolos : public CDlgEditSimboloBase {
  DECLARE_DYNAMIC(CDlgEditSimbolos)
public:
  CDlgEditSimbolos(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage, tagSIMBOLO* pSimbolo,
                   CAdmMercados* pMercados, CAdmDataVendor* pVendors);
  tagSIMBOLO* GetEstructura() override;
  CDlgFuture& GetPaginaPrimera() { return m_dlgFuture; }

protected:
  void CargarPrimeraPagina() override;

private:
  CDlgFuture m_dlgFuture;
};

// Stock, funds and currencies (kinds V, U, D): "Acciones".
class CDlgEditStock : public CDlgEditSimboloBase {
  DECLARE_DYNAMIC(CDlgEditStock)
public:
  CDlgEditStock(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage, tagSIMBOLO* pSimbolo,
                CAdmMercados* pMercados, CAdmDataVendor* pVendors);
  tagSIMBOLO* GetEstructura() override;
  CDlgStock& GetPaginaPrimera() { return m_dlgStock; }

protected:
  void CargarPrimeraPagina() override;

private:
  CDlgStock m_dlgStock;
};

// Indices (kind I): "Indice", the only sheet that changes the record's code.
class CDlgEditIndex : public CDlgEditSimboloBase {
  DECLARE_DYNAMIC(CDlgEditIndex)
public:
  CDlgEditIndex(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage, tagSIMBOLO* pSimbolo,
                CAdmMercados* pMercados, CAdmDataVendor* pVendors);
  tagSIMBOLO* GetEstructura() override;
  CDlgIndex& GetPaginaPrimera() { return m_dlgIndex; }

protected:
  void CargarPrimeraPagina() override;

private:
  CDlgIndex m_dlgIndex;
};

namespace orv::symboleditor {

// Opens the sheet of the record's kind (F futures; V, U, D stock; I indices) modally over
// `pPadre`, captioned with the record's code, on its first page. IDOK: the record holds the
// sheet's values (GetEstructura, the session page's week included). IDCANCEL: the record holds
// only what the session page handed over, if anything. 0: the kind has no sheet and nothing was
// opened.
int EditarSimbolo(CWnd* pPadre, tagSIMBOLO& simbolo, CAdmMercados* pMercados, CAdmDataVendor* pVendors);

}  // namespace orv::symboleditor
