// A chart manager for the command-string tests of the series object: the data-source manager of the
// engine's tests (price series of seeded bars, calculations on an entry), the chart's catalog, its
// document mode and id-keeping flag, the objects it finds for a source id, and every recalculation
// its objects ask it for.
#pragma once

#include <map>
#include <vector>

#include "../../platform/chartengine/tests/admfuentes_falso.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/objetografico.h"
#include "figures1/oglineadatos.h"
#include "yrbcore/parametros.h"

namespace orv::test {

class CAdmGraficoComando : public CAdmGraficoAbstract {
public:
  CYrbEV* GetEspacioVirtual() override { return &ev; }
  int GetNumDatasGraficos() override { return 1; }
  int GetCompresionEV() override { return 1; }
  int GetTipoCompresionEV() override { return COMPRESION_DIAS; }
  CAdmFuentesAbstract* GetAdmFuentes() override { return pFuentes; }
  CAdmCatalogo* GetAdmCatalogo() override { return pCatalogo; }
  int GetEstado() override { return nEstado; }
  BOOL GetMantenerIds() override { return bMantenerIds; }
  void SetMantenerIds(BOOL b) override { bMantenerIds = b; }
  int BuscarObjetoFuente(int nIdFuente, st_ObjetoFuente* r) override {
    auto it = objetos.find(nIdFuente);
    if (it == objetos.end() || r == nullptr) return 0;
    r->nIdFuente = nIdFuente;
    r->pObjeto = it->second;
    return 1;
  }
  int OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA&, long lModo) override {
    peticiones.push_back({pFuente, lModo});
    return 1;
  }

  struct tagPETICION {
    CObjectYrb* fuente;
    long modo;
  };
  CYrbEV ev;
  CAdmFuentesAbstract* pFuentes = nullptr;
  CAdmCatalogo* pCatalogo = nullptr;
  int nEstado = ESTADO_GRAFICO_NORMAL;
  BOOL bMantenerIds = FALSE;
  std::map<int, CObjetoGrafico*> objetos;
  std::vector<tagPETICION> peticiones;
};

// A parameter of a calculation as the catalog gives it.
inline tagPARAMETRO Parametro(const char* nombre, BYTE tipo, const CCatVariant& valor, double inferior = 0.0,
                              double superior = 0.0) {
  tagPARAMETRO p;
  p.SetNombre(nombre);
  p.DesFormal = PARAM_DES_ENTRADA;
  p.Tipo = tipo;
  p.Actual = valor;
  p.LimInferior = inferior;
  p.LimSuperior = superior;
  return p;
}

class ComandoTest : public AppFoldersWithData {
protected:
  void SetUp() override {
    AppFoldersWithData::SetUp();
    orv::EnsureQtApp();
    grafico.pFuentes = &fuentes;
    grafico.pCatalogo = &catalogo;
  }
  // A series object of a source, its requests going up to the chart.
  std::unique_ptr<COGLineaDatos> Objeto(CFuenteDatos* pFuente) {
    auto o = std::make_unique<COGLineaDatos>(nullptr, nullptr, &grafico, pFuente, nullptr, nullptr);
    o->SetParentObjectYrb(&grafico);
    return o;
  }

  CAdmFuentesFalso fuentes;
  CAdmCatalogo catalogo;
  CAdmGraficoComando grafico;
};

}  // namespace orv::test
