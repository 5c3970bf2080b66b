/*
 * Checks the registry calls against a store kept in a file: sizes and error codes, names without
 * regard to case, enumeration order, deletion, handles and their rights, file modes, and when
 * changes reach the disk. The fixture's helpers create keys, set values and list subkeys, and hand
 * their keys to the tests, which close them. Sizes go both ways through one variable, the room on
 * the way in and the length on the way out, so many steps set it again before a call. The later
 * tests look at the store file itself, by its mode, its text or its inode number, to tell whether
 * and how it was written.
 */
#include "profile/registry.h"

#include "config_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

using orv::test::ConfigFolderTest;

class RegistryTest : public ConfigFolderTest {
 protected:
  // Opens the key or creates it with the keys above it, with full access. A failure is recorded
  // but does not stop the test, and the result is then whatever the call left, null at first. The
  // caller has to close the key. Pass a disposition to learn whether the key was new.
  HKEY Create(HKEY parent, const char* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                             disposition),
              ERROR_SUCCESS)
        << path;
    return key;
  }
  // Stores the text with its final NUL, so "abc" takes four bytes.
  static void SetText(HKEY key, const char* name, const char* text) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(std::strlen(text) + 1)),
              ERROR_SUCCESS);
  }
  static void SetDword(HKEY key, const char* name, DWORD value) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
  }
  // Asks for index 0, 1, 2 and so on until the registry reports no more items. Another error also
  // ends the loop, which would otherwise never stop if it came back at every index. The names come
  // in the registry's own order, unsorted here, so that tests can check that order.
  static std::vector<std::string> SubkeyNames(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
      // Set anew in each round, because the call replaces the room with the length of the name,
      // not counting its NUL.
      DWORD length = sizeof name;
      LONG r = RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (r == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(r, ERROR_SUCCESS);
      if (r != ERROR_SUCCESS) break;
      EXPECT_EQ(length, std::strlen(name));
      names.emplace_back(name);
    }
    return names;
  }
};

TEST_F(RegistryTest, QueryValueSizeProtocol) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Prueba");
  SetText(key, "ConNul", "abc");
  // Three bytes without a NUL; the table below still expects four, because the query has to end a
  // text that was stored without one.
  ASSERT_EQ(RegSetValueEx(key, "SinNul", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
  SetDword(key, "Numero", 0x01020304);
  const BYTE block[5] = {0, 1, 2, 0, 255};
  ASSERT_EQ(RegSetValueEx(key, "Bloque", 0, REG_BINARY, block, sizeof block), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Vacio", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);

  // What a query has to report for each value stored above.
  struct Case {
    const char* name;
    DWORD type;
    std::string bytes;  // what a large enough buffer receives
  } cases[] = {
      {"ConNul", REG_SZ, std::string("abc\0", 4)},
      {"SinNul", REG_SZ, std::string("abc\0", 4)},
      {"Numero", REG_DWORD, std::string("\x04\x03\x02\x01", 4)},
      {"Bloque", REG_BINARY, std::string("\x00\x01\x02\x00\xff", 5)},
      {"Vacio", REG_BINARY, std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto need = static_cast<DWORD>(c.bytes.size());
    // 99 is none of the types in the table, so a call that left the type alone would be caught.
    DWORD type = 99, size = 0;
    // No buffer: the size.
    ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, need);
    // A buffer one byte short: ERROR_MORE_DATA, the size needed, nothing written.
    if (need > 0) {
      std::vector<BYTE> small(need - 1 + 1, 0xCC);  // one spare byte to catch a write past the room
      // For "abc" with its NUL, need is 4: the buffer has 4 bytes but the call is told of 3, so a
      // write of the full value would show in the last one.
      size = need - 1;
      type = 99;
      EXPECT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, small.data(), &size), ERROR_MORE_DATA);
      EXPECT_EQ(size, need);
      EXPECT_EQ(type, c.type);
      // Not even the part that would have fitted may be written.
      EXPECT_EQ(small, std::vector<BYTE>(need, 0xCC));
    }
    // A roomy buffer: the bytes and their size.
    std::vector<BYTE> buffer(need + 10, 0xCC);
    size = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, need);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), size), c.bytes);
    // The first byte past the value keeps its filler; for the empty value that is the very first
    // byte of the buffer.
    EXPECT_EQ(buffer[need], 0xCC);
  }

  BYTE byte;
  DWORD size = 1;
  EXPECT_EQ(RegQueryValueEx(key, "Falta", nullptr, nullptr, &byte, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);  // no default
  // A buffer without a size is refused, since its room is unknown. With neither, as in the next
  // line, the call just tells whether the value exists.
  EXPECT_EQ(RegQueryValueEx(key, "ConNul", nullptr, nullptr, &byte, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueEx(key, "ConNul", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);  // it exists
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  DWORD disposition = 0;
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Gráficos", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  SetText(key, "NombreFuente", "Arial");
  RegCloseKey(key);

  // The accented letter differs in case too, so comparing ASCII letters alone would create a
  // second key here instead of opening the first.
  key = Create(HKEY_CURRENT_USER, "SOFTWARE\\kov\\ORVANTIS 2.0\\GRÁFICOS", &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  char text[32];
  DWORD size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "NOMBREFUENTE", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "Arial");
  SetText(key, "nombrefuente", "Tahoma");  // replaces the value, keeps its name
  RegCloseKey(key);

  HKEY kov;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\KOV\\orvantis 2.0", 0, KEY_READ, &kov), ERROR_SUCCESS);
  // The key keeps the spelling it was created with, although it was opened since in capitals.
  EXPECT_EQ(SubkeyNames(kov), std::vector<std::string>{"Gráficos"});
  char name[64];
  DWORD nameLength = sizeof name, type = 0;
  HKEY graficos;
  ASSERT_EQ(RegOpenKeyEx(kov, "gráficos", 0, KEY_READ, &graficos), ERROR_SUCCESS);
  size = sizeof text;
  ASSERT_EQ(RegEnumValue(graficos, 0, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "NombreFuente");
  EXPECT_STREQ(text, "Tahoma");
  RegCloseKey(graficos);
  RegCloseKey(kov);

  // A trailing or doubled separator names the same key.
  HKEY same;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Kov\\Orvantis 2.0\\Gráficos\\", 0, KEY_READ, &same),
            ERROR_SUCCESS);
  RegCloseKey(same);
}

TEST_F(RegistryTest, EnumerationOrder) {
  HKEY typeLib = Create(HKEY_CLASSES_ROOT, "TypeLib\\{5A0F1C22-0000-4D2B-9D4C-000000000001}");
  // Created out of order on purpose. As text, 1.1 comes before 10.0 because the dot sorts before
  // the digit 0, and 10.0 comes before 2.0.
  for (const char* version : {"2.0", "1.0", "10.0", "1.1"}) RegCloseKey(Create(typeLib, version));
  HKEY mixed = Create(HKEY_CURRENT_USER, "Software\\Orden");
  for (const char* name : {"b", "A", "c", "B2", "á"}) RegCloseKey(Create(mixed, name));

  // Subkeys: sorted by name without regard to case, whatever the order of creation.
  EXPECT_EQ(SubkeyNames(typeLib), (std::vector<std::string>{"1.0", "1.1", "10.0", "2.0"}));
  // b precedes B2 although a plain byte order would put the capital first; á follows c instead of
  // standing beside A, so this is not a dictionary order.
  EXPECT_EQ(SubkeyNames(mixed), (std::vector<std::string>{"A", "b", "B2", "c", "á"}));

  // Values: in the order they were first set; setting one again does not move it.
  SetDword(mixed, "Zeta", 1);
  SetDword(mixed, "Alfa", 2);
  // A null name sets the default value, which the enumeration below reports in its turn with an
  // empty name.
  SetText(mixed, nullptr, "por defecto");
  SetDword(mixed, "Zeta", 3);
  std::vector<std::string> names;
  char name[32];
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    LONG r = RegEnumValue(mixed, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    // The length handed back leaves out the NUL, so it can build the string directly.
    names.emplace_back(name, length);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "Alfa", ""}));

  // Names that do not fit; the older RegEnumKey form.
  char tiny[2];
  DWORD length = sizeof tiny;
  // Index 2 is 10.0 in sorted order, and two bytes cannot hold it.
  EXPECT_EQ(RegEnumKeyEx(typeLib, 2, tiny, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // The room counts the NUL: the four characters of 10.0 need exactly 5, and 4 is refused below.
  // With four subkeys, index 4 is the first past the end.
  EXPECT_EQ(RegEnumKey(typeLib, 2, name, 5), ERROR_SUCCESS);
  EXPECT_STREQ(name, "10.0");
  EXPECT_EQ(RegEnumKey(typeLib, 2, name, 4), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKey(typeLib, 4, name, sizeof name), ERROR_NO_MORE_ITEMS);

  DWORD subKeys = 0, values = 0, longestKey = 0, longestName = 0, longestData = 0;
  // Name lengths leave out the NUL: 2 for B2, 4 for Zeta and Alfa. Data lengths are the stored
  // bytes, so the text of 11 characters counts 12 with its NUL, more than the 4 of a number.
  ASSERT_EQ(RegQueryInfoKey(mixed, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, &values, &longestName,
                            &longestData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 5u);
  EXPECT_EQ(longestKey, 2u);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(longestName, 4u);
  EXPECT_EQ(longestData, sizeof "por defecto");
  RegCloseKey(typeLib);
  RegCloseKey(mixed);
}

TEST_F(RegistryTest, DeletingKeys) {
  // This handle stays open through the whole test; the keys made below it are closed at once and
  // later named by their path from here.
  HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Graficos\\Objects\\OG_GanFibVel");
  RegCloseKey(Create(parent, "Retrocesos\\Predeterminados"));
  RegCloseKey(Create(parent, "AngResistencia"));

  // A key with subkeys cannot be deleted by RegDeleteKey; it stays as it was.
  EXPECT_EQ(RegDeleteKey(parent, "Retrocesos"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SubkeyNames(parent), (std::vector<std::string>{"AngResistencia", "Retrocesos"}));
  // A path deletes its last key and nothing above it, so Retrocesos remains, now without subkeys,
  // and can go in the next step.
  EXPECT_EQ(RegDeleteKey(parent, "retrocesos\\predeterminados"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(parent, "Retrocesos"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(parent, "Retrocesos"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);  // a hive
  // Null is an error here, whereas RegDeleteTree takes it to mean the contents of the key itself.
  EXPECT_EQ(RegDeleteKey(parent, nullptr), ERROR_INVALID_PARAMETER);

  // RegDeleteTree takes everything below.
  RegCloseKey(Create(parent, "Arcos\\Predeterminados\\Mas"));
  EXPECT_EQ(RegDeleteTree(parent, "ARCOS"), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(parent), std::vector<std::string>{"AngResistencia"});
  EXPECT_EQ(RegDeleteTree(parent, "Arcos"), ERROR_FILE_NOT_FOUND);
  // With no subkey it empties the key and keeps it.
  SetDword(parent, "Valor", 1);
  EXPECT_EQ(RegDeleteTree(parent, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(SubkeyNames(parent).empty());
  // Both the subkeys and the values are gone, but the handle still works: the answer is a missing
  // value, not a deleted key.
  EXPECT_EQ(RegQueryValueEx(parent, "Valor", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegFlushKey(parent), ERROR_SUCCESS);

  // Values.
  SetDword(parent, "Valor", 1);
  EXPECT_EQ(RegDeleteValue(parent, "VALOR"), ERROR_SUCCESS);
  // The deletion in capitals removed this very value, so a second one finds nothing.
  EXPECT_EQ(RegDeleteValue(parent, "Valor"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);
}

TEST_F(RegistryTest, HandlesAndRights) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Handles");
  HKEY reader;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Handles", 0, KEY_READ, &reader), ERROR_SUCCESS);
  // Two opens of one key give two handles, each with the rights asked for at its own opening.
  EXPECT_NE(reader, key);

  // A read-only handle cannot change values or create subkeys.
  DWORD one = 1;
  EXPECT_EQ(RegSetValueEx(reader, "X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(reader, "X"), ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyEx(reader, "Hijo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(child, nullptr);

  // Missing keys.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\NoExiste", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // The variable began as a non-null value, which shows that a failed open sets it to null instead
  // of leaving it.
  EXPECT_EQ(missing, nullptr);

  // A key deleted under an open handle.
  ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Handles"), ERROR_SUCCESS);
  // The key is gone for both handles, whichever rights they have, and even opening it again
  // through one of them with an empty path fails. The handles themselves remain and still have to
  // be closed, which succeeds below.
  EXPECT_EQ(RegSetValueEx(key, "X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryValueEx(reader, "X", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegOpenKeyEx(key, "", 0, KEY_READ, &child), ERROR_KEY_DELETED);

  // Closed, made-up and null handles are refused, never followed.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
  // The two handles just closed are tried again as stale values. No key is opened between their
  // closing and this loop, so neither value can belong to a newer handle.
  for (HKEY bad : {key, reader, static_cast<HKEY>(nullptr), reinterpret_cast<HKEY>(0x12345),
                   reinterpret_cast<HKEY>(0x80000005u)}) {
    EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(bad, "X", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(bad, "X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(bad, "X", 0, KEY_READ, &child), ERROR_INVALID_HANDLE);
    // The handle is checked before the other arguments: a null name with no room still gives the
    // error for the handle.
    EXPECT_EQ(RegEnumKey(bad, 0, nullptr, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKey(bad, "X"), ERROR_INVALID_HANDLE);
  }
  // The hives need no closing.
  EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DefaultValuesOfClassKeys) {
  // What the browser lookup and the class lookup of user projects read.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", REG_SZ, "\"/usr/bin/navegador\" %1", 0),
            ERROR_SUCCESS);
  HKEY open;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "http\\shell\\open", 0, KEY_ALL_ACCESS, &open), ERROR_SUCCESS);
  char text[200];
  LONG size = sizeof text;
  ASSERT_EQ(RegQueryValue(open, "command", text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "\"/usr/bin/navegador\" %1");
  // The size counts the NUL: 23 characters give 24.
  EXPECT_EQ(size, static_cast<LONG>(std::strlen(text) + 1));
  // Too little room on purpose; the call fails but reports the 24 bytes needed.
  size = 5;
  EXPECT_EQ(RegQueryValue(open, "command", text, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, static_cast<LONG>(sizeof "\"/usr/bin/navegador\" %1"));
  // A key without a default value reads as the empty text.
  size = sizeof text;
  // This key was never created by name. It exists because the longer path set at the start passes
  // through it.
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "http\\shell", text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "");
  // The empty text is its NUL alone.
  EXPECT_EQ(size, 1);
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "http\\nada", text, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(open);

  // The same default value read as bytes, the room being what an earlier read returned.
  const char* clsid = "{5A0F1C22-0000-4D2B-9D4C-000000000002}";
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Usuario.Sistema\\CLSID", REG_SZ, clsid, 0), ERROR_SUCCESS);
  HKEY progId;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Usuario.Sistema\\CLSID", 0, KEY_READ, &progId), ERROR_SUCCESS);
  BYTE buffer[200];
  DWORD room = sizeof buffer;
  ASSERT_EQ(RegQueryValueEx(progId, nullptr, nullptr, nullptr, buffer, &room), ERROR_SUCCESS);
  // The class id has 38 characters with its braces, and the NUL makes 39.
  EXPECT_EQ(room, 39u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), clsid);
  // The room is still the 39 of the first read and fits exactly. An empty name and a null one both
  // mean the default value.
  EXPECT_EQ(RegQueryValueEx(progId, "", nullptr, nullptr, buffer, &room), ERROR_SUCCESS);
  RegCloseKey(progId);
}

TEST_F(RegistryTest, ChangesLiveInTheFile) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Persistente");
  SetDword(key, "Uno", 1);
  RegCloseKey(key);
  struct stat st;
  ASSERT_EQ(::stat(StorePath().c_str(), &st), 0);
  // The mask drops the bits for the file type. The file may be read and written by its owner
  // alone, and the folder below likewise opened by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ForgetStore();  // as a new process
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\PERSISTENTE", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "uno", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);

  // A change made by someone else (here: the file replaced by hand) is seen by the next read.
  std::string text = orv::test::ReadWholeFile(StorePath());
  auto at = text.find("dword:00000001");
  ASSERT_NE(at, std::string::npos);
  // 14 is the length of dword: with its eight digits, and the new text is as long, so the rest of
  // the file does not shift.
  text.replace(at, 14, "dword:00000007");
  // Written beside the store and then renamed over it, so the name passes at once from one whole
  // file to the other, and the replacement is a different file with its own inode.
  orv::test::WriteWholeFile(StorePath() + ".new", text);
  ASSERT_EQ(::rename((StorePath() + ".new").c_str(), StorePath().c_str()), 0);
  size = 4;
  // The handle was opened before the file was replaced; it must go on working and lead to the new
  // value.
  EXPECT_EQ(RegQueryValueEx(key, "uno", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NothingIsWrittenWhenNothingChanges) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Igual");
  SetDword(key, "Valor", 5);
  struct stat before, after;
  ASSERT_EQ(::stat(StorePath().c_str(), &before), 0);
  // Setting the value a key already has, and creating a key that already exists, must both leave
  // the file alone.
  SetDword(key, "Valor", 5);
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Igual"));
  ASSERT_EQ(::stat(StorePath().c_str(), &after), 0);
  // Compared by inode number, which changes when a new file is renamed into the store's place,
  // even where the contents are the same and the times too close to tell apart.
  EXPECT_EQ(before.st_ino, after.st_ino);
  RegCloseKey(key);
}

}  // namespace

namespace {

// A batch writes its changes together at its end; another thread waits for it.
TEST_F(RegistryTest, ABatchWritesItsChangesOnceAtItsEndAndOtherThreadsWaitForIt) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Lote");
  // Set before the batch, so that the file exists and its inode can be noted for comparison.
  SetDword(key, "Antes", 1);
  struct stat before {};
  ASSERT_EQ(::stat(StorePath().c_str(), &before), 0);
  std::atomic<bool> otherDone{false};
  // Declared outside the block because it starts inside the batch but can be joined only after it:
  // joined within, this thread would wait for one that is itself waiting for the batch to end.
  std::thread other;
  {
    orv::RegistryBatch batch;
    for (DWORD i = 0; i < 50; ++i) SetDword(key, ("Valor" + std::to_string(i)).c_str(), i);
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, "Valor49", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 49u) << "reads inside the batch see its changes";
    {
      // A batch inside another: its end must not write, which is why the file is looked at after
      // this block closes and before the outer one does.
      orv::RegistryBatch nested;
      SetDword(key, "Anidado", 7);
    }
    struct stat during {};
    ASSERT_EQ(::stat(StorePath().c_str(), &during), 0);
    EXPECT_EQ(during.st_ino, before.st_ino) << "nothing is written before the batch ends";
    other = std::thread([&] {
      // Opens the key for itself, so nothing but the batch can hold its change back. The flag is
      // set last and tells that the change went through.
      HKEY k = nullptr;
      RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Lote", 0, KEY_ALL_ACCESS, &k);
      SetDword(k, "Otro", 3);
      RegCloseKey(k);
      otherDone = true;
    });
    // Gives the other thread time to reach the registry before the flag is looked at.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherDone) << "another thread's change waits for the end of the batch";
  }
  // The batch ended with the block above, so the waiting change can now go through and the thread
  // finishes.
  other.join();
  ForgetStore();
  HKEY again = Create(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Lote");
  // One value from each stage: before the batch, its first and last, the nested one, and the other
  // thread's. As the store was dropped just before, they have to come from the file, and none may
  // have overwritten another's change.
  for (const char* name : {"Antes", "Valor0", "Valor49", "Anidado", "Otro"}) {
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(again, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS)
        << name;
  }
  RegCloseKey(again);
  RegCloseKey(key);
}

}  // namespace
