// CTablaVba: the table macro a quote grid gets for a table project. Table projects can be
// written and compiled, but tables run no user code yet: starting one tells the user so
// ("Esta característica estará plenamente disponible en futuras versiones de Orvantis.") and
// fails, so no table keeps a macro.
#pragma once

#include "base/cstring.h"
#include "quotesheets/macrotabla.h"

class CAdmGraficoAbstract;
class CListaTick;

class CTablaVba : public CMacroTabla {
  DECLARE_DYNCREATE(CTablaVba)
public:
  CTablaVba(const CString& progId, CAdmGraficoAbstract* pAdmGrafico, CListaTick* pTabla);
  ~CTablaVba() override;

  // Shows the message above (a modal box: the request waits for the user) and answers 0: no
  // thread, no runtime.
  int IniciarThread();
  CAdmGraficoAbstract* GetAdmGrafico() const { return m_pAdmGrafico; }
  CString GetProgID() const { return m_strProgID; }

protected:
  CTablaVba();

private:
  CString m_strProgID;
  CAdmGraficoAbstract* m_pAdmGrafico = nullptr;
};

inline constexpr const char* kTextoTablaNoDisponible =
    "Esta característica estará plenamente disponible en futuras versiones de Orvantis.";
