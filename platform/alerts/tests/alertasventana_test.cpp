// The alerts centre's window off screen: its four tabs and their headings, the one-second redraw
// of what changed, the deletion from the grid (which opens no drawing's pages), hiding on close,
// and the column widths kept in the configuration storage.
#include "alerts/alertaschildfrm.h"
#include "alerts/alertasdoc.h"
#include "alerts/alertasview.h"

#include "base/archive.h"
#include "base/fields.h"
#include "chartbase/ogbasico.h"
#include "chartbase/tests/dobles.h"
#include "grid/tabview.h"
#include "propertyeditor/editorpropiedades.h"
#include "storage/olestreamfile.h"
#include "storage/storage.h"
#include "testsupport/scratch_folder.h"
#include "ui/core/menu.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/core/userinput.h"
#include "ui/core/winapp.h"
#include "ui/core/winuser.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"
#include "ui/gdi/wnddc.h"
#include "yrbcore/objectyrb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT IDR_PRUEBA_PRINCIPAL = 7701;
constexpr UINT IDR_PRUEBA_ALERTAS = 7702;

// The template creates the frame from its runtime class, through a constructor without arguments,
// so the storage reaches it through this global. SetUp must set it before a document is opened.
IStorage* g_storage = nullptr;

class CAppAlertas : public CWinApp {
public:
  CAppAlertas() : CWinApp("PruebasAlertas") {}
};

// The frame as a host builds it: on the configuration storage.
class CMarcoAlertasPrueba : public CAlertasChildFrm {
  DECLARE_DYNCREATE(CMarcoAlertasPrueba)
public:
  CMarcoAlertasPrueba() : CAlertasChildFrm(g_storage) {}
};
IMPLEMENT_DYNCREATE(CMarcoAlertasPrueba, CAlertasChildFrm)

st_Alertas Alerta(int id, const char* texto) {
  // The braces zero every field, so Direccion stays 0, which the grid shows as "Al alza". The
  // tests pass -1 as the id to have SetAlerta register a new alert, and the numbers it gives run
  // 1, 2, 3 within a document.
  st_Alertas a{};
  a.Id = id;
  orv::SetTextField(a.Texto, CString(texto));
  orv::SetTextField(a.Fuente, CString("Precio"));
  a.Precio = -1.0;
  return a;
}

// An active order of 16 December 2026.
st_OrdenActiva Orden(const char* codigo, BYTE lado, int cantidad, double precio, int hora) {
  // Fecha packs year, month and day in one number and Hora packs hour and minute: 20261216 with
  // 930 appears in the grid as "16/12/2026" and "09:30".
  st_OrdenActiva o{};
  orv::SetTextField(o.Codigo, CString(codigo));
  o.Lado = lado;
  o.Cantidad = cantidad;
  o.Precio = precio;
  o.Fecha = 20261216;
  o.Hora = hora;
  return o;
}

// Each test gets its own scratch folder, storage, application and main window, and opens the
// centre itself with Abrir. A fatal failure in SetUp skips the test's body but still runs
// TearDown, which is why TearDown checks app_ and storage_ before using them.
class VentanaAlertas : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(carpeta_.ok());
    ASSERT_TRUE(SUCCEEDED(StgCreateDocfile((carpeta_.path() + "Config.stg").c_str(),
                                                STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage_)));
    // The frame takes the storage in its constructor, so this has to come before any call to
    // Abrir.
    g_storage = storage_;
    // The template's string is a list of fields separated by line breaks, in the fixed MFC order:
    // window title (empty here), document name, name for a new file, filter text, extension, and
    // the registered type's id and name.
    orv::Resources("alerts_tests")
        .AddStrings({{IDR_PRUEBA_PRINCIPAL, "Pruebas"},
                     {IDR_PRUEBA_ALERTAS, "\nAlertas\nCentro de rastreo de alertas\nArchivos de rastreo de alertas "
                                          "(*.alr)\n.alr\nPruebas.Alertas\nAlertas"}})
        .AddMenu(IDR_PRUEBA_PRINCIPAL,
                 {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}})
        .AddMenu(IDR_PRUEBA_ALERTAS,
                 {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
    app_ = std::make_unique<CAppAlertas>();
    plantilla_ = new CMultiDocTemplate(IDR_PRUEBA_ALERTAS, RUNTIME_CLASS(CAlertasDoc),
                                       RUNTIME_CLASS(CMarcoAlertasPrueba), RUNTIME_CLASS(CAlertasView));
    app_->AddDocTemplate(plantilla_);
    auto* principal = new CMDIFrameWnd;
    ASSERT_TRUE(principal->LoadFrame(IDR_PRUEBA_PRINCIPAL));
    app_->m_pMainWnd = principal;
    principal->MoveWindow(0, 0, 900, 640);
    principal->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (app_) {
      // Without the destroy flag, closing the documents would only hide the centre and leave its
      // window alive. The loop asks the template instead of using doc_, since a test may have
      // closed its document already. It reaches the documents of plantilla_ and no others.
      for (POSITION pos = plantilla_->GetFirstDocPosition(); pos;) {
        if (auto* d = dynamic_cast<CAlertasDoc*>(plantilla_->GetNextDoc(pos))) d->SetDestruir(TRUE);
      }
      app_->CloseAllDocuments(FALSE);
      if (CWnd* w = app_->m_pMainWnd; w && w->GetSafeHwnd()) w->DestroyWindow();
    }
    orv::PumpPendingMessages();
    MSG m;
    // Closing the main window can leave a quit message in the queue, and the next test in the same
    // process would then find it. The filter takes quit messages alone.
    while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // The storage is released last, because a closing frame still writes its column widths to it.
    app_.reset();
    if (storage_) storage_->Release();
    g_storage = nullptr;
  }

  // A null path asks the template for a new, empty document. The pending messages are handled
  // before returning, so the tests find the window already created and laid out. doc_ follows the
  // latest document opened here, and is null if opening failed.
  CAlertasDoc* Abrir(BOOL visible = TRUE) {
    doc_ = dynamic_cast<CAlertasDoc*>(plantilla_->OpenDocumentFile(nullptr, visible));
    orv::PumpPendingMessages();
    return doc_;
  }
  // The frame is looked up from doc_ on every call. A test that really closes the document must
  // therefore set doc_ to null or open another before calling this again.
  CAlertasChildFrm* Marco() const { return doc_ ? dynamic_cast<CAlertasChildFrm*>(GetFrame(doc_)) : nullptr; }
  CAlertasView* Vista() const { return Marco() ? Marco()->GetVistaAlertas() : nullptr; }

  // Declared first so that it is destroyed last, after everything that may hold a file in the
  // folder.
  orv::test::ScratchFolder carpeta_;
  IStorage* storage_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CMultiDocTemplate* plantilla_ = nullptr;
  CAlertasDoc* doc_ = nullptr;
};

// The headings are compared with the view's own column table, which also fixes how many columns
// each grid must have. Two literal headings and the tab titles then tie that table to the texts
// the user reads.
TEST_F(VentanaAlertas, FourTabsOfGridsWithTheirHeadings) {
  ASSERT_NE(Abrir(), nullptr);
  CAlertasView* vista = Vista();
  ASSERT_NE(vista, nullptr);
  COXTabViewContainer* tabs = vista->GetContenedor();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetPageCount(), 4);
  const char* titulos[] = {"Alertas", "Disparadas", "Posiciones", "Órdenes"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tabs->GetPageTitle(i), titulos[i]);
    CGridAlertas* g = vista->GetGrid(i);
    ASSERT_NE(g, nullptr);
    const auto& columnas = CAlertasView::Columnas(i);
    ASSERT_EQ(g->GetNumberCols(), static_cast<int>(columnas.size()));
    // The column comes first and the row second; row -1 is the heading.
    for (int c = 0; c < g->GetNumberCols(); ++c) EXPECT_STREQ(g->QuickGetText(c, -1), columnas[c]);
  }
  EXPECT_STREQ(vista->GetGrid(0)->QuickGetText(1, -1), "Alerta");
  EXPECT_STREQ(vista->GetGrid(1)->QuickGetText(0, -1), "Hora");
  EXPECT_EQ(tabs->GetActivePageIndex(), 0);
}

// Actualizar is checked by its result and by the cells. The result follows the lists redrawn, not
// the rows: two firings before one tick add two rows and give 1, and a tick with nothing new gives
// 0.
TEST_F(VentanaAlertas, EachTickRedrawsOnlyWhatChanged) {
  ASSERT_NE(Abrir(), nullptr);
  CAlertasView* vista = Vista();
  ASSERT_NE(vista, nullptr);
  EXPECT_EQ(vista->Actualizar(FALSE), 0);
  doc_->SetAlerta(0, 0, Alerta(-1, "Cruce al Alza - Linea 0"));
  // Registering draws nothing by itself: the grid shows it at the next tick.
  EXPECT_EQ(vista->GetGrid(0)->GetNumberRows(), 0);
  EXPECT_EQ(vista->Actualizar(FALSE), 1);
  ASSERT_EQ(vista->GetGrid(0)->GetNumberRows(), 1);
  EXPECT_STREQ(vista->GetGrid(0)->QuickGetText(0, 0), "1");
  EXPECT_STREQ(vista->GetGrid(0)->QuickGetText(1, 0), "Cruce al Alza - Linea 0");
  EXPECT_STREQ(vista->GetGrid(0)->QuickGetText(6, 0), "Al alza");

  st_Alertas disparo = Alerta(1, "Cruce al Alza - Linea 0");
  disparo.Precio = 12.5;
  doc_->DispararAlerta(0, disparo);
  doc_->DispararAlerta(0, disparo);
  EXPECT_EQ(vista->Actualizar(FALSE), 1);
  ASSERT_EQ(vista->GetGrid(1)->GetNumberRows(), 2);
  // Row 1 is the second of the two firings. Prices use a decimal comma and at least two decimals,
  // so 12.5 reads "12,50".
  EXPECT_STREQ(vista->GetGrid(1)->QuickGetText(5, 1), "12,50");
  EXPECT_EQ(vista->Actualizar(FALSE), 0);

  CArray<st_OrdenActiva> activas;
  activas.Add(Orden("TEF", 1, 10, 3.98, 930));
  // The first argument identifies the order and fills the first column in hexadecimal: 0x10 reads
  // "10", where decimal would give "16". Lado 1 reads "Compra".
  doc_->SetOrdenesActivas(0x10, activas);
  EXPECT_EQ(vista->Actualizar(FALSE), 1);
  CGridAlertas* ordenes = vista->GetGrid(3);
  ASSERT_EQ(ordenes->GetNumberRows(), 1);
  const char* fila[] = {"10", "Activa", "TEF", "Compra", "10", "3,98", "16/12/2026", "09:30"};
  for (int c = 0; c < 8; ++c) EXPECT_STREQ(ordenes->QuickGetText(c, 0), fila[c]) << c;

  // The frame's tick does the same.
  doc_->SetAlerta(0, 0, Alerta(-1, "otra"));
  // Calling the tick directly spares the test a wait for the timer. The new alert has id -1 again,
  // so it is added as a second row and does not replace the first.
  Marco()->Tick();
  EXPECT_EQ(vista->GetGrid(0)->GetNumberRows(), 2);
}

// Stands in for the object that set the alerts and records, in order, the ids it is told were
// deleted. The notice travels from the document to the linked CObjectYrb and from there to this
// object.
class Propietario : public CObjectYrb {
public:
  void OnBorrarAlerta(st_Alertas& a) override { borradas.push_back(a.Id); }
  std::vector<int> borradas;
};

TEST_F(VentanaAlertas, TheDeleteKeyOnAnAlertsRowTellsItsOwner) {
  ASSERT_NE(Abrir(), nullptr);
  CObjectYrb enlace;
  Propietario objeto;
  enlace.AddLink(&objeto, 0);
  doc_->SetObjYrbRT(&enlace);
  doc_->SetAlerta(0, 0, Alerta(-1, "a"));
  doc_->SetAlerta(0, 0, Alerta(-1, "b"));
  CAlertasView* vista = Vista();
  vista->Actualizar(FALSE);
  CGridAlertas* g = vista->GetGrid(0);
  // Rows count from 0 and ids from 1, so row 1 is alert "b", with id 2.
  g->GotoRow(1);
  // The key is passed by address, so it needs a variable, which is set again before the second
  // use.
  UINT tecla = VK_DELETE;
  g->OnKeyDown(&tecla, FALSE);
  EXPECT_EQ(objeto.borradas, std::vector<int>{2});
  // The row is gone without another call to Actualizar: the deletion brings the grid up to date
  // itself.
  EXPECT_EQ(g->GetNumberRows(), 1);
  EXPECT_STREQ(g->QuickGetText(1, 0), "a");
  // On the fired alerts the key clears the fired row, and tells no object anything.
  doc_->DispararAlerta(0, Alerta(1, "a"));
  doc_->DispararAlerta(0, Alerta(1, "a otra vez"));
  vista->Actualizar(FALSE);
  vista->GetContenedor()->SetActivePageIndex(CAlertasView::kDisparadas);
  vista->GetGrid(1)->GotoRow(0);
  tecla = VK_DELETE;
  vista->GetGrid(1)->OnKeyDown(&tecla, FALSE);
  EXPECT_EQ(objeto.borradas, std::vector<int>{2});
  ASSERT_EQ(doc_->GetDisparadas().size(), 1u);
  EXPECT_EQ(orv::GetTextField(doc_->GetDisparadas().front().alerta.Texto), "a otra vez");
  EXPECT_EQ(vista->GetGrid(1)->GetNumberRows(), 1);
  // enlace and objeto are locals, while the document lives until TearDown closes it. The link is
  // undone and the document's pointer cleared here, so that closing does not reach destroyed
  // objects.
  enlace.DelLink(&objeto, 0);
  doc_->SetObjYrbRT(nullptr);
}

// Supr reaches the program as its Delete command (the accelerator takes the key before any window
// sees it): the command goes through the frame to the view, which deletes the current row of the
// tab in sight; with no row, or on the systems' tabs, the command is off.
TEST_F(VentanaAlertas, TheDeleteCommandDeletesTheCurrentRowOfTheTabInSight) {
  ASSERT_NE(Abrir(), nullptr);
  CObjectYrb enlace;
  Propietario objeto;
  enlace.AddLink(&objeto, 0);
  doc_->SetObjYrbRT(&enlace);
  const auto habilitada = [this] {
    CCmdUI estado;
    estado.m_nID = ID_EDIT_CLEAR;
    // The query takes the same route as the command, from the frame down. TRUE disables a command
    // that nobody handles, so a false result covers both a handler that switches it off and the
    // lack of one.
    estado.DoUpdate(Marco(), TRUE);
    return estado.m_bEnabled != FALSE;
  };
  CAlertasView* vista = Vista();
  EXPECT_FALSE(habilitada());
  for (const char* t : {"a", "b", "c"}) doc_->SetAlerta(0, 0, Alerta(-1, t));
  vista->Actualizar(FALSE);
  vista->GetGrid(0)->GotoRow(1);
  EXPECT_TRUE(habilitada());
  // The alerts have ids 1, 2 and 3, and row 1 holds id 2. Once it is deleted, "c" moves up into
  // row 1 and stays current, so the same command sent again deletes id 3.
  Marco()->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
  EXPECT_EQ(objeto.borradas, std::vector<int>{2});
  ASSERT_EQ(vista->GetGrid(0)->GetNumberRows(), 2);
  EXPECT_STREQ(vista->GetGrid(0)->QuickGetText(1, 1), "c");
  // Again: the row that took its place goes.
  Marco()->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
  EXPECT_EQ(objeto.borradas, (std::vector<int>{2, 3}));

  doc_->DispararAlerta(0, Alerta(1, "x"));
  doc_->DispararAlerta(0, Alerta(1, "y"));
  vista->Actualizar(FALSE);
  vista->GetContenedor()->SetActivePageIndex(CAlertasView::kDisparadas);
  // The newest fired alert is the current row.
  EXPECT_EQ(vista->GetGrid(1)->GetCurrentRow(), 1);
  Marco()->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
  ASSERT_EQ(doc_->GetDisparadas().size(), 1u);
  EXPECT_EQ(orv::GetTextField(doc_->GetDisparadas().front().alerta.Texto), "x");
  EXPECT_EQ(objeto.borradas, (std::vector<int>{2, 3}));

  vista->GetContenedor()->SetActivePageIndex(CAlertasView::kOrdenes);
  EXPECT_FALSE(habilitada());
  enlace.DelLink(&objeto, 0);
  doc_->SetObjYrbRT(nullptr);
}

// A right click on a row of either list opens its context menu: "Borrar" takes that row away,
// "Borrar todas" every row; on the live alerts each owner hears of its own. An empty list offers
// both greyed, and the systems' lists have no menu.
TEST_F(VentanaAlertas, TheContextMenuOfBothListsClearsOneRowOrAll) {
  ASSERT_NE(Abrir(), nullptr);
  CObjectYrb enlace;
  Propietario objeto;
  enlace.AddLink(&objeto, 0);
  doc_->SetObjYrbRT(&enlace);
  CAlertasView* vista = Vista();
  struct Lista {
    int tipo;
    // Counts in the document, so a row that vanished from the grid alone would not pass for a
    // deletion.
    std::function<std::size_t()> filas;  // what the document holds
  };
  const Lista listas[] = {
      {CAlertasView::kAlertas, [this] { return doc_->GetAlertas().size(); }},
      {CAlertasView::kDisparadas, [this] { return doc_->GetDisparadas().size(); }},
  };
  orv::ScriptedMenuDriver menus;
  // While this object lives, menus are answered by the script instead of waiting for a user, which
  // would block the test.
  orv::ScopedMenuDriver usarMenus{menus};
  // A right click on the middle of a row of the list in sight, choosing `item`.
  const auto clicDerecho = [&](CGridAlertas* g, long fila, UINT item) {
    RECT celda{};
    EXPECT_EQ(g->GetCellRect(1, fila, &celda), UG_SUCCESS);
    // The choice is set before the click, because the menu is answered as it opens.
    menus.Choose(item);
    orv::input::RightClick(g->m_CUGGrid->GetSafeHwnd(),
                           POINT{(celda.left + celda.right) / 2, (celda.top + celda.bottom) / 2});
    orv::PumpPendingMessages();
  };
  for (const Lista& l : listas) {
    SCOPED_TRACE(CAlertasView::kTitulos[static_cast<std::size_t>(l.tipo)]);
    for (const char* t : {"x", "y", "z"}) {
      if (l.tipo == CAlertasView::kAlertas) doc_->SetAlerta(0, 0, Alerta(-1, t));
      else doc_->DispararAlerta(0, Alerta(1, t));
    }
    // The recorder is shared by both passes. Emptied here, it lets the fired list's pass show that
    // no object was told anything.
    objeto.borradas.clear();
    vista->Actualizar(FALSE);
    // The click goes to the grid's real window, so its tab has to be the one in sight.
    vista->GetContenedor()->SetActivePageIndex(l.tipo);
    orv::PumpPendingMessages();
    CGridAlertas* g = vista->GetGrid(l.tipo);
    ASSERT_EQ(g->GetNumberRows(), 3);

    clicDerecho(g, 1, CGridTabla::ID_BORRAR);
    ASSERT_EQ(menus.Count(), 1u) << "no menu on a right click";
    const auto items = menus.History().back().items;
    std::vector<std::string> textos;
    // A separator has id 0 and is written as "-", so one comparison checks the texts, their order
    // and the grouping.
    for (const auto& it : items) textos.emplace_back(it.id == 0 ? "-" : it.text.GetString());
    EXPECT_EQ(textos, (std::vector<std::string>{"Borrar", "Borrar todas", "-", "Buscar ...", "Copiar"}));
    for (const auto& it : items) EXPECT_EQ(it.state & MF_GRAYED, 0u) << it.text;
    ASSERT_EQ(l.filas(), 2u);
    EXPECT_STREQ(g->QuickGetText(1, 0), "x");
    EXPECT_STREQ(g->QuickGetText(1, 1), "z");
    if (l.tipo == CAlertasView::kAlertas) {
      EXPECT_EQ(objeto.borradas, std::vector<int>{2});
    }

    clicDerecho(g, 0, CGridAlertas::ID_BORRAR_TODAS);
    EXPECT_EQ(l.filas(), 0u);
    EXPECT_EQ(g->GetNumberRows(), 0);
    if (l.tipo == CAlertasView::kAlertas) {
      // The ids are 1, 2 and 3 for "x", "y" and "z". "Borrar" on row 1 reported 2, and "Borrar
      // todas" then reports the remaining two in row order, 1 and 3.
      EXPECT_EQ(objeto.borradas, (std::vector<int>{2, 1, 3}));
    } else {
      EXPECT_TRUE(objeto.borradas.empty()) << "clearing fired alerts tells no object anything";
    }
    // Cleared, the file that the next tick writes keeps none.
    EXPECT_TRUE(doc_->IsModified());

    // Empty, both commands are there, greyed.
    menus.Clear();
    menus.Choose(0);
    POINT punto{20, 20};
    // An empty list has no cell to click, so the menu is opened directly, with -1 for both column
    // and row.
    g->StartMenu(-1, -1, &punto, UG_GRID);
    ASSERT_EQ(menus.Count(), 1u);
    const auto vacio = menus.History().back().items;
    for (const auto& it : vacio) {
      if (it.id == CGridTabla::ID_BORRAR || it.id == CGridAlertas::ID_BORRAR_TODAS) {
        EXPECT_NE(it.state & MF_GRAYED, 0u) << it.text;
      }
    }
    menus.Clear();
  }
  // The systems' lists open no menu.
  for (const int tipo : {CAlertasView::kPosiciones, CAlertasView::kOrdenes}) {
    vista->GetContenedor()->SetActivePageIndex(tipo);
    orv::PumpPendingMessages();
    orv::input::RightClick(vista->GetGrid(tipo)->m_CUGGrid->GetSafeHwnd(), POINT{20, 5});
    orv::PumpPendingMessages();
  }
  // The history was emptied at the end of each pass, so anything counted here would come from the
  // right clicks on these two tabs.
  EXPECT_EQ(menus.Count(), 0u);
  enlace.DelLink(&objeto, 0);
  doc_->SetObjYrbRT(nullptr);
}

// A line with alerts on a chart, below the link that hands its requests to the centre, as the
// chart's data-server link does.
class CLineaConAlertas : public COGBasico {
public:
  using COGBasico::COGBasico;
  int TieneAlertas() override { return 1; }
};

// Joins both directions: the line's requests pass through here to the document, and the document's
// deletion notices come back through the same link to the line. Without a document it answers 0.
class CEnlaceCentro : public CObjectYrb {
public:
  CAlertasDoc* doc = nullptr;
  int SetAlerta(int nOperacion, int nReservado, st_Alertas alerta) override {
    return doc ? doc->SetAlerta(nOperacion, nReservado, alerta) : 0;
  }
};

// The user set a line's alerts in its pages and accepted them (the pages close); later, in the
// centre, "Borrar" of the context menu deletes one of them and "Borrar todas" the rest: each
// switches the line's warning off, and the line's pages stay closed, since the user asked only to
// delete.
TEST_F(VentanaAlertas, DeletingALinesAlertsFromTheMenuOpensNoPages) {
  ASSERT_NE(Abrir(), nullptr);
  orv::test::CAdmGraficoFalso adm;
  orv::test::CFuenteConSimbolo fuente("SAN", 3);
  orv::test::CEscalaLineal escala;
  orv::test::CVentanaFalsa ventana(&adm);
  fuente.AnadirCierres(std::vector<double>(20, 4.0));
  adm.ev.AnadirFuente(&fuente);
  // The line keeps working with the objects declared above it. Being declared after them, it is
  // destroyed before them.
  CLineaConAlertas linea(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
  CEnlaceCentro enlace;
  enlace.doc = doc_;
  enlace.AddLink(&linea, 0);
  doc_->SetObjYrbRT(&enlace);

  CEditorPropiedades editor;
  ASSERT_TRUE(editor.Create(app_->m_pMainWnd, WS_POPUP | WS_CAPTION | WS_SYSMENU));
  linea.SetEditorPropiedades(&editor);
  ASSERT_EQ(linea.OnMostrarPropiedades(1, 1), 1);
  editor.SetPaginaActiva(3);  // "Alertas"
  linea.m_bAlertasActivas = TRUE;
  // Registers two alerts in the centre, one for the rise in row 0 and one for the fall in row 1.
  linea.OnSetAlertas();
  // The editor is hidden but stays attached to the line. Any later attempt to show the pages would
  // make it visible again, and that is what the visibility checks below look for.
  editor.ShowWindow(SW_HIDE);  // "Aceptar"
  orv::PumpPendingMessages();
  ASSERT_EQ(doc_->GetAlertas().size(), 2u);

  CAlertasView* vista = Vista();
  vista->Actualizar(FALSE);
  CGridAlertas* g = vista->GetGrid(CAlertasView::kAlertas);
  ASSERT_EQ(g->GetNumberRows(), 2);
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver usarMenus{menus};
  const auto elegir = [&](long fila, UINT item) {
    RECT celda{};
    ASSERT_EQ(g->GetCellRect(1, fila, &celda), UG_SUCCESS);
    menus.Choose(item);
    orv::input::RightClick(g->m_CUGGrid->GetSafeHwnd(),
                           POINT{(celda.left + celda.right) / 2, (celda.top + celda.bottom) / 2});
    orv::PumpPendingMessages();
  };

  elegir(0, CGridTabla::ID_BORRAR);
  EXPECT_EQ(doc_->GetAlertas().size(), 1u);
  EXPECT_EQ(g->GetNumberRows(), 1);
  // Row 0 was the rise, so that warning goes off while the one for the fall stays on. Deleting the
  // last alert, further down, switches off the line's alerts as a whole.
  EXPECT_FALSE(linea.m_bAvisarSube);
  EXPECT_TRUE(linea.m_bAvisarBaja);
  EXPECT_FALSE(editor.IsWindowVisible()) << "\"Borrar\" opened the line's pages";

  elegir(0, CGridAlertas::ID_BORRAR_TODAS);
  EXPECT_TRUE(doc_->GetAlertas().empty());
  EXPECT_EQ(g->GetNumberRows(), 0);
  EXPECT_FALSE(linea.m_bAlertasActivas);
  EXPECT_FALSE(editor.IsWindowVisible()) << "\"Borrar todas\" opened the line's pages";
  EXPECT_EQ(menus.Count(), 2u);

  // The line lets go of the editor before its window is destroyed, and the document lets go of the
  // link before these locals end.
  linea.SetEditorPropiedades(nullptr);
  editor.DestroyWindow();
  doc_->SetObjYrbRT(nullptr);
  enlace.DelLink(&linea, 0);
}

// The fired alerts name what fired them: the object (a drawing's name) and its chart.
TEST_F(VentanaAlertas, TheFiredAlertsNameTheObjectAndTheChart) {
  ASSERT_NE(Abrir(), nullptr);
  st_Alertas a = Alerta(4, "Cruce a la Baja");
  orv::SetTextField(a.Fuente, CString("010001SAN"));
  orv::SetTextField(a.Descripcion, CString("Soporte 1"));
  orv::SetTextField(a.Grafico, CString("SAN Diario"));
  // Three decimals are kept: 3.875 reads "3,875", although 12.5 is filled out to "12,50".
  a.Precio = 3.875;
  a.Direccion = 1;
  doc_->DispararAlerta(0, a);
  Vista()->Actualizar(FALSE);
  CGridAlertas* g = Vista()->GetGrid(CAlertasView::kDisparadas);
  ASSERT_EQ(g->GetNumberRows(), 1);
  const std::vector<std::pair<const char*, const char*>> esperado = {
      {"Alerta", "Cruce a la Baja"}, {"Fuente", "010001SAN"}, {"Objeto", "Soporte 1"},
      {"Gráfico", "SAN Diario"},     {"Precio", "3,875"},     {"Dirección", "A la baja"}};
  // Each column is found by its heading, so the check does not depend on the order of the columns.
  // The bound is tested first, and a heading that is not there fails by name.
  for (const auto& [cabecera, texto] : esperado) {
    int c = 0;
    while (c < g->GetNumberCols() && std::string(g->QuickGetText(c, -1)) != cabecera) ++c;
    ASSERT_LT(c, g->GetNumberCols()) << "no column " << cabecera;
    EXPECT_STREQ(g->QuickGetText(c, 0), texto) << cabecera;
  }
}

// The same close message is sent twice. The first time the window is hidden and the document stays
// in its template; once the flag is set, the document goes too.
TEST_F(VentanaAlertas, ClosingHidesTheCentreUnlessItsDestroyFlagIsSet) {
  ASSERT_NE(Abrir(), nullptr);
  CAlertasChildFrm* marco = Marco();
  ASSERT_NE(marco, nullptr);
  EXPECT_TRUE(marco->IsWindowVisible());
  marco->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(plantilla_->GetFirstDocPosition() != nullptr, true);
  EXPECT_TRUE(::IsWindow(marco->GetSafeHwnd()));
  EXPECT_FALSE(marco->IsWindowVisible());

  doc_->SetDestruir(TRUE);
  // A document marked as modified could ask about saving when it closes, and nobody is there to
  // answer.
  doc_->SetModifiedFlag(FALSE);
  marco->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(plantilla_->GetFirstDocPosition(), nullptr);
  // The closed document no longer exists, so the pointer must not outlive it.
  doc_ = nullptr;
}

TEST_F(VentanaAlertas, HidingTheActiveCentreActivatesAnotherShownWindow) {
  auto* otra = new CMultiDocTemplate(IDR_PRUEBA_ALERTAS, RUNTIME_CLASS(CAlertasDoc), RUNTIME_CLASS(CMarcoAlertasPrueba),
                                     RUNTIME_CLASS(CAlertasView));
  app_->AddDocTemplate(otra);
  CDocument* segundo = otra->OpenDocumentFile(nullptr, TRUE);
  ASSERT_NE(segundo, nullptr);
  ASSERT_NE(Abrir(), nullptr);
  auto* mdi = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
  // The centre was opened second, so it is the active window. This has to hold first, or hiding it
  // would prove nothing about passing activation on.
  ASSERT_EQ(mdi->MDIGetActive(), Marco());
  Marco()->Ocultar();
  EXPECT_FALSE(Marco()->IsWindowVisible());
  EXPECT_EQ(mdi->MDIGetActive(), GetFrame(segundo));
  // This document belongs to the other template, which TearDown does not walk. Without the flag
  // set here, closing all documents would only hide its window.
  dynamic_cast<CAlertasDoc*>(segundo)->SetDestruir(TRUE);
}

TEST_F(VentanaAlertas, ClosingEveryDocumentOnlyHidesTheCentreUntilItMayGo) {
  ASSERT_NE(Abrir(), nullptr);
  CAlertasChildFrm* marco = Marco();
  app_->CloseAllDocuments(FALSE);
  orv::PumpPendingMessages();
  EXPECT_NE(plantilla_->GetFirstDocPosition(), nullptr);
  EXPECT_TRUE(::IsWindow(marco->GetSafeHwnd()));
  EXPECT_FALSE(marco->IsWindowVisible());
  doc_->SetDestruir(TRUE);
  app_->CloseAllDocuments(FALSE);
  orv::PumpPendingMessages();
  EXPECT_EQ(plantilla_->GetFirstDocPosition(), nullptr);
  doc_ = nullptr;
}

// The centre is opened hidden and its timer stays off until asked for. The timer message is then
// sent by hand with the frame's own id, so nothing waits a second, and the grid is filled although
// the window is not shown.
TEST_F(VentanaAlertas, TheTimerRunsOnlyOnceSwitchedOn) {
  ASSERT_NE(Abrir(FALSE), nullptr);
  CAlertasChildFrm* marco = Marco();
  ASSERT_NE(marco, nullptr);
  EXPECT_FALSE(marco->IsWindowVisible());
  EXPECT_FALSE(marco->GetTimersOn());
  marco->SetTimersOn();
  EXPECT_TRUE(marco->GetTimersOn());
  doc_->SetAlerta(0, 0, Alerta(-1, "a"));
  marco->SendMessage(WM_TIMER, CAlertasChildFrm::kIdTimer, 0);
  EXPECT_EQ(Vista()->GetGrid(0)->GetNumberRows(), 1);
}

// A tick also saves, when the document is modified and has a path. A second document then reads
// the file, so the check covers what was written and not what the first still holds in memory.
TEST_F(VentanaAlertas, TheTickSavesAChangedCentreThatHasAPath) {
  ASSERT_NE(Abrir(FALSE), nullptr);
  const std::string ruta = carpeta_.path() + "Alertas.Alr";
  doc_->SetPathName(ruta.c_str(), FALSE);
  doc_->SetAlerta(0, 0, Alerta(-1, "a"));
  doc_->DispararAlerta(0, Alerta(1, "a"));
  ASSERT_TRUE(doc_->IsModified());
  Marco()->Tick();
  EXPECT_FALSE(doc_->IsModified());
  CAlertasDoc leido;
  ASSERT_TRUE(leido.OnOpenDocument(ruta.c_str()));
  ASSERT_EQ(leido.GetDisparadas().size(), 1u);
  EXPECT_EQ(orv::GetTextField(leido.GetDisparadas().front().alerta.Texto), "a");
  // The alert took id 1, so the stored counter continues at 2 and a reopened centre does not give
  // the same id again.
  EXPECT_EQ(leido.GetSiguienteId(), 2);
}

TEST_F(VentanaAlertas, ColumnWidthsLiveInTheConfigurationStorage) {
  ASSERT_NE(Abrir(), nullptr);
  Vista()->GetGrid(0)->SetColWidth(1, 333);
  Vista()->GetGrid(3)->SetColWidth(2, 144);
  doc_->SetDestruir(TRUE);
  doc_->SetModifiedFlag(FALSE);
  Marco()->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  // The first document must be gone, so that the widths read further down come from a new frame
  // and the storage, not from grids still alive.
  ASSERT_EQ(plantilla_->GetFirstDocPosition(), nullptr);
  COleStreamFile stream;
  EXPECT_TRUE(stream.OpenStream(storage_, CAlertasChildFrm::kStreamAnchos, CFile::modeRead | CFile::shareExclusive));
  // The stream is open for exclusive use, so it is closed before the new frame reads it.
  stream.Close();

  ASSERT_NE(Abrir(), nullptr);
  EXPECT_EQ(Vista()->GetGrid(0)->GetColWidth(1), 333);
  EXPECT_EQ(Vista()->GetGrid(3)->GetColWidth(2), 144);
}

// The widest text of each column, heading included, measured in the grid's own fonts, with the
// cell's margins.
int AnchoTextos(CGridAlertas& g, int c) {
  CClientDC dc(&g);
  // Headings and cells have separate fonts, and each text is measured in the one it is drawn with.
  // The checks are EXPECT because ASSERT needs a function that returns nothing.
  LOGFONT lf{};
  CFont cabecera, celdas;
  EXPECT_TRUE(g.GetHeadingDefLogFont(&lf));
  cabecera.CreateFontIndirect(&lf);
  EXPECT_TRUE(g.GetDefLogFont(&lf));
  celdas.CreateFontIndirect(&lf);
  CFont* anterior = dc.SelectObject(&cabecera);
  int w = static_cast<int>(dc.GetTextExtent(CString(g.QuickGetText(c, -1))).cx);
  dc.SelectObject(&celdas);
  for (long r = 0; r < g.GetNumberRows(); ++r)
    w = std::max(w, static_cast<int>(dc.GetTextExtent(CString(g.QuickGetText(c, r))).cx));
  // A font must not be destroyed while a device context has it selected, and both fonts are
  // destroyed before dc at the end of the function.
  dc.SelectObject(anterior);
  // The margin is added once, to the widest text: a heading of 50 pixels over a cell of 80 gives
  // 84.
  return w + 4;
}

TEST_F(VentanaAlertas, EveryColumnIsWideEnoughForItsTexts) {
  ASSERT_NE(Abrir(), nullptr);
  CAlertasView* vista = Vista();
  ASSERT_NE(vista, nullptr);
  // An alert with the long texts a drawn line gives: its text, its source, the object and the chart.
  st_Alertas a = Alerta(-1, "Cruce a la Baja - Línea de tendencia 3 sobre Banco Santander Central Hispano");
  orv::SetTextField(a.Fuente, CString("010001SAN Banco Santander"));
  orv::SetTextField(a.Descripcion, CString("Línea de tendencia 3 (30,8400)"));
  orv::SetTextField(a.Grafico, CString("Gráfico diario de BANCO SANTANDER.cgd"));
  a.Direccion = 1;
  doc_->SetAlerta(0, 0, a);
  a.Id = 1;
  a.Precio = 30.84;
  doc_->DispararAlerta(0, a);
  CArray<st_OrdenActiva> activas;
  activas.Add(Orden("010001SAN", 0, 1250000, 30.84, 1745));
  // A long identifier makes the first column work as well: it takes twelve hexadecimal digits.
  doc_->SetOrdenesActivas(0x7FFF1234ABCD, activas);
  vista->Actualizar(FALSE);
  for (int i = 0; i < CAlertasView::kNumTipos; ++i) {
    CGridAlertas& g = *vista->GetGrid(i);
    for (int c = 0; c < g.GetNumberCols(); ++c)
      EXPECT_GE(g.GetColWidth(c), AnchoTextos(g, c)) << "tab " << i << ", column " << g.QuickGetText(c, -1);
  }
  // A width the user gave that holds the texts stays.
  CGridAlertas& alertas = *vista->GetGrid(0);
  // 300 pixels are more than this column's texts need, so the refresh has no reason to touch the
  // width.
  alertas.SetColWidth(0, 300);
  doc_->SetAlerta(0, 0, Alerta(-1, "otra"));
  vista->Actualizar(FALSE);
  EXPECT_EQ(alertas.GetColWidth(0), 300);
}

// Whether a band of rows of a picture holds the dark pixels of a text.
bool HayTexto(const QImage& imagen, int y0, int y1) {
  // The band runs from y0 up to but not including y1 and is cut to the picture. One pixel with a
  // grey level below 96, of 255, is enough.
  for (int y = std::max(0, y0); y < std::min(imagen.height(), y1); ++y)
    for (int x = 0; x < imagen.width(); ++x)
      if (qGray(imagen.pixel(x, y)) < 96) return true;
  return false;
}

// The centre opened hidden at start, filled, then shown and maximised in a tall main window: the
// grid grew after it was painted, and every row shows, the last one too.
TEST_F(VentanaAlertas, EveryRowIsPaintedWhenTheWindowGrowsAfterItWasFilled) {
  app_->m_pMainWnd->MoveWindow(0, 0, 1000, 1400);
  ASSERT_NE(Abrir(FALSE), nullptr);
  constexpr int kFilas = 60;
  for (int i = 0; i < kFilas; ++i) {
    CString t;
    t.Format("Alerta %d", i);
    doc_->SetAlerta(0, 0, Alerta(-1, t.GetString()));
  }
  Vista()->Actualizar(FALSE);
  Marco()->ShowWindow(SW_SHOW);
  Marco()->ActivateFrame();
  // Handling the messages here lets the grid paint at its first size, so that maximising
  // afterwards is a real growth.
  orv::PumpPendingMessages();
  Marco()->ShowWindow(SW_MAXIMIZE);
  orv::PumpPendingMessages();
  CGridAlertas* g = Vista()->GetGrid(0);
  ASSERT_NE(g, nullptr);
  CRect cliente;
  g->GetClientRect(&cliente);
  const int cabecera = g->GetTH_Height(), fila = g->GetRowHeight(0);
  // All the rows must fit without scrolling, or an unpainted last row would mean nothing.
  ASSERT_GT(cliente.Height(), cabecera + kFilas * fila) << "the window is not tall enough for the case";
  const QImage imagen = orv::ComposeWindowImage(g->GetSafeHwnd());
  for (const int r : {0, kFilas / 2, kFilas - 1}) {
    const int y = cabecera + r * fila;
    // Row r starts at the heading's height plus r row heights. Two pixels are left out at top and
    // bottom so that the lines between rows are not taken for text.
    EXPECT_TRUE(HayTexto(imagen, y + 2, y + fila - 2)) << "row " << r << " is not painted";
  }
  // Below the last row, nothing.
  EXPECT_FALSE(HayTexto(imagen, cabecera + kFilas * fila + 2, cliente.Height() - 2));
}

// A width stream kept when the fired alerts had five columns: that list keeps its own widths, the
// others take theirs.
TEST_F(VentanaAlertas, WidthsKeptForOtherColumnsLeaveThatListAlone) {
  COleStreamFile stream;
  ASSERT_TRUE(stream.CreateStream(storage_, CAlertasChildFrm::kStreamAnchos));
  {
    CArchive ar(&stream, CArchive::store);
    // The layout is -7301, the number of lists, and then for each list its number of columns
    // followed by that many widths.
    ar << -7301 << 4;
    // The second list has five widths, which does not match the columns of the fired alerts now.
    // The values differ from the built-in ones, 131 against 130 for its first column, so the
    // checks can tell which were used.
    const std::vector<std::vector<int>> anchos = {
        {41, 301, 111, 151, 111, 51, 91}, {131, 241, 112, 81, 92}, {61, 91, 61, 71, 111, 81, 61, 101},
        {62, 82, 92, 62, 72, 82, 82, 62}};
    for (const auto& fila : anchos) {
      ar << static_cast<int>(fila.size());
      for (int w : fila) ar << w;
    }
    ar.Close();
  }
  // The archive is closed first, which writes out what it buffered, and then the stream, so that
  // the frame can open it.
  stream.Close();
  ASSERT_NE(Abrir(), nullptr);
  EXPECT_EQ(Vista()->GetGrid(CAlertasView::kAlertas)->GetColWidth(1), 301);
  EXPECT_EQ(Vista()->GetGrid(CAlertasView::kOrdenes)->GetColWidth(0), 62);
  CGridAlertas* disparadas = Vista()->GetGrid(CAlertasView::kDisparadas);
  EXPECT_EQ(disparadas->GetColWidth(0), 130);
  EXPECT_EQ(disparadas->GetColWidth(4), 110) << "the chart's column keeps its own width";
}

TEST_F(VentanaAlertas, ADamagedWidthStreamChangesNoWidth) {
  COleStreamFile stream;
  ASSERT_TRUE(stream.CreateStream(storage_, CAlertasChildFrm::kStreamAnchos));
  // The first list announces 7 columns but only two widths follow. The first column must keep its
  // 40 and not take the 10 that could still be read: an incomplete stream is not applied in part.
  const int basura[] = {-7301, 4, 7, 10, 20};  // cut short
  stream.Write(basura, sizeof basura);
  stream.Close();
  ASSERT_NE(Abrir(), nullptr);
  EXPECT_EQ(Vista()->GetGrid(0)->GetColWidth(0), 40);
}

}  // namespace
