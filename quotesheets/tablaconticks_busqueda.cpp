// The symbol search dialog run for the table.
#include "quotesheets/tablaconticks.h"

#include "quotesheets/dlgbusquedasimbolos.h"

// The dialog searches through this object, whose feed answers, totals and errors reach it while
// it is open (tablaconticks.cpp). Closing it makes this object forget it before anything of it is
// destroyed.
int CTablaConTicks::SetDialogoBuscarSimbolos(CArrayValorComunic* pPreseleccion, int nModo) {
  if (!m_pVendors || !m_pMercados || !m_pSimbolos) return 2;
  CDlgBusquedaSimbolos dialogo(this, m_pVendors, m_pMercados, m_pSimbolos, nullptr, nModo, pPreseleccion, '*');
  dialogo.SetAlCerrar([this] { m_pDialogoBusqueda = nullptr; });
  m_pDialogoBusqueda = &dialogo;
  const int resultado = dialogo.DoModal();
  m_pDialogoBusqueda = nullptr;
  m_aResultados.RemoveAll();
  if (resultado == IDOK) {
    m_aResultados.Copy(*dialogo.GetSeleccionados());
    ComunicaSeleccion(dialogo.GetSeleccionados());
  }
  return resultado;
}
