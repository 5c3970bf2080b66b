// The actions of appshot for the results panels of the active sheet (commands 24680, 24697 and
// 24398 make them):
//
//   wait-explorer [MS]     runs the program (as a user waits) until the panel's explorer has
//   wait-optimizer [MS]    scanned its symbols, or the optimizer has run every combination, and the
//                          grid holds every row it posted; fails after MS milliseconds (60000 by
//                          default) or when the sheet has no such panel
//   check-explorer FILE [TÍTULO>VALOR]
//                          writes the panel's rows into FILE of the output folder (a line a row,
//                          the cells separated by tabs, the column titles first) and compares every
//                          symbol the explorer scanned with its row calculated directly: the
//                          symbol's series requested through the chart's data-source manager in the
//                          explorer's compression, each column's indicator (its catalog id and
//                          parameters) requested on it, and the close, the change in % against the
//                          bar before and the indicators read at the symbol's last bar, with the
//                          symbol's decimals for the close and two for the rest; the grid's rows
//                          must be, in order, the symbols that meet the condition, and with a
//                          condition of a column against a value, each symbol listed must meet it
//                          and each left out must not; fails with the first that differs
#include "base/fields.h"
#include "chartbase/tablaev.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview.h"
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "symbols/simbolos.h"
#include "yrbcore/variable.h"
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
    return p.GetExplorer() == nullptr || !p.GetExplorer()->EnVivo();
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

// A column's parameters as the data-source manager takes them (a value array, lower bound 1).
SAFEARRAY* Valores(const CString& parametros) {
  std::vector<double> v;
  int inicio = 0;
  for (int i = 0; i <= parametros.GetLength(); ++i) {
    if (i < parametros.GetLength() && parametros[i] != ',') continue;
    CString p = parametros.Mid(inicio, i - inicio);
    if (!p.Trim().IsEmpty()) v.push_back(orv::AtoF(p.GetString()));
    inicio = i + 1;
  }
  if (v.empty()) return nullptr;
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 1, static_cast<ULONG>(v.size()));
  for (LONG k = 0; sa != nullptr && k < static_cast<LONG>(v.size()); ++k) {
    LONG pos = k + 1;
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = v[static_cast<std::size_t>(k)];
    SafeArrayPutElement(sa, &pos, &x);
  }
  return sa;
}

// The cells of a symbol's row calculated directly: its series requested through the chart's
// data-source manager in the explorer's compression, each column's indicator (its catalog id and
// parameters) requested on it and read at the symbol's last bar; and the columns' values.
std::vector<CString> FilaDirecta(CAdministradorGrafico& motor, const tagSIMBOLO& s, const CDefinicionExplorer& d,
                                 std::vector<double>& valores) {
  CAdmFuentesAbstract& adm = *motor.GetAdmFuentes();
  std::vector<CString> fila{orv::GetTextField(s.Codigo), orv::GetTextField(s.Nombre), CString(), CString()};
  fila.resize(4 + d.columnas.size());
  valores.assign(d.columnas.size(), YRB_SIN_VALOR);
  const bool conSeries = motor.GetNumDatasGraficos() > 0;
  COleVariant mercado(orv::GetTextField(s.Mercado)), codigo(orv::GetTextField(s.Codigo)),
      vendor(orv::GetTextField(s.DataVendor));
  const int p = adm.SolicitarFuente(mercado, codigo, conSeries ? motor.GetCompresionEV() : 1,
                                    conSeries ? motor.GetTipoCompresionEV() : COMPRESION_DIAS, COleDateTime(),
                                    COleDateTime(), vendor, -1, SERVIDOR_AUTOMATICO, FALSE);
  if (p < 0) return fila;
  CFuenteDatos* serie = adm.GetFuente(p);
  serie->SetEspacioVirtual(nullptr);
  const long barra = serie->GetTotalDatos(0) - 1;
  const int decimales = s.Decimales >= 0 && s.Decimales <= 10 ? s.Decimales : 2;
  if (barra >= 0) {
    const double ultimo = adm.GetCierre(barra, p);
    fila[2] = Cifra(ultimo, decimales);
    if (barra > 0) {
      const double anterior = adm.GetCierre(barra - 1, p);
      if (EsValor(ultimo) && EsValor(anterior) && anterior != 0.0) fila[3] = Cifra(ultimo / anterior * 100.0 - 100.0, 2);
    }
  }
  for (std::size_t c = 0; c < d.columnas.size(); ++c) {
    const long id = BuscarIndicadorExplorer(motor.GetAdmCatalogo(), d.columnas[c].indicador);
    SAFEARRAY* sa = Valores(d.columnas[c].parametros);
    const int i = id > 0 ? adm.SolicitarIndicador(static_cast<int>(id) * 1000, p, p, sa != nullptr ? &sa : nullptr) : -1;
    if (sa != nullptr) SafeArrayDestroy(sa);
    CFuenteDatos* calculo = i >= 0 ? adm.GetFuente(i) : nullptr;
    if (calculo == nullptr || barra < 0) continue;
    calculo->SetEspacioVirtual(nullptr);
    calculo->PreCalcular(0, barra, YRB_MODO_TOTAL);
    valores[c] = calculo->GetDatos(static_cast<int>(barra), CAMPO_CIERRE, d.columnas[c].nLinea - 1).GetDouble();
    fila[4 + c] = Cifra(valores[c], 2);
  }
  adm.LiberarFuente(p);
  return fila;
}

std::string AccionCheckExplorer(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() != 1 && a.size() != 2) return "uso: check-explorer ARCHIVO [TÍTULO>VALOR|TÍTULO<VALOR]";
  CAdministradorGrafico* motor = nullptr;
  COGExplorer* panel = nullptr;
  if (std::string motivo = BuscarPanel(ctx, motor, panel); !motivo.empty()) return motivo;
  CExplorer& explorer = *panel->GetExplorer();
  if (!explorer.EnVivo()) return "el explorer no ha terminado de explorar (falta wait-explorer)";
  const CDefinicionExplorer& d = explorer.GetEstado().definicion;
  // The condition to check, a column against a value.
  int columna = -1;
  char signo = 0;
  double umbral = 0;
  if (a.size() == 2) {
    const std::size_t s = a[1].find_first_of("<>");
    if (s == std::string::npos) return "la condición es TÍTULO>VALOR o TÍTULO<VALOR: " + a[1];
    signo = a[1][s];
    umbral = orv::AtoF(a[1].c_str() + s + 1);
    for (std::size_t c = 0; c < d.columnas.size(); ++c)
      if (d.columnas[c].titulo.CompareNoCase(a[1].substr(0, s).c_str()) == 0) columna = static_cast<int>(c);
    if (columna < 0) return "el explorer no tiene la columna " + a[1].substr(0, s);
  }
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
  std::vector<std::vector<CString>> listadas;
  for (int r = 0; r < g.GetNumberRows(); ++r) {
    std::vector<CString> celdas;
    for (int c = 0; c < nCols; ++c) celdas.emplace_back(g.QuickGetText(c, r));
    archivo << linea(celdas) << '\n';
    listadas.push_back(celdas);
  }
  // Every symbol scanned against its direct calculation; the listed ones, in order, are those
  // that meet the condition.
  std::shared_ptr<CAdmSimbolos> simbolos = motor->GetAdmSimbolos();
  std::vector<std::vector<CString>> esperadas;
  int conValores = 0;
  for (const CExplorer::tagRESULTADO& r : explorer.GetResultados()) {
    const tagSIMBOLO* s = simbolos ? simbolos->GetItemFromName(r.codigo) : nullptr;
    if (!s) return "el símbolo " + std::string(r.codigo.View()) + " no está en la tabla de símbolos";
    std::vector<double> valores;
    const std::vector<CString> directa = FilaDirecta(*motor, *s, d, valores);
    if (r.celdas != directa)
      return "«" + linea(r.celdas) + "» y calculada aparte «" + linea(directa) + "» (" +
             std::string(explorer.GetInfo().View()) + ")";
    if (columna >= 0 && EsValor(valores[static_cast<std::size_t>(columna)])) {
      const double v = valores[static_cast<std::size_t>(columna)];
      const bool cumple = signo == '>' ? v > umbral : v < umbral;
      if (cumple != r.bCumple)
        return std::string(r.codigo.View()) + (r.bCumple ? " se lista y no cumple " : " cumple y no se lista ") + a[1];
    }
    if (r.bCumple) esperadas.push_back(r.celdas);
    if (d.columnas.size() > 0 && !directa[4].IsEmpty()) ++conValores;
  }
  if (listadas != esperadas)
    return "la rejilla lista " + std::to_string(listadas.size()) + " símbolos y cumplen " + std::to_string(esperadas.size());
  if (!d.columnas.empty() && conValores == 0) return "ningún símbolo tiene valor del indicador";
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
