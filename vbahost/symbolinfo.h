// CoSymbolInfo (ISymbolInfo): the attributes of the symbol of a data source, one weekday's
// sessions; what GetSymbolInfoEx answers. GetSymbolInfo answers one attribute (userapp.h).
#pragma once

#include "base/variant.h"
#include "com/dispatch.h"

class CFuenteDatos;

class CoSymbolInfo : public orv::com::DispatchObject {
public:
  // The symbol of the source on a weekday (VbDayOfWeek: 0 today, 1 Sunday .. 7 Saturday).
  CoSymbolInfo(CFuenteDatos* pFuente, int nDia);
  ~CoSymbolInfo() override;
  static const orv::com::ClassInfo& Class();
};

// One attribute (SymbolInfo 0..11) of the symbol of a source on a weekday into *pResultado:
// S_OK; E_FAIL when the source has no symbol record; an Info value outside the table leaves the
// result untouched.
HRESULT GetSymbolInfoDe(CFuenteDatos* pFuente, int nInfo, int nDia, VARIANT* pResultado);
