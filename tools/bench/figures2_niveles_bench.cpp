// The level tools of a chart off screen, through the window layer's device context, made by the
// engine's registry for their object type and placed on bars of a daily series:
//
//   PintarRetroceso   one Pintar of a Fibonacci retracement of 12 levels with its price labels
//                     (13 lines and 13 labels), in a pane of 1600 x 900 pixels showing 1,000 bars
//   TicksNiveles      a batch of 1,000 ticks of 200 codes (last prices and other fields) offered to
//                     50 retracements of 5 alert lines each (every line's up and down alert on),
//                     each on the chart of one of 50 of the codes, as the chart hands a batch to its
//                     objects; the counter asignaciones_por_lote tells the memory allocations made
//                     while a batch is offered (none is wanted)
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "figures1/registrofigures1.h"
#include "figures2/ogretrocesos.h"
#include "figures2/registrofigures2.h"
#include "grafico_bench.h"
#include "ui/core/qtapp.h"
#include "ui/gdi/dc.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/objectyrb.h"
#include "yrbcore/simbolo.h"

// Every allocation of the program is counted, so that the tick benchmark can tell its own.
namespace {
std::atomic<long long> g_asignaciones{0};
}  // namespace

void* operator new(std::size_t n) {
  ++g_asignaciones;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kAncho = 1600;
constexpr int kAlto = 900;

// A daily series of a symbol of 2 decimals.
class CSerieSimbolo : public CFuenteMemoria {
public:
  CSerieSimbolo(const std::string& codigo, int barras) : CFuenteMemoria(FALSE, "Diario") {
    orv::SetTextField(m_simbolo.Codigo, codigo.c_str());
    orv::SetTextField(m_simbolo.Nombre, codigo.c_str());
    m_simbolo.Decimales = 2;
    Anadir(bench::BarrasDiarias(barras));
  }
  tagSIMBOLO* GetSimbolo(int) override { return &m_simbolo; }

private:
  tagSIMBOLO m_simbolo{};
};

// The alert service above a chart: numbers the registrations and counts what fires.
class CServicioAlertas : public CObjectYrb {
public:
  int SetAlerta(int nOperacion, int, st_Alertas) override { return nOperacion == 0 ? ++m_nUltimo : 1; }
  int DispararAlerta(int, st_Alertas) override { return ++disparadas; }
  int disparadas = 0;

private:
  int m_nUltimo = 0;
};

// A chart of one series with its alert service.
struct Grafico {
  CSerieSimbolo serie;
  std::unique_ptr<CAdministradorGrafico> motor;
  CServicioAlertas servicio;

  Grafico(const std::string& codigo, int barras) : serie(codigo, barras) {
    motor = std::make_unique<CAdministradorGrafico>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    servicio.AddLink(motor.get(), 0);
    motor->OnSize(0, kAncho, kAlto);
    motor->InsertarSerie(&serie, -1, 1);
  }

  st_punto Punto(int barra, double precio) {
    st_punto p;
    p.Fecha = serie.GetDatos(barra, CAMPO_FECHA, 0).i;
    p.Hora = serie.GetDatos(barra, CAMPO_HORA, 0).i;
    p.Precio = precio;
    return p;
  }

  // A retracement from the high of bar b1 to the low of bar b2, as the engine makes it for its type.
  COGRetrocesos* Retroceso(int b1, int b2) {
    auto* o = dynamic_cast<COGRetrocesos*>(motor->CrearObjetoEnVentana(motor->GetVentana(0), OG_RETROCESOS, 1));
    if (o == nullptr) return nullptr;
    CArray<st_punto> puntos;
    puntos.Add(Punto(b1, serie.GetDatos(b1, CAMPO_MAXIMO, 0).d));
    puntos.Add(Punto(b2, serie.GetDatos(b2, CAMPO_MINIMO, 0).d));
    o->SetPuntos(puntos, 0);
    o->SetDibujando(FALSE);
    return o;
  }
};

// The fields of a command text ("id=value" pieces separated by ';').
std::vector<std::string> Campos(const std::string& texto) {
  std::vector<std::string> campos;
  std::size_t pos = 0;
  while (pos <= texto.size()) {
    std::size_t fin = texto.find(';', pos);
    if (fin == std::string::npos) fin = texto.size();
    if (fin > pos) campos.push_back(texto.substr(pos, fin - pos));
    pos = fin + 1;
  }
  return campos;
}

// A command text whose fields of the given ids are replaced by `nuevos` ("id=value" pieces), put
// where the first of them stood (at the end when none did).
std::string ConCampos(const std::string& texto, const std::vector<int>& ids, const std::vector<std::string>& nuevos) {
  auto es = [&ids](const std::string& campo) {
    for (int id : ids)
      if (campo.rfind(std::to_string(id) + "=", 0) == 0) return true;
    return false;
  };
  std::string r;
  bool puestos = false;
  for (const std::string& campo : Campos(texto)) {
    if (es(campo)) {
      if (!puestos)
        for (const std::string& n : nuevos) r += n + ";";
      puestos = true;
    } else {
      r += campo + ";";
    }
  }
  if (!puestos)
    for (const std::string& n : nuevos) r += n + ";";
  return r;
}

// A retracement's lines with both alerts on each.
void AlertasEnTodas(COGRetrocesos& o) {
  const int n = o.ObtenerNumeroAlertas();
  std::string texto(o.GetCommand().View());
  for (int campo : {136, 137, 138})
    texto = ConCampos(texto, {campo}, std::vector<std::string>(static_cast<std::size_t>(n), std::to_string(campo) + "=1"));
  o.SetCommand(CString(texto.c_str()));
  o.OnSetAlertas();
}

void BM_PintarRetroceso(benchmark::State& state) {
  orv::EnsureQtApp();
  orv::RegistrarObjetos_figures1();  // the price series' object
  orv::RegistrarObjetos_figures2();
  constexpr int kBarras = 5000;
  Grafico g("010001SAN", kBarras);
  bench::Lienzo lienzo(kAncho, kAlto);
  bench::MostrarUltimas(*g.motor, lienzo.dc, 1000);
  COGRetrocesos* o = g.Retroceso(kBarras - 900, kBarras - 100);
  if (o == nullptr) {
    state.SkipWithError("no class draws the retracement");
    return;
  }
  // Twelve levels through the chart base's level fields (count, then one per level).
  const std::vector<std::string> niveles = {"0",    "9",    "14.6", "23.6", "38.2", "50",
                                            "61.8", "76.4", "78.6", "88.6", "100",  "127.2"};
  std::vector<std::string> campos = {"9019=" + std::to_string(niveles.size())};
  for (const std::string& v : niveles) campos.push_back("9020=" + v);
  std::string texto(o->GetCommand().View());
  texto = ConCampos(texto, {9019, 9020}, campos);
  o->SetCommand(CString(texto.c_str()));
  o->SetDibujando(FALSE);
  const int primera = g.motor->GetEje().GetPrimeraBarra(), ultima = g.motor->GetEje().GetUltimaBarra();
  for (auto _ : state) o->Pintar(&lienzo.dc, primera, ultima);
  // What one Pintar draws, so that a figure never stands for an empty drawing.
  orv::DrawRecorder grabador;
  lienzo.dc.SetRecorder(&grabador);
  o->Pintar(&lienzo.dc, primera, ultima);
  lienzo.dc.SetRecorder(nullptr);
  int lineas = 0, etiquetas = 0;
  for (const orv::DrawOp& op : grabador.Ops()) {
    lineas += op.name == "LineTo";
    etiquetas += op.name == "TextOut";
  }
  state.counters["niveles"] = o->ObtenerNumeroAlertas() - 1;
  state.counters["lineas"] = lineas;
  state.counters["etiquetas"] = etiquetas;
  if (etiquetas == 0) state.SkipWithError("the retracement drew no labels");
}
BENCHMARK(BM_PintarRetroceso)->Unit(benchmark::kMicrosecond);

void BM_TicksNiveles(benchmark::State& state) {
  orv::EnsureQtApp();
  orv::RegistrarObjetos_figures1();  // the price series' object
  orv::RegistrarObjetos_figures2();
  constexpr int kCodigos = 200, kObjetos = 50, kTicks = 1000, kBarras = 300;
  auto codigo = [](int i) {
    std::string c = "0100" + std::to_string(100 + i);
    return c;
  };
  // Every fourth code has a chart with a retracement (Fibonacci: 4 levels, 5 lines).
  std::vector<std::unique_ptr<Grafico>> graficos;
  std::vector<COGRetrocesos*> objetos;
  for (int k = 0; k < kObjetos; ++k) {
    graficos.push_back(std::make_unique<Grafico>(codigo(4 * k), kBarras));
    COGRetrocesos* o = graficos.back()->Retroceso(kBarras - 200, kBarras - 50);
    if (o == nullptr) {
      state.SkipWithError("no class draws the retracement");
      return;
    }
    o->SetFibonacci();
    AlertasEnTodas(*o);
    objetos.push_back(o);
  }
  // The batch: the codes in turn, a last price (field 1) for every third tick, other fields else.
  CArrayTick lote;
  for (int i = 0; i < kTicks; ++i) {
    tagTICK t;
    t.Simbolo = codigo((i * 7) % kCodigos).c_str();
    t.Campo = i % 3 == 0 ? 1 : 2 + i % 8;
    t.Texto = "10.00";
    t.Valor = 10.0;
    lote.Add(t);
  }
  // Once before timing: last closes far above, then far below every line fire the alerts, so the
  // batch does reach the lines' checks.
  int disparos = 0;
  for (double factor : {3.0, 1.0 / 3.0}) {
    for (auto& g : graficos) {
      tagBARRA b = g->serie.GetBarra(kBarras - 1);
      b.Cierre *= factor;
      g->serie.SetBarra(kBarras - 1, b);
    }
    const int antes = [&] { int n = 0; for (auto& g : graficos) n += g->servicio.disparadas; return n; }();
    for (COGRetrocesos* o : objetos) o->OnTicks(lote);
    for (auto& g : graficos) disparos += g->servicio.disparadas;
    disparos -= antes;
  }
  if (disparos == 0) {
    state.SkipWithError("no tick reached the alert lines");
    return;
  }
  long long asignaciones = 0;
  long long lotes = 0;
  for (auto _ : state) {
    const long long antes = g_asignaciones.load(std::memory_order_relaxed);
    for (COGRetrocesos* o : objetos) o->OnTicks(lote);
    asignaciones += g_asignaciones.load(std::memory_order_relaxed) - antes;
    ++lotes;
  }
  int lineas = 0;
  for (COGRetrocesos* o : objetos) lineas += o->ObtenerNumeroAlertas();
  state.counters["objetos"] = kObjetos;
  state.counters["disparos_de_prueba"] = disparos;
  state.counters["lineas_por_objeto"] = static_cast<double>(lineas) / kObjetos;
  state.counters["asignaciones_por_lote"] = lotes > 0 ? static_cast<double>(asignaciones) / lotes : 0.0;
  state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_TicksNiveles)->Unit(benchmark::kMicrosecond);

}  // namespace
