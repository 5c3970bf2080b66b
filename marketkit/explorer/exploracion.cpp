// The explorer in a chart: the choice of the explorer, the scan of its symbols a step at a time on
// the GUI thread, the grid's update blocks and the live updates (explorer.h).
#include "explorer/explorer.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/fields.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/tablaev.h"
#include "chartengine/admfuentesabstract.h"
#include "explorer/explorergrid.h"
#include "grid/actualizacion.h"
#include "ui/core/wnd.h"
#include "ui/docview/view.h"
#include "utilkit/timetext.h"
#include "yrbcore/fallofuente.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <cstdint>

namespace {

// One request shared by all explorers: Inicializar empties it as it takes it, so a file named once
// is run by one explorer and the next one asks again. An explorer that already has its state
// doesn't touch it.
CString g_strArchivoSiguiente;

constexpr UINT_PTR kTemporizador = 1;

// A value that EsValor rejects gives empty text, so its cell stays blank instead of showing a
// number. Negative decimals count as 2.
CString Cifra(double v, int nDecimales) {
  CString t;
  if (EsValor(v)) t = PonPuntos(v, nDecimales < 0 ? 2 : nDecimales);
  return t;
}

// In the order in which Leer fills its first cells; the definition's columns follow from index 4.
// A heading added here needs its cell in Leer and the count below raised.
const char* const kColumnasFijas[] = {"Código", "Nombre", "Último", "Var. %"};
constexpr int kNumColumnasFijas = 4;

}  // namespace

// The window whose timer drives the explorer's steps.
class CVentanaPasosExplorer : public CWnd {
public:
  // A 1x1 popup that isn't shown: it exists to receive WM_TIMER, so the steps run from the message
  // loop of the thread that made it, between the user's own messages.
  explicit CVentanaPasosExplorer(CExplorer& explorer) : m_explorer(explorer) {
    CreateEx(0, nullptr, "Explorer", WS_POPUP, 0, 0, 1, 1, nullptr, 0);
  }
  ~CVentanaPasosExplorer() override {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
  }
  // Asking for the period already set returns at once, so repeated calls don't restart the timer
  // and put off its next step. 0 stops it.
  void Programar(UINT nMs) {
    if (GetSafeHwnd() == nullptr) return;
    if (nMs == m_nMs) return;
    KillTimer(kTemporizador);
    m_nMs = nMs;
    if (nMs > 0) SetTimer(kTemporizador, nMs);
  }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == kTemporizador) {
      // The timer repeats at the same pace until Programar changes it, so Paso has to ask for a
      // new pace, or 0, whenever its state changes.
      m_explorer.Paso();
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

private:
  CExplorer& m_explorer;
  UINT m_nMs = 0;
};

// The designer, and the temporary explorers that read files, pass no chart administrator: they get
// a grid but no state callbacks, and Inicializar refuses to run them.
CExplorer::CExplorer(CTableEVAbstract* tabla, CExplorerDoc* doc, CAdmGraficoAbstract* admGrafico)
    : m_pTabla(tabla), m_pDoc(doc), m_pAdmGrafico(admGrafico), m_pGrid(std::make_unique<CExplorerGrid>()) {
  if (m_pAdmGrafico != nullptr) {
    // What a chart keeps of its explorer travels with the grid's results.
    m_pGrid->SetEstado([this](tagESTADO_EXPLORER& e) {
      if (!m_bConEstado) return false;
      e = m_estado;
      return true;
    },
                       [this](const tagESTADO_EXPLORER& e) { TomarEstado(e); });
  }
}

// The entries are released while the chart administrator can still be reached. The callbacks
// capture this explorer, so they are taken off the grid before the members go.
CExplorer::~CExplorer() {
  Cerrar();
  m_pGrid->SetEstado(nullptr, nullptr);
}

void CExplorer::SetArchivoSiguiente(const CString& ruta) { g_strArchivoSiguiente = ruta; }

// ---- the explorer file ------------------------------------------------------------------------------

BOOL CExplorer::LeerArchivo(const CString& ruta) {
  // Everything is read into this local and copied to m_estado once both parts are complete: a file
  // that fails halfway leaves the explorer's earlier state as it was.
  tagESTADO_EXPLORER estado;
  try {
    CFile f(ruta.GetString(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    // The file holds the explorer first and its document after, so the two reads must keep this
    // order on the same archive. The project's name comes from the second.
    CExplorer leido(nullptr, nullptr, nullptr);
    leido.Serialize(ar);
    CExplorerDoc doc;
    doc.Serialize(ar);
    estado.proyecto = doc.GetNombreProyecto();
    estado.descripcion = leido.GetDescripcion();
    estado.definicion = leido.GetDefinicion();
    estado.archivo = ruta;
  } catch (CException* e) {
    e->Delete();
    CString texto;
    texto.Format("No se ha podido leer el explorer %s.", ruta.GetString());
    AfxMessageBox(texto, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_estado = estado;
  m_bConEstado = true;
  return TRUE;
}

void CExplorer::TomarEstado(const tagESTADO_EXPLORER& estado) {
  m_estado = estado;
  m_bConEstado = true;
  // Read back with the chart: it runs on once the chart is open.
  if (m_pAdmGrafico != nullptr && m_nEstado == kParado) {
    if (!m_pPasos) m_pPasos = std::make_unique<CVentanaPasosExplorer>(*this);
    m_nEstado = kEsperandoGrafico;
    ProgramarPaso(kPasoVivoMs);
  }
}

// 0 stands for no catalog, no project name, an unknown name or an item that isn't an indicator;
// Inicializar takes them all as "not built".
long CExplorer::IdCatalogo() const {
  CAdmCatalogo* catalogo = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmCatalogo() : nullptr;
  if (catalogo == nullptr || m_estado.proyecto.IsEmpty()) return 0;
  const tagITEMCATALOGO* item = catalogo->GetItemFromCodigo(m_estado.proyecto);
  return item != nullptr && item->Tipo == ITEM_TIPO_INDICADOR ? item->Id : 0;
}

// ---- the scan --------------------------------------------------------------------------------------------

void CExplorer::Postar(int nColumna, int nFila, const char* texto, int nOperacion) {
  using namespace orv::grid;
  // The counts change when a block is posted, not when the grid applies it. PrepararRejilla
  // depends on this: blocks may still be waiting in the queue when it works out what to delete.
  switch (nOperacion) {
    case kExpAnadirFila:
    case kExpInsertarFila: ++m_nFilasGrid; break;
    case kExpBorrarFila:
    case kExpBorrarFila2: --m_nFilasGrid; break;
    case kExpAnadirColumna: ++m_nColsGrid; break;
    case kExpBorrarColumna: --m_nColsGrid; break;
    default: break;
  }
  orv::grid::PostarBloque(m_hDestino, this, nColumna, nFila, texto, nOperacion);
}

void CExplorer::ProgramarPaso(UINT nMs) {
  if (m_pPasos) m_pPasos->Programar(nMs);
}

// Callers pass null when the user already knows why: the choice was cancelled, or LeerArchivo has
// shown its message. The removal is posted, not sent, so the panel isn't taken away while this
// explorer's methods are still on the stack.
void CExplorer::Quitar(const char* motivo) {
  if (motivo != nullptr && *motivo != '\0') AfxMessageBox(motivo, MB_OK | MB_ICONEXCLAMATION);
  // Results read back stay in view; otherwise the panel goes.
  if (m_pGrid->GetNumberRows() > 0 || m_pGrid->GetNumberCols() > 0) return;
  ::PostMessage(m_hDestino, WM_COMANDO_TABLA, static_cast<WPARAM>(kCodigoSinSerie),
                static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(this)));
}

BOOL CExplorer::Inicializar() {
  // A running scan isn't started twice; OnCambioCompresion therefore sets kParado before it calls
  // here.
  if (m_pAdmGrafico == nullptr || m_nEstado == kExplorando || m_nEstado == kVivo) return FALSE;
  if (m_hDestino == nullptr) {
    CView* vista = m_pAdmGrafico->GetVista();
    m_hDestino = vista != nullptr ? vista->GetSafeHwnd() : nullptr;
  }
  // Cleared so that an explorer stopped by Cerrar can be started again; while it is set, Paso does
  // nothing.
  m_bCerrando = FALSE;
  m_nEstado = kParado;
  if (!m_bConEstado) {
    CString ruta = g_strArchivoSiguiente;
    // Emptied before the file is read, so a file that can't be read isn't tried again by the next
    // explorer.
    g_strArchivoSiguiente.Empty();
    if (ruta.IsEmpty()) ruta = ElegirArchivo();
    if (ruta.IsEmpty() || !LeerArchivo(ruta)) {
      Quitar(nullptr);
      return FALSE;
    }
  }
  CString texto;
  m_lIdCalculo = IdCatalogo();
  CAdmFuentesAbstract* fuentes = m_pAdmGrafico->GetAdmFuentes();
  if (m_lIdCalculo <= 0 || fuentes == nullptr) {
    texto.Format("El explorer «%s» no está compilado: ábralo con «Programación > Modificar Explorer» y acéptelo.",
                 m_estado.proyecto.GetString());
    Quitar(texto);
    return FALSE;
  }
  std::shared_ptr<CAdmSimbolos> simbolos = m_pAdmGrafico->GetAdmSimbolos();
  const std::vector<tagSIMBOLO> registros = m_estado.definicion.Simbolos(simbolos.get());
  if (registros.empty()) {
    texto.Format("El explorer «%s» no nombra ningún símbolo que exista.", m_estado.proyecto.GetString());
    Quitar(texto);
    return FALSE;
  }
  // Entries of an earlier scan are released before the list is filled again; it also puts
  // m_nSiguiente back to 0.
  Liberar();
  for (const tagSIMBOLO& r : registros) {
    Simbolo s;
    s.registro = r;
    s.codigo = orv::GetTextField(r.Codigo);
    // Decimals outside 0 to 10 are replaced by 2, since Leer formats the close with them.
    s.nDecimales = r.Decimales >= 0 && r.Decimales <= 10 ? r.Decimales : 2;
    m_simbolos.push_back(s);
  }
  // The chart's compression; a chart without series: days.
  if (m_pAdmGrafico->GetNumDatasGraficos() > 0) {
    // Kept for the whole scan, so every symbol is requested in the same compression, and compared
    // by OnCambioCompresion to tell a real change.
    m_nCompresion = m_pAdmGrafico->GetCompresionEV();
    m_nTipoCompresion = m_pAdmGrafico->GetTipoCompresionEV();
  } else {
    m_nCompresion = 1;
    m_nTipoCompresion = COMPRESION_DIAS;
  }
  // A failure left from the last run would make Preparar skip the indicator for every symbol.
  m_strFallo.Empty();
  PrepararRejilla();
  m_nSiguiente = 0;
  m_nEstado = kExplorando;
  if (!m_pPasos) m_pPasos = std::make_unique<CVentanaPasosExplorer>(*this);
  ProgramarPaso(kPasoExplorandoMs);
  return TRUE;
}

void CExplorer::PrepararRejilla() {
  using namespace orv::grid;
  // What the grid holds when every block posted before is applied (results read back, an earlier
  // scan) goes first.
  if (m_nFilasGrid == 0 && m_nColsGrid == 0) {
    m_nFilasGrid = static_cast<int>(m_pGrid->GetNumberRows());
    m_nColsGrid = m_pGrid->GetNumberCols();
  }
  while (m_nFilasGrid > 0) Postar(0, m_nFilasGrid - 1, "", kExpBorrarFila);
  while (m_nColsGrid > 0) Postar(m_nColsGrid - 1, -1, "", kExpBorrarColumna);
  int col = 0;
  // A column takes two blocks, one that adds it and one that writes its heading at row -1. With
  // two columns in the definition, col runs from 0 to 5.
  auto titulo = [&](const char* t) {
    Postar(col, -1, t, kExpAnadirColumna);
    Postar(col, -1, t, kExpTexto);
    ++col;
  };
  for (const char* c : kColumnasFijas) titulo(c);
  for (const tagCOLUMNA_EXPLORER& c : m_estado.definicion.columnas) titulo(c.titulo.GetString());
  Postar(0, -1, "", kExpRedibujarTodo);
}

void CExplorer::Paso() {
  if (m_bCerrando) return;
  switch (m_nEstado) {
    case kEsperandoGrafico:
      // Results read back: the chart must be open (not being restored) before the scan runs on.
      if (m_pAdmGrafico == nullptr || m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_CARGANDO) return;
      // Stopped before Inicializar is called, because it may open a message box, whose loop goes
      // on delivering timer messages: a step arriving then finds kParado and does nothing.
      // Inicializar sets its own pace if the scan starts.
      m_nEstado = kParado;
      ProgramarPaso(0);
      Inicializar();
      return;
    case kExplorando: {
      // The change to live takes a step of its own: with 3 symbols, the first three steps prepare
      // them and the fourth comes here.
      if (m_nSiguiente >= m_simbolos.size()) {
        m_nEstado = kVivo;
        Postar(0, -1, "", orv::grid::kExpRedibujarTodo);
        ProgramarPaso(kPasoVivoMs);
        return;
      }
      // The index moves on before the symbol is prepared, so one whose series can't be had is
      // passed over, not tried again at each step.
      Preparar(m_simbolos[m_nSiguiente++]);
      return;
    }
    case kVivo:
      for (Simbolo& s : m_simbolos) {
        if (m_bCerrando || m_nEstado != kVivo) return;
        if (!s.bSucio) continue;
        // Cleared before the calculation, so a tick that arrives during it marks the symbol again
        // for the next step.
        s.bSucio = false;
        Actualizar(s);
      }
      return;
    default: return;
  }
}

void CExplorer::Preparar(Simbolo& s) {
  CAdmFuentesAbstract* fuentes = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  if (fuentes == nullptr) return;
  COleVariant mercado(orv::GetTextField(s.registro.Mercado)), codigo(s.codigo),
      vendor(orv::GetTextField(s.registro.DataVendor));
  // A negative index means there is no series. The symbol then keeps no row, and OnTicks passes it
  // over because nPrecios isn't set.
  s.nPrecios = fuentes->SolicitarFuente(mercado, codigo, m_nCompresion, m_nTipoCompresion, COleDateTime(),
                                        COleDateTime(), vendor, -1, SERVIDOR_AUTOMATICO, FALSE);
  CFuenteDatos* serie = s.nPrecios >= 0 ? fuentes->GetFuente(s.nPrecios) : nullptr;
  if (serie == nullptr) return;
  // The symbol's bars are its own: not those of the chart's axis.
  serie->SetEspacioVirtual(nullptr);
  // After a first failure no more indicators are requested: the remaining symbols get their prices
  // but can't meet the condition, so they add no rows.
  if (serie->GetTotalDatos(0) > 0 && m_strFallo.IsEmpty()) {
    s.nCalculo = fuentes->SolicitarIndicador(static_cast<int>(m_lIdCalculo) * 1000, s.nPrecios, s.nPrecios, nullptr);
    if (CFuenteDatos* calculo = s.nCalculo >= 0 ? fuentes->GetFuente(s.nCalculo) : nullptr) {
      calculo->SetEspacioVirtual(nullptr);
      // Bars count from 0: a series of 250 is calculated from 0 to 249.
      calculo->PreCalcular(0, serie->GetTotalDatos(0) - 1, YRB_MODO_TOTAL);
    }
  }
  // Cerrar empties the list that s belongs to, so s must not be touched once the closing flag is
  // set.
  if (!m_bCerrando) Leer(s);
}

void CExplorer::Actualizar(Simbolo& s) {
  CAdmFuentesAbstract* fuentes = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  CFuenteDatos* serie = fuentes != nullptr && s.nPrecios >= 0 ? fuentes->GetFuente(s.nPrecios) : nullptr;
  if (serie == nullptr) return;
  const long total = serie->GetTotalDatos(0);
  CFuenteDatos* calculo = s.nCalculo >= 0 ? fuentes->GetFuente(s.nCalculo) : nullptr;
  // The last two bars, so that a bar just closed by a new one is calculated again with it. With
  // 250 bars, 248 and 249; with one, bar 0 alone.
  if (calculo != nullptr && total > 0) calculo->PreCalcular(std::max(0L, total - 2), total - 1, YRB_MODO_TIEMPOREAL);
  if (!m_bCerrando) Leer(s);
}

void CExplorer::Leer(Simbolo& s) {
  using namespace orv::grid;
  CAdmFuentesAbstract* fuentes = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  CFuenteDatos* serie = fuentes != nullptr && s.nPrecios >= 0 ? fuentes->GetFuente(s.nPrecios) : nullptr;
  CFuenteDatos* calculo = fuentes != nullptr && s.nCalculo >= 0 ? fuentes->GetFuente(s.nCalculo) : nullptr;
  // -1 when there is no series or it has no bars; the reads below are skipped and the price cells
  // stay empty.
  const long barra = serie != nullptr ? serie->GetTotalDatos(0) - 1 : -1;
  std::vector<CString> celdas{s.codigo, orv::GetTextField(s.registro.Nombre), CString(), CString()};
  bool cumple = false;
  if (barra >= 0) {
    const double ultimo = serie->GetDatos(static_cast<int>(barra), CAMPO_CIERRE, 0).GetDouble();
    celdas[2] = Cifra(ultimo, s.nDecimales);
    if (barra > 0) {
      const double anterior = serie->GetDatos(static_cast<int>(barra - 1), CAMPO_CIERRE, 0).GetDouble();
      // A close of 105 after 100 gives 105 / 100 * 100 - 100 = 5. The first bar has none before
      // it, and a previous close of 0 would divide by zero, so both leave the cell empty.
      if (EsValor(ultimo) && EsValor(anterior) && anterior != 0.0) celdas[3] = Cifra(ultimo / anterior * 100.0 - 100.0, 2);
    }
  }
  if (calculo != nullptr) {
    // A calculation that failed stops the scan's requests: its report was shown once.
    const CString fallo = orv::FalloFuente(calculo);
    if (!fallo.IsEmpty() && m_strFallo.IsEmpty()) m_strFallo = fallo;
    if (barra >= 0 && calculo->GetTotalLineas() > 0) {
      cumple = calculo->GetDatos(static_cast<int>(barra), CAMPO_CIERRE, 0).GetDouble() == 1.0;
      for (std::size_t k = 0; k < m_estado.definicion.columnas.size(); ++k)
        celdas.push_back(Cifra(calculo->GetDatos(static_cast<int>(barra), CAMPO_CIERRE, static_cast<int>(k) + 1).GetDouble(), 2));
    }
  }
  // Without a calculation the row would have four cells; the empty ones keep each cell under its
  // heading.
  celdas.resize(kNumColumnasFijas + m_estado.definicion.columnas.size());
  // Its row: the rows of the symbols before it that meet the condition.
  int fila = 0;
  // The flags of the other symbols match the rows already posted, so counting them gives the
  // position. If A and C of A, B, C have rows and B comes in, it counts A and is inserted at row
  // 1, before C.
  for (const Simbolo& otro : m_simbolos) {
    if (&otro == &s) break;
    if (otro.bCumple) ++fila;
  }
  if (s.bCumple && !cumple) {
    Postar(0, fila, "", kExpBorrarFila);
    Postar(0, -1, "", kExpRedibujarTodo);
  } else if (cumple) {
    const bool nueva = !s.bCumple;
    if (nueva) Postar(0, fila, "", kExpInsertarFila);
    // A new row starts blank and gets every cell; a row already there gets just the cells whose
    // text differs from what was last posted.
    for (std::size_t c = 0; c < celdas.size(); ++c)
      if (nueva || c >= s.celdas.size() || s.celdas[c] != celdas[c])
        Postar(static_cast<int>(c), fila, celdas[c].GetString(), kExpTexto);
    Postar(0, nueva ? -1 : fila, "", nueva ? kExpRedibujar : kExpRedibujarFila);
  }
  // Stored last, as the comparisons above need the earlier values. The cells of a symbol without a
  // row are kept too, for GetResultados.
  s.bCumple = cumple;
  s.celdas = celdas;
}

void CExplorer::Liberar() {
  CAdmFuentesAbstract* fuentes = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  // Releasing a series releases the calculations on it.
  if (fuentes != nullptr)
    for (const Simbolo& s : m_simbolos)
      if (s.nPrecios >= 0) fuentes->LiberarFuente(s.nPrecios);
  // The rows already posted aren't deleted here; the next PrepararRejilla removes them by its
  // counts.
  m_simbolos.clear();
  m_nSiguiente = 0;
}

// The flag and the timer go first, so no step starts on entries being released. Calling it again
// is harmless: the destructor does so after an explicit close, with the list already empty.
void CExplorer::Cerrar() {
  m_bCerrando = TRUE;
  ProgramarPaso(0);
  m_pPasos.reset();
  Liberar();
  m_nEstado = kParado;
}

// Ticks just mark the symbol, so many of them between two live steps cost one calculation. Marks
// made during the scan wait until it is live; a symbol not yet requested needs none, since
// Preparar will read its bars.
void CExplorer::OnTicks(const CArrayTick& ticks) {
  if (m_nEstado != kVivo && m_nEstado != kExplorando) return;
  for (INT_PTR i = 0; i < ticks.GetSize(); ++i)
    for (Simbolo& s : m_simbolos)
      if (s.nPrecios >= 0 && s.codigo.CompareNoCase(ticks[i].Simbolo.GetString()) == 0) s.bSucio = true;
}

void CExplorer::OnCambioCompresion() {
  if (m_pAdmGrafico == nullptr || (m_nEstado != kVivo && m_nEstado != kExplorando)) return;
  // A chart left without series keeps the scan in the compression it had.
  if (m_pAdmGrafico->GetNumDatasGraficos() <= 0) return;
  if (m_pAdmGrafico->GetCompresionEV() == m_nCompresion && m_pAdmGrafico->GetTipoCompresionEV() == m_nTipoCompresion)
    return;
  Liberar();
  m_nEstado = kParado;
  // The state is already held, so the same explorer is scanned again without asking for a file.
  Inicializar();
}

CString CExplorer::GetInfo() const {
  if (!m_bConEstado) return "Explorer";
  CString t;
  const CString nombre = m_estado.proyecto;
  // A failure is told before any progress or count, whatever the state.
  if (!m_strFallo.IsEmpty()) {
    t.Format("Explorer «%s»: %s", nombre.GetString(), m_strFallo.GetString());
    return t;
  }
  const int total = static_cast<int>(m_simbolos.size());
  if (m_nEstado == kExplorando) {
    t.Format("Explorer «%s»: explorando %d de %d", nombre.GetString(), static_cast<int>(m_nSiguiente), total);
  } else if (m_nEstado == kVivo) {
    int cumplen = 0;
    for (const Simbolo& s : m_simbolos) cumplen += s.bCumple ? 1 : 0;
    // Trim changes the string it is called on, so it works on a copy.
    if (CString(m_estado.definicion.condicion).Trim().IsEmpty())
      t.Format("Explorer «%s»: %d símbolos", nombre.GetString(), total);
    else
      t.Format("Explorer «%s»: %d de %d símbolos cumplen la condición", nombre.GetString(), cumplen, total);
  } else {
    t.Format("Explorer «%s»", nombre.GetString());
  }
  return t;
}

// Symbols that don't meet the condition are included; those the scan hasn't reached have no cells
// yet.
std::vector<CExplorer::tagRESULTADO> CExplorer::GetResultados() const {
  std::vector<tagRESULTADO> r;
  for (const Simbolo& s : m_simbolos) r.push_back({s.codigo, s.bCumple, s.celdas});
  return r;
}
