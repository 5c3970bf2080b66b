// The outline of a module's procedures, found without compiling.
#include <gtest/gtest.h>

#include "vba/vba.h"

namespace {

TEST(Outline, FindsProceduresTheirBodiesAndEnds) {
  const std::string src =
      "'¡¡ Parameters\n"                                      // 1
      "Public Periodo As Long ' 14\n"                          // 2
      "'Parameters !!\n"                                       // 3
      "Option Explicit\n"                                      // 4
      "\n"                                                     // 5
      "' Explains the next procedure\n"                       // 6
      "Public Sub Indicator_OnInitCalculate()\n"               // 7
      "With App\n"                                             // 8
      "End With\n"                                             // 9
      "End Sub\n"                                              // 10
      "Private Function Twice(ByVal x As Long, _\n"            // 11
      "    ByVal y As Long) As Long\n"                         // 12
      "  Twice = x * 2 ' End Function in a comment\n"         // 13
      "End Function\n"                                         // 14
      "Property Get Value() As Long\n"                         // 15
      "End Property\n"                                         // 16
      "Property Let Value(v As Long)\n"                        // 17
      "Debug.Print \"End Property\"\n"                         // 18
      "End Property\n";                                        // 19
  auto o = orv::vba::Outline(src);
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[0].name, "Indicator_OnInitCalculate");
  EXPECT_EQ(o[0].kind, 0);
  EXPECT_EQ(o[0].startLine, 5);
  EXPECT_EQ(o[0].bodyLine, 7);
  EXPECT_EQ(o[0].endLine, 10);
  EXPECT_EQ(o[1].name, "Twice");
  EXPECT_EQ(o[1].startLine, 11);
  // A header continued with an underscore counts from its first line, 11, not from 12.
  EXPECT_EQ(o[1].bodyLine, 11);
  EXPECT_EQ(o[1].endLine, 14);
  // Property Get reports 3, while the Property Let below reports 1 and a Sub 0.
  EXPECT_EQ(o[2].kind, 3);
  EXPECT_EQ(o[2].bodyLine, 15);
  EXPECT_EQ(o[3].kind, 1);
  EXPECT_EQ(o[3].endLine, 19);
  // Text that does not compile still has an outline.
  auto broken = orv::vba::Outline("Sub A(\nx = = 1\nEnd Sub\nSub B()\n");
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_EQ(broken[0].endLine, 3);
  // B has no End Sub, so its end is 0, which cannot be a real line because lines count from 1.
  EXPECT_EQ(broken[1].endLine, 0);
}

}  // namespace
