// The search dialog of several symbols and the feed: the announced total, the answers, errors,
// a cancel, and the table object that forwards them while the dialog is open and no longer once
// it is closing.
#include "busqueda_ayudas.h"

namespace {

using namespace busquedatest;
using Strings = std::vector<std::string>;

// Every test here starts with the table object linked below the scripted feed, so a notification
// takes the real path: feed, table, open dialog. A test sends the notifications by hand, in the
// order it wants to examine.
class BusquedaRespuestas : public BusquedaTest {
protected:
  void SetUp() override {
    BusquedaTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function; without this check the table
    // would be built on a half-made fixture.
    ASSERT_FALSE(HasFatalFailure());
    CrearTablaBusqueda();
  }
  // Presses "Buscar ..." and answers the id the feed gave.
  long Buscar(CDlgBusquedaSimbolos& d) {
    Pulsar(d, IDC_BS_BUSCAR);
    // The last request is the current one, since the feed keeps earlier requests when a test
    // searches more than once; -1 means no request arrived.
    return feed_.busquedas.empty() ? -1 : feed_.busquedas.back().id;
  }
  static bool Animando(CDialog& d) {
    return dynamic_cast<CAnimateCtrl*>(d.GetDlgItem(IDC_BS_ANIMACION))->IsPlaying() != FALSE;
  }
};

TEST_F(BusquedaRespuestas, TheAnswersOfTheSearchFillTheRowsItsTotalAnnouncedOthersAreIgnored) {
  Dialogo([&](CDlgBusquedaSimbolos& d) {
    EXPECT_EQ(tabla_->GetDialogoBusqueda(), &d);
    const long id = Buscar(d);
    feed_.Total(id, 3);
    EXPECT_EQ(d.GetGrid()->GetNumberRows(), 3);
    feed_.Respuesta(id, "010001SAN", "Banco Santander", "V", 3);
    // The two foreign notifications fall between valid answers on purpose: had they been taken,
    // OLD would occupy the second row or the grid would have 50 rows.
    feed_.Respuesta(id - 1, "010001OLD", "Otra búsqueda");  // an older search
    feed_.Total(id + 7, 50);                                // another search's total
    feed_.Respuesta(id, "010001REP", "Repsol", "", 2);      // no kind: a stock
    EXPECT_TRUE(Animando(d));
    EXPECT_TRUE(d.Buscando());
    // The third answer reaches the announced 3, and that count alone ends the search; the feed
    // sends no closing notification.
    feed_.Respuesta(id, "010001ITX", "Inditex", "V", 2);
    // All in: the search is over.
    EXPECT_FALSE(d.Buscando());
    EXPECT_FALSE(Animando(d));
    EXPECT_TRUE(Habilitado(d, IDC_BS_BUSCAR));
    EXPECT_FALSE(Habilitado(d, IDC_BS_CANCELAR_BUSQUEDA));
    EXPECT_EQ(Codigos(*d.GetGrid()), (Strings{"SAN", "REP", "ITX"}));
    EXPECT_EQ(CodigosDe(*d.GetResultados()), (Strings{"010001SAN", "010001REP", "010001ITX"}));
    EXPECT_EQ(d.GetResultados()->GetAt(1).Tipo, 'V');
    EXPECT_EQ(d.GetResultados()->GetAt(0).nIdBusqueda, id);
    // Answers beyond the total are not shown.
    feed_.Respuesta(id, "010001MAP", "Mapfre");
    EXPECT_EQ(d.GetGrid()->GetNumberRows(), 3);
    EXPECT_EQ(d.GetResultados()->GetSize(), 3);
    // The table's grid saw the totals, never the answers the dialog took.
    EXPECT_TRUE(lista_->valores.empty());
    Pulsar(d, IDCANCEL);
  });
}

TEST_F(BusquedaRespuestas, ATotalOfNoneEmptiesTheGridAndEndsTheSearchWithNoBox) {
  Dialogo([&](CDlgBusquedaSimbolos& d) {
    // A complete search comes first, so that the total of 0 has two rows to clear.
    long id = Buscar(d);
    feed_.Total(id, 2);
    feed_.Respuesta(id, "010001SAN", "Banco Santander");
    feed_.Respuesta(id, "010001REP", "Repsol");
    ASSERT_FALSE(d.Buscando());
    id = Buscar(d);
    // With 0 announced no answer will follow to complete the count, so the total itself has to end
    // the search.
    feed_.Total(id, 0);
    EXPECT_EQ(d.GetGrid()->GetNumberRows(), 0);
    EXPECT_FALSE(d.Buscando());
    EXPECT_FALSE(Animando(d));
    EXPECT_FALSE(Habilitado(d, IDC_BS_CANCELAR_BUSQUEDA));
    EXPECT_TRUE(Habilitado(d, IDC_BS_BUSCAR));
    EXPECT_EQ(ui_.Count(), 0u);
    // The next search runs as any other.
    id = Buscar(d);
    EXPECT_TRUE(d.Buscando());
    feed_.Total(id, 1);
    feed_.Respuesta(id, "010001SAN", "Banco Santander");
    EXPECT_FALSE(d.Buscando());
    EXPECT_EQ(Codigos(*d.GetGrid()), (Strings{"SAN"}));
    Pulsar(d, IDCANCEL);
  });
}

TEST_F(BusquedaRespuestas, AnErrorOfTheSearchEndsItWithItsMessageAnotherSearchsErrorChangesNothing) {
  Dialogo([&](CDlgBusquedaSimbolos& d) {
    const long id = Buscar(d);
    feed_.Total(id, 2);
    feed_.Respuesta(id, "010001SAN", "Banco Santander");
    feed_.Error(511, id - 1);
    EXPECT_EQ(ui_.Count(), 0u);
    EXPECT_TRUE(d.Buscando());
    // The total makes both rows at once and the answers fill them in order, so one answer out of
    // two leaves the second row blank.
    EXPECT_EQ(Codigos(*d.GetGrid()), (Strings{"SAN", ""}));

    feed_.Error(511, id);
    EXPECT_EQ(ui_.Texts(), Strings{"Error en la búsqueda..."});
    EXPECT_FALSE(d.Buscando());
    EXPECT_FALSE(Animando(d));
    EXPECT_TRUE(Habilitado(d, IDC_BS_BUSCAR));
    EXPECT_EQ(d.GetGrid()->GetNumberRows(), 0);
    // -1 is the id of no search, as before any request was numbered.
    EXPECT_EQ(d.GetIdBusqueda(), -1);
    // The search is gone: its late answers and errors change nothing.
    feed_.Respuesta(id, "010001REP", "Repsol");
    feed_.Error(511, id);
    // The one box counted is that of the first error.
    EXPECT_EQ(ui_.Count(), 1u);
    EXPECT_EQ(d.GetGrid()->GetNumberRows(), 0);
    Pulsar(d, IDCANCEL);
  });
}

TEST_F(BusquedaRespuestas, AfterACancelLateAnswersChangeNothingWhileAFilterChangeStillFills) {
  Dialogo([&](CDlgBusquedaSimbolos& d) {
    const long id = Buscar(d);
    feed_.Total(id, 2);
    feed_.Respuesta(id, "010001SAN", "Banco Santander");
    Pulsar(d, IDC_BS_CANCELAR_BUSQUEDA);
    EXPECT_FALSE(d.Buscando());
    EXPECT_FALSE(Animando(d));
    EXPECT_TRUE(Habilitado(d, IDC_BS_BUSCAR));
    EXPECT_FALSE(Habilitado(d, IDC_BS_CANCELAR_BUSQUEDA));
    feed_.Respuesta(id, "010001REP", "Repsol");
    // Unlike an error, a cancel keeps the rows received so far, the blank one included.
    EXPECT_EQ(Codigos(*d.GetGrid()), (Strings{"SAN", ""}));
    // The filter change fills from the local tables without the feed: of the main market's Livaro
    // symbols only 010001.IBEX is an index, listed from its seventh character as ".IBEX".
    Elegir(d, IDC_BS_TIPO, "Indices (I)");
    EXPECT_EQ(Codigos(*d.GetGrid()), Strings{".IBEX"});
    // A new search takes its own answers again.
    const long otra = Buscar(d);
    EXPECT_NE(otra, id);
    feed_.Total(otra, 1);
    feed_.Respuesta(otra, "010001REP", "Repsol");
    EXPECT_EQ(Codigos(*d.GetGrid()), Strings{"REP"});
    Pulsar(d, IDCANCEL);
  });
}

TEST_F(BusquedaRespuestas, ClosingTheDialogStopsTheForwardingBeforeTheDialogGoes) {
  // Declared outside the script because the late notifications are sent after the dialog has
  // returned.
  long id = -1;
  const int r = Dialogo([&](CDlgBusquedaSimbolos& d) {
    id = Buscar(d);
    feed_.Total(id, 2);
    Pulsar(d, IDCANCEL);
  });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(tabla_->GetDialogoBusqueda(), nullptr);
  feed_.Respuesta(id, "010001SAN", "Banco Santander");
  feed_.Total(id, 1);
  feed_.Error(511, id);
  // With the dialog gone the answer goes on to the table's own grid; the total and the error add
  // no value there.
  ASSERT_EQ(lista_->valores.size(), 1u);
  EXPECT_EQ(orv::tablas::CodigoDe(lista_->valores[0]), "010001SAN");
}

// Records, as the dialog's windows are destroyed, whether the table still points at the dialog.
struct Vigia : CWnd {
  std::function<void()> alDestruir;
  void OnDestroy() override {
    // Runs before the base handler, while the window is still being destroyed.
    if (alDestruir) alDestruir();
    CWnd::OnDestroy();
  }
};

TEST_F(BusquedaRespuestas, TheTableForgetsTheDialogBeforeItsWindowsAreDestroyed) {
  for (UINT boton : {IDOK, IDCANCEL}) {
    Vigia vigia;
    int vistas = 0;
    bool olvidado = false;
    Dialogo([&](CDlgBusquedaSimbolos& d) {
      // As a child of the grid's frame, the watcher is destroyed along with the dialog's windows,
      // which is what triggers its callback.
      ASSERT_TRUE(vigia.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 1, 1, d.GetDlgItem(IDC_BS_MARCO_GRID)->GetSafeHwnd(), 0));
      vigia.alDestruir = [&] {
        ++vistas;
        // The pointer is read during destruction; read after the dialog returned, it would be null
        // whichever of the two came first.
        olvidado = tabla_->GetDialogoBusqueda() == nullptr;
      };
      Pulsar(d, boton);
    });
    EXPECT_EQ(vistas, 1) << boton;
    EXPECT_TRUE(olvidado) << boton;
  }
}

TEST_F(BusquedaRespuestas, WithoutTheInstrumentTablesNoDialogOpensAndTheResultsStay) {
  delete tabla_;
  // One missing table, here the markets, is enough to keep the dialog from opening.
  tabla_ = new CTablaConTicks(vendors_, nullptr, simbolos_);
  lista_ = nullptr;
  // A result put in beforehand shows that this early return leaves the results alone, whereas a
  // cancelled dialog empties them.
  tabla_->GetResultados()->Add(orv::tablas::ValorComunic(-2, "010001SAN", "Banco Santander", 'V', 3));
  // 2 is the value of IDCANCEL, so the caller gets the same answer as from a cancelled dialog.
  EXPECT_EQ(tabla_->SetDialogoBuscarSimbolos(nullptr, 1), 2);
  EXPECT_TRUE(ui_.Dialogs().empty());
  EXPECT_EQ(tabla_->GetResultados()->GetSize(), 1);
}

}  // namespace
