// CCmdGenerator: command strings of numbered fields.
//
// Charts, sheets, chart objects and workspace entries keep their state as command strings, and
// chart (.cgd) and workspace (.fgw) files store them, so the text below is a file format.
//
// ---- The text ------------------------------------------------------------------------------------
//
// A command text is a run of records, each ending with ';'. A ';' never occurs inside a record
// (every value escapes it), so the texts of several generators written one after the other are
// again a command text, and a reader that meets a damaged record goes on at the next ';'.
//
//   field record    <id>=<value>;
//   header record   *<format>,<command id>,<text1>,<text2>,<text3>;
//
// - <id>, <format> and <command id> are decimal numbers of an int: an optional '-' and 1 to 10
//   digits, nothing else.
// - <value> is every character after the first '=' up to the ';', escaped as below. Numbers are
//   written as printf writes them: "%d" for the integer forms (unsigned ones "%u"), "%.*f" with
//   '.' as decimal point for a double with decimals.
// - The three header texts are escaped as values, and each ',' inside them is written "\c".
// - Escapes, always a '\' followed by a letter or a second '\' (never by ';'):
//     \\  a backslash           \s  ';'              \c  ','
//     \r  carriage return       \n  line feed        \t  tab
//     \xHH     any other byte below 0x20, 0x7F, and each byte that is not part of well-formed
//              UTF-8 (HH: two hex digits, any case)
//     \u{H..}  a character that has no Windows-1252 byte (1 to 6 hex digits), so the text goes
//              through the Windows-1252 conversion of archives and files without loss
//   Every other character stands for itself, quotes, '=' and ',' in values included.
// - The writer adds nothing else: no blanks, no line breaks. The reader also skips blanks, tabs,
//   CR and LF in front of a record, and empty records (";;").
//
// Examples (golden texts of the tests):
//   NewCommand(1, 100, "", "", "")            ->  *1,100,,,;
//   Add(800, "Hoja 1")                        ->  800=Hoja 1;
//   Add(318, 12.5, 5)                         ->  318=12.50000;
//   Add(74, "a;b\\c\r\nd")                    ->  74=a\sb\\c\r\nd;
//
// ---- Reading --------------------------------------------------------------------------------------
//
// GetNextCampo walks the fields of the text in the order written, repeated ids included, and skips
// header records. The walk is the same whether the header and the fields came from one generator or
// were written one after the other by several: a header-only text followed by a fields-only text
// reads as one command. Each reader takes the ids it knows and ignores the others.
//
// A damaged record never stops the walk and never makes it loop: a record with a malformed id, no
// '=', an unknown or cut escape, is skipped up to its ';'. A last record without its ';' (a cut
// text) is not read: its value may have lost characters.
//
// ---- Lists ----------------------------------------------------------------------------------------
//
// A list value (the extra values of a catalog parameter) is one field whose value holds the items,
// each item followed by '|'; inside an item '\' is written "\\" and '|' is written "\p", and the
// field value is then escaped as any other. So ["a", "", "b|c"] is the value "a||b\pc|" and the
// record "<id>=a||b\\pc|;". An empty list is an empty value. AddList/SplitList build and read it;
// the catalog-variant forms build on them.
//
// A variant list (AddVariant, Get) is a list whose items are "<type>:<value>": the VARTYPE in
// decimal, then the value: integers and booleans in decimal (a boolean 0 or 1), doubles, floats and
// dates with "%.17g" ('.' as decimal point), currency as its 64-bit integer, texts as they are,
// empty and null with no value. ["3:42|", "5:1.5|", "8:Cierre|"] are a VT_I4 42, a VT_R8 1.5 and
// a VT_BSTR "Cierre". Other types (arrays, objects, references) cannot be written.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"
#include "yrbcore/catvariant.h"

#include <string>
#include <string_view>
#include <vector>

class CCmdGenerator {
 public:
  // `format` is the format that GetFormat reports while the text has no header.
  explicit CCmdGenerator(int format = 0);

  // Starts a new command: the text becomes the header record alone.
  void NewCommand(int format, int id, const CString& text1, const CString& text2, const CString& text3);

  // Appends a field. The integer forms are written in decimal; the double form with `decimals`
  // digits after '.' (0 to 30; printf rounding).
  void Add(int field, int value);
  void Add(int field, long value);
  void Add(int field, long long value);
  void Add(int field, unsigned int value);
  void Add(int field, unsigned long value);
  void Add(int field, unsigned long long value);
  void Add(int field, double value, int decimals);
  void Add(int field, const CString& value);
  void Add(int field, const char* value) { Add(field, CString(value)); }
  // A double needs its number of decimals.
  void Add(int field, double value) = delete;
  void Add(int field, float value) = delete;

  // Appends a list field (see Lists above).
  void AddList(int field, const std::vector<CString>& items);
  // The items of a list value (the value text GetNextCampo hands back). A value that does not end
  // with '|' has lost its end: its last, unfinished item is dropped.
  static std::vector<CString> SplitList(const CString& value);

  // Appends a variant list field (see Lists above). FALSE, and nothing appended, when a value is of
  // a type the list cannot carry.
  BOOL AddVariant(int field, const CArray<CCatVariant>& values);
  // Reads the variant list of the first field `field` at or after `position` (a byte offset, as
  // GetNextCampo takes it) into `values` (replaced). 1 when the field was found and every item read;
  // 0 otherwise, `values` then unchanged.
  int Get(int field, CArray<CCatVariant>& values, int position = 0) const;

  // The whole command text.
  CString GetCommand() const { return m_text; }
  // Takes a command text: its first header record (if any) sets the header values, and the fields
  // are then read with GetNextCampo. Fields added afterwards are appended to it.
  void SetCommand(const CString& text);

  // The header of the text: the command id, -1 when the text has no header record.
  int GetIDCommand() const { return m_id; }
  // The header's format; the constructor's format while the text has no header.
  int GetFormat() const { return m_format; }
  // The header's texts (1 to 3); empty without a header or for another number.
  CString GetTexto(int number) const;

  // Reads the field that starts at or after `position` (a byte offset into the text; 0 for the
  // first field): its id as text and its value, unescaped. Returns 1 and moves `position` past the
  // field; returns 0 (position at the end of the text) when no field is left.
  int GetNextCampo(int& position, CString& fieldId, CString& value) const;

  // Empties the text and forgets the header.
  void Reset();

 private:
  void AppendField(int field, std::string_view value);

  int m_initialFormat;
  int m_format;
  int m_id = -1;
  CString m_texts[3];
  CString m_text;
};

namespace orv::cmd {

// The escaped form of a value (header texts also escape ',').
std::string EscapeValue(std::string_view value, bool headerText = false);
// Undoes EscapeValue. False (and `out` unspecified) when the text holds a malformed escape.
bool UnescapeValue(std::string_view text, std::string& out);

}  // namespace orv::cmd
