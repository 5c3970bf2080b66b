// The login: when the dialog shows and when the stored pair is taken silently, what confirming
// stores (the password only in protected form), the 20-character fields and the banner.
#include "dialogos_fixture.h"

#include "app/dlgconexion.h"
#include "app/resource.h"
#include "profile/secret.h"

#include <filesystem>
#include <optional>

namespace {

using namespace dialogos;
using namespace orv::app::perfil;

// The state in which a row leaves the stored password: absent, sealed with the current key,
// written as plain text, or sealed with a key that has since been replaced.
enum class Guardada { Nada, Protegida, EnClaro, DeOtroUsuario };

// One row of the login table: what the profile holds before the dialog runs and what must follow.
// passwordMostrada is null in the row that shows no dialog, where it is not read.
struct Caso {
  const char* nombre;
  const char* usuario;           // null: none stored
  Guardada password;             // the stored password "clave-7"
  std::optional<int> solicitar;  // Inicio\SolicitarUsuarioPassword, nullopt: not stored
  bool muestra;
  const char* passwordMostrada;  // the password field when it shows
};

// Of the nine rows only one passes silently: user "ana", a protected password and the asking value
// stored as 0. Changing any of the three brings the dialog up, and a missing asking value counts
// as asking.
TEST_F(DialogosTest, TheLoginShowsUnlessAUserAndAPasswordThatOpensAreStoredAndAskingIsOff) {
  const Caso casos[] = {
      {"perfil vacío, sin preguntar", nullptr, Guardada::Nada, 0, true, ""},
      {"perfil vacío", nullptr, Guardada::Nada, std::nullopt, true, ""},
      {"usuario y clave, sin preguntar", "ana", Guardada::Protegida, 0, false, nullptr},
      {"usuario y clave, preguntando", "ana", Guardada::Protegida, 1, true, "clave-7"},
      {"usuario y clave, valor por defecto", "ana", Guardada::Protegida, std::nullopt, true, "clave-7"},
      {"usuario sin clave", "ana", Guardada::Nada, 0, true, ""},
      {"clave en claro", "ana", Guardada::EnClaro, 0, true, ""},
      {"clave de otro usuario", "ana", Guardada::DeOtroUsuario, 0, true, ""},
      {"clave sin usuario", nullptr, Guardada::Protegida, 0, true, "clave-7"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A null key deletes the whole section. Both sections are emptied for each row, or a user,
    // password or asking value from the row before would decide this one.
    orv::AppProfile().WriteProfileString(kAcceso, nullptr, nullptr);
    orv::AppProfile().WriteProfileString(kInicio, nullptr, nullptr);
    if (c.usuario) EscribirTexto(kAcceso, kUsuario, c.usuario);
    std::string guardada;
    switch (c.password) {
      case Guardada::Nada: break;
      case Guardada::Protegida: guardada = orv::ProtectSecret("clave-7"); break;
      case Guardada::EnClaro: guardada = "clave-7"; break;
      // Sealed with a key that is not this user's any more: the key is replaced after it.
      case Guardada::DeOtroUsuario:
        guardada = orv::ProtectSecret("clave-7");
        // The order matters: the password is sealed first, then the key file goes, and the next
        // ProtectSecret call has to work with a new key. The sealed text keeps its protected form
        // but no longer opens.
        std::filesystem::remove(orv::ConfigDirectory() + "secret.key");
        ASSERT_FALSE(orv::ProtectSecret("").empty());
        ASSERT_TRUE(orv::IsProtectedSecretText(guardada));
        break;
    }
    // With Guardada::Nada the value is not written at all, which differs from storing the
    // protected form of an empty password.
    if (!guardada.empty()) EscribirTexto(kAcceso, kPassword, guardada.c_str());
    if (c.solicitar) EscribirEntero(kInicio, kSolicitarUsuarioPassword, *c.solicitar);

    // Forgets the dialogs of earlier rows, so the count below is this row's alone.
    ui_.ClearDialogs();
    CDlgConexion dlg;
    if (c.muestra) {
      // The handler runs inside Ejecutar below, while the row and the dialog still exist, so
      // capturing by reference holds. It has to press a button, as that is what ends the modal
      // loop.
      ui_.OnDialog([&](CDialog& d) {
        EXPECT_EQ(Texto(d, IDC_CONEXION_USUARIO), c.usuario ? c.usuario : "");
        EXPECT_EQ(Texto(d, IDC_CONEXION_PASSWORD), c.passwordMostrada);
        input::Click(Control(d, IDCANCEL));
      });
    }
    const int resultado = dlg.Ejecutar();
    EXPECT_EQ(ui_.Dialogs().size(), c.muestra ? 1u : 0u);
    if (c.muestra) {
      // "Sin conexión" stores nothing and keeps no password.
      EXPECT_EQ(resultado, IDCANCEL);
      EXPECT_EQ(dlg.GetPassword(), "");
      // A password that is in plain text or does not open shows as an empty field, yet cancelling
      // leaves the stored text exactly as it was.
      EXPECT_EQ(LeerTexto(kAcceso, kPassword), guardada.c_str());
      EXPECT_EQ(LeerTexto(kAcceso, kUsuario), c.usuario ? c.usuario : "");
    } else {
      EXPECT_EQ(resultado, IDOK);
      EXPECT_EQ(dlg.GetUsuario(), c.usuario);
      EXPECT_EQ(dlg.GetPassword(), "clave-7");
      // After a silent login the dialog object still holds the password in the clear until this
      // call empties it.
      dlg.OlvidarPassword();
      EXPECT_EQ(dlg.GetPassword(), "");
    }
  }
}

TEST_F(DialogosTest, ConfirmingStoresTheUserAndThePasswordOnlyProtected) {
  struct Entrada {
    const char* usuario;
    const char* password;
  };
  // The rows cover an ordinary pair, an empty password, which is stored in protected form like the
  // others, and text outside ASCII, which must come back unchanged.
  const Entrada entradas[] = {{"luis", "s3creta"}, {"marta", ""}, {"Íñigo", "contraseña"}};
  for (const Entrada& e : entradas) {
    SCOPED_TRACE(e.usuario);
    CDlgConexion dlg;
    ui_.OnDialog([&](CDialog& d) {
      input::Fill(Control(d, IDC_CONEXION_USUARIO), e.usuario);
      input::Fill(Control(d, IDC_CONEXION_PASSWORD), e.password);
      input::Click(Control(d, IDOK));
    });
    ASSERT_EQ(dlg.Ejecutar(), IDOK);
    EXPECT_EQ(dlg.GetUsuario(), e.usuario);
    EXPECT_EQ(dlg.GetPassword(), e.password);
    EXPECT_EQ(LeerTexto(kAcceso, kUsuario), e.usuario);
    const CString guardada = LeerTexto(kAcceso, kPassword);
    ASSERT_TRUE(orv::IsProtectedSecretText(guardada.View())) << guardada;
    const std::optional<std::string> abierta = orv::UnprotectSecret(guardada.View());
    ASSERT_TRUE(abierta.has_value());
    EXPECT_EQ(*abierta, e.password);
    // Empty text is contained in any text, so the search would say nothing for marta's row.
    if (*e.password) {
      EXPECT_EQ(guardada.Find(e.password), -1);
    }
  }

  // With asking off the stored pair, the empty password too, is taken without a dialog.
  EscribirEntero(kInicio, kSolicitarUsuarioPassword, 0);
  ui_.ClearDialogs();
  // A new dialog object, so the pair it returns can come only from the profile.
  CDlgConexion dlg;
  EXPECT_EQ(dlg.Ejecutar(), IDOK);
  EXPECT_TRUE(ui_.Dialogs().empty());
  // Each confirmation replaced the pair before it, so the last row's is the one left.
  EXPECT_EQ(dlg.GetUsuario(), "Íñigo");
  EXPECT_EQ(dlg.GetPassword(), "contraseña");
}

// Asked after the server refused the stored pair: shown with asking off too, the stored user filled
// in and the password field empty (the stored one is the refused one); "Sin conexión" stores
// nothing, "Conectar" stores the new pair, protected.
TEST_F(DialogosTest, AskedAfterARefusalItShowsWhateverTheProfileSaysWithoutTheStoredPassword) {
  EscribirEntero(kInicio, kSolicitarUsuarioPassword, 0);
  EscribirTexto(kAcceso, kUsuario, "ana");
  const std::string guardada = orv::ProtectSecret("vieja");
  EscribirTexto(kAcceso, kPassword, guardada.c_str());
  // Cancelling goes first because it must find "vieja" still stored; confirming then replaces it
  // with "nueva".
  for (const bool conectar : {false, true}) {
    SCOPED_TRACE(conectar);
    ui_.ClearDialogs();
    CDlgConexion dlg;
    ui_.OnDialog([&](CDialog& d) {
      EXPECT_EQ(Texto(d, IDC_CONEXION_USUARIO), "ana");
      EXPECT_EQ(Texto(d, IDC_CONEXION_PASSWORD), "");
      if (!conectar) {
        input::Click(Control(d, IDCANCEL));
        return;
      }
      input::Fill(Control(d, IDC_CONEXION_PASSWORD), "nueva");
      input::Click(Control(d, IDOK));
    });
    // Ejecutar would take this stored pair silently, since asking is 0 and the password opens;
    // Preguntar must show the dialog all the same.
    EXPECT_EQ(dlg.Preguntar(), conectar ? IDOK : IDCANCEL);
    EXPECT_EQ(ui_.Dialogs().size(), 1u);
    EXPECT_EQ(dlg.GetPassword(), conectar ? "nueva" : "");
    const std::optional<std::string> abierta = orv::UnprotectSecret(LeerTexto(kAcceso, kPassword).View());
    // The "?" stands in for a password that does not open, so that case matches neither expected
    // value.
    EXPECT_EQ(abierta.value_or("?"), conectar ? "nueva" : "vieja");
  }
}

TEST_F(DialogosTest, TheLoginFieldsTakeNoTwentyFirstCharacter) {
  CDlgConexion dlg;
  ui_.OnDialog([](CDialog& d) {
    EXPECT_EQ(d.GetDlgItem(IDC_CONEXION_PASSWORD)->GetStyle() & ES_PASSWORD, ES_PASSWORD);
    EXPECT_EQ(d.GetDlgItem(IDC_CONEXION_USUARIO)->GetStyle() & ES_PASSWORD, 0u);
    // Typed keys go to the control with the focus, so the focus is moved to each field before
    // typing. Fill is not used here because the limit is tested on typed input.
    d.GotoDlgCtrl(d.GetDlgItem(IDC_CONEXION_USUARIO));
    input::Type("abcdefghijklmnopqrstuvwxyz");
    // Of the 26 letters typed the first twenty, a to t, stay and u to z are dropped.
    EXPECT_EQ(Texto(d, IDC_CONEXION_USUARIO), "abcdefghijklmnopqrst");
    d.GotoDlgCtrl(d.GetDlgItem(IDC_CONEXION_PASSWORD));
    // Characters, not bytes: twenty "ñ" fit.
    input::Type("ñññññññññññññññññññññññññ");
    // In UTF-8 these twenty characters take 40 bytes, so a limit counted in bytes would have cut
    // the text at ten.
    EXPECT_EQ(Texto(d, IDC_CONEXION_PASSWORD), "ññññññññññññññññññññ");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(dlg.Ejecutar(), IDOK);
  // The profile must receive the same twenty characters that the fields showed.
  EXPECT_EQ(LeerTexto(kAcceso, kUsuario), "abcdefghijklmnopqrst");
  EXPECT_EQ(orv::UnprotectSecret(LeerTexto(kAcceso, kPassword).View()).value_or("?"), "ññññññññññññññññññññ");
}

TEST_F(DialogosTest, TheLoginDialogIsBuiltAsDescribedAndShowsItsBannerAcrossTheTop) {
  CDlgConexion dlg;
  ui_.OnDialog([](CDialog& d) {
    const orv::DialogTemplate* t = d.GetTemplate();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rect, CRect(0, 0, 220, 119));
    EXPECT_EQ(t->fontFace, "MS Sans Serif");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(Texto(d, IDC_CONEXION_ETIQUETA_USUARIO), "Usuario:");
    EXPECT_EQ(Texto(d, IDC_CONEXION_ETIQUETA_PASSWORD), "Contraseña:");
    EXPECT_EQ(Texto(d, IDOK), "Conectar");
    EXPECT_EQ(Texto(d, IDCANCEL), "Sin conexión");
    // GetDefID returns the button's id in the low word and a flag in the high word, so only the
    // low word is compared.
    EXPECT_EQ(LOWORD(d.GetDefID()), IDOK);

    const QImage banner = orv::FindBitmapImage(IDB_BANNER_CONEXION);
    EXPECT_EQ(banner.size(), QSize(400, 51));
    // The banner spans the width above the fields: its deep blue at the left, no dialog grey
    // anywhere along its top row.
    const QImage imagen = ImagenCliente(d);
    const CRect usuario = RectControl(d, IDC_CONEXION_USUARIO);
    // Height of the banner once its 400 by 51 picture is scaled to the client width: a client 330
    // pixels wide gives 51 * 330 / 400 = 42.
    const int alto = 51 * imagen.width() / 400;
    EXPECT_LT(alto, usuario.top);
    const QColor izquierda = imagen.pixelColor(3, alto / 3);
    // In a grey, red and blue are nearly equal, so a lead of more than 30 for blue tells the
    // banner from the dialog background.
    EXPECT_GT(izquierda.blue(), izquierda.red() + 30);
    // The background colour is sampled near the bottom edge instead of being written as a
    // constant, so the check follows whatever grey the dialog is drawn with.
    const QColor fondo = imagen.pixelColor(imagen.width() / 2, imagen.height() - 3);
    int grises = 0;
    // Counts background pixels along row 1. A banner drawn at its own width in a wider client
    // would leave some at the right, so the count must be 0.
    for (int x = 0; x < imagen.width(); ++x) grises += imagen.pixelColor(x, 1) == fondo ? 1 : 0;
    EXPECT_EQ(grises, 0);
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(dlg.Ejecutar(), IDCANCEL);
  EXPECT_EQ(ui_.Dialogs().at(0).caption, "Conexión");
}

}  // namespace
