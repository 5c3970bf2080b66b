// A symbol stays registered with the data server while any window of the program shows it, and
// only then: charts of every compression (one switched to minutes, to days and to minutes again),
// a quote table, a floating viewer, the positions dialog and a ticker strip of one symbol, beside a
// table of another symbol, opened and closed in several orders. The client's count of the symbol is
// what the server is told: its first registration and its last unregistration.
#include "entorno_app.h"
#include "ventanas_workspace.h"

#include "app/resource.h"
#include "chartengine/admfuentesabstract.h"
#include "charts/clientert.h"
#include "figures2/visortr.h"
#include "positionsdialog/dlgposiciones.h"
#include "tickerband/listaticker.h"
#include "tickerband/ventanaticker.h"
#include "yrbcore/fuentedatos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace orv::test {
namespace {

constexpr const char* kSimboloVentanas = "010001SAN";

class RegistrosVentanas : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    // A chart closed with changes is not saved.
    driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  }

  // A chart window of the symbol; with bCambiar, a daily chart switched to minutes, to days and to
  // minutes again.
  CWnd* Grafico(int nTipo, bool bCambiar) {
    auto* hoja = dynamic_cast<CMultiGraphView*>(marco_->NuevoGrafico(TRUE));
    CAdministradorGrafico* motor = hoja && hoja->GetMotor() ? hoja->GetMotor()->GetAdministrador() : nullptr;
    if (!motor) return nullptr;
    COleVariant codigo(kSimboloVentanas);
    const int serie = motor->GetAdmFuentes()->SolicitarFuenteClave(codigo, 1, nTipo, COleDateTime(), COleDateTime(), -1,
                                                                   SERVIDOR_AUTOMATICO, FALSE);
    if (serie < 0) return nullptr;
    motor->InsertarSerie(motor->GetAdmFuentes()->GetFuente(serie));
    if (bCambiar)
      for (int tipo : {COMPRESION_MINUTOS, COMPRESION_DIAS, COMPRESION_MINUTOS}) motor->SetTipoCompresionEV(tipo);
    orv::PumpPendingMessages();
    return hoja->GetParentFrame();
  }
  CWnd* Tabla(const char* codigo) {
    CListaTick* lista = NuevaTablaEnGrafico(*marco_, driver_);
    if (!lista) return nullptr;
    CArrayValorComunic valores = ValoresBusqueda({codigo});
    lista->InsertarArrayValoresGrid(&valores);
    lista->RegistrarBusqueda(&valores, 1);
    return lista->GetParentFrame();
  }
  CWnd* Tira() {
    st_lista_ticker lista;
    lista.aCodigos.Add(kSimboloVentanas);
    return marco_->CrearTickerH(reinterpret_cast<long*>(&lista));
  }

  int Registros() { return app_.GetClienteRT()->GetRegistros(kSimboloVentanas); }
};

TEST_F(RegistrosVentanas, ASymbolIsRegisteredExactlyWhileAWindowShowsIt) {
  std::map<std::string, std::function<CWnd*()>> abrir = {
      {"semanal", [&] { return Grafico(COMPRESION_SEMANAS, false); }},
      {"diario", [&] { return Grafico(COMPRESION_DIAS, false); }},
      {"cambiado", [&] { return Grafico(COMPRESION_DIAS, true); }},
      {"tabla", [&] { return Tabla(kSimboloVentanas); }},
      {"visor", [&] { return marco_->CrearVisorTR(kSimboloVentanas, 1); }},
      {"posiciones", [&] { return static_cast<CWnd*>(marco_->CrearPosiciones(kSimboloVentanas)); }},
      {"tira", [&] { return Tira(); }},
  };
  // Each case opens the windows of its first list, then closes those of its second, one by one;
  // "+name" in the second list opens a window again.
  struct Caso {
    const char* nombre;
    std::vector<std::string> abiertas, pasos;
  };
  const Caso casos[] = {
      {"closed in the order they opened",
       {"semanal", "diario", "cambiado", "tabla", "visor", "posiciones", "tira"},
       {"semanal", "diario", "cambiado", "tabla", "visor", "posiciones", "tira"}},
      {"closed the other way round",
       {"semanal", "diario", "cambiado", "tabla", "visor", "posiciones", "tira"},
       {"tira", "posiciones", "visor", "tabla", "cambiado", "diario", "semanal"}},
      {"the charts go first and come back",
       {"tabla", "cambiado", "visor", "semanal", "tira", "diario", "posiciones"},
       {"cambiado", "semanal", "+cambiado", "diario", "tabla", "visor", "tira", "posiciones", "cambiado"}},
      {"a chart alone, closed and opened again",
       {"cambiado"},
       {"cambiado", "+diario", "+visor", "diario", "visor"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // A table of another symbol ticks beside them all along.
    CWnd* otra = Tabla("010001TEF");
    ASSERT_NE(otra, nullptr);
    std::map<std::string, CWnd*> ventanas;
    std::ostringstream traza;
    const auto comprobar = [&] {
      EXPECT_EQ(Registros() > 0, !ventanas.empty()) << traza.str() << "-> " << Registros() << " registrations";
    };
    for (const std::string& v : caso.abiertas) {
      traza << "open " << v << ", ";
      ventanas[v] = abrir.at(v)();
      ASSERT_NE(ventanas[v], nullptr) << v;
      comprobar();
    }
    for (const std::string& paso : caso.pasos) {
      if (paso[0] == '+') {
        const std::string v = paso.substr(1);
        traza << "open " << v << ", ";
        ventanas[v] = abrir.at(v)();
        ASSERT_NE(ventanas[v], nullptr) << v;
      } else {
        traza << "close " << paso << ", ";
        ventanas.at(paso)->SendMessage(WM_CLOSE, 0, 0);
        orv::PumpPendingMessages();
        ventanas.erase(paso);
      }
      comprobar();
    }
    EXPECT_EQ(Registros(), 0) << traza.str();
    EXPECT_GT(app_.GetClienteRT()->GetRegistros("010001TEF"), 0);
    otra->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
    EXPECT_EQ(app_.GetClienteRT()->GetRegistros("010001TEF"), 0);
  }
}

// A quote table's rows, filled from a table file or from the symbols chosen in its search dialog,
// hold one registration each however often the data-server client asks every window to register
// again: the client's count goes back to none when the row is deleted, with the table still open.
TEST_F(RegistrosVentanas, AQuoteTablesRowHoldsOneRegistrationWhateverTheClientAsks) {
  constexpr const char* kCodigo = "010001TEF";
  const std::string archivo = Dir("Documentos/Tablas/Telefonica.fgt");
  {
    std::filesystem::create_directories(Dir("Documentos/Tablas"));
    CListaTick* lista = NuevaTablaEnGrafico(*marco_, driver_);
    ASSERT_NE(lista, nullptr);
    CArrayValorComunic valores = ValoresBusqueda({kCodigo});
    lista->InsertarArrayValoresGrid(&valores);
    ASSERT_EQ(lista->GrabarTabla(archivo.c_str()), 1);
    lista->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
  }
  struct Caso {
    const char* nombre;
    std::function<CListaTick*()> abrir;
  };
  const Caso casos[] = {
      {"a table file opened in a new window",
       [&]() -> CListaTick* {
         driver_.AnswerFile(archivo);
         marco_->SendMessage(WM_COMMAND, ID_ABRIR_TABLA, 0);
         orv::PumpPendingMessages();
         CMDIChildWnd* hija = marco_->MDIGetActive();
         CView* vista = hija ? hija->GetActiveView() : nullptr;
         return vista ? dynamic_cast<CListaTick*>(vista->GetDlgItem(kIdGridTabla)) : nullptr;
       }},
      {"symbols chosen in the search dialog of a new table",
       [&]() -> CListaTick* {
         CListaTick* lista = NuevaTablaEnGrafico(*marco_, driver_);
         CArrayValorComunic valores = ValoresBusqueda({kCodigo});
         if (lista) lista->AnadirSimbolosBusqueda(&valores, 0);
         return lista;
       }},
  };
  CClienteRT* cliente = app_.GetClienteRT();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ASSERT_EQ(cliente->GetRegistros(kCodigo), 0);
    CListaTick* lista = c.abrir();
    ASSERT_NE(lista, nullptr);
    ASSERT_NE(lista->GetCeldaCodigo(0), nullptr);
    EXPECT_EQ(cliente->GetRegistros(kCodigo), 1);
    for (int vez = 1; vez <= 2; ++vez) {
      cliente->VerificarRegistroSimbolo();
      orv::PumpPendingMessages();
      EXPECT_EQ(cliente->GetRegistros(kCodigo), 1) << "asked " << vez << " times";
    }
    // Its row deleted, the symbol is let go of while the table stays open.
    lista->ClearSelections();
    lista->SelectRange(0, 0, 0, 0);
    lista->OnMenuCommand(0, 0, UG_GRID, 2001);  // "Eliminar Fila"
    orv::PumpPendingMessages();
    ASSERT_EQ(lista->GetCeldaCodigo(0), nullptr);
    EXPECT_EQ(cliente->GetRegistros(kCodigo), 0);
    lista->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
    EXPECT_EQ(cliente->GetRegistros(kCodigo), 0);
  }
}

}  // namespace
}  // namespace orv::test
