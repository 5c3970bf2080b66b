// The engine's data in a document: object records in one block with its version and length, read
// all or nothing.
#include <functional>
#include <vector>

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "chartbase/ogbasico.h"
#include "chartbase/tiposobjeto.h"
#include "fixture_grafico.h"
#include "ui/core/surface.h"
#include "ui/core/winuser.h"
#include "utilkit/cmdgenerator.h"
#include "testsupport/archivo_bytes.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/parametros.h"
#include "yrbcore/variable.h"

namespace orv::test {
namespace {

// Engine data written by hand: version 1, the length, then the block the function writes (a count
// and the records); followed by 12345.
std::vector<BYTE> Bloque(const std::function<void(CArchive&)>& registros) {
  const std::vector<BYTE> bloque = ArchivoABytes(registros);
  return ArchivoABytes([&](CArchive& ar) {
    ar << 1 << static_cast<int>(bloque.size());
    ar.Write(bloque.data(), static_cast<UINT>(bloque.size()));
    ar << 12345;
  });
}

std::vector<BYTE> Guardar(CAdministradorGrafico& motor) {
  return ArchivoABytes([&](CArchive& ar) {
    motor.Serialize(ar);
    ar << 12345;  // what follows the engine's data in a document
  });
}

// Loads the data into an engine; answers what follows them.
int Cargar(CAdministradorGrafico& motor, std::vector<BYTE> datos) {
  CMemFile f(datos.data(), static_cast<UINT>(datos.size()));
  CArchive ar(&f, CArchive::load);
  motor.Serialize(ar);
  int siguiente = 0;
  ar >> siguiente;
  return siguiente;
}

// TRUE when loading the data throws the archive exception (deleted here, as its catchers do).
bool LanzaExcepcionArchivo(CAdministradorGrafico& motor, const std::vector<BYTE>& datos) {
  try {
    Cargar(motor, datos);
  } catch (CArchiveException* e) {
    e->Delete();
    return true;
  }
  return false;
}

class PersistenciaTest : public GraficoTest {
protected:
  void SetUp() override {
    GraficoTest::SetUp();
    const CRect d = motor.GetVentana(0)->GetRectDibujo();
    motor.SetHerrDibActiva(11, 0);
    motor.OnLButtonDown(MK_LBUTTON, CPoint(d.left + 80, d.top + 200));
    motor.OnMouseMove(MK_LBUTTON, CPoint(d.left + 500, d.top + 60));
    motor.OnLButtonUp(0, CPoint(d.left + 500, d.top + 60));
    motor.SeleccionarObjeto(nullptr);
    motor.RePintar(&dc);
  }
  // A second chart on the same series, made as a document makes it: its series first, then the
  // engine record and the data.
  void Abrir(CAdministradorGrafico& otro) {
    otro.OnSize(0, 800, 600);
    otro.InsertarSerie(&serie);
    otro.InsertarIndicador(media.get());
    ASSERT_TRUE(otro.SetCommand(motor.GetCommand()));
  }
};

TEST_F(PersistenciaTest, GuardarYCargarDibujaLosMismosPixeles) {
  const QImage antes = dc.GetSurface()->Snapshot().copy();
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  Abrir(otro);
  EXPECT_EQ(Cargar(otro, Guardar(motor)), 12345);
  ASSERT_EQ(otro.GetVentana(0)->GetObjetos().size(), 2u);  // the series and the line
  EXPECT_EQ(otro.GetVentana(0)->GetObjetos().back()->GetTipoObject(), OG_LINEA);
  otro.RePintar(&dc);
  const QImage despues = dc.GetSurface()->Snapshot().copy();
  int diferentes = 0;
  for (int y = 0; y < antes.height(); ++y)
    for (int x = 0; x < antes.width(); ++x) diferentes += antes.pixel(x, y) != despues.pixel(x, y);
  EXPECT_EQ(diferentes, 0);
}

TEST_F(PersistenciaTest, UnBloqueCortadoODanadoNoCambiaNada) {
  std::vector<BYTE> datos = Guardar(motor);
  datos.resize(datos.size() - 4);  // without what follows
  // Cut anywhere inside the block: the archive exception, and the chart as it was.
  for (std::size_t corte : {std::size_t{3}, std::size_t{9}, datos.size() / 2, datos.size() - 1}) {
    CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    Abrir(otro);
    const std::size_t objetos = otro.GetVentana(0)->GetObjetos().size();
    std::vector<BYTE> cortado(datos.begin(), datos.begin() + static_cast<long>(corte));
    EXPECT_TRUE(LanzaExcepcionArchivo(otro, cortado)) << corte;
    EXPECT_EQ(otro.GetVentana(0)->GetObjetos().size(), objetos) << corte;
  }
  // A length that lies, and a record whose header is not an object record.
  std::vector<BYTE> mentira = datos;
  mentira[4] = 0xFF;
  mentira[7] = 0x7F;
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  Abrir(otro);
  EXPECT_TRUE(LanzaExcepcionArchivo(otro, mentira));
  // A record whose header is not an object record's.
  const std::vector<BYTE> malo = Bloque([](CArchive& interno) { interno << 1 << CString("*1,12,0,6,1;1=2;"); });
  const std::size_t objetos = otro.GetVentana(0)->GetObjetos().size();
  EXPECT_TRUE(LanzaExcepcionArchivo(otro, malo));
  EXPECT_EQ(otro.GetVentana(0)->GetObjetos().size(), objetos);
}

TEST_F(PersistenciaTest, OtraVersionSeSaltaPorSuLongitudYUnTipoSinClaseSeOmite) {
  std::vector<BYTE> datos = Guardar(motor);
  datos[0] = 99;  // a later version of the data
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  Abrir(otro);
  const std::size_t objetos = otro.GetVentana(0)->GetObjetos().size();
  EXPECT_EQ(Cargar(otro, datos), 12345);
  EXPECT_EQ(otro.GetVentana(0)->GetObjetos().size(), objetos);
  // A record of a type without a registered class (a text object): left out, the rest loads.
  const std::vector<BYTE> mezcla = Bloque([&](CArchive& interno) {
    CCmdGenerator texto, linea;
    texto.NewCommand(1, 11, "0", "16", "1");
    linea.NewCommand(1, 11, "0", "6", "2");
    CObjetoGrafico* original = motor.GetVentana(0)->GetObjetos().back();
    interno << 2 << texto.GetCommand() << (linea.GetCommand() + original->GetCommand());
  });
  EXPECT_EQ(Cargar(otro, mezcla), 12345);
  EXPECT_EQ(otro.GetVentana(0)->GetObjetos().size(), objetos + 1);
  EXPECT_EQ(otro.GetVentana(0)->GetObjetos().back()->GetTipoObject(), OG_LINEA);
}

// A drawing placed with a tool is named by its kind and the next number of that kind in the
// chart, in whichever pane it lies; the name travels with its record and a name the user gives it
// stays. The line of SetUp is the first.
TEST_F(PersistenciaTest, UnDibujoNuevoSeLlamaPorSuClaseYElNumeroSiguiente) {
  auto dibujar = [&](int ventana, CPoint a, CPoint b) -> CObjetoGrafico* {
    const CRect d = motor.GetVentana(ventana)->GetRectDibujo();
    motor.SetHerrDibActiva(11, 0);
    motor.OnLButtonDown(MK_LBUTTON, d.TopLeft() + a);
    motor.OnMouseMove(MK_LBUTTON, d.TopLeft() + b);
    motor.OnLButtonUp(0, d.TopLeft() + b);
    CObjetoGrafico* o = motor.GetObjetoSeleccionado();
    motor.SeleccionarObjeto(nullptr);
    return o;
  };
  CObjetoGrafico* primera = motor.GetVentana(0)->GetObjetos().back();
  EXPECT_EQ(primera->GetNombre(), "Línea 1");
  CObjetoGrafico* segunda = dibujar(0, CPoint(100, 40), CPoint(300, 90));
  ASSERT_NE(segunda, nullptr);
  EXPECT_EQ(segunda->GetNombre(), "Línea 2");
  // The pane of the average counts with the chart's.
  CObjetoGrafico* abajo = dibujar(1, CPoint(60, 20), CPoint(200, 40));
  ASSERT_NE(abajo, nullptr);
  EXPECT_EQ(abajo->GetNombre(), "Línea 3");
  // A drawing given up while placed takes no number.
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  motor.SetHerrDibActiva(11, 0);
  motor.OnLButtonDown(MK_LBUTTON, d.TopLeft() + CPoint(50, 50));
  motor.OnMouseMove(MK_LBUTTON, d.TopLeft() + CPoint(150, 90));
  motor.OnKeyDown(VK_ESCAPE, 1, 0);
  motor.OnLButtonUp(0, d.TopLeft() + CPoint(150, 90));
  // Names the user gave: one of the kind's form counts, the others do not; a name freed by a
  // rename or a deletion is not given again while a later number is in the chart.
  segunda->SetNombre("Línea 7");
  primera->SetNombre("Soporte del año");
  abajo->SetNombre("Línea 12b");
  EXPECT_EQ(dibujar(0, CPoint(120, 100), CPoint(260, 30))->GetNombre(), "Línea 8");
  motor.BorrarObjeto(segunda, 1);
  EXPECT_EQ(dibujar(0, CPoint(140, 100), CPoint(280, 30))->GetNombre(), "Línea 9");
  // Stored with the drawing and read back.
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  Abrir(otro);
  EXPECT_EQ(Cargar(otro, Guardar(motor)), 12345);
  std::vector<CString> nombres;
  for (int v = 0; v < otro.GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : otro.GetVentana(v)->GetObjetos())
      if (o->GetTipoObject() == OG_LINEA) nombres.push_back(o->GetNombre());
  EXPECT_EQ(nombres, (std::vector<CString>{"Soporte del año", "Línea 8", "Línea 9", "Línea 12b"}));
}

// The parameters of a calculation travel in its object's command string, one field per parameter by
// its type, and come back in order.
TEST_F(PersistenciaTest, LosParametrosDeLaFuenteVuelvenEnOrden) {
  auto parametro = [](BYTE tipo, double valor) {
    tagPARAMETRO p;
    p.Tipo = tipo;
    p.DesFormal = PARAM_DES_ENTRADA;
    p.Actual = valor;
    return p;
  };
  CParametros* lista = media->GetParametros();
  lista->RemoveAll();
  for (const auto& [tipo, valor] : std::vector<std::pair<BYTE, double>>{
           {0, 10}, {1, 0.125}, {3, 2.5}, {6, 3}, {9, 4.25}, {12, 1}, {14, 1}, {11, -7}, {7, 0}})
    lista->Add(parametro(tipo, valor));
  (*lista)[6].InfoExtra = new CArrayCatVariant;  // the source's list owns it
  (*lista)[6].InfoExtra->Add(CCatVariant(1.5));
  (*lista)[6].InfoExtra->Add(CCatVariant(CString("Cierre")));

  const CString texto = pMedia->GetCommand();
  const int inicio = texto.Find("1400=");
  ASSERT_GE(inicio, 0);
  EXPECT_EQ(std::string(texto.Mid(inicio).View()),
            "1400=10;1401=0.1250000000;1403=2.50000;1406=3.000000;1409=4.25;1421=1;1411=5:1.5|8:Cierre|;1410=-7;"
            "1407=0;"
            // the special representation's parameters, none set
            "1412=2147483647.000;1414=2147483647;1415=2147483647;1416=2147483647;1417=2147483647;"
            "1418=2147483647.000;1420=2147483647;");

  // Other values in the list; the command brings the saved ones back, the list included.
  auto valor = [&](int i) { return COleVariant((*lista)[i].Actual).dblVal; };
  for (INT_PTR i = 0; i < lista->GetSize(); ++i) (*lista)[i].Actual = 99.0;
  (*lista)[6].InfoExtra->RemoveAll();
  pMedia->SetCommand(texto);
  const double esperados[] = {10, 0.125, 2.5, 3, 4.25, 99, 1, -7, 0};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(valor(i), esperados[i]) << i;
  ASSERT_EQ((*lista)[6].InfoExtra->GetSize(), 2);
  EXPECT_DOUBLE_EQ(COleVariant((*lista)[6].InfoExtra->GetAt(0)).dblVal, 1.5);
  EXPECT_EQ(orv::Utf8FromBstr(COleVariant((*lista)[6].InfoExtra->GetAt(1)).bstrVal), "Cierre");

  // A value that is no number leaves its parameter alone and the next field goes to the next one;
  // fields beyond the list change nothing.
  CString danado = texto;
  danado.Replace("1400=10;", "1400=diez;");
  danado += "1400=55;1401=8.5;";
  for (INT_PTR i = 0; i < lista->GetSize(); ++i) (*lista)[i].Actual = 99.0;
  pMedia->SetCommand(danado);
  EXPECT_DOUBLE_EQ(valor(0), 99);
  for (int i = 1; i < 9; ++i)
    if (i != 5) {
      EXPECT_DOUBLE_EQ(valor(i), esperados[i]) << i;
    }
}

// A price series' special representation (point and figure, line break, boxes) travels in its
// object's command string and comes back whole: the optional percentages only when set.
TEST_F(PersistenciaTest, LaRepresentacionEspecialDeLaFuenteVuelve) {
  CFuenteDatos* f = pSerie->GetFuente();
  const double valores[CFuenteDatos::kNumParamRepSpecial] = {0.5, 1.25, 3, 10, 4, 2, 0.75, YRB_SIN_VALOR, 1};
  for (int i = 0; i < CFuenteDatos::kNumParamRepSpecial; ++i)
    if (valores[i] != YRB_SIN_VALOR) {
      ASSERT_TRUE(f->SetParamRepSpecial(i, CCatVariant(valores[i])));
    }
  const CString texto = pSerie->GetCommand();
  const int inicio = texto.Find("1412=");
  ASSERT_GE(inicio, 0);
  EXPECT_EQ(std::string(texto.Mid(inicio).View()),
            "1412=0.500;1413=1.250;1414=3;1415=10;1416=4;1417=2;1418=0.750;1420=1;");

  // Other values in the source, and a percentage the record does not have: the record's come back.
  for (int i = 0; i < CFuenteDatos::kNumParamRepSpecial; ++i) f->SetParamRepSpecial(i, CCatVariant(77.0));
  pSerie->SetCommand(texto);
  for (int i = 0; i < CFuenteDatos::kNumParamRepSpecial; ++i) EXPECT_EQ(f->GetParamRepSpecial(i), valores[i]) << i;

  // A value that is no number leaves its parameter as it was; the others are read.
  CString danado = texto;
  danado.Replace("1414=3;", "1414=tres;");
  danado.Replace("1412=0.500;", "1412=0,9;");
  danado.Replace("1415=10;", "1415=11;");
  f->SetParamRepSpecial(2, CCatVariant(5.0));
  pSerie->SetCommand(danado);
  EXPECT_EQ(f->GetParamRepSpecial(2), 5.0);
  EXPECT_EQ(f->GetParamRepSpecial(0), 0.5) << "a decimal comma is no number of a record";
  EXPECT_EQ(f->GetParamRepSpecial(3), 11.0);
}

}  // namespace
}  // namespace orv::test
