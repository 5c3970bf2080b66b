// The automation objects user code calls through APP: one per worker thread, made by the thread
// of its kind. CUserAppBase holds what the four kinds share (IUser and IUserApp over the
// descriptors of com/userlibs.h): the resolution of data identifiers, the data user code
// requested, the current and start bar, ShouldTerminate, prices and dates. The kinds add their
// own interface: OsciladorApp (indicators, osciladorapp.h), SistemaApp (systems, sistemaapp.h),
// PainbarApp (paint bars and studies, painbarapp.h).
//
// Identifiers. 0 is the owner's main input; 1..10000 the chart's series number identifier - 1,
// aligned to the current bar through the virtual space; above 10000 the manager's entry
// identifier - 10001 (data requested by user code); negative ones resolve to nothing.
//
// Every member runs on the worker while user code handles an event; none lets an exception
// escape: a failure becomes error information, and a result is always set (NullValue, -1 or
// Empty).
#pragma once

#include <atomic>
#include <vector>

#include "base/cstring.h"
#include "base/types.h"
#include "com/dispatch.h"

class CFuenteDatos;
class CAdmGraficoAbstract;
class CAdmFuentes;
class CPropietarioVba;

inline constexpr double kNullValue = 2147483647.0;

struct tagDATO_SOLICITADO {
  int nDataName = 0;  // catalog id x 1000 of a requested calculation, 0 for a symbol
  int nEntrada = 0;   // the manager's entry
  int nId = 0;        // nEntrada + 10001
  // What was asked, so that an identical request returns the identifier already held.
  long lPadre = 0;
  CString clave;
};

class CUserAppBase : public orv::com::DispatchObject {
public:
  // 0 system, 1 indicator, 2 paint bar or study (3 tables: never made here).
  CUserAppBase(const orv::com::ClassInfo& info, int nTipo);
  ~CUserAppBase() override;

  void SetTipo(int nTipo) { m_nTipo = nTipo; }
  int GetTipo() const { return m_nTipo; }
  // The owner (its main input is the first provider of GetFuentePropietaria()) and the chart.
  void SetPropietario(CPropietarioVba* pPropietario);
  void SetAdministrador(CAdmGraficoAbstract* pAdmGrafico) { m_pAdmGrafico = pAdmGrafico; }
  CPropietarioVba* GetPropietario() const { return m_pPropietario; }
  CAdmGraficoAbstract* GetAdministrador() const { return m_pAdmGrafico; }
  // The chart's data-source manager (null without one).
  CAdmFuentes* GetFuenteManager() const;
  // The owner's main input (identifier 0).
  CFuenteDatos* GetEntradaPrincipal() const;

  // ---- IUserApp state ---------------------------------------------------------------------
  LONG GetShouldTerminate() const { return m_lShouldTerminate.load(std::memory_order_relaxed); }
  void SetShouldTerminate(LONG l) { m_lShouldTerminate.store(l, std::memory_order_relaxed); }
  long GetCurrentBar();
  void SetCurrentBar(long lBarra);
  long GetStartBar();
  void SetStartBar(long lBarra);

  // ---- the kinds' hooks -------------------------------------------------------------------
  virtual void AntesDeCambiarBarra() {}
  virtual void DespuesDeCambiarBarra() {}
  virtual CFuenteDatos* Resolver(long lId);

  // The price field of line nLinea (1-based) BarsAgo back of the identified data; NullValue when
  // it does not resolve or the bar lies outside the data.
  double GetValor(long lId, long lBarsAgo, int nCampo, int nLinea);
  long MaxOffset();
  // Before a calculate-range that is not a full recalculation / before OnInitCalculate and at
  // the end: the requested data.
  void RecalcularSolicitados(long lPrimera, long lUltima);
  void LiberarSolicitados();
  const std::vector<tagDATO_SOLICITADO>& GetSolicitados() const { return m_Solicitados; }

  // The descriptors' common part bound on a builder (the kinds call it when they build their
  // class).
  template <class T>
  static void BindComunes(orv::com::ClassBuilder<T>& b);

protected:
  long m_lCurrentBar = 0;
  long m_lStartOffset = 0;
  std::atomic<LONG> m_lShouldTerminate{0};
  std::vector<tagDATO_SOLICITADO> m_Solicitados;
  int m_nTipo = -1;
  CPropietarioVba* m_pPropietario = nullptr;
  CAdmGraficoAbstract* m_pAdmGrafico = nullptr;
};
