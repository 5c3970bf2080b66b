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

// A new object of the built-in class of a catalog id, or null (no class for the id, or a
// construction that lacks its argument: an input list for a multi-source class, the symbol record
// for the annualised volatility).
template <class K>
CFuenteDatos* CrearCalculoConClases(long lId, tagARGS_FABRICA& a) {
  CFuenteDatos* const s = a.pFuente;
  const int l = a.nLinea;
  switch (lId) {
    case 1:
      return new typename K::COscRSI(s, l);
    case 2:
      return new typename K::COscSTK(s, l);
    case 3:
      return new typename K::COscOBV(s, l);
    case 4:
      return new typename K::COscMACD(s, l);
    case 5:
      return new typename K::COscIVN(s, l);
    case 6:
      return new typename K::COscWIL(s, l);
    case 7:
      return new typename K::COscDPO(s, l);
    case 8:
      return new typename K::COscVHF(s, l);
    case 9:
      return new typename K::COscQuimel1(s, l);
    case 10:
      return new typename K::COscQuimel2(s, l);
    case 11:
      return new typename K::COscVVV(s, l);
    case 12:
      return new typename K::CEstBanda(s, l, 0, 0, 0.0);
    case 13:
      return a.pSimbolo != nullptr ? new typename K::COscVAP(*a.pSimbolo, s, l) : nullptr;
    case 14:
      return new typename K::COscIVP(s, l);
    case 15:
      return new typename K::COscWAD(s, l);
    case 16:
      return new typename K::COscACD(s, l);
    case 17:
      return new typename K::COscDTP(s, l);
    case 18:
      return new typename K::COscVPP(s, l);
    case 19:
      return new typename K::CEstMMA(s, l);
    case 20:
      return new typename K::CEstMMAplanada(s, l);
    case 21:
      return new typename K::CEstMMPonderada(s, l);
    case 22:
      return new typename K::CEstMMExponencial(s, l);
    case 23:
      return new typename K::CEstMMSimple(s, l);
    case 24:
      return new typename K::CEstMMWilder(s, l);
    case 25:
      return new typename K::CEstMMSUP(s, l);
    case 26:
      return new typename K::CEstMMTriangular(s, l);
    case 27:
      return new typename K::COscDI_mas(s, l);
    case 28:
      return new typename K::COscDI_menos(s, l);
    case 29:
      return new typename K::COscATR(s, l);
    case 30:
      return new typename K::COscTRP(s, l);
    case 31:
      return new typename K::COscADX(s, l);
    case 32:
      return new typename K::COscDXR(s, l);
    case 33:
      return new typename K::COscSMD(s, l);
    case 34:
      return new typename K::COscDMD(s, l);
    case 35:
      return new typename K::COscDMP(s, l);
    case 36:
      return new typename K::COscDTI(s, l);
    case 37:
      return a.pProveedores != nullptr ? new typename K::COscSPP(*a.pProveedores) : nullptr;
    case 38:
      return a.pProveedores != nullptr ? new typename K::COscSPD(*a.pProveedores) : nullptr;
    case 39:
      return a.pProveedores != nullptr ? new typename K::COscIBT(*a.pProveedores) : nullptr;
    case 40:
      return a.pProveedores != nullptr ? new typename K::COscIMB(*a.pProveedores) : nullptr;
    case 41:
      return a.pProveedores != nullptr ? new typename K::COscSPO(*a.pProveedores) : nullptr;
    case 42:
      return new typename K::COscRCV(s, l);
    case 43:
      return new typename K::COscRCP(s, l);
    case 44:
      return new typename K::COscRVM(s, l);
    case 45:
      return new typename K::COscCKO(s, l);
    case 46:
      return new typename K::COscEOM(s, l);
    case 47:
      return new typename K::COscIPV(s, l);
    case 48:
      return new typename K::COscMSS(s, l);
    case 49:
      return new typename K::COscMFI(s, l);
    case 50:
      return a.pProveedores != nullptr ? new typename K::COscSDO(*a.pProveedores) : nullptr;
    case 51:
      return new typename K::COscPVT(s, l);
    case 52:
      return new typename K::COscMOM(s, l);
    case 53:
      return new typename K::COscPRI(s, l);
    case 54:
      return new typename K::COscMTO(s, l, 0L);
    case 55:
      return new typename K::COscCHA(s, l);
    case 56:
      return new typename K::COscBBL(s, l);
    case 57:
      return a.pProveedores != nullptr ? new typename K::COscRSC(*a.pProveedores) : nullptr;
    case 58:
      return new typename K::COscTRX(s, l);
    case 59:
      return new typename K::COscMAD(s, l);
    case 60:
      return new typename K::COscADI(s, l);
    case 61:
      return new typename K::COscADR(s, l);
    case 62:
      return new typename K::COscADL(s, l);
    case 63:
      return new typename K::COscABI(s, l);
    case 64:
      return new typename K::COscBTH(s, l);
    case 65:
      return new typename K::COscCLE(s, l);
    case 66:
      return new typename K::COscCVI(s, l);
    case 67:
      return new typename K::COscARM(s, l);
    case 68:
      return new typename K::COscMSI(s, l);
    case 69:
      return new typename K::COscTRI(s, l);
    case 70:
      return new typename K::COscOVE(s, l);
    case 71:
      return new typename K::COscTIX(s, l);
    case 72:
      return new typename K::COscUDR(s, l);
    case 73:
      return new typename K::COscUDV(s, l);
    case 74:
      return new typename K::COscHLC(s, l);
    case 75:
      return new typename K::COscNHL(s, l);
    case 76:
      return new typename K::COscHLR(s, l);
    case 77:
      return new typename K::CHerrZIG(s, l);
    case 78:
      return new typename K::CHerrQLI(s, l);
    case 79:
      return new typename K::COscZGO(s, l);
    case 80:
      return new typename K::COscM1B(s, l);
    case 81:
      return new typename K::COscM1A(s, l, 0);
    case 82:
      return new typename K::COscM2A(s, l);
    case 83:
      return new typename K::COscM2B(s, l);
    case 84:
      return new typename K::COscM3A(s, l);
    case 85:
      return new typename K::COscM3B(s, l);
    case 86:
      return new typename K::COscM4A(s, l);
    case 87:
      return new typename K::COscM4B(s, l);
    case 88:
      return new typename K::COscQLO(s, l);
    case 89:
      return new typename K::COscM5A(s, l, 10L, 0L);
    case 90:
      return new typename K::COscM5B(s, l);
    case 91:
      return new typename K::COscM6A(s, l);
    case 92:
      return new typename K::COscM6B(s, l);
    case 93:
      return new typename K::COscM7A(s, l, 5L, 0L);
    case 94:
      return new typename K::COscM7B(s, l);
    case 95:
      return new typename K::COscM8A(s, l);
    case 96:
      return new typename K::COscM8B(s, l);
    case 97:
      return new typename K::COscBBD(s, l);
    case 98:
      return new typename K::COscM9A(s, l);
    case 99:
      return new typename K::COscM9B(s, l, 28L, 12L);
    case 100:
      return new typename K::COscBBP(s, l);
    case 101:
      return new typename K::COscBBN(s, l);
    case 102:
      return new typename K::COscBPE(s, l, 5L, 0L, 20L, 2.0);
    case 103:
      return new typename K::CHerrMWC(s, l);
    case 104:
      return new typename K::CHerrRTR(s, l);
    case 105:
      return new typename K::COscLIN(s, l, 0L);
    case 106:
      return new typename K::COscBRL(s, l);
    case 107:
      return new typename K::CHerrTR1(s, l, 0L);
    case 108:
      return new typename K::COscCCI(s, l);
    case 109:
      return new typename K::COscIDF(s, l);
    case 110:
      return new typename K::COscTR2(s, l);
    case 111:
      return new typename K::COscASI(s, l);
    case 112:
      return new typename K::COscREI(s, l);
    case 113:
      return new typename K::COscCSI(s, l, 14L, 0.01, 0L, 0.03);
    case 114:
      return new typename K::COscDMK(s, l);
    case 115:
      return new typename K::COscSAR(s, l);
    case 116:
      return new typename K::COscOPA(s, l);
    case 117:
      return new typename K::COscKVO(s, l);
    case 118:
      return new typename K::COscRCH(s, l);
    case 119:
      return new typename K::COscORC(s, l, 0, 10, 11);
    case 120:
      return new typename K::COscML1(s, l);
    case 121:
      return new typename K::COscL1P(s, l);
    case 122:
      return new typename K::COscOL1(s, l, 0, 10);
    case 123:
      return new typename K::COscML2(s, l);
    case 124:
      return new typename K::COscOL2(s, l, 10, 0);
    case 125:
      return a.pProveedores != nullptr ? new typename K::COscICO(*a.pProveedores) : nullptr;
    case 132:
      return new typename K::COscSSA(s, l, 14L, 0.01, 0L, 0.03);
    case 133:
      return new typename K::COscML3(s, l);
    case 134:
      return new typename K::COscOL3(s, l, 10, 0);
    case 135:
      return new typename K::COscL2P(s, l);
    case 136:
      return new typename K::COscL3P(s, l);
    case 137:
      return new typename K::COsc6H16(s, l);
    case 138:
      return new typename K::COscGananciaSysPorcentual(s, l);
    case 139:
      return new typename K::COscGananciaSysPuntos(s, l);
    default:
      return nullptr;
  }
}

// The statistics object of a user trading system: on no source, line 0.
template <class K>
typename K::CEstadistica* CrearEstadisticaConClases() {
  return new typename K::CEstadistica(nullptr, 0);
}
