// The engine record: the chart's settings, its panes with their heights, the zoom, the scroll and
// the compression, as the fields of a command string (the sheet's record in the chart document).
//
// Reading trusts nothing: every number is bounded, and a record that does not hold a valid chart
// (no panes, a count that does not match its lists, a colour out of range) changes nothing.
#include <cmath>

#include "chartengine/admgrafico.h"
#include "utilkit/cmdgenerator.h"

namespace {

// The fields of the engine record.
enum : int {
  CAMPO_VERSION = 1,
  CAMPO_TIPO_COMPRESION = 10,
  CAMPO_COMPRESION = 11,
  CAMPO_ANCHO_BARRA = 12,
  CAMPO_PRIMERA_BARRA = 13,
  CAMPO_BARRAS_EXTRAS = 14,
  CAMPO_CRUZ = 15,
  CAMPO_INSPECTOR = 16,
  CAMPO_MOSTRAR_HUECOS = 17,
  CAMPO_COLOR_FONDO = 20,
  CAMPO_COLOR_REJILLA = 21,
  CAMPO_COLOR_TEXTO_ESCALA = 22,
  CAMPO_COLOR_CRUZ = 23,
  CAMPO_MOSTRAR_REJILLA = 24,
  CAMPO_NUM_VENTANAS = 30,
  CAMPO_PESOS_VENTANAS = 31,    // list: the share of each pane
  CAMPO_ESTADOS_VENTANAS = 32,  // list: the state of each pane
  CAMPO_VENTANA_ACTIVA = 33
};
constexpr int kVersionRegistro = 1;
constexpr int kMaxVentanas = 64;

bool Entero(const CString& texto, long long minimo, long long maximo, long long& valor) {
  if (texto.IsEmpty()) return false;
  char* fin = nullptr;
  const double d = orv::StrToD(texto.GetString(), &fin);
  if (fin == nullptr || *fin != '\0' || !std::isfinite(d) || d != std::floor(d)) return false;
  if (d < static_cast<double>(minimo) || d > static_cast<double>(maximo)) return false;
  valor = static_cast<long long>(d);
  return true;
}

bool Real(const CString& texto, double minimo, double maximo, double& valor) {
  if (texto.IsEmpty()) return false;
  char* fin = nullptr;
  const double d = orv::StrToD(texto.GetString(), &fin);
  if (fin == nullptr || *fin != '\0' || !std::isfinite(d) || d < minimo || d > maximo) return false;
  valor = d;
  return true;
}

}  // namespace

CString CAdministradorGrafico::GetCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_VERSION, kVersionRegistro);
  cmd.Add(CAMPO_TIPO_COMPRESION, m_nTipoCompresion);
  cmd.Add(CAMPO_COMPRESION, m_nCompresion);
  cmd.Add(CAMPO_ANCHO_BARRA, m_Eje.GetAnchoBarra(), 17);  // every digit: the columns depend on it
  cmd.Add(CAMPO_PRIMERA_BARRA, m_Eje.GetPrimeraBarra());
  cmd.Add(CAMPO_BARRAS_EXTRAS, m_Eje.GetBarrasExtras());
  cmd.Add(CAMPO_CRUZ, m_bCruz ? 1 : 0);
  cmd.Add(CAMPO_INSPECTOR, m_bInspector ? 1 : 0);
  cmd.Add(CAMPO_MOSTRAR_HUECOS, m_bMostrarHuecos ? 1 : 0);
  cmd.Add(CAMPO_COLOR_FONDO, static_cast<unsigned long>(m_Entorno.Fondo));
  cmd.Add(CAMPO_COLOR_REJILLA, static_cast<unsigned long>(m_Entorno.Rejilla));
  cmd.Add(CAMPO_COLOR_TEXTO_ESCALA, static_cast<unsigned long>(m_Entorno.TextoEscala));
  cmd.Add(CAMPO_COLOR_CRUZ, static_cast<unsigned long>(m_Entorno.Cruz));
  cmd.Add(CAMPO_MOSTRAR_REJILLA, m_Entorno.MostrarRejilla ? 1 : 0);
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
  return cmd.GetCommand();
}

BOOL CAdministradorGrafico::SetCommand(const CString& texto) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  // Everything is read into a copy first: a bad value leaves the chart as it was.
  tagENTORNO_GRAFICO entorno = m_Entorno;
  long long tipo = m_nTipoCompresion, compresion = m_nCompresion, primera = m_Eje.GetPrimeraBarra();
  long long huecos = m_bMostrarHuecos ? 1 : 0;
  long long extras = m_Eje.GetBarrasExtras(), cruz = m_bCruz, inspector = m_bInspector, activa = 0;
  long long numVentanas = -1, version = 0;
  double ancho = m_Eje.GetAnchoBarra();
  std::vector<double> pesos;
  std::vector<int> estados;
  int pos = 0;
  CString id, valor;
  bool bien = true;
  auto color = [&](COLORREF& c) {
    long long v = 0;
    bien = bien && Entero(valor, 0, 0xFFFFFF, v);
    if (bien) c = static_cast<COLORREF>(v);
  };
  while (bien && cmd.GetNextCampo(pos, id, valor)) {
    long long v = 0;
    switch (orv::AtoI(id.GetString())) {
      case CAMPO_VERSION: bien = Entero(valor, 1, 1000, version); break;
      case CAMPO_TIPO_COMPRESION: bien = Entero(valor, COMPRESION_TICKS, COMPRESION_MESES, tipo); break;
      case CAMPO_COMPRESION: bien = Entero(valor, 1, 100000, compresion); break;
      case CAMPO_ANCHO_BARRA: bien = Real(valor, CEjeTiempo::kAnchoMinimo, CEjeTiempo::kAnchoMaximo, ancho); break;
      case CAMPO_PRIMERA_BARRA: bien = Entero(valor, 0, 2000000000, primera); break;
      case CAMPO_BARRAS_EXTRAS: bien = Entero(valor, 0, 10000, extras); break;
      case CAMPO_CRUZ: bien = Entero(valor, 0, 1, cruz); break;
      case CAMPO_INSPECTOR: bien = Entero(valor, 0, 1, inspector); break;
      case CAMPO_MOSTRAR_HUECOS: bien = Entero(valor, 0, 1, huecos); break;
      case CAMPO_COLOR_FONDO: color(entorno.Fondo); break;
      case CAMPO_COLOR_REJILLA: color(entorno.Rejilla); break;
      case CAMPO_COLOR_TEXTO_ESCALA: color(entorno.TextoEscala); break;
      case CAMPO_COLOR_CRUZ: color(entorno.Cruz); break;
      case CAMPO_MOSTRAR_REJILLA:
        bien = Entero(valor, 0, 1, v);
        entorno.MostrarRejilla = v != 0;
        break;
      case CAMPO_NUM_VENTANAS: bien = Entero(valor, 1, kMaxVentanas, numVentanas); break;
      case CAMPO_PESOS_VENTANAS:
        pesos.clear();
        for (const CString& p : CCmdGenerator::SplitList(valor)) {
          double d = 0;
          bien = bien && Real(p, 0.0, 1.0e6, d);
          pesos.push_back(d);
        }
        break;
      case CAMPO_ESTADOS_VENTANAS:
        estados.clear();
        for (const CString& e : CCmdGenerator::SplitList(valor)) {
          bien = bien && Entero(e, VENTANA_NORMAL, VENTANA_MAXIMIZADA, v);
          estados.push_back(static_cast<int>(v));
        }
        break;
      case CAMPO_VENTANA_ACTIVA: bien = Entero(valor, 0, kMaxVentanas - 1, activa); break;
      default: break;  // a field of a later version
    }
  }
  if (!bien || version < 1 || numVentanas < 1 || pesos.size() != static_cast<std::size_t>(numVentanas) ||
      estados.size() != static_cast<std::size_t>(numVentanas) || activa >= numVentanas)
    return FALSE;

  m_Entorno = entorno;
  m_nTipoCompresion = static_cast<int>(tipo);
  m_nCompresion = static_cast<int>(compresion);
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
  m_Eje.SetBarrasExtras(static_cast<int>(extras));
  m_Eje.SetAnchoBarra(ancho);
  m_Eje.SetPrimeraBarra(static_cast<long>(primera));
  m_lPrimeraGuardada = static_cast<long>(primera);
  m_Zooms.clear();
  Recolocar();
  ActualizarGrafico();
  return TRUE;
}
