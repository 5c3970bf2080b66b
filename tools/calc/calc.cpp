// calc --id TYPE_ID [--param VALUE ...] [--line N] [--symbol CODE] [--second FILE2.csv] FILE.csv
// calc --trades [--mode 2048|4096|8192] [--param VALUE ...] TRADES.csv
// calc --project FILE.vba [--param VALUE ...] [--line N] FILE.csv
//
// Runs the built-in calculation of a type id over a bar file (Date,Time,Open,High,Low,Close,Volume,
// OpenInterest) and prints its output lines as CSV, one row per bar: Date, Time (empty for end-of-
// day bars) and each line, or only line N; an empty field where a bar has no value. --param values
// stand in the order of the class's parameter array; the class's defaults fill the rest.
//
// --trades reads a trade file (EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,
// Side,Result0,Result1,Result2,EntryBar,ExitBar; see systemsengine/negociocsv.h) and prints every
// result item of the trading-system statistics over all of its trades, in the given mode (4096
// when none: the first trade is the reference), one row per item: Id,Variant,Index,Value. --param
// values are the settings Broc, CapitalInicial and GarantiaContrato.
//
// --project compiles a user project file into a scratch folder, registers it in a scratch registry
// store and enters it in a scratch catalog (the first user id, 10000, over the shipped catalog) with
// the source parameter and one parameter per --param value, in the order of its declarations (user
// code reads them as ParamList(1), ...: every declaration needs a value). A chart's data-source
// manager then makes the item on the bars of FILE.csv and runs a whole calculation through the
// wrapper of its kind on its worker thread. An indicator prints as --id does; a trading system
// prints its closed trades as a trade file, one empty line, and their statistics as --trades
// prints them (mode 4096). The project's Debug.Print lines go to the standard error. A study or
// table project, a compile error or a failed run: a Spanish line on the standard error, status 1.
//
// The market-breadth classes (ids 60 to 76) read a breadth file, recognised by its header line
// Date,Time,Advances,Declines,UpVolume,DownVolume: advancing and declining issues (or new highs and
// new lows) and the volume of each, an empty field being a bar without that value (barcsv.h).
//
// A class built with the chart's symbol record (the annualised volatility) takes the record of
// --symbol CODE from the shipped symbol file, Datos/General/Simbolos.dat of the data folder (the
// project's data/, or the folder ORV_DATA_DIR names). The bars are the symbol's at the compression
// of the file: minutes for intraday bars, days for end-of-day bars.
//
// A two-source class compares FILE.csv (provider 0) with FILE2.csv (provider 1), both on the
// merged calendar of the two files, as a full recalculation; its rows are the bars of the file that
// indexes its lines.
#include "calc.h"

#include "base/exceptions.h"
#include "symbols/simbolos.h"
#include "utilkit/appdir.h"
#include "yrbcore/barcsv.h"
#include "yrbcore/calculo.h"
#include "yrbcore/tipos.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orv {
void RegistrarLibreriasCalc();
}

namespace {

int Uso(const char* error) {
  if (error != nullptr) std::fprintf(stderr, "calc: %s\n", error);
  std::fprintf(stderr, "uso: calc --id TYPE_ID [--param VALUE ...] [--line N] [--symbol CODE] [--second FILE2.csv] FILE.csv\n");
  std::fprintf(stderr, "     calc --trades [--mode 2048|4096|8192] [--param VALUE ...] TRADES.csv\n");
  std::fprintf(stderr, "     calc --project FILE.vba [--param VALUE ...] [--line N] FILE.csv\n");
  std::fprintf(stderr, "     FILE.csv: Date,Time,Open,High,Low,Close,Volume,OpenInterest, o para los indicadores de "
                       "amplitud de mercado Date,Time,Advances,Declines,UpVolume,DownVolume\n");
  return 2;
}

// The record of a symbol code in the shipped symbol file; false, said on stderr, when there is none.
bool BuscarSimbolo(const std::string& codigo, tagSIMBOLO& simbolo) {
  const std::string datos = orv::ApplicationDataSource();
  if (datos.empty()) {
    std::fprintf(stderr, "calc: no se encuentra la carpeta de datos (ORV_DATA_DIR)\n");
    return false;
  }
  const std::string ruta = datos + "Datos/General/Simbolos.dat";
  CAdmSimbolos simbolos;
  bool leido = false;
  try {
    leido = simbolos.Load(CString(ruta)) != 0;
  } catch (CArchiveException* e) {
    orv::ExceptionPtr liberar(e);
  }
  if (!leido) {
    std::fprintf(stderr, "calc: no se pueden leer los símbolos de %s\n", ruta.c_str());
    return false;
  }
  const tagSIMBOLO* encontrado = simbolos.GetItemFromName(CString(codigo));
  if (encontrado == nullptr) {
    std::fprintf(stderr, "calc: el símbolo «%s» no está en %s\n", codigo.c_str(), ruta.c_str());
    return false;
  }
  simbolo = *encontrado;
  return true;
}

bool Numero(const char* texto, double& valor) {
  const char* fin = texto + std::strlen(texto);
  if (*texto == '+') ++texto;
  auto r = std::from_chars(texto, fin, valor);
  return r.ec == std::errc() && r.ptr == fin;
}

bool Entero(const char* texto, long& valor) {
  double d = 0;
  if (!Numero(texto, d) || d != static_cast<double>(static_cast<long>(d))) return false;
  valor = static_cast<long>(d);
  return true;
}

void Imprimir(double v) {
  if (EsSinValor(v)) return;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::fwrite(buf, 1, static_cast<std::size_t>(r.ptr - buf), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  long id = -1, linea = -1, modo = YRB_MODO_TOTAL;
  bool negocios = false, conModo = false;
  std::vector<double> parametros;
  const char* fichero = nullptr;
  const char* codigo = nullptr;
  const char* segundo = nullptr;
  const char* proyecto = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool conValor = i + 1 < argc;
    if (a == "--id") {
      if (!conValor || !Entero(argv[++i], id)) return Uso("--id espera un número de tipo");
    } else if (a == "--param") {
      double v = 0;
      if (!conValor || !Numero(argv[++i], v)) return Uso("--param espera un número");
      parametros.push_back(v);
    } else if (a == "--line") {
      if (!conValor || !Entero(argv[++i], linea) || linea < 0) return Uso("--line espera un número de línea");
    } else if (a == "--trades") {
      negocios = true;
    } else if (a == "--mode") {
      conModo = true;
      if (!conValor || !Entero(argv[++i], modo) ||
          (modo != YRB_MODO_NORMAL && modo != YRB_MODO_TOTAL && modo != YRB_MODO_RANGO))
        return Uso("--mode espera 2048, 4096 o 8192");
    } else if (a == "--symbol") {
      if (!conValor || *argv[i + 1] == '\0') return Uso("--symbol espera el código de un símbolo");
      codigo = argv[++i];
    } else if (a == "--second") {
      if (!conValor) return Uso("--second espera un fichero de barras");
      segundo = argv[++i];
    } else if (a == "--project") {
      if (!conValor || *argv[i + 1] == '\0') return Uso("--project espera un fichero de proyecto .vba");
      proyecto = argv[++i];
    } else if (a == "--help" || a == "-h") {
      return Uso(nullptr);
    } else if (!a.empty() && a[0] == '-') {
      return Uso(("opción desconocida " + a).c_str());
    } else if (fichero == nullptr) {
      fichero = argv[i];
    } else {
      return Uso("sobra un argumento");
    }
  }
  if (proyecto != nullptr) {
    if (negocios || conModo || id >= 0 || codigo != nullptr || segundo != nullptr)
      return Uso("--project no lleva --id, --trades, --mode, --symbol ni --second");
    if (fichero == nullptr) return Uso("falta el fichero de barras");
    return orv::CalcularProyecto(proyecto, parametros, linea, fichero);
  }
  if (negocios) {
    if (id >= 0 || linea >= 0 || codigo != nullptr || segundo != nullptr)
      return Uso("--trades no lleva --id, --line, --symbol ni --second");
    if (fichero == nullptr) return Uso("falta el fichero de negocios");
    return orv::ImprimirEstadistica(fichero, static_cast<YrbModoEx>(modo), parametros);
  }
  if (id < 0) return Uso("falta --id");
  if (fichero == nullptr) return Uso("falta el fichero de barras");

  orv::RegistrarLibreriasCalc();
  const tagTIPO_CALCULO* tipo = BuscarTipoCalculo(id);
  if (tipo == nullptr) {
    std::fprintf(stderr, "calc: el tipo %ld no corresponde a ningún cálculo\n", id);
    return 2;
  }
  const bool dosFuentes = tipo->nConstruccion == CONSTRUCCION_PROVEEDORES;
  if (dosFuentes != (segundo != nullptr)) {
    std::fprintf(stderr, dosFuentes ? "calc: %s (%ld) compara dos ficheros de barras: falta --second\n"
                                    : "calc: %s (%ld) no se calcula sobre dos ficheros de barras (--second)\n",
                 tipo->pszNombre, id);
    return 2;
  }
  if (!dosFuentes && tipo->nConstruccion != CONSTRUCCION_FUENTE && tipo->nConstruccion != CONSTRUCCION_SIMBOLO) {
    std::fprintf(stderr, "calc: %s (%ld) no se calcula sobre un solo fichero de barras\n", tipo->pszNombre, id);
    return 2;
  }
  if (tipo->nConstruccion == CONSTRUCCION_SIMBOLO && codigo == nullptr) {
    std::fprintf(stderr, "calc: %s (%ld) se construye con el registro del símbolo: falta --symbol CODE\n",
                 tipo->pszNombre, id);
    return 2;
  }
  if (!CalculoRegistrado(id)) {
    std::fprintf(stderr, "calc: %s (%ld) es de la biblioteca %s, que no está en esta compilación\n", tipo->pszNombre,
                 id, tipo->pszLibreria);
    return 2;
  }

  CFuenteMemoria precios, segunda;
  tagERROR_BARRAS error;
  for (const char* f : {fichero, segundo}) {
    if (f != nullptr && !LeerBarrasCSV(CString(f), f == fichero ? precios : segunda, error)) {
      std::fprintf(stderr, "calc: %s: %s\n", f, static_cast<const char*>(error.mensaje));
      return 1;
    }
  }

  tagSIMBOLO simbolo{};
  if (codigo != nullptr && !BuscarSimbolo(codigo, simbolo)) return 1;

  // Two sources: both on the chart, so both on the merged calendar.
  CYrbEV calendario;
  CArray<tagPROVEEDOR> proveedores{tagPROVEEDOR{&precios, 0}, tagPROVEEDOR{&segunda, 0}};
  tagCREAR_CALCULO args;
  args.pFuente = &precios;
  args.pSimbolo = codigo != nullptr ? &simbolo : nullptr;
  if (dosFuentes) {
    calendario.AnadirFuente(&precios);
    calendario.AnadirFuente(&segunda);
    precios.SetEspacioVirtual(&calendario);
    segunda.SetEspacioVirtual(&calendario);
    args.pProveedores = &proveedores;
  }
  std::unique_ptr<CFuenteDatos> calculo(CrearCalculo(id, args));
  if (!calculo) {
    std::fprintf(stderr, "calc: no se pudo crear %s\n", tipo->pszNombre);
    return 1;
  }
  const auto registrados = GetParametrosCalculo(id);
  if (parametros.size() > registrados.size()) {
    std::fprintf(stderr, "calc: %s tiene %zu parámetros, se dieron %zu\n", tipo->pszNombre, registrados.size(),
                 parametros.size());
    return 2;
  }
  if (!registrados.empty()) {
    std::vector<st_variable> array = ArmarParametrosCalculo(id, parametros);
    calculo->ModificarParametros(array.data());
  }

  const int total = dosFuentes ? std::max(precios.GetTotalDatos(0), segunda.GetTotalDatos(0)) : precios.GetTotalDatos(0);
  if (dosFuentes)
    calculo->Calcular(0, total - 1, YRB_MODO_TOTAL);
  else if (tipo->nRango == RANGO_SOLO_ULTIMA)
    calculo->Calcular(calculo->GetOffset(), -2, YRB_MODO_NORMAL);
  else
    calculo->Calcular(calculo->GetOffset(), total - 1, YRB_MODO_NORMAL);

  const int lineas = calculo->GetTotalLineas();
  if (linea >= lineas) {
    std::fprintf(stderr, "calc: %s tiene %d líneas\n", tipo->pszNombre, lineas);
    return 2;
  }
  const int desde = linea >= 0 ? static_cast<int>(linea) : 0;
  const int hasta = linea >= 0 ? static_cast<int>(linea) : lineas - 1;
  // The rows: the bars of the prices, or those of the file that indexes a two-source line.
  CFuenteDatos& filas = dosFuentes ? *calculo : static_cast<CFuenteDatos&>(precios);
  const bool intradia = precios.EsIntradia() || (dosFuentes && segunda.EsIntradia());
  return orv::ImprimirFilas(filas, *calculo, total, calculo->GetTotalDatos(0), desde, hasta, intradia);
}

namespace orv {

int ImprimirFilas(CFuenteDatos& filas, CFuenteDatos& calculo, int total, int calculadas, int desde, int hasta,
                  bool intradia) {
  std::printf("Date,Time");
  for (int l = desde; l <= hasta; ++l) std::printf(",Line%d", l);
  std::printf("\n");
  for (int b = 0; b < total; ++b) {
    std::printf("%d,", filas.GetDatos(b, CAMPO_FECHA, 0).i);
    if (intradia) std::printf("%04d", filas.GetDatos(b, CAMPO_HORA, 0).i);
    for (int l = desde; l <= hasta; ++l) {
      std::fputc(',', stdout);
      if (b < calculadas) Imprimir(calculo.GetDatos(b, 0, l).d);
    }
    std::fputc('\n', stdout);
  }
  return std::ferror(stdout) ? 1 : 0;
}

}  // namespace orv
