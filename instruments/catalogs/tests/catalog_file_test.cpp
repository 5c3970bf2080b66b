// "Catalogo.dat": golden bytes laid out by hand, round trips, damaged files and the safe save.
#include "catalog_support.h"
#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"
#include "testsupport/scratch_folder.h"

#include "base/exceptions.h"
#include "catalogs/catalogstrings.h"
#include "profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace orv::catalogs_test;
using orv::test::AppFolders;
using orv::test::Bytes;
using orv::test::Record;
using orv::test::ScratchFolder;

// The texts are written out here instead of being taken from Text, so a wrong entry in the string
// table makes the tests fail.
constexpr char kNoGuardado[] = "No se han podido guardar los cambios en el catálogo.";
constexpr char kVacio[] = "No hay datos en el catálogo. Imposible guardar.";

// Compares two byte strings and reports where they first differ.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // The scan stops at the end of the shorter string. When one string is the start of the other,
  // the reported offset is the shorter size, and the two sizes show the difference.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << "bytes differ at offset " << at << " (sizes " << actual.size() << " and "
                                       << expected.size() << ")";
}

// ---- The small known catalog, built through the catalog's own operations ------------------------

void BuildCatalog(CAdmCatalogo& cat) {
  // Only Explorer is added by hand. The golden file also lists "Kov" and "Usuario", which must
  // come from adding the two items below, in that order.
  st_fabricante explorer{};
  orv::SetTextField(explorer.Nombre, "Explorer");
  cat.AddFabricante(explorer);

  tagITEMCATALOGO media = MakeItem(40, "MEDIA", ITEM_TIPO_INDICADOR, 2, "Kov");
  orv::SetTextField(media.Nombre, "Media móvil");
  orv::SetTextField(media.Descripcion, "Media de los precios");
  media.RepresentacionEscala = 1;
  media.Escala = 1;
  media.MaxBarsBack = 14;
  media.CotaEscalaSuperior = 100.0f;
  orv::SetTextField(media.TextoAmpliado, "Suaviza");

  // The parameters only point to these local arrays. The tests store the catalog after this
  // function has returned, so the setup relies on Add keeping its own copies.
  CArrayCatVariant vacia;
  CArrayCatVariant lista;
  // One double and one integer, so that both an eight-byte and a four-byte value are tried in the
  // raw slots of the file.
  lista.Add(CCatVariant(1.5));
  lista.Add(CCatVariant(COleVariant(7)));
  tagPARAMETRO params[2] = {MakeParam("Fuente", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER),
                            MakeParam("Periodo", PARAM_DES_ENTRADA, PARAM_TIPO_LONG, 21.0)};
  params[0].SetDescripcion("Fuente de datos");
  params[0].InfoExtra = &vacia;
  params[1].SetDescripcion("Número de barras");
  params[1].LimSuperior = 200.0;
  params[1].LimInferior = 1.0;
  // Original 14, Actual 21 (from MakeParam) and a text as Predeterminado all differ, so values
  // stored in the wrong order cannot go unnoticed.
  params[1].Original = 14.0;
  params[1].Predeterminado = CString("Cierre");
  params[1].Representacion = 3;
  params[1].Color = 0x0000FF;
  params[1].InfoExtra = &lista;
  // A failed ASSERT returns from this helper only; the calling test goes on with an incomplete
  // catalog.
  ASSERT_EQ(cat.Add(media, params), 1);

  // Id 0 asks for a new id: the golden bytes expect 10000, which is ITEM_PRIMER_ID_USUARIO, the
  // first one for user items.
  tagITEMCATALOGO sistema = MakeItem(0, "MiSistema", ITEM_TIPO_SISTEMA, 1, "Usuario");
  orv::SetTextField(sistema.Nombre, "MiSistema.vba");
  sistema.Owner = 1;
  sistema.Escala = 1;
  orv::SetTextField(sistema.ProgId, "MiSistema.Sistema");
  orv::SetTextField(sistema.RutaLibreria, "/home/u/Orvantis/MiSistema.so");
  tagPARAMETRO fuente = MakeParam("Fuente Base", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER);
  fuente.SetDescripcion("Fuente que suministra los datos");
  // MakeParam leaves numbers in the three values, as "Fuente" shows in the golden file. Clearing
  // them makes this parameter cover empty variants.
  fuente.Original.Clear();
  fuente.Actual.Clear();
  fuente.Predeterminado.Clear();
  fuente.InfoExtra = &vacia;
  ASSERT_EQ(cat.Add(sistema, &fuente), 1);
}

// ---- The same catalog laid out by hand from the record offsets --------------------------------

std::string ItemMedia() {
  // The offsets are written as numbers, not taken from the struct, so a changed field layout shows
  // up as a byte difference. Whatever is not set here has to be zero in the stored record.
  Record r(1296);
  r.i32(0, 40)
      .text(4, "MEDIA")
      .text(25, "Media m\xF3vil")
      .text(76, "Media de los precios")
      .i32(328, 2)   // NumeroParametros
      .i32(332, 2)   // ParamEntrada
      .i32(336, 0)   // ParamSalida
      .u8(340, 0)    // Tipo: indicator
      .u8(341, 0)    // Owner: built in
      .text(342, "Kov")
      .i32(756, 0)   // Window
      .i32(760, 1)   // RepresentacionEscala
      .i32(764, 1)   // Escala
      .i32(768, 14)  // MaxBarsBack
      .f32(772, 100.0f)
      .f32(776, 0.0f)
      .text(780, "Suaviza");
  return r.data();
}

std::string ItemSistema() {
  Record r(1296);
  // The fields left out, such as the description and MaxBarsBack, are expected as zero bytes.
  r.i32(0, 10000)
      .text(4, "MiSistema")
      .text(25, "MiSistema.vba")
      .i32(328, 1)
      .i32(332, 1)
      .u8(340, 2)  // trading system
      .u8(341, 1)  // user item
      .text(342, "Usuario")
      .text(393, "MiSistema.Sistema")
      .text(494, "/home/u/Orvantis/MiSistema.so")
      .i32(764, 1);
  return r.data();
}

std::string Maker(std::string_view name, std::uint8_t kind) {
  Record r(52);
  // The name field takes bytes 0 to 50 and the kind follows at 51, which makes the 52 bytes of
  // st_fabricante.
  r.text(0, name).u8(51, kind);
  return r.data();
}

// Parts of the golden file, so damaged variants can be made from them.
struct Golden {
  // With Explorer the parts take 2594 (2 + 2 x 1296), 324, 158 (2 + 3 x 52) and 16 bytes, 3092 in
  // all.
  std::string items;     // count + records
  std::string params;    // the parameter list
  std::string makers;    // count + records
  std::string counters;  // four int32

  // The order is the one in which Serialize writes the parts; the file has no marks between them.
  std::string All() const { return items + params + makers + counters; }
};

// Without Explorer only the maker part changes: its count drops to 2 and one 52-byte record goes,
// so the file has 3040 bytes.
Golden MakeGolden(bool withExplorer = true) {
  Golden g;
  g.items = Bytes().u16(2).text(ItemMedia()).text(ItemSistema()).data();

  Bytes p;
  // The parameter list starts with a 32-bit count, unlike the items and makers, whose count is a
  // 16-bit word.
  p.i32(3);
  // 1. Fuente (item 40): three VT_R8 0.0, a first CArrayCatVariant (new class record), empty.
  p.i32(40).u8(1).u8(7).str("Fuente").str("Fuente de datos").f64(0.0).f64(0.0);
  // Each value is its type word, 5 for VT_R8, followed by the double: ten bytes.
  for (int i = 0; i < 3; ++i) p.u16(5).f64(0.0);
  p.u32(0).u32(0);
  // The first array object brings its class: the 0xFFFF mark of a new class, schema 0, the name
  // length 16 and the name. The last word is the number of elements, here none.
  p.u16(0xFFFF).u16(0).u16(16).text("CArrayCatVariant").u16(0);
  // 2. Periodo (item 40): limits, 14 / 21 / "Cierre", representation 3, red, two extra values.
  p.i32(40).u8(1).u8(0).str("Periodo").str("N\xFAmero de barras").f64(200.0).f64(1.0);
  p.u16(5).f64(14.0).u16(5).f64(21.0);
  // A text value is type 8, its length in bytes and UTF-16 characters without a terminator: six
  // letters make 12 bytes. The literal needs its explicit length because it contains NULs.
  p.u16(8).u32(12).text(std::string("C\0i\0e\0r\0r\0e\0", 12));
  p.u32(3).u32(0x0000FF);
  // The class is already known to the archive, so only a reference is stored: the 0x8000 flag plus
  // class index 1. The word after it is the element count.
  p.u16(0x8001).u16(2);
  // Extra values are stored as whole 16-byte slots: the type, three reserved words and eight bytes
  // of value. The four-byte 7 in the next slot is therefore filled up with a zero word.
  p.u16(5).u16(0).u16(0).u16(0).f64(1.5);   // VT_R8 slot
  p.u16(3).u16(0).u16(0).u16(0).i32(7).i32(0);  // VT_I4 slot
  // 3. Fuente Base (item 10000): three VT_EMPTY, an empty array of the known class.
  p.i32(10000).u8(1).u8(7).str("Fuente Base").str("Fuente que suministra los datos").f64(0.0).f64(0.0);
  p.u16(0).u16(0).u16(0);
  p.u32(0).u32(0);
  p.u16(0x8001).u16(0);
  g.params = p.data();

  Bytes m;
  if (withExplorer) {
    m.u16(3).text(Maker("Explorer", 0));
  } else {
    // The count has to match the records that follow, or the loader would take bytes of the
    // counters for a maker.
    m.u16(2);
  }
  m.text(Maker("Kov", 0)).text(Maker("Usuario", 2));
  g.makers = m.data();

  g.counters = Bytes().i32(0).i32(1).i32(1).i32(0).data();  // kinds 1, 0, 2, 3
  return g;
}

// The cause of the CArchiveException a load throws; -1 when it loads, -2 for another exception.
int LoadCause(CAdmCatalogo& cat, const std::string& bytes) {
  // The handler for CArchiveException must come before the one for its base CException, which
  // would otherwise catch it and hide the cause. The results -1 and -2 lie outside the archive's
  // own causes.
  try {
    LoadFrom(cat, bytes);
  } catch (CArchiveException* e) {
    // The cause is copied first because Delete may free the exception object.
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return -2;
  }
  return -1;
}

// ---- Golden bytes and round trips -------------------------------------------------------------

TEST(CatalogFile, StoresTheGoldenBytes) {
  // Compares the writer with bytes laid out by hand. A round trip alone would miss a mistake made
  // the same way in reading and writing.
  CAdmCatalogo cat;
  BuildCatalog(cat);
  EXPECT_TRUE(SameBytes(Store(cat), MakeGolden().All()));
}

TEST(CatalogFile, GoldenBytesLoadAndStoreByteForByte) {
  const std::string golden = MakeGolden().All();
  CAdmCatalogo cat;
  // The result -1 means that nothing was thrown; the checks below would mean little on a catalog
  // that did not load.
  ASSERT_EQ(LoadCause(cat, golden), -1);
  EXPECT_TRUE(SameBytes(Store(cat), golden));

  EXPECT_EQ(ItemIds(cat), (std::vector<std::int32_t>{40, 10000}));
  // The file holds the single byte F3 for the accented letter, so this also checks the conversion
  // from Windows-1252.
  EXPECT_EQ(cat.GetItemNombre(40), "Media móvil");
  EXPECT_EQ(cat.GetMaxBarsBack(40), 14);
  EXPECT_EQ(cat.GetCotaEscalaSuperior(40), 100.0f);
  EXPECT_EQ(cat.GetItemProgId(10000), "MiSistema.Sistema");
  EXPECT_EQ(orv::GetTextField(cat.GetItemFromId(10000)->RutaLibreria), "/home/u/Orvantis/MiSistema.so");
  EXPECT_EQ(cat.GetSize(ITEM_TIPO_INDICADOR), 1);
  EXPECT_EQ(cat.GetSize(ITEM_TIPO_SISTEMA), 1);
  EXPECT_EQ(cat.GetParamDescripcion(40, 1), "Número de barras");
  EXPECT_EQ(cat.GetParamPredeterminado(40, 1).GetString(), "Cierre");
  EXPECT_EQ(cat.GetParamLimSuperior(40, 1), 200.0);
  // An empty variant has to come back as empty and not as the number 0.
  EXPECT_EQ(cat.GetParamActual(10000, 0).vt, VT_EMPTY);
  CArrayCatVariant extra;
  cat.GetInfoExtra(40, 1, extra);
  ASSERT_EQ(extra.GetSize(), 2);
  EXPECT_EQ(extra[0].dblVal, 1.5);
  // The type is checked as well as the value: the slot must stay an integer and not turn into a
  // double.
  EXPECT_EQ(extra[1].vt, VT_I4);
  EXPECT_EQ(extra[1].lVal, 7);
}

TEST(CatalogFile, LoadingListsExplorerOnce) {
  // Both files must end with three makers: one has Explorer among its three, the other has two and
  // gets it while loading.
  for (bool withExplorer : {true, false}) {
    SCOPED_TRACE(withExplorer ? "file has Explorer" : "file lacks Explorer");
    CAdmCatalogo cat;
    ASSERT_EQ(LoadCause(cat, MakeGolden(withExplorer).All()), -1);
    int explorers = 0;
    for (INT_PTR i = 0; i < cat.GetFabricanteCount(); ++i) {
      const st_fabricante* f = cat.GetFabricanteAt(i);
      if (orv::GetTextField(f->Nombre) == "Explorer" && f->Tipo == 0) ++explorers;
    }
    EXPECT_EQ(explorers, 1);
    EXPECT_EQ(cat.GetFabricanteCount(), 3);
  }
  // Added after the makers of the file.
  CAdmCatalogo cat;
  // The file's own makers keep positions 0 and 1, so the added one is at index 2.
  ASSERT_EQ(LoadCause(cat, MakeGolden(false).All()), -1);
  EXPECT_EQ(orv::GetTextField(cat.GetFabricanteAt(2)->Nombre), "Explorer");
}

TEST(CatalogFile, LoadingReplacesTheContents) {
  CAdmCatalogo cat;
  AddWithParams(cat, 5, "Anterior", 3);
  ASSERT_EQ(LoadCause(cat, MakeGolden().All()), -1);
  EXPECT_EQ(cat.GetItemFromCodigo("Anterior"), nullptr);
  // Two parameters of item 40 and one of item 10000; a higher number would mean that the earlier
  // item's parameters had stayed.
  EXPECT_EQ(cat.GetParametros().GetSize(), 3);
  EXPECT_TRUE(SameBytes(Store(cat), MakeGolden().All()));
}

// ---- Damaged files ----------------------------------------------------------------------------

TEST(CatalogDamagedFile, EveryTruncationFailsAndKeepsTheCatalog) {
  const std::string golden = MakeGolden().All();
  CAdmCatalogo cat;
  ASSERT_EQ(LoadCause(cat, golden), -1);
  // Tries each length from 0 to one byte short of the full file. The same catalog is used
  // throughout, so a partial load that changed it at any cut would show in the final comparison.
  for (std::size_t length = 0; length < golden.size(); ++length) {
    ASSERT_EQ(LoadCause(cat, golden.substr(0, length)), CArchiveException::endOfFile) << "cut at " << length;
  }
  EXPECT_TRUE(SameBytes(Store(cat), golden));
}

TEST(CatalogDamagedFile, ImpossibleCountsClassesAndValuesAreRefused) {
  const Golden g = MakeGolden();
  // The name length and the name of the class record.
  const std::string kClassRecord = std::string("\x10\x00", 2) + "CArrayCatVariant";
  // Replaces the first match and lets the text change length. The class names therefore bring
  // their own length bytes: 0x0B for the 11 letters of CParametros, 0x11 for the 17 of the unknown
  // name.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // The first parameter's Original value type word lies after Id, two bytes, two texts, limits.
  const std::size_t firstVariant = g.items.size() + 4 + 4 + 1 + 1 + 7 + 16 + 16;
  // In the offset above, 7 and 16 are a length byte plus the 6 and 15 characters of the two texts.
  // With 2594 bytes of items it comes to 2643, the low byte of the type word.
  std::string badVariant = g.All();
  badVariant[firstVariant] = '\x42';  // no such variant type
  // A by-reference type in an extra-values slot (VT_BSTR: a pointer in the file).
  std::string pointerSlot = g.All();
  // Finds the slot by its content: type 5, three zero words and the double 1.5. The parameters'
  // own values have no reserved words, so they do not match this pattern.
  const std::size_t slot = pointerSlot.find(std::string("\x05\x00\x00\x00\x00\x00\x00\x00", 8) +
                                            Bytes().f64(1.5).data());
  ASSERT_NE(slot, std::string::npos);
  // Only the type changes, from 5 to 8; the eight bytes of the double would then be read as a
  // pointer.
  pointerSlot[slot] = '\x08';

  // Counts that promise more than the file holds end in endOfFile: with three items announced, the
  // third needs 1296 bytes and only 498 follow. A negative count or a refused value type gives
  // badIndex, a wrong class badClass.
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  } cases[] = {
      {"item count beyond the file", Bytes().u16(0xFFFF).u32(0x7FFFFFFF).data() + g.params, CArchiveException::endOfFile},
      {"item count one too many", std::string("\x03\x00", 2) + g.All().substr(2), CArchiveException::endOfFile},
      {"parameter count beyond the file", g.items + Bytes().i32(0x40000000).data() + g.params.substr(4),
       CArchiveException::endOfFile},
      {"negative parameter count", g.items + Bytes().i32(-1).data() + g.params.substr(4), CArchiveException::badIndex},
      {"maker count beyond the file", g.items + g.params + Bytes().u16(0xFFFF).u32(0xFFFFFFF).data() + g.counters,
       CArchiveException::endOfFile},
      {"another registered class for the extra values", replaced(g.All(), kClassRecord,
                                                                 std::string("\x0B\x00", 2) + "CParametros"),
       CArchiveException::badClass},
      {"an unknown class", replaced(g.All(), kClassRecord, std::string("\x11\x00", 2) + "CArrayCatVariantX"),
       CArchiveException::badClass},
      {"unknown variant type", badVariant, CArchiveException::badIndex},
      {"text in an extra-values slot", pointerSlot, CArchiveException::badIndex},
  };
  CAdmCatalogo cat;
  ASSERT_EQ(LoadCause(cat, g.All()), -1);
  // All cases load into the same good catalog, and storing it after each one proves that the
  // failed load changed nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int cause = LoadCause(cat, c.bytes);
    EXPECT_EQ(cause, c.cause);
    EXPECT_TRUE(SameBytes(Store(cat), g.All()));
  }
}

// ---- Files on disk ------------------------------------------------------------------------------

class CatalogSave : public AppFolders {
protected:
  std::string Target() const { return App("Datos/General/Catalogo.dat"); }
  // The name the application uses, with the system's separators.
  CString TargetAsWritten() const { return CString(App("Datos\\General\\Catalogo.dat")); }
};

TEST_F(CatalogSave, SavesThroughATemporaryFileAndLoadsBack) {
  // The old file has other contents and, below, permissions of its own, so the test sees both that
  // the contents are replaced and that the mode 0640 survives.
  scratch_.Write("data/orvantis/Datos/General/Catalogo.dat", "viejo");
  ::chmod(Target().c_str(), 0640);
  CAdmCatalogo cat;
  BuildCatalog(cat);
  // The path is given with backslashes, while the check reads the file through forward slashes:
  // both have to lead to the same file.
  EXPECT_TRUE(cat.Save(TargetAsWritten()));
  EXPECT_TRUE(SameBytes(ScratchFolder::Read(Target()), MakeGolden().All()));
  EXPECT_TRUE(ScratchFolder::Files(App("Temp/")).empty());
  EXPECT_EQ(ScratchFolder::Files(App("Datos/General/")), std::vector<std::string>{"Catalogo.dat"});
  EXPECT_EQ(boxes_.Count(), 0u);
  struct stat st;
  ASSERT_EQ(::stat(Target().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // Loads into a second catalog, so that what is compared can only have come from the disk.
  CAdmCatalogo loaded;
  EXPECT_TRUE(loaded.Load(TargetAsWritten()));
  EXPECT_TRUE(SameBytes(Store(loaded), MakeGolden().All()));
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(CatalogSave, EmptyCatalogLeavesTheTargetAndNoTemporaryFile) {
  const std::string target = scratch_.Write("data/orvantis/Datos/General/Catalogo.dat", MakeGolden().All());
  CAdmCatalogo cat;
  // Serialize writes nothing for a catalog without items, so the save has no usable temporary file
  // and must not replace the good target with it.
  EXPECT_FALSE(cat.Save(target.c_str()));
  EXPECT_TRUE(SameBytes(ScratchFolder::Read(target), MakeGolden().All()));
  EXPECT_TRUE(ScratchFolder::Files(App("Temp/")).empty());
  const std::vector<std::string> texts = boxes_.Texts();
  // First comes the message of Serialize, then the general save error, and last the one about the
  // temporary file, recognised by the "Cat" prefix that Save passes.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], kVacio);
  EXPECT_EQ(texts[1], kNoGuardado);
  EXPECT_NE(texts[2].find("Cat"), std::string::npos) << texts[2];  // the invalid temporary file
}

TEST_F(CatalogSave, FailureToReplaceTheTargetIsReported) {
  CAdmCatalogo cat;
  BuildCatalog(cat);
  // The catalog itself can be written, but the target's folder does not exist, so the failure
  // comes only when the file is to be put in place. One message is expected, and the temporary
  // file must be gone.
  EXPECT_FALSE(cat.Save(CString(App("NoExiste/Catalogo.dat"))));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kNoGuardado});
  EXPECT_TRUE(ScratchFolder::Files(App("Temp/")).empty());
}

TEST_F(CatalogSave, NoTemporaryFolderIsAFileError) {
  const std::string target = scratch_.Write("data/orvantis/Datos/General/Catalogo.dat", "bueno");
  // A plain file takes the name of the temporary folder, so no temporary file can be created
  // inside it.
  scratch_.Write("data/orvantis/Temp", "un archivo donde debería haber una carpeta");
  CAdmCatalogo cat;
  BuildCatalog(cat);
  EXPECT_FALSE(cat.Save(target.c_str()));
  EXPECT_EQ(ScratchFolder::Read(target), "bueno");
  const std::vector<std::string> texts = boxes_.Texts();
  // Two messages: the general one and a second whose text is not checked. Save asks for file
  // errors to be reported as well.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], kNoGuardado);
}

TEST_F(CatalogSave, TargetOnAnotherFileSystem) {
  ScratchFolder shm("/dev/shm");
  if (!shm.ok()) GTEST_SKIP() << "no /dev/shm";
  struct stat a, b;
  // The test needs two different devices, because a rename cannot cross from one file system to
  // another. If either stat fails, the test is skipped before the device numbers are compared.
  if (::stat(shm.path().c_str(), &a) != 0 || ::stat(scratch_.path().c_str(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "/dev/shm and the scratch folder share a file system";
  // Moves the application's folder to /dev/shm, so the temporary file is created there while the
  // target stays in the scratch folder.
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Config", "Directory", shm.path().c_str()));
  ASSERT_TRUE(std::filesystem::create_directories(shm / "Temp"));
  const std::string target = scratch_.Write("otro/Catalogo.dat", "viejo");

  CAdmCatalogo cat;
  BuildCatalog(cat);
  EXPECT_TRUE(cat.Save(target.c_str()));
  EXPECT_TRUE(SameBytes(ScratchFolder::Read(target), MakeGolden().All()));
  EXPECT_TRUE(ScratchFolder::Files(shm / "Temp").empty());
  // The old file must be replaced, with no helper file left beside it.
  EXPECT_EQ(ScratchFolder::Files(scratch_ / "otro"), std::vector<std::string>{"Catalogo.dat"});
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(CatalogSave, LoadOfAMissingFileShowsTheFileErrorAndKeepsTheCatalog) {
  ASSERT_TRUE(std::filesystem::create_directories(App("Datos/General/")));
  CAdmCatalogo cat;
  BuildCatalog(cat);
  // Opening fails before an archive exists, so Load reports the error itself and returns FALSE
  // without touching the catalog.
  EXPECT_FALSE(cat.Load(CString(App("Datos/General/NoEsta.dat"))));
  const std::vector<std::string> texts = boxes_.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], std::string(orv::FileExceptionText(CFileException::fileNotFound,
                                                         App("Datos/General/NoEsta.dat").c_str()).View()));
  EXPECT_TRUE(SameBytes(Store(cat), MakeGolden().All()));
}

TEST_F(CatalogSave, DamagedFileOnDiskThrowsAndTheGoodCatalogIsSavedUnchanged) {
  const std::string target = scratch_.Write("data/orvantis/Datos/General/Catalogo.dat", MakeGolden().All());
  CAdmCatalogo cat;
  ASSERT_TRUE(cat.Load(target.c_str()));
  // Of the 3092 bytes 3000 are kept, which cuts the file inside the second maker, after the items
  // and parameters have been read in full.
  const std::string damaged = scratch_.Write("data/orvantis/Datos/General/Roto.dat", MakeGolden().All().substr(0, 3000));
  bool threw = false;
  try {
    // Load handles file exceptions only; an archive exception from damaged contents passes through
    // to the caller, who has to delete it.
    cat.Load(damaged.c_str());
  } catch (CArchiveException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  // The catalog still holds what the first Load read, so saving it must give the golden bytes
  // again.
  EXPECT_TRUE(cat.Save(target.c_str()));
  EXPECT_TRUE(SameBytes(ScratchFolder::Read(target), MakeGolden().All()));
}

// Here the failure comes from the contents and not from the disk. The archive exception must leave
// Save, the old target must stay and the temporary file must be removed on the way out.
TEST_F(CatalogSave, UnstorableValueReachesTheCallerAndLeavesNoTemporaryFile) {
  const std::string target = scratch_.Write("data/orvantis/Datos/General/Catalogo.dat", "bueno");
  CAdmCatalogo cat;
  BuildCatalog(cat);
  // Writing through the catalog's own record is allowed; a text among the extra values is not
  // storable in the file.
  const_cast<tagPARAMETRO&>(cat.GetParametros()[1]).InfoExtra->Add(CCatVariant(CString("texto")));
  bool threw = false;
  try {
    cat.Save(target.c_str());
  } catch (CArchiveException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(ScratchFolder::Read(target), "bueno");
  EXPECT_TRUE(ScratchFolder::Files(App("Temp/")).empty());
}

TEST(CatalogStrings, LibraryTexts) {
  EXPECT_EQ(orv::catalogs::Text(IDS_CATALOGO_ERROR_GUARDAR), kNoGuardado);
  EXPECT_EQ(orv::catalogs::Text(IDS_CATALOGO_VACIO), kVacio);
}

}  // namespace
