// The built-in calculation classes by catalog id: which class the data-source manager's factory
// makes for a catalog id 1 to 139 and with which constructor arguments.
//
// The table is written once, over a set of classes K that names each class (K::COscRSI, ...): the
// program instantiates it with the real classes of the indicator and statistics libraries
// (clasescalculo.h), the tests with stand-ins that record how they were built. Ids 126 to 131,
// 140 to 9999 and below 1 make nothing: the trading-system statistics (126) are made only for a
// user trading system (CrearEstadisticaConClases), 127 to 131 belong to no class.
#pragma once

#include "base/collections.h"
#include "yrbcore/fuentedatos.h"

#include <array>
#include <cstddef>

struct tagSIMBOLO;

// What a constructor receives: input 1's source, the line of the calculation id, the whole input
// list (the classes that read several sources aligned by date) and a copy of input 1's symbol
// record (the annualised volatility; null when input 1 has none).
struct tagARGS_FABRICA {
  CFuenteDatos* pFuente = nullptr;
  int nLinea = 0;
  CArray<tagPROVEEDOR>* pProveedores = nullptr;
  const tagSIMBOLO* pSimbolo = nullptr;
};

// How each kind of class is made: on input 1's source and the line, with the constant arguments
// its constructor takes after them; on the whole input list (null without one); on input 1's
// symbol record, source and line (null without a record).
using FabricaCalculo = CFuenteDatos* (*)(tagARGS_FABRICA&);

// A fraction among those constant arguments, written as numerator and denominator: not every
// compiler the tree is built with takes a floating-point template argument. The constructor
// receives the double nearest the quotient, the same double as the decimal literal.
struct Fraccion {
  long lNumerador;
  long lDenominador;
};
template <class V>
constexpr V Constante(V v) {
  return v;
}
constexpr double Constante(Fraccion f) { return static_cast<double>(f.lNumerador) / static_cast<double>(f.lDenominador); }

template <class T, auto... kMas>
CFuenteDatos* DeFuente(tagARGS_FABRICA& a) {
  return new T(a.pFuente, a.nLinea, Constante(kMas)...);
}
template <class T>
CFuenteDatos* DeProveedores(tagARGS_FABRICA& a) {
  return a.pProveedores != nullptr ? new T(*a.pProveedores) : nullptr;
}
template <class T>
CFuenteDatos* DeSimbolo(tagARGS_FABRICA& a) {
  return a.pSimbolo != nullptr ? new T(*a.pSimbolo, a.pFuente, a.nLinea) : nullptr;
}

struct EntradaCalculo {
  long lId;
  FabricaCalculo pCrear;
};

// The catalog ids of the built-in classes and how each is made.
template <class K>
inline constexpr EntradaCalculo kCalculosIncorporados[] = {
    {1, DeFuente<typename K::COscRSI>},
    {2, DeFuente<typename K::COscSTK>},
    {3, DeFuente<typename K::COscOBV>},
    {4, DeFuente<typename K::COscMACD>},
    {5, DeFuente<typename K::COscIVN>},
    {6, DeFuente<typename K::COscWIL>},
    {7, DeFuente<typename K::COscDPO>},
    {8, DeFuente<typename K::COscVHF>},
    {9, DeFuente<typename K::COscQuimel1>},
    {10, DeFuente<typename K::COscQuimel2>},
    {11, DeFuente<typename K::COscVVV>},
    {12, DeFuente<typename K::CEstBanda, 0, 0, Fraccion{0, 1}>},
    {13, DeSimbolo<typename K::COscVAP>},
    {14, DeFuente<typename K::COscIVP>},
    {15, DeFuente<typename K::COscWAD>},
    {16, DeFuente<typename K::COscACD>},
    {17, DeFuente<typename K::COscDTP>},
    {18, DeFuente<typename K::COscVPP>},
    {19, DeFuente<typename K::CEstMMA>},
    {20, DeFuente<typename K::CEstMMAplanada>},
    {21, DeFuente<typename K::CEstMMPonderada>},
    {22, DeFuente<typename K::CEstMMExponencial>},
    {23, DeFuente<typename K::CEstMMSimple>},
    {24, DeFuente<typename K::CEstMMWilder>},
    {25, DeFuente<typename K::CEstMMSUP>},
    {26, DeFuente<typename K::CEstMMTriangular>},
    {27, DeFuente<typename K::COscDI_mas>},
    {28, DeFuente<typename K::COscDI_menos>},
    {29, DeFuente<typename K::COscATR>},
    {30, DeFuente<typename K::COscTRP>},
    {31, DeFuente<typename K::COscADX>},
    {32, DeFuente<typename K::COscDXR>},
    {33, DeFuente<typename K::COscSMD>},
    {34, DeFuente<typename K::COscDMD>},
    {35, DeFuente<typename K::COscDMP>},
    {36, DeFuente<typename K::COscDTI>},
    {37, DeProveedores<typename K::COscSPP>},
    {38, DeProveedores<typename K::COscSPD>},
    {39, DeProveedores<typename K::COscIBT>},
    {40, DeProveedores<typename K::COscIMB>},
    {41, DeProveedores<typename K::COscSPO>},
    {42, DeFuente<typename K::COscRCV>},
    {43, DeFuente<typename K::COscRCP>},
    {44, DeFuente<typename K::COscRVM>},
    {45, DeFuente<typename K::COscCKO>},
    {46, DeFuente<typename K::COscEOM>},
    {47, DeFuente<typename K::COscIPV>},
    {48, DeFuente<typename K::COscMSS>},
    {49, DeFuente<typename K::COscMFI>},
    {50, DeProveedores<typename K::COscSDO>},
    {51, DeFuente<typename K::COscPVT>},
    {52, DeFuente<typename K::COscMOM>},
    {53, DeFuente<typename K::COscPRI>},
    {54, DeFuente<typename K::COscMTO, 0L>},
    {55, DeFuente<typename K::COscCHA>},
    {56, DeFuente<typename K::COscBBL>},
    {57, DeProveedores<typename K::COscRSC>},
    {58, DeFuente<typename K::COscTRX>},
    {59, DeFuente<typename K::COscMAD>},
    {60, DeFuente<typename K::COscADI>},
    {61, DeFuente<typename K::COscADR>},
    {62, DeFuente<typename K::COscADL>},
    {63, DeFuente<typename K::COscABI>},
    {64, DeFuente<typename K::COscBTH>},
    {65, DeFuente<typename K::COscCLE>},
    {66, DeFuente<typename K::COscCVI>},
    {67, DeFuente<typename K::COscARM>},
    {68, DeFuente<typename K::COscMSI>},
    {69, DeFuente<typename K::COscTRI>},
    {70, DeFuente<typename K::COscOVE>},
    {71, DeFuente<typename K::COscTIX>},
    {72, DeFuente<typename K::COscUDR>},
    {73, DeFuente<typename K::COscUDV>},
    {74, DeFuente<typename K::COscHLC>},
    {75, DeFuente<typename K::COscNHL>},
    {76, DeFuente<typename K::COscHLR>},
    {77, DeFuente<typename K::CHerrZIG>},
    {78, DeFuente<typename K::CHerrQLI>},
    {79, DeFuente<typename K::COscZGO>},
    {80, DeFuente<typename K::COscM1B>},
    {81, DeFuente<typename K::COscM1A, 0>},
    {82, DeFuente<typename K::COscM2A>},
    {83, DeFuente<typename K::COscM2B>},
    {84, DeFuente<typename K::COscM3A>},
    {85, DeFuente<typename K::COscM3B>},
    {86, DeFuente<typename K::COscM4A>},
    {87, DeFuente<typename K::COscM4B>},
    {88, DeFuente<typename K::COscQLO>},
    {89, DeFuente<typename K::COscM5A, 10L, 0L>},
    {90, DeFuente<typename K::COscM5B>},
    {91, DeFuente<typename K::COscM6A>},
    {92, DeFuente<typename K::COscM6B>},
    {93, DeFuente<typename K::COscM7A, 5L, 0L>},
    {94, DeFuente<typename K::COscM7B>},
    {95, DeFuente<typename K::COscM8A>},
    {96, DeFuente<typename K::COscM8B>},
    {97, DeFuente<typename K::COscBBD>},
    {98, DeFuente<typename K::COscM9A>},
    {99, DeFuente<typename K::COscM9B, 28L, 12L>},
    {100, DeFuente<typename K::COscBBP>},
    {101, DeFuente<typename K::COscBBN>},
    {102, DeFuente<typename K::COscBPE, 5L, 0L, 20L, Fraccion{2, 1}>},
    {103, DeFuente<typename K::CHerrMWC>},
    {104, DeFuente<typename K::CHerrRTR>},
    {105, DeFuente<typename K::COscLIN, 0L>},
    {106, DeFuente<typename K::COscBRL>},
    {107, DeFuente<typename K::CHerrTR1, 0L>},
    {108, DeFuente<typename K::COscCCI>},
    {109, DeFuente<typename K::COscIDF>},
    {110, DeFuente<typename K::COscTR2>},
    {111, DeFuente<typename K::COscASI>},
    {112, DeFuente<typename K::COscREI>},
    {113, DeFuente<typename K::COscCSI, 14L, Fraccion{1, 100}, 0L, Fraccion{3, 100}>},
    {114, DeFuente<typename K::COscDMK>},
    {115, DeFuente<typename K::COscSAR>},
    {116, DeFuente<typename K::COscOPA>},
    {117, DeFuente<typename K::COscKVO>},
    {118, DeFuente<typename K::COscRCH>},
    {119, DeFuente<typename K::COscORC, 0, 10, 11>},
    {120, DeFuente<typename K::COscML1>},
    {121, DeFuente<typename K::COscL1P>},
    {122, DeFuente<typename K::COscOL1, 0, 10>},
    {123, DeFuente<typename K::COscML2>},
    {124, DeFuente<typename K::COscOL2, 10, 0>},
    {125, DeProveedores<typename K::COscICO>},
    {132, DeFuente<typename K::COscSSA, 14L, Fraccion{1, 100}, 0L, Fraccion{3, 100}>},
    {133, DeFuente<typename K::COscML3>},
    {134, DeFuente<typename K::COscOL3, 10, 0>},
    {135, DeFuente<typename K::COscL2P>},
    {136, DeFuente<typename K::COscL3P>},
    {137, DeFuente<typename K::COsc6H16>},
    {138, DeFuente<typename K::COscGananciaSysPorcentual>},
    {139, DeFuente<typename K::COscGananciaSysPuntos>},
};

// A new object of the built-in class of a catalog id, or null (no class for the id, or a
// construction that lacks its argument: an input list for a multi-source class, the symbol record
// for the annualised volatility).
template <class K>
CFuenteDatos* CrearCalculoConClases(long lId, tagARGS_FABRICA& a) {
  constexpr long kIdMaximo = 139;
  static constexpr auto kPorId = [] {
    std::array<FabricaCalculo, kIdMaximo + 1> t{};
    for (const EntradaCalculo& e : kCalculosIncorporados<K>) t[static_cast<std::size_t>(e.lId)] = e.pCrear;
    return t;
  }();
  if (lId < 1 || lId > kIdMaximo) return nullptr;
  const FabricaCalculo crear = kPorId[static_cast<std::size_t>(lId)];
  return crear != nullptr ? crear(a) : nullptr;
}

// The statistics object of a user trading system: on no source, line 0.
template <class K>
typename K::CEstadistica* CrearEstadisticaConClases() {
  return new typename K::CEstadistica(nullptr, 0);
}
