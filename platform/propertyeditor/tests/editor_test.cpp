// The editor's behaviour: limits, hidden rows, pages and the active page, Cancel and Apply, the
// parameters page, rows changed while the editor shows them, an object that dies.
#include "ep_fixture.h"

#include "propertyeditor/dialogosep.h"
#include "ui/controls/commctrl.h"

#include <cfloat>
#include <memory>

using namespace eptest;

namespace {

TEST_F(EditorTest, ValuesOutsideTheLimitsKeepTheEditorOpen) {
  st_Atributo entero = Fila(ATRIB_ENTERO, 0, "Núm. Max. Etiquetas");
  // The first number is the row's value and the last two are its limits, so 1 to 10 is accepted
  // here, both ends included.
  entero.entero = {5, 5, 1, 10};
  st_Atributo angulo = Fila(ATRIB_DECIMAL, 0, "Angulo (-90 .. +90) ");
  // The second number is how many decimals the value keeps; the limits -90 and 90 follow it.
  angulo.anNumeros[0] = {45.0, 2, -90.0f, 90.0f};
  const int iEntero = Agregar(entero), iAngulo = Agregar(angulo);
  Mostrar({"Etiq. Grados"});

  struct Caso {
    int fila;
    const char* texto;
    const char* mensaje;
  };
  const Caso casos[] = {
      {iEntero, "11", "Escriba un número entero entre 1 y 10."},
      {iEntero, "0", "Escriba un número entero entre 1 y 10."},
      {iEntero, "siete", "Escriba un número entero."},
      {iAngulo, "90.5", "Escriba un número entre -90 y 90."},
      {iAngulo, "cuarenta", "Escriba un número."},
  };
  // The lambda runs while DoModal is in its loop. What stands after Ejecutar therefore sees the
  // rows as the closed editor left them.
  Ejecutar([&] {
    for (const Caso& c : casos) {
      // Emptied before each case, so that LastText can only be the message of the click that
      // follows and not one left by the case before.
      driver.Clear();
      input::Fill(Control(c.fila), c.texto);
      Pulsar(IDOK);
      EXPECT_EQ(driver.LastText(), c.mensaje) << c.texto;
      EXPECT_TRUE(editor.ContinueModal()) << c.texto;
      EXPECT_EQ(::GetFocus(), Control(c.fila)) << "the faulty control has the focus";
      // A valid value goes back before the next case. If "siete" stayed in the integer row,
      // pressing Aceptar for "90.5" could still complain about the integer.
      input::Fill(Control(c.fila), c.fila == iEntero ? "5" : "45");
    }
    // Five refused acceptances, and the object has heard of none of them: the values are checked
    // before OnAceptarEP is called.
    EXPECT_TRUE(objeto.llamadas.empty());
    // The arrows stop at the upper limit.
    input::Fill(Control(iEntero), "9");
    CWnd* edit = editor.GetControlFila(iEntero);
    // The arrows are a sibling of the edit control, with the edit's control id plus one. A change
    // in how the editor numbers its controls breaks this lookup.
    CWnd* flechas = edit->GetParent()->GetDlgItem(edit->GetDlgCtrlID() + 1);
    ASSERT_NE(flechas, nullptr);
    // Starting from 9, the first click gives 10 and the other two must change nothing; without the
    // limit the text would end as 12.
    for (int i = 0; i < 3; ++i) input::Click(flechas->m_hWnd, POINT{4, 3});
    EXPECT_EQ(Texto(edit->m_hWnd), "10");
    // The lower limit itself is a valid value, so this Aceptar closes the editor and ends the
    // modal run.
    input::Fill(Control(iAngulo), "-90");
    Pulsar(IDOK);
  });

  EXPECT_EQ(objeto.filas.GetAt(iEntero).entero.nValor, 10);
  EXPECT_DOUBLE_EQ(objeto.filas.GetAt(iAngulo).anNumeros[0].dValor, -90.0);
  // The one call comes from the last Aceptar; the refused ones added nothing.
  EXPECT_EQ(objeto.llamadas.size(), 1u);
}

TEST_F(EditorTest, APageWithAFaultyValueCannotBeLeft) {
  st_Atributo entero = Fila(ATRIB_ENTERO, 0, "Periodo");
  entero.entero = {14, 0, 1, 100};
  const int iEntero = Agregar(entero);
  Agregar(Fila(ATRIB_COLOR, 1, "Color"));
  Mostrar({"Generales", "Color"});
  Ejecutar([&] {
    input::Fill(Control(iEntero), "1000");
    // The click on the tab is refused: 1000 is over the limit of 100, so the active page stays 0
    // and the same kind of message appears as with Aceptar.
    ElegirPagina(1);
    EXPECT_EQ(editor.GetPaginaActiva(), 0);
    EXPECT_EQ(driver.LastText(), "Escriba un número entero entre 1 y 100.");
    // 100 is the upper limit itself, which is enough to let the page go.
    input::Fill(Control(iEntero), "100");
    ElegirPagina(1);
    EXPECT_EQ(editor.GetPaginaActiva(), 1);
    Pulsar(IDOK);
  });
  EXPECT_EQ(objeto.filas.GetAt(iEntero).entero.nValor, 100);
}

TEST_F(EditorTest, HiddenRowsAreNotShownAndComeBackAsTheyWent) {
  st_Atributo relleno = Fila(ATRIB_COLOR, 0, "Relleno");
  relleno.crColor = RGB(1, 2, 3);
  st_Atributo borde = Fila(ATRIB_COLOR, 0, "Borde");
  // No editor exists for type 99. The row gets no control, but it must keep its place and content,
  // because rows are known by their index in the array.
  st_Atributo raro = Fila(99, 0, "Sin editor");
  raro.strTexto = "intacto";
  // Just one page is made below, so page 7 is never there to hold this row.
  st_Atributo fuera = Fila(ATRIB_TEXTO, 7, "Página que no existe");
  fuera.strTexto = "fuera";
  const int iRelleno = Agregar(relleno), iBorde = Agregar(borde), iRaro = Agregar(raro), iFuera = Agregar(fuera);
  Mostrar({"Color"});
  // The mark is set after Mostrar, because Mostrar begins with RemoveAll, which clears the marks.
  editor.OcultarPropiedad(iRelleno);
  EXPECT_TRUE(editor.EsPropiedadOculta(iRelleno));
  EXPECT_FALSE(editor.EsPropiedadOculta(iBorde));

  // The answer is prepared before the editor runs: the click on the colour row opens a modal
  // dialog, and the driver needs its reply by then.
  driver.AnswerColour(RGB(50, 60, 70));
  Ejecutar([&] {
    EXPECT_EQ(Control(iRelleno), nullptr);
    EXPECT_EQ(Control(iRaro), nullptr);
    EXPECT_EQ(Control(iFuera), nullptr);
    ASSERT_NE(Control(iBorde), nullptr);
    input::Click(Control(iBorde));
    Pulsar(IDOK);
  });

  // Accepting writes back the edited row and leaves the three without a control as they were, the
  // hidden one with its colour 1, 2, 3.
  EXPECT_EQ(objeto.filas.GetAt(iRelleno).crColor, RGB(1, 2, 3));
  EXPECT_EQ(objeto.filas.GetAt(iBorde).crColor, RGB(50, 60, 70));
  EXPECT_EQ(objeto.filas.GetAt(iRaro).strTexto, "intacto");
  EXPECT_EQ(objeto.filas.GetAt(iFuera).strTexto, "fuera");
  // RemoveAll forgets the marks.
  editor.RemoveAll();
  EXPECT_FALSE(editor.EsPropiedadOculta(iRelleno));
}

TEST_F(EditorTest, PagesAndTheActivePage) {
  // Without pages the active page is -1, and even page 0 cannot be chosen.
  EXPECT_EQ(editor.GetNumeroPaginas(), 0);
  EXPECT_EQ(editor.GetPaginaActiva(), -1);
  EXPECT_FALSE(editor.SetPaginaActiva(0));
  const int iNombre = Agregar(Fila(ATRIB_TEXTO, 0, "Nombre"));
  const int iBorde = Agregar(Fila(ATRIB_COLOR, 1, "Borde"));
  const int iEstilo = Agregar(Fila(ATRIB_ESTILO, 2, "Estilo"));
  Mostrar({"Generales", "Color", "Estilo"});
  EXPECT_EQ(editor.GetNumeroPaginas(), 3);
  EXPECT_EQ(editor.GetPaginaActiva(), 0);
  // The page can be chosen before the editor has a window; the tab control takes it over when the
  // editor is shown.
  EXPECT_TRUE(editor.SetPaginaActiva(2));
  // An index outside 0 to 2 is refused and leaves the active page at 2.
  EXPECT_FALSE(editor.SetPaginaActiva(3));
  EXPECT_FALSE(editor.SetPaginaActiva(-1));
  EXPECT_EQ(editor.GetPaginaActiva(), 2);

  Ejecutar([&] {
    EXPECT_EQ(editor.GetTabControl()->GetCurSel(), 2);
    EXPECT_NE(Control(iEstilo), nullptr);
    EXPECT_EQ(Control(iNombre), nullptr) << "a page gets its window when it is first shown";
    CString titulo;
    editor.GetWindowText(titulo);
    EXPECT_EQ(titulo, "Propiedades del Objeto Línea 1");
    EXPECT_EQ(editor.GetTabControl()->GetItemCount(), 3);
    ElegirPagina(1);
    EXPECT_EQ(editor.GetPaginaActiva(), 1);
    EXPECT_NE(Control(iBorde), nullptr);
    // Choosing a page from code while the editor is visible must move the tab as well, just as a
    // click does.
    EXPECT_TRUE(editor.SetPaginaActiva(0));
    EXPECT_EQ(editor.GetTabControl()->GetCurSel(), 0);
    Pulsar(IDOK);
  });
  // The acceptance carries the index of the page active at that moment, 0 after the call above,
  // and not the 2 the editor was opened on.
  EXPECT_EQ(objeto.llamadas.back(), (CObjetoPrueba::Llamada{"aceptar", 0, 0}));
  EXPECT_EQ(editor.GetPaginaActiva(), 0) << "the page the user left the editor on";
}

TEST_F(EditorTest, CancelLeavesTheObjectsRowsUntouched) {
  st_Atributo texto = Fila(ATRIB_TEXTO, 0, "Nombre");
  texto.strTexto = "Canal";
  st_Atributo check = Fila(ATRIB_CHECK, 0, "Ajustar");
  check.check = {1, "Ajusta el objeto a las lineas"};
  const int iTexto = Agregar(texto), iCheck = Agregar(check);
  Mostrar({"Generales"});
  // Two rounds over the same rows: 0 means the Cancel button and VK_ESCAPE the key. The second
  // round also shows that the first left nothing behind, since it starts from what the object
  // still has.
  for (UINT tecla : {0u, static_cast<UINT>(VK_ESCAPE)}) {
    objeto.llamadas.clear();
    Ejecutar([&] {
      input::Fill(Control(iTexto), "Otro");
      // The click turns the check off in the editor alone; the object's row must still read 1
      // afterwards.
      input::Click(Control(iCheck));
      if (tecla) {
        input::Key(tecla);
      } else {
        Pulsar(IDCANCEL);
      }
    });
    EXPECT_EQ(objeto.filas.GetAt(iTexto).strTexto, "Canal");
    EXPECT_EQ(objeto.filas.GetAt(iCheck).check.nValor, 1);
    ASSERT_EQ(objeto.llamadas.size(), 1u);
    EXPECT_EQ(objeto.llamadas[0].que, "cancelar");
  }
}

TEST_F(EditorTest, ApplyWritesTheRowsAndShowsWhatTheObjectMadeOfThem) {
  st_Atributo texto = Fila(ATRIB_TEXTO, 0, "Nombre");
  texto.strTexto = "a";
  const int iTexto = Agregar(texto);
  Mostrar({"Generales"});
  // The object, when it takes the rows, writes its name back in capitals and repaints the editor.
  objeto.alAceptar = [&] {
    st_Atributo a = objeto.filas.GetAt(iTexto);
    a.strTexto.MakeUpper();
    objeto.filas.SetAt(iTexto, a);
    // This runs inside the Apply click. The editor has to read the rows again, or the control
    // would go on showing "soporte" while the object holds "SOPORTE".
    editor.Actualizar();
  };
  Ejecutar([&] {
    CWnd* aplicar = editor.GetDlgItem(ID_APPLY_NOW);
    EXPECT_FALSE(aplicar->IsWindowEnabled());
    input::Fill(Control(iTexto), "soporte");
    EXPECT_TRUE(aplicar->IsWindowEnabled()) << "a change enables Aplicar";
    input::Click(aplicar->m_hWnd);
    EXPECT_TRUE(editor.ContinueModal());
    EXPECT_EQ(objeto.filas.GetAt(iTexto).strTexto, "SOPORTE");
    EXPECT_EQ(Texto(Control(iTexto)), "SOPORTE");
    // Once the rows are taken nothing is pending, and showing the object's own text must not count
    // as a new change by the user.
    EXPECT_FALSE(editor.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
    Pulsar(IDCANCEL);
  });
  ASSERT_EQ(objeto.llamadas.size(), 2u);
  EXPECT_EQ(objeto.llamadas[0].que, "aceptar") << "Aplicar does what Aceptar does unless the object says otherwise";
  EXPECT_EQ(objeto.llamadas[1].que, "cancelar");
  EXPECT_EQ(objeto.filas.GetAt(iTexto).strTexto, "SOPORTE") << "what was applied stays";
}

TEST_F(EditorTest, AParametersPageMakesAValueTheDefault) {
  st_Atributo periodo = Fila(ATRIB_ENTERO, 1, "Periodo");
  periodo.entero = {14, 14, 1, 200};
  st_Atributo factor = Fila(ATRIB_DECIMAL, 1, "Factor");
  // One decimal is kept, so the 2.54 typed below reaches the object as 2.5.
  factor.anNumeros[0] = {2.0, 1};
  st_Atributo nombre = Fila(ATRIB_TEXTO, 0, "Nombre");
  const int iPeriodo = Agregar(periodo), iFactor = Agregar(factor), iNombre = Agregar(nombre);
  Mostrar({"Generales", "*Parámetros"});
  editor.SetPaginaActiva(1);
  Ejecutar([&] {
    // Part 1 of a row is its second control, here the button that makes the value the default;
    // part 0 is the edit control.
    EXPECT_EQ(Texto(Control(iPeriodo, 1)), "Predet.");
    input::Fill(Control(iPeriodo), "21");
    input::Click(Control(iPeriodo, 1));
    input::Fill(Control(iFactor), "2.54");
    input::Click(Control(iFactor, 1));
    // 500 is above the limit of 200, so the button shows the message and sends nothing. That is
    // why two defaults, and not three, are counted at the end.
    input::Fill(Control(iPeriodo), "500");
    input::Click(Control(iPeriodo, 1));
    EXPECT_EQ(driver.LastText(), "Escriba un número entero entre 1 y 200.");
    // A valid value is needed again before changing page, because a page with a faulty one cannot
    // be left.
    input::Fill(Control(iPeriodo), "21");
    ElegirPagina(0);
    EXPECT_EQ(Control(iNombre, 1), nullptr) << "only a parameters page has the button";
    // The defaults went to the object at each click, so cancelling the editor does not take them
    // back.
    Pulsar(IDCANCEL);
  });
  ASSERT_EQ(objeto.predeterminados.size(), 2u);
  EXPECT_EQ(objeto.predeterminados[0].strNombre, "Periodo");
  EXPECT_EQ(objeto.predeterminados[0].dValor, 21.0);
  EXPECT_EQ(objeto.predeterminados[1].strNombre, "Factor");
  EXPECT_DOUBLE_EQ(objeto.predeterminados[1].dValor, 2.5);
  // For this call the number recorded is the row's index, not a page as in the other two
  // callbacks.
  EXPECT_EQ(objeto.llamadas[0], (CObjetoPrueba::Llamada{"predeterminado", static_cast<UINT>(iPeriodo), 0}));
}

TEST_F(EditorTest, AModelessEditorShowsThePagesAnObjectRebuilds) {
  const int iNombre = Agregar(Fila(ATRIB_TEXTO, 0, "Nombre"));
  Agregar(Fila(ATRIB_COLOR, 1, "Borde"));
  Mostrar({"Generales", "Color"});
  // A modeless editor has no modal loop for the driver to work in. The test acts on it directly
  // and calls Settle to let pending messages through.
  ASSERT_TRUE(editor.Create());
  input::Settle();
  ElegirPagina(1);
  ASSERT_EQ(editor.GetPaginaActiva(), 1);

  // What an object does when an alert it showed was removed: the pages again, on the same page,
  // with one more row and one more page.
  const int pagina = editor.GetPaginaActiva();
  st_Atributo alerta = Fila(ATRIB_CHECK, 2, "Alertas Oscilador");
  alerta.check = {1, "Activar"};
  const int iAlerta = Agregar(alerta);
  Mostrar({"Generales", "Color", "Alertas"});
  // Mostrar removes the pages before making the new ones, so the page to return to has to be read
  // first and set again afterwards.
  editor.SetPaginaActiva(pagina);
  EXPECT_EQ(editor.GetPaginaActiva(), 1);
  // The tab control is looked at after the pending messages have run, when the rebuilt pages are
  // on screen.
  input::Settle();
  EXPECT_EQ(editor.GetTabControl()->GetItemCount(), 3);
  EXPECT_EQ(editor.GetTabControl()->GetCurSel(), 1);
  ElegirPagina(2);
  ASSERT_NE(Control(iAlerta), nullptr);
  EXPECT_EQ(Texto(Control(iAlerta)), "Activar");
  input::Click(Control(iAlerta));

  // "Aceptar" hides the frame, the rows taken.
  Pulsar(IDOK);
  EXPECT_FALSE(editor.IsWindowVisible());
  EXPECT_EQ(objeto.filas.GetAt(iAlerta).check.nValor, 0);
  EXPECT_EQ(objeto.llamadas.back(), (CObjetoPrueba::Llamada{"aceptar", 2, 0}));
  EXPECT_EQ(Control(iNombre), nullptr) << "the first page was never shown again";
  // Accepting merely hid the window, so the test has to destroy it.
  editor.DestroyWindow();
}

TEST_F(EditorTest, RowsAreTakenAgainOnlyOnceAPageDialogIsDone) {
  st_Atributo niveles = Fila(ATRIB_NIVELES, 0, "Retrocesos");
  niveles.niveles.nNumNiveles = 1;
  niveles.niveles.adNiveles[0] = 50.0;
  const int iNiveles = Agregar(niveles);
  Mostrar({"Retrocesos"});
  Ejecutar([&] {
    const HWND antes = Control(iNiveles);
    // Registered from inside the running editor, this script is for the next dialog, the one that
    // the click on the row opens.
    driver.OnDialog([&](CDialog& d) {
      // The object repaints the editor while the level dialog is open.
      editor.Actualizar();
      input::Settle();
      EXPECT_EQ(Control(iNiveles), antes) << "the page the dialog works for stays";
      input::Fill(d.GetDlgItem(CDlgNiveles::IDC_NIVEL)->m_hWnd, "25");
      input::Click(d.GetDlgItem(CDlgNiveles::IDC_ANADIR)->m_hWnd);
      input::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    // The level dialog is modal: the click returns after the script above has finished, and the
    // postponed repaint follows once messages are pumped.
    input::Click(antes);
    input::Settle();
    EXPECT_NE(Control(iNiveles), antes) << "then the rows are shown again, as the object has them";
    // The 25 added in the dialog is gone, because the repaint asked for meanwhile shows the
    // object's rows, which still hold the single level 50.
    EXPECT_EQ(Texto(Control(iNiveles)), "50");
    Pulsar(IDOK);
  });
  EXPECT_EQ(objeto.filas.GetAt(iNiveles).niveles.nNumNiveles, 1);
}

TEST_F(EditorTest, AnObjectThatDiesLeavesTheEditorEmpty) {
  auto otro = std::make_unique<CObjetoPrueba>();
  otro->filas.Add(Fila(ATRIB_TEXTO, 0, "Nombre"));
  editor.SetObjectParent(otro.get());
  editor.SetArrayAtributos(&otro->filas);
  editor.NewPage("Generales", 0);
  // The object dies while the editor still points to it and to its rows, so the editor has to drop
  // both pointers and the pages.
  otro.reset();
  EXPECT_EQ(editor.GetObjectParent(), nullptr);
  EXPECT_EQ(editor.GetArrayAtributos(), nullptr);
  EXPECT_EQ(editor.GetNumeroPaginas(), 0);
  // With no object to call and no rows to write, the editor must still open and close with IDOK.
  EXPECT_EQ(Ejecutar([&] { Pulsar(IDOK); }), IDOK);
}

TEST_F(EditorTest, RowsTheObjectAddsFromItsAcceptanceReachTheNextShowing) {
  const int iNombre = Agregar(Fila(ATRIB_TEXTO, 0, "Nombre"));
  Mostrar({"Generales"});
  objeto.alAceptar = [&] {
    // An acceptance that rebuilds the pages while the editor closes.
    editor.RemoveAll();
    editor.SetArrayAtributos(&objeto.filas);
    editor.NewPage("Generales", 0);
    // No row belongs to this second page. It is still counted and can be the active one.
    editor.NewPage("Otra", 0);
    editor.SetPaginaActiva(1);
  };
  Ejecutar([&] { Pulsar(IDOK); });
  input::Settle();
  EXPECT_EQ(editor.GetNumeroPaginas(), 2);
  EXPECT_EQ(editor.GetPaginaActiva(), 1);
  // Cleared so that the acceptance ending the second run does not rebuild the pages again.
  objeto.alAceptar = nullptr;
  Ejecutar([&] {
    EXPECT_EQ(editor.GetTabControl()->GetCurSel(), 1);
    ElegirPagina(0);
    EXPECT_NE(Control(iNombre), nullptr);
    Pulsar(IDOK);
  });
}

}  // namespace
