// Rich text out: a document of paragraphs of formatted runs written as RTF.
//
// The rich edit control streams its contents out through this writer (EM_STREAMOUT with SF_RTF).
// The output is plain 7-bit RTF 1 text for the Windows-1252 code page:
//
//   {\rtf1\ansi\ansicpg1252\deff0\deflang3082{\fonttbl{\f0\fnil\fcharset0 MS Sans Serif;}}\r\n
//   {\colortbl ;\red0\green0\blue140;}\r\n
//   \viewkind4\uc1\pard\f0\fs16\cf1\b <pedro> hola\cf0\b0\par\r\n
//   ...
//   }\r\n
//
// Fonts are numbered in order of first use after the default font (f0); colours likewise after
// the automatic colour (cf0; the table's first entry is empty). Each run writes only the control
// words of what changed since the run before (\f, \fs in half points, \b, \i, \ul / \ulnone,
// \strike, \cf, \super / \sub / \nosupersub), then a space, then its text. '\', '{' and '}' are
// escaped, a tab is \tab, a character of the code page above 127 is \'hh, any other character is
// \uN? (N the signed 16-bit UTF-16 unit, each of a pair). Every paragraph but the last ends with
// "\par" and a line break; the last one (usually empty after a final line break) ends the text.
#pragma once

#include "base/geometry.h"
#include "base/types.h"

#include <optional>
#include <string>
#include <vector>

namespace orv::rtf {

struct Run {
  std::string text;  // UTF-8, no line breaks
  std::string face;
  int halfPoints = 16;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::optional<COLORREF> colour = {};  // empty: the automatic colour
  int offset = 0;                       // > 0 superscript, < 0 subscript
};

struct Paragraph {
  std::vector<Run> runs = {};
};

struct Document {
  std::string defaultFace = "MS Sans Serif";
  int defaultHalfPoints = 16;
  std::vector<Paragraph> paragraphs;
};

// The RTF text of a document.
std::string Write(const Document& document);

}  // namespace orv::rtf
