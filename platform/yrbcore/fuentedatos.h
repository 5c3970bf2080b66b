// CFuenteDatos: a data source, a series over bars with output lines, and its virtual space CYrbEV.
//
// Values. GetDatos (bar, field, line) answers an st_variable. Price fields: 0 close, 1 high, 2 low,
// 3 open, 4 volume, 5 date, 6 time, 7 open interest (dates and times as ints in the first 32 bits).
// A bar, field or line that the source does not have answers the no-value marker YRB_SIN_VALOR; so
// does a bar without a value.
//
// Source type numbers (GetTipoFuente): 129 end of day, 130 intraday, 131 ticks; a calculation
// object carries its catalog id (1 to 139 built in, 10000 and above for user items).
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/object.h"
#include "base/sync.h"
#include "base/types.h"
#include "yrbcore/objectyrb.h"
#include "yrbcore/parametros.h"
#include "yrbcore/representacion.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <memory>
#include <vector>

struct tagSIMBOLO;  // the symbol record of the symbol database
class CFuenteDatos;

// Source types of the price series.
inline constexpr long FUENTE_DIARIA = 129;
inline constexpr long FUENTE_INTRADIARIA = 130;
inline constexpr long FUENTE_TICKS = 131;
inline constexpr long FUENTE_USUARIO = 10000;  // first id of the user items of the catalog

// Price fields of GetDatos.
enum : int {
  CAMPO_CIERRE = 0,
  CAMPO_MAXIMO = 1,
  CAMPO_MINIMO = 2,
  CAMPO_APERTURA = 3,
  CAMPO_VOLUMEN = 4,
  CAMPO_FECHA = 5,
  CAMPO_HORA = 6,
  CAMPO_INTERES_ABIERTO = 7
};

// Fields of a market-breadth source: the issues that rose and fell (or made new highs and new
// lows) and the volume traded in each, carried where a price bar keeps its high, low, volume and
// open interest.
enum : int {
  CAMPO_AVANCES = CAMPO_MAXIMO,
  CAMPO_DESCENSOS = CAMPO_MINIMO,
  CAMPO_VOLUMEN_AVANCES = CAMPO_VOLUMEN,
  CAMPO_VOLUMEN_DESCENSOS = CAMPO_INTERES_ABIERTO
};

// Kind of compression of a price series.
enum TIPO_COMPRESION : int {
  COMPRESION_TICKS = 0,
  COMPRESION_MINUTOS = 1,
  COMPRESION_DIAS = 2,
  COMPRESION_SEMANAS = 3,
  COMPRESION_MESES = 4
};

// One input of a calculation object: the source and which of its lines is read.
struct tagPROVEEDOR {
  CFuenteDatos* Fuente = nullptr;
  int Linea = 0;
};

// A date and time (YYYYMMDD, HHMM) against another, ordered by date and then by time: negative,
// 0 or positive.
inline int CompararFechaHora(long lFecha1, long lHora1, long lFecha2, long lHora2) {
  if (lFecha1 != lFecha2) return lFecha1 < lFecha2 ? -1 : 1;
  return lHora1 < lHora2 ? -1 : (lHora1 > lHora2 ? 1 : 0);
}

// The last update a source took: its date (YYYYMMDD) and its time in seconds since midnight; both
// 0 before any.
struct st_LastStatus {
  long lFecha = 0;
  long lSegundos = 0;
};

// How SeekFecha finds the bar of a virtual-space bar given by its start and end.
enum : int {
  // The bar whose date and time lie within the virtual-space bar (the last of them). As the chart
  // axis gives them, a start before the end is the end of the bar before it, which belongs to that
  // bar: the start is then left out; a start equal to the end (the first bar of a day) is its own.
  SEEK_DENTRO = 0,
  SEEK_DESDE = 1,    // the first bar at or after the start (the first visible bar's)
  SEEK_HASTA = 2     // the last bar at or before the end (the last visible bar's)
};

// The virtual space: the common bar axis of one chart, the merged dates of the chart's sources.
// Each position stands for one date and time (the end of the position: GetFechaFinEV,
// GetHoraFinEV); positions stand in ascending order of date and then time, no pair twice, except
// where a series shown in columns or blocks had several completed by one bar: each has a position
// of its own at that date and time. A chart that only counts bars has an axis without dates
// (SetTotalBarrasEV): its positions answer date and time 0 and no seek finds them.
//
//   CYrbEV ev;
//   ev.AnadirFuente(&indice);               // the bars of each source of the chart
//   ev.AnadirFuente(&accion);
//   long p = ev.SeekFechaHora(20240105, 0, 0);
class CYrbEV : public CObject {
  DECLARE_DYNAMIC(CYrbEV)
public:
  CYrbEV() = default;
  ~CYrbEV() override = default;

  // The number of positions of the axis.
  virtual long GetTotalBarrasEV() const { return static_cast<long>(m_Posiciones.size()); }
  // An axis of n positions without dates (any dates it had are dropped).
  virtual void SetTotalBarrasEV(long lTotal);

  // Adds the position of a date and time in its place; a pair the axis has adds nothing. Dates
  // added to an axis without dates replace its positions.
  void AnadirFechaHora(long lFecha, long lHora);
  // Merges into the axis the date and time (fields 5 and 6 of line 0) of every bar of a source.
  void AnadirFuente(CFuenteDatos* pFuente) { AnadirFuente(pFuente, 0); }
  // The same with the bars of a line; of line 1000 + n (columns or blocks) a date and time that
  // several elements share takes as many positions as they are (as many as the axis had, when more).
  void AnadirFuente(CFuenteDatos* pFuente, int nLinea);
  void Vaciar();
  // Room for that many positions in all, so that adding a long series in order does not regrow the
  // axis again and again.
  void Reservar(long lPosiciones);

  // The position of a date and time: nModo 0 the first position at or after it, 1 the last
  // position at or before it; -1 when there is none (and on an axis without dates).
  virtual long SeekFechaHora(long lFecha, long lHora, int nModo) const;
  // The date and the time of a position; 0 outside the axis.
  virtual long GetFechaFinEV(int nPosicion) const;
  virtual long GetHoraFinEV(int nPosicion) const;

  struct Posicion {
    long fecha;
    long hora;
    bool operator<(const Posicion& o) const { return CompararFechaHora(fecha, hora, o.fecha, o.hora) < 0; }
    bool operator==(const Posicion& o) const { return fecha == o.fecha && hora == o.hora; }
  };
  // The positions as one array in order, GetTotalBarrasEV() of them, for walks over many
  // positions: what GetFechaFinEV and GetHoraFinEV answer, valid until the axis next changes. Null
  // on an axis without dates; an axis that answers its dates otherwise (a derived class) answers
  // null too, and the walk asks position by position.
  virtual const Posicion* GetPosicionesEV() const;

private:
  std::vector<Posicion> m_Posiciones;
  bool m_bConFechas = true;
};

class CFuenteDatos : public CObjectYrb {
  DECLARE_DYNAMIC(CFuenteDatos)
public:
  // A source with a name and a type number. Its parameter list owns its extra values.
  CFuenteDatos(const CString& nombre = CString(), long lTipo = 0);
  ~CFuenteDatos() override;

  // ---- virtual operations -------------------------------------------------------------------
  // The source's symbol record (argument 0), or null: the base has none.
  virtual tagSIMBOLO* GetSimbolo(int n);
  // Number of bars of a line (the count SetTotalDatos declared).
  virtual int GetTotalDatos(int nLinea);
  // Declares how many bars the output lines hold; (0, 0) declares the source empty.
  virtual void SetTotalDatos(int nTotal, int nReservado);
  // One value: the base has no data and answers the no-value marker.
  virtual st_variable GetDatos(int nBarra, int nCampo, int nLinea);
  // The first valid bar as the chart sees it (0 here).
  virtual long GetOffset();
  // The stored values of a field of a line as one array indexed by bar, for readers that scan many
  // bars: valid for bars 0 .. GetTotalDatos(line) - 1 until the source next changes, holding the
  // same values GetDatos answers (the no-value marker included). Null when the source keeps no
  // such array; the reader then asks GetDatos bar by bar. Null here.
  virtual const double* GetSerieContigua(int nCampo, int nLinea);
  // The price source at the root of the chain of main providers (provider 0 of provider 0 ...):
  // the first source met that has no main provider. A source without providers is its own
  // primary source; a chain that loops answers the last source before the loop.
  virtual CFuenteDatos* GetFuentePrimaria(int n);
  virtual void SetEspacioVirtual(CYrbEV* pEV) { m_pEV = pEV; }
  // Copies the list into the source's own list (extra values copied) and answers 1: the list is
  // accepted. A source that can refuse a list (a user-code object whose code rejects it) answers 0.
  virtual int SetParametros(const CParametros* pParametros);
  virtual CParametros* GetParametros() { return &m_Parametros; }
  // Takes a parameter array in the order of the class's parameters; empty here.
  virtual void ModificarParametros(st_variable* pValores);
  // Runs before Calcular on every request of the data-source manager: here Calcular itself.
  virtual void PreCalcular(long lPrimera, long lUltima, YrbModoEx modo);
  // Fills the output lines for bars first..last; does nothing here.
  virtual void Calcular(long lPrimera, long lUltima, YrbModoEx modo);
  // Prepares the output lines for a calculation in that mode; nothing to do here.
  virtual void ResetLineas(YrbModoEx modo);
  // Records the last bar a calculation reached (also the bar the source is at).
  virtual void SetLastBarProcess(long lBarra);
  // 1 while the source shows a representation with elements of its own (SetTipoRepGraf 8, 9 or
  // 11) and has bars to build them from (a price series); 0 otherwise. The argument is not used.
  virtual int IsSpecialCompresion(int n);
  virtual int Alert(CString texto);
  virtual int EsLineaValida(int nLinea);
  virtual void* GetDatosEx(long lIndice, long lReservado);
  virtual int OnPosicionarBD(long lFecha, long lHora);
  virtual void PutDatos(st_variable valor, int nBarra, int nCampo, int nLinea);
  virtual void Cargar(CString carpeta);
  virtual void Inicializar();
  virtual long GetHoraInicial();
  virtual long GetHoraFinal();
  // Told by the data-source manager that pNuevo was made as a copy of this source; empty here.
  virtual void OnCloned(CFuenteDatos* pNuevo);

  // ---- bars by date and time --------------------------------------------------------------------
  // The bars of a line stand in ascending order of date and then time (fields 5 and 6, ints).
  //
  // The bar of a date and time among the bars of a line (1000 + n: the representation data of line
  // n, the columns or blocks while the source shows them): nModo 1 the first bar at or after it, 0
  // the last bar at or before it; -1 when none.
  virtual long SeekFecha(long lFecha, long lHora, int nModo, int nLinea);
  // The bar of a virtual-space bar from its start to its end (both included) among the bars of a
  // line, found as nModo says (SEEK_DENTRO, SEEK_DESDE, SEEK_HASTA); -1 when none.
  long SeekFecha(const tagFECHA_HORA& inicio, const tagFECHA_HORA& fin, int nModo, int nLinea);
  // Moves the current bar to the source's bar for a date and time: the bar in force then, its last
  // bar at or before it; -1 before its first bar and after its last. Answers it.
  long SetCurrentBar(long lFecha, long lHora);
  // Moves the current bar forward from where it is (from bar 0 when it is -1): nModo 1 to the bar
  // in force at the date and time (as SetCurrentBar), 0 to the first bar at or after it (-1 when
  // none). A current bar already beyond the date and time stays. Answers the new current bar.
  virtual long NextCurrentBar(long lFecha, long lHora, int nModo);
  // The dates and times of line 0 as two arrays indexed by bar, for walks over many bars (see
  // CCursorFecha): what fields 5 and 6 of GetDatos answer and what the date searches above read,
  // valid for bars 0 .. GetTotalDatos(0) - 1 until the source next changes; the times null when
  // every bar's time is 0 (an end-of-day series). FALSE, both null, when the source keeps no such
  // arrays (here) or moves its current bar by rules of its own.
  virtual BOOL GetFechasContiguas(const long*& pFechas, const long*& pHoras);

protected:
  // Bar b of a line against a date and time: negative when the bar is earlier, 0 at it, positive
  // when later. Here from fields 5 and 6 of GetDatos.
  virtual int CompararFecha(long lBarra, long lFecha, long lHora, int nLinea);
  // The search of SeekFecha among the bars from desde on (0: desde - 1 when bar desde is later).
  long BuscarFecha(long desde, long lFecha, long lHora, int nModo, int nLinea);
  // The bar in force at a date and time among the bars from desde on: the last at or before it,
  // desde - 1 when bar desde is later, -1 after the last bar.
  long BarraVigente(long desde, long lFecha, long lHora);

public:
  // ---- providers ------------------------------------------------------------------------------
  int GetNumeroProveedores() const { return static_cast<int>(m_Proveedores.GetSize()); }
  // Provider i. An index the source does not have answers an empty provider (null source).
  tagPROVEEDOR& GetProveedor(int i);
  int AddProveedor(CFuenteDatos* pFuente, int nLinea);
  void SetProveedores(const CArray<tagPROVEEDOR>& proveedores) { m_Proveedores.Copy(proveedores); }

  // ---- accessors ------------------------------------------------------------------------------
  CObjectYrb* GetOwner() const { return m_pOwner; }
  void SetOwner(CObjectYrb* pOwner) { m_pOwner = pOwner; }
  int GetAlertaActiva() const { return m_nAlertaActiva; }
  void SetAlertaActiva(int n) { m_nAlertaActiva = n; }
  long GetIdAlertas() const { return m_lIdAlertas; }
  void SetIdAlertas(long l) { m_lIdAlertas = l; }  // -1: none
  int GetRT() const { return m_nRT; }
  void SetRT(int n) { m_nRT = n; }
  int GetValida() const { return m_nValida; }
  void SetValida(int n) { m_nValida = n; }
  int EsSincronizable() const { return m_nSincronizable; }
  void SetSincronizable(int n) { m_nSincronizable = n; }
  int GetDatosSincronizados() const { return m_nDatosSincronizados; }
  void SetDatosSincronizados(int n) { m_nDatosSincronizados = n; }
  int GetActualizarRT() const { return m_nActualizarRT; }
  void SetActualizarRT(int n) { m_nActualizarRT = n; }
  CYrbEV* GetEV() const { return m_pEV; }
  long GetStartBar() const { return m_lStartBar; }
  void SetStartBar(long l) { m_lStartBar = l; }
  long SetCurrentBar(long l) { return m_lCurrentBar = l; }
  long GetCurrentBar() const { return m_lCurrentBar; }
  long GetBarraActual() const { return m_lBarraActual; }
  long GetLastBarProcess() const { return m_lLastBarProcess; }
  int GetCompresion() const { return m_nCompresion; }
  void SetCompresion(int n) { m_nCompresion = n; }
  TIPO_COMPRESION GetTipoCompresion() const { return m_TipoCompresion; }
  void SetTipoCompresion(TIPO_COMPRESION t) { m_TipoCompresion = t; }
  COleDateTime GetFechaInicial() const { return m_FechaInicial; }
  void SetFechaInicial(COleDateTime f) { m_FechaInicial = f; }
  COleDateTime GetFechaFinal() const { return m_FechaFinal; }
  void SetFechaFinal(COleDateTime f) { m_FechaFinal = f; }
  int GetTotalLineas() const { return m_nTotalLineas; }
  virtual void SetTotalLineas(int n) { m_nTotalLineas = n < 0 ? 0 : n; }
  int GetIDFuente() const { return m_nIDFuente; }
  void SetIDFuente(int n) { m_nIDFuente = n; }
  CString GetNombreFuente() const { return m_strNombre; }
  void SetNombreFuente(const CString& s) { m_strNombre = s; }
  long GetTipoFuente() const { return m_lTipoFuente; }
  void SetTipoFuente(long l) { m_lTipoFuente = l; }
  int GetPosInicioEnEV() const { return m_nPosInicioEV; }
  int SetPosInicioEnEV(int n) { return m_nPosInicioEV = n; }
  int GetPosFinalEnEV() const { return m_nPosFinalEV; }
  int SetPosFinalEnEV(int n) { return m_nPosFinalEV = n; }
  CMutex* GetBloqueo() { return &m_Bloqueo; }

  // ---- extremes and status --------------------------------------------------------------------
  // 1 when bar nBarra of a line holds no value (its close is the no-value marker or not a number)
  // or the line has no such bar; 0 otherwise.
  virtual int EsHueco(long lBarra, int nLinea = 0);
  // The fewest decimals the source's values need on screen, whatever its symbol's prices have:
  // 0 (the symbol's decimals decide) but for sources of ratios and shares of counts, whose values
  // lie near 1 or below 100 while their symbol's counts have no decimals.
  virtual int GetDecimalesMinimos() { return 0; }
  // The highest high and the lowest low of line 0 over all its bars, the no-value marker when no bar
  // has one.
  virtual double GetCotizacionMaxima();
  virtual double GetCotizacionMinima();
  // The last update as user systems compare it (a daily system skips a request for the bar it
  // processed last while this status's date is that bar's): the source's own status, or, while
  // it took none (a calculation, whose updates are its inputs'), its primary source's.
  virtual st_LastStatus GetLastStatusEx();

  // ---- what user code reads, relative to the current bar (GetCurrentBar) ------------------------
  // Every function reads line nLinea (the last argument: 0 the first line; a price series has
  // only line 0) of the source at the current bar c. BarsAgo counts back from c: bar c - BarsAgo.
  // A field of a bar is what GetDatos answers, the date (5) and the time (6) as the numbers their
  // ints hold. A bar holding the no-value marker (or no finite number) in the field read is a gap.
  // Nothing is read outside the data: a bar before 0 or at GetTotalDatos(nLinea) and beyond, or a
  // negative BarsAgo (a bar after the current one), answers the no-value marker YRB_SIN_VALOR
  // (the Bar forms -1).
  //
  // The window of Length: the Length bars c - Length + 1 .. c. A Length below 1, or a window that
  // does not lie wholly within the data, answers the marker (-1). Gaps in a window are skipped;
  // a window of gaps only answers the marker (-1).
  //
  //   Price(BarsAgo, field)        the field of bar c - BarsAgo.
  //   GetHighest / GetLowest       the largest / smallest value of the field in the window.
  //   GetHighestBar / LowestBar    BarsAgo of the bar that holds it; the latest such bar on a tie.
  //   GetVolatility                the population standard deviation of the field in the window:
  //                                sqrt(sum((x - mean)^2) / n) over its n values.
  //   GetNthHighest / NthLowest    the N-th largest / smallest value of the window, equal values
  //                                counted one by one (N = 1 the highest / lowest); the marker
  //                                for N below 1 or above the window's count of values.
  //   GetTrueHigh(BarsAgo)         of bar b = c - BarsAgo: max(high of b, close of b - 1).
  //   GetTrueLow(BarsAgo)          min(low of b, close of b - 1).
  //   GetTrueRange(BarsAgo)        GetTrueHigh - GetTrueLow.
  //   GetTrueRangeCustom(BarsAgo, H, L)  max(H, close of b - 1) - min(L, close of b - 1).
  //   On the first bar, or when the close before is a gap, the close before takes no part (the
  //   true range is high - low); a gap in the bar's high or low answers the marker.
  //   PivotHighVS(Occurrence, field, LeftCount, RightCount, Length)
  //                                a pivot high is a bar p whose value is at least the value of
  //                                each of the LeftCount bars before it and strictly above each
  //                                of the RightCount bars after it (so of equal highs side by
  //                                side only the last is one); p and its neighbours lie within
  //                                the data and hold values, and p lies in the window of Length
  //                                with its RightCount bars at or before c. Occurrence 1 is the
  //                                latest pivot, 2 the one before, and so on. The pivot's value;
  //                                the marker when there are not that many, for an Occurrence
  //                                below 1 or a negative count.
  //   PivotLowVS                   the same with at most / strictly below.
  //   SwingHigh / SwingLow(Occurrence, field, Strength, Length)
  //                                PivotHighVS / PivotLowVS with LeftCount = RightCount =
  //                                Strength; a Strength below 1 answers the marker.
  //   GetSwingHighBar / LowBar     BarsAgo of that swing bar; -1 when none.
  double Price(long lBarsAgo, int nCampo, int nLinea);
  double GetHighest(int nPrecio, int nLongitud, int nLinea);
  double GetLowest(int nPrecio, int nLongitud, int nLinea);
  double GetVolatility(int nPrecio, int nLongitud, int nLinea);
  double GetTrueHigh(long lBarsAgo, int nLinea);
  double GetTrueLow(long lBarsAgo, int nLinea);
  double GetTrueRange(long lBarsAgo, int nLinea);
  double GetTrueRangeCustom(long lBarsAgo, double dHigh, double dLow, int nLinea);
  double PivotLowVS(int nOcurrencia, int nPrecio, int nIzquierda, int nDerecha, int nLongitud, int nLinea);
  double PivotHighVS(int nOcurrencia, int nPrecio, int nIzquierda, int nDerecha, int nLongitud, int nLinea);
  double SwingHigh(int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea);
  double SwingLow(int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea);
  long GetHighestBar(int nPrecio, int nLongitud, int nLinea);
  long GetLowestBar(int nPrecio, int nLongitud, int nLinea);
  long GetSwingHighBar(int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea);
  long GetSwingLowBar(int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea);
  double GetNthHighest(int nN, int nPrecio, int nLongitud, int nLinea);
  double GetNthLowest(int nN, int nPrecio, int nLongitud, int nLinea);

  // The last update the series took (st_LastStatus); ResetStatus forgets it.
  virtual st_LastStatus GetLastStatus() { return m_LastStatus; }
  virtual void ResetStatus() { m_LastStatus = st_LastStatus(); }
  // Notes an update at a date and a time of day in seconds (kept within 0..86399).
  void SetLastStatus(long lFecha, long lSegundos);

  // ---- parameters of the special representations ---------------------------------------------
  // Nine numbers that say how the source is drawn as point and figure, line break or boxes: 0 the
  // box size, 1 the box size as a percentage, 2 the reversal in boxes, 3 the price the columns
  // follow, 4 the number of lines of the line break, 5 its price, 6 a second box size, 7 the same
  // as a percentage, 8 its price. Each is YRB_SIN_VALOR until it is set.
  static constexpr int kNumParamRepSpecial = 9;
  // Parameter i; YRB_SIN_VALOR when it is not set or i is no parameter.
  double GetParamRepSpecial(int i) const;
  // Sets parameter i to a number (a variant that converts to one); FALSE, and nothing changes,
  // for an index outside 0-8 or a value that is no finite number.
  BOOL SetParamRepSpecial(int i, const CCatVariant& valor);
  // Parameter i back to not set.
  void DelParamRepSpecial(int i);

  // ---- representation data ---------------------------------------------------------------------
  // The representation the source is shown in (the chart object's type, -1 until set). While it is
  // 8 (point and figure), 9 (line break) or 11 (box blocks), line 1000 + n answers the columns or
  // blocks of CDatosRepresentacion (representacion.h) instead of bars: GetTotalDatos counts them,
  // GetDatos answers their fields and SeekFecha finds them by the date and time of the bar that
  // completed each. A source without bars of its own to build them from (a calculation) answers
  // the no-value marker and no element. Any other type leaves line 1000 + n as line n.
  virtual void SetTipoRepGraf(int nTipo) { m_nTipoRepGraf = nTipo; }
  int GetTipoRepGraf() const { return m_nTipoRepGraf; }
  BOOL EsRepGrafEspecial() const { return EsRepresentacionEspecial(m_nTipoRepGraf) ? TRUE : FALSE; }
  // The bars the representation data is built from; FALSE here (a calculation has none). A price
  // series answers its stored arrays.
  virtual BOOL GetBarrasRepresentacion(tagBARRAS_REP& barras);
  // The representation data brought up to date, null while the source shows no special
  // representation or has no bars for it.
  const CDatosRepresentacion* GetDatosRepresentacion();

  // The map from virtual bars to physical bars. SetTotalBarrasVirt sizes it (entries start as
  // their own index); SetIdxBarraVirt sets one entry and BarraVirtToBarraFisica replaces a virtual
  // bar by its entry. Both check the index: outside the map they change nothing and answer FALSE.
  void SetTotalBarrasVirt(int n);
  int GetTotalBarrasVirt() const { return static_cast<int>(m_BarrasVirt.size()); }
  BOOL SetIdxBarraVirt(int nIndice, DWORD dwBarra);
  BOOL BarraVirtToBarraFisica(int& nBarra) const;

protected:
  // A series tells that its bars from lPrimera on changed (0: all of them), so that the
  // representation data builds only what it must.
  void CambioBarras(long lPrimera) { m_lCambioBarras = std::min(m_lCambioBarras, lPrimera); }
  // For line 1000 + n under a special representation: the element count, or a field of element
  // nBarra (the marker when the source has no elements); FALSE, nothing answered, otherwise.
  BOOL TotalRepresentacion(int nLinea, int& nTotal);
  BOOL CampoRepresentacion(int nBarra, int nCampo, int nLinea, st_variable& valor);
  bool EsLineaRepresentacion(int nLinea) const { return nLinea >= 1000 && EsRepGrafEspecial(); }

  CParametros m_Parametros{1};
  CArray<tagPROVEEDOR> m_Proveedores;
  int m_nTotalDatos = 0;

private:
  CString m_strNombre;
  long m_lTipoFuente;
  CYrbEV* m_pEV = nullptr;
  CObjectYrb* m_pOwner = nullptr;
  int m_nIDFuente = -1;
  int m_nAlertaActiva = 0;
  long m_lIdAlertas = -1;
  int m_nRT = 0;
  int m_nValida = 1;
  int m_nSincronizable = 0;
  int m_nDatosSincronizados = 0;
  int m_nActualizarRT = 0;
  long m_lStartBar = 0;
  long m_lCurrentBar = 0;
  long m_lBarraActual = 0;
  long m_lLastBarProcess = -1;
  int m_nCompresion = 0;
  TIPO_COMPRESION m_TipoCompresion = COMPRESION_DIAS;
  COleDateTime m_FechaInicial;
  COleDateTime m_FechaFinal;
  int m_nTotalLineas = 0;
  int m_nPosInicioEV = 0;
  int m_nPosFinalEV = 0;
  std::vector<DWORD> m_BarrasVirt;
  CMutex m_Bloqueo;
  tagPROVEEDOR m_ProveedorVacio;  // answered for a provider the source does not have
  st_LastStatus m_LastStatus;
  int m_nTipoRepGraf = -1;
  std::unique_ptr<CDatosRepresentacion> m_pRepresentacion;
  long m_lCambioBarras = 0;  // the first bar changed since the representation data was brought up to date
  double m_ParamRepSpecial[kNumParamRepSpecial] = {YRB_SIN_VALOR, YRB_SIN_VALOR, YRB_SIN_VALOR,
                                                   YRB_SIN_VALOR, YRB_SIN_VALOR, YRB_SIN_VALOR,
                                                   YRB_SIN_VALOR, YRB_SIN_VALOR, YRB_SIN_VALOR};
};

// The current bar of a source moved as NextCurrentBar(date, time, 1) moves it, but read from the
// source's date arrays in place (GetFechasContiguas) and kept here: a walk along a virtual space
// moves it once a position with a few comparisons, and gives it back to the source at the end.
//
//   CCursorFecha c;
//   if (c.Iniciar(pFuente)) {               // takes the source's current bar
//     for (...) c.Avanzar(fecha, hora);      // as pFuente->NextCurrentBar(fecha, hora, 1)
//     c.Devolver();                          // the source's current bar is the cursor's
//   }
class CCursorFecha {
public:
  // Takes the source's date arrays, its count of bars and its current bar. FALSE (the cursor
  // unusable) when the source keeps no date arrays.
  BOOL Iniciar(CFuenteDatos* pFuente);
  // Moves the bar as NextCurrentBar(lFecha, lHora, 1) moves the source's and answers it.
  long Avanzar(long lFecha, long lHora) {
    const long b = m_lBarra;
    // The usual step: the bar in force is this one or the next.
    if (b >= 0 && b + 2 < m_lTotal && !Despues(b, lFecha, lHora)) {
      if (Despues(b + 1, lFecha, lHora)) return b;
      if (Despues(b + 2, lFecha, lHora)) return m_lBarra = b + 1;
    }
    return m_lBarra = Saltar(lFecha, lHora);
  }
  long GetBarra() const { return m_lBarra; }
  // How many of the positions pPos[1], pPos[2] ... pPos[nMax] of a virtual space (pPos[0] the
  // position walked last, the positions in order) would each move the bar exactly one bar ahead,
  // onto a bar of that very date and time: the run of days that a walk may take without a search.
  // The bar itself stays; Adelantar takes the run.
  long Seguidas(const CYrbEV::Posicion* pPos, long nMax) const;
  void Adelantar(long n) { m_lBarra += n; }
  // Whether bar b stands at that very date and time.
  bool EnFecha(long b, long lFecha, long lHora) const {
    return b >= 0 && b < m_lTotal && m_pFechas[b] == lFecha && Hora(b) == lHora;
  }
  // The source's current bar becomes the cursor's.
  void Devolver() const {
    if (m_pFuente != nullptr) m_pFuente->SetCurrentBar(m_lBarra);
  }

private:
  long Hora(long b) const { return m_pHoras != nullptr ? m_pHoras[b] : 0; }
  bool Despues(long b, long lFecha, long lHora) const {
    return m_pFechas[b] > lFecha || (m_pFechas[b] == lFecha && Hora(b) > lHora);
  }
  // The general move: the search of NextCurrentBar on the arrays.
  long Saltar(long lFecha, long lHora) const;

  CFuenteDatos* m_pFuente = nullptr;
  const long* m_pFechas = nullptr;
  const long* m_pHoras = nullptr;  // null: every time is 0
  long m_lTotal = 0;
  long m_lBarra = -1;
};
