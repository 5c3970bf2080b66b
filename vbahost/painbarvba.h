// CPainbarVba: the data source of a user paint bar. Its data are not output lines but paint
// records, one per paint call of the user's code (a bar, a point of a series, a top-and-bottom
// column or a candlestick), each with the date and time of the price bar it belongs to.
//
// Readers (the paint-bar chart object) take GetTotalDatos(0) records: GetDatosEx(i, 0) is record
// i, GetDatos(i, 5, line) and GetDatos(i, 6, line) its date and time, and SeekFecha(date, time, 1,
// 0) the first record at or after a date and time. The records stand in date and time order.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "chartbase/admgraficoabstract.h"
#include "yrbcore/calculo.h"

#include <cstdint>

// Kinds of paint record.
enum TIPO_PINTURA : int {
  PINTURA_BARRA = 0,    // a bar: open, high, low, close
  PINTURA_SERIE = 1,    // a point of a series (line number = the series)
  PINTURA_COLUMNA = 2,  // a vertical column from a top to a bottom
  PINTURA_VELA = 3      // a candlestick: open, high, low, close
};

// One paint record: the kind, the line number, the bar it was painted on, and the values of its
// kind. The chart object reads the same layout. Colour -1 is the chart object's own colour.
struct tagREGISTRO_PINTURA {
  std::int32_t Tipo = PINTURA_BARRA;
  std::int32_t Linea = 0;
  std::int32_t Barra = 0;  // the main input's bar when the record was painted
  union {
    struct {  // kinds 0 and 3
      double Apertura, Maximo, Minimo, Cierre;
      std::int32_t Fecha, Hora, Color, Ancho;
    } Velas;
    struct {  // kind 1
      double Precio;
      std::int32_t Color, Fecha, Hora, Ancho;
    } Punto;
    struct {  // kind 2
      double Maximo, Minimo;
      std::int32_t Color, Fecha, Hora, Ancho;
    } Columna;
  };

  tagREGISTRO_PINTURA() : Velas{0.0, 0.0, 0.0, 0.0, 0, 0, -1, 1} {}
  // A record of kind 0 or 3, of kind 1 and of kind 2.
  static tagREGISTRO_PINTURA NuevaBarra(int tipo, int linea, int barra, double apertura, double maximo, double minimo,
                                        double cierre, int fecha, int hora, int color = -1, int ancho = 1);
  static tagREGISTRO_PINTURA NuevaSerie(int linea, int barra, double precio, int fecha, int hora, int color = -1,
                                        int ancho = 1);
  static tagREGISTRO_PINTURA NuevaColumna(int linea, int barra, double maximo, double minimo, int fecha, int hora,
                                          int color = -1, int ancho = 1);

  // The fields every kind has, wherever its block keeps them.
  std::int32_t GetFecha() const;
  std::int32_t GetHora() const;
  std::int32_t GetColor() const;
  std::int32_t GetAncho() const;
};

class CPainbarVba : public CFuenteLineal {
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

  // A paint call: among the records at the end of the array that belong to the same bar as the
  // new one, the one with its line number is replaced; otherwise the record is appended. Answers
  // its index.
  int Pintar(const tagREGISTRO_PINTURA& registro);
  // Publishes the record count (SetTotalDatos(records, 0)).
  void ActualizarTotal();
  // Forgets every record and publishes 0.
  void Vaciar();
  int GetNumRegistros() const { return static_cast<int>(m_Registros.GetSize()); }

  CString GetProgID() const { return m_strProgID; }
  CAdmGraficoAbstract* GetAdmGrafico() const { return m_pAdmGrafico; }

private:
  CArray<tagREGISTRO_PINTURA> m_Registros;
  CString m_strProgID;
  CAdmGraficoAbstract* m_pAdmGrafico;
};
