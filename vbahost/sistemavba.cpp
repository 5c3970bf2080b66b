#include "vbahost/sistemavba.h"

IMPLEMENT_DYNAMIC(CSistemaVba, CSistema)

CSistemaVba::CSistemaVba(const CString& codigo, CFuenteDatos* pFuente, const CString& progId, int n,
                         CFuenteDatos* pEstadistica, CAdmGraficoAbstract* pAdmGrafico)
    : CSistema(pFuente, n, pEstadistica), m_strProgID(progId), m_pAdmGrafico(pAdmGrafico) {
  SetNombreFuente(codigo);
}

CSistemaVba::~CSistemaVba() = default;
