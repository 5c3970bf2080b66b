// The symbol search dialog of several symbols (dialog 20509 "Buscar símbolos ..."): the symbols
// of the local database that pass the market, kind and vendor filters, or the feed's answers to a
// search by code or name, in a grid with a check box on every row; the chosen symbols gather in
// the list "Valores Seleccionados". The caller runs it modally and, after IDOK, reads the chosen
// symbols with GetSeleccionados.
//
// The selected values are keyed by code: a symbol counts as listed when a record of the same code
// is selected, so two symbols whose names begin alike (ALFA, ALFA SA) are both added, and two
// symbols of one name both show. Each entry of the list keeps its own record.
//
// CDlgBusquedaSimbolosEx is the same dialog for callers that do not forward the feed's answers
// themselves: it hangs a link object of its own (CEnlaceBusqueda) below the caller, searches
// through it and takes the link away when it is destroyed.
#pragma once

#include "quotesheets/dlgbusquedasimbolos_comun.h"

#include <map>

class CEnlaceBusqueda;

// Controls of dialog 20509.
inline constexpr UINT IDC_BS_CONTIENE = 20518;
inline constexpr UINT IDC_BS_POR_CODIGO = 20515;
inline constexpr UINT IDC_BS_POR_NOMBRE = 20516;
inline constexpr UINT IDC_BS_CODIGO = 20529;
inline constexpr UINT IDC_BS_NOMBRE = 20530;
inline constexpr UINT IDC_BS_ANIMACION = 20519;
inline constexpr UINT IDC_BS_TITULO_MERCADO = 20778;
inline constexpr UINT IDC_BS_TITULO_TIPO = 20779;
inline constexpr UINT IDC_BS_TITULO_VENDOR = 20780;
inline constexpr UINT IDC_BS_MERCADO = 20781;
inline constexpr UINT IDC_BS_TIPO = 20782;
inline constexpr UINT IDC_BS_VENDOR = 20783;
inline constexpr UINT IDC_BS_MARCO_GRID = 20511;
inline constexpr UINT IDC_BS_DERECHA = 20751;      // "-->"
inline constexpr UINT IDC_BS_IZQUIERDA = 20752;    // "<--"
inline constexpr UINT IDC_BS_TODO_DERECHA = 20753; // ">>"
inline constexpr UINT IDC_BS_TODO_IZQUIERDA = 20754; // "<<"
inline constexpr UINT IDC_BS_SELECCIONADOS = 20755;
inline constexpr UINT IDC_BS_BUSCAR = 20507;
inline constexpr UINT IDC_BS_CANCELAR_BUSQUEDA = 20510;

class CDlgBusquedaSimbolos;

// The result grid of dialog 20509: a row's mark also adds its symbol to, or removes it from, the
// selected values.
class CGridBusquedaSimbolos : public CGridSimbolos {
  DECLARE_DYNAMIC(CGridBusquedaSimbolos)
public:
  explicit CGridBusquedaSimbolos(CDlgBusquedaSimbolos* pDialogo);

protected:
  void AlMarcar(const st_valor_comunic& valor) override;
  void AlDesmarcar(const st_valor_comunic& valor) override;

private:
  CDlgBusquedaSimbolos* m_pDialogo;
};

class CDlgBusquedaSimbolos : public CDlgBusquedaBase {
  DECLARE_DYNAMIC(CDlgBusquedaSimbolos)
public:
  // The instrument tables are the shared tables the data-server client hands out. A preselection
  // is copied into the selected values.
  CDlgBusquedaSimbolos(CObjectYrb* pLlamador = nullptr, std::shared_ptr<CAdmDataVendor> pVendors = nullptr,
                       std::shared_ptr<CAdmMercados> pMercados = nullptr, std::shared_ptr<CAdmSimbolos> pSimbolos = nullptr,
                       CWnd* pParent = nullptr, int nSeleccionMultiple = 1, CArrayValorComunic* pPreseleccion = nullptr,
                       char cTipoInicial = '*');
  ~CDlgBusquedaSimbolos() override;

  CArrayValorComunic* GetSeleccionados() override { return &m_aSeleccion; }
  // Adds each record not yet listed (by code) to the selected values, in list order.
  void SetSeleccionados(CArrayValorComunic* pValores);
  // The records of the rows the user checked.
  CArrayValorComunic* GetMarcados() { return &m_aMarcados; }

  // A record to, or out of, the selected values (the grid calls them for its rows' marks).
  void ActualizarListBox(st_valor_comunic valor);
  void BorrarValorListBox(st_valor_comunic valor);

  void OnButtonDerecha();
  void OnButtonIzquierda();
  void OnButtonAllRight();
  void OnButtonAllLeft();

protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void VaciarParaBuscar() override;

private:
  // Whether a record of that code is selected.
  bool Listado(const CString& codigo) const;
  // Adds a record (its name to the list, the record to the selection) when its code is not
  // listed.
  void Listar(const st_valor_comunic& valor);
  // The list entry that keeps a record of that code; -1 when none does.
  int EntradaDeCodigo(const CString& codigo) const;
  void HabilitarQuitar();

  CArrayValorComunic m_aSeleccion;
  CArrayValorComunic m_aMarcados;
  // The record each list entry keeps, by the entry's item data.
  std::map<DWORD_PTR, st_valor_comunic> m_entradas;
  DWORD_PTR m_nSiguienteEntrada = 1;
};

class CDlgBusquedaSimbolosEx : public CDlgBusquedaSimbolos {
  DECLARE_DYNAMIC(CDlgBusquedaSimbolosEx)
public:
  CDlgBusquedaSimbolosEx(CObjectYrb* pLlamador = nullptr, std::shared_ptr<CAdmDataVendor> pVendors = nullptr,
                         std::shared_ptr<CAdmMercados> pMercados = nullptr,
                         std::shared_ptr<CAdmSimbolos> pSimbolos = nullptr, CWnd* pParent = nullptr,
                         int nSeleccionMultiple = 1, CArrayValorComunic* pPreseleccion = nullptr, char cTipoInicial = '*');
  ~CDlgBusquedaSimbolosEx() override;

  CEnlaceBusqueda* GetEnlace() const { return m_pEnlace.get(); }
  CObjectYrb* GetLlamadorDado() const { return m_pLlamadorDado; }

private:
  CObjectYrb* m_pLlamadorDado;
  std::unique_ptr<CEnlaceBusqueda> m_pEnlace;
};
