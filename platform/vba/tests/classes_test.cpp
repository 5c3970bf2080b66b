// Class modules: instances with their own variables, Class_Initialize and Class_Terminate,
// members through the Object interface, Me, and the host creating instances and raising events.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using orv::vba::Value;

// Class_Initialize starts the count at 10, so each expected count below is 10 plus what was added,
// and a count without the 10 means the initializer did not run. Class_Terminate prints the name,
// which makes the moment an instance ends visible in the output.
const char* kCounter =
    "Option Explicit\n"
    "Private mCount As Long\n"
    "Public Name As String\n"
    "Private Sub Class_Initialize()\n"
    "mCount = 10\n"
    "End Sub\n"
    "Private Sub Class_Terminate()\n"
    "Debug.Print \"bye \" & Name\n"
    "End Sub\n"
    "Public Sub Add(Optional ByVal n As Long = 1)\n"
    "mCount = mCount + n\n"
    "End Sub\n"
    "Public Property Get Count() As Long\n"
    "Count = mCount\n"
    "End Property\n"
    "Public Property Let Count(ByVal v As Long)\n"
    "mCount = v\n"
    "End Property\n"
    "Public Function Describe() As String\n"
    "Describe = Me.Name & \"=\" & Count\n"
    "End Function\n"
    "Private Sub Indicator_OnCalculateBar(ByVal Bar As Long)\n"
    "mCount = mCount + Bar\n"
    "End Sub\n";

// a ends at 10 + 1 + 5 = 16, the 1 being the default of the omitted argument. b reaches 12 through
// the named argument, and then Property Let replaces that with 100.
const char* kMain =
    "Sub Main()\n"
    "Dim a As Counter, b As Counter\n"
    "Set a = New Counter\n"
    "Set b = New Counter\n"
    "a.Add\n"
    "a.Add 5\n"
    "b.Add n:=2\n"
    "a.Name = \"A\"\n"
    "b.Name = \"B\"\n"
    "b.Count = 100\n"
    "Debug.Print a.Count; b.Count; a.Name; TypeName(a); \" \"; a.Describe\n"
    "Set a = Nothing\n"
    "Debug.Print \"after\"\n"
    "End Sub\n";

TEST(ClassModules, InstancesKeepTheirOwnVariables) {
  auto r = orv::vba::Compile({{"Counter", kCounter, true}, {"Module1", kMain, false}});
  ASSERT_FALSE(r.error) << r.error->ToString();
  // The host is declared outside the block, so it outlives the runtime that prints into it.
  vbatest::CaptureHost host;
  {
    orv::vba::Runtime rt(r.program, host);
    ASSERT_TRUE(rt.Call("Main").ok());
    // "bye A" comes before "after" because Set a = Nothing drops the last reference there and
    // then. b ends when Main returns: the text is compared while rt is still alive, so "bye B"
    // cannot come from the destruction of the runtime.
    EXPECT_EQ(host.Text(), " 16  100 ACounter A=16\nbye A\nafter\nbye B");
  }
}

TEST(ClassModules, HostCreatesInstancesAndRaisesEvents) {
  auto r = orv::vba::Compile({{"Counter", kCounter, true}});
  ASSERT_FALSE(r.error) << r.error->ToString();
  vbatest::CaptureHost host;
  orv::vba::Runtime rt(r.program, host);
  orv::vba::Ref<orv::vba::Object> obj = rt.CreateInstance("Counter");
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->ClassName(), "Counter");
  // An unknown class name gives an empty reference, not an exception.
  EXPECT_FALSE(rt.CreateInstance("NoSuchClass"));

  // Public members through the Object interface; private ones are not members.
  int add = obj->MemberId("add");
  // The lookup ignores case: "add" finds Add. A name that is not a public member gives -1, so 0 is
  // a valid id.
  ASSERT_GE(add, 0);
  Value five = Value::Lng(5);
  // The span does not own its values: five must stay alive until Invoke returns.
  orv::vba::CallArgs args{std::span<Value>(&five, 1), {}, {}};
  obj->Invoke(add, orv::vba::kMethod, args);
  orv::vba::CallArgs none{};
  // 10 from Class_Initialize plus the 5 just added.
  EXPECT_EQ(obj->Invoke(obj->MemberId("Count"), orv::vba::kPropertyGet, none).ToLong(), 15);
  EXPECT_EQ(obj->MemberId("mCount"), -1);
  EXPECT_EQ(obj->MemberId("Indicator_OnCalculateBar"), -1);

  // Events of an implemented interface are private procedures the host calls by name.
  Value bar = Value::Lng(7);
  // CallOn reaches by name the same private procedure that MemberId has just hidden. It adds Bar,
  // so the count goes from 15 to 22.
  ASSERT_TRUE(rt.CallOn(*obj, "Indicator_OnCalculateBar", std::span<const Value>(&bar, 1)).ok());
  // The two flags together stand for a call that may be either a property read or a method, and
  // the property must answer it too.
  EXPECT_EQ(obj->Invoke(obj->MemberId("Count"), orv::vba::kPropertyGet | orv::vba::kMethod, none).ToLong(), 22);
  auto bad = rt.CallOn(*obj, "Nope");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error->number, 438);

  Value name = Value::Str("host");
  orv::vba::CallArgs put{std::span<Value>(&name, 1), {}, {}};
  obj->Invoke(obj->MemberId("Name"), orv::vba::kPropertyPut, put);
  // Drops the only reference, so Class_Terminate runs here, while rt and host still exist. Nothing
  // else in this test prints, so the text is exactly that one line.
  obj = orv::vba::Ref<orv::vba::Object>();
  EXPECT_EQ(host.Text(), "bye host");
}

// The host raises OnSetParameters(ParamList) on the instance it created: a private procedure whose
// ParamArray receives the host's list unchanged, lower bound 1 included, and whose state stays
// with that instance (not the default one).
TEST(ClassModules, HostRaisesAnEventWithAParamArrayOnACreatedInstance) {
  auto r = orv::vba::Compile({{"Indicador",
                               "Option Explicit\n"
                               "Public Periodo As Long\n"
                               "Private Sub Indicator_OnSetParameters(ByVal Tag As String, ParamArray ParamList() As Variant)\n"
                               "  Debug.Print Tag; LBound(ParamList); UBound(ParamList); ParamList(1); ParamList(2)(0)\n"
                               "  Periodo = ParamList(1)\n"
                               "End Sub\n"
                               "Private Sub Vacio(ParamArray Resto() As Variant)\n"
                               "  Debug.Print \"vacio\"; LBound(Resto); UBound(Resto)\n"
                               "End Sub\n",
                               true}});
  ASSERT_FALSE(r.error) << r.error->ToString();
  vbatest::CaptureHost host;
  orv::vba::Runtime rt(r.program, host);
  orv::vba::Ref<orv::vba::Object> obj = rt.CreateInstance("Indicador");
  ASSERT_TRUE(obj);
  // Bounds 1 To 2 over flat storage: items[0] is ParamList(1) and items[1] is ParamList(2).
  orv::vba::Ref<orv::vba::ArrayData> list = orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{1, 2}});
  list->items[0] = Value::Lng(14);
  // The nested list starts at 0, unlike the outer one, so ParamList(2)(0) reads "dentro" only if
  // each array keeps its own lower bound.
  orv::vba::Ref<orv::vba::ArrayData> inner = orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{0, 1}});
  inner->items[0] = Value::Str("dentro");
  list->items[1] = Value::Arr(inner);
  Value tag = Value::Str("p");
  // The fixed arguments travel in the span and the ParamArray as one array value, so the list is
  // not spread out and rebuilt with other bounds.
  ASSERT_TRUE(rt.CallOnWithParamArray(*obj, "Indicator_OnSetParameters", std::span<const Value>(&tag, 1),
                                      Value::Arr(list))
                  .ok());
  orv::vba::CallArgs none{};
  EXPECT_EQ(obj->Invoke(obj->MemberId("Periodo"), orv::vba::kPropertyGet, none).ToLong(), 14);
  // Another instance of the class was not touched.
  orv::vba::Ref<orv::vba::Object> other = rt.CreateInstance("Indicador");
  // A count of 14 here would mean that the event wrote to state shared by the class instead of to
  // its instance.
  EXPECT_EQ(other->Invoke(other->MemberId("Periodo"), orv::vba::kPropertyGet, none).ToLong(), 0);
  // An empty list keeps its bounds too; an unknown procedure is error 438.
  ASSERT_TRUE(rt.CallOnWithParamArray(*obj, "Vacio", {},
                                      Value::Arr(orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{1, 0}})))
                  .ok());
  // The second line shows the empty list: LBound 1 and UBound 0, as the host made it, so the
  // length UBound - LBound + 1 is 0.
  EXPECT_EQ(host.Text(), "p 1  2  14 dentro\nvacio 1  0 ");
  auto bad = rt.CallOnWithParamArray(*obj, "NoExiste", {}, Value::Arr(list));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error->number, 438);
}

TEST(ClassModules, NewNeedsAProjectClassAndMeNeedsAClass) {
  EXPECT_EQ(vbatest::RunMain("Sub Main()\nDim o As Object\nSet o = New Collection\nEnd Sub"),
            "compile error 3: New solo crea objetos de los módulos de clase del proyecto: los demás objetos los da la "
            "aplicación");
  // RunMain puts the code in a standard module, which has no instance for Me to stand for.
  EXPECT_EQ(vbatest::RunMain("Sub Main()\nDebug.Print Me.Name\nEnd Sub"), "compile error 2: Uso no válido de la palabra clave Me");
}

}  // namespace
