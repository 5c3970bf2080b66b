// The serialisation archive's byte forms read from any bytes: the input is one loading archive in
// which a byte chooses the next form (a string in any of its length forms, a count, an object with
// its class tag or a back reference, the collections of values, texts and objects, a variant, a
// text line), until the data ends or the archive refuses it. A refusal is an archive exception;
// what was read is freed, objects shared through back references once.
#include "fuzz.h"

#include "base/collections.h"
#include "base/cstring.h"
#include "base/objarray.h"
#include "base/olevariant.h"

#include <unordered_set>
#include <vector>

namespace {

// Frees the objects read and everything reachable from them through the object containers, each
// once (containers do not own their elements, and back references share objects).
void FreeObjects(const std::vector<CObject*>& roots) {
  std::unordered_set<CObject*> seen;
  std::vector<CObject*> pending(roots.begin(), roots.end());
  while (!pending.empty()) {
    CObject* ob = pending.back();
    pending.pop_back();
    if (ob == nullptr || !seen.insert(ob).second) continue;
    if (auto* array = dynamic_cast<CObArray*>(ob)) {
      for (INT_PTR i = 0; i < array->GetSize(); ++i) pending.push_back(array->GetAt(i));
    } else if (auto* list = dynamic_cast<CObList*>(ob)) {
      for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) pending.push_back(list->GetNext(pos));
    }
  }
  for (CObject* ob : seen) delete ob;
}

void ReadForms(CArchive& ar, std::vector<CObject*>& objects) {
  for (;;) {
    BYTE form = 0;
    if (ar.Read(&form, 1) != 1) return;
    switch (form % 11) {
      case 0: {
        CString text;
        ar >> text;
        break;
      }
      case 1: ar.ReadCount(); break;
      case 2: objects.push_back(ar.ReadObject(nullptr)); break;
      case 3: objects.push_back(ar.ReadObject(RUNTIME_CLASS(CObArray))); break;
      case 4: {
        CStringArray texts;
        texts.Serialize(ar);
        break;
      }
      case 5: {
        CDWordArray values;
        values.Serialize(ar);
        break;
      }
      case 6: {
        CMap<CString, const CString&, int, int> map;
        map.Serialize(ar);
        break;
      }
      case 7: {
        CList<double, double> list;
        list.Serialize(ar);
        break;
      }
      case 8: {
        COleVariant value;
        ar >> value;
        break;
      }
      case 9: {
        CString line;
        ar.ReadString(line);
        break;
      }
      case 10: ar.ReadClass(); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  std::vector<CObject*> objects;
  orv::fuzz::Attempt([&] {
    CArchive ar(&file, CArchive::load);
    ReadForms(ar, objects);
  });
  FreeObjects(objects);
  return 0;
}
