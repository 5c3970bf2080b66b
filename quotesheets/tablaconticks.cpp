#include "quotesheets/tablaconticks.h"

#include "symbols/campos.h"
#include "quotesheets/listatick.h"

IMPLEMENT_DYNAMIC(CTablaConTicks, CObjectYrb)

// Placeholder bodies.
CTablaConTicks::CTablaConTicks(std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                               std::shared_ptr<CAdmSimbolos> pSimbolos)
    : m_pCampos(std::make_unique<CAdmCampos>(RutaCampos())), m_pVendors(std::move(pVendors)),
      m_pMercados(std::move(pMercados)), m_pSimbolos(std::move(pSimbolos)) {}
CTablaConTicks::~CTablaConTicks() { delete m_pLista; }
void CTablaConTicks::Inicializate() {}
void CTablaConTicks::Serialize(CArchive&) {}
void CTablaConTicks::OnTicks(CArrayTick&) {}
void CTablaConTicks::OnSimboloEncontradoAck(long, const char*, const char*, const char*, int) {}
void CTablaConTicks::OnError(int, long, const char*) {}
void CTablaConTicks::VerificarRegistroSimbolo() {}
void CTablaConTicks::SetTotalSimbolosEncontrados(long, long) {}
void CTablaConTicks::NuevaFlotante(int, long) {}
CString CTablaConTicks::RutaCampos() { return CString(); }
