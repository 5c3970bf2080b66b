/*
 * Places bars and values on a pane's scale, writes its labels and exchanges its settings with the
 * property editor. Changing the settings does not move the range: they are only stored, and
 * Actualizar(visibles) later applies either the gathered range or the manual limits. The time axis
 * is not owned and must outlive the scale. InsertaPropiedades has to run before RecogePropiedades,
 * which reads back the rows it recorded.
 */
#include "chartengine/controlescala.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "propertyeditor/atributo.h"
#include "ui/gdi/dc.h"
#include "utilkit/timetext.h"

CControlEscala::CControlEscala(const CEjeTiempo* pEje) : m_pEje(pEje) {}

CControlEscala::~CControlEscala() = default;

int CControlEscala::GetXDeBarra(double dBarra) {
  // Floor, not truncation, keeps the fraction from 0 up to 1 for bars left of the first: -0.25
  // becomes bar -1 plus 0.75, which at a bar width of 8 is 6 pixels right of that bar's centre.
  const double entera = std::floor(dBarra);
  const long barra = m_pEje->GetPrimeraBarra() + static_cast<long>(entera);
  const double fraccion = dBarra - entera;
  return m_pEje->XCentro(barra) + static_cast<int>(std::lround(fraccion * m_pEje->GetAnchoBarra()));
}

long CControlEscala::GetBarraDeX(int x) { return m_pEje->BarraDeX(x) - m_pEje->GetPrimeraBarra(); }

void CControlEscala::SetRangoFechaHora(long lFecha1, long lHora1, long lFecha2, long lHora2) {
  m_alRangoFechas[0] = lFecha1;
  m_alRangoFechas[1] = lHora1;
  m_alRangoFechas[2] = lFecha2;
  m_alRangoFechas[3] = lHora2;
}

// Neither switches to manual nor touches the range; the limits count from the next
// Actualizar(visibles) made while the scale is not automatic.
void CControlEscala::SetManual(double dMinimo, double dMaximo) {
  m_dMinimoManual = dMinimo;
  m_dMaximoManual = dMaximo;
}

BOOL CControlEscala::Actualizar(const tagRANGO& visibles) {
  // Copied before the change, so that the result can tell whether the range really moved.
  const double minimo = m_Rango.GetMinimo(), maximo = m_Rango.GetMaximo();
  if (m_bAutomatica)
    m_Rango.SetRangoAutomatico(visibles);
  else
    m_Rango.SetRango(m_dMinimoManual, m_dMaximoManual);
  m_bPendiente = FALSE;
  return minimo != m_Rango.GetMinimo() || maximo != m_Rango.GetMaximo() ? TRUE : FALSE;
}

CString CControlEscala::Texto(double v) const { return PonPuntos(v, m_nDecimales); }

std::vector<CString> CControlEscala::TextosEtiquetas(const std::vector<double>& valores, int nDecimales, int nAncho,
                                                     const std::function<int(const CString&)>& medir) {
  // Formats the values and returns them with the width of the widest, the figure by which each
  // form is judged.
  const auto forma = [&](const std::function<CString(double)>& texto) {
    std::vector<CString> textos;
    int ancho = 0;
    for (double v : valores) {
      textos.push_back(texto(v));
      ancho = std::max(ancho, medir(textos.back()));
    }
    return std::make_pair(textos, ancho);
  };
  auto mejor = forma([&](double v) { return PonPuntos(v, nDecimales); });
  if (mejor.second <= nAncho) return mejor.first;
  // Grid values are multiples of a step: a whole step may leave a trace of rounding behind.
  const bool enteros = std::all_of(valores.begin(), valores.end(), [](double v) {
    // The tolerance grows with the value, 0.004 at 4,000,000, and is never below 1e-9.
    return std::fabs(v - std::round(v)) <= 1e-9 * std::max(1.0, std::fabs(v));
  });
  // Only whole values (volumes, counts) take a shorter form: a price keeps its decimals.
  if (!enteros) return mejor.first;
  auto sin = forma([](double v) { return PonPuntos(v, 0); });
  if (sin.second <= nAncho) return sin.first;
  mejor = sin;
  // 2,500,000 is tried in thousands and then as "2,5 M". The first form that fits wins; otherwise
  // the narrowest form without decimals does, a tie staying with the earlier one.
  for (const auto& unidad : {std::pair{1e3, " K"}, std::pair{1e6, " M"}}) {
    auto corta = forma([&](double v) { return PonPuntos(v / unidad.first, 0, 2) + unidad.second; });
    if (corta.second <= nAncho) return corta.first;
    if (corta.second < mejor.second) mejor = corta;
  }
  return mejor.first;
}

void CControlEscala::DibujarEtiquetas(CDC* pDC, const CRect& rcEscala) const {
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_clrTexto);
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  const int alto = pDC->GetTextExtent(CString("0")).cy;
  CPen pen(PS_SOLID, m_pEje->Px(1), m_clrTexto);
  CPen* anterior = pDC->SelectObject(&pen);
  std::vector<double> valores;
  for (double v : m_Rango.Lineas(m_pEje->Px(kSeparacionLineas))) {
    const int y = YDeValor(v);
    // Filtering before measuring keeps labels outside the strip from forcing a shorter form.
    if (y >= rcEscala.top && y < rcEscala.bottom) valores.push_back(v);
  }
  const int x = rcEscala.left + m_pEje->Px(6);
  const std::vector<CString> textos = TextosEtiquetas(valores, m_nDecimales, rcEscala.right - x,
                                                      [&](const CString& t) { return pDC->GetTextExtent(t).cx; });
  for (std::size_t i = 0; i < valores.size(); ++i) {
    const double v = valores[i];
    const int y = YDeValor(v);
    pDC->MoveTo(rcEscala.left, y);
    pDC->LineTo(rcEscala.left + m_pEje->Px(4), y);
    // Centred on the tick, then pushed inside the strip: a text 12 high with its tick 2 rows below
    // the top would start 4 rows above it, so it starts at the top. The tick keeps its true row.
    int yTexto = y - alto / 2;
    if (yTexto < rcEscala.top) yTexto = rcEscala.top;
    if (yTexto + alto > rcEscala.bottom) yTexto = rcEscala.bottom - alto;
    pDC->TextOut(x, yTexto, textos[i]);
  }
  // The local pen must be out of the DC before it is destroyed.
  pDC->SelectObject(anterior);
}

void CControlEscala::InsertaPropiedades(CArrayAtributos* pAtributos, int* pPagina) {
  if (pAtributos == nullptr) return;
  const int pagina = pPagina != nullptr ? *pPagina : 0;
  st_Atributo automatica;
  automatica.strEtiqueta = "Automática";
  automatica.nPagina = pagina;
  automatica.nTipo = ATRIB_BOOLEANO;
  automatica.entero.nValor = m_bAutomatica ? 1 : 0;
  m_anFilas[0] = pAtributos->Add(automatica);
  // An automatic scale shows the range in use, so turning it manual starts from the limits on
  // view.
  const double valores[2] = {m_bAutomatica ? m_Rango.GetMaximo() : m_dMaximoManual,
                             m_bAutomatica ? m_Rango.GetMinimo() : m_dMinimoManual};
  const char* etiquetas[2] = {"Máximo", "Mínimo"};
  for (int i = 0; i < 2; ++i) {
    st_Atributo a;
    a.strEtiqueta = etiquetas[i];
    a.nPagina = pagina;
    a.nTipo = ATRIB_DECIMAL;
    a.anNumeros[0].dValor = valores[i];
    a.anNumeros[0].nDecimales = m_nDecimales;
    m_anFilas[1 + i] = pAtributos->Add(a);
  }
  st_Atributo color;
  color.strEtiqueta = "Color del texto";
  color.nPagina = pagina;
  color.nTipo = ATRIB_COLOR;
  color.crColor = m_clrTexto;
  m_anFilas[3] = pAtributos->Add(color);
  if (pPagina != nullptr) ++*pPagina;
}

void CControlEscala::RecogePropiedades(CArrayAtributos* pAtributos, int bEnUso) {
  if (pAtributos == nullptr || !bEnUso) return;
  auto fila = [&](int n) { return n >= 0 && n < pAtributos->GetSize(); };
  // The rows start at -1, so nothing is read before the page was inserted; one missing row drops
  // the whole edit.
  if (!fila(m_anFilas[0]) || !fila(m_anFilas[1]) || !fila(m_anFilas[2]) || !fila(m_anFilas[3])) return;
  const double maximo = pAtributos->GetAt(m_anFilas[1]).anNumeros[0].dValor;
  const double minimo = pAtributos->GetAt(m_anFilas[2]).anNumeros[0].dValor;
  // A manual scale needs a range: a maximum not above the minimum leaves the scale automatic.
  const bool automatica = pAtributos->GetAt(m_anFilas[0]).entero.nValor != 0;
  if (!automatica && std::isfinite(maximo) && std::isfinite(minimo) && maximo > minimo) {
    m_bAutomatica = FALSE;
    SetManual(minimo, maximo);
  } else {
    // The stored manual limits keep their earlier values.
    m_bAutomatica = TRUE;
  }
  m_clrTexto = pAtributos->GetAt(m_anFilas[3]).crColor & 0xFFFFFF;
  m_bPendiente = TRUE;
}
