// calc --trades: the statistics of a trade file (see systemsengine/negociocsv.h for its form),
// printed as CSV, one row per result item: Id, Variant (of a triple or of the histogram), Index (of
// the histogram entry) and Value.
#include "calc.h"
#include "statistics/estadistica.h"
#include "systemsengine/negociocsv.h"
#include "systemsengine/sistema.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace {

// The caller picks the member to read: `i` when `entero` is set, `d` otherwise. Reals go through
// to_chars, whose shortest form reads back as the same double and does not depend on the locale;
// 64 characters are enough for any double.
void Valor(const st_variable& v, bool entero) {
  if (entero) {
    std::printf("%d\n", v.i);
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v.d);
  std::fwrite(buf, 1, static_cast<std::size_t>(r.ptr - buf), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

namespace orv {

int ImprimirEstadistica(const char* fichero, YrbModoEx modo, const std::vector<double>& parametros) {
  std::vector<tagNEGOCIO> negocios;
  tagERROR_NEGOCIOS error;
  if (!LeerNegociosCSV(CString(fichero), negocios, error)) {
    std::fprintf(stderr, "calc: %s: %s\n", fichero, static_cast<const char*>(error.mensaje));
    return 1;
  }
  return ImprimirEstadisticaNegocios(negocios, modo, parametros);
}

// The trades go into a system, whose statistics run once over all of them.
int ImprimirEstadisticaNegocios(const std::vector<tagNEGOCIO>& negocios, YrbModoEx modo,
                                const std::vector<double>& parametros) {
  // Checked before anything is built, because the settings are later copied into an array of
  // three.
  if (parametros.size() > 3) {
    std::fprintf(stderr, "calc: Estadistica tiene 3 parámetros, se dieron %zu\n", parametros.size());
    return 2;
  }
  auto* estadistica = new CEstadistica(nullptr, 0);
  CSistema sistema(nullptr, 0, estadistica);
  for (const tagNEGOCIO& n : negocios) sistema.AgregarNegocioCerrado(n);
  if (!parametros.empty()) {
    // The array starts from the current settings, so a shorter list replaces only its leading
    // entries: {5} changes Broc and keeps the other two as they were.
    st_variable valores[3] = {st_variable(estadistica->GetBroc()), st_variable(estadistica->GetCapitalInicial()),
                              st_variable(estadistica->GetGarantiaContrato())};
    for (std::size_t i = 0; i < parametros.size(); ++i) valores[i] = st_variable(parametros[i]);
    estadistica->ModificarParametros(valores);
  }
  // Runs after the trades and settings are in place; the rows below read its results through
  // GetDatos.
  estadistica->Calcular(-1, -2, modo);

  std::printf("Id,Variant,Index,Value\n");
  // The result class of an id decides the shape of its rows; an id of class RESULTADO_NINGUNO
  // prints nothing.
  for (int id = 200; id <= 265; ++id) {
    switch (CEstadistica::GetClaseResultado(id)) {
      case CEstadistica::RESULTADO_ENTERO:
        std::printf("%d,,,", id);
        Valor(estadistica->GetDatos(id, CEstadistica::VARIANTE_0, 0), true);
        break;
      case CEstadistica::RESULTADO_REAL:
        std::printf("%d,,,", id);
        Valor(estadistica->GetDatos(id, CEstadistica::VARIANTE_0, 0), false);
        break;
      case CEstadistica::RESULTADO_TERNA:
        for (int v = CEstadistica::VARIANTE_0; v <= CEstadistica::VARIANTE_2; ++v) {
          // Index stays empty for a triple: variant 1 of id N starts "N,1,,".
          std::printf("%d,%d,,", id, v);
          Valor(estadistica->GetDatos(id, v, 0), false);
        }
        break;
      case CEstadistica::RESULTADO_HISTOGRAMA:
        // The entry is the outer loop, so the three variants of one entry stand on consecutive
        // rows.
        for (int j = 0; j < CEstadistica::ENTRADAS_HISTOGRAMA; ++j)
          for (int v = CEstadistica::VARIANTE_0; v <= CEstadistica::VARIANTE_2; ++v) {
            std::printf("%d,%d,%d,", id, v, j);
            // Within the histogram only variant 0 is an integer; the other two are read as reals.
            Valor(estadistica->GetDatos(id, v, j), v == CEstadistica::VARIANTE_0);
          }
        break;
      case CEstadistica::RESULTADO_NINGUNO:
        break;
    }
  }
  // The stream's error flag stays set once a write fails, so one test here covers the earlier rows
  // too.
  return std::ferror(stdout) ? 1 : 0;
}

}  // namespace orv
