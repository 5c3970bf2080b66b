// The price series of the price-data folder: CSvrDatosINT (intraday, from the minute file ".min")
// and CSvrDatosFD (end of day, from the daily file ".fd") of one symbol (lectorprecios.h tells
// where the files lie and how damaged lines are treated).
//
// A server is made with a copy of the symbol record, then given its compression (SetCompresion,
// SetTipoCompresion) and date range (SetFechaInicial, SetFechaFinal) and loaded with Cargar (the
// data folder, "<dir>/Livaro/Datos/"). Loading keeps the bars whose date lies in the range (a
// bound that is not a valid date after 1899-12-30 bounds nothing), compresses them
// (compresion.h) and replaces the series. A file that cannot be read leaves the series empty; a
// file with damaged lines gives its good bars. Either is written to the error log, and the last
// reading's outcome stays available (GetLectura). Loading again reads the file again.
//
// The series answers GetDatos like CFuenteMemoria (fields 0 to 9) on every line: a price series
// has one line, and its consumers read it under the line the data-source manager gives them. A
// file of the breadth form gives a market-breadth series: advances, declines and their volumes in
// the fields CAMPO_AVANCES, CAMPO_DESCENSOS, CAMPO_VOLUMEN_AVANCES and CAMPO_VOLUMEN_DESCENSOS,
// which the market-breadth indicators read (GetLectura().nForma tells which form was read).
// Calcular does nothing and every line is valid. The server for ticks does not exist: a request
// for ticks makes no series.
//
// Live prices. A price series takes the ticks of its symbol (OnTicks; ticks of other codes are
// passed over) and keeps its last bar up to date, by the periods of the compression it was
// loaded with (compresion.h, CPeriodos):
//   - intraday (CSvrDatosINT): a trade is the group of fields 1 (last price), 9 (volume of the
//     last trade) and 5 (time) that arrive together; a field that comes again starts the next
//     trade. The trade falls on today's date at its time (HH:MM[:SS], or HHMM[SS]), or on the day
//     before when its time is more than twelve hours after the clock's (a trade of 23:59 that
//     arrives after midnight); a trade that brings no time takes the last time the feed gave, or
//     the clock's before any came. The bar
//     whose period holds it takes the price as its close, widens its high and low and adds the
//     volume; a later period opens a new bar at the price (the open interest carried over). A
//     volume without a price trades at the last close.
//     The data server's bar of the minute it trades (field 102, a line of the bar file,
//     "YYYYMMDD,HHMM,open,high,low,close,volume,..."), which it sends a client that opened an
//     intraday database, holds every trade of that minute so far: it takes the place of what the
//     series holds of that minute (the trades that reached it since it registered) in the bar of
//     its period, or opens the minute; a later trade adds to it as to any minute. So a chart opened,
//     or switched to minutes, part-way through a minute shows the same bar as one that was open
//     before it.
//   - end of day (CSvrDatosFD): today's daily bar is the day that every end-of-day series of the
//     symbol shares (diavivo.h): the file's last bar merged with the data server's day values
//     (fields 19, 18 and 17: open, high and low), every trade (field 1) and the day's volume
//     (field 14), by one rule, so that every chart shows the same day and its range never
//     narrows. A series loaded while others hold the day starts from it. Today's bar is the
//     series' last bar, or, in periods of several days, weeks or months, joins the days before it
//     in the last bar. The data server's bar of the day so far (field 101, "YYYYMMDD,,open,...")
//     that answers a daily database opened goes into the shared day too (diavivo.h Servidor), so a
//     chart opened part-way through a minute has the trades of that minute the file lacks.
// A tick whose value is no number (the text decides; a tick without text carries its number),
// is the no-value marker, a negative volume or a time that is no time of day changes nothing, and
// so do fields the series does not use. A moment before the series' last bar changes nothing, and
// neither does a day after the end of the date range loaded.
// A breadth series of end of day takes the day's counts so far as its symbol's ticks carry them,
// each as it is (they may fall as well as rise): 18 (advancing issues), 17 (declining issues),
// 14 (their volume) and 36 (the declining issues' volume) make today's bar (a field that has not
// come yet keeps its value, 0 on a new day), which joins the days before it in periods of several
// days by the sums of breadth bars. An intraday breadth series takes no ticks.
// Once per batch that changed the series, it notes the update (GetLastStatus: today and the
// clock's time of day in seconds) and asks its parent for a real-time calculation
// (OnNeedCalculate with the date and time of the first bar changed, mode YRB_MODO_TIEMPOREAL);
// the batch then goes on to the objects linked below it. A new bar may move the arrays that
// GetSerieContigua and GetFechasContiguas handed out: ask again after the notification.
// Everything runs on the thread that delivers the ticks, as loading does.
#pragma once

#include "base/cstring.h"
#include "base/datetime.h"
#include "externallink/compresion.h"
#include "externallink/diavivo.h"
#include "externallink/lectorprecios.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/simbolo.h"

#include <functional>
#include <memory>
#include <vector>

class CSvrDatos : public CFuenteMemoria {
  DECLARE_DYNAMIC(CSvrDatos)
public:
  ~CSvrDatos() override;

  // The symbol record (n = 0); null for any other n.
  tagSIMBOLO* GetSimbolo(int n) override;
  void Cargar(CString carpeta) override;
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  const double* GetSerieContigua(int nCampo, int nLinea) override;

  void OnTicks(CArrayTick& ticks) override;

  // The outcome of the last Cargar and the file it read.
  const tagLECTURA_PRECIOS& GetLectura() const { return m_Lectura; }
  const std::string& GetRuta() const { return m_Ruta; }

  // The clock that tells today's date (and the time of a trade before the feed gave one): the
  // local time unless set.
  void SetReloj(std::function<COleDateTime()> reloj) { m_Reloj = std::move(reloj); }

protected:
  CSvrDatos(const tagSIMBOLO& simbolo, BOOL bIntradia, const char* pszExtension);

  // Takes what live updates need of the bars just read (in order, in the date range, before
  // compression); m_Periodos is already set.
  virtual void PrepararVivo(const std::vector<tagBARRA>& barras);
  // After the series was loaded: the live state it joins.
  virtual void TrasCargar() {}
  // Applies the ticks of the series' code to the series at today's date lHoy (YYYYMMDD) and the
  // clock's time lAhora (HHMM); TRUE when a bar changed, with the first one's date and time.
  virtual BOOL AplicarTicks(const CArrayTick& ticks, long lHoy, long lAhora, tagFECHA_HORA& primera) = 0;

  BOOL EsDelSimbolo(const tagTICK& t) const { return t.Simbolo == m_strCodigo; }
  const CString& GetCodigo() const { return m_strCodigo; }
  // FALSE for a day after the end of the date range loaded.
  BOOL EnRango(long lFecha) const { return m_lHasta == 0 || lFecha <= m_lHasta; }

  CPeriodos m_Periodos;
  int m_nFechasUltima = 0;  // trading dates the last bar holds

private:
  tagSIMBOLO m_Simbolo;
  CString m_strCodigo;
  const char* m_pszExtension;
  tagLECTURA_PRECIOS m_Lectura;
  std::string m_Ruta;
  long m_lHasta = 0;  // the end of the date range loaded (YYYYMMDD), 0 when open
  std::function<COleDateTime()> m_Reloj;
};

class CSvrDatosINT : public CSvrDatos {
  DECLARE_DYNAMIC(CSvrDatosINT)
public:
  // Minute bars compressed to nCompresion minutes (the compression can be changed before Cargar).
  CSvrDatosINT(tagSIMBOLO simbolo, int nCompresion);

  // Fills the series from its file without losing what the live ticks built: the file is read
  // again (as Cargar reads it, same range and compression) and each of its bars whose period the
  // series lacks goes in, in time order; a period the series holds keeps its bar. The bars a data
  // server wrote while the connection was away come in this way. Returns the bars added. A series
  // never loaded, or a file that cannot be read, is loaded as Cargar does (its bars count as added
  // when it read).
  int Completar(CString carpeta);

protected:
  void PrepararVivo(const std::vector<tagBARRA>& barras) override;
  BOOL AplicarTicks(const CArrayTick& ticks, long lHoy, long lAhora, tagFECHA_HORA& primera) override;

private:
  // One trade at (lFecha, lHora); bPrecio clear: at the last close.
  BOOL Operar(BOOL bPrecio, double dPrecio, double dVolumen, long lFecha, long lHora, tagFECHA_HORA& fecha);
  // A minute into the bar of its period: a trade's (added to the minute) or, with bSustituir, the
  // data server's bar of the minute so far (taking the place of what the series holds of it).
  // TRUE when the series changed, with the date and time of the bar.
  BOOL PonerMinuto(tagBARRA minuto, BOOL bSustituir, tagFECHA_HORA& fecha);

  long m_lHoraFeed = -1;  // the last time of day the feed gave (HHMM), -1 before any
  // The last bar as its minutes make it: the minute it is at, and the minutes of its period before
  // that one, gathered.
  BOOL m_bMinuto = FALSE;
  tagBARRA m_Minuto;
  BOOL m_bPrevias = FALSE;
  tagBARRA m_Previas;
};

class CSvrDatosFD : public CSvrDatos {
  DECLARE_DYNAMIC(CSvrDatosFD)
public:
  explicit CSvrDatosFD(tagSIMBOLO simbolo);

protected:
  void PrepararVivo(const std::vector<tagBARRA>& barras) override;
  void TrasCargar() override;
  BOOL AplicarTicks(const CArrayTick& ticks, long lHoy, long lAhora, tagFECHA_HORA& primera) override;

private:
  // Puts the shared day into the series when it differs from the one shown; TRUE when it did.
  BOOL PonerDia(const tagBARRA& dia, tagFECHA_HORA& primera);
  // A breadth series' ticks: today's counts.
  BOOL AplicarAmplitud(const CArrayTick& ticks, long lHoy, tagFECHA_HORA& primera);
  // Adds a later day to the days gathered before it: by the rule of the series' form.
  void Juntar(tagBARRA& base, const tagBARRA& b) const;

  std::shared_ptr<CDiaVivo> m_pDiaVivo;  // the day every end-of-day series of the symbol shows
  BOOL m_bDia = FALSE;   // m_Dia holds the last trading day's own bar
  tagBARRA m_Dia;
  BOOL m_bBase = FALSE;  // m_Base holds the days before it in the series' last bar
  tagBARRA m_Base;
};
