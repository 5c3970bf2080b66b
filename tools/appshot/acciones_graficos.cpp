// The actions of appshot for chart windows:
//
//   open-chart SYMBOL [COMPRESSION]   a new chart window with the symbol's price series on its first
//                                     sheet, inserted through the series dialog as a user does
//                                     (COMPRESSION: the text of the dialog's list, daily when none)
//   sheet INDEX                       a click on the tab of that sheet of the active chart window
//   activate TITLE                    brings the document window of that title to the top
//   tab-menu COMMAND                  a right click on the empty part of the active chart window's
//                                     tab row, choosing COMMAND (a number) in its menu
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "chartbase/objetografico.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "charts/recursoscharts.h"
#include "grid/tabview.h"
#include "guion.h"
#include "portfolio/childfrmcartera.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/core/menu.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/userinput.h"
#include "yrbcore/fuentedatos.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <strings.h>
#include <thread>
#include <tuple>

namespace orv::appshot {
namespace {

// Waits, a few seconds at most, until the feed's first tick has reached the chart's last bar. The
// demonstration feed ticks at any hour while its history ends with the last session, so before the
// session opens that tick adds the day's bar: were it to come in the middle of a script, "N bars
// before the last" would name one bar when a line draws and the next when a later line clicks.
void EsperarPrimerTick(CAdministradorGrafico& motor) {
  CObjetoGrafico* serie = SerieDelGrafico(motor);
  CFuenteDatos* fuente = serie ? serie->GetFuente() : nullptr;
  if (!fuente) return;
  auto ultima = [fuente] {
    const int n = fuente->GetTotalDatos(0);
    if (n <= 0) return std::tuple<int, long, long, double>(n, 0, 0, 0.0);
    return std::tuple<int, long, long, double>(n, fuente->GetDatos(n - 1, CAMPO_FECHA, 0).i,
                                               fuente->GetDatos(n - 1, CAMPO_HORA, 0).i,
                                               fuente->GetDatos(n - 1, CAMPO_VOLUMEN, 0).d);
  };
  const auto antes = ultima();
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ultima() == antes && std::chrono::steady_clock::now() < limite) {
    orv::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Asentar();
}

// The kinds of the series dialog's compressions that are intraday.
bool EsIntradia(const std::string& compresion) {
  for (const char* t : {"Ticks", "Minutos", "Minuto"})
    if (strcasecmp(compresion.c_str(), t) == 0) return true;
  return false;
}

std::string AccionOpenChart(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.empty() || a.size() > 2) return "uso: open-chart SIMBOLO [COMPRESION]";
  CMainFrame* marco = App(ctx) ? App(ctx)->GetMainFrame() : nullptr;
  if (!marco) return "no hay ventana principal";
  auto* hoja = dynamic_cast<CMultiGraphView*>(marco->NuevoGrafico(TRUE));
  if (!hoja) return "no se pudo abrir una ventana de gráfico";
  Asentar();
  const std::string simbolo = a[0];
  const std::string compresion = a.size() == 2 ? a[1] : std::string();
  const int linea = ctx.lineaActual;
  auto respondido = std::make_shared<bool>(false);
  ctx.respuestasDialogo[IDD_CRE_SERIE].push_back([&ctx, respondido, simbolo, compresion, linea](CDialog& dlg) {
    *respondido = true;
    auto fallo = [&](const std::string& motivo) { ctx.fallosDiferidos.emplace_back(linea, motivo); };
    CWnd* texto = dlg.GetDlgItem(IDC_SER_TEXTO);
    if (!texto) return fallo("el diálogo de series no tiene el campo del símbolo");
    orv::input::Fill(texto->GetSafeHwnd(), simbolo.c_str());
    orv::input::Settle();
    if (!compresion.empty()) {
      auto* lista = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_SER_COMPRESION));
      const int n = lista ? lista->FindStringExact(-1, compresion.c_str()) : -1;
      if (n < 0) return fallo("no hay tal compresión: " + compresion);
      lista->SetCurSel(n);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SER_COMPRESION, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(lista->GetSafeHwnd()));
    }
    if (CWnd* ok = dlg.GetDlgItem(IDOK)) orv::input::Click(ok->GetSafeHwnd());
    orv::input::Settle();
  });
  // What a chart object or the main frame asks of a sheet: a price series in a new chart window.
  hoja->SendMessage(CMultiGraphView::MsgCargarGrafico(), EsIntradia(compresion) ? 1 : 2, 0);
  Asentar();
  if (!*respondido) return "no apareció el diálogo de series";
  if (CMotorHoja* motor = hoja->GetMotor(); motor && motor->GetAdministrador()) EsperarPrimerTick(*motor->GetAdministrador());
  return {};
}

std::string AccionSheet(Contexto& ctx, const std::vector<std::string>& a) {
  int indice = -1;
  if (a.size() != 1 || std::from_chars(a[0].data(), a[0].data() + a[0].size(), indice).ec != std::errc() ||
      indice < 0)
    return "uso: sheet INDICE";
  // The sheets of a chart window, or the pages of a portfolio window.
  COXTabViewContainer* c = nullptr;
  if (CMultiGraphChildFrm* marco = MarcoActivo(ctx)) c = marco->GetContenedor();
  auto* principal = ctx.app ? dynamic_cast<CMDIFrameWnd*>(ctx.app->m_pMainWnd) : nullptr;
  if (auto* cartera = principal ? dynamic_cast<CChildFrmCartera*>(principal->MDIGetActive()) : nullptr)
    c = cartera->GetContenedor();
  if (!c) return "la ventana activa no tiene hojas";
  if (indice >= c->GetPageCount()) return "la ventana no tiene la hoja " + a[0];
  c->ScrollToTab(indice);
  const CRect area = c->GetTabBtnAreaRect();
  const CRect pestana = c->GetTabButtonRect(indice);
  const POINT punto{area.left + pestana.left - c->GetTabOffset() + pestana.Width() / 2, area.top + area.Height() / 2};
  orv::input::Click(c->GetSafeHwnd(), punto);
  Asentar();
  if (c->GetActivePageIndex() != indice) return "la pulsación no activó la hoja " + a[0];
  return {};
}

std::string AccionActivate(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1) return "uso: activate TITULO";
  auto* principal = ctx.app ? dynamic_cast<CMDIFrameWnd*>(ctx.app->m_pMainWnd) : nullptr;
  if (!principal) return "no hay ventana principal";
  for (POSITION p = ctx.app->GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* plantilla = ctx.app->GetNextDocTemplate(p);
    for (POSITION q = plantilla->GetFirstDocPosition(); q;) {
      CDocument* doc = plantilla->GetNextDoc(q);
      CFrameWnd* marco = GetFrame(doc);
      if (!marco) continue;
      CString texto;
      marco->GetWindowText(texto);
      if (doc->GetTitle() != a[0].c_str() && texto != a[0].c_str()) continue;
      principal->MDIActivate(marco);
      Asentar();
      return {};
    }
  }
  return "no hay ventana de documento con el título " + a[0];
}

std::string AccionTabMenu(Contexto& ctx, const std::vector<std::string>& a) {
  UINT id = 0;
  if (a.size() != 1 || std::from_chars(a[0].data(), a[0].data() + a[0].size(), id).ec != std::errc() || id == 0)
    return "uso: tab-menu ORDEN";
  CMultiGraphChildFrm* marco = MarcoActivo(ctx);
  if (!marco) return "la ventana activa no es un gráfico";
  COXTabViewContainer* c = marco->GetContenedor();
  const CRect area = c->GetTabBtnAreaRect();
  CPoint punto(area.right - 2, area.top + area.Height() / 2);
  if (c->HitTest(punto) != kHitAreaSinPestana) return "la fila de pestañas no tiene sitio libre";
  c->ClientToScreen(&punto);
  orv::ScriptedMenuDriver menus;
  menus.Choose(id);
  {
    orv::ScopedMenuDriver usar(menus);
    marco->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(c->GetSafeHwnd()), MAKELPARAM(punto.x, punto.y));
  }
  Asentar();
  const auto mostrados = menus.History();
  if (mostrados.empty()) return "no apareció el menú de las pestañas";
  if (mostrados[0].chosen != id) return "el menú de las pestañas no ofrece la orden " + a[0];
  return {};
}

// The framework's file prompts (Save As of a document) are answered by the script's
// `answer archivo` lines, as the common dialogs are.
bool PreguntarArchivo(orv::FilePromptRequest& r) {
  orv::DialogHost* anfitrion = orv::CurrentDialogHost();
  if (anfitrion == nullptr) return false;
  orv::CommonDialogRequest pedido;
  pedido.kind = r.open ? orv::CommonDialogRequest::Kind::Open : orv::CommonDialogRequest::Kind::Save;
  pedido.title = std::string(r.title.View());
  pedido.flags = r.flags;
  pedido.fileName = std::string(r.fileName.View());
  if (!anfitrion->RunCommonDialog(pedido) || pedido.files.empty()) return false;
  r.fileName = pedido.files.front().c_str();
  return true;
}

const bool kRegistradas = [] {
  orv::SetFilePrompter(PreguntarArchivo);
  RegistrarAccion({"open-chart", false, AccionOpenChart});
  RegistrarAccion({"sheet", false, AccionSheet});
  RegistrarAccion({"activate", false, AccionActivate});
  RegistrarAccion({"tab-menu", false, AccionTabMenu});
  return true;
}();

}  // namespace

CMultiGraphChildFrm* MarcoActivo(Contexto& ctx) {
  auto* principal = ctx.app ? dynamic_cast<CMDIFrameWnd*>(ctx.app->m_pMainWnd) : nullptr;
  return principal ? dynamic_cast<CMultiGraphChildFrm*>(principal->MDIGetActive()) : nullptr;
}

}  // namespace orv::appshot
