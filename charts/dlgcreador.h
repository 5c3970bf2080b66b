// The dialogs of the source creator (creadorfuentes.h).
//
// CDlgInsertarCalculo ("Insertar indicador", "Insertar estudio", "Insertar sistema"): the items of
// one catalog list by name with the chosen item's description (an empty list of systems or studies
// says instead how the user makes or incorporates one); its parameters (the source inputs
// after the first, and every value the user may choose; not the output lines), each with its value;
// the chosen parameter's value is edited below the list: numbers and texts in a field, price fields
// and further sources in a drop-down list; the parameter's limits are shown beside it. The series
// list chooses the source the calculation is made on. "Aceptar" is enabled while an item and a
// source are chosen; it checks every value first: a number that does not read as one, a whole
// number with decimals, or a value outside the parameter's limits (when its upper limit lies above
// the lower one) shows why, selects that parameter and keeps the dialog open. Numbers are shown and
// read with a decimal comma (a point is read too). A market-breadth indicator (advances, declines
// and their volumes) chosen with a price series to calculate on says so in its description, and
// "Aceptar" then explains what it needs and keeps the dialog open.
//
// A further source input (the "Segunda Fuente" of the indicators that compare two series) never
// starts from the series the calculation is made on: it starts from another price series of the
// chart of the same kind, the first there is, and follows "Calcular sobre" until the user picks one
// himself. Its drop-down list offers the chart's sources and, last, "Otro símbolo…", which asks for
// a symbol (the series dialog, the chart's compression fixed); the series of that symbol is laid
// over the chart when the calculation is inserted. While such an input has no source the
// description says so, and "Aceptar" asks for its symbol first.
//
// CDlgInsertarSerie ("Insertar serie de precios"): a field where the user types a code or a name
// and the list of the symbols whose code contains it or whose name begins with it (without regard
// to case); the compression kinds of the series' kind and, for minutes, the units; for an intraday
// series the number of days it loads. On "Aceptar" the symbol is the one chosen in the list or,
// when none is, the one the typed text names, read as everywhere else (symbols/simbolotecleado.h:
// the full code, the bare code, a name with or without its accents); when there is none,
// "No se encuentra el símbolo «%s»." shows and the dialog stays open; when the text names several,
// the list shows just those, "Hay varios símbolos para «%s»: elija uno de la lista." says so and
// the dialog stays open. Minutes must lie between 1
// and 1440. A chart that already shows series fixes the compression: it is shown, not chosen.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "charts/creadorfuentes.h"
#include "ui/dialogs/dialog.h"

#include <functional>
#include <vector>

class CAdmCatalogo;
class CAdmSimbolos;
class CListBox;

class CDlgInsertarCalculo : public CDialog {
  DECLARE_DYNAMIC(CDlgInsertarCalculo)
public:
  CDlgInsertarCalculo(UINT nIdDialogo, CAdmCatalogo* pCatalogo, LISTA_CATALOGO lista,
                      std::vector<tagDESTINO_CALCULO> destinos, CWnd* pParent = nullptr);
  ~CDlgInsertarCalculo() override;

  // What the user chose (after IDOK).
  const tagELECCION_CALCULO& GetEleccion() const { return m_Eleccion; }

  // How the dialog asks for the symbol of a further source input: a modal dialog over pPadre with
  // that title; FALSE when the user cancelled. Without one, "Otro símbolo…" is not offered.
  using FnPedirSerie = std::function<BOOL(CWnd* pPadre, const CString& titulo, tagSERIE_ENTRADA& serie)>;
  void SetPedirSerie(FnPedirSerie pedir) { m_PedirSerie = std::move(pedir); }

  // The option of a source row that stands for the symbol the user asked for.
  static constexpr int kOpcionSimbolo = -2;

  // A parameter the dialog shows.
  struct tagFILA {
    int nPosicion = 0;  // in the item's list of parameters
    CString nombre;
    BYTE tipo = 0;      // PARAM_TIPO_...
    double inferior = 0, superior = 0;
    CString texto;      // numbers and texts
    int opcion = -1;    // price fields and sources: the chosen option (kOpcionSimbolo: the symbol below)
    bool bElegida = false;     // a source the user chose himself
    tagSERIE_ENTRADA serie;    // the symbol asked for (serie.nombre empty: none)
  };

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnElemento();
  void OnParametro();
  void OnValor();
  void OnOpcion();
  void OnOpcionElegida();
  void OnSerie();

  DECLARE_MESSAGE_MAP()

private:
  // The catalog id of the item chosen in the list, -1 when none.
  long ItemElegido();
  // The series chosen to calculate on; null when none.
  const tagDESTINO_CALCULO* DestinoElegido();
  // TRUE when the item reads a market-breadth series and the series chosen is none.
  BOOL FaltaAmplitud(long lId);
  // The item's description, with what it needs when the series chosen lacks it.
  CString Descripcion(long lId);
  void CargarParametros(long lId);
  CString LineaParametro(const tagFILA& fila) const;
  // Writes line n of the parameter list again from its row.
  void RenovarLinea(CListBox& parametros, int n);
  // Shows the chosen parameter's value and limits in the controls below the list.
  void MostrarParametro();
  void Habilitar();
  // Reads a row's value; FALSE (with the reason) when it is no valid value.
  BOOL LeerFila(const tagFILA& fila, CCatVariant& valor, CString& error) const;
  BOOL EsOpcion(const tagFILA& fila) const;
  // The source a further input starts from: another price series of the chart than the one the
  // calculation is made on, of the same kind; -1 when the chart has none.
  int FuentePorDefecto();
  // Gives the further inputs the user has not chosen their starting source again.
  void FuentesPorDefecto();
  // A further source input that has no source yet.
  static bool FaltaFuente(const tagFILA& fila);
  // The positions of a source row's options in the drop-down list: the symbol asked for (-1 when
  // none) and "Otro símbolo…" (-1 when the dialog cannot ask).
  int IndiceSimbolo(const tagFILA& fila) const;
  int IndiceOtroSimbolo(const tagFILA& fila) const;
  // Asks for the symbol of row n; TRUE when the user chose one.
  BOOL PedirSimbolo(int n);
  void SeleccionarFila(int n);

  CAdmCatalogo* m_pCatalogo;
  LISTA_CATALOGO m_nLista;
  std::vector<tagDESTINO_CALCULO> m_Destinos;
  std::vector<tagFILA> m_Filas;
  int m_nTotalParametros = 0;  // of the chosen item
  bool m_bMostrando = false;   // the controls are being filled by the dialog, not the user
  tagELECCION_CALCULO m_Eleccion;
  FnPedirSerie m_PedirSerie;
};

class CDlgInsertarSerie : public CDialog {
  DECLARE_DYNAMIC(CDlgInsertarSerie)
public:
  // nTipo 1 intraday, 2 end of day. nDias: the days an intraday series loads (0: all). When
  // bCompresionFija, the chart's compression (nCompresion, nTipoCompresion) is shown and kept.
  CDlgInsertarSerie(CAdmSimbolos* pSimbolos, int nTipo, int nDias, BOOL bCompresionFija, int nCompresion,
                    int nTipoCompresion, CWnd* pParent = nullptr);
  ~CDlgInsertarSerie() override;

  const tagELECCION_SERIE& GetEleccion() const { return m_Eleccion; }
  // The symbol chosen (after IDOK), as the dialogs show a series.
  const CString& GetNombreSimbolo() const { return m_strNombreSimbolo; }
  // The title the dialog shows instead of its own (set before DoModal).
  void SetTitulo(const CString& titulo) { m_strTitulo = titulo; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnTexto();
  void OnCompresion();

  DECLARE_MESSAGE_MAP()

private:
  void Filtrar();
  // The list shows these symbols (positions in the symbol database).
  void Mostrar(const std::vector<int>& posiciones);
  void Habilitar();

  CAdmSimbolos* m_pSimbolos;
  int m_nTipo;
  int m_nDias;
  BOOL m_bCompresionFija;
  tagELECCION_SERIE m_Eleccion;
  CString m_strNombreSimbolo;
  CString m_strTitulo;
  std::vector<int> m_Lista;  // positions in the symbol database of the symbols the list shows
};
