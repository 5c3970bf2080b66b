// The column or block of a series shown as point and figure, line break or box blocks that stands
// at a position of the chart's axis.
//
// While a price series shows columns or blocks (CFuenteDatos::IsSpecialCompresion), the chart
// gives each of them a position at the date and time of the bar that completed it (line 1000 of the
// series), and a bar that completed several blocks gives them several positions at one date and
// time. A search by date (CFuenteDatos::SeekFecha on line 1000 + n) then finds the first or the
// last of them, and SearchCorrectBar tells which one stands at the position: the painting walk and
// the hit test of a series both ask it.
//
//   long s = fuente->SeekFecha(fecha, hora, 1, 1000);
//   if (s >= 0 && fuente->IsSpecialCompresion(-1)) s = SearchCorrectBar(adm, fuente, v, s, 1000, 1);
#pragma once

class CAdmGraficoAbstract;
class CFuenteDatos;

// The element (column or block) of line nLinea of pFuente (1000 + n; n alone means the same) at
// position lBarraVirtual of pAdm's axis: the k-th element of the position's date and time when the
// position is the k-th of the axis at that date and time. Where no element of the source stands at
// the position (the axis holds another series' dates, or the source has fewer elements at that date
// and time than the axis has positions): with nFlag 1 the first element after it, with nFlag 0 the
// last one before it, -1 when there is none. lBarra (the caller's search by date) is answered as it
// is when the position is outside the axis or an argument is null.
long SearchCorrectBar(CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente, long lBarraVirtual, long lBarra, int nLinea,
                      int nFlag);
