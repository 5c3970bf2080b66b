// Table files on disk: loading and saving a table, the safe save, the reader of a file's symbols,
// the list of table files, printing, and the older-form table the screenshots open.
#include "fichero_fixture.h"

#include "grid/gridprint.h"
#include "ui/dialogs/commdlg.h"
#include "ui/gdi/dc.h"
#include "ui/print/printdc.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>
#include <cstdint>
#include <filesystem>

namespace fgttest {
namespace {

// The table is filled from memory, saved through GrabarTabla and read into a fresh one through
// CargarTabla, so the builder's bytes are both the expected file and the expected content. The
// records of the feed and the parent are emptied before the load, which leaves only what the load
// itself causes.
TEST_F(FicheroTest, ATableSavedAndLoadedKeepsItselfAndItsPathBecomesTheName) {
  const std::string golden = Bytes(TablaPequena());
  Leer(golden);
  const std::string ruta = App("Documentos/Tablas/mia.fgt");
  std::filesystem::create_directories(App("Documentos/Tablas"));
  EXPECT_EQ(lista_->GrabarTabla(ruta.c_str()), 1);
  EXPECT_EQ(orv::test::ReadFile(ruta), golden);
  // Saving does not name the table; the path becomes its name only through the load below.
  EXPECT_EQ(lista_->GetNombreTabla(), "");

  CrearTabla(true);
  Pump();
  padre_.avisos.clear();
  feed_.Olvidar();
  lista_->TrackerOn();
  EXPECT_EQ(lista_->CargarTabla(ruta.c_str()), 1);
  EXPECT_EQ(lista_->GetNombreTabla(), ruta);
  EXPECT_EQ(Texto(0, 1), "TEF");
  EXPECT_EQ(lista_->BuscarPtrFila("010001SAN"), 0);
  EXPECT_EQ(feed_.Vivos(), (std::vector<std::string>{"010001SAN", "010001TEF"}));
  Pump();
  // Other notices may come with the load, so the loop looks for one with these values and sets no
  // number. The change notice below must come exactly once.
  bool refresco = false;
  for (const auto& aviso : padre_.avisos)
    refresco |= aviso.mensaje == CListaTick::REG_MSG_ADMGRAFICO_COMMAND && aviso.w == 0x20000 && aviso.l == 0;
  EXPECT_TRUE(refresco);
  EXPECT_EQ(padre_.Cuantos(CListaTick::kCodigoCambio), 1);
  EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(FicheroTest, AFileThatCannotBeOpenedShowsItsErrorAndChangesNothing) {
  Leer(Bytes(TablaPequena()));
  const std::string antes = Escribir();
  const std::string ruta = App("Documentos/Tablas/no-existe.fgt");
  EXPECT_EQ(lista_->CargarTabla(ruta.c_str()), 0);
  EXPECT_EQ(ui_.Count(), 1u);
  EXPECT_EQ(ui_.LastText(), "No se pudo abrir el documento \"" + ruta + "\".\nEl archivo no existe.");
  EXPECT_EQ(lista_->GetNombreTabla(), "");
  EXPECT_EQ(Escribir(), antes);

  // A damaged file: the file named with where it stops being readable; the name and the table as
  // they were.
  const std::string rota = Fichero("rota.fgt", Bytes(TablaPequena()).substr(0, 300));
  // The cut at 300 bytes leaves the first value good, so the load gets some way in before it
  // fails. Name, written bytes and row lookup must still be those of before.
  EXPECT_EQ(lista_->CargarTabla(rota.c_str()), 0);
  EXPECT_EQ(ui_.LastText(), "No se pudo abrir el documento \"" + rota +
                                "\".\nEl archivo está dañado: no se pudieron leer sus celdas.");
  EXPECT_EQ(lista_->GetNombreTabla(), "");
  EXPECT_EQ(Escribir(), antes);
  EXPECT_EQ(lista_->BuscarPtrFila("010001TEF"), 1);
}

TEST_F(FicheroTest, EachDamagedTableFileIsNamedWithWhatIsWrongWithIt) {
  Leer(Bytes(TablaPequena()));
  const std::string antes = Escribir();
  const std::string entera = Bytes(TablaPequena());
  // Gives the value as four bytes, lowest first, whatever the byte order of the machine. The cast
  // to uint32_t makes the shifts work on the bit pattern: -3 is 0xFFFFFFFD and becomes FD FF FF
  // FF.
  const auto entero32 = [](int32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
  };
  struct Caso {
    const char* archivo;
    std::string bytes;
    const char* motivo;
  };
  // The reason depends on how far the reading gets. Two bytes cannot hold the four-byte first
  // value, and the letters "Esto" read as 0x6F747345, which is no known form. Both -100000 and -3
  // stand in front of an otherwise good file, and only -3 counts as a newer form. The last two
  // start well and end early, the second by a single byte.
  const std::vector<Caso> casos = {
      {"vacia.fgt", "", "El archivo está vacío."},
      {"corta.fgt", std::string(2, '\xFE'), "El archivo está dañado: se acaba antes de tiempo."},
      {"notas.fgt", "Esto son unas notas, no una tabla.", "No es un archivo de tipo .fgt."},
      {"rara.fgt", entero32(-100000) + entera.substr(4), "No es un archivo de tipo .fgt."},
      {"futura.fgt", entero32(-3) + entera.substr(4), "Lo escribió una versión más reciente del programa."},
      {"mitad.fgt", entera.substr(0, 300), "El archivo está dañado: no se pudieron leer sus celdas."},
      {"sin-final.fgt", entera.substr(0, entera.size() - 1),
       "El archivo está dañado: no se pudieron leer sus macros, columnas y filas."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.archivo);
    const std::string ruta = Fichero(caso.archivo, caso.bytes);
    // Asserting exactly one more box than before ties LastText to this file; otherwise a load that
    // failed silently would be compared with the previous case's message.
    const std::size_t cajas = ui_.Count();
    EXPECT_EQ(lista_->CargarTabla(ruta.c_str()), 0);
    ASSERT_EQ(ui_.Count(), cajas + 1);
    EXPECT_EQ(ui_.LastText(), "No se pudo abrir el documento \"" + ruta + "\".\n" + caso.motivo);
    EXPECT_EQ(Escribir(), antes);
  }
}

// The process may not write more than `bytes` into any file while it lives.
class LimiteEscritura {
public:
  // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
  // ignored first, the write returns an error that the save can handle. Only the soft limit is
  // lowered, because an unprivileged process may raise that one again, as the destructor has to.
  explicit LimiteEscritura(rlim_t bytes) {
    m_senal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_antes);
    rlimit limite = m_antes;
    limite.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limite);
  }
  // The limit goes back before the handler, so the low limit is never in force together with the
  // old handler.
  ~LimiteEscritura() {
    setrlimit(RLIMIT_FSIZE, &m_antes);
    std::signal(SIGXFSZ, m_senal);
  }

private:
  rlimit m_antes{};
  void (*m_senal)(int) = nullptr;
};

TEST_F(FicheroTest, ASaveThatFailsLeavesTheOldFileShowsTheErrorAndKeepsTheName) {
  const std::string golden = Bytes(TablaPequena());
  const std::string ruta = Fichero("guardada.fgt", golden);
  ASSERT_EQ(lista_->CargarTabla(ruta.c_str()), 1);
  // Makes the table differ from the file, so that a save that got through would show in the bytes.
  lista_->QuickSetText(1, 0, "10.25");
  lista_->QuickSetText(0, 2, "");
  ASSERT_EQ(ui_.Count(), 0u);

  {
    // A write that fails half-way: the file may grow no more than 100 bytes.
    LimiteEscritura limite(100);
    // The table takes several times 100 bytes, so the write must fail. The limit ends with this
    // block, before the later save that has to succeed.
    EXPECT_EQ(lista_->GrabarTabla(ruta.c_str()), 0);
  }
  EXPECT_EQ(orv::test::ReadFile(ruta), golden);
  EXPECT_EQ(ui_.Count(), 1u);
  EXPECT_NE(ui_.LastText().find("guardada.fgt"), std::string::npos) << ui_.LastText();
  EXPECT_EQ(lista_->GetNombreTabla(), ruta);
  const auto carpeta = std::filesystem::path(ruta).parent_path();
  // One entry means the table file alone; a temporary file left by the failed save would make two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(carpeta), std::filesystem::directory_iterator()), 1);

  // A folder without write permission (a user other than root is held by it).
  if (::geteuid() != 0) {
    // Mode 0555 forbids making or renaming entries in the folder, but not writing into a file
    // already there. The refusal expected below is therefore that of a save that needs a new
    // entry.
    ASSERT_EQ(::chmod(carpeta.c_str(), 0555), 0);
    // A failed EXPECT goes on, so the chmod back to 0755 is still reached; an ASSERT would leave
    // the folder locked.
    EXPECT_EQ(lista_->GrabarTabla(ruta.c_str()), 0);
    ::chmod(carpeta.c_str(), 0755);
    EXPECT_EQ(orv::test::ReadFile(ruta), golden);
    EXPECT_EQ(ui_.Count(), 2u);
  }
  // The save that works replaces the file.
  EXPECT_EQ(lista_->GrabarTabla(ruta.c_str()), 1);
  EXPECT_NE(orv::test::ReadFile(ruta), golden);
  EXPECT_EQ(lista_->GetNombreTabla(), ruta);
}

TEST_F(FicheroTest, TheSymbolsOfAFileAreReadWithoutAGrid) {
  TablaG conVacias = TablaPequena();
  conVacias.filas.insert(conVacias.filas.begin() + 1, FilaG{"", "", 'V', {}, 18, 0});
  conVacias.filas.push_back(FilaG{"", "", 'V', {}, 18, 0});
  TablaG conConsulta = TablaPequena(-1);
  conConsulta.consulta = "@TELEF";
  struct Caso {
    const char* que;
    std::string bytes;
    const char* consulta;
  };
  const Caso casos[] = {
      {"current form", Bytes(TablaPequena()), ""},
      {"first value -1", Bytes(TablaPequena(-1)), ""},
      {"first value the column count", Bytes(TablaPequena(3)), ""},
      {"rows without a symbol", Bytes(conVacias), ""},
      {"a fixed query", Bytes(conConsulta), "@TELEF"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.que);
    const std::string ruta = Fichero("simbolos.fgt", caso.bytes);
    CStringArray codigos;
    // Both outputs start with something in them because they are treated differently: symbols are
    // added after those present, 1 + 2 = 3, while the query is replaced, even by an empty one.
    codigos.Add("previo");
    CString consulta = "x";
    ASSERT_EQ(CListaTick::CargarTablaSimbolos(ruta.c_str(), codigos, consulta), 1);
    ASSERT_EQ(codigos.GetSize(), 3);
    EXPECT_EQ(codigos[0], "previo");
    EXPECT_EQ(codigos[1], "010001SAN");
    EXPECT_EQ(codigos[2], "010001TEF");
    EXPECT_EQ(consulta, caso.consulta);
  }
  EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(FicheroTest, TheSymbolReaderRefusesDamagedFilesAndHandsBackNothing) {
  const std::string golden = Bytes(TablaPequena());
  std::vector<std::string> danados = {BytesFgt().Int(-3).Bytes() + golden.substr(4),
                                      golden.substr(0, 44) + BytesFgt().Int(0x7FFFFFFF).Bytes() + golden.substr(48),
                                      golden.substr(0, 48) + BytesFgt().Int(0x7FFFFFFF).Bytes() + golden.substr(52)};
  // Prefixes of 0, 7, 14 bytes and so on, never the whole file, so that cuts fall inside numbers
  // and texts too.
  for (std::size_t n = 0; n < golden.size(); n += 7) danados.push_back(golden.substr(0, n));
  for (const std::string& bytes : danados) {
    const std::string ruta = Fichero("danada.fgt", bytes);
    CStringArray codigos;
    CString consulta = "sin tocar";
    EXPECT_EQ(CListaTick::CargarTablaSimbolos(ruta.c_str(), codigos, consulta), 0) << bytes.size();
    // Symbols met before the damage are not handed over either: on failure both outputs stay as
    // the caller gave them.
    EXPECT_EQ(codigos.GetSize(), 0);
    EXPECT_EQ(consulta, "sin tocar");
  }
  CStringArray codigos;
  CString consulta;
  EXPECT_EQ(CListaTick::CargarTablaSimbolos(App("Documentos/Tablas/ninguna.fgt").c_str(), codigos, consulta), 0);
  // Unlike CargarTabla, this reader shows no box; a caller learns of the failure from the returned
  // 0.
  EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(FicheroTest, TheListHoldsTheMainFolderTablesThenThoseOfTheMarketSubfolder) {
  CStringArray rutas;
  CListaTick::CargarNombresTablas(rutas);
  EXPECT_EQ(rutas.GetSize(), 0);

  // The folders in another case than the program names them.
  const std::string carpeta = App("DOCUMENTOS/tablas/");
  orv::test::WriteFile(carpeta + "zeta.fgt", "x");
  orv::test::WriteFile(carpeta + "Alfa.FGT", "x");
  orv::test::WriteFile(carpeta + "nota.txt", "x");
  // A folder whose name ends in .fgt is no table, and must be left out like the text file and the
  // table in "otra".
  std::filesystem::create_directories(carpeta + "carpeta.fgt");
  orv::test::WriteFile(carpeta + "meff renta variable/aaa.fgt", "x");
  orv::test::WriteFile(carpeta + "otra/bbb.fgt", "x");
  CListaTick::CargarNombresTablas(rutas);
  std::vector<std::string> nombres;
  for (INT_PTR i = 0; i < rutas.GetSize(); ++i) nombres.push_back(rutas[i].GetString());
  ASSERT_EQ(nombres.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(nombres.begin(), nombres.begin() + 2),
            (std::vector<std::string>{carpeta + "Alfa.FGT", carpeta + "zeta.fgt"}));
  // In a single sorted list aaa.fgt would come first; it is last because the subfolder follows the
  // whole main folder.
  EXPECT_EQ(nombres[2], carpeta + "meff renta variable/aaa.fgt");
}

TEST_F(FicheroTest, PrintingATableOfThreePagesGoesToThePrinterWithItsHeadings) {
  const std::string pdf = App("tabla.pdf");
  orv::SetPrintOutput(pdf.c_str(), 100);
  CDC prueba;
  ASSERT_TRUE(orv::CreatePrinterDC(prueba, orv::CurrentPrintSettings()));
  // Columns that fit the page's width, and as many rows as three pages of this printer take.
  Columnas({"Último", "Hora"});
  int paginas = 0;
  // Rows are added one at a time until PrintInit reports three pages, so the test does not depend
  // on how many rows a page holds. The bound of 2000 ends the loop if that never happens, and the
  // assertion below then fails.
  for (long filas = 10; filas < 2000 && paginas < 3; ++filas) {
    lista_->SetNumberRows(filas, FALSE);
    paginas = lista_->PrintInit(&prueba, 0, 0, lista_->GetNumberCols() - 1, lista_->GetNumberRows() - 1);
  }
  ASSERT_EQ(paginas, 3);

  // A cancelled print dialog prints nothing.
  ui_.CancelCommonDialog();
  lista_->Print();
  ASSERT_FALSE(ui_.CommonDialogs().empty());
  EXPECT_EQ(ui_.CommonDialogs().back().kind, orv::CommonDialogRequest::Kind::PrintSetup);
  EXPECT_FALSE(std::filesystem::exists(pdf));

  ui_.OnCommonDialog([](orv::CommonDialogRequest&) { return true; });
  lista_->Print();
  orv::SetPrintOutput(nullptr);
  EXPECT_EQ(lista_->PrintGetOption(UG_PRINT_TOPHEADING), 1);
  EXPECT_EQ(lista_->PrintGetOption(UG_PRINT_SIDEHEADING), 1);
  const std::string texto = orv::test::ReadFile(pdf);
  int encontradas = 0;
  // The searched text also begins "/Type /Pages", the entry of the page tree, so the 12 characters
  // of that longer name are compared and such a match is not counted. What remains is one match
  // for each page.
  for (std::size_t en = texto.find("/Type /Page"); en != std::string::npos; en = texto.find("/Type /Page", en + 1))
    encontradas += texto.compare(en, 12, "/Type /Pages") != 0;
  EXPECT_EQ(encontradas, 3);
}

// The older-form table that the screenshots open is the builder's, byte for byte, and reads.
TEST_F(FicheroTest, TheCommittedOlderFormTableIsTheBuildersAndReads) {
  // The file comes from the source tree, so a change to it or to TablaAntigua has to be made in
  // both.
  const std::string comprometida =
      orv::test::ReadFile(orv::test::SourceDir() + "/tools/appshot/datos/tabla-antigua.fgt");
  const std::string construida = Bytes(TablaAntigua());
  EXPECT_EQ(comprometida, construida) << Diferencia(comprometida, construida);
  feed_.Olvidar();
  Leer(construida);
  EXPECT_EQ(ui_.Count(), 0u);
  EXPECT_EQ(lista_->GetNumberRows(), 12);
  EXPECT_EQ(lista_->GetNumberCols(), 13);
  EXPECT_EQ(Texto(0, 0), ".IBEX");
  EXPECT_EQ(Texto(1, 2), "Telefónica");
  EXPECT_EQ(Texto(5, -1), "Dif. %");
  EXPECT_EQ(lista_->GetColumnaOrden(), 5);
  EXPECT_EQ(lista_->GetModoContinuo(), 2);
  // The twelve codes go to the feed in one registration, not one for each row.
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos.size(), 12u);
}

}  // namespace
}  // namespace fgttest
