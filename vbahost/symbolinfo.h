// CoSymbolInfo (ISymbolInfo): the attributes of the symbol of a data source, one weekday's
// sessions; what GetSymbolInfoEx answers. GetSymbolInfoDe answers one attribute (userapp.h's
// GetSymbolInfo).
//
// Weekdays are VbDayOfWeek values: 1 Sunday .. 7 Saturday select session table entry
// (d + 5) mod 7 of the symbol record (Monday 0 .. Sunday 6); 0 is today's weekday. A session time
// (seconds since midnight) reaches user code as HHMM.
//
// PointValue is a Long property: 2.5 reads as 2 (truncated toward zero), where GetSymbolInfo
// answers the Double 2.5. Both are what the user type libraries declare.
#pragma once

#include "base/cstring.h"
#include "base/variant.h"
#include "com/dispatch.h"

class CFuenteDatos;
struct tagSIMBOLO;

class CoSymbolInfo : public orv::com::DispatchObject {
public:
  // The symbol of the source on a weekday (VbDayOfWeek: 0 today, 1 Sunday .. 7 Saturday). A source
  // without a symbol record leaves empty texts and zeros.
  CoSymbolInfo(CFuenteDatos* pFuente, int nDia);
  ~CoSymbolInfo() override;
  static const orv::com::ClassInfo& Class();

  // Fills the object from a source (what the constructor does).
  void Cargar(CFuenteDatos* pFuente, int nDia);

  std::string Name() const { return m_Name; }
  std::string Code() const { return m_Code; }
  std::string Vendor() const { return m_Vendor; }
  std::string Market() const { return m_Market; }
  std::string Path() const { return m_Path; }
  long BarCompresion() const { return m_lBarCompresion; }
  long Compresion() const { return m_lCompresion; }
  long PointValue() const { return static_cast<long>(m_dPointValue); }
  double GetPointValueExacto() const { return m_dPointValue; }
  long FirstSessionStart() const { return m_lFirstSessionStart; }
  long FirstSessionEnd() const { return m_lFirstSessionEnd; }
  long SndSessionStart() const { return m_lSndSessionStart; }
  long SndSessionEnd() const { return m_lSndSessionEnd; }

private:
  std::string m_Name, m_Code, m_Vendor, m_Market, m_Path;
  long m_lBarCompresion = 0;
  long m_lCompresion = 0;
  double m_dPointValue = 0.0;
  long m_lFirstSessionStart = 0;
  long m_lFirstSessionEnd = 0;
  long m_lSndSessionStart = 0;
  long m_lSndSessionEnd = 0;
};

// The session table entry (Monday 0 .. Sunday 6) of a VbDayOfWeek value; -1 for a value outside
// 0..7.
int IndiceDiaSesion(int nDia);

// One attribute (SymbolInfo 0..11) of the symbol of a source on a weekday into *pResultado:
// S_OK; E_FAIL when the source has no symbol record; an Info value outside the table leaves the
// result untouched. A session the day does not have gives the String "Error".
HRESULT GetSymbolInfoDe(CFuenteDatos* pFuente, int nInfo, int nDia, VARIANT* pResultado);
