// The real-time side of a quote table: a link object of the real-time feed that owns the table's
// grid (m_pLista) and the list of quote fields that names its columns. The grid registers and
// unregisters its symbols and starts its searches through it; the feed's ticks, search answers,
// answer counts and errors come back through it on the GUI thread.
//
// Hosts: the quote-table panel of a chart, the vertical ticker (which derives it) and the alerts
// document (which uses it without a grid). The host constructs the object, then the grid with this
// object as its feed, and stores the grid in m_pLista; from then on the object owns the grid.
//
// The instrument tables are the shared tables the data-server client hands out: the client swaps
// them when the server reloads its files, so they are held, never borrowed.
#pragma once

#include "quotesheets/valorcomunic.h"
#include "yrbcore/objectyrb.h"

#include <memory>

class CAdmCampos;
class CAdmDataVendor;
class CAdmMercados;
class CAdmSimbolos;
class CDlgBusquedaSimbolos;
class CListaTick;

class CTablaConTicks : public CObjectYrb {
  DECLARE_DYNAMIC(CTablaConTicks)
public:
  CTablaConTicks(std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                 std::shared_ptr<CAdmSimbolos> pSimbolos);
  ~CTablaConTicks() override;

  // Once the grid window exists: the quote-field names go to the grid, which lays out its default
  // columns.
  void Inicializate();

  void Serialize(CArchive& ar) override;
  void OnTicks(CArrayTick& ticks) override;
  void OnSimboloEncontradoAck(long lBusqueda, const char* pszCodigo, const char* pszNombre, const char* pszLetra,
                              int nDecimales) override;
  void OnError(int nCodigo, long lBusqueda, const char* pszDetalle) override;
  void VerificarRegistroSimbolo() override;
  void SetTotalSimbolosEncontrados(long lBusqueda, long lTotal) override;

  // Asks the host for a floating real-time window on one cell (event 0 of SubirEvento).
  virtual void NuevaFlotante(int nCol, long nFila);
  virtual void SetCodigoSimbolo(CString) {}
  virtual void ComunicaSeleccion(CArrayValorComunic*) {}

  // Runs the symbol search dialog (preselected symbols or null, mode 1 several symbols); while it
  // is open the feed's answers, totals and errors reach it (tablaconticks_busqueda.cpp). The
  // dialog's answer (IDOK, IDCANCEL), 2 when the instrument tables are missing.
  int SetDialogoBuscarSimbolos(CArrayValorComunic* pPreseleccion, int nModo);
  CArrayValorComunic* GetResultados() { return &m_aResultados; }
  // The open search dialog, or null.
  CDlgBusquedaSimbolos* GetDialogoBusqueda() const { return m_pDialogoBusqueda; }
  CAdmCampos* GetCampos() const { return m_pCampos.get(); }
  // The path of the quote-field list: profile "Path"/"Campos", by default
  // Datos/General/campos.txt below the application directory.
  static CString RutaCampos();

  // Lookups in the grid's code index that the last tick batch made (consecutive ticks of one code
  // share one).
  int GetBusquedasUltimoLote() const { return m_nBusquedasUltimoLote; }

  CListaTick* m_pLista = nullptr;

protected:
  int m_nBusquedasUltimoLote = 0;

  CArrayValorComunic m_aResultados;
  // ---- the open search dialog (tablaconticks_busqueda.cpp) ----
  // The dialog SetDialogoBuscarSimbolos runs, while it is open (null once it starts closing).
  CDlgBusquedaSimbolos* m_pDialogoBusqueda = nullptr;
  // ----
  std::unique_ptr<CAdmCampos> m_pCampos;
  std::shared_ptr<CAdmDataVendor> m_pVendors;
  std::shared_ptr<CAdmMercados> m_pMercados;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;
};
