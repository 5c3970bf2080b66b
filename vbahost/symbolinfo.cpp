#include "vbahost/symbolinfo.h"

#include "com/userlibs.h"

// ---- placeholder bodies: the symbol information is being built ---------------------------------

CoSymbolInfo::CoSymbolInfo(CFuenteDatos*, int) : DispatchObject(Class()) {}
CoSymbolInfo::~CoSymbolInfo() = default;
const orv::com::ClassInfo& CoSymbolInfo::Class() {
  static const orv::com::ClassInfo info(orv::com::userlib::ISymbolInfo(), "CoSymbolInfo");
  return info;
}
HRESULT GetSymbolInfoDe(CFuenteDatos*, int, int, VARIANT*) { return E_FAIL; }
