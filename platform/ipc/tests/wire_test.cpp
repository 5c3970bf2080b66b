/*
 * Pins the byte layouts of bus frames and endpoint records. The golden tests compare encoded bytes
 * with arrays written out by hand and then decode those bytes again, so the same mistake made in
 * both the encoder and the decoder still shows. The refusal tests encode a well-formed value,
 * damage bytes at fixed offsets and expect the decoder to reject the result, so a change of layout
 * has to be carried into their offsets too. The last test covers the cutting of long texts.
 */
#include "ipc/wire.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv::ipc::wire {
namespace {

// Takes ints so that character literals and values such as 0xFF can share one braced list without
// a narrowing error.
std::vector<BYTE> Bytes(std::initializer_list<int> v) {
  std::vector<BYTE> out;
  for (int b : v) out.push_back(BYTE(b));
  return out;
}

// The wide fields hold bytes that all differ, so a swapped field or a wrong byte order changes the
// result: seq 0x0102030405060708 must come out as 08 07 ... 01.
TEST(WireFrame, HeaderGoldenBytes) {
  Header h;
  h.kind = Kind::kSend;
  h.flags = kFlagAbortIfHung;
  h.message = 0xC123;
  h.seq = 0x0102030405060708ull;
  h.target = 0x1112131415161718ull;
  h.sender = 0x2122232425262728ull;
  h.wParam = 0x3132333435363738ull;
  // A negative value shows that the sign survives the unsigned 64-bit write: -2 becomes FE
  // followed by seven FF.
  h.lParam = -2;
  h.code = 1015;
  const std::vector<BYTE> data = Bytes({0xAA, 0xBB, 0xCC});
  // h.dataLen is still 0 here; EncodeFrame takes the 3 seen at offset 20 from the size of data.
  const std::vector<BYTE> frame = EncodeFrame(h, data);
  const std::vector<BYTE> golden = Bytes({
      'O', 'R', 'V', 'B', 0x01, 0x00, 0x02, 0x00,              // magic, version, kind
      0x02, 0x00, 0x00, 0x00, 0x23, 0xC1, 0x00, 0x00,          // flags, message
      0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,          // status, dataLen
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,          // seq
      0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11,          // target
      0x28, 0x27, 0x26, 0x25, 0x24, 0x23, 0x22, 0x21,          // sender
      0x38, 0x37, 0x36, 0x35, 0x34, 0x33, 0x32, 0x31,          // wParam
      0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,          // lParam
      0xF7, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,          // code
      0xAA, 0xBB, 0xCC});
  EXPECT_EQ(frame, golden);

  Header back;
  // An assertion, because after an error the fields of back may be only partly filled and
  // comparing them would mean nothing.
  ASSERT_EQ(DecodeHeader(frame.data(), back), HeaderError::kNone);
  EXPECT_EQ(back.kind, Kind::kSend);
  EXPECT_EQ(back.flags, kFlagAbortIfHung);
  EXPECT_EQ(back.message, 0xC123u);
  EXPECT_EQ(back.dataLen, 3u);
  EXPECT_EQ(back.seq, h.seq);
  EXPECT_EQ(back.target, h.target);
  EXPECT_EQ(back.sender, h.sender);
  EXPECT_EQ(back.wParam, h.wParam);
  EXPECT_EQ(back.lParam, -2);
  EXPECT_EQ(back.code, 1015u);
}

TEST(WireFrame, DecodeRefusesWhatIsNotAWellFormedHeader) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::vector<BYTE> bytes;
    HeaderError expected;
  };
  // Kinds 0 and 4 sit just outside the valid 1 to 3. The length bytes 01 00 00 01 read as
  // 0x01000001, which is 16 MiB plus one.
  const Case cases[] = {
      {"magic", 0, Bytes({'O', 'R', 'V', 'X'}), HeaderError::kMagic},
      {"version", 4, Bytes({0x02, 0x00}), HeaderError::kVersion},
      {"kind 0", 6, Bytes({0x00, 0x00}), HeaderError::kKind},
      {"kind 4", 6, Bytes({0x04, 0x00}), HeaderError::kKind},
      {"unknown flag", 8, Bytes({0x01, 0x00, 0x00, 0x00}), HeaderError::kFlags},
      {"status on a post", 16, Bytes({0x01, 0x00, 0x00, 0x00}), HeaderError::kStatus},
      {"one byte too many", 20, Bytes({0x01, 0x00, 0x00, 0x01}), HeaderError::kTooLarge},
      {"4 GiB", 20, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), HeaderError::kTooLarge},
  };
  Header base;
  // A post, because on a request any status other than 0 is an error.
  base.kind = Kind::kPost;
  for (const Case& c : cases) {
    // A fresh frame for each case, so exactly one field is wrong and the expected error can only
    // come from it.
    std::vector<BYTE> frame = EncodeFrame(base);
    std::copy(c.bytes.begin(), c.bytes.end(), frame.begin() + std::ptrdiff_t(c.offset));
    Header h;
    EXPECT_EQ(DecodeHeader(frame.data(), h), c.expected) << c.what;
  }

  // Exactly the limit is accepted.
  std::vector<BYTE> frame = EncodeFrame(base);
  const DWORD limit = DWORD(kMaxDataBytes);
  // No data follows the header in this frame: DecodeHeader judges the announced length and does
  // not look for the bytes themselves.
  for (int i = 0; i < 4; ++i) frame[20 + std::size_t(i)] = BYTE(limit >> (8 * i));
  Header h;
  EXPECT_EQ(DecodeHeader(frame.data(), h), HeaderError::kNone);
  EXPECT_EQ(h.dataLen, limit);
}

TEST(WireFrame, RepliesCarryAKnownStatusAndNoBytes) {
  Header r;
  r.kind = Kind::kReply;
  // kGone is 2, the highest known status, so the 3 written below is the first value to be refused.
  r.status = DWORD(ReplyStatus::kGone);
  std::vector<BYTE> frame = EncodeFrame(r);
  Header h;
  EXPECT_EQ(DecodeHeader(frame.data(), h), HeaderError::kNone);
  frame[16] = 3;
  EXPECT_EQ(DecodeHeader(frame.data(), h), HeaderError::kStatus);
  // The status must be valid again, since it is checked before the data length and would hide
  // kReplyData.
  frame[16] = 0;
  frame[20] = 1;
  EXPECT_EQ(DecodeHeader(frame.data(), h), HeaderError::kReplyData);
}

TEST(WireInfo, GoldenBytesAndRoundTrip) {
  InfoRecord r;
  r.id = 0x0123456789ABCDEFull;
  r.activation = 7;
  r.pid = 0x1234;
  r.className = "Servidor";
  // Four bytes in UTF-8, because ñ takes two (C3 B1); the length field counts bytes, not
  // characters.
  r.title = "Año";
  const std::vector<BYTE> bytes = EncodeInfo(r);
  const std::vector<BYTE> golden = Bytes({
      'O', 'R', 'V', 'E', 0x01, 0x00, 0x08, 0x00,  // magic, version, class length
      0x04, 0x00, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00,  // title length, reserved, pid
      0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01,  // id
      0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // activation
      'S', 'e', 'r', 'v', 'i', 'd', 'o', 'r', 'A', 0xC3, 0xB1, 'o'});
  EXPECT_EQ(bytes, golden);
  InfoRecord back;
  ASSERT_TRUE(DecodeInfo(bytes, back));
  EXPECT_EQ(back.id, r.id);
  EXPECT_EQ(back.activation, 7u);
  EXPECT_EQ(back.pid, 0x1234u);
  EXPECT_EQ(back.className, "Servidor");
  EXPECT_EQ(back.title, "Año");
}

TEST(WireInfo, DecodeRefusesDamagedRecords) {
  InfoRecord r;
  r.id = 5;
  r.className = "abc";
  r.title = "de";
  // 37 bytes: the 32-byte header, 3 for the class name and 2 for the title. The cases below damage
  // copies of it.
  const std::vector<BYTE> good = EncodeInfo(r);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"header only part", std::vector<BYTE>(good.begin(), good.begin() + 20)});
  // 36 bytes, while the two lengths still add up to 37.
  cases.push_back({"texts cut", std::vector<BYTE>(good.begin(), good.end() - 1)});
  auto extra = good;
  extra.push_back('x');
  cases.push_back({"trailing byte", extra});
  auto magic = good;
  magic[3] = 'X';
  cases.push_back({"magic", magic});
  auto reserved = good;
  reserved[10] = 1;
  cases.push_back({"reserved", reserved});
  auto longClass = good;
  longClass[6] = 0x00;
  longClass[7] = 0x01;  // 256: above the limit
  cases.push_back({"class too long", longClass});
  auto zeroId = good;
  // The id fills bytes 16 to 23, and an id of 0 is not accepted.
  std::fill(zeroId.begin() + 16, zeroId.begin() + 24, BYTE(0));
  cases.push_back({"no id", zeroId});
  for (const Case& c : cases) {
    InfoRecord out;
    EXPECT_FALSE(DecodeInfo(c.bytes, out)) << c.what;
  }
}

TEST(WireInfo, LongTextsAreCutAtACharacter) {
  EXPECT_EQ(CutUtf8("abc", 5), "abc");
  EXPECT_EQ(CutUtf8("abcdef", 3), "abc");
  EXPECT_EQ(CutUtf8("añb", 2), "a");  // ñ is two bytes: not split
  EXPECT_EQ(CutUtf8("añb", 3), "añ");
  InfoRecord r;
  r.id = 1;
  // With ñ the title has 1024 bytes, one over the limit. The cut would fall between the two bytes
  // of ñ, so the whole character goes and 1022 remain.
  r.title.assign(kMaxTitleBytes - 1, 'x');
  r.title += "ñ";
  InfoRecord back;
  ASSERT_TRUE(DecodeInfo(EncodeInfo(r), back));
  EXPECT_EQ(back.title, std::string(kMaxTitleBytes - 1, 'x'));
}

}  // namespace
}  // namespace orv::ipc::wire
