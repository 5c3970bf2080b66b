// The trading-session page (dialog 16022 "Sesiones"): the weekly sessions of one market or one
// symbol edited as rows of a grid. The same page serves the markets sheet (base kind 1) and the
// futures, stock and index sheets (base kinds 3, 5 and 7); it reaches its sheet through
// IHojaSesiones, which those sheets implement.
#pragma once

#include "markets/mercados.h"
#include "symboleditor/gridsesiones.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/semanasesiones.h"
#include "ui/dialogs/propsheet.h"
#include "yrbcore/simbolo.h"

#include <memory>
#include <vector>

class CButton;
class CComboBox;

// What the session page calls on the sheet it belongs to. The defaults do nothing, so a sheet
// implements the calls of its base kind only.
class IHojaSesiones {
public:
  virtual ~IHojaSesiones();

  // Symbol sheets (base kinds 3, 5, 7): the page's working record, whose Sesiones and
  // TipoHorario were rebuilt from the grid (its other fields are zero); the sheet copies those
  // two into its record.
  virtual void ActualizarPeriodoHorario(tagSIMBOLO* simbolo);
  // Futures sheet (base kind 3): "Borrar Todo" clears the record's sessions at once.
  virtual void InicializarPeriodoSimbolo();

  // Markets sheet (base kind 1): the market being edited.
  virtual st_mercado GetMercado();
  // Stores the market with the sessions of the page and writes the market file.
  virtual BOOL GuardarMercado(st_mercado mercado);
  // The markets page may make a new market again.
  virtual void ActivarBtnNuevo();
  // The sessions of the market were changed (rows added, inserted, deleted or read).
  virtual void SetModificarMercadosTodosSimbolos(int modificado);
};

class CDlgSessions : public CPropertyPage {
  DECLARE_DYNAMIC(CDlgSessions)
public:
  // The rows "&Añadir Fila" appends at most (counted additions less deleted rows).
  static constexpr int kMaxFilasAnadidas = 21;
  // Message asked before the sessions are applied to every symbol of the market.
  static constexpr const char* kPreguntaAplicar =
      "Está seguro de que desea aplicar los cambios a \n todos los símbolos del mercado?";

  explicit CDlgSessions(CWnd* pParent = nullptr);
  ~CDlgSessions() override;

  void SetClaseBase(int clase) { m_nClaseBase = clase; }
  int GetClaseBase() const { return m_nClaseBase; }

  // The sheet the page calls: the one it was added to (or its parent window) when that sheet
  // implements IHojaSesiones, unless one was set here.
  void SetHoja(IHojaSesiones* hoja) { m_pHoja = hoja; }
  IHojaSesiones* GetHoja() const;

  BOOL OnInitDialog() override;
  // The sheet's OK: on a symbol sheet, a week the grid shows and the sheet has not been handed
  // yet is handed over as "&Guardar" does, so that Aceptar keeps what the user typed; a wrong week
  // gives "&Guardar"'s message and keeps the sheet open on this page.
  BOOL OnApply() override;

  // Shows a symbol's sessions (appending rows) and takes a copy of the record as the working one.
  void SetDatos(tagSIMBOLO* simbolo);
  // Shows a market's sessions (appending rows); the working market is not touched.
  void SetDatos(st_mercado mercado);

  st_mercado GetInformacionMercado() const { return m_mercado; }
  // The working record's sessions of weekday `dia` (0 Monday); null outside the week.
  st_periodo* GetPeriodoSimbolo(int dia);
  const tagSIMBOLO& GetSimbolo() const { return m_simbolo; }
  int GetNumPeriodos() const;
  int GetContadorFilas() const { return m_nFilas; }
  void BorrarGrid();
  CGridSesiones* GetGrid() { return m_pGrid.get(); }

  static CString ObtenerDia(int dia) { return orv::symboleditor::ObtenerDia(dia); }
  static int ObtenerIDDia(const CString& nombre) { return orv::symboleditor::ObtenerIDDia(nombre); }

  // One period added to the working market / the working symbol record.
  void AgregarPeriodo(int idDia, CString apertura, CString cierre, int reset, CString dribble, CString settlement);
  void AgregarPeriodoSimbolo(int idDia, CString apertura, CString cierre, int reset, CString dribble,
                             CString settlement);

  // Reads the grid into the working market (base kind 1) or the working symbol record.
  void ObtenerInformacion();
  // 1 when no two periods of one weekday overlap, else 0.
  int EsCorrectaInformacion();
  // Rebuilds the grid from the working market or record.
  void ReordenarGrid();

  void OnButtonAdd();
  void OnButtonInsert();
  void OnButtonDelete();
  void OnButtonDeleteAll();
  void OnBtnSave();
  // What "&Guardar" does; false when the week is wrong (after its message).
  bool GuardarSemana();
  void OnBtnAplicarCambios();
  void OnSelchangeCarSimComboDisplay();

protected:
  DECLARE_MESSAGE_MAP()

private:
  bool EsMercados() const { return m_nClaseBase == orv::symboleditor::kBaseMercados; }
  void Habilitar(UINT id, bool habilitar);
  void HabilitarEdicion();
  void MarcarMercadoCambiado();
  void Avisar(const CString& texto);
  // The texts of the rows of a week.
  void MostrarSemana(const st_periodo (&semana)[kDiasSemana]);
  // The rows and time basis the sheet's record holds now, and whether the page shows others.
  void RecordarEntregada();
  bool SemanaSinEntregar() const;

  int m_nFilas = 0;
  CString m_strTemp;
  st_mercado m_mercado{};
  tagSIMBOLO m_simbolo{};
  std::unique_ptr<CGridSesiones> m_pGrid;
  CButton* m_pBtnAnadir = nullptr;
  CButton* m_pBtnInsertar = nullptr;
  CButton* m_pBtnBorrarFila = nullptr;
  CButton* m_pBtnBorrarTodo = nullptr;
  CButton* m_pBtnGuardar = nullptr;
  CButton* m_pBtnAplicar = nullptr;
  CComboBox* m_pLista = nullptr;
  int m_nClaseBase = 0;
  int m_nReordenar = 0;
  orv::symboleditor::CSemanaSesiones m_semana;
  IHojaSesiones* m_pHoja = nullptr;
  std::vector<orv::symboleditor::FilaSesion> m_filasEntregadas;
  int m_nTipoEntregado = -1;
};
