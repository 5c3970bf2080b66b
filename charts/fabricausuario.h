// CFabricaUsuario: what the user-programming library supplies to every data-source manager, the
// wrappers that run user code (user indicators, paint bars and trading systems, and the table
// macros of quote tables). That library sits above the charts, so it registers one object of its
// own at start-up (SetFabricaUsuario); while none is registered, user items and table macros are
// not made.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "chartbase/admgraficoabstract.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/parametros.h"

class CEstadistica;
class CMacroTabla;
class CListaTick;

class CFabricaUsuario {
public:
  virtual ~CFabricaUsuario();

  // The wrappers of the three kinds of user item, their worker threads not started yet; null when
  // one cannot be made. The trading-system wrapper is given the statistics object the manager made
  // for it (a CEstadistica on no source) and deletes it with itself; when no wrapper is made, the
  // statistics stay the caller's.
  virtual CFuenteDatos* CrearOsciladorVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                          CFuenteDatos* pEntrada) = 0;
  virtual CFuenteDatos* CrearPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                        CFuenteDatos* pEntrada) = 0;
  virtual CFuenteDatos* CrearSistemaVba(const CString& codigo, CFuenteDatos* pEntrada, const CString& progId,
                                        int nReservado, CEstadistica* pEstadistica, CAdmGraficoAbstract* pGrafico) = 0;
  // Starts a wrapper's worker thread, which creates the user project's object: nonzero when that
  // succeeded, 0 when the thread did not start or the object was not made.
  virtual int IniciarThread(CFuenteDatos* pEnvoltorio) = 0;

  // A quote table's macro (ProgID of the table project, the chart, the owning grid), its start
  // (nonzero when started), its parameters (copied into the macro) and its deletion.
  virtual CMacroTabla* CrearTablaVba(const CString& progId, CAdmGraficoAbstract* pGrafico, CListaTick* pTabla) = 0;
  virtual int IniciarThread(CMacroTabla* pMacro) = 0;
  virtual void SetParametros(CMacroTabla* pMacro, const CParametros* pParametros) = 0;
  virtual void BorrarMacroTabla(CMacroTabla* pMacro) = 0;
};

// The registered factory (null: none). Set it before the first request and keep it alive while
// any manager may use it.
void SetFabricaUsuario(CFabricaUsuario* pFabrica);
CFabricaUsuario* GetFabricaUsuario();

// While one lives on a thread, the user items that managers make there are the user's own request
// (an insertion from the menus): an item of the same project that failed on the chart before does
// not hand its failure on to them, they run (and report anew if they fail again).
class CPeticionUsuario {
public:
  CPeticionUsuario();
  ~CPeticionUsuario();
  CPeticionUsuario(const CPeticionUsuario&) = delete;
  CPeticionUsuario& operator=(const CPeticionUsuario&) = delete;
  // Whether the current thread is inside one.
  static bool Activa();
};
