// The data-source manager: its table, releases, calculations and accessors. Requests are in
// admfuentes_solicitud.cpp (calculations) and admfuentes_precios.cpp (price series).
#include "charts/admfuentes.h"

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "charts/fabricausuario.h"
#include "charts/parametrosfuente.h"
#include "symbols/simbolos.h"
#include "yrbcore/tipos.h"

#include <algorithm>
#include <climits>
#include <utility>

// Keeps a chart's data sources in a table where a row's position is its index, with links between
// rows for who feeds whom and who owns whom. Releases run in two phases: under the table lock,
// rows are cleared and their anchors moved into a local list, then Retirar unlinks and lets go of
// the objects with the lock free. Calculations and value reads likewise take the object's anchor
// under the lock and work on the object after leaving it. Freed indices queue in m_Libres for
// Asignar; Abrir links the manager below the chart, and Cerrar empties the table before undoing
// that link.
IMPLEMENT_DYNAMIC(CAdmFuentes, CAdmFuentesAbstract)

namespace {

// Guards the recursion of a release over rows that own or feed each other.
constexpr int kProfundidadMaxima = 100000;
// How far up its owners an entry is looked at for a copy.
constexpr int kProfundidadCopia = 64;

}  // namespace

CAdmFuentes::CAdmFuentes(std::shared_ptr<CAdmSimbolos> pSimbolos, CAdmCatalogo* pCatalogo,
                         CAdmGraficoAbstract* pGrafico)
    : m_pCatalogo(pCatalogo), m_pSimbolos(std::move(pSimbolos)), m_pGrafico(pGrafico) {}

CAdmFuentes::~CAdmFuentes() {
  // m_bCerrado starts FALSE, so a manager that was never opened is closed here too; after an
  // explicit Cerrar nothing is left to do unless Abrir has run again.
  if (!m_bCerrado) Cerrar();
}

// ---- the table ------------------------------------------------------------------------------------

CAdmFuentes::tagFILA* CAdmFuentes::EnPosicion(int nPosicion) {
  return (nPosicion >= 0 && nPosicion < static_cast<int>(m_Filas.size())) ? &m_Filas[static_cast<std::size_t>(nPosicion)]
                                                                          : nullptr;
}

CAdmFuentes::tagFILA* CAdmFuentes::Buscar(int nIndice) {
  tagFILA* f = EnPosicion(nIndice);
  // A freed row stays in the deque with EnUso 0, so a position inside the table is not enough to
  // make an index good.
  return (f != nullptr && f->entrada.EnUso && f->entrada.Indice == nIndice) ? f : nullptr;
}

BOOL CAdmFuentes::Valido(int nIndice) {
  return (nIndice >= 0 && nIndice < m_nSiguiente && Buscar(nIndice) != nullptr) ? TRUE : FALSE;
}

// Expects the caller to hold the lock and takes over both arguments. The index comes from the
// front of m_Libres, or else from m_nSiguiente, which grows together with m_Filas so that the next
// new index is the position push_back fills.
int CAdmFuentes::Asignar(tagENTRADA_FUENTE entrada, std::shared_ptr<CAncla> ancla) {
  int indice;
  if (!m_Libres.empty()) {
    indice = m_Libres.front();
    m_Libres.pop_front();
    m_Filas[static_cast<std::size_t>(indice)] = tagFILA{std::move(entrada), std::move(ancla)};
  } else {
    indice = m_nSiguiente++;
    m_Filas.push_back(tagFILA{std::move(entrada), std::move(ancla)});
  }
  tagENTRADA_FUENTE& e = m_Filas[static_cast<std::size_t>(indice)].entrada;
  e.EnUso = 1;
  e.Indice = indice;
  // The object carries its own index from here on; Destroy and CalcularObjeto use it to get from
  // an object back to its row.
  if (e.Fuente != nullptr) e.Fuente->SetIDFuente(indice);
  // An owner that is no other entry in use means no owner; recording -1 keeps a later entry at
  // that index from passing for the owner.
  if (tagFILA* propietario = e.Propietario != indice ? Buscar(e.Propietario) : nullptr)
    propietario->entrada.Propios.Add(indice);
  else
    e.Propietario = -1;
  // An entry that names itself as its input is not linked, as it would then be its own dependent
  // and a release would meet it again while working on it.
  if (tagFILA* proveedor = e.Proveedor != indice ? Buscar(e.Proveedor) : nullptr)
    proveedor->entrada.Dependientes.Add(indice);
  return indice;
}

// Clears one row whatever its reference count and without touching the objects of its neighbours.
// The index is not queued here: Liberar and EliminarFuente add it to m_Libres afterwards, while
// Cerrar drops the whole table.
void CAdmFuentes::Destruir(int nIndice, std::vector<tagDESTRUIDA>& destruidas) {
  tagFILA* f = EnPosicion(nIndice);
  if (f == nullptr) return;
  tagENTRADA_FUENTE& e = f->entrada;
  tagDESTRUIDA d;
  // Must be read before EnUso is cleared below; it tells Retirar whether a symbol registration and
  // a database have to be given back.
  d.bPrecios = (e.IdCalculo == 0 && e.EnUso) ? TRUE : FALSE;
  d.ancla = std::move(f->ancla);
  e.Fuente = nullptr;
  e.Referencias = 0;
  e.EnUso = 0;
  // Taking the row out of its provider's list is also what lets the loop over Dependientes in
  // Liberar come to an end.
  if (tagFILA* proveedor = Buscar(e.Proveedor)) proveedor->entrada.Dependientes.Quitar(nIndice);
  if (tagFILA* propietario = Buscar(e.Propietario)) propietario->entrada.Propios.Quitar(nIndice);
  // What still names this index is detached: its objects live on (anchored) without the link.
  for (int i = 0; i < e.Dependientes.GetSize(); ++i)
    if (tagFILA* dep = Buscar(e.Dependientes.GetAt(i)); dep != nullptr && dep->entrada.Proveedor == nIndice)
      dep->entrada.Proveedor = -1;
  for (int i = 0; i < e.Propios.GetSize(); ++i)
    if (tagFILA* propio = Buscar(e.Propios.GetAt(i)); propio != nullptr && propio->entrada.Propietario == nIndice)
      propio->entrada.Propietario = -1;
  e.Dependientes.RemoveAll();
  e.Propios.RemoveAll();
  if (d.ancla) destruidas.push_back(std::move(d));
}

// Gives back one reference, or takes the entry down with what hangs on it. Without dependents, a
// count of 3 just becomes 2. With dependents, these are released until gone and the owned entries
// once, and only then does the count decide whether the row itself stays. Answers 0 in either
// case, and -1 for an invalid index, a release already under way or too deep a recursion.
int CAdmFuentes::Liberar(int nIndice, std::vector<tagDESTRUIDA>& destruidas, int nProfundidad) {
  if (nProfundidad > kProfundidadMaxima || !Valido(nIndice)) return -1;
  // Stops loops between ownership and feeding. If 3 feeds 5 and 5 owns 3, releasing 3 releases 5,
  // which tries to release 3 again; that call ends here with -1, 5 is destroyed, and the outer
  // call finishes 3.
  if (std::find(m_EnLiberacion.begin(), m_EnLiberacion.end(), nIndice) != m_EnLiberacion.end()) return -1;
  tagENTRADA_FUENTE& e = m_Filas[static_cast<std::size_t>(nIndice)].entrada;
  const bool cascada = !e.Dependientes.IsEmpty();
  if (!cascada && e.Referencias > 1) {
    --e.Referencias;
    return 0;
  }
  // The reference e stays good through the recursion because releases never add or remove rows of
  // the deque.
  m_EnLiberacion.push_back(nIndice);
  // Every entry computed on this one, deepest first; a reference count does not hold a cascade
  // back (a dependent is released until it is gone).
  while (!e.Dependientes.IsEmpty()) {
    // The head of the list is read afresh in each round. A dependent with 3 references stays at
    // the head for two rounds while its count falls to 1, and the third destroys it, which removes
    // it from this list. A dependent that answers -1 would stay there for good, so it is taken out
    // by hand.
    const int dep = e.Dependientes.GetAt(0);
    if (Liberar(dep, destruidas, nProfundidad + 1) == -1) e.Dependientes.Quitar(dep);
  }
  // Then every entry it owns, each once.
  const CListaIndices propios = e.Propios;
  // Works on a copy, since an owned entry that is destroyed removes itself from e.Propios and
  // would shift the positions. One that has further references survives, and Destruir clears its
  // owner if this row goes.
  for (int i = 0; i < propios.GetSize(); ++i) Liberar(propios.GetAt(i), destruidas, nProfundidad + 1);
  m_EnLiberacion.erase(std::find(m_EnLiberacion.begin(), m_EnLiberacion.end(), nIndice));
  if (e.Referencias > 1) {
    --e.Referencias;
    return 0;
  }
  Destruir(nIndice, destruidas);
  m_Libres.push_back(nIndice);
  return 0;
}

// Call it without the lock: the unlinking, the notices to the feed and possibly the objects'
// destructors run here. A cascade filled the list dependents first, so they are withdrawn before
// the source they were computed on.
void CAdmFuentes::Retirar(std::vector<tagDESTRUIDA>& destruidas) {
  for (tagDESTRUIDA& d : destruidas) {
    CFuenteDatos* objeto = d.ancla ? d.ancla->objeto.get() : nullptr;
    if (objeto != nullptr) {
      DelLink(objeto, 0);
      if (d.bPrecios) {
        if (tagSIMBOLO* s = objeto->GetSimbolo(0)) {
          // The code is taken from the object while the anchor still holds it, because both the
          // deregistration and the database notice need it.
          const CString codigo = orv::GetTextField(s->Codigo);
          DesRegistrarSimbolo(st_registrar_simbolo(codigo));
          OnCloseDb(codigo, TipoBaseDatos(objeto->GetTipoFuente()));
        }
      }
    }
    d.ancla.reset();  // deleted here unless a reader or a dependent object still holds it
  }
  destruidas.clear();
}

// Takes the lock itself. Line and calculation id are read in the same locked stretch as the
// anchor, so they belong to the object returned; on a null answer the caller's variables keep
// their values.
std::shared_ptr<CAdmFuentes::CAncla> CAdmFuentes::Anclar(int nIndice, int* pLinea, int* pIdCalculo) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  if (f == nullptr || !f->ancla || !f->ancla->objeto) return nullptr;
  if (pLinea != nullptr) *pLinea = f->entrada.Linea;
  if (pIdCalculo != nullptr) *pIdCalculo = f->entrada.IdCalculo;
  return f->ancla;
}

// ---- releases -------------------------------------------------------------------------------------

int CAdmFuentes::LiberarFuente(int nIndice) {
  std::vector<tagDESTRUIDA> destruidas;
  int r;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    r = Liberar(nIndice, destruidas, 0);
  }
  // The lock ended with the block above, so the objects are withdrawn without it.
  Retirar(destruidas);
  return r;
}

int CAdmFuentes::LiberarEntrada(int nIndice) { return LiberarFuente(nIndice); }

// Unlike LiberarFuente, this ignores the reference count and does not cascade: dependents and
// owned entries stay in the table, with their link to this row set to -1.
int CAdmFuentes::EliminarFuente(int nIndice) {
  std::vector<tagDESTRUIDA> destruidas;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    if (!Valido(nIndice) ||
        std::find(m_EnLiberacion.begin(), m_EnLiberacion.end(), nIndice) != m_EnLiberacion.end())
      return -1;
    Destruir(nIndice, destruidas);
    m_Libres.push_back(nIndice);
  }
  Retirar(destruidas);
  return 0;
}

void CAdmFuentes::Destroy(CObjectYrb* pObjeto) {
  auto* fuente = dynamic_cast<CFuenteDatos*>(pObjeto);
  if (fuente == nullptr) return;
  std::vector<tagDESTRUIDA> destruidas;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    const int indice = fuente->GetIDFuente();
    tagFILA* f = Buscar(indice);
    // The index alone proves nothing, since it may have been given to another source after this
    // object left the table; the pointer comparison keeps that newer entry from being released.
    if (f == nullptr || f->entrada.Fuente != fuente) return;  // not (or no longer) this manager's
    Liberar(indice, destruidas, 0);
  }
  Retirar(destruidas);
}

int CAdmFuentes::Abrir() {
  m_bCerrado = FALSE;
  if (m_pGrafico != nullptr) m_pGrafico->AddLink(this, 0);
  return 1;
}

// Can be called again: the second time there are no rows left to withdraw, and the link is tested
// before it is undone.
int CAdmFuentes::Cerrar() {
  std::vector<tagDESTRUIDA> destruidas;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    // Reference counts do not matter here, as the whole table goes. Rows no longer in use are
    // skipped because their objects were handed to Retirar earlier.
    for (int i = static_cast<int>(m_Filas.size()) - 1; i >= 0; --i)
      if (m_Filas[static_cast<std::size_t>(i)].entrada.EnUso) Destruir(i, destruidas);
    // Ends the life of the rows, and with it the validity of entry pointers obtained from
    // GetEntrada or GetEntradaEnPosicion.
    m_Filas.clear();
    m_Libres.clear();
    m_nSiguiente = 0;
    m_bCerrado = TRUE;
  }
  // The sources are withdrawn while the manager still hangs below the chart, so that their symbol
  // registrations and closed databases reach the real-time feed; then the manager lets go. A chart
  // that ended first unlinked the manager as it went and is not touched (nor after an earlier
  // Cerrar).
  Retirar(destruidas);
  if (m_pGrafico != nullptr && GetObjetoEnlazado() == m_pGrafico) m_pGrafico->DelLink(this, 0);
  return 1;
}

// ---- calculations ---------------------------------------------------------------------------------

BOOL CAdmFuentes::DeOtroHilo(int nIndice) {
  // The entry, its owner, its owner's owner ...: the first copy met decides.
  for (int i = nIndice, n = 0; n < kProfundidadCopia; ++n) {
    // Suppose a worker asked for copy 7 and row 9 is owned by 7. For 9 the walk finds no thread of
    // its own, moves to 7 and compares the worker's id with the caller's: TRUE for the chart's
    // thread, FALSE for the worker. An owner of -1 ends the walk with FALSE, and the step limit
    // ends it when owners form a ring.
    tagFILA* f = Buscar(i);
    if (f == nullptr) return FALSE;
    if (f->ancla && f->ancla->hiloPropio != std::thread::id())
      return f->ancla->hiloPropio != std::this_thread::get_id() ? TRUE : FALSE;
    if (f->entrada.Propietario == i) return FALSE;
    i = f->entrada.Propietario;
  }
  return FALSE;
}

// Answers 0 whether or not anything was calculated, so a caller cannot tell a skipped entry from a
// finished one.
int CAdmFuentes::CalcularFuente(int nIndice, long lPrimera, long lUltima, int nModo) {
  std::shared_ptr<CAncla> ancla;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    if (!Valido(nIndice)) return 0;
    // This copy of the anchor keeps the object and its inputs alive if another thread releases the
    // entry during the calculation, which runs without the lock.
    ancla = m_Filas[static_cast<std::size_t>(nIndice)].ancla;
    if (DeOtroHilo(nIndice)) return 0;
  }
  CFuenteDatos* o = ancla ? ancla->objeto.get() : nullptr;
  if (o == nullptr) return 0;
  CYrbEV* ev = o->GetEV();
  const long totalEV = ev != nullptr ? ev->GetTotalBarrasEV() : o->GetTotalDatos(0);
  // A calculation whose values at every bar follow from the whole series (a regression line, a
  // percentage of the extremes reached), or one that reads such a calculation, cannot be brought
  // up to date from its last bar: its real-time update is a full calculation.
  if (nModo == YRB_MODO_TIEMPOREAL && DependeDeTodaLaSerie(o)) nModo = YRB_MODO_TOTAL;
  switch (nModo) {
    case YRB_MODO_TOTAL:
      lPrimera = 0;
      lUltima = totalEV;
      break;
    case YRB_MODO_RANGO:
      if (lPrimera < 0) lPrimera = 0;
      if (lUltima > o->GetTotalDatos(0)) lUltima = o->GetTotalDatos(0) - 1;
      break;
    case YRB_MODO_TIEMPOREAL:
      // Starts again at the last bar the source already holds, so that its value follows the
      // latest data. With 100 values held and 101 bars in the EV object, the range is 99 to 101;
      // for source types from FUENTE_USUARIO upwards it shrinks to 101 to 101.
      lPrimera = o->GetTotalDatos(0) - 1;
      lUltima = totalEV;
      if (o->GetTipoFuente() >= FUENTE_USUARIO) lPrimera = lUltima;
      break;
    default:
      break;
  }
  // Set from the mode as it stands after the switch to a full calculation above, so an update that
  // became a full pass does not run marked as real time.
  o->SetRT(nModo == YRB_MODO_TIEMPOREAL ? 1 : 0);
  o->PreCalcular(lPrimera, lUltima, static_cast<YrbModoEx>(nModo));
  o->SetLastBarProcess(lUltima);
  return 0;
}

int CAdmFuentes::CalcularFuentes(long lPrimera, long lUltima, int nModo) {
  // Counts free rows too; CalcularFuente passes over them. Entries added beyond this count during
  // the pass are not reached.
  const int n = GetNumFuentes();
  for (int i = 0; i < n; ++i) CalcularFuente(i, lPrimera, lUltima, nModo);
  return 0;
}

// Goes down level by level from each entry: first its direct dependents, then theirs. If 0 feeds 1
// and 2, and 1 feeds 3, the order is 0, 1, 2, 3.
int CAdmFuentes::CalcularConDependientes(int nIndice, long lPrimera, long lUltima, int nModo, BOOL bIncluirse) {
  CListaIndices dependientes;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    tagFILA* f = Buscar(nIndice);
    if (f == nullptr) return -1;
    // A copy, because the calculations below run without the lock and the entry's own list may
    // change meanwhile. A dependent released in between is simply skipped.
    dependientes = f->entrada.Dependientes;
  }
  if (bIncluirse) CalcularFuente(nIndice, lPrimera, lUltima, nModo);
  for (int i = 0; i < dependientes.GetSize(); ++i) CalcularFuente(dependientes.GetAt(i), lPrimera, lUltima, nModo);
  // bIncluirse is FALSE because the loop above has just calculated these entries; TRUE would
  // calculate them twice.
  for (int i = 0; i < dependientes.GetSize(); ++i)
    CalcularConDependientes(dependientes.GetAt(i), lPrimera, lUltima, nModo, FALSE);
  return 1;
}

int CAdmFuentes::CalcularObjeto(CFuenteDatos* pFuente, long lPrimera, long lUltima, int nModo) {
  return pFuente != nullptr ? CalcularConDependientes(pFuente->GetIDFuente(), lPrimera, lUltima, nModo, TRUE) : -1;
}

// ---- accessors ------------------------------------------------------------------------------------

CFuenteDatos* CAdmFuentes::GetFuente(int nIndice) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = EnPosicion(nIndice);
  return (f != nullptr && f->entrada.EnUso) ? f->entrada.Fuente : nullptr;
}

CFuenteDatos* CAdmFuentes::GetFuenteEnPosicion(int nPosicion) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = EnPosicion(nPosicion);
  // Null for a freed row as well, since Destruir clears Fuente.
  return f != nullptr ? f->entrada.Fuente : nullptr;
}

CFuenteDatos* CAdmFuentes::GetFuenteDeIndice(int nIndice) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  return f != nullptr ? f->entrada.Fuente : nullptr;
}

tagENTRADA_FUENTE* CAdmFuentes::GetEntradaEnPosicion(int nPosicion) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = EnPosicion(nPosicion);
  // Also hands out rows that are not in use, so code that walks the positions has to look at
  // EnUso.
  return f != nullptr ? &f->entrada : nullptr;
}

tagENTRADA_FUENTE* CAdmFuentes::GetEntrada(int nIndice) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  return f != nullptr ? &f->entrada : nullptr;
}

BOOL CAdmFuentes::CopiarEntrada(int nIndice, tagENTRADA_FUENTE& copia) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  if (f == nullptr) return FALSE;
  copia = f->entrada;
  return TRUE;
}

int CAdmFuentes::GetNumFuentes() {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return static_cast<int>(m_Filas.size());
}

int CAdmFuentes::GetIndiceProveedor(int nIndice) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  return f != nullptr ? f->entrada.Proveedor : -1;
}

BOOL CAdmFuentes::EsFuentePrecios(int nIndice) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  // A calculation id of 0 is what marks a price series throughout the table; an unknown index
  // answers FALSE, just as a calculation does.
  return (f != nullptr && f->entrada.IdCalculo == 0) ? TRUE : FALSE;
}

BOOL CAdmFuentes::EsIdCatalogo(int nIndice, int nIdCatalogo) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  return (f != nullptr && f->entrada.IdCatalogo == nIdCatalogo) ? TRUE : FALSE;
}

BOOL CAdmFuentes::EsClase(int nIndice, int nClase) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  return (f != nullptr && f->entrada.Clase == nClase) ? TRUE : FALSE;
}

// Counts direct dependents only, and -1 means the index is unknown. Indices are appended to what
// the array already holds; null asks for the count alone.
int CAdmFuentes::GetDependientes(int nIndice, CUIntArray* pDependientes) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  tagFILA* f = Buscar(nIndice);
  if (f == nullptr) return -1;
  const CListaIndices& d = f->entrada.Dependientes;
  if (pDependientes != nullptr)
    for (int i = 0; i < d.GetSize(); ++i) pDependientes->Add(static_cast<UINT>(d.GetAt(i)));
  return d.GetSize();
}

int CAdmFuentes::GetListaFuentes(CArray<tagFUENTE_DATOS>* pLista, int nClase) {
  if (pLista == nullptr) return 1;
  CSingleLock bloqueo(&m_Mutex, TRUE);
  for (const tagFILA& f : m_Filas) {
    const tagENTRADA_FUENTE& e = f.entrada;
    // Class 0 selects entries of any class.
    if (!e.EnUso || e.Fuente == nullptr || (nClase != 0 && e.Clase != nClase)) continue;
    tagFUENTE_DATOS d;
    d.Indice = e.Indice;
    d.Nombre = e.Fuente->GetNombreFuente();
    d.Fuente = e.Fuente;
    pLista->Add(d);
  }
  return 1;
}

double CAdmFuentes::LeerCampo(long lBarra, int nIndice, int nCampo) {
  int linea = 0;
  const std::shared_ptr<CAncla> ancla = Anclar(nIndice, &linea);
  // GetDatos takes the bar as an int, so a bar outside that range is answered as having no value
  // rather than being cut to some other bar.
  if (!ancla || lBarra < INT_MIN || lBarra > INT_MAX) return YRB_SIN_VALOR;
  const st_variable v = ancla->objeto->GetDatos(static_cast<int>(lBarra), nCampo, linea);
  // Dates and times travel in the int view.
  if ((nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA) && v.d != YRB_SIN_VALOR) return static_cast<double>(v.i);
  return v.d;
}

double CAdmFuentes::GetDato(long, int) { return YRB_SIN_VALOR; }
double CAdmFuentes::GetMaximo(long lBarra, int nIndice) { return LeerCampo(lBarra, nIndice, CAMPO_MAXIMO); }
double CAdmFuentes::GetMinimo(long lBarra, int nIndice) { return LeerCampo(lBarra, nIndice, CAMPO_MINIMO); }
double CAdmFuentes::GetCierre(long lBarra, int nIndice) { return LeerCampo(lBarra, nIndice, CAMPO_CIERRE); }
double CAdmFuentes::GetApertura(long lBarra, int nIndice) { return LeerCampo(lBarra, nIndice, CAMPO_APERTURA); }
double CAdmFuentes::GetHora(long lBarra, int nIndice) { return LeerCampo(lBarra, nIndice, CAMPO_HORA); }
double CAdmFuentes::GetFecha(long lBarra, int nIndice) { return LeerCampo(lBarra, nIndice, CAMPO_FECHA); }
double CAdmFuentes::GetVolumen(long lBarra, int nIndice) { return LeerCampo(lBarra, nIndice, CAMPO_VOLUMEN); }
double CAdmFuentes::GetInteresAbierto(long lBarra, int nIndice) {
  return LeerCampo(lBarra, nIndice, CAMPO_INTERES_ABIERTO);
}

int CAdmFuentes::SetParametrosFuente(int nIndice, CParametros* pParametros) {
  int idCalculo = 0;
  const std::shared_ptr<CAncla> ancla = Anclar(nIndice, nullptr, &idCalculo);
  // Price series and unknown indices have no parameters to set and count as applied; idCalculo is
  // still 0 when no anchor was found.
  if (!ancla || idCalculo == 0) return PARAMETROS_APLICADOS;
  return AplicarParametros(ancla->objeto.get(), pParametros);
}

void CAdmFuentes::SetCompresionFija(BOOL bFija) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  m_bCompresionFija = bFija;
}

BOOL CAdmFuentes::GetCompresionFija() {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return m_bCompresionFija;
}

void CAdmFuentes::SetValoresCompresionFija(int nCompresion, int nTipoCompresion) {
  // Both values change under one lock, so a reader that holds it never sees a new compression with
  // an old type. The flag of SetCompresionFija is left as it is.
  CSingleLock bloqueo(&m_Mutex, TRUE);
  m_nValorCompresionFija = nCompresion;
  m_nTipoCompresionFija = nTipoCompresion;
}
