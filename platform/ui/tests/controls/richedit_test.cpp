// The rich edit control: appending formatted lines, plain text, and the RTF it streams out.
#include "ctrl_test_util.h"

#include "ui/controls/richedit.h"
#include "ui/controls/rtfwriter.h"

#include <cstring>
#include <string>

using uitest::CreateParent;
using uitest::NotifyParent;
using uitest::UiTest;

namespace {

// Each test starts with a parent window and a read-only log with control id 1235, whose default
// character format is fixed here. AddMsg appends coloured lines to that log and Rtf streams the
// whole control back, so the tests can compare exact bytes. The defaults therefore show up in the
// expected strings: changing the face or the height changes the font table and the \fs16 there.
// The last test needs no window and calls the RTF writer directly.
class RichEditTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(CreateParent(parent));
    ASSERT_TRUE(log.Create(WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, 380, 250), &parent, 1235));
    log.SetReadOnly();
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD;
    cf.dwEffects = CFE_AUTOCOLOR;
    std::strcpy(cf.szFaceName, "MS Sans Serif");
    // The height is in twips, 20 to the point: 160 is 8 points, which RTF writes in half points as
    // \fs16.
    cf.yHeight = 160;
    log.SetDefaultCharFormat(cf);
  }

  // Appends one line in a colour, bold, the way the chat log does.
  void AddMsg(const char* text, COLORREF colour, bool underline, bool bold) {
    // The old end marks where the new line begins. The empty selection there makes ReplaceSel
    // append, and selecting from n to the new length keeps the format off earlier lines.
    const long n = log.GetTextLength();
    log.SetSel(n, n);
    log.ReplaceSel((CString(text) + "\r\n").GetString());
    log.SetSel(n, log.GetTextLength());
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
    cf.crTextColor = colour;
    // CFE_AUTOCOLOR is left out while CFM_COLOR is in the mask, so colour 0 is an explicit black
    // with its own colour table entry.
    cf.dwEffects = (bold ? CFE_BOLD : 0) | (underline ? CFE_UNDERLINE : 0);
    log.SetSelectionCharFormat(cf);
    log.HideSelection(TRUE, FALSE);
    log.LineScroll(1);
  }

  std::string Rtf(std::vector<LONG>* blocks = nullptr) {
    struct Sink {
      std::string bytes;
      std::vector<LONG>* blocks;
    } sink{std::string(), blocks};
    // A lambda without captures converts to the plain callback pointer, so the sink travels in the
    // cookie. Returning 0 lets the stream go on.
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&sink), 0, [](DWORD_PTR cookie, BYTE* buf, LONG cb, LONG* pcb) -> DWORD {
                    auto* s = reinterpret_cast<Sink*>(cookie);
                    s->bytes.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(cb));
                    if (s->blocks) s->blocks->push_back(cb);
                    *pcb = cb;
                    return 0;
                  }};
    const long n = log.StreamOut(SF_RTF, es);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_EQ(n, static_cast<long>(sink.bytes.size()));
    EXPECT_EQ(es.dwError, 0u);
    return sink.bytes;
  }

  NotifyParent parent;
  // Declared after the parent, so it is destroyed before it.
  CRichEditCtrl log;
};

TEST_F(RichEditTest, AppendedLinesKeepTheirOwnColourAndWeight) {
  AddMsg("* Conectado a 127.0.0.1", RGB(0, 0, 128), false, true);
  AddMsg("<pedro> hola", 0, false, true);
  AddMsg("<yo> ¿qué tal?", RGB(0, 0, 140), false, true);
  CString text;
  log.GetWindowText(text);
  EXPECT_EQ(text, "* Conectado a 127.0.0.1\r\n<pedro> hola\r\n<yo> ¿qué tal?\r\n");
  EXPECT_EQ(log.GetTextLength(), 23 + 1 + 12 + 1 + 14 + 1);  // a line break counts one
  // The last break opens an empty fourth line.
  EXPECT_EQ(log.GetLineCount(), 4);

  // The second line is black and bold; the third dark blue.
  CHARFORMAT cf{};
  // The second line starts after 23 characters and one break, at 24, and its 12 characters end at
  // 36.
  log.SetSel(24, 36);
  EXPECT_EQ(log.GetSelText(), "<pedro> hola");
  const DWORD mask = log.GetSelectionCharFormat(cf);
  EXPECT_TRUE(mask & CFM_COLOR);
  EXPECT_EQ(cf.crTextColor, RGB(0, 0, 0));
  EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  // The range runs over the break at 36 into the third line; the mask drops CFM_COLOR because the
  // colour is not the same throughout.
  log.SetSel(30, 45);  // across lines of two colours
  EXPECT_FALSE(log.GetSelectionCharFormat(cf) & CFM_COLOR);
  // 24 + 12 + 1 = 37. Position 40 is inside that line, whose length of 14 leaves out the break.
  EXPECT_EQ(log.LineIndex(2), 37);
  EXPECT_EQ(log.LineFromChar(40), 2);
  EXPECT_EQ(log.LineLength(40), 14);
}

TEST_F(RichEditTest, StreamsOutRtfOfItsFormats) {
  AddMsg("* Conectado", RGB(0, 0, 128), false, true);
  AddMsg("<pedro> {hola} a\\b", 0, true, false);
  AddMsg("Ñandú\tcuesta 10€ Ω", RGB(0, 140, 0), false, true);
  const std::string expected =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
      "{\\colortbl ;\\red0\\green0\\blue128;\\red0\\green0\\blue0;\\red0\\green140\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs16\\cf1\\b * Conectado\\par\r\n"
      "\\cf2\\b0\\ul <pedro> \\{hola\\} a\\\\b\\par\r\n"
      "\\cf3\\b\\ulnone \\'d1and\\'fa\\tab cuesta 10\\'80 \\u937?\\par\r\n"
      "}\r\n";
  EXPECT_EQ(Rtf(), expected);

  // The plain text form is Windows-1252 with "\r\n" breaks.
  std::string plain;
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&plain), 0, [](DWORD_PTR cookie, BYTE* buf, LONG cb, LONG* pcb) -> DWORD {
                  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buf),
                                                                 static_cast<std::size_t>(cb));
                  *pcb = cb;
                  return 0;
                }};
  log.StreamOut(SF_TEXT, es);
  // The literal is split after \xD1 because the "a" that follows would be read as another hex
  // digit.
  EXPECT_EQ(plain,
            "* Conectado\r\n<pedro> {hola} a\\b\r\n\xD1"
            "and\xFA\tcuesta 10\x80 ?\r\n");
}

TEST_F(RichEditTest, SettingTheWholeTextDropsTheFormats) {
  AddMsg("<pedro> hola", RGB(0, 140, 0), false, true);
  CString text;
  log.GetWindowText(text);
  // The same words go back in as plain text, so the green and the bold are lost and no colour
  // table is written.
  log.SetWindowText((text + "Servidor: bienvenido\r\n").GetString());
  log.LineScroll(1);
  EXPECT_EQ(Rtf(),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs16 <pedro> hola\\par\r\n"
            "Servidor: bienvenido\\par\r\n"
            "}\r\n");
}

TEST_F(RichEditTest, StreamOutHandsOverBlocksAndStopsOnTheCallersError) {
  std::string line(300, 'x');
  // 40 lines of 300 characters make 12,000 before any markup, enough for two full blocks of 4096
  // and a rest.
  for (int i = 0; i < 40; ++i) AddMsg(line.c_str(), RGB(1, 2, 3), false, false);
  std::vector<LONG> blocks;
  const std::string rtf = Rtf(&blocks);
  ASSERT_GT(rtf.size(), 4096u * 2);
  ASSERT_GE(blocks.size(), 3u);
  // Only the last block may be short; i + 1 also avoids wrapping below zero on an empty vector.
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) EXPECT_EQ(blocks[i], 4096);
  EXPECT_LE(blocks.back(), 4096);

  int calls = 0;
  EDITSTREAM failing{reinterpret_cast<DWORD_PTR>(&calls), 0, [](DWORD_PTR cookie, BYTE*, LONG, LONG* pcb) -> DWORD {
                       ++*reinterpret_cast<int*>(cookie);
                       *pcb = 0;
                       // A non-zero result ends the stream after this first call and comes back in
                       // dwError.
                       return 5;
                     }};
  EXPECT_EQ(log.StreamOut(SF_RTF, failing), 0);
  EXPECT_EQ(failing.dwError, 5u);
  EXPECT_EQ(calls, 1);
}

TEST_F(RichEditTest, ChangesReachTheParentOnlyWithTheChangeEventMask) {
  log.SetWindowText("a");
  EXPECT_EQ(parent.Count(WM_COMMAND, 1235, EN_CHANGE), 0);
  log.SetEventMask(ENM_CHANGE);
  log.SetWindowText("b");
  EXPECT_EQ(parent.Count(WM_COMMAND, 1235, EN_CHANGE), 1);
  // A format is no change.
  log.SetSel(0, -1);
  CHARFORMAT cf{};
  cf.dwMask = CFM_BOLD;
  cf.dwEffects = CFE_BOLD;
  log.SetSelectionCharFormat(cf);
  EXPECT_EQ(parent.Count(WM_COMMAND, 1235, EN_CHANGE), 1);
  // One character is there already, so only "cd" of the four fits within the limit of 3.
  log.LimitText(3);
  log.SetSel(1, 1);
  log.ReplaceSel("cdef");
  CString text;
  log.GetWindowText(text);
  EXPECT_EQ(text, "bcd");
}

TEST(RtfWriterTest, WritesOnlyTheChangesBetweenRunsAndNumbersFontsAndColoursByFirstUse) {
  orv::rtf::Document doc;
  doc.defaultFace = "Arial";
  doc.defaultHalfPoints = 20;
  orv::rtf::Run plain{"uno ", "Arial", 20};
  orv::rtf::Run courier{"dos", "Courier New", 24};
  courier.italic = true;
  courier.colour = RGB(255, 0, 0);
  // Face, size, italic and colour match the previous run, so only \strike and \super are written
  // for it.
  orv::rtf::Run super{"2", "Courier New", 24};
  super.italic = true;
  super.colour = RGB(255, 0, 0);
  super.offset = 1;
  super.strike = true;
  // The second paragraph has no text and adds no \par to the output.
  doc.paragraphs = {{{plain, courier, super}}, {{}}};
  EXPECT_EQ(orv::rtf::Write(doc),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
            "{\\f1\\fnil\\fcharset0 Courier New;}}\r\n"
            "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs20 uno \\f1\\fs24\\cf1\\i dos\\strike\\super 2\\par\r\n"
            "}\r\n");
  // A character outside the plane: two signed UTF-16 units.
  orv::rtf::Document emoji;
  emoji.paragraphs = {{{orv::rtf::Run{"\xF0\x9F\x98\x80", "MS Sans Serif", 16}}}};
  // U+1F600 is the pair D83D DE00; as signed 16-bit numbers, 55357 - 65536 = -10179 and 56832 -
  // 65536 = -8704.
  EXPECT_NE(orv::rtf::Write(emoji).find("\\u-10179?\\u-8704?"), std::string::npos);
}

}  // namespace
