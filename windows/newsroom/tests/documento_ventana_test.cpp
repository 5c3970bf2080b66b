// The news document with its real windows: the tabs of its agencies, registration and queries
// through its own link, news records arriving as ticks and as pushed texts, duplicates, the
// filter change, the bounded list and index, the story page, the beep, and the archive of a
// window saved and opened again.
#include "ventana_noticias.h"

#include "base/archive.h"
#include "newsroom/dlgfiltrosnoticias.h"
#include "newsroom/enlacenoticias.h"
#include "profile/profile.h"
#include "quotesheets/dlgbusquedasimbolos.h"
#include "quotesheets/valorcomunic.h"
#include "testsupport/bytes.h"
#include "ui/core/cursors.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/userinput.h"
#include "ui/docview/mdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace newstest;
using orv::test::Bytes;
using Textos = std::vector<std::string>;
using ListaIds = std::vector<int>;

// Without an agencies file these two are the tabs of a new document, kCentral as page 0 and kKov
// as page 1. The tests below rely on those indexes.
const char* const kCentral = "030310CENTRAL.NEWS";
const char* const kKov = "030311KOV.NEWS";

// The query text of an agency: code, type, language, "*", priority, each followed by 0x02.
std::string Consulta(const char* codigo, const char* tipo = "*", const char* idioma = "*", const char* prioridad = "*") {
  // The separator follows the last field too, so a query has five of them. The fourth field has no
  // parameter: it stays "*" even when the document has a region and companies set, as the test of
  // the saved window shows. Consulta(kKov, "ECO", "ES") gives the code, ECO, ES, * and *.
  std::string t;
  for (const char* campo : {codigo, tipo, idioma, "*", prioridad}) {
    t += campo;
    t += '\x02';
  }
  return t;
}

// A data server that also records the codes given up.
class CServidorConBajas : public CServidorFalso {
public:
  std::vector<std::string> bajas;
  // Codes are kept in the order of the calls, so a test can check both which ones were given up
  // and in what order.
  int DesRegistrarSimbolo(st_registrar_simbolo registro) override {
    bajas.emplace_back(registro.GetCodigo().GetString());
    return 0;
  }
};

// A batch of ticks: field 1 carries news records.
struct Tick {
  const char* codigo;
  int campo;
  CString texto;
};
CArrayTick Lote(std::initializer_list<Tick> ticks) {
  CArrayTick lote;
  for (const Tick& t : ticks) {
    tagTICK tick;
    tick.Simbolo = t.codigo;
    tick.Campo = t.campo;
    tick.Texto = t.texto;
    lote.Add(tick);
  }
  return lote;
}

class DocumentoVentana : public VentanaNoticias {
protected:
  // The server is set after the base has prepared its part and before a test calls Abrir, so the
  // documents opened by the test link to servidorRT_.
  void SetUp() override {
    VentanaNoticias::SetUp();
    CDocumentoNoticiasPrueba::s_servidor = &servidorRT_;
  }
  void TearDown() override {
    VentanaNoticias::TearDown();
  }

  // Runs the filter dialog of the document with a script.
  void Filtrar(const std::function<void(CDialog&)>& guion) {
    // The script has to be queued first: ConfigurarFiltros runs a modal dialog and returns only
    // when the script has closed it. A script that clicks neither OK nor Cancel would leave the
    // dialog open.
    ui_.OnDialog(guion);
    doc_->ConfigurarFiltros();
  }
  static void Pulsar(CWnd& d, UINT id) { orv::input::Click(d.GetDlgItem(static_cast<int>(id))->m_hWnd); }

  CServidorConBajas servidorRT_;
  orv::ScriptedUiDriver ui_;

private:
  // Declared after ui_ because members are built in order and destroyed in reverse: the driver
  // exists before it is put to use and outlives that use.
  orv::ScopedModalDriver usar_{ui_};
};

TEST_F(DocumentoVentana, ANewDocumentShowsTheBuiltInAgenciesRegistersThemAndQueriesEach) {
  ASSERT_NE(Abrir(), nullptr);
  CContenedorPestanas* cont = Marco()->GetContenedor();
  ASSERT_EQ(cont->GetPageCount(), 2);
  EXPECT_EQ(cont->GetPageTitle(0), "Agencia Central");
  EXPECT_EQ(cont->GetPageTitle(1), "KOV");
  // The second tab is active, which is the value the document starts with before it has windows.
  EXPECT_EQ(cont->GetActivePageIndex(), 1);
  EXPECT_EQ(doc_->GetContenedor(), cont);
  EXPECT_EQ(Marco()->GetDocumento(), doc_);
  EXPECT_EQ(Pagina(0)->GetAgencia().Codigo, kCentral);
  EXPECT_EQ(Pagina(1)->GetAgencia().Codigo, kKov);
  // The pages and their panes are views of the document.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Pagina(i)->GetDocument(), doc_);
    EXPECT_EQ(Pagina(i)->GetViewNoticias()->GetDocument(), doc_);
    EXPECT_EQ(Pagina(i)->GetViewHtml()->GetDocument(), doc_);
  }
  // Both lists are in tab order with one entry for each agency: no agency is registered or queried
  // twice while the window opens.
  EXPECT_EQ(servidorRT_.registrados, (Textos{kCentral, kKov}));
  EXPECT_EQ(servidorRT_.consultas, (Textos{Consulta(kCentral), Consulta(kKov)}));
  EXPECT_TRUE(doc_->GetObjectYrb()->TieneRegistro(kKov));
  EXPECT_EQ(doc_->GetObjectYrb()->GetObjetoEnlazado(), &servidorRT_);
}

TEST_F(DocumentoVentana, TheAgenciesFileGivesOneTabEach) {
  // Each line is a code and a tab title with a semicolon between. The file is written before
  // Abrir, since the tabs are made while the document opens.
  orv::test::WriteFile(App("Documentos/Noticias/agencias.txt"), "A.NEWS;Uno\r\nB.NEWS;Dos\r\nC.NEWS;Tres\r\n");
  ASSERT_NE(Abrir(), nullptr);
  CContenedorPestanas* cont = Marco()->GetContenedor();
  ASSERT_EQ(cont->GetPageCount(), 3);
  EXPECT_EQ(cont->GetPageTitle(2), "Tres");
  EXPECT_EQ(cont->GetActivePageIndex(), 1);
  EXPECT_EQ(servidorRT_.registrados, (Textos{"A.NEWS", "B.NEWS", "C.NEWS"}));
  EXPECT_EQ(servidorRT_.consultas, (Textos{Consulta("A.NEWS"), Consulta("B.NEWS"), Consulta("C.NEWS")}));
}

TEST_F(DocumentoVentana, NoQueryGoesWhileTheServerIsNotReachable) {
  // Set before opening, because the queries go out as the window opens. The registrations do not
  // depend on it and are still made.
  servidorRT_.conectado = 0;
  ASSERT_NE(Abrir(), nullptr);
  EXPECT_EQ(servidorRT_.registrados.size(), 2u);
  EXPECT_TRUE(servidorRT_.consultas.empty());
}

TEST_F(DocumentoVentana, FieldOneTicksOfItsAgenciesBecomeRowsAndTheEndMarkerSortsThem) {
  ASSERT_NE(Abrir(), nullptr);
  // Four of the six ticks count. The one on field 2 carries no record, and 010001TEF is not an
  // agency of this document. The KOV items come out of time order on purpose, 11, 13, 12, to tell
  // arrival order from sorted order.
  CArrayTick lote = Lote({
      {kKov, 1, Registro(Noticia(11, "05/01/2026", "09:00", "Primera"))},
      {kKov, 2, "no es una noticia"},
      {kKov, 1, Registro(Noticia(13, "05/01/2026", "11:00", "Tercera"))},
      {kKov, 1, Registro(Noticia(12, "05/01/2026", "10:00", "Segunda"))},
      {"010001TEF", 1, Registro(Noticia(99, "05/01/2026", "12:00", "De otro código"))},
      {kCentral, 1, Registro(Noticia(21, "04/01/2026", "08:00", "Central", "N", "TEF", kCentral))},
  });
  servidorRT_.OnTicks(lote);
  EXPECT_EQ(Ids(*Lista(1)), (ListaIds{11, 13, 12})) << "in arrival order before the end marker";
  EXPECT_EQ(Ids(*Lista(0)), (ListaIds{21}));
  // 11, 13, 12 and 21: the set of received ids is shared by both pages.
  EXPECT_EQ(doc_->GetNumeroIdsRecibidos(), 4);
  // The answer is the index of the page that lists the item, or -1 when no page does.
  EXPECT_EQ(doc_->FindNoticiaAgencia(21), 0);
  EXPECT_EQ(doc_->FindNoticiaAgencia(12), 1);
  EXPECT_EQ(doc_->FindNoticiaAgencia(99), -1);

  // The first row of each list has already shown its story; clearing leaves only what the end
  // marker causes.
  CMarcoNoticiasPrueba::s_vistas.clear();
  CArrayTick fin = Lote({{kKov, 1, "XXX-END-XXX"}});
  servidorRT_.OnTicks(fin);
  // Newest first: 13 at 11:00, 12 at 10:00, 11 at 09:00. The marker ends the query of its own
  // agency only, so page 0 keeps its flag at 0.
  EXPECT_EQ(Ids(*Lista(1)), (ListaIds{13, 12, 11}));
  EXPECT_EQ(Pagina(1)->GetViewNoticias()->GetConsultaTerminada(), 1);
  EXPECT_EQ(Pagina(0)->GetViewNoticias()->GetConsultaTerminada(), 0);
  ASSERT_FALSE(CMarcoNoticiasPrueba::s_vistas.empty());
  // Sorting puts another item on top, so the story shown has to follow: 13 takes the place of 11,
  // which was first to arrive.
  EXPECT_EQ(CMarcoNoticiasPrueba::s_vistas.back().first, 13u);

  // After the end marker each new item takes its place at once.
  EXPECT_EQ(doc_->NewNoticia(kKov, Registro(Noticia(14, "05/01/2026", "10:30", "Cuarta"))), 0);
  // 14 is from 10:30 and goes between 13 at 11:00 and 12 at 10:00.
  EXPECT_EQ(Ids(*Lista(1)), (ListaIds{13, 14, 12, 11}));
  // Before it, on the other page, they stay in arrival order.
  EXPECT_EQ(doc_->NewNoticia(kCentral, Registro(Noticia(22, "05/01/2026", "08:00", "Central 2", "N", "TEF", kCentral))), 0);
  // 22 is newer than 21 but comes after it, as this page has not had its marker.
  EXPECT_EQ(Ids(*Lista(0)), (ListaIds{21, 22}));
}

TEST_F(DocumentoVentana, TheEndMarkerOfAnEmptyListSetsTheFlagAndShowsNothing) {
  ASSERT_NE(Abrir(), nullptr);
  CMarcoNoticiasPrueba::s_vistas.clear();
  // An agency without news also gets its marker. It is handled like any other, with result 0, but
  // there is no top row whose story could be shown.
  EXPECT_EQ(doc_->NewNoticia(kKov, "XXX-END-XXX"), 0);
  EXPECT_EQ(Pagina(1)->GetViewNoticias()->GetConsultaTerminada(), 1);
  EXPECT_EQ(Lista(1)->GetNumberRows(), 0);
  EXPECT_TRUE(CMarcoNoticiasPrueba::s_vistas.empty());
  EXPECT_EQ(doc_->NewNoticia("999.NEWS", "XXX-END-XXX"), CDocumentoNoticias::RESULTADO_SIN_PAGINA);
}

TEST_F(DocumentoVentana, TheFirstRowOfAnEmptyListShowsItsStory) {
  ASSERT_NE(Abrir(), nullptr);
  CMarcoNoticiasPrueba::s_vistas.clear();
  doc_->NewNoticia(kKov, Registro(Noticia(31, "05/01/2026", "09:00", "Una")));
  doc_->NewNoticia(kKov, Registro(Noticia(32, "05/01/2026", "09:05", "Otra")));
  // Only 31 finds the list empty. 32 is newer and still does not replace the story, because a
  // reader may be in the middle of it.
  ASSERT_EQ(CMarcoNoticiasPrueba::s_vistas.size(), 1u);
  EXPECT_EQ(CMarcoNoticiasPrueba::s_vistas[0], (std::pair<UINT, int>(31, 0)));
}

TEST_F(DocumentoVentana, TheSameIdTwiceIsListedOnceAndAgainAfterAFilterChange) {
  ASSERT_NE(Abrir(), nullptr);
  // One text delivered three times. Each call answers 0, so the row counts below are what shows
  // that the repeats were dropped.
  const CString registro = Registro(Noticia(41, "05/01/2026", "09:00", "Repetida"));
  EXPECT_EQ(doc_->NewNoticia(kKov, registro), 0);
  EXPECT_EQ(doc_->NewNoticia(kKov, registro), 0);
  // The id is the document's, whatever the agency.
  EXPECT_EQ(doc_->NewNoticia(kCentral, registro), 0);
  EXPECT_EQ(Lista(1)->GetNumberRows(), 1);
  EXPECT_EQ(Lista(0)->GetNumberRows(), 0);

  servidorRT_.consultas.clear();
  // OK without touching a field already counts as a filter change: lists, received ids and index
  // are emptied and each agency is queried again.
  Filtrar([](CDialog& d) { Pulsar(d, IDOK); });
  EXPECT_EQ(Lista(1)->GetNumberRows(), 0) << "every list emptied";
  EXPECT_EQ(doc_->GetNumeroIdsRecibidos(), 0);
  EXPECT_EQ(doc_->GetNumeroNoticiasIndice(), 0);
  EXPECT_EQ(servidorRT_.consultas, (Textos{Consulta(kCentral), Consulta(kKov)}));
  // This works only because the received ids were emptied with the lists. If they were kept, the
  // answers to the new queries would be dropped as duplicates and the lists would stay empty.
  EXPECT_EQ(doc_->NewNoticia(kKov, registro), 0);
  EXPECT_EQ(Lista(1)->GetNumberRows(), 1);
}

TEST_F(DocumentoVentana, AFilterChangeQueriesWithTheNewFieldsAndFiltersWhatArrives) {
  ASSERT_NE(Abrir(), nullptr);
  servidorRT_.consultas.clear();
  Filtrar([](CDialog& d) {
    d.SetDlgItemText(IDC_FN_TIPO, "ECO");
    d.SetDlgItemText(IDC_FN_IDIOMA, "ES");
    Pulsar(d, IDOK);
  });
  EXPECT_EQ(doc_->m_strFiltroTipo, "ECO");
  EXPECT_EQ(doc_->m_strFiltroIdioma, "ES");
  EXPECT_EQ(doc_->m_strFiltroPrioridad, "TODOS");
  EXPECT_EQ(servidorRT_.consultas, (Textos{Consulta(kCentral, "ECO", "ES"), Consulta(kKov, "ECO", "ES")}));
  EXPECT_EQ(Pagina(1)->TextoConsulta(), CString(Consulta(kKov, "ECO", "ES")));

  // Each of the other two items fails one filter only, 52 the type and 53 the language, so either
  // filter failing to work would show.
  tagNoticia eco = Noticia(51, "05/01/2026", "09:00", "Economía");
  tagNoticia gen = Noticia(52, "05/01/2026", "09:01", "General");
  gen.Tipo = "GEN";
  tagNoticia ingles = Noticia(53, "05/01/2026", "09:02", "English");
  ingles.Idioma = "EN";
  // An item kept out by a filter is no error: the result is 0, as for the one that is listed.
  for (const tagNoticia& n : {eco, gen, ingles}) EXPECT_EQ(doc_->NewNoticia(kKov, Registro(n)), 0);
  EXPECT_EQ(Ids(*Lista(1)), (ListaIds{51}));
  EXPECT_FALSE(doc_->IdRecibido(52)) << "a filtered item is not recorded";
}

TEST_F(DocumentoVentana, ACancelledFilterDialogChangesNothing) {
  ASSERT_NE(Abrir(), nullptr);
  doc_->NewNoticia(kKov, Registro(Noticia(61, "05/01/2026", "09:00", "Queda")));
  servidorRT_.consultas.clear();
  Filtrar([](CDialog& d) {
    d.SetDlgItemText(IDC_FN_TIPO, "DEP");
    Pulsar(d, IDCANCEL);
  });
  // The typed DEP is thrown away with the dialog, and because nothing changed there is no emptying
  // and no new query.
  EXPECT_EQ(doc_->m_strFiltroTipo, "TODOS");
  EXPECT_EQ(Lista(1)->GetNumberRows(), 1);
  EXPECT_TRUE(doc_->IdRecibido(61));
  EXPECT_TRUE(servidorRT_.consultas.empty());
}

TEST_F(DocumentoVentana, AFilterDialogConfirmedWithoutCompaniesRemovesTheCompanyFilter) {
  ASSERT_NE(Abrir(), nullptr);
  // Set directly in the document, to start from a company filter without going through the
  // dialogs. Code and name are added together, as the arrays share their index.
  doc_->m_aCodigosEmpresas.Add("010001TEF");
  doc_->m_aNombresEmpresas.Add("Telefónica");
  tagNoticia san = Noticia(71, "05/01/2026", "09:00", "Santander", "N", "SAN");
  // SAN is not the TEF of 010001TEF, so the item is filtered out and its id is not recorded.
  EXPECT_EQ(doc_->NewNoticia(kKov, Registro(san)), 0);
  EXPECT_EQ(Lista(1)->GetNumberRows(), 0);
  // Two scripts for two nested dialogs. The first clicks the button that opens the company search,
  // the second runs inside that click, and only then does the first go on to its own OK. They must
  // be queued in the order in which the dialogs open.
  ui_.OnDialog([](CDialog& d) {
    Pulsar(d, IDC_FN_BUSCAR_EMPRESAS);
    Pulsar(d, IDOK);
  });
  ui_.OnDialog([](CDialog& d) {
    // The cast to a reference throws if the second dialog is not the company search, so a wrong
    // order of scripts cannot pass unnoticed.
    dynamic_cast<CDlgBusquedaSimbolosEx&>(d).BorrarValorListBox(
        orv::tablas::ValorComunic(0, "010001TEF", "Telefónica", 0, 0));
    Pulsar(d, IDOK);
  });
  doc_->ConfigurarFiltros();
  // A confirmed search with no companies left means no company filter, and codes and names must be
  // emptied together.
  EXPECT_EQ(doc_->m_aCodigosEmpresas.GetSize(), 0);
  EXPECT_EQ(doc_->m_aNombresEmpresas.GetSize(), 0);
  EXPECT_EQ(doc_->NewNoticia(kKov, Registro(san)), 0);
  EXPECT_EQ(Lista(1)->GetNumberRows(), 1);
}

TEST_F(DocumentoVentana, AFullListDropsTheOldestRowAndTheIndexForgetsIt) {
  ASSERT_NE(Abrir(), nullptr);
  // 150 items, the oldest (id 1000) arriving in the middle.
  for (int i = 0; i < 150; ++i) {
    // The ids are 2000 to 2149 without 2075, whose place in the arrival order is taken by 1000.
    // Its time of 00:01 makes it the oldest by key while it is neither the first nor the last row.
    const int id = i == 75 ? 1000 : 2000 + i;
    const char* hora = i == 75 ? "00:01" : "12:00";
    ASSERT_EQ(doc_->NewNoticia(kKov, Registro(Noticia(id, "05/01/2026", hora, "Noticia"))), 0);
  }
  EXPECT_EQ(Lista(1)->GetNumberRows(), 150);
  EXPECT_EQ(doc_->GetNumeroNoticiasIndice(), 150);
  EXPECT_EQ(doc_->NewNoticia(kKov, Registro(Noticia(3000, "05/01/2026", "13:00", "La 151"))), 0);
  // The row that leaves is the oldest by date and time, 1000, and not the first to arrive, 2000.
  // No end marker was sent, so the rows are in arrival order and position says nothing about age.
  EXPECT_EQ(Lista(1)->GetNumberRows(), 150);
  // The index loses the dropped row as it gains the new one. Otherwise ShowNoticia would still
  // find a page for an item that is no longer listed.
  EXPECT_EQ(doc_->GetNumeroNoticiasIndice(), 150);
  EXPECT_EQ(doc_->FindNoticiaAgencia(1000), -1);
  EXPECT_EQ(doc_->ShowNoticia(1000), CDocumentoNoticias::RESULTADO_SIN_PAGINA);
  EXPECT_EQ(doc_->FindNoticiaAgencia(3000), 1);
  // Its id is still known: delivered again, it is refused.
  EXPECT_TRUE(doc_->IdRecibido(1000));
  EXPECT_EQ(doc_->NewNoticia(kKov, Registro(Noticia(1000, "05/01/2026", "00:01", "Otra vez"))), 0);
  const ListaIds ids = Ids(*Lista(1));
  // The set of ids holds far more than the 150 rows, so an item pushed out of the list does not
  // come back when it is repeated.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 1000), 0);

  // An item older than every row leaves at once and is not indexed.
  EXPECT_EQ(doc_->NewNoticia(kKov, Registro(Noticia(4000, "01/01/2020", "00:00", "Vieja"))), 0);
  EXPECT_EQ(Lista(1)->GetNumberRows(), 150);
  // Dated 2020, the item is itself the oldest of the 151, so it is the one dropped and the 150
  // rows stay as they were.
  EXPECT_EQ(doc_->FindNoticiaAgencia(4000), -1);
  EXPECT_EQ(doc_->GetNumeroNoticiasIndice(), 150);
}

TEST_F(DocumentoVentana, ShowNoticiaOpensTheStoryPageInItsTabsPane) {
  ServidorPaginas paginas;
  ASSERT_TRUE(paginas.Iniciar());
  // The address of the test's own page server, stored in the profile before the window opens. The
  // story pages are asked for under it.
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Noticias", "ServidorWeb", paginas.Base().c_str()));
  ASSERT_NE(Abrir(), nullptr);
  CMarcoNoticiasPrueba::s_vistas.clear();
  doc_->NewNoticia(kCentral, Registro(Noticia(81, "05/01/2026", "09:00", "Central", "N", "TEF", kCentral)));
  doc_->NewNoticia(kKov, Registro(Noticia(82, "05/01/2026", "09:00", "Kov")));
  // Each list's first row already opened its story; the page of Central is asked for again.
  EXPECT_EQ(doc_->ShowNoticia(81), 0);
  const std::string ruta = "/web/asp/ConsultaNoticia.asp?Id=81";
  // The page loads while messages are handled, so the test pumps them until address and title are
  // both there or the limit is reached. The title must match as well, which shows that the page's
  // content arrived and not only its address.
  EXPECT_TRUE(BombearHasta(5000, [&] {
    return Pagina(0)->GetViewHtml()->GetLocationURL() == CString(paginas.Base() + ruta) &&
           Pagina(0)->GetViewHtml()->GetLocationName() == CString("Noticia " + ruta);
  })) << Pagina(0)->GetViewHtml()->GetLocationURL().GetString();
  // Seen from the other side: the request did reach the server.
  EXPECT_NE(std::find(paginas.rutas.begin(), paginas.rutas.end(), ruta), paginas.rutas.end());
  // ShowNoticia was not called for 82. Its story comes from being the first row of its list, and
  // showing 81 must not disturb it.
  EXPECT_TRUE(BombearHasta(5000, [&] {
    return Pagina(1)->GetViewHtml()->GetLocationURL() == CString(paginas.Base() + "/web/asp/ConsultaNoticia.asp?Id=82");
  })) << "the other tab shows its own story";
  EXPECT_EQ(doc_->ShowNoticia(12345), CDocumentoNoticias::RESULTADO_SIN_PAGINA);
}

TEST_F(DocumentoVentana, WithoutAPagesAddressTheStoryPaneSaysWhyAndAsksNoFixedPort) {
  ASSERT_NE(Abrir(), nullptr);
  doc_->NewNoticia(kCentral, Registro(Noticia(81, "05/01/2026", "09:00", "Central", "N", "TEF", kCentral)));
  // The result says that a page lists the item, not that its story could be loaded, so it is 0
  // here too.
  EXPECT_EQ(doc_->ShowNoticia(81), 0);
  EXPECT_TRUE(BombearHasta(5000, [&] {
    return Pagina(0)->GetViewHtml()->GetDocumentText().Find("No se ha indicado el servidor") >= 0;
  })) << Pagina(0)->GetViewHtml()->GetDocumentText().GetString();
  EXPECT_EQ(Pagina(0)->GetViewHtml()->GetLocationURL().Find("47311"), -1);
}

TEST_F(DocumentoVentana, TheBeepFlagSoundsOnceForEachItemAdded) {
  ASSERT_NE(Abrir(), nullptr);
  // The counter is not reset for a test, so only the difference from this value means anything.
  const int antes = orv::BeepCount();
  doc_->NewNoticia(kKov, Registro(Noticia(91, "05/01/2026", "09:00", "Sin pitido")));
  EXPECT_EQ(orv::BeepCount(), antes);
  doc_->m_nBeep = 1;
  doc_->NewNoticia(kKov, Registro(Noticia(92, "05/01/2026", "09:01", "Con pitido")));
  doc_->NewNoticia(kKov, Registro(Noticia(92, "05/01/2026", "09:01", "Repetida")));
  // One beep for the two deliveries of 92: the repeat adds no row and makes no sound.
  EXPECT_EQ(orv::BeepCount(), antes + 1);
}

TEST_F(DocumentoVentana, ClosingGivesUpTheAgencies) {
  ASSERT_NE(Abrir(), nullptr);
  doc_->OnCloseDocument();
  // The document is gone once it is closed, so the pointer is cleared to keep later code from
  // using it.
  doc_ = nullptr;
  // Given up in tab order, each agency once.
  EXPECT_EQ(servidorRT_.bajas, (Textos{kCentral, kKov}));
  EXPECT_EQ(servidorRT_.GetNumeroEnlaces(), 0) << "the own link left the data server";
}

// ---- pushed texts --------------------------------------------------------------------------------

TEST_F(DocumentoVentana, APushedTextReachesEveryOpenDocumentOfItsAgency) {
  // The file is read as each document opens. The first document gets one agency; the file is then
  // written again with two for the second, and the first keeps the tab it has.
  orv::test::WriteFile(App("Documentos/Noticias/agencias.txt"), "A.NEWS;Uno\n");
  CDocumentoNoticiasPrueba* uno = Abrir();
  ASSERT_NE(uno, nullptr);
  orv::test::WriteFile(App("Documentos/Noticias/agencias.txt"), "A.NEWS;Uno\n030311KOV.NEWS;KOV\n");
  CDocumentoNoticiasPrueba* dos = Abrir();
  ASSERT_NE(dos, nullptr);
  ASSERT_NE(uno, dos);

  // Each line is an agency code, a tab and a record. The text mixes both kinds of line end, leaves
  // the last line without one, and includes a line without a tab and one for an agency nobody has
  // open. None of this may stop the other lines from being read.
  const CString texto = CString(kKov) + "\t" + Registro(Noticia(101, "05/01/2026", "09:00", "Para KOV")) + "\r\n" +
                        "A.NEWS\t" + Registro(Noticia(102, "05/01/2026", "09:01", "Para A", "N", "TEF", "A.NEWS")) +
                        "\nsin tabulador\n999.NEWS\t" + Registro(Noticia(103, "05/01/2026", "09:02", "De nadie"));
  EXPECT_EQ(uno->RecibirNoticias(texto), 1) << "the KOV line is not for the first document";
  // The count covers the lines whose agency the document has: here KOV and A.NEWS, for the first
  // document only A.NEWS.
  EXPECT_EQ(dos->RecibirNoticias(texto), 2);

  // Goes by document and page instead of the fixture's helpers, since two documents are open.
  auto filas = [](CDocumentoNoticias* d, int pagina) {
    auto* p = dynamic_cast<CVistaContenedor*>(d->GetContenedor()->GetPage(pagina));
    return Ids(*p->GetViewNoticias()->GetGrid());
  };
  EXPECT_EQ(filas(uno, 0), (ListaIds{102}));
  EXPECT_EQ(filas(dos, 0), (ListaIds{102}));
  EXPECT_EQ(filas(dos, 1), (ListaIds{101}));
  // An item for an agency the document does not have must leave no trace in its set of received
  // ids.
  EXPECT_FALSE(uno->IdRecibido(101));
  EXPECT_FALSE(dos->IdRecibido(103));
}

// ---- the archive of a window ---------------------------------------------------------------------

// The archive of the window below: two tabs, a layout, four filters and two companies.
std::string ArchivoVentana() {
  // In order: the active tab, a count and two heights for each tab (current, minimum), a count and
  // four column widths for each tab, then type, priority, region and language, and last the number
  // of companies with code and name of each. Accented letters take one byte. "Almer\xED" is split
  // from "a" because a hex escape goes on through every hex digit, and "a" is one; the n after
  // \xF3 is not.
  return Bytes()
      .i32(0)
      .count(4).i32(220).i32(40).i32(180).i32(30)
      .count(8).i32(45).i32(50).i32(450).i32(65).i32(48).i32(60).i32(300).i32(90)
      .str("ECO").str("U").str("Almer\xED" "a").str("ES")
      .i32(2)
      .str("010001TEF").str("Telef\xF3nica")
      .str("010001SAN").str("Banco Santander")
      .data();
}

TEST_F(DocumentoVentana, AWindowSavedAndOpenedAgainKeepsItsLayoutFiltersAndCompanies) {
  ASSERT_NE(Abrir(), nullptr);
  // Every value differs from its neighbours and from the other tab's, so heights or widths stored
  // in the wrong order or under the wrong tab would show.
  Pagina(0)->SetAlturaLista(220, 40);
  Pagina(1)->SetAlturaLista(180, 30);
  const int anchos[2][4] = {{45, 50, 450, 65}, {48, 60, 300, 90}};
  for (int p = 0; p < 2; ++p)
    for (int c = 0; c < 4; ++c) Lista(p)->SetColWidth(c, anchos[p][c]);
  // A new window has tab 1 active, so 0 proves that the stored index is applied.
  Marco()->GetContenedor()->SetActivePageIndex(0);
  doc_->m_strFiltroTipo = "ECO";
  doc_->m_strFiltroPrioridad = "U";
  doc_->m_strFiltroRegion = "Almería";
  doc_->m_strFiltroIdioma = "ES";
  doc_->m_aCodigosEmpresas.Add("010001TEF");
  doc_->m_aNombresEmpresas.Add("Telefónica");
  doc_->m_aCodigosEmpresas.Add("010001SAN");
  doc_->m_aNombresEmpresas.Add("Banco Santander");

  const std::string ruta = scratch_ / "ventana.not";
  ASSERT_TRUE(doc_->OnSaveDocument(ruta.c_str()));
  // Comparing bytes fixes the format itself. Writer and reader changed in the same way would still
  // agree with each other, but files saved earlier could no longer be read.
  EXPECT_EQ(orv::test::ReadFile(ruta), ArchivoVentana());

  // After this doc_ no longer points to an open document, so the rest goes through abierto. The
  // messages are pumped so that the closing is finished before the file is opened.
  app_->CloseAllDocuments(FALSE);
  orv::PumpPendingMessages();
  servidorRT_.consultas.clear();
  auto* abierto = dynamic_cast<CDocumentoNoticias*>(plantilla_->OpenDocumentFile(ruta.c_str(), TRUE));
  ASSERT_NE(abierto, nullptr);
  orv::PumpPendingMessages();
  CContenedorPestanas* cont = abierto->GetContenedor();
  ASSERT_EQ(cont->GetPageCount(), 2);
  EXPECT_EQ(cont->GetActivePageIndex(), 0);
  for (int p = 0; p < 2; ++p) {
    auto* pagina = dynamic_cast<CVistaContenedor*>(cont->GetPage(p));
    int actual = 0, minima = 0;
    pagina->GetAlturaLista(actual, minima);
    EXPECT_EQ(actual, p == 0 ? 220 : 180);
    EXPECT_EQ(minima, p == 0 ? 40 : 30);
    // The headline's width is the one given: it shows wider where the window has room.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(pagina->GetViewNoticias()->GetGrid()->GetAnchoDado(c), anchos[p][c]);
  }
  EXPECT_EQ(abierto->m_strFiltroTipo, "ECO");
  EXPECT_EQ(abierto->m_strFiltroPrioridad, "U");
  EXPECT_EQ(abierto->m_strFiltroRegion, "Almería");
  EXPECT_EQ(abierto->m_strFiltroIdioma, "ES");
  // An ASSERT, because the lines below index both company arrays.
  ASSERT_EQ(abierto->m_aCodigosEmpresas.GetSize(), 2);
  EXPECT_EQ(abierto->m_aNombresEmpresas[0], "Telefónica");
  EXPECT_EQ(abierto->m_aCodigosEmpresas[1], "010001SAN");
  // The pages query with the stored filters.
  EXPECT_EQ(dynamic_cast<CVistaContenedor*>(cont->GetPage(1))->TextoConsulta(), CString(Consulta(kKov, "ECO", "ES", "U")));

  // Saved again, the same bytes.
  const std::string otra = scratch_ / "otra.not";
  // Saving what was read must change nothing, so no value is rounded, adapted to the window or
  // lost on the way.
  ASSERT_TRUE(abierto->OnSaveDocument(otra.c_str()));
  EXPECT_EQ(orv::test::ReadFile(otra), ArchivoVentana());
}

// An urgent item brings the window to the front the first time it is listed. The same item coming
// back does not: after a filter change, nor in the answer to the query of the window saved and
// opened again (as a workspace opens it again). An urgent item the window had not listed still
// does, in the answer as live.
TEST_F(DocumentoVentana, AnUrgentItemBringsTheWindowForwardOnceNotWhenItComesBack) {
  ASSERT_NE(Abrir(), nullptr);
  CMarcoNoticiasPrueba::s_activaciones = 0;  // the window's own, as it opened
  const tagNoticia urgente = Noticia(71, "05/01/2026", "12:40", "URGENTE: subasta del Tesoro", "U");
  const tagNoticia normal = Noticia(72, "05/01/2026", "12:50", "Normal");
  // A lambda and not a copied number: it reads the counter at the time of each check.
  const auto activaciones = [] { return CMarcoNoticiasPrueba::s_activaciones; };
  // The answer to the window's first query.
  CArrayTick respuesta = Lote({{kKov, 1, Registro(urgente)}, {kKov, 1, Registro(normal)}, {kKov, 1, "XXX-END-XXX"}});
  servidorRT_.OnTicks(respuesta);
  EXPECT_EQ(activaciones(), 1);
  // Remembered by agency and id together, apart from the set of received ids, which goes by id
  // alone.
  EXPECT_TRUE(doc_->UrgenteListada(kKov, 71));
  EXPECT_FALSE(doc_->UrgenteListada(kCentral, 71)) << "an id is an agency's";
  EXPECT_TRUE(doc_->IsModified()) << "saving the workspace keeps it";

  // The filter change empties the received ids, so the same answer is listed again. The memory of
  // urgent items must survive it, or 71 would bring the window forward a second time.
  Filtrar([](CDialog& d) { Pulsar(d, IDOK); });
  servidorRT_.OnTicks(respuesta);
  EXPECT_EQ(Ids(*Lista(1)), (ListaIds{72, 71}));
  EXPECT_EQ(activaciones(), 1) << "listed again after a filter change";

  const std::string ruta = scratch_ / "urgentes.not";
  ASSERT_TRUE(doc_->OnSaveDocument(ruta.c_str()));
  app_->CloseAllDocuments(FALSE);
  orv::PumpPendingMessages();
  auto* abierto = dynamic_cast<CDocumentoNoticias*>(plantilla_->OpenDocumentFile(ruta.c_str(), TRUE));
  ASSERT_NE(abierto, nullptr);
  orv::PumpPendingMessages();
  // Opening the window activates it too; the reset leaves only what the answer causes.
  CMarcoNoticiasPrueba::s_activaciones = 0;
  servidorRT_.OnTicks(respuesta);
  auto* lista = dynamic_cast<CVistaContenedor*>(abierto->GetContenedor()->GetPage(1))->GetViewNoticias()->GetGrid();
  EXPECT_EQ(Ids(*lista), (ListaIds{72, 71}));
  CUGCell titular;
  // Column 2 is the headline and row 1 is item 71, because 72 is newer and takes row 0.
  lista->GetCell(2, 1, &titular);
  EXPECT_EQ(titular.GetTextColor(), CGridNoticias::kColorUrgente) << "still red";
  EXPECT_EQ(activaciones(), 0) << "the window opened again stays where the workspace put it";
  // Listing a known urgent item again adds nothing to remember, so the document has nothing new to
  // save.
  EXPECT_FALSE(abierto->IsModified());

  // Urgent items the window had not listed: one in the answer of another agency, one live.
  const tagNoticia otraAgencia = Noticia(81, "05/01/2026", "13:00", "URGENTE: otra", "U", "TEF", kCentral);
  CArrayTick nuevas = Lote({{kCentral, 1, Registro(otraAgencia)},
                            {kKov, 1, Registro(Noticia(73, "05/01/2026", "13:10", "URGENTE: nueva", "U"))}});
  servidorRT_.OnTicks(nuevas);
  // One for 81 and one for 73. No end marker follows in this batch, so the window comes forward as
  // the items are listed.
  EXPECT_EQ(activaciones(), 2);
  EXPECT_TRUE(abierto->IsModified());
}

TEST_F(DocumentoVentana, ALayoutOfMoreTabsThanThereAreAppliesToTheTabsThereAre) {
  Bytes b;
  // Tab 5 as the active one and six heights, two for each of three tabs. The twelve widths that
  // follow are four for each tab, while the window has only two tabs.
  b.i32(5).count(6).i32(200).i32(20).i32(210).i32(21).i32(230).i32(23);
  b.count(12);
  for (int i = 0; i < 12; ++i) b.i32(30 + i);
  b.str("TODOS").str("TODOS").str("").str("TODOS").i32(0);
  const std::string ruta = scratch_ / "tres.not";
  orv::test::WriteFile(ruta, b.data());
  auto* abierto = dynamic_cast<CDocumentoNoticias*>(plantilla_->OpenDocumentFile(ruta.c_str(), TRUE));
  ASSERT_NE(abierto, nullptr);
  CContenedorPestanas* cont = abierto->GetContenedor();
  ASSERT_EQ(cont->GetPageCount(), 2);
  EXPECT_EQ(cont->GetActivePageIndex(), 1) << "tab 5 does not exist: the active tab stays";
  for (int p = 0; p < 2; ++p) {
    auto* pagina = dynamic_cast<CVistaContenedor*>(cont->GetPage(p));
    int actual = 0, minima = 0;
    pagina->GetAlturaLista(actual, minima);
    // Tab 0 takes 200 and 20, tab 1 takes 210 and 21. The third pair, 230 and 23, finds no tab and
    // is left aside.
    EXPECT_EQ(actual, 200 + 10 * p);
    EXPECT_EQ(minima, 20 + p);
    // The widths stored, or the headings' own measures where the stored ones would cut them.
    CGridNoticias* grid = pagina->GetViewNoticias()->GetGrid();
    // Column 2 of tab 1 is stored as 30 + 4 + 2 = 36, and the heading's own measure replaces it if
    // that is larger.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->GetAnchoDado(c), std::max(30 + 4 * p + c, grid->AnchoParaCabecera(c)));
  }
}

TEST_F(DocumentoVentana, ADamagedFileFailsTheOpenAndLeavesNoWindow) {
  struct Caso {
    const char* nombre;
    std::string bytes;
  };
  const std::string bueno = ArchivoVentana();
  // Each row breaks another part of the reading: a count of 5000 with a single number behind it, a
  // last company name short of five bytes, and a number of companies of 20000 with none following.
  const Caso casos[] = {
      {"a count larger than the bytes left", Bytes().i32(0).count(5000).i32(1).data()},
      {"a cut string", bueno.substr(0, bueno.size() - 5)},
      {"too many companies", Bytes().i32(0).count(0).count(0).str("A").str("B").str("").str("C").i32(20000).data()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string ruta = scratch_ / "rota.not";
    orv::test::WriteFile(ruta, c.bytes);
    // Taken before each opening, because the driver counts over all the rows.
    const std::size_t mensajes = ui_.Count();
    // A failed opening gives a null pointer, and the checks below make sure that neither a
    // half-read document nor an empty window stays behind.
    EXPECT_EQ(plantilla_->OpenDocumentFile(ruta.c_str(), TRUE), nullptr);
    orv::PumpPendingMessages();
    EXPECT_EQ(ui_.Count(), mensajes + 1) << "the framework's message";
    EXPECT_EQ(plantilla_->GetFirstDocPosition(), nullptr) << "no document left";
    auto* principal = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(principal->MDIGetActive(), nullptr) << "no window left";
    // The reading fails before any agency is registered, so there is nothing at the data server to
    // give up.
    EXPECT_TRUE(servidorRT_.registrados.empty());
  }
}

}  // namespace
