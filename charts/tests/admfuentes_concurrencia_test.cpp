// The manager under several threads: requests, calculations, reads and releases at once, a worker
// that requests entries while the GUI thread waits for it, and a release while another thread
// still calculates. Run once under ThreadSanitizer as well (a build with -fsanitize=thread).
#include "admfuentes_fixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace orv::test {
namespace {

using std::vector;

// Waits for a future; a deadlock must fail the test rather than hang it.
template <class T>
void Esperar(std::future<T>& f, const char* que) {
  if (f.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "bloqueado: " << que;
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

TEST_F(AdmFuentesTest, TwoThreadsRequestCalculateReadAndRelease) {
  grafico.ev.SetTotalBarrasEV(10);
  const int p = Precios();
  std::atomic<int> fallos{0};
  auto trabajo = [&] {
    for (int n = 0; n < 150; ++n) {
      const int m = adm->SolicitarIndicador(23000, p, -1, nullptr);
      const int u = Usuario(p);
      const int v = Usuario(m);
      if (m < 0 || u < 0 || v < 0) {
        ++fallos;
        continue;
      }
      adm->CalcularConDependientes(m, 0, 9, YRB_MODO_TOTAL, TRUE);
      if (adm->GetCierre(9, m) != 9.0) ++fallos;  // the average of the last three closes, 8 9 10
      tagENTRADA_FUENTE e;
      if (!adm->CopiarEntrada(v, e) || e.Proveedor != m) ++fallos;
      CUIntArray d;
      adm->GetDependientes(p, &d);
      if (adm->LiberarFuente(n % 2 ? m : u) != 0) ++fallos;
      adm->LiberarFuente(n % 2 ? u : m);
    }
  };
  auto a = std::async(std::launch::async, trabajo);
  auto b = std::async(std::launch::async, trabajo);
  Esperar(a, "hilo a");
  Esperar(b, "hilo b");
  EXPECT_EQ(fallos.load(), 0);
  EXPECT_EQ(EnUso(), (vector<int>{p}));
  EXPECT_TRUE(adm->GetEntrada(p)->Dependientes.IsEmpty());
}

// The GUI thread starts a user wrapper whose worker asks the same manager for an indicator and
// waits for it: nothing may be locked while the wrapper starts.
TEST_F(AdmFuentesTest, AWorkerRequestsWhileItsWrapperStarts) {
  const int p = Precios();
  std::atomic<int> auxiliar{-2};
  bool primero = true;
  fabrica.alIniciar = [&] {
    if (!std::exchange(primero, false)) return;
    std::thread trabajador([&] {
      auxiliar = adm->SolicitarIndicador(23000, p, -1, nullptr);
      adm->CalcularFuente(auxiliar, 0, 9, YRB_MODO_TOTAL);
    });
    trabajador.join();
  };
  auto f = std::async(std::launch::async, [&] { return Usuario(p); });
  Esperar(f, "inicio del envoltorio");
  EXPECT_GE(f.get(), 0);
  EXPECT_GE(auxiliar.load(), 0);
  EXPECT_EQ(adm->GetEntrada(p)->Dependientes.GetSize(), 2);
}

// A source released while another thread calculates it leaves the table at once and is deleted
// when that calculation ends.
TEST_F(AdmFuentesTest, ReleaseWhileAnotherThreadCalculates) {
  const int p = Precios();
  const int u = Usuario(p);
  std::promise<void> empezado, liberado;
  std::shared_future<void> seguir = liberado.get_future().share();
  Envoltorio(u)->alCalcular = [&] {
    empezado.set_value();
    seguir.wait();
  };
  auto calculo = std::async(std::launch::async, [&] { return adm->CalcularFuente(u, 0, 9, YRB_MODO_TOTAL); });
  empezado.get_future().wait();
  EXPECT_EQ(adm->LiberarFuente(p), 0);
  EXPECT_TRUE(EnUso().empty());
  auto borrado = [&] {
    const auto l = registro.Lineas();
    return std::find(l.begin(), l.end(), "borrar COsciladorVba") != l.end();
  };
  EXPECT_FALSE(borrado());
  liberado.set_value();
  Esperar(calculo, "cálculo");
  EXPECT_TRUE(borrado());
}

// Rows never move: the address of an entry holds while the table grows.
TEST_F(AdmFuentesTest, EntryAddressesStayWhileTheTableGrows) {
  const int p = Precios();
  tagENTRADA_FUENTE* e = adm->GetEntrada(p);
  for (int i = 0; i < 2000; ++i) ASSERT_GE(Usuario(p), 0);
  EXPECT_EQ(adm->GetEntrada(p), e);
  EXPECT_EQ(e->Dependientes.GetSize(), 2000);
}

}  // namespace
}  // namespace orv::test
