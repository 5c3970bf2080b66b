// A data-source manager for the engine's tests (and a chart on it), in memory: price series of seeded bars that load
// with their compression (minutes or days grouped by the units, weeks, months), calculations (an
// average of the closes, the volume) on an entry, a table of entries with dependents that cascade
// on release, and a record of every calculation request.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "chartbase/registroclases.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "testsupport/app_folders.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/simbolo.h"
#include "yrbcore/variable.h"

namespace orv::test {

// A price series of a symbol: Cargar reads its seeded one-minute or daily bars and groups them by
// the series' compression.
class CSerieFalsa : public CFuenteMemoria {
public:
  CSerieFalsa(const CString& codigo, bool intradia, int nBarrasBase)
      : CFuenteMemoria(intradia ? TRUE : FALSE, codigo), m_nBarrasBase(nBarrasBase), m_bIntradia(intradia) {
    m_Simbolo = tagSIMBOLO{};
    CString c = codigo;
    // snprintf cuts a long code to the size of the fixed array and always ends it with a zero,
    // which the seed loop in Cargar relies on.
    std::snprintf(m_Simbolo.Codigo, sizeof m_Simbolo.Codigo, "%s", c.GetString());
    std::snprintf(m_Simbolo.DataVendor, sizeof m_Simbolo.DataVendor, "%s", "Proveedor");
    m_Simbolo.Decimales = 2;
  }
  // Only symbol 0 exists. The pointer leads into this object, so it is valid no longer than the
  // series itself.
  tagSIMBOLO* GetSimbolo(int n) override { return n == 0 ? &m_Simbolo : nullptr; }
  // The path is ignored: the bars are generated again from the symbol's code, so a reload gives
  // the same data for the same compression. Unit count and compression type must be set before the
  // call, as the grouping reads both.
  void Cargar(CString) override {
    ++m_nCargas;
    unsigned semilla = 1;
    // A rolling hash of the code, so each test symbol has its own repeatable prices. For AAA it
    // goes 1, 96, 3041, 94336; for BBB it ends at 95329.
    for (const char* p = m_Simbolo.Codigo; *p; ++p) semilla = semilla * 31 + static_cast<unsigned char>(*p);
    const std::vector<tagBARRA> base = BarrasSemilla(m_nBarrasBase, semilla, 20230102, m_bIntradia);
    std::vector<tagBARRA> barras;
    long grupoAnterior = -1;
    int enGrupo = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
      const tagBARRA& b = base[i];
      long grupo;
      switch (GetTipoCompresion()) {
        // 1 January 1970 was a Thursday, so adding 3 days makes the groups begin on Mondays: with
        // that Thursday as day 0, Sunday is day 3 and gives 6 / 7 = 0, while Monday is day 4 and
        // gives 7 / 7 = 1.
        case COMPRESION_SEMANAS: grupo = (CFuenteMemoria::DiasDesde1970(b.Fecha) + 3) / 7; break;
        // Dropping the day from yyyymmdd leaves year and month, as 20230102 becomes 202301, so the
        // same month of two years stays apart.
        case COMPRESION_MESES: grupo = b.Fecha / 100; break;
        // Minutes and days are grouped by counting bars, not by the calendar: with 5 units, bars 0
        // to 4 form group 0 and bar 5 opens group 1. The max keeps a unit count of 0 from dividing
        // by zero.
        default: grupo = static_cast<long>(i) / std::max(1, GetCompresion()); break;
      }
      // The first bar of a group is copied whole, which sets the group's opening. The test for an
      // empty list guarantees that back() below has a bar to return.
      if (grupo != grupoAnterior || barras.empty()) {
        barras.push_back(b);
        grupoAnterior = grupo;
        enGrupo = 1;
        continue;
      }
      // Merges the bar into its group: the opening stays that of the first bar, the extremes
      // widen, the volume adds up, and close, date and time come from the last bar. A grouped bar
      // is therefore dated at its end.
      tagBARRA& u = barras.back();
      u.Maximo = std::max(u.Maximo, b.Maximo);
      u.Minimo = std::min(u.Minimo, b.Minimo);
      u.Cierre = b.Cierre;
      u.Volumen += b.Volumen;
      u.Fecha = b.Fecha;
      u.Hora = b.Hora;
      ++enGrupo;
    }
    // Emptied first, so that loading again replaces the bars instead of appending a second copy.
    Vaciar();
    Anadir(barras);
  }
  int m_nCargas = 0;

private:
  tagSIMBOLO m_Simbolo;
  int m_nBarrasBase;
  bool m_bIntradia;
};

// A calculation on the line of its provider: id 11 the volume, any other the average of the last
// five closes.
class CCalculoFalso : public CFuenteDatos {
public:
  explicit CCalculoFalso(int nIdCatalogo) : CFuenteDatos("Calculo", nIdCatalogo), m_nIdCatalogo(nIdCatalogo) {
    SetTotalLineas(1);
  }
  int GetTotalDatos(int) override { return static_cast<int>(m_Valores.size()); }
  // The field argument is ignored because a calculation has one value per bar. Another line or a
  // bar out of range gives the no-value marker, so callers may ask beyond the ends.
  st_variable GetDatos(int nBarra, int, int nLinea) override {
    return st_variable(nLinea == 0 && nBarra >= 0 && nBarra < GetTotalDatos(0)
                           ? m_Valores[static_cast<std::size_t>(nBarra)]
                           : YRB_SIN_VALOR);
  }
  // Gives direct access to the values, or null for another line or before any calculation. The
  // pointer is good only until the next Calcular, which refills the vector.
  const double* GetSerieContigua(int, int nLinea) override {
    return nLinea == 0 && !m_Valores.empty() ? m_Valores.data() : nullptr;
  }
  void Calcular(long, long, YrbModoEx) override {
    CFuenteDatos* p = GetProveedor(0).Fuente;
    m_Valores.clear();
    if (p == nullptr) return;
    const int n = p->GetTotalDatos(0);
    for (int i = 0; i < n; ++i) {
      if (m_nIdCatalogo == 11) {
        m_Valores.push_back(p->GetDatos(i, CAMPO_VOLUMEN, 0).GetDouble());
        continue;
      }
      // The average needs five closes, so bars 0 to 3 get the marker, and bar 4 is the first with
      // a value, from closes 0 to 4.
      if (i < 4) {
        m_Valores.push_back(YRB_SIN_VALOR);
        continue;
      }
      double s = 0;
      for (int k = i - 4; k <= i; ++k) s += p->GetDatos(k, CAMPO_CIERRE, 0).GetDouble();
      m_Valores.push_back(s / 5);
    }
  }
  int m_nIdCatalogo;
  std::vector<double> m_Valores;
};

// A table whose row number is also the source's id. Rows are only added, never removed: a release
// marks the row as unused, so the ids of the other sources stay valid. Nearly every method goes
// through GetFuente, which treats unused rows and bad indices alike.
class CAdmFuentesFalso : public CAdmFuentesAbstract {
public:
  // The codes the manager can load; any other is refused.
  std::set<CString> m_Simbolos{"AAA", "BBB", "CCC"};
  // The number of minute or daily bars asked for before grouping. It is read when a series is
  // created, so a test must change it before that.
  int m_nBarrasBase = 600;
  struct tagCALCULO {
    int indice;
    int modo;
    long primera = 0, ultima = 0;
  };
  std::vector<tagCALCULO> m_Calculos;  // every calculation asked for, in order
  // Counts successful calls of LiberarFuente, including those through EliminarFuente. Dependents
  // released in cascade do not add to it.
  int m_nLiberaciones = 0;

  // A price series in the table, loaded (kind by the compression type).
  int NuevaSerie(const CString& codigo, int nUnidades, int nTipo) {
    // The types up to COMPRESION_MINUTOS get minute bars as their base, the others daily bars.
    auto s = std::make_unique<CSerieFalsa>(codigo, nTipo <= COMPRESION_MINUTOS, m_nBarrasBase);
    s->SetCompresion(nUnidades);
    s->SetTipoCompresion(static_cast<TIPO_COMPRESION>(nTipo));
    s->Cargar("");
    tagENTRADA_FUENTE e;
    // An IdCalculo of 0 is what marks a price series: EsFuentePrecios tests for it, and
    // CalcularFuentes skips such rows.
    e.IdCalculo = 0;
    e.TipoCatalogo = 0;
    e.Linea = 1;
    return Poner(std::move(s), e);
  }
  // A trading system's entry (class 3) on a series.
  int NuevoSistema(int nEntrada) {
    auto c = std::make_unique<CCalculoFalso>(500);
    c->AddProveedor(GetFuente(nEntrada), 0);
    tagENTRADA_FUENTE e;
    e.IdCalculo = 500000;
    e.IdCatalogo = 500;
    e.Proveedor = nEntrada;
    e.Clase = CLASE_SISTEMA;
    const int i = Poner(std::move(c), e);
    // Entered as a dependent so that releasing the series also releases the system. The row is
    // addressed by index after Poner, because adding a row may move the whole table.
    m_Filas[static_cast<std::size_t>(nEntrada)].entrada.Dependientes.Add(i);
    return i;
  }
  CSerieFalsa* Serie(int i) { return dynamic_cast<CSerieFalsa*>(GetFuente(i)); }
  int Vivas() const {
    int n = 0;
    for (const auto& f : m_Filas) n += f.entrada.EnUso;
    return n;
  }

  CMacroTabla* CrearMacroTabla(CString, CListaTick*) override { return nullptr; }
  void BorrarMacroTabla(CMacroTabla*) override {}
  CAdmGraficoAbstract* GetAdmGrafico() override { return nullptr; }
  // Gives null for an index outside the table and for a released row; the other methods use this
  // as their test that a row exists.
  CFuenteDatos* GetFuente(int i) override {
    return i >= 0 && i < static_cast<int>(m_Filas.size()) && m_Filas[static_cast<std::size_t>(i)].entrada.EnUso
               ? m_Filas[static_cast<std::size_t>(i)].fuente.get()
               : nullptr;
  }
  int GetIndiceProveedor(int i) override { return GetFuente(i) ? m_Filas[static_cast<std::size_t>(i)].entrada.Proveedor : -1; }
  BOOL EsFuentePrecios(int i) override { return GetFuente(i) && m_Filas[static_cast<std::size_t>(i)].entrada.IdCalculo == 0; }
  int SolicitarIndicador(int nIdCalculo, int nEntrada, int nPropietario, SAFEARRAY**) override {
    CFuenteDatos* base = GetFuente(nEntrada);
    // An indicator's id is its catalog id times 1000 plus a remainder, so 139000 belongs to
    // catalog id 139. Ids below 1000, a provider that is not live and the catalog ids in
    // m_Rechazados are refused with -1.
    if (nIdCalculo < 1000 || base == nullptr || m_Rechazados.count(nIdCalculo / 1000)) return -1;
    auto c = std::make_unique<CCalculoFalso>(nIdCalculo / 1000);
    c->AddProveedor(base, 0);
    tagENTRADA_FUENTE e;
    e.IdCalculo = nIdCalculo;
    e.IdCatalogo = e.TipoCatalogo = nIdCalculo / 1000;
    e.Proveedor = nEntrada;
    e.Propietario = nPropietario;
    e.Clase = CLASE_INDICADOR;
    const int i = Poner(std::move(c), e);
    m_Filas[static_cast<std::size_t>(nEntrada)].entrada.Dependientes.Add(i);
    // The new source has no values yet; they appear only once one of the calculation methods is
    // called for it.
    return i;
  }
  std::set<int> m_Rechazados;  // catalog ids refused
  int SolicitarFuente(VARIANT, VARIANT codigo, int nCompresion, int nTipo, COleDateTime, COleDateTime, VARIANT, int,
                      int, BOOL) override {
    return Solicitar(codigo, nCompresion, nTipo);
  }
  int SolicitarFuenteClave(VARIANT codigo, int nCompresion, int nTipo, COleDateTime, COleDateTime, int, int,
                           BOOL) override {
    return Solicitar(codigo, nCompresion, nTipo);
  }
  int LiberarFuente(int i) override {
    if (GetFuente(i) == nullptr) return -1;
    ++m_nLiberaciones;
    Destruir(i);
    return 0;
  }
  int EliminarFuente(int i) override { return LiberarFuente(i); }
  int CalcularFuente(int i, long a, long b, int modo) override {
    CFuenteDatos* f = GetFuente(i);
    if (f == nullptr) return -1;
    // Recorded before the calculation runs, so the list keeps the order in which sources were
    // calculated, dependents included.
    m_Calculos.push_back({i, modo, a, b});
    f->Calcular(a, b, static_cast<YrbModoEx>(modo));
    return 1;
  }
  int CalcularFuentes(long a, long b, int modo) override {
    // Table order is enough here: a calculation can only be created on a row that already exists,
    // so a provider always stands before its dependents and is calculated first.
    for (int i = 0; i < static_cast<int>(m_Filas.size()); ++i)
      if (GetFuente(i) != nullptr && m_Filas[static_cast<std::size_t>(i)].entrada.IdCalculo != 0)
        CalcularFuente(i, a, b, modo);
    return 0;
  }
  int ClonarObjeto(CFuenteDatos*) override { return -1; }
  int ClonarFuente(int) override { return -1; }
  int SolicitarFuenteCodigo(VARIANT, VARIANT codigo, int nCompresion, int nTipo, COleDateTime, COleDateTime, VARIANT,
                            int, int, int) override {
    return Solicitar(codigo, nCompresion, nTipo);
  }
  double GetDato(long, int) override { return YRB_SIN_VALOR; }
  double GetMaximo(long, int) override { return YRB_SIN_VALOR; }
  double GetMinimo(long, int) override { return YRB_SIN_VALOR; }
  double GetCierre(long, int) override { return YRB_SIN_VALOR; }
  double GetApertura(long, int) override { return YRB_SIN_VALOR; }
  double GetHora(long, int) override { return YRB_SIN_VALOR; }
  double GetFecha(long, int) override { return YRB_SIN_VALOR; }
  double GetVolumen(long, int) override { return YRB_SIN_VALOR; }
  double GetInteresAbierto(long, int) override { return YRB_SIN_VALOR; }
  int GetNumFuentes() override { return static_cast<int>(m_Filas.size()); }
  CFuenteDatos* GetFuenteEnPosicion(int i) override { return GetFuente(i); }
  tagENTRADA_FUENTE* GetEntradaEnPosicion(int i) override { return GetEntrada(i); }
  tagENTRADA_FUENTE* GetEntrada(int i) override {
    // The pointer leads into the table's vector, so it must not be kept across a call that adds a
    // source, which may move the rows.
    return GetFuente(i) ? &m_Filas[static_cast<std::size_t>(i)].entrada : nullptr;
  }
  CFuenteDatos* GetFuenteDeIndice(int i) override { return GetFuente(i); }
  int SetParametrosFuente(int i, CParametros* p) override {
    CFuenteDatos* f = GetFuente(i);
    return f != nullptr && p != nullptr ? f->SetParametros(p) : 0;
  }
  int Abrir() override { return 1; }
  int Cerrar() override { return 1; }
  int GetListaFuentes(CArray<tagFUENTE_DATOS>* pLista, int nClase) override {
    for (auto& f : m_Filas) {
      // Class 0 means no filter; released rows are left out in either case.
      if (!f.entrada.EnUso || (nClase != 0 && f.entrada.Clase != nClase)) continue;
      tagFUENTE_DATOS d;
      d.Indice = f.entrada.Indice;
      d.Fuente = f.fuente.get();
      pLista->Add(d);
    }
    return 1;
  }
  int GetDependientes(int i, CUIntArray* pDependientes) override {
    if (GetFuente(i) == nullptr) return -1;
    const CListaIndices& d = m_Filas[static_cast<std::size_t>(i)].entrada.Dependientes;
    // Appends the direct dependents without emptying the caller's array, and without going down to
    // the dependents of those.
    for (int k = 0; k < d.GetSize(); ++k) pDependientes->Add(static_cast<UINT>(d.GetAt(k)));
    return d.GetSize();
  }
  BOOL EsIdCatalogo(int i, int id) override { return GetFuente(i) && m_Filas[static_cast<std::size_t>(i)].entrada.IdCatalogo == id; }
  BOOL EsClase(int i, int c) override { return GetFuente(i) && m_Filas[static_cast<std::size_t>(i)].entrada.Clase == c; }
  // Walks down the dependents with each provider before what is built on it, so no calculation
  // reads stale input. bIncluirse concerns only the row asked for; the levels below are always
  // calculated.
  int CalcularConDependientes(int i, long a, long b, int modo, BOOL bIncluirse) override {
    if (GetFuente(i) == nullptr) return -1;
    if (bIncluirse) CalcularFuente(i, a, b, modo);
    const CListaIndices d = m_Filas[static_cast<std::size_t>(i)].entrada.Dependientes;
    for (int k = 0; k < d.GetSize(); ++k) CalcularConDependientes(d.GetAt(k), a, b, modo, TRUE);
    return 1;
  }
  int CalcularObjeto(CFuenteDatos* f, long a, long b, int modo) override {
    return f ? CalcularConDependientes(f->GetIDFuente(), a, b, modo, TRUE) : -1;
  }
  void AbrirBaseDatos(CString, int) override {}
  void RegistrarFuente(int) override {}
  void CerrarBaseDatos(CString, int) override {}
  void DesRegistrarFuente(int) override {}
  void SetCompresionFija(BOOL) override {}
  BOOL GetCompresionFija() override { return FALSE; }
  void SetValoresCompresionFija(int, int) override {}
  // Only the bars are loaded again; the calculations on them keep their old values until they are
  // requested.
  void RecargarFuente(int i) override {
    if (CFuenteDatos* f = GetFuente(i)) f->Cargar("");
  }
  CMutex* GetMutex() override { return &m_Mutex; }
  BOOL CopiarEntrada(int i, tagENTRADA_FUENTE& copia) override {
    if (GetFuente(i) == nullptr) return FALSE;
    copia = m_Filas[static_cast<std::size_t>(i)].entrada;
    return TRUE;
  }

private:
  struct tagFILA {
    tagENTRADA_FUENTE entrada;
    std::unique_ptr<CFuenteDatos> fuente;
  };
  int Poner(std::unique_ptr<CFuenteDatos> f, tagENTRADA_FUENTE e) {
    const int i = static_cast<int>(m_Filas.size());
    e.Indice = i;
    // The plain pointer is taken before the move below, which leaves f empty. Entry, source and
    // row must agree on the same index, as CalcularObjeto finds its row through the source's id.
    e.Fuente = f.get();
    f->SetIDFuente(i);
    m_Filas.push_back({e, std::move(f)});
    return i;
  }
  int Solicitar(VARIANT codigo, int nCompresion, int nTipo) {
    // A code that is not passed as a string becomes an empty one, which is refused unless a test
    // adds it to m_Simbolos. Tick compression is refused for every symbol.
    const CString c = codigo.vt == VT_BSTR ? CString(orv::Utf8FromBstr(codigo.bstrVal).c_str()) : CString();
    if (!m_Simbolos.count(c) || nTipo == COMPRESION_TICKS) return -1;
    return NuevaSerie(c, nCompresion, nTipo);
  }
  void Destruir(int i) {
    tagFILA& f = m_Filas[static_cast<std::size_t>(i)];
    // A row already released is left alone, so one reached by two paths is moved to m_Muertas only
    // once.
    if (!f.entrada.EnUso) return;
    const CListaIndices d = f.entrada.Dependientes;
    // The dependents go first, while the source they calculate from is still in its row.
    for (int k = 0; k < d.GetSize(); ++k) Destruir(d.GetAt(k));
    f.entrada.EnUso = 0;
    // The source stays allocated until the manager goes, as a freed row keeps its place: a test
    // that kept a pointer may still compare it.
    m_Muertas.push_back(std::move(f.fuente));
    f.entrada.Fuente = nullptr;
  }
  std::vector<tagFILA> m_Filas;
  std::vector<std::unique_ptr<CFuenteDatos>> m_Muertas;
  CMutex m_Mutex;
};

// A chart at 800 x 600 on the manager: the daily series "AAA" in the first pane and the average of
// its closes (catalog id 5) in a second one.
class GraficoConAdmTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    // The chart gets its size before anything is inserted, and the substitute classes are
    // registered before InsertarSerie needs them to create the series' object.
    motor.OnSize(0, 800, 600);
    const int e = adm.NuevaSerie("AAA", 1, COMPRESION_DIAS);
    pSerie = motor.InsertarSerie(adm.GetFuente(e));
    ASSERT_NE(pSerie, nullptr);
    media = motor.CreateIndicatorFDS(5, -1);
    ASSERT_GE(media, 0);
    // Forgets the calculations made while building the chart, so each test sees only those it
    // causes itself.
    adm.m_Calculos.clear();
  }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
  // Declared before the engine so that it is destroyed after it: the engine holds pointers to the
  // manager and its sources for its whole life.
  CAdmFuentesFalso adm;
  CAdministradorGrafico motor{&adm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  CObjetoGrafico* pSerie = nullptr;
  int media = -1;
};

}  // namespace orv::test
