// CAdmFuentesAbstract: the data-source manager of a chart as the chart engine, the chart objects
// and user code see it. The manager owns every data source of the chart (price series and
// calculation objects) and refers to each by its entry index, equal to the source's
// GetIDFuente().
//
// Calculation ids: catalog id x 1000 + the line of the input source that the calculation reads
// (ids below 1000 are invalid). Price fields of the accessors: GetDatos fields 0 close, 1 high,
// 2 low, 3 open, 4 volume, 5 date, 6 time, 7 open interest.
//
// The no-value marker of every accessor is YRB_SIN_VALOR (2147483647.0), the same marker that
// output lines hold at a bar without a value: a reader compares against one value only.
//
// Entries. tagENTRADA_FUENTE is one row of the manager's table. The table never moves a row: the
// address of an entry stays valid for the manager's life, and a destroyed entry keeps its place
// (EnUso 0) until a new source reuses its index. The fields of a row change when a request, a
// release or a calculation on another thread touches it, so a thread other than the chart's own
// reads rows with CopiarEntrada, or holds GetMutex() while it reads through the pointers that
// GetEntrada and GetEntradaEnPosicion give.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/sync.h"
#include "base/types.h"
#include "base/variant.h"
#include "chartbase/admgraficoabstract.h"
#include "chartengine/listaindices.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/objectyrb.h"
#include "yrbcore/parametros.h"

class CMacroTabla;  // a quote table's user-code macro (quote tables)
class CListaTick;   // a quote grid (quote tables)

// Kinds of calculation object (tagENTRADA_FUENTE::Clase).
enum : int {
  CLASE_FUENTE_PRECIOS = 1,  // treated as a price source by ClonarFuente
  CLASE_INDICADOR = 2,       // built-in calculation or user indicator
  CLASE_SISTEMA = 3,         // user trading system
  CLASE_PAINTBAR = 4         // user paint bar
};

// Server kinds of the price requests.
enum : int {
  SERVIDOR_AUTOMATICO = -1,  // chosen by the compression kind
  SERVIDOR_INTRADIA = 0,
  SERVIDOR_DIARIO = 1,
  SERVIDOR_TICKS = 2
};

struct tagENTRADA_FUENTE {
  int EnUso = 1;            // 1 while the entry holds a live source
  int Indice = -1;          // the entry's own index (its position)
  int IdCalculo = -1;       // calculation id of a calculation object; 0 for a price source
  int Proveedor = -1;       // index of the first input; -1 for a price source or a detached entry
  int Propietario = -1;     // index of the owning entry (none when it is no entry in use)
  int IdCatalogo = -1;      // catalog id of a calculation object
  int TipoCatalogo = -1;    // catalog id again; 0 for a price source
  CFuenteDatos* Fuente = nullptr;  // the source, owned by the manager
  int NumParametros = 0;    // the catalog item's number of parameters
  int Referencias = 1;      // reference count, lowered by LiberarFuente
  int Reservado = -1;
  CListaIndices Dependientes;  // entries whose first input is this entry
  CListaIndices Propios;       // entries this entry owns
  int Linea = 0;            // the line consumers read: 1 for a price source, 0 for a calculation
  int Clase = -1;           // CLASE_...; -1 for a price source
};

// One source of a chart as GetListaFuentes lists it.
struct tagFUENTE_DATOS {
  int Indice = -1;
  CString Nombre;
  CFuenteDatos* Fuente = nullptr;
};

class CAdmFuentesAbstract : public CObjectYrb {
  DECLARE_DYNAMIC(CAdmFuentesAbstract)
public:
  CAdmFuentesAbstract();
  ~CAdmFuentesAbstract() override;

  // The operations in the order of the interface's table.
  virtual CMacroTabla* CrearMacroTabla(CString progId, CListaTick* pTabla) = 0;
  virtual void BorrarMacroTabla(CMacroTabla* pMacro) = 0;
  virtual CAdmGraficoAbstract* GetAdmGrafico() = 0;
  virtual CFuenteDatos* GetFuente(int nIndice) = 0;
  virtual int GetIndiceProveedor(int nIndice) = 0;
  virtual BOOL EsFuentePrecios(int nIndice) = 0;
  virtual int SolicitarIndicador(int nIdCalculo, int nEntrada, int nPropietario, SAFEARRAY** ppValores) = 0;
  virtual int SolicitarFuente(VARIANT mercado, VARIANT codigo, int nCompresion, int nTipoCompresion,
                              COleDateTime fechaInicial, COleDateTime fechaFinal, VARIANT vendor,
                              int nPropietario, int nServidor, BOOL bCompresionGrafico) = 0;
  virtual int SolicitarFuenteClave(VARIANT codigo, int nCompresion, int nTipoCompresion, COleDateTime fechaInicial,
                                   COleDateTime fechaFinal, int nPropietario, int nServidor,
                                   BOOL bCompresionGrafico) = 0;
  virtual int LiberarFuente(int nIndice) = 0;
  virtual int EliminarFuente(int nIndice) = 0;
  virtual int CalcularFuente(int nIndice, long lPrimera, long lUltima, int nModo) = 0;
  virtual int CalcularFuentes(long lPrimera, long lUltima, int nModo) = 0;
  virtual int ClonarObjeto(CFuenteDatos* pFuente) = 0;
  virtual int ClonarFuente(int nIndice) = 0;
  virtual int SolicitarFuenteCodigo(VARIANT mercado, VARIANT codigo, int nCompresion, int nTipoCompresion,
                                    COleDateTime fechaInicial, COleDateTime fechaFinal, VARIANT vendor,
                                    int nPropietario, int nReservado, int nServidor) = 0;
  virtual double GetDato(long lBarra, int nIndice) = 0;
  virtual double GetMaximo(long lBarra, int nIndice) = 0;
  virtual double GetMinimo(long lBarra, int nIndice) = 0;
  virtual double GetCierre(long lBarra, int nIndice) = 0;
  virtual double GetApertura(long lBarra, int nIndice) = 0;
  virtual double GetHora(long lBarra, int nIndice) = 0;
  virtual double GetFecha(long lBarra, int nIndice) = 0;
  virtual double GetVolumen(long lBarra, int nIndice) = 0;
  virtual double GetInteresAbierto(long lBarra, int nIndice) = 0;
  virtual int GetNumFuentes() = 0;
  virtual CFuenteDatos* GetFuenteEnPosicion(int nPosicion) = 0;
  virtual tagENTRADA_FUENTE* GetEntradaEnPosicion(int nPosicion) = 0;
  virtual tagENTRADA_FUENTE* GetEntrada(int nIndice) = 0;
  virtual CFuenteDatos* GetFuenteDeIndice(int nIndice) = 0;
  virtual int SetParametrosFuente(int nIndice, CParametros* pParametros) = 0;
  virtual int Abrir() = 0;
  virtual int Cerrar() = 0;
  virtual int GetListaFuentes(CArray<tagFUENTE_DATOS>* pLista, int nClase) = 0;
  virtual int GetDependientes(int nIndice, CUIntArray* pDependientes) = 0;
  virtual BOOL EsIdCatalogo(int nIndice, int nIdCatalogo) = 0;
  virtual BOOL EsClase(int nIndice, int nClase) = 0;
  virtual int CalcularConDependientes(int nIndice, long lPrimera, long lUltima, int nModo, BOOL bIncluirse) = 0;
  virtual int CalcularObjeto(CFuenteDatos* pFuente, long lPrimera, long lUltima, int nModo) = 0;
  virtual void AbrirBaseDatos(CString codigo, int nTipoFuente) = 0;
  virtual void RegistrarFuente(int nIndice) = 0;
  virtual void CerrarBaseDatos(CString codigo, int nTipoFuente) = 0;
  virtual void DesRegistrarFuente(int nIndice) = 0;
  virtual void SetCompresionFija(BOOL bFija) = 0;
  virtual BOOL GetCompresionFija() = 0;
  virtual void SetValoresCompresionFija(int nCompresion, int nTipoCompresion) = 0;
  virtual void RecargarFuente(int nIndice) = 0;
  // Fills an intraday price series from its file without losing the bars the live ticks built (the
  // bars a data server wrote while the connection was away); other series read their file again.
  // A manager without price files has nothing to add.
  virtual void CompletarFuente(int nIndice) { (void)nIndice; }
  // The manager's table lock: a caller that must keep the table still while it reads it (through
  // the entry pointers) holds it, briefly, and never across a calculation or a wait on another
  // thread.
  virtual CMutex* GetMutex() = 0;
  // A copy of the found entry (in use, with that index), taken under the table lock; FALSE for an
  // unknown index. The thread-safe way to read an entry.
  virtual BOOL CopiarEntrada(int nIndice, tagENTRADA_FUENTE& copia) = 0;
};
