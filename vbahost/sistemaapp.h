// SistemaApp: the automation object of a user trading system (kind 0; ISysUserApp over
// IUserApp): orders, positions and statistics besides the common members (userapp.h). The
// pending orders are checked around every move of the current bar (outside real time).
#pragma once

#include "vbahost/userapp.h"

class CSistemaVba;

class SistemaApp : public CUserAppBase {
public:
  explicit SistemaApp(CSistemaVba* pSistema);
  ~SistemaApp() override;
  static const orv::com::ClassInfo& Class();

  void AntesDeCambiarBarra() override;
  void DespuesDeCambiarBarra() override;

  CSistemaVba* GetSistema() const { return m_pSistema; }

private:
  CSistemaVba* m_pSistema;
};
