// The controller: update texts, titles, registration, the workspace command and the ".tkh" file.
#include "tickerband/tickerh.h"

#include "base/archive.h"
#include "base/file.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/scratch_folder.h"
#include "ticker_fixture.h"
#include "tickerband/motorticker.h"
#include "tickerband/spinvelocidad.h"
#include "tickerband/ventanaticker.h"
#include "utilkit/cmdgenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Copied by length, so the control bytes of an update text stay in the comparison.
std::string Bytes(const CString& s) { return std::string(s.View()); }

// One quote field as the feed delivers it. Campo says which: in these tests 1 is the price, 5 the
// time and 6 the change, whose number in Valor decides sign and colour.
tagTICK Tick(const char* codigo, int campo, const char* texto, double valor = 0.0) {
  tagTICK t;
  t.Simbolo = codigo;
  t.Campo = campo;
  t.Texto = texto;
  t.Valor = valor;
  return t;
}

CArrayTick Lote(std::initializer_list<tagTICK> ticks) {
  CArrayTick a;
  // Each tick is copied first, since the elements of an initializer_list are const.
  for (tagTICK t : ticks) a.Add(t);
  return a;
}

// A file that can't be opened gives an empty vector, not a failure of its own.
std::vector<BYTE> ArchivoBytes(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

TEST(TextoActualizacion, ThePartsExampleByteForByte) {
  // Each segment starts with byte 1 and a palette index: 1 for the name, 2 for a rise. The lengths
  // add up to 2 + 7 + 2 + 12 + 2 + 9 = 34. The literals are split so that the hex escapes don't
  // swallow the letters "ABCDEF".
  const std::string esperado = std::string("\x01\x01" "ABCDEF " "\x01\x02" "12.50 +0.25 " "\x01\x02" "15:33    ", 34);
  EXPECT_EQ(Bytes(CEnlaceTickerH::TextoActualizacion("ABCDEF", "12.50", "0.25", 0.25, "15:33")), esperado);
}

// The number decides, not the text: zero and negative zero count as a rise and get a "+", while a
// negative change brings the minus in its own text and takes marker 3.
TEST(TextoActualizacion, SignAndColourFollowTheChangeValue) {
  struct Caso {
    double valor;
    const char* texto6;
    std::string esperado;
  } casos[] = {
      {0.0, "0.00", std::string("\x01\x01" "N " "\x01\x02" "1 +0.00 " "\x01\x02" "5    ", 21)},
      {-0.0, "0.00", std::string("\x01\x01" "N " "\x01\x02" "1 +0.00 " "\x01\x02" "5    ", 21)},
      {-1.5, "-1.50", std::string("\x01\x01" "N " "\x01\x03" "1 -1.50 " "\x01\x03" "5    ", 21)},
      {2.0, "2.00", std::string("\x01\x01" "N " "\x01\x02" "1 +2.00 " "\x01\x02" "5    ", 21)},
  };
  for (const Caso& c : casos) EXPECT_EQ(Bytes(CEnlaceTickerH::TextoActualizacion("N", "1", c.texto6, c.valor, "5")), c.esperado) << c.valor;
}

TEST(TituloDeRuta, NameWithoutFolderAndExtension) {
  struct Caso {
    const char* ruta;
    const char* titulo;
  } casos[] = {
      {"", "NoName"},
      {"lista.txt", "lista"},
      {"C:\\Datos\\Mi lista.bin", "Mi lista"},
      {"/home/u/Documentos/Tablas/Favoritos.fgt", "Favoritos"},
      {"Favoritos", "Favoritos"},
      {"carpeta.d/sinextension", "sinextension"},
  };
  // Both slashes separate folders. The dot of "carpeta.d" is in the folder and so starts no
  // extension, and an empty path gives "NoName".
  for (const Caso& c : casos) EXPECT_EQ(CTickerH::TituloDeRuta(c.ruta), c.titulo) << c.ruta;
}

// Gives each test a fresh controller that is not yet initialised; Iniciar then links it to the
// recording feed with a path and a list of codes.
class Ticker : public orv::test::TickerFixture {
protected:
  void SetUp() override {
    TickerFixture::SetUp();
    if (HasFatalFailure()) return;
    ticker_ = std::make_unique<CTickerH>();
  }
  void TearDown() override {
    // The controller goes before the base fixture destroys the main window that owns its strip.
    ticker_.reset();
    TickerFixture::TearDown();
  }
  void Iniciar(const char* ruta, std::vector<const char*> codigos) {
    // The list is gone when this function returns, while Codigos is read later: the controller has
    // to hold codes of its own.
    st_lista_ticker lista;
    lista.strRuta = ruta;
    for (const char* c : codigos) lista.aCodigos.Add(c);
    ticker_->Inicializa(&feed_, reinterpret_cast<long*>(&lista));
  }
  std::vector<std::string> Codigos() const {
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < ticker_->GetCodigos().GetSize(); ++i) v.emplace_back(ticker_->GetCodigos()[i].View());
    return v;
  }
  CMotorTicker* Motor() const { return ticker_->GetVentanaTicker()->GetMotor(); }
  // The entries as the scroller holds them, markers included, with the first one of the round in
  // front.
  std::vector<std::string> Textos() const {
    std::vector<std::string> v;
    for (const CString& t : Motor()->GetTextos()) v.push_back(Bytes(t));
    return v;
  }
  // The text of an entry that has no quote yet.
  static std::string Nombre(const char* nombre) { return Bytes(CEnlaceTickerH::TextoNombre(nombre)); }
  // Writes a code list byte by byte, so the tests can make lists that are cut short or have a
  // false count.
  void EscribirTkh(const std::string& ruta, const std::vector<BYTE>& bytes) {
    std::ofstream f(ruta, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::unique_ptr<CTickerH> ticker_;
};

TEST_F(Ticker, TheStripIsATopmostPopUpAtTheBottomWithItsSpeedControl) {
  CVentanaticker* v = ticker_->GetVentanaTicker();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(::IsWindow(v->GetSafeHwnd()));
  EXPECT_TRUE(v->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(v->GetStyle() & WS_THICKFRAME);
  EXPECT_FALSE(v->IsWindowVisible());
  CRect r;
  v->GetWindowRect(&r);
  // Made 25 high, then the scroller's first font (10 points) made it 20.
  EXPECT_EQ(r, CRect(0, ::GetSystemMetrics(SM_CYSCREEN) - 52, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) - 32));
  // Owned by the main window, not a child of it.
  EXPECT_EQ(v->GetOwner(), &principal_);
  ASSERT_NE(ticker_->GetSpin(), nullptr);
  int bajo = 0, alto = 0;
  ticker_->GetSpin()->GetRange(bajo, alto);
  // The range of the control is the range of the delay in milliseconds.
  EXPECT_EQ(bajo, 10);
  EXPECT_EQ(alto, 50);
  EXPECT_EQ(ticker_->GetSpin()->GetDlgCtrlID(), 1);
  // The font of the profile (16 points by default) makes it 32 high, its top kept.
  Iniciar("", {});
  v->GetWindowRect(&r);
  // The top stays and the height grows from 20 to 32, so the bottom edge moves down by 12 pixels.
  EXPECT_EQ(r.top, ::GetSystemMetrics(SM_CYSCREEN) - 52);
  EXPECT_EQ(r.Height(), 32);
  EXPECT_EQ(ticker_->GetTitulo(), "NoName");
  ticker_->SetActivo(true);
  EXPECT_TRUE(v->IsWindowVisible());
  ticker_->SetActivo(false);
  EXPECT_FALSE(v->IsWindowVisible());
}

TEST_F(Ticker, InicializaLinksTitlesAndRegistersTheCodesInOrder) {
  Iniciar("C:\\Datos\\Favoritos.fgt", {"010001SAN", "010001.IBEX", "010001SAN"});
  EXPECT_EQ(ticker_->GetTitulo(), "Favoritos");
  // The repeated code is kept in the list, and below it is also registered twice.
  EXPECT_THAT(Codigos(), ElementsAre("010001SAN", "010001.IBEX", "010001SAN"));
  EXPECT_EQ(ticker_->GetEnlace()->GetObjetoEnlazado(), &feed_);
  // Inicializa sends one registration with all the codes, not one for each.
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_THAT(feed_.registros[0], ElementsAre("010001SAN", "010001.IBEX", "010001SAN"));
  // The feed asks again: everything is sent again.
  feed_.VerificarRegistroSimbolo();
  ASSERT_EQ(feed_.registros.size(), 2u);
  EXPECT_EQ(feed_.registros[1].size(), 3u);
}

TEST_F(Ticker, ACodeTheProtocolCannotCarryIsLeftOutAndLogged) {
  Iniciar("x", {"010001SAN", "0123456789012345678901234567890", "0123456789012345678901"});
  // The code of 31 characters is dropped and the one of 22 is kept; the codes around the dropped
  // one stay in order.
  EXPECT_THAT(Codigos(), ElementsAre("010001SAN", "0123456789012345678901"));
  EXPECT_THAT(orv::test::ScratchFolder::Read(App("Error.log")), HasSubstr("0123456789012345678901234567890"));
}

TEST_F(Ticker, EveryListedCodeHasItsEntryByNameBeforeAnyQuote) {
  Iniciar("x", {"010001SAN", "010001.IBEX", "010001SAN", "010001BBVA"});
  // A code listed twice has one entry, in the place of its first mention. The name shown is the
  // code without its first six characters: "010001.IBEX" gives ".IBEX".
  EXPECT_EQ(Textos(), (std::vector<std::string>{Nombre("SAN"), Nombre(".IBEX"), Nombre("BBVA")}));
  // Marker, name and four blanks: 2 + 3 + 4 = 9 bytes.
  EXPECT_EQ(Bytes(CEnlaceTickerH::TextoNombre("SAN")), std::string("\x01\x01" "SAN    ", 9));
}

TEST_F(Ticker, AMixedBatchUpdatesTheEntryOfEachListedCodeWhereItStands) {
  Iniciar("x", {"010001SAN", "010001TEF"});
  // The fields of the two listed codes come interleaved, with a code that isn't listed and a field
  // 2 that isn't shown; neither may leave a trace.
  CArrayTick lote = Lote({Tick("010001TEF", 1, "13.10"), Tick("010001SAN", 1, "4.50"), Tick("010001SAN", 5, "10:00"),
                          Tick("010001TEF", 6, "-0.20", -0.2), Tick("010001BBVA", 1, "7.00"), Tick("010001BBVA", 5, "10:00"),
                          Tick("010001BBVA", 6, "0.1", 0.1), Tick("010001SAN", 6, "0.05", 0.05), Tick("010001TEF", 5, "10:01"),
                          Tick("010001SAN", 2, "ignorado")});
  feed_.OnTicks(lote);
  // SAN stays in front although the first tick was for TEF: the list gives the order, not the
  // arrival.
  EXPECT_EQ(Textos(), (std::vector<std::string>{Bytes(CEnlaceTickerH::TextoActualizacion("SAN", "4.50", "0.05", 0.05, "10:00")),
                                                 Bytes(CEnlaceTickerH::TextoActualizacion("TEF", "13.10", "-0.20", -0.2, "10:01"))}));
}

// The entry shows the latest of each field, whichever of them a delivery brings.
TEST_F(Ticker, AnEntryFollowsTheLatestOfEachFieldAsTheyArrive) {
  Iniciar("x", {"010001SAN"});
  struct Paso {
    std::vector<tagTICK> ticks;
    std::string texto;
  } pasos[] = {
      {{Tick("010001SAN", 5, "10:00")}, Nombre("SAN")},  // no price yet
      {{Tick("010001SAN", 1, "4.50")}, Bytes(CEnlaceTickerH::TextoActualizacion("SAN", "4.50", "", 0.0, "10:00"))},
      {{Tick("010001SAN", 6, "0.1", 0.1)}, Bytes(CEnlaceTickerH::TextoActualizacion("SAN", "4.50", "0.1", 0.1, "10:00"))},
      {{Tick("010001SAN", 1, "4.55"), Tick("010001SAN", 1, "4.60"), Tick("010001SAN", 6, "0.2", 0.2),
        Tick("010001SAN", 6, "-0.1", -0.1), Tick("010001SAN", 5, "10:01")},
       Bytes(CEnlaceTickerH::TextoActualizacion("SAN", "4.60", "-0.1", -0.1, "10:01"))},
      {{Tick("010001SAN", 6, "0.0", 0.0)}, Bytes(CEnlaceTickerH::TextoActualizacion("SAN", "4.60", "0.0", 0.0, "10:01"))},
  };
  // The steps build on each other: the ticker is the same, so a field that one step leaves out
  // keeps its value from an earlier one.
  for (const Paso& p : pasos) {
    CArrayTick l;
    for (tagTICK t : p.ticks) l.Add(t);
    // The batch goes straight to the link object here, not through the feed.
    ticker_->GetEnlace()->OnTicks(l);
    EXPECT_EQ(Textos(), std::vector<std::string>{p.texto}) << p.texto;
  }
  // With no change yet, its text and sign are left out but marker 2 still applies: 2 + 4 + 2 + 5 +
  // 2 + 9 = 24 bytes.
  EXPECT_EQ(Bytes(CEnlaceTickerH::TextoActualizacion("SAN", "4.50", "", 0.0, "10:00")),
            std::string("\x01\x01" "SAN \x01\x02" "4.50 \x01\x02" "10:00    ", 24));
}

// However many ticks arrive and in whatever order, the strip holds one entry per listed code, in
// list order, each with its code's latest quote; two codes of one name are two entries.
TEST_F(Ticker, OneEntryPerCodeWhateverTheTicks) {
  // The first and the last code both have the name "SAN", so entries kept by name would merge
  // them.
  const char* codigos[] = {"010001SAN", "010001BBVA", "020002SAN"};
  Iniciar("x", {codigos[0], codigos[1], codigos[2]});
  std::string ultimo[3];
  // A fixed seed, so a failure comes back with the same sequence.
  unsigned semilla = 7;
  for (int i = 0; i < 300; ++i) {
    // The unsigned arithmetic wraps around by definition. The code is picked from the upper bits,
    // as the low bits of such a generator repeat after a few steps.
    semilla = semilla * 1103515245u + 12345u;
    const int c = static_cast<int>((semilla >> 16) % 3);
    // Both parts keep their width: i = 0 gives "4.10" and i = 89 gives "8.99".
    const std::string precio = std::to_string(4 + i % 5) + "." + std::to_string(10 + i % 90);
    const std::string hora = "10:" + std::to_string(10 + i % 50);
    CArrayTick l = Lote({Tick(codigos[c], 1, precio.c_str()), Tick(codigos[c], 6, "0.1", 0.1), Tick(codigos[c], 5, hora.c_str())});
    feed_.OnTicks(l);
    ultimo[c] = Bytes(CEnlaceTickerH::TextoActualizacion(c == 1 ? "BBVA" : "SAN", precio.c_str(), "0.1", 0.1, hora.c_str()));
    // Checked after each batch, so the first one that adds or loses an entry ends the test with
    // its number.
    ASSERT_EQ(Motor()->GetNumeroEntradas(), 3) << i;
  }
  EXPECT_EQ(Textos(), (std::vector<std::string>{ultimo[0], ultimo[1], ultimo[2]}));
  ASSERT_NE(ticker_->GetEnlace()->GetMostrado("020002SAN"), nullptr);
  // The quote is looked up by the full code; the name alone would not tell it from 010001SAN.
  EXPECT_EQ(ticker_->GetEnlace()->GetMostrado("020002SAN")->strNombre, "SAN");
}

TEST_F(Ticker, GetCommandKeepsItsPathWritesTheFileAndCarriesTheCodes) {
  Iniciar("x", {"010001SAN", "010001.IBEX"});
  const CString primero = ticker_->GetCommand();
  // Read after GetCommand, which is the call that chooses the path and writes the file.
  const CString archivo = ticker_->GetArchivo();
  ASSERT_FALSE(archivo.IsEmpty());
  EXPECT_EQ(archivo.Left(App("Temp/kov").size()), CString(App("Temp/kov")));
  EXPECT_EQ(archivo.Right(4), ".tkh");
  // Golden bytes: N, then archive strings.
  const std::vector<BYTE> esperado = {2, 0, 0, 0, 9, '0', '1', '0', '0', '0', '1', 'S', 'A', 'N',
                                      11, '0', '1', '0', '0', '0', '1', '.', 'I', 'B', 'E', 'X'};
  // The count takes four bytes, low byte first; each code follows with its length in one byte, 9
  // and 11 here.
  EXPECT_EQ(ArchivoBytes(archivo.Str()), esperado);
  // The command names the file in 1850 and also carries the path given at the start in 1851 and
  // one 1852 for each code, so it can do without the file.
  EXPECT_EQ(primero, "1850=" + archivo + ";1851=x;1852=010001SAN;1852=010001.IBEX;");
  EXPECT_EQ(ticker_->GetCommand(), primero);
  // A second call must reuse the path, or each save of the workspace would leave another file
  // behind.
  EXPECT_EQ(ticker_->GetArchivo(), archivo);
  // Only the .tkh is left in Temp/.
  EXPECT_EQ(TempEntries(), 1u);
}

TEST_F(Ticker, SetCommandTakesTheCodeFieldsFirstAndAppends) {
  Iniciar("x", {"010001A"});
  // Forgets the registration made by Iniciar, so that the count below is SetCommand's own.
  feed_.registros.clear();
  CCmdGenerator cmd(2);
  cmd.NewCommand(2, 560, "", "", "");
  cmd.Add(1870, 1);
  // This file doesn't exist: the command can only succeed if the code fields are enough and the
  // file isn't opened.
  cmd.Add(1850, "/no/existe.tkh");
  cmd.Add(1852, "010001B");
  cmd.Add(1852, "010001C");
  EXPECT_TRUE(ticker_->SetCommand(cmd.GetCommand()));
  EXPECT_THAT(Codigos(), ElementsAre("010001A", "010001B", "010001C"));
  ASSERT_EQ(feed_.registros.size(), 1u);
  // The new registration has the whole list, the code from before included, and not just the two
  // added.
  EXPECT_THAT(feed_.registros[0], ElementsAre("010001A", "010001B", "010001C"));
  // The path is taken over even though its file was not read.
  EXPECT_EQ(ticker_->GetArchivo(), "/no/existe.tkh");
}

TEST_F(Ticker, SetCommandWithoutCodeFieldsReadsTheFileTheLastPathNames) {
  Iniciar("x", {"010001A"});
  feed_.registros.clear();
  const std::string ruta = App("Temp/lista.tkh");
  // Count 2, then two strings of two characters each.
  EscribirTkh(ruta, {2, 0, 0, 0, 2, 'B', 'B', 2, 'C', 'C'});
  CCmdGenerator cmd(0);
  // The first path leads nowhere; reading it instead of the last would make SetCommand return
  // false.
  cmd.Add(1850, "/primero/no.tkh");
  cmd.Add(1850, CString(ruta));
  EXPECT_TRUE(ticker_->SetCommand(cmd.GetCommand()));
  // Codes from a file are appended too, as with the code fields.
  EXPECT_THAT(Codigos(), ElementsAre("010001A", "BB", "CC"));
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].size(), 3u);
}

// A false result doesn't mean that nothing happened: the codes read before the error stay in the
// list, and the registration is sent all the same.
TEST_F(Ticker, AFileThatCannotBeReadIsLoggedAndWhatWasReadIsRegistered) {
  Iniciar("x", {"010001A"});
  struct Caso {
    const char* nombre;
    std::vector<BYTE> bytes;  // empty: no file
    const char* campo;        // null: no field 1850
    std::vector<std::string> codigos;
  } casos[] = {
      {"sin campo", {}, nullptr, {"010001A"}},
      {"sin archivo", {}, "falta.tkh", {"010001A"}},
      {"cortado", {3, 0, 0, 0, 2, 'B', 'B', 5, 'C'}, "cortado.tkh", {"010001A", "BB"}},
      {"cuenta negativa", {0xFF, 0xFF, 0xFF, 0xFF}, "negativo.tkh", {"010001A"}},
      {"cuenta enorme", {0xFF, 0xFF, 0xFF, 0x7F, 1, 'Z'}, "enorme.tkh", {"010001A"}},
  };
  for (const Caso& c : casos) {
    // Each case needs its own controller, since SetCommand appends. The new one is made before the
    // old one is deleted, so for a moment two strips exist.
    ticker_ = std::make_unique<CTickerH>();
    Iniciar("x", {"010001A"});
    feed_.registros.clear();
    CCmdGenerator cmd(0);
    if (c.campo) {
      const std::string ruta = App("Temp/") + c.campo;
      // The empty cases write nothing, so "falta.tkh" is a path with no file behind it.
      if (!c.bytes.empty()) EscribirTkh(ruta, c.bytes);
      cmd.Add(1850, CString(ruta));
    }
    EXPECT_FALSE(ticker_->SetCommand(cmd.GetCommand())) << c.nombre;
    // The cut file promises three codes: "BB" is whole, and the next claims 5 characters but has
    // 1, so it is dropped. With the huge count even the readable "Z" is not taken.
    EXPECT_EQ(Codigos(), c.codigos) << c.nombre;
    ASSERT_EQ(feed_.registros.size(), 1u) << c.nombre;
    EXPECT_EQ(feed_.registros[0], c.codigos) << c.nombre;
  }
  // Looked at once after the loop: it shows that a failure was logged, not that each case was.
  EXPECT_THAT(orv::test::ScratchFolder::Read(App("Error.log")), HasSubstr("no se pudo leer la lista"));
}

TEST_F(Ticker, TheCodeListFileRoundTripsAndAnEmptyListIsFourBytes) {
  // Serialised before Iniciar, so a controller that was not initialised must be able to write
  // itself.
  const std::vector<BYTE> vacio = orv::test::ArchivoABytes([&](CArchive& ar) { ticker_->Serialize(ar); });
  EXPECT_EQ(vacio, (std::vector<BYTE>{0, 0, 0, 0}));
  Iniciar("x", {"010001SAN", "010001Añ"});
  const std::vector<BYTE> bytes = orv::test::ArchivoABytes([&](CArchive& ar) { ticker_->Serialize(ar); });
  // The count takes 4 bytes, "010001SAN" 1 + 9 and "010001Añ" 1 + 8.
  EXPECT_EQ(bytes.size(), 4u + 10u + 9u);  // "ñ" is one Windows-1252 byte
  CTickerH otro;
  // The file works on the vector's own memory, so bytes has to outlive it. The const_cast is for
  // the constructor's parameter; loading just reads.
  CMemFile f(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&f, CArchive::load);
  // Loading needs no Inicializa first either.
  otro.Serialize(ar);
  ASSERT_EQ(otro.GetCodigos().GetSize(), 2);
  EXPECT_EQ(otro.GetCodigos()[1], "010001Añ");
}

TEST_F(Ticker, AWorkspaceCommandBringsTheCodesAndTheNameBackWhenTempWasEmptied) {
  Iniciar("Favoritos", {"010001SAN", "010001.IBEX"});
  const CString comando = ticker_->GetCommand();
  // The file named in 1850 is gone now, so the codes can only come from the 1852 fields.
  std::filesystem::remove_all(App("Temp"));
  CTickerH nuevo;
  // A null list gives neither codes nor a path; what is checked below comes from the command.
  nuevo.Inicializa(&feed_, nullptr);
  EXPECT_TRUE(nuevo.SetCommand(comando));
  ASSERT_EQ(nuevo.GetCodigos().GetSize(), 2);
  EXPECT_EQ(nuevo.GetCodigos()[1], "010001.IBEX");
  // The name comes back through field 1851.
  EXPECT_EQ(nuevo.GetTitulo(), "Favoritos");
  // The entries are made as well, by name, with no quote received.
  EXPECT_EQ(nuevo.GetVentanaTicker()->GetMotor()->GetNumeroEntradas(), 2);
}

TEST_F(Ticker, DeletingTheControllerUnlinksItFromTheFeed) {
  Iniciar("x", {"010001SAN"});
  EXPECT_EQ(feed_.GetNumeroEnlaces(), 1);
  ticker_.reset();
  // A link left behind would have the feed pass ticks to a deleted object.
  EXPECT_EQ(feed_.GetNumeroEnlaces(), 0);
}

}  // namespace
