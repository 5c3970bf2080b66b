#include "vbahost/propietariovba.h"

#include "vbahost/dlgespera.h"
#include "vbahost/threadbase.h"
#include "yrbcore/fuentedatos.h"

// ---- placeholder bodies: the owner protocol is being built ----------------------------------

CPropietarioVba::CPropietarioVba(const CString& progId, CAdmGraficoAbstract* pAdmGrafico)
    : m_strProgID(progId), m_pAdmGrafico(pAdmGrafico) {}
CPropietarioVba::~CPropietarioVba() = default;
int CPropietarioVba::IniciarThread() { return 0; }
int CPropietarioVba::PostCalculateRange(long, long) { return 0; }
int CPropietarioVba::PostSetParametros() { return 0; }
void CPropietarioVba::Esperar() {}
void CPropietarioVba::Avisar() {}
void CPropietarioVba::DetenerThread() {}
CString CPropietarioVba::GetNombreEspera() { return m_strProgID; }
