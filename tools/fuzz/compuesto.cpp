// A compound file read from any bytes through platform/storage (libgsf underneath): opened as the
// program opens documents, every storage and stream walked, read whole and through a second seek
// pointer; a file that opens is copied into a new compound file, which must open again with the
// same elements and bytes.
#include "fuzz.h"
#include "wholestacks.h"

#include "storage/storage.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Releases an interface at the end of a scope.
template <class I>
struct Held {
  I* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
};

// Every element below `storage`: "path" -> bytes of a stream, or "path/" for a storage.
using Elements = std::map<std::string, std::string>;

std::string ReadStream(IStream* stream) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ULONG read = 0;
    if (FAILED(stream->Read(buffer, sizeof buffer, &read)) || read == 0) break;
    bytes.append(buffer, read);
  }
  return bytes;
}

void Walk(IStorage* storage, const std::string& prefix, int depth, Elements& out) {
  Held<IEnumSTATSTG> items;
  if (FAILED(storage->EnumElements(0, nullptr, 0, &items.p))) return;
  STATSTG stat;
  ULONG fetched = 0;
  while (items.p->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
    const std::string name = prefix + stat.pwcsName;
    if (stat.type == STGTY_STORAGE) {
      out[name + "/"];
      Held<IStorage> child;
      if (depth < 64 && SUCCEEDED(storage->OpenStorage(stat.pwcsName.c_str(), nullptr,
                                                       STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child.p)))
        Walk(child.p, name + "/", depth + 1, out);
      continue;
    }
    Held<IStream> stream;
    if (FAILED(storage->OpenStream(stat.pwcsName.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream.p)))
      continue;
    std::string& bytes = out[name];
    bytes = ReadStream(stream.p);
    orv::fuzz::Check(bytes.size() == stat.cbSize.QuadPart, "a stream reads another length than it states");
    LARGE_INTEGER middle{};
    middle.QuadPart = static_cast<LONGLONG>(bytes.size() / 2);
    Held<IStream> clone;
    if (SUCCEEDED(stream.p->Seek(middle, STREAM_SEEK_SET, nullptr)) && SUCCEEDED(stream.p->Clone(&clone.p)))
      orv::fuzz::Check(ReadStream(clone.p) == bytes.substr(bytes.size() / 2), "a second seek pointer reads other bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("documento.cgd", orv::fuzz::Text(data, size));
  Elements read;
  {
    Held<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root.p))) return 0;
    Walk(root.p, "", 0, read);

    const std::string copyPath = orv::fuzz::Scratch() + "copia.cgd";
    Held<IStorage> copy;
    if (FAILED(StgCreateDocfile(copyPath.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &copy.p)))
      orv::fuzz::Fail("no new compound file can be made");
    orv::fuzz::Check(SUCCEEDED(root.p->CopyTo(0, nullptr, nullptr, copy.p)), "an open compound file cannot be copied");
    orv::fuzz::Check(SUCCEEDED(copy.p->Commit(STGC_DEFAULT)), "the copy of a compound file cannot be written");
  }
  Held<IStorage> reopened;
  const std::string copyPath = orv::fuzz::Scratch() + "copia.cgd";
  orv::fuzz::Check(SUCCEEDED(StgOpenStorage(copyPath.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                            &reopened.p)),
                   "the copy of a compound file does not open");
  Elements again;
  Walk(reopened.p, "", 0, again);
  orv::fuzz::Check(again == read, "the copy of a compound file holds other elements");
  return 0;
}
