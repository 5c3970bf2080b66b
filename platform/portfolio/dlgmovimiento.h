// CDlgMovimientoCartera: the dialogs of the portfolio commands — "Comprar" and "Vender" (value,
// date, quantity, price, commission), "Imposiciones, dividendos..." (kind, date, amount, concept)
// and "Comisiones" (date, amount, concept). The date starts at today's. "Aceptar" reads the
// fields (numbers with '.' or ',' as decimal mark) and checks the movement against the portfolio;
// the value typed for a purchase or sale becomes a symbol's code through the look-up the view
// gives; a field that does not read or a movement the portfolio refuses (a sale beyond the quantity
// held) shows why and keeps the dialog open. After IDOK, GetMovimiento is the movement to add.
// The texts of this library's resources are registered here too.
#pragma once

#include "portfolio/cartera.h"
#include "ui/dialogs/dialog.h"

#include <functional>

class CDlgMovimientoCartera : public CDialog {
public:
  // `codigoDe` turns the typed value into a symbol's code, or gives empty with the reason the
  // dialog shows (none: the value is taken as typed).
  using CodigoDe = std::function<CString(const CString& texto, CString* error)>;
  CDlgMovimientoCartera(orv::portfolio::TipoMovimiento tipo, const orv::portfolio::CCartera& cartera,
                        CWnd* pParent = nullptr, CodigoDe codigoDe = {});
  ~CDlgMovimientoCartera() override;

  // The template of each kind (deposits and dividends share one).
  static UINT Plantilla(orv::portfolio::TipoMovimiento tipo);
  // The movement the fields describe, or the reason it cannot be (a Spanish sentence).
  static CString Leer(orv::portfolio::TipoMovimiento tipo, const CString& simbolo, const CString& fecha,
                      const CString& cantidad, const CString& precio, const CString& comision,
                      const CString& importe, const CString& concepto, orv::portfolio::Movimiento& m);

  const orv::portfolio::Movimiento& GetMovimiento() const { return m_movimiento; }

  CString m_strSimbolo;
  CString m_strFecha;
  CString m_strCantidad;
  CString m_strPrecio;
  CString m_strComision;
  CString m_strImporte;
  CString m_strConcepto;
  int m_nTipo = 0;  // "Imposición" 0, "Dividendo" 1

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  orv::portfolio::TipoMovimiento m_tipo;
  const orv::portfolio::CCartera& m_cartera;
  orv::portfolio::Movimiento m_movimiento;
  CodigoDe m_codigoDe;
};
