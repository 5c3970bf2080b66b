// The pages of the symbol sheets: the first pages "Contrato Futuro" (CDlgFuture), "Acciones"
// (CDlgStock) and "Indice" (CDlgIndex), and the settings page "Configuración" (CDlgSettings).
//
// Each page keeps its values in a structure of datossimbolo.h and only moves them between that
// structure and its controls: SetDatos loads the structure from the record and fills the
// controls; the data exchange and the handlers (a box losing the focus, a list's selection, a
// check box clicked) read the controls back. Text boxes the user may type in refuse more than
// their limit; the others are read-only.
#pragma once

#include "base/cstring.h"
#include "markets/mercados.h"
#include "symboleditor/datossimbolo.h"
#include "ui/dialogs/ddx.h"
#include "ui/dialogs/propsheet.h"
#include "yrbcore/simbolo.h"

class CAdmDataVendor;

class CDlgFuture : public CPropertyPage {
  DECLARE_DYNAMIC(CDlgFuture)
public:
  CDlgFuture();

  // Loads the page from the record (the vendor table is not consulted).
  void SetDatos(tagSIMBOLO* pSimbolo, CAdmMercados* pMercados, CAdmDataVendor* pVendors);
  const orv::symboleditor::DatosFuture& GetDatos() const { return m_datos; }

  CString GetTradingName() const { return m_datos.tradingName; }
  CString GetArchiveName() const { return m_datos.archivo; }
  CString GetDescripcion() const { return m_datos.descripcion; }
  CString GetNombre() const { return m_datos.nombre; }
  CString GetSimbolRoot() const { return m_datos.raiz; }
  CString GetSimbolNumber() const { return m_datos.simbolNumber; }
  int GetMesContrato() const { return m_datos.mes; }
  int GetAnoContrato() const { return m_datos.ano; }
  int GetDecimales() const { return m_datos.decimales; }
  int GetBDFD() const { return m_datos.bases.fd; }
  int GetBDMinuto() const { return m_datos.bases.minuto; }
  int GetBDTicks() const { return m_datos.bases.ticks; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void OnKillfocusNombre();
  void OnKillfocusTradingName();
  void OnKillfocusDescripcion();
  void OnKillfocusSimbolNumber();
  void OnKillfocusRaiz();
  void OnKillfocusDecimales();
  void OnSelchangeMes();
  void OnSelchangeAno();
  void OnCheckFd();
  void OnCheckMinuto();
  void OnCheckTicks();

  DECLARE_MESSAGE_MAP()

private:
  orv::symboleditor::DatosFuture m_datos;
  int m_nAnoActual;
};

class CDlgStock : public CPropertyPage {
  DECLARE_DYNAMIC(CDlgStock)
public:
  CDlgStock();

  void SetDatos(tagSIMBOLO* pSimbolo, CAdmMercados* pMercados, CAdmDataVendor* pVendors);
  const orv::symboleditor::DatosStock& GetDatos() const { return m_datos; }

  CString GetTradingName() const { return m_datos.tradingName; }
  CString GetArchiveName() const { return m_datos.archivo; }
  CString GetDescripcion() const { return m_datos.descripcion; }
  CString GetNombre() const { return m_datos.nombre; }
  CString GetSimbolRoot() const { return m_datos.raiz; }
  CString GetCusip() const { return m_datos.cusip; }
  int GetDecimales() const { return m_datos.GetDecimales(); }
  int GetBDFD() const { return m_datos.bases.fd; }
  int GetBDMinuto() const { return m_datos.bases.minuto; }
  int GetBDTicks() const { return m_datos.bases.ticks; }

  // Coming back to the page refills its boxes without checking the decimals again.
  BOOL OnSetActive() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  void OnKillfocusNombre();
  void OnKillfocusTradingName();
  void OnKillfocusDescripcion();
  void OnKillfocusCusip();
  void OnKillfocusDecimales();
  // Every change of the "Decimales:" box: out of the market's range brings
  // "Error en el rango de decimales" and the loaded decimals back.
  void OnChangeDecimales();
  void OnCheckFd();
  void OnCheckMinuto();
  void OnCheckTicks();

  DECLARE_MESSAGE_MAP()

private:
  orv::symboleditor::DatosStock m_datos;
  bool m_bRellenando = false;  // the page is filling its own boxes: no check then
};

class CDlgIndex : public CPropertyPage {
  DECLARE_DYNAMIC(CDlgIndex)
public:
  CDlgIndex();

  void SetDatos(tagSIMBOLO* pSimbolo, CAdmMercados* pMercados, CAdmDataVendor* pVendors);
  const orv::symboleditor::DatosIndex& GetDatos() const { return m_datos; }

  CString GetCodigo() const { return m_datos.codigo; }
  CString GetDescripcion() const { return m_datos.descripcion; }
  CString GetSimbolNumber() const { return m_datos.simbolNumber; }
  int GetBDFD() const { return m_datos.bases.fd; }
  int GetBDMinuto() const { return m_datos.bases.minuto; }
  int GetBDTicks() const { return m_datos.bases.ticks; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  void OnKillfocusEditName();
  void OnKillfocusDescripcion();
  void OnKillfocusSimbolNumber();
  void OnCheckFdIndice();
  void OnCheckMinutoIndice();
  void OnCheckTicksIndice();

  DECLARE_MESSAGE_MAP()

private:
  static constexpr int kLimiteCodigo = 20;
  orv::symboleditor::DatosIndex m_datos;
  int m_nLimiteCodigo = kLimiteCodigo;
};

class CDlgSettings : public CPropertyPage {
  DECLARE_DYNAMIC(CDlgSettings)
public:
  CDlgSettings();

  // Loads the page from the record: its market's name (none without a market table), its price
  // scale (when it is one of the list's), point value, daily limit and minimum movement. Without a
  // record only the controls are refreshed.
  void SetDatos(tagSIMBOLO* pSimbolo);
  void SetClaseBase(int nClase) { m_datos.claseBase = nClase; }
  int GetClaseBase() const { return m_datos.claseBase; }
  const orv::symboleditor::DatosSettings& GetDatos() const { return m_datos; }

  CString GetExchangeListed() const { return m_datos.exchangeListed; }
  CString GetPriceScale() const { return m_datos.priceScale; }
  double GetPointValue() const { return m_datos.pointValue; }
  long GetDailyLimit() const { return m_datos.dailyLimit; }
  double GetMinMovement() const { return m_datos.minMovement; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void OnSelchangeComboPrice();
  void OnKillfocusPointValue();
  void OnKillfocusMinMovement();
  void OnKillfocusDailyLimit();
  void OnKillfocusMercado();

  DECLARE_MESSAGE_MAP()

private:
  orv::symboleditor::DatosSettings m_datos;
  CAdmMercados* m_pMercados = nullptr;
};
