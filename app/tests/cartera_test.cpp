// The portfolio windows of the workstation: the commands that make and open them, their
// registration with the workspace, the analysis page and its report, the movement commands, the
// link to the data server and the frame's full-screen size.
#include "entorno_app.h"

#include "app/cartera2.h"
#include "app/resource.h"
#include "base/codepage.h"
#include "charts/clientert.h"
#include "charts/dlgcreador.h"
#include "charts/recursoscharts.h"
#include "grid/tabview.h"
#include "grid/ugctrl.h"
#include "grid/ugdefs.h"
#include "portfolio/recursoscartera.h"
#include "portfolio/sistemacartera.h"
#include "positionsdialog/dlgposiciones.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/frameids.h"
#include "ui/core/menu.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace orv::test {
namespace {

// Opened in binary so the bytes compare exactly as they were written. A file that cannot be opened
// gives an empty string, so a comparison against expected text fails instead of throwing.
std::string Leer(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(InformeCartera, TheGeneralReportIsTheLinesOfTheReportWithItsTextsEscaped) {
  // The accented letter is spelt as its two UTF-8 bytes because the report text is UTF-8 at this
  // stage. A hex escape runs on through any hex digits that follow it, and the "l" after it is not
  // one, so the escape ends where it should. The amount 1234567.891 appears as 1234567.89.
  const std::string esperado =
      "<center class=Titulo><br>An\xC3\xA1lisis de la cartera: Valores &lt;Ibex&gt; &amp; &quot;otros&quot;"
      "<br><br></center>"
      "<HTML><HEAD><TITLE>Analisis</TITLE><style>@import url(Informe.css);</style></HEAD><BODY><center>"
      "<table width=40% cellpadding=0><tr class=Cabecera>\n"
      "<td>            Concepto            </td>\n"
      "<td>   Valor   </td>\n"
      "</tr>"
      "<tr class=Cuerpo0><td> Capital </td><td class=Cuerpo1> 1234567.89 </td></tr>\n"
      "<tr class=CuerpoPar></table>";
  EXPECT_EQ(orv::app::InformeGeneralCartera("Análisis de la cartera", "Valores <Ibex> & \"otros\"", 1234567.891),
            esperado);
  // Two decimals, no thousands separator, whatever the sign.
  EXPECT_NE(orv::app::InformeGeneralCartera("T", "N", -0.004).find("> -0.00 <"), std::string::npos);
}

TEST(InformeCartera, TheBaseIsTheFileWithoutItsExtensionOrTheTemporaryFolder) {
  EXPECT_EQ(orv::app::BaseInformeCartera("/d/Documentos/Cartera/Mia.prf", "Mia"), "/d/Documentos/Cartera/Mia");
  // The dot belongs to a folder and not to the file name, so nothing may be cut here.
  EXPECT_EQ(orv::app::BaseInformeCartera("/d/un.dir/Mia", "Mia"), "/d/un.dir/Mia");
  const CString temp = GetAppDirectory() + "Temp/";
  EXPECT_EQ(orv::app::BaseInformeCartera("", "Cartera1"), temp + "Cartera1");
  // Each slash of the name becomes an underscore, so a portfolio's name cannot lead out of the
  // temporary folder.
  EXPECT_EQ(orv::app::BaseInformeCartera("", "../a/b"), temp + ".._a_b");
  // This name has no slash to replace yet still means the parent folder, so it falls back to the
  // same default as an empty name.
  EXPECT_EQ(orv::app::BaseInformeCartera("", ".."), temp + "Cartera");
  EXPECT_EQ(orv::app::BaseInformeCartera("", ""), temp + "Cartera");
}

class Cartera : public Marco {
protected:
  // Collects the open portfolio documents by walking the list of their template. GetNextDoc moves
  // the position on, which is why the loop header has no step. Without a template the position
  // starts null and the result is empty.
  std::vector<CDocCartera2*> Abiertas() {
    std::vector<CDocCartera2*> docs;
    CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_CARTERA);
    for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;)
      if (auto* d = dynamic_cast<CDocCartera2*>(t->GetNextDoc(pos))) docs.push_back(d);
    return docs;
  }
  // Sends the create command and compares the open documents before and after. The new document is
  // taken to be the last of the template's list. If the count did not rise by exactly one the
  // result is null, so callers assert on it before going on.
  CDocCartera2* Nueva() {
    const std::size_t antes = Abiertas().size();
    marco_->SendMessage(WM_COMMAND, ID_CREAR_CARTERA, 0);
    orv::PumpPendingMessages();
    const auto docs = Abiertas();
    return docs.size() == antes + 1 ? docs.back() : nullptr;
  }
  static CChildFrmCartera2* Frame(CDocument* doc) { return dynamic_cast<CChildFrmCartera2*>(GetFrame(doc)); }
  // Page 0 holds the holdings grid and page 1 the analysis. The frame is dereferenced without a
  // check, so it must not be null; a page of another type gives null.
  static CViewCartera2* Vista(CChildFrmCartera2* f) {
    return dynamic_cast<CViewCartera2*>(f->GetContenedor()->GetPage(0));
  }
  // Answers the next dialog with `campos` (control, text) and presses OK.
  void Responder(std::vector<std::pair<UINT, const char*>> campos, std::vector<UINT>* vistos = nullptr) {
    // The handler runs later, when a command opens its dialog, so the fields are captured by
    // value. The list of seen templates is held by pointer and has to outlive that dialog.
    driver_.OnDialog([campos, vistos](CDialog& dlg) {
      if (vistos) vistos->push_back(dlg.GetTemplateId());
      // A field whose control the dialog lacks is skipped silently; a wrong id shows only in the
      // checks that follow.
      for (const auto& [id, texto] : campos)
        if (CWnd* c = dlg.GetDlgItem(id)) orv::input::Fill(c->GetSafeHwnd(), texto);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
  }
  // The grid takes the column first and the row second. The result is the text as shown, with
  // decimal comma and thousands point, so the tests check formatting as well as figures.
  std::string Celda(CViewCartera2* v, int col, long fila) { return v->GetGrid()->QuickGetText(col, fila); }
};

TEST_F(Cartera, NewAndOpenAreThereAndANewPortfolioIsRegisteredWithItsAnalysisPage) {
  EXPECT_TRUE(Habilitada(ID_CREAR_CARTERA));
  EXPECT_TRUE(Habilitada(ID_ABRIR_CARTERA));
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CChildFrmCartera2* frame = Frame(doc);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(frame));
  COXTabViewContainer* tabs = frame->GetContenedor();
  // An assertion and not an expectation, since the lines below read page 1.
  ASSERT_EQ(tabs->GetPageCount(), 2);
  EXPECT_EQ(tabs->GetPageTitle(1), "Análisis");
  EXPECT_NE(dynamic_cast<CViewAnalisisCartera*>(tabs->GetPage(1)), nullptr);
  EXPECT_EQ(tabs->GetActivePageIndex(), 0);
  EXPECT_NE(Vista(frame), nullptr);
  // The portfolio object hangs below the data-server client, with the application's tables.
  CSistemaCartera* sistema = frame->GetSistemaCartera();
  EXPECT_EQ(sistema->GetObjetoEnlazado(), app_.GetClienteRT());
  EXPECT_EQ(sistema->GetSimbolos(), app_.GetSimbolos());
  EXPECT_EQ(sistema->GetMercados(), app_.GetMercados());
  EXPECT_EQ(sistema->GetDataVendor(), app_.GetDataVendor());
  EXPECT_EQ(sistema->GetNombreCartera(), doc->GetTitle());
  // Closing unregisters the frame and unlinks the object.
  frame->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Abiertas().empty());
  EXPECT_FALSE(marco_->GetWksManager().EstaRegistrada(frame));
  // The client may hold links of other kinds, so each one is tested by its type instead of
  // expecting an empty list.
  for (CObjectYrb* o : app_.GetClienteRT()->GetEnlaces()) EXPECT_EQ(dynamic_cast<CSistemaCartera*>(o), nullptr);
}

TEST_F(Cartera, PurchasesThroughTheCommandsFillTheGridAndASaleBeyondTheHoldingIsRefused) {
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CChildFrmCartera2* frame = Frame(doc);
  CViewCartera2* vista = Vista(frame);
  ASSERT_NE(vista, nullptr);
  EXPECT_FALSE(doc->IsModified());
  // Save and Save As wait for a change.
  EXPECT_FALSE(Habilitada(ID_FILE_SAVE));
  EXPECT_FALSE(Habilitada(ID_FILE_SAVE_AS));
  std::vector<UINT> vistos;
  // The answer is queued before the command because SendMessage runs the modal dialog and returns
  // only once it has closed.
  Responder({{IDC_CARTERA_IMPORTE, "10000"}, {IDC_CARTERA_CONCEPTO, "Ingreso"}}, &vistos);
  marco_->SendMessage(WM_COMMAND, ID_CARTERA_OTROS, 0);
  // A ticker is taken for its symbol's code.
  Responder({{IDC_CARTERA_SIMBOLO, "bbva"}, {IDC_CARTERA_CANTIDAD, "100"}, {IDC_CARTERA_PRECIO, "8,5"},
             {IDC_CARTERA_COMISION, "10"}},
            &vistos);
  marco_->SendMessage(WM_COMMAND, ID_CARTERA_COMPRAR, 0);
  Responder({{IDC_CARTERA_IMPORTE, "5"}, {IDC_CARTERA_CONCEPTO, "Custodia"}}, &vistos);
  marco_->SendMessage(WM_COMMAND, ID_CARTERA_COMISION, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(vistos, (std::vector<UINT>{IDD_CARTERA_OTROS, IDD_CARTERA_COMPRAR, IDD_CARTERA_COMISION}));
  ASSERT_EQ(doc->GetCartera().GetMovimientos().size(), 3u);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE));
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE_AS));
  // The box was given "bbva" in lower case; the movement and the grid carry the full code.
  EXPECT_EQ(Celda(vista, CViewCartera::kCodigo, 0), "010001BBVA");
  EXPECT_EQ(Celda(vista, CViewCartera::kNombre, 0), "Banco Bilbao Vizcaya Argentaria, S.A.");
  EXPECT_EQ(Celda(vista, CViewCartera::kCantidad, 0), "100");
  // Prices with the symbol's decimals (three for BBVA), amounts with two.
  EXPECT_EQ(Celda(vista, CViewCartera::kPrecioMedio, 0), "8,600");
  // No tick has arrived yet, so there is no last price, and the holding is valued at its cost: 100
  // x 8.50 + 10 of commission = 860, which also makes the average price 8.60.
  EXPECT_EQ(Celda(vista, CViewCartera::kUltimo, 0), "");
  EXPECT_EQ(Celda(vista, CViewCartera::kValor, 0), "860,00");
  EXPECT_EQ(Celda(vista, CViewCartera::kNombre, 2), "Efectivo");
  // Cash is the deposit less the purchase and the custody fee: 10000 - 860 - 5 = 9135.
  EXPECT_EQ(Celda(vista, CViewCartera::kValor, 2), "9.135,00");
  EXPECT_EQ(Celda(vista, CViewCartera::kNombre, 3), "Capital");
  // Capital is cash plus the value of the holdings: 9135 + 860 = 9995. Only the custody fee has
  // been lost, as the purchase commission is still counted in the holding's cost.
  EXPECT_EQ(Celda(vista, CViewCartera::kValor, 3), "9.995,00");
  // Every name and figure reads whole in its column; the name takes the room the window leaves.
  CUGCtrl* grid = vista->GetGrid();
  for (int c = 0; c < CViewCartera::kColumnas; ++c)
    for (long f = 0; f < grid->GetNumberRows(); ++f) EXPECT_GE(grid->GetColWidth(c), grid->AnchoParaCelda(c, f)) << c << "," << f;
  EXPECT_EQ(grid->GetColumnaRelleno(), CViewCartera::kNombre);
  // Selling more than is held: the reason, the dialog stays, nothing changes.
  driver_.Clear();
  // Capturing by reference is fine here because the handler runs inside the SendMessage below,
  // while the test's locals are alive.
  driver_.OnDialog([&](CDialog& dlg) {
    orv::input::Fill(dlg.GetDlgItem(IDC_CARTERA_SIMBOLO)->GetSafeHwnd(), "BBVA");
    orv::input::Fill(dlg.GetDlgItem(IDC_CARTERA_CANTIDAD)->GetSafeHwnd(), "101");
    orv::input::Fill(dlg.GetDlgItem(IDC_CARTERA_PRECIO)->GetSafeHwnd(), "9");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    // After OK the dialog still wants to go on, which is how a refusal shows. The cancel that
    // follows is needed, or the modal loop would not end and the command would not return.
    EXPECT_TRUE(dlg.ContinueModal());
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  marco_->SendMessage(WM_COMMAND, ID_CARTERA_VENDER, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(driver_.LastText(), "No se pueden vender 101 títulos de 010001BBVA: la cartera sólo tiene 100.");
  EXPECT_EQ(doc->GetCartera().GetMovimientos().size(), 3u);
  // A sale of part of it goes through.
  Responder({{IDC_CARTERA_SIMBOLO, "010001BBVA"}, {IDC_CARTERA_CANTIDAD, "40"}, {IDC_CARTERA_PRECIO, "9"}});
  marco_->SendMessage(WM_COMMAND, ID_CARTERA_VENDER, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(Celda(vista, CViewCartera::kCantidad, 0), "60");
  // A tick of the holding's last price changes the price, the value and the capital.
  CArrayTick ticks;
  tagTICK t;
  t.Simbolo = "010001BBVA";
  t.Campo = 1;
  t.Valor = 10;
  ticks.Add(t);
  app_.GetClienteRT()->OnTicks(ticks);
  orv::PumpPendingMessages();
  // The sale brought in 40 x 9 = 360, so cash stands at 9495. The 60 titles left are worth 60 x 10
  // = 600, and together they make the capital of 10095.
  EXPECT_EQ(Celda(vista, CViewCartera::kUltimo, 0), "10,000");
  EXPECT_EQ(Celda(vista, CViewCartera::kValor, 0), "600,00");
  EXPECT_EQ(Celda(vista, CViewCartera::kValor, 3), "10.095,00");
  // A modified document asks about saving when it closes; clearing the flag spares a later close
  // that question.
  doc->SetModifiedFlag(FALSE);
}

// Every box that takes a symbol reads what is typed by one rule: a code, a ticker or a name (case
// and accents aside) is that one symbol; a code search prefers the exact code; a text that names
// nothing, or several, is refused with the box's reason and taken by none. The portfolio's
// "Comprar" and "Vender" store no text as a code.
TEST_F(Cartera, EveryBoxThatTakesASymbolReadsWhatIsTypedByOneRule) {
  // The rows cover full codes, tickers in either case, names with and without accent, and a name
  // with spaces around it. The last two must be refused.
  const struct {
    const char* tecleado;
    const char* codigo;  // null: refused
  } casos[] = {{"SAN", "010001SAN"},         {"san", "010001SAN"},         {"telefonica", "010001TEF"},
               {"Telefónica", "010001TEF"},   {"IBE", "010001IBE"},         {"iberdrola", "010001IBE"},
               {"010001BBVA", "010001BBVA"}, {" Banco Santander ", "010001SAN"}, {"NADA", nullptr},
               {"Futuro IBEX", nullptr}};
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tecleado);
    // "Comprar" and then "Vender" of what it bought.
    for (const UINT orden : {ID_CARTERA_COMPRAR, ID_CARTERA_VENDER}) {
      // Buying one title leaves one to sell, so the sale is not refused for lack of holdings, and
      // each accepted row ends with the symbol back at the quantity it began with. The movements
      // themselves pile up, hence the count taken before each order.
      const std::size_t antes = doc->GetCartera().GetMovimientos().size();
      bool rechazado = false;
      driver_.Clear();
      driver_.OnDialog([&](CDialog& dlg) {
        orv::input::Fill(dlg.GetDlgItem(IDC_CARTERA_SIMBOLO)->GetSafeHwnd(), c.tecleado);
        orv::input::Fill(dlg.GetDlgItem(IDC_CARTERA_CANTIDAD)->GetSafeHwnd(), "1");
        orv::input::Fill(dlg.GetDlgItem(IDC_CARTERA_PRECIO)->GetSafeHwnd(), "1");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        rechazado = dlg.ContinueModal() != FALSE;
        // Cancel is sent only after a refusal; an accepted OK is already ending the dialog.
        if (rechazado) dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
      });
      marco_->SendMessage(WM_COMMAND, orden, 0);
      orv::PumpPendingMessages();
      const auto& movimientos = doc->GetCartera().GetMovimientos();
      if (c.codigo) {
        EXPECT_FALSE(rechazado) << driver_.LastText();
        ASSERT_EQ(movimientos.size(), antes + 1);
        // What is stored must be the resolved code, not the text typed: "telefonica" has to end as
        // 010001TEF.
        EXPECT_EQ(movimientos.back().simbolo, c.codigo);
      } else {
        EXPECT_TRUE(rechazado);
        EXPECT_EQ(movimientos.size(), antes);
        const std::string motivo = driver_.LastText();
        // Either reason is accepted, for no match or for several, so the test does not fix which
        // of the two a given text produces.
        EXPECT_TRUE(motivo.starts_with("No se encuentra el símbolo") || motivo.starts_with("Hay varios símbolos"))
            << motivo;
      }
    }
    // The positions dialog.
    CDlgPosiciones posiciones(app_.GetMercados(), app_.GetSimbolos(), app_.GetDataVendor(), nullptr, nullptr, 10);
    // This dialog is asked directly, without being shown. A refused text must also leave its code
    // empty. The object is new in each round, so no code carries over from the row before.
    EXPECT_EQ(posiciones.SetCodigoNombre(c.tecleado) != FALSE, c.codigo != nullptr);
    EXPECT_EQ(posiciones.GetCodigo(), c.codigo ? c.codigo : "");
    // The price-series dialog.
    CDlgInsertarSerie serie(app_.GetSimbolos().get(), 2, 0, FALSE, 1, 2);
    driver_.Clear();
    bool serieRechazada = false;
    driver_.OnDialog([&](CDialog& dlg) {
      orv::input::Fill(dlg.GetDlgItem(IDC_SER_TEXTO)->GetSafeHwnd(), c.tecleado);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
      serieRechazada = dlg.ContinueModal() != FALSE;
      if (serieRechazada) dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    const INT_PTR r = serie.DoModal();
    // DoModal gives IDOK just when the text was accepted, because the handler above cancels a
    // refused dialog. The choice is read only in the accepted case.
    EXPECT_EQ(r == IDOK, c.codigo != nullptr);
    if (c.codigo) {
      EXPECT_EQ(serie.GetEleccion().codigo, c.codigo);
    }
  }
  doc->SetModifiedFlag(FALSE);
}

// A tick with more decimals than the symbol quotes: the last price shows the symbol's decimals
// and the value is the quantity times that price, as a user checks it; a symbol of two decimals
// shows two.
TEST_F(Cartera, TheLastPriceShowsTheSymbolsDecimalsAndTheValueIsQuantityTimesIt) {
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CViewCartera2* vista = Vista(Frame(doc));
  // The movements go straight into the document, without the dialogs. The arguments are the code,
  // the date as a year-month-day integer, the quantity, the price and the commission.
  ASSERT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261216, 100, 4.5, 0)));
  ASSERT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001ITX", 20261216, 7, 33.1, 0)));
  const struct {
    const char* codigo;
    double precio;
  } ticks[] = {{"010001SAN", 4.7551}, {"010001ITX", 33.456}};
  CArrayTick lote;
  for (const auto& t : ticks) {
    tagTICK tick;
    tick.Simbolo = t.codigo;
    tick.Campo = 1;
    tick.Valor = t.precio;
    lote.Add(tick);
  }
  app_.GetClienteRT()->OnTicks(lote);
  orv::PumpPendingMessages();
  EXPECT_EQ(Celda(vista, CViewCartera::kPrecioMedio, 0), "4,500");
  // The tick of 4.7551 is shown with three decimals, and the value uses the shown price: 100 x
  // 4.755 = 475.50, where the raw tick would give 475.51. The result is 475.50 less the cost of
  // 450.
  EXPECT_EQ(Celda(vista, CViewCartera::kUltimo, 0), "4,755");
  EXPECT_EQ(Celda(vista, CViewCartera::kValor, 0), "475,50");
  EXPECT_EQ(Celda(vista, CViewCartera::kResultado, 0), "25,50");
  EXPECT_EQ(Celda(vista, CViewCartera::kPrecioMedio, 1), "33,10");
  EXPECT_EQ(Celda(vista, CViewCartera::kUltimo, 1), "33,46");
  // With two decimals 33.456 becomes 33.46, and 7 x 33.46 = 234.22; the raw price would give
  // 234.19. The rows stand in the order of purchase.
  EXPECT_EQ(Celda(vista, CViewCartera::kValor, 1), "234,22");
  doc->SetModifiedFlag(FALSE);
}

// With a portfolio active, "Archivo" offers "Guardar" and "Guardar como" and Ctrl+S saves; the
// window, the portfolio's name and its report take the name it is saved under.
TEST_F(Cartera, APortfolioIsSavedFromItsMenuAndCtrlSAndTakesTheSavedName) {
  auto* plantilla = dynamic_cast<CMultiDocTemplate*>(app_.GetPlantilla(IDR_PLANTILLA_CARTERA));
  ASSERT_NE(plantilla, nullptr);
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  // Idle work is run until OnIdle reports that none is left, so the interface has settled before
  // the menu bar is compared.
  for (LONG n = 0; app_.OnIdle(n); ++n) {
  }
  ASSERT_NE(plantilla->m_hMenuShared, nullptr);
  EXPECT_EQ(marco_->GetMenuBarPrincipal().GetMenu(), plantilla->m_hMenuShared);
  CMenu* archivo = CMenu::FromHandle(plantilla->m_hMenuShared)->GetSubMenu(0);
  ASSERT_NE(archivo, nullptr);
  std::vector<std::string> textos;
  // Items are read by position, which also reaches those without a command id of their own. The
  // buffer is cleared in each round, so an item without text adds an empty string and not the
  // previous label.
  for (int i = 0; i < static_cast<int>(archivo->GetMenuItemCount()); ++i) {
    char texto[64] = {};
    archivo->GetMenuString(i, texto, sizeof texto, MF_BYPOSITION);
    textos.emplace_back(texto);
  }
  for (const char* t : {"&Cerrar", "&Guardar\tCtrl+S", "G&uardar como..."})
    EXPECT_NE(std::find(textos.begin(), textos.end(), t), textos.end()) << t;
  const std::string titulo = std::string(doc->GetTitle().View());
  EXPECT_EQ(std::string(doc->GetCartera().GetNombre().View()), titulo);
  ASSERT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261216, 100, 4.5, 0)));
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE));
  EXPECT_TRUE(Habilitada(ID_FILE_SAVE_AS));

  // Ctrl+S on the holdings: a portfolio without a file asks for its name first.
  std::vector<std::string> pedidos, respuestas;
  // Stands in for the file dialog: it records the name proposed and answers with the next queued
  // path, or cancels when the queue is empty. It holds the local vectors by reference, so the
  // previous prompter has to be put back before they go out of scope.
  const orv::FilePrompter anterior = orv::SetFilePrompter([&](orv::FilePromptRequest& r) {
    pedidos.push_back(std::string(r.fileName.View()));
    if (respuestas.empty()) return false;
    r.fileName = CString(respuestas.front());
    respuestas.erase(respuestas.begin());
    return true;
  });
  std::filesystem::create_directories(Dir("Documentos/Cartera"));
  const std::string ruta = Dir("Documentos/Cartera/MiCartera.prf");
  respuestas = {ruta};
  CViewCartera2* vista = Vista(Frame(doc));
  // The keystroke goes to the window with the focus, so the grid is given it first: Ctrl+S must
  // work from there and not only from the frame.
  vista->GetGrid()->SetFocus();
  orv::input::Key('S', false, true);
  orv::PumpPendingMessages();
  EXPECT_EQ(pedidos.size(), 1u);
  ASSERT_TRUE(std::filesystem::exists(ruta));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(std::string(doc->GetPathName().View()), ruta);
  // The document and its window keep the extension in the title, while the portfolio's own name,
  // checked below, drops it.
  EXPECT_EQ(std::string(doc->GetTitle().View()), "MiCartera.prf");
  CString ventana;
  GetFrame(doc)->GetWindowText(ventana);
  EXPECT_EQ(std::string(ventana.View()), "MiCartera.prf");
  EXPECT_EQ(std::string(doc->GetCartera().GetNombre().View()), "MiCartera");
  EXPECT_EQ(std::string(Frame(doc)->GetSistemaCartera()->GetNombreCartera().View()), "MiCartera");
  // Unchanged, both wait for a change.
  EXPECT_FALSE(Habilitada(ID_FILE_SAVE));

  // Another purchase: Ctrl+S saves where it lives, without asking.
  ASSERT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261217, 10, 4.6, 0)));
  vista->GetGrid()->SetFocus();
  orv::input::Key('S', false, true);
  orv::PumpPendingMessages();
  // The count is still the one from the first save, so no second prompt appeared.
  EXPECT_EQ(pedidos.size(), 1u);
  EXPECT_FALSE(doc->IsModified());

  // "Guardar como" another name, after another purchase.
  ASSERT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261218, 5, 4.7, 0)));
  const std::string otra = Dir("Documentos/Cartera/Jubilacion.prf");
  respuestas = {otra};
  marco_->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
  orv::PumpPendingMessages();
  orv::SetFilePrompter(anterior);
  EXPECT_EQ(std::string(doc->GetTitle().View()), "Jubilacion.prf");
  EXPECT_EQ(std::string(doc->GetCartera().GetNombre().View()), "Jubilacion");
  // Each file holds the name it was saved under.
  for (const auto& [archivo, nombre, movimientos] :
       {std::tuple{ruta, "MiCartera", 2u}, std::tuple{otra, "Jubilacion", 3u}}) {
    CDocCartera leido;
    // The document lives on the stack, so the framework must not delete it by itself.
    leido.m_bAutoDelete = FALSE;
    ASSERT_TRUE(leido.OnOpenDocument(archivo.c_str()));
    EXPECT_EQ(std::string(leido.GetCartera().GetNombre().View()), nombre);
    // The first file stays at two purchases: the third was made after its last save and went only
    // into the file written by "Guardar como".
    EXPECT_EQ(leido.GetCartera().GetMovimientos().size(), movimientos);
  }
  // None of the saves, nor the reading back, may have raised a message or a dialog.
  EXPECT_EQ(driver_.Count(), 0u) << driver_.LastText();
}

TEST_F(Cartera, TheGridsMenuOffersTheMovementCommandsThroughTheFrame) {
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CUGCtrl* grid = Vista(Frame(doc))->GetGrid();
  ASSERT_TRUE(grid->IsMenuEnabled());
  // A nonzero answer lets the grid's menu open, here even with no holding in the portfolio.
  EXPECT_EQ(grid->OnMenuStart(0, 0, UG_GRID), 1);
  std::vector<UINT> vistos;
  for (UINT id : {ID_CARTERA_COMPRAR, ID_CARTERA_VENDER, ID_CARTERA_OTROS, ID_CARTERA_COMISION}) {
    // One handler is queued for each command. It notes which dialog came up and cancels it, so the
    // portfolio must still be without movements at the end.
    driver_.OnDialog([&](CDialog& dlg) {
      vistos.push_back(dlg.GetTemplateId());
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    grid->OnMenuCommand(0, 0, UG_GRID, static_cast<int>(id));
    orv::PumpPendingMessages();
  }
  EXPECT_EQ(vistos, (std::vector<UINT>{IDD_CARTERA_COMPRAR, IDD_CARTERA_VENDER, IDD_CARTERA_OTROS, IDD_CARTERA_COMISION}));
  EXPECT_TRUE(doc->GetCartera().GetMovimientos().empty());
}

TEST_F(Cartera, TheAnalysisPageWritesItsReportAnewAndShowsItsIndex) {
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CChildFrmCartera2* frame = Frame(doc);
  auto* analisis = dynamic_cast<CViewAnalisisCartera*>(frame->GetContenedor()->GetPage(1));
  ASSERT_NE(analisis, nullptr);
  ASSERT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Otro(orv::portfolio::TipoMovimiento::Imposicion,
                                                                      20261216, 1234567.891, "Inicial")));
  // The portfolio has no file yet, so its report goes to the temporary folder under the document's
  // title.
  const std::string base(analisis->GetBaseInforme().GetString());
  EXPECT_EQ(base, Dir("Temp/") + std::string(doc->GetTitle().GetString()));
  frame->GetContenedor()->SetActivePageIndex(1);
  orv::PumpPendingMessages();
  // Built twice on purpose: a build that appended to the file would leave two reports in it and
  // fail the comparison below.
  analisis->HacerInforme();
  analisis->HacerInforme();
  const std::string general = Leer(base + "_Gral.htm");
  // Written anew, one document however many builds.
  EXPECT_EQ(general, orv::Utf8ToCp1252(orv::app::InformeGeneralCartera("Análisis de la cartera", doc->GetTitle(),
                                                                        1234567.891)));
  EXPECT_TRUE(std::filesystem::exists(Dir("Temp/Informe.css")));
  // The index page has to refer to the general report by its file name.
  EXPECT_NE(Leer(base + ".htm").find("_Gral.htm"), std::string::npos);
  EXPECT_EQ(std::string(analisis->GetLocationURL().GetString()).find(".htm") != std::string::npos, true);
  // A style sheet of the user's is left alone.
  std::ofstream(Dir("Temp/Informe.css"), std::ios::binary) << "propia";
  // The stream above is a temporary and closes at the end of its statement, so the user's text is
  // on disk before this build runs.
  analisis->HacerInforme();
  EXPECT_EQ(Leer(Dir("Temp/Informe.css")), "propia");
  doc->SetModifiedFlag(FALSE);
}

TEST_F(Cartera, APortfolioSavedAndOpenedAgainIsTheSameAndRegistersAgain) {
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261216, 100, 4.5, 10)));
  std::filesystem::create_directories(Dir("Documentos/Cartera"));
  const std::string ruta = Dir("Documentos/Cartera/Mia.prf");
  // Saved through the document itself, so no file prompt comes up; the flag is then cleared and
  // the window closed without a question.
  ASSERT_TRUE(doc->OnSaveDocument(ruta.c_str()));
  doc->SetModifiedFlag(FALSE);
  GetFrame(doc)->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  ASSERT_TRUE(Abiertas().empty());
  // "Abrir Cartera" asks for the file.
  driver_.AnswerFile(ruta);
  marco_->SendMessage(WM_COMMAND, ID_ABRIR_CARTERA, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(Abiertas().size(), 1u);
  auto* leido = Abiertas().front();
  EXPECT_EQ(std::string(leido->GetPathName().View()), ruta);
  ASSERT_NE(leido, nullptr);
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(GetFrame(leido)));
  ASSERT_EQ(leido->GetCartera().GetMovimientos().size(), 1u);
  EXPECT_EQ(leido->GetCartera().GetPosiciones()[0].simbolo, "010001SAN");
  // Opening the file must also register its holdings with the data link again, or the reopened
  // portfolio would get no prices.
  EXPECT_EQ(Frame(leido)->GetSistemaCartera()->GetRegistrados(), std::set<std::string>{"010001SAN"});
}

TEST_F(Cartera, InFullScreenThePortfolioFrameMayGrowByAScreen) {
  CDocCartera2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  CFrameWnd* frame = GetFrame(doc);
  MINMAXINFO normal{};
  // Both requests start from the same limits, so any difference between the two answers comes from
  // full-screen mode alone. The handler changes the structure in place.
  normal.ptMaxTrackSize = {1000, 700};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&normal));
  EXPECT_EQ(normal.ptMaxTrackSize.y, 700);
  ASSERT_TRUE(marco_->PantallaCompleta());
  MINMAXINFO completa{};
  completa.ptMaxTrackSize = {1000, 700};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&completa));
  // The height limit grows by exactly the screen's height: on a screen 1080 high, 700 would become
  // 1780.
  EXPECT_EQ(completa.ptMaxTrackSize.y - normal.ptMaxTrackSize.y, GetSystemMetrics(SM_CYSCREEN));
  // Full screen is a state of the main frame, so the test leaves it as it found it.
  marco_->SalirPantallaCompleta();
}

}  // namespace
}  // namespace orv::test
