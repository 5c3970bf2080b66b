// The regression channel's property pages and the price-crossing alerts of its three lines.
#include "figures1/ogcanalregresion.h"

#include "chartbase/admgraficoabstract.h"
#include "figures1/recursosfigures1.h"
#include "propertyeditor/editorpropiedades.h"
#include "yrbcore/fuentedatos.h"

#include <cmath>
#include "yrbcore/simbolo.h"

namespace {

// The four price texts run in sequence from IDS_CIERRE to IDS_APERTURA, because ConstruirPaginas
// subtracts IDS_CIERRE from them to get the option numbers 0 to 3. Renumbering one of them alone
// would change which price field the option stands for.
enum : UINT {
  IDS_PROPIEDADES_OBJETO = 17500,
  IDS_NOMBRE = 17525,
  IDS_BORDE = 17526,
  IDS_ESTILO = 17527,
  IDS_GROSOR = 17528,
  IDS_GENERALES = 17529,
  IDS_COLOR = 17530,
  IDS_PAGINA_ESTILO = 17531,
  IDS_PROLONGACIONES = 17532,
  IDS_PROLONGACION_ATRAS = 17533,
  IDS_ACTIVAR = 17534,
  IDS_PROLONGACION_ADELANTE = 17535,
  IDS_PROPIAS = 17539,
  IDS_CIERRE = 17540,
  IDS_MAXIMA = 17541,
  IDS_MINIMA = 17542,
  IDS_APERTURA = 17543,
  IDS_ORIGEN_DATOS = 17544,
  IDS_COLOR_RELLENO = 17545,
  IDS_RELLENO = 17546,
  IDS_TRANSPARENTE = 17547,
  IDS_AVISO_ANTE = 17550,
  IDS_ALERTA_ACTIVAR = 17549,
  IDS_CRUCE_ARRIBA = 17551,
  IDS_CRUCE_ABAJO = 17552,
  IDS_ALERTAS = 17557,
  IDS_ALERTA_SUPERIOR = 17558,
  IDS_ALERTA_INFERIOR = 17559,
  IDS_ALERTA_REGRESION = 17560
};

// The channel's own texts; the pages' other texts are registered with the trend line's.
const orv::StringTableRegistration kTextos(orv::figures1::kBibliotecaRecursos, {
    {IDS_ALERTA_SUPERIOR, "Alerta Línea Superior"},
    {IDS_ALERTA_INFERIOR, "Alerta Línea Inferior"},
    {IDS_ALERTA_REGRESION, "Alerta Línea Regresión"},
});

using orv::figures1::Texto;

// Registration texts per line and direction. The pages register the lower line's up alert as
// "Linea inferior Cruce al Alza".
const char* const kTextosRegistro[3][2] = {
    {"Linea Superior Cruce al Alza", "Linea Superior Cruce a la Baja"},
    {"Linea Inferior Cruce al Alza", "Linea Inferior Cruce a la Baja"},
    {"Linea Regresion Cruce al Alza", "Linea Regresion Cruce a la Baja"}};
const char* const kTextoPaginasInferiorAlza = "Linea inferior Cruce al Alza";

}  // namespace

// Picks the text by line and direction; the mask keeps the direction index at 0 or 1. The lower
// line's up alert has two spellings: "Linea inferior Cruce al Alza" when OnAceptarEP registers it
// (bPaginas TRUE) and "Linea Inferior Cruce al Alza" from OnSetAlertas and ModificarAlertas.
CString COGCanalRegresion::TextoRegistro(int nLinea, int nDireccion, BOOL bPaginas) {
  const int l = Linea(nLinea), d = nDireccion & 1;
  if (bPaginas && l == LINEA_INFERIOR && d == ALERTA_SUBE) return CString(kTextoPaginasInferiorAlza);
  return CString(kTextosRegistro[l][d]);
}

// ---- property pages ----------------------------------------------------------------------------------

int COGCanalRegresion::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (!bMostrar) return 1;
  // Shown again without a rebuild: the editor already holds this object's pages.
  const bool vigentes = !bReconstruir && m_pEditor != nullptr && m_pEditor->GetObjectParent() == this &&
                        m_pEditor->GetNumeroPaginas() > 0;
  if (!vigentes) ConstruirPaginas();
  if (m_pEditor != nullptr && m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  return 1;
}

// Rebuilds the rows in m_aAtributos and keeps the index Add returns for each one, since
// OnAceptarEP reads the values back through those indexes. A new editable property needs a row, a
// stored index and a read in OnAceptarEP. The rows are built even without an editor.
void COGCanalRegresion::ConstruirPaginas() {
  if (m_pEditor != nullptr) m_pEditor->RemoveAll();
  CString titulo;
  titulo.Format(Texto(IDS_PROPIEDADES_OBJETO).GetString(), m_strNombre.GetString());
  if (m_pEditor != nullptr) {
    m_pEditor->SetCaption(titulo);
    m_pEditor->SetObjectParent(this);
  }
  // This makes the indexes kept from an earlier build stale; those that have a row are assigned
  // again below, the others are set to -1.
  m_aAtributos.RemoveAll();

  auto fila = [](UINT etiqueta, int pagina, int tipo) {
    st_Atributo a;
    a.strEtiqueta = Texto(etiqueta);
    a.nPagina = pagina;
    a.nTipo = tipo;
    return a;
  };
  auto casilla = [&](UINT etiqueta, int pagina, BOOL valor, UINT caption) {
    st_Atributo a = fila(etiqueta, pagina, ATRIB_CHECK);
    a.check = {valor ? 1 : 0, Texto(caption)};
    return m_aAtributos.Add(a);
  };

  st_Atributo a = fila(IDS_NOMBRE, 0, ATRIB_TEXTO);
  a.strTexto = m_strNombre;
  m_nFilaNombre = m_aAtributos.Add(a);
  a = fila(IDS_BORDE, 1, ATRIB_COLOR);
  a.crColor = m_crColor;
  m_nFilaColor = m_aAtributos.Add(a);
  m_nFilaTransparente = casilla(IDS_RELLENO, 1, m_bTransparente, IDS_TRANSPARENTE);
  a = fila(IDS_COLOR_RELLENO, 1, ATRIB_COLOR);
  a.crColor = m_crColorRelleno;
  m_nFilaRelleno = m_aAtributos.Add(a);
  a = fila(IDS_ESTILO, 2, ATRIB_ESTILO);
  a.entero.nValor = m_nEstilo;
  m_nFilaEstilo = m_aAtributos.Add(a);
  a = fila(IDS_GROSOR, 2, ATRIB_GROSOR);
  a.entero.nValor = m_nGrosor;
  m_nFilaGrosor = m_aAtributos.Add(a);
  m_nAtribProlongarAtras = casilla(IDS_PROLONGACION_ATRAS, 3, m_bProlongarIzquierda, IDS_ACTIVAR);
  m_nAtribProlongarAdelante = casilla(IDS_PROLONGACION_ADELANTE, 3, m_bProlongarDerecha, IDS_ACTIVAR);
  a = fila(IDS_ORIGEN_DATOS, 4, ATRIB_OPCIONES);
  // The option number is the distance from IDS_CIERRE: 0 close, 1 high, 2 low, 3 open (17543 -
  // 17540). m_nCampoPrecio uses the same numbering, so it can serve directly as the selection.
  for (UINT t : {IDS_CIERRE, IDS_MAXIMA, IDS_MINIMA, IDS_APERTURA})
    a.opciones.Add(static_cast<int>(t - IDS_CIERRE), Texto(t));
  a.opciones.nSeleccion = m_nCampoPrecio;
  m_nAtribOrigen = m_aAtributos.Add(a);
  const UINT grupos[NUM_LINEAS] = {IDS_ALERTA_SUPERIOR, IDS_ALERTA_INFERIOR, IDS_ALERTA_REGRESION};
  for (int l = 0; l < NUM_LINEAS; ++l) {
    a = fila(grupos[l], 5, ATRIB_INTERRUPTORES);
    a.strCaption = Texto(IDS_AVISO_ANTE);
    // The switch order is fixed: 0 turns the group on, 1 is the upward cross, 2 the downward one.
    // OnAceptarEP reads them by these positions.
    a.interruptores[0] = {m_alertas[l].bActivas ? 1 : 0, Texto(IDS_ALERTA_ACTIVAR)};
    a.interruptores[1] = {m_alertas[l].bSube ? 1 : 0, Texto(IDS_CRUCE_ARRIBA)};
    a.interruptores[2] = {m_alertas[l].bBaja ? 1 : 0, Texto(IDS_CRUCE_ABAJO)};
    m_anFilaAlertas[l] = m_aAtributos.Add(a);
  }
  // The base's single-line alert group has no row here.
  m_nFilaAlertas = -1;
  m_nAtribAjustar = -1;

  if (m_pEditor != nullptr) {
    m_pEditor->SetArrayAtributos(&m_aAtributos);
    // The order of the pages gives the page numbers used in the rows above: general 0, colour 1,
    // style 2, extensions 3, own data 4, alerts 5. A page inserted in the middle shifts the number
    // of those after it.
    for (UINT t : {IDS_GENERALES, IDS_COLOR, IDS_PAGINA_ESTILO, IDS_PROLONGACIONES, IDS_PROPIAS, IDS_ALERTAS})
      m_pEditor->NewPage(Texto(t), 0);
    m_pEditor->SetPaginaActiva(0);
  }
}

// Copies the edited rows into the object first and only then brings the alert registrations into
// line with them, so that the registrations and the checks use the new price field and extensions.
// With no rows built there is nothing to accept.
void COGCanalRegresion::OnAceptarEP(UINT, LPARAM) {
  if (m_aAtributos.GetSize() == 0) return;
  AjustarALineas();
  RecogePropiedadesBasicas(&m_aAtributos);
  // Guards each read: an index of -1, or one beyond the present array, leaves the property as it
  // was.
  auto fila = [this](int n) { return n >= 0 && n < m_aAtributos.GetSize(); };
  if (fila(m_nAtribProlongarAdelante)) m_bProlongarDerecha = m_aAtributos[m_nAtribProlongarAdelante].check.nValor ? 1 : 0;
  if (fila(m_nAtribProlongarAtras)) m_bProlongarIzquierda = m_aAtributos[m_nAtribProlongarAtras].check.nValor ? 1 : 0;
  for (int l = 0; l < NUM_LINEAS; ++l) {
    if (!fila(m_anFilaAlertas[l])) continue;
    const st_Atributo& a = m_aAtributos[m_anFilaAlertas[l]];
    SetAlertasLinea(l, a.interruptores[0].nValor, a.interruptores[1].nValor, a.interruptores[2].nValor);
  }
  if (fila(m_nAtribOrigen)) {
    const int campo = m_aAtributos[m_nAtribOrigen].opciones.nSeleccion;
    // A selection outside 0 to 3, such as none chosen, keeps the previous price field.
    if (campo >= 0 && campo <= 3) m_nCampoPrecio = campo;
  }
  if (fila(m_nFilaRelleno)) m_crColorRelleno = m_aAtributos[m_nFilaRelleno].crColor & 0xFFFFFF;
  if (fila(m_nFilaTransparente)) m_bTransparente = m_aAtributos[m_nFilaTransparente].check.nValor ? TRUE : FALSE;

  // The alerts as the groups now say; the first check after them only records the side.
  TomarSimbolo();
  OlvidarLados();
  double cierre = 0.0;
  const BOOL hayCierre = CierreUltimaBarra(&cierre);
  for (int l = 0; l < NUM_LINEAS; ++l) {
    st_AlertasLinea& g = m_alertas[l];
    if (!g.bActivas) {
      // A group switched off loses its direction marks too, so turning it on later starts with
      // neither direction chosen. QuitarAlertaLinea does nothing for a direction that holds no id.
      g.bSube = g.bBaja = FALSE;
      QuitarAlertaLinea(l, ALERTA_SUBE);
      QuitarAlertaLinea(l, ALERTA_BAJA);
      continue;
    }
    for (int d : {ALERTA_SUBE, ALERTA_BAJA}) {
      if (d == ALERTA_SUBE ? g.bSube : g.bBaja) {
        // The line must reach the current bar.
        m_bProlongarDerecha = TRUE;
        RegistrarAlertaLinea(l, d, TRUE);
      } else {
        QuitarAlertaLinea(l, d);
      }
    }
    if (hayCierre) VerificarAlerta(cierre, l);
  }
  if (AlgunaLineaActiva()) RegistrarSimboloTicks();
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->OnObjetoCambiado(this);
  RepintaEditorPropiedades();
}

// ---- alerts --------------------------------------------------------------------------------------------

BOOL COGCanalRegresion::AlgunaLineaActiva() const {
  for (const st_AlertasLinea& g : m_alertas)
    if (g.bActivas) return TRUE;
  return FALSE;
}

// The result must be tested before the price is used: on a missing source or an empty series
// *pCierre is untouched, and on a bar without a close it holds YRB_SIN_VALOR. With 120 bars the
// one read is number 119.
BOOL COGCanalRegresion::CierreUltimaBarra(double* pCierre) {
  if (m_pFuente == nullptr) return FALSE;
  const int total = m_pFuente->GetTotalDatos(0);
  if (total <= 0) return FALSE;
  *pCierre = m_pFuente->GetDatos(total - 1, CAMPO_CIERRE, 0).d;
  return *pCierre != YRB_SIN_VALOR;
}

// Without a primary symbol the name taken earlier stays in place.
void COGCanalRegresion::TomarSimbolo() {
  if (tagSIMBOLO* s = SimboloPrimario()) m_strSimbolo = orv::GetTextField(s->Codigo);
}

// Registers at most once per object, guarded by m_bSimboloTicks. An empty symbol leaves the flag
// unset, so a later call can still register.
void COGCanalRegresion::RegistrarSimboloTicks() {
  if (m_bSimboloTicks || m_strSimbolo.IsEmpty()) return;
  RegistrarSimbolo(st_registrar_simbolo(m_strSimbolo), 0);
  m_bSimboloTicks = TRUE;
}

// Sends the registration with the id the direction already holds, or -1 if it has none, and stores
// the answer both in anId and in the saved record. From then on anId is either -1 or a positive
// number, which the removal and the firing rely on.
void COGCanalRegresion::RegistrarAlertaLinea(int nLinea, int nDireccion, BOOL bPaginas) {
  st_AlertasLinea& g = m_alertas[Linea(nLinea)];
  const int d = nDireccion & 1;
  st_Alertas& r = m_regAlerta[Linea(nLinea)][d];
  RellenarAlerta(&r, g.anId[d], TextoRegistro(nLinea, d, bPaginas), nLinea, -1.0, d);
  const int id = SetAlerta(0, 0, r);
  // The service numbers alerts from 1; 0 means nobody above took it.
  g.anId[d] = id > 0 ? id : -1;
  r.Id = g.anId[d];
}

// Sends the saved registration back with operation 1, where RegistrarAlertaLinea uses 0, and then
// marks the direction as unregistered in both places.
void COGCanalRegresion::QuitarAlertaLinea(int nLinea, int nDireccion) {
  st_AlertasLinea& g = m_alertas[Linea(nLinea)];
  const int d = nDireccion & 1;
  if (g.anId[d] == -1) return;  // never remove -1
  st_Alertas r = m_regAlerta[Linea(nLinea)][d];
  r.Id = g.anId[d];
  SetAlerta(1, 0, r);
  g.anId[d] = -1;
  m_regAlerta[Linea(nLinea)][d].Id = -1;
}

// Sets m_bAlertasEstablecidas, without which ModificarAlertas does nothing. The symbol is taken
// first because RegistrarSimboloTicks needs a name that isn't empty.
void COGCanalRegresion::OnSetAlertas() {
  TomarSimbolo();
  m_bAlertasEstablecidas = TRUE;
  OlvidarLados();
  double cierre = 0.0;
  const BOOL hayCierre = CierreUltimaBarra(&cierre);
  for (int l = 0; l < NUM_LINEAS; ++l) {
    const st_AlertasLinea& g = m_alertas[l];
    if (!g.bActivas) continue;
    if (g.bSube) RegistrarAlertaLinea(l, ALERTA_SUBE, FALSE);
    if (g.bBaja) RegistrarAlertaLinea(l, ALERTA_BAJA, FALSE);
    // Records the side of the price now (a check after a registration fires nothing).
    if (hayCierre && !GetConectado()) VerificarAlerta(cierre, l);
  }
  if (AlgunaLineaActiva()) RegistrarSimboloTicks();
}

// Sends the registrations again with their present ids, once OnSetAlertas has run. The sides are
// forgotten first, so a line that has moved past a still price isn't taken for a cross.
void COGCanalRegresion::ModificarAlertas() {
  if (!m_bAlertasEstablecidas) return;
  OlvidarLados();
  double cierre = 0.0;
  const BOOL hayCierre = CierreUltimaBarra(&cierre);
  for (int l = 0; l < NUM_LINEAS; ++l) {
    const st_AlertasLinea& g = m_alertas[l];
    if (!g.bActivas || (!g.bSube && !g.bBaja)) continue;
    if (g.bSube) RegistrarAlertaLinea(l, ALERTA_SUBE, FALSE);
    if (g.bBaja) RegistrarAlertaLinea(l, ALERTA_BAJA, FALSE);
    if (hayCierre) VerificarAlerta(cierre, l);
  }
}

// Returns the direction that fired, or -1 if nothing did. An invalid line, an inactive group, a
// price that is NaN or infinite, and a line without a value at this point all end the check early.
int COGCanalRegresion::VerificarAlerta(double dPrecio, int nLinea) {
  if (nLinea < 0 || nLinea >= NUM_LINEAS) return -1;
  const st_AlertasLinea& g = m_alertas[nLinea];
  if (!g.bActivas || !std::isfinite(dPrecio)) return -1;
  const double valor = ObtenerValorPrecio(nLinea);
  if (valor == YRB_SIN_VALOR) return -1;
  m_dUltimoValorLinea = valor;
  const double precio = RedondearPrecioAlerta(dPrecio);  // as the check reads it
  // Runs before the direction is looked at, so a cross that nobody asked to hear about still
  // reaches the side tracking.
  const int cruce = ComprobarCruce(nLinea, dPrecio, valor);
  const int d = cruce > 0 ? ALERTA_SUBE : (cruce < 0 ? ALERTA_BAJA : -1);
  if (d < 0) return -1;
  // Fires only if that direction is switched on and holds a registration id; -1 would identify no
  // alert.
  if (!(d == ALERTA_SUBE ? g.bSube : g.bBaja) || g.anId[d] == -1) return -1;
  st_Alertas alerta;
  RellenarAlerta(&alerta, g.anId[d], TextoAlerta(d), nLinea, precio, d);
  DispararAlerta(0, alerta);
  return d;
}

void COGCanalRegresion::OnTicks(CArrayTick& ticks) {
  if (m_pFuente == nullptr) return;
  if (AlgunaLineaActiva() && !m_strSimbolo.IsEmpty()) {
    for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
      const tagTICK& t = ticks[i];
      // One matching tick is enough for the whole batch, as the price comes from the last bar and
      // not from the tick. Ten ticks of the symbol give one check per active line, and the prices
      // in between aren't tested.
      if (t.Campo != 1 || t.Simbolo != m_strSimbolo) continue;
      // The price series has taken the batch: its last bar holds the price.
      double cierre = 0.0;
      if (CierreUltimaBarra(&cierre))
        for (int l = 0; l < NUM_LINEAS; ++l)
          if (m_alertas[l].bActivas) VerificarAlerta(cierre, l);
      break;
    }
  }
  CObjectGDI_EP::OnTicks(ticks);
}

void COGCanalRegresion::OnBorrarAlerta(st_Alertas& alerta) {
  BOOL encontrada = FALSE;
  // Directions without a registration hold -1 as well, so searching for that value would match
  // them and switch them off.
  if (alerta.Id != -1) {
    for (int l : {LINEA_INFERIOR, LINEA_SUPERIOR, LINEA_REGRESION}) {
      st_AlertasLinea& g = m_alertas[l];
      if (!g.bActivas) continue;
      BOOL deLinea = FALSE;
      for (int d : {ALERTA_SUBE, ALERTA_BAJA}) {
        if (g.anId[d] != alerta.Id) continue;
        (d == ALERTA_SUBE ? g.bSube : g.bBaja) = FALSE;
        // The id is cleared here instead of through QuitarAlertaLinea, which would send a removal
        // for an alert that is already being deleted.
        g.anId[d] = -1;
        m_regAlerta[l][d].Id = -1;
        deLinea = TRUE;
      }
      if (!deLinea) continue;
      encontrada = TRUE;
      // A line with ids 4 (up) and 7 (down) stays active when 4 is deleted and goes off when 7
      // follows.
      if (!g.bSube && !g.bBaja) g.bActivas = FALSE;
    }
  }
  if (encontrada) {
    // OnAceptarEP extends the channel to the right for the alerts; once the last active line is
    // gone the extension is dropped.
    if (!AlgunaLineaActiva()) m_bProlongarDerecha = FALSE;
    AlertaBorradaPorUsuario();
  }
  COGRectaRegresion::OnBorrarAlerta(alerta);
}
