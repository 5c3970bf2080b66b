// The worker threads of the three kinds of user item (threadbase.h): each makes its kind's
// automation object, starts the runtime with the kind's event interface and handles the
// requests of its owner.
//   CThreadOsc  indicators   OsciladorApp, "Indicator", host key "...\Vba\Osciladores"
//   CThreadSys  systems      SistemaApp,   "System",    host key "...\Vba\Sistemas"
//   CThreadBar  paint bars   PainbarApp,   "Study",     host key "...\Vba\Painbars"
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
