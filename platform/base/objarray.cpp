/*
 * Makes CObArray and CObList serialisable with schema 0 and passes their contents to
 * SerializeCollection.
 */
#include "base/objarray.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CObList, CObject, 0)

void CObArray::Serialize(CArchive& ar) { SerializeCollection(ar, static_cast<CArray<CObject*, CObject*>&>(*this)); }

void CObList::Serialize(CArchive& ar) { SerializeCollection(ar, static_cast<CList<CObject*, CObject*>&>(*this)); }
