/*
 * Draws a line between two points, carried on past either of them if asked, and keeps its hit band
 * and property pages. Prolongar works out the drawn ends for both Dibujar and CrearRegion, so the
 * picture and the band agree. OnMostrarPropiedades copies the members into m_aAtributos and notes
 * the index of its rows; OnAceptarEP uses those indexes to copy edited values back, then hands
 * over to the base. Showing must come before accepting, as an empty array makes accepting do
 * nothing. RegistrarClasesLineas makes the classes known to the engine.
 */
#include "figures1/oglinea.h"

#include "base/strtable.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "figures1/ogrectaregresion.h"
#include "figures1/recursosfigures1.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/gdi/dc.h"

#include <functional>
#include <utility>

namespace {

using orv::figures1::Texto;

// The texts of the line's pages.
enum : UINT {
  IDS_PROPIEDADES_OBJETO = 17500,  // registered with the data series' pages
  IDS_LIN_NOMBRE = 17525,
  IDS_LIN_BORDE = 17526,
  IDS_LIN_ESTILO = 17527,
  IDS_LIN_GROSOR = 17528,
  IDS_LIN_GENERALES = 17529,
  IDS_LIN_COLOR = 17530,
  IDS_LIN_PAGINA_ESTILO = 17531,
  IDS_LIN_PROLONGACIONES = 17532,
  IDS_LIN_PROLONGAR_ATRAS = 17533,
  IDS_LIN_ACTIVAR = 17534,
  IDS_LIN_PROLONGAR_ADELANTE = 17535,
  IDS_LIN_PROPIAS = 17539,
  IDS_LIN_CIERRE = 17540,
  IDS_LIN_MAXIMA = 17541,
  IDS_LIN_MINIMA = 17542,
  IDS_LIN_APERTURA = 17543,
  IDS_LIN_ORIGEN_DATOS = 17544,
  IDS_LIN_RELLENO_COLOR = 17545,
  IDS_LIN_RELLENO = 17546,
  IDS_LIN_TRANSPARENTE = 17547,
  IDS_LIN_ALERTAS = 17548,
  IDS_LIN_ALERTAS_ACTIVAR = 17549,
  IDS_LIN_AVISO = 17550,
  IDS_LIN_CRUCE_ARRIBA = 17551,
  IDS_LIN_CRUCE_ABAJO = 17552,
  IDS_LIN_PAGINA_ALERTAS = 17557
};

const orv::StringTableRegistration kTextos(orv::figures1::kBibliotecaRecursos, {
    {IDS_LIN_NOMBRE, "Nombre"},
    {IDS_LIN_BORDE, "Borde"},
    {IDS_LIN_ESTILO, "Estilo"},
    {IDS_LIN_GROSOR, "Grosor"},
    {IDS_LIN_GENERALES, "Generales"},
    {IDS_LIN_COLOR, "Color"},
    {IDS_LIN_PAGINA_ESTILO, "Estilo"},
    {IDS_LIN_PROLONGACIONES, "Prolongaciones"},
    {IDS_LIN_PROLONGAR_ATRAS, "Prolongación Atrás"},
    {IDS_LIN_ACTIVAR, "Activar"},
    {IDS_LIN_PROLONGAR_ADELANTE, "Prolongación Adelante"},
    {IDS_LIN_PROPIAS, "Propias"},
    {IDS_LIN_CIERRE, "Cierre"},
    {IDS_LIN_MAXIMA, "Máxima"},
    {IDS_LIN_MINIMA, "Mínima"},
    {IDS_LIN_APERTURA, "Apertura"},
    {IDS_LIN_ORIGEN_DATOS, "Origen Datos"},
    {IDS_LIN_RELLENO_COLOR, "Relleno"},
    {IDS_LIN_RELLENO, "Relleno"},
    {IDS_LIN_TRANSPARENTE, "Transparente"},
    {IDS_LIN_ALERTAS, "Alertas"},
    {IDS_LIN_ALERTAS_ACTIVAR, "Activar"},
    {IDS_LIN_AVISO, "Aviso ante un"},
    {IDS_LIN_CRUCE_ARRIBA, "Cruce hacia Arriba"},
    {IDS_LIN_CRUCE_ABAJO, "Cruce hacia Abajo"},
    {IDS_LIN_PAGINA_ALERTAS, "Alertas"},
});

// The handles: one on each point (columns and rows of a 2 x 2 grid over the tracker's rectangle,
// which runs from the first point to the second).
CTrackerBasico* TrackerLinea() {
  CArray<AFX_SELECCIONINFO> h;
  h.Add(AFX_SELECCIONINFO{0, 0, 1, 5, 1, 1});
  h.Add(AFX_SELECCIONINFO{2, 2, 2, 10, 1, 1});
  return new CTrackerBasico(&h, 2, 2);
}

// Appends one property row and answers its index, which the caller keeps to find the row again.
// rellenar runs before the row is added, because Add stores a copy and later changes to the local
// would be lost.
int Fila(CArrayAtributos& filas, UINT etiqueta, int pagina, int tipo, const std::function<void(st_Atributo&)>& rellenar) {
  st_Atributo a;
  a.strEtiqueta = Texto(etiqueta);
  a.nPagina = pagina;
  a.nTipo = tipo;
  rellenar(a);
  return filas.Add(a);
}

}  // namespace

IMPLEMENT_DYNAMIC(COGLinea, COGBasico)

COGLinea::COGLinea(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                   CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {
  // As a COLORREF the bytes run blue, green, red from the top, so this is pure blue.
  m_crColor = 0xFF0000;
  m_bProlongarDerecha = m_bProlongarIzquierda = FALSE;
  m_bAlertasActivas = m_bAvisarSube = m_bAvisarBaja = FALSE;
  m_anIdAlerta[0] = m_anIdAlerta[1] = -1;
  SetTracker(TrackerLinea());
}

COGLinea::~COGLinea() {
  // Each registered id once; -1 is never removed (the base then finds nothing left).
  QuitarAlertas();
}

// ---- geometry --------------------------------------------------------------------------------------

void COGLinea::Prolongar(CPoint* p1, CPoint* p2) {
  if (p1 == nullptr || p2 == nullptr) return;
  CPoint a, b;
  // The ends go into locals, and the caller's points are overwritten only at the end. With a
  // prolongation on, ends that come back with x 300 and x 0 are swapped to 0 and 300; without one,
  // the line keeps the order in which its points were placed.
  GetSegmentoDibujado(*p1, *p2, &a, &b);
  // A prolonged line runs from left to right, whichever point was placed first.
  if ((m_bProlongarDerecha || m_bProlongarIzquierda) && a.x > b.x) std::swap(a, b);
  *p1 = a;
  *p2 = b;
}

void COGLinea::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  if (pDC == nullptr) return;
  Prolongar(&p1, &p2);
  pDC->MoveTo(p1);
  pDC->LineTo(p2);
}

void COGLinea::DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) {
  // Goes through the virtual Dibujar, so a derived class is traced with its own shape. Under
  // R2_NOTXORPEN a second pass over the same points with the same pen gives the pixels back, so
  // erasing needs exactly the points of the previous pass.
  DibujarConPluma(pDC, m_crArrastre, true, [&] { Dibujar(pDC, p1, p2); });
}

void COGLinea::CrearRegion(CPoint p1, CPoint p2) {
  Prolongar(&p1, &p2);
  RegionDeBanda(p1, p2, m_ptRegion);
}

// ---- property pages ------------------------------------------------------------------------------

int COGLinea::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (!bMostrar) return 1;
  // Read before RemoveAll, which takes away the pages and with them the one the user was on; -1
  // means there was no editor to ask.
  const int activa = m_pEditor != nullptr ? m_pEditor->GetPaginaActiva() : -1;
  if (m_pEditor != nullptr) {
    if (bReconstruir) m_pEditor->RemoveAll();
    CString titulo = Texto(IDS_PROPIEDADES_OBJETO);
    titulo.Replace("%s", m_strNombre.GetString());
    m_pEditor->SetCaption(titulo);
    m_pEditor->SetObjectParent(this);
  }
  // Rows and indexes are reset together: an index left from an earlier build could point at a
  // different row. A row that is not built this time stays at -1, which OnAceptarEP skips.
  m_aAtributos.RemoveAll();
  m_nFilaNombre = m_nFilaColor = m_nFilaEstilo = m_nFilaGrosor = m_nFilaAlertas = -1;
  m_nAtribAjustar = m_nAtribProlongarAtras = m_nAtribProlongarAdelante = m_nAtribOrigen = -1;

  CArrayAtributos& filas = m_aAtributos;
  // Captures by value, because the lambda it answers runs later, inside Fila, when the parameters
  // of check are gone.
  auto check = [](BOOL valor, UINT caption) {
    return [valor, caption](st_Atributo& a) {
      a.check.nValor = valor ? 1 : 0;
      a.check.strTexto = Texto(caption);
    };
  };
  // Counts the pages as rows are added; the last row of a page moves it on. The name is on page 0,
  // the colour on 1, style, width and "Ajustar" on 2, both prolongations on 3; the alerts are on 5
  // when the price field takes 4, otherwise on 4. The NewPage calls below must keep this order and
  // the same condition.
  int pagina = 0;
  m_nFilaNombre = Fila(filas, IDS_LIN_NOMBRE, pagina++, ATRIB_TEXTO, [this](st_Atributo& a) { a.strTexto = m_strNombre; });
  m_nFilaColor = Fila(filas, IDS_LIN_BORDE, pagina++, ATRIB_COLOR, [this](st_Atributo& a) { a.crColor = m_crColor; });
  m_nFilaEstilo = Fila(filas, IDS_LIN_ESTILO, pagina, ATRIB_ESTILO, [this](st_Atributo& a) { a.entero.nValor = m_nEstilo; });
  m_nFilaGrosor = Fila(filas, IDS_LIN_GROSOR, pagina, ATRIB_GROSOR, [this](st_Atributo& a) { a.entero.nValor = m_nGrosor; });
  {
    st_Atributo a;
    a.strEtiqueta = "Ajustar";
    a.nPagina = pagina++;
    a.nTipo = ATRIB_CHECK;
    a.check.nValor = m_bAjustarALineas ? 1 : 0;
    a.check.strTexto = "Ajusta el objeto a las lineas";
    m_nAtribAjustar = filas.Add(a);
  }
  m_nAtribProlongarAtras =
      Fila(filas, IDS_LIN_PROLONGAR_ATRAS, pagina, ATRIB_CHECK, check(m_bProlongarIzquierda, IDS_LIN_ACTIVAR));
  m_nAtribProlongarAdelante =
      Fila(filas, IDS_LIN_PROLONGAR_ADELANTE, pagina++, ATRIB_CHECK, check(m_bProlongarDerecha, IDS_LIN_ACTIVAR));
  if (m_bOrigenPropio) {
    m_nAtribOrigen = Fila(filas, IDS_LIN_ORIGEN_DATOS, pagina++, ATRIB_OPCIONES, [this](st_Atributo& a) {
      // The position in this list is the stored field number (0 close, 1 high, 2 low, 3 open), so
      // reordering it would change what m_nCampoPrecio means.
      const UINT opciones[] = {IDS_LIN_CIERRE, IDS_LIN_MAXIMA, IDS_LIN_MINIMA, IDS_LIN_APERTURA};
      for (int i = 0; i < 4; ++i) a.opciones.Add(i, Texto(opciones[i]));
      a.opciones.nSeleccion = m_nCampoPrecio;
    });
  }
  m_nFilaAlertas = Fila(filas, IDS_LIN_ALERTAS, pagina++, ATRIB_INTERRUPTORES, [this](st_Atributo& a) {
    a.strCaption = Texto(IDS_LIN_AVISO);
    a.interruptores[0] = {m_bAlertasActivas ? 1 : 0, Texto(IDS_LIN_ALERTAS_ACTIVAR)};
    a.interruptores[1] = {m_bAvisarSube ? 1 : 0, Texto(IDS_LIN_CRUCE_ARRIBA)};
    a.interruptores[2] = {m_bAvisarBaja ? 1 : 0, Texto(IDS_LIN_CRUCE_ABAJO)};
  });

  if (m_pEditor == nullptr) return 1;
  m_pEditor->SetArrayAtributos(&m_aAtributos);
  m_pEditor->NewPage(Texto(IDS_LIN_GENERALES), 0);
  m_pEditor->NewPage(Texto(IDS_LIN_COLOR), 0);
  m_pEditor->NewPage(Texto(IDS_LIN_PAGINA_ESTILO), 0);
  m_pEditor->NewPage(Texto(IDS_LIN_PROLONGACIONES), 0);
  if (m_bOrigenPropio) m_pEditor->NewPage(Texto(IDS_LIN_PROPIAS), 0);
  m_pEditor->NewPage(Texto(IDS_LIN_PAGINA_ALERTAS), 0);
  // Rebuilt pages stay on the page shown.
  m_pEditor->SetPaginaActiva(activa >= 0 && activa < m_pEditor->GetNumeroPaginas() ? activa : 0);
  if (m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  return 1;
}

void COGLinea::OnAceptarEP(UINT nPagina, LPARAM lParam) {
  if (m_aAtributos.GetSize() == 0) return;
  // Rejects -1, the mark of a row that was not built, as well as an index past the end.
  auto fila = [this](int n) { return n >= 0 && n < m_aAtributos.GetSize(); };
  if (fila(m_nAtribProlongarAdelante)) m_bProlongarDerecha = m_aAtributos[m_nAtribProlongarAdelante].check.nValor ? TRUE : FALSE;
  if (fila(m_nAtribProlongarAtras)) m_bProlongarIzquierda = m_aAtributos[m_nAtribProlongarAtras].check.nValor ? TRUE : FALSE;
  if (fila(m_nAtribAjustar)) m_bAjustarALineas = m_aAtributos[m_nAtribAjustar].check.nValor ? TRUE : FALSE;
  if (m_bOrigenPropio && fila(m_nAtribOrigen)) {
    const int campo = m_aAtributos[m_nAtribOrigen].opciones.nSeleccion;
    // A selection outside 0 to 3 keeps the field as it was.
    if (campo >= 0 && campo <= 3) m_nCampoPrecio = campo;
  }
  // Comes last, so that whatever the base does with its rows already finds the new prolongations
  // and price field.
  CObjetoGrafico::OnAceptarEP(nPagina, lParam);
}

// ---- registration ----------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesLineas() {
  // Ties each type code to a function that builds the object, and each drawing tool number to a
  // type code: tool 11 gives a COGLinea, tool 28 a COGRectaRegresion.
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  r.RegistrarClase(OG_LINEA, [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f,
                                CObjetoGrafico* p, CControlEscalaAbstract* e, int n) -> CObjetoGrafico* {
    return new COGLinea(rc, v, a, f, p, e, n);
  });
  r.RegistrarHerramienta(11, OG_LINEA);
  r.RegistrarClase(OG_RECTA_REGRESION, [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a,
                                          CFuenteDatos* f, CObjetoGrafico* p, CControlEscalaAbstract* e,
                                          int n) -> CObjetoGrafico* { return new COGRectaRegresion(rc, v, a, f, p, e, n); });
  r.RegistrarHerramienta(28, OG_RECTA_REGRESION);
}

}  // namespace orv
