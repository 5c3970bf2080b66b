/*
 * Exposes the symbol record of a data source to user code in two ways: as an object that copies
 * the attributes when it is loaded, and as a single attribute read from the record into a VARIANT.
 * Both pick the day's sessions through SesionesDelDia and convert session times with
 * SegundosAHora, so a change to either has to hold for both. The object also holds a module lock
 * for as long as it lives.
 */
#include "vbahost/symbolinfo.h"

#include "base/fields.h"
#include "com/userlibs.h"
#include "utilkit/timelong.h"
#include "vbahost/userapp.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/simbolo.h"

namespace {

std::string Texto(const CString& s) { return std::string(s.View()); }

// The day's session record of a symbol, or null for a weekday outside the table.
const st_periodo* SesionesDelDia(const tagSIMBOLO& s, int nDia) {
  const int i = IndiceDiaSesion(nDia);
  return i >= 0 && i < kDiasSemana ? &s.Sesiones[i] : nullptr;
}

// The target has to be an initialised VARIANT: VariantClear first frees what it holds, such as an
// earlier string, which would otherwise leak when overwritten.
void PonerTexto(VARIANT* v, const std::string& texto) {
  VariantClear(v);
  v->vt = VT_BSTR;
  v->bstrVal = orv::BstrFromUtf8(texto);
}

void PonerLong(VARIANT* v, long l) {
  VariantClear(v);
  v->vt = VT_I4;
  v->lVal = static_cast<LONG>(l);
}

}  // namespace

// Sunday, 1, gives (1 + 5) % 7 = 6; Monday, 2, gives 0; Saturday, 7, gives 5. Today's weekday is
// returned unconverted, so it has to come Monday-based already.
int IndiceDiaSesion(int nDia) {
  if (nDia == 0) return CTimeLong::GetDiaSemanaHoy();
  if (nDia < 1 || nDia > 7) return -1;
  return (nDia + 5) % 7;
}

CoSymbolInfo::CoSymbolInfo(CFuenteDatos* pFuente, int nDia) : DispatchObject(Class()) {
  vbahost::BloquearModulo();
  Cargar(pFuente, nDia);
}

CoSymbolInfo::~CoSymbolInfo() { vbahost::DesbloquearModulo(); }

const orv::com::ClassInfo& CoSymbolInfo::Class() {
  using S = CoSymbolInfo;
  // A static local, built on the first call and shared by all instances.
  static const orv::com::ClassInfo info = orv::com::ClassBuilder<S>(orv::com::userlib::ISymbolInfo(), "CoSymbolInfo")
                                              .Get("Name", &S::Name)
                                              .Get("Code", &S::Code)
                                              .Get("Vendor", &S::Vendor)
                                              .Get("Market", &S::Market)
                                              .Get("Path", &S::Path)
                                              .Get("BarCompresion", &S::BarCompresion)
                                              .Get("Compresion", &S::Compresion)
                                              .Get("PointValue", &S::PointValue)
                                              .Get("FirstSessionStart", &S::FirstSessionStart)
                                              .Get("FirstSessionEnd", &S::FirstSessionEnd)
                                              .Get("SndSessionStart", &S::SndSessionStart)
                                              .Get("SndSessionEnd", &S::SndSessionEnd)
                                              .Build();
  return info;
}

// Writes only what it finds: after an early return, or for a session the day lacks, members keep
// their values, which are the empty and zero defaults when the constructor calls.
void CoSymbolInfo::Cargar(CFuenteDatos* pFuente, int nDia) {
  if (pFuente == nullptr) return;
  const tagSIMBOLO* s = pFuente->GetSimbolo(0);
  if (s == nullptr) return;
  m_Name = Texto(orv::GetTextField(s->Nombre));
  m_Code = Texto(orv::GetTextField(s->Codigo));
  m_Vendor = Texto(orv::GetTextField(s->DataVendor));
  m_Market = Texto(orv::GetTextField(s->Mercado));
  m_Path = Texto(orv::GetTextField(s->Path));
  m_lBarCompresion = pFuente->GetCompresion();
  m_lCompresion = pFuente->GetTipoCompresion();
  m_dPointValue = s->PointValue;
  const st_periodo* dia = SesionesDelDia(*s, nDia);
  const int sesiones = dia != nullptr ? dia->NumPeriodos : 0;
  if (sesiones >= 1) {
    // An opening at 34200 seconds, 9 hours and 30 minutes, is stored as 930.
    m_lFirstSessionStart = CTimeLong::SegundosAHora(dia->Periodos[0].Apertura);
    m_lFirstSessionEnd = CTimeLong::SegundosAHora(dia->Periodos[0].Cierre);
  }
  if (sesiones >= 2) {
    m_lSndSessionStart = CTimeLong::SegundosAHora(dia->Periodos[1].Apertura);
    m_lSndSessionEnd = CTimeLong::SegundosAHora(dia->Periodos[1].Cierre);
  }
}

HRESULT GetSymbolInfoDe(CFuenteDatos* pFuente, int nInfo, int nDia, VARIANT* pResultado) {
  if (pFuente == nullptr) return E_FAIL;
  const tagSIMBOLO* s = pFuente->GetSimbolo(0);
  if (s == nullptr) return E_FAIL;
  const st_periodo* dia = SesionesDelDia(*s, nDia);
  const int sesiones = dia != nullptr ? dia->NumPeriodos : 0;
  // Here n counts from 0, so on a day with one session attribute 9 asks for n = 1 and gets
  // "Error". A null dia counts as 0 sessions and stops at the same test, before it is
  // dereferenced.
  auto sesion = [&](int n, bool apertura) {
    if (sesiones <= n) {
      PonerTexto(pResultado, "Error");
      return;
    }
    PonerLong(pResultado, CTimeLong::SegundosAHora(apertura ? dia->Periodos[n].Apertura : dia->Periodos[n].Cierre));
  };
  switch (nInfo) {
    case 0: PonerTexto(pResultado, Texto(orv::GetTextField(s->Nombre))); break;
    case 1: PonerTexto(pResultado, Texto(orv::GetTextField(s->Codigo))); break;
    case 2: PonerTexto(pResultado, Texto(orv::GetTextField(s->DataVendor))); break;
    case 3: PonerTexto(pResultado, Texto(orv::GetTextField(s->Mercado))); break;
    case 4: PonerLong(pResultado, pFuente->GetCompresion()); break;
    case 5: PonerLong(pResultado, pFuente->GetTipoCompresion()); break;
    case 6:
      VariantClear(pResultado);
      pResultado->vt = VT_R8;
      pResultado->dblVal = s->PointValue;
      break;
    case 7: sesion(0, true); break;
    case 8: sesion(0, false); break;
    case 9: sesion(1, true); break;
    case 10: sesion(1, false); break;
    case 11: PonerTexto(pResultado, Texto(orv::GetTextField(s->Path))); break;
    default: break;  // left as the caller passed it
  }
  // S_OK also covers "Error" and unknown attributes, so a caller tells a session time from "Error"
  // by the type, VT_I4 against VT_BSTR.
  return S_OK;
}
