// The link object of a search dialog: hung below a caller that does not forward the feed's search
// answers itself, it receives them and passes them to its dialog. Without a dialog (after the
// dialog closed) it drops them.
#pragma once

#include "quotesheets/valorcomunic.h"
#include "yrbcore/objectyrb.h"

class CDlgBusquedaBase;

namespace orv::busqueda {
// A feed answer as a symbol record: the code cut to 22 and the name to 50 characters, the kind
// letter the first character of the kind text ("V" when it is empty), the decimals' low byte.
st_valor_comunic Respuesta(long lBusqueda, const char* pszCodigo, const char* pszNombre, const char* pszLetra,
                           int nDecimales);
}  // namespace orv::busqueda

class CEnlaceBusqueda : public CObjectYrb {
  DECLARE_DYNAMIC(CEnlaceBusqueda)
public:
  explicit CEnlaceBusqueda(CDlgBusquedaBase* pDialogo = nullptr) : m_pDialogo(pDialogo) {}

  void SetDialogo(CDlgBusquedaBase* pDialogo) { m_pDialogo = pDialogo; }
  CDlgBusquedaBase* GetDialogo() const { return m_pDialogo; }

  void OnSimboloEncontradoAck(long lBusqueda, const char* pszCodigo, const char* pszNombre, const char* pszLetra,
                              int nDecimales) override;
  void OnError(int nCodigo, long lBusqueda, const char* pszDetalle) override;
  void SetTotalSimbolosEncontrados(long lBusqueda, long lTotal) override;

private:
  CDlgBusquedaBase* m_pDialogo;
};
