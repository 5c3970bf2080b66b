// The horizontal ticker's scene: a strip titled "Favoritos" along the bottom of the screen,
// scrolling the updates of five symbols (names in white, rises in green, falls in red).
#include "scenes.h"
#include "tickerband/listaticker.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"
#include "ui/core/msgloop.h"
#include "ui/core/winapp.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace uidemo {

namespace {

struct Cotizacion {
  const char* codigo;
  const char* ultimo;
  const char* cambio;
  double valor;
  const char* hora;
};

constexpr Cotizacion kCotizaciones[] = {
    {"010001SAN", "4.512", "0.046", 0.046, "17:35"},   {"010001BBVA", "9.874", "-0.112", -0.112, "17:35"},
    {"010001TEF", "3.761", "0.000", 0.0, "17:34"},     {"010001.IBEX", "11873.20", "-42.70", -42.7, "17:38"},
    {"010001ITX", "48.150", "0.620", 0.62, "17:35"},
};

}  // namespace

int RunTickerScene(const char* screenshot, CWinApp& app) {
  auto ticker = std::make_unique<CTickerH>();
  st_lista_ticker lista;
  lista.strRuta = "Documentos/Tablas/Favoritos.fgt";
  for (const Cotizacion& c : kCotizaciones) lista.aCodigos.Add(c.codigo);
  ticker->Inicializa(nullptr, reinterpret_cast<long*>(&lista));
  ticker->SetActivo(true);
  CArrayTick lote;
  for (const Cotizacion& c : kCotizaciones) {
    for (int campo : {1, 6, 5}) {
      tagTICK t;
      t.Simbolo = c.codigo;
      t.Campo = campo;
      t.Texto = campo == 1 ? c.ultimo : campo == 6 ? c.cambio : c.hora;
      t.Valor = campo == 6 ? c.valor : 0.0;
      lote.Add(t);
    }
  }
  ticker->GetEnlace()->OnTicks(lote);
  if (!screenshot) {
    app.m_pMainWnd = ticker->GetVentana();
    return app.Run();
  }
  // The scroller's own thread moves the text meanwhile.
  for (int i = 0; i < 200; ++i) {
    orv::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const bool ok = SavePictures({ticker->GetVentana()->GetSafeHwnd()}, screenshot);
  ticker.reset();
  if (!ok) {
    std::fprintf(stderr, "uidemo: no se pudo escribir %s\n", screenshot);
    return 1;
  }
  std::printf("%s\n", screenshot);
  return 0;
}

}  // namespace uidemo
