#include "toolbarext/tbcombotiprep.h"

#include "base/archive.h"

#include <array>

namespace {

constexpr std::array<TipoRepresentacion, 12> kTipos = {{
    {0, "Línea", true, true},
    {1, "Barras", false, true},
    {2, "Velas", false, true},
    {3, "Histograma", true, true},
    {4, "Línea punteada", true, true},
    {5, "Área", true, true},
    {6, "Volumen", true, true},
    {7, "Parabólico", true, false},
    {8, "Punto y figura", false, true},
    {9, "Ruptura de líneas", false, true},
    {10, "Oculta", true, true},
    {11, "Bloques", false, true},
}};

}  // namespace

IMPLEMENT_SERIAL(CTBComboTipRep, CBCGToolbarComboBoxButton, 1)

CTBComboTipRep::CTBComboTipRep() { Llenar(); }

CTBComboTipRep::CTBComboTipRep(UINT uiID, int iImage, int iWidth)
    : CBCGToolbarComboBoxButton(uiID, iImage, CBS_DROPDOWNLIST, iWidth) {
  Llenar();
}

std::span<const TipoRepresentacion> CTBComboTipRep::Tipos() { return kTipos; }

void CTBComboTipRep::CopyFrom(const CBCGToolbarButton& src) {
  CBCGToolbarComboBoxButton::CopyFrom(src);
  if (const auto* otro = dynamic_cast<const CTBComboTipRep*>(&src)) m_bIndicador = otro->m_bIndicador;
}

void CTBComboTipRep::Serialize(CArchive& ar) {
  CBCGToolbarComboBoxButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_bIndicador);
  } else {
    int modo = 0;
    ar >> modo;
    m_bIndicador = modo != 0;
  }
}

void CTBComboTipRep::Llenar() {
  const int tipo = GetTipo();
  RemoveAllItems();
  for (const TipoRepresentacion& t : kTipos) {
    if (m_bIndicador ? t.indicador : t.serie) AddItem(t.nombre, static_cast<DWORD_PTR>(t.codigo));
  }
  SetTipo(tipo);
}

void CTBComboTipRep::SetModoTrabajo(BOOL bIndicador) {
  const BOOL modo = bIndicador ? TRUE : FALSE;
  if (modo == m_bIndicador) return;
  m_bIndicador = modo;
  Llenar();
}

int CTBComboTipRep::GetTipo() const { return GetCurSel() < 0 ? -1 : static_cast<int>(GetItemData(-1)); }

void CTBComboTipRep::SetTipo(int nTipo) {
  for (int i = 0; i < GetCount(); ++i) {
    if (static_cast<int>(GetItemData(i)) == nTipo) {
      SelectItem(i, FALSE);
      return;
    }
  }
  SelectItem(-1, FALSE);
}
