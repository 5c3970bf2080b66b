// The news window's scene of uidemo: a main frame with the news window maximised in it, the tabs
// of two agencies, a dozen headlines of the second (one urgent, in red) sorted newest first, a few
// of the first, and the top headline's story in the lower pane from an HTML text of the scene.
#include "scenes.h"

#include "newsroom/childframenoticias.h"
#include "newsroom/contenedorpestanas.h"
#include "newsroom/documentonoticias.h"
#include "newsroom/gridnoticias.h"
#include "newsroom/viewnoticias.h"
#include "newsroom/vistacontenedor.h"
#include "ui/core/msgloop.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

namespace uidemo {
namespace {

// Shows one news window filled from static tables and either saves its picture or leaves it
// running. RunNewsScene registers the strings and menus, opens a document through a template built
// on those resource ids, and takes the first two tabs of its window as agency pages. Llenar turns
// each table row into a message with Noticia and adds it to a page. Esperar then keeps the Qt
// events and the window messages moving before SavePictures takes the frame.
constexpr UINT IDR_NOTICIAS_PRINCIPAL = 9301;
constexpr UINT IDR_NOTICIAS_VENTANA = 9302;

// Rows need not be in time order: in kKov, 4104 of the 13th follows 4103 of the 14th, which gives
// the list something to sort.
struct Titular {
  int id;
  const char* fecha;
  const char* hora;
  const char* titular;
  const char* empresa;
  const char* prioridad;
};

// The second agency's headlines, in the order they arrive.
const Titular kKov[] = {
    {4101, "14/03/2026", "07:45", "Las bolsas asiáticas cierran con ganancias moderadas", "", "N"},
    {4102, "14/03/2026", "08:02", "El Tesoro coloca 4.500 millones en letras a 12 meses", "", "N"},
    {4103, "14/03/2026", "08:15", "La eléctrica eleva un 6% su beneficio trimestral", "ELE", "N"},
    {4104, "13/03/2026", "17:40", "El índice cierra la semana con una subida del 1,8%", "", "N"},
    {4105, "14/03/2026", "08:31", "Suspendida la cotización de la constructora a la espera de un hecho relevante", "FER", "U"},
    {4106, "14/03/2026", "08:20", "La operadora cierra la venta de sus torres de telefonía", "TEF", "N"},
    {4107, "13/03/2026", "16:05", "El crudo Brent sube por encima de los 84 dólares", "", "N"},
    {4108, "14/03/2026", "08:27", "El banco amplía su programa de recompra de acciones", "SAN", "N"},
    {4109, "13/03/2026", "12:30", "La inflación de la zona euro se modera al 2,1%", "", "N"},
    {4110, "14/03/2026", "08:09", "La aseguradora nombra nuevo consejero delegado", "MAP", "N"},
    {4111, "13/03/2026", "09:55", "La textil abre nueve tiendas en Asia", "ITX", "N"},
    {4112, "14/03/2026", "08:24", "El euro se mantiene estable frente al dólar", "", "N"},
};

const Titular kCentral[] = {
    {2201, "14/03/2026", "08:00", "Apertura: el mercado abre plano", "", "N"},
    {2202, "14/03/2026", "08:12", "La banca lidera las subidas de la primera hora", "BBVA", "N"},
};

// The text matches row 4105 of kKov, which at 08:31 on the 14th is the newest there and so sorts
// to the top. Nothing links the two, so change them together.
const char kHistoria[] =
    "<html><head><title>Suspendida la cotización</title></head><body>"
    "<h3>Suspendida la cotización de la constructora a la espera de un hecho relevante</h3>"
    "<p><b>KOV</b> &middot; 14/03/2026 08:31 GMT &middot; FER &middot; ECO &middot; Madrid</p>"
    "<p>El supervisor ha suspendido cautelarmente la negociación de las acciones de la constructora "
    "mientras la compañía difunde una información que puede afectar a su cotización.</p>"
    "<p>La negociación se reanudará una vez publicado el hecho relevante.</p></body></html>";

// Type, region and language are the same for every row, while the agency comes from the caller.
tagNoticia Noticia(const Titular& t, const char* agencia) {
  tagNoticia n;
  n.Completa = 1;
  n.Agencia = agencia;
  n.Id = t.id;
  n.IdTexto.Format("%d", t.id);
  n.Fecha = t.fecha;
  n.Hora = t.hora;
  n.Tipo = "ECO";
  n.Region = "Madrid";
  n.Idioma = "ES";
  n.Empresa = t.empresa;
  n.Prioridad = t.prioridad;
  n.Titular = t.titular;
  return n;
}

// Lists the headlines on a page and ends its query (the list sorts newest first).
template <std::size_t N>
void Llenar(CVistaContenedor* pagina, const Titular (&titulares)[N]) {
  // A failed cast in RunNewsScene arrives here as null, and the page is then left unfilled without
  // an error.
  CViewNoticias* vista = pagina ? pagina->GetViewNoticias() : nullptr;
  if (!vista || !vista->GetGrid()) return;
  for (const Titular& t : titulares) vista->AddNoticia(Noticia(t, pagina->GetAgencia().Codigo));
  vista->GetGrid()->ConsultaTerminada();
  vista->SetConsultaTerminada(1);
}

// Each turn gives Qt at most 20 ms and ends early when nothing is pending, so the wait may run
// slightly past ms. The steady clock keeps it unaffected by changes to the system time.
void Esperar(int ms) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < fin) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    orv::PumpPendingMessages();
  }
}

}  // namespace

int RunNewsScene(const char* screenshot, CWinApp& app) {
  // The second string follows the MFC document-template layout of seven fields split by line
  // feeds; the first, the window title, is empty here.
  orv::Resources("uidemo")
      .AddStrings({{IDR_NOTICIAS_PRINCIPAL, "Noticias"},
                   {IDR_NOTICIAS_VENTANA, "\nNoticias\nNoticias\nArchivos de noticias (*.not)\n.not\nDemo.Noticias\nNoticias"}})
      .AddMenu(IDR_NOTICIAS_PRINCIPAL,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_APP_EXIT, "&Salir")})}})
      .AddMenu(IDR_NOTICIAS_VENTANA,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
  auto* plantilla = new CMultiDocTemplate(IDR_NOTICIAS_VENTANA, RUNTIME_CLASS(CDocumentoNoticias),
                                          RUNTIME_CLASS(CChildFrameNoticias), RUNTIME_CLASS(CVistaContenedor));
  app.AddDocTemplate(plantilla);
  auto* principal = new CMDIFrameWnd;
  if (!principal->LoadFrame(IDR_NOTICIAS_PRINCIPAL)) {
    std::fprintf(stderr, "uidemo: no se pudo crear el marco\n");
    return 1;
  }
  // The document window opens inside the application's main window, so this must be set before
  // OpenDocumentFile.
  app.m_pMainWnd = principal;
  principal->MoveWindow(40, 40, 900, 620);
  principal->ShowWindow(SW_SHOW);
  // A null path asks for a new, untitled document. If that fails, doc and then marco are null, and
  // the check below ends the scene.
  auto* doc = dynamic_cast<CDocumentoNoticias*>(plantilla->OpenDocumentFile(nullptr, TRUE));
  CChildFrameNoticias* marco = doc ? doc->GetFrameNoticias() : nullptr;
  // Pages 0 and 1 are used below and must come with the window, as nothing here adds them.
  if (!marco || marco->GetContenedor()->GetPageCount() < 2) {
    std::fprintf(stderr, "uidemo: no se pudo abrir la ventana de noticias\n");
    return 1;
  }
  marco->MDIMaximize();
  CContenedorPestanas* tabs = marco->GetContenedor();
  auto* central = dynamic_cast<CVistaContenedor*>(tabs->GetPage(0));
  auto* kov = dynamic_cast<CVistaContenedor*>(tabs->GetPage(1));
  Llenar(central, kCentral);
  Llenar(kov, kKov);
  if (kov && kov->GetViewHtml()) kov->GetViewHtml()->LoadFromString(kHistoria);
  tabs->SetActivePageIndex(1);
  Esperar(400);

  if (screenshot != nullptr) {
    const bool ok = SavePictures({principal->m_hWnd}, screenshot);
    // The picture is already taken, so the windows can go. The result is tested only after this,
    // so a failed save goes through the same teardown.
    app.CloseAllDocuments(FALSE);
    principal->DestroyWindow();
    orv::PumpPendingMessages();
    if (!ok) {
      std::fprintf(stderr, "uidemo: no se pudo escribir %s\n", screenshot);
      return 1;
    }
    std::printf("%s\n", screenshot);
    return 0;
  }
  return app.Run();
}

}  // namespace uidemo
