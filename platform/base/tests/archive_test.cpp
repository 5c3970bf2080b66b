/*
 * Pins the byte format of CArchive and checks that the same bytes load back, or fail with the
 * right cause. Store runs a writer over a memory file and returns its bytes, Loader opens a
 * loading archive over given bytes, and ArchiveCause turns a thrown archive exception into a
 * number that can be compared. Small serialisable classes supply the objects. Objects that come
 * out of an archive belong to the test, which puts each new one in a unique_ptr; repeated
 * references to it must not be owned a second time.
 */
#include "base/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Its data is one int, so an object adds four bytes after its tag in the expected data.
class CPunto : public CObject {
  DECLARE_SERIAL(CPunto)
public:
  CPunto() = default;
  explicit CPunto(int x) : m_x(x) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << m_x; else ar >> m_x;
  }
  int m_x = 0;
};
// The schema 1 given here is the word 0x01 0x00 that follows the 0xFFFF tag in the expected class
// records.
IMPLEMENT_SERIAL(CPunto, CObject, 1)

class CMarca : public CObject {
  // Not related to CPunto, so it serves as the wrong class in the type checks and as a second
  // class in the numbering tests.
  DECLARE_SERIAL(CMarca)
public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << m_b; else ar >> m_b;
  }
  BYTE m_b = 0;
};
IMPLEMENT_SERIAL(CMarca, CObject, 1)

class CVersionado : public CObject {
  DECLARE_SERIAL(CVersionado)
public:
  void Serialize(CArchive& ar) override {
    // The schema has to be picked up during Serialize: once the object is loaded, GetObjectSchema
    // gives -1. Nothing is stored, so a record of this class ends with its name.
    if (ar.IsLoading()) m_leido = ar.GetObjectSchema();
  }
  UINT m_leido = 0;
};
IMPLEMENT_SERIAL(CVersionado, CObject, VERSIONABLE_SCHEMA | 2)

int g_vivos = 0;
class CRompe : public CObject {
  DECLARE_SERIAL(CRompe)
public:
  // Constructor and destructor keep g_vivos equal to the number of live objects, which shows
  // whether a half-loaded one was freed.
  CRompe() { ++g_vivos; }
  ~CRompe() override { --g_vivos; }
  void Serialize(CArchive& ar) override {
    int v = 0;
    // Storing writes four bytes and loading asks for eight, so the second read throws when the
    // object already exists.
    if (ar.IsLoading()) ar >> v >> v;  // more than the archive holds
    else ar << v;
  }
};
IMPLEMENT_SERIAL(CRompe, CObject, 0)

// Stores through `write` into memory and returns the bytes.
template <class F>
Bytes Store(F write, int bufSize = 4096) {
  CMemFile file;
  {
    // The inner scope ends the archive before the file's bytes are copied, and Close has by then
    // pushed out what was still buffered.
    CArchive ar(&file, CArchive::store, bufSize);
    write(ar);
    ar.Close();
  }
  return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// A loading archive over a copy of `bytes`.
struct Loader {
  explicit Loader(const Bytes& bytes, int bufSize = 4096)
      : data(bytes), file(data.data(), static_cast<UINT>(data.size())), ar(&file, CArchive::load, bufSize) {}
  // The order of these members matters: `file` works on the storage of `data`, and `ar` on `file`.
  // They are built in this order and destroyed in reverse, so neither outlives what it uses.
  Bytes data;
  CMemFile file;
  CArchive ar;
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Copies the characters without the terminating NUL, since strings in the archive carry a length
// instead.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// Returns -1 when nothing is thrown. Exceptions of other types pass through and fail the test. The
// cause is copied before Delete because the exception object is gone afterwards.
int ArchiveCause(const std::function<void()>& f) {
  try {
    f();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(Archive, PrimitivesAreLittleEndian) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar << BYTE(0x12) << WORD(0x3456) << LONG(-2) << DWORD(0x89ABCDEFu) << short(-3) << 1.0f << 1.0
       << static_cast<long long>(0x0102030405060708LL) << true << BOOL(FALSE) << 'A';
  });
  // Both truth values take four bytes: `true` gives 1, 0, 0, 0 and BOOL(FALSE) the four zeros
  // after it. The negative short -3 is 0xFD 0xFF.
  EXPECT_EQ(bytes, (Bytes{0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFD, 0xFF,
                          0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                          8, 7, 6, 5, 4, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 'A'}));
  Loader in(bytes);
  BYTE b; WORD w; LONG l; DWORD dw; short s; float f; double d; long long ll; bool flag; BOOL B; char c;
  in.ar >> b >> w >> l >> dw >> s >> f >> d >> ll >> flag >> B >> c;
  EXPECT_EQ(b, 0x12); EXPECT_EQ(w, 0x3456); EXPECT_EQ(l, -2); EXPECT_EQ(dw, 0x89ABCDEFu); EXPECT_EQ(s, -3);
  EXPECT_EQ(f, 1.0f); EXPECT_EQ(d, 1.0); EXPECT_EQ(ll, 0x0102030405060708LL); EXPECT_TRUE(flag);
  EXPECT_EQ(B, FALSE); EXPECT_EQ(c, 'A');
}

// A count below 0xFFFF is one word. 0xFFFF itself is the mark for a dword that follows, so it
// already needs the long form: 0x12345 becomes FF FF, then 45 23 01 00.
TEST(Archive, CountForms) {
  struct Case {
    DWORD_PTR count;
    Bytes bytes;
  } cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes) << c.count;
    Loader in(c.bytes);
    EXPECT_EQ(in.ar.ReadCount(), c.count);
  }
}

// The cases sit on both sides of each change of form. 254 is the largest one-byte length, as 0xFF
// announces a word. 0xFFFD is the largest word length, because 0xFFFE marks a wide string and
// 0xFFFF announces a dword; 70000 is 0x11170, stored as 70 11 01 00.
TEST(Archive, StringLengthForms) {
  struct Case {
    std::size_t length;
    Bytes prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    // The pattern repeats every 26 characters. Neither buffer size is a multiple of 26, so a
    // buffer lost or read twice would shift the text and show up.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    const Bytes bytes = Store([&](CArchive& ar) { ar << CString(text); });
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(std::string(bytes.begin() + c.prefix.size(), bytes.end()), text);
    for (int bufSize : {128, 4096}) {
      Loader in(bytes, bufSize);
      CString back;
      in.ar >> back;
      EXPECT_EQ(back.Str(), text) << c.length << " " << bufSize;
    }
  }
}

TEST(Archive, StringsAreWindows1252InTheFile) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar << CString("Código") << "Año" << CString("¿€?");
  });
  // Lengths count Windows-1252 bytes, not UTF-8 ones: "Código" is seven bytes in memory and six in
  // the file. The literals are split after \xF3 because the escape would otherwise take the "d" as
  // another hex digit.
  EXPECT_EQ(bytes, Cat({{6}, Text("C\xF3" "digo"), {3}, Text("A\xF1o"), {3}, Text("\xBF\x80?")}));
  Loader in(bytes);
  CString a, b, c;
  in.ar >> a >> b >> c;
  EXPECT_EQ(a, "Código");
  EXPECT_EQ(b, "Año");
  EXPECT_EQ(c, "¿€?");
}

TEST(Archive, ReadsTheWideStringForm) {
  // 0xFF 0xFFFE, then a byte length of 4 UTF-16 units.
  const Bytes shortForm = {0xFF, 0xFE, 0xFF, 0x04, 'C', 0, 0xF3, 0, 'd', 0, 0xAC, 0x20};
  // 0xFF 0xFFFE, then 0xFF and a word length of 2.
  const Bytes wordForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x02, 0x00, 0xF1, 0x00, 'o', 0};
  // 0xFF 0xFFFE, then 0xFF 0xFFFF and a dword length of 1.
  const Bytes dwordForm = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 'Z', 0};
  struct Case {
    Bytes bytes;
    const char* text;
  } cases[] = {{shortForm, "Cód€"}, {wordForm, "ño"}, {dwordForm, "Z"}};
  for (const Case& c : cases) {
    // The short string appended here loads correctly only if the wide form consumed exactly its
    // own bytes, two for each unit of its length.
    Loader in(Cat({c.bytes, {0x01, 'x'}}));
    CString s, after;
    in.ar >> s >> after;
    EXPECT_EQ(s, c.text);
    EXPECT_EQ(after, "x");
  }
}

TEST(Archive, ATextWindows1252CannotHoldIsStoredWideAndComesBackWhole) {
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += "Ω";
  // 300 is 0x012C, too long for the one-byte length, so 0xFF and a word follow the wide mark. Each
  // Ω (U+03A9) is the unit A9 03.
  Bytes longBytes = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
  for (int i = 0; i < 300; ++i) longBytes.insert(longBytes.end(), {0xA9, 0x03});
  struct Case {
    // A std::string, because one text holds a NUL that a plain pointer would stop at: its five
    // UTF-8 bytes become three units.
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"Ω", {0xFF, 0xFE, 0xFF, 0x01, 0xA9, 0x03}},
      {"Año 日本", {0xFF, 0xFE, 0xFF, 0x06, 'A', 0, 0xF1, 0, 'o', 0, ' ', 0, 0xE5, 0x65, 0x2C, 0x67}},
      {"€ 😀", {0xFF, 0xFE, 0xFF, 0x04, 0xAC, 0x20, ' ', 0, 0x3D, 0xD8, 0x00, 0xDE}},  // a surrogate pair
      {std::string("a\0\xE2\x82\xBF", 5), {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 0, 0, 0xBF, 0x20}},
      {longText, longBytes},
  };
  for (const Case& c : cases) {
    // One character outside the code page makes the whole string wide, so the ñ of "Año 日本" also
    // takes two bytes. The choice is made per string: the "x" after it is stored narrow.
    const Bytes bytes = Store([&](CArchive& ar) { ar << CString(c.text) << "x"; });
    EXPECT_EQ(bytes, Cat({c.bytes, {0x01, 'x'}})) << c.text;
    Loader in(bytes);
    CString back, after;
    in.ar >> back >> after;
    EXPECT_EQ(back.Str(), c.text);
    EXPECT_EQ(after, "x");
  }
}

TEST(Archive, EarlyEndThrowsEndOfFile) {
  const Bytes cases[] = {
      {0x05, 'a', 'b'},          // string shorter than its length
      {0xFF, 0x10},              // length prefix cut
      {0xFF, 0xFE, 0xFF, 0x02, 'a', 0},  // wide string cut
      {},
  };
  for (const Bytes& bytes : cases) {
    Loader in(bytes);
    CString s;
    EXPECT_EQ(ArchiveCause([&] { in.ar >> s; }), CArchiveException::endOfFile);
  }
  // An int needs four bytes and only three are there.
  Loader in(Bytes{1, 2, 3});
  int v;
  EXPECT_EQ(ArchiveCause([&] { in.ar >> v; }), CArchiveException::endOfFile);
}

// A file that cannot tell its length, like a pipe.
class CFlujo : public CMemFile {
public:
  using CMemFile::CMemFile;
  // Takes away the up-front comparison with the remaining length, so the archive has to notice the
  // end while reading.
  ULONGLONG GetLength() const override { AfxThrowNotSupportedException(); }
};

TEST(Archive, HugeLengthsAreRefusedBeforeReading) {
  // A 0x7FFFFFFE-byte string with ten bytes behind it.
  const Bytes bytes = Cat({{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F}, Bytes(10, 'a')});
  {
    Loader in(bytes, 128);
    CString s;
    EXPECT_EQ(ArchiveCause([&] { in.ar >> s; }), CArchiveException::endOfFile);
    // Flush moves the file back to what the archive has really consumed. Without it the position
    // would include the read-ahead; with it, 7 is the length prefix alone: 1 + 2 + 4 bytes.
    in.ar.Flush();
    EXPECT_EQ(in.file.GetPosition(), 7u);  // nothing of the text was read: refused up front
  }
  {
    Bytes data = bytes;
    CFlujo file(data.data(), static_cast<UINT>(data.size()));
    CArchive ar(&file, CArchive::load);
    CString s;
    EXPECT_EQ(ArchiveCause([&] { ar >> s; }), CArchiveException::endOfFile);
  }
  // Counts: the caller checks them against the element size.
  Loader in(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3, 4});
  // ReadCount itself accepts any count. Four bytes remain after it, so one element of four bytes
  // passes CheckCount and 0x0FFFFFFF of them do not. A count whose size in bytes does not fit in
  // 64 bits is reported as badIndex, not as an early end.
  const DWORD_PTR count = in.ar.ReadCount();
  EXPECT_EQ(count, 0x0FFFFFFFu);
  EXPECT_EQ(ArchiveCause([&] { in.ar.CheckCount(count, 4); }), CArchiveException::endOfFile);
  EXPECT_EQ(ArchiveCause([&] { in.ar.CheckCount(1, 4); }), -1);
  EXPECT_EQ(ArchiveCause([&] { in.ar.CheckCount(~0ULL, 16); }), CArchiveException::badIndex);
}

// Classes and objects share one numbering that starts at 1. A new class is the word 0xFFFF, its
// schema, the name length and the name; a known class is its index with bit 15 set; an object
// already stored is its bare index, and 0 is null.
TEST(Archive, ObjectForms) {
  CPunto a(0x11), b(0x22);
  const Bytes bytes = Store([&](CArchive& ar) {
    ar << &a << &b << &a << static_cast<CObject*>(nullptr);
  });
  const Bytes expected = Cat({
      {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CPunto"), {0x11, 0, 0, 0},  // class 1, object 2
      {0x01, 0x80}, {0x22, 0, 0, 0},                                          // class 1 again, object 3
      {0x02, 0x00},                                                            // object 2 again
      {0x00, 0x00},                                                            // null
  });
  EXPECT_EQ(bytes, expected);

  Loader in(bytes);
  CPunto *pa = nullptr, *pb = nullptr, *pa2 = nullptr;
  // Starts as a valid pointer, so that finding null afterwards proves the load wrote it.
  CObject* pnull = &a;
  in.ar >> pa >> pb >> pa2 >> pnull;
  // `pa2` is the same object as `pa`; a third owner would delete it twice.
  std::unique_ptr<CPunto> own1(pa), own2(pb);
  ASSERT_NE(pa, nullptr);
  ASSERT_NE(pb, nullptr);
  EXPECT_EQ(pa->GetRuntimeClass(), RUNTIME_CLASS(CPunto));
  EXPECT_EQ(pa->m_x, 0x11);
  EXPECT_EQ(pb->m_x, 0x22);
  EXPECT_EQ(pa2, pa);
  EXPECT_EQ(pnull, nullptr);
}

// Fills the numbering with `n` CPunto objects (class 1, objects 2..n+1), then writes what `tail`
// writes; returns the bytes `tail` wrote.
template <class F>
Bytes TailAfter(std::vector<std::unique_ptr<CPunto>>& objects, std::size_t n, F tail, Bytes* all = nullptr) {
  // The objects live in the caller's vector, so `tail` and the caller can still refer to them.
  // Each call frees the previous set and starts a new archive, with its numbering back at the
  // beginning.
  objects.clear();
  for (std::size_t i = 0; i < n; ++i) objects.push_back(std::make_unique<CPunto>(static_cast<int>(i)));
  std::size_t prefix = 0;
  const Bytes bytes = Store([&](CArchive& ar) {
    for (auto& o : objects) ar << o.get();
    // Without this, the file length would miss what is still in the archive's buffer, and part of
    // the filler would end up in the returned tail.
    ar.Flush();
    prefix = static_cast<std::size_t>(ar.GetFile()->GetLength());
    tail(ar);
  });
  if (all) *all = bytes;
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(prefix), bytes.end());
}

TEST(Archive, LongTagsFromIndex7FFF) {
  std::vector<std::unique_ptr<CPunto>> objects;
  CMarca m1, m2;
  Bytes all;

  // 0x7FFD objects take indices 2..0x7FFE: the class CMarca gets 0x7FFF, its first object 0x8000.
  Bytes tail = TailAfter(objects, 0x7FFD, [&](CArchive& ar) {
    ar << &m1 << &m2 << objects.back().get() << &m1;
  }, &all);
  // The word 0x7FFF announces a dword tag, in which bit 31 marks a class: 0x80007FFF is class
  // 0x7FFF and 0x00008000 is object 0x8000. Index 0x7FFF cannot use the short form, as its object
  // tag would be this mark and its class tag, 0x8000 | 0x7FFF, would be the 0xFFFF of a new class.
  EXPECT_EQ(tail, Cat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CMarca"), {0x00},
                       {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}, {0x00},    // class 0x7FFF: long class tag
                       {0xFE, 0x7F},                                    // object 0x7FFE: short tag
                       {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}}));         // object 0x8000: long tag
  {
    Loader in(all);
    std::vector<std::unique_ptr<CObject>> loaded;
    // The filler has to be loaded first, so that the reader's numbering reaches the same point as
    // the writer's; the tags in the tail mean nothing without it.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      CObject* p = nullptr;
      in.ar >> p;
      loaded.emplace_back(p);
    }
    CObject *r1, *r2, *r3, *r4;
    in.ar >> r1 >> r2 >> r3 >> r4;
    // Only r1 and r2 are new here: r3 is already owned by `loaded`, and r4 is r1 again.
    std::unique_ptr<CObject> own1(r1), own2(r2);
    EXPECT_EQ(r1->GetRuntimeClass(), RUNTIME_CLASS(CMarca));
    EXPECT_EQ(r2->GetRuntimeClass(), RUNTIME_CLASS(CMarca));
    EXPECT_NE(r1, r2);
    EXPECT_EQ(r3, loaded.back().get());
    EXPECT_EQ(r4, r1);
  }

  // 0x7FFE objects take indices 2..0x7FFF: the last object is referred to with the long tag.
  tail = TailAfter(objects, 0x7FFE, [&](CArchive& ar) {
    ar << objects.back().get() << objects[objects.size() - 2].get() << &m1 << &m2;
  }, &all);
  EXPECT_EQ(tail, Cat({{0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},  // object 0x7FFF
                       {0xFE, 0x7F},                          // object 0x7FFE
                       {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CMarca"), {0x00},  // class 0x8000
                       {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80}, {0x00}}));
  Loader in(all);
  std::vector<std::unique_ptr<CObject>> loaded;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    CObject* p = nullptr;
    in.ar >> p;
    loaded.emplace_back(p);
  }
  CObject *r1, *r2, *r3, *r4;
  in.ar >> r1 >> r2 >> r3 >> r4;
  // This time the two new objects come last; r1 and r2 point into `loaded`.
  std::unique_ptr<CObject> own3(r3), own4(r4);
  EXPECT_EQ(r1, loaded.back().get());
  EXPECT_EQ(r2, loaded[loaded.size() - 2].get());
  // Each filler object holds its position, counted from 0, so the last of 0x7FFE holds 0x7FFD.
  EXPECT_EQ(static_cast<CPunto*>(r1)->m_x, 0x7FFD);
  EXPECT_EQ(r4->GetRuntimeClass(), RUNTIME_CLASS(CMarca));
}

// Each case breaks one rule of the object format. In the two mixed-up cases the good record before
// the bad tag makes CPunto index 1 and its object index 2, so 0x8002 asks for a class where an
// object is, and 0x0001 for an object where the class is.
TEST(Archive, DamagedObjectData) {
  struct Case {
    const char* what;
    Bytes bytes;
    int cause;
  } cases[] = {
      {"unknown class", Cat({{0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00}, Text("CNada")}), CArchiveException::badClass},
      {"not serialisable", Cat({{0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00}, Text("CObject")}), CArchiveException::badClass},
      {"empty name", {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, CArchiveException::badClass},
      {"name cut", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CPu")}), CArchiveException::endOfFile},
      {"other schema", Cat({{0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00}, Text("CPunto"), {1, 0, 0, 0}}), CArchiveException::badSchema},
      {"class never seen", {0x05, 0x80}, CArchiveException::badIndex},
      {"object never seen", {0x09, 0x00}, CArchiveException::badIndex},
      {"long object never seen", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
      {"class tag names an object",
       Cat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CPunto"), {1, 0, 0, 0}, {0x02, 0x80}}),
       CArchiveException::badIndex},
      {"object tag names a class",
       Cat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CPunto"), {1, 0, 0, 0}, {0x01, 0x00}}),
       CArchiveException::badIndex},
      {"object data cut", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CPunto"), {1, 0}}), CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    Loader in(c.bytes);
    std::vector<std::unique_ptr<CObject>> keep;
    EXPECT_EQ(ArchiveCause([&] {
                // The loop has no end of its own: it is left by the exception. Objects loaded
                // before the damage go to `keep`, declared outside the lambda, and are freed
                // there.
                for (;;) {
                  CObject* p = nullptr;
                  in.ar >> p;
                  keep.emplace_back(p);
                }
              }),
              c.cause)
        << c.what;
  }
}

// The check has to hold on two paths: for a record that would create the object, and, in the
// second half, for a bare reference to an object already loaded as CPunto.
TEST(Archive, RequestedClassIsChecked) {
  CPunto p(1);
  const Bytes bytes = Store([&](CArchive& ar) { ar << &p << &p; });
  Loader in(bytes);
  EXPECT_EQ(ArchiveCause([&] { in.ar.ReadObject(RUNTIME_CLASS(CMarca)); }), CArchiveException::badClass);
  Loader in2(bytes);
  CPunto* ok = nullptr;
  in2.ar >> ok;
  std::unique_ptr<CPunto> own(ok);
  EXPECT_EQ(ArchiveCause([&] { in2.ar.ReadObject(RUNTIME_CLASS(CMarca)); }), CArchiveException::badClass);
}

TEST(Archive, VersionableSchemaReachesSerialize) {
  // Stored with schema 1; the class is now at 2 but accepts every schema.
  const Bytes bytes = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00}, Text("CVersionado")});
  Loader in(bytes);
  CObject* p = nullptr;
  in.ar >> p;
  std::unique_ptr<CObject> own(p);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<CVersionado*>(p)->m_leido, 1u);
  EXPECT_EQ(in.ar.GetObjectSchema(), static_cast<UINT>(-1));
  // Stored by this version: the class record carries 2.
  CVersionado v;
  // Only the number 2 reaches the file; the VERSIONABLE_SCHEMA flag does not. The name length 0x0B
  // is the eleven letters of the class name.
  EXPECT_EQ(Store([&](CArchive& ar) { ar << &v; }), Cat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Text("CVersionado")}));
}

TEST(Archive, ObjectThatFailsToLoadIsFreed) {
  CRompe r;
  const Bytes bytes = Store([&](CArchive& ar) { ar << &r; });
  // Taken while `r` is alive, so it is 1 here, and an object left behind by the failed load would
  // make it 2.
  const int before = g_vivos;
  Loader in(bytes);
  CObject* p = nullptr;
  EXPECT_EQ(ArchiveCause([&] { in.ar >> p; }), CArchiveException::endOfFile);
  EXPECT_EQ(g_vivos, before);
}

TEST(Archive, DirectionIsEnforced) {
  Loader in(Bytes{1, 2});
  EXPECT_EQ(ArchiveCause([&] { in.ar << 1; }), CArchiveException::readOnly);
  CMemFile f;
  CArchive out(&f, CArchive::store);
  int v;
  EXPECT_EQ(ArchiveCause([&] { out >> v; }), CArchiveException::writeOnly);
  out.Close();
  // After Close even the right direction is refused, with a cause of its own.
  EXPECT_EQ(ArchiveCause([&] { out << 1; }), CArchiveException::genericException);
}

TEST(Archive, TextLines) {
  const Bytes bytes = Store([](CArchive& ar) { ar.WriteString("uno\r\nCódigo\nel\rfin"); });
  // WriteString adds neither a length nor a line end; it only converts the text to the code page.
  EXPECT_EQ(bytes, Text("uno\r\nC\xF3" "digo\nel\rfin"));
  Loader in(bytes, 128);
  CString line;
  std::vector<std::string> lines;
  while (in.ar.ReadString(line)) lines.emplace_back(line.Str());
  // "\r\n", "\n" and a lone "\r" each end a line and are dropped, and the last line needs no end.
  EXPECT_EQ(lines, (std::vector<std::string>{"uno", "Código", "el", "fin"}));

  Loader again(bytes);
  // Room for seven bytes and the NUL, which is exactly what "Código" takes in UTF-8. The limit of
  // 2 below cuts "uno", and the next call goes on with the rest of that line.
  char buf[8];
  ASSERT_NE(again.ar.ReadString(buf, 2), nullptr);
  EXPECT_STREQ(buf, "un");
  ASSERT_NE(again.ar.ReadString(buf, 7), nullptr);
  EXPECT_STREQ(buf, "o");
  ASSERT_NE(again.ar.ReadString(buf, 7), nullptr);
  EXPECT_STREQ(buf, "Código");
}

TEST(Archive, FlushGivesBackReadAhead) {
  const Bytes bytes = Store([](CArchive& ar) { ar << CString("uno") << CString("dos"); });
  Loader in(bytes);
  CString s;
  in.ar >> s;
  in.ar.Flush();
  // One length byte and the three letters of "uno". The archive then goes on reading from this
  // position.
  EXPECT_EQ(in.file.GetPosition(), 4u);
  in.ar >> s;
  EXPECT_EQ(s, "dos");
}

TEST(Archive, BufferSizesDoNotChangeTheBytes) {
  auto write = [](CArchive& ar) {
    // The string lengths run from 0 to 299, so records fall across the 128-byte buffer at many
    // offsets, and from 255 on the longer length prefix is covered too.
    for (int i = 0; i < 300; ++i) ar << i << CString(std::string(static_cast<std::size_t>(i), 'q'));
  };
  const Bytes small = Store(write, 128);
  EXPECT_EQ(small, Store(write, 4096));
  Loader in(small, 128);
  for (int i = 0; i < 300; ++i) {
    int v;
    CString s;
    in.ar >> v >> s;
    ASSERT_EQ(v, i);
    ASSERT_EQ(s.GetLength(), i);
  }
}

}  // namespace

namespace {

TEST(ArchiveOnDisk, RoundTripThroughAFileAndFileErrorsPassThrough) {
  // The process id keeps test processes that run at the same time from using the same file.
  const std::string path = testing::TempDir() + "orv_archive_" + std::to_string(::getpid()) + ".dat";
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 4096);
    ar.WriteCount(3);
    // `+` binds tighter than `<<`, so each turn stores an int and one joined string, "Mercado A"
    // for the first.
    for (int i = 0; i < 3; ++i) ar << i << CString("Mercado ") + CString(std::string(1, static_cast<char>('A' + i)));
    ar.Close();
    file.Close();
  }
  {
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 4096);
    EXPECT_EQ(ar.ReadCount(), 3u);
    for (int i = 0; i < 3; ++i) {
      int v;
      CString s;
      ar >> v >> s;
      EXPECT_EQ(v, i);
      EXPECT_EQ(s, CString("Mercado ") + CString(std::string(1, static_cast<char>('A' + i))));
    }
    int extra;
    // Exactly three records were stored, so one more read must find the end of the file.
    EXPECT_EQ(ArchiveCause([&] { ar >> extra; }), CArchiveException::endOfFile);
  }
  {
    // A storing archive over a file opened for reading: the write fails when the buffer goes out.
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::store, 4096);
    ar << 1;
    // ArchiveCause would not catch this: the file's own exception has to come through Close
    // unchanged, with its cause and file name.
    try {
      ar.Close();
      FAIL();
    } catch (CFileException* e) {
      EXPECT_EQ(e->m_cause, CFileException::accessDenied);
      EXPECT_EQ(e->m_strFileName, file.GetFilePath());
      e->Delete();
    }
  }
  CFile::Remove(path.c_str());
}

}  // namespace

namespace {

TEST(Archive, MappedObjectsAreReferencesOnly) {
  CPunto parent(1), child(2);
  const Bytes bytes = Store([&](CArchive& ar) {
    ar.MapObject(&parent);  // index 1, not written
    ar << &child << &parent;
  });
  EXPECT_EQ(bytes, Cat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CPunto"), {2, 0, 0, 0}, {0x01, 0x00}}));
  CPunto other(9);
  Loader in(bytes);
  // Loading must map an object at the same point as storing did, or the indexes no longer match.
  // Here index 1 is `other`, so the class gets 2 and the child 3, and the stored reference 1 leads
  // to `other`, which stays on the stack and is not owned.
  in.ar.MapObject(&other);
  CPunto *c = nullptr, *p = nullptr;
  in.ar >> c >> p;
  std::unique_ptr<CPunto> own(c);
  EXPECT_EQ(c->m_x, 2);
  EXPECT_EQ(p, &other);
}

}  // namespace
