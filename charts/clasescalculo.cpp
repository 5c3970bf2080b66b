/*
 * Binds the generic calculation factory to the concrete indicator, study, tool and statistics
 * classes. The factory is a set of templates that take their classes from a type parameter, and
 * ClasesIncorporadas is that parameter here. A catalogue id and its arguments enter through
 * CrearCalculoIncorporado, and the template picks the class and builds the object.
 * CrearEstadisticaSistema goes the same way for the statistics of user systems. No state is kept
 * between calls, and the class headers are needed only here, so callers depend on two plain
 * functions.
 */
#include "charts/clasescalculo.h"

#include "indicators1/oscatr.h"
#include "indicators1/oscdmp.h"
#include "indicators1/oscdtp.h"
#include "indicators1/oscmacd.h"
#include "indicators1/oscmom.h"
#include "indicators1/oscquimel.h"
#include "indicators1/oscrsi.h"
#include "indicators1/oscrvm.h"
#include "indicators1/oscstk.h"
#include "indicators1/oscvolumen.h"
#include "indicators1/oscwil.h"
#include "indicators2/oscacd.h"
#include "indicators2/oscamplitud.h"
#include "indicators2/oscbpe.h"
#include "indicators2/osccci.h"
#include "indicators2/osccko.h"
#include "indicators2/osccsi.h"
#include "indicators2/oscdxr.h"
#include "indicators2/oscico.h"
#include "indicators2/oscmfi.h"
#include "indicators2/oscmss.h"
#include "indicators2/oscmto.h"
#include "indicators2/oscmxb.h"
#include "indicators2/oscolx.h"
#include "indicators2/oscorc.h"
#include "indicators2/oscpvt.h"
#include "indicators2/oscrcp.h"
#include "indicators2/oscsar.h"
#include "indicators2/oscspd.h"
#include "indicators2/osctrx.h"
#include "indicators2/osczgo.h"
#include "indicators3/oscamplitud.h"
#include "indicators3/oscbbl.h"
#include "indicators3/oscdmd.h"
#include "indicators3/oscdti.h"
#include "indicators3/oscextremos.h"
#include "indicators3/oscml.h"
#include "indicators3/oscmxa.h"
#include "indicators3/oscrch.h"
#include "indicators3/oscrei.h"
#include "indicators3/oscrsc.h"
#include "indicators3/oscspo.h"
#include "indicators3/oscvap.h"
#include "indicators4/oscamplitud.h"
#include "indicators4/oscdi.h"
#include "indicators4/oscdmk.h"
#include "indicators4/oscdpo.h"
#include "indicators4/oscgananciasys.h"
#include "indicators4/oscibt.h"
#include "indicators4/oscidf.h"
#include "indicators4/oscimb.h"
#include "indicators4/oscivp.h"
#include "indicators4/osclin.h"
#include "indicators4/oscmad.h"
#include "indicators4/oscmediaosc.h"
#include "indicators4/oscpri.h"
#include "indicators4/oscqlo.h"
#include "indicators4/oscspp.h"
#include "indicators4/oscvhf.h"
#include "indicators4/oscvolumen.h"
#include "statistics/estadistica.h"
#include "studies1/banda.h"
#include "studies1/medias.h"
#include "tools1/herrmwc.h"
#include "tools1/herrqli.h"
#include "tools1/herrrtr.h"
#include "tools1/herrtr1.h"
#include "tools1/herrzig.h"
#include "yrbcore/simbolo.h"

namespace {

// A list of types with no data, used only as a template argument. Each alias must carry exactly
// the name by which the factory templates ask for the class; a name they use and do not find here
// stops the build. The leading :: is needed: without it the same name would mean the global class
// before the alias and the alias after it, which the language does not allow within one class. To
// add a calculation, include its header, add its alias here and give it its id in the factory
// table; an alias alone makes nothing reachable.
struct ClasesIncorporadas {
  using COscRSI = ::COscRSI;
  using COscSTK = ::COscSTK;
  using COscOBV = ::COscOBV;
  using COscMACD = ::COscMACD;
  using COscIVN = ::COscIVN;
  using COscWIL = ::COscWIL;
  using COscDPO = ::COscDPO;
  using COscVHF = ::COscVHF;
  using COscQuimel1 = ::COscQuimel1;
  using COscQuimel2 = ::COscQuimel2;
  using COscVVV = ::COscVVV;
  using CEstBanda = ::CEstBanda;
  using COscVAP = ::COscVAP;
  using COscIVP = ::COscIVP;
  using COscWAD = ::COscWAD;
  using COscACD = ::COscACD;
  using COscDTP = ::COscDTP;
  using COscVPP = ::COscVPP;
  using CEstMMA = ::CEstMMA;
  using CEstMMAplanada = ::CEstMMAplanada;
  using CEstMMPonderada = ::CEstMMPonderada;
  using CEstMMExponencial = ::CEstMMExponencial;
  using CEstMMSimple = ::CEstMMSimple;
  using CEstMMWilder = ::CEstMMWilder;
  using CEstMMSUP = ::CEstMMSUP;
  using CEstMMTriangular = ::CEstMMTriangular;
  using COscDI_mas = ::COscDI_mas;
  using COscDI_menos = ::COscDI_menos;
  using COscATR = ::COscATR;
  using COscTRP = ::COscTRP;
  using COscADX = ::COscADX;
  using COscDXR = ::COscDXR;
  using COscSMD = ::COscSMD;
  using COscDMD = ::COscDMD;
  using COscDMP = ::COscDMP;
  using COscDTI = ::COscDTI;
  using COscSPP = ::COscSPP;
  using COscSPD = ::COscSPD;
  using COscIBT = ::COscIBT;
  using COscIMB = ::COscIMB;
  using COscSPO = ::COscSPO;
  using COscRCV = ::COscRCV;
  using COscRCP = ::COscRCP;
  using COscRVM = ::COscRVM;
  using COscCKO = ::COscCKO;
  using COscEOM = ::COscEOM;
  using COscIPV = ::COscIPV;
  using COscMSS = ::COscMSS;
  using COscMFI = ::COscMFI;
  using COscSDO = ::COscSDO;
  using COscPVT = ::COscPVT;
  using COscMOM = ::COscMOM;
  using COscPRI = ::COscPRI;
  using COscMTO = ::COscMTO;
  using COscCHA = ::COscCHA;
  using COscBBL = ::COscBBL;
  using COscRSC = ::COscRSC;
  using COscTRX = ::COscTRX;
  using COscMAD = ::COscMAD;
  using COscADI = ::COscADI;
  using COscADR = ::COscADR;
  using COscADL = ::COscADL;
  using COscABI = ::COscABI;
  using COscBTH = ::COscBTH;
  using COscCLE = ::COscCLE;
  using COscCVI = ::COscCVI;
  using COscARM = ::COscARM;
  using COscMSI = ::COscMSI;
  using COscTRI = ::COscTRI;
  using COscOVE = ::COscOVE;
  using COscTIX = ::COscTIX;
  using COscUDR = ::COscUDR;
  using COscUDV = ::COscUDV;
  using COscHLC = ::COscHLC;
  using COscNHL = ::COscNHL;
  using COscHLR = ::COscHLR;
  using CHerrZIG = ::CHerrZIG;
  using CHerrQLI = ::CHerrQLI;
  using COscZGO = ::COscZGO;
  using COscM1B = ::COscM1B;
  using COscM1A = ::COscM1A;
  using COscM2A = ::COscM2A;
  using COscM2B = ::COscM2B;
  using COscM3A = ::COscM3A;
  using COscM3B = ::COscM3B;
  using COscM4A = ::COscM4A;
  using COscM4B = ::COscM4B;
  using COscQLO = ::COscQLO;
  using COscM5A = ::COscM5A;
  using COscM5B = ::COscM5B;
  using COscM6A = ::COscM6A;
  using COscM6B = ::COscM6B;
  using COscM7A = ::COscM7A;
  using COscM7B = ::COscM7B;
  using COscM8A = ::COscM8A;
  using COscM8B = ::COscM8B;
  using COscBBD = ::COscBBD;
  using COscM9A = ::COscM9A;
  using COscM9B = ::COscM9B;
  using COscBBP = ::COscBBP;
  using COscBBN = ::COscBBN;
  using COscBPE = ::COscBPE;
  using CHerrMWC = ::CHerrMWC;
  using CHerrRTR = ::CHerrRTR;
  using COscLIN = ::COscLIN;
  using COscBRL = ::COscBRL;
  using CHerrTR1 = ::CHerrTR1;
  using COscCCI = ::COscCCI;
  using COscIDF = ::COscIDF;
  using COscTR2 = ::COscTR2;
  using COscASI = ::COscASI;
  using COscREI = ::COscREI;
  using COscCSI = ::COscCSI;
  using COscDMK = ::COscDMK;
  using COscSAR = ::COscSAR;
  using COscOPA = ::COscOPA;
  using COscKVO = ::COscKVO;
  using COscRCH = ::COscRCH;
  using COscORC = ::COscORC;
  using COscML1 = ::COscML1;
  using COscL1P = ::COscL1P;
  using COscOL1 = ::COscOL1;
  using COscML2 = ::COscML2;
  using COscOL2 = ::COscOL2;
  using COscICO = ::COscICO;
  using CEstadistica = ::CEstadistica;
  using COscSSA = ::COscSSA;
  using COscML3 = ::COscML3;
  using COscOL3 = ::COscOL3;
  using COscL2P = ::COscL2P;
  using COscL3P = ::COscL3P;
  using COsc6H16 = ::COsc6H16;
  using COscGananciaSysPorcentual = ::COscGananciaSysPorcentual;
  using COscGananciaSysPuntos = ::COscGananciaSysPuntos;
};

}  // namespace

// Being compiled here, the template is instantiated where all the classes are complete, which
// creating objects requires. An id without a class gives null, so callers must test the result;
// Fabricar passes it on as it is. The new object belongs to the caller. The arguments are taken by
// reference and may point at the caller's locals, as the symbol does in Fabricar, so they need to
// last only for this call.
CFuenteDatos* CrearCalculoIncorporado(long lId, tagARGS_FABRICA& a) {
  return CrearCalculoConClases<ClasesIncorporadas>(lId, a);
}

// The caller owns the object. Fabricar holds it in a unique_ptr while the system wrapper is being
// made and lets go only when the wrapper exists, so a failed creation does not leak it.
CEstadistica* CrearEstadisticaSistema() { return CrearEstadisticaConClases<ClasesIncorporadas>(); }
