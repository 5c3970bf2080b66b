// A chart embedded in a chart keeps its content in a stream of the chart file's "Files" storage,
// read while the chart opens. A stream that is missing, cut or holds no whole chart leaves the
// embedded chart empty; the chart opens all the same and the user is told which stream it was.
#include "grafico_fixture.h"

#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "motorgrabador.h"
#include "storage/storage.h"
#include "testsupport/scratch_folder.h"
#include "ui/docview/frame.h"

#include <filesystem>

namespace graficotest {
namespace {

// The stream the next sheet engine that reads its record loads an embedded chart from (empty:
// none), as the embedded chart object of that sheet does.
CString g_streamIncluido;
CMultiGraphView* g_pIncluido = nullptr;

// A chart view of the sheet's class on the sheet's document, as the embedded chart makes it.
CMultiGraphView* CrearIncluido(CMultiGraphView* vista) {
  CCreateContext contexto;
  contexto.m_pNewViewClass = vista->GetRuntimeClass();
  contexto.m_pCurrentDoc = vista->GetDocument();
  const DWORD estilo = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
  return dynamic_cast<CMultiGraphView*>(
      orv::CreatePaneWindow(contexto.m_pNewViewClass, estilo, CRect(50, 50, 350, 350), vista, 0xB7FF, &contexto));
}

// A sheet engine that, reading its record, loads its embedded chart from its stream.
class CMotorConIncluido : public CMotorGrabador {
public:
  explicit CMotorConIncluido(CMultiGraphView* vista) : m_pVista(vista) {}
  BOOL SetCommand(const CString& texto) override {
    CMotorGrabador::SetCommand(texto);
    if (g_streamIncluido.IsEmpty()) return TRUE;
    tagBLOQUE_OBJETO bloque;
    bloque.strNombre = g_streamIncluido;
    g_streamIncluido.Empty();
    g_pIncluido = CrearIncluido(m_pVista);
    bloque.pObjeto = g_pIncluido;
    g_pIncluido->SendMessage(CMultiGraphView::MsgComando(), 0x20000, reinterpret_cast<LPARAM>(&bloque));
    return TRUE;
  }

private:
  CMultiGraphView* m_pVista;
};

IStorage* AbrirArchivos(const std::string& archivo, IStorage*& raiz) {
  raiz = nullptr;
  IStorage* archivos = nullptr;
  if (FAILED(StgOpenStorage(archivo.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &raiz)))
    return nullptr;
  if (FAILED(raiz->OpenStorage("Files", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &archivos))) {
    raiz->Release();
    raiz = nullptr;
  }
  return archivos;
}

std::string LeerObjeto(const std::string& archivo, const char* nombre) {
  IStorage* raiz = nullptr;
  IStorage* archivos = AbrirArchivos(archivo, raiz);
  std::string bytes;
  IStream* s = nullptr;
  const DWORD modo = STGM_READ | STGM_SHARE_EXCLUSIVE;
  if (archivos != nullptr && SUCCEEDED(archivos->OpenStream(nombre, nullptr, modo, 0, &s))) {
    char buf[4096];
    ULONG n = 0;
    while (SUCCEEDED(s->Read(buf, sizeof buf, &n)) && n > 0) bytes.append(buf, n);
    s->Release();
  }
  if (archivos) archivos->Release();
  if (raiz) raiz->Release();
  return bytes;
}

void EscribirObjeto(const std::string& archivo, const char* nombre, const std::string& bytes) {
  IStorage* raiz = nullptr;
  IStorage* archivos = AbrirArchivos(archivo, raiz);
  ASSERT_NE(archivos, nullptr);
  IStream* s = nullptr;
  ASSERT_EQ(archivos->CreateStream(nombre, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
  ULONG n = 0;
  s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
  s->Release();
  archivos->Commit(STGC_DEFAULT);
  archivos->Release();
  raiz->Commit(STGC_DEFAULT);
  raiz->Release();
}

using GraficoIncluido = GraficoTest;

TEST_F(GraficoIncluido, AnEmbeddedChartWhoseStreamCannotBeReadStaysEmptyAndTheReportNamesTheStream) {
  CMultiGraphView::SetFabricaMotor([](CMultiGraphView* vista) -> std::unique_ptr<CMotorHoja> {
    return std::make_unique<CMotorConIncluido>(vista);
  });
  // A chart file with an embedded chart stored in its stream.
  const std::string ruta = scratch_ / "incluido.cgd";
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(GuardarComo(doc, ruta));
  CMultiGraphView* incluido = CrearIncluido(Marco(doc)->GetHoja(0));
  ASSERT_NE(incluido, nullptr);
  auto* motorIncluido = dynamic_cast<CMotorGrabador*>(incluido->GetMotor());
  motorIncluido->comando = "11=incluido;";
  motorIncluido->datos = "xyz";
  tagBLOQUE_OBJETO bloque;
  bloque.pObjeto = incluido;
  bloque.bNuevoNombre = 1;
  incluido->SendMessage(CMultiGraphView::MsgComando(), 0x20001, reinterpret_cast<LPARAM>(&bloque));
  ASSERT_EQ(bloque.strNombre, "OGF1.cgd");
  doc->OnCloseDocument();
  const std::string sano = LeerObjeto(ruta, "OGF1.cgd");
  ASSERT_FALSE(sano.empty());

  struct Caso {
    const char* nombre;
    const char* stream;  // the stream the embedded chart names
    std::string bytes;   // what OGF1.cgd holds
    bool legible;
  };
  const std::vector<Caso> casos = {
      {"whole", "OGF1.cgd", sano, true},
      {"missing", "OGF2.cgd", sano, false},
      {"cut inside its data", "OGF1.cgd", sano.substr(0, sano.size() - 2), false},
      {"cut inside its record", "OGF1.cgd", sano.substr(0, 3), false},
      {"a record that is no chart's", "OGF1.cgd", std::string("\x05*1,9;", 6) + sano.substr(sano.find(';') + 1), false},
      {"a huge length", "OGF1.cgd", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7), false},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string copia = scratch_ / ("incluido" + std::to_string(n++) + ".cgd");
    std::filesystem::copy_file(ruta, copia, std::filesystem::copy_options::overwrite_existing);
    EscribirObjeto(copia, "OGF1.cgd", c.bytes);
    ui_.Clear();
    g_streamIncluido = c.stream;
    g_pIncluido = nullptr;
    CMultiGraphDoc* d = Abrir(copia);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsDanado());
    EXPECT_EQ(Titulos(d).size(), 2u);
    ASSERT_NE(g_pIncluido, nullptr);
    auto* motor = dynamic_cast<CMotorGrabador*>(g_pIncluido->GetMotor());
    ASSERT_NE(motor, nullptr);
    if (c.legible) {
      EXPECT_EQ(motor->comandoRecibido.Right(12), "11=incluido;");
      EXPECT_EQ(motor->datosLeidos, "xyz");
      EXPECT_TRUE(ui_.Texts().empty());
    } else {
      // Nothing reached the embedded chart's engine.
      EXPECT_TRUE(motor->comandoRecibido.IsEmpty());
      EXPECT_TRUE(motor->datosLeidos.empty());
      EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"El gráfico " + copia +
                                                       " no ha podido leer los datos guardados en \"" + c.stream +
                                                       "\": esos objetos se muestran vacíos."}));
    }
    // A stream the object never had, asked for once the chart is open, is told at once.
    ui_.Clear();
    tagBLOQUE_OBJETO otro;
    otro.strNombre = "OGF5.cgd";
    otro.pObjeto = g_pIncluido;
    g_pIncluido->SendMessage(CMultiGraphView::MsgComando(), 0x20000, reinterpret_cast<LPARAM>(&otro));
    EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"El gráfico " + copia +
                                                     " no ha podido leer los datos guardados en \"OGF5.cgd\": esos "
                                                     "objetos se muestran vacíos."}));
    // Reading made no stream.
    EXPECT_TRUE(LeerObjeto(copia, "OGF5.cgd").empty());
    d->OnCloseDocument();
  }
}

}  // namespace
}  // namespace graficotest
