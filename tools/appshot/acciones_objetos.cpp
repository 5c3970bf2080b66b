// The actions of appshot for the objects of a chart, each doing what a user does on the active
// sheet of the active chart window:
//
//   add-study ID|CODE [VALUE...]   an indicator, study or trading system of the catalog (by its id
//                                  or its code, which user items have before they get their ids
//                                  when compiled) inserted through
//                                  the source creator's dialog: the item chosen in its list, then
//                                  each VALUE given to the dialog's parameter rows in order (a number
//                                  or text typed, or the text of the option chosen for a price field
//                                  or a source), and "Aceptar"
//   add-study ID|CODE on=SOURCE [VALUE...]
//                                  the same, choosing in the dialog the chart source the study reads
//                                  (the dialog's text of it: a series, or a calculation the chart
//                                  shows; the name of a calculation of several lines stands for its
//                                  first line)
//   draw COMMAND POINT POINT...    the drawing tool of that menu command (24589 "&Gráfico" is tool
//                                  34), then the mouse: one point is a click, more points a press at
//                                  the first, a drag through the others and a release at the last
//   click POINT [double] [ctrl] [shift]
//                                  a click of the left button (or a double click) on the chart
//   click-object TYPE [LINE] [double]
//                                  a click (or a double click) on the newest drawn object of that
//                                  type code (tiposobjeto.h) in the active pane, halfway between the
//                                  two pixel ends of its LINE (0 by default; a channel's lines are
//                                  0 upper, 1 lower, 2 regression), where a user sees the line
//   move POINT                     the pointer moved over the chart
//   page TITLE                     a click on that page's tab in the open property editor
//   property LABEL 0|1             on the page shown in the open property editor, a click on the
//                                  switch of the row of that label when it does not already show
//                                  that state (the editor's "Aceptar", Enter, then applies it)
//   representation TYPE            the selected series (the first one when none is selected) takes
//                                  that representation (0 line, 1 bars, 2 candles, 3 histogram,
//                                  4 dotted line, 5 filled histogram, 6 volume, 7 parabolic, 8 point
//                                  and figure, 9 line break, 10 none, 11 box blocks)
//   inspector on|off               the data inspector shown or hidden, as its tool bar button does
//   pane INDEX                     a click on the caption line of that pane (0 the top one), which
//                                  makes it the active pane
//
// A POINT is BAR:PRICE. BAR is an offset back from the last bar of the active pane's series (0 the
// last bar, -40 forty bars before it), a date YYYYMMDD[/HHMM] of one of its bars, or buyN / sellN,
// the entry bar of the Nth last trade opened by buying / by selling of the trading system the chart
// calculates (buy1 the last one: the sample prices follow the day, so the trades move); PRICE is a
// number (with a decimal point) or high, low, open or close of that bar, or arrow: the tip of the
// first arrow the trading-system overlay of the pane drew at that bar (an arrow stands a stacking
// step away from the bar's low or high, so the bar's prices miss it). In a pane without a price
// series (an indicator's own pane) the bars are the chart's first series' and the prices those of
// the pane's first indicator line (close is the line's value), on its scale.
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "base/cstring.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/creadorabstract.h"
#include "chartengine/toolstring.h"
#include "chartengine/ventanagrafico.h"
#include "charts/creadorfuentes.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview.h"
#include "charts/recursoscharts.h"
#include "figures2/ogsistema.h"
#include "guion.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/msgloop.h"
#include "ui/core/userinput.h"
#include "systemsengine/sistema.h"
#include "yrbcore/fuentedatos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace orv::appshot {
namespace {

// The sheet and its engine, or the reason why there are none.
struct Hoja {
  CMultiGraphView* vista = nullptr;
  CAdministradorGrafico* motor = nullptr;
};

std::string BuscarHoja(Contexto& ctx, Hoja& h) {
  CMultiGraphChildFrm* marco = MarcoActivo(ctx);
  h.vista = marco ? marco->GetHojaActiva() : nullptr;
  if (!h.vista) return "la ventana activa no es un gráfico";
  h.motor = h.vista->GetMotor() ? h.vista->GetMotor()->GetAdministrador() : nullptr;
  if (!h.motor) return "la hoja activa no tiene motor de gráfico";
  return {};
}

bool EsObjetoDatos(CObjetoGrafico* o) {
  return o && o->GetFuente() && (o->GetTipoObject() == OG_SERIE_PRECIOS || o->GetTipoObject() == OG_INDICADOR);
}

// The price series object of a pane, or its first indicator line when bIndicador; null when none.
CObjetoGrafico* PrimeraSerie(CVentanaGrafico* v, bool bIndicador) {
  if (!v) return nullptr;
  for (CObjetoGrafico* o : v->GetObjetos())
    if (EsObjetoDatos(o) && (o->GetTipoObject() == OG_SERIE_PRECIOS || (bIndicador && o->GetTipoObject() == OG_INDICADOR)))
      return o;
  return nullptr;
}

}  // namespace

CObjetoGrafico* SerieDelGrafico(CAdministradorGrafico& motor) {
  for (int i = 0; i < motor.GetNumeroVentanas(); ++i)
    if (CObjetoGrafico* o = PrimeraSerie(motor.GetVentana(i), false)) return o;
  return nullptr;
}

namespace {

// The entry bar of the Nth last trade of the chart's trading system opened on that side (1 buying,
// 0 selling), or the reason why there is none.
std::string BarraDeNegocio(CAdministradorGrafico& motor, bool compra, long long n, int& barra) {
  CAdmFuentesAbstract* adm = motor.GetAdmFuentes();
  CSistema* sistema = nullptr;
  for (int i = 0; adm && i < adm->GetNumFuentes() && !sistema; ++i)
    if (tagENTRADA_FUENTE* e = adm->GetEntradaEnPosicion(i); e && e->EnUso && e->Clase == CLASE_SISTEMA)
      sistema = dynamic_cast<CSistema*>(e->Fuente);
  if (!sistema) return "el gráfico no calcula ningún sistema";
  CSingleLock bloqueo(sistema->GetBloqueo(), TRUE);
  const CArray<tagNEGOCIO>& negocios = sistema->GetArrayNegocios();
  for (INT_PTR i = negocios.GetSize() - 1; i >= 0; --i)
    if ((negocios[i].Lado == 1) == compra && --n == 0) {
      barra = static_cast<int>(negocios[i].BarraEntrada);
      return {};
    }
  return std::string("el sistema no tiene tantos negocios de ") + (compra ? "compra" : "venta");
}

// A POINT of a script in the view's client coordinates. The bars are those of the active pane's
// price series (of the chart's first one when the pane has none); the price is read from that
// series, or from the first indicator line of the active pane when it shows no series (close is
// then the line's value), and placed on its scale.
std::string ResolverPunto(CAdministradorGrafico& motor, const std::string& texto, CPoint& punto) {
  const auto dos = texto.find(':');
  if (dos == std::string::npos) return "un punto es BARRA:PRECIO: " + texto;
  const std::string barra = texto.substr(0, dos), precio = texto.substr(dos + 1);
  CVentanaGrafico* activa = motor.GetVentana(motor.GetIdxVentanaActiva());
  CObjetoGrafico* serie = PrimeraSerie(activa, false);
  CObjetoGrafico* objeto = serie ? serie : PrimeraSerie(activa, true);
  if (!serie) serie = SerieDelGrafico(motor);
  if (!objeto) objeto = serie;
  if (!serie) return "el gráfico no tiene ninguna serie de precios";
  CFuenteDatos* fuente = serie->GetFuente();
  const int total = fuente->GetTotalDatos(0);
  if (total <= 0) return "la serie no tiene barras";

  int b = -1;
  long long n = 0;
  const bool compra = barra.rfind("buy", 0) == 0, venta = barra.rfind("sell", 0) == 0;
  if (compra || venta) {
    if (!Entero(barra.substr(compra ? 3 : 4), n) || n < 1) return "la barra se da como buyN o sellN (N de 1 en adelante): " + barra;
    if (std::string motivo = BarraDeNegocio(motor, compra, n, b); !motivo.empty()) return motivo;
    if (b < 0 || b >= total) return "el negocio " + barra + " entra fuera de la serie";
  } else if (barra.size() >= 8 && barra[0] != '-') {
    long long fecha = 0, hora = -1;
    const auto barraHora = barra.find('/');
    if (!Entero(barra.substr(0, barraHora), fecha) ||
        (barraHora != std::string::npos && !Entero(barra.substr(barraHora + 1), hora)))
      return "la barra se da como -N o AAAAMMDD[/HHMM]: " + barra;
    for (int i = total - 1; i >= 0 && b < 0; --i)
      if (fuente->GetDatos(i, CAMPO_FECHA, 0).i == fecha && (hora < 0 || fuente->GetDatos(i, CAMPO_HORA, 0).i == hora))
        b = i;
    if (b < 0) return "la serie no tiene la barra " + barra;
  } else {
    if (!Entero(barra, n) || n > 0) return "la barra se da como -N o AAAAMMDD[/HHMM]: " + barra;
    if (-n >= total) return "la serie no tiene " + std::to_string(-n + 1) + " barras";
    b = total - 1 + static_cast<int>(n);
  }
  const long posicion =
      motor.GetEspacioVirtual()->SeekFechaHora(fuente->GetDatos(b, CAMPO_FECHA, 0).i, fuente->GetDatos(b, CAMPO_HORA, 0).i, 0);
  const CEjeTiempo& eje = motor.GetEje();
  if (posicion < 0 || posicion < eje.GetPrimeraBarra() || posicion > eje.GetUltimaBarra())
    return "la barra " + barra + " no se ve en el gráfico";

  if (precio == "arrow") {
    // Where the overlay's last paint put its arrows: the first one at the bar's column.
    const int x = eje.XCentro(posicion);
    for (CObjetoGrafico* o : activa ? activa->GetObjetos() : std::vector<CObjetoGrafico*>())
      if (auto* sistema = dynamic_cast<COGSistema*>(o))
        for (const COGSistema::st_PosicionFlecha& f : sistema->GetFlechas())
          if (std::abs(f.x - x) <= 1) {
            punto = CPoint(f.x, f.y);
            return {};
          }
    return "el panel no tiene ninguna flecha de sistema en la barra " + barra;
  }
  double valor = 0;
  static const std::pair<const char*, int> kCampos[] = {
      {"high", CAMPO_MAXIMO}, {"low", CAMPO_MINIMO}, {"open", CAMPO_APERTURA}, {"close", CAMPO_CIERRE}};
  bool campo = false;
  for (const auto& [nombre, c] : kCampos) {
    if (precio != nombre) continue;
    const long bObjeto = objeto == serie ? b : motor.BarraDeFuente(objeto->GetFuente(), posicion);
    if (bObjeto < 0) return "la línea no tiene valor en la barra " + barra;
    valor = objeto->GetFuente()->GetDatos(static_cast<int>(bObjeto), c, 0).d;
    campo = true;
  }
  if (!campo) {
    char* fin = nullptr;
    valor = orv::StrToD(precio.c_str(), &fin);
    if (precio.empty() || fin != precio.c_str() + precio.size() || !std::isfinite(valor))
      return "el precio es un número o high, low, open, close, arrow: " + precio;
  }
  CControlEscalaAbstract* escala = objeto->GetControlEscala();
  if (!escala) return "la serie no tiene escala";
  punto = CPoint(eje.XCentro(posicion), escala->GetYDePrecio(valor));
  CRect dibujo;
  objeto->GetVentanaPadre()->GetRectDibujo(&dibujo);
  if (!dibujo.PtInRect(punto)) return "el punto " + texto + " cae fuera del panel";
  return {};
}

// ---- add-study ----------------------------------------------------------------------------------

// Chooses the line of a list box, as a click on it does.
void ElegirLinea(CDialog& dlg, UINT id, int n) {
  auto* lista = dynamic_cast<CListBox*>(dlg.GetDlgItem(static_cast<int>(id)));
  lista->SetCurSel(n);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(lista->GetSafeHwnd()));
  orv::input::Settle();
}

// The entry of the dialog's source list that shows `nombre`: that very text, or else the first line
// of the calculation of that name ("NAME (línea 1)"); -1 when none.
int BuscarFuente(CComboBox& fuentes, const std::string& nombre) {
  if (const int n = fuentes.FindStringExact(-1, nombre.c_str()); n >= 0) return n;
  const std::string primera = nombre + " (línea 1)";
  return fuentes.FindStringExact(-1, primera.c_str());
}

void ResponderCalculo(Contexto& ctx, int linea, long lId, const std::string& fuente,
                      const std::vector<std::string>& valores, CDialog& dlg) {
  auto fallo = [&](const std::string& motivo) { ctx.fallosDiferidos.emplace_back(linea, motivo); };
  auto* elementos = dynamic_cast<CListBox*>(dlg.GetDlgItem(static_cast<int>(IDC_CRE_ELEMENTOS)));
  auto* parametros = dynamic_cast<CListBox*>(dlg.GetDlgItem(static_cast<int>(IDC_CRE_PARAMETROS)));
  auto* opciones = dynamic_cast<CComboBox*>(dlg.GetDlgItem(static_cast<int>(IDC_CRE_OPCIONES)));
  CWnd* valor = dlg.GetDlgItem(static_cast<int>(IDC_CRE_VALOR));
  if (!elementos || !parametros || !opciones || !valor) return fallo("el diálogo del creador no tiene sus listas");
  int n = -1;
  for (int i = 0; i < elementos->GetCount() && n < 0; ++i)
    if (static_cast<long>(elementos->GetItemData(i)) == lId) n = i;
  if (n < 0) return fallo("el diálogo no ofrece el elemento " + std::to_string(lId));
  ElegirLinea(dlg, IDC_CRE_ELEMENTOS, n);
  if (!fuente.empty()) {
    auto* fuentes = dynamic_cast<CComboBox*>(dlg.GetDlgItem(static_cast<int>(IDC_CRE_SERIE)));
    const int k = fuentes ? BuscarFuente(*fuentes, fuente) : -1;
    if (k < 0) return fallo("el diálogo no ofrece la fuente «" + fuente + "»");
    fuentes->SetCurSel(k);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CRE_SERIE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(fuentes->GetSafeHwnd()));
    orv::input::Settle();
  }
  if (static_cast<int>(valores.size()) > parametros->GetCount())
    return fallo("el elemento " + std::to_string(lId) + " tiene " + std::to_string(parametros->GetCount()) +
                 " parámetros");
  for (int i = 0; i < static_cast<int>(valores.size()); ++i) {
    ElegirLinea(dlg, IDC_CRE_PARAMETROS, i);
    const std::string& v = valores[static_cast<std::size_t>(i)];
    if (valor->IsWindowEnabled()) {
      orv::input::Fill(valor->GetSafeHwnd(), v.c_str());
    } else {
      const int k = opciones->FindStringExact(-1, v.c_str());
      if (k < 0) return fallo("el parámetro " + std::to_string(i + 1) + " no ofrece «" + v + "»");
      opciones->SetCurSel(k);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CRE_OPCIONES, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(opciones->GetSafeHwnd()));
    }
    orv::input::Settle();
  }
  CWnd* ok = dlg.GetDlgItem(IDOK);
  if (!ok || !ok->IsWindowEnabled()) return fallo("el diálogo no deja aceptar");
  // A value the dialog refuses keeps it open with its reason in a box; the insertion then fails.
  orv::input::Click(ok->GetSafeHwnd());
  orv::input::Settle();
}

std::string AccionAddStudy(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.empty()) return "uso: add-study ID|CODIGO [on=FUENTE] [VALOR...]";
  Hoja h;
  if (std::string motivo = BuscarHoja(ctx, h); !motivo.empty()) return motivo;
  CAdmCatalogo* catalogo = h.motor->GetAdmCatalogo();
  if (!catalogo) return "el gráfico no tiene catálogo";
  long long id = 0;
  const tagITEMCATALOGO* item = nullptr;
  if (Entero(a[0], id)) {
    item = id >= 0 ? catalogo->GetItemFromId(static_cast<long>(id)) : nullptr;
  } else {
    item = catalogo->GetItemFromCodigo(a[0].c_str());
    if (item) id = item->Id;
  }
  if (!item) return "el catálogo no tiene el elemento " + a[0];
  CCreadorAbstract* creador = h.motor->GetCreadorFuentes();
  if (!creador) return "el gráfico no tiene creador de fuentes";
  // A study (drawn over the prices) is in the study list, a trading system in the systems' list;
  // the others in the indicator list.
  LISTA_CATALOGO lista = LISTA_INDICADORES;
  UINT dialogo = IDD_CRE_INDICADOR;
  if (ItemEnLista(*item, LISTA_ESTUDIOS)) {
    lista = LISTA_ESTUDIOS;
    dialogo = IDD_CRE_ESTUDIO;
  } else if (ItemEnLista(*item, LISTA_SISTEMAS)) {
    lista = LISTA_SISTEMAS;
    dialogo = IDD_CRE_SISTEMA;
  } else if (!ItemEnLista(*item, LISTA_INDICADORES)) {
    return "el elemento " + a[0] + " no es indicador, estudio ni sistema";
  }
  std::vector<std::string> valores;
  std::string fuente;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i].rfind("on=", 0) == 0) {
      if (!fuente.empty() || a[i].size() == 3) return "uso: add-study ID|CODIGO [on=FUENTE] [VALOR...]";
      fuente = a[i].substr(3);
    } else {
      valores.push_back(a[i]);
    }
  }
  const int linea = ctx.lineaActual;
  ctx.respuestasDialogo[dialogo].push_back([&ctx, linea, id, fuente, valores](CDialog& dlg) {
    ResponderCalculo(ctx, linea, static_cast<long>(id), fuente, valores, dlg);
  });
  const int r = lista == LISTA_ESTUDIOS   ? creador->InsertarEstudio()
                : lista == LISTA_SISTEMAS ? creador->InsertarSistema()
                                          : creador->InsertarIndicador();
  Asentar();
  if (!ctx.fallosDiferidos.empty()) return {};  // reported with its own reason
  if (r != 1) return "no se insertó el elemento " + a[0];
  // As the insertion commands do: the chart keeps an empty last sheet.
  h.vista->AgregarHojaVacia();
  Asentar();
  return {};
}

// ---- draw, click, move --------------------------------------------------------------------------

// The drawing tools of the chart's menu commands: the tool code and its cursor resource.
struct tagHERRAMIENTA {
  UINT orden;
  int herramienta;
  UINT cursor;
};
constexpr tagHERRAMIENTA kHerramientas[] = {
    {24106, 0, 25312},  {24687, 1, 25314},  {24302, 11, 25314}, {24298, 12, 25316}, {24299, 13, 25315},
    {24137, 15, 25314}, {24300, 16, 25314}, {24094, 17, 25314}, {24127, 18, 25314}, {24130, 19, 25314},
    {24128, 20, 25314}, {24131, 21, 25314}, {24301, 22, 25314}, {24295, 23, 25314}, {24296, 24, 25314},
    {24294, 25, 25314}, {24297, 26, 25314}, {24092, 27, 25314}, {24348, 28, 25314}, {24349, 29, 25314},
    {24354, 30, 25314}, {24355, 31, 25314}, {24352, 32, 25314}, {24588, 33, 25317}, {24589, 34, 25317},
    {24685, 35, 25314}, {24686, 36, 25314},
};

std::string AccionDraw(Contexto& ctx, const std::vector<std::string>& a) {
  long long orden = 0;
  if (a.size() < 2 || !Entero(a[0], orden)) return "uso: draw ORDEN PUNTO [PUNTO...]";
  const tagHERRAMIENTA* herr = nullptr;
  for (const tagHERRAMIENTA& t : kHerramientas)
    if (t.orden == orden) herr = &t;
  if (!herr || herr->herramienta == 0) return "la orden " + a[0] + " no es una herramienta de dibujo";
  Hoja h;
  if (std::string motivo = BuscarHoja(ctx, h); !motivo.empty()) return motivo;
  if (herr->herramienta > 1 && CRegistroObjetos::Instancia().GetTipoHerramienta(herr->herramienta) < 0)
    return "ninguna clase de objeto dibuja la herramienta " + std::to_string(herr->herramienta) + " (orden " + a[0] + ")";
  std::vector<CPoint> puntos;
  for (std::size_t i = 1; i < a.size(); ++i) {
    CPoint p;
    if (std::string motivo = ResolverPunto(*h.motor, a[i], p); !motivo.empty()) return motivo;
    puntos.push_back(p);
  }
  // The tools placed point by point (the parallel lines, the triangle): a click at each point.
  const bool porPuntos = orden == 24295 || orden == 24301;
  if (porPuntos && puntos.size() != 3) return "la orden " + a[0] + " se dibuja con tres puntos";
  CObjetoGrafico* antes = h.motor->GetObjetoSeleccionado();
  // A tool that makes other objects and removes itself (the parallel lines) leaves nothing
  // selected: the chart then holds more objects than before.
  auto contar = [&h] {
    std::size_t n = 0;
    for (int i = 0; i < h.motor->GetNumeroVentanas(); ++i) n += h.motor->GetVentana(i)->GetObjetos().size();
    return n;
  };
  const std::size_t objetosAntes = contar();
  // Until the chart answers its tool commands, the tool is chosen as the command chooses it.
  h.vista->GetMotor()->SetHerrDibActiva(herr->herramienta, herr->cursor);
  const HWND ventana = h.vista->GetSafeHwnd();
  if (porPuntos) {
    for (std::size_t i = 0; i < puntos.size(); ++i) {
      if (i > 0) {
        // Between the clicks the pointer travels with no button down: the rubber band follows it.
        const CPoint& p = puntos[i - 1];
        const CPoint& q = puntos[i];
        orv::input::MoveTo(ventana, CPoint((p.x + q.x) / 2, (p.y + q.y) / 2), 0);
        orv::input::MoveTo(ventana, q, 0);
      }
      orv::input::Click(ventana, puntos[i]);
      orv::input::Settle();
    }
  } else if (puntos.size() == 1) {
    orv::input::Click(ventana, puntos.front());
  } else {
    orv::input::Press(ventana, puntos.front());
    for (std::size_t i = 1; i < puntos.size(); ++i) {
      // The drag passes halfway first, as a hand does.
      const CPoint& p = puntos[i - 1];
      const CPoint& q = puntos[i];
      orv::input::MoveTo(ventana, CPoint((p.x + q.x) / 2, (p.y + q.y) / 2), MK_LBUTTON);
      orv::input::MoveTo(ventana, q, MK_LBUTTON);
    }
    orv::input::Release(ventana, puntos.back());
  }
  orv::input::Settle();
  Asentar();
  if (!ctx.fallosDiferidos.empty()) return {};
  if (herr->herramienta > 1) {
    CObjetoGrafico* nuevo = h.motor->GetObjetoSeleccionado();
    if ((!nuevo || nuevo == antes) && contar() <= objetosAntes) return "la herramienta " + std::to_string(herr->herramienta) + " no dibujó ningún objeto";
  }
  return {};
}

std::string AccionClick(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.empty()) return "uso: click PUNTO [double] [ctrl] [shift]";
  bool doble = false;
  UINT teclas = 0;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "double") doble = true;
    else if (a[i] == "ctrl") teclas |= MK_CONTROL;
    else if (a[i] == "shift") teclas |= MK_SHIFT;
    else return "click admite double, ctrl y shift: " + a[i];
  }
  if (doble && teclas) return "un doble clic se da sin teclas";
  Hoja h;
  if (std::string motivo = BuscarHoja(ctx, h); !motivo.empty()) return motivo;
  CPoint p;
  if (std::string motivo = ResolverPunto(*h.motor, a[0], p); !motivo.empty()) return motivo;
  if (doble) orv::input::DoubleClick(h.vista->GetSafeHwnd(), p);
  else orv::input::Click(h.vista->GetSafeHwnd(), p, teclas);
  orv::input::Settle();
  Asentar();
  return {};
}

std::string AccionClickObject(Contexto& ctx, const std::vector<std::string>& a) {
  const char* uso = "uso: click-object TIPO [LINEA] [double]";
  long long tipo = -1, linea = 0;
  bool doble = false;
  if (a.empty() || a.size() > 3 || !Entero(a[0], tipo)) return uso;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "double" && i + 1 == a.size()) doble = true;
    else if (i != 1 || !Entero(a[i], linea) || linea < 0) return uso;
  }
  Hoja h;
  if (std::string motivo = BuscarHoja(ctx, h); !motivo.empty()) return motivo;
  CVentanaGrafico* activa = h.motor->GetVentana(h.motor->GetIdxVentanaActiva());
  if (!activa) return "el gráfico no tiene panel activo";
  CObjetoGrafico* objeto = nullptr;
  for (CObjetoGrafico* o : activa->GetObjetos())
    if (o && o->GetTipoObject() == tipo) objeto = o;
  if (!objeto) return "el panel activo no tiene ningún objeto del tipo " + a[0];
  CArray<CPoint> puntos;
  objeto->GetPuntosCart(puntos, static_cast<int>(linea));
  if (puntos.GetSize() < 2) return "el objeto no da los extremos de su línea " + std::to_string(linea);
  const CPoint p((puntos[0].x + puntos[1].x) / 2, (puntos[0].y + puntos[1].y) / 2);
  CRect dibujo;
  activa->GetRectDibujo(&dibujo);
  if (!dibujo.PtInRect(p)) return "la línea del objeto cae fuera del panel";
  if (doble) orv::input::DoubleClick(h.vista->GetSafeHwnd(), p);
  else orv::input::Click(h.vista->GetSafeHwnd(), p);
  orv::input::Settle();
  Asentar();
  return {};
}

std::string AccionMove(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1) return "uso: move PUNTO";
  Hoja h;
  if (std::string motivo = BuscarHoja(ctx, h); !motivo.empty()) return motivo;
  CPoint p;
  if (std::string motivo = ResolverPunto(*h.motor, a[0], p); !motivo.empty()) return motivo;
  orv::input::MoveTo(h.vista->GetSafeHwnd(), p);
  orv::input::Settle();
  Asentar();
  return {};
}

// ---- page, representation, inspector ------------------------------------------------------------

std::string AccionPage(Contexto&, const std::vector<std::string>& a) {
  if (a.size() != 1) return "uso: page TITULO";
  CAnfitrionGraficos* anfitrion = CMultiGraphView::GetAnfitrion();
  CEditorPropiedades* editor = anfitrion ? anfitrion->GetEditorPropiedades() : nullptr;
  if (!editor || !editor->GetSafeHwnd() || !editor->IsWindowVisible()) return "no hay editor de propiedades abierto";
  CTabCtrl* pestanas = editor->GetTabControl();
  int n = -1;
  for (int i = 0; i < editor->GetPageCount() && n < 0; ++i)
    if (editor->GetPage(i) && strcasecmp(editor->GetPage(i)->GetCaption().GetString(), a[0].c_str()) == 0) n = i;
  if (n < 0) return "el editor no tiene la página " + a[0];
  CRect rc;
  if (!pestanas || !pestanas->GetItemRect(n, &rc)) return "el editor no muestra la pestaña " + a[0];
  // On the tab's beginning: the last tab may run under the tab bar's scroll arrows.
  orv::input::Click(pestanas->GetSafeHwnd(), CPoint(rc.left + std::min<int>(10, rc.Width() / 2), rc.CenterPoint().y));
  orv::input::Settle();
  Asentar();
  if (editor->GetActiveIndex() != n) return "la pulsación no mostró la página " + a[0];
  return {};
}

std::string AccionProperty(Contexto&, const std::vector<std::string>& a) {
  if (a.size() != 2 || (a[1] != "0" && a[1] != "1")) return "uso: property ETIQUETA 0|1";
  CAnfitrionGraficos* anfitrion = CMultiGraphView::GetAnfitrion();
  CEditorPropiedades* editor = anfitrion ? anfitrion->GetEditorPropiedades() : nullptr;
  if (!editor || !editor->GetSafeHwnd() || !editor->IsWindowVisible()) return "no hay editor de propiedades abierto";
  CWnd* interruptor = nullptr;
  for (int i = 0; i < editor->GetNumeroFilas() && !interruptor; ++i) {
    const st_Atributo* fila = editor->FilaTrabajo(i);
    if (!fila || fila->nTipo != 11 || strcasecmp(fila->strEtiqueta.GetString(), a[0].c_str()) != 0) continue;
    interruptor = editor->GetControlFila(i);
    if (!interruptor || !interruptor->GetSafeHwnd() || !interruptor->IsWindowVisible())
      return "la página mostrada no tiene el interruptor " + a[0];
  }
  if (!interruptor) return "el editor no tiene el interruptor " + a[0];
  const HWND hwnd = interruptor->GetSafeHwnd();
  const bool quiere = a[1] == "1";
  if ((::SendMessage(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) != quiere) {
    orv::input::Click(hwnd);
    orv::input::Settle();
    Asentar();
  }
  if ((::SendMessage(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) != quiere)
    return "la pulsación no cambió el interruptor " + a[0];
  return {};
}

std::string AccionRepresentation(Contexto& ctx, const std::vector<std::string>& a) {
  long long tipo = -1;
  if (a.size() != 1 || !Entero(a[0], tipo) || tipo < 0 || tipo > 11) return "uso: representation TIPO (0-11)";
  Hoja h;
  if (std::string motivo = BuscarHoja(ctx, h); !motivo.empty()) return motivo;
  if (!h.vista->GetObjectRepFDS()) return "el gráfico no tiene ninguna serie";
  h.vista->SetTipoRepresentacionFDS(static_cast<int>(tipo));
  Asentar();
  // An object keeps its own representation when it cannot draw the one asked for: the picture then
  // shows what the program does, and the line says so.
  if (const int tiene = h.vista->GetTipoRepObjeto(); tiene != tipo)
    std::fprintf(stderr, "appshot: línea %d: la serie conserva la representación %d en lugar de %lld\n",
                 ctx.lineaActual, tiene, tipo);
  return {};
}

std::string AccionInspector(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return "uso: inspector on|off";
  Hoja h;
  if (std::string motivo = BuscarHoja(ctx, h); !motivo.empty()) return motivo;
  CToolString* ventana = h.motor->GetToolInspector();
  if (!ventana || !ventana->GetSafeHwnd()) return "el programa no tiene la ventana del inspector";
  h.motor->SetInspectorVisible(a[0] == "on" ? TRUE : FALSE);
  Asentar();
  return {};
}

std::string AccionPane(Contexto& ctx, const std::vector<std::string>& a) {
  long long n = -1;
  if (a.size() != 1 || !Entero(a[0], n) || n < 0) return "uso: pane INDICE";
  Hoja h;
  if (std::string motivo = BuscarHoja(ctx, h); !motivo.empty()) return motivo;
  CVentanaGrafico* v = h.motor->GetVentana(static_cast<int>(n));
  if (!v) return "el gráfico no tiene el panel " + a[0];
  // The caption line's free middle, away from its texts and buttons.
  const CRect caption = v->GetRectCaption();
  CPoint p(caption.left + caption.Width() * 3 / 4, caption.top + caption.Height() / 2);
  if (v->BotonEnPunto(p) != BOTON_NINGUNO) return "la línea de título del panel " + a[0] + " no tiene sitio libre";
  orv::input::Click(h.vista->GetSafeHwnd(), p);
  orv::input::Settle();
  Asentar();
  if (h.motor->GetIdxVentanaActiva() != n) return "la pulsación no activó el panel " + a[0];
  return {};
}

const bool kRegistradas = [] {
  RegistrarAccion({"pane", false, AccionPane});
  RegistrarAccion({"add-study", false, AccionAddStudy});
  RegistrarAccion({"draw", false, AccionDraw});
  RegistrarAccion({"click", false, AccionClick});
  RegistrarAccion({"click-object", false, AccionClickObject});
  RegistrarAccion({"move", false, AccionMove});
  RegistrarAccion({"page", false, AccionPage});
  RegistrarAccion({"property", false, AccionProperty});
  RegistrarAccion({"representation", false, AccionRepresentation});
  RegistrarAccion({"inspector", false, AccionInspector});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
