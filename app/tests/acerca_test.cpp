// The about box: the credits markup as a golden text, the version line, the edition label with
// and without a partner, and the dialog the About command shows (its texts, its list, the credits
// window over its picture). Help as a table: the file opened by the desktop or not, the question
// with the path, Yes going to the web help; the main frame's help commands reach it. The printer
// set-up command runs the set-up dialog.
#include "entorno_app.h"

#include "app/ajustes.h"
#include "app/ayuda.h"
#include "app/dlgacercade.h"
#include "app/flowdoc2.h"
#include "app/resource.h"
#include "ui/core/shell.h"
#include "ui/docview/frameids.h"
#include "utilkit/version.h"

#include <string>
#include <vector>

namespace orv::test {
namespace {

using namespace orv::app::acerca;

// The comparison is exact, spaces and breaks included, so a change to the markup has to be
// repeated here. The product name appears twice, as the heading and as the mail's subject, and the
// support address shows only inside the link behind the manufacturer's line.
TEST(AcercaDe, ElMarcadoDeLosCreditos) {
  DatosCreditos d;
  d.producto = "Orvantis";
  d.version = "2.0";
  d.fabricante = "Copyright (C) 2026 Kov";
  d.correoSoporte = "soporte@orvantis.example";
  d.web = "https://orvantis.example/";
  d.staff = {"Equipo de desarrollo de Orvantis"};
  // Two names show how the list repeats: each one, the last included, is followed by its own pair
  // of breaks.
  d.colaboradores = {"Usuarios de las versiones de prueba", "Otros"};
  d.cierre1 = "Uno.";
  d.cierre2 = "Dos.";
  EXPECT_EQ(MarkupCreditos(d),
            "<br><font size=\"24\" face=\"arial\" color=\"0,0,0\">Orvantis</font><br>"
            "<font size=\"14\" face=\"Courier New\" color=\"209,180,50\">VERSION 2.0</font><p>"
            "<a href=\"mailto:soporte@orvantis.example?subject=Orvantis\" style=\"b\"><font style=\"u\">"
            "Copyright (C) 2026 Kov</font></a><p>"
            "<vspace size=\"5\"><font color=\"250,150,18\"><font style=\"bi\">web:   </font><font style=\"u\">"
            "<a href=\"https://orvantis.example/\" color=\"255,200,100\">https://orvantis.example/</a></font><br>"
            "</font>"
            "<font color=\"0,0,0\" face=\"arial\"><vspace size=\"10\"><br>"
            "<font color=\"34,160,236\">Staff (En orden alfabético)</font><br><br>"
            "Equipo de desarrollo de Orvantis<br><br>"
            "<br><font color=\"0,0,255\">Colaboraciones</font><br><br><br>"
            "Usuarios de las versiones de prueba<br><br>Otros<br><br>"
            "<br>Uno.<br><br>Dos.</font>");
}

TEST(AcercaDe, LosDatosDeLaVersionDelPrograma) {
  const DatosCreditos d = DatosCreditosPrograma();
  const orv::VersionNumbers v = orv::ProgramVersion();
  EXPECT_EQ(d.producto, "Orvantis");
  // The credits carry only major and minor, joined by a point, unlike the dialog's version line,
  // which takes the whole product version.
  EXPECT_EQ(d.version, (std::to_string(v.major) + "." + std::to_string(v.minor)).c_str());
  EXPECT_EQ(d.fabricante, CVersionApp().GetAppCopyright());
  EXPECT_EQ(d.web, orv::app::ajustes::kUrlFabricante);
  EXPECT_EQ(d.staff, std::vector<CString>{"Equipo de desarrollo de Orvantis"});
  EXPECT_EQ(d.colaboradores, std::vector<CString>{"Usuarios de las versiones de prueba"});
}

TEST(AcercaDe, LaLineaDeVersionLlevaPuntos) {
  // Commas become points, so "2,6,1,17" reads 2.6.1.17. A text that already has points stays as it
  // is, and an empty one leaves the label alone.
  const std::pair<const char*, const char*> casos[] = {
      {"2,0,0,0", "Versión: 2.0.0.0"}, {"2,6,1,17", "Versión: 2.6.1.17"}, {"3.1", "Versión: 3.1"}, {"", "Versión: "}};
  for (const auto& [version, linea] : casos) EXPECT_EQ(LineaVersion(version), linea) << version;
}

TEST(AcercaDe, LaEtiquetaDeEdicion) {
  // No partner gives an empty text rather than a label with nothing after "para"; the dialog test
  // below finds the template's own text in that case.
  EXPECT_EQ(TextoEdicion(""), "");
  EXPECT_EQ(TextoEdicion("Banco Uno"), "Edición para Banco Uno");
  // A percent sign in the name must come through as plain text, not be taken as a format.
  EXPECT_EQ(TextoEdicion("50%"), "Edición para 50%");
}

class AcercaDeVentana : public Marco {
protected:
  // The About command with a script that looks at the dialog.
  void Abrir(const std::function<void(CDlgAcercaDe&)>& mirar) {
    // The checks run inside the callback, so without this flag a command that opened no dialog
    // would pass. A dialog of another class also leaves it false, because the ASSERT returns from
    // the lambda before it is set.
    bool visto = false;
    driver_.OnDialog([&](CDialog& d) {
      auto* dlg = dynamic_cast<CDlgAcercaDe*>(&d);
      ASSERT_NE(dlg, nullptr);
      visto = true;
      mirar(*dlg);
      // Ends the modal dialog so that the SendMessage below can return.
      d.EndDialog(IDOK);
    });
    marco_->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
    EXPECT_TRUE(visto);
  }
};

TEST_F(AcercaDeVentana, ElDialogoMuestraLaVersionLaListaYLosCreditos) {
  Abrir([](CDlgAcercaDe& dlg) {
    CString texto;
    dlg.GetWindowText(texto);
    EXPECT_EQ(texto, "Acerca de ...");
    dlg.GetDlgItemText(IDC_ACERCA_VERSION, texto);
    EXPECT_EQ(texto, LineaVersion(CVersionApp().GetAppProductVersion()));
    // The expected text above comes from LineaVersion itself, so this checks separately that no
    // comma is left.
    EXPECT_EQ(texto.Find(','), -1);
    dlg.GetDlgItemText(IDC_ACERCA_EDICION, texto);
    EXPECT_EQ(texto, "Edición de Kov");  // no partner: the template's text
    const CVersionApp version;
    // Rows 0, 1 and 3 are compared below; row 2 is only counted.
    ASSERT_EQ(dlg.m_listaVersion.GetCount(), 4);
    CString linea;
    dlg.m_listaVersion.GetText(0, linea);
    EXPECT_EQ(linea, "Orvantis");
    dlg.m_listaVersion.GetText(1, linea);
    EXPECT_EQ(linea, version.GetAppVersion());
    dlg.m_listaVersion.GetText(3, linea);
    EXPECT_EQ(linea, version.GetAppFilepath());
    EXPECT_EQ(dlg.m_web.GetURL(), orv::app::ajustes::kUrlFabricante);

    // The credits cover their picture, in its key colour, moving every 40 ms.
    CRichTextWnd& creditos = dlg.m_creditos;
    ASSERT_NE(creditos.GetSafeHwnd(), nullptr);
    CRect rCreditos, rImagen;
    // Both rectangles are in screen coordinates, so they can be compared directly although the
    // windows may have different parents.
    creditos.GetWindowRect(&rCreditos);
    dlg.GetDlgItem(IDC_ACERCA_CREDITOS)->GetWindowRect(&rImagen);
    EXPECT_EQ(rCreditos, rImagen);
    EXPECT_EQ(rImagen.Width(), 385);
    EXPECT_EQ(rImagen.Height(), 175);
    EXPECT_EQ(creditos.m_nTick, 40);
    EXPECT_EQ(creditos.m_clrTransparente, RGB(51, 51, 51));
    EXPECT_EQ(creditos.m_bArrastrar, 1);
    EXPECT_EQ(creditos.GetText(), MarkupCreditos(DatosCreditosPrograma()));
    // An ASSERT, since the next lines index both entries. The links come in the order of the
    // markup: mail first, then web.
    ASSERT_EQ(creditos.GetDestinos().size(), 2u);
    EXPECT_EQ(creditos.GetDestinos()[0], "mailto:soporte@orvantis.example?subject=Orvantis");
    EXPECT_EQ(creditos.GetDestinos()[1], orv::app::ajustes::kUrlFabricante);
    EXPECT_GT(creditos.GetAltoContenido(), 175);  // taller than the window: it scrolls
  });
}

TEST_F(AcercaDeVentana, CerrarSeVeEnteroBajoLosCreditosYLosCreditosCabenEnElDialogo) {
  Abrir([](CDlgAcercaDe& dlg) {
    CRect cliente, creditos, cerrar;
    dlg.GetClientRect(&cliente);
    // GetClientRect answers relative to the dialog, with its origin at 0,0; the other rectangles
    // are in screen coordinates, so this one is converted before the comparisons.
    dlg.ClientToScreen(&cliente);
    dlg.m_creditos.GetWindowRect(&creditos);
    CWnd* boton = dlg.GetDlgItem(IDOK);
    ASSERT_NE(boton, nullptr);
    boton->GetWindowRect(&cerrar);
    CRect comun;
    EXPECT_FALSE(comun.IntersectRect(&creditos, &cerrar)) << "the credits cover part of «Cerrar»";
    // A rectangle's bottom edge is exclusive, so a button that starts exactly at creditos.bottom
    // touches the credits without overlapping them.
    EXPECT_GE(cerrar.top, creditos.bottom);
    for (const CRect& r : {creditos, cerrar}) {
      EXPECT_GE(r.left, cliente.left);
      EXPECT_GE(r.top, cliente.top);
      EXPECT_LE(r.right, cliente.right);
      EXPECT_LE(r.bottom, cliente.bottom);
    }
    // Nothing else of the dialog lies under the credits either.
    for (CWnd* hijo = dlg.GetWindow(GW_CHILD); hijo; hijo = hijo->GetWindow(GW_HWNDNEXT)) {
      // The credits window and the picture it covers overlap by design, so they are left out.
      if (hijo == &dlg.m_creditos || hijo->GetDlgCtrlID() == IDC_ACERCA_CREDITOS) continue;
      CRect r;
      hijo->GetWindowRect(&r);
      EXPECT_FALSE(comun.IntersectRect(&creditos, &r)) << "control " << hijo->GetDlgCtrlID();
    }
  });
}

TEST_F(AcercaDeVentana, ConSocioLaEdicionLoNombra) {
  // The settings file is written between closing the program and starting it again, so that the
  // new start finds the partner's name.
  Cerrar(app_);
  WriteFile(Dir("Datos/General/Config.ini"), "[Version]\r\nID=4\r\nNAME=Banco Uno\r\n");
  ASSERT_TRUE(app_.InitInstance());
  orv::PumpPendingMessages();
  // Abrir sends its command through marco_, which must point to the new run's frame, not the
  // closed one.
  marco_ = app_.GetMainFrame();
  Abrir([](CDlgAcercaDe& dlg) {
    CString texto;
    dlg.GetDlgItemText(IDC_ACERCA_EDICION, texto);
    EXPECT_EQ(texto, "Edición para Banco Uno");
  });
}

// ---- help ---------------------------------------------------------------------------------------------

class Ayuda : public Marco {
protected:
  void TearDown() override {
    // The opener's lambda holds this fixture's pointer, so it is removed before the fixture goes
    // away.
    orv::SetUrlOpener(nullptr);
    Marco::TearDown();
  }
  std::vector<std::string> abiertos_;
  void Abridor(bool acepta) {
    orv::SetUrlOpener([this, acepta](const std::string& url) {
      // The address is noted before the answer is given, so refused openings are listed too.
      abiertos_.push_back(url);
      return acepta;
    });
  }
};

TEST_F(Ayuda, TablaDeCasos) {
  const std::string ruta = Dir("Ayuda/AyudaOrvantis.chm");
  struct Caso {
    const char* nombre;
    bool archivo;    // the help file is there
    bool acepta;     // the desktop opens what it is given
    int respuesta;   // the answer to the question (0: no question expected)
    bool web;        // the web help is opened
  };
  // In the last row the opener refuses everything, the web address included, yet both attempts are
  // recorded: first the file, then the web help.
  const Caso casos[] = {
      {"el escritorio abre el archivo", true, true, 0, false},
      {"sin archivo, Si va a la web", false, true, IDYES, true},
      {"sin archivo, No no hace nada mas", false, true, IDNO, false},
      {"el escritorio no lo abre, Si va a la web", true, false, IDYES, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    if (c.archivo) WriteFile(ruta, "ayuda");
    else std::filesystem::remove(ruta);
    // The rows share one fixture, so what the previous row recorded is cleared before each.
    abiertos_.clear();
    driver_.Clear();
    Abridor(c.acepta);
    if (c.respuesta) driver_.Answer(c.respuesta);
    marco_->SendMessage(WM_COMMAND, ID_AYUDA, 0);
    if (c.respuesta) {
      ASSERT_EQ(driver_.Count(), 1u);
      EXPECT_EQ(driver_.LastText(), "No se pudo abrir el archivo \"" + ruta + "\" ¿ Desea ir a la ayuda en el web ?");
      // The low four bits of a message box type hold its set of buttons; the mask drops the icon
      // and default-button flags.
      EXPECT_EQ(driver_.History()[0].request.type & 0xF, static_cast<UINT>(MB_YESNO));
    } else {
      EXPECT_EQ(driver_.Count(), 0u);
    }
    std::vector<std::string> esperados;
    if (c.archivo) esperados.push_back("file://" + ruta);
    if (c.web) esperados.push_back(orv::app::ajustes::kUrlAyudaWeb);
    // Comparing the whole list also checks the order, and that a missing file is never handed to
    // the desktop.
    EXPECT_EQ(abiertos_, esperados);
  }
}

TEST_F(Ayuda, LasOrdenesDeAyudaDelMarcoLlevanALaMismaAyuda) {
  // Without the file every command must end in the question, which makes its path visible to the
  // test; answering No keeps the web help closed.
  std::filesystem::remove(Dir("Ayuda/AyudaOrvantis.chm"));
  Abridor(true);
  for (UINT id : {ID_AYUDA, ID_AYUDA_INDICE, ID_AYUDA_USO, ID_AYUDA_DEFECTO, ID_AYUDA_CONTEXTO}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Habilitada(id));
    driver_.Clear();
    driver_.Answer(IDNO);
    marco_->SendMessage(WM_COMMAND, id, 0);
    ASSERT_EQ(driver_.Count(), 1u);
    EXPECT_NE(driver_.LastText().find("AyudaOrvantis.chm\""), std::string::npos);
  }
  EXPECT_TRUE(abiertos_.empty());
}

TEST_F(Ayuda, LaComprobacionDeVersionDeLaAyudaNoArrancaNada) {
  // There is no help control to update on this platform: even with the updater in place, the
  // start-up's check opens nothing and asks nothing.
  WriteFile(Dir("Redist/hhupd.exe"), "#!/bin/sh\nexit 0\n");
  Abridor(true);
  app_.VerificarVersionAyuda();
  // Lets anything the check may have posted run before looking for its effects.
  orv::PumpPendingMessages();
  EXPECT_TRUE(abiertos_.empty());
  EXPECT_EQ(driver_.Count(), 0u);
}

TEST_F(Ayuda, LaRutaYLaPregunta) {
  // The folder comes with its closing slash, and the rest is appended to it.
  EXPECT_EQ(orv::app::RutaArchivoAyuda("/a/b/"), "/a/b/Ayuda/AyudaOrvantis.chm");
  EXPECT_EQ(orv::app::PreguntaAyudaWeb("/x y/z.chm"),
            "No se pudo abrir el archivo \"/x y/z.chm\" ¿ Desea ir a la ayuda en el web ?");
}

TEST_F(Ayuda, ConfigurarPaginaAbreLaConfiguracionDeLaImpresora) {
  EXPECT_TRUE(Habilitada(ID_FILE_PRINT_SETUP));
  driver_.OnCommonDialog([](CommonDialogRequest&) { return false; });
  marco_->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
  // The set-up may show as an ordinary dialog or as a common one; the sum accepts either, but
  // exactly one.
  EXPECT_EQ(driver_.Dialogs().size() + driver_.CommonDialogs().size(), 1u);
}

TEST(TextosError, LosCodigosDelDisenador) {
  EXPECT_EQ(orv::app::GetTextoError(100), "El proyecto no está cargado. Abralo desde Visual Basic.");
  EXPECT_EQ(orv::app::GetTextoError(105), "No se pudo guardar el documento.");
  // 101 lies between the two codes tested above and still gets the general text, so codes are
  // matched one by one, not by range.
  for (int otro : {0, 101, -1, 999}) EXPECT_EQ(orv::app::GetTextoError(otro), "Error") << otro;
}

}  // namespace
}  // namespace orv::test
