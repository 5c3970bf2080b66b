#include "vbahost/propietariovba.h"

#include <algorithm>

#include "base/fields.h"
#include "base/strtable.h"
#include "chartbase/admgraficoabstract.h"
#include "ui/core/qtapp.h"
#include "vbahost/depuracion.h"
#include "vbahost/threadbase.h"
#include "vbahost/threadsvba.h"
#include "vbahost/userapp.h"
#include "yrbcore/fallofuente.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/registros.h"
#include "yrbcore/simbolo.h"

namespace {

// The failure of an owner its chart removed while applying records (a template, its undo): the
// owner of the same item that the application makes on that chart takes it over.
struct tagFALLO_DEJADO {
  const CAdmGraficoAbstract* pGrafico;
  const CAdmFuentesAbstract* pFuentes;  // the chart's manager then: a chart made later at the same
                                        // place has another
  CString progId;
  CString texto;
};

// The failed owners of the process (GUI thread; the lock keeps a worker's lookups safe), and the
// failures left behind by the application of records that runs now. Never destroyed: an owner
// leaves it in its destructor, which may run at the program's exit.
struct tagFALLIDOS {
  std::mutex mutex;
  std::vector<CPropietarioVba*> lista;
  std::vector<tagFALLO_DEJADO> dejados;
};
tagFALLIDOS& ListaFallidos() {
  static tagFALLIDOS* fallidos = new tagFALLIDOS;
  return *fallidos;
}

constexpr const char* kDetenido = "Cálculo detenido por el usuario.";

// Whether the chart sets its objects from records now (a template, its undo, a paste, a document
// read): none of that is a request of the user's to run anything again.
bool AplicandoRegistros(CAdmGraficoAbstract* pGrafico) {
  return pGrafico != nullptr && (pGrafico->GetMantenerIds() || pGrafico->GetEstado() == ESTADO_GRAFICO_CARGANDO);
}

CString TextoDeTabla(UINT nId) {
  CString texto;
  AfxLoadString(nId, texto);
  return CPropietarioVba::PrimeraLinea(texto);
}

}  // namespace

// ---- CEnlaceVba ------------------------------------------------------------------------------------

CEnlaceVba::CEnlaceVba(CPropietarioVba* pPropietario, bool bDepuracion)
    : m_pPropietario(pPropietario), m_bDepuracion(bDepuracion) {
  if (bDepuracion) m_pDlgEspera = std::make_shared<CDlgEspera>();
}

void CEnlaceVba::Abandonar() {
  std::lock_guard lk(m_Mutex);
  m_pPropietario = nullptr;
}

bool CEnlaceVba::Abandonado() {
  std::lock_guard lk(m_Mutex);
  return m_pPropietario == nullptr;
}

void CEnlaceVba::Responder() {
  ++m_nRespuestas;
  Despertar();
}

void CEnlaceVba::Terminar() {
  m_bTerminado = true;
  Despertar();
}

void CEnlaceVba::Despertar() {
  m_Espera.Despertar();
  if (m_pDlgEspera) m_pDlgEspera->Despertar();
}

// ---- CPropietarioVba -----------------------------------------------------------------------------

CPropietarioVba::CPropietarioVba(const CString& progId, CAdmGraficoAbstract* pAdmGrafico)
    : m_strProgID(progId), m_pAdmGrafico(pAdmGrafico) {}

CPropietarioVba::~CPropietarioVba() {
  // The kinds stop their thread in their own destructors, while their data still exists; this
  // only makes sure no thread outlives the owner's reach.
  DetenerThread();
  const CString fallo = GetFallo();
  // Only a failed owner asks its chart (the chart outlives the sources its manager holds).
  const bool bDejar = !fallo.IsEmpty() && AplicandoRegistros(m_pAdmGrafico);
  std::lock_guard lk(ListaFallidos().mutex);
  std::erase(ListaFallidos().lista, this);
  if (bDejar)
    ListaFallidos().dejados.push_back({m_pAdmGrafico, m_pAdmGrafico->GetAdmFuentes(), m_strProgID, fallo});
  else if (!fallo.IsEmpty())
    ListaFallidos().dejados.clear();  // no application runs: what one left has no taker
  // The source part is gone already: its note goes by its address.
  if (m_pFuenteFallo != nullptr) orv::SetFalloFuente(m_pFuenteFallo, CString());
}

// ---- failure ---------------------------------------------------------------------------------------

CString CPropietarioVba::PrimeraLinea(const CString& texto) {
  const int n = texto.Find('\n');
  CString linea = n >= 0 ? texto.Left(n) : texto;
  linea.TrimRight();
  return linea;
}

CString CPropietarioVba::GetFallo() const {
  std::lock_guard lk(m_MutexFallo);
  return m_strFallo;
}

void CPropietarioVba::AnotarFallo(const CString& texto) {
  std::lock_guard lk(m_MutexFallo);
  if (m_strFalloAnotado.IsEmpty()) m_strFalloAnotado = PrimeraLinea(texto);
}

void CPropietarioVba::Fallar(const CString& texto) {
  {
    std::lock_guard lk(m_MutexFallo);
    m_strFallo = texto;
    m_strFalloAnotado.Empty();
  }
  {
    std::lock_guard lk(ListaFallidos().mutex);
    std::vector<CPropietarioVba*>& lista = ListaFallidos().lista;
    if (std::find(lista.begin(), lista.end(), this) == lista.end()) lista.push_back(this);
  }
  if (CFuenteDatos* f = GetFuentePropietaria()) {
    f->SetValida(0);
    m_pFuenteFallo = f;
    orv::SetFalloFuente(f, texto);
  }
}

void CPropietarioVba::OlvidarFallo() {
  {
    std::lock_guard lk(m_MutexFallo);
    m_strFallo.Empty();
    m_strFalloAnotado.Empty();
  }
  {
    std::lock_guard lk(ListaFallidos().mutex);
    std::erase(ListaFallidos().lista, this);
  }
  if (CFuenteDatos* f = GetFuentePropietaria()) orv::SetFalloFuente(f, CString());
}

void CPropietarioVba::ComprobarFallo(const CString& porDefecto) {
  if (Valida() != 0) return;
  CString texto;
  {
    std::lock_guard lk(m_MutexFallo);
    if (!m_strFallo.IsEmpty()) return;  // failed before: the first failure's text stays
    texto = m_strFalloAnotado;
  }
  Fallar(texto.IsEmpty() ? porDefecto : texto);
}

bool CPropietarioVba::PuedeCalcular() {
  if (Valida() != 0) return true;
  CFuenteDatos* f = GetFuentePropietaria();
  // Failed, and not asked to start again (whoever asks clears the note the chart shows).
  if (f == nullptr || GetFallo().IsEmpty() || !orv::FalloFuente(f).IsEmpty()) return false;
  OlvidarFallo();
  DetenerThread();  // what is left of the worker that failed
  f->SetValida(1);
  if (IniciarThread() != 1) {
    ComprobarFallo(TextoDeTabla(IDS_VBA_ERROR_LANZAR));
    return false;
  }
  // The parameters it took while failed reach user code now.
  return PostSetParametros() != 0;
}

bool CPropietarioVba::HeredarFallo() {
  if (m_pAdmGrafico == nullptr) return false;
  const bool bAplicando = AplicandoRegistros(m_pAdmGrafico);
  const CAdmFuentesAbstract* fuentes = m_pAdmGrafico->GetAdmFuentes();
  CString texto;
  {
    std::lock_guard lk(ListaFallidos().mutex);
    for (CPropietarioVba* p : ListaFallidos().lista) {
      if (p == this || p->m_pAdmGrafico != m_pAdmGrafico || p->m_strProgID != m_strProgID) continue;
      texto = p->GetFallo();
      break;
    }
    std::vector<tagFALLO_DEJADO>& dejados = ListaFallidos().dejados;
    if (!bAplicando) {
      dejados.clear();  // the application that left them has ended
    } else if (texto.IsEmpty()) {
      const auto it = std::find_if(dejados.begin(), dejados.end(), [&](const tagFALLO_DEJADO& d) {
        return d.pGrafico == m_pAdmGrafico && d.pFuentes == fuentes && d.progId == m_strProgID;
      });
      if (it != dejados.end()) {
        texto = it->texto;
        dejados.erase(it);
      }
    }
  }
  if (texto.IsEmpty()) return false;
  Fallar(texto);
  return true;
}

void CPropietarioVba::OlvidarFallosDejados(const CString& progId) {
  std::lock_guard lk(ListaFallidos().mutex);
  std::erase_if(ListaFallidos().dejados,
                [&](const tagFALLO_DEJADO& d) { return progId.IsEmpty() || d.progId == progId; });
}

void CPropietarioVba::ReintentarFallidos(const CString& progId) {
  OlvidarFallosDejados(progId);
  for (CPropietarioVba* p : Fallidos(progId)) {
    CFuenteDatos* fuente = p->GetFuentePropietaria();
    if (fuente == nullptr) continue;
    orv::SetFalloFuente(fuente, CString());
    tagFECHA_HORA fecha{};
    fuente->OnNeedCalculate(fuente, fecha, YRB_MODO_COMANDO);
  }
}

std::vector<CPropietarioVba*> CPropietarioVba::Fallidos(const CString& progId) {
  std::vector<CPropietarioVba*> fallidos;
  std::lock_guard lk(ListaFallidos().mutex);
  for (CPropietarioVba* p : ListaFallidos().lista)
    if (p->m_strProgID == progId) fallidos.push_back(p);
  return fallidos;
}

int CPropietarioVba::GetTipoHilo() {
  if (!m_pThread) return -1;
  if (m_pThread->IsKindOf(RUNTIME_CLASS(CThreadSys))) return 0;
  if (m_pThread->IsKindOf(RUNTIME_CLASS(CThreadOsc))) return 1;
  if (m_pThread->IsKindOf(RUNTIME_CLASS(CThreadBar))) return 2;
  return -1;
}

CString CPropietarioVba::GetNombreEspera() {
  if (CFuenteDatos* f = GetFuentePropietaria()) {
    const CString nombre = f->GetNombreFuente();
    if (!nombre.IsEmpty()) return nombre;
  }
  return m_strProgID;
}

CString CPropietarioVba::GetSimboloEspera() {
  CFuenteDatos* f = GetFuentePropietaria();
  CFuenteDatos* entrada = f != nullptr && f->GetNumeroProveedores() > 0 ? f->GetProveedor(0).Fuente : nullptr;
  tagSIMBOLO* s = entrada != nullptr ? entrada->GetSimbolo(0) : nullptr;
  return s != nullptr ? orv::GetTextField(s->Codigo) : CString();
}

int CPropietarioVba::IniciarThread() {
  if (m_pThread) return m_nResultadoInit;
  unsigned int enDepuracion = 0;
  ProyectoEnDepuracion(m_strProgID, &enDepuracion);
  m_bDepuracion = enDepuracion != 0 ? 1 : 0;
  m_pEnlace = std::make_shared<CEnlaceVba>(this, m_bDepuracion != 0);
  m_nResultadoInit = 0;
  m_nPedidos = 0;

  std::unique_ptr<CThreadBase> hilo(CrearThread());
  if (!hilo) return 0;
  hilo->m_bAutoDelete = FALSE;
  hilo->m_pPropietario = this;
  hilo->m_pEnlace = m_pEnlace;
  m_pThread = std::move(hilo);
  GetAdmThreads()->Add(m_pThread.get(), m_strProgID, GetTipoHilo());
  if (!m_pThread->CreateThread(CREATE_SUSPENDED)) {
    m_pThread.reset();
    return 0;
  }
  // InitInstance's answer is the first.
  m_nPedidos = 1;
  m_bEsperando = TRUE;
  m_pThread->ResumeThread();
  const BOOL bRespondido = Esperar();
  m_bEsperando = FALSE;
  int nResultado = 0;
  {
    // The worker writes the result under the link's lock (after a "Detener" it may still do so).
    auto lk = m_pEnlace->Bloquear();
    nResultado = bRespondido && m_pEnlace->Respuestas() >= 1 ? m_nResultadoInit : 0;
    m_nResultadoInit = nResultado;
    if (CFuenteDatos* f = GetFuentePropietaria()) f->SetValida(nResultado);
  }
  if (nResultado == 0) DetenerThread();
  return nResultado;
}

BOOL CPropietarioVba::Pedir(UINT message) {
  if (!m_pThread || !m_pEnlace || m_bEsperando || m_pEnlace->Terminado()) return FALSE;
  ++m_nPedidos;
  m_bEsperando = TRUE;
  if (!m_pThread->PostThreadMessage(message, 0, 0)) {
    --m_nPedidos;
    m_bEsperando = FALSE;
    return FALSE;
  }
  BOOL bRespondido = Esperar();
  if (!bRespondido) AnotarFallo(kDetenido);
  // A worker that ended without answering leaves the source as invalid as a stop does.
  if (m_pEnlace->Respuestas() < m_nPedidos) bRespondido = FALSE;
  if (!bRespondido) {
    m_pEnlace->ConPropietario([](CPropietarioVba& p) {
      if (CFuenteDatos* f = p.GetFuentePropietaria()) f->SetValida(0);
    });
  }
  m_bEsperando = FALSE;
  return bRespondido;
}

int CPropietarioVba::PostCalculateRange(long lPrimera, long lUltima) {
  if (m_pThread && !m_bEsperando) {
    m_pThread->SetRango(lPrimera, lUltima);
    Pedir(WM_VBA_CALCULATERANGE);
  }
  const int nValida = Valida();
  if (nValida == 0) {
    ComprobarFallo(TextoDeTabla(IDS_VBA_ERROR_EJECUCION));
    DetenerThread();
  }
  return nValida;
}

int CPropietarioVba::PostSetParametros() {
  // A failed owner takes the parameters for its next start.
  if (!GetFallo().IsEmpty()) return 1;
  if (m_pThread && !m_bEsperando) Pedir(WM_VBA_SETPARAMETERS);
  const int nValida = Valida();
  if (nValida == 0) {
    ComprobarFallo(TextoDeTabla(IDS_VBA_ERROR_EJECUCION));
    DetenerThread();
  }
  return nValida;
}

int CPropietarioVba::Valida() {
  std::unique_lock<std::recursive_mutex> lk;
  if (m_pEnlace) lk = m_pEnlace->Bloquear();  // a worker that was left running may still clear it
  CFuenteDatos* f = GetFuentePropietaria();
  return f != nullptr ? f->GetValida() : 0;
}

BOOL CPropietarioVba::Esperar() {
  std::shared_ptr<CEnlaceVba> enlace = m_pEnlace;
  if (!enlace) return TRUE;
  const long nObjetivo = m_nPedidos;
  auto terminado = [enlace, nObjetivo] { return enlace->Respuestas() >= nObjetivo || enlace->Terminado(); };
  if (enlace->DlgEspera() && orv::IsGuiThread()) {
    // Debug form: the hidden loop keeps the program dispatching while the editor debugs.
    enlace->DlgEspera()->Iniciar(terminado);
    return TRUE;
  }
  return enlace->Espera().Esperar(CDlgCalculando::Texto(GetNombreEspera(), GetSimboloEspera()), terminado,
                                 m_dwEsperaVentanaMs, [this] { Interrumpir(); })
             ? TRUE
             : FALSE;
}

void CPropietarioVba::Avisar() {
  if (m_pEnlace) m_pEnlace->Responder();
}

void CPropietarioVba::Interrumpir() {
  std::shared_ptr<CEnlaceVba> enlace = m_pEnlace;
  if (!m_pThread || !enlace) return;
  {
    // User code's loops poll ShouldTerminate (True ends `While Not APP.ShouldTerminate`); the
    // cancel token stops any other code at its next loop or call.
    auto lk = enlace->Bloquear();
    if (enlace->Respuestas() >= 1 && m_pThread->m_pApp != nullptr) m_pThread->m_pApp->SetShouldTerminate(-1);
  }
  m_pThread->m_Cancelar.Cancel();
}

void CPropietarioVba::DetenerThread() {
  if (!m_pThread) return;
  std::shared_ptr<CEnlaceVba> enlace = m_pEnlace;
  const bool bVivo = m_pThread->GetExitCode() == STILL_ACTIVE && !(enlace && enlace->Terminado());
  if (bVivo && enlace) {
    Interrumpir();
    m_pThread->PostThreadMessage(WM_VBA_SALIR, 0, 0);
    const bool bTerminado = enlace->Espera().EsperarHasta([enlace] { return enlace->Terminado(); }, m_dwEsperaSalirMs);
    if (!bTerminado || !m_pThread->Join(m_dwEsperaSalirMs)) {
      AbandonarThread();
      return;
    }
  }
  LiberarThread();
}

void CPropietarioVba::LiberarThread() {
  if (!m_pThread) return;
  if (!m_pThread->Join(m_dwEsperaSalirMs)) {
    AbandonarThread();
    return;
  }
  m_pThread.reset();
}

void CPropietarioVba::AbandonarThread() {
  // Never killed. The worker no longer reaches this owner, nor, through its automation object, the
  // chart, its manager or the data its code requested: they may all go while it still runs (under
  // the link's lock, which the worker holds while it releases that object). The registry deletes
  // the thread's object once it ends.
  if (m_pEnlace) {
    {
      auto lk = m_pEnlace->Bloquear();
      if (m_pThread && m_pThread->m_pApp != nullptr) m_pThread->m_pApp->Desligar();
    }
    m_pEnlace->Abandonar();
  }
  GetAdmThreads()->Abandonar(std::move(m_pThread));
}
