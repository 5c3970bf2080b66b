// CFuenteMemoria: a price series held in memory, the source of the tests, of the developer tools
// and of every program that reads bar files (see barcsv.h).
//
// Fields of GetDatos: 0 close, 1 high, 2 low, 3 open, 4 volume, 5 date (YYYYMMDD) and 6 time (HHMM),
// both in the int view, 7 open interest, and two derived prices: 8 "Centro" = (high + low) / 2 and
// 9 "Media" = (high + low + close) / 3. A derived price of a bar where high, low or close is the
// no-value marker is the marker. Any other field, a bar outside the series or a line other than 0
// answers the marker.
//
// The series is end of day (source type 129, time 0 on every bar) or intraday (type 130). It holds
// its own virtual space, the dates and times of its bars, handed out by GetEV() (until another is
// set) and kept in step with the bars. A real-time feed appends bars (Anadir) or rewrites the last
// one (SetBarra).
//
// Shown as point and figure, line break or box blocks (SetTipoRepGraf), line 1000 answers the
// columns or blocks built from its bars (fuentedatos.h); a tick on the last bar rebuilds only their
// tail.
#pragma once

#include "base/cstring.h"
#include "yrbcore/fuentedatos.h"

#include <vector>

// One bar of a price series.
struct tagBARRA {
  long Fecha = 0;  // YYYYMMDD
  long Hora = 0;   // HHMM; 0 for end-of-day bars
  double Apertura = 0.0;
  double Maximo = 0.0;
  double Minimo = 0.0;
  double Cierre = 0.0;
  double Volumen = 0.0;
  double InteresAbierto = 0.0;
};

// Derived price codes of a price source.
enum : int { CAMPO_CENTRO = 8, CAMPO_MEDIA = 9 };

class CFuenteMemoria : public CFuenteDatos {
  DECLARE_DYNAMIC(CFuenteMemoria)
public:
  explicit CFuenteMemoria(BOOL bIntradia = FALSE, const CString& nombre = CString("Memoria"));
  ~CFuenteMemoria() override;

  BOOL EsIntradia() const { return GetTipoFuente() == FUENTE_INTRADIARIA; }

  void Reservar(int nBarras);
  void Vaciar();
  // Appends one bar at the end of the series.
  void Anadir(const tagBARRA& barra);
  // Appends a whole series.
  void Anadir(const std::vector<tagBARRA>& barras);
  // Appends bars whose open, high, low and close are all the given value (volume 0), on
  // consecutive calendar days after the last bar (from 20000103 on an empty series): a convenience
  // for tests of one price field.
  void AnadirCierres(const std::vector<double>& cierres);
  // Rewrites bar i (the real-time update of the last bar); FALSE outside the series.
  BOOL SetBarra(int i, const tagBARRA& barra);
  // Bar i (an empty bar outside the series).
  tagBARRA GetBarra(int i) const;
  int GetNumBarras() const { return static_cast<int>(m_Cierre.size()); }
  // The stored array of a field 0 to 4 or 7 (a plain view for measurements), null otherwise.
  const double* GetCampo(int nCampo) const;
  // A count that moves on every change to the bars (a bar appended or rewritten, the series
  // emptied or its room reserved): a reader that kept the stored arrays (GetSerieContigua) and
  // the count of bars may go on using them while the count is the one it saw.
  unsigned GetCambios() const { return m_nCambios; }

  // The date (YYYYMMDD) a number of calendar days after another (Gregorian calendar).
  static long SumarDias(long lFecha, int nDias);
  // The days from 1970-01-01 to a date (YYYYMMDD), negative before it.
  static long DiasDesde1970(long lFecha);

  int GetTotalDatos(int nLinea) override;
  // The count of a price series is the number of its bars: nothing to declare.
  void SetTotalDatos(int nTotal, int nReservado) override;
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  // Fields 0 to 4 and 7 of line 0 are stored arrays.
  const double* GetSerieContigua(int nCampo, int nLinea) override;
  void SetEspacioVirtual(CYrbEV* pEV) override;

  // The stored dates and times (no times while every bar's time has been 0).
  BOOL GetFechasContiguas(const long*& pFechas, const long*& pHoras) override;
  // The stored arrays.
  BOOL GetBarrasRepresentacion(tagBARRAS_REP& barras) override;

protected:
  // Dates and times of line 0 (and 1000) read from the stored arrays.
  int CompararFecha(long lBarra, long lFecha, long lHora, int nLinea) override;

private:
  void Sincronizar();
  // Appends one bar to the fields and the virtual space (the hour kept only on an intraday series).
  void Poner(const tagBARRA& b, bool intradia);

  std::vector<long> m_Fecha, m_Hora;
  bool m_bHorasCero = true;  // no bar has had a time other than 0 since the series was emptied
  std::vector<double> m_Apertura, m_Maximo, m_Minimo, m_Cierre, m_Volumen, m_Interes;
  CYrbEV m_EV;
  unsigned m_nCambios = 0;
};
