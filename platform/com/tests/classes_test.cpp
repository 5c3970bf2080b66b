/*
 * Checks how classes and type libraries are entered in the registry store and how a class is then
 * found and created. Creation by ProgID goes from the name to a CLSID in the store and on to a
 * factory registered in the running program, and each missing step has its own error code. The
 * fixture points the store at a scratch folder and prepares one registration that the tests share
 * or damage. Values are read back through the plain registry functions, so the stored layout is
 * tested apart from the code that queries it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "com/classes.h"
#include "com/userlibs.h"
#include "fake_host.h"
#include "profile/registry.h"
#include "testsupport/scratch_folder.h"

using namespace orv::com;

namespace {

class ClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test registers anything
    // without its scratch folder.
    ASSERT_TRUE(scratch_.ok());
    root_ = scratch_.path();
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    orv::SetConfigRootForTest("");
    reg_.clsid = Guid("{3F2A1B0C-9D8E-4F7A-8B6C-5D4E3F2A1B0C}");
    reg_.progId = "Prueba.Probe.1";
    reg_.versionIndependentProgId = "Prueba.Probe";
    reg_.description = "Probe Class";
    reg_.typeLib = Guid("{9A8B7C6D-5E4F-4A3B-2C1D-0E9F8A7B6C5D}");
    reg_.server = "Prueba.vba";
  }
  void TearDown() override {
    // Factories live in the process and not in the scratch folder. One left behind would break the
    // check that a registered class without a factory cannot be created.
    RevokeFactory(reg_.clsid);
    orv::SetConfigRootForTest("");
  }

  std::string Text(const char* path, const char* name = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
    // Zeroed, so the text is terminated even if the stored value has no terminator of its own.
    char buf[256] = {};
    DWORD size = sizeof buf, type = 0;
    LONG e = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(key);
    return e == ERROR_SUCCESS ? std::string(buf) : "<no value>";
  }

  orv::test::ScratchFolder scratch_;
  std::string root_;
  ClassRegistration reg_;
};

TEST_F(ClassesTest, AClassIsCreatedByProgIdThroughTheRegistryStore) {
  ASSERT_EQ(RegisterClassEntries(reg_), S_OK);
  EXPECT_EQ(Text("Prueba.Probe.1\\CLSID"), "{3F2A1B0C-9D8E-4F7A-8B6C-5D4E3F2A1B0C}");
  EXPECT_EQ(Text("Prueba.Probe\\CurVer"), "Prueba.Probe.1");
  EXPECT_EQ(Text("CLSID\\{3F2A1B0C-9D8E-4F7A-8B6C-5D4E3F2A1B0C}\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Text("CLSID\\{3F2A1B0C-9D8E-4F7A-8B6C-5D4E3F2A1B0C}\\TypeLib"), "{9A8B7C6D-5E4F-4A3B-2C1D-0E9F8A7B6C5D}");

  IDispatch* d = nullptr;
  // Registered, but no loaded library provides it yet.
  EXPECT_EQ(CreateInstance("Prueba.Probe.1", IID_IDispatch, reinterpret_cast<void**>(&d)), CLASS_E_CLASSNOTAVAILABLE);
  RegisterFactory(reg_.clsid, FactoryOf<comtest::Probe>());
  // The versioned name and the version-independent one, the latter in lower case, must both lead
  // to the same class.
  for (const char* progId : {"Prueba.Probe.1", "prueba.probe"}) {
    ASSERT_EQ(CreateInstance(progId, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK) << progId;
    ASSERT_TRUE(d);
    EXPECT_EQ(static_cast<DispatchObject*>(d)->Info().ClassName(), "Probe");
    // A count of zero shows that creation handed out exactly one reference.
    EXPECT_EQ(d->Release(), 0u);
  }
  EXPECT_EQ(CreateInstance(reg_.clsid, comtest::ProbeInterface().iid, reinterpret_cast<void**>(&d)), S_OK);
  d->Release();
  EXPECT_EQ(CreateInstance(reg_.clsid, userlib::Indicator().iid, reinterpret_cast<void**>(&d)), E_NOINTERFACE);
  // Before the refused call d still held the address of the object released above, so null here
  // proves that a failure resets the output pointer.
  EXPECT_EQ(d, nullptr);

  ClassRegistration back;
  ASSERT_EQ(QueryClass(reg_.clsid, &back), S_OK);
  EXPECT_EQ(back.progId, "Prueba.Probe.1");
  EXPECT_EQ(back.versionIndependentProgId, "Prueba.Probe");
  EXPECT_EQ(back.server, "Prueba.vba");
  EXPECT_EQ(back.typeLib, reg_.typeLib);
  std::string progId;
  ASSERT_EQ(ProgIDFromCLSID(reg_.clsid, &progId), S_OK);
  EXPECT_EQ(progId, "Prueba.Probe.1");

  // A new process reads the same registrations.
  orv::SetConfigRootForTest(root_);
  CLSID clsid;
  // Resolved again after the change of configuration root, so the answer has to come from the
  // files written under the scratch folder.
  ASSERT_EQ(CLSIDFromProgID("Prueba.Probe", &clsid), S_OK);
  EXPECT_EQ(clsid, reg_.clsid);

  ASSERT_EQ(UnregisterClassEntries(reg_.clsid), S_OK);
  EXPECT_EQ(Text("Prueba.Probe.1"), "<none>");
  // The factory is still registered at this point, so the failure comes from the removed entries
  // alone. By ProgID the search already ends at the name, which gives CO_E_CLASSSTRING instead.
  EXPECT_EQ(CreateInstance(reg_.clsid, IID_IDispatch, reinterpret_cast<void**>(&d)), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CreateInstance("Prueba.Probe.1", IID_IDispatch, reinterpret_cast<void**>(&d)), CO_E_CLASSSTRING);
}

TEST_F(ClassesTest, BadProgIdsAndEntriesAreRefused) {
  IDispatch* d = nullptr;
  EXPECT_EQ(CreateInstance("", IID_IDispatch, reinterpret_cast<void**>(&d)), CO_E_CLASSSTRING);
  // A backslash separates registry keys, so it cannot be part of a ProgID. The same rule makes
  // registration refuse "Con\Barra" below.
  EXPECT_EQ(CreateInstance("No\\Existe", IID_IDispatch, reinterpret_cast<void**>(&d)), CO_E_CLASSSTRING);
  EXPECT_EQ(CreateInstance("Nadie.Clase", IID_IDispatch, reinterpret_cast<void**>(&d)), CO_E_CLASSSTRING);
  ClassRegistration bad = reg_;
  bad.progId = "Con\\Barra";
  EXPECT_EQ(RegisterClassEntries(bad), E_INVALIDARG);
  bad = reg_;
  bad.clsid = GUID_NULL;
  EXPECT_EQ(RegisterClassEntries(bad), E_INVALIDARG);
  // A ProgID whose CLSID text is damaged is not a class.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Roto.Clase\\CLSID", &key), ERROR_SUCCESS);
  // The size counts the terminator: 15 characters and the closing zero make 16.
  RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("{no-es-un-guid}"), 16);
  RegCloseKey(key);
  EXPECT_EQ(CreateInstance("Roto.Clase", IID_IDispatch, reinterpret_cast<void**>(&d)), CO_E_CLASSSTRING);
}

TEST_F(ClassesTest, TypeLibrariesAreRegisteredWithTheirInterfaces) {
  const TypeLibDesc& lib = userlib::OscUserLib();
  ASSERT_EQ(RegisterTypeLib(lib, "/opt/orvantis/Bin/orvantis\\3"), S_OK);
  EXPECT_EQ(Text("TypeLib\\{C44FBAD3-31B4-42DF-BF22-46C0EA1950FE}\\1.0"), "Halvarin Indicator TLB (1.0)");
  EXPECT_EQ(Text("TypeLib\\{C44FBAD3-31B4-42DF-BF22-46C0EA1950FE}\\1.0\\1033\\win32"), "/opt/orvantis/Bin/orvantis\\3");
  EXPECT_EQ(Text("Interface\\{075D7D9D-DE2F-42EE-BA26-E6D676FA9756}"), "Indicator");
  EXPECT_EQ(Text("Interface\\{075D7D9D-DE2F-42EE-BA26-E6D676FA9756}\\TypeLib"), "{C44FBAD3-31B4-42DF-BF22-46C0EA1950FE}");
  // Compares addresses: the lookup returns the registered description itself, not a copy, so the
  // library must outlive its registration.
  EXPECT_EQ(FindTypeLib(lib.guid), &lib);

  ASSERT_EQ(userlib::RegisterProgramLibraries("/opt/orvantis/Bin/orvantis", "/opt/orvantis/"), S_OK);
  // The call was given the bare program path, so the "\5" that selects this library was added by
  // the registration.
  EXPECT_EQ(Text("TypeLib\\{12FE0701-3024-454F-9C40-D1B23F14F661}\\1.0\\1033\\win32"), "/opt/orvantis/Bin/orvantis\\5");
  EXPECT_EQ(Text("TypeLib\\{28B56492-078B-4FFA-845D-E7EEF6B2C9BE}\\1.0\\HELPDIR"), "/opt/orvantis/");
  EXPECT_EQ(FindTypeLib(userlib::TabUserLib().guid), &userlib::TabUserLib());
}

}  // namespace
