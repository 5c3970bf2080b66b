// The chart file's layout: the "Version" record, the "MGDFile" archive of sheets and document
// record (golden bytes with a recording engine), and how reading stops at damage.
#include "base/archive.h"
#include "base/file.h"
#include "charts/multigraphdoc.h"
#include "charts/versiondocumento.h"
#include "motorgrabador.h"
#include "testsupport/bytes.h"
#include "testsupport/scratch_folder.h"
#include "utilkit/cmdgenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::Bytes;

// A sheet with a title and a recording engine (declared before the sheet that refers to it).
struct ConMotor {
  CMotorGrabador motor;
};
class HojaFalsa : public ConMotor, public CHojaTitulada {
public:
  explicit HojaFalsa(CString t = "") : CHojaTitulada(motor, std::move(t)) {}
};

class DestinoFalso : public orv::CDestinoArchivoGrafico {
public:
  std::vector<std::unique_ptr<HojaFalsa>> hojas;
  std::vector<CString> documentos;
  int avance = 0;
  int maxHojas = 100;

  orv::CHojaArchivo* GetHoja(int j) override {
    if (j >= maxHojas) return nullptr;
    while (static_cast<int>(hojas.size()) <= j) hojas.push_back(std::make_unique<HojaFalsa>());
    return hojas[static_cast<std::size_t>(j)].get();
  }
  void SetComandoDocumento(const CString& c) override { documentos.push_back(c); }
  void Avanzar(int n) override { avance += n; }
};

std::string Escribir(const std::vector<orv::CHojaArchivo*>& hojas, const CString& documento) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    orv::EscribirArchivoGrafico(ar, hojas, documento);
    ar.Close();
  }
  const auto n = static_cast<std::size_t>(f.GetLength());
  BYTE* p = f.Detach();
  std::string s(reinterpret_cast<const char*>(p), n);
  free(p);
  return s;
}

orv::tagLECTURA_GRAFICO Leer(std::string bytes, DestinoFalso& destino) {
  CMemFile f(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&f, CArchive::load);
  return orv::LeerArchivoGrafico(ar, destino);
}

// A sheet's three parts as the archive holds them.
Bytes& Hoja(Bytes& b, const std::string& titulo, const std::string& motor = "*1,0,,,;11=uno;",
            const std::string& datos = "abc") {
  b.str("*1,100,,,;800=" + titulo + ";").str(motor).i32(1).i32(static_cast<int>(datos.size())).text(datos);
  return b;
}

const char* const kDocumento = "1871=1;2050=0;2051=30;2052=0;2053=1;0=200;1=4;";

std::string DosHojas() {
  Bytes b;
  Hoja(b, "Hoja 1");
  Hoja(b, "Hoja 2");
  b.str(std::string("*1,400,,,;") + kDocumento);
  return b.data();
}

TEST(ArchivoGrafico, TwoSheetsAndTheDocumentRecordByteForByte) {
  HojaFalsa h1("Hoja 1"), h2("Hoja 2"), oculta("Gráfico incrustado");
  oculta.serializar = FALSE;  // the view of an embedded chart is not a sheet
  EXPECT_EQ(Escribir({&h1, &oculta, &h2}, kDocumento), DosHojas());
  // Each engine gave its record and then wrote its data.
  EXPECT_EQ(h1.motor.llamadas, (std::vector<std::string>{"GetCommand", "Serialize store"}));
  EXPECT_TRUE(oculta.motor.llamadas.empty());
}

TEST(ArchivoGrafico, ATitleOutsideAsciiIsStoredInWindows1252) {
  HojaFalsa h("Año ñ");
  const std::string bytes = Escribir({&h}, "");
  EXPECT_EQ(bytes.substr(0, 21), Bytes().str("*1,100,,,;800=A\xF1o \xF1;").data());
}

TEST(ArchivoGrafico, ReadsBackSheetsEnginesAndDocumentRecord) {
  DestinoFalso d;
  const auto r = Leer(DosHojas(), d);
  EXPECT_FALSE(r.bDanado);
  EXPECT_EQ(r.nHojas, 2);
  ASSERT_EQ(d.hojas.size(), 2u);
  EXPECT_EQ(d.hojas[0]->titulo, "Hoja 1");
  EXPECT_EQ(d.hojas[1]->titulo, "Hoja 2");
  EXPECT_EQ(d.hojas[1]->motor.comandoRecibido, "*1,0,,,;11=uno;");
  EXPECT_EQ(d.hojas[1]->motor.datosLeidos, "abc");
  ASSERT_EQ(d.documentos.size(), 1u);
  EXPECT_EQ(d.documentos[0], CString("*1,400,,,;") + kDocumento);
  // The progress moves by the length of every record read.
  EXPECT_EQ(d.avance, 2 * (21 + 15) + 10 + static_cast<int>(std::strlen(kDocumento)));
}

TEST(ArchivoGrafico, EmptyStringsBetweenRecordsArePassedOver) {
  Bytes b;
  b.str("");
  Hoja(b, "Hoja 1");
  b.str("").str(std::string("*1,400,,,;") + kDocumento);
  DestinoFalso d;
  const auto r = Leer(b.data(), d);
  EXPECT_FALSE(r.bDanado);
  EXPECT_EQ(r.nHojas, 1);
}

// Every kind of damage stops reading there, keeps what was read and says so.
TEST(ArchivoGrafico, DamageStopsTheReadingAndKeepsTheSheetsRead) {
  const std::string limpio = DosHojas();
  struct Caso {
    const char* nombre;
    std::string bytes;
    int hojas;             // sheet records read
    std::size_t documentos;
  };
  Bytes sinDocumento;
  Hoja(sinDocumento, "Hoja 1");
  Hoja(sinDocumento, "Hoja 2");
  Bytes largo;  // a record whose length runs past the end
  Hoja(largo, "Hoja 1");
  largo.u8(200).text("*1,100");
  const std::size_t finHoja1 = 1 + 21 + 1 + 15 + 8 + 3;
  const std::vector<Caso> casos = {
      {"cut inside the first sheet record", limpio.substr(0, 10), 0, 0},
      {"cut inside the first engine's data", limpio.substr(0, finHoja1 - 1), 1, 0},
      {"cut inside the second engine record", limpio.substr(0, finHoja1 + 22 + 5), 2, 0},
      {"cut inside the document record", limpio.substr(0, limpio.size() - 3), 2, 0},
      {"no document record", sinDocumento.data(), 2, 0},
      {"a length past the end", largo.data(), 1, 0},
      {"a record after the document record", limpio + Bytes().str("*1,100,,,;800=Hoja 3;").data(), 3, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    DestinoFalso d;
    const auto r = Leer(c.bytes, d);
    EXPECT_TRUE(r.bDanado);
    EXPECT_EQ(r.nHojas, c.hojas);
    EXPECT_EQ(d.documentos.size(), c.documentos);
  }
}

TEST(ArchivoGrafico, AnotherRecordInPlaceOfTheEngineIsPassedOverByItsLength) {
  Bytes b;
  Hoja(b, "Hoja 1", "*1,7,,,;11=otro;", "datos de otro");
  Hoja(b, "Hoja 2");
  b.str(std::string("*1,400,,,;") + kDocumento);
  DestinoFalso d;
  const auto r = Leer(b.data(), d);
  EXPECT_TRUE(r.bDanado);
  EXPECT_EQ(r.nHojas, 2);
  // The first engine was left as it was; what followed read right.
  EXPECT_TRUE(d.hojas[0]->motor.llamadas.empty());
  EXPECT_EQ(d.hojas[1]->titulo, "Hoja 2");
  EXPECT_EQ(d.hojas[1]->motor.datosLeidos, "abc");
  EXPECT_EQ(d.documentos.size(), 1u);
}

TEST(ArchivoGrafico, ASheetWithoutAPageStopsAsDamage) {
  DestinoFalso d;
  d.maxHojas = 1;
  const auto r = Leer(DosHojas(), d);
  EXPECT_TRUE(r.bDanado);
  EXPECT_EQ(r.nHojas, 1);
}

// ---- the "Version" record

std::string BytesDe(const tagVERSION_DOCUMENTO& v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }

TEST(VersionDocumento, WrittenAndReadThroughACompoundFile) {
  orv::test::ScratchFolder carpeta;
  const std::string ruta = carpeta / "v.cgd";
  IStorage* stg = nullptr;
  ASSERT_EQ(StgCreateDocfile(ruta.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg), S_OK);
  tagVERSION_DOCUMENTO escrita;
  escrita.SetNombre("Cartera ñ");
  ASSERT_EQ(orv::EscribirVersionDocumento(stg, escrita), S_OK);
  // Written again over itself, the stream keeps 1312 bytes.
  ASSERT_EQ(orv::EscribirVersionDocumento(stg, escrita), S_OK);
  tagVERSION_DOCUMENTO leida;
  std::memset(static_cast<void*>(&leida), 0x5A, sizeof leida);
  ASSERT_EQ(orv::LeerVersionDocumento(stg, leida), S_OK);
  EXPECT_EQ(BytesDe(leida), BytesDe(escrita));
  EXPECT_EQ(leida.GetNombre(), "Cartera ñ");
  EXPECT_EQ(static_cast<unsigned char>(leida.Nombre[8]), 0xF1u);
  STATSTG st;
  IStream* s = nullptr;
  ASSERT_EQ(stg->OpenStream("Version", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
  s->Stat(&st, STATFLAG_NONAME);
  EXPECT_EQ(st.cbSize.QuadPart, 1312u);
  s->Release();
  stg->Release();
}

TEST(VersionDocumento, ShortStreamsAndTextsWithoutTerminatorAreTakenAsFarAsTheyGo) {
  tagVERSION_DOCUMENTO v;
  const std::string defecto = BytesDe(v);
  // A short stream replaces only its bytes.
  const std::string corto = Bytes().i32(7).i32(8).data();
  orv::AplicarBytesVersion(v, corto.data(), corto.size());
  EXPECT_EQ(v.Valor1, 7);
  EXPECT_EQ(v.Valor2, 8);
  EXPECT_EQ(BytesDe(v).substr(8), defecto.substr(8));
  // Fields full to the last byte keep 259 bytes.
  std::string lleno(1312, 'x');
  orv::AplicarBytesVersion(v, lleno.data(), lleno.size());
  EXPECT_EQ(v.GetNombre(), CString(std::string(259, 'x')));
  EXPECT_EQ(v.Idioma[259], '\0');
  EXPECT_EQ(v.Reservado[259], 'x');  // the reserved field is not a text
  // Longer streams give only the record's bytes.
  std::string largo(2000, 'y');
  orv::AplicarBytesVersion(v, largo.data(), largo.size());
  EXPECT_EQ(v.Valor3, 0x79797979);
}

TEST(VersionDocumento, AStorageWithoutTheStreamLeavesTheRecord) {
  orv::test::ScratchFolder carpeta;
  const std::string ruta = carpeta / "v.cgd";
  IStorage* stg = nullptr;
  ASSERT_EQ(StgCreateDocfile(ruta.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg), S_OK);
  tagVERSION_DOCUMENTO v;
  const std::string antes = BytesDe(v);
  EXPECT_EQ(orv::LeerVersionDocumento(stg, v), STG_E_FILENOTFOUND);
  EXPECT_EQ(BytesDe(v), antes);
  stg->Release();
}

}  // namespace
