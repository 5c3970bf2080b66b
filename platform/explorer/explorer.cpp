/*
 * Edits an explorer and its document through a dialog, stores both in an archive, and scans a
 * market on a worker thread. For a scan, Inicializar copies the symbols, indicators, compression
 * and final date from the chart, and Explorar then walks the symbols and posts each result to the
 * destination window instead of touching the grid. m_mutexInfo covers the replacement of the
 * copied data and its readers GetMercado and GetInfo. The worker reads that data without the lock,
 * which holds because Inicializar refuses to start while m_bEnMarcha is set.
 */
#include "explorer/explorer.h"

#include "base/archive.h"
#include "base/fields.h"
#include "chartbase/admgraficoabstract.h"
#include "chartengine/admfuentesabstract.h"
#include "explorer/dlgexplorer.h"
#include "explorer/explorergrid.h"
#include "chartbase/tablaev.h"
#include "grid/actualizacion.h"
#include "ui/docview/view.h"
#include "utilkit/appdir.h"
#include "utilkit/timetext.h"
#include "yrbcore/parametros.h"
#include "yrbcore/variable.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace {

// Four separate characters with no terminating null, so this cannot be used as a C string.
constexpr char kMarcaArchivo[4] = {'O', 'P', 'L', 'O'};

}  // namespace

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CExplorerDoc, CDocument)

CExplorerDoc::CExplorerDoc() = default;

CExplorerDoc::~CExplorerDoc() = default;

// The length test keeps the pointer inside the string: "a.VBA" has 5 characters and is compared
// from offset 1, while a path shorter than 4 has no extension. The modified flag is left alone, as
// the path is not stored.
void CExplorerDoc::SetRutaProyecto(const CString& ruta) {
  m_strRutaProyecto = ruta;
  const int n = ruta.GetLength();
  m_bRutaConExtension = n >= 4 && strcasecmp(ruta.GetString() + n - 4, ".vba") == 0;
}

// Equal code returns early, so accepting the dialog without touching the panes does not mark the
// document as modified.
void CExplorerDoc::SetCodigo(const CCodigoDiseno& codigo) {
  if (m_codigo == codigo) return;
  m_codigo = codigo;
  SetModifiedFlag(TRUE);
}

// Editar does not look at this result, so an accepted dialog answers TRUE even when nothing is
// built.
BOOL CExplorerDoc::CompilarProyecto() { return FALSE; }

void CExplorerDoc::DeleteContents() { m_codigo.Vaciar(); }

void CExplorerDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strNombreProyecto;
    m_codigo.Serialize(ar);
    return;
  }
  // Both parts are read into locals and assigned at the end, so an exception in either read leaves
  // the document as it was. The order must match the storing branch.
  CString nombre;
  CCodigoDiseno codigo;
  ar >> nombre;
  codigo.Serialize(ar);
  m_strNombreProyecto = nombre;
  m_codigo = codigo;
}

// ---- the explorer -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CExplorer, CObject)

CExplorer::CExplorer(CTableEVAbstract* tabla, CExplorerDoc* doc, CAdmGraficoAbstract* admGrafico)
    : m_pTabla(tabla), m_pDoc(doc), m_pAdmGrafico(admGrafico), m_pGrid(std::make_unique<CExplorerGrid>()) {}

// The worker uses this object's members, so it has to be joined before they are destroyed.
CExplorer::~CExplorer() { Cerrar(); }

void CExplorer::SetBasesDatos(CObject* mercados, CObject* simbolos, CObject* catalogo) {
  m_pMercados = mercados;
  m_pSimbolos = simbolos;
  m_pCatalogo = catalogo;
}

CString CExplorer::GetCarpetaExploradores() { return GetAppDirectory() + "Documentos/Vba/Exploradores/"; }

BOOL CExplorer::CrearExplorer() { return Editar(TRUE); }

BOOL CExplorer::ModificarExplorer() { return Editar(FALSE); }

// The dialog works on copies, so cancelling changes nothing. When editing, the name coming back
// from the dialog is ignored. CompilarProyecto goes last because it needs the name, path and code
// already in the document.
BOOL CExplorer::Editar(BOOL bNuevo) {
  if (!m_pDoc) return FALSE;
  CDlgExplorer dlg(bNuevo);
  dlg.m_strNombre = m_pDoc->GetNombreProyecto();
  dlg.m_strDescripcion = m_strDescripcion;
  dlg.m_codigo = m_pDoc->GetCodigo();
  if (dlg.DoModal() != IDOK) return FALSE;
  if (dlg.m_strDescripcion != m_strDescripcion) {
    m_strDescripcion = dlg.m_strDescripcion;
    m_pDoc->SetModifiedFlag(TRUE);
  }
  if (bNuevo) {
    m_pDoc->SetNombreProyecto(dlg.m_strNombre);
    m_pDoc->SetRutaProyecto(GetCarpetaExploradores() + dlg.m_strNombre);
    m_pDoc->SetModifiedFlag(TRUE);
  }
  m_pDoc->SetCodigo(dlg.m_codigo);
  m_pDoc->CompilarProyecto();
  return TRUE;
}

void CExplorer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    EscribirCabeceraDiseno(ar, kMarcaArchivo, kVersionArchivo);
    ar << m_strDescripcion;
    return;
  }
  // The header is checked before anything else is read, and the description is replaced only after
  // its own read succeeds.
  LeerCabeceraDiseno(ar, kMarcaArchivo, kVersionArchivo);
  CString descripcion;
  ar >> descripcion;
  m_strDescripcion = descripcion;
}

// ---- the scan in a chart ----------------------------------------------------------------------------

namespace {

// A missing value gives an empty text, which leaves the cell blank; a negative number of decimals
// counts as 2.
CString Cifra(double v, int nDecimales) {
  CString t;
  if (!EsValor(v)) return t;
  t = PonPuntos(v, nDecimales < 0 ? 2 : nDecimales);
  return t;
}

}  // namespace

CString CExplorer::GetMercado() const {
  std::lock_guard<std::mutex> bloqueo(m_mutexInfo);
  return m_strMercado;
}

CString CExplorer::GetInfo() const {
  CString t;
  // m_strMercado is read directly because GetMercado would lock the same non-recursive mutex
  // again.
  std::lock_guard<std::mutex> bloqueo(m_mutexInfo);
  t.Format("Explorer %s: %d de %d", m_strMercado.GetString(), m_nHechos.load(), static_cast<int>(m_simbolos.size()));
  return t;
}

void CExplorer::Postar(int nColumna, int nFila, const char* texto, int nOperacion) {
  orv::grid::PostarBloque(m_hDestino, this, nColumna, nFila, texto, nOperacion);
}

BOOL CExplorer::Inicializar() {
  if (m_pAdmGrafico == nullptr || m_bEnMarcha.load()) return FALSE;
  // A window given through SetVentanaDestino is kept. This is settled before the series is checked
  // because sinSerie posts to it.
  if (m_hDestino == nullptr) {
    CView* vista = m_pAdmGrafico->GetVista();
    m_hDestino = vista != nullptr ? vista->GetSafeHwnd() : nullptr;
  }
  const auto sinSerie = [this] {
    ::PostMessage(m_hDestino, WM_COMANDO_TABLA, static_cast<WPARAM>(kCodigoSinSerie),
                  static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(this)));
    return FALSE;
  };
  CAdmFuentesAbstract* fuentes = m_pAdmGrafico->GetAdmFuentes();
  CFuenteDatos* serie = m_pAdmGrafico->GetSerie(0);
  tagSIMBOLO* simbolo = serie != nullptr ? serie->GetSimbolo(0) : nullptr;
  if (fuentes == nullptr || serie == nullptr || simbolo == nullptr) return sinSerie();

  // What the worker needs is read here, on the chart's thread.
  const CString mercado = orv::GetTextField(simbolo->Mercado);
  std::vector<tagSIMBOLO> registros;
  m_pAdmGrafico->GetSimbolosMercado(mercado, registros);
  std::vector<Simbolo> simbolos;
  for (const tagSIMBOLO& r : registros) {
    Simbolo s;
    s.codigo = orv::GetTextField(r.Codigo);
    s.nombre = orv::GetTextField(r.Nombre);
    s.mercado = orv::GetTextField(r.Mercado);
    s.vendor = orv::GetTextField(r.DataVendor);
    // Decimals outside 0 to 10 are replaced by 2.
    s.nDecimales = r.Decimales >= 0 && r.Decimales <= 10 ? r.Decimales : 2;
    simbolos.push_back(s);
  }
  std::vector<Indicador> indicadores;
  const int nSerie = serie->GetIDFuente();
  for (int i = 0, n = fuentes->GetNumFuentes(); i < n; ++i) {
    tagENTRADA_FUENTE e;
    {
      // The fields are copied while the manager's mutex is held and the filter below works on the
      // copy. A position without an entry is skipped.
      CSingleLock bloqueo(fuentes->GetMutex(), TRUE);
      const tagENTRADA_FUENTE* p = fuentes->GetEntradaEnPosicion(i);
      if (p == nullptr) continue;
      e.EnUso = p->EnUso;
      e.Indice = p->Indice;
      e.IdCalculo = p->IdCalculo;
      e.Proveedor = p->Proveedor;
      e.Clase = p->Clase;
      e.Fuente = p->Fuente;
    }
    // Keeps indicators calculated directly on the price series; one fed by another indicator has a
    // different Proveedor and is left out.
    if (e.EnUso != 1 || e.Proveedor != nSerie || e.Clase != CLASE_INDICADOR || e.Fuente == nullptr) continue;
    Indicador ind;
    ind.nIdCalculo = e.IdCalculo;
    ind.nombre = e.Fuente->GetNombreFuente();
    ind.parametros = std::make_shared<CParametros>(1);
    if (CParametros* p = e.Fuente->GetParametros()) ind.parametros->Copy(*p);
    indicadores.push_back(std::move(ind));
  }
  // Without an axis, or with an empty one, the final date becomes 0, which ExplorarSimbolo takes
  // as no limit.
  const long nPos = m_pTabla != nullptr ? m_pTabla->GetNumPosiciones() : 0;
  {
    std::lock_guard<std::mutex> bloqueo(m_mutexInfo);
    m_strMercado = mercado;
    m_simbolos = std::move(simbolos);
    m_indicadores = std::move(indicadores);
    m_nCompresion = m_pAdmGrafico->GetCompresionEV();
    m_nTipoCompresion = m_pAdmGrafico->GetTipoCompresionEV();
    m_lFechaFinal = nPos > 0 ? m_pTabla->GetFecha(nPos - 1) : 0;
    m_lHoraFinal = nPos > 0 ? m_pTabla->GetHora(nPos - 1) : 0;
  }
  // The state is set before the thread starts because Explorar tests m_bCerrando and clears
  // m_bEnMarcha itself; set afterwards, m_bEnMarcha could stay true once a short scan had ended.
  m_nHechos = 0;
  m_bCerrando = false;
  m_bEnMarcha = true;
  if (!m_hilo.Start([this](orv::WorkerThread&) -> unsigned { Explorar(); return 0; }, THREAD_PRIORITY_BELOW_NORMAL)) {
    // Taken back so that a failed start does not block the next Inicializar.
    m_bEnMarcha = false;
    return FALSE;
  }
  return TRUE;
}

void CExplorer::Cerrar() {
  // Raised before the join, since the worker tests it between symbols and between indicators. The
  // wait can last as long as the load or calculation in progress, and the worker itself must not
  // call this, as it would wait for its own end.
  m_bCerrando = true;
  if (m_hilo.IsStarted()) {
    m_hilo.RequestStop();
    m_hilo.Join(INFINITE);
  }
  m_bEnMarcha = false;
}

void CExplorer::Explorar() {
  using namespace orv::grid;
  static const char* const kColumnas[] = {"Código", "Nombre", "Último", "Var. %"};
  // Columns are posted before any row. The four fixed ones take 0 to 3, so indicator k gets column
  // 4 + k, the number ExplorarSimbolo relies on.
  int col = 0;
  for (const char* c : kColumnas) {
    Postar(col, -1, c, kExpAnadirColumna);
    Postar(col, -1, c, kExpTexto);
    ++col;
  }
  for (const Indicador& ind : m_indicadores) {
    Postar(col, -1, ind.nombre.GetString(), kExpAnadirColumna);
    Postar(col, -1, ind.nombre.GetString(), kExpTexto);
    ++col;
  }
  for (int i = 0; i < static_cast<int>(m_simbolos.size()); ++i) {
    if (m_bCerrando.load()) break;
    ExplorarSimbolo(i, m_simbolos[static_cast<std::size_t>(i)]);
    // Symbols whose series could not be loaded count as done too.
    ++m_nHechos;
  }
  if (!m_bCerrando.load()) Postar(0, -1, "", kExpRedibujarTodo);
  m_bEnMarcha = false;
}

void CExplorer::ExplorarSimbolo(int nFila, const Simbolo& s) {
  using namespace orv::grid;
  CAdmFuentesAbstract* fuentes = m_pAdmGrafico->GetAdmFuentes();
  double ultimo = YRB_SIN_VALOR;
  double anterior = YRB_SIN_VALOR;
  // Everything starts as missing, so whatever cannot be loaded or calculated ends as a blank cell.
  std::vector<double> valores(m_indicadores.size(), YRB_SIN_VALOR);
  if (fuentes != nullptr) {
    COleVariant mercado(s.mercado), codigo(s.codigo), vendor(s.vendor);
    const int nPrecios = fuentes->SolicitarFuente(mercado, codigo, m_nCompresion, m_nTipoCompresion, COleDateTime(),
                                                  COleDateTime(), vendor, -1, SERVIDOR_AUTOMATICO, TRUE);
    if (nPrecios >= 0) {
      // The symbol's last bar at or before the axis's last date (its bars are in date order).
      long total = 0;
      while (EsValor(fuentes->GetFecha(total, nPrecios))) ++total;
      // Walks back from the last bar to the first one not after the final date and time. With bars
      // dated 101, 102 and 103 and a final date of 102, barra goes from 2 to 1 and the previous
      // close comes from bar 0. It ends at -1 when there are no bars or all are later.
      long barra = total - 1;
      while (barra >= 0 && m_lFechaFinal > 0) {
        const long f = static_cast<long>(fuentes->GetFecha(barra, nPrecios));
        const long h = static_cast<long>(fuentes->GetHora(barra, nPrecios));
        if (f < m_lFechaFinal || (f == m_lFechaFinal && h <= m_lHoraFinal)) break;
        --barra;
      }
      if (barra >= 0) {
        ultimo = fuentes->GetCierre(barra, nPrecios);
        if (barra > 0) anterior = fuentes->GetCierre(barra - 1, nPrecios);
      }
      // Closing leaves this loop early but still reaches the release of the series below.
      for (std::size_t k = 0; k < m_indicadores.size() && !m_bCerrando.load(); ++k) {
        const Indicador& ind = m_indicadores[k];
        const int nInd = fuentes->SolicitarIndicador(ind.nIdCalculo, nPrecios, nPrecios, nullptr);
        if (nInd < 0) continue;
        // The chart's parameters must be in place before the calculation, which uses the series
        // just loaded for this symbol.
        fuentes->SetParametrosFuente(nInd, ind.parametros.get());
        fuentes->CalcularFuente(nInd, 0, 0, YRB_MODO_TOTAL);
        if (barra >= 0) valores[k] = fuentes->GetCierre(barra, nInd);
      }
      // Releasing the series releases the indicators it owns.
      fuentes->LiberarFuente(nPrecios);
    }
  }
  // A symbol interrupted by closing posts nothing, so no half-filled row appears.
  if (m_bCerrando.load()) return;
  // The row is added even when no data was found, which keeps row numbers equal to positions in
  // m_simbolos.
  Postar(0, nFila, "", kExpAnadirFila);
  Postar(0, nFila, s.codigo.GetString(), kExpTexto);
  Postar(1, nFila, s.nombre.GetString(), kExpTexto);
  Postar(2, nFila, Cifra(ultimo, s.nDecimales).GetString(), kExpTexto);
  CString var;
  // Percentage change over the previous bar: 110 after 100 gives 110 / 100 * 100 - 100 = 10. With
  // a single bar or a previous close of zero the cell stays blank.
  if (EsValor(ultimo) && EsValor(anterior) && anterior != 0.0) var = Cifra(ultimo / anterior * 100.0 - 100.0, 2);
  Postar(3, nFila, var.GetString(), kExpTexto);
  for (std::size_t k = 0; k < valores.size(); ++k)
    Postar(4 + static_cast<int>(k), nFila, Cifra(valores[k], 2).GetString(), kExpTexto);
  Postar(0, nFila, "", kExpRedibujar);
}
