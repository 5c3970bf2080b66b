#include "vbahost/sistemavba.h"

#include "vbahost/threadsvba.h"

IMPLEMENT_DYNAMIC(CSistemaVba, CSistema)

CSistemaVba::CSistemaVba(const CString& codigo, CFuenteDatos* pFuente, const CString& progId, int n,
                         CFuenteDatos* pEstadistica, CAdmGraficoAbstract* pAdmGrafico)
    : CSistema(pFuente, n, pEstadistica), CPropietarioVba(progId, pAdmGrafico) {
  SetNombreFuente(codigo);
}

CSistemaVba::~CSistemaVba() = default;

// ---- placeholder bodies: the user system's calculation is being built --------------------------
void CSistemaVba::Calcular(long, long, YrbModoEx) {}
int CSistemaVba::SetParametros(const CParametros* pParametros) { return CSistema::SetParametros(pParametros); }
CThreadBase* CSistemaVba::CrearThread() { return new CThreadSys; }
void CSistemaVba::DespuesDeCalcular() {}
