/*
 * Implements the shared base for objects drawn on a price chart: settings as a command string,
 * conversion between chart points and pixels, pen and tracker handling, cross alerts and property
 * pages. GetCommand writes the settings and SetCommand reads them back. OnSetAlertas looks up the
 * symbol and registers the alerts; after that, OnTicks passes prices to VerificarAlerta, which
 * compares them with the line and fires on a cross. The switches come from the command string or
 * the pages, so a change made while alerts are set needs them removed and registered again.
 * Drawing and hit tests share the selection flag, the region and the tracker.
 */
#include "chartbase/objetografico.h"

#include "base/archive.h"
#include "base/datetime.h"
#include "base/fields.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/trackerbasico.h"
#include "chartbase/ventanagraficoabstract.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/gdi/dc.h"
#include "ui/core/wnd.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/timetext.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/simbolo.h"
#include "yrbcore/variable.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The most levels a level list keeps.
constexpr int kMaxNiveles = 64;

CString Texto(const char* s) { return CString(s); }

}  // namespace

IMPLEMENT_DYNAMIC(CObjetoGrafico, CObjectGDI_EP)

CObjetoGrafico::CObjetoGrafico(CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                               CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int)
    : CObjectGDI_EP(pAdmGrafico),
      m_pVentana(pVentana),
      m_pFuente(pFuente),
      m_pPadre(pPadre),
      m_pEscala(pEscala),
      m_pEscalaPropia(pEscala),
      m_nInternalIDPadre(pPadre != nullptr ? pPadre->GetInternalID() : -1) {
  // The zeroed records alone would carry Id 0, so both are set to -1, the mark used throughout for
  // "not registered".
  std::memset(m_aAlertas, 0, sizeof(m_aAlertas));
  m_aAlertas[0].Id = m_aAlertas[1].Id = -1;
  // The region gets a real, empty handle from the start, so PtEnRegionOTracker simply finds no
  // point inside it until something is drawn.
  m_Region.CreateEmptyRgn();
}

CObjetoGrafico::~CObjetoGrafico() {
  // Alerts and the symbol registration go before the object does. After ExitInstance this call
  // finds nothing left, because QuitarAlertas clears each mark as it works.
  QuitarAlertas();
  delete m_pTracker;
  m_pTracker = nullptr;
}

// ---- archive and links ---------------------------------------------------------------------------------

void CObjetoGrafico::Serialize(CArchive& ar) {
  // Only storing is handled. When the archive is loading, or the object is marked as not
  // serializable, nothing is read or written.
  if (!ar.IsStoring() || !m_bSerializable) return;
  CCmdGenerator cmd;
  CString ventana, tipo, handle;
  // Without a manager the window id is written as the largest UINT, since -1 is cast to unsigned.
  const UINT idVentana =
      m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetIdVentana(m_pVentana) : static_cast<UINT>(-1);
  ventana.Format("%u", idVentana);
  tipo.Format("%d", GetTipoObject());
  handle.Format("%u", GetHandle());
  cmd.NewCommand(1, 11, ventana, tipo, handle);
  // The header command with window, type and handle must come before the object's own fields,
  // joined in one string.
  ar << (cmd.GetCommand() + GetCommand());
}

// Runs when an alert is deleted elsewhere. The id is matched against both directions, the matching
// switch goes off, and the id becomes -1 so that QuitarAlertas does not ask for its removal a
// second time. Alerts of other objects match nothing and just go on to the base class.
void CObjetoGrafico::OnBorrarAlerta(st_Alertas& alerta) {
  bool borrada = false;
  for (int i = 0; i < 2; ++i) {
    if (m_anIdAlerta[i] != -1 && m_anIdAlerta[i] == alerta.Id) {
      m_anIdAlerta[i] = -1;
      m_aAlertas[i].Id = -1;
      (i == ALERTA_SUBE ? m_bAvisarSube : m_bAvisarBaja) = FALSE;
      borrada = true;
    }
  }
  if (borrada) {
    // The general switch follows only when neither direction is left: deleting the upward alert
    // keeps a downward one working.
    if (!m_bAvisarSube && !m_bAvisarBaja) m_bAlertasActivas = FALSE;
    AlertaBorradaPorUsuario();
  }
  CObjectGDI_EP::OnBorrarAlerta(alerta);
}

void CObjetoGrafico::AlertaBorradaPorUsuario() {
  // Pages the user has open on this object show the switch off at once. A closed editor (its
  // window hidden after "Aceptar" or "Cancelar") stays closed: rebuilding shows the pages, and the
  // user who deleted the alert in the alerts centre did not ask for them; the next opening builds
  // them anew anyway.
  const bool cerrado = m_pEditor != nullptr && m_pEditor->GetSafeHwnd() != nullptr && !m_pEditor->IsWindowVisible();
  if (m_pEditor != nullptr && m_pEditor->GetObjectParent() == this && !cerrado) {
    // The page is noted before the rebuild because OnMostrarPropiedades ends on page 0, and the
    // user should stay where they were.
    const int pagina = m_pEditor->GetPaginaActiva();
    if (pagina >= 0 && pagina < m_pEditor->GetNumeroPaginas()) {
      OnMostrarPropiedades(1, 1);
      m_pEditor->SetPaginaActiva(pagina);
    }
  }
  // The chart keeps the change to be saved (with its workspace too): the deleted alert must not
  // come back when the chart opens again.
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->SetModificado(1);
}

// Handles a batch of ticks in order, so a cross inside the batch is seen. Any field of the
// object's symbol counts for the sound, but only field 1 is checked against the line. The symbol
// is filled in by OnSetAlertas; until then it is empty and the method stops early.
void CObjetoGrafico::OnTicks(CArrayTick& ticks) {
  CObjectGDI_EP::OnTicks(ticks);
  if (m_strSimbolo.IsEmpty()) return;
  bool sonar = false;
  for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
    const tagTICK& t = ticks[i];
    if (t.Simbolo != m_strSimbolo) continue;
    sonar = true;
    if (t.Campo == 1 && m_bAlertasActivas && m_bAlertasEstablecidas) VerificarAlerta(t.Valor, 0);
  }
  // The sound waits until after the loop, so a batch with five matching ticks beeps once, not five
  // times.
  if (sonar && m_bSonidoTicks) ReproducirSonido();
}

// ---- command string ------------------------------------------------------------------------------------

CString CObjetoGrafico::GetCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_OG_NOMBRE, m_strNombre);
  // The internal ids are written only while the chart is being stored; a command string taken at
  // any other moment leaves them out.
  if (m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_ALMACENANDO) {
    cmd.Add(CAMPO_OG_ID_INTERNO, m_nInternalID);
    cmd.Add(CAMPO_OG_ID_INTERNO_PADRE, m_nInternalIDPadre);
  }
  cmd.Add(CAMPO_OG_VISIBLE, m_bVisible ? 1 : 0);
  // The mask keeps the 24 colour bits, which is exactly the range SetCommand accepts; a larger
  // number would be ignored on reading.
  cmd.Add(CAMPO_OG_COLOR, static_cast<unsigned>(m_crColor & 0xFFFFFF));
  cmd.Add(CAMPO_OG_COLOR_RELLENO, static_cast<unsigned>(m_crColorRelleno & 0xFFFFFF));
  cmd.Add(CAMPO_OG_ESTILO, m_nEstilo);
  cmd.Add(CAMPO_OG_GROSOR, m_nGrosor);
  cmd.Add(CAMPO_OG_PROLONGAR_DERECHA, m_bProlongarDerecha ? 1 : 0);
  cmd.Add(CAMPO_OG_PROLONGAR_IZQUIERDA, m_bProlongarIzquierda ? 1 : 0);
  cmd.Add(CAMPO_OG_ALERTAS_ACTIVAS, m_bAlertasActivas ? 1 : 0);
  cmd.Add(CAMPO_OG_AVISAR_SUBE, m_bAvisarSube ? 1 : 0);
  cmd.Add(CAMPO_OG_AVISAR_BAJA, m_bAvisarBaja ? 1 : 0);
  cmd.Add(CAMPO_OG_ID_OBJETO, m_nIdObjeto);
  cmd.Add(CAMPO_OG_USAR_ESCALA_PADRE, m_bUsarEscalaPadre ? 1 : 0);
  cmd.Add(CAMPO_OG_SONIDO_ACTIVO, m_bSonidoTicks ? 1 : 0);
  cmd.Add(CAMPO_OG_SONIDO_VALOR, m_nValorSonido);
  cmd.Add(CAMPO_OG_SONIDO_FICHERO, m_strFicheroSonido);
  // The count is cut to the same limit as the loop below and written before the levels, because
  // SetCommand accepts levels only after it knows how many to expect.
  const int niveles = static_cast<int>(std::min<INT_PTR>(m_aNiveles.GetSize(), kMaxNiveles));
  cmd.Add(CAMPO_OG_NUM_NIVELES, niveles);
  for (int i = 0; i < niveles; ++i) cmd.Add(CAMPO_OG_NIVEL, m_aNiveles[i], 10);
  cmd.Add(CAMPO_OG_REPRESENTACION, GetTipoRepresentacion());
  return cmd.GetCommand();
}

// Applies the fields one by one in the order of the text. Fields that are absent, unknown,
// unreadable or out of range leave the member as it was, so a partial string changes only what it
// names.
void CObjetoGrafico::SetCommand(CString strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  // When the manager asks to keep ids, those in the text are skipped and the object retains its
  // current ones.
  const BOOL mantenerIds = m_pAdmGrafico != nullptr && m_pAdmGrafico->GetMantenerIds();
  int pos = 0;
  CString id, valor;
  long long n = 0;
  // Starting at -1 means "no count seen": levels that arrive before the count are dropped, and a
  // text with no count leaves the list alone.
  int nivelesEsperados = -1;
  CArray<double> niveles;
  // Shared reader for switches. It uses the current valor by reference and accepts only 0 or 1;
  // anything else leaves the target untouched.
  auto bandera = [&](BOOL& destino) {
    if (orv::campos::LeerEntero(valor, 0, 1, n)) destino = n != 0 ? TRUE : FALSE;
  };
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0;
    if (!orv::campos::LeerEntero(id, INT_MIN, INT_MAX, campo)) continue;
    switch (static_cast<int>(campo)) {
      case CAMPO_OG_NOMBRE: m_strNombre = valor; break;
      case CAMPO_OG_ID_INTERNO:
        if (!mantenerIds && orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) m_nInternalID = static_cast<int>(n);
        break;
      case CAMPO_OG_ID_INTERNO_PADRE:
        if (!mantenerIds && orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n))
          m_nInternalIDPadre = static_cast<int>(n);
        break;
      case CAMPO_OG_VISIBLE: bandera(m_bVisible); break;
      case CAMPO_OG_COLOR:
        if (orv::campos::LeerEntero(valor, 0, 0xFFFFFF, n)) m_crColor = static_cast<COLORREF>(n);
        break;
      case CAMPO_OG_COLOR_RELLENO:
        if (orv::campos::LeerEntero(valor, 0, 0xFFFFFF, n)) m_crColorRelleno = static_cast<COLORREF>(n);
        break;
      case CAMPO_OG_ESTILO:
        if (orv::campos::LeerEntero(valor, 0, 6, n)) m_nEstilo = static_cast<int>(n);
        break;
      case CAMPO_OG_GROSOR:
        if (orv::campos::LeerEntero(valor, 0, 100, n)) m_nGrosor = static_cast<int>(n);
        break;
      case CAMPO_OG_PROLONGAR_DERECHA: bandera(m_bProlongarDerecha); break;
      case CAMPO_OG_PROLONGAR_IZQUIERDA: bandera(m_bProlongarIzquierda); break;
      case CAMPO_OG_ALERTAS_ACTIVAS: bandera(m_bAlertasActivas); break;
      case CAMPO_OG_AVISAR_SUBE: bandera(m_bAvisarSube); break;
      case CAMPO_OG_AVISAR_BAJA: bandera(m_bAvisarBaja); break;
      case CAMPO_OG_ID_OBJETO:
        if (orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) m_nIdObjeto = static_cast<int>(n);
        break;
      case CAMPO_OG_USAR_ESCALA_PADRE: {
        // The copy starts from the current state, so an unreadable value passes the same setting
        // to the setter again.
        BOOL b = m_bUsarEscalaPadre;
        bandera(b);
        SetUsarEscalaObjetoPadre(b);
        break;
      }
      case CAMPO_OG_SONIDO_ACTIVO: bandera(m_bSonidoTicks); break;
      case CAMPO_OG_SONIDO_VALOR:
        if (orv::campos::LeerEntero(valor, 0, UINT_MAX, n)) m_nValorSonido = static_cast<UINT>(n);
        break;
      case CAMPO_OG_SONIDO_FICHERO: m_strFicheroSonido = valor; break;
      case CAMPO_OG_NUM_NIVELES:
        // A new count also discards levels collected so far, so if the count appears twice only
        // the levels after the last one matter.
        if (orv::campos::LeerEntero(valor, 0, kMaxNiveles, n)) {
          nivelesEsperados = static_cast<int>(n);
          niveles.RemoveAll();
        }
        break;
      case CAMPO_OG_NIVEL: {
        double d = 0;
        // Levels past the announced count are ignored, and an unreadable one is not added, which
        // leaves the list short for the check at the end.
        if (nivelesEsperados > niveles.GetSize() && orv::campos::LeerDoble(valor, d)) niveles.Add(d);
        break;
      }
      // Through the object's own setter: a class that keeps more for a representation (or
      // refuses one it cannot draw) decides.
      case CAMPO_OG_REPRESENTACION:
        if (orv::campos::LeerEntero(valor, 0, 11, n)) SetTipoRepresentacion(static_cast<int>(n));
        break;
      default: break;
    }
  }
  // The level list is taken only whole: a text that lost levels keeps the list as it was.
  if (nivelesEsperados >= 0 && niveles.GetSize() == nivelesEsperados) m_aNiveles.Copy(niveles);
}

int CObjetoGrafico::ExitInstance() {
  QuitarAlertas();
  m_bAlertasEstablecidas = FALSE;
  return 1;
}

// ---- accessors with work -------------------------------------------------------------------------------

int CObjetoGrafico::GetNumBarrasVisibles() {
  return m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetNumBarrasVisibles() : 0;
}

// The rectangle is emptied first, so without a window the caller gets an empty one and not its old
// contents.
void CObjetoGrafico::GetCoordenadasVentana(CRect* pRect) {
  if (pRect == nullptr) return;
  pRect->SetRectEmpty();
  if (m_pVentana != nullptr) m_pVentana->GetRectDibujo(pRect);
}

void CObjetoGrafico::SetUsarEscalaObjetoPadre(BOOL b) { m_bUsarEscalaPadre = b ? TRUE : FALSE; }

// Finds the scale that converts prices and bars for this object. With the parent's scale in use
// the question goes up the chain of parents, each applying its own setting; an object that is its
// own parent answers for itself, which stops endless recursion.
CControlEscalaAbstract* CObjetoGrafico::GetControlEscala() {
  if (m_bUsarEscalaPadre && m_pPadre != nullptr && m_pPadre != this) return m_pPadre->GetControlEscala();
  return m_pEscala != nullptr ? m_pEscala : m_pEscalaPropia;
}

void CObjetoGrafico::SetControlEscala(CControlEscalaAbstract* p) {
  m_pEscala = p;
  // The object's own scale is remembered only while it is not using the parent's. A scale set in
  // the meantime goes to m_pEscala alone.
  if (!m_bUsarEscalaPadre) m_pEscalaPropia = p;
}

int CObjetoGrafico::IsSpecialCompresion(int) {
  return m_pFuente != nullptr ? m_pFuente->IsSpecialCompresion(0) : 0;
}

void CObjetoGrafico::SetObjetoPadre(CObjetoGrafico* p) {
  m_pPadre = p;
  // The parent's id is copied at this moment and stored with the object; -1 stands for no parent.
  m_nInternalIDPadre = p != nullptr ? p->GetInternalID() : -1;
}

// Returns 1 for equal colours and 0 otherwise, also for null, so the result is not an ordering.
int CObjetoGrafico::CompareColors(CObjetoGrafico* pOtro) {
  return pOtro != nullptr && pOtro->GetColor() == GetColor() ? 1 : 0;
}

// Takes ownership: the tracker is deleted when replaced or in the destructor, so it must come from
// new and nobody else may delete it. Passing the present tracker returns at once, as deleting it
// would leave a dangling pointer.
void CObjetoGrafico::SetTracker(CTrackerBasico* pTracker) {
  if (pTracker == m_pTracker) return;
  delete m_pTracker;
  m_pTracker = pTracker;
  if (m_pTracker != nullptr) m_pTracker->SetPunteroOwner(this);
}

// ---- conversions ---------------------------------------------------------------------------------------

double CObjetoGrafico::Redondear(double x) {
  const double f = std::floor(x);
  const double d = x - f;
  if (d > 0.5) return f + 1.0;
  if (d < 0.5) return f;
  // An exact half goes toward zero.
  return x > 0 ? f : f + 1.0;
}

// Computes slope and intercept of the line through two pixels. For (10,30) and (30,70) the slope
// is 40/20 = 2 and the intercept 30 - 2*10 = 10. A vertical pair has no slope: the result is FALSE
// and both outputs are 0. Either output pointer may be null.
BOOL CObjetoGrafico::HacerRecta(CPoint p1, CPoint p2, double* pPendiente, double* pOrdenada) {
  double m = 0.0, b = 0.0;
  const BOOL ok = p1.x != p2.x ? TRUE : FALSE;
  if (ok) {
    m = static_cast<double>(p2.y - p1.y) / static_cast<double>(p2.x - p1.x);
    b = static_cast<double>(p1.y) - m * static_cast<double>(p1.x);
  }
  if (pPendiente != nullptr) *pPendiente = m;
  if (pOrdenada != nullptr) *pOrdenada = b;
  return ok;
}

// Turns a date and time into a bar position, plus the extra bars that let a point lie outside the
// data. NaN means no position, because negative results are legitimate once extra bars are added.
double CObjetoGrafico::PosicionDePunto(const st_punto& punto) {
  constexpr double kNinguna = std::numeric_limits<double>::quiet_NaN();
  if (m_pAdmGrafico == nullptr) return kNinguna;
  CYrbEV* ev = m_pAdmGrafico->GetEspacioVirtual();
  if (ev == nullptr || ev->GetTotalBarrasEV() <= 0) return kNinguna;
  long pos = m_pAdmGrafico->GetPosicionEV(punto.Fecha, punto.Hora, 0);
  // The second lookup, with its last argument at 1, is made only if the first finds nothing.
  if (pos < 0) pos = m_pAdmGrafico->GetPosicionEV(punto.Fecha, punto.Hora, 1);
  if (pos < 0) return kNinguna;
  return static_cast<double>(pos) + static_cast<double>(punto.nBarrasExtra);
}

CPoint CObjetoGrafico::PosicionAPixel(double dPosicion, double dPrecio) {
  CControlEscalaAbstract* escala = GetControlEscala();
  if (m_pAdmGrafico == nullptr || escala == nullptr) return CPoint(0, 0);
  // The scale works from the first visible bar: position 125 with bar 100 first on screen becomes
  // offset 25. A point left of the view gives a negative offset.
  const double desplazamiento = dPosicion - static_cast<double>(m_pAdmGrafico->GetPrimeraBarraVisible());
  return CPoint(escala->GetXDeBarra(desplazamiento), escala->GetYDePrecio(dPrecio));
}

CPoint CObjetoGrafico::TransformPoint(st_punto punto) {
  const double pos = PosicionDePunto(punto);
  // A point that cannot be placed comes back as (0,0), which is also a valid pixel; callers that
  // must tell them apart can test PosicionDePunto for NaN.
  if (std::isnan(pos)) return CPoint(0, 0);
  return PosicionAPixel(pos, punto.Precio);
}

// Reverse of the other TransformPoint: a pixel becomes a price, a bar's date and time, and a count
// of extra bars. Without a manager or scale a default point is returned.
st_punto CObjetoGrafico::TransformPoint(CPoint point) {
  st_punto p;
  CControlEscalaAbstract* escala = GetControlEscala();
  if (m_pAdmGrafico == nullptr || escala == nullptr) return p;
  p.Precio = escala->GetPrecioDeY(point.y);
  const long pos = m_pAdmGrafico->GetPrimeraBarraVisible() + escala->GetBarraDeX(point.x);
  CYrbEV* ev = m_pAdmGrafico->GetEspacioVirtual();
  const long total = ev != nullptr ? ev->GetTotalBarrasEV() : 0;
  // With no bars there is no date to attach, so the whole position is kept as extra bars.
  if (total <= 0) {
    p.nBarrasExtra = pos;
    return p;
  }
  // Positions outside the data hang from the nearest end. With 100 bars, position 104 takes the
  // date of bar 99 plus 5 extra bars, and position -3 takes bar 0 with -3.
  long base = pos;
  if (pos < 0) base = 0;
  if (pos > total - 1) base = total - 1;
  p.Fecha = m_pAdmGrafico->GetFechaFinEV(base);
  p.Hora = m_pAdmGrafico->GetHoraFinEV(base);
  p.nBarrasExtra = pos - base;
  return p;
}

void CObjetoGrafico::TransformaPuntos(CArray<st_punto>* pPuntos, int n, CPoint* pPunto1, CPoint* pPunto2, int) {
  if (pPuntos == nullptr) return;
  // The smaller of n and the real size is used, so an output whose point does not exist keeps its
  // previous value.
  const int disponibles = static_cast<int>(std::min<INT_PTR>(n, pPuntos->GetSize()));
  if (disponibles >= 1 && pPunto1 != nullptr) *pPunto1 = TransformPoint((*pPuntos)[0]);
  if (disponibles >= 2 && pPunto2 != nullptr) *pPunto2 = TransformPoint((*pPuntos)[1]);
}

CString CObjetoGrafico::ObtenerPrecio(int nLinea) {
  const double v = ObtenerValorPrecio(nLinea);
  if (v == YRB_SIN_VALOR) return CString();
  return PonPuntos(v, GetDecimales());
}

// This version has no line, so ObtenerPrecio gives an empty text and VerificarAlerta returns -1
// before recording a side.
double CObjetoGrafico::ObtenerValorPrecio(int) { return YRB_SIN_VALOR; }

tagSIMBOLO* CObjetoGrafico::SimboloPrimario() {
  CFuenteDatos* primaria = m_pFuente != nullptr ? m_pFuente->GetFuentePrimaria(0) : nullptr;
  return primaria != nullptr ? primaria->GetSimbolo(0) : nullptr;
}

// The symbol's decimals when they are usable (0 to 10), else nSinSimbolo.
static int DecimalesDe(const tagSIMBOLO* s, int nSinSimbolo) {
  return s != nullptr && s->Decimales >= 0 && s->Decimales <= 10 ? s->Decimales : nSinSimbolo;
}

int CObjetoGrafico::GetDecimales() { return DecimalesDe(SimboloPrimario(), 2); }

// Without a usable symbol, alerts fall back to 0 decimals while GetDecimales falls back to 2, so
// labels and alerts may round differently in that case.
int CObjetoGrafico::GetDecimalesAlerta() { return DecimalesDe(SimboloPrimario(), 0); }

// Rounds through a whole number of ticks: with 2 decimals 10.256 becomes 1025.6, then 1026, then
// 10.26. NaN and infinite prices are returned unchanged, since llround has no valid result for
// them.
double CObjetoGrafico::RedondearPrecioAlerta(double dPrecio) {
  if (!std::isfinite(dPrecio)) return dPrecio;
  const double escala = std::pow(10.0, GetDecimalesAlerta());
  const double x = dPrecio * escala;
  // Beyond 2^63 there is nothing left to round.
  if (!(std::fabs(x) < 9.2e18)) return dPrecio;
  return static_cast<double>(std::llround(x)) / escala;
}

double CObjetoGrafico::RedondearLineaAlerta(double dValor) {
  if (!std::isfinite(dValor)) return dValor;
  // Written as a label writes it, and read back.
  return orv::AtoF(orv::FormatText("%.*f", GetDecimalesAlerta(), dValor).c_str());
}

// A gap is a position for which the search finds no bar, shown by a negative result. Lacking a
// source or a manager also counts as a gap.
int CObjetoGrafico::EsHueco(int nPosicion, int nLinea) {
  if (m_pFuente == nullptr || m_pAdmGrafico == nullptr) return 1;
  return SearchCorrectBar(m_pAdmGrafico, m_pFuente, nPosicion, -1, nLinea, TRUE) < 0 ? 1 : 0;
}

CString CObjetoGrafico::ObtenerHora() { return COleDateTime::GetCurrentTime().Format("%H:%M:%S"); }

void CObjetoGrafico::SetSonidoOnTicks(int bActivo, UINT nValor, CString strFichero) {
  m_bSonidoTicks = bActivo ? TRUE : FALSE;
  m_nValorSonido = nValor;
  m_strFicheroSonido = strFichero;
}

void CObjetoGrafico::ReproducirSonido() {
  // The workstation has no player of sound files: the new tick sounds the system's signal.
  if (m_bSonidoTicks) MessageBeep(0);
}

// ---- drawing objects' shared work ------------------------------------------------------------------------

void CObjetoGrafico::DibujarConPluma(CDC* pDC, COLORREF crColor, bool bXOR, const std::function<void()>& dibujar) {
  if (pDC == nullptr) return;
  int grosor = m_nGrosor;
  // On paper the width is converted with the manager's print helper, if there is one; otherwise
  // the screen width is used as it is.
  if ((IsPrinting() || pDC->IsPrinting()) && m_pAdmGrafico != nullptr && m_pAdmGrafico->GetPrintGDI() != nullptr)
    grosor = m_pAdmGrafico->GetPrintGDI()->RealToVirtual(grosor);
  CPen pluma(m_nEstilo, grosor, crColor);
  CBrush brocha(m_crColorRelleno);
  CPen* plumaAntes = pDC->SelectObject(&pluma);
  CGdiObject* brochaAntes = bXOR ? pDC->SelectStockObject(NULL_BRUSH) : pDC->SelectObject(&brocha);
  const int rop = bXOR ? pDC->SetROP2(R2_NOTXORPEN) : 0;
  dibujar();
  if (bXOR) pDC->SetROP2(rop);
  // The old objects must be selected again before this method ends, because the local pen and
  // brush are destroyed there and GDI does not delete an object still selected in a context.
  pDC->SelectObject(brochaAntes);
  pDC->SelectObject(plumaAntes);
}

int CObjetoGrafico::PtEnRegionOTracker(CPoint point) {
  // Handles are tried first, and only when selected, since they can stick out beyond the region of
  // the drawn shape.
  if (m_bSeleccionado && m_pTracker != nullptr && m_pTracker->BuscarHandlePorPunto(point) >= 0) return 1;
  return m_Region.GetSafeHandle() != nullptr && m_Region.PtInRegion(point) ? 1 : 0;
}

void CObjetoGrafico::ResaltarTracker(CDC* pDC, int bSuprimir) {
  if (pDC == nullptr || bSuprimir || !m_bSeleccionado) return;
  // Handle positions are worked out again before drawing, and the pointer is tested after that
  // call, not before it.
  CalcularTracker(0);
  if (m_pTracker != nullptr) m_pTracker->DrawRectTracker(pDC);
}

// Starts a drag if the press lands on the tracker. Returns 1 when it takes the press and 0 when
// the caller should go on looking; the drag flags change only in the first case and SoltarTracker
// clears them.
int CObjetoGrafico::PulsarTracker(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (!m_bSeleccionado) return 0;
  CalcularTracker(0);
  if (m_pTracker == nullptr || !m_pTracker->OnLButtonDown(nFlags, point, nullptr, lParam)) return 0;
  m_bArrastrando = TRUE;
  m_bRatonPulsado = TRUE;
  m_adwPulsacion[0] = nFlags;
  // Position packed as x in the low 16 bits and y in the high 16: (100,50) becomes 50*65536 + 100
  // = 3276900. Each coordinate is cut to 16 bits, so reading it back needs a signed conversion.
  m_adwPulsacion[1] = MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->Refrescar(pDC);
  return 1;
}

void CObjetoGrafico::SoltarTracker(CDC* pDC) {
  m_bArrastrando = FALSE;
  m_bRatonPulsado = FALSE;
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->OnFinArrastre(pDC);
}

int CObjetoGrafico::CursorTracker(CPoint point) {
  if (m_bDibujando || !m_bSeleccionado || m_pTracker == nullptr) return 0;
  return m_pTracker->SetCursor(point, 0);
}

// ---- alerts --------------------------------------------------------------------------------------------

CString CObjetoGrafico::TextoAlerta(int nDireccion) {
  return nDireccion == ALERTA_SUBE ? Texto("Cruce al Alza") : Texto("Cruce a la Baja");
}

void CObjetoGrafico::RellenarAlerta(st_Alertas* pAlerta, int nId, CString strTexto, int nLinea, double dPrecio,
                                    int nDireccion) {
  if (pAlerta == nullptr) return;
  // The whole record is zeroed first, so texts that are not set below, such as the chart's when
  // there is no manager, stay empty.
  std::memset(pAlerta, 0, sizeof(*pAlerta));
  pAlerta->Id = nId;
  orv::SetTextField(pAlerta->Texto, strTexto);
  orv::SetTextField(pAlerta->Texto2, m_strSimbolo);
  CString fuente;
  if (m_pFuente != nullptr)
    fuente = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetNombreFuente(m_pFuente) : m_pFuente->GetNombreFuente();
  orv::SetTextField(pAlerta->Fuente, fuente);
  // An object without a name is described by its data source instead.
  orv::SetTextField(pAlerta->Descripcion, m_strNombre.IsEmpty() ? fuente : m_strNombre);
  if (m_pAdmGrafico != nullptr) orv::SetTextField(pAlerta->Grafico, m_pAdmGrafico->GetTextoGrafico());
  orv::SetTextField(pAlerta->Hora, ObtenerHora());
  pAlerta->Precio = dPrecio;
  pAlerta->Linea = nLinea;
  pAlerta->Direccion = nDireccion;
}

// Registers one direction and keeps both the id and the record, as QuitarAlertas needs that record
// to remove it. The price is -1.0 because no cross has happened yet. A returned -1 means nobody
// took it, and VerificarAlerta will then not fire that direction.
int CObjetoGrafico::RegistrarAlerta(int nDireccion) {
  st_Alertas alerta;
  RellenarAlerta(&alerta, -1, TextoAlerta(nDireccion), 0, -1.0, nDireccion);
  const int id = SetAlerta(0, 0, alerta);
  // The service numbers alerts from 1; 0 means nobody above took it.
  alerta.Id = id > 0 ? id : -1;
  m_aAlertas[nDireccion & 1] = alerta;
  m_anIdAlerta[nDireccion & 1] = alerta.Id;
  return alerta.Id;
}

// Removes whatever is registered and marks it gone, so repeated calls do no harm. The switches are
// left alone, which lets OnSetAlertas register the same alerts again.
void CObjetoGrafico::QuitarAlertas() {
  for (int i = 0; i < 2; ++i) {
    if (m_anIdAlerta[i] == -1) continue;  // never remove -1
    st_Alertas alerta = m_aAlertas[i];
    alerta.Id = m_anIdAlerta[i];
    SetAlerta(1, 0, alerta);
    m_anIdAlerta[i] = -1;
    m_aAlertas[i].Id = -1;
  }
  if (m_bSimboloRegistrado) {
    // The registration is undone with the stored symbol, so this must run before OnSetAlertas
    // looks up a new one.
    DesRegistrarSimbolo(st_registrar_simbolo(m_strSimbolo));
    m_bSimboloRegistrado = FALSE;
  }
}

// Does its work once, until the established flag is cleared. The symbol is looked up even when
// alerts are off, because OnTicks needs it for the tick sound.
void CObjetoGrafico::OnSetAlertas() {
  if (m_bAlertasEstablecidas) return;
  m_strSimbolo.Empty();
  if (tagSIMBOLO* s = SimboloPrimario()) m_strSimbolo = orv::GetTextField(s->Codigo);
  m_bAlertasEstablecidas = TRUE;
  // Sides recorded against an earlier symbol or line would show false crosses, so the comparison
  // starts afresh.
  OlvidarLados();
  if (!TieneAlertas() || !m_bAlertasActivas) return;
  if (m_bAvisarSube) RegistrarAlerta(ALERTA_SUBE);
  if (m_bAvisarBaja) RegistrarAlerta(ALERTA_BAJA);
  if (!m_strSimbolo.IsEmpty() && !m_bSimboloRegistrado) {
    RegistrarSimbolo(st_registrar_simbolo(m_strSimbolo), 0);
    m_bSimboloRegistrado = TRUE;
  }
}

// Applies changed switches or a changed source to alerts already set. The order matters: remove
// with the old symbol, clear the flag so that OnSetAlertas does not return early, then register.
void CObjetoGrafico::ModificarAlertas() {
  if (!m_bAlertasEstablecidas) return;
  QuitarAlertas();
  m_bAlertasEstablecidas = FALSE;
  OnSetAlertas();
}

int CObjetoGrafico::GetLado(int nLinea) const {
  auto it = m_lados.find(nLinea);
  return it != m_lados.end() ? it->second : LADO_DESCONOCIDO;
}

// Returns 1 for an upward cross, -1 for a downward one and 0 for none, remembering the last side
// for each line. With 2 decimals and a line at 10.004, compared as 10.00, prices 9.99, 10.00 and
// 10.01 give 0, 0 and 1: the touch keeps the side below, so the next tick completes the cross.
int CObjetoGrafico::ComprobarCruce(int nLinea, double dPrecio, double dValor) {
  // Both at the symbol's decimals: the price as it trades, the line where its label puts it. A line
  // kept at a finer price (where the pointer left it) would otherwise lie between two ticks, and
  // every tick either side of it would cross it.
  const double p = RedondearPrecioAlerta(dPrecio);
  const double linea = RedondearLineaAlerta(dValor);
  const int lado = p > linea ? LADO_ENCIMA : (p < linea ? LADO_DEBAJO : -2);
  auto it = m_lados.find(nLinea);
  if (it == m_lados.end()) {
    // The first check only records the side.
    m_lados[nLinea] = lado == -2 ? LADO_DESCONOCIDO : lado;
    return 0;
  }
  if (lado == -2) return 0;  // on the line: the side stays
  // If the first price lay exactly on the line the old side is unknown, so the first move away
  // only records a side and gives no cross.
  const int antes = it->second;
  it->second = lado;
  if (antes == LADO_DEBAJO && lado == LADO_ENCIMA) return 1;
  if (antes == LADO_ENCIMA && lado == LADO_DEBAJO) return -1;
  return 0;
}

// Checks one price against one line and fires the alert for the direction crossed. Returns that
// direction, or -1 if nothing was fired.
int CObjetoGrafico::VerificarAlerta(double dPrecio, int nLinea) {
  if (!m_bAlertasActivas) return -1;
  const double valor = ObtenerValorPrecio(nLinea);
  if (valor == YRB_SIN_VALOR || !std::isfinite(dPrecio)) return -1;
  m_dUltimoValorLinea = valor;
  // The side is updated before the direction's switch is looked at; a cross nobody asked about
  // must still move it, or the next cross back would go unnoticed.
  const int cruce = ComprobarCruce(nLinea, dPrecio, valor);
  const int direccion = cruce > 0 ? ALERTA_SUBE : (cruce < 0 ? ALERTA_BAJA : -1);
  if (direccion < 0) return -1;
  const BOOL avisar = direccion == ALERTA_SUBE ? m_bAvisarSube : m_bAvisarBaja;
  if (!avisar || m_anIdAlerta[direccion] == -1) return -1;
  st_Alertas alerta;
  RellenarAlerta(&alerta, m_anIdAlerta[direccion], TextoAlerta(direccion), nLinea, dPrecio, direccion);
  DispararAlerta(0, alerta);
  return direccion;
}

// ---- property pages ----------------------------------------------------------------------------------

void CObjetoGrafico::InsertaPropiedadesBasicas(int* pPagina) {
  const int pagina = pPagina != nullptr ? *pPagina : 0;
  // The rows on the pages "Generales", "Color" and "Estilo" that follow *pPagina.
  auto fila = [this, pagina](const char* etiqueta, int desplazamiento, int tipo, auto&& rellenar) {
    st_Atributo a;
    a.strEtiqueta = etiqueta;
    a.nPagina = pagina + desplazamiento;
    a.nTipo = tipo;
    rellenar(a);
    return m_aAtributos.Add(a);
  };
  m_nFilaNombre = fila("Nombre", 0, ATRIB_TEXTO, [this](st_Atributo& a) { a.strTexto = m_strNombre; });
  m_nFilaColor = fila("Borde", 1, ATRIB_COLOR, [this](st_Atributo& a) { a.crColor = m_crColor; });
  m_nFilaEstilo = fila("Estilo", 2, ATRIB_ESTILO, [this](st_Atributo& a) { a.entero.nValor = m_nEstilo; });
  m_nFilaGrosor = fila("Grosor", 2, ATRIB_GROSOR, [this](st_Atributo& a) { a.entero.nValor = m_nGrosor; });
}

void CObjetoGrafico::InsertaPaginas(int* pPagina) {
  int pagina = pPagina != nullptr ? *pPagina : 0;
  InsertaPropiedadesBasicas(&pagina);
  if (m_pEditor != nullptr) {
    m_pEditor->NewPage("Generales", 0);
    m_pEditor->NewPage("Color", 0);
    m_pEditor->NewPage("Estilo", 0);
  }
  // The three pages are counted even without an editor; an alerts page that follows therefore gets
  // number 3 when these started at 0.
  if (pPagina != nullptr) *pPagina = pagina + 3;
}

void CObjetoGrafico::InsertaPropiedadesAlertas(int* pPagina) {
  st_Atributo a;
  a.strEtiqueta = "Alertas";
  a.strCaption = "Aviso ante un";
  a.nPagina = pPagina != nullptr ? *pPagina : 0;
  a.nTipo = ATRIB_INTERRUPTORES;
  a.interruptores[0] = {m_bAlertasActivas ? 1 : 0, "Activar"};
  a.interruptores[1] = {m_bAvisarSube ? 1 : 0, "Cruce hacia Arriba"};
  a.interruptores[2] = {m_bAvisarBaja ? 1 : 0, "Cruce hacia Abajo"};
  // OnAceptarEP reads the three switches by position, so their order here and there must match:
  // active, up, down.
  m_nFilaAlertas = m_aAtributos.Add(a);
}

void CObjetoGrafico::InsertaPaginaAlertas(int* pPagina) {
  int pagina = pPagina != nullptr ? *pPagina : 0;
  InsertaPropiedadesAlertas(&pagina);
  if (m_pEditor != nullptr) m_pEditor->NewPage("Alertas", 0);
  if (pPagina != nullptr) *pPagina = pagina + 1;
}

// Shows the editor and, if asked, rebuilds its pages from the object's present values, discarding
// edits not yet accepted. Returns 0 when there is no editor.
int CObjetoGrafico::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (m_pEditor == nullptr) return 0;
  if (bReconstruir) {
    m_pEditor->RemoveAll();
    m_aAtributos.RemoveAll();
    // Old row indexes are voided along with the rows. Otherwise an index from an earlier build
    // could point at a different row when the pages are accepted.
    m_nFilaNombre = m_nFilaColor = m_nFilaEstilo = m_nFilaGrosor = m_nFilaAlertas = -1;
    CString titulo;
    titulo.Format("Propiedades del Objeto %s", m_strNombre.GetString());
    m_pEditor->SetCaption(titulo);
    m_pEditor->SetObjectParent(this);
    int pagina = 0;
    InsertaPaginas(&pagina);
    if (TieneAlertas()) InsertaPaginaAlertas(&pagina);
    // The array is handed over after all rows are in it, and the first page is chosen once the
    // pages exist.
    m_pEditor->SetArrayAtributos(&m_aAtributos);
    m_pEditor->SetPaginaActiva(0);
  }
  if (bMostrar && m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  return 1;
}

// Copies the edited rows into the object through its setters. A row that was not added has index
// -1 and is skipped.
void CObjetoGrafico::RecogePropiedadesBasicas(CArrayAtributos* pAtributos) {
  if (pAtributos == nullptr) return;
  auto fila = [pAtributos](int n) { return n >= 0 && n < pAtributos->GetSize(); };
  if (fila(m_nFilaNombre)) SetNombre(pAtributos->GetAt(m_nFilaNombre).strTexto);
  if (fila(m_nFilaColor)) SetColor(pAtributos->GetAt(m_nFilaColor).crColor & 0xFFFFFF);
  if (fila(m_nFilaEstilo)) {
    const int e = pAtributos->GetAt(m_nFilaEstilo).entero.nValor;
    // Same limits as SetCommand, 0 to 6 for the style and 0 to 100 for the width, so an accepted
    // value can also be read back from a stored command.
    if (e >= 0 && e <= 6) SetEstilo(e);
  }
  if (fila(m_nFilaGrosor)) {
    const int g = pAtributos->GetAt(m_nFilaGrosor).entero.nValor;
    if (g >= 0 && g <= 100) SetGrosor(g);
  }
}

void CObjetoGrafico::RepintaEditorPropiedades() {
  // The editor may be showing another object, whose rows must not be replaced with these.
  if (m_pEditor == nullptr || m_pEditor->GetObjectParent() != this) return;
  m_pEditor->SetArrayAtributos(&m_aAtributos);
  m_pEditor->Actualizar();
}

void CObjetoGrafico::OnAceptarEP(UINT, LPARAM) {
  // An empty list means no pages were built for this object, so there is nothing to accept.
  if (m_aAtributos.GetSize() == 0) return;
  RecogePropiedadesBasicas(&m_aAtributos);
  if (m_nFilaAlertas >= 0 && m_nFilaAlertas < m_aAtributos.GetSize()) {
    const st_Atributo a = m_aAtributos.GetAt(m_nFilaAlertas);
    m_bAlertasActivas = a.interruptores[0].nValor ? TRUE : FALSE;
    m_bAvisarSube = a.interruptores[1].nValor ? TRUE : FALSE;
    m_bAvisarBaja = a.interruptores[2].nValor ? TRUE : FALSE;
    // Accepted pages register the alerts anew (the first check then only records the side).
    QuitarAlertas();
    m_bAlertasEstablecidas = FALSE;
    OnSetAlertas();
  }
  if (m_pAdmGrafico != nullptr) {
    // The chart is marked as changed before it is told about the object, and this happens on every
    // acceptance, even if no value differs.
    m_pAdmGrafico->SetModificado(1);
    m_pAdmGrafico->OnObjetoCambiado(this);
  }
}
