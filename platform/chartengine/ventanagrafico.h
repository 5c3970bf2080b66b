// CVentanaGrafico: one pane of a chart, a band of the chart view across its whole width. From the
// top: the caption line (the captions of its objects, the page arrows and the minimise, maximise,
// restore and close buttons), then the drawing area with the pane's price scale in a strip at its
// right edge. Panes are stacked; the chart's time axis lies under the last one.
//
// Each pane keeps a backing image of what stays still (background, grid, objects, scale labels,
// caption): the engine draws into it only what changed and blits it into the view; the tracker,
// the rubber band and the crosshair are drawn over the blitted picture, never into it.
#pragma once

#include <memory>
#include <vector>

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/controlescala.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

class CAdministradorGrafico;
class CObjetoGrafico;

// The buttons of a pane's caption line.
enum BOTON_VENTANA : int {
  BOTON_NINGUNO = -1,
  BOTON_CERRAR = 0,
  BOTON_MINIMIZAR = 1,
  BOTON_MAXIMIZAR = 2,
  BOTON_RESTAURAR = 3,
  BOTON_PAGINA_ADELANTE = 4,
  BOTON_PAGINA_ATRAS = 5
};

// The state of a pane (GetEstadoVentana).
enum ESTADO_VENTANA : int { VENTANA_NORMAL = 0, VENTANA_MINIMIZADA = 1, VENTANA_MAXIMIZADA = 2 };

class CVentanaGrafico : public CVentanaGraficoAbstract {
  DECLARE_DYNAMIC(CVentanaGrafico)
public:
  static constexpr int kAltoCaption = 16;
  static constexpr int kAnchoEscala = 70;

  CVentanaGrafico(CAdministradorGrafico* pAdm, int nId);
  ~CVentanaGrafico() override;
  CVentanaGrafico(const CVentanaGrafico&) = delete;
  CVentanaGrafico& operator=(const CVentanaGrafico&) = delete;

  int GetId() const { return m_nId; }
  CAdministradorGrafico* GetAdm() const { return m_pAdm; }

  // ---- CVentanaGraficoAbstract ----------------------------------------------------------------
  void GetRectDibujo(CRect* pRect) override { *pRect = GetRectDibujo(); }
  // The area under the caption line (the drawing area and the scale strip).
  void GetRectSegundo(CRect* pRect) override;
  void GetRectVentana(CRect* pRect) override { *pRect = m_rc; }
  DWORD GetEstiloVentana() override { return m_dwEstilo; }
  void SetEstiloVentana(DWORD dwEstilo) override { m_dwEstilo = dwEstilo; }
  int RefrescarDisposicion(int nCodigo, LPARAM lValor, CObjetoGrafico* pObjeto) override;
  void PintarEscala(CDC* pDC, CControlEscalaAbstract* pEscala, int nPrimera, int nUltima) override;
  int OcultarEleccionEscala() override { return m_Escalas.size() <= 1 ? 1 : 0; }
  CControlEscalaAbstract* GetEscalaActual() override { return m_pEscalaActual; }
  void SetEscalaActual(CControlEscalaAbstract* pEscala) override;
  void ConvertirPunto(CPoint* pPunto) override;
  void AjustarPunto(CPoint* pPunto) override;
  CObjetoGrafico* CrearObjeto(int nTipo, int nFlag) override;
  int BorrarObjeto(CObjetoGrafico* pObjeto, int nFlag) override;
  int BuscarObjetos(CObjetoGrafico* pObjeto, int nTipo) override;
  int GetEstadoVentana() override { return m_bCerrando ? 1 : 0; }
  void SetCerrando(BOOL b) { m_bCerrando = b; }

  // ---- layout -------------------------------------------------------------------------------
  // The whole pane in the view's client coordinates; the parts follow from it.
  void SetArea(const CRect& rc);
  const CRect& GetArea() const { return m_rc; }
  CRect GetRectCaption() const;
  // The drawing area (between the caption and the bottom, left of the scale strip).
  CRect GetRectDibujo() const;
  CRect GetRectEscala() const;
  // The rectangle of a caption button (empty when the pane does not show it).
  CRect GetRectBoton(int nBoton) const;
  // The caption button under a point, BOTON_NINGUNO when none.
  int BotonEnPunto(CPoint pt) const;
  // The share of the chart's height the pane takes (relative to the others).
  double GetPeso() const { return m_dPeso; }
  void SetPeso(double d) { m_dPeso = d < 0.02 ? 0.02 : d; }
  int GetEstado() const { return m_nEstado; }
  void SetEstado(int n) { m_nEstado = n; }

  // ---- scales ---------------------------------------------------------------------------------
  // The pane's own scale (made with the pane) and the scale it shows.
  CControlEscala* GetEscalaPrincipal() { return m_Escalas.front().get(); }
  CControlEscala* GetEscala() { return m_pEscalaActual; }
  // A further scale for an object that keeps its own, owned by the pane.
  CControlEscala* NuevaEscala();
  const std::vector<std::unique_ptr<CControlEscala>>& GetEscalas() const { return m_Escalas; }

  // ---- objects (in drawing order; the engine owns them) ----------------------------------------
  std::vector<CObjetoGrafico*>& GetObjetos() { return m_Objetos; }
  const std::vector<CObjetoGrafico*>& GetObjetos() const { return m_Objetos; }

  // ---- backing image ----------------------------------------------------------------------------
  // The memory DC of the image (sized to the pane, in view coordinates through its viewport).
  CDC* GetDCImagen() { return &m_dcImagen; }
  // Makes the image fit the pane; TRUE when it was (re)made, which leaves it to be drawn again.
  BOOL PrepararImagen(CDC* pModelo);
  BOOL GetSucia() const { return m_bSucia; }
  void SetSucia(BOOL b = TRUE) { m_bSucia = b; }
  // Moves the picture of the drawing area by dx pixels (negative: to the left).
  void DesplazarImagen(int dx);

private:
  CAdministradorGrafico* m_pAdm;
  int m_nId;
  CRect m_rc;
  double m_dPeso = 1.0;
  int m_nEstado = VENTANA_NORMAL;
  std::vector<std::unique_ptr<CControlEscala>> m_Escalas;
  CControlEscala* m_pEscalaActual = nullptr;
  std::vector<CObjetoGrafico*> m_Objetos;
  DWORD m_dwEstilo = 0;
  BOOL m_bCerrando = FALSE;
  CDC m_dcImagen;
  CBitmap m_bmpImagen;
  CBitmap* m_pBmpAnterior = nullptr;
  CSize m_tamImagen{0, 0};
  BOOL m_bSucia = TRUE;
};
