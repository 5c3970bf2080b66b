// The scene of the data-source manager's tests: a scratch application directory with the price
// files of two symbols, a symbol database, a small catalog, a fake chart that records what travels
// up to it (registrations, database announcements) and stand-ins of the user-code wrappers that
// record how they are made, started, parameterised and calculated.
#pragma once

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/admgraficoabstract.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "statistics/estadistica.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/grafico_prueba.h"
#include "yrbcore/calculo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The quote-table macro as the stand-in factory makes it (the real one belongs to quote tables).
class CMacroTabla {
public:
  explicit CMacroTabla(std::string p) : progId(std::move(p)) {}
  std::string progId;
  // Holds parameter names only, appended by CFabricaFalsa::SetParametros; the values are not kept.
  std::vector<std::string> parametros;
};

namespace orv::test {

// A log that several threads write.
class CRegistro {
public:
  void Anotar(const std::string& s) {
    std::lock_guard<std::mutex> l(m_);
    lineas_.push_back(s);
  }
  // Returns a copy made under the lock, so a test can search the lines while other threads go on
  // writing.
  std::vector<std::string> Lineas() {
    std::lock_guard<std::mutex> l(m_);
    return lineas_;
  }
  void Vaciar() {
    std::lock_guard<std::mutex> l(m_);
    lineas_.clear();
  }

private:
  // Guards lineas_; each method takes it for its whole body and calls nothing that would lock it
  // again.
  std::mutex m_;
  std::vector<std::string> lineas_;
};

// The chart, recording what travels up to it.
class CGraficoFalso : public CGraficoPrueba {
public:
  explicit CGraficoFalso(CRegistro& r) : registro_(r) {}
  // Answers 1 whatever comes in and leaves one line made of the word, the code and the flag. Tests
  // compare such lines as text, so a change of wording or spacing here breaks them.
  int RegistrarSimbolo(st_registrar_simbolo r, int flag) override {
    registro_.Anotar("registrar " + std::string(r.GetCodigo().View()) + " " + std::to_string(flag));
    return 1;
  }
  int DesRegistrarSimbolo(st_registrar_simbolo r) override {
    registro_.Anotar("desregistrar " + std::string(r.GetCodigo().View()));
    return 1;
  }
  int OnOpenDb(const char* codigo, int tipo) override {
    registro_.Anotar("abrir " + std::string(codigo) + " " + std::to_string(tipo));
    return 1;
  }
  int OnCloseDb(const char* codigo, int tipo) override {
    registro_.Anotar("cerrar " + std::string(codigo) + " " + std::to_string(tipo));
    return 1;
  }

private:
  CRegistro& registro_;
};

// A user-code wrapper: records its making, parameters and calculations by its entry index.
class CEnvoltorioFalso : public COscilador {
public:
  // The base class is initialised before the members, so clase.c_str() is read while the string is
  // still whole; only then is it moved into clase_.
  CEnvoltorioFalso(CRegistro& r, std::string clase, CFuenteDatos* entrada)
      : COscilador(clase.c_str(), -1, entrada, 0), registro_(r), clase_(std::move(clase)) {
    SetTotalLineas(1);
  }
  // The line marks the moment of deletion, which lets a test check that a wrapper released during
  // a calculation lives until that calculation ends. The log must outlive every wrapper.
  ~CEnvoltorioFalso() override { registro_.Anotar("borrar " + clase_); }
  // The base class stores the parameters, but its answer is dropped in favour of aceptar. Setting
  // that to false makes AplicarParametros return PARAMETROS_RECHAZADOS. A null list is logged with
  // size -1.
  int SetParametros(const CParametros* p) override {
    COscilador::SetParametros(p);
    registro_.Anotar("parametros " + clase_ + " " + std::to_string(p != nullptr ? p->GetSize() : -1));
    return aceptar ? 1 : 0;
  }
  void PreCalcular(long primera, long ultima, YrbModoEx modo) override {
    // The hook runs before the line is written and on the calculating thread. A test that blocks
    // in it holds the calculation open, and the log shows no "calcular" line until the hook
    // returns.
    if (alCalcular) alCalcular();
    registro_.Anotar("calcular " + std::to_string(GetIDFuente()) + " " + std::to_string(primera) + " " +
                     std::to_string(ultima) + " " + std::to_string(static_cast<int>(modo)) + " rt" +
                     std::to_string(GetRT()));
  }
  void Cargar(CString) override { registro_.Anotar("cargar " + std::to_string(GetIDFuente())); }
  // The argument is ignored: each line reports the total that the test has set, 0 unless changed.
  int GetTotalDatos(int) override { return total; }
  int IsSpecialCompresion(int) override { return especial; }

  int total = 0;
  int especial = 0;
  bool aceptar = true;
  std::function<void()> alCalcular;  // run at the start of each calculation
  std::unique_ptr<CEstadistica> estadistica;  // a trading system's

private:
  CRegistro& registro_;
  std::string clase_;
};

// Stands in for the user-code factory. The three wrapper functions all go through Crear and differ
// in the class name they log, so the kind of a wrapper shows in the log and not in its C++ type.
// The public fields steer what the next calls answer or run.
class CFabricaFalsa : public CFabricaUsuario {
public:
  explicit CFabricaFalsa(CRegistro& r) : registro_(r) {}
  CFuenteDatos* CrearOsciladorVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* grafico,
                                  CFuenteDatos* entrada) override {
    return Crear("COsciladorVba", codigo, progId, grafico, entrada);
  }
  CFuenteDatos* CrearPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* grafico,
                                CFuenteDatos* entrada) override {
    return Crear("CPainbarVba", codigo, progId, grafico, entrada);
  }
  CFuenteDatos* CrearSistemaVba(const CString& codigo, CFuenteDatos* entrada, const CString& progId, int n,
                                CEstadistica* estadistica, CAdmGraficoAbstract* grafico) override {
    // The downcast holds because Crear makes nothing but CEnvoltorioFalso.
    auto* e = static_cast<CEnvoltorioFalso*>(Crear("CSistemaVba", codigo, progId, grafico, entrada));
    // "sistema 0 CEstadistica 126 sin fuente": the statistics' class, type and source.
    std::string texto = "sin estadistica";
    if (CFuenteDatos* base = estadistica) {
      texto = std::string(base->GetRuntimeClass()->m_lpszClassName) + " " + std::to_string(base->GetTipoFuente()) +
              (base->GetProveedor(0).Fuente == nullptr ? " sin fuente" : "");
    }
    // Written after the line from Crear, so a system leaves two lines, "crear CSistemaVba ..." and
    // then "sistema ...".
    registro_.Anotar("sistema " + std::to_string(n) + " " + texto);
    e->estadistica.reset(estadistica);  // the wrapper's, as the real one keeps it
    return e;
  }
  // Starts no thread. It logs, runs the hook on the caller's thread and answers the preset value.
  // The log's lock is already free when the hook runs, so threads started by the hook can write to
  // the log while the hook waits for them.
  int IniciarThread(CFuenteDatos* e) override {
    registro_.Anotar("iniciar " + std::string(e->GetNombreFuente().View()));
    if (alIniciar) alIniciar();
    return iniciar;
  }
  // The caller gets a raw pointer, to be given back through BorrarMacroTabla, which deletes it.
  CMacroTabla* CrearTablaVba(const CString& progId, CAdmGraficoAbstract*, CListaTick*) override {
    registro_.Anotar("crear tabla " + std::string(progId.View()));
    return new CMacroTabla(std::string(progId.View()));
  }
  int IniciarThread(CMacroTabla* m) override {
    registro_.Anotar("iniciar tabla " + m->progId);
    return iniciarTabla;
  }
  // The list must not be null. Names are appended, so a second call adds to those of the first.
  void SetParametros(CMacroTabla* m, const CParametros* p) override {
    for (INT_PTR i = 0; i < p->GetSize(); ++i) m->parametros.push_back(std::string((*p)[i].GetNombre().View()));
  }
  void BorrarMacroTabla(CMacroTabla* m) override {
    registro_.Anotar("borrar tabla " + m->progId);
    delete m;
  }

  // The answers of the two IniciarThread functions; a test changes them to play a start that
  // fails.
  int iniciar = 1;
  int iniciarTabla = 1;
  bool aceptar = true;  // whether the wrappers made from now on accept their parameters
  // Run when a wrapper starts, but not when a table macro does.
  std::function<void()> alIniciar;

private:
  // Logs whether a chart and an input came along by adding a word for each. With code UIND,
  // project Proy.Indicador and both present, the line reads "crear COsciladorVba UIND
  // Proy.Indicador grafico entrada". The new object passes to the caller.
  CFuenteDatos* Crear(const char* clase, const CString& codigo, const CString& progId, CAdmGraficoAbstract* grafico,
                      CFuenteDatos* entrada) {
    registro_.Anotar("crear " + std::string(clase) + " " + std::string(codigo.View()) + " " +
                     std::string(progId.View()) + (grafico != nullptr ? " grafico" : "") +
                     (entrada != nullptr ? " entrada" : ""));
    auto* e = new CEnvoltorioFalso(registro_, clase, entrada);
    // Copied at creation, so changing the factory's flag later leaves existing wrappers as they
    // are.
    e->aceptar = aceptar;
    return e;
  }
  CRegistro& registro_;
};

// The default goes into both Predeterminado and Original. The current value is given apart, so
// that a test can see which of the two was used.
inline tagPARAMETRO Parametro(const char* nombre, BYTE des, BYTE tipo, double actual, double defecto) {
  tagPARAMETRO p;
  p.SetNombre(nombre);
  p.DesFormal = des;
  p.Tipo = tipo;
  p.Actual = actual;
  p.Predeterminado = defecto;
  p.Original = defecto;
  return p;
}

// Ids from 10000 up become user items, with vendor "Usuario" and Owner 1. A refused item fails the
// test, but ASSERT_EQ leaves only this function, so the caller goes on to the next item; the macro
// also requires the return type void.
inline void AnadirItem(CAdmCatalogo& c, int id, const char* codigo, BYTE tipo, std::vector<tagPARAMETRO> params,
                       const char* progId = "") {
  tagITEMCATALOGO item{};
  item.Id = id;
  orv::SetTextField(item.Codigo, codigo);
  orv::SetTextField(item.Nombre, codigo);
  orv::SetTextField(item.ProgId, progId);
  orv::SetTextField(item.Vendor, id >= 10000 ? "Usuario" : "Orvantis");
  item.Tipo = tipo;
  item.Owner = id >= 10000 ? 1 : 0;
  // Add receives a bare pointer to the parameters, so this count is what tells it how many there
  // are.
  item.NumeroParametros = static_cast<std::int32_t>(params.size());
  ASSERT_EQ(c.Add(item, params.data()), 1) << codigo;
}

// The items of the tests: a simple average (23), three user items of the three kinds, a user
// indicator with two inputs and a user table macro.
inline void LlenarCatalogo(CAdmCatalogo& c) {
  const BYTE E = PARAM_DES_ENTRADA, S = PARAM_DES_SALIDA;
  // Periodo is 3 at present and 10 by default. With closes 1 to 10 the average at bar 9 is (8 + 9
  // + 10) / 3 = 9, which a period of 10 would not give.
  AnadirItem(c, 23, "AvSimple", ITEM_TIPO_INDICADOR,
             {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0), Parametro("Periodo", E, PARAM_TIPO_LONG, 3, 10),
              Parametro("Precio", E, PARAM_TIPO_PRICE, 0, 0), Parametro("AvSimple", S, PARAM_TIPO_DATAIDENTIFIER, 0, 0)});
  AnadirItem(c, 10000, "UIND", ITEM_TIPO_INDICADOR,
             {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0), Parametro("Periodo", E, PARAM_TIPO_LONG, 5, 5)},
             "Proy.Indicador");
  AnadirItem(c, 10001, "UPB", ITEM_TIPO_PAINTBAR, {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0)},
             "Proy.Paintbar");
  AnadirItem(c, 10002, "USYS", ITEM_TIPO_SISTEMA, {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0)},
             "Proy.Sistema");
  // The second input pushes Periodo to parameter 2, which exercises an index taken from the value
  // array ahead of a number.
  AnadirItem(c, 10003, "UDOS", ITEM_TIPO_INDICADOR,
             {Parametro("Fuente Base", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0),
              Parametro("Segunda", E, PARAM_TIPO_DATAIDENTIFIER, 0, 0), Parametro("Periodo", E, PARAM_TIPO_LONG, 7, 9)},
             "Proy.Dos");
  AnadirItem(c, 10004, "UTAB", ITEM_TIPO_MACROTABLA,
             {Parametro("Tabla", E, PARAM_TIPO_TABLA, 0, 0), Parametro("Umbral", E, PARAM_TIPO_DOUBLE, 1.5, 1.5)},
             "Proy.Tabla");
}

inline tagSIMBOLO SimboloPrueba(const char* codigo, const char* mercado, const char* vendor) {
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, codigo);
  orv::SetTextField(s.Mercado, mercado);
  orv::SetTextField(s.DataVendor, vendor);
  orv::SetTextField(s.Nombre, codigo);
  s.Tipo = 'V';
  return s;
}

// Ten daily bars of 010001SAN (closes 1 to 10) and thirty minute bars of 010002BBV.
class AdmFuentesTest : public AppFolders {
protected:
  // The factory, catalog, symbols and price files are all in place before the manager is built and
  // opened, so a test can request sources at once.
  void SetUp() override {
    AppFolders::SetUp();
    SetFabricaUsuario(&fabrica);
    LlenarCatalogo(catalogo);
    simbolos->Add(SimboloPrueba("010001SAN", "0001", "Orvantis"));
    simbolos->Add(SimboloPrueba("010002BBV", "0001", "Orvantis"));
    std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    // Bar i has date 20240100 + i, open and close i, high i + 1 and low i - 1, with the time left
    // empty. The sum gives real dates only up to i = 31.
    for (int i = 1; i <= 10; ++i)
      fd += std::to_string(20240100 + i) + ",," + std::to_string(i) + "," + std::to_string(i + 1) + "," +
            std::to_string(i - 1) + "," + std::to_string(i) + ",100,0\n";
    // The two folders repeat the start of the code: 01, then the market 0001.
    WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), fd);
    std::string min = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int i = 0; i < 30; ++i) {
      char hora[8];
      // Gives 0900 to 0929, four characters and the terminator; from 60 bars on, the minutes would
      // no longer be a valid time.
      std::snprintf(hora, sizeof hora, "%02d%02d", 9, i);
      min += "20240102," + std::string(hora) + ",1,2,0.5,1.5,10,0\n";
    }
    WriteFile(App("Livaro/Datos/01/0001/010002BBV.min"), min);
    adm = std::make_unique<CAdmFuentes>(simbolos, &catalogo, &grafico);
    adm->Abrir();
  }
  void TearDown() override {
    // The manager goes first, while the factory and the log its wrappers use still exist. The
    // factory is then unset, because it is a member of this fixture and the global pointer must
    // not outlast it.
    adm.reset();
    SetFabricaUsuario(nullptr);
    AppFolders::TearDown();
  }

  // The caller owns the string and frees it with VariantClear, as Precios does.
  static VARIANT Texto(const char* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = orv::BstrFromUtf8(s);
    return v;
  }
  // The daily series of 010001SAN, by code.
  int Precios(int propietario = -1, const char* codigo = "010001SAN") {
    VARIANT v = Texto(codigo);
    const int i = adm->SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), propietario,
                                            SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    return i;
  }
  // A user indicator (the stand-in wrapper) on an entry.
  int Usuario(int entrada, int propietario = -1) { return adm->SolicitarIndicador(10000000, entrada, propietario, nullptr); }
  CEnvoltorioFalso* Envoltorio(int indice) { return dynamic_cast<CEnvoltorioFalso*>(adm->GetFuente(indice)); }
  // The entries in use, in ascending order, so a test can compare the result with a literal
  // vector.
  std::vector<int> EnUso() {
    std::vector<int> r;
    for (int i = 0; i < adm->GetNumFuentes(); ++i)
      if (adm->GetEntradaEnPosicion(i)->EnUso) r.push_back(i);
    return r;
  }

  // Declared first and so destroyed last: the chart and the factory below keep references to it,
  // and wrappers write to it as they are deleted.
  CRegistro registro;
  CGraficoFalso grafico{registro};
  CFabricaFalsa fabrica{registro};
  CAdmCatalogo catalogo;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  std::unique_ptr<CAdmFuentes> adm;
};

}  // namespace orv::test
