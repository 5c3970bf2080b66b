// CTBComboTipRep: the tool-bar combo box of the representation types of a data series (a drop-down
// list). Each item's data is its type code; in indicator mode (SetModoTrabajo(TRUE)) the list
// offers only the types an indicator line can take, which draw one value per bar.
//
// Type codes: 0 line, 1 bars, 2 candles, 3 histogram, 4 dotted line, 5 filled histogram, 6 volume,
// 7 parabolic, 8 point and figure, 9 line break, 10 hidden, 11 line-break blocks.
#pragma once

#include "ui/toolbarkit/tbcombo.h"

#include <memory>
#include <span>

struct TipoRepresentacion {
  int codigo;
  const char* nombre;
  bool indicador;  // an indicator line may take it
  bool serie;      // a price series may take it
};

class CTBComboTipRep : public CBCGToolbarComboBoxButton {
  DECLARE_SERIAL(CTBComboTipRep)
public:
  CTBComboTipRep();
  CTBComboTipRep(UINT uiID, int iImage, int iWidth = 0);

  // Every type the control knows, in list order.
  static std::span<const TipoRepresentacion> Tipos();
  // The 16x16 picture of a type, drawn on white, that its item shows beside its name; null for an
  // unknown code.
  static std::shared_ptr<CBitmap> Imagen(int nTipo);

  void CopyFrom(const CBCGToolbarButton& src) override;
  void Serialize(CArchive& ar) override;

  // Fills the list for a price series (FALSE) or an indicator line (TRUE); the selected type stays
  // selected when the new list has it. Nothing changes when the mode is the same.
  void SetModoTrabajo(BOOL bIndicador);
  BOOL GetModoTrabajo() const { return m_bIndicador; }
  // The selected type (-1 when none); selects a type (none when the list lacks it).
  int GetTipo() const;
  void SetTipo(int nTipo);

private:
  void Llenar();
  BOOL m_bIndicador = FALSE;
};
