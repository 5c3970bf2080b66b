// The alerts centre's document: registration, removal, firing, the systems' lists, the versions
// the view redraws by, the user's deletion and the file.
#include "alerts/alertasdoc.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/fields.h"
#include "base/file.h"
#include "testsupport/scratch_folder.h"
#include "yrbcore/objectyrb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

st_Alertas Alerta(int id, const char* texto, int linea = 0, int direccion = 0, double precio = -1.0) {
  st_Alertas a{};
  a.Id = id;
  orv::SetTextField(a.Texto, CString(texto));
  orv::SetTextField(a.Fuente, CString("SAN"));
  a.Linea = linea;
  a.Direccion = direccion;
  a.Precio = precio;
  return a;
}

std::vector<int> Ids(const CAlertasDoc& doc) {
  std::vector<int> ids;
  for (const st_Alertas& a : doc.GetAlertas()) ids.push_back(a.Id);
  return ids;
}

TEST(AlertasDoc, NewAlertsGetTheNextIdsAndAKeptIdIsKept) {
  CAlertasDoc doc;
  EXPECT_EQ(doc.SetAlerta(0, 0, Alerta(-1, "Cruce al Alza - Linea 0")), 1);
  EXPECT_EQ(doc.SetAlerta(0, 0, Alerta(-1, "Cruce a la Baja - Linea 0")), 2);
  // An object re-registering with the id it kept from another run keeps it, and the ids given
  // afterwards stay above it.
  EXPECT_EQ(doc.SetAlerta(0, 0, Alerta(40, "Cruce al Alza - Linea 1")), 40);
  EXPECT_EQ(doc.SetAlerta(0, 0, Alerta(-1, "otra")), 41);
  EXPECT_EQ(Ids(doc), (std::vector<int>{1, 2, 40, 41}));
  EXPECT_TRUE(doc.IsModified());
}

TEST(AlertasDoc, ReRegisteringAnIdUpdatesItsRecordInPlace) {
  CAlertasDoc doc;
  doc.SetAlerta(0, 0, Alerta(-1, "a"));
  doc.SetAlerta(0, 0, Alerta(-1, "b"));
  EXPECT_EQ(doc.SetAlerta(0, 0, Alerta(1, "a movida", 3, 1)), 1);
  EXPECT_EQ(Ids(doc), (std::vector<int>{1, 2}));
  ASSERT_NE(doc.BuscarAlerta(1), nullptr);
  EXPECT_EQ(orv::GetTextField(doc.BuscarAlerta(1)->Texto), "a movida");
  EXPECT_EQ(doc.BuscarAlerta(1)->Linea, 3);
  EXPECT_EQ(doc.GetSiguienteId(), 3);
}

TEST(AlertasDoc, OperationOneRemovesByTheLeadingId) {
  CAlertasDoc doc;
  for (int i = 0; i < 3; ++i) doc.SetAlerta(0, 0, Alerta(-1, "x"));
  EXPECT_EQ(doc.SetAlerta(1, 0, Alerta(2, "")), 2);
  EXPECT_EQ(Ids(doc), (std::vector<int>{1, 3}));
  EXPECT_EQ(doc.BuscarAlerta(2), nullptr);
  ASSERT_NE(doc.BuscarAlerta(3), nullptr);  // the index followed the removal
  EXPECT_EQ(doc.BuscarAlerta(3)->Id, 3);
  EXPECT_EQ(doc.SetAlerta(1, 0, Alerta(2, "")), -1);  // gone already
  // A removed id is not given again.
  EXPECT_EQ(doc.SetAlerta(0, 0, Alerta(-1, "y")), 4);
}

TEST(AlertasDoc, FiredAlertsKeepTheirTimeAndOnlyTheLastThousand) {
  CAlertasDoc doc;
  std::int64_t reloj = 1000;
  doc.SetReloj([&] { return reloj++; });
  for (int i = 0; i < CAlertasDoc::kMaxDisparadas + 5; ++i) {
    CString t;
    t.Format("disparo %d", i);
    EXPECT_EQ(doc.DispararAlerta(0, Alerta(7, t, 0, i % 2, 10.5 + i)), 1);
  }
  const auto& d = doc.GetDisparadas();
  ASSERT_EQ(d.size(), static_cast<std::size_t>(CAlertasDoc::kMaxDisparadas));
  EXPECT_EQ(orv::GetTextField(d.front().alerta.Texto), "disparo 5");
  EXPECT_EQ(d.front().tiempo, 1005);
  EXPECT_EQ(orv::GetTextField(d.back().alerta.Texto), "disparo 1004");
  EXPECT_DOUBLE_EQ(d.back().alerta.Precio, 1014.5);
  EXPECT_EQ(doc.GetTotalDisparadas(), 1005u);
}

TEST(AlertasDoc, FiredAlertsAreClearedOneByOneOrAllTogether) {
  CAlertasDoc doc;
  for (const char* t : {"a", "b", "c"}) doc.DispararAlerta(0, Alerta(7, t));
  doc.SetModifiedFlag(FALSE);
  const auto textos = [&doc] {
    std::vector<std::string> v;
    for (const auto& d : doc.GetDisparadas()) v.emplace_back(orv::GetTextField(d.alerta.Texto).GetString());
    return v;
  };
  EXPECT_TRUE(doc.BorrarDisparada(1));
  EXPECT_EQ(textos(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(doc.BorrarDisparada(2));
  // The count of fired alerts says what fired, not what is kept.
  EXPECT_EQ(doc.GetTotalDisparadas(), 3u);
  doc.SetModifiedFlag(FALSE);
  EXPECT_TRUE(doc.BorrarDisparadas());
  EXPECT_TRUE(doc.GetDisparadas().empty());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(doc.BorrarDisparadas());
}

TEST(AlertasDoc, EachChangeRaisesOnlyTheVersionOfItsPart) {
  CAlertasDoc doc;
  struct Caso {
    const char* que;
    std::function<void(CAlertasDoc&)> hacer;
    std::vector<CAlertasDoc::Parte> cambian;
  };
  CArray<st_PosicionAbierta> posiciones;
  posiciones.Add(st_PosicionAbierta{});
  CArray<st_OrdenActiva> activas;
  activas.Add(st_OrdenActiva{});
  const std::vector<Caso> casos = {
      {"register", [](CAlertasDoc& d) { d.SetAlerta(0, 0, Alerta(-1, "a")); }, {CAlertasDoc::kAlertas}},
      {"fire", [](CAlertasDoc& d) { d.DispararAlerta(0, Alerta(1, "a")); }, {CAlertasDoc::kDisparadas}},
      {"positions", [&](CAlertasDoc& d) { d.SetPosicionesAbiertas(5, posiciones); }, {CAlertasDoc::kPosiciones}},
      {"orders", [&](CAlertasDoc& d) { d.SetOrdenesActivas(5, activas); }, {CAlertasDoc::kOrdenes}},
      {"forget system", [](CAlertasDoc& d) { d.BorrarPosiciones(5); },
       {CAlertasDoc::kPosiciones, CAlertasDoc::kOrdenes}},
      {"new bar", [](CAlertasDoc& d) { d.NuevaBarra(nullptr); }, {CAlertasDoc::kPosiciones, CAlertasDoc::kOrdenes}},
      {"clear a fired alert", [](CAlertasDoc& d) { d.BorrarDisparada(0); }, {CAlertasDoc::kDisparadas}},
      {"refresh", [](CAlertasDoc& d) { d.Refrescar(nullptr); },
       {CAlertasDoc::kAlertas, CAlertasDoc::kDisparadas, CAlertasDoc::kPosiciones, CAlertasDoc::kOrdenes}},
  };
  for (const Caso& c : casos) {
    std::uint64_t antes[CAlertasDoc::kNumPartes];
    for (int p = 0; p < CAlertasDoc::kNumPartes; ++p) antes[p] = doc.GetVersion(static_cast<CAlertasDoc::Parte>(p));
    c.hacer(doc);
    for (int p = 0; p < CAlertasDoc::kNumPartes; ++p) {
      const bool cambia = std::find(c.cambian.begin(), c.cambian.end(), p) != c.cambian.end();
      EXPECT_EQ(doc.GetVersion(static_cast<CAlertasDoc::Parte>(p)) != antes[p], cambia) << c.que << " part " << p;
    }
  }
}

TEST(AlertasDoc, TheSystemsListsAreReplacedWholeAndForgottenTogether) {
  CAlertasDoc doc;
  CArray<st_PosicionAbierta> posiciones;
  st_PosicionAbierta p{};
  orv::SetTextField(p.Codigo, CString("TEF"));
  p.Cantidad = 100;
  posiciones.Add(p);
  posiciones.Add(p);
  CArray<st_OrdenCancelada> canceladas;
  canceladas.Add(st_OrdenCancelada{});
  CArray<st_OrdenEjecutada> ejecutadas;
  ejecutadas.Add(st_OrdenEjecutada{});
  doc.SetPosicionesAbiertas(1, posiciones);
  doc.SetOrdenesCanceladas(1, canceladas);
  doc.SetOrdenesEjecutadas(2, ejecutadas);
  ASSERT_EQ(doc.GetSistemas().size(), 2u);
  EXPECT_EQ(doc.GetSistemas().at(1).posiciones.size(), 2u);
  posiciones.RemoveAt(0);
  doc.SetPosicionesAbiertas(1, posiciones);
  EXPECT_EQ(doc.GetSistemas().at(1).posiciones.size(), 1u);
  EXPECT_EQ(doc.GetSistemas().at(1).canceladas.size(), 1u);
  EXPECT_EQ(doc.BorrarPosiciones(1), 1);
  EXPECT_EQ(doc.GetSistemas().count(1), 0u);
  EXPECT_EQ(doc.BorrarPosiciones(1), 0);
  // Positions and orders are not what the file keeps.
  EXPECT_FALSE(doc.IsModified());
}

// An object that owns some alert ids, as a chart object does: it acts only on its own ids.
class Propietario : public CObjectYrb {
public:
  explicit Propietario(std::vector<int> ids) : m_ids(std::move(ids)) {}
  void OnBorrarAlerta(st_Alertas& a) override {
    if (std::find(m_ids.begin(), m_ids.end(), a.Id) != m_ids.end()) borradas.push_back(a.Id);
    oidas.push_back(a.Id);
  }
  std::vector<int> m_ids;
  std::vector<int> borradas;
  std::vector<int> oidas;
};

TEST(AlertasDoc, AUsersDeletionReachesTheOwningObjectByItsId) {
  CObjectYrb enlace;  // the client's link object
  Propietario uno({1, 2}), otro({3});
  ASSERT_TRUE(enlace.AddLink(&uno, 0));
  ASSERT_TRUE(enlace.AddLink(&otro, 0));
  CAlertasDoc doc;
  doc.SetObjYrbRT(&enlace);
  for (int i = 0; i < 3; ++i) doc.SetAlerta(0, 0, Alerta(-1, "x"));
  EXPECT_TRUE(doc.BorrarAlertaUsuario(3));
  EXPECT_EQ(Ids(doc), (std::vector<int>{1, 2}));
  EXPECT_TRUE(uno.borradas.empty());
  EXPECT_EQ(otro.borradas, std::vector<int>{3});
  EXPECT_FALSE(doc.BorrarAlertaUsuario(3));  // no such alert: nobody hears anything
  EXPECT_EQ(otro.oidas.size(), 1u);
  enlace.DelLink(&uno, 0);
  enlace.DelLink(&otro, 0);
}

// ---- the file -------------------------------------------------------------------------------------

std::string Guardar(CAlertasDoc& doc) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
  }
  const ULONGLONG n = f.GetLength();
  std::string bytes(static_cast<std::size_t>(n), '\0');
  f.SeekToBegin();
  f.Read(bytes.data(), static_cast<UINT>(n));
  return bytes;
}

void Leer(CAlertasDoc& doc, const std::string& bytes) {
  CMemFile f;
  f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  doc.Serialize(ar);
}

std::string Int32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string Registro(const st_Alertas& a) { return std::string(reinterpret_cast<const char*>(&a), 448); }

// A file as a centre of an earlier run wrote it, with its registered alerts in it.
std::string ArchivoConAlertas(int siguiente, const std::vector<st_Alertas>& alertas, const std::string& disparadas) {
  std::string bytes = Int32(CAlertasDoc::kMarcaArchivo) + Int32(siguiente) + Int32(static_cast<int>(alertas.size()));
  for (const st_Alertas& a : alertas) bytes += Registro(a);
  return bytes + disparadas;
}

// The file keeps the fired alerts and the next id; the live alerts stay out, for their objects
// register them again when their charts open.
TEST(AlertasDocArchivo, TheFileHoldsTheMarkTheNextIdAndTheFiredAlertsOnly) {
  CAlertasDoc doc;
  doc.SetReloj([] { return std::int64_t{1700000000}; });
  doc.SetAlerta(0, 0, Alerta(-1, "a"));
  doc.SetAlerta(0, 0, Alerta(9, "b"));
  doc.DispararAlerta(0, Alerta(9, "b", 0, 1, 12.25));
  const std::string bytes = Guardar(doc);
  const std::int64_t t = 1700000000;
  const st_Alertas disparo = doc.GetDisparadas().front().alerta;
  const std::string esperado = Int32(CAlertasDoc::kMarcaArchivo) + Int32(10) + Int32(0) + Int32(1) +
                               std::string(reinterpret_cast<const char*>(&t), 8) + Registro(disparo);
  EXPECT_EQ(bytes, esperado);
  EXPECT_EQ(bytes.substr(0, 4), std::string("ALR\x01", 4));

  CAlertasDoc leido;
  Leer(leido, bytes);
  EXPECT_TRUE(leido.GetAlertas().empty());
  EXPECT_EQ(leido.GetSiguienteId(), 10);
  ASSERT_EQ(leido.GetDisparadas().size(), 1u);
  EXPECT_EQ(leido.GetDisparadas().front().tiempo, t);
  EXPECT_EQ(orv::GetTextField(leido.GetDisparadas().front().alerta.Texto), "b");
  // Ids stay unique across runs: the next new alert gets 10.
  EXPECT_EQ(leido.SetAlerta(0, 0, Alerta(-1, "c")), 10);
}

// A file of an earlier run that kept its live alerts: read, they do not come back as rows (their
// objects register them again), and the ids given from now on stay above theirs and above the
// fired alerts' whatever the file's next id said.
TEST(AlertasDocArchivo, TheAlertsOfAnEarlierRunDoNotComeBack) {
  const std::int64_t t = 1700000000;
  const std::string disparada = Int32(1) + std::string(reinterpret_cast<const char*>(&t), 8) + Registro(Alerta(31, "vieja"));
  const struct {
    const char* que;
    int siguiente;
    std::vector<st_Alertas> alertas;
    int esperado;
  } casos[] = {
      {"next id above all", 40, {Alerta(3, "a"), Alerta(7, "b")}, 40},
      {"an alert above the next id", 5, {Alerta(3, "a"), Alerta(37, "b")}, 38},
      {"a fired alert above them all", 5, {Alerta(3, "a")}, 32},
  };
  for (const auto& c : casos) {
    CAlertasDoc doc;
    doc.SetAlerta(0, 0, Alerta(-1, "de antes"));
    Leer(doc, ArchivoConAlertas(c.siguiente, c.alertas, disparada));
    EXPECT_TRUE(doc.GetAlertas().empty()) << c.que;
    EXPECT_EQ(doc.GetDisparadas().size(), 1u) << c.que;
    EXPECT_EQ(doc.GetSiguienteId(), c.esperado) << c.que;
    // An object of this run registers: one row, whatever the file held.
    EXPECT_EQ(doc.SetAlerta(0, 0, Alerta(-1, "a")), c.esperado) << c.que;
    EXPECT_EQ(doc.GetAlertas().size(), 1u) << c.que;
  }
}

TEST(AlertasDocArchivo, ADamagedFileThrowsAndChangesNothing) {
  const std::string bytes = ArchivoConAlertas(3, {Alerta(1, "a"), Alerta(2, "b")}, Int32(0));
  std::string duplicada = bytes;
  std::memcpy(duplicada.data() + 12 + 448, duplicada.data() + 12, 4);  // the second alert takes id 1
  const struct {
    const char* que;
    std::string bytes;
  } casos[] = {
      {"empty", ""},
      {"wrong mark", Int32(0x12345678) + bytes.substr(4)},
      {"short record", bytes.substr(0, bytes.size() - 100)},
      {"no fired count", bytes.substr(0, bytes.size() - 4)},
      {"huge alert count", Int32(CAlertasDoc::kMarcaArchivo) + Int32(1) + Int32(0x7fffffff)},
      {"negative alert count", Int32(CAlertasDoc::kMarcaArchivo) + Int32(1) + Int32(-1)},
      {"negative id", ArchivoConAlertas(3, {Alerta(-4, "a")}, Int32(0))},
      {"too many fired", Int32(CAlertasDoc::kMarcaArchivo) + Int32(1) + Int32(0) + Int32(1001)},
      {"short fired alert", Int32(CAlertasDoc::kMarcaArchivo) + Int32(1) + Int32(0) + Int32(1) + Int32(0)},
      {"duplicate id", duplicada},
  };
  for (const auto& c : casos) {
    CAlertasDoc doc;
    doc.SetAlerta(0, 0, Alerta(-1, "mia"));
    doc.DispararAlerta(0, Alerta(1, "mia"));
    bool lanzada = false;
    try {
      Leer(doc, c.bytes);
    } catch (CException* e) {
      lanzada = true;
      e->Delete();
    }
    EXPECT_TRUE(lanzada) << c.que;
    EXPECT_EQ(Ids(doc), std::vector<int>{1}) << c.que;
    EXPECT_EQ(doc.GetDisparadas().size(), 1u) << c.que;
  }
}

TEST(AlertasDocArchivo, TextFieldsWithoutTheirEndAreEndedOnReading) {
  CAlertasDoc doc;
  doc.DispararAlerta(0, Alerta(1, "a"));
  std::string bytes = Guardar(doc);
  // Mark, next id, no alerts, one fired: its time, then the record, whose text follows its id.
  std::memset(bytes.data() + 16 + 8 + 4, 'Z', 250);  // the text field, no NUL left in it
  CAlertasDoc leido;
  Leer(leido, bytes);
  ASSERT_EQ(leido.GetDisparadas().size(), 1u);
  const st_Alertas& a = leido.GetDisparadas().front().alerta;
  EXPECT_EQ(a.Texto[249], '\0');
  EXPECT_EQ(orv::GetTextField(a.Texto).GetLength(), 249);
}

}  // namespace

namespace {

// The text that tells a fired alert outside the centre names what fired, the object, its chart and
// the price, and leaves out what the record does not carry.
TEST(AlertasDoc, TheFiredAlertsTextNamesTheObjectAndItsChart) {
  struct Caso {
    const char* descripcion;
    const char* grafico;
    double precio;
    const char* esperado;
  };
  const Caso casos[] = {
      {"Linea 1", "SAN diario", 30.84, "Alerta: Cruce al Alza en Linea 1 (SAN diario) a 30,84"},
      {"Linea 1", "", 30.8412, "Alerta: Cruce al Alza en Linea 1 a 30,8412"},
      {"", "SAN diario", 7, "Alerta: Cruce al Alza (SAN diario) a 7,00"},
      {"Linea 1", "SAN diario", -1.0, "Alerta: Cruce al Alza en Linea 1 (SAN diario)"},
  };
  for (const Caso& c : casos) {
    st_Alertas a = Alerta(3, "Cruce al Alza", 0, 0, c.precio);
    orv::SetTextField(a.Descripcion, CString(c.descripcion));
    orv::SetTextField(a.Grafico, CString(c.grafico));
    EXPECT_EQ(CAlertasDoc::TextoDisparo(a), c.esperado);
  }
}

}  // namespace
