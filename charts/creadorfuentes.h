// CCreadorFuentes: the source creator of a chart engine. Its four operations ask the user with a
// dialog what to insert and insert it into the chart through the chart's data-source manager:
//   - an indicator: an item of the catalog's indicators (kind 0), with its parameters, on a series
//     of the chart or on a line of a calculation shown in it;
//   - a study: an item the catalog places over the prices (Window 0: the indicators drawn over
//     the prices and the paint bars), on a price series;
//   - a trading system: a system of the catalog (the user's systems), on a price series;
//   - a price series: a symbol of the symbol database found by its code or its name, with a
//     compression of the series' kind (1 intraday: minutes; 2 end of day: days, weeks, months),
//     into a pane of the chart or a new one (-1). While the profile's Graficos\LimitarDiasCargar
//     is set, an intraday series loads the last Graficos\NumeroDiasDiasCargar days only. A chart
//     that already shows series has one time axis: a new series takes the chart's compression.
// A calculation that compares its source with the series of a symbol the chart does not show yet
// (the user asked for it in the dialog) lays that series over the pane of its source first, as
// "Superponer Gráfico" does; the series goes again when the calculation cannot be inserted.
// Each answers 1 when something was inserted, -1 when the user cancelled and 0 when the request
// failed: a request the data-source manager refuses shows "No se pudo cargar la serie de «%s»."
// (or, for a calculation, "No se pudo calcular «%s».") and leaves the chart as it was.
//
// Where a calculation goes and which scale it uses follow its catalog item: Window 1 draws it in a
// new pane under the others, on that pane's scale; Window 0 draws it in the pane of the source it
// is made on, on that source's scale when Escala is 1, on a scale of its own when it is 0. An item
// whose scale bounds are set (CotaEscalaSuperior above CotaEscalaInferior) fixes its own scale to
// them (a manual scale); otherwise the scale follows the visible values.
#pragma once

#include "base/cstring.h"
#include "base/datetime.h"
#include "base/types.h"
#include "chartengine/creadorabstract.h"
#include "yrbcore/catvariant.h"

#include <functional>
#include <vector>

class CAdministradorGrafico;
class CObjetoGrafico;
class CWnd;
struct tagITEMCATALOGO;

// The catalog lists the three calculation dialogs show.
enum LISTA_CATALOGO : int { LISTA_INDICADORES = 0, LISTA_ESTUDIOS = 1, LISTA_SISTEMAS = 2 };

// TRUE when a catalog item belongs to a list.
BOOL ItemEnLista(const tagITEMCATALOGO& item, LISTA_CATALOGO lista);

// A source of the chart a calculation can be made on: an entry of the data-source manager and the
// line of it the calculation reads.
struct tagDESTINO_CALCULO {
  int nEntrada = -1;
  int nLinea = 0;
  CString nombre;  // as the dialogs show it
  BOOL bAmplitud = FALSE;  // a market-breadth series (advances, declines and their volumes)
  BOOL bSerie = FALSE;     // a price series of the chart (not a line of a calculation)
};

// A price series as the user chose it.
struct tagELECCION_SERIE {
  CString codigo;  // the symbol's code
  int nCompresion = 1;
  int nTipoCompresion = 2;  // TIPO_COMPRESION
};

// A further source input of a calculation that reads the series of a symbol the chart does not show
// yet ("Otro símbolo…"): the series is laid over the pane of the calculation's source, and its entry
// becomes the value at position nValor, before the calculation is requested.
struct tagSERIE_ENTRADA {
  std::size_t nValor = 0;
  tagELECCION_SERIE serie;
  int nTipo = 2;   // 1 intraday, 2 end of day
  CString nombre;  // the symbol, as the dialogs show it
};

// A calculation as the user chose it: the catalog item, its source, and the values of the item's
// parameters after the first (the source itself) in the order of the catalog's list, as the
// data-source manager takes them: the entry index of each further source input, numbers as
// doubles, texts as texts, VT_ERROR for the output lines (not the user's to choose); and the series
// to load for further source inputs.
struct tagELECCION_CALCULO {
  long lIdCatalogo = -1;
  tagDESTINO_CALCULO destino;
  std::vector<CCatVariant> valores;
  std::vector<tagSERIE_ENTRADA> series;
};

class CCreadorFuentes : public CCreadorAbstract {
public:
  explicit CCreadorFuentes(CAdministradorGrafico* pMotor);
  ~CCreadorFuentes() override;

  int InsertarIndicador() override;
  int InsertarSerie(int nTipo, int nVentana) override;
  int InsertarSistema() override;
  int InsertarEstudio() override;

  // What the dialogs' answers turn into. 1 when inserted; 0 (message shown, nothing left in the
  // chart or in its data-source manager) when the manager or the chart refused it.
  int InsertarCalculo(const tagELECCION_CALCULO& eleccion);
  // Removes from the chart the sources of that catalog item on that input whose calculation failed
  // (orv::FalloFuente), with their objects; answers how many went.
  int QuitarFallidos(int nIdCatalogo, int nEntrada);
  // nTipo 1 intraday, 2 end of day; nVentana the pane, -1 a new one; a pane that shows no price
  // series (an indicator's) stands for the pane of the chart's first series.
  int CargarSerie(const tagELECCION_SERIE& eleccion, int nTipo, int nVentana);
  // Asks the user for the symbol of a further source input of a calculation: the series dialog
  // over pPadre with that title, the chart's compression fixed. FALSE when cancelled or when the
  // chart shows no series.
  BOOL PedirSerie(CWnd* pPadre, const CString& titulo, tagSERIE_ENTRADA& serie);

  // The sources of the chart a calculation can be made on: its price series, then (unless
  // bSoloSeries) each line of the calculations it shows.
  std::vector<tagDESTINO_CALCULO> Destinos(BOOL bSoloSeries);
  // Whether a pane of the chart shows one of its price series.
  BOOL MuestraSerie(int nVentana);

  // The first date an intraday series loads from, given today: the last NumeroDiasDiasCargar days
  // (today included) while LimitarDiasCargar is set; a null date (everything) otherwise.
  static COleDateTime PrimeraFechaIntradia(const COleDateTime& hoy);

  CAdministradorGrafico* GetMotor() const { return m_pMotor; }

  // What runs before the list of a calculation dialog is read (the program builds its shipped
  // sample projects into the catalog there, so that a first use finds them); nothing by default.
  static void SetPreparacionListas(std::function<void()> preparar);

private:
  int InsertarDeLista(UINT nIdDialogo, LISTA_CATALOGO lista);
  // CargarSerie without its message and without moving the view: the object that shows the
  // series, or null (nothing left in the chart or in its manager).
  CObjetoGrafico* PonerSerie(const tagELECCION_SERIE& eleccion, int nTipo, int nVentana);

  CAdministradorGrafico* m_pMotor;
};
