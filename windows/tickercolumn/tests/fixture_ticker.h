// The ground of the vertical ticker's tests: the quote tables' ground (a scripted feed above, a
// parent window that records what the grid asks of it, the shipped quote-field list, the scripted
// dialogs, and instrument tables for the symbol search), with a ticker built as its chart panel
// builds it in place of a quote table.
#pragma once

#include "../../../quotesheets/tests/busqueda_ayudas.h"
#include "tickercolumn/tablatickerticks.h"
#include "tickercolumn/ticker.h"

#include <string>
#include <vector>

namespace tickertest {

using Strings = std::vector<std::string>;
using tablatest::Tick;

class TickerTest : public busquedatest::BusquedaTest {
protected:
  void TearDown() override {
    BorrarTicker();
    BusquedaTest::TearDown();
  }

  // The feed object below the scripted feed, the ticker as its grid, its window in the parent and
  // its default columns; with instrumentos the feed object has the instrument tables (a symbol
  // search can run).
  void CrearTicker(bool instrumentos = false, int operaciones = CTicker::kOperacionesDefecto, bool ventana = true) {
    if (instrumentos) feedTicker_ = new CTablaTickerTicks(vendors_, mercados_, simbolos_);
    else feedTicker_ = new CTablaTickerTicks(nullptr, nullptr, nullptr);
    feed_.AddLink(feedTicker_);
    ticker_ = new CTicker(feedTicker_, nullptr);
    feedTicker_->m_pLista = ticker_;
    ticker_->SetNumeroOperacionesVisibles(operaciones);
    if (!ventana) return;
    ASSERT_TRUE(ticker_->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &padre_, 123));
    feedTicker_->Inicializate();
  }
  void BorrarTicker() {
    delete feedTicker_;
    feedTicker_ = nullptr;
    ticker_ = nullptr;
  }
  // Chooses codes as a confirmed search would leave them: records, colour states, registration.
  void Elegir(const Strings& codigos) {
    CArrayValorComunic valores;
    CStringArray lista;
    for (const std::string& c : codigos) {
      valores.Add(orv::tablas::ValorComunic(-2, c.c_str(), c.c_str(), 'V', 2));
      lista.Add(c.c_str());
    }
    ticker_->GetValores()->Copy(valores);
    feedTicker_->ComunicaSeleccion(&valores);
    ticker_->PonerSimbolos(lista);
  }
  void Lote(std::initializer_list<Tick> ticks) {
    CArrayTick lote = tablatest::FeedGuion::LoteDe(ticks);
    feedTicker_->OnTicks(lote);
  }

  // ---- what the grid shows
  Strings Cabeceras() const {
    Strings s;
    for (int c = 0; c < ticker_->GetNumberCols(); ++c) s.push_back(ticker_->QuickGetText(c, -1));
    return s;
  }
  // The texts of a row: its side heading, then one text a column.
  Strings Fila(long fila) const {
    Strings s{ticker_->QuickGetText(-1, fila)};
    for (int c = 0; c < ticker_->GetNumberCols(); ++c) s.push_back(ticker_->QuickGetText(c, fila));
    return s;
  }
  COLORREF ColorTexto(int col, long fila) const {
    CUGCell celda;
    ticker_->GetCell(col, fila, &celda);
    return celda.GetTextColor();
  }
  COLORREF ColorFondo(int col, long fila) const {
    CUGCell celda;
    ticker_->GetCell(col, fila, &celda);
    return celda.GetBackColor();
  }
  static Strings Lista(const CStringArray& a) {
    Strings s;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) s.push_back(a[i].GetString());
    return s;
  }
  static Strings Registros(const CArrayExSin<st_registrar_simbolo>& r) {
    Strings s;
    for (INT_PTR i = 0; i < r.GetSize(); ++i) s.push_back(r.GetAt(i).GetCodigo().GetString());
    return s;
  }

  CTablaTickerTicks* feedTicker_ = nullptr;
  CTicker* ticker_ = nullptr;
};

// The default columns with the shipped quote-field list (positions 4, 0, 28, 29, 8).
inline const Strings kCabecerasDefecto = {"Hora", "Último", "Comprador", "Vendedor", "Vol. Último"};

}  // namespace tickertest
