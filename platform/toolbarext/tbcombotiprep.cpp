#include "toolbarext/tbcombotiprep.h"

#include "base/archive.h"
#include "ui/gdi/dc.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<TipoRepresentacion, 12> kTipos = {{
    {0, "Línea", true, true},
    {1, "Barras", false, true},
    {2, "Velas", false, true},
    {3, "Histograma", true, true},
    {4, "Línea punteada", true, true},
    {5, "Área", true, true},
    {6, "Volumen", true, true},
    {7, "Parabólico", true, false},
    {8, "Punto y figura", false, true},
    {9, "Ruptura de líneas", false, true},
    {10, "Oculta", true, true},
    {11, "Bloques", false, true},
}};

constexpr int kLado = 16;
constexpr COLORREF kFondo = RGB(255, 255, 255);
constexpr COLORREF kTinta = RGB(0, 0, 128);
constexpr COLORREF kNegro = RGB(0, 0, 0);
constexpr COLORREF kSube = RGB(0, 160, 0);
constexpr COLORREF kBaja = RGB(200, 0, 0);
constexpr COLORREF kGris = RGB(128, 128, 128);
constexpr COLORREF kRelleno = RGB(150, 180, 230);

// A zigzag of a price: the y of each x of the picture, from left to right.
constexpr std::array<int, kLado> kCurva = {11, 10, 9, 10, 11, 9, 7, 6, 7, 8, 6, 4, 3, 4, 5, 3};

void Columna(CDC& dc, int x, int arriba, int abajo, COLORREF color) { dc.FillSolidRect(x, arriba, 1, abajo - arriba + 1, color); }

void Curva(CDC& dc, COLORREF color, int paso) {
  for (int x = 0; x < kLado; x += paso) {
    const int y = kCurva[static_cast<std::size_t>(x)];
    if (paso == 1 && x > 0) {
      // Joins the previous point so the line has no holes.
      const int antes = kCurva[static_cast<std::size_t>(x - 1)];
      Columna(dc, x, std::min(y, antes), std::max(y, antes), color);
    } else {
      dc.SetPixel(x, y, color);
    }
  }
}

// Bars from the foot of the picture up to the curve, one every `paso` columns, `ancho` wide.
void Columnas(CDC& dc, COLORREF color, int paso, int ancho) {
  for (int x = 1; x + ancho <= kLado; x += paso) {
    const int y = kCurva[static_cast<std::size_t>(x)];
    dc.FillSolidRect(x, y, ancho, kLado - 1 - y, color);
  }
}

void Dibujar(CDC& dc, int codigo) {
  dc.FillSolidRect(0, 0, kLado, kLado, kFondo);
  switch (codigo) {
    case 0: Curva(dc, kTinta, 1); break;
    case 1:  // open-high-low-close bars: a stick with a tick left and right
      for (int i = 0; i < 4; ++i) {
        const int x = 2 + i * 4, alto = 3 + (i % 2) * 2 + (3 - i), bajo = alto + 6 + (i % 2);
        Columna(dc, x, alto, bajo, kNegro);
        dc.SetPixel(x - 1, alto + 2, kNegro);
        dc.SetPixel(x + 1, bajo - 2, kNegro);
      }
      break;
    case 2:  // candles: a wick and a body, hollow going up, full going down
      for (int i = 0; i < 3; ++i) {
        const int x = 2 + i * 5, arriba = 2 + i, abajo = 13 - i;
        const bool sube = i % 2 == 0;
        Columna(dc, x + 1, arriba, abajo, kNegro);
        dc.FillSolidRect(x, arriba + 3, 3, 5, kNegro);
        if (sube) dc.SetPixel(x + 1, arriba + 5, kFondo), dc.FillSolidRect(x + 1, arriba + 4, 1, 3, kSube);
        else dc.FillSolidRect(x + 1, arriba + 4, 1, 3, kBaja);
      }
      break;
    case 3: Columnas(dc, kTinta, 3, 2); break;
    case 4: Curva(dc, kTinta, 2); break;
    case 5:  // the area under the line, filled
      for (int x = 0; x < kLado; ++x) Columna(dc, x, kCurva[static_cast<std::size_t>(x)], kLado - 1, kRelleno);
      Curva(dc, kTinta, 1);
      break;
    case 6:  // volume: grey bars rising from the foot
      for (int x = 1; x + 2 <= kLado; x += 3) dc.FillSolidRect(x, 8 + (x * 5) % 7, 2, kLado - 8 - (x * 5) % 7, kGris);
      dc.FillSolidRect(0, kLado - 1, kLado, 1, kNegro);
      break;
    case 7:  // parabolic: dots below a rising price, then above it after the turn
      for (int x = 0; x < 9; x += 2) dc.FillSolidRect(x, 13 - x / 2, 2, 2, kTinta);
      for (int x = 10; x < kLado; x += 2) dc.FillSolidRect(x, 1 + (x - 10) / 2, 2, 2, kBaja);
      break;
    case 8:  // point and figure: a column of X and a column of O
      for (int y = 2; y < 14; y += 4) {
        for (int d = 0; d < 3; ++d) {
          dc.SetPixel(2 + d, y + d, kSube);
          dc.SetPixel(4 - d, y + d, kSube);
        }
      }
      for (int y = 4; y < 16; y += 4) {
        dc.SetPixel(10, y, kBaja), dc.SetPixel(12, y, kBaja);
        dc.SetPixel(11, y - 1, kBaja), dc.SetPixel(11, y + 1, kBaja);
        dc.SetPixel(9, y, kBaja), dc.SetPixel(13, y, kBaja);
      }
      break;
    case 9: {  // line break: outlined blocks climbing, then one falling
      CPen pluma(PS_SOLID, 1, kNegro);
      CPen* anterior = dc.SelectObject(&pluma);
      CGdiObject* pincel = dc.SelectStockObject(NULL_BRUSH);
      dc.Rectangle(0, 9, 4, 15);
      dc.Rectangle(4, 5, 8, 10);
      dc.Rectangle(8, 1, 12, 6);
      dc.SelectObject(static_cast<CBrush*>(pincel));
      dc.SelectObject(anterior);
      dc.FillSolidRect(12, 2, 4, 8, kBaja);
      break;
    }
    case 10:  // hidden: the line, faint, struck through
      Curva(dc, RGB(200, 200, 200), 1);
      for (int i = 0; i < kLado; ++i) dc.SetPixel(i, kLado - 1 - i, kBaja);
      break;
    case 11:  // line-break blocks: solid blocks, up ones green, the down one red
      dc.FillSolidRect(0, 9, 4, 6, kSube);
      dc.FillSolidRect(4, 5, 4, 5, kSube);
      dc.FillSolidRect(8, 1, 4, 5, kSube);
      dc.FillSolidRect(12, 2, 4, 8, kBaja);
      break;
    default: break;
  }
}

}  // namespace

IMPLEMENT_SERIAL(CTBComboTipRep, CBCGToolbarComboBoxButton, 1)

CTBComboTipRep::CTBComboTipRep() { Llenar(); }

CTBComboTipRep::CTBComboTipRep(UINT uiID, int iImage, int iWidth)
    : CBCGToolbarComboBoxButton(uiID, iImage, CBS_DROPDOWNLIST, iWidth) {
  Llenar();
}

std::span<const TipoRepresentacion> CTBComboTipRep::Tipos() { return kTipos; }

std::shared_ptr<CBitmap> CTBComboTipRep::Imagen(int nTipo) {
  if (std::none_of(kTipos.begin(), kTipos.end(), [nTipo](const TipoRepresentacion& t) { return t.codigo == nTipo; }))
    return nullptr;
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return nullptr;
  auto bitmap = std::make_shared<CBitmap>();
  if (!bitmap->CreateBitmap(kLado, kLado, 1, 32, nullptr)) return nullptr;
  CBitmap* antes = dc.SelectObject(bitmap.get());
  Dibujar(dc, nTipo);
  dc.SelectObject(antes);
  return bitmap;
}

void CTBComboTipRep::CopyFrom(const CBCGToolbarButton& src) {
  CBCGToolbarComboBoxButton::CopyFrom(src);
  if (const auto* otro = dynamic_cast<const CTBComboTipRep*>(&src)) m_bIndicador = otro->m_bIndicador;
}

void CTBComboTipRep::Serialize(CArchive& ar) {
  CBCGToolbarComboBoxButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_bIndicador);
  } else {
    int modo = 0;
    ar >> modo;
    m_bIndicador = modo != 0;
    Llenar();  // the saved state keeps names and codes; the pictures are drawn again
  }
}

void CTBComboTipRep::Llenar() {
  const int tipo = GetTipo();
  RemoveAllItems();
  for (const TipoRepresentacion& t : kTipos) {
    if (!(m_bIndicador ? t.indicador : t.serie)) continue;
    const auto i = static_cast<int>(AddItem(t.nombre, static_cast<DWORD_PTR>(t.codigo)));
    SetItemImage(i, Imagen(t.codigo));
  }
  SetTipo(tipo);
}

void CTBComboTipRep::SetModoTrabajo(BOOL bIndicador) {
  const BOOL modo = bIndicador ? TRUE : FALSE;
  if (modo == m_bIndicador) return;
  m_bIndicador = modo;
  Llenar();
}

int CTBComboTipRep::GetTipo() const { return GetCurSel() < 0 ? -1 : static_cast<int>(GetItemData(-1)); }

void CTBComboTipRep::SetTipo(int nTipo) {
  for (int i = 0; i < GetCount(); ++i) {
    if (static_cast<int>(GetItemData(i)) == nTipo) {
      SelectItem(i, FALSE);
      return;
    }
  }
  SelectItem(-1, FALSE);
}
