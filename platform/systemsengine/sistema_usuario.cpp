// What user systems call of the engine.
// (placeholder bodies: being built)
#include "systemsengine/funcionessistemas.h"
#include "systemsengine/sistema.h"

void CSistema::BorrarOrdenesBarraInacabada(int) {}
void CSistema::ComprobandoOrdenesAperturaRT(int) {}
void CSistema::SubirTodasAlertas() {}
int CSistema::BorrarPosiciones(LPARAM) { return 0; }
COleVariant CSistema::GetStk(int, int) { return COleVariant(); }
CFuncionesSistemas& CSistema::GetFunciones() {
  if (!m_pFunciones) m_pFunciones = std::make_unique<CFuncionesSistemas>(this);
  return *m_pFunciones;
}
