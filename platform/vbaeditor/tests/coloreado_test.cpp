// The colouring of code lines: one table of lines and the runs they give.
#include "vbaeditor/coloreado.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::vbaeditor::ClaseColor;
using orv::vbaeditor::ColorearLinea;
using orv::vbaeditor::TramoColor;

// Runs written as "class:text", so a failure reads as the line does.
std::vector<std::string> Tramos(const QString& linea, int estado = 0, int* siguiente = nullptr) {
  std::vector<TramoColor> tramos;
  const int s = ColorearLinea(linea, estado, tramos);
  if (siguiente) *siguiente = s;
  std::vector<std::string> out;
  for (const TramoColor& t : tramos) {
    const char* clase = t.clase == ClaseColor::PalabraClave ? "k"
                        : t.clase == ClaseColor::Comentario ? "c"
                        : t.clase == ClaseColor::Cadena     ? "s"
                        : t.clase == ClaseColor::Numero     ? "n"
                                                            : "t";
    out.push_back(std::string(clase) + ":" + linea.mid(t.inicio, t.longitud).toStdString());
  }
  return out;
}

struct Caso {
  const char* linea;
  std::vector<std::string> tramos;
};

TEST(ColoreadoVba, ColoursKeywordsCommentsStringsAndNumbersOfALine) {
  const Caso casos[] = {
      {"Option Explicit", {"k:Option", "k:Explicit"}},
      {"Public Sub Indicator_OnInitCalculate()", {"k:Public", "k:Sub"}},
      {"\tDim i As Long", {"k:Dim", "k:As", "k:Long"}},
      {"\tif StartBar > i then", {"k:if", "k:then"}},
      {"End If", {"k:End", "k:If"}},
      // Whole words only: names that begin with a keyword are names.
      {"format = iFactor + Fortune", {}},
      {"Longitud = Dimension", {}},
      // Comments: a quote outside a string, Rem at a statement's start; the program's markers.
      {"x = 1 ' the rest: If \"a\" 2", {"n:1", "c:' the rest: If \"a\" 2"}},
      {"'¡¡ Parameters", {"c:'¡¡ Parameters"}},
      {"'Parameters initialization !!", {"c:'Parameters initialization !!"}},
      {"Rem a note", {"c:Rem a note"}},
      {"Fin: Rem a note", {"c:Rem a note"}},
      {"Remove = 1", {"n:1"}},
      // Strings: "" inside, a quote in a string is no comment, an unclosed string ends the line.
      {"s = \"it's \"\"quoted\"\"\" & t", {"s:\"it's \"\"quoted\"\"\""}},
      {"s = \"open", {"s:\"open"}},
      // Numbers: decimals, exponents, suffixes, hex and octal; digits inside names are names.
      {"x = 3.25 + 1E-3 + 2# + &H1F& + &O17 + .5", {"n:3.25", "n:1E-3", "n:2#", "n:&H1F&", "n:&O17", "n:.5"}},
      {"x1 = a2b + Bar", {}},
      // Members after a dot are no keywords.
      {"Debug.Print APP.Next", {}},
      {"\t.StartBar = 0", {"n:0"}},
      {"", {}},
  };
  for (const Caso& c : casos) EXPECT_EQ(Tramos(QString::fromUtf8(c.linea)), c.tramos) << c.linea;
}

TEST(ColoreadoVba, ACommentEndingInAContinuationGoesOnToTheNextLine) {
  int estado = -1;
  EXPECT_EQ(Tramos("x = 1 ' first _", 0, &estado), (std::vector<std::string>{"n:1", "c:' first _"}));
  EXPECT_EQ(estado, orv::vbaeditor::kEstadoComentario);
  EXPECT_EQ(Tramos("  If x Then", estado, &estado), (std::vector<std::string>{"c:  If x Then"}));
  EXPECT_EQ(estado, orv::vbaeditor::kEstadoNormal);
  EXPECT_EQ(Tramos("If x Then", estado, &estado), (std::vector<std::string>{"k:If", "k:Then"}));
  // A string's continuation is code: only comments carry on.
  EXPECT_EQ(Tramos("s = \"a\" & _", 0, &estado), (std::vector<std::string>{"s:\"a\""}));
  EXPECT_EQ(estado, orv::vbaeditor::kEstadoNormal);
}

TEST(ColoreadoVba, KeywordsCompareWithoutRegardToCase) {
  EXPECT_TRUE(orv::vbaeditor::EsPalabraClave(u"WEND"));
  EXPECT_TRUE(orv::vbaeditor::EsPalabraClave(u"elseif"));
  EXPECT_FALSE(orv::vbaeditor::EsPalabraClave(u"Wendy"));
  EXPECT_FALSE(orv::vbaeditor::EsPalabraClave(u"año"));
  EXPECT_FALSE(orv::vbaeditor::EsPalabraClave(u""));
}

}  // namespace
