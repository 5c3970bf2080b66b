// CPainbarVba: the data source of a user paint bar. Its data are not output lines but paint
// records, one per paint call of the user's code (a bar, a point of a series, a top-and-bottom
// column or a candlestick), each with the date and time of the price bar it belongs to.
//
// Readers (the paint-bar chart object) take GetTotalDatos(0) records: GetDatosEx(i, 0) is record
// i, GetDatos(i, 5, line) and GetDatos(i, 6, line) its date and time, and SeekFecha(date, time, 1,
// 0) the first record at or after a date and time. The records stand in date and time order.
//
// There is one record per (bar, line number), the records ordered by bar and then line number: a
// paint call for a bar and line that has a record replaces it in place, so a range calculated
// again (a real-time update, an update of the last bars) rewrites its records instead of adding
// them once more. A full recalculation (mode 4096) and a provider shown in point and figure, line
// break or boxes start from no records.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "chartbase/admgraficoabstract.h"
#include "yrbcore/calculo.h"
#include "yrbcore/registropintura.h"
#include "vbahost/propietariovba.h"

class CPainbarVba : public CFuenteLineal, public CPropietarioVba {
  DECLARE_DYNAMIC(CPainbarVba)
public:
  // A linear source named "PainbarVba" (type -1) on the price series, not synchronisable, whose
  // source name is the catalog code.
  CPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pAdmGrafico,
              CFuenteDatos* pFuente);
  ~CPainbarVba() override;

  // The record count last published by ActualizarTotal.
  int GetTotalDatos(int nLinea) override;
  // The address of record lIndice; null outside the records.
  void* GetDatosEx(long lIndice, long lReservado) override;
  // One value of record nIndice by price field (the line is not read):
  //   field            kinds 0 and 3   kind 1   kind 2
  //   0 close          close           price    top
  //   1 high           high            price    top
  //   2 low            low             price    bottom
  //   3 open           open            price    bottom
  //   4 volume         0.0             0.0      0.0
  //   5 date, 6 time   the record's date and time in the int view
  //   any other        0
  // A record the source does not have answers the no-value marker.
  st_variable GetDatos(int nIndice, int nCampo, int nLinea) override;

  // The first published record whose (date, time) is at or after the given pair; -1 when none.
  // The last two arguments are the callers' constants (1, 0); this source reads neither.
  long SeekFecha(long lFecha, long lHora, int nModo, int nLinea) override;
  using CFuenteDatos::SeekFecha;  // the search by a virtual-space bar's start and end

  // A paint call: the record of the same bar and line number is replaced; otherwise the record
  // is inserted in its place. Answers its index.
  int Pintar(const tagREGISTRO_PINTURA& registro);
  // Publishes the record count (SetTotalDatos(records, 0)).
  void ActualizarTotal();
  // Forgets every record and publishes 0.
  void Vaciar();
  int GetNumRegistros() const { return static_cast<int>(m_Registros.GetSize()); }

  void PreCalcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  // Skipped while the request before is out or once the source is invalid; user code runs over
  // the range (from no records on a full recalculation or a special representation).
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  // Stores the list and hands it to user code; answers the valid flag.
  int SetParametros(const CParametros* pParametros) override;
  void SetStartBar(long lBarra);

  CFuenteDatos* GetFuentePropietaria() override { return this; }
  CThreadBase* CrearThread() override;
  // Worker, after a successful OnCalculateRange: the records are published.
  void DespuesDeCalcular() override { ActualizarTotal(); }

private:
  CArray<tagREGISTRO_PINTURA> m_Registros;
};
