// Every row kind edited through the editor's controls the way a user edits it, and read back from
// the object's array after "Aceptar".
#include "ep_fixture.h"

#include "propertyeditor/dialogosep.h"
#include "propertyeditor/intercambioep.h"

#include "testsupport/comma_locale.h"
#include "testsupport/scratch_folder.h"
#include "ui/controls/commctrl.h"

#include <cfloat>

using namespace eptest;

namespace {

// Edits five kinds of row on two pages within one session. Rows go in before Mostrar, the answers
// for the colour and font dialogs are prepared before the clicks that open them, and results are
// read from objeto.filas after the editor has closed.
TEST_F(EditorTest, NumbersTextColourAndFontRoundTrip) {
  st_Atributo entero = Fila(ATRIB_ENTERO, 0, "Periodo");
  entero.entero = {14, 14, 1, 500};
  st_Atributo decimal = Fila(ATRIB_DECIMAL, 0, "Presupuesto");
  decimal.anNumeros[0] = {1000.0, 2, 0.0f, FLT_MAX};
  st_Atributo texto = Fila(ATRIB_TEXTO, 0, "Nombre");
  texto.strTexto = "Línea 1";
  st_Atributo color = Fila(ATRIB_COLOR, 1, "Borde");
  color.crColor = RGB(255, 0, 0);
  st_Atributo fuente = Fila(ATRIB_FUENTE, 1, "Fuente");
  // The size is in tenths of a point, as the Windows font dialog gives it: 90 is 9 points, which
  // at 96 dots per inch is 9 * 96 / 72 = 12 pixels, hence the height -12. The answer given below,
  // 120 with -16, follows the same relation.
  fuente.fuente = {90, Fuente("Arial", -12), RGB(0, 0, 255)};
  const int iEntero = Agregar(entero), iDecimal = Agregar(decimal), iTexto = Agregar(texto);
  const int iColor = Agregar(color), iFuente = Agregar(fuente);
  Mostrar({"Generales", "Color"});

  driver.AnswerColour(RGB(0, 128, 0));
  driver.AnswerFont(Fuente("Courier New", -16, 700), 120, RGB(10, 20, 30));
  const int resultado = Ejecutar([&] {
    EXPECT_EQ(Texto(Control(iEntero)), "14");
    EXPECT_EQ(Texto(Control(iDecimal)), "1000.00");
    EXPECT_EQ(Texto(Control(iTexto)), "Línea 1");
    input::Fill(Control(iEntero), "21");
    // The comma is taken as a decimal separator, and the row keeps two decimals, so 2500,456 has
    // to come back as 2500.46.
    input::Fill(Control(iDecimal), "2500,456");
    input::Fill(Control(iTexto), "Soporte");
    ElegirPagina(1);
    input::Click(Control(iColor));
    input::Click(Control(iFuente));
    EXPECT_EQ(Texto(Control(iTexto)), "Soporte") << "the first page keeps its controls";
    Pulsar(IDOK);
  });

  EXPECT_EQ(resultado, IDOK);
  EXPECT_EQ(objeto.filas.GetAt(iEntero).entero.nValor, 21);
  EXPECT_DOUBLE_EQ(objeto.filas.GetAt(iDecimal).anNumeros[0].dValor, 2500.46);
  EXPECT_EQ(objeto.filas.GetAt(iTexto).strTexto, "Soporte");
  EXPECT_EQ(objeto.filas.GetAt(iColor).crColor, RGB(0, 128, 0));
  const st_Fuente leida = objeto.filas.GetAt(iFuente).fuente;
  EXPECT_STREQ(leida.lf.lfFaceName, "Courier New");
  EXPECT_EQ(leida.lf.lfWeight, 700);
  EXPECT_EQ(leida.nPuntos, 120);
  EXPECT_EQ(leida.crColor, RGB(10, 20, 30));
  // The dialogs started from the row's values.
  const auto comunes = driver.CommonDialogs();
  // The dialogs are recorded in the order of the clicks, colour first and font second. Checking
  // what they were opened with catches a part that shows the right result but starts its dialog
  // from default values.
  ASSERT_EQ(comunes.size(), 2u);
  EXPECT_EQ(comunes[0].colour, RGB(255, 0, 0));
  EXPECT_STREQ(comunes[1].font.lfFaceName, "Arial");
  EXPECT_EQ(comunes[1].fontColour, RGB(0, 0, 255));
  // One entry means that accepting told the object once, although rows on two pages had changed.
  ASSERT_EQ(objeto.llamadas.size(), 1u);
  EXPECT_EQ(objeto.llamadas[0], (CObjetoPrueba::Llamada{"aceptar", 1, 0})) << "the page shown when the user accepted";
}

// The C library's number functions follow the locale's decimal sign, so code relying on them
// directly could stop at the dot in 12.5 or write 2500,46. Reading must accept both signs under
// such a locale, and writing must produce a dot.
TEST(IntercambioEP, DecimalsAreReadAndWrittenTheSameUnderACommaLocale) {
  orv::test::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  const struct {
    const char* texto;
    bool valido;
    // Blanks around the number are allowed, but 12.5x is refused as a whole: a valid beginning is
    // not enough.
    double valor;
  } casos[] = {{"12.5", true, 12.5}, {"161,8", true, 161.8}, {" -0.25 ", true, -0.25}, {"12.5x", false, 0.0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    double valor = 0.0;
    EXPECT_EQ(LeerNumero(c.texto, valor), c.valido);
    // The value is compared for accepted texts alone; what LeerNumero leaves in valor after a
    // refusal is not part of this test.
    if (c.valido) {
      EXPECT_DOUBLE_EQ(valor, c.valor);
    }
  }
  EXPECT_EQ(TextoDecimal(2500.456, 2), "2500.46");
}

// Covers the rows whose value is picked and not typed. Each starts from a value different from the
// one chosen later, so a control that failed to write back would show up as an unchanged number.
TEST_F(EditorTest, ListsAndChecksRoundTrip) {
  st_Atributo estilo = Fila(ATRIB_ESTILO, 0, "Estilo");
  estilo.entero.nValor = 0;
  st_Atributo grosor = Fila(ATRIB_GROSOR, 0, "Grosor");
  grosor.entero.nValor = 1;
  st_Atributo check = Fila(ATRIB_CHECK, 0, "Prolongación Atrás");
  check.check = {0, "Activar"};
  st_Atributo booleano = Fila(ATRIB_BOOLEANO, 0, "Exponencial");
  booleano.entero.nValor = 1;
  st_Atributo opciones = Fila(ATRIB_OPCIONES, 0, "Método de Entrada");
  opciones.opciones.Add(0, "Entrada sin Acumular");
  opciones.opciones.Add(1, "Acumular por Etiqueta");
  opciones.opciones.Add(2, "Acumular siempre");
  opciones.opciones.Add(3, "Mezclar Etiquetas");
  opciones.opciones.nSeleccion = 1;
  st_Atributo precio = Fila(ATRIB_PRECIO, 0, "Precio");
  precio.entero.nValor = 0;
  const int iEstilo = Agregar(estilo), iGrosor = Agregar(grosor), iCheck = Agregar(check);
  const int iBooleano = Agregar(booleano), iOpciones = Agregar(opciones), iPrecio = Agregar(precio);
  Mostrar({"Estilo"});

  Ejecutar([&] {
    EXPECT_EQ(Texto(Control(iCheck)), "Activar");
    EXPECT_EQ(Texto(Control(iOpciones)), "Acumular por Etiqueta");
    Elegir(Control(iEstilo), "Puntos");
    Elegir(Control(iGrosor), "3");
    input::Click(Control(iCheck));
    input::Click(Control(iBooleano));
    Elegir(Control(iOpciones), "Mezclar Etiquetas");
    Elegir(Control(iPrecio), "Media");
    // Accepts with the Enter key, which a dialog passes to its default button, where the other
    // tests press IDOK themselves.
    input::Key(VK_RETURN);
  });

  // Puntos is stored as 2, the number GDI gives to PS_DOT, and in the next test Rayas is stored as
  // 1, the number of PS_DASH.
  EXPECT_EQ(objeto.filas.GetAt(iEstilo).entero.nValor, 2);
  EXPECT_EQ(objeto.filas.GetAt(iGrosor).entero.nValor, 3);
  EXPECT_EQ(objeto.filas.GetAt(iCheck).check.nValor, 1);
  // The exchange moves the state of the box and must leave its caption in the record as it was.
  EXPECT_EQ(objeto.filas.GetAt(iCheck).check.strTexto, "Activar");
  EXPECT_EQ(objeto.filas.GetAt(iBooleano).entero.nValor, 0);
  EXPECT_EQ(objeto.filas.GetAt(iOpciones).opciones.nSeleccion, 3);
  EXPECT_EQ(objeto.filas.GetAt(iPrecio).entero.nValor, 9);
  EXPECT_EQ(objeto.llamadas.size(), 1u);
}

// Two rows start with values missing from their lists. The width row is left alone and must keep
// its 0 after accepting, not slip to the first option; the style row is changed by the user and
// must take the new choice.
TEST_F(EditorTest, AValueNoOptionHasStaysUnlessTheUserChoosesAnother) {
  st_Atributo grosor = Fila(ATRIB_GROSOR, 0, "Grosor");
  grosor.entero.nValor = 0;  // a pen of width 0 is one pixel wide
  st_Atributo estilo = Fila(ATRIB_ESTILO, 0, "Estilo");
  estilo.entero.nValor = 5;
  const int iGrosor = Agregar(grosor), iEstilo = Agregar(estilo);
  Mostrar({"Estilo"});
  Ejecutar([&] {
    EXPECT_EQ(Texto(Control(iGrosor)), "0");
    Elegir(Control(iEstilo), "Rayas");
    Pulsar(IDOK);
  });
  EXPECT_EQ(objeto.filas.GetAt(iGrosor).entero.nValor, 0);
  EXPECT_EQ(objeto.filas.GetAt(iEstilo).entero.nValor, 1);
}

// Covers rows that hold three values of the same kind. Each group is changed through part numbers,
// and members that were not touched are checked too, so a part bound to the wrong member would be
// noticed.
TEST_F(EditorTest, GroupsOfThreeRoundTrip) {
  st_Atributo numeros = Fila(ATRIB_TRES_NUMEROS, 0, "Slippages");
  numeros.strCaption = "Comisión Agencia";
  numeros.strTexto = "Penalización Total";
  // The braces give the value and three decimals, which is why 5.0 is shown as 5.000; the limits
  // are not given here.
  numeros.anNumeros[0] = {2.0, 3};
  numeros.anNumeros[1] = {3.0, 3};
  numeros.anNumeros[2] = {5.0, 3};
  st_Atributo alertas = Fila(ATRIB_INTERRUPTORES, 0, "Alertas");
  alertas.strCaption = "Aviso ante un";
  alertas.interruptores[0] = {1, "Activar"};
  alertas.interruptores[1] = {0, "Cruce hacia Arriba"};
  alertas.interruptores[2] = {1, "Cruce hacia Abajo"};
  st_Atributo barras = Fila(ATRIB_COLORES_BARRA, 0, "Color día Pares");
  barras.coloresBarra[0].nValor = static_cast<int>(RGB(1, 1, 1));
  barras.coloresBarra[1].nValor = static_cast<int>(RGB(2, 2, 2));
  barras.coloresBarra[2].nValor = static_cast<int>(RGB(3, 3, 3));
  const int iNumeros = Agregar(numeros), iAlertas = Agregar(alertas), iBarras = Agregar(barras);
  Mostrar({"Ajustes"});

  driver.AnswerColour(RGB(200, 100, 50));
  Ejecutar([&] {
    EXPECT_EQ(Texto(Control(iNumeros, 2)), "5.000");
    // Part 0 of this row is the caption, so the switches are shifted by one: part 1 belongs to
    // interruptores[0] and part 2 to interruptores[1].
    EXPECT_EQ(Texto(Control(iAlertas, 0)), "Aviso ante un");
    EXPECT_EQ(Texto(Control(iAlertas, 2)), "Cruce hacia Arriba");
    input::Fill(Control(iNumeros, 0), "1.5");
    input::Fill(Control(iNumeros, 1), "0.25");
    input::Fill(Control(iNumeros, 2), "100");
    // Clicking parts 1 and 2 turns the first switch from 1 to 0 and the second from 0 to 1. The
    // third is not clicked and keeps its 1.
    input::Click(Control(iAlertas, 1));
    input::Click(Control(iAlertas, 2));
    input::Click(Control(iBarras, 1));
    Pulsar(IDOK);
  });

  const st_Atributo n = objeto.filas.GetAt(iNumeros);
  EXPECT_DOUBLE_EQ(n.anNumeros[0].dValor, 1.5);
  EXPECT_DOUBLE_EQ(n.anNumeros[1].dValor, 0.25);
  EXPECT_DOUBLE_EQ(n.anNumeros[2].dValor, 100.0);
  const st_Atributo a = objeto.filas.GetAt(iAlertas);
  EXPECT_EQ(a.interruptores[0].nValor, 0);
  EXPECT_EQ(a.interruptores[1].nValor, 1);
  EXPECT_EQ(a.interruptores[2].nValor, 1);
  EXPECT_EQ(a.interruptores[1].strTexto, "Cruce hacia Arriba");
  const st_Atributo b = objeto.filas.GetAt(iBarras);
  EXPECT_EQ(b.coloresBarra[0].nValor, static_cast<int>(RGB(1, 1, 1)));
  // Colours are kept as plain ints here, with red in the lowest byte: RGB(200, 100, 50) is 200 +
  // 100 * 256 + 50 * 65536 = 3302600. The bars on either side keep their own colours.
  EXPECT_EQ(b.coloresBarra[1].nValor, static_cast<int>(RGB(200, 100, 50)));
  EXPECT_EQ(b.coloresBarra[1].strTexto, "Color de la Apertura");
}

// Covers rows where the controls show just a portion of what the record holds. The time of day,
// the remaining compression values and the sound's file path are all checked after the edit.
TEST_F(EditorTest, DateCompressionAndSoundRoundTrip) {
  orv::test::ScratchFolder carpeta;
  const std::string wav = carpeta.path() + "aviso.wav";
  orv::test::WriteFile(wav, "RIFF");
  st_Atributo fecha = Fila(ATRIB_FECHA, 0, "Fecha Inicial");
  fecha.fecha = COleDateTime(2004, 3, 15, 9, 30, 0);
  st_Atributo compresion = Fila(ATRIB_COMPRESION, 0, "Tipo de compresión");
  compresion.anCompresion[0] = 1;
  compresion.anCompresion[1] = 5;
  // 77 and 88 are marker values in entries that the two controls used below do not edit; finding
  // them again shows that the exchange leaves those entries alone.
  compresion.anCompresion[2] = 77;
  compresion.anCompresion[3] = 88;
  compresion.anCompresion[4] = 1000;
  st_Atributo sonido = Fila(ATRIB_SONIDO, 0, "Sonido Nuevos Ticks");
  // The filter is a description and a pattern, each closed by a bar, so this text makes one pair.
  // The last check of the test reads the pattern back from the dialog.
  sonido.strTexto2 = "Archivos de sonido (*.wav)|*.wav|";
  sonido.strTexto3 = "Activar";
  sonido.sonido.activo = {0, ""};
  const int iFecha = Agregar(fecha), iCompresion = Agregar(compresion), iSonido = Agregar(sonido);
  Mostrar({"Compresión"});

  driver.AnswerFile(wav);
  Ejecutar([&] {
    ::SetFocus(Control(iFecha));
    input::Key(VK_UP);
    Elegir(Control(iCompresion, 0), "Días");
    input::Fill(Control(iCompresion, 1), "3");
    input::Click(Control(iSonido, 0));
    // Part 0 is the switch, and part 2 opens the file dialog, which returns the path prepared
    // above. The path ends up as the text of sonido.activo, next to the state the switch changes.
    input::Click(Control(iSonido, 2));
    Pulsar(IDOK);
  });

  const COleDateTime f = objeto.filas.GetAt(iFecha).fecha;
  EXPECT_EQ(f.GetDay(), 16);
  EXPECT_EQ(f.GetHour(), 9) << "the time of day stays";
  EXPECT_EQ(f.GetMinute(), 30);
  const st_Atributo c = objeto.filas.GetAt(iCompresion);
  EXPECT_EQ(c.anCompresion[0], 2);
  EXPECT_EQ(c.anCompresion[1], 3);
  EXPECT_EQ(c.anCompresion[2], 77);
  EXPECT_EQ(c.anCompresion[3], 88);
  const st_Atributo s = objeto.filas.GetAt(iSonido);
  EXPECT_EQ(s.sonido.activo.nValor, 1);
  EXPECT_EQ(s.sonido.activo.strTexto, wav.c_str());
  const auto comunes = driver.CommonDialogs();
  ASSERT_EQ(comunes.size(), 1u);
  ASSERT_EQ(comunes[0].filters.size(), 1u);
  EXPECT_EQ(comunes[0].filters[0].second, "*.wav");
}

// Chooses point and figure in the row's list and then changes its settings in the dialog behind
// the row's button. The type has to be chosen first, because the fields the dialog offers depend
// on it.
TEST_F(EditorTest, RepresentationSettingsRoundTrip) {
  st_Atributo rep = Fila(ATRIB_REPRESENTACION, 0, "Tipo de Representación");
  rep.entero.nValor = 1;
  // With anEnteros[0] at 1 the dialog has a level field; the next test leaves the entry at its
  // default 0 and finds none.
  rep.anEnteros[0] = 1;
  rep.anNumeros[0] = {static_cast<double>(10.5f), 2};
  rep.crColor = RGB(9, 9, 9);
  st_RepPuntoFigura& pf = rep.representacion.puntoFigura;
  pf.porcentual = {0, "Porcentual"};
  pf.inversion = {3, 0, 1, 10};
  pf.caja = {4.0, 2};
  // The first argument is the number stored for a price, not its place in the list. Cierre is
  // added fourth but has number 0, so choosing it must leave nPrecio at 0, while the initial 10
  // stands for Max/Min.
  pf.precios.Add(3, "Apertura");
  pf.precios.Add(1, "Máxima");
  pf.precios.Add(2, "Mínima");
  pf.precios.Add(0, "Cierre");
  pf.precios.Add(10, "Max/Min");
  pf.nPrecio = 10;
  const int iRep = Agregar(rep);
  Mostrar({"Estilo"});

  driver.AnswerColour(RGB(0, 0, 200));
  Ejecutar([&] {
    Elegir(Control(iRep, 0), "Punto y figura");
    // The handler is registered before the click on part 1, because the dialog is modal and the
    // click does not return until the handler has closed it with IDOK.
    driver.OnDialog([&](CDialog& d) {
      EXPECT_EQ(Texto(d.GetDlgItem(CDlgRepresentacion::IDC_PF_CAJA)->m_hWnd), "4.00");
      input::Click(d.GetDlgItem(CDlgRepresentacion::IDC_PF_PORCENTUAL)->m_hWnd);
      input::Fill(d.GetDlgItem(CDlgRepresentacion::IDC_PF_CAJA)->m_hWnd, "1.5");
      input::Fill(d.GetDlgItem(CDlgRepresentacion::IDC_PF_INVERSION)->m_hWnd, "2");
      Elegir(d.GetDlgItem(CDlgRepresentacion::IDC_PF_PRECIO)->m_hWnd, "Cierre");
      input::Fill(d.GetDlgItem(CDlgRepresentacion::IDC_NIVEL)->m_hWnd, "0.1");
      input::Click(d.GetDlgItem(CDlgRepresentacion::IDC_RELLENO)->m_hWnd);
      input::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    input::Click(Control(iRep, 1));
    Pulsar(IDOK);
  });

  const st_Atributo r = objeto.filas.GetAt(iRep);
  EXPECT_EQ(r.entero.nValor, 8);
  EXPECT_EQ(r.representacion.puntoFigura.porcentual.nValor, 1);
  EXPECT_DOUBLE_EQ(r.representacion.puntoFigura.caja.dValor, 1.5);
  EXPECT_EQ(r.representacion.puntoFigura.inversion.nValor, 2);
  EXPECT_EQ(r.representacion.puntoFigura.nPrecio, 0);
  EXPECT_EQ(r.anNumeros[0].dValor, static_cast<double>(0.1f)) << "the level is kept as a float";
  // 0.1 has no exact binary form, and the nearest float widened to double is about 0.1000000015.
  // The two checks together show that the value passed through a float, which a comparison with
  // tolerance would hide.
  EXPECT_NE(r.anNumeros[0].dValor, 0.1);
  EXPECT_EQ(r.crColor, RGB(0, 0, 200));
}

// Opens the settings dialog three times in one session, with a different type each time. The
// values entered for one type must survive the change to the next, since each type writes to its
// own group of the record.
TEST_F(EditorTest, LineBreakAndBoxSettingsGoToTheirOwnGroups) {
  st_Atributo rep = Fila(ATRIB_REPRESENTACION, 0, "Tipo de Representación");
  rep.entero.nValor = 9;
  st_BloqueRepresentacion& r = rep.representacion;
  r.ruptura.lineas = {3, 0, 1, 10};
  r.ruptura.precios.Add(0, "Cierre");
  r.ruptura.precios.Add(3, "Apertura");
  r.caja.porcentual = {0, "Porcentual"};
  r.caja.caja = {2.0, 1};
  r.caja.precios.Add(0, "Cierre");
  r.caja.precios.Add(1, "Máxima");
  const int iRep = Agregar(rep);
  Mostrar({"Estilo"});

  Ejecutar([&] {
    driver.OnDialog([&](CDialog& d) {
      // GetDlgItem gives null for a control that was not created, so these checks show that the
      // dialog builds just the fields of the current type.
      EXPECT_EQ(d.GetDlgItem(CDlgRepresentacion::IDC_PF_CAJA), nullptr);
      EXPECT_EQ(d.GetDlgItem(CDlgRepresentacion::IDC_NIVEL), nullptr) << "the row asks for no level";
      input::Fill(d.GetDlgItem(CDlgRepresentacion::IDC_LB_LINEAS)->m_hWnd, "4");
      Elegir(d.GetDlgItem(CDlgRepresentacion::IDC_LB_PRECIO)->m_hWnd, "Apertura");
      input::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    input::Click(Control(iRep, 1));
    // Changing the type between two openings makes the same button show another set of fields, so
    // the next handler must find the box fields and no line field.
    Elegir(Control(iRep, 0), "Ruptura por cajas");
    driver.OnDialog([&](CDialog& d) {
      EXPECT_EQ(d.GetDlgItem(CDlgRepresentacion::IDC_LB_LINEAS), nullptr);
      input::Click(d.GetDlgItem(CDlgRepresentacion::IDC_CJ_PORCENTUAL)->m_hWnd);
      input::Fill(d.GetDlgItem(CDlgRepresentacion::IDC_CJ_CAJA)->m_hWnd, "0.5");
      Elegir(d.GetDlgItem(CDlgRepresentacion::IDC_CJ_PRECIO)->m_hWnd, "Máxima");
      input::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    input::Click(Control(iRep, 1));
    Elegir(Control(iRep, 0), "Velas");
    driver.OnDialog([&](CDialog& d) {
      CString texto;
      d.GetWindowText(texto);
      // This handler changes nothing and checks the title, which follows the type chosen in the
      // list.
      EXPECT_EQ(texto, "Velas");
      input::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    input::Click(Control(iRep, 1));
    Pulsar(IDOK);
  });

  const st_Atributo a = objeto.filas.GetAt(iRep);
  EXPECT_EQ(a.entero.nValor, 2);
  EXPECT_EQ(a.representacion.ruptura.lineas.nValor, 4);
  // Apertura was added second but has number 3, so a stored list position would have given 1 here.
  EXPECT_EQ(a.representacion.ruptura.nPrecio, 3);
  EXPECT_EQ(a.representacion.caja.porcentual.nValor, 1);
  EXPECT_DOUBLE_EQ(a.representacion.caja.caja.dValor, 0.5);
  EXPECT_EQ(a.representacion.caja.nPrecio, 1);
  // Point and figure was not opened in this test, so its price must still be the initial 0.
  EXPECT_EQ(a.representacion.puntoFigura.nPrecio, 0);
}

// Starts from four Gann levels, loads the Fibonacci set, adds one level by hand and stores the
// result as the user's default. Both the row's list and the presets block that travels with it are
// checked.
TEST_F(EditorTest, LevelListRoundTripAndStoreAsDefault) {
  st_Atributo niveles = Fila(ATRIB_NIVELES, 0, "Retrocesos");
  const double gann[] = {100.0, 50.0, 25.0, 12.5};
  std::copy(std::begin(gann), std::end(gann), niveles.niveles.adNiveles);
  niveles.niveles.nNumNiveles = 4;
  niveles.niveles.SetTipo(NIVELES_GANN);
  st_PredeterminadosNiveles bloque{};
  std::copy(std::begin(gann), std::end(gann), bloque.adNivelesFijos);
  bloque.nTipoFijo = 2;
  niveles.niveles.SetPredeterminados(bloque);
  const int iNiveles = Agregar(niveles);
  Mostrar({"Retrocesos"});

  Ejecutar([&] {
    // Levels are joined with dashes and written without trailing zeros, so 100.0 appears as 100
    // while 12.5 keeps its decimal.
    EXPECT_EQ(Texto(Control(iNiveles)), "100 - 50 - 25 - 12.5");
    driver.OnDialog([&](CDialog& d) {
      Elegir(d.GetDlgItem(CDlgNiveles::IDC_TIPO)->m_hWnd, "Fibonacci");
      input::Fill(d.GetDlgItem(CDlgNiveles::IDC_NIVEL)->m_hWnd, "161,8");
      input::Click(d.GetDlgItem(CDlgNiveles::IDC_ANADIR)->m_hWnd);
      input::Click(d.GetDlgItem(CDlgNiveles::IDC_GUARDAR)->m_hWnd);
      input::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    input::Click(Control(iNiveles));
    // Choosing Fibonacci replaced the Gann list with four levels. The added 161.8 goes to the end,
    // as the list is not put in order of size.
    EXPECT_EQ(Texto(Control(iNiveles)), "100 - 61.8 - 50 - 38.2 - 161.8");
    Pulsar(IDOK);
  });

  const st_BloqueNiveles n = objeto.filas.GetAt(iNiveles).niveles;
  ASSERT_EQ(n.nNumNiveles, 5);
  EXPECT_DOUBLE_EQ(n.adNiveles[1], 61.8);
  EXPECT_DOUBLE_EQ(n.adNiveles[4], 161.8);
  // The first slot after the five levels is expected to be zero.
  EXPECT_EQ(n.adNiveles[5], 0.0);
  EXPECT_EQ(n.GetTipo(), NIVELES_PERSONALIZADO) << "a level added by hand makes the list the user's own";
  EXPECT_EQ(n.nGuardar, 1);
  const st_PredeterminadosNiveles guardado = n.GetPredeterminados();
  // The stored default is the list as it stood with the added level, so it has five entries and
  // not the four of the Fibonacci set.
  EXPECT_EQ(guardado.nNumGuardados, 5);
  EXPECT_EQ(guardado.nTipoGuardado, NIVELES_PERSONALIZADO);
  EXPECT_DOUBLE_EQ(guardado.adNivelesGuardados[4], 161.8);
  EXPECT_DOUBLE_EQ(guardado.adNivelesFijos[3], 12.5) << "the built-in table stays";
  EXPECT_EQ(guardado.nTipoFijo, 2);
}

// Fills the list to its limit of twelve, with levels from 10 to 120, tries to add one more, and
// then replaces the whole list with the default stored in the presets block.
TEST_F(EditorTest, LevelListRefusesAThirteenthLevelAndTakesTheStoredDefault) {
  st_Atributo niveles = Fila(ATRIB_NIVELES, 0, "Ángulos Resistencia");
  niveles.niveles.nNumNiveles = 12;
  for (int i = 0; i < 12; ++i) niveles.niveles.adNiveles[i] = 10.0 * (i + 1);
  st_PredeterminadosNiveles bloque{};
  bloque.adNivelesGuardados[0] = 100.0;
  bloque.adNivelesGuardados[1] = 66.6;
  bloque.adNivelesGuardados[2] = 33.3;
  bloque.nNumGuardados = 3;
  bloque.nTipoGuardado = NIVELES_VELOCIDAD;
  niveles.niveles.SetPredeterminados(bloque);
  const int iNiveles = Agregar(niveles);
  Mostrar({"Ángulos"});

  Ejecutar([&] {
    driver.OnDialog([&](CDialog& d) {
      input::Fill(d.GetDlgItem(CDlgNiveles::IDC_NIVEL)->m_hWnd, "5");
      input::Click(d.GetDlgItem(CDlgNiveles::IDC_ANADIR)->m_hWnd);
      EXPECT_EQ(driver.LastText(), "No se admiten más de 12 niveles.");
      // The refusal must leave the list as it was, so the list box still counts 12 after the
      // message.
      EXPECT_EQ(d.SendDlgItemMessage(CDlgNiveles::IDC_LISTA, LB_GETCOUNT), 12);
      input::Click(d.GetDlgItem(CDlgNiveles::IDC_PREDETERMINADOS)->m_hWnd);
      input::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    input::Click(Control(iNiveles));
    Pulsar(IDOK);
  });

  const st_BloqueNiveles n = objeto.filas.GetAt(iNiveles).niveles;
  // The stored default replaces the twelve levels instead of joining them, and brings its kind
  // with it. Taking a default is not a request to store one, so nGuardar stays 0.
  ASSERT_EQ(n.nNumNiveles, 3);
  EXPECT_DOUBLE_EQ(n.adNiveles[1], 66.6);
  EXPECT_EQ(n.GetTipo(), NIVELES_VELOCIDAD);
  EXPECT_EQ(n.nGuardar, 0);
}

}  // namespace
