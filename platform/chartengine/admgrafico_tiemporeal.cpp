// Real time: a batch of ticks goes to the chart's sources first, then to its objects. A price
// series that changed its last bar (or took a new one) asks the chart to recalculate
// (OnNeedCalculate). The chart recalculates the series' dependents from the last bar
// and redraws only the changed bar, or the panes whose scale moved; a new bar moves the view by one
// when the newest bar was in view.
#include <algorithm>
#include <functional>
#include <vector>

#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "yrbcore/fallofuente.h"
#include "yrbcore/tipos.h"

namespace {

// Hands something to every object of the panes, in order: an object removed meanwhile gets nothing
// more, and an object linked below the chart (a quote table's panel) had its share through the
// link.
template <class Ventanas, class Fn>
void ParaCadaObjeto(const Ventanas& ventanas, const CObjectYrb* pMotor, Fn fn) {
  std::vector<CObjetoGrafico*> objetos;
  for (auto& v : ventanas)
    for (CObjetoGrafico* o : v->GetObjetos()) objetos.push_back(o);
  for (CObjetoGrafico* o : objetos) {
    const bool sigue = std::any_of(ventanas.begin(), ventanas.end(), [o](const auto& v) {
      const auto& enVentana = v->GetObjetos();
      return std::find(enVentana.begin(), enVentana.end(), o) != enVentana.end();
    });
    if (sigue && o->GetObjetoEnlazado() != pMotor) fn(o);
  }
}

}  // namespace

void CAdministradorGrafico::OnTicks(CArrayTick& ticks) {
  if (ticks.IsEmpty()) return;
  CObjectYrb::OnTicks(ticks);
  ParaCadaObjeto(m_Ventanas, this, [&ticks](CObjetoGrafico* o) { o->OnTicks(ticks); });
}

void CAdministradorGrafico::OnBorrarAlerta(st_Alertas& alerta) {
  CObjectYrb::OnBorrarAlerta(alerta);
  ParaCadaObjeto(m_Ventanas, this, [&alerta](CObjetoGrafico* o) { o->OnBorrarAlerta(alerta); });
}

void CAdministradorGrafico::EstablecerAlertas() {
  std::vector<CObjetoGrafico*> objetos;
  for (auto& v : m_Ventanas)
    for (CObjetoGrafico* o : v->GetObjetos()) objetos.push_back(o);
  for (CObjetoGrafico* o : objetos) o->OnSetAlertas();
}

int CAdministradorGrafico::OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA&, long lModo) {
  // An object's command string or accepted pages changed its source, or a trading-system overlay
  // changed the system's settings (mode 3): the source and its dependents, all their bars.
  // Asked for by the user: a source that failed takes it as the request to start again. Records
  // being applied (a template, its undo, a paste, a document read) set each object's command
  // string too; that asks for the calculation, not for a failed source to run again.
  if (lModo == YRB_MODO_COMANDO || lModo == YRB_MODO_PROPIEDADES || lModo == kModoRecalculoSistema) {
    const bool bAplicandoRegistros = GetMantenerIds() || m_nEstadoDocumento == ESTADO_GRAFICO_CARGANDO;
    if (!bAplicandoRegistros) orv::SetFalloFuente(dynamic_cast<CFuenteDatos*>(pFuente), CString());
    return RecalcularFuente(dynamic_cast<CFuenteDatos*>(pFuente));
  }
  auto* serie = dynamic_cast<CFuenteDatos*>(pFuente);
  if (serie == nullptr || std::find(m_Series.begin(), m_Series.end(), serie) == m_Series.end()) return 0;
  const long barras = serie->GetTotalDatos(0);
  if (barras <= 0) return 1;
  ++m_nBloqueo;
  if (m_pAdmFuentes != nullptr)
    m_pAdmFuentes->CalcularConDependientes(serie->GetIDFuente(), std::max(0L, barras - 2), barras - 1,
                                           YRB_MODO_TIEMPOREAL, FALSE);
  --m_nBloqueo;
  // A series shown in columns or blocks gives positions by its columns: a new one, or a last one
  // completed by a later bar, builds the positions again; otherwise the last one is drawn anew.
  if (SeguirRepresentacion()) return 1;
  if (serie->IsSpecialCompresion(-1) != 0 && (m_bMostrarHuecos || serie == m_Series.front())) {
    ActualizarUltimaBarra(serie);
    return 1;
  }
  const long antes = m_EV.GetTotalBarrasEV();
  // With hidden gaps a new bar of another series than the first adds no position.
  if (m_bMostrarHuecos || serie == m_Series.front())
    m_EV.AnadirFechaHora(serie->GetDatos(static_cast<int>(barras - 1), CAMPO_FECHA, 0).GetInt(),
                       serie->GetDatos(static_cast<int>(barras - 1), CAMPO_HORA, 0).GetInt());
  if (m_EV.GetTotalBarrasEV() != antes) {
    // A new bar may have moved the arrays the objects read (GetSerieContigua): the objects of the
    // series and of its calculations read them again before anything is drawn.
    for (auto& o : m_Propios) {
      CFuenteDatos* f = o->GetFuente();
      if (f != nullptr && (f == serie || f->GetFuentePrimaria(0) == serie)) o->OnChangeEV(0);
    }
    SincronizarEje();
    return 1;
  }
  ActualizarUltimaBarra(serie);
  return 1;
}

int CAdministradorGrafico::RecalcularFuente(CFuenteDatos* pFuente) {
  if (pFuente == nullptr || m_pAdmFuentes == nullptr) return 0;
  const int indice = pFuente->GetIDFuente();
  if (m_pAdmFuentes->GetFuente(indice) != pFuente) return 0;  // not a source of this chart
  const long total = std::max<long>(m_EV.GetTotalBarrasEV(), pFuente->GetTotalDatos(0));
  if (total > 0) {
    ++m_nBloqueo;
    m_pAdmFuentes->CalcularConDependientes(indice, 0, total - 1, YRB_MODO_TOTAL, TRUE);
    --m_nBloqueo;
  }
  // Every object of the source or of a calculation on it, however deep, reads its lines again.
  std::function<bool(CFuenteDatos*, int)> afectada = [&](CFuenteDatos* f, int nivel) {
    if (f == nullptr || nivel > 64) return false;
    if (f == pFuente) return true;
    for (int i = 0; i < f->GetNumeroProveedores(); ++i)
      if (afectada(f->GetProveedor(i).Fuente, nivel + 1)) return true;
    return false;
  };
  for (auto& o : m_Propios)
    if (afectada(o->GetFuente(), 0)) o->OnChangeEV(0);
  ActualizarGrafico();
  return 1;
}

void CAdministradorGrafico::ActualizarUltimaBarra(CFuenteDatos* pSerie) {
  const long pos = m_EV.GetTotalBarrasEV() - 1;
  const int x0 = std::min(m_Eje.XDeBarra(pos - 1), m_Eje.XDeBarra(pos) - 1);
  const int x1 = std::max(m_Eje.XDeBarra(pos + 1), m_Eje.XDeBarra(pos) + 1);
  const bool visible = pos >= m_Eje.GetPrimeraBarra() && pos <= m_Eje.GetUltimaBarra();
  for (auto& up : m_Ventanas) {
    CVentanaGrafico* v = up.get();
    bool afectada = false;
    for (CObjetoGrafico* o : v->GetObjetos()) {
      CFuenteDatos* f = o->GetFuente();
      if (f == nullptr || (f != pSerie && f->GetFuentePrimaria(0) != pSerie)) continue;
      afectada = true;
      // A line refitted to the whole series moved at every bar: the pane is drawn whole.
      if (f != pSerie && DependeDeTodaLaSerie(f)) {
        o->OnChangeEV(0);
        v->SetSucia();
      } else {
        o->OnChangeEV(CAMBIO_EV_ULTIMA_BARRA);
      }
    }
    if (!afectada) continue;
    if (v->GetSucia()) {
      // To be drawn whole at the next paint, with the tick: that paint must cover the pane.
      const CRect area = v->GetArea();
      Invalidar(&area);
      continue;
    }
    if (!visible) {
      // The bars in view stay as they are; the caption, which shows the last bar, takes the tick.
      DibujarCaptionEnImagen(v);
      const CRect caption = v->GetRectCaption();
      Invalidar(&caption);
      continue;
    }
    if (ActualizarEscalas(v)) {
      // Its scale moved: the whole pane is drawn anew at the next paint, which must cover it; a
      // paint of the other panes' columns alone would leave its new picture off the screen, and
      // with no other pane touched nothing would be painted until something else asked.
      v->SetSucia();
      const CRect area = v->GetArea();
      Invalidar(&area);
      continue;
    }
    DibujarVentana(v, x0, x1);
    DibujarCaptionEnImagen(v);
    const CRect d = v->GetRectDibujo();
    const CRect columnas(x0, d.top, x1, d.bottom);
    Invalidar(&columnas);
    const CRect caption = v->GetRectCaption();
    Invalidar(&caption);
  }
}
