// The quote-table panel as a chart object: drawn by the user's drag (at least 90 by 90), moved
// and resized by its eight-handle tracker, kept in the chart's command string (the table itself in
// base64, or by name in the chart document) and edited through its property pages.
#include "fixture_panel.h"

#include "figures2/base64.h"
#include "propertyeditor/atributo.h"
#include "utilkit/cmdgenerator.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// GoogleTest finds this printer through the type of its argument, so it stands outside orv::test.
// A failed comparison of rectangles then reads like "(30,40)-(120,130)", with both corners
// legible.
void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace orv::test {
namespace {

// The helpers drive the panel through the chart view's mouse messages, as a user would, and read
// the outcome back from the panel, its tracker and its command string.
class PanelTrackerTest : public PanelTest {
protected:
  // SendMessage returns only once the view has handled the message, so a test can check the
  // panel's state on the very next line, even halfway through a drag.
  void Raton(UINT mensaje, CPoint p, WPARAM flags = 0) { vista->SendMessage(mensaje, flags, Punto(p)); }
  // The release carries no MK_LBUTTON because the button is already up when that message arrives.
  // Both moves do carry it, which is what marks them as part of a drag.
  void Arrastrar(CPoint desde, CPoint hasta) {
    Raton(WM_LBUTTONDOWN, desde, MK_LBUTTON);
    // The stop halfway gives the drag an intermediate position: from (30,40) to (50,50) it passes
    // through (40,45).
    Raton(WM_MOUSEMOVE, CPoint((desde.x + hasta.x) / 2, (desde.y + hasta.y) / 2), MK_LBUTTON);
    Raton(WM_MOUSEMOVE, hasta, MK_LBUTTON);
    Raton(WM_LBUTTONUP, hasta);
    // Sent messages are already done at this point; this handles those that were posted during the
    // drag, so callers see the settled panel.
    orv::PumpPendingMessages();
  }
  // A panel drawn by the user from one point to another (NuevaLista in mode 0, then the drag).
  COGLista* Dibujar(CPoint desde, CPoint hasta) {
    // In mode 0 no panel is handed back, because its rectangle is still to be drawn. The drag that
    // follows supplies it, and the result has to be fetched as the chart's selected object.
    EXPECT_EQ(motor->NuevaLista(0, ""), nullptr);
    Arrastrar(desde, hasta);
    // The cast gives null when nothing is selected or the selection is another kind of object, so
    // callers assert the pointer before using it.
    return dynamic_cast<COGLista*>(motor->GetObjetoSeleccionado());
  }
  // Tests place their points relative to this corner, so that they fall inside the drawing area
  // wherever the window puts it.
  CPoint Origen() { return motor->GetVentana(0)->GetRectDibujo().TopLeft(); }
  // This rectangle is in the same coordinates as the mouse points. GetRectPanel is not: the
  // window's origin has to be added to it before the two can be compared.
  static CRect RectGrid(COGLista* panel) {
    CRect r;
    panel->GetRect(&r);
    return r;
  }
  // Writing the grid can itself settle some of its state, so tests that compare two results first
  // make one call and discard its bytes.
  static std::vector<BYTE> Bytes(COGLista* panel) { return panel->SaveInMem(); }
  // Explains a failed comparison of two byte vectors. For {1,2,3} and {1,2} it says "sizes 3/2,
  // first difference at 2": when one is the start of the other, the position is the shorter size.
  static std::string Diferencia(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " + std::to_string(i);
  }
  // The value of a field of a command string; empty when it has none.
  static CString Campo(const CString& comando, int nCampo, int* pVeces = nullptr) {
    CCmdGenerator cmd;
    cmd.SetCommand(comando);
    CString id, valor, hallado;
    // The count tells a field that is missing from one that is present with an empty value, since
    // the returned string is empty in both cases.
    int veces = 0;
    // GetNextCampo moves pos forward itself and ends the loop by returning false, hence the empty
    // step in the for.
    for (int pos = 0; cmd.GetNextCampo(pos, id, valor);)
      if (orv::AtoI(id.GetString()) == nCampo) {
        // A repeated field leaves its last value here, so a test that needs exactly one must also
        // check the count.
        hallado = valor;
        ++veces;
      }
    if (pVeces != nullptr) *pVeces = veces;
    return hallado;
  }
  // The file is opened anew on each call, so the text includes what was logged until then. If it
  // cannot be opened the result is empty and a search in it finds nothing.
  std::string ErrorLog() {
    std::ifstream in(App("Error.log"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(PanelTrackerTest, ThePanelHasAnEightHandleTrackerForPanels) {
  COGLista* panel = CrearTabla();
  ASSERT_NE(panel, nullptr);
  CTrackerBasico* t = panel->GetTrackerLista();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(panel->GetTracker(), t);
  EXPECT_EQ(t->GetTipoObject(), TRACKER_PANEL_RECTANGULAR);
  // Fatal on purpose: the loop below asks for handles 0 to 7 and must not run with fewer.
  ASSERT_EQ(t->GetNumHandles(), 8);
  // The first two numbers of the entries run over a three by three grid without its centre {1, 1}.
  // Entry 5 starts with {2, 2}; it is the bottom-right handle that the resizing test pulls.
  const AFX_SELECCIONINFO esperados[8] = {{0, 0, 1, 5, 1, 1}, {1, 0, 2, 4, 1, 1}, {2, 0, 2, 6, 1, 1},
                                          {0, 2, 1, 9, 1, 1}, {1, 2, 2, 8, 1, 1}, {2, 2, 2, 10, 1, 1},
                                          {0, 1, 2, 1, 1, 1}, {2, 1, 2, 2, 1, 1}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t->GetHandleInfo(i), esperados[i]) << i;
  // Maximised the handles are not offered; restored and selected they are, on the grid's rectangle.
  EXPECT_FALSE(t->GetSeleccionado());
  ASSERT_EQ(Solicitud(Lista(panel), 1629), 1);
  EXPECT_TRUE(t->GetSeleccionado());
  CRect r;
  t->GetRectTracker(&r);
  EXPECT_EQ(r, RectGrid(panel));
  EXPECT_FALSE(panel->GetArrastrando());
}

// Width and height are raised to 90 independently, and the corner where the press fell stays put:
// a drag of 20 by 10 gives 90 by 90, 200 by 10 gives 200 by 90, and 150 by 120 is kept.
TEST_F(PanelTrackerTest, APanelDrawnSmallerThanNinetyBecomesNinetyByNinety) {
  const CPoint desde = Origen() + CPoint(30, 40);
  struct Caso {
    CPoint hasta;
    CRect esperado;
  } casos[] = {
      {desde + CPoint(20, 10), CRect(desde, desde + CPoint(90, 90))},
      {desde + CPoint(200, 10), CRect(desde, desde + CPoint(200, 90))},
      {desde + CPoint(150, 120), CRect(desde, desde + CPoint(150, 120))},
  };
  // Nothing removes the panel of the previous round, so later presses land on the corner of an
  // existing one and must still start a new panel.
  for (const Caso& c : casos) {
    COGLista* panel = Dibujar(desde, c.hasta);
    ASSERT_NE(panel, nullptr);
    // The release has to end the drawing state; a panel drawn by hand is also not maximised,
    // unlike one from CrearTabla.
    EXPECT_FALSE(panel->GetDibujando());
    EXPECT_EQ(panel->IsMaximizada(), 0);
    EXPECT_EQ(RectGrid(panel), c.esperado) << c.hasta.x << "," << c.hasta.y;
    CRect t;
    panel->GetTrackerLista()->GetRectTracker(&t);
    EXPECT_EQ(t, c.esperado);
    // GetRectPanel is relative to the window's origin, so adding the origin shifts both corners
    // back to the coordinates of the drag.
    EXPECT_EQ(panel->GetRectPanel() + motor->GetVentana(0)->GetOrigenVentana(), c.esperado);
    EXPECT_TRUE(EnGrafico(panel));
  }
}

TEST_F(PanelTrackerTest, TheFrameMovesThePanelAndAHandleResizesIt) {
  const CPoint desde = Origen() + CPoint(40, 40);
  COGLista* panel = Dibujar(desde, desde + CPoint(200, 150));
  ASSERT_NE(panel, nullptr);
  const CRect antes = RectGrid(panel);
  // A press on the frame just outside the grid window drags the whole panel.
  const CPoint marco(antes.left - 1, antes.top + 40);
  Raton(WM_LBUTTONDOWN, marco, MK_LBUTTON);
  Raton(WM_MOUSEMOVE, marco + CPoint(15, 10), MK_LBUTTON);
  // Checked before the release, because the dragging state ends with it.
  EXPECT_TRUE(panel->GetArrastrando());
  Raton(WM_LBUTTONUP, marco + CPoint(15, 10));
  EXPECT_FALSE(panel->GetArrastrando());
  // Adding a point to a rectangle shifts both corners, so this also proves that the size did not
  // change.
  EXPECT_EQ(RectGrid(panel), antes + CPoint(15, 10));
  EXPECT_EQ(panel->GetRectPanel() + motor->GetVentana(0)->GetOrigenVentana(), antes + CPoint(15, 10));

  // The bottom-right handle pulls the bottom-right corner.
  const CRect movido = RectGrid(panel);
  CTrackerBasico* t = panel->GetTrackerLista();
  // Read after the move, since the handles travel with the panel. Pressing the centre of the
  // handle makes the pointer's offset of (30, 20) equal to the corner's.
  const CPoint handle = t->GetRectHandle(5).CenterPoint();
  Raton(WM_LBUTTONDOWN, handle, MK_LBUTTON);
  Raton(WM_MOUSEMOVE, handle + CPoint(30, 20), MK_LBUTTON);
  Raton(WM_LBUTTONUP, handle + CPoint(30, 20));
  CRect esperado = movido;
  // Only right and bottom change; the opposite corner has to stay fixed during the resize.
  esperado.right += 30;
  esperado.bottom += 20;
  EXPECT_EQ(RectGrid(panel), esperado);
}

// A nonzero answer from OnSetCursor means the tracker has set the cursor. Zero over the cells
// leaves the choice to the grid.
TEST_F(PanelTrackerTest, TheTrackerGivesTheCursorOverItsHandlesAndFrameOnly) {
  const CPoint desde = Origen() + CPoint(40, 40);
  COGLista* panel = Dibujar(desde, desde + CPoint(200, 150));
  ASSERT_NE(panel, nullptr);
  CTrackerBasico* t = panel->GetTrackerLista();
  const CRect grid = RectGrid(panel);
  for (int h = 0; h < 8; ++h)
    EXPECT_NE(panel->OnSetCursor(vista, HTCLIENT, WM_MOUSEMOVE, t->GetRectHandle(h).CenterPoint(), 0), 0) << h;
  EXPECT_NE(panel->OnSetCursor(vista, HTCLIENT, WM_MOUSEMOVE, CPoint(grid.left - 1, grid.CenterPoint().y), 0), 0);
  EXPECT_EQ(panel->OnSetCursor(vista, HTCLIENT, WM_MOUSEMOVE, grid.CenterPoint(), 0), 0) << "the cells' own";
  // Off its handles and frame a selected panel is hit only on its grid.
  EXPECT_EQ(panel->PtInObject(CPoint(grid.right + 40, grid.bottom + 40)), 0);
  EXPECT_EQ(panel->PtInObject(t->GetRectHandle(5).CenterPoint()), 1);
}

TEST_F(PanelTrackerTest, MoveOffsetsFromThePressAndAKeptRectangleComesBackOnce) {
  const CPoint desde = Origen() + CPoint(40, 40);
  COGLista* panel = Dibujar(desde, desde + CPoint(160, 120));
  ASSERT_NE(panel, nullptr);
  const CRect antes = RectGrid(panel);
  // Kept before the press, so the later restore goes back to the drawn position.
  panel->SaveStatus();
  // The press on the frame is the point the moves count from.
  const CPoint marco(antes.left - 1, antes.top + 30);
  // Press and release at the same point leave the panel where it is and only set the reference.
  // Move then takes an absolute point: marco plus (25, -5) shifts the panel by (25, -5).
  Raton(WM_LBUTTONDOWN, marco, MK_LBUTTON);
  Raton(WM_LBUTTONUP, marco);
  panel->Move(marco + CPoint(25, -5));
  EXPECT_EQ(RectGrid(panel), antes + CPoint(25, -5));
  panel->RestoreStatus();
  EXPECT_EQ(RectGrid(panel), antes);
  // The reference point is still that of the same press, and the restore has put the panel back,
  // so this move ends at the original rectangle plus (10, 10).
  panel->Move(marco + CPoint(10, 10));
  panel->RestoreStatus();
  EXPECT_EQ(RectGrid(panel), antes + CPoint(10, 10)) << "the kept rectangle was used up";
}

TEST_F(PanelTrackerTest, TheCommandStringCarriesTheTableItselfAndLoadsItBack) {
  COGLista* panel = CrearTabla();
  CListaTick* lista = Lista(panel);
  // The colours are set to chosen values so that a copy that loaded nothing would show its own and
  // fail below.
  lista->SetColor1(0x123456);
  lista->SetColorSube(0x00AA00);
  // The grid's first write settles its corner's alignment; the writes after it are alike.
  Bytes(panel);
  const CString comando = panel->GetCommand();
  int veces = 0;
  EXPECT_EQ(Campo(comando, 310), "1");
  Campo(comando, 311, &veces);
  EXPECT_EQ(veces, 0) << "no table name outside the chart document";
  const CString tabla = Campo(comando, 1851, &veces);
  ASSERT_EQ(veces, 1);
  // The view points into the buffer of tabla, which must stay alive and unchanged while it is
  // decoded.
  const auto bytes = orv::base64::Decodificar(std::string_view(tabla.GetString(), tabla.GetLength()));
  ASSERT_TRUE(bytes.has_value());
  const auto otra = Bytes(panel);
  EXPECT_EQ(*bytes, otra) << "the grid's Serialize bytes: " << Diferencia(*bytes, otra);

  COGLista* copia = CrearTabla();
  // Without a second panel the load would be tested on its own source and prove nothing.
  ASSERT_NE(copia, panel);
  copia->SetCommand(comando);
  EXPECT_EQ(Lista(copia)->GetColor1(), 0x123456u);
  EXPECT_EQ(Lista(copia)->GetColorSube(), 0x00AA00u);
  // Read back, the table writes itself as it was read: a second trip changes nothing.
  Bytes(copia);
  COGLista* tercera = CrearTabla();
  // The third panel loads what the copy wrote, not the first string, so a loss in either direction
  // of the trip shows up as a difference in bytes.
  tercera->SetCommand(copia->GetCommand());
  Bytes(tercera);
  const auto a = Bytes(tercera), b = Bytes(copia);
  EXPECT_EQ(a, b) << Diferencia(a, b);
  EXPECT_EQ(copia->IsMaximizada(), 1);
}

TEST_F(PanelTrackerTest, AFieldThatIsNotTheTableLeavesTheGridAsItWas) {
  COGLista* panel = CrearTabla();
  // A distinctive colour shows whether a refused table reset the grid on the way.
  Lista(panel)->SetColor1(0x0A0B0C);
  Bytes(panel);
  const std::vector<BYTE> antes = Bytes(panel);
  const CString comando = panel->GetCommand();
  const CString tabla = Campo(comando, 1851);
  // Twenty bytes of a real table, correctly encoded: the text decodes, and the failure comes only
  // when the grid runs out of data.
  const std::string recortada = orv::base64::Codificar(std::vector<std::uint8_t>(antes.begin(), antes.begin() + 20));
  // The cases fail at different depths: characters outside the alphabet, a pad after a complete
  // group of four, and good base64 holding a table that is cut short.
  for (const CString& danado : {CString("no es base64!"), CString("QUJD="), CString(recortada.c_str())}) {
    CCmdGenerator cmd;
    cmd.Add(310, 1);
    cmd.Add(1851, danado);
    panel->SetCommand(cmd.GetCommand());
    EXPECT_EQ(Bytes(panel), antes) << danado;
    EXPECT_EQ(Lista(panel)->GetColor1(), 0x0A0B0Cu);
  }
  // Read once after the loop, so one entry is enough to pass; it does not show that each of the
  // three cases was logged.
  EXPECT_NE(ErrorLog().find("La tabla guardada en el gr"), std::string::npos);
}

TEST_F(PanelTrackerTest, StoredIntoTheChartDocumentTheTableGoesByName) {
  COGLista* panel = CrearTabla();
  Lista(panel)->SetColor2(0x654321);
  // Storing: document mode 4. An unnamed table goes under the temporary name and the document
  // gives it one of its own.
  const auto registros = motor->RegistrosObjetos();
  CString comando;
  for (const auto& r : registros)
    if (r.tipo == OG_LISTA) comando = r.texto;
  // Stays empty when no record of type OG_LISTA came back, and the checks on the fields would then
  // mean nothing.
  ASSERT_FALSE(comando.IsEmpty());
  int veces = 0;
  // The reverse of a string made outside the document: field 311 carries the name and field 1851,
  // the table itself, is absent.
  EXPECT_EQ(Campo(comando, 311, &veces), "Tabla1");
  EXPECT_EQ(veces, 1);
  Campo(comando, 1851, &veces);
  EXPECT_EQ(veces, 0);
  ASSERT_EQ(vista->peticiones.size(), 1u);
  // Storing uses 0x20001 and loading 0x20000, so the lowest bit tells the two requests apart. The
  // name asked for was kov1.tmp, yet the record holds the one the document gave back.
  EXPECT_EQ(vista->peticiones[0].w, 0x20001u);
  EXPECT_EQ(vista->peticiones[0].nombre, "kov1.tmp");
  EXPECT_EQ(vista->peticiones[0].bNuevoNombre, 1);

  // Loading it back reads the stream of that name through the chart document.
  COGLista* otra = CrearTabla();
  otra->SetCommand(comando);
  ASSERT_EQ(vista->peticiones.size(), 2u);
  EXPECT_EQ(vista->peticiones[1].w, 0x20000u);
  EXPECT_EQ(vista->peticiones[1].nombre, "Tabla1");
  EXPECT_EQ(Lista(otra)->GetColor2(), 0x654321u);
  EXPECT_EQ(Lista(otra)->GetAlmacenadoEnGrafico(), 1);
}

TEST_F(PanelTrackerTest, SaveRoutesABareNameToTheDocumentAndAPathToATableFile) {
  COGLista* panel = CrearTabla();
  CString nombre = "Mi tabla";
  // The name goes by pointer because the document may replace it, as it does for an unnamed table.
  // A name of the user's own has to come back unchanged.
  EXPECT_EQ(panel->Save(&nombre, 0), 1);
  ASSERT_EQ(vista->peticiones.size(), 1u);
  EXPECT_EQ(vista->peticiones[0].w, 0x20001u);
  EXPECT_EQ(nombre, "Mi tabla");
  const std::string ruta = App("guardada.fgt");
  CString archivo = ruta.c_str();
  EXPECT_EQ(panel->Save(&archivo, 1), 1);
  // Still the single request from the bare name above.
  EXPECT_EQ(vista->peticiones.size(), 1u) << "a path does not go through the document";
  EXPECT_TRUE(std::ifstream(ruta).good());
  // Opened by path, the table is a file's; by bare name, the document's.
  EXPECT_EQ(panel->Open(archivo), 1);
  EXPECT_EQ(Lista(panel)->GetAlmacenadoEnGrafico(), 0);
  panel->Open("Mi tabla");
  EXPECT_EQ(Lista(panel)->GetAlmacenadoEnGrafico(), 1);
  EXPECT_EQ(vista->peticiones.back().w, 0x20000u);
}

TEST_F(PanelTrackerTest, ThePropertyPagesApplyAChangeOfFaceAlone) {
  COGLista* panel = CrearTabla();
  CListaTick* lista = Lista(panel);
  // Kept to prove at the end that accepting the pages leaves alone a setting that no row was
  // changed for.
  const int modo = lista->GetModoContinuo();
  ASSERT_EQ(panel->OnMostrarPropiedades(1, 1), 1);
  CArrayAtributos* filas = panel->GetAtributos();
  // The loops and the rows edited by index below depend on this exact count and order.
  ASSERT_EQ(filas->GetSize(), 13);
  const char* etiquetas[13] = {"Nombre",
                               "Letra de la Cabecera",
                               "Color Fondo Cabecera",
                               "Letra para los Datos",
                               "Color Fondo Grid",
                               "Fondo Código Cabecera",
                               "Fondo Col. Código",
                               "Filas por Colores",
                               "Color Filas Pares",
                               "Color Filas Impares",
                               "Marcado Suben - Bajan",
                               "Color de los que Suben",
                               "Color de los que Bajan"};
  const int paginas[13] = {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ((*filas)[i].strEtiqueta, etiquetas[i]) << i;
    EXPECT_EQ((*filas)[i].nPagina, paginas[i]) << i;
  }
  // Only the face of the data font changes: same height and width.
  LOGFONT lf = (*filas)[3].fuente.lf;
  const LOGFONT antes = lista->GetFuenteGrid();
  // Chooses whichever face the grid is not using, so the edit is a real change whatever font the
  // panel started with.
  std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", std::strcmp(antes.lfFaceName, "Courier New") == 0 ? "Arial" : "Courier New");
  (*filas)[3].fuente.lf = lf;
  (*filas)[9].crColor = 0x010203;
  // Accepting copies the edited rows into the grid: row 3 is the data font, and row 9 the colour
  // that GetColor2 returns.
  panel->OnAceptarEP(0, 0);
  EXPECT_STREQ(lista->GetFuenteGrid().lfFaceName, lf.lfFaceName);
  EXPECT_EQ(lista->GetFuenteGrid().lfHeight, antes.lfHeight);
  EXPECT_EQ(lista->GetColor2(), 0x010203u);
  EXPECT_EQ(lista->GetModoContinuo(), modo);
}

// Each check starts again from a copy of a, so the two fonts differ in exactly one member and a
// failure points at it.
TEST(MismaFuente, EveryMemberAndTheFaceCount) {
  LOGFONT a{};
  a.lfHeight = -12;
  std::snprintf(a.lfFaceName, sizeof(a.lfFaceName), "Arial");
  LOGFONT b = a;
  EXPECT_TRUE(orv::lista::MismaFuente(a, b));
  std::snprintf(b.lfFaceName, sizeof(b.lfFaceName), "Verdana");
  EXPECT_FALSE(orv::lista::MismaFuente(a, b));
  b = a;
  b.lfWeight = FW_BOLD;
  EXPECT_FALSE(orv::lista::MismaFuente(a, b));
  b = a;
  b.lfItalic = 1;
  EXPECT_FALSE(orv::lista::MismaFuente(a, b));
}

TEST(Base64, KnownTextsAndDamagedOnes) {
  struct Caso {
    // The last case has a zero byte in the middle, so its length is given explicitly; otherwise
    // the string would end after one byte.
    std::string bytes, texto;
  } casos[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\x00\xfe", 3), "/wD+"}};
  for (const Caso& c : casos) {
    const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(orv::base64::Codificar(bytes), c.texto);
    auto vuelta = orv::base64::Decodificar(c.texto);
    ASSERT_TRUE(vuelta.has_value()) << c.texto;
    EXPECT_EQ(*vuelta, bytes);
  }
  // Refused are incomplete groups, data after the padding, padding in the wrong place and foreign
  // characters, spaces included. "Zh==" has the right shape, but h is 33, binary 100001, and its
  // last four bits, which belong to no byte, are not zero as they are in "Zg==".
  for (const char* malo : {"Zg=", "Zg==Zg==", "Z===", "Zh==", "Zm9v!", "Zm 9", "=Zm9"})
    EXPECT_FALSE(orv::base64::Decodificar(malo).has_value()) << malo;
}

}  // namespace
}  // namespace orv::test
