/*
 * Checks how the parameter record tagPARAMETRO and the list CParametros behave, above all who must
 * free the heap array behind InfoExtra. A record only carries that raw pointer: copy construction
 * shares it, assignment follows rules of its own, and the tests delete it by hand. A list built
 * with 1 gives its elements their own arrays and frees them, while a list built with 0 leaves
 * freeing to the caller. Several tests therefore delete their source array while the list is still
 * in use, and the order of those deletes is part of what is tested.
 */
#include "yrbcore/parametros.h"
#include "yrbcore/limitesparametro.h"

#include "archive_helpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

using yrbtest::Bytes;
using yrbtest::Layout;

namespace {

// The caller owns the returned array and must delete it or hand it to a list that does.
CArrayCatVariant* MakeExtra(std::initializer_list<double> values) {
  auto* a = new CArrayCatVariant;
  for (double v : values) a->Add(CCatVariant(v));
  return a;
}

// Null gives an empty vector, so a missing array shows up as a failed comparison instead of a
// crash. The variant type is not checked, so this suits only arrays of doubles such as those from
// MakeExtra.
std::vector<double> Values(const CArrayCatVariant* a) {
  std::vector<double> out;
  if (a == nullptr) return out;
  for (INT_PTR i = 0; i < a->GetSize(); ++i) out.push_back(a->GetAt(i).dblVal);
  return out;
}

tagPARAMETRO Param(int id, const char* name, BYTE des = 1, BYTE tipo = 0) {
  tagPARAMETRO p;
  p.Id = id;
  p.DesFormal = des;
  p.Tipo = tipo;
  p.SetNombre(name);
  return p;
}

}  // namespace

TEST(tagPARAMETRO, NewRecordDefaults) {
  // The constructor argument ends up in Flag, not in Id, which starts at -1.
  tagPARAMETRO p(7);
  EXPECT_EQ(p.Id, -1);
  EXPECT_EQ(p.DesFormal, 0);
  EXPECT_EQ(p.Tipo, 0);
  EXPECT_EQ(p.GetNombre(), "");
  EXPECT_EQ(p.GetDescripcion(), "");
  EXPECT_EQ(p.LimSuperior, 0.0);
  EXPECT_EQ(p.LimInferior, 0.0);
  // The three values start as the number 0.0 rather than as empty variants.
  for (const CCatVariant* v : {&p.Original, &p.Actual, &p.Predeterminado}) {
    EXPECT_EQ(v->vt, VT_R8);
    EXPECT_EQ(v->dblVal, 0.0);
  }
  EXPECT_EQ(p.Representacion, 0);
  EXPECT_EQ(p.Color, 0u);
  EXPECT_EQ(p.InfoExtra, nullptr);
  EXPECT_EQ(p.Flag, 7);
}

TEST(tagPARAMETRO, TextsKeepFiftyWindows1252Characters) {
  tagPARAMETRO p;
  p.SetNombre(CString(std::string(60, 'x')));
  EXPECT_EQ(p.GetNombre().GetLength(), PARAM_MAX_TEXTO);
  p.SetDescripcion("Línea de señal");
  EXPECT_EQ(p.GetDescripcion(), "Línea de señal");
  // One byte per character is what matters here: in UTF-8 the same letter would take two, and
  // index 1 would hold 0xC3.
  EXPECT_EQ(static_cast<BYTE>(p.Descripcion[1]), 0xED);  // 'í' in Windows-1252
}

// Both limits are inclusive, so 1 and 200 pass for 1..200 while 200.001 does not. The limits count
// only when the lower is below the upper: 0..0, 5..5 and 10..2 restrict nothing, which is why 99
// passes for 10..2. NaN is refused even without limits.
TEST(tagPARAMETRO, AValueFromOutsideIsAdmittedOnlyWithinTheLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Caso {
    double inferior, superior, valor;
    bool admitido;
  } casos[] = {
      {1, 200, 1, true},      {1, 200, 200, true},   {1, 200, 14.5, true},
      {1, 200, 0, false},     {1, 200, -14, false},  {1, 200, 200.001, false},
      {1, 200, 1e7, false},   {1, 200, nan, false},  {1, 200, inf, false},
      {0, 0, -1e9, true},     {0, 0, 1e9, true},     {0, 0, nan, false},
      {5, 5, 1, true},        {10, 2, 99, true},     {-3, 3, -3, true},
  };
  for (const Caso& c : casos) {
    tagPARAMETRO p;
    p.LimInferior = c.inferior;
    p.LimSuperior = c.superior;
    EXPECT_EQ(AdmiteValorParametro(p, c.valor), c.admitido) << c.inferior << ".." << c.superior << ": " << c.valor;
  }
}

TEST(tagPARAMETRO, CopyConstructorSharesExtraValues) {
  tagPARAMETRO a = Param(3, "Periodo");
  a.InfoExtra = MakeExtra({1.0, 2.0});
  a.Actual = CString("texto");
  tagPARAMETRO b(a);
  EXPECT_EQ(b.InfoExtra, a.InfoExtra);
  EXPECT_EQ(b.GetNombre(), "Periodo");
  EXPECT_EQ(b.Actual.vt, VT_BSTR);
  EXPECT_NE(b.Actual.bstrVal, a.Actual.bstrVal);  // the text itself is duplicated
  // One delete serves both records, since b holds the same pointer. A record destructor that freed
  // InfoExtra would free this array again.
  delete a.InfoExtra;
}

// The three assignment rules of the extra values.
TEST(tagPARAMETRO, AssignmentRules) {
  enum class Target { None, Own, SharesSource };
  enum class Expect { Null, KeepsOwnArray, KeepsOwnArrayRefilled, NewArray };
  struct Case {
    const char* what;
    bool sourceHasExtra;
    Target target;
    Expect expect;
  } cases[] = {
      {"rule 1: no extra values on either side", false, Target::None, Expect::Null},
      {"rule 1: target keeps its own when the source has none", false, Target::Own, Expect::KeepsOwnArray},
      {"rule 2: target's own array refilled", true, Target::Own, Expect::KeepsOwnArrayRefilled},
      {"rule 3: target without array gets a new one", true, Target::None, Expect::NewArray},
      {"rule 3: target sharing the source's array gets a new one", true, Target::SharesSource, Expect::NewArray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tagPARAMETRO src = Param(10, "Fuente", 1, 14);
    src.Actual = 5.0;
    if (c.sourceHasExtra) src.InfoExtra = MakeExtra({1.0, 2.0, 3.0});
    // Copy construction is what produces the shared state, because it copies the InfoExtra pointer
    // as it is.
    tagPARAMETRO dst = c.target == Target::SharesSource ? tagPARAMETRO(src) : tagPARAMETRO();
    if (c.target == Target::Own) dst.InfoExtra = MakeExtra({9.0});
    // Remembered so that the checks can tell an array refilled in place from a replaced one.
    CArrayCatVariant* const before = dst.InfoExtra;

    dst = src;

    EXPECT_EQ(dst.Id, 10);
    EXPECT_EQ(dst.GetNombre(), "Fuente");
    EXPECT_EQ(dst.Actual.dblVal, 5.0);
    switch (c.expect) {
      case Expect::Null:
        EXPECT_EQ(dst.InfoExtra, nullptr);
        break;
      case Expect::KeepsOwnArray:
        EXPECT_EQ(dst.InfoExtra, before);
        EXPECT_EQ(Values(dst.InfoExtra), std::vector<double>{9.0});
        break;
      case Expect::KeepsOwnArrayRefilled:
        EXPECT_EQ(dst.InfoExtra, before);
        EXPECT_EQ(Values(dst.InfoExtra), (std::vector<double>{1.0, 2.0, 3.0}));
        break;
      case Expect::NewArray:
        ASSERT_NE(dst.InfoExtra, nullptr);
        EXPECT_NE(dst.InfoExtra, src.InfoExtra);
        // In both cases that get here this amounts to a null check: before is either null or the
        // source's own pointer, which the previous line has already excluded.
        EXPECT_NE(dst.InfoExtra, before == src.InfoExtra ? nullptr : before);
        EXPECT_EQ(Values(dst.InfoExtra), (std::vector<double>{1.0, 2.0, 3.0}));
        break;
    }
    // Assignment must leave the source's values alone, even when the target was sharing them.
    if (src.InfoExtra) {
      EXPECT_EQ(Values(src.InfoExtra), (std::vector<double>{1.0, 2.0, 3.0}));
    }
    // The comparison avoids a double delete should both records still point to one array; it also
    // skips the case where both are null.
    if (dst.InfoExtra != src.InfoExtra) delete dst.InfoExtra;
    delete src.InfoExtra;
  }
}

// ---- CParametros: ownership (run under AddressSanitizer to see leaks and double frees) --------

TEST(CParametros, AddCopiesExtraValuesIntoOwnArrays) {
  tagPARAMETRO p = Param(1, "Lista", 1, 14);
  p.InfoExtra = MakeExtra({4.0, 5.0});
  CParametros list(1);
  EXPECT_EQ(list.Add(p), 0);
  EXPECT_EQ(list.Add(p), 1);
  EXPECT_NE(list[0].InfoExtra, p.InfoExtra);
  EXPECT_NE(list[1].InfoExtra, p.InfoExtra);
  EXPECT_NE(list[0].InfoExtra, list[1].InfoExtra);
  EXPECT_EQ(Values(list[1].InfoExtra), (std::vector<double>{4.0, 5.0}));
  delete p.InfoExtra;
}

// Neither RemoveAt nor the list's destructor, which runs at the end of the inner block, may free
// the shared array.
TEST(CParametros, BorrowingListLeavesExtraValuesAlone) {
  auto* shared = MakeExtra({1.0});
  {
    CParametros list(0);
    list.SetSize(2);
    list[0].InfoExtra = shared;
    list[1].InfoExtra = shared;
    list.RemoveAt(0);
  }
  EXPECT_EQ(Values(shared), std::vector<double>{1.0});  // still alive
  delete shared;
}

TEST(CParametros, OwningListDeletesEveryArrayOnce) {
  CParametros list(1);
  tagPARAMETRO p = Param(1, "a");
  p.InfoExtra = MakeExtra({1.0});
  list.Add(p);
  list.Add(p);
  // Carries no extra values, so overwriting its pointer below abandons no array.
  list.Add(Param(1, "sin extra"));
  // Two elements sharing one array by hand: deleted once.
  list[2].InfoExtra = list[1].InfoExtra;
  delete p.InfoExtra;
}

TEST(CParametros, RemoveAtKeepsArraysStillUsedByOtherElements) {
  CParametros list(1);
  tagPARAMETRO p = Param(1, "a");
  p.InfoExtra = MakeExtra({1.0});
  list.Add(p);
  list.Add(p);
  // The second element's own copy has to go before its pointer is overwritten, or nothing would be
  // left to free it.
  delete list[1].InfoExtra;
  list[1].InfoExtra = list[0].InfoExtra;  // shared by hand
  delete p.InfoExtra;
  list.RemoveAt(0);
  EXPECT_EQ(Values(list[0].InfoExtra), std::vector<double>{1.0});
}

TEST(CParametros, InsertAtAndRemoveAtMoveElementsWithTheirArrays) {
  CParametros list(1);
  for (int i = 0; i < 4; ++i) {
    tagPARAMETRO p = Param(10 * (i + 1), "p");
    p.InfoExtra = MakeExtra({static_cast<double>(i)});
    list.Add(p);
    delete p.InfoExtra;
  }
  // Insertion turns the Ids 10, 20, 30, 40 into 10, 15, 20, 30, 40, so this array moves from index
  // 2 to 3. Removing the first two leaves 20, 30, 40 and brings it to index 1.
  CArrayCatVariant* const third = list[2].InfoExtra;
  tagPARAMETRO q = Param(15, "nuevo");
  q.InfoExtra = MakeExtra({99.0});
  EXPECT_EQ(list.InsertAt(1, q), 1);
  delete q.InfoExtra;
  ASSERT_EQ(list.GetSize(), 5);
  EXPECT_EQ(list[1].Id, 15);
  EXPECT_EQ(list[3].InfoExtra, third);  // moved, not copied
  EXPECT_EQ(Values(list[3].InfoExtra), std::vector<double>{2.0});
  list.RemoveAt(0, 2);
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[0].Id, 20);
  EXPECT_EQ(list[1].InfoExtra, third);
  // With three elements left, removing two from index 2 would reach index 3, so the whole range is
  // checked and not just its start.
  EXPECT_THROW(list.RemoveAt(2, 2), std::out_of_range);
  EXPECT_THROW(list.InsertAt(4, q), std::out_of_range);
  EXPECT_THROW(list.ElementAt(3), std::out_of_range);
}

TEST(CParametros, CopyResizesToTheSource) {
  CParametros five(1), two(0);
  for (int i = 0; i < 5; ++i) five.Add(Param(i, "x"));
  // The owning list takes over this array, and the test never deletes it. Copy drops the element
  // when it shrinks the list from five to two, so it must free the array then.
  five[4].InfoExtra = MakeExtra({1.0});
  two.Add(Param(100, "uno"));
  two.Add(Param(200, "dos"));
  five.Copy(two);
  ASSERT_EQ(five.GetSize(), 2);
  EXPECT_EQ(five[0].Id, 100);
  EXPECT_EQ(five[1].GetNombre(), "dos");
  five.Copy(five);  // no effect
  EXPECT_EQ(five.GetSize(), 2);
}

TEST(CParametros, ResetExtraInfoClearsEveryPointer) {
  CParametros list(0);
  tagPARAMETRO p = Param(1, "a");
  p.InfoExtra = MakeExtra({1.0});
  list.Add(p);
  list.Add(p);
  delete p.InfoExtra;
  // The array was already freed through p, so the reset is checked only for leaving null pointers
  // behind.
  list.ResetExtraInfo();
  EXPECT_EQ(list[0].InfoExtra, nullptr);
  EXPECT_EQ(list[1].InfoExtra, nullptr);
}

TEST(CParametros, IsCreatableByName) {
  std::unique_ptr<CObject> ob(CRuntimeClass::CreateObject("CParametros"));
  ASSERT_NE(ob, nullptr);
  auto* list = dynamic_cast<CParametros*>(ob.get());
  ASSERT_NE(list, nullptr);
  // A list created by name starts as a borrowing one, like CParametros(0), so its creator stays
  // responsible for the extra arrays.
  EXPECT_EQ(list->GetOwnsExtra(), 0);
  EXPECT_EQ(RUNTIME_CLASS(CParametros)->m_wSchema, 0u);
  EXPECT_EQ(RUNTIME_CLASS(CArrayCatVariant)->m_wSchema, 0u);
  std::unique_ptr<CObject> arr(CRuntimeClass::CreateObject("CArrayCatVariant"));
  EXPECT_NE(dynamic_cast<CArrayCatVariant*>(arr.get()), nullptr);
}
