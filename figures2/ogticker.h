// COGTicker: the ticker panel, a chart object that shows a vertical ticker (the running list of
// trades of chosen symbols) inside a chart pane. It is the quote-table panel with the ticker's
// table classes: its feed object is a CTablaTickerTicks and its grid a CTicker, made without a
// chart manager, in the members the quote-table panel keeps for its table. Moving, sizing,
// maximising, painting, the mouse, the command string and the table's storage are the quote-table
// panel's.
//
// The ticker keeps the number of trades the profile's "Inicio" / "OperacionesPosiciones" says
// (500 when the profile has none; the ticker clamps it to its own limits).
//
// Property pages: "Generales" (the name) and "Fuentes" (both fonts with their colours, heading and
// cell backgrounds). Accepting them gives the grid both fonts again, whatever changed, and the
// code colours it had when the pages opened; the row-colour and up/down settings stay as they are.
#pragma once

#include "figures2/oglista.h"

class CTicker;

class COGTicker : public COGLista {
  DECLARE_DYNAMIC(COGTicker)
public:
  // Rectangle, pane, chart manager, source, sized-by-user flag, parent, scale, and an integer the
  // panel does not use (the source comes before the flag here).
  COGTicker(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
            int bTamanoUsuario, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGTicker() override;

  void Inicializate() override;
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  CTicker* GetTicker() const;

  // The profile's visible-trade count (500 when it has none).
  static int LeerOperacionesVisibles();
};

namespace orv {

// Registers the ticker panel's class under its type code and the ticker role.
void RegistrarClasesTicker();

}  // namespace orv
