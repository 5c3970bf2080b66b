// A settings file (CIniFile) read from any bytes, as the program reads "Config.ini": every section
// and key looked up, and the text it would write back reads again into the same text, sections,
// keys and values.
#include "fuzz.h"

#include "utilkit/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("Config.ini", orv::fuzz::Text(data, size));
  CIniFile ini(CString(path.c_str()));
  if (!ini.ReadFile()) return 0;
  const std::vector<CString> sections = ini.GetSectionNames();
  for (std::size_t s = 0; s < sections.size() && s < 64; ++s) {
    for (const CString& key : ini.GetKeyNames(sections[s])) {
      ini.GetValue(sections[s], key);
      ini.GetValueI(sections[s], key);
      ini.GetValueF(sections[s], key);
    }
  }
  // What WriteFile would write, read again as ReadFile reads a file.
  CIniFile again;
  again.SetText(ini.GetText());
  orv::fuzz::Check(again.GetText() == ini.GetText(), "a settings file written reads back differently");
  orv::fuzz::Check(again.GetSectionNames() == sections, "a settings file written reads back with other sections");
  for (const CString& section : sections)
    for (const CString& key : ini.GetKeyNames(section))
      orv::fuzz::Check(again.GetValue(section, key) == ini.GetValue(section, key),
                       "a settings file written reads back with another value");
  return 0;
}
