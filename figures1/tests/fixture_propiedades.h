// What the property-page tests of the data series share: a price series with a symbol, an
// indicator on it with a parameter list, a data-source manager (the engine tests') and a chart
// manager that record what the object tells them, a pane that offers the scale choice, and a series object on them with the
// property editor's in-memory model.
#pragma once

#include "chartbase/admgraficoabstract.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/tests/admfuentes_falso.h"
#include "chartengine/controlescala.h"
#include "chartengine/ejetiempo.h"
#include "figures1/oglineadatos.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/simbolo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace propiedades {

// A daily price series of a symbol with two decimals; Cargar counts its loads and the folder.
class CSeriePrecios : public CFuenteMemoria {
public:
  CSeriePrecios() : CFuenteMemoria(FALSE, "AAA") {
    std::snprintf(m_Simbolo.Codigo, sizeof m_Simbolo.Codigo, "%s", "AAA");
    m_Simbolo.Decimales = 2;
    SetTipoFuente(FUENTE_DIARIA);
  }
  tagSIMBOLO* GetSimbolo(int n) override { return n == 0 ? &m_Simbolo : nullptr; }
  void SetDecimales(int n) { m_Simbolo.Decimales = n; }
  void Cargar(CString carpeta) override { cargas.push_back(carpeta.GetString()); }
  std::vector<std::string> cargas;

private:
  tagSIMBOLO m_Simbolo{};
};

// A calculation on a price series: no symbol of its own, its parameters in its list.
class CIndicador : public CFuenteDatos {
public:
  explicit CIndicador(CFuenteDatos* pPrecios) : CFuenteDatos("Media", 5) {
    if (pPrecios != nullptr) AddProveedor(pPrecios, 0);
  }
  tagPARAMETRO& Parametro(const char* nombre, BYTE tipo, double valor, double inferior = 0, double superior = 0,
                          BYTE des = PARAM_DES_ENTRADA) {
    tagPARAMETRO p;
    p.SetNombre(nombre);
    p.Tipo = tipo;
    p.DesFormal = des;
    p.Actual = CCatVariant(valor);
    p.Original = CCatVariant(valor);
    p.LimInferior = inferior;
    p.LimSuperior = superior;
    return GetParametros()->ElementAt(GetParametros()->Add(p));
  }
};

// The engine tests' data-source manager, recording each application of a parameter list with the
// values the list then held.
class CAdmFuentesRegistro : public orv::test::CAdmFuentesFalso {
public:
  struct Aplicacion {
    int nIndice;
    std::vector<double> valores;
  };
  std::vector<Aplicacion> aplicaciones;

  int SetParametrosFuente(int nIndice, CParametros* p) override {
    Aplicacion a{nIndice, {}};
    for (INT_PTR i = 0; p != nullptr && i < p->GetSize(); ++i) {
      VARIANT d;
      VariantInit(&d);
      a.valores.push_back(SUCCEEDED(VariantChangeType(&d, &p->GetAt(i).Actual, 0, VT_R8)) ? d.dblVal : -1.0);
    }
    aplicaciones.push_back(a);
    return 1;
  }
};

// A chart manager that records the notices of its objects, in order, as text.
class CAdmGraficoRegistro : public CAdmGraficoAbstract {
public:
  explicit CAdmGraficoRegistro(CAdmFuentesAbstract* pAdmFuentes) : m_pAdmFuentes(pAdmFuentes) {}
  std::vector<std::string> avisos;

  CYrbEV* GetEspacioVirtual() override { return &m_EV; }
  int GetNumDatasGraficos() override { return 1; }
  int GetCompresionEV() override { return 1; }
  int GetTipoCompresionEV() override { return COMPRESION_DIAS; }
  CAdmFuentesAbstract* GetAdmFuentes() override { return m_pAdmFuentes; }
  void GetValoresCompresion(int& nTipo, int& nUnidades) override {
    nTipo = COMPRESION_DIAS;
    nUnidades = 1;
  }
  void OnCompresionObjeto(CObjetoGrafico* o) override { avisos.push_back("compresion " + Nombre(o)); }
  int NotificarObjeto(CObjetoGrafico* o, int a, int b, int c, int d) override {
    avisos.push_back("notificar " + Nombre(o) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                     std::to_string(c) + " " + std::to_string(d));
    return 1;
  }
  void SetModificado(int n) override { avisos.push_back("modificado " + std::to_string(n)); }
  void OnObjetoCambiado(CObjetoGrafico* o) override { avisos.push_back("cambiado " + Nombre(o)); }
  int OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA&, long lModo) override {
    const auto* f = dynamic_cast<CFuenteDatos*>(pFuente);
    avisos.push_back("calcular " + std::string(f ? f->GetNombreFuente().GetString() : "?") + " " + std::to_string(lModo));
    return 1;
  }

private:
  static std::string Nombre(CObjetoGrafico* o) { return o ? o->GetNombre().GetString() : "-"; }
  CAdmFuentesAbstract* m_pAdmFuentes;
  CYrbEV m_EV;
};

// A pane: it offers the scale choice unless told otherwise, and keeps the scale it shows.
class CVentanaRegistro : public CVentanaGraficoAbstract {
public:
  explicit CVentanaRegistro(CAdmGraficoAbstract* pAdm) : CVentanaGraficoAbstract(pAdm) {}
  int ocultarEleccion = 0;
  CControlEscalaAbstract* escalaActual = nullptr;

  void GetRectDibujo(CRect* r) override { *r = CRect(0, 0, 800, 400); }
  void GetRectSegundo(CRect* r) override { *r = CRect(); }
  void GetRectVentana(CRect* r) override { *r = CRect(0, 0, 860, 420); }
  DWORD GetEstiloVentana() override { return 0; }
  void SetEstiloVentana(DWORD) override {}
  int RefrescarDisposicion(int, LPARAM, CObjetoGrafico*) override { return 0; }
  void PintarEscala(CDC*, CControlEscalaAbstract*, int, int) override {}
  int OcultarEleccionEscala() override { return ocultarEleccion; }
  CControlEscalaAbstract* GetEscalaActual() override { return escalaActual; }
  void SetEscalaActual(CControlEscalaAbstract* p) override { escalaActual = p; }
  void ConvertirPunto(CPoint*) override {}
  void AjustarPunto(CPoint*) override {}
  CObjetoGrafico* CrearObjeto(int, int) override { return nullptr; }
  int BorrarObjeto(CObjetoGrafico*, int) override { return 0; }
  int BuscarObjetos(CObjetoGrafico*, int) override { return 0; }
  int GetEstadoVentana() override { return 0; }
};

// A price series of 20 daily bars from 2024-01-02 at 10:30 (highs 110 + i, lows 90 - i) and an
// indicator on it, each drawn by a series object in a pane with its own scale; the editor's
// in-memory model takes their pages.
class PropiedadesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    std::vector<tagBARRA> barras;
    long fecha = 20240102;
    for (int i = 0; i < 20; ++i, fecha = CFuenteMemoria::SumarDias(fecha, 1))
      barras.push_back(tagBARRA{fecha, 0, 100.0, 110.0 + i, 90.0 - i, 100.0 + i, 1000.0, 0.0});
    precios.Anadir(barras);
    precios.SetFechaInicial(COleDateTime(2024, 1, 2, 10, 30, 0));
    precios.SetFechaFinal(COleDateTime(2024, 6, 28, 17, 45, 0));
    precios.SetCompresion(1);
    precios.SetTipoCompresion(COMPRESION_DIAS);
    precios.SetIDFuente(0);
    indicador.SetIDFuente(1);
    // The requests of the objects travel up their links to the chart.
    adm.AddLink(&serie);
    adm.AddLink(&media);
    serie.SetNombre("AAA");
    serie.SetTipoObject(1);
    media.SetNombre("Media");
    serie.SetEditorPropiedades(&editor);
    media.SetEditorPropiedades(&editor);
  }
  void TearDown() override {
    adm.DelLink(&serie);
    adm.DelLink(&media);
  }

  // The row of the object's array with that label (fails the test when none).
  int Fila(COGLineaDatos& o, const char* etiqueta) {
    CArrayAtributos* filas = o.GetAtributos();
    for (int i = 0; i < filas->GetSize(); ++i)
      if ((*filas)[i].strEtiqueta == etiqueta) return i;
    ADD_FAILURE() << "no row " << etiqueta;
    return -1;
  }
  bool TieneFila(COGLineaDatos& o, const char* etiqueta) {
    CArrayAtributos* filas = o.GetAtributos();
    for (int i = 0; i < filas->GetSize(); ++i)
      if ((*filas)[i].strEtiqueta == etiqueta) return true;
    return false;
  }
  st_Atributo& Editar(COGLineaDatos& o, const char* etiqueta) { return (*o.GetAtributos())[Fila(o, etiqueta)]; }

  CSeriePrecios precios;
  CIndicador indicador{&precios};
  CAdmFuentesRegistro fuentes;
  CAdmGraficoRegistro adm{&fuentes};
  CVentanaRegistro ventana{&adm};
  CEjeTiempo eje;
  CControlEscala escalaSerie{&eje};
  CControlEscala escalaMedia{&eje};
  CEditorPropiedades editor;  // outlives the objects
  COGLineaDatos serie{nullptr, &ventana, &adm, &precios, nullptr, &escalaSerie};
  COGLineaDatos media{nullptr, &ventana, &adm, &indicador, &serie, &escalaMedia};
};

}  // namespace propiedades
