// The chat window under test: the application directory of the tests, a main MDI frame and a chat
// template whose frame class the test chooses, with helpers to write the settings files, open a
// window and look at its pages.
#pragma once

#include "chatroom/childframechat.h"
#include "chatroom/contenedorpestanaschat.h"
#include "chatroom/vistachat.h"
#include "testsupport/app_folders.h"
#include "ui/core/modaldriver.h"
#include "ui/core/winapp.h"
#include "ui/docview/doctempl.h"

#include <memory>
#include <string>
#include <vector>

namespace chattest {

class EntornoChat : public orv::test::AppFolders {
protected:
  // The main frame and the chat template with frame class `marco`.
  void Preparar(CRuntimeClass* marco);
  void TearDown() override;

  // Writes a file of Config/General/ (ndat.txt, ncan.txt).
  void Archivo(const char* nombre, const std::string& bytes);
  // Opens a new chat window; its frame (null when it failed).
  CChildFrameChat* Abrir();
  CChildFrameChat* Marco() const { return marco_; }
  CContenedorPestanasChat* Tabs() const { return marco_->GetContenedor(); }
  std::vector<std::string> Titulos() const;
  CVistaChat* Pagina(int i) const;
  CVistaChat* Pagina(const char* titulo) const;
  int Indice(const char* titulo) const;
  std::string TituloDoc() const;

  std::unique_ptr<CWinApp> app_;
  CMultiDocTemplate* plantilla_ = nullptr;
  CDocument* doc_ = nullptr;
  CChildFrameChat* marco_ = nullptr;
  orv::ScriptedUiDriver ui_;

private:
  std::unique_ptr<orv::ScopedModalDriver> usar_;
};

}  // namespace chattest
