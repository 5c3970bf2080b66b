/*
 * Holds the constant table of calculation types and a process-wide registry that pairs type ids
 * with the functions that make their objects. Registration accepts only ids that have a row in the
 * table, so the table is the gate to the registry. Creation consults both: the row tells whether
 * the id may be made and which argument it needs, and the registry supplies the maker, which has
 * to be registered beforehand. The registry's maps are read and written under one mutex, while the
 * constant table is read without a lock. Separate helpers tell which calculations depend on the
 * whole series, alone or through the sources they read.
 */
#include "yrbcore/tipos.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>

namespace {

// Ids 127 to 131 belong to no class; 126 (the trading-system statistics) is made by the data-source
// manager for each trading system, not by id.
const std::vector<tagTIPO_CALCULO> kTabla = {
    {1, "RSI", "COscRSI", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {2, "Stochastic", "COscSTK", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {3, "OBV", "COscOBV", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {4, "MACD", "COscMACD", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {5, "IVN", "COscIVN", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {6, "Willians", "COscWIL", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {7, "DPO", "COscDPO", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {8, "VHF", "COscVHF", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {9, "Quimel1", "COscQuimel1", "COscilador", "indicators1", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {10, "Quimel2", "COscQuimel2", "COscilador", "indicators1", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {11, "Vol", "COscVVV", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {12, "Banda", "CEstBanda", "CEstudio", "studies1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, "0, 0, 0.0"},
    {13, "AnnVolatility", "COscVAP", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_SIMBOLO, ""},
    {14, "VolatilityIndex", "COscIVP", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {15, "WilliansAD", "COscWAD", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {16, "AccumDistrib", "COscACD", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {17, "StandardDevP", "COscDTP", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {18, "VolatilityIndexP", "COscVPP", "COscilador", "indicators4", RANGO_CERRADO, "COscIVP", CONSTRUCCION_FUENTE, ""},
    {19, "AvQuick", "CEstMMA", "CMediaMovil", "studies1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {20, "AvFlat", "CEstMMAplanada", "CMediaMovil", "studies1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {21, "AvWeighted", "CEstMMPonderada", "CMediaMovil", "studies1", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {22, "AvExponential", "CEstMMExponencial", "CMediaMovil", "studies1", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {23, "AvSimple", "CEstMMSimple", "CMediaMovil", "studies1", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {24, "AvWilder", "CEstMMWilder", "CMediaMovil", "studies1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {25, "AvFlatter", "CEstMMSUP", "CMediaMovil", "studies1", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {26, "AvTriangular", "CEstMMTriangular", "CMediaMovil", "studies1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {27, "DIPositive", "COscDI_mas", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {28, "DINegative", "COscDI_menos", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {29, "AvTrueRange", "COscATR", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {30, "AvTrueRangeP", "COscTRP", "COscilador", "indicators1", RANGO_CERRADO, "COscATR", CONSTRUCCION_FUENTE, ""},
    {31, "ADX", "COscADX", "COscilador", "indicators4", RANGO_CERRADO, "COscDI_mas, COscDI_menos", CONSTRUCCION_FUENTE, ""},
    {32, "ADXR", "COscDXR", "COscilador", "indicators2", RANGO_CERRADO, "COscADX", CONSTRUCCION_FUENTE, ""},
    {33, "DirectionanMov", "COscSMD", "COscilador", "indicators2", RANGO_CERRADO, "COscDI_mas, COscDI_menos, COscADX, COscDXR", CONSTRUCCION_FUENTE, ""},
    {34, "AvDisagreeOsc", "COscDMD", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {35, "AvDisagreeOscP", "COscDMP", "COscilador", "indicators1", RANGO_CERRADO, "COscDMD", CONSTRUCCION_FUENTE, ""},
    {36, "StandardDev", "COscDTI", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {37, "PercentSpread", "COscSPP", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_PROVEEDORES, ""},
    {38, "DisagreeSpread", "COscSPD", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_PROVEEDORES, ""},
    {39, "SpreadOsc", "COscIBT", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_PROVEEDORES, ""},
    {40, "MomentumSpreadOsc", "COscIMB", "COscilador", "indicators4", RANGO_CERRADO, "COscIBT", CONSTRUCCION_PROVEEDORES, ""},
    {41, "PercentSpreadOsc", "COscSPO", "COscilador", "indicators3", RANGO_CERRADO, "COscSPP", CONSTRUCCION_PROVEEDORES, ""},
    {42, "VolumeROC", "COscRCV", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {43, "PriceROC", "COscRCP", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {44, "AvVolumeROC", "COscRVM", "COscilador", "indicators1", RANGO_CERRADO, "CEstMMSimple", CONSTRUCCION_FUENTE, ""},
    {45, "ChaikinOsc", "COscCKO", "COscilador", "indicators2", RANGO_CERRADO, "COscACD", CONSTRUCCION_FUENTE, ""},
    {46, "EaseMov", "COscEOM", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {47, "IVP", "COscIPV", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {48, "MassIndex", "COscMSS", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {49, "MFI", "COscMFI", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {50, "DisagreeSpreadSour", "COscSDO", "COscilador", "indicators2", RANGO_CERRADO, "COscSPD", CONSTRUCCION_PROVEEDORES, ""},
    {51, "PVTrend", "COscPVT", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {52, "Momentum", "COscMOM", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {53, "PriceOsc", "COscPRI", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {54, "MomentumSlow", "COscMTO", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, "0"},
    {55, "VolatilityChaik", "COscCHA", "COscilador", "indicators1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {56, "BollinguerBands", "COscBBL", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {57, "RSC", "COscRSC", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_PROVEEDORES, ""},
    {58, "Trix", "COscTRX", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {59, "AvAdapted", "COscMAD", "COscilador", "indicators4", RANGO_CERRADO, "COscVHF", CONSTRUCCION_FUENTE, ""},
    {60, "ADI", "COscADI", "COscilador", "indicators3", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {61, "ADR", "COscADR", "COscilador", "indicators4", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {62, "OSC_ADL", "COscADL", "COscilador", "indicators2", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {63, "ABI", "COscABI", "COscilador", "indicators3", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {64, "OSC_BTH", "COscBTH", "COscilador", "indicators2", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {65, "CLE", "COscCLE", "COscilador", "indicators4", RANGO_ABIERTO, "two CEstMMExponencial", CONSTRUCCION_FUENTE, ""},
    {66, "OSC_CVI", "COscCVI", "COscilador", "indicators2", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {67, "ARM", "COscARM", "COscilador", "indicators3", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {68, "MSI", "COscMSI", "COscilador", "indicators3", RANGO_ABIERTO, "COscCLE", CONSTRUCCION_FUENTE, ""},
    {69, "OSC_TRI", "COscTRI", "COscilador", "indicators2", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {70, "OVE", "COscOVE", "COscilador", "indicators4", RANGO_ABIERTO, "CEstMMExponencial", CONSTRUCCION_FUENTE, ""},
    {71, "TIX", "COscTIX", "COscilador", "indicators3", RANGO_ABIERTO, "CEstMMExponencial", CONSTRUCCION_FUENTE, ""},
    {72, "UDR", "COscUDR", "COscilador", "indicators4", RANGO_ABIERTO, "CEstMMSimple", CONSTRUCCION_FUENTE, ""},
    {73, "UDV", "COscUDV", "COscilador", "indicators3", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {74, "OSC_HLC", "COscHLC", "COscilador", "indicators2", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {75, "NHL", "COscNHL", "COscilador", "indicators4", RANGO_ABIERTO, "CEstMMSimple", CONSTRUCCION_FUENTE, ""},
    {76, "HLR", "COscHLR", "COscilador", "indicators3", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {77, "ZIG", "CHerrZIG", "CHerramienta", "tools1", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {78, "QLI", "CHerrQLI", "CHerramienta", "tools1", RANGO_SOLO_ULTIMA, "", CONSTRUCCION_FUENTE, ""},
    {79, "ZGO", "COscZGO", "COscilador", "indicators2", RANGO_ABIERTO, "CHerrZIG", CONSTRUCCION_FUENTE, ""},
    {80, "AvSimpleOscP", "COscM1B", "COscilador", "indicators3", RANGO_CERRADO, "COscM1A", CONSTRUCCION_FUENTE, ""},
    {81, "AvSimpleOsc", "COscM1A", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, "0"},
    {82, "AvExponentialOsc", "COscM2A", "COscilador", "indicators3", RANGO_CERRADO, "CEstMMExponencial", CONSTRUCCION_FUENTE, ""},
    {83, "AvExponentialOscP", "COscM2B", "COscilador", "indicators2", RANGO_CERRADO, "COscM2A", CONSTRUCCION_FUENTE, ""},
    {84, "AvWeightedOsc", "COscM3A", "COscilador", "indicators3", RANGO_CERRADO, "CEstMMPonderada", CONSTRUCCION_FUENTE, ""},
    {85, "AvWeightedOscP", "COscM3B", "COscilador", "indicators3", RANGO_CERRADO, "COscM3A", CONSTRUCCION_FUENTE, ""},
    {86, "AvFlatOsc", "COscM4A", "COscilador", "indicators4", RANGO_CERRADO, "CEstMMAplanada", CONSTRUCCION_FUENTE, ""},
    {87, "AvFlatOscP", "COscM4B", "COscilador", "indicators3", RANGO_CERRADO, "COscM4A", CONSTRUCCION_FUENTE, ""},
    {88, "QLO", "COscQLO", "COscilador", "indicators4", RANGO_ABIERTO, "CHerrQLI", CONSTRUCCION_FUENTE, ""},
    {89, "AvTriangularOsc", "COscM5A", "COscilador", "indicators3", RANGO_CERRADO, "CEstMMTriangular", CONSTRUCCION_FUENTE, "10, 0"},
    {90, "AvTriangularOscP", "COscM5B", "COscilador", "indicators3", RANGO_CERRADO, "COscM5A", CONSTRUCCION_FUENTE, ""},
    {91, "AvQuickOsc", "COscM6A", "COscilador", "indicators4", RANGO_CERRADO, "CEstMMA", CONSTRUCCION_FUENTE, ""},
    {92, "AvQuickOscP", "COscM6B", "COscilador", "indicators3", RANGO_CERRADO, "COscM6A", CONSTRUCCION_FUENTE, ""},
    {93, "AvWilderOsc", "COscM7A", "COscilador", "indicators3", RANGO_CERRADO, "CEstMMWilder", CONSTRUCCION_FUENTE, "5, 0"},
    {94, "AvWilderOscP", "COscM7B", "COscilador", "indicators3", RANGO_CERRADO, "COscM7A", CONSTRUCCION_FUENTE, ""},
    {95, "AvFlatterOsc", "COscM8A", "COscilador", "indicators4", RANGO_CERRADO, "CEstMMSUP", CONSTRUCCION_FUENTE, ""},
    {96, "AvFlatterOscP", "COscM8B", "COscilador", "indicators3", RANGO_CERRADO, "COscM8A", CONSTRUCCION_FUENTE, ""},
    {97, "BollVolatility", "COscBBD", "COscilador", "indicators3", RANGO_CERRADO, "COscBBL", CONSTRUCCION_FUENTE, ""},
    {98, "AvAdaptedOsc", "COscM9A", "COscilador", "indicators4", RANGO_CERRADO, "COscMAD", CONSTRUCCION_FUENTE, ""},
    {99, "AvAdaptedOscP", "COscM9B", "COscilador", "indicators2", RANGO_CERRADO, "COscM9A", CONSTRUCCION_FUENTE, "28, 12"},
    {100, "BollVolatilityOs", "COscBBP", "COscilador", "indicators3", RANGO_CERRADO, "COscBBD", CONSTRUCCION_FUENTE, ""},
    {101, "BollinguerBandsOsc", "COscBBN", "COscilador", "indicators3", RANGO_CERRADO, "COscBBL", CONSTRUCCION_FUENTE, ""},
    {102, "BPE", "COscBPE", "COscilador", "indicators2", RANGO_ABIERTO, "COscBBN", CONSTRUCCION_FUENTE, "5, 0, 20, 2.0"},
    {103, "WeightClose", "CHerrMWC", "CHerramienta", "tools1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {104, "RTR", "CHerrRTR", "CLinea", "tools1", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {105, "OSCILADOR_REGRESION_LINEAL", "COscLIN", "CLinea", "indicators4", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, "0"},
    {106, "BRL", "COscBRL", "CLinea", "indicators4", RANGO_ABIERTO, "COscLIN", CONSTRUCCION_FUENTE, ""},
    {107, "HERRAMIENTA_TIRONE_LEVELS_-1", "CHerrTR1", "CLinea", "tools1", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, "0"},
    {108, "CCI", "COscCCI", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {109, "SwingIndex", "COscIDF", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {110, "TR2", "COscTR2", "CLinea", "indicators4", RANGO_ABIERTO, "", CONSTRUCCION_FUENTE, ""},
    {111, "SwingIndexAcum", "COscASI", "COscilador", "indicators4", RANGO_CERRADO, "COscIDF", CONSTRUCCION_FUENTE, ""},
    {112, "REI", "COscREI", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {113, "CSI", "COscCSI", "COscilador", "indicators2", RANGO_CERRADO, "COscDXR, COscATR", CONSTRUCCION_FUENTE, "14, 0.01, 0, 0.03"},
    {114, "DMKOsc", "COscDMK", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {115, "Parabolic", "COscSAR", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {116, "OPA", "COscOPA", "COscilador", "indicators2", RANGO_ABIERTO, "COscSAR", CONSTRUCCION_FUENTE, ""},
    {117, "KVO", "COscKVO", "COscilador", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {118, "RainbowChart", "COscRCH", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {119, "RainbowChartOsc", "COscORC", "COscilador", "indicators2", RANGO_CERRADO, "COscRCH", CONSTRUCCION_FUENTE, "0, 10, 11"},
    {120, "AvQuimel1", "COscML1", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {121, "AvQuimel1OscP", "COscL1P", "COscilador", "indicators3", RANGO_CERRADO, "COscOL1", CONSTRUCCION_FUENTE, ""},
    {122, "AvQuimel1Osc", "COscOL1", "COscilador", "indicators3", RANGO_CERRADO, "COscML1", CONSTRUCCION_FUENTE, "0, 10"},
    {123, "AvQuimel2", "COscML2", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {124, "AvQuimel2Osc", "COscOL2", "COscilador", "indicators2", RANGO_CERRADO, "COscML2", CONSTRUCCION_FUENTE, "10, 0"},
    {125, "CorrelationIndex", "COscICO", "COscilador", "indicators2", RANGO_CERRADO, "", CONSTRUCCION_PROVEEDORES, ""},
    {126, "Estadistica", "CEstadistica", "CFuenteLineal", "statistics", RANGO_ABIERTO, "", CONSTRUCCION_NINGUNA, ""},
    {132, "SSI", "COscSSA", "COscilador", "indicators2", RANGO_CERRADO, "COscDXR, COscATR", CONSTRUCCION_FUENTE, "14, 0.01, 0, 0.03"},
    {133, "AvQuimel3", "COscML3", "COscilador", "indicators3", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {134, "AvQuimel3Osc", "COscOL3", "COscilador", "indicators2", RANGO_CERRADO, "COscML3", CONSTRUCCION_FUENTE, "10, 0"},
    {135, "AvQuimel2OscP", "COscL2P", "COscilador", "indicators2", RANGO_CERRADO, "COscOL2", CONSTRUCCION_FUENTE, ""},
    {136, "AvQuimel3OscP", "COscL3P", "COscilador", "indicators2", RANGO_CERRADO, "COscOL3", CONSTRUCCION_FUENTE, ""},
    {137, "BollinguerBandsOscP", "COsc6H16", "COscilador", "indicators3", RANGO_CERRADO, "COscBBN", CONSTRUCCION_FUENTE, ""},
    {138, "Ganancia Sys porcentual", "COscGananciaSysPorcentual", "COscGananciaSys", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
    {139, "Ganancia Sys puntos", "COscGananciaSysPuntos", "COscGananciaSys", "indicators4", RANGO_CERRADO, "", CONSTRUCCION_FUENTE, ""},
};

// The classes whose values at every bar follow from the whole series (CalculoDeTodaLaSerie).
constexpr long kTodaLaSerie[] = {
    12,                                          // "Banda": a new line on every call
    18,  30,                                     // true-range forms in per cent of their extremes
    80,  83,  85,  87,  90,  92,  94,  96,  99,  // average oscillators in per cent of their extremes
    88,                                          // quarter levels: blocks cut from the last bar
    100, 137,                                    // Bollinger forms in per cent of their extremes
    105, 106, 107, 110,                          // lines fitted to the range: regression, bands, levels
    121, 135, 136,                               // Quimel oscillators in per cent of their extremes
};

// Both maps are keyed by type id and guarded by the one mutex, so a maker and its parameters
// change together. An id enters parametros only after it has entered creadores, and nothing here
// removes an entry: a registered function has to stay loaded for as long as objects may be created
// through it.
struct Registro {
  std::mutex mutex;
  // An ordered map, which is what gives GetCalculosRegistrados its ascending ids without a sort.
  std::map<long, PFN_CREAR_CALCULO> creadores;
  // The elements hold their names as bare pointers, so the texts must outlive the registry; string
  // literals do.
  std::map<long, std::vector<tagPARAMETRO_CALCULO>> parametros;
};

// Built on first use: libraries register from their static initialisers, in any order.
Registro& GetRegistro() {
  // The language initialises a local static once even when several threads arrive together. The
  // mutex member makes Registro impossible to copy, hence the reference returned.
  static Registro registro;
  return registro;
}

}  // namespace

// Callers may keep the reference and pointers to its rows: the vector is const and does not
// reallocate, so they hold until static objects are destroyed at program end.
const std::vector<tagTIPO_CALCULO>& GetTablaTiposCalculo() { return kTabla; }

// Binary search, which is valid only while kTabla stays in ascending id order; a new row has to go
// in at its place and not simply at the end. A literal 0 is ambiguous between this overload and
// the one that takes a name, so write 0L.
const tagTIPO_CALCULO* BuscarTipoCalculo(long lTipo) {
  auto it = std::lower_bound(kTabla.begin(), kTabla.end(), lTipo,
                             [](const tagTIPO_CALCULO& t, long id) { return t.lTipo < id; });
  // The search yields the first row whose id is not below lTipo, which need not be a match. For
  // 129 it stops at row 132 and the ids differ, so the result is null; for 140 it reaches the end,
  // which is tested first so that the end iterator is not dereferenced.
  return (it != kTabla.end() && it->lTipo == lTipo) ? &*it : nullptr;
}

// Scans row by row, because the table is ordered by id and not by name. The comparison is exact,
// including case and spaces: "Vol" finds row 11 and is not confused with "VolumeROC", while "vol"
// finds nothing. Names must stay unique, since the first match wins and a later row of the same
// name could not be reached.
const tagTIPO_CALCULO* BuscarTipoCalculo(const char* pszNombre) {
  // strcmp must not be given a null pointer, so a null name is answered here as not found.
  if (pszNombre == nullptr) return nullptr;
  for (const tagTIPO_CALCULO& t : kTabla)
    if (std::strcmp(t.pszNombre, pszNombre) == 0) return &t;
  return nullptr;
}

// Looks the id up in the hand-kept list kTodaLaSerie, which has no link to the table: a new class
// of this kind needs its id added there as well as a row. Only the class's own id counts, so 105
// gives TRUE and 104 gives FALSE; sources it reads are the business of DependeDeTodaLaSerie. An id
// without a row gives FALSE.
BOOL CalculoDeTodaLaSerie(long lTipo) {
  return std::find(std::begin(kTodaLaSerie), std::end(kTodaLaSerie), lTipo) != std::end(kTodaLaSerie) ? TRUE : FALSE;
}

// Both ends are included: 60 and 76 give TRUE, 59 and 77 give FALSE. The test relies on these
// classes having consecutive ids, so one added outside the range would need a condition of its
// own.
BOOL CalculoDeAmplitud(long lTipo) { return lTipo >= 60 && lTipo <= 76 ? TRUE : FALSE; }

// Walks the providers depth first and stops at the first source whose class is in the list. For an
// average of type 23 that reads a regression of type 105, the average itself does not match, its
// provider does, and the answer is TRUE. The lambda is held in a std::function so that it can call
// itself by name.
BOOL DependeDeTodaLaSerie(CFuenteDatos* pFuente) {
  // Depth-limited: a damaged chain of providers that loops ends here.
  std::function<bool(CFuenteDatos*, int)> depende = [&](CFuenteDatos* f, int nivel) {
    // An unset provider ends its branch as not dependent. The starting source is level 0, so
    // levels 0 to 64 are examined, and anything deeper counts as not dependent too.
    if (f == nullptr || nivel > 64) return false;
    // The source's own class is tested before its providers, so a match here saves the walk below
    // it.
    if (CalculoDeTodaLaSerie(f->GetTipoFuente())) return true;
    // A source listed as its own provider is skipped at once. A longer loop, such as two sources
    // that read each other, passes this test and is ended by the level limit.
    for (int i = 0; i < f->GetNumeroProveedores(); ++i)
      if (f->GetProveedor(i).Fuente != f && depende(f->GetProveedor(i).Fuente, nivel + 1)) return true;
    return false;
  };
  // The walk works in bool, and the result is turned into the BOOL values used by the interface.
  return depende(pFuente, 0) ? TRUE : FALSE;
}

// The first registration of an id fixes its maker; later calls can only repeat it, optionally with
// a new parameter list. This lets a library register from its static object and again from an
// exported function. Ids with a row are accepted whatever their construction form, so 126 can be
// registered although CrearCalculo refuses it.
BOOL RegistrarCalculo(long lTipo, PFN_CREAR_CALCULO pfnCrear, std::vector<tagPARAMETRO_CALCULO> parametros) {
  // Needs only the arguments and the constant table, so it runs before the lock is taken.
  if (pfnCrear == nullptr || BuscarTipoCalculo(lTipo) == nullptr) return FALSE;
  Registro& r = GetRegistro();
  std::lock_guard<std::mutex> lock(r.mutex);
  // emplace leaves an existing entry as it is: nuevo is then false and it points to the maker
  // registered earlier.
  auto [it, nuevo] = r.creadores.emplace(lTipo, pfnCrear);
  // Leaving before the parameters are stored means that a refused call changes neither map.
  if (!nuevo && it->second != pfnCrear) return FALSE;
  // A first registration stores its list even when empty. On a repeat, an empty list keeps what is
  // there and a non-empty one replaces it: id 1 registered with two parameters and then again
  // without a list still has two.
  if (nuevo || !parametros.empty()) r.parametros[lTipo] = std::move(parametros);
  return TRUE;
}

// Returns a copy made under the lock, so the caller can go on reading it while other threads
// register.
std::vector<tagPARAMETRO_CALCULO> GetParametrosCalculo(long lTipo) {
  Registro& r = GetRegistro();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.parametros.find(lTipo);
  // find is used because operator[] would insert an entry for an id that was merely asked about.
  // An unregistered id and one registered without parameters both give an empty list, so
  // CalculoRegistrado is needed to tell them apart.
  return it == r.parametros.end() ? std::vector<tagPARAMETRO_CALCULO>{} : it->second;
}

// Merges the given values with the registered defaults by position. With two parameters and one
// value the array has max(2, 1) + 4 = 6 elements: element 0 takes the value, element 1 its
// default, and elements 2 to 5 are spare. An unregistered id still gives an array, holding just
// the given values and the four spares.
std::vector<st_variable> ArmarParametrosCalculo(long lTipo, const std::vector<double>& valores) {
  // A private copy: the lock is already released when the loop runs, and a later registration
  // cannot change the list underway.
  const std::vector<tagPARAMETRO_CALCULO> parametros = GetParametrosCalculo(lTipo);
  // Never shorter than the values given, and a few spare zero elements for classes that read past
  // their last parameter.
  std::vector<st_variable> array(std::max(parametros.size(), valores.size()) + 4);
  for (std::size_t i = 0; i < array.size(); ++i) {
    const bool dado = i < valores.size();
    // Past the declared parameters there is no bReal to choose a view and no default. A surplus
    // value is therefore stored as a double, and an element without a value stays as the vector
    // built it.
    if (i >= parametros.size()) {
      if (dado) array[i] = st_variable(valores[i]);
      continue;
    }
    const double v = dado ? valores[i] : parametros[i].dDefecto;
    // The type of the constructor argument selects the view, so a class that reads the int view
    // needs the cast. The cast drops the fraction, 20.9 becoming 20 and -1.5 becoming -1, and the
    // value must fit in an int.
    array[i] = parametros[i].bReal ? st_variable(v) : st_variable(static_cast<int>(v));
  }
  return array;
}

// Tells only that a maker is stored. CrearCalculo can still return null for such an id, for
// instance when the argument its construction form needs is not supplied.
BOOL CalculoRegistrado(long lTipo) {
  Registro& r = GetRegistro();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.creadores.count(lTipo) != 0 ? TRUE : FALSE;
}

// Builds a snapshot under the lock; ids registered after the call returns do not appear in it.
std::vector<long> GetCalculosRegistrados() {
  Registro& r = GetRegistro();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<long> ids;
  ids.reserve(r.creadores.size());
  for (const auto& [id, f] : r.creadores) ids.push_back(id);
  return ids;
}

// Narrows down in steps: the id must have a row, its form must allow creation, the argument that
// form needs must be present, and a maker must be registered. A failure at any step gives null,
// and the caller cannot tell from it which step failed.
CFuenteDatos* CrearCalculo(long lTipo, const tagCREAR_CALCULO& args) {
  const tagTIPO_CALCULO* t = BuscarTipoCalculo(lTipo);
  if (t == nullptr || t->nConstruccion == CONSTRUCCION_NINGUNA) return nullptr;
  // The multi-source and symbol forms are checked here for the pointer they depend on. A null
  // pFuente is not checked and goes on to the maker as it is.
  if (t->nConstruccion == CONSTRUCCION_PROVEEDORES && args.pProveedores == nullptr) return nullptr;
  if (t->nConstruccion == CONSTRUCCION_SIMBOLO && args.pSimbolo == nullptr) return nullptr;
  // Declared outside the block below so that it outlives the lock; it is set only when an entry is
  // found.
  PFN_CREAR_CALCULO crear = nullptr;
  {
    Registro& r = GetRegistro();
    // The lock covers the lookup alone. std::mutex is not recursive, so if it were still held
    // while the maker ran, a constructor that created another calculation through this function
    // would block on itself. It would also make other threads wait for the whole construction.
    std::lock_guard<std::mutex> lock(r.mutex);
    // operator[] would add a null maker for an unknown id, after which CalculoRegistrado would
    // report that id as registered.
    auto it = r.creadores.find(lTipo);
    if (it == r.creadores.end()) return nullptr;
    crear = it->second;
  }
  // The maker's result is passed on unchanged, so a maker that returns null makes this function
  // return null as well.
  return crear(args);
}
