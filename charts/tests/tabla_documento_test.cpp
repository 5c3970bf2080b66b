// A quote table kept in a chart document: the chart view's table requests write the grid into a
// stream of the document's "Files" storage under a name of the document's own, and read it back
// into another grid by that bare name.
#include "grafico_fixture.h"

#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "ui/core/wnd.h"

namespace graficotest {
namespace {

// A table object with its grid window on a host of its own.
struct Tabla {
  CWnd host;
  CTablaConTicks* tabla = nullptr;
  CListaTick* lista = nullptr;
  Tabla() {
    host.CreateEx(0, nullptr, "Tabla", WS_POPUP, 0, 0, 400, 300, nullptr, 0);
    tabla = new CTablaConTicks(nullptr, nullptr, nullptr);
    lista = new CListaTick(tabla, nullptr);
    tabla->m_pLista = lista;
    lista->SetModoSilencio(1);
    lista->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 280), &host, 123);
    tabla->Inicializate();
  }
  ~Tabla() {
    if (lista->GetSafeHwnd() != nullptr) lista->DestroyWindow();
    delete tabla;
    host.DestroyWindow();
  }
};

using TablaDocumento = GraficoTest;

TEST_F(TablaDocumento, ATableSavedByBareNameInTheChartDocumentReadsBackIntoAnotherGrid) {
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(GuardarComo(doc, App("tablas.cgd")));
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  ASSERT_NE(vista, nullptr);

  Tabla origen;
  origen.lista->SetColor1(0x123456);
  origen.lista->SetColorFondoCeldas(0x00EEDD);
  tagBLOQUE_OBJETO guardar;
  guardar.strNombre = "kov1.tmp";
  guardar.pObjeto = origen.lista;
  guardar.bNuevoNombre = 1;
  vista->SendMessage(CMultiGraphView::MsgComando(), 0x20001, reinterpret_cast<LPARAM>(&guardar));
  ASSERT_FALSE(guardar.strNombre.IsEmpty());
  EXPECT_NE(guardar.strNombre, "kov1.tmp") << "the document names the stream itself";

  Tabla destino;
  ASSERT_NE(destino.lista->GetColor1(), 0x123456u);
  tagBLOQUE_OBJETO abrir;
  abrir.strNombre = guardar.strNombre;
  abrir.pObjeto = destino.lista;
  vista->SendMessage(CMultiGraphView::MsgComando(), 0x20000, reinterpret_cast<LPARAM>(&abrir));
  EXPECT_EQ(destino.lista->GetColor1(), 0x123456u);
  EXPECT_EQ(destino.lista->GetColorFondoCeldas(), 0x00EEDDu);

  // A name the document does not hold reads nothing: the grid stays as it was.
  Tabla otra;
  const COLORREF antes = otra.lista->GetColor1();
  tagBLOQUE_OBJETO ausente;
  ausente.strNombre = "NoEsta";
  ausente.pObjeto = otra.lista;
  vista->SendMessage(CMultiGraphView::MsgComando(), 0x20000, reinterpret_cast<LPARAM>(&ausente));
  EXPECT_EQ(otra.lista->GetColor1(), antes);
  doc->OnCloseDocument();
}

}  // namespace
}  // namespace graficotest
