// Parallel lines. COGParalelas is the three-click tool: the first two points give line A, the
// third the distance of line B; it makes both lines through its pane when it is built, gives them
// their geometry at the third click and then removes itself (it is never stored).
//
// COGLineaParalela is each line of a pair: a trend line that knows its sister, paints her too
// and passes every change of its own position on to her, at a vertical distance in pixels (the
// sister's y is the own y plus the distance; the two lines hold opposite values). A drag with
// Shift moves one line alone and the distance follows. Both lines carry the same pair id
// (field 319), a random positive 31-bit number that no other parallel line of the pane holds, by
// which they pair again when a chart is reopened; the distance is field 318. Deleting one line
// deletes the other.
#pragma once

#include "figures1/oglinea.h"

class COGLineaParalela : public COGLinea {
  DECLARE_DYNAMIC(COGLineaParalela)
public:
  COGLineaParalela(COGLineaParalela* pHermana, CRect* pRect, CVentanaGraficoAbstract* pVentana,
                   CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                   CControlEscalaAbstract* pEscala, int nReservado);
  // The sister forgets this line.
  ~COGLineaParalela() override;

  int InitInstance() override;
  // Removes the sister with this line (the pane closing or a document mode other than normal
  // leaves both to the engine).
  int ExitInstance() override;
  // The sister's record (header and command) when storing into a document that keeps objects.
  void Serialize(CArchive& ar) override;
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  CString GetCommand() override;
  // The base's fields, 318 and 319; then the pane offers its parallel lines to OnFindObject.
  void SetCommand(CString strCommand) override;
  // Pairs with a line of the same id (1); -1 for this line itself or another id.
  int OnFindObject(CObjectGDI* pOtro) override;
  CString CrearCommand() override;
  void SetColor(COLORREF cr) override;
  void ModificarAlertas() override;
  void SaveStatus() override;
  void RestoreStatus() override;
  void OnAjusteLinea() override;
  // The sister first, at the distance, then this line.
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;

  void SetDistancia(double d) { m_dDistancia = d; }
  // The distance measured now from both lines' first chart points, with the stored sign.
  double GetDistancia();
  double GetDistanciaGuardada() const { return m_dDistancia; }
  using COGLinea::SetPuntos;
  void SetPuntos(CDC* pDC, CPoint p1, CPoint p2);
  void DibujarEx(CDC* pDC, CPoint p1, CPoint p2);
  void PasarPropiedades();
  double GetAX();
  double GetB();
  void ModificarAlertasEx() { CObjetoGrafico::ModificarAlertas(); }
  void SaveStatusEx() { COGBasico::SaveStatus(); }
  void RestoreStatusEx() { COGBasico::RestoreStatus(); }
  COGLineaParalela* GetHermana() const { return m_pHermana; }
  void SetHermana(COGLineaParalela* p) { m_pHermana = p; }
  int GetIdPareja() const { return m_nIdPareja; }
  void SetIdPareja(int n) { m_nIdPareja = n; }
  int GetViva() const { return m_bViva; }
  // Renews the pair id while storing (see the .cpp).
  void GenerateID();
  // A random positive 31-bit id that no parallel line of the pane holds.
  int NuevoID();

private:
  // The sister's points for this line's at distance k.
  CPoint Desplazado(CPoint p, double k) const;

  int m_bViva = 1;
  COGLineaParalela* m_pHermana = nullptr;
  double m_dDistancia = 5.0;
  int m_nIdPareja = -1;
  // While NuevoID asks the pane: the id looked for and whether a line holds it.
  int m_nIdBuscado = -1;
  BOOL m_bIdEncontrado = FALSE;
  BOOL m_bArrastreShift = FALSE;
};

class COGParalelas : public COGBasicoNpt {
  DECLARE_DYNAMIC(COGParalelas)
public:
  COGParalelas(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
               CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGParalelas() override;

  // A tool left before its third point takes its two unplaced lines with it.
  int ExitInstance() override;
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  void CrearRegion(CPoint* pPuntos) override;
  void Dibujar(CDC* pDC, CPoint* pPuntos) override;
  void DibujarXOR(CDC* pDC, CPoint* pPuntos) override;

  COGLineaParalela* GetLineaA() const { return m_pA; }
  COGLineaParalela* GetLineaB() const { return m_pB; }
  // The vertical offset of p2 from the line p0-p1 (0 for a vertical line).
  static double Desplazamiento(CPoint p0, CPoint p1, CPoint p2);

private:
  COGLineaParalela* m_pA = nullptr;
  COGLineaParalela* m_pB = nullptr;
  BOOL m_bColocadas = FALSE;
  CPoint m_ptCreacion;
};

namespace orv {

// Registers the parallel line (object 32), the tool (object 23) and its drawing tool 23.
void RegistrarClasesParalelas();

}  // namespace orv
