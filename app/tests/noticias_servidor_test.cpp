// The news window beside the real data server: the workstation starts livaro, which writes its
// sample news; a news window registers its agencies, queries them, lists the answer newest first
// once the end marker came, and loads the top story from the server's page service. An item file
// dropped into the server's news folder reaches every open news window at the folder's next scan.
#include "entorno_servidor.h"
#include "noticias_abiertas.h"

#include "app/noticias2.h"
#include "app/resource.h"
#include "charts/clientert.h"
#include "newsroom/contenedorpestanas.h"
#include "newsroom/gridnoticias.h"
#include "newsroom/viewnoticias.h"
#include "newsroom/vistacontenedor.h"
#include "ui/docview/doctempl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {
namespace {

using namespace orv::app::perfil;
using Reloj = std::chrono::steady_clock;


class NoticiasServidor : public ServidorReal {
protected:
  std::vector<CDocumentoNoticias2*> Abiertas() { return NoticiasAbiertas(app_); }
  CDocumentoNoticias2* Nueva() {
    app_.GetMainFrame()->SendMessage(WM_COMMAND, ID_CREAR_NOTICIAS, 0);
    orv::PumpPendingMessages();
    const auto docs = Abiertas();
    return docs.empty() ? nullptr : docs.back();
  }
  static CVistaContenedor* Pagina(CDocumentoNoticias* doc, int i) {
    return dynamic_cast<CVistaContenedor*>(doc->GetContenedor()->GetPage(i));
  }
  static CGridNoticias* Lista(CDocumentoNoticias* doc, int i) {
    CVistaContenedor* p = Pagina(doc, i);
    return p && p->GetViewNoticias() ? p->GetViewNoticias()->GetGrid() : nullptr;
  }
  void PedirEscaneo() {
    const auto servidor = bus_->Find("Livaro");
    ASSERT_TRUE(servidor.has_value());
    ::kill(static_cast<pid_t>(servidor->pid), SIGUSR1);
  }

  AppPrueba app_;
};

TEST_F(NoticiasServidor, SampleNewsAreQueriedListedNewestFirstAndTheTopStoryComesFromThePageService) {
  app_.soloAnotar.erase("conectar");
  ASSERT_TRUE(app_.InitInstance());
  orv::PumpPendingMessages();
  ASSERT_NE(app_.GetClienteRT(), nullptr);
  ASSERT_TRUE(app_.GetClienteRT()->IsConectado());
  // The server told its client where its story pages are, behind this start's secret; a port
  // fixed in the profile (another user's server may hold it) changes nothing.
  ASSERT_TRUE(Esperar(10000, [&] { return !app_.GetClienteRT()->GetDireccionPaginas().IsEmpty(); }));
  const std::string base(app_.GetClienteRT()->GetDireccionPaginas().View());
  ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
  ASSERT_EQ(base.find(":47311"), std::string::npos);
  EXPECT_EQ(ReadFile(Dir("Livaro/ServidorWeb.txt")), base + "\n");
  EscribirTexto("Noticias", "ServidorWeb", "http://127.0.0.1:47311");

  CDocumentoNoticias2* doc = Nueva();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetContenedor()->GetPageCount(), 2);
  // Both agencies' answers end with their marker; the sample news of each are listed.
  ASSERT_TRUE(Esperar(15000, [&] {
    for (int i = 0; i < 2; ++i) {
      CVistaContenedor* p = Pagina(doc, i);
      if (!p || !p->GetViewNoticias() || !p->GetViewNoticias()->GetConsultaTerminada()) return false;
    }
    return true;
  }));
  for (int i = 0; i < 2; ++i) {
    CGridNoticias* lista = Lista(doc, i);
    ASSERT_NE(lista, nullptr);
    ASSERT_GT(lista->GetNumberRows(), 1) << "agency " << i;
    // Newest first: the keys of the rows never grow downwards.
    for (long r = 1; r < lista->GetNumberRows(); ++r) {
      const ClaveNoticia* arriba = lista->GetClave(r - 1);
      const ClaveNoticia* abajo = lista->GetClave(r);
      ASSERT_TRUE(arriba && abajo);
      EXPECT_GE(*arriba, *abajo) << "agency " << i << " row " << r;
    }
  }

  // The active agency (KOV) shows its top story, whose page carries the headline as its title.
  CGridNoticias* kov = Lista(doc, 1);
  CString titular;
  kov->QuickGetText(2, 0, &titular);
  ASSERT_FALSE(titular.IsEmpty());
  CViewContenido* html = Pagina(doc, 1)->GetViewHtml();
  ASSERT_NE(html, nullptr);
  EXPECT_TRUE(Esperar(15000, [&] { return html->GetLocationName() == titular; }))
      << "title: " << html->GetLocationName().View() << " headline: " << titular.View();
  EXPECT_EQ(std::string(html->GetLocationURL().GetString()).rfind(base + "/web/asp/ConsultaNoticia.asp?Id=", 0), 0u);

  // A news item dropped into the server's folder reaches two open news windows at the next scan.
  CDocumentoNoticias2* otra = Nueva();
  ASSERT_NE(otra, nullptr);
  ASSERT_TRUE(Esperar(15000, [&] {
    CVistaContenedor* p = Pagina(otra, 1);
    return p && p->GetViewNoticias() && p->GetViewNoticias()->GetConsultaTerminada();
  }));
  const int antes = static_cast<int>(kov->GetNumberRows());
  {
    std::ofstream f(Dir("Livaro/Noticias/ultima-hora.txt"), std::ios::binary);
    f << "Agencia: 030311KOV.NEWS\nId: 987654\nFecha: 31/12/2026\nHora: 23:59\nTipo: ECO\nRegion: Madrid\n"
         "Idioma: ES\nEmpresa: 010001SAN\nPrioridad: N\nTitular: Cierre del ejercicio en el parqué\n\n"
         "El mercado cierra el año.\n";
  }
  PedirEscaneo();
  ASSERT_TRUE(Esperar(15000, [&] { return doc->IdRecibido(987654) && otra->IdRecibido(987654); }));
  EXPECT_EQ(kov->GetNumberRows(), antes + 1);
  CString arriba;
  kov->QuickGetText(2, 0, &arriba);
  EXPECT_STREQ(arriba, "Cierre del ejercicio en el parqué");
  EXPECT_STREQ(Lista(doc, 1)->QuickGetText(3, 0), "SAN");

  for (CDocumentoNoticias2* d : Abiertas()) d->SetModifiedFlag(FALSE);
  Cerrar(app_);
}

}  // namespace
}  // namespace orv::test
