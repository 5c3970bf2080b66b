// The breadth of the demonstration market: days that follow the market's index and vary as a
// market's do, a day cut at a minute, the live day going on from the file, and the server making and
// serving it for the symbol of kind G.
#include "entorno.h"

#include "externallink/svrdatos.h"
#include "indicators2/oscamplitud.h"
#include "indicators3/oscamplitud.h"
#include "indicators4/oscamplitud.h"
#include "livaro/amplitud.h"
#include "livaro/colabarras.h"
#include "utilkit/timelong.h"
#include "yrbcore/barcsv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <mutex>

namespace orv::livaro {
namespace {

constexpr const char* kAmplitud = "010001.AMPLITUD";
constexpr const char* kIndice = "010001.IBEX";

std::vector<tagBARRA> LeerAmplitud(const std::string& ruta) {
  std::ifstream f(ruta);
  std::vector<tagBARRA> barras;
  BOOL intradia = FALSE;
  tagERROR_BARRAS e;
  FORMA_BARRAS forma = BARRAS_PRECIOS;
  EXPECT_TRUE(LeerBarrasCSV(f, barras, intradia, e, &forma)) << ruta << ": " << e.mensaje.View();
  EXPECT_EQ(forma, BARRAS_AMPLITUD);
  return barras;
}

double Correlacion(const std::vector<double>& x, const std::vector<double>& y) {
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= double(x.size());
  my /= double(y.size());
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// A year of breadth: most days the issues go the index's way, but not every day; the
// advance-decline line rises and falls; the rising issues' volume goes with their number.
TEST(Amplitud, DaysFollowTheIndexAndVaryAsAMarketsDo) {
  ParametrosGenerador p;
  p.fechaFin = 20261211;
  p.anos = 1;
  const std::vector<tagBARRA> dias = GenerarAmplitud(kAmplitud, kIndice, p);
  ASSERT_EQ(dias.size(), 262u);  // the weekdays of a year, the day it starts on among them
  for (const tagBARRA& d : dias) ASSERT_LT(CTimeLong::GetDiaSemana(d.Fecha), 5) << "a weekend day: " << d.Fecha;
  ParametrosGenerador pi = p;
  pi.tipo = 'I';
  std::vector<double> netos, indice, partes, partesVolumen, volumenes;
  int suben = 0, desacuerdos = 0;
  double linea = 0, maximo = 0, caida = 0;
  for (const tagBARRA& d : dias) {
    SCOPED_TRACE(d.Fecha);
    ASSERT_GE(d.Maximo, 0);
    ASSERT_GE(d.Minimo, 0);
    ASSERT_LE(d.Maximo + d.Minimo, kValoresMercado);
    ASSERT_GE(d.Maximo + d.Minimo, kValoresMercado * 0.9);
    ASSERT_GT(d.Volumen, 0);
    ASSERT_GT(d.InteresAbierto, 0);
    const double r = RendimientoDia(kIndice, pi, d.Fecha);
    netos.push_back(d.Maximo - d.Minimo);
    indice.push_back(r);
    partes.push_back(d.Maximo / (d.Maximo + d.Minimo));
    partesVolumen.push_back(d.Volumen / (d.Volumen + d.InteresAbierto));
    volumenes.push_back(d.Volumen + d.InteresAbierto);
    suben += d.Maximo > d.Minimo;
    desacuerdos += (d.Maximo > d.Minimo) != (r > 0);
    linea += d.Maximo - d.Minimo;
    maximo = std::max(maximo, linea);
    caida = std::max(caida, maximo - linea);
  }
  EXPECT_GT(suben, 366 * 3 / 10);
  EXPECT_LT(suben, 366 * 7 / 10);
  EXPECT_GT(desacuerdos, 10) << "breadth and index never part ways";
  EXPECT_LT(desacuerdos, 366 / 3);
  EXPECT_GT(Correlacion(netos, indice), 0.6);
  EXPECT_GT(Correlacion(partes, partesVolumen), 0.6);
  EXPECT_GT(caida, 300) << "the advance-decline line never falls";
  const double media = std::accumulate(volumenes.begin(), volumenes.end(), 0.0) / double(volumenes.size());
  double varianza = 0;
  for (double v : volumenes) varianza += (v - media) * (v - media);
  EXPECT_GT(std::sqrt(varianza / double(volumenes.size())) / media, 0.2);
}

// The market-breadth indicators read the instrument as the workstation loads it: the
// advance-decline line rises and falls, and the ratios (Arms, TRI, up volume to down volume) have a
// value on every day, in a market's range.
TEST(Amplitud, TheBreadthIndicatorsReadTheInstrumentAsTheWorkstationLoadsIt) {
  test::ScratchFolder dir;
  ParametrosGenerador p;
  p.fechaFin = 20261211;
  p.anos = 1;
  std::string error;
  ASSERT_TRUE(EscribirAmplitud(dir.path() + "01/0001/" + kAmplitud + ".fd", GenerarAmplitud(kAmplitud, kIndice, p), &error))
      << error;
  tagSIMBOLO simbolo{};
  orv::SetTextField(simbolo.Codigo, kAmplitud);
  orv::SetTextField(simbolo.Mercado, "0001");
  CSvrDatosFD serie(simbolo);
  serie.SetTipoCompresion(COMPRESION_DIAS);
  serie.Cargar(dir.path().c_str());
  ASSERT_EQ(serie.GetLectura().nForma, BARRAS_AMPLITUD);
  const int n = serie.GetTotalDatos(0);
  ASSERT_EQ(n, 262);
  const auto Linea = [&](CFuenteDatos& indicador) {
    indicador.Calcular(-1, -2, YRB_MODO_NORMAL);
    std::vector<double> v;
    for (int i = 0; i < indicador.GetTotalDatos(0); ++i) v.push_back(indicador.GetDatos(i, 0, 0).d);
    return v;
  };
  COscADL adl(&serie, 0);
  const std::vector<double> linea = Linea(adl);
  ASSERT_EQ(linea.size(), std::size_t(n));
  int suben = 0, bajan = 0;
  for (int i = 1; i < n; ++i) (linea[i] > linea[i - 1] ? suben : bajan) += 1;
  EXPECT_GT(suben, n / 4);
  EXPECT_GT(bajan, n / 4);
  struct Caso {
    const char* nombre;
    std::unique_ptr<CFuenteDatos> indicador;
    int periodo;
    double minimo, maximo;
  };
  Caso casos[] = {{"Índice Arms", std::make_unique<COscARM>(&serie, 0), 3, 0.05, 20},
                  {"Índice TRI de amplitud", std::make_unique<COscTRI>(&serie, 0), 10, 0.05, 20},
                  {"Ratio de volumen alcista y bajista", std::make_unique<COscUDR>(&serie, 0), 3, 0.01, 40}};
  for (Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::vector<double> v = Linea(*c.indicador);
    ASSERT_EQ(v.size(), std::size_t(n));
    for (int i = c.periodo; i < n; ++i) {
      ASSERT_TRUE(std::isfinite(v[i]) && !EsSinValor(v[i])) << "bar " << i << ": " << v[i];
      EXPECT_GT(v[i], c.minimo) << "bar " << i;
      EXPECT_LT(v[i], c.maximo) << "bar " << i;
    }
  }
}

// A day cut at a minute holds what the day held then: fewer issues traded and less volume early,
// the same issues by the evening.
TEST(Amplitud, ADayCutAtAMinuteHoldsWhatTheDayHeldThen) {
  ParametrosGenerador p;
  p.fechaFin = 20261211;
  p.anos = 0;
  const tagBARRA entero = GenerarAmplitud(kAmplitud, kIndice, p).back();
  double anterior = 0;
  for (long hora : {30L, 600L, 1200L, 2000L, 2359L}) {
    SCOPED_TRACE(hora);
    p.horaFin = hora;
    const std::vector<tagBARRA> dias = GenerarAmplitud(kAmplitud, kIndice, p);
    ASSERT_EQ(dias.size(), 1u);
    const tagBARRA& d = dias.back();
    const double volumen = d.Volumen + d.InteresAbierto;
    EXPECT_GT(volumen, anterior);
    EXPECT_LE(volumen, entero.Volumen + entero.InteresAbierto + 1);
    EXPECT_LE(d.Maximo + d.Minimo, entero.Maximo + entero.Minimo);
    anterior = volumen;
  }
  EXPECT_EQ(GenerarAmplitud(kAmplitud, kIndice, p).back().Maximo + GenerarAmplitud(kAmplitud, kIndice, p).back().Minimo,
            entero.Maximo + entero.Minimo);
  p.horaFin = 30;
  const tagBARRA temprano = GenerarAmplitud(kAmplitud, kIndice, p).back();
  EXPECT_LT(temprano.Maximo + temprano.Minimo, entero.Maximo + entero.Minimo);
}

// Live, the day goes on from the file: the issues that traded and the volumes only grow, every field
// a breadth bar carries comes at every step, the file follows once a minute, and at midnight the
// day is kept and the next one starts from nothing.
TEST(Amplitud, TheLiveDayGoesOnFromTheFileAndTheFileFollows) {
  test::ScratchFolder dir;
  const std::string base = dir.path() + kAmplitud;
  ParametrosGenerador p;
  p.fechaFin = 20261211;
  p.horaFin = 1159;
  p.anos = 0;
  p.fechaInicio = 20261201;
  std::string error;
  ASSERT_TRUE(EscribirAmplitud(base + ".fd", GenerarAmplitud(kAmplitud, kIndice, p), &error)) << error;
  const std::vector<tagBARRA> guardadas = LeerAmplitud(base + ".fd");
  const tagBARRA guardada = guardadas.back();
  std::time_t ahora = prueba::Local(2026, 12, 11, 12, 0, 5);
  CAmplitudViva viva(base, kAmplitud, kIndice, p, "Amplitud", "", [&] { return ahora; },
                     [](const std::string& l) { ADD_FAILURE() << l; });
  std::vector<CampoTick> campos;
  std::map<int, double> valores;
  auto paso = [&] {
    viva.Siguiente(campos);
    valores.clear();
    for (const CampoTick& c : campos) valores[c.campo] = c.valor;
  };
  paso();
  ASSERT_TRUE(valores.count(kCampoCierreAnterior) && valores.count(kCampoNombre));
  const tagBARRA& ayer = guardadas[guardadas.size() - 2];
  EXPECT_EQ(valores[kCampoCierreAnterior], ayer.Maximo - ayer.Minimo);
  EXPECT_NEAR(valores[kCampoMaximo] + valores[kCampoMinimo], guardada.Maximo + guardada.Minimo, 2);
  EXPECT_GE(valores[kCampoVolumen], guardada.Volumen);
  double negociados = 0, sube = 0, baja = 0;
  for (int minuto = 0; minuto < 120; ++minuto) {
    for (int s = 0; s < 4; ++s) {
      ahora += 15;
      paso();
      for (int campo : {kCampoUltimo, kCampoDiferencia, kCampoMaximo, kCampoMinimo, kCampoVolumen,
                        kCampoPosicionesAbiertas, kCampoHora})
        ASSERT_TRUE(valores.count(campo)) << campo;
      EXPECT_EQ(valores[kCampoUltimo], valores[kCampoMaximo] - valores[kCampoMinimo]);
      EXPECT_GE(valores[kCampoMaximo] + valores[kCampoMinimo], negociados);
      EXPECT_LE(valores[kCampoMaximo] + valores[kCampoMinimo], kValoresMercado);
      EXPECT_GE(valores[kCampoVolumen], sube);
      EXPECT_GE(valores[kCampoPosicionesAbiertas], baja);
      negociados = valores[kCampoMaximo] + valores[kCampoMinimo];
      sube = valores[kCampoVolumen];
      baja = valores[kCampoPosicionesAbiertas];
    }
    viva.Guardar();
  }
  EXPECT_GT(sube + baja, guardada.Volumen + guardada.InteresAbierto) << "two hours traded nothing";
  tagBARRA escrita = LeerAmplitud(base + ".fd").back();
  EXPECT_EQ(escrita.Fecha, 20261211);
  EXPECT_EQ(LeerAmplitud(base + ".fd").size(), guardadas.size());
  EXPECT_GE(escrita.Volumen, guardada.Volumen);
  // Midnight: the day is kept whole, the next one starts from nothing.
  ahora = prueba::Local(2026, 12, 12, 0, 0, 30);
  const tagBARRA dia = viva.Dia();
  paso();
  escrita = LeerAmplitud(base + ".fd").back();
  EXPECT_EQ(escrita.Fecha, 20261211);
  EXPECT_EQ(escrita.Maximo, dia.Maximo);
  EXPECT_EQ(escrita.Volumen, dia.Volumen);
  EXPECT_EQ(viva.Dia().Fecha, 20261212);
  EXPECT_LT(valores[kCampoVolumen] + valores[kCampoPosicionesAbiertas], (dia.Volumen + dia.InteresAbierto) / 100);
  EXPECT_EQ(valores[kCampoDiferencia], valores[kCampoUltimo] - (dia.Maximo - dia.Minimo));
}

// The server makes the breadth of the market for its symbol of kind G with the sample data, and
// serves its day live.
TEST(Amplitud, TheServerMakesAndServesTheMarketsBreadth) {
  test::ScratchFolder dir;
  ipc::ScratchBus scratch;
  prueba::CopiarInstrumentos(dir.path());
  Ajustes a = prueba::AjustesPrueba();
  a.modoDemo = true;
  a.generar = true;
  a.anosDiarios = 1;
  a.semanasMinuto = 0;
  std::atomic<std::time_t> ahora{prueba::Local(2026, 12, 11, 12, 0, 10)};
  prueba::ServidorEnHilo servidor(dir.path(), a, scratch, nullptr, nullptr, false, [&](CServidorLivaro::Opciones& o) {
    o.fechaDatos = 0;
    o.reloj = [&] { return ahora.load(); };
  });
  ASSERT_EQ(servidor.error, "");
  const std::string base = dir.path() + "Livaro/Datos/01/0001/" + kAmplitud;
  const std::vector<tagBARRA> dias = LeerAmplitud(base + ".fd");
  ASSERT_EQ(dias.size(), 262u);
  EXPECT_EQ(dias.back().Fecha, 20261211);
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(base + ".min", ec));

  CClienteLivaro::Opciones oc;
  oc.bus = scratch.OpenPeer();
  oc.verificarPrograma = false;
  oc.timeoutMs = 15000;
  CClienteLivaro cliente(oc);
  std::mutex lock;
  std::map<int, std::string> campos;
  cliente.alMensaje = [&](const rt::MensajeServidor& m) {
    if (m.codigo != rt::kTick) return;
    std::lock_guard<std::mutex> l(lock);
    for (const auto& t : rt::LeerTicks(m.texto.View()))
      if (t.codigo == kAmplitud) campos[t.campo] = std::string(t.texto.View());
  };
  std::string error;
  ASSERT_TRUE(cliente.Conectar("demo", "", &error)) << error;
  ASSERT_TRUE(cliente.Registrar({kAmplitud}));
  ASSERT_TRUE(cliente.Esperar(5000, [&] {
    std::lock_guard<std::mutex> l(lock);
    return campos.count(kCampoPosicionesAbiertas) && campos.count(kCampoNombre);
  }));
  std::lock_guard<std::mutex> l(lock);
  EXPECT_EQ(campos[kCampoNombre], "Amplitud Mercado Continuo");
  EXPECT_NEAR(std::stod(campos[kCampoMaximo]) + std::stod(campos[kCampoMinimo]), dias.back().Maximo + dias.back().Minimo, 2);
  servidor.Detener();
}

}  // namespace
}  // namespace orv::livaro
