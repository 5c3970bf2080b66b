// CDlgConfigTicker: the settings dialog of a ticker strip (dialog 137), opened from the strip's
// context menu. Its list names what can be changed ("Fondo", "Valor", "Diferencia +",
// "Diferencia -", "Fuente"); "Cambiar Color" (also Enter) runs the colour or the font dialog for
// the selected item, applies the choice at once to the ticker whose strip opened the dialog and
// writes it to the profile section "Ticker", so tickers made later start with it; the dialog
// stays open. "Cerrar" ends it with 0.
#pragma once

#include "base/cstring.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"

class CVentanaticker;

// The profile section "Ticker" and its keys.
namespace orv::ticker {
inline constexpr const char* kSeccion = "Ticker";
inline constexpr const char* kFondo = "Fondo";
inline constexpr const char* kValor = "Valor";
inline constexpr const char* kDiferenciaMas = "DiferenciaMas";
inline constexpr const char* kDiferenciaMenos = "DiferenciaMenos";
inline constexpr const char* kNFuente = "NFuente";
inline constexpr const char* kNombreFuente = "NombreFuente";
inline constexpr int kFondoDefecto = 0;
inline constexpr int kValorDefecto = 0xFFFFFF;
inline constexpr int kDiferenciaMasDefecto = 0x00FF00;
inline constexpr int kDiferenciaMenosDefecto = 0x6464FF;
inline constexpr int kNFuenteDefecto = 16;
inline constexpr const char* kNombreFuenteDefecto = "Arial";
}  // namespace orv::ticker

class CDlgConfigTicker : public CDialog {
public:
  enum : int { ITEM_FONDO = 0, ITEM_VALOR = 1, ITEM_DIFERENCIA_MAS = 2, ITEM_DIFERENCIA_MENOS = 3, ITEM_FUENTE = 4 };

  explicit CDlgConfigTicker(CVentanaticker* pParent);

  // The profile key and the palette entry of a colour item; null / -1 for another index.
  static const char* ClavePerfil(int nItem);
  static int EntradaPaleta(int nItem);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // "Cambiar Color": the change of the selected item; the dialog stays open.
  void OnOK() override;
  void OnCerrar();
  DECLARE_MESSAGE_MAP()

private:
  CListBox m_lista;
  CVentanaticker* m_pParent = nullptr;
};
