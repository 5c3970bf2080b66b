#include "vbahost/fabricavba.h"

#include "statistics/estadistica.h"
#include "vbahost/painbarvba.h"
#include "vbahost/sistemavba.h"

CFabricaVba::CFabricaVba() = default;

CFabricaVba::~CFabricaVba() = default;

CFuenteDatos* CFabricaVba::CrearOsciladorVba(const CString&, const CString&, CAdmGraficoAbstract*, CFuenteDatos*) {
  return nullptr;
}

CFuenteDatos* CFabricaVba::CrearPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                           CFuenteDatos* pEntrada) {
  return new CPainbarVba(codigo, progId, pGrafico, pEntrada);
}

CFuenteDatos* CFabricaVba::CrearSistemaVba(const CString& codigo, CFuenteDatos* pEntrada, const CString& progId,
                                           int nReservado, CEstadistica* pEstadistica, CAdmGraficoAbstract* pGrafico) {
  return new CSistemaVba(codigo, pEntrada, progId, nReservado, pEstadistica, pGrafico);
}

int CFabricaVba::IniciarThread(CFuenteDatos*) { return 0; }

CMacroTabla* CFabricaVba::CrearTablaVba(const CString&, CAdmGraficoAbstract*, CListaTick*) { return nullptr; }

int CFabricaVba::IniciarThread(CMacroTabla*) { return 0; }

void CFabricaVba::SetParametros(CMacroTabla*, const CParametros*) {}

void CFabricaVba::BorrarMacroTabla(CMacroTabla*) {}
