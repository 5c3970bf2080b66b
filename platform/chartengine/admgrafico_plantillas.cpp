// Chart templates: a template holds what a sheet of a chart document holds (the engine record as
// a string, then the engine's data). Applying one to a chart keeps the chart's symbols and puts
// them in the template's compression, with the template's calculations on them, its drawing
// objects (but not those placed at another symbol's prices), its look and its panes; the undo
// manager keeps the chart as it was before the last template and puts it back.
#include <algorithm>

#include "base/archive.h"
#include "base/exceptions.h"
#include "chartbase/objetografico.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/camposfuente.h"
#include "chartengine/camposmotor.h"
#include "ui/docview/view.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"

using namespace orv::motor;

namespace {

// The value of a field of a record (the first, when it repeats); empty without it.
CString ValorCampo(const CString& texto, int nCampo) {
  CCmdGenerator cmd;
  cmd.SetCommand(CamposDe(texto, {nCampo}));
  int pos = 0;
  CString nombre, valor;
  return cmd.GetNextCampo(pos, nombre, valor) ? valor : CString();
}

// The source id (field 159) of an object record; -1 without one.
long IdFuenteDeRegistro(const CString& texto) {
  long long id = -1;
  if (!LeerEntero(ValorCampo(texto, 159), 0, 2000000000, id)) id = -1;
  return static_cast<long>(id);
}

// The symbol code of a price series.
CString CodigoSerie(CFuenteDatos* pSerie) {
  const tagSIMBOLO* s = pSerie != nullptr ? pSerie->GetSimbolo(0) : nullptr;
  return s != nullptr ? orv::GetTextField(s->Codigo) : CString();
}

// The compression an engine record names (its fields, else the values given); false when a field
// is out of range.
bool CompresionDeRegistro(const CString& registro, long long& tipo, long long& unidades) {
  CCmdGenerator cmd;
  cmd.SetCommand(CamposDe(registro, {CAMPO_TIPO_COMPRESION, CAMPO_COMPRESION}));
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    const bool bien = orv::AtoI(id.GetString()) == CAMPO_TIPO_COMPRESION
                          ? LeerEntero(valor, COMPRESION_TICKS, COMPRESION_MESES, tipo)
                          : LeerEntero(valor, 1, 100000, unidades);
    if (!bien) return false;
  }
  return true;
}

}  // namespace

bool CAdministradorGrafico::AncladoAPrecios(int nTipo) {
  switch (nTipo) {
    case OG_LINEA:
    case OG_MULTILINEA:
    case OG_RETROCESOS:
    case OG_ANG_RESISTENCIA:
    case OG_ARCOS_RESISTENCIA:
    case OG_TEXTO:
    case OG_METRO_HORIZONTAL:
    case OG_METRO_VERTICAL:
    case OG_ANGULO:
    case OG_PARALELAS:
    case OG_LINEA_SOPORTE:
    case OG_RECTANGULO:
    case OG_ELIPSE:
    case OG_CIRCULO:
    case OG_ARCO:
    case OG_ROMBO:
    case OG_TRIANGULO:
    case OG_CRUZ:
    case OG_LINEA_PARALELA:
    case OG_FLECHA_ARRIBA:
    case OG_FLECHA_ABAJO: return true;
    default: return false;
  }
}

std::set<int> CAdministradorGrafico::VentanasDeOtroSimbolo(const std::vector<tagREGISTRO_OBJETO>& series) {
  // The chart's series in the order AplicarRegistrosSerie gives them the records.
  std::vector<CFuenteDatos*> propias;
  for (auto& v : m_Ventanas)
    for (CObjetoGrafico* o : v->GetObjetos())
      if (ClaseObjeto(o) == CLASE_OBJ_SERIE && o->GetFuente() != nullptr) propias.push_back(o->GetFuente());
  std::set<int> ajenas;
  for (std::size_t k = 0; k < series.size(); ++k) {
    const CString codigo = ValorCampo(series[k].texto, orv::camposfuente::CAMPO_CODIGO);
    if (k >= propias.size() || codigo != CodigoSerie(propias[k])) ajenas.insert(series[k].ventana);
  }
  return ajenas;
}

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

  // The template's compression; applied by another chart to one without series (a new window), its
  // crosshair too.
  const bool bVentanaNueva = pMotor != nullptr && pMotor != this && m_Series.empty();
  long long tipo = m_nTipoCompresion, unidades = m_nCompresion, cruz = m_bCruz ? 1 : 0;
  if (!CompresionDeRegistro(registro, tipo, unidades)) AfxThrowArchiveException(CArchiveException::badSchema);
  const CString campoCruz = ValorCampo(registro, CAMPO_CRUZ);
  if (bVentanaNueva && !campoCruz.IsEmpty() && !LeerEntero(campoCruz, 0, 1, cruz))
    AfxThrowArchiveException(CArchiveException::badSchema);
  // A new window shows the asking chart's symbols in the template's compression.
  if (bVentanaNueva) TomarSeriesDe(*pMotor, static_cast<int>(unidades), static_cast<int>(tipo));
  m_pUndoPlantillas->Guardar();
  {
    CAplicandoRegistros aplicando(*this, m_nBloqueo);
    QuitarObjetosNoSerie();
    QuitarVentanasVacias(1);
    // A chart with its own series loads them again in the template's compression (when they can
    // be had so).
    if (!m_Series.empty() && (tipo != m_nTipoCompresion || unidades != m_nCompresion))
      CambiarCompresion(static_cast<int>(unidades), static_cast<int>(tipo));
    std::vector<tagREGISTRO_OBJETO> series, otros;
    for (const tagREGISTRO_OBJETO& r : registros) (r.tipo == OG_SERIE_PRECIOS ? series : otros).push_back(r);
    // Drawings at another symbol's prices stay out, and their alerts with them.
    const std::set<int> ajenas = VentanasDeOtroSimbolo(series);
    std::erase_if(otros, [&ajenas](const tagREGISTRO_OBJETO& r) { return AncladoAPrecios(r.tipo) && ajenas.count(r.ventana); });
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
  std::reverse(quitar.begin(), quitar.end());
  BorrarObjetos(quitar);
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
  long long tipo = motor.m_nTipoCompresion, unidades = motor.m_nCompresion;
  CompresionDeRegistro(m_strRegistro, tipo, unidades);
  {
    CAplicandoRegistros aplicando(motor, motor.m_nBloqueo);
    motor.QuitarObjetosNoSerie();
    motor.QuitarVentanasVacias(1);
    // The compression the chart had (the template may have changed it).
    if (!motor.m_Series.empty() && (tipo != motor.m_nTipoCompresion || unidades != motor.m_nCompresion))
      motor.CambiarCompresion(static_cast<int>(unidades), static_cast<int>(tipo));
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
