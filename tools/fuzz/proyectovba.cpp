// The project file of user code (.vba) read from any bytes. An input that starts with the
// compound-file signature is the file itself; any other input gives the PROJECT stream and the
// module streams of a well-formed compound file (parts separated by NUL bytes: the PROJECT text,
// then a stream name and its source, a name and its source, ...), so that the properties parser and
// the module reader are reached past the container. A project that reads is written again and reads
// back the same: what opens can be saved.
#include "fuzz.h"
#include "wholestacks.h"

#include "storage/storage.h"
#include "vba/project_file.h"

#include <string>
#include <vector>

namespace {

struct Released {
  IUnknown* p;
  ~Released() {
    if (p) p->Release();
  }
};

void PutStream(IStorage* storage, const std::string& name, std::string_view bytes) {
  IStream* stream = nullptr;
  if (FAILED(storage->CreateStream(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
    return;  // a name the container cannot hold: the stream is missing
  Released hold{stream};
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
}

// A compound file with the parts of the input as its streams.
void BuildProject(const std::string& path, std::string_view input) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    parts.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  IStorage* root = nullptr;
  if (FAILED(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)))
    orv::fuzz::Fail("no compound file can be made");
  Released holdRoot{root};
  PutStream(root, "PROJECT", parts[0]);
  IStorage* vba = nullptr;
  if (FAILED(root->CreateStorage("VBA", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &vba)))
    orv::fuzz::Fail("no VBA storage can be made");
  Released holdVba{vba};
  // A project has a handful of modules: more streams only slow the run down.
  for (std::size_t i = 1; i + 1 < parts.size() && i < 64; i += 2) PutStream(vba, std::string(parts[i]), parts[i + 1]);
}

bool Read(const std::string& path, orv::vba::ProjectData& project) {
  try {
    project = orv::vba::ReadProjectFile(path);
    return true;
  } catch (const orv::vba::ProjectFileError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = orv::fuzz::Text(data, size);
  const std::string path = orv::fuzz::Scratch() + "Proyecto.vba";
  if (input.substr(0, 4) == "\xD0\xCF\x11\xE0")
    orv::fuzz::WriteScratch("Proyecto.vba", input);
  else
    BuildProject(path, input);

  orv::vba::ProjectData project;
  if (!Read(path, project)) return 0;
  const std::string copy = orv::fuzz::Scratch() + "Copia.vba";
  try {
    orv::vba::WriteProjectFile(copy, project);
  } catch (const orv::vba::ProjectFileError&) {
    orv::fuzz::Fail("a project that opens cannot be saved");
  }
  orv::vba::ProjectData again;
  orv::fuzz::Check(Read(copy, again), "a saved project does not open");
  orv::fuzz::Check(orv::vba::FormatProjectStream(again) == orv::vba::FormatProjectStream(project),
                   "a saved project opens with other properties");
  orv::fuzz::Check(again.components.size() == project.components.size(), "a saved project opens with other modules");
  for (std::size_t i = 0; i < project.components.size(); ++i)
    orv::fuzz::Check(again.components[i].lines == project.components[i].lines, "a saved module opens with other lines");
  return 0;
}
