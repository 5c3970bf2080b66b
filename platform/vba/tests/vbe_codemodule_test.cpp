// The code module of the editor's object model: 1-based line operations, Find, procedures.
#include <gtest/gtest.h>

#include "vba/vbe.h"

namespace {

using orv::vba::CodeModule;
using orv::vba::ComponentType;
using orv::vba::Vbe;
using orv::vba::VbeError;

// For an empty module this asks for Lines(1, 0), which gives "", so the "delete all" case can use
// it too.
std::string All(const CodeModule& m) { return m.Lines(1, m.CountOfLines()); }

class CodeModuleTest : public ::testing::Test {
 protected:
  // Each call adds a new project with a single class module to the same vbe_, so modules from
  // separate calls share no lines.
  CodeModule& Module() { return vbe_.VBProjects().Add().VBComponents().Add(ComponentType::ClassModule).CodeModule(); }
  Vbe vbe_;
};

TEST_F(CodeModuleTest, LineOperations) {
  // The operations are plain function pointers, which works because the lambdas capture nothing.
  struct Case {
    const char* what;
    void (*op)(CodeModule&);
    const char* expected;  // lines joined with CR LF
  };
  // The start text has three lines, so inserting at 4 already means appending, and 99 ends in the
  // same place. One final line end in inserted text closes its last line and adds no further one,
  // yet empty text still counts as one empty line.
  const Case cases[] = {
      {"insert at start", [](CodeModule& m) { m.InsertLines(1, "x"); }, "x\r\na\r\nb\r\nc"},
      {"insert in the middle", [](CodeModule& m) { m.InsertLines(2, "x\ny"); }, "a\r\nx\r\ny\r\nb\r\nc"},
      {"insert at end", [](CodeModule& m) { m.InsertLines(4, "x"); }, "a\r\nb\r\nc\r\nx"},
      {"insert far beyond the end", [](CodeModule& m) { m.InsertLines(99, "x"); }, "a\r\nb\r\nc\r\nx"},
      {"insert CR LF text, final line end adds nothing", [](CodeModule& m) { m.InsertLines(2, "x\r\ny\r\n"); },
       "a\r\nx\r\ny\r\nb\r\nc"},
      {"insert empty text adds an empty line", [](CodeModule& m) { m.InsertLines(2, ""); }, "a\r\n\r\nb\r\nc"},
      {"delete one", [](CodeModule& m) { m.DeleteLines(2); }, "a\r\nc"},
      {"delete two from the start", [](CodeModule& m) { m.DeleteLines(1, 2); }, "c"},
      {"delete all", [](CodeModule& m) { m.DeleteLines(1, 3); }, ""},
      {"delete none", [](CodeModule& m) { m.DeleteLines(3, 0); }, "a\r\nb\r\nc"},
      {"replace a line by two", [](CodeModule& m) { m.ReplaceLine(3, "x\ny"); }, "a\r\nb\r\nx\r\ny"},
      {"add without procedures appends", [](CodeModule& m) { m.AddFromString("x"); }, "a\r\nb\r\nc\r\nx"},
  };
  for (const Case& c : cases) {
    CodeModule& m = Module();
    // The text goes in with LF alone, while the expected strings have CR LF: the line ends are not
    // kept as given, and Lines joins with its own.
    m.AddFromString("a\nb\nc");
    c.op(m);
    EXPECT_EQ(All(m), c.expected) << c.what;
  }
}

TEST_F(CodeModuleTest, LinesAndRangeErrors) {
  CodeModule& m = Module();
  m.AddFromString("a\nb\nc");
  EXPECT_EQ(m.CountOfLines(), 3);
  EXPECT_EQ(m.Lines(2, 1), "b");
  EXPECT_EQ(m.Lines(2, 5), "b\r\nc");  // cut at the end
  EXPECT_EQ(m.Lines(4, 1), "");
  EXPECT_EQ(m.Lines(2, 0), "");
  EXPECT_THROW(m.Lines(0, 1), VbeError);
  EXPECT_THROW(m.DeleteLines(3, 2), VbeError);
  EXPECT_THROW(m.DeleteLines(0, 1), VbeError);
  EXPECT_THROW(m.InsertLines(0, "x"), VbeError);
  EXPECT_THROW(m.ReplaceLine(4, "x"), VbeError);
  EXPECT_EQ(All(m), "a\r\nb\r\nc");  // failed calls changed nothing
}

TEST_F(CodeModuleTest, AddFromStringGoesBeforeTheFirstProcedure) {
  CodeModule& m = Module();
  m.AddFromString("Option Explicit\nSub A()\nEnd Sub");
  m.AddFromString("Public X As Long");
  // The new declaration lands after Option Explicit and before Sub A, so declarations stay above
  // the procedures.
  EXPECT_EQ(All(m), "Option Explicit\r\nPublic X As Long\r\nSub A()\r\nEnd Sub");
}

TEST_F(CodeModuleTest, ProceduresWithCommentsAbove) {
  CodeModule& m = Module();
  m.AddFromString(
      "Option Explicit\n"                        // 1
      "Public APP As Object\n"                   // 2
      "\n"                                       // 3
      "' The first bar\n"                        // 4
      "Public Sub Indicator_OnInitCalculate()\n" // 5
      "With App\n"                               // 6
      "End With\n"                               // 7
      "End Sub\n"                                // 8
      "Public Sub Indicator_OnCalculateBar(ByVal Bar As Long)\n"  // 9
      "End Sub\n"                                // 10
      "Property Get Value() As Long\n"           // 11
      "End Property\n");                         // 12
  EXPECT_EQ(m.CountOfDeclarationLines(), 2);
  EXPECT_EQ(m.ProcStartLine("Indicator_OnInitCalculate"), 3);
  // The name is looked up without regard to case.
  EXPECT_EQ(m.ProcBodyLine("indicator_oninitcalculate"), 5);
  EXPECT_EQ(m.ProcCountLines("Indicator_OnInitCalculate"), 6);
  EXPECT_EQ(m.ProcBodyLine("Indicator_OnCalculateBar"), 9);
  // A property procedure is found by its name together with its kind; the calls without a kind
  // look for a Sub or Function.
  EXPECT_EQ(m.ProcBodyLine("Value", orv::vba::kProcGet), 11);
  int kind = -1;
  EXPECT_EQ(m.ProcOfLine(7, &kind), "Indicator_OnInitCalculate");
  EXPECT_EQ(m.ProcOfLine(12, &kind), "Value");
  EXPECT_EQ(kind, orv::vba::kProcGet);
  EXPECT_EQ(m.ProcOfLine(1), "");
  // A try block instead of EXPECT_THROW, because the error's number is checked too.
  try {
    m.ProcBodyLine("Missing");
    FAIL();
  } catch (const VbeError& e) {
    EXPECT_EQ(e.number, orv::vba::kVbeProcedureNotFound);
  }
  // Value exists only as a Property Get, so asking for the Let fails although the name is known.
  EXPECT_THROW(m.ProcBodyLine("Value", orv::vba::kProcLet), VbeError);
  // The outline follows edits.
  m.InsertLines(1, "'¡¡ Parameters\n'Parameters !!");
  EXPECT_EQ(m.ProcBodyLine("Indicator_OnInitCalculate"), 7);
}

TEST_F(CodeModuleTest, FindReportsPositions) {
  CodeModule& m = Module();
  m.AddFromString(
      "'¡¡ Parameters\n"                   // 1
      "Public Periodo As Long ' 14\n"      // 2
      "'Parameters !!\n"                   // 3
      "Sub X()\n"                          // 4
      "'¡¡ Parameters initialization\n"    // 5
      "\tPeriodo = ParamList(1)\n"         // 6
      "'Parameters initialization !!\n"    // 7
      "End Sub");                          // 8
  // The first four numbers are the range handed to Find (start line, start column, end line, end
  // column), and the last four are the match it should report. Where found is false the last four
  // are not looked at.
  struct Case {
    const char* target;
    int sl, sc, el, ec;
    bool whole, matchCase, pattern;
    bool found;
    int fsl, fsc, fel, fec;
  };
  const Case cases[] = {
      // The system's marker search: everything 0, first match from the top.
      {"'¡¡ Parameters", 0, 0, 0, 0, false, false, false, true, 1, 1, 1, 15},
      {"'Parameters !!", 0, 0, 0, 0, false, false, false, true, 3, 1, 3, 15},
      {"'¡¡ parameters initialization", 0, 0, 0, 0, false, false, false, true, 5, 1, 5, 30},
      {"periodo", 0, 0, 0, 0, false, true, false, false, 0, 0, 0, 0},  // matchCase: none (lines 2, 6 say Periodo)
      {"Periodo", 0, 0, 0, 0, false, true, false, true, 2, 8, 2, 15},
      {"Periodo", 3, 0, 0, 0, false, false, false, true, 6, 2, 6, 9},   // from line 3
      {"Periodo", 2, 9, 0, 0, false, false, false, true, 6, 2, 6, 9},   // after the first on its line
      {"Periodo", 1, 1, 5, 0, false, false, false, true, 2, 8, 2, 15},
      {"Periodo", 3, 1, 5, 0, false, false, false, false, 0, 0, 0, 0},  // not in 3..5
      {"Param", 0, 0, 0, 0, true, false, false, false, 0, 0, 0, 0},     // whole word: never alone
      {"ParamList", 0, 0, 0, 0, true, false, false, true, 6, 12, 6, 21},
      {"P?riodo = *(#)", 0, 0, 0, 0, false, false, true, true, 6, 2, 6, 24},
      {"^End", 0, 0, 0, 0, false, false, true, true, 8, 1, 8, 4},
      {"[0-9]+", 0, 0, 0, 0, false, false, true, false, 0, 0, 0, 0},
      {"[0-9]", 0, 0, 0, 0, false, false, true, true, 2, 26, 2, 27},
      {"absent", 0, 0, 0, 0, false, false, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Find reads its range from these four variables and writes the match back into them, so it
    // gets copies of the constant row.
    int sl = c.sl, sc = c.sc, el = c.el, ec = c.ec;
    bool found = m.Find(c.target, sl, sc, el, ec, c.whole, c.matchCase, c.pattern);
    // ASSERT ends the test here, since the positions mean nothing once found is wrong.
    ASSERT_EQ(found, c.found) << c.target;
    if (found) {
      EXPECT_EQ(sl, c.fsl) << c.target;
      EXPECT_EQ(sc, c.fsc) << c.target;
      EXPECT_EQ(el, c.fel) << c.target;
      EXPECT_EQ(ec, c.fec) << c.target;
    }
  }
}

TEST_F(CodeModuleTest, ComponentsAndNames) {
  orv::vba::VBProject& p = vbe_.VBProjects().Add();
  EXPECT_EQ(p.Name(), "Project1");
  // A reserved word is refused as a name, and so is one that starts with a digit.
  EXPECT_THROW(p.SetName("Dim"), VbeError);
  EXPECT_THROW(p.SetName("1abc"), VbeError);
  p.SetName("MiMedia");
  auto& comps = p.VBComponents();
  auto& m1 = comps.Add(ComponentType::StdModule);
  auto& c1 = comps.Add(ComponentType::ClassModule);
  EXPECT_EQ(m1.Name(), "Module1");
  EXPECT_EQ(c1.Name(), "Class1");
  // The clash is with the standard module, so a name must be unique across component types.
  EXPECT_THROW(c1.SetName("module1"), VbeError);  // names are unique regardless of case
  EXPECT_THROW(c1.SetName("A234567890123456789012345678901X"), VbeError);  // 32 characters
  c1.SetName("UserConstants");
  // Addresses are compared to show that Item returns the component itself, found by name in
  // another case or by an index from 1.
  EXPECT_EQ(&comps.Item("userconstants"), &c1);
  EXPECT_EQ(&comps.Item(1), &m1);
  EXPECT_THROW(comps.Item(3), VbeError);
  EXPECT_THROW(comps.AddMTDesigner(2), VbeError);  // the host registered no designer 2
  // The registration supplies both names seen below: the component's own, and the library that is
  // added to the project's references.
  vbe_.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
  auto& d = comps.AddMTDesigner(2);
  EXPECT_EQ(d.Name(), "thisIndicator");
  EXPECT_EQ(d.Type(), ComponentType::Designer);
  ASSERT_EQ(p.References().Count(), 1);
  EXPECT_EQ(p.References().Item(1).Name(), "OscUserLib");
  comps.Remove(m1);
  EXPECT_EQ(comps.Count(), 2);
  // The later items close up after a removal: c1 moves from index 2 to index 1, and the designer
  // makes the count 2.
  EXPECT_EQ(&comps.Item(1), &c1);
  EXPECT_FALSE(p.Saved());
  EXPECT_FALSE(p.HasFileName());
  // A project without a file throws here instead of returning an empty name, so HasFileName has to
  // be asked first.
  EXPECT_THROW(p.FileName(), VbeError);
  p.SetProtection(1);
  // The protection also covers a component that was fetched before it was set.
  EXPECT_THROW(d.CodeModule().AddFromString("x"), VbeError);
}

// The model's errors keep the language's numbers and tell the user in Spanish what went wrong.
TEST_F(CodeModuleTest, ErrorsCarryTheirNumberAndASpanishText) {
  // Each operation gets a project that already holds Module1 at index 1 and Class1 at index 2.
  struct Case {
    const char* what;
    void (*op)(orv::vba::VBProject&);
    std::int32_t number;
    const char* description;
  };
  // Some texts end with the name that failed and others stand alone: a component missing by name
  // is quoted after a colon, one missing by index is not.
  const Case cases[] = {
      {"a line out of range", [](orv::vba::VBProject& p) { p.VBComponents().Item(1).CodeModule().Lines(0, 1); },
       orv::vba::kVbeInvalidArgument, "Argumento o llamada a procedimiento no válida"},
      {"a procedure not in the module",
       [](orv::vba::VBProject& p) { p.VBComponents().Item(1).CodeModule().ProcBodyLine("Falta"); },
       orv::vba::kVbeProcedureNotFound, "No se ha definido Sub o Function: Falta"},
      {"a component by a missing name", [](orv::vba::VBProject& p) { p.VBComponents().Item("Falta"); },
       orv::vba::kVbeSubscriptOutOfRange, "Subíndice fuera del intervalo: Falta"},
      {"a component by a missing index", [](orv::vba::VBProject& p) { p.VBComponents().Item(7); },
       orv::vba::kVbeSubscriptOutOfRange, "Subíndice fuera del intervalo"},
      {"a reserved word as a name", [](orv::vba::VBProject& p) { p.SetName("Dim"); }, orv::vba::kVbeNameInvalid,
       "Nombre no válido: Dim"},
      {"a name in use", [](orv::vba::VBProject& p) { p.VBComponents().Item(1).SetName("CLASS1"); },
       orv::vba::kVbeNameInUse, "El nombre coincide con el de un módulo existente: CLASS1"},
      {"the file name of a project never saved", [](orv::vba::VBProject& p) { (void)p.FileName(); },
       orv::vba::kVbeNotSaved, "El proyecto no se ha guardado"},
      {"a build without a library name", [](orv::vba::VBProject& p) { p.MakeCompiledFile(); },
       orv::vba::kVbeFileError, "El proyecto no tiene nombre de biblioteca (BuildFileName)"},
      {"a change to a protected project",
       [](orv::vba::VBProject& p) {
         // Protection is switched on inside the operation, because the loop below must first be
         // able to add its components.
         p.SetProtection(1);
         p.VBComponents().Item(1).CodeModule().InsertLines(1, "x");
       },
       orv::vba::kVbeProjectLocked, "El proyecto está protegido y no puede modificarse"},
  };
  for (const Case& c : cases) {
    // A new Vbe for each row keeps changes such as the protection from reaching the next one.
    Vbe vbe;
    orv::vba::VBProject& p = vbe.VBProjects().Add();
    p.VBComponents().Add(ComponentType::StdModule);
    p.VBComponents().Add(ComponentType::ClassModule);
    try {
      c.op(p);
      // Reached only if nothing was thrown. ADD_FAILURE records that and lets the remaining rows
      // run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const VbeError& e) {
      EXPECT_EQ(e.number, c.number) << c.what;
      EXPECT_EQ(e.description, c.description) << c.what;
    }
  }
}

}  // namespace
