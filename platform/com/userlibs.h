// The type libraries of user code: OscUserLib (indicators), SysUserLib (trading systems),
// DrwUserLib (paint bars and studies), TabUserLib (tables) and the application library Halvarin,
// with their enums, interfaces, coclasses and event interfaces, and the classes of the program's
// object map. The host objects of the user-code kinds implement these interfaces with
// DispatchObject; the compiler of user projects takes the libraries with CompileProject.
#pragma once

#include <vector>

#include "com/classes.h"
#include "com/typelib.h"

namespace orv::com::userlib {

// Interfaces shared by the four user libraries.
const InterfaceDesc& IUser();
const InterfaceDesc& IUserApp();
const InterfaceDesc& ISymbolInfo();

// Per kind: main interface, event interface, application coclass.
const InterfaceDesc& IOscUserApp();
const InterfaceDesc& Indicator();
const InterfaceDesc& ISysUserApp();
const InterfaceDesc& System();
const InterfaceDesc& IDrwUserApp();
const InterfaceDesc& Study();
const InterfaceDesc& ITabUserApp();
const InterfaceDesc& Table();

const TypeLibDesc& OscUserLib();
const TypeLibDesc& SysUserLib();
const TypeLibDesc& DrwUserLib();
const TypeLibDesc& TabUserLib();
const TypeLibDesc& HalvarinLib();  // the application library (TheApplication, IHalvarinApp)

// The five libraries in the order of the program's type-library resources (1 Halvarin,
// 2 SysUserLib, 3 OscUserLib, 4 DrwUserLib, 5 TabUserLib).
const std::vector<const TypeLibDesc*>& ProgramLibraries();
// Registers the five libraries (RegisterTypeLib), each with the path `programPath` followed by
// "\<resource number>" and `helpDir`; stops at the first failure and returns it.
HRESULT RegisterProgramLibraries(std::string_view programPath, std::string_view helpDir);

// The four user-code classes of the program's object map, in order (SysUserApp, OscUserApp,
// DrwUserApp, TabUserApp), with ProgIDs and descriptions; server left empty.
const std::vector<ClassRegistration>& ObjectMap();

}  // namespace orv::com::userlib
