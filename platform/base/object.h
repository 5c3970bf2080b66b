// CObject and runtime classes: class names, schemas, dynamic creation by name and kind tests.
//
// Every class that takes part declares itself with one of the macro pairs:
//   DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC       runtime class, `IsKindOf`
//   DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE   ... plus creation by `CRuntimeClass::CreateObject`
//   DECLARE_SERIAL / IMPLEMENT_SERIAL         ... plus a schema number and the archive's object form
// The IMPLEMENT_ macro registers the class in a process-wide table at static-initialisation time, so
// `CRuntimeClass::FromName("CArrayCatVariant")` finds it. The exact-class test is
// `p->GetRuntimeClass() == RUNTIME_CLASS(X)`.
//
// A class that is only ever created by name (never named in code) must still be linked into the
// program: put its IMPLEMENT_ macro in the same source file as its other member functions.
#pragma once

#include "base/types.h"

#include <cassert>

class CArchive;
class CObject;

// The schema flag of IMPLEMENT_SERIAL: objects of any stored schema load, and `Serialize` asks
// `CArchive::GetObjectSchema` which one it reads.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                      // 0xFFFF when the class is not serialisable
  CObject* (*m_pfnCreateObject)();     // null when the class is not dynamically creatable
  CRuntimeClass* m_pBaseClass;         // null for CObject

  // A new object of this class, or null when the class cannot be created or its constructor
  // failed (the failure is swallowed, as callers test for null).
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  BOOL IsSerializable() const { return m_wSchema != 0xFFFF; }

  // The registered class of that exact (case-sensitive) name, or null.
  static CRuntimeClass* FromName(const char* lpszClassName);
  // A new object of the registered class of that name, or null.
  static CObject* CreateObject(const char* lpszClassName);

  // The class record of the archive's object form: WORD schema, WORD name length, the name.
  void Store(CArchive& ar) const;
  // Reads a class record; throws CArchiveException(badClass) for a name that is not registered.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

namespace orv {
// Adds a class to the process-wide table (done by the IMPLEMENT_ macros). A second class with
// the same name is reported on stderr and not registered.
struct RuntimeClassRegistrar {
  explicit RuntimeClassRegistrar(CRuntimeClass* pClass);
};
}  // namespace orv

class CObject {
public:
  static CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass() { return &classCObject; }

  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

  // Diagnostics kept for the classes that override them; they do nothing here.
  virtual void AssertValid() const {}

protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                     \
 public:                                                               \
  static CRuntimeClass class##class_name;                              \
  static CRuntimeClass* GetThisClass() { return &class##class_name; }  \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define ORV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                  \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                 (wSchema), (pfnNew), RUNTIME_CLASS(base_class_name)}; \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }        \
  static const ::orv::RuntimeClassRegistrar orvRegistrar_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  ORV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                       \
  CObject* class_name::CreateObject() { return new class_name; }               \
  ORV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                 \
  CObject* class_name::CreateObject() { return new class_name; }               \
  ORV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) {      \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));  \
    return ar;                                                                 \
  }

// `pObject` when it is of the class (or derived), else null.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
const CObject* AfxDynamicDownCast(CRuntimeClass* pClass, const CObject* pObject);

#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))

namespace orv {
template <class T>
T* StaticDowncast(CObject* pObject) {
  assert(pObject == nullptr || pObject->IsKindOf(T::GetThisClass()));
  return static_cast<T*>(pObject);
}
template <class T>
const T* StaticDowncast(const CObject* pObject) {
  assert(pObject == nullptr || pObject->IsKindOf(T::GetThisClass()));
  return static_cast<const T*>(pObject);
}
}  // namespace orv

// A cast the caller knows to be right (checked in debug builds).
#define STATIC_DOWNCAST(class_name, object) (::orv::StaticDowncast<class_name>(object))
