// The search dialog with a link object of its own: hung below the caller while the dialog lives,
// it takes the caller's search answers to the dialog and drops them once the dialog closed.
#include "busqueda_ayudas.h"

namespace {

using namespace busquedatest;
using Strings = std::vector<std::string>;

using BusquedaEx = BusquedaTest;

TEST_F(BusquedaEx, ItsLinkHangsBelowTheCallerSearchesThroughItAndGoesWithTheDialog) {
  CObjectYrb llamador;  // a caller that forwards nothing itself, below the feed
  feed_.AddLink(&llamador);
  {
    CDlgBusquedaSimbolosEx dlg(&llamador, vendors_, mercados_, simbolos_);
    CEnlaceBusqueda* enlace = dlg.GetEnlace();
    ASSERT_NE(enlace, nullptr);
    EXPECT_EQ(enlace->GetObjetoEnlazado(), &llamador);
    EXPECT_EQ(dlg.GetLlamador(), enlace);
    EXPECT_EQ(enlace->GetDialogo(), &dlg);

    ui_.OnDialog([&](CDialog& d) {
      Pulsar(d, IDC_BS_BUSCAR);
      ASSERT_EQ(feed_.busquedas.size(), 1u);
      const long id = feed_.busquedas[0].id;
      // The feed's notifications travel down through the caller to the link.
      feed_.Total(id, 2);
      feed_.Respuesta(id, "010001SAN", "Banco Santander", "V", 3);
      feed_.Respuesta(id, "010001REP", "Repsol", "", 2);
      EXPECT_EQ(Codigos(*dlg.GetGrid()), (Strings{"SAN", "REP"}));
      EXPECT_EQ(dlg.GetResultados()->GetAt(1).Tipo, 'V');
      ClicCelda(*dlg.GetGrid(), 0, 1);
      Pulsar(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(CodigosDe(*dlg.GetSeleccionados()), Strings{"010001REP"});
    // Closed: the link drops what still arrives, and stays linked as long as the dialog lives.
    EXPECT_EQ(enlace->GetDialogo(), nullptr);
    feed_.Total(feed_.busquedas[0].id, 5);
    feed_.Error(511, feed_.busquedas[0].id);
    EXPECT_EQ(ui_.Count(), 0u);
    EXPECT_EQ(llamador.GetNumeroEnlaces(), 1);
  }
  EXPECT_EQ(llamador.GetNumeroEnlaces(), 0);
  feed_.DelLink(&llamador);
}

TEST_F(BusquedaEx, WithoutACallerItsLinkHangsNowhereAndASearchOnlyAnimates) {
  CDlgBusquedaSimbolosEx dlg(nullptr, vendors_, mercados_, simbolos_);
  EXPECT_EQ(dlg.GetEnlace()->GetObjetoEnlazado(), nullptr);
  ui_.OnDialog([&](CDialog& d) {
    Pulsar(d, IDC_BS_BUSCAR);
    EXPECT_TRUE(dlg.Buscando());
    EXPECT_EQ(dlg.GetIdBusqueda(), -1);  // nobody above the link numbers a search
    Pulsar(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(feed_.busquedas.empty());
}

}  // namespace
