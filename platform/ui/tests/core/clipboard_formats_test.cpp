// Formats registered by name on the clipboard: their ids, their bytes through the handle functions
// and the system clipboard, formats nobody registered, and data sources and objects on it.
#include "ui_test_util.h"

#include "ui/core/clipboard.h"
#include "ui/core/oledrag.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using uitest::CreateTop;
using uitest::UiTest;

namespace {

// Makes a movable block with exactly these bytes and no NUL added; callers that need one include
// it in the string. The block comes back unlocked and belongs to the caller until something takes
// it over.
HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// The length comes from GlobalSize, not from a search for a NUL, so bytes after an inner NUL are
// kept. The block is only read and its ownership does not change.
std::string BytesOf(HGLOBAL h) {
  const std::string bytes(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return bytes;
}

// A record with a NUL inside and bytes above 0x7F: kept byte for byte.
const std::string kRecord = std::string("1,11,0,32,7;500=\xF1") + std::string(1, '\0') + "fin";

TEST(ClipboardFormatTest, ANameGivesOneIdForTheWholeProcess) {
  const UINT a = RegisterClipboardFormat("Orvantis.Prueba.Objeto");
  const UINT b = RegisterClipboardFormat("Orvantis.Prueba.Plantilla");
  // Registered ids lie between 0xC000 and 0xFFFF, apart from standard formats such as CF_TEXT.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterClipboardFormat("Orvantis.Prueba.Objeto"), a);
  EXPECT_EQ(RegisterClipboardFormat("ORVANTIS.prueba.OBJETO"), a);  // case aside
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
  EXPECT_TRUE(orv::IsRegisteredClipboardFormat(a));
  EXPECT_FALSE(orv::IsRegisteredClipboardFormat(CF_TEXT));
  EXPECT_FALSE(orv::IsRegisteredClipboardFormat(0xFFFF));

  char name[64] = "x";
  // The length returned leaves out the NUL: 22 characters here. With a buffer of 9 the name is cut
  // to 8 characters and the terminator.
  EXPECT_EQ(GetClipboardFormatName(a, name, sizeof name), 22);
  EXPECT_STREQ(name, "Orvantis.Prueba.Objeto");  // as first registered
  EXPECT_EQ(GetClipboardFormatName(a, name, 9), 8);
  EXPECT_STREQ(name, "Orvantis");
  const UINT accented = RegisterClipboardFormat("Gráfico");
  // In UTF-8 "á" takes two bytes. A buffer of 4 leaves room for 3 besides the NUL, which would
  // split it after "Gr", so the cut falls back to 2.
  EXPECT_EQ(GetClipboardFormatName(accented, name, 4), 2);  // never half a character
  EXPECT_STREQ(name, "Gr");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
  EXPECT_EQ(GetClipboardFormatName(0xFFFF, name, sizeof name), 0);
}

TEST_F(UiTest, ARegisteredFormatTravelsBesideTextThroughTheHandleFunctions) {
  const UINT format = RegisterClipboardFormat("Orvantis.Prueba.Registro");
  CWnd w;
  ASSERT_TRUE(CreateTop(w));
  ASSERT_TRUE(OpenClipboard(w.m_hWnd));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL record = BlockOf(kRecord);
  EXPECT_EQ(SetClipboardData(format, record), record);
  EXPECT_EQ(GlobalFlags(record), GMEM_INVALID_HANDLE);  // the clipboard took it
  const char text[] = "Línea de tendencia";
  // The size includes the NUL, which the string comparison further down relies on.
  EXPECT_NE(SetClipboardData(CF_TEXT, BlockOf(std::string(text, sizeof text))), nullptr);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL got = static_cast<HGLOBAL>(GetClipboardData(format));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(BytesOf(got), kRecord);
  HGLOBAL gotText = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  ASSERT_NE(gotText, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(gotText)), text);
  GlobalUnlock(gotText);
  CloseClipboard();

  // The system clipboard holds it under the program's own type, so every window reads it.
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  // The type is a fixed prefix followed by the registered name in lower case, so it does not
  // depend on the numeric id.
  const QString type = "application/x-orvantis-orvantis.prueba.registro";
  ASSERT_TRUE(mime->hasFormat(type));
  const QByteArray data = mime->data(type);
  EXPECT_EQ(std::string(data.constData(), static_cast<std::size_t>(data.size())), kRecord);

  // Emptied, it is gone; a direct text replaces it too.
  ASSERT_TRUE(OpenClipboard(w.m_hWnd));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(format));
  EXPECT_NE(SetClipboardData(format, BlockOf(kRecord)), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  // Setting text directly replaces the whole contents instead of adding to them, so the record put
  // there just before disappears.
  ASSERT_TRUE(orv::SetClipboardText("solo texto"));
  EXPECT_FALSE(IsClipboardFormatAvailable(format));
}

TEST_F(UiTest, WhatAnotherCopyOfTheProgramPutsUnderTheSameNameIsRead) {
  // Another running copy registers the name with its own id; the type made from the name
  // (spelt in any case) is what both share.
  auto* mime = new QMimeData;
  // The space in the name travels as %20 and the letters in lower case. The clipboard takes
  // ownership of the QMimeData, so the test does not delete it.
  mime->setData("application/x-orvantis-orvantis.prueba.otra%20copia", QByteArray("1,11,0,1,3", 10));
  QGuiApplication::clipboard()->setMimeData(mime);
  // Registered only after the data is already on the clipboard: the match is made from the name
  // when reading, not when the data was put there.
  const UINT format = RegisterClipboardFormat("Orvantis.Prueba.Otra Copia");
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  EXPECT_EQ(orv::GetClipboardBytes(format), std::optional<std::string>("1,11,0,1,3"));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(UiTest, AFormatNobodyRegisteredIsRefusedAndTheBlockStaysTheCallers) {
  const UINT registered = RegisterClipboardFormat("Orvantis.Prueba.Ausente");
  const UINT unknown = 0xFFFE;
  // Guards the premise of the test: had this id been registered, the refusals below would prove
  // nothing.
  ASSERT_FALSE(orv::IsRegisteredClipboardFormat(unknown));
  CWnd w;
  ASSERT_TRUE(CreateTop(w));
  ASSERT_TRUE(OpenClipboard(w.m_hWnd));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL block = BlockOf(kRecord);
  // A null result means that the block was not taken over. The caller still owns it and must free
  // it, unlike after a successful call.
  EXPECT_EQ(SetClipboardData(unknown, block), nullptr);
  EXPECT_EQ(BytesOf(block), kRecord);  // still the caller's
  GlobalFree(block);
  EXPECT_EQ(GetClipboardData(unknown), nullptr);
  EXPECT_EQ(GetClipboardData(registered), nullptr);  // registered, but nothing under it
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(unknown));
  EXPECT_FALSE(IsClipboardFormatAvailable(registered));
  // One unregistered id makes the whole call fail, even though the text beside it is acceptable.
  // An empty list is refused as well.
  EXPECT_FALSE(orv::SetClipboardFormats({{CF_TEXT, "texto"}, {unknown, "x"}}));
  EXPECT_FALSE(orv::SetClipboardFormats({}));
}

TEST_F(UiTest, ADataSourceOnTheClipboardIsReadBackThroughADataObject) {
  const UINT format = RegisterClipboardFormat("Orvantis.Prueba.Fuente");
  COleDataSource source;
  source.CacheData(static_cast<CLIPFORMAT>(format), kRecord);
  // The 20 bytes are 12 of text, a NUL, 6 of leftovers and a last NUL. Reading as a string must
  // stop at the first NUL and give 12 characters; reading as a block gives 13 bytes, terminator
  // included.
  source.CacheGlobalData(CF_TEXT, BlockOf(std::string("Soporte 1,25\0basura", 20)));
  ASSERT_TRUE(source.SetClipboard());

  COleDataObject data;
  EXPECT_FALSE(data.IsDataAvailable(static_cast<CLIPFORMAT>(format)));  // attached to nothing
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_TRUE(data.IsDataAvailable(static_cast<CLIPFORMAT>(format)));
  EXPECT_EQ(data.GetData(static_cast<CLIPFORMAT>(format)), std::optional<std::string>(kRecord));
  EXPECT_EQ(data.GetData(CF_TEXT), std::optional<std::string>("Soporte 1,25"));  // text ends at its NUL
  HGLOBAL text = data.GetGlobalData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(BytesOf(text), std::string("Soporte 1,25", 13));  // with its NUL
  // The block from GetGlobalData belongs to the caller, who frees it, unlike the handle lent by
  // GetClipboardData.
  GlobalFree(text);
  const std::vector<CLIPFORMAT> formats = data.GetFormats();
  // Looks for each format anywhere in the list, so neither its order nor other entries matter.
  EXPECT_NE(std::find(formats.begin(), formats.end(), static_cast<CLIPFORMAT>(format)), formats.end());
  EXPECT_NE(std::find(formats.begin(), formats.end(), CLIPFORMAT{CF_TEXT}), formats.end());
  // Release detaches the object from the clipboard, so a format that could be read a moment ago
  // now gives null.
  data.Release();
  EXPECT_EQ(data.GetGlobalData(CF_TEXT), nullptr);

  COleDataSource nothing;
  // A source with nothing cached has nothing to offer, and placing it on the clipboard fails.
  EXPECT_FALSE(nothing.SetClipboard());
}

}  // namespace
