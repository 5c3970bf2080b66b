// The news frame: its client is the tab container (child, visible, id 0xE900, no scroll bars)
// with one page per agency; the document knows the frame and the frame the document; a story
// asked for goes to the document; a click on another tab marks the document modified.
#include "ventana_noticias.h"

#include "grid/qvscrollbar.h"

#include "ui/core/msgloop.h"

namespace {

class MarcoNoticias : public newstest::VentanaNoticias {};

TEST_F(MarcoNoticias, TheClientIsTheTabContainerWithOnePagePerAgency) {
  ASSERT_NE(Abrir(), nullptr);
  newstest::CMarcoNoticiasPrueba* marco = Marco();
  ASSERT_NE(marco, nullptr);
  EXPECT_EQ(marco->GetDocumento(), doc_);
  EXPECT_EQ(doc_->GetContenedor(), marco->GetContenedor());
  CContenedorPestanas* tabs = marco->GetContenedor();
  ASSERT_NE(tabs->GetSafeHwnd(), nullptr);
  EXPECT_EQ(tabs->GetDlgCtrlID(), 0xE900);
  EXPECT_EQ(tabs->GetParent(), marco);
  EXPECT_TRUE(tabs->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(tabs->GetHorzScrollBar()->IsWindowVisible());
  EXPECT_FALSE(tabs->GetVertScrollBar()->IsWindowVisible());
  ASSERT_EQ(tabs->GetPageCount(), 2);
  EXPECT_EQ(tabs->GetPageTitle(0), CString("Agencia Central"));
  EXPECT_EQ(tabs->GetPageTitle(1), CString("KOV"));
  EXPECT_EQ(tabs->GetActivePageIndex(), 1);
  // The container fills the frame's client area.
  CRect cliente, contenedor;
  marco->GetClientRect(&cliente);
  tabs->GetWindowRect(&contenedor);
  marco->ScreenToClient(&contenedor);
  EXPECT_EQ(contenedor, cliente);
}

TEST_F(MarcoNoticias, AStoryAskedForGoesToTheDocumentsPageOfThatNews) {
  ASSERT_NE(Abrir(), nullptr);
  newstest::ServidorPaginas paginas;
  ASSERT_TRUE(paginas.Iniciar());
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Noticias", "ServidorWeb", paginas.Base().c_str()));
  ASSERT_EQ(doc_->NewNoticia("030310CENTRAL.NEWS",
                             newstest::Registro(newstest::Noticia(77, "04/04/2026", "10:00", "Central", "N", "TEF",
                                                                  "030310CENTRAL.NEWS"))),
            0);
  ASSERT_TRUE(newstest::BombearHasta(5000, [&] { return !paginas.rutas.empty(); }));
  EXPECT_EQ(paginas.rutas.back(), "/web/asp/ConsultaNoticia.asp?Id=77");
  // The frame passes the id on; the row is not used.
  paginas.rutas.clear();
  Marco()->OnVerNoticia(77, 12);
  ASSERT_TRUE(newstest::BombearHasta(5000, [&] { return !paginas.rutas.empty(); }));
  EXPECT_EQ(paginas.rutas.back(), "/web/asp/ConsultaNoticia.asp?Id=77");
  // An id that no list holds shows nothing.
  Marco()->OnVerNoticia(78, 0);
  newstest::BombearHasta(300, [] { return false; });
  EXPECT_EQ(paginas.rutas.size(), 1u);
}

TEST_F(MarcoNoticias, AClickOnAnotherTabMarksTheNewsDocumentModified) {
  ASSERT_NE(Abrir(), nullptr);
  doc_->SetModifiedFlag(FALSE);
  CContenedorPestanas* tabs = Marco()->GetContenedor();
  const CPoint centro = tabs->RectanguloPestana(0).CenterPoint();
  tabs->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centro.x, centro.y));
  tabs->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centro.x, centro.y));
  EXPECT_EQ(tabs->GetActivePageIndex(), 0);
  EXPECT_TRUE(doc_->IsModified());
}

}  // namespace
