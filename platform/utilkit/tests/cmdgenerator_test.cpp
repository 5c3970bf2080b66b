/*
 * Fixes the command text that CCmdGenerator writes and reads: records "id=value;" and an optional
 * header "*format,command,text,text,text;". Tests build a text with NewCommand and Add, compare it
 * with a literal and often walk it back through ReadAll. The literals matter on their own: a
 * changed escape or number format breaks them even when the round trip still works. Lists and
 * variants add a second coding inside a value, undone by SplitList and Get.
 */
#include "utilkit/cmdgenerator.h"

#include "base/codepage.h"
#include "base/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Walks a text from position 0 with a fresh reader and collects its fields in order. The position
// must end at the text's length, even after a damaged tail.
Fields ReadAll(const CString& text) {
  CCmdGenerator reader(0);
  reader.SetCommand(text);
  Fields fields;
  int position = 0;
  CString id, value;
  int guard = 0;
  while (reader.GetNextCampo(position, id, value)) {
    fields.emplace_back(id.Str(), value.Str());
    if (++guard > 10000) ADD_FAILURE() << "the walk does not end";
  }
  EXPECT_EQ(position, text.GetLength());
  return fields;
}

TEST(CmdGeneratorTest, GoldenTexts) {
  CCmdGenerator header(0);
  header.NewCommand(1, 100, "", "", "");
  EXPECT_EQ(header.GetCommand(), "*1,100,,,;");

  CCmdGenerator gen(0);
  gen.Add(800, CString("Hoja 1"));
  gen.Add(318, 12.5, 5);
  gen.Add(74, "a;b\\c\r\nd");
  gen.Add(3, -17);
  gen.Add(4, 4000000000u);
  gen.Add(5, -9000000000LL);
  gen.Add(1851, static_cast<DWORD>(0xFFFFFFFF));
  gen.Add(6, 2.0, 0);
  gen.Add(7, -0.125, 2);
  gen.Add(8, "");
  // -0.125 is exact in binary, so two decimals meet a true tie, which goes to the even digit:
  // -0.12. The DWORD 0xFFFFFFFF must come out unsigned, not as -1, and an empty value keeps its
  // record, "8=;".
  EXPECT_EQ(gen.GetCommand(),
            "800=Hoja 1;318=12.50000;74=a\\sb\\\\c\\r\\nd;3=-17;4=4000000000;5=-9000000000;"
            "1851=4294967295;6=2;7=-0.12;8=;");

  CCmdGenerator ticker(0);
  ticker.NewCommand(1, 11, "65537", "34", "4294967295");
  ticker.Add(65, 255L);
  EXPECT_EQ(ticker.GetCommand(), "*1,11,65537,34,4294967295;65=255;");
}

TEST(CmdGeneratorTest, EscapedCharactersGolden) {
  struct Case {
    std::string value;
    std::string escaped;
  } cases[] = {
      {"plain text", "plain text"},
      {"C:\\Datos\\x.tkh", "C:\\\\Datos\\\\x.tkh"},
      {"semi;colon", "semi\\scolon"},
      {"line1\r\nline2", "line1\\r\\nline2"},
      {"tab\there", "tab\\there"},
      {"\"quoted\" 'single'", "\"quoted\" 'single'"},
      {"a=b,c|d*e", "a=b,c|d*e"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
      {"Año Über ñ €", "Año Über ñ €"},
      {"emoji \xF0\x9F\x98\x80", "emoji \\u{1F600}"},
      {"ctl \xC2\x85", "ctl \\u{85}"},
      {"bad \xFF\xC3", "bad \\xFF\\xC3"},
      {"\\s", "\\\\s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(orv::cmd::EscapeValue(c.value), c.escaped);
    std::string back;
    ASSERT_TRUE(orv::cmd::UnescapeValue(c.escaped, back));
    EXPECT_EQ(back, c.value);

    CCmdGenerator gen(0);
    gen.Add(1850, CString(c.value));
    EXPECT_EQ(gen.GetCommand().Str(), "1850=" + c.escaped + ";");
    const Fields fields = ReadAll(gen.GetCommand());
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].first, "1850");
    EXPECT_EQ(fields[0].second, c.value);
    // The text goes through the Windows-1252 conversion of archives without loss.
    EXPECT_EQ(orv::Cp1252ToUtf8(orv::Utf8ToCp1252(gen.GetCommand().Str())), gen.GetCommand().Str());
  }
}

TEST(CmdGeneratorTest, HeaderTextsEscapeCommas) {
  CCmdGenerator gen(0);
  gen.NewCommand(2, 300, "a,b", "x;y", "\\");
  // A comma separates header texts, so here it is written \c, while a field's value leaves it
  // plain. Texts are numbered from 1; 0 and 4 give an empty string.
  EXPECT_EQ(gen.GetCommand(), "*2,300,a\\cb,x\\sy,\\\\;");
  CCmdGenerator reader(0);
  reader.SetCommand(gen.GetCommand());
  EXPECT_EQ(reader.GetFormat(), 2);
  EXPECT_EQ(reader.GetIDCommand(), 300);
  EXPECT_EQ(reader.GetTexto(1), "a,b");
  EXPECT_EQ(reader.GetTexto(2), "x;y");
  EXPECT_EQ(reader.GetTexto(3), "\\");
  EXPECT_EQ(reader.GetTexto(0), "");
  EXPECT_EQ(reader.GetTexto(4), "");
}

TEST(CmdGeneratorTest, RepeatedIdsComeBackInOrder) {
  CCmdGenerator gen(0);
  const int active[] = {1, 0, 1};
  for (int v : active) gen.Add(136, v);
  for (int v : active) gen.Add(137, 1 - v);
  gen.Add(136, 7);
  // Equal ids are neither merged nor overwritten, so the late 136=7 stays behind the 137 records.
  const Fields expected = {{"136", "1"}, {"136", "0"}, {"136", "1"}, {"137", "0"},
                           {"137", "1"}, {"137", "0"}, {"136", "7"}};
  EXPECT_EQ(ReadAll(gen.GetCommand()), expected);
}

TEST(CmdGeneratorTest, HeaderAndFieldsWrittenApartReadAsOneCommand) {
  CCmdGenerator header(0);
  header.NewCommand(1, 400, "", "", "");
  CCmdGenerator fields(0);
  fields.Add(1871, -2);
  fields.Add(2050, 1);
  // Plain concatenation works because every record carries its own ';'.
  const CString text = header.GetCommand() + fields.GetCommand();

  CCmdGenerator reader(0);
  reader.SetCommand(text);
  EXPECT_EQ(reader.GetIDCommand(), 400);
  EXPECT_EQ(reader.GetFormat(), 1);
  const Fields expected = {{"1871", "-2"}, {"2050", "1"}};
  EXPECT_EQ(ReadAll(text), expected);

  // A generator that starts with a header and then gets its fields gives the same text.
  CCmdGenerator one(0);
  one.NewCommand(1, 400, "", "", "");
  one.Add(1871, -2);
  one.Add(2050, 1);
  EXPECT_EQ(one.GetCommand(), text);
}

TEST(CmdGeneratorTest, ConcatenatedTextsOfSeveralGenerators) {
  // A base part, the object's own part and a second header with the system's part after it.
  CCmdGenerator base(0);
  base.Add(3, 10);
  base.Add(74, "texto; con\r\nsaltos");
  CCmdGenerator own(0);
  own.Add(310, 5L);
  own.Add(318, 1.0 / 3.0, 5);
  CCmdGenerator system(0);
  system.NewCommand(1, 11, "1", "2", "3");
  system.Add(2300, 99u);
  // The header lands in the middle: the walk passes over it without giving a field, yet SetCommand
  // still finds it and reports command 11.
  const CString text = base.GetCommand() + own.GetCommand() + system.GetCommand();

  const Fields expected = {{"3", "10"},     {"74", "texto; con\r\nsaltos"}, {"310", "5"},
                           {"318", "0.33333"}, {"2300", "99"}};
  EXPECT_EQ(ReadAll(text), expected);

  // A parser that knows only some ids takes them and skips the rest.
  CCmdGenerator reader(0);
  reader.SetCommand(text);
  EXPECT_EQ(reader.GetIDCommand(), 11);
  int position = 0, spacing = 0;
  double distance = 0;
  CString id, value;
  while (reader.GetNextCampo(position, id, value)) {
    switch (orv::AtoI(id)) {
      case 310: spacing = orv::AtoI(value); break;
      case 318: distance = orv::AtoF(value); break;
      default: break;
    }
  }
  EXPECT_EQ(spacing, 5);
  // The writer rounded 1/3 to five decimals, so the value read back is 0.33333.
  EXPECT_DOUBLE_EQ(distance, 0.33333);
}

TEST(CmdGeneratorTest, AddAfterSetCommandAppends) {
  CCmdGenerator source(0);
  source.Add(151, "IBEX");
  CCmdGenerator gen(0);
  gen.SetCommand(source.GetCommand());
  gen.Add(109, 2);
  EXPECT_EQ(gen.GetCommand(), "151=IBEX;109=2;");
  EXPECT_EQ(gen.GetIDCommand(), -1);
}

TEST(CmdGeneratorTest, ResetAndConstructorFormat) {
  CCmdGenerator gen(3);
  EXPECT_EQ(gen.GetFormat(), 3);
  EXPECT_EQ(gen.GetIDCommand(), -1);
  gen.NewCommand(1, 5, "a", "b", "c");
  gen.Add(1, 1);
  EXPECT_EQ(gen.GetFormat(), 1);
  // NewCommand starts the text over, dropping the earlier header and field. Reset also brings back
  // the constructor's format, 3.
  gen.NewCommand(2, 6, "", "", "");
  EXPECT_EQ(gen.GetCommand(), "*2,6,,,;");
  gen.Reset();
  EXPECT_EQ(gen.GetCommand(), "");
  EXPECT_EQ(gen.GetFormat(), 3);
  EXPECT_EQ(gen.GetIDCommand(), -1);
  EXPECT_EQ(gen.GetTexto(1), "");
  int position = 0;
  CString id, value;
  EXPECT_EQ(gen.GetNextCampo(position, id, value), 0);
  EXPECT_EQ(position, 0);
}

TEST(CmdGeneratorTest, DamagedTextsSkipToTheNextField) {
  // Damage costs only the record it is in. A record counts when it ends in ';', its id fits an int
  // (2147483647 passes, 2147483648 does not) and its escapes are known and complete. So
  // "3=10;4=25" gives only field 3, since 25 may be cut short. Code points above 10FFFF and
  // surrogates such as D800 are refused. The value starts after the first '=', so "9=a=b;" gives
  // "a=b".
  struct Case {
    const char* name;
    std::string text;
    Fields expected;
  } cases[] = {
      {"cut last record", "3=10;4=25", {{"3", "10"}}},
      {"cut inside an escape", "3=10;74=ab\\", {{"3", "10"}}},
      {"missing equals", "3=10;garbage;4=2;", {{"3", "10"}, {"4", "2"}}},
      {"id not a number", "x=1;3a=2;=3;-=4;5=5;", {{"5", "5"}}},
      {"id too long", "12345678901=1;2147483648=2;2147483647=3;-2147483648=4;",
       {{"2147483647", "3"}, {"-2147483648", "4"}}},
      {"unknown escape", "1=a\\qb;2=ok;", {{"2", "ok"}}},
      {"short hex escape", "1=\\x4;2=\\xZZ;3=\\x41;", {{"3", "A"}}},
      {"bad code point", "1=\\u{110000};2=\\u{D800};3=\\u{};4=\\u{41;5=\\u{1F600};",
       {{"5", "\xF0\x9F\x98\x80"}}},
      {"empty records and blanks", ";;  6=1;\r\n7=2;", {{"6", "1"}, {"7", "2"}}},
      {"bad header is skipped", "*1,2;*x,1,,,;*1,2,,,,;8=1;", {{"8", "1"}}},
      {"nothing but garbage", "\x01\x02\xFF==;;\\;\\\\", {}},
      {"empty", "", {}},
      {"equals inside value", "9=a=b;", {{"9", "a=b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(CString(c.text)), c.expected);
  }
}

TEST(CmdGeneratorTest, PositionsOutsideTheTextEndTheWalk) {
  CCmdGenerator gen(0);
  gen.Add(1, 1);
  CString id = "keep", value = "keep";
  int position = -5;
  // A negative position is not taken as the start: it ends the walk as one past the end does, and
  // id and value keep what they held.
  EXPECT_EQ(gen.GetNextCampo(position, id, value), 0);
  EXPECT_EQ(position, gen.GetCommand().GetLength());
  position = 1000;
  EXPECT_EQ(gen.GetNextCampo(position, id, value), 0);
  EXPECT_EQ(id, "keep");
  // A position in the middle of a record resynchronises at the next record.
  gen.Add(2, 2);
  position = 1;
  // The text is "1=1;2=2;" and position 1 is the first '=', so record 1 is passed over instead of
  // read from its middle.
  ASSERT_EQ(gen.GetNextCampo(position, id, value), 1);
  EXPECT_EQ(id, "2");
}

TEST(CmdGeneratorTest, HeaderOfTheFirstHeaderRecord) {
  CCmdGenerator reader(0);
  reader.SetCommand("1=2;*1,100,,,;3=4;*2,500,a,b,c;");
  // The first well-formed header counts, wherever it stands; "*bad;" is passed over. A new
  // SetCommand forgets the former header, so a text without one gives -1 and the constructor's
  // format, 0.
  EXPECT_EQ(reader.GetIDCommand(), 100);
  EXPECT_EQ(reader.GetFormat(), 1);
  reader.SetCommand("*bad;*2,550,x,,;");
  EXPECT_EQ(reader.GetIDCommand(), 550);
  EXPECT_EQ(reader.GetTexto(1), "x");
  reader.SetCommand("1=1;");
  EXPECT_EQ(reader.GetIDCommand(), -1);
  EXPECT_EQ(reader.GetFormat(), 0);
}

TEST(CmdGeneratorTest, DoubleDecimalsAreClampedAndRounded) {
  CCmdGenerator gen(0);
  gen.Add(1, 2.675, -3);
  gen.Add(2, 1.5, 40);
  gen.Add(3, 1e20, 1);
  // Negative decimals count as 0, so 2.675 becomes 3, and 40 is lowered to the allowed maximum.
  // 1e20 is written without an exponent.
  EXPECT_EQ(gen.GetCommand(), "1=3;2=1.500000000000000000000000000000;3=100000000000000000000.0;");
}

TEST(CmdGeneratorTest, Lists) {
  // Each item ends with '|', which tells no items ("") from one empty item ("|"). Two layers of
  // escapes apply: the list turns '|' into \p, then the record doubles that backslash, so "b|c" is
  // written b\\pc and a backslash in an item ends up as four.
  struct Case {
    std::vector<CString> items;
    std::string record;
  } cases[] = {
      {{}, "1411=;"},
      {{""}, "1411=|;"},
      {{"a", "", "b|c"}, "1411=a||b\\\\pc|;"},
      {{"x\\y", "2;3", "línea\r\n"}, "1411=x\\\\\\\\y|2\\s3|línea\\r\\n|;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    CCmdGenerator gen(0);
    gen.AddList(1411, c.items);
    EXPECT_EQ(gen.GetCommand().Str(), c.record);
    const Fields fields = ReadAll(gen.GetCommand());
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(CCmdGenerator::SplitList(CString(fields[0].second)), c.items);
  }
  // A list value that lost its end keeps its finished items.
  EXPECT_EQ(CCmdGenerator::SplitList("a|b"), std::vector<CString>{"a"});
}

}  // namespace

// ---- Variant lists ----------------------------------------------------------------------------------

namespace {

TEST(CmdGeneratorVariantes, GoldenTextAndRoundTrip) {
  CArray<CCatVariant> valores;
  valores.Add(CCatVariant(COleVariant(42)));
  valores.Add(CCatVariant(1.5));
  valores.Add(CCatVariant(CString("Cierre|Máx;")));
  valores.Add(CCatVariant(COleVariant(true)));
  valores.Add(CCatVariant());
  CCmdGenerator cmd;
  cmd.Add(1421, 2);
  ASSERT_TRUE(cmd.AddVariant(1411, valores));
  // Each item is its VARIANT type number, ':' and the value: 3 is VT_I4, 5 VT_R8, 8 VT_BSTR, 11
  // VT_BOOL, 0 VT_EMPTY. True is written as 1 but reads back as VARIANT_TRUE, which is -1.
  EXPECT_EQ(cmd.GetCommand(), "1421=2;1411=3:42|5:1.5|8:Cierre\\\\pMáx\\s|11:1|0:|;");

  CArray<CCatVariant> leidos;
  ASSERT_EQ(cmd.Get(1411, leidos, 0), 1);
  ASSERT_EQ(leidos.GetSize(), 5);
  EXPECT_EQ(leidos[0].vt, VT_I4);
  EXPECT_EQ(leidos[0].lVal, 42);
  EXPECT_EQ(leidos[1].vt, VT_R8);
  EXPECT_EQ(leidos[1].dblVal, 1.5);
  EXPECT_EQ(leidos[2].vt, VT_BSTR);
  EXPECT_EQ(orv::Utf8FromBstr(leidos[2].bstrVal), "Cierre|Máx;");
  EXPECT_EQ(leidos[3].vt, VT_BOOL);
  EXPECT_EQ(leidos[3].boolVal, VARIANT_TRUE);
  EXPECT_EQ(leidos[4].vt, VT_EMPTY);
}

TEST(CmdGeneratorVariantes, DoublesKeepEveryBitUnderAnyLocale) {
  CArray<CCatVariant> valores;
  // A fixed number of decimals would lose both values: 0.1 + 0.2 differs from 0.3 only in its last
  // bits, and -1e-300 would become zero.
  valores.Add(CCatVariant(0.1 + 0.2));
  valores.Add(CCatVariant(-1e-300));
  CCmdGenerator cmd;
  cmd.AddVariant(7, valores);
  CArray<CCatVariant> leidos;
  ASSERT_EQ(cmd.Get(7, leidos), 1);
  EXPECT_EQ(leidos[0].dblVal, 0.1 + 0.2);
  EXPECT_EQ(leidos[1].dblVal, -1e-300);
}

TEST(CmdGeneratorVariantes, PositionAndDamagedLists) {
  CCmdGenerator cmd;
  cmd.SetCommand("1=3:1|;2=x;1=3:2|3:3|;5=3:7;6=99:1|;8=3:12x|;");
  CArray<CCatVariant> v;
  ASSERT_EQ(cmd.Get(1, v, 0), 1);
  ASSERT_EQ(v.GetSize(), 1);
  // From a later position the second field 1 is read.
  ASSERT_EQ(cmd.Get(1, v, 10), 1);
  ASSERT_EQ(v.GetSize(), 2);
  EXPECT_EQ(v[1].lVal, 3);
  // A list that lost its end, an unknown type, a number with garbage, a missing field: nothing
  // read, the array as it was.
  for (int campo : {5, 6, 8, 9}) {
    EXPECT_EQ(cmd.Get(campo, v, 0), 0) << campo;
    EXPECT_EQ(v.GetSize(), 2);
  }
  // A value the list cannot carry (a reference) is refused and nothing is written.
  LONG n = 5;
  CCatVariant ref;
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &n;
  CArray<CCatVariant> malos;
  malos.Add(CCatVariant(1.0));
  malos.Add(ref);
  CCmdGenerator otro;
  // The valid 1.0 comes first, so a record written before all items were accepted would show in
  // the text below.
  EXPECT_FALSE(otro.AddVariant(3, malos));
  EXPECT_EQ(otro.GetCommand(), "");
}

}  // namespace
