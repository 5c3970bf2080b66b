/*
 * Builds RTF text from a document of formatted runs in two passes. The first pass collects the
 * faces and colours, because RTF puts both tables ahead of the text that refers to them by number.
 * The second pass compares each run with a State holding the format already in force and writes
 * the control words that differ. Word and Text share a pending flag that says a control word still
 * needs a space before literal text may follow.
 */
#include "ui/controls/rtfwriter.h"

#include "base/codepage.h"

#include <algorithm>

namespace orv::rtf {
namespace {

struct State {
  int font = 0;
  int halfPoints = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  int colour = 0;
  int offset = 0;
};

// Gives the position of the value, appending it when it is new. The font list starts with the
// default face, which is therefore number 0.
int IndexOf(std::vector<std::string>& list, const std::string& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) return static_cast<int>(it - list.begin());
  list.push_back(value);
  return static_cast<int>(list.size()) - 1;
}

// Numbers from 1, since 0 stands for the automatic colour: the first colour stored gets 1, the
// second 2.
int IndexOf(std::vector<COLORREF>& list, COLORREF value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) return static_cast<int>(it - list.begin()) + 1;
  list.push_back(value);
  return static_cast<int>(list.size());
}

// A negative value means no number, while 0 is written, as in "\f0".
void Word(std::string& out, bool& pending, const char* word, int value = -1) {
  out += word;
  if (value >= 0) out += std::to_string(value);
  pending = true;
}

// Empty text returns with pending untouched, so the next control word can follow directly without
// a stray space.
void Text(std::string& out, bool& pending, const std::string& utf8) {
  if (utf8.empty()) return;
  if (pending) out += ' ';
  pending = false;
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    const char32_t cp = DecodeUtf8(p, end);
    if (cp == kInvalidUtf8) {
      out += '?';
      continue;
    }
    if (cp == U'\\' || cp == U'{' || cp == U'}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == U'\t') {
      // Carries its own closing space, so pending stays false.
      out += "\\tab ";
    } else if (cp >= 0x20 && cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (const int byte = CodePointToCp1252(cp); byte >= 0x80) {
      // Two lower-case hex digits: byte 0xE9 becomes \'e9.
      static const char digits[] = "0123456789abcdef";
      out += "\\'";
      out += digits[(byte >> 4) & 0xF];
      out += digits[byte & 0xF];
    } else if (cp >= 0x20) {
      // Outside the code page: UTF-16 units as signed numbers, each followed by its stand-in.
      std::u16string units;
      if (cp >= 0x10000) {
        units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        units += static_cast<char16_t>(cp);
      }
      for (char16_t u : units) out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
    }
  }
}

}  // namespace

std::string Write(const Document& document) {
  std::vector<std::string> fonts{document.defaultFace};
  std::vector<COLORREF> colours;
  // First pass: the tables, in order of first use.
  for (const Paragraph& para : document.paragraphs) {
    for (const Run& run : para.runs) {
      // An empty face must resolve to the default here just as in the second pass; otherwise that
      // pass would add a font after the table was written.
      IndexOf(fonts, run.face.empty() ? document.defaultFace : run.face);
      if (run.colour) IndexOf(colours, *run.colour);
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
    bool pending = false;
    Text(out, pending, fonts[i]);
    out += ";}";
  }
  out += "}\r\n";
  if (!colours.empty()) {
    out += "{\\colortbl ;";
    for (COLORREF c : colours)
      out += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
             std::to_string(GetBValue(c)) + ";";
    out += "}\r\n";
  }
  out += "\\viewkind4\\uc1\\pard";
  // The header ends in a control word, so text coming next would need the space.
  bool pending = true;
  State state;
  state.halfPoints = -1;  // the first run always says its size
  Word(out, pending, "\\f", 0);
  for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
    for (const Run& run : document.paragraphs[p].runs) {
      const int font = IndexOf(fonts, run.face.empty() ? document.defaultFace : run.face);
      const int colour = run.colour ? IndexOf(colours, *run.colour) : 0;
      if (font != state.font) Word(out, pending, "\\f", font);
      if (run.halfPoints != state.halfPoints) Word(out, pending, "\\fs", run.halfPoints);
      if (colour != state.colour) Word(out, pending, "\\cf", colour);
      if (run.bold != state.bold) Word(out, pending, run.bold ? "\\b" : "\\b0");
      if (run.italic != state.italic) Word(out, pending, run.italic ? "\\i" : "\\i0");
      if (run.underline != state.underline) Word(out, pending, run.underline ? "\\ul" : "\\ulnone");
      if (run.strike != state.strike) Word(out, pending, run.strike ? "\\strike" : "\\strike0");
      // Only the sign counts: going from offset 2 to 5 writes nothing, from 2 to -2 writes \sub.
      if ((run.offset > 0) != (state.offset > 0) || (run.offset < 0) != (state.offset < 0))
        Word(out, pending, run.offset > 0 ? "\\super" : run.offset < 0 ? "\\sub" : "\\nosupersub");
      state = State{font, run.halfPoints, run.bold, run.italic, run.underline, run.strike, colour, run.offset};
      Text(out, pending, run.text);
    }
    if (p + 1 < document.paragraphs.size()) {
      out += "\\par\r\n";
      // The line break already ends \par; a space added after it would show as text. The state is
      // kept, as the format carries on into the next paragraph.
      pending = false;
    }
  }
  out += "}\r\n";
  return out;
}

}  // namespace orv::rtf
