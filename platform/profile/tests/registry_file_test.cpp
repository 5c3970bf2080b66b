/*
 * Checks the text form of the registry store: what the registry calls write to the file, and what
 * the parser makes of good, bad and damaged text. One test fixes the whole file byte for byte and
 * reads it back, one feeds the parser faulty lines directly with no file involved, and one puts
 * damaged files in the store's place and watches the next registry call repair them. Reading
 * yields a tree and a list of problems, and a faulty line costs that line, not the rest of the
 * text.
 */
#include "profile/config_dir.h"
#include "profile/registry.h"
#include "profile/registry_file.h"

#include "config_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using orv::registry::ReadRegistryText;
using orv::registry::WriteRegistryText;
using orv::test::ConfigFolderTest;
using orv::test::ReadWholeFile;
using orv::test::WriteWholeFile;

// The store file after the changes of RegistryFileTest.GoldenText, byte for byte.
const char kGolden[] =
    "ORVREG 1\n"
    "[HKEY_CLASSES_ROOT\\.cgd]\n"
    "@=sz:\"Orvantis.Grafico\"\n"
    "[HKEY_CURRENT_USER\\Software]\n"
    "[HKEY_CURRENT_USER\\Software\\Kov]\n"
    "[HKEY_CURRENT_USER\\Software\\Kov\\Orvantis 2.0]\n"
    "[HKEY_CURRENT_USER\\Software\\Kov\\Orvantis 2.0\\Inicio]\n"
    "\"CargarServidor\"=dword:00000001\n"
    "\"NombrePlantilla\"=sz:\"C:\\\\Plantillas\\\\a.lpl\"\n"
    "@=sz:\"defecto\"\n"
    "[HKEY_CURRENT_USER\\Software\\Kov\\Orvantis 2.0\\Rar%25o]%01 ñ]\n"
    "\"Comillas \\\"y\\\\\"=sz:\"línea 1\\nlínea 2\\r\\t\\x7f\\xff\\x00\"\n"
    "\"Arcs\"=binary:0001feff\n"
    "\"Multi\"=multi_sz:\"a\\x00b\\x00\\x00\"\n"
    "\"Expand\"=expand_sz:\"%HOME%/x\"\n"
    "\"Q\"=hex(11):0100000000000080\n"
    "\"Corto\"=hex(4):0102\n"
    "\"Vacio\"=binary:\n"
    "[HKEY_LOCAL_MACHINE]\n"
    "\"Raiz\"=dword:0000002a\n";

class RegistryFileTest : public ConfigFolderTest {};

// A text value with escapes of every kind, its final NUL included.
const char kOddText[] = "línea 1\nlínea 2\r\t\x7f\xff";
// Built with an explicit length, since sizeof counts the closing NUL; built from the pointer
// alone, the string would end before it.
const std::string kOdd(kOddText, sizeof kOddText);

// Stores exactly the bytes of the string under the given type, with no NUL added, so the caller
// decides whether a text carries one. A null name sets the default value. A failed assertion
// leaves this helper, not the test that called it.
void Set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
  ASSERT_EQ(RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS)
      << name;
}

TEST_F(RegistryFileTest, GoldenText) {
  HKEY key;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Inicio", &key), ERROR_SUCCESS);
  // The number's bytes in memory, lowest first: 1, 0, 0, 0 appears in the text as dword:00000001.
  Set(key, "CargarServidor", REG_DWORD, std::string("\1\0\0\0", 4));
  Set(key, "NombrePlantilla", REG_SZ, std::string("C:\\Plantillas\\a.lpl", 20));  // with its NUL
  // Stored without a NUL, yet the golden text shows it like NombrePlantilla, which has one: a
  // single final NUL is not written out.
  Set(key, nullptr, REG_SZ, "defecto");
  RegCloseKey(key);
  // In a key line, % becomes %25 and the byte 1 becomes %01, while ] and ñ stay as they are. The ]
  // inside the name must not end the key line early.
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Rar%o]\x01 ñ", &key), ERROR_SUCCESS);
  Set(key, "Comillas \"y\\", REG_SZ, kOdd + '\0');  // stored with the NUL of kOdd, without the one added
  Set(key, "Arcs", REG_BINARY, std::string("\x00\x01\xfe\xff", 4));
  Set(key, "Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
  Set(key, "Expand", REG_EXPAND_SZ, "%HOME%/x");
  // The golden text gives this type by its number, as hex(11), followed by the bytes in memory
  // order.
  Set(key, "Q", REG_QWORD, std::string("\x01\0\0\0\0\0\0\x80", 8));
  // Two bytes cannot fill the eight digits of the dword form, so the text falls back to hex(4),
  // which keeps both the type and the odd length.
  Set(key, "Corto", REG_DWORD, "\x01\x02");
  Set(key, "Vacio", REG_BINARY, "");
  RegCloseKey(key);
  // Set late but first in the file: the golden text puts the hives in a fixed order, whatever the
  // order of the changes. Keys made on the way to a deeper one, such as Software, get a line of
  // their own even without values.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".cgd", REG_SZ, "Orvantis.Grafico", 0), ERROR_SUCCESS);
  Set(HKEY_LOCAL_MACHINE, "Raiz", REG_DWORD, std::string("\x2a\0\0\0", 4));

  EXPECT_EQ(ReadWholeFile(StorePath()), kGolden);

  // Read back by a fresh store, every value comes back as it was set.
  ForgetStore();
  // The path differs in case from the one created, the Ñ included, and must still find the key.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\RAR%O]\x01 Ñ", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  char data[64];
  DWORD size = sizeof data, type = 0;
  ASSERT_EQ(RegQueryValueEx(key, "comillas \"Y\\", nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // Compared by length, so both final NULs have to come back, though the text shows just one \x00.
  EXPECT_EQ(std::string(data, size), kOdd + '\0');
  // The earlier query left the length of its value here; the full room has to be set again before
  // the next one.
  size = sizeof data;
  ASSERT_EQ(RegQueryValueEx(key, "Corto", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(std::string(data, size), "\x01\x02");
  RegCloseKey(key);

  // Reading and writing the text again changes nothing.
  auto read = ReadRegistryText(kGolden);
  EXPECT_TRUE(read.problems.empty());
  // Writing the parsed tree must give the same bytes, so the order of keys and values has to
  // survive the parsing.
  EXPECT_EQ(WriteRegistryText(read.tree), kGolden);
}

TEST(RegistryTextTest, BadLinesAreReportedAndSkipped) {
  // Each entry breaks one rule: three digits where a dword has eight, a digit that is not
  // hexadecimal, a sign, half a byte, a bad type number, a quote not closed or closed too early,
  // an unknown or short escape, an unknown type, a missing equals sign or value, no recognisable
  // form, an unknown hive, an open bracket, a bad percent escape.
  const char* badLines[] = {
      "\"x\"=dword:123",
      "\"x\"=dword:0000000g",
      "\"x\"=dword:-0000001",
      "\"x\"=binary:abc",
      "\"x\"=binary:zz",
      "\"x\"=hex(zz):00",
      "\"x\"=sz:\"sin cierre",
      "\"x\"=sz:\"a\"b",
      "\"x\"=sz:\"\\q\"",
      "\"x\"=sz:\"\\x4\"",
      "\"x\"=float:1",
      "\"x\"dword:00000001",
      "\"x\"=",
      "basura",
      "[HKEY_NADA\\x]",
      "[HKEY_CURRENT_USER\\x",
      "[HKEY_CURRENT_USER\\a%zz]",
  };
  for (const char* bad : badLines) {
    SCOPED_TRACE(bad);
    // The format line, the key and "antes" come first, so the bad line is the fourth. A new key
    // line follows it, so that "despues" has a key of its own even where the bad line was itself a
    // key line.
    std::string text = std::string("ORVREG 1\n[HKEY_CURRENT_USER\\K]\n\"antes\"=dword:00000001\n") + bad +
                       "\n[HKEY_CURRENT_USER\\K2]\n\"despues\"=dword:00000002\n";
    auto read = ReadRegistryText(text);
    ASSERT_EQ(read.problems.size(), 1u);
    // rfind from position 0 matches at the start alone, so the message has to begin with the line
    // number.
    EXPECT_EQ(read.problems[0].rfind("line 4: ", 0), 0u) << read.problems[0];
    auto* k = read.tree.Find(orv::registry::kCurrentUser, {"K"});
    auto* k2 = read.tree.Find(orv::registry::kCurrentUser, {"K2"});
    ASSERT_TRUE(k && k2);
    EXPECT_TRUE(k->FindValue("antes"));
    EXPECT_FALSE(k->FindValue("x"));
    EXPECT_TRUE(k2->FindValue("despues"));
  }

  // No format line; a value before any key; CR LF line ends, comments and blank lines are fine.
  auto read = ReadRegistryText("\"suelto\"=dword:00000001\r\n; nota\r\n\r\n[HKCU\\K]\r\n@=sz:\"ok\"\r\n");
  ASSERT_EQ(read.problems.size(), 2u);
  EXPECT_EQ(read.problems[0].rfind("line 1: ", 0), 0u);
  EXPECT_EQ(read.problems[1].rfind("line 1: ", 0), 0u);
  auto* k = read.tree.Find(orv::registry::kCurrentUser, {"K"});
  ASSERT_TRUE(k && k->FindValue(""));
  // The @ value is found under the empty name.
  EXPECT_EQ(k->FindValue("")->data, "ok");
  // An empty text has no format line either, but counts as an empty store rather than a faulty
  // one.
  EXPECT_TRUE(ReadRegistryText("").problems.empty());
}

TEST_F(RegistryFileTest, DamagedStoreIsKeptAsideAndRepaired) {
  const std::string damaged =
      "ORVREG 1\n"
      "[HKEY_CURRENT_USER\\Software\\Kov\\Orvantis 2.0\\Acceso]\n"
      "\"Usuario\"=sz:\"juan\"\n"
      "\"Roto\"=sz:\"sin cier\n"
      "[HKEY_CURRENT_USER\\Software\\Kov\\Orvantis 2.0\\Tip]\n"
      "\"StartUp\"=dword:00000001\n";
  // The file is written by hand before any registry call, so the folder has to be made first.
  ASSERT_TRUE(orv::detail::MakeConfigDirectory().size());
  WriteWholeFile(StorePath(), damaged);

  // The first registry call loads the store and reports the damage on stderr, so the capture has
  // to be in place before it.
  testing::internal::CaptureStderr();
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Tip", 0, KEY_READ, &key), ERROR_SUCCESS);
  std::string message = testing::internal::GetCapturedStderr();
  DWORD value = 0, size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "StartUp", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  RegCloseKey(key);

  EXPECT_NE(message.find("damaged"), std::string::npos) << message;
  EXPECT_NE(message.find("line 4"), std::string::npos) << message;
  EXPECT_NE(message.find(StorePath() + ".damaged"), std::string::npos) << message;
  // The damaged file is kept as it was; the store holds what could be read.
  EXPECT_EQ(ReadWholeFile(StorePath() + ".damaged"), damaged);
  std::string repaired = ReadWholeFile(StorePath());
  EXPECT_TRUE(ReadRegistryText(repaired).problems.empty());
  EXPECT_NE(repaired.find("\"Usuario\"=sz:\"juan\""), std::string::npos);
  EXPECT_EQ(repaired.find("Roto"), std::string::npos);

  // A second damage never overwrites the first copy. Here the file is not text at all.
  std::string garbage;
  // As 7 and 256 share no factor, the 1024 steps run through all 256 byte values four times, NUL
  // and line ends among them.
  for (int i = 0; i < 1024; ++i) garbage += static_cast<char>(i * 7 % 256);
  WriteWholeFile(StorePath(), garbage);
  testing::internal::CaptureStderr();
  // Nothing could be read from this file, so the store is now empty and the key from the first
  // half is gone. The new damage is noticed without ForgetStore.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kov", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find(StorePath() + ".damaged.2"), std::string::npos) << message;
  EXPECT_EQ(ReadWholeFile(StorePath() + ".damaged"), damaged);
  EXPECT_EQ(ReadWholeFile(StorePath() + ".damaged.2"), garbage);

  // The repaired store takes changes as usual.
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Kov", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(ReadRegistryText(ReadWholeFile(StorePath())).problems.empty());
}

}  // namespace
