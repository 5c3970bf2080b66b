// CAlertasDoc: the alerts centre's document.
//
// What it keeps:
//   - the registered alerts (st_Alertas records), each under the id the centre gave it: the live
//     alerts of the chart objects open now. SetAlerta with operation 0 registers a record: a record
//     whose Id is -1 (or any negative) gets the next id; a record that already carries an id keeps
//     it, replacing the record of that id when there is one. Operation 1 removes the alert of the
//     record's Id; an object removes its alerts when it goes (its chart closed), so the list never
//     names a chart that is gone.
//   - the fired alerts (DispararAlerta): the record as the object filled it and the time it was
//     fired, the newest last, at most kMaxDisparadas (the oldest go first). The user clears one
//     (BorrarDisparada) or all of them (BorrarDisparadas).
//   - per trading system (the LPARAM the system passes), its open positions and its active,
//     cancelled and executed orders, each list replaced whole by its Set* call; BorrarPosiciones
//     forgets the system.
// Every change raises the version of its part (GetVersion); the view compares versions on its
// one-second timer and redraws only the parts that changed, so a burst of alerts costs the callers
// no drawing at all.
//
// A user's deletion (BorrarAlertaUsuario, or BorrarAlertasUsuario for all of them) removes the
// alert and sends OnBorrarAlerta with its record through the link object given with SetObjYrbRT:
// the link object hands it down to every object linked below it, and the object that owns the id
// acts on it.
//
// The file ("Alertas.Alr" for the workstation), all integers little-endian:
//   int32   kMarcaArchivo ("ALR" and the version 1)
//   int32   next id
//   int32   N registered alerts, then N raw st_Alertas (448 bytes)
//   int32   M fired alerts (0 .. kMaxDisparadas), then M times: int64 time (seconds since
//           1970, UTC), raw st_Alertas
// The registered alerts are not kept from one run to the next: they belong to the objects of the
// charts open now, which register them again when their charts open (the file of another run
// would show each of them twice, and the alerts of charts that are gone). The centre writes N = 0
// and reads a file that holds some (0 .. kMaxAlertasArchivo, checked as ever) without taking them;
// the next id goes on above every id the file names, so that fired alerts keep ids of their own.
// Positions and orders are not stored: the running systems send them again. Reading checks the
// mark and every count and ends every text field with a NUL; a file that does not read leaves the
// document empty (the archive exception reaches the framework, which fails the opening).
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"
#include "ui/docview/doc.h"
#include "yrbcore/ordenes.h"
#include "yrbcore/registros.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

class CObjectYrb;

class CAlertasDoc : public CDocument {
  DECLARE_DYNCREATE(CAlertasDoc)
public:
  static constexpr std::int32_t kMarcaArchivo = 0x01524C41;  // "ALR", 1
  static constexpr int kMaxDisparadas = 1000;
  static constexpr int kMaxAlertasArchivo = 1000000;

  // The parts of the document, for GetVersion.
  enum Parte { kAlertas = 0, kDisparadas, kPosiciones, kOrdenes, kNumPartes };

  struct Disparada {
    std::int64_t tiempo = 0;  // seconds since 1970, UTC
    st_Alertas alerta{};
  };

  struct Sistema {
    std::vector<st_PosicionAbierta> posiciones;
    std::vector<st_OrdenActiva> activas;
    std::vector<st_OrdenCancelada> canceladas;
    std::vector<st_OrdenEjecutada> ejecutadas;
  };

  CAlertasDoc();
  ~CAlertasDoc() override;

  // ---- the calls of the link object's alert and order services
  int SetAlerta(int nOperacion, int nReservado, st_Alertas alerta);
  int DispararAlerta(int nReservado, st_Alertas alerta);
  int SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones);
  int SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes);
  int SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes);
  int SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes);
  int BorrarPosiciones(LPARAM lSistema);
  // The client's events 4 (refresh) and 5 (a new bar): everything is shown again at the next tick.
  void Refrescar(void* p);
  void NuevaBarra(void* p);

  // The link object through which deletions reach the objects (not owned).
  void SetObjYrbRT(CObjectYrb* pObjYrbRT) { m_pObjYrbRT = pObjYrbRT; }
  CObjectYrb* GetObjYrbRT() const { return m_pObjYrbRT; }
  // Set by the main frame's close: closing the frame or the document then closes the centre
  // instead of hiding it.
  void SetDestruir(BOOL bDestruir) { m_bDestruir = bDestruir; }
  BOOL GetDestruir() const { return m_bDestruir; }

  // The user deleted the alert of `id`: it goes, and its owner hears of it (OnBorrarAlerta through
  // the link object). FALSE when no alert has that id.
  BOOL BorrarAlertaUsuario(int id);
  // The user deleted every registered alert: each goes as with BorrarAlertaUsuario. How many went.
  int BorrarAlertasUsuario();
  // The user clears the fired alert at `indice` (0 the oldest kept) or every fired alert. FALSE
  // when there was nothing to clear.
  BOOL BorrarDisparada(std::size_t indice);
  BOOL BorrarDisparadas();

  // The text that tells a fired alert where the centre is not in sight ("Alerta: " and what fired,
  // the object it watches, its chart in brackets when the record names one, and the price).
  static CString TextoDisparo(const st_Alertas& alerta);
  // A price as the centre shows it: four decimals at most, trailing zeros beyond two dropped.
  static CString TextoPrecio(double dPrecio);

  // ---- what the view shows
  // The registered alerts in the order they were first registered.
  const std::vector<st_Alertas>& GetAlertas() const { return m_alertas; }
  // The alert of an id, or null.
  const st_Alertas* BuscarAlerta(int id) const;
  const std::deque<Disparada>& GetDisparadas() const { return m_disparadas; }
  // How many alerts were fired since the document was made or read (the view appends the new ones).
  std::uint64_t GetTotalDisparadas() const { return m_totalDisparadas; }
  const std::map<LPARAM, Sistema>& GetSistemas() const { return m_sistemas; }
  int GetSiguienteId() const { return m_nSiguienteId; }
  std::uint64_t GetVersion(Parte parte) const { return m_version[parte]; }

  // The clock that dates fired alerts (tests set a fixed one; null: the system clock).
  void SetReloj(std::function<std::int64_t()> reloj) { m_reloj = std::move(reloj); }

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  // Without the destroy flag the centre is not closed (closing every document, as a workspace
  // does, only hides it): its frames are hidden and it goes on. With the flag it closes.
  void OnCloseDocument() override;

private:
  void Cambio(Parte parte);
  template <class T>
  int SetLista(LPARAM lSistema, CArray<T>& origen, std::vector<T> Sistema::*lista, Parte parte);

  std::vector<st_Alertas> m_alertas;
  std::map<int, std::size_t> m_indice;  // id -> position in m_alertas
  int m_nSiguienteId = 1;
  std::deque<Disparada> m_disparadas;
  std::uint64_t m_totalDisparadas = 0;
  std::map<LPARAM, Sistema> m_sistemas;
  std::uint64_t m_version[kNumPartes] = {};
  CObjectYrb* m_pObjYrbRT = nullptr;
  BOOL m_bDestruir = FALSE;
  std::function<std::int64_t()> m_reloj;
};
