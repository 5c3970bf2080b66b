// CAdmFuentes: the data-source manager of one chart view. It makes every data source of the chart
// (price series from the price-data folder, built-in calculations by catalog id, user-programmed
// indicators, paint bars and trading systems), keeps them in its table of entries, releases them
// with everything that depends on them, schedules their calculation and hands out their values
// (see chartengine/admfuentesabstract.h for the entry record and the calculation ids).
//
// Threads. The chart's GUI thread and the worker threads of user code request, release, calculate
// and read entries of one manager at the same time. The table lock (GetMutex) is held only while
// the table is read or changed: never while a source is made, loaded, parameterised or calculated,
// nor while a user wrapper's worker thread is started or waited for (the GUI thread waits for
// workers that request entries themselves). So:
//   - a request reads what it needs under the lock (catalog item, parameters, inputs), makes and
//     prepares the object without it, and enters it under the lock again, after checking that its
//     inputs are still the same live sources (otherwise the request fails);
//   - rows never move (the address of an entry is stable) and a thread reads an entry by copy
//     (CopiarEntrada);
//   - every object is held by a shared anchor that also holds the anchors of its inputs: a source
//     released while another thread still calculates or reads it, or while an object made on it
//     is still alive, is withdrawn from the table (and from the real-time feed) at once and deleted
//     when the last user lets go. No object is ever deleted under a reader.
// Each manager has its own lock; there is no global one.
//
// A copy of a calculation (ClonarFuente: an optimizer's run of a trading system) is calculated only
// when the thread that asked for it says so: the chart's passes over the copy's input (its ticks,
// its recalculations) skip it and the entries it owns (the data its user code asked for, which
// that code calculates itself), so that they neither start a calculation of theirs nor change
// their state while the asker's calculation is under way.
//
// Mended against the manager's original form:
//   - one no-value marker: the accessors answer YRB_SIN_VALOR (2147483647.0), as output lines do;
//   - EliminarFuente detaches the entries that depended on or were owned by the destroyed entry
//     (Proveedor / Propietario -1) and they keep reading the destroyed source's object, which lives
//     on for them; an index is never reused while an entry still names it (an owner given with a
//     request that is no entry in use is recorded as -1, for the same reason);
//   - releasing an entry destroys the entries it owns too, also when it has no dependents;
//   - a parameter application that runs out of memory (-22) fails the request like a refusal;
//   - value-array elements of unsupported types leave the parameter's value alone;
//   - for items with several inputs each parameter takes its own default (parametrosfuente.h);
//   - Cerrar withdraws the price sources' registrations before it unlinks from the chart, so that
//     they reach the real-time feed.
//   - Cerrar (and so the destructor) leaves alone a chart that ended before the manager: it
//     unlinks from the chart only while it still hangs below it.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/sync.h"
#include "catalogs/itemcatalogo.h"
#include "chartengine/admfuentesabstract.h"

#include <deque>
#include <memory>
#include <thread>
#include <vector>

class CAdmCatalogo;
class CAdmSimbolos;
struct tagSIMBOLO;

class CAdmFuentes : public CAdmFuentesAbstract {
  DECLARE_DYNAMIC(CAdmFuentes)
public:
  // The symbol table is a shared owner: the data-server client swaps in new tables while charts
  // are open, and the manager keeps the one its chart was made with for as long as it lives.
  CAdmFuentes(std::shared_ptr<CAdmSimbolos> pSimbolos, CAdmCatalogo* pCatalogo, CAdmGraficoAbstract* pGrafico);
  ~CAdmFuentes() override;
  CAdmFuentes(const CAdmFuentes&) = delete;
  CAdmFuentes& operator=(const CAdmFuentes&) = delete;

  // ---- CAdmFuentesAbstract ----------------------------------------------------------------------
  CMacroTabla* CrearMacroTabla(CString progId, CListaTick* pTabla) override;
  void BorrarMacroTabla(CMacroTabla* pMacro) override;
  CAdmGraficoAbstract* GetAdmGrafico() override { return m_pGrafico; }
  CFuenteDatos* GetFuente(int nIndice) override;
  int GetIndiceProveedor(int nIndice) override;
  BOOL EsFuentePrecios(int nIndice) override;
  int SolicitarIndicador(int nIdCalculo, int nEntrada, int nPropietario, SAFEARRAY** ppValores) override;
  int SolicitarFuente(VARIANT mercado, VARIANT codigo, int nCompresion, int nTipoCompresion, COleDateTime fechaInicial,
                      COleDateTime fechaFinal, VARIANT vendor, int nPropietario, int nServidor,
                      BOOL bCompresionGrafico) override;
  int SolicitarFuenteClave(VARIANT codigo, int nCompresion, int nTipoCompresion, COleDateTime fechaInicial,
                           COleDateTime fechaFinal, int nPropietario, int nServidor, BOOL bCompresionGrafico) override;
  int LiberarFuente(int nIndice) override;
  int EliminarFuente(int nIndice) override;
  int CalcularFuente(int nIndice, long lPrimera, long lUltima, int nModo) override;
  int CalcularFuentes(long lPrimera, long lUltima, int nModo) override;
  int ClonarObjeto(CFuenteDatos* pFuente) override;
  int ClonarFuente(int nIndice) override;
  int SolicitarFuenteCodigo(VARIANT mercado, VARIANT codigo, int nCompresion, int nTipoCompresion,
                            COleDateTime fechaInicial, COleDateTime fechaFinal, VARIANT vendor, int nPropietario,
                            int nReservado, int nServidor) override;
  double GetDato(long lBarra, int nIndice) override;
  double GetMaximo(long lBarra, int nIndice) override;
  double GetMinimo(long lBarra, int nIndice) override;
  double GetCierre(long lBarra, int nIndice) override;
  double GetApertura(long lBarra, int nIndice) override;
  double GetHora(long lBarra, int nIndice) override;
  double GetFecha(long lBarra, int nIndice) override;
  double GetVolumen(long lBarra, int nIndice) override;
  double GetInteresAbierto(long lBarra, int nIndice) override;
  int GetNumFuentes() override;
  CFuenteDatos* GetFuenteEnPosicion(int nPosicion) override;
  tagENTRADA_FUENTE* GetEntradaEnPosicion(int nPosicion) override;
  tagENTRADA_FUENTE* GetEntrada(int nIndice) override;
  CFuenteDatos* GetFuenteDeIndice(int nIndice) override;
  int SetParametrosFuente(int nIndice, CParametros* pParametros) override;
  int Abrir() override;
  int Cerrar() override;
  int GetListaFuentes(CArray<tagFUENTE_DATOS>* pLista, int nClase) override;
  int GetDependientes(int nIndice, CUIntArray* pDependientes) override;
  BOOL EsIdCatalogo(int nIndice, int nIdCatalogo) override;
  BOOL EsClase(int nIndice, int nClase) override;
  int CalcularConDependientes(int nIndice, long lPrimera, long lUltima, int nModo, BOOL bIncluirse) override;
  int CalcularObjeto(CFuenteDatos* pFuente, long lPrimera, long lUltima, int nModo) override;
  void AbrirBaseDatos(CString codigo, int nTipoFuente) override;
  void RegistrarFuente(int nIndice) override;
  void CerrarBaseDatos(CString codigo, int nTipoFuente) override;
  void DesRegistrarFuente(int nIndice) override;
  void SetCompresionFija(BOOL bFija) override;
  BOOL GetCompresionFija() override;
  void SetValoresCompresionFija(int nCompresion, int nTipoCompresion) override;
  void RecargarFuente(int nIndice) override;
  void CompletarFuente(int nIndice) override;
  CMutex* GetMutex() override { return &m_Mutex; }
  BOOL CopiarEntrada(int nIndice, tagENTRADA_FUENTE& copia) override;

  // ---- CObjectYrb -------------------------------------------------------------------------------
  // An object asks to be released: LiberarFuente of its entry, when the entry still holds it.
  void Destroy(CObjectYrb* pObjeto) override;
  // Every price source registers its symbol again.
  void VerificarRegistroSimbolo() override;

  // ---- What user code calls ---------------------------------------------------------------------
  // SolicitarIndicador with the options as the value array.
  int CrearCalculoUsuario(int nDataName, long lPadre, long lPropietario, SAFEARRAY* pOpciones);
  // A further symbol of user code: SolicitarFuenteClave; the code's first two characters (vendor)
  // and the next four (market) are taken apart as the request's other keys.
  int CrearSimboloUsuario(VARIANT codigo, int nCompresion, int nUnidad, COleDateTime desde, COleDateTime hasta,
                          long lPropietario, int nServidor, int bCompresionGrafico);
  // LiberarFuente.
  int LiberarEntrada(int nIndice);

  // The factory: a new calculation object for a calculation id on the entries `entradas` (n >= 1),
  // with its kind (CLASE_...), or null. Used by SolicitarIndicador; it takes no lock itself.
  CFuenteDatos* CrearObjetoCalculo(int nIdCalculo, const std::vector<int>& entradas, int& nClase);

  // The data folder the price sources load from: "<dir>/Livaro/Datos/".
  static CString GetCarpetaDatos();
  // The database kind announced with a symbol for a source type: 0 intraday (130), 1 end of day
  // (129), 2 any other.
  static int TipoBaseDatos(long lTipoFuente);

private:
  // The owner of an object: it holds the anchors of the object's inputs, so that they live at least
  // as long as the object (members are destroyed in reverse order: the object first).
  struct CAncla {
    std::vector<std::shared_ptr<CAncla>> entradas;
    std::unique_ptr<CFuenteDatos> objeto;
    // A copy of a calculation (ClonarFuente) answers the calculation requests of the thread that
    // asked for it alone (an optimizer's worker): the chart's own passes (its ticks, its
    // recalculations) leave it alone while that worker runs it. Default: any thread.
    std::thread::id hiloPropio;
  };
  struct tagFILA {
    tagENTRADA_FUENTE entrada;
    std::shared_ptr<CAncla> ancla;
  };
  // An object taken out of the table, to be withdrawn once the lock is released.
  struct tagDESTRUIDA {
    std::shared_ptr<CAncla> ancla;
    BOOL bPrecios = FALSE;
  };
  // What a calculation request needs of its inputs and of the catalog.
  struct tagENTRADAS {
    CArray<tagPROVEEDOR> proveedores;
    std::vector<std::shared_ptr<CAncla>> anclas;
    BOOL bItem = FALSE;
    tagITEMCATALOGO item{};
  };
  struct tagPEDIDO_PRECIOS {
    CString mercado, codigo, vendor;
    int nCompresion = 0;
    int nTipoCompresion = 0;
    COleDateTime fechaInicial, fechaFinal;
    int nPropietario = -1;
    int nServidor = -1;
    BOOL bCompresionGrafico = FALSE;
    BOOL bPorCodigo = FALSE;  // the symbol by code alone (else by vendor, market and code)
  };

  // ---- the table (callers hold m_Mutex) -----------------------------------------------------------
  tagFILA* Buscar(int nIndice);               // the found row (in use, with that index) or null
  tagFILA* EnPosicion(int nPosicion);         // the row at a position or null
  BOOL Valido(int nIndice);                   // the guards of LiberarFuente
  // The entry is a copy of another thread's (ClonarFuente), or is owned by one (the data its user
  // code asked for): the calling thread does not calculate it.
  BOOL DeOtroHilo(int nIndice);
  // Takes an index (oldest free first), writes the row there and links it to its owner and to its
  // first input; returns the index.
  int Asignar(tagENTRADA_FUENTE entrada, std::shared_ptr<CAncla> ancla);
  // Destroys a row: takes the object out (into `destruidas`, to be withdrawn and let go of once
  // the lock is released), clears the row and detaches every row that still names it.
  void Destruir(int nIndice, std::vector<tagDESTRUIDA>& destruidas);
  int Liberar(int nIndice, std::vector<tagDESTRUIDA>& destruidas, int nProfundidad);
  // Withdraws destroyed objects from the manager and the real-time feed and lets go of them
  // (without the lock).
  void Retirar(std::vector<tagDESTRUIDA>& destruidas);
  // The object of a found row with its anchor, which keeps it alive while the caller uses it.
  std::shared_ptr<CAncla> Anclar(int nIndice, int* pLinea = nullptr, int* pIdCalculo = nullptr);
  // The anchors of the price series in use with that index (-1: all), taken under the lock.
  std::vector<std::shared_ptr<CAncla>> AnclasPrecios(int nIndice);

  // ---- requests -----------------------------------------------------------------------------------
  // SolicitarIndicador; the new object answers the calculation requests of hiloPropio alone when
  // that is a thread (a copy), of any thread otherwise.
  int SolicitarCalculo(int nIdCalculo, int nEntrada, int nPropietario, SAFEARRAY** ppValores,
                       std::thread::id hiloPropio);
  // The inputs of a request (entries in use) and the catalog item, under the lock.
  BOOL ResolverEntradas(int nIdCalculo, const std::vector<int>& entradas, tagENTRADAS& r);
  CFuenteDatos* Fabricar(int nIdCalculo, tagENTRADAS& r, int& nClase);
  int SolicitarPrecios(const tagPEDIDO_PRECIOS& pedido);
  double LeerCampo(long lBarra, int nIndice, int nCampo);

  std::deque<tagFILA> m_Filas;
  std::deque<int> m_Libres;      // destroyed indices, oldest first
  int m_nSiguiente = 0;          // positions ever handed out
  CAdmCatalogo* m_pCatalogo;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;
  CAdmGraficoAbstract* m_pGrafico;
  BOOL m_bCompresionFija = FALSE;
  int m_nValorCompresionFija = -1;
  int m_nTipoCompresionFija = -1;
  CMutex m_Mutex;
  BOOL m_bCerrado = FALSE;
  std::vector<int> m_EnLiberacion;  // rows whose release is under way (a release never re-enters one)
};
