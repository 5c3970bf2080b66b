// "Make" (CompilarActivo, what the editor's File > Make... and Publish run) on a project whose
// section markers the user damaged: every section the build rewrites (the four of a visual design,
// the parameters and their initialisation of a hand-written project) damaged in each way a user
// damages them. The module keeps every byte, nothing is built, and one message says which
// section it is.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fsys.h"
#include "vbahost/tests/proyectos_prueba.h"

namespace {

using Lineas = std::vector<std::string>;
using orv::vba::CodeModule;

// A trading system as a trader writes it: one parameter, read back from the list in its
// initialisation section.
constexpr const char* kSistema =
    "'¡¡ Parameters\n"
    "Public Periodo As Long ' 10\n"
    "'Parameters !!\n"
    "Option Explicit\n"
    "Public APP As SysUserApp\n"
    "Implements System\n"
    "Public Sub System_OnInitCalculate()\n"
    "End Sub\n"
    "Public Sub System_OnCalculateBar(ByVal Bar As Long)\n"
    "Dim x As Double, d As Long\n"
    "d = 50 - Bar\n"
    "x = 100 / d\n"
    "If APP.Close(0) > x Then APP.Buy AtMarket\n"
    "End Sub\n"
    "Public Sub System_OnSetParameters(ParamArray ParamList() As Variant)\n"
    "'¡¡ Parameters initialization\n"
    "Periodo = ParamList(1)\n"
    "'Parameters initialization !!\n"
    "End Sub\n"
    "Public Sub System_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n"
    "Dim i As Long\n"
    "i = APP.StartBar\n"
    "If StartBar > i Then i = StartBar\n"
    "While Not APP.ShouldTerminate And i <= FinalBar\n"
    "APP.CurrentBar = i\n"
    "System_OnCalculateBar i\n"
    "i = i + 1\n"
    "Wend\n"
    "End Sub\n"
    "Private Sub SysUserAppInstance_OnConnection(ByVal Application As SysUserApp, ByVal MTDllInst As Object, "
    "Custom() As Variant)\n"
    "Set APP = Application\n"
    "End Sub\n"
    "Private Sub SysUserAppInstance_OnDisconnection(Custom() As Variant)\n"
    "End Sub\n";

class MarcasGenerarTest : public orv::test::ProyectosVbaTest {
protected:
  // The line (1-based) that reads `texto` once blanks around it are set aside; 0 when none does.
  static int Linea(const CodeModule& m, const CString& texto) {
    const Lineas& l = m.AllLines();
    for (std::size_t i = 0; i < l.size(); ++i) {
      std::string s = l[i];
      while (!s.empty() && (s.front() == '\t' || s.front() == ' ')) s.erase(0, 1);
      while (!s.empty() && (s.back() == '\t' || s.back() == ' ')) s.pop_back();
      if (s == texto.Str()) return static_cast<int>(i) + 1;
    }
    return 0;
  }

  // The project the section belongs to, made as the program makes it and holding code of the
  // user's in every section: a hand-written system for the parameter sections, a visual design
  // (whose item keeps the four design sections it last wrote) for the others.
  CProyectoVba* Proyecto(int seccion) {
    auto* p = new CProyectoVba;
    const bool visual = seccion != kSeccionParametros && seccion != kSeccionInicializacionParametros;
    EXPECT_EQ(p->Crear("", visual ? "Diseno" : "DivCero", kTipoSistema, visual ? TRUE : FALSE), 1);
    adm_->Add(p);
    CodeModule& m = p->GetDisenador()->CodeModule();
    if (!visual) {
      m.DeleteLines(1, m.CountOfLines());
      m.InsertLines(1, kSistema);
    } else {
      for (int id : {kSeccionDeclaracionesPdv, kSeccionInicializacionesPdv, kSeccionCodigoPdv, kSeccionParametrosPdv}) {
        const int abre = Linea(m, SeccionVba(id).strMarcaInicio);
        EXPECT_GT(abre, 0) << id;
        m.InsertLines(abre + 1, id == kSeccionParametrosPdv ? "Public Umbral As Long ' 3" : "' del usuario");
      }
    }
    servicios_.vbe.SetActiveVBProject(p->GetProyecto());
    return p;
  }
};

TEST_F(MarcasGenerarTest, ADamagedMarkerOfAnySectionLeavesTheCodeAsItIsAndSaysSoOnce) {
  struct Dano {
    const char* nombre;
    std::function<void(CodeModule&, const tagSECCION_VBA&)> danar;
  };
  const Dano danos[] = {
      {"a ¡ missing",
       [](CodeModule& m, const tagSECCION_VBA& s) {
         std::string marca = s.strMarcaInicio.Str();
         marca.erase(marca.find("¡"), std::string("¡").size());
         m.ReplaceLine(Linea(m, s.strMarcaInicio), marca);
       }},
      {"the end marker missing", [](CodeModule& m, const tagSECCION_VBA& s) { m.DeleteLines(Linea(m, s.strMarcaFin)); }},
      {"the opening marker twice",
       [](CodeModule& m, const tagSECCION_VBA& s) { m.InsertLines(Linea(m, s.strMarcaFin), s.strMarcaInicio.View()); }},
      {"the markers out of order",
       [](CodeModule& m, const tagSECCION_VBA& s) {
         const int abre = Linea(m, s.strMarcaInicio), cierra = Linea(m, s.strMarcaFin);
         m.ReplaceLine(abre, s.strMarcaFin.View());
         m.ReplaceLine(cierra, s.strMarcaInicio.View());
       }},
  };
  for (int id : {kSeccionDeclaracionesPdv, kSeccionInicializacionesPdv, kSeccionCodigoPdv, kSeccionParametrosPdv,
                 kSeccionParametros, kSeccionInicializacionParametros}) {
    const tagSECCION_VBA seccion = SeccionVba(id);
    for (const Dano& d : danos) {
      SCOPED_TRACE(std::string(seccion.strMarcaInicio.Str()) + ", " + d.nombre);
      CProyectoVba* p = Proyecto(id);
      CodeModule& m = p->GetDisenador()->CodeModule();
      d.danar(m, seccion);
      const Lineas antes = m.AllLines();
      const std::string constantes = p->GetModuloConstantes()->Name();
      ui_.Clear();

      EXPECT_EQ(adm_->CompilarActivo(), 0);
      EXPECT_EQ(m.AllLines(), antes);
      ASSERT_EQ(ui_.Count(), 1u);
      EXPECT_EQ(ui_.LastText(), "Las marcas de la sección \"" + seccion.strMarcaInicio.Str() +
                                    "\" no están completas o no están en su sitio.\nNo se ha modificado el código "
                                    "del proyecto ni se ha generado: corrija las marcas y vuelva a intentarlo.");
      // Nothing was saved or built.
      EXPECT_TRUE(p->GetInfo()->strFileName.IsEmpty());
      EXPECT_FALSE(orv::FileExists(p->GetInfo()->strBuildFileName.Str()));
      EXPECT_EQ(p->GetModuloConstantes()->Name(), constantes);
      adm_->Eliminar(p, TRUE);
    }
  }
}

TEST_F(MarcasGenerarTest, OnceMendedTheProjectIsBuiltWithItsInitialisation) {
  CProyectoVba* p = Proyecto(kSeccionParametros);
  CodeModule& m = p->GetDisenador()->CodeModule();
  m.ReplaceLine(1, "'¡ Parameters");
  m.ReplaceLine(Linea(m, "'Parameters initialization !!"), "'Parameters initialization");
  const Lineas antes = m.AllLines();
  EXPECT_EQ(adm_->CompilarActivo(), 0);
  EXPECT_EQ(m.AllLines(), antes);
  // Both sections in the one message.
  ASSERT_EQ(ui_.Count(), 1u);
  EXPECT_NE(ui_.LastText().find("Las marcas de las secciones \"'¡¡ Parameters\" y \"'¡¡ Parameters initialization\""),
            std::string::npos)
      << ui_.LastText();

  // Reading the damaged section leaves nothing behind that outlives the mending.
  tagSECCION_VBA leida = SeccionVba(kSeccionParametros);
  p->GetSeccion(&leida);
  EXPECT_EQ(leida.lineas.GetSize(), 0);

  ui_.Clear();
  m.ReplaceLine(1, "'¡¡ Parameters");
  m.ReplaceLine(Linea(m, "'Parameters initialization"), "'Parameters initialization !!");
  ASSERT_EQ(adm_->CompilarActivo(), 1) << ui_.LastText();
  EXPECT_EQ(ui_.Count(), 0u);
  EXPECT_EQ(m.Lines(Linea(m, "'¡¡ Parameters initialization") + 1, 1), "\tPeriodo = ParamList(1)");
  EXPECT_TRUE(orv::FileExists(p->GetInfo()->strBuildFileName.Str()));
  // Built and saved; writing the same sections again changes nothing, so it stays saved.
  ASSERT_TRUE(p->GetProyecto()->Saved());
  EXPECT_GT(p->ActualizarSecciones(), 0);
  EXPECT_TRUE(p->GetProyecto()->Saved());
}

}  // namespace
