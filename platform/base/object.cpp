/*
 * Implements runtime type information for CObject classes: a registry from class name to
 * descriptor, type tests along the base-class chain, and creation by name. Registrar objects fill
 * the registry as they are constructed. Store writes a class's name to an archive, and Load reads
 * it back and resolves it through FromName, so a class must be registered before it can be loaded.
 */
#include "base/object.h"

#include "base/archive.h"
#include "base/exceptions.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>

namespace {

struct Registry {
  std::shared_mutex mutex;
  // The keys are views into each descriptor's name, so those strings must live as long as the
  // registry.
  std::unordered_map<std::string_view, CRuntimeClass*> byName;
};

Registry& TheRegistry() {
  static Registry registry;  // built on first use, so static-initialisation order never matters
  return registry;
}

// Longest class name a class record may carry.
constexpr WORD kMaxClassName = 64;

}  // namespace

// The root of every chain: its null base pointer ends the walk in IsDerivedFrom, and its null
// factory makes CreateObject return null.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
                                       nullptr, nullptr};
static const orv::RuntimeClassRegistrar orvRegistrar_CObject(RUNTIME_CLASS(CObject));

orv::RuntimeClassRegistrar::RuntimeClassRegistrar(CRuntimeClass* pClass) {
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.mutex);
  auto [it, inserted] = registry.byName.emplace(pClass->m_lpszClassName, pClass);
  // Registering the same descriptor again is silent; only a different one under a taken name is
  // reported.
  if (!inserted && it->second != pClass)
    std::fprintf(stderr, "runtime class \"%s\" is declared twice; the second is ignored\n",
                 pClass->m_lpszClassName);
}

// A CException or a failed allocation becomes a null result; other exceptions pass through to the
// caller.
CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // The walk starts at this class, so a class counts as derived from itself. A null argument
  // matches nothing.
  for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
    if (p == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  Registry& registry = TheRegistry();
  // Lookups share the lock; only registration takes it exclusively.
  std::shared_lock lock(registry.mutex);
  auto it = registry.byName.find(lpszClassName);
  return it == registry.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const char* lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
  const std::size_t length = std::strlen(m_lpszClassName);
  // The name is written without a terminator, its length first: CObArray with schema 0 gives 0, 8
  // and then eight characters.
  ar << static_cast<WORD>(m_wSchema) << static_cast<WORD>(length);
  ar.Write(m_lpszClassName, static_cast<UINT>(length));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD schema = 0;
  WORD length = 0;
  ar >> schema >> length;
  // Checked before the read, so that the longest name, 64 characters, and its terminator fit the
  // buffer.
  if (length == 0 || length > kMaxClassName)
    AfxThrowArchiveException(CArchiveException::badClass, ar.GetFileNameForErrors());
  char name[kMaxClassName + 1];
  if (ar.Read(name, length) != length)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFileNameForErrors());
  name[length] = '\0';
  CRuntimeClass* pClass = FromName(name);
  // A registered class that cannot be serialised is refused just like an unknown name.
  if (pClass == nullptr || !pClass->IsSerializable())
    AfxThrowArchiveException(CArchiveException::badClass, ar.GetFileNameForErrors());
  // This is the schema found in the archive; it is not compared here with the class's own.
  if (pwSchemaNum) *pwSchemaNum = schema;
  return pClass;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  // The null test comes first because IsKindOf needs an object to call.
  return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

const CObject* AfxDynamicDownCast(CRuntimeClass* pClass, const CObject* pObject) {
  return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}
