// PainbarApp: the automation object of a user paint bar or study (kind 2; IDrwUserApp over
// IUserApp): the paint calls, each a paint record of the owner (painbarvba.h).
#pragma once

#include "vbahost/userapp.h"

class CPainbarVba;

class PainbarApp : public CUserAppBase {
public:
  explicit PainbarApp(CPainbarVba* pPainbar);
  ~PainbarApp() override;
  static const orv::com::ClassInfo& Class();

  CPainbarVba* GetPainbar() const { return m_pPainbar; }

private:
  CPainbarVba* m_pPainbar;
};
