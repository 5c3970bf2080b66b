// The coloured tab container: each tab drawn as a trapezoid with the two pens' lines and its
// title (recorded DC), the highlight flags, the title painted at once, and the click rule.
#include "newsroom/contenedorpestanas.h"

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/docview/doc.h"
#include "ui/docview/view.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

class CPaginaPrueba : public CView {
  DECLARE_DYNCREATE(CPaginaPrueba)
public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPaginaPrueba, CView)

// A document the test owns: it outlives its views and is not deleted with the last one.
class CDocPrueba : public CDocument {
public:
  CDocPrueba() { m_bAutoDelete = FALSE; }
};

// Records the tabs activated by a click.
class CContenedorAnotado : public CContenedorPestanas {
public:
  std::vector<int> activadas;
  void OnPestanaActivada(int index) override {
    activadas.push_back(index);
    CContenedorPestanas::OnPestanaActivada(index);
  }
};

// The chat window's variant: its click activates the tab without marking any document.
class CContenedorChat : public CContenedorAnotado {
protected:
  void ActivarPestanaPulsada(int index) override {
    QuitarResaltado(index);
    SetActivePageIndex(index);
    OnPestanaActivada(index);
  }
};

struct Segmento {
  CPoint desde, hasta;
  COLORREF color;
  bool operator==(const Segmento&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Segmento& s) {
  return os << "(" << s.desde.x << "," << s.desde.y << ")-(" << s.hasta.x << "," << s.hasta.y << ") #" << std::hex
            << s.color << std::dec;
}

template <class Contenedor>
class Pestanas : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(anfitrion.CreateEx(0, nullptr, "Noticias", WS_POPUP | WS_VISIBLE, 40, 40, 500, 300, nullptr, 0));
    ASSERT_TRUE(tabs.Create(&anfitrion, CRect(0, 0, 500, 300), CContenedorPestanas::kEstilo, CContenedorPestanas::kId));
    tabs.ShowScrollBar(SB_BOTH, FALSE);
    for (const char* titulo : {"Agencia Central", "KOV", "Mercados"}) {
      ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(CPaginaPrueba), nullptr, titulo));
      doc.AddView(dynamic_cast<CView*>(tabs.GetPage(tabs.GetPageCount() - 1)));
    }
    dc.CreateCompatibleDC(nullptr);
    hoja.CreateBitmap(500, 300, 1, 32, nullptr);
    dc.SelectObject(&hoja);
    dc.SetRecorder(&grabador);
  }
  void TearDown() override {
    tabs.DestroyWindow();
    anfitrion.DestroyWindow();
    orv::PumpPendingMessages();
  }

  // Tab i's rectangle: its button rectangle moved by the tab area's corner and the scroll offset,
  // down to the area's bottom.
  CRect Rect(int i) const {
    CRect r = tabs.GetTabButtonRect(i);
    const CRect area = tabs.GetTabBtnAreaRect();
    r.OffsetRect(area.left + tabs.GetTabOffset(), area.top);
    r.bottom = area.bottom;
    return r;
  }
  CPoint Centro(int i) const { return Rect(i).CenterPoint(); }

  std::vector<orv::DrawOp> Dibujar(int i) {
    grabador.Clear();
    tabs.DrawTabButton(&dc, i);
    return grabador.Ops();
  }
  static std::vector<Segmento> Segmentos(const std::vector<orv::DrawOp>& ops) {
    std::vector<Segmento> s;
    CPoint actual;
    for (const orv::DrawOp& op : ops) {
      if (op.name == "MoveTo") actual = CPoint(op.args[0], op.args[1]);
      if (op.name == "LineTo") {
        s.push_back({actual, CPoint(op.args[0], op.args[1]), op.pen.lopnColor});
        actual = CPoint(op.args[0], op.args[1]);
      }
    }
    return s;
  }
  static std::vector<const orv::DrawOp*> Llamadas(const std::vector<orv::DrawOp>& ops, const char* nombre) {
    std::vector<const orv::DrawOp*> r;
    for (const orv::DrawOp& op : ops)
      if (op.name == nombre) r.push_back(&op);
    return r;
  }
  void Pulsar(CPoint p) {
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }

  CWnd anfitrion;
  CDocPrueba doc;
  Contenedor tabs;
  CDC dc;
  CBitmap hoja;
  orv::DrawRecorder grabador;
};

using PestanasDibujo = Pestanas<CContenedorAnotado>;

// What one tab must draw: the trapezoid, the lines of the light and shadow pens, and the title.
struct CasoDibujo {
  const char* nombre;
  int pestana;
  bool resaltada;
  const char* titulo;  // null: the tab keeps its own
};

TEST_F(PestanasDibujo, EachTabIsATrapezoidWithItsPensLinesAndTitle) {
  const COLORREF luz = GetSysColor(COLOR_WINDOW);
  const COLORREF sombra = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF texto = GetSysColor(COLOR_WINDOWTEXT);
  ASSERT_EQ(tabs.GetActivePageIndex(), 2);
  const CasoDibujo casos[] = {
      {"inactive", 0, false, nullptr},
      {"active", 2, false, nullptr},
      {"flagged inactive", 1, true, nullptr},
      {"flagged active", 2, true, nullptr},
      {"empty title", 1, false, ""},
  };
  for (const CasoDibujo& c : casos) {
    SCOPED_TRACE(c.nombre);
    tabs.ResaltarPestana(c.pestana, c.resaltada ? TRUE : FALSE);
    if (c.titulo) tabs.SetPageTitle(c.pestana, c.titulo);
    const CString titulo = tabs.GetPageTitle(c.pestana);
    const CRect r = Rect(c.pestana);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    ASSERT_GT(R - L, 12);

    CPen antes(PS_SOLID, 1, RGB(1, 2, 3));
    dc.SelectObject(&antes);
    const auto ops = Dibujar(c.pestana);

    const auto poligonos = Llamadas(ops, "Polygon");
    ASSERT_EQ(poligonos.size(), 1u);
    EXPECT_EQ(poligonos[0]->args, (std::vector<int>{L, T, L + 5, B, R - 5, B, R, T}));
    EXPECT_EQ(poligonos[0]->pen.lopnColor, RGB(1, 2, 3)) << "the shape takes the DC's own pen";
    std::vector<Segmento> esperados;
    if (c.pestana == tabs.GetActivePageIndex()) {
      esperados = {{{L + 1, T}, {R, T}, luz}, {{L + 5, B - 1}, {R - 5, B - 1}, sombra}};
    } else {
      esperados = {{{L + 5, B - 1}, {R - 5, B - 1}, sombra},
                   {{R - 6, B - 1}, {R - 1, T - 1}, sombra},
                   {{L + 1, T}, {L + 6, B - 1}, luz}};
    }
    EXPECT_EQ(Segmentos(ops), esperados);
    // The pen that was selected before is selected again.
    CPen otra(PS_SOLID, 1, RGB(9, 9, 9));
    EXPECT_EQ(dc.SelectObject(&otra), &antes);

    const auto textos = Llamadas(ops, "DrawText");
    if (titulo.IsEmpty()) {
      EXPECT_TRUE(textos.empty());
    } else {
      ASSERT_EQ(textos.size(), 1u);
      EXPECT_EQ(textos[0]->text, titulo);
      EXPECT_EQ(textos[0]->args, (std::vector<int>{L, T, R, B, 37}));
      EXPECT_EQ(textos[0]->textColour, c.resaltada ? RGB(255, 0, 0) : texto);
      EXPECT_EQ(textos[0]->bkMode, TRANSPARENT);
    }
    tabs.ResaltarPestana(c.pestana, FALSE);
  }
}

TEST_F(PestanasDibujo, WithNoFlagsEveryTitleIsInTheWindowTextColour) {
  for (int i = 0; i < tabs.GetPageCount(); ++i) {
    const auto ops = Dibujar(i);
    const auto textos = Llamadas(ops, "DrawText");
    ASSERT_EQ(textos.size(), 1u) << i;
    EXPECT_EQ(textos[0]->textColour, GetSysColor(COLOR_WINDOWTEXT)) << i;
  }
}

TEST_F(PestanasDibujo, ATabScrolledOutOfTheAreaIsNotDrawn) {
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(CPaginaPrueba), nullptr, "Agencia de noticias"));
  // The last tab is active and in view: the first ones lie left of the area.
  ASSERT_LT(tabs.GetTabOffset(), 0);
  const CRect area = tabs.GetTabBtnAreaRect();
  ASSERT_LE(Rect(0).right, area.left);
  EXPECT_TRUE(Dibujar(0).empty());
  EXPECT_FALSE(Dibujar(tabs.GetPageCount() - 1).empty());
  // Scrolled back, the first tab shows and the last one lies right of the area.
  tabs.ScrollToTab(0);
  ASSERT_GE(Rect(tabs.GetPageCount() - 1).left, area.right);
  EXPECT_TRUE(Dibujar(tabs.GetPageCount() - 1).empty());
  EXPECT_EQ(Llamadas(Dibujar(0), "Polygon").size(), 1u);
}

TEST_F(PestanasDibujo, FlagsExistForEveryPageAndOnlyForPagesThatExist) {
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(tabs.EstaResaltada(i));
  tabs.ResaltarPestana(3, TRUE);  // no such page
  tabs.ResaltarPestana(-1, TRUE);
  EXPECT_FALSE(tabs.EstaResaltada(3));
  tabs.QuitarResaltado(250);  // ignored as well
  ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(CPaginaPrueba), nullptr, "Cuarta"));
  EXPECT_FALSE(tabs.EstaResaltada(3)) << "a page added later starts without a flag";
  // Well past two hundred pages, the flags still belong to their tabs.
  while (tabs.GetPageCount() < 205) ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(CPaginaPrueba), nullptr, "Canal"));
  tabs.ResaltarPestana(203, TRUE);
  EXPECT_TRUE(tabs.EstaResaltada(203));
  EXPECT_FALSE(tabs.EstaResaltada(202));
  EXPECT_FALSE(tabs.EstaResaltada(204));
  tabs.ScrollToTab(203);
  const auto ops = Dibujar(203);
  const auto textos = Llamadas(ops, "DrawText");
  ASSERT_EQ(textos.size(), 1u);
  EXPECT_EQ(textos[0]->textColour, RGB(255, 0, 0));
  tabs.QuitarResaltado(203);
  EXPECT_FALSE(tabs.EstaResaltada(203));
}

TEST_F(PestanasDibujo, FlagsMoveWithThePagesRemovedOrInserted) {
  tabs.ResaltarPestana(2, TRUE);
  ASSERT_TRUE(tabs.DeletePage(0));
  EXPECT_TRUE(tabs.EstaResaltada(1));
  EXPECT_FALSE(tabs.EstaResaltada(0));
  ASSERT_TRUE(tabs.InsertPage(0, RUNTIME_CLASS(CPaginaPrueba), nullptr, "Nueva"));
  EXPECT_FALSE(tabs.EstaResaltada(0));
  EXPECT_TRUE(tabs.EstaResaltada(2));
  ASSERT_TRUE(tabs.DeletePage(tabs.GetPage(2)));
  for (int i = 0; i < tabs.GetPageCount(); ++i) EXPECT_FALSE(tabs.EstaResaltada(i)) << i;
}

TEST_F(PestanasDibujo, PintarTituloPestanaDrawsTheTitleAtOnceInTheColour) {
  orv::PumpPendingMessages();
  auto rojos = [this](int i) {
    const QImage imagen = orv::ComposeWindowImage(tabs.GetSafeHwnd());
    const CRect r = Rect(i) & tabs.GetTabBtnAreaRect();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const QColor c = imagen.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
      }
    return n;
  };
  ASSERT_EQ(rojos(0), 0);
  tabs.PintarTituloPestana(0, RGB(255, 0, 0));
  EXPECT_GT(rojos(0), 5);
  EXPECT_EQ(rojos(1), 0);
  tabs.PintarTituloPestana(7, RGB(255, 0, 0));  // no such tab: nothing happens
}

TEST_F(PestanasDibujo, AClickOnAnotherTabMarksTheDocumentClearsItsFlagAndActivatesIt) {
  tabs.ResaltarPestana(0, TRUE);
  tabs.ResaltarPestana(1, TRUE);
  ASSERT_FALSE(doc.IsModified());
  Pulsar(Centro(0));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(tabs.GetActivePageIndex(), 0);
  EXPECT_FALSE(tabs.EstaResaltada(0));
  EXPECT_TRUE(tabs.EstaResaltada(1)) << "only the clicked tab loses its flag";
  EXPECT_EQ(tabs.activadas, std::vector<int>{0});
}

TEST_F(PestanasDibujo, AClickOnTheActiveTabKeepsItsFlagAndGoesToTracking) {
  tabs.ResaltarPestana(2, TRUE);
  Pulsar(Centro(2));
  EXPECT_TRUE(tabs.EstaResaltada(2));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(tabs.activadas.empty());
  // A press that hits no tab goes to the tracking of the container: the scroll button scrolls.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(CPaginaPrueba), nullptr, "Agencia de noticias"));
  tabs.ScrollToTab(0);
  ASSERT_EQ(tabs.GetTabOffset(), 0);
  Pulsar(CPoint(24, tabs.GetTabBtnAreaRect().CenterPoint().y));  // the button that shows later tabs
  EXPECT_LT(tabs.GetTabOffset(), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(tabs.activadas.empty());
}

using PestanasChat = Pestanas<CContenedorChat>;

TEST_F(PestanasChat, TheChatVariantActivatesWithoutMarkingAnyDocument) {
  tabs.ResaltarPestana(1, TRUE);
  Pulsar(Centro(1));
  EXPECT_EQ(tabs.GetActivePageIndex(), 1);
  EXPECT_FALSE(tabs.EstaResaltada(1));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(tabs.activadas, std::vector<int>{1});
}

}  // namespace
