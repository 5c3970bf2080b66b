// Damaged fonts in the files a user opens: a quote table (".fgt"), a vertical ticker (".bin") and a
// chart whose text label carries its font in its command string. A height no font can have opens
// with the font the table, ticker or label has without one (and the error log names the file's);
// a height of 0, the face's own size, is a font. Each one then measures and draws its texts.
#include "base/archive.h"
#include "base/file.h"
#include "base/fontbounds.h"
#include "chartbase/tests/dobles.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "profile/profile.h"
#include "figures2/ogtexto.h"
#include "figures2/registrofigures2.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "testsupport/app_folders.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/scratch_folder.h"
#include "tickercolumn/tablatickerticks.h"
#include "tickercolumn/ticker.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"
#include "ui/gdi/dc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

enum class Archivo { Tabla, Ticker, Grafico };

const char* Nombre(Archivo a) {
  switch (a) {
    case Archivo::Tabla: return "table";
    case Archivo::Ticker: return "ticker";
    case Archivo::Grafico: return "chart";
  }
  return "";
}

// What an opened file shows: its font, the font it has without one stored, and the width of a
// text measured or drawn in it.
struct Abierto {
  LOGFONT fuente{};
  LOGFONT defecto{};
  int ancho = 0;
};

// Puts `alto` as the height of the 60-byte font record at `en` of the file, whose height was
// `antes`.
void DanarAlto(const std::string& ruta, std::size_t en, LONG antes, std::int32_t alto) {
  std::string bytes = orv::test::ReadFile(ruta);
  ASSERT_LE(en + 4, bytes.size());
  std::int32_t leido = 0;
  std::memcpy(&leido, bytes.data() + en, 4);
  EXPECT_EQ(leido, antes) << "not the font's height";
  std::memcpy(bytes.data() + en, &alto, 4);
  orv::test::WriteFile(ruta, bytes);
}

class FuentesDanadasTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(orv::EnsureQtApp());
    MakeDataFolders();
    // The table's tip about its clip is shown once a profile: this one has seen it.
    ASSERT_TRUE(orv::AppProfile().WriteProfileInt("Tablas", "Tip", 1));
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures2();
  }

  std::string Log() const { return orv::test::ReadFile(App("Error.log")); }

  // A table of two columns written by a table, its data font's height changed, opened by another.
  Abierto Tabla(std::int32_t alto) {
    Abierto a;
    const std::string ruta = App("tabla.fgt");
    {
      CTablaConTicks tabla(nullptr, nullptr, nullptr);
      auto* lista = new CListaTick(&tabla, nullptr);  // owned by the table object
      tabla.m_pLista = lista;
      lista->SetNumberCols(2, FALSE);
      lista->SetNumberRows(1, FALSE);
      lista->QuickSetText(0, -1, "Código");
      lista->QuickSetText(0, 0, "SAN");
      a.defecto = lista->GetFuenteGrid();
      EXPECT_EQ(lista->GrabarGrid(ruta.c_str()), 1);
    }
    // After the version, ten colours, C, R, the empty query, the heading text colour and the
    // heading font.
    DanarAlto(ruta, 4 + 40 + 4 + 4 + 1 + 4 + 60, a.defecto.lfHeight, alto);

    CTablaConTicks tabla(nullptr, nullptr, nullptr);
    auto* lista = new CListaTick(&tabla, nullptr);
    tabla.m_pLista = lista;
    EXPECT_EQ(lista->CargarTabla(ruta.c_str()), 1);
    EXPECT_EQ(lista->QuickGetText(0, 0), CString("SAN"));
    a.fuente = lista->GetFuenteGrid();
    a.ancho = lista->AnchoParaCelda(0, 0);
    return a;
  }

  // A ticker of two columns written by a ticker, its grid's data font's height changed, opened by
  // another with "Abrir...".
  Abierto Ticker(std::int32_t alto) {
    Abierto a;
    const std::string ruta = App("ticker.bin");
    {
      CTablaTickerTicks tabla(nullptr, nullptr, nullptr);
      auto* ticker = new CTicker(&tabla, nullptr);  // owned by the feed object
      tabla.m_pLista = ticker;
      ticker->SetNumberCols(2, FALSE);
      ticker->QuickSetText(0, -1, "Hora");
      ticker->QuickSetText(1, -1, "Último");
      EXPECT_TRUE(ticker->GetDefLogFont(&a.defecto));
      EXPECT_EQ(ticker->GrabarGrid(ruta.c_str()), 1);
    }
    // The grid kit's block: its mark, C, five sizes and six colours, then the data font.
    DanarAlto(ruta, 4 + 4 + 20 + 24, a.defecto.lfHeight, alto);

    CTablaTickerTicks tabla(nullptr, nullptr, nullptr);
    auto* ticker = new CTicker(&tabla, nullptr);
    tabla.m_pLista = ticker;
    EXPECT_EQ(ticker->CargarGrid(ruta.c_str()), 1);
    EXPECT_EQ(ticker->QuickGetText(1, -1), CString("Último"));
    EXPECT_TRUE(ticker->GetDefLogFont(&a.fuente));
    a.ancho = ticker->AnchoParaCelda(1, -1);
    return a;
  }

  // A chart holding a text label whose font has that height, as its engine writes it into the
  // chart file, read into another chart; the label read is drawn on screen and printed.
  Abierto Grafico(std::int32_t alto) {
    Abierto a;
    auto* vista = new CVistaGraficoSimple;
    CGraficoEnMarco grafico(vista);
    EXPECT_TRUE(grafico.Creado());
    grafico.motor->SetHerrDibActiva(27, 0);
    const LPARAM punto = MAKELPARAM(200, 150);
    vista->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, punto);
    vista->SendMessage(WM_LBUTTONUP, 0, punto);
    orv::PumpPendingMessages();
    COGTexto* etiqueta = Etiqueta(*grafico.motor);
    if (etiqueta == nullptr) {
      ADD_FAILURE() << "no label placed";
      return a;
    }
    etiqueta->SetText("Hola");
    a.defecto = etiqueta->GetLog();
    LOGFONT danada = a.defecto;
    danada.lfHeight = alto;
    etiqueta->PutLog(danada);
    const std::vector<BYTE> datos = orv::test::ArchivoABytes([&](CArchive& ar) { grafico.motor->Serialize(ar); });

    auto* otraVista = new CVistaGraficoSimple;
    CGraficoEnMarco otro(otraVista);
    EXPECT_TRUE(otro.Creado());
    std::vector<BYTE> copia = datos;
    CMemFile entrada(copia.data(), static_cast<UINT>(copia.size()));
    CArchive ar(&entrada, CArchive::load);
    otro.motor->Serialize(ar);
    COGTexto* leida = Etiqueta(*otro.motor);
    if (leida == nullptr) {
      ADD_FAILURE() << "the chart read has no label";
      return a;
    }
    EXPECT_EQ(leida->GetText(), CString("Hola"));
    a.fuente = leida->GetLog();
    // Drawn on screen in the label's font: the text's width in the font drawn with.
    orv::test::CDCGrabado pantalla(800, 600);
    otro.motor->RePintar(pantalla.get());
    leida->Pintar(pantalla.get(), 0, 299);
    for (const orv::DrawOp& op : pantalla.grabador.Ops()) {
      if (op.name != "DrawText" || op.text != "Hola \n") continue;
      EXPECT_EQ(op.font.lfHeight, a.fuente.lfHeight);
      CFont dibujada;
      dibujada.CreateFontIndirect(&op.font);
      CFont* anterior = pantalla->SelectObject(&dibujada);
      a.ancho = pantalla->GetTextExtent(CString("Hola")).cx;
      pantalla->SelectObject(anterior);
    }
    // Printed: a point font of the label's size, measured at the printer's resolution.
    struct CDCImpresora : CDC {
      BOOL IsPrinting() const override { return TRUE; }
    };
    CDCImpresora impresora;
    impresora.CreateCompatibleDC(nullptr);
    CBitmap mapa;
    mapa.CreateBitmap(400, 300, 1, 32, nullptr);
    impresora.SelectObject(&mapa);
    leida->SetPrinting(TRUE);
    leida->Dibujar(&impresora, CPoint(10, 10), CPoint(100, 50));
    leida->SetPrinting(FALSE);
    return a;
  }

  static COGTexto* Etiqueta(CAdministradorGrafico& motor) {
    for (CObjetoGrafico* o : motor.GetVentana(0)->GetObjetos())
      if (auto* t = dynamic_cast<COGTexto*>(o)) return t;
    return nullptr;
  }
};

TEST_F(FuentesDanadasTest, AFontHeightNoFontCanHaveOpensWithTheFontTheFileWouldHaveHadWithoutIt) {
  struct Caso {
    Archivo archivo;
    std::int32_t alto;
    bool tomado;  // the height is a font's: the file opens with it
  } const casos[] = {
      {Archivo::Tabla, 2130706432, false},   {Archivo::Tabla, 0, true},   {Archivo::Tabla, -2130706432, false},
      {Archivo::Tabla, INT32_MIN, false},    {Archivo::Tabla, -20, true}, {Archivo::Ticker, 2130706432, false},
      {Archivo::Ticker, 0, true},            {Archivo::Ticker, -2130706432, false},
      {Archivo::Ticker, INT32_MIN, false},   {Archivo::Ticker, -20, true},
      {Archivo::Grafico, 2130706432, false}, {Archivo::Grafico, 0, true}, {Archivo::Grafico, -2130706432, false},
      {Archivo::Grafico, INT32_MIN, false},  {Archivo::Grafico, -20, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << Nombre(c.archivo) << ", height " << c.alto);
    std::filesystem::remove(App("Error.log"));
    const Abierto a = c.archivo == Archivo::Tabla    ? Tabla(c.alto)
                      : c.archivo == Archivo::Ticker ? Ticker(c.alto)
                                                     : Grafico(c.alto);
    EXPECT_EQ(a.fuente.lfHeight, c.tomado ? c.alto : a.defecto.lfHeight);
    EXPECT_STREQ(a.fuente.lfFaceName, a.defecto.lfFaceName);
    EXPECT_GT(a.ancho, 0) << "its texts are not measured or drawn";
    // The table and the ticker name the damaged font in the error log; a chart's label skips a
    // field out of bounds as it skips any other.
    const bool registrado = Log().find("Fuente de los datos no válida") != std::string::npos;
    EXPECT_EQ(registrado, !c.tomado && c.archivo != Archivo::Grafico) << Log();
  }
}

}  // namespace
