// A quote table for the tests of ticks, sorting and looks: a host window, the table's feed object
// and its grid with named columns and rows that hold symbols, laid out directly (a column of 60
// and rows of 15 pixels), with the grid's protected state in reach.
#pragma once

#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "testsupport/app_folders.h"
#include "ui/modaldriver.h"
#include "ui/msgloop.h"
#include "ui/qtapp.h"
#include "ui/surface.h"
#include "ui/timers.h"
#include "ui/wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tablatest {

class ListaPrueba : public CListaTick {
public:
  using CListaTick::CListaTick;
  using CListaTick::m_aMapaColumnas;
  using CListaTick::m_crFondosCodigo;
  using CListaTick::m_flecha;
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
  using CListaTick::OnTimer;

  // Double clicks (Enter acts as one), recorded and then handled as the table handles them.
  std::vector<std::pair<int, long>> dobles;
  void OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override {
    dobles.emplace_back(col, row);
    CListaTick::OnDClicked(col, row, rect, point, processed);
  }
};

inline constexpr int kAnchoColumna = 60;
inline constexpr int kAltoFila = 15;

// Builds the table once the test's application folders are in place.
struct Tabla {
  CWnd host;
  CTablaConTicks tabla{nullptr, nullptr, nullptr};
  ListaPrueba* lista = nullptr;

  Tabla(const std::vector<std::string>& columnas, const std::vector<std::string>& codigos) {
    EXPECT_TRUE(orv::EnsureQtApp());
    lista = new ListaPrueba(&tabla, nullptr);
    tabla.m_pLista = lista;
    lista->SetModoSilencio(1);
    EXPECT_TRUE(host.CreateEx(0, nullptr, "Tabla", WS_POPUP | WS_VISIBLE, 0, 0, 900, 500, nullptr, 0));
    EXPECT_TRUE(lista->CreateGrid(WS_VISIBLE, CRect(0, 0, 880, 480), &host, 123));
    orv::PumpPendingMessages();
    Preparar(columnas, codigos);
  }
  ~Tabla() { orv::PumpPendingMessages(); }

  void Preparar(const std::vector<std::string>& columnas, const std::vector<std::string>& codigos) {
    ListaPrueba& g = *lista;
    g.SetDefRowHeight(kAltoFila);
    g.SetNumberCols(static_cast<int>(columnas.size()));
    for (int c = 0; c < static_cast<int>(columnas.size()); ++c) {
      g.QuickSetText(c, -1, columnas[static_cast<std::size_t>(c)].c_str());
      g.SetColWidth(c, kAnchoColumna);
    }
    g.SetNumberRows(static_cast<long>(codigos.size()));
    for (long r = 0; r < static_cast<long>(codigos.size()); ++r) {
      const std::string& codigo = codigos[static_cast<std::size_t>(r)];
      g.SetRowHeight(r, kAltoFila);
      if (codigo.empty()) continue;
      CUGCell celda;
      g.GetCell(0, r, &celda);
      auto* p = static_cast<st_celda_codigo*>(celda.AllocExtraMem(sizeof(st_celda_codigo)));
      p->valor = orv::tablas::ValorComunic(0, CString(("010001" + codigo).c_str()), CString(codigo.c_str()), 'V', 2);
      celda.SetText(codigo.c_str());
      g.SetCell(0, r, &celda);
    }
    if (g.m_lfResaltado.lfWeight != 700) {
      LOGFONT lf{};
      g.GetDefLogFont(&lf);
      lf.lfWeight = 700;
      g.m_lfResaltado = lf;
    }
    if (g.m_nTipoFlecha < 0) g.m_nTipoFlecha = g.AddCellType(&g.m_flecha);
    g.SetTimer(1, 1000, nullptr);
    g.RedrawAll();
  }

  // Writes a value without a tick (the table's state before the ticks of a test).
  void Valor(int col, long row, const char* texto, COLORREF texto_color = 0x000000, COLORREF fondo = 0xFFFFFF) {
    CUGCell celda;
    lista->GetCell(col, row, &celda);
    celda.SetText(texto);
    celda.SetTextColor(texto_color);
    celda.SetBackColor(fondo);
    lista->SetCell(col, row, &celda);
  }
  CUGCell Celda(int col, long row) const {
    CUGCell celda;
    lista->GetCell(col, row, &celda);
    return celda;
  }
  const st_celda_codigo* Registro(long row) const {
    CUGCell celda;
    lista->GetCell(0, row, &celda);
    static st_celda_codigo copia;
    const auto* p = static_cast<const st_celda_codigo*>(celda.GetExtraMemPtr());
    if (!p) return nullptr;
    copia = *p;
    return &copia;
  }
  std::string Texto(int col, long row) const { return lista->QuickGetText(col, row); }
  // The texts of one column, top to bottom.
  std::vector<std::string> Columna(int col) const {
    std::vector<std::string> textos;
    for (long r = 0; r < lista->GetNumberRows(); ++r) textos.emplace_back(lista->QuickGetText(col, r));
    return textos;
  }
  bool Negrita(int col, long row) const {
    LOGFONT lf{};
    return Celda(col, row).GetLogFont(&lf) && lf.lfWeight == 700;
  }
  // Pixels of a colour inside a cell as the cell area shows it.
  int Pixeles(int col, long row, COLORREF color) const {
    RECT r;
    if (lista->GetCellRect(col, row, &r) != UG_SUCCESS) return -1;
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += lista->m_CUGGrid->GetSurface()->Pixel(x, y) == color ? 1 : 0;
    return n;
  }
  // The messages waiting for the grid window, taken from the queue.
  std::vector<UINT> MensajesPendientes() {
    std::vector<UINT> mensajes;
    MSG msg;
    while (orv::PeekNextMessage(msg, true)) {
      if (msg.hwnd == lista->GetSafeHwnd()) mensajes.push_back(msg.message);
    }
    return mensajes;
  }
};

class TablaTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
  }
};

}  // namespace tablatest
