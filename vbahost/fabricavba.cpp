#include "vbahost/fabricavba.h"

#include "charts/fabricausuario.h"

#include "statistics/estadistica.h"
#include "vbahost/osciladorvba.h"
#include "vbahost/painbarvba.h"
#include "vbahost/propietariovba.h"
#include "vbahost/sistemavba.h"
#include "vbahost/tablavba.h"

CFabricaVba::CFabricaVba() = default;

CFabricaVba::~CFabricaVba() = default;

CFuenteDatos* CFabricaVba::CrearOsciladorVba(const CString& nombre, const CString& progId,
                                             CAdmGraficoAbstract* pGrafico, CFuenteDatos* pEntrada) {
  return new COsciladorVba(nombre, progId, pGrafico, pEntrada);
}

CFuenteDatos* CFabricaVba::CrearPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                           CFuenteDatos* pEntrada) {
  return new CPainbarVba(codigo, progId, pGrafico, pEntrada);
}

CFuenteDatos* CFabricaVba::CrearSistemaVba(const CString& codigo, CFuenteDatos* pEntrada, const CString& progId,
                                           int nReservado, CEstadistica* pEstadistica, CAdmGraficoAbstract* pGrafico) {
  return new CSistemaVba(codigo, pEntrada, progId, nReservado, pEstadistica, pGrafico);
}

int CFabricaVba::IniciarThread(CFuenteDatos* pEnvoltorio) {
  auto* propietario = dynamic_cast<CPropietarioVba*>(pEnvoltorio);
  if (propietario == nullptr) return 0;
  // The same item failed on this chart and was not asked to start again: this one shows that
  // failure and runs nothing (the chart changed its compression and requested it anew, or a
  // template or its undo put it back). One the user inserts runs.
  if (CPeticionUsuario::Activa())
    CPropietarioVba::OlvidarFallosDejados();
  else if (propietario->HeredarFallo())
    return 1;
  return propietario->IniciarThread();
}

CMacroTabla* CFabricaVba::CrearTablaVba(const CString& progId, CAdmGraficoAbstract* pGrafico, CListaTick* pTabla) {
  return new CTablaVba(progId, pGrafico, pTabla);
}

int CFabricaVba::IniciarThread(CMacroTabla* pMacro) {
  auto* tabla = dynamic_cast<CTablaVba*>(pMacro);
  return tabla != nullptr ? tabla->IniciarThread() : 0;
}

void CFabricaVba::SetParametros(CMacroTabla*, const CParametros*) {}

void CFabricaVba::BorrarMacroTabla(CMacroTabla* pMacro) { delete pMacro; }
