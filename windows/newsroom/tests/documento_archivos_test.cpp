// The files of the news document without windows: the agencies file, the archive (golden bytes,
// round trip, damaged archives) and the address of a story page.
#include "newsroom/documentonoticias.h"

#include "base/archive.h"
#include "base/file.h"
#include "profile/profile.h"
#include "testsupport/app_folders.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using orv::test::Bytes;

// Compares what the news document reads and writes with texts and bytes spelled out in the tests.
// Expected archives are put together field by field with Bytes; Cargar feeds such bytes to
// Serialize, and Guardar runs the same method the other way, so a round trip must give back equal
// bytes. Guardar also serves as a snapshot of a document's stored state, to prove that a failed
// load left it alone. The archive tests work in memory, while those that need files or settings
// use fixtures based on AppFolders.
class AgenciasArchivo : public orv::test::AppFolders {
protected:
  std::string Ruta() const { return App("Documentos/Noticias/agencias.txt"); }
  // The agencies as "code|name" texts after loading.
  static std::vector<std::string> Agencias(const CDocumentoNoticias& doc) {
    // Joining code and name gives one text per agency; an agency with both parts empty appears as
    // "|".
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < doc.GetAgencias().GetSize(); ++i)
      v.push_back(std::string(doc.GetAgencias()[i].Codigo.View()) + "|" + std::string(doc.GetAgencias()[i].Nombre.View()));
    return v;
  }
};

using Lista = std::vector<std::string>;

TEST_F(AgenciasArchivo, EachLineGivesAnAgency) {
  struct Caso {
    const char* nombre;
    std::string bytes;
    Lista agencias;
  };
  // A line end closes a line rather than separating two: "A.NEWS;Uno\n" gives one agency, and a
  // second "\n" adds an empty one. The lone byte F1 is not valid UTF-8, so that case has to be
  // read as Windows-1252. Its literal is split before the "a" because the hex escape would take
  // that letter as a further digit.
  const Caso casos[] = {
      {"code;name", "030310REUTER.NEWS;Reuters\n", {"030310REUTER.NEWS|Reuters"}},
      {"two lines, no final line end", "A.NEWS;Uno\nB.NEWS;Dos", {"A.NEWS|Uno", "B.NEWS|Dos"}},
      {"a line without ';'", "Solo nombre\n", {"|Solo nombre"}},
      {"split at the first ';'", "C.NEWS;Nombre; con punto y coma\n", {"C.NEWS|Nombre; con punto y coma"}},
      {"an empty line in between", "A.NEWS;Uno\n\nB.NEWS;Dos\n", {"A.NEWS|Uno", "|", "B.NEWS|Dos"}},
      {"an empty line at the end", "A.NEWS;Uno\n\n", {"A.NEWS|Uno", "|"}},
      {"CRLF endings", "A.NEWS;Uno\r\nB.NEWS;Dos\r\n", {"A.NEWS|Uno", "B.NEWS|Dos"}},
      {"UTF-8 accents", "E.NEWS;Agencia Española\n", {"E.NEWS|Agencia Española"}},
      {"a byte-order mark", "\xEF\xBB\xBF" "E.NEWS;Año\n", {"E.NEWS|Año"}},
      {"Windows-1252 accents", "E.NEWS;Agencia Espa\xF1ola de Almer\xED" "a\r\n", {"E.NEWS|Agencia Española de Almería"}},
      {"an empty code", ";Sin código\n", {"|Sin código"}},
      {"one lone line end", "\n", {"|"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    orv::test::WriteFile(Ruta(), c.bytes);
    CDocumentoNoticias doc;
    EXPECT_EQ(doc.CargarAgenciasArchivo(), 0);
    EXPECT_EQ(Agencias(doc), c.agencias);
    // The document already holds this list from the call above, so an equal result also shows that
    // loading replaces the agencies instead of appending them.
    doc.CargarAgenciasNoticias();
    EXPECT_EQ(Agencias(doc), c.agencias);
  }
}

TEST_F(AgenciasArchivo, WithoutAnAgencyTheBuiltInOnesAreUsed) {
  const Lista defecto{"030310CENTRAL.NEWS|Agencia Central", "030311KOV.NEWS|KOV"};
  {
    SCOPED_TRACE("no file");
    CDocumentoNoticias doc;
    // Reading the file only reports that it found no agency; the built-in list comes from
    // CargarAgenciasNoticias below.
    EXPECT_EQ(doc.CargarAgenciasArchivo(), CDocumentoNoticias::RESULTADO_SIN_AGENCIAS);
    doc.CargarAgenciasNoticias();
    EXPECT_EQ(Agencias(doc), defecto);
    EXPECT_EQ(doc.GetPestanaActiva(), 1);
  }
  {
    SCOPED_TRACE("an empty file");
    // No bytes means no line and so no agency, unlike a file with one line end, which gives one
    // empty agency and success.
    orv::test::WriteFile(Ruta(), "");
    CDocumentoNoticias doc;
    EXPECT_EQ(doc.CargarAgenciasArchivo(), CDocumentoNoticias::RESULTADO_SIN_AGENCIAS);
    doc.CargarAgenciasNoticias();
    EXPECT_EQ(Agencias(doc), defecto);
  }
  {
    SCOPED_TRACE("loading again replaces the list");
    orv::test::WriteFile(Ruta(), "A.NEWS;Uno\n");
    CDocumentoNoticias doc;
    doc.CargarAgenciasNoticias();
    doc.CargarAgenciasNoticias();
    EXPECT_EQ(Agencias(doc), Lista{"A.NEWS|Uno"});
    EXPECT_EQ(doc.FindAgenciaByCod("A.NEWS"), 0);
    // The search by code regards case, and -1 says that nothing was found; 0 is a valid result,
    // the first position.
    EXPECT_EQ(doc.FindAgenciaByCod("a.news"), -1);
    EXPECT_EQ(doc.FindAgenciaByName("Uno"), 0);
    EXPECT_EQ(doc.FindAgenciaByName("Dos"), -1);
  }
}

TEST_F(AgenciasArchivo, TheFolderIsFoundWhateverTheCaseOfItsName) {
  // Written under a spelling that differs from the one in Ruta(). On a file system that tells case
  // apart, opening the usual path as it stands would miss it.
  orv::test::WriteFile(App("DOCUMENTOS/noticias/agencias.txt"), "A.NEWS;Uno\n");
  CDocumentoNoticias doc;
  EXPECT_EQ(doc.CargarAgenciasArchivo(), 0);
  EXPECT_EQ(Agencias(doc), Lista{"A.NEWS|Uno"});
}

// ---- the archive ---------------------------------------------------------------------------------

// The archive of a document with two tabs, a layout, four filters and two companies.
std::string ArchivoDorado() {
  // With two tabs, height 2 is the first of the second tab (180) and width 6 is the third of the
  // second tab (300), the values the load test picks. Accented texts are stored as single
  // Windows-1252 bytes, "\xED" for "í".
  return Bytes()
      .i32(0)                                          // active tab
      .count(4).i32(220).i32(40).i32(180).i32(30)      // list heights: 2 per tab
      .count(8).i32(35).i32(50).i32(450).i32(65)       // column widths: 4 per tab
      .i32(40).i32(60).i32(300).i32(90)
      .str("ECO").str("U").str("Almer\xED" "a").str("ES")  // type, priority, region, language
      .i32(2)
      .str("010001TEF").str("Telef\xF3nica")
      .str("010001SAN").str("Banco Santander")
      .data();
}

// Returns the exact bytes Serialize writes, so documents are compared through their stored form
// and not field by field.
std::string Guardar(CDocumentoNoticias& doc) {
  const std::vector<BYTE> v = orv::test::ArchivoABytes([&](CArchive& ar) { doc.Serialize(ar); });
  return std::string(v.begin(), v.end());
}

void Cargar(CDocumentoNoticias& doc, const std::string& bytes) {
  // The memory file works on the string's own buffer, hence the cast; loading only reads it. The
  // bytes must outlive the file and the archive, which they do, both being locals of this call.
  CMemFile f(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&f, CArchive::load);
  doc.Serialize(ar);
}

// The urgent items a window listed follow the companies, only when there are some.
std::string ArchivoConUrgentes() {
  // The block is a mark, a count and then pairs of agency code and item id. The mark tells the
  // reader that a list follows. With no items the whole block is left out, not stored as a count
  // of 0.
  return ArchivoDorado() + Bytes().i32(0x01475255).i32(2).str("030311KOV.NEWS").i32(200006).str("030310CENTRAL.NEWS")
                               .i32(7).data();
}

TEST(ArchivoNoticias, LoadsTheGoldenBytesAndStoresThemAgain) {
  CDocumentoNoticias doc;
  // Put in before loading, so that a load that appended would end with three companies instead of
  // two.
  doc.m_aCodigosEmpresas.Add("010099OLD");
  doc.m_aNombresEmpresas.Add("Antigua");
  Cargar(doc, ArchivoDorado());
  EXPECT_EQ(doc.GetPestanaActiva(), 0);
  ASSERT_EQ(doc.GetAlturasListas().GetSize(), 4);
  EXPECT_EQ(doc.GetAlturasListas()[2], 180);
  ASSERT_EQ(doc.GetAnchosColumnas().GetSize(), 8);
  EXPECT_EQ(doc.GetAnchosColumnas()[6], 300);
  EXPECT_EQ(doc.m_strFiltroTipo, "ECO");
  EXPECT_EQ(doc.m_strFiltroPrioridad, "U");
  EXPECT_EQ(doc.m_strFiltroRegion, "Almería");
  EXPECT_EQ(doc.m_strFiltroIdioma, "ES");
  // The companies of the archive replace those the document had.
  ASSERT_EQ(doc.m_aCodigosEmpresas.GetSize(), 2);
  EXPECT_EQ(doc.m_aCodigosEmpresas[0], "010001TEF");
  EXPECT_EQ(doc.m_aNombresEmpresas[0], "Telefónica");
  EXPECT_EQ(doc.m_aCodigosEmpresas[1], "010001SAN");
  EXPECT_EQ(doc.m_aNombresEmpresas[1], "Banco Santander");
  ASSERT_EQ(doc.m_aNombresEmpresas.GetSize(), 2);

  // Storing again must give the same bytes, so the accents are also converted back to
  // Windows-1252.
  EXPECT_EQ(Guardar(doc), ArchivoDorado());
}

TEST(ArchivoNoticias, ANewDocumentStoresItsDefaults) {
  CDocumentoNoticias doc;
  // Tab 1 is active, there are no layout values or companies, and the region is the one filter
  // stored as an empty text.
  EXPECT_EQ(Guardar(doc), Bytes().i32(1).count(0).count(0).str("TODOS").str("TODOS").str("").str("TODOS").i32(0).data());
}

TEST(ArchivoNoticias, LongTextsAndManyValuesUseTheLongForms) {
  CDocumentoNoticias doc;
  const std::string largo(300, 'r');
  doc.m_strFiltroRegion = CString(largo);
  doc.m_aCodigosEmpresas.Add("X");
  doc.m_aNombresEmpresas.Add("Y");
  const std::string bytes = Guardar(doc);
  EXPECT_EQ(bytes,
            Bytes().i32(1).count(0).count(0).str("TODOS").str("TODOS").str(largo).str("TODOS").i32(1).str("X").str("Y").data());
  EXPECT_EQ(static_cast<unsigned char>(bytes[4 + 2 + 2 + 6 + 6]), 0xFF);
  CDocumentoNoticias otro;
  Cargar(otro, bytes);
  EXPECT_EQ(otro.m_strFiltroRegion, CString(largo));
}

TEST(ArchivoNoticias, ADamagedArchiveThrowsAndChangesNothing) {
  const std::string dorado = ArchivoDorado();
  struct Caso {
    const char* nombre;
    std::string bytes;
  };
  // The cuts fall inside a field on purpose. 4 + 2 + 16 + 2 + 12 keeps the tab, the four heights,
  // the count of widths and three of the eight widths. Taking 16 bytes off the end removes the
  // length byte and the 15 letters of "Banco Santander", so its code stands without a name.
  const Caso casos[] = {
      {"empty", ""},
      {"cut in the active tab", dorado.substr(0, 2)},
      {"a count larger than the bytes left", Bytes().i32(0).count(1000).i32(1).data()},
      {"a huge count", Bytes().i32(0).u16(0xFFFF).u32(0x7FFFFFFF).data()},
      {"more layout values than allowed",
       [] {
         Bytes b;
         // All 4001 values are really there and the rest of the archive is well formed, so the
         // limit alone can refuse it.
         b.i32(0).count(4001);
         for (int i = 0; i < 4001; ++i) b.i32(10);
         return b.count(0).str("TODOS").str("TODOS").str("").str("TODOS").i32(0).data();
       }()},
      {"cut in the widths", dorado.substr(0, 4 + 2 + 16 + 2 + 12)},
      {"a cut string", Bytes().i32(0).count(0).count(0).u8(10).text("ECO").data()},
      {"a cut long string", Bytes().i32(0).count(0).count(0).u8(0xFF).u16(5000).text("ECO").data()},
      {"a negative number of companies",
       Bytes().i32(0).count(0).count(0).str("TODOS").str("TODOS").str("").str("TODOS").i32(-1).data()},
      {"more companies than the bytes left",
       Bytes().i32(0).count(0).count(0).str("TODOS").str("TODOS").str("").str("TODOS").i32(50).str("A").str("B").data()},
      {"more companies than allowed",
       [] {
         Bytes b;
         b.i32(0).count(0).count(0).str("TODOS").str("TODOS").str("").str("TODOS").i32(10001);
         // Again complete, with a code and a name for each company, so the refusal comes from the
         // number 10001 and not from missing bytes.
         for (int i = 0; i < 10001; ++i) b.str("C").str("N");
         return b.data();
       }()},
      {"a company without its name", dorado.substr(0, dorado.size() - 16)},
      // The urgent items listed, after the companies.
      {"cut in the urgent items' mark", dorado + "\x55\x52"},
      {"another mark after the companies", dorado + Bytes().i32(0x01475256).i32(0).data()},
      {"cut in the last urgent item's id", ArchivoConUrgentes().substr(0, ArchivoConUrgentes().size() - 2)},
      {"more urgent items than the bytes left", dorado + Bytes().i32(0x01475255).i32(40).str("A").i32(1).data()},
      {"a negative number of urgent items", dorado + Bytes().i32(0x01475255).i32(-1).data()},
      {"an urgent item of id 0", dorado + Bytes().i32(0x01475255).i32(1).str("A").i32(0).data()},
      {"more urgent items than allowed",
       [&] {
         Bytes b;
         b.i32(0x01475255).i32(CDocumentoNoticias::MAX_URGENTES + 1);
         // The ids start at 1 because an id of 0 is refused by itself and would hide the check of
         // the limit.
         for (int i = 0; i <= CDocumentoNoticias::MAX_URGENTES; ++i) b.str("A").i32(i + 1);
         return dorado + b.data();
       }()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CDocumentoNoticias doc;
    doc.m_strFiltroTipo = "GEN";
    doc.m_aCodigosEmpresas.Add("010001BBVA");
    doc.m_aNombresEmpresas.Add("BBVA");
    // Taken after the document got values unlike those in the archives. A field assigned before
    // the error was found, such as active tab 0 over the default 1, would show as a difference.
    const std::string antes = Guardar(doc);
    bool lanzada = false;
    try {
      Cargar(doc, c.bytes);
    } catch (CArchiveException* e) {
      lanzada = true;
      // The framework throws its exceptions as pointers, and the one who catches them frees them
      // with Delete. Another kind of exception is not caught here and fails the test.
      e->Delete();
    }
    EXPECT_TRUE(lanzada);
    EXPECT_EQ(Guardar(doc), antes);
  }
}

TEST(ArchivoNoticias, TheLimitsThemselvesAreAccepted) {
  Bytes b;
  // The counterpart of the 4001 and 10001 refused above: exactly 4000 layout values and 10000
  // companies load and are stored again unchanged.
  b.i32(2).count(4000);
  for (int i = 0; i < 4000; ++i) b.i32(i);
  b.count(0).str("TODOS").str("TODOS").str("").str("TODOS").i32(10000);
  for (int i = 0; i < 10000; ++i) b.str("C").str("N");
  CDocumentoNoticias doc;
  Cargar(doc, b.data());
  EXPECT_EQ(doc.GetAlturasListas().GetSize(), 4000);
  EXPECT_EQ(doc.m_aCodigosEmpresas.GetSize(), 10000);
  EXPECT_EQ(Guardar(doc), b.data());
}

TEST(ArchivoNoticias, TheUrgentItemsListedAreKeptAfterTheCompanies) {
  CDocumentoNoticias doc;
  Cargar(doc, ArchivoConUrgentes());
  EXPECT_EQ(doc.m_aCodigosEmpresas.GetSize(), 2);
  EXPECT_TRUE(doc.UrgenteListada("030311KOV.NEWS", 200006));
  EXPECT_TRUE(doc.UrgenteListada("030310CENTRAL.NEWS", 7));
  // Both halves of the pair must match: 200006 is listed for the other agency, so it does not
  // count for this one.
  EXPECT_FALSE(doc.UrgenteListada("030310CENTRAL.NEWS", 200006));
  EXPECT_EQ(Guardar(doc), ArchivoConUrgentes());
  // A file without them (of a window that listed none, or written before they were kept) lists
  // none, and reading it forgets the ones the document had.
  Cargar(doc, ArchivoDorado());
  EXPECT_TRUE(doc.GetUrgentesListadas().empty());
  EXPECT_EQ(Guardar(doc), ArchivoDorado());
}

// Opening a damaged file through the document: the framework's message and FALSE.
class AbrirNoticias : public orv::test::AppFolders {};

TEST_F(AbrirNoticias, ADamagedFileFailsTheOpenWithTheFrameworksMessage) {
  const std::string ruta = scratch_ / "rota.not";
  // Promises 60000 values and brings one, so the load stops at the first count.
  orv::test::WriteFile(ruta, Bytes().i32(0).count(60000).i32(1).data());
  CDocumentoNoticias doc;
  // The document lives on the stack, so the framework must not delete it when it closes it.
  doc.m_bAutoDelete = FALSE;
  EXPECT_FALSE(doc.OnOpenDocument(ruta.c_str()));
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(doc.m_strFiltroTipo, "TODOS");
  // The failed open ends before the agencies are loaded, so not even the built-in ones are
  // present.
  EXPECT_EQ(doc.GetAgencias().GetSize(), 0) << "nothing initialised";
}

// ---- the story address -----------------------------------------------------------------------------

class DireccionNoticia : public orv::test::AppFolders {};

TEST_F(DireccionNoticia, TheSettingGivesTheBaseAndAnAddressWithoutSchemeGetsHttpsAndNoneGivesNone) {
  struct Caso {
    const char* ajuste;  // null: not set
    UINT id;
    const char* direccion;
  };
  // Blanks around the setting and a final slash are dropped, so no "//" comes before the path, and
  // a scheme is added only where there is none. The largest id must print as unsigned; as a signed
  // number it would be -1.
  const Caso casos[] = {
      {nullptr, 4711, ""},  // no port fixed in advance: it may be another user's
      {"", 1, ""},
      {"noticias.example.com", 7, "https://noticias.example.com/web/asp/ConsultaNoticia.asp?Id=7"},
      {"http://127.0.0.1:5000", 12, "http://127.0.0.1:5000/web/asp/ConsultaNoticia.asp?Id=12"},
      {"https://noticias.example.com/", 12, "https://noticias.example.com/web/asp/ConsultaNoticia.asp?Id=12"},
      {"  http://host:8080  ", 3, "http://host:8080/web/asp/ConsultaNoticia.asp?Id=3"},
      {"http://h", 4294967295u, "http://h/web/asp/ConsultaNoticia.asp?Id=4294967295"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste ? c.ajuste : "(none)");
    // A null setting writes nothing, so that case has to stay first: further down it would find
    // the value left by the case before it.
    if (c.ajuste) {
      ASSERT_TRUE(orv::AppProfile().WriteProfileString("Noticias", "ServidorWeb", c.ajuste));
    }
    EXPECT_EQ(CDocumentoNoticias::DireccionNoticia(c.id), c.direccion);
  }
}

}  // namespace
