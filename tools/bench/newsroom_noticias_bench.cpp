// The news window under its two kinds of traffic, off screen, with a real news frame, its two
// agency tabs and their lists, the document's own link below a data server that delivers ticks
// as the workstation's client does.
//
//   BM_RespuestaConsulta     a query's answer of 1,000 records for one agency: the tick batch
//                            through CEnlaceNoticias::OnTicks, parsing, filters, the list (it keeps
//                            the newest 150), then the end marker's sort and the redraw
//   BM_SoloExtraer           the plain loop beside it: the same 1,000 records only taken apart
//   BM_UnaMasEnListaLlena    one more news item into a full list of 150 rows after the end marker:
//                            the oldest row leaves, the list is sorted again and redrawn
//   BM_UnaMasSinRedibujar    the same without serving the window's queue: the document, the list
//                            and the sort alone, the redraw left waiting
#include "base/cstring.h"
#include "newsroom/childframenoticias.h"
#include "newsroom/contenedorpestanas.h"
#include "newsroom/documentonoticias.h"
#include "newsroom/gridnoticias.h"
#include "newsroom/noticia.h"
#include "newsroom/viewnoticias.h"
#include "newsroom/vistacontenedor.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"
#include "yrbcore/objectyrb.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UINT IDR_BANCO_PRINCIPAL = 7701;
constexpr UINT IDR_BANCO_NOTICIAS = 7702;
constexpr const char* kAgencia = "030311KOV.NEWS";
constexpr int kRegistrosRespuesta = 1000;

// The data server as the news window reaches it: always reachable, queries taken and dropped.
class CServidorBanco : public CObjectYrb {
public:
  int GetConectado() override { return 1; }
  int SubirEvento(int, LPARAM, void*) override { return 0; }
};

class CAppBanco : public CWinApp {
public:
  CAppBanco() : CWinApp("BancoNoticias") {}
};

// The news record of an item as the data server sends it: id, date, time, type, region,
// language, company, priority, two empty fields, the headline. `minuto` counts from the first
// minute of the year, 28 days a month.
CString Registro(int id, int minuto, int anio = 2026) {
  const int dia = minuto / 1440;
  CString r;
  r.Format("%d\x02%02d/%02d/%04d\x02%02d:%02d\x02%s\x02Madrid\x02%s\x02TEF\x02%s\x02\x02\x02Titular de la noticia %d", id,
           1 + dia % 28, 1 + (dia / 28) % 12, anio, (minuto / 60) % 24, minuto % 60, (id % 5) ? "ECO" : "GEN",
           (id % 3) ? "ES" : "EN", (id % 17) ? "N" : "U", id);
  return r;
}

class Escena {
public:
  Escena() {
    namespace fs = std::filesystem;
    std::string carpeta = (fs::temp_directory_path() / "orv-noticias-XXXXXX").string();
    if (!::mkdtemp(carpeta.data())) std::abort();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("XDG_DATA_HOME", (carpeta + "/datos").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (carpeta + "/config").c_str(), 1);
    orv::SetConfigRootForTest(carpeta + "/config");
    orv::AppProfile().SetRegistryKey("Kov");
    orv::AppProfile().SetAppName("Orvantis 2.0");
    // The story pages come from files that are not there: no network in the measurement.
    orv::AppProfile().WriteProfileString("Noticias", "ServidorWeb", ("file://" + carpeta).c_str());
    orv::EnsureQtApp();
    orv::Resources("newsroom_bench")
        .AddStrings({{IDR_BANCO_PRINCIPAL, "Banco"},
                     {IDR_BANCO_NOTICIAS, "\nNoticias\nNoticias\nArchivos de noticias (*.not)\n.not\nBanco.Noticias\nNoticias"}})
        .AddMenu(IDR_BANCO_PRINCIPAL, {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}})
        .AddMenu(IDR_BANCO_NOTICIAS, {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
    app_ = new CAppBanco;
    auto* plantilla = new CMultiDocTemplate(IDR_BANCO_NOTICIAS, RUNTIME_CLASS(CDocumentoNoticias),
                                            RUNTIME_CLASS(CChildFrameNoticias), RUNTIME_CLASS(CVistaContenedor));
    app_->AddDocTemplate(plantilla);
    auto* principal = new CMDIFrameWnd;
    if (!principal->LoadFrame(IDR_BANCO_PRINCIPAL)) std::abort();
    app_->m_pMainWnd = principal;
    principal->MoveWindow(0, 0, 1000, 700);
    principal->ShowWindow(SW_SHOW);
    doc_ = dynamic_cast<CDocumentoNoticias*>(plantilla->OpenDocumentFile(nullptr, TRUE));
    if (doc_ == nullptr) std::abort();
    doc_->SetObjectYrb(&servidor_);
    doc_->RegistrarAgencias();
    orv::PumpPendingMessages();
    auto* pagina = dynamic_cast<CVistaContenedor*>(doc_->GetContenedor()->GetPage(1));
    if (pagina == nullptr || !pagina->IsAgencia(kAgencia)) std::abort();
    vista_ = pagina->GetViewNoticias();
    if (vista_ == nullptr || vista_->GetGrid() == nullptr) std::abort();
  }
  ~Escena() = delete;  // kept to the end: one window for every benchmark

  // The list of the agency back to its state before a query: empty, its end marker not seen.
  void Reiniciar() {
    doc_->GetFrameNoticias()->SendMessageToDescendants(WM_LIMPIAR_GRID, 0, 0, TRUE);
    vista_->SetConsultaTerminada(0);
    orv::PumpPendingMessages();
  }
  // A query's answer as one batch of ticks of field 1, then its end marker, from id `primero`.
  void Respuesta(int primero, CArrayTick& lote, CArrayTick& fin) const {
    lote.RemoveAll();
    for (int i = 0; i < kRegistrosRespuesta; ++i) {
      tagTICK t;
      t.Simbolo = kAgencia;
      t.Campo = 1;
      t.Texto = Registro(primero + i, (primero + i * 7) % 40000);
      lote.Add(t);
    }
    fin.RemoveAll();
    tagTICK t;
    t.Simbolo = kAgencia;
    t.Campo = 1;
    t.Texto = FIN_CONSULTA_NOTICIAS;
    fin.Add(t);
  }

  CServidorBanco servidor_;
  CWinApp* app_ = nullptr;
  CDocumentoNoticias* doc_ = nullptr;
  CViewNoticias* vista_ = nullptr;
  int siguienteId_ = 1;
};

Escena& LaEscena() {
  static Escena* escena = new Escena;
  return *escena;
}

void BM_RespuestaConsulta(benchmark::State& state) {
  Escena& e = LaEscena();
  CArrayTick lote, fin;
  for (auto _ : state) {
    state.PauseTiming();
    e.Reiniciar();
    e.Respuesta(e.siguienteId_, lote, fin);
    e.siguienteId_ += kRegistrosRespuesta;
    state.ResumeTiming();
    e.servidor_.OnTicks(lote);
    e.servidor_.OnTicks(fin);
    orv::PumpPendingMessages();
  }
  if (e.vista_->GetGrid()->GetNumberRows() != 150) state.SkipWithError("the list does not hold 150 rows");
  state.counters["registros"] = kRegistrosRespuesta;
}
BENCHMARK(BM_RespuestaConsulta)->Unit(benchmark::kMillisecond);

void BM_SoloExtraer(benchmark::State& state) {
  std::vector<CString> registros;
  for (int i = 0; i < kRegistrosRespuesta; ++i) registros.push_back(Registro(500000 + i, i * 7));
  for (auto _ : state) {
    for (const CString& r : registros) {
      tagNoticia n = CDocumentoNoticias::ExtractNoticia(r);
      CDocumentoNoticias::CadToNumerico(n);
      benchmark::DoNotOptimize(n);
    }
  }
  state.counters["registros"] = kRegistrosRespuesta;
}
BENCHMARK(BM_SoloExtraer)->Unit(benchmark::kMillisecond);

// A full list after its end marker: the answer of one query.
void LlenarLista(Escena& e) {
  CArrayTick lote, fin;
  e.Reiniciar();
  e.Respuesta(e.siguienteId_, lote, fin);
  e.siguienteId_ += kRegistrosRespuesta;
  e.servidor_.OnTicks(lote);
  e.servidor_.OnTicks(fin);
  orv::PumpPendingMessages();
}

// One more item, each the newest yet (a later year than the answer), so the oldest row leaves.
void UnaMas(benchmark::State& state, bool redibujar) {
  Escena& e = LaEscena();
  LlenarLista(e);
  int n = 0;
  for (auto _ : state) {
    const int id = e.siguienteId_++;
    e.doc_->NewNoticia(kAgencia, Registro(id, n % 400000, 2027 + n / 400000));
    ++n;
    if (redibujar) orv::PumpPendingMessages();
  }
  orv::PumpPendingMessages();
  if (e.vista_->GetGrid()->GetNumberRows() != 150) state.SkipWithError("the list does not hold 150 rows");
}

void BM_UnaMasEnListaLlena(benchmark::State& state) { UnaMas(state, true); }
BENCHMARK(BM_UnaMasEnListaLlena)->Unit(benchmark::kMicrosecond);

void BM_UnaMasSinRedibujar(benchmark::State& state) { UnaMas(state, false); }
BENCHMARK(BM_UnaMasSinRedibujar)->Unit(benchmark::kMicrosecond);

}  // namespace
