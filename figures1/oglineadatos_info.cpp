// The rows of the series in the chart's inspector window and in its pane's caption line, for the bar
// under the mouse. Numbers come out in the program's Spanish form (PonPuntos); prices with the
// decimals of the symbol of the source's primary price source, 2 when there is none. The boxes of
// a point-and-figure column and the limits of a line-break block are written "%.2f", with a point.
#include "figures1/oglineadatos.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/controlescalaabstract.h"
#include "chartengine/representacionespecial.h"
#include "utilkit/timelong.h"
#include "utilkit/timetext.h"
#include "yrbcore/fallofuente.h"
#include "yrbcore/fuentedatos.h"

#include "base/cstring.h"

#include <algorithm>

namespace {

constexpr COLORREF kGrisSeparador = 0x808080;
constexpr COLORREF kAzulNombre = 0xFF0000;
constexpr COLORREF kRojoRaton = 0x0000FF;
// The last second of a day: the caption's time never reaches midnight of the next.
constexpr long kUltimoSegundoDia = 86399;
// A point-and-figure column shows one row per box; a column read from damaged data never shows
// more than this many.
constexpr int kMaxFilasColumna = 100000;

// A box or block price as "%.2f" writes it: two decimals and a point, whatever the locale.
CString DosDecimales(double v) { return CString(orv::FormatText("%.2f", v)); }

st_CotzItem Fila(int nId, const char* etiqueta, COLORREF crEtiqueta, const char* separador, COLORREF crSeparador,
                 const CString& valor, COLORREF crValor) {
  st_CotzItem item;
  item.nId = nId;
  item.strEtiqueta = etiqueta;
  item.crEtiqueta = crEtiqueta;
  item.strSeparador = separador;
  item.crSeparador = crSeparador;
  item.strValor = valor;
  item.crValor = crValor;
  return item;
}

double Valor(CFuenteDatos* pFuente, long lBarra, int nCampo, int nLinea) {
  return pFuente->GetDatos(static_cast<int>(lBarra), nCampo, nLinea).GetDouble();
}

// Seconds since midnight of a bar's time HHMM (0 for a time that is none).
long SegundosDeHora(long lHora) {
  if (lHora <= 0) return 0;
  return (lHora / 100) * 3600 + (lHora % 100) * 60;
}

}  // namespace

long COGLineaDatos::BarraEnPosicion(long lPosicion, int nLinea) {
  CAdmGraficoAbstract* pAdm = GetAdmGrafico();
  CFuenteDatos* pFuente = GetFuente();
  if (pAdm == nullptr || pFuente == nullptr || lPosicion < 0) return -1;
  const tagFECHA_HORA inicio{static_cast<std::int32_t>(pAdm->GetFechaInicioEV(lPosicion)),
                             static_cast<std::int32_t>(pAdm->GetHoraInicioEV(lPosicion))};
  const tagFECHA_HORA fin{static_cast<std::int32_t>(pAdm->GetFechaFinEV(lPosicion)),
                          static_cast<std::int32_t>(pAdm->GetHoraFinEV(lPosicion))};
  if (fin.Fecha == 0) return -1;  // outside the axis
  const long lBarra = pFuente->SeekFecha(inicio, fin, SEEK_DENTRO, nLinea);
  // Columns or blocks: one bar may have completed several, each at a position of its own.
  if (lBarra >= 0 && nLinea >= 1000 && IsSpecialCompresion(-1))
    return ::SearchCorrectBar(pAdm, pFuente, lPosicion, lBarra, nLinea, 1);
  return lBarra;
}

int COGLineaDatos::GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int) {
  CFuenteDatos* pFuente = GetFuente();
  CAdmGraficoAbstract* pAdm = GetAdmGrafico();
  CControlEscalaAbstract* pEscala = GetControlEscala();
  if (pItems == nullptr || pFuente == nullptr || pAdm == nullptr || pEscala == nullptr) return 0;
  if (pFuente->GetTotalDatos(0) < 1) return 0;

  // The column or block under the mouse (line 1000), and the price bar there: the bar that
  // completed it under a special representation, the same bar otherwise.
  const long lPosicion = pEscala->GetBarraDeX(point.x) + pAdm->GetPrimeraBarraVisible();
  const long s = BarraEnPosicion(lPosicion, 1000);
  const long lBarra = BarraEnPosicion(lPosicion, 0);
  const int nDecimales = GetDecimales();
  auto precio = [&](int nCampo, int nDec) {
    return PonPuntos(lBarra >= 0 ? Valor(pFuente, lBarra, nCampo, 0) : 0.0, nDec);
  };

  // The eight rows every series offers, numbered from the caller's counter.
  const int n0 = static_cast<int>(nContador);
  st_CotzItem filas[8];
  filas[0] = Fila(n0, "", 0, "", kGrisSeparador, CString(), 0);
  filas[0].nTipo = 1;
  filas[1] = Fila(n0 + 1, "", kAzulNombre, "", 0, CString(), 0);
  filas[1].strEtiqueta = pAdm->GetNombreFuente(pFuente);
  filas[2] = Fila(n0 + 2, "P ", kRojoRaton, ": ", kRojoRaton, PonPuntos(pEscala->GetPrecioDeY(point.y), nDecimales),
                  kRojoRaton);
  filas[3] = Fila(n0 + 3, "A ", 0, ": ", 0, precio(CAMPO_APERTURA, nDecimales), 0);
  filas[4] = Fila(n0 + 4, "M ", 0, ": ", 0, precio(CAMPO_MAXIMO, nDecimales), 0);
  filas[5] = Fila(n0 + 5, "m ", 0, ": ", 0, precio(CAMPO_MINIMO, nDecimales), 0);
  filas[6] = Fila(n0 + 6, "C ", 0, ": ", 0, precio(CAMPO_CIERRE, nDecimales), 0);
  filas[7] = Fila(n0 + 7, "V ", 0, ": ", 0, precio(CAMPO_VOLUMEN, 0), 0);
  nContador += 8;

  const int nTipo = GetTipoRepLinea(0);
  const bool bColumnas = nTipo == 8 || nTipo == 9 || nTipo == 11;
  if (!bColumnas) {
    for (const st_CotzItem& f : filas) pItems->Add(f);
    return 1;
  }
  // A column or a block: nothing when the mouse is over none.
  if (s < 0 || s >= pFuente->GetTotalDatos(1000)) return 1;
  for (int i = 0; i < 3; ++i) pItems->Add(filas[i]);
  if (nTipo == 8) {
    const bool bSube = Valor(pFuente, s, 14, 1000) == 1.0;
    const double dCajas = Valor(pFuente, s, 12, 1000);
    const int nCajas = EsSinValor(dCajas) || !(dCajas > 0.0) ? 0 : static_cast<int>(std::min<double>(dCajas, kMaxFilasColumna));
    double p = Valor(pFuente, s, 13, 1000);
    const double dCaja = Valor(pFuente, s, 11, 1000);
    const bool bPorcentaje = !EsSinValor(Valor(pFuente, s, 17, 1000));
    for (int i = 1; i <= nCajas; ++i) {
      CString etiqueta;
      etiqueta.Format(bSube ? "X%d" : "O%d", i);
      st_CotzItem f = Fila(static_cast<int>(nContador++), "", 0, ": ", 0, DosDecimales(p), 0);
      f.strEtiqueta = etiqueta;
      pItems->Add(f);
      const double dPaso = bPorcentaje ? p * dCaja / 100.0 : dCaja;
      p += bSube ? dPaso : -dPaso;
    }
  } else {
    pItems->Add(Fila(static_cast<int>(nContador++), "Lim.Superior", 0, ": ", 0,
                     DosDecimales(Valor(pFuente, s, 13, 1000)), 0));
    pItems->Add(Fila(static_cast<int>(nContador++), "Lim.Inferior", 0, ": ", 0,
                     DosDecimales(Valor(pFuente, s, 20, 1000)), 0));
  }
  pItems->Add(filas[7]);
  return 1;
}

int COGLineaDatos::AnadirFalloCaption(CArrayCotzItem* pItems) {
  CFuenteDatos* pFuente = GetFuente();
  if (pItems == nullptr || pFuente == nullptr) return 0;
  const CString fallo = orv::FalloFuente(pFuente);
  if (fallo.IsEmpty()) return 0;
  CAdmGraficoAbstract* pAdm = GetAdmGrafico();
  CString nombre = pAdm != nullptr ? pAdm->GetNombreFuente(pFuente) : CString();
  if (nombre.IsEmpty()) nombre = pFuente->GetNombreFuente();
  pItems->Add(Fila(-1, nombre.IsEmpty() ? "?" : static_cast<const char*>(nombre), kRojoRaton, ": ", kRojoRaton,
                   fallo, kRojoRaton));
  return 1;
}

int COGLineaDatos::GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int) {
  CFuenteDatos* pFuente = GetFuente();
  CAdmGraficoAbstract* pAdm = GetAdmGrafico();
  CControlEscalaAbstract* pEscala = GetControlEscala();
  if (pItems == nullptr || pFuente == nullptr || pAdm == nullptr || pEscala == nullptr) return 0;
  const long lTotal = pFuente->GetTotalDatos(0);
  if (lTotal < 1) return 0;

  long s = -1;
  long t = 0;
  if (nUltimaBarra != 0) {
    // The last bar, the one a live series updates, at the time of its last update.
    s = lTotal - 1;
    t = std::clamp(pFuente->GetLastStatus().lSegundos, 0L, kUltimoSegundoDia);
  } else {
    s = BarraEnPosicion(pEscala->GetBarraDeX(point.x) + pAdm->GetPrimeraBarraVisible(), 0);
  }
  if (s >= 0 && t == 0)
    t = std::min(SegundosDeHora(pFuente->GetDatos(static_cast<int>(s), CAMPO_HORA, 0).GetInt()) + 1,
                 kUltimoSegundoDia);

  const int nDecimales = GetDecimales();
  const CString cero = PonPuntos(0.0, 0);
  auto numero = [&](int nCampo, int nDec) { return s >= 0 ? PonPuntos(Valor(pFuente, s, nCampo, 0), nDec) : cero; };
  const COLORREF crEtiqueta = GetColor();
  const COLORREF crValor = pEscala->GetColorTexto();
  auto fila = [&](const char* etiqueta, const CString& valor) {
    pItems->Add(Fila(-1, etiqueta, crEtiqueta, ": ", crEtiqueta, valor, crValor));
  };
  fila("H", s >= 0 ? HnToHc(t) : cero);
  fila("A", numero(CAMPO_APERTURA, nDecimales));
  fila("M", numero(CAMPO_MAXIMO, nDecimales));
  fila("m", numero(CAMPO_MINIMO, nDecimales));
  fila("C", numero(CAMPO_CIERRE, nDecimales));
  pItems->Add(Fila(-1, "P ", kRojoRaton, ": ", kRojoRaton,
                   s >= 0 ? PonPuntos(pEscala->GetPrecioDeY(point.y), nDecimales) : cero, kRojoRaton));
  fila("V", numero(CAMPO_VOLUMEN, 0));
  fila("F", s >= 0 ? CTimeLong::FnToFc(pFuente->GetDatos(static_cast<int>(s), CAMPO_FECHA, 0).GetInt(), '/') : cero);
  return 1;
}
