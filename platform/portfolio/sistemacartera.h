// CSistemaCartera: the portfolio object of a portfolio window. It reads the holdings of the
// portfolio it is given, follows their live prices through the link object it is linked below
// (the data-server client), and values the portfolio.
//
// Symbols: Actualizar recomputes the holdings after the portfolio changed; the codes of new
// holdings are registered (RegistrarSimbolo) and those of holdings sold out are unregistered.
// RegistrarTodos registers every code again (after linking, and when the server asks,
// VerificarRegistroSimbolo). The destructor unregisters what it registered.
//
// Prices: a tick of field 1 (the last price) of a held code sets that holding's last price and
// calls the change callback (from the thread the tick came on: the callback only posts). A holding
// without a tick yet is valued at its average price. Prices are shown with the decimals of their
// symbol (the decimals look-up the program installs; 2 without one), and the last price is taken
// at those decimals, so that a holding's value is its quantity times the last price as shown. The
// capital is the cash plus each holding's value.
//
// Databases: the vendor, market and symbol tables are kept (the market and symbol tables shared,
// since the data server may replace the application's ones); a holding's name comes from the
// name look-up the program installs (the code itself when there is none), and what the user types
// in the movement dialogs becomes a symbol's code through its code look-up.
#pragma once

#include "base/cstring.h"
#include "portfolio/cartera.h"
#include "yrbcore/objectyrb.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CAdmDataVendor;
class CAdmMercados;
class CAdmSimbolos;

namespace orv::portfolio {

// A holding as the view shows it.
struct PosicionValorada {
  CString simbolo;
  CString nombre;
  double cantidad = 0;
  double precioMedio = 0;
  int decimales = 2;        // of the symbol's prices
  double ultimo = 0;        // the last price at the symbol's decimals, or the average price until a tick arrives
  bool conUltimo = false;   // a tick has arrived
  double valor = 0;         // cantidad × ultimo
  double resultado = 0;     // valor − cantidad × precioMedio
};

}  // namespace orv::portfolio

class CSistemaCartera : public CObjectYrb {
  DECLARE_DYNAMIC(CSistemaCartera)
public:
  CSistemaCartera();
  ~CSistemaCartera() override;

  // The portfolio followed (not owned); null for none.
  void SetCartera(const orv::portfolio::CCartera* pCartera);
  const orv::portfolio::CCartera* GetCartera() const { return m_pCartera; }
  // After the portfolio changed: holdings again, registrations brought up to date.
  void Actualizar();
  void RegistrarTodos();
  // Unregisters every code (before the object is unlinked).
  void DesRegistrarTodos();

  // ---- databases
  void SetDataVendor(CAdmDataVendor* pVendors) { m_pVendors = pVendors; }
  void SetMercados(std::shared_ptr<CAdmMercados> pMercados) { m_pMercados = std::move(pMercados); }
  void SetSimbolos(std::shared_ptr<CAdmSimbolos> pSimbolos) { m_pSimbolos = std::move(pSimbolos); }
  CAdmDataVendor* GetDataVendor() const { return m_pVendors; }
  std::shared_ptr<CAdmMercados> GetMercados() const { return m_pMercados; }
  std::shared_ptr<CAdmSimbolos> GetSimbolos() const { return m_pSimbolos; }
  void SetBuscadorNombres(std::function<CString(const CString&)> buscador) { m_buscador = std::move(buscador); }
  // The code look-up the program installs: the code of the one symbol what the user typed names
  // (a code, a ticker or a name, case and accents aside), or empty with the reason in `error`
  // (no symbol, or several to choose from).
  using BuscadorCodigos = std::function<CString(const CString& texto, CString* error)>;
  void SetBuscadorCodigos(BuscadorCodigos buscador) { m_buscadorCodigos = std::move(buscador); }
  // The code of `texto` by that look-up (empty, with the reason in `error`, when it names no one
  // symbol); `texto` itself without a look-up.
  CString CodigoDe(const CString& texto, CString* error = nullptr) const;
  // The decimals look-up the program installs: the decimals of a symbol's prices (below 0 for a
  // symbol it does not know).
  void SetBuscadorDecimales(std::function<int(const CString&)> buscador) { m_buscadorDecimales = std::move(buscador); }
  // The decimals a code's prices are shown with: the look-up's, 2 without an answer, at most 8.
  int DecimalesDe(const CString& codigo) const;

  // ---- what the views show
  CString GetNombreCartera() const;
  double GetEfectivo() const;
  double GetCapital() const;
  std::vector<orv::portfolio::PosicionValorada> GetPosiciones() const;
  // The codes registered with the link object now.
  std::set<std::string> GetRegistrados() const;
  // Called after a tick changed a price.
  void SetAlCambiar(std::function<void()> alCambiar) { m_alCambiar = std::move(alCambiar); }

  // ---- link object
  void OnTicks(CArrayTick& ticks) override;
  void VerificarRegistroSimbolo() override;

private:
  const orv::portfolio::CCartera* m_pCartera = nullptr;
  std::vector<orv::portfolio::Posicion> m_posiciones;
  std::set<std::string> m_registrados;
  mutable std::mutex m_mutex;                   // the last prices
  std::map<std::string, double> m_ultimos;
  std::function<void()> m_alCambiar;
  std::function<CString(const CString&)> m_buscador;
  BuscadorCodigos m_buscadorCodigos;
  std::function<int(const CString&)> m_buscadorDecimales;
  CAdmDataVendor* m_pVendors = nullptr;
  std::shared_ptr<CAdmMercados> m_pMercados;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;
};
