// Developer doubles of a chart's data-source manager and chart manager around the crossover
// system, for the optimizer's tests and benchmarks (the optimizer only needs these two).
#pragma once

#include "base/sync.h"
#include "chartbase/admgraficoabstract.h"
#include "chartengine/admfuentesabstract.h"
#include "cruce/sistemacruce.h"
#include "statistics/estadistica.h"

#include <atomic>
#include <deque>

// A data-source manager of one price series (entry 0) and one crossover system on it (entry 1):
// ClonarFuente(1) makes a new crossover system on the same prices with the system's lengths and a
// statistics calculator of its own, as the chart's manager copies a system for the optimizer;
// copies are owned and deleted by the manager (LiberarFuente, or at the end). The price series and
// the system stay the caller's. It counts calculations and releases, and can take the system's
// entry out of use after a number of calculations. Safe to call from the optimizer's worker.
class CAdmFuentesCruce : public CAdmFuentesAbstract {
public:
  CAdmFuentesCruce(CFuenteDatos* precios, CSistemaCruce* sistema) {
    Agregar(precios, -1);
    Agregar(sistema, CLASE_SISTEMA);
  }
  ~CAdmFuentesCruce() override {
    for (std::size_t i = 2; i < m_Entradas.size(); ++i) delete m_Entradas[i].Fuente;
  }
  std::atomic<int> calculos{0};
  std::atomic<int> liberadas{0};
  // The system's entry leaves the manager after this many calculations (-1: never).
  std::atomic<int> retirarTras{-1};

  void RetirarSistema() {
    CSingleLock b(&m_Mutex, TRUE);
    m_Entradas[1].EnUso = 0;
  }
  void ReponerSistema() {
    CSingleLock b(&m_Mutex, TRUE);
    m_Entradas[1].EnUso = 1;
  }

  CMacroTabla* CrearMacroTabla(CString, CListaTick*) override { return nullptr; }
  void BorrarMacroTabla(CMacroTabla*) override {}
  CAdmGraficoAbstract* GetAdmGrafico() override { return nullptr; }
  CFuenteDatos* GetFuente(int i) override {
    CSingleLock b(&m_Mutex, TRUE);
    return i >= 0 && i < static_cast<int>(m_Entradas.size()) && m_Entradas[i].EnUso ? m_Entradas[i].Fuente : nullptr;
  }
  int GetIndiceProveedor(int) override { return -1; }
  BOOL EsFuentePrecios(int i) override { return i == 0; }
  int SolicitarIndicador(int, int, int, SAFEARRAY**) override { return -1; }
  int SolicitarFuente(VARIANT, VARIANT, int, int, COleDateTime, COleDateTime, VARIANT, int, int, BOOL) override {
    return -1;
  }
  int SolicitarFuenteClave(VARIANT, int, int, COleDateTime, COleDateTime, int, int, BOOL) override { return -1; }
  int LiberarFuente(int i) override {
    CFuenteDatos* f = nullptr;
    {
      CSingleLock b(&m_Mutex, TRUE);
      if (i < 2 || i >= static_cast<int>(m_Entradas.size()) || !m_Entradas[i].EnUso) return 0;
      m_Entradas[i].EnUso = 0;
      f = m_Entradas[i].Fuente;
      m_Entradas[i].Fuente = nullptr;
    }
    delete f;
    ++liberadas;
    return 1;
  }
  int EliminarFuente(int i) override { return LiberarFuente(i); }
  int CalcularFuente(int i, long, long, int modo) override {
    CFuenteDatos* f = GetFuente(i);
    if (f == nullptr) return 0;
    f->Calcular(0, m_pPrecios->GetTotalDatos(0) - 1, static_cast<YrbModoEx>(modo));
    if (++calculos == retirarTras.load()) RetirarSistema();
    return 1;
  }
  int CalcularFuentes(long, long, int) override { return 0; }
  int ClonarObjeto(CFuenteDatos* f) override { return f != nullptr ? ClonarFuente(f->GetIDFuente()) : -1; }
  int ClonarFuente(int i) override {
    auto* original = dynamic_cast<CSistemaCruce*>(GetFuente(i));
    if (original == nullptr) return -1;
    auto* copia = new CSistemaCruce(m_pPrecios, 0, new CEstadistica(nullptr, 0), original->GetRapida(),
                                    original->GetLenta());
    return Agregar(copia, CLASE_SISTEMA);
  }
  int SolicitarFuenteCodigo(VARIANT, VARIANT, int, int, COleDateTime, COleDateTime, VARIANT, int, int, int) override {
    return -1;
  }
  double GetDato(long, int) override { return 0; }
  double GetMaximo(long, int) override { return 0; }
  double GetMinimo(long, int) override { return 0; }
  double GetCierre(long, int) override { return 0; }
  double GetApertura(long, int) override { return 0; }
  double GetHora(long, int) override { return 0; }
  double GetFecha(long, int) override { return 0; }
  double GetVolumen(long, int) override { return 0; }
  double GetInteresAbierto(long, int) override { return 0; }
  int GetNumFuentes() override {
    CSingleLock b(&m_Mutex, TRUE);
    return static_cast<int>(m_Entradas.size());
  }
  CFuenteDatos* GetFuenteEnPosicion(int i) override { return GetFuente(i); }
  tagENTRADA_FUENTE* GetEntradaEnPosicion(int i) override { return GetEntrada(i); }
  tagENTRADA_FUENTE* GetEntrada(int i) override {
    return i >= 0 && i < static_cast<int>(m_Entradas.size()) ? &m_Entradas[i] : nullptr;
  }
  CFuenteDatos* GetFuenteDeIndice(int i) override { return GetFuente(i); }
  int SetParametrosFuente(int i, CParametros* p) override {
    CFuenteDatos* f = GetFuente(i);
    return f != nullptr ? f->SetParametros(p) : 0;
  }
  int Abrir() override { return 1; }
  int Cerrar() override { return 1; }
  int GetListaFuentes(CArray<tagFUENTE_DATOS>*, int) override { return 0; }
  int GetDependientes(int, CUIntArray*) override { return 0; }
  BOOL EsIdCatalogo(int, int) override { return FALSE; }
  BOOL EsClase(int i, int c) override { return i == 1 && c == CLASE_SISTEMA; }
  int CalcularConDependientes(int i, long a, long b, int modo, BOOL) override { return CalcularFuente(i, a, b, modo); }
  int CalcularObjeto(CFuenteDatos*, long, long, int) override { return 0; }
  void AbrirBaseDatos(CString, int) override {}
  void RegistrarFuente(int) override {}
  void CerrarBaseDatos(CString, int) override {}
  void DesRegistrarFuente(int) override {}
  void SetCompresionFija(BOOL) override {}
  BOOL GetCompresionFija() override { return FALSE; }
  void SetValoresCompresionFija(int, int) override {}
  void RecargarFuente(int) override {}
  CMutex* GetMutex() override { return &m_Mutex; }
  BOOL CopiarEntrada(int i, tagENTRADA_FUENTE& copia) override {
    CSingleLock b(&m_Mutex, TRUE);
    if (i < 0 || i >= static_cast<int>(m_Entradas.size()) || !m_Entradas[i].EnUso) return FALSE;
    copia = m_Entradas[i];
    return TRUE;
  }

private:
  int Agregar(CFuenteDatos* f, int clase) {
    CSingleLock b(&m_Mutex, TRUE);
    if (m_pPrecios == nullptr) m_pPrecios = f;
    tagENTRADA_FUENTE e;
    e.Indice = static_cast<int>(m_Entradas.size());
    e.Fuente = f;
    e.Clase = clase;
    f->SetIDFuente(e.Indice);
    m_Entradas.push_back(e);
    return e.Indice;
  }
  CMutex m_Mutex;
  CFuenteDatos* m_pPrecios = nullptr;
  std::deque<tagENTRADA_FUENTE> m_Entradas;
};

// The chart as the optimizer sees it: only its data-source manager.
class CGraficoCruce : public CAdmGraficoAbstract {
public:
  explicit CGraficoCruce(CAdmFuentesAbstract* adm) : m_pAdm(adm) {}
  CAdmFuentesAbstract* GetAdmFuentes() override { return m_pAdm; }
  CYrbEV* GetEspacioVirtual() override { return nullptr; }
  int GetNumDatasGraficos() override { return 1; }
  int GetCompresionEV() override { return 1; }
  int GetTipoCompresionEV() override { return 0; }

private:
  CAdmFuentesAbstract* m_pAdm;
};
