// The scroller: steps called one by one with a pinned measure (every byte 10 pixels wide), then
// its thread, alone and under a strip while the GUI thread changes everything it may change.
#include "tickerband/motorticker.h"

#include "ticker_fixture.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"
#include "ui/gdi/dc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>
#include <string>
#include <thread>

namespace {

// Wider than the 300 pixels of the three test entries, so one step has to draw part of the round
// twice.
constexpr int kAncho = 500;

// Drives a scroller that has no window and no thread, so each call to Avanzar is exactly one step
// and positions can be checked to the pixel.
class Motor : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    // The fixed measure frees the expected numbers from the installed fonts.
    motor_.SetMedidor([](const CString& s) { return 10 * s.GetLength(); });
    // The area starts at 90, yet the positions and drawn x values in these tests count from 0 at
    // its left edge.
    motor_.Preparar(CRect(90, 0, 90 + kAncho, 24));
  }
  // The texts drawn by one step, with their x and colour.
  struct Dibujado {
    std::string texto;
    int x;
    COLORREF color;
    bool operator==(const Dibujado&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Dibujado& d) {
      return o << "{\"" << d.texto << "\", " << d.x << ", " << std::hex << d.color << std::dec << "}";
    }
  };
  // Takes one step with a recorder attached and returns its TextOut calls in drawing order. It
  // moves the round like any other step, so it counts in the position sums below.
  std::vector<Dibujado> Paso() {
    orv::DrawRecorder grabados;
    motor_.SetRecorder(&grabados);
    motor_.Avanzar();
    // The recorder is a local, so it is detached before it goes out of scope; otherwise the
    // scroller would keep a dangling pointer.
    motor_.SetRecorder(nullptr);
    std::vector<Dibujado> r;
    for (const orv::DrawOp& op : grabados.Ops())
      if (op.name == "TextOut") {
        // Every text is drawn at the same height, 2 pixels down.
        EXPECT_EQ(op.args[1], 2);
        r.push_back(Dibujado{std::string(op.text.View()), op.args[0], op.textColour});
      }
    return r;
  }
  CMotorTicker motor_{nullptr, FALSE};
};

// Entries of 100, 150 and 50 pixels (every byte 10 pixels wide).
void TresEntradas(CMotorTicker& m) {
  // Nine letters and a blank make 10 bytes, 100 pixels. The whole round is 100 + 150 + 50 = 300.
  m.FijarEntrada("A", "AAAAAAAAA ");
  m.FijarEntrada("B", "BBBBBBBBBBBBBB ");
  m.FijarEntrada("C", "CCCC ");
}

TEST_F(Motor, TheRoundStartsAtTheLeftEdgeAndAnEntryThatLeavesComesRoundAgain) {
  TresEntradas(motor_);
  EXPECT_EQ(motor_.GetPosicion(), 0);
  EXPECT_EQ(motor_.GetAnchoPrimera(), 100);
  // The first step already shows the whole round, and the round again until the right edge.
  EXPECT_EQ(Paso(), (std::vector<Dibujado>{{"AAAAAAAAA ", -2, 0xFFFFFF},
                                            {"BBBBBBBBBBBBBB ", 98, 0xFFFFFF},
                                            {"CCCC ", 248, 0xFFFFFF},
                                            {"AAAAAAAAA ", 298, 0xFFFFFF},
                                            {"BBBBBBBBBBBBBB ", 398, 0xFFFFFF}}));
  // 50 steps take A out: B is first, A goes after C.
  for (int i = 1; i < 50; ++i) motor_.Avanzar();
  // The step in Paso and the 49 of the loop move 50 * 2 = 100 pixels, the full width of A, so B
  // now starts at 0.
  EXPECT_EQ(motor_.GetPosicion(), 0);
  EXPECT_EQ(motor_.GetAnchoPrimera(), 150);
  const std::vector<CString> textos = motor_.GetTextos();
  ASSERT_EQ(textos.size(), 3u);
  EXPECT_EQ(textos[0], "BBBBBBBBBBBBBB ");
  EXPECT_EQ(textos[2], "AAAAAAAAA ");
}

TEST_F(Motor, AnUpdateChangesItsEntryWhereItStandsAndTheNextStepPaintsIt) {
  TresEntradas(motor_);
  // Read before the first step: GetCambios counts changes of text, and the painted counter catches
  // up with it when a step draws.
  const long antes = motor_.GetCambios();
  motor_.Avanzar();
  EXPECT_EQ(motor_.GetCambiosPintados(), antes);
  motor_.FijarEntrada("B", "bb ");
  motor_.FijarEntrada("B", "bb ");  // the same text changes nothing
  EXPECT_EQ(motor_.GetCambios(), antes + 1);
  EXPECT_EQ(motor_.GetNumeroEntradas(), 3);
  // The update is known but not drawn yet; this gap is what tells a caller that a repaint is still
  // due.
  EXPECT_LT(motor_.GetCambiosPintados(), motor_.GetCambios());
  const std::vector<Dibujado> d = Paso();
  EXPECT_EQ(motor_.GetCambiosPintados(), motor_.GetCambios());
  ASSERT_GE(d.size(), 3u);
  // Two steps put the round at -4, so B is at -4 + 100 = 96. B is now 30 wide, which brings C to
  // 126.
  EXPECT_EQ(d[1], (Dibujado{"bb ", 96, 0xFFFFFF}));
  EXPECT_EQ(d[2], (Dibujado{"CCCC ", 126, 0xFFFFFF}));
  // An update text is the entry of its first word.
  motor_.AnadirTexto(CEnlaceTickerH::TextoActualizacion("C", "1", "0.1", 0.1, "10:00"));
  // The markers in front of the name are no part of the key, so both texts land in the entry "C"
  // that FijarEntrada made.
  motor_.AnadirTexto(CEnlaceTickerH::TextoActualizacion("C", "2", "0.1", 0.1, "10:01"));
  EXPECT_EQ(motor_.GetNumeroEntradas(), 3);
  EXPECT_EQ(motor_.GetTexto("C"), CEnlaceTickerH::TextoActualizacion("C", "2", "0.1", 0.1, "10:01"));
}

TEST_F(Motor, MarkersColourTheirSegmentsAndAPaletteChangeShowsAtTheNextStep) {
  motor_.AnadirTexto(CEnlaceTickerH::TextoActualizacion("ABCDEF", "12.50", "0.25", 0.25, "15:33"));
  motor_.Avanzar();
  motor_.Avanzar();
  motor_.SetPaleta(1, 0xFFFFFF);
  // Two steps of 2 pixels; the step in Paso then draws from -6.
  ASSERT_EQ(motor_.GetPosicion(), -4);
  // The entry is 280 wide: it comes round again at 274.
  EXPECT_EQ(Paso(), (std::vector<Dibujado>{{"ABCDEF ", -6, 0xFFFFFF},
                                            {"12.50 +0.25 ", 64, 0x00FF00},
                                            {"15:33    ", 184, 0x00FF00},
                                            {"ABCDEF ", 274, 0xFFFFFF},
                                            {"12.50 +0.25 ", 344, 0x00FF00},
                                            {"15:33    ", 464, 0x00FF00}}));
  // The stored text keeps its markers and not colours, so a new palette needs no new text.
  motor_.SetPaleta(1, 0x808080);
  motor_.SetPaleta(2, 0x0000FF);
  const std::vector<Dibujado> d = Paso();
  ASSERT_EQ(d.size(), 6u);
  // The position goes on from -6 to -8: a palette change doesn't restart the round.
  EXPECT_EQ(d[0], (Dibujado{"ABCDEF ", -8, 0x808080}));
  EXPECT_EQ(d[1], (Dibujado{"12.50 +0.25 ", 62, 0x0000FF}));
}

TEST_F(Motor, SwitchedOffItHoldsThroughNewTextsAndFontsUntilSwitchedOn) {
  TresEntradas(motor_);
  motor_.Avanzar();
  const int posicion = motor_.GetPosicion();
  motor_.Apagar();
  motor_.Avanzar();
  motor_.FijarEntrada("D", "DDDD ");
  motor_.CambiarFuente("Arial", 12);
  // Pinned again after the font change, so the widths stay at ten pixels a byte whatever the font.
  motor_.SetMedidor([](const CString& s) { return 10 * s.GetLength(); });
  motor_.Avanzar();
  EXPECT_EQ(motor_.GetPosicion(), posicion);
  EXPECT_TRUE(motor_.IsApagado());
  // Active takes both: being switched on and having entries.
  EXPECT_FALSE(motor_.IsActivo());
  motor_.Encender();
  EXPECT_TRUE(motor_.IsActivo());
  motor_.Avanzar();
  // The first step after switching on moves the usual 2 pixels; the steps asked for meanwhile are
  // not made up.
  EXPECT_EQ(motor_.GetPosicion(), posicion - 2);
}

TEST_F(Motor, WithoutEntriesNothingMovesAndEntriesWithoutWidthDrawOneRound) {
  motor_.Avanzar();
  EXPECT_EQ(motor_.GetPosicion(), 0);
  EXPECT_FALSE(motor_.IsActivo());
  motor_.FijarEntrada("A", "");
  motor_.FijarEntrada("B", "");
  // Entries of no width can't bring the drawing to the right edge, so a loop that repeats the
  // round until then would not end. It has to stop after one round.
  EXPECT_TRUE(Paso().empty());  // and returns
}

TEST_F(Motor, RecalcularStartsTheRoundAgainAtTheLeftEdge) {
  TresEntradas(motor_);
  for (int i = 0; i < 80; ++i) motor_.Avanzar();
  // 80 steps are 160 pixels: 100 take A out and the other 60 are into B, now first with its 150.
  EXPECT_EQ(motor_.GetPosicion(), -60);
  EXPECT_EQ(motor_.GetAnchoPrimera(), 150);
  motor_.Recalcular();
  EXPECT_EQ(motor_.GetPosicion(), 0);
  // A is first again, so the entries are back in the order they were added and not just moved to
  // 0.
  EXPECT_EQ(motor_.GetAnchoPrimera(), 100);
}

TEST(MotorTicker, QuitarControlesDropsEveryByteBelowABlank) {
  // The literals are split because a hex escape takes in every hex digit that follows: "\x01ABC"
  // would be a single escape. The tab and 0x1F go, the blanks stay, and 14 bytes become 8.
  EXPECT_EQ(CMotorTicker::QuitarControles(CString(std::string("\x01\x01" "ABC \x01\x03" "1,5\t\x1F ", 14))), CString("ABC 1,5 "));
  // The bytes of "ñ" are above 127, negative in a signed char; compared that way they would be
  // below a blank and be lost.
  EXPECT_EQ(CMotorTicker::QuitarControles("Añadir"), CString("Añadir"));
}

TEST(MotorTicker, ItsThreadStepsAndTheDestructorEndsIt) {
  ASSERT_TRUE(orv::EnsureQtApp());
  // TRUE starts the thread in the constructor, before there is an area or a text.
  auto motor = std::make_unique<CMotorTicker>(nullptr, TRUE);
  EXPECT_TRUE(motor->HiloEnMarcha());
  motor->Preparar(CRect(90, 0, 590, 24));
  motor->SetRetardo(10);
  motor->AnadirTexto("AAAA BBBB ");
  const int inicio = motor->GetPosicion();
  // Waits for the first move and leaves as soon as it is seen; the limit is 500 waits of 5 ms, at
  // least 2.5 seconds.
  for (int i = 0; i < 500 && motor->GetPosicion() == inicio; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_LT(motor->GetPosicion(), inicio);
  // A thread that didn't end would hang the test here.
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
  // The list travels as a long pointer, so it has to be a live st_lista_ticker while the call
  // runs.
  ticker->Inicializa(&feed_, reinterpret_cast<long*>(&lista));
  ticker->SetActivo(true);
  CMotorTicker* motor = ticker->GetVentanaTicker()->GetMotor();
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE(motor->HiloEnMarcha());
  // The shortest delay the speed control allows, for as many steps as possible during the changes.
  motor->SetRetardo(10);
  for (int i = 0; i < 60; ++i) {
    ticker->AddSt(CEnlaceTickerH::TextoActualizacion("SAN", CString(std::to_string(i)), "0.10", 0.1, "12:00"));
    // The changes fall on different rounds of the loop: the font at 3, the background at 5, the
    // palette at 7, and the recalculation at 9 of every 20.
    if (i % 10 == 3) ticker->SetFuente("Arial", 12 + i % 7);
    if (i % 10 == 5) ticker->SetBColor(static_cast<int>(0x101010u * static_cast<unsigned>(i % 8)));
    if (i % 10 == 7) ticker->SetPaleta(2, 0x00FF00 - i);
    if (i % 20 == 9) ticker->Recalcula();
    orv::PumpPendingMessages();
    // Gives the scroller's thread time to step between changes: 60 waits of 3 ms are at least 180
    // ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  const int posicion = motor->GetPosicion();
  for (int i = 0; i < 200 && motor->GetPosicion() == posicion; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Not equal rather than less: the position goes back to 0 when the first entry leaves, so it may
  // have grown.
  EXPECT_NE(motor->GetPosicion(), posicion);
  // Destroyed with its thread still running, which also puts the ending of the thread under test.
  ticker.reset();
}

}  // namespace
