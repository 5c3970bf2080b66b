/*
 * Checks how CIniFile reads, edits and writes ini text, and how the profile functions read a
 * single value or list names. Files are prepared in scratch folders as exact bytes and compared
 * the same way after writing, which covers Windows-1252, UTF-8 with a byte order mark, and line
 * ends. Edits made in memory are checked through GetText, where comments, order and untouched
 * lines must survive.
 */
#include "utilkit/inifile.h"

#include "base/codepage.h"
#include "testsupport/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::test::ScratchFolder;

// "Config.ini" as the installer writes it: Windows-1252 bytes, CR LF.
const std::string kConfigIni =
    "; Configuración de la edición\r\n"
    "[Version]\r\n"
    "ID = 12\r\n"
    "NAME = Edición España\r\n"
    "\r\n"
    "[WEB]\r\n"
    "URLParam=  345  \r\n"
    "# comentario\r\n"
    "\r\n"
    "[Advertising]\r\n"
    "URLParam = \"  con blancos  \"\r\n";

TEST(IniFileTest, ReadsConfigIni) {
  ScratchFolder scratch;
  CIniFile ini(scratch.Write("Datos/General/Config.ini", orv::Utf8ToCp1252(kConfigIni)).c_str());
  ASSERT_TRUE(ini.ReadFile());
  EXPECT_EQ(ini.GetValue("Version", "ID"), "12");
  EXPECT_EQ(ini.GetValueI("Version", "ID"), 12);
  EXPECT_EQ(ini.GetValue("Version", "NAME"), "Edición España");
  // Section and key names match whatever their case.
  EXPECT_EQ(ini.GetValue("version", "name"), "Edición España");
  EXPECT_EQ(ini.GetValue("WEB", "URLParam"), "345");
  // Blanks around a bare value are trimmed, as in 345 above; quotes keep the blanks inside and are
  // themselves removed.
  EXPECT_EQ(ini.GetValue("Advertising", "URLParam"), "  con blancos  ");
  EXPECT_EQ(ini.GetValue("Advertising", "Otro", "def"), "def");
  EXPECT_EQ(ini.GetValue("Nada", "ID", "def"), "def");
  EXPECT_EQ(ini.GetValueI("Nada", "ID", -3), -3);
  EXPECT_EQ(ini.GetSectionNames(), (std::vector<CString>{"Version", "WEB", "Advertising"}));
  EXPECT_EQ(ini.GetNumSections(), 3);
  EXPECT_EQ(ini.GetSectionName(1), "WEB");
  // Indexes run from 0, so 3 is one past the last section and gives an empty name.
  EXPECT_EQ(ini.GetSectionName(3), "");
  EXPECT_EQ(ini.GetNumKeys("version"), 2);
  EXPECT_EQ(ini.GetKeyNames("Version"), (std::vector<CString>{"ID", "NAME"}));

  // Written back unchanged, byte for byte.
  ASSERT_TRUE(ini.WriteFile());
  // Lines nobody set keep their own spacing, such as "ID = 12"; rewriting them as "ID=12" would
  // break this comparison.
  EXPECT_EQ(ScratchFolder::Read(ini.GetPath().Str()), orv::Utf8ToCp1252(kConfigIni));
}

TEST(IniFileTest, RoundTripWithAccentsAndChanges) {
  ScratchFolder scratch;
  const std::string path = scratch / "prueba.ini";
  CIniFile out(path.c_str());
  EXPECT_TRUE(out.SetValue("Sección", "Año", "Ñandú €"));
  EXPECT_TRUE(out.SetValueI("Sección", "Número", -42));
  EXPECT_TRUE(out.SetValueF("Datos", "Precio", 12.345, 2));
  EXPECT_TRUE(out.SetValue("Datos", "Vacío", ""));
  EXPECT_TRUE(out.SetValue("Datos", "Comillas", "\"entre comillas\""));
  // The empty section name stands for the lines before the first header, so this key comes first
  // in the file although it is set last.
  EXPECT_TRUE(out.SetValue("", "Suelto", "antes de las secciones"));
  ASSERT_TRUE(out.WriteFile());
  // The euro sign is byte 80 in Windows-1252. The literal is split after \xD1 because the
  // following "a" would otherwise be read as another hex digit. The value that has its own quotes
  // gets a second pair, since reading takes one pair off.
  const std::string expected =
      "Suelto=antes de las secciones\r\n"
      "[Secci\xF3n]\r\n"
      "A\xF1o=\xD1" "and\xFA \x80\r\n"
      "N\xFAmero=-42\r\n"
      "[Datos]\r\n"
      "Precio=12.35\r\n"
      "Vac\xEDo=\r\n"
      "Comillas=\"\"entre comillas\"\"\r\n";
  EXPECT_EQ(ScratchFolder::Read(path), expected);

  CIniFile in(path.c_str());
  ASSERT_TRUE(in.ReadFile());
  // Case is ignored for accented letters too, not just for ASCII.
  EXPECT_EQ(in.GetValue("SECCIÓN", "año"), "Ñandú €");
  EXPECT_EQ(in.GetValueI("sección", "NÚMERO"), -42);
  EXPECT_DOUBLE_EQ(in.GetValueF("Datos", "Precio"), 12.35);
  // A key that is present with an empty value returns that empty value; the default is for missing
  // keys.
  EXPECT_EQ(in.GetValue("Datos", "Vacío", "x"), "");
  EXPECT_EQ(in.GetValue("Datos", "Comillas"), "\"entre comillas\"");
  EXPECT_EQ(in.GetValue("", "Suelto"), "antes de las secciones");
}

TEST(IniFileTest, EditingKeepsCommentsAndOrder) {
  CIniFile ini;
  ini.SetText(
      "; cabecera\n"
      "[A]\n"
      "; sobre uno\n"
      "uno = 1\n"
      "linea sin igual\n"
      "dos=2\n"
      "\n"
      "[B]\n"
      "; vacía\n"
      "\n"
      "[A]\n"
      "uno = duplicado\n");
  EXPECT_EQ(ini.GetValue("A", "uno"), "1");  // the first section and key count
  // The key is found as UNO but keeps its spelling in the file; the changed line loses the blanks
  // around "=".
  EXPECT_TRUE(ini.SetValue("a", "UNO", "uno"));
  // A new key goes after the last used line of its section, ahead of the blank line that separates
  // it from the next one.
  EXPECT_TRUE(ini.SetValue("A", "tres", "3"));
  EXPECT_TRUE(ini.SetValue("B", "x", "y"));
  // With FALSE as the last argument, neither a section nor a key is created, but an existing key
  // such as dos is still changed.
  EXPECT_FALSE(ini.SetValue("C", "z", "1", FALSE));
  EXPECT_FALSE(ini.SetValue("A", "nuevo", "1", FALSE));
  EXPECT_TRUE(ini.SetValue("A", "dos", "dos", FALSE));
  EXPECT_TRUE(ini.SetValue("C", "z", "1"));
  EXPECT_EQ(ini.GetText(),
            "; cabecera\r\n"
            "[A]\r\n"
            "; sobre uno\r\n"
            "uno=uno\r\n"
            "linea sin igual\r\n"
            "dos=dos\r\n"
            "tres=3\r\n"
            "\r\n"
            "[B]\r\n"
            "; vacía\r\n"
            "x=y\r\n"
            "\r\n"
            "[A]\r\n"
            "uno = duplicado\r\n"
            "[C]\r\n"
            "z=1\r\n");
  EXPECT_TRUE(ini.DeleteValue("A", "dos"));
  EXPECT_FALSE(ini.DeleteValue("A", "dos"));
  EXPECT_TRUE(ini.DeleteSection("b"));
  EXPECT_FALSE(ini.DeleteSection("b"));
  // Two [A] headers remain in the text, yet the name is listed once.
  EXPECT_EQ(ini.GetSectionNames(), (std::vector<CString>{"A", "C"}));
  EXPECT_FALSE(ini.HasKey("A", "dos"));
}

TEST(IniFileTest, RefusesNamesThatCannotBeWritten) {
  CIniFile ini;
  EXPECT_FALSE(ini.SetValue("S", "", "v"));
  EXPECT_FALSE(ini.SetValue("S", "a=b", "v"));
  EXPECT_FALSE(ini.SetValue("S]", "k", "v"));
  EXPECT_FALSE(ini.SetValue("S", "k", "dos\nlíneas"));
  // A refused call leaves nothing behind, not even the header of section S.
  EXPECT_EQ(ini.GetText(), "");
}

TEST(IniFileTest, Utf8FilesKeepTheirForm) {
  ScratchFolder scratch;
  // The byte order mark marks the text as UTF-8. It must be written back, and the emoji, which
  // Windows-1252 cannot hold, must survive; the line feeds still become CR LF.
  const std::string text = "\xEF\xBB\xBF[Sección]\nclave=😀 ñ\n";
  CIniFile ini(scratch.Write("utf8.ini", text).c_str());
  ASSERT_TRUE(ini.ReadFile());
  EXPECT_EQ(ini.GetValue("sección", "clave"), "😀 ñ");
  ASSERT_TRUE(ini.WriteFile());
  EXPECT_EQ(ScratchFolder::Read(ini.GetPath().Str()), "\xEF\xBB\xBF[Sección]\r\nclave=😀 ñ\r\n");
}

TEST(IniFileTest, FilesThatCannotBeRead) {
  ScratchFolder scratch;
  CIniFile ini((scratch / "no-existe.ini").c_str());
  // Gives the failed read something to drop.
  ini.SetValue("A", "b", "c");
  EXPECT_FALSE(ini.ReadFile());
  EXPECT_FALSE(ini.HasSection("A"));  // nothing held after a failed read
  CIniFile folder(scratch.path().c_str());
  EXPECT_FALSE(folder.ReadFile());
  CIniFile unnamed;
  EXPECT_FALSE(unnamed.ReadFile());
  EXPECT_FALSE(unnamed.WriteFile());
}

TEST(IniFileTest, PrivateProfileReads) {
  ScratchFolder scratch;
  const std::string url = scratch.Write("Favoritos/Bolsa.url",
                                        "[DEFAULT]\r\nBASEURL=http://a/\r\n[InternetShortcut]\r\nURL=http://ejemplo.es/p\xE1gina\r\n");
  char buffer[2048];
  // The count is in UTF-8 bytes without the closing zero: 18 up to the last slash, then 7 for
  // "página", whose accented letter takes two.
  EXPECT_EQ(GetPrivateProfileString("InternetShortcut", "URL", "", buffer, sizeof buffer, url.c_str()), 25u);
  EXPECT_STREQ(buffer, "http://ejemplo.es/página");
  EXPECT_EQ(orv::ReadProfileFileString(url.c_str(), "internetshortcut", "url"), "http://ejemplo.es/página");

  // Cut to the buffer, never inside a character.
  char small[22];
  // A buffer of 22 leaves 21 bytes for text, just enough for both bytes of the accented letter.
  EXPECT_EQ(GetPrivateProfileString("InternetShortcut", "URL", "", small, sizeof small, url.c_str()), 21u);
  EXPECT_STREQ(small, "http://ejemplo.es/p\xC3\xA1");
  char smaller[21];
  // With 20 bytes of room only half of that letter would fit, so the text stops at 19.
  EXPECT_EQ(GetPrivateProfileString("InternetShortcut", "URL", "", smaller, sizeof smaller, url.c_str()), 19u);
  EXPECT_STREQ(smaller, "http://ejemplo.es/p");

  // Defaults.
  EXPECT_EQ(GetPrivateProfileString("InternetShortcut", "Icono", "def", buffer, sizeof buffer, url.c_str()), 3u);
  EXPECT_STREQ(buffer, "def");
  // A null default counts as an empty text when the file is missing.
  EXPECT_EQ(GetPrivateProfileString("InternetShortcut", "URL", nullptr, buffer, sizeof buffer,
                                    (scratch / "falta.url").c_str()),
            0u);
  EXPECT_STREQ(buffer, "");

  // Lists of sections and keys.
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, url.c_str()), 25u);
  // Each name ends in a zero and the list in one more. The count leaves that last one out: 8 + 17
  // = 25, hence 26 bytes compared.
  EXPECT_EQ(std::string(buffer, 26), std::string("DEFAULT\0InternetShortcut\0\0", 26));
  EXPECT_EQ(GetPrivateProfileString("DEFAULT", nullptr, "", buffer, sizeof buffer, url.c_str()), 8u);
  EXPECT_EQ(std::string(buffer, 9), std::string("BASEURL\0\0", 9));
}

}  // namespace
