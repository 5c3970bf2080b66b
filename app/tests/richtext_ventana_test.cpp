// The rich-text scroller as a window, off screen: which link lies under a point with the content
// fitting, scrolled and wrapped round; links after a resize; dragging only when the content is
// taller than the window; the "#" commands and the desktop's opener; and the pictures: the
// background shows through every key-colour pixel, and the hover content and the hot link differ
// from the normal ones only inside the link.
#include "app/richtextwnd.h"

#include "ui/core/qtapp.h"
#include "ui/core/msgloop.h"
#include "ui/core/shell.h"
#include "ui/core/timers.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RichTextVentana : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(padre_.CreateEx(0, nullptr, "padre", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, 0));
  }
  void TearDown() override {
    if (texto_ && texto_->GetSafeHwnd()) texto_->DestroyWindow();
    texto_.reset();
    padre_.DestroyWindow();
    orv::PumpPendingMessages();
  }

  CRichTextWnd& Crear(const char* markup, int ancho, int alto) {
    texto_ = std::make_unique<CRichTextWnd>();
    texto_->SetText(markup);
    EXPECT_TRUE(texto_->Create(0, WS_CHILD | WS_VISIBLE, CRect(0, 0, ancho, alto), &padre_, 1, 0, 0));
    return *texto_;
  }

  CWnd padre_;
  std::unique_ptr<CRichTextWnd> texto_;
};

// A tall text: a link on the first line, then 300 pixels of space and one more line.
constexpr const char* kAlto = "<a href=\"#1\">enlace</a><vspace size=\"300\">fin";

TEST_F(RichTextVentana, EnlaceBajoUnPuntoConElContenidoCabiendo) {
  CRichTextWnd& w = Crear("<br><a href=\"#1\">enlace</a>", 200, 100);
  ASSERT_EQ(w.GetEnlaces().size(), 1u);
  const CRect r = w.GetEnlaces()[0];
  ASSERT_LT(w.GetAltoContenido(), 100);
  EXPECT_EQ(w.EnlaceEn(r.CenterPoint()), 0);
  EXPECT_EQ(w.EnlaceEn(CPoint(r.left - 1, r.CenterPoint().y)), -1);
  // The offset grows on every tick but shows nothing while the content fits.
  w.SetDesplazamiento(30);
  EXPECT_EQ(w.EnlaceEn(r.CenterPoint()), 0);
}

TEST_F(RichTextVentana, EnlaceBajoUnPuntoDesplazadoYEnLaZonaEnvuelta) {
  CRichTextWnd& w = Crear(kAlto, 200, 100);
  ASSERT_EQ(w.GetEnlaces().size(), 1u);
  const CRect r = w.GetEnlaces()[0];
  const int alto = w.GetAltoContenido();
  ASSERT_GT(alto, 300);
  const CPoint centro = r.CenterPoint();

  w.SetDesplazamiento(0);
  EXPECT_EQ(w.EnlaceEn(centro), 0);
  w.SetDesplazamiento(3);
  EXPECT_EQ(w.EnlaceEn(CPoint(centro.x, centro.y - 3)), 0);
  EXPECT_EQ(w.EnlaceEn(CPoint(centro.x, r.bottom - 1)), -1);
  // The top of the content shows again 20 pixels down the window.
  w.SetDesplazamiento(alto - 20);
  EXPECT_EQ(w.EnlaceEn(CPoint(centro.x, centro.y + 20)), 0);
  EXPECT_EQ(w.EnlaceEn(centro), -1);
}

TEST_F(RichTextVentana, TrasCambiarDeTamanoLosEnlacesSeMueven) {
  CRichTextWnd& w = Crear("<a href=\"#1\">x</a>", 200, 100);
  const CRect antes = w.GetEnlaces().at(0);
  w.MoveWindow(0, 0, 400, 100);
  orv::PumpPendingMessages();
  const CRect despues = w.GetEnlaces().at(0);
  EXPECT_EQ(despues.left - antes.left, 100);  // centred in a window 200 pixels wider
  EXPECT_EQ(w.EnlaceEn(antes.CenterPoint()), -1);
  EXPECT_EQ(w.EnlaceEn(despues.CenterPoint()), 0);
}

TEST_F(RichTextVentana, ArrastrarSoloConContenidoMasAltoQueLaVentana) {
  {
    CRichTextWnd& w = Crear("corto", 200, 100);
    w.OnLButtonDown(0, CPoint(5, 90));
    EXPECT_FALSE(w.Arrastrando());
  }
  CRichTextWnd& w = Crear(kAlto, 200, 100);
  const int alto = w.GetAltoContenido();
  w.SetDesplazamiento(7);
  w.OnLButtonDown(0, CPoint(5, 90));
  ASSERT_TRUE(w.Arrastrando());
  w.OnMouseMove(0, CPoint(5, 80));
  EXPECT_EQ(w.GetDesplazamiento(), 17);
  w.OnMouseMove(0, CPoint(5, 90 + 7 + 5));  // above the top: wraps round
  EXPECT_EQ(w.GetDesplazamiento(), alto - 5);
  w.OnLButtonUp(0, CPoint(5, 90));
  EXPECT_FALSE(w.Arrastrando());
  // The button-up runs a tick at once.
  EXPECT_EQ(w.GetDesplazamiento(), alto - 4);

  // Not allowed by the owner: no drag.
  w.m_bArrastrar = 0;
  w.OnLButtonDown(0, CPoint(5, 90));
  EXPECT_FALSE(w.Arrastrando());
}

TEST_F(RichTextVentana, UnTicAvanzaUnPixelYVuelveAlPrincipio) {
  CRichTextWnd& w = Crear(kAlto, 200, 100);
  w.SetDesplazamiento(0);
  w.Avanzar();
  EXPECT_EQ(w.GetDesplazamiento(), 1);
  w.SetDesplazamiento(w.GetAltoContenido());
  w.Avanzar();
  EXPECT_EQ(w.GetDesplazamiento(), 1);
}

TEST_F(RichTextVentana, ElPrimerTicLlegaTrasDiezTicsYLuegoUnPixelCadaTic) {
  orv::ManualClock reloj;
  orv::ScopedUiClock usar(reloj);
  texto_ = std::make_unique<CRichTextWnd>();
  texto_->SetText(kAlto);
  // As the about box does: 100 while it is created, then 40.
  texto_->m_nTick = 100;
  ASSERT_TRUE(texto_->Create(0, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &padre_, 1, 0, 0));
  texto_->m_nTick = 40;
  texto_->SetDesplazamiento(0);
  const auto avanzar = [&](ULONGLONG ms) {
    reloj.Advance(ms);
    orv::PumpPendingMessages();
  };
  avanzar(999);
  EXPECT_EQ(texto_->GetDesplazamiento(), 0) << "still for a second";
  avanzar(1);
  EXPECT_EQ(texto_->GetDesplazamiento(), 1);
  for (int i = 0; i < 25; ++i) avanzar(40);
  EXPECT_EQ(texto_->GetDesplazamiento(), 26) << "25 pixels a second";
  avanzar(39);
  EXPECT_EQ(texto_->GetDesplazamiento(), 26);
  // A drag stops the scrolling until the button is released.
  texto_->OnLButtonDown(0, CPoint(5, 90));
  ASSERT_TRUE(texto_->Arrastrando());
  for (int i = 0; i < 5; ++i) avanzar(40);
  EXPECT_EQ(texto_->GetDesplazamiento(), 26);
  texto_->OnLButtonUp(0, CPoint(5, 90));
  EXPECT_EQ(texto_->GetDesplazamiento(), 27);
  avanzar(40);
  EXPECT_EQ(texto_->GetDesplazamiento(), 28);
}

TEST_F(RichTextVentana, ComandosDeLosEnlacesYElAbridorDelEscritorio) {
  CRichTextWnd& w = Crear(
      "<a href=\"#arg#7\">a</a><br><a href=\"#0\">b</a><br><a href=\"#9\">c</a><br><a href=\"#5\">d</a><br>"
      "<a href=\"http://orvantis.example/\">e</a><br><a href=\"mailto:x@orvantis.example\">f</a>",
      200, 200);
  ASSERT_EQ(w.GetEnlaces().size(), 6u);
  std::vector<std::string> llamadas;
  const auto comando = [&](int n) {
    return [&, n](const CString* arg) { llamadas.push_back(std::to_string(n) + (arg ? ":" + arg->Str() : "")); };
  };
  w.RegistrarComando(7, comando(7));
  w.RegistrarComando(5, comando(5));
  w.RegistrarComando(0, comando(0));
  std::vector<std::string> abiertos;
  orv::SetUrlOpener([&](const std::string& url) {
    abiertos.push_back(url);
    return true;
  });
  for (int i = 0; i < 6; ++i) w.ActivarEnlace(i);
  orv::SetUrlOpener(nullptr);
  EXPECT_EQ(llamadas, (std::vector<std::string>{"7:arg", "5"}));
  ASSERT_EQ(abiertos.size(), 2u);
  EXPECT_EQ(abiertos[0], "http://orvantis.example/");
  EXPECT_EQ(abiertos[1], "mailto:x@orvantis.example");

  // A click on a link activates it.
  w.OnLButtonDown(0, w.GetEnlaces()[0].CenterPoint());
  EXPECT_EQ(llamadas.back(), "7:arg");
}

// The pixels of a DC's w x h area.
std::vector<COLORREF> Pixeles(CDC& dc, int w, int h) {
  std::vector<COLORREF> p;
  p.reserve(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.push_back(dc.GetPixel(x, y));
  return p;
}

// A pixel of a content picture; below the picture (which is as tall as the content) the content
// holds only the key colour.
COLORREF Contenido(CRichTextWnd& w, BOOL hover, int x, int y) {
  BITMAP bm{};
  w.GetContenido(hover)->GetBitmap(&bm);
  return y < bm.bmHeight ? w.GetDCContenido(hover)->GetPixel(x, y) : w.m_clrTransparente;
}

struct Pintura {
  CDC dc;
  CBitmap bitmap;
  CBitmap* anterior = nullptr;
  Pintura(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    anterior = dc.SelectObject(&bitmap);
  }
  ~Pintura() { dc.SelectObject(anterior); }
};

TEST_F(RichTextVentana, ElFondoSeVePorCadaPixelDelColorClaveYElHoverSoloCambiaElEnlace) {
  constexpr int kW = 160;
  constexpr int kH = 60;
  CRichTextWnd& w = Crear(
      "<font size=\"16\" color=\"10,20,30\">Texto</font><br>"
      "<a href=\"http://a\" color=\"200,0,0\" style=\"b\">Enlace</a>",
      kW, kH);
  ASSERT_EQ(w.GetEnlaces().size(), 1u);
  ASSERT_LE(w.GetAltoContenido(), kH);
  const CRect enlace = w.GetEnlaces()[0];
  const COLORREF clave = w.m_clrTransparente;

  ASSERT_NE(w.GetDCContenido(FALSE)->GetSafeHdc(), nullptr);
  int distintos = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (Contenido(w, FALSE, x, y) != Contenido(w, TRUE, x, y)) {
        ++distintos;
        EXPECT_TRUE(enlace.PtInRect(CPoint(x, y))) << x << "," << y;
      }
    }
  }
  EXPECT_GT(distintos, 0);

  // The background alone: the picture 24301 as it is.
  Pintura fondo(kW, kH);
  {
    CBitmap imagen;
    ASSERT_TRUE(imagen.LoadBitmap(CRichTextWnd::kFondo));
    CDC dcImagen;
    dcImagen.CreateCompatibleDC(nullptr);
    CBitmap* anterior = dcImagen.SelectObject(&imagen);
    fondo.dc.BitBlt(0, 0, kW, kH, &dcImagen, 0, 0, SRCCOPY);
    dcImagen.SelectObject(anterior);
  }
  const std::vector<COLORREF> pixelesFondo = Pixeles(fondo.dc, kW, kH);

  Pintura pintada(kW, kH);
  w.Dibujar(&pintada.dc);
  const std::vector<COLORREF> sinHover = Pixeles(pintada.dc, kW, kH);
  int texto = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * kW + x);
      const COLORREF c = Contenido(w, FALSE, x, y);
      if (c == clave) {
        EXPECT_EQ(sinHover[i], pixelesFondo[i]) << x << "," << y;
      } else {
        EXPECT_EQ(sinHover[i], c) << x << "," << y;
        ++texto;
      }
    }
  }
  EXPECT_GT(texto, 0);

  // The pointer over the link: only the link's pixels change.
  w.OnMouseMove(0, enlace.CenterPoint());
  EXPECT_EQ(w.GetRectCaliente(), enlace);
  Pintura caliente(kW, kH);
  w.Dibujar(&caliente.dc);
  const std::vector<COLORREF> conHover = Pixeles(caliente.dc, kW, kH);
  int cambiados = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * kW + x);
      if (conHover[i] != sinHover[i]) {
        ++cambiados;
        EXPECT_TRUE(enlace.PtInRect(CPoint(x, y))) << x << "," << y;
      }
    }
  }
  EXPECT_GT(cambiados, 0);

  // Away from it, the hot link goes.
  w.OnMouseMove(0, CPoint(1, kH - 1));
  EXPECT_TRUE(w.GetRectCaliente().IsRectEmpty());
}

TEST_F(RichTextVentana, ElTextoNoneTomaElColorClaveYNoSeVe) {
  CRichTextWnd& w = Crear("<font color=\"none\" background=\"none\">Invisible</font>", 120, 40);
  BITMAP bm{};
  w.GetContenido(FALSE)->GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 120);
  EXPECT_GT(bm.bmHeight, 0);
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < 120; ++x)
      ASSERT_EQ(w.GetDCContenido(FALSE)->GetPixel(x, y), w.m_clrTransparente) << x << "," << y;
}

TEST_F(RichTextVentana, SetTextDevuelveElAnteriorYVuelveAMaquetar) {
  CRichTextWnd& w = Crear("uno", 200, 100);
  EXPECT_EQ(w.SetText("<a href=\"#3\">dos</a>"), "uno");
  EXPECT_EQ(w.GetText(), "<a href=\"#3\">dos</a>");
  EXPECT_EQ(w.GetEnlaces().size(), 1u);
  EXPECT_EQ(w.FormatText("<a href=\"#%d\">%s</a><br><a href=\"#4\">y</a>", 3, "x"), "<a href=\"#3\">dos</a>");
  EXPECT_EQ(w.GetEnlaces().size(), 2u);
}

}  // namespace
