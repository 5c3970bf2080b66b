// COGSistema: a trading system's back-test drawn on the price chart. Every trade of the system is
// an arrow at its entry bar and another at its exit bar, with a short label ("C", "V", "L Alza",
// "L Baja", or the label the system gave the order) and the count the system recorded for it, and a
// line from the entry price to the exit price coloured by the trade's result. The object answers the
// chart's quote inspector with the trades of the bar under the mouse and gives the bar tracker one
// handle per arrow.
//
// The object's data source is the system (a CSistema); it computes nothing and keeps no trade of
// its own: every paint, hit test and inspector answer reads the system's trades while it holds the
// system's lock (GetBloqueo), so a calculation on another thread never changes them underneath.
//
// Painting, in short:
//   1. a system without trades draws nothing, not even the tracker;
//   2. the trades entered in the visible range are found with the system's searches and walked
//      bar by bar; each trade is drawn once per paint (its labels queued, its line drawn);
//   3. the lines of trades entered before the range and closed inside it: the first trade closed
//      after the range start is found by a halving search over the closed trades (their exits
//      stand in order) and the same walk draws their lines;
//   4. the queued labels, sorted by exit-order key, are drawn as arrows stacked per bar (15, 32 or
//      23 pixels apart: plain, with texts, mixed labels) with their texts and counts.
// A trade whose bar lies outside its price series is skipped and reported once in Error.log. A trade
// still open has no exit: it is drawn in the open colour with its entry label only, and no line.
//
// The property pages and the command string (the system's settings among them) are in
// ogsistema_propiedades.cpp.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "base/cstring.h"
#include "figures1/oglineadatos.h"
#include "systemsengine/negocio.h"
#include "yrbcore/arrayex.h"

class CSistema;
struct tagORDEN_PENDIENTE;
struct tagFECHA_HORA;

// One queued label of a paint.
struct st_BarrasEtiqueta {
  CString strTexto;          // the order's label (may be empty)
  int nBarra = 0;            // bar, as an offset from the first visible bar
  int nContador = 0;         // the count drawn with it
  double dY = 0.0;           // pixel y of the price the arrow points at
  bool bArriba = false;      // an up arrow under the bar (a buy)
  bool bLiquidacion = false; // it closes a position
  double dResultado = 0.0;   // the trade's result (kSinResultado: none yet)
  bool bAbierto = false;     // the trade is still open
  UINT nClave = 0;           // sort key: the trade's exit-order key
};

// Orders labels by key as unsigned numbers: -1, 0, 1.
int CompararBarrasEtiqueta(const st_BarrasEtiqueta& a, const st_BarrasEtiqueta& b);

class COGSistema : public COGLineaDatos {
  DECLARE_DYNAMIC(COGSistema)
public:
  // The result of a trade that has none yet.
  static constexpr double kSinResultado = 3.4028234663852886e+38;
  // The arrow's sizes in screen pixels: shaft width and length, head half-width and depth, notch.
  static constexpr int kAnchoAsta = 2, kLargoAsta = 4, kMedioAnchoPunta = 3, kFondoPunta = 6, kMuesca = 1;
  // Stacking steps of the arrows of one bar.
  static constexpr int kPasoMezcla = 23, kPasoEtiquetas = 32, kPasoSimple = 15;

  // The two trailing integers are not used (the base is built with 1 and 0).
  COGSistema(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
             CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado1 = 0, int nReservado2 = 0);
  ~COGSistema() override;

  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int PtInObject(CPoint point) override;
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  int TestInspectorCotz(CPoint /*point*/) override { return 1; }
  int GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int nReservado) override;
  // The caption line reads the system's lines: under the system's lock.
  int GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int nReservado) override;
  // A selected overlay shows its arrows' handles; the system's gain lines are no line of the price
  // pane, so nothing of them is drawn highlighted.
  void OnHighLight(CDC* /*pDC*/, int /*bSuprimir*/, int /*nPrimera*/, int /*nUltima*/) override {}
  // The bar tracker's handles come from the arrows of the last paint.
  void CalcularTracker(int /*nLinea*/) override {}
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  // The data-series object's own fields followed by the overlay's (CrearCommandPropio).
  CString CrearCommand() override;
  // The overlay's own command fields (310-315, the font, 65, 75).
  CString CrearCommandPropio();

  // The system shown (null when the source is no system).
  CSistema* GetSistema() const;

  // The start (date, time) of the lines of trades entered before a range that starts at `inicio` and
  // ends at `fin`: the entry of the first closed trade whose exit lies strictly inside the range when
  // that entry is earlier than `inicio`, else `inicio`. nCerrados trades at the head of the list are
  // closed, in closing order (a halving search over their exits).
  static tagFECHA_HORA InicioLineasPrevias(const CArray<tagNEGOCIO>& negocios, int nCerrados,
                                           const tagFECHA_HORA& inicio, const tagFECHA_HORA& fin);

  // Settings (command fields and pages).
  int m_bEtiquetas = 0;
  int m_bLineasNegocio = 1;
  COLORREF m_crPositivo = 0xFF6A6A;
  COLORREF m_crNegativo = 0x6A6AFF;
  COLORREF m_crAbierto = 0x64C864;
  COLORREF m_crLiquidacion = 0x32FFFF;
  LOGFONT m_lfFuente{};
  COLORREF m_crFuente = 0x1E1E28;
  int m_nTamanoFuente = 70;

  // What the last paint left (tests and hit tests).
  struct st_PosicionFlecha {
    int x = 0;
    int y = 0;
    bool bArriba = false;
  };
  const std::vector<st_PosicionFlecha>& GetFlechas() const { return m_aFlechas; }
  const CArrayEx<st_BarrasEtiqueta>& GetEtiquetas() const { return m_aEtiquetas; }

protected:
  void DibujarNegocio(CDC* pDC, int nBarraEntrada, int nBarraSalida, int nPrimera, const tagNEGOCIO& negocio);
  void DibujarLineaNegocio(CDC* pDC, int nBarraEntrada, int nBarraSalida, int nPrimera, const tagNEGOCIO& negocio);
  void DibujarTodosNegocios(CDC* pDC);
  void DibujarNegocio(CDC* pDC, const st_BarrasEtiqueta& etiqueta, int nPosicion, int bDibujarTexto);
  void DibujarArrowUp(CDC* pDC, int x, int y, int nBarra);
  void DibujarArrowDown(CDC* pDC, int x, int y, int nBarra);
  void DibujarTexto(CDC* pDC, int x, int y, const st_BarrasEtiqueta& etiqueta);
  // Queues the label of one executed order (not used by the paint).
  void DibujarEjecutada(CDC* pDC, int nBarra, int nPrimera, const tagORDEN_PENDIENTE& orden);

  int m_nFilaEtiquetas = -1, m_nFilaLineas = -1, m_nFilaPositivo = -1, m_nFilaNegativo = -1, m_nFilaAbierto = -1,
      m_nFilaLiquidacion = -1, m_nFilaFuente = -1, m_nFilaEstiloSis = -1, m_nFilaGrosorSis = -1,
      m_nFilaNombreSis = -1, m_nFilaPenalizacion = -1, m_nFilaModoPenalizacion = -1, m_nFilaMetodo = -1,
      m_nFilaLiquidacionModo = -1, m_nFilaMaxEtiquetas = -1, m_nFilaMaxAbiertos = -1, m_nFilaPresupuesto = -1,
      m_nFilaCantidad = -1, m_nFilaFrecuencia = -1, m_nFilaValorPunto = -1;

private:
  bool Repito(UINT nClave) const { return m_Dibujadas.count(nClave) != 0; }
  // The arrow's polygon for a tip at (x, y), up or down, in the DC's scale.
  void DibujarFlecha(CDC* pDC, int x, int y, int nBarra, bool bArriba);
  // Whether the trade's bars lie in its price series; a trade that does not is reported once.
  bool NegocioDibujable(const tagNEGOCIO& negocio);
  bool Mezclar() const;
  // The walk over bars nDesde..nUltima and trades kDesde..kHasta (one drawing per trade found).
  template <typename Dibujar>
  void Recorrer(int nBarra, int nUltima, long k, long kHasta, Dibujar dibujar);

  // The label font and the four fixed texts, made once per paint of the labels.
  std::unique_ptr<CFont> m_pFuentePintura;
  CString m_aTextosFijos[4];
  int m_nAltoTexto = -1;  // the height of a line of the label font on the DC of this paint (-1: not known)
  CFuenteDatos* m_pFuenteNegocio = nullptr;  // the price series of the trade being drawn
  std::unordered_set<UINT> m_Dibujadas;      // order keys whose labels were queued in this paint
  std::vector<st_PosicionFlecha> m_aFlechas;
  CArrayEx<st_BarrasEtiqueta> m_aEtiquetas;
  int m_bFinGrupo = 0;
  std::unordered_set<UINT> m_Avisados;       // entry keys of trades reported as out of their series
};

namespace orv {

// Registers the overlay's class (object type 3) and the trading-system role.
void RegistrarClasesSistema();

}  // namespace orv
