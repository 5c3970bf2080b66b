/*
 * Loads and saves a chart, either as a file of its own or as a sub-storage of the shared
 * workspace; m_bStandalone tells which and decides most branches. AbrirStorage opens the chart's
 * root and its object sub-storage and counts nested opens, and LiberarStorage commits or drops the
 * changes at the last release. Between the two, the CDocument base reads or writes the main stream
 * through GetFile and Serialize, while SerializarObjeto handles single objects in streams of their
 * own. A write error anywhere in that span sets m_bErrorEscritura, which stops the commit. The
 * workspace must be open around the chart's storage and closed after it.
 */
#include "charts/multigraphdoc.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "charts/erroresstorage.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview.h"
#include "charts/versiondocumento.h"
#include "charts/wksmanager.h"
#include "grid/tabview.h"
#include "quotesheets/listatick.h"
#include "storage/olestreamfile.h"
#include "ui/core/cursors.h"
#include "ui/docview/frame.h"
#include "ui/docview/frameids.h"
#include "utilkit/appdir.h"
#include "utilkit/cmdgenerator.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

IMPLEMENT_DYNCREATE(CMultiGraphDoc, CDocument)

BEGIN_MESSAGE_MAP(CMultiGraphDoc, CDocument)
  ON_COMMAND(ID_FILE_SAVE_AS, &CMultiGraphDoc::OnGuardarComo)
  ON_COMMAND(ID_FILE_SAVE, &CMultiGraphDoc::OnGuardar)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CMultiGraphDoc::OnUpdateGuardar)
END_MESSAGE_MAP()

namespace {

// Shared by all chart documents and not deleted here. While it is null, charts inside a workspace
// cannot be opened or saved.
CWorkspaceGraficos* g_pWorkspace = nullptr;
// The program-wide counter of new workspace chart names.
long g_nContadorNombres = 0;

// The root is transacted: what is written below it stays provisional until the root is committed,
// which is how a failed save leaves the earlier contents alone.
constexpr DWORD kModoRaiz = STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kModoElemento = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// The chart template's extension, which names the kind in the open's messages.
constexpr const char* kExtensionGrafico = ".cgd";
constexpr const char* kTextoDanado = "El gráfico %1 está dañado: sólo se ha podido leer una parte.";
constexpr const char* kTextoObjetoIlegible =
    "El gráfico %1 no ha podido leer los datos guardados en %2: esos objetos se muestran vacíos.";
// An object's stream is never larger than this; a length beyond it is damage.
constexpr ULONGLONG kMaxBytesObjeto = 256ull * 1024 * 1024;

// Tells the two kinds of chart apart by the path alone: a name with a slash of either kind is a
// file of its own, and a bare name such as "DefaultMG0.cgd" lives in the workspace.
BOOL TieneCarpeta(const CString& ruta) { return ruta.Find('/') >= 0 || ruta.Find('\\') >= 0 ? TRUE : FALSE; }

// The element names of a storage.
std::set<std::string> Elementos(IStorage* pStorage) {
  // An empty set also stands for a null storage or one that cannot be listed; NombreNuevoObjeto
  // then takes its first candidate as free.
  std::set<std::string> nombres;
  IEnumSTATSTG* e = nullptr;
  if (pStorage == nullptr || FAILED(pStorage->EnumElements(0, nullptr, 0, &e))) return nombres;
  STATSTG st;
  while (e->Next(1, &st, nullptr) == S_OK) nombres.insert(st.pwcsName);
  e->Release();
  return nombres;
}

int Numero(const CString& valor) { return orv::AtoI(valor.GetString()); }

// A sheet of the chart window for the archive.
class HojaVista : public orv::CHojaArchivo {
public:
  explicit HojaVista(CMultiGraphView* pVista) : m_pVista(pVista) {}
  // EscribirMotor uses the engine without testing it, so a sheet must answer TRUE here before it
  // is written.
  BOOL GetSerializarHoja() override { return m_pVista->GetSerializarHoja() && m_pVista->GetMotor() != nullptr; }
  CString GetComandoHoja() override { return m_pVista->GetComandoHoja(); }
  void SetComandoHoja(const CString& comando) override { m_pVista->SetComandoHoja(comando); }
  void EscribirMotor(CArchive& ar) override { orv::EscribirHojaGrafico(ar, *m_pVista->GetMotor()); }
  BOOL LeerMotor(CArchive& ar, int& nAvance) override {
    // Either way the sheet's data is consumed from the archive, so the next sheet starts at the
    // right place. nAvance receives the amount for the progress display.
    if (m_pVista->GetMotor() != nullptr) return orv::LeerHojaGrafico(ar, *m_pVista->GetMotor(), nAvance);
    // A sheet without engine passes over the sheet's data.
    CString texto;
    ar >> texto;
    nAvance = texto.GetLength();
    orv::SaltarDatosMotor(ar);
    return FALSE;
  }

private:
  CMultiGraphView* m_pVista;
};

// The chart window's pages as the archive reads into them.
class DestinoDocumento : public orv::CDestinoArchivoGrafico {
public:
  DestinoDocumento(CMultiGraphDoc& doc, COXTabViewContainer& contenedor) : m_Doc(doc), m_Contenedor(contenedor) {}

  // Adds at most one page per call, so sheets must be asked for in order from 0: with one page,
  // index 1 adds a page, while index 2 would add one and still return null. At least one page must
  // exist, to supply the class. The wrappers stay in m_Hojas, so the returned pointers last as
  // long as this object.
  orv::CHojaArchivo* GetHoja(int j) override {
    if (j >= m_Contenedor.GetPageCount()) {
      // A page of the same class as the sheet before it.
      CWnd* anterior = m_Contenedor.GetPage(m_Contenedor.GetPageCount() - 1);
      if (anterior == nullptr || !m_Contenedor.AddPage(anterior->GetRuntimeClass(), nullptr, "")) return nullptr;
      if (CWnd* nueva = m_Contenedor.GetPage(m_Contenedor.GetPageCount() - 1))
        nueva->SendMessage(WM_INITIALUPDATE, 0, 0);
    }
    auto* vista = dynamic_cast<CMultiGraphView*>(m_Contenedor.GetPage(j));
    if (vista == nullptr) return nullptr;
    m_Hojas.push_back(std::make_unique<HojaVista>(vista));
    return m_Hojas.back().get();
  }
  void SetComandoDocumento(const CString& comando) override { m_Doc.SetComandoDocumento(comando); }
  void Avanzar(int n) override {
    if (CWorkspaceGraficos* wks = CMultiGraphDoc::GetWorkspace())
      if (CWksManagerAbstract* m = wks->GetManager()) m->AvanzarProgreso(n);
  }

private:
  CMultiGraphDoc& m_Doc;
  COXTabViewContainer& m_Contenedor;
  std::vector<std::unique_ptr<HojaVista>> m_Hojas;
};

}  // namespace

CMultiGraphDoc::CMultiGraphDoc() = default;

// Opens still outstanding are released without asking for a commit.
CMultiGraphDoc::~CMultiGraphDoc() {
  while (m_nAperturas > 0) LiberarStorage(FALSE);
}

void CMultiGraphDoc::SetWorkspace(CWorkspaceGraficos* pWks) { g_pWorkspace = pWks; }

CWorkspaceGraficos* CMultiGraphDoc::GetWorkspace() { return g_pWorkspace; }

CMultiGraphChildFrm* CMultiGraphDoc::GetMarco() const {
  return dynamic_cast<CMultiGraphChildFrm*>(GetFrame(const_cast<CMultiGraphDoc*>(this)));
}

// Found through the parent of the first view, so it is null until that view has a window.
COXTabViewContainer* CMultiGraphDoc::GetContenedor() const {
  POSITION pos = GetFirstViewPosition();
  CView* vista = pos ? GetNextView(pos) : nullptr;
  if (vista == nullptr || vista->GetSafeHwnd() == nullptr) return nullptr;
  return dynamic_cast<COXTabViewContainer*>(vista->GetParent());
}

// Leaves out sheets that are not serialized and those without an engine, so changes in them do not
// count in IsModified.
std::vector<CMotorHoja*> CMultiGraphDoc::GetMotoresHojas() const {
  std::vector<CMotorHoja*> motores;
  COXTabViewContainer* contenedor = GetContenedor();
  for (int i = 0; contenedor != nullptr && i < contenedor->GetPageCount(); ++i) {
    auto* vista = dynamic_cast<CMultiGraphView*>(contenedor->GetPage(i));
    if (vista != nullptr && vista->GetSerializarHoja() && vista->GetMotor() != nullptr)
      motores.push_back(vista->GetMotor());
  }
  return motores;
}

// While the document is new, changes inside the engines are ignored and just the document's own
// flag counts. Afterwards one changed engine is enough.
BOOL CMultiGraphDoc::IsModified() {
  if (CDocument::IsModified()) return TRUE;
  if (m_bNuevo) return FALSE;
  for (CMotorHoja* motor : GetMotoresHojas())
    if (motor->GetModificado()) return TRUE;
  return FALSE;
}

// Clearing must reach the engines too, or IsModified would go on answering TRUE. Setting the flag
// touches the document alone.
void CMultiGraphDoc::SetModifiedFlag(BOOL bModified) {
  CDocument::SetModifiedFlag(bModified);
  if (bModified) return;
  for (CMotorHoja* motor : GetMotoresHojas()) motor->SetModificado(FALSE);
}

// ---- names

CString CMultiGraphDoc::NombreNuevoGrafico(IStorage* pGraficos, const CString& workspace) {
  // Workspace "Default" with the counter at 0 gives "DefaultMG0.cgd". The counter advances on each
  // try, so a name given to a chart that is never saved is not offered again unless the counter is
  // reset. Without a storage to search, the disk is asked instead.
  const std::set<std::string> existentes = Elementos(pGraficos);
  for (;;) {
    CString nombre;
    nombre.Format("%sMG%ld.cgd", workspace.GetString(), g_nContadorNombres++);
    const bool existe = pGraficos != nullptr ? existentes.count(std::string(nombre.View())) != 0
                                             : orv::PathExists(nombre.GetString());
    if (!existe) return nombre;
  }
}

void CMultiGraphDoc::SetContadorNombres(long n) { g_nContadorNombres = n; }

// Counts from 1 on each call and compares in upper case, so gaps are filled: with "ogf1.cgd" and
// "OGF3.cgd" present the result is "OGF2.cgd".
CString CMultiGraphDoc::NombreNuevoObjeto(IStorage* pArchivos) {
  std::set<std::string> existentes;
  for (const std::string& e : Elementos(pArchivos)) existentes.insert(std::string(CString(e.c_str()).MakeUpper().View()));
  for (long n = 1;; ++n) {
    CString nombre;
    nombre.Format("OGF%ld.cgd", n);
    CString clave = nombre;
    if (existentes.count(std::string(clave.MakeUpper().View())) == 0) return nombre;
  }
}

// ---- the chart storage

HRESULT CMultiGraphDoc::AbrirRaiz(BOOL bCrear, BOOL& bCreado) {
  // bCreado tells AbrirStorage whether to write a version record or read the one already there.
  bCreado = FALSE;
  const CString nombre = m_strPathName;
  HRESULT hr;
  // A workspace chart's storage is made when it is missing, whatever bCrear says. It needs the
  // workspace open, since otherwise there is no charts storage to look in.
  if (!m_bStandalone) {
    IStorage* graficos = g_pWorkspace != nullptr ? g_pWorkspace->GetStorageGraficos() : nullptr;
    if (graficos == nullptr) return STG_E_PATHNOTFOUND;
    hr = graficos->OpenStorage(nombre.GetString(), nullptr, kModoRaiz, nullptr, 0, &m_pRaiz);
    if (hr == STG_E_FILENOTFOUND) {
      hr = graficos->CreateStorage(nombre.GetString(), kModoRaiz, 0, 0, &m_pRaiz);
      bCreado = SUCCEEDED(hr);
    }
    return hr;
  }
  // When saving over another existing file, the replacement takes effect on commit, so a failed
  // save leaves that file as it was.
  if (bCrear && m_bArchivoNuevo) {
    hr = orv::StgCreateDocfileOnCommit(nombre.GetString(), kModoRaiz, &m_pRaiz);
    bCreado = SUCCEEDED(hr);
    return hr;
  }
  hr = StgOpenStorage(nombre.GetString(), nullptr, kModoRaiz, nullptr, 0, &m_pRaiz);
  if (hr == STG_E_FILENOTFOUND && bCrear) {
    // STGM_FAILIFTHERE makes the creation fail rather than overwrite a file that appeared after
    // the open attempt.
    hr = StgCreateDocfile(nombre.GetString(), kModoRaiz | STGM_FAILIFTHERE, 0, &m_pRaiz);
    bCreado = SUCCEEDED(hr);
  }
  return hr;
}

BOOL CMultiGraphDoc::AbrirStorage(BOOL bCrear) {
  // A nested open adds a reference to each storage and one to the count, and LiberarStorage undoes
  // exactly that. The storage already open is used as it is, and bCrear has no effect.
  if (m_nAperturas > 0) {
    m_pRaiz->AddRef();
    if (m_pArchivos) m_pArchivos->AddRef();
    ++m_nAperturas;
    return TRUE;
  }
  BOOL bCreado = FALSE;
  HRESULT hr = AbrirRaiz(bCrear, bCreado);
  if (SUCCEEDED(hr)) {
    if (bCreado) {
      // A new chart must get its version record, and failing to write it fails the whole open.
      hr = orv::EscribirVersionDocumento(m_pRaiz, m_Version);
    } else {
      orv::LeerVersionDocumento(m_pRaiz, m_Version);  // a missing or short record is taken as it is
    }
  }
  if (SUCCEEDED(hr)) {
    hr = m_pRaiz->OpenStorage(orv::kStorageArchivos, nullptr, kModoElemento, nullptr, 0, &m_pArchivos);
    if (hr == STG_E_FILENOTFOUND) hr = m_pRaiz->CreateStorage(orv::kStorageArchivos, kModoElemento, 0, 0, &m_pArchivos);
  }
  // Both pointers go back to null because GetFile and the object code take a non-null pointer as
  // an open storage. The count is still 0, so the caller must not call LiberarStorage after a
  // FALSE.
  if (FAILED(hr)) {
    if (m_pArchivos) m_pArchivos->Release();
    if (m_pRaiz) m_pRaiz->Release();
    m_pArchivos = m_pRaiz = nullptr;
    InformarErrorStorage(hr);
    return FALSE;
  }
  // The commit request and the write error belong to one outermost open, so they start clear here
  // and not in nested opens.
  m_nAperturas = 1;
  m_bConfirmar = FALSE;
  m_bErrorEscritura = FALSE;
  return TRUE;
}

// A TRUE from any level is remembered until the last release. If an object is saved inside a chart
// save, its release takes the count from 2 to 1 and only notes the request; the outer release
// takes it to 0 and commits, unless a write error was noted in between.
void CMultiGraphDoc::LiberarStorage(BOOL bConfirmar) {
  if (m_nAperturas <= 0) return;
  if (bConfirmar) m_bConfirmar = TRUE;
  if (--m_nAperturas > 0) {
    if (m_pArchivos) m_pArchivos->Release();
    m_pRaiz->Release();
    return;
  }
  HRESULT hr = S_OK;
  if (m_bConfirmar && !m_bErrorEscritura) {
    // The object sub-storage goes first, because the root's commit is what passes all the changes
    // on to the file or the workspace.
    if (m_pArchivos) hr = m_pArchivos->Commit(STGC_DEFAULT);
    if (SUCCEEDED(hr)) hr = m_pRaiz->Commit(STGC_DEFAULT);
  }
  if (m_pArchivos) m_pArchivos->Release();
  m_pRaiz->Release();
  m_pArchivos = m_pRaiz = nullptr;
  if (FAILED(hr)) {
    // The flag is set so that OnSaveDocument, which reads it after the release, reports the save
    // as failed.
    m_bErrorEscritura = TRUE;
    InformarErrorStorage(hr);
  }
  // The home is where the chart was last read or written without error. CopiarArchivosDelHogar
  // compares it with the target of the next save.
  if (!m_bErrorEscritura) {
    m_strHogar = m_strPathName;
    m_bHogarEnWorkspace = !m_bStandalone;
    m_strHogarWorkspace = m_bHogarEnWorkspace ? RutaWorkspace() : CString();
  }
}

HRESULT CMultiGraphDoc::CopiarArchivosDelHogar() {
  // Needs the target storage open. A chart without a home has no earlier objects to bring.
  if (m_strHogar.IsEmpty() || m_pArchivos == nullptr) return S_OK;
  // The home of a workspace chart is its sub-storage in the workspace file it was last read from
  // or written to: the workspace saved under another name is another home.
  const BOOL otroWorkspace = m_bHogarEnWorkspace && m_strHogarWorkspace != RutaWorkspace();
  // Nothing is copied when the kind, the name and, for a workspace chart, the workspace file are
  // all the same. A chart read from one file and saved to another differs in name, so its objects
  // are copied.
  if (m_bHogarEnWorkspace == !m_bStandalone && m_strHogar == m_strPathName && !otroWorkspace) return S_OK;
  constexpr DWORD kLectura = STGM_READ | STGM_SHARE_EXCLUSIVE;
  IStorage* raiz = nullptr;
  IStorage* workspaceAnterior = nullptr;
  IStorage* graficosAnteriores = nullptr;
  BOOL workspaceAbiertoAqui = FALSE;
  HRESULT hr;
  // The source is reached in one of three ways: through the old workspace file opened directly,
  // through the current workspace, or as a chart file of its own.
  if (otroWorkspace) {
    hr = StgOpenStorage(m_strHogarWorkspace.GetString(), nullptr, kLectura, nullptr, 0, &workspaceAnterior);
    // A workspace file gone from the disk has nothing to give.
    if (hr == STG_E_PATHNOTFOUND) hr = STG_E_FILENOTFOUND;
    if (SUCCEEDED(hr)) hr = workspaceAnterior->OpenStorage(orv::kStorageGraficosWorkspace, nullptr, kLectura, nullptr, 0, &graficosAnteriores);
    if (SUCCEEDED(hr)) hr = graficosAnteriores->OpenStorage(m_strHogar.GetString(), nullptr, kLectura, nullptr, 0, &raiz);
  } else if (m_bHogarEnWorkspace) {
    if (g_pWorkspace == nullptr) return STG_E_PATHNOTFOUND;
    // The workspace is opened only if it was closed, and closed again at the end only in that
    // case, so an open held by a caller is not disturbed.
    if (!g_pWorkspace->IsStorageAbierto()) {
      if (!g_pWorkspace->AbrirStorage(FALSE, FALSE)) return STG_E_PATHNOTFOUND;
      workspaceAbiertoAqui = TRUE;
    }
    IStorage* graficos = g_pWorkspace->GetStorageGraficos();
    hr = graficos != nullptr ? graficos->OpenStorage(m_strHogar.GetString(), nullptr, kLectura, nullptr, 0, &raiz)
                             : STG_E_PATHNOTFOUND;
  } else {
    hr = StgOpenStorage(m_strHogar.GetString(), nullptr, kLectura, nullptr, 0, &raiz);
  }
  IStorage* archivos = nullptr;
  if (SUCCEEDED(hr)) hr = raiz->OpenStorage(orv::kStorageArchivos, nullptr, kLectura, nullptr, 0, &archivos);
  // CopyTo replaces streams of the same name in the target, so this has to run before the chart
  // writes its own data, as OnSaveDocument does.
  if (SUCCEEDED(hr)) hr = archivos->CopyTo(0, nullptr, nullptr, m_pArchivos);
  // An old home without objects (never written, or holding none) has nothing to give.
  if (hr == STG_E_FILENOTFOUND) hr = S_OK;
  // Released from the innermost to the outermost, skipping those that were not reached. The
  // current workspace's charts storage is not in the list because it belongs to the workspace.
  for (IStorage* s : {archivos, raiz, graficosAnteriores, workspaceAnterior})
    if (s) s->Release();
  if (workspaceAbiertoAqui) g_pWorkspace->CerrarStorage();
  return hr;
}

CString CMultiGraphDoc::RutaWorkspace() { return g_pWorkspace != nullptr ? g_pWorkspace->GetRuta() : CString(); }

// Opening a chart file says what is wrong with it as every document's open does; the other
// failures (and a chart inside the workspace) keep the storage texts.
void CMultiGraphDoc::InformarErrorStorage(HRESULT hr) {
  const CString texto = m_bAbriendo && m_bStandalone ? orv::TextoErrorStorageApertura(hr, m_strPathName, kExtensionGrafico)
                                                     : orv::TextoErrorStorage(hr, m_strPathName);
  AfxMessageBox(texto, MB_OK | MB_ICONEXCLAMATION);
}

// Gives the size of the chart's main stream as the total for the progress display. Any failure
// gives 0, so the caller needs no error handling.
long CMultiGraphDoc::LongitudDatosGrafico(IStorage* pStorage, CString ruta) {
  IStorage* raiz = nullptr;
  HRESULT hr;
  if (TieneCarpeta(ruta)) {
    hr = StgOpenStorage(ruta.GetString(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &raiz);
  } else {
    if (pStorage == nullptr) return 0;
    hr = pStorage->OpenStorage(ruta.GetString(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &raiz);
  }
  if (FAILED(hr)) return 0;
  long longitud = 0;
  IStream* s = nullptr;
  if (SUCCEEDED(raiz->OpenStream(orv::kStreamArchivoGrafico, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
    STATSTG st;
    if (SUCCEEDED(s->Stat(&st, STATFLAG_NONAME))) longitud = static_cast<long>(st.cbSize.QuadPart);
    s->Release();
  }
  raiz->Release();
  return longitud;
}

// ---- the framework

void CMultiGraphDoc::Registrar(BOOL bRegistrar) {
  // The frame is remembered when registering, so that the same window is passed when
  // deregistering, even if GetFrame would by then give another or none.
  if (g_pWorkspace == nullptr) return;
  if (bRegistrar) {
    m_pMarcoRegistrado = GetFrame(this);
    if (m_pMarcoRegistrado != nullptr && g_pWorkspace->Registrar(m_pMarcoRegistrado) > 0) m_bRegistrado = TRUE;
  } else if (m_bRegistrado) {
    g_pWorkspace->DesRegistrar(m_pMarcoRegistrado);
    m_bRegistrado = FALSE;
    m_pMarcoRegistrado = nullptr;
  }
}

BOOL CMultiGraphDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  BOOL abiertoAqui = FALSE;
  // Opened just to see which names are taken. Nothing of the chart is stored until it is saved.
  if (g_pWorkspace != nullptr && !g_pWorkspace->IsStorageAbierto()) abiertoAqui = g_pWorkspace->AbrirStorage(FALSE, FALSE);
  IStorage* graficos = g_pWorkspace != nullptr ? g_pWorkspace->GetStorageGraficos() : nullptr;
  const CString workspace = g_pWorkspace != nullptr ? g_pWorkspace->GetNombre() : CString("Default");
  // Must come before SetPathName, which treats a bare workspace name and a file path differently.
  m_bStandalone = FALSE;
  SetPathName(NombreNuevoGrafico(graficos, workspace), FALSE);
  m_bNuevo = TRUE;
  if (abiertoAqui) g_pWorkspace->CerrarStorage();
  Registrar(TRUE);
  return TRUE;
}

BOOL CMultiGraphDoc::OnOpenDocument(const char* lpszPathName) {
  const CString ruta = lpszPathName ? lpszPathName : "";
  m_bStandalone = TieneCarpeta(ruta);
  CWksManagerAbstract* manager = g_pWorkspace != nullptr ? g_pWorkspace->GetManager() : nullptr;
  // Progress is shown for a single chart file. While the workspace is in an operation of its own,
  // its progress is not restarted here.
  const BOOL progreso = m_bStandalone && manager != nullptr && g_pWorkspace->GetOperacion() == 0;
  if (progreso) manager->IniciarProgreso(static_cast<int>(LongitudDatosGrafico(nullptr, ruta)));
  // An opened chart is titled after its file (or its name in the workspace).
  m_strTitle.Empty();
  SetPathName(ruta, FALSE);
  m_bDanado = FALSE;
  m_aObjetosIlegibles.clear();
  // While this is set, unreadable objects are gathered for one message at the end, and storage
  // errors of a chart file use the opening texts.
  m_bAbriendo = TRUE;
  // The storage has to be open around the base call, which gets its file from GetFile. Reading
  // releases it without a commit.
  BOOL ok = AbrirStorage(FALSE);
  if (ok) {
    ok = CDocument::OnOpenDocument(m_strPathName);
    LiberarStorage(FALSE);
  }
  m_bAbriendo = FALSE;
  if (progreso) manager->FinProgreso();
  if (!ok) {
    m_aObjetosIlegibles.clear();
    // Marks a document that never loaded: OnSaveDocument then refuses to write it, and
    // SaveModified lets it close without a question.
    m_bFallido = TRUE;
    return FALSE;
  }
  m_strArchivoStorage = m_bStandalone ? m_strPathName : CString();
  // Read from its storage (the workspace loader makes the document as a new one first): not new.
  m_bNuevo = FALSE;
  Registrar(TRUE);
  if (m_bDanado) {
    CString texto(kTextoDanado);
    texto.Replace("%1", m_strPathName.GetString());
    AfxMessageBox(texto, MB_OK | MB_ICONEXCLAMATION);
  }
  InformarObjetosIlegibles();
  return TRUE;
}

BOOL CMultiGraphDoc::OnSaveDocument(const char* lpszPathName) {
  if (m_bFallido) return FALSE;
  // A damaged workspace chart leaves its storage as it was.
  if (!m_bStandalone && m_bDanado) return TRUE;
  BOOL abiertoAqui = FALSE;
  if (!m_bStandalone) {
    if (g_pWorkspace == nullptr) return FALSE;
    if (!g_pWorkspace->IsStorageAbierto()) {
      // Refused (the naming question answered No or Cancel) or failed: the save ends quietly.
      if (!g_pWorkspace->AbrirStorage(TRUE, TRUE)) return FALSE;
      abiertoAqui = TRUE;
    }
  }
  // The flags are cleared before writing and the old state is put back on failure. That sets the
  // document's own flag and not the engines', which is enough for IsModified to answer TRUE.
  const BOOL modificado = IsModified();
  SetModifiedFlag(FALSE);
  SetPathName(lpszPathName, FALSE);
  // Saved as another file: that file is made anew (what it held goes only once this chart is
  // written whole).
  m_bArchivoNuevo = m_bStandalone && m_strPathName != m_strArchivoStorage && orv::PathExists(m_strPathName.GetString());
  // Comes after SetPathName because AbrirRaiz opens whatever m_strPathName holds at that moment.
  BOOL ok = AbrirStorage(TRUE);
  m_bArchivoNuevo = FALSE;
  if (ok) {
    // Into another home: the chart's objects come along.
    if (const HRESULT hr = CopiarArchivosDelHogar(); FAILED(hr)) {
      m_bErrorEscritura = TRUE;
      InformarErrorStorage(hr);
    }
    ok = !m_bErrorEscritura && CDocument::OnSaveDocument(m_strPathName);
    LiberarStorage(ok);
    // The commit happens inside LiberarStorage, so a save that wrote without error can still fail
    // there, and the flag is read again.
    if (m_bErrorEscritura) ok = FALSE;
  }
  if (ok) {
    m_bDanado = FALSE;
    m_bNuevo = FALSE;
    m_strArchivoStorage = m_bStandalone ? m_strPathName : CString();
  } else {
    SetModifiedFlag(modificado);
  }
  if (abiertoAqui) g_pWorkspace->CerrarStorage(ok);
  return ok;
}

void CMultiGraphDoc::OnCloseDocument() {
  // Done first because the base can destroy the frame and the document itself.
  Registrar(FALSE);
  CDocument::OnCloseDocument();
}

BOOL CMultiGraphDoc::SaveModified() {
  // A document that never opened has nothing of its own to save.
  if (m_bFallido) return TRUE;
  // During a workspace operation even a chart file is saved without the usual question. A changed
  // workspace chart is saved without one at any time.
  const BOOL ocupado = g_pWorkspace != nullptr && g_pWorkspace->GetOperacion() != 0;
  if (m_bStandalone && !ocupado) return CDocument::SaveModified();
  if (!IsModified()) return TRUE;
  return DoFileSave();
}

BOOL CMultiGraphDoc::CanCloseFrame(CFrameWnd* pFrame) {
  m_bCerrando = TRUE;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* vista = GetNextView(pos);
    if (CFrameWnd* marco = vista->GetSafeHwnd() ? vista->GetParentFrame() : nullptr; marco && marco != pFrame)
      return TRUE;  // another frame of the document stays
  }
  // A quote table of a file of its own keeps its changes there, not in the chart: its question first.
  for (POSITION pos = GetFirstViewPosition(); pos;)
    for (CListaTick* tabla : CListaTick::TablasDe(GetNextView(pos)))
      if (tabla->PreguntarGuardarCambios() == IDCANCEL) return FALSE;
  // Only a chart file asks here. A workspace chart closes its frame without saving at this point.
  if (m_bStandalone) return SaveModified();
  return TRUE;
}

BOOL CMultiGraphDoc::DoSave(const char* lpszPathName, BOOL bReplace) {
  // For a workspace chart both arguments are ignored: it is written under its present name, with
  // no file dialog.
  if (m_bStandalone) return CDocument::DoSave(lpszPathName, bReplace);
  CWaitCursor espera;
  return OnSaveDocument(m_strPathName);
}

BOOL CMultiGraphDoc::DoFileSave() {
  if (m_bStandalone) {
    // Never over a damaged original: the user chooses where.
    if (m_bDanado) return DoSave(nullptr);
    return CDocument::DoFileSave();
  }
  if (g_pWorkspace == nullptr) {
    OnGuardarComo();
    // Save As returns nothing, so success is read from the state: a cancelled dialog puts
    // m_bStandalone back to FALSE, and a failed save leaves the document modified.
    return m_bStandalone && !IsModified();
  }
  return DoSave(m_strPathName);
}

void CMultiGraphDoc::SetPathName(const char* lpszPathName, BOOL bAddToMRU) {
  // The base derives a title from the path, so the current one is kept and put back. An empty
  // title, as OnOpenDocument leaves it, means that the chart takes its name from the path.
  // Workspace names skip the base and so do not enter the recent-files list.
  const CString titulo = m_strTitle;
  if (m_bStandalone) {
    CDocument::SetPathName(lpszPathName, bAddToMRU);
    if (!titulo.IsEmpty()) SetTitle(titulo);
    return;
  }
  m_strPathName = lpszPathName ? lpszPathName : "";
  m_bEmbedded = FALSE;
  if (titulo.IsEmpty()) SetTitle(m_strPathName);
}

void CMultiGraphDoc::SetTitle(const char* lpszTitle) {
  CDocument::SetTitle(lpszTitle);
  if (CFrameWnd* marco = GetFrame(this)) marco->SetWindowText(lpszTitle ? lpszTitle : "");
}

// The base calls this to open the document, and gets the chart's main stream inside the open root
// instead of a disk file. The name serves error messages alone. It needs AbrirStorage to have
// succeeded, and the caller owns the returned object.
CFile* CMultiGraphDoc::GetFile(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_pRaiz == nullptr) {
    if (pError) *pError = CFileException(CFileException::fileNotFound, -1, lpszFileName);
    return nullptr;
  }
  auto archivo = std::make_unique<COleStreamFile>();
  // modeCreate marks a save, which makes the stream anew; otherwise it is opened for reading.
  const BOOL ok = (nOpenFlags & CFile::modeCreate)
                      ? archivo->CreateStream(m_pRaiz, orv::kStreamArchivoGrafico,
                                              CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, pError)
                      : archivo->OpenStream(m_pRaiz, orv::kStreamArchivoGrafico,
                                            CFile::modeRead | CFile::shareExclusive, pError);
  if (!ok) {
    // Makes the message name the chart, not the internal stream.
    if (pError) pError->m_strFileName = lpszFileName;
    return nullptr;
  }
  return archivo.release();
}

void CMultiGraphDoc::ReleaseFile(CFile* pFile, BOOL bAbort) {
  // The base aborts the file when reading or writing fails, and the flag then keeps LiberarStorage
  // from committing a half-written chart.
  if (bAbort) m_bErrorEscritura = TRUE;
  CDocument::ReleaseFile(pFile, bAbort);
}

void CMultiGraphDoc::Serialize(CArchive& ar) {
  COXTabViewContainer* contenedor = GetContenedor();
  if (ar.IsStoring()) {
    // The first vector owns the wrappers and the second lends plain pointers to the writer, so
    // both must live until the call returns. Pages of other classes are left out.
    std::vector<std::unique_ptr<HojaVista>> hojas;
    std::vector<orv::CHojaArchivo*> lista;
    if (contenedor != nullptr) {
      for (int i = 0; i < contenedor->GetPageCount(); ++i) {
        if (auto* vista = dynamic_cast<CMultiGraphView*>(contenedor->GetPage(i))) {
          hojas.push_back(std::make_unique<HojaVista>(vista));
          lista.push_back(hojas.back().get());
        }
      }
    }
    orv::EscribirArchivoGrafico(ar, lista, GetComandoDocumento());
    return;
  }
  if (contenedor == nullptr) return;
  // Deleted from the last to the first so that the remaining indices stay valid. Page 0 is kept,
  // since it receives the first sheet and gives DestinoDocumento the class for further pages.
  for (int i = contenedor->GetPageCount() - 1; i >= 1; --i) contenedor->DeletePage(i, TRUE);
  DestinoDocumento destino(*this, *contenedor);
  // Damage does not stop the opening: what could be read stays, and the flag later brings up the
  // message and limits where the chart may be saved.
  if (orv::LeerArchivoGrafico(ar, destino).bDanado) m_bDanado = TRUE;
  // The pages read in moved the tabs (a file cut short has no document record to set them).
  if (CMultiGraphChildFrm* marco = GetMarco()) marco->SincronizarHojaActiva();
}

// ---- Save As

void CMultiGraphDoc::OnGuardarComo() {
  const CString anterior = m_strPathName;
  const BOOL standaloneAntes = m_bStandalone;
  // Set before DoSave, which passes on to the base, and so asks for a file, just for charts of
  // their own.
  m_bStandalone = TRUE;
  if (!standaloneAntes) {
    // Proposed in the charts folder under its bare name.
    const CString carpeta = GetAppDirectory() + "Documentos/Graficos/";
    orv::CreateDirectoryTree(carpeta.GetString());
    const CString titulo = m_strTitle;
    // The base versions are called directly so that the window caption does not change while the
    // user may still cancel. "DefaultMG0.cgd" is proposed as Documentos/Graficos/DefaultMG0.cgd
    // below the application folder.
    CDocument::SetPathName(carpeta + orv::FileName(anterior.GetString()).c_str(), FALSE);
    CDocument::SetTitle(titulo);
  }
  if (!DoSave(nullptr)) {
    // After a cancel or a failure the chart goes back to being a workspace chart under its old
    // name.
    m_bStandalone = standaloneAntes;
    if (!standaloneAntes) m_strPathName = anterior;
    return;
  }
  // Saved under another name: the window is titled after its file from now on.
  SetTitle(CString(orv::FileName(m_strPathName.GetString())));
}

// A chart never saved anywhere and not changed has nothing for Save to write where it stands: Save
// asks for a name. A changed new chart is saved where it belongs, inside the workspace (whose file
// is named first when the workspace has none).
void CMultiGraphDoc::OnGuardar() {
  if (m_bNuevo && !IsModified()) OnGuardarComo();
  else DoFileSave();
}

// A new chart keeps Save enabled even when unchanged, because OnGuardar then asks for a name.
void CMultiGraphDoc::OnUpdateGuardar(CCmdUI* pCmdUI) { pCmdUI->Enable(IsModified() || m_bNuevo); }

// ---- the document record

CString CMultiGraphDoc::GetComandoDocumento() {
  CMultiGraphChildFrm* marco = GetMarco();
  if (marco == nullptr) return CString();
  // SetComandoDocumento reads these ids back: 1871 is the active tab, 2050 to 2053 the automatic
  // change, and 0 and 1 the splitter's position and width.
  CCmdGenerator cmd;
  COXTabViewContainer* contenedor = marco->GetContenedor();
  cmd.Add(1871, contenedor != nullptr ? contenedor->GetActivePageIndex() : 0);
  cmd.Add(2050, marco->GetCambioAutomatico() ? 1 : 0);
  cmd.Add(2051, marco->GetIntervalo());
  cmd.Add(2052, marco->GetIzqADch() ? 1 : 0);
  cmd.Add(2053, marco->GetDesdePrimera() ? 1 : 0);
  int posicion = 0, ancho = 0;
  if (contenedor != nullptr) contenedor->GetSplitterPosition(posicion, ancho);
  cmd.Add(0, posicion);
  cmd.Add(1, ancho);
  return cmd.GetCommand();
}

void CMultiGraphDoc::SetComandoDocumento(CString comando) {
  CMultiGraphChildFrm* marco = GetMarco();
  if (marco == nullptr) return;
  COXTabViewContainer* contenedor = marco->GetContenedor();
  CCmdGenerator cmd;
  cmd.SetCommand(comando);
  CString id, valor;
  int divisor[2] = {0, 0};
  bool hayDivisor[2] = {false, false};
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    const int v = Numero(valor);
    switch (Numero(id)) {
      case 1871:
        if (contenedor != nullptr) {
          // The sign is dropped, so -2 selects page 2. An index beyond the last page leaves the
          // selection alone.
          const int indice = std::abs(v);
          if (indice < contenedor->GetPageCount()) contenedor->SetActivePageIndex(indice);
        }
        break;
      case 2050: marco->SetCambioAutomatico(v != 0); break;
      case 2051: marco->SetIntervalo(v); break;
      case 2052: marco->SetIzqADch(v != 0); break;
      case 2053: marco->SetDesdePrimera(v != 0); break;
      case 0:
        // Other texts, such as "00", also convert to 0, so the id itself is compared before it is
        // taken as the splitter position.
        if (id == "0") {
          divisor[0] = v;
          hayDivisor[0] = true;
        }
        break;
      case 1:
        divisor[1] = v;
        hayDivisor[1] = true;
        break;
      default: break;
    }
  }
  // Applied after the loop because it needs both values, which may come in either order. With one
  // missing, the splitter stays where it is.
  if (contenedor != nullptr && hayDivisor[0] && hayDivisor[1]) contenedor->SetSplitterPosition(divisor[0], divisor[1]);
  marco->SincronizarHojaActiva();
  // Comes last so that the timer starts with every setting read. If the change is on and starts
  // from the first sheet, this shows sheet 0 in place of the page chosen by 1871.
  marco->ReiniciarCambioAutomatico();
}

// ---- object streams

BOOL CMultiGraphDoc::CargarObjeto(tagBLOQUE_OBJETO* pBloque) { return SerializarObjeto(pBloque, FALSE); }

BOOL CMultiGraphDoc::GuardarObjeto(tagBLOQUE_OBJETO* pBloque) { return SerializarObjeto(pBloque, TRUE); }

BOOL CMultiGraphDoc::SerializarObjeto(tagBLOQUE_OBJETO* pBloque, BOOL bGuardar) {
  if (pBloque == nullptr || pBloque->pObjeto == nullptr) return FALSE;
  BOOL abiertoAqui = FALSE;
  // The workspace is opened when no one else holds it open, and then closed at the end of this
  // call.
  if (!m_bStandalone && g_pWorkspace != nullptr && !g_pWorkspace->IsStorageAbierto())
    abiertoAqui = g_pWorkspace->AbrirStorage(bGuardar, FALSE);
  // Within a chart being opened or saved this just adds a level, so the object shares the same
  // transaction.
  BOOL ok = AbrirStorage(TRUE);
  if (ok) {
    // Any folder in the stored name is dropped, since streams are looked up by their bare name.
    CString nombre(orv::FileName(pBloque->strNombre.GetString()).c_str());
    if (!bGuardar) {
      ok = CargarStream(nombre, pBloque->pObjeto);
    } else {
      if (pBloque->bNuevoNombre) {
        nombre = NombreNuevoObjeto(m_pArchivos);
        // The new name is handed back in the block, so that the caller can find the object again.
        pBloque->strNombre = nombre;
      }
      COleStreamFile archivo;
      CFileException fe;
      const UINT modo = CFile::modeReadWrite | CFile::shareExclusive;
      // An existing stream is reused, and one is created only when opening fails.
      ok = m_pArchivos != nullptr && (archivo.OpenStream(m_pArchivos, nombre, modo, &fe) ||
                                      archivo.CreateStream(m_pArchivos, nombre, modo | CFile::modeCreate, &fe));
      if (!ok) {
        ReportSaveLoadException(nombre, &fe, TRUE, AFX_IDP_FAILED_TO_OPEN_DOC);
      } else {
        try {
          CWaitCursor espera;
          // Emptied first, so that a shorter object does not leave the tail of the longer one
          // saved before it.
          archivo.SetLength(0);
          CArchive ar(&archivo, CArchive::store);
          pBloque->pObjeto->Serialize(ar);
          // Closing writes out the buffered data, so it stays inside the try block where a failure
          // is still caught.
          ar.Close();
        } catch (CException* e) {
          orv::ExceptionPtr hold(e);
          ok = FALSE;
          // The stream has already been emptied, so an enclosing save must not commit either.
          // Dropping the transaction keeps the earlier object.
          m_bErrorEscritura = TRUE;
          ReportSaveLoadException(nombre, e, TRUE, AFX_IDP_FAILED_TO_OPEN_DOC);
        }
        archivo.Close();
      }
    }
    // A load releases without asking for a commit.
    LiberarStorage(bGuardar && ok);
  }
  if (abiertoAqui) g_pWorkspace->CerrarStorage(ok);
  return ok;
}

BOOL CMultiGraphDoc::CargarStream(const CString& nombre, CObject* pObjeto) {
  COleStreamFile archivo;
  CFileException fe;
  // A stream that is not there is not made: the object stays as it was.
  const UINT modo = CFile::modeRead | CFile::shareExclusive;
  if (m_pArchivos == nullptr || !archivo.OpenStream(m_pArchivos, nombre, modo, &fe)) {
    ObjetoIlegible(nombre);
    return FALSE;
  }
  BOOL ok = TRUE;
  try {
    CWaitCursor espera;
    const ULONGLONG longitud = archivo.GetLength();
    // Checked before the buffer is allocated, so a damaged length cannot ask for a huge block. An
    // empty stream is accepted and leaves the object as it was.
    if (longitud > kMaxBytesObjeto) AfxThrowArchiveException(CArchiveException::badIndex);
    if (longitud > 0) {
      // Read whole first, so that a chart whose stream is cut or foreign is never half read.
      std::vector<BYTE> bytes(static_cast<std::size_t>(longitud));
      if (archivo.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
        AfxThrowArchiveException(CArchiveException::endOfFile);
      auto* vista = dynamic_cast<CMultiGraphView*>(pObjeto);
      // A chart sheet is checked on the raw bytes first, so an unreadable one leaves the view
      // untouched. Other objects are read directly.
      if (vista != nullptr && !orv::HojaGraficoLegible(bytes.data(), bytes.size())) {
        ok = FALSE;
      } else {
        CMemFile memoria(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&memoria, CArchive::load);
        pObjeto->Serialize(ar);
        ar.Close();
        // A sheet also reports a failed read through this flag, without an exception, so both ways
        // are needed to detect one.
        if (vista != nullptr && !vista->GetUltimaLecturaCorrecta()) ok = FALSE;
      }
    }
  } catch (CException* e) {
    // The holder frees the exception. Its details are not shown; the user gets the object's name
    // through ObjetoIlegible.
    orv::ExceptionPtr hold(e);
    ok = FALSE;
  }
  archivo.Close();
  if (!ok) ObjetoIlegible(nombre);
  return ok;
}

void CMultiGraphDoc::ObjetoIlegible(const CString& nombre) {
  // An object that fails more than once is listed once.
  if (std::find(m_aObjetosIlegibles.begin(), m_aObjetosIlegibles.end(), nombre) == m_aObjetosIlegibles.end())
    m_aObjetosIlegibles.push_back(nombre);
  // While the chart opens, it says so once, when it is open.
  if (!m_bAbriendo) InformarObjetosIlegibles();
}

void CMultiGraphDoc::InformarObjetosIlegibles() {
  if (m_aObjetosIlegibles.empty()) return;
  CString nombres;
  for (const CString& n : m_aObjetosIlegibles) {
    if (!nombres.IsEmpty()) nombres += ", ";
    nombres += "\"" + n + "\"";
  }
  // Emptied before the message box, which runs a message loop: a failure reported meanwhile starts
  // a new list and does not repeat these names.
  m_aObjetosIlegibles.clear();
  CString texto(kTextoObjetoIlegible);
  texto.Replace("%1", m_strPathName.GetString());
  texto.Replace("%2", nombres.GetString());
  AfxMessageBox(texto, MB_OK | MB_ICONEXCLAMATION);
}

// ---- the program's workspace manager

int CWorkspaceGraficosWks::GetOperacion() { return m_Wks.GetOperacion(); }

BOOL CWorkspaceGraficosWks::IsStorageAbierto() { return m_Wks.GetStorage(CWksManager::STORAGE_RAIZ) != nullptr; }

BOOL CWorkspaceGraficosWks::AbrirStorage(BOOL bCrear, BOOL bNombrar) {
  try {
    // Every result except STORAGE_ERROR counts as open. Each successful call needs its own
    // CerrarStorage.
    return m_Wks.AbrirStorage(bCrear ? 1 : 0, bNombrar ? 1 : 0) != CWksManager::STORAGE_ERROR;
  } catch (CException* e) {
    // The workspace was not given a name: the user was asked, nothing more to say.
    e->Delete();
    return FALSE;
  }
}

void CWorkspaceGraficosWks::CerrarStorage(BOOL bEscrituraCorrecta) { m_Wks.CerrarStorage(bEscrituraCorrecta); }

// The pointer is passed on as it comes, and the document uses it without releasing it.
IStorage* CWorkspaceGraficosWks::GetStorageGraficos() { return m_Wks.GetStorage(CWksManager::STORAGE_GRAFICOS); }

CString CWorkspaceGraficosWks::GetNombre() { return m_Wks.GetNombre(); }

CString CWorkspaceGraficosWks::GetRuta() { return m_Wks.GetRuta(); }

int CWorkspaceGraficosWks::Registrar(CWnd* pWnd) { return m_Wks.Registrar(pWnd); }

int CWorkspaceGraficosWks::DesRegistrar(CWnd* pWnd) { return m_Wks.DesRegistrar(pWnd); }

CWksManagerAbstract* CWorkspaceGraficosWks::GetManager() { return &m_Wks; }
