#pragma once
// The class module the program writes into a new user indicator, with the bodies a test or a
// benchmark fills in, and a host that swallows Debug.Print and answers every MsgBox with OK.
// For tests and benchmarks that link vba.
#include <string>
#include <string_view>

#include "vba/vba.h"

namespace orv::test {

// What differs between two indicators' class modules; everything else is the template's.
struct IndicatorBodies {
  std::string_view parameters = {};      // before Option Explicit: the parameters block
  std::string_view declarations = {};    // after Implements Indicator
  std::string_view initCalculate = {};   // the body of Indicator_OnInitCalculate
  std::string_view calculateBar = {};    // the body of Indicator_OnCalculateBar(ByVal Bar As Long)
  std::string_view setParameters = {};   // the body of Indicator_OnSetParameters(ParamArray ParamList())
};

// The parameters block of an indicator with one parameter, Periodo (14 when the user sets none),
// and the body of OnSetParameters that takes it from the list the host passes.
inline constexpr std::string_view kPeriodoParameter =
    "'¡¡ Parameters\n"
    "Public Periodo As Long ' 14\n"
    "'Parameters !!\n";
inline constexpr std::string_view kPeriodoFromList =
    "'¡¡ Parameters initialization\n"
    "\tPeriodo = ParamList(1)\n"
    "'Parameters initialization !!\n";

// The indicator's class module: the given bodies inside the template's procedures, with the
// template's bar loop (OnCalculateRange, up to FinalBar or until the application's
// ShouldTerminate) and the connection handlers that keep the application object in APP.
inline std::string IndicatorClass(const IndicatorBodies& b) {
  std::string s;
  s += b.parameters;
  s += "Option Explicit\n"
       "Public APP As OscUserApp\n"
       "Implements Indicator\n";
  s += b.declarations;
  s += "Public Sub Indicator_OnInitCalculate()\n";
  s += b.initCalculate;
  s += "End Sub\n"
       "Public Sub Indicator_OnCalculateBar(ByVal Bar As Long)\n";
  s += b.calculateBar;
  s += "End Sub\n"
       "Public Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)\n";
  s += b.setParameters;
  s += "End Sub\n"
       "Public Sub Indicator_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n"
       "\tDim i As Long\n"
       "\ti = APP.StartBar\n"
       "\tif StartBar > i then\n"
       "\t\ti=StartBar\n"
       "\tend if\n"
       "\tWhile Not APP.ShouldTerminate And i <= FinalBar\n"
       "\t\tAPP.CurrentBar = i\n"
       "\t\tIndicator_OnCalculateBar i\n"
       "\t\ti = i + 1\n"
       "\tWend\n"
       "End Sub\n"
       "Private Sub OscUserAppInstance_OnConnection(ByVal Application As OscUserApp, ByVal MTDllInst As Object, Custom() As Variant)\n"
       "\tSet APP = Application\n"
       "End Sub\n"
       "Private Sub OscUserAppInstance_OnDisconnection(Custom() As Variant)\n"
       "End Sub\n";
  return s;
}

// A host with nobody to talk to: Debug.Print goes nowhere, every MsgBox answers OK.
class SilentHost final : public orv::vba::Host {
 public:
  void DebugPrint(const std::string&) override {}
  int MsgBox(const std::string&, int, const std::string&) override { return 1; }
};

}  // namespace orv::test
