// The engine record: the chart's settings, its panes with their heights, the zoom, the scroll and
// the compression, as the fields of a command string (the sheet's record in the chart document).
//
// Reading trusts nothing: every number is bounded, and a record that does not hold a valid chart
// (no panes, a count that does not match its lists, a colour out of range) changes nothing.
#include <cmath>

#include "chartengine/admgrafico.h"
#include "chartengine/camposmotor.h"
#include "utilkit/cmdgenerator.h"

namespace {

constexpr int kVersionRegistro = 1;
constexpr int kMaxVentanas = 64;

using namespace orv::motor;

}  // namespace

CString CAdministradorGrafico::GetCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_VERSION, kVersionRegistro);
  cmd.Add(CAMPO_TIPO_COMPRESION, m_nTipoCompresion);
  cmd.Add(CAMPO_COMPRESION, m_nCompresion);
  cmd.Add(CAMPO_ANCHO_BARRA, m_Eje.GetAnchoBarra(), 17);  // every digit: the columns depend on it
  cmd.Add(CAMPO_PRIMERA_BARRA, m_Eje.GetPrimeraBarra());
  cmd.Add(CAMPO_CRUZ, m_bCruz ? 1 : 0);
  cmd.Add(CAMPO_INSPECTOR, m_bInspector ? 1 : 0);
  cmd.Add(CAMPO_MOSTRAR_HUECOS, m_bMostrarHuecos ? 1 : 0);
  cmd.Add(CAMPO_NUM_VENTANAS, GetNumeroVentanas());
  std::vector<CString> pesos, estados;
  for (const auto& v : m_Ventanas) {
    CString p;
    p.Format("%.6f", v->GetPeso());
    pesos.push_back(p);
    CString e;
    e.Format("%d", v->GetEstado());
    estados.push_back(e);
  }
  cmd.AddList(CAMPO_PESOS_VENTANAS, pesos);
  cmd.AddList(CAMPO_ESTADOS_VENTANAS, estados);
  cmd.Add(CAMPO_VENTANA_ACTIVA, m_nVentanaActiva);
  // A chart with series has its compression from them; an empty one says when it is its own.
  if (m_Series.empty() && m_bCompresionPropia) cmd.Add(CAMPO_COMPRESION_PROPIA, 1);
  tagENTORNO_GRAFICO entorno = m_Entorno;
  entorno.BarrasExtras = m_Eje.GetBarrasExtras();
  return cmd.GetCommand() + ComandoEntorno(entorno);
}

BOOL CAdministradorGrafico::SetCommand(const CString& texto) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  // Everything is read into a copy first: a bad value leaves the chart as it was.
  tagENTORNO_GRAFICO entorno = m_Entorno;
  long long tipo = m_nTipoCompresion, compresion = m_nCompresion, primera = m_Eje.GetPrimeraBarra();
  long long cruz = m_bCruz, inspector = m_bInspector, activa = 0, huecos = m_bMostrarHuecos ? 1 : 0;
  long long numVentanas = -1, version = 0, propia = 0;
  double ancho = m_Eje.GetAnchoBarra();
  std::vector<double> pesos;
  std::vector<int> estados;
  int pos = 0;
  CString id, valor;
  bool bien = true;
  while (bien && cmd.GetNextCampo(pos, id, valor)) {
    long long v = 0;
    switch (orv::AtoI(id.GetString())) {
      case CAMPO_VERSION: bien = LeerEntero(valor, 1, 1000, version); break;
      case CAMPO_TIPO_COMPRESION: bien = LeerEntero(valor, COMPRESION_TICKS, COMPRESION_MESES, tipo); break;
      case CAMPO_COMPRESION: bien = LeerEntero(valor, 1, 100000, compresion); break;
      case CAMPO_ANCHO_BARRA: bien = LeerReal(valor, CEjeTiempo::kAnchoMinimo, CEjeTiempo::kAnchoMaximo, ancho); break;
      case CAMPO_PRIMERA_BARRA: bien = LeerEntero(valor, 0, 2000000000, primera); break;
      case CAMPO_CRUZ: bien = LeerEntero(valor, 0, 1, cruz); break;
      case CAMPO_INSPECTOR: bien = LeerEntero(valor, 0, 1, inspector); break;
      case CAMPO_MOSTRAR_HUECOS: bien = LeerEntero(valor, 0, 1, huecos); break;
      case CAMPO_NUM_VENTANAS: bien = LeerEntero(valor, 1, kMaxVentanas, numVentanas); break;
      case CAMPO_PESOS_VENTANAS:
        pesos.clear();
        for (const CString& p : CCmdGenerator::SplitList(valor)) {
          double d = 0;
          bien = bien && LeerReal(p, 0.0, 1.0e6, d);
          pesos.push_back(d);
        }
        break;
      case CAMPO_ESTADOS_VENTANAS:
        estados.clear();
        for (const CString& e : CCmdGenerator::SplitList(valor)) {
          bien = bien && LeerEntero(e, VENTANA_NORMAL, VENTANA_MAXIMIZADA, v);
          estados.push_back(static_cast<int>(v));
        }
        break;
      case CAMPO_VENTANA_ACTIVA: bien = LeerEntero(valor, 0, kMaxVentanas - 1, activa); break;
      case CAMPO_COMPRESION_PROPIA: bien = LeerEntero(valor, 0, 1, propia); break;
      default: break;  // the look's (below), or a field of a later version
    }
  }
  entorno.BarrasExtras = m_Eje.GetBarrasExtras();
  bien = bien && LeerComandoEntorno(texto, entorno);
  if (!bien || version < 1 || numVentanas < 1 || pesos.size() != static_cast<std::size_t>(numVentanas) ||
      estados.size() != static_cast<std::size_t>(numVentanas) || activa >= numVentanas)
    return FALSE;

  m_nTipoCompresion = static_cast<int>(tipo);
  m_nCompresion = static_cast<int>(compresion);
  m_bCompresionPropia = propia != 0 || !m_Series.empty();
  m_bCruz = cruz != 0;
  m_bInspector = inspector != 0;
  // Read before the series come back: they make the positions by it.
  m_bMostrarHuecos = huecos != 0;
  // Panes: as many as the record has, keeping those that exist (and their objects).
  while (GetNumeroVentanas() < numVentanas) CrearVentana();
  while (GetNumeroVentanas() > numVentanas) m_Ventanas.pop_back();
  for (int i = 0; i < numVentanas; ++i) {
    m_Ventanas[static_cast<std::size_t>(i)]->SetPeso(pesos[static_cast<std::size_t>(i)]);
    m_Ventanas[static_cast<std::size_t>(i)]->SetEstado(estados[static_cast<std::size_t>(i)]);
  }
  m_nVentanaActiva = static_cast<int>(activa);
  SetEntorno(entorno);
  m_Eje.SetAnchoBarra(ancho);
  m_Eje.SetPrimeraBarra(static_cast<long>(primera));
  m_lPrimeraGuardada = static_cast<long>(primera);
  m_Zooms.clear();
  Recolocar();
  ActualizarGrafico();
  return TRUE;
}
