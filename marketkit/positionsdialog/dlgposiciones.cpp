/*
 * Shows one symbol's live operations in a modeless window. A choice enters through
 * SetCodigoNombre, which drops the old symbol, resolves the text and registers the result; ticks
 * then come through m_enlace to OnTicks, which feeds m_cinta and adds just the new rows. The tape
 * holds the code and the data, while the grid and labels are copies that Rellenar and
 * MostrarPrecios make from it. The tape works without a window, so a symbol may be chosen before
 * Crear.
 */
#include "positionsdialog/dlgposiciones.h"

#include "base/regmsg.h"
#include "markets/mercados.h"
#include "storage/storage.h"
#include "utilkit/timetext.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "symbols/simbolotecleado.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTitulo = "Posiciones de oferta y demanda";
constexpr const char* kSinSimbolo = "Escriba el código de un símbolo y pulse Intro.";
// The symbols a text that names several shows to choose from.
constexpr std::size_t kMaxOfrecidos = 8;

// RegisterWindowMessage gives the same number for the same text, so a receiver finds this message
// by registering the identical name.
const UINT kMsgCierre = RegisterWindowMessage("RegMsg_Close_DlgPosiciones");

using orv::kHijo;

orv::DialogTemplate Plantilla() {
  using D = CDlgPosiciones;
  orv::DialogTemplate t;
  t.caption = kTitulo;
  t.rect = CRect(0, 0, 210, 220);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
  t.exStyle = WS_EX_TOOLWINDOW;
  // The labels filled at run time carry SS_NOPREFIX, so an ampersand in a symbol's name shows as
  // itself instead of underlining the next letter.
  t.items = {
      {"Static", 0xFFFF, "&Símbolo:", CRect(6, 8, 40, 18), kHijo | SS_LEFT},
      {"Edit", D::IDC_POS_CODIGO, "", CRect(42, 6, 150, 19), kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {"Button", IDOK, "&Ver", CRect(156, 5, 204, 20), kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON},
      {"Static", D::IDC_POS_DESCRIPCION, "", CRect(6, 24, 204, 34), kHijo | SS_LEFT | SS_NOPREFIX},
      {"Static", 0xFFFF, "Compra:", CRect(6, 38, 36, 48), kHijo | SS_LEFT},
      {"Static", D::IDC_POS_COMPRA, "", CRect(38, 38, 100, 48), kHijo | SS_LEFT | SS_NOPREFIX},
      {"Static", 0xFFFF, "Venta:", CRect(106, 38, 132, 48), kHijo | SS_LEFT},
      {"Static", D::IDC_POS_VENTA, "", CRect(134, 38, 204, 48), kHijo | SS_LEFT | SS_NOPREFIX},
      {"Static", D::IDC_POS_OPERACIONES, "", CRect(6, 52, 204, 214), kHijo | WS_BORDER},
  };
  return t;
}

const orv::ResourceRegistration kRecursos("positionsdialog", [](orv::ResourceTable& t) {
  t.AddDialog(CDlgPosiciones::IDD, Plantilla());
});

}  // namespace

// ---- the link object ----------------------------------------------------------------------------

void CDlgPosiciones::CEnlace::OnTicks(CArrayTick& ticks) { m_dlg.OnTicks(ticks); }

// Repeats the registration and leaves m_bRegistrado set, so a single DesRegistrar still ends it.
void CDlgPosiciones::CEnlace::VerificarRegistroSimbolo() {
  if (m_dlg.m_bRegistrado) RegistrarSimbolo(st_registrar_simbolo(m_dlg.GetCodigo()), 0);
}

// ---- the grid -----------------------------------------------------------------------------------

void CDlgPosiciones::CGridPosiciones::OnSetup() {
  SetNumberCols(kNumColumnas, FALSE);
  SetNumberRows(0, FALSE);
  SetSH_Width(0);
  const char* cabeceras[kNumColumnas] = {"Hora", "Precio", "Volumen"};
  for (int c = 0; c < kNumColumnas; ++c) {
    QuickSetText(c, -1, cabeceras[c]);
    SetColWidth(c, kAnchosDefecto[static_cast<std::size_t>(c)]);
    CUGCell defecto;
    GetColDefault(c, &defecto);
    // The alignment goes into the column's default cell, so rows inserted later take it and
    // PonerFila sets text alone.
    defecto.SetAlignment(static_cast<short>((c == 0 ? UG_ALIGNLEFT : UG_ALIGNRIGHT) | UG_ALIGNVCENTER));
    SetColDefault(c, &defecto);
  }
}

int CDlgPosiciones::CGridPosiciones::OnEditStart(int /*col*/, long /*row*/, CWnd** /*edit*/) { return FALSE; }

// ---- the dialog ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgPosiciones, CDialog)

CDlgPosiciones::CDlgPosiciones(std::shared_ptr<CAdmMercados> pMercados, std::shared_ptr<CAdmSimbolos> pSimbolos,
                               CAdmDataVendor* pVendors, CObjectYrb* pEnlace, IStorage* pStorage, int nOperaciones)
    : m_pMercados(std::move(pMercados)),
      m_pSimbolos(std::move(pSimbolos)),
      m_pVendors(pVendors),
      m_pEnlaceCliente(pEnlace),
      m_pStorage(pStorage),
      m_enlace(*this),
      m_cinta(nOperaciones),
      m_strDescripcion(kSinSimbolo) {
  if (m_pStorage) m_pStorage->AddRef();
  // Linked in the body, once the members are built, because the client can call back from here on.
  // The pointer is a plain one: the client must outlive the dialog, whose destructor still calls
  // DelLink on it.
  if (m_pEnlaceCliente) m_pEnlaceCliente->AddLink(&m_enlace);
}

CDlgPosiciones::~CDlgPosiciones() {
  if (GetSafeHwnd()) {
    // DestroyWindow leads to PostNcDestroy, which would delete the object a second time if the
    // flag stayed set.
    m_bBorrarAlCerrar = FALSE;  // being deleted already
    DestroyWindow();
  }
  // Covers a symbol chosen when no window was ever made; after OnDestroy it does nothing. It comes
  // before DelLink because the request reaches the client through that link.
  DesRegistrar();
  if (m_pEnlaceCliente) m_pEnlaceCliente->DelLink(&m_enlace);
  if (m_pStorage) m_pStorage->Release();
}

BOOL CDlgPosiciones::Crear(CWnd* pParent) {
  if (GetSafeHwnd()) return FALSE;
  if (!Create(IDD, pParent)) return FALSE;
  // Set only after Create has succeeded, so a failed creation leaves the object to its caller.
  m_bBorrarAlCerrar = TRUE;
  return TRUE;
}

BOOL CDlgPosiciones::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_grid.AttachGrid(this, IDC_POS_OPERACIONES)) {
    CRect cliente, grid;
    GetClientRect(&cliente);
    m_grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    // The right and bottom members hold distances, not coordinates. With a client width of 400 and
    // a grid from 10 to 390, right is 10; at a width of 500 OnSize makes the grid 500 - 10 - 10 =
    // 480 wide.
    m_rcMargenesGrid = CRect(grid.left, grid.top, cliente.right - grid.right, cliente.bottom - grid.bottom);
    LeerAnchos();
  }
  MostrarSimbolo();
  Rellenar();
  return TRUE;
}

void CDlgPosiciones::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A size message can come while the window is being created, before the grid is attached and its
  // margins are known.
  if (!m_grid.GetSafeHwnd()) return;
  const CRect& m = m_rcMargenesGrid;
  m_grid.MoveWindow(m.left, m.top, std::max(0, cx - m.right - m.left), std::max(0, cy - m.bottom - m.top));
}

// CDialog::OnOK is not called, since it would end the dialog; Enter and the button choose a symbol
// and the window stays.
void CDlgPosiciones::OnOK() {
  CString codigo;
  GetDlgItemText(IDC_POS_CODIGO, codigo);
  SetCodigoNombre(codigo);
}

// CDialog::OnCancel would merely hide a modeless dialog. DestroyWindow starts the chain through
// OnDestroy to PostNcDestroy.
void CDlgPosiciones::OnCancel() { DestroyWindow(); }

void CDlgPosiciones::OnDestroy() {
  // The widths are read first, while the grid still has its window.
  GuardarAnchos();
  DesRegistrar();
  // Sent rather than posted, so the handler runs while the window and the object exist. A receiver
  // must not keep the pointer, which dangles once PostNcDestroy has deleted the dialog.
  if (CWnd* principal = AfxGetMainWnd(); principal && principal != this && principal->GetSafeHwnd())
    principal->SendMessage(kMsgCierre, 0, reinterpret_cast<LPARAM>(static_cast<CWnd*>(this)));
  CDialog::OnDestroy();
}

void CDlgPosiciones::PostNcDestroy() {
  CDialog::PostNcDestroy();
  if (m_bBorrarAlCerrar) delete this;
}

// ---- the symbol ---------------------------------------------------------------------------------

void CDlgPosiciones::Registrar() {
  if (!m_pEnlaceCliente || GetCodigo().IsEmpty()) return;
  m_enlace.RegistrarSimbolo(st_registrar_simbolo(GetCodigo()), 0);
  m_bRegistrado = TRUE;
}

void CDlgPosiciones::DesRegistrar() {
  if (!m_bRegistrado) return;
  // Cleared before the request, so a second call, such as the destructor's after OnDestroy, sends
  // nothing.
  m_bRegistrado = FALSE;
  m_enlace.DesRegistrarSimbolo(st_registrar_simbolo(GetCodigo()));
}

BOOL CDlgPosiciones::SetCodigoNombre(CString strCodigo) {
  strCodigo.Trim();
  // Must precede the emptying of the tape, because DesRegistrar reads the old code from there. A
  // text refused further down therefore leaves no symbol chosen, not the previous one.
  DesRegistrar();
  m_cinta.SetCodigo(CString());
  BOOL aceptado = TRUE;
  // A short code or a name is read as everywhere else; a full code is read as itself below.
  std::vector<const tagSIMBOLO*> tecleados;
  CString mayusculas = strCodigo;
  mayusculas.MakeUpper();
  const bool completo = orv::simbolos::EsCodigoCompleto(mayusculas.View());
  // Without a symbol table no search is possible, and the text goes on as if it were a code.
  const bool buscado = m_pSimbolos && !strCodigo.IsEmpty() && !completo;
  if (completo) strCodigo = mayusculas;
  if (buscado) {
    tecleados = orv::simbolos::SimbolosTecleados(*m_pSimbolos, strCodigo);
    if (tecleados.size() == 1) strCodigo = orv::GetTextField(tecleados.front()->Codigo);
  }
  if (strCodigo.IsEmpty()) {
    m_strDescripcion = kSinSimbolo;
  } else if (buscado && tecleados.empty()) {
    m_strDescripcion.Format("El símbolo %s no existe.", strCodigo.GetString());
    aceptado = FALSE;
  } else if (tecleados.size() > 1) {
    CString codigos;
    for (std::size_t i = 0; i < tecleados.size() && i < kMaxOfrecidos; ++i)
      codigos += (i ? ", " : "") + orv::GetTextField(tecleados[i]->Codigo);
    // Nine matches show eight codes and the dots; exactly eight show no dots.
    if (tecleados.size() > kMaxOfrecidos) codigos += "...";
    m_strDescripcion.Format("Hay varios símbolos para %s: %s.", strCodigo.GetString(), codigos.GetString());
    aceptado = FALSE;
  } else if (st_registrar_simbolo(strCodigo).GetCodigo() != strCodigo) {
    // The registration record gave back a text other than the one put in, so registering it would
    // ask for a different symbol.
    m_strDescripcion.Format("El código %s es demasiado largo.", strCodigo.GetString());
    aceptado = FALSE;
  } else if (const tagSIMBOLO* s = m_pSimbolos ? m_pSimbolos->GetItemFromName(strCodigo) : nullptr;
             m_pSimbolos && !s) {
    // Reached by full codes, which skipped the search above: 010001NADA is looked up here for the
    // first time.
    m_strDescripcion.Format("El símbolo %s no existe.", strCodigo.GetString());
    aceptado = FALSE;
  } else {
    // The tape takes the code before Registrar, which reads it back through GetCodigo and sends
    // nothing when it is empty.
    m_cinta.SetCodigo(strCodigo);
    m_strDescripcion = s ? orv::GetTextField(s->Nombre) : strCodigo;
    if (s && m_pMercados) {
      // A market that the table does not hold is left out of the line, and the symbol is still
      // accepted.
      if (const st_mercado* m = m_pMercados->GetItemCodigo(orv::GetTextField(s->Mercado)))
        m_strDescripcion += " · " + orv::GetTextField(m->Nombre);
    }
    CString vendor;
    // For 010001SAN the vendor table is asked for "01"; an empty name there falls back to the
    // symbol's own DataVendor text.
    if (m_pVendors) vendor = orv::GetTextField(m_pVendors->GetItem(strCodigo.Left(2)).Nombre);
    if (vendor.IsEmpty() && s) vendor = orv::GetTextField(s->DataVendor);
    if (!vendor.IsEmpty()) m_strDescripcion += " · " + vendor;
    if (!m_pEnlaceCliente) m_strDescripcion += " (sin datos en tiempo real)";
    Registrar();
  }
  MostrarSimbolo();
  Rellenar();
  return aceptado;
}

void CDlgPosiciones::MostrarSimbolo() {
  if (!GetSafeHwnd()) return;
  const CString& codigo = GetCodigo();
  SetDlgItemText(IDC_POS_DESCRIPCION, m_strDescripcion);
  // The edit is rewritten only when a code was taken: "SAN" turns into 010001SAN, while a refused
  // text stays for the user to correct.
  if (!codigo.IsEmpty()) SetDlgItemText(IDC_POS_CODIGO, codigo);
  CString titulo(kTitulo);
  if (!codigo.IsEmpty()) titulo += " - " + codigo;
  SetWindowText(titulo);
}

void CDlgPosiciones::SetNumeroOperaciones(int nOperaciones) {
  m_cinta.SetMaximo(nOperaciones);
  Rellenar();
}

// ---- ticks --------------------------------------------------------------------------------------

void CDlgPosiciones::OnTicks(CArrayTick& ticks) {
  const int nuevas = m_cinta.Procesar(ticks);
  if (!GetSafeHwnd()) return;
  if (nuevas > 0) AnadirFilas(nuevas);
  // Refreshed even when no operation was added, since a batch may bring just a bid or an ask.
  MostrarPrecios();
}

namespace {

// The tape keeps the feed's texts; the dialog shows their numbers as the program shows numbers.
void PonerFila(CQV_Grid& grid, long fila, const st_operacion& o) {
  grid.QuickSetText(0, fila, o.Hora);
  grid.QuickSetText(1, fila, PonPuntosTexto(o.Precio));
  grid.QuickSetText(2, fila, PonPuntosTexto(o.Volumen));
}

}  // namespace

void CDlgPosiciones::Rellenar() {
  if (!m_grid.GetSafeHwnd()) return;
  const auto& operaciones = m_cinta.GetOperaciones();
  m_grid.SetNumberRows(static_cast<long>(operaciones.size()), FALSE);
  for (std::size_t i = 0; i < operaciones.size(); ++i) PonerFila(m_grid, static_cast<long>(i), operaciones[i]);
  m_grid.RedrawAll();
  MostrarPrecios();
}

void CDlgPosiciones::AnadirFilas(int nuevas) {
  if (!m_grid.GetSafeHwnd()) return;
  const auto& operaciones = m_cinta.GetOperaciones();
  const long total = static_cast<long>(operaciones.size());
  // A batch can add more operations than are kept: with a maximum of 3 and 5 new ones, only 3 rows
  // go in.
  const long entran = std::min<long>(nuevas, total);
  // Each row is inserted at the top, so the loop runs from the oldest new operation to the newest,
  // which ends in row 0. The rows pushed beyond the total are then deleted from the bottom.
  for (long i = entran - 1; i >= 0; --i) {
    m_grid.InsertRowSin(0);
    PonerFila(m_grid, 0, operaciones[static_cast<std::size_t>(i)]);
  }
  while (m_grid.GetNumberRows() > total) m_grid.DeleteRowSin(m_grid.GetNumberRows() - 1);
  m_grid.RedrawAll();
}

void CDlgPosiciones::MostrarPrecios() {
  if (!GetSafeHwnd()) return;
  SetDlgItemText(IDC_POS_COMPRA, PonPuntosTexto(m_cinta.GetCompra()));
  SetDlgItemText(IDC_POS_VENTA, PonPuntosTexto(m_cinta.GetVenta()));
}
