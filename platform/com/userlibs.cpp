/*
 * Describes the enums, interfaces, classes and libraries that user code for indicators, trading
 * systems, bar painting and tables works with, and registers the libraries. Each descriptor is a
 * function-local static, built on first use and kept at one address, so descriptors can point at
 * each other through their accessor functions without depending on initialisation order. Small
 * builders write the members, interfaces chain through base, and each library gathers its enums,
 * interfaces and coclasses. ProgramLibraries puts the libraries in a fixed order, which
 * RegisterProgramLibraries turns into resource numbers; ObjectMap ties class ids to ProgIDs.
 */
#include "com/userlibs.h"

namespace orv::com::userlib {

namespace {

// Base builder for a member; Get and Put go through it and then change the kind and the help text.
// With result left out, the member is VT_EMPTY and returns nothing.
MemberDesc M(std::string name, DISPID id, std::vector<ParamDesc> params, VARTYPE result = VT_EMPTY,
             std::string resultType = {}, std::string help = {}) {
  MemberDesc m;
  m.name = std::move(name);
  m.dispid = id;
  m.kind = MemberKind::Method;
  m.params = std::move(params);
  m.result = result;
  m.resultTypeName = std::move(resultType);
  // Uses m.name because name has been moved from by now. An empty help becomes "method Close" for
  // Close, so a member that must have no help at all has to be cleared after the table is built.
  m.help = help.empty() ? "method " + m.name : std::move(help);
  return m;
}

// Takes the result before the parameters, the reverse of M, since most properties here have no
// parameters. A get and a put of one property share a DISPID and are told apart by kind.
MemberDesc Get(std::string name, DISPID id, VARTYPE result, std::vector<ParamDesc> params = {},
               std::string resultType = {}) {
  MemberDesc m = M(std::move(name), id, std::move(params), result, std::move(resultType));
  m.kind = MemberKind::PropertyGet;
  m.help = "property " + m.name;
  return m;
}

// The assigned value is the only parameter and is required, so this builder cannot describe a put
// that also takes an index.
MemberDesc Put(std::string name, DISPID id, VARTYPE type, std::string valueName = "newVal") {
  MemberDesc m = M(std::move(name), id, {In(std::move(valueName), type)});
  m.kind = MemberKind::PropertyPut;
  m.help = "property " + m.name;
  return m;
}

// An omitted identifier arrives as 0, which is Data, the first chart. The literal 0 matches
// DefaultValue(int) exactly, so it is stored as an Integer default and not taken as a null text
// pointer.
ParamDesc Ident(const char* name = "Identifier") { return Opt(name, VT_I4, 0, "DataIdentifier"); }
ParamDesc Long(const char* name, int def) { return Opt(name, VT_I4, def); }
// Travels as a plain VT_I4; only the type name ties it to the Price enum. A def of 1 therefore
// means PriceHigh, and 0 means PriceClose.
ParamDesc PriceP(const char* name, int def) { return Opt(name, VT_I4, def, "Price"); }

// ---- Enums common to the user libraries ----

const EnumDesc& AvgType() {
  static const EnumDesc e{"AvgType", GUID_NULL, {{"AvgSimple", 0, ""}, {"AvgExponential", 1, ""}, {"AvgFlat", 2, ""}}};
  return e;
}

// The values must fit the signed 32-bit field of EnumMember: NullValue is the largest number it
// holds. UnknownSymbol is 0x10000010 and ArgumentError is 0x10000020.
const EnumDesc& ErrorCodes() {
  static const EnumDesc e{"ErrorCodes",
                          GUID_NULL,
                          {{"GenericError", -1, ""},
                           {"NullValue", 2147483647, ""},
                           {"UnknownSymbol", 268435472, ""},
                           {"ArgumentError", 268435488, ""}}};
  return e;
}

// The number in a name is the value, not the position of the chart: Data is 0 and the first chart,
// Data1 is 1 and the second. NullData lies below them at -1, so it cannot be confused with a
// chart.
const EnumDesc& DataIdentifier() {
  static const EnumDesc e{"DataIdentifier",
                          Guid("{FBCEE565-F48F-450D-9920-D0ABB1B1B36C}"),
                          {{"NullData", -1, "Data nulo"},
                           {"Data", 0, "Primer gráfico"},
                           {"Data1", 1, "Segundo gráfico"},
                           {"Data2", 2, "Tercer gráfico"},
                           {"Data3", 3, "Cuarto gráfico"}}};
  return e;
}

// Built by code instead of a literal table, because each value is derived from a short id. The
// lambda runs once, at the first call, and the finished enum is then shared.
const EnumDesc& DataName() {
  static const EnumDesc e = [] {
    // Ids are neither sorted nor contiguous, and the members keep the order of this list. User
    // code refers to the constants by these exact spellings, so changing one breaks programs that
    // use it.
    static const std::pair<const char*, int> kIds[] = {
        {"AvSimple", 23}, {"AvExponential", 22}, {"AvQuick", 19}, {"AvFlat", 20}, {"AvFlatter", 25},
        {"AvWeighted", 21}, {"AvWilder", 24}, {"AvAdapted", 59}, {"AvTriangular", 26}, {"AvQuimel1", 120},
        {"AvQuimel2", 123}, {"AvQuimel3", 133}, {"Parabolic", 115}, {"BollinguerBands", 56}, {"RainbowChart", 118},
        {"WeightClose", 103}, {"AvSimpleOsc", 81}, {"AvExponentialOsc", 82}, {"AvQuickOsc", 91}, {"AvFlatOsc", 86},
        {"AvFlatterOsc", 95}, {"AvWeightedOsc", 84}, {"AvWilderOsc", 93}, {"AvAdaptedOsc", 98},
        {"AvTriangularOsc", 89}, {"AvQuimel1Osc", 122}, {"AvQuimel2Osc", 124}, {"AvQuimel3Osc", 134},
        {"ParabolicOsc", 116}, {"BollinguerBandsOsc", 101}, {"RainbowChartOsc", 119}, {"AvDisagreeOsc", 34},
        {"AvDisagreeOscP", 35}, {"RSI", 1}, {"Stochastic", 2}, {"Willians", 6}, {"DMKOsc", 114}, {"REI", 112},
        {"MACD", 4}, {"PriceOsc", 53}, {"Momentum", 52}, {"MomentumSlow", 54}, {"PriceROC", 43}, {"DPO", 7},
        {"Trix", 58}, {"CCI", 108}, {"WilliansAD", 15}, {"SwingIndex", 109}, {"DIPositive", 27},
        {"DINegative", 28}, {"ADX", 31}, {"ADXR", 32}, {"DirectionalMov", 33}, {"SSI", 132}, {"CSI", 113},
        {"StandardDev", 36}, {"StandardDevP", 17}, {"SwingIndexAcum", 111}, {"AnnVolatility", 13},
        {"BollVolatility", 97}, {"BollVolatilityOsc", 100}, {"MassIndex", 48}, {"VolatilityChaik", 55},
        {"AvTrueRange", 29}, {"AvTrueRangeP", 30}, {"VolatilityIndex", 14}, {"VolatilityIndexP", 18}, {"VHF", 8},
        {"AvSimpleOscP", 80}, {"AvExponentialOscP", 83}, {"AvQuickOscP", 92}, {"AvFlatOscP", 87},
        {"AvFlatterOscP", 96}, {"AvWeightedOscP", 85}, {"AvWilderOscP", 94}, {"AvAdaptedOscP", 99},
        {"AvTriangularOscP", 90}, {"AvQuimel1OscP", 121}, {"AvQuimel2OscP", 135}, {"AvQuimel3OscP", 136},
        {"BollinguerBandsOscP", 137}, {"CorrelationIndex", 125}, {"SpreadOsc", 39}, {"MomentumSpreadOsc", 40},
        {"RSC", 57}, {"PercentSpread", 37}, {"PercentSpreadSour", 41}, {"DisagreeSpread", 38},
        {"DisagreeSpreadSour", 50}, {"Vol", 11}, {"IVN", 5}, {"IVP", 47}, {"OBV", 3}, {"AccumDistrib", 16},
        {"ChaikinOsc", 45}, {"VolumeROC", 42}, {"AvVolumeROC", 44}, {"PVTrend", 51}, {"MFI", 49}, {"KVO", 117},
        {"EaseMov", 46}};
    EnumDesc d{"DataName", Guid("{65FE4858-07A8-4D4C-9242-34A42EE8612B}"), {}};
    // The value user code sees is the id times 1000: RSI has id 1 and becomes 1000, AvSimple has
    // 23 and becomes 23000. The largest id, 137, gives 137000, far inside 32 bits.
    for (auto& [n, id] : kIds) d.members.push_back({n, id * 1000, ""});
    // Set by position, so AvSimple has to stay first in kIds; the help for RSI below is found by
    // name and does not depend on the order.
    d.members[0].help = "Media Móvil Simple";
    for (auto& m : d.members)
      if (m.name == "RSI") m.help = "Relative Strength Index";
    return d;
  }();
  return e;
}

// The unit that goes with a separate count. In GetSymbolIdentifier the defaults are a count of 5
// and the unit 1, crMinutos, which together ask for five-minute bars.
const EnumDesc& CompresionRange() {
  static const EnumDesc e{"CompresionRange",
                          Guid("{3DB2D417-D1EC-40DF-8AC2-DE4E66305B3A}"),
                          {{"crTicks", 0, "Compresión por ticks"},
                           {"crMinutos", 1, "Compresión por minutos"},
                           {"crDias", 2, "Compresión por dias"},
                           {"crSemanas", 3, "Compresión por semanas"},
                           {"crMeses", 4, "Compresión por meses"}}};
  return e;
}

// Members stand in table order, not by value: PriceOpInt, 7, comes before PriceVolume, 4, and the
// values 5 and 6 are not used. Take the value from the member, never from its index.
const EnumDesc& PriceEnum() {
  static const EnumDesc e{"Price",
                          Guid("{031EB770-9BAE-498D-A326-48FAF71467AD}"),
                          {{"PriceClose", 0, "Valor al cierre"},
                           {"PriceHigh", 1, "Valor máximo"},
                           {"PriceLow", 2, "Valor mínimo"},
                           {"PriceOpen", 3, "Valor en la apertura"},
                           {"PriceOpInt", 7, "Interés en la apertura"},
                           {"PriceVolume", 4, "Volumen"}}};
  return e;
}

// These numbers select a field in GetSymbolInfo and differ from the DISPIDs of the matching
// ISymbolInfo properties: SbiPath is 11 while Path is 5.
const EnumDesc& SymbolInfoEnum() {
  static const EnumDesc e{"SymbolInfo",
                          Guid("{98A5C639-25BD-48EA-A253-CEE4111A042A}"),
                          {{"SbiName", 0, ""},
                           {"SbiCode", 1, ""},
                           {"SbiVendor", 2, ""},
                           {"SbiMarket", 3, ""},
                           {"SbiBarCompresion", 4, ""},
                           {"SbiCompresion", 5, ""},
                           {"SbiPointValue", 6, ""},
                           {"SbiFirstSessionStart", 7, ""},
                           {"SbiFirstSessionEnd", 8, ""},
                           {"SbiSndSessionStart", 9, ""},
                           {"SbiSndSessionEnd", 10, ""},
                           {"SbiPath", 11, ""}}};
  return e;
}

// Value 0 is the default of the Day parameters, so a call that leaves the day out passes
// vbUseSystemDayOfWeek.
const EnumDesc& VbDayOfWeek() {
  static const EnumDesc e{"VbDayOfWeek",
                          GUID_NULL,
                          {{"vbUseSystemDayOfWeek", 0, ""},
                           {"vbSunday", 1, ""},
                           {"vbMonday", 2, ""},
                           {"vbTuesday", 3, ""},
                           {"vbWednesday", 4, ""},
                           {"vbThursday", 5, ""},
                           {"vbFriday", 6, ""},
                           {"vbSaturday", 7, ""}}};
  return e;
}

// Returned by value because two libraries carry this enum under different GUIDs: SysUserLib passes
// a real one and TabUserLib passes GUID_NULL. Each keeps its own static copy, so a pointer to one
// is not a pointer to the other.
EnumDesc MakeTradeType(GUID g) {
  return EnumDesc{"TradeType",
                  g,
                  {{"AtLimit", 0, "Orden limitada"},
                   {"AtStop", 1, "Orden en stop"},
                   {"AtMarket", 2, "Orden a mercado"},
                   {"AtClose", 3, "Orden al cierre"}}};
}

// ByPoints, 0, is the default of the Show parameter on the statistics of ISysUserApp.
const EnumDesc& SttRepresentation() {
  static const EnumDesc e{"SttRepresentation",
                          Guid("{4BCC6BB2-EF8B-44E2-8C1B-A620F4DB26AD}"),
                          {{"ByPoints", 0, ""}, {"Porcentual", 1, ""}}};
  return e;
}

const EnumDesc& OrderPosition() {
  static const EnumDesc e{"OrderPosition",
                          GUID_NULL,
                          {{"PositionBuy", 0, ""},
                           {"PositionSell", 1, ""},
                           {"PositionExitLong", 2, ""},
                           {"PositionExitShort", 3, ""}}};
  return e;
}

// rgbDefault is -1, outside the range 0 to 16777215 (0xFFFFFF) of the colours, so it can stand for
// no colour chosen without hiding a real one. The paint methods use it as their default.
const EnumDesc& RgbColor() {
  static const EnumDesc e{"rgbColor",
                          Guid("{2B6D356C-FFF7-4428-9976-0A450F161A3A}"),
                          {{"rgbDefault", -1, ""}, {"rgbBlack", 0, ""}, {"rgbWhite", 16777215, ""}, {"rgbLightRed", 16711680, ""}}};
  return e;
}

// Returns a fresh vector on each call, so a library can append its own enums without changing the
// others; the descriptors pointed to are shared. TradeType, SttRepresentation, OrderPosition and
// rgbColor are left to the libraries that need them.
std::vector<const EnumDesc*> CommonEnums() {
  return {&AvgType(), &ErrorCodes(), &DataIdentifier(), &DataName(), &CompresionRange(), &PriceEnum(),
          &SymbolInfoEnum(), &VbDayOfWeek()};
}

// Builds the event interface shared in form by Indicator, System and Study, which differ only in
// name, IID and help. The DISPIDs 1 to 4 therefore mean the same event in all three. Table has its
// own numbering and does not use this. The result is a value, and the caller must store it before
// anyone points into its members.
InterfaceDesc Events(std::string name, const char* iid, std::string help) {
  InterfaceDesc i;
  i.name = std::move(name);
  i.iid = Guid(iid);
  i.help = std::move(help);
  // The help texts are given in full because they leave out the "On" of the name; the default
  // would read "method OnCalculateBar". ParamList is a SAFEARRAY of VARIANT.
  i.members = {M("OnCalculateRange", 1, {In("StartBar", VT_I4), In("FinalBar", VT_I4)}, VT_EMPTY, {}, "method CalculateRange"),
               M("OnInitCalculate", 2, {}, VT_EMPTY, {}, "method InitCalculate"),
               M("OnCalculateBar", 3, {In("Bar", VT_I4)}, VT_EMPTY, {}, "method CalculateBar"),
               M("OnSetParameters", 4, {In("ParamList", VT_ARRAY | VT_VARIANT)}, VT_EMPTY, {}, "method SetParameters")};
  return i;
}

}  // namespace

// Root of the application interfaces; the null base means it derives IDispatch directly. The
// optional VARIANT parameters have no default, so an omitted OptionalParameters or date reaches
// the callee as the missing-argument marker, while an omitted Line in GetIndicatorValue arrives as
// 1.
const InterfaceDesc& IUser() {
  static const InterfaceDesc i{
      InterfaceDesc::Dual,
      "IUser",
      Guid("{CAC5213C-7F44-4988-8819-2741F49CA593}"),
      "IUser Interface",
      nullptr,
      {M("GetIndicatorValue", 1, {Ident(), Long("BarsAgo", 0), Long("Line", 1)}, VT_R8),
       M("GetIndicatorIdentifier", 3,
         {In("Name", VT_I4, "DataName"), Ident("ParentDataIdentifier"), Opt("OptionalParameters", VT_VARIANT)}, VT_I4,
         "DataIdentifier"),
       M("GetSymbolIdentifier", 4,
         {In("Symbol", VT_VARIANT), Long("Compresion", 5), Opt("cr", VT_I4, 1, "CompresionRange"),
          Opt("FromDateDate", VT_VARIANT), Opt("ToFinalDate", VT_VARIANT)},
         VT_I4, "DataIdentifier")}};
  return i;
}

// Common part of the four user application interfaces, which all name it as base. Its DISPIDs run
// from 10 to 45, above the 1 to 4 of IUser; the derived interfaces start at 50 or 51. A new member
// here must keep out of both ranges, or Find would return the derived member in its place.
const InterfaceDesc& IUserApp() {
  static const InterfaceDesc i = [] {
    InterfaceDesc d;
    d.name = "IUserApp";
    d.iid = Guid("{7B134C50-74F7-4527-9637-FA64A573B86B}");
    d.help = "IUserApp Interface";
    d.base = &IUser();
    // BarsAgo comes first here, while range and trueX put the identifier first. So Close(1) reads
    // one bar back on the first chart, but GetTrueHigh(1) reads bar 0 back on Data1. Changing
    // either order changes what positional calls mean.
    auto price = [](const char* n, DISPID id) { return M(n, id, {Long("BarsAgo", 0), Ident()}, VT_R8); };
    // With nothing passed, GetHighest looks at the first chart, PriceClose and a length of 1.
    auto range = [](const char* n, DISPID id) { return M(n, id, {Ident(), PriceP("tPrice", 0), Long("Length", 1)}, VT_R8); };
    auto trueX = [](const char* n, DISPID id) { return M(n, id, {Ident(), Long("BarsAgo", 0)}, VT_R8); };
    // Left and right counts are separate, 5 each by default, within a length of 50; Occurrence
    // counts from 1.
    auto pivot = [](const char* n, DISPID id) {
      return M(n, id,
               {Ident(), Long("Occurrence", 1), PriceP("tPrice", 0), Long("LeftCount", 5), Long("RightCount", 5),
                Long("Length", 50)},
               VT_R8);
    };
    // Price and strength defaults vary by member: GetSwingHigh uses 1, PriceHigh, with strength 2,
    // while GetSwingHighBar uses 0, PriceClose, with strength 5.
    auto swing = [](const char* n, DISPID id, int tPrice, int strength) {
      return M(n, id,
               {Ident(), Long("Occur", 1), PriceP("tPrice", tPrice), Long("Strength", strength), Long("Length", 50)},
               VT_R8);
    };
    // Nth counts from 1, and both members built with it default to price 1, PriceHigh.
    auto nth = [](const char* n, DISPID id) {
      return M(n, id, {Ident(), Long("Nth", 1), PriceP("tPrice", 1), Long("Length", 50)}, VT_R8);
    };
    // ShouldTerminate, CurrentBar and StartBar each appear as a get and a put under one DISPID.
    // The get stands first, so FindByName returns it for the bare name.
    d.members = {
        Get("ShouldTerminate", 10, VT_I4),
        Put("ShouldTerminate", 10, VT_I4),
        price("Close", 11),
        price("Open", 12),
        price("Low", 13),
        price("High", 14),
        Get("CurrentBar", 15, VT_I4),
        Put("CurrentBar", 15, VT_I4),
        price("Volume", 16),
        price("OpInt", 17),
        M("Time", 18, {Long("BarsAgo", 0), Ident()}, VT_I4),
        M("Date", 19, {Long("BarsAgo", 0), Ident()}, VT_I4),
        range("GetHighest", 20),
        range("GetLowest", 21),
        range("GetVolatility", 22),
        trueX("GetTrueHigh", 23),
        trueX("GetTrueLow", 24),
        trueX("GetTrueRange", 25),
        M("GetTrueRangeCustom", 26, {Ident(), Long("BarsAgo", 0), Opt("High", VT_R8, 0.0), Opt("Low", VT_R8, 0.0)}, VT_R8),
        pivot("GetPivotDown", 27),
        pivot("GetPivotUp", 28),
        swing("GetSwingHigh", 29, 1, 2),
        swing("GetSwingLow", 30, 1, 2),
        M("CalcDate", 31, {In("Date", VT_I4), In("Days", VT_I4)}, VT_I4),
        M("CalcTime", 32, {In("Time", VT_I4), In("Minutes", VT_I4)}, VT_I4),
        M("TimeToMinutes", 33, {In("Time", VT_I4)}, VT_I4),
        M("MinutesToTime", 34, {In("Minutes", VT_I4)}, VT_I4),
        M("DateSubstract", 35, {In("Left", VT_I4), In("Right", VT_I4)}, VT_I4),
        M("GetSymbolInfo", 36,
          {Opt("Info", VT_I4, 0, "SymbolInfo"), Ident("Symbol"), Opt("Day", VT_I4, 0, "VbDayOfWeek")}, VT_VARIANT),
        M("GetHighestBar", 37, {Ident(), PriceP("tPrice", 0), Long("Length", 2)}, VT_R8),
        M("GetLowestBar", 38, {Ident(), PriceP("tPrice", 0), Long("Length", 2)}, VT_R8),
        Get("StartBar", 39, VT_I4),
        Put("StartBar", 39, VT_I4),
        swing("GetSwingLowBar", 40, 1, 2),
        swing("GetSwingHighBar", 41, 0, 5),
        nth("GetNthHighest", 42),
        nth("GetNthLowest", 43),
        M("GetSymbolInfoEx", 44, {Ident("Symbol"), Opt("Day", VT_I4, 0, "VbDayOfWeek")}, VT_DISPATCH, "ISymbolInfo"),
        M("GetPrice", 45, {PriceP("thePrice", 0), Long("BarsAgo", 0), Ident()}, VT_R8),
    };
    return d;
  }();
  return i;
}

// Read-only: it has gets and no puts. GetSymbolInfoEx returns an object of this interface. The
// five VT_BSTR properties get no entry in the compiler's shape, which accepts only numbers,
// Booleans or no result; the VT_I4 ones do.
const InterfaceDesc& ISymbolInfo() {
  static const InterfaceDesc i{InterfaceDesc::Dual,
                               "ISymbolInfo",
                               Guid("{34F5057B-EB0C-4901-A6EE-22CEFF940E67}"),
                               "ISymbolInfo Interface",
                               nullptr,
                               {Get("Name", 1, VT_BSTR), Get("Code", 2, VT_BSTR), Get("Vendor", 3, VT_BSTR),
                                Get("Market", 4, VT_BSTR), Get("Path", 5, VT_BSTR), Get("BarCompresion", 6, VT_I4),
                                Get("Compresion", 7, VT_I4, {}, "CompresionRange"), Get("PointValue", 8, VT_I4),
                                Get("FirstSessionStart", 9, VT_I4), Get("FirstSessionEnd", 10, VT_I4),
                                Get("SndSessionStart", 11, VT_I4), Get("SndSessionEnd", 12, VT_I4)}};
  return i;
}

const InterfaceDesc& IOscUserApp() {
  static const InterfaceDesc i{
      InterfaceDesc::Dual,
      "IOscUserApp",
      Guid("{88BB2A0D-09BE-42A2-8E1A-937091B2D00C}"),
      "IOscUserApp Interface",
      &IUserApp(),
      {M("SetIndicatorValue", 50, {In("Value", VT_R8), Long("Line", 1), Long("BarsAgo", 0)}),
       M("Alert", 51, {Opt("Description", VT_BSTR, "Indicator Alert")})}};
  return i;
}

// Source interface of the OscUserApp coclass: its members are events the host raises into user
// code, not methods that user code calls.
const InterfaceDesc& Indicator() {
  static const InterfaceDesc i = Events("Indicator", "{075D7D9D-DE2F-42EE-BA26-E6D676FA9756}", "Indicator events interface");
  return i;
}

// Adds orders, position queries and trade statistics to IUserApp, numbered 50 to 88 without gaps.
// Three local builders cover the repeated parameter lists, so a change in one reaches every member
// built with it.
const InterfaceDesc& ISysUserApp() {
  static const InterfaceDesc i = [] {
    InterfaceDesc d;
    d.name = "ISysUserApp";
    d.iid = Guid("{B94F6D4D-27CA-4772-B912-9B2B500D9AF0}");
    d.help = "ISysUserApp Interface";
    d.base = &IUserApp();
    // All parameters are optional and there is no result. An omitted Type is 1, AtStop, in the
    // TradeType enum. The number of contracts defaults to 1 for Buy and Sell and to -1 for
    // ExitLong and ExitShort.
    auto order = [](const char* n, DISPID id, int contracts) {
      return M(n, id,
               {Opt("Type", VT_I4, 1, "TradeType"), Long("Contracts", contracts), Opt("Price", VT_R8, 0.0),
                Opt("Label", VT_BSTR, ""), Ident()});
    };
    // The help is passed in because some texts differ from the member name: GetPositionProfit
    // carries "method PositionProfit". EntryAgo defaults to 0.
    auto entry = [](const char* n, DISPID id, VARTYPE r, const char* help) {
      return M(n, id, {Long("EntryAgo", 0)}, r, {}, help);
    };
    // These are property gets, not methods, even when they take an argument. With show set, as for
    // NetProfit, there is one optional Show parameter; without it, as for NumberOfTrades, the list
    // is empty.
    auto stat = [](const char* n, DISPID id, VARTYPE r, bool show) {
      std::vector<ParamDesc> p;
      if (show) p.push_back(Opt("Show", VT_I4, 0, "SttRepresentation"));
      return Get(n, id, r, std::move(p));
    };
    d.members = {order("Buy", 50, 1),
                 order("Sell", 51, 1),
                 order("ExitLong", 52, -1),
                 order("ExitShort", 53, -1),
                 Get("CurrentContracts", 54, VT_I4),
                 Get("CurrentEntries", 55, VT_I4),
                 entry("GetMarketPosition", 56, VT_I4, "method GetMarketPosition"),
                 entry("GetPositionProfit", 57, VT_R8, "method PositionProfit"),
                 entry("GetBarsSinceEntry", 58, VT_I4, "method GetBarsSinceEntry"),
                 entry("GetBarsSinceExits", 59, VT_I4, "method GetBarsSinceExits"),
                 entry("GetMaxContracts", 60, VT_I4, "method GetMaxContracts"),
                 entry("GetMaxEntries", 61, VT_I4, "method GetMaxEntries"),
                 entry("GetEntryDate", 62, VT_I4, "method GetEntryDate"),
                 entry("GetEntryTime", 63, VT_I4, "method GenEntryTime"),
                 entry("GetEntryPrice", 64, VT_R8, "method EntryPrice"),
                 entry("GetExitTime", 65, VT_I4, "method GetExitTime"),
                 entry("GetExitDate", 66, VT_I4, "method GetExitDate"),
                 entry("GetExitPrice", 67, VT_R8, "method GetExitPrice"),
                 M("GetDailyLosers", 68, {In("FromDate", VT_I4), Long("ToDate", -1)}, VT_I4),
                 M("GetDailyWinners", 69, {In("FromDate", VT_I4), Long("ToDate", -1)}, VT_I4),
                 stat("NumberOfTrades", 70, VT_I4, false),
                 stat("NumberOfWinningTrades", 71, VT_I4, false),
                 stat("NumberOfLosingTrades", 72, VT_I4, false),
                 stat("AvgBarsInTrade", 73, VT_R8, false),
                 stat("NetProfit", 74, VT_R8, true),
                 stat("GrossProfit", 75, VT_R8, true),
                 stat("GrossLoss", 76, VT_R8, true),
                 stat("AvgTrade", 77, VT_R8, true),
                 stat("AvgWinningTrade", 78, VT_R8, true),
                 stat("AvgLosingTrade", 79, VT_R8, true),
                 stat("StandardDeviation", 80, VT_R8, true),
                 stat("LargestWinningTrade", 81, VT_R8, true),
                 stat("LargestLosingTrade", 82, VT_R8, true),
                 stat("PercentProfitable", 83, VT_R8, false),
                 stat("PRR", 84, VT_R8, true),
                 stat("ProfitFactor", 85, VT_R8, true),
                 stat("LC_Index", 86, VT_R8, true),
                 stat("BestSeries", 87, VT_R8, true),
                 stat("WorstSeries", 88, VT_R8, true)};
    return d;
  }();
  return i;
}

// Same events and DISPIDs as Indicator, under its own IID, as the source interface of SysUserApp.
const InterfaceDesc& System() {
  static const InterfaceDesc i = Events("System", "{B7FEDFE7-D7A8-40A5-A3C8-478C97092FE7}", "System events interface");
  return i;
}

// Adds four paint methods, 50 to 53, that differ only in the prices they start with.
const InterfaceDesc& IDrwUserApp() {
  static const InterfaceDesc i = [] {
    InterfaceDesc d;
    d.name = "IDrwUserApp";
    d.iid = Guid("{5599E391-560E-4E7E-8F68-190D8F604E81}");
    d.help = "IDrwBarApp Interface";
    d.base = &IUserApp();
    // Puts the required VT_R8 values first and the same four optional parameters after them.
    // PaintCandlestick thus has 4 + 4 = 8 parameters and PaintSeries 1 + 4 = 5, so the position of
    // Color depends on the method. Optional parameters have to stay at the end for calls by
    // position to work.
    auto paint = [](const char* n, DISPID id, std::vector<const char*> values) {
      std::vector<ParamDesc> p;
      for (const char* v : values) p.push_back(In(v, VT_R8));
      p.push_back(Opt("Color", VT_I4, -1, "rgbColor"));
      p.push_back(Long("LineNumber", 0));
      p.push_back(Long("Width", 1));
      p.push_back(Long("nBarsAgo", 0));
      return M(n, id, std::move(p));
    };
    d.members = {paint("PaintCandlestick", 50, {"Open", "High", "Low", "Close"}),
                 paint("PaintBar", 51, {"Open", "High", "Low", "Close"}), paint("PaintSeries", 52, {"Price"}),
                 paint("PaintMaxMin", 53, {"Top", "Bottom"})};
    return d;
  }();
  return i;
}

// Source interface of DrwUserApp, again with the four events that Events builds.
const InterfaceDesc& Study() {
  static const InterfaceDesc i = Events("Study", "{B2D63158-DE2D-4684-9B72-C314B748D666}", "Paintbar events interface");
  return i;
}

namespace {
// Kept local to this file, so other code reaches it through TabUserLib, which lists it and its
// FuenteApp coclass. GetNewSource names it as its result type.
const InterfaceDesc& IFuenteApp() {
  static const InterfaceDesc i{InterfaceDesc::Dual, "IFuenteApp", Guid("{064061E4-C1F4-41A6-9E19-670F9F2FB728}"), "",
                               nullptr, {M("Temp", 1, {})}};
  return i;
}
}  // namespace

// Table application: cells, rows, columns, selection and change notices. Numbering starts at 51,
// and Initialized lists its put before its get, so FindByName returns the put; ask Find with a
// kind when the get is wanted.
const InterfaceDesc& ITabUserApp() {
  static const InterfaceDesc i = [] {
    InterfaceDesc d;
    d.name = "ITabUserApp";
    d.iid = Guid("{27FD8DF8-A792-4454-BD42-09F5C609696C}");
    d.help = "ITabUserApp Interface";
    d.base = &IUserApp();
    // Rows, columns and cell values are VARIANTs and reach the callee as passed, without
    // conversion to one type. GetColName is the exception and takes its column as VT_I4.
    const VARTYPE V = VT_VARIANT;
    d.members = {
        M("GetCellNumber", 51, {In("col", V), In("row", V)}, VT_VARIANT),
        M("GetCellText", 52, {In("col", V), In("row", V)}, VT_BSTR),
        M("SetCellValue", 53, {In("col", V), In("row", V), In("value", V)}),
        M("InsertRow", 54, {In("row", V), In("Name", VT_BSTR)}, VT_I4),
        M("AddRow", 55, {In("Name", VT_BSTR)}, VT_I4),
        M("DeleteRow", 56, {In("row", V), Long("Count", 1)}),
        M("InsertCol", 57, {In("col", V), In("Name", VT_BSTR)}, VT_I4),
        M("AddCol", 58, {In("Name", VT_BSTR)}, VT_I4),
        M("DeleteCol", 59, {In("col", V), Long("Count", 1)}),
        M("GetColName", 60, {In("col", VT_I4)}, VT_BSTR),
        M("SetColName", 61, {In("col", V), In("NewName", VT_BSTR)}),
        M("SetCellBackGroundColor", 62, {In("col", V), In("row", V), In("Color", VT_I4, "rgbColor")}),
        M("GetCellBackGroundColor", 63, {In("col", V), In("row", V)}, VT_I4, "rgbColor"),
        M("SetCellTextColor", 64, {In("col", V), In("row", V), In("Color", VT_I4, "rgbColor")}),
        M("GetCellTextColor", 65, {In("col", V), In("row", V)}, VT_I4, "rgbColor"),
        M("SetRowSymbol", 66, {In("row", V), In("Symbol", VT_BSTR)}),
        M("GetRowSymbol", 67, {In("row", V)}, VT_BSTR),
        M("GetNumberRows", 68, {}, VT_I4),
        M("GetNumberCols", 69, {}, VT_I4),
        M("GetFirstEmptyRow", 70, {Opt("BeginRow", V, 0)}, VT_I4),
        M("GetLastUsedRow", 71, {}, VT_I4),
        M("AdviseWhenColChange", 72, {In("col", V), Long("Advise", 1)}),
        M("AdviseWhenRowChange", 73, {In("row", V), Long("Advise", 1)}),
        M("AdviseWhenCellChange", 74, {In("col", V), In("row", V), Long("Advise", 1)}),
        M("AdviseWhenRangeChange", 75,
          {In("LeftCol", V), In("TopRow", V), In("RightCol", V), In("BottomRow", V), Long("Advise", 1)}),
        M("SelectCol", 76, {In("col", V), Long("Selected", 1)}),
        M("SelectRow", 77, {In("row", V), Long("Selected", 1)}),
        M("SelectCell", 78, {In("col", V), In("row", V), Long("Selected", 1)}),
        M("Copy", 79, {}),
        M("GetNewSource", 80, {}, VT_DISPATCH, "IFuenteApp", " "),
        Put("Initialized", 81, VT_I4),
        Get("Initialized", 81, VT_I4),
        M("GetColIndex", 82, {In("Name", VT_BSTR)}, VT_I4),
        M("GetRowIndex", 83, {In("Name", VT_BSTR)}, VT_I4),
    };
    // M fills in an empty help, so the table passes a blank and it is cleared here. The index is
    // positional: DISPIDs run from 51 in steps of one, so GetNewSource, 80, sits at 80 - 51 = 29.
    // A member inserted before it makes this line clear the wrong help.
    d.members[29].help.clear();  // GetNewSource has no help string
    return d;
  }();
  return i;
}

// Events of the table, numbered apart from the other event interfaces: OnSetParameters is 5 here
// and 4 there, and 4 is OnCellChanged. A DISPID can only be mapped to an event together with its
// interface.
const InterfaceDesc& Table() {
  static const InterfaceDesc i{
      InterfaceDesc::Dual,
      "Table",
      Guid("{EDE57200-C0AA-43AE-86B4-BC3795A97141}"),
      "Table events interface",
      nullptr,
      {M("OnTableInitialized", 1, {}), M("OnError", 2, {In("ErrorNumber", VT_I4), In("Description", VT_BSTR)}),
       M("OnAnyChange", 3, {}),
       M("OnCellChanged", 4,
         {In("x", VT_I4), In("y", VT_I4), In("NewValue", VT_VARIANT), In("OldValue", VT_VARIANT)}),
       M("OnSetParameters", 5, {In("ParamList", VT_ARRAY | VT_VARIANT)}, VT_EMPTY, {}, "method SetParameters")}};
  return i;
}

namespace {

// Has no source interface, so it raises no events. Only OscUserLib lists this coclass, although
// every user library lists the ISymbolInfo interface.
const CoClassDesc& CoSymbolInfo() {
  static const CoClassDesc c{"CoSymbolInfo", Guid("{EDD81E64-D5DE-42BD-AB11-169D9ADD0808}"), "", {&ISymbolInfo()}, nullptr};
  return c;
}

// Common start of the four user libraries: shared enums and the three shared interfaces. Version
// 1.0 and locale 1033 come from the defaults of TypeLibDesc. The caller appends its own parts and
// sets the coclasses.
TypeLibDesc UserLib(std::string name, const char* guid, std::string help) {
  TypeLibDesc l;
  l.name = std::move(name);
  l.guid = Guid(guid);
  l.help = std::move(help);
  l.enums = CommonEnums();
  l.interfaces = {&IUser(), &IUserApp(), &ISymbolInfo()};
  return l;
}

}  // namespace

// IOscUserApp is first in the interface list and so is the default: AddToCompileContext gives its
// shape to variables declared As OscUserApp. Putting IUserApp first would take SetIndicatorValue
// and Alert out of that shape.
const TypeLibDesc& OscUserLib() {
  static const CoClassDesc app{"OscUserApp", Guid("{26B4BEF3-F6F6-46BD-AF59-3C2FA367981D}"),
                               "User indicator application class", {&IOscUserApp(), &IUserApp()}, &Indicator()};
  // The lambda can name app without capturing it because app is static. That also keeps the stored
  // pointer valid for the life of the program.
  static const TypeLibDesc l = [] {
    TypeLibDesc d = UserLib("OscUserLib", "{C44FBAD3-31B4-42DF-BF22-46C0EA1950FE}", "Halvarin Indicator TLB (1.0)");
    d.interfaces.push_back(&IOscUserApp());
    d.interfaces.push_back(&Indicator());
    d.coclasses = {&app, &CoSymbolInfo()};
    return d;
  }();
  return l;
}

// Adds TradeType and SttRepresentation, which the order and statistics members name in their
// parameters.
const TypeLibDesc& SysUserLib() {
  static const EnumDesc tradeType = MakeTradeType(Guid("{C314A723-19D6-425E-8630-82D7D7EFC06F}"));
  static const CoClassDesc app{"SysUserApp", Guid("{FB005457-3730-44C1-B142-48EE79635A75}"),
                               "User system application class", {&ISysUserApp(), &IUserApp()}, &System()};
  static const TypeLibDesc l = [] {
    TypeLibDesc d = UserLib("SysUserLib", "{1212AB6E-E96E-43E1-8B11-D979A4EA5FF2}", "Halvarin System TLB (1.0)");
    d.enums.push_back(&tradeType);
    d.enums.push_back(&SttRepresentation());
    d.interfaces.push_back(&ISysUserApp());
    d.interfaces.push_back(&System());
    d.coclasses = {&app};
    return d;
  }();
  return l;
}

// Adds rgbColor, the type of the Color parameter of the paint methods, and Study as the event
// interface.
const TypeLibDesc& DrwUserLib() {
  static const CoClassDesc app{"DrwUserApp", Guid("{4D945E7D-2D8C-438D-A23F-1B4AA07C5340}"),
                               "User drawbar application class", {&IDrwUserApp(), &IUserApp()}, &Study()};
  static const TypeLibDesc l = [] {
    TypeLibDesc d = UserLib("DrwUserLib", "{2E72332A-0EBA-4172-A1DC-71113074303D}", "Halvarin DrawBar TLB (1.0)");
    d.enums.push_back(&RgbColor());
    d.interfaces.push_back(&IDrwUserApp());
    d.interfaces.push_back(&Study());
    d.coclasses = {&app};
    return d;
  }();
  return l;
}

// The only library here with two coclasses of its own: the table application and FuenteApp, whose
// interface has no event source.
const TypeLibDesc& TabUserLib() {
  // A separate copy from the one in SysUserLib, with the same members and values but no GUID.
  static const EnumDesc tradeType = MakeTradeType(GUID_NULL);
  static const CoClassDesc app{"TabUserApp", Guid("{B44ED901-8F7B-43EC-9ECA-8576508B8FD7}"),
                               "User table application class", {&ITabUserApp(), &IUserApp()}, &Table()};
  static const CoClassDesc fuente{"FuenteApp", Guid("{E52280A6-BA78-4D68-8CFC-4CB5405108EC}"), "", {&IFuenteApp()},
                                  nullptr};
  static const TypeLibDesc l = [] {
    TypeLibDesc d = UserLib("TabUserLib", "{12FE0701-3024-454F-9C40-D1B23F14F661}", "Halvarin Table TLB (1.0)");
    d.enums.push_back(&tradeType);
    d.enums.push_back(&OrderPosition());
    d.enums.push_back(&RgbColor());
    d.interfaces.push_back(&ITabUserApp());
    d.interfaces.push_back(&Table());
    d.interfaces.push_back(&IFuenteApp());
    d.coclasses = {&app, &fuente};
    return d;
  }();
  return l;
}

// Library of the main application object, without enums and without the user interfaces.
// Application returns a VT_DISPATCH typed as the same interface.
const TypeLibDesc& HalvarinLib() {
  static InterfaceDesc app{InterfaceDesc::Dual, "IHalvarinApp", Guid("{28B56485-078B-4FFA-845D-E7EEF6B2C9BE}"),
                           "IHalvarinApp Interface", nullptr, {}};
  // The initialiser of this static runs once, even with several threads calling, so the members
  // are complete before the first caller gets the library. They must not change later, because
  // shapes keep pointers to them.
  static const bool filled = [] {
    app.members = {Get("Application", 1, VT_DISPATCH, {}, "IHalvarinApp"), Get("Visible", 2, VT_BOOL),
                   Put("Visible", 2, VT_BOOL), Get("Interactive", 3, VT_BOOL), Put("Interactive", 3, VT_BOOL)};
    return true;
  }();
  (void)filled;
  static const CoClassDesc theApp{"TheApplication", Guid("{CD1C465A-48A4-42E2-ACEA-78E26C1B2014}"), "", {&app}, nullptr};
  // The bare numbers are version 1.0 and locale 1033; the empty braces after them are the enum
  // list.
  static const TypeLibDesc l{"Halvarin", Guid("{28B56492-078B-4FFA-845D-E7EEF6B2C9BE}"), "", 1, 0, 1033, {}, {&app},
                             {&theApp}};
  return l;
}

// The order is part of the registration: position plus one becomes the resource number in the
// registered path, so HalvarinLib is 1, SysUserLib 2 and TabUserLib 5. Moving an entry or
// inserting one changes the numbers of those after it.
const std::vector<const TypeLibDesc*>& ProgramLibraries() {
  static const std::vector<const TypeLibDesc*> l = {&HalvarinLib(), &SysUserLib(), &OscUserLib(), &DrwUserLib(),
                                                    &TabUserLib()};
  return l;
}

// Stops at the first failure and returns its code. Libraries registered before that stay
// registered, so a failed call can leave part of the set in place.
HRESULT RegisterProgramLibraries(std::string_view programPath, std::string_view helpDir) {
  const auto& libs = ProgramLibraries();
  for (std::size_t i = 0; i < libs.size(); ++i) {
    // A type library stored as a numbered resource is addressed as the module path, a backslash
    // and the number: for prog.exe the third library, OscUserLib, is prog.exe\3.
    std::string path = std::string(programPath) + "\\" + std::to_string(i + 1);
    HRESULT hr = RegisterTypeLib(*libs[i], path, helpDir);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

// Covers the four user application classes; TheApplication, CoSymbolInfo and FuenteApp have no
// entry. Each class id repeats the GUID literal of its coclass, and the two must stay equal or the
// ProgID leads to a class the library does not describe. The ProgID with a version number comes
// first, then the one without. Library GUIDs are read from the descriptors, so they cannot drift
// apart.
const std::vector<ClassRegistration>& ObjectMap() {
  static const std::vector<ClassRegistration> m = {
      {Guid("{FB005457-3730-44C1-B142-48EE79635A75}"), "Halvarin.Sistema.1", "Halvarin.Sistema", "SistemaApp Class",
       SysUserLib().guid, "1.0", ""},
      {Guid("{26B4BEF3-F6F6-46BD-AF59-3C2FA367981D}"), "EnlaceVba.OsciladorApp.1", "EnlaceVba.OsciladorApp",
       "OsciladorApp Class", OscUserLib().guid, "1.0", ""},
      {Guid("{4D945E7D-2D8C-438D-A23F-1B4AA07C5340}"), "Halvarin.Painbar.1", "Halvarin.Painbar", "PainbarApp Class",
       DrwUserLib().guid, "1.0", ""},
      {Guid("{B44ED901-8F7B-43EC-9ECA-8576508B8FD7}"), "Halvarin.TablaApp.1", "Halvarin.TablaApp", "TablaApp Class",
       TabUserLib().guid, "1.0", ""},
  };
  return m;
}

}  // namespace orv::com::userlib
