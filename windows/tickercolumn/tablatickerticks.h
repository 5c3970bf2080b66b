// The feed object of the vertical ticker (ticker.h): the quote table's feed object with the
// ticker's own tick batch and a colour state per chosen symbol.
//
// A tick batch, tick by tick: ticks of codes the ticker has not chosen are skipped; a tick opens a
// new top row when it is the batch's first or its code differs from the previous tick's (in any
// case); its text goes to the column whose top heading is its quote field's name. Ticks of quote
// fields 3 and 4 are remembered per symbol; once both have come, a trade (field 1) at the field-3
// value colours the symbol's rows red (0x0000FF), one at the field-4 value blue (0xFF0000); until
// then they stay black. The last trade price belongs to the batch. A symbol without a colour state
// (a ticker file just read) rebuilds the states from the selected codes and its tick goes on:
// nothing is dropped.
//
// GUI thread only.
#pragma once

#include "base/geometry.h"
#include "quotesheets/tablaconticks.h"

#include <unordered_map>
#include <vector>

class CTicker;

// The colour state of one chosen symbol.
struct st_estado_ticker {
  CString strCodigo;
  BYTE bCampo4 = 0;     // a value of quote field 4 has come
  BYTE bCampo3 = 0;     // a value of quote field 3 has come
  double dCampo3 = 0;   // the last value of quote field 3
  double dCampo4 = 0;   // the last value of quote field 4
  COLORREF crColor = 0; // the text colour of the symbol's trades
};

class CTablaTickerTicks : public CTablaConTicks {
  DECLARE_DYNAMIC(CTablaTickerTicks)
public:
  static constexpr COLORREF kColorCampo3 = 0x0000FF;  // red
  static constexpr COLORREF kColorCampo4 = 0xFF0000;  // blue

  CTablaTickerTicks(std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                    std::shared_ptr<CAdmSimbolos> pSimbolos);
  ~CTablaTickerTicks() override;

  void OnTicks(CArrayTick& ticks) override;
  // After a confirmed symbol search: the colour states become one fresh state per chosen code.
  void ComunicaSeleccion(CArrayValorComunic* pSeleccion) override;
  // The colour states become one fresh state per selected code of the grid (nothing without a
  // grid).
  void ArreglarConcordancias();
  void VerificarRegistroSimbolo() override;

  // The colour states, sorted by code without regard to case.
  const std::vector<st_estado_ticker>& GetEstados() const { return m_aEstados; }
  // The state of a code (any case); null when none.
  const st_estado_ticker* BuscarEstado(const CString& strCodigo) const;
  // The grid as the ticker it is (null without one, or when it is not a ticker).
  CTicker* GetTicker() const;

protected:
  // Index of the state of a code, or -1; `posicion` is where a new state would go.
  int Buscar(const CString& strCodigo, int* posicion = nullptr) const;
  void Insertar(const CString& strCodigo);
  // The name of a quote field by id, from the field list (empty when the list has none).
  const CString* NombreCampo(int nId);

  CStringArray* m_pSimbolos = nullptr;
  std::vector<st_estado_ticker> m_aEstados;
  // Field id -> name (the first entry of an id), built from the field list at the first batch.
  std::unordered_map<int, CString> m_aNombrePorId;
  bool m_bNombresHechos = false;
};
