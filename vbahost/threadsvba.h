// The worker threads of the three kinds of user item (threadbase.h): each makes its kind's
// automation object, starts the runtime with the kind's event interface and handles the
// requests of its owner.
//   CThreadOsc  indicators   OsciladorApp, "Indicator"
//   CThreadSys  systems      SistemaApp,   "System"
//   CThreadBar  paint bars   PainbarApp,   "Study"
//
// A calculate-range request runs the same way for every kind (CalcularRango below): on a full
// recalculation the requested data are released and OnInitCalculate is raised, otherwise the
// requested data are brought up to the range; then OnCalculateRange(first, last). A failing event
// invalidates the owner and is reported (string 25524 or the user code's error); a successful one
// is followed by the owner's DespuesDeCalcular (the system's bar work, the study's record count).
// A cancelled event is a stop: nothing is reported and nothing follows it.
#pragma once

#include "vbahost/threadbase.h"

class CThreadOsc : public CThreadBase {
  DECLARE_DYNCREATE(CThreadOsc)
public:
  CThreadOsc();
  BOOL InitInstance() override;
  void OnCalculateRange() override;
  void OnSetParameters() override;
  HRESULT LanzarSetParameters(SAFEARRAY** ppLista) override;
};

class CThreadSys : public CThreadBase {
  DECLARE_DYNCREATE(CThreadSys)
public:
  CThreadSys();
  BOOL InitInstance() override;
  void OnCalculateRange() override;
  void OnSetParameters() override;
  HRESULT LanzarSetParameters(SAFEARRAY** ppLista) override;
};

class CThreadBar : public CThreadBase {
  DECLARE_DYNCREATE(CThreadBar)
public:
  CThreadBar();
  BOOL InitInstance() override;
  void OnCalculateRange() override;
  void OnSetParameters() override;
  HRESULT LanzarSetParameters(SAFEARRAY** ppLista) override;
};

// ---- what the three kinds share, on both sides ----------------------------------------------

// Worker: the calculate-range request of any kind (above).
void CalcularRango(CThreadBase& hilo);
// Worker: OnSetParameters raised with the parameter array, the array handed over as the event's
// ParamArray. S_OK, S_FALSE when cancelled, E_FAIL when user code failed or the array has no
// value form.
HRESULT LanzarParametros(CThreadBase& hilo, SAFEARRAY** ppLista);
// Worker: the parameter request of any kind: the array built and raised, then the answer.
void AplicarParametros(CThreadBase& hilo);

// GUI: whether the owner's request is still out (its thread busy, or the owner waiting).
bool PropietarioOcupado(const CPropietarioVba& propietario);
// GUI: before a calculate-range request, whether it starts afresh (OnInitCalculate); the thread
// is marked busy so that a request made meanwhile is refused.
void PrepararPeticion(CPropietarioVba& propietario, BOOL bReinit);
// GUI: the range user code runs over, within the input's bars (user code walks up to the last
// bar it is given; a chart's manager may end a range at its calendar's length, one past the
// input's last bar, and start a real-time pass there): a full recalculation is the whole series,
// another range is cut to the bars. False when the input has no bar.
bool AcotarRango(long& lPrimera, long& lUltima, long lBarras, BOOL bTotal);
// GUI: after the request: a thread that ended without taking it is busy no longer (a worker that
// still runs clears its busy flag itself when it answers).
void TerminarPeticion(CPropietarioVba& propietario);
