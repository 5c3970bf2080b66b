// calc --project: a user project run as a chart runs it. The project is compiled into a scratch
// folder and registered in a scratch registry store; a scratch application directory holds the bar
// file as the price file of one symbol; the shipped catalog (with the project entered as the first
// user item) and a chart's data-source manager with the user-code factory make the item on those
// bars, and its worker thread calculates it.
#include "calc.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/exceptions.h"
#include "base/fields.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/admgraficoabstract.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "symbols/simbolos.h"
#include "systemsengine/sistema.h"
#include "utilkit/appdir.h"
#include "vbahost/compilacionvba.h"
#include "vbahost/fabricavba.h"
#include "vbahost/propietariovba.h"
#include "vbahost/threadbase.h"
#include "yrbcore/barcsv.h"

namespace {

namespace fs = std::filesystem;

// The symbol the bars are given to, and where its price files lie under Livaro/Datos.
constexpr const char* kCodigo = "010001CALC";
constexpr const char* kMercado = "0001";
constexpr const char* kCarpetaPrecios = "Livaro/Datos/01/0001/";

// The chart the manager serves: no price series shown, the compression of the bars; user code
// reaches the manager through it.
class CGraficoCalc : public CAdmGraficoAbstract {
public:
  explicit CGraficoCalc(bool intradia) : m_nTipo(intradia ? COMPRESION_MINUTOS : COMPRESION_DIAS) {}
  CYrbEV* GetEspacioVirtual() override { return &m_EV; }
  CAdmFuentesAbstract* GetAdmFuentes() override { return m_pAdm; }
  CYrbEV& EV() { return m_EV; }
  CAdmFuentesAbstract* m_pAdm = nullptr;
  int GetNumDatasGraficos() override { return 0; }
  int GetCompresionEV() override { return 1; }
  int GetTipoCompresionEV() override { return m_nTipo; }

private:
  CYrbEV m_EV;
  int m_nTipo;
};

// A folder of this run, removed with everything in it at the end.
class CCarpetaTemporal {
public:
  CCarpetaTemporal() {
    std::error_code ec;
    std::string plantilla = (fs::temp_directory_path(ec) / "calc-proyecto-XXXXXX").string();
    if (!ec && ::mkdtemp(plantilla.data()) != nullptr) m_Ruta = plantilla;
  }
  ~CCarpetaTemporal() {
    std::error_code ec;
    if (!m_Ruta.empty()) fs::remove_all(m_Ruta, ec);
  }
  const std::string& Ruta() const { return m_Ruta; }

private:
  std::string m_Ruta;
};

int Fallo(const std::string& texto) {
  std::fprintf(stderr, "calc: %s\n", texto.c_str());
  return 1;
}

void Numero(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::fwrite(buf, 1, static_cast<std::size_t>(r.ptr - buf), stdout);
}

// The closed trades as a trade file (systemsengine/negociocsv.h).
void ImprimirNegocios(const std::vector<tagNEGOCIO>& negocios) {
  std::printf("EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,Result1,Result2,"
              "EntryBar,ExitBar\n");
  auto hora = [](std::int32_t h) {
    if (h != 0) std::printf("%04d", h);
  };
  for (const tagNEGOCIO& n : negocios) {
    std::printf("%d,", n.FechaEntrada);
    hora(n.HoraEntrada);
    std::printf(",%d,", n.FechaSalida);
    hora(n.HoraSalida);
    std::printf(",%d,", n.Contratos);
    Numero(n.PrecioEntrada);
    std::fputc(',', stdout);
    Numero(n.PrecioSalida);
    std::printf(",%d", n.Lado == 1 ? 1 : 0);
    for (double r : n.Resultado) {
      std::fputc(',', stdout);
      Numero(r);
    }
    std::printf(",%d,%d\n", n.BarraEntrada, n.BarraSalida);
  }
}

// What user code failed with in the last event of the item's worker (idle once the answer is in),
// as ": <description> (<procedure>, línea <n>)"; empty when the worker kept no error.
std::string ErrorDelHilo(CFuenteDatos* item) {
  auto* propietario = dynamic_cast<CPropietarioVba*>(item);
  const CThreadBase* hilo = propietario != nullptr ? propietario->GetThread() : nullptr;
  if (hilo == nullptr || !hilo->m_Error) return {};
  const orv::vba::RuntimeError& e = *hilo->m_Error;
  std::string donde = e.procedure;
  if (e.line > 0) donde += (donde.empty() ? "" : ", ") + std::string("línea ") + std::to_string(e.line);
  return ": " + e.description + (donde.empty() ? "" : " (" + donde + ")");
}

}  // namespace

namespace orv {

int CalcularProyecto(const char* proyecto, const std::vector<double>& parametros, long linea, const char* fichero) {
  // The bars first: a file calc cannot read is refused as --id refuses it.
  CFuenteMemoria barras;
  tagERROR_BARRAS errorBarras;
  if (!LeerBarrasCSV(CString(fichero), barras, errorBarras))
    return Fallo(std::string(fichero) + ": " + static_cast<const char*>(errorBarras.mensaje));
  const bool intradia = barras.EsIntradia();

  CCarpetaTemporal temporal;
  if (temporal.Ruta().empty()) return Fallo("no se puede crear una carpeta temporal");
  // The registry store and the application directory of this run.
  ::setenv("XDG_CONFIG_HOME", (temporal.Ruta() + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (temporal.Ruta() + "/data").c_str(), 1);
  const std::string aplicacion(GetAppDirectory().View());
  std::error_code ec;
  fs::create_directories(aplicacion + kCarpetaPrecios, ec);
  fs::create_directories(temporal.Ruta() + "/lib", ec);
  fs::copy_file(fichero, aplicacion + kCarpetaPrecios + kCodigo + (intradia ? ".min" : ".fd"), ec);
  if (ec) return Fallo(std::string("no se puede copiar ") + fichero + ": " + ec.message());

  tagPROYECTO_COMPILADO compilado;
  CString error;
  if (!CompilarProyectoVba(CString(proyecto), CString((temporal.Ruta() + "/lib").c_str()), compilado, error)) {
    const std::string texto(error.View());
    return Fallo(texto.starts_with(proyecto) ? texto : std::string(proyecto) + ": " + texto);
  }
  if (compilado.nTipo != 0 && compilado.nTipo != 1)
    return Fallo(std::string(proyecto) + ": el proyecto " + std::string(compilado.nombre.View()) +
                 (compilado.nTipo == 2 ? " es un estudio" : " es una macro de tabla") +
                 "; calc solo calcula indicadores y sistemas");
  if (compilado.nTipo == 0 && linea >= 0) {
    std::fprintf(stderr, "calc: %s es un sistema: --line solo vale para indicadores\n",
                 static_cast<const char*>(compilado.nombre));
    return 2;
  }

  // The shipped catalog, with the project as its first user item.
  CAdmCatalogo catalogo;
  const std::string datos = ApplicationDataSource();
  if (!datos.empty()) {
    try {
      catalogo.Load(CString((datos + "Datos/General/Catalogo.dat").c_str()));
    } catch (CArchiveException* e) {
      orv::ExceptionPtr liberar(e);
    }
  }
  long id = ITEM_PRIMER_ID_USUARIO;
  while (catalogo.GetItemFromId(id) != nullptr) ++id;
  if (AnadirItemUsuario(catalogo, id, compilado, parametros) != 1)
    return Fallo("no se puede añadir " + std::string(compilado.nombre.View()) + " al catálogo");

  auto simbolos = std::make_shared<CAdmSimbolos>();
  tagSIMBOLO simbolo{};
  orv::SetTextField(simbolo.Codigo, kCodigo);
  orv::SetTextField(simbolo.Mercado, kMercado);
  orv::SetTextField(simbolo.Nombre, kCodigo);
  simbolo.Tipo = 'V';
  simbolos->Add(simbolo);

  // Debug.Print of the project, as the worker writes it.
  CRegistroDepuracion::Get().SetObservador([](const CRegistroDepuracion::tagLINEA& l) {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(l.texto));
  });
  CFabricaVba fabrica;
  SetFabricaUsuario(&fabrica);
  CGraficoCalc grafico(intradia);
  int resultado = 1;
  {
    CAdmFuentes adm(simbolos, &catalogo, &grafico);
    grafico.m_pAdm = &adm;
    adm.Abrir();
    VARIANT codigo;
    VariantInit(&codigo);
    codigo.vt = VT_BSTR;
    codigo.bstrVal = orv::BstrFromUtf8(kCodigo);
    const int precios = adm.SolicitarFuenteClave(codigo, 1, intradia ? COMPRESION_MINUTOS : COMPRESION_DIAS,
                                                 COleDateTime(), COleDateTime(), -1, SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&codigo);
    CFuenteDatos* serie = adm.GetFuente(precios);
    if (serie != nullptr) grafico.EV().AnadirFuente(serie);  // the chart's calendar: the bars of the series
    const int entrada = serie != nullptr ? adm.SolicitarIndicador(static_cast<int>(id * 1000), precios, -1, nullptr) : -1;
    CFuenteDatos* item = entrada >= 0 ? adm.GetFuente(entrada) : nullptr;
    if (serie == nullptr) {
      resultado = Fallo(std::string("no se pueden cargar las barras de ") + fichero);
    } else if (item == nullptr) {
      resultado = Fallo("no se pudo poner en marcha " + std::string(compilado.progId.View()));
    } else {
      const int total = serie->GetTotalDatos(0);
      adm.CalcularFuente(entrada, 0, total - 1, YRB_MODO_TOTAL);
      if (item->GetValida() == 0) {
        resultado = Fallo("el cálculo de " + std::string(compilado.progId.View()) + " falló" + ErrorDelHilo(item));
      } else if (compilado.nTipo == 1) {
        const int lineas = std::max(item->GetTotalLineas(), 1);  // an indicator has at least its first line
        if (linea >= lineas) {
          std::fprintf(stderr, "calc: %s tiene %d líneas\n", static_cast<const char*>(compilado.nombre), lineas);
          resultado = 2;
        } else {
          const int desde = linea >= 0 ? static_cast<int>(linea) : 0;
          const int hasta = linea >= 0 ? static_cast<int>(linea) : lineas - 1;
          resultado = ImprimirFilas(*serie, *item, total, std::min(total, item->GetTotalDatos(0)), desde, hasta, intradia);
        }
      } else if (auto* sistema = dynamic_cast<CSistema*>(item)) {
        const CArray<tagNEGOCIO>& todos = sistema->GetArrayNegocios();
        std::vector<tagNEGOCIO> cerrados;
        for (int i = 0; i < sistema->GetTotalNegociosCerrados(); ++i) cerrados.push_back(todos[i]);
        ImprimirNegocios(cerrados);
        std::printf("\n");
        resultado = ImprimirEstadisticaNegocios(cerrados, YRB_MODO_TOTAL, {});
      } else {
        resultado = Fallo(std::string(compilado.progId.View()) + " no es un sistema");
      }
    }
    adm.Cerrar();
    grafico.m_pAdm = nullptr;
  }
  SetFabricaUsuario(nullptr);
  CRegistroDepuracion::Get().SetObservador({});
  std::fflush(stdout);
  return resultado;
}

}  // namespace orv
