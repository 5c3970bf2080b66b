// The intraday and end-of-day servers on price files of a scratch application directory.
#include "externallink/svrdatos.h"

#include "base/codepage.h"
#include "base/fields.h"
#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

namespace {

class SvrDatos : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::SetTextField(simbolo.Codigo, "010001SAN");
    orv::SetTextField(simbolo.Mercado, "0001");
    orv::SetTextField(simbolo.Path, "Livaro/Datos/01/0001/010001SAN");
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.min"),
                         "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n"
                         "20240102,0930,10,11,9,10.5,100,1\n"
                         "20240102,0931,10.5,12,10,11,200,2\n"
                         "20240102,0934,11,11.5,8,9,300,3\n"
                         "20240102,0935,9,10,8.5,9.5,50,4\n"
                         "20240103,0930,20,21,19,20,10,5\n");
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"),
                         "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n"
                         "20240229,,1,5,1,4,10,0\n"
                         "20240301,,4,6,3,5,20,0\n"
                         "20240304,,5,9,5,8,30,0\n"
                         "20240305,,8,8,2,3,40,0\n"
                         "20240401,,3,4,2,4,50,0\n");
  }
  std::string Datos() const { return App("Livaro/Datos/"); }
  std::string Log() const { return orv::test::ReadFile(App("Error.log")); }

  tagSIMBOLO simbolo{};
};

TEST_F(SvrDatos, IntradayServerCompressesMinutes) {
  CSvrDatosINT s(simbolo, 5);
  EXPECT_EQ(s.GetTipoFuente(), FUENTE_INTRADIARIA);
  s.SetTipoCompresion(COMPRESION_MINUTOS);
  s.Cargar(Datos().c_str());
  ASSERT_EQ(s.GetTotalDatos(0), 3);
  // A price series answers on every line the same bars.
  for (int linea : {0, 1, 7}) {
    EXPECT_EQ(s.GetDatos(0, CAMPO_CIERRE, linea).d, 9.0);
    EXPECT_EQ(s.GetDatos(0, CAMPO_MAXIMO, linea).d, 12.0);
    EXPECT_EQ(s.GetDatos(1, CAMPO_HORA, linea).i, 935);
    EXPECT_EQ(s.GetDatos(2, CAMPO_FECHA, linea).i, 20240103);
  }
  EXPECT_EQ(s.GetDatos(3, CAMPO_CIERRE, 1).d, YRB_SIN_VALOR);
  ASSERT_NE(s.GetSerieContigua(CAMPO_CIERRE, 1), nullptr);
  EXPECT_EQ(s.GetSerieContigua(CAMPO_CIERRE, 1)[2], 20.0);
  ASSERT_NE(s.GetSimbolo(0), nullptr);
  EXPECT_EQ(orv::GetTextField(s.GetSimbolo(0)->Codigo), CString("010001SAN"));
  EXPECT_EQ(s.GetSimbolo(1), nullptr);
  EXPECT_EQ(s.GetNombreFuente(), CString("010001SAN"));
}

TEST_F(SvrDatos, EndOfDayServerCompressesAndKeepsTheDateRange) {
  CSvrDatosFD s(simbolo);
  EXPECT_EQ(s.GetTipoFuente(), FUENTE_DIARIA);
  s.SetTipoCompresion(COMPRESION_SEMANAS);
  s.SetCompresion(1);
  s.SetFechaInicial(COleDateTime(2024, 3, 1, 0, 0, 0));
  s.SetFechaFinal(COleDateTime(2024, 3, 31, 0, 0, 0));
  s.Cargar(Datos().c_str());
  ASSERT_EQ(s.GetTotalDatos(0), 2);
  EXPECT_EQ(s.GetDatos(0, CAMPO_FECHA, 1).i, 20240301);
  EXPECT_EQ(s.GetDatos(0, CAMPO_APERTURA, 1).d, 4.0);
  EXPECT_EQ(s.GetDatos(1, CAMPO_FECHA, 1).i, 20240305);
  EXPECT_EQ(s.GetDatos(1, CAMPO_VOLUMEN, 1).d, 70.0);
  // Loading again reads the file again, with the settings of now.
  s.SetTipoCompresion(COMPRESION_DIAS);
  s.SetFechaInicial(COleDateTime());
  s.SetFechaFinal(COleDateTime());
  s.Cargar(Datos().c_str());
  EXPECT_EQ(s.GetTotalDatos(0), 5);
  EXPECT_EQ(Log(), "");
}

TEST_F(SvrDatos, MissingFileLeavesTheSeriesEmptyAndIsLogged) {
  orv::SetTextField(simbolo.Codigo, "019999XXX");
  orv::SetTextField(simbolo.Path, "");
  CSvrDatosFD s(simbolo);
  s.Cargar(Datos().c_str());
  EXPECT_EQ(s.GetTotalDatos(0), 0);
  EXPECT_FALSE(s.GetLectura().bLeido);
  EXPECT_EQ(s.GetRuta(), Datos() + "01/0001/019999XXX.fd");
  EXPECT_NE(Log().find("No se han podido cargar los precios de 019999XXX"), std::string::npos) << Log();
}

TEST_F(SvrDatos, DamagedFileGivesItsGoodBarsAndIsLogged) {
  orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"),
                       "20240301,,4,6,3,5,20,0\n"
                       "20240229,,1,5,1,4,10,0\n"
                       "20240304,,5,9\n"
                       "20240305,,8,8,2,tres,40,0\n");
  CSvrDatosFD s(simbolo);
  s.Cargar(Datos().c_str());
  ASSERT_EQ(s.GetTotalDatos(0), 2);
  EXPECT_EQ(s.GetDatos(0, CAMPO_FECHA, 0).i, 20240229);
  EXPECT_EQ(s.GetLectura().nLineasDescartadas, 2);
  EXPECT_EQ(s.GetLectura().nFueraDeOrden, 1);
  EXPECT_NE(Log().find("2 líneas descartadas; la primera, línea 3: 4 campos"), std::string::npos) << Log();
}

// A breadth instrument's daily file gives a breadth series: its counts in the breadth fields, the
// weeks summed.
TEST_F(SvrDatos, BreadthFileGivesABreadthSeries) {
  orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"),
                       "Date,Time,Advances,Declines,UpVolume,DownVolume\n"
                       "20240301,,1850,1320,912,655\n"
                       "20240304,,1200,1900,400,800\n"
                       "20240305,,1000,2000,300,900\n");
  CSvrDatosFD s(simbolo);
  s.Cargar(Datos().c_str());
  EXPECT_EQ(s.GetLectura().nForma, BARRAS_AMPLITUD);
  ASSERT_EQ(s.GetTotalDatos(0), 3);
  EXPECT_EQ(s.GetDatos(1, CAMPO_AVANCES, 0).d, 1200.0);
  EXPECT_EQ(s.GetDatos(1, CAMPO_DESCENSOS, 0).d, 1900.0);
  EXPECT_EQ(s.GetDatos(1, CAMPO_VOLUMEN_AVANCES, 0).d, 400.0);
  EXPECT_EQ(s.GetDatos(1, CAMPO_VOLUMEN_DESCENSOS, 0).d, 800.0);
  s.SetTipoCompresion(COMPRESION_SEMANAS);
  s.Cargar(Datos().c_str());
  ASSERT_EQ(s.GetTotalDatos(0), 2);
  EXPECT_EQ(s.GetDatos(1, CAMPO_FECHA, 0).i, 20240305);
  EXPECT_EQ(s.GetDatos(1, CAMPO_AVANCES, 0).d, 2200.0);
  EXPECT_EQ(s.GetDatos(1, CAMPO_VOLUMEN_DESCENSOS, 0).d, 1700.0);
  EXPECT_EQ(Log(), "");
}

}  // namespace
