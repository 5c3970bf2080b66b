// The scene of the automation objects' tests: series with bars written in the test (dates,
// times, prices, a symbol record), a chart administrator that hands out its series and its
// data-source manager and notes what user code requested, and a real manager over a scratch
// application directory with a ten-bar daily price file and a small catalog (AvSimple, one user
// indicator), for the requested data.
#pragma once

#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "charts/tests/utiles_prueba.h"
#include "com/dispatch.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/scratch_folder.h"
#include "vbahost/osciladorvba.h"
#include "yrbcore/simbolo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::test {

// A series of n bars: bar b has the date fechas[b], the time horas[b] and the close cierres[b];
// high = close + 1, low = close - 1, open = close - 0.5, volume 100 + b, open interest 7 + b.
class CSeriePrueba : public CFuenteDatos {
public:
  CSeriePrueba(std::vector<long> f, std::vector<long> h, std::vector<double> c)
      : CFuenteDatos("Serie", FUENTE_DIARIA), fechas(std::move(f)), horas(std::move(h)), cierres(std::move(c)) {
    simbolo = tagSIMBOLO{};
    orv::SetTextField(simbolo.Nombre, "Telefonica");
    orv::SetTextField(simbolo.Codigo, "010001TEF");
    orv::SetTextField(simbolo.DataVendor, "Orvantis");
    orv::SetTextField(simbolo.Mercado, "0001");
    orv::SetTextField(simbolo.Path, "/datos/tef");
    simbolo.PointValue = 2.5;
  }
  // n daily bars from 2024-01-01 on (no times), closes 1, 2, 3...
  static std::unique_ptr<CSeriePrueba> Diaria(int n, long primerDia = 1) {
    std::vector<long> f, h;
    std::vector<double> c;
    for (int i = 0; i < n; ++i) {
      f.push_back(20240100 + primerDia + i);
      h.push_back(0);
      c.push_back(i + 1);
    }
    return std::make_unique<CSeriePrueba>(f, h, c);
  }

  int GetTotalDatos(int) override {
    if (lanzar) throw std::runtime_error("serie rota");
    return static_cast<int>(cierres.size());
  }
  st_variable GetDatos(int b, int campo, int) override {
    if (b < 0 || b >= static_cast<int>(cierres.size())) return st_variable(YRB_SIN_VALOR);
    const double c = cierres[b];
    switch (campo) {
      case 0: return st_variable(c);
      case 1: return st_variable(EsSinValor(c) ? c : c + 1);
      case 2: return st_variable(EsSinValor(c) ? c : c - 1);
      case 3: return st_variable(EsSinValor(c) ? c : c - 0.5);
      case 4: return st_variable(100.0 + b);
      case 5: return st_variable(static_cast<int>(fechas[b]));
      case 6: return st_variable(static_cast<int>(horas[b]));
      case 7: return st_variable(7.0 + b);
      default: return st_variable(YRB_SIN_VALOR);
    }
  }
  tagSIMBOLO* GetSimbolo(int) override {
    if (lanzar) throw std::runtime_error("serie rota");
    return conSimbolo ? &simbolo : nullptr;
  }
  long GetOffset() override { return offset; }

  std::vector<long> fechas, horas;
  std::vector<double> cierres;
  tagSIMBOLO simbolo;
  bool conSimbolo = true;
  bool lanzar = false;
  long offset = 0;
};

// A chart: its series by number, its manager, and the entries user code noted.
class CGraficoApp : public CGraficoPrueba {
public:
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  CFuenteDatos* GetSerie(int n) override {
    return n >= 0 && n < static_cast<int>(seriesGrafico.size()) ? seriesGrafico[n] : nullptr;
  }
  int AnotarEntradaUsuario(int propietario, int entrada) override {
    anotadas.push_back({propietario, entrada});
    return 1;
  }
  int OlvidarEntradaUsuario(int propietario, int entrada) override {
    olvidadas.push_back({propietario, entrada});
    return 1;
  }

  CAdmFuentes* adm = nullptr;
  std::vector<CFuenteDatos*> seriesGrafico;
  std::vector<std::pair<int, int>> anotadas, olvidadas;
};

// A user indicator's source that records its alerts.
class COsciladorEspia : public COsciladorVba {
public:
  COsciladorEspia(CAdmGraficoAbstract* grafico, CFuenteDatos* entrada)
      : COsciladorVba("MiIndicador", "Proy.Indicador", grafico, entrada) {}
  int Alert(CString texto) override {
    alertas.push_back(std::string(texto.View()));
    return 1;
  }
  // The chart's calculation of this source: the test's hook instead of a worker thread.
  void PreCalcular(long, long, YrbModoEx) override {
    if (alCalcular) alCalcular();
  }
  int SetParametros(const CParametros* p) override { return COscilador::SetParametros(p); }
  std::vector<std::string> alertas;
  std::function<void()> alCalcular;
};

// The user-code factory of the tests: user indicators are COsciladorEspia, started at once;
// nothing else is made.
class CFabricaApp : public CFabricaUsuario {
public:
  CFuenteDatos* CrearOsciladorVba(const CString&, const CString&, CAdmGraficoAbstract* g, CFuenteDatos* e) override {
    return new COsciladorEspia(g, e);
  }
  CFuenteDatos* CrearPainbarVba(const CString&, const CString&, CAdmGraficoAbstract*, CFuenteDatos*) override {
    return nullptr;
  }
  CFuenteDatos* CrearSistemaVba(const CString&, CFuenteDatos*, const CString&, int, CEstadistica*,
                                CAdmGraficoAbstract*) override {
    return nullptr;
  }
  int IniciarThread(CFuenteDatos*) override { return 1; }
  CMacroTabla* CrearTablaVba(const CString&, CAdmGraficoAbstract*, CListaTick*) override { return nullptr; }
  int IniciarThread(CMacroTabla*) override { return 0; }
  void SetParametros(CMacroTabla*, const CParametros*) override {}
  void BorrarMacroTabla(CMacroTabla*) override {}
};

// A call through IDispatch with the arguments in source order; the HRESULT and the result.
struct tagLLAMADA {
  HRESULT hr = S_OK;
  VARIANT resultado{};
  SCODE scode = S_OK;  // the EXCEPINFO's code of a failed call
  ~tagLLAMADA() { VariantClear(&resultado); }
};

inline std::unique_ptr<tagLLAMADA> Invocar(IDispatch* objeto, DISPID id, WORD flags, std::vector<VARIANT> args = {}) {
  auto r = std::make_unique<tagLLAMADA>();
  VariantInit(&r->resultado);
  EXCEPINFO ei{};
  r->hr = orv::com::InvokeMember(objeto, id, flags, args, &r->resultado, &ei);
  r->scode = ei.scode;
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrHelpFile);
  for (VARIANT& v : args) VariantClear(&v);
  return r;
}

inline VARIANT Largo(LONG l) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = l;
  return v;
}

inline VARIANT Doble(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

// A manager over a scratch application directory: entry "Precios()" is the daily series of
// 010001SAN, ten bars of 2024-01-01..10 with closes 1..10.
class AppManagerTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    const BYTE E = PARAM_DES_ENTRADA, S = PARAM_DES_SALIDA;
    Item(23, "AvSimple", ITEM_TIPO_INDICADOR,
         {ParametroCatalogo("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0),
          ParametroCatalogo("Periodo", E, PARAM_TIPO_LONG, 3), ParametroCatalogo("Precio", E, PARAM_TIPO_PRICE, 0),
          ParametroCatalogo("AvSimple", S, PARAM_TIPO_DATAIDENTIFIER, 0)});
    Item(10000, "UIND", ITEM_TIPO_INDICADOR, {ParametroCatalogo("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0)},
         "Proy.Indicador");
    tagSIMBOLO s{};
    orv::SetTextField(s.Codigo, "010001SAN");
    orv::SetTextField(s.Mercado, "0001");
    orv::SetTextField(s.DataVendor, "Orvantis");
    orv::SetTextField(s.Nombre, "010001SAN");
    s.Tipo = 'V';
    simbolos->Add(s);
    std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int i = 1; i <= 10; ++i)
      fd += std::to_string(20240100 + i) + ",," + std::to_string(i) + "," + std::to_string(i + 1) + "," +
            std::to_string(i - 1) + "," + std::to_string(i) + ",100,0\n";
    WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), fd);
    SetFabricaUsuario(&fabrica);
    adm = std::make_unique<CAdmFuentes>(simbolos, &catalogo, &grafico);
    adm->Abrir();
    grafico.adm = adm.get();
  }
  void TearDown() override {
    adm.reset();
    SetFabricaUsuario(nullptr);
    AppFolders::TearDown();
  }

  int Precios() {
    VARIANT v = VarianteTexto("010001SAN");
    const int i = adm->SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                            SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    return i;
  }
  int EnUso() {
    int n = 0;
    for (int i = 0; i < adm->GetNumFuentes(); ++i) n += adm->GetEntradaEnPosicion(i)->EnUso ? 1 : 0;
    return n;
  }

  void Item(int id, const char* codigo, BYTE tipo, std::vector<tagPARAMETRO> params, const char* progId = "") {
    tagITEMCATALOGO item{};
    item.Id = id;
    orv::SetTextField(item.Codigo, codigo);
    orv::SetTextField(item.Nombre, codigo);
    orv::SetTextField(item.ProgId, progId);
    item.Tipo = tipo;
    item.Owner = id >= 10000 ? 1 : 0;
    item.NumeroParametros = static_cast<std::int32_t>(params.size());
    ASSERT_EQ(catalogo.Add(item, params.data()), 1) << codigo;
  }

  // A user indicator (COsciladorEspia) on an entry.
  int Usuario(int entrada) { return adm->SolicitarIndicador(10000000, entrada, -1, nullptr); }

  CFabricaApp fabrica;
  CGraficoApp grafico;
  CAdmCatalogo catalogo;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  std::unique_ptr<CAdmFuentes> adm;
};

}  // namespace orv::test
