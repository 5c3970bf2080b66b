// Leaving the program with work the workspace does not keep: a portfolio, a quote table with a
// file of its own, a chart file. Each is asked about before the workspace, with the question its
// own window asks; "Sí" saves it, "No" leaves its file as it was (even when the workspace is then
// saved), "Cancelar" keeps the program running with everything open and every answer taken back.
#include "entorno_app.h"
#include "ventanas_workspace.h"

#include "app/cartera2.h"
#include "app/resource.h"
#include "app/salida.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "portfolio/cartera.h"
#include "portfolio/recursoscartera.h"
#include "quotesheets/listatick.h"
#include "noticias_abiertas.h"
#include "profile/profile.h"
#include "ui/core/userinput.h"
#include "ui/dialogs/dialog.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using ::testing::ElementsAre;

std::string BytesDe(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string PreguntaDe(const std::string& nombre) { return "¿Desea guardar los cambios en " + nombre + "?"; }

// The codes of the rows of a table file that hold a symbol.
std::vector<std::string> CodigosArchivo(const std::string& ruta) {
  CStringArray codigos;
  CString consulta;
  std::vector<std::string> v;
  if (CListaTick::CargarTablaSimbolos(ruta.c_str(), codigos, consulta) != 1) return {"(ilegible)"};
  for (int i = 0; i < codigos.GetSize(); ++i) v.emplace_back(codigos[i].GetString());
  return v;
}

// The running workstation with the user's work of each kind at hand. The user's answers go by
// question: `respuestas_` names the answer to each text (the scene's user says No to the rest).
class Salida : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    driver_.SetResponder([this](const orv::MessageBoxRequest& r) {
      if (auto it = respuestas_.find(r.text); it != respuestas_.end()) return it->second;
      return r.text.rfind(kPreguntaGuardar, 0) == 0 ? IDNO : orv::DefaultButton(r.type);
    });
    for (const char* carpeta : {"Documentos/Cartera", "Documentos/Tablas", "Documentos/Graficos"})
      std::filesystem::create_directories(Dir(carpeta));
  }
  void TearDown() override {
    respuestas_.clear();
    Marco::TearDown();
  }

  bool Abierto() const { return app_.m_pMainWnd && app_.m_pMainWnd->GetSafeHwnd(); }
  void Salir() {
    driver_.Clear();
    marco_->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    orv::PumpPendingMessages();
  }
  std::string PreguntaWorkspace() const { return PreguntaDe("el workspace " + std::string(marco_->GetWksManager().GetNombre().View())); }

  // ---- a portfolio: saved as MiCartera.prf with one purchase, then a second purchase through
  // its "Comprar" (not saved)
  CDocCartera2* CarteraCambiada() {
    marco_->SendMessage(WM_COMMAND, ID_CREAR_CARTERA, 0);
    orv::PumpPendingMessages();
    CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_CARTERA);
    POSITION pos = t ? t->GetFirstDocPosition() : nullptr;
    auto* doc = pos ? dynamic_cast<CDocCartera2*>(t->GetNextDoc(pos)) : nullptr;
    if (!doc) return nullptr;
    rutaCartera_ = Dir("Documentos/Cartera/MiCartera.prf");
    if (!doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261216, 100, 4.5, 0)) ||
        !doc->DoSave(rutaCartera_.c_str()))
      return nullptr;
    driver_.OnDialog([](CDialog& dlg) {
      for (const auto& [id, texto] : {std::pair<UINT, const char*>{IDC_CARTERA_SIMBOLO, "BBVA"},
                                      {IDC_CARTERA_CANTIDAD, "50"},
                                      {IDC_CARTERA_PRECIO, "8,5"}})
        orv::input::Fill(dlg.GetDlgItem(id)->GetSafeHwnd(), texto);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    marco_->SendMessage(WM_COMMAND, ID_CARTERA_COMPRAR, 0);
    orv::PumpPendingMessages();
    return doc->IsModified() ? doc : nullptr;
  }
  static size_t Movimientos(const std::string& ruta) {
    CDocCartera leido;
    leido.m_bAutoDelete = FALSE;
    return leido.OnOpenDocument(ruta.c_str()) ? leido.GetCartera().GetMovimientos().size() : 0;
  }

  // ---- a quote table: Bancos.fgt (SAN, BBVA, SAB) opened with "Abrir Tabla", its BBVA row
  // deleted from its menu (not saved)
  CListaTick* TablaCambiada() {
    rutaTabla_ = Dir("Documentos/Tablas/Bancos.fgt");
    {
      CListaTick* nueva = NuevaTablaEnGrafico(*marco_, driver_);
      if (!nueva) return nullptr;
      CArrayValorComunic valores = ValoresBusqueda({"010001SAN", "010001BBVA", "010001SAB"});
      nueva->InsertarArrayValoresGrid(&valores);
      if (nueva->GrabarTabla(rutaTabla_.c_str()) != 1) return nullptr;
      CDocument* doc = nueva->GetParentFrame()->GetActiveDocument();
      doc->SetModifiedFlag(FALSE);
      doc->OnCloseDocument();
    }
    driver_.AnswerFile(rutaTabla_);
    marco_->SendMessage(WM_COMMAND, ID_ABRIR_TABLA, 0);
    orv::PumpPendingMessages();
    CMDIChildWnd* hija = marco_->MDIGetActive();
    CView* vista = hija ? hija->GetActiveView() : nullptr;
    auto* tabla = vista ? dynamic_cast<CListaTick*>(vista->GetDlgItem(kIdGridTabla)) : nullptr;
    if (!tabla || tabla->GetNombreTabla() != rutaTabla_.c_str()) return nullptr;
    tabla->ClearSelections();
    tabla->SelectRange(0, 1, 0, 1);
    tabla->OnMenuCommand(0, 1, UG_GRID, 2001);  // "Eliminar Fila"
    orv::PumpPendingMessages();
    return tabla->GetCambiosSinGrabar() ? tabla : nullptr;
  }

  // ---- a chart of its own: Propio.cgd, saved, then a sheet added (not saved)
  CMultiGraphDoc* GraficoCambiado() {
    CView* vista = marco_->NuevoGrafico(TRUE);
    auto* doc = vista ? dynamic_cast<CMultiGraphDoc*>(vista->GetDocument()) : nullptr;
    if (!doc) return nullptr;
    rutaGrafico_ = Dir("Documentos/Graficos/Propio.cgd");
    const orv::FilePrompter anterior = orv::SetFilePrompter([this](orv::FilePromptRequest& r) {
      r.fileName = rutaGrafico_.c_str();
      return true;
    });
    marco_->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    orv::PumpPendingMessages();
    orv::SetFilePrompter(anterior);
    if (!doc->IsStandalone() || doc->IsModified()) return nullptr;
    static_cast<CMultiGraphChildFrm*>(GetFrame(doc))->AgregarHoja(-1);
    doc->SetModifiedFlag(TRUE);  // what the sheet commands do after adding one
    return doc;
  }

  // The answers to the questions of MiCartera.prf, Bancos.fgt and the workspace `workspace`; the
  // questions the exit asks about the three, in their order.
  std::vector<std::string> Responder(int cartera, int tabla, const std::string& workspace, int wks) {
    const std::vector<std::string> preguntas = {PreguntaDe("MiCartera.prf"), PreguntaDe("Bancos.fgt"),
                                                PreguntaDe("el workspace " + workspace)};
    respuestas_[preguntas[0]] = cartera;
    respuestas_[preguntas[1]] = tabla;
    respuestas_[preguntas[2]] = wks;
    return preguntas;
  }

  std::map<std::string, int> respuestas_;
  std::string rutaCartera_, rutaTabla_, rutaGrafico_;
};

enum class Obra { kCartera, kTabla, kGrafico };
struct CasoSalida {
  Obra obra;
  int respuesta;
};

class SalidaCaso : public Salida, public ::testing::WithParamInterface<CasoSalida> {};

// Each kind of work, each answer, with the workspace's question answered No (where the traders
// lost their portfolio).
TEST_P(SalidaCaso, TheChangedFileIsAskedAboutBeforeTheWorkspaceAndTheAnswerHolds) {
  const CasoSalida& c = GetParam();
  CDocument* doc = nullptr;
  CListaTick* tabla = nullptr;
  std::string ruta, pregunta;
  switch (c.obra) {
    case Obra::kCartera:
      doc = CarteraCambiada();
      ruta = rutaCartera_;
      pregunta = PreguntaDe("MiCartera.prf");
      break;
    case Obra::kTabla:
      tabla = TablaCambiada();
      ruta = rutaTabla_;
      pregunta = PreguntaDe("Bancos.fgt");
      break;
    case Obra::kGrafico:
      doc = GraficoCambiado();
      ruta = rutaGrafico_;
      pregunta = PreguntaDe("Propio.cgd");
      break;
  }
  ASSERT_TRUE(doc || tabla);
  const std::string antes = BytesDe(ruta);
  ASSERT_FALSE(antes.empty());
  const std::string workspace = PreguntaWorkspace();
  const std::vector<CWnd*> registradas = marco_->GetWksManager().GetVentanas();
  respuestas_[pregunta] = c.respuesta;
  Salir();

  if (c.respuesta == IDCANCEL) {
    // Nothing closed, nothing written, nothing of the workspace touched; still to be saved.
    EXPECT_THAT(Cajas(), ElementsAre(pregunta));
    ASSERT_TRUE(Abierto());
    EXPECT_EQ(BytesDe(ruta), antes);
    EXPECT_TRUE(marco_->GetWksManager().IsAbierto());
    EXPECT_EQ(marco_->GetWksManager().GetVentanas(), registradas);
    if (doc) {
      EXPECT_TRUE(doc->IsModified());
    } else {
      EXPECT_TRUE(tabla->GetCambiosSinGrabar() && !tabla->GetConservarArchivo());
    }
    return;
  }
  EXPECT_THAT(Cajas(), ElementsAre(pregunta, workspace));
  EXPECT_FALSE(Abierto());
  if (c.respuesta == IDNO) {
    EXPECT_EQ(BytesDe(ruta), antes);
    return;
  }
  EXPECT_NE(BytesDe(ruta), antes);
  switch (c.obra) {
    case Obra::kCartera: EXPECT_EQ(Movimientos(ruta), 2u); break;
    case Obra::kTabla: EXPECT_THAT(CodigosArchivo(ruta), ElementsAre("010001SAN", "010001SAB")); break;
    case Obra::kGrafico: {
      CMultiGraphDoc leido;
      leido.m_bAutoDelete = FALSE;
      EXPECT_TRUE(leido.OnOpenDocument(ruta.c_str()));
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Respuestas, SalidaCaso,
                         ::testing::Values(CasoSalida{Obra::kCartera, IDYES}, CasoSalida{Obra::kCartera, IDNO},
                                           CasoSalida{Obra::kCartera, IDCANCEL}, CasoSalida{Obra::kTabla, IDYES},
                                           CasoSalida{Obra::kTabla, IDNO}, CasoSalida{Obra::kTabla, IDCANCEL},
                                           CasoSalida{Obra::kGrafico, IDYES}, CasoSalida{Obra::kGrafico, IDNO},
                                           CasoSalida{Obra::kGrafico, IDCANCEL}));

// Declined files stay as they were when the workspace is saved after them: the workspace's save
// asks nothing more and writes neither the portfolio nor the table's file (only its chart).
TEST_F(Salida, WhatTheUserDeclinedStaysAsItWasWhenTheWorkspaceIsSaved) {
  respuestas_[PreguntaDe("el workspace Default")] = IDYES;
  driver_.AnswerFile(Dir("Documentos/Workspace/Mesa.fgw"));
  marco_->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(marco_->GetWksManager().GetNombre(), "Mesa");
  ASSERT_NE(CarteraCambiada(), nullptr);
  ASSERT_NE(TablaCambiada(), nullptr);
  const std::string cartera = BytesDe(rutaCartera_), tabla = BytesDe(rutaTabla_);
  const auto antesWks = std::filesystem::last_write_time(Dir("Documentos/Workspace/Mesa.fgw"));
  const auto preguntas = Responder(IDNO, IDNO, "Mesa", IDYES);
  Salir();
  EXPECT_EQ(Cajas(), preguntas);
  EXPECT_FALSE(Abierto());
  EXPECT_EQ(BytesDe(rutaCartera_), cartera);
  EXPECT_EQ(BytesDe(rutaTabla_), tabla);
  EXPECT_NE(std::filesystem::last_write_time(Dir("Documentos/Workspace/Mesa.fgw")), antesWks);
}

// Closing the window of a quote table with a file of its own asks about the table's changes as the
// exit does: "Cancelar" keeps the window, "No" closes it with the file as it was, "Sí" writes it.
TEST_F(Salida, ClosingAChangedTablesWindowAsksAboutItsFile) {
  for (int respuesta : {IDCANCEL, IDNO, IDYES}) {
    SCOPED_TRACE(respuesta);
    CListaTick* tabla = TablaCambiada();
    ASSERT_NE(tabla, nullptr);
    CMDIChildWnd* ventana = marco_->MDIGetActive();
    ASSERT_NE(ventana, nullptr);
    const std::string antes = BytesDe(rutaTabla_);
    respuestas_[PreguntaDe("Bancos.fgt")] = respuesta;
    driver_.Clear();
    ventana->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
    EXPECT_EQ(Cajas().size(), 1u);
    EXPECT_EQ(Cajas().empty() ? "" : Cajas()[0], PreguntaDe("Bancos.fgt"));
    if (respuesta == IDCANCEL) {
      ASSERT_TRUE(orv::LiveWindowObject(ventana) != nullptr && ventana->GetSafeHwnd());
      EXPECT_EQ(BytesDe(rutaTabla_), antes);
      EXPECT_TRUE(tabla->GetCambiosSinGrabar());
      respuestas_[PreguntaDe("Bancos.fgt")] = IDNO;
      ventana->SendMessage(WM_CLOSE, 0, 0);
      orv::PumpPendingMessages();
    }
    EXPECT_EQ(orv::LiveWindowObject(ventana), nullptr) << "the window went";
    if (respuesta == IDYES) {
      EXPECT_THAT(CodigosArchivo(rutaTabla_), ElementsAre("010001SAN", "010001SAB"));
    } else {
      EXPECT_EQ(BytesDe(rutaTabla_), antes);
    }
  }
}

// "Cancelar" to the workspace after the files were answered: the program runs on, and the next
// exit asks about them again.
TEST_F(Salida, CancellingTheWorkspaceQuestionTakesTheAnswersBack) {
  CDocCartera2* cartera = CarteraCambiada();
  ASSERT_NE(cartera, nullptr);
  CListaTick* tabla = TablaCambiada();
  ASSERT_NE(tabla, nullptr);
  const std::vector<CWnd*> registradas = marco_->GetWksManager().GetVentanas();
  auto preguntas = Responder(IDNO, IDNO, "Default", IDCANCEL);
  Salir();
  EXPECT_EQ(Cajas(), preguntas);
  ASSERT_TRUE(Abierto());
  EXPECT_TRUE(cartera->IsModified());
  EXPECT_TRUE(tabla->GetCambiosSinGrabar());
  EXPECT_FALSE(tabla->GetConservarArchivo());
  EXPECT_EQ(marco_->GetWksManager().GetVentanas(), registradas);
  EXPECT_TRUE(marco_->GetWksManager().IsAbierto());

  preguntas = Responder(IDYES, IDYES, "Default", IDNO);
  Salir();
  EXPECT_EQ(Cajas(), preguntas);
  EXPECT_FALSE(Abierto());
  EXPECT_EQ(Movimientos(rutaCartera_), 2u);
  EXPECT_THAT(CodigosArchivo(rutaTabla_), ElementsAre("010001SAN", "010001SAB"));
}

// A new portfolio (never saved): "Sí" asks its name in the portfolios' folder; a name dialog
// cancelled keeps the program running, a name given saves it there and the program ends.
TEST_F(Salida, ANewPortfolioAnsweredSiAsksItsNameAndACancelledNameKeepsTheProgram) {
  marco_->SendMessage(WM_COMMAND, ID_CREAR_CARTERA, 0);
  orv::PumpPendingMessages();
  CMDIChildWnd* hija = marco_->MDIGetActive();
  auto* doc = hija ? dynamic_cast<CDocCartera2*>(hija->GetActiveDocument()) : nullptr;
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261216, 100, 30.5, 0)));
  const std::string pregunta = PreguntaDe(std::string(doc->GetTitle().View()));
  respuestas_[pregunta] = IDYES;
  std::vector<std::string> carpetas;
  std::string nombre;
  const orv::FilePrompter anterior = orv::SetFilePrompter([&](orv::FilePromptRequest& r) {
    carpetas.push_back(std::filesystem::path(std::string(r.fileName.View())).parent_path().string());
    if (nombre.empty()) return false;
    r.fileName = CString(Dir("Documentos/Cartera/" + nombre));
    return true;
  });
  Salir();
  EXPECT_THAT(Cajas(), ElementsAre(pregunta));
  ASSERT_TRUE(Abierto());
  EXPECT_TRUE(doc->IsModified());

  nombre = "Nueva";
  Salir();
  orv::SetFilePrompter(anterior);
  EXPECT_THAT(Cajas(), ElementsAre(pregunta, PreguntaDe("el workspace Default")));
  EXPECT_FALSE(Abierto());
  EXPECT_THAT(carpetas, ElementsAre(Dir("Documentos/Cartera"), Dir("Documentos/Cartera")));
  EXPECT_EQ(Movimientos(Dir("Documentos/Cartera/Nueva.prf")), 1u);
}

// A question that takes its window out of the workspace (a news window's, cancelled): when the exit
// stops, the window is in the workspace again.
TEST_F(Salida, AWindowItsQuestionTookOutOfTheWorkspaceIsBackWhenTheExitStops) {
  marco_->SendMessage(WM_COMMAND, ID_CREAR_NOTICIAS, 0);
  orv::PumpPendingMessages();
  CMDIChildWnd* noticias = marco_->MDIGetActive();
  ASSERT_NE(noticias, nullptr);
  ASSERT_TRUE(noticias->GetActiveDocument() && noticias->GetActiveDocument()->IsModified());
  ASSERT_TRUE(marco_->GetWksManager().EstaRegistrada(noticias));
  driver_.Clear();
  driver_.Answer(IDCANCEL);
  marco_->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(Cajas().size(), 1u);
  EXPECT_EQ(Cajas()[0].rfind(kPreguntaGuardar, 0), 0u) << Cajas()[0];
  ASSERT_TRUE(Abierto());
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(noticias));

  // "No" to the window (it has no file, so it leaves the workspace), then "Cancelar" to the
  // workspace: the window is in it again and still to be saved.
  driver_.Clear();
  driver_.Answer(IDNO);
  driver_.Answer(IDCANCEL);
  marco_->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(Cajas().size(), 2u);
  EXPECT_EQ(Cajas()[1], PreguntaWorkspace());
  ASSERT_TRUE(Abierto());
  EXPECT_TRUE(marco_->GetWksManager().EstaRegistrada(noticias));
  EXPECT_TRUE(noticias->GetActiveDocument()->IsModified());
}

// The program ordered to close (a message of the service): the questions come, but "Cancelar"
// does not keep it running, and what was not saved stays as its file had it.
TEST_F(Salida, AnUnconditionalCloseAsksButACancelDoesNotStopIt) {
  ASSERT_NE(CarteraCambiada(), nullptr);
  const std::string antes = BytesDe(rutaCartera_);
  respuestas_[PreguntaDe("MiCartera.prf")] = IDCANCEL;
  respuestas_[PreguntaDe("el workspace Default")] = IDCANCEL;
  driver_.Clear();
  marco_->SendMessage(RegMsgCloseAppUnconditional(), 0, 0);
  orv::PumpPendingMessages();
  EXPECT_THAT(Cajas(), ElementsAre(PreguntaDe("MiCartera.prf"), PreguntaDe("el workspace Default")));
  EXPECT_FALSE(Abierto());
  EXPECT_EQ(BytesDe(rutaCartera_), antes);
}

// The desktop session ending asks what "Salir" asks: "Cancelar" keeps the program, and so the
// session; the answers given, the program ends as by "Salir" and the session may end.
TEST_F(Salida, TheSessionsEndAsksWhatSalirAsksAndCancelarKeepsTheProgram) {
  ASSERT_NE(CarteraCambiada(), nullptr);
  respuestas_[PreguntaDe("MiCartera.prf")] = IDCANCEL;
  driver_.Clear();
  EXPECT_FALSE(orv::app::TerminarSesion());
  EXPECT_THAT(Cajas(), ElementsAre(PreguntaDe("MiCartera.prf")));
  ASSERT_TRUE(Abierto());

  respuestas_[PreguntaDe("MiCartera.prf")] = IDYES;
  driver_.Clear();
  EXPECT_TRUE(orv::app::TerminarSesion());
  EXPECT_THAT(Cajas(), ElementsAre(PreguntaDe("MiCartera.prf"), PreguntaDe("el workspace Default")));
  EXPECT_FALSE(Abierto());
  EXPECT_EQ(Movimientos(rutaCartera_), 2u);
  EXPECT_EQ(GetUltimaSalidaErronea(), 0) << "a normal exit";
}

// A document never saved, answered "No" at the exit while the workspace is saved: it has no file,
// so the workspace keeps no window of it and the recent files do not name it. The next start opens
// the workspace with the rest of its windows and says nothing.
struct CasoSinArchivo {
  const char* nombre;
  CDocument* (*crear)(CHalvarinApp&, CMainFrame&);
};

// A news window made by "Crear página nueva de noticias".
CDocument* NoticiasNueva(CHalvarinApp& app, CMainFrame& marco) {
  marco.SendMessage(WM_COMMAND, ID_CREAR_NOTICIAS, 0);
  orv::PumpPendingMessages();
  const auto docs = NoticiasAbiertas(app);
  return docs.size() == 1 ? docs[0] : nullptr;
}

// A new portfolio that bought 100 SAN.
CDocument* CarteraNuevaConCompra(CHalvarinApp& app, CMainFrame& marco) {
  marco.SendMessage(WM_COMMAND, ID_CREAR_CARTERA, 0);
  orv::PumpPendingMessages();
  CDocTemplate* t = app.GetPlantilla(IDR_PLANTILLA_CARTERA);
  POSITION pos = t ? t->GetFirstDocPosition() : nullptr;
  auto* doc = pos ? dynamic_cast<CDocCartera2*>(t->GetNextDoc(pos)) : nullptr;
  const auto compra = orv::portfolio::Movimiento::Compra("010001SAN", 20261216, 100, 30.5, 0);
  return doc && doc->AgregarMovimiento(compra) ? doc : nullptr;
}

class SalidaSinArchivo : public EntornoSinServidor, public ::testing::WithParamInterface<CasoSinArchivo> {
protected:
  // How many documents of a template are open.
  static size_t Abiertos(const CHalvarinApp& app, UINT plantilla) {
    size_t n = 0;
    CDocTemplate* t = app.GetPlantilla(plantilla);
    for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos; t->GetNextDoc(pos)) ++n;
    return n;
  }
  // The files the recent-file list names in the profile.
  static std::vector<std::string> Recientes() {
    std::vector<std::string> rutas;
    for (int i = 1; i <= 16; ++i) {
      const CString ruta = orv::AppProfile().GetProfileString("Recent File List", ("File" + std::to_string(i)).c_str());
      if (!ruta.IsEmpty()) rutas.emplace_back(ruta.View());
    }
    return rutas;
  }
};

TEST_P(SalidaSinArchivo, TheWorkspaceSavedAfterANoKeepsNoWindowOfItAndOpensWithoutABox) {
  const std::string mesa = Dir("Documentos/Workspace/Mesa.fgw");
  std::string pregunta;
  {
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    CMainFrame* marco = app.GetMainFrame();
    // The user's workspace, named Mesa, with a chart and the document.
    driver_.Answer(IDYES);
    driver_.AnswerFile(mesa);
    marco->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
    orv::PumpPendingMessages();
    ASSERT_EQ(marco->GetWksManager().GetNombre(), "Mesa");
    ASSERT_NE(marco->NuevoGrafico(TRUE), nullptr);
    CDocument* doc = GetParam().crear(app, *marco);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsModified());
    // "No" to the document, "Sí" to the workspace.
    driver_.Clear();
    driver_.SetResponder([](const orv::MessageBoxRequest& r) {
      if (r.text.rfind(kPreguntaGuardarWorkspace, 0) == 0) return IDYES;
      return r.text.rfind(kPreguntaGuardar, 0) == 0 ? IDNO : orv::DefaultButton(r.type);
    });
    Cerrar(app);
    ASSERT_EQ(Cajas().size(), 2u);
    pregunta = Cajas()[0];
    EXPECT_EQ(Cajas()[1], PreguntaDe("el workspace Mesa"));
  }
  for (const std::string& ruta : Recientes()) EXPECT_TRUE(std::filesystem::exists(ruta)) << ruta;

  driver_.Clear();
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  EXPECT_EQ(app.GetMainFrame()->GetWksManager().GetRuta(), mesa.c_str());
  EXPECT_TRUE(Cajas().empty()) << "after «" << pregunta << "»: " << Cajas().front();
  EXPECT_EQ(Abiertos(app, IDR_PLANTILLA_GRAFICO), 1u);
  EXPECT_EQ(Abiertos(app, IDR_PLANTILLA_NOTICIAS) + Abiertos(app, IDR_PLANTILLA_CARTERA), 0u);
  Cerrar(app);
}

INSTANTIATE_TEST_SUITE_P(Documentos, SalidaSinArchivo,
                         ::testing::Values(CasoSinArchivo{"Noticias", NoticiasNueva},
                                           CasoSinArchivo{"Cartera", CarteraNuevaConCompra}),
                         [](const ::testing::TestParamInfo<CasoSinArchivo>& i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace orv::test
