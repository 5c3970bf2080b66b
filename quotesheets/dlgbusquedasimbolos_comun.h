// What the two symbol search dialogs share: the three filter lists (market, symbol kind, data
// vendor), the fill of the result grid from the local symbol database, the search through the
// feed (the request, the announced total, the answers, errors and the cancel), the result grid's
// layout and the check box of its rows.
//
// The feed's answers reach a dialog as calls of its caller object (the quote table's feed object,
// or a link object of its own) made from the GUI thread's ordinary message handling; the dialog
// never runs a message loop of its own inside them. When a dialog closes it first runs its
// closing hook (SetAlCerrar), with which whoever forwards answers to it forgets it, so no answer
// reaches a dialog, or a grid, that is gone.
#pragma once

#include "grid/gridkit.h"
#include "quotesheets/valorcomunic.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/resources.h"

#include <functional>
#include <memory>
#include <vector>

class CAdmDataVendor;
class CAdmMercados;
class CAdmSimbolos;
class CObjectYrb;

// ---- resources of the search dialogs ----
inline constexpr UINT IDD_BUSQUEDA_SIMBOLOS = 20509;  // "Buscar símbolos ..." (several symbols)
inline constexpr UINT IDD_BUSCAR_SIMBOLO = 20556;     // "Buscar símbolos..." (checked rows)
inline constexpr UINT IDR_ANIMACION_BUSQUEDA = 20517; // plays while a feed search runs
inline constexpr UINT IDS_BUSQUEDA_CODIGO = 20503;    // "Código"
inline constexpr UINT IDS_BUSQUEDA_NOMBRE = 20504;    // "Nombre"
inline constexpr UINT IDS_BUSQUEDA_TODOS = 20538;     // "Todos"
// The result grid's control id.
inline constexpr UINT IDC_GRID_BUSQUEDA = 1236;

namespace orv::busqueda {

// The message of a failed search.
inline constexpr const char* kErrorBusqueda = "Error en la búsqueda...";
// The longest text a feed search sends, in characters.
inline constexpr int kMaxTextoBusqueda = 50;
// Search kinds of the feed: by code, by name.
inline constexpr long kBuscarPorCodigo = 112;
inline constexpr long kBuscarPorNombre = 111;
// The search id of records taken from the local symbol database.
inline constexpr int kIdLocal = -2;
// The colour of the filter lists' titles (navy).
inline constexpr COLORREF kColorSeparador = RGB(0, 0, 128);

// The kind letter of a kind list entry: the character after its "(" (0 when there is none).
char LetraTipo(const CString& texto);
// The first `n` characters of a UTF-8 text.
CString PrimerosCaracteres(const CString& texto, int n);
// A text of the string tables by id (empty when none holds it).
CString Texto(UINT id);

// The ids of one dialog's controls.
struct Controles {
  UINT contiene, porCodigo, porNombre, editCodigo, editNombre, animacion;
  UINT tituloMercado, mercado, tituloTipo, tipo, tituloVendor, vendor;
  UINT buscar, cancelar;
};

// The template items both dialogs begin with, in tab order: the group box "Texto a buscar" (id
// idGrupo, from the left margin to x = derechaGrupo) holding the contains box, the two radio
// buttons and the two edits; the animation right of it; the three titled filter lists side by
// side from the left margin to x = derecha (dialog units).
std::vector<orv::DialogItemTemplate> PlantillaFiltros(const Controles& ids, UINT idGrupo, int derechaGrupo,
                                                      int derecha);

}  // namespace orv::busqueda

class CDlgBusquedaBase;

// The result grid of both dialogs: a check box, the code and the name of each symbol found. The
// check cell keeps in its parameter the position of the row's record in the results list.
class CGridSimbolos : public CGridTabla {
  DECLARE_DYNAMIC(CGridSimbolos)
public:
  // nAltoFila: the default row height; bEtiqueta: the check cells carry the code's four market
  // characters as their label.
  CGridSimbolos(int nAltoFila, bool bEtiqueta);
  ~CGridSimbolos() override;

  void SetSeleccionMultiple(int n) { m_nSeleccionMultiple = n; }
  int GetSeleccionMultiple() const { return m_nSeleccionMultiple; }
  // The list of the checked rows' records and the results list (the dialog's).
  void SetListas(CArrayValorComunic* pMarcados, CArrayValorComunic* pResultados) {
    m_pMarcados = pMarcados;
    m_pResultados = pResultados;
  }
  long GetUltimaAlternada() const { return m_lUltimaAlternada; }
  void SetUltimaAlternada(long fila) { m_lUltimaAlternada = fila; }

  // Fills a row with a record that lies at nPosicion of the results list; unchecked.
  void LlenarFila(long fila, int nPosicion, const st_valor_comunic& valor);
  // Whether the row shows checked.
  bool Marcada(long fila) const;
  // Sets the row's check box ("1" or "0") and redraws its cell.
  void PonerMarca(long fila, bool marcada);
  // The results record of a row; false when the row holds none.
  bool RegistroFila(long fila, st_valor_comunic& valor) const;
  // Toggles a row as a click does: checked rows lose their mark and their record, unchecked ones
  // get both (with single selection, the row toggled before loses its mark first).
  void Alternar(long fila);
  // Checks a row that is not checked; a checked row stays as it is.
  void Marcar(long fila);

  void OnSetup() override;
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  int OnCellTypeNotify(long ID, int col, long row, long msg, long param) override;
  // Rows sort in Spanish dictionary order (case and accents second), the same on every machine.
  int OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) override;

protected:
  // What a row's new mark does besides the checked list (the dialog's selected values).
  virtual void AlMarcar(const st_valor_comunic&) {}
  virtual void AlDesmarcar(const st_valor_comunic&) {}

  int m_nSeleccionMultiple = 1;
  long m_lUltimaAlternada = -2;
  CArrayValorComunic* m_pMarcados = nullptr;
  CArrayValorComunic* m_pResultados = nullptr;

private:
  int m_nAltoFila;
  bool m_bEtiqueta;
};

// The dialogs' common part. A derived dialog builds its grid, says where its controls are and
// what a search or a filter change empties besides.
class CDlgBusquedaBase : public CDialog {
  DECLARE_DYNAMIC(CDlgBusquedaBase)
public:
  CDlgBusquedaBase(UINT nIDTemplate, const orv::busqueda::Controles& controles, CObjectYrb* pLlamador,
                   std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                   std::shared_ptr<CAdmSimbolos> pSimbolos, CWnd* pParent, int nSeleccionMultiple, char cTipoInicial);
  ~CDlgBusquedaBase() override;

  // The records that the grid shows, in the order their rows were filled.
  CArrayValorComunic* GetResultados() { return &m_aResultados; }
  virtual CArrayValorComunic* GetSeleccionados() = 0;

  // One feed answer, or one record of the local fill.
  void InsertaNuevoSimbolo(st_valor_comunic valor);
  // The number of answers the feed announces for a search.
  void SetSimbolosEncontrados(long lBusqueda, long lTotal);
  // The feed reports a failed search.
  void OnError(int nCodigo, int nBusqueda, void* pDatos);
  // The text of the chosen entry of a drop-down list; empty without such a list or entry.
  CString ObtenerCadenaCombo(int nID) const;
  // Fills the grid from the local symbol database with the symbols that pass the three filters.
  void CargarValoresEnArrayComunic();

  // Runs when the dialog closes, before anything of it is destroyed.
  void SetAlCerrar(std::function<void()> alCerrar) { m_alCerrar = std::move(alCerrar); }
  CObjectYrb* GetLlamador() const { return m_pLlamador; }
  long GetIdBusqueda() const { return m_lIdBusqueda; }
  // Whether a feed search runs (its animation plays, "Cancelar Busqueda" is enabled).
  bool Buscando() const { return m_bBuscando; }
  CGridSimbolos* GetGrid() const { return m_pGrid.get(); }

protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose() override;

  // ---- for the derived dialogs
  // Fills the three filter lists (the market list as the derived dialog wants it).
  virtual void LlenarListaMercados();
  void LlenarListas();
  // "Código" or "Nombre": which edit is enabled, and the contains box.
  virtual void BuscarPor(bool bCodigo);
  // A filter list whose chosen entry changed.
  virtual void CambioFiltro(UINT nIdLista);
  // What "Buscar ..." empties before it asks the feed.
  virtual void VaciarParaBuscar() = 0;
  // What a filter change empties before the grid is filled again (the results are always).
  virtual void VaciarParaFiltro() {}
  // Every row of a fill is in (local or the feed's).
  virtual void FinLlenado() {}
  void OnButtonBuscar();
  void OnButtonCancelar();
  // The search is over: the animation stops, "Buscar ..." is enabled.
  void FinBusqueda();
  // Plays or stops the animation.
  void Animar(bool bPlay);
  // Chooses the first kind entry of the initial kind letter.
  void ElegirTipoInicial();
  // Runs the closing hook once, then closes the animation.
  void Cerrando();
  bool GridVivo() const { return m_pGrid && m_pGrid->GetSafeHwnd(); }
  void Habilitar(UINT nID, bool bSi);

  orv::busqueda::Controles m_ids;
  CObjectYrb* m_pLlamador;
  std::shared_ptr<CAdmDataVendor> m_pVendors;
  std::shared_ptr<CAdmMercados> m_pMercados;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;
  int m_nSeleccionMultiple;
  char m_cTipoInicial;
  CArrayValorComunic m_aResultados;
  std::unique_ptr<CGridSimbolos> m_pGrid;
  long m_lIdBusqueda = -1;
  int m_nRecibidos = 0;
  int m_nEsperados = 0;
  int m_nCancelado = 0;
  int m_nUltimoMercado = -1;
  int m_nUltimoTipo = -1;
  int m_nUltimoVendor = -1;
  int m_nContiene = 0;
  int m_nContieneRecordado = 0;
  bool m_bBuscando = false;

private:
  std::function<void()> m_alCerrar;
};
