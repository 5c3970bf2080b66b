// CObjectYrb: the link object of the real-time framework.
//
// Objects form a tree of links: `a->AddLink(b, 0)` hangs b below a. Requests travel up the tree
// and notifications travel down it:
//   - requests (registrations, searches, alerts, orders and positions, events for the server,
//     database openings): the base operation passes the call on to the object this one is linked
//     to, or, when it is linked to none, to its parent object (SetParentObjectYrb). The object at
//     the top that overrides the operation (the data-server client) does the work; with nobody
//     above, the base answers 0 (-1 for a search, which has no number then).
//   - notifications (ticks, database events, search answers, alerts deleted, "register again"):
//     the base operation hands the call to every linked object in link order.
// Ticks are routed by registration: RegistrarSimbolo(s) and DesRegistrarSimbolo(s) note the codes on
// the object they are called on (not on the objects the request passes through) before passing the
// request up. The notes are counted: an object that registered a code twice (a chart holding a
// second series of its symbol while it swaps the first for it) keeps it until it unregistered it
// twice. A batch reaching an object goes to
// each linked object with the ticks of the codes registered in that object's branch; a code that no
// branch registered (or that this object registered for its linked objects) goes to all of them.
// An override that takes a registration elsewhere (the client) calls AnotarRegistro/AnotarBaja so
// that the routing knows of it, and RepartirTicks to deliver.
//
// Registrations balance, object by object and code by code: each object counts the registrations
// it holds of a code (its own and those passed to it from below) and those it passed on to its
// destination, and passes on only what makes the two agree. So an unregistration of a code the
// object never registered (or already unregistered as often) goes nowhere, and can never take away
// a registration another window holds. When an object's destination changes (linked elsewhere,
// unlinked, its parent object set or cleared) what it passed to the old one is withdrawn from it
// and what it holds goes to the new one; a destroyed object withdraws what it passed up. (A parent
// object must outlive the objects it is the parent of, or be taken from them first, as the chart
// engine does with the objects it removes.)
//
// Lifetime: DelLink before deleting a linked object; a destroyed object unlinks itself from the
// object above it and from the ones below it anyway, so no link outlives either end. The link
// structure is guarded by one process-wide lock; calls are made without holding it, and an object
// unlinked while a notification is under way receives no further part of it.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/object.h"
#include "base/types.h"
#include "yrbcore/arrayex.h"
#include "yrbcore/ordenes.h"
#include "yrbcore/registros.h"

#include <map>
#include <string>
#include <vector>

class CObjectYrb : public CObject {
  DECLARE_DYNAMIC(CObjectYrb)
public:
  CObjectYrb();
  ~CObjectYrb() override;
  CObjectYrb(const CObjectYrb&) = delete;
  CObjectYrb& operator=(const CObjectYrb&) = delete;

  // ---- links ----------------------------------------------------------------------------------
  // Hangs pObject below this object (the second argument is 0 in every call of the system). An
  // object linked elsewhere is moved here. Refused (FALSE) for null, for this object itself and
  // for an object above this one (a loop).
  BOOL AddLink(CObjectYrb* pObject, int nReservado = 0);
  // Unhangs pObject; FALSE when it was not linked below this object.
  BOOL DelLink(CObjectYrb* pObject, int nReservado = 0);
  // The object this one is linked below, or null.
  CObjectYrb* GetObjetoEnlazado() const;
  // The objects linked below this one, in link order (a copy).
  std::vector<CObjectYrb*> GetEnlaces() const;
  INT_PTR GetNumeroEnlaces() const;

  // The parent object: where requests go when this object is linked to none.
  // Setting it while linked to none takes this object's registrations from the old parent to the
  // new one.
  void SetParentObjectYrb(CObjectYrb* pParent);
  CObjectYrb* GetParentObjectYrb() const { return m_pParentObjectYrb; }

  // ---- virtual operations, in their order -------------------------------------------------------
  virtual void Dump() const {}
  // Asks this object to release pObject (a data-source manager releases its entry). Empty here.
  virtual void Destroy(CObjectYrb* pObject);
  virtual int GetConectado();                                        // request
  virtual int GetPublicidad();                                       // request
  virtual void OnAlerta(st_Alertas& alerta);                         // notification
  virtual void OnBorrarAlerta(st_Alertas& alerta);                   // notification
  virtual int DispararAlerta(int nReservado, st_Alertas alerta);     // request
  // nOperacion 0 registers or updates the alert and answers its id; 1 removes the alert whose id
  // is the record's Id.
  virtual int SetAlerta(int nOperacion, int nReservado, st_Alertas alerta);  // request
  virtual int SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones);
  virtual int SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes);
  virtual int SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes);
  virtual int SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes);
  virtual int BorrarPosiciones(LPARAM lSistema);                     // requests
  virtual void OnTicks(CArrayTick& ticks);                           // notification (routed)
  // Asks the owner to recalculate pFuente from a date (an empty record: all) in a mode.
  virtual int OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA& fecha, long lModo);  // request
  // Search answers: search number, code, name, one-character kind text, a value.
  virtual void OnSimboloEncontradoAck(long lBusqueda, const char* pszCodigo, const char* pszNombre,
                                      const char* pszLetra, int nValor);            // notification
  virtual void OnError(int nCodigo, long lBusqueda, const char* pszDetalle);        // notification
  virtual void OnHuecoRelleno(const char* pszTexto, int nValor);                    // notification
  virtual void OnDbDisponible(const char* pszTexto, int nValor);                    // notification
  // Starts a symbol search and answers its number (-1 when nobody can search).
  virtual long BuscarSimbolos(long lTipo, long lContiene, const char* pszLetra, const char* pszVendor,
                              const char* pszMercado, const char* pszTexto, long lReservado);  // request
  virtual int OnOpenDb(const char* pszCodigo, int nTipo);             // request
  virtual int OnCloseDb(const char* pszCodigo, int nTipo);            // request
  virtual LRESULT GetDbData(int nCodigo, void* pDatos);               // request
  // An event for the server: nEvento with a pointer-sized argument and a data pointer.
  virtual int SubirEvento(int nEvento, LPARAM a, void* p);            // request
  virtual int BajarEvento(int nEvento, LPARAM a, void* p);            // notification
  // The server asks every object to register its codes again.
  virtual void VerificarRegistroSimbolo();                            // notification
  virtual int RegistrarSimbolo(st_registrar_simbolo registro, int nFlag);             // request
  virtual int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nFlag);
  virtual int DesRegistrarSimbolo(st_registrar_simbolo registro);
  virtual int DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros);
  virtual int CancelarBusqueda(long lBusqueda);                       // request
  virtual void SetTotalSimbolosEncontrados(long lBusqueda, long lTotal);  // notification

  // ---- routing helpers (for overrides) --------------------------------------------------------
  // Notes that ticks of a code are wanted through this object once more / once less (a code
  // unregistered as often as it was registered is no longer wanted; one never registered is
  // ignored).
  void AnotarRegistro(const CString& codigo);
  void AnotarBaja(const CString& codigo);
  BOOL TieneRegistro(const CString& codigo) const;
  // How many registrations of a code this object holds (its own and those passed to it from below),
  // how many of them it made itself, and how many of them it passed on to its destination.
  int GetRegistrosRetenidos(const CString& codigo) const;
  int GetRegistrosPropios(const CString& codigo) const;
  int GetRegistrosSubidos(const CString& codigo) const;
  // Delivers a batch to the linked objects by the routing rule above.
  void RepartirTicks(CArrayTick& ticks);

protected:
  // Where requests go: the object linked to, else the parent object (null at the top).
  CObjectYrb* GetDestinoPeticiones() const;

private:
  CObjectYrb* GetDestinoBloqueado() const;  // the same, under the link lock
  // Calls fn(child) for each linked object still linked when its turn comes.
  template <class Fn>
  void ForEachEnlace(Fn&& fn);
  bool RamaRegistra(const std::string& codigo) const;  // under the link lock
  // Under the link lock: counts registrations (bAlta) or unregistrations of n records made on this
  // object (bPropia) or passed to it from below, and puts in `paso` what goes on to the destination,
  // which it answers.
  CObjectYrb* Contar(const st_registrar_simbolo* registros, INT_PTR n, bool bPropia, bool bAlta,
                     CArrayExSin<st_registrar_simbolo>& paso);
  int Retenidos(const std::string& codigo) const;  // under the link lock
  // Under the link lock, as the destination changes: what was passed to the old one (emptied) and,
  // when there is a new one, what is held, now counted as passed to it.
  void CambiarDestino(bool bNuevo, CArrayExSin<st_registrar_simbolo>& retirar, CArrayExSin<st_registrar_simbolo>& enviar);
  // Without the lock: hands the withdrawals and the registrations of a change of destination on.
  static void Trasladar(CObjectYrb* antes, CArrayExSin<st_registrar_simbolo>& retirar, CObjectYrb* despues,
                        CArrayExSin<st_registrar_simbolo>& enviar);

  CObjectYrb* m_pParentObjectYrb = nullptr;
  CObjectYrb* m_pEnlazadoA = nullptr;       // guarded by the link lock
  std::vector<CObjectYrb*> m_enlaces;       // guarded by the link lock
  std::map<std::string, int> m_registros;   // code -> own registrations; guarded by the link lock
  std::map<std::string, int> m_debajo;      // code -> registrations passed here from below; the same
  std::map<std::string, int> m_subidos;     // code -> registrations passed on to the destination; the same
};
