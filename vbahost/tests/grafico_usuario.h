// What the tests that put user items on charts share: a chart of 010001SAN's daily bars with its
// data-source manager and a chart administrator that, as a chart does, calculates a whole source
// anew when the source asks after a change of its settings; the symbol and its price file; an
// indicator class whose value per bar is an expression of its parameter Periodo.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fields.h"
#include "base/variant.h"
#include "charts/admfuentes.h"
#include "symbols/simbolos.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/indicator_class.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/serie_diaria.h"
#include "vbahost/propietariovba.h"
#include "yrbcore/fallofuente.h"

namespace orv::test {

// Notes every recalculation request; a command-mode or properties one (a source's settings
// changed), or a trading system's settings changed (mode 3), has the whole source calculated
// again over the chart's bars.
class CGraficoRecalculo : public CGraficoPrueba {
public:
  static constexpr long kModoRecalculoSistema = 3;
  explicit CGraficoRecalculo(int barras) : m_nBarras(barras) {}
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  int OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA&, long lModo) override {
    auto* fuente = dynamic_cast<CFuenteDatos*>(pFuente);
    pedidos.push_back({fuente, lModo});
    if (fuente == nullptr || adm == nullptr ||
        (lModo != YRB_MODO_COMANDO && lModo != YRB_MODO_PROPIEDADES && lModo != kModoRecalculoSistema))
      return 0;
    // Asked for by the user: a source that failed starts again, as the chart has it.
    orv::SetFalloFuente(fuente, CString());
    ++recalculos;
    adm->CalcularFuente(fuente->GetIDFuente(), 0, m_nBarras - 1, YRB_MODO_TOTAL);
    return 1;
  }
  struct Pedido {
    CFuenteDatos* fuente;
    long modo;
  };
  CAdmFuentesAbstract* adm = nullptr;
  std::vector<Pedido> pedidos;
  int recalculos = 0;

private:
  int m_nBarras;
};

// A chart of 010001SAN's daily bars (PrepararSan) with its data-source manager.
struct GraficoSan {
  GraficoSan(std::shared_ptr<CAdmSimbolos> simbolos, CAdmCatalogo& catalogo, int barras)
      : grafico(barras), adm(std::make_unique<CAdmFuentes>(std::move(simbolos), &catalogo, &grafico)) {
    grafico.adm = adm.get();
    adm->Abrir();
    VARIANT codigo;
    VariantInit(&codigo);
    codigo.vt = VT_BSTR;
    codigo.bstrVal = orv::BstrFromUtf8("010001SAN");
    precios = adm->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                        SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&codigo);
    if (precios >= 0) grafico.ev.AnadirFuente(adm->GetFuente(precios));
  }
  ~GraficoSan() {
    adm->Cerrar();
    grafico.adm = nullptr;
  }
  // The user item of a catalog id on the prices: its entry, or -1.
  int Usuario(long idCatalogo) { return adm->SolicitarIndicador(idCatalogo * 1000, precios, -1, nullptr); }
  CPropietarioVba* Propietario(int entrada) { return dynamic_cast<CPropietarioVba*>(adm->GetFuente(entrada)); }
  double Valor(int entrada, int barra) { return adm->GetFuente(entrada)->GetDatos(barra, 0, 0).d; }

  CGraficoRecalculo grafico;
  std::unique_ptr<CAdmFuentes> adm;
  int precios = -1;
};

// The symbol 010001SAN in the symbol list and its price file of `barras` daily bars at `archivo`.
inline void PrepararSan(const std::string& archivo, CAdmSimbolos& simbolos, int barras) {
  WriteFile(archivo, TextoPrecios(SerieDiaria(barras)));
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, "010001SAN");
  orv::SetTextField(s.Mercado, "0001");
  s.Tipo = 'V';
  simbolos.Add(s);
}

// An indicator class with the parameter Periodo whose value at every bar is `valor`.
inline std::string IndicadorConValor(std::string_view valor) {
  return IndicatorClass({.parameters = kPeriodoParameter,
                         .calculateBar = "\tAPP.SetIndicatorValue " + std::string(valor) + "\n",
                         .setParameters = kPeriodoFromList});
}

}  // namespace orv::test
