// The objects of the chart: inserting series and calculations through the registry of object
// classes, drawing them, the ranges their scales show, captions and the inspector, selection and
// removal.
#include <algorithm>
#include <set>

#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ogmanagerbar.h"
#include "chartengine/toolstring.h"
#include "base/msgbox.h"
#include "ui/docview/doc.h"
#include "ui/docview/view.h"
#include "ui/gdi/wnddc.h"
#include "yrbcore/simbolo.h"

namespace {

// The caption item of the value at the pointer, "P" (the objects put it there whatever the point).
bool EsValorPuntero(const st_CotzItem& item) {
  CString etiqueta = item.strEtiqueta;
  etiqueta.TrimRight();
  return etiqueta == "P";
}

bool EsFuentePrecios(CFuenteDatos* f) {
  const long tipo = f->GetTipoFuente();
  return tipo == FUENTE_DIARIA || tipo == FUENTE_INTRADIARIA || tipo == FUENTE_TICKS;
}

}  // namespace

int CAdministradorGrafico::ClaseObjeto(CObjetoGrafico* pObjeto) {
  switch (pObjeto->GetTipoObject()) {
    case OG_SERIE_PRECIOS: return CLASE_OBJ_SERIE;
    case OG_INDICADOR:
    case OG_SISTEMA:
    case OG_PAINT_BAR: return CLASE_OBJ_INDICADOR;
    default: return CLASE_OBJ_DIBUJO;
  }
}

// ---- inserting -----------------------------------------------------------------------------------

void CAdministradorGrafico::InsertarObjeto(CObjetoGrafico* pObjeto, int nVentana) {
  CVentanaGrafico* v = GetVentana(nVentana);
  if (pObjeto == nullptr || v == nullptr) return;
  m_Propios.emplace_back(pObjeto);
  m_Altas[pObjeto] = ++m_nUltimaAlta;
  pObjeto->SetVentanaPadre(v);
  pObjeto->SetAdmGrafico(this);
  pObjeto->SetEspacioVirtual(&m_EV);
  // Its requests (a recalculation, an alert) go up to the chart when nothing else takes them.
  if (pObjeto->GetParentObjectYrb() == nullptr) pObjeto->SetParentObjectYrb(this);
  if (m_pEditor != nullptr) pObjeto->SetEditorPropiedades(m_pEditor);
  if (pObjeto->GetControlEscala() == nullptr) pObjeto->SetControlEscala(v->GetEscala());
  // Drawing order: series, then indicators, then drawing objects, each in the order they came.
  auto& lista = v->GetObjetos();
  const int clase = ClaseObjeto(pObjeto);
  auto pos = std::find_if(lista.begin(), lista.end(), [&](CObjetoGrafico* o) { return ClaseObjeto(o) > clase; });
  lista.insert(pos, pObjeto);
  v->SetSucia();
  ActualizarOGManager();
  Invalidar();
}

CObjetoGrafico* CAdministradorGrafico::CrearObjetoEnVentana(CVentanaGrafico* pVentana, int nTipo, int nFlag) {
  const int iv = GetIndiceVentana(pVentana);
  if (iv < 0) return nullptr;
  CFuenteDatos* fuente = nullptr;
  for (CObjetoGrafico* o : pVentana->GetObjetos())
    if (ClaseObjeto(o) == CLASE_OBJ_SERIE && o->GetFuente() != nullptr) {
      fuente = o->GetFuente();
      break;
    }
  if (fuente == nullptr && !m_Series.empty()) fuente = m_Series.front();
  CRect rc = pVentana->GetRectDibujo();
  CObjetoGrafico* o =
      CRegistroObjetos::Instancia().Crear(nTipo, &rc, pVentana, this, fuente, nullptr, pVentana->GetEscala(), 0);
  if (o == nullptr) return nullptr;
  if (nFlag == 1) o->SetDibujando(FALSE);
  if (m_bNombrarDibujos) NombrarDibujo(o);
  InsertarObjeto(o, iv);
  o->InitInstance();
  return o;
}

CObjetoGrafico* CAdministradorGrafico::InsertarSerie(CFuenteDatos* pFuente, int nVentana, int nRepresentacion) {
  if (pFuente == nullptr) return nullptr;
  const int tipo = CRegistroObjetos::Instancia().GetTipoRol(ROL_SERIE_PRECIOS);
  if (nVentana < 0) nVentana = m_Series.empty() ? 0 : CrearVentana();
  CVentanaGrafico* v = GetVentana(nVentana);
  if (v == nullptr || tipo < 0) return nullptr;
  CRect rc = v->GetRectDibujo();
  // A series laid over another one (a second symbol to compare) keeps a scale of its own: both
  // fill the pane's height whatever their prices; the pane's strip goes on showing the first one.
  const bool sobreOtra = std::any_of(v->GetObjetos().begin(), v->GetObjetos().end(),
                                     [](CObjetoGrafico* x) { return ClaseObjeto(x) == CLASE_OBJ_SERIE; });
  CControlEscala* escala = sobreOtra ? v->NuevaEscala() : v->GetEscala();
  CObjetoGrafico* o = CRegistroObjetos::Instancia().Crear(tipo, &rc, v, this, pFuente, nullptr, escala, 0);
  if (o == nullptr) return nullptr;
  o->SetDibujando(FALSE);
  o->SetTipoRepresentacion(nRepresentacion);
  m_Series.push_back(pFuente);
  PublicarSeries();
  if (pFuente->GetEV() != &m_EV) pFuente->SetEspacioVirtual(&m_EV);
  // With hidden gaps only the first series gives the chart its positions.
  if (m_Series.size() == 1 || m_bMostrarHuecos) m_EV.AnadirFuente(pFuente, pFuente->IsSpecialCompresion(-1) ? 1000 : 0);
  m_FirmaEje = FirmaEje();
  // The labels of the scale take the symbol's decimals.
  if (const tagSIMBOLO* s = pFuente->GetSimbolo(0); s != nullptr && s->Decimales >= 0 && s->Decimales <= 10)
    escala->SetDecimales(s->Decimales);
  m_nTipoCompresion = pFuente->GetTipoCompresion();
  m_nCompresion = std::max(1, pFuente->GetCompresion());
  m_bCompresionPropia = true;
  InsertarObjeto(o, nVentana);
  o->InitInstance();
  SincronizarEje();
  return o;
}

CObjetoGrafico* CAdministradorGrafico::InsertarIndicador(CFuenteDatos* pFuente, int nVentana, CObjetoGrafico* pPadre,
                                                        int nTipo) {
  if (pFuente == nullptr) return nullptr;
  // A given object type (a chart file's record) when a class is registered for it, else the
  // indicator role's.
  const int tipo = nTipo >= 0 && CRegistroObjetos::Instancia().EsRegistrado(nTipo)
                       ? nTipo
                       : CRegistroObjetos::Instancia().GetTipoRol(ROL_INDICADOR);
  if (tipo < 0) return nullptr;
  if (nVentana < 0) nVentana = CrearVentana(-1, 0.5);
  CVentanaGrafico* v = GetVentana(nVentana);
  if (v == nullptr) return nullptr;
  // An indicator alone in its pane uses the pane's scale; over prices it draws on its parent's
  // scale (an average over its series), or on a scale of its own.
  CControlEscalaAbstract* escala = v->GetObjetos().empty() ? v->GetEscala()
                                   : pPadre != nullptr     ? pPadre->GetControlEscala()
                                                           : v->NuevaEscala();
  CRect rc = v->GetRectDibujo();
  CObjetoGrafico* o = CRegistroObjetos::Instancia().Crear(tipo, &rc, v, this, pFuente, pPadre, escala, 0);
  if (o == nullptr) return nullptr;
  o->SetDibujando(FALSE);
  InsertarObjeto(o, nVentana);
  o->InitInstance();
  return o;
}

int CAdministradorGrafico::CreateIndicatorFDS(int nIdCatalogo) {
  if (m_pAdmFuentes == nullptr || m_Series.empty() || nIdCatalogo <= 0) return -1;
  const int entrada = m_Series.front()->GetIDFuente();
  const int indice = m_pAdmFuentes->SolicitarIndicador(nIdCatalogo * 1000, entrada, entrada, nullptr);
  if (indice < 0) return -1;
  CFuenteDatos* fuente = m_pAdmFuentes->GetFuente(indice);
  if (fuente == nullptr) return -1;
  ++m_nBloqueo;
  m_pAdmFuentes->CalcularFuente(indice, 0, std::max(0L, static_cast<long>(m_Series.front()->GetTotalDatos(0)) - 1),
                                YRB_MODO_TOTAL);
  --m_nBloqueo;
  return InsertarIndicador(fuente, -1, nullptr) != nullptr ? indice : -1;
}

// ---- removing and selecting ----------------------------------------------------------------------

CVentanaGrafico* CAdministradorGrafico::VentanaDeObjeto(CObjetoGrafico* pObjeto) const {
  for (const auto& v : m_Ventanas) {
    const auto& l = v->GetObjetos();
    if (std::find(l.begin(), l.end(), pObjeto) != l.end()) return v.get();
  }
  return nullptr;
}

int CAdministradorGrafico::BorrarObjeto(CObjetoGrafico* pObjeto, int) {
  // Only the pointer is compared until it is known to be one of the chart's.
  if (VentanaDeObjeto(pObjeto) == nullptr) return 0;
  const int retenida = FuenteRetenida(pObjeto);
  const CVentanaGrafico* ventana = VentanaDeObjeto(pObjeto);
  const bool enSuManejador = pObjeto == m_pEnManejador;
  if (QuitarObjeto(pObjeto) == 0) return 0;
  // Its source would otherwise stay in the manager, calculated at every tick for nobody. An object
  // that removes itself from its own handler holds none (it is being drawn).
  if (retenida >= 0 && !enSuManejador) LiberarConObjetos(retenida, ventana);
  return 1;
}

int CAdministradorGrafico::QuitarObjeto(CObjetoGrafico* pObjeto) {
  if (VentanaDeObjeto(pObjeto) == nullptr) return 0;  // not the chart's (any more): not read
  // Out of its pane and the engine's lists first: the object may look at its pane while it goes.
  const bool hijo = pObjeto->GetParentObjectYrb() == this;
  if (!DesRegistrarObjeto(pObjeto, -1)) return 0;
  // Its requests still go up through the chart while it goes, so the alerts it removes leave the
  // alert service too.
  if (hijo) pObjeto->SetParentObjectYrb(this);
  pObjeto->ExitInstance();
  if (pObjeto == m_pEnManejador) {
    // It removes itself from its own mouse handler: deleted when the handler has returned.
    m_bBorradoEnManejador = true;
    return 1;
  }
  delete pObjeto;
  return 1;
}

int CAdministradorGrafico::FuenteRetenida(CObjetoGrafico* pObjeto) {
  CFuenteDatos* fuente = pObjeto != nullptr ? pObjeto->GetFuente() : nullptr;
  if (m_pAdmFuentes == nullptr || fuente == nullptr || ClaseObjeto(pObjeto) == CLASE_OBJ_DIBUJO) return -1;
  const int indice = fuente->GetIDFuente();
  // A source the chart was given by hand (not the manager's) stays with whoever gave it.
  if (m_pAdmFuentes->GetFuente(indice) != fuente) return -1;
  for (const auto& o : m_Propios)
    if (o.get() != pObjeto && o->GetFuente() == fuente && ClaseObjeto(o.get()) != CLASE_OBJ_DIBUJO) return -1;
  return indice;
}

void CAdministradorGrafico::LiberarConObjetos(int nIndice, const CVentanaGrafico* pVentana) {
  if (m_pAdmFuentes == nullptr) return;
  // What the release takes along: the calculations on the entry and the entries it owns, and
  // theirs in turn.
  std::set<int> entradas;
  std::set<CFuenteDatos*> fuentes;
  std::vector<int> pendientes{nIndice};
  while (!pendientes.empty()) {
    const int i = pendientes.back();
    pendientes.pop_back();
    tagENTRADA_FUENTE e;
    if (!entradas.insert(i).second || !m_pAdmFuentes->CopiarEntrada(i, e)) continue;
    if (e.Fuente != nullptr) fuentes.insert(e.Fuente);
    for (int k = 0; k < e.Dependientes.GetSize(); ++k) pendientes.push_back(e.Dependientes.GetAt(k));
    for (int k = 0; k < e.Propios.GetSize(); ++k) pendientes.push_back(e.Propios.GetAt(k));
  }
  // Their objects leave the chart first (drawing objects on a series that goes, too).
  std::vector<CObjetoGrafico*> quitar;
  std::vector<CVentanaGrafico*> ventanas;
  for (const auto& v : m_Ventanas)
    for (CObjetoGrafico* o : v->GetObjetos())
      if (o->GetFuente() != nullptr && fuentes.count(o->GetFuente()) != 0) {
        quitar.push_back(o);
        if (std::find(ventanas.begin(), ventanas.end(), v.get()) == ventanas.end()) ventanas.push_back(v.get());
      }
  // One may take another along (a parallel line its sister).
  for (const tagREF_OBJETO& r : Referencias(quitar))
    if (CObjetoGrafico* o = Vigente(r)) QuitarObjeto(o);
  m_pAdmFuentes->LiberarFuente(nIndice);
  // A pane they leave empty closes, as the user's deletion closes the pane of what it deleted.
  for (CVentanaGrafico* v : ventanas) {
    const int i = GetIndiceVentana(v);
    if (i >= 0 && v != pVentana && v->GetEstadoVentana() == 0 && v->GetObjetos().empty()) CerrarVentana(i);
  }
}

CString CAdministradorGrafico::GetTextoGrafico() {
  if (m_pView != nullptr && m_pView->GetDocument() != nullptr && !m_pView->GetDocument()->GetTitle().IsEmpty())
    return m_pView->GetDocument()->GetTitle();
  return m_Series.empty() ? CString() : GetNombreFuente(m_Series.front());
}

BOOL CAdministradorGrafico::BorrarObjetoSeleccionado() {
  if (m_pSeleccionado == nullptr) return FALSE;
  return BorrarObjetoUsuario(m_pSeleccionado) != 0 ? TRUE : FALSE;
}

int CAdministradorGrafico::BorrarObjetoUsuario(CObjetoGrafico* pObjeto) {
  const CVentanaGrafico* v = VentanaDeObjeto(pObjeto);
  if (BorrarObjeto(pObjeto, 1) == 0) return 0;
  // An empty pane would keep the scale of what it held and show nothing (other panes the deletion
  // emptied have closed, so the pane is looked up again).
  const int nVentana = GetIndiceVentana(v);
  if (nVentana >= 0 && v->GetObjetos().empty()) CerrarVentana(nVentana);
  return 1;
}

BOOL CAdministradorGrafico::LimpiarPantalla() {
  std::vector<CObjetoGrafico*> dibujos;
  int conAlertas = 0;
  for (auto& v : m_Ventanas)
    for (CObjetoGrafico* o : v->GetObjetos())
      if (ClaseObjeto(o) == CLASE_OBJ_DIBUJO) {
        dibujos.push_back(o);
        conAlertas += o->LlevaAlertas() ? 1 : 0;
      }
  // Drawings that warn of the price go with their alerts: the user says so first.
  if (conAlertas > 0) {
    CString pregunta;
    pregunta.Format(conAlertas == 1 ? "Un dibujo del gráfico tiene alertas de precio.\n\n¿Desea borrar todos los "
                                      "dibujos y sus alertas?"
                                    : "%d dibujos del gráfico tienen alertas de precio.\n\n¿Desea borrar todos los "
                                      "dibujos y sus alertas?",
                    conAlertas);
    if (AfxMessageBox(pregunta, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
  }
  BorrarObjetos(dibujos);
  return TRUE;
}

int CAdministradorGrafico::BorrarObjetos(const std::vector<CObjetoGrafico*>& objetos) {
  int borrados = 0;
  for (const tagREF_OBJETO& r : Referencias(objetos))
    if (CObjetoGrafico* o = Vigente(r)) borrados += BorrarObjeto(o, 1) != 0 ? 1 : 0;
  return borrados;
}

CAdministradorGrafico::tagREF_OBJETO CAdministradorGrafico::Referencia(CObjetoGrafico* pObjeto) const {
  const auto it = m_Altas.find(pObjeto);
  return it != m_Altas.end() ? tagREF_OBJETO{pObjeto, it->second} : tagREF_OBJETO{};
}

CObjetoGrafico* CAdministradorGrafico::Vigente(const tagREF_OBJETO& ref) const {
  if (ref.pObjeto == nullptr) return nullptr;
  const auto it = m_Altas.find(ref.pObjeto);
  return it != m_Altas.end() && it->second == ref.nAlta ? ref.pObjeto : nullptr;
}

std::vector<CAdministradorGrafico::tagREF_OBJETO> CAdministradorGrafico::Referencias(
    const std::vector<CObjetoGrafico*>& objetos) const {
  std::vector<tagREF_OBJETO> refs;
  refs.reserve(objetos.size());
  for (CObjetoGrafico* o : objetos) refs.push_back(Referencia(o));
  return refs;
}

void CAdministradorGrafico::SeleccionarObjeto(CObjetoGrafico* pObjeto) {
  if (m_pSeleccionado == pObjeto) return;
  if (m_pSeleccionado != nullptr) m_pSeleccionado->SetSeleccionado(FALSE);
  m_pSeleccionado = pObjeto;
  if (pObjeto != nullptr) {
    pObjeto->SetSeleccionado(TRUE);
    pObjeto->CalcularTracker(0);
  }
  ActualizarOGManager();
  Invalidar();
}

CObjetoGrafico* CAdministradorGrafico::ObjetoEnPunto(CPoint pt) {
  CVentanaGrafico* v = GetVentana(VentanaEnPunto(pt));
  if (v == nullptr) return nullptr;
  CRect zona;
  v->GetRectSegundo(&zona);
  if (!zona.PtInRect(pt)) return nullptr;
  // The selected object's handles first, then from the top of the drawing order.
  if (m_pSeleccionado != nullptr && VentanaDeObjeto(m_pSeleccionado) == v && m_pSeleccionado->PtInObject(pt))
    return m_pSeleccionado;
  const auto& l = v->GetObjetos();
  for (auto it = l.rbegin(); it != l.rend(); ++it)
    if ((*it)->IsVisible() && (*it)->PtInObject(pt)) return *it;
  return nullptr;
}

int CAdministradorGrafico::BuscarObjetoFuente(int nIdFuente, st_ObjetoFuente* pResultado) {
  if (pResultado == nullptr) return 0;
  pResultado->nIdFuente = nIdFuente;
  pResultado->pObjeto = nullptr;
  for (auto& o : m_Propios) {
    if (o->GetFuente() != nullptr && o->GetFuente()->GetIDFuente() == nIdFuente) {
      pResultado->pObjeto = o.get();
      return 1;
    }
  }
  return 0;
}

UINT CAdministradorGrafico::GetIdVentana(CVentanaGraficoAbstract* pVentana) {
  for (int i = 0; i < GetNumeroVentanas(); ++i)
    if (m_Ventanas[static_cast<std::size_t>(i)].get() == pVentana) return static_cast<UINT>(i);
  return static_cast<UINT>(-1);
}

int CAdministradorGrafico::GetEnteroVentana(CVentanaGraficoAbstract* pVentana) {
  for (auto& v : m_Ventanas)
    if (v.get() == pVentana) return static_cast<int>(v->GetObjetos().size());
  return 0;
}

void CAdministradorGrafico::OnObjetoCambiado(CObjetoGrafico* pObjeto) {
  // Accepted pages may have changed the representation of a series.
  SeguirRepresentacion();
  if (CVentanaGrafico* v = VentanaDeObjeto(pObjeto)) v->SetSucia();
  SetModificado(1);
  Invalidar();
  // A renamed object shows its new name in the object manager, when the manager lists this chart.
  if (m_pOGManager != nullptr && m_pOGManager->GetMotor() == this) ActualizarOGManager();
}

void CAdministradorGrafico::OnFinArrastre(CDC*) { ActualizarGrafico(); }

// ---- drawing ---------------------------------------------------------------------------------------

long CAdministradorGrafico::BarraDeFuente(CFuenteDatos* pFuente, long lPosicion) {
  if (pFuente == nullptr || lPosicion < 0 || lPosicion >= m_EV.GetTotalBarrasEV()) return -1;
  // A source that holds every position of the chart answers by position.
  if (pFuente->GetTotalDatos(0) == m_EV.GetTotalBarrasEV()) return lPosicion;
  const long fecha = m_EV.GetFechaFinEV(static_cast<int>(lPosicion));
  const long hora = m_EV.GetHoraFinEV(static_cast<int>(lPosicion));
  const long b = pFuente->SeekFecha(fecha, hora, 0, 0);
  if (b < 0) return -1;
  const int bi = static_cast<int>(b);
  const bool igual = pFuente->GetDatos(bi, CAMPO_FECHA, 0).i == fecha && pFuente->GetDatos(bi, CAMPO_HORA, 0).i == hora;
  return igual ? b : -1;
}

void CAdministradorGrafico::PintarObjetos(CDC* pDC, CVentanaGrafico* v, long lPrimera, long lUltima) {
  const int primera = static_cast<int>(std::max(0L, lPrimera));
  const int ultima = static_cast<int>(std::min(lUltima, static_cast<long>(INT_MAX)));
  for (CObjetoGrafico* o : v->GetObjetos()) {
    if (!o->IsVisible()) continue;
    o->SetPrinting(pDC->IsPrinting());
    o->Pintar(pDC, primera, ultima);
  }
}

void CAdministradorGrafico::PintarObjetosEscala(CDC* pDC, CVentanaGrafico* v, CControlEscalaAbstract* pEscala,
                                                int nPrimera, int nUltima) {
  for (CObjetoGrafico* o : v->GetObjetos())
    if (o->IsVisible() && o->GetControlEscala() == pEscala) o->Pintar(pDC, nPrimera, nUltima);
}

void CAdministradorGrafico::DibujarSuperpuesto(CDC* pDC) {
  if (m_pSeleccionado == nullptr || VentanaDeObjeto(m_pSeleccionado) == nullptr) return;
  CVentanaGrafico* v = VentanaDeObjeto(m_pSeleccionado);
  const int nivel = pDC->SaveDC();
  const CRect dibujo = v->GetRectDibujo();
  pDC->IntersectClipRect(&dibujo);
  m_pSeleccionado->OnHighLight(pDC, FALSE, static_cast<int>(m_Eje.GetPrimeraBarra()),
                               static_cast<int>(m_Eje.GetUltimaBarra()));
  pDC->RestoreDC(nivel);
}

tagRANGO CAdministradorGrafico::RangoVisible(CVentanaGrafico* v, CControlEscala* pEscala) {
  tagRANGO rango;
  const long primera = m_Eje.GetPrimeraBarra();
  const long ultima = m_Eje.GetUltimaBarraDatos();
  if (ultima < primera) return rango;
  for (CObjetoGrafico* o : v->GetObjetos()) {
    CFuenteDatos* f = o->GetFuente();
    if (f == nullptr || !o->IsVisible() || o->GetControlEscala() != pEscala) continue;
    // Nothing drawn, nothing gathered: breadth series (representation 10) and drawing objects. A
    // trading system's overlay draws its trades at the prices of its series, which that series
    // brings in already; its own lines (the gain lines) are not what it draws.
    if (o->GetTipoRepresentacion() == 10 || ClaseObjeto(o) == CLASE_OBJ_DIBUJO || o->GetTipoObject() == OG_SISTEMA)
      continue;
    const bool precios = EsFuentePrecios(f);
    const int lineas = precios ? 1 : std::max(1, f->GetTotalLineas());
    const long b0 = BarraDeFuente(f, primera), b1 = BarraDeFuente(f, ultima);
    const bool seguidas = b0 >= 0 && b1 >= 0 && b1 - b0 == ultima - primera;
    for (int linea = 0; linea < lineas; ++linea) {
      for (int campo : precios ? std::vector<int>{CAMPO_MAXIMO, CAMPO_MINIMO} : std::vector<int>{0}) {
        const double* serie = f->GetSerieContigua(precios ? campo : 0, linea);
        if (seguidas && serie != nullptr) {
          rango.Anadir(serie + b0, b1 - b0 + 1);
          continue;
        }
        for (long p = primera; p <= ultima; ++p) {
          const long b = seguidas ? b0 + (p - primera) : BarraDeFuente(f, p);
          if (b >= 0) rango.Anadir(f->GetDatos(static_cast<int>(b), precios ? campo : 0, linea).GetDouble());
        }
      }
    }
  }
  return rango;
}

std::vector<CAdministradorGrafico::tagITEM_CAPTION> CAdministradorGrafico::CaptionVentana(CVentanaGrafico* v) {
  std::vector<tagITEM_CAPTION> items;
  const CRect d = v->GetRectDibujo();
  // Under the pointer: its bar and the value at the pointer ("P"). Over the empty bars before or
  // after the data, the last bar with the value at the pointer. Elsewhere (the pointer outside the
  // pane or away from the chart) the last bar, whichever bars are in view, and no value: there is
  // no pointer to read one at.
  const bool puntero = d.PtInRect(m_ptCaption) != FALSE;
  const CPoint punto = puntero ? m_ptCaption : d.TopLeft();
  int ultimaBarra = 1;
  if (puntero) {
    const long barra = m_Eje.BarraDeX(m_ptCaption.x);
    ultimaBarra = barra >= 0 && barra <= m_Eje.GetUltimaBarraDatos() ? 0 : 1;
  }
  for (CObjetoGrafico* o : v->GetObjetos()) {
    CArrayCotzItem lista;
    if (!o->GetInfoCaption(punto, &lista, ultimaBarra, 0)) continue;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
      const st_CotzItem& it = lista[i];
      if (it.nTipo == 1) continue;
      if (!puntero && EsValorPuntero(it)) continue;
      tagITEM_CAPTION c;
      c.texto = it.strEtiqueta + it.strSeparador + it.strValor;
      c.color = it.crValor;
      items.push_back(std::move(c));
    }
  }
  return items;
}

void CAdministradorGrafico::SetInspectorVisible(BOOL b) {
  m_bInspector = b;
  if (m_pInspector == nullptr || m_pInspector->GetSafeHwnd() == nullptr) return;
  if (b)
    MostrarVentanaInspector();
  else
    m_pInspector->ShowWindow(SW_HIDE);
}

void CAdministradorGrafico::MostrarVentanaInspector() {
  if (m_pInspector == nullptr || m_pInspector->GetSafeHwnd() == nullptr || m_pInspector->IsWindowVisible()) return;
  // Beside the chart's top left corner, where it hides neither the last bars nor the scales.
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) {
    CRect rc;
    m_pView->GetWindowRect(&rc);
    m_pInspector->SetWindowPos(nullptr, rc.left + 8, rc.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_pInspector->ShowWindow(SW_SHOWNOACTIVATE);
}

void CAdministradorGrafico::ActualizarInspector(CPoint pt) {
  if (!m_bInspector || m_pInspector == nullptr) return;
  // An inspector switched on with the chart's record shows at the first move over the chart.
  MostrarVentanaInspector();
  CVentanaGrafico* v = GetVentana(VentanaEnPunto(pt));
  std::vector<CToolString::Linea> lineas;
  CString titulo;
  const long barra = m_Eje.BarraDeX(pt.x);
  if (v != nullptr && barra >= 0 && barra < m_EV.GetTotalBarrasEV()) {
    const long f = m_EV.GetFechaFinEV(static_cast<int>(barra));
    titulo.Format("%02ld/%02ld/%04ld", f % 100, (f / 100) % 100, f / 10000);
    for (auto& up : m_Ventanas) {
      for (CObjetoGrafico* o : up->GetObjetos()) {
        if (!o->TestInspectorCotz(pt)) continue;
        CArrayCotzItem lista;
        UINT contador = 0;
        o->GetInfoInspector(pt, &lista, contador, 0);
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
          if (lista[i].nTipo == 1) continue;
          lineas.push_back({lista[i].strEtiqueta, lista[i].strValor, lista[i].crValor});
        }
      }
    }
  }
  m_pInspector->SetLineas(titulo, lineas);
}

CDC* CAdministradorGrafico::DCRaton() {
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) return nullptr;
  const CSize tam(std::max(1, m_rcCliente.Width()), std::max(1, m_rcCliente.Height()));
  if (m_dcRaton.GetSafeHdc() == nullptr) m_dcRaton.CreateCompatibleDC(nullptr);
  if (tam != m_tamRaton) {
    if (m_pBmpRatonAnterior != nullptr) m_dcRaton.SelectObject(m_pBmpRatonAnterior);
    m_bmpRaton.DeleteObject();
    m_bmpRaton.CreateBitmap(tam.cx, tam.cy, 1, 32, nullptr);
    m_pBmpRatonAnterior = m_dcRaton.SelectObject(&m_bmpRaton);
    m_tamRaton = tam;
  }
  return &m_dcRaton;
}

CDC* CAdministradorGrafico::GetDCCallBack() {
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) return new CClientDC(m_pView);
  return DCRaton();
}

void CAdministradorGrafico::ReleaseDCCallBack(CDC* pDC) {
  if (pDC != nullptr && pDC != &m_dcRaton) delete pDC;
  // What a grid drew through the lent DC is not in the panes' images: the next paint draws them
  // anew rather than putting old cells back.
  for (auto& v : m_Ventanas) v->SetSucia();
}

// ---- the object manager bar --------------------------------------------------------------------------

void CAdministradorGrafico::SetOGManager(COGManagerBar* pBarra) {
  m_pOGManager = pBarra;
  ActualizarOGManager();
}

int CAdministradorGrafico::LineaOGManager(CObjetoGrafico* pObjeto) {
  int linea = 0;
  for (auto& v : m_Ventanas) {
    ++linea;  // the pane's own line
    for (CObjetoGrafico* o : v->GetObjetos()) {
      if (o == pObjeto) return linea;
      ++linea;
    }
  }
  return -1;
}

void CAdministradorGrafico::ActualizarOGManager() {
  if (m_pOGManager == nullptr || m_pOGManager->GetSafeHwnd() == nullptr) return;
  m_pOGManager->SetMotor(this);
  std::vector<CString> lineas;
  for (int i = 0; i < GetNumeroVentanas(); ++i) {
    CString ventana;
    ventana.Format("Ventana %d", i + 1);
    lineas.push_back(ventana);
    for (CObjetoGrafico* o : GetVentana(i)->GetObjetos()) {
      // The object's own name; else what it shows: its source (a calculation by its catalog
      // item), or the kind of drawing.
      CString nombre = o->GetNombre();
      if (nombre.IsEmpty() && o->GetFuente() != nullptr && ClaseObjeto(o) != CLASE_OBJ_DIBUJO)
        nombre = GetNombreFuente(o->GetFuente());
      if (nombre.IsEmpty()) {
        const st_TipoObjeto* t = BuscarTipoObjeto(o->GetTipoObject());
        nombre = t != nullptr ? CString(t->pszNombre) : CString("Objeto");
      }
      lineas.push_back("    " + nombre);
    }
  }
  if (lineas != m_pOGManager->GetObjetos()) m_pOGManager->SetObjetos(lineas);
  m_pOGManager->GetLista().SetCurSel(m_pSeleccionado != nullptr ? LineaOGManager(m_pSeleccionado) : -1);
}
