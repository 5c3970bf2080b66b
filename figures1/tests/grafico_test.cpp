// The embedded chart against a recording host view: the messages the child view receives, the
// rectangle a drag draws, the two ways its content travels (a stream of the document, a block of
// the in-process registry), tokens that name no block, the stream name over loads, saves and
// copies, the ids of the child views, and the object that has no child.
#include "fixture_grafico.h"

#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentememoria.h"

namespace graficotest {

IMPLEMENT_DYNCREATE(CVistaGrabadora, CView)
IMPLEMENT_DYNAMIC(CVistaSinCreacion, CView)

Grabacion& GetGrabacion() {
  static Grabacion g;
  return g;
}

void CVistaGrabadora::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strContenido;
  } else {
    CString leido;
    ar >> leido;  // a cut stream throws before the content changes
    m_strContenido = leido;
    ++GetGrabacion().lecturas;
  }
}

BOOL CVistaGrabadora::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  Grabacion& g = GetGrabacion();
  Mensaje m;
  m.vista = this;
  m.w = wParam;
  m.l = lParam;
  LRESULT resultado = 0;
  if (message == COGGrafico::REGMSG_MGFX_CONTROL) {
    m.nombre = "Command";
    auto* bloque = reinterpret_cast<tagBLOQUE_OBJETO*>(lParam);
    m.stream = bloque->strNombre;
    m.nuevoNombre = bloque->bNuevoNombre;
    if (wParam == 0x20001) {
      if (bloque->bNuevoNombre) bloque->strNombre.Format("OGF%d.cgd", g.siguienteStream++);
      CMemFile archivo;
      {
        CArchive ar(&archivo, CArchive::store);
        bloque->pObjeto->Serialize(ar);
      }
      std::string bytes(static_cast<std::size_t>(archivo.GetLength()), '\0');
      archivo.SeekToBegin();
      archivo.Read(bytes.data(), static_cast<UINT>(bytes.size()));
      g.streams[std::string(bloque->strNombre.View())] = bytes;
    } else if (wParam == 0x20000) {
      auto it = g.streams.find(std::string(bloque->strNombre.View()));
      if (it != g.streams.end() && !it->second.empty()) {
        CMemFile archivo(reinterpret_cast<BYTE*>(it->second.data()), static_cast<UINT>(it->second.size()));
        CArchive ar(&archivo, CArchive::load);
        bloque->pObjeto->Serialize(ar);
      }
    }
  } else if (message == COGGrafico::REGMSG_MGFX_SERIALIZE) {
    m.nombre = "Serialize";
    resultado = 1;
  } else if (message == COGGrafico::REGMSG_MGFX_LOADGFX) {
    m.nombre = "LoadGfx";
    resultado = 1;
  } else if (message == COGGrafico::REG_MSG_ADMGRAFICO_COMMAND) {
    m.nombre = "AdmGrafico";
    if (wParam == 0x50000) {
      auto* bloque = reinterpret_cast<CAdministradorGrafico::tagBLOQUE_IMPRESION*>(lParam);
      m.rcImpresion = bloque->rc;
      m.dcImpresion = bloque->pDC;
    }
    resultado = 1;
  } else {
    return CView::OnWndMsg(message, wParam, lParam, pResult);
  }
  g.mensajes.push_back(m);
  if (pResult) *pResult = resultado;
  return TRUE;
}

void GraficoTest::SetUp() {
  orv::EnsureQtApp();
  GetGrabacion() = Grabacion();
  doc_.m_bAutoDelete = FALSE;  // the fixture owns it
  adm_.vista = CrearAnfitrion(new CVistaGrabadora);
  ASSERT_NE(adm_.vista, nullptr);
}

void GraficoTest::TearDown() {
  for (std::size_t i = 0; i < marcos_.size(); ++i)
    if (*vivos_[i]) marcos_[i]->DestroyWindow();
}

CView* GraficoTest::CrearAnfitrion(CView* vista) {
  auto* marco = new CFrameWnd;
  vivos_.push_back(marco->m_alive);
  marcos_.push_back(marco);
  if (!marco->Create(nullptr, "Gráfico", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600))) {
    delete vista;
    return nullptr;
  }
  marco->ShowWindow(SW_SHOW);
  CCreateContext contexto;
  contexto.m_pNewViewClass = vista->GetRuntimeClass();
  contexto.m_pCurrentDoc = &doc_;
  if (!vista->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), marco, AFX_IDW_PANE_FIRST,
                     &contexto)) {
    delete vista;
    return nullptr;
  }
  return vista;
}

std::unique_ptr<COGGrafico> GraficoTest::Crear(CAdmGraficoAbstract* adm) {
  CRect rc(0, 0, 800, 600);
  auto o = std::make_unique<COGGrafico>(&rc, nullptr, adm, nullptr, nullptr, nullptr, 0, 0);
  o->InitInstance();
  return o;
}

void GraficoTest::Dibujar(COGGrafico& o, CPoint desde, CPoint hasta) {
  o.OnLButtonDown(MK_LBUTTON, desde, nullptr, 0);
  o.OnMouseMove(MK_LBUTTON, hasta, nullptr, 0);
  o.OnLButtonUp(0, hasta, nullptr, 0);
}

CRect GraficoTest::RectHijo(COGGrafico& o) {
  CRect r;
  o.GetHijo()->GetWindowRect(&r);
  o.GetHijo()->GetParent()->ScreenToClient(&r);
  return r;
}

namespace {

using Secuencia = std::vector<std::pair<std::string, WPARAM>>;

// The value of a field of a command string ("" when it is not there).
CString Campo(const CString& texto, int campo) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  CString id, valor;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);)
    if (orv::AtoI(id.GetString()) == campo) return valor;
  return CString();
}

TEST_F(GraficoTest, TheChildIsAViewOfTheHostsClassTheDragGivesAtLeast120SquareAndTheChildAsksForASeries) {
  auto o = Crear(&adm_);
  CVistaGrabadora* hijo = Hijo(*o);
  ASSERT_NE(hijo, nullptr);
  EXPECT_EQ(o->InitInstance(), 1);
  EXPECT_NE(static_cast<CView*>(hijo), adm_.vista);
  EXPECT_EQ(hijo->GetParent(), adm_.vista);
  EXPECT_EQ(hijo->GetDocument(), &doc_);
  EXPECT_FALSE(hijo->IsWindowEnabled());
  EXPECT_FALSE(hijo->IsWindowVisible());
  EXPECT_EQ(adm_.vista->GetParentFrame()->GetActiveView(), static_cast<CView*>(hijo));
  // Told it is an embedded chart's engine and no sheet of the document, in that order.
  EXPECT_EQ(GetGrabacion().Secuencia(hijo), (Secuencia{{"AdmGrafico", 0x10000}, {"Serialize", 0}}));
  EXPECT_EQ(GetGrabacion().mensajes[0].l, 1);
  // A drag of 40 x 30 from (100, 80): 120 x 120 from the same corner, the child 4 pixels around it.
  EXPECT_TRUE(o->GetDibujando());
  Dibujar(*o, CPoint(100, 80), CPoint(140, 110));
  EXPECT_FALSE(o->GetDibujando());
  EXPECT_EQ(o->GetRectTracker(), CRect(100, 80, 220, 200));
  EXPECT_EQ(RectHijo(*o), CRect(96, 76, 224, 204));
  EXPECT_TRUE(hijo->IsWindowVisible());
  EXPECT_EQ(GetGrabacion().Secuencia(hijo),
            (Secuencia{{"AdmGrafico", 0x10000}, {"Serialize", 0}, {"LoadGfx", 2}}));
  EXPECT_EQ(adm_.modificado, 1);
  // A larger drag up and to the left keeps its size, normalised.
  auto otro = Crear(&adm_);
  Dibujar(*otro, CPoint(500, 400), CPoint(300, 250));
  EXPECT_EQ(otro->GetRectTracker(), CRect(300, 250, 500, 400));
  EXPECT_EQ(RectHijo(*otro), CRect(296, 246, 504, 404));
}

TEST_F(GraficoTest, SelectingMovingAndRestoringKeepTheChildAroundTheRectangle) {
  auto o = Crear(&adm_);
  Dibujar(*o, CPoint(100, 100), CPoint(300, 250));
  CVistaGrabadora* hijo = Hijo(*o);
  o->SetSeleccionado(TRUE);
  EXPECT_TRUE(hijo->IsWindowEnabled());
  // A press inside moves: the child hides while the rectangle travels.
  EXPECT_EQ(o->PtInObject(CPoint(150, 150)), 1);
  EXPECT_EQ(o->PtInObject(CPoint(301, 150)), 0);
  EXPECT_EQ(o->OnLButtonDown(MK_LBUTTON, CPoint(150, 150), nullptr, 0), 1);
  EXPECT_TRUE(o->GetArrastrando());
  EXPECT_FALSE(hijo->IsWindowVisible());
  EXPECT_EQ(o->GetAncla(), CPoint(150, 150));
  o->OnMouseMove(MK_LBUTTON, CPoint(160, 170), nullptr, 0);
  EXPECT_EQ(o->OnLButtonUp(0, CPoint(160, 170), nullptr, 0), 1);
  EXPECT_EQ(o->GetRectTracker(), CRect(110, 120, 310, 270));
  EXPECT_EQ(RectHijo(*o), CRect(106, 116, 314, 274));
  EXPECT_TRUE(hijo->IsWindowVisible());
  // Saved, moved from the anchor, restored.
  o->SaveStatus();
  o->Move(CPoint(200, 150));
  EXPECT_EQ(o->GetRectTracker(), CRect(160, 120, 360, 270));
  EXPECT_EQ(RectHijo(*o), CRect(156, 116, 364, 274));
  o->RestoreStatus();
  EXPECT_EQ(o->GetRectTracker(), CRect(110, 120, 310, 270));
  EXPECT_EQ(RectHijo(*o), CRect(106, 116, 314, 274));
  o->SetSeleccionado(FALSE);
  EXPECT_FALSE(hijo->IsWindowEnabled());
}

TEST_F(GraficoTest, PrintingHandsTheChildTheDeviceContextAndItsPlaceOnThePage) {
  auto o = Crear(&adm_);
  Dibujar(*o, CPoint(100, 100), CPoint(300, 250));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateBitmap(800, 600, 1, 32, nullptr);
  dc.SelectObject(&bmp);
  o->Pintar(&dc, 0, 0);  // on screen: nothing for the child
  EXPECT_EQ(GetGrabacion().Secuencia(Hijo(*o)).size(), 3u);
  o->SetPrinting(TRUE);
  o->Pintar(&dc, 0, 0);
  ASSERT_EQ(GetGrabacion().mensajes.back().nombre, "AdmGrafico");
  EXPECT_EQ(GetGrabacion().mensajes.back().w, 0x50000u);
  EXPECT_EQ(GetGrabacion().mensajes.back().dcImpresion, &dc);
  EXPECT_EQ(GetGrabacion().mensajes.back().rcImpresion, CRect(96, 96, 304, 254));
  // With a printing context the rectangle is scaled to the page and placed on the sheet.
  CPrintGDI impresion(2.0, 3.0);
  adm_.impresion = &impresion;
  adm_.rectImpresion = CRect(10, 20, 1610, 1820);
  o->Pintar(&dc, 0, 0);
  EXPECT_EQ(GetGrabacion().mensajes.back().rcImpresion, CRect(202, 308, 618, 782));
}

TEST_F(GraficoTest, WithoutAChildTheObjectDrawsItsRectangleAndSendsNothing) {
  CAdmGraficoFalso sinVista;  // no view host
  CAdmGraficoFalso sinCreacion;
  sinCreacion.vista = CrearAnfitrion(new CVistaSinCreacion);
  ASSERT_NE(sinCreacion.vista, nullptr);
  for (CAdmGraficoFalso* adm : {&sinVista, &sinCreacion}) {
    SCOPED_TRACE(adm == &sinVista ? "no view host" : "a view class that cannot be made");
    GetGrabacion() = Grabacion();
    auto o = Crear(adm);
    EXPECT_EQ(o->InitInstance(), 0);
    EXPECT_EQ(o->GetHijo(), nullptr);
    Dibujar(*o, CPoint(10, 10), CPoint(50, 40));
    EXPECT_EQ(o->GetRectTracker(), CRect(10, 10, 130, 130));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(200, 200, 1, 32, nullptr);
    dc.SelectObject(&bmp);
    orv::DrawRecorder grabador;
    dc.SetRecorder(&grabador);
    o->SetPrinting(TRUE);
    o->Pintar(&dc, 0, 0);
    ASSERT_EQ(grabador.Names(), "Rectangle");
    EXPECT_EQ(grabador.Ops()[0].args, (std::vector<int>{10, 10, 130, 130}));
    // Neither persistence path has anything to carry, nor anyone to ask.
    adm->estado = ESTADO_GRAFICO_ALMACENANDO;
    const CString almacenado = o->GetCommand();
    EXPECT_EQ(Campo(almacenado, 311), "");
    adm->estado = ESTADO_GRAFICO_NORMAL;
    const CString copiado = o->GetCommand();
    EXPECT_EQ(Campo(copiado, 1851), "");
    EXPECT_EQ(Campo(copiado, 5), "130");
    o->SetCommand(copiado);
    EXPECT_TRUE(GetGrabacion().mensajes.empty());
  }
}

TEST_F(GraficoTest, TheRegistryMakesItForItsTypeCodeAndDrawingTool34) {
  orv::RegistrarClasesGrafico();
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  EXPECT_EQ(registro.GetTipoHerramienta(34), OG_GRAFICO);
  EXPECT_FALSE(registro.EsSustituto(OG_GRAFICO));
  CRect rc(0, 0, 400, 300);
  std::unique_ptr<CObjetoGrafico> o(registro.Crear(OG_GRAFICO, &rc, nullptr, &adm_, nullptr, nullptr, nullptr, 0));
  auto* grafico = dynamic_cast<COGGrafico*>(o.get());
  ASSERT_NE(grafico, nullptr);
  EXPECT_EQ(grafico->GetTipoObject(), OG_GRAFICO);
  EXPECT_EQ(grafico->GetRectTracker(), rc);
  EXPECT_TRUE(grafico->GetDibujando());
  EXPECT_EQ(grafico->GetTracker()->GetTipoObject(), TRACKER_PANEL_RECTANGULAR);
  EXPECT_EQ(grafico->GetTracker()->GetNumHandles(), 8);
}

TEST_F(GraficoTest, TwoEmbeddedChartsGetTwoControlIds) {
  auto a = Crear(&adm_);
  auto b = Crear(&adm_);
  ASSERT_NE(a->GetHijo(), nullptr);
  ASSERT_NE(b->GetHijo(), nullptr);
  EXPECT_NE(a->GetHijo()->GetDlgCtrlID(), b->GetHijo()->GetDlgCtrlID());
  EXPECT_EQ(static_cast<UINT>(b->GetHijo()->GetDlgCtrlID()), static_cast<UINT>(a->GetHijo()->GetDlgCtrlID()) + 1);
  EXPECT_EQ(COGGrafico::SiguienteIdControl(), static_cast<UINT>(b->GetHijo()->GetDlgCtrlID()) + 1);
}

// ---- the document's stream

TEST_F(GraficoTest, AStoredChartTakesTheStreamTheDocumentNamesAndALoadedOneKeepsIt) {
  auto o = Crear(&adm_);
  Dibujar(*o, CPoint(100, 100), CPoint(300, 250));
  o->SetNombre("Gráfico incluido");
  Hijo(*o)->m_strContenido = "primero";
  adm_.estado = ESTADO_GRAFICO_ALMACENANDO;
  const CString texto = o->GetCommand();
  // A new stream was asked for, under the provisional name, and the document's name came back.
  const Mensaje guardado = GetGrabacion().mensajes.back();
  EXPECT_EQ(guardado.w, 0x20001u);
  EXPECT_EQ(guardado.stream, "OGF1.TMP");
  EXPECT_EQ(guardado.nuevoNombre, 1);
  EXPECT_EQ(Campo(texto, 311), "OGF7.cgd");
  EXPECT_EQ(Campo(texto, 1851), "");
  EXPECT_EQ(Campo(texto, 800), "Gráfico incluido");
  EXPECT_EQ(o->GetNombreArchivo(), "OGF7.cgd");
  // Stored again: the same stream.
  Hijo(*o)->m_strContenido = "segundo";
  EXPECT_EQ(Campo(o->GetCommand(), 311), "OGF7.cgd");
  EXPECT_EQ(GetGrabacion().mensajes.back().nuevoNombre, 0);
  EXPECT_EQ(GetGrabacion().streams.size(), 1u);

  // The chart read from its document: the stream loads, the name stays, the next save rewrites it.
  adm_.estado = ESTADO_GRAFICO_CARGANDO;
  auto leido = Crear(&adm_);
  leido->SetCommand(texto);
  EXPECT_EQ(GetGrabacion().mensajes.back().w, 0x20000u);
  EXPECT_EQ(GetGrabacion().mensajes.back().stream, "OGF7.cgd");
  EXPECT_EQ(Hijo(*leido)->m_strContenido, "segundo");
  EXPECT_EQ(leido->GetNombre(), "Gráfico incluido");
  EXPECT_EQ(leido->GetRectTracker(), CRect(100, 100, 300, 250));
  EXPECT_EQ(RectHijo(*leido), CRect(96, 96, 304, 254));
  EXPECT_EQ(leido->GetNombreArchivo(), "OGF7.cgd");
  adm_.estado = ESTADO_GRAFICO_ALMACENANDO;
  EXPECT_EQ(Campo(leido->GetCommand(), 311), "OGF7.cgd");
  EXPECT_EQ(GetGrabacion().mensajes.back().nuevoNombre, 0);
  EXPECT_EQ(GetGrabacion().streams.size(), 1u);

  // A pasted copy of the stored text forgets the name and gets a stream of its own.
  adm_.estado = ESTADO_GRAFICO_NORMAL;
  auto pegado = Crear(&adm_);
  pegado->SetCommand(texto);
  EXPECT_EQ(Hijo(*pegado)->m_strContenido, "segundo");
  EXPECT_EQ(pegado->GetNombreArchivo(), "");
  adm_.estado = ESTADO_GRAFICO_ALMACENANDO;
  EXPECT_EQ(Campo(pegado->GetCommand(), 311), "OGF8.cgd");
  EXPECT_EQ(GetGrabacion().streams.size(), 2u);
}

TEST_F(GraficoTest, ACommandWithoutTheRectangleLeavesTheChildWhereItIs) {
  auto o = Crear(&adm_);
  Dibujar(*o, CPoint(100, 100), CPoint(300, 250));
  o->SetCommand("800=otro;105=7;106=8;");
  EXPECT_EQ(o->GetNombre(), "otro");
  EXPECT_EQ(o->GetAncla(), CPoint(7, 8));
  EXPECT_EQ(o->GetRectTracker(), CRect(100, 100, 300, 250));
  EXPECT_EQ(RectHijo(*o), CRect(96, 96, 304, 254));
}

// ---- the registry of blocks

TEST_F(GraficoTest, ACopyCarriesATokenOfTheRegistryThatAPasteReads) {
  CRegistroBloquesGrafico& registro = CRegistroBloquesGrafico::Instancia();
  const std::size_t antes = registro.GetNumBloques();
  auto o = Crear(&adm_);
  Dibujar(*o, CPoint(100, 100), CPoint(300, 250));
  Hijo(*o)->m_strContenido = "en memoria";
  const CString texto = o->GetCommand();
  const CString token = Campo(texto, 1851);
  EXPECT_FALSE(token.IsEmpty());
  EXPECT_EQ(Campo(texto, 311), "");
  EXPECT_EQ(registro.GetNumBloques(), antes + 1);
  // With a stream name too, the block is what loads.
  auto pegado = Crear(&adm_);
  const std::size_t mensajes = GetGrabacion().mensajes.size();
  pegado->SetCommand(texto + "311=OGF7.cgd;");
  EXPECT_EQ(Hijo(*pegado)->m_strContenido, "en memoria");
  EXPECT_EQ(GetGrabacion().mensajes.size(), mensajes);
  // A paste does not use the block up: it pastes again.
  auto otra = Crear(&adm_);
  otra->SetCommand(texto);
  EXPECT_EQ(Hijo(*otra)->m_strContenido, "en memoria");
  // A new copy replaces the object's block: the old token now names nothing.
  const CString segundo = o->GetCommand();
  EXPECT_EQ(registro.GetNumBloques(), antes + 1);
  std::vector<BYTE> bytes;
  EXPECT_FALSE(registro.Leer(token, bytes));
  auto tarde = Crear(&adm_);
  tarde->SetCommand(texto);
  EXPECT_EQ(Hijo(*tarde)->m_strContenido, "");
  // A cut: the object goes, and its copy pastes afterwards.
  o.reset();
  auto cortado = Crear(&adm_);
  cortado->SetCommand(segundo);
  EXPECT_EQ(Hijo(*cortado)->m_strContenido, "en memoria");
  EXPECT_TRUE(registro.Liberar(Campo(segundo, 1851)));
  EXPECT_EQ(registro.GetNumBloques(), antes);
}

TEST_F(GraficoTest, TheEndOfADragFreesTheBlockUnlessItCopied) {
  CRegistroBloquesGrafico& registro = CRegistroBloquesGrafico::Instancia();
  struct Caso {
    int efecto;
    bool libre;
  };
  for (const Caso& c : {Caso{0, true}, Caso{1, false}, Caso{2, true}}) {
    SCOPED_TRACE(c.efecto);
    auto o = Crear(&adm_);
    Hijo(*o)->m_strContenido = "arrastrado";
    const CString token = Campo(o->GetCommand(), 1851);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(registro.Leer(token, bytes));
    o->OnDragEffect(c.efecto);
    EXPECT_EQ(!registro.Leer(token, bytes), c.libre);
  }
}

TEST_F(GraficoTest, ATokenThatNamesNoBlockOfThisProcessLoadsNothing) {
  auto fuente = Crear(&adm_);
  Hijo(*fuente)->m_strContenido = "viejo";
  const CString caducado = Campo(fuente->GetCommand(), 1851);
  fuente->OnDragEffect(2);
  CString ajeno = caducado;
  ajeno.SetAt(4, ajeno[4] == '0' ? '1' : '0');  // the same block number of another process
  const std::vector<CString> tokens = {caducado, ajeno, "1048576", "0", "-1", "OGG-", "texto cualquiera"};
  for (const CString& token : tokens) {
    SCOPED_TRACE(token.GetString());
    auto o = Crear(&adm_);
    Hijo(*o)->m_strContenido = "intacto";
    const int lecturas = GetGrabacion().lecturas;
    o->SetCommand("800=x;3=10;4=10;5=200;6=200;1851=" + token + ";");
    EXPECT_EQ(Hijo(*o)->m_strContenido, "intacto");
    EXPECT_EQ(GetGrabacion().lecturas, lecturas);
    EXPECT_EQ(o->GetRectTracker(), CRect(10, 10, 200, 200));
  }
}

TEST_F(GraficoTest, DamagedBytesInABlockLeaveTheChildAsItWas) {
  CRegistroBloquesGrafico& registro = CRegistroBloquesGrafico::Instancia();
  const CString token = registro.Guardar({0xFF, 0xFF, 0xFF});  // a length that runs past the end
  auto o = Crear(&adm_);
  Hijo(*o)->m_strContenido = "intacto";
  o->SetCommand("1851=" + token + ";");
  EXPECT_EQ(Hijo(*o)->m_strContenido, "intacto");
  registro.Liberar(token);
}

// ---- in a chart engine

// The embedded charts of the engine's first pane, in order.
std::vector<COGGrafico*> Incluidos(CAdministradorGrafico& motor) {
  std::vector<COGGrafico*> r;
  for (CObjetoGrafico* o : motor.GetVentana(0)->GetObjetos())
    if (auto* g = dynamic_cast<COGGrafico*>(o)) r.push_back(g);
  return r;
}

TEST_F(GraficoTest, InAChartEngineTheToolDrawsItACopyPastesItAndStoringItWritesItsStream) {
  RegistrarObjetosSustitutos();
  orv::RegistrarClasesGrafico();
  CFuenteMemoria serie;
  serie.Anadir(BarrasSemilla(100));
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, adm_.vista, nullptr, 0};
  motor.OnSize(0, 800, 600);
  ASSERT_NE(motor.InsertarSerie(&serie), nullptr);
  // Drawing tool 34: press, drag 40 x 30, release.
  motor.SetHerrDibActiva(34);
  motor.OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
  motor.OnMouseMove(MK_LBUTTON, CPoint(140, 130));
  motor.OnLButtonUp(0, CPoint(140, 130));
  ASSERT_EQ(Incluidos(motor).size(), 1u);
  COGGrafico* o = Incluidos(motor)[0];
  EXPECT_FALSE(o->GetDibujando());
  EXPECT_EQ(o->GetRectTracker(), CRect(100, 100, 220, 220));
  CVistaGrabadora* hijo = Hijo(*o);
  ASSERT_NE(hijo, nullptr);
  EXPECT_EQ(GetGrabacion().Secuencia(hijo),
            (Secuencia{{"AdmGrafico", 0x10000}, {"Serialize", 0}, {"LoadGfx", 2}}));
  // Copied and pasted through the clipboard: a second chart with the same content.
  hijo->m_strContenido = "copiado";
  motor.SeleccionarObjeto(o);
  ASSERT_TRUE(motor.Copy());
  ASSERT_TRUE(motor.Paste());
  ASSERT_EQ(Incluidos(motor).size(), 2u);
  COGGrafico* pegado = Incluidos(motor)[1];
  ASSERT_NE(Hijo(*pegado), nullptr);
  EXPECT_NE(Hijo(*pegado), hijo);
  EXPECT_EQ(Hijo(*pegado)->m_strContenido, "copiado");
  EXPECT_EQ(pegado->GetRectTracker(), CRect(100, 100, 220, 220));
  // Stored with the chart: each in a stream of its own.
  const auto registros = motor.RegistrosObjetos();
  EXPECT_EQ(GetGrabacion().streams.size(), 2u);
  EXPECT_EQ(o->GetNombreArchivo(), "OGF7.cgd");
  EXPECT_EQ(pegado->GetNombreArchivo(), "OGF8.cgd");
  motor.ExitInstance();
}

TEST_F(GraficoTest, ItsOwnChildAsksAndItsPaneRemovesIt) {
  // The embedded chart's close request (its first series cancelled, Supr, its last pane closed)
  // comes from its own child window; any other window or code leaves it in place.
  RegistrarObjetosSustitutos();
  orv::RegistrarClasesGrafico();
  CFuenteMemoria serie;
  serie.Anadir(BarrasSemilla(100));
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, adm_.vista, nullptr, 0};
  motor.OnSize(0, 800, 600);
  ASSERT_NE(motor.InsertarSerie(&serie), nullptr);
  motor.SetHerrDibActiva(34);
  motor.OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
  motor.OnMouseMove(MK_LBUTTON, CPoint(140, 130));
  motor.OnLButtonUp(0, CPoint(140, 130));
  ASSERT_EQ(Incluidos(motor).size(), 1u);
  COGGrafico* o = Incluidos(motor)[0];
  CVistaGrabadora* hijo = Hijo(*o);
  ASSERT_NE(hijo, nullptr);
  const WPARAM cerrar = CAdministradorGrafico::kCodigoCerrarObjetoGrafico;
  EXPECT_EQ(motor.OnMessageGDI(cerrar, reinterpret_cast<LPARAM>(adm_.vista->GetSafeHwnd())), 0);
  EXPECT_EQ(motor.OnMessageGDI(cerrar + 1, reinterpret_cast<LPARAM>(hijo->GetSafeHwnd())), 0);
  EXPECT_EQ(Incluidos(motor).size(), 1u);
  EXPECT_NE(motor.OnMessageGDI(cerrar, reinterpret_cast<LPARAM>(hijo->GetSafeHwnd())), 0);
  EXPECT_TRUE(Incluidos(motor).empty());
  motor.ExitInstance();
}

}  // namespace
}  // namespace graficotest
