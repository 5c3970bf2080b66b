// The markets sheet: the markets page and the session page (base kind 1) over the market table.
// Changes reach "Mercados.dat" on "Borrar", on OK and on the session page's "&Guardar"; the sheet
// keeps the table as the file last received it, so that a cancelled sheet (or a save that failed)
// leaves the table in memory equal to the file.
#pragma once

#include "markets/mercados.h"
#include "symboleditor/dlgmercados.h"
#include "symboleditor/dlgsessions.h"
#include "ui/dialogs/propsheet.h"

#include <functional>
#include <memory>

class CDlgHorario : public CPropertySheet, public IHojaSesiones {
  DECLARE_DYNAMIC(CDlgHorario)
public:
  static constexpr const char* kNombreFichero = "Mercados.dat";

  CDlgHorario(const char* caption, CAdmMercados* mercados, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CDlgHorario() override;

  BOOL OnInitDialog() override;
  // Runs the sheet; unless it ends with OK the table goes back to what the file last received.
  int DoModal() override;

  void SetDatos(st_mercado mercado);
  void SetMercado(st_mercado mercado);
  st_mercado GetMercado() override;
  st_mercado GetEstructura() { return GetMercado(); }
  // Replaces the market of the record's code (or adds it) and writes the file. FALSE, with the
  // table back as the file holds it, when the record has no code or the file could not be written.
  BOOL GuardarMercado(st_mercado mercado) override;
  void ActivarBtnNuevo() override;
  void SetModificarMercadosTodosSimbolos(int modificado) override { m_nModificarTodos = modificado; }
  int GetModificarMercadosTodosSimbolos() const { return m_nModificarTodos; }

  void BorrarGridSessions();
  void PonerPaginaActiva(int pagina);
  int GetNumPeriodos() const;
  CAdmMercados* GetPtrMercados() const { return m_pMercados; }

  // Writes the table to its file; on failure the table goes back to the file's content.
  BOOL GuardarTabla();
  // Called after every write of the file that succeeded (a market stored or deleted, OK), so
  // that the program can tell whoever reads the file; GetFicheroGuardado says whether any did.
  void SetAvisoGuardado(std::function<void()> aviso) { m_avisoGuardado = std::move(aviso); }
  bool GetFicheroGuardado() const { return m_bFicheroGuardado; }
  // The table back to what the file last received.
  void RestaurarTabla();

  CDlgMercados* GetPaginaMercados() { return m_pPaginaMercados.get(); }
  CDlgSessions* GetPaginaSesiones() { return &m_sesiones; }

private:
  std::unique_ptr<CDlgMercados> m_pPaginaMercados;
  CAdmMercados* m_pMercados;
  CDlgSessions m_sesiones;
  st_mercado m_mercado{};
  int m_nModificarTodos = 0;
  CAdmMercados::Mercados m_guardados;  // the table as the file last received it
  std::function<void()> m_avisoGuardado;
  bool m_bFicheroGuardado = false;
};
