// The instrument files that a first start copies into the application directory load with the
// libraries and agree with one another.
#include "markets/mercados.h"
#include "symbols/campos.h"
#include "symbols/datavendor.h"
#include "symbols/simbolosorvantis.h"

#include "testsupport/app_folders.h"
#include "markets/textkey.h"
#include "utilkit/appdir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using orv::test::AppFoldersWithData;

class DefaultInstrumentFiles : public AppFoldersWithData {
 protected:
  void SetUp() override {
    AppFoldersWithData::SetUp();
    const std::string source = orv::ApplicationDataSource();
    ASSERT_FALSE(source.empty()) << "no data/ folder";
    ASSERT_TRUE(orv::PrepareApplicationDirectory(App(), source));
    general_ = App("Datos/General/");
  }
  std::string general_;
};

TEST_F(DefaultInstrumentFiles, LoadAndAgree) {
  CAdmDataVendor vendors;
  ASSERT_EQ(vendors.Load((general_ + "Vendors.txt").c_str()), 1);
  CAdmMercados mercados;
  ASSERT_EQ(mercados.Load((general_ + "Mercados.dat").c_str()), 1);
  CAdmSimbolosOrvantis simbolos(&mercados);
  ASSERT_EQ(simbolos.Load((general_ + "Simbolos.dat").c_str()), 1);
  const CAdmCampos campos((general_ + "campos.txt").c_str());

  EXPECT_GE(vendors.GetSize(), 1);
  EXPECT_GE(mercados.GetSize(), 5);
  EXPECT_GE(simbolos.GetSize(), 24);

  std::set<char> tipos;
  std::string anterior;
  for (const tagSIMBOLO& s : simbolos.GetItems()) {
    const CString codigo = orv::GetTextField(s.Codigo);
    // In code order, as the database keeps it.
    EXPECT_LE(anterior, std::string(orv::FieldBytes(s.Codigo))) << codigo.GetString();
    anterior = std::string(orv::FieldBytes(s.Codigo));
    // The first two characters are the code of a listed vendor, whose name the symbol carries.
    const st_datavendor vendor = vendors.GetItem(codigo.Left(2));
    EXPECT_EQ(orv::GetTextField(vendor.Nombre), orv::GetTextField(s.DataVendor)) << codigo.GetString();
    EXPECT_EQ(orv::GetTextField(vendors.GetItemFromNombre(orv::GetTextField(s.DataVendor)).Codigo), codigo.Left(2));
    // Characters 3 to 6 are the code of a listed market.
    const CString mercado = orv::GetTextField(s.Mercado);
    EXPECT_EQ(codigo.Mid(2, 4), mercado);
    EXPECT_NE(mercados.GetItemCodigo(mercado), nullptr) << codigo.GetString();
    EXPECT_EQ(simbolos.GetMercado(codigo.Mid(6)), mercado);
    EXPECT_FALSE(GetNombreTipoSimbolo(s.Tipo).IsEmpty());
    tipos.insert(s.Tipo);
  }
  EXPECT_EQ(tipos, (std::set<char>{'D', 'F', 'G', 'I', 'U', 'V'}));

  // The quote fields the tables and the ticker name by number and by position.
  ASSERT_GE(campos.GetSize(), 30);
  for (int id : {1, 3, 4, 5, 6, 7, 14, 15, 17, 18, 19, 41, 44}) EXPECT_EQ(campos.IsItem(id), 1) << id;
  for (long pos : {0L, 4L, 8L, 27L, 28L, 29L}) EXPECT_EQ(campos.GetItem(pos).Id, pos + 1);
  EXPECT_EQ(campos.GetNombreCampo(1), "Último");
  EXPECT_LE(campos.GetIdHigh(), 200);
}

}  // namespace
