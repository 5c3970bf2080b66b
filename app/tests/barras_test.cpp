// The main window's tool bars: their resources load into bars with one picture per button, every
// command has its prompt and its own picture in the image collection, the bars menu, and the
// table the frame creates the bars from.
//
// With ORV_BARRAS_PNG=<file.png> in the environment, the test "ThePictureOfEveryBar" writes a
// picture of every bar for review: each bar as the kit draws it, its pictures four times larger
// with their command ids, and the same pictures as a disabled button shows them.
#include "comandos_barra.h"

#include "app/barras.h"
#include "app/resource.h"
#include "base/strtable.h"
#include "ui/gdi/imagelist.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/core/surface.h"
#include "ui/toolbarkit/tbdropdown.h"
#include "ui/docview/frame.h"
#include "ui/toolbarkit/toolbar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using namespace orv::app::barras;
using ::testing::ElementsAreArray;

constexpr QRgb kFondo = 0xFFC0C0C0;

// Our bars (the two of the flow designer have resources of their own).
std::vector<DefinicionBarra> BarrasPropias() {
  std::vector<DefinicionBarra> v;
  for (const DefinicionBarra& b : kBarras)
    if (b.tipo != TipoBarra::DisenoVisual) v.push_back(b);
  return v;
}

// The picture of the k-th command of a tool-bar resource, cut from its bitmap.
QImage Celda(UINT idRecurso, int k) {
  const QImage tira = orv::FindBitmapImage(idRecurso);
  return tira.copy(k * 16, 0, 16, 15).convertToFormat(QImage::Format_RGB32);
}

int PixelesDistintos(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// A frame holding our bars as the main window creates them, one row each, and the drop-down
// buttons of "Dibujar".
class CMarcoBarras : public CFrameWnd {
public:
  std::map<UINT, std::unique_ptr<CBCGToolBar>> barras;  // by control id

  bool Crear() {
    if (!Create(nullptr, "Barras", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700))) return false;
    EnableDocking(CBRS_ALIGN_ANY);
    for (const DefinicionBarra& b : BarrasPropias()) {
      std::unique_ptr<CBCGToolBar> barra;
      if (b.tipo == TipoBarra::Desplegable) barra = std::make_unique<CBCGDropDownToolBar>();
      else barra = std::make_unique<CBCGToolBar>();
      if (!barra->Create(this, dwDefaultToolbarStyle | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC, b.idControl) ||
          !barra->LoadToolBar(b.idRecurso))
        return false;
      barra->SetWindowText(b.titulo);
      barra->EnableDocking(CBRS_ALIGN_ANY);
      DockControlBar(barra.get());
      barras[b.idControl] = std::move(barra);
    }
    CBCGToolBar& dibujar = *barras.at(IDW_BARRA_DIBUJAR);
    for (const BotonDesplegable& d : kDesplegablesDibujar) {
      auto* desplegable = dynamic_cast<CBCGDropDownToolBar*>(barras.at(d.idBarra).get());
      if (!desplegable) return false;
      dibujar.ReplaceButton(d.comando, CBCGDropDownToolbarButton(d.titulo, desplegable));
    }
    ShowWindow(SW_SHOW);
    RecalcLayout();
    orv::PumpPendingMessages();
    return true;
  }
};

class Barras : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    CBCGToolBar::CleanUpImages();
  }
  void TearDown() override {
    if (marco_) marco_->DestroyWindow();  // the frame deletes itself
    orv::PumpPendingMessages();
    CBCGToolBar::CleanUpImages();
  }
  CMarcoBarras* Marco() {
    if (!marco_) {
      auto* m = new CMarcoBarras;
      if (!m->Crear()) {
        if (m->GetSafeHwnd()) m->DestroyWindow();
        else delete m;
        return nullptr;
      }
      marco_ = m;
    }
    return marco_;
  }

  CMarcoBarras* marco_ = nullptr;
};

TEST_F(Barras, EveryBarLoadsWithOnePicturePerButton) {
  CMarcoBarras* marco = Marco();
  ASSERT_NE(marco, nullptr);
  for (const DefinicionBarra& b : BarrasPropias()) {
    SCOPED_TRACE(b.titulo);
    const orv::ToolBarTemplate* t = orv::FindToolBar(b.idRecurso);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bitmapId, b.idRecurso);
    EXPECT_EQ(t->buttonWidth, 16);
    EXPECT_EQ(t->buttonHeight, 15);
    const int imagenes = static_cast<int>(Comandos(b.idRecurso).size());
    EXPECT_GT(imagenes, 0);
    const QImage tira = orv::FindBitmapImage(t->bitmapId);
    EXPECT_EQ(tira.size(), QSize(imagenes * 16, 15));

    CBCGToolBar& barra = *marco->barras.at(b.idControl);
    EXPECT_EQ(barra.GetResourceID(), b.idRecurso);
    CString titulo;
    barra.GetWindowText(titulo);
    EXPECT_EQ(titulo, b.titulo);
    ASSERT_EQ(barra.GetCount(), static_cast<int>(t->buttons.size()));
    for (int i = 0; i < barra.GetCount(); ++i) {
      const CBCGToolbarButton* boton = barra.GetButton(i);
      if (t->buttons[static_cast<std::size_t>(i)] == 0) {
        EXPECT_TRUE(boton->IsSeparator()) << i;
        continue;
      }
      EXPECT_GE(boton->GetImage(), 0) << boton->m_nID;
    }
  }
}

TEST_F(Barras, EveryCommandHasItsPromptAndToolTip) {
  std::vector<UINT> ids = Comandos(IDR_IMAGENES);
  for (UINT id : {ID_VER_BARRA_ESTADO, ID_VER_BARRA_PRINCIPAL, ID_VER_BARRA_PUNTEROS, ID_VER_BARRA_ALINEAR,
                  ID_VER_BARRA_DISENO_VISUAL, ID_VER_BARRA_DIBUJAR, ID_VER_BARRA_VBA, ID_PERSONALIZAR})
    ids.push_back(id);
  for (UINT id = ID_VER_BARRA_USUARIO_PRIMERA; id <= ID_VER_BARRA_USUARIO_ULTIMA; ++id) ids.push_back(id);
  for (UINT id : ids) {
    std::string texto;
    ASSERT_TRUE(orv::FindStringIn(orv::app::kBibliotecaRecursos, id, texto)) << id;
    const auto salto = texto.find('\n');
    ASSERT_NE(salto, std::string::npos) << id;
    EXPECT_GT(salto, 10u) << id << ": " << texto;  // a sentence for the status bar
    EXPECT_FALSE(orv::CommandToolTip(id).IsEmpty()) << id;
    EXPECT_EQ(texto.find('\n', salto + 1), std::string::npos) << id;
  }
  // The texts the windows around the bars name.
  EXPECT_EQ(orv::CommandToolTip(ID_COLOR_OBJETO), "Color del objeto");
  EXPECT_EQ(orv::CommandToolTip(ID_BANCO), "Banco Veramar");
  EXPECT_EQ(orv::CommandToolTip(ID_VER_BARRA_USUARIO_ULTIMA), "Barra de usuario 10");
  // The program's other strings are still its own.
  CString titulo;
  ASSERT_TRUE(AfxLoadString(IDR_MAINFRAME, titulo));
  EXPECT_EQ(titulo, "Orvantis 2.0");
}

// A command that a menu also shows has the menu's words as its tool tip (without the mnemonic,
// the keys and a closing "...").
void TextosDeMenu(const std::vector<orv::MenuItemTemplate>& items, std::map<UINT, std::string>& textos) {
  for (const orv::MenuItemTemplate& i : items) {
    if (i.flags & MF_POPUP) {
      TextosDeMenu(i.items, textos);
      continue;
    }
    if (i.flags & MF_SEPARATOR) continue;
    std::string t(i.text.View());
    t = t.substr(0, t.find('\t'));
    t.erase(std::remove(t.begin(), t.end(), '&'), t.end());
    if (t.size() > 3 && t.compare(t.size() - 3, 3, "...") == 0) t.resize(t.size() - 3);
    textos[i.id] = t;
  }
}

TEST_F(Barras, ToolTipsOfCommandsInTheMenusRepeatTheMenuTexts) {
  std::map<UINT, std::string> textos;
  for (UINT menu : {IDR_MAINFRAME, IDR_MENU_BARRAS}) {
    const orv::MenuTemplate* m = orv::FindMenu(menu);
    ASSERT_NE(m, nullptr) << menu;
    TextosDeMenu(m->items, textos);
  }
  std::vector<UINT> ids = Comandos(IDR_IMAGENES);
  for (const orv::MenuItemTemplate& i : orv::FindMenu(IDR_MENU_BARRAS)->items.at(0).items)
    if (i.id) ids.push_back(i.id);
  int comparados = 0;
  for (UINT id : ids) {
    const auto it = textos.find(id);
    if (it == textos.end()) continue;
    EXPECT_EQ(orv::CommandToolTip(id), it->second.c_str()) << id;
    ++comparados;
  }
  EXPECT_GT(comparados, 30);  // the bars share most of the main menu's document commands
}

TEST_F(Barras, TheImageCollectionHoldsEveryCommandOfTheBarsWithTheBarsPictures) {
  ASSERT_TRUE(CBCGToolBar::AddToolBarForImageCollection(IDR_IMAGENES));
  const std::vector<UINT> coleccion = Comandos(IDR_IMAGENES);
  EXPECT_EQ(std::set<UINT>(coleccion.begin(), coleccion.end()).size(), coleccion.size()) << "a command twice";
  for (const DefinicionBarra& b : BarrasPropias()) {
    const std::vector<UINT> ids = Comandos(b.idRecurso);
    for (std::size_t k = 0; k < ids.size(); ++k) {
      SCOPED_TRACE(std::string(b.titulo) + ", " + std::to_string(ids[k]));
      const int imagen = CBCGToolBar::GetCmdImage(ids[k]);
      ASSERT_GE(imagen, 0);
      // The collection shows the picture the bar's own bitmap holds.
      const QImage enColeccion = CBCGToolBar::GetImages()->GetImage(imagen);
      const QImage enBarra = Celda(b.idRecurso, static_cast<int>(k));
      for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) {
          const QRgb c = enBarra.pixel(x, y);
          if (c == kFondo) EXPECT_EQ(qAlpha(enColeccion.pixel(x, y)), 0);
          else EXPECT_EQ(enColeccion.pixel(x, y), c);
        }
    }
  }
  // Nothing in the collection that no bar shows.
  std::set<UINT> enBarras;
  for (const DefinicionBarra& b : BarrasPropias())
    for (UINT id : Comandos(b.idRecurso)) enBarras.insert(id);
  EXPECT_EQ(enBarras, std::set<UINT>(coleccion.begin(), coleccion.end()));
}

// Users tell buttons apart by their pictures: each picture is drawn (it has a figure of some
// size), stays off the two colours the kit makes transparent inside its figure, and differs from
// every other one in more than a few pixels.
TEST_F(Barras, EveryCommandHasAPictureOfItsOwn) {
  const std::vector<UINT> ids = Comandos(IDR_IMAGENES);
  std::vector<QImage> celdas;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const QImage c = Celda(IDR_IMAGENES, static_cast<int>(k));
    int tinta = 0, magenta = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) {
        tinta += c.pixel(x, y) != kFondo;
        magenta += c.pixel(x, y) == 0xFFFF00FF;
      }
    EXPECT_GE(tinta, 15) << ids[k] << ": hardly anything drawn";
    EXPECT_EQ(magenta, 0) << ids[k];
    celdas.push_back(c);
  }
  constexpr int kMinimo = 8;
  for (std::size_t i = 0; i < celdas.size(); ++i)
    for (std::size_t j = i + 1; j < celdas.size(); ++j)
      EXPECT_GT(PixelesDistintos(celdas[i], celdas[j]), kMinimo)
          << ids[i] << " and " << ids[j] << " look the same";
}

TEST_F(Barras, TheBarsMenuListsTheBarsTheUserToolBarsAndCustomisation) {
  const orv::MenuTemplate* menu = orv::FindMenu(IDR_MENU_BARRAS);
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(menu->items.empty());
  ASSERT_TRUE(menu->items[0].flags & MF_POPUP);
  std::vector<std::pair<UINT, std::string>> items;
  for (const orv::MenuItemTemplate& i : menu->items[0].items)
    items.push_back({i.id, (i.flags & MF_SEPARATOR) ? std::string("-") : std::string(i.text.View())});
  std::vector<std::pair<UINT, std::string>> esperados = {
      {59393, "Barra de &estado"},       {24386, "Barra &principal"},    {24550, "Barra &punteros"},
      {24387, "Barra &alinear"},         {24388, "Barra &diseño visual"}, {24389, "Barra &dibujar"},
      {24543, "Barra extensión &Vba"},
  };
  for (int n = 1; n <= 10; ++n) esperados.push_back({30100 + n, "Barra de usuario " + std::to_string(n)});
  esperados.push_back({0, "-"});
  esperados.push_back({25721, "&Personalizar..."});
  EXPECT_THAT(items, ElementsAreArray(esperados));
}

// The table the frame creates its bars from is whole: every drop-down button opens a drop-down
// bar, "Dibujar" holds exactly those buttons, a bar docked beside another names one of the table,
// and a frame that installs the buttons shows the first tool of each drop-down bar on them.
TEST_F(Barras, TheDropDownButtonsOfDibujarOpenTheirBars) {
  EXPECT_EQ(Comandos(IDR_BARRA_DIBUJAR), (std::vector<UINT>{24666, 24665, 24667, 24668, 24669, 24707}));
  std::set<UINT> desplegables;
  for (const BotonDesplegable& d : kDesplegablesDibujar) {
    const DefinicionBarra* b = BuscarBarra(d.idBarra);
    ASSERT_NE(b, nullptr) << d.titulo;
    EXPECT_EQ(b->tipo, TipoBarra::Desplegable) << d.titulo;
    desplegables.insert(d.idBarra);
  }
  for (const DefinicionBarra& b : kBarras) {
    EXPECT_EQ(b.tipo == TipoBarra::Desplegable, desplegables.count(b.idControl) == 1) << b.titulo;
    if (b.acople == Acople::IzquierdaDe) {
      EXPECT_NE(BuscarBarra(b.idVecina), nullptr) << b.titulo;
    }
  }

  CMarcoBarras* marco = Marco();
  ASSERT_NE(marco, nullptr);
  CBCGToolBar& dibujar = *marco->barras.at(IDW_BARRA_DIBUJAR);
  ASSERT_EQ(dibujar.GetCount(), 6);
  for (int i = 0; i < 6; ++i) {
    const BotonDesplegable& d = kDesplegablesDibujar[static_cast<std::size_t>(i)];
    auto* boton = dynamic_cast<CBCGDropDownToolbarButton*>(dibujar.GetButton(i));
    ASSERT_NE(boton, nullptr) << d.titulo;
    EXPECT_EQ(boton->m_strName, d.titulo);
    EXPECT_EQ(boton->GetDropDownToolBar(), marco->barras.at(d.idBarra).get());
    const UINT primero = Comandos(marco->barras.at(d.idBarra)->GetResourceID()).at(0);
    EXPECT_EQ(boton->m_nID, primero) << d.titulo;
    EXPECT_EQ(boton->GetImage(), CBCGToolBar::GetCmdImage(primero)) << d.titulo;
  }
}

// ---- the picture for review -------------------------------------------------------------------

// Each bar of the frame as the kit draws it; under it its pictures four times larger, a little
// apart, with their command ids; then the pictures as a disabled button shows them.
TEST_F(Barras, ThePictureOfEveryBar) {
  const char* destino = std::getenv("ORV_BARRAS_PNG");
  if (!destino || !*destino) GTEST_SKIP() << "ORV_BARRAS_PNG names the picture to write";
  CMarcoBarras* marco = Marco();
  ASSERT_NE(marco, nullptr);
  orv::PumpPendingMessages();

  constexpr int kVeces = 4, kPaso = 16 * kVeces + 8, kPorFila = 12, kFila = 15 * kVeces + 16;
  const QColor cara(192, 192, 192);
  const std::vector<DefinicionBarra> barras = BarrasPropias();
  int alto = 0;
  for (const DefinicionBarra& b : barras) {
    const int n = static_cast<int>(Comandos(b.idRecurso).size());
    alto += 20 + 30 + ((n + kPorFila - 1) / kPorFila) * kFila + 2 * 15 + 16;
  }
  QImage salida(kPorFila * kPaso + 8, alto, QImage::Format_RGB32);
  salida.fill(QColor(240, 240, 240));
  QPainter p(&salida);
  QFont letra = p.font();
  letra.setPixelSize(11);
  int y = 0;
  for (const DefinicionBarra& b : barras) {
    p.setFont(letra);
    p.setPen(Qt::black);
    p.drawText(4, y + 14, QString::fromUtf8(b.titulo));
    y += 20;
    const QImage barra = orv::ComposeWindowImage(marco->barras.at(b.idControl)->GetSafeHwnd());
    p.drawImage(4, y, barra);
    y += 30;
    const std::vector<UINT> ids = Comandos(b.idRecurso);
    const QImage tira = orv::FindBitmapImage(b.idRecurso);
    QFont pequena = letra;
    pequena.setPixelSize(9);
    p.setFont(pequena);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const int x = 4 + static_cast<int>(i % kPorFila) * kPaso;
      const int yi = y + static_cast<int>(i / kPorFila) * kFila;
      const QImage celda = tira.copy(static_cast<int>(i) * 16, 0, 16, 15);
      p.drawImage(x, yi, celda.scaled(16 * kVeces, 15 * kVeces, Qt::IgnoreAspectRatio, Qt::FastTransformation));
      p.drawText(x + 2, yi + 15 * kVeces + 11, QString::number(ids[i]));
    }
    y += ((static_cast<int>(ids.size()) + kPorFila - 1) / kPorFila) * kFila;
    QImage transparente = tira.convertToFormat(QImage::Format_ARGB32);
    for (int v = 0; v < transparente.height(); ++v)
      for (int u = 0; u < transparente.width(); ++u)
        if (transparente.pixel(u, v) == kFondo) {
          transparente.setPixel(u, v, 0);
        }
    const QImage apagada = orv::GreyedPicture(transparente);
    p.fillRect(4, y, apagada.width() * 2, apagada.height() * 2, cara);
    p.drawImage(4, y, apagada.scaled(apagada.width() * 2, apagada.height() * 2, Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation));
    y += 2 * 15 + 16;
  }
  p.end();
  ASSERT_TRUE(orv::SaveImagePng(salida, destino));
}

}  // namespace
}  // namespace orv::test
