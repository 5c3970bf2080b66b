// The search dialogs' link object.
#include "quotesheets/enlacebusqueda.h"

#include "quotesheets/dlgbusquedasimbolos_comun.h"

IMPLEMENT_DYNAMIC(CEnlaceBusqueda, CObjectYrb)

st_valor_comunic orv::busqueda::Respuesta(long lBusqueda, const char* pszCodigo, const char* pszNombre,
                                          const char* pszLetra, int nDecimales) {
  // The null test comes before the dereference, so a null or empty kind text gives 'V', while "FX"
  // gives 'F'. Null code and name texts become empty ones below.
  const char letra = (pszLetra && *pszLetra) ? *pszLetra : 'V';
  // The record's fields cut the texts to their widths.
  return orv::tablas::ValorComunic(static_cast<int>(lBusqueda), pszCodigo ? pszCodigo : "", pszNombre ? pszNombre : "",
                                   letra, nDecimales);
}

// Search ids are not compared here: an answer to an earlier search is passed on too, with its id
// in the record.
void CEnlaceBusqueda::OnSimboloEncontradoAck(long lBusqueda, const char* pszCodigo, const char* pszNombre,
                                             const char* pszLetra, int nDecimales) {
  if (m_pDialogo) m_pDialogo->InsertaNuevoSimbolo(orv::busqueda::Respuesta(lBusqueda, pszCodigo, pszNombre, pszLetra, nDecimales));
}

void CEnlaceBusqueda::OnError(int nCodigo, long lBusqueda, const char* pszDetalle) {
  // The cast only fits the dialog's void* parameter; the text is still the caller's constant and
  // must not be written through it.
  if (m_pDialogo) m_pDialogo->OnError(nCodigo, static_cast<int>(lBusqueda), const_cast<char*>(pszDetalle));
}

void CEnlaceBusqueda::SetTotalSimbolosEncontrados(long lBusqueda, long lTotal) {
  if (m_pDialogo) m_pDialogo->SetSimbolosEncontrados(lBusqueda, lTotal);
}
