// The actions of appshot for the results panels of the active sheet (commands 24680 and 24398 make
// them):
//
//   wait-explorer [MS]     runs the program (as a user waits) until the panel's explorer has
//   wait-optimizer [MS]    scanned its market, or the optimizer has run every combination, and the
//                          grid holds every row it posted; fails after MS milliseconds (60000 by
//                          default) or when the sheet has no such panel
//   check-explorer FILE    writes the panel's rows into FILE of the output folder (a line a row,
//                          the cells separated by tabs, the column titles first) and compares each
//                          row with its symbol calculated directly: the symbol's series requested
//                          through the chart's data-source manager in the chart's compression, each
//                          indicator column's calculation (the chart's indicator of that name on
//                          its price series, with its parameters) requested on it, and the close,
//                          the change in % against the bar before and the indicators read at the
//                          last bar on or before the chart's last date, with the symbol's decimals
//                          for the close and two for the rest; fails with the first row that differs
#include "base/fields.h"
#include "chartbase/tablaev.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview.h"
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "figures2/ogexplorer.h"
#include "utilkit/timetext.h"
#include "figures2/ogoptimizer.h"
#include "grid/gridkit.h"
#include "guion.h"
#include "systemsengine/optimizador.h"
#include "yrbcore/parametros.h"

#include <chrono>
#include <fstream>

namespace orv::appshot {
namespace {

// The newest panel of type T on the active sheet, with its engine.
template <typename T>
std::string BuscarPanel(Contexto& ctx, CAdministradorGrafico*& motor, T*& panel) {
  CMultiGraphChildFrm* marco = MarcoActivo(ctx);
  CMultiGraphView* vista = marco ? marco->GetHojaActiva() : nullptr;
  motor = vista && vista->GetMotor() ? vista->GetMotor()->GetAdministrador() : nullptr;
  if (!motor) return "la ventana activa no es un gráfico";
  panel = nullptr;
  for (int i = 0; i < motor->GetNumeroVentanas(); ++i)
    if (CVentanaGrafico* v = motor->GetVentana(i))
      for (CObjetoGrafico* o : v->GetObjetos())
        if (auto* p = dynamic_cast<T*>(o)) panel = p;
  return {};
}

std::string BuscarPanel(Contexto& ctx, CAdministradorGrafico*& motor, COGExplorer*& panel) {
  if (std::string motivo = BuscarPanel<COGExplorer>(ctx, motor, panel); !motivo.empty()) return motivo;
  if (!panel || !panel->GetExplorer() || !panel->GetGrid()) return "la hoja activa no tiene panel del explorer";
  return {};
}

// Runs the program until the panel's worker has ended and its last blocks have reached the grid.
template <typename T, typename EnMarcha>
std::string EsperarPanel(Contexto& ctx, const std::vector<std::string>& a, const std::string& accion,
                         const std::string& quien, EnMarcha enMarcha) {
  long long ms = 60000;
  if (a.size() > 1 || (a.size() == 1 && (!Entero(a[0], ms) || ms <= 0))) return "uso: " + accion + " [MS]";
  CAdministradorGrafico* motor = nullptr;
  T* panel = nullptr;
  if (std::string motivo = BuscarPanel<T>(ctx, motor, panel); !motivo.empty()) return motivo;
  if (!panel || !panel->GetGridPanel()) return "la hoja activa no tiene panel del " + quien;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (enMarcha(*panel)) {
    if (std::chrono::steady_clock::now() > fin)
      return "el " + quien + " no terminó en " + std::to_string(ms) + " ms: " + std::string(panel->GetCaption().View());
    orv::guion::Esperar(20);
  }
  // The blocks the worker posted before it ended.
  Asentar();
  orv::guion::Esperar(100);
  if (panel->GetGridPanel()->GetNumberRows() == 0) return "el " + quien + " terminó sin filas";
  return {};
}

std::string AccionWaitExplorer(Contexto& ctx, const std::vector<std::string>& a) {
  return EsperarPanel<COGExplorer>(ctx, a, "wait-explorer", "explorer", [](COGExplorer& p) {
    return p.GetExplorer() != nullptr && p.GetExplorer()->EnMarcha();
  });
}

std::string AccionWaitOptimizer(Contexto& ctx, const std::vector<std::string>& a) {
  return EsperarPanel<COGOptimizer>(ctx, a, "wait-optimizer", "optimizador", [](COGOptimizer& p) {
    return p.GetOptimizer() != nullptr && p.GetOptimizer()->EnMarcha();
  });
}

CString Cifra(double v, int nDecimales) {
  CString t;
  if (EsValor(v)) t = PonPuntos(v, nDecimales);  // as the explorer's grid writes it
  return t;
}

// The chart's indicator of that name on its price series: its calculation id and parameters.
bool IndicadorDelGrafico(CAdmFuentesAbstract& adm, int nSerie, const CString& nombre, int& nId, CParametros& parametros) {
  CSingleLock bloqueo(adm.GetMutex(), TRUE);
  for (int i = 0; i < adm.GetNumFuentes(); ++i) {
    const tagENTRADA_FUENTE* e = adm.GetEntradaEnPosicion(i);
    if (!e || e->EnUso != 1 || e->Proveedor != nSerie || e->Clase != CLASE_INDICADOR || !e->Fuente) continue;
    if (e->Fuente->GetNombreFuente() != nombre) continue;
    nId = e->IdCalculo;
    if (CParametros* p = e->Fuente->GetParametros()) parametros.Copy(*p);
    return true;
  }
  return false;
}

// The cells of a symbol's row calculated directly (code and name from the symbol's record).
std::vector<CString> FilaDirecta(CAdministradorGrafico& motor, const tagSIMBOLO& s, const std::vector<CString>& titulos) {
  CAdmFuentesAbstract& adm = *motor.GetAdmFuentes();
  std::vector<CString> fila{orv::GetTextField(s.Codigo), orv::GetTextField(s.Nombre), CString(), CString()};
  fila.resize(titulos.size());
  CTableEVAbstract* eje = motor.GetTablaEV();
  const long nPos = eje->GetNumPosiciones();
  const long fecha = nPos > 0 ? eje->GetFecha(nPos - 1) : 0, hora = nPos > 0 ? eje->GetHora(nPos - 1) : 0;
  COleVariant mercado(orv::GetTextField(s.Mercado)), codigo(orv::GetTextField(s.Codigo)),
      vendor(orv::GetTextField(s.DataVendor));
  const int p = adm.SolicitarFuente(mercado, codigo, motor.GetCompresionEV(), motor.GetTipoCompresionEV(), COleDateTime(),
                                    COleDateTime(), vendor, -1, SERVIDOR_AUTOMATICO, TRUE);
  if (p < 0) return fila;
  CFuenteDatos* serie = adm.GetFuente(p);
  long barra = serie ? serie->GetTotalDatos(0) - 1 : -1;
  for (; barra >= 0; --barra) {
    const long f = static_cast<long>(adm.GetFecha(barra, p)), h = static_cast<long>(adm.GetHora(barra, p));
    if (f < fecha || (f == fecha && h <= hora)) break;
  }
  const int decimales = s.Decimales >= 0 && s.Decimales <= 10 ? s.Decimales : 2;
  if (barra >= 0) {
    const double ultimo = adm.GetCierre(barra, p);
    fila[2] = Cifra(ultimo, decimales);
    if (barra > 0) {
      const double anterior = adm.GetCierre(barra - 1, p);
      if (EsValor(ultimo) && EsValor(anterior) && anterior != 0.0) fila[3] = Cifra(ultimo / anterior * 100.0 - 100.0, 2);
    }
  }
  const int nSerie = motor.GetSerie(0) ? motor.GetSerie(0)->GetIDFuente() : -1;
  for (std::size_t c = 4; c < titulos.size(); ++c) {
    int nId = 0;
    CParametros parametros(1);
    if (!IndicadorDelGrafico(adm, nSerie, titulos[c], nId, parametros)) continue;
    const int i = adm.SolicitarIndicador(nId, p, p, nullptr);
    if (i < 0) continue;
    adm.SetParametrosFuente(i, &parametros);
    adm.CalcularFuente(i, 0, 0, YRB_MODO_TOTAL);
    if (barra >= 0) fila[c] = Cifra(adm.GetCierre(barra, i), 2);
  }
  adm.LiberarFuente(p);
  return fila;
}

std::string AccionCheckExplorer(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1) return "uso: check-explorer ARCHIVO";
  CAdministradorGrafico* motor = nullptr;
  COGExplorer* panel = nullptr;
  if (std::string motivo = BuscarPanel(ctx, motor, panel); !motivo.empty()) return motivo;
  if (panel->GetExplorer()->EnMarcha()) return "el explorer sigue explorando (falta wait-explorer)";
  CExplorerGrid& g = *panel->GetGrid();
  const int nCols = g.GetNumberCols();
  std::vector<CString> titulos;
  for (int c = 0; c < nCols; ++c) titulos.emplace_back(g.QuickGetText(c, -1));
  const auto linea = [](const std::vector<CString>& celdas) {
    std::string t;
    for (std::size_t c = 0; c < celdas.size(); ++c) t += (c ? "\t" : "") + std::string(celdas[c].View());
    return t;
  };
  const std::string ruta = RutaSalida(ctx, a[0]);
  std::ofstream archivo(ruta, std::ios::binary);
  if (!archivo) return "no se pudo escribir " + ruta;
  archivo << linea(titulos) << '\n';
  // The symbols of the market of the chart's first series, in the grid's order.
  CFuenteDatos* serie = motor->GetSerie(0);
  tagSIMBOLO* simbolo = serie ? serie->GetSimbolo(0) : nullptr;
  if (!simbolo) return "el gráfico no muestra ninguna serie de precios";
  std::vector<tagSIMBOLO> simbolos;
  motor->GetSimbolosMercado(orv::GetTextField(simbolo->Mercado), simbolos);
  if (static_cast<int>(simbolos.size()) != g.GetNumberRows())
    return "la rejilla tiene " + std::to_string(g.GetNumberRows()) + " filas y el mercado " +
           std::to_string(simbolos.size()) + " símbolos";
  std::string fallo;
  int conValores = 0;
  for (int r = 0; r < g.GetNumberRows(); ++r) {
    std::vector<CString> celdas;
    for (int c = 0; c < nCols; ++c) celdas.emplace_back(g.QuickGetText(c, r));
    archivo << linea(celdas) << '\n';
    const std::vector<CString> directa = FilaDirecta(*motor, simbolos[static_cast<std::size_t>(r)], titulos);
    if (nCols > 4 && !celdas[4].IsEmpty()) ++conValores;
    if (fallo.empty() && celdas != directa)
      fallo = "fila " + std::to_string(r) + ": «" + linea(celdas) + "» y calculada aparte «" + linea(directa) + "»";
  }
  if (!fallo.empty()) return fallo;
  if (nCols > 4 && conValores == 0) return "ninguna fila tiene valor del indicador";
  return {};
}

const bool kRegistradas = [] {
  RegistrarAccion({"wait-explorer", false, AccionWaitExplorer});
  RegistrarAccion({"check-explorer", false, AccionCheckExplorer});
  RegistrarAccion({"wait-optimizer", false, AccionWaitOptimizer});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
