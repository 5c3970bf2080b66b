// Helpers of the tests of ticks, sorting and looks, over the shared quote-table fixture: a table
// laid out directly (named columns of 60 pixels, rows of 15 holding the symbols given), the grid's
// protected state in reach, cells and their pixels as the cell area shows them.
#pragma once

#include "fixture_tabla.h"
#include "ui/core/surface.h"

#include <string>
#include <vector>

namespace tablatest {

// The grid's protected state that these tests set up or read (through pointers to members).
struct EstadoLista : CListaTick {
  using CListaTick::m_aMapaColumnas;
  using CListaTick::m_flecha;
  using CListaTick::m_valor;
  using CListaTick::m_nTipoValor;
  using CListaTick::m_lfResaltado;
  using CListaTick::m_nAscendente;
  using CListaTick::m_nColumnaOrden;
  using CListaTick::m_nColumnaOrdenInicial;
  using CListaTick::m_nEditando;
  using CListaTick::m_nFilasEsperadas;
  using CListaTick::m_nOrdenInicialPendiente;
  using CListaTick::m_nTamanoMapa;
  using CListaTick::m_nTipoFlecha;
  using CListaTick::m_nTodasFilasConTick;
  using CListaTick::m_strPrefijo;
};

inline constexpr int kAnchoColumna = 60;
inline constexpr int kAltoFila = 15;

class VistaTest : public TablaTest {
protected:
  template <class T>
  T& E(T CListaTick::*miembro) {
    return (*lista_).*miembro;
  }

  // A silent table whose grid has these columns and rows (an empty code: a row without symbol),
  // the fade timer running.
  void Preparar(const std::vector<std::string>& columnas, const std::vector<std::string>& codigos) {
    if (tabla_) BorrarTabla();
    CrearTabla(true);
    Pump();
    CListaTick& g = *lista_;
    g.SetDefRowHeight(kAltoFila);
    g.SetNumberCols(static_cast<int>(columnas.size()));
    g.GetCamposColumnas().RemoveAll();
    for (const std::string& nombre : columnas) g.GetCamposColumnas().Add(CString(nombre.c_str()));
    for (int c = 0; c < static_cast<int>(columnas.size()); ++c) {
      g.QuickSetText(c, -1, columnas[static_cast<std::size_t>(c)].c_str());
      g.SetColWidth(c, kAnchoColumna);
    }
    g.SetNumberRows(static_cast<long>(codigos.size()));
    for (long r = 0; r < static_cast<long>(codigos.size()); ++r) {
      const std::string& codigo = codigos[static_cast<std::size_t>(r)];
      g.SetRowHeight(r, kAltoFila);
      CUGCell celda;
      g.GetCell(0, r, &celda);
      celda.ClearExtraMem();
      if (!codigo.empty()) {
        auto* p = static_cast<st_celda_codigo*>(celda.AllocExtraMem(sizeof(st_celda_codigo)));
        p->valor = orv::tablas::ValorComunic(0, CString(("010001" + codigo).c_str()), CString(codigo.c_str()), 'V', 2);
        RegistroDeFila(("010001" + codigo).c_str());
      }
      celda.SetText(codigo.c_str());
      g.SetCell(0, r, &celda);
    }
    if (E(&EstadoLista::m_lfResaltado).lfWeight != 700) {
      LOGFONT lf{};
      g.GetDefLogFont(&lf);
      lf.lfWeight = 700;
      E(&EstadoLista::m_lfResaltado) = lf;
    }
    if (E(&EstadoLista::m_nTipoFlecha) < 0) E(&EstadoLista::m_nTipoFlecha) = g.AddCellType(&E(&EstadoLista::m_flecha));
    if (E(&EstadoLista::m_nTipoValor) < 0) E(&EstadoLista::m_nTipoValor) = g.AddCellType(&E(&EstadoLista::m_valor));
    g.SetTimer(1, 1000, nullptr);
    g.RedrawAll();
    Propios();
  }

  // Writes a value without a tick (the table's state before the ticks of a test).
  void Valor(int col, long row, const char* texto, COLORREF color = 0x000000, COLORREF fondo = 0xFFFFFF) {
    CUGCell celda;
    lista_->GetCell(col, row, &celda);
    celda.SetText(texto);
    celda.SetTextColor(color);
    celda.SetBackColor(fondo);
    lista_->SetCell(col, row, &celda);
  }
  CUGCell Celda(int col, long row) const {
    CUGCell celda;
    lista_->GetCell(col, row, &celda);
    return celda;
  }
  // A copy of a row's code record (all zero when the row holds no symbol).
  st_celda_codigo Registro(long row) const {
    const CUGCell celda = Celda(0, row);
    const auto* p = static_cast<const st_celda_codigo*>(celda.GetExtraMemPtr());
    return p ? *p : st_celda_codigo{};
  }
  // The texts of one column, top to bottom.
  std::vector<std::string> Textos(int col) const {
    std::vector<std::string> textos;
    for (long r = 0; r < lista_->GetNumberRows(); ++r) textos.emplace_back(lista_->QuickGetText(col, r));
    return textos;
  }
  bool Negrita(int col, long row) const {
    LOGFONT lf{};
    return Celda(col, row).GetLogFont(&lf) && lf.lfWeight == 700;
  }
  // Pixels of a colour inside a cell as the cell area shows it.
  int Pixeles(int col, long row, COLORREF color) const {
    RECT r;
    if (lista_->GetCellRect(col, row, &r) != UG_SUCCESS) return -1;
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += lista_->m_CUGGrid->GetSurface()->Pixel(x, y) == color ? 1 : 0;
    return n;
  }
  // The grid's messages to itself since the last call.
  std::vector<UINT> Propios() {
    Pump();
    std::vector<UINT> propios;
    propios.swap(lista_->propios);
    return propios;
  }
};

// The window layer's manual clock, and the passes of the fade timer as they fall due.
struct Reloj {
  orv::ManualClock reloj;
  orv::ScopedUiClock uso{reloj};
  void Avanzar(ULONGLONG ms) {
    reloj.Advance(ms);
    orv::PumpPendingMessages();
  }
};

}  // namespace tablatest
