// The services of the editor and the application for the tests of user projects, without either:
//
// - CServiciosPrueba: a headless editor object model with the four designers the host registers
//   (1 thisSystem/SysUserLib, 2 thisIndicator/OscUserLib, 3 thisStudy/DrwUserLib, 4
//   thisTable/TabUserLib) and the compiler of user projects (every Implements checked against the
//   program's type libraries), a catalog and its file chosen by the test, and notes of what the
//   program asked of the editor (code shown, Save commands, status texts).
// - ServiciosVbaTest: a fixture with a scratch application directory (Temp/, Datos/General/ and the
//   kind folders Documentos/Vba/Sistemas, Indicadores, Estudios, Tablas and Exploradores), a
//   scratch catalog holding one built-in item (AvSimple, id 23) saved to
//   Datos/General/Catalogo.dat of that directory, and the services installed for the test's
//   length (the previous ones put back afterwards).
//
//   class MiTest : public orv::test::ServiciosVbaTest {};
//   TEST_F(MiTest, Crea) {
//     CProyectoVba p;
//     ASSERT_EQ(p.Crear("", "MiMedia", kTipoIndicador, FALSE), 1);
//     EXPECT_EQ(servicios_.vbe.VBProjects().Count(), 1);
//   }
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "testsupport/app_folders.h"
#include "vba/vbe.h"
#include "vbahost/serviciosvba.h"
#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

namespace orv::test {

class CServiciosPrueba : public CServiciosVba {
public:
  CServiciosPrueba() {
    vbe.RegisterDesigner(1, {"thisSystem", "SysUserLib"});
    vbe.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
    vbe.RegisterDesigner(3, {"thisStudy", "DrwUserLib"});
    vbe.RegisterDesigner(4, {"thisTable", "TabUserLib"});
    vbe.SetCompiler(orv::com::CompileUserProject);
  }

  orv::vba::Vbe& GetVbe() override { return vbe; }
  bool EjecutandoProyecto() const override { return ejecutando; }
  void SetSegundaPresentacion(bool activa) override { segundaPresentacion = activa; }
  void MostrarCodigo(orv::vba::VBComponent& componente) override { codigoMostrado.push_back(componente.Name()); }
  bool EjecutarGuardar() override {
    ++ordenesGuardar;
    return resultadoGuardar;
  }
  CAdmCatalogo* GetCatalogo() override { return catalogo; }
  CString GetArchivoCatalogo() override { return archivoCatalogo; }
  CString GetTextoEstado() override { return textoEstado; }
  void SetTextoEstado(const CString& texto) override {
    textoEstado = texto;
    textosEstado.push_back(texto.Str());
  }

  orv::vba::Vbe vbe;
  CAdmCatalogo* catalogo = nullptr;
  CString archivoCatalogo;
  bool ejecutando = false;                  // what EjecutandoProyecto answers
  bool segundaPresentacion = false;         // the last SetSegundaPresentacion
  std::vector<std::string> codigoMostrado;  // the components MostrarCodigo was asked for
  int ordenesGuardar = 0;                   // the editor's Save commands run
  bool resultadoGuardar = false;            // what they answer
  CString textoEstado;
  std::vector<std::string> textosEstado;  // every status text set, in order
};

class ServiciosVbaTest : public AppFoldersWithData {
protected:
  void SetUp() override {
    AppFoldersWithData::SetUp();
    if (HasFatalFailure()) return;
    for (const char* carpeta : {"Sistemas", "Indicadores", "Estudios", "Tablas", "Exploradores"})
      std::filesystem::create_directories(App(std::string("Documentos/Vba/") + carpeta));
    tagITEMCATALOGO media{};
    media.Id = 23;
    orv::SetTextField(media.Codigo, "AvSimple");
    orv::SetTextField(media.Nombre, "Media Simple");
    media.Tipo = ITEM_TIPO_INDICADOR;
    media.NumeroParametros = 1;
    media.ParamEntrada = 1;
    tagPARAMETRO periodo;
    periodo.DesFormal = PARAM_DES_ENTRADA;
    periodo.Tipo = PARAM_TIPO_LONG;
    periodo.SetNombre("Periodo");
    periodo.Original = 14.0;
    periodo.Actual = 14.0;
    periodo.Predeterminado = 14.0;
    ASSERT_EQ(catalogo_.Add(media, &periodo), 1);
    servicios_.catalogo = &catalogo_;
    servicios_.archivoCatalogo = CString(App("Datos/General/Catalogo.dat"));
    anteriores_ = SetServiciosVba(&servicios_);
  }
  void TearDown() override {
    SetServiciosVba(anteriores_);
    AppFoldersWithData::TearDown();
  }

  // Adds a user item (Owner 1) of a catalog kind with no parameters; its id.
  long AnadirItemUsuario(const char* codigo, const char* nombre, BYTE tipo, long id = 0) {
    tagITEMCATALOGO item{};
    item.Id = static_cast<std::int32_t>(id);
    orv::SetTextField(item.Codigo, codigo);
    orv::SetTextField(item.Nombre, nombre);
    orv::SetTextField(item.Vendor, "Usuario");
    item.Tipo = tipo;
    item.Owner = 1;
    tagPARAMETRO fuente;
    fuente.DesFormal = PARAM_DES_ENTRADA;
    fuente.Tipo = PARAM_TIPO_DATAIDENTIFIER;
    fuente.SetNombre("Fuente Base");
    item.NumeroParametros = 1;
    item.ParamEntrada = 1;
    EXPECT_EQ(catalogo_.Add(item, &fuente), 1) << codigo;
    const tagITEMCATALOGO* puesto = catalogo_.GetItemFromCodigo(codigo);
    return puesto ? puesto->Id : -1;
  }

  CAdmCatalogo catalogo_;
  CServiciosPrueba servicios_;

private:
  CServiciosVba* anteriores_ = nullptr;
};

}  // namespace orv::test
