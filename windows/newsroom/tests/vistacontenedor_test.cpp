// The tab pages of the news window: their panes, agency and list height, the query text, and the
// query that waits for the data server (retried every 5 s until it has been sent once).
#include "ventana_noticias.h"

#include "ui/core/msgloop.h"
#include "ui/core/timers.h"

#include <string>

using newstest::CServidorFalso;

namespace {

class PaginasNoticias : public newstest::VentanaNoticias {};

const std::string kSep(1, '\x02');
// Five fields, each closed by the separator, the last one too; the fourth is "*" in every query.
// With | for the separator, Consulta("030311KOV.NEWS") is 030311KOV.NEWS|*|*|*|*|.
std::string Consulta(const char* codigo, const char* tipo = "*", const char* idioma = "*",
                     const char* prioridad = "*") {
  return codigo + kSep + tipo + kSep + idioma + kSep + "*" + kSep + prioridad + kSep;
}

TEST_F(PaginasNoticias, EachPageSplitsItsListAboveItsStoryPane) {
  ASSERT_NE(Abrir(), nullptr);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CVistaContenedor* pagina = Pagina(i);
    ASSERT_NE(pagina, nullptr);
    CSplitterWnd& s = pagina->GetSplitter();
    EXPECT_EQ(s.GetRowCount(), 2);
    EXPECT_EQ(s.GetColumnCount(), 1);
    ASSERT_NE(pagina->GetViewNoticias(), nullptr);
    ASSERT_NE(pagina->GetViewHtml(), nullptr);
    EXPECT_EQ(s.GetPane(0, 0), pagina->GetViewNoticias());
    EXPECT_EQ(s.GetPane(1, 0), pagina->GetViewHtml());
    EXPECT_EQ(pagina->GetViewNoticias()->GetDocument(), doc_);
    EXPECT_EQ(pagina->GetViewHtml()->GetDocument(), doc_);
    // No end marker has been delivered yet, so neither page counts its query as finished.
    EXPECT_EQ(pagina->GetViewNoticias()->GetConsultaTerminada(), 0);
  }
  // The active page fills the container; its list lies above its story pane.
  CVistaContenedor* activa = Pagina(1);
  CRect lista, historia;
  activa->GetViewNoticias()->GetWindowRect(&lista);
  activa->GetViewHtml()->GetWindowRect(&historia);
  EXPECT_LT(lista.bottom, historia.top);
  EXPECT_EQ(lista.left, historia.left);
  EXPECT_GT(lista.Height(), 50);
  EXPECT_GT(historia.Height(), 50);
}

TEST_F(PaginasNoticias, AgencyListHeightAndQueryText) {
  ASSERT_NE(Abrir(), nullptr);
  CVistaContenedor* pagina = Pagina(1);
  ASSERT_NE(pagina, nullptr);
  EXPECT_EQ(pagina->GetAgencia().Nombre, CString("KOV"));
  EXPECT_TRUE(pagina->IsAgencia("030311KOV.NEWS"));
  // The whole code must match, letter case included: one missing final letter or lower case is
  // enough to refuse it.
  EXPECT_FALSE(pagina->IsAgencia("030311KOV.NEW"));
  EXPECT_FALSE(pagina->IsAgencia("030311kov.news"));
  EXPECT_EQ(std::string(pagina->TextoConsulta().GetString()), Consulta("030311KOV.NEWS"));
  // Type, language and priority change; the agency code and the fourth field stay as they were.
  pagina->SetCamposConsulta("ECO GEN", "ES", "U");
  EXPECT_EQ(std::string(pagina->TextoConsulta().GetString()), Consulta("030311KOV.NEWS", "ECO GEN", "ES", "U"));

  pagina->SetAlturaLista(120, 30);
  int actual = 0, minima = 0;
  pagina->GetAlturaLista(actual, minima);
  EXPECT_EQ(actual, 120);
  EXPECT_EQ(minima, 30);
  CRect lista;
  pagina->GetViewNoticias()->GetClientRect(&lista);
  EXPECT_EQ(lista.Height(), 120) << "setting the height lays the splitter out again";
}

TEST_F(PaginasNoticias, AConnectedPageSendsItsQueryAtOnceAndArmsNoTimer) {
  // The manual clock goes in before the window opens, so that timers set during the opening follow
  // it and no real time has to pass.
  orv::ManualClock reloj;
  orv::ScopedUiClock usar(reloj);
  // Counted before opening, so the later comparison shows only timers that the window left
  // running.
  const std::size_t timers = orv::TimerCount();
  ASSERT_NE(Abrir(), nullptr);
  EXPECT_EQ(servidor_.consultas, (std::vector<std::string>{Consulta("030310CENTRAL.NEWS"), Consulta("030311KOV.NEWS")}));
  EXPECT_EQ(orv::TimerCount(), timers);
  // Four retry periods of 5 s: a retry timer armed by mistake would add queries here.
  reloj.Advance(20000);
  orv::PumpPendingMessages();
  EXPECT_EQ(servidor_.consultas.size(), 2u);
}

TEST_F(PaginasNoticias, WithoutTheDataServerTheQueryGoesAtTheFirstTickAfterItAnswersThenNeverAgain) {
  orv::ManualClock reloj;
  orv::ScopedUiClock usar(reloj);
  servidor_.conectado = 0;
  ASSERT_NE(Abrir(), nullptr);
  EXPECT_TRUE(servidor_.consultas.empty());
  // Still unreachable: every 5 s the pages try again and send nothing.
  for (int i = 0; i < 3; ++i) {
    // Each step is one whole period and the queue is served after it, so the pages get three
    // separate ticks, at 5, 10 and 15 s.
    reloj.Advance(5000);
    orv::PumpPendingMessages();
  }
  EXPECT_TRUE(servidor_.consultas.empty());
  servidor_.conectado = 1;
  // The server answers from 15 s on, but nothing goes out until the next tick: at 19.999 s the
  // list is still empty, and the last millisecond completes the period. Both pages then send, page
  // 0 first.
  reloj.Advance(4999);
  orv::PumpPendingMessages();
  EXPECT_TRUE(servidor_.consultas.empty());
  reloj.Advance(1);
  orv::PumpPendingMessages();
  EXPECT_EQ(servidor_.consultas, (std::vector<std::string>{Consulta("030310CENTRAL.NEWS"), Consulta("030311KOV.NEWS")}));
  // Sent once: the timer is gone.
  reloj.Advance(60000);
  // Twelve more periods have gone by; the count stays at two, one query for each page.
  orv::PumpPendingMessages();
  EXPECT_EQ(servidor_.consultas.size(), 2u);
}

TEST_F(PaginasNoticias, ThePageTimerRunsOnlyItsOwnId) {
  orv::ManualClock reloj;
  orv::ScopedUiClock usar(reloj);
  ASSERT_NE(Abrir(), nullptr);
  // The server is reachable, so opening has already sent the queries. With the record emptied, a
  // page that took timer 7 for its retry timer would show up as a new entry.
  servidor_.consultas.clear();
  CVistaContenedor* pagina = Pagina(0);
  pagina->SetTimer(7, 1000, nullptr);
  reloj.Advance(1000);
  orv::PumpPendingMessages();
  // Stopped while the page still exists, so the test's own timer does not run into the teardown.
  pagina->KillTimer(7);
  EXPECT_TRUE(servidor_.consultas.empty());
}

}  // namespace
