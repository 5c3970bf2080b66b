// The chart's compression and gaps, and the calculations of the represented series (the volume
// among them): loading the price series again with another compression, putting a new source in
// the place of an old one with every calculation on it, building the chart's positions again.
#include <algorithm>

#include "chartbase/objetografico.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "yrbcore/simbolo.h"

namespace {

bool CompresionValida(int nUnidades, int nTipo) {
  return nTipo >= COMPRESION_TICKS && nTipo <= COMPRESION_MESES && nUnidades >= 1 &&
         nUnidades <= CAdministradorGrafico::kMaxUnidadesCompresion;
}

// TRUE when a series of that source type takes that compression type by loading again.
bool MismaClase(long lTipoFuente, int nTipo) {
  switch (nTipo) {
    case COMPRESION_TICKS: return lTipoFuente == FUENTE_TICKS;
    case COMPRESION_MINUTOS: return lTipoFuente == FUENTE_INTRADIARIA;
    default: return lTipoFuente == FUENTE_DIARIA;
  }
}

CString CodigoDe(CFuenteDatos* pFuente) {
  const tagSIMBOLO* s = pFuente != nullptr ? pFuente->GetSimbolo(0) : nullptr;
  return s != nullptr ? orv::GetTextField(s->Codigo) : CString();
}

}  // namespace

// ---- gaps ---------------------------------------------------------------------------------------------

void CAdministradorGrafico::SetMostrarHuecosEV(BOOL bMostrar, int nRepintar) {
  if ((bMostrar != FALSE) == m_bMostrarHuecos) return;
  m_bMostrarHuecos = bMostrar != FALSE;
  ReconstruirEspacioVirtual();
  SetModificado(1);
  if (nRepintar) ActualizarGrafico();
}

void CAdministradorGrafico::ReconstruirEspacioVirtual() {
  // A chart without series keeps the positions it was given.
  if (m_Series.empty()) return;
  const bool alFinal = m_Eje.GetPrimeraBarra() >= m_Eje.GetPrimeraMaxima();
  // The date of the first bar in view keeps the view where it was.
  const long primera = m_Eje.GetPrimeraBarra();
  const long fecha = m_EV.GetFechaFinEV(static_cast<int>(primera)), hora = m_EV.GetHoraFinEV(static_cast<int>(primera));
  m_EV.Vaciar();
  for (std::size_t i = 0; i < m_Series.size(); ++i) {
    CFuenteDatos* s = m_Series[i];
    if (s->GetEV() != &m_EV) s->SetEspacioVirtual(&m_EV);
    if (i == 0 || m_bMostrarHuecos) m_EV.AnadirFuente(s, s->IsSpecialCompresion(-1) ? 1000 : 0);
  }
  m_FirmaEje = FirmaEje();
  m_Eje.SetTotalBarras(m_EV.GetTotalBarrasEV());
  if (alFinal) {
    m_Eje.MostrarUltimas();
  } else {
    const long p = m_EV.SeekFechaHora(fecha, hora, 0);
    m_Eje.SetPrimeraBarra(p >= 0 ? p : 0);
  }
  // Bar numbers changed: the zoom history no longer holds.
  m_Zooms.clear();
  for (auto& o : m_Propios) o->OnChangeEV(0);
  ActualizarGrafico();
}

std::vector<CAdministradorGrafico::tagFIRMA_EJE> CAdministradorGrafico::FirmaEje() {
  std::vector<tagFIRMA_EJE> firma(m_Series.size());
  for (std::size_t i = 0; i < m_Series.size(); ++i) {
    CFuenteDatos* s = m_Series[i];
    // A series that gives no positions (hidden gaps) or gives its bars changes nothing here.
    if ((i != 0 && !m_bMostrarHuecos) || s->IsSpecialCompresion(-1) == 0) continue;
    tagFIRMA_EJE& f = firma[i];
    f.especial = true;
    f.tipo = s->GetTipoRepGraf();
    for (int k = 0; k < CFuenteDatos::kNumParamRepSpecial; ++k) f.param[static_cast<std::size_t>(k)] = s->GetParamRepSpecial(k);
    f.total = s->GetTotalDatos(1000);
    f.fecha = s->GetDatos(static_cast<int>(f.total - 1), CAMPO_FECHA, 1000).GetInt();
    f.hora = s->GetDatos(static_cast<int>(f.total - 1), CAMPO_HORA, 1000).GetInt();
  }
  return firma;
}

BOOL CAdministradorGrafico::SeguirRepresentacion() {
  if (m_Series.empty() || FirmaEje() == m_FirmaEje) return FALSE;
  ReconstruirEspacioVirtual();
  return TRUE;
}

// ---- compression ------------------------------------------------------------------------------------

BOOL CAdministradorGrafico::SetTipoCompresionEV(int nTipo) { return CambiarCompresion(m_nCompresion, nTipo); }

BOOL CAdministradorGrafico::SetCompresionEV(int nUnidades, int) {
  return CambiarCompresion(nUnidades, m_nTipoCompresion);
}

BOOL CAdministradorGrafico::TomarCompresion(int nUnidades, int nTipo) {
  if (!m_Series.empty() || m_bCompresionPropia || !CompresionValida(nUnidades, nTipo)) return FALSE;
  m_nCompresion = nUnidades;
  m_nTipoCompresion = nTipo;
  return TRUE;
}

BOOL CAdministradorGrafico::CambiarCompresion(int nUnidades, int nTipo) {
  if (!CompresionValida(nUnidades, nTipo)) return FALSE;
  if (nUnidades == m_nCompresion && nTipo == m_nTipoCompresion) {
    m_bCompresionPropia = true;
    return TRUE;
  }
  // The first series decides: when it cannot be had with the new compression nothing changes.
  if (!m_Series.empty()) {
    if (RecargarSerie(m_Series.front(), nUnidades, nTipo) == nullptr) return FALSE;
    for (std::size_t i = 1; i < m_Series.size(); ++i) RecargarSerie(m_Series[i], nUnidades, nTipo);
  }
  AplicarCompresion(nUnidades, nTipo);
  return TRUE;
}

void CAdministradorGrafico::AplicarCompresion(int nUnidades, int nTipo) {
  m_nCompresion = nUnidades;
  m_nTipoCompresion = nTipo;
  m_bCompresionPropia = true;
  m_nCompresionEV = nUnidades;
  m_nTipoCompresionEV = nTipo;
  ++m_nBloqueo;
  ReconstruirEspacioVirtual();
  // Bars of another length: the width of the old ones means nothing for them. They take a new
  // chart's width, or fill the pane when the whole series fits in it at that width.
  m_Eje.SetAnchoBarra(CEjeTiempo::kAnchoInicial);
  if (m_pAdmFuentes != nullptr) {
    long ultima = 0;
    for (CFuenteDatos* s : m_Series) ultima = std::max(ultima, static_cast<long>(s->GetTotalDatos(0)) - 1);
    m_pAdmFuentes->CalcularFuentes(0, ultima, YRB_MODO_TOTAL);
  }
  --m_nBloqueo;
  m_Eje.MostrarUltimas();
  SetModificado(1);
  ActualizarGrafico();
}

BOOL CAdministradorGrafico::SetCompresionFDS(int nUnidades, int nTipo) {
  CObjetoGrafico* sel = m_pSeleccionado;
  if (!IsFDSelectedObject()) return FALSE;
  CFuenteDatos* serie = sel->GetFuente();
  if (nTipo == -2) nTipo = serie->GetTipoCompresion();
  if (!CompresionValida(nUnidades, nTipo)) return FALSE;
  CFuenteDatos* nueva = RecargarSerie(serie, nUnidades, nTipo);
  if (nueva == nullptr) return FALSE;
  RecalcularSerieRecargada(nueva);
  return TRUE;
}

void CAdministradorGrafico::RecalcularSerieRecargada(CFuenteDatos* pSerie) {
  ++m_nBloqueo;
  ReconstruirEspacioVirtual();
  if (m_pAdmFuentes != nullptr)
    m_pAdmFuentes->CalcularConDependientes(pSerie->GetIDFuente(), 0, std::max(0, pSerie->GetTotalDatos(0) - 1),
                                           YRB_MODO_TOTAL, FALSE);
  --m_nBloqueo;
  SetModificado(1);
  ActualizarGrafico();
}

void CAdministradorGrafico::OnHuecoRelleno(const char* pszTexto, int nValor) {
  const CString codigo(pszTexto != nullptr ? pszTexto : "");
  std::vector<CFuenteDatos*> series;
  // Whatever the server added now (it may have filled its files when it started again): a daily
  // series reads its file again, and today's bar comes back with the next tick; an intraday series
  // takes the file's bars of the periods it lacks, keeping the minutes the live ticks built, which
  // its file does not hold.
  for (CFuenteDatos* s : m_Series)
    if (s != nullptr && !codigo.IsEmpty() && CodigoDe(s) == codigo) series.push_back(s);
  if (!series.empty() && m_pAdmFuentes != nullptr) {
    ++m_nBloqueo;
    for (CFuenteDatos* s : series) {
      if (s->GetTipoFuente() == FUENTE_DIARIA) m_pAdmFuentes->RecargarFuente(s->GetIDFuente());
      else m_pAdmFuentes->CompletarFuente(s->GetIDFuente());
    }
    ReconstruirEspacioVirtual();
    for (CFuenteDatos* s : series)
      m_pAdmFuentes->CalcularConDependientes(s->GetIDFuente(), 0, std::max(0, s->GetTotalDatos(0) - 1), YRB_MODO_TOTAL,
                                             FALSE);
    --m_nBloqueo;
    ActualizarGrafico();
  }
  CAdmGraficoAbstract::OnHuecoRelleno(pszTexto, nValor);
}

void CAdministradorGrafico::OnCompresionObjeto(CObjetoGrafico* pObjeto) {
  CFuenteDatos* serie = pObjeto != nullptr ? pObjeto->GetFuente() : nullptr;
  if (serie == nullptr || std::find(m_Series.begin(), m_Series.end(), serie) == m_Series.end()) return;
  const int nUnidades = serie->GetCompresion();
  const int nTipo = serie->GetTipoCompresion();
  if (!CompresionValida(nUnidades, nTipo)) return;
  if (serie == m_Series.front() && (nUnidades != m_nCompresion || nTipo != m_nTipoCompresion)) {
    CambiarCompresion(nUnidades, nTipo);
    return;
  }
  if (CFuenteDatos* nueva = RecargarSerie(serie, nUnidades, nTipo)) RecalcularSerieRecargada(nueva);
}

CFuenteDatos* CAdministradorGrafico::RecargarSerie(CFuenteDatos* pSerie, int nUnidades, int nTipo) {
  if (pSerie == nullptr) return nullptr;
  if (m_pAdmFuentes == nullptr) {
    // A chart without a manager holds its series as they are.
    return pSerie;
  }
  if (MismaClase(pSerie->GetTipoFuente(), nTipo)) {
    pSerie->SetCompresion(nUnidades);
    pSerie->SetTipoCompresion(static_cast<TIPO_COMPRESION>(nTipo));
    m_pAdmFuentes->RecargarFuente(pSerie->GetIDFuente());
    return pSerie;
  }
  // Another kind of series: the same symbol is requested with the new compression.
  CFuenteDatos* nueva = PedirSerie(CodigoDe(pSerie), nUnidades, nTipo);
  if (nueva == nullptr) return nullptr;
  const int vieja = pSerie->GetIDFuente();
  ReemplazarFuente(pSerie, nueva);
  // The old series goes with every calculation on it.
  m_pAdmFuentes->LiberarFuente(vieja);
  return nueva;
}

void CAdministradorGrafico::TomarSeriesDe(CAdministradorGrafico& otro, int nUnidades, int nTipo) {
  if (&otro == this || !m_Series.empty()) return;
  const std::vector<CFuenteDatos*> series = otro.m_Series;
  for (CFuenteDatos* s : series) {
    CFuenteDatos* nueva = PedirSerie(CodigoDe(s), nUnidades, nTipo);
    if (nueva == nullptr) continue;
    int nVentana = -1;
    if (!m_Series.empty()) {
      const CVentanaGrafico* v = otro.VentanaDeFuente(s);
      for (std::size_t i = 0; i < otro.m_Ventanas.size() && i < m_Ventanas.size(); ++i)
        if (otro.m_Ventanas[i].get() == v) nVentana = static_cast<int>(i);
    }
    if (InsertarSerie(nueva, nVentana) == nullptr && m_pAdmFuentes != nullptr)
      m_pAdmFuentes->LiberarFuente(nueva->GetIDFuente());
  }
}

void CAdministradorGrafico::ReemplazarFuente(CFuenteDatos* pVieja, CFuenteDatos* pNueva) {
  if (pVieja == pNueva || pVieja == nullptr || pNueva == nullptr) return;
  // The new source is shown as the old one was: the same columns or blocks, of the same parameters.
  pNueva->SetTipoRepGraf(pVieja->GetTipoRepGraf());
  for (int i = 0; i < CFuenteDatos::kNumParamRepSpecial; ++i) {
    const double v = pVieja->GetParamRepSpecial(i);
    if (EsSinValor(v))
      pNueva->DelParamRepSpecial(i);
    else
      pNueva->SetParamRepSpecial(i, CCatVariant(v));
  }
  if (pNueva->GetEV() != &m_EV) pNueva->SetEspacioVirtual(&m_EV);
  const int vieja = pVieja->GetIDFuente();
  if (m_pAdmFuentes != nullptr) {
    // Each calculation on the old source is requested again, with its parameters, on the new one.
    CUIntArray dependientes;
    m_pAdmFuentes->GetDependientes(vieja, &dependientes);
    for (INT_PTR i = 0; i < dependientes.GetSize(); ++i) {
      tagENTRADA_FUENTE e;
      if (!m_pAdmFuentes->CopiarEntrada(static_cast<int>(dependientes[i]), e) || e.Fuente == nullptr) continue;
      const int n = m_pAdmFuentes->SolicitarIndicador(e.IdCalculo, pNueva->GetIDFuente(), pNueva->GetIDFuente(), nullptr);
      CFuenteDatos* calculo = n >= 0 ? m_pAdmFuentes->GetFuente(n) : nullptr;
      if (calculo == nullptr) {
        // What drew it cannot stay: its source goes with the old one.
        std::vector<CObjetoGrafico*> huerfanos;
        for (auto& o : m_Propios)
          if (o->GetFuente() == e.Fuente) huerfanos.push_back(o.get());
        BorrarObjetos(huerfanos);
        continue;
      }
      m_pAdmFuentes->SetParametrosFuente(n, e.Fuente->GetParametros());
      ReemplazarFuente(e.Fuente, calculo);
    }
  }
  for (auto& o : m_Propios)
    if (o->GetFuente() == pVieja) o->SetFuente(pNueva);
  std::replace(m_Series.begin(), m_Series.end(), pVieja, pNueva);
  PublicarSeries();
}

// ---- the represented series and its calculations ----------------------------------------------------

BOOL CAdministradorGrafico::IsDataObject(CObjetoGrafico* pObjeto) {
  return pObjeto != nullptr && ClaseObjeto(pObjeto) == CLASE_OBJ_SERIE && pObjeto->GetFuente() != nullptr &&
                 VentanaDeObjeto(pObjeto) != nullptr
             ? TRUE
             : FALSE;
}

BOOL CAdministradorGrafico::IsFDSelectedObject() { return IsDataObject(m_pSeleccionado); }

CObjetoGrafico* CAdministradorGrafico::GetObjectRepFDS() {
  if (IsFDSelectedObject()) return m_pSeleccionado;
  if (m_Series.empty()) return nullptr;
  for (auto& o : m_Propios)
    if (o->GetFuente() == m_Series.front() && IsDataObject(o.get())) return o.get();
  return nullptr;
}

CObjetoGrafico* CAdministradorGrafico::GetObjetoRepresentacion() {
  CObjetoGrafico* s = m_pSeleccionado;
  if (s != nullptr && s->GetTipoObject() == OG_INDICADOR && s->GetFuente() != nullptr && VentanaDeObjeto(s) != nullptr)
    return s;
  return GetObjectRepFDS();
}

BOOL CAdministradorGrafico::SetTipoRepresentacionFDS(int nRepresentacion) {
  CObjetoGrafico* o = GetObjetoRepresentacion();
  if (o == nullptr || nRepresentacion < 0) return FALSE;
  const int antes = o->GetTipoRepresentacion();
  if (antes == nRepresentacion) return TRUE;
  // An object refuses a representation it cannot draw by keeping its own.
  o->SetTipoRepresentacion(nRepresentacion);
  if (o->GetTipoRepresentacion() != nRepresentacion) {
    o->SetTipoRepresentacion(antes);
    return FALSE;
  }
  // Its source builds the columns or blocks of the new representation, and the chart's positions
  // follow them (or the bars again).
  if (CFuenteDatos* f = o->GetFuente(); f != nullptr) f->SetTipoRepGraf(nRepresentacion);
  if (SeguirRepresentacion()) return TRUE;
  // Another representation may span another range (a line of closes inside the candles): the
  // object reads its columns again and every pane is drawn anew.
  o->OnChangeEV(0);
  ActualizarGrafico();
  return TRUE;
}

int CAdministradorGrafico::GetTipoRepObjeto() {
  CObjetoGrafico* o = GetObjetoRepresentacion();
  return o != nullptr ? o->GetTipoRepresentacion() : -1;
}

int CAdministradorGrafico::IsIndicatorRepFDS() {
  CObjetoGrafico* o = GetObjetoRepresentacion();
  return o != nullptr && o->GetTipoObject() == OG_INDICADOR ? 1 : 0;
}

CFuenteDatos* CAdministradorGrafico::SerieDeNumero(int nSerie) {
  if (nSerie < 0) {
    CObjetoGrafico* rep = GetObjectRepFDS();
    return rep != nullptr ? rep->GetFuente() : nullptr;
  }
  return GetSerie(nSerie);
}

int CAdministradorGrafico::HijoDeCatalogo(int nEntrada, int nIdCatalogo) {
  if (m_pAdmFuentes == nullptr) return -1;
  CUIntArray dependientes;
  m_pAdmFuentes->GetDependientes(nEntrada, &dependientes);
  for (INT_PTR i = 0; i < dependientes.GetSize(); ++i) {
    tagENTRADA_FUENTE e;
    if (m_pAdmFuentes->CopiarEntrada(static_cast<int>(dependientes[i]), e) && e.IdCatalogo == nIdCatalogo)
      return e.Indice;
  }
  return -1;
}

int CAdministradorGrafico::GetHijoIndicatorFDS(int nIdCatalogo, int nSerie) {
  CFuenteDatos* serie = SerieDeNumero(nSerie);
  return serie != nullptr ? HijoDeCatalogo(serie->GetIDFuente(), nIdCatalogo) : -1;
}

CVentanaGrafico* CAdministradorGrafico::VentanaDeFuente(CFuenteDatos* pFuente) {
  for (auto& o : m_Propios)
    if (o->GetFuente() == pFuente)
      if (CVentanaGrafico* v = VentanaDeObjeto(o.get())) return v;
  return nullptr;
}

int CAdministradorGrafico::CreateIndicatorFDS(int nIdCatalogo, int nSerie) {
  CFuenteDatos* serie = SerieDeNumero(nSerie);
  if (serie == nullptr || m_pAdmFuentes == nullptr || nIdCatalogo <= 0) return -1;
  const int entrada = serie->GetIDFuente();
  const int indice = m_pAdmFuentes->SolicitarIndicador(nIdCatalogo * 1000, entrada, entrada, nullptr);
  CFuenteDatos* fuente = indice >= 0 ? m_pAdmFuentes->GetFuente(indice) : nullptr;
  if (fuente == nullptr) return -1;
  ++m_nBloqueo;
  m_pAdmFuentes->CalcularFuente(indice, 0, std::max(0, serie->GetTotalDatos(0) - 1), YRB_MODO_TOTAL);
  --m_nBloqueo;
  // The new pane goes right under the series' pane.
  const int debajo = GetIndiceVentana(VentanaDeFuente(serie));
  const int ventana = CrearVentana(debajo >= 0 ? debajo + 1 : -1, 0.5);
  if (InsertarIndicador(fuente, ventana, nullptr) == nullptr) {
    CerrarVentana(ventana);
    m_pAdmFuentes->LiberarFuente(indice);
    return -1;
  }
  SetModificado(1);
  return indice;
}

BOOL CAdministradorGrafico::DeleteIndicatorFDS(int nIdCatalogo, int nSerie) {
  const int indice = GetHijoIndicatorFDS(nIdCatalogo, nSerie);
  if (indice < 0) return FALSE;
  QuitarCalculo(indice);
  ActualizarGrafico();
  return TRUE;
}

void CAdministradorGrafico::QuitarCalculo(int nIndice) {
  if (m_pAdmFuentes == nullptr || m_pAdmFuentes->GetFuente(nIndice) == nullptr) return;
  // Its objects and those of the calculations on it go, then the entry with them; a pane left
  // empty closes (the last pane stays).
  LiberarConObjetos(nIndice, nullptr);
  SetModificado(1);
}
