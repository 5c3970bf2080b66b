/*
 * Keeps the alerts of an object made of several straight lines in step with the alert service, the
 * property rows and the command string. Parallel tables indexed by line hold the choices, ids and
 * pixel ends; the derived CalculaPuntos fills the ends, and ValorDeLinea turns them into a price
 * at the current bar. OnSetAlertas and ModificarAlertas register what the choices ask for, and
 * OnTicks or VerificarAlerta then compares the market price with each line and fires through
 * VerificarConValor. An id of -1 means no alert, so each removal resets the id to keep it from
 * being removed twice.
 */
#include "figures2/multilinea.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "figures2/recursosfigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/simbolo.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <climits>
#include <cmath>

using orv::figures2::Texto;

IMPLEMENT_DYNAMIC(COGMultiLinea, COGBasico)

COGMultiLinea::COGMultiLinea(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                             CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                             int nReservado)
    : COGBasico(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {}

// After ExitInstance the ids are -1 and the tick flag is off, so both steps then find nothing to
// do.
COGMultiLinea::~COGMultiLinea() {
  // Still linked here: the removals reach the service.
  QuitarAlertasLineas();
  if (m_bSimboloTicks) {
    DesRegistrarSimbolo(st_registrar_simbolo(m_strSimbolo));
    m_bSimboloTicks = FALSE;
  }
}

// ---- tables ------------------------------------------------------------------------------------------

void COGMultiLinea::ReiniciarLineas() {
  // Has to come before the tables are emptied: the ids in them are the only way to reach the
  // registered alerts.
  QuitarAlertasLineas();
  // A negative count from an override is taken as no lines. With 3 lines the loop below makes
  // entries 0 to 3, the last one spare.
  const int n = std::max(0, ObtenerNumeroAlertas());
  m_aActivar.RemoveAll();
  m_aAlza.RemoveAll();
  m_aBaja.RemoveAll();
  m_aIdAlza.RemoveAll();
  m_aIdBaja.RemoveAll();
  m_aPuntoIni.RemoveAll();
  m_aPuntoFin.RemoveAll();
  m_aAlertasAlza.RemoveAll();
  m_aAlertasBaja.RemoveAll();
  for (int i = 0; i <= n; ++i) {
    m_aActivar.Add(0);
    m_aAlza.Add(0);
    m_aBaja.Add(0);
    m_aIdAlza.Add(-1);
    m_aIdBaja.Add(-1);
    m_aPuntoIni.Add(CPoint(0, 0));
    m_aPuntoFin.Add(CPoint(0, 0));
  }
  // The lines are others now: their sides start unknown.
  OlvidarLados();
}

void COGMultiLinea::AjustarTablas() {
  const int entradas = std::max(0, ObtenerNumeroAlertas()) + 1;
  // The alerts of the entries that go (and of the last entry, which belongs to no line).
  for (INT_PTR i = entradas - 1; i < m_aIdAlza.GetSize(); ++i) {
    if (m_aIdAlza[i] != -1) QuitarAlerta(m_aIdAlza[i], nullptr);
    m_aIdAlza[i] = -1;
  }
  for (INT_PTR i = entradas - 1; i < m_aIdBaja.GetSize(); ++i) {
    if (m_aIdBaja[i] != -1) QuitarAlerta(m_aIdBaja[i], nullptr);
    m_aIdBaja[i] = -1;
  }
  // Entries below the old size keep their values; only those added by the growth get the filler,
  // which for the ids must be -1 and not 0.
  auto ajustar = [entradas](auto& tabla, auto relleno) {
    const INT_PTR antes = tabla.GetSize();
    tabla.SetSize(entradas);
    for (INT_PTR i = antes; i < entradas; ++i) tabla[i] = relleno;
  };
  ajustar(m_aActivar, 0);
  ajustar(m_aAlza, 0);
  ajustar(m_aBaja, 0);
  ajustar(m_aIdAlza, -1);
  ajustar(m_aIdBaja, -1);
  ajustar(m_aPuntoIni, CPoint(0, 0));
  ajustar(m_aPuntoFin, CPoint(0, 0));
  // The last entry is never on.
  m_aActivar[entradas - 1] = m_aAlza[entradas - 1] = m_aBaja[entradas - 1] = 0;
}

// The test against the line count also shuts out the spare last entry, which the table sizes alone
// would let through.
void COGMultiLinea::SetAlertasLinea(int n, int bActivar, int bAlza, int bBaja) {
  if (n < 0 || n >= ObtenerNumeroAlertas() || n >= m_aActivar.GetSize() || n >= m_aAlza.GetSize() ||
      n >= m_aBaja.GetSize())
    return;
  m_aActivar[n] = bActivar ? 1 : 0;
  m_aAlza[n] = bAlza ? 1 : 0;
  m_aBaja[n] = bBaja ? 1 : 0;
}

BOOL COGMultiLinea::AlgunaLineaActiva() const {
  // The last entry belongs to no line.
  for (INT_PTR i = 0; i + 1 < m_aActivar.GetSize(); ++i)
    if (m_aActivar[i] != 0) return TRUE;
  return FALSE;
}

int COGMultiLinea::ObtenerNumeroAlertas() { return static_cast<int>(m_aNiveles.GetSize()); }

void COGMultiLinea::CalculaPuntos(CPoint, CPoint, bool, CDC*) {}

// ---- property rows -------------------------------------------------------------------------------------

void COGMultiLinea::InsertaAlertas(int* pPagina) {
  int pagina = 0;
  // The caller's counter moves on first and the rows take the new number; without a counter they
  // go on page 0.
  if (pPagina != nullptr) pagina = ++*pPagina;
  m_aFilaAlerta.RemoveAll();
  const int n = ObtenerNumeroAlertas();
  for (int i = 0; i < n; ++i) {
    st_Atributo a;
    CString numero;
    numero.Format(" %d", i);
    a.strEtiqueta = Texto(orv::figures2::IDS_ALERTA_LINEA) + numero;
    a.strCaption = Texto(orv::figures2::IDS_AVISAR_ANTE);
    a.nPagina = pagina;
    a.nTipo = ATRIB_INTERRUPTORES;
    // RecogeAlertas reads the switches back by position, so this order (on, up, down) must be the
    // same in both methods.
    a.interruptores[0] = {GetActivar(i) ? 1 : 0, Texto(orv::figures2::IDS_ACTIVAR_ALERTA)};
    a.interruptores[1] = {GetAlza(i) ? 1 : 0, Texto(orv::figures2::IDS_CRUCE_ARRIBA)};
    a.interruptores[2] = {GetBaja(i) ? 1 : 0, Texto(orv::figures2::IDS_CRUCE_ABAJO)};
    // Position i of m_aFilaAlerta holds the attribute row of line i; that is how RecogeAlertas
    // finds its way back from a row to its line.
    m_aFilaAlerta.Add(static_cast<int>(m_aAtributos.Add(a)));
  }
}

void COGMultiLinea::RecogeAlertas() {
  for (INT_PTR i = 0; i < m_aFilaAlerta.GetSize(); ++i) {
    const int fila = m_aFilaAlerta[i];
    // A row index outside the attribute list, or a row of another type below, leaves that line's
    // choices as they were.
    if (fila < 0 || fila >= m_aAtributos.GetSize()) continue;
    const st_Atributo& a = m_aAtributos[fila];
    if (a.nTipo != ATRIB_INTERRUPTORES) continue;
    SetAlertasLinea(static_cast<int>(i), a.interruptores[0].nValor, a.interruptores[1].nValor,
                    a.interruptores[2].nValor);
  }
}

// ---- alerts ----------------------------------------------------------------------------------------------

CString COGMultiLinea::TextoAlza(int nLinea) {
  CString s;
  s.Format("Cruce al Alza - Linea %d", nLinea);
  return s;
}

CString COGMultiLinea::TextoBaja(int nLinea) {
  CString s;
  s.Format("Cruce a la Baja - Linea %d", nLinea);
  return s;
}

// Without a primary symbol the code taken earlier stays. The tick registration is made once,
// guarded by m_bSimboloTicks, and only when a line is on.
void COGMultiLinea::TomarSimbolo() {
  if (tagSIMBOLO* s = SimboloPrimario()) {
    const CString codigo = orv::GetTextField(s->Codigo);
    // The old code has to be released before m_strSimbolo is overwritten, since no other member
    // remembers which code was registered.
    if (m_bSimboloTicks && codigo != m_strSimbolo) {
      DesRegistrarSimbolo(st_registrar_simbolo(m_strSimbolo));
      m_bSimboloTicks = FALSE;
    }
    m_strSimbolo = codigo;
  }
  if (!m_bSimboloTicks && !m_strSimbolo.IsEmpty() && AlgunaLineaActiva()) {
    RegistrarSimbolo(st_registrar_simbolo(m_strSimbolo), 0);
    m_bSimboloTicks = TRUE;
  }
}

// On FALSE *pPrecio is left untouched, so callers must test the result before using it.
BOOL COGMultiLinea::PrecioActual(double* pPrecio, bool bRedondear) {
  if (m_pFuente == nullptr) return FALSE;
  const int total = m_pFuente->GetTotalDatos(0);
  if (total <= 0) return FALSE;
  const double p = m_pFuente->GetDatos(total - 1, CAMPO_CIERRE, 0).d;
  if (p == YRB_SIN_VALOR || !std::isfinite(p)) return FALSE;
  *pPrecio = bRedondear ? RedondearPrecioAlerta(p) : p;
  return TRUE;
}

void COGMultiLinea::QuitarAlerta(int nId, const st_Alertas* pRegistro) {
  if (nId == -1) return;  // never remove -1
  st_Alertas r;
  if (pRegistro != nullptr) r = *pRegistro;
  else RellenarAlerta(&r, nId, CString(), 0, -1.0, ALERTA_SUBE);
  r.Id = nId;
  SetAlerta(1, 0, r);
}

// Each id becomes -1 right after its removal, so calling this again, as the destructor does after
// ExitInstance, sends nothing.
void COGMultiLinea::QuitarAlertasLineas() {
  // The record last registered for an id, when the table has it.
  auto registro = [](const CArray<st_Alertas>& tabla, int id) -> const st_Alertas* {
    for (INT_PTR k = 0; k < tabla.GetSize(); ++k)
      if (tabla[k].Id == id) return &tabla[k];
    return nullptr;
  };
  for (INT_PTR i = 0; i < m_aIdAlza.GetSize(); ++i) {
    if (m_aIdAlza[i] == -1) continue;
    QuitarAlerta(m_aIdAlza[i], registro(m_aAlertasAlza, m_aIdAlza[i]));
    m_aIdAlza[i] = -1;
  }
  for (INT_PTR i = 0; i < m_aIdBaja.GetSize(); ++i) {
    if (m_aIdBaja[i] == -1) continue;
    QuitarAlerta(m_aIdBaja[i], registro(m_aAlertasBaja, m_aIdBaja[i]));
    m_aIdBaja[i] = -1;
  }
  // The records stay in their tables but lose their ids, so a later search by id cannot match an
  // alert that is gone.
  for (INT_PTR k = 0; k < m_aAlertasAlza.GetSize(); ++k) m_aAlertasAlza[k].Id = -1;
  for (INT_PTR k = 0; k < m_aAlertasBaja.GetSize(); ++k) m_aAlertasBaja[k].Id = -1;
}

void COGMultiLinea::RegistrarAlertaLinea(int i, int nDireccion, int nPosicion, int nTexto) {
  const bool alza = nDireccion == ALERTA_SUBE;
  CArray<int>& ids = alza ? m_aIdAlza : m_aIdBaja;
  CArray<st_Alertas>& registros = alza ? m_aAlertasAlza : m_aAlertasBaja;
  // The id table may be shorter than the line needs; the new entries are set to -1 so that none
  // passes for a registered alert.
  if (ids.GetSize() <= i) {
    const INT_PTR antes = ids.GetSize();
    ids.SetSize(i + 1);
    for (INT_PTR k = antes; k <= i; ++k) ids[k] = -1;
  }
  st_Alertas r;
  const int texto = nTexto < 0 ? i : nTexto;
  // Passing the stored id makes a repeated registration update the same alert; -1 asks for a new
  // one.
  RellenarAlerta(&r, ids[i], alza ? TextoAlza(texto) : TextoBaja(texto), i, -1.0, nDireccion);
  const int id = SetAlerta(0, 0, r);
  // The service numbers alerts from 1; 0 means nobody above took it.
  ids[i] = id > 0 ? id : -1;
  r.Id = ids[i];
  // OnSetAlertas empties the record tables first and appends; ModificarAlertas overwrites from
  // position 0 up.
  if (nPosicion < 0) {
    registros.Add(r);
  } else {
    if (registros.GetSize() <= nPosicion) registros.SetSize(nPosicion + 1);
    registros[nPosicion] = r;
  }
}

void COGMultiLinea::OnSetAlertas() {
  m_bAlertasEstablecidas = TRUE;
  const int n = ObtenerNumeroAlertas();
  // Only the records are dropped. The ids stay, so lines registered before are sent again under
  // the same id.
  m_aAlertasAlza.RemoveAll();
  m_aAlertasBaja.RemoveAll();
  TomarSimbolo();
  // Every line's first check after this only records the side.
  OlvidarLados();
  double precio = 0.0;
  const BOOL hayPrecio = PrecioActual(&precio, true);
  const BOOL conectado = GetConectado() != 0;
  for (int k = 0; k < n; ++k) {
    const int i = LineaDelPaso(k, n);
    const int j = NumeroTextoLinea(i, n);
    // Removes line i's alert in one direction if it has one; the id table may be shorter than the
    // line count.
    auto quitar = [this, i](CArray<int>& ids) {
      if (i < ids.GetSize() && ids[i] != -1) {
        QuitarAlerta(ids[i], nullptr);
        ids[i] = -1;
      }
    };
    // A line that is off loses both alerts whatever its up and down choices say, and skips the
    // price check below.
    if (!GetActivar(i)) {
      quitar(m_aIdAlza);
      quitar(m_aIdBaja);
      continue;
    }
    if (GetAlza(i)) RegistrarAlertaLinea(i, ALERTA_SUBE, -1, j);
    else quitar(m_aIdAlza);
    if (GetBaja(i)) RegistrarAlertaLinea(i, ALERTA_BAJA, -1, j);
    else quitar(m_aIdBaja);
    // The sides were forgotten above, so this check only sets the line's starting side.
    if (hayPrecio && !conectado) VerificarAlerta(precio, i);
  }
}

void COGMultiLinea::ModificarAlertas() {
  // Moving an object whose alerts were never established must not register any.
  if (!m_bAlertasEstablecidas) return;
  const int n = ObtenerNumeroAlertas();
  TomarSimbolo();
  OlvidarLados();
  double precio = 0.0;
  const BOOL hayPrecio = PrecioActual(&precio, true);
  int u = 0, w = 0;
  for (int k = 0; k < n; ++k) {
    const int i = LineaDelPaso(k, n);
    const int j = NumeroTextoLinea(i, n);
    const bool activa = GetActivar(i) != 0;
    // Folding the line's main switch into both directions lets one test below cover a line
    // switched off and a single direction switched off.
    const bool alza = activa && GetAlza(i) != 0;
    const bool baja = activa && GetBaja(i) != 0;
    // A direction no longer wanted keeps no alert in the service.
    if (!alza && i < m_aIdAlza.GetSize() && m_aIdAlza[i] != -1) {
      QuitarAlerta(m_aIdAlza[i], nullptr);
      m_aIdAlza[i] = -1;
    }
    if (!baja && i < m_aIdBaja.GetSize() && m_aIdBaja[i] != -1) {
      QuitarAlerta(m_aIdBaja[i], nullptr);
      m_aIdBaja[i] = -1;
    }
    if (alza) RegistrarAlertaLinea(i, ALERTA_SUBE, u++, j);
    if (baja) RegistrarAlertaLinea(i, ALERTA_BAJA, w++, j);
    if ((alza || baja) && hayPrecio) VerificarAlerta(precio, i);
  }
}

// Computes the line afresh for each call, unlike OnTicks, which computes all the lines once and
// goes straight to VerificarConValor.
int COGMultiLinea::VerificarAlerta(double dPrecio, int nLinea) {
  if (nLinea < 0 || nLinea >= ObtenerNumeroAlertas() || !std::isfinite(dPrecio)) return -1;
  return VerificarConValor(dPrecio, nLinea, ObtenerValorPrecio(nLinea));
}

// Returns the direction fired, or -1 when a value is unusable, nothing was crossed, the direction
// is not wanted or it has no registered id.
int COGMultiLinea::VerificarConValor(double dPrecio, int nLinea, double valor) {
  if (!std::isfinite(dPrecio) || valor == YRB_SIN_VALOR || !std::isfinite(valor)) return -1;
  m_dUltimoValorLinea = valor;
  const double precio = RedondearPrecioAlerta(dPrecio);
  // Runs before the choices are looked at, so the check is made even for a direction the user did
  // not ask for.
  const int cruce = ComprobarCruce(nLinea, dPrecio, valor);
  const int d = cruce > 0 ? ALERTA_SUBE : (cruce < 0 ? ALERTA_BAJA : -1);
  if (d < 0) return -1;
  const bool quiere = d == ALERTA_SUBE ? GetAlza(nLinea) != 0 : GetBaja(nLinea) != 0;
  const int id = d == ALERTA_SUBE ? GetIdAlza(nLinea) : GetIdBaja(nLinea);
  if (!quiere || id == -1) return -1;
  st_Alertas alerta;
  // Reuses the registered id, so the alert fired is the one the service already knows, now
  // carrying the rounded price instead of -1.
  RellenarAlerta(&alerta, id, d == ALERTA_SUBE ? TextoAlza(nLinea) : TextoBaja(nLinea), nLinea, precio, d);
  DispararAlerta(0, alerta);
  return d;
}

void COGMultiLinea::OnTicks(CArrayTick& ticks) {
  if (!m_strSimbolo.IsEmpty() && AlgunaLineaActiva()) {
    for (INT_PTR k = 0; k < ticks.GetSize(); ++k) {
      const tagTICK& t = ticks[k];
      // The tick only tells that the price moved; the price itself comes from the series. One
      // matching tick is therefore enough, and the loop stops after it.
      if (t.Campo != 1 || t.Simbolo != m_strSimbolo) continue;
      // The price series has taken the batch: its last bar holds the price.
      double precio = 0.0;
      if (PrecioActual(&precio, false)) {
        // The lines' ends once for the batch, then each active line at its price.
        CalcularLineas();
        const int n = ObtenerNumeroAlertas();
        for (int i = 0; i < n; ++i)
          if (GetActivar(i)) VerificarConValor(precio, i, ValorDeLinea(i));
      }
      break;
    }
  }
  CObjectGDI_EP::OnTicks(ticks);
}

void COGMultiLinea::OnBorrarAlerta(st_Alertas& alerta) {
  BOOL cambio = FALSE;
  if (alerta.Id != -1) {
    // The two id tables can differ in length, hence the larger size here and the separate bounds
    // tests inside.
    const INT_PTR n = std::max(m_aIdAlza.GetSize(), m_aIdBaja.GetSize());
    for (INT_PTR j = 0; j < n && !cambio; ++j) {
      // An id is looked for in the up table first, and the search ends at the first match, so one
      // deletion clears one direction of one line.
      if (j < m_aIdAlza.GetSize() && m_aIdAlza[j] == alerta.Id) {
        if (j < m_aAlza.GetSize()) m_aAlza[j] = 0;
        m_aIdAlza[j] = -1;
        cambio = TRUE;
      } else if (j < m_aIdBaja.GetSize() && m_aIdBaja[j] == alerta.Id) {
        if (j < m_aBaja.GetSize()) m_aBaja[j] = 0;
        m_aIdBaja[j] = -1;
        cambio = TRUE;
      }
    }
  }
  // An id that belongs to none of the lines changes nothing here and is simply handed on to the
  // base.
  if (cambio) {
    // Sweeps every entry, not just the one matched: a line that was on with neither direction
    // chosen is switched off too.
    for (INT_PTR i = 0; i < m_aActivar.GetSize(); ++i)
      if (GetAlza(static_cast<int>(i)) == 0 && GetBaja(static_cast<int>(i)) == 0) m_aActivar[i] = 0;
    for (INT_PTR k = 0; k < m_aAlertasAlza.GetSize(); ++k)
      if (m_aAlertasAlza[k].Id == alerta.Id) m_aAlertasAlza[k].Id = -1;
    for (INT_PTR k = 0; k < m_aAlertasBaja.GetSize(); ++k)
      if (m_aAlertasBaja[k].Id == alerta.Id) m_aAlertasBaja[k].Id = -1;
    AlertaBorradaPorUsuario();
  }
  COGBasico::OnBorrarAlerta(alerta);
}

int COGMultiLinea::ExitInstance() {
  // Goes before the base's ExitInstance, while the removals can still be sent.
  QuitarAlertasLineas();
  if (m_bSimboloTicks) {
    DesRegistrarSimbolo(st_registrar_simbolo(m_strSimbolo));
    m_bSimboloTicks = FALSE;
  }
  return COGBasico::ExitInstance();
}

// ---- command string ----------------------------------------------------------------------------------

CString COGMultiLinea::GetCommand() {
  CCmdGenerator cmd;
  for (INT_PTR i = 0; i < m_aActivar.GetSize(); ++i) cmd.Add(CAMPO_ML_ACTIVAR, m_aActivar[i] ? 1 : 0);
  for (INT_PTR i = 0; i < m_aAlza.GetSize(); ++i) cmd.Add(CAMPO_ML_ALZA, m_aAlza[i] ? 1 : 0);
  for (INT_PTR i = 0; i < m_aBaja.GetSize(); ++i) cmd.Add(CAMPO_ML_BAJA, m_aBaja[i] ? 1 : 0);
  return cmd.GetCommand() + COGBasico::GetCommand();
}

void COGMultiLinea::SetCommand(CString strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  // The values are appended as they are read, so the tables must start empty for the n-th value of
  // a field to land on line n. The alert ids are not touched here; AjustarTablas decides which of
  // them stay.
  m_aActivar.RemoveAll();
  m_aAlza.RemoveAll();
  m_aBaja.RemoveAll();
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0, n = 0;
    if (!orv::campos::LeerEntero(id, INT_MIN, INT_MAX, campo)) continue;
    // The other fields in the string are left for the base, which gets the whole string
    // afterwards.
    if (campo != CAMPO_ML_ACTIVAR && campo != CAMPO_ML_ALZA && campo != CAMPO_ML_BAJA) continue;
    // A damaged value counts as off; the entry keeps its place.
    if (!orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) n = 0;
    const int v = n != 0 ? 1 : 0;
    if (campo == CAMPO_ML_ACTIVAR) m_aActivar.Add(v);
    else if (campo == CAMPO_ML_ALZA) m_aAlza.Add(v);
    else m_aBaja.Add(v);
  }
  COGBasico::SetCommand(strCommand);
  // The base has restored the level list: the tables follow its lines, keeping the choices read.
  AjustarTablas();
}

// ---- line geometry -------------------------------------------------------------------------------------

void COGMultiLinea::GetPuntosCart(CArray<CPoint>& puntos, int nLinea) {
  // The ends are recomputed before the bounds test because CalculaPuntos is what fills those
  // tables. With drawing off no device context is needed.
  CalculaPuntos(TransformPoint(m_Punto[0]), TransformPoint(m_Punto[1]), false, nullptr);
  if (nLinea < 0 || nLinea >= m_aPuntoIni.GetSize() || nLinea >= m_aPuntoFin.GetSize()) return;
  puntos.RemoveAll();
  puntos.Add(m_aPuntoIni[nLinea]);
  puntos.Add(m_aPuntoFin[nLinea]);
}

void COGMultiLinea::TransformaPuntos(CArray<st_punto>* pPuntos, int n, CPoint* pPunto1, CPoint* pPunto2,
                                     int nLinea) {
  CPoint a(0, 0), b(0, 0);
  // The results go into locals first, so either output pointer may be null and the anchors still
  // serve when nLinea is not a valid line.
  CObjetoGrafico::TransformaPuntos(pPuntos, n, &a, &b, -1);
  CalculaPuntos(a, b, false, nullptr);
  if (nLinea >= 0 && nLinea < m_aPuntoIni.GetSize() && nLinea < m_aPuntoFin.GetSize()) {
    a = m_aPuntoIni[nLinea];
    b = m_aPuntoFin[nLinea];
  }
  if (pPunto1 != nullptr) *pPunto1 = a;
  if (pPunto2 != nullptr) *pPunto2 = b;
}

void COGMultiLinea::CalcularLineas() {
  // The flag must be raised only around this call: left on, later calls of CalculaPuntos would
  // also be told to leave out the region.
  m_bSoloLineas = true;
  CalculaPuntos(TransformPoint(m_Punto[0]), TransformPoint(m_Punto[1]), false, nullptr);
  m_bSoloLineas = false;
}

// Refreshes the ends before reading them, so the price follows the anchors' present place.
double COGMultiLinea::ObtenerValorPrecio(int nLinea) {
  if (nLinea < 0 || nLinea >= ObtenerNumeroAlertas()) return YRB_SIN_VALOR;
  if (m_pAdmGrafico == nullptr || GetControlEscala() == nullptr) return YRB_SIN_VALOR;
  CalcularLineas();
  return ValorDeLinea(nLinea);
}

// Uses the ends as they stand, so CalcularLineas must have run since the object or the scale last
// changed. It repeats its caller's checks because OnTicks calls it directly.
double COGMultiLinea::ValorDeLinea(int nLinea) {
  if (nLinea < 0 || nLinea >= ObtenerNumeroAlertas()) return YRB_SIN_VALOR;
  CControlEscalaAbstract* escala = GetControlEscala();
  if (m_pAdmGrafico == nullptr || escala == nullptr) return YRB_SIN_VALOR;
  // The line's ends; the anchors for a line the tables do not hold.
  CPoint a, b;
  if (nLinea < m_aPuntoIni.GetSize() && nLinea < m_aPuntoFin.GetSize()) {
    a = m_aPuntoIni[nLinea];
    b = m_aPuntoFin[nLinea];
  } else {
    a = TransformPoint(m_Punto[0]);
    b = TransformPoint(m_Punto[1]);
  }
  const double v1 = escala->GetPrecioDeY(a.y), v2 = escala->GetPrecioDeY(b.y);
  // A level line is flat: its price holds at every bar.
  if (a.y == b.y) return v1;
  // The position of a pixel, bar and fraction of a bar.
  const double ancho = escala->GetAnchoBarra();
  const double primera = static_cast<double>(m_pAdmGrafico->GetPrimeraBarraVisible());
  // Adds the pixel's distance from the bar's centre as a fraction of the bar width: 3 pixels right
  // of the centre of bar 5, with bars 8 wide and 100 as the first visible bar, gives 105.375. A
  // width of 0 drops the fraction instead of dividing by it.
  auto posicion = [&](int x) {
    const long barra = escala->GetBarraDeX(x);
    const double centro = escala->GetXDeBarra(static_cast<double>(barra));
    return primera + static_cast<double>(barra) + (ancho > 0 ? (x - centro) / ancho : 0.0);
  };
  const double p1 = posicion(a.x), p2 = posicion(b.x);
  // A vertical line has no single price at a bar, and the slope below would divide by zero.
  if (p1 == p2) return YRB_SIN_VALOR;
  // Stays negative when neither the source nor the virtual space yields a bar, which ends in no
  // value below.
  double actual = -1;
  if (m_pFuente != nullptr && m_pFuente->GetTotalDatos(0) > 0) {
    const int ultima = m_pFuente->GetTotalDatos(0) - 1;
    const long fecha = m_pFuente->GetDatos(ultima, CAMPO_FECHA, 0).i;
    const long hora = m_pFuente->GetDatos(ultima, CAMPO_HORA, 0).i;
    actual = static_cast<double>(m_pAdmGrafico->GetPosicionEV(fecha, hora, 0));
  } else if (CYrbEV* ev = m_pAdmGrafico->GetEspacioVirtual(); ev != nullptr) {
    actual = static_cast<double>(ev->GetTotalBarrasEV() - 1);
  }
  if (actual < 0) return YRB_SIN_VALOR;
  // Follows the slope beyond the two ends as well: 100 at position 10 and 110 at position 20 give
  // 100 + 10 * 15 / 10 = 115 at position 25.
  return v1 + (v2 - v1) * (actual - p1) / (p2 - p1);
}
