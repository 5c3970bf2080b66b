// The tokens of a module: names with their type characters, numbers, strings, dates, operators
// and line ends, with comments and line continuations taken out.
#include "vba/parser_impl.h"

#include "base/cstring.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace orv::vba::detail {

namespace {

// Walks the text once from left to right. Run picks the kind of token from the next character and
// hands strings, numbers and dates to helpers, which share the position i_ and the line counter
// line_ and leave i_ just past what they have read.
class Lexer {
 public:
  explicit Lexer(const std::string& s) : s_(s) {}

  std::vector<Tok> Run() {
    std::vector<Tok> out;
    bool lineStart = true;
    while (true) {
      // Whether blanks came before is kept in the token, because it matters to the meaning of some
      // characters, such as a leading point.
      bool space = SkipBlanks();
      if (i_ >= s_.size()) break;
      char c = s_[i_];
      Tok t;
      t.line = line_;
      t.spaceBefore = space;
      t.lineStart = lineStart;
      lineStart = false;
      if (c == '\r' || c == '\n') {
        // A CR LF pair makes one line end, so the line is counted once.
        if (c == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ++i_;
        ++i_;
        t.t = T::Eol;
        out.push_back(std::move(t));
        ++line_;
        lineStart = true;
        continue;
      }
      if (c == '\'') {
        // The line end itself is left unread, so a comment after a statement still gives an Eol
        // token.
        SkipToEol();
        continue;
      }
      if (c == '"') {
        LexString(t);
      } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])) && (out.empty() || out.back().t == T::Op || out.back().t == T::Eol || space))) {
        LexNumber(t);
      } else if (c == '&' && i_ + 1 < s_.size() && (s_[i_ + 1] == 'H' || s_[i_ + 1] == 'h' || s_[i_ + 1] == 'O' || s_[i_ + 1] == 'o') && i_ + 2 < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_ + 2]))) {
        LexNumber(t);
      } else if (c == '#' && TryDate(t)) {
      } else if (IsIdentStart(static_cast<unsigned char>(c))) {
        std::size_t b = i_;
        while (i_ < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[i_]))) ++i_;
        t.t = T::Ident;
        t.text = s_.substr(b, i_ - b);
        t.lower = LowerCase(t.text);
        // The test for zero is needed because strchr also finds the terminator of its list. In a&b
        // the & is followed by a name character, so it stays an operator.
        if (i_ < s_.size() && std::strchr("%&!#@$", s_[i_]) && s_[i_] != 0 &&
            (i_ + 1 >= s_.size() || !IsIdentChar(static_cast<unsigned char>(s_[i_ + 1])))) {
          // `a!b` is not supported; '!' counts as a suffix only at the end of a name.
          t.suffix = s_[i_++];
        }
        // Rem opens a comment only where a statement can start, that is after a line end or a
        // colon.
        if (t.lower == "rem" && (out.empty() || out.back().t == T::Eol)) {
          SkipToEol();
          continue;
        }
      } else {
        t.t = T::Op;
        static const char* two[] = {"<>", "<=", ">=", ":=", "=<", "=>"};
        bool done = false;
        for (const char* op : two) {
          // Pairs are tried before single characters, or <= would come out as two tokens. The
          // spellings =< and => are turned into the usual ones, so the parser sees only one form.
          if (s_.compare(i_, 2, op) == 0) {
            t.text = op;
            if (t.text == "=<") t.text = "<=";
            if (t.text == "=>") t.text = ">=";
            i_ += 2;
            done = true;
            break;
          }
        }
        if (!done) {
          // A colon ends a statement like a line end does, but it neither advances the line nor
          // sets lineStart. The := of named arguments was already taken above.
          if (c == ':') {
            t.t = T::Eol;
            t.colon = true;
            t.text = ":";
            ++i_;
          } else if (std::strchr("+-*/\\^&=<>(),.;!#", c)) {
            t.text = std::string(1, c);
            ++i_;
          } else {
            Fail(line_, CompileMessage::InvalidCharacter);
          }
        }
      }
      out.push_back(std::move(t));
    }
    // The list closes with an extra Eol and then Eof, so the last statement has an end even when
    // the text lacks a final line break.
    Tok e;
    e.t = T::Eol;
    e.line = line_;
    out.push_back(e);
    e.t = T::Eof;
    out.push_back(e);
    return out;
  }

 private:
  // Skips blanks and line continuations (" _" at the end of a line); true when any were skipped.
  bool SkipBlanks() {
    bool any = false;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == 0x1a) {
        ++i_;
        any = true;
      } else if (c == '_' && any && (i_ + 1 >= s_.size() || s_[i_ + 1] == '\r' || s_[i_ + 1] == '\n' || std::isspace(static_cast<unsigned char>(s_[i_ + 1])))) {
        std::size_t j = i_ + 1;
        while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
        // Something other than a line end follows, so this is no continuation and the underscore
        // is left for the caller.
        if (j < s_.size() && s_[j] != '\r' && s_[j] != '\n') return any;
        if (j < s_.size() && s_[j] == '\r') ++j;
        if (j < s_.size() && s_[j] == '\n') ++j;
        i_ = j;
        // The joined line is still counted, which keeps later line numbers equal to those of the
        // source.
        ++line_;
      } else {
        break;
      }
    }
    return any;
  }

  void SkipToEol() {
    // A comment ends at the line end, but continues over a line continuation.
    while (i_ < s_.size() && s_[i_] != '\r' && s_[i_] != '\n') {
      if (s_[i_] == '_' && i_ > 0 && s_[i_ - 1] == ' ') {
        std::size_t j = i_ + 1;
        while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
        if (j < s_.size() && (s_[j] == '\r' || s_[j] == '\n')) {
          if (s_[j] == '\r') ++j;
          if (j < s_.size() && s_[j] == '\n') ++j;
          i_ = j;
          ++line_;
          continue;
        }
      }
      ++i_;
    }
  }

  // Starts on the opening quote. A doubled quote stands for one quote, so "a""b" gives a"b. A
  // string must close on its own line, otherwise the module fails to compile.
  void LexString(Tok& t) {
    ++i_;
    std::string v;
    while (true) {
      if (i_ >= s_.size() || s_[i_] == '\r' || s_[i_] == '\n') Fail(line_, CompileMessage::Expected, {"\""});
      if (s_[i_] == '"') {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
          v += '"';
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      v += s_[i_++];
    }
    t.t = T::String;
    t.lit = Value::Str(std::move(v));
  }

  // Reads hexadecimal, octal and decimal numbers and gives the literal the type that its suffix or
  // its size calls for. A minus sign is never part of it; that is a separate operator.
  void LexNumber(Tok& t) {
    t.t = T::Number;
    if (s_[i_] == '&') {
      int base = (s_[i_ + 1] == 'H' || s_[i_ + 1] == 'h') ? 16 : 8;
      i_ += 2;
      std::uint64_t v = 0;
      int digits = 0;
      while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
        int d = std::isdigit(static_cast<unsigned char>(s_[i_])) ? s_[i_] - '0' : (std::tolower(s_[i_]) - 'a' + 10);
        // The loop accepts hexadecimal digits for both bases, so an 8 in an octal number is
        // reported here instead of ending the number.
        if (d >= base) Fail(line_, CompileMessage::SyntaxError);
        v = v * base + d;
        // Testing after each digit keeps v within 32 bits, so the next multiplication can't
        // overflow the 64-bit variable.
        if (v > 0xFFFFFFFFull) Fail(line_, CompileMessage::Overflow);
        ++digits;
        ++i_;
      }
      bool longSuffix = i_ < s_.size() && s_[i_] == '&';
      if (longSuffix || (i_ < s_.size() && s_[i_] == '%')) ++i_;
      // Values of up to 16 bits are taken as the bit pattern of an Integer: &HFFFF is -1, while
      // &HFFFF& is the Long 65535. Larger values are read the same way as a Long, so &HFFFFFFFF is
      // -1.
      if (!longSuffix && v <= 0xFFFF) t.lit = Value::Int(std::int16_t(std::uint16_t(v)));
      else t.lit = Value::Lng(std::int32_t(std::uint32_t(v)));
      return;
    }
    std::size_t b = i_;
    bool isFloat = false;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      isFloat = true;
      ++i_;
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E' || s_[i_] == 'd' || s_[i_] == 'D')) {
      // Looks ahead before accepting an exponent. Without a digit after the letter and optional
      // sign, i_ stays put and the letter is not part of the number.
      std::size_t j = i_ + 1;
      if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
      if (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) {
        isFloat = true;
        i_ = j;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
      }
    }
    std::string text = s_.substr(b, i_ - b);
    // The exponent may be written with D, so 1d3 is passed on as 1e3.
    for (char& ch : text)
      if (ch == 'd' || ch == 'D') ch = 'e';
    double d = orv::AtoF(text.c_str());
    char suffix = 0;
    if (i_ < s_.size() && std::strchr("%&!#@", s_[i_]) && (i_ + 1 >= s_.size() || !IsIdentChar(static_cast<unsigned char>(s_[i_ + 1])))) {
      // `x = 5 & "a"` has a blank before '&', so only a glued character is a suffix.
      suffix = s_[i_++];
    }
    // Integer and Long suffixes refuse a point or an exponent as well as values that are too
    // large, so 1.0% fails just as 32768% does.
    switch (suffix) {
      case '%': if (d > 32767 || isFloat) Fail(line_, CompileMessage::Overflow); t.lit = Value::Int(std::int16_t(d)); return;
      case '&': if (d > 2147483647.0 || isFloat) Fail(line_, CompileMessage::Overflow); t.lit = Value::Lng(std::int32_t(d)); return;
      case '!': t.lit = Value::Sng(float(d)); return;
      case '#': t.lit = Value::Dbl(d); return;
      case '@':  // a Currency holds up to 922,337,203,685,477.5807
        // The value is stored multiplied by 10000 in 64 bits, so the limit is tested on the scaled
        // number before it is converted.
        if (d * 10000 >= 9223372036854775808.0) Fail(line_, CompileMessage::Overflow);
        t.lit = Value::CurScaled(std::int64_t(RoundHalfEven(d * 10000)));
        return;
      default: break;
    }
    // Without a suffix, the smallest fitting type wins: 32767 is an Integer, 32768 a Long, and
    // 2147483648 or 1.0 a Double.
    if (isFloat || d > 2147483647.0) t.lit = Value::Dbl(d);
    else if (d <= 32767) t.lit = Value::Int(std::int16_t(d));
    else t.lit = Value::Lng(std::int32_t(d));
  }

  // Returns false without moving i_ when the text is no date, and the # then becomes an operator.
  // In #1, #2 the part between the signs starts with a digit but fits no pattern, so it is
  // refused.
  bool TryDate(Tok& t) {
    std::size_t j = s_.find('#', i_ + 1);
    std::size_t eol = s_.find_first_of("\r\n", i_);
    if (j == std::string::npos || (eol != std::string::npos && j > eol)) return false;
    std::string body = s_.substr(i_ + 1, j - i_ - 1);
    if (body.empty() || !std::isdigit(static_cast<unsigned char>(body[0]))) return false;
    // Date literals are written month/day/year as in the language; time parts optional.
    int mo = 0, da = 0, y = 0, h = 0, mi = 0, se = 0;
    double v;
    // At least three fields must be read, so the time may be left out or cut short: 1/2/2024 10:30
    // fills five and leaves the seconds at 0.
    if (std::sscanf(body.c_str(), "%d/%d/%d %d:%d:%d", &mo, &da, &y, &h, &mi, &se) >= 3) {
      v = DateFromParts(y, mo, da) + TimeFromParts(h, mi, se);
    } else if (std::sscanf(body.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &da, &h, &mi, &se) >= 3) {
      v = DateFromParts(y, mo, da) + TimeFromParts(h, mi, se);
    } else if (std::sscanf(body.c_str(), "%d:%d:%d", &h, &mi, &se) >= 2) {
      v = TimeFromParts(h, mi, se);
    } else {
      return false;
    }
    t.t = T::Date;
    t.lit = Value::Date(v);
    i_ = j + 1;
    return true;
  }

  // Held by reference, so the text must outlive the lexer. Tokenize meets this by using a
  // temporary lexer for a single call.
  const std::string& s_;
  std::size_t i_ = 0;
  // Starts at 1 and goes into every token and compile error.
  int line_ = 1;
};

}  // namespace

std::vector<Tok> Tokenize(const std::string& text) { return Lexer(text).Run(); }

}  // namespace orv::vba::detail
