// An archive over a stream of a compound file, as charts and workspaces keep their data.
#include "stg_fixture.h"

#include "base/archive.h"
#include "storage/olestreamfile.h"

using namespace stgtest;

namespace {

// Drives COleStreamFile over streams in compound files made in a temporary directory, and once
// over a memory stream. The main path goes from CArchive through COleStreamFile to a stream under
// a root storage, then back again after the file is reopened. Other cases pin down which element a
// set of open flags keeps, empties or refuses, and how failures surface: opening calls return
// false and fill a CFileException, while reads, writes and seeks throw one. Objects are declared
// in the order storage, stream, archive, so C++ destroys them in reverse and each outlives what
// depends on it.
class StreamFile : public TempDir {};

TEST_F(StreamFile, AnArchiveWrittenIntoAStreamReadsBackAfterTheFileIsReopened) {
  const std::string file = Path("grafico.cgd");
  // At 70000 characters the length does not fit in 16 bits (maximum 65535), and the text is many
  // times larger than the 4096-byte archive buffer.
  const CString longText(std::string(70000, 'x').c_str());
  {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
    COleStreamFile stream;
    CFileException error;
    ASSERT_TRUE(stream.CreateStream(root.get(), "MGDFile", CFile::modeReadWrite | CFile::shareExclusive |
                                                               CFile::modeCreate, &error));
    CArchive ar(&stream, CArchive::store, 4096);
    ar << CString("Gráfico de cotización") << 1312 << 2.5 << longText;
    // Closing flushes what is still buffered; without it the length checked next could miss the
    // tail.
    ar.Close();
    EXPECT_GT(stream.GetLength(), 70000u);
    EXPECT_EQ(stream.GetFilePath(), CString("MGDFile"));
  }
  Ref<IStorage> root;
  ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
  COleStreamFile stream;
  ASSERT_TRUE(stream.OpenStream(root.get(), "mgdfile", CFile::modeRead));  // shareCompat: opened exclusively
  CArchive ar(&stream, CArchive::load, 4096);
  CString title, text;
  int size = 0;
  double factor = 0;
  // Values must be extracted in the order and with the types they were inserted.
  ar >> title >> size >> factor >> text;
  EXPECT_EQ(title, CString("Gráfico de cotización"));
  EXPECT_EQ(size, 1312);
  EXPECT_EQ(factor, 2.5);
  EXPECT_EQ(text, longText);
  // The end of the stream ends the loop of a loader with an archive exception.
  bool ended = false;
  try {
    // The four values used up the stream, so one more int has nothing to read.
    ar >> size;
  } catch (CArchiveException* e) {
    ended = e->m_cause == CArchiveException::endOfFile;
    e->Delete();
  }
  EXPECT_TRUE(ended);
}

TEST_F(StreamFile, OpeningFailuresFillTheFileException) {
  Ref<IStorage> root;
  ASSERT_EQ(StgCreateDocfile(Path("w.fgw").c_str(), kRW, 0, &root), S_OK);
  COleStreamFile stream;
  CFileException error;
  EXPECT_FALSE(stream.OpenStream(root.get(), "WksFile", CFile::modeRead | CFile::shareExclusive, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_lOsError, STG_E_FILENOTFOUND);
  EXPECT_FALSE(stream.IsStreamOpen());
  EXPECT_FALSE(stream.CreateStream(root.get(), "a/b", CFile::modeReadWrite | CFile::modeCreate, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);

  ASSERT_TRUE(stream.CreateStream(root.get(), "WksFile"));
  COleStreamFile second;
  // The first object still has "WksFile" open, so even a read-only open is refused.
  EXPECT_FALSE(second.OpenStream(root.get(), "WksFile", CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  EXPECT_FALSE(second.Open("WksFile", CFile::modeRead, &error));  // no opening by path
}

TEST_F(StreamFile, CreateWithNoTruncateKeepsAnExistingStream) {
  Ref<IStorage> root;
  ASSERT_EQ(StgCreateDocfile(Path("v.stg").c_str(), kRW, 0, &root), S_OK);
  WriteStream(root.get(), "Version", Pattern(1312, 4));
  COleStreamFile stream;
  const DWORD flags = CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate;
  ASSERT_TRUE(stream.CreateStream(root.get(), "Version", flags | CFile::modeNoTruncate));
  EXPECT_EQ(stream.GetLength(), 1312u);
  stream.Close();
  // With no element of that name to keep, the same flags create an empty one.
  ASSERT_TRUE(stream.CreateStream(root.get(), "Nuevo", flags | CFile::modeNoTruncate));
  EXPECT_EQ(stream.GetLength(), 0u);
  ASSERT_TRUE(stream.CreateStream(root.get(), "Version", flags));  // replaces
  EXPECT_EQ(stream.GetLength(), 0u);
}

TEST_F(StreamFile, SeekLengthAndErrorsOfAnOpenStream) {
  COleStreamFile stream;
  ASSERT_TRUE(stream.CreateMemoryStream());
  stream.Write("abcdef", 6);
  EXPECT_EQ(stream.GetPosition(), 6u);
  // Two back from position 6 is 4, which leaves only "ef" for the 8-byte read that follows.
  EXPECT_EQ(stream.Seek(-2, CFile::current), 4u);
  char buf[8] = {};
  EXPECT_EQ(stream.Read(buf, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  stream.SetLength(3);
  EXPECT_EQ(stream.GetLength(), 3u);
  // The position was 6, beyond the new length of 3, so reading "abc" needs a rewind.
  stream.SeekToBegin();
  EXPECT_EQ(stream.Read(buf, 8), 3u);
  stream.Flush();

  int cause = -1;
  try {
    // Ten bytes before the beginning would be a negative position.
    stream.Seek(-10, CFile::begin);
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::badSeek);

  // Attach takes over a reference and Detach hands it back.
  IStream* raw = stream.Detach();
  ASSERT_NE(raw, nullptr);
  EXPECT_FALSE(stream.IsStreamOpen());
  // The count goes from 1 to 2 here, back to 1 when `other` is destroyed, and to 0 at the explicit
  // release, which shows no reference leaked.
  raw->AddRef();
  {
    COleStreamFile other(raw);
    EXPECT_EQ(other.GetLength(), 3u);
  }
  EXPECT_EQ(raw->Release(), 0u);

  cause = -1;
  try {
    // Since Detach the object has no stream, and reading throws instead of returning 0.
    stream.Read(buf, 1);
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::genericException);
}

TEST_F(StreamFile, WritingThroughAReadOnlyStreamThrows) {
  const std::string file = Path("r.stg");
  {
    Ref<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(file.c_str(), kRW, 0, &root), S_OK);
    WriteStream(root.get(), "datos", Pattern(10, 1));
  }
  Ref<IStorage> root;
  ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, kRead, nullptr, 0, &root), S_OK);
  COleStreamFile stream;
  ASSERT_TRUE(stream.OpenStream(root.get(), "datos", CFile::modeRead | CFile::shareExclusive));
  int cause = -1;
  LONG os = 0;
  try {
    stream.Write("x", 1);
  } catch (CFileException* e) {
    cause = e->m_cause;
    // Both codes are copied out before Delete frees the exception.
    os = e->m_lOsError;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::accessDenied);
  EXPECT_EQ(os, STG_E_ACCESSDENIED);
}

}  // namespace
