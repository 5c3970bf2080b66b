/*
 * Keeps one registered creator of statistics calculators with its table of result items, and uses
 * them to turn a list of closed trades into named texts. CalcularResultados copies the
 * registration, feeds the trades to a temporary CSistema that holds a new calculator, runs it and
 * reads one value for each item. The registration is shared by the whole process and is read and
 * changed under its mutex; RegistrarEstadistica has to come first, or the answer is FALSE.
 */
#include "systemsengine/resultadosestadistica.h"

#include "systemsengine/sistema.h"
#include "utilkit/timelong.h"
#include "utilkit/timetext.h"

#include <mutex>

namespace {

struct Registro {
  std::mutex mutex;
  CreadorEstadistica creador;
  std::vector<tagRESULTADO_ESTADISTICA> resultados;
};

Registro& ElRegistro() {
  static Registro r;
  return r;
}

}  // namespace

void RegistrarEstadistica(CreadorEstadistica creador, std::vector<tagRESULTADO_ESTADISTICA> resultados) {
  Registro& r = ElRegistro();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.creador = std::move(creador);
  // Without a creator the items passed in are dropped, so the table is not left filled with
  // nothing to compute it.
  r.resultados = r.creador ? std::move(resultados) : std::vector<tagRESULTADO_ESTADISTICA>{};
}

BOOL HayEstadisticaRegistrada() {
  Registro& r = ElRegistro();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.creador ? TRUE : FALSE;
}

std::vector<tagRESULTADO_ESTADISTICA> GetResultadosEstadistica() {
  Registro& r = ElRegistro();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.resultados;
}

CString TextoValorEstadistica(double dValor, BOOL bEntero, int nEntero, int nDecimales) {
  CString s;
  // Counts and dates as they are; amounts with two decimals as the program shows numbers.
  if (bEntero) s.Format("%d", nEntero);
  else if (nDecimales > 2) s = PonPuntos(dValor, 2, nDecimales);
  else s = PonPuntos(dValor, 2);
  return s;
}

BOOL CalcularResultados(const std::vector<tagNEGOCIO>& negocios, std::vector<tagVALOR_ESTADISTICA>& valores) {
  valores.clear();
  CreadorEstadistica creador;
  std::vector<tagRESULTADO_ESTADISTICA> resultados;
  {
    // Both are copied and the mutex released before the creator runs, so a long calculation does
    // not block other callers and the creator may itself use the registry.
    Registro& r = ElRegistro();
    std::lock_guard<std::mutex> lock(r.mutex);
    creador = r.creador;
    resultados = r.resultados;
  }
  if (!creador) return FALSE;
  CFuenteDatos* estadistica = creador();
  if (estadistica == nullptr) return FALSE;
  // The system owns the calculator from here on.
  CSistema sistema(nullptr, 0, estadistica);
  for (const tagNEGOCIO& n : negocios) sistema.AgregarNegocioCerrado(n);
  sistema.CalcularEstadistica();
  valores.reserve(resultados.size());
  for (const tagRESULTADO_ESTADISTICA& item : resultados) {
    const st_variable v = estadistica->GetDatos(item.nId, item.nVariante, item.nIndice);
    const int entero = v.GetInt();
    valores.push_back({item.nombre, item.bFecha ? (entero > 0 ? CTimeLong::FnToFc(entero, '/') : CString())
                                                : TextoValorEstadistica(v.GetDouble(), item.bEntero, entero,
                                                                        item.nDecimales)});
  }
  return TRUE;
}
