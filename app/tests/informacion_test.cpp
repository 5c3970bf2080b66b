// The information page: the form body, which addresses may receive the credentials, the request a
// view makes for each, and the whole window against a server on 127.0.0.1 that receives the exact
// body; a new login's credentials reach a page opened after it.
#include "entorno_app.h"

#include "app/ajustes.h"
#include "app/informacion.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "profile/secret.h"
#include "testsupport/paginas_prueba.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"

#include <string>
#include <vector>

namespace orv::test {
namespace {

using namespace orv::app::informacion;

// Follows the user's name and password from the encoded form body to the request that a page makes
// with them. Two tables of cases check the encoding and the choice of addresses on their own. A
// view that records and cancels each navigation then shows what a page would send, without any
// network. The last tests run the frame's command against a local server and compare the received
// bytes, the open documents and the frame's window registry. That fixture sets the page address
// once the server has started and resets it at the end.
TEST(Informacion, ElCuerpoDelFormulario) {
  const struct {
    const char* usuario;
    const char* password;
    const char* cuerpo;
  } casos[] = {
      {"ana", "x", "User=ana&Pass=x"},
      {"a&b=c d", "pä ss", "User=a%26b%3Dc+d&Pass=p%C3%A4+ss"},
      {"", "", "User=&Pass="},
      {"~!+%", "*-._", "User=%7E%21%2B%25&Pass=*-._"},
      {"Ñandú", "línea\r\n", "User=%C3%91and%C3%BA&Pass=l%C3%ADnea%0D%0A"},
  };
  // The characters that separate fields are escaped inside a value, so "a&b=c d" stays one field
  // as a%26b%3Dc+d, with the space as a plus. Letters outside ASCII go as their UTF-8 bytes: "ä"
  // becomes %C3%A4.
  for (const auto& c : casos) EXPECT_EQ(CuerpoFormulario(c.usuario, c.password), c.cuerpo) << c.usuario;
}

TEST(Informacion, QueDireccionesRecibenLasCredenciales) {
  const std::pair<const char*, bool> casos[] = {
      {"https://orvantis.example/kovinformacion/index.asp", true},
      {"HTTPS://orvantis.example/", true},
      {"http://orvantis.example/kovinformacion/index.asp", false},
      {"http://127.0.0.1:8080/a", true},
      {"http://127.1.2.3/a", true},
      {"http://localhost/a", true},
      {"http://[::1]:81/", true},
      {"http://127.0.0.1.orvantis.example/", false},
      {"http://128.0.0.1/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///tmp/x.html", false},
      {"", false},
      {"no es una direccion", false},
  };
  for (const auto& [url, admite] : casos) EXPECT_EQ(AdmiteCredenciales(url), admite) << url;
}

// A view that writes down what it is asked to load and loads nothing.
class VistaAnotada : public CHtmlView {
  // The frame creates the view from its runtime class, which needs this macro and its pair below
  // the class.
  DECLARE_DYNCREATE(VistaAnotada)
public:
  struct Peticion {
    std::string url;
    std::string datos;
    std::string cabeceras;
  };
  // The list is static because the frame, not the test, constructs the view. It outlives each
  // view, so a test must empty it before counting.
  static std::vector<Peticion>& Peticiones() {
    static std::vector<Peticion> p;
    return p;
  }
  void OnBeforeNavigate2(const char* url, DWORD, const char*, CByteArray& datos, const char* cabeceras,
                         BOOL* cancelar) override {
    // The headers may come as null, which a std::string cannot be built from, so null is recorded
    // as empty text.
    Peticion p{url, {}, cabeceras ? cabeceras : ""};
    for (INT_PTR i = 0; i < datos.GetSize(); ++i) p.datos += static_cast<char>(datos[i]);
    Peticiones().push_back(p);
    *cancelar = TRUE;
  }
};
IMPLEMENT_DYNCREATE(VistaAnotada, CHtmlView)

TEST(Informacion, UnaDireccionHttpDeOtraMaquinaNoRecibeCredenciales) {
  ASSERT_TRUE(orv::EnsureQtApp());
  auto* marco = new CFrameWnd;
  // A CFrameWnd deletes itself when its window is destroyed. This copy lets the end of the test
  // ask whether the frame still lives without touching the pointer.
  const auto vivo = marco->m_alive;
  CCreateContext contexto;
  contexto.m_pNewViewClass = RUNTIME_CLASS(VistaAnotada);
  ASSERT_TRUE(marco->Create(nullptr, "Vista", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0, 0, &contexto));
  // The view made from the context takes the first pane's identifier, which is how the test finds
  // it.
  auto* vista = DYNAMIC_DOWNCAST(VistaAnotada, marco->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(vista, nullptr);
  // Forgets whatever was recorded while the window was created, so that entries 0 and 1 are the
  // two calls below.
  VistaAnotada::Peticiones().clear();

  PedirPagina(*vista, "http://orvantis.example/kovinformacion/index.asp", "ana", "secreta");
  PedirPagina(*vista, "https://orvantis.example/kovinformacion/index.asp", "ana", "secreta");
  const auto& p = VistaAnotada::Peticiones();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].url, "http://orvantis.example/kovinformacion/index.asp");
  // The http page is still requested, but with an empty body and no password in its headers.
  EXPECT_EQ(p[0].datos, "");
  EXPECT_EQ(p[0].cabeceras.find("secreta"), std::string::npos);
  EXPECT_EQ(p[1].datos, "User=ana&Pass=secreta");
  EXPECT_NE(p[1].cabeceras.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  if (*vivo) marco->DestroyWindow();
  orv::PumpPendingMessages();
}

class PaginaInformacion : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    // The server has to be running before its base address goes into the page's URL.
    ASSERT_TRUE(servidor_.Iniciar());
    SetUrlPagina((servidor_.Base() + "/kovinformacion/index.asp").c_str());
  }
  void TearDown() override {
    // The address is kept outside the fixture and would otherwise go on naming a server that is
    // destroyed with it.
    SetUrlPagina("");
    Marco::TearDown();
  }
  static void Credenciales(const char* usuario, const char* password) {
    using namespace orv::app::perfil;
    EscribirTexto(kAcceso, kUsuario, usuario);
    // The password is stored protected, while the server must receive the plain one, so the tests
    // also cover the way back.
    EscribirTexto(kAcceso, kPassword, orv::ProtectSecret(password).c_str());
  }
  std::vector<CDocument*> Paginas() {
    std::vector<CDocument*> docs;
    CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_INFORMACION);
    // Without a template the position starts as null and the list stays empty. GetNextDoc advances
    // the position itself, hence the loop has no step.
    for (POSITION p = t ? t->GetFirstDocPosition() : nullptr; p;) docs.push_back(t->GetNextDoc(p));
    return docs;
  }

  ServidorPaginasPrueba servidor_{"Informacion "};
};

TEST_F(PaginaInformacion, ElServidorRecibeElCuerpoExactoYLaVentanaSeRegistra) {
  Credenciales("ana & co=1", "pässwörd &=x");
  ASSERT_TRUE(Habilitada(ID_INFORMACION));
  marco_->SendMessage(WM_COMMAND, ID_INFORMACION, 0);
  // The command returns before the request has necessarily arrived, so messages are pumped until
  // the server has a body or the limit runs out.
  ASSERT_TRUE(BombearHasta(10000, [&] { return !servidor_.cuerpos.empty(); }));
  ASSERT_EQ(servidor_.rutas.size(), 1u);
  EXPECT_EQ(servidor_.rutas[0], "/kovinformacion/index.asp");
  EXPECT_EQ(servidor_.metodos[0], "POST");
  EXPECT_EQ(servidor_.cuerpos[0], "User=ana+%26+co%3D1&Pass=p%C3%A4ssw%C3%B6rd+%26%3Dx");
  EXPECT_NE(servidor_.cabeceras[0].find("application/x-www-form-urlencoded"), std::string::npos);

  const std::vector<CDocument*> docs = Paginas();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0]->GetTitle(), orv::app::ajustes::kTituloServicioInformacion);
  CFrameWnd* marcoPagina = CHalvarinApp::GetFrameDocumento(docs[0]);
  ASSERT_NE(marcoPagina, nullptr);
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(marcoPagina));
  EXPECT_TRUE(Cajas().empty());

  // A new login: a page opened afterwards sends the new credentials, once.
  Credenciales("otro", "");
  marco_->SendMessage(WM_COMMAND, ID_INFORMACION, 0);
  ASSERT_TRUE(BombearHasta(10000, [&] { return servidor_.cuerpos.size() >= 2; }));
  EXPECT_EQ(servidor_.cuerpos[1], "User=otro&Pass=");
  orv::PumpPendingMessages();
  // Pumping once more before the exact count gives a repeated request the chance to show up.
  EXPECT_EQ(servidor_.cuerpos.size(), 2u);

  // Closing unregisters the window.
  docs[0]->OnCloseDocument();
  // The frame may already be destroyed here: its pointer serves just as the key to look up and
  // must not be dereferenced.
  EXPECT_FALSE(marco_->GetWksManager().EstaRegistrada(marcoPagina));
  EXPECT_EQ(Paginas().size(), 1u);
}

TEST_F(PaginaInformacion, SinCredencialesVanCamposVacios) {
  marco_->SendMessage(WM_COMMAND, ID_INFORMACION, 0);
  ASSERT_TRUE(BombearHasta(10000, [&] { return !servidor_.cuerpos.empty(); }));
  // Both fields are sent even with nothing to put in them, instead of being left out.
  EXPECT_EQ(servidor_.cuerpos[0], "User=&Pass=");
}

}  // namespace
}  // namespace orv::test
