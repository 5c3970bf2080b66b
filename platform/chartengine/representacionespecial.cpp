#include "chartengine/representacionespecial.h"

#include "chartbase/admgraficoabstract.h"
#include "yrbcore/fuentedatos.h"

long SearchCorrectBar(CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente, long lBarraVirtual, long lBarra, int nLinea,
                      int nFlag) {
  CYrbEV* ev = pAdm != nullptr ? pAdm->GetEspacioVirtual() : nullptr;
  if (ev == nullptr || pFuente == nullptr || lBarraVirtual < 0 || lBarraVirtual >= ev->GetTotalBarrasEV()) return lBarra;
  const int linea = nLinea < 1000 ? nLinea + 1000 : nLinea;
  const long fecha = pAdm->GetFechaFinEV(lBarraVirtual), hora = pAdm->GetHoraFinEV(lBarraVirtual);
  // The position is the k-th of the axis at its date and time.
  const long primeraPosicion = pAdm->GetPosicionEV(fecha, hora, 0);
  const long k = primeraPosicion >= 0 ? lBarraVirtual - primeraPosicion : 0;
  const long primero = pFuente->SeekFecha(fecha, hora, 1, linea);  // the first element at or after it
  const long ultimo = pFuente->SeekFecha(fecha, hora, 0, linea);   // the last at or before it
  const bool alli = primero >= 0 && primero <= ultimo;  // elements of that very date and time
  if (alli && primero + k <= ultimo) return primero + k;
  if (nFlag == 0) return ultimo;
  if (!alli) return primero;
  return ultimo + 1 < pFuente->GetTotalDatos(linea) ? ultimo + 1 : -1;
}
