// COGOscilador: the chart object that draws the output lines of a calculation (an indicator, a
// study, a user-programmed indicator). It is a data-series object whose every line keeps its own
// representation, colour, style, width, histogram base level and fill colour.
//
// Line settings. One record per output line of the source, in line order, made from the source's
// output-line descriptions (the entries of its parameter list with DesFormal 2 and Tipo 7, the
// last entries of the list): name, colour and representation from the description, the rest 0. A
// source without parameters gets one record (its name, red, a line). Before each paint the records
// catch up with descriptions the source gained; records are never removed. A line index without a
// record answers the object's representation, style and width, and 0 for the colours and the base
// level; setters ignore it.
//
// Command fields, after the data-series object's: per record, in line order, 126 the number of
// records (repeated in every group), 116 colour, 117 representation, 123 base level (with the
// decimals of the source's symbol), 124 fill colour, 118 style, 119 width. Reading, 126 resizes the
// records (new ones at their defaults; a count below 0 or above 100 is ignored) and each other
// field goes to the record at its own counter, which then advances; a field beyond the records is
// ignored, and so is a value out of its range (its counter still advances).
//
// Alert. A user-programmed indicator (catalog id 10000 and above) has an on/off alert, switched on
// the "Alertas" page and registered with the alert service above the object (SetAlerta up the
// links); the id the service gives is kept in the object and in the source (SetIdAlertas). A
// service that answers 0 took nothing: the id stays -1. When the service deletes the alert, the
// switch goes off and open property pages are built again on the page they showed; the destructor
// removes a registered alert.
#pragma once

#include "figures1/oglineadatos.h"

struct tagPARAMETRO;

class COGOscilador : public COGLineaDatos {
  DECLARE_DYNAMIC(COGOscilador)
public:
  // The settings of one output line.
  struct tagLINEA {
    CString strNombre;
    COLORREF crColor = 0;
    int nRepresentacion = 0;
    int nEstilo = 0;
    int nGrosor = 0;
    double dBanda = 0.0;
    COLORREF crRelleno = 0;
  };

  // The most line records a command string may ask for (no source has nearly as many lines).
  static constexpr int kMaxLineas = 100;

  COGOscilador(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
               CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado1 = 0,
               int nReservado2 = 0);
  // Removes a registered alert from the alert service.
  ~COGOscilador() override;

  // ---- CObjectYrb --------------------------------------------------------------------------------
  // The alert service deleted an alert: the object's own switches off (pages rebuilt when open).
  void OnBorrarAlerta(st_Alertas& alerta) override;
  // The lines follow their source, not the ticks.
  void OnTicks(CArrayTick& /*ticks*/) override {}

  // ---- chart object ------------------------------------------------------------------------------
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  // The colour of the active line.
  COLORREF GetColor() override;
  void SetColor(COLORREF cr) override;
  // Dropped into another pane: the indicator stops using its parent's scale.
  void OnPostDrop() override;
  // Registers the alert when it is switched on (the flag and the id go to the source as well).
  void OnSetAlertas() override;
  int TestInspectorCotz(CPoint /*point*/) override { return 1; }
  int GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int nFlags) override;
  int GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int nReservado) override;

  // ---- per-line settings -------------------------------------------------------------------------
  int GetTipoRepLinea(int nLinea) override;
  COLORREF GetColorLinea(int nLinea) override;
  int GetEstiloLinea(int nLinea) override;
  int GetGrosorLinea(int nLinea) override;
  COLORREF GetColorRellenoHisto(int nLinea) override;
  double GetBandaHisto(int nLinea) override;
  void SetTipoRepLinea(int nTipo, int nLinea) override;
  void SetColorLinea(COLORREF cr, int nLinea) override;
  void SetEstiloLinea(int nEstilo, int nLinea) override;
  void SetGrosorLinea(int nGrosor, int nLinea) override;
  void SetColorRellenoHisto(COLORREF cr, int nLinea) override;
  void SetBandaHisto(double dBanda, int nLinea) override;
  // Appends a record for each output-line description beyond the records held.
  void OnSeeNewDataLines() override;
  // The colour rows (one per line) and the representation, style and width rows of each line.
  void GetPropColor(CArrayAtributos* pAtributos, int nPagina) override;
  void SetPropColor(CArrayAtributos* pAtributos) override;
  void GetPropEstilo(CArrayAtributos* pAtributos, int nPagina) override;
  void SetPropEstilo(CArrayAtributos* pAtributos) override;
  // The pens and brushes of drawn line i from its own settings (highlighted: lightened).
  void CrearPens(int nDibujada) override;
  void CrearPensHigh(int nDibujada) override;
  // Fields 126, 116-119, 123 and 124 of a command string being read.
  void EvalueOtherCampos(long lCampo, long lValor, CString strTexto) override;

  // ---- CObjectEP -----------------------------------------------------------------------------------
  // The data-series pages, then the alert switch of a user-programmed indicator.
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  // ---- state read by the tests -----------------------------------------------------------------
  int GetNumLineas() const { return static_cast<int>(m_aLineas.GetSize()); }
  const tagLINEA& GetLinea(int i) const { return m_aLineas[i]; }
  int GetIdAlerta() const { return m_nIdAlerta; }
  int GetFilaAlerta() const { return m_nAtrAlerta; }
  // The decimals of the line values: 0 for the volume indicator, else the source symbol's, or
  // more when the source's values need more (GetDecimalesMinimos: ratios over counts).
  int GetDecimalesLineas();
  // The decimals of a value on the pane's scale (the "P" rows) and of the lines but the volume's:
  // the symbol's, or more when the source's values need more.
  int GetDecimalesValores();

private:
  // The records from the output-line descriptions (construction).
  void ExtraerRepLineas();
  // A record made from an output-line description.
  static tagLINEA LineaDeDescripcion(const tagPARAMETRO& p);
  static bool EsDescripcionLinea(const tagPARAMETRO& p);
  // The name of output line j: its description (the descriptions are the last entries of the
  // source's parameter list), else its record's.
  CString NombreLinea(int j);
  // The source's bar within the virtual-space bar under x; -1 when none.
  long BarraFuenteEnX(int x);
  // A value row per valid line (the first ten) with a value at source bar lBarra, labelled with its
  // name in black or in the line's colour; answers how many.
  int FilasLineas(long lBarra, CArrayCotzItem* pItems, bool bColorLinea, COLORREF crValor);
  // The lines' own fields (126, 116...), one group per record.
  CString CrearCommandLineas();
  // Fills the on/off alert record of this object with an id.
  void RellenaAlertaOscilador(st_Alertas* pAlerta, int nId);
  // Registers the alert (operation 0) with the current id and keeps the id the service gives.
  void RegistrarAlertaOscilador();
  // Removes a registered alert (never id -1).
  void QuitarAlertaOscilador();
  // The pens of a line in one colour and the two brushes in another (a previous line's deleted).
  void PonerPens(int nEstilo, int nGrosor, COLORREF crLinea, COLORREF crBrocha);
  bool EsLinea(int i) const { return i >= 0 && i < m_aLineas.GetSize(); }
  // A field of record i, `otro` without one; setting it, nothing without one.
  template <class T>
  T DeLinea(T tagLINEA::*campo, int i, T otro) const;
  template <class T>
  void EnLinea(T tagLINEA::*campo, int i, T valor);

  CArray<tagLINEA> m_aLineas;
  // The index of each line's rows in the attribute array.
  CArray<UINT> m_aIdxColor, m_aIdxRepresentacion, m_aIdxEstilo, m_aIdxGrosor;
  // The next record of fields 116, 117, 123, 124, 118 and 119 while a command string is read.
  enum { LEE_COLOR, LEE_REPRESENTACION, LEE_BANDA, LEE_RELLENO, LEE_ESTILO, LEE_GROSOR, LEE_TOTAL };
  int m_anLeido[LEE_TOTAL] = {};
  int m_nAtrAlerta = -1;  // the alert check box's row (-1: not built)
  int m_nIdAlerta = -1;   // the id the alert service gave (-1: none)
};

namespace orv {

// Registers the class for the indicator-line type code and the engine's indicator role.
void RegistrarClasesOscilador();

}  // namespace orv
