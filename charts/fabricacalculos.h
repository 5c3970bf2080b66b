// The built-in calculation classes by catalog id: which class the data-source manager's factory
// makes for a catalog id 1 to 139 and with which constructor arguments.
//
// The table is written once, over a set of classes K that names each class (K::COscRSI, ...): the
// program instantiates it with the real classes of the indicator libraries (clasescalculo.h), the
// tests with stand-ins that record how they were built.
//
// Two blocks:
//   - the classes of the libraries present, in the first switch;
//   - the two-source classes (37-41, 50, 57, 125) and the market-breadth classes (60-76): their
//     rows are written here, and each one is made once the class set names its class (a class set
//     without it makes nothing for that id). The trading-system statistics (126) are never made by
//     id; CrearEstadistica makes them for a user trading system once the class set names them.
// Ids 126 to 131, 140 to 9999 and below 1 make nothing.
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

template <class K>
CFuenteDatos* CrearCalculoPendiente(long lId, tagARGS_FABRICA& a) {
  CFuenteDatos* const s = a.pFuente;
  const int l = a.nLinea;
  (void)s;
  (void)l;
  switch (lId) {
    case 37:
      if constexpr (requires { typename K::COscSPP; })
        return a.pProveedores != nullptr ? new typename K::COscSPP(*a.pProveedores) : nullptr;
      return nullptr;
    case 38:
      if constexpr (requires { typename K::COscSPD; })
        return a.pProveedores != nullptr ? new typename K::COscSPD(*a.pProveedores) : nullptr;
      return nullptr;
    case 39:
      if constexpr (requires { typename K::COscIBT; })
        return a.pProveedores != nullptr ? new typename K::COscIBT(*a.pProveedores) : nullptr;
      return nullptr;
    case 40:
      if constexpr (requires { typename K::COscIMB; })
        return a.pProveedores != nullptr ? new typename K::COscIMB(*a.pProveedores) : nullptr;
      return nullptr;
    case 41:
      if constexpr (requires { typename K::COscSPO; })
        return a.pProveedores != nullptr ? new typename K::COscSPO(*a.pProveedores) : nullptr;
      return nullptr;
    case 50:
      if constexpr (requires { typename K::COscSDO; })
        return a.pProveedores != nullptr ? new typename K::COscSDO(*a.pProveedores) : nullptr;
      return nullptr;
    case 57:
      if constexpr (requires { typename K::COscRSC; })
        return a.pProveedores != nullptr ? new typename K::COscRSC(*a.pProveedores) : nullptr;
      return nullptr;
    case 60:
      if constexpr (requires { typename K::COscADI; })
        return new typename K::COscADI(s, l);
      return nullptr;
    case 61:
      if constexpr (requires { typename K::COscADR; })
        return new typename K::COscADR(s, l);
      return nullptr;
    case 62:
      if constexpr (requires { typename K::COscADL; })
        return new typename K::COscADL(s, l);
      return nullptr;
    case 63:
      if constexpr (requires { typename K::COscABI; })
        return new typename K::COscABI(s, l);
      return nullptr;
    case 64:
      if constexpr (requires { typename K::COscBTH; })
        return new typename K::COscBTH(s, l);
      return nullptr;
    case 65:
      if constexpr (requires { typename K::COscCLE; })
        return new typename K::COscCLE(s, l);
      return nullptr;
    case 66:
      if constexpr (requires { typename K::COscCVI; })
        return new typename K::COscCVI(s, l);
      return nullptr;
    case 67:
      if constexpr (requires { typename K::COscARM; })
        return new typename K::COscARM(s, l);
      return nullptr;
    case 68:
      if constexpr (requires { typename K::COscMSI; })
        return new typename K::COscMSI(s, l);
      return nullptr;
    case 69:
      if constexpr (requires { typename K::COscTRI; })
        return new typename K::COscTRI(s, l);
      return nullptr;
    case 70:
      if constexpr (requires { typename K::COscOVE; })
        return new typename K::COscOVE(s, l);
      return nullptr;
    case 71:
      if constexpr (requires { typename K::COscTIX; })
        return new typename K::COscTIX(s, l);
      return nullptr;
    case 72:
      if constexpr (requires { typename K::COscUDR; })
        return new typename K::COscUDR(s, l);
      return nullptr;
    case 73:
      if constexpr (requires { typename K::COscUDV; })
        return new typename K::COscUDV(s, l);
      return nullptr;
    case 74:
      if constexpr (requires { typename K::COscHLC; })
        return new typename K::COscHLC(s, l);
      return nullptr;
    case 75:
      if constexpr (requires { typename K::COscNHL; })
        return new typename K::COscNHL(s, l);
      return nullptr;
    case 76:
      if constexpr (requires { typename K::COscHLR; })
        return new typename K::COscHLR(s, l);
      return nullptr;
    case 125:
      if constexpr (requires { typename K::COscICO; })
        return a.pProveedores != nullptr ? new typename K::COscICO(*a.pProveedores) : nullptr;
      return nullptr;
    default:
      return nullptr;
  }
}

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
    case 58:
      return new typename K::COscTRX(s, l);
    case 59:
      return new typename K::COscMAD(s, l);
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
      break;
  }
  return CrearCalculoPendiente<K>(lId, a);
}

// Whether the class set makes an object for a catalog id (given its arguments).
template <class K>
bool TieneClaseIncorporada(long lId) {
  switch (lId) {
    case 37:
      return requires { typename K::COscSPP; };
    case 38:
      return requires { typename K::COscSPD; };
    case 39:
      return requires { typename K::COscIBT; };
    case 40:
      return requires { typename K::COscIMB; };
    case 41:
      return requires { typename K::COscSPO; };
    case 50:
      return requires { typename K::COscSDO; };
    case 57:
      return requires { typename K::COscRSC; };
    case 60:
      return requires { typename K::COscADI; };
    case 61:
      return requires { typename K::COscADR; };
    case 62:
      return requires { typename K::COscADL; };
    case 63:
      return requires { typename K::COscABI; };
    case 64:
      return requires { typename K::COscBTH; };
    case 65:
      return requires { typename K::COscCLE; };
    case 66:
      return requires { typename K::COscCVI; };
    case 67:
      return requires { typename K::COscARM; };
    case 68:
      return requires { typename K::COscMSI; };
    case 69:
      return requires { typename K::COscTRI; };
    case 70:
      return requires { typename K::COscOVE; };
    case 71:
      return requires { typename K::COscTIX; };
    case 72:
      return requires { typename K::COscUDR; };
    case 73:
      return requires { typename K::COscUDV; };
    case 74:
      return requires { typename K::COscHLC; };
    case 75:
      return requires { typename K::COscNHL; };
    case 76:
      return requires { typename K::COscHLR; };
    case 125:
      return requires { typename K::COscICO; };
    default:
      return lId >= 1 && lId <= 139 && (lId < 126 || lId > 131);
  }
}

// The statistics object of a user trading system (no source, line 0), or null while the class set
// has none.
template <class K>
CFuenteDatos* CrearEstadisticaConClases() {
  if constexpr (requires { typename K::CEstadistica; }) return new typename K::CEstadistica(nullptr, 0);
  return nullptr;
}
