// The table's macros: asked for through the chart's data-source manager (a scripted user factory
// behind it, which tells the user that tables do not run user code, as the program's does, or
// starts the macro when a test says so), stored macro records, the list kept by name, the
// "Lista de Macros" dialog, the watched cells and the cell-change event.
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "quotesheets/dlglistamacros.h"
#include "quotesheets/macrotabla.h"
#include "quotesheets/tests/fichero_fixture.h"
#include "testsupport/grafico_prueba.h"
#include "ui/controls/controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fgttest {
namespace {

constexpr char kNoDisponible[] =
    "Esta característica estará plenamente disponible en futuras versiones de Orvantis.";

// What the macros of a test heard, in order.
struct Diario {
  std::vector<std::string> lineas;
  int borradas = 0;
};

std::string Describir(const VARIANT& v) {
  if (v.vt == VT_R8) {
    CString texto;
    texto.Format("%g", v.dblVal);
    return texto.GetString();
  }
  if (v.vt == VT_BSTR) return "'" + orv::Utf8FromBstr(v.bstrVal) + "'";
  return "?";
}

class MacroPrueba : public CMacroTabla {
public:
  MacroPrueba(const CString& nombre, CListaTick* pTabla, Diario* pDiario) : CMacroTabla(nombre, pTabla), m_pDiario(pDiario) {}
  ~MacroPrueba() override { ++m_pDiario->borradas; }
  void OnTableInitialized() override { Anotar("inicio"); }
  void OnSetParameters(SAFEARRAY* pParametros) override {
    if (m_pParametros != nullptr) SafeArrayDestroy(m_pParametros);
    m_pParametros = nullptr;
    if (pParametros != nullptr) SafeArrayCopy(pParametros, &m_pParametros);
    Anotar("parametros " + std::to_string(GetNumeroParametros()));
  }
  void OnCellChanged(_CELLINFO& i) override { Anotar("celda " + Info(i)); }
  void OnAnyChange(_CELLINFO& i) override { Anotar("otra " + Info(i)); }

private:
  static std::string Info(const _CELLINFO& i) {
    return std::to_string(i.x) + "," + std::to_string(i.y) + " " + Describir(i.nuevo) + " " + Describir(i.viejo);
  }
  void Anotar(const std::string& texto) { m_pDiario->lineas.push_back(std::string(m_strNombre.GetString()) + ": " + texto); }
  Diario* m_pDiario;
};

// The user factory: every table macro asked for is made, its start shows the message and fails
// unless `arrancar` says otherwise.
class FabricaPrueba : public CFabricaUsuario {
public:
  int arrancar = 0;
  std::vector<std::string> pedidas;
  Diario diario;

  CFuenteDatos* CrearOsciladorVba(const CString&, const CString&, CAdmGraficoAbstract*, CFuenteDatos*) override {
    return nullptr;
  }
  CFuenteDatos* CrearPainbarVba(const CString&, const CString&, CAdmGraficoAbstract*, CFuenteDatos*) override {
    return nullptr;
  }
  CFuenteDatos* CrearSistemaVba(const CString&, CFuenteDatos*, const CString&, int, CEstadistica*,
                                CAdmGraficoAbstract*) override {
    return nullptr;
  }
  int IniciarThread(CFuenteDatos*) override { return 0; }
  CMacroTabla* CrearTablaVba(const CString& progId, CAdmGraficoAbstract*, CListaTick* pTabla) override {
    pedidas.emplace_back(progId.GetString());
    return new MacroPrueba(progId, pTabla, &diario);
  }
  int IniciarThread(CMacroTabla*) override {
    if (arrancar) return 1;
    AfxMessageBox(kNoDisponible, MB_OK);
    return 0;
  }
  void SetParametros(CMacroTabla*, const CParametros*) override {}
  void BorrarMacroTabla(CMacroTabla* pMacro) override { delete pMacro; }
};

// A chart whose data-source manager is the program's.
class GraficoMacros : public orv::test::CGraficoPrueba {
public:
  GraficoMacros() : fuentes(nullptr, nullptr, this) {}
  CAdmFuentesAbstract* GetAdmFuentes() override { return &fuentes; }
  CAdmFuentes fuentes;
};

class MacrosTest : public FicheroTest {
protected:
  MacrosTest() { grafico_ = &grafico; }
  void SetUp() override {
    SetFabricaUsuario(&fabrica);
    FicheroTest::SetUp();
  }
  void TearDown() override {
    FicheroTest::TearDown();
    SetFabricaUsuario(nullptr);
  }
  // Macros that start, made by name.
  void Macros(std::initializer_list<const char*> nombres) {
    fabrica.arrancar = 1;
    for (const char* n : nombres) ASSERT_NE(lista_->CrearMacro(n, nullptr), nullptr);
    fabrica.diario.lineas.clear();
  }
  std::vector<std::string> Nombres() {
    CStringArray nombres;
    lista_->GetMacros(&nombres);
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < nombres.GetSize(); ++i) v.emplace_back(nombres[i].GetString());
    return v;
  }
  // Two stored macros: "Alerta" with two parameters and "Señal" (a wide name) with none.
  static std::string DosRegistros(const char* primero = "Alerta") {
    BytesFgt b;
    b.Int(2);
    b.Cadena(primero).Int(2).VarI4(70000).VarBstr(u"Texto ñ");
    b.CadenaAncha(u"Señal").Int(0);
    return b.Bytes();
  }

  FabricaPrueba fabrica;
  GraficoMacros grafico;
};

TEST_F(MacrosTest, EachStoredMacroIsAskedForOnceAndATableWithoutMacrosSavesNone) {
  TablaG t = TablaPequena();
  t.macros = DosRegistros();
  Leer(Bytes(t));
  EXPECT_EQ(fabrica.pedidas, (std::vector<std::string>{"Alerta", "Señal"}));
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{kNoDisponible, kNoDisponible}));
  EXPECT_EQ(lista_->GetTotalMacros(), 0);
  EXPECT_EQ(fabrica.diario.borradas, 2);
  EXPECT_TRUE(fabrica.diario.lineas.empty());  // no event reached a macro that did not start
  // Saved again, the table holds no macro record; opened again, it asks for none and says nothing.
  t.macros = TablaPequena().macros;
  const std::string sinMacros = Bytes(t);
  const std::string escrito = Escribir();
  EXPECT_EQ(escrito, sinMacros) << Diferencia(escrito, sinMacros);
  Leer(escrito);
  EXPECT_EQ(ui_.Count(), 2u);
  EXPECT_EQ(fabrica.pedidas.size(), 2u);
}

TEST_F(MacrosTest, AStoredMacroThatStartsIsKeptWithItsParametersAndWritesItsOwnRecord) {
  fabrica.arrancar = 1;
  TablaG t = TablaPequena();
  // ASCII names: the record a macro writes names it in the archive's narrow form.
  BytesFgt b;
  b.Int(2);
  b.Cadena("Alerta").Int(2).VarI4(70000).VarBstr(u"Texto ñ");
  b.Cadena("Otra").Int(0);
  t.macros = b.Bytes();
  const std::string golden = Bytes(t);
  Leer(golden);
  EXPECT_EQ(ui_.Count(), 0u);
  EXPECT_EQ(Nombres(), (std::vector<std::string>{"Alerta", "Otra"}));
  EXPECT_EQ(fabrica.diario.lineas,
            (std::vector<std::string>{"Alerta: parametros 2", "Alerta: inicio", "Otra: parametros 0", "Otra: inicio"}));
  const std::string escrito = Escribir();
  EXPECT_EQ(escrito, golden) << Diferencia(escrito, golden);
}

TEST_F(MacrosTest, AMacroAppliedThatDoesNotStartLeavesTheListAsItWas) {
  Macros({"A"});
  fabrica.arrancar = 0;
  EXPECT_EQ(lista_->CrearMacro("B", nullptr), nullptr);
  EXPECT_EQ(ui_.Count(), 1u);
  EXPECT_EQ(Nombres(), std::vector<std::string>{"A"});
}

TEST_F(MacrosTest, DeletingByNameTakesEveryMacroOfThatNameAdjacentOnesIncluded) {
  Macros({"A", "A", "B", "A", "C"});
  lista_->BorraMacro("Z");
  EXPECT_EQ(fabrica.diario.borradas, 0);
  lista_->BorraMacro("a");  // exact: case counts
  EXPECT_EQ(fabrica.diario.borradas, 0);
  lista_->BorraMacro("A");
  EXPECT_EQ(Nombres(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(fabrica.diario.borradas, 3);
  lista_->LimpiarMacros();
  EXPECT_EQ(lista_->GetTotalMacros(), 0);
  EXPECT_EQ(fabrica.diario.borradas, 5);
}

TEST_F(MacrosTest, ParametersApplyOnlyToAMacroOfTheList) {
  Macros({"A"});
  MacroPrueba suelta("A", lista_, &fabrica.diario);
  SAFEARRAY* p = SafeArrayCreateVector(VT_VARIANT, 1, 3);
  lista_->ReAplicarMacro(&suelta, p);
  EXPECT_TRUE(fabrica.diario.lineas.empty());
  lista_->GetMacro(0)->Aplicar(lista_->GetMacro(0), p);
  EXPECT_EQ(fabrica.diario.lineas, (std::vector<std::string>{"A: parametros 3", "A: inicio"}));
  SafeArrayDestroy(p);
}

TEST_F(MacrosTest, TheMacroListDialogDeletesTheSelectedNameAndNothingWithoutASelection) {
  Macros({"A", "B", "A"});
  std::vector<std::string> vistos;
  ui_.OnDialog([&](CDialog& dlg) {
    auto* lista = dynamic_cast<CListBox*>(dlg.GetDlgItem(CDlgListaMacros::IDC_LISTA));
    ASSERT_NE(lista, nullptr);
    for (int i = 0; i < lista->GetCount(); ++i) {
      CString texto;
      lista->GetText(i, texto);
      vistos.emplace_back(texto.GetString());
    }
    dlg.SendMessage(WM_COMMAND, CDlgListaMacros::IDC_BORRAR, 0);  // nothing selected
    EXPECT_EQ(lista->GetCount(), 3);
    lista->SetCurSel(0);
    dlg.SendMessage(WM_COMMAND, CDlgListaMacros::IDC_BORRAR, 0);
    EXPECT_EQ(lista->GetCount(), 2);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  });
  lista_->OnMenuCommand(-1, -1, UG_CORNERBUTTON, 2021);  // "Borrar Macros..."
  Pump();
  const auto dialogos = ui_.Dialogs();
  ASSERT_EQ(dialogos.size(), 1u);
  EXPECT_EQ(dialogos[0].templateId, CDlgListaMacros::IDD);
  EXPECT_EQ(dialogos[0].caption, "Lista de Macros");
  EXPECT_EQ(vistos, (std::vector<std::string>{"A", "B", "A"}));
  // "A" went whole: both macros of the name.
  EXPECT_EQ(Nombres(), std::vector<std::string>{"B"});
}

// ---- watched cells and the cell-change event -------------------------------------------------------

TEST(MacroTabla, AnElementCoversItsCellItsRowOrItsColumn) {
  CMacroTabla macro("m", nullptr);
  macro.AddElemento({2, 3, kElementoCelda});
  macro.AddElemento({-2, 5, kElementoFila});
  macro.AddElemento({7, -2, kElementoColumna});
  struct Caso {
    int col, fila, esperado;
  };
  const Caso casos[] = {
      {2, 3, 1}, {3, 2, 0}, {2, 4, 0},  // the cell alone
      {0, 5, 1}, {9, 5, 1}, {0, 6, 0},  // any column of row 5
      {7, 0, 1}, {7, 9, 1}, {6, 0, 0},  // any row of column 7
      {-2, -2, 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(macro.BuscaCelda(c.col, c.fila), c.esperado) << c.col << "," << c.fila;
}

TEST(MacroTabla, AnElementAddedTwiceAndDeletedOnceStaysWatched) {
  CMacroTabla macro("m", nullptr);
  macro.AddElemento({1, 1, kElementoCelda});
  macro.AddElemento({1, 1, kElementoCelda});
  macro.DeleteElemento({1, 1, kElementoCelda});
  EXPECT_EQ(macro.BuscaCelda(1, 1), 1);
  macro.DeleteElemento({1, 1, kElementoFila});  // another kind: nothing
  macro.DeleteElemento({1, 1, kElementoCelda});
  EXPECT_EQ(macro.BuscaCelda(1, 1), 0);
  EXPECT_EQ(macro.GetNumeroParametros(), 0);
}

TEST_F(MacrosTest, ATickRaisesTheCellEventOnMacrosWatchingTheCellAndTheOtherEventOnTheRest) {
  Columnas({"Último", "Hora"});
  PonerSimbolo(0, "010001SAN");
  PonerSimbolo(1, "010001TEF");
  lista_->QuickSetText(1, 0, "9.80");
  Macros({"Fila", "Celda", "Nada"});
  // User code names the cell by the column's heading and the row by its code.
  lista_->GetMacro(0)->AdviseWhenRowChange(COleVariant("SAN"), 1);
  lista_->GetMacro(1)->AdviseWhenCellChange(COleVariant(2, VT_I4), COleVariant(2, VT_I4), 1);
  lista_->OnNuevoTick(1, 0, "9.85");
  lista_->OnNuevoTick(1, 1, "abc");
  EXPECT_EQ(fabrica.diario.lineas, (std::vector<std::string>{
                                       "Fila: celda 2,1 9.85 9.8",
                                       "Celda: otra 2,1 9.85 9.8",
                                       "Nada: otra 2,1 9.85 9.8",
                                       "Fila: otra 2,2 'abc' ' '",
                                       "Celda: celda 2,2 'abc' ' '",
                                       "Nada: otra 2,2 'abc' ' '",
                                   }));
  // Stopping the watch: a range of one cell takes the cell element off.
  fabrica.diario.lineas.clear();
  lista_->GetMacro(1)->AdviseWhenRangeChange(COleVariant(2, VT_I4), COleVariant(2, VT_I4), COleVariant(2, VT_I4),
                                             COleVariant(2, VT_I4), 0);
  lista_->OnNuevoTick(1, 1, "abd");
  EXPECT_EQ(fabrica.diario.lineas[1], "Celda: otra 2,2 'abd' 'abc'");
}

}  // namespace
}  // namespace fgttest
