// The news filter dialog off screen, worked by scripts of the modal driver: what it shows when it
// opens, what OK and Cancel write, a typed value that is none of the entries, and the company
// search ("...") confirmed and cancelled.
#include "newsroom/dlgfiltrosnoticias.h"

#include "newsroom/recursosnoticias.h"
#include "quotesheets/dlgbusquedasimbolos.h"
#include "quotesheets/valorcomunic.h"
#include "testsupport/app_folders.h"
#include "ui/controls/ctrlclass.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <vector>

namespace {

namespace input = orv::input;
using Textos = std::vector<std::string>;

// Runs the filter dialog through real modal calls: a test queues one handler per dialog it expects
// with ui_.OnDialog, then calls DoModal, and the scripted driver gives the dialogs to the handlers
// in the order they open. The fixture owns the strings and arrays the dialog works on through
// pointers, so a test reads the outcome from them once DoModal has returned. A press on "..."
// opens the search inside the click, so the second handler runs to its end before the first one
// continues. That nesting is why a check written after the click sees the list as the closed
// search left it.
class DlgFiltrosNoticiasTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    // A fatal failure here keeps the test body from running, so no dialog is built without a Qt
    // application.
    ASSERT_TRUE(orv::EnsureQtApp());
  }
  void TearDown() override {
    // Queued messages are delivered while the fixture is still whole; the base is torn down last,
    // the reverse of SetUp.
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // The dialog over the test's filters and company lists.
  void Preparar(CDlgFiltrosNoticias& dlg) {
    // The dialog gets addresses of fixture members, so this has to run before DoModal. SetFiltros
    // takes type, priority, language and region, while the screen shows language before priority.
    // The four pointers have the same type, so the compiler would not notice a swap.
    dlg.SetEmpresas(&codigos_, &nombres_);
    dlg.SetFiltros(&tipo_, &prioridad_, &idioma_, &region_);
  }
  // Replaces both lists and fills them in step: index i of the codes and index i of the names are
  // the same company.
  void Empresas(std::initializer_list<std::pair<const char*, const char*>> empresas) {
    codigos_.RemoveAll();
    nombres_.RemoveAll();
    for (const auto& [codigo, nombre] : empresas) {
      codigos_.Add(codigo);
      nombres_.Add(nombre);
    }
  }
  Textos Codigos() const { return Aplanar(codigos_); }
  Textos Nombres() const { return Aplanar(nombres_); }
  // Copies the elements into plain strings, so that two lists compare in one expectation and a
  // failure prints their contents.
  static Textos Aplanar(const CStringArray& a) {
    Textos v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.emplace_back(a[i].View());
    return v;
  }

  static CString Texto(CWnd& d, UINT id) {
    CString t;
    d.GetDlgItemText(static_cast<int>(id), t);
    return t;
  }
  // CB_GETCURSEL answers CB_ERR, which is -1, when the edit field holds a text without a selected
  // entry; the tests compare with that value.
  static int Seleccion(CWnd& d, UINT id) { return static_cast<int>(d.SendDlgItemMessage(static_cast<int>(id), CB_GETCURSEL)); }
  // The texts of the company list box, in the order it shows them.
  static Textos Lista(CWnd& d) {
    Textos v;
    const int n = static_cast<int>(d.SendDlgItemMessage(IDC_FN_EMPRESAS, LB_GETCOUNT));
    for (int i = 0; i < n; ++i) {
      const int largo = static_cast<int>(d.SendDlgItemMessage(IDC_FN_EMPRESAS, LB_GETTEXTLEN, i));
      // Four bytes for each unit of the reported length, the longest a UTF-8 character can be,
      // plus the terminator. A length of 10 gives 41 bytes, enough whether the list box counts
      // characters or bytes.
      std::string t(static_cast<std::size_t>(largo) * 4 + 1, '\0');
      d.SendDlgItemMessage(IDC_FN_EMPRESAS, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t.data()));
      // Cuts the string at the terminator. The unused zero bytes would otherwise count as part of
      // the std::string and no comparison with a literal would hold.
      t.resize(std::char_traits<char>::length(t.c_str()));
      v.push_back(t);
    }
    return v;
  }
  // The id must belong to a control of this dialog, because the result of GetDlgItem is used
  // directly. When the button opens another dialog, the call returns after that one has closed.
  static void Pulsar(CWnd& d, UINT id) { input::Click(d.GetDlgItem(static_cast<int>(id))->m_hWnd); }
  // Types a text into a combo's edit field.
  static void Escribir(CWnd& d, UINT id, const char* texto) {
    // Replaces the whole text in one step rather than key by key, so nothing of the earlier value
    // remains in the field.
    d.SetDlgItemText(static_cast<int>(id), texto);
  }

  CStringArray codigos_, nombres_;
  CString tipo_ = "TODOS", prioridad_ = "TODOS", idioma_ = "TODOS", region_;
  orv::ScriptedUiDriver ui_;

private:
  // Keeps a reference to ui_, so it must stay declared after it: members are built in order and
  // destroyed in reverse, and the driver then outlives its registration.
  orv::ScopedModalDriver usar_{ui_};
};

TEST_F(DlgFiltrosNoticiasTest, TheTemplateIsLaidOutAsTheDialogShowsIt) {
  const orv::DialogTemplate* t = orv::FindDialog(IDD_FILTROS_NOTICIAS);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->caption, "Filtrado de Noticias");
  EXPECT_EQ(t->rect, CRect(0, 0, 261, 183));
  EXPECT_EQ(t->fontFace, "MS Sans Serif");
  EXPECT_EQ(t->pointSize, 8);
  struct Control {
    UINT id;
    const char* clase;
    const char* texto;
    CRect rect;
  };
  // Listed in template order, since the loop compares by position and the style checks below use
  // the positions 0, 5, 6, 7 and 11. A combo's rectangle includes its dropped list, which is why
  // its bottom lies far below its edit field.
  const Control controles[] = {
      {IDOK, "Button", "Aceptar", CRect(67, 156, 117, 170)},
      {IDCANCEL, "Button", "Cancelar", CRect(145, 156, 195, 170)},
      {orv::kSinId, "Static", "Tipo", CRect(15, 20, 40, 30)},
      {orv::kSinId, "Static", "Idioma", CRect(96, 20, 121, 30)},
      {orv::kSinId, "Static", "Prioridad", CRect(172, 20, 205, 30)},
      {IDC_FN_TIPO, "ComboBox", "", CRect(49, 19, 89, 176)},
      {IDC_FN_IDIOMA, "ComboBox", "", CRect(124, 19, 164, 176)},
      {IDC_FN_PRIORIDAD, "ComboBox", "", CRect(207, 19, 247, 170)},
      {orv::kSinId, "Static", "Región", CRect(15, 44, 44, 54)},
      {IDC_FN_REGION, "Edit", "", CRect(49, 43, 246, 55)},
      {orv::kSinId, "Static", "Empresa", CRect(15, 65, 44, 75)},
      {IDC_FN_EMPRESAS, "ListBox", "", CRect(49, 82, 246, 145)},
      {IDC_FN_BUSCAR_EMPRESAS, "Button", "...", CRect(49, 65, 66, 75)},
  };
  // Fatal, because the loop and the style checks index the items directly.
  ASSERT_EQ(t->items.size(), std::size(controles));
  for (std::size_t i = 0; i < std::size(controles); ++i) {
    SCOPED_TRACE(controles[i].texto);
    EXPECT_EQ(t->items[i].id, controles[i].id);
    EXPECT_EQ(t->items[i].className, controles[i].clase);
    EXPECT_EQ(t->items[i].text, controles[i].texto);
    EXPECT_EQ(t->items[i].rect, controles[i].rect);
  }
  // Combos: a drop-down with editable text, unsorted; the list box sorted.
  for (std::size_t i : {5u, 6u, 7u}) {
    // The low two bits hold the kind of combo as a number: 1 simple, 2 drop-down, 3 drop-down
    // list. Testing only the bit of CBS_DROPDOWN would also accept 3, which does not let the user
    // type.
    EXPECT_EQ(t->items[i].style & 3u, CBS_DROPDOWN);
    EXPECT_EQ(t->items[i].style & CBS_SORT, 0u);
    EXPECT_NE(t->items[i].style & WS_VSCROLL, 0u);
  }
  EXPECT_NE(t->items[11].style & LBS_SORT, 0u);
  EXPECT_NE(t->items[11].style & LBS_NOTIFY, 0u);
  EXPECT_NE(t->items[11].style & LBS_NOINTEGRALHEIGHT, 0u);
  EXPECT_NE(t->items[0].style & BS_DEFPUSHBUTTON, 0u);
}

TEST_F(DlgFiltrosNoticiasTest, OpenedWithEveryFilterOpenItShowsTODOSAnEmptyRegionAndTheCompaniesSorted) {
  // Given in the opposite of alphabetical order, so the sorted result cannot come from the order
  // of insertion.
  Empresas({{"010001TEF", "Telefónica"}, {"010001SAN", "Banco Santander"}});
  CDlgFiltrosNoticias dlg;
  Preparar(dlg);
  ui_.OnDialog([&](CDialog& d) {
    EXPECT_EQ(Texto(d, IDC_FN_TIPO), "TODOS");
    EXPECT_EQ(Seleccion(d, IDC_FN_TIPO), 5);
    EXPECT_EQ(Texto(d, IDC_FN_IDIOMA), "TODOS");
    EXPECT_EQ(Seleccion(d, IDC_FN_IDIOMA), 3);
    EXPECT_EQ(Texto(d, IDC_FN_PRIORIDAD), "TODOS");
    EXPECT_EQ(Seleccion(d, IDC_FN_PRIORIDAD), 2);
    EXPECT_EQ(Texto(d, IDC_FN_REGION), "");
    EXPECT_EQ(Lista(d), (Textos{"Banco Santander", "Telefónica"}));
    EXPECT_EQ(d.SendDlgItemMessage(IDC_FN_TIPO, CB_GETCOUNT), 6);
    EXPECT_EQ(d.SendDlgItemMessage(IDC_FN_IDIOMA, CB_GETCOUNT), 4);
    EXPECT_EQ(d.SendDlgItemMessage(IDC_FN_PRIORIDAD, CB_GETCOUNT), 3);
    // Each combo shows "TODOS" whole, from its first letter.
    for (UINT id : {IDC_FN_TIPO, IDC_FN_IDIOMA, IDC_FN_PRIORIDAD}) {
      SCOPED_TRACE(id);
      const orv::ControlClass* control = orv::FindControl(d.GetDlgItem(id)->GetSafeHwnd());
      auto* combo = control ? qobject_cast<QComboBox*>(control->Widget()) : nullptr;
      ASSERT_TRUE(combo && combo->lineEdit());
      const QLineEdit& campo = *combo->lineEdit();
      // With the cursor at 0 the field is not scrolled to the end of its text, which would hide
      // the first letters. The width check then asks for the whole text and 4 pixels more.
      EXPECT_EQ(campo.cursorPosition(), 0);
      EXPECT_GE(campo.width(), campo.fontMetrics().horizontalAdvance(campo.text()) + 2 * 2);
    }
    Pulsar(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(ui_.Dialogs().at(0).templateId, IDD_FILTROS_NOTICIAS);
  EXPECT_EQ(ui_.Dialogs().at(0).caption, "Filtrado de Noticias");
}

TEST_F(DlgFiltrosNoticiasTest, EachComboShowsItsFilterAndOkWritesWhatTheUserChoseOrTyped) {
  struct Caso {
    const char* nombre;
    const char* tipo;     // the stored filter
    int seleccion;        // the entry it shows (-1: none, the text in the edit field)
    const char* escrito;  // typed before OK (null: nothing typed)
    const char* queda;    // the filter after OK
  };
  const Caso casos[] = {
      {"an entry", "GEN", 1, nullptr, "GEN"},
      {"the last entry", "TODOS", 5, nullptr, "TODOS"},
      {"a typed list", "ECO GEN", -1, nullptr, "ECO GEN"},
      {"an entry in other case", "eco", -1, nullptr, "eco"},
      {"an empty filter", "", -1, nullptr, ""},
      {"a value typed now", "TODOS", 5, "ECO;DEP", "ECO;DEP"},
      {"an entry typed", "ECO GEN", -1, "SPC", "SPC"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Set anew in each round, because the OK of the previous round has written its own result
    // here.
    tipo_ = c.tipo;
    CDlgFiltrosNoticias dlg;
    Preparar(dlg);
    ui_.OnDialog([&](CDialog& d) {
      EXPECT_EQ(Seleccion(d, IDC_FN_TIPO), c.seleccion);
      EXPECT_EQ(Texto(d, IDC_FN_TIPO), c.tipo);
      if (c.escrito) Escribir(d, IDC_FN_TIPO, c.escrito);
      Pulsar(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(tipo_, c.queda);
  }
}

// The two dialogs are separate objects, so the second can know the typed values only through the
// fixture's strings that the first one wrote.
TEST_F(DlgFiltrosNoticiasTest, AValueTypedOnceIsShownAndKeptTheNextTime) {
  {
    CDlgFiltrosNoticias dlg;
    Preparar(dlg);
    ui_.OnDialog([&](CDialog& d) {
      Escribir(d, IDC_FN_TIPO, "ECO,GEN");
      Escribir(d, IDC_FN_IDIOMA, "PT");
      Escribir(d, IDC_FN_PRIORIDAD, "U");
      d.SetDlgItemText(IDC_FN_REGION, "Almería");
      Pulsar(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_EQ(tipo_, "ECO,GEN");
  EXPECT_EQ(idioma_, "PT");
  EXPECT_EQ(prioridad_, "U");
  EXPECT_EQ(region_, "Almería");
  {
    CDlgFiltrosNoticias dlg;
    Preparar(dlg);
    ui_.OnDialog([&](CDialog& d) {
      EXPECT_EQ(Texto(d, IDC_FN_TIPO), "ECO,GEN");
      EXPECT_EQ(Texto(d, IDC_FN_IDIOMA), "PT");
      // "U" was typed as text, but it equals an entry, so the reopened dialog selects it at index
      // 1.
      EXPECT_EQ(Seleccion(d, IDC_FN_PRIORIDAD), 1);
      EXPECT_EQ(Texto(d, IDC_FN_REGION), "Almería");
      Pulsar(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_EQ(tipo_, "ECO,GEN");
  EXPECT_EQ(idioma_, "PT");
  EXPECT_EQ(prioridad_, "U");
  EXPECT_EQ(region_, "Almería");
}

TEST_F(DlgFiltrosNoticiasTest, CancelWritesNothing) {
  tipo_ = "GEN";
  region_ = "Lugo";
  Empresas({{"010001TEF", "Telefónica"}});
  CDlgFiltrosNoticias dlg;
  Preparar(dlg);
  // Type, language and region are changed before Cancel, so a write of these fields would show in
  // the strings afterwards.
  ui_.OnDialog([&](CDialog& d) {
    Escribir(d, IDC_FN_TIPO, "DEP");
    Escribir(d, IDC_FN_IDIOMA, "EN");
    d.SetDlgItemText(IDC_FN_REGION, "Madrid");
    Pulsar(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(tipo_, "GEN");
  EXPECT_EQ(idioma_, "TODOS");
  EXPECT_EQ(prioridad_, "TODOS");
  EXPECT_EQ(region_, "Lugo");
  EXPECT_EQ(Codigos(), Textos{"010001TEF"});
}

// ---- the company search --------------------------------------------------------------------------

TEST_F(DlgFiltrosNoticiasTest, TheSearchStartsWithTheCompaniesAndConfirmedUnchangedKeepsThemWithTheirCodes) {
  const std::string largo(30, 'C');
  const std::string nombreLargo(60, 'n');
  Empresas({{"010001TEF", "Telefónica"}, {"010001SAN", "Banco Santander"}});
  CDlgFiltrosNoticias dlg;
  Preparar(dlg);
  // Filled by the second handler and checked after DoModal, once both dialogs have closed.
  std::vector<std::pair<std::string, std::string>> preseleccion;
  ui_.OnDialog([&](CDialog& d) {
    Pulsar(d, IDC_FN_BUSCAR_EMPRESAS);
    EXPECT_EQ(Lista(d), (Textos{"Banco Santander", "Telefónica"}));
    Pulsar(d, IDOK);
  });
  ui_.OnDialog([&](CDialog& d) {
    // The cast to a reference throws if the driver hands over some other dialog, so a wrong
    // opening order cannot pass unnoticed.
    auto& busqueda = dynamic_cast<CDlgBusquedaSimbolosEx&>(d);
    CArrayValorComunic* sel = busqueda.GetSeleccionados();
    for (int i = 0; i < sel->GetSize(); ++i)
      preseleccion.emplace_back(std::string(orv::tablas::CodigoDe(sel->GetAt(i)).View()),
                                std::string(orv::tablas::NombreDe(sel->GetAt(i)).View()));
    Pulsar(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(ui_.Dialogs().size(), 2u);
  EXPECT_EQ(ui_.Dialogs()[1].templateId, 20509u);
  EXPECT_EQ(preseleccion, (std::vector<std::pair<std::string, std::string>>{{"010001TEF", "Telefónica"},
                                                                            {"010001SAN", "Banco Santander"}}));
  // The list box shows Banco Santander first, yet the arrays keep the order they had. Reading the
  // companies back from the sorted list would lose that order.
  EXPECT_EQ(Codigos(), (Textos{"010001TEF", "010001SAN"}));
  EXPECT_EQ(Nombres(), (Textos{"Telefónica", "Banco Santander"}));
}

TEST_F(DlgFiltrosNoticiasTest, ThePreselectionCutsCodesTo22AndNamesTo50Characters) {
  // The code has 25 characters and loses its last three. The name is cut after the "e" of "en";
  // its "í" takes two bytes in UTF-8, so the 50 characters kept are 51 bytes and the limit counts
  // characters.
  Empresas({{"0100011234567890123456789", "Una empresa con un nombre larguísimo que no cabe en su campo"}});
  CDlgFiltrosNoticias dlg;
  Preparar(dlg);
  CString codigo, nombre;
  ui_.OnDialog([&](CDialog& d) {
    Pulsar(d, IDC_FN_BUSCAR_EMPRESAS);
    Pulsar(d, IDCANCEL);
  });
  ui_.OnDialog([&](CDialog& d) {
    CArrayValorComunic* sel = dynamic_cast<CDlgBusquedaSimbolosEx&>(d).GetSeleccionados();
    // With any other number of entries both strings stay empty and the comparisons after the run
    // fail, without reading an element that may not exist.
    if (sel->GetSize() == 1) {
      codigo = orv::tablas::CodigoDe(sel->GetAt(0));
      nombre = orv::tablas::NombreDe(sel->GetAt(0));
    }
    Pulsar(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(codigo, "0100011234567890123456");
  EXPECT_EQ(nombre, "Una empresa con un nombre larguísimo que no cabe e");
}

TEST_F(DlgFiltrosNoticiasTest, AConfirmedSearchReplacesTheCompaniesAndTheList) {
  Empresas({{"010001TEF", "Telefónica"}});
  CDlgFiltrosNoticias dlg;
  Preparar(dlg);
  ui_.OnDialog([&](CDialog& d) {
    Pulsar(d, IDC_FN_BUSCAR_EMPRESAS);
    // Runs after the search has been confirmed, so the list already shows the new companies while
    // the filter dialog is still open.
    EXPECT_EQ(Lista(d), (Textos{"Banco Santander", "Repsol"}));
    Pulsar(d, IDOK);
  });
  ui_.OnDialog([&](CDialog& d) {
    auto& busqueda = dynamic_cast<CDlgBusquedaSimbolosEx&>(d);
    // The user takes Telefónica out and adds two others.
    busqueda.BorrarValorListBox(orv::tablas::ValorComunic(0, "010001TEF", "Telefónica", 0, 0));
    // Added in the order Santander, Repsol, the order in which the codes and names are expected
    // after both dialogs are confirmed.
    busqueda.ActualizarListBox(orv::tablas::ValorComunic(-2, "010001SAN", "Banco Santander", 'V', 3));
    busqueda.ActualizarListBox(orv::tablas::ValorComunic(-2, "010001REP", "Repsol", 'V', 2));
    Pulsar(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(Codigos(), (Textos{"010001SAN", "010001REP"}));
  EXPECT_EQ(Nombres(), (Textos{"Banco Santander", "Repsol"}));
}

TEST_F(DlgFiltrosNoticiasTest, ACancelledSearchLeavesTheCompaniesAsTheyWere) {
  Empresas({{"010001TEF", "Telefónica"}});
  CDlgFiltrosNoticias dlg;
  Preparar(dlg);
  ui_.OnDialog([&](CDialog& d) {
    Pulsar(d, IDC_FN_BUSCAR_EMPRESAS);
    EXPECT_EQ(Lista(d), Textos{"Telefónica"});
    // The filter dialog is confirmed although the search was cancelled, so this OK writes the
    // companies and shows that Repsol was dropped with the search.
    Pulsar(d, IDOK);
  });
  ui_.OnDialog([&](CDialog& d) {
    auto& busqueda = dynamic_cast<CDlgBusquedaSimbolosEx&>(d);
    busqueda.ActualizarListBox(orv::tablas::ValorComunic(-2, "010001REP", "Repsol", 'V', 2));
    Pulsar(d, IDCANCEL);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(Codigos(), Textos{"010001TEF"});
  EXPECT_EQ(Nombres(), Textos{"Telefónica"});
}

// A search confirmed with nothing in it is a real answer, unlike a cancelled one: it empties the
// list box and both arrays.
TEST_F(DlgFiltrosNoticiasTest, EmptyingTheSearchLeavesNoCompany) {
  Empresas({{"010001TEF", "Telefónica"}});
  CDlgFiltrosNoticias dlg;
  Preparar(dlg);
  ui_.OnDialog([&](CDialog& d) {
    Pulsar(d, IDC_FN_BUSCAR_EMPRESAS);
    EXPECT_EQ(Lista(d), Textos{});
    Pulsar(d, IDOK);
  });
  ui_.OnDialog([&](CDialog& d) {
    dynamic_cast<CDlgBusquedaSimbolosEx&>(d).BorrarValorListBox(
        orv::tablas::ValorComunic(0, "010001TEF", "Telefónica", 0, 0));
    Pulsar(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(Codigos(), Textos{});
  EXPECT_EQ(Nombres(), Textos{});
}

}  // namespace
