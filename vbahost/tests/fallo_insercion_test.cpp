// A user trading system that fails on a chart, as the user meets it: inserted from the system
// list, it divides by zero at bar 50. The box names the project, the procedure and the line; the
// system's caption in its pane says it failed and why; inserting it again runs it again (a new
// box) and leaves one copy on the chart, not a failed one beside the new. A system that never
// ends shows one "Calculando" window naming it and its symbol, and one "Detener" stops it, at the
// press, also while a box that came up inside the window's loop keeps the window open. A template
// (and its undo) that puts a failed or stopped system back runs nothing. A user indicator or system
// deleted from the chart stops and leaves the chart's manager: nothing runs it at the next tick.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/fields.h"
#include "base/file.h"
#include "base/message.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "charts/admfuentes.h"
#include "charts/creadorfuentes.h"
#include "charts/fabricausuario.h"
#include "charts/registrocharts.h"
#include "figures1/registrofigures1.h"
#include "figures2/ogsistema.h"
#include "figures2/registrofigures2.h"
#include "symbols/simbolos.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/indicator_class.h"
#include "testsupport/serie_diaria.h"
#include "ui/core/msgloop.h"
#include "ui/core/timers.h"
#include "ui/docview/view.h"
#include "utilkit/cmdgenerator.h"
#include "vbahost/dlgespera.h"
#include "vbahost/fabricavba.h"
#include "vbahost/propietariovba.h"
#include "vbahost/proyectovba.h"
#include "vbahost/tests/grafico_usuario.h"
#include "vbahost/tests/proyectos_prueba.h"
#include "vbahost/threadbase.h"
#include "vbahost/winappvba.h"
#include "yrbcore/fallofuente.h"

namespace {

constexpr int kBarras = 120;

// A system's class with the body of its OnCalculateBar.
std::string Sistema(const std::string& calculateBar) {
  return "Option Explicit\n"
         "Public APP As SysUserApp\n"
         "Implements System\n"
         "Public Sub System_OnInitCalculate()\n"
         "End Sub\n"
         "Public Sub System_OnCalculateBar(ByVal Bar As Long)\n" +
         calculateBar +
         "End Sub\n"
         "Public Sub System_OnSetParameters(ParamArray ParamList() As Variant)\n"
         "End Sub\n"
         "Public Sub System_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n"
         "\tDim i As Long\n"
         "\ti = StartBar\n"
         "\tWhile Not APP.ShouldTerminate And i <= FinalBar\n"
         "\t\tAPP.CurrentBar = i\n"
         "\t\tSystem_OnCalculateBar i\n"
         "\t\ti = i + 1\n"
         "\tWend\n"
         "End Sub\n"
         "Private Sub SysUserAppInstance_OnConnection(ByVal Application As SysUserApp, ByVal MTDllInst As Object, "
         "Custom() As Variant)\n"
         "\tSet APP = Application\n"
         "End Sub\n";
}

// A division by zero at bar 50 (line 8 of the module); a loop without end from bar 10 (its
// counter never overflows).
const std::string kDivide = Sistema("\tDim x As Double\n\tIf Bar = 50 Then x = 1 / (Bar - 50)\n");
const std::string kBucle = Sistema(
    "\tDim n As Long\n\tIf Bar = 10 Then\n\t\tDo\n\t\t\tn = n + 1\n\t\t\tIf n > 1000 Then n = 0\n\t\tLoop\n\tEnd If\n");

// The main window as the workers see it: it keeps their reports.
class CVistaVacia : public CView {
public:
  void OnDraw(CDC*) override {}
};

struct Informe {
  CString texto, proyecto, modulo, procedimiento, descripcion;
  int nLinea = 0;
};
class VentanaInformes : public CWnd {
public:
  std::vector<Informe> informes;

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message != WM_VBA_ERROR) return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    if (auto p = orv::TakePayload<ErrorVba>(lParam))
      informes.push_back({p->texto, p->proyecto, p->modulo, p->procedimiento, p->descripcion, p->nLinea});
    if (pResult) *pResult = 0;
    return TRUE;
  }
};

class FalloInsercion : public orv::test::ProyectosVbaTest {
protected:
  void SetUp() override {
    ProyectosVbaTest::SetUp();
    if (HasFatalFailure()) return;
    orv::RegistrarObjetos_charts();
    // The chart objects the program draws systems with.
    orv::RegistrarObjetos_figures1();
    orv::RegistrarObjetos_figures2();
    orv::test::PrepararSan(App("Livaro/Datos/01/0001/010001SAN.fd"), *simbolos_, kBarras);
    SetFabricaUsuario(&fabrica_);
    SetAdmProyectosVba(adm_.get());
    ASSERT_TRUE(informes_.CreateEx(0, nullptr, "informes", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    SetVentanaErroresVba(informes_.GetSafeHwnd());
    ASSERT_TRUE(marco_.CreateEx(0, nullptr, "grafico", WS_POPUP | WS_VISIBLE, 10, 10, 800, 600, nullptr, 0));
    vista_ = new CVistaVacia;  // a view deletes itself with its window
    ASSERT_TRUE(vista_->Create(nullptr, "vista", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &marco_, 1));
    motor_ = std::make_unique<CAdministradorGrafico>(nullptr, &catalogo_, simbolos_, nullptr, nullptr, vista_, nullptr, 0);
    fuentes_ = std::make_unique<CAdmFuentes>(simbolos_, &catalogo_, motor_.get());
    motor_->SetAdmFuentes(fuentes_.get());
    fuentes_->Abrir();
    motor_->InitInstance();
    motor_->OnSize(0, 800, 600);
  }
  void TearDown() override {
    if (motor_) motor_->ExitInstance();
    if (fuentes_) fuentes_->Cerrar();
    motor_.reset();
    fuentes_.reset();
    marco_.DestroyWindow();
    SetVentanaErroresVba(nullptr);
    informes_.DestroyWindow();
    orv::PumpPendingMessages();
    SetAdmProyectosVba(nullptr);
    SetFabricaUsuario(nullptr);
    ProyectosVbaTest::TearDown();
  }

  // A project of that code and kind built into the catalog: its item's id.
  long Construir(const char* nombre, const std::string& codigo, int nTipo = kTipoSistema) {
    auto* p = new CProyectoVba;
    EXPECT_EQ(p->Crear("", nombre, nTipo, FALSE), 1);
    adm_->Add(p);
    orv::vba::CodeModule& modulo = p->GetDisenador()->CodeModule();
    modulo.DeleteLines(1, modulo.CountOfLines());
    modulo.InsertLines(1, codigo);
    EXPECT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
    const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo(CString(nombre).MakeUpper());
    return item != nullptr ? item->Id : -1;
  }
  // The chart of SAN's prices, and the choice of that item on them.
  tagELECCION_CALCULO EleccionSobreSan(CCreadorFuentes& creador, long id) {
    tagELECCION_SERIE serie;
    serie.codigo = "010001SAN";
    serie.nCompresion = 1;
    serie.nTipoCompresion = COMPRESION_DIAS;
    EXPECT_EQ(creador.CargarSerie(serie, 2, -1), 1);
    tagELECCION_CALCULO eleccion;
    eleccion.lIdCatalogo = id;
    eleccion.destino = creador.Destinos(TRUE).at(0);
    return eleccion;
  }
  // Runs `accion` while the window layer's clock runs on (from another thread: the GUI thread
  // waits for the worker), so that a "Calculando" window comes; each window that comes is noted,
  // handed to `enVentana` and "Detener" pressed once.
  void ConReloj(const std::function<void()>& accion, std::vector<CString>& textos,
                const std::function<void(CDialog&)>& enVentana = {}) {
    std::atomic<bool> hecho{false};
    ui_.SetDialogResponder([&](CDialog& d) {
      CString texto;
      d.GetDlgItemText(IDC_CALCULANDO_TEXTO, texto);
      textos.push_back(texto);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CALCULANDO_DETENER, BN_CLICKED), 0);
      if (enVentana) enVentana(d);
    });
    std::thread reloj([&] {
      for (int i = 0; i < 4000 && !hecho; ++i) {
        reloj_.Advance(250);
        ::Sleep(5);
      }
    });
    accion();
    hecho = true;
    reloj.join();
    ui_.SetDialogResponder({});
  }
  // Inserts the item (ConReloj); the insertion's answer.
  int InsertarYDetener(CCreadorFuentes& creador, const tagELECCION_CALCULO& eleccion, std::vector<CString>& textos,
                       const std::function<void(CDialog&)>& enVentana = {}) {
    int r = 0;
    ConReloj([&] { r = creador.InsertarCalculo(eleccion); }, textos, enVentana);
    return r;
  }
  // The chart as a template file holds it (the view's "Guardar Plantilla como..."), and that
  // template applied to the chart ("Aplicar plantilla...").
  std::vector<BYTE> Plantilla() {
    return orv::test::ArchivoABytes([&](CArchive& ar) {
      CCmdGenerator cabecera;
      cabecera.NewCommand(1, 0, "", "", "");
      ar << cabecera.GetCommand() + motor_->GetCommand();
      motor_->Serialize(ar);
    });
  }
  int AplicarPlantilla(std::vector<BYTE> datos) {
    CMemFile f(datos.data(), static_cast<UINT>(datos.size()));
    CArchive ar(&f, CArchive::load);
    return motor_->CargarPlantilla(ar, motor_.get(), 1, 1);
  }
  // The worker thread that runs an item of the catalog (null when none runs).
  CThreadBase* HiloDe(long idCatalogo) {
    const tagITEMCATALOGO* item = catalogo_.GetItemFromId(idCatalogo);
    std::vector<CAdmThreads::tagTHREAD> hilos;
    if (item != nullptr) GetAdmThreads()->ThreadsOfProject(orv::GetTextField(item->ProgId), hilos);
    return hilos.empty() ? nullptr : dynamic_cast<CThreadBase*>(hilos.front().pThread);
  }
  // The chart's objects that draw a source of that catalog item.
  std::vector<CObjetoGrafico*> ObjetosDe(long idCatalogo) {
    std::vector<CObjetoGrafico*> objetos;
    for (int v = 0; v < motor_->GetNumeroVentanas(); ++v)
      for (CObjetoGrafico* o : motor_->GetVentana(v)->GetObjetos()) {
        CFuenteDatos* f = o->GetFuente();
        if (f == nullptr) continue;
        tagENTRADA_FUENTE e;
        if (fuentes_->CopiarEntrada(f->GetIDFuente(), e) && e.IdCatalogo == idCatalogo && e.Fuente == f)
          objetos.push_back(o);
      }
    return objetos;
  }
  const std::vector<Informe>& Informes() {
    orv::PumpPendingMessages();
    return informes_.informes;
  }

  // No "Calculando" window on a loaded machine: the window layer's clock stands still.
  orv::ManualClock reloj_;
  orv::ScopedUiClock usarReloj_{reloj_};
  CRegistroObjetos::Temporal registroTemporal_;
  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  VentanaInformes informes_;
  CWnd marco_;
  CView* vista_ = nullptr;
  std::unique_ptr<CAdministradorGrafico> motor_;
  std::unique_ptr<CAdmFuentes> fuentes_;
};

TEST_F(FalloInsercion, TheBoxNamesThePlaceThePaneSaysWhyAndInsertingAgainLeavesOneCopy) {
  const long id = Construir("Divide", kDivide);
  ASSERT_GT(id, 0);
  CCreadorFuentes creador(motor_.get());
  const tagELECCION_CALCULO eleccion = EleccionSobreSan(creador, id);

  ASSERT_EQ(creador.InsertarCalculo(eleccion), 1);
  ASSERT_EQ(Informes().size(), 1u);
  const Informe informe = Informes()[0];
  // The division stands on line 8 of the module.
  EXPECT_EQ(informe.proyecto, "Divide");
  EXPECT_EQ(informe.procedimiento, "System_OnCalculateBar");
  EXPECT_EQ(informe.nLinea, 8);
  EXPECT_EQ(informe.texto, "Error: " + informe.descripcion + "\nFuente: " + informe.modulo +
                               " (proyecto Divide, System_OnCalculateBar, línea 8)");

  std::vector<CObjetoGrafico*> objetos = ObjetosDe(id);
  ASSERT_EQ(objetos.size(), 1u);
  ASSERT_NE(dynamic_cast<COGSistema*>(objetos[0]), nullptr);
  CFuenteDatos* sistema = objetos[0]->GetFuente();
  EXPECT_EQ(orv::FalloFuente(sistema), "Error: " + informe.descripcion + " (System_OnCalculateBar, línea 8)");
  // Its caption starts with the failure, in red, under the system's name.
  CArrayCotzItem caption;
  ASSERT_EQ(objetos[0]->GetInfoCaption(CPoint(100, 100), &caption, 1, 0), 1);
  ASSERT_GT(caption.GetSize(), 0);
  EXPECT_EQ(caption[0].strValor, orv::FalloFuente(sistema));
  EXPECT_EQ(caption[0].strEtiqueta, motor_->GetNombreFuente(sistema));
  EXPECT_EQ(caption[0].crValor, static_cast<COLORREF>(0x0000FF));

  // Inserted again: it runs again (and says so again), and the chart holds one copy.
  ASSERT_EQ(creador.InsertarCalculo(eleccion), 1);
  EXPECT_EQ(Informes().size(), 2u);
  objetos = ObjetosDe(id);
  ASSERT_EQ(objetos.size(), 1u);
  EXPECT_NE(orv::FalloFuente(objetos[0]->GetFuente()), "");
  int sistemas = 0;
  for (int i = 0; i < fuentes_->GetNumFuentes(); ++i) {
    tagENTRADA_FUENTE e;
    if (fuentes_->CopiarEntrada(i, e) && e.IdCatalogo == id) ++sistemas;
  }
  EXPECT_EQ(sistemas, 1) << "the failed copy's source went with its object";
}

}  // namespace

TEST_F(FalloInsercion, AnEndlessSystemShowsOneWindowNamingItAndStopsAtTheFirstDetener) {
  const long id = Construir("Bucle", kBucle);
  ASSERT_GT(id, 0);
  CCreadorFuentes creador(motor_.get());
  const tagELECCION_CALCULO eleccion = EleccionSobreSan(creador, id);
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    std::vector<CString> textos;
    ASSERT_EQ(InsertarYDetener(creador, eleccion, textos), 1);
    ASSERT_EQ(textos.size(), 1u) << "one window, and one press of Detener ends the wait";
    const std::vector<CObjetoGrafico*> objetos = ObjetosDe(id);
    ASSERT_EQ(objetos.size(), 1u);
    CFuenteDatos* sistema = objetos[0]->GetFuente();
    EXPECT_EQ(textos[0], CDlgCalculando::Texto(sistema->GetNombreFuente(), "010001SAN"));
    EXPECT_EQ(orv::FalloFuente(sistema), "Cálculo detenido por el usuario.");
    auto* propietario = dynamic_cast<CPropietarioVba*>(sistema);
    ASSERT_NE(propietario, nullptr);
    EXPECT_EQ(propietario->GetThread(), nullptr) << "its worker stopped";
  }
  EXPECT_EQ(GetAdmThreads()->Recoger(), 0) << "no worker left running";
}

TEST_F(FalloInsercion, DetenerStopsTheUserCodeAsItIsPressedWhileABoxInsideTheWaitKeepsTheWindowOpen) {
  const long id = Construir("Bucle", kBucle);
  ASSERT_GT(id, 0);
  CCreadorFuentes creador(motor_.get());
  const tagELECCION_CALCULO eleccion = EleccionSobreSan(creador, id);
  std::vector<CString> textos;
  bool ocupado = true;
  // The window's loop has not ended yet (as when a box came up in it and the user pressed
  // "Detener" beside that box): the worker has left its loop all the same.
  ASSERT_EQ(InsertarYDetener(creador, eleccion, textos,
                             [&](CDialog&) {
                               CThreadBase* hilo = HiloDe(id);
                               for (int i = 0; i < 2000 && hilo != nullptr && hilo->m_bOcupado.load() != 0; ++i)
                                 ::Sleep(5);
                               ocupado = hilo != nullptr && hilo->m_bOcupado.load() != 0;
                             }),
            1);
  ASSERT_EQ(textos.size(), 1u);
  EXPECT_FALSE(ocupado) << "one Detener stopped the user code before the window's loop ended";
  const std::vector<CObjetoGrafico*> objetos = ObjetosDe(id);
  ASSERT_EQ(objetos.size(), 1u);
  EXPECT_EQ(orv::FalloFuente(objetos[0]->GetFuente()), "Cálculo detenido por el usuario.");
  EXPECT_EQ(HiloDe(id), nullptr);
  EXPECT_EQ(GetAdmThreads()->Recoger(), 0) << "no worker left running";
}

TEST_F(FalloInsercion, AReportHeldBackWhileTheProgramWaitsIsToldWhenTheWaitEnds) {
  const long id = Construir("Bucle", kBucle);
  ASSERT_GT(id, 0);
  CCreadorFuentes creador(motor_.get());
  const tagELECCION_CALCULO eleccion = EleccionSobreSan(creador, id);
  std::vector<CString> textos;
  size_t durante = 0;
  BOOL esperando = FALSE;
  ASSERT_EQ(InsertarYDetener(creador, eleccion, textos,
                             [&](CDialog&) {
                               // What the main window does with a report that comes during the wait.
                               esperando = bEsperaVba;
                               auto informe = std::make_unique<ErrorVba>();
                               informe->texto = "Error: Desbordamiento\nFuente: Otro";
                               DiferirErrorVba(std::move(informe));
                               durante = Informes().size();
                             }),
            1);
  EXPECT_TRUE(esperando);
  EXPECT_EQ(durante, 0u) << "nothing told inside the wait";
  ASSERT_EQ(Informes().size(), 1u) << "told once the wait ended";
  EXPECT_EQ(Informes()[0].texto, "Error: Desbordamiento\nFuente: Otro");
}

TEST_F(FalloInsercion, ATemplateOrItsUndoPuttingBackAFailedOrAStoppedSystemRunsNeither) {
  const long divide = Construir("Divide", kDivide);
  const long bucle = Construir("Bucle", kBucle);
  ASSERT_GT(divide, 0);
  ASSERT_GT(bucle, 0);
  CCreadorFuentes creador(motor_.get());
  tagELECCION_CALCULO eleccion = EleccionSobreSan(creador, divide);
  ASSERT_EQ(creador.InsertarCalculo(eleccion), 1);
  ASSERT_EQ(Informes().size(), 1u);
  const CString fallo = orv::FalloFuente(ObjetosDe(divide).at(0)->GetFuente());
  eleccion.lIdCatalogo = bucle;
  std::vector<CString> textos;
  ASSERT_EQ(InsertarYDetener(creador, eleccion, textos), 1);
  ASSERT_EQ(textos.size(), 1u);
  const std::vector<BYTE> plantilla = Plantilla();

  for (const char* paso : {"la plantilla", "su deshacer"}) {
    SCOPED_TRACE(paso);
    textos.clear();
    ConReloj(
        [&] {
          if (std::string(paso) == "la plantilla")
            ASSERT_EQ(AplicarPlantilla(plantilla), 1);
          else
            ASSERT_TRUE(motor_->GetGestorUndoPlantillas()->Undo());
        },
        textos);
    EXPECT_EQ(Informes().size(), 1u) << "no box: the failed system did not run";
    EXPECT_TRUE(textos.empty()) << "no Calculando window: the stopped system did not run";
    for (const auto& [id, nota] : {std::pair{divide, fallo}, std::pair{bucle, CString("Cálculo detenido por el usuario.")}}) {
      const std::vector<CObjetoGrafico*> objetos = ObjetosDe(id);
      ASSERT_EQ(objetos.size(), 1u);
      EXPECT_EQ(orv::FalloFuente(objetos[0]->GetFuente()), nota) << "its pane still says why";
      EXPECT_EQ(HiloDe(id), nullptr) << "no worker runs it";
    }
  }

  // Inserted by the user, it runs again.
  eleccion.lIdCatalogo = divide;
  ASSERT_EQ(creador.InsertarCalculo(eleccion), 1);
  EXPECT_EQ(Informes().size(), 2u);
}

TEST_F(FalloInsercion, ADeletedUserItemStopsAndNothingRunsItAtTheNextTick) {
  const std::string imprimir = "\tDebug.Print \"barra \" & Bar\n";
  const long indicador =
      Construir("Anota", orv::test::IndicatorClass({.calculateBar = imprimir + "\tAPP.SetIndicatorValue 1\n"}),
                kTipoIndicador);
  const long sistema = Construir("AnotaSys", Sistema(imprimir));
  ASSERT_GT(indicador, 0);
  ASSERT_GT(sistema, 0);
  CCreadorFuentes creador(motor_.get());
  enum Via { kSupr, kBarraObjetos };
  struct Caso {
    const char* nombre;
    long id;
    Via via;
  };
  const Caso casos[] = {
      {"un indicador con Supr", indicador, kSupr},
      {"un sistema con Supr", sistema, kSupr},
      {"un indicador desde la barra de objetos", indicador, kBarraObjetos},
      {"un sistema desde la barra de objetos", sistema, kBarraObjetos},
  };
  tagELECCION_CALCULO eleccion = EleccionSobreSan(creador, indicador);
  const int precios = eleccion.destino.nEntrada;
  // What user code printed in a tick and in a whole recalculation of the prices' dependents.
  const auto pasadas = [&] {
    CRegistroDepuracion::Get().Vaciar();
    fuentes_->CalcularConDependientes(precios, kBarras - 1, kBarras - 1, YRB_MODO_TIEMPOREAL, FALSE);
    fuentes_->CalcularConDependientes(precios, 0, kBarras - 1, YRB_MODO_TOTAL, FALSE);
    return CRegistroDepuracion::Get().Lineas().size();
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int hilos = GetAdmThreads()->GetCount();
    eleccion.lIdCatalogo = c.id;
    ASSERT_EQ(creador.InsertarCalculo(eleccion), 1);
    const std::vector<CObjetoGrafico*> objetos = ObjetosDe(c.id);
    ASSERT_EQ(objetos.size(), 1u);
    EXPECT_EQ(GetAdmThreads()->GetCount(), hilos + 1);
    EXPECT_GT(pasadas(), 0u) << "it runs while it is on the chart";

    if (c.via == kSupr) {
      motor_->SeleccionarObjeto(objetos[0]);
      motor_->OnKeyDown(VK_DELETE, 1, 0);
    } else {
      int linea = 0;  // the objects bar's line of the object: each pane's line, then its objects
      for (int v = 0; v < motor_->GetNumeroVentanas(); ++v) {
        ++linea;
        for (CObjetoGrafico* o : motor_->GetVentana(v)->GetObjetos()) {
          if (o == objetos[0]) motor_->OnOGManagerSuprimir(linea);
          ++linea;
        }
      }
    }
    EXPECT_TRUE(ObjetosDe(c.id).empty());
    int entradas = 0;
    for (int i = 0; i < fuentes_->GetNumFuentes(); ++i) {
      tagENTRADA_FUENTE e;
      if (fuentes_->CopiarEntrada(i, e) && e.IdCatalogo == c.id) ++entradas;
    }
    EXPECT_EQ(entradas, 0) << "its source left the chart's manager";
    EXPECT_EQ(GetAdmThreads()->GetCount(), hilos) << "its worker stopped";
    EXPECT_EQ(GetAdmThreads()->Recoger(), 0) << "none was left running";
    EXPECT_EQ(pasadas(), 0u) << "nothing runs it any more";
    EXPECT_EQ(motor_->GetNumeroVentanas(), 1) << "its pane went with it";
  }
  EXPECT_TRUE(Informes().empty());
}
