// CFabricaVba: what user programming registers with the data-source managers of the charts
// (SetFabricaUsuario, charts/fabricausuario.h) at start-up: the wrappers that run the user projects
// of the catalog's user items.
//
//   - a user trading system: a CSistemaVba on the item's code and ProgID, the price series, 0, the
//     statistics calculator the manager made for it (a CEstadistica on no source, kept and deleted
//     by the system) and the chart;
//   - a user paint bar: a CPainbarVba on the item's code and ProgID, the chart and the price series.
//
// The worker threads that run the user projects are not part of this build yet. Until they are,
// no wrapper starts (IniciarThread answers 0, as for a project whose thread does not start), so
// the manager deletes the wrapper, with its statistics, and refuses the request. User indicators
// and the table macros of quote tables have no wrapper class here yet: none is made.
#pragma once

#include "charts/fabricausuario.h"

class CFabricaVba : public CFabricaUsuario {
public:
  CFabricaVba();
  ~CFabricaVba() override;

  CFuenteDatos* CrearOsciladorVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                  CFuenteDatos* pEntrada) override;
  CFuenteDatos* CrearPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                CFuenteDatos* pEntrada) override;
  CFuenteDatos* CrearSistemaVba(const CString& codigo, CFuenteDatos* pEntrada, const CString& progId, int nReservado,
                                CEstadistica* pEstadistica, CAdmGraficoAbstract* pGrafico) override;
  int IniciarThread(CFuenteDatos* pEnvoltorio) override;

  CMacroTabla* CrearTablaVba(const CString& progId, CAdmGraficoAbstract* pGrafico, CListaTick* pTabla) override;
  int IniciarThread(CMacroTabla* pMacro) override;
  void SetParametros(CMacroTabla* pMacro, const CParametros* pParametros) override;
  void BorrarMacroTabla(CMacroTabla* pMacro) override;
};
