// The about box (dialog 25006, "Acerca de ..."): the program's icon and banner, the version line
// "Versión: " with the product version's commas turned into points, the edition line (string
// 61459, "Edición para %s", when a partner name is given), the maker's web address as a link
// sized to its text, the version list (product name, file version, copyright and the program's
// path, one a line) and the credits, which scroll without end in a CRichTextWnd over control
// 24554 and its picture (bitmap 24301).
//
// The credits markup is built by MarkupCreditos from the facts of the build, so it is tested as
// a text; the addresses are the build's settings (ajustes.h).
#pragma once

#include "app/richtextwnd.h"
#include "base/cstring.h"
#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"

#include <memory>
#include <vector>

class CVersionApp;

namespace orv::app::acerca {

inline constexpr UINT IDD_ACERCA_DE = 25006;
inline constexpr UINT IDC_ACERCA_WEB = 24516;
inline constexpr UINT IDC_ACERCA_CREDITOS = 24554;
inline constexpr UINT IDC_ACERCA_LISTA = 25322;
inline constexpr UINT IDC_ACERCA_VERSION = 25327;
inline constexpr UINT IDC_ACERCA_EDICION = 25328;
inline constexpr UINT IDB_ACERCA_CREDITOS = 24301;  // 385 x 175, the credits' background
inline constexpr UINT IDS_EDICION_PARA = 61459;     // "Edición para %s"
inline constexpr UINT IDC_CURSOR_CREDITOS = 25312;  // the charts' pointer
inline constexpr COLORREF kTransparenteCreditos = RGB(51, 51, 51);

// What the credits say.
struct DatosCreditos {
  CString producto;        // "Orvantis"
  CString version;         // major.minor of the build: "2.0"
  CString fabricante;      // the maker's line: the build's copyright text
  CString correoSoporte;   // the support address (without "mailto:")
  CString web;             // the maker's web address
  std::vector<CString> staff;
  std::vector<CString> colaboradores;
  CString cierre1;
  CString cierre2;
};

// The facts of this build.
DatosCreditos DatosCreditosPrograma();
// The credits markup, in its fixed structure and styles.
CString MarkupCreditos(const DatosCreditos& datos);
// "Versión: " and the product version with its commas turned into points.
CString LineaVersion(const CString& versionProducto);
// The edition label for a partner name: string 61459 with the name; empty for no name (the label
// then keeps its own text).
CString TextoEdicion(const CString& socio);
// The lines of the version list: product name, file version, copyright and the program's path.
std::vector<CString> LineasVersion(const CVersionApp& version);

}  // namespace orv::app::acerca

class CDlgAcercaDe : public CDialog {
  DECLARE_DYNAMIC(CDlgAcercaDe)
public:
  explicit CDlgAcercaDe(CWnd* pParent = nullptr);
  ~CDlgAcercaDe() override;

  // The partner whose edition this is (the advertising settings' name).
  void SetEdicion(const CString& socio) { m_strSocio = socio; }

  CRichTextWnd m_creditos;
  CStatic m_edicion;
  CListBox m_listaVersion;
  CString m_strVersion;
  CBCGURLLinkButton m_web;
  CString m_strSocio;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

private:
  // Places "Cerrar" below the credits and grows the dialog to hold them both.
  void ColocarCerrar();

  std::unique_ptr<CVersionApp> m_pVersion;
};

namespace orv {
class ResourceTable;
}

namespace orv::app::acerca {
// Dialog 25006, string 61459 and the credits' picture 24301 (recursos_acerca.cpp).
void RegistrarRecursos(orv::ResourceTable& t);
}  // namespace orv::app::acerca
