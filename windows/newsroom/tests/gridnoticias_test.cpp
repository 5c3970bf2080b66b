// The news list: its columns, the rows it keeps (at most 150, the oldest leaves), urgent items,
// the sort newest first across New Year, the story of a row through the frame (double click,
// Enter, the first row, the end of a query) and the messages that repaint and empty it.
#include "ventana_noticias.h"

#include "grid/ugctrl.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtwindow.h"
#include "ui/core/winuser.h"

#include <QImage>

#include <algorithm>
#include <functional>

using newstest::CMarcoNoticiasPrueba;
using newstest::Noticia;
using newstest::Registro;

namespace {

class ListaNoticias : public newstest::VentanaNoticias {
protected:
  void SetUp() override {
    VentanaNoticias::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Abrir(), nullptr);
    lista = Lista(1);
    ASSERT_NE(lista, nullptr);
    Marco()->GetContenedor()->SetActivePageIndex(1);
    orv::PumpPendingMessages();
    CMarcoNoticiasPrueba::s_vistas.clear();
    CMarcoNoticiasPrueba::s_activaciones = 0;
  }
  CUGCell Celda(int col, long row) const {
    CUGCell c;
    lista->GetCell(col, row, &c);
    return c;
  }
  CGridNoticias* lista = nullptr;
};

TEST_F(ListaNoticias, FourColumnsWithTheirHeadingsWidthsAndGreyDateAndTime) {
  EXPECT_EQ(lista->GetDlgCtrlID(), 1246);
  EXPECT_EQ(lista->GetNumberCols(), 4);
  EXPECT_EQ(lista->GetNumberRows(), 0);
  EXPECT_EQ(lista->GetDefRowHeight(), 16);
  EXPECT_EQ(lista->GetSH_Width(), 0);
  EXPECT_FALSE(lista->GetExcelBorders());
  EXPECT_FALSE(lista->GetHintsEnabled());
  const struct {
    const char* titulo;
    int ancho;
  } columnas[] = {{"Fecha", 35}, {"H(GMT)", 50}, {"Titular", 450}, {"Empresa", 65}};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const CUGCell cabecera = Celda(c, -1);
    EXPECT_STREQ(cabecera.GetText(), columnas[c].titulo);
    EXPECT_EQ(cabecera.GetAlignment(), 4);
    // The width given, or the heading's own measure when its text is wider: it reads whole. The
    // headline takes besides the room the window has beyond the other columns.
    if (c == 2) EXPECT_GE(lista->GetColWidth(c), columnas[c].ancho);
    else EXPECT_EQ(lista->GetColWidth(c), std::max(columnas[c].ancho, lista->AnchoParaCabecera(c)));
    CUGCell def;
    lista->GetColDefault(c, &def);
    if (c < 2) {
      EXPECT_EQ(def.GetBackColor(), 0xF0F0F0u);
    }
  }
  EXPECT_EQ(lista->GetColumnaRelleno(), 2);
}

TEST_F(ListaNoticias, ARowShowsDateTimeHeadlineAndCompanyInTheNewsColours) {
  EXPECT_EQ(lista->AppendNoticia(Noticia(7, "14/03/2026", "09:30", "La banca sube", "N", "SAN")), -1);
  EXPECT_EQ(lista->AppendNoticia(Noticia(8, "14/03/2026", "09:45", "Suspendida la cotización", "U", "TEF")), -1);
  ASSERT_EQ(lista->GetNumberRows(), 2);
  const struct {
    long fila;
    COLORREF color;
  } filas[] = {{0, 0x800000}, {1, 255}};
  for (const auto& f : filas) {
    SCOPED_TRACE(f.fila);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Celda(c, f.fila).GetAlignment(), 32) << c;
    EXPECT_EQ(Celda(0, f.fila).GetTextColor(), lista->GetColorFuente());
    EXPECT_EQ(Celda(1, f.fila).GetTextColor(), lista->GetColorFuente());
    EXPECT_EQ(Celda(2, f.fila).GetTextColor(), f.color);
    EXPECT_EQ(Celda(3, f.fila).GetTextColor(), f.color);
  }
  EXPECT_STREQ(Celda(0, 0).GetText(), "14/03");
  // The date and the time read whole in their columns.
  EXPECT_GE(lista->GetColWidth(0), lista->AnchoParaCelda(0, 0));
  EXPECT_GE(lista->GetColWidth(1), lista->AnchoParaCelda(1, 0));
  EXPECT_STREQ(Celda(1, 0).GetText(), "09:30");
  EXPECT_STREQ(Celda(2, 0).GetText(), "La banca sube");
  EXPECT_STREQ(Celda(3, 0).GetText(), "SAN");
  EXPECT_EQ(lista->GetIdNoticia(0), 7);
  EXPECT_EQ(lista->GetIdNoticia(1), 8);
  // Only the urgent item brought the window to the front.
  EXPECT_EQ(CMarcoNoticiasPrueba::s_activaciones, 1);
}

// Rows that come in are drawn once the window's queue is served, whatever their number.
TEST_F(ListaNoticias, ABurstOfRowsIsDrawnOnceTheQueueIsServed) {
  orv::PumpPendingMessages();
  ASSERT_TRUE(lista->IsUpdateEnabled());
  for (int i = 0; i < 200; ++i) {
    CString fecha;
    fecha.Format("%02d/%02d/2025", i % 28 + 1, i / 28 + 1);
    lista->AppendNoticia(Noticia(100 + i, fecha, "10:00", "Titular", i == 199 ? "U" : "N"));
  }
  lista->OrdenarGrid();
  EXPECT_FALSE(lista->IsUpdateEnabled()) << "drawing waits for the queue";
  orv::PumpPendingMessages();
  EXPECT_TRUE(lista->IsUpdateEnabled());
  // The newest (urgent, red) item is on top: its headline cell shows red text.
  ASSERT_EQ(lista->GetIdNoticia(0), 299);
  const QImage imagen = orv::ComposeWindowImage(lista->GetSafeHwnd());
  RECT celda{};
  ASSERT_EQ(lista->GetCellRect(2, 0, &celda), UG_SUCCESS);
  CRect r(celda);
  CPoint origen(0, 0);
  lista->m_CUGGrid->ClientToScreen(&origen);
  lista->ScreenToClient(&origen);
  r.OffsetRect(origen);
  int rojos = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const QColor c = imagen.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++rojos;
    }
  EXPECT_GT(rojos, 5);
}

TEST_F(ListaNoticias, TheStoryOfTheOnlyRowIsShownWhenItArrives) {
  lista->AppendNoticia(Noticia(11, "02/01/2026", "08:00", "Primera"));
  lista->AppendNoticia(Noticia(12, "02/01/2026", "08:05", "Segunda"));
  EXPECT_EQ(CMarcoNoticiasPrueba::s_vistas, (std::vector<std::pair<UINT, int>>{{11u, 0}}));
  // Emptied, the list shows the first item that comes again.
  lista->SendMessage(WM_LIMPIAR_GRID);
  EXPECT_EQ(lista->GetNumberRows(), 0);
  lista->AppendNoticia(Noticia(13, "02/01/2026", "08:10", "Tercera"));
  EXPECT_EQ(CMarcoNoticiasPrueba::s_vistas.back(), (std::pair<UINT, int>{13u, 0}));
}

// Dates of 150 days, in an order that is not the arrival order.
std::vector<tagNoticia> CientoCincuenta() {
  std::vector<tagNoticia> v;
  for (int i = 0; i < 150; ++i) {
    const int dia = (i * 7) % 150;  // a permutation of 0..149
    CString fecha;
    fecha.Format("%02d/%02d/2025", dia % 28 + 1, dia / 28 + 1);
    v.push_back(Noticia(1000 + dia, fecha, "10:00", "Titular"));
  }
  return v;
}

TEST_F(ListaNoticias, TheNewsItemAfterTheHundredAndFiftiethRemovesTheOldestRow) {
  for (const tagNoticia& n : CientoCincuenta()) ASSERT_EQ(lista->AppendNoticia(n), -1);
  ASSERT_EQ(lista->GetNumberRows(), 150);
  // 01/01/2025 (id 1000) is the oldest; it arrived first, so the row that goes is not the last.
  EXPECT_EQ(lista->GetIdNoticia(0), 1000);
  EXPECT_EQ(lista->AppendNoticia(Noticia(5000, "01/01/2026", "00:01", "Año nuevo")), 1000);
  EXPECT_EQ(lista->GetNumberRows(), 150);
  auto ids = Ids(*lista);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 1000), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 5000), 1);
  // The next oldest (02/01/2025, id 1001) goes next, wherever it lies.
  EXPECT_EQ(lista->AppendNoticia(Noticia(5001, "01/01/2026", "00:02", "Año nuevo 2")), 1001);
  // A news item older than every listed one is not listed: it is the one that leaves.
  EXPECT_EQ(lista->AppendNoticia(Noticia(5002, "31/12/2020", "23:59", "Antigua")), 5002);
  EXPECT_EQ(lista->GetNumberRows(), 150);
  ids = Ids(*lista);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 5002), 0);
}

TEST_F(ListaNoticias, SortingPutsTheNewestFirstAcrossNewYearWithUnreadableDatesLast) {
  const int llegada[] = {1, 2, 3, 4, 5, 6, 7};
  lista->AppendNoticia(Noticia(llegada[0], "31/12/2025", "23:50", "Fin de año"));
  lista->AppendNoticia(Noticia(llegada[1], "01/01/2026", "00:10", "Año nuevo"));
  lista->AppendNoticia(Noticia(llegada[2], "", "", "Sin fecha"));
  lista->AppendNoticia(Noticia(llegada[3], "01/01/2026", "09:00", "Primera sesión"));
  lista->AppendNoticia(Noticia(llegada[4], "31/12/2025", "08:00", "Último día"));
  lista->AppendNoticia(Noticia(llegada[5], "1/1", "9", "Fecha corta"));
  lista->AppendNoticia(Noticia(llegada[6], "01/01/2026", "09:00", "Misma hora, id mayor"));
  EXPECT_EQ(Ids(*lista), (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << "rows stay in arrival order until sorted";
  lista->OrdenarGrid();
  const auto ids = Ids(*lista);
  ASSERT_EQ(ids.size(), 7u);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5), (std::vector<int>{7, 4, 2, 1, 5}));
  // The two items whose texts give no date are last (between them by id).
  EXPECT_EQ(std::vector<int>(ids.begin() + 5, ids.end()), (std::vector<int>{6, 3}));
  EXPECT_EQ(lista->GetCurrentRow(), 0);
  EXPECT_STREQ(Celda(0, 0).GetText(), "01/01");
  EXPECT_STREQ(Celda(0, 3).GetText(), "31/12");
}

TEST_F(ListaNoticias, TheEndOfAQueryOnAnEmptyListSortsNothingAndShowsNothing) {
  lista->ConsultaTerminada();
  EXPECT_EQ(lista->GetNumberRows(), 0);
  EXPECT_TRUE(CMarcoNoticiasPrueba::s_vistas.empty());
  // Through the document: the end marker of the agency marks the page's query finished.
  EXPECT_EQ(doc_->NewNoticia("030311KOV.NEWS", FIN_CONSULTA_NOTICIAS), 0);
  EXPECT_TRUE(CMarcoNoticiasPrueba::s_vistas.empty());
  EXPECT_EQ(Pagina(1)->GetViewNoticias()->GetConsultaTerminada(), 1);
}

TEST_F(ListaNoticias, AQueryAnswerIsListedUnsortedThenSortedAndItsTopStoryShown) {
  const tagNoticia noticias[] = {Noticia(21, "30/12/2025", "10:00", "Uno"), Noticia(22, "02/01/2026", "11:00", "Dos"),
                                 Noticia(23, "31/12/2025", "12:00", "Tres")};
  for (const tagNoticia& n : noticias) EXPECT_EQ(doc_->NewNoticia("030311KOV.NEWS", Registro(n)), 0);
  EXPECT_EQ(Ids(*lista), (std::vector<int>{21, 22, 23}));
  CMarcoNoticiasPrueba::s_vistas.clear();
  EXPECT_EQ(doc_->NewNoticia("030311KOV.NEWS", FIN_CONSULTA_NOTICIAS), 0);
  EXPECT_EQ(Ids(*lista), (std::vector<int>{22, 23, 21}));
  EXPECT_EQ(CMarcoNoticiasPrueba::s_vistas, (std::vector<std::pair<UINT, int>>{{22u, 0}}));
  // After the end marker every new row sorts the list at once.
  EXPECT_EQ(doc_->NewNoticia("030311KOV.NEWS", Registro(Noticia(24, "31/12/2025", "13:00", "Cuatro"))), 0);
  EXPECT_EQ(Ids(*lista), (std::vector<int>{22, 24, 23, 21}));
}

TEST_F(ListaNoticias, LeavingARowGivesItsDateAndTimeTheirGreyBack) {
  for (int i = 0; i < 3; ++i) lista->AppendNoticia(Noticia(30 + i, "05/05/2026", "10:00", "Titular"));
  orv::PumpPendingMessages();
  lista->DibujarFilaColorFondo(1, RGB(255, 255, 255));
  ASSERT_EQ(Celda(0, 1).GetBackColor(), RGB(255, 255, 255));
  lista->GotoRow(1);
  lista->GotoRow(2);  // leaves row 1: the message comes posted
  EXPECT_EQ(Celda(0, 1).GetBackColor(), RGB(255, 255, 255));
  orv::PumpPendingMessages();
  EXPECT_EQ(Celda(0, 1).GetBackColor(), 0xF0F0F0u);
  EXPECT_EQ(Celda(1, 1).GetBackColor(), 0xF0F0F0u);
  EXPECT_EQ(Celda(2, 1).GetBackColor(), RGB(255, 255, 255));
  // A row that is gone by the time the message arrives is left alone.
  lista->PostMessage(WM_PINTA_SELECCIONADA, 99);
  lista->PostMessage(WM_PINTA_SELECCIONADA, static_cast<WPARAM>(-1));
  orv::PumpPendingMessages();
}

// Double click and Enter ask the frame for the story of their row; the document then loads it in
// the page's story pane from the page service named in the profile.
TEST_F(ListaNoticias, DoubleClickAndEnterShowTheStoryOfTheirRow) {
  newstest::ServidorPaginas paginas;
  ASSERT_TRUE(paginas.Iniciar());
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Noticias", "ServidorWeb", paginas.Base().c_str()));
  for (const tagNoticia& n : {Noticia(41, "03/03/2026", "10:00", "A"), Noticia(42, "03/03/2026", "11:00", "B"),
                              Noticia(43, "03/03/2026", "12:00", "C")})
    ASSERT_EQ(doc_->NewNoticia("030311KOV.NEWS", Registro(n)), 0);
  ASSERT_TRUE(newstest::BombearHasta(5000, [&] { return paginas.rutas.size() == 1; }));  // the first row's story
  CMarcoNoticiasPrueba::s_vistas.clear();

  // A double click on the second row's headline, then Enter on the third row (the cell area has
  // the keys).
  orv::PumpPendingMessages();
  RECT celda{};
  ASSERT_EQ(lista->GetCellRect(2, 1, &celda), UG_SUCCESS);
  const CPoint centro = CRect(celda).CenterPoint();
  const LPARAM punto = MAKELPARAM(centro.x, centro.y);
  CWnd* celdas = lista->m_CUGGrid;
  celdas->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, punto);
  celdas->SendMessage(WM_LBUTTONUP, 0, punto);
  celdas->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, punto);
  celdas->SendMessage(WM_LBUTTONUP, 0, punto);
  ASSERT_TRUE(newstest::BombearHasta(5000, [&] { return paginas.rutas.size() == 2; }));
  EXPECT_EQ(paginas.rutas[1], "/web/asp/ConsultaNoticia.asp?Id=42");
  lista->GotoRow(2);
  celdas->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(newstest::BombearHasta(5000, [&] { return paginas.rutas.size() == 3; }));
  EXPECT_EQ(paginas.rutas[2], "/web/asp/ConsultaNoticia.asp?Id=43");
  EXPECT_EQ(CMarcoNoticiasPrueba::s_vistas, (std::vector<std::pair<UINT, int>>{{42u, 1}, {43u, 2}}));
  // Other keys show nothing.
  celdas->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(CMarcoNoticiasPrueba::s_vistas.size(), 2u);
}

TEST_F(ListaNoticias, DoubleClickAndEnterOnAnEmptyListShowNothing) {
  RECT r{};
  POINT p{};
  lista->OnDClicked(0, 0, &r, &p, FALSE);
  UINT enter = VK_RETURN;
  lista->OnKeyDown(&enter, FALSE);
  EXPECT_TRUE(CMarcoNoticiasPrueba::s_vistas.empty());
}

}  // namespace
