/*
 * Runs a connected client against the fake data server and checks both directions: the records the
 * client sends, and what it passes on from the messages it gets. Ticks, found symbols, news, gaps,
 * databases and reloads take two steps: the copy-data is taken in and a notification lands in
 * marco.posts, then AtenderNotificaciones hands that post back to the client, which does the work.
 * Totals and search errors reach the linked objects without the second step. EnviarAlCliente pumps
 * the test thread until the server's send has returned, so the next line can check the result at
 * once.
 */
#include "clientert_fixture.h"
#include "profile/registry.h"
#include "symbols/simbolosorvantis.h"
#include "testsupport/source_dir.h"

#include <gmock/gmock.h>

using namespace orv::test;

namespace {

// The scene after a good login, with two linked objects, so that a test can tell what goes to one,
// to both or to neither.
class ClienteConectado : public ClienteRTTest {
protected:
  // The server must run before ConectarA, which does not start one. Posts left by the connection
  // are dropped, so each test counts its notifications from zero.
  void SetUp() override {
    servidor = NuevoServidor();
    ConectarA(*servidor);
    cliente.AddLink(&a);
    cliente.AddLink(&b);
    marco.posts.clear();
  }
  // The observers belong to this class and die before the client, which is a member of the base;
  // unlinking them here keeps the client from holding pointers to dead objects.
  void TearDown() override {
    cliente.DelLink(&a);
    cliente.DelLink(&b);
  }
  std::vector<Recibido> Copias(UINT codigo) { return servidor->RecibidosDe(WM_COPYDATA, codigo); }

  std::unique_ptr<FakeServidor> servidor;
  Observador a, b;
};

CArrayExSin<st_registrar_simbolo> Lista(std::initializer_list<const char*> codigos) {
  CArrayExSin<st_registrar_simbolo> l;
  for (const char* c : codigos) l.Add(st_registrar_simbolo(c));
  return l;
}

}  // namespace

// Codes are counted across the linked objects: only the first registration and the last
// unregistration of a code reach the server.
TEST_F(ClienteConectado, RegistrationsGoOutAsOneMessageOfRecordsWithTheMode) {
  auto l = Lista({"TEF", "SAN", "BBVA"});
  a.RegistrarSimbolos(l, 3);
  b.RegistrarSimbolo(st_registrar_simbolo("SAN"), 3);  // already registered: nothing new goes out
  auto altas = Copias(rt::kAltaSimbolos);
  ASSERT_EQ(altas.size(), 1u);
  // The message is the records alone, with no header: three codes give exactly three record sizes.
  EXPECT_EQ(altas[0].bytes, 3 * rt::kTamRegistro);
  ASSERT_EQ(altas[0].copia.registros.size(), 3u);
  EXPECT_EQ(altas[0].copia.registros[1].codigo, "SAN");
  EXPECT_EQ(altas[0].copia.registros[1].valor, 3);

  auto baja = Lista({"SAN", "BBVA"});
  // a drops two codes, but only BBVA loses its last holder, so the message carries one record. Its
  // value is 1, not the mode 3 of the registration.
  a.DesRegistrarSimbolos(baja);  // SAN still wanted by b
  auto bajas = Copias(rt::kBajaSimbolos);
  ASSERT_EQ(bajas.size(), 1u);
  ASSERT_EQ(bajas[0].copia.registros.size(), 1u);
  EXPECT_EQ(bajas[0].copia.registros[0].codigo, "BBVA");
  EXPECT_EQ(bajas[0].copia.registros[0].valor, 1);
}

// Ticks pile up in the client's buffer over several messages, and one notification delivers them,
// each object getting only the codes it registered.
TEST_F(ClienteConectado, TicksReachTheLinkedObjectsThatRegisteredTheirCodes) {
  a.RegistrarSimbolo(st_registrar_simbolo("TEF"), 1);
  b.RegistrarSimbolo(st_registrar_simbolo("SAN"), 1);
  servidor->EnviarAlCliente(rt::kTick, rt::CodificarTexto("TEF\t1\t12,50\nSAN\t1\t7,1"));
  servidor->EnviarAlCliente(rt::kTick, rt::CodificarTexto("TEF\t2\t12,60"));
  EXPECT_TRUE(a.ticks.empty());  // nothing inside the copy-data
  // The 2 is the number of the buffer to deliver; one post covers both tick messages before it.
  servidor->EnviarAlCliente(rt::kNuevosTicks, rt::CodificarEntero(2));
  EXPECT_EQ(marco.Notificaciones(), std::vector<WPARAM>{rt::kNotifTicks});
  marco.AtenderNotificaciones();
  EXPECT_EQ(a.ticks, (std::vector<std::string>{"TEF/1/12,50", "TEF/2/12,60"}));
  EXPECT_EQ(b.ticks, (std::vector<std::string>{"SAN/1/7,1"}));

  // 2055 with 0 does the same with the buffer number; other values do nothing.
  servidor->EnviarAlCliente(rt::kTick, rt::CodificarTexto("SAN\t3\t8"));
  // Of these two only the 0 posts, hence the single post below. The value sent names no buffer, so
  // the client puts its own current one in lParam.
  servidor->EnviarAlCliente(rt::kAviso, rt::CodificarEntero(0));
  servidor->EnviarAlCliente(rt::kAviso, rt::CodificarEntero(7));
  ASSERT_EQ(marco.posts.size(), 1u);
  EXPECT_EQ(marco.posts[0].lParam, LPARAM(cliente.GetMsgBuffer()));
  marco.AtenderNotificaciones();
  EXPECT_EQ(b.ticks.back(), "SAN/3/8");
}

TEST_F(ClienteConectado, FoundSymbolsWaitForTheEndOfTheBatchAndKeepTheirOrder) {
  std::vector<rt::SimboloEncontrado> s1{{77, "TEF", "Telefónica", 'V', 2}, {77, "SAN", "Santander", 'V', 2}};
  std::vector<rt::SimboloEncontrado> s2{{77, "IBEX", "Ibex 35", 'I', 0}};
  rt::Bytes d1 = rt::CodificarEncontrados(s1);
  // The 40 zero bytes are less than a whole record, so the client must count whole records and not
  // read a third one here.
  d1.resize(d1.size() + 40, 0);  // a part record at the end: ignored
  servidor->EnviarAlCliente(rt::kEncontrados, d1);
  servidor->EnviarAlCliente(rt::kEncontrados, rt::CodificarEncontrados(s2));
  marco.AtenderNotificaciones();
  EXPECT_TRUE(a.encontrados.empty());  // 2040 alone delivers nothing

  // Checked with no AtenderNotificaciones in between: the total does not wait for the batch to
  // end.
  servidor->EnviarAlCliente(rt::kTotales, rt::CodificarTotales(77, 3));  // at once
  EXPECT_EQ(a.totales, (std::vector<std::pair<long, long>>{{77, 3}}));
  servidor->EnviarAlCliente(rt::kFinEncontrados, {});
  marco.AtenderNotificaciones();
  EXPECT_EQ(a.encontrados, (std::vector<std::string>{"77 TEF Telefónica V 2", "77 SAN Santander V 2", "77 IBEX Ibex 35 I 0"}));
  // Neither a second round of notifications nor a direct call may deliver again: the first
  // delivery has to empty the list.
  marco.AtenderNotificaciones();
  cliente.ProcesarSimbolosEncontrados();
  EXPECT_EQ(a.encontrados.size(), 3u);  // once each

  const BYTE detalle[] = {'f', 'a', 'l', 'l', 'o'};  // no terminator: read within the data
  servidor->EnviarAlCliente(rt::kErrorBusqueda, rt::CodificarErrorBusqueda(511, 77, detalle));
  EXPECT_EQ(a.errores, (std::vector<std::string>{"511 77 fallo"}));
}

// News goes to the main frame, not to the linked objects. Two notifications are handled for two
// texts, and each text must still come out once.
TEST_F(ClienteConectado, NewsTextsAreDeliveredToTheNewsDocumentsAndTheListEmptied) {
  servidor->EnviarAlCliente(rt::kNoticia, rt::CodificarTexto("Primera"));
  servidor->EnviarAlCliente(rt::kNoticia, rt::CodificarTexto("Segunda ñ"));
  EXPECT_EQ(marco.Notificaciones(), (std::vector<WPARAM>{rt::kNotifNoticias, rt::kNotifNoticias}));
  marco.AtenderNotificaciones();
  EXPECT_EQ(marco.noticias, (std::vector<std::string>{"Primera", "Segunda ñ"}));
  cliente.ProcesarNoticias();
  EXPECT_EQ(marco.noticias.size(), 2u);
}

// Each kind keeps its own order: the posts come out as gap, database, gap, while the observer gets
// TEF before SAN in one list and Bolsa in the other.
TEST_F(ClienteConectado, GapsAndDatabasesAreDrainedInArrivalOrder) {
  servidor->EnviarAlCliente(rt::kHuecoRelleno, rt::CodificarTextoNumero("TEF", 1));
  servidor->EnviarAlCliente(rt::kDbDisponible, rt::CodificarTextoNumero("Bolsa", 4));
  servidor->EnviarAlCliente(rt::kHuecoRelleno, rt::CodificarTextoNumero("SAN", 2));
  EXPECT_EQ(marco.Notificaciones(), (std::vector<WPARAM>{rt::kNotifHuecos, rt::kNotifDbDisponibles, rt::kNotifHuecos}));
  marco.AtenderNotificaciones();
  EXPECT_EQ(a.huecos, (std::vector<std::string>{"TEF 1", "SAN 2"}));
  EXPECT_EQ(a.db, (std::vector<std::string>{"Bolsa 4"}));
}

// A message that is dropped must leave no trace: no notification posted and the buffer number
// still 0.
TEST_F(ClienteConectado, MalformedMessagesAndMessagesFromOthersAreIgnored) {
  servidor->EnviarAlCliente(rt::kTick, rt::Bytes{'T', 'E', 'F'});        // no terminator
  servidor->EnviarAlCliente(rt::kHuecoRelleno, rt::Bytes(27, 'x'));       // short record
  servidor->EnviarAlCliente(rt::kNoticia, {});                          // no data
  servidor->EnviarAlCliente(2999, rt::CodificarEntero(1));              // unknown code
  EXPECT_TRUE(marco.posts.empty());
  EXPECT_EQ(cliente.GetMsgBuffer(), 0);

  // Another program on the bus sending the client a status.
  auto otro = scratch.OpenPeer();
  // The send waits for the client's answer, and the client's endpoint lives on the test thread.
  // The other program therefore needs a thread of its own while this one pumps.
  std::thread t([&] {
    auto ep = otro->CreateEndpoint("Otro", "", [](const orv::ipc::Incoming&) -> LRESULT { return 0; });
    otro->SendCopyData(ep->Id(), marco.endpoint->Id(), rt::kEstado, rt::CodificarEstado(12), 10000);
  });
  std::atomic<bool> fin{false};
  // Joining t on the test thread would stop the pumping that t waits for, so a second thread joins
  // it and raises the flag that PumpUntil watches.
  std::thread esperar([&] {
    t.join();
    fin = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return fin.load(); }));
  esperar.join();
  EXPECT_TRUE(marco.posts.empty());
}

TEST_F(ClienteConectado, InstrumentFilesAreReloadedIntoNewTablesWhenTheMainFrameHandlesThePost) {
  ScratchFolder dir;
  const std::filesystem::path datos = std::filesystem::path(orv::test::SourceDir()) / "data/Datos/General";
  // Real instrument files are copied from the source tree, since the reload has to parse them and
  // give tables that are not empty.
  dir.Write("Datos/General/Mercados.dat", ReadFile((datos / "Mercados.dat").string()));
  dir.Write("Datos/General/Simbolos.dat", ReadFile((datos / "Simbolos.dat").string()));
  marco.directorio = dir.path();

  auto viejosMercados = marco.mercados;
  servidor->EnviarAlCliente(rt::kRecargarSimbolos, {});
  EXPECT_EQ(marco.sustituciones, 0);  // nothing inside the copy-data
  EXPECT_EQ(marco.Notificaciones(), std::vector<WPARAM>{rt::kNotifRecargarSimbolos});
  marco.AtenderNotificaciones();
  ASSERT_EQ(marco.sustituciones, 1);
  ASSERT_TRUE(marco.simbolos);
  EXPECT_GT(marco.simbolos->GetSize(), 0);
  // A symbols reload hands back the same markets object. The markets reload below replaces both
  // tables, so the symbols are then a new object too.
  EXPECT_EQ(marco.mercados, viejosMercados);
  std::shared_ptr<CAdmSimbolos> enUso = marco.simbolos;  // an object that still holds the old table

  servidor->EnviarAlCliente(rt::kRecargarMercados, {});
  marco.AtenderNotificaciones();
  ASSERT_EQ(marco.sustituciones, 2);
  EXPECT_NE(marco.mercados, viejosMercados);
  EXPECT_GT(marco.mercados->GetSize(), 0);
  EXPECT_NE(marco.simbolos, enUso);
  EXPECT_EQ(enUso->GetSize(), marco.simbolos->GetSize());  // the old one is intact

  // The symbols are the workstation's table, with its sessions in local time.
  EXPECT_NE(dynamic_cast<CAdmSimbolosOrvantis*>(marco.simbolos.get()), nullptr);
}

// A failed reload must not call SustituirTablas at all. Two failures are tried: a file too short
// to read, then a folder that does not exist.
TEST_F(ClienteConectado, AReloadThatFailsKeepsTheTablesInUseAndSaysWhyInTheErrorLog) {
  // The error log lies in the application directory: a scratch one.
  ScratchFolder datosHome;
  const char* antes = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards antes only
  // tells whether the variable was set.
  const std::string guardado = antes ? antes : "";
  ::setenv("XDG_DATA_HOME", datosHome.path().c_str(), 1);
  orv::SetConfigRootForTest(datosHome.path() + "config");
  const std::string log = datosHome.path() + "orvantis/Error.log";

  ScratchFolder dir;
  // The explicit length 2 keeps the zero byte, where a plain C string would end. The file is 7
  // bytes long: these two and the five of "corto".
  dir.Write("Datos/General/Simbolos.dat", std::string("\x20\x00", 2) + "corto");
  marco.directorio = dir.path();
  servidor->EnviarAlCliente(rt::kRecargarSimbolos, {});
  marco.AtenderNotificaciones();
  EXPECT_EQ(marco.sustituciones, 0);
  EXPECT_THAT(ReadFile(log), ::testing::HasSubstr(dir.path() + "Datos/General/Simbolos.dat"));

  marco.directorio = "/nonexistent/";
  servidor->EnviarAlCliente(rt::kRecargarMercados, {});
  marco.AtenderNotificaciones();
  EXPECT_EQ(marco.sustituciones, 0);
  EXPECT_THAT(ReadFile(log), ::testing::HasSubstr("/nonexistent/Datos/General/Mercados.dat"));

  // The environment and the config root belong to the whole process, so later tests would inherit
  // them. The checks above are all EXPECT, so a failed one still gets here. A variable that was
  // not set is removed, not left empty.
  orv::SetConfigRootForTest("");
  if (antes) ::setenv("XDG_DATA_HOME", guardado.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

// The first three results are the fake server's configured answers, returned through the client's
// sends: 1, 1 and the search number 77.
TEST_F(ClienteConectado, RequestsCarryTheirRecordsAndAnswers) {
  EXPECT_EQ(cliente.GetConectado(), 1);
  EXPECT_EQ(cliente.GetPublicidad(), 1);
  EXPECT_EQ(cliente.BuscarSimbolos(1, 2, "*", "01", "MC", "Tele", 0), 77);
  auto busq = Copias(rt::kBuscarSimbolos);
  ASSERT_EQ(busq.size(), 1u);
  EXPECT_EQ(busq[0].bytes, rt::kTamBusqueda);
  EXPECT_EQ(busq[0].copia.busqueda.vendor, "01");
  EXPECT_EQ(busq[0].copia.busqueda.texto, "Tele");

  cliente.OnOpenDb("Bolsa", 2);
  cliente.OnCloseDb("Bolsa", 3);
  cliente.CancelarBusqueda(77);
  cliente.EnviarEntero(1);
  cliente.CorregirDatos("SAN", 4, COleDateTime(45000.0), COleDateTime(0.5));
  char texto[] = "consulta";
  cliente.SubirEvento(6, 0, texto);
  // at() throws if the message never came, which fails the test instead of reading past an empty
  // vector.
  EXPECT_EQ(Copias(rt::kAbrirDb).at(0).copia.valor, 2);
  EXPECT_EQ(Copias(rt::kCerrarDb).at(0).copia.texto, "Bolsa");
  EXPECT_EQ(Copias(rt::kCancelarBusqueda).at(0).copia.valor, 77);
  EXPECT_EQ(Copias(rt::kEntero).at(0).copia.valor, 1);
  const auto corr = Copias(rt::kCorregirDatos).at(0).copia.correccion;
  EXPECT_EQ(corr.codigo, "SAN");
  EXPECT_EQ(corr.fecha, 45000.0);
  EXPECT_EQ(corr.hora, 0.5);
  EXPECT_EQ(Copias(rt::kTextoEvento).at(0).copia.texto, "consulta");
  // Eight letters and the terminator.
  EXPECT_EQ(Copias(rt::kTextoEvento).at(0).bytes, 9u);
}

// The event number decides how the pointers are read: event 0 takes the code from the second
// argument and the value from the third, while 1 and 2 take all from the third.
TEST_F(ClienteConectado, EventsAndAcknowledgements) {
  const char* codigo = "TEF";
  std::int32_t n = 5;
  cliente.SubirEvento(0, reinterpret_cast<LPARAM>(codigo), &n);
  CString simbolo = "SAN";
  cliente.SubirEvento(1, 0, &simbolo);
  long ticker = 9;
  cliente.SubirEvento(2, 0, &ticker);
  cliente.SubirEvento(7, 0, &ticker);  // above 6: nothing
  EXPECT_EQ(marco.eventos, (std::vector<std::string>{"visor TEF 5", "posiciones SAN", "ticker 9"}));
  // The ticker gets the list record the event carried, not a copy of its first word.
  EXPECT_EQ(marco.listaTicker, &ticker);

  // Event 3: a tick formed here, then the acknowledgement 1524 to the server.
  a.RegistrarSimbolo(st_registrar_simbolo("TEF"), 1);
  char tick[] = "TEF\t1\t3,5";
  cliente.SubirEvento(3, 0, tick);
  EXPECT_EQ(marco.Notificaciones(), std::vector<WPARAM>{rt::kNotifAck});
  marco.AtenderNotificaciones();
  // The acknowledgement may reach the server's thread after the call has returned, so it is waited
  // for. Nothing more is needed from the test thread, so it need not pump.
  EXPECT_TRUE(WaitUntil([&] { return !servidor->RecibidosDe(rt::kMsgAckServidor).empty(); }));
  EXPECT_EQ(servidor->RecibidosDe(rt::kMsgAckServidor)[0].wParam, rt::kAck1524);
  // No kNuevosTicks came from the server, so the tick formed by event 3 is still in the current
  // buffer and is delivered by hand.
  cliente.EnviarNuevosTicksObjetosRegistrados(cliente.GetMsgBuffer());
  EXPECT_EQ(a.ticks, std::vector<std::string>{"TEF/1/3,5"});

  // The server's 0x422 is answered with 1525.
  servidor->Ejecutar([](FakeServidor& s) { s.PostAlCliente(rt::kMsgServidor422); });
  // Here the test thread must pump, because the client handles 0x422 on it before it can answer.
  // The whole list is searched, as the earlier 1524 is still in it.
  EXPECT_TRUE(PumpUntil([&] {
    for (const auto& r : servidor->RecibidosDe(rt::kMsgAckServidor))
      if (r.wParam == rt::kAck1525) return true;
    return false;
  }));

  // With no alerts document the forwarding answers 0.
  st_Alertas alerta{};
  // marco.alertas is null unless a test sets it.
  EXPECT_EQ(cliente.SetAlerta(0, 0, alerta), 0);
  EXPECT_EQ(cliente.BorrarPosiciones(0), 0);
}
