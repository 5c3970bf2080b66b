// CDlgFiltrosNoticias: the dialog "Filtrado de Noticias" (template 22501), in which the user sets
// the news filters: type, language and priority (editable combo boxes), region (a text) and the
// companies, chosen with the symbol search ("...").
//
// The caller hands it the four filter strings, which are written only when the user presses
// "Aceptar", and copies of its two company lists (codes and names), which the dialog edits and
// the caller takes over after OK. A filter text that is none of a combo's entries is shown in the
// combo's edit field, so that OK keeps it.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"

#include <memory>

class CAdmDataVendor;
class CAdmMercados;
class CAdmSimbolos;
class CObjectYrb;

inline constexpr UINT IDD_FILTROS_NOTICIAS = 22501;
inline constexpr UINT IDC_FN_TIPO = 22801;
inline constexpr UINT IDC_FN_REGION = 22802;
inline constexpr UINT IDC_FN_IDIOMA = 22803;
inline constexpr UINT IDC_FN_PRIORIDAD = 22804;
inline constexpr UINT IDC_FN_EMPRESAS = 22805;
inline constexpr UINT IDC_FN_BUSCAR_EMPRESAS = 22806;

class CDlgFiltrosNoticias : public CDialog {
public:
  explicit CDlgFiltrosNoticias(CWnd* pParent = nullptr);
  ~CDlgFiltrosNoticias() override;

  // The company lists to edit (codes and names, same order).
  void SetEmpresas(CStringArray* pCodigos, CStringArray* pNombres);
  // The filter strings, written on OK.
  void SetFiltros(CString* pTipo, CString* pPrioridad, CString* pIdioma, CString* pRegion);
  // The link object the symbol search hangs its own below, and the symbol managers it searches.
  void SetLlamador(CObjectYrb* pLlamador) { m_pLlamador = pLlamador; }
  void SetMercados(std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                   std::shared_ptr<CAdmSimbolos> pSimbolos);

  BOOL OnInitDialog() override;

  // The symbol search of "...": runs it with the companies preselected and, when the user
  // confirms it, replaces the company lists and the list box with its selection.
  void OnBuscarEmpresas();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  DECLARE_MESSAGE_MAP()

private:
  // Fills a combo with its entries and shows `texto`: the entry equal to it, else the text in
  // the edit field.
  static void LlenarCombo(CComboBox& combo, const char* const* entradas, int n, const CString& texto);

  CButton m_btnBuscar;
  CListBox m_lstEmpresas;
  CComboBox m_cmbPrioridad;
  CComboBox m_cmbIdioma;
  CComboBox m_cmbTipo;
  CString m_strRegion;

  std::shared_ptr<CAdmDataVendor> m_pVendors;
  std::shared_ptr<CAdmMercados> m_pMercados;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;
  CObjectYrb* m_pLlamador = nullptr;
  CStringArray* m_pCodigos = nullptr;
  CStringArray* m_pNombres = nullptr;
  CString* m_pTipo = nullptr;
  CString* m_pPrioridad = nullptr;
  CString* m_pIdioma = nullptr;
  CString* m_pRegion = nullptr;
};
