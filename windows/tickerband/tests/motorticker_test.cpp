// The scroller: steps called one by one with a pinned measure (every byte 10 pixels wide), then
// its thread, alone and under a strip while the GUI thread changes everything it may change.
#include "tickerband/motorticker.h"

#include "ticker_fixture.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"
#include "ui/gdi/dc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kAncho = 500;

class Motor : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    motor_.SetMedidor([](const CString& s) { return 10 * s.GetLength(); });
    motor_.Preparar(CRect(90, 0, 90 + kAncho, 24));
  }
  // Steps until a word has been dropped (the position jumps up).
  void HastaQuitarPalabra() {
    for (int i = 0; i < 10000; ++i) {
      const int antes = motor_.GetPosicion();
      motor_.Avanzar();
      if (motor_.GetPosicion() > antes) return;
    }
    FAIL() << "no word left the area";
  }
  CMotorTicker motor_{nullptr, FALSE};
};

CString Palabras(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "XXXXXXXXX ";  // 10 bytes a word
  return CString(s);
}

TEST_F(Motor, AWordThatLeavesTheAreaIsDroppedAndTheLastTextRefillsTheBuffer) {
  EXPECT_EQ(motor_.GetPosicion(), kAncho);
  motor_.AnadirTexto("AAAA BBBB ");
  EXPECT_TRUE(motor_.IsActivo());
  EXPECT_EQ(motor_.GetAnchoPrimera(), 50);
  motor_.Avanzar();
  EXPECT_EQ(motor_.GetPosicion(), kAncho - 2);
  HastaQuitarPalabra();
  // The step that took it to -50 dropped "AAAA " and gave its width back.
  EXPECT_EQ(motor_.GetPosicion(), 0);
  EXPECT_EQ(motor_.GetBuffer(), "BBBB AAAA BBBB ");
  EXPECT_EQ(motor_.GetAnchoPrimera(), 50);
}

TEST_F(Motor, ATextWaitsWhileTheBufferIsLongAndANewerOneReplacesIt) {
  motor_.AnadirTexto(Palabras(31));  // 310 bytes
  motor_.AnadirTexto("uno ");
  motor_.AnadirTexto("dos ");
  EXPECT_EQ(motor_.GetBuffer(), Palabras(31));
  EXPECT_EQ(motor_.GetUltimoTexto(), "dos ");
  // Twelve words out leave 190 bytes: the waiting text comes in then, the first one never.
  for (int i = 0; i < 11; ++i) HastaQuitarPalabra();
  EXPECT_EQ(motor_.GetBuffer(), Palabras(20));
  HastaQuitarPalabra();
  EXPECT_EQ(motor_.GetBuffer(), Palabras(19) + "dos ");
}

TEST_F(Motor, MarkersColourTheirSegmentsAndAPaletteChangeShowsAtTheNextStep) {
  orv::DrawRecorder grabados;
  motor_.SetRecorder(&grabados);
  motor_.AnadirTexto(CEnlaceTickerH::TextoActualizacion("ABCDEF", "12.50", "0.25", 0.25, "15:33"));
  for (int i = 0; i < kAncho / 2; ++i) motor_.Avanzar();  // the buffer's left edge at x 0
  ASSERT_EQ(motor_.GetPosicion(), 0);
  grabados.Clear();
  motor_.Avanzar();
  motor_.Avanzar();
  grabados.Clear();
  struct Esperado {
    const char* texto;
    int x;
    COLORREF color;
  };
  auto comprobar = [&](std::vector<Esperado> esperados) {
    std::vector<orv::DrawOp> textos;
    for (const orv::DrawOp& op : grabados.Ops())
      if (op.name == "TextOut") textos.push_back(op);
    ASSERT_EQ(textos.size(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i) {
      EXPECT_EQ(textos[i].text, esperados[i].texto) << i;
      EXPECT_EQ(textos[i].args[0], esperados[i].x) << i;
      EXPECT_EQ(textos[i].args[1], 2) << i;
      EXPECT_EQ(textos[i].textColour, esperados[i].color) << i;
    }
  };
  motor_.SetPaleta(1, 0xFFFFFF);
  ASSERT_EQ(motor_.GetPosicion(), -4);
  grabados.Clear();
  motor_.Avanzar();
  comprobar({{"ABCDEF ", -6, 0xFFFFFF}, {"12.50 +0.25 ", 64, 0x00FF00}, {"15:33    ", 184, 0x00FF00}});
  grabados.Clear();
  motor_.SetPaleta(1, 0x808080);
  motor_.SetPaleta(2, 0x0000FF);
  motor_.Avanzar();
  comprobar({{"ABCDEF ", -8, 0x808080}, {"12.50 +0.25 ", 62, 0x0000FF}, {"15:33    ", 182, 0x0000FF}});
  motor_.SetRecorder(nullptr);
}

TEST_F(Motor, SegmentsPastTheRightEdgeAreNotDrawn) {
  orv::DrawRecorder grabados;
  motor_.SetRecorder(&grabados);
  motor_.AnadirTexto(CEnlaceTickerH::TextoActualizacion("ABCDEF", "12.50", "-0.25", -0.25, "15:33"));
  for (int i = 0; i < 20; ++i) motor_.Avanzar();  // x 460: only the name fits
  grabados.Clear();
  motor_.Avanzar();
  int textos = 0;
  for (const orv::DrawOp& op : grabados.Ops())
    if (op.name == "TextOut") {
      ++textos;
      EXPECT_EQ(op.text, "ABCDEF ");
    }
  EXPECT_EQ(textos, 1);
  motor_.SetRecorder(nullptr);
}

TEST_F(Motor, SwitchedOffItHoldsThroughNewTextsAndFontsUntilSwitchedOn) {
  motor_.AnadirTexto("AAAA BBBB ");
  motor_.Avanzar();
  const int posicion = motor_.GetPosicion();
  motor_.Apagar();
  motor_.Avanzar();
  motor_.AnadirTexto("CCCC ");
  motor_.CambiarFuente("Arial", 12);
  motor_.SetMedidor([](const CString& s) { return 10 * s.GetLength(); });
  motor_.Avanzar();
  EXPECT_EQ(motor_.GetPosicion(), posicion);
  EXPECT_TRUE(motor_.IsApagado());
  EXPECT_TRUE(motor_.IsActivo());  // the buffer could scroll
  motor_.Encender();
  motor_.Avanzar();
  EXPECT_EQ(motor_.GetPosicion(), posicion - 2);
}

TEST_F(Motor, ABufferWithoutABlankDoesNotScroll) {
  motor_.AnadirTexto("sinblancos");
  EXPECT_FALSE(motor_.IsActivo());
  motor_.Avanzar();
  EXPECT_EQ(motor_.GetPosicion(), kAncho);
  motor_.AnadirTexto(" ya");
  EXPECT_TRUE(motor_.IsActivo());
}

TEST_F(Motor, RecalcularStartsTheBufferAgainAtTheRightEdge) {
  motor_.AnadirTexto("AAAA BBBB ");
  for (int i = 0; i < 30; ++i) motor_.Avanzar();
  EXPECT_EQ(motor_.GetPosicion(), kAncho - 60);
  motor_.Recalcular();
  EXPECT_EQ(motor_.GetPosicion(), kAncho);
}

TEST(MotorTicker, QuitarControlesDropsEveryByteBelowABlank) {
  EXPECT_EQ(CMotorTicker::QuitarControles(CString(std::string("\x01\x01" "ABC \x01\x03" "1,5\t\x1F ", 14))), CString("ABC 1,5 "));
  EXPECT_EQ(CMotorTicker::QuitarControles("Añadir"), CString("Añadir"));
}

TEST(MotorTicker, ItsThreadStepsAndTheDestructorEndsIt) {
  ASSERT_TRUE(orv::EnsureQtApp());
  auto motor = std::make_unique<CMotorTicker>(nullptr, TRUE);
  EXPECT_TRUE(motor->HiloEnMarcha());
  motor->Preparar(CRect(90, 0, 590, 24));
  motor->SetRetardo(10);
  motor->AnadirTexto("AAAA BBBB ");
  const int inicio = motor->GetPosicion();
  for (int i = 0; i < 500 && motor->GetPosicion() == inicio; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_LT(motor->GetPosicion(), inicio);
  motor.reset();  // returns with the thread joined
}

// Under ThreadSanitizer this is the test of the one lock: the strip scrolls on its thread while
// the GUI thread adds texts and changes the font, the background and the palette.
class MotorEnTira : public orv::test::TickerFixture {};

TEST_F(MotorEnTira, TheStripScrollsWhileTheGuiThreadChangesItsState) {
  auto ticker = std::make_unique<CTickerH>();
  st_lista_ticker lista;
  lista.strRuta = "Favoritos";
  lista.aCodigos.Add("010001SAN");
  ticker->Inicializa(&feed_, reinterpret_cast<long*>(&lista));
  ticker->SetActivo(true);
  CMotorTicker* motor = ticker->GetVentanaTicker()->GetMotor();
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE(motor->HiloEnMarcha());
  motor->SetRetardo(10);
  for (int i = 0; i < 60; ++i) {
    ticker->AddSt(CEnlaceTickerH::TextoActualizacion("SAN", CString(std::to_string(i)), "0.10", 0.1, "12:00"));
    if (i % 10 == 3) ticker->SetFuente("Arial", 12 + i % 7);
    if (i % 10 == 5) ticker->SetBColor(static_cast<int>(0x101010u * static_cast<unsigned>(i % 8)));
    if (i % 10 == 7) ticker->SetPaleta(2, 0x00FF00 - i);
    if (i % 20 == 9) ticker->Recalcula();
    orv::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  const int posicion = motor->GetPosicion();
  for (int i = 0; i < 200 && motor->GetPosicion() == posicion; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_NE(motor->GetPosicion(), posicion);
  ticker.reset();
}

}  // namespace
