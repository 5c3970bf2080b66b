// The underlined letters of the menu bars: on every bar of the program (the main window's, a chart
// window's, a news or portfolio window's) each title has its own letter and no Alt accelerator
// takes it, so that Alt and the letter open that menu, with no document window, with a chart and
// with a quote table; the Alt accelerators still run their commands.
#include "entorno_app.h"

#include "app/resource.h"
#include "charts/multigraphview.h"
#include "charts/multigraphview_comandos.h"
#include "charts/tests/motorgrabador.h"
#include "ui/core/menu.h"
#include "ui/core/resources.h"
#include "ui/docview/doc.h"

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orv::test {
namespace {

constexpr LPARAM kAlt = 1L << 29;

// The letter after the first single '&' of a title, in capitals (0 for none).
char Letra(const CString& texto) {
  for (int i = 0; i + 1 < texto.GetLength(); ++i) {
    if (texto[i] != '&') continue;
    if (texto[i + 1] == '&') {
      ++i;
      continue;
    }
    const char c = texto[i + 1];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

// The letters that Alt alone with them runs a command of the table.
std::set<char> LetrasDeAceleradores(UINT tabla) {
  std::set<char> letras;
  if (const std::vector<ACCEL>* teclas = orv::FindAccelerators(tabla)) {
    for (const ACCEL& a : *teclas) {
      if ((a.fVirt & FALT) && !(a.fVirt & (FCONTROL | FSHIFT)) && a.key >= 'A' && a.key <= 'Z')
        letras.insert(static_cast<char>(a.key));
    }
  }
  return letras;
}

TEST(LetrasMenus, EveryTitleOfEveryBarHasALetterOfItsOwnThatNoAltAcceleratorTakes) {
  const std::set<char> principales = LetrasDeAceleradores(IDR_MAINFRAME);
  for (UINT id : {IDR_MAINFRAME, IDR_PLANTILLA_GRAFICO, IDR_PLANTILLA_NOTICIAS, IDR_PLANTILLA_CARTERA}) {
    const orv::MenuTemplate* barra = orv::FindMenu(id);
    ASSERT_NE(barra, nullptr) << id;
    std::set<char> ocupadas = principales;
    const std::set<char> propias = LetrasDeAceleradores(id);
    ocupadas.insert(propias.begin(), propias.end());
    std::map<char, std::string> vistas;
    for (const orv::MenuItemTemplate& titulo : barra->items) {
      const std::string texto(titulo.text.View());
      const char letra = Letra(titulo.text);
      ASSERT_NE(letra, 0) << texto << " of menu " << id << " has no letter";
      EXPECT_FALSE(ocupadas.count(letra)) << texto << " of menu " << id << ": Alt+" << letra << " is an accelerator";
      const auto [donde, nueva] = vistas.emplace(letra, texto);
      EXPECT_TRUE(nueva) << texto << " and " << donde->second << " of menu " << id << " share " << letra;
    }
  }
}

TEST(LetrasMenus, TheAltAcceleratorsKeepTheirCommands) {
  const std::vector<ACCEL>* teclas = orv::FindAccelerators(IDR_MAINFRAME);
  ASSERT_NE(teclas, nullptr);
  const std::pair<char, UINT> esperadas[] = {
      {'G', ID_NUEVO_GRAFICO},
      {'T', ID_ABRIR_TABLA},
      {'C', ID_ABRIR_CARTERA},
      {'N', ID_ABRIR_NOTICIAS},
      {'P', ID_POSICIONES},
      {'I', orv::vista::ID_INSERTAR_INDICADOR},
      {'E', orv::vista::ID_INSERTAR_ESTUDIO},
      {'S', orv::vista::ID_INSERTAR_SISTEMA},
  };
  for (const auto& [letra, orden] : esperadas) {
    EXPECT_THAT(*teclas,
                ::testing::Contains(::testing::AllOf(
                    ::testing::Field(&ACCEL::fVirt, static_cast<BYTE>(FVIRTKEY | FALT)),
                    ::testing::Field(&ACCEL::key, static_cast<WORD>(letra)), ::testing::Field(&ACCEL::cmd, orden))))
        << "Alt+" << letra;
  }
}

class LetrasEnElMarco : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    CMultiGraphView::SetFabricaMotor([](CMultiGraphView*) { return std::make_unique<CMotorGrabador>(); });
    usar_ = std::make_unique<orv::ScopedMenuDriver>(menus_);
  }
  void TearDown() override {
    usar_.reset();
    CMultiGraphView::SetFabricaMotor({});
    Marco::TearDown();
  }
  void Reposar() {
    orv::PumpPendingMessages();
    for (LONG n = 0; app_.OnIdle(n); ++n) {}
  }
  // The first item of a pop-up as it was shown.
  static std::string Primero(const std::vector<orv::MenuItemView>& items) {
    for (const orv::MenuItemView& v : items)
      if (!v.text.IsEmpty()) return v.text.GetString();
    return {};
  }
  // Alt and each title's letter, pressed in turn on the frame: the menu of that title opens, and
  // nothing else does.
  void CadaLetraAbreSuMenu(const char* donde) {
    marco_->SetActiveWindow();
    Reposar();
    const HMENU barra = marco_->GetMenuHandle();
    ASSERT_NE(barra, nullptr) << donde;
    for (int i = 0; i < ::GetMenuItemCount(barra); ++i) {
      CString titulo;
      CMenu::FromHandle(barra)->GetMenuString(static_cast<UINT>(i), titulo, MF_BYPOSITION);
      const char letra = Letra(titulo);
      ASSERT_NE(letra, 0) << donde << ": " << titulo.GetString();
      menus_.Clear();
      menus_.Leave(orv::MenuExit::Closed);
      marco_->PostMessage(WM_SYSKEYDOWN, static_cast<WPARAM>(letra), kAlt);
      marco_->PostMessage(WM_SYSCHAR, static_cast<WPARAM>(letra - 'A' + 'a'), kAlt);
      orv::PumpPendingMessages();
      ASSERT_EQ(menus_.Count(), 1u) << donde << ": Alt+" << letra << " does not open " << titulo.GetString();
      std::vector<orv::MenuItemView> propio = orv::SnapshotMenu(::GetSubMenu(barra, i));
      EXPECT_EQ(Primero(menus_.History()[0].items), Primero(propio))
          << donde << ": Alt+" << letra << " opens another menu than " << titulo.GetString();
      EXPECT_TRUE(menus_.History()[0].keyboard);
    }
  }

  orv::ScriptedMenuDriver menus_;
  std::unique_ptr<orv::ScopedMenuDriver> usar_;
};

TEST_F(LetrasEnElMarco, EachLetterOpensItsMenuWithNoDocumentWithAChartAndWithATable) {
  CadaLetraAbreSuMenu("sin documento");

  CView* grafico = marco_->NuevoGrafico(TRUE);
  ASSERT_NE(grafico, nullptr);
  CadaLetraAbreSuMenu("con un gráfico");
  grafico->GetDocument()->OnCloseDocument();
  Reposar();

  marco_->SendMessage(WM_COMMAND, ID_CREAR_TABLA, 0);  // a new chart window with a quote table
  Reposar();
  CMDIChildWnd* tabla = marco_->MDIGetActive();
  ASSERT_NE(tabla, nullptr);
  CadaLetraAbreSuMenu("con una tabla");
  tabla->GetActiveDocument()->OnCloseDocument();
  marco_->GetWksManager().SetModificado(FALSE);
  Reposar();
}

}  // namespace
}  // namespace orv::test
