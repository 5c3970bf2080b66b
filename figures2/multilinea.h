// COGMultiLinea: the base of the two-point level objects whose anchors define a set of straight
// alert lines (retracement levels, fan rays). It draws nothing itself; a derived class computes the
// lines (CalculaPuntos) and draws them.
//
// Per alert line the object keeps the user's choices (alerts on, warn on an up-cross, warn on a
// down-cross), the ids of the alerts registered with the alert service above it (-1: none), the
// line's two ends in pane pixels and the records last registered. With N lines (ObtenerNumeroAlertas)
// the flag and id tables hold N + 1 entries after ReiniciarLineas; the last entry belongs to no line
// and is never shown, set or registered, but its flags are written into the command string.
//
// Alerts. OnSetAlertas registers an up and a down alert for each line that asks for them and takes
// the symbol code of the price source for ticks; ModificarAlertas re-sends them after the object
// moved. The id the service hands back is always stored, so a line switched on with no id gets one
// alert, which later moves update; lines switched off lose theirs. A line's crossing check follows
// the chart base's rule: the side of the price at the last check is remembered (in memory only),
// an up alert fires when the side turns from below to above, a down alert from above to below, a
// price on the line keeps the side, and the first check after the alerts were established or re-sent
// only records the side. The price is read at the decimals of the symbol of the primary price
// source (0 without one), rounded half away from zero in 64 bits; the line's price is its value at
// the current bar. A tick batch is checked when any of its ticks carries the object's symbol code
// and quote field 1, against the price series' last bar (the series has taken the batch first).
// An alert deleted in the alert service clears that direction's choice and its id; a line left with
// neither direction is switched off, and open property pages are rebuilt on the same page.
// ExitInstance removes every registered alert and forgets the ids.
//
// Command string: field 136 once per entry of the alerts-on table, then 137 once per entry of the
// up table, then 138 once per entry of the down table, then the fields of COGBasico (the base
// stores the level list). Reading it back restores the choices and, once the base has restored the
// level list, sizes the tables to the lines of that list without dropping the choices read.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/geometry.h"
#include "chartbase/ogbasico.h"
#include "yrbcore/registros.h"

class CDC;

// The alert fields of the command string.
enum : int {
  CAMPO_ML_ACTIVAR = 136,  // 0/1, once per table entry
  CAMPO_ML_ALZA = 137,     // 0/1, once per table entry
  CAMPO_ML_BAJA = 138      // 0/1, once per table entry
};

class COGMultiLinea : public COGBasico {
  DECLARE_DYNAMIC(COGMultiLinea)
public:
  COGMultiLinea(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  // Removes the alerts still registered (ExitInstance normally has).
  ~COGMultiLinea() override;

  // ---- CObjectYrb ----------------------------------------------------------------------------------
  void OnBorrarAlerta(st_Alertas& alerta) override;
  void OnTicks(CArrayTick& ticks) override;

  // ---- CObjectGDI ----------------------------------------------------------------------------------
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int ExitInstance() override;

  // ---- CObjetoGrafico ------------------------------------------------------------------------------
  void ModificarAlertas() override;
  void OnSetAlertas() override;
  // The two ends of alert line nLinea (CalculaPuntos on the anchors); out unchanged for a line
  // outside the tables.
  void GetPuntosCart(CArray<CPoint>& puntos, int nLinea) override;
  // The anchors in pixels, replaced by the ends of line nLinea when it is a valid line.
  void TransformaPuntos(CArray<st_punto>* pPuntos, int n, CPoint* pPunto1, CPoint* pPunto2, int nLinea) override;
  // The crossing check of line nLinea (see the top of this file); the direction fired, -1 none.
  int VerificarAlerta(double dPrecio, int nLinea) override;
  // Any of its levels with its alerts on.
  BOOL LlevaAlertas() override { return AlgunaLineaActiva() || COGBasico::LlevaAlertas(); }
  BOOL OfreceAlertas() override { return ObtenerNumeroAlertas() > 0 || COGBasico::OfreceAlertas(); }
  int GetFilaAlertas() const override {
    const int fila = GetFilaAlerta(0);
    return fila >= 0 ? fila : COGBasico::GetFilaAlertas();
  }
  // The price of alert line nLinea at the current bar (the price source's last bar), from the
  // line's two ends; YRB_SIN_VALOR when the line has no usable ends.
  double ObtenerValorPrecio(int nLinea) override;

  // ---- COGBasico: each derived object draws itself -------------------------------------------------
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override = 0;
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override = 0;
  void CrearRegion(CPoint p1, CPoint p2) override = 0;

  // ---- the level objects' operations ---------------------------------------------------------------
  // The number of alert lines: here the number of levels.
  virtual int ObtenerNumeroAlertas();
  // Advances *pPagina and adds one alert row per line on that page ("Alerta en Línea %d").
  virtual void InsertaAlertas(int* pPagina);
  // Computes the lines between the anchors p1 and p2 (pixels), fills the line ends, and with
  // bDibujar draws them on pDC. Here nothing. While m_bSoloLineas is set only the line ends are
  // wanted: no region is made.
  virtual void CalculaPuntos(CPoint p1, CPoint p2, bool bDibujar, CDC* pDC);

  // ---- reading the tables --------------------------------------------------------------------------
  int GetNumEntradas() const { return static_cast<int>(m_aActivar.GetSize()); }
  int GetActivar(int n) const { return Entrada(m_aActivar, n, 0); }
  int GetAlza(int n) const { return Entrada(m_aAlza, n, 0); }
  int GetBaja(int n) const { return Entrada(m_aBaja, n, 0); }
  int GetIdAlza(int n) const { return Entrada(m_aIdAlza, n, -1); }
  int GetIdBaja(int n) const { return Entrada(m_aIdBaja, n, -1); }
  int GetFilaAlerta(int n) const { return Entrada(m_aFilaAlerta, n, -1); }
  // The choices of line n (a line outside the tables is ignored); they take effect at the next
  // OnSetAlertas or ModificarAlertas.
  void SetAlertasLinea(int n, int bActivar, int bAlza, int bBaja);

  // The registration texts of a line's alerts.
  static CString TextoAlza(int nLinea);
  static CString TextoBaja(int nLinea);

protected:
  // Removes the object's alerts, then makes N + 1 entries of each table (flags 0, ids -1, points
  // (0, 0)); every choice is lost. Called after every change of the level list.
  void ReiniciarLineas();
  // Sizes the tables to N + 1 entries keeping the choices of the lines that stay (flags of new
  // entries 0, ids -1); the alerts of entries that go are removed. Called once a command string
  // restored the level list (and the derived object's fields that decide N).
  void AjustarTablas();
  // Reads the alert rows back into the choice tables (the rows of m_aFilaAlerta).
  void RecogeAlertas();
  // The price series' last price as the alerts read it (rounded to the symbol's decimals); FALSE
  // without a source or a last bar.
  BOOL PrecioActual(double* pPrecio, bool bRedondear);
  // Removes alert id (operation 1) with the record last registered for it.
  void QuitarAlerta(int nId, const st_Alertas* pRegistro);
  // Removes every registered alert of the object and sets the ids to -1.
  void QuitarAlertasLineas();
  // Registers (operation 0) line i's alert of one direction and stores the id handed back; the
  // alert's text names line nTexto (-1: i), for objects whose rows number the lines otherwise.
  // nPosicion: the entry of the direction's record table it fills (-1: added at the end).
  void RegistrarAlertaLinea(int i, int nDireccion, int nPosicion, int nTexto = -1);
  // The line OnSetAlertas and ModificarAlertas reach at step k of n (from line 0 up here; an object
  // whose alert rows list its lines from the top down walks that way), and the number a line's
  // alert texts show.
  virtual int LineaDelPaso(int k, int /*n*/) const { return k; }
  virtual int NumeroTextoLinea(int i, int /*n*/) const { return i; }
  // The symbol code of the price source, registered for ticks while a line is on.
  void TomarSimbolo();
  BOOL AlgunaLineaActiva() const;

  CArray<int> m_aActivar;
  CArray<int> m_aAlza;
  CArray<int> m_aBaja;
  CArray<int> m_aFilaAlerta;
  CArray<int> m_aIdAlza;
  CArray<int> m_aIdBaja;
  CArray<CPoint> m_aPuntoIni;
  CArray<CPoint> m_aPuntoFin;
  CArray<st_Alertas> m_aAlertasAlza;
  CArray<st_Alertas> m_aAlertasBaja;
  // Set while the lines' ends are computed for their prices alone (CalcularLineas).
  bool m_bSoloLineas = false;

  // The line ends at the anchors' present pixels, without a region: what the alert checks read.
  void CalcularLineas();
  // The price of line nLinea at the current bar from the ends CalcularLineas left.
  double ValorDeLinea(int nLinea);
  // The crossing check of line nLinea against the line's price `valor`. A batch of ticks computes
  // the lines once and checks each one here (OnTicks), the single check of VerificarAlerta too.
  int VerificarConValor(double dPrecio, int nLinea, double valor);

private:
  static int Entrada(const CArray<int>& tabla, int n, int nDefecto) {
    return n >= 0 && n < tabla.GetSize() ? tabla[n] : nDefecto;
  }
  BOOL m_bSimboloTicks = FALSE;  // the symbol code registered for ticks
};
