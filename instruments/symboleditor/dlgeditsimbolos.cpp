/*
 * Builds and runs the property sheets in which a symbol record is edited in place. EditarSimbolo
 * picks the sheet class from the record's Tipo; Ejecutar constructs it, runs it and calls
 * GetEstructura only after IDOK. The base class holds the record pointer and the two common pages,
 * and each derived class adds its first page, its base kind and its own writer. Values enter the
 * pages in OnInitDialog, once the page windows exist. They return by two routes: the session page
 * writes its week through the IHojaSesiones calls, and the other pages are read by GetEstructura.
 */
#include "symboleditor/dlgeditsimbolos.h"

#include "symboleditor/datossimbolo.h"
#include "symboleditor/mensajes.h"

#include <cstring>

using namespace orv::symboleditor;

IMPLEMENT_DYNAMIC(CDlgEditSimboloBase, CPropertySheet)
IMPLEMENT_DYNAMIC(CDlgEditSimbolos, CDlgEditSimboloBase)
IMPLEMENT_DYNAMIC(CDlgEditStock, CDlgEditSimboloBase)
IMPLEMENT_DYNAMIC(CDlgEditIndex, CDlgEditSimboloBase)

// ---- what the sheets share ----------------------------------------------------------------------

CDlgEditSimboloBase::CDlgEditSimboloBase(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage,
                                         tagSIMBOLO* pSimbolo, CAdmMercados* pMercados, CAdmDataVendor* pVendors)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage),
      m_pSimbolo(pSimbolo),
      m_pMercados(pMercados),
      m_pVendors(pVendors),
      m_dlgSessions(nullptr) {}

// Called from the derived constructors' bodies, because the first page is a member of the derived
// class and does not exist yet while the base constructor runs. The sheet keeps pointers to the
// pages, so they must live as long as it does.
void CDlgEditSimboloBase::AnadirPaginas(CPropertyPage& primera, int nClaseBase) {
  AddPage(&primera);
  AddPage(&m_dlgSettings);
  AddPage(&m_dlgSessions);
  m_dlgSettings.SetClaseBase(nClaseBase);
  m_dlgSessions.SetClaseBase(nClaseBase);
}

BOOL CDlgEditSimboloBase::OnInitDialog() {
  // Read before the loop below walks through the pages, so the caller's choice is still at hand at
  // the end.
  const int primera = static_cast<int>(m_psh.nStartPage);
  const BOOL resultado = CPropertySheet::OnInitDialog();
  // A page's window is created when the page is first activated. With three pages the loop
  // activates 2, 1 and 0, which also leaves the first page showing.
  for (int pagina = GetPageCount() - 1; pagina >= 0; --pagina) SetActivePage(pagina);
  CargarPrimeraPagina();
  m_dlgSettings.SetDatos(m_pSimbolo);
  // Has to follow the loop: the session page creates its grid in its own OnInitDialog, and without
  // a grid no row would be shown.
  m_dlgSessions.SetDatos(m_pSimbolo);
  // The page the caller asked to see first.
  if (primera > 0 && primera < GetPageCount()) SetActivePage(primera);
  return resultado;
}

// `pSimbolo` is the session page's own copy, which it zeroes before reading its grid. Only the
// week and its time basis may be taken from it; copying the whole struct would blank the record's
// other fields.
void CDlgEditSimboloBase::ActualizarPeriodoHorario(tagSIMBOLO* pSimbolo) {
  if (pSimbolo && m_pSimbolo) CopiarSesiones(*pSimbolo, *m_pSimbolo);
}

void CDlgEditSimboloBase::InicializarPeriodoSimbolo() {
  // Clears the whole session array and leaves TipoHorario as it was.
  if (m_pSimbolo) std::memset(m_pSimbolo->Sesiones, 0, sizeof m_pSimbolo->Sesiones);
}

// ---- futures ------------------------------------------------------------------------------------

CDlgEditSimbolos::CDlgEditSimbolos(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage, tagSIMBOLO* pSimbolo,
                                   CAdmMercados* pMercados, CAdmDataVendor* pVendors)
    : CDlgEditSimboloBase(pszCaption, pParentWnd, iSelectPage, pSimbolo, pMercados, pVendors) {
  // With this base kind the session page passes row deletions to the record at once.
  AnadirPaginas(m_dlgFuture, kBaseFuturos);
}

void CDlgEditSimbolos::CargarPrimeraPagina() { m_dlgFuture.SetDatos(m_pSimbolo, m_pMercados, m_pVendors); }

tagSIMBOLO* CDlgEditSimbolos::GetEstructura() {
  // The week is not an argument here, because the session page has already put it into the record
  // by the time OK closes the sheet. A null record is passed back as null.
  if (m_pSimbolo) EscribirFuture(m_dlgFuture.GetDatos(), m_dlgSettings.GetDatos(), m_pMercados, *m_pSimbolo);
  return m_pSimbolo;
}

// ---- stock, funds and currencies ----------------------------------------------------------------

CDlgEditStock::CDlgEditStock(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage, tagSIMBOLO* pSimbolo,
                             CAdmMercados* pMercados, CAdmDataVendor* pVendors)
    : CDlgEditSimboloBase(pszCaption, pParentWnd, iSelectPage, pSimbolo, pMercados, pVendors) {
  // With this base kind, rows deleted on the session page stay in its grid only, until "&Guardar"
  // or OK hands the week over.
  AnadirPaginas(m_dlgStock, kBaseStock);
}

void CDlgEditStock::CargarPrimeraPagina() { m_dlgStock.SetDatos(m_pSimbolo, m_pMercados, m_pVendors); }

tagSIMBOLO* CDlgEditStock::GetEstructura() {
  if (m_pSimbolo) EscribirStock(m_dlgStock.GetDatos(), m_dlgSettings.GetDatos(), m_pMercados, *m_pSimbolo);
  return m_pSimbolo;
}

// ---- indices ------------------------------------------------------------------------------------

CDlgEditIndex::CDlgEditIndex(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage, tagSIMBOLO* pSimbolo,
                             CAdmMercados* pMercados, CAdmDataVendor* pVendors)
    : CDlgEditSimboloBase(pszCaption, pParentWnd, iSelectPage, pSimbolo, pMercados, pVendors) {
  AnadirPaginas(m_dlgIndex, kBaseIndices);
}

void CDlgEditIndex::CargarPrimeraPagina() {
  // The index sheet gives its session page the base kind once more when it loads the pages.
  m_dlgSessions.SetClaseBase(kBaseIndices);
  m_dlgIndex.SetDatos(m_pSimbolo, m_pMercados, m_pVendors);
}

tagSIMBOLO* CDlgEditIndex::GetEstructura() {
  if (m_pSimbolo) EscribirIndex(m_dlgIndex.GetDatos(), m_dlgSettings.GetDatos(), m_pMercados, *m_pSimbolo);
  return m_pSimbolo;
}

// ---- the entry of the programs that edit a record -----------------------------------------------

namespace orv::symboleditor {

namespace {

// The sheet edits the caller's record itself: what its session page handed over stays there
// whatever the sheet's end; the other pages reach the record only on OK.
template <class Hoja>
int Ejecutar(CWnd* pPadre, tagSIMBOLO& simbolo, CAdmMercados* pMercados, CAdmDataVendor* pVendors) {
  // A named local, so the caption's text stays valid for as long as the sheet runs.
  const CString titulo = orv::GetTextField(simbolo.Codigo);
  Hoja hoja(titulo.GetString(), pPadre, 0, &simbolo, pMercados, pVendors);
  // Every result other than IDOK is reported as IDCANCEL, which keeps 0 free for a kind that has
  // no sheet.
  if (hoja.DoModal() != IDOK) return IDCANCEL;
  // The windows are gone by now, but `hoja` is still alive, so the values come from what its page
  // objects keep.
  hoja.GetEstructura();
  return IDOK;
}

}  // namespace

int EditarSimbolo(CWnd* pPadre, tagSIMBOLO& simbolo, CAdmMercados* pMercados, CAdmDataVendor* pVendors) {
  switch (HojaDeTipo(simbolo.Tipo)) {
    case HojaSimbolo::Futuros:
      return Ejecutar<CDlgEditSimbolos>(pPadre, simbolo, pMercados, pVendors);
    case HojaSimbolo::Stock:
      return Ejecutar<CDlgEditStock>(pPadre, simbolo, pMercados, pVendors);
    case HojaSimbolo::Indices:
      return Ejecutar<CDlgEditIndex>(pPadre, simbolo, pMercados, pVendors);
    case HojaSimbolo::Ninguna:
      break;
  }
  // Distinct from both other answers, since IDOK is 1 and IDCANCEL is 2.
  return 0;
}

}  // namespace orv::symboleditor
