// Chart windows for the tests: an application with an MDI main frame, the chart template (101)
// with the chart document, frame and view, recording engines in the sheets, scripted message
// boxes, dialogs and file prompts, and a workspace of the tests over a real workspace file.
#pragma once

#include "base/msgbox.h"
#include "base/strtable.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "grid/tabview.h"
#include "motorgrabador.h"
#include "storage/storage.h"
#include "testsupport/app_folders.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace graficotest {

inline constexpr UINT IDR_MARCO_PRUEBA = 7301;

// A workspace manager's version record and progress bar that only take notes.
class ManagerNotas : public CWksManagerAbstract {
public:
  std::vector<std::string> notas;
  int GetVersion(tagVERSION_DOCUMENTO& v) override { v.Defecto(); return 1; }
  int GetVersionDefecto(tagVERSION_DOCUMENTO& v) override { v.Defecto(); return 1; }
  void AvanzarProgreso(int n) override { avance += n; }
  void FinProgreso() override { notas.push_back("FinProgreso"); }
  void IniciarProgreso(int total) override { notas.push_back("IniciarProgreso " + std::to_string(total)); }
  int avance = 0;
};

// The workspace of the tests: a workspace file with its "Graphics" storage.
class WorkspacePrueba : public CWorkspaceGraficos {
public:
  std::string ruta;            // the workspace file
  CString nombre = "Default";
  int operacion = 0;
  BOOL aceptaNombrar = TRUE;   // the naming question's answer
  BOOL sinNombre = TRUE;
  std::vector<std::string> notas;
  ManagerNotas manager;
  IStorage* raiz = nullptr;
  IStorage* graficos = nullptr;

  ~WorkspacePrueba() override { Cerrar(); }
  int GetOperacion() override { return operacion; }
  BOOL IsStorageAbierto() override { return raiz != nullptr; }
  BOOL AbrirStorage(BOOL bCrear, BOOL bNombrar) override {
    notas.push_back(std::string("AbrirStorage") + (bCrear ? " crear" : "") + (bNombrar ? " nombrar" : ""));
    if (bNombrar && sinNombre) {
      if (!aceptaNombrar) return FALSE;
      sinNombre = FALSE;
    }
    HRESULT hr = StgOpenStorage(ruta.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &raiz);
    if (hr == STG_E_FILENOTFOUND)
      hr = StgCreateDocfile(ruta.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &raiz);
    if (FAILED(hr)) return FALSE;
    hr = raiz->OpenStorage("Graphics", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &graficos);
    if (hr == STG_E_FILENOTFOUND) hr = raiz->CreateStorage("Graphics", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &graficos);
    return SUCCEEDED(hr);
  }
  void CerrarStorage(BOOL bEscrituraCorrecta = TRUE) override {
    notas.push_back(bEscrituraCorrecta ? "CerrarStorage" : "CerrarStorage fallo");
    Cerrar();
  }
  void Cerrar() {
    if (graficos) graficos->Release();
    if (raiz) {
      raiz->Commit(STGC_DEFAULT);
      raiz->Release();
    }
    graficos = raiz = nullptr;
  }
  IStorage* GetStorageGraficos() override { return graficos; }
  CString GetNombre() override { return nombre; }
  int Registrar(CWnd*) override {
    notas.push_back("Registrar");
    return 1;
  }
  int DesRegistrar(CWnd*) override {
    notas.push_back("DesRegistrar");
    return 1;
  }
  CWksManagerAbstract* GetManager() override { return &manager; }
};

// Answers the file prompts from a queue (an empty answer cancels) and records them.
struct Prompts {
  std::deque<std::string> respuestas;
  std::vector<orv::FilePromptRequest> pedidos;
  bool operator()(orv::FilePromptRequest& r) {
    pedidos.push_back(r);
    if (respuestas.empty()) return false;
    const std::string a = respuestas.front();
    respuestas.pop_front();
    if (a.empty()) return false;
    r.fileName = a.c_str();
    return true;
  }
};

class GraficoTest : public orv::test::AppFolders {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new chart (two sheets) of the workspace.
  CMultiGraphDoc* Nuevo();
  CMultiGraphDoc* Abrir(const std::string& ruta);
  static CMultiGraphChildFrm* Marco(CMultiGraphDoc* doc) { return doc->GetMarco(); }
  static std::vector<CString> Titulos(CMultiGraphDoc* doc);
  static CMotorGrabador* Motor(CMultiGraphDoc* doc, int hoja);
  // Saves a chart with Save As under a path (the prompt answered).
  BOOL GuardarComo(CMultiGraphDoc* doc, const std::string& ruta);
  // Closes a chart's frame as the close box does (the document may refuse).
  static void CerrarMarco(CMultiGraphDoc* doc);
  int Documentos() const;

  std::unique_ptr<CWinApp> app_;
  orv::ScriptedUiDriver ui_;
  std::unique_ptr<orv::ScopedModalDriver> usarUi_;
  Prompts* prompts_ = nullptr;
  CMultiDocTemplate* plantilla_ = nullptr;
  CMDIFrameWnd* principal_ = nullptr;
  WorkspacePrueba wks_;
  std::vector<std::string> registroMotores_;  // what every engine did, in order
};

}  // namespace graficotest
