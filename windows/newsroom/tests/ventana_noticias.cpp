// The news window under test (see ventana_noticias.h).
#include "ventana_noticias.h"

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/docview/mdi.h"

namespace newstest {

namespace {
constexpr UINT IDR_PRUEBA_PRINCIPAL = 7601;
constexpr UINT IDR_PRUEBA_NOTICIAS = 7602;

class CAppNoticias : public CWinApp {
public:
  CAppNoticias() : CWinApp("PruebasNoticias") {}
};
}  // namespace

// Only event 6 with a payload is kept, its text copied into consultas; other events are dropped
// without a trace. The answer is 0 in every case, so a test learns about queries from the vector
// and not from the return value.
int CServidorFalso::SubirEvento(int nEvento, LPARAM, void* p) {
  if (nEvento == 6 && p) consultas.emplace_back(static_cast<const char*>(p));
  return 0;
}

int CServidorFalso::RegistrarSimbolo(st_registrar_simbolo registro, int) {
  registrados.emplace_back(registro.GetCodigo().GetString());
  return 0;
}

// Both records are static because the template creates the frame through its runtime class, and
// tests read them without holding a frame. They outlive a test, so SetUp resets them.
IMPLEMENT_DYNCREATE(CMarcoNoticiasPrueba, CChildFrameNoticias)
std::vector<std::pair<UINT, int>> CMarcoNoticiasPrueba::s_vistas;
int CMarcoNoticiasPrueba::s_activaciones = 0;

void CMarcoNoticiasPrueba::OnVerNoticia(UINT id, int row) {
  // Noted before the base class runs, so the request is on record whatever the base then does with
  // the story.
  s_vistas.emplace_back(id, row);
  CChildFrameNoticias::OnVerNoticia(id, row);
}

void CMarcoNoticiasPrueba::ActivateFrame(int nCmdShow) {
  ++s_activaciones;
  CChildFrameNoticias::ActivateFrame(nCmdShow);
}

// The template builds this document with no arguments, so the server reaches it through the static
// s_servidor, which must be set before Abrir.
IMPLEMENT_DYNCREATE(CDocumentoNoticiasPrueba, CDocumentoNoticias)
CObjectYrb* CDocumentoNoticiasPrueba::s_servidor = nullptr;

BOOL CDocumentoNoticiasPrueba::OnNewDocument() {
  SetObjectYrb(s_servidor);
  return CDocumentoNoticias::OnNewDocument();
}

BOOL CDocumentoNoticiasPrueba::OnOpenDocument(const char* lpszPathName) {
  SetObjectYrb(s_servidor);
  return CDocumentoNoticias::OnOpenDocument(lpszPathName);
}

tagNoticia Noticia(int id, const char* fecha, const char* hora, const char* titular, const char* prioridad,
                   const char* empresa, const char* agencia) {
  tagNoticia n;
  n.Completa = 1;
  n.Agencia = agencia;
  n.Id = id;
  // Id and IdTexto must agree: the list reports the number, while Registro writes the text.
  n.IdTexto.Format("%d", id);
  n.Fecha = fecha;
  n.Hora = hora;
  n.Tipo = "ECO";
  n.Region = "Madrid";
  n.Idioma = "ES";
  n.Empresa = empresa;
  n.Prioridad = prioridad;
  n.Titular = titular;
  return n;
}

// Ten fields, each closed by the separator, then the headline with none after it. With | for the
// separator, Noticia(21, "30/12/2025", "10:00", "Uno") gives
// 21|30/12/2025|10:00|ECO|Madrid|ES|TEF|N|||Uno. Empty extras still take their place, and the
// agency is left out because NewNoticia receives it as a separate argument.
CString Registro(const tagNoticia& n) {
  CString r;
  for (const CString* campo : {&n.IdTexto, &n.Fecha, &n.Hora, &n.Tipo, &n.Region, &n.Idioma, &n.Empresa,
                               &n.Prioridad, &n.Extra1, &n.Extra2}) {
    r += *campo;
    r += SEPARADOR_NOTICIA;
  }
  return r + n.Titular;
}

void VentanaNoticias::SetUp() {
  AppFolders::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so it has to be checked
  // here before going on.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(orv::EnsureQtApp());
  orv::Resources("newsroom_tests")
      .AddStrings({{IDR_PRUEBA_PRINCIPAL, "Pruebas"},
                   {IDR_PRUEBA_NOTICIAS, "\nNoticias\nNoticias\nArchivos de noticias (*.not)\n.not\nPruebas.Noticias\nNoticias"}})
      .AddMenu(IDR_PRUEBA_PRINCIPAL,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}})
      .AddMenu(IDR_PRUEBA_NOTICIAS,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
  app_ = std::make_unique<CAppNoticias>();
  plantilla_ = new CMultiDocTemplate(IDR_PRUEBA_NOTICIAS, RUNTIME_CLASS(CDocumentoNoticiasPrueba),
                                     RUNTIME_CLASS(CMarcoNoticiasPrueba), RUNTIME_CLASS(CVistaContenedor));
  app_->AddDocTemplate(plantilla_);
  auto* principal = new CMDIFrameWnd;
  ASSERT_TRUE(principal->LoadFrame(IDR_PRUEBA_PRINCIPAL));
  app_->m_pMainWnd = principal;
  principal->MoveWindow(0, 0, 900, 640);
  principal->ShowWindow(SW_SHOW);
  CDocumentoNoticiasPrueba::s_servidor = &servidor_;
  CMarcoNoticiasPrueba::s_vistas.clear();
  CMarcoNoticiasPrueba::s_activaciones = 0;
}

// Documents close while the application and main window still exist, and messages left by the
// closing are served before the application goes. The server link is cleared last, once no
// document can need it. app_ is null when SetUp stopped early.
void VentanaNoticias::TearDown() {
  if (app_) {
    app_->CloseAllDocuments(FALSE);
    if (CWnd* w = app_->m_pMainWnd; w && w->GetSafeHwnd()) w->DestroyWindow();
  }
  orv::PumpPendingMessages();
  // A quit message left in the thread's queue would end the message loop of the next test, so each
  // one is taken out.
  MSG m;
  while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app_.reset();
  CDocumentoNoticiasPrueba::s_servidor = nullptr;
  AppFolders::TearDown();
}

// A null path asks the template for a new document, which goes through OnNewDocument. The queue is
// served before returning, so callers find the posted work of the opening done.
CDocumentoNoticiasPrueba* VentanaNoticias::Abrir() {
  doc_ = dynamic_cast<CDocumentoNoticiasPrueba*>(plantilla_->OpenDocumentFile(nullptr, TRUE));
  orv::PumpPendingMessages();
  return doc_;
}

CMarcoNoticiasPrueba* VentanaNoticias::Marco() const {
  return doc_ ? dynamic_cast<CMarcoNoticiasPrueba*>(doc_->GetFrameNoticias()) : nullptr;
}

CVistaContenedor* VentanaNoticias::Pagina(int i) const {
  CMarcoNoticiasPrueba* marco = Marco();
  return marco ? dynamic_cast<CVistaContenedor*>(marco->GetContenedor()->GetPage(i)) : nullptr;
}

// Marco, Pagina and Lista pass a null along at each step, so a test can assert on the final
// pointer alone.
CGridNoticias* VentanaNoticias::Lista(int i) const {
  CVistaContenedor* pagina = Pagina(i);
  CViewNoticias* vista = pagina ? pagina->GetViewNoticias() : nullptr;
  return vista ? vista->GetGrid() : nullptr;
}

std::vector<int> VentanaNoticias::Ids(const CGridNoticias& lista) {
  std::vector<int> ids;
  for (long r = 0; r < lista.GetNumberRows(); ++r) ids.push_back(lista.GetIdNoticia(r));
  return ids;
}

}  // namespace newstest
