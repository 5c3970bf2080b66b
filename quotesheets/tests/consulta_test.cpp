// The fixed query (one search's answers are the table's rows, sorted by the symbols' description
// once they ticked, searched anew when the feed asks), its dialog, and the spreadsheet link block.
#include "menu_fixture.h"

#include "profile/profile.h"
#include "quotesheets/dlgconsultafija.h"
#include "ui/core/clipboard.h"

#include <string>
#include <tuple>

namespace tablatest {
namespace {

// Drives the table against a scripted feed that records searches, registrations and cancellations.
// A test sets a query, Responder answers the latest search as the feed would, and the checks read
// both the grid and the feed's records. Those records pile up until Olvidar clears them, so a
// count covers everything since the last clearing. The second fixture needs no search: it fills
// cells directly and compares the text block built from them.
class ConsultaTest : public MenuTest {
protected:
  // Answers the last search with these symbols (code, name).
  void Responder(std::initializer_list<std::pair<const char*, const char*>> simbolos) {
    // Needs a search already recorded, since back() on an empty list is undefined. Answers are
    // matched to their search by this id.
    const long id = feed_.busquedas.back().id;
    // The count goes first, as it tells the table how many answers to expect before it registers
    // them together.
    feed_.Total(id, static_cast<long>(simbolos.size()));
    for (const auto& [codigo, nombre] : simbolos) feed_.Respuesta(id, codigo, nombre);
    Pump();
  }
};

TEST_F(ConsultaTest, SetConsultaFijaSearchesRowZeroFillsTheTableAndSortsByDescriptionOnceTicked) {
  Tabla({"SAN", "TEF", ""});
  lista_->SetConsultaFija("@banco");
  EXPECT_EQ(lista_->GetConsultaFija(), "@banco");
  // The former symbols went, in one call.
  ASSERT_EQ(feed_.bajasLista.size(), 1u);
  // Cancellations carry the full code, "010001" before the text shown in the cell, and the empty
  // third row adds no entry.
  EXPECT_EQ(feed_.bajasLista[0], (std::vector<std::string>{"010001SAN", "010001TEF"}));
  ASSERT_EQ(feed_.busquedas.size(), 1u);
  // By name, containing, any kind, vendor "01", any market.
  const auto& b = feed_.busquedas[0];
  // The "@" asks for a name search and is not sent; the rest goes in capitals, while
  // GetConsultaFija keeps "@banco" as given.
  EXPECT_EQ(std::tie(b.tipo, b.contiene, b.letra, b.vendor, b.mercado, b.texto, b.reservado),
            std::make_tuple(111L, 1L, std::string("*"), std::string("01"), std::string("*"), std::string("BANCO"), 1L));
  EXPECT_EQ(lista_->GetColumnaOrden(), Columna("Descripción"));

  Responder({{"010001SAN", "SANTANDER"}, {"010001BBVA", "BBVA"}, {"010001SAB", "SABADELL"}});
  // The rows keep the order of the answers for now, with one empty row after them.
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAN", "BBVA", "SAB", ""}));
  ASSERT_FALSE(feed_.registros.empty());
  EXPECT_EQ(feed_.registros.back().codigos, (std::vector<std::string>{"010001SAN", "010001BBVA", "010001SAB"}));

  // Sorted once every row has its first tick.
  const int desc = Columna("Descripción");
  // Two of the three rows tick, so the order must not change yet.
  feed_.Lote({{"010001SAN", 41, "Santander"}, {"010001BBVA", 41, "Bilbao"}});
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAN", "BBVA", "SAB", ""}));
  feed_.Lote({{"010001SAB", 41, "Sabadell"}});
  // Bilbao, Sabadell, Santander gives BBVA, SAB, SAN. The empty row stays last, although an empty
  // text would sort first.
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"BBVA", "SAB", "SAN", ""}));
  EXPECT_EQ(Texto(desc, 0), "Bilbao");
}

TEST_F(ConsultaTest, TheQueryLanguageIsThatOfATypedCode) {
  struct Caso {
    const char* consulta;
    long tipo, contiene;
    const char* mercado;
    const char* texto;
  };
  // Leading digits, four at most, become the market, padded on the left: "12abc" gives "  12" and
  // "ABC", while "12345abc" leaves the 5 in the text. "telefonica" is long enough to be taken as a
  // name without "@". A "#" stays in the text, and in a name search it turns "containing" off.
  const Caso casos[] = {
      {"san", 112, 0, "*", "SAN"},
      {"  @san ", 111, 1, "*", "SAN"},
      {"telefonica", 111, 1, "*", "TELEFONICA"},
      {"12abc", 112, 0, "  12", "ABC"},
      {"12345abc", 112, 0, "1234", "5ABC"},
      {"#san", 112, 0, "*", "#SAN"},
      {"@#banco", 111, 0, "*", "#BANCO"},
  };
  Tabla({""});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.consulta);
    // Without this the searches of earlier cases would still be counted.
    feed_.Olvidar();
    lista_->RunConsulta(c.consulta);
    ASSERT_EQ(feed_.busquedas.size(), 1u);
    EXPECT_EQ(feed_.busquedas[0].tipo, c.tipo);
    EXPECT_EQ(feed_.busquedas[0].contiene, c.contiene);
    EXPECT_EQ(feed_.busquedas[0].mercado, c.mercado);
    EXPECT_EQ(feed_.busquedas[0].texto, c.texto);
    EXPECT_EQ(lista_->GetIdBusqueda(), feed_.busquedas[0].id);
  }
}

TEST_F(ConsultaTest, AnEmptyQueryEmptiesRowZeroAndAMarketAloneIsAnError) {
  Tabla({"SAN", ""});
  lista_->RunConsulta("   ");
  EXPECT_TRUE(feed_.busquedas.empty());
  EXPECT_EQ(CodigoFila(0), "-");
  // A single row goes through the one-code cancellation, not the list call used when a fixed query
  // replaces the whole table.
  EXPECT_EQ(feed_.bajas, std::vector<std::string>{"010001SAN"});
  EXPECT_EQ(ui_.Count(), 0u);

  // All four digits are read as the market, which leaves no text to search for.
  lista_->RunConsulta("0012");
  EXPECT_TRUE(feed_.busquedas.empty());
  EXPECT_EQ(ui_.LastText(), "Error en la busqueda");
}

TEST_F(ConsultaTest, RegisteringAgainRunsTheQueryAnew) {
  Tabla({""});
  lista_->SetConsultaFija("ban");
  Responder({{"010001SAN", "SANTANDER"}, {"010001BBVA", "BBVA"}});
  feed_.Olvidar();
  feed_.PedirRegistro();
  Pump();
  ASSERT_EQ(feed_.bajasLista.size(), 1u);
  // The codes held are cancelled rather than registered again, because the new answers may differ.
  EXPECT_EQ(feed_.bajasLista[0], (std::vector<std::string>{"010001SAN", "010001BBVA"}));
  ASSERT_EQ(feed_.busquedas.size(), 1u);
  EXPECT_EQ(feed_.busquedas[0].texto, "BAN");
  Responder({{"010001SAB", "SABADELL"}});
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAB", ""}));
  // Only the new answer is still registered; the two former symbols left nothing behind.
  EXPECT_EQ(feed_.Vivos(), std::vector<std::string>{"010001SAB"});
}

TEST_F(ConsultaTest, TheQueryDialogSetsTheEditedTextOnAceptarAndNothingOnCancelar) {
  Tabla({""});
  lista_->SetConsultaFija("ban");
  feed_.Olvidar();
  // Setting the query above is not what is tested, so the flag is cleared to let the checks see
  // the dialog's effect alone.
  marco_->doc.SetModifiedFlag(FALSE);

  // "Cancelar": nothing.
  ui_.OnDialog([](CDialog& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); });
  Comando(8009);
  EXPECT_TRUE(feed_.busquedas.empty());
  EXPECT_FALSE(Modificado());

  // "Aceptar" without editing: the same query set again, searched anew.
  std::string mostrado;
  // The handler is set before the command because it runs while the dialog is open. It reads the
  // text before sending IDOK, which ends the dialog.
  ui_.OnDialog([&mostrado](CDialog& dlg) {
    CString texto;
    dlg.GetDlgItemText(CDlgConsultaFija::IDC_CONSULTA, texto);
    mostrado = texto.GetString();
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  });
  Comando(8009);
  EXPECT_EQ(mostrado, "ban");
  ASSERT_EQ(feed_.busquedas.size(), 1u);
  EXPECT_EQ(feed_.busquedas[0].texto, "BAN");
  EXPECT_TRUE(Modificado());

  // An emptied edit: an empty query.
  ui_.OnDialog([](CDialog& dlg) {
    dlg.SetDlgItemText(CDlgConsultaFija::IDC_CONSULTA, "");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  });
  Comando(8009);
  EXPECT_EQ(lista_->GetConsultaFija(), "");
  // Still the one search from the previous step: the empty query started none.
  EXPECT_EQ(feed_.busquedas.size(), 1u);

  const auto dialogos = ui_.Dialogs();
  ASSERT_EQ(dialogos.size(), 3u);
  EXPECT_EQ(dialogos[0].templateId, CDlgConsultaFija::IDD);
  EXPECT_EQ(dialogos[0].caption, "Establecer Consulta");
}

// ---- the spreadsheet links ---------------------------------------------------------------------

class VinculosTest : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before the table is used.
    ASSERT_FALSE(HasFatalFailure());
    // Columns: the code, a quotes field, a positions field, a field without link, the
    // description.
    Preparar({"Código", "Último", "Venta", "Referencia", "Descripción"}, {"SAN", "", "O'N", ""});
    lista_->GenerarIntColumnas();
    lista_->QuickSetText(4, 0, "BANCO SANTANDER");
    // A value that must not appear in the block, where this column holds a formula instead.
    lista_->QuickSetText(1, 0, "4.5");
    lista_->QuickSetText(4, 2, "O'NEIL");
  }
};

TEST_F(VinculosTest, TheBlockWithTheDefaultSettings) {
  // The formula reads the link in column 1 of its own row and takes ten characters from position
  // 16; the positions formula reads column 2.
  const std::string cot = "=VALOR(EXTRAE(INDIRECTO(DIRECCION(FILA();1));";
  const std::string pos = "=VALOR(EXTRAE(INDIRECTO(DIRECCION(FILA();2));";
  // Rows 1 and 3 have no symbol and are left out. The apostrophe is doubled inside the quoted
  // link, O''N, but not in the cells copied as text. Each line ends with a tab before the line
  // break.
  const std::string esperado =
      "Cotizaciones\tPosiciones\tCódigo\tÚltimo\tVenta\tReferencia\tDescripción\t\r\n"
      "=LV|Cot!'010001SAN'\t=LV|Pos!'010001SAN'\tSAN\t" + cot + "16;10))\t" + pos + "66;10))\t\tBANCO SANTANDER\t\r\n"
      "=LV|Cot!'010001O''N'\t=LV|Pos!'010001O''N'\tO'N\t" + cot + "16;10))\t" + pos + "66;10))\t\tO'NEIL\t\r\n";
  EXPECT_EQ(std::string(lista_->TextoVinculos().GetString()), esperado);
  Comando(8013);
  EXPECT_EQ(orv::GetClipboardText().value_or(""), esperado);
  EXPECT_FALSE(Modificado());
}

TEST_F(VinculosTest, TheBlockWithChangedSettings) {
  // Only the start of the formula is a setting: "16;10))" is still added after it, giving
  // "=C(16;10))".
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Cfg", "FormulaDDECot", "=C("));
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Cfg", "FormulaDDEPos", "=P("));
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Cfg", "DescripCodigo", "Referencia"));
  // "Código" is no field now: an empty cell; "Referencia" is copied as text.
  lista_->QuickSetText(3, 0, "ref");
  lista_->QuickSetText(3, 2, "");
  EXPECT_EQ(std::string(lista_->TextoVinculos().GetString()),
            "Cotizaciones\tPosiciones\tCódigo\tÚltimo\tVenta\tReferencia\tDescripción\t\r\n"
            "=LV|Cot!'010001SAN'\t=LV|Pos!'010001SAN'\t\t=C(16;10))\t=P(66;10))\tref\tBANCO SANTANDER\t\r\n"
            "=LV|Cot!'010001O''N'\t=LV|Pos!'010001O''N'\t\t=C(16;10))\t=P(66;10))\t\tO'NEIL\t\r\n");
}

TEST_F(VinculosTest, ATableWithoutSymbolsCopiesTheHeaderOnly) {
  Preparar({"Código", "Último"}, {"", ""});
  EXPECT_EQ(std::string(lista_->TextoVinculos().GetString()), "Cotizaciones\tPosiciones\tCódigo\tÚltimo\t\r\n");
}

}  // namespace
}  // namespace tablatest
