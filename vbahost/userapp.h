// The automation objects user code calls through APP: one per worker thread, made by the thread
// of its kind. CUserAppBase holds what the four kinds share (IUser and IUserApp over the
// descriptors of com/userlibs.h): the resolution of data identifiers, the data user code
// requested, the current and start bar, ShouldTerminate, prices and dates. The kinds add their
// own interface: OsciladorApp (indicators, osciladorapp.h), SistemaApp (systems, sistemaapp.h),
// PainbarApp (paint bars and studies, painbarapp.h).
//
// Identifiers. 0 is the owner's main input; 1..10000 the chart's series number identifier - 1,
// aligned to the current bar through the virtual space (by the date and time of the main input's
// current bar); above 10000 the manager's entry identifier - 10001 (data requested by user
// code); negative ones resolve to nothing.
//
// Every member runs on the worker while user code handles an event; none lets an exception
// escape: a failure becomes error information (the thread's error info, orv::com::GetErrorInfo),
// and a result is always set (NullValue, -1 or Empty). Members that fail their call (E_FAIL where
// the interface says so, a failing order or paint call) throw orv::com::Error, which the dispatch
// layer turns into the call's error.
//
// Members are bound to typed C++ members (double Close(long BarsAgo, long Id) ...), so that the
// call sites of user code can be bound straight to them.
//
// Requested data. GetIndicatorIdentifier and GetSymbolIdentifier note what they asked for: an
// identical request (same name, parent and parameters; the same symbol, compression and dates)
// answers the identifier already held instead of a new entry, so user code that asks on every
// bar holds one entry per distinct request.
#pragma once

#include <atomic>
#include <vector>

#include "base/cstring.h"
#include "base/datetime.h"
#include "base/types.h"
#include "com/dispatch.h"
#include "yrbcore/fuentememoria.h"

class CFuenteDatos;
class CAdmGraficoAbstract;
class CAdmFuentes;
class CPropietarioVba;

inline constexpr double kNullValue = 2147483647.0;
// NullValue as a Long result (Time, Date ... of data that does not resolve).
inline constexpr long kNullValueLong = 2147483647L;

struct tagDATO_SOLICITADO {
  int nDataName = 0;  // catalog id x 1000 of a requested calculation, 0 for a symbol
  int nEntrada = 0;   // the manager's entry
  int nId = 0;        // nEntrada + 10001
  // What was asked, so that an identical request returns the identifier already held.
  long lPadre = 0;
  CString clave;
};

// The program's module lock: every automation object and every symbol-information object holds
// one while it exists, and so does each strong external connection of an automation object.
namespace vbahost {
long BloquearModulo();
long DesbloquearModulo();
long GetBloqueosModulo();
}  // namespace vbahost

class CUserAppBase : public orv::com::DispatchObject {
public:
  // 0 system, 1 indicator, 2 paint bar or study (3 tables: never made here).
  CUserAppBase(const orv::com::ClassInfo& info, int nTipo);
  ~CUserAppBase() override;

  void SetTipo(int nTipo) { m_nTipo = nTipo; }
  int GetTipo() const { return m_nTipo; }
  // The owner (its main input is the first provider of GetFuentePropietaria()) and the chart.
  void SetPropietario(CPropietarioVba* pPropietario);
  void SetAdministrador(CAdmGraficoAbstract* pAdmGrafico) { m_pAdmGrafico = pAdmGrafico; }
  CPropietarioVba* GetPropietario() const { return Desligado() ? nullptr : m_pPropietario; }
  CAdmGraficoAbstract* GetAdministrador() const { return Desligado() ? nullptr : m_pAdmGrafico; }
  // The chart's data-source manager (null without one).
  CAdmFuentes* GetFuenteManager() const;
  // The owner's main input (identifier 0).
  CFuenteDatos* GetEntradaPrincipal() const;
  // The owner as a data source (null without an owner).
  CFuenteDatos* GetFuentePropietaria() const;
  // The owner abandoned this object's worker (its stop ran out of time; GUI thread, under the
  // link's lock): from now on the object reaches neither the owner nor the chart, its manager or
  // the data user code requested, which may all go while the worker still runs; its members answer
  // their fallbacks and its end releases nothing (the owner's release takes the requested entries,
  // which it owns). Any thread.
  void Desligar() { m_bDesligado.store(true, std::memory_order_release); }
  bool Desligado() const { return m_bDesligado.load(std::memory_order_acquire); }

  // ---- IUserApp state ---------------------------------------------------------------------
  LONG GetShouldTerminate() const { return m_lShouldTerminate.load(std::memory_order_relaxed); }
  void SetShouldTerminate(LONG l) { m_lShouldTerminate.store(l, std::memory_order_relaxed); }
  long GetCurrentBar();
  // Moves the main input to its own bar lBarra, the owner with it (indicators and paint bars),
  // and every requested source to the bar in force at the main input's date and time there;
  // AntesDeCambiarBarra before, DespuesDeCambiarBarra after.
  void SetCurrentBar(long lBarra);
  long GetStartBar();
  // Indicators and paint bars tell their owner first.
  virtual void SetStartBar(long lBarra);

  // ---- the kinds' hooks -------------------------------------------------------------------
  virtual void AntesDeCambiarBarra() {}
  virtual void DespuesDeCambiarBarra() {}
  virtual CFuenteDatos* Resolver(long lId);

  // The price field of line nLinea (1-based) BarsAgo back of the identified data; NullValue when
  // it does not resolve or the bar lies outside the data.
  double GetValor(long lId, long lBarsAgo, int nCampo, int nLinea);
  long MaxOffset();
  // Before a calculate-range that is not a full recalculation / before OnInitCalculate and at
  // the end: the requested data.
  void RecalcularSolicitados(long lPrimera, long lUltima);
  void LiberarSolicitados();
  // Worker: a calculation range runs from EmpezarRango to TerminarRango. Meanwhile the owner and
  // its main input are taken once, and so are, when the main input keeps its bars in arrays
  // (CFuenteMemoria), those arrays and its count of bars, taken again whenever the series' count
  // of changes moves: the prices of the main input, CurrentBar and the indicator's values read
  // through them, with the same checks and results as the members resolving afresh, which they
  // do outside a range. A request or the release of requested data drops what was taken.
  void EmpezarRango();
  void TerminarRango();
  const std::vector<tagDATO_SOLICITADO>& GetSolicitados() const { return m_Solicitados; }

  // ---- IUser ------------------------------------------------------------------------------
  double GetIndicatorValue(long lId, long lBarsAgo, long lLinea);
  long GetIndicatorIdentifier(long lDataName, long lPadre, const VARIANT& opciones);
  long GetSymbolIdentifier(const VARIANT& simbolo, long lCompresion, long lUnidad, const VARIANT& desde,
                           const VARIANT& hasta);

  // ---- IUserApp ---------------------------------------------------------------------------
  double Close(long lBarsAgo, long lId) { return GetValor(lId, lBarsAgo, 0, 1); }
  double Open(long lBarsAgo, long lId) { return GetValor(lId, lBarsAgo, 3, 1); }
  double Low(long lBarsAgo, long lId) { return GetValor(lId, lBarsAgo, 2, 1); }
  double High(long lBarsAgo, long lId) { return GetValor(lId, lBarsAgo, 1, 1); }
  double Volume(long lBarsAgo, long lId) { return GetValor(lId, lBarsAgo, 4, 1); }
  double OpInt(long lBarsAgo, long lId) { return GetValor(lId, lBarsAgo, 7, 1); }
  // HHMM (a daily record 0) / YYYYMMDD of the bar BarsAgo back; NullValue outside the data.
  long Time(long lBarsAgo, long lId);
  long Date(long lBarsAgo, long lId);
  double GetHighest(long lId, long lPrecio, long lLongitud);
  double GetLowest(long lId, long lPrecio, long lLongitud);
  double GetVolatility(long lId, long lPrecio, long lLongitud);
  double GetTrueHigh(long lId, long lBarsAgo);
  double GetTrueLow(long lId, long lBarsAgo);
  double GetTrueRange(long lId, long lBarsAgo);
  double GetTrueRangeCustom(long lId, long lBarsAgo, double dHigh, double dLow);
  double GetPivotDown(long lId, long lOcurrencia, long lPrecio, long lIzquierda, long lDerecha, long lLongitud);
  double GetPivotUp(long lId, long lOcurrencia, long lPrecio, long lIzquierda, long lDerecha, long lLongitud);
  double GetSwingHigh(long lId, long lOcurrencia, long lPrecio, long lFuerza, long lLongitud);
  double GetSwingLow(long lId, long lOcurrencia, long lPrecio, long lFuerza, long lLongitud);
  long CalcDate(long lFecha, long lDias);
  long CalcTime(long lHora, long lMinutos);
  long TimeToMinutes(long lHora);
  long MinutesToTime(long lMinutos);
  long DateSubstract(long lIzquierda, long lDerecha);
  // One attribute of the symbol of the identified data into *pResultado (symbolinfo.h): the
  // String "Error" when the identifier does not resolve; E_FAIL without a symbol record.
  HRESULT GetSymbolInfo(long lInfo, long lId, long lDia, VARIANT* pResultado);
  double GetHighestBar(long lId, long lPrecio, long lLongitud);
  double GetLowestBar(long lId, long lPrecio, long lLongitud);
  double GetSwingLowBar(long lId, long lOcurrencia, long lPrecio, long lFuerza, long lLongitud);
  double GetSwingHighBar(long lId, long lOcurrencia, long lPrecio, long lFuerza, long lLongitud);
  double GetNthHighest(long lId, long lN, long lPrecio, long lLongitud);
  double GetNthLowest(long lId, long lN, long lPrecio, long lLongitud);
  // A new symbol-information object; throws orv::com::Error(E_FAIL) when the identifier does not
  // resolve.
  orv::com::ComPtr<IDispatch> GetSymbolInfoEx(long lId, long lDia);
  // Close, High, Low, Open, Volume or OpInt for 0, 1, 2, 3, 4 or 7; 0.0 for any other price.
  double GetPrice(long lPrecio, long lBarsAgo, long lId);

  // ---- ISupportErrorInfo and IExternalConnection -------------------------------------------
  // S_OK for the kind's own interface, S_FALSE for any other.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) const;
  // Strong connections (type 1) are counted; the first holds a module lock. Other types count
  // nothing (AddConnection answers 1, ReleaseConnection 0).
  DWORD AddConnection(DWORD dwTipo, DWORD dwReservado);
  DWORD ReleaseConnection(DWORD dwTipo, DWORD dwReservado, BOOL bUltimaCierra);
  DWORD GetConexiones() const { return m_dwConexiones; }

  // The descriptors' common part bound on a builder (the kinds call it when they build their
  // class).
  template <class T>
  static void BindComunes(orv::com::ClassBuilder<T>& b);

protected:
  // Records a failure of a member as the thread's error information (the member then answers
  // its fallback result).
  void NotarError(const char* miembro) const;
  // The current bar of the identified data minus n is not negative (the guards).
  static bool Guarda(CFuenteDatos* pFuente, long n);
  // The date (YYYYMMDD) and time (HHMM) held by the bar BarsAgo back of a source's current bar;
  // false outside its data.
  static bool LeerFechaHora(CFuenteDatos* pFuente, long lBarsAgo, long& lFecha, long& lHora);

  // What a calculation range took (EmpezarRango).
  struct Rango {
    bool activo = false;                    // a range runs
    bool tomado = false;                    // the fields below hold
    CFuenteDatos* propietaria = nullptr;    // GetFuentePropietaria()
    CFuenteDatos* principal = nullptr;      // GetEntradaPrincipal()
    const CFuenteMemoria* serie = nullptr;  // principal when it keeps its bars in arrays, else null
    unsigned cambios = 0;                   // the series' count of changes when taken
    int total = 0;                          // the series' bars on line 0
    int totalLinea = -1;                    // its bars on the line the owner reads, -1 to ask
    const double* campos[8] = {};           // the series' arrays of fields 0..7 of line 0 (or null)
  };
  // The range's taken sources, taken (again) when needed; null outside a range.
  const Rango* Tomado() {
    if (Desligado()) return nullptr;
    if (m_Rango.tomado && (m_Rango.serie == nullptr || m_Rango.serie->GetCambios() == m_Rango.cambios)) return &m_Rango;
    return m_Rango.activo ? Tomar() : nullptr;
  }

  Rango m_Rango;
  long m_lCurrentBar = 0;
  long m_lStartOffset = 0;
  std::atomic<LONG> m_lShouldTerminate{0};
  std::atomic<bool> m_bDesligado{false};
  std::vector<tagDATO_SOLICITADO> m_Solicitados;
  int m_nTipo = -1;
  CPropietarioVba* m_pPropietario = nullptr;
  CAdmGraficoAbstract* m_pAdmGrafico = nullptr;
  DWORD m_dwConexiones = 0;

private:
  // The source moved to the bar in force at the date and time of the main input's current bar.
  void Alinear(CFuenteDatos* pFuente);
  const Rango* Tomar();
  // GetValor resolving the identifier.
  [[gnu::noinline]] double LeerValor(long lId, long lBarsAgo, int nCampo, int nLinea);
  // The identifier a request already holds (0 when none, the stale ones dropped).
  int BuscarSolicitado(int nDataName, long lPadre, const CString& clave);
  // Notes a new request and answers its identifier.
  int AnotarSolicitado(int nDataName, int nEntrada, long lPadre, const CString& clave);
};

template <class T>
void CUserAppBase::BindComunes(orv::com::ClassBuilder<T>& b) {
  using B = CUserAppBase;
  b.template Method<&B::GetIndicatorValue>("GetIndicatorValue")
      .template Method<&B::GetIndicatorIdentifier>("GetIndicatorIdentifier")
      .template Method<&B::GetSymbolIdentifier>("GetSymbolIdentifier")
      .template Get<&B::GetShouldTerminate>("ShouldTerminate")
      .template Put<&B::SetShouldTerminate>("ShouldTerminate")
      .template Method<&B::Close>("Close")
      .template Method<&B::Open>("Open")
      .template Method<&B::Low>("Low")
      .template Method<&B::High>("High")
      .template Get<&B::GetCurrentBar>("CurrentBar")
      .template Put<&B::SetCurrentBar>("CurrentBar")
      .template Method<&B::Volume>("Volume")
      .template Method<&B::OpInt>("OpInt")
      .template Method<&B::Time>("Time")
      .template Method<&B::Date>("Date")
      .template Method<&B::GetHighest>("GetHighest")
      .template Method<&B::GetLowest>("GetLowest")
      .template Method<&B::GetVolatility>("GetVolatility")
      .template Method<&B::GetTrueHigh>("GetTrueHigh")
      .template Method<&B::GetTrueLow>("GetTrueLow")
      .template Method<&B::GetTrueRange>("GetTrueRange")
      .template Method<&B::GetTrueRangeCustom>("GetTrueRangeCustom")
      .template Method<&B::GetPivotDown>("GetPivotDown")
      .template Method<&B::GetPivotUp>("GetPivotUp")
      .template Method<&B::GetSwingHigh>("GetSwingHigh")
      .template Method<&B::GetSwingLow>("GetSwingLow")
      .template Method<&B::CalcDate>("CalcDate")
      .template Method<&B::CalcTime>("CalcTime")
      .template Method<&B::TimeToMinutes>("TimeToMinutes")
      .template Method<&B::MinutesToTime>("MinutesToTime")
      .template Method<&B::DateSubstract>("DateSubstract")
      // A Variant result that an unknown Info leaves as the caller passed it.
      .Method("GetSymbolInfo",
              [](T& self, orv::com::Call& c) {
                const HRESULT hr = self.GetSymbolInfo(c.Long(0), c.Long(1), c.Long(2), c.Result());
                if (orv::com::Failed(hr)) throw orv::com::Error(hr, "El dato no tiene ficha de símbolo.");
              })
      .template Method<&B::GetHighestBar>("GetHighestBar")
      .template Method<&B::GetLowestBar>("GetLowestBar")
      .template Get<&B::GetStartBar>("StartBar")
      .template Put<&B::SetStartBar>("StartBar")
      .template Method<&B::GetSwingLowBar>("GetSwingLowBar")
      .template Method<&B::GetSwingHighBar>("GetSwingHighBar")
      .template Method<&B::GetNthHighest>("GetNthHighest")
      .template Method<&B::GetNthLowest>("GetNthLowest")
      .template Method<&B::GetSymbolInfoEx>("GetSymbolInfoEx")
      .template Method<&B::GetPrice>("GetPrice");
}
