/*
 * Exposes a trading system's engine to user code as an automation object. Class builds the member
 * table once; order members then go through Colocar, position queries through one macro and
 * statistics through two converters. All of them ask GetSistema first, because the owner can be
 * gone while user code still runs. Failed orders throw to the user code, while failed queries are
 * noted and return -1 or kNullValue. The two bar-change methods bracket a move of the current bar
 * and must run one on each side of it.
 */
#include "vbahost/sistemaapp.h"

#include "base/olevariant.h"
#include "com/errors.h"
#include "com/userlibs.h"
#include "systemsengine/funcionessistemas.h"
#include "utilkit/timelong.h"
#include "vbahost/sistemavba.h"

namespace {

// A statistics property: its GetStk item and whether it takes the representation.
struct tagESTADISTICA {
  const char* nombre;
  int nItem;
  // Tested before bRepresentacion when the members are bound, so a row with both set would become
  // a Long without an argument.
  bool bLong;
  bool bRepresentacion;
};

// Each row becomes a property in Class. Reading NetProfit with argument 1 calls
// EstadisticaDouble(4, 1), while PercentProfitable takes no argument and calls
// EstadisticaDouble(13, 0). The item numbers go straight to GetStk, so they must match the
// engine's numbering.
constexpr tagESTADISTICA kEstadisticas[] = {
    {"NumberOfTrades", 0, true, false},      {"NumberOfWinningTrades", 1, true, false},
    {"NumberOfLosingTrades", 2, true, false}, {"AvgBarsInTrade", 3, false, false},
    {"NetProfit", 4, false, true},            {"GrossProfit", 5, false, true},
    {"GrossLoss", 6, false, true},            {"AvgTrade", 7, false, true},
    {"AvgWinningTrade", 8, false, true},      {"AvgLosingTrade", 9, false, true},
    {"StandardDeviation", 10, false, true},   {"LargestWinningTrade", 11, false, true},
    {"LargestLosingTrade", 12, false, true},  {"PercentProfitable", 13, false, false},
    {"PRR", 14, false, true},                 {"ProfitFactor", 15, false, true},
    {"LC_Index", 16, false, true},            {"BestSeries", 17, false, true},
    {"WorstSeries", 18, false, true},
};

// The statistic converted to a type (VT_I4 or VT_R8); FALSE when it does not convert.
BOOL Convertir(const COleVariant& valor, VARTYPE vt, VARIANT& r) {
  // VariantChangeType clears its destination before writing, so r must be a valid empty variant
  // first. The two target types own no memory, which is why callers can drop the result without
  // VariantClear.
  VariantInit(&r);
  return VariantChangeType(&r, &valor, 0, vt) == S_OK;
}

}  // namespace

SistemaApp::SistemaApp(CSistemaVba* pSistema) : CUserAppBase(Class(), 0), m_pSistema(pSistema) {
  SetPropietario(pSistema);
  // A null system is accepted: it gets no administrator, and GetSistema then returns null, so each
  // member takes its no-system path.
  if (pSistema != nullptr) SetAdministrador(pSistema->GetAdmGrafico());
}

SistemaApp::~SistemaApp() = default;

const orv::com::ClassInfo& SistemaApp::Class() {
  // A function-local static is initialized once, even when several threads make the first call
  // together.
  static const orv::com::ClassInfo info = [] {
    using S = SistemaApp;
    orv::com::ClassBuilder<S> b(orv::com::userlib::ISysUserApp(), "SysUserApp", "SistemaApp");
    BindComunes(b);
    b.Method("Buy", &S::Buy)
        .Method("Sell", &S::Sell)
        .Method("ExitLong", &S::ExitLong)
        .Method("ExitShort", &S::ExitShort)
        .Get("CurrentContracts", &S::CurrentContracts)
        .Get("CurrentEntries", &S::CurrentEntries)
        .Method("GetMarketPosition", &S::GetMarketPosition)
        .Method("GetPositionProfit", &S::GetPositionProfit)
        .Method("GetBarsSinceEntry", &S::GetBarsSinceEntry)
        .Method("GetBarsSinceExits", &S::GetBarsSinceExits)
        .Method("GetMaxContracts", &S::GetMaxContracts)
        .Method("GetMaxEntries", &S::GetMaxEntries)
        .Method("GetEntryDate", &S::GetEntryDate)
        .Method("GetEntryTime", &S::GetEntryTime)
        .Method("GetEntryPrice", &S::GetEntryPrice)
        .Method("GetExitTime", &S::GetExitTime)
        .Method("GetExitDate", &S::GetExitDate)
        .Method("GetExitPrice", &S::GetExitPrice)
        .Method("GetDailyLosers", &S::GetDailyLosers)
        .Method("GetDailyWinners", &S::GetDailyWinners);
    for (const tagESTADISTICA& e : kEstadisticas) {
      // Copied so that each getter keeps its own item number after the loop has moved on.
      const int item = e.nItem;
      if (e.bLong)
        b.Get(e.nombre, [item](S& self) { return self.EstadisticaLong(item); });
      else if (e.bRepresentacion)
        b.Get(e.nombre, [item](S& self, long lShow) { return self.EstadisticaDouble(item, lShow); });
      else
        b.Get(e.nombre, [item](S& self) { return self.EstadisticaDouble(item, 0); });
    }
    return b.Build();
  }();
  return info;
}

// ---- pending orders around a move of the current bar --------------------------------------------

void SistemaApp::AntesDeCambiarBarra() {
  CSistemaVba* const sistema = GetSistema();
  if (sistema == nullptr || sistema->GetRT() != 0) return;
  if (CFuenteDatos* principal = sistema->GetProveedor(0).Fuente)
    sistema->OnComprobarOrdenesPendientesCierres(static_cast<int>(principal->GetCurrentBar()));
}

void SistemaApp::DespuesDeCambiarBarra() {
  CSistemaVba* const sistema = GetSistema();
  if (sistema == nullptr || sistema->GetRT() != 0) return;
  CFuenteDatos* principal = sistema->GetProveedor(0).Fuente;
  if (principal == nullptr) return;
  // Read after the move, so this is the bar just reached.
  const int barra = static_cast<int>(principal->GetCurrentBar());
  // Keep this order: outdated pending orders are removed before the bar is swept, so the sweep
  // does not meet them, and the restore comes last.
  sistema->BorrarOrdenesPendientesViejas(barra);
  sistema->BarrerBarraComprobandoOrdenes(barra);
  sistema->RestaurarFicticios();
}

// ---- orders ---------------------------------------------------------------------------------------

void SistemaApp::Colocar(Orden orden, long lTipo, long lContratos, double dPrecio, const std::string& etiqueta,
                         long lId) {
  try {
    CSistemaVba* const sistema = GetSistema();
    if (sistema == nullptr) return;
    CFuenteDatos* s = Resolver(lId);
    if (s == nullptr) return;
    // The bar comes from the data the identifier names, not from the main data, whose current bar
    // may have another number.
    const long barra = s->GetCurrentBar();
    if (s->EsHueco(barra) != 0) return;
    const CString texto(etiqueta.c_str());
    const auto tipo = static_cast<TradeType>(lTipo);
    switch (orden) {
      case Orden::Comprar: sistema->Buy(tipo, lContratos, dPrecio, texto, s, barra); break;
      case Orden::Vender: sistema->Sell(tipo, lContratos, dPrecio, texto, s, barra); break;
      case Orden::SalirLargo: sistema->ExitLong(tipo, lContratos, dPrecio, texto, s, barra); break;
      case Orden::SalirCorto: sistema->ExitShort(tipo, lContratos, dPrecio, texto, s, barra); break;
    }
  } catch (const orv::com::Error&) {
    // Handlers are tried in order, so an automation error is caught here first and keeps its own
    // code and text. The handlers below turn everything else into E_FAIL.
    throw;
  } catch (const std::exception& e) {
    throw orv::com::Error(E_FAIL, std::string("La orden no se pudo colocar: ") + e.what());
  } catch (...) {
    // Catches what is not a std::exception, so that user code meets only automation errors.
    throw orv::com::Error(E_FAIL, "La orden no se pudo colocar.");
  }
}

void SistemaApp::Buy(long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId) {
  Colocar(Orden::Comprar, lTipo, lContratos, dPrecio, etiqueta, lId);
}
void SistemaApp::Sell(long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId) {
  Colocar(Orden::Vender, lTipo, lContratos, dPrecio, etiqueta, lId);
}
void SistemaApp::ExitLong(long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId) {
  Colocar(Orden::SalirLargo, lTipo, lContratos, dPrecio, etiqueta, lId);
}
void SistemaApp::ExitShort(long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId) {
  Colocar(Orden::SalirCorto, lTipo, lContratos, dPrecio, etiqueta, lId);
}

// ---- positions ------------------------------------------------------------------------------------

// The body of a position query: the engine's answer, or the fallback when the engine fails.
#define ORV_POSICION(miembro, fallo, expresion)          \
  try {                                                  \
    CSistemaVba* const sistema = GetSistema();           \
    if (sistema == nullptr) return fallo;                \
    CFuncionesSistemas& f = sistema->GetFunciones();     \
    return expresion;                                    \
  } catch (...) {                                        \
    NotarError(miembro);                                 \
    return fallo;                                        \
  }

// The macro supplies the whole body, including the name f used in the expression. The expression
// is evaluated inside the try, so a failure in the engine or in a conversion around it is noted
// under the member's name and gives the fallback. A missing system gives the same fallback without
// a note. The fallback is -1 for Long members and kNullValue for Double ones.
long SistemaApp::CurrentContracts() { ORV_POSICION("CurrentContracts", -1L, f.GetCurrentContracts()) }
long SistemaApp::CurrentEntries() { ORV_POSICION("CurrentEntries", -1L, f.GetCurrentEntries()) }
long SistemaApp::GetMarketPosition(long n) { ORV_POSICION("GetMarketPosition", -1L, f.MarketPosition(n)) }
double SistemaApp::GetPositionProfit(long n) { ORV_POSICION("GetPositionProfit", kNullValue, f.PositionProfit(n)) }
long SistemaApp::GetBarsSinceEntry(long n) { ORV_POSICION("GetBarsSinceEntry", -1L, f.BarsSinceEntry(n)) }
long SistemaApp::GetBarsSinceExits(long n) { ORV_POSICION("GetBarsSinceExits", -1L, f.BarsSinceExits(n)) }
long SistemaApp::GetMaxContracts(long n) { ORV_POSICION("GetMaxContracts", -1L, f.MaxContracts(n)) }
long SistemaApp::GetMaxEntries(long n) { ORV_POSICION("GetMaxEntries", -1L, f.MaxEntries(n)) }
long SistemaApp::GetEntryDate(long n) {
  // The engine's date is converted inside the guarded expression, so a failed conversion also ends
  // in -1.
  ORV_POSICION("GetEntryDate", -1L, CTimeLong::GetZuluDateFormat(f.EntryDate(n)))
}
long SistemaApp::GetEntryTime(long n) {
  // One is added to the engine's time before it is converted. GetExitTime does the same and the
  // two date queries do not, so a change here belongs in both time members.
  ORV_POSICION("GetEntryTime", -1L, CTimeLong::GetZuluTimeFormat(f.EntryTime(n) + 1))
}
double SistemaApp::GetEntryPrice(long n) { ORV_POSICION("GetEntryPrice", kNullValue, f.EntryPrice(n)) }
long SistemaApp::GetExitTime(long n) {
  ORV_POSICION("GetExitTime", -1L, CTimeLong::GetZuluTimeFormat(f.ExitTime(n) + 1))
}
long SistemaApp::GetExitDate(long n) {
  ORV_POSICION("GetExitDate", -1L, CTimeLong::GetZuluDateFormat(f.ExitDate(n)))
}
double SistemaApp::GetExitPrice(long n) { ORV_POSICION("GetExitPrice", kNullValue, f.ExitPrice(n)) }
// An lHasta of -1 is a marker and not a date: it reaches the engine unconverted, while any other
// value goes through Zulu2Fn. The start date has no such marker and is always converted.
long SistemaApp::GetDailyLosers(long lDesde, long lHasta) {
  ORV_POSICION("GetDailyLosers", -1L,
               f.DailyLosers(CTimeLong::Zulu2Fn(lDesde), lHasta == -1 ? -1 : CTimeLong::Zulu2Fn(lHasta)))
}
// Treats its bounds exactly as GetDailyLosers does, so the two stay comparable over the same
// range.
long SistemaApp::GetDailyWinners(long lDesde, long lHasta) {
  ORV_POSICION("GetDailyWinners", -1L,
               f.DailyWinners(CTimeLong::Zulu2Fn(lDesde), lHasta == -1 ? -1 : CTimeLong::Zulu2Fn(lHasta)))
}

#undef ORV_POSICION

// ---- statistics -----------------------------------------------------------------------------------

long SistemaApp::EstadisticaLong(int nItem) {
  try {
    CSistemaVba* const sistema = GetSistema();
    if (sistema == nullptr) return -1;
    // Long statistics have no representation argument, so 0 is always passed.
    const COleVariant valor = sistema->GetStk(nItem, 0);
    VARIANT r;
    // A value that does not convert returns -1 without a note; only an exception is noted. A
    // variant holding the double 12.0 comes back as the Long 12.
    if (!Convertir(valor, VT_I4, r)) return -1;
    return r.lVal;
  } catch (...) {
    NotarError("Estadística");
    return -1;
  }
}

// Double counterpart of EstadisticaLong, with kNullValue in place of -1 for a missing system, a
// value that does not convert and an exception.
double SistemaApp::EstadisticaDouble(int nItem, long lRepresentacion) {
  try {
    CSistemaVba* const sistema = GetSistema();
    if (sistema == nullptr) return kNullValue;
    // The representation is passed on unchecked, so its meaning is left to the engine; properties
    // without that argument arrive here with 0.
    const COleVariant valor = sistema->GetStk(nItem, static_cast<int>(lRepresentacion));
    VARIANT r;
    if (!Convertir(valor, VT_R8, r)) return kNullValue;
    return r.dblVal;
  } catch (...) {
    NotarError("Estadística");
    return kNullValue;
  }
}
