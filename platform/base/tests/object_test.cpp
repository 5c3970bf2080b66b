/*
 * Checks the run-time class information that the DECLARE and IMPLEMENT macros attach to classes:
 * name, schema, size and base class. A small class tree covers the dynamic, creatable and
 * serializable levels, and one class fails on construction. The tests follow the base links for
 * kind checks and downcasts, create objects by name and look names up from several threads at
 * once.
 */
#include "base/archive.h"
#include "base/object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Has type information only, so it can be recognised but not created by name.
class CFigura : public CObject {
  DECLARE_DYNAMIC(CFigura)
};
IMPLEMENT_DYNAMIC(CFigura, CObject)

class CCirculo : public CFigura {
  DECLARE_DYNCREATE(CCirculo)
public:
  // The value 7 shows later that CreateObject really ran the constructor.
  int m_radio = 7;
};
IMPLEMENT_DYNCREATE(CCirculo, CFigura)

class CCuadrado : public CFigura {
  DECLARE_SERIAL(CCuadrado)
public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << m_lado; else ar >> m_lado;
  }
  int m_lado = 0;
};
IMPLEMENT_SERIAL(CCuadrado, CFigura, 3)

class CFalla : public CObject {
  DECLARE_DYNCREATE(CFalla)
protected:
  // Throws on every construction, so CreateObject has to catch the exception and return null.
  CFalla() { AfxThrowMemoryException(); }
};
IMPLEMENT_DYNCREATE(CFalla, CObject)

TEST(RuntimeClass, NamesSchemasAndBases) {
  const CRuntimeClass* c = RUNTIME_CLASS(CCuadrado);
  EXPECT_STREQ(c->m_lpszClassName, "CCuadrado");
  EXPECT_EQ(c->m_wSchema, 3u);
  EXPECT_EQ(c->m_nObjectSize, static_cast<int>(sizeof(CCuadrado)));
  EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CFigura));
  EXPECT_EQ(RUNTIME_CLASS(CFigura)->m_pBaseClass, RUNTIME_CLASS(CObject));
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
  // Classes declared without a schema carry 0xFFFF, which marks them as not serializable.
  EXPECT_EQ(RUNTIME_CLASS(CFigura)->m_wSchema, 0xFFFFu);
  EXPECT_TRUE(c->IsSerializable());
  EXPECT_FALSE(RUNTIME_CLASS(CCirculo)->IsSerializable());
}

TEST(RuntimeClass, KindAndExactClass) {
  CCirculo circulo;
  const CObject* p = &circulo;
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CCirculo)));
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CFigura)));
  EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(p->IsKindOf(RUNTIME_CLASS(CCuadrado)));
  // Comparing the class pointers matches only the exact class, while IsKindOf also accepts the
  // bases.
  EXPECT_TRUE(p->GetRuntimeClass() == RUNTIME_CLASS(CCirculo));
  EXPECT_FALSE(p->GetRuntimeClass() == RUNTIME_CLASS(CFigura));
}

TEST(RuntimeClass, Downcasts) {
  CCirculo circulo;
  CObject* p = &circulo;
  EXPECT_EQ(DYNAMIC_DOWNCAST(CFigura, p), &circulo);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCirculo, p), &circulo);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCuadrado, p), nullptr);
  // A null pointer stays null instead of being asked for its class.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCuadrado, static_cast<CObject*>(nullptr)), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(CCirculo, p)->m_radio, 7);
}

TEST(RuntimeClass, CreationByName) {
  EXPECT_EQ(CRuntimeClass::FromName("CCirculo"), RUNTIME_CLASS(CCirculo));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName("ccirculo"), nullptr);  // names are exact
  EXPECT_EQ(CRuntimeClass::FromName("CNoExiste"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

  // CreateObject returns a new object owned by the caller, and the unique_ptr deletes it through
  // CObject.
  std::unique_ptr<CObject> o(CRuntimeClass::CreateObject("CCirculo"));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetRuntimeClass(), RUNTIME_CLASS(CCirculo));
  EXPECT_EQ(static_cast<CCirculo*>(o.get())->m_radio, 7);

  // Not creatable, unknown, or a constructor that throws: null.
  EXPECT_EQ(RUNTIME_CLASS(CFigura)->CreateObject(), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CNoExiste"), nullptr);
  EXPECT_EQ(RUNTIME_CLASS(CFalla)->CreateObject(), nullptr);
}

TEST(RuntimeClass, LookupFromManyThreads) {
  // Atomic because all four threads add to it. 4 times 1000 lookups must all find the class, so a
  // single miss lowers the total.
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i)
        if (CRuntimeClass::FromName("CCuadrado") == RUNTIME_CLASS(CCuadrado)) ++found;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(found.load(), 4000);
}

}  // namespace
