// Chart templates: a template holds what a sheet of a chart document holds (the engine record as
// a string, then the engine's data). Applying one to a chart keeps the chart's price series and
// puts the template's calculations on them, with its drawing objects, its look and its panes; the
// undo manager keeps the chart as it was before the last template and puts it back.
#include <algorithm>

#include "base/archive.h"
#include "base/exceptions.h"
#include "chartbase/objetografico.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/camposmotor.h"
#include "ui/docview/view.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"

using namespace orv::motor;

namespace {

// The source id (field 159) of an object record; -1 without one.
long IdFuenteDeRegistro(const CString& texto) {
  long long id = -1;
  const CString campo = CamposDe(texto, {159});
  CCmdGenerator cmd;
  cmd.SetCommand(campo);
  int pos = 0;
  CString nombre, valor;
  if (cmd.GetNextCampo(pos, nombre, valor) && !LeerEntero(valor, 0, 2000000000, id)) id = -1;
  return static_cast<long>(id);
}

}  // namespace

int CAdministradorGrafico::CargarPlantilla(CArchive& ar, CAdministradorGrafico* pMotor, int nVista, int nUsuario) {
  // Everything is read and checked before the chart changes.
  CString registro;
  ar >> registro;
  std::vector<tagREGISTRO_OBJETO> registros;
  if (!LeerBloqueObjetos(ar, registros)) return 0;
  tagENTORNO_GRAFICO entorno = m_Entorno;
  entorno.BarrasExtras = m_Eje.GetBarrasExtras();
  if (!LeerComandoEntorno(registro, entorno)) AfxThrowArchiveException(CArchiveException::badSchema);
  if (!nVista) entorno.BarrasExtras = m_Eje.GetBarrasExtras();
  double ancho = m_Eje.GetAnchoBarra();
  if (nVista) {
    CCmdGenerator cmd;
    cmd.SetCommand(CamposDe(registro, {CAMPO_ANCHO_BARRA}));
    int pos = 0;
    CString id, valor;
    while (cmd.GetNextCampo(pos, id, valor))
      if (!LeerReal(valor, CEjeTiempo::kAnchoMinimo, CEjeTiempo::kAnchoMaximo, ancho))
        AfxThrowArchiveException(CArchiveException::badSchema);
  }

  // Applied by another chart to one without series (a new window): this chart shows that chart's
  // symbols in the template's compression and with its crosshair, then takes the template.
  const bool bVentanaNueva = pMotor != nullptr && pMotor != this && m_Series.empty();
  long long tipo = m_nTipoCompresion, unidades = m_nCompresion, cruz = m_bCruz ? 1 : 0;
  if (bVentanaNueva) {
    CCmdGenerator cmd;
    cmd.SetCommand(CamposDe(registro, {CAMPO_TIPO_COMPRESION, CAMPO_COMPRESION, CAMPO_CRUZ}));
    int pos = 0;
    CString id, valor;
    while (cmd.GetNextCampo(pos, id, valor)) {
      bool bien = false;
      switch (orv::AtoI(id.GetString())) {
        case CAMPO_TIPO_COMPRESION: bien = LeerEntero(valor, COMPRESION_TICKS, COMPRESION_MESES, tipo); break;
        case CAMPO_COMPRESION: bien = LeerEntero(valor, 1, 100000, unidades); break;
        default: bien = LeerEntero(valor, 0, 1, cruz); break;
      }
      if (!bien) AfxThrowArchiveException(CArchiveException::badSchema);
    }
    TomarSeriesDe(*pMotor, static_cast<int>(unidades), static_cast<int>(tipo));
  }
  m_pUndoPlantillas->Guardar();
  {
    CAplicandoRegistros aplicando(*this, m_nBloqueo);
    QuitarObjetosNoSerie();
    QuitarVentanasVacias(1);
    std::vector<tagREGISTRO_OBJETO> series, otros;
    for (const tagREGISTRO_OBJETO& r : registros) (r.tipo == OG_SERIE_PRECIOS ? series : otros).push_back(r);
    CargarRegistros(otros, AplicarRegistrosSerie(series));
    SetEntorno(entorno);
    m_Eje.SetAnchoBarra(ancho);
    // The template's pane heights, when it has as many panes as the chart now has.
    SetCommand(GetCommand() + CamposDe(registro, {CAMPO_NUM_VENTANAS, CAMPO_PESOS_VENTANAS, CAMPO_ESTADOS_VENTANAS}));
  }
  m_bPlantillaEnGrafico = TRUE;
  if (bVentanaNueva) {
    m_bCruz = cruz != 0;
    m_Eje.MostrarUltimas();
  }
  if (nUsuario) SetModificado(1);
  Recolocar();
  ActualizarGrafico();
  return 1;
}

std::map<long, int> CAdministradorGrafico::AplicarRegistrosSerie(const std::vector<tagREGISTRO_OBJETO>& registros) {
  std::map<long, int> entradas;
  std::size_t k = 0;
  for (auto& v : m_Ventanas) {
    for (CObjetoGrafico* o : v->GetObjetos()) {
      if (ClaseObjeto(o) != CLASE_OBJ_SERIE || o->GetFuente() == nullptr) continue;
      // The chart's own series stand for themselves (an undo's records name them).
      entradas[o->GetFuente()->GetIDFuente()] = o->GetFuente()->GetIDFuente();
      if (k >= registros.size()) continue;
      const tagREGISTRO_OBJETO& r = registros[k++];
      entradas[IdFuenteDeRegistro(r.texto)] = o->GetFuente()->GetIDFuente();
      o->SetCommand(r.texto);
      o->SetDibujando(FALSE);
      v->SetSucia();
    }
  }
  return entradas;
}

void CAdministradorGrafico::QuitarObjetosNoSerie() {
  std::vector<CObjetoGrafico*> quitar;
  for (auto& v : m_Ventanas)
    for (CObjetoGrafico* o : v->GetObjetos())
      if (ClaseObjeto(o) != CLASE_OBJ_SERIE) quitar.push_back(o);
  // Drawing objects first, then calculations from the last: a calculation on another goes first.
  std::stable_partition(quitar.begin(), quitar.end(), [](CObjetoGrafico* o) { return ClaseObjeto(o) == CLASE_OBJ_DIBUJO; });
  // A calculation the chart's manager holds goes with its object, and the objects of the
  // calculations on it with it (so an object further on the list may have gone already).
  for (auto it = quitar.rbegin(); it != quitar.rend(); ++it)
    if (VentanaDeObjeto(*it) != nullptr) BorrarObjeto(*it, 1);
}

void CAdministradorGrafico::QuitarVentanasVacias(int n) {
  for (int i = GetNumeroVentanas() - 1; i >= std::max(1, n); --i)
    if (GetVentana(i)->GetObjetos().empty()) CerrarVentana(i);
}

// ---- repainting once -------------------------------------------------------------------------------

void CAdministradorGrafico::SetRepintar1Vez(int n) { m_nRepintar1Vez = n != 0 ? 1 : 0; }

void CAdministradorGrafico::OnNeedRepintar() {
  ActualizarGrafico();
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) m_pView->UpdateWindow();
}

// ---- the template undo -----------------------------------------------------------------------------

void CGestorUndoPlantillas::Guardar() {
  m_strRegistro = m_pMotor->GetCommand();
  m_Registros = m_pMotor->RegistrosObjetos();
  m_bHay = true;
}

void CGestorUndoPlantillas::Olvidar() {
  m_bHay = false;
  m_strRegistro.Empty();
  m_Registros.clear();
}

BOOL CGestorUndoPlantillas::Undo() {
  if (!m_bHay) return FALSE;
  CAdministradorGrafico& motor = *m_pMotor;
  {
    CAplicandoRegistros aplicando(motor, motor.m_nBloqueo);
    motor.QuitarObjetosNoSerie();
    motor.QuitarVentanasVacias(1);
    std::vector<CAdministradorGrafico::tagREGISTRO_OBJETO> series, otros;
    for (const auto& r : m_Registros) (r.tipo == OG_SERIE_PRECIOS ? series : otros).push_back(r);
    motor.CargarRegistros(otros, motor.AplicarRegistrosSerie(series));
    // The panes, the look and the view as they were (the panes the template added are gone).
    motor.QuitarVentanasVacias(1);
    if (!motor.SetCommand(m_strRegistro)) TRACE_ERROR("Gráfico: no se pudo recuperar la disposición anterior a la plantilla.");
  }
  CAdministradorGrafico::m_bPlantillaEnGrafico = FALSE;
  motor.SetModificado(1);
  Olvidar();
  return TRUE;
}
