/*
 * Lets the user change one colour or the font of a ticker and keeps the choice for later. The row
 * index of the list drives the work: OnInitDialog fills the rows, OnOK reads the selected one, and
 * ClavePerfil and EntradaPaleta turn it into a profile key and a palette entry. The ticker is
 * reached through the parent window and may be absent; the choice is then only stored.
 */
#include "tickerband/dlgconfigticker.h"

#include "profile/profile.h"
#include "tickerband/recursosticker.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"
#include "ui/dialogs/commdlg.h"
#include "ui/dialogs/ddx.h"

namespace {

// The order must match the ITEM_ values, since OnOK compares the selected row with them directly.
constexpr const char* kItems[] = {"Fondo", "Valor", "Diferencia +", "Diferencia -", "Fuente"};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgConfigTicker, CDialog)
ON_BN_CLICKED(IDC_CERRAR_TICKER, &CDlgConfigTicker::OnCerrar)
END_MESSAGE_MAP()

CDlgConfigTicker::CDlgConfigTicker(CVentanaticker* pParent) : CDialog(IDD_CONFIG_TICKER, pParent), m_pParent(pParent) {}

const char* CDlgConfigTicker::ClavePerfil(int nItem) {
  switch (nItem) {
    case ITEM_FONDO: return orv::ticker::kFondo;
    case ITEM_VALOR: return orv::ticker::kValor;
    case ITEM_DIFERENCIA_MAS: return orv::ticker::kDiferenciaMas;
    case ITEM_DIFERENCIA_MENOS: return orv::ticker::kDiferenciaMenos;
    // The font has no single key: it is stored as a size and a face name, so OnOK handles it
    // before coming here.
    default: return nullptr;
  }
}

int CDlgConfigTicker::EntradaPaleta(int nItem) {
  switch (nItem) {
    case ITEM_FONDO: return 6;
    case ITEM_VALOR: return 1;
    case ITEM_DIFERENCIA_MAS: return 2;
    case ITEM_DIFERENCIA_MENOS: return 3;
    default: return -1;
  }
}

void CDlgConfigTicker::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LISTA_TICKER, m_lista);
}

BOOL CDlgConfigTicker::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const char* item : kItems) m_lista.AddString(item);
  m_lista.SetCurSel(0);
  return TRUE;
}

void CDlgConfigTicker::OnOK() {
  const int sel = m_lista.GetCurSel();
  if (sel < 0) return;
  CTickerH* ticker = m_pParent ? m_pParent->GetTicker() : nullptr;
  LOGFONT lf{};
  if (ticker) ticker->GetFuenteLog(&lf);
  const orv::Profile& perfil = orv::AppProfile();
  if (sel == ITEM_FUENTE) {
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    // GetSize counts in tenths of a point: 120 gives 12, and 125 also gives 12.
    const int puntos = dlg.GetSize() / 10;
    const CString cara = dlg.GetFaceName();
    if (ticker) {
      ticker->SetFuente(cara, puntos);
      ticker->Recalcula();
    }
    perfil.WriteProfileInt(orv::ticker::kSeccion, orv::ticker::kNFuente, puntos);
    perfil.WriteProfileString(orv::ticker::kSeccion, orv::ticker::kNombreFuente, cara);
    return;
  }
  const char* clave = ClavePerfil(sel);
  if (!clave) return;
  CColorDialog dlg(0, 0, this);
  if (dlg.DoModal() != IDOK) return;
  const COLORREF c = dlg.GetColor();
  // A COLORREF keeps red in its lowest byte, so pure red is stored as 255.
  perfil.WriteProfileInt(orv::ticker::kSeccion, clave, static_cast<int>(c));
  if (!ticker) return;
  if (sel == ITEM_FONDO) ticker->SetBColor(static_cast<int>(c));
  else ticker->SetPaleta(EntradaPaleta(sel), static_cast<int>(c));
}

void CDlgConfigTicker::OnCerrar() { EndDialog(0); }
