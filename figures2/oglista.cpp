/*
 * Puts a table of live quotes inside a chart as a panel: a feed object and its grid window are
 * built on first use and linked to the chart's data. Mouse and key events reach the panel from the
 * chart, go to the tracker that moves and sizes it, and are then forwarded to the grid's child
 * windows. Opening and saving choose between a table file and the chart document by whether the
 * name has a folder; the command string can also carry the table itself. Property pages work on
 * copies of the grid's settings, written back on acceptance. GetLista() is null until Inicializate
 * has run.
 */
#include "figures2/oglista.h"

#include "base/archive.h"
#include "base/file.h"
#include "base/regmsg.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/registrosgrafico.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/admgrafico.h"
#include "figures2/base64.h"
#include "grid/qvscrollbar.h"
#include "grid/ugctrl.h"
#include "propertyeditor/editorpropiedades.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"
#include "ui/docview/view.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_DYNAMIC(COGLista, COGPanelGrid)

const UINT COGLista::REGMSG_MGFX_CONTROL = RegisterWindowMessage("RegMsg_MultiGraphView_Command");

namespace {

// The folder part of a table's name: nonzero for a path, zero for a bare name.
bool TieneCarpeta(const CString& nombre) { return std::max(nombre.ReverseFind('/'), nombre.ReverseFind('\\')) >= 0; }

// The name an unnamed table is stored under in its chart's document until the document gives it
// one of its own: the temporary-file name of "." with prefix "kov" and unique number 1, without
// its folder.
constexpr const char* kNombreProvisional = "kov1.tmp";

}  // namespace

namespace orv::lista {

// Compares field by field rather than as raw memory, because the bytes after the terminator of
// lfFaceName may differ between two equal fonts. strncmp stops at that terminator, and the size
// bounds it when the name fills the whole array.
bool MismaFuente(const LOGFONT& a, const LOGFONT& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::strncmp(a.lfFaceName, b.lfFaceName, sizeof(a.lfFaceName)) == 0;
}

}  // namespace orv::lista

// Only hands its arguments to the base; the table and its grid come later, from InitInstance or
// Inicializate. The last argument is not used here, since the registered factory has already
// turned it into bTamanoUsuario.
COGLista::COGLista(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                   int bTamanoUsuario, CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                   int)
    : COGPanelGrid(pRect, pVentana, pAdmGrafico, bTamanoUsuario, pFuente, pPadre, pEscala) {}

// Takes the window down before the table, since the grid is reached through the table's m_pLista.
COGLista::~COGLista() {
  // The feed object deletes the grid, which withdraws its codes through the links still in place.
  CTablaConTicks* tabla = m_pTabla;
  // Cleared before anything is destroyed, so a call that comes back into the panel meanwhile gets
  // null from GetLista() and returns early instead of using a half-destroyed grid.
  m_pTabla = nullptr;
  if (tabla != nullptr) {
    if (CListaTick* lista = tabla->m_pLista; lista != nullptr && lista->GetSafeHwnd() != nullptr)
      lista->DestroyWindow();
    delete tabla;
  }
}

// The grid is not kept in a member of its own: it is looked up through the table, so clearing
// m_pTabla makes both vanish at once. Callers test for null, and those needing a window also test
// GetSafeHwnd(), because the grid object can exist without one.
CListaTick* COGLista::GetLista() const { return m_pTabla != nullptr ? m_pTabla->m_pLista : nullptr; }

CQV_Grid* COGLista::GetGridPanel() const { return GetLista(); }

// ---- creation ----------------------------------------------------------------------------------------------

int COGLista::InitInstance() {
  // Inicializate returns nothing, so success is read from the pointer it leaves. A repeated call
  // finds the table already there and just answers 1.
  if (m_pTabla == nullptr) Inicializate();
  return m_pTabla != nullptr ? 1 : 0;
}

// Builds the table and the grid once; later calls return at once. The order matters: the grid's
// constructor takes the table, and m_pLista must be set before OnInitialUpdate, which fetches the
// grid through GetLista() and uses it without a null test.
void COGLista::Inicializate() {
  if (m_pTabla != nullptr) return;
  // The tables the chart holds: the data-server client may swap its own meanwhile.
  std::shared_ptr<CAdmSimbolos> simbolos = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmSimbolos() : nullptr;
  std::shared_ptr<CAdmMercados> mercados = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmMercados() : nullptr;
  std::shared_ptr<CAdmDataVendor> vendors = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmDataVendor() : nullptr;
  m_pTabla = new CTablaConTicks(vendors, mercados, simbolos);
  auto* lista = new CListaTick(m_pTabla, m_pAdmGrafico);
  m_pTabla->m_pLista = lista;
  // A panel sized by the user starts silent whatever mode was asked for; otherwise the mode kept
  // by SetModoSilencio before the grid existed is applied now.
  lista->SetModoSilencio(m_bTamanoUsuario != 0 ? 1 : m_nModoSilencio);
  OnInitialUpdate();
}

// Links the table to its data, creates the grid window in its starting rectangle and only then
// initialises the table. Without a chart window no grid window is created, which is why the
// handlers test GetSafeHwnd().
void COGLista::OnInitialUpdate() {
  CListaTick* lista = GetLista();
  // The panel's real-time link delivers to the table, and the chart's to the panel: registrations
  // and searches go up to the data-server client, ticks and search answers come down.
  AddLink(m_pTabla, 0);
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->AddLink(this, 0);
  const bool diferida = m_pAdmGrafico != nullptr && m_pAdmGrafico->IsDisposicionDiferida();
  // Set before CreateGrid, so the grid is already silent when its window appears. With a deferred
  // layout the silence ends at the bottom of this method; for a chart that is loading it lasts
  // until SetCommand or SetModoSilencio lifts it.
  if (diferida || (m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_CARGANDO))
    lista->SetModoSilencio(1);
  const bool colocado = m_bTamanoUsuario != 0 || diferida;
  // Three cases: a panel neither sized by the user nor deferred starts maximised; a deferred one
  // starts empty, even if the user sized it, and is placed later; any other starts in its restored
  // rectangle.
  CRect inicio = !colocado ? RectMaximizado(INT_MIN) : diferida ? CRect() : RectRestaurado();
  if (CWnd* grafico = GetVentanaGrafico()) {
    lista->CreateGrid(WS_VISIBLE | WS_BORDER, inicio, grafico, kIdGrid);
    if (!colocado) Maximizar();
    PrepararVentanaGrid();
    // The in-cell editor draws through the chart's device context too.
    if (CQV_Edit* editor = lista->GetKitEdit()) {
      const LPARAM ventana = m_pVentana != nullptr ? static_cast<LPARAM>(m_pVentana->GetHandle()) : 0;
      // The chart's manager is the context the two static callbacks receive, since they have no
      // panel to work from. The window handle is 0 when the panel has no pane.
      editor->SetParamCallBack(static_cast<void*>(m_pAdmGrafico), ventana, ventana);
      editor->SetCallBackDC(1, &COGPanelGrid::GetDCCallBack, &COGPanelGrid::ReleaseDCCallBack);
    }
  } else if (!colocado) {
    Maximizar();
  }
  m_pTabla->Inicializate();
  if (diferida) lista->SetModoSilencio(0);
  // A maximised panel shows no tracker even when selected, as it fills its area and is not to be
  // moved or sized. OnLButtonDown applies the same rule.
  m_pTrackerPanel->SetSeleccionar(GetSeleccionado() && !m_bMaximizada, 0, nullptr);
}

// ---- the lent DC ---------------------------------------------------------------------------------------------

// ---- geometry ----------------------------------------------------------------------------------------------------

// ---- names and modes ------------------------------------------------------------------------------------------

void COGLista::SetModoSilencio(int nModo) {
  // Kept even when there is no grid yet, so that Inicializate can apply it on creation.
  m_nModoSilencio = nModo;
  if (CListaTick* lista = GetLista()) lista->SetModoSilencio(nModo);
}

// Gives the table's name for display: "datos/lista.tab" becomes "lista". A table without a name
// answers with the name of the panel object.
CString COGLista::GetNombreTabla() {
  CListaTick* lista = GetLista();
  CString nombre = lista != nullptr ? lista->GetNombreTabla() : CString();
  // Without its folder and its extension.
  const int barra = std::max(nombre.ReverseFind('/'), nombre.ReverseFind('\\'));
  if (barra >= 0) nombre = nombre.Mid(barra + 1);
  // The test is for a position above 0, not 0 itself, so a name that begins with its only dot,
  // such as ".tab", stays whole instead of becoming empty.
  if (const int punto = nombre.ReverseFind('.'); punto > 0) nombre = nombre.Left(punto);
  return nombre.IsEmpty() ? GetNombre() : nombre;
}

// Loads a table by name: a name with a folder is a file, read by the grid directly, and a bare
// name is looked up in the chart's document through a message to the chart window. For a file the
// result is the grid's own; for a bare name, 1 says that the request was sent.
int COGLista::Open(CString strNombre) {
  CListaTick* lista = GetLista();
  if (m_pTabla == nullptr || lista == nullptr) return 0;
  // Set before the load is tried, so from here on a kCodigoAbrir request from the grid no longer
  // brings up the open dialog.
  m_bTablaDada = 1;
  m_strNombreTabla = strNombre;
  const bool archivo = TieneCarpeta(strNombre);
  lista->SetAlmacenadoEnGrafico(archivo ? 0 : 1);
  if (archivo) return lista->CargarTabla(strNombre);
  // A bare name is a stream of the chart document's own storage, read by the grid itself.
  CWnd* grafico = GetVentanaGrafico();
  if (grafico == nullptr) return 0;
  // The request lives on the stack and is passed by address. That works because SendMessage
  // returns only after the window has handled it; a posted message would find the block gone.
  tagBLOQUE_OBJETO peticion;
  peticion.strNombre = strNombre;
  peticion.pObjeto = lista;
  peticion.bNuevoNombre = 0;
  grafico->SendMessage(REGMSG_MGFX_CONTROL, orv::lista::kAbrirEnDocumento,
                       reinterpret_cast<LPARAM>(&peticion));
  // Set again once the request has been handled, so the table counts as stored in the chart
  // whatever the reading left in the flag.
  lista->SetAlmacenadoEnGrafico(1);
  return 1;
}

// The name goes in and comes out: when the table goes to the chart's document, the document may
// store it under another name, and the caller must keep the one it finds in *pNombre afterwards.
// The rule that tells a file from a document entry is the same as in Open.
int COGLista::Save(CString* pNombre, int bNuevoNombre) {
  CListaTick* lista = GetLista();
  if (m_pTabla == nullptr || lista == nullptr || pNombre == nullptr) return 0;
  if (TieneCarpeta(*pNombre)) {
    // A table file whose changes the user declined stays as it is.
    if (lista->GetConservarArchivo() && *pNombre == lista->GetNombreTabla()) return 1;
    return lista->GrabarTabla(*pNombre);
  }
  CWnd* grafico = GetVentanaGrafico();
  if (grafico == nullptr) return 0;
  tagBLOQUE_OBJETO peticion;
  peticion.strNombre = *pNombre;
  peticion.pObjeto = lista;
  // Tells the document whether it may give the table a new name; CrearCommand passes 1 when the
  // chart is being saved.
  peticion.bNuevoNombre = bNuevoNombre;
  grafico->SendMessage(REGMSG_MGFX_CONTROL, orv::lista::kGuardarEnDocumento,
                       reinterpret_cast<LPARAM>(&peticion));
  *pNombre = peticion.strNombre;
  return 1;
}

int COGLista::NuevaMacroTabla(CString strNombre, SAFEARRAY* pParametros) {
  if (CListaTick* lista = GetLista()) lista->CrearMacro(strNombre, pParametros);
  return 0;
}

// Serialises the grid into a byte vector, the counterpart of LoadInMem. Without a grid, or with
// nothing written, the vector is empty.
std::vector<BYTE> COGLista::SaveInMem() {
  std::vector<BYTE> bytes;
  CListaTick* lista = GetLista();
  if (lista == nullptr) return bytes;
  CMemFile archivo(4096);
  {
    CArchive ar(&archivo, CArchive::store, 4096);
    lista->Serialize(ar);
    // Closing flushes the archive's buffer into the memory file. Until then the last bytes, fewer
    // than 4096, may be missing from the file and from its length.
    ar.Close();
  }
  // Read before Detach, which takes the buffer away from the file and leaves it with no length.
  const auto largo = static_cast<std::size_t>(archivo.GetLength());
  // After Detach the buffer belongs to the caller. CMemFile allocates it with the malloc family,
  // so it is released with free, not delete.
  BYTE* datos = archivo.Detach();
  if (datos != nullptr) {
    bytes.assign(datos, datos + largo);
    free(datos);
  }
  return bytes;
}

// Reads a table saved by SaveInMem into the existing grid. FALSE means that there is no grid, that
// reading threw, or that the grid itself judged the data incorrect.
BOOL COGLista::LoadInMem(const std::vector<BYTE>& bytes) {
  CListaTick* lista = GetLista();
  if (lista == nullptr) return FALSE;
  // The grid reads the whole table into an image of its own before it takes its place, so a table
  // that does not read leaves the one shown.
  std::vector<BYTE> copia = bytes;
  // The file works directly on the copy's memory without owning it, so the copy is declared first
  // and outlives it. The copy is needed because CMemFile takes a writable buffer and the argument
  // is const.
  CMemFile archivo(copia.data(), static_cast<UINT>(copia.size()));
  try {
    CArchive ar(&archivo, CArchive::load, 4096);
    lista->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers and have to be released with Delete(); the standard
    // ones caught below need no such step.
    e->Delete();
    return FALSE;
  } catch (const std::exception&) {
    return FALSE;
  }
  // Reading to the end without an exception is not enough: the grid's own flag has the last word.
  return lista->GetFicheroCorrecto() ? TRUE : FALSE;
}

// ---- command string ----------------------------------------------------------------------------------------

CString COGLista::GetCommand() { return CObjetoGrafico::GetCommand() + CrearCommand(); }

// Writes the panel's state and rectangle, then the table in one of two forms. While the chart is
// being saved, the table goes to its document and only its name is written here; at other times
// its whole content travels in the string, which then needs no document to be read back.
CString COGLista::CrearCommand() {
  using namespace orv::lista;
  CCmdGenerator cmd;
  cmd.Add(kCampoMaximizada, m_bMaximizada);
  cmd.Add(kCampoIzquierda, m_rectPanel.left);
  cmd.Add(kCampoArriba, m_rectPanel.top);
  cmd.Add(kCampoDerecha, m_rectPanel.right);
  cmd.Add(kCampoAbajo, m_rectPanel.bottom);
  CListaTick* lista = GetLista();
  CString nombre = lista != nullptr ? lista->GetNombreTabla() : CString();
  // Save needs a name without a folder to send the table to the document, so a table that has none
  // gets the provisional one.
  if (nombre.IsEmpty()) nombre = kNombreProvisional;
  if (m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_ALMACENANDO) {
    // Must come before the name is added, because the document may replace it; the string and
    // m_strNombreTabla then both hold the name actually used.
    Save(&nombre, 1);
    m_strNombreTabla = nombre;
    cmd.Add(kCampoNombreTabla, nombre);
  } else {
    const std::vector<BYTE> bytes = SaveInMem();
    // The serialised table is binary, so it is written as Base64 text to fit into a command
    // string.
    cmd.Add(kCampoTabla, CString(orv::base64::Codificar(bytes).c_str()));
  }
  return cmd.GetCommand();
}

// Restores what CrearCommand wrote. The fields are all collected first and acted on afterwards, so
// the outcome does not depend on their order in the string: first the rectangle and state, then
// the table.
void COGLista::SetCommand(CString strCommand) {
  using namespace orv::lista;
  CObjetoGrafico::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  CString id, valor, tabla;
  BOOL hayTabla = FALSE;
  // Starts from the current rectangle, so a side missing from the string keeps its value.
  CRect r = m_rectPanel;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    // Converted for each field, text ones included; the two table fields ignore the number and use
    // the text.
    const LONG n = orv::AtoL(valor.GetString());
    switch (orv::AtoI(id.GetString())) {
      case kCampoMaximizada: m_bMaximizada = n != 0 ? 1 : 0; break;
      case kCampoIzquierda: r.left = n; break;
      case kCampoArriba: r.top = n; break;
      case kCampoDerecha: r.right = n; break;
      case kCampoAbajo: r.bottom = n; break;
      case kCampoNombreTabla: m_strNombreTabla = valor; break;
      case kCampoTabla:
        tabla = valor;
        hayTabla = TRUE;
        break;
      default: break;
    }
  }
  m_rectPanel = r;
  CListaTick* lista = GetLista();
  // Ends the silence OnInitialUpdate set while the chart was loading.
  if (lista != nullptr) lista->SetModoSilencio(0);
  ColocarGrid(m_bMaximizada ? RectMaximizado(INT_MIN) : RectRestaurado(), TRUE);
  // Embedded content wins over a name. If it cannot be read, the error is logged and the named
  // table is not tried in its place.
  if (hayTabla) {
    // The length is given explicitly, so the text is not scanned for its end. The result is empty
    // when the text is not valid Base64, which is told apart below from valid text holding a bad
    // table.
    const auto bytes = orv::base64::Decodificar(std::string_view(tabla.GetString(), tabla.GetLength()));
    if (!bytes) {
      TRACE_ERROR("La tabla guardada en el gráfico no se pudo leer: su texto está dañado.");
    } else if (!LoadInMem(*bytes)) {
      TRACE_ERROR("La tabla guardada en el gráfico no se pudo leer: sus datos están incompletos o dañados.");
    }
  } else if (!m_strNombreTabla.IsEmpty()) {
    Open(m_strNombreTabla);
  }
  // OnInitialUpdate maximises a panel that was neither sized by the user nor deferred, so one
  // whose command says it is not maximised has to be restored explicitly.
  if (!m_bMaximizada && !m_bTamanoUsuario) Restaurar();
}

// ---- painting ---------------------------------------------------------------------------------------------------

void COGLista::Pintar(CDC* pDC, int, int) {
  CListaTick* lista = GetLista();
  if (pDC == nullptr || lista == nullptr || lista->GetSafeHwnd() == nullptr) return;
  // Paired with RestoreDC at the end, so whatever the grid, the tracker or the printing code
  // selects into the DC does not leak into the next object painted.
  const int estado = pDC->SaveDC();
  if (IsPrinting() || pDC->IsPrinting()) {
    // Printing: the grid stands a moment where the page has it, and is painted there through the
    // chart's printing DC, then goes back.
    CRect real;
    GetRect(&real);
    // Stays equal to the real rectangle when there is no print context, and the grid is then
    // painted where it stands.
    CRect pagina = real;
    if (CPrintGDI* impresion = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetPrintGDI() : nullptr)
      impresion->RealToVirtual(&pagina, true);
    lista->MoveWindow(&pagina, TRUE);
    lista->MoveWindow(&real, TRUE);
  } else {
    lista->Pintar(pDC);
    // Drawn after the grid so that its handles lie on top; an open cell editor is repainted last,
    // or the grid just painted would cover it.
    m_pTrackerPanel->DrawRectTracker(pDC);
    if (lista->IsEditing()) {
      if (CUGEditBase* editor = lista->GetEditCtrl()) editor->Repintar();
    }
  }
  pDC->RestoreDC(estado);
}

// The panel has no highlight of its own. This only brings an open cell editor back to the top
// after the chart has been painted over, and does nothing when the highlight is being removed.
void COGLista::OnHighLight(CDC*, int bSuprimir, int, int) {
  CListaTick* lista = GetLista();
  if (bSuprimir || lista == nullptr || lista->GetSafeHwnd() == nullptr || !lista->IsEditing()) return;
  if (CUGEditBase* editor = lista->GetEditCtrl()) editor->Repintar();
}

// ---- the mouse ------------------------------------------------------------------------------------------------------

int COGLista::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr) return 0;
  CTrackerBasico* t = m_pTrackerPanel;
  // Drawn by the user: the tracker pulls the rectangle out from the press until the release.
  if (GetDibujando()) return 1;
  // The tracker has first claim on the press. If it does not take it, a press inside the grid
  // selects the panel and gives the grid the focus; a press taken by neither deselects the panel.
  int resultado = PulsarTracker(nFlags, point, pDC, lParam);
  BOOL tomado = resultado != 0;
  if (!tomado && PtEnGrid(point)) {
    lista->SetFocus();
    SetSeleccionado(1);
    tomado = TRUE;
    resultado = 1;
  }
  if (tomado) {
    // The cell editor lies over the cells, so a press inside it goes to the editor alone; sent on
    // to the cells as well, it would act on the cell underneath.
    CWnd* editor = lista->IsEditing() ? lista->GetEditCtrl() : nullptr;
    if (editor != nullptr && RectEnGrafico(editor).PtInRect(point)) {
      Enviar(editor, WM_LBUTTONDOWN, nFlags, point);
    } else {
      EnviarSiDentro(lista->m_CUGGrid, WM_LBUTTONDOWN, nFlags, point);
      // Remembers which heading took the press, so that OnMouseMove and OnLButtonUp keep serving
      // it when the pointer leaves it during a drag.
      if (EnviarSiDentro(lista->m_CUGTopHdg, WM_LBUTTONDOWN, nFlags, point)) m_bCapturaCabecera = 1;
      if (EnviarSiDentro(lista->m_CUGSideHdg, WM_LBUTTONDOWN, nFlags, point)) m_bCapturaLateral = 1;
      if (EnviarSiDentro(lista->m_CUGCnrBtn, WM_LBUTTONDOWN, nFlags, point)) m_bCapturaEsquina = 1;
      EnviarSiDentro(lista->m_CUGHScroll, WM_LBUTTONDOWN, nFlags, point);
      EnviarSiDentro(lista->m_CUGVScroll, WM_LBUTTONDOWN, nFlags, point);
    }
  } else {
    CObjetoGrafico::SetSeleccionado(0);
  }
  t->SetSeleccionar(GetSeleccionado() && !m_bMaximizada, 1, pDC);
  RectDesdeTracker();
  return resultado;
}

// Three stages: while the user draws the panel the tracker gets the move; next, the tracker of a
// selected panel may use it for a drag; only what is left reaches the grid's child windows.
int COGLista::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr) return 0;
  CTrackerBasico* t = m_pTrackerPanel;
  if (GetDibujando()) return t->OnMouseMove(nFlags, point, pDC, lParam);
  if (GetSeleccionado() && t->OnMouseMove(nFlags, point, pDC, lParam)) {
    m_bArrastrado = 1;
    return 1;
  }
  const BOOL dentro = PtEnGrid(point);
  // Outside the grid a move matters only while a heading holds the press, for example when a
  // column edge is dragged past the border. Otherwise 0 leaves it to others.
  if (!dentro && !m_bCapturaCabecera && !m_bCapturaLateral && !m_bCapturaEsquina) return 0;
  if (dentro) EnviarSiDentro(lista->m_CUGGrid, WM_MOUSEMOVE, nFlags, point);
  EnviarSiDentro(lista->m_CUGTopHdg, WM_MOUSEMOVE, nFlags, point, m_bCapturaCabecera);
  EnviarSiDentro(lista->m_CUGSideHdg, WM_MOUSEMOVE, nFlags, point, m_bCapturaLateral);
  EnviarSiDentro(lista->m_CUGCnrBtn, WM_MOUSEMOVE, nFlags, point, m_bCapturaEsquina);
  RectDesdeTracker();
  return 1;
}

// Ends either the drawing of a new panel or an ordinary press. In the ordinary case the tracker is
// served first, if the panel is selected, and then the child windows.
int COGLista::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr) return 0;
  CTrackerBasico* t = m_pTrackerPanel;
  if (GetDibujando()) {
    // The rectangle the user drew, at least 90 by 90.
    t->OnLButtonUp(nFlags, point, pDC, lParam);
    t->SetCambiandoTamano(0, -1);
    CRect r;
    t->GetRectTracker(&r);
    // A drag up or to the left gives negative sizes, which the minimum test would take for too
    // small. From (300, 200) to (100, 50) the width is -200; normalised, the box runs from (100,
    // 50) to (300, 200) and keeps its 200 by 150.
    r.NormalizeRect();
    // The top left corner stays put and the box grows right and down: one of 40 by 200 becomes 90
    // by 200.
    if (r.Width() < orv::lista::kLadoMinimo) r.right = r.left + orv::lista::kLadoMinimo;
    if (r.Height() < orv::lista::kLadoMinimo) r.bottom = r.top + orv::lista::kLadoMinimo;
    ColocarGrid(r, TRUE);
    SetDibujando(FALSE);
    // The frame around the grid as it now stands takes the presses that move the panel; the
    // smallest size is the corner button's, as after any release.
    RegionMarco();
    if (CListaTick* l = GetLista()) {
      const CRect esquina = RectEnGrafico(l->m_CUGCnrBtn);
      // Keeps the corner button and a margin of 5 in view: a button of 50 by 20 gives a minimum of
      // 55 by 25.
      if (!esquina.IsRectEmpty()) t->SetTamMin(CSize(esquina.Width() + 5, esquina.Height() + 5));
    }
    RectDesdeTracker();
    t->SetSeleccionar(GetSeleccionado(), 0, nullptr);
    return 1;
  }
  const int resultado = GetSeleccionado() ? SoltarTracker(nFlags, point, pDC, lParam) : 0;
  EnviarSiDentro(lista->m_CUGGrid, WM_LBUTTONUP, nFlags, point);
  EnviarSiDentro(lista->m_CUGTopHdg, WM_LBUTTONUP, nFlags, point, m_bCapturaCabecera);
  EnviarSiDentro(lista->m_CUGSideHdg, WM_LBUTTONUP, nFlags, point, m_bCapturaLateral);
  EnviarSiDentro(lista->m_CUGCnrBtn, WM_LBUTTONUP, nFlags, point, m_bCapturaEsquina);
  // Cleared only after the three sends above, which pass the flags so that the heading that took
  // the press also gets its release, wherever the pointer is.
  m_bCapturaCabecera = m_bCapturaLateral = m_bCapturaEsquina = 0;
  EnviarSiDentro(lista->m_CUGHScroll, WM_LBUTTONUP, nFlags, point);
  EnviarSiDentro(lista->m_CUGVScroll, WM_LBUTTONUP, nFlags, point);
  if (!lista->IsEditing() && pDC != nullptr && m_pAdmGrafico != nullptr) m_pAdmGrafico->RePintar(pDC);
  RectDesdeTracker();
  return resultado;
}




void COGLista::OnDragEffect(int) {}

int COGLista::OnLButtonDblClk(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr || !PtEnGrid(point)) return 0;
  // On an unselected panel the double click is consumed but not passed on, so it cannot act on a
  // cell.
  if (!GetSeleccionado()) return 1;
  EnviarAlGrid(lista, WM_LBUTTONDBLCLK, nFlags, point, FALSE);
  return 1;
}

int COGLista::OnRButtonDown(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr || !PtEnGrid(point)) return 0;
  lista->SetFocus();
  return EnviarAlGrid(lista, WM_RBUTTONDOWN, nFlags, point, FALSE) ? 1 : 0;
}

// Unlike the press, the release is not tested against the grid's rectangle and does not move the
// focus; the answer depends only on whether EnviarAlGrid delivers it.
int COGLista::OnRButtonUp(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr) return 0;
  return EnviarAlGrid(lista, WM_RBUTTONUP, nFlags, point, FALSE) ? 1 : 0;
}

// ---- keys and menus -------------------------------------------------------------------------------------------------

int COGLista::OnChar(UINT nChar, UINT, UINT nFlags, LPARAM) {
  CListaTick* lista = GetLista();
  CWnd* destino = CWnd::GetFocus();
  // The chart window itself passes it on to the table's cells.
  if ((destino == nullptr || destino == GetVentanaGrafico()) && lista != nullptr) destino = lista->m_CUGGrid;
  // Answers 1 even with nowhere to send the key, so the panel counts it as handled.
  if (destino == nullptr || destino->GetSafeHwnd() == nullptr) return 1;
  destino->SendMessage(WM_KEYDOWN, nChar, nFlags);
  destino->SendMessage(WM_KEYUP, nChar, nFlags);
  return 1;
}

// Answers 1 without showing a menu; right clicks reach the grid through OnRButtonDown and
// OnRButtonUp.
int COGLista::OnContextMenu(CWnd*, CPoint, CPoint) { return 1; }

// ---- the grid's requests --------------------------------------------------------------------------------------------

int COGLista::OnMessageGDI(UINT nCodigo, LPARAM lParam) {
  // Here lParam is the address of a table name, not a window handle, so this code has to be
  // handled before the handle test further down. The answer is 1 once Open has been called,
  // whatever it returned.
  if (nCodigo == CAdministradorGrafico::kMensajeAbrirTabla) {
    const auto* nombre = reinterpret_cast<const CString*>(lParam);
    if (m_pTabla == nullptr || nombre == nullptr) return 0;
    Open(*nombre);
    return 1;
  }
  CListaTick* lista = GetLista();
  // User code's grid operations from another thread: the block names its grid; another panel's
  // call answers 0 and goes on to the next object.
  if (orv::tablas::EsComandoTabla(nCodigo))
    return lista != nullptr ? orv::tablas::RepetirComandoTabla(*lista, nCodigo, lParam) : 0;
  // The grid's own notices carry its window handle. Where a chart holds several tables, this lets
  // only the panel that owns the grid respond.
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr || lParam != reinterpret_cast<LPARAM>(lista->GetSafeHwnd()))
    return 0;
  switch (static_cast<int>(nCodigo)) {
    case CListaTick::kCodigoCambio:
      if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
      return 1;
    case CListaTick::kCodigoCerrar: {
      CVentanaGraficoAbstract* ventana = m_pVentana;
      if (ventana == nullptr) return 0;
      EstiloPanel(TRUE);
      // The pane deletes the panel: nothing of it is touched afterwards.
      return ventana->BorrarObjeto(this, 1);
    }
    case CListaTick::kCodigoMaximizar: Maximizar(); return 1;
    case CListaTick::kCodigoRestaurar: Restaurar(); return 1;
    case CListaTick::kCodigoAbrir:
      // A panel that was already given a table through Open does not ask the user for one, but
      // still answers that the request was handled.
      if (!m_bTablaDada) lista->DialogoAbrir();
      return 1;
    default: return 0;
  }
}

// ---- property pages -----------------------------------------------------------------------------------------

void COGLista::LeerValoresGrid() {
  CListaTick* lista = GetLista();
  if (lista == nullptr) return;
  m_lfCabecera = lista->GetFuenteCabecera();
  m_crFuenteCabecera = lista->GetColorFuenteCabecera();
  m_lfGrid = lista->GetFuenteGrid();
  m_crFuenteGrid = lista->GetColorFuenteGrid();
  m_bModoContinuo = lista->GetModoContinuo() ? 1 : 0;
  m_crColor1 = lista->GetColor1();
  m_crColor2 = lista->GetColor2();
  m_bModoSubeBaja = lista->GetModoSubeBaja();
  m_crSube = lista->GetColorSube();
  m_crBaja = lista->GetColorBaja();
  m_crFondoCabeceras = lista->GetColorFondoCabeceras();
  m_crFondoCeldas = lista->GetColorFondoCeldas();
  m_crFondoCodigo = lista->GetColorFondoCodigo();
  m_crFondosCodigo = lista->GetColorFondosCodigo();
  // The fonts as they were before editing; OnAceptarEP compares against them to send only a font
  // that really changed.
  m_lfCabeceraAntes = m_lfCabecera;
  m_lfGridAntes = m_lfGrid;
}

namespace {

// The part common to the rows below. nPagina is the position of the page in the list given to
// AbrirEditor: 0 is "Generales", 1 "Fuentes" and 2 "Modos".
st_Atributo Fila(const char* etiqueta, int nPagina, int nTipo) {
  st_Atributo a;
  a.strEtiqueta = etiqueta;
  a.nPagina = nPagina;
  a.nTipo = nTipo;
  return a;
}

st_Atributo FilaColor(const char* etiqueta, int nPagina, COLORREF cr) {
  st_Atributo a = Fila(etiqueta, nPagina, ATRIB_COLOR);
  a.crColor = cr;
  return a;
}

st_Atributo FilaFuente(const char* etiqueta, int nPagina, const LOGFONT& lf, COLORREF cr) {
  st_Atributo a = Fila(etiqueta, nPagina, ATRIB_FUENTE);
  a.fuente.lf = lf;
  a.fuente.crColor = cr;
  return a;
}

st_Atributo FilaCheck(const char* etiqueta, int nPagina, int bValor) {
  st_Atributo a = Fila(etiqueta, nPagina, ATRIB_CHECK);
  a.check.nValor = bValor ? 1 : 0;
  a.check.strTexto = "Activar";
  return a;
}

}  // namespace

// Starts the rows afresh, so it must run before other rows are added. The index Add returns is
// kept in m_filas, which lets the values be read back by meaning instead of by a fixed position.
void COGLista::AnadirFilasComunes() {
  m_aAtributos.SetSize(0, -1);
  m_filas = FilasPropiedades{};
  st_Atributo nombre = Fila("Nombre", 0, ATRIB_TEXTO);
  nombre.strTexto = GetNombre();
  m_filas.nNombre = m_aAtributos.Add(nombre);
  m_filas.nFuenteCabecera = m_aAtributos.Add(FilaFuente("Letra de la Cabecera", 1, m_lfCabecera, m_crFuenteCabecera));
  m_filas.nFondoCabecera = m_aAtributos.Add(FilaColor("Color Fondo Cabecera", 1, m_crFondoCabeceras));
  m_filas.nFuenteGrid = m_aAtributos.Add(FilaFuente("Letra para los Datos", 1, m_lfGrid, m_crFuenteGrid));
  m_filas.nFondoGrid = m_aAtributos.Add(FilaColor("Color Fondo Grid", 1, m_crFondoCeldas));
}

void COGLista::TomarFilasComunes() {
  const int filas = static_cast<int>(m_aAtributos.GetSize());
  // Gives null for an index that is negative or past the end, so a row that was not added leaves
  // its setting untouched.
  auto fila = [&](int n) -> const st_Atributo* { return n >= 0 && n < filas ? &m_aAtributos[n] : nullptr; };
  if (auto* a = fila(m_filas.nNombre)) SetNombre(a->strTexto);
  if (auto* a = fila(m_filas.nFuenteCabecera)) {
    m_lfCabecera = a->fuente.lf;
    m_crFuenteCabecera = a->fuente.crColor;
  }
  if (auto* a = fila(m_filas.nFondoCabecera)) m_crFondoCabeceras = a->crColor;
  if (auto* a = fila(m_filas.nFuenteGrid)) {
    m_lfGrid = a->fuente.lf;
    m_crFuenteGrid = a->fuente.crColor;
  }
  if (auto* a = fila(m_filas.nFondoGrid)) m_crFondoCeldas = a->crColor;
}

void COGLista::AbrirEditor(CEditorPropiedades* editor, std::initializer_list<const char*> paginas) {
  if (editor == nullptr) return;
  CString titulo;
  titulo.Format("Propiedades del Objeto %s", GetNombre().GetString());
  editor->SetCaption(titulo);
  editor->SetObjectParent(this);
  // The editor is given the address of the panel's own array, the same one OnAceptarEP reads the
  // accepted values from.
  editor->SetArrayAtributos(&m_aAtributos);
  for (const char* pagina : paginas) editor->NewPage(pagina, 0);
  if (editor->GetSafeHwnd() != nullptr) editor->ShowWindow(SW_SHOW);
}

// Hiding needs no work and just answers 1. For showing, the order counts: the grid's values are
// read first because the rows are built from them, and the editor is emptied, if asked, before the
// rows are replaced.
int COGLista::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (!bMostrar) return 1;
  LeerValoresGrid();
  CEditorPropiedades* editor = GetEditorPropiedades();
  if (editor != nullptr && bReconstruir) editor->RemoveAll();
  AnadirFilasComunes();
  m_filas.nFondoCodigo = m_aAtributos.Add(FilaColor("Fondo Código Cabecera", 1, m_crFondoCodigo));
  m_filas.nFondosCodigo = m_aAtributos.Add(FilaColor("Fondo Col. Código", 1, m_crFondosCodigo));
  m_filas.nContinuo = m_aAtributos.Add(FilaCheck("Filas por Colores", 2, m_bModoContinuo));
  m_filas.nColor1 = m_aAtributos.Add(FilaColor("Color Filas Pares", 2, m_crColor1));
  m_filas.nColor2 = m_aAtributos.Add(FilaColor("Color Filas Impares", 2, m_crColor2));
  m_filas.nSubeBaja = m_aAtributos.Add(FilaCheck("Marcado Suben - Bajan", 2, m_bModoSubeBaja));
  m_filas.nSube = m_aAtributos.Add(FilaColor("Color de los que Suben", 2, m_crSube));
  m_filas.nBaja = m_aAtributos.Add(FilaColor("Color de los que Bajan", 2, m_crBaja));
  AbrirEditor(editor, {"Generales", "Fuentes", "Modos"});
  return 1;
}

// Moves the accepted rows into the panel's members and from there into the grid. With no rows,
// because the pages were never shown, no setting is touched, though the chart is still marked as
// modified.
void COGLista::OnAceptarEP(UINT, LPARAM) {
  const int filas = static_cast<int>(m_aAtributos.GetSize());
  auto fila = [&](int n) -> const st_Atributo* { return n >= 0 && n < filas ? &m_aAtributos[n] : nullptr; };
  if (filas > 0) {
    TomarFilasComunes();
    if (auto* a = fila(m_filas.nFondoCodigo)) m_crFondoCodigo = a->crColor;
    if (auto* a = fila(m_filas.nFondosCodigo)) m_crFondosCodigo = a->crColor;
    if (auto* a = fila(m_filas.nContinuo)) m_bModoContinuo = a->check.nValor ? 1 : 0;
    if (auto* a = fila(m_filas.nColor1)) m_crColor1 = a->crColor;
    if (auto* a = fila(m_filas.nColor2)) m_crColor2 = a->crColor;
    if (auto* a = fila(m_filas.nSubeBaja)) m_bModoSubeBaja = a->check.nValor ? 1 : 0;
    if (auto* a = fila(m_filas.nSube)) m_crSube = a->crColor;
    if (auto* a = fila(m_filas.nBaja)) m_crBaja = a->crColor;
    if (CListaTick* lista = GetLista()) {
      // A font changed in anything, its face alone included, goes to the grid.
      if (!orv::lista::MismaFuente(m_lfCabecera, m_lfCabeceraAntes)) lista->SetFuenteCabecera(m_lfCabecera);
      if (!orv::lista::MismaFuente(m_lfGrid, m_lfGridAntes)) lista->SetFuenteGrid(m_lfGrid);
      lista->SetColorFuenteCabecera(m_crFuenteCabecera);
      lista->SetColorFuenteGrid(m_crFuenteGrid);
      lista->SetModoContinuo(m_bModoContinuo);
      lista->SetColor1(m_crColor1);
      lista->SetColor2(m_crColor2);
      lista->SetModoSubeBaja(m_bModoSubeBaja);
      lista->SetColorSube(m_crSube);
      lista->SetColorBaja(m_crBaja);
      lista->SetColorFondoCabeceras(m_crFondoCabeceras);
      lista->SetColorFondoCeldas(m_crFondoCeldas);
      lista->SetColorFondoCodigo(m_crFondoCodigo);
      lista->SetColorFondosCodigo(m_crFondosCodigo);
      // Redrawn and recalculated once, after all the settings are in place.
      lista->RedibujarCeldas();
      lista->ReCalcular();
    }
    // The accepted fonts become the new reference, so accepting again without a change does not
    // send them a second time.
    m_lfCabeceraAntes = m_lfCabecera;
    m_lfGridAntes = m_lfGrid;
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->OnObjetoCambiado(this);
  }
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->SetModificado(1);
}

// ---- registration ----------------------------------------------------------------------------------------------------

namespace orv {

// Teaches the object registry to build this panel for OG_LISTA and makes that type the one for the
// table role. It has to run before a chart asks for such a panel by type.
void RegistrarClasesLista() {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(OG_LISTA, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                       CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                       int nReservado) -> CObjetoGrafico* {
    // Drawn by the user (the engine's NuevaLista in mode 0) or placed by the engine.
    const int usuario = nReservado == CAdministradorGrafico::kCreadoPorUsuario ? 1 : 0;
    // The new panel belongs to whoever asked the registry for it. It has no grid yet, so
    // InitInstance must follow.
    return new COGLista(pRect, pVentana, pAdm, usuario, pFuente, pPadre, pEscala, nReservado);
  });
  registro.RegistrarRol(ROL_TABLA, OG_LISTA);
  // "Aplicar Macro" of a panel's table: the table asks its chart's data-source manager for a
  // macro, whose factory tells the user when table macros do not run.
  SetAplicadorMacroTabla([](CListaTick* pTabla) { return pTabla->CrearMacro(CString(), nullptr) != nullptr ? 1 : 0; });
}

}  // namespace orv
