#include "vbahost/osciladorvba.h"

#include "vbahost/threadsvba.h"

IMPLEMENT_DYNAMIC(COsciladorVba, COscilador)

// ---- placeholder bodies: the user indicator is being built ------------------------------------

COsciladorVba::COsciladorVba(const CString& nombre, const CString& progId, CAdmGraficoAbstract* pAdmGrafico,
                             CFuenteDatos* pFuente)
    : COscilador("OsciladorVba", -1, pFuente, 0), CPropietarioVba(progId, pAdmGrafico) {
  SetNombreFuente(nombre);
}
COsciladorVba::~COsciladorVba() = default;
st_variable COsciladorVba::GetDatos(int nBarra, int nCampo, int nLinea) {
  return COscilador::GetDatos(nBarra, nCampo, nLinea);
}
int COsciladorVba::SetParametros(const CParametros* pParametros) { return COscilador::SetParametros(pParametros); }
void COsciladorVba::PreCalcular(long, long, YrbModoEx) {}
void COsciladorVba::Calcular(long, long, YrbModoEx) {}
void COsciladorVba::LimpiarLineas() {}
void COsciladorVba::SetValor(double, long, int) {}
void COsciladorVba::AjustarLinea(int, BOOL) {}
void COsciladorVba::SetStartBar(long) {}
CThreadBase* COsciladorVba::CrearThread() { return new CThreadOsc; }
