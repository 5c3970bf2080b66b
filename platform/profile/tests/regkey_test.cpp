/*
 * Exercises the CRegKey wrapper against a registry under HKEY_CURRENT_USER, using the
 * ConfigFolderTest fixture. The first test writes typed values through one key object, closes it
 * and reads them back through a second, read-only one, checking sizes, type mismatches and access
 * rights. The second builds a small tree of subkeys, then checks enumeration, deletion and the
 * passing of a handle between objects.
 */
#include "profile/regkey.h"

#include "config_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class RegKeyTest : public orv::test::ConfigFolderTest {};

const char kPresets[] = "Software\\Kov\\Orvantis 2.0\\Graficos\\Objects\\OG_GanFibVel\\Retrocesos\\Predeterminados\\";

TEST_F(RegKeyTest, TypedValues) {
  CRegKey key;
  // Open does not create a missing key: it fails and leaves the handle null, so the Create below
  // must report a new key.
  EXPECT_EQ(key.Open(HKEY_CURRENT_USER, kPresets), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(static_cast<HKEY>(key), nullptr);
  DWORD disposition = 0;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kPresets, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                       &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

  // Five levels are given and the other seven are zero; the whole array is stored, 12 * 8 = 96
  // bytes.
  double levels[12] = {100, 61.8, 50, 38.2, 23.6};
  ASSERT_EQ(key.SetDWORDValue("ArcType", 3), ERROR_SUCCESS);
  ASSERT_EQ(key.SetDWORDValue("ArcNum", 5), ERROR_SUCCESS);
  ASSERT_EQ(key.SetBinaryValue("Arcs", levels, sizeof levels), ERROR_SUCCESS);
  ASSERT_EQ(key.SetStringValue("Nombre", "Fibonacci"), ERROR_SUCCESS);
  key.Close();

  CRegKey again;
  ASSERT_EQ(again.Open(HKEY_CURRENT_USER, kPresets, KEY_READ), ERROR_SUCCESS);
  DWORD number = 0;
  EXPECT_EQ(again.QueryDWORDValue("ArcNum", number), ERROR_SUCCESS);
  EXPECT_EQ(number, 5u);
  double read[12] = {};
  ULONG bytes = sizeof read;
  EXPECT_EQ(again.QueryBinaryValue("Arcs", read, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, sizeof read);
  EXPECT_EQ(std::memcmp(read, levels, sizeof levels), 0);
  std::vector<BYTE> block;
  EXPECT_EQ(again.QueryBinaryValue("Arcs", block), ERROR_SUCCESS);
  // The vector overload takes no size from the caller and ends up with the stored 96 bytes.
  EXPECT_EQ(block.size(), sizeof levels);

  // Sizes too small report what is needed.
  bytes = 8;
  // The size argument works both ways: 8 goes in as the capacity and 96 comes back as the size
  // needed.
  EXPECT_EQ(again.QueryBinaryValue("Arcs", read, &bytes), ERROR_MORE_DATA);
  EXPECT_EQ(bytes, sizeof levels);
  char text[32];
  ULONG chars = 4;
  EXPECT_EQ(again.QueryStringValue("Nombre", text, &chars), ERROR_MORE_DATA);
  // The count includes the terminator: 9 letters plus the NUL make 10.
  EXPECT_EQ(chars, 10u);
  chars = sizeof text;
  EXPECT_EQ(again.QueryStringValue("Nombre", text, &chars), ERROR_SUCCESS);
  EXPECT_STREQ(text, "Fibonacci");
  CString name;
  EXPECT_EQ(again.QueryStringValue("Nombre", name), ERROR_SUCCESS);
  EXPECT_EQ(name, "Fibonacci");

  // A value of another type is not read as this one.
  EXPECT_EQ(again.QueryDWORDValue("Nombre", number), ERROR_INVALID_DATA);
  EXPECT_EQ(again.QueryStringValue("ArcNum", name), ERROR_INVALID_DATA);
  bytes = sizeof read;
  EXPECT_EQ(again.QueryBinaryValue("ArcType", read, &bytes), ERROR_INVALID_DATA);
  EXPECT_EQ(again.QueryDWORDValue("Falta", number), ERROR_FILE_NOT_FOUND);
  // Opened for reading only.
  EXPECT_EQ(again.SetDWORDValue("ArcNum", 1), ERROR_ACCESS_DENIED);
}

TEST_F(RegKeyTest, SubkeysAndOwnership) {
  CRegKey objects;
  ASSERT_EQ(objects.Create(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Graficos\\Objects\\OG_GanFibVel"),
            ERROR_SUCCESS);
  // Two of the names have two parts, so one Create call must also make the parent in between.
  for (const char* name : {"Retrocesos\\Predeterminados", "ArcosResistencia\\Predeterminados", "AngResistencia"}) {
    CRegKey child;
    ASSERT_EQ(child.Create(objects, name), ERROR_SUCCESS);
  }
  char name[64];
  DWORD length = sizeof name;
  // AngResistencia was created last yet comes first, so the order is by name and not by creation.
  ASSERT_EQ(objects.EnumKey(0, name, &length), ERROR_SUCCESS);
  EXPECT_STREQ(name, "AngResistencia");

  // Retrocesos still holds Predeterminados; a plain delete refuses a key with subkeys, while the
  // recursive one removes both.
  EXPECT_EQ(objects.DeleteSubKey("Retrocesos"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(objects.RecurseDeleteKey("Retrocesos"), ERROR_SUCCESS);
  EXPECT_EQ(objects.DeleteSubKey("AngResistencia"), ERROR_SUCCESS);
  // EnumKey overwrites length with the name's length, so the full capacity is set again before
  // each call.
  length = sizeof name;
  ASSERT_EQ(objects.EnumKey(0, name, &length), ERROR_SUCCESS);
  EXPECT_STREQ(name, "ArcosResistencia");
  length = sizeof name;
  EXPECT_EQ(objects.EnumKey(1, name, &length), ERROR_NO_MORE_ITEMS);

  // A moved key hands over its handle; the destructor closes it.
  HKEY handle = objects;
  CRegKey moved(std::move(objects));
  EXPECT_EQ(static_cast<HKEY>(objects), nullptr);
  EXPECT_EQ(static_cast<HKEY>(moved), handle);
  { CRegKey owner(moved.Detach()); }
  // Detach leaves the temporary owner as the one object that closes the handle; a second close
  // failing shows it did.
  EXPECT_EQ(RegCloseKey(handle), ERROR_INVALID_HANDLE);
}

}  // namespace
