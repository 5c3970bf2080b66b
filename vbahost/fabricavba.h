// CFabricaVba: what user programming registers with the data-source managers of the charts
// (SetFabricaUsuario, charts/fabricausuario.h) at start-up: the wrappers that run the user projects
// of the catalog's user items.
//
//   - a user indicator: a COsciladorVba named after the item's name, on its ProgID, the chart and
//     the indicator's input;
//   - a user trading system: a CSistemaVba on the item's code and ProgID, the price series, 0, the
//     statistics calculator the manager made for it (a CEstadistica on no source, kept and deleted
//     by the system) and the chart;
//   - a user paint bar: a CPainbarVba on the item's code and ProgID, the chart and the price series.
//
// IniciarThread starts a wrapper's worker thread, which loads the user project and makes its
// instance: 0 when that failed (the manager then deletes the wrapper and refuses the request).
// A table project gets a CTablaVba, whose start tells the user that tables run no user code yet
// and answers 0, so no table keeps a macro.
#pragma once

#include "charts/fabricausuario.h"

class CFabricaVba : public CFabricaUsuario {
public:
  CFabricaVba();
  ~CFabricaVba() override;

  // `nombre` is the catalog item's name (the indicator's source is called after it).
  CFuenteDatos* CrearOsciladorVba(const CString& nombre, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                  CFuenteDatos* pEntrada) override;
  CFuenteDatos* CrearPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                CFuenteDatos* pEntrada) override;
  CFuenteDatos* CrearSistemaVba(const CString& codigo, CFuenteDatos* pEntrada, const CString& progId, int nReservado,
                                CEstadistica* pEstadistica, CAdmGraficoAbstract* pGrafico) override;
  // Any wrapper this factory made; 0 for anything else.
  int IniciarThread(CFuenteDatos* pEnvoltorio) override;

  CMacroTabla* CrearTablaVba(const CString& progId, CAdmGraficoAbstract* pGrafico, CListaTick* pTabla) override;
  int IniciarThread(CMacroTabla* pMacro) override;
  // No table macro ever starts, so none is ever given parameters.
  void SetParametros(CMacroTabla* pMacro, const CParametros* pParametros) override;
  void BorrarMacroTabla(CMacroTabla* pMacro) override;
};
