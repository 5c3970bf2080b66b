// Opening files that are missing, empty, of another kind or cut in half, for every kind of document
// the user opens from a file: each gets one message in the same form, the file named and what is
// wrong with it, and no window is left behind.
#include "entorno_app.h"
#include "ventanas_workspace.h"

#include "app/cartera2.h"
#include "app/resource.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "noticias_abiertas.h"
#include "quotesheets/listatick.h"
#include "quotesheets/valorcomunic.h"
#include "testsupport/source_dir.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orv::test {
namespace {

// What is done to the path before the opening: Falta writes nothing there, Vacio leaves a file of
// zero bytes, OtroTipo writes a short note that fits none of the kinds, and Mitad writes the first
// half of a sound file.
enum class Dano { Falta, Vacio, OtroTipo, Mitad };

struct CasoDanado {
  // Serves twice, as the stem of the file under test and as the name of the test instance, so it
  // has to be unique in the table and hold only letters, digits or underscores.
  const char* nombre;
  const char* extension;
  Dano dano;
  const char* motivo;  // the message's second line; null: the file opens (nothing to say)
};

// A file that cannot be opened gives an empty string, not an error; the size check in the Mitad
// case is what catches a sample that was never written.
std::string Leer(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on disk before the program opens the path.
void Escribir(const std::string& ruta, const std::string& bytes) {
  std::ofstream(ruta, std::ios::binary | std::ios::trunc) << bytes;
}

class AperturaDanados : public Marco, public ::testing::WithParamInterface<CasoDanado> {
protected:
  // A sound file of the kind, written as the program writes it.
  std::string Muestra(const std::string& ext) {
    // The sample has a path of its own, apart from the file under test: for CarteraMitad it is
    // Muestra.prf, while the half goes to CarteraMitad.prf.
    const std::string ruta = Dir("Documentos/Muestra" + ext);
    std::filesystem::create_directories(Dir("Documentos/Workspace"));
    if (ext == ".cgd") {
      // A chart file is a compound file as a workspace file is: a workspace holding a chart.
      return Muestra(".fgw");
    }
    if (ext == ".fgt") {
      auto* vista = dynamic_cast<CMultiGraphView*>(marco_->NuevoGrafico(TRUE));
      driver_.CancelCommonDialog();
      vista->GetMotor()->GetAdministrador()->NuevaLista(1, "");
      orv::PumpPendingMessages();
      auto* lista = dynamic_cast<CListaTick*>(vista->GetDlgItem(123));
      CArrayValorComunic valores = ValoresBusqueda({"010001SAN"});
      lista->InsertarArrayValoresGrid(&valores);
      // The checks in this method are EXPECT and not ASSERT because a fatal assertion can only be
      // used in a function that returns void.
      EXPECT_EQ(lista->GrabarTabla(ruta.c_str()), 1);
      driver_.ClearDialogs();
      Cerrar(vista->GetDocument());
    } else if (ext == ".fgw") {
      marco_->NuevoGrafico(TRUE);
      // Both answers are prepared before the command is sent: SendMessage returns only when the
      // handler has finished, so there is no later moment to answer a dialog it opens.
      driver_.Answer(IDYES);
      driver_.AnswerFile(ruta);
      marco_->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
      orv::PumpPendingMessages();
      marco_->SendMessage(WM_COMMAND, ID_CERRAR_WORKSPACE, 0);
      orv::PumpPendingMessages();
    } else if (ext == ".prf") {
      marco_->SendMessage(WM_COMMAND, ID_CREAR_CARTERA, 0);
      orv::PumpPendingMessages();
      CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_CARTERA);
      // Takes the first document of the template, which is the new portfolio only as long as no
      // other one was open before.
      POSITION pos = t->GetFirstDocPosition();
      auto* doc = dynamic_cast<CDocCartera2*>(t->GetNextDoc(pos));
      EXPECT_TRUE(doc->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261216, 100, 30.5, 0)));
      EXPECT_TRUE(doc->OnSaveDocument(ruta.c_str()));
      Cerrar(doc);
    } else if (ext == ".not") {
      marco_->SendMessage(WM_COMMAND, ID_CREAR_NOTICIAS, 0);
      orv::PumpPendingMessages();
      CDocument* doc = NoticiasAbiertas(app_).front();
      EXPECT_TRUE(doc->OnSaveDocument(ruta.c_str()));
      Cerrar(doc);
    } else if (ext == ".stk") {
      // copy_file fails with an exception if the target exists, so this sample can be made only
      // once in the same directory.
      std::filesystem::copy_file(SourceDir() + "/tools/appshot/scripts/ejemplo.stk", ruta);
    } else if (ext == ".flw") {
      EXPECT_TRUE(EscribirDiseno(ruta, kDiagramaIndicador, "MiMedia.vba", "MIMEDIA"));
    }
    driver_.Clear();
    // An extension with no branch above, such as .irc, ends here with no file written and gives an
    // empty string.
    return Leer(ruta);
  }
  // Clears the modified flag before closing, so the document does not count as having unsaved
  // changes. Callers must not use the pointer afterwards, since closing may delete the document.
  static void Cerrar(CDocument* doc) {
    if (!doc) return;
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
    orv::PumpPendingMessages();
  }
  // Walks the direct children of the MDI client, from the first through each next sibling; without
  // a client the count is 0.
  int Ventanas() {
    int n = 0;
    for (CWnd* w = marco_->GetMDIClient() ? marco_->GetMDIClient()->GetWindow(GW_CHILD) : nullptr; w;
         w = w->GetWindow(GW_HWNDNEXT))
      ++n;
    return n;
  }
};

TEST_P(AperturaDanados, TheMessageNamesTheFileAndWhatIsWrongAndNoWindowStays) {
  const CasoDanado& caso = GetParam();
  const std::string ext = caso.extension;
  const std::string ruta = Dir(std::string("Documentos/") + caso.nombre + ext);
  switch (caso.dano) {
    case Dano::Falta: break;
    case Dano::Vacio: Escribir(ruta, ""); break;
    // The three zero bytes come from the count constructor, because a literal holding them would
    // be cut at the first when turned into a string.
    case Dano::OtroTipo: Escribir(ruta, std::string(3, '\0') + "Esto no es un documento del programa, sino unas notas.\r\n"); break;
    case Dano::Mitad: {
      const std::string entero = Muestra(ext);
      // Keeps the half from being empty, which would repeat the Vacio case: the smallest size
      // accepted, 17, leaves 8 bytes.
      ASSERT_GT(entero.size(), 16u);
      Escribir(ruta, entero.substr(0, entero.size() / 2));
      break;
    }
  }
  // The statistics and design windows open only with user code on.
  app_.m_nEstadoVba = CWinAppVba::kVbaDisponible;
  // Counted after the sample was made and closed, so the comparison at the end covers only what
  // this opening adds.
  const int ventanas = Ventanas();
  driver_.Clear();
  app_.OpenDocumentFile(ruta.c_str());
  orv::PumpPendingMessages();
  std::vector<std::string> cajas;
  // A search from the end limited to position 0 matches only at the start, so this leaves out the
  // boxes that begin with the question about saving the workspace.
  for (const std::string& c : Cajas())
    if (c.rfind(kPreguntaGuardarWorkspace, 0) != 0) cajas.push_back(c);
  if (caso.motivo == nullptr) {
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(cajas.empty()) << cajas.front();
    return;
  }
  // A flow design names the file in words of its own; the reason follows in the same form.
  const std::string primera = ext == ".flw" ? "No se pudo abrir el archivo \"" : "No se pudo abrir el documento \"";
  // Comparing the whole list also fails on a second box. For DisenoVacio the one expected is: No
  // se pudo abrir el archivo "…/DisenoVacio.flw". and, on the next line, El archivo está vacío.
  EXPECT_EQ(cajas, std::vector<std::string>{primera + ruta + "\".\n" + caso.motivo});
  EXPECT_EQ(Ventanas(), ventanas);
}

constexpr const char* kNoExiste = "El archivo no existe.";
constexpr const char* kVacio = "El archivo está vacío.";
constexpr const char* kCorto = "El archivo está dañado: se acaba antes de tiempo.";
// Expected for the halves of both .cgd and .fgw, whose samples are the same workspace bytes under
// two extensions.
constexpr const char* kEstructura = "El archivo está dañado: su estructura interna no se puede leer.";

INSTANTIATE_TEST_SUITE_P(
    Documentos, AperturaDanados,
    ::testing::Values(
        CasoDanado{"GraficoFalta", ".cgd", Dano::Falta, kNoExiste},
        CasoDanado{"GraficoVacio", ".cgd", Dano::Vacio, kVacio},
        CasoDanado{"GraficoNotas", ".cgd", Dano::OtroTipo, "No es un archivo de tipo .cgd."},
        CasoDanado{"GraficoMitad", ".cgd", Dano::Mitad, kEstructura},
        CasoDanado{"TablaFalta", ".fgt", Dano::Falta, kNoExiste},
        CasoDanado{"TablaVacia", ".fgt", Dano::Vacio, kVacio},
        CasoDanado{"TablaNotas", ".fgt", Dano::OtroTipo, "No es un archivo de tipo .fgt."},
        CasoDanado{"TablaMitad", ".fgt", Dano::Mitad, "El archivo está dañado: no se pudieron leer sus celdas."},
        CasoDanado{"EspacioFalta", ".fgw", Dano::Falta, kNoExiste},
        CasoDanado{"EspacioVacio", ".fgw", Dano::Vacio, kVacio},
        CasoDanado{"EspacioNotas", ".fgw", Dano::OtroTipo, "No es un archivo de tipo .fgw."},
        CasoDanado{"EspacioMitad", ".fgw", Dano::Mitad, kEstructura},
        CasoDanado{"CarteraFalta", ".prf", Dano::Falta, kNoExiste},
        CasoDanado{"CarteraNotas", ".prf", Dano::OtroTipo, "No es un archivo de tipo .prf."},
        CasoDanado{"CarteraMitad", ".prf", Dano::Mitad, kCorto},
        CasoDanado{"NoticiasFalta", ".not", Dano::Falta, kNoExiste},
        CasoDanado{"NoticiasMitad", ".not", Dano::Mitad, kCorto},
        CasoDanado{"ChatFalta", ".irc", Dano::Falta, kNoExiste},
        CasoDanado{"EstadisticaFalta", ".stk", Dano::Falta, kNoExiste},
        CasoDanado{"EstadisticaVacia", ".stk", Dano::Vacio, kVacio},
        // The statistics reader says what it met instead of what it expected, and where.
        CasoDanado{"EstadisticaNotas", ".stk", Dano::OtroTipo,
                   "El archivo de estadística está dañado: línea 1: no es un archivo de estadística (se esperaba "
                   "«Orvantis Estadistica 1»)"},
        CasoDanado{"EstadisticaMitad", ".stk", Dano::Mitad,
                   "El archivo de estadística está dañado: línea 5: 3 campos, se esperan 13 (EntryDate,EntryTime,"
                   "ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,Result1,Result2,EntryBar,ExitBar)"},
        CasoDanado{"DisenoFalta", ".flw", Dano::Falta, kNoExiste},
        CasoDanado{"DisenoVacio", ".flw", Dano::Vacio, kVacio},
        CasoDanado{"DisenoNotas", ".flw", Dano::OtroTipo, "No es un archivo de tipo .flw."},
        CasoDanado{"DisenoMitad", ".flw", Dano::Mitad, kCorto}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
}  // namespace orv::test
