// What the editor's window tests share: the Qt application, a model with the program's designers
// and a project shaped as the program writes a new indicator.
#pragma once

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "vba/vbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editortest {

// Built at the first call and returned by reference to a constant, so no test can alter it for the
// next one. Markers enclose the parameters twice: around the declaration, and around the
// assignment that reads ParamList.
inline const std::vector<std::string>& LineasIndicador() {
  static const std::vector<std::string> lineas = {
      "'¡¡ Parameters",
      "Public Periodo As Long '14",
      "'Parameters !!",
      "Option Explicit",
      "Public APP As OscUserApp",
      "Implements Indicator",
      "Public Sub Indicator_OnInitCalculate()",
      "With App",
      "End With",
      "End Sub",
      "Public Sub Indicator_OnCalculateBar(ByVal Bar As Long)",
      "With App",
      "\tIf Bar > 1 Then",
      "\t\tDebug.Print \"bar\"; Bar",
      "\tEnd If",
      "End With",
      "End Sub",
      "Public Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)",
      "'¡¡ Parameters initialization",
      "Periodo = ParamList(1)",
      "'Parameters initialization !!",
      "End Sub",
  };
  return lineas;
}

class EditorTest : public ::testing::Test {
protected:
  // The designers are registered before one of kind 2 is added. If the assertion fails, googletest
  // skips the test's body, so the null pointers below are not used there.
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    vbe.RegisterDesigner(1, {"thisSystem", "SysUserLib"});
    vbe.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
    proyecto = &vbe.VBProjects().Add();
    proyecto->SetName("MiMedia");
    disenador = &proyecto->VBComponents().AddMTDesigner(2);
    disenador->CodeModule().SetLines(LineasIndicador());
    constantes = &proyecto->VBComponents().Add(orv::vba::ComponentType::ClassModule);
    constantes->SetName("UserConstants");
    constantes->CodeModule().SetLines({"Option Explicit", "Option Base 1", "", "Enum IndicatorConstants",
                                        "\tMIMEDIA = 101000'\tMiMedia.vba", "End Enum", ""});
    // Left without a name or text on purpose of contrast: it keeps whatever the model gives a new
    // module.
    modulo = &proyecto->VBComponents().Add(orv::vba::ComponentType::StdModule);
  }
  // Runs before the members are destroyed, so messages still waiting are handled while the model
  // exists.
  void TearDown() override { orv::PumpPendingMessages(); }

  orv::vba::Vbe vbe;
  // These point into the projects of vbe and own nothing; removing a project or component leaves
  // its pointer unusable.
  orv::vba::VBProject* proyecto = nullptr;
  orv::vba::VBComponent* disenador = nullptr;
  orv::vba::VBComponent* constantes = nullptr;
  orv::vba::VBComponent* modulo = nullptr;
};

}  // namespace editortest
